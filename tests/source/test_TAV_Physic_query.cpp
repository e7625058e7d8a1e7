// Ray and sphere queries: the flag-mask table for rays and sweeps against a column of flagged
// bodies, the skipped body, hits on objects that are not rigid bodies, the sweep's centre at
// contact or `to`, the broadphase-masked sphere, and the slope factors under a walker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TAV_Physic.h"
#include "physic_world.h"

namespace {

using tavtest::At;

// A column along y: a helicopter part marked to be skipped by rays at the top, a body without
// contact response (a rope) below it, a plain dynamic crate, and the static ground.
class QueryScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.world()->setGravity(btVector3(0, 0, 0));
    ground_ = tavtest::MakeBox(world_, btVector3(20, 1, 20), 0, At(0, -1, 0));
    crate_ = tavtest::MakeBox(world_, btVector3(1, 1, 1), 5, At(0, 3, 0));
    rope_ = tavtest::MakeBox(world_, btVector3(1, 0.5f, 1), 1, At(0, 7, 0));
    rope_->body->setCollisionFlags(rope_->body->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    part_ = tavtest::MakeBox(world_, btVector3(1, 0.5f, 1), 1, At(0, 11, 0));
    part_->body->setCollisionFlags(part_->body->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
    world_.world()->updateAabbs();
  }

  btRigidBody* Named(char c) {
    switch (c) {
      case 'g': return ground_->body;
      case 'c': return crate_->body;
      case 'r': return rope_->body;
      case 'p': return part_->body;
      default: return nullptr;
    }
  }

  tavtest::PhysicWorld world_;
  std::unique_ptr<TAV_PhysicRigid> ground_, crate_, rope_, part_;
};

struct MaskCase {
  bool required;
  int mask;
  char ignore;  // body skipped by pointer, '-' none
  char hit;     // first body the query keeps, '-' none
};

const MaskCase kMaskTable[] = {
    {false, 0, '-', 'p'},
    {false, COLLISION_MASK_RAY_IGNORE, '-', 'r'},
    {false, COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, '-', 'c'},
    {false, COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, 'c', 'g'},
    {false, 0, 'p', 'r'},
    {true, COLLISION_MASK_RAY_IGNORE, '-', 'p'},
    {true, COLLISION_MASK_RAY_IGNORE, 'p', '-'},
    {true, COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, '-', 'p'},
    {true, btCollisionObject::CF_NO_CONTACT_RESPONSE, '-', 'r'},
    {true, btCollisionObject::CF_STATIC_OBJECT, '-', 'g'},
};

TEST_F(QueryScene, RayMaskTable) {
  const btVector3 from(0.2f, 20, 0.1f), to(0.2f, -10, 0.1f);
  for (const MaskCase& c : kMaskTable) {
    btVector3 point(99, 99, 99), normal(99, 99, 99);
    btRigidBody* hit =
        c.required
            ? TAV_PhysicGetRayRequiredBody(world_, from, to, c.mask, Named(c.ignore), point, normal)
            : TAV_PhysicGetRayBody(world_, from, to, c.mask, Named(c.ignore), point, normal);
    SCOPED_TRACE(testing::Message() << "required " << c.required << " mask " << c.mask
                                    << " ignore " << c.ignore);
    EXPECT_EQ(hit, Named(c.hit));
    if (hit) {
      // The top face of the kept body, normal up.
      float top = hit->getWorldTransform().getOrigin().y() +
                  static_cast<btBoxShape*>(hit->getCollisionShape())->getHalfExtentsWithMargin().y();
      EXPECT_NEAR(point.y(), top, 1e-3f);
      EXPECT_NEAR(point.x(), 0.2f, 1e-4f);
      EXPECT_NEAR(normal.y(), 1, 1e-4f);
    } else {
      EXPECT_EQ(point.x(), 99);  // untouched without a hit
      EXPECT_EQ(normal.y(), 99);
    }
  }
  // The unfiltered rays see the first object.
  btVector3 point, normal;
  EXPECT_EQ(TAV_PhysicGetRayBody(world_, from, to), part_->body);
  EXPECT_EQ(TAV_PhysicGetRayBody(world_, from, to, point, normal), part_->body);
  EXPECT_NEAR(point.y(), 11.5f, 1e-3f);
  EXPECT_EQ(TAV_PhysicGetRayBody(world_, btVector3(50, 5, 50), btVector3(50, -5, 50)), nullptr);
}

TEST_F(QueryScene, SphereMaskTable) {
  const dVector from(0.2f, 20, 0.1f, 1), to(0.2f, -10, 0.1f, 1);
  const float r = 0.5f;
  for (const MaskCase& c : kMaskTable) {
    dVector out(99, 99, 99, 99);
    btCollisionObject* hit =
        c.required ? TAV_PhysicRequiredSphereTest(world_, from, to, r, c.mask, Named(c.ignore), out)
                   : TAV_PhysicSphereTest(world_, from, to, r, c.mask, Named(c.ignore), out);
    SCOPED_TRACE(testing::Message() << "required " << c.required << " mask " << c.mask
                                    << " ignore " << c.ignore);
    EXPECT_EQ(hit, Named(c.hit));
    EXPECT_EQ(out.w, 1.0f);
    if (hit) {
      // The centre of the sphere when it touches the top face, not the contact point.
      float top = hit->getWorldTransform().getOrigin().y() +
                  static_cast<btBoxShape*>(hit->getCollisionShape())->getHalfExtentsWithMargin().y();
      EXPECT_NEAR(out.y, top + r, 0.02f);
      EXPECT_NEAR(out.x, 0.2f, 1e-4f);
    } else {
      EXPECT_EQ(out.y, to.y);
      EXPECT_EQ(out.x, to.x);
    }
  }
}

// The plain sphere test takes a broadphase mask: 2 sees only static and kinematic bodies.
TEST_F(QueryScene, BroadphaseMaskedSphere) {
  const dVector from(0, 20, 0, 1), to(0, -10, 0, 1);
  dVector out;
  EXPECT_EQ(TAV_PhysicSphereTest(world_, from, to, 0.5f, COLLISION_BROADPHASE_STATIC, out),
            ground_->body);
  EXPECT_NEAR(out.y, 0.5f, 0.02f);
  EXPECT_EQ(TAV_PhysicSphereTest(world_, from, to, 0.5f, -1, out), part_->body);
  EXPECT_NEAR(out.y, 12, 0.02f);
  // Nothing below the ground: out is `to` and w 1.
  dVector miss(1, 2, 3, 0);
  EXPECT_EQ(TAV_PhysicSphereTest(world_, dVector(50, 5, 50, 0), dVector(50, -5, 50, 0), 0.5f, -1,
                                 miss),
            nullptr);
  EXPECT_EQ(miss.x, 50);
  EXPECT_EQ(miss.y, -5);
  EXPECT_EQ(miss.w, 1);
}

// A hit on an object that is no rigid body writes point and normal but gives no body.
TEST(PhysicQuery, NonRigidHitWritesPointOnly) {
  tavtest::PhysicWorld world;
  btBoxShape shape(btVector3(1, 1, 1));
  btCollisionObject object;
  object.setCollisionShape(&shape);
  object.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, 2, 0)));
  world.world()->addCollisionObject(&object);
  btVector3 point(9, 9, 9), normal(9, 9, 9);
  EXPECT_EQ(TAV_PhysicGetRayBody(world, btVector3(0, 10, 0), btVector3(0, -10, 0), point, normal),
            nullptr);
  EXPECT_NEAR(point.y(), 3, 1e-3f);
  EXPECT_NEAR(normal.y(), 1, 1e-4f);
  float ground = 7;
  EXPECT_EQ(TAV_PhysicGetSpeedReduction(world, btVector3(0, 10, 0), btVector3(0, -10, 0), 45,
                                        btVector3(1, 0, 0), ground),
            1.0f);
  EXPECT_EQ(ground, 1.0f);
  dVector out;
  EXPECT_EQ(TAV_PhysicSphereTest(world, dVector(0, 10, 0, 1), dVector(0, -10, 0, 1), 0.5f, 0,
                                 nullptr, out),
            &object);
  world.world()->removeCollisionObject(&object);
}

