#include "app/PerFileModes.h"

#include "app/Diagnostics.h"
#include "app/ExitCode.h"
#include "app/WorkerCount.h"
#include "app/XercesSteps.h"
#include "core/XMLCatalog.h"
#include "core/XMLInfo.h"
#include "core/XercesPlatform.h"
#include "core/XercesValidator.h"
#include "engines/AltovaXMLValidator.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <memory>

namespace zantor {

namespace {

// One file's outcome, printed after all files were examined.
struct LCheckedFile {
  std::unique_ptr<LValidateResults> results;
  // Why the pre-scan of the file failed (`-v`); no reason when it ran to the end.
  LScanFailure scan_failure;
};

using LResultList = std::vector<LCheckedFile>;

std::unique_ptr<LValidateResults> AltovaXMLNotAvailable(const LValidationItem& item) {
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  results->general = u"Unable to validate. The AltovaXML component is not available.\n";
  return results;
}

std::u16string ValidationStatus(const LCheckedFile& file) {
  const LValidateResults& results = *file.results;
  if (results.done) {
    return results.valid ? u"valid" : u"invalid";
  }
  // A file that cannot be opened or parsed says why, rather than that it names no grammar.
  if (!file.scan_failure.reason.empty()) {
    return file.scan_failure.reason;
  }
  // A schema file has no reference of its own, but a check of it that broke off says why too.
  if (results.schema_dtd_ref || (results.is_schema && !results.general.empty())) {
    return results.general;
  }
  return u"no schema/DTD reference";
}

std::u16string WellFormedStatus(const LCheckedFile& file) {
  const LValidateResults& results = *file.results;
  if (results.done) {
    return results.well_formed ? u"well-formed" : u"failed";
  }
  return results.general;
}

LScanFailure ScanFailureOf(const LXMLInfo& info) {
  return {info.scan_failure, info.scan_failure_line, info.scan_failure_column,
          info.scan_failure_source, info.scan_failure_message};
}

void Keep(std::unique_ptr<LValidateResults> results, LResultList& list,
          LScanFailure scan_failure = {}) {
  if (results) {
    results->time = CurrentTime();
    list.push_back({std::move(results), std::move(scan_failure)});
  }
}

// Prints one line per file on standard output, and the messages of each file that failed on
// standard error after its line; returns the exit code of the run.
int PrintLines(LResultList& list, std::u16string (*status)(const LCheckedFile&)) {
  bool any_failed = false;
  for (auto& file : list) {
    // A file name may hold a line end or an escape sequence, which the line must not pass on.
    WriteOut(ReplaceControlCharacters(file.results->path, LLineBreaks::kReplace) + u": " +
             ReplaceControlCharacters(status(file), LLineBreaks::kKeep));
    for (const auto& line : Diagnostics(*file.results, file.scan_failure)) {
      WriteError(ReplaceControlCharacters(line, LLineBreaks::kReplace));
    }
    any_failed = any_failed || file.results->FailedCheck();
    file.results.reset();
  }
  return ChecksExitCode(any_failed, ExitOnFailureRequested());
}

// How many workers check the files of one call: no more than there are files.
std::uint32_t WorkersFor(const std::vector<std::u16string>& files) {
  return files.size() > 1 ? std::min<std::uint32_t>(WorkerCount(), files.size()) : 1;
}

} // namespace

int RunValidateFiles(const std::vector<std::u16string>& files) {
  LXercesPlatform platform;
  LResultList list;
  const LSharedAltovaXMLApplication altovaxml;
  // One engine per worker (one for all files with one worker), so that each reads a grammar
  // once; the AltovaXML engine, which drives one server, works on this thread.
  LXercesStepWorkers workers(
      files, WorkersFor(files),
      [](LXercesValidator& engine) {
        engine.CacheGrammarsByLocation();
        engine.SetSAXMode(true);
      },
      CheckWithXerces);
  for (std::size_t index = 0; index < files.size(); ++index) {
    const std::u16string& file = files[index];
    LXercesStep step = workers.Take(index);
    SetCatalogUser(2 * static_cast<std::uint64_t>(index) + 1);
    LValidationItem item;
    item.path = file;
    if (!RoutesToAltovaXML(file, step.info)) {
      Keep(std::move(step.results), list, ScanFailureOf(step.info));
    } else if (const LComRef<IAltovaXMLApplication> application = altovaxml.Get()) {
      LAltovaXMLValidator engine(application);
      Keep(engine.Validate(item, step.info), list, ScanFailureOf(step.info));
    } else {
      Keep(AltovaXMLNotAvailable(item), list, ScanFailureOf(step.info));
    }
  }
  return PrintLines(list, ValidationStatus);
}

int RunWellFormedFiles(const std::vector<std::u16string>& files) {
  LXercesPlatform platform;
  LResultList list;
  // One engine per worker, so that its parser is made once.
  LXercesStepWorkers workers(
      files, WorkersFor(files), [](LXercesValidator&) {},
      [](LXercesValidator& engine, const std::u16string& path) {
        // Again for each file: an engine that could not be made ready (out of memory) may be now.
        engine.Prepare();
        LValidationItem item;
        item.path = path;
        return LXercesStep{engine.CheckWellFormed(item), {}};
      });
  for (std::size_t index = 0; index < files.size(); ++index) {
    Keep(workers.Take(index).results, list);
  }
  return PrintLines(list, WellFormedStatus);
}

} // namespace zantor
