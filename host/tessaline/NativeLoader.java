// host/tessaline/NativeLoader.java
//
// Loads the native library TessalineInterface into this virtual machine, once, before the first call
// of Tessaline.domain (the host class runs it as it is initialised). It tries three places in turn:
// the file that the system property tessaline.library names, when it is set; then the library
// directories of java.library.path; then the native that the jar carries for this platform, which is
// copied into a fresh folder that only the user can enter and loaded from there.

package tessaline;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * Loads the native library TessalineInterface, once per virtual machine. The host class
 * {@code Tessaline} calls {@link #load()} as it is initialised, so nothing has to be done before the
 * first analysis; the places tried, in this order, are:
 *
 * <ol>
 *   <li>the library file named by the system property {@value #LIBRARY_PROPERTY}, when it is set;
 *       nothing else is tried then;
 *   <li>{@code System.loadLibrary("TessalineInterface")}, which searches {@code java.library.path};
 *   <li>the native that tessaline.jar carries for this platform (from {@code os.name} and
 *       {@code os.arch}): it is copied into a fresh folder that only the user may enter, inside the
 *       folder named by the system property {@value #FOLDER_PROPERTY} or else inside
 *       {@code java.io.tmpdir}, loaded from there, and removed again where the system allows it:
 *       at once on Linux, where a loaded library stays mapped without its file; Windows keeps a
 *       loaded DLL from being removed, so there the copy stays. Name another folder where the
 *       temporary folder does not allow running code.
 * </ol>
 *
 * A platform the jar carries no native for gets an {@link UnsatisfiedLinkError} that names the
 * platform and the ones the jar carries.
 */
public final class NativeLoader {
  /** The system property that names the library file to load; when set, it wins. */
  public static final String LIBRARY_PROPERTY = "tessaline.library";

  /** The system property that names the folder the jar's native is copied into. */
  public static final String FOLDER_PROPERTY = "tessaline.tmpdir";

  // The library's name for System.loadLibrary, and where the jar keeps its natives: one
  // "<platform>/<file>" a line in the index, each file under natives/.
  static final String LIBRARY_NAME = "TessalineInterface";
  static final String NATIVES = "/natives/";
  static final String INDEX = NATIVES + "index.txt";

  private static boolean loaded;

  private NativeLoader() {}

  /**
   * Loads the library unless this virtual machine has loaded it already.
   *
   * @throws UnsatisfiedLinkError when no place holds a library that loads here
   */
  public static synchronized void load() {
    if (loaded) return;
    String file = System.getProperty(LIBRARY_PROPERTY);
    if (file != null && !file.isEmpty()) {
      System.load(Path.of(file).toAbsolutePath().toString());
    } else {
      try {
        System.loadLibrary(LIBRARY_NAME);
      } catch (UnsatisfiedLinkError notOnLibraryPath) {
        loadCarried(notOnLibraryPath);
      }
    }
    loaded = true;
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

  // Copies bytes into a new file named name inside a fresh folder, made inside parent, that only the
  // user may enter, read or change; returns the file's path.
  static Path copyToPrivateFolder(InputStream bytes, String name, Path parent) throws IOException {
    Path folder;
    Path file;
    if (FileSystems.getDefault().supportedFileAttributeViews().contains("posix")) {
      folder = Files.createTempDirectory(parent, "tessaline-", ownerOnly("rwx------"));
      file = Files.createFile(folder.resolve(name), ownerOnly("rw-------"));
    } else {
      folder = Files.createTempDirectory(parent, "tessaline-");
      restrictToOwner(folder);
      file = Files.createFile(folder.resolve(name));
    }
    try (OutputStream out = Files.newOutputStream(file)) {
      bytes.transferTo(out);
    }
    return file;
  }

  // Loads the jar's native for this platform from a private copy; notOnLibraryPath, the failure of
  // the search before, goes with any failure here.
  private static void loadCarried(UnsatisfiedLinkError notOnLibraryPath) {
    Path file;
    try {
      String entry = chooseEntry(System.getProperty("os.name"), System.getProperty("os.arch"),
                                 carriedEntries());
      try (InputStream bytes = NativeLoader.class.getResourceAsStream(NATIVES + entry)) {
        if (bytes == null) throw new UnsatisfiedLinkError("the jar lists but lacks " + NATIVES + entry);
        String folder = System.getProperty(FOLDER_PROPERTY, System.getProperty("java.io.tmpdir"));
        file = copyToPrivateFolder(bytes, entry.substring(entry.indexOf('/') + 1), Path.of(folder));
      }
    } catch (IOException failure) {
      UnsatisfiedLinkError error = new UnsatisfiedLinkError(
          "cannot copy the native of TessalineInterface out of the jar: " + failure);
      error.initCause(failure);
      error.addSuppressed(notOnLibraryPath);
      throw error;
    } catch (UnsatisfiedLinkError error) {
      error.addSuppressed(notOnLibraryPath);
      throw error;
    }
    try {
      System.load(file.toString());
    } catch (UnsatisfiedLinkError refused) {
      UnsatisfiedLinkError error = new UnsatisfiedLinkError(
          "cannot load the copy of the jar's native " + file + " (where the folder does not allow "
          + "running code, -D" + FOLDER_PROPERTY + "=FOLDER names another): " + refused.getMessage());
      error.initCause(refused);
      error.addSuppressed(notOnLibraryPath);
      throw error;
    } finally {
      remove(file);
    }
  }

  // Returns the entries of the jar's index of natives; none when there is no index.
  static List<String> carriedEntries() throws IOException {
    List<String> entries = new ArrayList<>();
    try (InputStream index = NativeLoader.class.getResourceAsStream(INDEX)) {
      if (index == null) return entries;
      BufferedReader lines = new BufferedReader(new InputStreamReader(index, StandardCharsets.UTF_8));
      for (String line = lines.readLine(); line != null; line = lines.readLine()) {
        if (!line.isBlank()) entries.add(line.strip());
      }
    }
    return entries;
  }

  // Removes the loaded copy and its folder now. Where the system keeps a loaded library from being
  // removed (Windows), both are left to the exit of the virtual machine, which removes them (the file
  // first, then the folder) only if the system lets the library go by then.
  private static void remove(Path file) {
    Path folder = file.getParent();
    try {
      Files.delete(file);
      Files.delete(folder);
    } catch (IOException inUse) {
      folder.toFile().deleteOnExit();
      file.toFile().deleteOnExit();
    }
  }

  // Gives a folder on a file system without POSIX permissions (Windows) an access list that lets
  // only its owner in, and passes that on to everything made inside it.
  private static void restrictToOwner(Path folder) throws IOException {
    AclFileAttributeView view = Files.getFileAttributeView(folder, AclFileAttributeView.class);
    if (view == null) return;
    AclEntry owner = AclEntry.newBuilder()
                         .setType(AclEntryType.ALLOW)
                         .setPrincipal(view.getOwner())
                         .setPermissions(EnumSet.allOf(AclEntryPermission.class))
                         .setFlags(AclEntryFlag.FILE_INHERIT, AclEntryFlag.DIRECTORY_INHERIT)
                         .build();
    view.setAcl(List.of(owner));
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
