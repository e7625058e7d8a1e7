// The physics step with the fade-and-act machine (timeline, level start, textured fade, queued
// mission steps, the pilot's exit point and fall check, back into the map), the map-edge warning
// and return fade, entering the sea, tree contacts with the crash they end in, and rotor wash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "mission_kit.h"
#include "buildings.h"
#include "flares.h"
#include "hud.h"
#include "test_flight_fixture.h"
#include "trees.h"

using namespace flighttest;

namespace {

float HeadingOf(btRigidBody* b) { return TAV_PhysicBodyGetAngleXYZ(b).x; }

// Moves a body; the fuselage takes its rotor along so the hinge stays together.
void Place(btRigidBody* b, float x, float y, float z, float yaw_deg = 0.0f) {
  dMatrix m = dYawMatrix(yaw_deg * 0.017453292f);
  m.posit = dVector(x, y, z, 1.0f);
  TAV_PhysicBodySetMatrix(b, m);
  if (g_helicopter.body && b == g_helicopter.body->body && g_helicopter.up_rotor)
    TAV_PhysicBodySetMatrix(g_helicopter.up_rotor->body,
                            HelicopterRotorMatrix(m, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z));
}

}  // namespace

TEST(Fade, TimelineRunsTheActionAfterOneDarkFrame) {
  FlightWorld w;
  btRigidBody* b = w.Body();
  Place(b, kStartX + 100.0f, 50.0f, kStartZ);  // east of the centre, nose north
  TAV_PhysicBodySetLinearVelocity(b, dVector(5, 0, 0, 0));
  GameFadeRequest(GAME_FADE_ACTION_RETURN_TO_LEVEL, 0.25f);
  std::vector<float> alpha;
  std::vector<int> status;
  int action_frame = -1;
  for (int i = 0; i < 14; i++) {
    const float before = HeadingOf(b);
    UpdatePhysic(0.0f);
    alpha.push_back(g_game_fade);
    status.push_back(g_game_fade_status);
    if (action_frame < 0 && fabsf(HeadingOf(b) - before) > 1.0f) action_frame = i;
  }
  // 0.25, 0.5, 0.75, 1.0, then 1.25 clamps to 1 (end reached); the next frame is the dark point.
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 12; i++) EXPECT_FLOAT_EQ(alpha[i], expected[i]) << "frame " << i;
  EXPECT_EQ(action_frame, 5);
  EXPECT_EQ(status[4], 1);
  EXPECT_EQ(status[5], 2);
  EXPECT_EQ(status[10], 2);  // alpha fell below 0 here
  EXPECT_EQ(status[11], 0);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_RETURN_TO_LEVEL);  // keeps its value
  // Turned toward the map centre (west), speed kept.
  EXPECT_NEAR(HeadingOf(b), -90.0f, 1.0f);
  const dVector v = TAV_PhysicBodyGetLinearVelocity(b);
  EXPECT_NEAR(v.x, 5.0f, 1e-4f);
  const dMatrix m = TAV_PhysicBodyGetMatrix(b);
  EXPECT_NEAR(m.posit.x, kStartX + 100.0f, 1e-3f);
  EXPECT_NEAR(m.up.y, 1.0f, 1e-5f);  // upright
}

TEST(Fade, ReturnToLevelMovesForwardByTheFrameTime) {
  FlightWorld w;
  Place(w.Body(), kStartX, 50.0f, kStartZ - 300.0f);  // south of the centre
  GameFadeRunAction(GAME_FADE_ACTION_RETURN_TO_LEVEL, 0.5f);
  const dMatrix m = TAV_PhysicBodyGetMatrix(w.Body());
  EXPECT_NEAR(m.right.z, 1.0f, 1e-3f);  // nose toward the centre (north)
  EXPECT_NEAR(m.posit.z, kStartZ - 300.0f + 0.5f, 1e-3f);
}

