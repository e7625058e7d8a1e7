// Level generation without map files (flat ground at sea level): the ground body, the aircraft and pilot at the map start,
// and the refusal without a physics world.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>

#include "TAV_Physic.h"
#include "generate.h"
#include "gl_env.h"
#include "hud.h"
#include "physic.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

class GenerateTest : public tavtest::GlTest {};

TEST_F(GenerateTest, NoWorldNoLevel) {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  ASSERT_EQ(m_dynamicsWorld, nullptr);
  GenerateLevel(2);
  EXPECT_EQ(g_physic_terrain, nullptr);
  EXPECT_NE(tavtest::ReadText(tavtest::TempDir() + "/TUVO/debug.txt").find("level not generated"),
            std::string::npos);
}

TEST_F(GenerateTest, GroundCameraAndPilotAtTheStart) {
  tavtest::TerrainGrid grid;
  ASSERT_TRUE(InitPhysic());
  // The source tree holds the generated islands: the level is read from an empty scratch folder.
  tavtest::TerrainFolder folder("generate_flat");
  LoadMapData(1);
  snprintf(console[3].text, sizeof(console[3].text), "old");
  GenerateLevel(1);
  ASSERT_NE(g_physic_terrain, nullptr);
  // No height map there: flat ground at sea level, and its body there.
  btVector3 point, normal;
  btRigidBody* hit = TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(6000, 100, 6000),
                                          btVector3(6000, -100, 6000), point, normal);
  EXPECT_EQ(hit, g_physic_terrain->body);
  EXPECT_NEAR(point.y(), 0.0f, 1e-3);
  EXPECT_EQ(cam.x, mapstartgx);
  EXPECT_NEAR(cam.y, 50.0f, 1e-4);
  EXPECT_EQ(g_player_default_matrix.posit.x, mapstartgx);
  EXPECT_EQ(console[3].text[0], 0);
  EXPECT_EQ(firstrenderforcedupdate, 2);
  EXPECT_STREQ(gendesc, "");
  FreeLevel();
  EXPECT_EQ(g_physic_terrain, nullptr);
  FreePhysic();
}

}  // namespace
