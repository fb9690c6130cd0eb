// host/tessaline/Pictures.java
//
// Where the pictures of one analysis go: beside the input (the default, as the library has always put
// them), into a folder the caller names, or nowhere. The names are the same wherever they go: the
// input's name without a final ".txt", the plot mode's tag and the lane.

package tessaline;

import java.nio.file.Path;
import java.util.Objects;
import java.util.Optional;

/**
 * Where the pictures of an analysis go, for {@link AnalysisOptions#pictures(Pictures)}.
 *
 * <pre>{@code
 * AnalysisOptions options = AnalysisOptions.defaults().pictures(Pictures.inFolder(Path.of("out")));
 * Analysis analysis = EyeMonitor.analyse(Path.of("run/data.txt"), PlotMode.LANE_ERRORS, options);
 * // pictures out/data_lnerr_Lane0.bmp ...
 * }</pre>
 */
public final class Pictures {
  private static final Pictures BESIDE_INPUT = new Pictures(null, true);
  private static final Pictures NONE = new Pictures(null, false);

  /** The folder, or null beside the input and for none. */
  private final Path folder;
  /** Whether pictures are written at all. */
  private final boolean written;

  private Pictures(Path folder, boolean written) {
    this.folder = folder;
    this.written = written;
  }

  /**
   * Pictures beside the input, as {@code run/data_lnerr_Lane0.bmp} for {@code run/data.txt}: the
   * default, and what {@code Tessaline.domain} does.
   *
   * @return the place beside the input
   */
  public static Pictures besideInput() {
    return BESIDE_INPUT;
  }

  /**
   * Pictures into {@code folder}, under the names they would have beside the input: {@code
   * folder/data_lnerr_Lane0.bmp} for {@code run/data.txt}. The folder must exist when the call is
   * made; the API never makes it. A missing one is thrown by the call as a {@link
   * java.nio.file.NoSuchFileException}, something that is no folder as a {@link
   * java.nio.file.FileSystemException}, both before the library is called.
   *
   * @param folder the folder, of the default file system
   * @return the place in that folder
   * @throws NullPointerException when {@code folder} is null
   */
  public static Pictures inFolder(Path folder) {
    return new Pictures(Objects.requireNonNull(folder, "folder"), true);
  }

  /**
   * No pictures: the library reads and analyses the file as ever, fills the whole answer, but paints
   * and writes nothing. {@link LaneAnalysis#picture()} is null then and {@link Analysis#pictures()}
   * empty.
   *
   * @return no pictures
   */
  public static Pictures none() {
    return NONE;
  }

  /** {@return the folder the pictures go into; empty beside the input and for none} */
  public Optional<Path> folder() {
    return Optional.ofNullable(folder);
  }

  /** {@return whether the call writes pictures: false for {@link #none()} alone} */
  public boolean written() {
    return written;
  }

  @Override
  public boolean equals(Object other) {
    return other instanceof Pictures that && written == that.written
        && Objects.equals(folder, that.folder);
  }

  @Override
  public int hashCode() {
    return Objects.hash(folder, written);
  }

  /** {@return {@code Pictures[besideInput]}, {@code Pictures[none]} or {@code Pictures[folder]}} */
  @Override
  public String toString() {
    if (folder != null) return "Pictures[" + folder + "]";
    return written ? "Pictures[besideInput]" : "Pictures[none]";
  }
}
