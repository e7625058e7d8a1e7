// Load time of the whole GLSL program table (all 74 programs, as at start-up), and the cost of the
// cascaded-shadow stage per frame at each shadow quality: the depth maps of a field of 400 boxes
// seen from a helicopter's height, then the far bounds and texture matrices. Needs a display
// (xvfb-run with Mesa's llvmpipe) and the shader folder in the working folder.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include "TAV_CascadedShadow.h"
#include "gl_env.h"
#include "render_stages.h"
#include "shaders.h"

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

}  // namespace
