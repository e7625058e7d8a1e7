// Small missions flown through the game's own update at a fixed frame time, with what the render
// stages run after each frame (the rope's hook-zone scan, the water drops, fire and particles, the
// mission update): a zone hold, a pickup landing, a hoist rescue, hooking a load and delivering
// or carrying it, and filling the bucket at sea, putting out a forced fire and dropping the bucket
// into the water run to success (the fades complete the parts and the success is booked once),
// and missions fail by hitting a person and by the time limit. The scripts hold a height with the
// collective and brake with the cyclic, as a pilot would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "buildings.h"
#include "flares.h"
#include "mission_kit.h"
#include "missions_run.h"
#include "physic_rope.h"
#include "test_flight_fixture.h"

namespace {

using flighttest::FlightWorld;
using flighttest::g_script;
using flighttest::kGround;
using flighttest::kStartX;
using flighttest::kStartZ;

constexpr int kLoadType = 7;

// Building 0: a one-unit box load whose hook (joint 0) sits on its top, standing on the ground at
// (x, z).
struct GroundLoad {
  GroundLoad(float x, float z) {
    const float lo[3] = {-0.5f, -0.5f, -0.5f}, hi[3] = {0.5f, 0.5f, 0.5f};
    ms3dtest::Model m = tavtest::BoxModel(lo, hi, "load");
    m.joints[0].pos[1] = 0.5f;
    EXPECT_TRUE(tavtest::LoadModel(b_model[kLoadType], m, "flight_load.ms3d"));
    saved_max = MAXBUILDINGS;
    MAXBUILDINGS = 1;
    g_building_data[kLoadType].mass = 50.0f;
    building[0].type = kLoadType;
    building[0].used = 1;
    g_physic_building[0].mass = 50.0f;
    g_physic_building[0].body = new TAV_PhysicRigid(m_dynamicsWorld, &b_model[kLoadType], 50.0f, TAV_PHYSIC_BOX,
                                                    tavtest::At(x, kGround + 0.5f, z));
  }
  ~GroundLoad() {
    RopeDelete();  // the load's joint goes before its body
    delete g_physic_building[0].body;
    g_physic_building[0].body = nullptr;
    MAXBUILDINGS = saved_max;
    g_building_data[kLoadType].mass = 0.0f;
    b_model[kLoadType].Unload(0);
  }
  GroundLoad(const GroundLoad&) = delete;
  GroundLoad& operator=(const GroundLoad&) = delete;
  dVector Posit() const { return TAV_PhysicBodyGetMatrix(g_physic_building[0].body->body).posit; }
  int saved_max = 0;
};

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
    g_helicopter.rope_joint_index = -1;
    g_heli_rope_connect_zone = -1;
    g_mission_target_index = -1;
    ResetFlares();
    g_update_fire = g_heli_water_full = g_heli_water = g_terrain_fire = false;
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
  // One game frame and what the render stages run of the mission after it. While a height is
  // held, the collective (set directly, as the throttle mode that maps the keys onto it does)
  // steers toward it.
  void Step(FlightWorld& w) {
    if (hold_ >= 0.0f) {
      const float c = std::fmax(-40.0f, std::fmin(10.0f, 2.0f * (hold_ - w.Height()) - 5.0f * w.Velocity().y));
      g_script[ACTION_COLLECTIVE_UP] = c > 0.0f ? c / 50.0f : 0.0f;
      g_script[ACTION_COLLECTIVE_DOWN] = c < 0.0f ? -c / 50.0f : 0.0f;
    }
    if (brake_) {
      // The test craft flies along +z when pitched forward (heading 0).
      const float along = w.Velocity().z;
      g_script[ACTION_PITCH_BACK] = along > 0.3f ? 1.0f : 0.0f;
      g_script[ACTION_PITCH_FORWARD] = along < -0.3f ? 1.0f : 0.0f;
    }
    w.Frame();
    flighttest::MissionStageUpdates();
  }
  // Holds the fuselage at height h above the ground from now on.
  void HoldHeight(float h) {
    g_collective_throttle = 3;
    hold_ = h;
  }
  // Frames until done() holds; false when it never did within max_frames.
  template <class Done>
  bool FlyUntil(FlightWorld& w, int max_frames, Done done) {
    for (int i = 0; i < max_frames; i++) {
      Step(w);
      if (done()) return true;
    }
    return false;
  }
  // Frames with the mission update until the mission ends or fails; false when it never did.
  bool FlyUntilOver(FlightWorld& w, int max_frames) {
    return FlyUntil(w, max_frames, [] { return !g_mission_in_progress || g_mission_failed; });
  }
  // Part 0 hooks building 0 with the cargo rope; each later part of `kinds` works with the same
  // load and has its zone of radius 10 around (x, z).
  void StartHookMission(std::initializer_list<int> kinds, float x, float z) {
    game_missions_part_t& hook = Start(MISSION_PART_HOOK, 1 + static_cast<int>(kinds.size()));
    hook.rope_kind = ROPE_ATTACH_CARGO;
    hook.target[0].target_object_index = 0;
    int i = 1;
    for (int kind : kinds) {
      game_missions_part_t& next = g_mission.part[i++];
      next.type = kind;
      next.actor = 1;
      next.rope_kind = ROPE_ATTACH_CARGO;
      next.target_max = 1;
      next.target[0].target_object_index = 0;
      const float zone[4] = {x, kGround, z, 10.0f};
      for (int k = 0; k < 4; k++) next.target[0].target_point[k] = zone[k];
    }
    g_rope_type = ROPE_TYPE_CARGO;
    SetRopeLen(12.0f);
    SetRope(ROPE_ATTACH_CARGO);
  }
  // Engine on, a climb to the height where the hook reaches the load, one press of the rope key,
  // and a climb with the load; true once the load hangs on the hook.
  bool HookTheLoad(FlightWorld& w) {
    w.StartEngine();
    HoldHeight(13.9f);
    const bool zone = FlyUntil(w, 1500, [] { return g_heli_rope_connect_zone >= 0; });
    EXPECT_TRUE(zone) << "height " << w.Height();
    w.Press(ACTION_ROPE);
    const bool hooked = FlyUntil(w, 120, [] { return g_physic_target_rope_joint != nullptr; });
    HoldHeight(17.0f);
    return hooked;
  }
  std::string saved_path_;
  float hold_ = -1.0f;  // height held by the collective, below 0 none
  bool brake_ = false;  // the cyclic holds the craft still along its flight axis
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

TEST_F(MissionFlight, HookAndDeliverTheLoadToItsZone) {
  FlightWorld w(kStartX, kStartZ, 0.0f, false, true);
  GroundLoad load(kStartX + 4.0f, kStartZ);
  StartHookMission({MISSION_PART_DELIVER}, kStartX + 4.0f, kStartZ);
  g_mission.part[1].point_time = 1500;
  g_mission.reputation = 3;
  ASSERT_TRUE(HookTheLoad(w));
  // The hook part completes behind its fade and the delivery begins.
  ASSERT_TRUE(FlyUntil(w, 300, [] { return g_mission.part_index == 1; }));
  EXPECT_EQ(g_mission.part[0].target[0].done, 1);
  EXPECT_GT(load.Posit().y, kGround + 1.0f);  // lifted off the ground
  // While the load hangs on the hook the hold does not run.
  for (int i = 0; i < 200; i++) Step(w);
  EXPECT_EQ(g_mission.part[1].target[0].done, 0);
  w.Press(ACTION_ROPE);
  ASSERT_TRUE(FlyUntil(w, 120, [] { return g_physic_target_rope_joint == nullptr; }));
  ASSERT_TRUE(FlyUntilOver(w, 60 * 6));
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(g_mission.part[1].target[0].done, 1);
  w.Frames(120);
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 3);
  EXPECT_LT(load.Posit().y, kGround + 1.0f);  // set down
}

