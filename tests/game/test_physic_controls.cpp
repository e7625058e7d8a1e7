// Flight controls, block by block on a helicopter held still high above the ground: the four
// collective modes, the double tap and the automatic collective, the lift table by height,
// easy and realistic handling, the inverted Y axis, pedals, the engine switch and the damping.
#include <gtest/gtest.h>

#include <cmath>

#include "physic_controls_internal.h"
#include "test_flight_fixture.h"

using namespace flighttest;

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    PlaceAt(100.0f);
    player.engine_on = true;
    player.engine_power = 1.0f;
    player.collective = 0.0f;
    player.collective_rate = 0.0f;
    player.pedal = 0.0f;
    g_heli_add_rot_accelerate = 20.0f;
    g_real_engine_power = 1.0f;
    g_helicopter.speed = 0.0f;
    xmouse = ymouse = 0;
    g_control_heli_cam_toggle = 0;
    g_helicopter.control->Reset();
  }
  // Level, at height y, still.
  void PlaceAt(float y, float roll_deg = 0.0f, float pitch_deg = 0.0f) {
    dMatrix m = dPitchMatrix(pitch_deg * 0.017453292f) * dRollMatrix(roll_deg * 0.017453292f);
    m.posit = dVector(kStartX, y, kStartZ, 1.0f);
    TAV_PhysicBodySetMatrix(w.Body(), m);
    TAV_PhysicBodySetLinearVelocity(w.Body(), dVector(0, 0, 0, 0));
    TAV_PhysicBodySetAngularVelocity(w.Body(), dVector(0, 0, 0, 0));
  }
  // One run of the flight block with the given action values.
  void Update(float a0 = 0.0f, float a1 = 0.0f) {
    g_script[ACTION_COLLECTIVE_UP] = a0;
    g_script[ACTION_COLLECTIVE_DOWN] = a1;
    FlightControlUpdate();
    g_script[ACTION_COLLECTIVE_UP] = g_script[ACTION_COLLECTIVE_DOWN] = 0.0f;
  }
  dVector Force() const { return g_helicopter.control->input_linear_force; }
  dVector Torque() const { return g_helicopter.control->input_torque; }

  FlightWorld w;
};

}  // namespace

TEST_F(Controls, CollectiveModes) {
  struct Case {
    int mode;
    float a0, a1, start, expected;
  };
  const Case cases[] = {
      {1, 0.75f, 0.0f, 0.0f, 1.0f},     // one axis: toward (0.75 - 0.5) * 100 by g_rt
      {1, 0.75f, 0.0f, 24.5f, 25.0f},   // without passing the target
      {1, 0.5f, 0.0f, 10.0f, 10.0f},    // an axis resting at 0.5 leaves it
      {2, 0.5f, 0.0f, 0.0f, 1.0f},      // two half axes, moving: toward 25
      {2, 0.0f, 1.0f, 0.0f, -1.0f},     // toward -50
      {2, 0.0f, 0.0f, 3.0f, 2.0f},      // back toward 0
      {3, 0.4f, 0.0f, 0.0f, 20.0f},     // direct
      {3, 0.0f, 0.6f, 0.0f, -30.0f},
      {3, 0.0f, 0.0f, 12.0f, 0.0f},
      {0, 1.0f, 0.0f, 0.0f, 0.015f * 2.5f},   // buttons: the rate moves the collective
      {0, 0.0f, 1.0f, 0.0f, -0.02f * 2.5f},   // (down: K_up becomes the down value, 1)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " a0 " << c.a0 << " a1 " << c.a1);
    SetUp();
    FlightControlClearLatches();
    g_collective_throttle = c.mode;
    player.collective = c.start;
    Update(c.a0, c.a1);
    EXPECT_NEAR(player.collective, c.expected, 1e-4f);
  }
}

TEST_F(Controls, SpinningUpRotorIgnoresCollectiveAndLift) {
  g_heli_add_rot_accelerate = 10.0f;
  g_collective_throttle = 3;
  player.collective = 5.0f;
  Update(1.0f);
  EXPECT_EQ(player.collective, 5.0f);
  EXPECT_EQ(Force().y, 0.0f);
  EXPECT_EQ(Torque().x, 0.0f);
}

