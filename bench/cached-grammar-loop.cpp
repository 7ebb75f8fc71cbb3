// The peer of the batch's cached-grammar figures: the plainest Xerces-C loop that validates a
// list of documents against grammars loaded once into a locked pool. No log, no pre-scan.
//
//   cached-grammar-loop LIST GRAMMAR...   LIST: one document path a line; GRAMMAR: .xsd or .dtd
//
// Prints how many documents were valid and invalid.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

using namespace xercesc;

namespace {

class CountingHandler : public DefaultHandler {
public:
  void error(const SAXParseException&) override { ++errors; }
  void fatalError(const SAXParseException&) override { ++errors; }
  int errors = 0;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: cached-grammar-loop LIST GRAMMAR...\n";
    return 2;
  }
  XMLPlatformUtils::Initialize();
  int valid = 0;
  int invalid = 0;
  {
    XMLGrammarPoolImpl pool(XMLPlatformUtils::fgMemoryManager);
    std::unique_ptr<SAX2XMLReader> reader(
        XMLReaderFactory::createXMLReader(XMLPlatformUtils::fgMemoryManager, &pool));
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgXercesDynamic, false);
    reader->setFeature(XMLUni::fgXercesSchema, true);
    reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    reader->setFeature(XMLUni::fgXercesIdentityConstraintChecking, true);
    reader->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader->setFeature(XMLUni::fgXercesCacheGrammarFromParse, true);
    CountingHandler handler;
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    for (int i = 2; i < argc; ++i) {
      const std::string grammar = argv[i];
      const bool dtd = grammar.size() > 4 && grammar.compare(grammar.size() - 4, 4, ".dtd") == 0;
      reader->loadGrammar(grammar.c_str(),
                          dtd ? Grammar::DTDGrammarType : Grammar::SchemaGrammarType, true);
    }
    pool.lockPool();
    std::ifstream list(argv[1]);
    for (std::string path; std::getline(list, path);) {
      handler.errors = 0;
      try {
        reader->parse(path.c_str());
      } catch (...) {
        ++handler.errors;
      }
      ++(handler.errors == 0 ? valid : invalid);
    }
  }
  XMLPlatformUtils::Terminate();
  std::cout << valid << " valid, " << invalid << " invalid\n";
  return 0;
}
