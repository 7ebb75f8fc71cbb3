package zantor.automation;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.io.Reader;
import java.io.StringWriter;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.xml.transform.Source;
import javax.xml.transform.TransformerException;
import javax.xml.transform.sax.SAXSource;
import net.sf.saxon.Configuration;
import net.sf.saxon.event.Receiver;
import net.sf.saxon.expr.XPathContext;
import net.sf.saxon.lib.CollectionFinder;
import net.sf.saxon.lib.Resource;
import net.sf.saxon.lib.ResourceCollection;
import net.sf.saxon.lib.ResultDocumentResolver;
import net.sf.saxon.lib.StandardErrorListener;
import net.sf.saxon.lib.StandardLogger;
import net.sf.saxon.lib.StandardResultDocumentResolver;
import net.sf.saxon.lib.StandardUnparsedTextResolver;
import net.sf.saxon.lib.UnparsedTextURIResolver;
import net.sf.saxon.om.SpaceStrippingRule;
import net.sf.saxon.resource.JarCollection;
import net.sf.saxon.resource.StandardCollectionFinder;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.SaxonApiException;
import net.sf.saxon.s9api.Serializer;
import net.sf.saxon.s9api.XsltCompiler;
import net.sf.saxon.s9api.XsltExecutable;
import net.sf.saxon.s9api.XsltTransformer;
import net.sf.saxon.serialize.SerializationProperties;
import net.sf.saxon.trans.XPathException;
import org.xml.sax.InputSource;

/**
 * The XSLT 2.0 processor, on Saxon-HE. Compiled stylesheets are kept in a small cache, so a
 * stylesheet used for file after file (the Schematron engine's, say) is compiled once.
 */
final class Transformation {
  /** A failed transformation; the message is Saxon's own report. */
  static final class Failure extends Exception {
    private static final long serialVersionUID = 1L;

    Failure(String message) {
      super(message);
    }
  }

  private static final int CACHED_STYLESHEETS = 16;

  private final Processor processor = new Processor(false);
  private final Map<String, XsltExecutable> stylesheets =
      new LinkedHashMap<>(CACHED_STYLESHEETS, 0.75f, true) {
        private static final long serialVersionUID = 1L;

        @Override
        protected boolean removeEldestEntry(Map.Entry<String, XsltExecutable> eldest) {
          return size() > CACHED_STYLESHEETS;
        }
      };

  Transformation() {
    Configuration configuration = processor.getUnderlyingConfiguration();
    configuration.setSourceParserClass(LocalOnlyReader.class.getName());
    configuration.setStyleParserClass(LocalOnlyReader.class.getName());
    configuration.setURIResolver(LocalOnly.STYLESHEET_MODULES);
    configuration.setUnparsedTextURIResolver(new LocalOnlyText());
    configuration.setCollectionFinder(new LocalOnlyCollections());
  }

  /**
   * unparsed-text(), unparsed-text-lines(), json-doc() and their -available() checks: Saxon's own
   * reader, behind the rules of the other readers.
   */
  private static final class LocalOnlyText implements UnparsedTextURIResolver {
    private final StandardUnparsedTextResolver standard = new StandardUnparsedTextResolver();

    @Override
    public Reader resolve(URI address, String encoding, Configuration configuration)
        throws XPathException {
      String reason = LocalOnly.refusalReason(address.toString());
      if (reason != null) {
        // The error of a resource that cannot be read, so unparsed-text-available() says false.
        throw new XPathException(reason, "FOUT1170");
      }
      return standard.resolve(address, encoding, configuration);
    }
  }

  /**
   * collection() and uri-collection(): a local folder, archive or catalogue only, and from a
   * catalogue only local documents (Saxon reads a jar: address, a catalogue at any other address
   * and the documents that a catalogue lists by itself).
   */
  private static final class LocalOnlyCollections implements CollectionFinder {
    private final StandardCollectionFinder standard = new StandardCollectionFinder();

    @Override
    public ResourceCollection findCollection(XPathContext context, String address)
        throws XPathException {
      if (address == null) {
        return standard.findCollection(context, null);
      }
      String reason = LocalOnly.refusalReason(address, true);
      if (reason != null) {
        throw new XPathException(reason, "FODC0002");
      }
      ResourceCollection collection = standard.findCollection(context, address);
      // An archive's entries are read from the local archive itself.
      return collection instanceof JarCollection ? collection : new LocalOnlyCollection(collection);
    }
  }

  /** A collection whose resources are checked before the first of them is read. */
  private static final class LocalOnlyCollection implements ResourceCollection {
    private final ResourceCollection collection;

    LocalOnlyCollection(ResourceCollection collection) {
      this.collection = collection;
    }

    @Override
    public String getCollectionURI() {
      return collection.getCollectionURI();
    }

    @Override
    public Iterator<String> getResourceURIs(XPathContext context) throws XPathException {
      return collection.getResourceURIs(context);
    }

    @Override
    public Iterator<? extends Resource> getResources(XPathContext context) throws XPathException {
      for (Iterator<String> addresses = collection.getResourceURIs(context);
          addresses.hasNext(); ) {
        String reason = LocalOnly.refusalReason(addresses.next());
        if (reason != null) {
          throw new XPathException(reason, "FODC0002");
        }
      }
      return collection.getResources(context);
    }

    @Override
    public boolean isStable(XPathContext context) {
      return collection.isStable(context);
    }

    @Override
    public boolean stripWhitespace(SpaceStrippingRule rule) {
      return collection.stripWhitespace(rule);
    }
  }

  private static final ResultDocumentResolver RESULT_DOCUMENTS = new LocalOnlyResultDocuments();

