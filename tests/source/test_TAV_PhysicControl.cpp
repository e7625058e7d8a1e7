// Force/torque controller: the definition reader (cases, separators, line ends, long lines,
// missing keys), the per-axis update flags and drag, position and attitude holds with angle
// wrap, the roll-limit scale, body-relative directions, and what one game frame of the world makes
// of the forces. Leans on the tests' physics world and GoogleTest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "physic_world.h"
#include "test_util.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

const float kDeg = 0.017453292f;

// Loads text from memory into a fresh definition.
std::unique_ptr<TAV_PhysicControlDefinition> Parse(const std::string& text) {
  auto d = std::make_unique<TAV_PhysicControlDefinition>();
  EXPECT_TRUE(d->Load(text.data(), int(text.size())));
  return d;
}

int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Definition reader

struct ParseCase {
  const char* name;
  std::string text;
  int factor;
  float expected;
};

TEST(PhysicControlDefinition, ReadsKeysAsTheFileWritesThem) {
  const std::string longTail(400, 'x');
  const ParseCase cases[] = {
      {"capitals", "#LINEAR_SPEED 2.5\n", 0, 2.5f},
      {"comma", "#linear_speed,2.5", 0, 2.5f},
      {"blank and comma", "#linear_fdrag , 3", 1, 3.0f},
      {"mixed case", "#Angular_Fforce 7", 17, 7.0f},
      {"0xFF ends a line", "#linear_speed 1\xFF#angular_speed 4", 15, 4.0f},
      {"0xFF before it", "#linear_speed 1\xFF#angular_speed 4", 0, 1.0f},
      {"CRLF", "#angular_fdrag 6\r\n#linear_speed 2\r\n", 16, 6.0f},
      {"CRLF last key", "#angular_fdrag 6\r\n#linear_speed 2\r\n", 0, 2.0f},
      {"CR alone before the end", "#linear_speed_up\r", 3, 0.0f},
      {"duplicate: the later wins", "#linear_speed 1\n#linear_speed 9\n", 0, 9.0f},
      {"key without value", "#linear_speed_up\n#linear_speed_front 8\n", 3, 0.0f},
      {"its neighbour still read", "#linear_speed_up\n#linear_speed_front 8\n", 4, 8.0f},
      {"quoted value", "#angular_speed_up \"1.5\"", 6, 1.5f},
      {"not a number", "#angular_speed_front abc", 7, 0.0f},
      {"leading number", "#angular_speed_right 12abc", 8, 12.0f},
      {"unknown first word", "linear_speed 3\n#linear_speedx 3", 0, 0.0f},
      {"comment lines", "this is a comment\n#linear_stabilise_speed_up 5", 9, 5.0f},
      {"one character line", "#\n", 0, 0.0f},
      {"long line keeps its start", "#linear_speed 3 " + longTail + "\n#linear_fdrag 2", 0, 3.0f},
      {"line after a long line", "#linear_speed 3 " + longTail + "\n#linear_fdrag 2", 1, 2.0f},
      {"nothing past the cut", "#linear_speed 3 " + longTail + " #linear_fforce 5", 2, 0.0f},
      {"no line end at the end", "#angular_stabilise_speed_right 0.25", 14, 0.25f},
      {"all keys, last", "#linear_stabilise_speed_front 1\n#linear_stabilise_speed_right 2\n"
                         "#angular_stabilise_speed_up 3\n#angular_stabilise_speed_front 4",
       13, 4.0f},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    auto d = Parse(c.text);
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(d->GetFactor(c.factor), c.expected);
  }
}

