/*
 * Tests the in-memory input sources. LStringInputSource serves UTF-16 text to Xerces as
 * little-endian units, whatever its declaration says. LStringInputSource_Encoded writes the text
 * in the encoding its declaration names, with a chosen line-break mode. DeclaredEncoding and
 * ToUtf7 are checked on their own. The fixture parses the way the engines do: a DOM parser with
 * the shared security manager.
 */
#include "core/StringInputSource.h"
#include "core/StringInputSourceEncoded.h"
#include "core/XercesPlatform.h"
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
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
    // A fresh parser per call replaces the previous one and the document it owns, so a returned
    // element stays valid only until the next Parse.
    parser = std::make_unique<XercesDOMParser>();
    parser->setErrorHandler(&errors);
    parser->setSecurityManager(SharedSecurityManager());
    try {
      parser->parse(source);
    } catch (...) {
      return nullptr;
    }
    // Errors that do not throw are caught here by the count.
    return parser->getErrorCount() == 0 ? parser->getDocument()->getDocumentElement() : nullptr;
  }

  LXercesPlatform platform;
  HandlerBase errors; // throws on fatal errors, so a failed parse ends the parse
  std::unique_ptr<XercesDOMParser> parser;
};

// Reads until readBytes gives 0, at most chunk bytes each time; chunk must not exceed the 64-byte
// buffer.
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
  // Without reference nodes the entity's text goes straight into a, so an empty entity leaves a's
  // text empty and its first unit the terminating 0.
  parser->setCreateEntityReferenceNodes(false);
  parser->parse(source);
  EXPECT_EQ(parser->getErrorCount(), 0u);
  EXPECT_EQ(parser->getDocument()->getDocumentElement()->getTextContent()[0], 0);
}

TEST_F(XMLInputOutputTest, StringStreamServesLittleEndianUnitsOnce) {
  LStringInputSource source(u"a\u0102");
  std::unique_ptr<BinInputStream> stream(source.makeStream());
  // A source hands out one stream; asking again gives null.
  EXPECT_EQ(source.makeStream(), nullptr);
  XMLByte buffer[8];
  EXPECT_EQ(stream->readBytes(buffer, 0), 0u);
  // Chunks of 3 split the second unit across reads: 'a' gives 61 00 and U+0102 gives 02 01,
  // little-endian; the position then counts four bytes.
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

// The double-quoted name comes back as windows-1252. A single-quoted or unquoted value followed by
// a space keeps what stands before the space, quotes included. An empty value, no declaration or
// an unclosed one gives UTF-8.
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
  // Each of \r, \n, \r\n and \n\r counts as one break, as the five letters with four breaks show;
  // mode 3 drops breaks altogether.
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
    // The declaration is written in the same encoding as the text after it, so the expected bytes
    // start with it encoded the same way; an encoding the source cannot write yields no bytes at
    // all.
    if (*c.declaration != 0) {
      const std::u16string declaration(c.declaration);
      expected = (EqualsNoCase(source.getEncoding(), u"utf-16")
                      ? std::string(reinterpret_cast<const char*>(declaration.data()),
                                    declaration.size() * 2)
                  : EqualsNoCase(source.getEncoding(), u"utf-7") ? ToUtf7(declaration)
                                                                 : std::string()) +
                 c.expected;
    }
    // A chunk size of 5 is odd, so UTF-16 units straddle reads.
    EXPECT_EQ(Bytes(*stream, 5), expected) << ToUtf8(text);
    EXPECT_EQ(stream->curPos(), expected.size());
  }
}

TEST(Utf7, Rfc2152Examples) {
  // A run of characters outside the direct set becomes base64 between + and -, and a lone +
  // becomes +-.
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
    // The parser turns the CR LF the source wrote back into a single line feed.
    EXPECT_EQ(std::u16string(root->getTextContent()), u"\u00e9\nz");
  }
  LStringInputSource_Encoded unknown(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", 0);
  // An encoding the source cannot write leaves the stream empty, so the parse fails.
  EXPECT_EQ(Parse(unknown), nullptr);
}

} // namespace
} // namespace zantor
