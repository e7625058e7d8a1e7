// Joint flares: collecting a model's flare joints (31 pairs at most), the group setters, the
// blinking by g_timer, the billboard batch and its bound, the flares of one model in view with
// their deferred light, and the brightness of the actors' signal flares.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "deferredlight.h"
#include "gl_env.h"
#include "missions.h"
#include "ms3d_builder.h"
#include "physic_world.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav_frustum.h"

namespace {

// A box model with one joint per comment, each joint at the given position.
ms3dtest::Model FlareModel(const std::vector<std::string>& comments, float x = 0) {
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  ms3dtest::Model m = tavtest::BoxModel(lo, hi, "lamp");
  m.comments = true;
  for (const std::string& c : comments) {
    ms3dtest::Joint j;
    j.name = "light" + std::to_string(m.joints.size());
    j.pos[0] = x;
    m.joints.push_back(j);
    m.joint_comments.push_back({static_cast<int32_t>(m.joints.size() - 1), c, {}});
  }
  return m;
}

class JointFlares : public ::testing::Test {
 protected:
  void SetUp() override {
    g_joint_flare = t_joint_flare();
    g_timer = 0;
  }
  void TearDown() override { model.Unload(0); }
  TAV_Ms3d_model model;
};

TEST_F(JointFlares, CollectsGroupsAndRaisesTheGroupCount) {
  ASSERT_TRUE(tavtest::LoadModel(
      model,
      FlareModel({"#flare_group3_num0", "tail #flare_group0_num1", "#walker_flare_group5_num2"}),
      "flares.ms3d"));
  user_joint_flare list;
  AssignJointFlare(&list, &model);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.flare[0].group, 0);
  EXPECT_EQ(list.flare[0].joint, 2);
  EXPECT_EQ(list.flare[1].group, 3);
  EXPECT_EQ(list.flare[1].joint, 1);
  EXPECT_EQ(g_joint_flare.count, 4);
  AssignJointFlareWalker(&list, &model);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.flare[0].group, 5);
  EXPECT_EQ(g_joint_flare.count, 6);
  AssignJointFlare(&list, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST_F(JointFlares, ListNeverHoldsMoreThan31) {
  std::vector<std::string> comments;
  for (int n = 0; n <= 30; n++) comments.push_back("#flare_group1_num" + std::to_string(n) + " ");
  for (int n = 0; n < 9; n++) comments.push_back("#flare_group2_num" + std::to_string(n) + " ");
  ASSERT_TRUE(tavtest::LoadModel(model, FlareModel(comments), "many_flares.ms3d"));
  struct {
    user_joint_flare list;
    int32_t guard = 12345;
  } held;
  AssignJointFlare(&held.list, &model);
  EXPECT_EQ(held.list.count, JOINT_FLARE_MAX);
  EXPECT_EQ(held.guard, 12345);
  for (int i = 0; i < held.list.count; i++) EXPECT_EQ(held.list.flare[i].group, 1);
}

TEST_F(JointFlares, SettersIgnoreGroupsNoModelUses) {
  g_joint_flare.count = 2;
  JointFlareGroupSetSize(1, 0.5f);
  JointFlareGroupSetSize(2, 0.5f);
  JointFlareGroupSetColor(-1, 1, 1, 1, 1);
  JointFlareGroupSetOn(7, true);
  JointFlareGroupSetTime(2, 10, 10);
  EXPECT_FLOAT_EQ(g_joint_flare.group[1].size, 0.5f);
  EXPECT_FLOAT_EQ(g_joint_flare.group[2].size, 0);
  EXPECT_FALSE(g_joint_flare.group[7].on);
  EXPECT_EQ(g_joint_flare.group[2].time_off, 0);
}

TEST_F(JointFlares, GroupZeroBlinksQuarterSecondEverySecondAndAQuarter) {
  g_joint_flare.count = 8;
  JointFlareInit();
  for (int i = 0; i < 8; i++) JointFlareGroupSetOn(i, true);
  JointFlareGroupSetTime(0, 1000, 250);
  // Lit at the start, it stays lit 250 ms, then dark 1000 ms, and so on.
  std::vector<uint32_t> switches;
  bool was = true;
  for (g_timer = 1; g_timer <= 5000; g_timer++) {
    JointFlareUpdate();
    const bool on = g_joint_flare.group[0].on != 0;
    if (on != was) switches.push_back(g_timer);
    was = on;
    for (int i = 1; i < 8; i++) ASSERT_TRUE(g_joint_flare.group[i].on);
  }
  ASSERT_GE(switches.size(), 6u);
  EXPECT_EQ(switches[0], 251u);          // dark after 250 ms lit
  EXPECT_EQ(switches[1], 251u + 1001u);  // lit after 1000 ms dark
  EXPECT_EQ(switches[2] - switches[1], 251u);
  EXPECT_EQ(switches[3] - switches[2], 1001u);
}

TEST_F(JointFlares, BatchTakesFourVerticesPerBillboardUpToItsBound) {
  DrawSimpleJointFlareBeg();
  EXPECT_EQ(ftv, -1);
  ASSERT_TRUE(DrawSimpleJointFlare(10, 1, 2, 3, 0.5f, 45, 1, 2, 1, 0, 0, 1, 0, 0.125f, 100, 200, 0.5f));
  EXPECT_EQ(ftv, 15);
  EXPECT_EQ(ftt, 15);
  EXPECT_EQ(ftc, 15);
  EXPECT_EQ(ftn, 11);
  // Corner (+, -) first: size x width, -size x height, then the centre's x and y.
  EXPECT_FLOAT_EQ(fverts[0], 0.5f);
  EXPECT_FLOAT_EQ(fverts[1], -1.0f);
  EXPECT_FLOAT_EQ(fverts[2], 1);
  EXPECT_FLOAT_EQ(fverts[3], 2);
  EXPECT_FLOAT_EQ(ftexs[0], 0);      // u0
  EXPECT_FLOAT_EQ(ftexs[1], -10);    // -d
  EXPECT_FLOAT_EQ(ftexs[4], 0.125f); // u1 on the second corner
  EXPECT_FLOAT_EQ(ftexs[13], 10);    // +d on the last corner
  EXPECT_FLOAT_EQ(fnorms[1], 200);
  int added = 1;
  while (DrawSimpleJointFlare(1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0)) added++;
  EXPECT_EQ(added, 6250);
  EXPECT_LT(ftv, JOINT_FLARE_BATCH_FLOATS);
  DrawSimpleJointFlareBeg();
}

TEST_F(JointFlares, SignalFlareBrightness) {
  EXPECT_FLOAT_EQ(SignalFlareBrightness(1.0f), 0);
  EXPECT_FLOAT_EQ(SignalFlareBrightness(-1.5f), 0);
  EXPECT_FLOAT_EQ(SignalFlareBrightness(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(SignalFlareBrightness(0), 1);
}

class JointFlaresGl : public tavtest::GlTest {
 protected:
  void TearDown() override {
    model.Unload(0);
    KillJointFlaresData();
  }
  // Looks from the origin down -z with a 90 degree view; the flares are placed along -z.
  void View() {
    tavtest::PerspectiveView(90, 0.1, 1000);
    g_Frustum.UpdateFrustum();
    cam.x = cam.y = cam.z = 0;
  }
  TAV_Ms3d_model model;
};

TEST_F(JointFlaresGl, OneFlareInViewAddsThreeBillboardsAndALight) {
  g_joint_flare = t_joint_flare();
  ASSERT_TRUE(tavtest::LoadModel(model, FlareModel({"#flare_group0_num0"}), "gl_flare.ms3d"));
  user_joint_flare list;
  AssignJointFlare(&list, &model);
  JointFlareGroupSetOn(0, true);
  JointFlareGroupSetSize(0, 0.2f);
  JointFlareGroupSetColor(0, 1, 0.2f, 0.2f, 1);
  GenJointFlaresData();
  View();
  mnoznik = 0.5f;
  ef_con = 1.3f;
  g_light_max = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  DrawSimpleJointFlareBeg();
  dMatrix at = GetIdentityMatrix();
  at.posit = dVector(0, 0, -90, 1);  // between 80 and 100: a dimmed light
  JointFlareRender(&list, &model, at, 0);
  DrawSimpleJointFlareEnd();
  EXPECT_EQ(ffmaxvbo, 12);
  ASSERT_EQ(g_light_max, 1);
  EXPECT_FLOAT_EQ(g_light[0].matrix.posit.z, -90);
  EXPECT_TRUE(g_light[0].visible && g_light[0].on);
  EXPECT_GT(g_light[0].color.x, 0);
  EXPECT_GT(g_light[0].power, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Beyond 100 units: billboards but no light; behind the camera: nothing.
  g_light_max = 0;
  DrawSimpleJointFlareBeg();
  at.posit = dVector(0, 0, -150, 1);
  JointFlareRender(&list, &model, at, 0);
  EXPECT_EQ(ftv, 3 * 16 - 1);
  EXPECT_EQ(g_light_max, 0);
  DrawSimpleJointFlareBeg();
  at.posit = dVector(0, 0, 50, 1);
  JointFlareRender(&list, &model, at, 0);
  EXPECT_EQ(ftv, -1);
  // A walker vehicle's group-4 light shines fully only while it brakes (state 1).
  user_joint_flare brake = list;
  brake.flare[0].group = 4;
  g_joint_flare.group[4] = g_joint_flare.group[0];
  at.posit = dVector(0, 0, -50, 1);
  float power[2];
  for (int state = 0; state < 2; state++) {
    g_light_max = 0;
    JointFlareRender(&brake, &model, at, state);
    ASSERT_EQ(g_light_max, 1);
    power[state] = g_light[0].power;
  }
  EXPECT_FLOAT_EQ(power[1], 2 * power[0]);
  DrawSimpleJointFlareBeg();
  // A group that is off adds nothing.
  JointFlareGroupSetOn(0, false);
  at.posit = dVector(0, 0, -50, 1);
  JointFlareRender(&list, &model, at, 0);
  EXPECT_EQ(ftv, -1);
  mnoznik = 0;
}

}  // namespace