TEST(PhysicQuery, SlopeFactors) {
  struct Case {
    float slope;     // degrees the ground rises towards +x
    float maxAngle;
    float dirX;      // walking direction along x
    float ground, speed;
  } cases[] = {{0, 45, 1, 1, 1},
               {30, 45, 1, 1 - 30.0f / 90, 1 - 30.0f / 45},
               {30, 45, -1, 1 - 30.0f / 90, 1},
               {50, 45, 1, 1 - 50.0f / 90, 0},
               {50, 45, -1, 1 - 50.0f / 90, 1}};
  for (const Case& c : cases) {
    tavtest::PhysicWorld world;
    dMatrix m = dRollMatrix(c.slope * 0.017453292f);
    m.posit = dVector(0, -1, 0, 1);
    auto ground = tavtest::MakeBox(world, btVector3(20, 1, 20), 0, m);
    world.world()->updateAabbs();
    float groundFactor = -1;
    float speed = TAV_PhysicGetSpeedReduction(world, btVector3(0, 10, 0), btVector3(0, -10, 0),
                                              c.maxAngle, btVector3(c.dirX, 0, 0), groundFactor);
    EXPECT_NEAR(groundFactor, c.ground, 1e-3f) << c.slope << " " << c.dirX;
    EXPECT_NEAR(speed, c.speed, 1e-3f) << c.slope << " " << c.dirX;
  }
  // Nothing under the walker.
  tavtest::PhysicWorld empty;
  float g = -1;
  EXPECT_EQ(TAV_PhysicGetSpeedReduction(empty, btVector3(0, 10, 0), btVector3(0, -10, 0), 45,
                                        btVector3(1, 0, 0), g),
            1.0f);
  EXPECT_EQ(g, 1.0f);
}

