// The pilot on foot without a window: walking pushes (walk, run, swim, steep slope), floating at
// the sea surface and the terrain clamp, the fall-speed limit and the upright capsule, the jump
// once per press with ground close below, the view bob and the friction switch, leaving only with
// the engine off and the rotor on, boarding through a door zone of the helicopter or the
// aeroplane, and the free-flight tutorial steps. A test world with flat ground, a scripted action
// map and a box helicopter whose single joint is the door.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "dlc.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "startup.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

float g_script[ACTION_COUNT] = {};

void ScriptReader(TAV_PlayerInputStateData* cell) {
  const int action = cell->index - 1;
  cell->value = action >= 0 && action < ACTION_COUNT ? g_script[action] : 0.0f;
}

// Pushes without drag, so the force on the body is the push alone.
const char kDefinition[] =
    "#linear_speed 1\n#linear_fforce 100\n#linear_fdrag 0\n"
    "#linear_speed_up 1\n#linear_speed_front 1\n#linear_speed_right 1\n"
    "#angular_speed 0\n#angular_fforce 0\n#angular_fdrag 0\n#angular_speed_up 0\n"
    "#angular_speed_front 0\n#angular_speed_right 0\n#linear_stabilise_speed_up 0\n"
    "#linear_stabilise_speed_front 0\n#linear_stabilise_speed_right 0\n"
    "#angular_stabilise_speed_up 0\n#angular_stabilise_speed_front 0\n"
    "#angular_stabilise_speed_right 0\n";

constexpr float kGround = TERRAIN_FLAT_HEIGHT;
constexpr float kX = 100.0f, kZ = 100.0f;
constexpr float kStand = kGround + 0.95f;  // capsule centre when standing: radius 0.8 + 0.15
constexpr float kSeaX = 5000.0f;           // far from the ground box: open sea

class Pilot : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    ground_ = tavtest::MakeBox(*world_, btVector3(50.0f, 5.0f, 50.0f), 0.0f,
                               tavtest::At(kX, kGround - 5.0f, kZ));
    input_ = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      input_->Assign(a, 0, ScriptReader);
      input_->SetIndex(a, 0, a + 1);
    }
    input_->SetStateEnabled(0, true);
    g_player_input = input_;
    for (float& v : g_script) v = 0.0f;

    PlayerFree();
    g_control_definition_player = new TAV_PhysicControlDefinition();
    g_control_definition_player->Load(kDefinition, static_cast<int>(sizeof(kDefinition) - 1));
    PlayerCreate(tavtest::At(kX, kStand, kZ), 0.8f, 0.3f, 50.0f);
    PlayerUpdateClearState();
    g_player_active = true;
    g_player_underwater = false;
    g_player_contact_max = dVector(0, -1000, 0, 0);
    g_contact_force_mission_failed = 0;
    editmode = false;
    g_rt = 1.0f;
    g_rot_z = g_trs_y = 0.0f;
    czyfreefly = false;
    tutorialtext = 0;
    g_camera_mode = 1;
    helisoundin = false;
    g_heli_dlc.active = false;
    memset(&player, 0, sizeof(player));
    GameFadeClear();
  }

  void TearDown() override {
    RemoveCraft();
    PlayerFree();
    g_player_input = nullptr;
    delete input_;
    ground_.reset();
    m_dynamicsWorld = nullptr;
    world_.reset();
    GameFadeClear();
  }

  btRigidBody* Body() { return g_physic_player->body; }
  dMatrix Matrix() { return TAV_PhysicBodyGetMatrix(Body()); }
  void Place(float x, float y, float z) { TAV_PhysicBodySetMatrix(Body(), tavtest::At(x, y, z)); }
  // The push of one step: the controller's force is still on the body until the world steps.
  btVector3 Push() {
    Body()->clearForces();
    PlayerUpdate(0.0f);
    return Body()->getTotalForce();
  }

  // A box helicopter (one joint at its centre, used as the door) with a hinged rotor.
  void MakeHelicopter(float x, float y, float z) {
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    ASSERT_TRUE(tavtest::LoadModel(craft_model_, tavtest::BoxModel(lo, hi, "body"), "craft.ms3d"));
    g_helicopter.body = new TAV_PhysicRigid(m_dynamicsWorld, &craft_model_, 0.0f, TAV_PHYSIC_BOX,
                                            tavtest::At(x, y, z));
    rotor_ = tavtest::MakeBox(*world_, btVector3(0.5f, 0.1f, 0.5f), 0.0f, tavtest::At(x, y + 3, z));
    hinge_ = TAV_PhysicJointHinge(g_helicopter.body->body, rotor_->body, dVector(0, 1, 0, 0), true);
    g_helicopter.up_rotor_joint = hinge_;
    g_helicopter.door0_joint = 0;
    g_helicopter.door1_joint = -1;
    g_helicopter.door_radius = 2.0f;
  }
  void RemoveCraft() {
    delete hinge_;
    hinge_ = nullptr;
    g_helicopter.up_rotor_joint = nullptr;
    delete g_helicopter.body;
    g_helicopter.body = nullptr;
    g_helicopter.door0_joint = g_helicopter.door1_joint = -1;
    rotor_.reset();
    craft_model_.Unload(0);
    g_plane_object.body = nullptr;
    g_plane_object.crash = 0;
    g_plane_object.engine_on = 0;
  }
  // One press of use: held for a step, released for the next.
  void PressUse() {
    g_script[ACTION_USE] = 1.0f;
    PlayerUpdate(0.0f);
    g_script[ACTION_USE] = 0.0f;
    PlayerUpdate(0.0f);
  }

  std::unique_ptr<tavtest::PhysicWorld> world_;
  std::unique_ptr<TAV_PhysicRigid> ground_, rotor_;
  TAV_Ms3d_model craft_model_;
  btHingeConstraint* hinge_ = nullptr;
  TAV_PlayerInput* input_ = nullptr;
};

