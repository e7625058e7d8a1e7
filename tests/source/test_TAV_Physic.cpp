// Physics objects and body accessors: the shapes built from one bounding box by every builder,
// groups marked "#cf", constructors without a shape, continuous-collision values, placement round
// trips, destruction with hinges and contacts, angles, hinge frames and rope-cylinder frames.
// Headless: models load in client-array mode from files the MS3D test builder writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "ms3d_fixture.h"
#include "physic_world.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

// Lower corner of the one bounding box every fixture shape is built from. With kHi its sizes are
// 2, 4 and 6, its centre is (1, 2, 3) and its half extents are (1, 2, 3).
constexpr float kLo[3] = {0, 0, 0};
constexpr float kHi[3] = {2, 4, 6};

// Gives each test a freshly loaded box model and an empty physics world. Switches are reset both
// before and after, so a global switch set by one test cannot change what the next one builds.
class PhysicModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ms3dtest::ResetSwitches();
    // A failed ASSERT in SetUp stops the fixture, and gtest then skips the test body.
    ASSERT_TRUE(tavtest::LoadModel(model_, tavtest::BoxModel(kLo, kHi), "box.ms3d"));
  }
  void TearDown() override {
    model_.Unload(1);
    ms3dtest::ResetSwitches();
  }
  TAV_Ms3d_model model_;
  PhysicWorld world_;
};

// Checks all three components against one 1e-4 tolerance and tags each failure with what, so a
// table row can be traced back to its source.
void ExpectVec(const btVector3& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x(), x, 1e-4f) << what;
  EXPECT_NEAR(v.y(), y, 1e-4f) << what;
  EXPECT_NEAR(v.z(), z, 1e-4f) << what;
}

// What a primitive shape measures, for the table: box/cylinder half extents, or radius and
// height (capsule: half of the cap distance as Bullet keeps it; cone: full height).
struct Measure {
  // The TAV_PHYSIC_ shape code. It picks which Bullet type and getters ExpectShape checks and what
  // a, b and c mean.
  int type;
  float a, b, c;
};

