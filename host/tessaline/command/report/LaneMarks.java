// host/tessaline/command/report/LaneMarks.java
//
// What the "across files" part of a batch report counts of one lane of one file: its best setting and
// its settings of value 0, packed small, since a batch's worker sends them to the coordinator for
// every file.

package tessaline.command.report;

import tessaline.EyeMonitor;
import tessaline.LaneAnalysis;
import tessaline.Setting;

/**
 * One lane's marks.
 *
 * @param best the best setting as {@code cm << 16 | c1 << 8 | c2}, or {@link #NO_BEST}
 * @param zeroRows per C2 and CM ({@code c2 * GRID_SIDE + cm}), a bit per C1 of value 0;
 *     {@link EyeMonitor#PLANES} times {@link EyeMonitor#GRID_SIDE} of them
 */
public record LaneMarks(int best, int[] zeroRows) {
  /** The best setting of a lane that has none. */
  public static final int NO_BEST = -1;
  /** The number of rows, each a bit mask over C1. */
  public static final int ROWS = EyeMonitor.PLANES * EyeMonitor.GRID_SIDE;

  /** Makes the marks of lane from the typed analysis. */
  public static LaneMarks of(LaneAnalysis lane) {
    int[] rows = new int[ROWS];
    for (Setting s : lane.zeroSettings()) rows[s.c2() * EyeMonitor.GRID_SIDE + s.cm()] |= 1 << s.c1();
    int best = lane.best().map(b -> pack(b.setting())).orElse(NO_BEST);
    return new LaneMarks(best, rows);
  }

  /** A setting as {@code cm << 16 | c1 << 8 | c2}: 5/7/2 is 0x050702. */
  public static int pack(Setting s) {
    return s.cm() << 16 | s.c1() << 8 | s.c2();
  }
}
