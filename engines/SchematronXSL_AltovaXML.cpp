/*
 * Compiles a Schematron schema into an XSLT stylesheet with AltovaXML's XSLT 2.0 processor,
 * applies it to each document, and turns each message of the text output into an error entry.
 * Validate settles on a schema, either the one given to the constructor or the one named by a
 * document's processing instruction. It then runs the optional pre-process stylesheet, whose
 * output replaces the schema file as input through schema_text, and then the implementation
 * stylesheet chosen by UseSchemaFile. The result is kept in compiled_text, or written beside the
 * schema and reached through compiled_path, so later documents skip compilation.
 */
#include "engines/SchematronXSL_AltovaXML.h"

#include "core/StringInputSourceEncoded.h"
#include "core/XMLInfo.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

namespace zantor {

using namespace xercesc;

namespace {

constexpr std::u16string_view kIsoSchematronNamespace = u"http://purl.oclc.org/dsdl/schematron";
// Serves both as the transcoder's block size and as the byte size of the buffer that each
// transcodeTo call fills.
constexpr XMLSize_t kTranscoderBlockSize = 4096;
// White space for trimming is line feed, tab and space only; a carriage return is kept.
constexpr std::u16string_view kBlanks = u"\n\t ";

std::u16string_view TrimStart(std::u16string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  return first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
}

// An all-blank text is already empty after TrimStart, so find_last_not_of returns npos, npos + 1
// wraps to 0, and the result is an empty view.
std::u16string_view Trim(std::u16string_view text) {
  text = TrimStart(text);
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::u16string LastError(IAltovaXSLT2& processor) {
  std::u16string message;
  processor.GetLastErrorMessage(message);
  return message;
}

// The text in `encoding`; false when no transcoder exists for it.
bool Transcode(const std::u16string& text, const std::u16string& encoding, std::string& bytes) {
  // Without a Xerces transcoding service no transcoder can be made; WriteCompiledFile then fails
  // and HandOver hands the stylesheet over as text.
  if (XMLPlatformUtils::fgTransService == nullptr) {
    return false;
  }
  try {
    XMLTransService::Codes code = XMLTransService::Ok;
    std::unique_ptr<XMLTranscoder> transcoder(
        XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding.c_str(), code,
                                                               kTranscoderBlockSize));
    if (!transcoder) {
      return false;
    }
    XMLByte block[kTranscoderBlockSize];
    // Each call converts as much as fits in one block: `eaten` counts the UTF-16 units consumed
    // and `made` the bytes produced. Characters the encoding cannot represent are replaced instead
    // of failing the call.
    for (XMLSize_t done = 0; done < text.size();) {
      XMLSize_t eaten = 0;
      const XMLSize_t made =
          transcoder->transcodeTo(text.data() + done, text.size() - done, block, sizeof block,
                                  eaten, XMLTranscoder::UnRep_RepChar);
      // A call that consumes nothing would never advance `done`, so it ends the transcoding as a
      // failure.
      if (eaten == 0) {
        return false;
      }
      bytes.append(reinterpret_cast<const char*>(block), made);
      done += eaten;
    }
    return true;
  } catch (const XMLException&) {
    return false;
  }
}

} // namespace

LSchematronXSL_AltovaXML::LSchematronXSL_AltovaXML(LComRef<IAltovaXMLApplication> application,
                                                   const LSchematronSettings& settings,
                                                   bool from_disk, const std::u16string& schema)
    : from_disk(from_disk), application(std::move(application)), settings(settings) {
  // Without a schema the paths stay empty, and Validate takes the schema from a document's
  // processing instruction.
  if (!schema.empty()) {
    UseSchemaFile(schema);
  }
}

LSchematronXSL_AltovaXML::~LSchematronXSL_AltovaXML() {
  if (wrote_compiled_file) {
    DeleteFile(compiled_path);
  }
}

void LSchematronXSL_AltovaXML::UseSchemaFile(const std::u16string& path) {
  schema_path = path;
  // Clearing the kept stylesheet makes the next Validate compile this schema anew.
  compiled_text.clear();
  LXMLInfo schema_info;
  ScanDocument(path, schema_info);
  // A schema in the ISO namespace gets xsl_impl_path; any other, including one whose scan found no
  // namespaces, gets the 1.5 stylesheet.
  const bool iso =
      std::ranges::find(schema_info.ns_uris, kIsoSchematronNamespace) != schema_info.ns_uris.end();
  skeleton_path = iso ? settings.xsl_impl_path : settings.xsl_impl_path_1_5;
  if (settings.do_preprocess) {
    preprocess = true;
    preprocess_path = settings.preprocess_xsl;
  }
}

const std::u16string& LSchematronXSL_AltovaXML::EffectiveSchema() const {
  // Between PreProcess and Compile this is the pre-processed text; Compile clears it again, so
  // outside that window it is the path.
  return schema_text.empty() ? schema_path : schema_text;
}

std::unique_ptr<LValidateResults> LSchematronXSL_AltovaXML::Validate(const LValidationItem& item) {
  // Without an AltovaXML application no results are made at all.
  if (!application) {
    return nullptr;
  }
  auto results = std::make_unique<LValidateResults>();
  results->path = item.path;
  // The document's processing instruction is consulted only while neither a schema path nor a
  // schema text is known; once one is found, it serves all later documents.
  if (EffectiveSchema().empty()) {
    const bool found = FindSchemaFromDocument(item.path, results->general);
    // A document that cannot be read or parsed cannot be checked, whatever it names: the log
    // says why instead of leaving the file out.
    if (!results->general.empty()) {
      return results;
    }
    if (!found) {
      return nullptr;
    }
  }
  if (schema_path.empty() && schema_text.empty() && compiled_path.empty()) {
    return nullptr;
  }
  LComRef<IAltovaXSLT2> processor;
  // Each document gets a processor of its own from the application.
  if (ComFailed(application->GetXSLT2(processor)) || !processor) {
    results->general = u"Unable to get XSLT 2.0 engine from AltovaXML!";
    return results;
  }
  LComStatus handed_over = kComOk;
  // A written compiled file is used directly, so later documents neither compile nor hand over
  // text.
  if (!compiled_path.empty()) {
    handed_over = processor->SetXSLFileName(compiled_path);
  } else {
    // The schema is compiled for the first document only; later ones get the same text.
    if (compiled_text.empty() &&
        (!PreProcess(*processor, *results) || !Compile(*processor, compiled_text, *results))) {
      // Clearing keeps a failed or partial compilation from being reused: the next document
      // compiles again.
      compiled_text.clear();
      return results;
    }
    handed_over = HandOver(*processor, compiled_text);
  }
  std::u16string output;
  if (ComFailed(handed_over) || ComFailed(processor->SetInputXMLFileName(item.path)) ||
      ComFailed(processor->ExecuteAndGetResultAsString(output))) {
    results->general = u"Applying of final schema XSL was not successfull!";
    return results;
  }
  results->done = true;
  results->general = u"Checked against " + schema_path;
  // valid depends on the entries alone, so a stylesheet that prints nothing passes the document.
  SplitOutput(output, *results);
  results->valid = results->entries.empty();
  return results;
}

// The schema named by the document's processing instruction; it stays set for later documents.
bool LSchematronXSL_AltovaXML::FindSchemaFromDocument(const std::u16string& document_path,
                                                      std::u16string& scan_failure) {
  LXMLInfo document_info;
  // A scan failure is reported, and Validate stops on it before using any schema found here.
  if (!ScanDocument(document_path, document_info, settings.pi_name)) {
    scan_failure = document_info.scan_failure;
  }
  if (!document_info.has_pi || document_info.pi_data.empty()) {
    return false;
  }
  std::u16string schema = document_info.pi_data;
  const std::u16string folder = FolderOf(document_path);
  // A relative reference is resolved against the document's folder; for example, in/doc.xml naming
  // rules.sch gives in/rules.sch. Without a folder the reference stays as written.
  if (IsRelativePath(schema) && !folder.empty()) {
    schema = folder + u"/" + schema;
  }
  UseSchemaFile(schema);
  return true;
}

LComStatus LSchematronXSL_AltovaXML::SetInput(IAltovaXSLT2& processor) const {
  // After pre-processing, the compile step reads the pre-processed text instead of the schema
  // file.
  return schema_text.empty() ? processor.SetInputXMLFileName(schema_path)
                             : processor.SetInputXMLFromText(schema_text);
}

bool LSchematronXSL_AltovaXML::PreProcess(IAltovaXSLT2& processor, LValidateResults& results) {
  if (!preprocess) {
    return true;
  }
  // Pre-processing that is switched on but has no stylesheet is an error, not a skipped step.
  if (preprocess_path.empty()) {
    results.general = u"The XSL pre-process stylesheet is not provided!\n";
    return false;
  }
  std::u16string output;
  if (ComFailed(SetInput(processor)) || ComFailed(processor.SetXSLFileName(preprocess_path)) ||
      ComFailed(processor.ExecuteAndGetResultAsString(output))) {
    results.general = u"Error on transforming the Schematron schema with the pre-process XSL!\n" +
                      LastError(processor);
    return false;
  }
  // The output takes the schema's place as Compile's input through SetInput.
  schema_text = std::move(output);
  return true;
}

bool LSchematronXSL_AltovaXML::Compile(IAltovaXSLT2& first, std::u16string& compiled,
                                       LValidateResults& results) {
  // The implementation stylesheet runs on a processor of its own; `first`, which ran the
  // pre-process, is only asked for its last error when the output is empty.
  LComRef<IAltovaXSLT2> second;
  const bool compiled_ok = !ComFailed(application->GetXSLT2(second)) && second &&
                           !ComFailed(SetInput(*second)) &&
                           !ComFailed(second->SetXSLFileName(skeleton_path)) &&
                           !ComFailed(second->ExecuteAndGetResultAsString(compiled));
  if (!compiled_ok) {
    results.general = u"Unable to transform Schematron schema to XSL!\n" +
                      (second ? LastError(*second) : std::u16string());
    return false;
  }
  // The pre-processed text is dropped both on success and on empty output, so a later compile
  // reads the schema file again.
  schema_text.clear();
  if (compiled.empty()) {
    results.general =
        u"Transformation of Schematron schema to XSL has an empty output!\n" + LastError(first);
    return false;
  }
  return true;
}

LComStatus LSchematronXSL_AltovaXML::HandOver(IAltovaXSLT2& processor,
                                              const std::u16string& compiled) {
  // The written file is preferred. Writing fails when no path can be derived, when the text cannot
  // be transcoded to its declared encoding, or when the file cannot be created.
  if (from_disk && WriteCompiledFile(compiled)) {
    return processor.SetXSLFileName(compiled_path);
  }
  // A compiled stylesheet that could not be written still resolves its relative references
  // from the schema's folder, as the written file would have.
  const LComStatus status =
      processor.SetXSLFromText(compiled, from_disk ? CompiledFilePath() : std::u16string());
  // A failure to set the text is returned as it is; otherwise the stylesheet file name is emptied
  // after the text is set.
  return ComFailed(status) ? status : processor.SetXSLFileName(u"");
}

std::u16string LSchematronXSL_AltovaXML::CompiledFilePath() const {
  if (schema_path.empty()) {
    return {};
  }
  const std::u16string folder = FolderOf(schema_path);
  // For example, a/rules.sch gives a/_xsl_rules.sch, and rules.sch without a folder gives
  // _xsl_rules.sch.
  return (folder.empty() ? folder : folder + u"/") + u"_xsl_" + FileNameOf(schema_path);
}

bool LSchematronXSL_AltovaXML::WriteCompiledFile(const std::u16string& compiled) {
  const std::u16string path = CompiledFilePath();
  std::string bytes;
  // The file lives only as long as this engine: it need not outlast a crash of the system.
  if (path.empty() || !Transcode(compiled, DeclaredEncoding(compiled), bytes) ||
      !CreateFileAtomically(path, bytes, LDurability::kSurvivesProcessCrash)) {
    return false;
  }
  // Once compiled_path is set, every later Validate uses the file instead of compiled_text.
  compiled_path = path;
  wrote_compiled_file = true;
  return true;
}

// One error entry per piece before a separator, also when the piece is only white space (its
// description is then empty). Where the text left begins with the separator (a blank line between
// messages cut by the one-line-feed separator), there is no piece and no entry.
void LSchematronXSL_AltovaXML::SplitOutput(const std::u16string& output,
                                           LValidateResults& results) const {
  std::u16string_view text = Trim(output);
  // A leading XML declaration or other <? ... ?> is skipped; without a closing ?> the text stays
  // whole.
  if (text.starts_with(u"<?")) {
    const auto declaration_end = text.find(u"?>");
    if (declaration_end != std::u16string_view::npos) {
      text = TrimStart(text.substr(declaration_end + 2));
    }
  }
  // An error_separator of 1 selects a blank line between messages; any other value selects a
  // single line feed.
  const std::u16string_view separator = settings.error_separator == 1 ? u"\n\n" : u"\n";
  while (!text.empty()) {
    const auto found = text.find(separator);
    if (found != 0) {
      results.entries.push_back(
          {0, 0, kErrorType, std::u16string(Trim(text.substr(0, found))), {}});
    }
    if (found == std::u16string_view::npos) {
      break;
    }
    // Only one character is passed, also for the two-character separator. For a\n\nb the rest
    // becomes \nb, which holds no separator, and trimming leaves the entry b.
    text = text.substr(found + 1);
  }
}

} // namespace zantor
