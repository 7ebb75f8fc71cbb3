#include "app/BatchConsoleReport.h"

#include "core/XMLInfo.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <cstdio>

namespace zantor {

namespace {

// A few times a second: often enough to look alive, rarely enough to cost nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);

std::u16string Count(std::uint64_t number, std::u16string_view one, std::u16string_view many) {
  return ToText(static_cast<std::int64_t>(number)) + u" " +
         std::u16string(number == 1 ? one : many);
}

std::u16string Decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return FromUtf8(text);
}

// The end of `text` in at most `width` characters, "..." in front when cut: the deepest folders
// say most about where a run is.
std::u16string TailWithin(const std::u16string& text, std::size_t width) {
  if (text.size() <= width) {
    return text;
  }
  if (width <= 3) {
    return std::u16string(width, u'.');
  }
  std::size_t from = text.size() - (width - 3);
  // Never half a character: a low surrogate goes with the high one cut off before it.
  if (from < text.size() && text[from] >= 0xDC00 && text[from] <= 0xDFFF) {
    ++from;
  }
  return u"..." + text.substr(from);
}

} // namespace

LBatchConsoleReport::LBatchConsoleReport(bool show_progress)
    : show_progress(show_progress), start(LClock::now()) {}

void LBatchConsoleReport::OnFileStarted(const std::u16string& path) {
  folder = FolderOf(path);
  Draw(!drawn);
}

void LBatchConsoleReport::OnFileChecked(const LValidateResults& results) {
  ++checked;
  failed += results.FailedCheck() ? 1 : 0;
  if (results.done) {
    const bool passed = results.well_formed_only ? results.well_formed : results.valid;
    ++(passed ? valid : invalid);
  } else if (IsNotWellFormedReason(results.general)) {
    ++not_well_formed;
  } else {
    ++not_checked;
  }
  Draw(false);
}

double LBatchConsoleReport::ElapsedSeconds() const {
  return std::chrono::duration<double>(LClock::now() - start).count();
}

void LBatchConsoleReport::Draw(bool now) {
  if (!show_progress) {
    return;
  }
  const auto time = LClock::now();
  if (!now && time - last_drawn < kRedrawInterval) {
    return;
  }
  last_drawn = time;
  drawn = true;
  const double seconds = ElapsedSeconds();
  const double rate = seconds > 0 ? static_cast<double>(checked) / seconds : 0;
  const std::u16string counts = Count(checked, u"file", u"files") + u" checked, " +
                                ToText(static_cast<std::int64_t>(failed)) + u" failed, " +
                                Decimal(rate, rate < 10 ? 1 : 0) + u" files/s, in ";
  // One column short of the width: a line that fills it would wrap on some terminals.
  const std::size_t columns = ErrorTerminalColumns();
  const std::size_t room = columns > counts.size() + 1 ? columns - counts.size() - 1 : 0;
  // A folder name may hold an escape sequence, which must not reach the terminal as a command.
  ShowProgress(counts + TailWithin(ReplaceControlCharacters(folder.empty() ? u"." : folder,
                                                            LLineBreaks::kReplace),
                                   room));
}

void LBatchConsoleReport::EndProgress() {
  if (show_progress) {
    ClearProgress();
  }
}

std::u16string LBatchConsoleReport::Summary(const std::u16string& log_path,
                                            bool log_written) const {
  return Count(checked, u"file", u"files") + u" checked: " +
         ToText(static_cast<std::int64_t>(valid)) + u" valid, " +
         ToText(static_cast<std::int64_t>(invalid)) + u" invalid, " +
         ToText(static_cast<std::int64_t>(not_well_formed)) + u" not well-formed, " +
         ToText(static_cast<std::int64_t>(not_checked)) + u" not checked; log: " +
         ReplaceControlCharacters(log_path, LLineBreaks::kReplace) +
         (log_written ? u"" : u" (not written)") + u"; time: " + Decimal(ElapsedSeconds(), 1) +
         u" s";
}

} // namespace zantor
