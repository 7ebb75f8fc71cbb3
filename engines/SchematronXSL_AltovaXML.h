#pragma once

#include "core/SchematronSettings.h"
#include "core/ValidatorBase.h"
#include "core/XMLInfo.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>
#include <string>

namespace zantor {

// Checks documents against a Schematron schema: the schema is compiled to XSLT by an
// implementation stylesheet (ISO or 1.5, optionally after a pre-process stylesheet) and the
// compiled stylesheet is applied to each document by the AltovaXML XSLT 2.0 processor; every
// message of its text output becomes an error entry.
//
// In from-disk mode the compiled stylesheet is written once beside the schema and serves every
// document of this engine; the engine deletes it when it ends. It never replaces a file that it
// did not write: when it cannot write the file, it hands the compiled text over instead, with the
// file's would-be path as its base so relative references still resolve.
class LSchematronXSL_AltovaXML : public LValidatorBase {
public:
  // `settings` must outlive the engine.
  LSchematronXSL_AltovaXML(LComRef<IAltovaXMLApplication> application,
                           const LSchematronSettings& settings);
  ~LSchematronXSL_AltovaXML() override;
  LSchematronXSL_AltovaXML(const LSchematronXSL_AltovaXML&) = delete;
  LSchematronXSL_AltovaXML& operator=(const LSchematronXSL_AltovaXML&) = delete;

  // With `is_path` the schema is a file; otherwise `schema` is the schema's text.
  void SetSchema(const std::u16string& schema, bool is_path);
  // Takes the pre-scan of the effective schema: its namespaces choose the ISO or the 1.5
  // implementation stylesheet.
  void ChooseImplementation(const LXMLInfo& schema_info);
  void SetTransformFromDisk(bool from_disk) { from_disk_ = from_disk; }
  // The schema's text when it has one, otherwise its path.
  const std::u16string& EffectiveSchema() const;

  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  // False when the document names no schema; `scan_failure` says why the document could not be
  // read or parsed (empty when it could).
  bool FindSchemaFromDocument(const std::u16string& document_path, std::u16string& scan_failure);
  LComStatus SetInput(IAltovaXSLT2& processor) const;
  bool PreProcess(IAltovaXSLT2& processor, LValidateResults& results);
  bool Compile(IAltovaXSLT2& first, std::u16string& compiled, LValidateResults& results);
  LComStatus HandOver(IAltovaXSLT2& processor, const std::u16string& compiled);
  std::u16string CompiledFilePath() const;
  bool WriteCompiledFile(const std::u16string& compiled);
  void SplitOutput(const std::u16string& output, LValidateResults& results) const;

  std::u16string skeleton_path_;
  bool preprocess_ = false;
  std::u16string preprocess_path_;
  bool from_disk_ = false;
  LComRef<IAltovaXMLApplication> application_;
  const LSchematronSettings& settings_;
  std::u16string schema_path_;
  std::u16string schema_text_;
  std::u16string compiled_path_;
  // Set once this engine has written the file at compiled_path_, which it deletes at its end.
  bool wrote_compiled_file_ = false;
};

} // namespace zantor
