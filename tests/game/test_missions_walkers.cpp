// Walker program files (round trip, malformed files, the save through a temporary file), the
// level, mission and building set-up, and the walker motion: positions at given frames along a
// program over a sloped ground, stops with animation steps, vehicles accelerating and braking,
// the pilot stopping a collision walker, removal from the table and the draw passes.
#include <GL/glew.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "buildings.h"
#include "gl_env.h"
#include "missions.h"
#include "ms3d_builder.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_world.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "tav_sys.h"
#include "test_util.h"

namespace {

// The lines the log gained since the last call (the log lives in the tests' per-user folder).
std::string NewLogLines() {
  static size_t seen = 0;
  if (szPathfolder[0] == '\0') {
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  }
  const std::string log = tavtest::ReadText(tavtest::TempDir() + "/TUVO/debug.txt");
  const std::string fresh = log.size() > seen ? log.substr(seen) : std::string();
  seen = log.size();
  return fresh;
}

// A walker record in a known state: defaults plus a program of two points along +z.
void TwoPointProgram(t_actor_walker& w) {
  ActorWalkerInitDefault(&w);
  w.actor_y = 0;
  w.point_max = 2;
  for (int i = 0; i < 2; i++) {
    t_program_point& p = w.point[i];
    p = t_program_point();
    p.posit[2] = 10.0f * i;
    p.next = 1 - i;
    p.prev = 1 - i;
    p.reverse = -1;  // a draw of 0..100 is always above it: always forward
  }
}

std::string ProgramText(const char* extra) {
  return std::string(
             "#actor_index 5\n#actor_run 20\n#actor_walk 16\n#actor_y 1.5\n#point_max 2\n"
             "#posit 0 1 0 2\n#next 0 1\n#prev 0 1\n#posit 1 4 0 8\n#next 1 0\n#prev 1 0\n"
             "#point_anim_max 1 1\n#point_anim_data_index 1 0 7\n") +
         extra;
}

// Loads text as a program into w; the result of the reader.
bool LoadText(t_actor_walker& w, const std::string& text, const char* name = "program.txt") {
  const std::string path = tavtest::TempDir() + "/" + name;
  EXPECT_TRUE(tavtest::WriteFile(path, text));
  return ActorWalkerLoadProgram(&w, path.c_str());
}

class WalkerFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    WalkerModelFree();
    g_walker_level_max = 0;
  }
  t_actor_walker w;
};

TEST_F(WalkerFiles, SavedProgramLoadsBackField_by_field) {
  ActorWalkerInitDefault(&w);
  w.actor_index = 12;
  w.actor.actor_run = 20;
  w.actor.actor_walk = 18;
  w.actor_y = 2.25f;
  w.actor_raycast = 1;
  w.actor_collision = 0;
  w.point_max = 3;
  for (int i = 0; i < 3; i++) {
    t_program_point& p = w.point[i];
    p.repeat = i == 1;
    p.rad = 0.5f * (i + 1);
    p.posit[0] = 100.5f + i;
    p.posit[1] = -2.0f;
    p.posit[2] = 7.25f * i;
    p.idle = 10 * i;
    p.reverse = 30 + i;
    p.next = (i + 1) % 3;
    p.prev = (i + 2) % 3;
    p.point_anim_max = i;
    for (int j = 0; j < i; j++) p.point_anim_data[j] = {static_cast<uint8_t>(j % 2), 5 + j, 3000 + j};
  }
  const std::string path = tavtest::TempDir() + "/saved.txt";
  ASSERT_TRUE(ActorWalkerSaveProgram(&w, path.c_str()));
  EXPECT_FALSE(TAV_ExistFile((path + ".tmp").c_str()));
  const std::string text = tavtest::ReadText(path);
  EXPECT_EQ(text.substr(0, text.find('\n')), "#actor_index     12");

  t_actor_walker back;
  ActorWalkerInitDefault(&back);
  ASSERT_TRUE(ActorWalkerLoadProgram(&back, path.c_str()));
  EXPECT_EQ(back.actor_index, 12);
  EXPECT_EQ(back.actor.actor_run, 20);
  EXPECT_EQ(back.actor.actor_walk, 18);
  EXPECT_FLOAT_EQ(back.actor_y, 2.25f);
  EXPECT_EQ(back.actor_raycast, 1);
  EXPECT_EQ(back.actor_collision, 0);
  EXPECT_EQ(back.point_max, 3);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const t_program_point& a = w.point[i];
    const t_program_point& b = back.point[i];
    EXPECT_EQ(b.repeat, a.repeat);
    EXPECT_FLOAT_EQ(b.rad, a.rad);
    for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(b.posit[k], a.posit[k]);
    EXPECT_EQ(b.idle, a.idle);
    EXPECT_EQ(b.reverse, a.reverse);
    EXPECT_EQ(b.next, a.next);
    EXPECT_EQ(b.prev, a.prev);
    EXPECT_EQ(b.point_anim_max, a.point_anim_max);
    for (int j = 0; j < a.point_anim_max; j++) {
      EXPECT_EQ(b.point_anim_data[j].loop, a.point_anim_data[j].loop);
      EXPECT_EQ(b.point_anim_data[j].index, a.point_anim_data[j].index);
      EXPECT_EQ(b.point_anim_data[j].delay, a.point_anim_data[j].delay);
    }
  }
}

