// host/tessaline/command/report/History.java
//
// The "over time" part of a batch report: where --fields has a field named date or day and at least
// one other, the other fields' values name a unit (its key, such as station and unit), and each
// unit's captures stand in the order of that field's value (compared as text), then of the file's
// date, then of the path. Per unit and lane it draws a small chart of the radius and the smallest
// margin by capture (inline SVG, no script), and says what changed from the previous capture to the
// last: the best setting, the radius and each margin, and the settings that turned to value 0 or
// stopped being so. Under --require-radius the lanes that passed at their previous capture and fail at
// their last are listed first. Only the series of numbers is kept of every capture; the settings of
// value 0 are kept of each unit's last two captures alone.

package tessaline.command.report;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import tessaline.EyeMonitor;
import tessaline.PlotMode;

/** Follows each unit's lanes from capture to capture. */
public final class History {
  /**
   * The numbers of a lane in a file's measures: its radius, its six margins (CM lower and higher,
   * C1 lower and higher, C2 lower and higher), its grade (1 passes, 0 fails) and whether the file
   * has the lane (1, else 0).
   */
  public static final int MEASURES = 9;
  /** A number that is not there: no best setting (so no radius, no margins), or no grade. */
  public static final int NONE = -1;

  private static final int LANES = EyeMonitor.LANES;
  private static final int SIDE = EyeMonitor.GRID_SIDE;
  private static final String[] MARGIN_NAMES =
      {"CM lower", "CM higher", "C1 lower", "C1 higher", "C2 lower", "C2 higher"};
  private static final int SHOWN_SETTINGS = 12;  // settings named in a change, the rest counted

  private final List<String> names;
  private final int dateField;  // the place of the field date or day among names, or -1
  private final Map<List<String>, Unit> units = new LinkedHashMap<>();
  private int unmatched;        // analysed files without a value of every field

  // One capture: where it stands in its unit's order, and its measures.
  private record Capture(String order, long fileDate, String path, int index, int[] measures,
                         LaneMarks[] lanes) {}

  private static final Comparator<Capture> ORDER = Comparator.comparing(Capture::order)
      .thenComparingLong(Capture::fileDate).thenComparing(Capture::path);

  // A unit's captures (without their settings) and its last two captures (with them).
  private static final class Unit {
    final List<Capture> captures = new ArrayList<>();
    Capture last;
    Capture previous;
  }

  /** Starts the part for the fields of --fields, by name in their order. */
  public History(List<String> names) {
    this.names = List.copyOf(names);
    int date = -1;
    for (int k = 0; k < names.size(); ++k) {
      if (names.get(k).equals("date") || names.get(k).equals("day")) {
        date = k;
        break;
      }
    }
    dateField = names.size() >= 2 ? date : -1;
  }

  /**
   * Adds an analysed file: the index-th of the batch, its path, its fields' values in the order of
   * the names (null where the path gave none), its date (milliseconds since 1970, Long.MIN_VALUE
   * when unknown), its measures ({@link #MEASURES} per lane, {@link #NONE} where there is none) and
   * its lanes' marks, null for a lane without data. A file without a value of every field is only
   * counted.
   */
  public void add(int index, String path, String[] fields, long fileDate, int[] measures,
                  LaneMarks[] lanes) {
    if (dateField < 0) return;
    List<String> key = new ArrayList<>();
    for (int k = 0; k < names.size(); ++k) {
      if (fields == null || k >= fields.length || fields[k] == null) {
        ++unmatched;
        return;
      }
      if (k != dateField) key.add(fields[k]);
    }
    Unit unit = units.computeIfAbsent(List.copyOf(key), k -> new Unit());
    Capture capture = new Capture(fields[dateField], fileDate, path, index, measures, lanes);
    unit.captures.add(new Capture(capture.order, fileDate, path, index, measures, null));
    if (unit.last == null || ORDER.compare(capture, unit.last) > 0) {
      unit.previous = unit.last;
      unit.last = capture;
    } else if (unit.previous == null || ORDER.compare(capture, unit.previous) > 0) {
      unit.previous = capture;
    }
  }

  /** Whether the part has something to show: the fields it needs were given. */
  public boolean shown() {
    return dateField >= 0;
  }

