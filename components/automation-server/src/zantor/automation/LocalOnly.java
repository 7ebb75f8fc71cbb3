package zantor.automation;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.StringReader;
import java.net.MalformedURLException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Set;
import java.util.regex.Pattern;
import javax.xml.XMLConstants;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParserFactory;
import javax.xml.transform.TransformerException;
import javax.xml.transform.URIResolver;
import javax.xml.transform.sax.SAXSource;
import org.w3c.dom.ls.LSInput;
import org.w3c.dom.ls.LSResourceResolver;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.SAXNotRecognizedException;
import org.xml.sax.SAXNotSupportedException;
import org.xml.sax.XMLReader;

/**
 * The server reads DTDs, entities, schemas, stylesheets and documents from local regular files
 * only. Every resolver checks the address that would be read, after resolving it against its
 * base, and lets through only a path or a file: URL whose host is empty or "localhost": the JDK
 * reads a file: URL that names any other host over FTP, so "file://host/x.dtd" and a relative
 * "//host/x.dtd" are network reads too. Anything else (http:, ftp:, jar:, ...) and anything that
 * is no regular file (a device, a pipe, a folder, a file of /proc or /sys) ends the request with
 * an error instead of a fetch (or a hang). The program's own parsers keep the same rule.
 *
 * <p>The JDK's own parser is pinned with newDefaultInstance(), because Saxon's manifest puts
 * Xerces-J on the class path, which would otherwise take over; secure processing keeps the JDK's
 * limits on, with the numbers of DocumentLimits.
 */
final class LocalOnly {
  private LocalOnly() {}

  /** What the resolvers throw for a refused read, so a report can tell it from other failures. */
  interface Refused {}

  static final class RefusedEntity extends SAXException implements Refused {
    private static final long serialVersionUID = 1L;

    RefusedEntity(String reason) {
      super(reason);
    }
  }

  static final class RefusedResource extends TransformerException implements Refused {
    private static final long serialVersionUID = 1L;

    RefusedResource(String reason) {
      super(reason);
    }
  }

  private static final Pattern SCHEME = Pattern.compile("^[A-Za-z][A-Za-z0-9+.-]*:");

  /**
   * The local file that an absolute address names, or null when it names no local file. The
   * address is read as java.net.URL reads it (surrounding white space and control characters
   * dropped), so that no address passes here as local that the JDK would fetch from elsewhere.
   */
  static Path localFile(String address) {
    if (address == null) {
      return null;
    }
    String text = trimAsUrlDoes(address);
    try {
      if (!SCHEME.matcher(text).find()) {
        // A network-path reference ("//host/x") is a remote file on any base.
        return text.startsWith("//") ? null : Paths.get(text);
      }
      int colon = text.indexOf(':');
      if (!text.substring(0, colon).equalsIgnoreCase("file")) {
        return null;
      }
      String rest = text.substring(colon + 1);
      if (rest.startsWith("//")) {
        int pathStart = rest.indexOf('/', 2);
        String authority = pathStart < 0 ? rest.substring(2) : rest.substring(2, pathStart);
        if (!authority.isEmpty() && !authority.equalsIgnoreCase("localhost")) {
          return null;
        }
        rest = pathStart < 0 ? "" : rest.substring(pathStart);
      }
      for (char end : new char[] {'#', '?'}) {
        int at = rest.indexOf(end);
        if (at >= 0) {
          rest = rest.substring(0, at);
        }
      }
      return Paths.get(percentDecoded(rest));
    } catch (IllegalArgumentException unreadable) {
      return null;
    }
  }

  private static String trimAsUrlDoes(String text) {
    int start = 0;
    int end = text.length();
    while (start < end && text.charAt(start) <= ' ') {
      ++start;
    }
    while (end > start && text.charAt(end - 1) <= ' ') {
      --end;
    }
    return text.substring(start, end);
  }

  /** Percent escapes decoded as UTF-8 bytes; a "%" without two hexadecimal digits stays. */
  private static String percentDecoded(String text) {
    StringBuilder decoded = new StringBuilder();
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    for (int i = 0; i < text.length(); ++i) {
      if (text.charAt(i) == '%' && isHex(text, i + 1) && isHex(text, i + 2)) {
        bytes.write(Integer.parseInt(text.substring(i + 1, i + 3), 16));
        i += 2;
        continue;
      }
      decoded.append(bytes.toString(StandardCharsets.UTF_8)).append(text.charAt(i));
      bytes.reset();
    }
    return decoded.append(bytes.toString(StandardCharsets.UTF_8)).toString();
  }

  private static boolean isHex(String text, int at) {
    return at < text.length() && Character.digit(text.charAt(at), 16) >= 0;
  }

  /** Null when the address may be read; otherwise why it is not. */
  static String refusalReason(String address) {
    return refusalReason(address, false);
  }

