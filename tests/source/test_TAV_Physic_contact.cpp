// Contacts: the material combiner table and its installation in a stepped world, the friction and
// collision switches, the contact list, impact dents (one per touching pair at its strongest
// point, pushed into the body from either side of the manifold, bodies without a model), the
// bounding-box corners and the custom near callback.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "ms3d_fixture.h"
#include "physic_world.h"

namespace {

using tavtest::At;

TEST(PhysicContact, MaterialCombinerTable) {
  struct Case {
    float f0, r0;
    bool flag0;
    float f1, r1;
    bool flag1;
    float friction, restitution;
  } cases[] = {{0.5f, 0, false, 0.5f, 0, false, 0.25f, 0},
               {5, 0.5f, false, 3, 0.5f, false, 10, 0.25f},
               {-5, 0, false, 3, 0, false, -10, 0},
               {0.5f, 0.8f, true, 0.5f, 0.9f, false, 0, 0},
               {0.5f, 0.8f, false, 2, 0.9f, true, 0, 0},
               {1, 1, true, 1, 1, true, 0, 0}};
  btBoxShape shape(btVector3(1, 1, 1));
  for (const Case& c : cases) {
    btCollisionObject a, b;
    a.setFriction(c.f0);
    a.setRestitution(c.r0);
    b.setFriction(c.f1);
    b.setRestitution(c.r1);
    if (c.flag0) a.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (c.flag1) b.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btCollisionObjectWrapper wa(nullptr, &shape, &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, &shape, &b, b.getWorldTransform(), -1, -1);
    btManifoldPoint p(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), 0);
    p.m_combinedFriction = 7;
    p.m_combinedRestitution = 7;
    EXPECT_TRUE(TAV_PhysicCustomZeroMaterialCombinerCallback(p, &wa, 0, 0, &wb, 0, 0));
    EXPECT_FLOAT_EQ(p.m_combinedFriction, c.friction);
    EXPECT_FLOAT_EQ(p.m_combinedRestitution, c.restitution);
    btManifoldPoint q(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), 0);
    TAV_PhysicCustomInternalEdgeContacts(q, &wa, &wb, 0, 0, 0);
    EXPECT_FLOAT_EQ(q.m_combinedFriction, c.friction);
    EXPECT_FLOAT_EQ(q.m_combinedRestitution, c.restitution);
  }
}

// In a world prepared like the game's, a marked body's new contacts carry no friction.
TEST(PhysicContact, MarkedBodySlidesInAPreparedWorld) {
  tavtest::PhysicWorld world;
  auto ground = tavtest::MakeBox(world, btVector3(20, 1, 20), 0, At(0, -1, 0));
  auto plain = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(-5, 1, 0));
  auto marked = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(5, 1, 0));
  TAV_PhysicBodySetZeroFriction(marked->body, false);
  for (int i = 0; i < 5; i++) world.Frame();
  btDispatcher* d = world.world()->getDispatcher();
  int seen = 0;
  for (int i = 0; i < d->getNumManifolds(); i++) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const bool isMarked = m->getBody0() == marked->body || m->getBody1() == marked->body;
    for (int k = 0; k < m->getNumContacts(); k++, seen++)
      EXPECT_FLOAT_EQ(m->getContactPoint(k).m_combinedFriction, isMarked ? 0.0f : 0.25f);
  }
  EXPECT_GT(seen, 0);
}

TEST(PhysicContact, FrictionAndCollisionSwitches) {
  tavtest::PhysicWorld world;
  auto box = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 0, 0));
  const int before = box->body->getCollisionFlags();
  TAV_PhysicBodySetZeroFriction(box->body, false);
  EXPECT_EQ(box->body->getCollisionFlags(), before | 8);
  TAV_PhysicBodySetZeroFriction(box->body, true);
  EXPECT_EQ(box->body->getCollisionFlags(), before);
  TAV_PhysicBodySetZeroCollision(box->body, false);
  EXPECT_EQ(box->body->getCollisionFlags(), before | 6);
  TAV_PhysicBodySetZeroCollision(box->body, true);
  EXPECT_EQ(box->body->getCollisionFlags(), before);
  TAV_PhysicBodySetZeroFriction(nullptr, false);
  TAV_PhysicBodySetZeroCollision(nullptr, false);
}

