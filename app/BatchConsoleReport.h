#pragma once

#include "batch/BatchRunObserver.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace zantor {

// What a batch shows on standard error while it runs and when it ends: a progress line redrawn
// in place (files checked, failed so far, rate, current folder) when standard error is a
// terminal, and one summary line at the end wherever standard error goes, as xmllint's
// "validates" lines do: a CI log then says what was checked and where the log went.
class LBatchConsoleReport : public LBatchRunObserver {
public:
  // `show_progress`: draw the progress line (standard error is a terminal).
  explicit LBatchConsoleReport(bool show_progress);

  void OnFileStarted(const std::u16string& path) override;
  void OnFileChecked(const LValidateResults& results) override;

  // Removes the progress line; the run is over.
  void EndProgress();
  // "7 files checked: 3 valid, 2 invalid, 1 not well-formed, 1 not checked; log: log.xml;
  // time: 0.4 s". The counts are those of the report stylesheets: valid and invalid files were
  // checked to the end (`done`); not checked are the others but the malformed ones (no grammar,
  // a file that could not be opened or read, an engine that could not run, the HTML checker's
  // pages, which it never marks as done). A log that could not be written is "(not written)".
  std::u16string Summary(const std::u16string& log_path, bool log_written) const;

private:
  using LClock = std::chrono::steady_clock;

  void Draw(bool now);
  double ElapsedSeconds() const;

  bool show_progress;
  LClock::time_point start;
  LClock::time_point last_drawn;
  bool drawn = false;
  std::u16string folder;
  std::uint64_t checked = 0;
  std::uint64_t failed = 0;
  std::uint64_t valid = 0;
  std::uint64_t invalid = 0;
  std::uint64_t not_well_formed = 0;
  std::uint64_t not_checked = 0;
};

} // namespace zantor
