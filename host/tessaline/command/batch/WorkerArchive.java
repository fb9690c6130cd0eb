// host/tessaline/command/batch/WorkerArchive.java
//
// The workers' class-data archive: the classes a worker loads, as the JVM's class-data sharing maps
// them in at its start instead of reading and checking them class by class, so that a batch's workers
// are ready sooner. It lives in a folder of the command's own in the user's cache folder
// ($XDG_CACHE_HOME/tessaline, or ~/.cache/tessaline; made owner-only), named
//
//   workers-KEY-SUM.jsa
//
// where KEY (16 hex digits, two checksums of the key's text) stands for what the archive was made
// for: the JVM (java.home, java.vm.version), each jar of the class path and the jar of these classes
// (path, size, modification time, CRC-32 of its bytes) and the JVM options the workers are given
// (those but the -D properties), each of which, once changed, makes the JVM refuse the archive; and
// SUM is the CRC-32 of the archive's own bytes. An archive whose bytes do not give its SUM (cut short,
// written over) is removed before any worker sees it: the JVM can crash on a cut archive.
//
// When no archive of the key is there, the batch's first worker makes one as it ends (the JVM's
// -XX:ArchiveClassesAtExit), into a temporary file of a name nobody can foresee, which the coordinator
// renames into place once the worker has ended well; then the archives of other keys go. Two batches
// that make one at once each rename their own whole file. The archive only ever speeds the start: a
// cache folder that is missing, read-only, not the user's own, or writable by others, a platform
// without POSIX permissions, or JVM options that set class sharing themselves (-Xshare...,
// -XX:SharedArchiveFile...) leave the workers to start without it. What the JVM says about class
// sharing (a refused archive, classes it cannot archive) is switched off in every worker, so that none
// of it reaches the workers' standard output.

package tessaline.command.batch;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.zip.CRC32;
import java.util.zip.CRC32C;
import java.util.zip.Checksum;

/** The class-data archive of a batch's workers: the one to use, or the one to make. */
final class WorkerArchive {
  /** The folder of the command's own in the user's cache folder. */
  static final String FOLDER = "tessaline";

  private static final String PREFIX = "workers-";
  private static final FileAttribute<Set<PosixFilePermission>> OWNER_ONLY =
      PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------"));
  private static final long STALE_MS = 3_600_000L;  // a temporary file left this long is nobody's
  // What the JVM says about class sharing, off (after the options handed on, so that it wins).
  private static final List<String> QUIET = List.of("-Xlog:cds*=off", "-Xlog:class+path*=off");
  private static final String[] OWN_SHARING = {"-Xshare", "-XX:SharedArchiveFile",
      "-XX:ArchiveClassesAtExit", "-XX:SharedClassListFile", "-XX:DumpLoadedClassList",
      "-XX:+AutoCreateSharedArchive", "-XX:+RecordDynamicDumpInfo"};

  private final Path use;      // the archive the workers map, or null
  private final Path making;   // the temporary file the first worker dumps into, or null
  private final Path folder;
  private final String key;
  private boolean settled;     // the temporary file was renamed into place or removed

  private WorkerArchive(Path use, Path making, Path folder, String key) {
    this.use = use;
    this.making = making;
    this.folder = folder;
    this.key = key;
  }

  /** No archive: the workers start without one. */
  static WorkerArchive none() {
    return new WorkerArchive(null, null, null, null);
  }

