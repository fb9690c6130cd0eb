// host/tessaline/json/AnalysisJson.java
//
// The JSON object of one file's analysis: what the typed analysis of the file holds, with the input,
// the plot mode, the axes, the file's date, the fields the command read from its path and the
// warnings; or the error the analysis ended in, with what was known when it failed. The command
// prints it with --json and writes it into summary.jsonl; the typed API gives it as
// Analysis.toJson. Its fields are documented in the README's table; FORMAT changes whenever a
// field's meaning does.

package tessaline.json;

import java.nio.file.Path;
import java.time.OffsetDateTime;
import java.time.format.DateTimeFormatter;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalInt;
import tessaline.Analysis;
import tessaline.Axis;
import tessaline.BestSetting;
import tessaline.LaneAnalysis;
import tessaline.Margin;
import tessaline.Margins;
import tessaline.Plane;
import tessaline.PlotMode;
import tessaline.Range;
import tessaline.Setting;
import tessaline.Warning;
import tessaline.internal.PathBytes;

/** Writes an analysis, or the error it ended in, as one JSON object. */
public final class AnalysisJson {
  /** The number of this layout of the object; a reader checks it before anything else. */
  public static final int FORMAT = 3;

  // A file's date to the second with the offset as +HH:MM, also for UTC: 2027-01-15T12:34:56+01:00.
  private static final DateTimeFormatter DATE =
      DateTimeFormatter.ofPattern("uuuu-MM-dd'T'HH:mm:ssxxx", Locale.ROOT);

  private AnalysisJson() {}

  /**
   * What one call was asked to do, and what the caller knows of the file besides the analysis.
   *
   * @param input the input as the caller names it (its display form)
   * @param inputUri the input as a {@code file:} URI, exact for any name; null for a text that is
   *     no path
   * @param mode the plot mode
   * @param axes the three axis selectors (0 CM, 1 C1, 2 C2) along a block, up its cells and from
   *     block to block
   * @param fields the fields read from the input's path, by name in their order; a value is null
   *     where the field has none
   * @param notes the caller's own warnings, which follow those of the analysis
   */
  public record Request(String input, String inputUri, PlotMode mode, List<Integer> axes,
                        Map<String, String> fields, List<Note> notes) {
    /** Makes a request with unmodifiable copies of the axes, fields and notes. */
    public Request {
      axes = List.copyOf(axes);
      fields = Collections.unmodifiableMap(new LinkedHashMap<>(fields));
      notes = List.copyOf(notes);
    }

    /** Makes a request without fields or warnings of the caller's. */
    public Request(String input, String inputUri, PlotMode mode, List<Integer> axes) {
      this(input, inputUri, mode, axes, Map.of(), List.of());
    }

    /** The request the analysis answers, under its own input and without fields. */
    public static Request of(Analysis analysis) {
      return new Request(analysis.input().toString(), PathBytes.uri(analysis.input()),
                         analysis.mode(), analysis.axes().stream().map(Axis::selector).toList());
    }
  }

  /**
   * A warning as the object names it: the API's {@link tessaline.WarningCode} by name, or one of the
   * caller's own (such as the command's FIELDS_NOT_MATCHED), with its detail.
   */
  public record Note(String code, String detail) {
    /** The note of the API's warning. */
    public static Note of(Warning warning) {
      return new Note(warning.code().name(), warning.detail());
    }
  }

  /** The warnings of the API and then the request's own, as notes. */
  public static List<Note> notes(List<Warning> warnings, Request request) {
    List<Note> all = new ArrayList<>();
    for (Warning w : warnings) all.add(Note.of(w));
    all.addAll(request.notes());
    return all;
  }

  /**
   * The text of a file's date in the object and in summary.csv: to the second, at its offset, such
   * as 2027-01-15T12:34:56+01:00; null for none.
   */
  public static String date(Optional<OffsetDateTime> date) {
    return date.map(d -> d.truncatedTo(ChronoUnit.SECONDS).format(DATE)).orElse(null);
  }

  /**
   * Returns the object of a successful analysis. With grade present (a required radius), each lane
   * and the file carry their grade.
   */
  public static String of(Request request, Analysis analysis, Optional<Grade> grade) {
    Json json = new Json().beginObject();
    request(json, request, analysis.fileDate(), notes(analysis.warnings(), request));
    json.key("largest").beginObject().key("cm").number(analysis.largestCm())
        .key("c1").number(analysis.largestC1()).key("c2").number(analysis.largestC2()).endObject();
    ranges(json.key("attenuation"), analysis.attenuation());
    ranges(json.key("boost"), analysis.boost());
    json.key("run");
    if (analysis.run().isPresent()) range(json, analysis.run().get());
    else json.nullValue();
    json.key("plotted").beginObject().key("cm").number(analysis.plottedCm())
        .key("c1").number(analysis.plottedC1()).key("c2").number(analysis.plottedC2()).endObject();
    json.key("repeatMode").bool(analysis.repeatMode());
    best(json.key("commonSetting"), analysis.commonSetting());
    json.key("lanes").beginArray();
    for (LaneAnalysis lane : analysis.lanes()) lane(json, analysis, lane, grade);
    json.endArray();
    if (grade.isPresent()) {
      json.key("grade").beginObject()
          .key("requiredRadius").number(grade.get().requiredRadius())
          .key("passed").bool(grade.get().passes(analysis))
          .key("failingLanes").beginArray();
      for (LaneAnalysis lane : analysis.lanes()) {
        if (!grade.get().passes(lane)) json.number(lane.lane());
      }
      json.endArray().endObject();
    }
    return json.endObject().toString();
  }