TEST(PhysicControlDefinition, KeyTableOrderMatchesTheFields) {
  std::string text;
  for (int i = 0; i < TAV_PhysicControlDefinition::kFactorCount; ++i)
    text += std::string(TAV_PhysicControlDefinition::GetKey(i)) + " " + std::to_string(i + 1) + "\n";
  auto d = Parse(text);
  const float fields[] = {d->linear_speed,
                          d->linear_fdrag,
                          d->linear_fforce,
                          d->linear_speed_up,
                          d->linear_speed_front,
                          d->linear_speed_right,
                          d->angular_speed_up,
                          d->angular_speed_front,
                          d->angular_speed_right,
                          d->linear_stabilise_speed_up,
                          d->linear_stabilise_speed_front,
                          d->linear_stabilise_speed_right,
                          d->angular_stabilise_speed_up,
                          d->angular_stabilise_speed_front,
                          d->angular_stabilise_speed_right,
                          d->angular_speed,
                          d->angular_fdrag,
                          d->angular_fforce};
  for (int i = 0; i < TAV_PhysicControlDefinition::kFactorCount; ++i)
    EXPECT_FLOAT_EQ(fields[i], float(i + 1)) << TAV_PhysicControlDefinition::GetKey(i);
  EXPECT_EQ(TAV_PhysicControlDefinition::GetKey(18), nullptr);
  EXPECT_FLOAT_EQ(d->GetFactor(-1), 0.0f);
}

TEST(PhysicControlDefinition, EveryFactorStartsAtZeroAndMissingKeysAreLoggedOnce) {
  TAV_PhysicControlDefinition fresh;
  for (int i = 0; i < TAV_PhysicControlDefinition::kFactorCount; ++i)
    EXPECT_EQ(fresh.GetFactor(i), 0.0f);

  testing::internal::CaptureStdout();
  auto d = Parse("#linear_speed 2\n#linear_speed 3\n#angular_speed_up\n");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Occurrences(log, "no #linear_speed,"), 0) << log;  // set, so not reported
  EXPECT_EQ(Occurrences(log, "no #linear_fdrag,"), 1) << log;
  EXPECT_EQ(Occurrences(log, "#angular_speed_up"), 2) << log;  // no value, and so missing
  EXPECT_EQ(Occurrences(log, "#angular_fforce"), 1) << log;
  EXPECT_EQ(Occurrences(log, "\n"), 18) << log;  // 17 missing keys and the key without value
}

TEST(PhysicControlDefinition, FileReadAndMissingFile) {
  const std::string path = tavtest::TempDir() + "/control_phy.ini";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("#linear_speed 1.25\r\n#angular_speed 2\xFF"
                                                   "#linear_fforce 4")));
  TAV_PhysicControlDefinition d;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(d.Load(path.c_str()));
  testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(d.linear_speed, 1.25f);
  EXPECT_FLOAT_EQ(d.angular_speed, 2.0f);
  EXPECT_FLOAT_EQ(d.linear_fforce, 4.0f);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(d.Load((tavtest::TempDir() + "/absent_phy.ini").c_str()));
  EXPECT_FALSE(d.Load(static_cast<const char*>(nullptr)));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Occurrences(log, "absent_phy.ini"), 1) << log;
  EXPECT_FLOAT_EQ(d.linear_speed, 1.25f);  // untouched
  EXPECT_FALSE(d.Load(nullptr, 10));
}

TEST(PhysicControlDefinition, PrepareReadsOnlyTheGivenLength) {
  TAV_PhysicControlDefinition d;
  const char line[] = "#linear_speed 12345";
  d.Prepare(line, 15);  // "#linear_speed 1"
  EXPECT_FLOAT_EQ(d.linear_speed, 1.0f);
  d.Prepare(line, 1);
  d.Prepare(nullptr, 10);
  d.Prepare(line, -3);
  EXPECT_FLOAT_EQ(d.linear_speed, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Controller

class PhysicControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    def_.linear_speed = 2;
    def_.linear_fforce = 3;
    def_.linear_fdrag = 0.5f;
    def_.angular_speed = 2;
    def_.angular_fforce = 3;
    def_.angular_fdrag = 0.5f;
    def_.linear_speed_up = 1;
    def_.linear_speed_front = 1;
    def_.linear_speed_right = 1;
    def_.angular_speed_up = 1;
    def_.angular_speed_front = 1;
    def_.angular_speed_right = 1;
    rigid_ = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 10, 0));
    body_ = rigid_->body;
    body_->setGravity(btVector3(0, 0, 0));
    body_->setActivationState(DISABLE_DEACTIVATION);
  }
  void TearDown() override { rigid_.reset(); }

  void Orient(const dMatrix& rotation) {
    dMatrix m = rotation;
    m.posit = dVector(0, 10, 0, 1);
    TAV_PhysicBodySetMatrix(body_, m);
  }

  PhysicWorld world_;
  TAV_PhysicControlDefinition def_;
  std::unique_ptr<TAV_PhysicRigid> rigid_;
  btRigidBody* body_ = nullptr;
};

