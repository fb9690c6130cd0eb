// The BMP writer: the byte emitters, the exact file layout, and what a failed write leaves on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "graphics/BmpWriter.h"
#include "graphics/Canvas.h"
#include "support/GraphicsTest.h"

namespace {

namespace fs = std::filesystem;
using graphics_test::fEntries;
using graphics_test::fField32;
using graphics_test::fFreshDir;
using graphics_test::fLimitAddressSpace;
using graphics_test::fReadBytes;
using graphics_test::fWriteBytes;
using Bytes = std::vector<unsigned char>;
using GraphicsBmp = graphics_test::GraphicsTest;
using GraphicsBmpDeath = graphics_test::GraphicsTest;

// Paints every pixel with its own index pattern, so that any misplaced byte shows.
void fPaintPattern() {
  // The bounds are the live canvas sizes, so a canvas must exist first; with none, or with an
  // empty one, the loops paint nothing.
  for (int y = 0; y < GRAPHIC_MAX_ROW; ++y) {
    // A step right adds 7 and a step up adds 13, so neighbours differ and a shifted or swapped
    // byte is noticed. Pixel (1, 2) gets 7 + 26 + 1 = 34. The mask keeps the value within 0..255,
    // because GraphicSetPixel drops colours outside that range.
    for (int x = 0; x < GRAPHIC_MAX_COL; ++x) GraphicSetPixel(x, y, (x * 7 + y * 13 + 1) & 0xFF);
  }
}

// Writes the canvas to path and returns the file's bytes; fails the test when the writer does.
Bytes fDump(const fs::path& path) {
  // A non-fatal check, since a fatal one cannot be used in a function that returns a value. The
  // file is therefore still read after a failed write.
  EXPECT_EQ(GraphicDumpDisplay(path.c_str()), 0) << path;
  return fReadBytes(path);
}

TEST(GraphicsBmpOut, EmittersStoreLowBytesLittleEndianAndAdvance) {
  // The filler 0xAA shows in the eighth byte whether an emitter wrote past the seven it should
  // produce.
  unsigned char buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  _Graphic_picout = buffer;
  _GraphicOut1(0x1234);
  _GraphicOut2(0x12345678);
  // The three calls emit 1, 2 and 4 bytes, each starting where the last one stopped. Higher bits
  // are dropped: 0x1234 leaves 0x34, 0x12345678 leaves 78 56, and -2 becomes FE FF FF FF.
  _GraphicOut4(-2);
  EXPECT_EQ(_Graphic_picout, buffer + 7);
  const Bytes want = {0x34, 0x78, 0x56, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA};
  EXPECT_EQ(Bytes(buffer, buffer + 8), want);
  // The cursor is a global that still points into this stack array, so it is cleared before the
  // array goes out of scope.
  _Graphic_picout = nullptr;
}

TEST_F(GraphicsBmp, HeaderOfAFourByEightCanvas) {
  const fs::path dir = fFreshDir("header");
  // The arguments are mode, rows, columns. In the file the order turns round: the width 8 comes at
  // offset 18 and the height 4 at offset 22.
  GraphicInitDisplaySize(0, 4, 8);
  const Bytes file = fDump(dir / "small.bmp");
  // 54 header bytes, 256 palette entries of 4 bytes, and 4 * 8 = 32 pixel bytes make 1110. The
  // check is fatal because the header comparison below needs at least 54 bytes.
  ASSERT_EQ(file.size(), 1110u);
  // The size field at offset 2 reads 56 04 00 00, which is 0x0456 = 1110, low byte first.
  const Bytes header = {0x42, 0x4D, 0x56, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x04, 0x00, 0x00,
                        0x28, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00,
                        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), header);
}

TEST_F(GraphicsBmp, FileLengthEqualsItsSizeFields) {
  const fs::path dir = fFreshDir("sizes");
  // Rows and columns are what is asked for; height and width are what the canvas becomes after
  // rounding up to multiples of four. A BMP row is padded to four bytes, so such widths need no
  // padding and pixel bytes are simply height times width.
  const struct {
    int rows, cols, height, width;
  } cases[] = {{4, 8, 4, 8}, {400, 712, 400, 712}, {5, 13, 8, 16}, {1, 1, 4, 4}, {0, 8, 0, 8}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    GraphicInitDisplaySize(0, c.rows, c.cols);
    const Bytes file = fDump(dir / "picture.bmp");
    const std::uint32_t pixels = static_cast<std::uint32_t>(c.height) * static_cast<std::uint32_t>(c.width);
    // For 5 x 13 the canvas is 8 x 16, giving 128 + 1078 = 1206 bytes. This check stops the test
    // before the fields are read from fixed offsets of a file that may be too short.
    ASSERT_EQ(file.size(), pixels + 1078u) << c.rows << " x " << c.cols;
    EXPECT_EQ(fField32(file, 2), file.size()) << c.rows << " x " << c.cols;
    EXPECT_EQ(fField32(file, 18), static_cast<std::uint32_t>(c.width)) << c.rows << " x " << c.cols;
    EXPECT_EQ(fField32(file, 22), static_cast<std::uint32_t>(c.height)) << c.rows << " x " << c.cols;
    EXPECT_EQ(fField32(file, 34), pixels) << c.rows << " x " << c.cols;
  }
}

