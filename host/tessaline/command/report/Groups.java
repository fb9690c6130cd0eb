// host/tessaline/command/report/Groups.java
//
// The groups of a batch report: for each field of --fields (or, without it, the folder each file
// was found in), per value the files, how many were analysed, failed and skipped, and per lane the
// lanes failing the grade, the median radius (over the files whose lane has a best setting) and the
// smallest margin (the least of the six margins over those files), with the one setting for every
// lane of the group's files (CommonSettings). Written as the page's tables, one per field, and as
// groups.csv, one row per field, value and lane.

package tessaline.command.report;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import tessaline.EyeMonitor;

/** Counts the batch's files by the values of each field. */
public final class Groups {
  /** The file name of the groups' table beside summary.csv. */
  public static final String CSV = "groups.csv";
  /** The one field without --fields: the folder a file was found in. */
  public static final String FOLDER = "folder";
  /** The header row of groups.csv. */
  static final String HEADER =
      "field,value,lane,files,analysed,failed,skipped,failing,median_radius,min_margin\r\n";

  private static final int LANES = EyeMonitor.LANES;

  /** What became of a file. */
  public enum State { ANALYSED, FAILED, SKIPPED, NOT_ANALYSED }

  private final List<String> names;
  private final boolean graded;
  private final List<Map<String, Group>> byField = new ArrayList<>();
  private final CommonSettings all = new CommonSettings();

  // One value's counts.
  private static final class Group {
    int files, analysed, failed, skipped;
    final int[] failing = new int[LANES];
    final int[] withLane = new int[LANES];  // analysed files with data on the lane
    final int[][] radii = new int[LANES][];  // the radii of the lane's files with a best setting
    final int[] radiusCount = new int[LANES];
    final int[] smallest = {-1, -1, -1, -1};
    final List<Integer> indices = new ArrayList<>();
    final CommonSettings common = new CommonSettings();
  }

  /**
   * Starts the groups of fields names, or of the folder alone when there are none; graded when
   * --require-radius is given, so that the failing lanes are counted.
   */
  public Groups(List<String> fieldNames, boolean graded) {
    this.names = fieldNames.isEmpty() ? List.of(FOLDER) : List.copyOf(fieldNames);
    this.graded = graded;
    for (int k = 0; k < names.size(); ++k) byField.add(new TreeMap<>());
  }

  /** The folder a file of the path as shown was found in: "archive/s1" of "archive/s1/u.txt". */
  public static String folderOf(String path) {
    int slash = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return slash < 0 ? "." : slash == 0 ? path.substring(0, 1) : path.substring(0, slash);
  }

  /**
   * Counts one file, the index-th of the batch: its values of the fields in their order (null for
   * a field the path did not give), what became of it, and for an analysed file a bit per lane
   * failing the grade, each lane's radius and smallest margin (-1 for none), its lanes' marks (null
   * for a lane without data) and its own common setting.
   */
  public void add(int index, List<String> values, State state, int failingLanes, int[] radii,
                  int[] smallestMargins, LaneMarks[] lanes, int commonSetting) {
    if (state == State.ANALYSED) all.add(lanes, commonSetting);
    for (int f = 0; f < names.size(); ++f) {
      String value = f < values.size() && values.get(f) != null ? values.get(f) : "";
      Group g = byField.get(f).computeIfAbsent(value, v -> new Group());
      ++g.files;
      g.indices.add(index);
      switch (state) {
        case ANALYSED -> ++g.analysed;
        case FAILED -> ++g.failed;
        case SKIPPED -> ++g.skipped;
        case NOT_ANALYSED -> { }
      }
      if (state != State.ANALYSED) continue;
      g.common.add(lanes, commonSetting);
      for (int lane = 0; lane < LANES; ++lane) {
        if (lanes[lane] == null) continue;
        ++g.withLane[lane];
        if ((failingLanes >> lane & 1) != 0) ++g.failing[lane];
        if (radii[lane] < 0) continue;
        if (g.radii[lane] == null) g.radii[lane] = new int[4];
        if (g.radiusCount[lane] == g.radii[lane].length) {
          g.radii[lane] = Arrays.copyOf(g.radii[lane], 2 * g.radii[lane].length);
        }
        g.radii[lane][g.radiusCount[lane]++] = radii[lane];
        if (smallestMargins[lane] >= 0 && (g.smallest[lane] < 0
                                           || smallestMargins[lane] < g.smallest[lane])) {
          g.smallest[lane] = smallestMargins[lane];
        }
      }
    }
  }

  /** The one setting for every lane over all analysed files. */
  public CommonSettings all() {
    return all;
  }

  /** The median of the first count values: the middle one, or the mean of the middle two. */
  static double median(int[] values, int count) {
    int[] sorted = Arrays.copyOf(values, count);
    Arrays.sort(sorted);
    return count % 2 == 1 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
  }

  // A median as "7" or "6.5"; empty for none.
  private static String median(Group g, int lane) {
    if (g.radiusCount[lane] == 0) return "";
    double m = median(g.radii[lane], g.radiusCount[lane]);
    return m == Math.floor(m) ? Integer.toString((int) m) : Double.toString(m);
  }

