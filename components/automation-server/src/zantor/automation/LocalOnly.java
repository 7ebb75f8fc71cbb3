package zantor.automation;

import java.io.File;
import java.io.StringReader;
import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Locale;
import javax.xml.XMLConstants;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParserFactory;
import javax.xml.transform.TransformerException;
import javax.xml.transform.URIResolver;
import javax.xml.transform.sax.SAXSource;
import org.w3c.dom.ls.LSInput;
import org.w3c.dom.ls.LSResourceResolver;
import org.xml.sax.EntityResolver;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.SAXNotRecognizedException;
import org.xml.sax.SAXNotSupportedException;
import org.xml.sax.XMLReader;

/**
 * The server reads DTDs, entities, schemas, stylesheets and documents from local regular files
 * only: a network address or a device ends the request with an error instead of a fetch (or a
 * hang). The JDK's own
 * parser is pinned with newDefaultInstance(), because Saxon's manifest puts Xerces-J on the class
 * path, which would otherwise take over; secure processing keeps the JDK's entity expansion
 * limits on.
 */
final class LocalOnly {
  private LocalOnly() {}

  static boolean isNetworkAddress(String uri) {
    if (uri == null) {
      return false;
    }
    String lower = uri.toLowerCase(Locale.ROOT);
    return lower.startsWith("http:") || lower.startsWith("https:") || lower.startsWith("ftp:");
  }

  /**
   * A local name of something other than a regular file: a device, a pipe, a folder. Reading
   * /dev/stdin would take the server's own requests, and a pipe or terminal may never end.
   */
  static boolean isSpecialFile(String uri) {
    if (uri == null) {
      return false;
    }
    try {
      URI parsed = new URI(uri);
      Path path;
      if (parsed.getScheme() == null) {
        path = Paths.get(uri);
      } else if ("file".equalsIgnoreCase(parsed.getScheme())) {
        path = Paths.get(parsed);
      } else {
        return false;
      }
      return Files.exists(path) && !Files.isRegularFile(path);
    } catch (Exception notAPath) {
      return false;
    }
  }

  static boolean isRefused(String uri) {
    return isNetworkAddress(uri) || isSpecialFile(uri);
  }

  static SAXException refusal(String uri) {
    return new SAXException(
        isNetworkAddress(uri)
            ? "Network access refused: " + uri + " (only local files are read)"
            : "Not read: " + displayName(uri) + " is not a regular file");
  }

  /** Refuses what isRefused names; everything else resolves as the parser would by itself. */
  static final EntityResolver ENTITIES =
      (publicId, systemId) -> {
        if (isRefused(systemId)) {
          throw refusal(systemId);
        }
        return null;
      };

  /** The same rule for XML Schema imports, includes and redefinitions. */
  static final LSResourceResolver SCHEMAS =
      new LSResourceResolver() {
        @Override
        public LSInput resolveResource(
            String type, String namespaceURI, String publicId, String systemId, String baseURI) {
          String resolved = resolve(systemId, baseURI);
          if (isRefused(resolved)) {
            throw new IllegalStateException(refusal(resolved).getMessage());
          }
          return null;
        }
      };

  /** A stylesheet's xsl:include, xsl:import and doc() go through the local-only reader. */
  static final URIResolver STYLESHEET_MODULES =
      (href, base) -> {
        String resolved = resolve(href, base);
        if (isRefused(resolved)) {
          throw new TransformerException(refusal(resolved).getMessage());
        }
        return new SAXSource(newReader(), new InputSource(resolved));
      };

  static String resolve(String href, String base) {
    if (href == null) {
      return null;
    }
    try {
      return base == null || base.isEmpty() ? href : new URI(base).resolve(href).toString();
    } catch (Exception notAnUri) {
      return href;
    }
  }

  static SAXParserFactory newParserFactory(boolean validating) {
    SAXParserFactory factory = SAXParserFactory.newDefaultInstance();
    factory.setNamespaceAware(true);
    factory.setValidating(validating);
    try {
      factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
    } catch (ParserConfigurationException | SAXNotRecognizedException
        | SAXNotSupportedException e) {
      throw new IllegalStateException("The JDK parser refuses secure processing", e);
    }
    return factory;
  }

  /** A namespace-aware, non-validating reader of the JDK that reads local files only. */
  static XMLReader newReader() {
    return newReader(false);
  }

  static XMLReader newReader(boolean validating) {
    try {
      XMLReader reader = newParserFactory(validating).newSAXParser().getXMLReader();
      restrictAccess(reader);
      reader.setEntityResolver(ENTITIES);
      return reader;
    } catch (ParserConfigurationException | SAXException e) {
      throw new IllegalStateException("The JDK parser cannot be set up", e);
    }
  }

  /** Behind the resolvers: the JDK itself refuses any non-file access. */
  static void restrictAccess(XMLReader reader) throws SAXException {
    reader.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "file");
    try {
      reader.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "file");
    } catch (SAXNotRecognizedException | SAXNotSupportedException notForThisReader) {
      // Only a reader with a schema validator in its pipeline knows this property.
    }
  }

  /**
   * The file's address with every non-ASCII character percent-encoded: the JDK's parser cannot
   * resolve a relative DTD or schema location against an address that holds one.
   */
  static String fileUri(String path) {
    return new File(path).getAbsoluteFile().toURI().toASCIIString();
  }

  /** A readable name for an error's system id: the local path of a file URI. */
  static String displayName(String systemId) {
    if (systemId == null) {
      return "";
    }
    try {
      URI uri = new URI(systemId);
      if ("file".equals(uri.getScheme())) {
        return new File(uri).getPath();
      }
    } catch (Exception notAFileUri) {
      // Shown as it is.
    }
    return systemId;
  }

  static InputSource text(String content, String systemId) {
    InputSource source = new InputSource(new StringReader(content));
    source.setSystemId(systemId);
    return source;
  }

  static String currentDirectoryUri() {
    return fileUri("");
  }
}
