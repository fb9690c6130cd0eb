// host/tessaline/command/Compare.java
//
// tessaline compare OLD NEW: two captures of one unit side by side. Both files are analysed in
// lane-error mode without lane pictures; per lane it tells the best setting of each, the radius and
// the six margins of each and their change, and the settings error-free in one file and not the
// other, over the settings both files plot; lanes of one file only, and grids of different sizes,
// are told as such. Text by default, one JSON object with --json. Beside NEW (or under --pictures)
// it writes one difference picture per lane both files have, <NEW's stem>_diff_Lane<k>.bmp.

package tessaline.command;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.EnumSet;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import tessaline.Analysis;
import tessaline.BestSetting;
import tessaline.LaneAnalysis;
import tessaline.Margin;
import tessaline.Margins;
import tessaline.PlotMode;
import tessaline.Setting;
import tessaline.command.batch.Batch;
import tessaline.command.batch.ExitStatus;
import tessaline.command.batch.FileAnalysis;
import tessaline.command.batch.FileResults;
import tessaline.command.batch.InputFile;
import tessaline.command.batch.Making;
import tessaline.command.report.Fields;
import tessaline.internal.PathBytes;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;
import tessaline.json.Json;

/** The subcommand compare. */
final class Compare {
  /** The layout of the JSON object compare prints; it changes when a member does. */
  static final int FORMAT = 1;

  /** The subcommand's name, as the first argument. */
  static final String NAME = "compare";

  /** The options compare takes; any other is a command-line mistake. */
  private static final Set<Option> TAKES =
      EnumSet.of(Option.JSON, Option.REQUIRE_RADIUS, Option.PICTURES, Option.NO_PICTURES);

  /** The margins' names in the JSON, in the order the text gives them. */
  private static final List<String> MARGINS =
      List.of("cmLower", "cmHigher", "c1Lower", "c1Higher", "c2Lower", "c2Higher");

  private Compare() {}

  /**
   * Runs tessaline compare with args, the arguments after "compare"; returns the exit status: 3 when
   * --require-radius is given and a lane of NEW fails it where the same lane of OLD passed, 1 when a
   * file cannot be analysed or a picture cannot be written, 0 otherwise. A wrong command line ends
   * the process with the usage status.
   */
  static ExitStatus run(String[] args) {
    CommandLine.Settings settings = CommandLine.parse(args);
    if (settings.alone() == Option.HELP) {
      standardOutput().print(usage());
      return ExitStatus.OK;
    }
    for (Option option : settings.given()) {
      if (!TAKES.contains(option)) {
        fail("compare takes " + TAKES.stream().map(Option::optionName)
            .collect(Collectors.joining(", ")) + ", not " + option.optionName());
      }
    }
    List<String> files = settings.files();
    if (files.size() != 2) {
      fail("compare takes two files, OLD and NEW, not " + files.size());
    }
    if (settings.pictures() != null && settings.noPictures()) {
      fail("--pictures and --no-pictures: give one of them");
    }
    for (String file : files) {
      if (Batch.isFolder(file)) fail("compare takes files, not the folder " + file);
    }
    if (settings.pictures() != null && InputFile.climbs(files.get(1))) {
      fail("--pictures takes no file whose path holds \"..\": " + files.get(1));
    }
    // A --pictures folder that cannot be made is a command-line mistake, told before any analysis.
    Path folder = settings.pictures() != null ? Main.pictureFolder(settings.pictures()) : null;
    Optional<Grade> grade = settings.grade();
    Making analysing = new Making(PlotMode.LANE_ERRORS, CommandLine.defaultAxes(), grade, true,
                                  null, null, true, Fields.NONE);
    InputFile oldFile = InputFile.given(files.get(0));
    InputFile newFile = InputFile.given(files.get(1));
    PrintStream out = standardOutput();
    Analysis[] analyses = new Analysis[2];
    InputFile[] inputs = {oldFile, newFile};
    for (int k = 0; k < 2; ++k) {
      FileAnalysis.Outcome outcome = FileAnalysis.analyse(inputs[k], analysing);
      if (outcome instanceof FileAnalysis.Failed failed) {
        return failure(out, settings.json(), k == 0 ? "old" : "new", failed.error(),
                       failed.message(), failed.detail());
      }
      analyses[k] = ((FileAnalysis.Analysed) outcome).analysis();
    }
    Comparison comparison = Comparison.of(analyses[0], analyses[1], grade);
    Path stem = null;
    if (!settings.noPictures()) {
      if (folder != null) {
        try {
          Making.makeFolders(newFile.pictureFolder(folder));
        } catch (IOException | RuntimeException cannot) {
          return failure(out, settings.json(), "new", "CANNOT_OPEN_OUTPUT",
                         "Cannot open output file", newFile.pictureFolder(folder).toString());
        }
      }
      stem = new Making(PlotMode.LANE_ERRORS, CommandLine.defaultAxes(), grade, true, null,
                        folder, false, Fields.NONE).pictureStem(newFile);
    }
    List<Path> pictures = new ArrayList<>();
    for (LaneChange lane : comparison.lanes()) {
      Path picture = null;
      if (stem != null && lane.old() != null && lane.now() != null) {
        picture = pictureOf(stem, lane.lane());
        DiffPicture diff = new DiffPicture(comparison.cm(), comparison.c1(), comparison.c2());
        diff.draw(lane.zeroOld(), lane.zeroNew());
        try {
          diff.write(picture);
        } catch (IOException | RuntimeException cannot) {
          return failure(out, settings.json(), "new", "CANNOT_OPEN_OUTPUT",
                         "Cannot open output file", picture.toString());
        }
      }
      pictures.add(picture);
    }
    out.print(settings.json()
              ? json(oldFile, newFile, analyses, comparison, pictures, grade) + "\n"
              : text(oldFile, newFile, comparison, pictures, grade));
    out.flush();
    return comparison.newlyFailing().isEmpty() ? ExitStatus.OK : ExitStatus.GRADE_FAILED;
  }

