// tests/natives_java/tessaline/NativeLoaderTest.java
//
// The loader's choices, run against the index of natives that tessaline.jar carries: which native
// every (os.name, os.arch) pair that Java reports on the four platforms gets, what a platform without
// a native is told, and the private copy a native is loaded from.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class NativeLoaderTest {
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
    assertEquals(entry, NativeLoader.chooseEntry(osName, osArch, NativeLoader.carriedEntries()));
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
        () -> NativeLoader.chooseEntry(osName, osArch, NativeLoader.carriedEntries()));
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
}
