// Picking through the current view: the mouse tool's press, hold and release on a dynamic box,
// a static body kept until another rigid press, a picked body removed from the world, a pick of
// another world, the flag-filtered and disabled stateless picks, soft bodies dragged by a node or
// cut on release, and the record variant. Needs an OpenGL context for the view's matrices.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "gl_env.h"
#include "ms3d_fixture.h"
#include "physic_world.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

constexpr int kW = tavtest::kGlWindowWidth;
constexpr int kH = tavtest::kGlWindowHeight;

class PickTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    TAV_PhysicPickForget();
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 20, 0, 0, 0, 0, 1, 0);
  }
  void TearDown() override { TAV_PhysicPickForget(); }

  // Window pixel (y from the top) of a world point.
  static void Pixel(const btVector3& p, int& x, int& y) {
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x(), p.y(), p.z(), mv, pr, vp, &wx, &wy, &wz);
    x = static_cast<int>(std::lround(wx));
    y = kH - static_cast<int>(std::lround(wy));
  }

  btRigidBody* Tool(int x, int y, int state, float strength = 100000.0f, bool cut = false) {
    return TAV_PhysicGetPickedBody(world_.world(), x, y, state, strength, cut, point_, normal_);
  }

  PhysicWorld world_;
  dVector point_{0, 0, 0, 0}, normal_{0, 0, 0, 0};
};

TEST_F(PickTest, PressHoldAndReleaseDragADynamicBox) {
  auto box = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 0, 0));
  const int before = box->body->getActivationState();
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1), box->body);
  EXPECT_NEAR(point_.z, 1.0f, 1e-3f);
  EXPECT_NEAR(normal_.z, 1.0f, 1e-3f);
  EXPECT_EQ(point_.w, 1.0f);
  ASSERT_EQ(world_.world()->getNumConstraints(), 1);
  EXPECT_EQ(box->body->getActivationState(), DISABLE_DEACTIVATION);
  // Held with the cursor to the right: the box follows at its grab distance.
  int x = 0, y = 0;
  Pixel(btVector3(4, 0, 1), x, y);
  for (int i = 0; i < 120; i++) {
    EXPECT_EQ(Tool(x, y, 2), box->body);
    world_.Frame();
  }
  // The grab point hangs at the cursor's ray (the box swings below it), held against gravity.
  auto* p2p = static_cast<btPoint2PointConstraint*>(world_.world()->getConstraint(0));
  const btVector3 grab = box->body->getCenterOfMassTransform() * p2p->getPivotInA();
  EXPECT_NEAR(grab.x(), 4.0f, 0.3f);
  EXPECT_NEAR(grab.y(), 0.0f, 0.3f);
  EXPECT_LT((grab - p2p->getPivotInB()).length(), 0.2f);
  // Release: constraint gone, activation back, nothing reported until the next rigid press.
  EXPECT_EQ(Tool(x, y, 0), nullptr);
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(box->body->getActivationState(), before);
  EXPECT_EQ(Tool(0, 0, 2), nullptr);
  EXPECT_EQ(Tool(0, 0, 1), nullptr);  // a press on empty space changes nothing
}

TEST_F(PickTest, StaticBodyIsReportedUntilAnotherRigidPress) {
  auto building = tavtest::MakeBox(world_, btVector3(1, 1, 1), 0.0f, At(0, 0, 0));
  auto crate = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(6, 0, 0));
  EXPECT_EQ(Tool(kW / 2, kH / 2, 1), building->body);
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(Tool(kW / 2, kH / 2, 0), building->body);
  EXPECT_EQ(Tool(0, 0, 2), building->body);
  EXPECT_EQ(Tool(0, 0, 1), building->body);
  // Holding with state 1 while nothing is picked re-tests the ray and updates point and normal.
  int x = 0, y = 0;
  Pixel(btVector3(0, 0.5f, 1), x, y);
  EXPECT_EQ(Tool(x, y, 1), building->body);
  EXPECT_NEAR(point_.y, 0.5f, 0.05f);
  Pixel(btVector3(6, 0, 1), x, y);
  EXPECT_EQ(Tool(x, y, 1), crate->body);
  EXPECT_EQ(world_.world()->getNumConstraints(), 1);
  EXPECT_EQ(Tool(x, y, 0), nullptr);
}