  /**
   * The part's HTML: the lanes that turned to failing (with graded), then per unit, in the order of
   * their keys as text, its captures and per lane its chart and its last change. Without the fields
   * it needs, a line that says which --fields gives it.
   */
  public String html(PlotMode mode, boolean graded) {
    StringBuilder html = new StringBuilder();
    if (dateField < 0) {
      return html.append("<p class=\"history-needs\">This part follows each unit from capture to "
                         + "capture. It needs <code>--fields</code> with a group named "
                         + "<code>date</code> or <code>day</code> and at least one other, such as "
                         + "<code>--fields '(?&lt;station&gt;[^/]+)/(?&lt;day&gt;[^/]+)/"
                         + "(?&lt;unit&gt;[^/]+)\\.txt'</code>.</p>\n").toString();
    }
    String zero = switch (mode) {
      case LANE_ERRORS -> "error-free";
      case ATTENUATION -> "of attenuation 0";
      case BOOST -> "of boost 0";
    };
    List<List<String>> keys = new ArrayList<>(units.keySet());
    keys.sort(Comparator.comparing(History::keyText));
    List<String> keyNames = new ArrayList<>(names);
    keyNames.remove(dateField);
    html.append("<p>Each unit (").append(ReportPage.text(String.join(", ", keyNames)))
        .append(") by capture, in the order of <code>").append(ReportPage.text(names.get(dateField)))
        .append("</code>, then of the file's date, then of the path: per lane its radius (solid) "
                + "and smallest margin (dashed) by capture, and what changed at the last "
                + "capture.");
    if (unmatched > 0) {
      html.append(' ').append(unmatched).append(unmatched == 1 ? " file gives" : " files give")
          .append(" no value of every field and ").append(unmatched == 1 ? "is" : "are")
          .append(" left out.");
    }
    html.append("</p>\n");
    if (graded) {
      StringBuilder turned = new StringBuilder();
      int count = 0;
      for (int k = 0; k < keys.size(); ++k) {
        Unit unit = units.get(keys.get(k));
        if (unit.previous == null) continue;
        for (int lane = 0; lane < LANES; ++lane) {
          if (grade(unit.previous, lane) != 1 || grade(unit.last, lane) != 0) continue;
          ++count;
          turned.append("<li data-unit=\"").append(ReportPage.text(keyText(keys.get(k))))
              .append("\" data-lane=\"").append(lane).append("\"><a href=\"#unit").append(k)
              .append("\">").append(ReportPage.text(keyText(keys.get(k)))).append("</a> lane ")
              .append(lane).append(": ").append(radiusText(unit.previous, lane)).append(" at ")
              .append(link(unit.previous)).append(", ").append(radiusText(unit.last, lane))
              .append(" at ").append(link(unit.last)).append("</li>");
        }
      }
      html.append("<div class=\"turned\" id=\"turned-failing\"><h3>Lanes that passed at their "
                  + "previous capture and fail at their last: ").append(count).append("</h3>\n");
      if (count > 0) html.append("<ul class=\"files\">").append(turned).append("</ul>\n");
      html.append("</div>\n");
    }
    if (keys.isEmpty()) html.append("<p>No analysed file gives a value of every field.</p>\n");
    for (int k = 0; k < keys.size(); ++k) {
      Unit unit = units.get(keys.get(k));
      unit.captures.sort(ORDER);
      html.append("<section class=\"unit\" id=\"unit").append(k).append("\"><h3>")
          .append(ReportPage.text(keyText(keys.get(k)))).append(": ").append(unit.captures.size())
          .append(unit.captures.size() == 1 ? " capture" : " captures").append("</h3>\n<p>");
      for (int c = 0; c < unit.captures.size(); ++c) {
        html.append(c == 0 ? "" : ", ").append(c + 1).append(": ").append(link(unit.captures.get(c)));
      }
      html.append("</p>\n<div class=\"trends\">\n");
      for (int lane = 0; lane < LANES; ++lane) {
        final int present = lane * MEASURES + 8;
        if (unit.captures.stream().allMatch(c -> c.measures[present] != 1)) continue;
        html.append("<figure class=\"trend\" data-lane=\"").append(lane).append("\">")
            .append(chart(unit.captures, lane)).append("<figcaption><b>Lane ").append(lane)
            .append("</b>").append(change(unit, lane, zero)).append("</figcaption></figure>\n");
      }
      html.append("</div></section>\n");
    }
    return html.toString();
  }

  // "station01, u0": a key's values as text.
  private static String keyText(List<String> key) {
    return String.join(", ", key);
  }

  // The grade of a capture's lane: 1 passes, 0 fails, NONE without a grade or the lane.
  private static int grade(Capture c, int lane) {
    return c.measures[lane * MEASURES + 8] != 1 ? NONE : c.measures[lane * MEASURES + 7];
  }

  private static String radiusText(Capture c, int lane) {
    int radius = c.measures[lane * MEASURES];
    return radius == NONE ? "no best setting" : "radius " + radius;
  }

  // A link to a capture's entry in the files.
  private static String link(Capture c) {
    return "<a href=\"#f" + c.index + "\">" + ReportPage.text(c.order) + "</a>";
  }

