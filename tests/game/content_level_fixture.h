// The generated level of a map as the level start makes it, for the tests that fly the sample
// content: the game's own loaders (model lists, helicopter, map files, GenerateLevel) and a log
// check for lines that say something was missing or refused. Runs from the source folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "TAV_Physic.h"
#include "buildings.h"
#include "generate.h"
#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_update.h"
#include "profiles.h"
#include "startup.h"
#include "tav_gl.h"
#include "tav.h"
#include "terrain_fixture.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace contenttest {

// Log words that mean something was missing, refused or did not fit.
inline const char* const kBadWords[] = {"not found", "not loaded", "missing", "reject", "refus", "invalid", "corrupt",
                                 "cannot", "error", "no room", "out of range", "bad ", "too short", "too long"};

// The log lines that hold any of the words.
template <size_t N>
std::string LinesWith(const std::string& log, const char* const (&words)[N]) {
  std::string out;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    for (const char* w : words)
      if (line.find(w) != std::string::npos) {
        out += line + "\n";
        break;
      }
    start = end + 1;
  }
  return out;
}

inline std::string BadLines(const std::string& log) { return LinesWith(log, kBadWords); }

// The per-user folder and its log in the test's temporary folder, the language texts read;
// returns the log's path.
inline std::string UseTempUserFolder() {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  const std::string log = tavtest::TempDir() + "/TUVO/debug.txt";
  remove(log.c_str());
  LocalInit();
  g_localization_id = 0;
  return log;
}

class ContentLevelBase : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    log_ = UseTempUserFolder();
  }
  void TearDown() override {
    TAV_MissionPartFree();
    WalkerModelFree();  // a stopped walker's body lives in this world
    FreeLevel();
    FreePhysic();
    for (int i = 0; i < MAX_MODELS; i++) {
      m_model[i].Unload(0);
      b_model[i].Unload(0);
    }
    FreeLoadedModels();
    FreeLoadedTextures();
    TAV_FreeTextureManager();
  }
  // The level of map `map` as the level start makes it, flown by type `type`.
  void Generate(int map, int type) {
    ASSERT_TRUE(InitPhysic());
    ASSERT_TRUE(TAV_LoadModelList("data/model_global.txt", true));
    level = map;
    LoadMapData(map);
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/model.txt", map);
    TAV_LoadList(path, false);
    LoadVehicleData(0, type, true);
    LoadVehicleModel(type, true, 0);
    GenerateLevel(map);
  }
  // The clocks and state a mission run starts from: 60 frames per second, the game clock at 1 s,
  // not paused, a mission (not free flight), no fade pending, fresh stats with the tutorial done.
  void StartMissionClocks() {
    g_rt = 1.0f;
    granica_fps = fps = 60.0f;
    g_timer = 1000;
    g_pause = false;
    czyfreefly = false;
    GameFadeClear();
    for (int i = 0; i < 11; i++) stats[i] = 0;
    stats[10] = 1;  // tutorial done
  }
  // One 60 Hz frame of a mission: the game's update, then the mission logic as the last render
  // stage runs it.
  void Frame() {
    g_timer += 17;
    UpdateGame();
    UpdateMission();
  }
  // The helicopter resting on the ground in the middle of the current part's first target.
  void SetDownAtGoal() {
    const game_missions_target_t& t = g_mission.part[g_mission.part_index].target[0];
    const float x = t.target_point[0], z = t.target_point[2];
    const float bottom = std::fabs(m_model[0].box_min[1]);
    HelicopterDelete();
    HelicopterCreate(&m_model[0], x, GetLandHeight(x, z) + bottom + 0.4f, z, vehicle[0].heading, vehicle[0].mass);
    HelicopterReset();
  }
  std::string Log() { return tavtest::ReadText(log_); }
  std::string log_;
  tavtest::TerrainGrid grid_;
};


}  // namespace contenttest
