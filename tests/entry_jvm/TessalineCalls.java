// tests/entry_jvm/TessalineCalls.java
//
// Makes several calls of Tessaline.domain in one virtual machine, for the tests of what carries over
// from one call to the next. Each argument is one call, "SWITCH|PATH|SECOND|COL|ROW|BLOCK|MODE", where
// a PATH or SECOND of "<null>" passes null. Prints each result text as soon as it comes, behind a line
// "=== call N", and once all calls are made prints every result again, behind "--- call N": the
// strings of earlier calls must not change when later calls overwrite the library's result buffer.
// A PATH of "hex:" and hexadecimal digits passes the UTF-8 text those bytes spell; everything is
// printed in UTF-8, whatever the platform's default.

import java.io.FileOutputStream;
import java.io.FileDescriptor;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.HexFormat;

public class TessalineCalls {
  public static void main(String[] args) {
    PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true,
                                      StandardCharsets.UTF_8);
    String[] results = new String[args.length];
    for (int i = 0; i < args.length; ++i) {
      String[] f = args[i].split("\\|", -1);
      results[i] = Tessaline.domain(Integer.parseInt(f[0]), text(f[1]), text(f[2]),
                                    Integer.parseInt(f[3]), Integer.parseInt(f[4]),
                                    Integer.parseInt(f[5]), Integer.parseInt(f[6]));
      out.print("=== call " + (i + 1) + "\n" + results[i]);
    }
    for (int i = 0; i < args.length; ++i) out.print("--- call " + (i + 1) + "\n" + results[i]);
  }

  private static String text(String field) {
    if (field.equals("<null>")) return null;
    if (field.startsWith("hex:")) {
      return new String(HexFormat.of().parseHex(field.substring(4)), StandardCharsets.UTF_8);
    }
    return field;
  }
}