TEST_F(WalkerFiles, FailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string path = tavtest::TempDir() + "/kept.txt";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("old program\n")));
  // The temporary file cannot be made where a folder of that name stands.
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
  TwoPointProgram(w);
  NewLogLines();
  EXPECT_FALSE(ActorWalkerSaveProgram(&w, path.c_str()));
  const std::string log = NewLogLines();
  EXPECT_NE(log.find("could not be written"), std::string::npos) << log;
  EXPECT_EQ(tavtest::ReadText(path), "old program\n");
  rmdir((path + ".tmp").c_str());
  // A folder that does not exist gives false as well.
  EXPECT_FALSE(ActorWalkerSaveProgram(&w, (tavtest::TempDir() + "/none/p.txt").c_str()));
}

// A readable file is a program: a line that would reach outside the records (an index past the
// tables, numbers past int held at its ends rather than wrapped onto a real point, an animation
// past the sets) is logged and ignored, and the rest is kept.
TEST_F(WalkerFiles, MalformedLinesAreIgnoredAndTheRestKept) {
  struct Case {
    const char* name;
    std::string text;
    bool logged;
    std::function<void(const t_actor_walker&)> check;
  };
  auto sound = [](const t_actor_walker& w) {
    EXPECT_EQ(w.point_max, 2);
    EXPECT_EQ(w.actor_index, 5);
    EXPECT_EQ(w.point[1].point_anim_data[0].index, 7);
  };
  auto untouched = [](const t_actor_walker& w) {
    EXPECT_EQ(w.point_max, 0);
    EXPECT_EQ(w.actor_index, 3);
    EXPECT_FLOAT_EQ(w.point[0].rad, 0.25f);
  };
  const Case cases[] = {
      {"sound program", ProgramText(""), false, sound},
      {"point index 100", ProgramText("#rad 100 2.0\n"), true, sound},
      {"point index past int", ProgramText("#rad 4294967296 2.0\n#idle 4294967296 9\n"), true,
       [](const t_actor_walker& w) {
         EXPECT_FLOAT_EQ(w.point[0].rad, 0.25f);  // not wrapped onto point 0
         EXPECT_EQ(w.point[0].idle, 0);
       }},
      {"value past int", ProgramText("#idle 1 99999999999\n#reverse 1 -99999999999\n"), false,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point[1].idle, INT_MAX);
         EXPECT_EQ(w.point[1].reverse, INT_MIN);
       }},
      {"negative point index", ProgramText("#idle -1 50\n"), true, sound},
      {"step index 10", ProgramText("#point_anim_data_delay 1 10 500\n"), true, sound},
      {"animation 30", ProgramText("#point_anim_data_index 1 0 30\n#actor_walk 30\n"), true,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point[1].point_anim_data[0].index, 7);
         EXPECT_EQ(w.actor.actor_walk, 16);
       }},
      {"negative animations are none", ProgramText("#point_anim_data_index 1 0 -3\n#actor_run -1\n"), false,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point_max, 2);
         EXPECT_EQ(w.point[1].point_anim_data[0].index, -3);
         EXPECT_EQ(w.actor.actor_run, -1);
       }},
      {"actor kind 27", ProgramText("#actor_index 27\n"), true, sound},
      {"step count 11", ProgramText("#point_anim_max 0 11\n"), true,
       [](const t_actor_walker& w) { EXPECT_EQ(w.point[0].point_anim_max, 0); }},
      {"too few words", ProgramText("#posit 0 1 2\n#next 1\n#point_anim_data_loop 0 0\n"), true, sound},
      {"radius not a number", ProgramText("#rad 0 nan\n#rad 1 -3\n"), true,
       [](const t_actor_walker& w) { EXPECT_FLOAT_EQ(w.point[0].rad, 0.25f); }},
      {"neighbour past the points, inside the table", ProgramText("#next 1 5\n"), false,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point_max, 2);
         EXPECT_EQ(w.point[1].next, 5);
       }},
      {"neighbour outside the table", ProgramText("#next 1 100\n#prev 0 -1\n"), true,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point[1].next, 0);
         EXPECT_EQ(w.point[0].prev, 1);
       }},
      {"point_max 0", "#point_max 0\n#posit 0 1 2 3\n", false,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point_max, 0);
         EXPECT_FLOAT_EQ(w.point[0].posit[2], 3.0f);
       }},
      {"point_max above 100", "#point_max 101\n#actor_y 2\n", true,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point_max, 0);
         EXPECT_FLOAT_EQ(w.actor_y, 2.0f);
       }},
      {"no point_max", "#posit 0 1 2 3\n#next 0 0\n", false,
       [](const t_actor_walker& w) {
         EXPECT_EQ(w.point_max, 0);
         EXPECT_FLOAT_EQ(w.point[0].posit[0], 1.0f);
       }},
      {"empty file", "", false, untouched},
      {"line of 600 characters", ProgramText((std::string("#rad 0 ") + std::string(600, '7')).c_str()),
       true, sound},
      {"0xFF ends lines", "#point_max 1\xff#next 0 0\xff#prev 0 0", false,
       [](const t_actor_walker& w) { EXPECT_EQ(w.point_max, 1); }},
      {"binary bytes", std::string("\x00\x01#\x80\x90\n#point_max\x00 2\n", 20), true, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPointProgram(w);
    w.point_max = 0;  // a fresh walker: a file must name its points
    w.point[0].rad = 0.25f;
    w.point[0].idle = 0;
    w.actor_index = 3;
    NewLogLines();
    EXPECT_TRUE(LoadText(w, c.text));
    const std::string log = NewLogLines();
    EXPECT_EQ(!log.empty(), c.logged) << log;
    c.check(w);
    // Whatever was kept stays inside the records.
    EXPECT_GE(w.point_max, 0);
    EXPECT_LE(w.point_max, WALKER_POINT_MAX);
    EXPECT_LE(w.actor_index, ACTOR_SOURCE_MAX - 1);
    for (const t_program_point& p : w.point) {
      ASSERT_TRUE(p.next >= 0 && p.next < WALKER_POINT_MAX && p.prev >= 0 && p.prev < WALKER_POINT_MAX);
      ASSERT_TRUE(p.point_anim_max >= 0 && p.point_anim_max <= WALKER_STEP_MAX);
      ASSERT_TRUE(std::isfinite(p.rad) && p.rad >= 0);
    }
  }
  // A missing file is not a program.
  EXPECT_FALSE(ActorWalkerLoadProgram(&w, (tavtest::TempDir() + "/missing.txt").c_str()));
}