TEST_F(GraphicsBmp, ColourTableHoldsLowBytesBlueGreenRed) {
  const fs::path dir = fFreshDir("palette");
  GraphicInitDisplaySize(0, 4, 8);
  // This must follow the creation of the canvas, which reloads the whole palette and would wipe
  // the entry.
  GraphicSetColor(7, 300, -1, 256);
  const Bytes file = fDump(dir / "palette.bmp");
  // Entry i takes four bytes from offset 54 + 4 * i, so entry 7 lies at 82 to 85.
  const auto entry = [&](int i) { return Bytes(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i); };
  // The default colour of 255 is red 224, green 224, blue 192; reversed into file order that is C0
  // E0 E0, then a zero byte.
  EXPECT_EQ(entry(255), (Bytes{0xC0, 0xE0, 0xE0, 0x00}));
  EXPECT_EQ(entry(7), (Bytes{0x00, 0xFF, 0x2C, 0x00}));  // blue 256, green -1, red 300 = 44
  EXPECT_EQ(entry(1), (Bytes{0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(entry(28), (Bytes{0x00, 0x00, 0xE0, 0x00}));
}

TEST_F(GraphicsBmp, PixelsRunFromTheBottomLeftRowByRow) {
  const fs::path dir = fFreshDir("pixels");
  GraphicInitDisplaySize(0, 4, 8);
  fPaintPattern();
  // Replaces the pattern's value 1 at the origin, so the first pixel byte is checked against a
  // value set on its own.
  GraphicSetPixel(0, 0, 10);
  const Bytes file = fDump(dir / "pixels.bmp");
  ASSERT_EQ(file.size(), 1110u);
  EXPECT_EQ(file[1078], 0x0A);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int want = (x == 0 && y == 0) ? 10 : ((x * 7 + y * 13 + 1) & 0xFF);
      // Canvas rows are stored in order without a flip, and row 0 is the bottom line of the
      // picture. Pixel (3, 2) is expected at 1078 + 16 + 3 = 1097 with the value 21 + 26 + 1 = 48.
      EXPECT_EQ(file[1078 + y * 8 + x], want) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST_F(GraphicsBmp, BeforeAnyCanvasTheFileIsHeaderAndBlackPaletteOnly) {
  const fs::path dir = fFreshDir("no_canvas");
  // No canvas is created here, so the result rests on the state in which the fixture starts a
  // test. The writer must still succeed, with zero sizes and no pixel bytes after the palette.
  const Bytes file = fDump(dir / "empty.bmp");
  ASSERT_EQ(file.size(), 1078u);
  EXPECT_EQ(fField32(file, 18), 0u);
  EXPECT_EQ(fField32(file, 22), 0u);
  EXPECT_EQ(fField32(file, 34), 0u);
  EXPECT_EQ(Bytes(file.begin() + 54, file.end()), Bytes(1024, 0));
}

TEST_F(GraphicsBmp, WriterLeavesCanvasAndPaletteAsTheyWere) {
  const fs::path dir = fFreshDir("repeat");
  GraphicInitDisplaySize(0, 12, 16);
  fPaintPattern();
  GraphicSetColor(70, 1, 2, 3);
  const Bytes first = fDump(dir / "first.bmp");
  const Bytes second = fDump(dir / "second.bmp");
  // Both dumps come from the same state, so a difference would mean that the first write had
  // changed pixels, palette or sizes on its way.
  EXPECT_EQ(first, second);
}

TEST_F(GraphicsBmp, SecondWriteReplacesTheFirstAndLeavesNoTemporaryFile) {
  const fs::path dir = fFreshDir("twice");
  GraphicInitDisplaySize(0, 4, 8);
  fDump(dir / "lane.bmp");
  GraphicInitDisplaySize(0, 12, 16);
  fPaintPattern();
  // The second picture is the longer one, 1078 + 192 = 1270 bytes against 1110, and goes to the
  // same path.
  const Bytes second = fDump(dir / "lane.bmp");
  // The copy goes to an unused name, so equality shows that the earlier picture left no trace in
  // lane.bmp.
  EXPECT_EQ(second, fDump(dir / "copy.bmp"));
  EXPECT_EQ(fEntries(dir), (std::set<std::string>{"copy.bmp", "lane.bmp"}));
}

TEST_F(GraphicsBmp, PictureGetsThePermissionsOfAPlainNewFile) {
  const fs::path dir = fFreshDir("mode");
  GraphicInitDisplaySize(0, 4, 8);
  // The masks are octal: 022 leaves 0644, 027 leaves 0640 and 0 leaves 0666.
  for (mode_t mask : {022, 027, 0}) {
    const mode_t before = umask(mask);
    const fs::path path = dir / ("mask" + std::to_string(mask) + ".bmp");
    EXPECT_EQ(GraphicDumpDisplay(path.c_str()), 0);
    // The umask belongs to the whole process, so it is put back before the fatal check below can
    // leave the test. The write check above is non-fatal for the same effect.
    umask(before);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "umask " << mask;
  }
}

TEST_F(GraphicsBmp, LinkAtThePicturePathIsReplacedNotFollowed) {
  const fs::path dir = fFreshDir("link");
  fWriteBytes(dir / "target.txt", {'k', 'e', 'e', 'p'});
  // The relative target is resolved from the link's own folder, so the link really leads to
  // target.txt.
  fs::create_symlink("target.txt", dir / "lane.bmp");
  GraphicInitDisplaySize(0, 4, 8);
  EXPECT_EQ(GraphicDumpDisplay((dir / "lane.bmp").c_str()), 0);
  EXPECT_FALSE(fs::is_symlink(dir / "lane.bmp"));
  EXPECT_EQ(fReadBytes(dir / "lane.bmp").size(), 1110u);
  EXPECT_EQ(fReadBytes(dir / "target.txt"), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST(GraphicsBmpTemp, NamesLieBesideThePictureAndCannotBeForeseen) {
  // Among 1000 names each of the 24 digits takes every one of its 16 values, unless the digits are
  // not random: a given digit misses a given value with a chance of (15/16)^1000, below 1e-28.
  constexpr int kNames = 1000, kDigits = 2 * kTempRandomBytes;
  const std::string prefix = "some/folder/.tessaline-";
  std::set<std::string> names;
  std::vector<std::set<char>> values(kDigits);
  for (int k = 0; k < kNames; ++k) {
    char name[512];
    // The arguments are the picture's path, the buffer and its size. The result must be checked
    // before the buffer is read as a string.
    ASSERT_TRUE(_GraphicTempName("some/folder/lane.bmp", name, sizeof name));
    const std::string text = name;
    ASSERT_EQ(text.size(), prefix.size() + kDigits + 4) << text;
    ASSERT_EQ(text.substr(0, prefix.size()), prefix) << text;
    ASSERT_EQ(text.substr(prefix.size() + kDigits), ".tmp") << text;
    for (int d = 0; d < kDigits; ++d) {
      const char digit = text[prefix.size() + d];
      ASSERT_TRUE(std::isdigit(digit) || (digit >= 'a' && digit <= 'f')) << text;
      values[d].insert(digit);
    }
    names.insert(text);
  }
  // The set drops duplicates, so a size of 1000 means that no name came twice.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kNames));
  for (int d = 0; d < kDigits; ++d) EXPECT_EQ(values[d].size(), 16u) << "digit " << d;

  char name[512];
  ASSERT_TRUE(_GraphicTempName("lane.bmp", name, sizeof name));
  EXPECT_EQ(std::string(name).substr(0, 11), ".tessaline-") << "a picture without folder";
  // The name takes 23 + 24 + 4 = 51 characters, and 51 is the size passed. One byte more would be
  // needed, so the function must refuse instead of cutting the name short.
  EXPECT_FALSE(_GraphicTempName("some/folder/lane.bmp", name, prefix.size() + kDigits + 4))
      << "no room for the terminator";
}

TEST_F(GraphicsBmp, PlantedNamesNeitherFailTheWriteNorAreTouched) {
  // Whoever may write to the folder plants every name a writer of foreseeable names would try (those
  // of this process, as dangling links that writing through would follow), and temporary files of
  // calls that died. The picture is written all the same, through none of them, and each stays.
  const fs::path dir = fFreshDir("planted");
  std::set<std::string> planted;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".tessaline-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fs::create_symlink("victim" + std::to_string(attempt), dir / name);
    planted.insert(name);
  }
  const Bytes leftover = {'h', 'a', 'l', 'f'};
  // These two have the full form of a temporary name, 24 hex digits included, unlike the links
  // above.
  for (const char* name : {".tessaline-000000000000000000000000.tmp", ".tessaline-9f3a0c5d7e1b2468ace0fdb9.tmp"}) {
    fWriteBytes(dir / name, leftover);
    planted.insert(name);
  }
  GraphicInitDisplaySize(0, 4, 8);
  EXPECT_EQ(GraphicDumpDisplay((dir / "lane.bmp").c_str()), 0);
  EXPECT_EQ(fReadBytes(dir / "lane.bmp").size(), 1110u);
  std::set<std::string> expected = planted;
  expected.insert("lane.bmp");
  EXPECT_EQ(fEntries(dir), expected);
  for (const std::string& name : planted) {
    // is_symlink looks at the link itself, while exists follows it. A link that is still present
    // but leads nowhere shows that no victim file was created through it.
    if (fs::is_symlink(dir / name)) EXPECT_FALSE(fs::exists(dir / name)) << name << " was followed";
    else EXPECT_EQ(fReadBytes(dir / name), leftover) << name;
  }
}

TEST_F(GraphicsBmp, PathThatCannotBeCreatedGivesTwoAndCreatesNothing) {
  const fs::path dir = fFreshDir("cannot_create");
  fs::create_directories(dir / "folder.bmp" / "inside");
  GraphicInitDisplaySize(0, 4, 8);
  const fs::path cases[] = {
      dir / "missing" / "lane.bmp",  // a folder that does not exist
      dir / "folder.bmp",            // a folder stands where the picture would go
  };
  for (const auto& path : cases) {
    EXPECT_EQ(GraphicDumpDisplay(path.c_str()), 2) << path;
    // The listing holds direct entries only, so "inside" does not appear in it. It shows that
    // neither a temporary file nor the missing folder was created.
    EXPECT_EQ(fEntries(dir), (std::set<std::string>{"folder.bmp"})) << path;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.bmp" / "inside"));
}

TEST_F(GraphicsBmpDeath, ShortWriteGivesThreeAndKeepsTheOlderPicture) {
  const fs::path dir = fFreshDir("short_write");
  const fs::path path = dir / "lane.bmp";
  GraphicInitDisplaySize(0, 4, 8);
  const Bytes older = fDump(path);
  GraphicInitDisplaySize(0, 400, 712);
  fPaintPattern();
  // The child may store no file beyond 100000 bytes; the picture needs 285878.
  const rlimit fileSize = {100000, 100000};
  // The statement runs in a child process, so the file limit and the signal setting never reach
  // the test process. SIGXFSZ would by default kill the child at the limit; ignored, it lets the
  // write return an error. The exit code is 10 plus the result, so 13 means 3.
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &fileSize);
        std::_Exit(10 + GraphicDumpDisplay(path.c_str()));
      },
      ::testing::ExitedWithCode(13), "");
  // The child worked on the same folder, so its effects on disk can be checked from here.
  EXPECT_EQ(fReadBytes(path), older);
  EXPECT_EQ(fEntries(dir), (std::set<std::string>{"lane.bmp"}));
}

TEST_F(GraphicsBmpDeath, NoMemoryForTheImageGivesOneAndOpensNothing) {
  const fs::path dir = fFreshDir("no_memory");
  const fs::path path = dir / "lane.bmp";
  GraphicInitDisplaySize(0, 4, 8);
  const Bytes older = fDump(path);
  // The canvas takes 2000 * 2000 = 4000000 bytes and is allocated before the child limits its
  // memory, so only the writer's own allocation is left to fail. Code 40 marks a child whose
  // memory could not be exhausted, and fails the test, which expects 10 + 1.
  GraphicInitDisplaySize(0, 2000, 2000);
  // The child takes every block as large as the image that its address-space limit leaves.
  EXPECT_EXIT(
      {
        fLimitAddressSpace(1 << 20);
        if (!graphics_test::fExhaustMemory(2000 * 2000, std::size_t{1} << 30)) std::_Exit(40);
        std::_Exit(10 + GraphicDumpDisplay(path.c_str()));
      },
      ::testing::ExitedWithCode(11), "");
  EXPECT_EQ(fReadBytes(path), older);
  EXPECT_EQ(fEntries(dir), (std::set<std::string>{"lane.bmp"}));
}

}  // namespace
