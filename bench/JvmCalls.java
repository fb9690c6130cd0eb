// bench/JvmCalls.java
//
// The benchmark's JVM case: calls the native method domain of the real host class Tessaline on one
// eye-monitor file a number of times in this one JVM, timing each call on its own. The class is loaded,
// and with it the library, before the first timed call.
//
//   java -Djava.library.path=DIR -cp HOST_JAR:THIS_JAR JvmCalls FILE PLOT_MODE CALLS
//
// Prints "load <seconds>", then one "call <seconds>" line per call, then "text" and the result text of
// the last call. Exits 1 when two calls return different texts.

import java.util.Locale;

public class JvmCalls {
  public static void main(String[] args) throws Exception {
    String file = args[0];
    int plotMode = Integer.parseInt(args[1]);
    int calls = Integer.parseInt(args[2]);

    long loadStart = System.nanoTime();
    Class.forName("Tessaline");
    System.out.printf(Locale.ROOT, "load %.9f%n", (System.nanoTime() - loadStart) * 1e-9);

    String first = null;
    String text = null;
    for (int k = 0; k < calls; ++k) {
      long start = System.nanoTime();
      text = Tessaline.domain(1, file, "", 1, 0, 2, plotMode);
      long end = System.nanoTime();
      System.out.printf(Locale.ROOT, "call %.9f%n", (end - start) * 1e-9);
      if (first == null) first = text;
      if (!text.equals(first)) {
        System.out.println("call " + k + " returned another text");
        System.exit(1);
      }
    }
    System.out.print("text\n" + text);
    System.out.flush();
  }
}
