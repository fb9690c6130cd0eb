// host/tessaline/command/batch/Inputs.java
//
// The files a batch analyses: each argument that is a folder stands for every file in it and its
// subfolders whose name ends in ".txt" in any case, sorted by path; any other argument is a file
// (one that is missing or cannot be read is analysed all the same, and fails). Links are followed,
// but a folder reached twice (through a link, or given twice) is read once; a file reached twice is
// analysed once, under the first path that reached it, as its real path tells. A folder the batch
// is told to leave out (where --pictures puts the pictures) is not read.

package tessaline.command.batch;

import java.io.IOException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/** Finds the files of a batch. */
final class Inputs {
  private Inputs() {}

  /** Whether argument names a folder (a link to one too). */
  static boolean isFolder(String argument) {
    try {
      return Files.isDirectory(Path.of(argument));
    } catch (InvalidPathException notAPath) {
      return false;
    }
  }

  /**
   * The files the arguments stand for, in order, each once; no file below the folder leftOut (null
   * for none) is taken from a given folder.
   */
  static List<InputFile> collect(List<String> arguments, Path leftOut) {
    List<InputFile> files = new ArrayList<>();
    Set<Object> seenFiles = new HashSet<>();
    Set<Object> seenFolders = new HashSet<>();
    if (leftOut != null) seenFolders.add(identity(leftOut.toString()));
    for (String argument : arguments) {
      if (!isFolder(argument)) {
        if (seenFiles.add(identity(argument))) files.add(InputFile.given(argument));
        continue;
      }
      Path folder = Path.of(argument);
      for (Path file : folderFiles(folder, seenFolders)) {
        if (seenFiles.add(identity(file.toString()))) files.add(InputFile.found(folder, file));
      }
    }
    return files;
  }

  // Every file below folder whose name ends in ".txt", sorted by path. Folders are read in the order
  // of their paths, so that of two paths of one folder (a link to it) the one first in that order
  // is the one its files get; folders in seen (by real path) are not read again, and those read are
  // added. A folder that cannot be read stands for itself, so that the batch reports it as an input
  // that cannot be opened.
  private static List<Path> folderFiles(Path folder, Set<Object> seen) {
    List<Path> found = new ArrayList<>();
    Deque<Path> folders = new ArrayDeque<>();
    if (seen.add(identity(folder.toString()))) folders.push(folder);
    while (!folders.isEmpty()) {
      Path next = folders.pop();
      List<Path> entries = new ArrayList<>();
      try (DirectoryStream<Path> listing = Files.newDirectoryStream(next)) {
        listing.forEach(entries::add);
      } catch (IOException | SecurityException | DirectoryIteratorException e) {
        found.add(next);
        continue;
      }
      Collections.sort(entries);
      List<Path> inside = new ArrayList<>();
      for (Path entry : entries) {
        if (Files.isDirectory(entry)) {
          if (seen.add(identity(entry.toString()))) inside.add(entry);
        } else if (entry.getFileName().toString().toLowerCase(Locale.ROOT).endsWith(".txt")) {
          found.add(entry);
        }
      }
      for (int k = inside.size() - 1; k >= 0; --k) folders.push(inside.get(k));
    }
    Collections.sort(found);
    return found;
  }

  // What tells two paths of one file or folder apart: its real path, or where that cannot be had
  // (a missing file, a link to nothing), its absolute path with "." and ".." taken out; a text that
  // is no path at all stands for itself.
  private static Object identity(String path) {
    try {
      Path p = Path.of(path);
      try {
        return p.toRealPath();
      } catch (IOException | SecurityException unresolved) {
        return p.toAbsolutePath().normalize();
      }
    } catch (InvalidPathException notAPath) {
      return path;
    }
  }
}