TEST_F(Pilot, CreateMakesAnUprightCapsuleThatNeverSleeps) {
  btRigidBody* b = Body();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(g_control_player, nullptr);
  EXPECT_EQ(b->getCollisionShape()->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
  const btCapsuleShape* c = static_cast<const btCapsuleShape*>(b->getCollisionShape());
  EXPECT_FLOAT_EQ(c->getRadius(), 0.8f);
  EXPECT_FLOAT_EQ(c->getHalfHeight() * 2.0f, 0.3f);
  EXPECT_FLOAT_EQ(1.0f / b->getInvMass(), 50.0f);
  EXPECT_FLOAT_EQ(b->getFriction(), 1.0e11f);
  EXPECT_FLOAT_EQ(b->getRestitution(), 0.0f);
  EXPECT_FLOAT_EQ(b->getGravity().y(), -20.0f);
  EXPECT_EQ(b->getActivationState(), DISABLE_DEACTIVATION);
  EXPECT_FALSE(g_control_player->EnableUpdateAngular());
  EXPECT_FALSE(g_control_player->EnableUpdateLinearUp());

  // A second create replaces the body; delete keeps the definition, free drops it.
  PlayerCreate(tavtest::At(kX, kStand, kZ), 0.8f, 0.3f, 50.0f);
  EXPECT_NE(g_physic_player, nullptr);
  PlayerDelete();
  EXPECT_EQ(g_physic_player, nullptr);
  EXPECT_EQ(g_control_player, nullptr);
  EXPECT_NE(g_control_definition_player, nullptr);
  PlayerReset();  // no body: made at the default placement
  ASSERT_NE(g_physic_player, nullptr);
  PlayerFree();
  EXPECT_EQ(g_control_definition_player, nullptr);
  EXPECT_EQ(g_physic_player, nullptr);
}

TEST_F(Pilot, WalkingPushesScaleWithRunningSwimmingAndDirection) {
  struct Case {
    int action;
    float value, run;
    bool sea;
    btVector3 push;  // force for yaw 0 (nose along +z)
  };
  const Case cases[] = {
      {ACTION_WALK_FORWARD, 1.0f, 0.0f, false, btVector3(0, 0, -100)},
      {ACTION_WALK_FORWARD, 1.0f, 1.0f, false, btVector3(0, 0, -200)},  // full run doubles
      {ACTION_WALK_FORWARD, 0.5f, 0.0f, false, btVector3(0, 0, -50)},
      {ACTION_WALK_BACK, 1.0f, 0.0f, false, btVector3(0, 0, 100)},
      {ACTION_WALK_LEFT, 1.0f, 0.0f, false, btVector3(-100, 0, 0)},
      {ACTION_WALK_RIGHT, 1.0f, 0.0f, false, btVector3(100, 0, 0)},
      {ACTION_WALK_FORWARD, 1.0f, 0.0f, true, btVector3(0, 0, -75)},  // swimming: 75 %
      {ACTION_WALK_FORWARD, 1.0f, 1.0f, true, btVector3(0, 0, -150)},
  };
  for (const Case& c : cases) {
    PlayerUpdateClearState();
    for (float& v : g_script) v = 0.0f;
    if (c.sea) Place(kSeaX, 0.3f, kZ); else Place(kX, kStand, kZ);
    g_script[c.action] = c.value;
    g_script[ACTION_RUN] = c.run;
    const btVector3 f = Push();
    EXPECT_NEAR(f.x(), c.push.x(), 1e-3) << c.action << " run " << c.run << " sea " << c.sea;
    EXPECT_NEAR(f.y(), 0.0f, 1e-3);
    EXPECT_NEAR(f.z(), c.push.z(), 1e-3) << c.action << " run " << c.run << " sea " << c.sea;
    EXPECT_EQ(g_player_underwater, c.sea);
  }
  // The fall check blocks walking.
  for (float& v : g_script) v = 0.0f;
  g_script[ACTION_WALK_FORWARD] = 1.0f;
  g_contact_force_mission_failed = 2;
  EXPECT_NEAR(Push().length(), 0.0f, 1e-4);
}

TEST_F(Pilot, NoPushUphillBeyondTheSlopeLimit) {
  // A 45 degree ramp rising toward -z, in front of the pilot.
  btTransform t;
  t.setIdentity();
  t.setRotation(btQuaternion(btVector3(1, 0, 0), -0.785398f));
  t.setOrigin(btVector3(kX, kGround, kZ - 6.0f));
  auto ramp = tavtest::MakeBox(*world_, btVector3(5.0f, 0.1f, 5.0f), 0.0f,
                               TAV_PhysicTransformToMatrix(t));
  g_script[ACTION_WALK_FORWARD] = 1.0f;

  // One step to learn the position, then a step toward the ramp with the contact probe on it.
  Place(kX, kStand, kZ - 0.9f);
  PlayerUpdate(0.0f);
  Place(kX, kStand, kZ - 1.0f);
  g_player_contact_max = dVector(kX, kGround + 1.0f, kZ - 7.0f, 0);
  EXPECT_NEAR(Push().length(), 0.0f, 1e-4);

  // The same move with the probe over level ground pushes in full.
  Place(kX, kStand, kZ - 0.9f);
  PlayerUpdate(0.0f);
  Place(kX, kStand, kZ - 1.0f);
  g_player_contact_max = dVector(kX, kStand, kZ - 1.0f, 0);
  EXPECT_NEAR(Push().z(), -100.0f, 1e-3);
  // The probe target then follows the pilot.
  EXPECT_FLOAT_EQ(g_player_contact_max.y, kStand + 0.4f);
}

TEST_F(Pilot, FloatsAtTheSeaSurfaceAndNeverSinksIntoTheGround) {
  struct Case {
    float x, y;
    float expect_y;
    bool underwater;
  };
  const Case cases[] = {
      {kSeaX, 0.25f, 0.3f, true},          // below 0.4: put back at 0.3
      {kSeaX, -3.0f, 0.3f, true},
      {kX, kGround + 0.1f, kGround + 0.3f, false},  // sunk into the ground
      {kX, kStand, kStand, false},                   // standing: untouched
      {kX, kGround + 5.0f, kGround + 5.0f, false},   // in the air
  };
  for (const Case& c : cases) {
    Place(c.x, c.y, kZ);
    PlayerUpdate(0.0f);
    EXPECT_NEAR(Matrix().posit.y, c.expect_y, 1e-4) << c.y;
    EXPECT_EQ(g_player_underwater, c.underwater) << c.y;
  }
}

TEST_F(Pilot, UprightFacingTheCameraAndFallingNoFasterThan30) {
  dMatrix tilted = dRollMatrix(0.7f) * dPitchMatrix(0.3f);
  tilted.posit = dVector(kX, kGround + 20.0f, kZ, 1.0f);
  TAV_PhysicBodySetMatrix(Body(), tilted);
  Body()->setLinearVelocity(btVector3(1.0f, -50.0f, 2.0f));
  Body()->setAngularVelocity(btVector3(3.0f, 4.0f, 5.0f));
  PlayerUpdate(90.0f);
  const dMatrix m = Matrix();
  const dMatrix want = dYawMatrix(90.0f * 0.017453292f);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_NEAR(m[r][c], want[r][c], 1e-5) << r << "," << c;
  EXPECT_NEAR(m.posit.y, kGround + 20.0f, 1e-4);
  const btVector3 v = Body()->getLinearVelocity();
  EXPECT_FLOAT_EQ(v.y(), -30.0f);
  EXPECT_FLOAT_EQ(v.x(), 1.0f);
  EXPECT_FLOAT_EQ(v.z(), 2.0f);
  EXPECT_FLOAT_EQ(Body()->getAngularVelocity().length(), 0.0f);

  // Falling off a cliff: many frames later still no faster than 30.
  for (int i = 0; i < 200; i++) {
    Place(kSeaX + 100.0f, 500.0f - i, kZ);
    world_->Frame();
    PlayerUpdate(0.0f);
    EXPECT_GE(Body()->getLinearVelocity().y(), -30.0f);
  }
}

TEST_F(Pilot, JumpsOncePerPressOnlyWithGroundClose) {
  Place(kX, kStand, kZ);
  Body()->setLinearVelocity(btVector3(0, 0, 0));
  g_script[ACTION_JUMP] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_NEAR(Body()->getLinearVelocity().y(), 5.0f, 1e-4);
  // Held: no second jump.
  PlayerUpdate(0.0f);
  EXPECT_NEAR(Body()->getLinearVelocity().y(), 5.0f, 1e-4);
  // Released and pressed again: another.
  g_script[ACTION_JUMP] = 0.0f;
  PlayerUpdate(0.0f);
  g_script[ACTION_JUMP] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_NEAR(Body()->getLinearVelocity().y(), 10.0f, 1e-4);

  struct Case {
    float above;  // centre above the ground
    bool jumps;
  };
  const Case cases[] = {{1.05f, true}, {1.15f, false}, {3.0f, false}};
  for (const Case& c : cases) {
    g_script[ACTION_JUMP] = 0.0f;
    PlayerUpdate(0.0f);
    Place(kX, kGround + c.above, kZ);
    Body()->setLinearVelocity(btVector3(0, 0, 0));
    g_script[ACTION_JUMP] = 1.0f;
    PlayerUpdate(0.0f);
    EXPECT_NEAR(Body()->getLinearVelocity().y(), c.jumps ? 5.0f : 0.0f, 1e-4) << c.above;
  }
  // Not after the fall check failed the mission.
  g_script[ACTION_JUMP] = 0.0f;
  PlayerUpdate(0.0f);
  g_contact_force_mission_failed = 2;
  Place(kX, kStand, kZ);
  Body()->setLinearVelocity(btVector3(0, 0, 0));
  g_script[ACTION_JUMP] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_NEAR(Body()->getLinearVelocity().y(), 0.0f, 1e-4);
}

TEST_F(Pilot, ViewBobAndFrictionWhileWalking) {
  g_script[ACTION_WALK_FORWARD] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_NEAR(g_rot_z, sinf(0.1f), 1e-6);
  EXPECT_NEAR(g_trs_y, 0.05f * cosf(0.2f), 1e-6);
  EXPECT_TRUE(Body()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

  // Strafing bobs at 75 %; standing still keeps the outputs and brings the friction back.
  PlayerUpdateClearState();
  g_script[ACTION_WALK_FORWARD] = 0.0f;
  g_script[ACTION_WALK_LEFT] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_NEAR(g_rot_z, sinf(0.1f * 0.75f) * 0.75f, 1e-6);
  g_script[ACTION_WALK_LEFT] = 0.0f;
  const float rz = g_rot_z, ty = g_trs_y;
  PlayerUpdate(0.0f);
  EXPECT_EQ(g_rot_z, rz);
  EXPECT_EQ(g_trs_y, ty);
  EXPECT_FALSE(Body()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

  // Swimming: the eye sinks by 1.75 and bobs with the swim phase.
  PlayerUpdateClearState();
  Place(kSeaX, 0.2f, kZ);
  g_script[ACTION_WALK_FORWARD] = 1.0f;
  PlayerUpdate(0.0f);
  // Phase 0.15 x bob 1 x swim speed 0.75.
  EXPECT_NEAR(g_trs_y, -(0.25f * cosf(0.15f * 0.75f) + 1.75f), 1e-6);
}

TEST_F(Pilot, LeavesOnlyWithTheEngineOffAndTheRotorOn) {
  MakeHelicopter(kX + 10.0f, kGround + 1.0f, kZ);
  g_player_active = false;  // aboard
  struct Case {
    bool engine_on, rotor;
    bool request;
  };
  const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  btHingeConstraint* hinge = g_helicopter.up_rotor_joint;
  for (const Case& c : cases) {
    GameFadeClear();
    player.engine_on = c.engine_on;
    g_helicopter.up_rotor_joint = c.rotor ? hinge : nullptr;
    helisoundin = true;
    PressUse();
    EXPECT_EQ(g_game_fade_status, c.request ? 1 : 0) << c.engine_on << c.rotor;
    if (c.request) {
      EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PLAYER_LEAVE);
      EXPECT_FLOAT_EQ(g_game_fade_speed, 0.05f);
      EXPECT_FALSE(helisoundin);
    }
  }
  g_helicopter.up_rotor_joint = hinge;
  player.engine_on = false;

  // Holding use gives one request; released and pressed again gives the next.
  GameFadeClear();
  g_script[ACTION_USE] = 1.0f;
  PlayerUpdate(0.0f);
  EXPECT_EQ(g_game_fade_status, 1);
  GameFadeClear();
  PlayerUpdate(0.0f);
  PlayerUpdate(0.0f);
  EXPECT_EQ(g_game_fade_status, 0);
  g_script[ACTION_USE] = 0.0f;
  PlayerUpdate(0.0f);
  PressUse();
  EXPECT_EQ(g_game_fade_status, 1);

  // Free-flight tutorial step 14 moves on.
  GameFadeClear();
  czyfreefly = true;
  tutorialtext = 14;
  PressUse();
  EXPECT_EQ(tutorialtext, 15);
  // After the fall check failed (above 1) the use input is ignored.
  GameFadeClear();
  g_contact_force_mission_failed = 2;
  PressUse();
  EXPECT_EQ(g_game_fade_status, 0);
}

TEST_F(Pilot, BoardsThroughADoorZone) {
  MakeHelicopter(kX + 5.0f, kStand, kZ);  // door joint at the box centre, radius 2
  struct Case {
    float dx;  // pilot distance from the door
    int door0, door1;
    bool rotor;
    bool request;
  };
  const Case cases[] = {
      {2.5f, 0, -1, true, true},     // 2.5 < 0.6 + 2
      {2.7f, 0, -1, true, false},    // outside
      {2.5f, -1, 0, true, true},     // the second door
      {2.5f, -1, -1, true, false},   // no doors
      {2.5f, 0, -1, false, false},   // rotor torn off
  };
  btHingeConstraint* hinge = g_helicopter.up_rotor_joint;
  for (const Case& c : cases) {
    GameFadeClear();
    g_helicopter.door0_joint = c.door0;
    g_helicopter.door1_joint = c.door1;
    g_helicopter.up_rotor_joint = c.rotor ? hinge : nullptr;
    Place(kX + 5.0f - c.dx, kStand, kZ);
    PressUse();
    EXPECT_EQ(g_game_fade_status, c.request ? 1 : 0) << c.dx << " " << c.door0 << c.door1;
    if (c.request) {
      EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PLAYER_ENTER);
    }
  }
  g_helicopter.up_rotor_joint = hinge;
  g_helicopter.door0_joint = 0;

  // In the cockpit view the engine is then heard from inside; tutorial 2 becomes 3.
  GameFadeClear();
  g_camera_mode = 2;
  czyfreefly = true;
  tutorialtext = 2;
  Place(kX + 3.0f, kStand, kZ);
  PressUse();
  EXPECT_TRUE(helisoundin);
  EXPECT_EQ(tutorialtext, 3);
}

TEST_F(Pilot, AeroplaneDoorsAndLeaving) {
  MakeHelicopter(kX + 5.0f, kStand, kZ);
  // The same box stands in for the aeroplane.
  g_heli_dlc.active = true;
  g_plane_object.body = g_helicopter.body;
  g_plane_object.door0_joint = 0;
  g_plane_object.door1_joint = -1;
  g_plane_object.door_radius = 2.0f;
  g_helicopter.up_rotor_joint = nullptr;  // not asked for the aeroplane
  Place(kX + 3.0f, kStand, kZ);
  PressUse();
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PLAYER_ENTER);
  GameFadeClear();
  g_plane_object.crash = 1;
  PressUse();
  EXPECT_EQ(g_game_fade_status, 0);

  g_player_active = false;
  g_plane_object.engine_on = 1;
  PressUse();
  EXPECT_EQ(g_game_fade_status, 0);
  g_plane_object.engine_on = 0;
  PressUse();
  EXPECT_EQ(g_game_fade_status, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PLAYER_LEAVE);
  g_heli_dlc.active = false;
}

