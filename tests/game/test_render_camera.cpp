// The camera views: chase orbit eye, zoom and height clamps, obstacle pull-in, fly-by, free and
// cockpit views, the untouched state for a negative mode, and the clip plane behind the eye.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>

#include "TAV_Physic.h"
#include "calculates.h"
#include "dlc.h"
#include "gl_env.h"
#include "menu.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

constexpr float k = 0.017453292f;

class CameraTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    cinematicmode = false;
    editmode = false;
    g_player_active = false;
    g_heli_dlc.active = false;
    g_rt = 1.0f;
    g_rot_x = 0.0f;
    g_rot_y = 0.0f;
    g_camera_mode = 1;
    g_chase_distance = 0.0f;
    vehicle[0].posit[0] = 1000.0f;
    vehicle[0].posit[1] = 50.0f;
    vehicle[0].posit[2] = 1000.0f;
    vehicle[0].camera_dist = 20.0f;
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
    g_camera_mode = 0;
  }
  static void Modelview(float* m) { glGetFloatv(GL_MODELVIEW_MATRIX, m); }
};

TEST_F(CameraTest, ChaseEyeBehindTheTarget) {
  SetCamera();
  EXPECT_NEAR(cam.x, 1000.0f, 1e-3);
  EXPECT_NEAR(cam.y, 50.0f, 1e-3);
  EXPECT_NEAR(cam.z, 1020.0f, 1e-3);
  EXPECT_NEAR(cam.yaw, fast_atan2f(0.0f, -20.0f) / (-k) + 180.0f, 1e-3);
  EXPECT_NEAR(cam.pitch, 0.0f, 1e-4);
  EXPECT_EQ(cam.roll, 0.0f);
  // The camera matrix sits at the eye; the view maps the eye to the origin.
  EXPECT_NEAR(g_camera_matrix.posit.z, 1020.0f, 1e-3);
  float m[16];
  Modelview(m);
  const float ex = cam.x, ey = cam.y, ez = cam.z;
  EXPECT_NEAR(m[0] * ex + m[4] * ey + m[8] * ez + m[12], 0.0f, 1e-2);
  EXPECT_NEAR(m[1] * ex + m[5] * ey + m[9] * ez + m[13], 0.0f, 1e-2);
  EXPECT_NEAR(m[2] * ex + m[6] * ey + m[10] * ez + m[14], 0.0f, 1e-2);
}

TEST_F(CameraTest, ZoomLimits) {
  TAV_WIN_STATUS = true;
  SetCamera();
  g_chase_distance = 10.5f;
  TAV_global_state[0x67] = 1;  // keypad 7 zooms in
  TAV_global_state[0x69] = 1;  // keypad 9 together with it: only zooming in
  for (int i = 0; i < 20; i++) SetCamera();
  EXPECT_FLOAT_EQ(g_chase_distance, 10.0f);  // half the type's distance
  TAV_global_state[0x67] = 0;
  g_chase_distance = 49.95f;
  SetCamera();
  SetCamera();
  EXPECT_FLOAT_EQ(g_chase_distance, 50.0f);
}

TEST_F(CameraTest, ChaseHeightClamps) {
  const struct {
    float target_y, eye_y;
  } cases[] = {{3.0f, 5.0f}, {10.5f, TERRAIN_FLAT_HEIGHT + 1.0f}, {12.0f, 12.0f}, {40.0f, 40.0f}};
  for (const auto& c : cases) {
    vehicle[0].posit[1] = c.target_y;
    glLoadIdentity();
    SetCamera();
    EXPECT_NEAR(cam.y, c.eye_y, 1e-4) << c.target_y;
  }
}

TEST_F(CameraTest, ObstaclePullsTheEyeIn) {
  ASSERT_TRUE(InitPhysic());
  // A wall between the helicopter and the eye, 10 units behind it.
  btBoxShape* shape = new btBoxShape(btVector3(50, 50, 1));
  dMatrix at = GetIdentityMatrix();
  at.posit = dVector(1000, 50, 1010, 1);
  TAV_PhysicRigid* wall = new TAV_PhysicRigid(m_dynamicsWorld, shape, 0.0f, at);
  SetCamera();
  // The hit point (z 1009) and one unit toward the target.
  EXPECT_NEAR(cam.z, 1008.0f, 0.05f);
  EXPECT_NEAR(cam.x, 1000.0f, 1e-3);
  delete wall;
  FreePhysic();
}

