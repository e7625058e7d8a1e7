// The engine window on a real display (Xvfb with Mesa in the test run): opening and closing,
// size and placement, the anti-aliased format choice and its fallback, fullscreen refusal,
// window events, file drops, the shared context, gamma, mouse positions and display modes.
// Every test is skipped when there is no display.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "input_events.h"
#include "tav.h"

#ifndef GL_SAMPLE_BUFFERS
#define GL_SAMPLE_BUFFERS 0x80A8
#define GL_SAMPLES 0x80A9
#endif

namespace {

class TavWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run under tools/own-display.sh, as ./test.sh does";
    setenv("CI", "1", 1);  // a refused mode must not wait on a message box
    TAV_SetAntiAliasingSample(-1);
  }
  void TearDown() override {
    TAV_SetPumpClock(nullptr);
    if (TAV_WIN_HWND) TAV_CloseWindow();
    TAV_SetAntiAliasingSample(-1);
    TAV_GrabMouse(false);
  }

  bool Open(int w, int h, long flags = 0) {
    bool ok = TAV_OpenWindow("tav window test", w, h, 32, flags);
    if (!TAV_WIN_HWND) ADD_FAILURE() << "no window: " << SDL_GetError();
    return ok;
  }

  void Pump() { TAV_GetEvent(event_); }

  // Pumps until the window event code appears. The X server answers asynchronously, and on a
  // machine whose cores are all busy it may take seconds to: the wait gives up only after 30 s of
  // the wall clock, long enough that a failure means no answer came.
  bool PumpUntilMessage(int message) {
    const Uint32 start = SDL_GetTicks();
    do {
      Pump();
      if (TAV_MESSAGE == message) return true;
      SDL_Delay(5);
    } while (SDL_GetTicks() - start < 30000);
    return false;
  }

  void PushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0, Uint32 id = 0) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id ? id : SDL_GetWindowID(TAV_WIN_HWND);
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
  }

  // Gives the window the input focus as the pump sees it. Other programs on the same display
  // may take the real focus at any time, so every check that needs it retries.
  void Activate() {
    for (int i = 0; i < 20 && !ActivateOnce(); ++i) {
    }
    ASSERT_TRUE(TAV_WIN_STATUS);
  }
  bool ActivateOnce() {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    return TAV_WIN_STATUS;
  }

  static int GlInt(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
  }

  TAV_Event event_ = {};
};

TEST_F(TavWindow, OpensCentredWithContextAndCloses) {
  ASSERT_TRUE(Open(640, 480));
  EXPECT_NE(TAV_WIN_HGLRC1, nullptr);
  EXPECT_EQ(TAV_WIN_HGLRC2, nullptr);
  EXPECT_FALSE(TAV_fullscreen);
  EXPECT_EQ(TAV_WIN_W, 640);
  EXPECT_EQ(TAV_WIN_H, 480);
  EXPECT_EQ(TAV_WIN_D, 32);
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(TAV_WIN_HWND, &w, &h);
  SDL_GetWindowPosition(TAV_WIN_HWND, &x, &y);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(x, (TAV_GetSysW() - 640) / 2);
  EXPECT_EQ(y, (TAV_GetSysH() - 480) / 2);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), TAV_WIN_HGLRC1);
  // A compatibility context: the fixed-function pipeline answers.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(TAV_SwapBuffers());
  EXPECT_STREQ(TAV_GetAntiAliasingPixelFormatString(), "");

  // One window per process.
  EXPECT_FALSE(TAV_OpenWindow("second", 100, 100, 32, 0));

  TAV_CloseWindow();
  EXPECT_EQ(TAV_WIN_HWND, nullptr);
  EXPECT_EQ(TAV_WIN_HGLRC1, nullptr);
  EXPECT_FALSE(TAV_SwapBuffers());
  EXPECT_FALSE(TAV_WIN_STATUS);

  // Opening again after closing works.
  ASSERT_TRUE(Open(320, 200));
  EXPECT_EQ(TAV_WIN_W, 320);
}

