// The menu script of automated runs: steps read from a file (comments, blank lines, commas) and the
// steps met in flight, which hold keys in the engine's key state for game time whatever the frame
// rate, keep keys down across steps, press Esc and Enter for one frame, and name keys as the
// engine's key-name table does; the steps that steer with the bound keys (walk, head, land, hover)
// and the conditions that end a step, in a test world with a box helicopter and the pilot's
// capsule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "menu_input.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

constexpr int kW = 87, kS = 83, kA = 65, kD = 68, kUp = 38, kEnter = 13, kEscape = 27, kLShift = 160,
              kShift = 16;

class MenuScriptFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(TAV_global_state, 0, sizeof TAV_global_state);
    g_pause = false;
    g_rt = 1.0f;
  }
  void TearDown() override {
    MenuScriptLoad(nullptr);
    memset(TAV_global_state, 0, sizeof TAV_global_state);
    g_rt = 1.0f;
  }
  static std::string Verb() { return MenuScriptCurrent() ? MenuScriptCurrent()->verb : "(end)"; }
  static bool Held(int code) { return TAV_global_state[code] != 0; }
};

TEST_F(MenuScriptFlight, AFileGivesOneStepALineOrCommaWithoutCommentsAndBlankLines) {
  const std::string path = tavtest::MakeTempSubdir("script") + "play.txt";
  ASSERT_TRUE(tavtest::WriteFile(path,
                                 "# the profile screen\n"
                                 "row 2, enter\n"
                                 "\n"
                                 "  type Pilot   # a name\r\n"
                                 "hold Num 4 1.5\n"
                                 "wait 2"));
  MenuScriptLoad(("@" + path).c_str());
  ASSERT_TRUE(MenuScriptActive());
  const char* expected[][2] = {{"row", "2"}, {"enter", ""}, {"type", "Pilot"}, {"hold", "Num 4 1.5"}, {"wait", "2"}};
  for (const auto& e : expected) {
    ASSERT_NE(MenuScriptCurrent(), nullptr) << e[0];
    EXPECT_EQ(MenuScriptCurrent()->verb, e[0]);
    EXPECT_EQ(MenuScriptCurrent()->arg, e[1]);
    MenuScriptAdvance();
  }
  EXPECT_EQ(MenuScriptCurrent(), nullptr);

  // A file that cannot be read leaves a script without steps: the run ends at its first screen.
  MenuScriptLoad("@/no/such/folder/play.txt");
  EXPECT_TRUE(MenuScriptActive());
  EXPECT_EQ(MenuScriptCurrent(), nullptr);
  MenuScriptLoad("");
  EXPECT_FALSE(MenuScriptActive());
}

// A key is held for the frames that bring its game time nearest to the step's seconds: at any
// frame rate the game sees it held for the same time, within half a frame, and then let go.
TEST_F(MenuScriptFlight, AHoldLastsItsGameTimeAtAnyFrameRate) {
  for (float rt : {1.0f, 2.5f, 7.0f, 15.0f, 24.0f}) {
    MenuScriptLoad("hold W 2.5, wait 1, hold Up 0.1, wait 100");
    g_rt = rt;
    float held = 0.0f;
    int up_frames = 0;
    for (int frame = 0; frame < 5000 && MenuScriptStepNumber() < 4; frame++) {
      MenuScriptFlightFrame();
      if (Held(kW)) held += rt / 60.0f;
      if (Held(kUp)) up_frames++;
      if (Verb() == "wait") {
        EXPECT_FALSE(Held(kW) || Held(kUp)) << rt;
      }
    }
    EXPECT_EQ(MenuScriptStepNumber(), 4) << rt;
    EXPECT_NEAR(held, 2.5f, rt / 120.0f + 1e-4f) << rt;
    // A hold shorter than a frame still holds one frame.
    EXPECT_EQ(up_frames, std::max(1, static_cast<int>(std::lround(0.1f * 60.0f / rt)))) << rt;
  }
}

