// tests/command_java/tessaline/internal/PathBytesTest.java
//
// A path's own bytes and the path made back from them: every byte kept, whether or not it is text,
// relative paths relative, and the URI exact; and the names of a folder's listing opened under them.

package tessaline.internal;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class PathBytesTest {
  private static byte[] ascii(String text) {
    return text.getBytes(StandardCharsets.US_ASCII);
  }

  private record Case(String what, byte[] bytes, String encoded) {}

  @Test
  void keepsEveryByteBothWays() {
    Case[] cases = {
        new Case("a relative path", ascii("in/a.txt"), "in/a.txt"),
        new Case("an absolute path", ascii("/in/a.txt"), "/in/a.txt"),
        new Case("the root", ascii("/"), "/"),
        new Case("dots stay where they stand", ascii("./x/../y.txt"), "./x/../y.txt"),
        new Case("Latin-1, no UTF-8", new byte[] {'c', 'a', 'f', (byte) 0xE9}, "caf%E9"),
        new Case("UTF-8", "caf\u00e9".getBytes(StandardCharsets.UTF_8), "caf%C3%A9"),
        new Case("a space and a percent sign", ascii("a b%.txt"), "a%20b%25.txt"),
        new Case("a byte of 0xFF at the end", new byte[] {'/', 'x', (byte) 0xFF}, "/x%FF"),
    };
    for (Case c : cases) {
      assertEquals(c.encoded(), PathBytes.encoded(c.bytes()), c.what());
      Path path = PathBytes.path(c.bytes());
      assertEquals(c.bytes()[0] == '/', path.isAbsolute(), c.what() + ": absolute");
      assertArrayEquals(c.bytes(), PathBytes.of(path), c.what());
    }
  }

  @Test
  void opensTheNamesOfAListingUnderTheirBytes(@TempDir Path folder) throws IOException {
    byte[] latin1 = {'c', 'a', 'f', (byte) 0xE9, '.', 't', 'x', 't'};
    Path made = PathBytes.path(concat(PathBytes.of(folder), new byte[] {'/'}, latin1));
    Files.writeString(made, "cm,c1,c2\n");
    try (DirectoryStream<Path> listing = Files.newDirectoryStream(folder)) {
      for (Path listed : listing) {
        byte[] bytes = PathBytes.of(listed);
        assertArrayEquals(concat(PathBytes.of(folder), new byte[] {'/'}, latin1), bytes);
        assertEquals(listed, PathBytes.path(bytes));
        assertTrue(Files.isRegularFile(PathBytes.path(bytes)));
        assertTrue(PathBytes.uri(listed).endsWith("/caf%E9.txt"), PathBytes.uri(listed));
      }
    }
  }

  private static byte[] concat(byte[]... parts) {
    int length = 0;
    for (byte[] part : parts) length += part.length;
    byte[] whole = new byte[length];
    int at = 0;
    for (byte[] part : parts) {
      System.arraycopy(part, 0, whole, at, part.length);
      at += part.length;
    }
    return whole;
  }
}
