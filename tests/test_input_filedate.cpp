// The file date label: local time, and empty texts for anything but a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "input/FileDate.h"

namespace {

// 2023-12-31 23:30:00 UTC.
constexpr std::time_t kLastHalfHourOf2023 = 1704065400;

class FileDate : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    hadZone_ = zone != nullptr;
    if (hadZone_) zone_ = zone;
    // One hour ahead of UTC all year round (POSIX offsets count west, hence the minus).
    setenv("TZ", "UTC-1", 1);
    tzset();
    file_ = std::string(TESSALINE_TEST_SCRATCH) + "/filedate_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(file_.c_str());
  }
  void TearDown() override {
    std::remove(file_.c_str());
    if (hadZone_) setenv("TZ", zone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // Creates the scratch file with the given modification time.
  void makeFile(std::time_t modified) {
    std::FILE* f = std::fopen(file_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("CM,C1,C2\n", f);
    std::fclose(f);
    const utimbuf times{modified, modified};
    ASSERT_EQ(utime(file_.c_str(), &times), 0);
  }

  // The three texts for path, each pre-filled with junk to show that it is written.
  std::string date(const std::string& path) {
    char month[kDateTextBytes] = "junk", day[kDateTextBytes] = "junk", year[kDateTextBytes] = "junk";
    GetFileDate(month, day, year, path.c_str());
    return std::string(year) + "-" + month + "-" + day;
  }

  std::string file_;
  std::string zone_;
  bool hadZone_ = false;
};

}  // namespace

TEST_F(FileDate, IsTheLocalDateAcrossNewYear) {
  makeFile(kLastHalfHourOf2023);
  EXPECT_EQ(date(file_), "2024-Jan-1");
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(date(file_), "2023-Dec-31");
}

TEST_F(FileDate, MonthNamesAndDayWithoutLeadingZero) {
  const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int month = 0; month < 12; ++month) {
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = month;
    local.tm_mday = 5;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    makeFile(std::mktime(&local));
    EXPECT_EQ(date(file_), std::string("2021-") + names[month] + "-5");
    EXPECT_STREQ(fmonth[month], names[month]);
  }
}

TEST_F(FileDate, FollowsSymbolicLinks) {
  makeFile(kLastHalfHourOf2023 - 86400 * 30);  // 1 December, 23:30 UTC
  const std::string link = file_ + ".link";
  std::remove(link.c_str());
  ASSERT_EQ(symlink(file_.c_str(), link.c_str()), 0);
  EXPECT_EQ(date(link), "2023-Dec-2");
  std::remove(file_.c_str());  // a link whose target is gone cannot be queried
  EXPECT_EQ(date(link), "--");
  std::remove(link.c_str());
}

TEST_F(FileDate, AnythingButARegularFileGivesEmptyTexts) {
  EXPECT_EQ(date(TESSALINE_TEST_SCRATCH), "--");
  EXPECT_EQ(date(file_ + ".missing"), "--");
  EXPECT_EQ(date(""), "--");
  EXPECT_EQ(date("/dev/null"), "--");
}
