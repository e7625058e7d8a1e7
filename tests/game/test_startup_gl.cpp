// The start-up sequence, the frame loop and the shutdown with a real window (under Xvfb): the step
// order through the recording layer, the frame-time factor at start, the profiled stage labels per
// detail level and in the cockpit view, the god-ray picture drawn only while it is read. The runs of
// the real program are in test_startup_real.cpp.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_in_process.h"
#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "repeatable_run.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

std::vector<std::string> g_steps;
void Record(const char* step) { g_steps.emplace_back(step); }

bool HaveDisplay() {
  const char* d = getenv("DISPLAY");
  return d && *d;
}

// Indices of the wanted steps in the recording, in the recording's order.
void ExpectInOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& w : want) {
    size_t i = at;
    while (i < got.size() && got[i] != w) ++i;
    ASSERT_LT(i, got.size()) << "step " << w << " missing or out of order";
    at = i + 1;
  }
}

// The labels the last frame closed.
std::vector<std::string> FrameLabels() {
  std::vector<std::string> out;
  for (int i = 0; i < ft_check_counter; ++i) out.emplace_back(ft_counter[i].name);
  return out;
}

std::vector<std::string> ExpectedLabels(bool cockpit) {
  const char* labels[40];
  int n = StageLabels(cockpit, labels, 40);
  std::vector<std::string> out{"updates: "};
  for (int i = 0; i < n; ++i) out.emplace_back(labels[i]);
  out.emplace_back("ending stuff: ");
  return out;
}

class StartupGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDisplay()) return;
    setenv("CI", "1", 1);  // no message box can wait for an answer
    setenv("ROTORVIGIL_SCRIPT_FRAMES", "1", 1);  // straight into free flight, past the menus
    tavtest::SetRepeatableRun();  // frames of game time, not of the machine's
    g_startup_trace = Record;
    // A small window and the short draw range: the software renderer under the sanitizers draws
    // each of the tests' frames in a fraction of the time the default window takes.
    scwidth = 480;
    scheight = 360;
    DRAWRANGE = 100;
    MAXTREESRANGE = 50;
    static char name[] = "rotorvigil";
    static char dev[] = "devmode";
    char* argv[] = {name, dev, nullptr};
    s_code = tavtest::StartUpInThisProcess(2, argv);
    s_started = true;
  }
  static void TearDownTestSuite() {
    if (s_started && s_code == 0) FreeAll();
    g_startup_trace = nullptr;
  }
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(s_code, 0);
  }
  static int s_code;
  static bool s_started;
};
int StartupGl::s_code = -1;
bool StartupGl::s_started = false;

TEST_F(StartupGl, StepsRunInOrder) {
  ExpectInOrder(g_steps, {"TAV_AchievementInit", "devmode", "InitFPS", "LocalInit",
                          "TAV_InitVideoResolution", "CheckResolutions", "CheckProfilesDir", "LoadOptions",
                          "TAV_GUIInit", "LoadLanguage", "TAV_OpenWindow", "SetDefaultOGLSettings",
                          "AllocateWorldArrays", "LoadLocal", "glewInit", "InitFBO", "CheckGLRequirements",
                          "DLC_CheckFile", "LoadKeyName", "LoadShaders", "CheckVBO", "TAV_Ms3d_Init",
                          "ClearData", "TAV_InitSound", "InitPhysic", "PlayerInputInit", "LoadFonts",
                          "loadingstart", "GenData", "loading", "CreateScreenTextures", "InitScreenFBO",
                          "LoadMapData", "InitMission", "TAV_CascadedShadowInit", "ShowProfiles",
                          "EngineSounds", "JointFlareInit", "done"});
  EXPECT_EQ(g_steps.back(), "done");
  EXPECT_TRUE(devmode);
  EXPECT_FALSE(done);
  // The small targets are 0.35 of the window.
  EXPECT_EQ(rozmx, static_cast<int>(scwidth * 0.35f));
  EXPECT_EQ(rozmy, static_cast<int>(scheight * 0.35f));
  EXPECT_NE(textureframe, 0u);
  EXPECT_NE(texturez, 0u);
  // The first start stores the chosen language and the default options.
  EXPECT_TRUE(TAV_ExistFile((std::string(szPathfolder) + "/TUVO/lang.gam").c_str()));
  EXPECT_TRUE(TAV_ExistFile((std::string(szPathfolder) + "/TUVO/ini.gam").c_str()));
}

