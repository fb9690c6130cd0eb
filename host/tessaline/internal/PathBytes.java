// host/tessaline/internal/PathBytes.java
//
// A path's own bytes on a system whose names are bytes (Linux), and a path made back from them. A
// Path of such a system that a folder's listing gave keeps the bytes of its name whatever they are,
// but its text (toString) is those bytes decoded in the JVM's charset for names, which replaces
// what it cannot decode: under LANG=C even valid UTF-8 beyond ASCII. The only public forms that keep
// the bytes are its URI, in which every byte outside the URI's own characters is percent-encoded, and
// the path made from such a URI. On Windows, whose names are UTF-16, the text is exact and the bytes
// are its UTF-8.

package tessaline.internal;

import java.io.ByteArrayOutputStream;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystems;
import java.nio.file.Path;

/** The bytes of paths of the default file system. */
public final class PathBytes {
  // Whether names are bytes: on Windows the separator is "\" and names are UTF-16.
  private static final boolean BYTE_NAMES = FileSystems.getDefault().getSeparator().equals("/");

  private PathBytes() {}

  /**
   * Returns the bytes that name path on this system, as the system's own calls take them: on Linux
   * the path's own bytes (a relative path stays relative), on Windows its text in UTF-8.
   */
  public static byte[] of(Path path) {
    if (!BYTE_NAMES) return path.toString().getBytes(StandardCharsets.UTF_8);
    byte[] whole = decoded(path.toAbsolutePath().toUri().getRawPath());
    if (path.isAbsolute()) return withoutFinalSlash(whole);
    // A relative path's absolute form is the working folder's, a "/" and then its own bytes.
    byte[] folder = withoutFinalSlash(decoded(Path.of("").toAbsolutePath().toUri().getRawPath()));
    int skip = folder.length == 1 ? 1 : folder.length + 1;  // the root "/" is its own separator
    byte[] own = withoutFinalSlash(whole);
    byte[] relative = new byte[Math.max(own.length - skip, 0)];
    System.arraycopy(own, Math.min(skip, own.length), relative, 0, relative.length);
    return relative;
  }

  /**
   * Returns the path named by bytes, as {@link #of} gives them: on Linux a path of exactly those
   * bytes (relative when they do not begin with "/"), on Windows the path of their UTF-8 text.
   *
   * @throws java.nio.file.InvalidPathException when the bytes hold a zero byte, or on Windows are
   *     no path
   */
  public static Path path(byte[] bytes) {
    if (!BYTE_NAMES || bytes.length == 0) return Path.of(new String(bytes, StandardCharsets.UTF_8));
    boolean absolute = bytes[0] == '/';
    // A relative path is had as the names of the same bytes put under the root (subpath keeps the
    // bytes of the names, and takes nothing out of them).
    Path under = Path.of(URI.create("file://" + (absolute ? "" : "/") + encoded(bytes)));
    return absolute ? under : under.subpath(0, under.getNameCount());
  }

  /** Returns path as a {@code file:} URI, absolute, with every byte that needs it percent-encoded. */
  public static String uri(Path path) {
    return path.toAbsolutePath().toUri().toString();
  }

  /**
   * Returns bytes with each byte other than an ASCII letter, digit or one of {@code -._~/} written
   * as {@code %XX}: {@code "a b\u00e9"} in Latin-1 (61 20 62 E9) is {@code a%20b%E9}.
   */
  public static String encoded(byte[] bytes) {
    StringBuilder out = new StringBuilder(bytes.length * 3);
    for (byte b : bytes) {
      int c = b & 0xFF;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
          || c == '.' || c == '_' || c == '~' || c == '/') {
        out.append((char) c);
      } else {
        out.append('%').append(Character.toUpperCase(Character.forDigit(c >> 4, 16)))
            .append(Character.toUpperCase(Character.forDigit(c & 15, 16)));
      }
    }
    return out.toString();
  }

  // The bytes of a URI's raw path: each %XX as its byte, everything else as the ASCII it is.
  private static byte[] decoded(String raw) {
    ByteArrayOutputStream out = new ByteArrayOutputStream(raw.length());
    for (int k = 0; k < raw.length(); ++k) {
      char c = raw.charAt(k);
      if (c == '%' && k + 2 < raw.length()) {
        out.write(Integer.parseInt(raw.substring(k + 1, k + 3), 16));
        k += 2;
      } else {
        out.write(c);
      }
    }
    return out.toByteArray();
  }

  // bytes without a final "/" (the URI of a folder ends in one), but for the root "/" itself.
  private static byte[] withoutFinalSlash(byte[] bytes) {
    if (bytes.length <= 1 || bytes[bytes.length - 1] != '/') return bytes;
    byte[] cut = new byte[bytes.length - 1];
    System.arraycopy(bytes, 0, cut, 0, cut.length);
    return cut;
  }
}