// ASSERT here returns only from this helper, not from the calling test, so a null or wrongly typed
// shape skips the remaining checks for that row. A code with no case still gets the centring check
// at the end.
void ExpectShape(const btCollisionShape* s, const Measure& m, const char* who) {
  ASSERT_NE(s, nullptr) << who << " code " << m.type;
  switch (m.type) {
    case TAV_PHYSIC_BOX:
      ASSERT_EQ(s->getShapeType(), BOX_SHAPE_PROXYTYPE);
      ExpectVec(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), m.a, m.b, m.c, who);
      break;
    case TAV_PHYSIC_SPHERE:
      ASSERT_EQ(s->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
      EXPECT_NEAR(static_cast<const btSphereShape*>(s)->getRadius(), m.a, 1e-5f) << who;
      break;
    case TAV_PHYSIC_CAPSULE: {
      ASSERT_EQ(s->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
      auto* c = static_cast<const btCapsuleShape*>(s);
      // The capsule must stand along y (axis 1). The cone below uses the same axis, while the
      // cylinder runs along x (axis 0).
      EXPECT_EQ(c->getUpAxis(), 1) << who;
      EXPECT_NEAR(c->getRadius(), m.a, 1e-5f) << who;
      // Bullet stores half the distance between the cap centres, so doubling it gives the value
      // kept in the table.
      EXPECT_NEAR(c->getHalfHeight() * 2, m.b, 1e-5f) << who;
      break;
    }
    case TAV_PHYSIC_CONE: {
      ASSERT_EQ(s->getShapeType(), CONE_SHAPE_PROXYTYPE);
      auto* c = static_cast<const btConeShape*>(s);
      EXPECT_EQ(c->getConeUpIndex(), 1) << who;
      EXPECT_NEAR(c->getRadius(), m.a, 1e-5f) << who;
      EXPECT_NEAR(c->getHeight(), m.b, 1e-5f) << who;
      break;
    }
    case TAV_PHYSIC_CYLINDER: {
      ASSERT_EQ(s->getShapeType(), CYLINDER_SHAPE_PROXYTYPE);
      auto* c = static_cast<const btCylinderShape*>(s);
      // With the cylinder along x, its half extents follow the box's x, y and z extents (1, 2, 3)
      // unchanged.
      EXPECT_EQ(c->getUpAxis(), 0) << who;
      ExpectVec(c->getHalfExtentsWithMargin(), m.a, m.b, m.c, who);
      break;
    }
  }
  // Primitives sit on the body origin whatever the box's centre is.
  btVector3 lo, hi;
  // Under the identity transform, the midpoint of the shape's AABB is the shape's own offset from
  // the body origin. It must be zero even though the box's centre is (1, 2, 3).
  s->getAabb(btTransform::getIdentity(), lo, hi);
  ExpectVec((lo + hi) * 0.5f, 0, 0, 0, who);
}

// One bounding box (0,0,0)..(2,4,6): the whole-model builder takes halves for the capsule, the
// group and joint builders full sizes.
TEST_F(PhysicModelTest, ShapeTableFromOneBoundingBox) {
  // Expected measures for the whole-model builder. The box is (1, 2, 3), the sphere radius is 3
  // (half of the largest side, 6), the capsule has radius 3 and cap distance 2, and the cone has
  // radius 3 and height 4.
  const Measure whole[] = {{TAV_PHYSIC_BOX, 1, 2, 3},    {TAV_PHYSIC_SPHERE, 3, 0, 0},
                           {TAV_PHYSIC_CAPSULE, 3, 2, 0}, {TAV_PHYSIC_CONE, 3, 4, 0},
                           {TAV_PHYSIC_CYLINDER, 1, 2, 3}};
  // The group and joint builders agree with the whole-model builder except for the capsule. Its
  // radius is 6 and its cap distance is 4, twice the whole-model values of 3 and 2.
  const Measure part[] = {{TAV_PHYSIC_BOX, 1, 2, 3},    {TAV_PHYSIC_SPHERE, 3, 0, 0},
                          {TAV_PHYSIC_CAPSULE, 6, 4, 0}, {TAV_PHYSIC_CONE, 3, 4, 0},
                          {TAV_PHYSIC_CYLINDER, 1, 2, 3}};
  for (const Measure& m : whole) {
    // Receives any triangle meshes the builder allocates. Primitive shapes must leave it empty.
    std::vector<btTriangleMesh*> meshes;
    // The unique_ptr owns the shape and frees it at the end of each row.
    std::unique_ptr<btCollisionShape> s(
        TAV_PhysicBuilidCollisionShape(&model_, m.type, btTransform::getIdentity(), &meshes));
    ExpectShape(s.get(), m, "whole model");
    EXPECT_TRUE(meshes.empty());
  }
  for (const Measure& m : part) {
    std::vector<btTriangleMesh*> meshes;
    // Builds the same shape from group index 0 alone.
    std::unique_ptr<btCollisionShape> g(TAV_PhysicBuilidCollisionShape(&model_, 0, m.type, &meshes));
    ExpectShape(g.get(), m, "one group");
    // Preset to (9, 9, 9) so the test can tell that the builder overwrote it with the group's box
    // centre (1, 2, 3) and set w to 1.
    btVector3 centre(9, 9, 9);
    std::unique_ptr<btCollisionShape> n(
        TAV_PhysicBuilidCollisionShape(&model_, "box", m.type, centre, &meshes));
    ExpectShape(n.get(), m, "named group");
    ExpectVec(centre, 1, 2, 3, "named group centre");
    EXPECT_EQ(centre.w(), 1.0f);
    // Same preset for the joint builder's centre output.
    btVector3 jc(9, 9, 9);
    std::unique_ptr<btCollisionShape> j(
        TAV_PhysicBuilidCollisionShape(&model_, "bone", char(0), m.type, jc, &meshes));
    ExpectShape(j.get(), m, "joint");
    ExpectVec(jc, 1, 2, 3, "joint centre");
    // One meshes vector is shared by all three builders in this row, and it is still empty after
    // all of them.
    EXPECT_TRUE(meshes.empty());
  }
}

// Mesh-based codes and the Bullet proxy type each must produce.
TEST_F(PhysicModelTest, MeshShapesKeepTheirMeshes) {
  struct Case {
    int type;
    int proxy;
  } cases[] = {{TAV_PHYSIC_TRIANGLE, TRIANGLE_MESH_SHAPE_PROXYTYPE},
               {TAV_PHYSIC_CONVEX, CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE},
               {TAV_PHYSIC_CONVEXHULL, CONVEX_HULL_SHAPE_PROXYTYPE},
               {TAV_PHYSIC_COMPOUND, COMPOUND_SHAPE_PROXYTYPE}};
  for (const Case& c : cases) {
    // Builds a rigid object with mass 0 from the whole model at the origin. The object keeps the
    // shape and the mesh it reads.
    TAV_PhysicRigid rigid(world_, &model_, 0, c.type, At(0, 0, 0));
    ASSERT_NE(rigid.body, nullptr) << c.type;
    EXPECT_EQ(rigid.shape->getShapeType(), c.proxy);
    // Exactly one mesh per object. Twelve triangles is the whole box model.
    ASSERT_EQ(rigid.meshes.size(), 1u) << c.type;
    EXPECT_EQ(rigid.meshes[0]->getNumTriangles(), 12);
    btVector3 lo, hi;
    rigid.shape->getAabb(btTransform::getIdentity(), lo, hi);
    // Mesh shapes keep model coordinates (hulls add their margins).
    EXPECT_NEAR(lo.x(), 0, 0.15f);
    EXPECT_NEAR(hi.z(), 6, 0.15f);
  }
}

// A model with a hull box and a far box (50..51) marked "#cf". Any shape reaching past x 10 would
// prove the marked group was included.
TEST(PhysicShapes, CfGroupsAreLeftOutOfWholeModelAndGroupListShapes) {
  ms3dtest::ResetSwitches();
  const float far_lo[3] = {50, 50, 50}, far_hi[3] = {51, 51, 51};
  ms3dtest::Model m = tavtest::BoxModel(kLo, kHi, "hull");
  // The "#cf" comment on this group is what the loader turns into the no-collision flag checked
  // below.
  tavtest::AddBoxGroup(m, far_lo, far_hi, "antenna", "#cf");
  TAV_Ms3d_model model;
  ASSERT_TRUE(tavtest::LoadModel(model, m, "cf.ms3d"));
  // Confirms that the loader set the flag, so a failure later lies in the builders and not in
  // loading.
  ASSERT_TRUE(model.GetGroup(1)->comment_flags & TAV_MS3D_GROUP_NOCOLLISION);
  PhysicWorld world;
  // Lists both groups on purpose. The marked one must be dropped even when it is asked for by
  // index.
  int both[] = {0, 1};
  for (int type : {TAV_PHYSIC_TRIANGLE, TAV_PHYSIC_CONVEX, TAV_PHYSIC_CONVEXHULL,
                   TAV_PHYSIC_COMPOUND}) {
    TAV_PhysicRigid whole(world, &model, 0, type, At(0, 0, 0));
    // The group-list constructor takes the groups array, its count, mass 0, the type and the
    // placement.
    TAV_PhysicRigid list(world, &model, both, 2, 0, type, At(0, 0, 0));
    for (TAV_PhysicRigid* r : {&whole, &list}) {
      ASSERT_NE(r->body, nullptr) << type;
      btVector3 lo, hi;
      r->shape->getAabb(btTransform::getIdentity(), lo, hi);
      EXPECT_LT(hi.x(), 10) << "code " << type;
      ASSERT_EQ(r->meshes.size(), 1u);
      EXPECT_EQ(r->meshes[0]->getNumTriangles(), 12);
      // The compound keeps one child, the hull box, and nothing for the antenna.
      if (type == TAV_PHYSIC_COMPOUND) {
        EXPECT_EQ(static_cast<btCompoundShape*>(r->shape)->getNumChildShapes(), 1);
      }
    }
  }
  // The one-group and named-group builders do not test the mark.
  TAV_PhysicRigid one(world, &model, 1, 0, TAV_PHYSIC_BOX, At(0, 0, 0));
  // Group 1 alone, with a box of side 1, gives half extents of 0.5 even though the group carries
  // the mark.
  ASSERT_NE(one.body, nullptr);
  ExpectVec(static_cast<btBoxShape*>(one.shape)->getHalfExtentsWithMargin(), 0.5f, 0.5f, 0.5f,
            "marked group");
  // Left uninitialised because the builder writes the centre.
  btVector3 centre;
  std::vector<btTriangleMesh*> meshes;
  std::unique_ptr<btCollisionShape> named(
      TAV_PhysicBuilidCollisionShape(&model, "antenna", TAV_PHYSIC_TRIANGLE, centre, &meshes));
  ASSERT_NE(named, nullptr);
  // 50.5 is the midpoint of 50..51, so the marked group was used for the named shape.
  ExpectVec(centre, 50.5f, 50.5f, 50.5f, "marked group centre");
  // The caller owns the meshes that the builder pushed.
  for (btTriangleMesh* mesh : meshes) delete mesh;
  model.Unload(1);
}

// Builders that make no shape leave the object without a body, logged, and safe to destroy.
// A model whose groups all carry "#cf" still gets its body over an empty compound (a building
// with mass needs it), and it falls like any body.
TEST(PhysicShapes, CompoundOfMarkedGroupsIsAnEmptyCompoundWithABody) {
  // Starts from default switches so the comment-mark handling is not changed by an earlier test.
  ms3dtest::ResetSwitches();
  ms3dtest::Model m = tavtest::BoxModel(kLo, kHi, "hull");
  // Turns on comment storage in the written file so that the "#cf" on group 0, the only group,
  // marks every group.
  m.comments = true;
  m.group_comments.push_back({0, "#cf", {}});
  TAV_Ms3d_model allMarked;
  ASSERT_TRUE(tavtest::LoadModel(allMarked, m, "marked_compound.ms3d"));
  PhysicWorld world;
  // Covers both a static body and a dynamic one over the same empty compound.
  for (float mass : {0.0f, 5.0f}) {
    // Starts at y 10 so that falling can be seen.
    TAV_PhysicRigid r(world, &allMarked, mass, TAV_PHYSIC_COMPOUND, At(0, 10, 0));
    ASSERT_NE(r.body, nullptr) << mass;
    ASSERT_EQ(r.shape->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    EXPECT_EQ(static_cast<btCompoundShape*>(r.shape)->getNumChildShapes(), 0);
    // Ten steps of 1/60 s.
    for (int i = 0; i < 10; i++) world.Step(1.0f / 60.0f);
    const float y = r.body->getWorldTransform().getOrigin().y();
    // Even an empty compound must not give a NaN or infinite position.
    EXPECT_TRUE(std::isfinite(y));
    if (mass > 0) {
      // Only the body with mass is expected to have moved below its start.
      EXPECT_LT(y, 10.0f);
    }
  }
  allMarked.Unload(1);
}

// Each case below must produce exactly one log line and no body, shape or meshes, and must then
// destroy without harm.
TEST(PhysicShapes, NoShapeLeavesBodyNull) {
  ms3dtest::ResetSwitches();
  ms3dtest::Model m = tavtest::BoxModel(kLo, kHi, "hull");
  m.comments = true;
  m.group_comments.push_back({0, "#cf", {}});
  TAV_Ms3d_model allMarked;
  ASSERT_TRUE(tavtest::LoadModel(allMarked, m, "marked.ms3d"));
  TAV_Ms3d_model box;
  ASSERT_TRUE(tavtest::LoadModel(box, tavtest::BoxModel(kLo, kHi), "plain.ms3d"));
  PhysicWorld world;
  int groups[] = {0};
  struct Case {
    const char* what;
    // A factory, so that stderr capture wraps only the constructor of each case.
    std::function<TAV_PhysicRigid*()> make;
  } cases[] = {
      {"ellipse", [&] { return new TAV_PhysicRigid(world, &box, 1, TAV_PHYSIC_ELIPSE, At(0, 0, 0)); }},
      {"unknown code", [&] { return new TAV_PhysicRigid(world, &box, 1, 42, At(0, 0, 0)); }},
      {"no model", [&] { return new TAV_PhysicRigid(world, nullptr, 1, TAV_PHYSIC_BOX, At(0, 0, 0)); }},
      {"mesh of marked groups", [&] {
         // Every group is marked, so the mesh has no triangles and no shape is built.
         return new TAV_PhysicRigid(world, &allMarked, 0, TAV_PHYSIC_TRIANGLE, At(0, 0, 0));
       }},
      {"group list primitive", [&] {
         // The group-list constructor with a primitive code gives no shape.
         return new TAV_PhysicRigid(world, &box, groups, 1, 0, TAV_PHYSIC_BOX, At(0, 0, 0));
       }},
      {"empty group list", [&] {
         // A count of 0 gives an empty list, and so nothing to build.
         return new TAV_PhysicRigid(world, &box, groups, 0, 0, TAV_PHYSIC_TRIANGLE, At(0, 0, 0));
       }},
      {"one group convex", [&] {
         // Passing a group index with the convex mesh code gives no shape.
         return new TAV_PhysicRigid(world, &box, 0, 0, TAV_PHYSIC_CONVEX, At(0, 0, 0));
       }},
      {"missing group", [&] {
         // The box model has no group 7.
         return new TAV_PhysicRigid(world, &box, 7, 0, TAV_PHYSIC_BOX, At(0, 0, 0));
       }},
      {"null ready shape", [&] {
         // An explicit null shape must also be handled and logged.
         return new TAV_PhysicRigid(world, static_cast<btCollisionShape*>(nullptr), 1, At(0, 0, 0));
       }},
  };
  for (const Case& c : cases) {
    // Log lines are counted by newlines, so each failing path has to log once and only once.
    testing::internal::CaptureStderr();
    std::unique_ptr<TAV_PhysicRigid> r(c.make());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
    // The unique_ptr then destroys each half-built object, which is the destruction path under
    // test.
    EXPECT_EQ(r->body, nullptr) << c.what;
    EXPECT_EQ(r->shape, nullptr) << c.what;
    EXPECT_TRUE(r->meshes.empty()) << c.what;
  }
  // No failing case may leave a collision object in the world.
  EXPECT_EQ(world.world()->getNumCollisionObjects(), 0);
  // Shapes that read their mesh need somewhere to keep it; hulls copy their points.
  EXPECT_EQ(TAV_PhysicBuilidCollisionShape(&box, TAV_PHYSIC_TRIANGLE, btTransform::getIdentity(),
                                           nullptr),
            nullptr);
  // The one-group builder refuses a triangle shape when it has no meshes vector.
  EXPECT_EQ(TAV_PhysicBuilidCollisionShape(&box, 0, TAV_PHYSIC_TRIANGLE, nullptr), nullptr);
  // A convex hull still builds without a meshes vector.
  std::unique_ptr<btCollisionShape> hull(TAV_PhysicBuilidCollisionShape(
      &box, TAV_PHYSIC_CONVEXHULL, btTransform::getIdentity(), nullptr));
  EXPECT_NE(hull, nullptr);
  btVector3 centre;
  // An unknown group name gives null, and so does an unknown joint name just below.
  EXPECT_EQ(TAV_PhysicBuilidCollisionShape(&box, "nothing", TAV_PHYSIC_BOX, centre, nullptr),
            nullptr);
  EXPECT_EQ(TAV_PhysicBuilidCollisionShape(&box, "nobody", char(0), TAV_PHYSIC_BOX, centre, nullptr),
            nullptr);
  box.Unload(1);
  allMarked.Unload(1);
}

// Checks what each body records about itself and how continuous collision is set.
TEST_F(PhysicModelTest, UserRecordAndContinuousValues) {
  // The global filter values are read when an object is built. Here mask 6 and group 3 reach both
  // objects below, and resetting them to 0 afterwards keeps them from reaching later tests.
  TAV_PhysicSetGlobalCustomCollisionFilterMask(6);
  TAV_PhysicSetGlobalCustomCollisionFilterGroup(3);
  TAV_PhysicRigid dynamic(world_, &model_, 5, TAV_PHYSIC_BOX, At(0, 0, 0));
  TAV_PhysicRigid fixed(world_, &model_, 0, TAV_PHYSIC_BOX, At(0, 0, 0));
  TAV_PhysicSetGlobalCustomCollisionFilterMask(0);
  TAV_PhysicSetGlobalCustomCollisionFilterGroup(0);
  // A body made from a ready shape has no model, so the model field of its record must be null.
  auto ready = tavtest::MakeSphere(world_, 1, 2, At(0, 0, 0));

  // Each body's user pointer holds a tav_physic_user_data record.
  auto* data = static_cast<tav_physic_user_data*>(dynamic.body->getUserPointer());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->kind, TAV_PHYSIC_KIND_RIGID);
  EXPECT_EQ(data->debug_kind, 0);
  EXPECT_EQ(data->custom_filter_mask, 6);
  EXPECT_EQ(data->custom_filter_group, 3);
  // The record points back at the owning TAV_PhysicRigid.
  EXPECT_EQ(data->owner, &dynamic);
  EXPECT_EQ(data->model, &model_);
  EXPECT_EQ(static_cast<tav_physic_user_data*>(ready->body->getUserPointer())->model, nullptr);

  ASSERT_GT(model_.radius_origin, 0);
  // A dynamic body from a model gets a swept-sphere radius of half radius_origin and a motion
  // threshold of 1. A static body gets 0 for both, so continuous collision is off for it.
  EXPECT_FLOAT_EQ(dynamic.body->getCcdSweptSphereRadius(), model_.radius_origin / 2);
  EXPECT_FLOAT_EQ(dynamic.body->getCcdMotionThreshold(), 1.0f);
  EXPECT_FLOAT_EQ(ready->body->getCcdSweptSphereRadius(), 0.5f);
  EXPECT_FLOAT_EQ(fixed.body->getCcdSweptSphereRadius(), 0.0f);
  EXPECT_FLOAT_EQ(fixed.body->getCcdMotionThreshold(), 0.0f);
  // Mass 0 gives an inverse mass of 0 and no local inertia, while mass 5 gives positive inertia.
  EXPECT_EQ(fixed.body->getInvMass(), 0.0f);
  ExpectVec(fixed.body->getLocalInertia(), 0, 0, 0, "static inertia");
  EXPECT_GT(dynamic.body->getLocalInertia().x(), 0);
  // The implicit gyroscopic flag must be cleared on all three bodies, whichever constructor built
  // them.
  for (btRigidBody* b : {dynamic.body, fixed.body, ready->body})
    EXPECT_EQ(b->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY, 0);
  // The world flag starts off and the setter turns it on. A null world reads as off.
  EXPECT_FALSE(TAV_PhysicWorldGetCollisionContinuous(world_));
  TAV_PhysicWorldSetCollisionContinuous(world_, true);
  EXPECT_TRUE(TAV_PhysicWorldGetCollisionContinuous(world_));
  EXPECT_FALSE(TAV_PhysicWorldGetCollisionContinuous(nullptr));
  // Latency interpolation stays off. The placement round-trip test depends on this.
  EXPECT_FALSE(world_.world()->getLatencyMotionStateInterpolation());
}

// With the animation-frame switch on, mesh shapes of an animated model take the current pose.
TEST(PhysicShapes, MeshFromTheAnimatedPose) {
  // Resets the switches, including the animation-frame switch that this test toggles.
  ms3dtest::ResetSwitches();
  TAV_Ms3d_model model;
  ASSERT_TRUE(tavtest::LoadModel(model, ms3dtest::SkinnedChain(), "chain.ms3d"));
  ASSERT_TRUE(model.IsAnimation());
  // Frame 10 is a pose that moves the vertices away from the rest positions.
  model.SetFrame(10);
  // The extreme starting values let the first vertex set both the minimum and the maximum.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  float restLo[3] = {1e9f, 1e9f, 1e9f}, restHi[3] = {-1e9f, -1e9f, -1e9f};
  for (uint32_t i = 0; i < model.num_vertices; i++) {
    float p[3];
    // Gives the vertex's posed position. The rest position is read directly from
    // vertices[i].position.
    model.TransformVertexNW(&model.vertices[i], p);
    for (int k = 0; k < 3; k++) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
      restLo[k] = std::min(restLo[k], model.vertices[i].position[k]);
      restHi[k] = std::max(restHi[k], model.vertices[i].position[k]);
    }
  }
  // Without a real y difference between pose and rest, both passes below could succeed by
  // accident.
  ASSERT_GT(std::fabs(lo[1] - restLo[1]), 0.1f);  // the pose differs from the rest
  for (bool posed : {false, true}) {
    // The switch is global and is read when a shape is built.
    TAV_PhysicSetCollisionAnimationFrame(posed);
    EXPECT_EQ(TAV_PhysicGetCollisionAnimationFrame(), posed);
    std::vector<btTriangleMesh*> meshes;
    std::unique_ptr<btCollisionShape> s(TAV_PhysicBuilidCollisionShape(
        &model, TAV_PHYSIC_TRIANGLE, btTransform::getIdentity(), &meshes));
    ASSERT_NE(s, nullptr);
    btVector3 a, b;
    s->getAabb(btTransform::getIdentity(), a, b);
    const float* wantLo = posed ? lo : restLo;
    const float* wantHi = posed ? hi : restHi;
    // A triangle mesh's AABB grows by the margin on every side, so the expected bounds are widened
    // by m.
    const float m = s->getMargin();
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(a[k], wantLo[k] - m, 1e-3f) << posed << " axis " << k;
      EXPECT_NEAR(b[k], wantHi[k] + m, 1e-3f) << posed << " axis " << k;
    }
    for (btTriangleMesh* mesh : meshes) delete mesh;
  }
  // Turned back off so later tests build from the rest pose.
  TAV_PhysicSetCollisionAnimationFrame(false);
  model.Unload(1);
}

