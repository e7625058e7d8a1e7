// The building table: adding within bounds, removing with the later ones moving down, bdgs.ini
// written and read back, malformed placement files refused, bodies static or dynamic by the
// model's mass, and the level's building step on the terrain grid.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model_anim.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "gl_env.h"
#include "gui.h"
#include "loading.h"
#include "ms3d_rig.h"
#include "physic.h"
#include "render.h"
#include "physic_world.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

dMatrix At(float x) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, 0, 0, 1);
  return m;
}

// A bdgs.ini image: the count, then per building the slot and a translation to (x, y, z).
struct Placement {
  int32_t slot;
  float x, y, z;
};
std::vector<uint8_t> Bdgs(int32_t count, const std::vector<Placement>& placements) {
  std::vector<uint8_t> bytes(4);
  memcpy(bytes.data(), &count, 4);
  for (const Placement& p : placements) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, p.z, 1};
    const size_t at = bytes.size();
    bytes.resize(at + 68);
    memcpy(&bytes[at], &p.slot, 4);
    memcpy(&bytes[at + 4], m, 64);
  }
  return bytes;
}

void ClearBuildings() {
  for (physic_building_t& pb : g_physic_building) {
    delete pb.body;
    pb.body = nullptr;
  }
  MAXBUILDINGS = 0;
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
  EXPECT_FALSE(building[2].used);
  EXPECT_FALSE(RemoveBuildingAt(2));
  EXPECT_FALSE(RemoveBuildingAt(-1));
  EXPECT_TRUE(RemoveBuildingAt(1));
  EXPECT_TRUE(RemoveBuildingAt(0));
  EXPECT_FALSE(RemoveBuildingAt(0));  // never below 0
  EXPECT_EQ(MAXBUILDINGS, 0);
}

TEST(Buildings, TableBound) {
  MAXBUILDINGS = 0;
  for (int i = 0; i < MAX_BUILDINGS; i++) ASSERT_TRUE(AddBuildingAt(1, At(0)));
  EXPECT_FALSE(AddBuildingAt(1, At(0)));
  EXPECT_EQ(MAXBUILDINGS, MAX_BUILDINGS);
  MAXBUILDINGS = 0;
}

TEST(Buildings, PlaceClampsTheRecordNotTheMatrix) {
  MAXBUILDINGS = 0;
  dMatrix m = At(20);
  m.posit.y = -4;
  m.posit.z = 13000;
  ASSERT_TRUE(AddBuildingAt(2, m));
  EXPECT_EQ(building[0].x, 50.0f);
  EXPECT_EQ(building[0].y, 0.0f);
  EXPECT_EQ(building[0].z, 12450.0f);
  EXPECT_EQ(building[0].cell_x, 2);
  EXPECT_EQ(building[0].cell_z, 498);
  EXPECT_EQ(g_physic_building[0].matrix.posit.x, 20.0f);
  MAXBUILDINGS = 0;
}

TEST(Buildings, EditorAddAndRemoveRewriteTheFile) {
  tavtest::TerrainFolder folder("bdgs_editor");
  folder.WriteText("gfx/maps/map07/keep", "x");
  level = 7;
  MAXBUILDINGS = 0;
  editor.matrix = At(90);
  AddBuilding(12);
  AddBuilding(13);
  ASSERT_EQ(MAXBUILDINGS, 2);
  EXPECT_EQ(building[0].matrix.posit.x, 90.0f);
  EXPECT_EQ(tavtest::ReadFile("gfx/maps/map07/bdgs.ini").size(), 4u + 2 * 68);
  g_building_index = 1;
  RemoveBuilding();
  EXPECT_EQ(MAXBUILDINGS, 1);
  EXPECT_EQ(g_building_index, -1);
  EXPECT_EQ(tavtest::ReadFile("gfx/maps/map07/bdgs.ini").size(), 4u + 68);
  RemoveBuilding();  // nothing selected
  EXPECT_EQ(MAXBUILDINGS, 1);
  MAXBUILDINGS = 0;
}

