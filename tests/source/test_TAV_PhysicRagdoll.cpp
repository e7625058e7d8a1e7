// Rag-doll bone chains: the bone definition reader (index bounds, keyword case, axis words, short
// lines, refused counts), a two-bone chain over a small skinned model (bodies, joint frames,
// limits with the 200 degree case, springs, no-collision flag, placement, user records), the
// joint matrices Update writes from the simulated bodies, cloning, and definitions that must
// build no chain at all. Leans on the tests' physics world, the MS3D writer and GoogleTest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "ms3d_builder.h"
#include "physic_world.h"
#include "test_util.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

const float kDeg = 0.017453292f;

std::unique_ptr<TAV_PhysicRagDollBoneDefinition> Parse(const std::string& text, bool* ok = nullptr) {
  auto d = std::make_unique<TAV_PhysicRagDollBoneDefinition>();
  testing::internal::CaptureStdout();
  const bool loaded = d->Load(text.data(), int(text.size()));
  testing::internal::GetCapturedStdout();
  if (ok) *ok = loaded;
  return d;
}

// ---------------------------------------------------------------------------------------------
// Bone definition reader

const char* const kBone0 = "#bone 0 hip #V_GROUP upper 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n";

TEST(PhysicRagDollDefinition, InitAndIndexBounds) {
  bool ok = false;
  auto d = Parse(
      "#bone 0 early #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"  // before any array
      "#INIT_BONE 3\n"
      "#Bone 3 three #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"  // past the bound
      "#bone -1 minus #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
      "#bone 2 two #v_group legs 1 #m_glass #c_sphere 2.5 -30 -20 -10 30 20 200 7 1\n",
      &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(d->count, 3);
  ASSERT_NE(d->bones, nullptr);
  EXPECT_STREQ(d->bones[0].joint, "");
  EXPECT_FALSE(d->bones[0].filled);
  const TAV_PhysicRagDollBoneRecord& b = d->bones[2];
  EXPECT_TRUE(b.filled);
  EXPECT_STREQ(b.joint, "two");
  EXPECT_STREQ(b.shape, "legs");
  EXPECT_EQ(b.kind, 2);
  EXPECT_EQ(b.parent, 1);
  EXPECT_EQ(b.material, TAV_PHYSIC_MATERIAL_GLASS);
  EXPECT_EQ(b.collision, TAV_PHYSIC_SPHERE);
  EXPECT_FLOAT_EQ(b.mass, 2.5f);
  EXPECT_FLOAT_EQ(b.limit_low[0], -30);
  EXPECT_FLOAT_EQ(b.limit_low[2], -10);
  EXPECT_FLOAT_EQ(b.limit_high[1], 20);
  EXPECT_FLOAT_EQ(b.limit_high[2], 200);  // degrees as written; normalised only for the joint
  EXPECT_EQ(b.min_weight, 7);
  EXPECT_TRUE(b.no_collision);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.spring_damping[k], 0.0f);
    EXPECT_EQ(b.spring_stiffness[k], 0.0f);
  }
  // Bones 0 and 1 were never filled: the definition exists but builds no chain.
  EXPECT_FALSE(d->IsBoneUsable(0));
  EXPECT_TRUE(d->IsBoneUsable(2));
  EXPECT_FALSE(d->IsUsable(false));
}

TEST(PhysicRagDollDefinition, SpringAxisWords) {
  struct AxisCase {
    const char* axis;
    bool x, y, z;
  };
  const AxisCase cases[] = {
      {"#XYZ", true, true, true}, {"#xyz", true, true, true}, {"#X", true, false, false},
      {"#Y", false, true, false}, {"#z", false, false, true}, {"#W", false, false, false},
      {"Y", false, false, false},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.axis);
    auto d = Parse(std::string("#init_bone 2\n#spring_bone 1 ") + c.axis + " 0.5 20\n" +
                   "#spring_bone 2 #XYZ 9 9\n");  // outside the bones
    ASSERT_EQ(d->count, 2);
    const bool on[3] = {c.x, c.y, c.z};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(d->bones[1].spring_damping[k], on[k] ? 0.5f : 0.0f) << k;
      EXPECT_EQ(d->bones[1].spring_stiffness[k], on[k] ? 20.0f : 0.0f) << k;
      EXPECT_EQ(d->bones[0].spring_damping[k], 0.0f);
    }
  }
}