// A dented body from a box model (0,0,0)..(2,4,6), turned a quarter about y and moved to
// (10, 0, 0), and partners whose contacts the tests write into the world's dispatcher.
class DentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ms3dtest::ResetSwitches();
    const float lo[3] = {0, 0, 0}, hi[3] = {2, 4, 6};
    ASSERT_TRUE(tavtest::LoadModel(model_, tavtest::BoxModel(lo, hi), "dent.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(expected_, tavtest::BoxModel(lo, hi), "dent.ms3d"));
    placement_ = dYawMatrix(1.5707964f);
    placement_.posit = dVector(10, 0, 0, 1);
    body_ = std::make_unique<TAV_PhysicRigid>(world_, &model_, 0, TAV_PHYSIC_BOX, placement_);
    a_ = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1, At(16, 6, -2));
    b_ = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1, At(10, -2, 0));
  }
  void TearDown() override {
    for (btPersistentManifold* m : manifolds_) world_.world()->getDispatcher()->releaseManifold(m);
    manifolds_.clear();
    body_.reset();
    a_.reset();
    b_.reset();
    model_.Unload(1);
    expected_.Unload(1);
    g_physic_contact_data.clear();
    ms3dtest::ResetSwitches();
  }

  // A manifold between two bodies, in that order.
  btPersistentManifold* Pair(btRigidBody* first, btRigidBody* second) {
    manifolds_.push_back(world_.world()->getDispatcher()->getNewManifold(first, second));
    return manifolds_.back();
  }

  // A contact at a point of the dented body's model (local), with the world normal on the
  // manifold's second body and the impulse.
  void Touch(btPersistentManifold* m, dVector local, btVector3 normalOnB, float impulse) {
    dVector w = placement_.TransformVector(local);
    btVector3 p(w.x, w.y, w.z);
    btManifoldPoint pt(p, p, normalOnB, 0);
    pt.m_positionWorldOnA = p;
    pt.m_positionWorldOnB = p;
    pt.m_appliedImpulse = impulse;
    m->addManifoldPoint(pt);
  }

  // The dent the model should show: at a local point, into the body along local dir.
  void ExpectDent(dVector local, dVector dir, float impulse) {
    expected_.ChangeGeometry(local, dir, 0.1f, impulse * 0.00001f, 0.75f);
  }

  void ExpectSameVertices() {
    ASSERT_EQ(model_.num_vertices, expected_.num_vertices);
    for (uint32_t i = 0; i < model_.num_vertices; i++)
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(model_.vertices[i].position[k], expected_.vertices[i].position[k], 1e-5f)
            << "vertex " << i << " axis " << k;
  }

  float VertexY(float x, float z, float yNear) {
    for (uint32_t i = 0; i < model_.num_vertices; i++) {
      const float* p = model_.vertices[i].position;
      if (p[0] == x && p[2] == z && std::fabs(p[1] - yNear) < 0.5f) return p[1];
    }
    return -99;
  }

  bool Dent() { return TAV_PhysicModelChangeGeometry(world_, body_->body, 0.75f, 0.1f, 1000, 0.00001f); }

  tavtest::PhysicWorld world_;
  TAV_Ms3d_model model_, expected_;
  dMatrix placement_;
  std::unique_ptr<TAV_PhysicRigid> body_, a_, b_;
  std::vector<btPersistentManifold*> manifolds_;
};