// A model file with a non-finite vertex: the triangles using it stay out of mesh shapes.
TEST(PhysicShapes, NonFiniteCornersAreLeftOut) {
  ms3dtest::ResetSwitches();
  ms3dtest::Model m = tavtest::BoxModel(kLo, kHi);
  // Vertex 7 gets a NaN y in the written file.
  m.vertices[7].pos[1] = std::nanf("");
  TAV_Ms3d_model model;
  ASSERT_TRUE(tavtest::LoadModel(model, m, "nan.ms3d"));
  int using7 = 0;
  // Counts the triangles that use vertex 7. Each of them must be missing from the mesh.
  for (const ms3dtest::Triangle& t : m.triangles)
    using7 += t.v[0] == 7 || t.v[1] == 7 || t.v[2] == 7;
  ASSERT_GT(using7, 0);
  for (int type : {TAV_PHYSIC_TRIANGLE, TAV_PHYSIC_CONVEXHULL, TAV_PHYSIC_COMPOUND}) {
    std::vector<btTriangleMesh*> meshes;
    std::unique_ptr<btCollisionShape> s(
        TAV_PhysicBuilidCollisionShape(&model, type, btTransform::getIdentity(), &meshes));
    ASSERT_NE(s, nullptr) << type;
    ASSERT_EQ(meshes.size(), 1u);
    // Twelve box triangles minus those that touch the NaN corner.
    EXPECT_EQ(meshes[0]->getNumTriangles(), 12 - using7);
    btVector3 lo, hi;
    s->getAabb(btTransform::getIdentity(), lo, hi);
    // A single NaN left in would make these bounds non-finite.
    for (int k = 0; k < 3; k++) EXPECT_TRUE(std::isfinite(lo[k]) && std::isfinite(hi[k])) << type;
    if (type == TAV_PHYSIC_COMPOUND) {
      btCompoundShape* c = static_cast<btCompoundShape*>(s.get());
      // Here the compound's children are freed by hand, before the meshes they may read.
      for (int i = 0; i < c->getNumChildShapes(); i++) delete c->getChildShape(i);
    }
    for (btTriangleMesh* mesh : meshes) delete mesh;
  }
  model.Unload(1);
}