TEST(Buildings, FileRoundTrip) {
  const std::string dir = tavtest::MakeTempSubdir("bdgs_round");
  const std::string path = dir + "bdgs.ini";
  MAXBUILDINGS = 0;
  dMatrix turned = GetIdentityMatrix();
  turned.front = dVector(0, 0, -1, 0);
  turned.right = dVector(1, 0, 0, 0);
  turned.posit = dVector(700, 12, 900, 1);
  ASSERT_TRUE(AddBuildingAt(4, turned));
  ASSERT_TRUE(AddBuildingAt(299, At(300)));
  ASSERT_TRUE(AddBuildingAt(0, At(6000)));
  ASSERT_TRUE(WriteBuildingFile(path.c_str()));
  EXPECT_EQ(tavtest::ReadFile(path).size(), 4u + 3 * 68);
  MAXBUILDINGS = 0;
  ASSERT_TRUE(ReadBuildingFile(path.c_str()));
  ASSERT_EQ(MAXBUILDINGS, 3);
  EXPECT_EQ(building[0].type, 4);
  EXPECT_EQ(building[1].type, 299);
  EXPECT_EQ(building[2].type, 0);
  EXPECT_EQ(memcmp(&g_physic_building[0].matrix[0][0], &turned[0][0], 64), 0);
  EXPECT_EQ(g_physic_building[2].matrix.posit.x, 6000.0f);
  // A failed write keeps the old file whole.
  EXPECT_FALSE(WriteBuildingFile((dir + "missing/bdgs.ini").c_str()));
  MAXBUILDINGS = 0;
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* log;
};

TEST(Buildings, MalformedFilesAreRefused) {
  tavtest::TerrainFolder folder("bdgs_bad");
  std::vector<uint8_t> cut = Bdgs(2, {{1, 100, 0, 100}, {2, 200, 0, 200}});
  cut.resize(cut.size() - 1);
  const std::vector<BadFile> cases = {
      {"empty", {}, "bdgs.ini refused: no building count"},
      {"count cut", {1, 0}, "bdgs.ini refused: no building count"},
      {"count above table", Bdgs(3001, {{1, 100, 0, 100}}), "bdgs.ini refused: building count"},
      {"negative count", Bdgs(-1, {}), "bdgs.ini refused: building count"},
      {"slot 300", Bdgs(2, {{1, 100, 0, 100}, {300, 200, 0, 200}}), "bdgs.ini refused: model slot"},
      {"slot -1", Bdgs(1, {{-1, 100, 0, 100}}), "bdgs.ini refused: model slot"},
      {"short file", Bdgs(3, {{1, 100, 0, 100}, {2, 200, 0, 200}}), "bdgs.ini refused: short file"},
      {"cut record", cut, "bdgs.ini refused: short file"},
      {"undefined x", Bdgs(2, {{1, 100, 0, 100}, {2, NAN, 0, 200}}),
       "bdgs.ini refused: matrix not finite, building 1"},
      {"infinite y", Bdgs(1, {{1, 100, INFINITY, 100}}), "bdgs.ini refused: matrix not finite"},
  };
  int n = 0;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "bad" + std::to_string(n++) + ".ini";
    folder.WriteBytes(path, c.bytes);
    MAXBUILDINGS = 5;
    EXPECT_FALSE(ReadBuildingFile(path.c_str()));
    EXPECT_EQ(MAXBUILDINGS, 0);
    EXPECT_NE(folder.Log().find(c.log), std::string::npos);
  }
  // A missing file is no buildings and no message.
  const size_t logged = folder.Log().size();
  MAXBUILDINGS = 5;
  EXPECT_FALSE(ReadBuildingFile("none.ini"));
  EXPECT_EQ(MAXBUILDINGS, 0);
  EXPECT_EQ(folder.Log().size(), logged);
}

TEST(Buildings, GeneratedMapFileLoads) {
  const std::string path = tavtest::SourceDir() + "/gfx/maps/map01/bdgs.ini";
  const std::vector<uint8_t> bytes = tavtest::ReadFile(path);
  if (bytes.size() < 4) GTEST_SKIP() << "content not generated";
  int32_t n = 0;
  memcpy(&n, bytes.data(), 4);
  ASSERT_TRUE(ReadBuildingFile(path.c_str()));
  EXPECT_EQ(MAXBUILDINGS, n);
  MAXBUILDINGS = 0;
}

class BuildingBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dynamicsWorld = world_.world();
    const float lo[3] = {-2, 0, -2}, hi[3] = {2, 3, 2};
    ASSERT_TRUE(tavtest::LoadModel(b_model[8], tavtest::BoxModel(lo, hi), "house.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(b_model[9], tavtest::BoxModel(lo, hi), "crate.ms3d"));
    g_building_data[8] = TAV_BuildingData{};
    g_building_data[8].collision = -1;
    g_building_data[9] = TAV_BuildingData{};
    g_building_data[9].mass = 40.0f;
    g_building_data[9].collision = TAV_PHYSIC_BOX;
    // A dynamic crate whose lowest point lies 1 below its origin.
    const float low[3] = {-2, -1, -2};
    ASSERT_TRUE(tavtest::LoadModel(b_model[10], tavtest::BoxModel(low, hi), "sunk.ms3d"));
    g_building_data[10] = g_building_data[9];
    ClearBuildings();
  }
  void TearDown() override {
    ClearBuildings();
    b_model[8].Unload(0);
    b_model[9].Unload(0);
    b_model[10].Unload(0);
    g_building_data[8] = g_building_data[9] = g_building_data[10] = TAV_BuildingData{};
    m_dynamicsWorld = nullptr;
  }
  tavtest::PhysicWorld world_;
};

TEST_F(BuildingBodies, StaticOrDynamicByMass) {
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(400, 10, 400)));
  ASSERT_TRUE(AddBuildingAt(9, tavtest::At(500, 10, 500)));
  // A model without its own mass and collision keeps the record's values from its last user.
  g_physic_building[0].mass = 7.0f;
  g_physic_building[0].collision = 3;
  CreateBuildingBody(0, 8);
  ASSERT_NE(g_physic_building[0].body, nullptr);
  ASSERT_NE(g_physic_building[0].body->body, nullptr);
  ASSERT_NE(g_physic_building[1].body->body, nullptr);
  EXPECT_TRUE(g_physic_building[0].body->body->isStaticObject());
  EXPECT_EQ(g_physic_building[0].mass, 7.0f);
  EXPECT_EQ(g_physic_building[0].collision, 3);
  EXPECT_FALSE(g_physic_building[1].body->body->isStaticObject());
  EXPECT_EQ(g_physic_building[1].mass, 40.0f);
  EXPECT_EQ(g_physic_building[1].collision, TAV_PHYSIC_BOX);
  // Removing frees the body and moves the later one down with its body.
  TAV_PhysicRigid* moved = g_physic_building[1].body;
  EXPECT_TRUE(RemoveBuildingAt(0));
  EXPECT_EQ(g_physic_building[0].body, moved);
  EXPECT_EQ(g_physic_building[1].body, nullptr);
}

float BodyY(int i) { return TAV_PhysicBodyGetMatrix(g_physic_building[i].body->body).posit.y; }

TEST_F(BuildingBodies, SeatedOnWhatLiesBelow) {
  // Ground: a static slab with its top at y = 5 under x and z 350..450.
  auto slab = tavtest::MakeBox(world_.world(), btVector3(50, 1, 50), 0, tavtest::At(400, 4, 400));
  ASSERT_TRUE(AddBuildingAt(10, tavtest::At(400, 30, 400)));  // dynamic, offset -1
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(420, 30, 420)));   // static, sits on its origin
  ASSERT_TRUE(AddBuildingAt(9, tavtest::At(5000, 30, 5000)));  // nothing below
  BuildingToRayCast(-1);
  BuildingToRayCast(MAXBUILDINGS);
  EXPECT_FLOAT_EQ(BodyY(0), 30.0f);
  BuildingToRayCast(0);
  EXPECT_NEAR(BodyY(0), 6.0f, 1e-3);  // the ray passed through its own body
  EXPECT_FLOAT_EQ(BodyY(1), 30.0f);
  BuildingToRayCast();
  EXPECT_NEAR(BodyY(1), 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(BodyY(2), 30.0f);
  // The records keep their placement until the next save.
  EXPECT_FLOAT_EQ(g_physic_building[0].matrix.posit.y, 30.0f);
  ClearBuildings();
}

TEST_F(BuildingBodies, SeatedOnTheLand) {
  tavtest::TerrainGrid grid;
  for (int r = 0; r < POLE_SIZE; r++)
    for (int c = 0; c < POLE_SIZE; c++) pole[r][c].height = r < 100 ? 12.0f : -20.0f;
  ASSERT_TRUE(AddBuildingAt(10, tavtest::At(1000, 30, 1000)));
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(1000, 30, 1200)));
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(5000, 30, 5000)));  // over the sea
  BuildingToLand(-1);
  BuildingToLand(MAXBUILDINGS);
  EXPECT_FLOAT_EQ(BodyY(0), 30.0f);
  BuildingToLand();
  EXPECT_NEAR(BodyY(0), 13.0f, 1e-3);
  EXPECT_NEAR(BodyY(1), 12.0f, 1e-3);
  EXPECT_FLOAT_EQ(BodyY(2), 0.0f);  // never below the sea
  ClearBuildings();
}

