// Drawing of the flown helicopter on a real OpenGL context: the three passes for every add-on
// count, rotor speed and rotor kind leave no GL error and hand back the state the frame expects,
// the refraction pass leaves out only a helicopter wholly above the cut height, and the spotlight
// is set up as a fixed-function light.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "TAV_Physic.h"
#include "gl_env.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "physic_world.h"
#include "shaders.h"
#include "startup.h"
#include "image_kit.h"
#include "loading.h"
#include "tav_gl.h"
#include "tav_sound_openal.h"
#include "test_util.h"
#include "vehicles.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class VehicleDrawTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(InitPhysic());
    const float lo[3] = {-1, -0.5f, -2}, hi[3] = {1, 0.5f, 2};
    ms3dtest::Model cabin = tavtest::BoxModel(lo, hi, "cabin");
    tavtest::AddBoxGroup(cabin, lo, hi, "panel", "");
    const char* files[5] = {"d_airframe.ms3d", "d_rotor.ms3d", "d_tail.ms3d", "d_cockpit.ms3d",
                            "d_pilot.ms3d"};
    for (int i = 0; i < 5; i++)
      ASSERT_TRUE(tavtest::LoadModel(m_model[i], i == 3 ? cabin : tavtest::BoxModel(lo, hi),
                                     files[i]));
    TAV_Ms3d_model* smooth[5] = {&g_model_smooth_rotor, &g_model_smooth_rotor_add,
                                 &g_model_smooth_back_rotor, &g_model_smooth_back_rotor_add,
                                 &g_model_rope_stuff};
    for (int i = 0; i < 5; i++)
      ASSERT_TRUE(tavtest::LoadModel(*smooth[i], tavtest::BoxModel(lo, hi), "d_smooth.ms3d"));
    player = t_player();
    HelicopterLoadDefinition(const_cast<char*>("no/such/vehicle_phy.ini"));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    HelicopterDelete();
    HelicopterUnloadDefinition();
    FreePhysicWorld();
    for (int i = 0; i < 5; i++) m_model[i].Unload(0);
    g_model_smooth_rotor.Unload(0);
    g_model_smooth_rotor_add.Unload(0);
    g_model_smooth_back_rotor.Unload(0);
    g_model_smooth_back_rotor_add.Unload(0);
    g_model_rope_stuff.Unload(0);
    g_heli_add_rot_accelerate = 0;
  }
  // A new helicopter at (0, 5, 0) with `add` add-ons and a tail (or twin) back rotor.
  void Create(int add, bool back) {
    vehicle[0] = t_vehicle();
    vehicle[0].add_max = add;
    vehicle[0].back_rotor_on = back;
    vehicle[0].up_rotor_y = 1;
    vehicle[0].back_rotor_z = 4;
    HelicopterCreate(&m_model[0], 0, 5, 0, 0, 1000);
  }
  void ExpectFrameState(const char* what) {
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << what;
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << what;
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0) << what;
    GLboolean depth = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    EXPECT_TRUE(depth) << what;
  }
};

TEST_F(VehicleDrawTest, PassesForEveryKind) {
  for (int add = 0; add <= 4; add++) {
    for (bool back : {false, true}) {
      for (float rate : {0.0f, 20.0f}) {
        Create(add, back);
        ASSERT_NE(g_helicopter.body, nullptr);
        g_heli_add_rot_accelerate = rate;
        while (glGetError() != GL_NO_ERROR) {
        }
        std::string what = "add " + std::to_string(add) + (back ? " twin" : " tail") +
                           " rate " + std::to_string((int)rate);
        DrawVehicles2(0, 0, 1.0f, 0, false);
        ExpectFrameState(what.c_str());
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << what;
        DrawVehicles2(1.0f, 0, 0, 0, false);
        ExpectFrameState(what.c_str());
        DrawVehiclesNormal();
        ExpectFrameState(what.c_str());
        DrawVehiclesMaxRotors();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << what;
        // The pass stores the fuselage height for the cockpit shaders.
        EXPECT_NEAR(vehicle[0].posit[1], 5.0f, 1e-3f) << what;
        HelicopterDelete();
      }
    }
  }
}

TEST_F(VehicleDrawTest, WreckWithoutRotorsStillDraws) {
  vehicle[0] = t_vehicle();
  vehicle[0].add_max = 2;
  vehicle[0].back_rotor_on = true;
  HelicopterCreate(&m_model[0], 0, 5, 0, 0, 1000);
  HelicopterRemoveUpRotor();
  g_heli_add_rot_accelerate = 20;
  DrawVehicles2(1.0f, 0, 0, 0, false);
  DrawVehiclesMaxRotors();
  ExpectFrameState("wreck");
}