  /** Reports a mistake on compare's command line with its usage text; ends with the usage status. */
  private static void fail(String message) {
    System.err.print("tessaline compare: " + message + "\n" + usage());
    System.exit(ExitStatus.USAGE.code());
  }

  /** Whether args make the subcommand: "compare" as the first argument. */
  static boolean asked(String[] args) {
    return args.length > 0 && args[0].equals(NAME);
  }

  /** The usage text of the subcommand. */
  static String usage() {
    return "usage: tessaline compare OLD NEW [--json] [--require-radius R]\n"
        + "                         [--pictures DIR | --no-pictures]\n"
        + "\n"
        + "Compares two captures of one unit, lane by lane: the best setting, radius and margins of\n"
        + "each and their change, and the settings error-free in one file and not the other. Writes\n"
        + "one difference picture per lane beside NEW, named as NEW without .txt and then\n"
        + "_diff_LaneN.bmp, or where --pictures or --no-pictures says. Exit status 0; 1 when a\n"
        + "file cannot be analysed; 2 for a wrong command line; 3 when --require-radius is given\n"
        + "and a lane of NEW fails it where OLD passed. A file named compare is given as\n"
        + "./compare.\n";
  }

  // The picture of lane beside stem: the stem's own bytes, then "_diff_Lane<k>.bmp".
  private static Path pictureOf(Path stem, int lane) {
    byte[] name = PathBytes.of(stem.getFileName());
    byte[] end = ("_diff_Lane" + lane + ".bmp").getBytes(StandardCharsets.US_ASCII);
    byte[] whole = Arrays.copyOf(name, name.length + end.length);
    System.arraycopy(end, 0, whole, name.length, end.length);
    return stem.resolveSibling(PathBytes.path(whole));
  }

  // Prints the error line of which file ("old" or "new") on standard error and, with json, the
  // error's object; returns the status of a failure.
  private static ExitStatus failure(PrintStream out, boolean json, String which, String name,
                                    String message, String detail) {
    System.err.print(Main.errorLine(message, detail));
    System.err.flush();
    if (json) {
      out.println(new Json().beginObject().key("format").number(FORMAT)
          .key("error").beginObject().key("file").string(which).key("name").string(name)
          .key("message").string(message).key("detail").string(detail).endObject()
          .endObject());
    }
    out.flush();
    return ExitStatus.FAILED;
  }

