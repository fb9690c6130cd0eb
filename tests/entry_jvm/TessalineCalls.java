// tests/entry_jvm/TessalineCalls.java
//
// Makes several calls of Tessaline.domain in one virtual machine, for the tests of what carries over
// from one call to the next. Each argument is one call, "SWITCH|PATH|SECOND|COL|ROW|BLOCK|MODE", where
// a PATH or SECOND of "<null>" passes null. Prints each result text as soon as it comes, behind a line
// "=== call N", and once all calls are made prints every result again, behind "--- call N": the
// strings of earlier calls must not change when later calls overwrite the library's result buffer.

public class TessalineCalls {
  public static void main(String[] args) {
    String[] results = new String[args.length];
    for (int i = 0; i < args.length; ++i) {
      String[] f = args[i].split("\\|", -1);
      results[i] = Tessaline.domain(Integer.parseInt(f[0]), text(f[1]), text(f[2]),
                                    Integer.parseInt(f[3]), Integer.parseInt(f[4]),
                                    Integer.parseInt(f[5]), Integer.parseInt(f[6]));
      System.out.print("=== call " + (i + 1) + "\n" + results[i]);
    }
    for (int i = 0; i < args.length; ++i) System.out.print("--- call " + (i + 1) + "\n" + results[i]);
  }

  private static String text(String field) {
    return field.equals("<null>") ? null : field;
  }
}
