#include "core/DOMLSSerializer.h"
#include "core/FileXMLFormatTarget.h"
#include "core/StringInputSource.h"
#include "core/StringInputSourceEncoded.h"
#include "core/XercesPlatform.h"
#include "platform/Text.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace zantor {
namespace {

using namespace xercesc;

class XMLInputOutputTest : public ::testing::Test {
protected:
  // Parses a source as the engines do; the document element, or null when the parse failed.
  DOMElement* Parse(const InputSource& source) {
    parser = std::make_unique<XercesDOMParser>();
    parser->setErrorHandler(&errors);
    parser->setSecurityManager(SharedSecurityManager());
    try {
      parser->parse(source);
    } catch (...) {
      return nullptr;
    }
    return parser->getErrorCount() == 0 ? parser->getDocument()->getDocumentElement() : nullptr;
  }

  std::string Serialise(const DOMNode* node, bool declaration = true) {
    LDOMLSSerializerImpl serializer;
    serializer.getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, declaration);
    MemBufFormatTarget target;
    DOMLSOutput* output = DOMImplementationRegistry::getDOMImplementation(u"LS")->createLSOutput();
    output->setByteStream(&target);
    EXPECT_TRUE(serializer.write(node, output));
    output->release();
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  }

  LXercesPlatform platform;
  HandlerBase errors; // throws on fatal errors, so a failed parse ends the parse
  std::unique_ptr<XercesDOMParser> parser;
};

std::string Bytes(BinInputStream& stream, XMLSize_t chunk) {
  std::string out;
  XMLByte buffer[64];
  while (XMLSize_t count = stream.readBytes(buffer, chunk)) {
    out.append(reinterpret_cast<const char*>(buffer), count);
  }
  return out;
}

TEST_F(XMLInputOutputTest, StringSourceOverridesTheDeclaredEncoding) {
  LStringInputSource source(
      u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\u00e9\u4e2d\"/>");
  EXPECT_EQ(std::u16string(source.getEncoding()), u"UTF-16");
  const DOMElement* root = Parse(source);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::u16string(root->getAttribute(u"b")), u"\u00e9\u4e2d");
}

// An external entity whose whole text is a declaration reads as an empty entity.
class DeclarationOnlyEntity : public EntityResolver {
public:
  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    return new LStringInputSource(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  }
};

TEST_F(XMLInputOutputTest, DeclarationOnlyTextIsAnEmptyExternalEntity) {
  DeclarationOnlyEntity resolver;
  LStringInputSource source(u"<!DOCTYPE a [<!ENTITY e SYSTEM \"e.xml\">]><a>&e;</a>");
  parser = std::make_unique<XercesDOMParser>();
  parser->setErrorHandler(&errors);
  parser->setEntityResolver(&resolver);
  parser->setCreateEntityReferenceNodes(false);
  parser->parse(source);
  EXPECT_EQ(parser->getErrorCount(), 0u);
  EXPECT_EQ(parser->getDocument()->getDocumentElement()->getTextContent()[0], 0);
}

TEST_F(XMLInputOutputTest, StringStreamServesLittleEndianUnitsOnce) {
  LStringInputSource source(u"a\u0102");
  std::unique_ptr<BinInputStream> stream(source.makeStream());
  EXPECT_EQ(source.makeStream(), nullptr);
  XMLByte buffer[8];
  EXPECT_EQ(stream->readBytes(buffer, 0), 0u);
  EXPECT_EQ(Bytes(*stream, 3), std::string("a\0\x02\x01", 4));
  EXPECT_EQ(stream->readBytes(buffer, 8), 0u);
  EXPECT_EQ(stream->curPos(), 4u);
  EXPECT_EQ(stream->getContentType(), nullptr);

  source.setSystemId(u"mem.xml");
  source.setPublicId(nullptr);
  EXPECT_EQ(std::u16string(source.getSystemId()), u"mem.xml");
  EXPECT_EQ(std::u16string(source.getPublicId()), u"");
  EXPECT_FALSE(source.getIssueFatalErrorIfNotFound());
}