  /**
   * groups.csv: the header, then per field, value (in order of their text) and lane with data in
   * some analysed file of the value, a row; a value without any such file has one row whose lane and
   * lane counts are empty. failing is empty without the grade.
   */
  public String csv() {
    StringBuilder csv = new StringBuilder(HEADER);
    for (int f = 0; f < names.size(); ++f) {
      for (Map.Entry<String, Group> e : byField.get(f).entrySet()) {
        Group g = e.getValue();
        String head = SummaryCsv.field(names.get(f)) + ',' + SummaryCsv.field(e.getKey()) + ',';
        String counts = "," + g.files + ',' + g.analysed + ',' + g.failed + ',' + g.skipped + ',';
        boolean any = false;
        for (int lane = 0; lane < LANES; ++lane) {
          if (g.withLane[lane] == 0) continue;
          any = true;
          csv.append(head).append(lane).append(counts).append(graded ? "" + g.failing[lane] : "")
              .append(',').append(median(g, lane)).append(',')
              .append(g.smallest[lane] < 0 ? "" : Integer.toString(g.smallest[lane])).append("\r\n");
        }
        if (!any) csv.append(head).append(counts).append(",,\r\n");
      }
    }
    return csv.toString();
  }

  /**
   * The page's groups: a table per field, the first field first, a row per value with its counts,
   * links to its files' entries, per lane the lanes failing (with the grade), the median radius and
   * the smallest margin, and the one setting for every lane of its files.
   */
  public String html() {
    StringBuilder html = new StringBuilder("<section id=\"groups\"><h2>Groups</h2>\n");
    if (names.size() == 1 && names.get(0).equals(FOLDER) && byField.get(0).isEmpty()) {
      return html.append("<p>No file.</p></section>\n").toString();
    }
    for (int f = 0; f < names.size(); ++f) {
      String name = names.get(f);
      html.append("<h3>By ").append(ReportPage.text(name)).append("</h3>\n")
          .append("<div class=\"scroll\"><table class=\"groups\" data-field=\"")
          .append(ReportPage.text(name)).append("\"><thead><tr><th>")
          .append(ReportPage.text(name))
          .append("</th><th>files</th><th>analysed</th><th>failed</th><th>skipped</th>");
      for (int lane = 0; lane < LANES; ++lane) {
        html.append("<th>lane ").append(lane).append(graded ? " failing, " : " ")
            .append("median radius, smallest margin</th>");
      }
      html.append("<th>one setting for every lane</th></tr></thead><tbody>\n");
      for (Map.Entry<String, Group> e : byField.get(f).entrySet()) {
        Group g = e.getValue();
        String value = e.getKey().isEmpty() ? "(none)" : e.getKey();
        html.append("<tr data-value=\"").append(ReportPage.text(e.getKey())).append("\"><th>")
            .append("<details><summary>").append(ReportPage.text(value)).append("</summary>");
        for (int index : g.indices) {
          html.append("<a href=\"#f").append(index).append("\">").append(index + 1).append("</a> ");
        }
        html.append("</details></th><td class=\"files\">").append(g.files)
            .append("</td><td class=\"analysed\">").append(g.analysed)
            .append("</td><td class=\"failed\">").append(g.failed)
            .append("</td><td class=\"skipped\">").append(g.skipped).append("</td>");
        for (int lane = 0; lane < LANES; ++lane) {
          html.append("<td class=\"lane").append(lane).append("\">");
          if (g.withLane[lane] > 0) {
            if (graded) html.append(g.failing[lane]).append(", ");
            String median = median(g, lane);
            html.append(median.isEmpty() ? "-" : median).append(", ")
                .append(g.smallest[lane] < 0 ? "-" : Integer.toString(g.smallest[lane]));
          }
          html.append("</td>");
        }
        html.append("<td class=\"common\">").append(most(g.common)).append("</td></tr>\n");
      }
      html.append("</tbody></table></div>\n");
    }
    return html.append("</section>\n").toString();
  }

  /**
   * The page's answer to which one setting works on every lane of the most files: over all
   * analysed files with two or more lanes, and per value of each field in the groups' tables.
   */
  public String commonHtml() {
    StringBuilder html = new StringBuilder("<section id=\"one-setting\"><h2>One setting for every "
                                           + "lane</h2>\n<p class=\"one-setting\">");
    CommonSettings.Most most = all.most();
    if (all.files() == 0) {
      html.append("No analysed file has two or more lanes.");
    } else if (most == null) {
      html.append("No setting is error-free on every lane of any of the ").append(all.files())
          .append(" analysed files with two or more lanes.");
    } else {
      html.append("Error-free on every lane in the most files: CM/C1/C2 <b class=\"setting\">")
          .append(most.setting()).append("</b>, in <span class=\"count\">").append(most.files())
          .append("</span> of ").append(all.files())
          .append(" analysed files with two or more lanes (the file's own common setting in ")
          .append(most.own()).append(").");
    }
    return html.append("</p></section>\n").toString();
  }

  // A group's one setting for every lane as "5/7/2 in 3 of 4", or "-".
  private static String most(CommonSettings common) {
    CommonSettings.Most most = common.most();
    if (most == null) return "-";
    return most.setting() + " in " + most.files() + " of " + common.files();
  }
}