TEST_F(MissionFlight, HookAndCarryTheLoadIntoTheZone) {
  FlightWorld w(kStartX, kStartZ, 0.0f, false, true);
  GroundLoad load(kStartX + 4.0f, kStartZ);
  StartHookMission({MISSION_PART_CARRY}, kStartX + 4.0f, kStartZ);
  g_mission.part[1].point_time = 1500;
  ASSERT_TRUE(HookTheLoad(w));
  ASSERT_TRUE(FlyUntil(w, 300, [] { return g_mission.part_index == 1; }));
  // The hanging load counts in the zone: held for 1.5 s, the mission succeeds with it on the hook.
  ASSERT_TRUE(FlyUntilOver(w, 60 * 6));
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(g_mission.part[1].target[0].done, 1);
  EXPECT_NE(g_physic_target_rope_joint, nullptr);
  w.Frames(120);
  EXPECT_EQ(stats[1], 1);
}

TEST_F(MissionFlight, HoistRescueLowersTheRescuerAndTakesThePersonUp) {
  FlightWorld w(kStartX, kStartZ, 0.0f, false, true);
  const float lo[3] = {-0.3f, 0.0f, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
  ASSERT_TRUE(tavtest::LoadModel(g_actor_source[0], tavtest::BoxModel(lo, hi, "person"), "flight_person.ms3d"));
  game_missions_part_t& p = Start(MISSION_PART_ZONE);
  p.target_actor_action = 1;
  p.rope_kind = ROPE_ATTACH_HOIST;
  p.actor_hero_index = 0;
  p.target[0].target_point[0] = kStartX + 10.0f;
  p.target[0].target_point[3] = 15.0f;
  g_rope_type = ROPE_TYPE_CARGO;
  SetRopeLen(12.0f);
  SetRope(ROPE_ATTACH_HOIST);
  // One person to be lifted, ten units beside the helicopter and facing it (the mission owns the
  // list). Nearer than 6 to the fuselage, the person would count as at the rope end already.
  auto* person = static_cast<game_missions_actor_t*>(calloc(1, sizeof(game_missions_actor_t)));
  *person = game_missions_actor_t();
  person->actor_index = 0;
  person->source = 0;
  person->hoist = 1;
  p.target[0].target_actor_assign = person;
  p.target[0].target_actor_max = 1;
  g_mission.actor_max = 1;
  TAV_Actor& a = g_actor[0];
  a.in_world = a.visible = 1;
  a.hoist = 1;
  a.posit = dVector(kStartX + 10.0f, kGround, kStartZ, 1.0f);
  a.yaw = 270.0f;
  g_mission.reputation = 4;

  w.StartEngine();
  HoldHeight(15.5f);
  // Above the rope's length the rescuer goes down and the cable pays out.
  ASSERT_TRUE(FlyUntil(w, 600, [] { return g_joint_rope_alt != nullptr; })) << "height " << w.Height();
  EXPECT_TRUE(g_helicopter.rescuer.in_world);
  ASSERT_TRUE(FlyUntil(w, 600, [] { return g_helicopter.actor_at_rope != 0; })) << "height " << w.Height();
  EXPECT_GE(g_helicopter.hoist_len, g_rope_len - 2.0f - 0.01f);
  ASSERT_TRUE(FlyUntilOver(w, 60 * 4));
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(p.target[0].done, 1);
  w.Frames(60);
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 4);
  EXPECT_EQ(a.visible, 0);  // on board
  EXPECT_EQ(p.passenger_max, 1);
  EXPECT_TRUE(g_helicopter.passenger.in_world);
  // The person is reeled in, then the rescuer comes up with the rope.
  for (int i = 0; i < 1200 && g_physic_rope_alt; i++) Step(w);
  EXPECT_EQ(g_physic_rope_alt, nullptr);
  EXPECT_FALSE(g_helicopter.passenger.in_world);
  RopeDelete();
  g_actor_source[0].Unload(0);
}