void ExpectVector(const btVector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x(), x, 1e-4f);
  EXPECT_NEAR(v.y(), y, 1e-4f);
  EXPECT_NEAR(v.z(), z, 1e-4f);
}

TEST_F(PhysicControlTest, ConstructorDefaults) {
  TAV_PhysicControl c(body_, &def_);
  EXPECT_EQ(c.GetBody(), body_);
  EXPECT_FLOAT_EQ(c.GetLinearSpeed(), 2.0f);
  EXPECT_FALSE(c.EnableAngularLimitRight());
  EXPECT_FALSE(c.EnableLinearStabilise());
  EXPECT_FALSE(c.EnableAngularStabilise());
  EXPECT_TRUE(c.EnableUpdateLinear() && c.EnableUpdateAngular() && c.EnableUpdateLinearUp() &&
              c.EnableUpdateLinearFront() && c.EnableUpdateLinearRight() &&
              c.EnableUpdateAngularUp() && c.EnableUpdateAngularFront() &&
              c.EnableUpdateAngularRight() && c.EnableLinearFrontUp() && c.EnableLinearRightUp());
  EXPECT_FLOAT_EQ(c.GetLinearStabiliseReductionUp(), 1.0f);
  EXPECT_FLOAT_EQ(c.GetAngularStabiliseReductionRight(), 360.0f);
  const dVector t = c.GetAngularStabiliseTarget();
  EXPECT_EQ(t.x, 90.0f);
  EXPECT_EQ(t.y, 180.0f);
  EXPECT_EQ(t.z, 180.0f);
  float lo = 1, hi = 1;
  c.GetAngularLimitRight(lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.0f);
  EXPECT_EQ(c.GetLinearStabiliseTargetUp(), 0.0f);
  EXPECT_EQ(c.GetUpdateLinearForce().w, 1.0f);

  // A private copy: later changes of the definition do not reach the controller.
  def_.linear_speed = 50;
  EXPECT_FLOAT_EQ(c.GetLinearSpeed(), 2.0f);
  // Without a definition every factor is 0.
  TAV_PhysicControl none(body_, nullptr);
  EXPECT_EQ(none.linear_speed, 0.0f);
  EXPECT_EQ(none.angular_fforce, 0.0f);
}

