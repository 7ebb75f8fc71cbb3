#pragma once

#include "batch/ValidatorOutputBase.h"
#include "platform/Files.h"

#include <cstdint>
#include <string>
#include <vector>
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
  // The final log document, written whole with Xerces-C's standard serialiser. Not written: the
  // file keeps its earlier content.
  LFileWrite WriteFinalDocument(const std::u16string& path) const;
  // The text of the final log document as it stands; false when it could not be serialised.
  bool DocumentText(std::string& bytes) const;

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
  xercesc::DOMElement* CreateFileElement(const LValidateResults& results) const;
  xercesc::DOMElement* CreateResultElement(const LValidateResultEntry& entry) const;
  // The current unit as text, with the files logged so far, ending in an empty `file` element
  // when asked; false when it could not be serialised.
  bool CurrentUnitText(bool end_with_empty_file, std::string& text) const;
  void NoteWrite(const std::u16string& path, const LFileWrite& write, bool side_file);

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
  std::vector<LFailedWrites> failed_writes;
  std::u16string in_place_reason;
};

} // namespace zantor