TEST(Fade, LevelStartPreparesOnItsFirstFrame) {
  FlightWorld w;
  g_game_fade = 1.0f;
  g_game_fade_status = 2;
  g_game_fade_speed = 0.05f;
  g_game_fade_action = GAME_FADE_ACTION_PREPARE_LEVEL;
  UpdatePhysic(0.0f);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_NONE);
  EXPECT_NEAR(g_game_fade, 0.95f, 1e-6f);
  // A fade-out with it does not wait for the dark either.
  GameFadeClear();
  GameFadeRequest(GAME_FADE_ACTION_PREPARE_LEVEL);
  UpdatePhysic(0.0f);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_NONE);
}

TEST(Fade, TexturedFadeOutFadesBackInBlack) {
  FlightWorld w;
  GameFadeRequest(GAME_FADE_ACTION_NONE, 0.5f, 77);
  UpdatePhysic(0.0f);
  UpdatePhysic(0.0f);
  EXPECT_EQ(g_game_fade_texture, 77u);
  UpdatePhysic(0.0f);  // 1.5: clamped, end reached
  UpdatePhysic(0.0f);  // dark point
  EXPECT_EQ(g_game_fade_status, 2);
  EXPECT_EQ(g_game_fade_texture, 0u);
}

TEST(Fade, EditModeHoldsTheMachine) {
  FlightWorld w;
  GameFadeRequest(GAME_FADE_ACTION_NONE, 0.5f);
  editmode = true;
  UpdatePhysic(0.0f);
  editmode = false;
  EXPECT_EQ(g_game_fade, 0.0f);
}

TEST(Fade, PendingMissionStepIsNotOverwritten) {
  FlightWorld w;
  Place(w.Body(), kStartX + 100.0f, 50.0f, kStartZ);
  // Through the request function.
  GameFadeRequest(GAME_FADE_ACTION_PASSENGER_TAKE, 0.5f);
  UpdatePhysic(0.0f);
  GameFadeRequest(GAME_FADE_ACTION_RETURN_TO_LEVEL, 0.5f);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PASSENGER_TAKE);
  std::vector<int> ran;
  for (int i = 0; i < 20; i++) {
    const int status = g_game_fade_status;
    UpdatePhysic(0.0f);
    if (status == 1 && g_game_fade_status == 2) ran.push_back(g_game_fade_action);
  }
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0], GAME_FADE_ACTION_PASSENGER_TAKE);
  EXPECT_EQ(ran[1], GAME_FADE_ACTION_RETURN_TO_LEVEL);
  EXPECT_NEAR(HeadingOf(w.Body()), -90.0f, 1.0f);

  // Written straight into the globals over a pending step: the step runs first.
  GameFadeClear();
  g_game_fade_status = 1;
  g_game_fade_speed = 0.5f;
  g_game_fade_action = GAME_FADE_ACTION_PASSENGER_DROP;
  UpdatePhysic(0.0f);
  g_game_fade_status = 1;
  g_game_fade_action = GAME_FADE_ACTION_NONE;
  ran.clear();
  for (int i = 0; i < 20; i++) {
    const int status = g_game_fade_status;
    UpdatePhysic(0.0f);
    if (status == 1 && g_game_fade_status == 2) ran.push_back(g_game_fade_action);
  }
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0], GAME_FADE_ACTION_PASSENGER_DROP);
  EXPECT_EQ(ran[1], GAME_FADE_ACTION_NONE);
}

TEST(Fade, OtherRequestsReplaceThePendingAction) {
  FlightWorld w;
  GameFadeRequest(GAME_FADE_ACTION_RETURN_TO_LEVEL, 0.5f);
  UpdatePhysic(0.0f);
  GameFadeRequest(GAME_FADE_ACTION_NONE, 0.5f);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_NONE);
}

