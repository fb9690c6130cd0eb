// bench/JvmFiles.java
//
// The baseline of the benchmark's batch rows: analyses the given eye-monitor files one after another
// through the typed API, tessaline.EyeMonitor.analyse, in this one JVM, as a Java program that takes
// an archive one file at a time would. The library is loaded before the timing starts.
//
//   java -Djava.library.path=DIR -cp HOST_JAR:THIS_JAR JvmFiles FILE...
//
// Prints "files <seconds>": from before the first call to after the last. Exits 1 when a call fails.

import java.nio.file.Path;
import java.util.Locale;
import tessaline.EyeMonitor;
import tessaline.NativeLoader;
import tessaline.PlotMode;

public class JvmFiles {
  public static void main(String[] args) throws Exception {
    NativeLoader.load();
    long start = System.nanoTime();
    for (String file : args) EyeMonitor.analyse(Path.of(file), PlotMode.LANE_ERRORS);
    System.out.printf(Locale.ROOT, "files %.9f%n", (System.nanoTime() - start) * 1e-9);
  }
}
