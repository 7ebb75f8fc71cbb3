#pragma once

#include "batch/ValidatorOutputBase.h"
#include "core/XMLWriter.h"
#include "platform/Files.h"
#include "platform/GrowingFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Writes the log document: a `batch_unit` element per unit begun, a `file` element per result.
// With XInclude each unit's `file` elements go to a side file of their own instead, and the unit
// only points to it.
//
// The log is kept as the text that Xerces-C's serialiser would write for it, each unit's and
// file's text written once, as it comes, and kept in large blocks: no tree of the document lives
// while the batch runs. The periodic copies and the final log are that same text; a copy ends its
// current unit with an empty `file` element, and costs only the text added since the last one
// (see LGrowingFile).
//
// The writer is given the log's path once, and writes the copies and the final log there.
class LXercesValidatorOutput : public LValidatorOutputBase {
public:
  explicit LXercesValidatorOutput(std::u16string log_path);
  // The writer writes into its own buffer.
  LXercesValidatorOutput(const LXercesValidatorOutput&) = delete;
  LXercesValidatorOutput& operator=(const LXercesValidatorOutput&) = delete;

  const std::u16string& GetLogPath() const { return log_path; }
  void SetErrorLimit(std::int32_t limit) { error_limit = limit; }
  void SetUseXInclude(bool on) { use_xinclude = on; }

  bool BeginUnit(const LBatchUnit& unit) override;
  bool WriteResult(const LValidateResults& results) override;
  // The periodic copy, written to the log's path: the log so far, its current unit ending in an
  // empty `file` element. Nothing before the first unit.
  void Save() override;
  // The final log document. Not written: the file keeps its earlier content.
  LFileWrite WriteFinalDocument() const;
  // The text of the final log document as it stands.
  std::string DocumentText() const;

  // A file of the log whose writes failed during the run (side files and periodic copies are
  // written on as the run goes): the first reason, and how many writes failed.
  struct LFailedWrites {
    std::u16string path;
    std::u16string reason;
    std::int32_t count = 0;
    bool side_file = false;
  };
  const std::vector<LFailedWrites>& GetFailedWrites() const { return failed_writes; }
  // Why a copy of the log was written in place rather than replaced by a rename; empty while
  // none was.
  const std::u16string& GetInPlaceReason() const { return in_place_reason; }

  // The side file of unit number `counter`: "_files" and the counter go before the last "." of
  // the file name, or at its end when the name has none.
  static std::u16string SideFilePath(const std::u16string& log_path, std::int32_t counter);

private:
  void WriteFile(LXMLWriter& writer, const LValidateResults& results) const;
  void WriteEntry(LXMLWriter& writer, const LValidateResultEntry& entry) const;
  // Writes the next piece of the log with `write`, and keeps it; the log stays as it was when
  // the piece cannot be written whole.
  template <class Write> bool Continue(Write write);
  // The log's text so far, in its blocks.
  std::vector<std::string_view> Blocks() const;
  // What ends the log's text now: the end tags, and in a copy an empty `file` element before
  // them.
  std::string Ending(bool with_empty_file) const;
  void NoteWrite(const std::u16string& path, const LFileWrite& write, bool side_file);

  std::u16string log_path;
  std::int32_t error_limit = -1;
  std::int32_t side_file_counter = 1;
  bool use_xinclude = false;
  bool unit_begun = false;
  std::u16string side_file_path;
  // The log's text so far, in blocks that are filled and never moved; the writer stands after
  // its end and writes the next piece into `piece`.
  std::vector<std::string> text;
  std::string piece;
  LXMLWriter writer;
  LGrowingFile copy;
  std::vector<LFailedWrites> failed_writes;
  std::u16string in_place_reason;
};

} // namespace zantor
