// host/tessaline/command/batch/InputFile.java
//
// One input of the command as it was reached: its path, and where it stands below what the command
// line gave, which --fields matches and under which --pictures DIR puts its pictures. A file found in
// a given folder stands below that folder's own name, at its path inside the folder; a file given by
// itself stands at its path as given, without the root ("/", "C:\").

package tessaline.command.batch;

import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * An input file of the command.
 *
 * @param path the path to open, as given or as found in a folder
 * @param folder the own name of the given folder it was found in ("archive" for "data/archive/"),
 *     empty for a file given by itself or found in a folder without a name (the root)
 * @param relative its path inside that folder, or for a file given by itself its path as given
 *     without the root, with "/" between folders on every system
 */
public record InputFile(String path, String folder, String relative) {
  /** The input of a file given by itself; a text that is no path stands for itself. */
  public static InputFile given(String path) {
    try {
      Path p = Path.of(path);
      Path root = p.getRoot();
      return new InputFile(path, "", slashed(root == null ? p : root.relativize(p)));
    } catch (InvalidPathException notAPath) {
      return new InputFile(path, "", path);
    }
  }

  /** The input of file, found below the given folder. */
  static InputFile found(Path folder, Path file) {
    Path name = folder.toAbsolutePath().normalize().getFileName();
    return new InputFile(file.toString(), name == null ? "" : name.toString(),
                         slashed(folder.relativize(file)));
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
    Path place = folder.isEmpty() ? root : root.resolve(folder);
    Path inside = place.resolve(relative).normalize().getParent();
    return inside == null || !inside.startsWith(place.normalize()) ? place.normalize() : inside;
  }

  // The names of path joined by "/".
  private static String slashed(Path path) {
    List<String> names = new ArrayList<>();
    for (Path name : path) names.add(name.toString());
    return String.join("/", names);
  }
}