// The body-relative form: the ray skips the body itself, reports the ground and its point.
TEST(PhysicQuery, GroundForceSkipsTheBody) {
  tavtest::PhysicWorld world;
  auto ground = tavtest::MakeBox(world, btVector3(20, 1, 20), 0, At(0, -1, 0));
  auto walker = tavtest::MakeBox(world, btVector3(0.5f, 1, 0.5f), 50, At(0, 3, 0));
  world.world()->updateAabbs();
  float g = -1, s = -1;
  btVector3 point, normal;
  EXPECT_EQ(TAV_PhysicBodyGetGroundForce(world, walker->body, btVector3(0, 3, 0),
                                         btVector3(0, -5, 0), 0, 45, g, s, point, normal),
            ground->body);
  EXPECT_NEAR(point.y(), 0, 1e-3f);
  EXPECT_NEAR(normal.y(), 1, 1e-4f);
  // The unfiltered form from below the body sees the ground the same way.
  EXPECT_EQ(TAV_PhysicBodyGetGroundForce(world, walker->body, btVector3(0, 1.5f, 0),
                                         btVector3(0, -5, 0), 45, g, s, point, normal),
            ground->body);
  EXPECT_EQ(g, 1.0f);
  EXPECT_EQ(TAV_PhysicBodyGetGroundForce(world, walker->body, btVector3(50, 1.5f, 0),
                                         btVector3(50, -5, 0), 45, g, s, point, normal),
            nullptr);
}

// The slope is measured on n - up of the body, but whether it moves down the slope is told by the
// hit normal: a body leaning far over, moving down a 30-degree slope, keeps its full speed.
TEST(PhysicQuery, GroundForceDownhillByTheHitNormal) {
  tavtest::PhysicWorld world;
  auto slope = tavtest::MakeBox(world, btVector3(20, 1, 20), 0, At(0, -1, 0));
  // Turned -30 degrees about z: the top's normal (0.5, 0.866, 0) falls away toward +x.
  const float d = 0.017453292f;
  slope->body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), -30 * d), btVector3(0, -1, 0)));
  auto walker = tavtest::MakeBox(world, btVector3(0.5f, 1, 0.5f), 50, At(30, 3, 0));
  walker->body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), -50 * d), btVector3(30, 3, 0)));
  world.world()->updateAabbs();
  float g = -1, s = -1;
  btVector3 point, normal;
  struct Case {
    float vx, speed;
  };
  for (const Case& c : {Case{5, 1.0f}, Case{-5, 0.0f}}) {
    walker->body->setLinearVelocity(btVector3(c.vx, 0, 0));
    ASSERT_EQ(TAV_PhysicBodyGetGroundForce(world, walker->body, btVector3(0, 10, 0), btVector3(0, -10, 0), 0,
                                           45, g, s, point, normal),
              slope->body);
    EXPECT_NEAR(normal.x(), 0.5f, 1e-3f);
    if (c.speed == 1.0f)
      EXPECT_EQ(s, 1.0f) << c.vx;
    else
      EXPECT_LT(s, 1.0f) << c.vx;  // uphill: slowed by the slope of n - up
  }
}

}  // namespace