  /**
   * Returns the object of an analysis that failed with the error of that name and message: one of
   * AnalysisError, or one of the batch's own errors; with the file's date and the warnings as far as
   * the call knew them.
   */
  public static String ofError(Request request, String name, String message, String detail,
                               List<Path> pictures, Optional<OffsetDateTime> fileDate,
                               List<Warning> warnings) {
    Json json = new Json().beginObject();
    request(json, request, fileDate, notes(warnings, request));
    json.key("error").beginObject().key("name").string(name)
        .key("message").string(message).key("detail").string(detail).endObject();
    json.key("pictures").beginArray();
    for (Path picture : pictures) json.string(picture.toString());
    return json.endArray().endObject().toString();
  }

  private static void request(Json json, Request request, Optional<OffsetDateTime> fileDate,
                              List<Note> notes) {
    json.key("format").number(FORMAT).key("input").string(request.input())
        .key("inputUri").string(request.inputUri())
        .key("mode").string(request.mode().tag())
        .key("axes").beginArray();
    for (int axis : request.axes()) json.number(axis);
    json.endArray();
    json.key("fileDate").string(date(fileDate));
    json.key("fields").beginObject();
    request.fields().forEach((name, value) -> json.key(name).string(value));
    json.endObject();
    json.key("warnings").beginArray();
    for (Note note : notes) {
      json.beginObject().key("code").string(note.code()).key("detail").string(note.detail())
          .endObject();
    }
    json.endArray();
  }

  private static void lane(Json json, Analysis analysis, LaneAnalysis lane,
                           Optional<Grade> grade) {
    json.beginObject().key("lane").number(lane.lane())
        .key("picture").string(lane.writtenPicture().map(Path::toString).orElse(null));
    best(json.key("best"), lane.best());
    json.key("marked").bool(lane.marked());
    optional(json.key("attenuation"), lane.attenuation());
    optional(json.key("boost"), lane.boost());
    json.key("margins");
    if (lane.margins().isPresent()) {
      Margins m = lane.margins().get();
      json.beginObject();
      margin(json.key("cmLower"), m.cmLower());
      margin(json.key("cmHigher"), m.cmHigher());
      margin(json.key("c1Lower"), m.c1Lower());
      margin(json.key("c1Higher"), m.c1Higher());
      margin(json.key("c2Lower"), m.c2Lower());
      margin(json.key("c2Higher"), m.c2Higher());
      json.endObject();
    } else {
      json.nullValue();
    }
    json.key("planes").beginArray();
    for (Plane plane : lane.planes()) {
      json.beginObject().key("c2").number(plane.c2()).key("passScore").number(plane.passScore())
          .key("zeroSettings").number(plane.zeroSettings()).endObject();
    }
    json.endArray();
    json.key("zeroSettings").beginArray();
    for (Setting s : lane.zeroSettings()) {
      json.beginArray().number(s.cm()).number(s.c1()).number(s.c2()).endArray();
    }
    json.endArray();
    if (grade.isPresent()) {
      json.key("grade").beginObject().key("passed").bool(grade.get().passes(lane))
          .key("reason").string(grade.get().reason(analysis, lane)).endObject();
    }
    json.endObject();
  }

  private static void best(Json json, Optional<BestSetting> best) {
    if (best.isEmpty()) {
      json.nullValue();
      return;
    }
    Setting s = best.get().setting();
    json.beginObject().key("cm").number(s.cm()).key("c1").number(s.c1()).key("c2").number(s.c2())
        .key("radius").number(best.get().radius()).endObject();
  }

  private static void margin(Json json, Margin margin) {
    json.beginObject().key("settings").number(margin.settings())
        .key("end").string(margin.end().name()).endObject();
  }

  private static void optional(Json json, OptionalInt value) {
    if (value.isPresent()) json.number(value.getAsInt());
    else json.nullValue();
  }

  private static void ranges(Json json, Map<Integer, Range> ranges) {
    json.beginObject();
    ranges.forEach((lane, range) -> range(json.key(Integer.toString(lane)), range));
    json.endObject();
  }

  private static void range(Json json, Range range) {
    json.beginObject().key("low").number(range.low()).key("high").number(range.high()).endObject();
  }
}