TEST_F(Pilot, FreeFlightTutorialStepWhenTheHelicopterIsReached) {
  MakeHelicopter(kX + 5.0f, kStand, kZ);
  vehicle[0].camera_dist = 10.0f;  // reach 0.6 + 2.5
  czyfreefly = true;
  tutorialtext = 1;
  Place(kX + 5.0f - 3.2f, kStand, kZ);
  PlayerUpdate(0.0f);
  EXPECT_EQ(tutorialtext, 1);
  Place(kX + 5.0f - 3.0f, kStand, kZ);
  PlayerUpdate(0.0f);
  EXPECT_EQ(tutorialtext, 2);
}

TEST_F(Pilot, WalksAndRunsOnTheGroundWithTheGamesDefinition) {
  PlayerFree();
  PlayerInit();  // models/player_phy.ini of the game's content
  ASSERT_NE(g_control_definition_player, nullptr);
  float speeds[2] = {0, 0};
  for (int run = 0; run < 2; run++) {
    PlayerCreate(tavtest::At(kX, kStand, kZ), 0.8f, 0.3f, 50.0f);
    PlayerUpdateClearState();
    for (float& v : g_script) v = 0.0f;
    g_script[ACTION_WALK_FORWARD] = 1.0f;
    g_script[ACTION_RUN] = static_cast<float>(run);
    for (int i = 0; i < 120; i++) {
      PlayerUpdate(0.0f);
      world_->Frame();
    }
    const float z0 = Matrix().posit.z;
    for (int i = 0; i < 60; i++) {
      PlayerUpdate(0.0f);
      world_->Frame();
    }
    speeds[run] = z0 - Matrix().posit.z;  // units a second; forward is -z at yaw 0
    EXPECT_NEAR(Matrix().posit.y, kStand, 0.1f) << run;
  }
  // A walking pace, and running at about twice it.
  EXPECT_GT(speeds[0], 1.0f);
  EXPECT_LT(speeds[0], 5.0f);
  EXPECT_NEAR(speeds[1] / speeds[0], 2.0f, 0.2f);
}