TEST(Fade, LeavingPicksTheDoorOrTheSide) {
  {
    FlightWorld w(kStartX, kStartZ, 0.0f, true);
    ASSERT_GE(g_helicopter.door0_joint, 0);
    const dMatrix m = w.Matrix();
    const dVector p = GameFadeExitPoint();
    EXPECT_NEAR(p.x, m.posit.x + kDoor[0], 1e-3f);
    EXPECT_NEAR(p.y, m.posit.y + kDoor[1], 1e-3f);
    EXPECT_NEAR(p.z, m.posit.z + kDoor[2], 1e-3f);
  }
  {
    FlightWorld w;
    ASSERT_LT(g_helicopter.door0_joint, 0);
    const dMatrix m = w.Matrix();
    const dVector p = GameFadeExitPoint();
    // A quarter of the camera distance along the lateral axis, a quarter unit up.
    EXPECT_NEAR(p.x, m.posit.x + 0.25f * vehicle[0].camera_dist * m.front.x, 1e-3f);
    EXPECT_NEAR(p.y, m.posit.y + 0.25f, 1e-3f);
  }
}

TEST(Fade, LeavingHighUpArmsTheFallCheck) {
  struct Case {
    float height;
    int armed;
  };
  for (const Case c : {Case{12.0f, 1}, Case{8.0f, 0}}) {
    SCOPED_TRACE(c.height);
    FlightWorld w;
    Place(w.Body(), kStartX, kGround + c.height, kStartZ);
    vehicle[0].posit[1] = kGround + c.height;
    vehicle[0].land_height = kGround;
    g_contact_force_mission_failed = 0;
    g_perspective = 45.0f;
    GameFadeRunAction(GAME_FADE_ACTION_PLAYER_LEAVE, 0.0f);
    EXPECT_EQ(g_contact_force_mission_failed, c.armed);
    EXPECT_TRUE(FlightPilotOnFoot());
    EXPECT_EQ(g_perspective, 60.0f);
    EXPECT_EQ(g_perspective_target, 60.0f);
  }
}

TEST(MapEdge, WarningThenReturnFade) {
  FlightWorld w(12600.0f, kStartZ);
  snprintf(text[10].ingame, sizeof(text[10].ingame), "%s", "back to the area");
  w.StartEngine();
  for (auto& line : console) line.text[0] = '\0';
  returntolevel = 0.0f;
  w.Frame();
  EXPECT_STREQ(console[0].text, "back to the area");
  EXPECT_FLOAT_EQ(returntolevel, 999.0f);
  // Staying in the band: no fade, the warning repeats when the timer has run out.
  for (auto& line : console) line.text[0] = '\0';
  w.Frames(998);
  EXPECT_EQ(g_game_fade_status, 0);
  EXPECT_STREQ(console[0].text, "");
  w.Frames(2);
  EXPECT_STREQ(console[0].text, "back to the area");
  // Beyond the band: the fade starts only when the running timer is out.
  Place(w.Body(), 12800.0f, kGround + 1.2f, kStartZ);
  w.Frames(900);
  EXPECT_EQ(g_game_fade_status, 0);
  int frames = 0;
  while (g_game_fade_status == 0 && frames < 200) {
    w.Frame();
    frames++;
  }
  EXPECT_EQ(g_game_fade_status, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_RETURN_TO_LEVEL);
  w.Frames(60);
  EXPECT_NEAR(HeadingOf(w.Body()), -90.0f, 5.0f);  // facing the centre to the west
}

TEST(Water, EnteringTheSeaDampsSpeedAndSpinByAQuarter) {
  FlightWorld w;
  btRigidBody* b = w.Body();
  Place(b, kStartX + 1000.0f, -1.0f, kStartZ);  // off the ground box, below the sea surface
  TAV_PhysicBodySetLinearVelocity(b, dVector(8, 0, 0, 0));
  TAV_PhysicBodySetAngularVelocity(b, dVector(0, 2, 0, 0));
  w.Frame();
  const dVector v = TAV_PhysicBodyGetLinearVelocity(b);
  const dVector a = TAV_PhysicBodyGetAngularVelocity(b);
  EXPECT_NEAR(v.x, 2.0f, 0.2f);
  EXPECT_NEAR(a.y, 0.5f, 0.1f);  // a quarter of the spin, not of the speed
  EXPECT_LT(fabsf(a.x), 0.2f);
  const btVector3 g = TAV_PhysicBodyGetGravity(b);
  EXPECT_FLOAT_EQ(g.y(), -1.5f);
}