// Keywords match without regard to case ("#C_CONVEXHULL", "#c_Compound", "#m_GlAsS"). A word
// without the "#c_" prefix, the empty string and null all give 0.
TEST(PhysicKeywords, CollisionAndMaterialCodes) {
  struct Case {
    const char* word;
    int shape, material;
  } cases[] = {{"#c_sphere", 1, 0}, {"#C_CONVEXHULL", 8, 0}, {"#c_Compound", 9, 0},
               {"#C_ELIPSE", 3, 0}, {"#C_CYLINDER", 5, 0},   {"CONVEX", 0, 0},
               {"#m_GlAsS", 0, 4},  {"#M_GROUND", 0, 5},     {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAV_PhysicGetCollisionType(c.word), c.shape) << c.word;
    EXPECT_EQ(TAV_PhysicGetMaterialType(c.word), c.material) << c.word;
  }
  EXPECT_EQ(TAV_PhysicGetCollisionType(nullptr), 0);
}

// The rotation is yaw times pitch times roll in that order, and then the position is set with w 1.
dMatrix Turned(float yaw, float pitch, float roll, float x, float y, float z) {
  dMatrix m = dYawMatrix(yaw) * dPitchMatrix(pitch) * dRollMatrix(roll);
  m.posit = dVector(x, y, z, 1);
  return m;
}

