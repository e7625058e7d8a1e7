// Ships: loading a slot from a ship folder (the slot clamp, a reload replacing what the slot held,
// a missing model, malformed control files), bodies per placement (mass and shape from the
// placement or the slot, no gravity, attitude), removal leaving no body in the world, the reset,
// the level-of-detail steps, and the drawing passes on a real OpenGL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "gl_env.h"
#include "loading.h"
#include "missions.h"
#include "physic.h"
#include "physic_update.h"
#include "physic_world.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav_gl.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

const char* kShipPhy = "#linear_speed 2.5\n#angular_speed 1.5\n";

class Ships : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_world_ = m_dynamicsWorld;
    m_dynamicsWorld = world_.world();
    ShipInit();
    folder_ = std::make_unique<tavtest::TerrainFolder>("ships");
    WriteShip("models/ships/boat", kShipPhy);
    bodies_ = world_.world()->getNumCollisionObjects();
  }
  void TearDown() override {
    ShipDeleteData();
    folder_.reset();
    m_dynamicsWorld = saved_world_;
  }
  // A ship folder with a 4 x 2 x 10 box hull (keel at 0) and the given control file.
  void WriteShip(const std::string& dir, const std::string& phy) {
    const float lo[3] = {-2, 0, -5}, hi[3] = {2, 2, 5};
    const std::string path = dir + "/ship.ms3d";
    folder_->WriteText(path, "");
    ASSERT_TRUE(ms3dtest::Write(path, tavtest::BoxModel(lo, hi)));
    folder_->WriteText(dir + "/ship_phy.ini", phy);
  }
  int Bodies() const { return world_.world()->getNumCollisionObjects() - bodies_; }

  tavtest::PhysicWorld world_;
  btSoftRigidDynamicsWorld* saved_world_ = nullptr;
  std::unique_ptr<tavtest::TerrainFolder> folder_;
  int bodies_ = 0;
};

TEST_F(Ships, LoadFillsTheSlot) {
  ASSERT_TRUE(ShipLoadData(3, "models/ships/boat", false));
  const TAV_Ship& s = g_ship[3];
  EXPECT_EQ(s.model.GetNumTriangles(), 12u);
  ASSERT_NE(s.definition, nullptr);
  EXPECT_FLOAT_EQ(s.definition->linear_speed, 2.5f);
  EXPECT_FLOAT_EQ(s.mass, 0.0f);
  EXPECT_EQ(s.collision, 6);
  EXPECT_EQ(s.body, nullptr);
  // A slot above the table is the last one; a negative one is refused.
  ASSERT_TRUE(ShipLoadData(40, "models/ships/boat", false));
  EXPECT_GT(g_ship[19].model.GetNumTriangles(), 0u);
  EXPECT_FALSE(ShipLoadData(-1, "models/ships/boat", false));
  EXPECT_FALSE(ShipLoadData(0, nullptr, false));
}

TEST_F(Ships, ReloadReplacesModelDefinitionAndBody) {
  ASSERT_TRUE(ShipLoadData(0, "models/ships/boat", false));
  ShipCreate(&g_ship[0], 100, 0, 100, 0, 0, -1, dVector(0, 0, 0, 0));
  ASSERT_NE(g_ship[0].body, nullptr);
  EXPECT_EQ(Bodies(), 1);
  // The sanitizer's leak check sees the old definition and model if they were not freed.
  WriteShip("models/ships/other", "#linear_speed 7\n");
  ASSERT_TRUE(ShipLoadData(0, "models/ships/other", false));
  EXPECT_FLOAT_EQ(g_ship[0].definition->linear_speed, 7.0f);
  EXPECT_FLOAT_EQ(g_ship[0].definition->angular_speed, 0.0f);
  EXPECT_EQ(g_ship[0].body, nullptr);
  EXPECT_EQ(Bodies(), 0);
  // A folder without a model leaves the slot empty, logged; it still gets a definition.
  EXPECT_FALSE(ShipLoadData(0, "models/ships/none", false));
  EXPECT_EQ(g_ship[0].model.GetNumTriangles(), 0u);
  EXPECT_NE(g_ship[0].definition, nullptr);
  EXPECT_NE(folder_->Log().find("no ship model models/ships/none/ship.ms3d"), std::string::npos);
}