TEST_F(PickTest, RemovedBodyIsForgottenNotTouched) {
  auto box = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 0, 0));
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1), box->body);
  Tool(kW / 2 + 10, kH / 2, 2);
  world_.Frame();
  box.reset();  // the editor deletes the dragged building
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(Tool(kW / 2 + 10, kH / 2, 2), nullptr);
  EXPECT_EQ(Tool(kW / 2, kH / 2, 0), nullptr);
  world_.Frame();
  // A pressed static body deleted afterwards is not reported either.
  auto building = tavtest::MakeBox(world_, btVector3(1, 1, 1), 0.0f, At(0, 0, 0));
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1), building->body);
  building.reset();
  EXPECT_EQ(Tool(0, 0, 0), nullptr);
  // A new body in the same place picks normally again.
  auto again = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 0, 0));
  EXPECT_EQ(Tool(kW / 2, kH / 2, 1), again->body);
  EXPECT_EQ(Tool(kW / 2, kH / 2, 0), nullptr);
}

TEST_F(PickTest, PickOfAnotherWorldIsDropped) {
  auto building = tavtest::MakeBox(world_, btVector3(1, 1, 1), 0.0f, At(0, 0, 0));
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1), building->body);
  PhysicWorld next;
  EXPECT_EQ(TAV_PhysicGetPickedBody(next.world(), 0, 0, 0, 1.0f, false, point_, normal_),
            nullptr);
  TAV_PhysicPickForget();
  // A drag ended by forgetting leaves no constraint behind.
  auto crate = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 0, 0));
  building.reset();
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1), crate->body);
  ASSERT_EQ(world_.world()->getNumConstraints(), 1);
  TAV_PhysicPickForget();
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(crate->body->getActivationState(), ACTIVE_TAG);
  EXPECT_EQ(Tool(0, 0, 0), nullptr);
}

