// host/tessaline/EyeMonitor.java
//
// The typed Java API of TessalineInterface: analyses one eye-monitor file, one call at a time, and
// returns what the library found as an Analysis. It checks beforehand what it can (the arguments, the
// input file, the length of the paths the library holds) and throws for those; a failure inside the
// library is thrown as an AnalysisException, after which the application and the library go on. It
// also names the sizes every answer shares: the lanes, the C2 planes and the side of a plane's grid.

package tessaline;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.FileSystems;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;
import tessaline.internal.CommandAccess;
import tessaline.internal.PathBytes;

/**
 * Analyses eye-monitor files with the native library TessalineInterface.
 *
 * <pre>{@code
 * Analysis analysis = EyeMonitor.analyse(Path.of("run/data.txt"), PlotMode.LANE_ERRORS);
 * for (LaneAnalysis lane : analysis.lanes()) {
 *   System.out.println(lane.lane() + ": " + lane.best().map(BestSetting::setting));
 * }
 * }</pre>
 *
 * <p>Each analysis writes one BMP picture per lane with data beside the input file, named after it
 * without a final {@code .txt}, the plot mode's tag and the lane: {@code run/data_lnerr_Lane0.bmp}
 * and so on; {@link AnalysisOptions#pictures(Pictures)} puts them into another folder under the same
 * names, or asks for none. Calls from several threads run one after another, and each gives what it would give in
 * a fresh process, whatever files earlier calls read.
 *
 * <p>What can be seen before the call (a null argument, an input that is missing, unreadable or not
 * a regular file, a path of another file system, an input or picture path longer than the library
 * holds) is thrown as the exception it is, and then the library is not called; each that concerns a
 * file is a {@link FileSystemException} whose {@link FileSystemException#getFile() getFile()} is the
 * path concerned. A failure inside the library (a file without data rows, a table that
 * overflows, a picture that cannot be written, memory that runs out) is thrown as an {@link
 * AnalysisException} that names the {@link AnalysisError} and lists the pictures written before it;
 * nothing is written to standard error, and the application and the library go on.
 */
public final class EyeMonitor {
  /**
   * The longest path the library holds, in the bytes that name it to the system as the library
   * receives them (on Linux a path's own bytes, UTF-8 for a name that is text; on Windows its
   * UTF-8): the input path, and each picture path. A longer one is refused with a {@link PathTooLongException}.
   */
  public static final int PATH_LIMIT = 255;

  /** The lanes of an eye-monitor file, 0 to 3; each lane with data gets one picture. */
  public static final int LANES = AnswerLayout.LANES;

  /** The C2 values the pictures plot, 0 to 6: the planes of a lane's answer. */
  public static final int PLANES = AnswerLayout.PLANES;

  /** The CM and C1 values the pictures plot, 0 to 15: the side of each plane's grid of settings. */
  public static final int GRID_SIDE = AnswerLayout.GRID_SIDE;

  /**
   * The axes of {@link #analyse(Path, PlotMode)} and of the tessaline command: C1 along each block,
   * CM up its cells, one block per C2 (the selectors 1, 0 and 2).
   */
  public static final List<Axis> DEFAULT_AXES = List.of(Axis.C1, Axis.CM, Axis.C2);

  static {
    CommandAccess.offer((file, mode, options) -> analyse(file, mode, options, true));
  }

  private EyeMonitor() {}

  /**
   * Analyses {@code file} with the {@link #DEFAULT_AXES}: C1 along each block, CM up its cells and
   * one block per C2, the layout of the tessaline command.
   *
   * @param file the eye-monitor file
   * @param mode what the cells show
   * @return the largest settings, the ranges, the pictures written and each lane's answer
   * @throws IOException as {@link #analyse(Path, PlotMode, Axis, Axis, Axis)} throws it
   * @see #analyse(Path, PlotMode, Axis, Axis, Axis)
   */
  public static Analysis analyse(Path file, PlotMode mode) throws IOException {
    return analyse(file, mode, DEFAULT_AXES.get(0), DEFAULT_AXES.get(1), DEFAULT_AXES.get(2));
  }

  /**
   * Analyses {@code file}, writes its pictures beside it and returns what the library found.
   *
   * @param file the eye-monitor file
   * @param mode what the cells show
   * @param column the setting that runs along each block
   * @param row the setting that runs up the cells of a block
   * @param block the setting that runs from block to block
   * @return the largest settings, the ranges, the pictures written and each lane's answer
   * @throws IOException as {@link #analyse(Path, PlotMode, AnalysisOptions)} throws it
   * @see #analyse(Path, PlotMode, AnalysisOptions)
   */
  public static Analysis analyse(Path file, PlotMode mode, Axis column, Axis row, Axis block)
      throws IOException {
    Objects.requireNonNull(column, "column");
    Objects.requireNonNull(row, "row");
    Objects.requireNonNull(block, "block");
    return analyse(file, mode, AnalysisOptions.defaults().axes(column, row, block));
  }

