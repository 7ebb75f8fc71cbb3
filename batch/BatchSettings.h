#pragma once

#include "batch/BatchUnit.h"
#include "tasks/TaskElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zantor {

// The model of a batch settings document, read once before the run and only read afterwards.
// The reader is lenient: missing or unknown parts leave the defaults in place.
class LBatchSettings {
public:
  LBatchSettings() = default;
  virtual ~LBatchSettings() = default;
  LBatchSettings(const LBatchSettings&) = delete;
  LBatchSettings& operator=(const LBatchSettings&) = delete;

  // Reads the document at `path`, dropping the units read before (other fields stay). False when
  // no DOM implementation is available, or the document does not parse (it is malformed,
  // unreadable, beyond a document limit, or nested deeper than the reader goes); nothing of it
  // is read then. Elements and attributes the reader does not know are passed over.
  bool Load(const std::u16string& path);
  void AddUnit(std::unique_ptr<LBatchUnit> unit);
  void ClearUnits() { units.clear(); }
  void SetLogTask(std::unique_ptr<LTaskElement> task) { log_task = std::move(task); }

  std::u16string GetLogDocumentPath() const { return log_document_path; }
  // Carried: the desktop edition's options save_logdoc, close_logdoc and close_xmlspy are read
  // and stored; nothing in this program acts on them.
  bool GetSaveLogdoc() const { return save_logdoc; }
  bool GetCloseLogdoc() const { return close_logdoc; }
  bool GetCloseXmlspy() const { return close_xmlspy; }
  bool GetLogValid() const { return log_valid; }
  std::int32_t GetTimeout() const { return timeout; }
  std::int32_t GetErrorLimit() const { return error_limit; }
  const std::vector<std::unique_ptr<LBatchUnit>>& GetUnits() const { return units; }
  bool GetOmitTime() const { return omit_time; }
  bool GetOmitResults() const { return omit_results; }
  bool GetLogUseXInclude() const { return log_use_xinclude; }
  bool GetRunAsTest() const { return run_as_test; }
  LTaskElement* GetLogTask() const { return log_task.get(); }
  bool GetCacheGrammars() const { return cache_grammars; }
  bool GetNotifyFinish() const { return notify_finish; }
  // The batch asks for a non-zero exit code when a file failed its check (for CI jobs).
  bool GetExitOnFailure() const { return exit_on_failure; }
  // What the last Load passed over or read otherwise than written (see CheckSettingsVocabulary),
  // one text each, for the user.
  const std::vector<std::u16string>& GetWarnings() const { return warnings; }

private:
  void ReadDocument(const xercesc::DOMDocument* document);
  void ReadBatchUnits(const xercesc::DOMElement* batch_units);
  void ReadOptions(const xercesc::DOMElement* options);

  std::u16string log_document_path;
  bool save_logdoc = true;
  bool close_logdoc = false;
  bool close_xmlspy = false;
  bool log_valid = true;
  std::int32_t timeout = -1;
  std::int32_t error_limit = -1;
  std::vector<std::unique_ptr<LBatchUnit>> units;
  bool omit_time = false;
  bool omit_results = false;
  bool log_use_xinclude = false;
  bool run_as_test = false;
  std::unique_ptr<LTaskElement> log_task;
  bool cache_grammars = false;
  bool notify_finish = false;
  bool exit_on_failure = false;
  std::vector<std::u16string> warnings;
};

} // namespace zantor
