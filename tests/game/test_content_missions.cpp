// Map 1's missions that teach the rope and water parts, run to success on the generated level
// through the game's update, with what the render stages run after each frame (the hook-zone
// scan, the water drops and fire, the mission update): the hoist rescue lowers the rescuer to
// the climber and takes them up, a crate is hooked and delivered or carried into its zone, the
// bucket of the forced-fire mission is filled at sea and emptied over the fire until it is out,
// and a crate is dropped into the sea. The helicopter is held where a pilot would hold it (each
// frame it is put back at the held place, at rest, with what hangs on its rope moved along), so
// the test flies the goals the generator placed rather than a pilot's skill. One level is
// generated for all runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_level_fixture.h"
#include "flares.h"
#include "missions_run.h"
#include "physic_rope.h"
#include "physic_rope_internal.h"
#include "startup.h"
#include "terrain.h"
#include "test_flight_fixture.h"
#include "trees.h"

namespace {

using flighttest::g_script;

dVector Plus(const dVector& a, const dVector& b) { return dVector(a.x + b.x, a.y + b.y, a.z + b.z, 1.0f); }
dVector Minus(const dVector& a, const dVector& b) { return dVector(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f); }

class ContentMissionFlight : public contenttest::ContentLevelBase {
 protected:
  // Bodies that hang on the helicopter: the rope box and a hooked load.
  void MoveHanging(const dVector& d) {
    btRigidBody* hanging[2] = {g_physic_rope_alt ? g_physic_rope_alt->body : nullptr, nullptr};
    if (g_physic_target_rope_joint) hanging[1] = RopeBuildingBody(RopeTargetBuilding(RopeMissionPart(), g_mission_target_index));
    for (btRigidBody* b : hanging) {
      if (!b) continue;
      dMatrix m = TAV_PhysicBodyGetMatrix(b);
      m.posit = Plus(m.posit, d);
      TAV_PhysicBodySetMatrix(b, m);
    }
  }
  // Puts the fuselage back at the held place, level and at rest; what hangs on it comes along.
  void Hold() {
    btRigidBody* body = g_helicopter.body->body;
    dMatrix m = level_;
    m.posit = held_;
    const dVector d = Minus(held_, TAV_PhysicBodyGetMatrix(body).posit);
    TAV_PhysicBodySetMatrix(body, m);
    TAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 0));
    TAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
    body->activate(true);
    MoveHanging(d);
  }
  void Step() {
    if (holding_) Hold();
    g_timer += 17;
    UpdateGame();
    flighttest::MissionStageUpdates();
  }
  template <class Done>
  bool StepUntil(int max_frames, Done done) {
    for (int i = 0; i < max_frames; i++) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  void Press(int action) {
    g_script[action] = 1.0f;
    Step();
    g_script[action] = 0.0f;
    Step();
  }
  // The cargo or hoist joint where it is now, in the world.
  dVector RopeJoint() {
    dVector a(0, 0, 0, 1);
    EXPECT_TRUE(RopeAttachPoint(a));
    return a;
  }
  // Holds the helicopter so its rope joint is at p.
  void HoldJointAt(const dVector& p) {
    holding_ = true;
    for (int i = 0; i < 2; i++) {
      held_ = Plus(held_, Minus(p, RopeJoint()));
      Hold();
    }
  }
  // Moves the held helicopter by d, a frame a step: up to 2 units along, 0.2 up or down (a load
  // set down faster would strike the ground).
  void Fly(const dVector& d) {
    const int n = static_cast<int>(std::fmax(std::hypot(d.x, d.z) / 2.0f, std::fabs(d.y) / 0.2f)) + 1;
    for (int i = 0; i < n; i++) {
      held_ = Plus(held_, d.Scale(1.0f / n));
      Step();
    }
  }
  dVector TargetPoint(int part, int t = 0) {
    const float* p = g_mission.part[part].target[t].target_point;
    return dVector(p[0], p[1], p[2], 1.0f);
  }
  btRigidBody* Load() { return RopeBuildingBody(RopeTargetBuilding(RopeMissionPart(), 0)); }
  dVector LoadAt() { return TAV_PhysicBodyGetMatrix(g_physic_building[load_].body->body).posit; }

  // Starts mission m of map 1 with the helicopter on its pad, engine on.
  void Start(int m) {
    GameFadeClear();
    FlightPilotSetOnFoot(false);  // the pilot is aboard (a mission's end lets them out)
    FlightPilotDelete();
    char path[96];
    snprintf(path, sizeof path, "localization/en/data/map01/mission%d.txt", m);
    g_mission.mission_number = m;
    ASSERT_TRUE(TAV_MissionPrepare(path));
    g_mission.callback = Mission;
    g_mission.message_timer = 150;
    TAV_MissionBuild();
    g_mission.last_tick = g_timer;
    g_mission_success_booked = false;
    czywmisji = true;
    player.engine_on = 1;
    // A fresh helicopter on the start pad, rotor on.
    const float bottom = std::fabs(m_model[0].box_min[1]);
    HelicopterDelete();
    HelicopterCreate(&m_model[0], mapstartx, GetLandHeight(mapstartx, mapstartz) + bottom + 0.4f, mapstartz,
                     vehicle[0].heading, vehicle[0].mass);
    HelicopterReset();
    SetRope(g_mission.part[0].rope_kind);
    ASSERT_NE(g_helicopter.up_rotor_joint, nullptr);
    level_ = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
    held_ = level_.posit;
    holding_ = false;
    load_ = g_mission.object_max > 0 ? MAXBUILDINGS - g_mission.object_max : -1;
  }
  // The hook part: the cargo joint held over the load, the rope key pressed.
  void HookTheLoad() {
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_HOOK);
    ASSERT_GE(load_, 0);
    dVector h;
    ASSERT_TRUE(TAV_PhysicBodyGetJointPosition(g_physic_building[load_].body->body, 0, h));
    HoldJointAt(Plus(h, dVector(0, g_rope_len, 0, 0)));
    ASSERT_TRUE(StepUntil(120, [] { return g_heli_rope_connect_zone >= 0; })) << "no hook zone";
    Press(ACTION_ROPE);
    ASSERT_TRUE(StepUntil(120, [] { return g_physic_target_rope_joint != nullptr; })) << "not hooked: " << State() << " alt " << (g_joint_rope_alt != nullptr) << " box " << (g_physic_rope_alt != nullptr) << " joint " << g_helicopter.rope_joint_index << " zone " << g_heli_rope_connect_zone << " on foot " << g_player_active << " fade " << g_game_fade_status << " rope type " << g_rope_type;
    const int hook = g_mission.part_index;
    ASSERT_TRUE(StepUntil(300, [&] { return g_mission.part_index != hook; })) << "hook part never done: joint " << (g_physic_target_rope_joint != nullptr) << " target " << g_mission_target_index << " done " << g_mission.part[hook].target[0].done << " in progress " << g_mission_in_progress << " failed " << g_mission_failed << " rotor " << (g_helicopter.up_rotor_joint != nullptr) << Log();
    EXPECT_FALSE(g_mission_failed) << "hooked: " << State();
    Fly(dVector(0, 15, 0, 0));  // the load off the ground
    EXPECT_FALSE(g_mission_failed) << "lifted: " << State();
    EXPECT_GT(LoadAt().y, GetLandHeight(LoadAt().x, LoadAt().z) + 5.0f);
  }
  // The held helicopter flown so the load hangs over (x, z), the load's bottom `above` over the
  // ground or sea there.
  void CarryTo(float x, float z, float above) {
    // Up above the highest ground on the way, across, and down.
    const dVector l = LoadAt();
    float top = 0.0f;
    for (int i = 0; i <= 100; i++)
      top = std::fmax(top, GetLandHeight(l.x + (x - l.x) * i / 100.0f, l.z + (z - l.z) * i / 100.0f));
    Fly(dVector(0, std::fmax(0.0f, top + 20.0f - l.y), 0, 0));
    Fly(dVector(x - l.x, 0, z - l.z, 0));
    const float ground = std::fmax(GetLandHeight(x, z), 0.0f);
    EXPECT_FALSE(g_mission_failed) << "carried: " << State();
    for (int i = 0; i < 60; i++) Step();  // the swing settles
    Fly(dVector(0, ground + above - LoadAt().y, 0, 0));
    EXPECT_FALSE(g_mission_failed) << "lowered: " << State();
  }
  // Frames until the mission is over; true when it ended with no failure. The fade that books the
  // success runs after it.
  bool UntilOver(int max_frames) {
    const bool over = StepUntil(max_frames, [] { return !g_mission_in_progress || g_mission_failed; });
    if (!over || g_mission_failed) return false;
    for (int i = 0; i < 120; i++) Step();
    return true;
  }
  // What the mission stands at, for a failure's message.
  std::string State() {
    char line[256];
    const dVector l = load_ >= 0 ? LoadAt() : dVector(0, 0, 0, 1);
    const dVector h = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
    snprintf(line, sizeof line,
             "part %d of %d, failed %d, rotor %d, hold %d, load at %.1f %.1f %.1f, helicopter at %.1f %.1f %.1f",
             g_mission.part_index, g_mission.part_max, g_mission_failed ? 1 : 0,
             g_helicopter.up_rotor_joint ? 1 : 0, g_mission.point_hold, l.x, l.y, l.z, h.x, h.y, h.z);
    return line;
  }
  void Finish() {
    RopeDelete();
    TAV_MissionPartFree();
    ResetLevel();
  }
  dMatrix level_;
  dVector held_;
  bool holding_ = false;
  int load_ = -1;
};

