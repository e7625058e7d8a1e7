// The terrain steps of the level generation: the collision mesh against Bullet rays and
// GetLandHeight, merged flat runs, the map images into their tables (any size, refused formats),
// the slope factor, tree and grass counts from hand-made maps and the clearing at the start.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "generate_terrain.h"
#include "image_kit.h"
#include "physic.h"
#include "startup.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "trees.h"

namespace {

using tavtest::TerrainFolder;
using tavtest::TerrainGrid;

std::vector<float> Heights(float value) { return std::vector<float>(500 * 500, value); }

int CountTriangles() {
  btTriangleMesh mesh(true, true);
  return AddTerrainCollisionTriangles(&mesh);
}

class TerrainCollision : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitPhysic()); }
  void TearDown() override {
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
    FreePhysic();
  }
  float RayHeight(float x, float z) {
    btVector3 hit, normal;
    btRigidBody* body =
        TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(x, 2000, z), btVector3(x, -2000, z), hit, normal);
    EXPECT_EQ(body, g_physic_terrain ? g_physic_terrain->body : nullptr);
    return body ? hit.y() : NAN;
  }
  TerrainGrid grid_;
};

TEST_F(TerrainCollision, RaysMeetTheGroundWhereTheHeightQuerySaysItIs) {
  // Hills, a plateau with a slope at its end, flat sea floor and shore, smoothed as in a level.
  std::vector<float> h(500 * 500);
  srand(7);
  for (int z = 0; z < 500; z++) {
    for (int x = 0; x < 500; x++) {
      float v = 60.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + (rand() % 100) * 0.3f;
      if (x > 300 && x < 340) v = 20.0f + (z > 250 ? (z - 250) * 2.0f : 0.0f);
      if (x > 400) v = -40.0f;
      h[z * 500 + x] = v;
    }
  }
  FillTerrainGrid(h.data());
  SmoothTerrainHeights();
  for (int z = 0; z < 500; z++)
    for (int x = 301; x < 340; x++) pole[x][z].height = 20.0f + (z > 250 ? (z - 250) * 2.0f : 0.0f);
  BuildTerrainCollision();
  ASSERT_NE(g_physic_terrain, nullptr);
  auto* data = static_cast<tav_physic_user_data*>(g_physic_terrain->body->getUserPointer());
  EXPECT_EQ(data->debug_kind, 2);
  EXPECT_FLOAT_EQ(g_physic_terrain->body->getFriction(), 8.0f);
  srand(11);
  for (int i = 0; i < 400; i++) {
    const float x = 60.0f + (rand() % 100000) * 0.1f * 0.995f, z = 60.0f + (rand() % 100000) * 0.12f;
    const float ground = GetLandHeight(x, z);
    if (ground <= -15.0f) continue;  // deep sea floor has no triangles
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(z));
    EXPECT_NEAR(RayHeight(x, z), ground, 0.02f);
  }
  // Along the plateau's edge, where its flat run ends at the slope.
  for (float z = 6000.0f; z < 6500.0f; z += 7.3f) EXPECT_NEAR(RayHeight(8012.0f, z), GetLandHeight(8012.0f, z), 0.02f);
}

TEST_F(TerrainCollision, FlatRunsMergeAndDeepSeaFloorIsDropped) {
  FillTerrainGrid(Heights(-30.0f).data());
  EXPECT_EQ(CountTriangles(), 0);
  BuildTerrainCollision();
  EXPECT_EQ(g_physic_terrain, nullptr);  // no triangles: no body
  // Flat land: in each row of 496 cells, runs of 10 merged cells (one quad) and the cell closing
  // each (one quad): 45 groups of 4 triangles, and the last cell's open run (2).
  FillTerrainGrid(Heights(20.0f).data());
  EXPECT_EQ(CountTriangles(), 496 * (45 * 4 + 2));
  // Below -15 everywhere but one raised corner: only the triangles touching it.
  FillTerrainGrid(Heights(-20.0f).data());
  pole[100][100].height = 5.0f;
  EXPECT_EQ(CountTriangles(), 6);
  FillTerrainGrid(nullptr);  // flat sea level still has a body to land on
  BuildTerrainCollision();
  ASSERT_NE(g_physic_terrain, nullptr);
  EXPECT_NEAR(RayHeight(6250, 6250), 0.0f, 1e-3);
}

// ---- Map images and vegetation ----

uint32_t Forest(float x, float) { return x < 250.0f ? 0xC80000u : 0x000000u; }
uint32_t FlatNormal(float, float) { return 0x8080FFu; }
uint32_t SteepEast(float, float z) { return z < 250.0f ? 0x8080FFu : 0xFF8040u; }
uint32_t RoadAtZ300(float, float z) { return std::fabs(z - 300.0f) < 4.0f ? 0x404040u : 0u; }

class Vegetation : public ::testing::Test {
 protected:
  void SetUp() override {
    srand(3);
    AllocSurfaceTable();
    AllocRoadTable(500);
  }
  void TearDown() override { FreeMapTables(); }
  TerrainGrid grid_;
  TerrainFolder folder_{"vegetation"};
};

