// The platform's file operations that the picture writer builds on: a new file is created only where
// no file of its name is, never through a link planted there, and the writer learns that the name is
// taken; and the random bytes that name the temporary file come from the system, different each time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "support/GraphicsTest.h"

namespace {

namespace fs = std::filesystem;

TEST(PlatformFiles, ANewFileIsMadeOnlyWhereNoNameIs) {
  const fs::path dir = graphics_test::fFreshDir("platform_new");
  graphics_test::fWriteBytes(dir / "file.tmp", {'o', 'l', 'd'});
  fs::create_symlink("victim.txt", dir / "dangling.tmp");
  fs::create_symlink("file.tmp", dir / "link.tmp");
  fs::create_directory(dir / "folder.tmp");
  struct NameCase {
    const char* name;
    bool taken;  // the name is there already: the writer tries another
  };
  const NameCase cases[] = {
      {"file.tmp", true}, {"dangling.tmp", true}, {"link.tmp", true}, {"folder.tmp", true},
      {"missing/new.tmp", false},  // no such folder: no other name would do better
  };
  for (const NameCase& c : cases) {
    bool taken = !c.taken;
    EXPECT_EQ(SysCreateNew((dir / c.name).c_str(), &taken), -1) << c.name;
    EXPECT_EQ(taken, c.taken) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir / "victim.txt")) << "created through the dangling link";
  EXPECT_EQ(graphics_test::fReadBytes(dir / "file.tmp"), (std::vector<unsigned char>{'o', 'l', 'd'}));

  bool taken = true;
  const int fd = SysCreateNew((dir / "new.tmp").c_str(), &taken);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(taken);
  EXPECT_EQ(SysCommitAndClose(fd), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "new.tmp"));
}

TEST(PlatformFiles, RandomBytesDifferFromCallToCall) {
  // Two draws of 16 bytes agree with a chance of 2^-128; a source that is not random agrees at once.
  unsigned char first[16] = {}, second[16] = {};
  ASSERT_TRUE(SysRandomBytes(first, sizeof first));
  ASSERT_TRUE(SysRandomBytes(second, sizeof second));
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
  unsigned char many[257];
  EXPECT_FALSE(SysRandomBytes(many, sizeof many)) << "more than 256 bytes at a time";
}

}  // namespace