  // The smallest of a lane's six margins in a capture, or NONE.
  private static int smallestMargin(Capture c, int lane) {
    return smallestMargin(c.measures, lane);
  }

  /** Per lane of a file's measures the radius of its best setting, NONE without one. */
  public static int[] radii(int[] measures) {
    int[] radii = new int[LANES];
    for (int lane = 0; lane < LANES; ++lane) radii[lane] = measures[lane * MEASURES];
    return radii;
  }

  /** Per lane of a file's measures the smallest of its six margins, NONE without a best setting. */
  public static int[] smallestMargins(int[] measures) {
    int[] least = new int[LANES];
    for (int lane = 0; lane < LANES; ++lane) least[lane] = smallestMargin(measures, lane);
    return least;
  }

  // The smallest of a lane's six margins in a file's measures, or NONE without a best setting.
  private static int smallestMargin(int[] measures, int lane) {
    if (measures[lane * MEASURES] == NONE) return NONE;
    int least = Integer.MAX_VALUE;
    for (int m = 1; m <= 6; ++m) least = Math.min(least, measures[lane * MEASURES + m]);
    return least;
  }

  /** A bit per lane (1 << lane) of a file's measures whose lane fails the grade. */
  public static int failingLanes(int[] measures) {
    int bits = 0;
    for (int lane = 0; lane < LANES; ++lane) {
      if (measures[lane * MEASURES + 8] == 1 && measures[lane * MEASURES + 7] == 0) bits |= 1 << lane;
    }
    return bits;
  }

