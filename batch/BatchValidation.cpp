#include "batch/BatchValidation.h"

#include "batch/EngineTable.h"
#include "batch/FileWalkerFolder.h"
#include "batch/FileWalkerXMLSpyProject.h"
#include "batch/GrammarCacheReplay.h"
#include "batch/ValidationBatchUnit.h"
#include "batch/ValidatorKind.h"
#include "core/XMLCatalog.h"
#include "platform/Clock.h"
#include "platform/Directory.h"
#include "platform/Text.h"

namespace zantor {

namespace {
// A copy of the log is saved after the 1st, 21st, 41st ... file a source offers, when logged.
constexpr std::uint32_t kFilesBetweenCopies = 20;

// The place of the next file in the run's walk, counted over all units on the walk's thread.
std::uint64_t NextWalkPosition() {
  static std::uint64_t position = 0;
  return ++position;
}

struct LSourceCounts {
  std::uint32_t offered = 0;
  std::uint64_t failed = 0;
};

// Each source gets a callback of its own, so its file counter starts at 0.
LSourceCounts WalkSource(LFileWalkerBase& walker, const LBatchUnit& unit, LValidatorBase* engine,
                         LFileCheckWorkers* workers, LValidatorOutputBase* output,
                         const LBatchSettings& settings, LBatchRunObserver* observer) {
  walker.SetExtensions(unit.GetExtensions());
  LValidateBatchRun call_back(engine, output, &settings, observer, workers);
  walker.SetCallBack(&call_back);
  walker.Walk();
  call_back.Finish();
  return {call_back.GetFileCount(), call_back.GetFailedFileCount()};
}

// The workers of a unit whose engine runs on several: each with an engine of its own made like
// `engine`. Without cached grammars `engine` is the first of them; with them it stays on the walk's
// thread to check again, through `replay`, what a worker's check cannot stand for.
std::unique_ptr<LFileCheckWorkers>
MakeWorkers(std::uint32_t count, const LValidationBatchUnit& unit,
            std::unique_ptr<LValidatorBase>& engine, const LBatchSettings& settings,
            const LBatchEnvironment& environment, std::unique_ptr<LGrammarCacheReplay>& replay) {
  const bool cached_grammars = settings.GetCacheGrammars() && !settings.GetRunAsTest();
  LValidatorBase& unit_engine = *engine;
  std::vector<std::unique_ptr<LValidatorBase>> engines;
  if (!cached_grammars) {
    engines.push_back(std::move(engine));
  }
  while (engines.size() < count) {
    engines.push_back(CreateEngine(unit, environment));
    engines.back()->Prepare();
  }
  if (!cached_grammars) {
    return std::make_unique<LFileCheckWorkers>(
        std::move(engines), [&settings](LValidatorBase& worker_engine, const std::u16string& path,
                                        std::uint64_t walk_position) {
          LCheckedFile file;
          file.path = path;
          file.results = LValidateBatchRun::Check(worker_engine, settings, path, walk_position);
          return file;
        });
  }
  std::vector<const LValidatorBase*> worker_engines;
  worker_engines.reserve(engines.size());
  for (const auto& worker_engine : engines) {
    worker_engines.push_back(worker_engine.get());
  }
  replay = std::make_unique<LGrammarCacheReplay>(unit_engine, settings, worker_engines);
  LGrammarCacheReplay* const unit_replay = replay.get();
  return std::make_unique<LFileCheckWorkers>(
      std::move(engines),
      [unit_replay](LValidatorBase& worker_engine, const std::u16string& path,
                    std::uint64_t walk_position) {
        return unit_replay->CheckOnWorker(worker_engine, path, walk_position);
      },
      [unit_replay](LCheckedFile& file) { unit_replay->Settle(file); });
}

// "batch unit 2 (XercesC-SAX)": units are counted in the order the settings list them.
std::u16string UnitName(std::size_t number, const LValidationBatchUnit& unit) {
  return u"batch unit " + ToText(static_cast<std::int64_t>(number)) + u" (" +
         std::u16string(ValidatorKindName(unit.GetValidatorKind())) + u")";
}

// Why the unit's folder cannot be walked; empty when it can.
std::u16string FolderProblem(const std::u16string& path) {
  LEntryKind kind;
  LFolderIdentity identity;
  if (!LookUpPath(path, kind, identity)) {
    return u"the folder " + Quoted(path) + u" does not exist";
  }
  return kind == LEntryKind::kDirectory
             ? u""
             : Quoted(path) + u" is not walked: it is no folder, or one of /proc or /sys";
}

std::u16string NoFileMatched(const LBatchFolderSettings& folder,
                             const std::vector<std::u16string>& extensions) {
  std::u16string text = u"no file in the folder " + Quoted(folder.folder);
  if (folder.subfolders) {
    text += u" or its subfolders";
  }
  if (extensions.empty()) {
    return text + u" has an extension";
  }
  text += extensions.size() == 1 ? u" has the extension " : u" has one of the extensions ";
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    text += (i == 0 ? u"" : u", ") + extensions[i];
  }
  return text;
}

} // namespace

