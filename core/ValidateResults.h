#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantor {

// One message of a check: 0 undefined, 1 warning, 2 error (other values are kept and written
// without a type).
struct LValidateResultEntry {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t type = 0;
  std::u16string description;
  std::u16string xpath;
  // The file that `line` and `column` are in, when the engine says: the checked document itself,
  // or a DTD or schema that it names. Not written to the log. (Initialised, so that entries
  // written as brace lists of the other fields stay complete.)
  std::u16string source{};
};

// The record that every check of one file produces, whichever engine made it. Outputs read it
// through the fields and the three virtual operations only.
class LValidateResults {
public:
  LValidateResults() = default;
  virtual ~LValidateResults() = default;
  LValidateResults(const LValidateResults&) = delete;
  LValidateResults& operator=(const LValidateResults&) = delete;

  virtual unsigned GetResultCount() const;
  // The entry at `index`, null at or above the count. With `entries_are_copies` the caller owns
  // and deletes it; otherwise it points into this object. ForEachResult follows that contract.
  virtual LValidateResultEntry* GetResult(unsigned index) const;
  // A stand-alone plain record with the same fields and its own copy of every entry.
  virtual std::unique_ptr<LValidateResults> Clone() const;

  // The file failed its check: it is invalid, not well-formed, broke rules, drew errors or
  // warnings, or could not be checked for a reason the engine gave (an unreadable or malformed
  // file, an engine error) or despite a grammar to check against. A file that passed, or that
  // was not checked for lack of a grammar, did not fail. Decides what `log_valid="false"` logs
  // and the exit code that a CI job may ask for.
  bool FailedCheck() const;

  bool schema_dtd_ref = false;
  bool is_schema = false;
  bool well_formed_only = false;
  bool done = false;
  bool well_formed = false;
  bool valid = false;
  std::u16string path;
  std::int64_t time = 0;
  std::u16string general;
  std::vector<std::unique_ptr<LValidateResultEntry>> entries;
  bool entries_are_copies = true;
};

// The one way to read the entries of a results object: the count is asked again before each
// index, null entries are skipped, copies are deleted after use. `limit` (when 0 or more) caps
// the indexes visited; an index whose entry is null still counts.
void ForEachResult(const LValidateResults& results,
                   const std::function<void(const LValidateResultEntry&)>& use,
                   std::int64_t limit = -1);

} // namespace zantor
