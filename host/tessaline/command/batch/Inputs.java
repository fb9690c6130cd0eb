// host/tessaline/command/batch/Inputs.java
//
// The files a batch analyses: each argument that is a folder stands for every file in it and its
// subfolders whose name ends in ".txt" in any case, sorted by path; any other argument is a file
// (one that is missing or cannot be read is analysed all the same, and fails). The walk stays inside
// what it was given: a link found in a folder is followed only when its real target lies inside one
// of the given folders or is one of the given files, and its target is on the file system of the
// given folder it was found in. A link out of them, into another file system, a link loop (one that
// resolves to nothing but itself, or to a folder it stands in) and one into /proc, /sys or /dev are
// not entered, and each is an input that says why it was skipped. Following links out of the given
// folders (--follow-links) lifts the first two rules, never the others. A folder reached twice is
// read once; a file reached twice is analysed once, under the first path that reached it, as its
// real path tells. A folder the batch is told to leave out (where --pictures puts the pictures) is
// not read. Nothing here opens a file: entries are known by their status alone.

package tessaline.command.batch;

import java.io.IOException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Comparator;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Objects;
import java.util.Set;

/** Finds the files of a batch. */
final class Inputs {
  // The system's own folders, whose files are no archive's: a link into them is never followed.
  private static final List<Path> SYSTEM_FOLDERS = List.of(Path.of("/proc"), Path.of("/sys"),
                                                           Path.of("/dev"));

  // The reason of a link loop, as its message begins.
  private static final String LOOP = "a link loop";

  private Inputs() {}

  // Whether the entry's name ends in ".txt", in any case.
  private static boolean isText(Path entry) {
    return entry.getFileName().toString().toLowerCase(Locale.ROOT).endsWith(".txt");
  }

  /** Whether argument names a folder (a link to one too). */
  static boolean isFolder(String argument) {
    try {
      return Files.isDirectory(Path.of(argument));
    } catch (InvalidPathException notAPath) {
      return false;
    }
  }

  /**
   * The files the arguments stand for, in order, each once, and the entries of their folders that
   * were not entered, each where it stands among them; no file below the folder leftOut (null for
   * none) is taken from a given folder. With followLinks, links out of the given folders are
   * followed too.
   */
  static List<InputFile> collect(List<String> arguments, Path leftOut, boolean followLinks) {
    List<Path> given = new ArrayList<>();
    for (String argument : arguments) {
      try {
        given.add(Path.of(argument).toRealPath());
      } catch (IOException | InvalidPathException | SecurityException unresolved) {
        // a missing file fails when it is analysed; it holds nothing a link could lead into
      }
    }
    List<InputFile> files = new ArrayList<>();
    Set<Object> seenFiles = new HashSet<>();
    Set<Object> seenFolders = new HashSet<>();
    if (leftOut != null) seenFolders.add(identity(leftOut));
    for (String argument : arguments) {
      if (!isFolder(argument)) {
        if (seenFiles.add(identity(argument))) files.add(InputFile.given(argument));
        continue;
      }
      Path folder = Path.of(argument);
      Walk walk = new Walk(folder, given, followLinks, seenFolders);
      for (Found found : walk.files()) {
        if (found.skipped() != null) {
          files.add(InputFile.found(folder, found.path()).skip(found.skipped()));
        } else if (seenFiles.add(identity(found.path()))) {
          files.add(InputFile.found(folder, found.path()));
        }
      }
    }
    return files;
  }

  // An entry the walk found: a file to analyse, or (skipped not null) one it did not enter.
  private record Found(Path path, String skipped) {}

  // The walk of one given folder.
  private static final class Walk {
    private final Path folder;
    private final List<Path> given;
    private final boolean followLinks;
    private final Set<Object> seen;
    private final Object device;

    Walk(Path folder, List<Path> given, boolean followLinks, Set<Object> seen) {
      this.folder = folder;
      this.given = given;
      this.followLinks = followLinks;
      this.seen = seen;
      this.device = device(folder);
    }

