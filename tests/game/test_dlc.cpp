// The extra-aircraft list: "#plane" lines, the last line with or without a newline, the table
// bound, and the release of the names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dlc.h"
#include "init.h"
#include "profiles.h"
#include "tav.h"
#include "test_util.h"

namespace {

class DlcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DLC_Free();
    DLC_Reset();
    path_ = tavtest::TempDir() + "/dlc_list.txt";
  }
  void TearDown() override { DLC_Free(); }
  std::string path_;
};

// A name counts for each "#plane" line in either letter case, quotes allow spaces, blank or CRLF
// lines add nothing, and a bare "#plane" adds no name; the result is true exactly when a name was
// read.
TEST_F(DlcTest, AvailableWhateverTheLastLineEndsWith) {
  const struct {
    const char* text;
    int count;
    bool available;
  } cases[] = {
      {"#plane plane01/\n#PLANE \"plane 02/\"", 2, true},
      {"#plane plane01/\n#plane plane02/\n", 2, true},
      {"#plane plane01/\r\n\r\n\n", 1, true},
      {"#helicopter x\n#plane\n", 0, false},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    // Frees the names of the previous case so each count starts from zero.
    DLC_Free();
    tavtest::WriteFile(path_, c.text);
    EXPECT_EQ(DLC_Airplane1(path_.c_str()), c.available) << c.text;
    EXPECT_EQ(g_heli_dlc.count, c.count) << c.text;
  }
  DLC_Free();
  tavtest::WriteFile(path_, "#plane plane01/\n#PLANE \"plane 02/\"");
  DLC_Airplane1(path_.c_str());
  EXPECT_STREQ(g_heli_dlc.names[0], "plane01/");
  EXPECT_STREQ(g_heli_dlc.names[1], "plane 02/");
  EXPECT_FALSE(g_heli_dlc.available);  // only the game's own list sets it
}

TEST_F(DlcTest, MissingFileStaysUnavailable) {
  EXPECT_FALSE(DLC_Airplane1((path_ + ".none").c_str()));
  EXPECT_EQ(g_heli_dlc.count, 0);
}

TEST_F(DlcTest, TableBoundIsLogged) {
  // Points the game folder at the temporary directory so the overflow message lands in
  // TUVO/debug.txt, which the test reads back.
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  std::string text;
  // Writes DLC_MAX_PLANES + 5 lines; the table keeps only the first DLC_MAX_PLANES, so the last
  // kept name is the one the expectation below pins down.
  for (int i = 0; i < DLC_MAX_PLANES + 5; i++) text += "#plane p" + std::to_string(i) + "\n";
  tavtest::WriteFile(path_, text);
  EXPECT_TRUE(DLC_Airplane1(path_.c_str()));
  EXPECT_EQ(g_heli_dlc.count, DLC_MAX_PLANES);
  EXPECT_STREQ(g_heli_dlc.names[DLC_MAX_PLANES - 1], "p99");
  EXPECT_NE(tavtest::ReadText(tavtest::TempDir() + "/TUVO/debug.txt").find("more aircraft"),
            std::string::npos);
}

TEST_F(DlcTest, LinesShorterThanTwoAreIgnored) {
  char one[] = "#";
  char plane[] = "#plane x";
  // The length argument, not the text, decides: a length of 1 is refused even for "#plane x",
  // while 8 (its full length) adds one name.
  EXPECT_FALSE(DLC_AirplaneGetList(one, 1));
  EXPECT_FALSE(DLC_AirplaneGetList(plane, 1));
  EXPECT_TRUE(DLC_AirplaneGetList(plane, 8));
  EXPECT_EQ(g_heli_dlc.count, 1);
}

TEST_F(DlcTest, FreeAndReset) {
  g_heli_dlc.active = true;
  g_heli_dlc.available = true;
  g_heli_dlc.selected = 3;
  DLC_Reset();
  EXPECT_FALSE(g_heli_dlc.available);
  EXPECT_FALSE(g_heli_dlc.active);
  EXPECT_EQ(g_heli_dlc.selected, 0);
  tavtest::WriteFile(path_, "#plane a\n#plane b");
  DLC_Airplane1(path_.c_str());
  g_heli_dlc.active = true;
  // Freeing the list drops the names and count but leaves active set; only DLC_Free clears that.
  DLC_AirplaneFreeList();
  EXPECT_EQ(g_heli_dlc.count, 0);
  EXPECT_EQ(g_heli_dlc.names[0], nullptr);
  EXPECT_TRUE(g_heli_dlc.active);
  DLC_Free();
  EXPECT_FALSE(g_heli_dlc.active);
}

}  // namespace
