#include "engines/XSVValidator.h"

#include "core/ReferenceScan.h"
#include "engines/XSVSAXDocumentHandler.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/Text.h"

#include <filesystem>
#include <system_error>

namespace zantor {

namespace {

constexpr std::u16string_view kProgram = u"/xsv";
constexpr std::u16string_view kLogSuffix = u"_xsvlog.xml";

} // namespace

LXSVValidator::LXSVValidator(std::u16string log_folder, std::u16string xsv_folder)
    : log_folder(std::move(log_folder)), xsv_folder(std::move(xsv_folder)) {}

std::u16string LXSVValidator::LogPath(const std::u16string& path) {
  std::u16string base = FileNameOf(path);
  const auto dot = base.rfind(u'.');
  if (dot != std::u16string::npos) {
    base.resize(dot);
  }
  if (!log_folder.ends_with(u'/')) {
    log_folder += u'/';
  }
  return log_folder + base + std::u16string(kLogSuffix);
}

std::unique_ptr<LValidateResults> LXSVValidator::Validate(const LValidationItem& item) {
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  if (!ScanReference(*results)) {
    return results;
  }
  const std::u16string log_path = LogPath(item.path);
  // A log left by an earlier run must not be read as the verdict on this one if XSV writes none.
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(ToPathBytes(log_path)), ignored);
  const std::u16string options = u"-o " + QuoteArgument(log_path) + u" ";
  // XSV reads a relative address against the root, so the document is given as a file: URI of
  // its completed path.
  const LProcessResult run = RunProcess(QuoteArgument(xsv_folder + std::u16string(kProgram)) +
                                            u" " + options + FileUriOf(item.path),
                                        item.timeout);
  if (!run.finished) {
    results->general = run.OutputText();
    return results;
  }
  ReadXSVLog(log_path, *results);
  return results;
}

} // namespace zantor