    // Every file below the folder whose name ends in ".txt", and every entry not entered, sorted by
    // path. Folders are read in the order of their paths, so that of two paths of one folder (a link
    // to it) the one first in that order is the one its files get; folders in seen (by real path)
    // are not read again, and those read are added. A folder that cannot be read stands for itself,
    // so that the batch reports it as an input that cannot be opened.
    List<Found> files() {
      List<Found> found = new ArrayList<>();
      Deque<Path> folders = new ArrayDeque<>();
      if (seen.add(identity(folder))) folders.push(folder);
      while (!folders.isEmpty()) {
        Path next = folders.pop();
        List<Path> entries = new ArrayList<>();
        try (DirectoryStream<Path> listing = Files.newDirectoryStream(next)) {
          listing.forEach(entries::add);
        } catch (IOException | SecurityException | DirectoryIteratorException e) {
          found.add(new Found(next, null));
          continue;
        }
        Collections.sort(entries);
        List<Path> inside = new ArrayList<>();
        for (Path entry : entries) {
          String refusal = null;
          BasicFileAttributes own;
          try {
            own = Files.readAttributes(entry, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
          } catch (IOException | SecurityException gone) {
            continue;  // gone since the listing
          }
          if (own.isSymbolicLink()) {
            refusal = linkRefusal(next, entry);
            if (refusal != null && !refusal.isEmpty()) {
              // Listed where it could have led to a file of the batch: a folder, a ".txt" name, or
              // a loop, which tells neither.
              if (refusal.startsWith(LOOP) || Files.isDirectory(entry) || isText(entry)) {
                found.add(new Found(entry, refusal));
              }
              continue;
            }
          }
          // A link that is followed is known by its target's status, anything else by its own.
          if (own.isSymbolicLink() ? Files.isDirectory(entry) : own.isDirectory()) {
            if (seen.add(identity(entry))) inside.add(entry);
          } else if (isText(entry)) {
            found.add(new Found(entry, null));
          }
        }
        for (int k = inside.size() - 1; k >= 0; --k) folders.push(inside.get(k));
      }
      found.sort(Comparator.comparing(Found::path));
      return found;
    }

    // Why the link at entry, found in the folder at, is not entered, or null when it is followed;
    // empty for a link that leads to nothing (which is listed as a file when its name says so, and
    // then fails as an input that cannot be opened).
    private String linkRefusal(Path at, Path entry) {
      Path target;
      try {
        target = entry.toRealPath();
      } catch (NoSuchFileException dangling) {
        return "";
      } catch (IOException | SecurityException unresolved) {
        // Links that lead round in a circle cannot be resolved (ELOOP); anything else that keeps
        // the link from being resolved (a folder that may not be entered) leaves it unentered, as
        // a link to nothing.
        return leadsBackToItself(entry) ? LOOP + ": it leads back to itself" : "";
      }
      for (Path system : SYSTEM_FOLDERS) {
        if (target.startsWith(system)) {
          return "a link into " + system + ", which holds no archive: " + target;
        }
      }
      try {
        if (Files.isDirectory(target) && at.toRealPath().startsWith(target)) {
          return LOOP + ": it leads to " + target + ", a folder it stands in";
        }
      } catch (IOException | SecurityException unresolved) {
        return "";
      }
      if (followLinks) return null;
      boolean inside = false;
      for (Path root : given) inside |= target.startsWith(root);
      if (!inside) return "a link out of the folders and files given: it leads to " + target;
      if (!Objects.equals(device(target), device)) {
        return "a link into another file system than that of " + folder + ": it leads to " + target;
      }
      return null;
    }
  }

  // Whether following the link at entry, one link after another, comes back to a link it passed:
  // a -> b, b -> a. Gives up (false) after 40 links, as the system does, or at anything no link.
  private static boolean leadsBackToItself(Path entry) {
    Set<Path> passed = new HashSet<>();
    Path at = entry.toAbsolutePath().normalize();
    for (int k = 0; k < 40 && Files.isSymbolicLink(at); ++k) {
      if (!passed.add(at)) return true;
      try {
        at = at.resolveSibling(Files.readSymbolicLink(at)).normalize();
      } catch (IOException | SecurityException | UnsupportedOperationException unreadable) {
        return false;
      }
    }
    return passed.contains(at);
  }

  // The device a path lies on (links followed), or null where the system does not tell.
  private static Object device(Path path) {
    try {
      return Files.getAttribute(path, "unix:dev");
    } catch (IOException | UnsupportedOperationException | IllegalArgumentException
             | SecurityException unknown) {
      return null;
    }
  }

  // What tells two paths of one file or folder apart: its real path, or where that cannot be had
  // (a missing file, a link to nothing), its absolute path with "." and ".." taken out; a text that
  // is no path at all stands for itself.
  private static Object identity(String path) {
    try {
      return identity(Path.of(path));
    } catch (InvalidPathException notAPath) {
      return path;
    }
  }

  private static Object identity(Path p) {
    try {
      return p.toRealPath();
    } catch (IOException | SecurityException unresolved) {
      return p.toAbsolutePath().normalize();
    }
  }
}
