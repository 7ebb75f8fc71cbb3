#include "components/MSXMLDocument.h"

#include "core/DocumentLimits.h"
#include "core/UntrustedInput.h"
#include "core/XMLCatalog.h"
#include "platform/Directory.h"
#include "platform/LocalFiles.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <fstream>
#include <libxml/catalog.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace zantor {

namespace {

constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";

const xmlChar* XmlText(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* XmlText(const std::string& text) {
  return XmlText(text.c_str());
}

template <auto Free> struct LFreeWith {
  template <class T> void operator()(T* object) const { Free(object); }
};
struct LFreeText {
  template <class T> void operator()(T* text) const { xmlFree(text); }
};
using LDocument = std::unique_ptr<xmlDoc, LFreeWith<xmlFreeDoc>>;
using LParserContext = std::unique_ptr<xmlParserCtxt, LFreeWith<xmlFreeParserCtxt>>;
using LSchemaParserContext =
    std::unique_ptr<xmlSchemaParserCtxt, LFreeWith<xmlSchemaFreeParserCtxt>>;
using LSchema = std::unique_ptr<xmlSchema, LFreeWith<xmlSchemaFree>>;
using LSchemaValidContext = std::unique_ptr<xmlSchemaValidCtxt, LFreeWith<xmlSchemaFreeValidCtxt>>;
using LText = std::unique_ptr<xmlChar, LFreeText>;

// libxml2 2.12 made the error argument of the error callbacks const; take whichever form the
// installed version declares.
template <class Callback> struct LErrorArgumentOf;
template <class Data, class Error> struct LErrorArgumentOf<void (*)(Data, Error)> {
  using type = Error;
};
using LErrorArgument = LErrorArgumentOf<xmlStructuredErrorFunc>::type;

struct LMessage {
  bool found = false;
  std::string text;
  std::string file;
  int line = 0;
  int column = 0;
};

// The first error of one load, which is what the parse error reports. Warnings do not make a
// load fail; the first one is kept because it may be the only word on why a file could not be
// read (libxml2 reports a missing file as a warning).
struct LFirstError {
  LMessage error;
  LMessage warning;

  bool Found() const { return error.found; }

  void Record(const std::string& text, const char* file = nullptr, int line = 0, int column = 0,
              bool is_warning = false) {
    LMessage& message = is_warning ? warning : error;
    if (message.found) {
      return;
    }
    message = {true, text.substr(0, text.find_last_not_of(" \t\r\n") + 1),
               file != nullptr ? file : "", line, column};
  }

  // A step failed: its error stands if one was recorded, else the first warning, else `reason`.
  void Fail(const std::string& reason) {
    if (!error.found) {
      error = warning.found ? warning : LMessage{true, reason, {}, 0, 0};
    }
  }
};

void RecordError(void* first_error, LErrorArgument error) {
  // "No DTD found" only says that validation had no DTD to check against; a document without a
  // DTD is not invalid for that.
  if (error == nullptr || error->code == XML_DTD_NO_DTD) {
    return;
  }
  static_cast<LFirstError*>(first_error)
      ->Record(error->message != nullptr ? error->message : "", error->file, error->line,
               error->int2, error->level < XML_ERR_ERROR);
}

// The parser hands its own context to the callback, so the capture rides in its _private slot.
void RecordParserError(void* parser_context, LErrorArgument error) {
  RecordError(static_cast<xmlParserCtxtPtr>(parser_context)->_private, error);
}

// The DTD validator's checks at the end of the document (IDREFs without their ID) bypass the
// structured callback and call the validation context's own callbacks instead, which would print;
// the error itself is libxml2's last error by then.
void RecordValidityMessage(void* parser_context, const char*, ...) {
  RecordParserError(parser_context, xmlGetLastError());
}

// libxml2 resolves external entities, DTDs and schema documents through one process-wide loader,
// also for the parser contexts that the schema compiler makes itself. For the time of a load
// ours stands in front of it: it refuses every network address, so nothing is fetched whatever
// options an inner context carries, and hands local files on. It also gives each inner context
// the load's error capture, which would otherwise print that context's errors on the console.
thread_local LFirstError* loading_errors = nullptr;
thread_local xmlExternalEntityLoader local_file_loader = nullptr;
// With untrusted input, the one file that the document's parse may read, the document itself,
// by its path and by the URI that libxml2 makes of the path.
thread_local const std::vector<std::string>* only_file = nullptr;
// The XML catalogs of the load (libxml2's list of local catalogs), null when there are none, and
// the path of the document loaded, which is read as named whatever a catalog says.
thread_local void* loading_catalogs = nullptr;
thread_local const std::string* loading_document = nullptr;

// The address that the load's catalogs give the resource (an external identifier first, then the
// address as a URI, as libxml2's own loader looks them up); empty when none does, or when it is
// no local file: the reference is then read, or refused, as it stands.
std::string CatalogCopy(const char* url, const char* id) {
  if (loading_catalogs == nullptr || (url == nullptr && id == nullptr) ||
      (url != nullptr && loading_document != nullptr && *loading_document == url)) {
    return {};
  }
  LText copy(xmlCatalogLocalResolve(loading_catalogs, XmlText(id), XmlText(url)));
  if (copy == nullptr && url != nullptr) {
    copy.reset(xmlCatalogLocalResolveURI(loading_catalogs, XmlText(url)));
  }
  if (copy == nullptr) {
    return {};
  }
  std::string address = reinterpret_cast<const char*>(copy.get());
  return IsNetworkAddress(FromUtf8(address)) ? std::string() : address;
}

xmlParserInputPtr LoadLocalEntity(const char* url, const char* id, xmlParserCtxtPtr context) {
  const std::string copy = CatalogCopy(url, id);
  if (!copy.empty()) {
    url = copy.c_str();
  }
  switch (url != nullptr ? CheckResource(FromPathBytes(url)) : LResourceCheck::kLocalFile) {
  case LResourceCheck::kNetworkAddress:
    loading_errors->Record(std::string("The external resource \"") + url +
                           "\" was not read: only local files are read, nothing is fetched "
                           "from the network.");
    return nullptr;
  case LResourceCheck::kNotRegularFile:
    loading_errors->Record(std::string("The external resource \"") + url +
                           "\" was not read: it is not a regular file.");
    return nullptr;
  case LResourceCheck::kLocalFile:
    break;
  }
  if (only_file != nullptr && (url == nullptr || std::find(only_file->begin(), only_file->end(),
                                                           url) == only_file->end())) {
    loading_errors->Record(ToUtf8(UntrustedInputRefusal(FromUtf8(url != nullptr ? url : ""))));
    return nullptr;
  }
  if (context != nullptr && context->sax != nullptr && context->sax->serror == nullptr &&
      context->_private == nullptr) {
    context->_private = loading_errors;
    context->sax->serror = RecordParserError;
  }
  return local_file_loader(url, id, context);
}

// libxml2 reads catalog files through its input callbacks, which fetch http: and ftp: addresses
// (a catalog's nextCatalog or delegate entries may name one). While a load runs, this callback
// stands first and takes every such address, and reading it fails at once.
int IsNetworkInput(const char* url) {
  return url != nullptr && IsNetworkAddress(FromUtf8(url)) ? 1 : 0;
}
void* OpenNetworkInput(const char*) {
  static char refused;
  return &refused;
}
int ReadNetworkInput(void*, char*, int) {
  return -1;
}
int CloseNetworkInput(void*) {
  return 0;
}

// What libxml2 would print of a resource that no context of the load owns (a catalog file that
// cannot be read) is dropped: the program's console is not libxml2's.
void DropMessage(void*, const char*, ...) {}

class LLocalEntityScope {
public:
  LLocalEntityScope(LFirstError& errors, void* catalogs, const std::string& document)
      : previous(xmlGetExternalEntityLoader()), previous_message(xmlGenericError),
        previous_message_context(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, DropMessage);
    loading_errors = &errors;
    loading_catalogs = catalogs;
    loading_document = &document;
    local_file_loader = previous;
    xmlSetExternalEntityLoader(LoadLocalEntity);
    xmlRegisterInputCallbacks(IsNetworkInput, OpenNetworkInput, ReadNetworkInput,
                              CloseNetworkInput);
  }
  ~LLocalEntityScope() {
    xmlSetGenericErrorFunc(previous_message_context, previous_message);
    xmlPopInputCallbacks();
    xmlSetExternalEntityLoader(previous);
    loading_errors = nullptr;
    only_file = nullptr;
    loading_catalogs = nullptr;
    loading_document = nullptr;
  }
  // Until Allow, nothing but `file` is read: the external DTD and entities of an untrusted
  // document are refused, while the XML Schemas that it names are read after its parse.
  void Refuse(const std::string& file) {
    document_names = {file};
    if (const LText uri{xmlCanonicPath(XmlText(file))}) {
      document_names.emplace_back(reinterpret_cast<const char*>(uri.get()));
    }
    only_file = &document_names;
  }
  void Allow() { only_file = nullptr; }
  LLocalEntityScope(const LLocalEntityScope&) = delete;
  LLocalEntityScope& operator=(const LLocalEntityScope&) = delete;

private:
  xmlExternalEntityLoader previous;
  std::vector<std::string> document_names;
  xmlGenericErrorFunc previous_message;
  void* previous_message_context;
};

// The document limits of the program, kept on the parser's own events as Xerces-C's parsers keep
// them (see LGuardedParser), so a document beyond one gets the same message from every engine.
// The events reach the wrappers below through the parser's SAX handler, which the contexts that
// libxml2 makes for entities share.
struct LLoadLimits {
  LDocumentLimits limits;
  bool stopped = false;
  startElementNsSAX2Func start_element = nullptr;
  endElementNsSAX2Func end_element = nullptr;
  getEntitySAXFunc get_entity = nullptr;
};
thread_local LLoadLimits* load_limits = nullptr;

// Records the first limit passed as the load's error, where the parser stands, and ends the
// parse; a context that libxml2 made for an entity ends its own parse only, so every later event
// ends its parse at once.
void StopAtLimit(void* parser_context, const std::u16string& message) {
  const auto parser = static_cast<xmlParserCtxtPtr>(parser_context);
  if (!load_limits->stopped) {
    load_limits->stopped = true;
    const xmlParserInputPtr input = parser->input;
    loading_errors->Record(ToUtf8(message), input != nullptr ? input->filename : nullptr,
                           input != nullptr ? input->line : 0, input != nullptr ? input->col : 0);
  }
  xmlStopParser(parser);
}

std::u16string ElementBreach(int attribute_count, const xmlChar** attributes) {
  std::u16string breach =
      load_limits->limits.EnterElement(static_cast<std::size_t>(attribute_count));
  if (breach.empty()) {
    // Each attribute is five pointers: local name, prefix, URI, value and the end of the value.
    std::uint64_t characters = 0;
    for (int i = 0; i < attribute_count; ++i) {
      characters += static_cast<std::uint64_t>(attributes[i * 5 + 4] - attributes[i * 5 + 3]);
    }
    breach = load_limits->limits.Expand(characters);
  }
  return breach;
}

void StartElementWithinLimits(void* parser_context, const xmlChar* local_name,
                              const xmlChar* prefix, const xmlChar* uri, int namespace_count,
                              const xmlChar** namespaces, int attribute_count, int defaulted_count,
                              const xmlChar** attributes) {
  if (load_limits->stopped) {
    StopAtLimit(parser_context, {});
  } else if (const std::u16string breach = ElementBreach(attribute_count, attributes);
             !breach.empty()) {
    StopAtLimit(parser_context, breach);
  } else {
    load_limits->start_element(parser_context, local_name, prefix, uri, namespace_count, namespaces,
                               attribute_count, defaulted_count, attributes);
  }
}

void EndElementWithinLimits(void* parser_context, const xmlChar* local_name, const xmlChar* prefix,
                            const xmlChar* uri) {
  load_limits->limits.LeaveElement();
  load_limits->end_element(parser_context, local_name, prefix, uri);
}

// libxml2 looks every entity reference up here, in text and in attribute values alike, before it
// puts the entity's text in its place.
xmlEntityPtr EntityWithinLimits(void* parser_context, const xmlChar* name) {
  if (load_limits->stopped) {
    StopAtLimit(parser_context, {});
    return nullptr;
  }
  const xmlEntityPtr entity = load_limits->get_entity(parser_context, name);
  if (entity != nullptr && entity->etype == XML_INTERNAL_GENERAL_ENTITY) {
    const std::u16string breach =
        load_limits->limits.Expand(static_cast<std::uint64_t>(std::max(entity->length, 0)));
    if (!breach.empty()) {
      StopAtLimit(parser_context, breach);
      return nullptr;
    }
  }
  return entity;
}

class LLoadLimitsScope {
public:
  LLoadLimitsScope(xmlParserCtxtPtr parser, std::uint64_t input_size) {
    limits.limits.Start(input_size);
    xmlSAXHandlerPtr sax = parser->sax;
    limits.start_element = sax->startElementNs;
    limits.end_element = sax->endElementNs;
    limits.get_entity = sax->getEntity;
    sax->startElementNs = StartElementWithinLimits;
    sax->endElementNs = EndElementWithinLimits;
    sax->getEntity = EntityWithinLimits;
    load_limits = &limits;
    // libxml2 stops at 256 levels on its own, with a message that names an option of its own;
    // the program's limit comes first with this bound above it.
    xmlParserMaxDepth = std::max<unsigned>(xmlParserMaxDepth, kMaxElementDepth);
  }
  ~LLoadLimitsScope() { load_limits = nullptr; }
  LLoadLimitsScope(const LLoadLimitsScope&) = delete;
  LLoadLimitsScope& operator=(const LLoadLimitsScope&) = delete;

private:
  LLoadLimits limits;
};

struct LSchemaHint {
  bool has_namespace = false;
  std::string name_space;
  std::string location;
};

std::vector<std::string> Tokens(const xmlChar* text) {
  std::istringstream stream(reinterpret_cast<const char*>(text));
  std::vector<std::string> tokens;
  for (std::string token; stream >> token;) {
    tokens.push_back(token);
  }
  return tokens;
}

LText SchemaInstanceAttribute(xmlNodePtr element, const char* name) {
  return LText(xmlGetNsProp(element, XmlText(name), XmlText(kSchemaInstanceNamespace)));
}

// The hints of the root element: namespace and location pairs of schemaLocation (a last
// unpaired token names no schema) and the location of noNamespaceSchemaLocation.
std::vector<LSchemaHint> SchemaHints(xmlNodePtr root) {
  std::vector<LSchemaHint> hints;
  if (root == nullptr) {
    return hints;
  }
  if (const LText pairs = SchemaInstanceAttribute(root, "schemaLocation")) {
    const std::vector<std::string> tokens = Tokens(pairs.get());
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
      hints.push_back({true, tokens[i], tokens[i + 1]});
    }
  }
  if (const LText location = SchemaInstanceAttribute(root, "noNamespaceSchemaLocation")) {
    for (const std::string& token : Tokens(location.get())) {
      hints.push_back({false, {}, token});
    }
  }
  return hints;
}

