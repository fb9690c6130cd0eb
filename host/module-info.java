// host/module-info.java
//
// The module tessaline: the typed Java API of TessalineInterface, with the natives it loads and the
// command it also is (java -jar tessaline.jar). Only the API is exported; the command's packages
// (tessaline.command, tessaline.command.batch, tessaline.command.report), the JSON of an analysis
// (tessaline.json) and the natives stay inside.

/**
 * TessalineInterface: analyses eye-monitor files and hands each lane's answer over as data. Start
 * with {@link tessaline.EyeMonitor}.
 */
module tessaline {
  exports tessaline;
  // The batch hands its own JVM options on to its worker processes.
  requires java.management;
}
