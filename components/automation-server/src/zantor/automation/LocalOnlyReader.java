package zantor.automation;

import java.io.IOException;
import java.nio.file.Path;
import org.xml.sax.InputSource;
import org.xml.sax.Locator;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;
import org.xml.sax.ext.EntityResolver2;
import org.xml.sax.helpers.XMLFilterImpl;

/**
 * The reader of every document, DTD and stylesheet that the server parses, and the one that
 * Saxon makes (by class name) for source documents and stylesheets: the JDK's local-only reader,
 * keeping its rules even when Saxon or the schema validator installs an entity resolver of its
 * own. It gives each document the expansion budget of its size, says in the program's words
 * which limit a document passed, and refuses external entities and DTDs for untrusted input.
 */
public final class LocalOnlyReader extends XMLFilterImpl implements EntityResolver2 {
  /** The one external file that untrusted input may read: the DTD that is itself checked. */
  private final Path grammarChecked;

  private Locator locator;
  private int expansionBudget = DocumentLimits.EXPANSION_FLOOR;

  public LocalOnlyReader() {
    this(false, null);
  }

  /** A reader that validates against the document's DTD, and may read `grammarChecked`. */
  LocalOnlyReader(boolean validating, String grammarChecked) {
    super(LocalOnly.newReader(validating));
    this.grammarChecked = grammarChecked == null ? null : LocalOnly.localFile(grammarChecked);
  }

  @Override
  public void parse(InputSource input) throws SAXException, IOException {
    expansionBudget =
        input instanceof LocalOnly.Text
            ? DocumentLimits.expansionBudget(((LocalOnly.Text) input).length)
            : DocumentLimits.expansionBudgetOfFile(input.getSystemId());
    DocumentLimits.setExpansionBudget(getParent()::setProperty, expansionBudget);
    getParent().setFeature("http://xml.org/sax/features/use-entity-resolver2", UntrustedInput.SET);
    super.parse(input);
  }

  @Override
  public void setDocumentLocator(Locator locator) {
    this.locator = locator;
    super.setDocumentLocator(locator);
  }

  /**
   * The parser hands every external entity and DTD here, with its address resolved. The local copy
   * that an XML catalog names stands in for the address.
   */
  @Override
  public InputSource resolveEntity(String publicId, String systemId)
      throws SAXException, IOException {
    InputSource copy = LocalOnly.catalogCopy(publicId, systemId);
    if (copy != null) {
      return copy;
    }
    LocalOnly.checkEntity(systemId);
    return super.resolveEntity(publicId, systemId);
  }

  /**
   * With untrusted input, the parser hands them here instead, with the name that the document
   * gives, by which the refusal names it (as the program's own parsers do).
   */
  @Override
  public InputSource resolveEntity(String name, String publicId, String baseURI, String systemId)
      throws SAXException, IOException {
    String address = LocalOnly.resolve(systemId, baseURI);
    if (grammarChecked == null || !grammarChecked.equals(LocalOnly.localFile(address))) {
      throw new SAXParseException(UntrustedInput.refusal(systemId), locator);
    }
    return resolveEntity(publicId, address);
  }

  @Override
  public InputSource getExternalSubset(String name, String baseURI) {
    return null;
  }

  /** The JDK's limits end a parse with a fatal error. */
  @Override
  public void fatalError(SAXParseException error) throws SAXException {
    SAXParseException reported = DocumentLimits.inProgramWords(error, expansionBudget);
    super.fatalError(reported);
    // The parser goes on to throw its own exception when the handler returns.
    throw reported;
  }
}