TEST_F(StartupGl, TimeFactorStartsAtTheGeneratedLevelsRate) {
  // The first level's generation sets the history to 30 frames a second: 60 / 30.
  EXPECT_FLOAT_EQ(g_rt, 2.0f);
  for (float f : badan_fps) EXPECT_FLOAT_EQ(f, 30.0f);
  EXPECT_FALSE(g_pause);
}

TEST_F(StartupGl, StageLabelsPerDetailLevel) {
  timestesting = true;
  const int saved = GFXDETAILS;
  for (int detail : {0, 1, 2}) {
    GFXDETAILS = detail;
    RunFrame();
    EXPECT_EQ(FrameLabels(), ExpectedLabels(false)) << "detail " << detail;
    EXPECT_GE(g_rt, 0.01f);
    EXPECT_LE(g_rt, 60.0f);
  }
  GFXDETAILS = saved;
  // The cockpit view skips the six outside stages.
  const int mode = g_camera_mode;
  g_camera_mode = 2;
  g_player_active = false;
  RunFrame();
  EXPECT_EQ(FrameLabels(), ExpectedLabels(CockpitView()));
  EXPECT_TRUE(CockpitView());
  g_camera_mode = mode;
  timestesting = false;
}

// Exactly one motion-blur pass advances the previous-frame matrix, and none during the fly-by:
// there the pilot is on foot, and the on-foot pass must not run.
TEST_F(StartupGl, FlyByFramesRunNoOnFootMotionBlur) {
  const bool blur = showmotionblur, foot = g_player_active, edit = editmode;
  showmotionblur = true;
  editmode = false;
  g_player_active = true;
  const dMatrix marker(dVector(7, 0, 0, 0), dVector(0, 7, 0, 0), dVector(0, 0, 7, 0), dVector(1, 2, 3, 1));
  struct Case {
    bool cinematic;
    bool advances;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    cinematicmode = c.cinematic;
    cinematictime = 100000.0f;  // the fly-by does not time out in this frame
    g_pmatrix = marker;
    RunFrame();
    const bool same = g_pmatrix.front.x == 7 && g_pmatrix.up.y == 7 && g_pmatrix.posit.z == 3;
    EXPECT_EQ(same, !c.advances) << "cinematic " << c.cinematic;
  }
  cinematicmode = false;
  cinematictime = 0;
  showmotionblur = blur;
  g_player_active = foot;
  editmode = edit;
}

TEST_F(StartupGl, PausedFramesKeepTheGameClock) {
  g_pause = true;
  g_time_pause_start = TAV_GetTime();
  RunFrame();
  uint32_t held = g_timer;
  const unsigned before = TAV_GetTime();
  RunFrame();
  EXPECT_EQ(TAV_GetTime() - before, static_cast<unsigned>(tavtest::kFrameMs));  // one frame's fixed time
  EXPECT_EQ(g_timer, held);
  g_time_pause += TAV_GetTime() - g_time_pause_start;
  g_pause = false;
}

namespace {

// Clears the texture to pure red through the small framebuffer.
void MarkRed(GLuint texture) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1, 1, 1, 1);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Texels of the texture that are still pure red.
int RedTexels(GLuint texture) {
  const std::vector<unsigned char> rgb = tavtest::TextureRgb(texture);
  int red = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) red += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
  return red;
}

}  // namespace

// The god-ray occlusion picture is drawn whole while the rays show. Without rays and with the sun
// off the view nothing reads it, and it is not rasterised at all; the scissor test is left as it
// was either way.
TEST_F(StartupGl, RayPictureIsDrawnWhileTheRaysShow) {
  const int details = GFXDETAILS;
  const double sun = possx;
  GFXDETAILS = 2;
  MarkRed(texrays);
  raysvis = 1.0f;
  RunFrame();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(RedTexels(texrays), 0);
  // Moving the sun round its circle until it lies behind the view (so out of the rays' range).
  bool sun_away = false;
  for (int step = 1; step < 16; step++) {
    possx = sun + step * 0.3927;
    MarkRed(texrays);
    raysvis = 0.0f;
    RunFrame();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    const bool sun_on_view = sunf_x > 0 && sunf_x < rozmx && sunf_y > 0 && sunf_y < rozmy;
    if (sun_on_view || raysvis > 0.0f) continue;
    sun_away = true;
    EXPECT_EQ(RedTexels(texrays), rozmx * rozmy);
    break;
  }
  EXPECT_TRUE(sun_away);
  possx = sun;
  RunFrame();
  GFXDETAILS = details;
}