TEST_F(Vegetation, ImagesOfAnySizeFillTheTablesAndTheSlopeFactor) {
  folder_.WritePicture("gfx/maps/map02/addtex.png", 64, Forest);
  folder_.WritePicture("gfx/maps/map02/heightmap_NRM_NRM.png", 1024, SteepEast);
  folder_.WritePicture("gfx/maps/map02/roadmap.png", 100, RoadAtZ300);
  EXPECT_TRUE(LoadForestMap(2));
  EXPECT_TRUE(LoadNormalMap(2));
  EXPECT_TRUE(LoadRoadMap(2));
  ComputeSlopeFactors();
  EXPECT_EQ(g_map_tables.Surface(10, 10).forest[0], 200);     // x 5: forest
  EXPECT_EQ(g_map_tables.Surface(1000, 10).forest[0], 0);     // x 488: none
  EXPECT_FLOAT_EQ(g_map_tables.Surface(500, 100).slope, 2.88f);
  EXPECT_LT(g_map_tables.Surface(500, 900).slope, 0.5f);       // steep
  EXPECT_EQ(g_map_tables.Surface(0, 0).slope, 0.0f);           // the rim is not computed
  EXPECT_GT(g_map_tables.Road(120.0f, 300.0f), 0.001f);
  EXPECT_EQ(g_map_tables.Road(120.0f, 200.0f), 0.0f);
  EXPECT_EQ(g_map_tables.Road(-5.0f, 1e9f), 0.0f);             // outside: no road
  const std::string log = folder_.Log();
  EXPECT_NE(log.find("addtex.png loaded"), std::string::npos);
  EXPECT_NE(log.find("addtex.png is 64 x 64, scaled to 1024"), std::string::npos);
  EXPECT_NE(log.find("roadmap.png loaded"), std::string::npos);
  // Missing and unreadable images are logged, the tables keep what they hold.
  folder_.WriteText("gfx/maps/map03/addtex.png", "not a picture");
  EXPECT_FALSE(LoadForestMap(3));
  EXPECT_FALSE(LoadNormalMap(3));
  EXPECT_EQ(g_map_tables.Surface(10, 10).forest[0], 200);
  EXPECT_NE(folder_.Log().find("no heightmap_NRM_NRM.png in level  3"), std::string::npos);
  EXPECT_NE(folder_.Log().find("no addtex.png in level  3"), std::string::npos);
}

TEST_F(Vegetation, TreesGrowOnForestAboveTheShoreOffRoadsAndGentleSlopes) {
  folder_.WritePicture("gfx/maps/map02/addtex.png", 256, Forest);
  folder_.WritePicture("gfx/maps/map02/heightmap_NRM_NRM.png", 256, SteepEast);
  folder_.WritePicture("gfx/maps/map02/roadmap.png", 500, RoadAtZ300);
  LoadForestMap(2);
  LoadNormalMap(2);
  LoadRoadMap(2);
  ComputeSlopeFactors();
  std::vector<float> h = Heights(30.0f);
  for (int z = 0; z < 500; z++)
    for (int x = 0; x < 100; x++) h[z * 500 + x] = 14.0f;  // too low for trees
  FillTerrainGrid(h.data());
  pole[200][100].building = 1;
  PlaceTrees();
  // Candidates: x 100..249 (forest, high enough), z 3..249 (gentle), no building.
  int cells = 0;
  for (int x = 0; x < 500; x++)
    for (int z = 0; z < 500; z++) cells += pole[x][z].tree;
  EXPECT_EQ(cells, 150 * 247 - 1);
  EXPECT_EQ(pole[200][100].tree, 0);
  EXPECT_EQ(pole[99][100].tree, 0);
  EXPECT_EQ(pole[150][260].tree, 0);
  // Two trees a cell, none on the road row (z' 298 .. 302 in road units).
  EXPECT_EQ(MAXTREES, 2 * cells);
  for (int i = 0; i < MAXTREES; i++) {
    const tree_t& t = tree[i];
    ASSERT_EQ(t.present, 1);
    EXPECT_GE(t.x, 25.0f * t.cell_x + 3.125f - 1e-3f);
    EXPECT_LE(t.x, 25.0f * t.cell_x + 21.8125f + 1e-3f);
    EXPECT_NEAR(t.y, GetLandHeight(t.x, t.z) - 0.2f, 1e-4);
    EXPECT_GE(t.size, 4.0f);
    EXPECT_LE(t.size, 9.431f);
    EXPECT_NEAR(t.top, t.y + 3.5f * t.size, 1e-3);
    EXPECT_FLOAT_EQ(t.u0, 0.25f * t.kind + 0.01f);
    EXPECT_NEAR(t.shader_matrix.front.x, t.size * std::cos(t.x * t.z * 10.0f * 0.017453292f), 1e-3);
    EXPECT_EQ(t.shader_matrix.front.w, t.x);  // transposed: the position is the last column
    if (i % 2 == 1 && tree[i - 1].cell_x == t.cell_x && tree[i - 1].cell_z == t.cell_z) {
      EXPECT_GE(std::hypot(t.x - tree[i - 1].x, t.z - tree[i - 1].z), 10.0f);
    }
  }
  // A road through the forest: its cells keep the flag without trees.
  folder_.WritePicture("gfx/maps/map04/roadmap.png", 500, [](float, float z) -> uint32_t {
    return z > 120.0f && z < 130.0f ? 0x010000u : 0u;
  });
  LoadRoadMap(4);
  PlaceTrees();
  EXPECT_EQ(pole[150][125].tree, 1);
  for (int i = 0; i < MAXTREES; i++) EXPECT_FALSE(tree[i].z > 3025.0f && tree[i].z < 3225.0f) << i;
}

