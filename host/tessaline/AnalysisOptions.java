// host/tessaline/AnalysisOptions.java
//
// The choices of one analysis besides the file and the plot mode: the axes of the pictures and where
// the pictures go. Immutable; each setter returns a new set of options.

package tessaline;

import java.util.Objects;

/**
 * The axes and the picture place of an analysis, for {@link EyeMonitor#analyse(java.nio.file.Path,
 * PlotMode, AnalysisOptions)}.
 *
 * <pre>{@code
 * AnalysisOptions options = AnalysisOptions.defaults().axes(Axis.CM, Axis.C1, Axis.C2)
 *                                                     .pictures(Pictures.none());
 * }</pre>
 */
public final class AnalysisOptions {
  private static final AnalysisOptions DEFAULTS =
      new AnalysisOptions(EyeMonitor.DEFAULT_AXES.get(0), EyeMonitor.DEFAULT_AXES.get(1),
                          EyeMonitor.DEFAULT_AXES.get(2), Pictures.besideInput());

  private final Axis column;
  private final Axis row;
  private final Axis block;
  private final Pictures pictures;

  private AnalysisOptions(Axis column, Axis row, Axis block, Pictures pictures) {
    this.column = column;
    this.row = row;
    this.block = block;
    this.pictures = pictures;
  }

  /**
   * The options of {@link EyeMonitor#analyse(java.nio.file.Path, PlotMode)}: the {@link
   * EyeMonitor#DEFAULT_AXES} and the pictures beside the input.
   *
   * @return the default options
   */
  public static AnalysisOptions defaults() {
    return DEFAULTS;
  }

  /**
   * Returns these options with other axes. An axis may stand more than once, as the library allows.
   *
   * @param column the setting that runs along each block
   * @param row the setting that runs up the cells of a block
   * @param block the setting that runs from block to block
   * @return the new options
   * @throws NullPointerException when an axis is null
   */
  public AnalysisOptions axes(Axis column, Axis row, Axis block) {
    return new AnalysisOptions(Objects.requireNonNull(column, "column"),
                               Objects.requireNonNull(row, "row"),
                               Objects.requireNonNull(block, "block"), pictures);
  }

  /**
   * Returns these options with another picture place.
   *
   * @param pictures where the pictures go
   * @return the new options
   * @throws NullPointerException when {@code pictures} is null
   */
  public AnalysisOptions pictures(Pictures pictures) {
    return new AnalysisOptions(column, row, block, Objects.requireNonNull(pictures, "pictures"));
  }

  /** {@return the setting that runs along each block} */
  public Axis column() {
    return column;
  }

  /** {@return the setting that runs up the cells of a block} */
  public Axis row() {
    return row;
  }

  /** {@return the setting that runs from block to block} */
  public Axis block() {
    return block;
  }

  /** {@return where the pictures go} */
  public Pictures pictures() {
    return pictures;
  }

  @Override
  public boolean equals(Object other) {
    return other instanceof AnalysisOptions that && column == that.column && row == that.row
        && block == that.block && pictures.equals(that.pictures);
  }

  @Override
  public int hashCode() {
    return Objects.hash(column, row, block, pictures);
  }

  /** {@return the axes and the picture place, as {@code AnalysisOptions[C1,CM,C2, Pictures[none]]}} */
  @Override
  public String toString() {
    return "AnalysisOptions[" + column + "," + row + "," + block + ", " + pictures + "]";
  }
}