// The sea's reflection is drawn from the frame's camera whatever the stages before it left in the
// modelview: with the ambient occlusion on (which leaves its camera there) the reflection is the
// one drawn with it off.
TEST_F(StartupGl, WaterReflectionIgnoresTheOcclusionPassCamera) {
  const int details = GFXDETAILS;
  const bool occlusion = ssao_enabled, bloom = showbloom;
  GFXDETAILS = 2;
  showbloom = false;  // the bloom borrows the reflection's texture as scratch
  g_pause = true;
  g_time_pause_start = TAV_GetTime();
  std::vector<unsigned char> pictures[2];
  for (int on = 0; on < 2; on++) {
    ssao_enabled = on == 1;
    MarkRed(texturerefl);
    RunFrame();
    RunFrame();
    pictures[on] = tavtest::TextureRgb(texturerefl);
  }
  g_time_pause += TAV_GetTime() - g_time_pause_start;
  g_pause = false;
  ssao_enabled = occlusion;
  showbloom = bloom;
  GFXDETAILS = details;
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  size_t differ = 0, red = 0;
  for (size_t i = 0; i < pictures[0].size(); i += 3) {
    bool apart = false;
    for (size_t c = i; c < i + 3; c++) apart = apart || std::abs(pictures[0][c] - pictures[1][c]) > 8;
    differ += apart;
    red += pictures[0][i] == 255 && pictures[0][i + 1] == 0 && pictures[0][i + 2] == 0;
  }
  EXPECT_LT(red, pictures[0].size() / 3) << "the view shows no sea: the test compares nothing";
  EXPECT_EQ(differ, 0u);
}

// The light orbs, the window frame and the lens orbs are stretched over the whole screen: drawn
// without a level filter they give exactly the picture (colour and alpha) the filter gave.
TEST_F(StartupGl, ScreenOverlayPicturesDrawTheSameWithoutTheirSmallerLevels) {
  GLuint target = 0, fbo = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, scwidth, scheight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(1, &fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
  ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  glViewport(0, 0, scwidth, scheight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glUseProgram(0);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  auto draw = [&](GLuint texture, GLint min_filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glClear(GL_COLOR_BUFFER_BIT);
    PushScreenOrtho();
    DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, 0, static_cast<float>(scwidth), 0,
              static_cast<float>(scheight));
    PopScreenOrtho();
    std::vector<unsigned char> rgba(static_cast<size_t>(scwidth) * scheight * 4);
    glReadPixels(0, 0, scwidth, scheight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  for (int slot : {36, 39, 46, 47}) {
    SCOPED_TRACE(slot);
    const GLuint picture = gTexture[slot];
    ASSERT_NE(picture, 0u);
    glBindTexture(GL_TEXTURE_2D, picture);
    GLint min_filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    EXPECT_EQ(min_filter, GL_LINEAR);
    const std::vector<unsigned char> levelled = draw(picture, GL_LINEAR_MIPMAP_NEAREST);
    const std::vector<unsigned char> plain = draw(picture, GL_LINEAR);
    EXPECT_TRUE(levelled == plain);
    size_t lit = 0;
    for (size_t i = 0; i < plain.size(); i++) lit += plain[i] > 0 ? 1 : 0;
    EXPECT_GT(lit, 0u);  // something was drawn
  }
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &fbo);
  glDeleteTextures(1, &target);
  glEnable(GL_DEPTH_TEST);
}

TEST_F(StartupGl, ClosingTheWindowEndsTheLoop) {
  done = false;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  RunFrame();  // the frame finishes, then the loop ends on done
  EXPECT_TRUE(done);
  done = false;
}

TEST_F(StartupGl, ShutdownRunsInOrder) {
  g_steps.clear();
  FreeAll();
  s_started = false;
  ExpectInOrder(g_steps, {"FreeWorldArrays", "KillFonts", "KillData", "UnloadModels", "RemoveTextures",
                          "RemoveShaders", "FreeSounds", "FreeTerrainBody", "FreePhysic", "TAV_CloseWindow",
                          "freed"});
  EXPECT_EQ(textureframe, 0u);
  EXPECT_EQ(quadric, nullptr);
}

}  // namespace