// Force: summed input x fforce x speed = 6 per unit; drag: -fdrag x velocity x speed = -1 per
// unit of velocity. An axis whose flag is off passes its input unscaled without drag.
TEST_F(PhysicControlTest, PerAxisUpdateFlags) {
  struct FlagCase {
    const char* name;
    void (TAV_PhysicControl::*enable)(bool);
    bool angular;
    int axis;
  };
  const FlagCase cases[] = {
      {"linear front (x)", &TAV_PhysicControl::EnableUpdateLinearFront, false, 0},
      {"linear up (y)", &TAV_PhysicControl::EnableUpdateLinearUp, false, 1},
      {"linear right (z)", &TAV_PhysicControl::EnableUpdateLinearRight, false, 2},
      {"angular front (x)", &TAV_PhysicControl::EnableUpdateAngularFront, true, 0},
      {"angular up (y)", &TAV_PhysicControl::EnableUpdateAngularUp, true, 1},
      {"angular right (z)", &TAV_PhysicControl::EnableUpdateAngularRight, true, 2},
  };
  for (const FlagCase& f : cases) {
    SCOPED_TRACE(f.name);
    body_->clearForces();
    body_->setLinearVelocity(btVector3(1, 1, 1));
    body_->setAngularVelocity(btVector3(1, 1, 1));
    TAV_PhysicControl c(body_, &def_);
    (c.*f.enable)(false);
    c.input_linear_force = dVector(1, 1, 1, 0);
    c.input_torque = dVector(1, 1, 1, 0);
    c.Update();
    float expect[2][3] = {{5, 5, 5}, {5, 5, 5}};
    expect[f.angular][f.axis] = 1;  // unscaled and undamped
    const btVector3 force = body_->getTotalForce();
    const btVector3 torque = body_->getTotalTorque();
    ExpectVector(force, expect[0][0], expect[0][1], expect[0][2]);
    ExpectVector(torque, expect[1][0], expect[1][1], expect[1][2]);
    // Inputs and scratch are cleared.
    EXPECT_EQ(c.input_linear_force.y, 0.0f);
    EXPECT_EQ(c.input_torque.x, 0.0f);
    EXPECT_EQ(c.linear_force.x, 0.0f);

    // The next Update applies the drag of the enabled axes only.
    body_->clearForces();
    c.Update();
    float drag[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    drag[f.angular][f.axis] = 0;
    ExpectVector(body_->getTotalForce(), drag[0][0], drag[0][1], drag[0][2]);
    ExpectVector(body_->getTotalTorque(), drag[1][0], drag[1][1], drag[1][2]);
  }
}

// With the push time known, a drag too strong for a push that long (it would turn the motion back
// and grow with each frame) is cut to what stops the body; a drag that takes less than the motion
// over the push time, or one of an unknown push time, is applied as it is.
TEST_F(PhysicControlTest, LongPushDragStopsButNeverReverses) {
  def_.linear_fdrag = 50;   // x speed 2: 100 per unit of velocity on a mass of 1
  def_.angular_fdrag = 50;
  struct Case {
    float push, linear, angular;  // velocities left after the push
  } cases[] = {{0.0f, 3.0f - 100.0f * 3.0f * 0.5f, -1}, {0.5f, 0.0f, 0.0f},
               {0.001f, 3.0f - 100.0f * 3.0f * 0.5f, -1}};  // 0.3 of the 3 units: not cut
  for (const Case& c : cases) {
    SCOPED_TRACE(c.push);
    TAV_PhysicControl::SetPushTime(c.push);
    TAV_PhysicControl control(body_, &def_);
    body_->setLinearVelocity(btVector3(3, 0, 0));
    body_->setAngularVelocity(btVector3(0, 2, 0));
    control.Update();
    // The push acts for 0.5 s (a world step with no sub-steps, forces as Update left them).
    world_.Step(0.5f);
    EXPECT_NEAR(body_->getLinearVelocity().x(), c.linear, 1e-3f);
    if (c.angular >= 0) {
      EXPECT_NEAR(body_->getAngularVelocity().y(), c.angular, 1e-3f);
    }
    world_.world()->clearForces();
  }
  TAV_PhysicControl::SetPushTime(0.0f);
}

TEST_F(PhysicControlTest, PartsSwitchedOffApplyNothingButClear) {
  body_->setLinearVelocity(btVector3(3, 0, 0));
  TAV_PhysicControl c(body_, &def_);
  c.EnableUpdateLinear(false);
  c.input_linear_force = dVector(1, 1, 1, 0);
  c.input_torque = dVector(0, 2, 0, 0);
  c.Update();
  ExpectVector(body_->getTotalForce(), 0, 0, 0);
  ExpectVector(body_->getTotalTorque(), 0, 12, 0);
  EXPECT_EQ(c.input_linear_force.x, 0.0f);
  body_->clearForces();
  c.EnableUpdateAngular(false);
  c.input_torque = dVector(0, 2, 0, 0);
  c.Update();
  ExpectVector(body_->getTotalTorque(), 0, 0, 0);
  EXPECT_EQ(c.input_torque.y, 0.0f);
}

TEST_F(PhysicControlTest, WithoutBodyNothingHappensAndInputsWait) {
  TAV_PhysicControl c(nullptr, &def_);
  c.SetLinearUp(1);
  c.SetAngularY(1);
  EXPECT_EQ(c.input_linear_force.y, 0.0f);
  EXPECT_EQ(c.input_torque.y, 0.0f);
  c.input_linear_force.y = 4;
  c.Update();
  EXPECT_EQ(c.input_linear_force.y, 4.0f);  // pending until a body is bound
  c.SetBody(body_);
  c.Update();
  ExpectVector(body_->getTotalForce(), 0, 24, 0);
  c.input_linear_force.y = 4;
  c.Reset();
  EXPECT_EQ(c.input_linear_force.y, 0.0f);
}

// Each input along its row of the body matrix (turned 90 degrees about world y, then rolled):
// the pushes along up, right and minus front; the turns about front, up and right.
TEST_F(PhysicControlTest, BodyRelativeDirections) {
  Orient(dRollMatrix(20 * kDeg) * dYawMatrix(90 * kDeg));
  const dMatrix m = TAV_PhysicBodyGetMatrix(body_);
  def_.linear_speed_up = 2;
  def_.linear_speed_front = 3;
  def_.linear_speed_right = 4;
  def_.angular_speed_up = 5;
  def_.angular_speed_front = 6;
  def_.angular_speed_right = 7;
  struct DirCase {
    const char* name;
    void (TAV_PhysicControl::*set)(float);
    bool torque;
    dVector direction;
    float factor;
  };
  const dVector minusFront(-m.front.x, -m.front.y, -m.front.z, 0);
  const DirCase cases[] = {
      {"SetLinearUp", &TAV_PhysicControl::SetLinearUp, false, m.up, 2},
      {"SetLinearFront", &TAV_PhysicControl::SetLinearFront, false, m.right, 3},
      {"SetLinearRight", &TAV_PhysicControl::SetLinearRight, false, minusFront, 4},
      {"SetAngularUp", &TAV_PhysicControl::SetAngularUp, true, m.front, 5},
      {"SetAngularFront", &TAV_PhysicControl::SetAngularFront, true, m.up, 6},
      {"SetAngularRight", &TAV_PhysicControl::SetAngularRight, true, m.right, 7},
  };
  for (const DirCase& d : cases) {
    SCOPED_TRACE(d.name);
    TAV_PhysicControl c(body_, &def_);
    (c.*d.set)(-0.5f);
    (c.*d.set)(1.0f);  // inputs add up until Update
    const dVector& got = d.torque ? c.input_torque : c.input_linear_force;
    const dVector& other = d.torque ? c.input_linear_force : c.input_torque;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k], d.direction[k] * d.factor * 0.5f, 1e-5f);
      EXPECT_EQ(other[k], 0.0f);
    }
  }
  TAV_PhysicControl c(body_, &def_);
  c.SetAngularX(1);
  c.SetAngularY(2);
  c.SetAngularZ(3);
  EXPECT_EQ(c.input_torque.x, 1.0f);
  EXPECT_EQ(c.input_torque.y, 2.0f);
  EXPECT_EQ(c.input_torque.z, 3.0f);
}