// Compares all sixteen entries, the w column included.
void ExpectMatrix(const dMatrix& a, const dMatrix& b) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(a[i][j], b[i][j], 1e-5f) << i << "," << j;
}

// Setting and reading a placement must not disturb the body's velocities.
TEST(PhysicPlacement, RoundTripKeepsVelocities) {
  PhysicWorld world;
  auto box = tavtest::MakeBox(world, btVector3(1, 1, 1), 3, At(0, 0, 0));
  box->body->setLinearVelocity(btVector3(1, 2, 3));
  box->body->setAngularVelocity(btVector3(-1, 0.5f, 0));
  dMatrix m = Turned(0.3f, -0.7f, 1.1f, 5, 6, 7);
  // The getter must return w 0 whatever was passed in, so the expected matrix is cleared again.
  m.front.w = 9;  // w is dropped on the way in
  TAV_PhysicBodySetMatrix(box->body, m);
  m.front.w = 0;
  // Both readers, from the body and from a bare btTransform, must return the same matrix.
  ExpectMatrix(TAV_PhysicBodyGetMatrix(box->body), m);
  ExpectMatrix(TAV_PhysicTransformToMatrix(box->body->getWorldTransform()), m);
  ExpectVec(box->body->getLinearVelocity(), 1, 2, 3, "linear velocity kept");
  ExpectVec(box->body->getAngularVelocity(), -1, 0.5f, 0, "angular velocity kept");
  // A step without sub-steps leaves in the matrix the stepped transform carried on by the
  // body's velocities over one step (the older Bullet's motion-state rule, latency off).
  world.world()->setGravity(btVector3(0, 0, 0));
  // Gravity is zero, so only the set velocities move the body during this frame.
  world.Frame();
  btTransform ahead;
  // Carries the stepped transform on by one 1/120 s step with the current velocities. The matrix
  // the body reports must equal this.
  btTransformUtil::integrateTransform(box->body->getWorldTransform(),
                                      box->body->getLinearVelocity(),
                                      box->body->getAngularVelocity(), 1.0f / 120.0f, ahead);
  ExpectMatrix(TAV_PhysicBodyGetMatrix(box->body), TAV_PhysicTransformToMatrix(ahead));
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(box->body).posit.x, 5 + 3 * (1 / 120.0f), 1e-4f);
}

