// host/tessaline/command/report/ReportPage.java
//
// The parts of a batch report's index.html: each file's entry (its lane pictures side by side, each
// lane's best setting, radius and margins under its picture, each picture at its own pixels; or its
// error; and its warnings), and the page around the entries: a table of contents, the failed files
// counted by error, the skipped entries, the files a stopped batch did not reach (counted at the top,
// listed at the end) and the warnings counted by code. The page is plain HTML and CSS, with no script, and refers to nothing but the pictures,
// by paths relative to the report's folder; its security policy forbids scripts and anything else
// from elsewhere. Every text that comes from outside (a file's name, an error's detail) is escaped,
// and every picture path is percent-encoded, so that no name can add markup, script or a link
// elsewhere.

package tessaline.command.report;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.TreeMap;
import tessaline.Analysis;
import tessaline.BestSetting;
import tessaline.LaneAnalysis;
import tessaline.Margin;
import tessaline.Margins;
import tessaline.internal.PathBytes;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/** Makes the HTML of a batch report's page. */
public final class ReportPage {
  // Each picture is shown at its own pixels, never scaled (a scaled picture drops rows, and its
  // caption with them), in a box that scrolls sideways where the picture is wider than the page;
  // everything else wraps, so that the page itself never scrolls sideways, even at a phone's width.
  // In print the pictures are left out (a picture loaded lazily is an empty box there) and what the
  // page draws itself (tables, grids, charts) is printed with its colours.
  private static final String STYLE = String.join("\n",
      "*{box-sizing:border-box}",
      "body{font:14px/1.4 system-ui,sans-serif;margin:0;padding:0 12px 2em;color:#222;"
          + "background:#fff;overflow-wrap:anywhere}",
      "h1{font-size:1.5em;margin:.6em 0 .2em}h2{font-size:1.25em;margin:1.4em 0 .4em;"
          + "border-bottom:1px solid #ccc}h3{font-size:1em;margin:1em 0 .3em;word-break:break-all}",
      ".incomplete{background:#fde2c0;border:1px solid #d88a1c;padding:.4em .8em}",
      ".failed h3,.error b{color:#b00}.error{margin:.2em 0}",
      "nav.toc ul{margin:.3em 0;padding:0;list-style:none;display:flex;flex-wrap:wrap;gap:.2em 1.2em}",
      "ul.files{margin:.3em 0;padding-left:1.2em}",
      ".lanes{display:flex;flex-wrap:wrap;gap:10px 18px;align-items:flex-start}",
      "figure{margin:0;min-width:0;max-width:100%}",
      ".picture{max-width:100%;overflow-x:auto;border:1px solid #ccc;background:#f4f4f4}",
      ".picture img{display:block;max-width:none;image-rendering:pixelated}",
      "figcaption{font-size:13px;max-width:420px;margin-top:.2em}",
      ".fail{color:#b00;font-weight:bold}.pass{color:#070}",
      ".across{display:flex;flex-wrap:wrap;column-gap:40px}.lane{margin:0 0 1em;min-width:0}"
          + ".lane p{margin:.2em 0 .5em}.blocks{display:flex;flex-wrap:wrap;gap:12px;"
          + "align-items:flex-end}",
      "table.grid{border-collapse:collapse;font-size:8px}table.grid td,table.grid th{min-width:15px;"
          + "height:11px;padding:0;text-align:center;border:1px solid #fff}",
      "table.grid th{font-weight:normal;color:#666}table.grid caption{caption-side:bottom;"
          + "color:#444}",
      "td.most{outline:2px solid #000;outline-offset:-2px;font-weight:bold}",
      ".s0{background:#eee}.s1{background:#eef7e8}.s2{background:#dcefd1}.s3{background:#c8e6b8}"
          + ".s4{background:#b3dc9e}.s5{background:#9dd283}.s6{background:#86c767}"
          + ".s7{background:#6dbb4b}.s8{background:#55ae32}.s9{background:#3f9f1f}"
          + ".s10{background:#2a8f0f;color:#fff}",
      ".warnings{color:#8a5a00;margin:.2em 0;padding-left:1.2em}.warnings code{font-weight:bold}",
      ".trends{display:flex;flex-wrap:wrap;gap:10px 24px}.trend{max-width:100%}"
          + ".trend svg{display:block;max-width:100%;height:auto}.change{margin:.2em 0;"
          + "padding-left:1.2em;font-size:13px}.turned{border-left:4px solid #b00;"
          + "padding:.1em .8em;margin:.6em 0}",
      ".print-only{display:none}",
      "@media print{body{padding:0;font-size:11px}.picture,nav.toc{display:none}"
          + ".print-only{display:block}table,svg,td,th{-webkit-print-color-adjust:exact;"
          + "print-color-adjust:exact}table.grid,svg,figure{break-inside:avoid}}");