// The strongest point of a pair dents, the weaker ones do not; the top corner goes down into
// the body whether the body is the manifold's first or second object.
TEST_F(DentTest, OneDentPerPairAtItsStrongestPointIntoTheBody) {
  for (int side = 0; side < 2; side++) {
    SCOPED_TRACE(side ? "body second" : "body first");
    TearDown();
    SetUp();
    // Partner a_ presses on the top face from above: world normal on B points towards A.
    btPersistentManifold* m = side ? Pair(a_->body, body_->body) : Pair(body_->body, a_->body);
    const btVector3 towardsA = side ? btVector3(0, 1, 0) : btVector3(0, -1, 0);
    Touch(m, dVector(0, 0, 0, 1), towardsA, 1500);
    Touch(m, dVector(2, 4, 6, 1), towardsA, 2000);
    Touch(m, dVector(2, 4, 0, 1), towardsA, 1200);
    EXPECT_TRUE(Dent());
    ExpectDent(dVector(2, 4, 6, 1), dVector(0, -1, 0, 0), 2000);
    ExpectSameVertices();
    EXPECT_LT(VertexY(2, 6, 4), 4.0f);     // pushed in
    EXPECT_EQ(VertexY(0, 0, 0), 0.0f);     // the weaker points leave the model alone
    EXPECT_EQ(VertexY(2, 0, 4), 4.0f);
  }
}

TEST_F(DentTest, ExactMinimumNeitherDentsNorCounts) {
  btPersistentManifold* m = Pair(body_->body, a_->body);
  Touch(m, dVector(2, 4, 6, 1), btVector3(0, -1, 0), 1000);
  EXPECT_FALSE(Dent());
  ExpectSameVertices();
  EXPECT_FALSE(TAV_PhysicBodyGetContact(world_, body_->body, 1000));
}

TEST_F(DentTest, TwoPartnersTwoDents) {
  btPersistentManifold* top = Pair(a_->body, body_->body);
  Touch(top, dVector(2, 4, 6, 1), btVector3(0, 1, 0), 3000);
  btPersistentManifold* bottom = Pair(body_->body, b_->body);
  // b_ below pushes up: the normal on b_ points towards the body (up), into it.
  Touch(bottom, dVector(0, 0, 0, 1), btVector3(0, 1, 0), 2500);
  EXPECT_TRUE(Dent());
  ExpectDent(dVector(2, 4, 6, 1), dVector(0, -1, 0, 0), 3000);
  ExpectDent(dVector(0, 0, 0, 1), dVector(0, 1, 0, 0), 2500);
  ExpectSameVertices();
  EXPECT_GT(VertexY(0, 0, 0), 0.0f);
}

TEST_F(DentTest, BodyWithoutModelStillReportsItsContacts) {
  btPersistentManifold* m = Pair(a_->body, b_->body);
  Touch(m, dVector(0, 0, 0, 1), btVector3(0, 1, 0), 5000);
  EXPECT_TRUE(TAV_PhysicModelChangeGeometry(world_, b_->body, 0.75f, 0.1f, 1000, 0.00001f));
  EXPECT_TRUE(TAV_PhysicBodyGetContact(world_, b_->body, 1000));
  ASSERT_EQ(g_physic_contact_data.size(), 1u);
  ExpectSameVertices();  // the model of the other body is not touched
}

TEST_F(DentTest, ContactListInTheBodysFrame) {
  EXPECT_FALSE(TAV_PhysicBodyGetContact(world_, body_->body, 0));  // no manifolds at all
  btPersistentManifold* top = Pair(a_->body, body_->body);
  Touch(top, dVector(2, 4, 6, 1), btVector3(0, 1, 0), 3000);
  Touch(top, dVector(1, 4, 1, 1), btVector3(0, 1, 0), 100);
  btPersistentManifold* side = Pair(body_->body, b_->body);
  // A push along world +z on the body's side face; world +z is the body's local -x... normal
  // on B points towards A (the body).
  Touch(side, dVector(0, 2, 3, 1), btVector3(0, 0, 1), 1500);
  ASSERT_TRUE(TAV_PhysicBodyGetContact(world_, body_->body, 1000));
  ASSERT_EQ(g_physic_contact_data.size(), 2u);
  const tav_physic_contact& c0 = g_physic_contact_data[0];
  EXPECT_FLOAT_EQ(c0.impulse, 3000);
  EXPECT_NEAR(c0.point.x, 2, 1e-4f);
  EXPECT_NEAR(c0.point.y, 4, 1e-4f);
  EXPECT_NEAR(c0.point.z, 6, 1e-4f);
  EXPECT_NEAR(c0.normal.y, -1, 1e-4f);  // into the body although it is the second object
  const tav_physic_contact& c1 = g_physic_contact_data[1];
  EXPECT_FLOAT_EQ(c1.impulse, 1500);
  EXPECT_NEAR(c1.point.z, 3, 1e-4f);
  dVector local = placement_.UnrotateVector(dVector(0, 0, 1, 0));
  EXPECT_NEAR(c1.normal.x, local.x, 1e-4f);
  EXPECT_NEAR(c1.normal.z, local.z, 1e-4f);
  // The list is rebuilt by every call.
  EXPECT_FALSE(TAV_PhysicBodyGetContact(world_, body_->body, 5000));
  EXPECT_TRUE(g_physic_contact_data.empty());
}