  /**
   * Analyses {@code file} with the axes of {@code options}, writes its pictures where {@code
   * options} says (beside the input, into a folder, or none) and returns what the library found.
   *
   * @param file the eye-monitor file
   * @param mode what the cells show
   * @param options the axes and where the pictures go
   * @return the largest settings, the ranges, the pictures written and each lane's answer
   * @throws NullPointerException when an argument is null
   * @throws NoSuchFileException when {@code file}, or the folder of {@link Pictures#inFolder(Path)},
   *     does not exist
   * @throws AccessDeniedException when {@code file} cannot be read
   * @throws FileSystemException when {@code file} is a folder, a FIFO, a device, a socket or
   *     anything else that is no regular file (links are followed), or the pictures' folder is no
   *     folder; the reason says which
   * @throws PathTooLongException when the path of {@code file}, or that of a picture, is longer than
   *     the library holds ({@link #PATH_LIMIT} bytes); its file is that path
   * @throws IllegalArgumentException when {@code file} or the pictures' folder belongs to another
   *     file system than the default one (a zip file system, say), whose paths the library cannot
   *     open
   * @throws UnsatisfiedLinkError when the library cannot be loaded; each call tries again, and the
   *     error's cause is the first failure
   * @throws AnalysisException when the analysis fails inside the library
   * @throws IOException when the file's attributes cannot be read
   */
  public static Analysis analyse(Path file, PlotMode mode, AnalysisOptions options)
      throws IOException {
    return analyse(file, mode, options, false);
  }

  // Analyses as analyse(file, mode, options) does; with refusePicture an input that is a picture
  // ends in AnalysisError.PICTURE (the command's call, through CommandAccess). The library gets the
  // paths as the system names them (PathBytes): on Linux a Path's own bytes, whatever they are.
  private static Analysis analyse(Path file, PlotMode mode, AnalysisOptions options,
                                  boolean refusePicture) throws IOException {
    Objects.requireNonNull(file, "file");
    Objects.requireNonNull(mode, "mode");
    Objects.requireNonNull(options, "options");
    String path = file.toString();
    InputCheck.requireRegularFile(file);
    if (!Files.isReadable(file)) throw new AccessDeniedException(path);
    byte[] pathBytes = PathBytes.of(file);
    checkLength(path, pathBytes.length, false);
    byte[] stem = pictureStem(file, pathBytes, options.pictures());
    // Every picture path is as long as lane 0's: that is the first one too long.
    if (stem != null) {
      byte[] first = withEnding(stem, pictureEnding(mode, 0));
      checkLength(PathBytes.path(first).toString(), first.length, true);
    }

    NativeAnalysis.Outcome outcome = NativeAnalysis.call(
        pathBytes, stem, options.column().selector(), options.row().selector(),
        options.block().selector(),
        mode.number() | (refusePicture ? AnswerLayout.PLOT_MODE_REFUSE_PICTURE : 0));
    AnalysisError error = outcome.error();
    if (error != null) {
      throw new AnalysisException(error, outcome.text(), outcome.written(), outcome.fileDate(),
                                  outcome.warnings());
    }
    return outcome.analysis(file, mode, List.of(options.column(), options.row(), options.block()));
  }

  // Returns the bytes of the pictures' paths without their ending (pictureEnding) for file, whose
  // path is the bytes path, and pictures: the input path without a final ".txt" beside the input,
  // the folder and that name for a folder, and null for none. Throws, for a folder, what InputCheck
  // throws for an input but that it must be a folder.
  private static byte[] pictureStem(Path file, byte[] path, Pictures pictures) throws IOException {
    if (!pictures.written()) return null;
    if (pictures.folder().isEmpty()) return withoutTxt(path);
    Path folder = pictures.folder().get();
    if (folder.getFileSystem() != FileSystems.getDefault()) {
      throw new IllegalArgumentException("the library writes pictures into the default file system "
                                         + "only: " + folder);
    }
    BasicFileAttributes attributes = Files.readAttributes(folder, BasicFileAttributes.class);
    if (!attributes.isDirectory()) {
      throw new FileSystemException(folder.toString(), null, "is no folder, for the pictures");
    }
    Path name = file.getFileName();
    return withoutTxt(PathBytes.of(name == null ? folder : folder.resolve(name)));
  }

  // Returns bytes without a final ".txt" (lower case only, as the library takes it off).
  private static byte[] withoutTxt(byte[] bytes) {
    int n = bytes.length;
    boolean txt = n >= 4 && bytes[n - 4] == '.' && bytes[n - 3] == 't' && bytes[n - 2] == 'x'
                  && bytes[n - 1] == 't';
    return txt ? Arrays.copyOf(bytes, n - 4) : bytes;
  }

  // Returns the bytes of stem followed by ending (ASCII).
  static byte[] withEnding(byte[] stem, String ending) {
    byte[] tail = ending.getBytes(StandardCharsets.US_ASCII);
    byte[] whole = Arrays.copyOf(stem, stem.length + tail.length);
    System.arraycopy(tail, 0, whole, stem.length, tail.length);
    return whole;
  }

  // Returns what follows the stem in the path of lane's picture: the mode's tag and the lane.
  private static String pictureEnding(PlotMode mode, int lane) {
    return "_" + mode.tag() + "_Lane" + lane + ".bmp";
  }

  // Throws a PathTooLongException for path, an input path or (picture) a picture path, when the
  // bytes that name it to the system are more than the library holds.
  private static void checkLength(String path, long bytes, boolean picture)
      throws PathTooLongException {
    if (bytes > PATH_LIMIT) throw new PathTooLongException(path, bytes, picture);
  }

  // Returns the bytes text takes in UTF-8, as the library receives a path made of text (on Windows,
  // and on Linux where the JVM's charset for names is UTF-8): a character up to U+007F
  // one, up to U+07FF two, up to U+FFFF three, beyond it (a pair of surrogates) four; a lone
  // surrogate, which UTF-8 cannot hold, goes as "?" and takes one.
  static long utf8Length(String text) {
    return text.getBytes(StandardCharsets.UTF_8).length;
  }
}
