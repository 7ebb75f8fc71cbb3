#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Writes XML as UTF-8 text, laid out as Xerces-C's DOM serialiser lays out a document with
// pretty-printing on and "\n" line ends: each element on a line of its own, indented two spaces a
// level; a blank line before each element of the first level and before the end tag of the
// document element; text and CDATA sections in line. Text and attribute values are escaped by
// Xerces-C's own formatter. So a document can be written piece by piece as it grows, each piece
// once, and the pieces read as the whole document serialised at once: the log is never held as a
// tree.
//
// A copy of a writer goes on from the same place, so the end of a document can be written ahead
// (a periodic copy of the log) while the original goes on with the document itself.
class LXMLWriter {
public:
  // Appends to `output`, which must outlive the writer or be replaced first; `level` is the
  // depth of the first element written: 0 for a document element, or for an element written on
  // its own.
  explicit LXMLWriter(std::string& output, int level = 0);

  void SetOutput(std::string& target) { output = &target; }

  // The XML declaration, as the serialiser writes it (with the standalone pseudo-attribute).
  void StartDocument();
  // Ends every element still open and the document.
  void EndDocument();
  // `name` and the attribute names are plain ASCII.
  void StartElement(std::string_view name);
  // Written in the order given; the serialiser writes the namespace declarations first, then
  // the attributes ordered by name.
  void Attribute(std::string_view name, std::u16string_view value);
  void Text(std::u16string_view text);
  // A CDATA section cannot hold "]]>": the text goes into as many sections as it needs, each
  // ending between "]]" and ">".
  void CDataSections(std::u16string_view text);
  void EndElement();

private:
  class LFormatter;
  enum class LEscapes { kNone, kAttribute, kCharacter };
  struct LOpenElement {
    std::string name;
    int start_line = 0;
  };

  void CloseStartTag();
  void NewLine();
  void Indent(int level);
  void Format(std::u16string_view text, LEscapes escapes);
  int Level() const { return base_level + static_cast<int>(open.size()); }

  std::shared_ptr<LFormatter> formatter;
  std::string* output;
  int base_level;
  std::vector<LOpenElement> open;
  bool start_tag_open = false;
  // Lines ended so far: an element whose children began none closes on its own line.
  int line = 0;
  // A text of white space only that ends in a line break stands in for the next line end, and
  // its spaces after the break for part of the next indentation.
  bool text_ended_line = false;
  std::size_t text_indentation = 0;
};

} // namespace zantor