TEST_F(MenuScriptFlight, DownKeepsAKeyWithItsGenericCodeAcrossStepsUntilUp) {
  MenuScriptLoad("down LShift, hold W 0.5, wait 0.5, up LShift, wait 1");
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "hold");
  EXPECT_TRUE(Held(kLShift) && Held(kShift) && Held(kW));
  for (int i = 0; i < 40; i++) MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
  EXPECT_EQ(MenuScriptStepNumber(), 3);
  EXPECT_TRUE(Held(kLShift) && Held(kShift));
  EXPECT_FALSE(Held(kW));
  for (int i = 0; i < 40; i++) MenuScriptFlightFrame();
  EXPECT_EQ(MenuScriptStepNumber(), 5);
  EXPECT_FALSE(Held(kLShift) || Held(kShift) || Held(kW));
}

// Esc and Enter are pressed for one frame and the step is done at once, so the pause menu that Esc
// opens in the next frame takes the steps after it; a screen's step waits in flight.
TEST_F(MenuScriptFlight, EscAndEnterPressForOneFrame) {
  MenuScriptLoad("enter, esc, row 15, enter");
  MenuScriptFlightFrame();
  EXPECT_TRUE(Held(kEnter));
  EXPECT_EQ(Verb(), "esc");
  MenuScriptFlightFrame();
  EXPECT_FALSE(Held(kEnter));
  EXPECT_TRUE(Held(kEscape));
  EXPECT_EQ(Verb(), "row");
  MenuScriptFlightFrame();
  EXPECT_FALSE(Held(kEscape));
  EXPECT_EQ(Verb(), "row");
}

TEST_F(MenuScriptFlight, KeysAreNamedAsTheEngineNamesThemInAnyCaseOrByNumber) {
  const struct {
    const char* step;
    int code;
  } cases[] = {{"hold num 4 0.1", 100}, {"hold UP 0.1", kUp}, {"hold Space 0.1", 32}, {"hold 87 0.1", kW},
               {"hold LShift 0.1", kLShift}, {"hold Enter 0.1", kEnter}};
  for (const auto& c : cases) {
    MenuScriptLoad(c.step);
    MenuScriptFlightFrame();
    EXPECT_TRUE(Held(c.code)) << c.step;
    memset(TAV_global_state, 0, sizeof TAV_global_state);
  }
}

TEST_F(MenuScriptFlight, PauseStopsTheStepsClock) {
  MenuScriptLoad("hold W 0.5, wait 1");
  g_pause = true;
  for (int i = 0; i < 100; i++) MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "hold");
  EXPECT_TRUE(Held(kW));
  g_pause = false;
  for (int i = 0; i < 31; i++) MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
  EXPECT_FALSE(Held(kW));
}

// A step that does not reach its goal in time, or that the script cannot play (a key the table
// does not know, no time, no target, a condition it does not know), ends the run with exit code 1.
TEST_F(MenuScriptFlight, AStepThatMissesItsGoalOrCannotBePlayedEndsTheRunWithCode1) {
  for (const char* script : {"wait 0.5 until success", "hold Nokey 1", "hold W", "down Nokey",
                             "walk 5 1", "land", "hover 20", "wait 1 until sunset"}) {
    EXPECT_EXIT(
        {
          MenuScriptLoad(script);
          for (int i = 0; i < 100; i++) MenuScriptFlightFrame();
        },
        ::testing::ExitedWithCode(1), "")
        << script;
  }
}

