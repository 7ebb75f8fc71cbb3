package zantor.automation;

import java.io.IOException;
import java.net.URL;
import java.net.URLConnection;
import java.net.URLStreamHandler;
import java.util.Locale;
import javax.xml.catalog.CatalogException;
import javax.xml.catalog.CatalogFeatures;
import javax.xml.catalog.CatalogManager;
import javax.xml.catalog.CatalogResolver;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.transform.Source;
import org.w3c.dom.ls.DOMImplementationLS;
import org.w3c.dom.ls.LSInput;
import org.xml.sax.InputSource;

/**
 * The XML catalogs that the program names, read with the JDK's javax.xml.catalog: they say where
 * a DTD, entity, schema or stylesheet module named by public identifier or address has a local
 * copy. The program passes them as absolute URIs, separated by spaces, in the system property
 * {@value #FILES_PROPERTY}; without it no catalog is read. A catalog only names a copy: only one
 * that is a local file is used, and the local-only rules decide whether it is read. A resource
 * that no catalog maps is read, or refused, as it stands.
 */
final class Catalogs {
  static final String FILES_PROPERTY = "zantor.xml.catalog.files";

  private static final CatalogResolver RESOLVER =
      newResolver(System.getProperty(FILES_PROPERTY, ""));

  private Catalogs() {}

  /** Null without catalogs, or when the JDK cannot read the first of them. */
  private static CatalogResolver newResolver(String files) {
    if (files.isBlank()) {
      return null;
    }
    CatalogFeatures features =
        CatalogFeatures.builder()
            .with(CatalogFeatures.Feature.FILES, String.join(";", files.trim().split("\\s+")))
            .with(CatalogFeatures.Feature.PREFER, "public")
            .with(CatalogFeatures.Feature.DEFER, "true")
            .with(CatalogFeatures.Feature.RESOLVE, "continue")
            .build();
    try {
      return CatalogManager.catalogResolver(features);
    } catch (CatalogException | IllegalArgumentException unreadable) {
      // (The JDK takes xml:base only as an absolute URI, for one.) What the catalogs would map
      // is then read, or refused, as it stands.
      System.err.println("The XML catalogs cannot be read: " + unreadable.getMessage());
      return null;
    }
  }

  /**
   * The local copy that the catalogs name for a resource, or null: the identifiers are looked up
   * as an external identifier first (system, then public entries), then the address as a URI (uri
   * entries), as the program's other engines do.
   */
  static String localCopy(String publicId, String systemId) {
    if (RESOLVER == null || (publicId == null && systemId == null)) {
      return null;
    }
    String copy = null;
    try {
      InputSource entity = RESOLVER.resolveEntity(publicId, systemId == null ? "" : systemId);
      if (entity != null) {
        copy = entity.getSystemId();
      } else if (systemId != null) {
        Source source = RESOLVER.resolve(systemId, null);
        copy = source != null ? source.getSystemId() : null;
      }
    } catch (CatalogException | IllegalArgumentException unreadable) {
      // A catalog that cannot be read maps nothing.
      return null;
    }
    return copy != null && LocalOnly.localFile(copy) != null ? copy : null;
  }

  /** The copy as an input of the schema validator's resource resolver. */
  static LSInput schemaInput(String copy, String publicId) {
    try {
      LSInput input =
          ((DOMImplementationLS)
                  DocumentBuilderFactory.newDefaultInstance()
                      .newDocumentBuilder()
                      .getDOMImplementation())
              .createLSInput();
      input.setSystemId(copy);
      input.setPublicId(publicId);
      return input;
    } catch (ParserConfigurationException e) {
      throw new IllegalStateException("The JDK's DOM cannot be set up", e);
    }
  }

  /**
   * Every connection of the server to a network address fails. The resolvers refuse such
   * addresses before anything is read; this also covers what the JDK reads by itself, such as a
   * catalog that a nextCatalog or delegate entry names by http address.
   */
  static void refuseNetworkReads() {
    URL.setURLStreamHandlerFactory(
        protocol -> {
          switch (protocol.toLowerCase(Locale.ROOT)) {
            case "http":
            case "https":
            case "ftp":
              return new URLStreamHandler() {
                @Override
                protected URLConnection openConnection(URL url) throws IOException {
                  throw new IOException(
                      "Not read: " + url + " is not a local file (only local files are read)");
                }
              };
            default:
              return null;
          }
        });
  }
}
