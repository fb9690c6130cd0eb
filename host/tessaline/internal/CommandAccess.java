// host/tessaline/internal/CommandAccess.java
//
// What the tessaline command asks of the typed API beyond its public calls, without making it
// public: an analysis that refuses an input which is a picture, as a batch over a folder of captures
// needs. The look at the file's first bytes is the library's own, made on the file it opened (which
// refuses what is no regular file without waiting), so that no file is opened twice and no open
// waits. The package tessaline offers the call here when its class EyeMonitor is loaded; the module
// does not export this package.

package tessaline.internal;

import java.io.IOException;
import java.nio.file.Path;
import tessaline.Analysis;
import tessaline.AnalysisOptions;
import tessaline.PlotMode;

/** The typed API's calls that only the command makes. */
public final class CommandAccess {
  /** An analysis as {@code EyeMonitor.analyse(file, mode, options)} makes it. */
  public interface Analyser {
    /** Analyses file as the typed API does; see {@code EyeMonitor.analyse}. */
    Analysis analyse(Path file, PlotMode mode, AnalysisOptions options) throws IOException;
  }

  private static Analyser refusingPictures;

  private CommandAccess() {}

  /** Takes the analysis that refuses pictures; only the first offer counts. */
  public static synchronized void offer(Analyser analyser) {
    if (refusingPictures == null) refusingPictures = analyser;
  }

  /**
   * Returns the analysis that ends in {@code AnalysisError.PICTURE} for an input that begins as a
   * BMP, PNG, JPEG or GIF picture does, and is otherwise that of {@code EyeMonitor.analyse}.
   */
  public static Analyser refusingPictures() {
    try {
      Class.forName("tessaline.EyeMonitor", true, CommandAccess.class.getClassLoader());
    } catch (ClassNotFoundException missing) {
      throw new IllegalStateException("the typed API is not beside the command", missing);
    }
    synchronized (CommandAccess.class) {
      return refusingPictures;
    }
  }
}
