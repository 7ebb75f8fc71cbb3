#pragma once

#include "batch/ValidatorOutputBase.h"

#include <cstdint>
#include <string>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace zantor {

// Builds the log document in memory: a `batch_unit` element per unit begun, a `file` element per
// result. With XInclude each unit's `file` elements go to a side file of their own instead, and
// the unit only points to it.
class LXercesValidatorOutput : public LValidatorOutputBase {
public:
  // The document belongs to the caller and must outlive the writer.
  explicit LXercesValidatorOutput(xercesc::DOMDocument* document) : document(document) {}

  void SetRootElement(xercesc::DOMElement* root) { root_element = root; }
  void SetErrorLimit(std::int32_t limit) { error_limit = limit; }
  void SetUseXInclude(bool on) { use_xinclude = on; }
  void SetLogPath(const std::u16string& path) { log_path = path; }

  bool BeginUnit(const LBatchUnit& unit) override;
  bool WriteResult(const LValidateResults& results) override;
  // The periodic copy: the whole document, its current unit ending in an empty `file` element.
  void Save(const std::u16string& path) override;
  // The final log document, written whole with Xerces-C's standard serialiser. False when it
  // could not be written; the file then keeps its earlier content.
  bool WriteFinalDocument(const std::u16string& path) const;

  // The side file of unit number `counter`: "_files" and the counter go before the last "." of
  // the file name, or at its end when the name has none.
  static std::u16string SideFilePath(const std::u16string& log_path, std::int32_t counter);

private:
  xercesc::DOMElement* CreateFileElement(const LValidateResults& results) const;
  xercesc::DOMElement* CreateResultElement(const LValidateResultEntry& entry) const;
  // The current unit as text, with the files logged so far, ending in an empty `file` element
  // when asked; false when it could not be serialised.
  bool CurrentUnitText(bool end_with_empty_file, std::string& text) const;

  xercesc::DOMElement* root_element = nullptr;
  xercesc::DOMDocument* document;
  xercesc::DOMElement* current_unit = nullptr;
  std::int32_t error_limit = -1;
  std::int32_t side_file_counter = 1;
  bool use_xinclude = false;
  std::u16string log_path;
  std::u16string side_file_path;
  // The periodic copies are put together from text kept as the run goes: serialising the whole
  // document every twenty files would make a batch's time grow with the square of its files.
  std::string finished_units_text; // every unit before the current one
  std::string current_files_text;  // the current unit's file elements
};

} // namespace zantor
