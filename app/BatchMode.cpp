#include "app/BatchMode.h"

#include "app/BatchConsoleReport.h"
#include "app/ExitCode.h"
#include "app/RegistrySettings.h"
#include "app/WorkerCount.h"
#include "batch/BatchEnvironment.h"
#include "batch/BatchSettings.h"
#include "batch/BatchValidation.h"
#include "batch/XercesValidatorOutput.h"
#include "core/XercesPlatform.h"
#include "engines/CSEHTMLBinding.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "tasks/TaskEngine.h"

#include <memory>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

namespace zantor {

using namespace xercesc;

namespace {

std::u16string InPlaceWarning(const std::u16string& log_path, const std::u16string& reason) {
  return u"Warning: The log file " + log_path +
         u" cannot be replaced by a new file, so it is written in place; an interruption while "
         u"it is written can leave it incomplete. Reason: " +
         reason + u"\n";
}

// The run's hold on its log file, checked to be writable before any file is examined; null after
// saying why the batch cannot write its log.
std::unique_ptr<LFileLock> TakeLogFile(const LBatchSettings& settings,
                                       const LXercesValidatorOutput& output) {
  const std::u16string& log_path = output.GetLogPath();
  // A log that does not exist yet is created as the empty log document, so that it can be held.
  LFileLock::LRefusal refusal = LFileLock::LRefusal::kNotWritable;
  std::u16string reason;
  auto log_file = LFileLock::Take(log_path, output.DocumentText(), refusal, reason);
  if (!log_file) {
    WriteError(refusal == LFileLock::LRefusal::kHeldElsewhere
                   ? u"Error: The log file " + log_path +
                         u" is being written by another run. The batch was not run.\n"
                   : u"Error: The log file " + log_path + u" cannot be written: " + reason +
                         u". The batch was not run.\n");
    return nullptr;
  }
  const std::u16string side_file = LXercesValidatorOutput::SideFilePath(log_path, 1);
  if (settings.GetLogUseXInclude() && !CanAppendToFile(side_file, reason)) {
    WriteError(u"Error: The side file " + side_file + u" of the log cannot be written: " + reason +
               u". The batch was not run.\n");
    return nullptr;
  }
  if (log_file->WritesInPlace()) {
    WriteError(InPlaceWarning(log_path, log_file->InPlaceReason()));
  }
  return log_file;
}

// Says what went wrong with the files of the log during the run; true when every write of them
// succeeded.
bool ReportLogWrites(const LXercesValidatorOutput& output, const LFileWrite& final_write,
                     bool in_place_told) {
  const std::u16string& log_path = output.GetLogPath();
  const std::u16string& in_place_reason = output.GetInPlaceReason().empty() && final_write.in_place
                                              ? final_write.reason
                                              : output.GetInPlaceReason();
  if (!in_place_told && !in_place_reason.empty()) {
    WriteError(InPlaceWarning(log_path, in_place_reason));
  }
  for (const auto& failed : output.GetFailedWrites()) {
    const std::u16string count = ToText(static_cast<std::int64_t>(failed.count));
    WriteError(failed.side_file
                   ? u"Error: Unable to write to the side file " + failed.path + u": " + count +
                         u" file elements are missing from it. Reason: " + failed.reason + u"\n"
                   : u"Error: Unable to save a copy of the log to " + failed.path + u": " + count +
                         u" copies were not saved. Reason: " + failed.reason + u"\n");
  }
  if (!final_write) {
    WriteError(u"Error: Unable to write log file to " + log_path + u"\n");
  }
  return final_write && output.GetFailedWrites().empty();
}

// The CSE HTML Validator library that the program's own registry value names, else the one that
// the validator's installation records.
std::u16string CSEHTMLLibraryPath() {
  std::u16string path;
  if (const auto key = OpenUserKey(u"Software\\Zantorix")) {
    ReadRegistryText(*key, u"CSEHTMLValDLLPath", path);
  }
  return path.empty() ? DefaultCSEHTMLLibraryPath() : path;
}

// Checks the units' files with the engines they name. The environment of the engines lives for
// this run alone: the programs it holds (the automation server, the HTML checker library) are
// done with when the log task runs.
void RunUnits(LBatchValidation& batch, const LBatchSettings& settings, LValidatorOutputBase& output,
              const LRegistrySettings& registry) {
  const LBatchEnvironment environment{
      .work_folder = PrepareWorkFolder(),
      .xsv_folder = registry.xsv_folder,
      .schematron = registry.schematron,
      .schematron_transform_from_disk = registry.schematron_transform_from_disk,
      .html_checker = std::make_shared<const LCSEHTMLLibrary>(CSEHTMLLibraryPath()),
      .xmlspy = nullptr,
      .altovaxml = {},
  };
  batch.Run(settings, &output, environment);
}

// A warning quotes names of the settings and of folders, which may hold line ends or escape
// sequences.
void WriteWarnings(const std::vector<std::u16string>& warnings) {
  for (const auto& warning : warnings) {
    WriteError(u"Warning: " + ReplaceControlCharacters(warning, LLineBreaks::kReplace));
  }
}

// Runs the batch into the log writer and writes the final log document.
int RunBatchWithLog(const LBatchSettings& settings, const LRegistrySettings& registry,
                    LXercesValidatorOutput& output) {
  output.omit_time = settings.GetOmitTime();
  output.omit_results = settings.GetOmitResults();
  output.SetErrorLimit(settings.GetErrorLimit());
  output.SetUseXInclude(settings.GetLogUseXInclude());
  const std::unique_ptr<LFileLock> log_file = TakeLogFile(settings, output);
  if (!log_file) {
    return kExitLogNotWritten;
  }
  const bool in_place_told = log_file->WritesInPlace();
  LTaskEngine task_engine;
  LBatchValidation batch(&task_engine);
  LBatchConsoleReport report(ErrorIsTerminal());
  batch.SetObserver(&report);
  batch.SetWorkers(WorkerCount());
  RunUnits(batch, settings, output, registry);
  report.EndProgress();
  WriteWarnings(batch.GetWarnings());
  // The log task may read the log document: it runs on the finished one.
  const LFileWrite final_write = output.WriteFinalDocument();
  const bool log_written = ReportLogWrites(output, final_write, in_place_told);
  const bool task_succeeded = batch.RunLogTask(settings);
  if (!task_succeeded) {
    WriteError(u"Error: The batch run returned a general error:\n" + batch.GetErrorText() + u"\n");
  }
  WriteError(report.Summary(output.GetLogPath(), static_cast<bool>(final_write)));
  if (settings.GetNotifyFinish()) {
    ShowMessage(u"The batch writing the following log document has finished:\n\n" +
                output.GetLogPath());
  }
  // Lost results weigh more than a failed task, and both more than files that failed a check.
  if (!log_written) {
    return kExitLogNotWritten;
  }
  if (!task_succeeded) {
    return kExitRunFailed;
  }
  return ChecksExitCode(batch.GetFailedFileCount() > 0,
                        settings.GetExitOnFailure() || ExitOnFailureRequested());
}

// Sets up the log writer, then runs the batch.
int RunLoadedBatch(const LBatchSettings& settings, const LRegistrySettings& registry) {
  // The exit code stays as documented, though the log is written as text and needs no DOM. No
  // memory for the look-up, or for the writer's start of the log, is taken as no implementation:
  // no log can be made.
  std::unique_ptr<LXercesValidatorOutput> output;
  try {
    if (DOMImplementationRegistry::getDOMImplementation(u"LS") == nullptr) {
      return kExitNoDOMImplementation;
    }
    output = std::make_unique<LXercesValidatorOutput>(settings.GetLogDocumentPath());
  } catch (const OutOfMemoryException&) {
    return kExitNoDOMImplementation;
  }
  return RunBatchWithLog(settings, registry, *output);
}

} // namespace

std::u16string PrepareWorkFolder() {
  std::u16string folder = UserDataFolder();
  // A fresh account may not have its data folder yet.
  if (folder.empty() || !EnsureFolderPath(folder)) {
    return folder;
  }
  for (const char16_t* level : {u"razadavuvaviz", u"Zantorix"}) {
    const std::u16string next = folder + u"/" + level;
    if (!EnsureFolder(next)) {
      break;
    }
    folder = next;
  }
  return folder + u"/";
}

int RunBatchMode(const std::u16string& settings_argument) {
  const std::u16string settings_path = CompletePath(settings_argument);
  if (!PathExists(settings_path)) {
    WriteError(u"Error: Unable to find the settings xml file " + settings_path + u"\n");
    return kExitSettingsNotFound;
  }
  LRegistrySettings registry;
  registry.SetKeyPath(u"Software\\Zantorix");
  registry.Read();
  registry.UseBundledSchematronStylesheets();
  // A settings file that exists but cannot be read is a failure, not a quiet success.
  if (!CanReadWholeFile(settings_path)) {
    WriteError(u"Error: Unable to read the settings xml file " + settings_path + u"\n");
    return kExitSettingsNotLoaded;
  }
  LXercesPlatform platform;
  LBatchSettings settings;
  if (!settings.Load(settings_path)) {
    WriteError(u"Error: Unable to parse the settings xml file!\n");
    return kExitSettingsNotLoaded;
  }
  WriteWarnings(settings.GetWarnings());
  if (settings.GetLogDocumentPath().empty()) {
    WriteError(u"Error: The settings xml does not specify a path for the log file!\n");
    return kExitNoLogPath;
  }
  return RunLoadedBatch(settings, registry);
}

} // namespace zantor
