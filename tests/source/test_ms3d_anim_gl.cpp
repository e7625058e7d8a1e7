// OpenGL tests of the model's animation side: skinning streamed into the groups' buffer objects,
// and the window rectangle that the vertices cover under the current matrices (pinned to the int
// range).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "gl_env.h"
#include "ms3d_rig.h"

using tavtest::BuildMesh;
using tavtest::BuildSkeleton;
using tavtest::JointSpec;

class Ms3dAnimGl : public tavtest::GlTest {
 protected:
  // A 256-pixel square viewport with identity matrices: model units -1..1 span the window.
  static void IdentityView() {
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

TEST_F(Ms3dAnimGl, SkinningStreamsIntoBufferObjects) {
  TAV_Ms3d_model m;
  BuildSkeleton(m, {JointSpec{"a", "", {0, 0, 0}, {0, 0, 0}, {}, {{0, 0, 0, 4}}}}, 1, 15);
  BuildMesh(m, {{1, 0, 0, 0, {-1, -1, -1}, {0, 0, 0}},
                {2, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {3, 0, 0, 0, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}}, true);
  ASSERT_EQ(m.ready_state, 2);
  ASSERT_NE(m.groups[0].position_buffer, 0u);
  EXPECT_EQ(m.groups[0].positions, nullptr);
  m.SetFrame(0);
  m.UpdateAnimationData();
  EXPECT_EQ(m.groups[0].positions, nullptr);  // the call's arrays are gone again
  std::vector<float> pos(9), nrm(9);
  glBindBuffer(GL_ARRAY_BUFFER, m.groups[0].position_buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, 36, pos.data());
  glBindBuffer(GL_ARRAY_BUFFER, m.groups[0].normal_buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, 36, nrm.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const std::vector<float> want = {3, 0, 4, 2, 0, 0, 1, 0, 4};  // corners 2, 1, 0
  for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(pos[i], want[i]) << i;
  EXPECT_FLOAT_EQ(nrm[2], 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  m.Unload(0);
}

TEST_F(Ms3dAnimGl, WindowRectangleOfTheVertices) {
  TAV_Ms3d_model m;
  BuildMesh(m, {{-0.5f, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {0.5f, 0.5f, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {0, -0.25f, 0, -1, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}});
  IdentityView();
  // Only the placement's position is applied; its rotation (a half turn here) is not.
  const dMatrix place(dVector(-1, 0, 0, 0), dVector(0, -1, 0, 0), dVector(0, 0, 1, 0),
                      dVector(0.25f, 0, 0, 1));
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  m.GetMinMaxBox2d(place, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, 96);   // x -0.25
  EXPECT_EQ(maxX, 224);  // x 0.75
  EXPECT_EQ(minY, 96);   // y -0.25
  EXPECT_EQ(maxY, 192);  // y 0.5
}

// A vertex whose window position lies beyond the int range is pinned to its end, not wrapped.
TEST_F(Ms3dAnimGl, WindowRectangleBeyondTheIntRangeIsPinned) {
  TAV_Ms3d_model m;
  BuildMesh(m, {{0, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {1e9f, 1e9f, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {-1e9f, -1e9f, 0, -1, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}});
  IdentityView();
  const dMatrix place(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0),
                      dVector(0, 0, 0, 1));
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  m.GetMinMaxBox2d(place, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, INT32_MIN);
  EXPECT_EQ(minY, INT32_MIN);
  EXPECT_EQ(maxX, INT32_MAX);
  EXPECT_EQ(maxY, INT32_MAX);
}