TEST_F(WalkerFiles, KeysAreReadWithoutRegardToCase) {
  TwoPointProgram(w);
  ASSERT_TRUE(LoadText(w, "#POINT_MAX 1\n#Next 0 0\n#PREV 0 0\n#Actor_Y 4.5\n"));
  EXPECT_EQ(w.point_max, 1);
  EXPECT_FLOAT_EQ(w.actor_y, 4.5f);
}

// ---- set-up from the data folders

class WalkerSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(getcwd(cwd_, sizeof(cwd_)) != nullptr, true);
    root_ = tavtest::MakeTempSubdir("walker_data");
    ASSERT_EQ(chdir(root_.c_str()), 0);
    level = 3;
    g_mission.mission_number = 2;
    g_walker_level_max = 0;
    for (t_actor_walker& w : g_walker)
      for (t_program_point& p : w.point) p = t_program_point();
  }
  void TearDown() override {
    WalkerModelFree();
    g_walker_level_max = 0;
    level = 1;
    g_mission.mission_number = 0;
    EXPECT_EQ(chdir(cwd_), 0);
  }
  void Program(const std::string& folder, int k) {
    const std::string dir = root_ + folder;
    mkdir((root_ + "data").c_str(), 0755);
    mkdir((root_ + "data/program").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(tavtest::WriteFile(dir + "/program" + std::to_string(k) + ".txt", ProgramText("")));
  }
  char cwd_[1024];
  std::string root_;
};