  /** xsl:result-document writes local files only (Saxon writes any other address by itself). */
  private static final class LocalOnlyResultDocuments implements ResultDocumentResolver {
    private final StandardResultDocumentResolver standard = new StandardResultDocumentResolver();

    @Override
    public Receiver resolve(
        XPathContext context, String href, String baseUri, SerializationProperties properties)
        throws XPathException {
      String reason = LocalOnly.refusalReason(LocalOnly.resolve(href, baseUri));
      if (reason != null) {
        throw new XPathException(reason, "SXRD0001");
      }
      return standard.resolve(context, href, baseUri, properties);
    }
  }

  /**
   * The result text for outputKind "string", null after writing the file of outputKind "file".
   * A stylesheet given as text resolves its relative references from the file xslBase names, or
   * from the current folder when xslBase is empty.
   */
  String transform(
      String inputKind, String input, String xslKind, String xsl, String xslBase,
      String outputKind, String output) throws Failure {
    Report report = new Report();
    XsltExecutable stylesheet = compile(xslKind, xsl, baseUri(xslBase), report);
    XsltTransformer transformer = stylesheet.load();
    transformer.setErrorListener(report);
    transformer.getUnderlyingController().setResultDocumentResolver(RESULT_DOCUMENTS);
    transformer.setSource(source(inputKind, input));
    try {
      if (outputKind.equals("string")) {
        StringWriter text = new StringWriter();
        transformer.setDestination(processor.newSerializer(text));
        transformer.transform();
        report.failIfRefused();
        return text.toString();
      }
      if (!outputKind.equals("file")) {
        throw new Failure("Unknown output kind: " + outputKind);
      }
      writeFile(transformer, new File(output).getAbsoluteFile().toPath(), report);
      return null;
    } catch (SaxonApiException error) {
      throw new Failure(report.text(error));
    } catch (IOException error) {
      String reason =
          error instanceof NoSuchFileException ? "its folder does not exist" : error.toString();
      throw new Failure("Unable to write the output file " + output + ": " + reason);
    }
  }

  /** The result replaces the output file whole, or not at all. */
  private void writeFile(XsltTransformer transformer, Path output, Report report)
      throws SaxonApiException, IOException, Failure {
    // Created with the default permissions, as the output file itself would be.
    Path temporary =
        Files.createFile(
            output.resolveSibling(
                "." + output.getFileName() + "." + ProcessHandle.current().pid() + "."
                    + System.nanoTime() + ".part"));
    try {
      Serializer serializer = processor.newSerializer(temporary.toFile());
      transformer.setDestination(serializer);
      transformer.transform();
      serializer.close();
      report.failIfRefused();
      Files.move(temporary, output, StandardCopyOption.REPLACE_EXISTING,
          StandardCopyOption.ATOMIC_MOVE);
    } finally {
      Files.deleteIfExists(temporary);
    }
  }

  private static String baseUri(String basePath) {
    return basePath.isEmpty() ? LocalOnly.currentDirectoryUri() : LocalOnly.fileUri(basePath);
  }

  private XsltExecutable compile(String kind, String xsl, String base, Report report)
      throws Failure {
    String key;
    Source source;
    if (kind.equals("file")) {
      File file = new File(xsl).getAbsoluteFile();
      key = "file\u0000" + file.getPath() + "\u0000" + file.lastModified() + "\u0000" + file.length();
      source = source(kind, xsl);
    } else if (kind.equals("text")) {
      key = "text\u0000" + base + "\u0000" + xsl;
      source = new SAXSource(new LocalOnlyReader(), LocalOnly.text(xsl, base));
    } else if (kind.equals("none")) {
      throw new Failure("No stylesheet was given.");
    } else {
      throw new Failure("Unknown stylesheet kind: " + kind);
    }
    XsltExecutable cached = stylesheets.get(key);
    if (cached != null) {
      return cached;
    }
    XsltCompiler compiler = processor.newXsltCompiler();
    compiler.setErrorListener(report);
    try {
      XsltExecutable compiled = compiler.compile(source);
      stylesheets.put(key, compiled);
      return compiled;
    } catch (SaxonApiException error) {
      throw new Failure(report.text(error));
    }
  }

  /** A file by its path, or a text whose relative references resolve from the current folder. */
  private static Source source(String kind, String value) throws Failure {
    switch (kind) {
      case "file":
        return new SAXSource(new LocalOnlyReader(), new InputSource(LocalOnly.fileUri(value)));
      case "text":
        return new SAXSource(
            new LocalOnlyReader(), LocalOnly.text(value, LocalOnly.currentDirectoryUri()));
      case "none":
        throw new Failure("No input document was given.");
      default:
        throw new Failure("Unknown input kind: " + kind);
    }
  }

  /**
   * Saxon's own error report, as its command line would print it. Saxon's exceptions only say
   * that errors were reported; the listener keeps what they were.
   */
  private static final class Report extends StandardErrorListener {
    private final ByteArrayOutputStream bytes = new ByteArrayOutputStream();

    Report() {
      setLogger(new StandardLogger(new PrintStream(bytes, true, StandardCharsets.UTF_8)));
    }

    private Throwable refusal;

    /**
     * A warning does not fail a transformation, except a refused read: document() recovers from
     * one with an empty result, which would hide that the stylesheet asked for a remote address.
     */
    @Override
    public void warning(TransformerException exception) {
      Throwable found = LocalOnly.refusalIn(exception);
      if (found != null) {
        refusal = found;
        super.error(exception);
      }
    }

    /** A refused read ends the transformation as failed. */
    void failIfRefused() throws Failure {
      if (refusal != null) {
        throw new Failure(text(refusal));
      }
    }

    String text(Throwable error) {
      String report = bytes.toString(StandardCharsets.UTF_8).strip();
      return report.isEmpty() ? String.valueOf(error.getMessage()) : report;
    }
  }
}
