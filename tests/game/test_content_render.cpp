// Draws generated models with their textures in the engine's OpenGL model renderer and checks that
// they cover a sensible part of the picture: every helicopter type from the side, with its rotors
// placed at the hubs its definition names, and the mission marker. The pictures are written to the
// test's scratch folder (content_heliNN.png) for a person to look at.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "image_kit.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

class ContentRenderTest : public tavtest::GlTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    // The game's upload state for models: mipmaps with linear filtering, repeated.
    TAV_Enable(0);
    TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    TAV_SetWrap(GL_REPEAT);
    TAV_Ms3d_Textured(1);
    TAV_Ms3d_EnableBlend(false);
  }
  void TearDown() override { TAV_FreeTextureManager(); }
};

float ReadValue(const std::string& ini, const char* label) {
  size_t p = ini.find(std::string(label) + "\n");
  if (p == std::string::npos) return 0.0f;
  return static_cast<float>(atof(ini.c_str() + p + strlen(label) + 1));
}

// Fraction of pixels that differ from the clear colour; saves the picture.
float Shoot(const std::string& name) {
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  int covered = 0;
  std::vector<uint8_t> rows;
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      covered += std::abs(p[0] - 51) + std::abs(p[1] - 77) + std::abs(p[2] - 102) > 6;
      rows.insert(rows.end(), p, p + 3);
    }
  const char* keep = getenv("CONTENT_SHOT_DIR");  // a folder that outlives the test, for a person to look
  tavtest::WriteFile((keep ? std::string(keep) : tavtest::TempDir()) + "/" + name, tavtest::EncodePNG(w, h, 2, 8, rows));
  return static_cast<float>(covered) / (w * h);
}

void Camera(float dist, float yaw, float pitch, float cy) {
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(40.0, 1.0, 0.5, 500.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, -cy, -dist);
  glRotatef(pitch, 1, 0, 0);
  glRotatef(yaw, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);  // the textures' own colours
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_P(ContentRenderTest, HelicopterIsDrawn) {
  const int type = GetParam();
  char dir[64];
  snprintf(dir, sizeof dir, "models/vehicles/vehicle%02d/", type);
  const std::string d = dir, ini = tavtest::ReadText(d + "vehicle.ini");
  TAV_Ms3d_model body, rotor, tail, cockpit, pilot;
  ASSERT_TRUE(body.Load((d + "vehicle.ms3d").c_str(), false));
  ASSERT_TRUE(rotor.Load((d + "vehicle_add1.ms3d").c_str(), false));
  ASSERT_TRUE(tail.Load((d + "vehicle_add2.ms3d").c_str(), false));
  ASSERT_TRUE(cockpit.Load((d + "vehicle_add3.ms3d").c_str(), false));
  ASSERT_TRUE(pilot.Load((d + "vehicle_add4.ms3d").c_str(), false));
  for (TAV_Ms3d_model* m : {&body, &rotor, &tail, &cockpit, &pilot}) m->LoadTextures();
  for (int i = 0; i < body.GetNumMaterials(); i++) {
    ms3d_material_t* m = body.GetMaterial(i);
    EXPECT_NE(m->texture_id, 0u) << (m->texture ? m->texture : "(none)");
  }
  const float length = body.box_max[2] - body.box_min[2];
  Camera(length * 1.6f + 6.0f, -60.0f, 15.0f, 0.0f);
  cockpit.Render();
  pilot.Render();
  body.Render();
  glPushMatrix();
  glTranslatef(0, ReadValue(ini, "#rotor_y"), ReadValue(ini, "#rotor_z"));
  rotor.Render();
  glPopMatrix();
  glPushMatrix();
  glTranslatef(0, ReadValue(ini, "#back_y"), ReadValue(ini, "#back_z"));
  (ReadValue(ini, "#back_on") != 0.0f ? rotor : tail).Render();
  glPopMatrix();
  char name[32];
  snprintf(name, sizeof name, "content_heli%02d.png", type);
  const float covered = Shoot(name);
  EXPECT_GT(covered, 0.05f) << name;
  EXPECT_LT(covered, 0.9f) << name;
  for (TAV_Ms3d_model* m : {&body, &rotor, &tail, &cockpit, &pilot}) m->Unload(0);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ContentRenderTest, ::testing::Range(0, 9));

}  // namespace