  /**
   * The archive for workers started with the JVM options options (those handed on) and the class
   * path classPath: the one in the cache folder that matches, or else one to make; none where the
   * cache folder cannot serve. Never fails.
   */
  static WorkerArchive find(List<String> options, String classPath) {
    try {
      for (String option : options) {
        for (String own : OWN_SHARING) if (option.startsWith(own)) return none();
      }
      Path folder = folder();
      if (folder == null) return none();
      String key = keyOf(options, classPath);
      if (key == null) return none();
      Path found = null;
      try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
        for (Path entry : entries) {
          String name = entry.getFileName().toString();
          if (found != null || !name.startsWith(PREFIX + key + "-") || !name.endsWith(".jsa")) continue;
          if (whole(entry, name.substring(PREFIX.length() + key.length() + 1, name.length() - 4))) {
            found = entry;
          } else {
            Files.deleteIfExists(entry);
          }
        }
      }
      if (found != null) return new WorkerArchive(found, null, folder, key);
      byte[] random = new byte[8];
      new SecureRandom().nextBytes(random);
      Path temporary = folder.resolve(PREFIX + key + "." + hex(random) + ".tmp");
      // Made here, so that the folder is known to take it: a JVM that cannot write its archive at
      // its end says so on its standard output.
      Files.createFile(temporary, PosixFilePermissions.asFileAttribute(
          PosixFilePermissions.fromString("rw-------")));
      return new WorkerArchive(null, temporary, folder, key);
    } catch (IOException | RuntimeException e) {
      return none();
    }
  }

  /** The JVM options of every worker but the one that makes the archive. */
  List<String> options() {
    if (use == null && making == null) return List.of();
    List<String> options = new ArrayList<>(QUIET);
    if (use != null) options.addAll(List.of("-Xshare:auto", "-XX:SharedArchiveFile=" + use));
    return options;
  }

  /** The JVM options of the worker that makes the archive, or null when none is made. */
  List<String> makerOptions() {
    if (making == null) return null;
    List<String> options = new ArrayList<>(QUIET);
    options.add("-XX:ArchiveClassesAtExit=" + making);
    return options;
  }

  /**
   * The worker that made the archive ended with status: an archive of a worker that ended well is
   * renamed into place and the archives of other keys are removed; else the temporary file goes.
   */
  void made(int status) {
    if (making == null || settled) return;
    settled = true;
    try {
      long size = Files.size(making);
      if (status != 0 || size == 0) {
        Files.deleteIfExists(making);
        return;
      }
      Path archive = folder.resolve(PREFIX + key + "-" + crcOf(making) + ".jsa");
      Files.move(making, archive, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
      long now = System.currentTimeMillis();
      try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
        for (Path entry : entries) {
          String name = entry.getFileName().toString();
          if (!name.startsWith(PREFIX) || entry.equals(archive)) continue;
          if (name.endsWith(".jsa")
              || name.endsWith(".tmp") && now - Files.getLastModifiedTime(entry).toMillis() > STALE_MS) {
            Files.deleteIfExists(entry);
          }
        }
      }
    } catch (IOException | RuntimeException e) {
      try {
        Files.deleteIfExists(making);
      } catch (IOException ignored) {
        // left for a later batch to remove
      }
    }
  }

  /** The batch ends: a temporary file that no worker made into the archive goes. */
  void close() {
    if (making == null || settled) return;
    settled = true;
    try {
      Files.deleteIfExists(making);
    } catch (IOException ignored) {
      // left for a later batch to remove
    }
  }

  // The command's folder in the user's cache folder, made owner-only where missing; null where it
  // cannot be had, is no folder of the user's own, or others may write into it.
  private static Path folder() throws IOException {
    if (!FileSystems.getDefault().supportedFileAttributeViews().contains("unix")) return null;
    Path cache = absolute(System.getenv("XDG_CACHE_HOME"));
    if (cache == null) {
      String home = System.getenv("HOME");
      Path base = absolute(home != null ? home : System.getProperty("user.home"));
      if (base == null) return null;
      cache = base.resolve(".cache");
    }
    // The cache folder is made only inside a folder of the user's own (a home that is missing or
    // someone else's gets none), and it and the command's folder must be the user's own, writable
    // by nobody else.
    if (!Files.isDirectory(cache)) {
      Path parent = cache.getParent();
      if (parent == null || !Files.isDirectory(parent) || !ours(parent)) return null;
      Files.createDirectory(cache, OWNER_ONLY);
    }
    Path folder = cache.resolve(FOLDER);
    if (!Files.exists(folder, LinkOption.NOFOLLOW_LINKS)) Files.createDirectory(folder, OWNER_ONLY);
    return own(cache, new LinkOption[0]) && own(folder, LinkOption.NOFOLLOW_LINKS) ? folder : null;
  }

  // Whether folder (followed, if a link, as follow says) is a folder of the user's own that nobody
  // else may write into.
  private static boolean own(Path folder, LinkOption... follow) throws IOException {
    PosixFileAttributes attributes = Files.readAttributes(folder, PosixFileAttributes.class, follow);
    Set<PosixFilePermission> permissions = attributes.permissions();
    return attributes.isDirectory() && ours(folder, follow)
        && !permissions.contains(PosixFilePermission.GROUP_WRITE)
        && !permissions.contains(PosixFilePermission.OTHERS_WRITE);
  }

  // The path text names, when it is absolute; else null (a relative cache folder is ignored).
  private static Path absolute(String text) {
    if (text == null || text.isEmpty()) return null;
    Path path = Path.of(text);
    return path.isAbsolute() ? path : null;
  }

  // Whether path (followed, if a link, as follow says) belongs to the user this process runs as.
  private static boolean ours(Path path, LinkOption... follow) throws IOException {
    Object self = Files.getAttribute(Path.of("/proc/self"), "unix:uid");
    return self.equals(Files.getAttribute(path, "unix:uid", follow));
  }

  // Whether the archive entry is a regular file of the user's own whose bytes give the CRC-32 sum.
  private static boolean whole(Path entry, String sum) throws IOException {
    PosixFileAttributes attributes = Files.readAttributes(entry, PosixFileAttributes.class,
                                                          LinkOption.NOFOLLOW_LINKS);
    return attributes.isRegularFile() && attributes.size() > 0 && ours(entry, LinkOption.NOFOLLOW_LINKS)
        && sum.equals(crcOf(entry));
  }

  // The key of an archive for options and classPath, 16 hex digits; null where a class path entry is
  // no jar (the JVM archives no class of a folder).
  private static String keyOf(List<String> options, String classPath) throws IOException {
    StringBuilder text = new StringBuilder();
    text.append(System.getProperty("java.home")).append('\n')
        .append(System.getProperty("java.vm.version")).append('\n');
    for (String option : options) if (!option.startsWith("-D")) text.append(option).append('\n');
    Set<Path> jars = new LinkedHashSet<>();
    for (String entry : classPath.split(File.pathSeparator)) {
      if (!entry.isEmpty()) jars.add(Path.of(entry).toAbsolutePath());
    }
    try {
      jars.add(Path.of(WorkerArchive.class.getProtectionDomain().getCodeSource().getLocation().toURI()));
    } catch (URISyntaxException | RuntimeException e) {
      return null;
    }
    for (Path jar : jars) {
      PosixFileAttributes attributes = Files.readAttributes(jar, PosixFileAttributes.class);
      if (!attributes.isRegularFile()) return null;
      text.append(jar).append(' ').append(attributes.size()).append(' ')
          .append(attributes.lastModifiedTime().toMillis()).append(' ').append(crcOf(jar)).append('\n');
    }
    byte[] bytes = text.toString().getBytes(StandardCharsets.UTF_8);
    return sum(new CRC32(), bytes) + sum(new CRC32C(), bytes);
  }

  // The CRC-32 of the file's bytes, 8 hex digits.
  private static String crcOf(Path file) throws IOException {
    CRC32 crc = new CRC32();
    byte[] block = new byte[1 << 16];
    try (InputStream in = Files.newInputStream(file, LinkOption.NOFOLLOW_LINKS)) {
      for (int n; (n = in.read(block)) > 0;) crc.update(block, 0, n);
    }
    return String.format(Locale.ROOT, "%08x", crc.getValue());
  }

  private static String sum(Checksum checksum, byte[] bytes) {
    checksum.update(bytes, 0, bytes.length);
    return String.format(Locale.ROOT, "%08x", checksum.getValue());
  }

  private static String hex(byte[] bytes) {
    StringBuilder text = new StringBuilder();
    for (byte b : bytes) text.append(String.format(Locale.ROOT, "%02x", b & 0xFF));
    return text.toString();
  }
}