TEST_F(BuildingBodies, LevelStepPlacesAndLevels) {
  tavtest::TerrainFolder folder("bdgs_level");
  tavtest::TerrainGrid grid;
  for (int r = 0; r < POLE_SIZE; r++)
    for (int c = 0; c < POLE_SIZE; c++) {
      pole[r][c].height = 20.0f + r;
      pole[r][c].building = 0;
    }
  folder.WriteBytes("gfx/maps/map04/bdgs.ini",
                    Bdgs(2, {{8, 20, 5, 250}, {9, 2500, 30, 2500}}));
  PlaceMapBuildings(4);
  ASSERT_EQ(MAXBUILDINGS, 2);
  EXPECT_EQ(building[0].x, 50.0f);
  EXPECT_EQ(g_physic_building[0].matrix.posit.x, 20.0f);
  // Row 2 lies on the rim: nothing levelled there, but its neighbour row 3 is.
  EXPECT_EQ(pole[2][10].height, 22.0f);
  EXPECT_EQ(pole[1][10].height, 21.0f);
  EXPECT_EQ(pole[3][10].height, 22.0f);
  EXPECT_TRUE(pole[2][10].building);
  EXPECT_EQ(pole[99][99].height, 120.0f);
  EXPECT_EQ(pole[101][101].height, 120.0f);
  EXPECT_TRUE(pole[100][100].building);
  EXPECT_TRUE(g_physic_building[0].body->body->isStaticObject());
  EXPECT_FALSE(g_physic_building[1].body->body->isStaticObject());
  const std::string log = folder.Log();
  const size_t del = log.find("deleting previous physics buildings");
  const size_t on = log.find("buildings on level: ");
  ASSERT_NE(del, std::string::npos);
  ASSERT_NE(on, std::string::npos);
  EXPECT_LT(del, on);
  // Distances refresh on near cells only; a dynamic building measures from its body.
  cam.x = 2500;
  cam.z = 2400;
  pole[100][100].near = 1;
  building[0].camera_distance = 77.0f;
  UpdateBuildings();
  EXPECT_EQ(building[0].camera_distance, 77.0f);
  EXPECT_NEAR(building[1].camera_distance, 100.0f, 0.5f);
  // A second generation deletes the old bodies first.
  PlaceMapBuildings(4);
  EXPECT_EQ(MAXBUILDINGS, 2);
}

}  // namespace

namespace {

class BuildingDraw : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    const float lo[3] = {-2, 0, -2}, hi[3] = {2, 3, 2};
    TAV_Ms3d_Init(true);  // buffer objects, as the game draws
    ASSERT_TRUE(tavtest::LoadModel(b_model[8], tavtest::BoxModel(lo, hi), "dhouse.ms3d"));
    g_building_data[8] = TAV_BuildingData{};
    MAXBUILDINGS = 0;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    MAXBUILDINGS = 0;
    b_model[8].Unload(0);
    TAV_Ms3d_Init(false);
  }
};

// Range (the model's reach, about 4.1 units, times 75 in the main pass and 20 in the others) and
// the view decide what is drawn.
TEST_F(BuildingDraw, RangeAndViewDecide) {
  cam.x = 1000;
  cam.z = 1000;
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(1000, 0, 900)));   // 100 ahead: main pass only
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(1000, 0, 940)));   // 60 ahead: every pass
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(1000, 0, 600)));   // 400 ahead: out of range
  ASSERT_TRUE(AddBuildingAt(8, tavtest::At(1000, 0, 1060)));  // behind the eye
  // Without programs (a failed build) and with the game's own.
  for (bool programs : {false, true}) {
    SCOPED_TRACE(programs ? "programs" : "no programs");
    if (programs) {
      LoadShaders();
      ASSERT_NE(fx_building, 0u);
    }
    tavtest::PerspectiveView(60, 1, 5000);
    glTranslatef(-1000, -1.5f, -1000);  // the eye at (1000, 1.5, 1000) looking down -z
    g_Frustum.UpdateFrustum();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawBuildings(0.4f);
    EXPECT_EQ(allbuildingcount, 2);
    // The program places the model: the nearer house fills the middle of the view.
    if (programs) {
      EXPECT_LT(tavtest::CentreDepth(), 1.0f);
    }
    DrawBuildingsSimple(1.0f);
    EXPECT_EQ(allbuildingcount, 1);
    DrawBuildingsNormal();
    DrawBuildingsSSAO();
    DrawBuildingsBlack();
    tavtest::ExpectPassStateRestored();
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  }
  RemoveShaders();
}