TEST(PhysicRagDollDefinition, MalformedLinesAreRejected) {
  // 16 words, a spring line of 4, an init without count: all rejected, nothing stored.
  auto d = Parse(
      "#init_bone 2\n"
      "#bone 0 hip #V_GROUP upper 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0\n"
      "#spring_bone 1 #X 5\n"
      "#init_bone\n"
      "#bone 1 knee #V_GROUP lower 0 #M_WOOD #C_BOX nan 0 0 0 0 0 0 0 0\n");
  ASSERT_EQ(d->count, 2);
  EXPECT_FALSE(d->bones[0].filled);
  EXPECT_EQ(d->bones[1].spring_damping[0], 0.0f);
  EXPECT_FALSE(d->bones[1].filled);  // a mass that is not a number

  // Names are cut to 31 characters; a line longer than the buffer keeps its start only.
  const std::string longName(40, 'n');
  auto e = Parse("#init_bone 1\n#bone 0 " + longName + " #V_JOINT " + longName +
                 " 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0 " + std::string(600, 'x') +
                 "\n\xFF#spring_bone 0 #X 1 2\r\n");
  ASSERT_EQ(e->count, 1);
  EXPECT_EQ(std::strlen(e->bones[0].joint), 31u);
  EXPECT_EQ(std::strlen(e->bones[0].shape), 31u);
  EXPECT_TRUE(e->bones[0].filled);
  EXPECT_EQ(e->bones[0].spring_damping[0], 1.0f);
  EXPECT_EQ(e->bones[0].spring_stiffness[0], 2.0f);
}

TEST(PhysicRagDollDefinition, ArraysReplacedRefusedAndMissing) {
  bool ok = true;
  auto d = Parse(std::string("#init_bone 3\n") + kBone0 + "#init_bone 1\n", &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(d->count, 1);
  EXPECT_FALSE(d->bones[0].filled);  // the later array is new

  auto big = Parse("#init_bone 100000000\n#bone 0 a #V_JOINT a 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0",
                   &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(big->count, 0);
  EXPECT_EQ(big->bones, nullptr);

  auto none = Parse(kBone0, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(none->count, 0);

  TAV_PhysicRagDollBoneDefinition file;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(file.Load((tavtest::TempDir() + "/absent_ragdoll.ini").c_str()));
  EXPECT_FALSE(file.Load(nullptr, 4));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("absent_ragdoll.ini"), std::string::npos);
  EXPECT_EQ(file.count, 0);

  const std::string path = tavtest::TempDir() + "/one_ragdoll.ini";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("#init_bone 1\r\n") + kBone0));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(file.Load(path.c_str()));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(file.count, 1);
  EXPECT_TRUE(file.IsUsable(false));
}

// ---------------------------------------------------------------------------------------------
// Chains