TEST_F(MissionFlight, BucketFilledAtSeaPutsOutTheFireAndIsDroppedIntoTheWater) {
  // A small landing pad: beyond it the bucket can sink under the sea surface.
  FlightWorld w(kStartX, kStartZ, 0.0f, false, true, 8.0f);
  tavtest::MissionGrid grid;
  ResetFlares();
  GroundLoad bucket(kStartX + 4.0f, kStartZ);
  StartHookMission({MISSION_PART_WATER_FILL, MISSION_PART_EXTINGUISH, MISSION_PART_DROP_WATER}, kStartX, kStartZ);
  g_mission.part[1].point_time = 1000;
  g_mission.reputation = 6;
  vehicle[0].water_time = 2000;
  g_heli_water_full = g_heli_water = g_update_fire = false;
  ASSERT_TRUE(HookTheLoad(w));
  ASSERT_TRUE(FlyUntil(w, 300, [] { return g_mission.part_index == 1; }));

  // Off the pad and down until the bucket is under the sea surface: it fills after the hold.
  const dVector start = w.Matrix().posit;
  g_script[ACTION_PITCH_FORWARD] = 0.4f;
  const bool away = FlyUntil(w, 900, [&] {
    const dVector p = w.Matrix().posit;
    return std::hypot(p.x - start.x, p.z - start.z) > 20.0f;
  });
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
  ASSERT_TRUE(away);
  // Brake to a hover, so that the bucket hangs below again.
  brake_ = true;
  int still = 0;
  const bool stopped = FlyUntil(w, 2400, [&] {
    const dVector v = w.Velocity();
    still = std::hypot(v.x, v.z) < 0.5f ? still + 1 : 0;
    return still > 60;
  });
  ASSERT_TRUE(stopped);
  EXPECT_GT(std::hypot(w.Matrix().posit.x - start.x, w.Matrix().posit.z - start.z), 16.0f);  // off the pad
  HoldHeight(2.0f);
  const bool under = FlyUntil(w, 1200, [&] { return bucket.Posit().y < -0.5f; });
  ASSERT_TRUE(under) << "height " << w.Height() << " bucket " << bucket.Posit().y;
  ASSERT_TRUE(FlyUntil(w, 60 * 4, [] { return g_mission.part_index == 2; }));
  EXPECT_TRUE(g_heli_water_full);

  // Up again with the full bucket, a forced fire below it; the release puts it out and the part
  // completes (drops under the sea surface are not counted).
  HoldHeight(17.0f);
  ASSERT_TRUE(FlyUntil(w, 900, [&] { return bucket.Posit().y > 5.0f; })) << bucket.Posit().y;
  // The spray the rotor threw up from the sea dies away first (a full particle pool takes no
  // water drops).
  ASSERT_TRUE(FlyUntil(w, 1800, [] { return ileflar < 1000; })) << ileflar;
  const dVector b = bucket.Posit();
  TAV_AddUnrealTree(static_cast<int>(b.x) / 25, static_cast<int>(b.z) / 25, true);
  ASSERT_TRUE(g_terrain_fire);
  for (int i = 0; i < 120; i++) Step(w);
  EXPECT_EQ(g_mission.part_index, 2);  // the full bucket waits for the release
  // The bucket's release is read where the water is emitted, after the frame.
  g_script[ACTION_USE] = 1.0f;
  Step(w);
  g_script[ACTION_USE] = 0.0f;
  ASSERT_TRUE(FlyUntil(w, 60 * 6, [] { return g_mission.part_index == 3; }));
  EXPECT_FALSE(g_terrain_fire);
  EXPECT_FALSE(g_heli_water_full);

  // Down again and let go of the bucket in the sea: it sinks and the mission succeeds.
  HoldHeight(2.0f);
  ASSERT_TRUE(FlyUntil(w, 1200, [&] { return bucket.Posit().y < -0.5f; }));
  EXPECT_EQ(g_mission.part_index, 3);  // still on the hook: not dropped yet
  w.Press(ACTION_ROPE);
  ASSERT_TRUE(FlyUntilOver(w, 60 * 6));
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  w.Frames(120);
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 6);
}

}  // namespace