  /**
   * One lane of the two files.
   *
   * @param lane the lane, 0 to 3
   * @param old the lane in OLD, or null where OLD has no such lane
   * @param now the lane in NEW, or null
   * @param zeroOld the settings error-free in OLD that both files plot
   * @param zeroNew the settings error-free in NEW that both files plot
   */
  record LaneChange(int lane, LaneAnalysis old, LaneAnalysis now, Set<Setting> zeroOld,
                    Set<Setting> zeroNew) {
    /** The settings of zeroOld not in zeroNew, in the order of Setting. */
    TreeSet<Setting> onlyOld() {
      TreeSet<Setting> only = new TreeSet<>(zeroOld);
      only.removeAll(zeroNew);
      return only;
    }

    /** The settings of zeroNew not in zeroOld. */
    TreeSet<Setting> onlyNew() {
      TreeSet<Setting> only = new TreeSet<>(zeroNew);
      only.removeAll(zeroOld);
      return only;
    }

    /** How many settings are error-free in both. */
    int both() {
      return zeroOld.size() - onlyOld().size();
    }
  }

  /**
   * What changed from OLD to NEW.
   *
   * @param cm the CM settings both files plot, the rows of the difference pictures
   * @param c1 the C1 settings both plot
   * @param c2 the C2 settings both plot
   * @param gridsDiffer whether the files plot different counts of settings
   * @param lanes each lane either file has, in lane order
   * @param newlyFailing with a grade, the lanes that pass in OLD and fail in NEW
   */
  record Comparison(int cm, int c1, int c2, boolean gridsDiffer, List<LaneChange> lanes,
                    List<Integer> newlyFailing) {
    /** Compares old with now, graded where grade is present. */
    static Comparison of(Analysis old, Analysis now, Optional<Grade> grade) {
      int cm = Math.min(old.plottedCm(), now.plottedCm());
      int c1 = Math.min(old.plottedC1(), now.plottedC1());
      int c2 = Math.min(old.plottedC2(), now.plottedC2());
      boolean differ = old.plottedCm() != now.plottedCm() || old.plottedC1() != now.plottedC1()
                       || old.plottedC2() != now.plottedC2();
      List<LaneChange> lanes = new ArrayList<>();
      List<Integer> newlyFailing = new ArrayList<>();
      for (int lane = 0; lane < 4; ++lane) {
        LaneAnalysis before = old.lane(lane).orElse(null);
        LaneAnalysis after = now.lane(lane).orElse(null);
        if (before == null && after == null) continue;
        lanes.add(new LaneChange(lane, before, after, common(before, cm, c1, c2),
                                 common(after, cm, c1, c2)));
        if (grade.isPresent() && before != null && after != null
            && grade.get().passes(before) && !grade.get().passes(after)) {
          newlyFailing.add(lane);
        }
      }
      return new Comparison(cm, c1, c2, differ, List.copyOf(lanes), List.copyOf(newlyFailing));
    }

    // The error-free settings of lane inside cm x c1 x c2; none for no lane.
    private static Set<Setting> common(LaneAnalysis lane, int cm, int c1, int c2) {
      Set<Setting> settings = new TreeSet<>();
      if (lane == null) return settings;
      for (Setting s : lane.zeroSettings()) {
        if (s.cm() < cm && s.c1() < c1 && s.c2() < c2) settings.add(s);
      }
      return settings;
    }
  }

  // ---- Text ----

