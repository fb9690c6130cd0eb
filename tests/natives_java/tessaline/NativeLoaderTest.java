// tests/natives_java/tessaline/NativeLoaderTest.java
//
// The loader's choices, run against the index of natives that tessaline.jar carries: which native
// every (os.name, os.arch) pair that Java reports on the four platforms gets, what a platform without
// a native is told, the folders it copies a native into and the ones it refuses, the name and the
// checksum of a copy, and where on java.library.path it finds a library.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class NativeLoaderTest {
  // Returns the entries of the jar's index of natives ("<platform>/<file>"), in its order.
  private static List<String> carriedEntries() throws IOException {
    return List.copyOf(NativeLoader.carriedChecksums().keySet());
  }

  // What the JVMs of the four platforms report as os.name and os.arch, and the native each must get.
  @ParameterizedTest(name = "{0} / {1}")
  @CsvSource({
      "Linux, amd64, linux-x86-64/libTessalineInterface.so",
      "Linux, x86_64, linux-x86-64/libTessalineInterface.so",
      "Linux, aarch64, linux-aarch64/libTessalineInterface.so",
      "Windows 10, amd64, windows-x86-64/TessalineInterface.dll",
      "Windows 11, amd64, windows-x86-64/TessalineInterface.dll",
      "Windows Server 2019, amd64, windows-x86-64/TessalineInterface.dll",
      "Windows Server 2022, amd64, windows-x86-64/TessalineInterface.dll",
      "Windows 10, x86, windows-x86/TessalineInterface.dll",
      "Windows 7, x86, windows-x86/TessalineInterface.dll",
      "Windows Server 2016, x86, windows-x86/TessalineInterface.dll",
  })
  void everyPlatformOfTheJarGetsItsNative(String osName, String osArch, String entry)
      throws Exception {
    assertEquals(entry, NativeLoader.chooseEntry(osName, osArch, carriedEntries()));
    try (InputStream bytes = NativeLoader.class.getResourceAsStream(NativeLoader.NATIVES + entry)) {
      assertTrue(bytes != null && bytes.read() >= 0, "the jar holds " + entry);
    }
  }

  // Platforms the jar has no native for, and the name each is told by.
  @ParameterizedTest(name = "{0} / {1}")
  @CsvSource({
      "Linux, x86, linux-x86",
      "Linux, i386, linux-x86",
      "Linux, arm, linux-arm",
      "Linux, riscv64, linux-riscv64",
      "Linux, ppc64le, linux-ppc64le",
      "Windows 11, aarch64, windows-aarch64",
      "Mac OS X, aarch64, macos-aarch64",
      "Mac OS X, x86_64, macos-x86-64",
      "FreeBSD, amd64, freebsd-x86-64",
      "SunOS, sparcv9, sunos-sparcv9",
  })
  void aPlatformWithoutNativeIsToldWhatTheJarCarries(String osName, String osArch, String platform)
      throws Exception {
    UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class,
        () -> NativeLoader.chooseEntry(osName, osArch, carriedEntries()));
    assertEquals("TessalineInterface has no native for this platform, " + platform + " (os.name "
                     + osName + ", os.arch " + osArch + "); the jar carries linux-x86-64, "
                     + "linux-aarch64, windows-x86, windows-x86-64",
                 error.getMessage());
  }

  @Test
  void aJarWithoutNativesSaysSo() {
    UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class,
        () -> NativeLoader.chooseEntry("Linux", "amd64", List.of()));
    assertTrue(error.getMessage().endsWith("the jar carries none"), error.getMessage());
  }

  @Test
  void theCopyLiesInAFreshFolderOnlyTheUserCanEnter(@TempDir Path parent) throws Exception {
    byte[] bytes = {0x7f, 'E', 'L', 'F', 0, 1, 2, (byte) 0xff};
    Path first = NativeLoader.copyToPrivateFolder(new ByteArrayInputStream(bytes), "lib.so", parent);
    Path second = NativeLoader.copyToPrivateFolder(new ByteArrayInputStream(bytes), "lib.so", parent);

    assertEquals(parent, first.getParent().getParent());
    assertNotEquals(first.getParent(), second.getParent());
    assertEquals("lib.so", first.getFileName().toString());
    assertArrayEquals(bytes, Files.readAllBytes(first));
    assertEquals("rwx------",
                 PosixFilePermissions.toString(Files.getPosixFilePermissions(first.getParent())));
    assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(first)));
  }

  // A folder and its parent with the given modes, and what the loader says of the folder: why it is
  // refused ({folder} and {parent} standing for their paths), or nothing.
  @ParameterizedTest(name = "{0} in {1}")
  @CsvSource(delimiter = '|', value = {
      "0700 | 0755 | ",
      "0755 | 0700 | ",
      "1777 | 0755 | ",
      "1770 | 0755 | ",
      "0777 | 0755 | {folder} may be changed by every user and is not sticky (mode 0777)",
      "0757 | 0755 | {folder} may be changed by every user and is not sticky (mode 0757)",
      "0775 | 0755 | {folder} may be changed by its group and is not sticky (mode 0775)",
      "0700 | 0777 | {parent} may be changed by every user and is not sticky (mode 0777)",
      "0700 | 0770 | {parent} may be changed by its group and is not sticky (mode 0770)",
      "0700 | 1777 | ",
  })
  void aFolderThatOthersCouldChangeIsRefused(String mode, String parentMode, String refusal,
                                             @TempDir Path root) throws Exception {
    Path parent = Files.createDirectory(root.resolve("parent"));
    Path folder = Files.createDirectory(parent.resolve("folder"));
    Files.setAttribute(folder, "unix:mode", Integer.parseInt(mode, 8));
    Files.setAttribute(parent, "unix:mode", Integer.parseInt(parentMode, 8));
    int user = (Integer) Files.getAttribute(root, "unix:uid");
    String expected = refusal == null ? null
        : refusal.replace("{folder}", folder.toString()).replace("{parent}", parent.toString());
    try {
      assertEquals(expected, NativeLoader.unsafeFolder(folder, user));
    } finally {
      Files.setAttribute(parent, "unix:mode", 0700);
    }
  }

  @Test
  void aFolderOfAnotherUserIsRefused(@TempDir Path root) throws Exception {
    assumeTrue((Integer) Files.getAttribute(root, "unix:uid") == 0, "only root gives a folder away");
    Path folder = Files.createDirectory(root.resolve("folder"));
    Files.setAttribute(folder, "unix:uid", 47001);
    assertEquals(folder + " belongs to user 47001, neither to this user (0) nor to root",
                 NativeLoader.unsafeFolder(folder, 0));
    // Root's folder is anybody's: root can change it anyway.
    assertNull(NativeLoader.unsafeFolder(root, 47001));
  }

  // What tessaline.tmpdir may hold: an absolute path, taken as it is; nothing, or a relative path,
  // which a change of the working folder would move, is refused with what is wrong.
  @ParameterizedTest(name = "\"{0}\"")
  @CsvSource(delimiter = '|', value = {
      "/some/folder | ",
      "''           | -Dtessaline.tmpdir is empty; it names, as an absolute path,",
      "copies       | -Dtessaline.tmpdir=copies is a relative path, which a change of the working",
      "./copies     | -Dtessaline.tmpdir=./copies is a relative path",
  })
  void theCopyFolderPropertyMustNameAnAbsolutePath(String value, String refusal) {
    String before = System.getProperty(NativeLoader.FOLDER_PROPERTY);
    System.setProperty(NativeLoader.FOLDER_PROPERTY, value);
    try {
      if (refusal == null) {
        assertEquals(Path.of(value), NativeLoader.copyParent());
      } else {
        UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class, NativeLoader::copyParent);
        assertTrue(error.getMessage().startsWith(refusal), error.getMessage());
      }
      System.clearProperty(NativeLoader.FOLDER_PROPERTY);
      assertEquals(Path.of(System.getProperty("java.io.tmpdir")).toAbsolutePath(),
                   NativeLoader.copyParent());
    } finally {
      if (before == null) System.clearProperty(NativeLoader.FOLDER_PROPERTY);
      else System.setProperty(NativeLoader.FOLDER_PROPERTY, before);
    }
  }

  // A copy carries the version, so that copies of two versions never meet.
  @ParameterizedTest
  @CsvSource({
      "linux-x86-64/libTessalineInterface.so, libTessalineInterface-{v}.so",
      "windows-x86/TessalineInterface.dll, TessalineInterface-{v}.dll",
      "other/TessalineInterface, TessalineInterface-{v}",
  })
  void theCopyIsNamedWithTheVersion(String entry, String name) {
    assertEquals(name.replace("{v}", NativeLoader.VERSION), NativeLoader.copyName(entry));
  }

  @Test
  void aCopyIsLoadedOnlyWithTheIndexChecksum(@TempDir Path folder) throws Exception {
    byte[] bytes = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
    Path copy = Files.write(folder.resolve("lib.so"), bytes);
    String checksum = HexFormat.of().formatHex(
        java.security.MessageDigest.getInstance("SHA-256").digest(bytes));
    assertEquals(checksum, NativeLoader.sha256(copy));
    assertDoesNotThrow(() -> NativeLoader.checkCopy(copy, "linux-x86-64/lib.so", checksum));
    Map<String, Supplier<byte[]>> damages = Map.of(
        "a flipped bit", () -> new byte[] {0x7f, 'E', 'L', 'F', 2, 1, 1, 1},
        "cut short", () -> new byte[] {0x7f, 'E', 'L', 'F'});
    for (Map.Entry<String, Supplier<byte[]>> damage : damages.entrySet()) {
      Files.write(copy, damage.getValue().get());
      UnsatisfiedLinkError error = assertThrows(UnsatisfiedLinkError.class,
          () -> NativeLoader.checkCopy(copy, "linux-x86-64/lib.so", checksum), damage.getKey());
      assertTrue(error.getMessage().startsWith("the jar's native linux-x86-64/lib.so does not have the"
                                               + " checksum that the jar's index gives for it (SHA-256 "
                                               + checksum + ", its copy "), error.getMessage());
    }
    UnsatisfiedLinkError none = assertThrows(UnsatisfiedLinkError.class,
        () -> NativeLoader.checkCopy(copy, "linux-x86-64/lib.so", ""));
    assertTrue(none.getMessage().contains("(SHA-256 none, its copy "), none.getMessage());
  }

  @Test
  void theIndexGivesEveryNativeItsChecksum() throws Exception {
    Map<String, String> checksums = NativeLoader.carriedChecksums();
    assertTrue(!checksums.isEmpty(), "the jar has an index of natives");
    for (Map.Entry<String, String> native_ : checksums.entrySet()) {
      assertTrue(native_.getValue().matches("[0-9a-f]{64}"), native_.toString());
      MessageDigest digest = MessageDigest.getInstance("SHA-256");
      try (InputStream bytes =
               NativeLoader.class.getResourceAsStream(NativeLoader.NATIVES + native_.getKey())) {
        assertTrue(bytes != null, "the jar holds " + native_.getKey());
        digest.update(bytes.readAllBytes());
      }
      assertEquals(native_.getValue(), HexFormat.of().formatHex(digest.digest()), native_.getKey());
    }
  }

  // The first folder of java.library.path that holds the library file wins; an empty folder of the
  // list is the working folder, as the virtual machine takes it.
  @Test
  void theLibraryIsFoundInTheFirstFolderOfTheLibraryPathThatHoldsIt(@TempDir Path root)
      throws Exception {
    String file = System.mapLibraryName(NativeLoader.LIBRARY_NAME);
    Path none = Files.createDirectory(root.resolve("none"));
    Path first = Files.createDirectory(root.resolve("first"));
    Path second = Files.createDirectory(root.resolve("second"));
    Files.createDirectory(none.resolve(file));  // a folder of that name is no library
    Files.write(first.resolve(file), new byte[] {1});
    Files.write(second.resolve(file), new byte[] {2});
    String sep = File.pathSeparator;
    assertEquals(first.resolve(file),
                 NativeLoader.findOnLibraryPath(none + sep + root.resolve("missing") + sep + first
                                                + sep + second));
    assertEquals(second.resolve(file), NativeLoader.findOnLibraryPath(second + sep + first));
    assertNull(NativeLoader.findOnLibraryPath(none.toString()));
    assertNull(NativeLoader.findOnLibraryPath(""));
    assertNull(NativeLoader.findOnLibraryPath(sep + none));
  }
}
