// host/tessaline/command/report/AcrossFiles.java
//
// The "across files" part of a batch report: for each lane, in how many of the analysed files that
// have the lane each setting has the value 0 (the zero settings of the typed answer; in lane-error
// mode, is error-free), drawn as a coloured grid of settings in the pictures' layout, each cell
// shaded by the share of the files with the lane that measured its C2 plane (so that a plane few
// files measured is as dark as any where all of them are error-free), and the setting of value 0 in
// the most files. Ties go to the setting that is the best setting of more files, then
// to the lower CM, then C1, then C2.

package tessaline.command.report;

import java.util.List;
import tessaline.EyeMonitor;
import tessaline.PlotMode;
import tessaline.Setting;

/** Counts the analysed files' settings of value 0 per lane and draws them. */
public final class AcrossFiles {
  private static final int LANES = EyeMonitor.LANES;
  private static final int PLANES = EyeMonitor.PLANES;
  private static final int SIDE = EyeMonitor.GRID_SIDE;
  private static final int SHADES = 10;  // the grid's colour classes s1..s10 (s0 for none)

  private final int[] files = new int[LANES];                        // analysed files with the lane
  private final int[][] measured = new int[LANES][PLANES];            // of those, that plot the C2
  private final int[][] zeros = new int[LANES][PLANES * SIDE * SIDE];  // by lane, (c2, cm, c1)
  private final int[][] bests = new int[LANES][PLANES * SIDE * SIDE];
  private final int[] plotted = new int[3];                          // the largest CM, C1, C2 counts

  /** The setting of value 0 in the most files of a lane, and in how many. */
  record Most(Setting setting, int files) {}

  /**
   * Counts one analysed file: its plotted CM, C1 and C2 counts, and its lanes' marks by lane, null
   * for a lane without data.
   */
  public void add(int[] plottedCounts, LaneMarks[] lanes) {
    for (int k = 0; k < 3; ++k) plotted[k] = Math.max(plotted[k], plottedCounts[k]);
    for (int lane = 0; lane < LANES; ++lane) {
      LaneMarks marks = lanes[lane];
      if (marks == null) continue;
      ++files[lane];
      for (int c2 = 0; c2 < Math.min(plottedCounts[2], PLANES); ++c2) ++measured[lane][c2];
      for (int c2 = 0; c2 < PLANES; ++c2) {
        for (int cm = 0; cm < SIDE; ++cm) {
          int row = marks.zeroRows()[c2 * SIDE + cm];
          for (int c1 = 0; row != 0; ++c1, row >>>= 1) {
            if ((row & 1) != 0) ++zeros[lane][at(cm, c1, c2)];
          }
        }
      }
      if (marks.best() != LaneMarks.NO_BEST) {
        int cm = marks.best() >> 16 & 0xFF, c1 = marks.best() >> 8 & 0xFF, c2 = marks.best() & 0xFF;
        if (cm < SIDE && c1 < SIDE && c2 < PLANES) ++bests[lane][at(cm, c1, c2)];
      }
    }
  }

  /** The setting of value 0 in the most files with the lane; null when it has none in any. */
  Most most(int lane) {
    int bestAt = -1;
    for (int cm = 0; cm < SIDE; ++cm) {
      for (int c1 = 0; c1 < SIDE; ++c1) {
        for (int c2 = 0; c2 < PLANES; ++c2) {
          int k = at(cm, c1, c2);
          if (zeros[lane][k] == 0) continue;
          if (bestAt < 0 || zeros[lane][k] > zeros[lane][bestAt]
              || zeros[lane][k] == zeros[lane][bestAt] && bests[lane][k] > bests[lane][bestAt]) {
            bestAt = k;
          }
        }
      }
    }
    if (bestAt < 0) return null;
    return new Most(new Setting(bestAt / SIDE % SIDE, bestAt % SIDE, bestAt / (SIDE * SIDE)),
                    zeros[lane][bestAt]);
  }

