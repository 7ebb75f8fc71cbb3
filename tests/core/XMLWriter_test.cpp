/*
 * Checks LXMLWriter against Xerces-C's pretty-printing serialiser. Trees drawn from fixed seeds
 * are built both as a DOM and through the writer, once as a whole document and once as the root
 * element alone, and the texts must match byte for byte. Two fixed cases pin down a log's layout,
 * including how a CDATA section is cut. They also show that a copied writer continues from the
 * copied state into another output.
 */
#include "core/XMLWriter.h"
#include "platform/Text.h"
#include "tests/XercesTestEnvironment.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <xercesc/dom/DOMCDATASection.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace zantor {
namespace {

using namespace xercesc;

// A document as a tree, written both ways: through a DOM and Xerces-C's serialiser, and through
// the writer.
struct LNode {
  enum class LKind { kElement, kText, kCData };
  LKind kind = LKind::kElement;
  std::string name;
  // By name, as the serialiser orders them.
  std::vector<std::pair<std::string, std::u16string>> attributes;
  std::u16string text;
  std::vector<LNode> children;
};

// Returns a node owned by document but not yet placed; the caller appends it.
DOMNode* BuildDOM(DOMDocument* document, const LNode& node) {
  switch (node.kind) {
  case LNode::LKind::kText:
    return document->createTextNode(node.text.c_str());
  case LNode::LKind::kCData:
    return document->createCDATASection(node.text.c_str());
  case LNode::LKind::kElement:
    break;
  }
  DOMElement* element = document->createElement(FromUtf8(node.name).c_str());
  // Set in reverse: the order in the output must come from the names.
  for (auto attribute = node.attributes.rbegin(); attribute != node.attributes.rend();
       ++attribute) {
    element->setAttribute(FromUtf8(attribute->first).c_str(), attribute->second.c_str());
  }
  for (const LNode& child : node.children) {
    element->appendChild(BuildDOM(document, child));
  }
  return element;
}

// Mirrors BuildDOM through the writer, giving attributes in listed order, which is already by
// name.
void Write(LXMLWriter& writer, const LNode& node) {
  switch (node.kind) {
  case LNode::LKind::kText:
    writer.Text(node.text);
    return;
  case LNode::LKind::kCData:
    writer.CDataSections(node.text);
    return;
  case LNode::LKind::kElement:
    break;
  }
  writer.StartElement(node.name);
  for (const auto& [name, value] : node.attributes) {
    writer.Attribute(name, value);
  }
  for (const LNode& child : node.children) {
    Write(writer, child);
  }
  writer.EndElement();
}

// Pretty-printed UTF-8 with \n line ends goes into a memory buffer; the output and serializer are
// released here, and the bytes are copied out before the buffer goes out of scope.
std::string Serialise(const DOMNode* node) {
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
  DOMLSSerializer* serializer = implementation->createLSSerializer();
  serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
  serializer->setNewLine(u"\n");
  DOMLSOutput* output = implementation->createLSOutput();
  MemBufFormatTarget target;
  output->setEncoding(u"UTF-8");
  output->setByteStream(&target);
  EXPECT_TRUE(serializer->write(node, output));
  output->release();
  serializer->release();
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// The serialiser's text of the whole document, and of its root element written on its own.
std::pair<std::string, std::string> SerialisedByXerces(const LNode& root) {
  DOMDocument* document = DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument();
  document->appendChild(BuildDOM(document, root));
  std::pair<std::string, std::string> texts{Serialise(document),
                                            Serialise(document->getDocumentElement())};
  // Released only after both texts are taken, since this frees the whole tree.
  document->release();
  return texts;
}

std::pair<std::string, std::string> WrittenByWriter(const LNode& root) {
  std::pair<std::string, std::string> texts;
  LXMLWriter document(texts.first);
  document.StartDocument();
  Write(document, root);
  document.EndDocument();
  // The element pass writes no document start or end, so the root's EndElement alone must finish
  // the text.
  LXMLWriter element(texts.second);
  Write(element, root);
  return texts;
}

class LRandomTree {
public:
  // A seed always gives the same tree, so a failing seed can be run again.
  explicit LRandomTree(unsigned seed) : random(seed) {}

  LNode Element(int depth) {
    LNode node;
    node.name = Pick({"log", "batch_unit", "file", "general", "results", "description"});
    // Each name is taken with a chance of one in three, in alphabetical order; an element gets up
    // to three children, and none at depth 4.
    for (const char* name : {"col", "done", "line", "path", "type"}) {
      if (Chance(3)) {
        node.attributes.emplace_back(name, Text());
      }
    }
    const int children = depth >= 4 ? 0 : static_cast<int>(random() % 4);
    for (int i = 0; i < children; ++i) {
      node.children.push_back(Child(depth));
    }
    return node;
  }

private:
  LNode Child(int depth) {
    // Text and CDATA each come a quarter of the time, a nested element half.
    switch (random() % 4) {
    case 0:
      return {LNode::LKind::kText, {}, {}, Text(), {}};
    case 1: {
      // A single section here: how a text with "]]>" is cut is shown by reading the log back.
      std::u16string text = Text();
      // Each pass deletes one ']' of the first "]]>" and searches from the start again, since the
      // deletion can form a new one: "]]]>" becomes "]]>", then "]>".
      for (auto end = text.find(u"]]>"); end != std::u16string::npos; end = text.find(u"]]>")) {
        text.erase(end, 1);
      }
      return {LNode::LKind::kCData, {}, {}, text, {}};
    }
    default:
      return Element(depth + 1);
    }
  }

  // Mostly short texts of awkward characters; often white space only, which the serialiser lays
  // out in its own way.
  std::u16string Text() {
    // Markup characters, CR, tab and a character outside the BMP, which takes two UTF-16 units.
    static const std::vector<std::u16string> anything = {
        u"a", u" ",  u"\n", u"\r", u"\t",     u"<",         u"&",
        u">", u"\"", u"'",  u"]",  u"\u00e9", u"\U0001F600"};
    static const std::vector<std::u16string> white = {u" ",  u"\n",   u"\r",
                                                      u"\t", u"\r\n", u"          "};
    const auto& pieces = Chance(3) ? white : anything;
    std::u16string text;
    // Zero to five pieces are joined, so a text may be empty.
    for (int i = static_cast<int>(random() % 6); i > 0; --i) {
      text += pieces[random() % pieces.size()];
    }
    return text;
  }

  bool Chance(unsigned one_in) { return random() % one_in == 0; }
  std::string Pick(std::initializer_list<const char*> names) {
    return *(names.begin() + random() % names.size());
  }

  std::mt19937 random;
};

TEST(XMLWriter, WritesWhatXercesCsSerialiserWrites) {
  // ASSERT ends the loop at the first seed whose text differs.
  for (unsigned seed = 0; seed < 2000; ++seed) {
    LRandomTree trees(seed);
    const LNode root = trees.Element(0);
    const auto expected = SerialisedByXerces(root);
    const auto written = WrittenByWriter(root);
    ASSERT_EQ(written.first, expected.first) << "document of seed " << seed;
    ASSERT_EQ(written.second, expected.second) << "element of seed " << seed;
  }
}

TEST(XMLWriter, LaysOutALogLikeTheSerialiser) {
  std::string text;
  LXMLWriter writer(text);
  writer.StartDocument();
  writer.StartElement("log");
  writer.StartElement("batch_unit");
  writer.StartElement("folder");
  writer.Attribute("path", u"a&b");
  writer.EndElement();
  writer.StartElement("file");
  writer.StartElement("general");
  // An empty text still gives the element content, so it gets a start and an end tag instead of
  // closing itself as folder does.
  writer.Text(u"");
  writer.EndElement();
  writer.StartElement("description");
  // The "]]>" inside is cut between its "]]" and ">", each part in a section of its own.
  writer.CDataSections(u"x]]>y");
  writer.EndElement();
  writer.EndDocument();
  // Blank lines follow the root's start tag and precede its end tag; each deeper level indents two
  // more spaces.
  EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                  "<log>\n"
                  "\n"
                  "  <batch_unit>\n"
                  "    <folder path=\"a&amp;b\"/>\n"
                  "    <file>\n"
                  "      <general></general>\n"
                  "      <description><![CDATA[x]]]]><![CDATA[>y]]></description>\n"
                  "    </file>\n"
                  "  </batch_unit>\n"
                  "\n"
                  "</log>\n");
}

// A copy of a writer writes an ending ahead, while the original goes on where it was.
TEST(XMLWriter, ACopyGoesOnFromTheSamePlace) {
  std::string text;
  LXMLWriter writer(text);
  writer.StartElement("log");
  writer.StartElement("unit");
  std::string ending;
  LXMLWriter ahead = writer;
  ahead.SetOutput(ending);
  // The copy still has unit's start tag open, so its output begins by closing it with ">".
  ahead.StartElement("file");
  ahead.EndDocument();
  // The original never saw file, so unit closes itself; without StartDocument the text opens with
  // a line break.
  writer.EndDocument();
  EXPECT_EQ(text, "\n<log>\n\n  <unit/>\n\n</log>\n");
  EXPECT_EQ(ending, ">\n    <file/>\n  </unit>\n\n</log>\n");
}

} // namespace
} // namespace zantor