namespace {

// One tree standing where the helicopter is, listed as near.
class TreeContact : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tree;
    tree = trees_;
    tree[0] = tree_t();
    tree[0].present = 1;
    tree[0].size = 1.0f;
    tree[0].kind = 0;
    treescoltab[0] = 0;
    maxtreescoltab = 1;
    vehicle[0].posit[0] = kStartX;
    vehicle[0].posit[1] = 30.0f;
    vehicle[0].posit[2] = kStartZ;
    player.engine_on = true;
    Touch(true);
  }
  void TearDown() override {
    tree = saved_;
    maxtreescoltab = 0;
  }
  // The tree top at the helicopter, or far away.
  void Touch(bool on) {
    tree[0].x = on ? kStartX : kStartX + 500.0f;
    tree[0].y = 30.0f;
    tree[0].z = kStartZ;
  }
  void Step(int ms) {
    g_timer += ms;
    GameCrashUpdate();
    GameTreeContactUpdate();
  }
  FlightWorld w;
  tree_t trees_[2];
  tree_t* saved_ = nullptr;
};

}  // namespace

TEST_F(TreeContact, BrushingATreeTopKeepsTheStabilisers) {
  TAV_PhysicControl* c = g_helicopter.control;
  for (int t = 0; t < 600; t += 16) {
    Step(16);
    EXPECT_TRUE(GameTreeContact());
    EXPECT_GE(player.control_scale, 100.0f);
  }
  Touch(false);
  for (int t = 600; t < 1200; t += 16) Step(16);
  EXPECT_FALSE(GameTreeContact());
  EXPECT_TRUE(c->angular_stabilise_up_on);
  EXPECT_TRUE(c->angular_stabilise_right_on);
  EXPECT_TRUE(vehicle[0].intact);
}

TEST_F(TreeContact, HeldInTreesPulledDownThenLosesTheRotor) {
  TAV_PhysicControl* c = g_helicopter.control;
  int t = 0;
  bool pulled = false, stabilisers_off = false;
  while (g_helicopter.up_rotor_joint && t < 8000) {
    Step(16);
    t += 16;
    if (!c->angular_stabilise_up_on && !c->angular_stabilise_right_on) stabilisers_off = true;
    const float gy = TAV_PhysicBodyGetGravity(w.Body()).y();
    if (t <= 2500) {
      EXPECT_FLOAT_EQ(gy, -10.0f) << t;
    }
    if (gy == -12.5f) pulled = true;
  }
  EXPECT_TRUE(stabilisers_off);
  EXPECT_TRUE(pulled);
  EXPECT_GT(t, 5000);
  EXPECT_LE(t, 7016);
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_TRUE(vehicle[0].intact);  // booked in the next frame
  ResetFlares();
  Step(16);
  EXPECT_FALSE(vehicle[0].intact);
  EXPECT_EQ(stats[2], 1);
  UpdateFlares();
  EXPECT_EQ(ileflar, 70);  // 50 smoke and 20 fire particles
  Step(16);
  EXPECT_EQ(stats[2], 1);
}

TEST(Crash, BelowTheSeaBooksWithoutParticles) {
  FlightWorld w;
  ASSERT_TRUE(HelicopterRemoveUpRotor());
  vehicle[0].posit[1] = -2.0f;
  ResetFlares();
  GameCrashUpdate();
  EXPECT_FALSE(vehicle[0].intact);
  EXPECT_EQ(stats[2], 1);
  UpdateFlares();
  EXPECT_EQ(ileflar, 0);
  EXPECT_FALSE(player.spotlight_on);
}