TEST_F(TavWindow, OversizedWindowIsClampedToTheDesktopAtItsOrigin) {
  int dw = TAV_GetSysW(), dh = TAV_GetSysH();
  ASSERT_GT(dw, 0);
  ASSERT_TRUE(Open(dw + 2720, dh + 1976));
  EXPECT_EQ(TAV_WIN_W, dw);
  EXPECT_EQ(TAV_WIN_H, dh);
  int x = -1, y = -1;
  SDL_GetWindowPosition(TAV_WIN_HWND, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(TavWindow, DesktopQueries) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_DisplayMode m;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &m), 0);
  EXPECT_EQ(TAV_GetSysW(), m.w);
  EXPECT_EQ(TAV_GetSysH(), m.h);
  EXPECT_EQ(TAV_GetSysD(), SDL_BYTESPERPIXEL(m.format) * 8);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TavWindow, RequestedSamplesMissingFallBackToThePlainFormat) {
  // No display offers 64 samples: the requested choice yields no format and opening goes on.
  TAV_SetAntiAliasingSample(0);
  tav_anti_aliasing_msaa_sample = 64;
  ASSERT_TRUE(Open(200, 150, TAV_WINDOW_ANTIALIASING));
  EXPECT_STREQ(TAV_GetAntiAliasingPixelFormatString(), "");
  EXPECT_EQ(GlInt(GL_SAMPLE_BUFFERS), 0);
}

TEST_F(TavWindow, EightSamplesAreAskedForAndNothingLess) {
  TAV_SetAntiAliasingSample(2);
  ASSERT_TRUE(Open(200, 150, TAV_WINDOW_ANTIALIASING));
  std::string text = TAV_GetAntiAliasingPixelFormatString();
  if (text.empty()) {
    // The display has no 8-sample format (Xvfb): the plain format, not fewer samples.
    EXPECT_EQ(GlInt(GL_SAMPLE_BUFFERS), 0);
  } else {
    EXPECT_EQ(text, "8x MSAA");
    EXPECT_GE(GlInt(GL_SAMPLES), 8);
  }
}

TEST_F(TavWindow, BestAvailableTakesTheFirstCountThatWorks) {
  TAV_SetAntiAliasingSample(8);
  ASSERT_TRUE(Open(200, 150, TAV_WINDOW_ANTIALIASING));
  std::string text = TAV_GetAntiAliasingPixelFormatString();
  int asked = 0;
  if (!text.empty()) {
    ASSERT_EQ(sscanf(text.c_str(), "%dx MSAA", &asked), 1) << text;
    EXPECT_TRUE(asked == 16 || asked == 8 || asked == 4 || asked == 2 || asked == 1) << text;
    EXPECT_EQ(GlInt(GL_SAMPLE_BUFFERS), 1);
    EXPECT_GE(GlInt(GL_SAMPLES), asked);
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer && strstr(renderer, "llvmpipe")) {
    EXPECT_EQ(text, "4x MSAA");
  }
}

TEST_F(TavWindow, AntiAliasingFlagWithoutModeOrModeWithoutFlagIsPlain) {
  TAV_SetAntiAliasingSample(-1);
  ASSERT_TRUE(Open(120, 90, TAV_WINDOW_ANTIALIASING));
  EXPECT_STREQ(TAV_GetAntiAliasingPixelFormatString(), "");
  EXPECT_EQ(GlInt(GL_SAMPLE_BUFFERS), 0);
  TAV_CloseWindow();
  TAV_SetAntiAliasingSample(8);
  ASSERT_TRUE(Open(120, 90, 0));
  EXPECT_EQ(GlInt(GL_SAMPLE_BUFFERS), 0);
}

TEST_F(TavWindow, CoverageSamplingIsNeverAvailable) {
  TAV_SetAntiAliasingSample(7);
  tav_anti_aliasing_msaa_sample = 64;  // mode 2 falls to multisampling with this count
  ASSERT_TRUE(Open(120, 90, TAV_WINDOW_ANTIALIASING));
  EXPECT_FALSE(tav_sample_nmsc);
  EXPECT_STREQ(TAV_GetAntiAliasingPixelFormatString(), "");
}

TEST_F(TavWindow, RefusedFullscreenModeFallsBackToAWindow) {
  ::testing::internal::CaptureStderr();
  bool ok = TAV_OpenWindow("tav window test", 1001, 701, 32, TAV_WINDOW_FULLSCREEN);
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(TAV_WIN_HWND, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(TAV_fullscreen);
  EXPECT_EQ(TAV_WIN_W, 1001);
  EXPECT_EQ(TAV_WIN_H, 701);
  EXPECT_NE(err.find("ERROR: The Requested fullscreen Mode Is Not Supported By\nYour Video Card. "
                     "Use Windowed Mode."),
            std::string::npos)
      << err;
}

TEST_F(TavWindow, FullscreenInTheDesktopMode) {
  int dw = TAV_GetSysW(), dh = TAV_GetSysH();
  ASSERT_TRUE(TAV_OpenWindow("tav window test", dw, dh, TAV_GetSysD(), TAV_WINDOW_FULLSCREEN));
  EXPECT_TRUE(TAV_fullscreen);
  EXPECT_EQ(TAV_WIN_W, dw);
  EXPECT_EQ(TAV_WIN_H, dh);
  // Size events do not touch the recorded size in fullscreen.
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10);
  Pump();
  EXPECT_EQ(TAV_WIN_W, dw);
  EXPECT_NE(TAV_GetMessage(), TAV_MSG_RESIZED);
  TAV_CloseWindow();
  EXPECT_EQ(TAV_WIN_HWND, nullptr);
}

