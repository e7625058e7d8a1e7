// The running mission without a window: the once-a-second goal test of the part kinds and the
// fades it asks for, failure by time limit, part completion with the success booked once, the
// bounded passenger and go-to lists, the silent missing voice-over, the message-box wrapping and
// the sightseeing file and discovery state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "achievement.h"
#include "buildings.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "menu_screen.h"
#include "mission_kit.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_world.h"
#include "render_stages.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "profiles.h"
#include "startup.h"
#include "test_util.h"
#include "tav_sys.h"
#include "vehicles.h"

namespace {

// Fixture for the running mission: each test gets its own temporary directory as working directory
// and as szPathfolder, so every file the mission code reads or writes stays there. SetUp clears
// the mission, the fade and the helicopter's rescue fields, and starts the clock at 100000 ms.
// TearDown puts the directory and the path back.
class MissionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory is saved so TearDown can chdir back; the ASSERT stops SetUp if the
    // 1024-byte buffer cannot hold the path.
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    dir_ = tavtest::MakeTempSubdir("run");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    tavtest::MissionClear();
    GameFadeClear();
    // The tests tick from 100000 onwards, so a tick at exactly 100000 is the part's first tick
    // (the zone-hold test then reads last_tick as 100000).
    g_timer = 100000;
    g_rt = 1.0f;
    g_mission_failed = false;
    g_mission_in_progress = true;
    g_mission_success_booked = false;
    // No passenger in the world, no rescue actor or passenger (index -1), nobody at the rope and
    // no rope joint. Tests that hook a load set the joint themselves and clear it again.
    g_helicopter.passenger.in_world = 0;
    g_helicopter.rescue_actor_index = -1;
    g_helicopter.passenger_index = -1;
    g_helicopter.actor_at_rope = 0;
    g_physic_target_rope_joint = nullptr;
    g_actor_target = t_actor_target();
    // All 11 entries are zeroed because the success tests read stats[1], stats[5], stats[8] and
    // stats[9] as absolute counts.
    for (int i = 0; i < 11; i++) stats[i] = 0;
    g_mission.callback = Mission;
    // The old folder is kept so TearDown can restore it; snprintf bounds the copy to the array.
    saved_path_ = szPathfolder;
    snprintf(szPathfolder, sizeof szPathfolder, "%s", dir_.c_str());
  }
  void TearDown() override {
    tavtest::MissionClear();
    GameFadeClear();
    g_mission_in_progress = false;
    g_mission_failed = false;
    snprintf(szPathfolder, sizeof szPathfolder, "%s", saved_path_.c_str());
    ASSERT_EQ(chdir(cwd_), 0);
  }
  // One part of type t whose first target is a zone around the origin (the checked position
  // while neither the helicopter nor the pilot has a body).
  game_missions_part_t& Part(int index, int type) {
    // The part is changed in place in g_mission, and the returned reference stays valid for the
    // whole test. target_point[3] is the zone radius (see the radius test), so every part starts
    // as a radius-1 zone at the origin.
    game_missions_part_t& p = g_mission.part[index];
    p.type = type;
    p.target_max = 1;
    p.target[0].target_point[3] = 1.0f;
    return p;
  }
  // Runs the frame logic at t ms of g_timer.
  void Tick(uint32_t t) {
    // Mission is called directly, with no window and no frame loop. Its goal test runs only once
    // at least a second has passed since last_tick, which is why the tests space their ticks 1001
    // ms apart.
    g_timer = t;
    Mission(nullptr);
  }
  char cwd_[1024];
  std::string dir_;
  std::string saved_path_;
};

// The hooked load is building 0, a box placed at y.
struct LoadBox {
  // Only building 0 is visible while MAXBUILDINGS is 1. The box has mass 0, so it stays where it
  // is placed until a test moves it, and g_mission_target_index 0 names that building as the
  // hooked load.
  explicit LoadBox(float y) {
    saved_max = MAXBUILDINGS;
    MAXBUILDINGS = 1;
    box = tavtest::MakeBox(world, btVector3(0.5f, 0.5f, 0.5f), 0.0f, tavtest::At(0, y, 0));
    g_physic_building[0].body = box.get();
    g_mission_target_index = 0;
  }
  // The building's body pointer is cleared before the box is freed, so the global never points at
  // a deleted body; MAXBUILDINGS then goes back to its saved value.
  ~LoadBox() {
    g_physic_building[0].body = nullptr;
    box.reset();
    MAXBUILDINGS = saved_max;
  }
  // world is declared before box, so it is built first and destroyed last, after the box that
  // lives in it.
  tavtest::PhysicWorld world;
  std::unique_ptr<TAV_PhysicRigid> box;
  int saved_max;
};