TEST_F(Controls, CoastingRotorStillLifts) {
  player.engine_on = false;
  g_real_engine_power = 0.5f;
  g_heli_add_rot_accelerate = 10.0f;
  Update();
  const float L = (0.0f * player.engine_power + 50.0f) * 0.14f;
  EXPECT_NEAR(Force().y, 3.0f * L * 0.5f, 1e-3f);
}

TEST(LiftTable, CeilingAndGroundEffect) {
  struct Case {
    float collective, y, ground, k_up, k_lift;
  };
  const Case cases[] = {
      {20.0f, 1350.0f, 10.0f, 0.0f, 0.0f},       // above the ceiling: no lift, no raise
      {20.0f, 1250.0f, 10.0f, 0.5f, 0.5f},       // both halved
      {20.0f, 1200.0f, 10.0f, 1.0f, 1.0f},
      {20.0f, 13.0f, 10.0f, 3.0f / 6.5f, 1.0f},  // 3 units above ground: the rate at 3/6.5
      {20.0f, 16.5f, 10.0f, 1.0f, 1.0f},         // 6.5 above: out of ground effect
      {20.0f, 100.0f, 10.0f, 1.0f, 1.0f},
      {0.0f, 1350.0f, 10.0f, 1.0f, 1.0f},        // a lowered collective is never limited
      {-10.0f, 13.0f, 10.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "collective " << c.collective << " y " << c.y);
    float k_up = -1.0f, k_lift = -1.0f;
    FlightLiftFactors(c.collective, c.y, c.ground, k_up, k_lift);
    EXPECT_NEAR(k_up, c.k_up, 1e-5f);
    EXPECT_NEAR(k_lift, c.k_lift, 1e-5f);
  }
}

TEST_F(Controls, LiftHalvedAtTwelveHundredFifty) {
  player.collective = 20.0f;
  PlaceAt(1250.0f);
  Update();
  const float L = (20.0f + 50.0f) * 0.14f;
  EXPECT_NEAR(Force().y, 3.0f * L * 0.5f, 1e-2f);
  g_helicopter.control->Reset();
  PlaceAt(1350.0f);
  Update();
  EXPECT_NEAR(Force().y, 0.0f, 1e-4f);
}

TEST_F(Controls, EasyModeCutsLiftWithBankRealisticDoesNot) {
  const float L20 = (20.0f + 50.0f) * 0.14f;
  // Easy, banked 45 degrees with collective 20: (1 - 45/90)^2 = 0.25 of the lift; the bank
  // force stays horizontal.
  g_heli_control_easy = true;
  player.collective = 20.0f;
  PlaceAt(100.0f, 45.0f);
  const dVector a = TAV_PhysicBodyGetAngleXYZ(w.Body());
  ASSERT_NEAR(fabsf(a.z), 45.0f, 0.5f);
  Update();
  EXPECT_NEAR(Force().y, 0.25f * 3.0f * L20, 0.05f);
  EXPECT_NE(Force().x + Force().z, 0.0f);
  // Easy at collective 16.5: no cut.
  g_helicopter.control->Reset();
  player.collective = 16.5f;
  Update();
  EXPECT_NEAR(Force().y, 3.0f * (16.5f + 50.0f) * 0.14f, 0.05f);
  // Realistic: full lift, and the bank force has a vertical part along the tilted lateral axis.
  g_heli_control_easy = false;
  g_helicopter.control->Reset();
  player.collective = 20.0f;
  Update();
  const dMatrix m = TAV_PhysicBodyGetMatrix(w.Body());
  const float R = a.z + 180.0f;
  const float f = R < 180.0f ? -5.0f * L20 * (1.0f - TAV_ConversionBackward(90, 180, R))
                             : 5.0f * L20 * TAV_ConversionBackward(180, 270, R);
  const float lsr = g_helicopter.control->linear_speed_right;
  EXPECT_NEAR(Force().y, 3.0f * L20 - f * lsr * m.front.y, 0.05f);
  g_heli_control_easy = true;
}

