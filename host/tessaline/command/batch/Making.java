// host/tessaline/command/batch/Making.java
//
// What the texts of a batch's results are made for, the same in the coordinator and in every worker:
// the command line hands it to the batch, and each worker reads it back from its own arguments. It
// also says where each file's pictures go, and makes the folder of --pictures that a file's pictures
// go into (new folders owner-only) before the file is analysed.

package tessaline.command.batch;

import java.io.IOException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import tessaline.Pictures;
import tessaline.PlotMode;
import tessaline.command.report.Fields;
import tessaline.internal.PathBytes;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/**
 * What the texts of a result are made for.
 *
 * @param mode what the pictures show
 * @param axes the selectors (0 CM, 1 C1, 2 C2) along a block, up its cells, from block to block
 * @param grade the grade when a radius is required
 * @param json whether the JSON object is wanted (for --json or the report)
 * @param report the report's folder, absolute, or null
 * @param pictures the folder of --pictures, absolute, or null for the pictures beside each input
 * @param noPictures whether no pictures are written (--no-pictures)
 * @param fields the fields of --fields, or none
 */
public record Making(PlotMode mode, List<Integer> axes, Optional<Grade> grade, boolean json,
                     Path report, Path pictures, boolean noPictures, Fields fields) {
  /** Makes it with an unmodifiable copy of the axes. */
  public Making {
    axes = List.copyOf(axes);
  }

  /** Makes it with the pictures beside each input and no fields. */
  public Making(PlotMode mode, List<Integer> axes, Optional<Grade> grade, boolean json,
                Path report) {
    this(mode, axes, grade, json, report, null, false, Fields.NONE);
  }

  /** The request of the input, as its JSON object names it, with its fields and their warning. */
  public AnalysisJson.Request request(InputFile input) {
    Fields.Values values = fields.match(input.relative());
    List<AnalysisJson.Note> notes = values.matched() ? List.of()
        : List.of(new AnalysisJson.Note(Fields.NOT_MATCHED, input.relative()));
    String uri = input.uri();
    return new AnalysisJson.Request(input.path(), uri.isEmpty() ? null : uri, mode, axes,
                                    values.values(), notes);
  }

  /**
   * Where the pictures of input go: nowhere, beside it, or into its folder below --pictures, which
   * is made here where missing, each new folder open to its owner only.
   */
  public Pictures picturesFor(InputFile input) throws IOException {
    if (noPictures) return Pictures.none();
    if (pictures == null) return Pictures.besideInput();
    Path folder = input.pictureFolder(pictures);
    makeFolders(folder);
    return Pictures.inFolder(folder);
  }

  /**
   * Where the pictures of input land, without their "_<tag>_Lane<k>.bmp": absolute and normalised,
   * with the bytes of the input's name (a final ".txt" taken off, lower case only, as the library
   * does); null with --no-pictures or for a text that is no path. Two inputs of the same stem would
   * write the same pictures.
   */
  public Path pictureStem(InputFile input) {
    if (noPictures) return null;
    Path file;
    try {
      file = input.openable();
    } catch (InvalidPathException notAPath) {
      return null;
    }
    Path name = file.getFileName();
    if (name == null) return null;
    byte[] bytes = PathBytes.of(name);
    int n = bytes.length;
    if (n >= 4 && bytes[n - 4] == '.' && bytes[n - 3] == 't' && bytes[n - 2] == 'x'
        && bytes[n - 1] == 't') {
      bytes = Arrays.copyOf(bytes, n - 4);
    }
    if (bytes.length == 0) return null;  // ".txt": its pictures are named after the folder's path
    Path folder = pictures == null ? file.toAbsolutePath().getParent() : input.pictureFolder(pictures);
    return folder.resolve(PathBytes.path(bytes)).toAbsolutePath().normalize();
  }

  /**
   * Makes folder and the folders above it that are missing, each new one open to its owner only
   * where the file system has POSIX permissions (elsewhere as the system makes them).
   */
  public static void makeFolders(Path folder) throws IOException {
    if (Files.isDirectory(folder)) return;
    if (FileSystems.getDefault().supportedFileAttributeViews().contains("posix")) {
      Files.createDirectories(folder, PosixFilePermissions.asFileAttribute(
          PosixFilePermissions.fromString("rwx------")));
    } else {
      Files.createDirectories(folder);
    }
  }
}
