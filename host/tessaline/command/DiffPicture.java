// host/tessaline/command/DiffPicture.java
//
// The picture of what changed on one lane between two captures, for tessaline compare: one cell per
// CM/C1/C2 setting, laid out as the lane pictures lay out theirs (CM up the cells, C1 along them, one
// block per C2), each cell coloured by where the setting is error-free: in both files, only in the
// older, only in the newer, or in neither. It is stored as an uncompressed 8-bit palettised BMP file,
// the format of the lane pictures, first under a name nobody can foresee beside its place, then
// renamed over it, so that a reader sees the earlier picture or the whole new one.

package tessaline.command;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.security.SecureRandom;
import java.util.HexFormat;
import java.util.Set;
import tessaline.Setting;

/** A difference picture of one lane, drawn and written as a BMP file. */
final class DiffPicture {
  /** The palette entries of the cells and the rest, and their colours (red, green, blue). */
  static final int LINE = 0;
  static final int BOTH = 1;
  static final int ONLY_OLD = 2;
  static final int ONLY_NEW = 3;
  static final int NEITHER = 4;
  static final int BACKGROUND = 255;
  private static final int[][] COLOURS = {
      {LINE, 0, 0, 0},
      {BOTH, 0, 224, 0},
      {ONLY_OLD, 255, 0, 0},
      {ONLY_NEW, 0, 0, 255},
      {NEITHER, 160, 160, 160},
      {BACKGROUND, 224, 224, 192},
  };

  private static final int CELL = 9;           // pixels a cell takes along and up, its line included
  private static final int GRID_OFFSET = 18;   // pixels left of and below the first cell
  private static final int HEADER_BYTES = 14 + 40 + 256 * 4;
  private static final SecureRandom RANDOM = new SecureRandom();

  private final int rows;     // CM settings: the cell rows of a block
  private final int columns;  // C1 settings: the cells along a block
  private final int blocks;   // C2 settings: the blocks
  private final int height;
  private final int width;
  private final byte[] pixels;  // row 0 (the bottom of the picture) first, each row width bytes

  /**
   * A picture of rows CM by columns C1 by blocks C2 settings, all background, in the size a lane
   * picture of those counts has without its title: 9 pixels a cell, a cell's width between blocks,
   * 18 pixels left of and below the cells, the labels' room above them.
   */
  DiffPicture(int rows, int columns, int blocks) {
    this.rows = rows;
    this.columns = columns;
    this.blocks = blocks;
    this.height = (CELL * rows + 52) / 8 * 8;
    int w = (CELL * (columns + 1) * blocks + 25) / 8 * 8;
    if (w <= 317) w = 318;
    this.width = (w + 7) / 8 * 8;
    this.pixels = new byte[height * width];
    java.util.Arrays.fill(pixels, (byte) BACKGROUND);
  }

  /** The picture's height in pixels. */
  int height() {
    return height;
  }

  /** The picture's width in pixels, a multiple of 8 (so a BMP row needs no padding). */
  int width() {
    return width;
  }

  /**
   * Colours every cell of the grid by where its setting is error-free: in both of the sets, only in
   * inOld, only in inNew, or in neither.
   */
  void draw(Set<Setting> inOld, Set<Setting> inNew) {
    for (int c2 = 0; c2 < blocks; ++c2) {
      for (int cm = 0; cm < rows; ++cm) {
        for (int c1 = 0; c1 < columns; ++c1) {
          Setting setting = new Setting(cm, c1, c2);
          boolean old = inOld.contains(setting);
          boolean now = inNew.contains(setting);
          cell(cm, c1, c2, old && now ? BOTH : old ? ONLY_OLD : now ? ONLY_NEW : NEITHER);
        }
      }
    }
  }

  // Paints the cell of CM cm, C1 c1, C2 c2: 8 x 8 pixels of colour with a line along its right and
  // top side, its lower left pixel at x 9 * (c1 + (columns + 1) * c2 + 2), y 9 * cm + 18 (y counted
  // up from the bottom row). With 8 columns, the cell 0/0/1 starts at x 9 * (0 + 9 + 2) = 99.
  private void cell(int cm, int c1, int c2, int colour) {
    int x0 = CELL * (c1 + (columns + 1) * c2 + 2);
    int y0 = CELL * cm + GRID_OFFSET;
    for (int dy = 0; dy < CELL; ++dy) {
      for (int dx = 0; dx < CELL; ++dx) {
        int x = x0 + dx;
        int y = y0 + dy;
        if (x >= width || y >= height) continue;
        pixels[y * width + x] = (byte) (dx == CELL - 1 || dy == CELL - 1 ? LINE : colour);
      }
    }
  }

  /**
   * The whole BMP file: the 14-byte file header, the 40-byte info header, 256 colour-table entries
   * (blue, green, red, 0; an entry the picture does not use is black), then the pixel rows, bottom
   * row first, every multi-byte field little end first.
   */
  byte[] bytes() {
    byte[] file = new byte[HEADER_BYTES + pixels.length];
    int at = 0;
    file[at++] = 'B';
    file[at++] = 'M';
    at = put4(file, at, file.length);
    at = put4(file, at, 0);               // two reserved fields of 2 bytes
    at = put4(file, at, HEADER_BYTES);    // where the pixels start
    at = put4(file, at, 40);
    at = put4(file, at, width);
    at = put4(file, at, height);          // positive: bottom row first
    file[at++] = 1;                       // colour planes, 2 bytes
    file[at++] = 0;
    file[at++] = 8;                       // bits per pixel, 2 bytes
    file[at++] = 0;
    at = put4(file, at, 0);               // no compression
    at = put4(file, at, pixels.length);
    at = put4(file, at, 0);               // horizontal and vertical resolution
    at = put4(file, at, 0);
    at = put4(file, at, 256);             // colours used, and important
    at = put4(file, at, 256);
    for (int[] entry : COLOURS) {
      int place = at + 4 * entry[0];
      file[place] = (byte) entry[3];
      file[place + 1] = (byte) entry[2];
      file[place + 2] = (byte) entry[1];
    }
    System.arraycopy(pixels, 0, file, HEADER_BYTES, pixels.length);
    return file;
  }

  /**
   * Writes the picture to path: into a new file beside it of a name nobody can foresee
   * (".tessaline-", 24 random hex digits, ".tmp"), renamed over path once complete. On failure the
   * temporary file is removed, an earlier picture at path stays, and the exception is thrown.
   */
  void write(Path path) throws IOException {
    Path folder = path.toAbsolutePath().getParent();
    Path temporary;
    OutputStream out;
    while (true) {
      byte[] random = new byte[12];
      RANDOM.nextBytes(random);
      temporary = folder.resolve(".tessaline-" + HexFormat.of().formatHex(random) + ".tmp");
      try {
        out = Files.newOutputStream(temporary, StandardOpenOption.CREATE_NEW,
                                    StandardOpenOption.WRITE);
        break;
      } catch (FileAlreadyExistsException taken) {
        // another name
      }
    }
    try {
      try (OutputStream stream = out) {
        stream.write(bytes());
      }
      Files.move(temporary, path, StandardCopyOption.REPLACE_EXISTING,
                 StandardCopyOption.ATOMIC_MOVE);
    } catch (IOException | RuntimeException failed) {
      Files.deleteIfExists(temporary);
      throw failed;
    }
  }

  // Stores the low 4 bytes of value at file[at], least significant first; returns the next place.
  private static int put4(byte[] file, int at, int value) {
    for (int k = 0; k < 4; ++k) file[at + k] = (byte) (value >>> (8 * k));
    return at + 4;
  }
}