// Eight corners and twelve triangles of an axis-aligned box, bound to one bone, in a new group.
void AddBox(ms3dtest::Model& m, const char* group, int8_t bone, const float lo[3], const float hi[3]) {
  const uint16_t first = uint16_t(m.vertices.size());
  for (int i = 0; i < 8; ++i) {
    ms3dtest::Vertex v;
    v.pos[0] = i & 1 ? hi[0] : lo[0];
    v.pos[1] = i & 2 ? hi[1] : lo[1];
    v.pos[2] = i & 4 ? hi[2] : lo[2];
    v.bone = bone;
    m.vertices.push_back(v);
  }
  static const uint16_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                        {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                        {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  ms3dtest::Group g;
  g.name = group;
  for (const auto& f : faces) {
    ms3dtest::Triangle t;
    for (int k = 0; k < 3; ++k) t.v[k] = uint16_t(first + f[k]);
    t.group = uint8_t(m.groups.size());
    g.triangles.push_back(uint16_t(m.triangles.size()));
    m.triangles.push_back(t);
  }
  m.groups.push_back(g);
}

// hip at the origin, knee 2 below it, toe 2 below the knee (no bone drives the toe).
ms3dtest::Model Leg() {
  ms3dtest::Model m;
  const float upperLo[3] = {-0.5f, -2, -0.5f}, upperHi[3] = {0.5f, 0, 0.5f};
  const float lowerLo[3] = {-0.4f, -4, -0.4f}, lowerHi[3] = {0.4f, -2, 0.4f};
  AddBox(m, "upper", 0, upperLo, upperHi);
  AddBox(m, "lower", 1, lowerLo, lowerHi);
  ms3dtest::Joint hip, knee, toe;
  hip.name = "hip";
  knee.name = "knee";
  knee.parent = "hip";
  knee.pos[1] = -2;
  toe.name = "toe";
  toe.parent = "knee";
  toe.pos[1] = -2;
  m.joints = {hip, knee, toe};
  return m;
}

const char* const kLegDefinition =
    "#init_bone 2\n"
    "#bone 0 hip #V_GROUP upper 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
    "#bone 1 knee #V_GROUP lower 0 #M_METAL #C_BOX 1 -30 -10 -5 30 200 5 0 1\n"
    "#spring_bone 1 #Y 0.5 20\n";

dMatrix JointMatrix(TAV_Ms3d_model* model, int joint) {
  float m[4][4];
  model->GetJointMatrixGlobal(joint, m);
  dMatrix out;
  std::memcpy(&out, m, sizeof out);
  return out;
}

void ExpectMatrixNear(const dMatrix& a, const dMatrix& b, float eps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[r][c], b[r][c], eps) << "row " << r << " col " << c;
}

void ExpectVectorNear(const btVector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x(), x, 1e-5f);
  EXPECT_NEAR(v.y(), y, 1e-5f);
  EXPECT_NEAR(v.z(), z, 1e-5f);
}

class PhysicRagDollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TAV_Ms3d_Init(false);
    TAV_Ms3d_EnableShadow(false);
    const std::string path = tavtest::TempDir() + "/leg.ms3d";
    ASSERT_TRUE(ms3dtest::Write(path, Leg()));
    ASSERT_TRUE(model_.Load(path.c_str(), false));
    ASSERT_EQ(model_.GetNumJoints(), 3);
    definition_ = Parse(kLegDefinition);
    ASSERT_TRUE(definition_->IsUsable(false));
  }

  std::unique_ptr<TAV_PhysicRagDoll> Build(TAV_PhysicRagDollBoneDefinition* d, bool clone,
                                           const dMatrix& placement = At(10, 20, 30)) {
    testing::internal::CaptureStdout();
    auto r = std::make_unique<TAV_PhysicRagDoll>(world_, &model_, d, placement, clone);
    log_ = testing::internal::GetCapturedStdout();
    return r;
  }

  PhysicWorld world_;
  TAV_Ms3d_model model_;
  std::unique_ptr<TAV_PhysicRagDollBoneDefinition> definition_;
  std::string log_;
};