TEST(DeclaredEncoding, SimpleReadingOfTheDeclaration) {
  const struct {
    const char16_t* text;
    const char16_t* encoding;
  } cases[] = {
      {u"<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?><a/>", u"windows-1252"},
      {u"<?xml version='1.0' encoding='utf-16'?>", u"UTF-8"},
      {u"<?xml version='1.0' encoding='utf-16' ?>", u"'utf-16'"},
      {u"<?xml version=\"1.0\" encoding=utf-7 ?>", u"utf-7"},
      {u"<?xml version=\"1.0\" encoding=\"\"?>", u"UTF-8"},
      {u"<a/>", u"UTF-8"},
      {u"<?xml version=\"1.0\" encoding=\"UTF-16\"", u"UTF-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeclaredEncoding(c.text), c.encoding) << ToUtf8(c.text);
  }
}

TEST_F(XMLInputOutputTest, EncodedStreamEncodingsAndLineBreakModes) {
  const char16_t* breaks = u"a\rb\nc\r\nd\n\re";
  const struct {
    const char16_t* declaration;
    std::int32_t mode;
    std::u16string text;
    std::string expected;
  } cases[] = {
      {u"", kLineBreakCRLF, breaks, "a\r\nb\r\nc\r\nd\r\ne"},
      {u"", kLineBreakCR, breaks, "a\rb\rc\rd\re"},
      {u"", kLineBreakLF, breaks, "a\nb\nc\nd\ne"},
      {u"", 3, breaks, "abcde"},
      {u"", kLineBreakLF, u"\r\r\n\n", "\n\n\n"},
      {u"", kLineBreakLF, u"\u00e9", "\xC3\xA9"},
      {u"<?xml encoding=\"UTF-16\"?>", kLineBreakLF, u"\u00e9\r\n", std::string("\xE9\0\n\0", 4)},
      {u"<?xml encoding=\"utf-7\"?>", kLineBreakLF, u"A\u2262\u0391.\r\n+", "A+ImIDkQ-.\n+-"},
      {u"<?xml encoding=\"ISO-8859-1\"?>", kLineBreakLF, u"x", ""},
  };
  for (const auto& c : cases) {
    const std::u16string text = c.declaration + c.text;
    LStringInputSource_Encoded source(text, c.mode);
    std::unique_ptr<BinInputStream> stream(source.makeStream());
    std::string expected = c.expected;
    if (*c.declaration != 0) {
      const std::u16string declaration(c.declaration);
      expected = (EqualsNoCase(source.getEncoding(), u"utf-16")
                      ? std::string(reinterpret_cast<const char*>(declaration.data()),
                                    declaration.size() * 2)
                  : EqualsNoCase(source.getEncoding(), u"utf-7") ? ToUtf7(declaration)
                                                                 : std::string()) +
                 c.expected;
    }
    EXPECT_EQ(Bytes(*stream, 5), expected) << ToUtf8(text);
    EXPECT_EQ(stream->curPos(), expected.size());
  }
}

TEST(Utf7, Rfc2152Examples) {
  EXPECT_EQ(ToUtf7(u"Hi Mom -\u263a-!"), "Hi Mom -+Jjo--+ACE-");
  EXPECT_EQ(ToUtf7(u"\u65e5\u672c\u8a9e"), "+ZeVnLIqe-");
  EXPECT_EQ(ToUtf7(u"1+1"), "1+-1");
}

TEST_F(XMLInputOutputTest, EncodedSourceParsesInItsDeclaredEncoding) {
  for (const char16_t* encoding : {u"UTF-8", u"UTF-16"}) {
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"" + std::u16string(encoding) +
                                u"\"?>\r\n<a>\u00e9\r\nz</a>";
    LStringInputSource_Encoded source(text, kLineBreakCRLF);
    const DOMElement* root = Parse(source);
    ASSERT_NE(root, nullptr) << ToUtf8(encoding);
    EXPECT_EQ(std::u16string(root->getTextContent()), u"\u00e9\nz");
  }
  LStringInputSource_Encoded unknown(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", 0);
  EXPECT_EQ(Parse(unknown), nullptr);
}

TEST_F(XMLInputOutputTest, SerializerWritesTheShortDeclaration) {
  LStringInputSource source(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><log><file a=\"&lt;\">"
                            u"\u00e9</file><!--c--></log>");
  DOMElement* root = Parse(source);
  ASSERT_NE(root, nullptr);
  const DOMDocument* document = parser->getDocument();
  const std::string ours = Serialise(document);
  EXPECT_EQ(ours.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><log>", 0), 0u) << ours;

  // Apart from the declaration, the base serializer writes the same bytes.
  DOMLSSerializerImpl base;
  MemBufFormatTarget target;
  DOMLSOutput* output = DOMImplementationRegistry::getDOMImplementation(u"LS")->createLSOutput();
  output->setByteStream(&target);
  ASSERT_TRUE(base.write(document, output));
  output->release();
  std::string theirs(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  theirs.replace(0, theirs.find("?>") + 2, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(ours, theirs);

  // And a real parse of the output gives the document back.
  const std::u16string reread = FromUtf8(ours);
  LStringInputSource again(reread);
  const DOMElement* copy = Parse(again);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy->getTextContent()), u"\u00e9");
  EXPECT_EQ(
      std::u16string(static_cast<const DOMElement*>(copy->getFirstChild())->getAttribute(u"a")),
      u"<");

  EXPECT_EQ(Serialise(copy->getOwnerDocument(), false).rfind("<log>", 0), 0u);
  EXPECT_EQ(Serialise(copy->getFirstChild()).rfind("<file", 0), 0u);
}

TEST_F(XMLInputOutputTest, FileTargetWritesToTheOwnersFileAndPassesErrorsOn) {
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
  DOMDocument* document = implementation->createDocument(nullptr, u"log", nullptr);
  LDOMLSSerializerImpl serializer;
  serializer.getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
  serializer.setNewLine(u"\r\n");
  DOMLSOutput* output = implementation->createLSOutput();

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  LFileXMLFormatTarget target(file);
  output->setByteStream(&target);
  EXPECT_TRUE(serializer.write(document, output));
  std::rewind(file);
  char buffer[128] = {};
  const std::size_t length = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, length),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<log/>\r\n");

  LFileXMLFormatTarget nothing(nullptr);
  output->setByteStream(&nothing);
  EXPECT_TRUE(serializer.write(document, output));

  const std::string path = ZANTOR_BINARY_DIR "/read-only-target.xml";
  std::fclose(std::fopen(path.c_str(), "w"));
  std::FILE* read_only = std::fopen(path.c_str(), "r");
  LFileXMLFormatTarget failing(read_only);
  output->setByteStream(&failing);
  EXPECT_THROW(serializer.write(document, output), XMLException);
  std::fclose(read_only);
  std::remove(path.c_str());
  output->release();
  document->release();
}

} // namespace
} // namespace zantor