TEST(PhysicContact, BoundingBoxCorners) {
  tavtest::PhysicWorld world;
  const float g = gContactBreakingThreshold;
  auto box = tavtest::MakeBox(world, btVector3(1 - g, 2 - g, 2 - g), 1, At(0, 0, 0));
  btVector3 four[4];
  ASSERT_TRUE(TAV_PhysicGetBodyAabb4Point(box->body, four));
  const float want4[4][3] = {{1, 0, 2}, {-1, 0, 2}, {-1, 0, -2}, {1, 0, -2}};
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(four[i][k], want4[i][k], 1e-5f) << i;
  btVector3 eight[8];
  ASSERT_TRUE(TAV_PhysicGetBodyAabb8Point(box->body, eight));
  const float want8[8][3] = {{1, 2, 2},   {-1, 2, 2},  {1, -2, -2}, {-1, -2, -2},
                             {-1, 2, -2}, {1, 2, -2},  {-1, -2, 2}, {1, -2, 2}};
  for (int i = 0; i < 8; i++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(eight[i][k], want8[i][k], 1e-5f) << i;
  // A body made away from the origin has its box there too (its previous-step transform is its
  // placement, not the origin).
  auto away = tavtest::MakeBox(world, btVector3(1 - g, 2 - g, 2 - g), 0, At(10, 2, 0));
  ASSERT_TRUE(TAV_PhysicGetBodyAabb4Point(away->body, four));
  const float wantAway[4][3] = {{11, 2, 2}, {9, 2, 2}, {9, 2, -2}, {11, 2, -2}};
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(four[i][k], wantAway[i][k], 1e-5f) << i;
  EXPECT_FALSE(TAV_PhysicGetBodyAabb4Point(nullptr, four));
  EXPECT_FALSE(TAV_PhysicGetBodyAabb8Point(nullptr, eight));
}

// With the near callback installed, custom groups and masks that share no bit keep bodies apart;
// a zero group or mask does not restrict.
TEST(PhysicContact, CustomNearCallbackFilters) {
  struct Case {
    int group0, mask0, group1, mask1;
    bool touch;
  } cases[] = {{0, 0, 0, 0, true}, {1, 1, 2, 2, false}, {1, 2, 2, 1, true}, {1, 0, 2, 0, true},
               {0, 4, 4, 0, true}};
  for (const Case& c : cases) {
    tavtest::PhysicWorld world;
    world.world()->setGravity(btVector3(0, 0, 0));
    static_cast<btCollisionDispatcher*>(world.world()->getDispatcher())
        ->setNearCallback(TAV_PhysicCustomNearCallback);
    TAV_PhysicSetGlobalCustomCollisionFilterGroup(c.group0);
    TAV_PhysicSetGlobalCustomCollisionFilterMask(c.mask0);
    auto a = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 0, 0));
    TAV_PhysicSetGlobalCustomCollisionFilterGroup(c.group1);
    TAV_PhysicSetGlobalCustomCollisionFilterMask(c.mask1);
    auto b = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 1.5f, 0));
    TAV_PhysicSetGlobalCustomCollisionFilterGroup(0);
    TAV_PhysicSetGlobalCustomCollisionFilterMask(0);
    world.Frame();
    int contacts = 0;
    btDispatcher* d = world.world()->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); i++)
      contacts += d->getManifoldByIndexInternal(i)->getNumContacts();
    EXPECT_EQ(contacts > 0, c.touch) << c.group0 << " " << c.mask0 << " " << c.group1 << " "
                                     << c.mask1;
  }
}

}  // namespace
