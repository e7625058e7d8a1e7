// The helicopter flies: scripted actions through UpdateGame at a fixed frame time spool the engine
// up, lift off, hover, fly forward, turn and land; a hard touchdown books one crash; auto-hover
// holds its height; frame times of 0 and 60 frames stay safe; a long frame flies and walks as the
// 60 Hz frames of the same time do.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physic_pilot.h"
#include "test_flight_fixture.h"

using namespace flighttest;

namespace {

bool Finite(const dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Horizontal(const dVector& v) { return sqrtf(v.x * v.x + v.z * v.z); }

}  // namespace

TEST(Flight, SpoolsUpLiftsOffHoversFliesTurnsAndLands) {
  FlightWorld w;
  const float rest = w.Height();

  // Engine on: 400 frames of start-up delay, then 400 of rotor spin-up.
  w.Press(ACTION_ENGINE);
  EXPECT_TRUE(player.engine_on);
  w.Frames(390);
  EXPECT_EQ(g_heli_add_rot_accelerate, 0.0f);
  w.Frames(20);
  EXPECT_FLOAT_EQ(s_enginestart, 4.0f);
  EXPECT_GT(g_heli_add_rot_accelerate, 0.0f);
  for (int i = 0; i < 500 && g_heli_add_rot_accelerate < 20.0f; i++) w.Frame();
  EXPECT_EQ(g_heli_add_rot_accelerate, 20.0f);
  EXPECT_NEAR(g_real_engine_power, 1.0f, 0.05f);
  EXPECT_NEAR(w.Height(), rest, 0.5f);  // still on the ground

  // Lift off, then auto-hover takes the collective back to hover lift.
  ASSERT_TRUE(w.ClimbToHover(4.0f));
  EXPECT_TRUE(g_helicopter.autohover);
  w.Frames(300);  // settle
  const float h0 = w.Height();
  EXPECT_GT(h0, 6.0f);
  float lo = h0, hi = h0;
  for (int i = 0; i < 600; i++) {
    w.Frame();
    lo = fminf(lo, w.Height());
    hi = fmaxf(hi, w.Height());
  }
  EXPECT_GT(lo, h0 - 2.0f);
  EXPECT_LT(hi, h0 + 2.0f);
  EXPECT_LT(Horizontal(w.Velocity()), 0.5f);

  // Forward: nose down; below auto-hover's speed limit it keeps the height meanwhile.
  const dMatrix start = w.Matrix();
  g_script[ACTION_PITCH_FORWARD] = 1.0f;
  w.Frames(240);
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
  const dMatrix after = w.Matrix();
  const float along_nose = (after.posit.x - start.posit.x) * start.right.x +
                           (after.posit.z - start.posit.z) * start.right.z;
  EXPECT_GT(along_nose, 3.0f);
  EXPECT_GT(w.Height(), 2.0f);

  // Turn: the left pedal turns the heading.
  const float heading0 = w.Heading();
  g_script[ACTION_YAW_LEFT] = 1.0f;
  w.Frames(180);
  g_script[ACTION_YAW_LEFT] = 0.0f;
  float turned = fabsf(w.Heading() - heading0);
  if (turned > 180.0f) turned = 360.0f - turned;
  EXPECT_GT(turned, 20.0f);

  // Land: auto-hover takes the speed off, then it goes off and a lowered collective lets the
  // helicopter sink onto the ground.
  w.Frames(300);
  EXPECT_LT(Horizontal(w.Velocity()), 0.5f);
  w.Press(ACTION_AUTOHOVER);
  EXPECT_FALSE(g_helicopter.autohover);
  g_script[ACTION_COLLECTIVE_DOWN] = 1.0f;
  w.Frames(8);
  g_script[ACTION_COLLECTIVE_DOWN] = 0.0f;
  EXPECT_LT(player.collective, 0.0f);
  float sink = 0.0f;
  for (int i = 0; i < 1500 && w.Height() > rest + 0.2f; i++) {
    w.Frame();
    sink = fminf(sink, w.Velocity().y);
  }
  EXPECT_LT(sink, -0.5f);  // it sank rather than stood
  w.Frames(120);
  EXPECT_NEAR(w.Height(), rest, 0.4f);
  EXPECT_LT(Horizontal(w.Velocity()) + fabsf(w.Velocity().y), 1.0f);  // resting on the skid box
  EXPECT_TRUE(vehicle[0].intact);
  EXPECT_EQ(stats[2], 0);

  // Engine off after landing.
  w.Press(ACTION_ENGINE);
  EXPECT_FALSE(player.engine_on);
}

TEST(Flight, HardTouchdownBooksExactlyOneCrash) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_TRUE(w.ClimbToHover(3.0f));
  w.Frames(120);
  w.Press(ACTION_AUTOHOVER);  // off: nothing holds the speed down
  g_script[ACTION_PITCH_FORWARD] = 1.0f;
  for (int i = 0; i < 900 && Horizontal(w.Velocity()) < 12.0f; i++) w.Frame();
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
  ASSERT_GE(Horizontal(w.Velocity()), 12.0f);
  // Collective fully down: it drops onto the ground at speed.
  g_collective_throttle = 3;
  g_script[ACTION_COLLECTIVE_DOWN] = 1.0f;
  for (int i = 0; i < 600 && vehicle[0].intact; i++) w.Frame();
  g_script[ACTION_COLLECTIVE_DOWN] = 0.0f;
  EXPECT_FALSE(vehicle[0].intact);
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_FALSE(player.engine_on);
  EXPECT_EQ(stats[2], 1);
  w.Frames(300);
  EXPECT_EQ(stats[2], 1);  // booked once per wreck
}

