// The English text files read through the game's text table: every text id the game's code
// reads (console hints per part kind, tutorial steps, mission and flight end lines) has its line,
// and no section ends early at a stray '-'. Runs from the source folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "menu.h"
#include "startup.h"
#include "test_util.h"

namespace {

class TextContent : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalInit();
    g_localization_id = 0;
    LoadLocal();
    LoadIngameText();
    LoadTutorialText();
  }
};

// A line of text that is not the section's end and not empty.
bool HasText(const char* line) { return line[0] != 0 && line[0] != '\n' && !strchr(line, '-'); }

TEST_F(TextContent, EveryIdTheGameReadsHasItsLine) {
  struct Case {
    const char* family;
    size_t offset;
    int first, last;
  } cases[] = {
      {"in-game hints and console", offsetof(t_local_text, ingame), 0, 15},
      {"tutorial steps", offsetof(t_local_text, tutorial), 0, 21},
  };
  for (const Case& c : cases)
    for (int id = c.first; id <= c.last; ++id)
      EXPECT_TRUE(HasText(reinterpret_cast<const char*>(&text[id]) + c.offset)) << c.family << " id " << id;
  for (int id : {28, 29, 33, 35, 36, 66, 67, 79}) EXPECT_TRUE(HasText(text[id].menu)) << "menu id " << id;
}

// The monitor's data sheet and the statistics board print their labels by these ids.
TEST_F(TextContent, DataSheetAndStatisticsLabelsSitAtTheirIds) {
  const char* sheet[6] = {"Height\n", "Length\n", "Weight\n", "Top speed\n", "Range\n", "Ceiling\n"};
  for (int id = 0; id < 6; ++id) EXPECT_STREQ(text[id].monitor, sheet[id]) << "monitor id " << id;
  const char* board[5] = {"Flight time\n", "Distance\n", "Missions\n", "Crashes\n", "Reputation\n"};
  for (int id = 0; id < 5; ++id) EXPECT_STREQ(text[id].stats, board[id]) << "statistics id " << id;
}

}  // namespace