  private ReportPage() {}

  /**
   * The entry of an analysed file, the index-th of the batch, with its pictures' paths relative to
   * the report's folder and, with grade present, each lane's grade.
   */
  public static String entry(int index, String input, Analysis analysis, Path report,
                             Optional<Grade> grade, List<AnalysisJson.Note> warnings) {
    StringBuilder html = new StringBuilder();
    html.append("<section class=\"file\" id=\"f").append(index).append("\"><h3>")
        .append(text(input)).append("</h3>\n");
    html.append(warnings(warnings));
    if (analysis.repeatMode()) {
      html.append("<p>Repeat mode: some setting was measured three times or more, so each cell "
                  + "shows the range of its measurements and no lane has a best setting.</p>\n");
    }
    html.append("<div class=\"lanes\">\n");
    for (LaneAnalysis lane : analysis.lanes()) {
      html.append("<figure>");
      if (lane.writtenPicture().isPresent()) {
        Path picture = lane.writtenPicture().get();
        String url = text(relativeUrl(report, picture));
        html.append("<div class=\"picture\"><a href=\"").append(url).append("\"><img src=\"").append(url)
            .append("\" alt=\"lane ").append(lane.lane()).append('"');
        int[] size = pictureSize(picture);
        if (size != null) {
          html.append(" width=\"").append(size[0]).append("\" height=\"").append(size[1])
              .append('"');
        }
        html.append(" loading=\"lazy\"></a></div>");
      }
      html.append("<figcaption><b>Lane ").append(lane.lane()).append("</b> ");
      if (lane.best().isPresent()) {
        BestSetting best = lane.best().get();
        html.append("best CM/C1/C2 <b>").append(best.setting()).append("</b>, radius ")
            .append(best.radius());
        if (!lane.marked()) html.append(" (not marked)");
      } else {
        html.append("no best setting");
      }
      if (grade.isPresent()) {
        boolean passes = grade.get().passes(lane);
        html.append(passes ? " <span class=\"pass\">passes</span>"
                           : " <span class=\"fail\">fails</span>");
      }
      if (lane.margins().isPresent()) {
        Margins m = lane.margins().get();
        html.append("<br>margins CM ").append(pair(m.cmLower(), m.cmHigher()))
            .append(", C1 ").append(pair(m.c1Lower(), m.c1Higher()))
            .append(", C2 ").append(pair(m.c2Lower(), m.c2Higher()));
      }
      html.append("<br>").append(lane.zeroSettings().size()).append(" settings of value 0");
      lane.attenuation().ifPresent(at -> html.append(", At ").append(at));
      lane.boost().ifPresent(bo -> html.append(", Bo ").append(bo));
      html.append("</figcaption></figure>\n");
    }
    return html.append("</div></section>\n").toString();
  }

  /**
   * The entry of a failed file, the index-th of the batch: its error's name, message and detail,
   * and the warnings known when it failed.
   */
  public static String failedEntry(int index, String input, String error, String message,
                                   String detail, List<AnalysisJson.Note> warnings) {
    return "<section class=\"failed\" id=\"f" + index + "\"><h3>" + text(input) + "</h3>"
           + "<p class=\"error\"><b>" + text(error) + "</b> " + text(message)
           + (detail.isEmpty() ? "" : ": " + text(detail)) + "</p>" + warnings(warnings)
           + "</section>\n";
  }

  // A file's warnings as a list, each its code and detail; nothing for none.
  private static String warnings(List<AnalysisJson.Note> warnings) {
    if (warnings.isEmpty()) return "";
    StringBuilder html = new StringBuilder("<ul class=\"warnings\">");
    for (AnalysisJson.Note w : warnings) {
      html.append("<li><code>").append(text(w.code())).append("</code>")
          .append(w.detail().isEmpty() ? "" : " " + text(w.detail())).append("</li>");
    }
    return html.append("</ul>\n").toString();
  }