TEST_F(PhysicRagDollTest, TwoBoneChainBodiesFramesAndLimits) {
  TAV_PhysicSetGlobalCustomCollisionFilterMask(5);
  TAV_PhysicSetGlobalCustomCollisionFilterGroup(6);
  auto doll = Build(definition_.get(), false);
  TAV_PhysicSetGlobalCustomCollisionFilterMask(0);
  TAV_PhysicSetGlobalCustomCollisionFilterGroup(0);
  ASSERT_EQ(doll->GetBoneCount(), 2);
  EXPECT_EQ(doll->GetModel(), &model_);
  EXPECT_EQ(model_.rag_doll, 1);
  EXPECT_EQ(world_.world()->getNumCollisionObjects(), 2);
  EXPECT_EQ(world_.world()->getNumConstraints(), 1);

  TAV_PhysicRagDollBone& hip = doll->bones[0];
  TAV_PhysicRagDollBone& knee = doll->bones[1];
  EXPECT_EQ(hip.GetBoneID(), 0);
  EXPECT_EQ(knee.GetBoneID(), 1);
  ExpectVectorNear(hip.centre, 0, -1, 0);
  ExpectVectorNear(knee.centre, 0, -3, 0);
  // The joint relative to its body: rest position less the shape centre.
  EXPECT_NEAR(hip.GetSkeletonMatrix().posit.y, 1.0f, 1e-5f);
  EXPECT_NEAR(knee.GetSkeletonMatrix().posit.y, 1.0f, 1e-5f);
  EXPECT_EQ(hip.joint, nullptr);
  ASSERT_NE(knee.joint, nullptr);

  // Frames at the knee: (0, -1, 0) below the hip body's centre, (0, 1, 0) above the knee body's.
  ExpectVectorNear(knee.joint->getFrameOffsetA().getOrigin(), 0, -1, 0);
  ExpectVectorNear(knee.joint->getFrameOffsetB().getOrigin(), 0, 1, 0);
  EXPECT_EQ(&knee.joint->getRigidBodyA(), hip.body);
  EXPECT_EQ(&knee.joint->getRigidBodyB(), knee.body);
  btVector3 lo, hi;
  knee.joint->getAngularLowerLimit(lo);
  knee.joint->getAngularUpperLimit(hi);
  ExpectVectorNear(lo, -30 * kDeg, -10 * kDeg, -5 * kDeg);
  ExpectVectorNear(hi, 30 * kDeg, -160 * kDeg, 5 * kDeg);  // 200 degrees normalised
  btVector3 linLo, linHi;
  knee.joint->getLinearLowerLimit(linLo);
  knee.joint->getLinearUpperLimit(linHi);
  ExpectVectorNear(linLo, 0, 0, 0);  // linear axes locked
  ExpectVectorNear(linHi, 0, 0, 0);

  // Springs only on the axis the definition names.
  EXPECT_FALSE(knee.joint->isSpringEnabled(3));
  EXPECT_TRUE(knee.joint->isSpringEnabled(4));
  EXPECT_FALSE(knee.joint->isSpringEnabled(5));
  doll->SetJointSpring(false);
  for (int a = 3; a < 6; ++a) EXPECT_FALSE(knee.joint->isSpringEnabled(a));
  doll->SetJointSpring(true);
  EXPECT_FALSE(knee.joint->isSpringEnabled(3));
  EXPECT_TRUE(knee.joint->isSpringEnabled(4));
  EXPECT_FALSE(knee.joint->isSpringEnabled(5));

  doll->SetJointLimit(false);
  knee.joint->getAngularLowerLimit(lo);
  knee.joint->getAngularUpperLimit(hi);
  ExpectVectorNear(lo, 1, 1, 1);
  ExpectVectorNear(hi, -1, -1, -1);
  doll->SetJointLimit(true);
  knee.joint->getAngularUpperLimit(hi);
  ExpectVectorNear(hi, 30 * kDeg, -160 * kDeg, 5 * kDeg);

  // No contacts between the knee and its parent (its line asks for it).
  EXPECT_FALSE(hip.body->checkCollideWith(knee.body));

  // Bodies at their shape centres, moved by the placement; the body settings of a bone.
  const dMatrix m0 = TAV_PhysicBodyGetMatrix(hip.body);
  const dMatrix m1 = TAV_PhysicBodyGetMatrix(knee.body);
  EXPECT_NEAR(m0.posit.x, 10, 1e-5f);
  EXPECT_NEAR(m0.posit.y, 19, 1e-5f);
  EXPECT_NEAR(m0.posit.z, 30, 1e-5f);
  EXPECT_NEAR(m1.posit.y, 17, 1e-5f);
  ExpectVectorNear(knee.body->getInterpolationWorldTransform().getOrigin(), 10, 17, 30);
  for (int i = 0; i < 2; ++i) {
    btRigidBody* b = doll->GetBone(i);
    EXPECT_FLOAT_EQ(b->getLinearDamping(), 0.05f);
    EXPECT_FLOAT_EQ(b->getAngularDamping(), 0.85f);
    EXPECT_FLOAT_EQ(b->getDeactivationTime(), 0.8f);
    EXPECT_FLOAT_EQ(b->getLinearSleepingThreshold(), 1.6f);
    EXPECT_FLOAT_EQ(b->getAngularSleepingThreshold(), 2.5f);
    EXPECT_FLOAT_EQ(b->getInvMass(), 1.0f);
    EXPECT_EQ(b->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY, 0);
    auto* data = static_cast<tav_physic_user_data*>(b->getUserPointer());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, TAV_PHYSIC_KIND_RAGDOLL);
    EXPECT_EQ(data->owner, doll.get());
    EXPECT_EQ(data->model, nullptr);
    EXPECT_EQ(data->custom_filter_mask, 5);
    EXPECT_EQ(data->custom_filter_group, 6);
  }

  EXPECT_TRUE(doll->IsBodyBone(0));
  EXPECT_TRUE(doll->IsBodyBone(1));
  EXPECT_FALSE(doll->IsBodyBone(2));

  doll->AddCollisionFlags(COLLISION_FLAG_RAY_IGNORE);
  EXPECT_TRUE(doll->GetBone(1)->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE);
  doll->RemoveCollisionFlags(COLLISION_FLAG_RAY_IGNORE);
  EXPECT_FALSE(doll->GetBone(1)->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE);
  doll->SetGravity(btVector3(0, -3, 0));
  ExpectVectorNear(doll->GetBone(0)->getGravity(), 0, -3, 0);
  EXPECT_TRUE(doll->GetBone(0)->isActive());

  doll.reset();
  EXPECT_EQ(world_.world()->getNumCollisionObjects(), 0);
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(model_.rag_doll, 1);  // the caller's model keeps the flag
}