  // The comparison as lines of text: the two files, whether their grids differ, then per lane; a
  // control character in a name is written as \\uXXXX, so that no name can end a line early.
  private static String text(InputFile oldFile, InputFile newFile, Comparison comparison,
                             List<Path> pictures, Optional<Grade> grade) {
    StringBuilder text = new StringBuilder();
    text.append("OLD: ").append(FileResults.printable(oldFile.path())).append('\n');
    text.append("NEW: ").append(FileResults.printable(newFile.path())).append('\n');
    if (comparison.gridsDiffer()) {
      text.append("Grids differ in size: settings are compared where both plot them, ")
          .append(comparison.cm()).append(" x ").append(comparison.c1()).append(" x ")
          .append(comparison.c2()).append(" (CM x C1 x C2)\n");
    }
    for (int k = 0; k < comparison.lanes().size(); ++k) {
      LaneChange lane = comparison.lanes().get(k);
      text.append("Lane ").append(lane.lane()).append(": ");
      if (lane.now() == null) {
        text.append("only in OLD\n");
        continue;
      } else if (lane.old() == null) {
        text.append("only in NEW\n");
        continue;
      }
      text.append("best ").append(best(lane.old().best())).append(" -> ")
          .append(best(lane.now().best()));
      Optional<BestSetting> before = lane.old().best();
      Optional<BestSetting> after = lane.now().best();
      if (before.isPresent() && after.isPresent()) {
        text.append(" (radius ").append(signed(after.get().radius() - before.get().radius()))
            .append(before.get().setting().equals(after.get().setting()) ? ", same setting)"
                                                                         : ", moved)");
      }
      text.append('\n');
      if (lane.old().margins().isPresent() && lane.now().margins().isPresent()) {
        int[] was = margins(lane.old().margins().get());
        int[] is = margins(lane.now().margins().get());
        text.append("  margins");
        for (int m = 0; m < MARGINS.size(); ++m) {
          text.append(m == 0 ? " " : ", ").append(MARGINS.get(m)).append(' ').append(was[m])
              .append(" -> ").append(is[m]).append(" (").append(signed(is[m] - was[m]))
              .append(')');
        }
        text.append('\n');
      }
      TreeSet<Setting> onlyOld = lane.onlyOld();
      TreeSet<Setting> onlyNew = lane.onlyNew();
      text.append("  error-free ").append(lane.zeroOld().size()).append(" -> ")
          .append(lane.zeroNew().size()).append(": ").append(lane.both()).append(" in both, ")
          .append(onlyOld.size()).append(" only in OLD").append(list(onlyOld)).append(", ")
          .append(onlyNew.size()).append(" only in NEW").append(list(onlyNew)).append('\n');
      if (grade.isPresent()) {
        text.append("  radius ").append(grade.get().requiredRadius()).append(": ")
            .append(grade.get().passes(lane.old()) ? "passes" : "FAILS").append(" -> ")
            .append(grade.get().passes(lane.now()) ? "passes" : "FAILS").append('\n');
      }
      if (pictures.get(k) != null) {
        text.append("  picture ").append(FileResults.printable(pictures.get(k).toString())).append('\n');
      }
    }
    return text.toString();
  }

  // "5/7/2 radius 9", or "no best setting".
  private static String best(Optional<BestSetting> best) {
    return best.map(b -> b.setting() + " radius " + b.radius()).orElse("no best setting");
  }

  // A change with its sign: "+2", "-1", "+0".
  private static String signed(int change) {
    return (change < 0 ? "" : "+") + change;
  }

  // " (1/2/0 3/4/0)" for the settings, nothing for none.
  private static String list(Set<Setting> settings) {
    if (settings.isEmpty()) return "";
    return settings.stream().map(Setting::toString).collect(Collectors.joining(" ", " (", ")"));
  }

  // The six margins' settings, in the order of MARGINS.
  private static int[] margins(Margins m) {
    Margin[] all = {m.cmLower(), m.cmHigher(), m.c1Lower(), m.c1Higher(), m.c2Lower(), m.c2Higher()};
    return Arrays.stream(all).mapToInt(Margin::settings).toArray();
  }

  // ---- JSON ----