TEST_F(Vegetation, GrassAmountsAndTheClearingAtTheStart) {
  folder_.WritePicture("gfx/maps/map02/heightmap_NRM_NRM.png", 1024, FlatNormal);
  LoadNormalMap(2);
  ComputeSlopeFactors();
  std::vector<float> h = Heights(9.0f);
  for (int z = 0; z < 500; z++) h[z * 500 + 50] = 8.0f;  // not above 8: no grass
  FillTerrainGrid(h.data());
  // A flat pad of 22 x 22 units at (510, 500) and a house at (1510, 1500).
  pole[20][20].building = 1;
  pole[60][60].building = 1;
  MAXBUILDINGS = 2;
  building[0] = building_t{};
  building[0].type = 5, building[0].x = 510, building[0].z = 500, building[0].cell_x = 20, building[0].cell_z = 20;
  building[1] = building_t{};
  building[1].type = 6, building[1].x = 1510, building[1].z = 1500, building[1].cell_x = 60, building[1].cell_z = 60;
  for (int k = 0; k < 3; k++) {
    b_model[5].box_min[k] = b_model[6].box_min[k] = k == 1 ? 0.0f : -11.0f;
    b_model[5].box_max[k] = b_model[6].box_max[k] = k == 1 ? 0.3f : 11.0f;
  }
  b_model[6].box_max[1] = 8.0f;
  for (int x = 100; x <= 102; x++)
    for (int z = 100; z <= 102; z++) pole[x][z].tree = 1;
  pole[100][100].tree = pole[101][100].tree = pole[102][100].tree = pole[100][101].tree = 0;
  for (int x = 200; x <= 201; x++)
    for (int z = 200; z <= 201; z++) pole[x][z].tree = 1;
  pole[202][202].tree = 1;
  PlaceGrass();
  EXPECT_EQ(pole[10][10].grass, 2000);
  EXPECT_EQ(pole[50][10].grass, 0);
  EXPECT_EQ(pole[20][20].grass, 0);
  EXPECT_EQ(pole[60][60].grass, 0);
  EXPECT_EQ(pole[21][20].grass, 2000);
  // No blade grows on the cells the flat pad covers (x 499..521, z 489..511: cells 19..20 by
  // 19..20); the tall house's cells keep theirs.
  for (int x = 18; x <= 22; x++)
    for (int z = 18; z <= 22; z++)
      EXPECT_EQ(GrassBlockedAt(x, z), x >= 19 && x <= 20 && z >= 19 && z <= 20) << x << " " << z;
  EXPECT_FALSE(GrassBlockedAt(60, 60));
  EXPECT_FALSE(GrassBlockedAt(-1, 0));
  MAXBUILDINGS = 0;
  for (int k = 0; k < 3; k++) b_model[5].box_min[k] = b_model[5].box_max[k] = b_model[6].box_min[k] = b_model[6].box_max[k] = 0.0f;
  EXPECT_EQ(pole[101][101].grass, 300);  // five of its 3 x 3 block carry trees
  EXPECT_EQ(pole[201][201].grass, 300);  // four, and (202, 202): five
  pole[202][202].tree = 0;
  PlaceGrass();
  EXPECT_EQ(pole[201][201].grass, 2000);
  EXPECT_EQ(pole[497][10].grass, 0);     // past the grass rows

  // The clearing: strictly closer than 50 units to the pilot's start.
  MAXTREES = 3;
  mapstartgx = 1000.0f, mapstartgz = 1000.0f;
  const float at[3][2] = {{1000.0f, 1049.9f}, {1050.0f, 1000.0f}, {1030.0f, 1030.0f}};
  for (int i = 0; i < 3; i++) {
    tree[i] = tree_t{};
    tree[i].x = at[i][0], tree[i].z = at[i][1], tree[i].present = 1;
    tree[i].cell_x = static_cast<int>(at[i][0] / 25), tree[i].cell_z = static_cast<int>(at[i][1] / 25);
    pole[tree[i].cell_x][tree[i].cell_z].tree = 1;
  }
  ClearTreesAtStart();
  EXPECT_EQ(tree[0].present, 0);
  EXPECT_EQ(tree[1].present, 1);  // exactly 50 away stays
  EXPECT_EQ(tree[2].present, 0);
  EXPECT_EQ(pole[40][41].tree, 0);
  EXPECT_EQ(pole[41][41].tree, 0);
  EXPECT_EQ(pole[42][40].tree, 1);
  EXPECT_NE(folder_.Log().find("trees collisions created"), std::string::npos);
}

}  // namespace