// Identity reads as 0 on every axis, shown as 180 once the offset is added.
TEST(PhysicPlacement, AnglesLevelAt180) {
  // Degrees to radians.
  const float d = 0.017453292f;
  struct Case {
    dMatrix m;
    // Yaw reads on x, pitch on y with its sign flipped, and roll on z. For example, yaw -30 reads
    // -30, shown as 150, and pitch 20 reads -20, shown as 160.
    float x, y, z;  // + 180 as the game reads them
  } cases[] = {{GetIdentityMatrix(), 180, 180, 180},
               {dYawMatrix(90 * d), 270, 180, 180},
               {dYawMatrix(-30 * d), 150, 180, 180},
               {dPitchMatrix(20 * d), 180, 160, 180},
               {dRollMatrix(15 * d), 180, 180, 195},
               {dRollMatrix(-40 * d), 180, 180, 140}};
  PhysicWorld world;
  auto box = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 0, 0));
  // One body is reused, so each case's matrix fully replaces the previous one.
  for (const Case& c : cases) {
    TAV_PhysicBodySetMatrix(box->body, c.m);
    dVector a = TAV_PhysicBodyGetAngleXYZ(box->body);
    EXPECT_NEAR(a.x + 180, c.x, 1e-3f);
    EXPECT_NEAR(a.y + 180, c.y, 1e-3f);
    EXPECT_NEAR(a.z + 180, c.z, 1e-3f);
    dMatrix m = c.m;
    // The matrix overload reads from the matrix storage starting at front.x. It must agree with
    // the body reader.
    dVector b = TAV_PhysicMatrixGetAngleXYZ(&m.front.x);
    EXPECT_NEAR(b.x, a.x, 1e-4f);
    EXPECT_NEAR(b.y, a.y, 1e-4f);
    EXPECT_NEAR(b.z, a.z, 1e-4f);
  }
}