// The hold starts on the entry tick at 100000. The tick at 105000 is a real tick, but 5000 ms held
// does not pass point_time 5000, while 106001 (6001 ms) does. With a second part still to come,
// the completion only asks for the passenger-take fade (status 1) instead of ending the mission.
TEST_F(MissionRun, ZoneHoldCompletesOnTheFirstTickAfterTheHold) {
  tavtest::MissionParts(2);
  game_missions_part_t& p = Part(0, MISSION_PART_ZONE_HOLD);
  p.point_time = 5000;
  Tick(100000);     // part start and the entry tick: the hold starts
  EXPECT_EQ(g_mission.point_hold, 1);
  EXPECT_EQ(g_mission.target_index, 0);
  Tick(100500);     // within the second: no tick
  EXPECT_EQ(g_mission.last_tick, 100000u);
  Tick(105000);     // exactly 5 s: not held yet
  EXPECT_EQ(p.target[0].done, 0);
  Tick(106001);
  EXPECT_EQ(p.target[0].done, 1);
  EXPECT_EQ(g_game_fade_status, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
}

// Radius 10 plus 5: x 14.9 lies inside and starts the hold. Moving to 15.1 drops point_hold to 0
// and sets target_index to -1 on the next tick.
TEST_F(MissionRun, LeavingTheZoneRestartsTheHoldAndRadiusCountsWithFive) {
  tavtest::MissionParts(1);
  game_missions_part_t& p = Part(0, MISSION_PART_ZONE_HOLD);
  p.point_time = 5000;
  p.target[0].target_point[0] = 14.9f;  // radius 10 + 5: inside just under 15
  p.target[0].target_point[3] = 10.0f;
  Tick(101001);
  EXPECT_EQ(g_mission.point_hold, 1);
  p.target[0].target_point[0] = 15.1f;
  Tick(102002);
  EXPECT_EQ(g_mission.point_hold, 0);
  EXPECT_EQ(g_mission.target_index, -1);
}

// With target_once the part's targets are taken one per tick. Targets 0 and 1 ask for the
// passenger-drop fade, and only the last, target 2, asks for passenger-take. The fade is cleared
// before each tick so the action read belongs to that tick, and point_hold is reset so the next
// target starts fresh.
TEST_F(MissionRun, TargetOnceStepsUntilTheLastTarget) {
  tavtest::MissionParts(2);
  game_missions_part_t& p = Part(0, MISSION_PART_ZONE_HOLD);
  p.target_once = 1;
  p.target_max = 3;
  for (int i = 0; i < 3; i++) p.target[i].target_point[3] = 1.0f;
  uint32_t t = 101001;
  for (int i = 0; i < 3; i++, t += 1001) {
    GameFadeClear();
    Tick(t);
    EXPECT_EQ(p.target[i].done, 1);
    EXPECT_EQ(g_game_fade_action, i < 2 ? GAME_FADE_ACTION_PASSENGER_DROP : GAME_FADE_ACTION_PASSENGER_TAKE);
    g_mission.point_hold = 0;
  }
}

// The zone at x 1000 is never reached. With time 60000 from the start at 100000, the tick at
// 160000 (exactly 60000 ms) does not fail, but 161001 does and also clears czywmisji. The label is
// then cleared, and the next tick fills it; the expected text is built by MissionFailureText and
// wrapped with DialogLabelWrap.
TEST_F(MissionRun, PartTimeLimitFailsWithTheComposedText) {
  tavtest::MissionParts(1);
  game_missions_part_t& p = Part(0, MISSION_PART_ZONE);
  p.target[0].target_point[0] = 1000.0f;
  p.time = 60000;
  Tick(100000);
  Tick(160000);
  EXPECT_FALSE(g_mission_failed);
  Tick(161001);
  EXPECT_TRUE(g_mission_failed);
  EXPECT_FALSE(czywmisji);
  g_dialog_label = t_dialog_label_state();
  Tick(161002);
  char composed[4096];
  MissionFailureText(composed, sizeof composed);
  char wrapped[2048];
  DialogLabelWrap(composed, wrapped, sizeof wrapped);
  EXPECT_STREQ(g_dialog_label.wrapped, wrapped);
}

// A hook part completes only once the rope joint is non-null and g_mission_target_index names the
// part's target building, here 0. With no joint the first tick asks for no fade.
TEST_F(MissionRun, HookAndDeliverAndDropWater) {
  tavtest::MissionParts(1);
  game_missions_part_t& p = Part(0, MISSION_PART_HOOK);
  Tick(101001);
  EXPECT_EQ(g_game_fade_status, 0);  // nothing hooked
  btGeneric6DofConstraint* fake = reinterpret_cast<btGeneric6DofConstraint*>(&p);  // only tested for null
  g_physic_target_rope_joint = fake;
  g_mission_target_index = 0;
  Tick(102002);
  EXPECT_EQ(p.target[0].done, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
  g_physic_target_rope_joint = nullptr;
}

// Three parts in a row on the same building box. Deliver is done only once the load is off the
// hook and lies in the radius-1 zone at the origin. Water fill, after a manual
// MissionPartComplette to part 1, waits until the box is moved to y -2; then it sets
// g_heli_water_full and steps straight to part 2 in the same tick. Drop water is the last part, so
// it ends the mission.
TEST_F(MissionRun, DeliverWaterFillAndDropIntoWaterRunToTheEnd) {
  tavtest::MissionParts(3);
  game_missions_part_t& deliver = Part(0, MISSION_PART_DELIVER);
  deliver.target[0].target_object_index = 0;
  game_missions_part_t& fill = Part(1, MISSION_PART_WATER_FILL);
  fill.target[0].target_object_index = 0;
  game_missions_part_t& drop = Part(2, MISSION_PART_DROP_WATER);
  drop.target[0].target_object_index = 0;
  LoadBox load(0.0f);
  btGeneric6DofConstraint* hooked = reinterpret_cast<btGeneric6DofConstraint*>(&load);  // only tested for null
  g_physic_target_rope_joint = hooked;
  Tick(101001);
  EXPECT_EQ(deliver.target[0].done, 0);  // still on the hook
  g_physic_target_rope_joint = nullptr;
  Tick(102002);
  EXPECT_EQ(deliver.target[0].done, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
  GameFadeClear();
  MissionPartComplette();
  ASSERT_EQ(g_mission.part_index, 1);
  // The bucket fills once it is under the sea surface.
  g_heli_water_full = false;
  Tick(103003);
  EXPECT_EQ(g_mission.part_index, 1);
  TAV_PhysicBodySetMatrix(load.box->body, tavtest::At(0, -2, 0));
  Tick(104004);
  EXPECT_TRUE(g_heli_water_full);
  EXPECT_EQ(g_mission.part_index, 2);
  g_heli_water_full = false;
  // Dropped into the water, the last part ends the mission through the completion.
  g_mission.part_started = 0;
  Tick(105005);
  EXPECT_FALSE(g_mission_in_progress);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
  // At full darkness the fade finds no part left and books the success, once.
  GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_TAKE, 0.0f);
  EXPECT_EQ(stats[1], 1);
  GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_TAKE, 0.0f);
  EXPECT_EQ(stats[1], 1);
}

// The part waits for someone at the rope. With g_rope_len 12, a hoist length of 5 stops the hold
// again, while 10 lets it start at 103003. At 104004 only 1001 ms have passed, under point_time
// 2000; at 105005 2002 ms have passed, so the part is done.
TEST_F(MissionRun, HoistRescueCompletesWhenThePersonHoldsTheFullCable) {
  tavtest::MissionParts(2);
  game_missions_part_t& p = Part(0, MISSION_PART_ZONE);
  p.actor = 0;
  p.point_time = 2000;
  g_rope_len = 12.0f;
  g_helicopter.rescue_actor_index = 2;
  g_helicopter.passenger_index = 0;
  g_helicopter.hoist_len = 5.0f;  // short
  Tick(101001);
  EXPECT_EQ(g_mission.point_hold, 0);  // nobody at the rope yet
  g_helicopter.actor_at_rope = 1;
  Tick(102002);
  EXPECT_EQ(g_mission.point_hold, 0);  // the hold started, but the cable is short: stopped again
  g_helicopter.hoist_len = 10.0f;
  Tick(103003);
  EXPECT_EQ(g_mission.point_hold, 1);
  Tick(104004);
  EXPECT_EQ(p.target[0].done, 0);
  Tick(105005);
  EXPECT_EQ(p.target[0].done, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
}

// The person a hoist part takes hangs beside the rescuer while he is on the rope; when he went up
// before the completion's dark point (the hoist reeled in first), the person comes aboard at once.
// Either way the next part's zone is tested once nobody hangs on the rope.
TEST_F(MissionRun, HoistedPersonHangsOnlyWhileTheRescuerIsOnTheRope) {
  // Case "rescuer on the rope" sets a rope body and puts the rescuer in the world; "rescuer
  // already up" leaves both out.
  struct Case {
    const char* name;
    bool rope_out;
  } cases[] = {{"rescuer on the rope", true}, {"rescuer already up", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::MissionClear();
    GameFadeClear();
    tavtest::MissionParts(2);
    game_missions_part_t& rescue = Part(0, MISSION_PART_ZONE);
    rescue.actor = 0;
    rescue.target_once = 1;
    game_missions_part_t& carry = Part(1, MISSION_PART_ZONE_HOLD);
    carry.actor = 0;
    g_rope_len = 12.0f;
    g_rope_type = ROPE_TYPE_CARGO;
    // The rope box is only looked at, never touched, by the completion.
    TAV_PhysicRigid* box = reinterpret_cast<TAV_PhysicRigid*>(&rescue);
    // The pointer to the part stands only as a non-null marker that the rope is out.
    g_physic_rope_alt = c.rope_out ? box : nullptr;
    g_helicopter.rescuer.in_world = c.rope_out ? 1 : 0;
    g_helicopter.rescue_actor_index = 2;
    g_helicopter.passenger_index = 0;
    // A plain zone part with nobody short of the hoist and an actor at the rope completes on the
    // first tick; target_once makes that single target the part's end.
    g_helicopter.hoist_len = 0.0f;
    g_helicopter.actor_at_rope = 1;
    Tick(101001);
    ASSERT_EQ(rescue.target[0].done, 1);
    ASSERT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
    GameFadeClear();
    // Running the take action at full darkness (0.0) does the completion: part 1 starts, the
    // rescue actor index goes back to -1, and the person is put in the world only when the rescuer
    // is still on the rope.
    GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_TAKE, 0.0f);
    ASSERT_EQ(g_mission.part_index, 1);
    EXPECT_EQ(g_helicopter.rescue_actor_index, -1);
    EXPECT_EQ(g_helicopter.passenger.in_world != 0, c.rope_out);
    // The person is taken off the rope and the part marked unstarted, so the next tick tests the
    // carry part's zone.
    g_helicopter.actor_at_rope = 0;
    g_helicopter.passenger_index = -1;
    g_mission.part_started = 0;
    Tick(102002);
    // A person on the rope holds the part back until the hoist takes both up.
    EXPECT_EQ(carry.target[0].done, c.rope_out ? 0 : 1);
    if (c.rope_out) {
      g_physic_rope_alt = nullptr;
      // With the rope gone, the rescuer-up action takes the hanging person out of the world, and
      // the next tick lets the carry part complete.
      GameFadeRunAction(GAME_FADE_ACTION_RESCUER_UP, 0.0f);
      EXPECT_FALSE(g_helicopter.passenger.in_world);
      Tick(103003);
      EXPECT_EQ(carry.target[0].done, 1);
    }
    // The marker pointer is cleared before RopeDelete so the rope code is left with no pointer to
    // the part struct.
    g_physic_rope_alt = nullptr;
    RopeDelete();
  }
}

// The zone is at x 100 with radius 1 plus 5. The hooked box at the origin is 100 away, so no
// target is chosen (target_index -1). Moved to x 98, it is 2 away, inside 6, and the part
// completes.
TEST_F(MissionRun, CarryHoldsTheHookedLoadInTheZone) {
  tavtest::MissionParts(2);
  game_missions_part_t& p = Part(0, MISSION_PART_CARRY);
  p.target[0].target_object_index = 0;
  p.target[0].target_point[0] = 100.0f;
  LoadBox load(0.0f);
  btGeneric6DofConstraint* hooked = reinterpret_cast<btGeneric6DofConstraint*>(&load);  // only tested for null
  g_physic_target_rope_joint = hooked;
  Tick(101001);
  EXPECT_EQ(g_mission.target_index, -1);
  TAV_PhysicBodySetMatrix(load.box->body, tavtest::At(98, 0, 0));
  Tick(102002);
  EXPECT_EQ(p.target[0].done, 1);
  g_physic_target_rope_joint = nullptr;
}

TEST_F(MissionRun, LeaversWalkToTheGoToPointAndVanishThere) {
  // The actor is placed at the origin and released, and is the only one in the go-to list, which
  // targets x 10 with radius 1.
  TAV_Actor& a = g_actor[0];
  a.in_world = a.visible = a.released = 1;
  a.posit = dVector(0, 0, 0, 1);
  g_actor_target.actor[0] = 0;
  g_actor_target.actor_max = 1;
  g_actor_target.point[0] = 10.0f;
  g_actor_target.point[3] = 1.0f;
  g_game_fade = 0.0f;
  int frames = 0;
  // The 400-frame cap stops the loop even if the actor never arrives; the loop ends as soon as the
  // actor leaves the world.
  for (; frames < 400 && a.in_world; frames++) MissionActorGoToTarget();
  EXPECT_FALSE(a.in_world);
  EXPECT_NEAR(frames, 180, 2);  // 9 units at 0.05 a frame
  EXPECT_NEAR(a.posit.x, 9.0f, 0.06f);
  // released is cleared before ActorFree so the actor slot is returned as it was found.
  a.released = 0;
  ActorFree(&a);
}

// Part 1 extinguishes while the fire still burns and the bucket is empty. The first tick falls
// back to part 0, resets its done flag and sets target_practice_flag. A full bucket moves on to
// part 1 again. With the fire out, the next tick asks for the take fade, and target_practice_count
// stays at its start value because the run fell back once.
TEST_F(MissionRun, ExtinguishFallsBackWhileFireBurnsAndCountsOnlyACleanRun) {
  tavtest::MissionParts(2);
  game_missions_part_t& fill = Part(0, MISSION_PART_WATER_FILL);
  Part(1, MISSION_PART_EXTINGUISH);
  fill.target[0].done = 1;
  g_mission.part_index = 1;
  g_heli_water_full = false;
  g_update_fire = true;
  g_terrain_fire = true;
  g_achievement.target_practice_flag = false;
  const int count = g_achievement.target_practice_count;
  Tick(101001);
  EXPECT_EQ(g_mission.part_index, 0);
  EXPECT_EQ(fill.target[0].done, 0);
  EXPECT_TRUE(g_achievement.target_practice_flag);
  // The fill part: a full bucket advances at once.
  g_heli_water_full = true;
  Tick(102002);
  EXPECT_EQ(g_mission.part_index, 1);
  g_heli_water_full = false;
  g_terrain_fire = false;
  Tick(103003);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
  EXPECT_EQ(g_achievement.target_practice_count, count);  // it fell back once
  g_update_fire = false;
}

// Each MissionPartComplette starts the next part and sets part_started. The third, on the last
// part, books the success: stats[1] 1, stats[5] takes the reputation 7, and with level 2 equal to
// the progress map stats[8] 2 the map moves to 3. level becomes 3, mission_number goes back to 1,
// first_load is set and message_timer is set to 150. A fourth call books nothing.
TEST_F(MissionRun, CompletionStartsTheNextPartAndBooksTheSuccessOnce) {
  tavtest::MissionParts(3);
  for (int i = 0; i < 3; i++) Part(i, MISSION_PART_ZONE_HOLD);
  level = 2;
  g_mission.mission_number = 9;
  g_mission.reputation = 7;
  stats[8] = 2;  // progress map
  stats[9] = 9;
  first_load = false;
  MissionPartComplette();
  EXPECT_EQ(g_mission.part_index, 1);
  EXPECT_EQ(g_mission.part_started, 1);
  MissionPartComplette();
  EXPECT_EQ(g_mission.part_index, 2);
  EXPECT_EQ(stats[1], 0);
  MissionPartComplette();  // the last part: success
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 7);
  EXPECT_EQ(stats[8], 3);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(g_mission.mission_number, 1);
  EXPECT_TRUE(first_load);  // the next start loads map 3
  EXPECT_FALSE(g_mission_in_progress);
  EXPECT_EQ(g_mission.message_timer, 150.0f);
  MissionPartComplette();  // the fade repeats
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 7);
  EXPECT_EQ(stats[8], 3);
  // level is a global shared by every test, so it is put back to 1 here.
  level = 1;
}

