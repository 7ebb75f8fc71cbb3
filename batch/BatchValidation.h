#pragma once

#include "batch/BatchSettings.h"
#include "batch/EngineTable.h"
#include "batch/FileWalkerBase.h"
#include "batch/ValidatorOutputBase.h"
#include "batch/XMLSpyAutomation.h"
#include "core/ValidatorBase.h"
#include "tasks/TaskEngine.h"

#include <cstdint>
#include <string>

namespace zantor {

// Handles each file that a walker offers: checks it with the unit's engine and hands the results
// to the log writer when the logging rule admits them. One per walked source.
class LValidateBatchRun : public LFileWalkerCallBack {
public:
  LValidateBatchRun(LValidatorBase* engine, LValidatorOutputBase* output,
                    const LBatchSettings* settings)
      : engine(engine), output(output), settings(settings) {}

  bool OnFile(const std::u16string& path) override;
  // The offered files whose check failed (LValidateResults::FailedCheck), logged or not.
  std::uint64_t GetFailedFileCount() const { return failed_file_counter; }

private:
  LValidatorBase* engine;
  LValidatorOutputBase* output;
  const LBatchSettings* settings;
  std::uint32_t file_counter = 0;
  std::uint64_t failed_file_counter = 0;
};

// Runs a whole batch: the units in order, each with the engine it names, then the log task.
class LBatchValidation {
public:
  explicit LBatchValidation(LTaskEngine* task_engine) : task_engine(task_engine) {}
  virtual ~LBatchValidation() = default;

  void SetXSVFolder(const std::u16string& folder) { xsv_folder = folder; }
  void SetWorkFolder(const std::u16string& folder) { work_folder = folder; }

  // Checks the files of every unit and hands their results to `output`. The log task is left to
  // RunLogTask, so that the caller can write the finished log document first: a task that reads
  // the log must find every file in it.
  void Run(const LBatchSettings& settings, LValidatorOutputBase* output,
           const LComRef<IXMLSpyApplication>& xmlspy, const LSchematronSettings& schematron,
           bool schematron_transform_from_disk);
  // Runs the settings' log task, if any. False when it failed; its reason is then the error text.
  bool RunLogTask(const LBatchSettings& settings);
  const std::u16string& GetErrorText() const { return error_text; }
  // The files of the last run whose check failed, over all units.
  std::uint64_t GetFailedFileCount() const { return failed_file_count; }

private:
  std::u16string xsv_folder;
  std::u16string work_folder;
  std::u16string error_text;
  LTaskEngine* task_engine;
  std::uint64_t failed_file_count = 0;
};

} // namespace zantor
