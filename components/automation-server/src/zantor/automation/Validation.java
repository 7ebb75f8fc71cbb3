package zantor.automation;

import java.io.File;
import java.io.IOException;
import java.util.Locale;
import javax.xml.XMLConstants;
import javax.xml.transform.sax.SAXSource;
import javax.xml.validation.Schema;
import javax.xml.validation.SchemaFactory;
import javax.xml.validation.Validator;
import org.xml.sax.Attributes;
import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;
import org.xml.sax.XMLReader;
import org.xml.sax.ext.DefaultHandler2;

/**
 * The XML validator, on the JDK's own parser and schema validator. The file decides what is
 * checked: an .xsd file is compiled as an XML Schema, a .dtd file is read as a DTD, any other
 * document is validated against its document type declaration and against the XML Schema that
 * its schema location hints name (both when it has both).
 */
final class Validation {
  private static final String XSI = XMLConstants.W3C_XML_SCHEMA_INSTANCE_NS_URI;

  /** Null when the file is valid; otherwise the message of its first error. */
  String validate(String path) {
    String uri = LocalOnly.fileUri(path);
    // The schemas that a file names are bounded as the file itself.
    int expansionBudget = DocumentLimits.expansionBudgetOfFile(uri);
    try {
      String name = path.toLowerCase(Locale.ROOT);
      if (name.endsWith(".xsd")) {
        checkSchema(path, expansionBudget);
      } else if (name.endsWith(".dtd")) {
        checkDTD(uri);
      } else {
        validateDocument(uri, expansionBudget);
      }
      return null;
    } catch (SAXParseException error) {
      return describe(DocumentLimits.inProgramWords(error, expansionBudget));
    } catch (SAXException | IOException | RuntimeException error) {
      return messageOf(error);
    }
  }

  private static void checkSchema(String path, int expansionBudget) throws SAXException {
    newSchemaFactory(expansionBudget).newSchema(new File(path));
  }

  /**
   * A DTD is read through a minimal document that names it; its errors are the DTD's own. The
   * DTD is the one external file that untrusted input lets this parse read.
   */
  private static void checkDTD(String uri) throws SAXException, IOException {
    String document = "<!DOCTYPE dtd-check SYSTEM \"" + uri.replace("\"", "%22") + "\"><dtd-check/>";
    XMLReader reader = new LocalOnlyReader(false, uri);
    reader.setErrorHandler(FIRST_ERROR);
    reader.parse(LocalOnly.text(document, uri));
  }

  private static void validateDocument(String uri, int expansionBudget)
      throws SAXException, IOException {
    References references = References.of(uri);
    if (!references.doctype && !references.schemaHints) {
      throw new SAXException("The document references no DTD or XML Schema.");
    }
    // With schema hints the schema decides; a document type declaration beside them supplies
    // entities and defaults only, as in the program's own engine (an internal subset that
    // declares just an entity must not make every element undeclared).
    XMLReader reader = new LocalOnlyReader(references.doctype && !references.schemaHints, null);
    reader.setErrorHandler(FIRST_ERROR);
    if (!references.schemaHints) {
      reader.parse(new InputSource(uri));
      return;
    }
    // The schema comes from the document's own hints.
    Schema schema = newSchemaFactory(expansionBudget).newSchema();
    Validator validator = schema.newValidator();
    validator.setErrorHandler(FIRST_ERROR);
    validator.setResourceResolver(LocalOnly.SCHEMAS);
    validator.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "file");
    validator.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "file");
    DocumentLimits.setExpansionBudget(validator::setProperty, expansionBudget);
    validator.validate(new SAXSource(reader, new InputSource(uri)));
  }

  private static SchemaFactory newSchemaFactory(int expansionBudget) throws SAXException {
    SchemaFactory factory = SchemaFactory.newDefaultInstance();
    factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
    factory.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "file");
    factory.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "file");
    DocumentLimits.setExpansionBudget(factory::setProperty, expansionBudget);
    factory.setErrorHandler(FIRST_ERROR);
    factory.setResourceResolver(LocalOnly.SCHEMAS);
    return factory;
  }

  /** Stops at the first error or fatal error; warnings do not make a document invalid. */
  private static final ErrorHandler FIRST_ERROR =
      new ErrorHandler() {
        @Override
        public void warning(SAXParseException exception) {}

        @Override
        public void error(SAXParseException exception) throws SAXException {
          throw exception;
        }

        @Override
        public void fatalError(SAXParseException exception) throws SAXException {
          throw exception;
        }
      };

  static String describe(SAXParseException error) {
    StringBuilder message = new StringBuilder();
    String file = LocalOnly.displayName(error.getSystemId());
    if (!file.isEmpty()) {
      message.append(file).append(", ");
    }
    message.append("line ").append(error.getLineNumber());
    message.append(", column ").append(error.getColumnNumber()).append(": ");
    return message.append(messageOf(error)).toString();
  }

  private static String messageOf(Exception error) {
    // The JDK wraps a resolver's refusal; its own text is the one worth showing.
    Throwable cause = error;
    while (cause.getMessage() == null && cause.getCause() != null) {
      cause = cause.getCause();
    }
    return cause.getMessage() == null ? cause.toString() : cause.getMessage();
  }

  /** What the start of a document says about its grammar: read up to its root element only. */
  private static final class References extends DefaultHandler2 {
    boolean doctype;
    boolean schemaHints;

    private static final class RootSeen extends SAXException {
      private static final long serialVersionUID = 1L;
    }

    static References of(String uri) throws SAXException, IOException {
      References references = new References();
      XMLReader reader = new LocalOnlyReader();
      // The grammar itself is not needed to find out whether there is one.
      reader.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
      reader.setContentHandler(references);
      reader.setProperty("http://xml.org/sax/properties/lexical-handler", references);
      reader.setErrorHandler(FIRST_ERROR);
      try {
        reader.parse(new InputSource(uri));
      } catch (RootSeen done) {
        // The root element's attributes were all that was left to read.
      }
      return references;
    }

    @Override
    public void startDTD(String name, String publicId, String systemId) {
      doctype = true;
    }

    @Override
    public void startElement(String namespace, String local, String qName, Attributes attributes)
        throws SAXException {
      schemaHints =
          attributes.getValue(XSI, "schemaLocation") != null
              || attributes.getValue(XSI, "noNamespaceSchemaLocation") != null;
      throw new RootSeen();
    }
  }
}