std::unique_ptr<LValidateResults> LValidateBatchRun::Check(LValidatorBase& engine,
                                                           const LBatchSettings& settings,
                                                           const std::u16string& path,
                                                           std::uint64_t walk_position) {
  SetCatalogUser(walk_position);
  LValidationItem item;
  item.path = path;
  item.timeout = settings.GetTimeout();
  item.cache_grammars = settings.GetCacheGrammars();
  item.entry_limit = settings.GetErrorLimit();
  std::unique_ptr<LValidateResults> results;
  if (settings.GetRunAsTest()) {
    results = std::make_unique<LValidateResults>();
    results->path = path;
  } else {
    results = engine.Validate(item);
  }
  return results;
}

bool LValidateBatchRun::OnFile(const std::u16string& path) {
  if (engine == nullptr) {
    return false;
  }
  if (workers == nullptr) {
    if (observer != nullptr) {
      observer->OnFileStarted(path);
    }
    return Commit(Check(*engine, *settings, path, NextWalkPosition()));
  }
  if (workers->Full()) {
    CommitOldest();
  }
  workers->Offer(path, NextWalkPosition());
  while (workers->OldestChecked()) {
    CommitOldest();
  }
  return true;
}

void LValidateBatchRun::Finish() {
  while (workers != nullptr && !workers->Empty()) {
    CommitOldest();
  }
}

void LValidateBatchRun::CommitOldest() {
  LCheckedFile file = workers->TakeOldest();
  if (observer != nullptr) {
    observer->OnFileStarted(file.path);
  }
  Commit(std::move(file.results));
}

bool LValidateBatchRun::Commit(std::unique_ptr<LValidateResults> results) {
  if (!results) {
    ++file_counter;
    return false;
  }
  // Taken as results are handed on, so that the times in the log rise in walk order whatever
  // worker finished first.
  results->time = CurrentTime();
  const bool failed = results->FailedCheck();
  failed_file_counter += failed ? 1 : 0;
  if (observer != nullptr) {
    observer->OnFileChecked(*results);
  }
  if (output != nullptr) {
    // Without log_valid the log keeps every file that failed its check, whatever the engine.
    const bool logged = settings->GetRunAsTest() || settings->GetLogValid() || failed;
    if (logged) {
      output->WriteResult(*results);
      if (file_counter % kFilesBetweenCopies == 0) {
        output->Save();
      }
    }
  }
  ++file_counter;
  return true;
}

void LBatchValidation::Run(const LBatchSettings& settings, LValidatorOutputBase* output,
                           const LBatchEnvironment& environment) {
  failed_file_count = 0;
  warnings.clear();
  std::size_t unit_number = 0;
  for (const auto& unit : settings.GetUnits()) {
    ++unit_number;
    const LValidationBatchUnit* validation_unit = unit ? unit->AsValidationUnit() : nullptr;
    if (validation_unit == nullptr) {
      continue;
    }
    if (output != nullptr) {
      output->BeginUnit(*unit);
    }
    std::unique_ptr<LValidatorBase> engine = CreateEngine(*validation_unit, environment);
    if (!engine) {
      continue;
    }
    engine->Prepare();
    LValidatorBase* const first_engine = engine.get();
    // Declared first, so that the workers that use it end before it does.
    std::unique_ptr<LGrammarCacheReplay> replay;
    std::unique_ptr<LFileCheckWorkers> unit_workers;
    if (workers > 1 && ChecksFilesInParallel(validation_unit->GetValidatorKind())) {
      unit_workers = MakeWorkers(workers, *validation_unit, engine, settings, environment, replay);
    }
    const std::u16string name = UnitName(unit_number, *validation_unit);
    LSourceCounts folder_counts;
    const LBatchFolderSettings* folder = unit->GetFolderSettings();
    if (folder != nullptr) {
      LFileWalkerFolder walker;
      walker.SetFolder(folder->folder);
      walker.SetSubfolders(folder->subfolders);
      folder_counts =
          WalkSource(walker, *unit, first_engine, unit_workers.get(), output, settings, observer);
      failed_file_count += folder_counts.failed;
    }
    if (const LBatchXMLSpyProjectSettings* project = unit->GetXMLSpyProjectSettings()) {
      // The unit's own starting path is not used: every file of the visited folders counts.
      LFileWalkerXMLSpyProject walker(environment.xmlspy);
      walker.SetStartingPath(u"\\");
      walker.SetSubfolders(project->subfolders);
      failed_file_count +=
          WalkSource(walker, *unit, first_engine, unit_workers.get(), output, settings, observer)
              .failed;
    }
    // Each of these runs without a word otherwise, and each is most often a typing mistake.
    if (folder == nullptr || folder->folder.empty()) {
      warnings.push_back(name + u" names no folder, so it checks no files");
    } else if (const std::u16string problem = FolderProblem(folder->folder); !problem.empty()) {
      warnings.push_back(name + u": ");
      warnings.back() += problem;
    } else if (folder_counts.offered == 0) {
      warnings.push_back(name + u": " + NoFileMatched(*folder, unit->GetExtensions()));
    }
  }
  // What reads catalogs after the run (the log task) comes after every file.
  SetCatalogUser(NextWalkPosition());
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