  /** What became of a file, which says where the page lists it. */
  public enum Kind {
    /** Analysed: an entry with its pictures. */
    ANALYSED,
    /** Failed: an entry with its error, and a line among the failed files at the top. */
    FAILED,
    /** An entry of a folder the walk did not enter: an entry, and a line among the skipped. */
    SKIPPED,
    /** A stopped batch never reached it: counted at the top, named in a list at the end. */
    NOT_REACHED
  }

  /**
   * The page's beginning, up to the files' entries: its title, the counts, a mark when the batch was
   * stopped before its end, a table of contents, the groups and the one setting for every lane, the
   * failed files with their count by error, the skipped entries, the count of the files not reached
   * (with a link to their list at the end), the files with each warning code, the over-time part and
   * the across-files part.
   */
  static String head(String counts, boolean incomplete, List<Failure> failures,
                     List<Failure> skipped, int notReached, Map<String, Integer> warningCounts,
                     String history, String across, Groups groups) {
    StringBuilder html = new StringBuilder();
    html.append("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n")
        .append("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                + "img-src 'self' file:; style-src 'unsafe-inline'\">\n")
        .append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n")
        .append("<title>tessaline report</title>\n<style>\n").append(STYLE)
        .append("\n</style></head><body>\n<header><h1>tessaline report</h1>\n<p class=\"counts\">")
        .append(text(counts)).append("</p>\n");
    if (incomplete) {
      html.append("<p class=\"incomplete\"><b>Incomplete:</b> the batch was stopped before its "
                  + "end; the files it did not reach are listed at the end.</p>\n");
    }
    html.append("<p class=\"print-only\">The lane pictures are left out of print; each lies in "
                + "the report's folder beside its file.</p>\n");
    html.append("<nav class=\"toc\"><b>Contents</b><ul>");
    tocLine(html, "groups", "Groups", -1);
    tocLine(html, "one-setting", "One setting for every lane", -1);
    if (!failures.isEmpty()) tocLine(html, "failed", "Failed files", failures.size());
    if (!skipped.isEmpty()) tocLine(html, "skipped", "Skipped entries", skipped.size());
    if (notReached > 0) tocLine(html, "not-reached", "Not reached", notReached);
    if (!warningCounts.isEmpty()) tocLine(html, "warnings", "Warnings", warningCounts.size());
    tocLine(html, "over-time", "Over time", -1);
    tocLine(html, "across", "Across files", -1);
    tocLine(html, "files", "Files", -1);
    html.append("</ul></nav>\n</header>\n<main>\n");
    html.append(groups.html());
    html.append(groups.commonHtml());
    if (!failures.isEmpty()) {
      Map<String, Integer> byError = new TreeMap<>();
      for (Failure f : failures) byError.merge(f.error(), 1, Integer::sum);
      html.append("<section id=\"failed\"><h2>Failed files: ").append(failures.size())
          .append("</h2>\n<p class=\"error-counts\">");
      appendCounts(html, byError);
      html.append("</p>\n");
      fileList(html, failures, true);
      html.append("</section>\n");
    }
    if (!skipped.isEmpty()) {
      html.append("<section id=\"skipped\"><h2>Skipped entries: ").append(skipped.size())
          .append("</h2>\n<p>Entries of the folders given that the walk did not enter; each "
                  + "entry below says why.</p>\n");
      fileList(html, skipped, false);
      html.append("</section>\n");
    }
    if (notReached > 0) {
      html.append("<section id=\"not-reached-count\"><h2>Not reached: ").append(notReached)
          .append("</h2>\n<p class=\"not-reached-count\">The batch was stopped before it reached ")
          .append(notReached).append(notReached == 1 ? " file" : " files")
          .append(": <a href=\"#not-reached\">listed at the end</a>.</p></section>\n");
    }
    if (!warningCounts.isEmpty()) {
      html.append("<section id=\"warnings\"><h2>Warnings</h2>\n<p class=\"warning-counts\">");
      appendCounts(html, warningCounts);
      html.append("</p>\n<p>Each file's entry lists its own.</p></section>\n");
    }
    html.append("<h2 id=\"over-time\">Over time</h2>\n").append(history)
        .append("<h2 id=\"across\">Across files</h2>\n").append(across)
        .append("<h2 id=\"files\">Files</h2>\n");
    return html.toString();
  }

  /**
   * The page's end, after the entries: the list of the files a stopped batch did not reach, when
   * there are any.
   */
  static String tail(List<String> notReached) {
    StringBuilder html = new StringBuilder();
    if (!notReached.isEmpty()) {
      html.append("<section id=\"not-reached\"><h2>Not reached: ").append(notReached.size())
          .append("</h2>\n<ul class=\"files not-reached\">");
      for (String input : notReached) html.append("<li>").append(text(input)).append("</li>");
      html.append("</ul></section>\n");
    }
    return html.append("</main></body></html>\n").toString();
  }

