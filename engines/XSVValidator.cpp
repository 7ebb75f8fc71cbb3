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

// Characters that a URI path carries as they are; every other byte of the path's UTF-8 form is
// percent-encoded, so a space, "%", "#", "?" or a non-ASCII letter reaches XSV as part of the name.
bool IsUriPathCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

// The file address that XSV is given for the document: a relative path is completed with the
// current directory (XSV would read a relative address against the root), and every absolute path
// begins with the "/" that follows "file://".
std::u16string DocumentAddress(std::u16string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string address = u"file://";
  for (const unsigned char c : ToUtf8(CompletePath(path))) {
    if (IsUriPathCharacter(c)) {
      address += static_cast<char16_t>(c);
    } else {
      address += {u'%', static_cast<char16_t>(kHex[c >> 4]), static_cast<char16_t>(kHex[c & 15])};
    }
  }
  return address;
}

} // namespace

LValidateResultEntry* LXSVValidateResults::GetResult(unsigned index) const {
  return index < entries.size() ? entries[index].get() : nullptr;
}

LXSVValidator::LXSVValidator(std::u16string log_folder, std::u16string xsv_folder)
    : log_folder_(std::move(log_folder)), xsv_folder_(std::move(xsv_folder)) {}

std::u16string LXSVValidator::LogPath(const std::u16string& path) {
  std::u16string base = FileNameOf(path);
  const auto dot = base.rfind(u'.');
  if (dot != std::u16string::npos) {
    base.resize(dot);
  }
  if (!log_folder_.ends_with(u'/')) {
    log_folder_ += u'/';
  }
  return log_folder_ + base + std::u16string(kLogSuffix);
}

std::unique_ptr<LValidateResults> LXSVValidator::Validate(const LValidationItem& item) {
  auto results = std::make_unique<LXSVValidateResults>();
  results->path = item.path;
  if (!ScanReference(*results)) {
    return results;
  }
  const std::u16string log_path = LogPath(item.path);
  // A log left by an earlier run must not be read as the verdict on this one if XSV writes none.
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(ToUtf8(log_path)), ignored);
  const std::u16string options = u"-o " + QuoteArgument(log_path) + u" ";
  const LProcessResult run = RunProcess(QuoteArgument(xsv_folder_ + std::u16string(kProgram)) +
                                            u" " + options + DocumentAddress(item.path),
                                        item.timeout);
  if (!run.finished) {
    results->general = run.OutputText();
    return results;
  }
  ReadXSVLog(log_path, *results);
  return results;
}

} // namespace zantor
