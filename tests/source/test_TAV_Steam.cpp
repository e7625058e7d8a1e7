// Store client stand-in: start and release in any order, one record line per unlocked name, rows
// marked from the record at start, refusal of unknown and malformed names, and the call record.
#include <gtest/gtest.h>

#include <string>

#include "TAV_Steam.h"
#include "tav_sys.h"
#include "test_util.h"

namespace {

// Shared by every test: SetUp clears each row's achieved flag, so a mark from an earlier test, or
// from a record file read at start, never carries over. Only the second field, the name, is looked
// up by TAV_SteamSetAchievement below.
t_store_achievement rows[3] = {
    {0, "ACH_A", "A", "", false, 0},
    {1, "ACH_B", "B", "", false, 0},
    {2, "ACH_C", "C", "", false, 0},
};

std::string RecordPath() {
  char path[TAV_MAX_PATH];
  // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(TAV_SteamRecordPath(path, sizeof(path)));
  return path;
}

// Counts whole lines equal to line. The text gets a leading newline so its first line also matches
// the "\n" + line + "\n" pattern; a last line with no trailing newline is never counted. Example:
// "ACH_B\nACH_B\n" becomes "\nACH_B\nACH_B\n" and counts 2.
int CountLines(const std::string& text, const std::string& line) {
  int n = 0;
  size_t pos = 0;
  std::string all = "\n" + text;
  while ((pos = all.find("\n" + line + "\n", pos)) != std::string::npos) {
    n++;
    // Steps to the closing newline of the match rather than past it, so that newline can open the
    // next match and two adjacent equal lines are both counted.
    pos += line.size() + 1;
  }
  return n;
}

class SteamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Release comes first so that deleting the record file and clearing the call record are not
    // followed by leftover work from a client still started by an earlier test.
    TAV_SteamFree();
    TAV_DeleteFile(RecordPath().c_str());
    for (auto& r : rows) r.achieved = false;
    TAV_SteamCallClear();
  }
  void TearDown() override { TAV_SteamFree(); }
};

TEST_F(SteamTest, FreeIsSafeWithoutStartAndTwice) {
  TAV_SteamFree();
  TAV_SteamFree();
  EXPECT_FALSE(TAV_SteamActive());
  EXPECT_FALSE(TAV_SteamSetAchievement("ACH_A"));
  EXPECT_TRUE(TAV_SteamInit());
  TAV_SteamFree();
  TAV_SteamFree();
  EXPECT_FALSE(TAV_SteamActive());
}

TEST_F(SteamTest, TableNeedsStartAndRows) {
  // Before TAV_SteamInit, the table is refused even with valid rows.
  EXPECT_FALSE(TAV_SteamInitAchievements(rows, 3));
  ASSERT_TRUE(TAV_SteamInit());
  EXPECT_FALSE(TAV_SteamInitAchievements(nullptr, 3));
  EXPECT_FALSE(TAV_SteamInitAchievements(rows, 0));
  EXPECT_TRUE(TAV_SteamInitAchievements(rows, 3));
  TAV_SteamUpdate();  // periodic work changes nothing
  EXPECT_TRUE(TAV_SteamActive());
}

TEST_F(SteamTest, EachNameUnlocksOnce) {
  ASSERT_TRUE(TAV_SteamInit());
  ASSERT_TRUE(TAV_SteamInitAchievements(rows, 3));
  EXPECT_TRUE(TAV_SteamSetAchievement("ACH_B"));
  // A repeated unlock still reports success, but the record check below shows it wrote no second
  // line.
  EXPECT_TRUE(TAV_SteamSetAchievement("ACH_B"));
  EXPECT_TRUE(rows[1].achieved);
  EXPECT_FALSE(rows[0].achieved);
  std::string text = tavtest::ReadText(RecordPath());
  EXPECT_EQ(1, CountLines(text, "ACH_B"));
  EXPECT_EQ(std::string::npos, text.find("ACH_A"));

  // A new start marks the recorded row and does not record it again.
  TAV_SteamFree();
  // Clearing the flag by hand shows that the mark seen after the new start comes from reading the
  // record file.
  rows[1].achieved = false;
  ASSERT_TRUE(TAV_SteamInit());
  ASSERT_TRUE(TAV_SteamInitAchievements(rows, 3));
  EXPECT_TRUE(rows[1].achieved);
  EXPECT_FALSE(rows[2].achieved);
  EXPECT_TRUE(TAV_SteamSetAchievement("ACH_B"));
  EXPECT_TRUE(TAV_SteamSetAchievement("ACH_C"));
  text = tavtest::ReadText(RecordPath());
  EXPECT_EQ(1, CountLines(text, "ACH_B"));
  EXPECT_EQ(1, CountLines(text, "ACH_C"));
}

TEST_F(SteamTest, RefusesUnknownAndMalformedNames) {
  ASSERT_TRUE(TAV_SteamInit());
  ASSERT_TRUE(TAV_SteamInitAchievements(rows, 3));
  std::string long_name(300, 'X');
  const char* bad[] = {nullptr, "", "ACH_D", "ACH A", "ACH_A\nACH_B", long_name.c_str()};
  for (const char* name : bad) EXPECT_FALSE(TAV_SteamSetAchievement(name)) << (name ? name : "null");
  // Refused names neither create the record file nor mark any row.
  EXPECT_FALSE(TAV_ExistFile(RecordPath().c_str()));
  for (const auto& r : rows) EXPECT_FALSE(r.achieved);
}

TEST_F(SteamTest, DamagedRecordFileIsReadSafely) {
  ASSERT_TRUE(TAV_SteamInit());
  std::string junk(5000, 'Q');
  // A 5000-character line, a name ending in "\r\n" and a line of stray bytes; only ACH_C is
  // expected to be recognised, so the carriage return does not stop the match.
  junk += "\nACH_C\r\n\xff\xfe\n";
  ASSERT_TRUE(tavtest::WriteFile(RecordPath(), junk));
  ASSERT_TRUE(TAV_SteamInitAchievements(rows, 3));
  EXPECT_FALSE(rows[0].achieved);
  EXPECT_TRUE(rows[2].achieved);
}

TEST_F(SteamTest, CallsAreRecordedInOrder) {
  TAV_SteamInit();
  TAV_SteamInitAchievements(rows, 3);
  TAV_SteamUpdate();
  TAV_SteamSetAchievement("ACH_A");
  TAV_SteamFree();
  const char* expected[] = {"Init", "InitAchievements", "Update", "SetAchievement ACH_A", "Free"};
  ASSERT_EQ(5, TAV_SteamCallCount());
  for (int i = 0; i < 5; i++) EXPECT_STREQ(expected[i], TAV_SteamCallName(i));
  // Indices outside the record, on either side, give an empty string rather than failing.
  EXPECT_STREQ("", TAV_SteamCallName(5));
  EXPECT_STREQ("", TAV_SteamCallName(-1));
  // Twice the cap of updates leaves the count at TAV_STEAM_CALL_MAX: the record stops growing at
  // its cap.
  for (int i = 0; i < 2 * TAV_STEAM_CALL_MAX; i++) TAV_SteamUpdate();
  EXPECT_EQ(TAV_STEAM_CALL_MAX, TAV_SteamCallCount());
}

}  // namespace
