// Load time of the whole GLSL program table (all 74 programs, as at start-up), the cost of the
// cascaded-shadow stage per frame at each shadow quality: the depth maps of a field of 400 boxes
// seen from a helicopter's height, then the far bounds and texture matrices; and the fill cost of
// the scene's layered programs (terrain, low terrain, water, sky, aircraft, ambient occlusion):
// one 1280 x 720 picture covered by each with every map of its table bound, close up and from
// high up (or, for the aircraft, body and glass). Needs a display (xvfb-run with Mesa's
// llvmpipe) and the shader folder in the working folder.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <sys/resource.h>

#include <vector>

#include "TAV_CascadedShadow.h"
#include "gl_env.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"

namespace {

void BM_LoadAllPrograms(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError(tavtest::GlSkipReason().c_str());
    return;
  }
  for (auto _ : state) {
    LoadShaders();
    glFinish();
    state.PauseTiming();
    RemoveShaders();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAllPrograms)->Iterations(3)->Unit(benchmark::kMillisecond);

GLuint g_boxes = 0;

// 400 boxes of 4 x 8 x 4 units on a 20 x 20 grid 10 units apart, and the ground under them.
void MakeCasters() {
  if (g_boxes) return;
  g_boxes = glGenLists(1);
  glNewList(g_boxes, GL_COMPILE);
  glBegin(GL_QUADS);
  glVertex3f(-200, 0, -200);
  glVertex3f(-200, 0, 200);
  glVertex3f(200, 0, 200);
  glVertex3f(200, 0, -200);
  for (int i = 0; i < 20; i++)
    for (int j = 0; j < 20; j++) {
      const float x = -100.0f + 10.0f * i, z = 10.0f * j, h = 8.0f;
      const float c[8][3] = {{x, 0, z}, {x + 4, 0, z}, {x + 4, 0, z + 4}, {x, 0, z + 4},
                             {x, h, z}, {x + 4, h, z}, {x + 4, h, z + 4}, {x, h, z + 4}};
      const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
      for (const auto& f : faces)
        for (int k : f) glVertex3fv(c[k]);
    }
  glEnd();
  glEndList();
}

void DrawCasters(int) { glCallList(g_boxes); }

void BM_ShadowStage(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError(tavtest::GlSkipReason().c_str());
    return;
  }
  MakeCasters();
  TAV_CascadedShadowInit(12500, 100, 12500, 1024);
  TAV_CascadedShadowAssignRender(DrawCasters);
  TAV_SetShadowQuality(static_cast<int>(state.range(0)));
  const dMatrix camera(dVector(-1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(0, 30, -20, 1));
  for (auto _ : state) {
    if (g_pcf_shadow) {
      // The frame loop's settings for a camera 30 units above the ground.
      CascadedShadowFrameSettings(16.0f / 9.0f, 60.0f, 30.0f);
      TAV_CascadedShadowGenerateShadowMap(dVector(0.4f, 1.0f, 0.3f, 0.0f), camera);
      TAV_CascadedShadowUpdateFarBound();
    }
    glFinish();
  }
  state.counters["map_size"] = g_pcf_shadow ? g_cascaded_shadow_size : 0;
  state.counters["cascades"] = g_pcf_shadow ? g_cascaded_shadow_split : 0;
  TAV_SetShadowQuality(2);
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
}
BENCHMARK(BM_ShadowStage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// ---- layered programs' fill --------------------------------------------------------------------

constexpr int kFillW = 1280, kFillH = 720;
GLuint g_fill_fbo = 0, g_fill_colour = 0, g_fill_depth = 0, g_maps[14] = {}, g_depth_maps[4] = {};

GLuint NoiseTexture(unsigned seed, bool normal) {
  std::vector<unsigned char> px(64 * 64 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1103515245u + 12345u;
    const unsigned char v = static_cast<unsigned char>(96 + (seed >> 16) % 64);
    px[i] = normal ? static_cast<unsigned char>(v + 32) : v;
    px[i + 1] = normal ? static_cast<unsigned char>(v + 32) : v;
    px[i + 2] = normal ? 255 : v;
    px[i + 3] = 255;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return id;
}

// The picture to fill, maps on units 0..13 (normal-map colours on the odd ones) and cascade depth
// maps on 16..19.
bool FillSetUp() {
  if (g_fill_fbo) return true;
  glGenTextures(1, &g_fill_colour);
  glBindTexture(GL_TEXTURE_2D, g_fill_colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFillW, kFillH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffersEXT(1, &g_fill_depth);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, g_fill_depth);
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kFillW, kFillH);
  glGenFramebuffersEXT(1, &g_fill_fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_fill_fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, g_fill_colour, 0);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_fill_depth);
  if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) return false;
  for (int u = 0; u < 14; u++) g_maps[u] = NoiseTexture(7u + u, u % 2 == 1);
  for (GLuint& d : g_depth_maps) {
    glGenTextures(1, &d);
    glBindTexture(GL_TEXTURE_2D, d);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 256, 256, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  }
  return true;
}