// libxml2 validates a document against one compiled schema. One schema document that imports
// every hinted namespace (and includes the schema without a namespace) combines them all; it
// takes the document's address as its own, so relative locations resolve against the document.
LDocument CombinedSchemaDocument(const std::vector<LSchemaHint>& hints, const xmlChar* base) {
  LDocument schema_document(xmlNewDoc(XmlText("1.0")));
  if (schema_document == nullptr) {
    return nullptr;
  }
  xmlNodePtr root = xmlNewDocNode(schema_document.get(), nullptr, XmlText("schema"), nullptr);
  if (root == nullptr) {
    return nullptr;
  }
  xmlDocSetRootElement(schema_document.get(), root);
  xmlNsPtr xs = xmlNewNs(root, XmlText(kSchemaNamespace), XmlText("xs"));
  xmlSetNs(root, xs);
  for (const LSchemaHint& hint : hints) {
    xmlNodePtr reference =
        xmlNewChild(root, xs, XmlText(hint.has_namespace ? "import" : "include"), nullptr);
    if (reference == nullptr) {
      return nullptr;
    }
    if (hint.has_namespace) {
      xmlNewProp(reference, XmlText("namespace"), XmlText(hint.name_space));
    }
    xmlNewProp(reference, XmlText("schemaLocation"), XmlText(hint.location));
  }
  if (base != nullptr) {
    schema_document->URL = xmlStrdup(base);
  }
  return schema_document;
}