  /**
   * The part's HTML: per lane with data in some file, the named setting and its grid, one block per
   * value of the block axis, the row axis running up (0 at the bottom) and the column axis along,
   * as in the pictures. axes are the selectors (0 CM, 1 C1, 2 C2) along a block, up and across.
   */
  public String html(PlotMode mode, List<Integer> axes) {
    String zero = switch (mode) {
      case LANE_ERRORS -> "error-free";
      case ATTENUATION -> "of attenuation 0";
      case BOOST -> "of boost 0";
    };
    String[] names = {"CM", "C1", "C2"};
    StringBuilder html = new StringBuilder();
    html.append("<p>For each lane, in how many of the analysed files with that lane each setting is ")
        .append(zero).append(": ").append(names[axes.get(1)]).append(" up, ")
        .append(names[axes.get(0)]).append(" across, one block per ").append(names[axes.get(2)])
        .append(", as in the pictures, each cell shaded by its share of the files that measured its C2;")
        .append(" the framed cell is the setting ").append(zero)
        .append(" in the most files.</p>\n<div class=\"across\">\n");
    boolean any = false;
    for (int lane = 0; lane < LANES; ++lane) {
      if (files[lane] == 0) continue;
      any = true;
      Most most = most(lane);
      html.append("<section class=\"lane\" id=\"across-lane").append(lane).append("\"><h3>Lane ")
          .append(lane).append(": ").append(files[lane]).append(files[lane] == 1 ? " file" : " files")
          .append("</h3>\n<p class=\"most\" data-lane=\"").append(lane).append("\">");
      if (most == null) {
        html.append("No setting is ").append(zero).append(" in any file.");
      } else {
        html.append("Setting ").append(zero).append(" in the most files: CM/C1/C2 <b class=\"setting\">")
            .append(most.setting()).append("</b>, in ").append(most.files()).append(" of ")
            .append(files[lane]).append('.');
      }
      html.append("</p>\n<div class=\"blocks\">\n");
      int across = Math.min(plotted[axes.get(0)], limit(axes.get(0)));
      int up = Math.min(plotted[axes.get(1)], limit(axes.get(1)));
      int blocks = Math.min(plotted[axes.get(2)], limit(axes.get(2)));
      for (int block = 0; block < blocks; ++block) {
        html.append("<table class=\"grid\"><caption>").append(names[axes.get(2)]).append(' ')
            .append(block).append("</caption>\n");
        for (int row = up - 1; row >= 0; --row) {
          html.append("<tr><th>").append(row).append("</th>");
          for (int column = 0; column < across; ++column) {
            int[] s = new int[3];
            s[axes.get(0)] = column;
            s[axes.get(1)] = row;
            s[axes.get(2)] = block;
            int count = zeros[lane][at(s[0], s[1], s[2])];
            int of = measured[lane][s[2]];
            int shade = count == 0 ? 0 : 1 + (int) ((long) (SHADES - 1) * count / of);
            boolean isMost = most != null && most.setting().equals(new Setting(s[0], s[1], s[2]));
            html.append("<td class=\"s").append(shade).append(isMost ? " most" : "")
                .append("\" title=\"CM/C1/C2 ").append(s[0]).append('/').append(s[1]).append('/')
                .append(s[2]).append(": ").append(count).append(" of ").append(of)
                .append(of == 1 ? " file" : " files").append(" with C2 ").append(s[2]).append(", ")
                .append(percent(count, of)).append(" %\">")
                .append(count == 0 ? "" : Integer.toString(count)).append("</td>");
          }
          html.append("</tr>\n");
        }
        html.append("<tr><th></th>");
        for (int column = 0; column < across; ++column) html.append("<th>").append(column).append("</th>");
        html.append("</tr></table>\n");
      }
      html.append("</div></section>\n");
    }
    html.append("</div>\n");
    if (!any) html.append("<p>No file was analysed.</p>\n");
    return html.toString();
  }

  // The share count of of in whole percent, rounded down so that only all of them show 100; 0 where of
  // is 0.
  private static long percent(int count, int of) {
    return of == 0 ? 0 : 100L * count / of;
  }

  // The most settings of an axis the pictures plot: 16 CM, 16 C1, 7 C2.
  private static int limit(int axis) {
    return axis == 2 ? PLANES : SIDE;
  }

  private static int at(int cm, int c1, int c2) {
    return (c2 * SIDE + cm) * SIDE + c1;
  }
}