TEST_F(ContentMissionFlight, RopeAndWaterMissionsOfMap1Succeed) {
  Generate(1, 1);
  ResetLevel();
  flighttest::ScriptedInput input;
  StartMissionClocks();
  int done = 0;

  {
    SCOPED_TRACE("mission 3: hoist rescue");
    Start(3);
    game_missions_part_t& rescue = g_mission.part[0];
    ASSERT_EQ(rescue.type, MISSION_PART_ZONE);
    ASSERT_EQ(rescue.target[0].target_actor_max, 1);
    const TAV_Actor& climber = g_actor[rescue.target[0].target_actor_assign[0].actor_index];
    ASSERT_EQ(climber.hoist, 1);
    // Over open ground beside the climber, high enough for the whole rope to pay out.
    const float x = climber.posit.x + 4.0f, z = climber.posit.z;
    Fly(dVector(0, 40, 0, 0));
    Fly(dVector(x - held_.x, 0, z - held_.z, 0));
    HoldJointAt(dVector(x, GetLandHeight(x, z) + g_rope_len + 4.0f, z, 1.0f));
    EXPECT_TRUE(StepUntil(60 * 20, [] { return g_helicopter.passenger.in_world != 0; }))
        << "never taken up: " << State() << " rescuer " << (int)g_helicopter.rescuer.in_world << " hoist "
        << g_helicopter.hoist_len << " at rope " << g_helicopter.actor_at_rope;
    EXPECT_TRUE(StepUntil(60 * 60, [] { return !g_helicopter.passenger.in_world && g_mission.part_index == 1; }))
        << "never reeled in: " << State();
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_ZONE_HOLD);
    const dVector t = TargetPoint(g_mission.part_index);
    Fly(dVector(t.x - held_.x, 0, t.z - held_.z, 0));
    Fly(dVector(0, GetLandHeight(t.x, t.z) + 8.0f - held_.y, 0, 0));
    EXPECT_TRUE(UntilOver(60 * 12)) << State();
    EXPECT_EQ(stats[1], ++done);
    Finish();
  }
  {
    SCOPED_TRACE("mission 4: hook and deliver");
    Start(4);
    HookTheLoad();
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_DELIVER);
    const dVector t = TargetPoint(g_mission.part_index);
    CarryTo(t.x, t.z, 1.5f);
    Press(ACTION_ROPE);
    EXPECT_TRUE(StepUntil(120, [] { return g_physic_target_rope_joint == nullptr; })) << "not let go";
    EXPECT_TRUE(UntilOver(60 * 10)) << State();
    EXPECT_EQ(stats[1], ++done);
    Finish();
  }
  {
    SCOPED_TRACE("mission 5: hook and carry");
    Start(5);
    HookTheLoad();
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_CARRY);
    const dVector t = TargetPoint(g_mission.part_index);
    CarryTo(t.x, t.z, 4.0f);
    EXPECT_TRUE(UntilOver(60 * 12)) << State();
    EXPECT_NE(g_physic_target_rope_joint, nullptr);  // carried, never let go
    EXPECT_EQ(stats[1], ++done);
    Finish();
  }
  {
    // The bucket is filled at sea and emptied over the forced fires, again while any burns.
    SCOPED_TRACE("mission 6: water fill and extinguish");
    Start(6);
    ASSERT_GT(g_mission.force_pole_fire_max, 0);
    EXPECT_TRUE(g_terrain_fire);
    HookTheLoad();
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_WATER_FILL);
    const int fill = g_mission.part_index;
    const dVector sea = TargetPoint(fill);
    // The forced cells lie around the corner they share with the next row and cell.
    const float fx = (g_mission.force_pole_fire[0].x + 1) * 25.0f, fz = (g_mission.force_pole_fire[0].z + 1) * 25.0f;
    for (int round = 0; round < 3 && g_terrain_fire; round++) {
      // With fire left, the mission's next tick (once a second) sends the pilot back to the sea.
      ASSERT_TRUE(StepUntil(60 * 2, [&] { return g_mission.part_index == fill; })) << "round " << round;
      CarryTo(sea.x, sea.z, -2.0f);
      ASSERT_TRUE(StepUntil(60 * 6, [] { return g_heli_water_full; })) << State();
      ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_EXTINGUISH);
      CarryTo(fx, fz, 15.0f);
      Press(ACTION_USE);
      EXPECT_TRUE(StepUntil(60 * 10, [] { return !g_heli_water_full; }))
          << "release of " << vehicle[0].water_time << " ms never ended";
    }
    EXPECT_FALSE(g_terrain_fire) << GetPoleFireMax() << " cells burn: " << State();
    EXPECT_TRUE(UntilOver(60 * 12)) << State();
    EXPECT_EQ(stats[1], ++done);
    Finish();
  }
  {
    SCOPED_TRACE("mission 7: drop into water");
    Start(7);
    HookTheLoad();
    ASSERT_EQ(g_mission.part[g_mission.part_index].type, MISSION_PART_DROP_WATER);
    const dVector t = TargetPoint(g_mission.part_index);
    CarryTo(t.x, t.z, -2.0f);
    EXPECT_LT(LoadAt().y, 0.0f);
    Press(ACTION_ROPE);
    EXPECT_TRUE(StepUntil(120, [] { return g_physic_target_rope_joint == nullptr; })) << "not let go";
    EXPECT_TRUE(UntilOver(60 * 10)) << State();
    EXPECT_EQ(stats[1], ++done);
    Finish();
  }
  EXPECT_EQ(contenttest::BadLines(Log()), "");
}

}  // namespace