  // The comparison as one JSON object, on one line.
  private static String json(InputFile oldFile, InputFile newFile, Analysis[] analyses,
                             Comparison comparison, List<Path> pictures, Optional<Grade> grade) {
    Json json = new Json().beginObject().key("format").number(FORMAT);
    file(json.key("old"), oldFile, analyses[0]);
    file(json.key("new"), newFile, analyses[1]);
    json.key("gridsDiffer").bool(comparison.gridsDiffer());
    json.key("compared").beginObject().key("cm").number(comparison.cm())
        .key("c1").number(comparison.c1()).key("c2").number(comparison.c2()).endObject();
    json.key("lanes").beginArray();
    for (int k = 0; k < comparison.lanes().size(); ++k) {
      LaneChange lane = comparison.lanes().get(k);
      json.beginObject().key("lane").number(lane.lane());
      json.key("in").string(lane.old() == null ? "new" : lane.now() == null ? "old" : "both");
      side(json.key("old"), lane.old(), lane.zeroOld(), grade);
      side(json.key("new"), lane.now(), lane.zeroNew(), grade);
      boolean both = lane.old() != null && lane.now() != null;
      Optional<BestSetting> before = both ? lane.old().best() : Optional.empty();
      Optional<BestSetting> after = both ? lane.now().best() : Optional.empty();
      json.key("bestMoved");
      if (before.isPresent() && after.isPresent()) {
        json.bool(!before.get().setting().equals(after.get().setting()));
        json.key("radiusChange").number(after.get().radius() - before.get().radius());
      } else {
        json.nullValue().key("radiusChange").nullValue();
      }
      json.key("marginChanges");
      if (both && lane.old().margins().isPresent() && lane.now().margins().isPresent()) {
        int[] was = margins(lane.old().margins().get());
        int[] is = margins(lane.now().margins().get());
        json.beginObject();
        for (int m = 0; m < MARGINS.size(); ++m) json.key(MARGINS.get(m)).number(is[m] - was[m]);
        json.endObject();
      } else {
        json.nullValue();
      }
      json.key("bothZero");
      if (both) json.number(lane.both()); else json.nullValue();
      settings(json.key("onlyOld"), both ? lane.onlyOld() : Set.of());
      settings(json.key("onlyNew"), both ? lane.onlyNew() : Set.of());
      json.key("picture").string(pictures.get(k) == null ? null : pictures.get(k).toString());
      json.endObject();
    }
    json.endArray();
    if (grade.isPresent()) {
      json.key("grade").beginObject().key("requiredRadius").number(grade.get().requiredRadius())
          .key("passed").bool(comparison.newlyFailing().isEmpty())
          .key("newlyFailingLanes").beginArray();
      for (int lane : comparison.newlyFailing()) json.number(lane);
      json.endArray().endObject();
    }
    return json.endObject().toString();
  }

  // One file's member: its input, its URI, its date and its plotted counts.
  private static void file(Json json, InputFile input, Analysis analysis) {
    String uri = input.uri();
    json.beginObject().key("input").string(input.path())
        .key("inputUri").string(uri.isEmpty() ? null : uri)
        .key("fileDate").string(AnalysisJson.date(analysis.fileDate()))
        .key("plotted").beginObject().key("cm").number(analysis.plottedCm())
        .key("c1").number(analysis.plottedC1()).key("c2").number(analysis.plottedC2())
        .endObject().endObject();
  }

  // One lane of one file: its best setting, margins, error-free settings compared, grade; null for
  // no lane.
  private static void side(Json json, LaneAnalysis lane, Set<Setting> zero, Optional<Grade> grade) {
    if (lane == null) {
      json.nullValue();
      return;
    }
    json.beginObject().key("best");
    if (lane.best().isPresent()) {
      Setting s = lane.best().get().setting();
      json.beginObject().key("cm").number(s.cm()).key("c1").number(s.c1()).key("c2").number(s.c2())
          .key("radius").number(lane.best().get().radius()).endObject();
    } else {
      json.nullValue();
    }
    json.key("margins");
    if (lane.margins().isPresent()) {
      int[] m = margins(lane.margins().get());
      json.beginObject();
      for (int k = 0; k < MARGINS.size(); ++k) json.key(MARGINS.get(k)).number(m[k]);
      json.endObject();
    } else {
      json.nullValue();
    }
    json.key("zeroSettings").number(zero.size());
    if (grade.isPresent()) json.key("passed").bool(grade.get().passes(lane));
    json.endObject();
  }

  // The settings as an array of [cm, c1, c2].
  private static void settings(Json json, Set<Setting> settings) {
    json.beginArray();
    for (Setting s : new TreeSet<>(settings)) {
      json.beginArray().number(s.cm()).number(s.c1()).number(s.c2()).endArray();
    }
    json.endArray();
  }

  // Standard output in UTF-8, whatever the platform's encoding.
  private static PrintStream standardOutput() {
    return new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
  }
}