TEST_F(PickTest, StatelessPicksFilterByFlags) {
  auto front = tavtest::MakeBox(world_, btVector3(1, 1, 1), 0.0f, At(0, 0, 5));
  front->body->setCollisionFlags(front->body->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
  auto back = tavtest::MakeBox(world_, btVector3(1, 1, 1), 0.0f, At(0, 0, 0));
  dVector p(7, 7, 7, 7), n(7, 7, 7, 7);
  auto w = world_.world();
  EXPECT_EQ(TAV_PhysicGetPickedBody(w, kW / 2, kH / 2, false, p, n), nullptr);
  EXPECT_EQ(TAV_PhysicGetPickedBody(w, kW / 2, kH / 2, false, COLLISION_MASK_RAY_IGNORE, p, n),
            nullptr);
  EXPECT_EQ(TAV_PhysicGetPickedRequiredBody(w, kW / 2, kH / 2, false, COLLISION_MASK_RAY_IGNORE,
                                            p, n),
            nullptr);
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(n.w, 7.0f);
  EXPECT_EQ(TAV_PhysicGetPickedBody(w, 0, 0, true, p, n), nullptr);  // empty corner
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(TAV_PhysicGetPickedBody(w, kW / 2, kH / 2, true, p, n), front->body);
  EXPECT_NEAR(p.z, 6.0f, 1e-3f);
  EXPECT_EQ(TAV_PhysicGetPickedBody(w, kW / 2, kH / 2, true, COLLISION_MASK_RAY_IGNORE, p, n),
            back->body);
  EXPECT_NEAR(p.z, 1.0f, 1e-3f);
  EXPECT_EQ(p.w, 1.0f);
  EXPECT_EQ(TAV_PhysicGetPickedRequiredBody(w, kW / 2, kH / 2, true, COLLISION_MASK_RAY_IGNORE,
                                            p, n),
            front->body);
  EXPECT_EQ(TAV_PhysicGetPickedRequiredBody(w, kW / 2, kH / 2, true,
                                            btCollisionObject::CF_CHARACTER_OBJECT, p, n),
            nullptr);
}

constexpr float kHalf = 0.6f;

class SoftPickTest : public PickTest {
 protected:
  void SetUp() override {
    PickTest::SetUp();
    if (IsSkipped()) return;
    ms3dtest::ResetSwitches();
    // Small enough that a unit sphere at a face's centre holds that face's corners.
    const float lo[3] = {-kHalf, -kHalf, -kHalf}, hi[3] = {kHalf, kHalf, kHalf};
    ASSERT_TRUE(tavtest::LoadModel(model_, tavtest::BoxModel(lo, hi), "picksoft.ms3d"));
    soft_ = std::make_unique<TAV_PhysicSoft>(world_.world(), world_.world()->getWorldInfo(),
                                             &model_, 1.0f, At(0, 0, 0), false,
                                             btVector3(1, 1, 1));
    ASSERT_NE(soft_->GetBody(), nullptr);
  }
  void TearDown() override {
    PickTest::TearDown();
    soft_.reset();
    model_.Unload(1);
  }
  TAV_Ms3d_model model_;
  std::unique_ptr<TAV_PhysicSoft> soft_;
};

TEST_F(SoftPickTest, DragPullsTheNearestNodeBoundedByStrength) {
  btSoftBody* body = soft_->GetBody();
  const float strength = 100.0f;
  EXPECT_EQ(Tool(kW / 2 + 5, kH / 2 + 3, 1, strength, false), nullptr);
  EXPECT_NEAR(point_.z, kHalf, 0.3f);
  int moving = -1;
  for (int i = 0; i < body->m_nodes.size(); i++)
    if (body->m_nodes[i].m_v.length() > 0) moving = moving < 0 ? i : -2;
  ASSERT_GE(moving, 0) << "exactly one node is pulled";
  EXPECT_NEAR(body->m_nodes[moving].m_x.z(), kHalf, 1e-3f);  // a corner of the front face
  // Far off to the side: the pull is clamped to 10 units x strength x 0.0001 per call.
  const btVector3 v0 = body->m_nodes[moving].m_v;
  Tool(kW - 1, kH / 2, 2, strength, false);
  const btVector3 gain = body->m_nodes[moving].m_v - v0;
  EXPECT_GT(gain.length(), 0.0f);
  EXPECT_LE(gain.length(), 10.0f * strength * 0.0001f + 1e-5f);
  Tool(kW - 1, kH / 2, 0, strength, false);
  const int nodes = body->m_nodes.size();
  world_.Frame();
  EXPECT_EQ(body->m_nodes.size(), nodes);  // a drag cuts nothing
}

TEST_F(SoftPickTest, CutOnReleaseRefinesAroundTheHit) {
  btSoftBody* body = soft_->GetBody();
  const int nodes = body->m_nodes.size();
  EXPECT_EQ(Tool(kW / 2, kH / 2, 1, 100.0f, true), nullptr);
  for (int i = 0; i < nodes; i++) EXPECT_EQ(body->m_nodes[i].m_v.length(), 0.0f);
  EXPECT_EQ(body->m_nodes.size(), nodes);
  Tool(kW / 2, kH / 2, 0, 100.0f, true);
  EXPECT_GT(body->m_nodes.size(), nodes);
  // (No step after the cut: Debian's Bullet 3.24 never finishes rebuilding the face tree of a
  // closed body cut this way. The game itself picks with cutting off.)
  // A soft body removed while dragged is forgotten.
  ASSERT_EQ(Tool(kW / 2, kH / 2, 1, 100.0f, false), nullptr);
  soft_.reset();
  EXPECT_EQ(Tool(kW / 2, kH / 2, 2, 100.0f, false), nullptr);
  EXPECT_EQ(Tool(kW / 2, kH / 2, 0, 100.0f, true), nullptr);
}

TEST_F(PickTest, RecordVariantFollowsItsSettings) {
  auto box = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 0, 0));
  g_physic_picked_config.cut = 0;
  g_physic_picked_config.strength = 5000.0f;
  tav_physic_picked_data d = TAV_PhysicGetPickedData(world_.world(), kW / 2, kH / 2, 1);
  EXPECT_EQ(d.rigid, box->body);
  EXPECT_EQ(d.soft, nullptr);
  ASSERT_NE(d.constraint, nullptr);
  EXPECT_EQ(g_physic_picked_config.m_pickConstraint, d.constraint);
  EXPECT_FLOAT_EQ(d.constraint->m_setting.m_impulseClamp, 5000.0f);
  EXPECT_NEAR(d.point.z, 1.0f, 1e-3f);
  d = TAV_PhysicGetPickedData(world_.world(), kW / 2 + 10, kH / 2, 2);
  EXPECT_EQ(d.rigid, nullptr);  // a held drag does not re-test the ray
  EXPECT_NE(d.constraint, nullptr);
  d = TAV_PhysicGetPickedData(world_.world(), kW / 2 + 10, kH / 2, 0);
  EXPECT_EQ(d.constraint, nullptr);
  EXPECT_EQ(g_physic_picked_config.m_pickConstraint, nullptr);
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(box->body->getActivationState(), ACTIVE_TAG);  // given back, not left at 4
}

}  // namespace
