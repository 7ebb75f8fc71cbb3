package zantor.automation;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;

/**
 * The bounds on the work that one document may cause, the program's own numbers on the JDK's
 * limits: the nesting depth, the attributes of one element, and the text that entities produce
 * (at most 10 times the document's size, at least 10,000,000 characters; the JDK counts entities
 * only, and in whole numbers). A document beyond one ends with the program's message for it.
 * The JDK's own count of entity expansions stays as it is.
 */
final class DocumentLimits {
  private DocumentLimits() {}

  static final int MAX_ELEMENT_DEPTH = 10000;
  static final int MAX_ATTRIBUTES_PER_ELEMENT = 10000;
  static final int EXPANSION_FACTOR = 10;
  static final int EXPANSION_FLOOR = 10000000;

  // One entity cannot produce more than all of them, so the total is the bound that counts.
  private static final String[] ENTITY_SIZE_LIMITS = {
    "jdk.xml.totalEntitySizeLimit",
    "jdk.xml.maxGeneralEntitySizeLimit",
    "jdk.xml.maxParameterEntitySizeLimit"
  };

  /**
   * Every parser and schema loader that the JDK makes in this process starts from these, Saxon's
   * and the schema loader's inner ones too; a document that is read whole gets its own
   * expansion budget on top.
   */
  static void setDefaults() {
    System.setProperty("jdk.xml.maxElementDepth", String.valueOf(MAX_ELEMENT_DEPTH));
    System.setProperty("jdk.xml.elementAttributeLimit", String.valueOf(MAX_ATTRIBUTES_PER_ELEMENT));
    for (String limit : ENTITY_SIZE_LIMITS) {
      System.setProperty(limit, String.valueOf(EXPANSION_FLOOR));
    }
  }

  /** The most characters that entities may produce in a document of `size` characters or bytes. */
  static int expansionBudget(long size) {
    return size > (Integer.MAX_VALUE - 1) / EXPANSION_FACTOR
        ? Integer.MAX_VALUE
        : Math.max(EXPANSION_FLOOR, (int) size * EXPANSION_FACTOR);
  }

  /** The same for the local file that `address` names; the floor for any other. */
  static int expansionBudgetOfFile(String address) {
    Path file = LocalOnly.localFile(address);
    try {
      return expansionBudget(file != null && Files.isRegularFile(file) ? Files.size(file) : 0);
    } catch (IOException unreadable) {
      // Its parse fails on its own.
      return EXPANSION_FLOOR;
    }
  }

  /** What takes the JDK's limits as properties: a parser, a schema loader, a validator. */
  interface Limited {
    void setProperty(String name, Object value) throws SAXException;
  }

  static void setExpansionBudget(Limited target, int budget) throws SAXException {
    for (String limit : ENTITY_SIZE_LIMITS) {
      target.setProperty(limit, String.valueOf(budget));
    }
  }

  /**
   * The JDK's error at one of these limits with the program's message, which says which limit
   * it is (the JDK's speaks of "a system property"); any other error as it is.
   */
  static SAXParseException inProgramWords(SAXParseException error, int budget) {
    String message = String.valueOf(error.getMessage());
    String words;
    if (message.startsWith("JAXP00010006:")) {
      words = "Depth limit exceeded: the elements are nested more than " + MAX_ELEMENT_DEPTH
          + " levels deep.";
    } else if (message.startsWith("JAXP00010002:")) {
      words = "Attribute limit exceeded: an element has more than " + MAX_ATTRIBUTES_PER_ELEMENT
          + " attributes.";
    } else if (message.startsWith("JAXP00010003:") || message.startsWith("JAXP00010004:")) {
      words = "Entity expansion limit exceeded: the entity references expand to more than "
          + budget + " characters (" + EXPANSION_FACTOR
          + " times the size of the document, at least " + EXPANSION_FLOOR + ").";
    } else {
      return error;
    }
    // Without the JDK's error as its cause, which Saxon would quote too.
    return new SAXParseException(words, error.getPublicId(), error.getSystemId(),
        error.getLineNumber(), error.getColumnNumber());
  }
}