TEST_F(PhysicRagDollTest, CollisionsStayWithoutTheFlag) {
  auto d = Parse(
      "#init_bone 2\n"
      "#bone 0 hip #V_JOINT hip 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"
      "#bone 1 knee #V_JOINT knee 0 #M_WOOD #C_SPHERE 2 -30 -30 -30 30 30 30 0 0\n");
  auto doll = Build(d.get(), false);
  ASSERT_EQ(doll->GetBoneCount(), 2);
  EXPECT_TRUE(doll->GetBone(0)->checkCollideWith(doll->GetBone(1)));
  EXPECT_EQ(world_.world()->getNumConstraints(), 1);
  // Joint shapes: the centre of the joint's own vertices.
  ExpectVectorNear(doll->bones[1].centre, 0, -3, 0);
  EXPECT_FLOAT_EQ(doll->GetBone(1)->getInvMass(), 0.5f);
  doll.reset();  // the joint leaves the world with the chain
  EXPECT_EQ(world_.world()->getNumConstraints(), 0);
  EXPECT_EQ(world_.world()->getNumCollisionObjects(), 0);
}

// After the world has moved the bodies, Update writes X_i x M0^-1 into each bone's joint (X_i =
// skeleton_i x body_i, M0 = bone 0's body), and the toe follows the knee by its local matrix.
TEST_F(PhysicRagDollTest, UpdateWritesJointMatricesThatMatchTheBodies) {
  auto doll = Build(definition_.get(), false, dYawMatrix(30 * kDeg) * At(0, 5, 0));
  ASSERT_EQ(doll->GetBoneCount(), 2);
  doll->GetBone(1)->setAngularVelocity(btVector3(2, 0, 1));
  for (int frame = 0; frame < 20; ++frame) world_.Frame(1.0f / 60.0f);
  doll->Update();

  const dMatrix m0 = TAV_PhysicBodyGetMatrix(doll->GetBone(0));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const dMatrix x = doll->bones[i].GetSkeletonMatrix() * TAV_PhysicBodyGetMatrix(doll->GetBone(i));
    ExpectMatrixNear(JointMatrix(&model_, doll->bones[i].GetBoneID()), x * m0.Inverse(), 1e-4f);
  }
  // The knee really turned relative to the hip, so the check above is not the rest pose.
  const dMatrix knee = JointMatrix(&model_, 1);
  EXPECT_LT(knee.up.y, 0.9999f);

  // The toe: knee global x its local offset (0, -2, 0).
  const dMatrix toe = JointMatrix(&model_, 2);
  const dVector expected = knee.TransformVector(dVector(0, -2, 0, 1));
  EXPECT_NEAR(toe.posit.x, expected.x, 1e-4f);
  EXPECT_NEAR(toe.posit.y, expected.y, 1e-4f);
  EXPECT_NEAR(toe.posit.z, expected.z, 1e-4f);

  // The model drawn at bone 0's body puts the knee joint where the bodies hold it.
  const dVector kneeWorld = m0.TransformVector(knee.posit);
  const dMatrix x1 = doll->bones[1].GetSkeletonMatrix() * TAV_PhysicBodyGetMatrix(doll->GetBone(1));
  EXPECT_NEAR(kneeWorld.x, x1.posit.x, 1e-4f);
  EXPECT_NEAR(kneeWorld.y, x1.posit.y, 1e-4f);
  EXPECT_NEAR(kneeWorld.z, x1.posit.z, 1e-4f);

  // UpdateBodyBone puts the bodies back at the model's pose, in model space.
  doll->UpdateBodyBone();
  const dMatrix body1 = TAV_PhysicBodyGetMatrix(doll->GetBone(1));
  ExpectMatrixNear(doll->bones[1].GetSkeletonMatrix() * body1, knee, 1e-4f);
}

