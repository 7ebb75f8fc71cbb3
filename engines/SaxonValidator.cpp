#include "engines/SaxonValidator.h"

#include "core/ReferenceScan.h"
#include "platform/CommandLine.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>

namespace zantor {

namespace {

constexpr std::u16string_view kCommand = u"java com.saxonica.Validate ";
constexpr std::u16string_view kErrorMarker = u"Validation error on";
constexpr std::u16string_view kLineMark = u" line ";
constexpr std::u16string_view kColumnMark = u" column ";
// What Java prints when Saxon's classes cannot be found: a class that Saxon needs, or the
// validator's own main class.
constexpr std::u16string_view kSaxonMissingMarks[] = {u"NoClassDefFoundError",
                                                      u"Could not find or load main class"};
constexpr std::u16string_view kSaxonMissingText = u"It seems Saxon is not installed.";

// The number right after the first `mark` of the segment; -1 without the mark.
std::int32_t NumberAfter(std::u16string_view segment, std::u16string_view mark) {
  const auto at = segment.find(mark);
  if (at == std::u16string_view::npos || at == 0) {
    return -1;
  }
  return static_cast<std::int32_t>(ParseLong(segment.substr(at + mark.size())));
}

// The description begins after the segment's first line end. When a carriage return and a line
// feed lie apart rather than as one CR LF pair, it begins after the earlier of the two.
std::size_t DescriptionStart(std::u16string_view segment) {
  const auto position = [&](char16_t c) {
    const auto at = segment.find(c);
    return at == std::u16string_view::npos ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(at);
  };
  const std::ptrdiff_t return_at = position(u'\r');
  const std::ptrdiff_t feed_at = position(u'\n');
  if (return_at > 0 && feed_at > 0 && std::abs(return_at - feed_at) > 1) {
    return static_cast<std::size_t>(std::min(return_at, feed_at) + 1);
  }
  return static_cast<std::size_t>(std::max(return_at, feed_at) + 1);
}

LValidateResultEntry MakeEntry(std::int32_t type, std::u16string description) {
  return {0, 0, type, std::move(description), {}};
}

} // namespace

void LSaxonValidateResults::ReadOutput(const LProcessResult& run) {
  ReadFindings(run);
  // Findings in the part dropped are missing from the entries: the log must say so.
  if (run.output_cut) {
    general += std::u16string(general.empty() ? u"" : u"\n") +
               u"The validator's output was cut after " +
               ToText(static_cast<std::int64_t>(kProcessOutputLimit / (std::size_t{1024} * 1024))) +
               u" MiB; what it printed after that was not read.";
  }
}

void LSaxonValidateResults::ReadFindings(const LProcessResult& run) {
  output = run.OutputText();
  entries.clear();
  if (output.empty()) {
    return;
  }
  const std::u16string_view text = output;
  if (std::any_of(std::begin(kSaxonMissingMarks), std::end(kSaxonMissingMarks),
                  [&](auto mark) { return text.find(mark) != std::u16string_view::npos; })) {
    done = false;
    entries.push_back(MakeEntry(kErrorType, output));
    entries.push_back(MakeEntry(kOtherType, std::u16string(kSaxonMissingText)));
    return;
  }
  std::size_t marker = text.find(kErrorMarker);
  if (marker == std::u16string_view::npos) {
    // A validator that failed without reporting an error (a crash, an unreadable schema) has
    // not validated anything: the file must not be logged as valid.
    done = run.exit_status == 0;
    valid = done;
    if (!done) {
      general = output;
    }
    return;
  }
  done = true;
  valid = false;
  while (marker != std::u16string_view::npos) {
    const std::size_t next = text.find(kErrorMarker, marker + kErrorMarker.size());
    // The last segment ends before the text's final character.
    const std::size_t end = next == std::u16string_view::npos ? text.size() - 1 : next;
    const std::u16string_view segment = text.substr(marker, end - marker);
    auto entry = MakeEntry(kErrorType, std::u16string(segment.substr(DescriptionStart(segment))));
    entry.line = NumberAfter(segment, kLineMark);
    entry.column = NumberAfter(segment, kColumnMark);
    entries.push_back(std::move(entry));
    marker = next;
  }
}

std::unique_ptr<LValidateResults> LSaxonValidator::Validate(const LValidationItem& item) {
  auto results = std::make_unique<LSaxonValidateResults>();
  results->path = item.path;
  if (!ScanReference(*results)) {
    return results;
  }
  // The path is quoted: a path with a space must stay one argument.
  const LProcessResult run =
      RunProcess(std::u16string(kCommand) + QuoteArgument(item.path), item.timeout);
  if (!run.finished) {
    results->general = run.OutputText();
    return results;
  }
  results->ReadOutput(run);
  return results;
}

} // namespace zantor
