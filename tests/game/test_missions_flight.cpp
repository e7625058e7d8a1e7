// Small missions flown through the game's own update at a fixed frame time, the mission update
// run after each frame as the last render stage does: a zone hold and a pickup landing run to
// success (the fade completes the part and the success is booked once), and missions fail by
// hitting a person and by the time limit.
#include <gtest/gtest.h>

#include "mission_kit.h"
#include "missions_run.h"
#include "test_flight_fixture.h"

namespace {

using flighttest::FlightWorld;
using flighttest::kStartX;
using flighttest::kStartZ;

class MissionFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = szPathfolder;
    snprintf(szPathfolder, sizeof szPathfolder, "%s", tavtest::TempDir().c_str());
  }
  void TearDown() override {
    tavtest::MissionClear();
    g_mission_in_progress = false;
    g_mission_failed = false;
    for (TAV_Actor& a : g_actor) {
      ActorFree(&a);
      a.hit = a.visible = a.released = 0;
    }
    snprintf(szPathfolder, sizeof szPathfolder, "%s", saved_path_.c_str());
  }
  // A one-part mission of type t around the helicopter's start, flown from now on.
  game_missions_part_t& Start(int type, int parts = 1) {
    tavtest::MissionParts(parts);
    game_missions_part_t& p = g_mission.part[0];
    p.type = type;
    p.actor = 1;
    p.target_max = 1;
    p.target[0].target_point[0] = kStartX;
    p.target[0].target_point[1] = flighttest::kGround;
    p.target[0].target_point[2] = kStartZ;
    p.target[0].target_point[3] = 5.0f;
    g_mission.callback = Mission;
    g_mission.last_tick = g_timer;
    g_mission_in_progress = true;
    g_mission_success_booked = false;
    czyfreefly = false;
    czywmisji = true;
    for (int i = 0; i < 11; i++) stats[i] = 0;
    level = 1;
    return p;
  }
  // Frames with the mission update until the mission ends or fails; false when it never did.
  bool FlyUntilOver(FlightWorld& w, int max_frames) {
    for (int i = 0; i < max_frames; i++) {
      w.Frame();
      UpdateMission();
      if (!g_mission_in_progress || g_mission_failed) return true;
    }
    return false;
  }
  std::string saved_path_;
};

TEST_F(MissionFlight, ZoneHoldOnTheGroundSucceedsAndBooksOnce) {
  FlightWorld w;
  game_missions_part_t& p = Start(MISSION_PART_ZONE_HOLD);
  p.point_time = 2000;
  g_mission.reputation = 5;
  ASSERT_TRUE(FlyUntilOver(w, 60 * 8));
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(p.target[0].done, 1);
  w.Frames(120);  // the fade finishes
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 5);
  EXPECT_FALSE(czywmisji);
  EXPECT_GT(g_mission.message_timer, 0.0f);
  UpdateMission();
  EXPECT_GT(g_dialog_label.shown, 0u);  // the mission's end text is in the box
}

TEST_F(MissionFlight, PickupNeedsTheEngineOffOnTheGround) {
  FlightWorld w;
  game_missions_part_t& p = Start(MISSION_PART_PICKUP, 2);
  g_mission.part[1].type = MISSION_PART_ZONE;
  g_mission.part[1].target_max = 0;
  p.point_time = 3000;
  p.target_actor_action = 1;
  // One person 8 units behind the helicopter, facing it.
  game_missions_actor_t person;
  person.actor_index = 0;
  p.target[0].target_actor_assign = &person;
  p.target[0].target_actor_max = 1;
  g_mission.actor_max = 1;
  TAV_Actor& a = g_actor[0];
  a.in_world = a.visible = 1;
  a.posit = dVector(kStartX, flighttest::kGround, kStartZ + 8.0f, 1.0f);
  a.yaw = 180.0f;
  w.Frames(30);
  player.engine_on = 1;
  for (int i = 0; i < 150; i++) {
    g_helicopter.touching = 1;
    UpdateMission();
    g_timer += 17;
  }
  EXPECT_EQ(g_mission.point_hold, 0);  // the engine runs: nobody comes
  player.engine_on = 0;
  // The test box rests within the collision margin, where the contact scan sees no penetration:
  // the landing is reported as the scan reports a touchdown.
  for (int i = 0; i < 60 * 8 && g_mission.part_index == 0; i++) {
    w.Frame();
    g_helicopter.touching = 1;
    UpdateMission();
  }
  EXPECT_EQ(p.target[0].done, 1);
  EXPECT_EQ(g_mission.part_index, 1);
  EXPECT_EQ(stats[1], 0);  // a part, not the mission
  // The person walked in to the helicopter's reach and boarded.
  EXPECT_LT(a.posit.z - kStartZ, 3.0f);
  EXPECT_FALSE(a.hit);
  EXPECT_EQ(a.visible, 0);
  EXPECT_EQ(p.passenger_max, 1);
  p.target[0].target_actor_assign = nullptr;
  p.target[0].target_actor_max = 0;
}

TEST_F(MissionFlight, HittingAPersonFailsTheMission) {
  FlightWorld w;
  Start(MISSION_PART_ZONE);
  g_mission.actor_max = 1;
  TAV_Actor& a = g_actor[0];
  a.in_world = 1;
  a.visible = 1;
  a.posit = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
  a.posit.y -= 0.3f;
  ASSERT_TRUE(FlyUntilOver(w, 5));
  EXPECT_TRUE(g_mission_failed);
  EXPECT_EQ(a.hit, 1);
  EXPECT_FALSE(czywmisji);
}

TEST_F(MissionFlight, TimeLimitFailsTheMission) {
  FlightWorld w;
  game_missions_part_t& p = Start(MISSION_PART_ZONE);
  p.target[0].target_point[0] += 500.0f;
  g_mission.mission_time = 3000;
  ASSERT_TRUE(FlyUntilOver(w, 60 * 6));
  EXPECT_TRUE(g_mission_failed);
  EXPECT_EQ(stats[1], 0);
}

}  // namespace
