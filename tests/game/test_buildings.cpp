// The building table: adding within bounds, removing with the later ones moving down.
#include <gtest/gtest.h>

#include "buildings.h"
#include "gui.h"

namespace {

dMatrix At(float x) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, 0, 0, 1);
  return m;
}

TEST(Buildings, AddAndRemove) {
  MAXBUILDINGS = 0;
  EXPECT_TRUE(AddBuildingAt(5, At(1)));
  EXPECT_TRUE(AddBuildingAt(6, At(2)));
  EXPECT_TRUE(AddBuildingAt(7, At(3)));
  EXPECT_FALSE(AddBuildingAt(300, At(4)));
  EXPECT_FALSE(AddBuildingAt(-1, At(4)));
  EXPECT_EQ(MAXBUILDINGS, 3);
  EXPECT_EQ(building[1].type, 6);
  EXPECT_TRUE(building[1].used);
  EXPECT_EQ(g_physic_building[1].body, nullptr);
  EXPECT_EQ(g_physic_building[1].matrix.posit.x, 2.0f);
  EXPECT_TRUE(RemoveBuildingAt(0));
  EXPECT_EQ(MAXBUILDINGS, 2);
  EXPECT_EQ(building[0].type, 6);
  EXPECT_EQ(building[1].matrix.posit.x, 3.0f);
  EXPECT_FALSE(RemoveBuildingAt(2));
  EXPECT_FALSE(RemoveBuildingAt(-1));
  MAXBUILDINGS = 0;
}

TEST(Buildings, TableBound) {
  MAXBUILDINGS = 0;
  for (int i = 0; i < MAX_BUILDINGS; i++) ASSERT_TRUE(AddBuildingAt(1, At(0)));
  EXPECT_FALSE(AddBuildingAt(1, At(0)));
  EXPECT_EQ(MAXBUILDINGS, MAX_BUILDINGS);
  MAXBUILDINGS = 0;
}

TEST(Buildings, EditorAddAndRemove) {
  MAXBUILDINGS = 0;
  editor.matrix = At(9);
  AddBuilding(12);
  ASSERT_EQ(MAXBUILDINGS, 1);
  EXPECT_EQ(building[0].matrix.posit.x, 9.0f);
  g_building_index = 0;
  RemoveBuilding();
  EXPECT_EQ(MAXBUILDINGS, 0);
  EXPECT_EQ(g_building_index, -1);
}

}  // namespace