// Each program file starts from a fresh record: a file without points (or with none) does not
// walk the last level's points of its slot, and is still a walker of the level.
TEST_F(WalkerSetUp, ProgramsStartFromAFreshRecord) {
  Program("data/program/map03", 0);
  WalkerLevelInit();
  ASSERT_EQ(g_walker_max, 1);
  ASSERT_EQ(g_walker[0].point_max, 2);
  level = 4;
  const std::string dir = root_ + "data/program/map04";
  mkdir(dir.c_str(), 0755);
  for (const char* text : {"#actor_index 6\n", "#actor_index 6\n#point_max 0\n"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(tavtest::WriteFile(dir + "/program0.txt", text));
    WalkerLevelInit();
    ASSERT_EQ(g_walker_max, 1);
    const t_actor_walker& w = g_walker[0];
    EXPECT_EQ(w.actor_index, 6);
    EXPECT_EQ(w.point_max, 0);
    EXPECT_FLOAT_EQ(w.actor_y, 0.0f);
    EXPECT_EQ(w.actor.actor_walk, 2);
    for (int i = 0; i < 2; i++) {
      EXPECT_FLOAT_EQ(w.point[i].posit[0], 0.0f);
      EXPECT_FLOAT_EQ(w.point[i].posit[2], 0.0f);
      EXPECT_EQ(w.point[i].next, 0);
      EXPECT_EQ(w.point[i].point_anim_max, 0);
    }
    EXPECT_FLOAT_EQ(w.actor.posit.x, 0.0f);
    EXPECT_FLOAT_EQ(w.actor.posit.z, 0.0f);
  }
}

TEST_F(WalkerSetUp, EmptyFolderGivesNoWalkers) {
  g_walker_max = 5;
  WalkerLevelInit();
  EXPECT_EQ(g_walker_max, 0);
}

TEST_F(WalkerSetUp, LevelProgramsStopAtTheFirstGapAndMissionProgramsFollow) {
  Program("data/program/map03", 0);
  Program("data/program/map03", 2);
  WalkerLevelInit();
  ASSERT_EQ(g_walker_max, 1);
  const t_actor_walker& w = g_walker[0];
  EXPECT_EQ(w.actor_index, 5);
  EXPECT_EQ(w.actor.anim, 16);  // its walking animation
  EXPECT_EQ(w.point_index, 0);
  EXPECT_FLOAT_EQ(w.actor.posit.x, 1.0f);
  EXPECT_FLOAT_EQ(w.actor.posit.y, 1.5f);
  EXPECT_FLOAT_EQ(w.actor.posit.z, 2.0f);
  EXPECT_EQ(w.target_index, 1);
  EXPECT_FLOAT_EQ(w.target_yaw, TAV_LookAtX(1, 2, 4, 8));
  g_walker_level_max = g_walker_max;

  mkdir((root_ + "data/program/map03").c_str(), 0755);
  Program("data/program/map03/mission2", 0);
  Program("data/program/map03/mission2", 1);
  WalkerLevelMissionInit();
  EXPECT_EQ(g_walker_max, 3);
  // A restart replaces the mission walkers instead of adding more.
  WalkerLevelMissionInit();
  EXPECT_EQ(g_walker_max, 3);
  WalkerMissionModelFree();
  EXPECT_EQ(g_walker_max, 1);
}

TEST_F(WalkerSetUp, ReverseChanceDecidesTheFirstDirection) {
  t_actor_walker& w = g_walker[0];
  TwoPointProgram(w);
  w.point_max = 3;
  w.point[0].next = 1;
  w.point[0].prev = 2;
  w.point[2] = w.point[1];
  w.point[0].reverse = 100;  // always backward
  for (int i = 0; i < 20; i++) {
    ActorWalkerSetStartPosition(&w, 0, 0);
    EXPECT_EQ(w.target_index, 2);
    EXPECT_EQ(w.reverse_dir, 1);
  }
  w.point[0].reverse = 0;  // forward unless the draw is 0
  int forward = 0;
  for (int i = 0; i < 200; i++) {
    ActorWalkerSetStartPosition(&w, 0, 0);
    forward += w.target_index == 1;
  }
  EXPECT_GE(forward, 190);
}

// A building model: a "#walker" joint naming the point count and kind, and point joints.
ms3dtest::Model WalkerBuilding(const std::string& head) {
  const float lo[3] = {-1, 0, -1}, hi[3] = {1, 2, 1};
  ms3dtest::Model m = tavtest::BoxModel(lo, hi, "house");
  m.comments = true;
  auto joint = [&](const char* name, float x, float y, float z, const std::string& comment) {
    ms3dtest::Joint j;
    j.name = name;
    j.pos[0] = x;
    j.pos[1] = y;
    j.pos[2] = z;
    m.joints.push_back(j);
    m.joint_comments.push_back({static_cast<int32_t>(m.joints.size() - 1), comment, {}});
  };
  joint("#walker", 0, 0, 0, head);
  joint("p0", 2, 0.5f, 0, "#walker_index 0 1.5");
  joint("p1", 0, 0.7f, 4, "#walker_index 1 2.0 55 70");
  joint("p7", 0, 0, 9, "#walker_index 7 1.0");  // beyond the count: no point
  return m;
}

TEST_F(WalkerSetUp, BuildingJointsMakeAWalker) {
  tavtest::PhysicWorld world;
  ASSERT_TRUE(tavtest::LoadModel(b_model[5], WalkerBuilding("#walker_max 2 #walker_actor_index 40"),
                                 "walker_house.ms3d"));
  auto body = tavtest::MakeBox(world, btVector3(1, 1, 1), 0, tavtest::At(100, 0, 50));
  MAXBUILDINGS = 1;
  building[0].type = 5;
  g_physic_building[0].matrix = tavtest::At(100, 0, 50);
  g_physic_building[0].body = body.get();
  g_walker_max = 0;
  WalkerLevelBuildingsInit();
  ASSERT_EQ(g_walker_max, 1);
  const t_actor_walker& w = g_walker[0];
  EXPECT_GE(w.actor_index, 4);
  EXPECT_LE(w.actor_index, 9);
  EXPECT_EQ(w.point_max, 2);
  EXPECT_FLOAT_EQ(w.point[0].posit[0], 102.0f);
  EXPECT_FLOAT_EQ(w.point[0].posit[2], 50.0f);
  EXPECT_FLOAT_EQ(w.point[1].posit[1], 0.5f);  // the height of point 0's joint
  EXPECT_FLOAT_EQ(w.point[0].rad, 1.5f);
  EXPECT_EQ(w.point[0].idle, 20);
  EXPECT_EQ(w.point[1].idle, 55);
  EXPECT_EQ(w.point[1].reverse, 70);
  EXPECT_EQ(w.point[0].next, 1);
  EXPECT_EQ(w.point[0].prev, 1);
  EXPECT_EQ(w.point[1].point_anim_max, 3);
  EXPECT_EQ(w.point[1].point_anim_data[1].index, 14);
  EXPECT_FLOAT_EQ(w.actor.posit.y, 0.5f);

  // Not with 99 walkers in use.
  g_walker_max = 99;
  WalkerLevelBuildingsInit();
  EXPECT_EQ(g_walker_max, 99);
  g_walker_max = 1;

  // A point count above what a program holds is refused with a log line.
  b_model[5].Unload(0);
  ASSERT_TRUE(tavtest::LoadModel(b_model[5], WalkerBuilding("#walker_max 101"), "walker_house2.ms3d"));
  NewLogLines();
  WalkerLevelBuildingsInit();
  EXPECT_NE(NewLogLines().find("refused"), std::string::npos);
  EXPECT_EQ(g_walker_max, 1);

  WalkerModelFree();
  g_physic_building[0].body = nullptr;
  MAXBUILDINGS = 0;
  b_model[5].Unload(0);
}

// ---- motion

class WalkerMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dynamicsWorld = world_.world();
    g_rt = 1.0f;
    g_time_real = 100000;
    cam.x = 0;
    cam.y = 1000;
    cam.z = 0;
    g_player_active = false;
    g_physic_player = nullptr;
    const float lo[3] = {-0.3f, 0, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
    ASSERT_TRUE(tavtest::LoadModel(g_actor_source[5], tavtest::BoxModel(lo, hi, "man"), "walker_man.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(g_actor_source[22], tavtest::BoxModel(lo, hi, "car"), "walker_car.ms3d"));
  }
  void TearDown() override {
    WalkerModelFree();
    g_actor_source[5].Unload(0);
    g_actor_source[22].Unload(0);
    m_dynamicsWorld = nullptr;
    g_player_active = false;
    g_physic_player = nullptr;
  }
  // Walker 0 on the two-point program, set up as the level set-up does.
  t_actor_walker& Start(int kind, bool raycast) {
    t_actor_walker& w = g_walker[0];
    TwoPointProgram(w);
    w.actor_index = kind;
    w.actor_raycast = raycast;
    ActorWalkerModelInit(&w, w.actor.actor_walk);
    ActorWalkerSetStartPosition(&w, 0, 0);
    g_walker_max = 1;
    return w;
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) {
      ActorWalkerUpdate(&g_walker[0], true);
      g_time_real += 16;
    }
  }
  tavtest::PhysicWorld world_;
};

TEST_F(WalkerMotion, WalksItsPointsFollowingASlope) {
  // Ground rising by 0.1 per unit of z.
  btVector3 n(0, 1, -0.1f);
  n.normalize();
  TAV_PhysicRigid ground(world_, new btStaticPlaneShape(n, 0), 0, GetIdentityMatrix());
  t_actor_walker& w = Start(5, true);
  EXPECT_FLOAT_EQ(w.actor.yaw, 0);  // facing +z, toward point 1
  Frames(100);
  EXPECT_NEAR(w.actor.posit.x, 0, 1e-4);
  EXPECT_NEAR(w.actor.posit.z, 2.5f, 1e-3);
  EXPECT_NEAR(w.actor.posit.y, 0.25f, 1e-3);
  EXPECT_NEAR(w.matrix.posit.y, 0.25f, 1e-3);
  Frames(250);  // z 8.75: not yet within 1.0 of point 1
  EXPECT_EQ(w.point_index, 0);
  Frames(20);
  EXPECT_EQ(w.point_index, 1);
  EXPECT_EQ(w.target_index, 0);
  EXPECT_NEAR(w.actor.posit.y, 0.1f * w.actor.posit.z, 1e-3);
  // It turns back at no more than 3.375 degrees a frame.
  const float before = w.actor.yaw;
  Frames(1);
  EXPECT_NEAR(std::fabs(w.actor.yaw - before), 3.375f, 1e-3);
}

TEST_F(WalkerMotion, WithoutRaycastItKeepsItsHeight) {
  t_actor_walker& w = Start(5, false);
  w.actor_y = 4.0f;
  Frames(10);
  EXPECT_FLOAT_EQ(w.actor.posit.y, 4.0f);
  EXPECT_NEAR(w.actor.posit.z, 0.25f, 1e-4);
}

TEST_F(WalkerMotion, WalkBCoversThreeQuarters) {
  t_actor_walker& w = Start(5, false);
  w.actor.anim = 18;
  Frames(100);
  EXPECT_NEAR(w.actor.posit.z, 1.875f, 1e-3);
}

TEST_F(WalkerMotion, StopsAtAPointPlaysItsStepAndWalksOn) {
  t_actor_walker& w = Start(5, false);
  t_program_point& p1 = w.point[1];
  p1.idle = 101;  // always stops
  p1.point_anim_max = 1;
  p1.point_anim_data[0] = {1, 0, 2000};
  Frames(362);
  ASSERT_EQ(w.point_index, 1);
  EXPECT_FALSE(w.walking);
  Frames(1);
  EXPECT_EQ(w.actor.anim, 0);
  EXPECT_GE(w.step_delay, 1000);
  EXPECT_LE(w.step_delay, 2000);
  const float z = w.actor.posit.z;
  const int32_t began = w.step_time;
  while (static_cast<int32_t>(g_time_real) - began <= w.step_delay) {
    Frames(1);
    EXPECT_FLOAT_EQ(w.actor.posit.z, z);
  }
  Frames(2);
  EXPECT_TRUE(w.walking);
  EXPECT_EQ(w.actor.anim, w.actor.actor_walk);
  Frames(200);
  EXPECT_LT(w.actor.posit.z, z - 1.0f);  // on its way back to point 0
}

TEST_F(WalkerMotion, RepeatWithFullIdleChainsStepsWithoutEnd) {
  t_actor_walker& w = Start(5, false);
  t_program_point& p1 = w.point[1];
  p1.idle = 101;
  p1.repeat = 1;
  p1.point_anim_max = 2;
  p1.point_anim_data[0] = {1, 0, 1500};
  p1.point_anim_data[1] = {1, 12, 1500};
  Frames(362);
  ASSERT_EQ(w.point_index, 1);
  const float z = w.actor.posit.z;
  for (int i = 0; i < 1000; i++) {  // 16 s: several steps of at most 1.5 s
    Frames(1);
    ASSERT_FALSE(w.walking);
    ASSERT_TRUE(w.actor.anim == 0 || w.actor.anim == 12) << w.actor.anim;
  }
  EXPECT_FLOAT_EQ(w.actor.posit.z, z);
}

TEST_F(WalkerMotion, PeopleCrouchUnderTheRotorAndWalkersWithoutCollisionDoNot) {
  t_actor_walker& w = Start(5, false);
  devmode = true;
  TAV_global_state[72] = 1;  // the developer's rotor key: every rotor test says yes
  Frames(1);
  EXPECT_EQ(w.actor.anim, 17);  // walking: the under-rotor walk
  w.walking = 0;
  w.step_loop = 1;
  w.step_delay = -1;  // stays
  ActorSetAnimation(&w.actor, 0);
  Frames(1);
  EXPECT_EQ(w.actor.anim, 22);  // standing: crouched
  TAV_global_state[72] = 0;
  Frames(1);
  EXPECT_EQ(w.actor.anim, 0);
  TAV_global_state[72] = 1;
  w.actor_collision = 0;
  Frames(1);
  EXPECT_EQ(w.actor.anim, 0);
  TAV_global_state[72] = 0;
  devmode = false;
}

// A walker stopped beside the helicopter under its turning rotor crouches for as long as the rotor
// turns over it, through the stop and after it; it does not switch to idle and back each frame.
TEST_F(WalkerMotion, AStoppedWalkerUnderTheRotorKeepsItsCrouch) {
  t_actor_walker& w = Start(5, false);
  w.step_delay = 0;  // no step played yet: the stop lasts its own 5 to 10 s
  Frames(40);
  auto pilot = tavtest::MakeSphere(world_, 0.5f, 0, tavtest::At(1.0f, 0, 1.5f));
  g_physic_player = pilot.get();
  g_player_active = true;
  Frames(1);
  ASSERT_FALSE(w.walking);
  devmode = true;
  TAV_global_state[72] = 1;  // every rotor test says yes
  for (int i = 0; i < 60 * 12; i++) {  // past the longest stop of 10 s
    Frames(1);
    ASSERT_EQ(w.actor.anim, 22) << "frame " << i;
    ASSERT_FALSE(w.walking);
  }
  TAV_global_state[72] = 0;
  devmode = false;
  Frames(1);
  EXPECT_EQ(w.actor.anim, 0);  // the rotor clear: idle by the pilot
  g_player_active = false;
  g_physic_player = nullptr;
}

TEST_F(WalkerMotion, ThePilotStopsACollisionWalker) {
  t_actor_walker& w = Start(5, false);
  Frames(40);  // z 1.0
  auto pilot = tavtest::MakeSphere(world_, 0.5f, 0, tavtest::At(1.0f, 0, 1.5f));
  g_physic_player = pilot.get();
  g_player_active = true;
  Frames(1);
  EXPECT_FALSE(w.walking);
  EXPECT_EQ(w.actor.anim, 0);
  EXPECT_NE(w.body, nullptr);
  const float z = w.actor.posit.z;
  Frames(30);
  EXPECT_FLOAT_EQ(w.actor.posit.z, z);
  EXPECT_GT(w.actor.yaw, 0);  // turning toward him, on its right
  g_player_active = false;
  g_physic_player = nullptr;
  pilot.reset();

  // A walker without collision ignores him.
  WalkerModelFree();
  t_actor_walker& v = Start(5, false);
  v.actor_collision = 0;
  auto again = tavtest::MakeSphere(world_, 0.5f, 0, tavtest::At(0, 0, 0.5f));
  g_physic_player = again.get();
  g_player_active = true;
  Frames(10);
  EXPECT_TRUE(v.walking);
  EXPECT_NEAR(v.actor.posit.z, 0.25f, 1e-4);
}

TEST_F(WalkerMotion, VehicleAcceleratesBrakesAndBecomesAnObstacle) {
  t_actor_walker& w = Start(22, false);
  ASSERT_TRUE(w.vehicle);
  EXPECT_EQ(w.drive, 2);
  EXPECT_FLOAT_EQ(w.speed, 0.125f);
  Frames(124);
  EXPECT_LT(w.vehicle_speed, 0.125f);
  Frames(1);
  EXPECT_NEAR(w.vehicle_speed, 0.125f, 1e-5);
  w.drive = 1;
  w.step_time = static_cast<int32_t>(g_time_real);
  w.stop_delay = 5000;
  Frames(12);
  EXPECT_EQ(w.drive, 1);
  Frames(1);
  EXPECT_EQ(w.drive, 0);
  EXPECT_FLOAT_EQ(w.vehicle_speed, 0);
  ASSERT_NE(w.body, nullptr);
  // It waits out its stop, then drives on without the body.
  g_time_real += 5100;
  Frames(1);
  EXPECT_EQ(w.drive, 2);
  EXPECT_EQ(w.body, nullptr);
}

TEST_F(WalkerMotion, RemovingAWalkerMovesTheLaterOnesWhole) {
  for (int i = 0; i < 3; i++) {
    t_actor_walker& w = g_walker[i];
    TwoPointProgram(w);
    w.actor_index = 5;
    w.point[0].idle = 10 + i;
    ActorWalkerModelInit(&w, 2);
  }
  g_walker_max = 3;
  g_walker[2].body = new TAV_PhysicRigid(world_, new btBoxShape(btVector3(1, 1, 1)), 0, GetIdentityMatrix());
  WalkerRemove(0);
  ASSERT_EQ(g_walker_max, 2);
  EXPECT_EQ(g_walker[0].point[0].idle, 11);
  EXPECT_EQ(g_walker[1].point[0].idle, 12);
  EXPECT_NE(g_walker[1].body, nullptr);
  EXPECT_EQ(g_walker[2].body, nullptr);
  EXPECT_EQ(g_walker[2].actor.model.num_vertices, 0u);
  EXPECT_NE(g_walker[0].actor.model.vertices, g_walker[1].actor.model.vertices);
  WalkerRemove(5);  // not in use: nothing
  EXPECT_EQ(g_walker_max, 2);
}

TEST_F(WalkerMotion, CopyIsDeep) {
  t_actor_walker& w = Start(5, false);
  t_actor_walker& c = g_walker[1];
  ActorWalkerCopy(&c, &w);
  EXPECT_EQ(c.point_max, 2);
  EXPECT_EQ(c.actor.anim, w.actor.anim);
  EXPECT_NE(c.actor.model.vertices, w.actor.model.vertices);
  ActorWalkerModelFree(&w);
  EXPECT_GT(c.actor.model.num_vertices, 0u);
  g_walker_max = 2;
}

}  // namespace