TEST_F(PhysicControlTest, HorizontalPushesWithVerticalPartSwitchedOff) {
  Orient(dPitchMatrix(30 * kDeg));  // nose (the right row) down
  const dMatrix m = TAV_PhysicBodyGetMatrix(body_);
  ASSERT_GT(std::fabs(m.right.y), 0.3f);
  TAV_PhysicControl c(body_, &def_);
  c.EnableLinearFrontUp(false);
  c.SetLinearFront(1);
  EXPECT_EQ(c.input_linear_force.y, 0.0f);
  EXPECT_NEAR(c.input_linear_force.z, m.right.z, 1e-6f);
  c.EnableLinearFrontUp(true);
  c.SetLinearFront(1);
  EXPECT_NEAR(c.input_linear_force.y, m.right.y, 1e-6f);

  Orient(dRollMatrix(30 * kDeg));
  const dMatrix r = TAV_PhysicBodyGetMatrix(body_);
  TAV_PhysicControl s(body_, &def_);
  s.EnableLinearRightUp(false);
  s.SetLinearRight(1);
  EXPECT_EQ(s.input_linear_force.y, 0.0f);
  EXPECT_NEAR(s.input_linear_force.x, -r.front.x, 1e-6f);
}

// Position hold adds +-factor x min(|error|, reduction) / reduction on the held axes.
TEST_F(PhysicControlTest, PositionHold) {
  def_.linear_fdrag = 0;
  def_.linear_speed = 1;
  def_.linear_fforce = 1;
  def_.linear_stabilise_speed_front = 10;
  def_.linear_stabilise_speed_up = 20;
  def_.linear_stabilise_speed_right = 30;
  TAV_PhysicControl c(body_, &def_);
  c.EnableLinearStabilise(true);
  c.EnableLinearStabiliseFront(true);
  c.EnableLinearStabiliseUp(true);
  c.EnableLinearStabiliseRight(true);
  c.SetLinearStabiliseTargetFront(5);    // error 5, beyond reduction 2: full strength
  c.SetLinearStabiliseTargetUp(10);      // no error: nothing
  c.SetLinearStabiliseTargetRight(-1);   // error -1 of reduction 4: a quarter
  c.SetLinearStabiliseReductionFront(2);
  c.SetLinearStabiliseReductionRight(4);
  c.Update();
  ExpectVector(body_->getTotalForce(), 10, 0, -7.5f);

  // A reduction of 0 means full strength at once (no division by zero).
  body_->clearForces();
  c.SetLinearStabiliseReductionFront(0);
  c.Update();
  ExpectVector(body_->getTotalForce(), 10, 0, -7.5f);

  // The master switch off holds nothing.
  body_->clearForces();
  c.EnableLinearStabilise(false);
  c.Update();
  ExpectVector(body_->getTotalForce(), 0, 0, 0);
}