TEST_F(PhysicModelTest, AccessorsAndJoints) {
  // Mass 2, a quarter turn of yaw, and a position of (10, 0, 0).
  TAV_PhysicRigid rigid(world_, &model_, 2, TAV_PHYSIC_BOX, Turned(1.5707964f, 0, 0, 10, 0, 0));
  dVector out(7, 7, 7, 7);
  ASSERT_TRUE(TAV_PhysicBodyGetJointPosition(rigid.body, 0, out));
  // Joint at (1, 2, 3) turned a quarter about y (x -> -z, z -> x) and moved by (10, 0, 0).
  EXPECT_NEAR(out.x, 13, 1e-4f);
  EXPECT_NEAR(out.y, 2, 1e-4f);
  EXPECT_NEAR(out.z, -1, 1e-4f);
  EXPECT_EQ(out.w, 1.0f);
  // There is no joint 5, so the call fails.
  EXPECT_FALSE(TAV_PhysicBodyGetJointPosition(rigid.body, 5, out));
  auto ready = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1, At(0, 0, 0));
  dVector untouched(7, 7, 7, 7);
  // A body built from a ready shape has no model, and a null body is refused. In both cases out
  // keeps its 7s.
  EXPECT_FALSE(TAV_PhysicBodyGetJointPosition(ready->body, 0, untouched));
  EXPECT_FALSE(TAV_PhysicBodyGetJointPosition(nullptr, 0, untouched));
  EXPECT_EQ(untouched.x, 7);

  TAV_PhysicBodySetGravity(rigid.body, btVector3(0, -3, 0));
  ExpectVec(TAV_PhysicBodyGetGravity(rigid.body), 0, -3, 0, "gravity");
  // The w passed in, 9, is ignored, and the reader returns w 1.
  TAV_PhysicBodySetAngularVelocity(rigid.body, dVector(1, 2, 3, 9));
  dVector w = TAV_PhysicBodyGetAngularVelocity(rigid.body);
  EXPECT_EQ(w.z, 3);
  EXPECT_EQ(w.w, 1);
  // Setting mass 0 also clears the inverse inertia.
  TAV_PhysicBodySetMass(rigid.body, 0);
  EXPECT_EQ(rigid.body->getInvMass(), 0);
  ExpectVec(rigid.body->getInvInertiaTensorWorld().getRow(0), 0, 0, 0, "no inertia");
  // With a count of 2 the list reaches 3 and the call returns true. With a count of 1 the list
  // holds only 1 and it returns false.
  EXPECT_TRUE(TAV_PhysicGetIndices(3, std::vector<int>{1, 3}.data(), 2));
  EXPECT_FALSE(TAV_PhysicGetIndices(3, std::vector<int>{1, 3}.data(), 1));
}