// The run's log names the mission that succeeded, once, though the campaign then moves on.
TEST_F(MissionRun, TheBookedSuccessIsLoggedOnceWithTheMapAndMissionFlown) {
  // The TUVO folder under the temporary directory must exist for debug.txt to be written there.
  std::filesystem::create_directories(dir_ + "/TUVO");
  tavtest::MissionParts(1);
  level = 2;
  g_mission.mission_number = 9;
  stats[8] = 2;
  first_load = false;
  MissionPartComplette();
  MissionPartComplette();  // the fade repeats
  EXPECT_EQ(level, 3);
  const std::string log = tavtest::ReadText(dir_ + "/TUVO/debug.txt");
  const size_t at = log.find("mission success: map 2 mission 9\n");
  ASSERT_NE(at, std::string::npos) << log;
  // Searching again from one past the match finds no second "mission success" line, though
  // MissionPartComplette ran twice.
  EXPECT_EQ(log.find("mission success", at + 1), std::string::npos) << log;
  level = 1;
}

// The progress map is 4 while level 2 is flown. The success is still counted in stats[1], but
// stats[8], stats[9], level and first_load stay as they were.
TEST_F(MissionRun, SuccessBeyondTheProgressMapMovesNothing) {
  tavtest::MissionParts(1);
  level = 2;
  g_mission.mission_number = 9;
  stats[8] = 4;
  stats[9] = 3;
  first_load = false;
  MissionPartComplette();
  EXPECT_FALSE(first_load);
  EXPECT_EQ(stats[8], 4);
  EXPECT_EQ(stats[9], 3);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(stats[1], 1);
  level = 1;
}