// Target heading 350 against a current heading of 10 (plus-180 degrees) is reached the short way:
// the target reads -10, the error 20, the torque about up is negative.
TEST_F(PhysicControlTest, AttitudeHoldTurnsTheShortWay) {
  def_.angular_fdrag = 0;
  def_.angular_speed = 1;
  def_.angular_fforce = 1;
  def_.angular_stabilise_speed_front = 9;
  Orient(dYawMatrix(-170 * kDeg));
  TAV_PhysicControl c(body_, &def_);
  c.EnableAngularStabilise(true);
  c.EnableAngularStabiliseFront(true);
  c.SetAngularStabiliseTarget(dVector(350, 180, 180, 0));
  c.SetAngularStabiliseReductionFront(40);
  c.Update();
  EXPECT_NEAR(c.angles.x, 10.0f, 1e-3f);
  ExpectVector(body_->getTotalTorque(), 0, -9 * 20.0f / 40.0f, 0);
  EXPECT_FLOAT_EQ(TAV_PhysicControlWrapAngle(350, 10), -10.0f);
  EXPECT_FLOAT_EQ(TAV_PhysicControlWrapAngle(10, 350), 370.0f);
  EXPECT_FLOAT_EQ(TAV_PhysicControlWrapAngle(100, 10), 100.0f);
}

TEST_F(PhysicControlTest, AttitudeHoldPitchAndRollSigns) {
  def_.angular_fdrag = 0;
  def_.angular_speed = 1;
  def_.angular_fforce = 1;
  def_.angular_stabilise_speed_up = 4;
  def_.angular_stabilise_speed_right = 8;
  Orient(dRollMatrix(-10 * kDeg));  // roll 170, below the target 180
  const dMatrix m = TAV_PhysicBodyGetMatrix(body_);
  TAV_PhysicControl c(body_, &def_);
  c.EnableAngularStabilise(true);
  c.EnableAngularStabiliseRight(true);
  c.EnableAngularStabiliseUp(true);
  c.Update();
  EXPECT_NEAR(c.angles.z, 170.0f, 1e-3f);
  const float e = 10.0f / 360.0f;
  // Roll below target: + right row; pitch level: nothing.
  ExpectVector(body_->getTotalTorque(), m.right.x * 8 * e, m.right.y * 8 * e, m.right.z * 8 * e);

  body_->clearForces();
  Orient(dPitchMatrix(-20 * kDeg));  // pitch 200 (plus-180 degrees)
  const dMatrix p = TAV_PhysicBodyGetMatrix(body_);
  TAV_PhysicControl q(body_, &def_);
  q.EnableAngularStabilise(true);
  q.EnableAngularStabiliseUp(true);
  q.Update();
  ASSERT_GT(q.angles.y, 180.5f);
  const float ep = (q.angles.y - 180.0f) / 360.0f;
  // Pitch above target: + front row.
  ExpectVector(body_->getTotalTorque(), p.front.x * 4 * ep, p.front.y * 4 * ep, p.front.z * 4 * ep);
}