TEST_F(PhysicRagDollTest, CloneLeavesTheCallersModelAlone) {
  float before[4][4];
  model_.GetJointMatrixGlobal(1, before);
  auto doll = Build(definition_.get(), true);
  ASSERT_EQ(doll->GetBoneCount(), 2);
  ASSERT_NE(doll->GetModel(), &model_);
  EXPECT_EQ(doll->GetModel()->rag_doll, 1);
  EXPECT_EQ(model_.rag_doll, 0);
  doll->GetBone(1)->setAngularVelocity(btVector3(0, 0, 3));
  for (int frame = 0; frame < 5; ++frame) world_.Frame(1.0f / 60.0f);
  doll->Update();
  float after[4][4];
  model_.GetJointMatrixGlobal(1, after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  doll.reset();
  EXPECT_EQ(model_.GetNumJoints(), 3);
}

// The definition loaded again with fewer bones while a chain uses it: the chain's switches read
// no record past the new end.
TEST_F(PhysicRagDollTest, DefinitionLoadedAgainIsNotReadPastItsEnd) {
  auto doll = Build(definition_.get(), false);
  ASSERT_EQ(doll->GetBoneCount(), 2);
  testing::internal::CaptureStdout();
  const std::string shorter = std::string("#init_bone 1\n") + kBone0;
  ASSERT_TRUE(definition_->Load(shorter.data(), int(shorter.size())));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(definition_->count, 1);
  doll->SetJointLimit(true);
  doll->SetJointSpring(true);
  doll->SetJointLimit(false);
  doll->SetJointSpring(false);
  EXPECT_FALSE(doll->bones[1].joint->isSpringEnabled(4));
}

// A chain with a bone that cannot be used is not built at all: no bodies, no joints, no model.
TEST_F(PhysicRagDollTest, UnusableDefinitionsBuildNothing) {
  struct BadCase {
    const char* name;
    std::string text;
  };
  const std::string bone0 = "#init_bone 2\n#bone 0 hip #V_GROUP upper 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n";
  const BadCase cases[] = {
      {"bone not filled", bone0},
      {"parent past the end",
       bone0 + "#bone 1 knee #V_GROUP lower 2 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"negative parent", bone0 + "#bone 1 knee #V_GROUP lower -1 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"own parent", bone0 + "#bone 1 knee #V_GROUP lower 1 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"unknown kind", bone0 + "#bone 1 knee #V_MESH lower 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"short line", bone0 + "#bone 1 knee #V_GROUP lower 0 #M_WOOD #C_BOX 1 0 0 0 0 0\n"},
      {"group the model lacks",
       bone0 + "#bone 1 knee #V_GROUP shin 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"joint the model lacks",
       bone0 + "#bone 1 ankle #V_JOINT ankle 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n"},
      {"shape code without a shape",
       bone0 + "#bone 1 knee #V_GROUP lower 0 #M_WOOD #C_ELIPSE 1 0 0 0 0 0 0 0 0\n"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Parse(c.text);
    auto doll = Build(d.get(), false);
    EXPECT_FALSE(log_.empty());
    EXPECT_EQ(doll->GetBoneCount(), 0);
    EXPECT_EQ(doll->GetModel(), nullptr);
    EXPECT_EQ(world_.world()->getNumCollisionObjects(), 0);
    EXPECT_EQ(world_.world()->getNumConstraints(), 0);
    // Every operation is safe on the empty chain.
    doll->Update();
    doll->UpdateBodyBone();
    doll->SetJointLimit(true);
    doll->SetJointSpring(true);
    doll->SetGravity(btVector3(0, -10, 0));
    doll->AddCollisionFlags(4);
    EXPECT_FALSE(doll->IsBodyBone(0));
  }
  EXPECT_EQ(model_.rag_doll, 0);
  auto none = Build(nullptr, true);
  EXPECT_EQ(none->GetBoneCount(), 0);
}

// The game's own rope: its bone definition and model make a whole chain that hangs and writes
// its joints back.
TEST(PhysicRagDollRope, TheRopeDefinitionBuildsItsChain) {
  const std::string model_path = tavtest::SourceDir() + "/models/rope2/rope.ms3d";
  const std::string bones_path = tavtest::SourceDir() + "/models/rope2/rope_ragdoll.ini";
  FILE* probe = fopen(model_path.c_str(), "rb");
  if (!probe) GTEST_SKIP() << "generated rope model not present";
  fclose(probe);
  TAV_Ms3d_Init(false);
  TAV_Ms3d_EnableShadow(false);
  TAV_Ms3d_model rope;
  ASSERT_TRUE(rope.Load(model_path.c_str(), false));
  TAV_PhysicRagDollBoneDefinition d;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(d.Load(bones_path.c_str()));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(log.empty()) << log;
  ASSERT_TRUE(d.IsUsable(false));
  PhysicWorld world;
  {
    TAV_PhysicRagDoll doll(world, &rope, &d, At(0, 50, 0), true);
    ASSERT_EQ(doll.GetBoneCount(), d.count);
    for (int i = 0; i < doll.GetBoneCount(); ++i) EXPECT_GE(doll.bones[i].GetBoneID(), 0) << i;
    doll.GetBone(0)->setMassProps(0, btVector3(0, 0, 0));  // hang it from its first link
    for (int frame = 0; frame < 30; ++frame) world.Frame(1.0f / 60.0f);
    doll.Update();
    const dMatrix m0 = TAV_PhysicBodyGetMatrix(doll.GetBone(0));
    const int last = doll.GetBoneCount() - 1;
    const dMatrix x = doll.bones[last].GetSkeletonMatrix() * TAV_PhysicBodyGetMatrix(doll.GetBone(last));
    ExpectMatrixNear(JointMatrix(doll.GetModel(), doll.bones[last].GetBoneID()), x * m0.Inverse(),
                     1e-3f);
    EXPECT_TRUE(std::isfinite(x.posit.y));
  }
  EXPECT_EQ(world.world()->getNumCollisionObjects(), 0);
}

TEST(PhysicRagDollJoint, SetJointMatrixGlobalBounds) {
  TAV_Ms3d_model empty;
  dMatrix m = GetIdentityMatrix();
  TAV_PhysicMs3dSetJointMatrixGlobal(nullptr, 0, m);
  TAV_PhysicMs3dSetJointMatrixGlobal(&empty, 0, m);
  TAV_PhysicMs3dSetJointMatrixGlobal(&empty, -1, m);
  SUCCEED();
}

}  // namespace
