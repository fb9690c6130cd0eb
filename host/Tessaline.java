// host/Tessaline.java
//
// The host class of TessalineInterface, in a jar of its own (tessaline-host.jar) beside tessaline.jar,
// which its manifest names. The native method domain analyses one eye-monitor file, writes one
// heat-map picture per lane beside it and returns the result text; a failed analysis ends the whole
// process with status 1 and its error line on standard error: that happens inside the library, not
// here. main is the tessaline command (tessaline.command.Main). Code in a named package calls the
// library through the typed API of the package tessaline.

public class Tessaline {
  // The library is loaded before the first call: from the file the system property
  // tessaline.library names, from java.library.path, or from the natives the jar carries.
  static {
    tessaline.NativeLoader.load();
  }

  // Analyses one eye-monitor file and returns the result text. pathSwitch > 0 reads inputPath, 0 or
  // less the library's built-in default input; secondText is not used. The selectors (0 CM, 1 C1,
  // 2 C2) give a row's column inside a block, its cell row and its block; plotMode is 0 attenuation,
  // 1 boost, 2 lane errors.
  public static native String domain(int pathSwitch, String inputPath, String secondText,
                                     int columnSelector, int rowSelector, int blockSelector,
                                     int plotMode);

  // Runs the tessaline command.
  public static void main(String[] args) {
    tessaline.command.Main.main(args);
  }
}