TEST_F(Controls, InvertedYInvertsMouseOnly) {
  g_helicopter.autohover = 1;  // steering authority A = 1 at rest
  struct Case {
    bool invert, keys;
    float expected_sign;
  };
  const Case cases[] = {{false, true, 1.0f}, {true, true, 1.0f}, {false, false, 1.0f},
                        {true, false, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "invert " << c.invert << " keys " << c.keys);
    g_helicopter.control->Reset();
    invertyaxis = c.invert;
    ymouse = c.keys ? 0 : 10;
    g_script[ACTION_PITCH_FORWARD] = c.keys ? 1.0f : 0.0f;
    Update();
    g_script[ACTION_PITCH_FORWARD] = 0.0f;
    const float tx = Torque().x;  // level, heading 0: the pitch axis is world x
    EXPECT_GT(tx * c.expected_sign, 0.0f);
  }
  invertyaxis = false;
  ymouse = 0;
}

TEST_F(Controls, BothRollKeysRollRightBothPitchKeysPitchForward) {
  g_helicopter.autohover = 1;
  g_script[ACTION_ROLL_LEFT] = g_script[ACTION_ROLL_RIGHT] = 1.0f;
  Update();
  const float both = Torque().z;
  g_helicopter.control->Reset();
  g_script[ACTION_ROLL_LEFT] = 0.0f;
  Update();
  EXPECT_FLOAT_EQ(both, Torque().z);
  g_script[ACTION_ROLL_RIGHT] = 0.0f;

  g_helicopter.control->Reset();
  g_script[ACTION_PITCH_FORWARD] = g_script[ACTION_PITCH_BACK] = 1.0f;
  Update();
  const float pitch_both = Torque().x;
  g_helicopter.control->Reset();
  g_script[ACTION_PITCH_BACK] = 0.0f;
  Update();
  EXPECT_FLOAT_EQ(pitch_both, Torque().x);
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
}

TEST_F(Controls, NoPitchTorqueAtVerticalAttitude) {
  g_helicopter.autohover = 1;
  PlaceAt(100.0f, 0.0f, 95.0f);  // nose past straight up
  g_script[ACTION_PITCH_FORWARD] = 1.0f;
  Update();
  g_script[ACTION_PITCH_FORWARD] = 0.0f;
  const dMatrix m = TAV_PhysicBodyGetMatrix(w.Body());
  const dVector t = Torque();
  EXPECT_NEAR(t.x * m.front.x + t.y * m.front.y + t.z * m.front.z, 0.0f, 1e-4f);
}

TEST_F(Controls, PedalsTurnTheTail) {
  g_script[ACTION_YAW_LEFT] = 1.0f;
  Update();
  g_script[ACTION_YAW_LEFT] = 0.0f;
  EXPECT_NEAR(player.pedal, -50.0f * 0.004f, 1e-5f);  // Kp = (0 + 50) * 0.004 * power / scale
  g_helicopter.control->Reset();
  Update();
  EXPECT_NEAR(Torque().y, -0.5f * player.pedal, 1e-5f);
}

TEST_F(Controls, DoubleTapStartsTheAutomaticCollective) {
  g_collective_throttle = 0;
  struct Case {
    float start;
    uint32_t gap_ms;
    bool starts;
    float target;
  };
  const Case cases[] = {{-20.0f, 400, true, 0.0f},
                        {10.0f, 400, true, 50.0f},
                        {50.0f, 400, false, 0.0f},
                        {-20.0f, 600, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " gap " << c.gap_ms);
    SetUp();
    FlightControlClearLatches();
    g_collective_auto = false;
    player.collective = c.start;
    Update(1.0f);  // first tap
    g_timer += 100;
    Update();
    g_timer += c.gap_ms - 100;
    player.collective = c.start;
    player.collective_rate = 0.0f;
    Update(1.0f);  // second tap
    EXPECT_EQ(g_collective_auto, c.starts);
    if (c.starts) {
      EXPECT_EQ(g_collective_target, c.target);
      EXPECT_FLOAT_EQ(g_collective_auto_speed, 0.5f);
    }
    g_collective_auto = false;
  }
}

