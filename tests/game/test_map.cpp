// The map module's rules: the world-to-screen mapping, the marker grid that keeps the hangar
// map's icons apart (duplicates, nearest free cell, cells past the grid on large screens) and the
// minimap's distance labels.
#include <gtest/gtest.h>

#include <cmath>

#include "map.h"
#include "startup.h"

namespace {

struct MapGrid : ::testing::Test {
  void SetUp() override {
    scwidth = 1024;
    scheight = 768;
    g_bdata_remove_duplicate = true;
    ResetBData();
  }
};

TEST_F(MapGrid, WorldToScreen) {
  EXPECT_FLOAT_EQ(WorldToMapX(0), 0);
  EXPECT_FLOAT_EQ(WorldToMapX(12500), 1024);
  EXPECT_FLOAT_EQ(WorldToMapY(0), 768);
  EXPECT_FLOAT_EQ(WorldToMapY(12500), 0);
}

TEST_F(MapGrid, SameKindInOneCellGivesOneIconOtherKindsMoveAside) {
  EXPECT_TRUE(FindEmptyBData(5, 5, 1));
  EXPECT_EQ(g_bdata[5][5], 1);
  EXPECT_FALSE(FindEmptyBData(5, 5, 1));
  EXPECT_TRUE(FindEmptyBData(5, 5, 2));
  int placed = 0;
  for (int i = 4; i <= 6; i++)
    for (int j = 4; j <= 6; j++)
      if (g_bdata[i][j] == 2) placed++;
  EXPECT_EQ(placed, 1) << "the second kind goes to a neighbouring cell";
  EXPECT_NE(g_bdata[5][5], 2);
}

TEST_F(MapGrid, CellZeroIsNeverPlacedAndCellOneOnlyWhenFree) {
  EXPECT_FALSE(FindEmptyBData(0, 0, 1));
  EXPECT_TRUE(FindEmptyBData(0, 1, 2));
  EXPECT_EQ(g_bdata[0][1], 2);
}

TEST_F(MapGrid, CellsPastTheGridStayInsideIt) {
  // A 1920 x 1080 screen gives cells up to 42 x 23: they are kept at the grid's edge.
  EXPECT_TRUE(FindEmptyBData(42, 23, 128));
  EXPECT_EQ(g_bdata[BDATA_X - 1][BDATA_Y - 1], 128);
  EXPECT_TRUE(FindEmptyBData(-5, 40, 64));
  EXPECT_TRUE(FindEmptyBData(1000, -1000, 32));
}

TEST(MapLabels, DistanceTexts) {
  const struct {
    float d;
    const char* want;
  } cases[] = {{999, " 999 m"}, {12, " 012 m"}, {1500, " 1.500 km"}, {1000, " 1000 m"}};
  for (const auto& c : cases) {
    char out[32];
    MapDistanceText(c.d, out, sizeof out);
    EXPECT_STREQ(out, c.want);
  }
}

TEST(MapLabels, FarMarkersPointAtTheirTargets) {
  float d, f;
  MapFarDirection(100, 100, 100, 160, 1.0f, d, f);  // 60 pixels straight up
  EXPECT_FLOAT_EQ(d, 60);
  EXPECT_NEAR(std::fmod(f, 360.0f), 0, 0.5f);  // straight up, 360 degrees
  EXPECT_TRUE(MapFarShown(d, false));
  MapFarDirection(100, 100, 100, 130, 1.0f, d, f);  // 30 pixels: only a search point shows
  EXPECT_FALSE(MapFarShown(d, false));
  EXPECT_TRUE(MapFarShown(d, true));
  MapFarDirection(100, 100, 160, 100, 2.0f, d, f);  // to the right, aspect undone
  EXPECT_FLOAT_EQ(d, 30);
  EXPECT_NEAR(f, 90, 0.5f);
}

}  // namespace