TEST(RotorWash, DustUnderAHoveringRotor) {
  struct Case {
    float height;
    int particles;
  };
  for (const Case c : {Case{30.0f, 3}, Case{45.0f, 0}}) {
    SCOPED_TRACE(c.height);
    FlightWorld w;
    btRigidBody* rotor = g_helicopter.up_rotor->body;
    Place(rotor, kStartX, kGround + c.height, kStartZ);
    TAV_PhysicBodySetAngularVelocity(rotor, dVector(0, 1000.0f * 0.017453292f, 0, 0));
    ResetFlares();
    g_timer += 100;
    GameRotorWashUpdate();
    UpdateFlares();
    EXPECT_EQ(ileflar, c.particles);
    for (int i = 0; i < c.particles; i++) {
      EXPECT_EQ(flara[i].type, 6);
      EXPECT_FLOAT_EQ(flara[i].y, kGround);
    }
    g_timer += 10;  // at most once every 26 ms
    GameRotorWashUpdate();
    UpdateFlares();
    EXPECT_EQ(ileflar, c.particles);
  }
}

TEST(Update, ChaseCameraEasesOutBehindAtStandstill) {
  FlightWorld w;
  w.Frame();
  const dMatrix m = w.Matrix();
  // First frame: the distance moved from 0 by min(D, 45) * 0.01 = 0.1, behind the nose.
  EXPECT_NEAR(cam.z, m.posit.z - 0.1f, 0.02f);
  EXPECT_NEAR(cam.y, m.posit.y + 0.3f * vehicle[0].camera_dist, 0.05f);
  w.Frames(49);
  const dMatrix m2 = w.Matrix();
  EXPECT_NEAR(cam.z, m2.posit.z - 5.0f, 0.1f);
  EXPECT_NEAR(cam.x, m2.posit.x, 0.05f);
  EXPECT_NEAR(cam.yaw, 180.0f, 1.0f);
  w.Frames(100);
  EXPECT_NEAR(cam.z, w.Matrix().posit.z - 10.0f, 0.1f);  // stops at D
}

TEST(Update, EngineRestartWhileTheRotorTurnsSkipsTheDelay) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_EQ(g_heli_add_rot_accelerate, 20.0f);
  w.Press(ACTION_ENGINE);  // off
  w.Frames(50);
  const float spinning = g_heli_add_rot_accelerate;
  EXPECT_LT(spinning, 20.0f);
  EXPECT_GT(spinning, 0.0f);
  w.Press(ACTION_ENGINE);  // on again
  EXPECT_GT(g_heli_add_rot_accelerate, spinning);
}

TEST(Update, PausedNothingMovesButTheRestartKeyWorks) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_TRUE(w.ClimbToHover(4.0f));
  w.Frames(30);
  g_pause = true;
  const dMatrix m0 = w.Matrix();
  const float rate = g_heli_add_rot_accelerate;
  w.Frames(30);
  EXPECT_FLOAT_EQ(w.Matrix().posit.y, m0.posit.y);
  EXPECT_EQ(g_heli_add_rot_accelerate, rate);
  w.Press(ACTION_RESTART);
  EXPECT_FALSE(g_pause);  // the restart unpauses
  EXPECT_FALSE(player.engine_on);
  EXPECT_NEAR(w.Matrix().posit.y, g_helicopter.start_matrix.posit.y, 0.5f);
}