namespace {

// The three passes: the main colour pass marks the walkers it drew, the others do not; nothing
// behind the camera or beyond the pass's range is drawn; no GL error.
class WalkerDraw : public tavtest::GlTest {
 protected:
  void TearDown() override {
    WalkerModelFree();
    g_actor_source[5].Unload(0);
  }
};

TEST_F(WalkerDraw, MainPassMarksTheWalkersInView) {
  const float lo[3] = {-0.3f, 0, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
  ASSERT_TRUE(tavtest::LoadModel(g_actor_source[5], tavtest::BoxModel(lo, hi, "man"), "draw_man.ms3d"));
  const float z[3] = {-20, 30, -300};  // in view, behind, too far
  for (int i = 0; i < 3; i++) {
    t_actor_walker& w = g_walker[i];
    TwoPointProgram(w);
    w.actor_index = 5;
    w.point[0].posit[2] = z[i];
    w.point[1].posit[2] = z[i] - 10;
    ActorWalkerModelInit(&w, 2);
    ActorWalkerSetStartPosition(&w, 0, 0);
  }
  g_walker_max = 3;
  tavtest::PerspectiveView(90, 0.1, 1000);
  g_Frustum.UpdateFrustum();
  cam.x = cam.y = cam.z = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  WalkerRender(1, 0);  // a reflection pass
  EXPECT_FALSE(g_walker[0].visible);
  ActorRender(0, 0);
  EXPECT_TRUE(g_walker[0].visible);
  EXPECT_FALSE(g_walker[1].visible);
  EXPECT_FALSE(g_walker[2].visible);
  ActorRenderNormal();
  ActorRenderShadow();
  ActorWalkerRender(&g_walker[0]);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