TEST(Flight, AutoHoverHoldsHeightWithNoInput) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_TRUE(w.ClimbToHover(6.0f));
  w.Frames(300);
  const float h0 = w.Height();
  const dMatrix m0 = w.Matrix();
  w.Frames(600);
  EXPECT_NEAR(w.Height(), h0, 2.0f);
  const dMatrix m1 = w.Matrix();
  EXPECT_LT(fabsf(m1.posit.x - m0.posit.x) + fabsf(m1.posit.z - m0.posit.z), 1.0f);
  EXPECT_TRUE(g_helicopter.autohover);
  EXPECT_NEAR(player.collective, 0.0f, 0.5f);
}

TEST(Flight, FrameTimeZeroChangesNothing) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_TRUE(w.ClimbToHover(4.0f));
  w.Frames(60);
  g_rt = 0.0f;
  granica_fps = 0.0f;  // a zero frame rate gives a zero step, not a division by zero
  GameFadeRequest(GAME_FADE_ACTION_NONE);
  // The first still frame shows the world where the last step left it (the motion state of a
  // moving body runs half a step ahead); from then on nothing moves.
  w.Frame();
  const dMatrix m0 = w.Matrix();
  const t_player p0 = player;
  const float rate0 = g_heli_add_rot_accelerate, fade0 = g_game_fade;
  w.Frames(30);
  const dMatrix m1 = w.Matrix();
  EXPECT_FLOAT_EQ(m1.posit.x, m0.posit.x);
  EXPECT_FLOAT_EQ(m1.posit.y, m0.posit.y);
  EXPECT_FLOAT_EQ(m1.posit.z, m0.posit.z);
  EXPECT_EQ(g_heli_add_rot_accelerate, rate0);
  EXPECT_EQ(g_game_fade, fade0);
  EXPECT_FLOAT_EQ(player.collective, p0.collective);
  EXPECT_FLOAT_EQ(player.engine_power, p0.engine_power);
  EXPECT_FLOAT_EQ(player.pedal, p0.pedal);
  EXPECT_FLOAT_EQ(player.control_scale, p0.control_scale);
}

TEST(Flight, FrameTimeOfSixtyFramesStaysBounded) {
  FlightWorld w;
  w.StartEngine();
  ASSERT_TRUE(w.ClimbToHover(4.0f));
  w.Frames(60);
  g_rt = 60.0f;
  granica_fps = 1.0f;
  g_script[ACTION_YAW_LEFT] = 1.0f;
  g_script[ACTION_PITCH_FORWARD] = 1.0f;
  g_script[ACTION_COLLECTIVE_UP] = 1.0f;
  GameFadeRequest(GAME_FADE_ACTION_NONE);
  for (int i = 0; i < 20; i++) {
    w.Frame();
    ASSERT_TRUE(Finite(w.Matrix().posit));
    ASSERT_TRUE(Finite(w.Velocity()));
    ASSERT_TRUE(std::isfinite(player.pedal) && fabsf(player.pedal) < 1000.0f);
    ASSERT_GE(player.collective, -50.0f);
    ASSERT_LE(player.collective, 50.0f);
    ASSERT_GE(player.rotor_tilt, -30.0f);
    ASSERT_LE(player.rotor_tilt, 100.0f);
    ASSERT_GE(g_game_fade, 0.0f);
    ASSERT_LE(g_game_fade, 1.0f);
    ASSERT_TRUE(std::isfinite(cam.x) && std::isfinite(cam.yaw));
    ASSERT_TRUE(std::isfinite(vehicle[0].pitch));
  }
  EXPECT_GE(player.control_scale, 1.0f);
  EXPECT_LE(g_heli_add_rot_accelerate, 20.0f);
}

// The same scripted flight at steady frame times from 1/200 to 1/3 s and with frame times jumping
// at random between them: it never crashes, holds its height in a band, keeps its attitude inside
// the limits, banks into the roll input as the 60 Hz flight does, and ends in about the same place
// facing the same way.
TEST(Flight, ScriptedFlightIsTheSameAtEveryFrameRate) {
  ExpectSameFlightAtEveryFrameRate([] { return std::make_unique<FlightWorld>(); }, {2.0f, 20.0f, 5.0f, 30.0f, 45.0f});
}