TEST(Fade, PassengerTakenRemovesMissionObjectsAndSeatsThePerson) {
  FlightWorld w;
  const int saved_max = MAXBUILDINGS;
  // A map building, then the two the mission's build appended; the mission counts a third object
  // that made no building.
  MAXBUILDINGS = 3;
  for (int i = 0; i < 3; i++) {
    building[i].used = 1;
    building[i].mission = i > 0;
    g_physic_building[i].body = tavtest::MakeBox(w.world(), btVector3(1, 1, 1), 0.0f,
                                                 tavtest::At(kStartX + 50.0f * (i + 1), 11, kStartZ))
                                    .release();
  }
  TAV_PhysicRigid* const map_body = g_physic_building[0].body;
  tavtest::MissionParts(2);
  g_mission.part[0].remove_object = 1;
  g_mission.part[0].remove_rope = 0;
  g_mission.part[0].object_unreplace = -1;
  g_mission.part[1].rope_kind = 1;
  g_mission.object_max = 3;
  g_helicopter.rescue_actor_index = 3;
  // The rescuer hangs on the hoist: the person is seated on the rope beside him.
  std::unique_ptr<TAV_PhysicRigid> rope_box =
      tavtest::MakeBox(w.world(), btVector3(0.05f, 6, 0.05f), 10.0f, tavtest::At(kStartX, 5, kStartZ));
  g_physic_rope_alt = rope_box.get();
  g_helicopter.rescuer.in_world = 1;
  GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_TAKE, 0.0f);
  g_physic_rope_alt = nullptr;
  g_helicopter.rescuer.in_world = 0;
  ASSERT_EQ(MAXBUILDINGS, 1);
  EXPECT_EQ(building[0].used, 1);
  EXPECT_EQ(g_physic_building[0].body, map_body);
  for (int i = 1; i < 3; i++) {
    EXPECT_EQ(building[i].used, 0);
    EXPECT_EQ(g_physic_building[i].body, nullptr);
  }
  delete g_physic_building[0].body;
  g_physic_building[0].body = nullptr;
  building[0].used = 0;
  EXPECT_EQ(g_mission.object_max, 0);
  EXPECT_EQ(g_mission.part_index, 1);           // the part was completed
  EXPECT_EQ(g_mission.part[1].rope_kind, 0);    // the now current part loses its rope
  EXPECT_EQ(g_helicopter.rescue_actor_index, -1);
  EXPECT_TRUE(g_helicopter.passenger.in_world);
  EXPECT_TRUE(g_helicopter.passenger.visible);
  EXPECT_FALSE(g_helicopter.passenger.released);
  // A person index out of range seats nobody.
  g_helicopter.rescue_actor_index = 40;
  GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_DROP, 0.0f);
  EXPECT_EQ(g_helicopter.rescue_actor_index, 40);
  g_helicopter.passenger.model.Unload(0);
  g_helicopter.passenger.in_world = g_helicopter.passenger.visible = 0;
  tavtest::MissionClear();
  MAXBUILDINGS = saved_max;
}

TEST(Crash, BurningWreckSmokesAboveTheSeaOnly) {
  FlightWorld w;
  vehicle[0].intact = false;
  vehicle[0].posit[1] = 12.0f;
  ResetFlares();
  g_timer += 100;
  GameWreckSmokeUpdate();
  UpdateFlares();
  ASSERT_EQ(ileflar, 1);
  EXPECT_EQ(flara[0].type, 0);
  g_timer += 20;  // at most once every 26 ms
  GameWreckSmokeUpdate();
  UpdateFlares();
  EXPECT_EQ(ileflar, 1);
  vehicle[0].posit[1] = -1.0f;
  g_timer += 100;
  GameWreckSmokeUpdate();
  UpdateFlares();
  EXPECT_EQ(ileflar, 1);
  vehicle[0].intact = true;
}

// A frame's world step: the push pending at the call acts through the whole first half however
// many sub-steps it is cut into, gravity through the whole frame, and a frame longer than a second
// (the longest the frame-time factor describes) simulates one second.
TEST(PhysicStep, PushActsOnTheFirstHalfAndLongFramesAreCapped) {
  struct Case {
    float dt, simulated;
  } cases[] = {{1.0f / 60, 1.0f / 60}, {1.0f / 8, 1.0f / 8}, {0.25f, 0.25f},
                 {1.0f / 3, 1.0f / 3}, {1.0f, 1.0f},     {3.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    tavtest::PhysicWorld world;
    auto box = tavtest::MakeBox(world, btVector3(0.5f, 0.5f, 0.5f), 2.0f, tavtest::At(0, 100, 0));
    box->body->setActivationState(DISABLE_DEACTIVATION);
    box->body->setDamping(0, 0);
    box->body->applyCentralForce(btVector3(8.0f, 0.0f, 0.0f));  // 4 units/s² on a mass of 2
    PhysicStepFrame(world, c.dt);
    const btVector3 v = box->body->getLinearVelocity();
    EXPECT_NEAR(v.x(), 4.0f * c.simulated / 2.0f, 1e-4f);
    EXPECT_NEAR(v.y(), -10.0f * c.simulated, 1e-3f);
  }
  EXPECT_FLOAT_EQ(PhysicFrameStep(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(PhysicFrameStep(NAN), 0.0f);
}