TEST_F(CameraTest, FlyByLooksAtTheTarget) {
  cinematicmode = true;
  fakecam.x = 100.0f;
  fakecam.y = GetLandHeight(100.0f, 100.0f);
  fakecam.z = 200.0f;
  fakecam.heading = 90.0f;
  cam.x = 100.0f;
  cam.z = 100.0f;
  SetCamera();
  EXPECT_NEAR(cam.x, 100.2f, 1e-4);  // drifts 0.2 a frame along the heading
  EXPECT_NEAR(cam.z, 100.0f, 1e-4);
  EXPECT_NEAR(cam.y, GetLandHeight(cam.x, cam.z) + 25.0f, 1e-4);
  const float dx = fakecam.x - cam.x, dy = fakecam.y - cam.y, dz = fakecam.z - cam.z;
  EXPECT_NEAR(cam.yaw, fast_atan2f(dx, dz) / (-k) - 180.0f, 1e-3);
  EXPECT_NEAR(cam.pitch, fast_atan2f(dy, sqrtf(dx * dx + dz * dz)) / (-k), 1e-3);
  cinematicmode = false;
}

TEST_F(CameraTest, FlyBySpotsAndTimer) {
  fakecam.x = 5000.0f;
  fakecam.z = 6000.0f;
  fakecam.timer = 1.0f;
  SetCinematicCam();
  EXPECT_GE(fakecam.timer, 300.0f);
  EXPECT_LT(fakecam.timer, 600.0f);
  EXPECT_EQ(GetFakeCamTime(), fakecam.timer);
  EXPECT_GE(cam.x, 4750.0f);
  EXPECT_LE(cam.x, 5240.0f);
  EXPECT_EQ(std::fmod(cam.x - 4750.0f, 10.0f), 0.0f);
  EXPECT_NEAR(cam.y, GetLandHeight(cam.x, cam.z) + 25.0f, 1e-4);
  const float before = fakecam.timer;
  const float x = cam.x;
  SetCinematicCam();
  EXPECT_FLOAT_EQ(fakecam.timer, before - 2.0f);
  EXPECT_EQ(cam.x, x);
}

TEST_F(CameraTest, FreeCameraKeepsItsPosition) {
  g_camera_mode = 0;
  cam.x = 1.0f;
  cam.y = 2.0f;
  cam.z = 3.0f;
  cam.yaw = 30.0f;
  cam.pitch = 10.0f;
  cam.roll = 0.0f;
  freecameraon = true;
  SetCamera();
  EXPECT_EQ(cam.x, 1.0f);
  EXPECT_EQ(cam.z, 3.0f);
  EXPECT_FALSE(freecameraon);
  EXPECT_NEAR(g_camera_matrix.posit.y, 2.0f, 1e-5);
}

TEST_F(CameraTest, NegativeModeTouchesNothing) {
  g_camera_mode = -1;
  cam.x = 7.0f;
  cam.yaw = 11.0f;
  g_camera_matrix = GetIdentityMatrix();
  g_camera_matrix.posit = dVector(9, 9, 9, 1);
  glLoadIdentity();
  SetCamera();
  float m[16];
  Modelview(m);
  for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f);
  EXPECT_EQ(cam.x, 7.0f);
  EXPECT_EQ(cam.yaw, 11.0f);
  EXPECT_EQ(g_camera_matrix.posit.x, 9.0f);
}