// A water picture's scissor box that misses the helicopter skips its geometry: the pass still
// stores the height and hands back the frame's state, for each rotor speed and add-on count.
TEST_F(VehicleDrawTest, PassOutsideTheScissorBoxLeavesTheFrameState) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-10, 10, -10, 10, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  GLint view[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, view);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view[0], view[1], 2, 2);  // a corner of the view: the helicopter stands in its middle
  for (int add : {2, 4}) {
    for (float rate : {0.0f, 20.0f}) {
      Create(add, false);
      ASSERT_NE(g_helicopter.body, nullptr);
      g_heli_add_rot_accelerate = rate;
      while (glGetError() != GL_NO_ERROR) {
      }
      const std::string what = "add " + std::to_string(add) + " rate " + std::to_string((int)rate);
      glEnable(GL_ALPHA_TEST);
      vehicle[0].posit[1] = -1.0f;
      DrawVehicles2(1.0f, 0, 0, 1.0f, false);
      ExpectFrameState(what.c_str());
      EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << what;
      GLint program = -1;
      glGetIntegerv(GL_CURRENT_PROGRAM, &program);
      EXPECT_EQ(program, 0) << what;
      EXPECT_NEAR(vehicle[0].posit[1], 5.0f, 1e-3f) << what;
      HelicopterDelete();
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// The refraction pass keeps what lies below the cut height. A helicopter reaching below it (by
// its fuselage's height, or by an airframe hanging down from a high fuselage) leaves depth where
// its lower part is drawn; one wholly above leaves none. Either way the rain on the glass steps
// once per part, as when every part is drawn.
TEST_F(VehicleDrawTest, RefractionPassLeavesOutOnlyAHelicopterWhollyAboveTheCut) {
  LoadShaders();
  ASSERT_NE(fx_heli, 0u);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-12, 12, -12, 12, -100, 100);  // seen from the side: world y up the window
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  const float saved_rt = g_rt;
  g_rt = 1.0f;
  // The blur discs draw in every pass: without them the depth shows the helicopter's parts alone.
  g_model_smooth_rotor_add.Unload(0);
  g_model_smooth_back_rotor_add.Unload(0);
  const struct {
    float bottom, y;  // the airframe's lowest point below its origin, the fuselage's height
    bool drawn;
  } kCases[] = {{-0.5f, 0.7f, true}, {-6.0f, 6.0f, true}, {-0.5f, 6.0f, false}};
  for (const auto& k : kCases) {
    const float lo[3] = {-1, k.bottom, -2}, hi[3] = {1, 0.5f, 2};
    ASSERT_TRUE(tavtest::LoadModel(m_model[0], tavtest::BoxModel(lo, hi), "d_airframe.ms3d"));
    for (float rate : {0.0f, 20.0f}) {
      vehicle[0] = t_vehicle();
      vehicle[0].add_max = 4;
      vehicle[0].up_rotor_y = 1;
      vehicle[0].back_rotor_z = 4;
      HelicopterCreate(&m_model[0], 0, k.y, 0, 0, 1000);
      ASSERT_NE(g_helicopter.body, nullptr);
      g_heli_add_rot_accelerate = rate;
      const std::string what = "height " + std::to_string(k.y) + " rate " + std::to_string((int)rate);
      glClearDepth(1.0);
      glClear(GL_DEPTH_BUFFER_BIT);
      const float before = timerr;
      DrawVehicles2(1.0f, 0, 0, 1.0f, false);
      // Main rotor, back rotor and airframe; at full speed the main rotor once more.
      const int binds = 3 + (rate >= 20.0f && g_helicopter.up_rotor ? 1 : 0);
      EXPECT_NEAR(timerr - before, 0.001f * binds, 1e-5f) << what;
      ExpectFrameState(what.c_str());
      std::vector<float> depth(tavtest::kGlWindowWidth * tavtest::kGlWindowHeight);
      glReadPixels(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight, GL_DEPTH_COMPONENT, GL_FLOAT,
                   depth.data());
      int written = 0;
      for (float d : depth) written += d < 1.0f;
      EXPECT_EQ(written > 0, k.drawn) << what << ": " << written << " pixels";
      HelicopterDelete();
    }
  }
  g_rt = saved_rt;
  glDisable(GL_DEPTH_TEST);
  RemoveShaders();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(VehicleDrawTest, SpotLight) {
  vehicle[0] = t_vehicle();
  HelicopterCreate(&m_model[0], 0, 5, 0, 0, 1000);
  g_helicopter.spotlight_cutoff = 12;
  g_helicopter.spotlight_matrix = tavtest::At(1, 2, 3);
  HelicopterGlSpotLightEnable(1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  GLfloat cutoff = 0, linear = 0;
  glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
  glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &linear);
  EXPECT_FLOAT_EQ(cutoff, 12);
  EXPECT_FLOAT_EQ(linear, 0.04f);
  HelicopterGlSpotLightDisable(1);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// ---- loading a type's flight models

class VehicleLoadTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    root_ = tavtest::MakeTempSubdir("vehicle_types");
    ASSERT_TRUE(TAV_InitTextureManager());
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    for (int i = 0; i < 5; i++) m_model[i].Unload(0);
    TAV_Ms3d_model* smooth[5] = {&g_model_smooth_rotor, &g_model_smooth_rotor_add,
                                 &g_model_smooth_back_rotor, &g_model_smooth_back_rotor_add,
                                 &g_model_rope_stuff};
    for (auto* m : smooth) m->Unload(0);
    if (vehnormal) TAV_RemoveTexture(vehnormal);
    if (vehnormalint) TAV_RemoveTexture(vehnormalint);
    vehnormal = vehnormalint = 0;
    TAV_FreeTextureManager();
    TAV_FreeSound(sfx[3]);
    TAV_FreeSound(sfx[17]);
    EXPECT_EQ(chdir(cwd_), 0);
  }
  // A type folder with the given flight files (box models) and, when asked, the normal maps.
  void MakeType(int type, const std::vector<std::string>& files, bool normals) {
    char folder[64];
    snprintf(folder, sizeof(folder), "models/vehicles/vehicle%02d/", type);
    std::string dir = root_ + folder;
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const float lo[3] = {-1, -1, -1};
    float hi[3] = {1, 1, 1};
    for (const auto& f : files) {
      hi[0] += 0.5f;  // each file a different size, so the slots can be told apart
      ASSERT_TRUE(ms3dtest::Write(dir + f, tavtest::BoxModel(lo, hi)));
    }
    if (normals) {
      std::vector<uint8_t> pixels(4 * 4 * 3, 128);
      auto png = tavtest::EncodePNG(4, 4, 2, 8, pixels);
      ASSERT_TRUE(tavtest::WriteFile(dir + "material_NRM.png", png));
      ASSERT_TRUE(tavtest::WriteFile(dir + "interior_NRM.png", png));
    }
  }
  char cwd_[1024];
  std::string root_;
};

TEST_F(VehicleLoadTest, AddOnCountDecidesTheSlots) {
  const std::vector<std::string> all = {
      "vehicle.ms3d",      "vehicle_add1.ms3d", "vehicle_add2.ms3d", "vehicle_add3.ms3d",
      "vehicle_add4.ms3d", "vehicle_add5.ms3d", "vehicle_add6.ms3d", "vehicle_add7.ms3d",
      "vehicle_add8.ms3d", "vehicle_add9.ms3d"};
  MakeType(3, all, true);
  for (int add = 0; add <= 4; add++) {
    for (int i = 0; i < 5; i++) m_model[i].Unload(0);
    g_model_smooth_rotor.Unload(0);
    vehicle[0] = t_vehicle();
    vehicle[0].add_max = add;
    vehicle[0].engine_sound = add % 3;
    LoadVehicleModel(3, true, 0);
    EXPECT_GT(m_model[0].num_vertices, 0u) << add;
    EXPECT_EQ(m_model[1].num_vertices > 0, add >= 1) << add;
    EXPECT_EQ(m_model[2].num_vertices > 0, add >= 2) << add;
    EXPECT_EQ(m_model[3].num_vertices > 0, add >= 3) << add;
    EXPECT_EQ(m_model[4].num_vertices > 0, add >= 4) << add;
    EXPECT_EQ(g_model_smooth_rotor.num_vertices > 0, add >= 1) << add;
    EXPECT_NE(vehnormal, 0u) << add;
    EXPECT_NE(vehnormalint, 0u) << add;
  }
}

TEST_F(VehicleLoadTest, TypeWithoutFullSpeedModelsKeepsThePrevious) {
  MakeType(1, {"vehicle.ms3d", "vehicle_add1.ms3d", "vehicle_add5.ms3d", "vehicle_add9.ms3d"},
           true);
  MakeType(2, {"vehicle.ms3d", "vehicle_add1.ms3d"}, false);
  vehicle[0] = t_vehicle();
  vehicle[0].add_max = 1;
  LoadVehicleModel(1, true, 0);
  ASSERT_GT(g_model_smooth_rotor.num_vertices, 0u);
  ASSERT_GT(g_model_rope_stuff.num_vertices, 0u);
  float box = g_model_smooth_rotor.box_max[0];
  LoadVehicleModel(2, true, 0);
  EXPECT_GT(g_model_smooth_rotor.num_vertices, 0u);
  EXPECT_FLOAT_EQ(g_model_smooth_rotor.box_max[0], box);
  EXPECT_GT(g_model_rope_stuff.num_vertices, 0u);
  // Missing normal maps are released and set to 0.
  EXPECT_EQ(vehnormal, 0u);
  EXPECT_EQ(vehnormalint, 0u);
  // A type without the airframe file leaves the slot empty and goes on.
  LoadVehicleModel(4, true, 0);
  EXPECT_EQ(m_model[0].num_vertices, 0u);
}

}  // namespace
