#pragma once

#include "core/ValidateResults.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zantor {

// What a caller hands to an engine for one file; the engine only reads it.
struct LValidationItem {
  std::u16string path;
  std::int32_t timeout = -1; // milliseconds for outside programs; 0 or less: no limit
  bool cache_grammars = false;
  std::u16string schema; // validate against this schema instead of the document's own reference
  // At most this many result entries are kept, as no more are written (the log's error limit):
  // a document with millions of errors then runs in memory that does not grow with them. Less
  // than 0: all are kept.
  std::int64_t entry_limit = -1;
};

// What one check did with grammars beyond using those that the engine kept from earlier files
// (cache_grammars).
struct LGrammarReads {
  bool read = false;   // it read a grammar itself, kept or not
  bool cached = false; // it added grammars to the ones the engine keeps
  bool forgot = false; // the engine lost the grammars it kept (its parser was made anew)
};

// The engine interface. One engine serves many files in a row; Prepare is called once after
// construction, before the first Validate.
class LValidatorBase {
public:
  virtual ~LValidatorBase() = default;
  virtual bool Prepare() { return true; }
  // The results of one file, owned by the caller; null when the engine is not usable at all.
  virtual std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) = 0;
  // What the last Validate did with grammars; nothing for an engine that keeps none.
  virtual LGrammarReads LastGrammarReads() const { return {}; }
  // Drops the grammars kept from earlier files.
  virtual void ForgetGrammars() {}
};

} // namespace zantor
