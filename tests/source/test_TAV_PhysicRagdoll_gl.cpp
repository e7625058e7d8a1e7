// Rag-doll debug drawing: the three point lists (simulated joints in bone 0's frame, rest joints,
// body positions) read back through OpenGL feedback. Leans on the shared GL window, the tests'
// physics world, the MS3D writer and GoogleTest.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "gl_env.h"
#include "ms3d_builder.h"
#include "physic_world.h"
#include "test_util.h"

namespace {

// Two upright boxes: "a" at the origin bound to joint "a" at (0, 0, 0), "b" above it bound to
// joint "b" at (0, 2, 0).
ms3dtest::Model Stack() {
  ms3dtest::Model m;
  for (int box = 0; box < 2; ++box) {
    const uint16_t first = uint16_t(m.vertices.size());
    for (int i = 0; i < 8; ++i) {
      ms3dtest::Vertex v;
      v.pos[0] = i & 1 ? 0.5f : -0.5f;
      v.pos[1] = (i & 2 ? 2.0f : 0.0f) + 2.0f * box;
      v.pos[2] = i & 4 ? 0.5f : -0.5f;
      v.bone = int8_t(box);
      m.vertices.push_back(v);
    }
    ms3dtest::Group g;
    g.name = box ? "b" : "a";
    static const uint16_t faces[4][3] = {{0, 1, 3}, {4, 7, 6}, {0, 5, 4}, {2, 7, 3}};
    for (const auto& f : faces) {
      ms3dtest::Triangle t;
      for (int k = 0; k < 3; ++k) t.v[k] = uint16_t(first + f[k]);
      t.group = uint8_t(box);
      g.triangles.push_back(uint16_t(m.triangles.size()));
      m.triangles.push_back(t);
    }
    m.groups.push_back(g);
  }
  ms3dtest::Joint a, b;
  a.name = "a";
  b.name = "b";
  b.parent = "a";
  b.pos[1] = 2;
  m.joints = {a, b};
  return m;
}

// Window positions of the points one draw call emits, with a projection of x, y in -64..64 onto
// the 256-pixel window (so window = 128 + 2 x world).
std::vector<std::array<float, 3>> Feedback(void (TAV_PhysicRagDoll::*draw)(), TAV_PhysicRagDoll& doll) {
  std::vector<GLfloat> buffer(256);
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-64, 64, -64, 64, -64, 64);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  (doll.*draw)();
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<std::array<float, 3>> points;
  for (GLint i = 0; i + 3 < n;) {
    if (buffer[size_t(i)] != GL_POINT_TOKEN) break;
    points.push_back({(buffer[size_t(i) + 1] - 128) / 2, (buffer[size_t(i) + 2] - 128) / 2, 0});
    i += 4;
  }
  return points;
}

class PhysicRagDollGlTest : public tavtest::GlTest {};

TEST_F(PhysicRagDollGlTest, DebugPointLists) {
  TAV_Ms3d_Init(false);
  TAV_Ms3d_EnableShadow(false);
  const std::string path = tavtest::TempDir() + "/stack.ms3d";
  ASSERT_TRUE(ms3dtest::Write(path, Stack()));
  TAV_Ms3d_model model;
  ASSERT_TRUE(model.Load(path.c_str(), false));
  TAV_PhysicRagDollBoneDefinition d;
  const std::string text =
      "#init_bone 2\n"
      "#bone 0 a #V_GROUP a 0 #M_WOOD #C_BOX 0 0 0 0 0 0 0 0 0\n"
      "#bone 1 b #V_GROUP b 0 #M_WOOD #C_BOX 1 0 0 0 0 0 0 0 0\n";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(d.Load(text.data(), int(text.size())));
  testing::internal::GetCapturedStdout();
  tavtest::PhysicWorld world;
  dMatrix placement = tavtest::At(10, 20, 0);
  TAV_PhysicRagDoll doll(world, &model, &d, placement, false);
  ASSERT_EQ(doll.GetBoneCount(), 2);

  // Body positions: the group centres (0, 1) and (0, 3) moved by the placement.
  auto com = Feedback(&TAV_PhysicRagDoll::DebugCenterOfMass, doll);
  ASSERT_EQ(com.size(), 2u);
  EXPECT_NEAR(com[0][0], 10, 0.5f);
  EXPECT_NEAR(com[0][1], 21, 0.5f);
  EXPECT_NEAR(com[1][1], 23, 0.5f);

  // Rest joints: centre + skeleton position = the joints (0, 0) and (0, 2) in model space.
  auto rest = Feedback(&TAV_PhysicRagDoll::DebugStaticJoint, doll);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_NEAR(rest[0][1], 0, 0.5f);
  EXPECT_NEAR(rest[1][1], 2, 0.5f);

  // Simulated joints in bone 0's body frame (centre (0, 1)): (0, -1) and (0, 1).
  auto live = Feedback(&TAV_PhysicRagDoll::DebugDynamicJoint, doll);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_NEAR(live[0][1], -1, 0.5f);
  EXPECT_NEAR(live[1][1], 1, 0.5f);

  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