  /** A file named in the page's head: its place in the batch, its path and its error's name. */
  record Failure(int index, String input, String error) {}

  // A line of the table of contents: a link to the part id, with its count where it is 0 or more.
  private static void tocLine(StringBuilder html, String id, String title, int count) {
    html.append("<li><a href=\"#").append(id).append("\">").append(title).append("</a>");
    if (count >= 0) html.append(" (").append(count).append(')');
    html.append("</li>");
  }

  // "<code>NO_DATA</code> in 2 files, <code>PICTURE</code> in 1 file", in the map's order.
  private static void appendCounts(StringBuilder html, Map<String, Integer> counts) {
    boolean first = true;
    for (Map.Entry<String, Integer> count : counts.entrySet()) {
      html.append(first ? "" : ", ").append("<code>").append(text(count.getKey()))
          .append("</code> in ").append(count.getValue())
          .append(count.getValue() == 1 ? " file" : " files");
      first = false;
    }
  }

  // The files as a list of links to their entries, each with its error's name when withError.
  private static void fileList(StringBuilder html, List<Failure> files, boolean withError) {
    html.append("<ul class=\"files\">");
    for (Failure f : files) {
      html.append("<li><a href=\"#f").append(f.index()).append("\">").append(text(f.input()))
          .append("</a>");
      if (withError) html.append(" <code>").append(text(f.error())).append("</code>");
      html.append("</li>");
    }
    html.append("</ul>\n");
  }

  // "2 / 3": the settings of value 0 towards lower and towards higher values.
  private static String pair(Margin lower, Margin higher) {
    return lower.settings() + " / " + higher.settings();
  }

  // The width and height of a BMP picture, from its header; null when it cannot be read.
  private static int[] pictureSize(Path picture) {
    byte[] head = new byte[26];
    try (InputStream in = Files.newInputStream(picture)) {
      if (in.readNBytes(head, 0, head.length) < head.length) return null;
    } catch (IOException | RuntimeException unreadable) {
      return null;
    }
    int width = littleEnd(head, 18);
    int height = Math.abs(littleEnd(head, 22));
    return width > 0 && height > 0 ? new int[] {width, height} : null;
  }

  private static int littleEnd(byte[] b, int at) {
    return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8 | (b[at + 2] & 0xFF) << 16 | b[at + 3] << 24;
  }

  /** Returns text with &amp;, &lt;, &gt; and both quotes as character references. */
  static String text(String text) {
    StringBuilder out = new StringBuilder(text.length() + 16);
    for (int k = 0; k < text.length(); ++k) {
      char c = text.charAt(k);
      switch (c) {
        case '&' -> out.append("&amp;");
        case '<' -> out.append("&lt;");
        case '>' -> out.append("&gt;");
        case '"' -> out.append("&quot;");
        case '\'' -> out.append("&#39;");
        default -> out.append(c < 0x20 ? ' ' : c);
      }
    }
    return out.toString();
  }

  /**
   * Returns the URL of picture relative to the folder report: its path from there, each name's own
   * bytes (PathBytes: UTF-8 for a name that is text) percent-encoded but for ASCII letters, digits
   * and "-._~" (so that no name can be taken for a scheme, a query or a fragment), so that the link
   * is exact for any name. A picture on another root (a Windows drive) gets its file URL.
   */
  static String relativeUrl(Path report, Path picture) {
    Path from = report.toAbsolutePath().normalize();
    Path to = picture.toAbsolutePath().normalize();
    Path relative;
    try {
      relative = from.relativize(to);
    } catch (IllegalArgumentException otherRoot) {
      return to.toUri().toASCIIString();
    }
    StringBuilder url = new StringBuilder();
    for (Path name : relative) {
      if (url.length() > 0) url.append('/');
      for (byte b : PathBytes.of(name)) {
        char c = (char) (b & 0xFF);
        if (c < 0x80 && (Character.isLetterOrDigit(c) || "-._~".indexOf(c) >= 0)) {
          url.append(c);
        } else {
          url.append('%').append(Character.toUpperCase(Character.forDigit(c >> 4, 16)))
              .append(Character.toUpperCase(Character.forDigit(c & 15, 16)));
        }
      }
    }
    return url.toString();
  }
}
