// host/tessaline/command/batch/InputFile.java
//
// One input of the command as it was reached: its path, and where it stands below what the command
// line gave, which --fields matches and under which --pictures DIR puts its pictures. A file found in
// a given folder stands below that folder's own name, at its path inside the folder; a file given by
// itself stands at its path as given, without the root ("/", "C:\"). Beside the texts it keeps the
// paths themselves, which on Linux hold a name's own bytes whatever they are (a Path's text replaces
// what the JVM cannot decode), so that the file is opened, and its pictures named, by those bytes.
// An entry of a folder that the walk did not enter (a link out of the given folders, a loop) is an
// input too, that says why it was skipped.

package tessaline.command.batch;

import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import tessaline.internal.PathBytes;

/**
 * An input file of the command.
 *
 * @param path the path to show, as given or as found in a folder (the display form of file)
 * @param folder the own name of the given folder it was found in ("archive" for "data/archive/"),
 *     empty for a file given by itself or found in a folder without a name (the root)
 * @param relative its path inside that folder, or for a file given by itself its path as given
 *     without the root, with "/" between folders on every system
 * @param file the path to open, its bytes kept; null for a text that is no path
 * @param folderName the given folder's own name as a path, null where folder is empty
 * @param inside the path of relative, its bytes kept; null where file is
 * @param skipped why the walk did not enter it, or null for an input to analyse
 */
public record InputFile(String path, String folder, String relative, Path file, Path folderName,
                        Path inside, String skipped) {
  /** An input known by its texts alone, such as one read back from a channel that lost its paths. */
  public InputFile(String path, String folder, String relative) {
    this(path, folder, relative, null, null, null, null);
  }

  /** The input of a file given by itself; a text that is no path stands for itself. */
  public static InputFile given(String path) {
    try {
      Path p = Path.of(path);
      Path root = p.getRoot();
      Path inside = root == null ? p : root.relativize(p);
      return new InputFile(path, "", slashed(inside), p, null, inside, null);
    } catch (InvalidPathException notAPath) {
      return new InputFile(path, "", path);
    }
  }

  /** The input of file, found below the given folder. */
  static InputFile found(Path folder, Path file) {
    Path name = folder.toAbsolutePath().normalize().getFileName();
    Path inside = folder.relativize(file);
    return new InputFile(file.toString(), name == null ? "" : name.toString(), slashed(inside), file,
                         name, inside, null);
  }

  /** This input, skipped by the walk for reason. */
  InputFile skip(String reason) {
    return new InputFile(path, folder, relative, file, folderName, inside, reason);
  }

  /** The path to open; a text that is no path is made a path here, which may throw. */
  public Path openable() {
    return file != null ? file : Path.of(path);
  }

  /** The path as a {@code file:} URI, exact for any name, or empty for a text that is no path. */
  public String uri() {
    try {
      return PathBytes.uri(openable());
    } catch (InvalidPathException notAPath) {
      return "";
    }
  }

  /** Whether a folder of the path is "..", which would lead out of a folder it is put under. */
  public static boolean climbs(String path) {
    try {
      for (Path name : Path.of(path)) {
        if (name.toString().equals("..")) return true;
      }
      return false;
    } catch (InvalidPathException notAPath) {
      return false;
    }
  }

  /**
   * The folder below root that this input's pictures go into: root, the folder's own name, then the
   * folders of relative. The caller has refused a relative path that climbs.
   */
  public Path pictureFolder(Path root) {
    Path place = folder.isEmpty() ? root
        : folderName != null ? root.resolve(folderName) : root.resolve(folder);
    Path below = inside != null ? inside : Path.of(relative);
    Path inner = place.resolve(below).normalize().getParent();
    return inner == null || !inner.startsWith(place.normalize()) ? place.normalize() : inner;
  }

  // The names of path joined by "/".
  private static String slashed(Path path) {
    List<String> names = new ArrayList<>();
    for (Path name : path) names.add(name.toString());
    return String.join("/", names);
  }
}
