package zantor.automation;

import java.io.IOException;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.helpers.XMLFilterImpl;

/**
 * The reader that Saxon makes (by class name) for source documents and stylesheets: the JDK's
 * local-only reader, keeping its rules even when Saxon installs an entity resolver of
 * its own.
 */
public final class LocalOnlyReader extends XMLFilterImpl {
  public LocalOnlyReader() {
    super(LocalOnly.newReader());
  }

  @Override
  public InputSource resolveEntity(String publicId, String systemId)
      throws SAXException, IOException {
    LocalOnly.checkEntity(systemId);
    return super.resolveEntity(publicId, systemId);
  }
}
