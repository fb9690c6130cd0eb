// bench/JvmCalls.java
//
// The benchmark's JVM cases: calls the library on one eye-monitor file a number of times in this one
// JVM, timing each call on its own, through either entry: the native method domain of the real host
// class Tessaline, or the typed API's tessaline.EyeMonitor.analyse. The class that loads the library
// is loaded, and with it the library, before the first timed call.
//
//   java -Djava.library.path=DIR -cp HOST_JAR:THIS_JAR JvmCalls FILE PLOT_MODE CALLS domain|typed
//
// Prints "load <seconds>", then one "call <seconds> <KiB>" line per call, the KiB being how far the
// call raised the JVM's resident memory above what it held just before (the peak, VmHWM, is reset
// before each call; 0 where the system does not allow that), then "text" and what the last call
// returned: the result text of domain, the Analysis of analyse as text. Exits 1 when two calls return
// different results.

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;
import tessaline.EyeMonitor;
import tessaline.PlotMode;

public class JvmCalls {
  private static final Path STATUS = Path.of("/proc/self/status");
  private static final Path CLEAR_REFS = Path.of("/proc/self/clear_refs");

  public static void main(String[] args) throws Exception {
    String file = args[0];
    int plotMode = Integer.parseInt(args[1]);
    int calls = Integer.parseInt(args[2]);
    boolean typed = args[3].equals("typed");
    PlotMode mode = PlotMode.values()[plotMode];
    Path path = Path.of(file);

    long loadStart = System.nanoTime();
    Class.forName(typed ? "tessaline.NativeAnalysis" : "Tessaline");
    System.out.printf(Locale.ROOT, "load %.9f%n", (System.nanoTime() - loadStart) * 1e-9);

    // Each result is compared with the first by equals, and only the last is turned into text: the
    // text of a typed Analysis is long, and making it between the calls would have the JIT compile
    // its string code while a later call runs, whose memory would then count as the call's.
    Object first = null;
    Object result = null;
    for (int k = 0; k < calls; ++k) {
      boolean resetPeak = resetPeak();
      long before = statusKiB("VmRSS:");
      long start = System.nanoTime();
      result = typed ? EyeMonitor.analyse(path, mode)
                     : Tessaline.domain(1, file, "", 1, 0, 2, plotMode);
      long end = System.nanoTime();
      long peak = resetPeak ? Math.max(0, statusKiB("VmHWM:") - before) : 0;
      System.out.printf(Locale.ROOT, "call %.9f %d%n", (end - start) * 1e-9, peak);
      if (first == null) first = result;
      if (!result.equals(first)) {
        System.out.println("call " + k + " returned another result");
        System.exit(1);
      }
    }
    System.out.print("text\n" + result);
    System.out.flush();
  }

  // Sets the peak resident memory back to what is resident now; false where the system refuses.
  private static boolean resetPeak() {
    try {
      Files.writeString(CLEAR_REFS, "5", StandardCharsets.US_ASCII);
      return true;
    } catch (IOException | UnsupportedOperationException e) {
      return false;
    }
  }

  // Returns the KiB of the field (such as "VmRSS:") of this process's status, or 0.
  private static long statusKiB(String field) throws IOException {
    for (String line : Files.readAllLines(STATUS, StandardCharsets.US_ASCII)) {
      if (line.startsWith(field)) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    }
    return 0;
  }
}
