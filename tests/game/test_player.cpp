// The film player: opening sets the game's standard texture state, the texture holds the
// decoded picture, updates only while playing, and the blocking loop ends at the film's end or
// at a held Escape key and closes the film. The film clock is driven by the test.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "film_writer.h"
#include "gl_env.h"
#include "player.h"
#include "tav.h"
#include "test_util.h"

namespace {

uint32_t g_now = 0;
uint32_t g_step = 0;
int g_reads = 0;
uint32_t DrivenClock() {
  g_reads++;
  g_now += g_step;
  return g_now;
}

class PlayerTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    g_now = 1000;
    g_step = 0;
    g_reads = 0;
    TAV_SetTickCountSource(DrivenClock);
    film_ = tavtest::MakeTempSubdir("player") + "film.avi";
    tavtest::FilmSpec spec;
    ASSERT_TRUE(tavtest::WriteTestFilm(film_, spec));
  }
  void TearDown() override { TAV_SetTickCountSource(nullptr); }

  std::string film_;
};

std::vector<uint8_t> TextureBGR(unsigned texture, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(TAV_AVIRowPitch(width)) * height);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace

TEST_F(PlayerTest, OpenLeavesTheStandardTextureStateAndAStoppedFilm) {
  AVPlayer player;
  ASSERT_TRUE(AVPlayerOpen1(&player, film_.c_str(), "no/such/sound.ogg", 0, 0));
  EXPECT_EQ(player.state, AVPLAYER_STOPPED);
  EXPECT_EQ(player.vfw.width, 37);
  EXPECT_NE(AVPlayerGetTextureId(&player), 0u);
  // The film's own texture was made without mipmaps and clamped.
  glBindTexture(GL_TEXTURE_2D, AVPlayerGetTextureId(&player));
  GLint wrap = 0, min_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(min_filter, GL_LINEAR);
  AVPlayerClose(&player);
  EXPECT_EQ(player.vfw.frame_count, 0);
  EXPECT_EQ(AVPlayerGetTextureId(&player), 0u);
}

TEST_F(PlayerTest, TextureHoldsThePictureAndOnlyPlayingFilmsAdvance) {
  AVPlayer player;
  ASSERT_TRUE(AVPlayerOpen(&player, film_.c_str(), nullptr, 0, 0));
  EXPECT_FALSE(AVPlayerUpdate(&player));  // stopped
  AVPlayerPlay(&player);
  g_step = 85;  // two frames and a bit per update
  EXPECT_FALSE(AVPlayerUpdate(&player));
  EXPECT_EQ(player.vfw.frame, 2);
  std::vector<uint8_t> shown = TextureBGR(player.vfw.texture, player.vfw.width, player.vfw.height);
  EXPECT_EQ(0, memcmp(shown.data(), player.vfw.bits, shown.size()));

  AVPlayerPause(&player);
  EXPECT_FALSE(AVPlayerUpdate(&player));
  EXPECT_EQ(player.vfw.frame, 2);
  EXPECT_EQ(TextureBGR(player.vfw.texture, player.vfw.width, player.vfw.height), shown);
  AVPlayerUnPause(&player);
  EXPECT_FALSE(AVPlayerUpdate(&player));
  EXPECT_EQ(player.vfw.frame, 4);  // the paused time does not count as played

  AVPlayerStop(&player);
  EXPECT_EQ(player.vfw.frame, 0);
  EXPECT_FALSE(AVPlayerUpdate(&player));
  AVPlayerClose(&player);
}

TEST_F(PlayerTest, UpdateReportsTheEndOnceAndGoesOnFromTheStart) {
  AVPlayer player;
  ASSERT_TRUE(AVPlayerOpen(&player, film_.c_str(), nullptr, 0, 0));
  AVPlayerPlay(&player);
  g_step = 470;
  EXPECT_FALSE(AVPlayerUpdate(&player));
  EXPECT_EQ(player.vfw.frame, 11);
  g_step = 10;
  EXPECT_TRUE(AVPlayerUpdate(&player));
  EXPECT_EQ(player.vfw.frame, 0);
  EXPECT_FALSE(AVPlayerUpdate(&player));
  AVPlayerClose(&player);
}

TEST_F(PlayerTest, LoopRunsToTheEndAndClosesTheFilm) {
  AVPlayer player;
  ASSERT_TRUE(AVPlayerOpen1(&player, film_.c_str(), nullptr, 0, 0));
  g_step = 100;
  AVPlayerLoop(&player, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  EXPECT_EQ(player.vfw.frame_count, 0);
  EXPECT_EQ(player.vfw.decoder, nullptr);
  // 480 ms of film at 100 ms a pass: the start and five passes.
  EXPECT_EQ(g_reads, 6);
}

TEST_F(PlayerTest, EscapeHeldAtTheStartEndsTheLoopBeforeAnyFrame) {
  AVPlayer player;
  ASSERT_TRUE(AVPlayerOpen1(&player, film_.c_str(), nullptr, 0, 0));
  TAV_WIN_STATUS = true;  // the hidden test window may not hold the focus
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.windowID = SDL_GetWindowID(TAV_WIN_HWND);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  g_step = 100;
  AVPlayerLoop(&player, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  EXPECT_EQ(g_reads, 1);  // only the start read the clock
  EXPECT_EQ(player.vfw.frame_count, 0);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  TAV_Event ev;
  TAV_GetEvent(ev);
}

TEST_F(PlayerTest, NothingHappensToAFilmThatDidNotOpen) {
  AVPlayer player;
  EXPECT_FALSE(AVPlayerOpen1(&player, "no/such/film.avi", nullptr, 0, 0));
  AVPlayerLoop(&player, 64, 64);
  AVPlayerPlay(&player);
  EXPECT_FALSE(AVPlayerUpdate(&player));
  EXPECT_EQ(g_reads, 0);
  AVPlayerClose(&player);
}