// The steering steps in a world: flat ground at the terrain's flat height, a box helicopter whose
// nose (its `right` row) points along +z, and the pilot's capsule, with the default key bindings.
class MenuScriptSteering : public MenuScriptFlight {
 protected:
  void SetUp() override {
    MenuScriptFlight::SetUp();
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    input_ = new TAV_PlayerInput(ACTION_COUNT, 3);
    g_player_input = input_;
    PlayerInitDefaultInputKeyboard();
    heli_ = tavtest::MakeBox(*world_, btVector3(1, 1, 2), 0.0f, tavtest::At(0, 100, 0)).release();
    g_helicopter.body = heli_;
    g_helicopter.touching = 0;
    g_player_active = false;
    g_mission.part_index = 0;
    g_mission_success_booked = false;
  }
  void TearDown() override {
    PlayerFree();
    g_player_active = false;
    g_helicopter.body = nullptr;
    delete heli_;
    g_player_input = nullptr;
    delete input_;
    m_dynamicsWorld = nullptr;
    world_.reset();
    g_helicopter.touching = 0;
    g_mission_success_booked = false;
    MenuScriptFlight::TearDown();
  }
  void Velocity(float x, float y, float z) { heli_->body->setLinearVelocity(btVector3(x, y, z)); }
  void PilotAt(float x, float z) {
    PlayerFree();
    g_control_definition_player = new TAV_PhysicControlDefinition();
    PlayerCreate(tavtest::At(x, TERRAIN_FLAT_HEIGHT + 0.95f, z), 0.8f, 0.3f, 50.0f);
    g_player_active = true;
  }
  std::unique_ptr<tavtest::PhysicWorld> world_;
  TAV_PlayerInput* input_ = nullptr;
  TAV_PhysicRigid* heli_ = nullptr;
};

// "head" holds the forward cyclic and the pedal that turns the nose towards the target (the left
// pedal turns to a larger heading), none when it lies ahead, and ends within its distance.
TEST_F(MenuScriptSteering, HeadTurnsTheNoseToItsTargetWithTheBoundPedals) {
  const struct {
    float x, z;
    bool left, right;
  } cases[] = {{-50, 100, false, true}, {50, 100, true, false}, {0, 300, false, false}, {0, -300, true, false}};
  for (const auto& c : cases) {
    char step[80];
    snprintf(step, sizeof step, "head %g %g 20 60, wait 100", c.x, c.z);
    MenuScriptLoad(step);
    MenuScriptFlightFrame();
    EXPECT_EQ(Verb(), "head") << step;
    EXPECT_TRUE(Held(kUp)) << step;
    EXPECT_EQ(Held(kA), c.left) << step;
    EXPECT_EQ(Held(kD), c.right) << step;
  }
  // Within the distance the step is done and the keys are let go.
  MenuScriptLoad("head 5 10 20 60, wait 100");
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
  EXPECT_FALSE(Held(kUp) || Held(kA) || Held(kD));
}

// Far above the height the step started at and still climbing, "head" touches collective-down for
// one frame, and not again within a second.
TEST_F(MenuScriptSteering, HeadKeepsItsHeightWithShortTouchesOfTheCollective) {
  MenuScriptLoad("head 0 3000 20 60");
  MenuScriptFlightFrame();  // the step starts at height 100
  EXPECT_FALSE(Held(kS) || Held(kW));
  TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, 120, 0));
  Velocity(0, 2, 20);
  MenuScriptFlightFrame();
  EXPECT_TRUE(Held(kS));
  EXPECT_FALSE(Held(kW));
  for (int i = 0; i < 50; i++) {
    MenuScriptFlightFrame();
    EXPECT_FALSE(Held(kS)) << i;
  }
  // Sinking fast towards the ground below the start: collective-up.
  TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, 95, 0));
  Velocity(0, -3, 20);
  bool up = false;
  for (int i = 0; i < 20; i++) {
    MenuScriptFlightFrame();
    up = up || Held(kW);
  }
  EXPECT_TRUE(up);
}

// "land" presses collective-down while the helicopter sinks slower than a rate that shrinks near
// the ground, lets it go while it sinks fast enough, and ends when the helicopter touches.
TEST_F(MenuScriptSteering, LandSinksGentlyUntilTheHelicopterTouches) {
  MenuScriptLoad("land 60, wait 100");
  Velocity(0, 0, 0);
  MenuScriptFlightFrame();
  EXPECT_TRUE(Held(kS));
  Velocity(0, -10, 0);  // 90 units up: at most 8 a second
  MenuScriptFlightFrame();
  EXPECT_FALSE(Held(kS));
  TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, TERRAIN_FLAT_HEIGHT + 2, 0));
  Velocity(0, -1.5f, 0);  // 2 units up: 1 a second is enough
  MenuScriptFlightFrame();
  EXPECT_FALSE(Held(kS));
  g_helicopter.touching = 1;
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
}