// Replays of the progress map's missions move the campaign progress on up to the map's last
// mission and no further, so the profile written after each success loads back as it was.
TEST_F(MissionRun, ReplaysHoldTheProgressAtTheLastMissionThroughASaveAndLoad) {
  // Nine one-part mission files are written for map 2 under the current localization, so each
  // replay has missions to read from the progress map.
  const std::string missions = std::string("localization/") + LocalizationCode() + "/data/map02";
  std::filesystem::create_directories(missions);
  for (int n = 1; n <= 9; n++) tavtest::WriteFile(missions + "/mission" + std::to_string(n) + ".txt", "#part_max 1\n");
  const int saved_profile = activeprofile;
  // Profile 4 gets its own folder so LoadStats reads back what the successes wrote.
  activeprofile = 4;
  std::filesystem::create_directories(dir_ + "TUVO/4");
  tavtest::MissionParts(1);
  level = 2;
  stats[8] = 2;  // the progress map: missions 1..3 open
  stats[9] = 3;
  // A reputation of 600000000 per success overflows the profile counter after two successes; the
  // test expects stats[5] to stop at PROFILE_COUNTER_MAX.
  g_mission.reputation = 600000000;  // two successes would pass what a profile holds
  for (int replay = 0; replay < 10; replay++) {
    g_mission.mission_number = 2;
    g_mission.part_index = 0;
    // The booked flag is cleared before each replay so every one of the 10 counts as a fresh
    // success.
    g_mission_success_booked = false;
    MissionPartComplette();
  }
  // From 3, the open-mission count stops at 9 after the replays, while stats[8] stays at map 2.
  // Zeroing stats and reloading the profile gives the same values back.
  EXPECT_EQ(stats[9], 9);
  EXPECT_EQ(stats[1], 10);
  EXPECT_EQ(stats[5], PROFILE_COUNTER_MAX);
  for (int i = 0; i < 11; i++) stats[i] = 0;
  LoadStats(activeprofile);
  EXPECT_EQ(stats[8], 2);
  EXPECT_EQ(stats[9], 9);
  EXPECT_EQ(stats[1], 10);
  EXPECT_EQ(stats[5], PROFILE_COUNTER_MAX);
  activeprofile = saved_profile;
  level = 1;
}