void ValidateAgainstSchemaHints(xmlDocPtr document, LFirstError& errors) {
  const std::vector<LSchemaHint> hints = SchemaHints(xmlDocGetRootElement(document));
  if (hints.empty()) {
    return;
  }
  // The schema parser borrows the schema document; it must outlive the compiled schema.
  const LDocument schema_document = CombinedSchemaDocument(hints, document->URL);
  const LSchemaParserContext parser(
      schema_document != nullptr ? xmlSchemaNewDocParserCtxt(schema_document.get()) : nullptr);
  if (parser == nullptr) {
    errors.Fail("Out of memory while reading the XML Schema.");
    return;
  }
  xmlSchemaSetParserStructuredErrors(parser.get(), RecordError, &errors);
  const LSchema schema(xmlSchemaParse(parser.get()));
  if (schema == nullptr) {
    errors.Fail("The XML Schema named by the document could not be read.");
    return;
  }
  const LSchemaValidContext validator(xmlSchemaNewValidCtxt(schema.get()));
  if (validator == nullptr) {
    errors.Fail("Out of memory while validating against the XML Schema.");
    return;
  }
  xmlSchemaSetValidStructuredErrors(validator.get(), RecordError, &errors);
  if (xmlSchemaValidateDoc(validator.get(), document) != 0) {
    errors.Fail("The document is not valid against its XML Schema.");
  }
}

