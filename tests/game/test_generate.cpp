// Level generation without map files (flat ground at sea level): the ground body, the aircraft and pilot at the map start,
// the population steps in their order with their log lines (helicopter or extra aircraft), and the
// refusal without a physics world.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "dlc.h"
#include "generate.h"
#include "gl_env.h"
#include "hud.h"
#include "missions.h"
#include "physic_update.h"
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
  // The source tree holds the generated islands: the level is read from an empty scratch folder.
  tavtest::TerrainFolder folder("generate_flat");
  tavtest::TerrainGrid grid;
  ASSERT_TRUE(InitPhysic());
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

// The log lines of one generation, each found after the one before.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found + line.size();
  }
}

TEST_F(GenerateTest, PopulationStepsInOrder) {
  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra ? "extra aircraft" : "helicopter");
    tavtest::TerrainFolder folder(extra ? "gen_order_extra" : "gen_order");
    tavtest::TerrainGrid grid;
    ASSERT_TRUE(InitPhysic());
    LoadMapData(1);
    g_heli_dlc.active = extra;
    GenerateLevel(1);
    const std::string log = folder.Log();
    std::vector<std::string> lines = {"adding buildings", "deleting previous physics buildings",
                                      "buildings on level: ", "building collision",
                                      "adding trees", "adding trees = ", "adding clouds",
                                      "thinking", "update", "building physics"};
    if (extra) {
      lines.insert(lines.end(), {"airplane", "created"});
    } else {
      lines.insert(lines.end(), {"helicopter", "created", "set flares done"});
    }
    lines.insert(lines.end(), {"rope created", "player created", "trees collisions created",
                               "generate completed"});
    ExpectInOrder(log, lines);
    EXPECT_EQ(log.find("helicopter") == std::string::npos, extra);
    EXPECT_EQ(g_ships_num, 0);
    EXPECT_EQ(g_rot_y, 10.0f);
    FreeLevel();
    FreePhysic();
  }
  g_heli_dlc.active = false;
}

}  // namespace