void BindMaps() {
  for (int u = 0; u < 20; u++) {
    if (u >= 14 && u < 16) continue;
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, u < 14 ? g_maps[u] : g_depth_maps[u - 16]);
  }
  glActiveTexture(GL_TEXTURE0);
}

// A camera straight down from the height over a plane at y = ground, the plane filling the view.
void LookDown(float height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, static_cast<double>(kFillW) / kFillH, 1.0, 100000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(5000, height, 5000, 5000, 0, 5001, 0, 1, 0);
  cam.x = 5000, cam.y = height, cam.z = 5000;
}

void Plane(float y, float nx, float ny) {
  glBegin(GL_QUADS);
  glNormal3f(nx, ny, 0);
  const float c[4][2] = {{-5000, -5000}, {15000, -5000}, {15000, 15000}, {-5000, 15000}};
  for (const auto& p : c) {
    glTexCoord2f(p[0] * 0.01f, p[1] * 0.01f);
    glVertex3f(p[0], y, p[1]);
  }
  glEnd();
}

// A quad over the whole picture in screen space (fragment-only programs, screen passes).
void ScreenFill() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(-1, -1);
  glTexCoord2f(1, 0), glVertex2f(1, -1);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glTexCoord2f(0, 1), glVertex2f(-1, 1);
  glEnd();
}

// range(0): 0 terrain, 1 low terrain, 2 water, 3 sky, 4 aircraft, 5 ambient occlusion;
// range(1): 0 close up (aircraft: body), 1 from high up (aircraft: glass).
void BM_LayeredProgramFill(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError(tavtest::GlSkipReason().c_str());
    return;
  }
  scwidth = kFillW, scheight = kFillH;
  LoadShaders();
  if (!FillSetUp()) {
    state.SkipWithError("no framebuffer");
    return;
  }
  const int which = static_cast<int>(state.range(0));
  const bool high = state.range(1) != 0;
  lp[0] = 30000, lp[1] = 60000, lp[2] = 10000, lp[3] = 1;
  tav_cascaded_shadow.far_bound[0] = 0.9f, tav_cascaded_shadow.far_bound[1] = 0.99f;
  tav_cascaded_shadow.far_bound[2] = 0.999f, tav_cascaded_shadow.far_bound[3] = 1.0f;
  tav_cascaded_shadow.far = 350, tav_cascaded_shadow.size = 1024;
  g_pcf_shadow = true;
  FogCalculates();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_fill_fbo);
  glViewport(0, 0, kFillW, kFillH);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  BindMaps();
  // The aircraft's body maps are opaque, its glass maps clear: unit 0 holds one or the other.
  glBindTexture(GL_TEXTURE_2D, g_maps[0]);
  std::vector<unsigned char> alpha(64 * 64 * 4, which == 4 && high ? 0 : 255);
  if (which == 4) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, alpha.data());
  float placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The renderer's threads' processor time as well as the wall time: on a shared machine the
  // former tells the program's cost.
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    switch (which) {
      case 0: LookDown(high ? 900.0f : 80.0f), useTerrain(1.0f), Plane(20, 0.0f, 1.0f); break;
      case 1: LookDown(high ? 900.0f : 80.0f), useTerrainLow(2.0f), Plane(20, 0.3f, 0.95f); break;
      case 2: LookDown(high ? 900.0f : 80.0f), useWater(lp, 1.0f), Plane(0, 0.0f, 1.0f); break;
      case 3: useSky(0.2f, high ? 0.6f : 0.1f), ScreenFill(); break;
      case 4: LookDown(80.0f), useHeli(placement, 0, 0.5f, 1, 0, 0), Plane(20, 0.0f, 1.0f); break;
      default: useSSAO(), ScreenFill(); break;
    }
    glFinish();
  }
  getrusage(RUSAGE_SELF, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
  glUseProgram(0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  RemoveShaders();
}
BENCHMARK(BM_LayeredProgramFill)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