TEST_F(TavWindow, ToggleFullScreenAndBack) {
  int dw = TAV_GetSysW(), dh = TAV_GetSysH();
  ASSERT_TRUE(Open(dw, dh));
  TAV_ToggleFullScreen();
  EXPECT_NE(SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_FULLSCREEN, 0u);
  TAV_ToggleFullScreen();
  EXPECT_EQ(SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(TAV_WIN_W, dw);
  EXPECT_EQ(TAV_WIN_H, dh);
}

TEST_F(TavWindow, ToggleIntoARefusedModeStaysAWindowOverTheCorner) {
  ASSERT_TRUE(Open(333, 222));
  ::testing::internal::CaptureStderr();
  TAV_ToggleFullScreen();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("The Requested fullscreen Mode Is Not Supported"), std::string::npos) << err;
  EXPECT_FALSE(TAV_fullscreen);
  EXPECT_EQ(SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_NE(SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_BORDERLESS, 0u);
  TAV_ToggleFullScreen();
  EXPECT_EQ(SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_EQ(TAV_WIN_W, 333);
  EXPECT_EQ(TAV_WIN_H, 222);
}

TEST_F(TavWindow, WindowEventTable) {
  ASSERT_TRUE(Open(400, 300, TAV_WINDOW_SIZING));
  Activate();
  const struct {
    Uint8 what;
    int d1, d2;
    int message, w, h;
    bool status;
  } table[] = {
      {SDL_WINDOWEVENT_SIZE_CHANGED, 333, 222, TAV_MSG_RESIZED, 333, 222, true},
      {SDL_WINDOWEVENT_CLOSE, 0, 0, TAV_MSG_CLOSE, 333, 222, true},
      {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 0, 333, 222, false},
      {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 0, 333, 222, true},
      {SDL_WINDOWEVENT_MINIMIZED, 0, 0, TAV_MSG_MINIMIZED, 0, 0, false},
  };
  for (const auto& r : table) {
    for (int tries = 0; tries < 5; ++tries) {
      Activate();
      PushWindowEvent(r.what, r.d1, r.d2);
      Pump();
      if (TAV_WIN_STATUS == r.status) break;
    }
    EXPECT_EQ(TAV_GetMessage(), r.message) << int(r.what);
    EXPECT_EQ(TAV_WIN_W, r.w) << int(r.what);
    EXPECT_EQ(TAV_WIN_H, r.h) << int(r.what);
    EXPECT_EQ(TAV_WIN_STATUS, r.status) << int(r.what);
    EXPECT_NE(TAV_WIN_HWND, nullptr);  // a close request leaves the window alone
  }
  // Events of another window are not ours.
  Activate();
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, SDL_GetWindowID(TAV_WIN_HWND) + 100);
  Pump();
  EXPECT_EQ(TAV_GetMessage(), 0);
}

TEST_F(TavWindow, RealResizeIsRecorded) {
  ASSERT_TRUE(Open(400, 300, TAV_WINDOW_SIZING));
  Pump();
  SDL_SetWindowSize(TAV_WIN_HWND, 500, 260);
  ASSERT_TRUE(PumpUntilMessage(TAV_MSG_RESIZED));
  EXPECT_EQ(TAV_WIN_W, 500);
  EXPECT_EQ(TAV_WIN_H, 260);
}

TEST_F(TavWindow, DroppedFilesKeepTheFirstPathBounded) {
  ASSERT_TRUE(Open(200, 100));
  std::string longpath = "/tmp/" + std::string(400, 'x') + ".ms3d";
  const char* files[] = {longpath.c_str(), "/tmp/second.ms3d"};
  SDL_Event e = {};
  e.type = SDL_DROPBEGIN;
  e.drop.windowID = SDL_GetWindowID(TAV_WIN_HWND);
  SDL_PushEvent(&e);
  for (const char* f : files) {
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(f);
    SDL_PushEvent(&e);
  }
  e.type = SDL_DROPCOMPLETE;
  e.drop.file = nullptr;
  SDL_PushEvent(&e);
  Pump();
  EXPECT_EQ(TAV_GetMessage(), TAV_MSG_DROPFILES);
  EXPECT_EQ(strlen(TAV_DragFileName), static_cast<size_t>(TAV_DRAG_FILE_NAME_SIZE - 1));
  EXPECT_EQ(std::string(TAV_DragFileName), longpath.substr(0, TAV_DRAG_FILE_NAME_SIZE - 1));

  // The next drop records its own first file.
  e.type = SDL_DROPBEGIN;
  SDL_PushEvent(&e);
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup("/tmp/third.ms3d");
  SDL_PushEvent(&e);
  Pump();
  EXPECT_STREQ(TAV_DragFileName, "/tmp/third.ms3d");
}

TEST_F(TavWindow, SharedContextSeesTheFirstContextsTextures) {
  ASSERT_TRUE(Open(64, 64, TAV_WINDOW_SHARED_CONTEXT));
  ASSERT_NE(TAV_WIN_HGLRC2, nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), TAV_WIN_HGLRC1);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  ASSERT_EQ(SDL_GL_MakeCurrent(TAV_WIN_HWND, TAV_WIN_HGLRC2), 0);
  EXPECT_TRUE(glIsTexture(tex));
  SDL_GL_MakeCurrent(TAV_WIN_HWND, TAV_WIN_HGLRC1);
  glDeleteTextures(1, &tex);
}