unsigned g_fake_now = 0;
unsigned FakeClock() { return g_fake_now; }

// A joint moving along x from 0 to 20 over frames 0..20 at 24 frames a second.
void Animate(TAV_Ms3d_model& m) {
  tavtest::BuildSkeleton(
      m, {tavtest::JointSpec{"a", "", {0, 0, 0}, {0, 0, 0}, {}, {{0, 0, 0, 0}, {20, 20, 0, 0}}}},
      20, 24);
  m.StartAnimation(0, 0, 20);
}

TEST(Buildings, AnimatedModelsPlayWithTheirLods) {
  g_fake_now = 100000;
  tav_ms3d::SetAnimationClock(FakeClock);
  const int saved_last = g_last_buildind_index;
  TAV_Ms3d_model& mill = b_model[12];
  Animate(mill);
  ASSERT_TRUE(mill.InitLods(2));
  Animate(mill.lods[0]);
  Animate(mill.lods[1]);
  Animate(b_model[14]);  // beyond the loaded slots
  g_building_data[12].anim_speed = 0.5f;
  g_last_buildind_index = 13;
  g_fake_now += 240;
  UpdateModels();
  EXPECT_FLOAT_EQ(mill.GetCurrentFrame(), 5.0f);
  EXPECT_FLOAT_EQ(mill.lods[0].GetCurrentFrame(), 5.0f);
  EXPECT_FLOAT_EQ(mill.lods[1].GetCurrentFrame(), 5.0f);
  EXPECT_GT(mill.joints[0].matrix_global[0][3], 0.0f);
  EXPECT_FLOAT_EQ(mill.lods[1].joints[0].matrix_global[0][3], mill.joints[0].matrix_global[0][3]);
  EXPECT_FLOAT_EQ(b_model[14].GetCurrentFrame(), 0.0f);
  g_last_buildind_index = saved_last;
  g_building_data[12] = TAV_BuildingData{};
  mill.Unload(0);
  b_model[14].Unload(0);
  tav_ms3d::SetAnimationClock(nullptr);
}

TEST(Buildings, TransposeForThePrograms) {
  float m[16];
  for (int i = 0; i < 16; i++) m[i] = static_cast<float>(i);
  EXPECT_EQ(FastInvert4bd(m), 15.0f);
  EXPECT_EQ(returnmodelviewb[1], 4.0f);
  EXPECT_EQ(returnmodelviewb[4], 1.0f);
  EXPECT_EQ(returnmodelviewb[14], 11.0f);
}

// A bdgs.ini that piles movable buildings onto one spot keeps all but the first still: the pile
// would otherwise cost the first physics step seconds and gigabytes. Neighbours side by side stay
// movable.
TEST_F(BuildingBodies, PiledMovableBuildingsAreKeptStill) {
  tavtest::TerrainFolder folder("bdgs_pile");
  tavtest::TerrainGrid grid;
  std::vector<Placement> pile;
  for (int i = 0; i < 200; i++) pile.push_back({9, 2500, 30, 2500});
  pile.push_back({9, 2504.5f, 30, 2500});  // beside the pile, touching nothing inside it
  pile.push_back({8, 2500, 30, 2500});     // a static one inside it stays as it is
  folder.WriteBytes("gfx/maps/map04/bdgs.ini", Bdgs(static_cast<int>(pile.size()), pile));
  PlaceMapBuildings(4);
  ASSERT_EQ(MAXBUILDINGS, 202);
  int moving = 0;
  for (int i = 0; i < MAXBUILDINGS; i++) {
    ASSERT_NE(g_physic_building[i].body, nullptr);
    moving += g_physic_building[i].body->body->isStaticObject() ? 0 : 1;
  }
  EXPECT_EQ(moving, 2);
  EXPECT_FALSE(g_physic_building[0].body->body->isStaticObject());
  EXPECT_FALSE(g_physic_building[200].body->body->isStaticObject());
  EXPECT_NE(folder.Log().find("bdgs.ini: movable buildings placed inside others, kept still: 199"),
            std::string::npos);
  ClearBuildings();
}

}  // namespace