bool HasDTD(xmlDocPtr document) {
  return document->intSubset != nullptr || document->extSubset != nullptr;
}

// The file that an error names, as a path to open. libxml2 names files by URI (the document is
// read by its file: URI), with characters such as spaces escaped; the document itself is read
// back by the path it was named by.
std::string FileOfError(const std::string& named, const std::string& document_path,
                        const std::string& document_address) {
  if (named.empty() || named == document_address || named == document_path) {
    return document_path;
  }
  const std::string path = ToPathBytes(LocalPathOfUri(FromPathBytes(named)));
  if (path.empty() || FileOpenFailure(FromPathBytes(path)).empty()) {
    return path.empty() ? named : path;
  }
  const std::unique_ptr<char, LFreeText> unescaped(xmlURIUnescapeString(path.c_str(), 0, nullptr));
  return unescaped != nullptr ? std::string(unescaped.get()) : path;
}

// The text of a line of a file (1-based), without its line end; empty when there is none. Only a
// regular file is read: a device that a document names (/dev/zero) never ends its line. A line of
// more than kSourceLineLimit bytes is cut to that many around the column, with "[...]" where
// text was left out: a document of one 100 MB line would otherwise put all of it in the log.
constexpr std::streamsize kSourceLineLimit = 1000;

// Drops the bytes of a UTF-8 character that the cut at the front or at the back split.
std::string WholeCharacters(const std::string& text, bool cut_front, bool cut_back) {
  const auto continues = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  std::size_t end = text.size();
  if (cut_back && end > 0) {
    std::size_t lead = end - 1;
    while (lead > 0 && continues(lead)) {
      --lead;
    }
    const auto byte = static_cast<unsigned char>(text[lead]);
    const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (end - lead < needed) {
      end = lead;
    }
  }
  std::size_t begin = 0;
  while (cut_front && begin < end && continues(begin)) {
    ++begin;
  }
  return text.substr(begin, end - begin);
}

