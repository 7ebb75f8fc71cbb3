package zantor.automation;

/**
 * Documents from sources that the user does not trust. An external entity that names a local
 * file puts the file's text into the document, and from there into the log (a datatype error
 * quotes the value), as XML allows. The program asks for untrusted input by the environment
 * variable ZANTOR_UNTRUSTED, which it sets for its children when the user asked for it in any
 * way; then every parser of the server refuses external entities and external DTD subsets, as
 * the program's own parsers do. XML Schema imports, includes and redefinitions and stylesheet
 * modules are still read.
 */
final class UntrustedInput {
  private UntrustedInput() {}

  private static final String VARIABLE = System.getenv("ZANTOR_UNTRUSTED");

  /** Any value but an empty one or "0", as the program reads it. */
  static final boolean SET = VARIABLE != null && !VARIABLE.isEmpty() && !VARIABLE.equals("0");

  /**
   * The error of an external entity or DTD that untrusted input refuses, by the name that the
   * document gives it: the program's own.
   */
  static String refusal(String systemId) {
    return "The external entity or DTD \"" + systemId
        + "\" was not read: external entities and DTDs are refused for untrusted input.";
  }
}
