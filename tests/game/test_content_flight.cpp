// Flies every helicopter type of the generated content through the game's own frame update: the
// type's vehicle.ini and vehicle_phy.ini are read by the game, its airframe and rotor models are
// loaded without textures, and a scripted pilot starts the engine, climbs, holds an auto-hover
// and lands. Leans on the test physics world and the game's flight modules; runs from the
// source folder, where the build has written the content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "PlayerInput.h"
#include "airplane.h"
#include "dlc.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "physic_world.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "test_flight_fixture.h"
#include "vehicles.h"

namespace {

using flighttest::g_script;
using flighttest::kGround;

constexpr float kX = 6250.0f, kZ = 6250.0f;

// One helicopter type of the content, read and assembled as the level start does it.
class ContentFlight : public flighttest::FlightSession {
 public:
  explicit ContentFlight(int type) : FlightSession(kX, kZ, 800.0f) {
    models_ = 3;
    LoadVehicleData(0, type, false);
    char dir[64];
    snprintf(dir, sizeof dir, "models/vehicles/vehicle%02d/", type);
    const std::string d = dir;
    m_model[0].Load((d + "vehicle.ms3d").c_str(), false);
    m_model[1].Load((d + "vehicle_add1.ms3d").c_str(), false);
    m_model[2].Load((d + "vehicle_add2.ms3d").c_str(), false);
    loaded_ = m_model[0].GetNumTriangles() > 0 && m_model[1].GetNumTriangles() > 0 && g_helicopter.control_definition;
    if (!loaded_) return;
    const float bottom = std::fabs(m_model[0].box_min[1]);
    vehicle[0].intact = true;
    vehicle[0].heading = 0.0f;
    Assemble(kX, kGround + bottom + 0.4f, kZ, 0.0f, vehicle[0].mass);
    StartFlight();
  }

  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

class ContentFlightTest : public ::testing::TestWithParam<int> {};

TEST_P(ContentFlightTest, StartsHoversOnAutoHoverAndLands) {
  const int type = GetParam();
  ContentFlight w(type);
  ASSERT_TRUE(w.Loaded()) << "type " << type;
  const float rest = w.Height();

  // Engine on, rotor up to its full rate.
  w.Press(ACTION_ENGINE);
  for (int i = 0; i < 1200 && g_heli_add_rot_accelerate < 20.0f; i++) {
    w.Frame();
  }
  ASSERT_GE(g_heli_add_rot_accelerate, 20.0f);
  EXPECT_TRUE(vehicle[0].intact);

  // Climb on the collective to about 15 units above the ground.
  g_script[ACTION_COLLECTIVE_UP] = 1.0f;
  int climb = 0;
  for (; climb < 1500 && w.Height() < rest + 15.0f; climb++) w.Frame();
  g_script[ACTION_COLLECTIVE_UP] = 0.0f;
  ASSERT_LT(climb, 1500) << "type " << type << " does not lift off";

  // Auto-hover: after settling, the height, position and attitude hold for ten seconds.
  w.Press(ACTION_AUTOHOVER);
  ASSERT_TRUE(g_helicopter.autohover);
  for (int i = 0; i < 240; i++) w.Frame();
  const dMatrix start = w.Matrix();
  float lo = start.posit.y, hi = start.posit.y, tilt = 0.0f;
  for (int i = 0; i < 600; i++) {
    w.Frame();
    lo = std::fmin(lo, w.Matrix().posit.y);
    hi = std::fmax(hi, w.Matrix().posit.y);
    tilt = std::fmax(tilt, w.Tilt());
  }
  const dMatrix end = w.Matrix();
  EXPECT_TRUE(g_helicopter.autohover) << "type " << type;
  EXPECT_LT(hi - lo, 3.0f) << "type " << type << " height wanders";
  EXPECT_GT(w.Height(), rest + 5.0f) << "type " << type << " sinks";
  EXPECT_LT(std::hypot(end.posit.x - start.posit.x, end.posit.z - start.posit.z), 5.0f) << "type " << type << " drifts";
  EXPECT_LT(tilt, 10.0f) << "type " << type << " tilts";

  // Forward flight: nose down for two seconds gathers speed without rolling over; released, the
  // attitude hold levels the helicopter again.
  g_script[ACTION_PITCH_FORWARD] = 1.0f;
  float max_tilt = 0.0f;
  for (int i = 0; i < 120; i++) {
    w.Frame();
    max_tilt = std::fmax(max_tilt, w.Tilt());
  }
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
  const dVector vel = w.Velocity();
  const float speed = std::hypot(vel.x, vel.z);
  EXPECT_GT(speed, 3.0f) << "type " << type << " does not fly forward";
  EXPECT_GT(max_tilt, 3.0f) << "type " << type;
  EXPECT_LT(max_tilt, 40.0f) << "type " << type;
  EXPECT_TRUE(vehicle[0].intact) << "type " << type;
  if (!g_helicopter.autohover) w.Press(ACTION_AUTOHOVER);
  for (int i = 0; i < 480; i++) w.Frame();
  EXPECT_LT(w.Tilt(), 8.0f) << "type " << type << " does not level out";
  EXPECT_GT(w.Height(), rest + 5.0f) << "type " << type;

  // Landing: auto-hover off, the collective set directly (input mode 3) for a sink of 1.5 units a
  // second, slowing to 0.6 in the last 3 units.
  w.Press(ACTION_AUTOHOVER);
  g_collective_throttle = 3;
  float touch_speed = 0.0f, last_vy = 0.0f;
  bool touched = false;
  int frames = 0;
  for (; frames < 3000; frames++) {
    const float vy = w.Velocity().y, above = w.Height() - rest;
    const float target = above > 3.0f ? -1.5f : -0.6f;
    const float c = std::fmax(-50.0f, std::fmin(50.0f, 10.0f * (target - vy)));
    g_script[ACTION_COLLECTIVE_UP] = c > 0.0f ? c / 50.0f : 0.0f;
    g_script[ACTION_COLLECTIVE_DOWN] = c < 0.0f ? -c / 50.0f : 0.0f;
    w.Frame();
    if (g_helicopter.touching && !touched) {
      touched = true;
      touch_speed = std::fmax(std::fabs(vy), std::fabs(last_vy));  // the contact may already have slowed it
    }
    last_vy = vy;
    if (!vehicle[0].intact) break;
    if (g_helicopter.touching && std::fabs(w.Velocity().y) < 0.05f && frames > 60) break;
  }
  g_script[ACTION_COLLECTIVE_UP] = 0.0f;
  g_script[ACTION_COLLECTIVE_DOWN] = 1.0f;
  for (int i = 0; i < 120; i++) w.Frame();
  g_script[ACTION_COLLECTIVE_DOWN] = 0.0f;
  printf("type %d: climb %d frames, hover band %.2f, drift %.2f, tilt %.1f; forward %.1f/s at %.1f degrees; "
         "touch-down %.2f/s after %d frames\n",
         type, climb, hi - lo, std::hypot(end.posit.x - start.posit.x, end.posit.z - start.posit.z), tilt, speed, max_tilt,
         touch_speed, frames);
  EXPECT_TRUE(vehicle[0].intact) << "type " << type << " crashed on landing at " << touch_speed;
  EXPECT_EQ(stats[2], 0) << "type " << type;
  EXPECT_LT(w.Height(), rest + 0.5f) << "type " << type << " did not come down";
  EXPECT_LT(w.Tilt(), 8.0f) << "type " << type << " not level on the ground";
  EXPECT_TRUE(touched) << "type " << type << " never touched the ground";
  EXPECT_LT(touch_speed, 2.0f) << "type " << type;
}

// With the engine run up, a load of a third of the airframe's mass hung 4 units under the cargo
// hook still lets the helicopter climb on full collective, and it holds level while doing so.
TEST_P(ContentFlightTest, ClimbsWithALoadOnTheHook) {
  const int type = GetParam();
  ContentFlight w(type);
  ASSERT_TRUE(w.Loaded());
  const float rest = w.Height();
  w.Press(ACTION_ENGINE);
  for (int i = 0; i < 1200 && g_heli_add_rot_accelerate < 20.0f; i++) w.Frame();
  g_script[ACTION_COLLECTIVE_UP] = 1.0f;
  for (int i = 0; i < 1500 && w.Height() < rest + 12.0f; i++) w.Frame();
  g_script[ACTION_COLLECTIVE_UP] = 0.0f;
  w.Press(ACTION_AUTOHOVER);
  for (int i = 0; i < 600; i++) w.Frame();  // the engine power runs up meanwhile
  w.Press(ACTION_AUTOHOVER);

  const int hook = m_model[0].FindJointByComment("#stuff_rope");
  ASSERT_GE(hook, 0);
  const dMatrix m = w.Matrix();
  const float hook_y = m_model[0].box_min[1];
  auto load = tavtest::MakeBox(m_dynamicsWorld, btVector3(0.5f, 0.5f, 0.5f), vehicle[0].mass / 3.0f,
                               tavtest::At(m.posit.x, m.posit.y + hook_y - 4.0f, m.posit.z));
  btPoint2PointConstraint* sling =
      new btPoint2PointConstraint(*w.Body(), *load->body, btVector3(0, hook_y, 0), btVector3(0, 4.0f, 0));
  m_dynamicsWorld->addConstraint(sling, true);

  const float y0 = w.Matrix().posit.y;
  g_script[ACTION_COLLECTIVE_UP] = 1.0f;
  float tilt = 0.0f;
  for (int i = 0; i < 300; i++) {
    w.Frame();
    tilt = std::fmax(tilt, w.Tilt());
  }
  g_script[ACTION_COLLECTIVE_UP] = 0.0f;
  const float climbed = w.Matrix().posit.y - y0;
  printf("type %d: climbed %.1f with a load of %.0f, engine power %.2f, tilt %.1f\n", type, climbed,
         vehicle[0].mass / 3.0f, player.engine_power, tilt);
  EXPECT_GT(climbed, 3.0f) << "type " << type << " cannot lift a third of its mass";
  EXPECT_LT(tilt, 15.0f) << "type " << type;
  EXPECT_TRUE(vehicle[0].intact);
  m_dynamicsWorld->removeConstraint(sling);
  delete sling;
  load.reset();
}

// The hinged rotor of a content type through the same scripted flight at steady frame times from
// 1/200 to 1/3 s and at random ones: no crash (a long frame used to throw it into the sky or turn
// it over), the height held in a band, pitch and roll inside the limits, about one end state.
TEST_P(ContentFlightTest, ScriptedFlightIsTheSameAtEveryFrameRate) {
  const int type = GetParam();
  SCOPED_TRACE(type);
  flighttest::ExpectSameFlightAtEveryFrameRate(
      [type] {
        auto w = std::make_unique<ContentFlight>(type);
        return w->Loaded() ? std::move(w) : nullptr;
      },
      {2.0f, 40.0f, 5.0f, 30.0f, 45.0f});
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ContentFlightTest, ::testing::Range(0, 9));

// The aeroplane of the content list: built from its keyword file, it rolls along the ground at
// full throttle, climbs when the nose comes up and does not break up on the way.
TEST(ContentPlane, TakesOffFromTheList) {
  DLC_Reset();
  DLC_CheckFile();
  ASSERT_TRUE(g_heli_dlc.available);
  const std::string name = g_heli_dlc.names[0];
  DLC_Free();

  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  auto ground = tavtest::MakeBox(world, btVector3(3000.0f, 5.0f, 3000.0f), 0.0f, tavtest::At(0.0f, kGround - 5.0f, 0.0f));
  flighttest::ScriptedInput input;
  g_rt = 1.0f;
  g_player_active = false;

  TAV_PlaneObject& plane = g_plane_object;
  dMatrix start = GetIdentityMatrix();
  start.posit = dVector(-1500.0f, kGround + 2.0f, 0.0f, 1.0f);
  TAV_InitPlaneObject(&plane, name.c_str(), 0, start);
  ASSERT_NE(plane.body, nullptr);
  ASSERT_NE(plane.control, nullptr);
  EXPECT_EQ(plane.part_num, 6);
  EXPECT_GE(plane.door0_joint, 0);
  plane.crash = 0;
  plane.autohover = 1;
  plane.throttle = 0;
  plane.speed = 0;

  auto frame = [&]() {
    TAV_UpdatePlaneObject(&plane);
    world.Frame();
  };
  auto press = [&](int action) {
    g_script[action] = 1.0f;
    frame();
    g_script[action] = 0.0f;
    frame();
  };
  for (int i = 0; i < 60; i++) frame();  // settles on the ground
  press(ACTION_ENGINE);
  EXPECT_TRUE(plane.engine_on);
  g_script[ACTION_COLLECTIVE_UP] = 1.0f;
  for (int i = 0; i < 600; i++) frame();
  g_script[ACTION_COLLECTIVE_UP] = 0.0f;
  const dVector v = TAV_PhysicBodyGetLinearVelocity(plane.body->body);
  EXPECT_GT(std::hypot(v.x, v.z), 10.0f);
  const float ground_y = TAV_PhysicBodyGetMatrix(plane.body->body).posit.y;
  g_script[ACTION_PITCH_BACK] = 1.0f;
  for (int i = 0; i < 240; i++) frame();
  g_script[ACTION_PITCH_BACK] = 0.0f;
  for (int i = 0; i < 120; i++) frame();
  const float y = TAV_PhysicBodyGetMatrix(plane.body->body).posit.y;
  printf("aeroplane: %.1f/s on the ground, %.1f units up after the pull\n", std::hypot(v.x, v.z), y - ground_y);
  EXPECT_GT(y - ground_y, 3.0f) << "does not climb";
  EXPECT_FALSE(plane.crash);

  TAV_FreePlaneObject(&plane);
  plane.model.Unload(0);
  ground.reset();
  m_dynamicsWorld = nullptr;
}

}  // namespace

namespace {

// The pilot on foot with the content's controller factors: walking covers ground at a walking
// pace, running about twice as fast, and he stays on his feet.
TEST(ContentPilot, WalksAndRuns) {
  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  auto ground = tavtest::MakeBox(world, btVector3(500.0f, 5.0f, 500.0f), 0.0f, tavtest::At(kX, kGround - 5.0f, kZ));
  flighttest::ScriptedInput input;
  g_rt = 1.0f;
  g_contact_force_mission_failed = 0;

  PlayerInit();
  ASSERT_NE(g_control_definition_player, nullptr);
  PlayerCreate(tavtest::At(kX, kGround + 1.0f, kZ), 0.8f, 0.3f, 50.0f);
  ASSERT_NE(g_physic_player, nullptr);
  g_player_active = true;
  auto frames = [&](int n) {
    for (int i = 0; i < n; i++) {
      PlayerUpdate(0.0f);
      world.Frame();
    }
  };
  auto position = [&]() { return TAV_PhysicBodyGetMatrix(g_physic_player->body).posit; };
  frames(60);
  dVector a = position();
  g_script[ACTION_WALK_FORWARD] = 1.0f;
  frames(120);
  dVector b = position();
  g_script[ACTION_RUN] = 1.0f;
  frames(120);
  dVector c = position();
  g_script[ACTION_WALK_FORWARD] = 0.0f;
  g_script[ACTION_RUN] = 0.0f;
  frames(60);
  const float walk = std::hypot(b.x - a.x, b.z - a.z) / 2.0f, run = std::hypot(c.x - b.x, c.z - b.z) / 2.0f;
  printf("pilot: walks %.2f/s, runs %.2f/s\n", walk, run);
  EXPECT_GT(walk, 1.0f);
  EXPECT_LT(walk, 4.0f);
  EXPECT_GT(run, walk * 1.5f);
  EXPECT_LT(run, 9.0f);
  EXPECT_NEAR(position().y, kGround + 0.95f, 0.5f);

  g_player_active = false;
  PlayerDelete();
  PlayerFree();
  ground.reset();
  m_dynamicsWorld = nullptr;
}

}  // namespace

namespace {

// The pilot walking at a landed helicopter of the content from either side and from the nose is
// stopped by its fuselage: his body never comes nearer the fuselage's axis than its half width
// (its nose), and he ends on the side he came from. He is a body of the same world as the
// helicopter, so the two collide.
TEST(ContentPilot, IsStoppedByTheHelicopter) {
  ContentFlight w(1);
  ASSERT_TRUE(w.Loaded());
  w.Frames(60);
  const dMatrix heli = w.Matrix();
  const float half_width = std::fmax(-m_model[0].box_min[0], m_model[0].box_max[0]);
  const float nose = m_model[0].box_max[2];
  struct Approach {
    const char* name;
    float yaw, x, z;  // view heading (0 walks towards -z, 90 towards +x) and start beside the centre
    float nearest;    // the least distance from the fuselage's centre the body may reach
  };
  const Approach approaches[] = {{"from +x", 270.0f, 6.0f, 0.0f, half_width + 0.5f},
                                 {"from -x", 90.0f, -6.0f, 0.0f, half_width + 0.5f},
                                 {"at the nose", 0.0f, 0.0f, 6.0f, nose + 0.2f}};
  for (const Approach& a : approaches) {
    SCOPED_TRACE(a.name);
    PlayerFree();
    PlayerInit();
    PlayerUpdateClearState();
    dMatrix at = GetIdentityMatrix();
    at.posit = dVector(heli.posit.x + a.x, kGround + 1.0f, heli.posit.z + a.z, 1.0f);
    FlightPilotCreate(at);
    FlightPilotSetOnFoot(true);
    g_rot_y = cam.pitch = 0.0f;
    g_rot_x = cam.yaw = a.yaw;
    w.Frames(30);
    g_script[ACTION_WALK_FORWARD] = 1.0f;
    float closest = 1e9f;
    dVector p;
    for (int i = 0; i < 600; i++) {  // 10 s: far past the helicopter were nothing in the way
      w.Frame();
      p = TAV_PhysicBodyGetMatrix(FlightPilotBody()).posit;
      closest = std::fmin(closest, std::hypot(p.x - heli.posit.x, p.z - heli.posit.z));
    }
    g_script[ACTION_WALK_FORWARD] = 0.0f;
    printf("%s: stopped at %.2f %.2f from the centre, nearest %.2f\n", a.name, p.x - heli.posit.x,
           p.z - heli.posit.z, closest);
    EXPECT_GT(closest, a.nearest);
    EXPECT_GT((p.x - heli.posit.x) * a.x + (p.z - heli.posit.z) * a.z, 0.0f);  // still on his side
    EXPECT_NEAR(p.y, kGround + 0.95f, 0.3f);                                  // on his feet
    FlightPilotSetOnFoot(false);
    PlayerFree();
  }
  const dMatrix after = w.Matrix();
  EXPECT_LT(std::hypot(after.posit.x - heli.posit.x, after.posit.z - heli.posit.z), 0.3f);  // barely nudged
}

}  // namespace
