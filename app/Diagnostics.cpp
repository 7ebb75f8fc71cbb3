#include "app/Diagnostics.h"

#include "platform/Directory.h"
#include "platform/Text.h"

namespace zantor {

namespace {

constexpr std::int32_t kWarningEntry = 1;

// A message on one line: line breaks and the blanks around them become one space.
std::u16string OneLine(std::u16string_view text) {
  std::u16string line;
  bool pending_space = false;
  for (const char16_t c : text) {
    if (c == u'\n' || c == u'\r' ||
        ((c == u' ' || c == u'\t') && (pending_space || line.empty()))) {
      pending_space = pending_space || !line.empty();
      continue;
    }
    if (pending_space) {
      line += u' ';
      pending_space = false;
    }
    line += c;
  }
  return line;
}

struct LPlace {
  std::u16string file;
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::u16string message;
};

// Digits at `at`, moving `at` past them; -1 when there are none.
std::int64_t ReadNumber(std::u16string_view text, std::size_t& at) {
  const std::size_t start = at;
  std::int64_t number = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && at - start < 9) {
    number = number * 10 + (text[at] - u'0');
    ++at;
  }
  return at == start ? -1 : number;
}

// The automation server's validator gives one message without a position of its own, in the form
// "[file, ]line L, column C: message"; read so, it points editors at the place like the others.
bool ReadServerPlace(std::u16string_view text, LPlace& found) {
  LPlace place;
  std::size_t at = 0;
  if (!text.starts_with(u"line ")) {
    at = text.find(u", line ");
    if (at == std::u16string_view::npos) {
      return false;
    }
    place.file = text.substr(0, at);
    at += 2;
  }
  at += 5;
  place.line = ReadNumber(text, at);
  if (place.line < 1 || text.substr(at, 9) != u", column ") {
    return false;
  }
  at += 9;
  place.column = ReadNumber(text, at);
  if (place.column < 0 || text.substr(at, 2) != u": ") {
    return false;
  }
  place.message = text.substr(at + 2);
  found = place;
  return true;
}

// The document as the user named it, unless the message is about another file.
std::u16string FileOfMessage(const std::u16string& document, const std::u16string& source) {
  return source.empty() || SameFile(source, document) ? document : source;
}

std::u16string Diagnostic(const std::u16string& file, std::int64_t line, std::int64_t column,
                          bool warning, std::u16string_view message) {
  std::u16string text = file;
  if (line > 0) {
    text += u":" + ToText(line);
    if (column > 0) {
      text += u":" + ToText(column);
    }
  }
  return text + (warning ? u": warning: " : u": error: ") + OneLine(message);
}

} // namespace

std::vector<std::u16string> Diagnostics(const LValidateResults& results,
                                        const LScanFailure& scan_failure) {
  std::vector<std::u16string> lines;
  if (!results.FailedCheck()) {
    return lines;
  }
  if (!scan_failure.reason.empty()) {
    if (scan_failure.line > 0) {
      lines.push_back(Diagnostic(FileOfMessage(results.path, scan_failure.source),
                                 scan_failure.line, scan_failure.column, false,
                                 scan_failure.message));
    } else {
      lines.push_back(Diagnostic(results.path, 0, 0, false, scan_failure.reason));
    }
    return lines;
  }
  // A check that did not end says why in `general`: the messages before it are no verdict.
  if (!results.done && !results.general.empty()) {
    lines.push_back(Diagnostic(results.path, 0, 0, false, results.general));
    return lines;
  }
  ForEachResult(results, [&](const LValidateResultEntry& entry) {
    LPlace place{entry.source, entry.line, entry.column, entry.description};
    if (entry.line <= 0) {
      ReadServerPlace(entry.description, place);
    }
    lines.push_back(Diagnostic(FileOfMessage(results.path, place.file), place.line, place.column,
                               entry.type == kWarningEntry, place.message));
  });
  return lines;
}

} // namespace zantor
