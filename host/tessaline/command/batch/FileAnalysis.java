// host/tessaline/command/batch/FileAnalysis.java
//
// The command's analysis of one file through the typed API: the Analysis, or the error it ended in,
// with what the API refuses before calling the library named, by the exception's type, as the
// library names it. The command's single-file form and each worker of a batch analyse through here,
// so that both give the same answer for the same file.

package tessaline.command.batch;

import java.io.IOException;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.time.OffsetDateTime;
import java.util.List;
import java.util.Optional;
import tessaline.Analysis;
import tessaline.AnalysisError;
import tessaline.AnalysisException;
import tessaline.AnalysisOptions;
import tessaline.Axis;
import tessaline.EyeMonitor;
import tessaline.PathTooLongException;
import tessaline.Pictures;
import tessaline.PlotMode;
import tessaline.Warning;
import tessaline.internal.CommandAccess;
import tessaline.internal.PathBytes;

/** Analyses one file as the command does. */
public final class FileAnalysis {
  private FileAnalysis() {}

  /** What an analysis gave: the analysis, or how it failed. */
  public sealed interface Outcome permits Analysed, Failed {}

  /** An analysis that ran. */
  public record Analysed(Analysis analysis) implements Outcome {}

  /**
   * An analysis that failed.
   *
   * @param error the error's name: an {@link AnalysisError}, or a {@link BatchError} of a batch
   * @param message the error's message, as the command's error line gives it
   * @param detail the detail: a path, {@code Line: N}, or empty
   * @param pictures the pictures written before it failed, in lane order
   * @param fileDate the file's date, where the call had read it
   * @param warnings what the reading had noticed before it failed
   */
  public record Failed(String error, String message, String detail, List<Path> pictures,
                       Optional<OffsetDateTime> fileDate, List<Warning> warnings)
      implements Outcome {
    /** Makes the failure of a library error that the call did not reach. */
    public Failed(AnalysisError error, String detail, List<Path> pictures) {
      this(error.name(), error.message(), detail, pictures, Optional.empty(), List.of());
    }

    /** Makes the failure of a batch's own error, which writes no picture. */
    public Failed(BatchError error, String detail) {
      this(error.name(), error.message(), detail, List.of(), Optional.empty(), List.of());
    }

    /** Makes the failure of the library's error, with what the call knew. */
    public Failed(AnalysisException e) {
      this(e.error().name(), e.error().message(), e.detail(), e.pictures(), e.fileDate(),
           e.warnings());
    }

    /** Makes a failure with unmodifiable copies of the lists. */
    public Failed {
      pictures = List.copyOf(pictures);
      warnings = List.copyOf(warnings);
    }
  }

  /**
   * Analyses file in mode with the axis selectors (0 CM, 1 C1, 2 C2) along a block, up its cells
   * and from block to block, its pictures going where pictures says. A selector outside 0 to 2
   * fails as the library's invalid selector; a path longer than the library holds as
   * PATH_TOO_LONG, before anything looks at it; an input the API refuses before the call fails as
   * the library would: a text that is no path, a missing, unreadable or folder input as an input
   * that cannot be opened (its detail file as given); a picture path too
   * long as an output that cannot be opened whose detail names the limit and then that picture's
   * path, as the library's own refusal reads.
   */
  public static Outcome analyse(String file, PlotMode mode, List<Integer> axes,
                                Pictures pictures) {
    try {
      return analyse(Path.of(file), file, mode, axes, pictures, false);
    } catch (InvalidPathException notAPath) {
      return new Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, file, List.of());
    }
  }

  /**
   * Analyses file, shown as shown, as {@link #analyse(String, PlotMode, List, Pictures)} does; with
   * refusePicture an input that begins as a picture does fails as a PICTURE, the library's look at
   * the file it opened without waiting. A path that takes more bytes than the library holds fails
   * at once as PATH_TOO_LONG, whose message names the limit, its detail shown.
   */
  static Outcome analyse(Path file, String shown, PlotMode mode, List<Integer> axes,
                         Pictures pictures, boolean refusePicture) {
    Failed tooLong = tooLong(file, shown);
    if (tooLong != null) return tooLong;
    Axis[] all = Axis.values();
    for (int axis : axes) {
      if (axis < 0 || axis >= all.length) {
        return new Failed(AnalysisError.INVALID_AXIS_SELECTOR, Integer.toString(axis), List.of());
      }
    }
    try {
      AnalysisOptions options = AnalysisOptions.defaults()
          .axes(all[axes.get(0)], all[axes.get(1)], all[axes.get(2)]).pictures(pictures);
      return new Analysed(refusePicture
          ? CommandAccess.refusingPictures().analyse(file, mode, options)
          : EyeMonitor.analyse(file, mode, options));
    } catch (AnalysisException e) {
      return new Failed(e);
    } catch (PathTooLongException e) {
      if (e.isPicture()) {
        // Worded as the library words its own refusal of a picture path too long, so that the
        // error reads the same whichever of the two saw it first.
        return new Failed(AnalysisError.CANNOT_OPEN_OUTPUT, "the picture path is longer than "
                          + EyeMonitor.PATH_LIMIT + " bytes: " + e.getFile(), List.of());
      }
      return new Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, shown, List.of());
    } catch (InvalidPathException | IOException e) {
      return new Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, shown, List.of());
    }
  }

  /**
   * Analyses input as making says (its mode, axes and where its pictures go); the folder of its
   * pictures that cannot be made fails as an output that cannot be opened, with that folder as the
   * detail.
   */
  public static Outcome analyse(InputFile input, Making making) {
    return analyse(input, making, false);
  }

  /** Analyses input as making says, refusing a picture as the batch does when refusePicture. */
  static Outcome analyse(InputFile input, Making making, boolean refusePicture) {
    Path file;
    try {
      file = input.openable();
    } catch (InvalidPathException notAPath) {
      return new Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, input.path(), List.of());
    }
    // Before the folder of its pictures is made, which a path that long would only fail to make.
    Failed tooLong = tooLong(file, input.path());
    if (tooLong != null) return tooLong;
    Pictures pictures;
    try {
      pictures = making.picturesFor(input);
    } catch (InvalidPathException notAPath) {
      return new Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, input.path(), List.of());
    } catch (IOException | RuntimeException cannotMake) {
      Path folder = input.pictureFolder(making.pictures());
      return new Failed(AnalysisError.CANNOT_OPEN_OUTPUT, folder.toString(), List.of());
    }
    return analyse(file, input.path(), making.mode(), making.axes(), pictures, refusePicture);
  }

  // The failure of file, shown as shown, when its path takes more bytes than the library holds;
  // null when it fits.
  private static Failed tooLong(Path file, String shown) {
    return PathBytes.of(file).length > EyeMonitor.PATH_LIMIT
        ? new Failed(BatchError.PATH_TOO_LONG, shown) : null;
  }
}