TEST_F(Ships, MalformedControlFilesLoadWhatTheyCan) {
  std::string binary(64, '\0');
  for (size_t i = 0; i < binary.size(); i++) binary[i] = static_cast<char>(i * 37);
  const struct {
    const char* name;
    std::string text;
    float linear_speed;
  } cases[] = {
      {"empty", "", 0.0f},
      {"key without value", "#linear_speed\n#angular_speed 3\n", 0.0f},
      {"no line end", "#linear_speed 4", 4.0f},
      {"binary", binary, 0.0f},
      {"long line", "#linear_speed 5 " + std::string(5000, 'x') + "\n#linear_speed 6\n", 6.0f},
      {"0xFF line end", std::string("#linear_speed 8") + '\xFF' + "#angular_speed 9\n", 8.0f},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = "models/ships/bad" + std::to_string(n++);
    WriteShip(dir, c.text);
    ASSERT_TRUE(ShipLoadData(1, dir.c_str(), false));
    ASSERT_NE(g_ship[1].definition, nullptr);
    EXPECT_FLOAT_EQ(g_ship[1].definition->linear_speed, c.linear_speed);
    EXPECT_GT(g_ship[1].model.GetNumTriangles(), 0u);
  }
}

TEST_F(Ships, PlacementBodies) {
  ASSERT_TRUE(ShipLoadData(0, "models/ships/boat", false));
  ASSERT_TRUE(ShipLoadData(1, "models/ships/boat", false));
  // Mass 0 and shape -1: the slot's own, a static triangle mesh.
  ShipCreate(&g_ship[0], 200, 1, 300, 90, 0, -1, dVector(0, 0, 0, 0));
  ASSERT_NE(g_ship[0].body, nullptr);
  btRigidBody* still = g_ship[0].body->body;
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->isStaticObject());
  EXPECT_EQ(still->getCollisionShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
  EXPECT_FLOAT_EQ(g_ship[0].target_height, 1.0f);
  // Attitude (0, 0, 0): at the yaw, level.
  const dMatrix m0 = TAV_PhysicBodyGetMatrix(still);
  const dMatrix yaw = dYawMatrix(90 * 0.017453292f);
  EXPECT_NEAR(m0.front.x, yaw.front.x, 1e-5);
  EXPECT_NEAR(m0.front.z, yaw.front.z, 1e-5);
  EXPECT_NEAR(m0.up.y, 1.0f, 1e-5);
  EXPECT_NEAR(m0.posit.x, 200.0f, 1e-4);
  // Mass 500 with a box: pushed it moves, left alone it does not fall.
  ShipCreate(&g_ship[1], 400, 2, 400, 0, 500, 0, dVector(0, 30, 0, 0));
  btRigidBody* heavy = g_ship[1].body->body;
  ASSERT_NE(heavy, nullptr);
  EXPECT_FALSE(heavy->isStaticObject());
  EXPECT_EQ(heavy->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
  EXPECT_NEAR(1.0f / heavy->getInvMass(), 500.0f, 1e-2);
  EXPECT_FLOAT_EQ(heavy->getGravity().length(), 0.0f);
  // The attitude's roll of 30 degrees tilts the up row.
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(heavy).up.y, std::cos(30 * 0.017453292f), 1e-4);
  for (int f = 0; f < 60; f++) world_.Frame();
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(heavy).posit.y, 2.0f, 1e-3);
  heavy->activate(true);
  heavy->setLinearVelocity(btVector3(3, 0, 0));
  for (int f = 0; f < 30; f++) world_.Frame();
  EXPECT_GT(TAV_PhysicBodyGetMatrix(heavy).posit.x, 400.5f);
  // The reset puts it back at its start, still.
  g_ship[1].state = 1;
  ShipReset();
  EXPECT_EQ(g_ship[1].state, 0);
  const dMatrix back = TAV_PhysicBodyGetMatrix(heavy);
  EXPECT_NEAR(back.posit.x, 400.0f, 1e-4);
  EXPECT_NEAR(back.up.y, g_ship[1].start_matrix.up.y, 1e-5);
  EXPECT_FLOAT_EQ(heavy->getLinearVelocity().length(), 0.0f);
  EXPECT_FLOAT_EQ(heavy->getAngularVelocity().length(), 0.0f);
}