// Every actor slot is assigned to the pickup target, but after three steps only
// MISSION_MAX_PASSENGERS have boarded and every actor is hidden. The next part, with action 2 and
// actor_out_part_index 1, empties part 0's passengers into the go-to list. That list holds exactly
// the boarded number, never more than MISSION_MAX_ACTORS_WALKING, takes the point's radius 30 and
// releases the walkers.
TEST_F(MissionRun, BoardingIsBoundedAndLeaversNeverOverflowTheGoToList) {
  tavtest::MissionParts(3);
  game_missions_part_t& p = Part(0, MISSION_PART_PICKUP);
  p.target_actor_action = 1;
  game_missions_actor_t people[ACTOR_MAX];
  for (int i = 0; i < ACTOR_MAX; i++) {
    people[i].actor_index = i;
    people[i].source = 0;
    g_actor[i].in_world = 1;
    g_actor[i].visible = 1;
  }
  p.target[0].target_actor_assign = people;
  p.target[0].target_actor_max = ACTOR_MAX;
  g_mission.target_index = 0;
  for (int k = 0; k < 3; k++) MissionPartStep();
  EXPECT_EQ(p.passenger_max, MISSION_MAX_PASSENGERS);
  for (int i = 0; i < ACTOR_MAX; i++) EXPECT_EQ(g_actor[i].visible, 0);
  // Part 1 lets every earlier part's passengers out towards a go-to point.
  game_missions_part_t& out = Part(1, MISSION_PART_ZONE_HOLD);
  out.target_actor_action = 2;
  out.actor_out_part_index = 1;
  out.target[0].actor_target_point[3] = 30.0f;
  g_mission.part_index = 1;
  g_mission.target_index = -1;
  MissionPartComplette();
  EXPECT_EQ(g_mission.part[0].passenger_max, 0);
  EXPECT_LE(g_actor_target.actor_max, MISSION_MAX_ACTORS_WALKING);
  EXPECT_EQ(g_actor_target.actor_max, MISSION_MAX_PASSENGERS);
  EXPECT_EQ(g_actor_target.point[3], 30.0f);
  EXPECT_EQ(g_actor[g_actor_target.actor[0]].released, 1);
  // The target's assignment points at the stack array people, so it is cleared before the test
  // returns.
  p.target[0].target_actor_assign = nullptr;
  p.target[0].target_actor_max = 0;
  // Every actor slot is freed and unreleased, and the go-to list reset, because the boarding
  // touched all ACTOR_MAX actors.
  for (TAV_Actor& a : g_actor) {
    ActorFree(&a);
    a.released = 0;
  }
  g_actor_target = t_actor_target();
}

TEST_F(MissionRun, MissingVoiceOverIsSilent) {
  tavtest::MissionParts(2);
  level = 1;
  // No voice-over file exists in the temporary directory; both calls return quietly and sfx[28]
  // gets no buffer.
  PlayLectorForMissionPart(false);
  PlayLectorForMissionPart(true);
  EXPECT_EQ(sfx[28].buffers[0], 0u);
}

struct WrapCase {
  const char* text;
  const char* lines;
};

// Texts of up to 25 characters stay as one line and keep their bars. Longer texts break at blanks
// before 26 characters, a bar becomes a line break, and a trailing bar is dropped. A single word
// longer than a line is kept whole, and the empty text still gives one "\n".
TEST(DialogLabel, WrapsAtBarsAndBlanksAndNeverLoops) {
  const WrapCase cases[] = {
      {"exactly twenty-five chars", "exactly twenty-five chars\n"},
      {"a|b", "a|b\n"},  // short texts keep their bars
      {"this text is longer than twenty-six characters",
       "this text is longer than\ntwenty-six characters\n"},
      {"first line of the text|second", "first line of the text\nsecond\n"},
      {"ends with a bar after some words|", "ends with a bar after some words\n"},
      {"Pneumonoultramicroscopicsilicovolcanoconiosis word after", 
       "Pneumonoultramicroscopicsilicovolcanoconiosis word after\n"},
      {"", "\n"},
  };
  for (const WrapCase& c : cases) {
    char out[512];
    DialogLabelWrap(c.text, out, sizeof out);
    EXPECT_STREQ(out, c.lines) << c.text;
  }
  // A very long text stays within the box's line length and the buffer.
  std::string big(5000, 'x');
  char out[256];
  const int n = DialogLabelWrap(big.c_str(), out, sizeof out);
  EXPECT_EQ(n, 1);
  EXPECT_LT(strlen(out), 81u);
}

TEST_F(MissionRun, SightsFileIsReadWithBadLinesIgnored) {
  // Level 2 reads gfx/maps/map02/sights.txt under the temporary folder. Index 100 and -1, a line
  // with too few numbers, a non-number, another tag and an index past int are all skipped. The
  // later "#POINT 3" replaces point 3, so the tag is matched without case and both lines are
  // counted.
  level = 2;
  std::filesystem::create_directories(dir_ + "gfx/maps/map02");
  tavtest::WriteFile(dir_ + "gfx/maps/map02/sights.txt",
                     "#point 3 10 20 30\n#POINT 3 11 21 31\n#point 100 1 2 3\n#point -1 1 2 3\n"
                     "#point 5 1\n#point 7 abc 2 3\n#other 1 2 3 4\n#point 99 5 6 7\xff#point 0 0 1 1\n"
                     "#point 4294967297 9 9 9\n");
  // Slot 50 is set beforehand and reads -1 afterwards, so reading the file resets slots the file
  // does not name.
  sightpoints[2][50].x = 8;
  InitSightseeingFile();
  EXPECT_EQ(maxsspoints, 4);  // two lines for 3, then 99 and 0
  EXPECT_EQ(sightpoints[2][3].x, 11.0f);
  EXPECT_EQ(sightpoints[2][99].z, 7.0f);
  EXPECT_EQ(sightpoints[2][50].x, -1.0f);
  EXPECT_EQ(sightpoints[2][0].x, 0.0f);  // x = 0: never drawn, never found
  EXPECT_EQ(sightpoints[2][1].x, -1.0f);  // an index past int is no index, not point 1
  level = 1;
}