namespace {

// The pilot on foot beside the test helicopter, with the game's pilot definition
// (models/player_phy.ini of the content), facing along heading 0.
void PilotOnFoot() {
  PlayerFree();
  PlayerInit();
  PlayerUpdateClearState();
  dMatrix at = GetIdentityMatrix();
  at.posit = dVector(kStartX + 20.0f, kGround + 1.0f, kStartZ, 1.0f);
  FlightPilotCreate(at);
  FlightPilotSetOnFoot(true);
  g_rot_x = g_rot_y = cam.yaw = cam.pitch = 0.0f;
  cam.mouse_step_x = cam.mouse_step_y = 0.0f;
}

void PilotAboard() {
  FlightPilotSetOnFoot(false);
  PlayerFree();
}

// Frames of the given length for about the given game seconds.
void FramesFor(FlightWorld& w, float frame, float seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); i++) w.FrameOf(frame);
}

// The turn from a to b in degrees, -180..180.
float Turn(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

// Five seconds of the walk key through the game's update, with the game's pilot definition, cover
// the same ground at 4 frames a second as at 60.
TEST(Flight, PilotWalksTheSameDistanceAtEveryFrameRate) {
  const float frame[2] = {1.0f / 60, 1.0f / 4};
  float walked[2] = {0, 0};
  for (int r = 0; r < 2; r++) {
    SCOPED_TRACE(r);
    FlightWorld w;
    PilotOnFoot();
    ASSERT_NE(FlightPilotBody(), nullptr);
    auto position = [] { return TAV_PhysicBodyGetMatrix(FlightPilotBody()).posit; };
    FramesFor(w, frame[r], 1.0f);  // stands
    const dVector a = position();
    g_script[ACTION_WALK_FORWARD] = 1.0f;
    FramesFor(w, frame[r], 5.0f);
    g_script[ACTION_WALK_FORWARD] = 0.0f;
    FramesFor(w, frame[r], 1.0f);  // stops
    const dVector b = position();
    walked[r] = std::hypot(b.x - a.x, b.z - a.z);
    printf("frame %.3f s: walked %.2f in 5 s\n", frame[r], walked[r]);
    EXPECT_NEAR(b.y, a.y, 0.2f);  // on his feet
    PilotAboard();
  }
  EXPECT_GT(walked[0], 5.0f);
  EXPECT_NEAR(walked[1], walked[0], 0.05f * walked[0]);
}

// On foot, the mouse turns the view by the distance it moved, at 60 and at 4 frames a second: 300
// pixels to the right over a second turn it right by 300 times the mouse speed, the same back to
// the left returns it, and a one-pixel nudge after a still spell turns it by one pixel's worth.
TEST(Flight, MouseTurnsTheViewOnFootByTheDistanceItMoved) {
  const float saved = mousespeed;
  mousespeed = 0.15f;
  for (float frame : {1.0f / 60, 1.0f / 4}) {
    SCOPED_TRACE(frame);
    FlightWorld w;
    PilotOnFoot();
    FramesFor(w, frame, 0.5f);
    const int frames = static_cast<int>(std::lround(1.0f / frame));
    auto move = [&](int pixels) {
      const float before = g_rot_x;
      for (int i = 0; i < frames; i++) {
        UpdateGameAddMouse(pixels / frames, 0);
        w.FrameOf(frame);
      }
      return Turn(before, g_rot_x);
    };
    EXPECT_NEAR(move(300), 45.0f, 0.5f);
    EXPECT_NEAR(move(-300), -45.0f, 0.5f);
    FramesFor(w, frame, 0.5f);
    const float before = g_rot_x;
    UpdateGameAddMouse(1, 0);
    w.FrameOf(frame);
    EXPECT_NEAR(Turn(before, g_rot_x), 0.15f, 1e-3f);
    // The capsule faces where the view looks.
    const dVector a = TAV_PhysicBodyGetAngleXYZ(FlightPilotBody());
    EXPECT_NEAR(std::fabs(Turn(a.x, -g_rot_x)), 0.0f, 0.5f);
    PilotAboard();
  }
  mousespeed = saved;
}

// In flight with the mouse flying (mode 0), the same mouse movement banks the helicopter about as
// far at 4 frames a second as at 60.
TEST(Flight, MouseCyclicBanksAlikeAtEveryFrameRate) {
  float roll[2] = {0, 0};
  const float frame[2] = {1.0f / 60, 1.0f / 4};
  for (int r = 0; r < 2; r++) {
    SCOPED_TRACE(r);
    FlightWorld w;
    g_control_heli_cam_toggle = 0;
    mousesens = 10;  // the most sensitive
    w.StartEngine();
    ASSERT_TRUE(w.ClimbToHover(5.0f));
    FramesFor(w, frame[r], 2.0f);
    const int frames = static_cast<int>(std::lround(0.5f / frame[r]));
    for (int i = 0; i < frames; i++) {
      UpdateGameAddMouse(1200 / frames, 0);  // 2400 pixels a second to the right
      w.FrameOf(frame[r]);
    }
    roll[r] = TAV_PhysicBodyGetAngleXYZ(w.Body()).z;
    printf("frame %.3f s: roll %.2f after half a second of mouse\n", frame[r], roll[r]);
    mousesens = 5;
  }
  EXPECT_GT(std::fabs(roll[0]), 1.0f);
  EXPECT_NEAR(roll[1], roll[0], 1.5f);
}