std::string SourceLine(const std::string& file, int line, int column) {
  if (line <= 0 || CheckResource(FromPathBytes(file)) != LResourceCheck::kLocalFile) {
    return {};
  }
  std::ifstream stream(file, std::ios::binary);
  for (int i = 1; i < line; ++i) {
    stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  if (!stream || stream.peek() == std::ifstream::traits_type::eof()) {
    return {};
  }
  const std::streampos line_start = stream.tellg();
  stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  std::streamsize length = stream.gcount();
  if (!stream.eof()) {
    --length; // the line end
  }
  const std::streamsize start = length <= kSourceLineLimit
                                    ? 0
                                    : std::clamp<std::streamsize>(column - kSourceLineLimit / 2, 0,
                                                                  length - kSourceLineLimit);
  const std::streamsize count = std::min(length, kSourceLineLimit);
  std::string text(static_cast<std::size_t>(count), '\0');
  stream.clear();
  stream.seekg(line_start + start);
  stream.read(text.data(), count);
  text.resize(static_cast<std::size_t>(stream.gcount()));
  const bool cut_front = start > 0;
  const bool cut_back = start + count < length;
  text = WholeCharacters(text, cut_front, cut_back);
  if (!cut_back && !text.empty() && text.back() == '\r') {
    text.pop_back();
  }
  return (cut_front ? "[...]" : "") + text + (cut_back ? "[...]" : "");
}

} // namespace

LMSXMLParseError::LMSXMLParseError(std::u16string reason, std::u16string source_text,
                                   std::int32_t line, std::int32_t column)
    : reason(std::move(reason)), source_text(std::move(source_text)), line(line), column(column) {}

