// host/tessaline/NativeLoader.java
//
// Loads the native library TessalineInterface for the class loader of this class, before the first
// call of the library. Every way into the library runs it first: the host class Tessaline as it is
// initialised, the typed API before each call (once loaded, the library is not loaded again), and the
// command's worker process as it starts. It tries three places in turn:
// the file that the system property tessaline.library names, when it is set; then the library file in
// the folders of java.library.path; then the native that the jar carries for this platform, which is
// copied into a fresh folder that only the user can enter, checked against the checksum that the build
// wrote into the jar's index, and loaded from there. Nothing another user of the machine can change
// decides what is loaded: a folder that such a user could change is refused.

package tessaline;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * Loads the native library TessalineInterface, once per class loader. The host class
 * {@code Tessaline} calls {@link #load()} as it is initialised, and the typed API before each of its
 * analyses, so nothing has to be done before the first analysis; the places tried, in this order, are:
 *
 * <ol>
 *   <li>the library file named by the system property {@value #LIBRARY_PROPERTY}, when it is set;
 *       nothing else is tried then. A library file serves one class loader of a virtual machine: a
 *       second class loader that loads it is refused with an error that says so;
 *   <li>the library file ({@code System.mapLibraryName("TessalineInterface")}) in the first folder
 *       of {@code java.library.path} that holds one. A file found there that the virtual machine
 *       refuses (a library of another processor, one that another class loader has loaded) is an
 *       error, not a reason to take the jar's native;
 *   <li>the native that tessaline.jar carries for this platform (from {@code os.name} and
 *       {@code os.arch}): it is copied into a fresh folder that only the user may enter, inside the
 *       folder named by the system property {@value #FOLDER_PROPERTY} (an absolute path) or else
 *       inside {@code java.io.tmpdir}, loaded from there only when its SHA-256 is the one that the
 *       jar's index gives, and removed again where the system allows it: at once on Linux, where a
 *       loaded library stays mapped without its file; Windows keeps a loaded DLL from being removed,
 *       so there the copy stays until a later load removes it. Each class loader gets a copy of its
 *       own. Name another folder where the temporary folder does not allow running code.
 * </ol>
 *
 * <p>The folder the copy is made in, and every folder above it, must be owned by the user or by root
 * and be writable by nobody else unless it is sticky (as {@code /tmp} is), so that no other user can
 * swap the copy or its folder before it is loaded. The copy's folder is made owner-only as it is
 * created; on Windows it is created with an access list that lets only its owner in. Folders of
 * copies that a virtual machine left behind when it ended before it could remove them, owned by the
 * user and older than a day, are removed by the next load that copies a native into that folder.
 *
 * <p>A platform the jar carries no native for gets an {@link UnsatisfiedLinkError} that names the
 * platform and the ones the jar carries. A load that fails is tried again by the next call of
 * {@link #load()}; while it fails, each later call throws a new {@link UnsatisfiedLinkError} whose
 * cause is the first failure.
 */
public final class NativeLoader {
  /** The system property that names the library file to load; when set, it wins. */
  public static final String LIBRARY_PROPERTY = "tessaline.library";

  /** The system property that names, as an absolute path, the folder the jar's native is copied into. */
  public static final String FOLDER_PROPERTY = "tessaline.tmpdir";

  // The version of this library (the build's). The folder and the file of each copy carry it, so that
  // copies of two versions never meet, in one virtual machine or in one temporary folder.
  static final String VERSION = Version.number();

  // The library's name for System.mapLibraryName, and where the jar keeps its natives: the index
  // holds one "<platform>/<file> <SHA-256 in hex>" a line, each file lies under natives/.
  static final String LIBRARY_NAME = "TessalineInterface";
  static final String NATIVES = "/natives/";
  static final String INDEX = NATIVES + "index.txt";

  // The folder of a copy is "tessaline-<version>-<digits>" (earlier versions made "tessaline-<digits>");
  // one of these, owned by the user, untouched for STALE, is a copy that nobody removed.
  static final String COPY_PREFIX = "tessaline-";
  static final Pattern COPY_FOLDER = Pattern.compile("tessaline-(?:[^/\\\\]*-)?[0-9]+");
  static final Duration STALE = Duration.ofDays(1);

  private static final boolean POSIX =
      FileSystems.getDefault().supportedFileAttributeViews().contains("unix");
  // The bits of a POSIX mode (its file type bits are InputCheck.TYPE_BITS): a folder, the sticky
  // bit, write for group and others.
  private static final int FOLDER_TYPE = 0040000;
  private static final int STICKY = 01000;
  private static final int GROUP_WRITE = 0020;
  private static final int OTHERS_WRITE = 0002;
  private static final int GROUP_OR_OTHERS = 0077;

  private static boolean loaded;
  private static UnsatisfiedLinkError firstFailure;

  private NativeLoader() {}

  /**
   * Loads the library unless this class's class loader has loaded it already; a load that failed
   * before is tried again.
   *
   * @throws UnsatisfiedLinkError when no place holds a library that loads here: the first failure
   *     itself, and on every later call that fails too a new error whose cause is the first failure
   */
  public static synchronized void load() {
    if (loaded) return;
    try {
      loadFromFirstPlace();
    } catch (UnsatisfiedLinkError failure) {
      if (firstFailure == null) {
        firstFailure = failure;
        throw failure;
      }
      UnsatisfiedLinkError again = new UnsatisfiedLinkError(
          failure.getMessage() + " (it failed before too: see the cause)");
      again.initCause(firstFailure);
      again.addSuppressed(failure);
      throw again;
    }
    loaded = true;
  }

  // Loads the library from the first place that applies: the property's file, java.library.path or
  // the jar's native.
  private static void loadFromFirstPlace() {
    String named = System.getProperty(LIBRARY_PROPERTY);
    if (named != null && !named.isEmpty()) {
      Path file;
      try {
        file = Path.of(named).toAbsolutePath();
      } catch (InvalidPathException invalid) {
        throw new UnsatisfiedLinkError("-D" + LIBRARY_PROPERTY + "=" + named + " is no path: "
                                       + invalid.getMessage());
      }
      loadFile(file, "the file that -D" + LIBRARY_PROPERTY + " names, " + file);
      return;
    }
    Path onLibraryPath = findOnLibraryPath(System.getProperty("java.library.path", ""));
    if (onLibraryPath != null) {
      loadFile(onLibraryPath, "the library that java.library.path holds, " + onLibraryPath);
      return;
    }
    loadCarried();
  }

  // Loads file, which what names for the error when the virtual machine refuses it.
  private static void loadFile(Path file, String what) {
    try {
      System.load(file.toString());
    } catch (UnsatisfiedLinkError refused) {
      String reason = String.valueOf(refused.getMessage());
      String why = reason.contains("another classloader")
          ? ": another class loader of this virtual machine has loaded that file, and a library"
            + " file serves one class loader only; without -D" + LIBRARY_PROPERTY + " and with no"
            + " TessalineInterface on java.library.path, each class loader gets a copy of the jar's"
            + " native of its own"
          : "";
      UnsatisfiedLinkError error = new UnsatisfiedLinkError(
          "TessalineInterface cannot be loaded from " + what + why + " (" + reason + ")");
      error.initCause(refused);
      throw error;
    }
  }

  // Returns the library file in the first folder of libraryPath (folders separated as the system
  // separates them; an empty one is the working folder, as the virtual machine takes it) that holds
  // one, or null.
  static Path findOnLibraryPath(String libraryPath) {
    if (libraryPath.isEmpty()) return null;
    String file = System.mapLibraryName(LIBRARY_NAME);
    for (String folder : libraryPath.split(Pattern.quote(java.io.File.pathSeparator), -1)) {
      try {
        Path candidate = Path.of(folder.isEmpty() ? "." : folder).resolve(file);
        if (Files.isRegularFile(candidate)) return candidate.toAbsolutePath();
      } catch (InvalidPathException notAPath) {
        // a folder of the list that is no path holds no library
      }
    }
    return null;
  }

  // Returns the name of the platform that osName and osArch, as Java reports them, stand for:
  // "linux-x86-64", "windows-x86", ...; an operating system or processor that has no name here keeps
  // Java's, in lower case.
  static String platform(String osName, String osArch) {
    String os;
    if (osName.startsWith("Windows")) {
      os = "windows";
    } else if (osName.startsWith("Mac OS")) {
      os = "macos";
    } else {
      os = plainName(osName);
    }
    String arch = switch (osArch) {
      case "amd64", "x86_64" -> "x86-64";
      case "x86", "i386", "i486", "i586", "i686" -> "x86";
      case "aarch64", "arm64" -> "aarch64";
      default -> plainName(osArch);
    };
    return os + "-" + arch;
  }

  // Returns the index entry ("<platform>/<file>") of the native for osName and osArch among the
  // entries the jar carries, or throws the UnsatisfiedLinkError that names the platform found and the
  // platforms carried.
  static String chooseEntry(String osName, String osArch, List<String> carried) {
    String platform = platform(osName, osArch);
    List<String> platforms = new ArrayList<>();
    for (String entry : carried) {
      String entryPlatform = entry.substring(0, Math.max(entry.indexOf('/'), 0));
      if (entryPlatform.equals(platform)) return entry;
      platforms.add(entryPlatform);
    }
    throw new UnsatisfiedLinkError(
        "TessalineInterface has no native for this platform, " + platform + " (os.name " + osName
        + ", os.arch " + osArch + "); the jar carries "
        + (platforms.isEmpty() ? "none" : String.join(", ", platforms)));
  }

  // Returns the folder that the jar's native is copied into: the one the folder property names, which
  // must be an absolute path, or else the system's temporary folder.
  static Path copyParent() {
    String named = System.getProperty(FOLDER_PROPERTY);
    if (named == null) return Path.of(System.getProperty("java.io.tmpdir")).toAbsolutePath();
    String use = "; it names, as an absolute path, the folder the jar's native of TessalineInterface"
                 + " is copied into";
    if (named.isEmpty()) throw new UnsatisfiedLinkError("-D" + FOLDER_PROPERTY + " is empty" + use);
    Path folder;
    try {
      folder = Path.of(named);
    } catch (InvalidPathException invalid) {
      throw new UnsatisfiedLinkError("-D" + FOLDER_PROPERTY + "=" + named + " is no path" + use);
    }
    if (!folder.isAbsolute()) {
      throw new UnsatisfiedLinkError(
          "-D" + FOLDER_PROPERTY + "=" + named + " is a relative path, which a change of the working"
          + " folder would move" + use);
    }
    return folder;
  }

  // Copies bytes into a new file named name inside a fresh folder, made inside parent (or rather in
  // the folder that parent is, its symbolic links resolved), that only the user may enter, read or
  // change; returns the file's path. Throws UnsatisfiedLinkError when parent or a folder above it
  // could be changed by another user, or the fresh folder turns out open to others; removes the stale
  // copies in parent on the way.
  static Path copyToPrivateFolder(InputStream bytes, String name, Path parent) throws IOException {
    Path real = parent.toRealPath();
    Path folder = POSIX ? makePosixFolder(real) : makeAclFolder(real);
    Path file = folder.resolve(name);
    FileAttribute<?>[] attributes = POSIX ? new FileAttribute<?>[] {ownerOnly("rw-------")}
                                          : new FileAttribute<?>[0];
    try (OutputStream out = Files.newOutputStream(Files.createFile(file, attributes),
                                                  StandardOpenOption.WRITE)) {
      bytes.transferTo(out);
    } catch (IOException failure) {
      removeQuietly(folder);
      throw failure;
    }
    return file;
  }

  // Makes the fresh folder on a POSIX system: parent and each folder above it checked against the
  // user this process runs as, before anything is made in it; then the folder created with mode 0700
  // in one step, so that it is never open to others, and checked to be as it was asked for.
  private static Path makePosixFolder(Path parent) throws IOException {
    int user = processUser();
    String refusal = unsafeFolder(parent, user);
    if (refusal != null) throw refusal(parent, refusal);
    Path folder = Files.createTempDirectory(parent, COPY_PREFIX + VERSION + "-", ownerOnly("rwx------"));
    try {
      Map<String, Object> unix = Files.readAttributes(folder, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
      int mode = (Integer) unix.get("mode");
      if ((Integer) unix.get("uid") != user || (mode & GROUP_OR_OTHERS) != 0) {
        throw refusal(parent, "the folder made in it, " + folder + ", is not this user's alone (mode "
                              + String.format("%04o", mode & 07777) + ", owner " + unix.get("uid")
                              + "): the file system does not keep modes or owners");
      }
      removeStaleCopies(parent, folder, (entry, attributes) ->
          (Integer) Files.getAttribute(entry, "unix:uid", LinkOption.NOFOLLOW_LINKS) == user);
    } catch (UnsatisfiedLinkError | IOException | RuntimeException refused) {
      removeEmpty(folder);
      throw refused;
    }
    return folder;
  }

  // Returns the user id this process runs as, which owns what it creates: the owner of its own entry
  // in /proc (Linux, the one POSIX system the jar carries natives for).
  private static int processUser() throws IOException {
    return (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
  }

  // Returns the error that refuses parent as the folder of the copy, for the reason given.
  private static UnsatisfiedLinkError refusal(Path parent, String reason) {
    return new UnsatisfiedLinkError(
        "TessalineInterface does not copy the jar's native into " + parent + ": " + reason
        + "; name a folder that only you or root can change with -D" + FOLDER_PROPERTY + "=FOLDER");
  }

  // Returns why folder (a real path, free of symbolic links) or a folder above it could be changed by
  // someone else than user and root, or null when none can: each must be owned by one of them and
  // writable by neither its group nor others unless it is sticky, where only an entry's owner can
  // remove or rename it.
  static String unsafeFolder(Path folder, int user) throws IOException {
    for (Path at = folder; at != null; at = at.getParent()) {
      Map<String, Object> unix = Files.readAttributes(at, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
      int owner = (Integer) unix.get("uid");
      int mode = (Integer) unix.get("mode");
      String octal = String.format("%04o", mode & 07777);
      if ((mode & InputCheck.TYPE_BITS) != FOLDER_TYPE) return at + " is no longer a folder";
      if (owner != user && owner != 0) {
        return at + " belongs to user " + owner + ", neither to this user (" + user + ") nor to root";
      }
      if ((mode & (GROUP_WRITE | OTHERS_WRITE)) != 0 && (mode & STICKY) == 0) {
        String who = (mode & OTHERS_WRITE) != 0 ? "every user" : "its group";
        return at + " may be changed by " + who + " and is not sticky (mode " + octal + ")";
      }
    }
    return null;
  }

  // Makes the fresh folder where the file system keeps access lists instead of POSIX modes
  // (Windows): created with a list that lets only its owner in, the owner being whom the system makes
  // the owner of what this process creates. At its creation the system adds to the list whatever the
  // parent passes on to new folders, so the list is set once more, to exactly the owner's entry; then
  // the folder must belong to the owner, let nobody else in, and still be empty.
  private static Path makeAclFolder(Path parent) throws IOException {
    UserPrincipal owner = ownerOfNewFiles(parent);
    List<AclEntry> ownerOnly = List.of(AclEntry.newBuilder()
                                           .setType(AclEntryType.ALLOW)
                                           .setPrincipal(owner)
                                           .setPermissions(EnumSet.allOf(AclEntryPermission.class))
                                           .setFlags(AclEntryFlag.FILE_INHERIT,
                                                     AclEntryFlag.DIRECTORY_INHERIT)
                                           .build());
    FileAttribute<List<AclEntry>> acl = new FileAttribute<>() {
      public String name() {
        return "acl:acl";
      }

      public List<AclEntry> value() {
        return ownerOnly;
      }
    };
    Path folder = Files.createTempDirectory(parent, COPY_PREFIX + VERSION + "-", acl);
    try {
      AclFileAttributeView view =
          Files.getFileAttributeView(folder, AclFileAttributeView.class, LinkOption.NOFOLLOW_LINKS);
      view.setAcl(ownerOnly);
      boolean empty;
      try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
        empty = !entries.iterator().hasNext();
      }
      boolean ownersAlone = owner.equals(view.getOwner());
      for (AclEntry entry : view.getAcl()) {
        ownersAlone &= entry.type() != AclEntryType.ALLOW || owner.equals(entry.principal());
      }
      if (!ownersAlone || !empty) {
        throw refusal(parent, "the folder made in it, " + folder + ", does not stay its owner's alone");
      }
      removeStaleCopies(parent, folder, (entry, attributes) ->
          owner.equals(Files.getOwner(entry, LinkOption.NOFOLLOW_LINKS)));
    } catch (UnsatisfiedLinkError | IOException | RuntimeException refused) {
      removeEmpty(folder);
      throw refused;
    }
    return folder;
  }

  // Returns the owner that the system gives to what this process creates in folder, as the owner of
  // an empty file made there and removed at once.
  private static UserPrincipal ownerOfNewFiles(Path folder) throws IOException {
    Path probe = Files.createTempFile(folder, ".tessaline-owner-", ".tmp");
    try {
      return Files.getOwner(probe, LinkOption.NOFOLLOW_LINKS);
    } finally {
      Files.deleteIfExists(probe);
    }
  }

  // Whether an entry of the copy folder's parent belongs to the user.
  private interface Ownership {
    boolean ours(Path entry, BasicFileAttributes attributes) throws IOException;
  }

  // Removes the folders of copies in parent, other than fresh, that belong to the user (ours) and
  // have not changed for STALE: the copies of virtual machines that ended before they could remove
  // them. A folder that holds anything but files or links is not a copy's and stays; what the system
  // keeps from being removed (a DLL still loaded) stays too.
  private static void removeStaleCopies(Path parent, Path fresh, Ownership ours) {
    FileTime before = FileTime.from(Instant.now().minus(STALE));
    try (DirectoryStream<Path> entries = Files.newDirectoryStream(parent, COPY_PREFIX + "*")) {
      for (Path entry : entries) {
        try {
          BasicFileAttributes attributes =
              Files.readAttributes(entry, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
          if (entry.equals(fresh) || !attributes.isDirectory()
              || !COPY_FOLDER.matcher(entry.getFileName().toString()).matches()
              || attributes.lastModifiedTime().compareTo(before) > 0 || !ours.ours(entry, attributes)) {
            continue;
          }
          removeCopyFolder(entry);
        } catch (IOException | RuntimeException leftAlone) {
          // a folder that cannot be looked at or removed stays
        }
      }
    } catch (IOException | RuntimeException unreadable) {
      // a parent whose entries cannot be listed keeps them
    }
  }

  // Removes folder and the files and links it holds, unless it holds anything else.
  private static void removeCopyFolder(Path folder) throws IOException {
    List<Path> held = new ArrayList<>();
    try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
      for (Path entry : entries) {
        if (Files.isDirectory(entry, LinkOption.NOFOLLOW_LINKS)) return;
        held.add(entry);
      }
    }
    for (Path entry : held) Files.delete(entry);
    Files.delete(folder);
  }

  // Loads the jar's native for this platform from a private copy whose checksum is the index's.
  private static void loadCarried() {
    Map<String, String> checksums;
    String entry;
    Path file;
    try {
      checksums = carriedChecksums();
      entry = chooseEntry(System.getProperty("os.name"), System.getProperty("os.arch"),
                          new ArrayList<>(checksums.keySet()));
      Path parent = copyParent();
      try (InputStream bytes = NativeLoader.class.getResourceAsStream(NATIVES + entry)) {
        if (bytes == null) throw new UnsatisfiedLinkError("the jar lists but lacks " + NATIVES + entry);
        file = copyToPrivateFolder(bytes, copyName(entry), parent);
      }
    } catch (IOException failure) {
      UnsatisfiedLinkError error = new UnsatisfiedLinkError(
          "cannot copy the native of TessalineInterface out of the jar: " + failure);
      error.initCause(failure);
      throw error;
    }
    try {
      checkCopy(file, entry, checksums.get(entry));
      try {
        System.load(file.toString());
      } catch (UnsatisfiedLinkError refused) {
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(
            "cannot load the copy of the jar's native " + file + " (where the folder does not allow "
            + "running code, -D" + FOLDER_PROPERTY + "=FOLDER names another): " + refused.getMessage());
        error.initCause(refused);
        throw error;
      }
    } finally {
      remove(file);
    }
  }

  // Throws UnsatisfiedLinkError unless the copy at file of the jar's native entry has the SHA-256
  // that the jar's index gives for it, expected: a native damaged in the jar is never loaded.
  static void checkCopy(Path file, String entry, String expected) {
    String found;
    try {
      found = sha256(file);
    } catch (IOException failure) {
      UnsatisfiedLinkError error = new UnsatisfiedLinkError(
          "cannot read back the copy of the jar's native " + file + ": " + failure);
      error.initCause(failure);
      throw error;
    }
    if (!found.equals(expected)) {
      throw new UnsatisfiedLinkError(
          "the jar's native " + entry + " does not have the checksum that the jar's index gives for"
          + " it (SHA-256 " + (expected.isEmpty() ? "none" : expected) + ", its copy " + found
          + "): the jar is damaged, and the native was not loaded");
    }
  }

  // Returns the name of the copy of entry's file: the version before its extension, as in
  // "libTessalineInterface-1.0.0.so".
  static String copyName(String entry) {
    String file = entry.substring(entry.lastIndexOf('/') + 1);
    int dot = file.lastIndexOf('.');
    return dot > 0 ? file.substring(0, dot) + "-" + VERSION + file.substring(dot)
                   : file + "-" + VERSION;
  }

  // Returns the SHA-256 of the file's bytes in lower-case hex.
  static String sha256(Path file) throws IOException {
    MessageDigest digest;
    try {
      digest = MessageDigest.getInstance("SHA-256");
    } catch (NoSuchAlgorithmException missing) {
      throw new IOException("this virtual machine has no SHA-256", missing);
    }
    try (InputStream in = Files.newInputStream(file, LinkOption.NOFOLLOW_LINKS)) {
      byte[] block = new byte[1 << 16];
      for (int got = in.read(block); got >= 0; got = in.read(block)) digest.update(block, 0, got);
    }
    return HexFormat.of().formatHex(digest.digest());
  }

  // Returns the entries of the jar's index of natives, in its order, each with its checksum; none
  // when there is no index. A line without a checksum gives an empty one, which no copy matches.
  static Map<String, String> carriedChecksums() throws IOException {
    Map<String, String> entries = new LinkedHashMap<>();
    try (InputStream index = NativeLoader.class.getResourceAsStream(INDEX)) {
      if (index == null) return entries;
      BufferedReader lines = new BufferedReader(new InputStreamReader(index, StandardCharsets.UTF_8));
      for (String line = lines.readLine(); line != null; line = lines.readLine()) {
        String[] fields = line.strip().split("\\s+");
        if (!fields[0].isEmpty()) entries.put(fields[0], fields.length > 1 ? fields[1] : "");
      }
    }
    return entries;
  }

  // Removes the loaded copy and its folder now. Where the system keeps a loaded library from being
  // removed (Windows), both are left to the exit of the virtual machine, which removes them (the file
  // first, then the folder) only if the system lets the library go by then; else a later load does.
  private static void remove(Path file) {
    Path folder = file.getParent();
    try {
      Files.deleteIfExists(file);
      Files.delete(folder);
    } catch (IOException inUse) {
      folder.toFile().deleteOnExit();
      file.toFile().deleteOnExit();
    }
  }

  // Removes folder if it is still the empty folder made for a copy. Where the checks of its parent
  // failed, others may have put anything in its place: a folder that is not empty is left alone, and
  // a link in its place is removed itself, never followed.
  private static void removeEmpty(Path folder) {
    try {
      Files.deleteIfExists(folder);
    } catch (IOException | RuntimeException leftAlone) {
      // not empty, or no longer ours to remove
    }
  }

  // Removes folder, the user's own copy folder inside a folder that passed the checks, and what it
  // holds, as far as it can.
  private static void removeQuietly(Path folder) {
    try {
      removeCopyFolder(folder);
    } catch (IOException | RuntimeException leftAlone) {
      // the folder is the user's alone; a later load removes it when it is stale
    }
  }

  // Returns POSIX permissions such as "rwx------" as an attribute to create a file or folder with.
  private static FileAttribute<Set<PosixFilePermission>> ownerOnly(String permissions) {
    return PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString(permissions));
  }

  // Returns name in lower case with every run of other characters than letters and digits as "-".
  private static String plainName(String name) {
    return name.toLowerCase(Locale.ROOT).replaceAll("[^a-z0-9]+", "-");
  }
}