  /** The same for an address that may also name a local folder (a collection's). */
  static String refusalReason(String address, boolean folderAllowed) {
    if (address == null) {
      return null;
    }
    Path file = localFile(address);
    if (file == null) {
      return "Not read: " + address + " is not a local file (only local files are read)";
    }
    // Reading /dev/stdin would take the server's own requests, and a pipe or terminal may
    // never end.
    if (Files.exists(file)
        && ((!Files.isRegularFile(file) && !(folderAllowed && Files.isDirectory(file)))
            || isOnKernelInterfaceFileSystem(file))) {
      return "Not read: " + file + " is not a regular file";
    }
    return null;
  }

  /**
   * The kernel's interface file systems, by the type names that the JDK reads from the mount
   * table. Their files look regular but are not: /proc/kmsg blocks its reader for ever, and
   * /proc/PID/root leads back into the whole file system.
   */
  private static final Set<String> KERNEL_INTERFACE_FILE_SYSTEMS =
      Set.of("proc", "sysfs", "debugfs", "tracefs", "securityfs", "cgroup", "cgroup2", "bpf");

  /** Told by the file system's type, so a link or a bind mount elsewhere is caught as well. */
  private static boolean isOnKernelInterfaceFileSystem(Path file) {
    try {
      return KERNEL_INTERFACE_FILE_SYSTEMS.contains(Files.getFileStore(file).type());
    } catch (IOException | SecurityException unknown) {
      return false;
    }
  }

  /** The refused read behind an exception, or null when there is none. */
  static Throwable refusalIn(Throwable error) {
    for (Throwable cause = error; cause != null; cause = cause.getCause()) {
      if (cause instanceof Refused) {
        return cause;
      }
    }
    return null;
  }

  /**
   * The local copy that an XML catalog names for an entity or DTD, under the same rule as the
   * address it stands for; null when there is none, and the address itself is read.
   */
  static InputSource catalogCopy(String publicId, String systemId) throws SAXException {
    String copy = Catalogs.localCopy(publicId, systemId);
    if (copy == null) {
      return null;
    }
    checkEntity(copy);
    InputSource source = new InputSource(copy);
    source.setPublicId(publicId);
    return source;
  }

  static void checkEntity(String systemId) throws SAXException {
    String reason = refusalReason(systemId);
    if (reason != null) {
      throw new RefusedEntity(reason);
    }
  }

  /**
   * The same rule for XML Schema imports, includes and redefinitions, and for the DTDs and
   * entities of schema documents, which untrusted input refuses as well.
   */
  static final LSResourceResolver SCHEMAS =
      new LSResourceResolver() {
        @Override
        public LSInput resolveResource(
            String type, String namespaceURI, String publicId, String systemId, String baseURI) {
          String copy = Catalogs.localCopy(publicId, systemId);
          String address = copy != null ? copy : resolve(systemId, baseURI);
          String reason = refusalReason(address);
          if (reason == null && UntrustedInput.SET && XMLConstants.XML_DTD_NS_URI.equals(type)) {
            reason = UntrustedInput.refusal(systemId);
          }
          if (reason != null) {
            throw new IllegalStateException(reason);
          }
          return copy != null ? Catalogs.schemaInput(copy, publicId) : null;
        }
      };

  /**
   * A stylesheet's xsl:include and xsl:import, and document(), doc() and the collections'
   * catalogues, go through the local-only reader; an XML catalog may name a local copy of the
   * address.
   */
  static final URIResolver STYLESHEET_MODULES =
      (href, base) -> {
        String copy = Catalogs.localCopy(null, href);
        String resolved = copy != null ? copy : resolve(href, base);
        String reason = refusalReason(resolved);
        if (reason != null) {
          throw new RefusedResource(reason);
        }
        return new SAXSource(new LocalOnlyReader(), new InputSource(resolved));
      };

  /**
   * The address `href` names from `base`, as the JDK resolves it; `href` itself when it cannot
   * be resolved (then it has no scheme and is read as a path, or refused as a network path).
   */
  static String resolve(String href, String base) {
    if (href == null || base == null || base.isEmpty() || SCHEME.matcher(href).find()) {
      return href;
    }
    try {
      return new URI(base).resolve(new URI(href)).toString();
    } catch (URISyntaxException | IllegalArgumentException notAnUri) {
      // URL is lenient where URI is not (spaces, non-ASCII characters).
    }
    try {
      return new URL(new URL(base), href).toString();
    } catch (MalformedURLException notAnUrl) {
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

  /**
   * A namespace-aware reader of the JDK that reads local files only: the parser under a
   * LocalOnlyReader, which checks every entity and DTD that it reads.
   */
  static XMLReader newReader(boolean validating) {
    try {
      XMLReader reader = newParserFactory(validating).newSAXParser().getXMLReader();
      restrictAccess(reader);
      return reader;
    } catch (ParserConfigurationException | SAXException e) {
      throw new IllegalStateException("The JDK parser cannot be set up", e);
    }
  }

  /** Behind the resolvers: the JDK itself refuses any scheme but file. */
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

  /** A document given as text, which knows its size. */
  static final class Text extends InputSource {
    final long length;

    Text(String content, String systemId) {
      super(new StringReader(content));
      setSystemId(systemId);
      length = content.length();
    }
  }

  static InputSource text(String content, String systemId) {
    return new Text(content, systemId);
  }

  static String currentDirectoryUri() {
    return fileUri("");
  }
}