// Roll-input scale with min -30, max 45 and default z 180.
TEST_F(PhysicControlTest, RollLimitScale) {
  struct LimitCase {
    float roll;  // plus-180 degrees
    float v;
    float scale;
  };
  const LimitCase cases[] = {
      {165, -1, 0.5f},        {150, -1, 0.0f},   {140, -1, -1.0f / 3.0f}, {100, -1, -1.0f},
      {180, -1, 1.0f},        {200, -1, 1.0f},   {180, 1, 1.0f},          {202.5f, 1, 0.5f},
      {225, 1, 0.0f},         {240, 1, -1.0f / 3.0f}, {300, 1, -1.0f},    {170, 0, 0.0f},
  };
  def_.angular_speed_right = 2;
  for (const LimitCase& l : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << l.roll << " input " << l.v);
    Orient(dRollMatrix((l.roll - 180.0f) * kDeg));
    TAV_PhysicControl c(body_, &def_);
    c.EnableAngularLimitRight(true);
    c.SetAngularLimitRight(-30, 45);
    EXPECT_NEAR(c.GetAngularRightLimitScale(l.v), l.scale, 1e-4f);
    c.SetAngularRight(l.v);
    const dMatrix m = TAV_PhysicBodyGetMatrix(body_);
    EXPECT_NEAR(c.input_torque.z, m.right.z * 2 * l.scale * l.v, 1e-4f);
    EXPECT_NEAR(c.angles.z, l.roll, 1e-3f);
  }
  // Limit off: full input whatever the roll.
  Orient(dRollMatrix(-60 * kDeg));
  TAV_PhysicControl off(body_, &def_);
  EXPECT_EQ(off.GetAngularRightLimitScale(-1), 1.0f);
  // A zero limit: full input towards it, full push back past it, never a division by zero.
  off.EnableAngularLimitRight(true);
  off.SetAngularLimitRight(0, 0);
  EXPECT_EQ(off.GetAngularRightLimitScale(-1), -1.0f);
  EXPECT_EQ(off.GetAngularRightLimitScale(1), 1.0f);
}

// The world steps twice a frame and clears Bullet's forces after each step: what Update handed
// over acts in the first half-step only.
TEST_F(PhysicControlTest, VelocityAfterOneGameFrame) {
  rigid_.reset();
  rigid_ = tavtest::MakeBox(world_, btVector3(0.5f, 0.5f, 0.5f), 2.0f, At(0, 10, 0));
  body_ = rigid_->body;
  body_->setGravity(btVector3(0, 0, 0));
  def_.linear_fdrag = 0;
  def_.linear_speed = 3;
  def_.linear_fforce = 2;
  def_.linear_speed_up = 1;
  TAV_PhysicControl c(body_, &def_);
  c.SetLinearUp(1);  // 1 x 2 x 3 = 6 on 2 kg: 3 per second squared
  c.Update();
  world_.Frame(1.0f / 60.0f);
  EXPECT_NEAR(body_->getLinearVelocity().y(), 3.0f / 120.0f, 1e-5f);
  EXPECT_NEAR(body_->getLinearVelocity().x(), 0.0f, 1e-6f);
  // Nothing further without a new Update.
  world_.Frame(1.0f / 60.0f);
  EXPECT_NEAR(body_->getLinearVelocity().y(), 3.0f / 120.0f, 1e-5f);
}

TEST_F(PhysicControlTest, DragBringsTheBodyToRest) {
  rigid_.reset();
  rigid_ = tavtest::MakeSphere(world_, 1.0f, 1.0f, At(0, 100, 0));
  body_ = rigid_->body;
  body_->setGravity(btVector3(0, 0, 0));
  body_->setActivationState(DISABLE_DEACTIVATION);
  def_.linear_speed = 1;
  def_.linear_fdrag = 30;  // a quarter of the velocity per frame at 60 frames per second
  def_.angular_speed = 1;
  def_.angular_fdrag = 10;
  TAV_PhysicControl c(body_, &def_);
  body_->setLinearVelocity(btVector3(5, -3, 2));
  body_->setAngularVelocity(btVector3(1, 4, -2));
  float last = 1e9f;
  for (int frame = 0; frame < 90; ++frame) {
    c.Update();
    world_.Frame(1.0f / 60.0f);
    const float speed = body_->getLinearVelocity().length();
    EXPECT_LT(speed, last);  // never overshoots into growth
    last = speed;
  }
  EXPECT_LT(body_->getLinearVelocity().length(), 1e-6f);
  EXPECT_LT(body_->getAngularVelocity().length(), 1e-4f);
}

}  // namespace