TEST_F(MissionRun, WalkingToASightMarksItOnceAndShowsTheCounter) {
  // Points 1 at (10, 0, 10) and 2 at (50, 0, 50) on map 3. The pilot walks along z 10: at x 12.5
  // (2.5 away) point 1 is not yet found, at 11.9 (1.9 away) it is, and back on it at 10 it stays
  // found without being counted again.
  level = 3;
  std::filesystem::create_directories(dir_ + "gfx/maps/map03");
  tavtest::WriteFile(dir_ + "gfx/maps/map03/sights.txt", "#point 1 10 0 10\n#point 2 50 0 50\n");
  InitSightseeingFile();
  tavtest::PhysicWorld world;
  // The pilot sphere is owned here; g_physic_player is cleared before the delete so the global
  // never outlives the body.
  TAV_PhysicRigid* pilot = new TAV_PhysicRigid(world, new btSphereShape(0.5f), 1.0f, GetIdentityMatrix());
  g_physic_player = pilot;
  struct Case {
    float x;
    int visited;
  };
  const Case steps[] = {{12.5f, 0}, {11.9f, 1}, {10.0f, 1}};
  for (const Case& c : steps) {
    dMatrix m = GetIdentityMatrix();
    m.posit = dVector(c.x, 0, 10, 1);
    TAV_PhysicBodySetMatrix(pilot->body, m);
    CheckSightseeingPointsToPlayerCollision();
    EXPECT_EQ(sightpoints[3][1].visited, c.visited) << c.x;
  }
  // Slot 0 of the map holds the shared state: one visited point, a message timer above 140, and
  // the label showing "1/2" for one of two points.
  EXPECT_EQ(sightpoints[3][0].visited_count, 1);
  EXPECT_GT(sightpoints[3][0].message_timer, 140.0f);
  EXPECT_NE(std::string(g_dialog_label.wrapped).find("1/2"), std::string::npos);
  EXPECT_EQ(sightpoints[3][2].visited, 0);
  // Flying over a point (no pilot body) finds nothing.
  g_physic_player = nullptr;
  delete pilot;
  sightpoints[3][0].message_timer = 0;
  level = 1;
}

TEST(MissionMarkers, FadeInWithDistanceAndChooseTheirTexture) {
  // Alpha is 0 up to 2.5, then 0.25 at 5 and 0.75 at 10, and stays at 0.75 at 100.
  const float alpha[][2] = {{0, 0}, {2.5f, 0}, {5, 0.25f}, {10, 0.75f}, {100, 0.75f}};
  for (const auto& a : alpha) EXPECT_NEAR(MissionMarkerAlpha(a[0]), a[1], 1e-6f) << a[0];
  gt_landing = 11;
  gt_put = 12;
  game_missions_part_t p;
  game_missions_target_t t;
  p.type = MISSION_PART_ZONE;
  t.target_object_index = -1;
  // A zone with no building and the rope kind left as constructed gives the landing texture 11;
  // rope_kind 0 gives no texture. A pickup uses the landing texture for point type 1 and none for
  // type 2.
  EXPECT_EQ(MissionTargetMarker(p, t), 11u);  // no building, no rope
  p.rope_kind = 0;
  EXPECT_EQ(MissionTargetMarker(p, t), 0u);
  t.target_point_type = 1;
  p.type = MISSION_PART_PICKUP;
  EXPECT_EQ(MissionTargetMarker(p, t), 11u);
  t.target_point_type = 2;
  EXPECT_EQ(MissionTargetMarker(p, t), 0u);
  // With g_rt 1, the angle steps from 358 past 360 and wraps to 3. target_msin is 0.01 times the
  // sine of 3 degrees, with 0.017453292 turning degrees into radians.
  target_angle = 358.0f;
  g_rt = 1.0f;
  UpdateTargetPointsAnimation();
  EXPECT_NEAR(target_angle, 3.0f, 1e-4f);
  EXPECT_NEAR(target_msin, 0.01f * sinf(3.0f * 0.017453292f), 1e-6f);
}

TEST_F(MissionRun, SignalFlareFiresOnlyBetween100And6000Away) {
  tavtest::MissionParts(1);
  game_missions_part_t& p = Part(0, MISSION_PART_PICKUP);
  // Actor 0 is the one person of a pickup target with actor set, which lets the flare test reach
  // it. The helicopter is a fixed box 50 up.
  p.actor = 1;
  p.target_actor_action = 1;
  game_missions_actor_t person;
  person.actor_index = 0;
  p.target[0].target_actor_assign = &person;
  p.target[0].target_actor_max = 1;
  tavtest::PhysicWorld world;
  std::unique_ptr<TAV_PhysicRigid> heli = tavtest::MakeBox(world, btVector3(1, 1, 1), 0.0f, tavtest::At(0, 50, 0));
  TAV_PhysicRigid* saved = g_helicopter.body;
  g_helicopter.body = heli.get();
  TAV_Actor& a = g_actor[0];
  // The cases move only x. 100 and 6000 stay dark while 101 and 5999 fire, so both ends of the
  // range are excluded.
  const float cases[][2] = {{100.0f, 0}, {101.0f, 1}, {5999.0f, 1}, {6000.0f, 0}};
  for (const auto& c : cases) {
    // Each case resets the flare fields so the previous case's flare cannot carry over.
    a.in_world = a.visible = a.flare_help = 1;
    a.flare_active = 0;
    a.flare_time = 0;
    a.flare_delay = 100;
    a.posit = dVector(c[0], 0, 0, 1);
    MissionActorUpdate();
    EXPECT_EQ(a.flare_active, c[1]) << c[0];
  }
  // The saved body pointer, the assignment to the local person and the actor's flags are put back
  // so later tests start clean.
  g_helicopter.body = saved;
  p.target[0].target_actor_assign = nullptr;
  p.target[0].target_actor_max = 0;
  a.in_world = a.visible = a.flare_help = a.flare_active = 0;
}