TEST_F(Controls, AutomaticClimbHandsBackOnCollectiveDownOnly) {
  g_collective_auto = true;
  g_collective_target = 50.0f;
  g_collective_auto_speed = 0.5f;
  player.collective = 10.0f;
  Update(1.0f);  // collective up does not take over
  EXPECT_TRUE(g_collective_auto);
  EXPECT_NEAR(player.collective, 10.0f + 0.5f, 0.05f);
  Update(0.0f, 1.0f);  // collective down does
  EXPECT_FALSE(g_collective_auto);
}

TEST_F(Controls, EngineSwitchNeedsTheMainRotor) {
  player.engine_on = false;
  g_helicopter.autohover = 1;
  g_control_steer_low = true;
  g_perspective_target = 45.0f;
  g_script[ACTION_ENGINE] = 1.0f;
  FlightControlEngineSwitch();
  EXPECT_TRUE(player.engine_on);
  EXPECT_EQ(engineonoffsound, 1);
  EXPECT_FALSE(g_helicopter.autohover);
  EXPECT_FALSE(g_control_steer_low);
  EXPECT_EQ(g_perspective_target, 60.0f);
  FlightControlEngineSwitch();  // held: no second press
  EXPECT_TRUE(player.engine_on);
  g_script[ACTION_ENGINE] = 0.0f;
  FlightControlEngineSwitch();
  g_script[ACTION_ENGINE] = 1.0f;
  FlightControlEngineSwitch();
  EXPECT_FALSE(player.engine_on);
  EXPECT_EQ(engineonoffsound, 2);
  g_script[ACTION_ENGINE] = 0.0f;
  FlightControlEngineSwitch();
  // Without the main rotor the engine does not start.
  ASSERT_TRUE(HelicopterRemoveUpRotor());
  g_script[ACTION_ENGINE] = 1.0f;
  FlightControlEngineSwitch();
  g_script[ACTION_ENGINE] = 0.0f;
  EXPECT_FALSE(player.engine_on);
}

TEST_F(Controls, DampingAndEngineSpool) {
  player.pedal = 10.0f;
  player.collective_rate = 0.5f;
  player.control_scale = 200.0f;
  player.engine_power = 0.5f;
  FlightControlDamping(FlightPowerW());
  EXPECT_NEAR(player.pedal, 9.0f, 1e-5f);
  EXPECT_NEAR(player.collective_rate, 0.45f, 1e-5f);
  EXPECT_NEAR(player.control_scale, 190.0f, 1e-3f);
  EXPECT_NEAR(player.engine_power, 0.501f, 1e-6f);
  player.control_scale = 5.0f;  // below 10: back to 1
  FlightControlDamping(FlightPowerW());
  EXPECT_EQ(player.control_scale, 1.0f);
  // One frame of g_rt 60 Hz frames damps as those frames do, also where a linear factor would
  // reach zero and flip the sign.
  for (float rt : {0.5f, 2.0f, 15.0f, 20.0f}) {
    SCOPED_TRACE(rt);
    g_rt = rt;
    player.pedal = -10.0f;
    player.collective_rate = 0.5f;
    player.control_scale = 200.0f;
    FlightControlDamping(FlightPowerW());
    EXPECT_NEAR(player.pedal, -10.0f * powf(0.9f, rt), 1e-3f);
    EXPECT_NEAR(player.collective_rate, 0.5f * powf(0.9f, rt), 1e-4f);
    const float scale = 200.0f * powf(0.95f, rt);
    EXPECT_NEAR(player.control_scale, scale < 10.0f ? 1.0f : scale, 1e-2f);
  }
  g_rt = 1.0f;
  player.engine_on = false;
  player.engine_power = 0.0005f;
  engineonoffsound = 2;
  FlightControlDamping(FlightPowerW());
  EXPECT_EQ(player.engine_power, 0.0f);
  EXPECT_EQ(engineonoffsound, 0);
}