// Each case gives two placed boxes and an axis. The hinge pivot lies at b's origin.
TEST(PhysicJoints, HingeFrames) {
  PhysicWorld world;
  struct Case {
    dMatrix a, b;
    dVector axis;
  } cases[] = {{At(0, 0, 0), At(0, 5, 0), dVector(0, 0, 1, 0)},
               {Turned(1.5707964f, 0, 0, 1, 0, 0), At(1, 0, 3), dVector(0, 1, 0, 0)},
               {Turned(0.4f, 0.2f, -0.3f, 2, 3, 4), Turned(-1, 0, 0.5f, -1, 6, 2),
                dVector(1, 0, 0, 0)}};
  for (const Case& c : cases) {
    auto a = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, c.a);
    auto b = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, c.b);
    // With false, the hinge is built but not added to the world.
    std::unique_ptr<btHingeConstraint> h(TAV_PhysicJointHinge(a->body, b->body, c.axis, false));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(world.world()->getNumConstraints(), 0);  // not added
    // Expected pivot in a's frame: b's world origin taken into a's local space.
    dVector pa = c.a.UntransformVector(c.b.posit);
    ExpectVec(h->getFrameOffsetA().getOrigin(), pa.x, pa.y, pa.z, "pivot in a");
    ExpectVec(h->getFrameOffsetB().getOrigin(), 0, 0, 0, "pivot in b");
    // Column 2 of each frame's basis is the given axis, in each body's own local frame, even when
    // the two bodies are turned differently.
    ExpectVec(h->getFrameOffsetA().getBasis().getColumn(2), c.axis.x, c.axis.y, c.axis.z, "axis a");
    ExpectVec(h->getFrameOffsetB().getBasis().getColumn(2), c.axis.x, c.axis.y, c.axis.z, "axis b");
    // The pivot is the same world point seen from both bodies.
    btVector3 wa = a->body->getWorldTransform() * h->getFrameOffsetA().getOrigin();
    ExpectVec(wa, c.b.posit.x, c.b.posit.y, c.b.posit.z, "pivot world");
  }
  auto a = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 0, 0));
  // A null body on either side gives no hinge.
  EXPECT_EQ(TAV_PhysicJointHinge(a->body, nullptr, dVector(0, 1, 0, 0), true), nullptr);
  EXPECT_EQ(TAV_PhysicJointHinge(nullptr, a->body, dVector(0, 1, 0, 0), true), nullptr);
}

// Destroying either body of a hinge takes the hinge out of the world and off the partner, and the
// other can go later; bodies in contact can go between steps.
TEST(PhysicJoints, DestructionInAnyOrder) {
  // Run 0 destroys a first and run 1 destroys b first.
  for (int first = 0; first < 2; first++) {
    PhysicWorld world;
    // A static ground gives the boxes something to rest on, so contacts exist when the bodies are
    // destroyed.
    auto ground = tavtest::MakeBox(world, btVector3(10, 1, 10), 0, At(0, -1, 0));
    auto a = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 1, 0));
    auto b = tavtest::MakeBox(world, btVector3(1, 1, 1), 1, At(0, 3.5f, 0));
    std::unique_ptr<btHingeConstraint> h(TAV_PhysicJointHinge(a->body, b->body, dVector(0, 0, 1, 0), false));
    // The true argument turns off collisions between the two linked boxes.
    world.world()->addConstraint(h.get(), true);
    // Ten frames let contacts form, which the next line requires.
    for (int i = 0; i < 10; i++) world.Frame();
    ASSERT_GT(world.world()->getDispatcher()->getNumManifolds(), 0);
    // References into the owning pointers, so reset() really destroys the chosen object.
    std::unique_ptr<TAV_PhysicRigid>& gone = first ? b : a;
    std::unique_ptr<TAV_PhysicRigid>& stays = first ? a : b;
    gone.reset();
    // Destruction removes the hinge from the world and from the surviving body.
    EXPECT_EQ(world.world()->getNumConstraints(), 0);
    EXPECT_EQ(stays->body->getNumConstraintRefs(), 0);
    // Stepping with a destroyed contact partner must still work.
    world.Frame();
    ground.reset();
    world.Frame();
    stays.reset();
    // The test owns the hinge and frees it after both bodies are gone.
    h.reset();
    EXPECT_EQ(world.world()->getNumCollisionObjects(), 0);
  }
}

// The frame must start at a and carry its local z axis to b.
TEST(PhysicCylinder, FrameTable) {
  struct Case {
    dVector a, b;
  } cases[] = {{dVector(0, 0, 0, 1), dVector(0, 10, 0, 1)},
               {dVector(1, 2, 3, 1), dVector(4, 6, 3, 1)},
               {dVector(-2, 5, 1, 1), dVector(-2, -5, 1, 1)},
               {dVector(0, 0, 0, 1), dVector(0, 0, -3, 1)}};
  for (const Case& c : cases) {
    // Starts at -1 so the test can see that the call wrote the length.
    float length = -1;
    dMatrix m = TAV_GetCylinderMatrix(c.a, c.b, length);
    dVector d(c.b.x - c.a.x, c.b.y - c.a.y, c.b.z - c.a.z, 0);
    float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // In the second case d is (3, 4, 0), so the length is 5.
    EXPECT_NEAR(length, l, 1e-5f);
    EXPECT_NEAR(m.posit.x, c.a.x, 1e-4f);
    EXPECT_NEAR(m.posit.y, c.a.y, 1e-4f);
    EXPECT_NEAR(m.posit.z, c.a.z, 1e-4f);
    // The point at the frame's local z = length must land on b.
    dVector end = m.TransformVector(dVector(0, 0, length, 1));
    EXPECT_NEAR(end.x, c.b.x, 1e-4f);
    EXPECT_NEAR(end.y, c.b.y, 1e-4f);
    EXPECT_NEAR(end.z, c.b.z, 1e-4f);
  }
  float length = -1;
  // Coinciding points give length 0 and the identity matrix, which is not positioned at (3, 3, 3).
  dMatrix same = TAV_GetCylinderMatrix(dVector(3, 3, 3, 1), dVector(3, 3, 3, 1), length);
  EXPECT_EQ(length, 0);
  ExpectMatrix(same, GetIdentityMatrix());
  // Nothing to draw for coinciding points; no GL context is touched.
  TAV_RenderCylinder(nullptr, dVector(3, 3, 3, 1), dVector(3, 3, 3, 1), 1, 8, 1);
}

}  // namespace