  // The chart of a lane's radius and smallest margin by capture: an SVG of 220 by 90 pixels, a
  // point per capture that has a best setting, lines between neighbours that both have one; its
  // label names the numbers.
  private static String chart(List<Capture> captures, int lane) {
    final int width = 220, height = 90, left = 22, right = 8, top = 8, bottom = 16;
    int top0 = 15;
    for (Capture c : captures) top0 = Math.max(top0, Math.max(c.measures[lane * MEASURES],
                                                              smallestMargin(c, lane)));
    final int most = top0;
    int n = captures.size();
    StringBuilder radii = new StringBuilder(), margins = new StringBuilder();
    StringBuilder svg = new StringBuilder();
    for (int c = 0; c < n; ++c) {
      radii.append(c == 0 ? "" : " ").append(number(captures.get(c).measures[lane * MEASURES]));
      margins.append(c == 0 ? "" : " ").append(number(smallestMargin(captures.get(c), lane)));
    }
    svg.append("<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"").append(width)
        .append("\" height=\"").append(height).append("\" viewBox=\"0 0 ").append(width).append(' ')
        .append(height).append("\" role=\"img\" data-radius=\"").append(radii)
        .append("\" data-margin=\"").append(margins).append("\" aria-label=\"lane ").append(lane)
        .append(": radius ").append(radii).append("; smallest margin ").append(margins)
        .append("\">");
    svg.append("<rect x=\"").append(left).append("\" y=\"").append(top).append("\" width=\"")
        .append(width - left - right).append("\" height=\"").append(height - top - bottom)
        .append("\" fill=\"#f7f7f7\" stroke=\"#ccc\"/>");
    svg.append("<text x=\"").append(left - 3).append("\" y=\"").append(top + 4)
        .append("\" font-size=\"9\" text-anchor=\"end\" fill=\"#666\">").append(most)
        .append("</text><text x=\"").append(left - 3).append("\" y=\"").append(height - bottom)
        .append("\" font-size=\"9\" text-anchor=\"end\" fill=\"#666\">0</text>");
    String[] colours = {"#1f5fa8", "#c06000"};
    for (int series = 0; series < 2; ++series) {
      StringBuilder path = new StringBuilder();
      boolean open = false;
      for (int c = 0; c < n; ++c) {
        Capture capture = captures.get(c);
        int value = series == 0 ? capture.measures[lane * MEASURES] : smallestMargin(capture, lane);
        if (value == NONE) {
          open = false;
          continue;
        }
        double x = left + (n == 1 ? (width - left - right) / 2.0
                                  : (double) (width - left - right) * c / (n - 1));
        double y = top + (double) (height - top - bottom) * (most - value) / most;
        path.append(open ? " L" : " M").append(String.format(Locale.ROOT, "%.1f %.1f", x, y));
        svg.append("<circle cx=\"").append(String.format(Locale.ROOT, "%.1f", x))
            .append("\" cy=\"").append(String.format(Locale.ROOT, "%.1f", y))
            .append("\" r=\"2.5\" fill=\"").append(colours[series]).append("\"/>");
        open = true;
      }
      if (path.length() > 0) {
        svg.append("<path d=\"").append(path.toString().trim()).append("\" fill=\"none\" stroke=\"")
            .append(colours[series]).append("\" stroke-width=\"1.5\"")
            .append(series == 1 ? " stroke-dasharray=\"4 3\"" : "").append("/>");
      }
    }
    for (int c = 0; c < n; ++c) {
      if (n > 12 && c != 0 && c != n - 1) continue;
      double x = left + (n == 1 ? (width - left - right) / 2.0
                                : (double) (width - left - right) * c / (n - 1));
      svg.append("<text x=\"").append(String.format(Locale.ROOT, "%.1f", x)).append("\" y=\"")
          .append(height - 4).append("\" font-size=\"9\" text-anchor=\"middle\" fill=\"#666\">")
          .append(c + 1).append("</text>");
    }
    return svg.append("</svg>").toString();
  }

  private static String number(int value) {
    return value == NONE ? "-" : Integer.toString(value);
  }

  // What changed in a lane from the unit's previous capture to its last.
  private static String change(Unit unit, int lane, String zero) {
    if (unit.previous == null) return "<p>One capture: nothing to compare.</p>";
    LaneMarks before = unit.previous.lanes[lane], after = unit.last.lanes[lane];
    if (before == null || after == null) {
      return "<p class=\"change\">" + (after == null ? "Not in the last capture."
                                                     : "New in the last capture.") + "</p>";
    }
    StringBuilder html = new StringBuilder("<ul class=\"change\">");
    int b = before.best(), a = after.best();
    html.append("<li class=\"best\">");
    if (b == a) {
      html.append(a == LaneMarks.NO_BEST ? "still no best setting" : "best setting unchanged, "
                                                                     + setting(a));
    } else {
      html.append("best setting moved: ").append(b == LaneMarks.NO_BEST ? "none" : setting(b))
          .append(" \u2192 ").append(a == LaneMarks.NO_BEST ? "none" : setting(a));
    }
    html.append("</li>");
    int[] was = unit.previous.measures, is = unit.last.measures;
    int at = lane * MEASURES;
    if (was[at] != NONE && is[at] != NONE) {
      html.append("<li class=\"radius\">").append(difference("radius", was[at], is[at])).append("</li>");
      List<String> moved = new ArrayList<>();
      for (int m = 0; m < 6; ++m) {
        if (was[at + 1 + m] != is[at + 1 + m]) {
          moved.add(difference(MARGIN_NAMES[m], was[at + 1 + m], is[at + 1 + m]));
        }
      }
      html.append("<li class=\"margins\">").append(moved.isEmpty() ? "margins unchanged"
                                                   : "margins " + String.join(", ", moved))
          .append("</li>");
    }
    List<String> gained = new ArrayList<>(), lost = new ArrayList<>();
    for (int row = 0; row < LaneMarks.ROWS; ++row) {
      int on = after.zeroRows()[row] & ~before.zeroRows()[row];
      int off = before.zeroRows()[row] & ~after.zeroRows()[row];
      for (int c1 = 0; c1 < 32; ++c1) {
        String s = (row % SIDE) + "/" + c1 + "/" + (row / SIDE);
        if ((on >>> c1 & 1) != 0) gained.add(s);
        if ((off >>> c1 & 1) != 0) lost.add(s);
      }
    }
    html.append("<li class=\"gained\">").append(settings(gained, "turned " + zero)).append("</li>")
        .append("<li class=\"lost\">").append(settings(lost, "stopped being " + zero))
        .append("</li>");
    return html.append("</ul>").toString();
  }

  // "radius 9 → 7 (−2)", or "radius 9, unchanged".
  private static String difference(String what, int was, int is) {
    if (was == is) return what + " " + is + ", unchanged";
    return what + " " + was + " \u2192 " + is + " (" + (is > was ? "+" : "\u2212")
           + Math.abs(is - was) + ")";
  }

  // "3 settings turned error-free: 1/2/0, 1/3/0, 2/2/0", the first few named.
  private static String settings(List<String> settings, String what) {
    StringBuilder text = new StringBuilder().append(settings.size())
        .append(settings.size() == 1 ? " setting " : " settings ").append(what);
    if (settings.isEmpty()) return text.toString();
    text.append(": ").append(String.join(", ", settings.subList(0, Math.min(SHOWN_SETTINGS,
                                                                            settings.size()))));
    if (settings.size() > SHOWN_SETTINGS) {
      text.append(" and ").append(settings.size() - SHOWN_SETTINGS).append(" more");
    }
    return text.toString();
  }

  // A packed setting (cm << 16 | c1 << 8 | c2) as "cm/c1/c2".
  private static String setting(int packed) {
    return (packed >> 16 & 0xFF) + "/" + (packed >> 8 & 0xFF) + "/" + (packed & 0xFF);
  }
}
