#include "batch/BatchValidation.h"

#include "batch/FileWalkerFolder.h"
#include "batch/FileWalkerXMLSpyProject.h"
#include "batch/ValidationBatchUnit.h"
#include "platform/Clock.h"

namespace zantor {

namespace {
// A copy of the log is saved after the 1st, 21st, 41st ... file a source offers, when logged.
constexpr std::uint32_t kFilesBetweenCopies = 20;
// Each source gets a callback of its own, so its file counter starts at 0. Returns the number of
// files whose check failed.
std::uint64_t WalkSource(LFileWalkerBase& walker, const LBatchUnit& unit, LValidatorBase* engine,
                         LValidatorOutputBase* output, const LBatchSettings& settings) {
  walker.SetExtensions(unit.GetExtensions());
  LValidateBatchRun call_back(engine, output, &settings);
  walker.SetCallBack(&call_back);
  walker.Walk();
  return call_back.GetFailedFileCount();
}

} // namespace

bool LValidateBatchRun::OnFile(const std::u16string& path) {
  if (engine == nullptr) {
    return false;
  }
  LValidationItem item;
  item.path = path;
  item.timeout = settings->GetTimeout();
  item.cache_grammars = settings->GetCacheGrammars();
  std::unique_ptr<LValidateResults> results;
  if (settings->GetRunAsTest()) {
    results = std::make_unique<LValidateResults>();
    results->path = path;
  } else {
    results = engine->Validate(item);
  }
  if (!results) {
    ++file_counter;
    return false;
  }
  results->time = CurrentTime();
  const bool failed = results->FailedCheck();
  failed_file_counter += failed ? 1 : 0;
  if (output != nullptr) {
    // Without log_valid the log keeps every file that failed its check, whatever the engine.
    const bool logged = settings->GetRunAsTest() || settings->GetLogValid() || failed;
    if (logged) {
      output->WriteResult(*results);
      const std::u16string log_path = settings->GetLogDocumentPath();
      if (!log_path.empty() && file_counter % kFilesBetweenCopies == 0) {
        output->Save(log_path);
      }
    }
  }
  ++file_counter;
  return true;
}

void LBatchValidation::Run(const LBatchSettings& settings, LValidatorOutputBase* output,
                           const LComRef<IXMLSpyApplication>& xmlspy,
                           const LSchematronSettings& schematron,
                           bool schematron_transform_from_disk) {
  failed_file_count = 0;
  LEngineContext context{xsv_folder, work_folder, schematron, schematron_transform_from_disk,
                         nullptr};
  for (const auto& unit : settings.GetUnits()) {
    if (!unit || (unit->GetKind() & LBatchUnit::kValidationUnit) == 0) {
      continue;
    }
    if (output != nullptr) {
      output->BeginUnit(*unit);
    }
    const auto& validation_unit = static_cast<const LValidationBatchUnit&>(*unit);
    std::unique_ptr<LValidatorBase> engine = CreateEngine(validation_unit, context);
    if (!engine) {
      continue;
    }
    engine->Prepare();
    if (const LBatchFolderSettings* folder = unit->GetFolderSettings()) {
      LFileWalkerFolder walker;
      walker.SetFolder(folder->folder);
      walker.SetSubfolders(folder->subfolders);
      failed_file_count += WalkSource(walker, *unit, engine.get(), output, settings);
    }
    if (const LBatchXMLSpyProjectSettings* project = unit->GetXMLSpyProjectSettings()) {
      // The unit's own starting path is not used: every file of the visited folders counts.
      LFileWalkerXMLSpyProject walker(xmlspy);
      walker.SetStartingPath(u"\\");
      walker.SetSubfolders(project->subfolders);
      failed_file_count += WalkSource(walker, *unit, engine.get(), output, settings);
    }
  }
}

bool LBatchValidation::RunLogTask(const LBatchSettings& settings) {
  error_text.clear();
  if (settings.GetLogTask() != nullptr && task_engine != nullptr &&
      !task_engine->Run(settings.GetLogTask())) {
    error_text = settings.GetLogTask()->GetErrorText();
    return false;
  }
  return true;
}

} // namespace zantor