// A placement may use any slot, whatever the count of placements: a ship in slot 2 of a mission
// with one placement is updated and reset like any other.
TEST_F(Ships, EveryPlacedSlotIsUpdatedAndReset) {
  ASSERT_TRUE(ShipLoadData(2, "models/ships/boat", false));
  ShipCreate(&g_ship[2], 400, 2, 400, 0, 500, 0, dVector(0, 0, 0, 0));
  ASSERT_NE(g_ship[2].body, nullptr);
  btRigidBody* body = g_ship[2].body->body;
  g_ship[2].control = new TAV_PhysicControl(body, g_ship[2].definition);
  g_ship[2].sink_rate = 0.5f;
  g_ships_num = 1;
  const float saved_rt = g_rt;
  g_rt = 1.0f;
  body->activate(true);
  body->setLinearVelocity(btVector3(3, 4, 0));
  UpdateShips();
  g_rt = saved_rt;
  EXPECT_NEAR(g_ship[2].speed, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(g_ship[2].target_height, 1.5f);  // sinking by its rate

  // Sinking: no hold, gravity on; the reset floats it again at its start, still.
  g_ship[2].state = 1;
  g_ship[2].state_value = 9;
  g_ship[2].control->EnableLinearStabilise(false);
  g_ship[2].control->EnableAngularStabilise(false);
  TAV_PhysicBodySetGravity(body, btVector3(0, -10, 0));
  TAV_PhysicBodySetMatrix(body, tavtest::At(410, -3, 400));
  ShipReset();
  EXPECT_EQ(g_ship[2].state, 0);
  EXPECT_EQ(g_ship[2].state_value, 0);
  EXPECT_TRUE(g_ship[2].control->EnableLinearStabilise());
  EXPECT_TRUE(g_ship[2].control->EnableAngularStabilise());
  EXPECT_FLOAT_EQ(body->getGravity().length(), 0.0f);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(body).posit.x, 400.0f, 1e-4);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(body).posit.y, 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(body->getLinearVelocity().length(), 0.0f);
}

TEST_F(Ships, PlacementAndRemovalLeaveNoBody) {
  ASSERT_TRUE(ShipLoadData(0, "models/ships/boat", false));
  ASSERT_TRUE(ShipLoadData(1, "models/ships/boat", false));
  ShipCreate(&g_ship[0], 100, 0, 100, 0, 0, -1, dVector(0, 0, 0, 0));
  ShipCreate(&g_ship[1], 200, 0, 100, 0, 50, 0, dVector(0, 0, 0, 0));
  EXPECT_EQ(Bodies(), 2);
  // A second placement of a slot takes its body over: still one body per slot.
  ShipCreate(&g_ship[0], 150, 0, 100, 0, 0, -1, dVector(0, 0, 0, 0));
  EXPECT_EQ(Bodies(), 2);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_ship[0].body->body).posit.x, 150.0f, 1e-4);
  // A slot without a model gets no body.
  ShipCreate(&g_ship[5], 100, 0, 100, 0, 0, -1, dVector(0, 0, 0, 0));
  EXPECT_EQ(g_ship[5].body, nullptr);
  // Removal: every body leaves the world, whatever the count says.
  g_ships_num = 1;
  ShipDelete();
  EXPECT_EQ(Bodies(), 0);
  EXPECT_EQ(g_ship[0].body, nullptr);
  EXPECT_EQ(g_ship[1].body, nullptr);
  // Models and definitions stay for the next mission.
  EXPECT_GT(g_ship[1].model.GetNumTriangles(), 0u);
  EXPECT_NE(g_ship[1].definition, nullptr);
  ShipCreate(&g_ship[1], 200, 0, 100, 0, 0, -1, dVector(0, 0, 0, 0));
  EXPECT_EQ(Bodies(), 1);
  ShipDeleteData();
  EXPECT_EQ(Bodies(), 0);
  EXPECT_EQ(g_ship[1].definition, nullptr);
  EXPECT_EQ(g_ship[1].model.GetNumTriangles(), 0u);
  EXPECT_EQ(g_ships_num, 0);
}