// After a hoist person, the next person's flare distance is measured from that person's goal, the
// rope end, not from the helicopter.
TEST_F(MissionRun, SignalFlareReferenceMovesOnToTheRopeEnd) {
  // Actor 0 is marked hoist and stands at the rope end, a fixed body at x 3000 with a pivot of
  // zero, so the reference point is the body's origin. Actor 1 stands 50 beyond, under the 100 the
  // flare needs, so it stays dark though it is 3050 from the helicopter.
  tavtest::MissionParts(1);
  game_missions_part_t& p = Part(0, MISSION_PART_PICKUP);
  p.actor = 1;
  p.target_actor_action = 1;
  game_missions_actor_t people[2];
  people[0].actor_index = 0;
  people[1].actor_index = 1;
  p.target[0].target_actor_assign = people;
  p.target[0].target_actor_max = 2;
  tavtest::PhysicWorld world;
  std::unique_ptr<TAV_PhysicRigid> heli = tavtest::MakeBox(world, btVector3(1, 1, 1), 0.0f, tavtest::At(0, 50, 0));
  std::unique_ptr<TAV_PhysicRigid> rope_end = tavtest::MakeBox(world, btVector3(1, 1, 1), 0.0f, tavtest::At(3000, 0, 0));
  TAV_PhysicRigid* saved = g_helicopter.body;
  TAV_PhysicRigid* saved_rope = g_physic_rope_alt;
  const dVector saved_pivot = g_joint_position_b;
  g_helicopter.body = heli.get();
  g_physic_rope_alt = rope_end.get();
  g_joint_position_b = dVector(0, 0, 0, 1);
  TAV_Actor& hoisted = g_actor[0];
  TAV_Actor& signal = g_actor[1];
  hoisted.in_world = hoisted.visible = 1;
  hoisted.hoist = 1;
  hoisted.posit = dVector(3000, 0, 0, 1);
  signal.in_world = signal.visible = signal.flare_help = 1;
  signal.flare_active = 0;
  signal.flare_time = 0;
  signal.flare_delay = 100;
  signal.posit = dVector(3050, 0, 0, 1);  // 3050 from the helicopter, 50 from the rope end
  MissionActorUpdate();
  EXPECT_EQ(signal.flare_active, 0);
  // g_helicopter.body, the rope body and the joint pivot are globals, so they go back to their
  // saved values before the local bodies are destroyed.
  g_helicopter.body = saved;
  g_physic_rope_alt = saved_rope;
  g_joint_position_b = saved_pivot;
  p.target[0].target_actor_assign = nullptr;
  p.target[0].target_actor_max = 0;
  hoisted.in_world = hoisted.visible = 0;
  hoisted.hoist = 0;
  signal.in_world = signal.visible = signal.flare_help = signal.flare_active = 0;
}

TEST_F(MissionRun, WeatherOfTheMissionOrTheLiveValueMapped) {
  // A negative mission value takes the live value: rain density 0.5 over 0..10 gives 5. Clouds
  // fixed at 1 give the top of 2..4, and the time of day takes skyboxchange into 1..3, which the
  // test expects to be 1.
  raindensity = 0.5f;
  skyboxchange = 0.25f;
  g_mission.rain = -1.0f;
  g_mission.clouds = 1.0f;
  g_mission.timeofday = -1.0f;
  EXPECT_FLOAT_EQ(MissionGetRain(0, 10), 5.0f);
  EXPECT_FLOAT_EQ(MissionGetClouds(2, 4), 4.0f);
  EXPECT_FLOAT_EQ(MissionGetTimeOfDay(1, 3), 1.0f);
}

TEST_F(MissionRun, TouchingASwimmerFailsWithoutChangingTheSwim) {
  tavtest::MissionParts(1);
  Part(0, MISSION_PART_ZONE);
  tavtest::PhysicWorld world;
  std::unique_ptr<TAV_PhysicRigid> heli = tavtest::MakeBox(world, btVector3(1, 1, 1), 0.0f, tavtest::At(0, 0, 0));
  TAV_PhysicRigid* saved = g_helicopter.body;
  TAV_Ms3d_model* saved_model = g_helicopter.source_model;
  TAV_Ms3d_model model;
  // The swimmer is sqrt(1.2² + 0.3²), about 1.24, from the helicopter's centre, inside 1.6. The
  // other actor is about 2.02 away and is not hit.
  model.radius_origin = 4.0f;  // a helicopter sphere of 1
  g_helicopter.body = heli.get();
  g_helicopter.source_model = &model;
  g_mission.actor_max = 2;
  TAV_Actor& swimmer = g_actor[0];
  TAV_Actor& away = g_actor[1];
  swimmer.in_world = swimmer.visible = 1;
  swimmer.released = away.released = 0;
  swimmer.anim = 6;
  swimmer.posit = dVector(1.2f, -0.3f, 0, 1);  // within 1 + 0.6 of the centre
  away.in_world = away.visible = 1;
  away.posit = dVector(2.0f, -0.3f, 0, 1);
  // With no mission in progress the touch is not reported and nothing fails. In progress, it fails
  // the mission, marks only the swimmer as hit and leaves its anim 6 as it was.
  g_mission_in_progress = false;
  EXPECT_FALSE(MissionIsActorHeliCollision());
  EXPECT_FALSE(g_mission_failed);
  g_mission_in_progress = true;
  EXPECT_TRUE(MissionIsActorHeliCollision());
  EXPECT_TRUE(g_mission_failed);
  EXPECT_EQ(swimmer.hit, 1);
  EXPECT_EQ(swimmer.anim, 6);
  EXPECT_EQ(away.hit, 0);
  g_helicopter.body = saved;
  g_helicopter.source_model = saved_model;
  // hit, in_world and visible are cleared on both actors, and the swimmer's anim goes back to -1
  // so later tests see free slots.
  for (TAV_Actor* a : {&swimmer, &away}) a->in_world = a->visible = a->hit = 0;
  swimmer.anim = -1;
}

}  // namespace