// "hover" presses collective-down while the helicopter is above its height and sinks slower than
// a rate that shrinks near it, collective-up the other way round, and neither near the height (the
// auto-hover holds it there); it ends when its condition comes true.
TEST_F(MenuScriptSteering, HoverBringsTheHelicopterToItsHeightAboveTheGround) {
  const struct {
    float height, climb;
    bool down, up;
  } cases[] = {{40, 0, true, false}, {40, -5, false, false}, {10, 0, false, true},
               {10, 3, false, false}, {20.5f, 0, false, false}, {19.5f, -1, false, false}};
  for (const auto& c : cases) {
    MenuScriptLoad("hover 20 60, wait 100");
    TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, TERRAIN_FLAT_HEIGHT + c.height, 0));
    Velocity(0, c.climb, 0);
    MenuScriptFlightFrame();
    EXPECT_EQ(Verb(), "hover");
    EXPECT_EQ(Held(kS), c.down) << c.height << " " << c.climb;
    EXPECT_EQ(Held(kW), c.up) << c.height << " " << c.climb;
  }
  MenuScriptLoad("hover 20 60 until part 1, wait 100");
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "hover");
  g_mission.part_index = 1;
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
  EXPECT_FALSE(Held(kS) || Held(kW));
  g_mission.part_index = 0;
}

// "walk" presses the walking keys in the frame of the pilot's view (his body faces yaw 0: forward
// is -z, the right step +x), straight or on the diagonal, and stops within its distance; "door" is
// the helicopter's door nearer to him.
TEST_F(MenuScriptSteering, WalkUsesTheWalkingKeysTowardsItsTarget) {
  PilotAt(0, 0);
  const struct {
    const char* target;
    int keys[2];
  } cases[] = {{"0 -10", {kW, 0}}, {"0 10", {kS, 0}}, {"10 0", {kD, 0}}, {"-10 0", {kA, 0}}, {"-10 -10", {kW, kA}}};
  for (const auto& c : cases) {
    MenuScriptLoad((std::string("walk ") + c.target + " 1 30, wait 100").c_str());
    MenuScriptFlightFrame();
    for (int key : {kW, kS, kA, kD}) {
      const bool expected = key == c.keys[0] || key == c.keys[1];
      EXPECT_EQ(Held(key), expected) << c.target << " key " << key;
    }
  }
  MenuScriptLoad("walk 0.5 0 1 30, wait 100");
  MenuScriptFlightFrame();
  EXPECT_EQ(Verb(), "wait");
}

TEST_F(MenuScriptSteering, ConditionsEndAStepAsThePlayerSeesThem) {
  const struct {
    const char* condition;
    std::function<void()> make_true;
  } cases[] = {
      {"rotor", [] { g_heli_add_rot_accelerate = 20.0f; }},
      {"aboard", [] { g_player_active = false; }},
      {"landed", [] { g_helicopter.touching = 1; }},
      {"success", [] { g_mission_success_booked = true; }},
      {"part 1", [] { g_mission.part_index = 1; }},
      {"above 50", [this] { TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, TERRAIN_FLAT_HEIGHT + 60, 0)); }},
      {"slower 3", [this] { Velocity(1, -5, 2); }},
      {"collective 38", [] { player.collective = 38.0f; }},
  };
  for (const auto& c : cases) {
    g_heli_add_rot_accelerate = 10.0f;
    g_player_active = true;
    TAV_PhysicBodySetMatrix(heli_->body, tavtest::At(0, TERRAIN_FLAT_HEIGHT + 20, 0));
    Velocity(10, 0, 0);
    g_helicopter.touching = 0;
    g_mission_success_booked = false;
    g_mission.part_index = 0;
    player.collective = 37.0f;
    MenuScriptLoad((std::string("wait 100 until ") + c.condition + ", hold W 100").c_str());
    MenuScriptFlightFrame();
    EXPECT_EQ(Verb(), "wait") << c.condition;
    c.make_true();
    MenuScriptFlightFrame();
    EXPECT_EQ(Verb(), "hold") << c.condition;
    EXPECT_TRUE(Held(kW)) << c.condition;
  }
  g_heli_add_rot_accelerate = 0.0f;
  g_player_active = false;
  player.collective = 0.0f;
}

}  // namespace
