// Shared OpenGL environment of the tests: opens the engine window once, hidden, with a plain
// (not anti-aliased) compatibility context and GLEW, and closes it after the last test.
// Leans on the engine's window layer (tav.h), SDL2 to hide the window, and GLEW.
#include "gl_env.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <vector>

#include "tav.h"

namespace tavtest {

namespace {

enum class GlState { kUntried, kOpen, kFailed };

GlState g_state = GlState::kUntried;
std::string g_reason;

bool HaveDisplay() {
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// Keeps the loaded Mesa driver mapped until exit. The driver keeps a few allocations of its
// depth buffer for the life of the process; when it is unloaded before the leak check, their
// stacks lose their module name and the driver suppressions cannot match them.
int CollectDriver(dl_phdr_info* info, size_t, void* data) {
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos) {
    static_cast<std::vector<std::string>*>(data)->push_back(name);
  }
  return 0;
}

void PinGlDriver() {
  std::vector<std::string> names;
  dl_iterate_phdr(CollectDriver, &names);
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void Open() {
  // A test must never wait on a message box, and no test needs an audio device.
  setenv("CI", "1", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!HaveDisplay()) {
    g_state = GlState::kFailed;
    g_reason = "no display (DISPLAY is not set): run OpenGL tests under xvfb-run, as ./test.sh does";
    return;
  }
  TAV_SetAntiAliasingSample(-1);
  bool ok = TAV_OpenWindow("tav test", kGlWindowWidth, kGlWindowHeight, 32, 0);
  if (!ok || !TAV_WIN_HWND || !TAV_WIN_HGLRC1) {
    g_state = GlState::kFailed;
    g_reason = std::string("cannot open an OpenGL window: ") + SDL_GetError();
    if (TAV_WIN_HWND) TAV_CloseWindow();
    return;
  }
  SDL_HideWindow(TAV_WIN_HWND);
  glewExperimental = GL_TRUE;
  GLenum err = glewInit();
  glGetError();  // GLEW's probing may leave an error behind
  if (err != GLEW_OK) {
    g_state = GlState::kFailed;
    g_reason = std::string("GLEW initialisation failed: ") +
               reinterpret_cast<const char*>(glewGetErrorString(err));
    TAV_CloseWindow();
    return;
  }
  PinGlDriver();
  g_state = GlState::kOpen;
}

// Closes the shared window after the last test of the program.
class GlEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (g_state == GlState::kOpen) TAV_CloseWindow();
    g_state = GlState::kUntried;
  }
};

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace

bool GlAvailable() {
  if (g_state == GlState::kUntried) Open();
  return g_state == GlState::kOpen;
}

const std::string& GlSkipReason() {
  static const std::string kNone;
  return g_state == GlState::kOpen ? kNone : g_reason;
}

int ArrayBufferBytes(unsigned int buffer) {
  GLint size = -1;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  return size;
}

std::vector<unsigned char> TextureRgb(unsigned int texture, int* w, int* h) {
  GLint width = 0, height = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!rgb.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  if (w) *w = width;
  if (h) *h = height;
  return rgb;
}

int TextureBrightness(unsigned int texture, float fx, float fy) {
  int w = 0, h = 0;
  const std::vector<unsigned char> rgb = TextureRgb(texture, &w, &h);
  const size_t at = (static_cast<size_t>(fy * (h - 1)) * w + static_cast<size_t>(fx * (w - 1))) * 3;
  return rgb[at] + rgb[at + 1] + rgb[at + 2];
}

void GlTest::SetUp() {
  if (!GlAvailable()) GTEST_SKIP() << GlSkipReason();
  SDL_GL_MakeCurrent(TAV_WIN_HWND, TAV_WIN_HGLRC1);
}

void PerspectiveView(double fovy, double zNear, double zFar) {
  glViewport(0, 0, kGlWindowWidth, kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovy, 1.0, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ExpectPassStateRestored() {
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint unit = 0, program = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(unit, GL_TEXTURE0);
  EXPECT_EQ(program, 0);
}

float CentreDepth() {
  float depth = 1.0f;
  glReadPixels(kGlWindowWidth / 2, kGlWindowHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

}  // namespace tavtest
