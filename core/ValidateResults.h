#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantor {

// The type of a result entry. An engine may give any other number as well; the log writes a type
// by name only for the first three.
enum LEntryType : std::int32_t {
  kUndefinedType = 0,
  kWarningType = 1,
  kErrorType = 2,
  // A report that is neither an error nor a warning (the HTML checker's other reports, Saxon's
  // note that it is not installed): written without a type.
  kOtherType = 3,
};

// "undefined", "warning" or "error"; null for any other type.
const char16_t* EntryTypeName(std::int32_t type);

// One message of a check.
struct LValidateResultEntry {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t type = kUndefinedType; // an LEntryType, or any other number an engine gave
  std::u16string description;
  std::u16string xpath;
  // The file that `line` and `column` are in, when the engine says: the checked document itself,
  // or a DTD or schema that it names. Not written to the log. (Initialised, so that entries
  // written as brace lists of the other fields stay complete.)
  std::u16string source{};

  bool operator==(const LValidateResultEntry&) const = default;
};

// The record that every check of one file produces, whichever engine made it. Outputs read it
// through the fields and the entries only.
//
// The entries are plain values that the record owns, whichever engine filled them: GetResult
// lends a pointer into the record and no caller ever deletes an entry. (The engines of old
// handed out either such a pointer or a new copy for the caller to delete, told apart at run
// time by an `entries_are_copies` flag; with values in one list that flag and the engines'
// own entry lists are gone, and so are the count rules computed on demand: an engine appends
// exactly the entries that its rule counts.)
class LValidateResults {
public:
  LValidateResults() = default;
  virtual ~LValidateResults() = default;
  LValidateResults(const LValidateResults&) = delete;
  LValidateResults& operator=(const LValidateResults&) = delete;

  unsigned GetResultCount() const { return static_cast<unsigned>(entries.size()); }
  // The entry at `index`, lent by the record; null at or above the count.
  const LValidateResultEntry* GetResult(unsigned index) const;
  // A stand-alone plain record with the same fields and its own copy of every entry.
  std::unique_ptr<LValidateResults> Clone() const;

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
  std::vector<LValidateResultEntry> entries;
};

// Reads the entries in order; `limit` (when 0 or more) caps how many are read.
void ForEachResult(const LValidateResults& results,
                   const std::function<void(const LValidateResultEntry&)>& use,
                   std::int64_t limit = -1);

} // namespace zantor