TEST_F(CameraTest, CockpitStartsLookingAhead) {
  ASSERT_TRUE(InitPhysic());
  btBoxShape* shape = new btBoxShape(btVector3(1, 1, 1));
  dMatrix at = GetIdentityMatrix();
  at.posit = dVector(100, 30, 100, 1);
  TAV_PhysicRigid* body = new TAV_PhysicRigid(m_dynamicsWorld, shape, 1.0f, at);
  TAV_PhysicRigid* saved = g_helicopter.body;
  g_helicopter.body = body;
  vehicle[0].cockpit_posit[0] = 1.0f;
  vehicle[0].cockpit_posit[1] = 0.0f;
  vehicle[0].cockpit_posit[2] = 0.5f;
  g_camera_mode = 2;
  freecameraon = false;
  g_rot_x = 33.0f;
  g_rot_y = 12.0f;
  SetCamera();
  EXPECT_TRUE(freecameraon);
  EXPECT_EQ(g_rot_x, -180.0f);
  EXPECT_EQ(g_rot_y, 0.0f);
  // Eye: posit + 1 x right + 0.5 x up for an unturned body.
  EXPECT_NEAR(cam.x, 100.0f, 1e-3);
  EXPECT_NEAR(cam.y, 30.5f, 1e-3);
  EXPECT_NEAR(cam.z, 101.0f, 1e-3);
  g_rot_x = -150.0f;
  SetCamera();
  EXPECT_EQ(g_rot_x, -150.0f);  // later frames keep the look
  // View from behind: 12 units back along the nose.
  g_camera_mode = 3;
  vehicle[0].camera_offset[0] = 0.0f;
  vehicle[0].camera_offset[1] = 2.0f;
  SetCamera();
  EXPECT_NEAR(cam.z, 88.0f, 1e-3);
  EXPECT_NEAR(cam.y, 32.0f, 1e-3);
  g_helicopter.body = saved;
  delete body;
  FreePhysic();
}

// The world's passes drop what lies behind the eye. Whatever way the helicopter points, in the
// cockpit and in the chase view, a point straight ahead of the eye passes that plane and a point
// straight behind it does not.
TEST_F(CameraTest, BehindEyeClipKeepsWhatTheViewLooksAt) {
  ASSERT_TRUE(InitPhysic());
  TAV_PhysicRigid* saved = g_helicopter.body;
  vehicle[0].cockpit_posit[0] = 1.0f;
  vehicle[0].cockpit_posit[1] = 0.0f;
  vehicle[0].cockpit_posit[2] = 0.5f;
  vehicle[0].camera_offset[0] = 0.0f;
  vehicle[0].camera_offset[1] = 2.0f;
  for (int mode : {1, 2, 3}) {
    for (float heading : {0.0f, 78.0f, 160.0f, 250.0f}) {
      SCOPED_TRACE(testing::Message() << "camera mode " << mode << ", heading " << heading);
      btBoxShape* shape = new btBoxShape(btVector3(1, 1, 1));
      dMatrix at = dYawMatrix(heading * k) * dPitchMatrix(4.0f * k);
      at.posit = dVector(100, 30, 100, 1);
      TAV_PhysicRigid* body = new TAV_PhysicRigid(m_dynamicsWorld, shape, 1.0f, at);
      g_helicopter.body = body;
      g_camera_mode = mode;
      freecameraon = false;
      glLoadIdentity();
      SetCamera();
      ClipBehindEye();
      float m[16];
      Modelview(m);
      GLdouble plane[4];
      glGetClipPlane(GL_CLIP_PLANE1, plane);  // in eye coordinates
      // The eye looks down its -z axis: the world direction of that axis is the third row.
      const float ahead[3] = {-m[2], -m[6], -m[10]};
      for (float along : {20.0f, -20.0f}) {
        const float p[3] = {cam.x + along * ahead[0], cam.y + along * ahead[1], cam.z + along * ahead[2]};
        double eye[4];
        for (int r = 0; r < 4; r++) eye[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        const double side = plane[0] * eye[0] + plane[1] * eye[1] + plane[2] * eye[2] + plane[3] * eye[3];
        if (along > 0)
          EXPECT_GT(side, 0.0) << "a point ahead is clipped";
        else
          EXPECT_LT(side, 0.0) << "a point behind is kept";
      }
      g_helicopter.body = saved;
      delete body;
    }
  }
  FreePhysic();
}

}  // namespace
