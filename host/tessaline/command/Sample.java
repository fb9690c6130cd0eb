// host/tessaline/command/Sample.java
//
// The sample eye-monitor file the jar carries, for the command without a file: written once into
// tessaline-sample/ under the current folder, where its pictures land too, and used from there by
// every later run.

package tessaline.command;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import tessaline.command.batch.ExitStatus;

/** The sample the command analyses when it is given no file. */
public final class Sample {
  /** Where the jar carries the sample, and where the command puts it, under the current folder. */
  public static final String PATH = "tessaline-sample/eyemon_sample.txt";

  private Sample() {}

  /**
   * Returns the path of the sample under the current folder, first writing it there from the jar
   * when it is not there yet (written beside, then moved into place, so that a run that stops
   * halfway leaves no part of it). Ends the process with status 1 and a line on standard error
   * when the jar carries no sample or it cannot be written.
   *
   * @return {@link #PATH}
   */
  public static String place() {
    Path target = Path.of(PATH);
    if (Files.isRegularFile(target)) return PATH;
    try (InputStream bytes = Sample.class.getResourceAsStream("/" + PATH)) {
      if (bytes == null) throw new IOException("this jar carries no sample");
      Files.createDirectories(target.getParent());
      Path partial = Files.createTempFile(target.getParent(), ".eyemon_sample", ".partial");
      try {
        Files.copy(bytes, partial, StandardCopyOption.REPLACE_EXISTING);
        Files.move(partial, target, StandardCopyOption.ATOMIC_MOVE);
      } finally {
        Files.deleteIfExists(partial);
      }
    } catch (IOException | RuntimeException failure) {
      System.err.println("tessaline: cannot write the sample to " + PATH + ": " + failure.getMessage());
      System.exit(ExitStatus.FAILED.code());
    }
    return PATH;
  }
}
