// tests/natives_java/tessaline/LoaderClassLoadersTest.java
//
// The loader across class loaders of one virtual machine, each test with class loaders of its own that
// load tessaline.jar afresh: a load that fails keeps its cause and is tried again; two class loaders
// each get a copy of the jar's native of their own; the file that tessaline.library names serves one
// of them and the second is told why not; and a class loader that loaded the library and called it,
// through the host class or the typed API, can be collected once it is dropped. Run with the system properties tessaline.test.jar (the jar),
// tessaline.test.library (the library it carries for this machine) and tessaline.test.fixtures.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.ref.WeakReference;
import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class LoaderClassLoadersTest {
  private static final Path JAR = Path.of(System.getProperty("tessaline.test.jar"));
  private static final Path LIBRARY = Path.of(System.getProperty("tessaline.test.library"));
  private static final Path FIXTURES = Path.of(System.getProperty("tessaline.test.fixtures"));
  private static final String SMALL_SUMMARY =
      "CM: 0-7, C1: 0-9, C2: 0-2\nAt0:0-9, Bo0:0-6, Bo1:0-15, Run: 0-0\n";
  // Full collections after which a class loader that nothing holds has been collected.
  private static final int COLLECTIONS = 50;

  // Something to run that may throw anything.
  private interface Body {
    void run() throws Throwable;
  }

  // A class loader of its own for the jar, beside this test's: its NativeLoader has loaded nothing.
  private static URLClassLoader freshLoader() throws Exception {
    return new URLClassLoader(new URL[] {JAR.toUri().toURL()}, ClassLoader.getPlatformClassLoader());
  }

  // Runs body with the system property name set to value, then puts back what it was.
  private static void withProperty(String name, String value, Body body) throws Throwable {
    String before = System.getProperty(name);
    System.setProperty(name, value);
    try {
      body.run();
    } finally {
      if (before == null) System.clearProperty(name);
      else System.setProperty(name, before);
    }
  }

  // Calls NativeLoader.load in loader, throwing what it throws.
  private static void load(ClassLoader loader) throws Throwable {
    try {
      loader.loadClass("tessaline.NativeLoader").getMethod("load").invoke(null);
    } catch (InvocationTargetException thrown) {
      throw thrown.getCause();
    }
  }

  // Calls the host's Tessaline.domain of loader on input, lane errors, and returns the result text.
  private static String call(ClassLoader loader, Path input) throws Throwable {
    try {
      return (String) Class.forName("Tessaline", true, loader)
          .getMethod("domain", int.class, String.class, String.class, int.class, int.class, int.class,
                     int.class)
          .invoke(null, 1, input.toString(), "", 1, 0, 2, 2);
    } catch (InvocationTargetException thrown) {
      throw thrown.getCause();
    }
  }

  // A copy of the small fixture in folder.
  private static Path stageSmall(Path folder) throws Exception {
    return Files.copy(FIXTURES.resolve("small.txt"), folder.resolve("small.txt"));
  }

  private static List<Path> entries(Path folder) throws Exception {
    try (var listing = Files.list(folder)) {
      return listing.toList();
    }
  }

  @Test
  void aFailedLoadKeepsItsCauseAndIsTriedAgain(@TempDir Path folder) throws Throwable {
    Path copies = folder.resolve("copies");
    Path input = stageSmall(folder);
    try (URLClassLoader loader = freshLoader()) {
      withProperty(NativeLoader.FOLDER_PROPERTY, copies.toString(), () -> {
        UnsatisfiedLinkError first = assertThrows(UnsatisfiedLinkError.class, () -> load(loader));
        assertTrue(first.getMessage().startsWith("cannot copy the native of TessalineInterface"),
                   first.getMessage());
        for (int again = 0; again < 2; ++again) {
          UnsatisfiedLinkError later = assertThrows(UnsatisfiedLinkError.class, () -> load(loader));
          assertNotSame(first, later);
          assertSame(first, later.getCause());
          assertTrue(later.getMessage().startsWith(first.getMessage()), later.getMessage());
        }
        // The folder is there now: the next load succeeds, and the one after has nothing to do.
        Files.createDirectory(copies);
        load(loader);
        load(loader);
        assertEquals(SMALL_SUMMARY + folder.resolve("small_lnerr_Lane1.bmp") + "\n",
                     call(loader, input));
        assertEquals(List.of(), entries(copies));
      });
    }
  }

  @Test
  void eachClassLoaderGetsACopyOfItsOwn(@TempDir Path folder) throws Throwable {
    Path copies = Files.createDirectory(folder.resolve("copies"));
    Path input = stageSmall(folder);
    String expected = SMALL_SUMMARY + folder.resolve("small_lnerr_Lane1.bmp") + "\n";
    try (URLClassLoader one = freshLoader(); URLClassLoader other = freshLoader()) {
      withProperty(NativeLoader.FOLDER_PROPERTY, copies.toString(), () -> {
        assertEquals(expected, call(one, input));
        assertEquals(expected, call(other, input));
        assertEquals(expected, call(one, input));
      });
    }
    assertEquals(List.of(), entries(copies));
  }

  @Test
  void theNamedLibraryServesOneClassLoaderAndTheSecondIsToldWhy(@TempDir Path folder)
      throws Throwable {
    // A file of this test's own, which no other class loader of this virtual machine has loaded.
    Path library = Files.copy(LIBRARY, folder.resolve(LIBRARY.getFileName()));
    try (URLClassLoader one = freshLoader(); URLClassLoader other = freshLoader()) {
      withProperty(NativeLoader.LIBRARY_PROPERTY, library.toString(), () -> {
        load(one);
        UnsatisfiedLinkError refused = assertThrows(UnsatisfiedLinkError.class, () -> load(other));
        assertTrue(refused.getMessage().startsWith(
                       "TessalineInterface cannot be loaded from the file that -Dtessaline.library"
                       + " names, " + library + ": another class loader of this virtual machine has"
                       + " loaded that file, and a library file serves one class loader only"),
                   refused.getMessage());
      });
    }
  }

  // A class loader that has loaded the library, one that has called Tessaline.domain and one that
  // has made a typed call (EyeMonitor.analyse) can be collected once it is dropped: nothing of the
  // library or of its API holds it.
  @ParameterizedTest
  @ValueSource(strings = {"loaded", "host call", "typed call"})
  void aDroppedClassLoaderIsCollected(String use, @TempDir Path folder) throws Throwable {
    Path copies = Files.createDirectory(folder.resolve("copies"));
    Path input = stageSmall(folder);
    List<WeakReference<ClassLoader>> dropped = new ArrayList<>();
    withProperty(NativeLoader.FOLDER_PROPERTY, copies.toString(),
                 () -> dropped.add(useALoaderOfItsOwn(use, input)));
    for (int k = 0; k < COLLECTIONS && dropped.get(0).get() != null; ++k) System.gc();
    assertNull(dropped.get(0).get(), "the class loader is still held after " + COLLECTIONS
                                     + " collections");
  }

  // Loads the library in a class loader of its own and uses it as use says (see above) on input;
  // closes the loader and returns no more than a weak reference to it.
  private static WeakReference<ClassLoader> useALoaderOfItsOwn(String use, Path input)
      throws Throwable {
    URLClassLoader loader = freshLoader();
    load(loader);
    if (use.equals("host call")) assertTrue(call(loader, input).startsWith(SMALL_SUMMARY));
    if (use.equals("typed call")) {
      Class<?> modes = loader.loadClass("tessaline.PlotMode");
      Object laneErrors = modes.getField("LANE_ERRORS").get(null);
      Object analysis;
      try {
        analysis = loader.loadClass("tessaline.EyeMonitor").getMethod("analyse", Path.class, modes)
                       .invoke(null, input, laneErrors);
      } catch (InvocationTargetException thrown) {
        throw thrown.getCause();
      }
      assertEquals(7, analysis.getClass().getMethod("largestCm").invoke(analysis));
    }
    loader.close();
    return new WeakReference<>(loader);
  }
}