LComStatus LMSXMLParseError::GetReason(std::u16string& text) {
  text = reason;
  return kComOk;
}

LComStatus LMSXMLParseError::GetSrcText(std::u16string& text) {
  text = source_text;
  return kComOk;
}

LComStatus LMSXMLParseError::GetLine(std::int32_t& number) {
  number = line;
  return kComOk;
}

LComStatus LMSXMLParseError::GetLinepos(std::int32_t& number) {
  number = column;
  return kComOk;
}

LMSXMLDocument::LMSXMLDocument() : parse_error(MakeComObject<LMSXMLParseError>()) {
  xmlInitParser();
  // libxml2 would consult the catalogs of XML_CATALOG_FILES, else /etc/xml/catalog, and those
  // that a document names in an oasis-xml-catalog instruction, on its own. The program's
  // catalogs are the same for every engine: those the user named, and no others.
  xmlCatalogSetDefaults(XML_CATA_ALLOW_NONE);
  for (const auto& uri : SharedXMLCatalog().GetFileUris()) {
    catalogs = xmlCatalogAddLocal(catalogs, XmlText(ToPathBytes(uri)));
  }
}

LMSXMLDocument::~LMSXMLDocument() {
  if (catalogs != nullptr) {
    xmlCatalogFreeLocal(catalogs);
  }
}

LComStatus LMSXMLDocument::PutAsync(bool async) {
  // Loads always complete before Load returns; an asynchronous load cannot be offered.
  return async ? kComFail : kComOk;
}

LComStatus LMSXMLDocument::PutValidateOnParse(bool validate) {
  validate_on_parse = validate;
  return kComOk;
}

LComStatus LMSXMLDocument::PutResolveExternals(bool resolve) {
  resolve_externals = resolve;
  return kComOk;
}

LComStatus LMSXMLDocument::Load(std::u16string_view path, bool& success) {
  const std::string file = ToPathBytes(path);
  // libxml2 resolves a relative DTD or schema against the document's name only when that is
  // ASCII: beside a path with a non-ASCII letter (or a byte of a name that is not UTF-8) it found
  // none. Such a document is read by its file: URI instead; others keep their names in messages.
  const bool ascii = std::all_of(file.begin(), file.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string address = ascii ? file : ToUtf8(FileUriOf(path));
  LFirstError errors;
  {
    LLocalEntityScope local_files_only(errors, catalogs, address);
    const LParserContext parser(xmlNewParserCtxt());
    if (parser == nullptr) {
      return kComFail;
    }
    const LLoadLimitsScope within_limits(parser.get(), FileSize(path));
    parser->_private = &errors;
    parser->sax->serror = RecordParserError;
    parser->vctxt.error = RecordValidityMessage;
    parser->vctxt.warning = RecordValidityMessage;
    int options = XML_PARSE_NONET;
    if (resolve_externals) {
      options |= XML_PARSE_DTDLOAD | XML_PARSE_NOENT;
    }
    if (validate_on_parse) {
      options |= XML_PARSE_DTDVALID;
    }
    if (IsUntrustedInput()) {
      local_files_only.Refuse(address);
    }
    const LDocument document(xmlCtxtReadFile(parser.get(), address.c_str(), nullptr, options));
    local_files_only.Allow();
    if (document == nullptr || parser->wellFormed == 0) {
      errors.Fail("The document could not be read.");
    } else if (validate_on_parse && parser->valid == 0 && HasDTD(document.get())) {
      errors.Fail("The document is not valid against its DTD.");
    } else if (validate_on_parse && !errors.Found()) {
      ValidateAgainstSchemaHints(document.get(), errors);
    }
  }
  success = !errors.Found();
  const LMessage& error = errors.error;
  // An untrusted document could name any local file as its schema, whose error would quote it.
  const std::string error_file = FileOfError(error.file, file, address);
  const bool quotable = !IsUntrustedInput() || error_file == file;
  parse_error = MakeComObject<LMSXMLParseError>(
      FromUtf8(error.text),
      FromUtf8(quotable ? SourceLine(error_file, error.line, error.column) : std::string()),
      error.line, error.column);
  return kComOk;
}

LComStatus LMSXMLDocument::GetParseError(LComRef<IXMLDOMParseError>& error) {
  error = parse_error;
  return kComOk;
}

LComRef<LComObject> NewMSXMLDocument() {
  return MakeComObject<LMSXMLDocument>();
}

} // namespace zantor