TEST_F(TavWindow, GammaRampIsRestoredAtClosing) {
  EXPECT_FALSE(TAV_SetGamma(0.5f));  // no window: nothing to apply it to
  ASSERT_TRUE(Open(64, 64));
  EXPECT_EQ(TAV_GetDefaultGamma(), static_cast<float>(TAV_StoreGammaArray[0][0]));
  uint16_t saved[3][256];
  memcpy(saved, TAV_StoreGammaArray, sizeof saved);
  if (!TAV_SetBrightness(0.0f)) GTEST_SKIP() << "the display takes no gamma ramps";
  uint16_t now[3][256];
  ASSERT_EQ(SDL_GetWindowGammaRamp(TAV_WIN_HWND, now[0], now[1], now[2]), 0);
  EXPECT_EQ(now[1][1], 128);
  TAV_CloseWindow();
  ASSERT_TRUE(Open(64, 64));
  EXPECT_EQ(memcmp(saved, TAV_StoreGammaArray, sizeof saved), 0);
}

TEST_F(TavWindow, KeyEventsOfTheWindowAreRecorded) {
  ASSERT_TRUE(Open(100, 100));
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(TAV_WIN_HWND);
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  for (int tries = 0; tries < 5; ++tries) {
    Activate();
    SDL_PushEvent(&e);
    Pump();
    if (TAV_WIN_STATUS) break;
  }
  EXPECT_TRUE(TAV_GetKeyboardState(27));
  EXPECT_TRUE(TAV_GetKeyboardAscii(27));
  // Closing forgets held keys.
  TAV_CloseWindow();
  ASSERT_TRUE(Open(100, 100));
  Activate();
  EXPECT_FALSE(TAV_GetKeyboardState(27));
}

// The test's own millisecond clock for the event pump and the keys it stamps.
uint32_t s_pump_now = 0;
uint32_t PumpNow() { return s_pump_now; }

// A long frame simulated in steps asks in which part of it a key was held: a tap early in the
// frame reads as held early only; a key without transitions in the pump reads as before. The pump
// and the keys run on the test's clock, so each transition lies where the test puts it, however
// long the machine takes between the calls.
TEST_F(TavWindow, KeyHeldWithinAPartOfTheFrame) {
  ASSERT_TRUE(Open(100, 100));
  const Uint32 id = SDL_GetWindowID(TAV_WIN_HWND);
  auto key = [id](uint32_t ms, bool down) { tavtest::PushKeyAt(ms, down, SDL_SCANCODE_D, SDLK_d, 0, id); };
  TAV_SetPumpClock(PumpNow);
  s_pump_now = 100000;
  bool tested = false;
  for (int tries = 0; tries < 5 && !tested; ++tries) {
    s_pump_now += 1000;
    Activate();  // the frame starts at this pump
    // Held for the first quarter of a frame of 0.6 s, then let go.
    key(s_pump_now, true);
    key(s_pump_now + 150, false);
    s_pump_now += 600;
    Pump();
    if (!TAV_WIN_STATUS) continue;
    tested = true;
    EXPECT_TRUE(TAV_GetKeyboardHeldWithin('D', 0.0f, 0.1f));
    EXPECT_TRUE(TAV_GetKeyboardHeldWithin('D', 0.1f, 0.2f));
    EXPECT_FALSE(TAV_GetKeyboardHeldWithin('D', 0.5f, 0.75f));
    EXPECT_FALSE(TAV_GetKeyboardHeldWithin('D', 0.75f, 1.0f));
    EXPECT_TRUE(TAV_GetKeyboardHeldWithin('D', 0.0f, 1.0f));
    EXPECT_FALSE(TAV_GetKeyboardState('D'));
    // Pressed late in the frame and still held: only the late part, and all of the next frame.
    key(s_pump_now + 450, true);
    s_pump_now += 600;
    Pump();
    EXPECT_FALSE(TAV_GetKeyboardHeldWithin('D', 0.0f, 0.5f));
    EXPECT_TRUE(TAV_GetKeyboardHeldWithin('D', 0.9f, 1.0f));
    s_pump_now += 100;
    Pump();
    EXPECT_TRUE(TAV_GetKeyboardHeldWithin('D', 0.0f, 0.1f));
    key(s_pump_now, false);
    s_pump_now += 10;
    Pump();
  }
  EXPECT_TRUE(tested);
  // A state set by hand, with no transitions: held in every part.
  TAV_global_state['W'] = 1;
  EXPECT_TRUE(TAV_GetKeyboardHeldWithin('W', 0.25f, 0.5f));
  TAV_global_state['W'] = 0;
  EXPECT_FALSE(TAV_GetKeyboardHeldWithin('W', 0.25f, 0.5f));
  EXPECT_FALSE(TAV_GetKeyboardHeldWithin(300, 0.0f, 1.0f));
}

