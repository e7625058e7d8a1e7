// Changing the detail level while a level runs, in the real game started in this process (under
// Xvfb) with the options a first start on a software renderer leaves (the lowest level). After a
// take-off flown at a lower level, the first frame at the default level already has the ambient
// occlusion picture it multiplies the frame by, so the 3-D view stays lit; lowering and raising
// again works as well, with each anti-aliasing setting (each combines the occlusion in another
// pass). The small screen passes make their pictures whatever face culling an earlier drawing left.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TAV_CascadedShadow.h"
#include "game_in_process.h"
#include "menu.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

bool HaveDisplay() {
  const char* d = getenv("DISPLAY");
  return d && *d;
}

// Mean brightness (0..255) of the 3-D view: the middle of the screen, clear of the minimap, the
// instruments and the texts along the edges.
double ViewBrightness(const std::vector<unsigned char>& rgb) {
  double sum = 0;
  long n = 0;
  for (int y = scheight * 3 / 10; y < scheight * 9 / 10; ++y)
    for (int x = scwidth / 5; x < scwidth * 4 / 5; ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * scwidth + x) * 3];
      sum += (p[0] + p[1] + p[2]) / 3.0;
      ++n;
    }
  return n ? sum / n : 0.0;
}

// Mean of the ambient-occlusion picture's red channel (0..255): 255 where nothing occludes.
double OcclusionMean() {
  std::vector<unsigned char> rgb(static_cast<size_t>(rozmx) * rozmy * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, ssao_texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  double sum = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) sum += rgb[i];
  return rgb.empty() ? 0.0 : sum / static_cast<double>(rgb.size() / 3);
}

// Paints the occlusion picture black: "all occluded", which no frame of this view makes.
void BlackenOcclusion() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, ssao_texture, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1, 1, 1, 1);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

class DetailChange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDisplay()) return;
    // The options a first start on a software renderer leaves: the lowest level, the optional
    // effects off; a small window and the short draw range keep the frames quick under the
    // sanitizers.
    const std::string home = tavtest::PrepareFreeFlight("detail_change", "1");
    const int detail = GFXDETAILS, range = DRAWRANGE, aa = antialias;
    const bool bloom = showbloom, blur = showmotionblur, dof = showdof, full = fullscreen;
    GFXDETAILS = 0;
    DRAWRANGE = 100;
    antialias = -1;
    showbloom = showmotionblur = showdof = fullscreen = false;
    unsigned char bytes[OPTIONS_FILE_SIZE];
    OptionsToBytes(bytes, 480, 360);
    GFXDETAILS = detail, DRAWRANGE = range, antialias = aa;
    showbloom = bloom, showmotionblur = blur, showdof = dof, fullscreen = full;
    std::filesystem::create_directories(home + "TUVO");
    tavtest::WriteFile(home + "TUVO/ini.gam", bytes, sizeof bytes);
    static char name[] = "rotorvigil";
    char* argv[] = {name, nullptr};
    s_code = tavtest::StartUpInThisProcess(1, argv);
    s_started = true;
    if (s_code != 0) return;
    s_start_detail = GFXDETAILS;
    // The player's first flight at that level: the pilot boards, starts the engine and lifts off
    // into hover (the scripted take-off), with the cockpit's instruments on the screen.
    TAV_SetShadowQuality(texturedetails);  // as the hangar hands it over on the way into flight
    s_flown = tavtest::FlyScriptedTakeOff();
  }
  static void TearDownTestSuite() {
    if (s_started && s_code == 0) FreeAll();
  }
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(s_code, 0);
    ASSERT_TRUE(s_flown) << "the scripted take-off did not end in hover";
    ASSERT_TRUE(ssao_enabled);
    ASSERT_FALSE(ssao_debug);
    saved_detail_ = GFXDETAILS;
    saved_aa_ = antialias;
  }
  void TearDown() override {
    GFXDETAILS = saved_detail_;
    antialias = saved_aa_;
  }
  // Runs frames at the detail level; returns the brightness of the last one's 3-D view.
  static double FramesAt(int detail, int frames) {
    GFXDETAILS = detail;
    for (int i = 0; i < frames; ++i) RunFrame();
    return ViewBrightness(tavtest::ShownPicture());
  }
  int saved_detail_ = 0, saved_aa_ = 0;
  static int s_code, s_start_detail;
  static bool s_started, s_flown;
};
int DetailChange::s_code = -1;
int DetailChange::s_start_detail = -1;
bool DetailChange::s_started = false;
bool DetailChange::s_flown = false;

TEST_F(DetailChange, TheFlightStartedAtTheLowestLevel) { EXPECT_EQ(s_start_detail, 0); }

// The first frame at the default level after frames at a lower one: the occlusion picture is
// made before it is read, and the view is about as bright as at the lower level (the occlusion
// only darkens corners and creases). Then back down and up again.
TEST_F(DetailChange, RaisingTheLevelKeepsTheViewLit) {
  struct Case {
    int antialias;
    std::vector<int> levels;  // the levels run in turn, two frames each, before the default
  } cases[] = {
      {-1, {0}}, {-1, {1}}, {-1, {2, 0}}, {0, {0}}, {0, {2, 1}}, {8, {1}}, {8, {2, 0}},
  };
  for (const Case& c : cases) {
    antialias = c.antialias;
    std::string what = "antialias " + std::to_string(c.antialias) + ", levels";
    double before = 0;
    for (int level : c.levels) {
      what += " " + std::to_string(level);
      before = FramesAt(level, 2);
    }
    ASSERT_GT(before, 20.0) << what << ": the view is dark already before the change";
    const double after = FramesAt(2, 1);
    EXPECT_GT(OcclusionMean(), 128.0) << what << " then 2: the occlusion picture";
    EXPECT_GT(after, before * 0.6) << what << " then 2: brightness " << before << " -> " << after;
    const double lowered = FramesAt(c.levels.back(), 1);
    EXPECT_GT(lowered, before * 0.6) << what << " then 2 then " << c.levels.back() << ": brightness " << lowered;
  }
}

// Whatever face culling a drawing before the frame left on, the occlusion pass draws its picture
// anew at the default level.
TEST_F(DetailChange, TheOcclusionPictureIsMadeWhateverCullingWasLeftOn) {
  FramesAt(2, 1);
  for (GLenum face : {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) {
    BlackenOcclusion();
    glEnable(GL_CULL_FACE);
    glCullFace(face);
    RunFrame();
    EXPECT_GT(OcclusionMean(), 128.0) << "culled faces 0x" << std::hex << face;
  }
  glCullFace(GL_BACK);
}

}  // namespace
