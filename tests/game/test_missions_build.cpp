// The hangar's mission preview: it loads the mission, the previewed map's height picture (which
// the sea reads for its shore depth) and the map description, paints the map texture and leaves
// the screen as it found it; a missing mission changes nothing, a missing picture is logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/glew.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gl_env.h"
#include "image_kit.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "menu.h"
#include "missions.h"
#include "profiles.h"
#include "startup.h"
#include "tav_gl.h"
#include "tav_sys.h"
#include "test_util.h"

namespace {

class HangarPreview : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    work_ = tavtest::MakeTempSubdir("preview" + std::to_string(counter_++));
    ASSERT_EQ(chdir(work_.c_str()), 0);
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    log_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(log_.c_str());
    saved_level_ = level;
    saved_size_[0] = scwidth, saved_size_[1] = scheight;
    scwidth = tavtest::kGlWindowWidth;
    scheight = tavtest::kGlWindowHeight;
    mblur = TAV_CreateTexture(scwidth, scheight, 3);
    for (int map : {3, 4}) {
      const std::string folder = "localization/" + std::string(LocalizationCode()) + "/data/map0" +
                                 std::to_string(map);
      std::filesystem::create_directories(folder);
      tavtest::WriteFile(folder + "/mission2.txt", "#part_max 1\n#reputation 4\n");
    }
    // An 8 x 4 height picture for map 3 only.
    std::filesystem::create_directories("gfx/maps/map03");
    tavtest::WriteFile("gfx/maps/map03/heightmap.png",
                       tavtest::EncodePNG(8, 4, 2, 8, tavtest::TestPicture(8, 4, 3, 7)));
    // The hangar draws its screens in a 2-D projection of the window.
    glViewport(0, 0, scwidth, scheight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
  }
  void TearDown() override {
    if (gt_heightmap) TAV_RemoveTexture(gt_heightmap);
    gt_heightmap = 0;
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &mblur);
    mblur = 0;
    level = saved_level_;
    scwidth = saved_size_[0], scheight = saved_size_[1];
    TAV_FreeTextureManager();
    ASSERT_EQ(chdir(cwd_), 0);
  }
  static int TextureWidth(GLuint texture) {
    GLint w = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glBindTexture(GL_TEXTURE_2D, 0);
    return w;
  }
  static int counter_;
  char cwd_[1024];
  std::string work_, log_;
  int saved_level_ = 0, saved_size_[2] = {0, 0};
};
int HangarPreview::counter_ = 0;

TEST_F(HangarPreview, LoadsTheHeightPictureOfTheNamedMapOnly) {
  level = 1;
  ASSERT_TRUE(SetupHangarMissionData(3, 2));
  EXPECT_EQ(level, 3);
  EXPECT_EQ(g_mission.reputation, 4);
  ASSERT_NE(gt_heightmap, 0u);
  EXPECT_EQ(TextureWidth(gt_heightmap), 8);
  // Browsing the missions (no map given) keeps the picture.
  const GLuint picture = gt_heightmap;
  ASSERT_TRUE(SetupHangarMissionData(-1, 2));
  EXPECT_EQ(gt_heightmap, picture);
  EXPECT_TRUE(glIsTexture(gt_heightmap));
  // A missing mission changes nothing.
  EXPECT_FALSE(SetupHangarMissionData(3, 7));
  EXPECT_EQ(gt_heightmap, picture);
  // A map without a height picture releases the old one and says so.
  ASSERT_TRUE(SetupHangarMissionData(4, 2));
  EXPECT_EQ(gt_heightmap, 0u);
  EXPECT_NE(tavtest::ReadText(log_).find("gfx/maps/map04/heightmap.png"), std::string::npos);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A missing mission of another map changes nothing, not even the current map; a map without any
// mission is shown as itself: its own picture, with no markers of the loaded mission.
TEST_F(HangarPreview, AMapWithoutMissionsIsPaintedWithoutMarkers) {
  tavtest::WriteFile("localization/" + std::string(LocalizationCode()) + "/data/map03/mission3.txt",
                     "#part_max 1\n#set_part 0\n#type 1\n#target_max 1\n#set_target 0\n"
                     "#target_point 6000 0 6000 40\n");
  const GLuint saved_fbo = mFBO, saved_map = gt_hangar_map;
  glGenFramebuffersEXT(1, &mFBO);
  gt_hangar_map = TAV_CreateTexture(scwidth, scheight, 3);
  auto mission_markers = [] {
    int n = 0;
    for (auto& column : g_bdata)
      for (int kind : column) n += kind >= 16;
    return n;
  };
  level = 1;
  ASSERT_TRUE(SetupHangarMissionData(3, 3));
  EXPECT_EQ(mission_markers(), 1);
  const GLuint picture = gt_heightmap;
  EXPECT_FALSE(SetupHangarMissionData(4, 7));  // map 4 has missions, but not this one
  EXPECT_EQ(level, 3);
  EXPECT_EQ(gt_heightmap, picture);
  EXPECT_EQ(mission_markers(), 1);
  EXPECT_FALSE(SetupHangarMissionData(5, 1));  // map 5 has none
  EXPECT_EQ(level, 5);
  EXPECT_EQ(gt_heightmap, 0u);  // map 5's picture (it has none), not map 3's
  EXPECT_EQ(mission_markers(), 0);
  EXPECT_EQ(g_mission.reputation, 0);  // the mission stays loaded
  EXPECT_EQ(g_mission.part_max, 1);
  glDeleteFramebuffersEXT(1, &mFBO);
  glDeleteTextures(1, &gt_hangar_map);
  mFBO = saved_fbo;
  gt_hangar_map = saved_map;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Maps count from 1: a map of 0 names none, like -1, and keeps the map and its picture.
TEST_F(HangarPreview, MapZeroKeepsTheMapAndItsPicture) {
  ASSERT_TRUE(SetupHangarMissionData(3, 2));
  const GLuint picture = gt_heightmap;
  ASSERT_NE(picture, 0u);
  ASSERT_TRUE(SetupHangarMissionData(0, 2));
  EXPECT_EQ(level, 3);
  EXPECT_EQ(gt_heightmap, picture);
  EXPECT_TRUE(glIsTexture(gt_heightmap));
  EXPECT_EQ(tavtest::ReadText(log_).find("map00"), std::string::npos);
}

TEST_F(HangarPreview, TheScreenKeepsItsPictureAndTheCopyHoldsIt) {
  glClearColor(200 / 255.0f, 40 / 255.0f, 90 / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(SetupHangarMissionData(3, 2));
  unsigned char screen[4] = {0, 0, 0, 0};
  glReadPixels(scwidth / 2, scheight / 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, screen);
  EXPECT_NEAR(screen[0], 200, 2);
  EXPECT_NEAR(screen[1], 40, 2);
  EXPECT_NEAR(screen[2], 90, 2);
  std::vector<unsigned char> copy(static_cast<size_t>(scwidth) * scheight * 3);
  glBindTexture(GL_TEXTURE_2D, mblur);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, copy.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  const size_t mid = (static_cast<size_t>(scheight / 3) * scwidth + scwidth / 2) * 3;
  EXPECT_NEAR(copy[mid], 200, 2);
  EXPECT_NEAR(copy[mid + 1], 40, 2);
  EXPECT_NEAR(copy[mid + 2], 90, 2);
  glClearColor(0, 0, 0, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
