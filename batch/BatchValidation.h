#pragma once

#include "batch/BatchEnvironment.h"
#include "batch/BatchRunObserver.h"
#include "batch/BatchSettings.h"
#include "batch/FileCheckWorkers.h"
#include "batch/FileWalkerBase.h"
#include "batch/ValidatorOutputBase.h"
#include "core/ValidatorBase.h"
#include "tasks/TaskEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zantor {

// Handles each file that a walker offers: checks it with the unit's engine and hands the results
// to the log writer when the logging rule admits them. One per walked source. With workers, the
// files are checked on their threads and handed on here, on the walk's thread, in walk order, so
// the log, its copies and the observer see what one engine would have given them.
class LValidateBatchRun : public LFileWalkerCallBack {
public:
  LValidateBatchRun(LValidatorBase* engine, LValidatorOutputBase* output,
                    const LBatchSettings* settings, LBatchRunObserver* observer = nullptr,
                    LFileCheckWorkers* workers = nullptr)
      : engine(engine), output(output), settings(settings), observer(observer), workers(workers) {}

  // Checks one file, on whatever thread: the check that the run makes of each file, the
  // `walk_position`th of the run.
  static std::unique_ptr<LValidateResults> Check(LValidatorBase& engine,
                                                 const LBatchSettings& settings,
                                                 const std::u16string& path,
                                                 std::uint64_t walk_position);

  // With workers, true once the file is handed to them.
  bool OnFile(const std::u16string& path) override;
  // Hands on the files still with the workers; the walk is over.
  void Finish();
  // The files offered, with results or without.
  std::uint32_t GetFileCount() const { return file_counter; }
  // The offered files whose check failed (LValidateResults::FailedCheck), logged or not.
  std::uint64_t GetFailedFileCount() const { return failed_file_counter; }

private:
  // Counts, logs and reports one checked file; false when the engine gave no results.
  bool Commit(std::unique_ptr<LValidateResults> results);
  void CommitOldest();

  LValidatorBase* engine;
  LValidatorOutputBase* output;
  const LBatchSettings* settings;
  LBatchRunObserver* observer;
  LFileCheckWorkers* workers;
  std::uint32_t file_counter = 0;
  std::uint64_t failed_file_counter = 0;
};

// Runs a whole batch: the units in order, each with the engine it names, then the log task.
class LBatchValidation {
public:
  explicit LBatchValidation(LTaskEngine* task_engine) : task_engine(task_engine) {}
  virtual ~LBatchValidation() = default;

  // Told of every file of the run; none when null.
  void SetObserver(LBatchRunObserver* run_observer) { observer = run_observer; }
  // How many files are checked at once, where the unit's engine allows it; 1 (the default)
  // checks every file on the calling thread.
  void SetWorkers(std::uint32_t count) { workers = count < 1 ? 1 : count; }

  // Checks the files of every unit, each with the engine it names made over the environment, and
  // hands their results to `output`. The log task is left to RunLogTask, so that the caller can
  // write the finished log document first: a task that reads the log must find every file in it.
  void Run(const LBatchSettings& settings, LValidatorOutputBase* output,
           const LBatchEnvironment& environment);
  // Runs the settings' log task, if any. False when it failed; its reason is then the error text.
  bool RunLogTask(const LBatchSettings& settings);
  const std::u16string& GetErrorText() const { return error_text; }
  // The files of the last run whose check failed, over all units.
  std::uint64_t GetFailedFileCount() const { return failed_file_count; }
  // What in the last run looks like a mistake of the settings (a folder that does not exist, a
  // unit that matched no file), one text each, for the user; the run went on regardless.
  const std::vector<std::u16string>& GetWarnings() const { return warnings; }

private:
  std::u16string error_text;
  LTaskEngine* task_engine;
  LBatchRunObserver* observer = nullptr;
  std::uint32_t workers = 1;
  std::uint64_t failed_file_count = 0;
  std::vector<std::u16string> warnings;
};

} // namespace zantor