// Walking into a low edge (the start pad is a slab 0.3 high) he steps up onto it and walks on,
// with the game's definition; a block higher than a step stops him where he meets it.
TEST_F(Pilot, StepsUpLowEdgesButNotWalls) {
  PlayerFree();
  PlayerInit();  // models/player_phy.ini of the game's content
  ASSERT_NE(g_control_definition_player, nullptr);
  const float edge = kZ - 4.0f;  // he walks toward -z
  struct Case {
    float height;
    bool climbs;
  } cases[] = {{0.3f, true}, {0.5f, true}, {0.7f, false}, {1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    auto block = tavtest::MakeBox(*world_, btVector3(10.0f, c.height / 2, 10.0f), 0.0f,
                                  tavtest::At(kX, kGround + c.height / 2, edge - 10.0f));
    PlayerCreate(tavtest::At(kX, kStand, kZ), 0.8f, 0.3f, 50.0f);
    PlayerUpdateClearState();
    for (float& v : g_script) v = 0.0f;
    g_script[ACTION_WALK_FORWARD] = 1.0f;
    for (int i = 0; i < 300; i++) {
      PlayerUpdate(0.0f);
      world_->Frame();
    }
    g_script[ACTION_WALK_FORWARD] = 0.0f;
    for (int i = 0; i < 30; i++) {
      PlayerUpdate(0.0f);
      world_->Frame();
    }
    const dVector p = Matrix().posit;
    if (c.climbs) {
      EXPECT_LT(p.z, edge - 4.0f);  // well onto the block
      EXPECT_NEAR(p.y, kStand + c.height, 0.1f);
    } else {
      EXPECT_GT(p.z, edge);  // held at its face
      EXPECT_NEAR(p.y, kStand, 0.1f);
    }
    PlayerDelete();
  }
}

TEST_F(Pilot, NothingMovesWithoutBodyOrInEditMode) {
  editmode = true;
  g_script[ACTION_WALK_FORWARD] = 1.0f;
  Place(kX, kGround + 0.1f, kZ);
  EXPECT_NEAR(Push().length(), 0.0f, 1e-4);
  EXPECT_NEAR(Matrix().posit.y, kGround + 0.1f, 1e-5);  // no clamp in edit mode
  editmode = false;
  PlayerDelete();
  PlayerUpdate(0.0f);  // no body: nothing happens
  SUCCEED();
}

}  // namespace
