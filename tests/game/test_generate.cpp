// Level generation without map files (flat ground at sea level): the ground body, the aircraft and pilot at the map start,
// the population steps in their order with their log lines and the world's two settling steps
// between them (helicopter or extra aircraft), and the refusal without a physics world.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "dlc.h"
#include "generate.h"
#include "gl_env.h"
#include "hud.h"
#include "loading.h"
#include "missions.h"
#include "physic_update.h"
#include "physic.h"
#include "physic_controls.h"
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

// The log lines of one generation, each found after the one before; returns where each starts.
std::vector<size_t> ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  std::vector<size_t> found_at;
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line;
    if (found == std::string::npos) break;
    found_at.push_back(found);
    at = found + line.size();
  }
  return found_at;
}

// The recording layer: every internal step of the physics world, with its length and how much
// of the log had been written when it ran (the log is written line by line, so the size places
// the step between two log lines).
struct WorldStep {
  size_t log_at;
  float dt;
};
std::vector<WorldStep> g_world_steps;
const tavtest::TerrainFolder* g_step_log = nullptr;

void RecordStep(btDynamicsWorld*, btScalar dt) {
  g_world_steps.push_back({g_step_log ? g_step_log->Log().size() : 0, static_cast<float>(dt)});
}

std::vector<size_t> g_redraws;  // the log's size at each redraw of the loading screen
void RecordRedraw() { g_redraws.push_back(g_step_log ? g_step_log->Log().size() : 0); }

TEST_F(GenerateTest, PopulationStepsInOrder) {
  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra ? "extra aircraft" : "helicopter");
    tavtest::TerrainFolder folder(extra ? "gen_order_extra" : "gen_order");
    tavtest::TerrainGrid grid;
    ASSERT_TRUE(InitPhysic());
    LoadMapData(1);
    g_heli_dlc.active = extra;
    g_world_steps.clear();
    g_redraws.clear();
    g_step_log = &folder;
    m_dynamicsWorld->setInternalTickCallback(RecordStep);
    g_loading_redraw_trace = RecordRedraw;
    GenerateLevel(1);
    g_loading_redraw_trace = nullptr;
    m_dynamicsWorld->setInternalTickCallback(nullptr);
    g_step_log = nullptr;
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
    const std::vector<size_t> at = ExpectInOrder(log, lines);
    ASSERT_EQ(at.size(), lines.size());
    // The loading screen is redrawn after each step's work: after a step's own log lines and
    // before the next step's caption, for the aircraft, rope, pilot and trees steps too.
    const size_t done = log.find("generate completed");
    auto redrawn_between = [&](const char* first, const char* next) {
      const size_t a = log.find(first), b = next ? log.find(next, a) : done;
      for (size_t r : g_redraws)
        if (r > a && r <= b) return true;
      return false;
    };
    const char* const pairs[][2] = {
        {"buildings on level: ", "building collision"}, {"adding trees = ", "adding clouds"},
        {extra ? "airplane" : "set flares done", "rope created"}, {"rope created", "player created"},
        {"player created", "trees collisions created"}};
    for (const auto& p : pairs) EXPECT_TRUE(redrawn_between(p[0], p[1])) << p[0] << " .. " << p[1];
    int last = 0;  // steps 19 to 22 log nothing after the trees: four redraws there
    for (size_t r : g_redraws) last += r > log.find("trees collisions created") && r <= done ? 1 : 0;
    EXPECT_EQ(last, 4);
    EXPECT_EQ(log.find("helicopter") == std::string::npos, extra);
    // No helicopter bodies and no helicopter lights with the extra aircraft.
    EXPECT_EQ(g_helicopter.body == nullptr, extra);
    if (extra) {
      EXPECT_EQ(g_helicopter.joint_flare.count, 0);
    }
    // Two settling steps of one 1/60 s sub-step each: after the building bodies, before the
    // caption of the terrain collision; and after the pilot's start is cleared of trees, before
    // the level is declared complete.
    ASSERT_EQ(g_world_steps.size(), 2u);
    for (const WorldStep& step : g_world_steps) EXPECT_NEAR(step.dt, 1.0f / 60.0f, 1e-6);
    EXPECT_GT(g_world_steps[0].log_at, at[2]);
    EXPECT_LE(g_world_steps[0].log_at, at[3]);
    const size_t trees_done = at[lines.size() - 2];
    EXPECT_GT(g_world_steps[1].log_at, trees_done);
    EXPECT_LE(g_world_steps[1].log_at, at.back());
    EXPECT_EQ(g_ships_num, 0);
    EXPECT_EQ(g_rot_y, 10.0f);
    // The helicopter reset ran for either aircraft: the collective of the start is released.
    EXPECT_EQ(player.collective, 0.0f);
    FreeLevel();
    FreePhysic();
  }
  g_heli_dlc.active = false;
}

}  // namespace