namespace {

// A fixed box craft with door joints 1 and 2 at (1.5, 0, 0) and (-1.5, 0, 0) (joint 0 is the
// box's bone), and the pilot's body.
struct DoorScene {
  // The two joints named "#door0" and "#door1" are added after the box's own bone, so they become
  // joints 1 and 2. The craft has mass 0 and stays at the identity, and g_player_active marks the
  // pilot as on foot.
  DoorScene() {
    const float lo[3] = {-1, -0.5f, -2}, hi[3] = {1, 0.5f, 2};
    ms3dtest::Model m = tavtest::BoxModel(lo, hi, "craft");
    const char* names[2] = {"#door0", "#door1"};
    for (int k = 0; k < 2; k++) {
      ms3dtest::Joint j;
      j.name = names[k];
      j.pos[0] = k == 0 ? 1.5f : -1.5f;
      m.joints.push_back(j);
    }
    EXPECT_TRUE(tavtest::LoadModel(model, m, "door_craft.ms3d"));
    craft.reset(new TAV_PhysicRigid(world.world(), &model, 0.0f, TAV_PHYSIC_BOX, GetIdentityMatrix()));
    pilot.reset(new TAV_PhysicRigid(world.world(), new btSphereShape(0.5f), 1.0f, GetIdentityMatrix()));
    g_physic_player = pilot.get();
    g_player_active = true;
  }
  // The globals are cleared first, then the pilot and the craft are freed, and the model is
  // unloaded last because the craft's body was built from it.
  ~DoorScene() {
    g_physic_player = nullptr;
    g_player_active = false;
    pilot.reset();
    craft.reset();
    model.Unload(0);
  }
  void PilotAt(float x, float y, float z) { TAV_PhysicBodySetMatrix(pilot->body, tavtest::At(x, y, z)); }
  // world comes first, so it is built before the bodies and destroyed after them.
  tavtest::PhysicWorld world;
  TAV_Ms3d_model model;
  std::unique_ptr<TAV_PhysicRigid> craft, pilot;
};

}  // namespace

// Door indexes 1 and 2 give two markers at x ±1.5 whatever the pilot's position. The near door's
// alpha is 0 while the pilot stands on it or 1.25 from it, then grows with distance. At x 40 it is
// 0.5625, the same as at 6.5, so it stops there.
TEST(MissionMarkers, DoorMarkersStandAtTheDoorsForThePilotOnFoot) {
  DoorScene s;
  const int both[2] = {1, 2}, second[2] = {-1, 2};
  dVector at[2];
  float alpha[2];
  struct Case {
    float x;       // pilot position along x
    float alpha0;  // opacity of the door at x = 1.5
  };
  const Case cases[] = {{1.5f, 0.0f}, {2.75f, 0.0f}, {4.0f, 0.25f * 0.75f}, {6.5f, 0.75f * 0.75f}, {40, 0.5625f}};
  for (const Case& c : cases) {
    s.PilotAt(c.x, 0, 0);
    ASSERT_EQ(MissionDoorMarkers(s.craft->body, both, at, alpha), 2) << c.x;
    EXPECT_NEAR(at[0].x, 1.5f, 1e-4f);
    EXPECT_NEAR(at[1].x, -1.5f, 1e-4f);
    EXPECT_NEAR(alpha[0], c.alpha0, 1e-4f) << c.x;
  }
  // Index -1 is skipped, so only door 2 is returned, in slot 0.
  EXPECT_EQ(MissionDoorMarkers(s.craft->body, second, at, alpha), 1);  // a missing door is skipped
  EXPECT_NEAR(at[0].x, -1.5f, 1e-4f);
  g_player_active = false;  // aboard: no door markers
  EXPECT_EQ(MissionDoorMarkers(s.craft->body, both, at, alpha), 0);
  g_player_active = true;
  EXPECT_EQ(MissionDoorMarkers(nullptr, both, at, alpha), 0);
}

TEST(MissionMarkers, WorkstationUseOpensTheMenuOncePerPressInItsZone) {
  DoorScene s;
  float use = 0.0f;
  // The input callback is a lambda with no capture, so it reads the local use value through this
  // static pointer.
  static float* s_use = nullptr;
  s_use = &use;
  TAV_PlayerInput input(ACTION_COUNT, 1);
  input.Assign(ACTION_USE, 0, [](TAV_PlayerInputStateData* cell) { cell->value = *s_use; });
  // The use action's first slot is bound to the callback and the input state is enabled, so the
  // pressed value reaches ACTION_USE.
  input.SetIndex(ACTION_USE, 0, 1);
  input.SetStateEnabled(0, true);
  TAV_PlayerInput* saved = g_player_input;
  g_player_input = &input;
  const float ws[4] = {100, 0, 0, 3};
  for (int k = 0; k < 4; k++) g_workstation[k] = ws[k];
  powrotzmisji_falsemenu = false;
  struct Step {
    float x, use;
    bool zone, open;
  };
  const Step steps[] = {
      {50, 1, false, false},   // far away: nothing, whatever the key
      {93.5f, 0, true, false}, // within 5 + 3: in the zone
      {93.5f, 1, true, true},  // the press opens the menu
      {93.5f, 1, true, false}, // held: once
      {93.5f, 0, true, false},
      {93.5f, 1, true, true},  // a new press
      {91.5f, 0, false, false},
  };
  for (const Step& st : steps) {
    s.PilotAt(st.x, 0, 0);
    use = st.use;
    // powrotzmisji_falsemenu is cleared before each step, so after the call it shows whether that
    // step alone opened the menu.
    powrotzmisji_falsemenu = false;
    EXPECT_EQ(MissionWorkstationUse(), st.open) << st.x << " " << st.use;
    EXPECT_EQ(g_mission_in_progress_zone, st.zone) << st.x;
    EXPECT_EQ(powrotzmisji_falsemenu, st.open);
  }
  // Without a pilot body the call returns false at once, even though the last step left the key
  // released and the pilot outside the zone.
  g_physic_player = nullptr;  // aboard: no test at all
  EXPECT_FALSE(MissionWorkstationUse());
  g_player_input = saved;
  powrotzmisji_falsemenu = false;
  g_mission_in_progress_zone = false;
}

// The older box breaks at 30 characters. The empty text gives no line and an empty string, and
// exactly 30 characters stay on one line. A 36-character word is kept whole with its tail on the
// same line, and the count returned is the number of lines written.
TEST(DialogLabel, TheOlderBoxWrapsItsTextAtThirty) {
  struct Case {
    const char* in;
    const char* out;
    int lines;
  };
  const Case cases[] = {
      {"", "", 0},
      {"short line", "short line\n", 1},
      {"exactly thirty characters long", "exactly thirty characters long\n", 1},
      {"the hoist is paid out, fly slowly over the person", "the hoist is paid out, fly\nslowly over the person\n", 2},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa tail", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa tail\n", 1},
  };
  char out[256];
  for (const Case& c : cases) {
    EXPECT_EQ(DialogLabelIdWrap(c.in, out, sizeof out), c.lines) << c.in;
    EXPECT_STREQ(out, c.out);
  }
  DialogLabel(-1, 50.0f, 1);  // out-of-range id and no window: nothing happens
  DialogLabel(5, 50.0f, 1);
}
