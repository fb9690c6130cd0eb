// host/tessaline/command/report/ReportPage.java
//
// The parts of a batch report's index.html: each file's entry (its lane pictures side by side, each
// lane's best setting, radius and margins under its picture; or its error; and its warnings), and the
// page around the entries, whose head counts the warnings by code. The page is plain HTML and CSS, with no script, and refers to nothing but the pictures,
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
  // Thumbnails are sized by the browser from the pictures themselves: one picture per lane, never a
  // second copy.
  private static final String STYLE = String.join("\n",
      "body{font:14px/1.4 system-ui,sans-serif;margin:0 1.5em 2em;color:#222;background:#fff}",
      "h1{font-size:1.5em;margin:.6em 0 .2em}h2{font-size:1.25em;margin:1.4em 0 .4em;"
          + "border-bottom:1px solid #ccc}h3{font-size:1em;margin:1em 0 .3em;word-break:break-all}",
      ".incomplete{background:#fde2c0;border:1px solid #d88a1c;padding:.4em .8em}",
      ".failed h3,.error b{color:#b00}.error{margin:.2em 0}",
      ".lanes{display:flex;flex-wrap:wrap;gap:10px}",
      "figure{margin:0;max-width:100%}figure img{display:block;height:180px;width:auto;"
          + "max-width:100%;object-fit:contain;image-rendering:pixelated;border:1px solid #ccc;"
          + "background:#f4f4f4}figcaption{max-width:420px}",
      "figcaption{font-size:12px}.fail{color:#b00;font-weight:bold}.pass{color:#070}",
      ".across{display:flex;flex-wrap:wrap;column-gap:40px}.lane{margin:0 0 1em}"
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
      "nav a{margin-right:.6em}",
      ".warnings{color:#8a5a00;margin:.2em 0;padding-left:1.2em}.warnings code{font-weight:bold}",
      ".nopicture{display:block;width:160px;height:90px;border:1px dashed #ccc;color:#888;"
          + "font-size:12px;text-align:center;line-height:90px}");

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
        html.append("<a href=\"").append(url).append("\"><img src=\"").append(url)
            .append("\" alt=\"lane ").append(lane.lane()).append('"');
        int[] size = pictureSize(picture);
        if (size != null) {
          html.append(" width=\"").append(size[0]).append("\" height=\"").append(size[1])
              .append('"');
        }
        html.append(" loading=\"lazy\"></a>");
      } else {
        html.append("<span class=\"nopicture\">no picture written</span>");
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

  /**
   * The page's beginning, up to the files' entries: its title, the counts, a mark when the batch was
   * stopped before its end, links to the failed files, the files with each warning code, and the
   * across-files part.
   */
  static String head(String counts, boolean incomplete, List<Failure> failures,
                     Map<String, Integer> warningCounts, String across, Groups groups) {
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
                  + "end; the files it did not reach are listed as not analysed.</p>\n");
    }
    if (!failures.isEmpty()) {
      html.append("<nav><b>Failed:</b> ");
      for (Failure f : failures) {
        html.append("<a href=\"#f").append(f.index()).append("\">").append(text(f.input()))
            .append("</a> ");
      }
      html.append("</nav>\n");
    }
    if (!warningCounts.isEmpty()) {
      html.append("<p class=\"warning-counts\"><b>Warnings:</b> ");
      boolean first = true;
      for (Map.Entry<String, Integer> count : warningCounts.entrySet()) {
        html.append(first ? "" : ", ").append("<code>").append(text(count.getKey()))
            .append("</code> in ").append(count.getValue())
            .append(count.getValue() == 1 ? " file" : " files");
        first = false;
      }
      html.append("</p>\n");
    }
    html.append("</header>\n<main>\n");
    html.append(groups.html());
    html.append(groups.commonHtml());
    html.append("<h2 id=\"across\">Across files</h2>\n").append(across)
        .append("<h2 id=\"files\">Files</h2>\n");
    return html.toString();
  }

  /** The page's end, after the entries. */
  static String tail() {
    return "</main></body></html>\n";
  }

  /** A failed file named in the page's head. */
  record Failure(int index, String input) {}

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
