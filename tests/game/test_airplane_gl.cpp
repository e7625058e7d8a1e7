// Drawing of the extra aircraft on a real OpenGL context: the content list's aeroplane with its
// drawn-only parts goes through the scene pass and the normal-buffer pass without a GL error and
// hands back texture unit 0 as the frame expects.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "TAV_Physic.h"
#include "airplane.h"
#include "dlc.h"
#include "gl_env.h"
#include "physic.h"
#include "terrain.h"

namespace {

class PlaneDrawTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(InitPhysic());
  }
  void TearDown() override {
    if (IsSkipped()) return;
    TAV_FreePlaneObject(&g_plane_object);
    g_plane_object.model.Unload(0);
    FreePhysicWorld();
    DLC_AirplaneFreeList();
  }
};

TEST_F(PlaneDrawTest, ScenePassesLeaveNoError) {
  ASSERT_TRUE(DLC_Airplane1("data/dlc1.txt"));
  g_heli_dlc.selected = 0;
  mapstartgx = mapstartgz = mapstartgr = 0;
  TAV_ResetPlaneObject(&g_plane_object);
  ASSERT_NE(g_plane_object.body, nullptr);
  ASSERT_GT(g_plane_object.part_num, 0);
  g_plane_object.part[0].rot[0] = 45;
  while (glGetError() != GL_NO_ERROR) {
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (float shadow : {0.0f, 0.4f}) {
    TAV_RenderPlaneObject(&g_plane_object, 0, shadow, 0, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  DrawVehiclesPlaneNormal();
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

}  // namespace
