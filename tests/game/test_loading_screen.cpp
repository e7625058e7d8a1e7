// The loading screen: the map's tips file, the tip rotation, the mission description's word
// wrap, films that are missing, and a loading frame that keeps the window answering.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mission_kit.h"
#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

// Runs each test inside a private working folder with the language "zz".
class ScreenTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    work_ = tavtest::MakeTempSubdir("work" + std::to_string(counter_++));
    ASSERT_EQ(chdir(work_.c_str()), 0);
    saved_id_ = g_localization_id;
    g_localization_id = 0;
    snprintf(g_localization_name[0].code, sizeof(g_localization_name[0].code), "zz");
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    log_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(log_.c_str());
  }
  void TearDown() override {
    g_localization_id = saved_id_;
    ASSERT_EQ(chdir(cwd_), 0);
    TAV_FreeTextureManager();
    shotstexture = 0;
    for (auto& t : gTexture) t = 0;
  }
  void Tips(const std::string& text) {
    std::filesystem::create_directories(work_ + "localization/zz/gfx/maps/map03");
    tavtest::WriteFile(work_ + "localization/zz/gfx/maps/map03/loading.txt", text);
  }
  static int counter_;
  char cwd_[1024];
  std::string work_, log_;
  int saved_id_ = 0;
};
int ScreenTest::counter_ = 0;

TEST_F(ScreenTest, ThreeTipsAndTheDash) {
  Tips("0.1\n0.2\nFirst tip\n0.3\n0.4\nSecond tip\n0.5\n0.6\nThird tip\n-\n");
  LoadLoadingText(3);
  EXPECT_EQ(ileloadtext, 4);  // three shown, the dash record never
  EXPECT_FLOAT_EQ(loadtext[0].x, 0.1f);
  EXPECT_FLOAT_EQ(loadtext[0].y, 0.2f);
  EXPECT_STREQ(loadtext[0].text, "First tip");
  EXPECT_FLOAT_EQ(loadtext[2].x, 0.5f);
  EXPECT_STREQ(loadtext[2].text, "Third tip");
}

TEST_F(ScreenTest, ListEndsAtADashOrAtTheEndOfTheFile) {
  const struct {
    const char* text;
    int records;
  } cases[] = {
      {"0.1\n0.2\nA tip - with a dash\n0.3\n0.4\nNever read\n-\n", 1},
      {"0.1\n0.2\nNo dash at the end\n", 2},
      {"0.1\n0.2\nNo newline either", 2},
      {"", 1},
      {"-\n", 1},
  };
  for (const auto& c : cases) {
    Tips(c.text);
    LoadLoadingText(3);
    EXPECT_EQ(ileloadtext, c.records) << c.text;
  }
}

TEST_F(ScreenTest, LongLinesAndTooManyTipsStayBounded) {
  std::string text;
  for (int i = 0; i < 150; i++) text += "0.123456789012\n0.5\n" + std::string(200, 'w') + "\n";
  text += "-\n";
  Tips(text);
  LoadLoadingText(3);
  EXPECT_EQ(ileloadtext, MAX_LOAD_TEXTS);
  EXPECT_EQ(strlen(loadtext[0].text), 94u);
  EXPECT_NEAR(loadtext[0].x, 0.1234567f, 1e-6);
  EXPECT_FLOAT_EQ(loadtext[1].y, 0.5f);
  EXPECT_NE(tavtest::ReadText(log_).find("loading.txt: more tips"), std::string::npos);
}

// A tip's place is kept on the screen: huge, negative or not-a-number values become 0..1.
TEST_F(ScreenTest, TipPlacesAreClampedToTheScreen) {
  Tips("1e30\n-1e30\nFar away\nnan\n0.75\nHalf\n-\n");
  LoadLoadingText(3);
  EXPECT_FLOAT_EQ(loadtext[0].x, 1.0f);
  EXPECT_FLOAT_EQ(loadtext[0].y, 0.0f);
  EXPECT_FLOAT_EQ(loadtext[1].x, 0.0f);
  EXPECT_FLOAT_EQ(loadtext[1].y, 0.75f);
}

TEST_F(ScreenTest, MissingTipsFile) {
  ileloadtext = 7;
  LoadLoadingText(9);
  EXPECT_EQ(ileloadtext, 0);
  EXPECT_EQ(shotstexture, 0u);
}

TEST(LoadingTip, RotatesAndWraps) {
  ileloadtext = 4;
  actualloadingtext = 2.99f;
  EXPECT_EQ(static_cast<int>(actualloadingtext), 2);
  AdvanceLoadingTip(0.1f / 0.075f);
  EXPECT_EQ(actualloadingtext, 0.0f);
  AdvanceLoadingTip(1.0f);
  EXPECT_FLOAT_EQ(actualloadingtext, 0.075f);
}

TEST(MissionDesc, WordWrap) {
  char lines[20][64];
  const std::string fifty(50, 'a');
  EXPECT_EQ(WrapMissionDesc(fifty.c_str(), lines, 20), 1);
  EXPECT_EQ(std::string(lines[0]), fifty);
  const std::string fiftyOne = std::string(20, 'b') + " " + std::string(30, 'c');
  ASSERT_EQ(WrapMissionDesc(fiftyOne.c_str(), lines, 20), 2);
  EXPECT_EQ(std::string(lines[0]), std::string(20, 'b'));
  EXPECT_EQ(std::string(lines[1]), std::string(30, 'c'));
  // Words of a long text go to lines of at most 50 characters, broken at blanks.
  std::string words;
  for (int i = 0; i < 40; i++) words += "word" + std::to_string(i) + " ";
  const int n = WrapMissionDesc(words.c_str(), lines, 20);
  EXPECT_GT(n, 3);
  for (int i = 0; i < n; i++) EXPECT_LE(strlen(lines[i]), 50u);
  // A text without blanks is cut rather than looped over; at most 20 lines.
  const std::string solid(2000, 'x');
  EXPECT_EQ(WrapMissionDesc(solid.c_str(), lines, 20), 20);
  EXPECT_EQ(WrapMissionDesc(nullptr, lines, 20), 0);
}