TEST_F(TavWindow, MousePositionsInClientCoordinates) {
  ASSERT_TRUE(Open(400, 300));
  Activate();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(TAV_WIN_HWND, &wx, &wy);
  ASSERT_GE(wx, 30);

  SDL_WarpMouseGlobal(wx + 100, wy + 50);
  Activate();  // pumps the move
  int x = -1, y = -1;
  TAV_GetMouseState(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  int sx = 0, sy = 0;
  TAV_GetSysMouseState(sx, sy);
  EXPECT_EQ(sx, wx + 100);
  EXPECT_EQ(sy, wy + 50);

  // 30 pixels left of the client area: signed, or clamped to 0 when grabbed.
  SDL_WarpMouseGlobal(wx - 30, wy + 50);
  Pump();
  Activate();
  TAV_GetMouseState(x, y);
  EXPECT_EQ(x, -30);
  EXPECT_EQ(y, 50);
  TAV_GrabMouse(true);
  TAV_GetMouseState(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 50);
}

TEST_F(TavWindow, RelativeMouseReturnsToTheCentre) {
  ASSERT_TRUE(Open(400, 300));
  Activate();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(TAV_WIN_HWND, &wx, &wy);
  SDL_WarpMouseGlobal(wx + 200 + 10, wy + 150 - 7);
  int dx = 0, dy = 0;
  TAV_GetRelativeMouseState(dx, dy);
  EXPECT_EQ(dx, 10);
  EXPECT_EQ(dy, -7);
  TAV_GetRelativeMouseState(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

TEST_F(TavWindow, CursorShowCounter) {
  ASSERT_TRUE(Open(64, 64));
  TAV_DisplayMouse(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  TAV_DisplayMouse(false);
  TAV_DisplayMouse(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);  // the counter is still below 0
  TAV_DisplayMouse(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(TavWindow, DisplayModeListOfTheDisplay) {
  ASSERT_TRUE(TAV_InitVideoResolution(10, 10, 32, 60));
  int n = TAV_GetVideoResolutionMax();
  ASSERT_GT(n, 0);
  int dw = TAV_GetSysW(), dh = TAV_GetSysH();
  int at = TAV_CompareVideoResolution(dw, dh);
  ASSERT_LT(at, n);
  EXPECT_EQ(TAV_GetVideoResolutionW(at), dw);
  EXPECT_EQ(TAV_GetVideoResolutionH(at), dh);
  EXPECT_GE(TAV_GetVideoResolutionD(at), 32);
  EXPECT_EQ(TAV_GetVideoResolutionW(n), -1);
  // Asking for the impossible leaves the list as it was.
  EXPECT_FALSE(TAV_InitVideoResolution(100000, 10, 32, 60));
  EXPECT_EQ(TAV_GetVideoResolutionMax(), n);
  // Building it again replaces it.
  ASSERT_TRUE(TAV_InitVideoResolution(10, 10, 32, 60));
  EXPECT_EQ(TAV_GetVideoResolutionMax(), n);
  TAV_FreeVideoResolution();
  EXPECT_EQ(TAV_GetVideoResolutionMax(), 0);
  EXPECT_EQ(TAV_CompareVideoResolution(dw, dh), 0);
}

}  // namespace
