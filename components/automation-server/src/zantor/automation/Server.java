package zantor.automation;

import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The automation server behind the AltovaXML class: one process serves every application,
 * validator and XSLT 2.0 object of one program run, one request at a time.
 *
 * <p>Protocol, on standard input and output (standard output carries nothing else; the JVM's and
 * Saxon's own messages go to standard error):
 *
 * <ul>
 *   <li>A message is one line of UTF-8 text ended by LF. Its fields are separated by TAB; inside
 *       a field, backslash, TAB, LF and CR are written as {@code \\}, {@code \t}, {@code \n},
 *       {@code \r}.
 *   <li>A request is a verb and its fields; the reply is {@code OK} and its fields, or {@code ERR}
 *       and a message. Requests carry all of their state, so the server keeps no objects for the
 *       client and a restarted server needs nothing replayed.
 *   <li>{@code HELLO} → {@code OK zantor-automation 1}: the client's start-up check.
 *   <li>{@code VALIDATE path} → {@code OK 1} (valid) or {@code OK 0 message} (invalid; the
 *       message names line and column of the first error).
 *   <li>{@code TRANSFORM inputKind input xslKind xsl xslBase outputKind output} with inputKind
 *       and xslKind {@code file}, {@code text} or {@code none} (not given), xslBase the file path
 *       from which a stylesheet text's relative references resolve (empty: the current folder),
 *       outputKind {@code file} (output is the path written) or
 *       {@code string} (output is ignored) → {@code OK} or {@code OK result}; a failure gives
 *       {@code ERR} with Saxon's own message.
 *   <li>{@code QUIT} (no reply), or the end of standard input, ends the server.
 * </ul>
 */
public final class Server {
  static final String GREETING = "zantor-automation";
  static final String VERSION = "1";

  private final Validation validation = new Validation();
  private final Transformation transformation = new Transformation();

  public static void main(String[] args) throws IOException {
    // XML sets no limit on the length of a name; the JDK's parser stops at 1,000 characters
    // even with secure processing off. Its count of entity expansions stays as it is. (The
    // documented "0 = no limit" makes this JDK refuse every name, hence the largest limit.)
    System.setProperty("jdk.xml.maxXMLNameLimit", String.valueOf(Integer.MAX_VALUE));
    DocumentLimits.setDefaults();
    Catalogs.refuseNetworkReads();
    // Anything that a library prints to System.out would corrupt the protocol.
    OutputStream protocol = new FileOutputStream(FileDescriptor.out);
    System.setOut(System.err);
    BufferedReader in =
        new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    new Server().serve(in, protocol);
  }

  void serve(BufferedReader in, OutputStream out) throws IOException {
    String line;
    while ((line = in.readLine()) != null) {
      List<String> request = decode(line);
      if (request.get(0).equals("QUIT")) {
        return;
      }
      reply(out, answer(request));
    }
  }

  private List<String> answer(List<String> request) {
    try {
      switch (request.get(0)) {
        case "HELLO":
          return List.of("OK", GREETING, VERSION);
        case "VALIDATE":
          expectFields(request, 2);
          String error = validation.validate(request.get(1));
          return error == null ? List.of("OK", "1") : List.of("OK", "0", error);
        case "TRANSFORM":
          expectFields(request, 8);
          String result =
              transformation.transform(
                  request.get(1), request.get(2), request.get(3), request.get(4),
                  request.get(5), request.get(6), request.get(7));
          return result == null ? List.of("OK") : List.of("OK", result);
        default:
          return List.of("ERR", "Unknown request: " + request.get(0));
      }
    } catch (Transformation.Failure failure) {
      return List.of("ERR", failure.getMessage());
    } catch (Throwable unexpected) {
      // One bad request (a runaway stylesheet exhausting the stack, say) must not end the
      // server for the rest of the run.
      unexpected.printStackTrace();
      return List.of("ERR", "Internal error of the automation server: " + unexpected);
    }
  }

  private static void expectFields(List<String> request, int count) {
    if (request.size() != count) {
      throw new IllegalArgumentException(
          request.get(0) + " takes " + (count - 1) + " fields, got " + (request.size() - 1));
    }
  }

  private static void reply(OutputStream out, List<String> fields) throws IOException {
    out.write(encode(fields).getBytes(StandardCharsets.UTF_8));
    out.flush();
  }

  static String encode(List<String> fields) {
    StringBuilder line = new StringBuilder();
    for (int i = 0; i < fields.size(); ++i) {
      if (i > 0) {
        line.append('\t');
      }
      String field = fields.get(i);
      for (int j = 0; j < field.length(); ++j) {
        char c = field.charAt(j);
        switch (c) {
          case '\\': line.append("\\\\"); break;
          case '\t': line.append("\\t"); break;
          case '\n': line.append("\\n"); break;
          case '\r': line.append("\\r"); break;
          default: line.append(c);
        }
      }
    }
    return line.append('\n').toString();
  }

  static List<String> decode(String line) {
    List<String> fields = new ArrayList<>();
    StringBuilder field = new StringBuilder();
    for (int i = 0; i < line.length(); ++i) {
      char c = line.charAt(i);
      if (c == '\t') {
        fields.add(field.toString());
        field.setLength(0);
      } else if (c == '\\' && i + 1 < line.length()) {
        char escaped = line.charAt(++i);
        field.append(escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped);
      } else {
        field.append(c);
      }
    }
    fields.add(field.toString());
    return fields;
  }
}