TEST(ShipLod, OneStepEveryFiftyUnits) {
  const struct {
    float distance;
    int lods, lod;
  } cases[] = {{40, 3, -1}, {60, 3, 0}, {500, 3, 2}, {120, 3, 1}, {49.9f, 2, -1},
               {50, 2, 0},  {100, 2, 1}, {1000, 0, -1}, {0, 1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(LodForDistance(c.distance, c.lods), c.lod) << c.distance << " with " << c.lods;
}

class ShipDraw : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    saved_world_ = m_dynamicsWorld;
    m_dynamicsWorld = world_.world();
    ShipInit();
    const float lo[3] = {-2, 0, -5}, hi[3] = {2, 2, 5};
    TAV_Ms3d_Init(true);  // buffer objects, as the game draws
    ASSERT_TRUE(tavtest::LoadModel(g_ship[0].model, tavtest::BoxModel(lo, hi), "dship.ms3d"));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    ShipDeleteData();
    TAV_Ms3d_Init(false);
    m_dynamicsWorld = saved_world_;
  }
  tavtest::PhysicWorld world_;
  btSoftRigidDynamicsWorld* saved_world_ = nullptr;
};

TEST_F(ShipDraw, EveryPassLeavesTheFrameState) {
  cam.x = cam.y = cam.z = 0;
  ShipCreate(&g_ship[0], 0, -1, -100, 0, 0, -1, dVector(0, 0, 0, 0));  // 100 ahead
  g_ships_num = 1;
  // Without programs (a failed build) and with the game's own.
  for (bool programs : {false, true}) {
    SCOPED_TRACE(programs ? "programs" : "no programs");
    if (programs) {
      LoadShaders();
      ASSERT_NE(fx_model, 0u);
    }
    tavtest::PerspectiveView(60, 1, 2000);
    g_Frustum.UpdateFrustum();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const float passes[5][3] = {{1, 0, 0}, {0, 0, 1}, {0, 0.4f, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const auto& p : passes) {
      glClear(GL_DEPTH_BUFFER_BIT);
      ShipRender(p[0], p[1], p[2]);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      // The program places the hull in the middle of the view (the mirrored pass keeps only
      // what lies above the sea, the refraction pass what lies below: both see some of it).
      if (programs) {
        EXPECT_LT(tavtest::CentreDepth(), 1.0f);
      }
    }
    ShipRenderNormal();
    tavtest::ExpectPassStateRestored();
  }
  RemoveShaders();
}

// The generated maps' model lists name ship folders that load whole through the list's own line
// reader: a model with triangles and its textures, and a control definition.
TEST_F(ShipDraw, GeneratedShipFoldersLoad) {
  TAV_InitTextureManager();
  int loaded = 0;
  for (int map = 1; map <= 6; map++) {
    char path[48];
    snprintf(path, sizeof(path), "gfx/maps/map%02d/model.txt", map);
    const std::string text = tavtest::ReadText(path);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line.rfind("#s_model", 0) != 0) continue;
      SCOPED_TRACE(line);
      int slot = -1;
      ASSERT_EQ(sscanf(line.c_str(), "#s_model %d", &slot), 1);
      TAV_LoadModel(&line[0], static_cast<int>(line.size()), false);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, 20);
      EXPECT_GT(g_ship[slot].model.GetNumTriangles(), 0u);
      EXPECT_GT(g_ship[slot].model.num_materials, 0);
      EXPECT_NE(g_ship[slot].model.materials[0].texture_id, 0u);
      EXPECT_NE(g_ship[slot].definition, nullptr);
      loaded++;
    }
  }
  ShipDeleteData();
  TAV_FreeTextureManager();
  if (loaded == 0) GTEST_SKIP() << "content not generated";
}

}  // namespace
