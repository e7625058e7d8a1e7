// The map module's rules: the world-to-screen mapping, the marker grid that keeps the hangar
// map's icons apart (duplicates, nearest free cell, cells past the grid on large screens) and the
// minimap's distance labels, and the markers the hangar map places for the map description and
// each kind of mission part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "map.h"
#include "missions.h"
#include "startup.h"
#include "terrain.h"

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
  // On 1024 x 768 the grid keeps its 29 x 17 cells; cells off the map are kept at its edge.
  EXPECT_EQ(g_bdata_w, BDATA_X);
  EXPECT_EQ(g_bdata_h, BDATA_Y);
  EXPECT_TRUE(FindEmptyBData(42, 23, 128));
  EXPECT_EQ(g_bdata[BDATA_X - 1][BDATA_Y - 1], 128);
  EXPECT_TRUE(FindEmptyBData(-5, 40, 64));
  EXPECT_TRUE(FindEmptyBData(1000, -1000, 32));
}

// A 1920 x 1080 screen gives cells up to 42 x 23: its grid covers them, so two targets of one kind
// in the right and top third keep their own cells instead of meeting at the edge as duplicates.
TEST_F(MapGrid, ALargeScreenHasCellsForItsWholeWidthAndHeight) {
  scwidth = 1920;
  scheight = 1080;
  ResetBData();
  EXPECT_EQ(g_bdata_w, 43);
  EXPECT_EQ(g_bdata_h, 24);
  EXPECT_TRUE(FindEmptyBData(35, 20, 128));
  EXPECT_TRUE(FindEmptyBData(40, 22, 128));
  EXPECT_EQ(g_bdata[35][20], 128);
  EXPECT_EQ(g_bdata[40][22], 128);
  EXPECT_TRUE(FindEmptyBData(100, 100, 64));
  EXPECT_EQ(g_bdata[42][23], 64);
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

int CountKind(int kind) {
  int n = 0;
  for (int i = 0; i < g_bdata_w; i++)
    for (int j = 0; j < g_bdata_h; j++)
      if (g_bdata[i][j] == kind) n++;
  return n;
}

// Description lists 1, 2, 3, 0 give kinds 1, 2, 4, 8; a part's search point 16, a hook part's
// named objects 32, a deliver part's targets 64 and any other part's targets 128.
TEST_F(MapGrid, DescriptionPlacesAndEveryMarkerKind) {
  t_mapdesc_list saved_desc[MAPDESC_LISTS];
  memcpy(saved_desc, mapdesc, sizeof saved_desc);
  game_missions_part_t* saved_part = g_mission.part;
  const int saved_parts = g_mission.part_max, saved_objects = g_mission.object_max;
  for (auto& l : mapdesc) l.count = 0;
  mapdesc[1].value[0] = 0.5f, mapdesc[1].value[1] = 0.5f, mapdesc[1].count = 2;
  mapdesc[2].value[0] = 0.5f, mapdesc[2].value[1] = 0.5f, mapdesc[2].count = 3;  // an odd last value is no pair
  mapdesc[0].value[0] = 0.2f, mapdesc[0].value[1] = 0.2f, mapdesc[0].count = 2;
  mapdesc[3].count = -1;  // closed by its label line: nothing
  std::vector<game_missions_part_t> parts(4);
  parts[0].search_point = 1;  // at the map's corner: pulled in to cell (2, 15)
  parts[1].type = MISSION_PART_HOOK;
  parts[1].target_max = 2;
  parts[1].target[0].target_object_index = 0;
  parts[1].target[1].target_object_index = 7;  // no such object
  parts[2].type = MISSION_PART_DELIVER;
  parts[2].target_max = 1;
  parts[2].target[0].target_point[0] = 9375, parts[2].target[0].target_point[2] = 3125;
  parts[3].type = MISSION_PART_ZONE;
  parts[3].target_max = 1;
  parts[3].target[0].target_point[0] = 12500, parts[3].target[0].target_point[2] = 12500;
  g_mission.part = parts.data();
  g_mission.part_max = 4;
  g_mission.object_max = 1;
  g_mission.object[0].posit[0] = 3125, g_mission.object[0].posit[2] = 9375;
  PlaceHangarMapMarkers();
  EXPECT_EQ(g_bdata[11][8], 1);
  EXPECT_EQ(CountKind(2), 1);
  EXPECT_EQ(g_bdata[4][3], 8);
  EXPECT_EQ(CountKind(4), 0);
  EXPECT_EQ(g_bdata[2][15], 16);
  EXPECT_EQ(g_bdata[5][4], 32);
  EXPECT_EQ(CountKind(32), 1);
  EXPECT_EQ(g_bdata[16][12], 64);
  EXPECT_EQ(g_bdata[20][2], 128);
  // A mission without parts places only the description.
  g_mission.part = nullptr;
  PlaceHangarMapMarkers();
  EXPECT_EQ(CountKind(16) + CountKind(32) + CountKind(64) + CountKind(128), 0);
  EXPECT_EQ(CountKind(1), 1);
  memcpy(mapdesc, saved_desc, sizeof saved_desc);
  g_mission.part = saved_part;
  g_mission.part_max = saved_parts;
  g_mission.object_max = saved_objects;
}

// Description points of a large screen keep their cells; points outside the map land on the
// grid's edge.
TEST_F(MapGrid, DescriptionPointsPastTheGridAreClamped) {
  t_mapdesc_list saved_desc[MAPDESC_LISTS];
  memcpy(saved_desc, mapdesc, sizeof saved_desc);
  game_missions_part_t* saved_part = g_mission.part;
  g_mission.part = nullptr;
  scwidth = 2560;
  scheight = 1440;
  for (auto& l : mapdesc) l.count = 0;
  const float pts[6] = {0.99f, 0.99f, 5.0f, -3.0f, 0.5f, 0.5f};
  for (int i = 0; i < 6; i++) mapdesc[0].value[i] = pts[i];
  mapdesc[0].count = 6;
  PlaceHangarMapMarkers();
  EXPECT_EQ(CountKind(8), 3);
  EXPECT_EQ(g_bdata[55][31], 8);            // the map's far corner on the 57 x 32 grid
  EXPECT_EQ(g_bdata[g_bdata_w - 1][0], 8);  // off the map: at the edge
  EXPECT_EQ(g_bdata[28][15], 8);
  memcpy(mapdesc, saved_desc, sizeof saved_desc);
  g_mission.part = saved_part;
}

}  // namespace
