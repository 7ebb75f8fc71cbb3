#pragma once

#include "core/SchematronSettings.h"
#include "core/ValidatorBase.h"
#include "engines/AltovaXMLInterface.h"

#include <memory>
#include <string>

namespace zantor {

// Checks documents against a Schematron schema: the schema is compiled to XSLT by an
// implementation stylesheet (ISO or 1.5, optionally after a pre-process stylesheet) and the
// compiled stylesheet is applied to each document by the AltovaXML XSLT 2.0 processor; every
// message of its text output becomes an error entry.
//
// The schema is compiled once, for the first document, and the compiled stylesheet serves every
// later document of this engine. In from-disk mode it is written beside the schema; the engine
// deletes that file when it ends. It never replaces a file that it
// did not write: when it cannot write the file, it hands the compiled text over instead, with the
// file's would-be path as its base so relative references still resolve.
class LSchematronXSL_AltovaXML : public LValidatorBase {
public:
  // `settings` (the registry's Schematron group) must outlive the engine. `from_disk`: the
  // compiled stylesheet is written to a file (registry value "SchematronTransformFromDisk").
  // `schema` is the unit's Schematron schema file; without one, each document names its schema
  // by its processing instruction, and the first one found serves the later documents too.
  LSchematronXSL_AltovaXML(LComRef<IAltovaXMLApplication> application,
                           const LSchematronSettings& settings, bool from_disk,
                           const std::u16string& schema);
  ~LSchematronXSL_AltovaXML() override;
  LSchematronXSL_AltovaXML(const LSchematronXSL_AltovaXML&) = delete;
  LSchematronXSL_AltovaXML& operator=(const LSchematronXSL_AltovaXML&) = delete;

  std::unique_ptr<LValidateResults> Validate(const LValidationItem& item) override;

private:
  // Makes the file the schema, and chooses the ISO or the 1.5 implementation stylesheet by the
  // namespaces that its pre-scan finds.
  void UseSchemaFile(const std::u16string& path);
  // The schema's text when it has one, otherwise its path.
  const std::u16string& EffectiveSchema() const;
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

  std::u16string skeleton_path;
  bool preprocess = false;
  std::u16string preprocess_path;
  bool from_disk = false;
  LComRef<IAltovaXMLApplication> application;
  const LSchematronSettings& settings;
  std::u16string schema_path;
  std::u16string schema_text;
  std::u16string compiled_path;
  // The compiled stylesheet, kept for the documents after the first one.
  std::u16string compiled_text;
  // Set once this engine has written the file at compiled_path, which it deletes at its end.
  bool wrote_compiled_file = false;
};

} // namespace zantor