TEST_F(ScreenTest, MissingFilmsAreSkipped) {
  devmode = false;
  loadingstart();  // no video folder here: both films are skipped and the pictures logged
  EXPECT_EQ(gTexture[0], 0u);
  const std::string log = tavtest::ReadText(log_);
  EXPECT_NE(log.find("texture localization/zz/gfx/logo/loading.png not found"), std::string::npos);
  EXPECT_NE(log.find("texture gfx/logo/loadingtab.png not found"), std::string::npos);
  EXPECT_TRUE(tav_global_mipmap);
  EXPECT_EQ(tav_global_filter_min, GL_LINEAR_MIPMAP_NEAREST);
}

TEST_F(ScreenTest, GlobalLoadingWithoutContentLogsAndGoesOn) {
  scwidth = tavtest::kGlWindowWidth;
  scheight = tavtest::kGlWindowHeight;
  loading();
  const std::string log = tavtest::ReadText(log_);
  for (const char* line :
       {"sound sfx/voices/radio/radiobackground.ogg not found\n", "sound sfx/voice_hover on.wav not found\n",
        "loading sfx - done\n", "loading music - done\n", "texture gfx/wet.png not found\n",
        "texture gfx/maps/map_heli_target.png not found\n", "loading gfx - done\n",
        "model list data/model_global.txt not found\n", "loading models - done\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // Sound lines come in the fixed load order: slot 29 first, slot 30 last.
  EXPECT_LT(log.find("radiobackground.ogg"), log.find("sfx/fire.wav"));
  EXPECT_LT(log.find("sfx/voices/map01/01.ogg"), log.find("sfx/shutter.ogg"));
  EXPECT_EQ(gTexture[136], 0u);
  EXPECT_EQ(g_model_skysphere.num_groups, 0);
  EXPECT_TRUE(tav_global_mipmap);
  EXPECT_EQ(tav_global_wrap, GL_REPEAT);
  FreeLoadedModels();
  FreeLoadedTextures();
  FreeLoadedSounds();
}

TEST_F(ScreenTest, LoadingFramesKeepTheWindowAnswering) {
  scwidth = tavtest::kGlWindowWidth;
  scheight = tavtest::kGlWindowHeight;
  Tips("0.1\n0.2\nFirst tip\n0.3\n0.4\nSecond tip\n-\n");
  LoadLoadingText(3);
  devmode = true;
  mark = 10.0f;
  SDL_Event quit;
  memset(&quit, 0, sizeof(quit));
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  loadingtab();
  EXPECT_EQ(TAV_MESSAGE, TAV_MSG_CLOSE);  // the frame pumped the window's events
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
  // A mission level prints the first part's description on the frame.
  char desc[] = "Fly to the harbour and pick up the two fishermen waiting on the pier.";
  tavtest::MissionParts(1);
  g_mission.part[0].text = desc;
  misjaczynie = true;
  loadingtab();
  misjaczynie = false;
  g_mission.part[0].text = nullptr;
  tavtest::MissionClear();
  EXPECT_FLOAT_EQ(mark, 8.0f);
  LogToScreen("a line");
  devmode = false;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The current tip's screenshot stands upright on its card, as the pictures load: a shot white in
// its upper half and black in its lower half shows white above the card's middle and black below.
TEST_F(ScreenTest, TheTipShotStandsUprightOnItsCard) {
  scwidth = tavtest::kGlWindowWidth;
  scheight = tavtest::kGlWindowHeight;
  Tips("0.1\n0.2\nFirst tip\n-\n");
  LoadLoadingText(3);
  actualloadingtext = 0;
  TAV_Disable(0);  // plain pictures, no mip-maps
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  std::vector<unsigned char> sheet(8 * 8 * 4, 255);
  for (size_t i = 4 * 8 * 4; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 0;  // lower rows
  const GLuint shot = TAV_GenTexture(8, 8, GL_RGBA, sheet.data());
  std::vector<unsigned char> clear(8 * 8 * 4, 0);
  const GLuint card = TAV_GenTexture(8, 8, GL_RGBA, clear.data());
  const GLuint saved_shot = shotstexture;
  shotstexture = shot;
  gTexture[111] = card;
  glViewport(0, 0, scwidth, scheight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, scwidth, 0, scheight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // the game's blending
  loadingtab();
  unsigned char above[4] = {0, 0, 0, 0}, below[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The shot: 0.3 of the height square about (0.85 w, 0.26 h), turned 4 degrees.
  glReadPixels(static_cast<int>(0.85f * scwidth), static_cast<int>(0.33f * scheight), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
               above);
  glReadPixels(static_cast<int>(0.85f * scwidth), static_cast<int>(0.19f * scheight), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
               below);
  EXPECT_GT(above[0], 200);
  EXPECT_LT(below[0], 60);
  shotstexture = saved_shot;
  gTexture[111] = 0;
  TAV_RemoveTexture(shot);
  TAV_RemoveTexture(card);
}

}  // namespace
