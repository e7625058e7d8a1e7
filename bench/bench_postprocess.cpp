// Cost of the post-process chain per option set, of the deferred point-light passes with 0, 100
// and 1,000 lights and of the cockpit instruments (panel texture and screen HUD), at 1280 x 720
// off screen. Needs a display (xvfb-run with Mesa's llvmpipe), the
// shader folder and the generated models in the working folder.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <ctime>

#include "TAV_Ms3d_model.h"
#include "deferredlight.h"
#include "dlc.h"
#include "gl_env.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "physic_update.h"
#include "physic_world.h"
#include "postprocess.h"
#include "render.h"
#include "render_stages.h"
#include "screen_targets.h"
#include "shaders.h"
#include "startup.h"
#include "vehicles.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr int kW = 1280, kH = 720;

// The targets, programs and light volume, made once for the whole run.
bool Prepare(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError(tavtest::GlSkipReason().c_str());
    return false;
  }
  static bool made = false;
  if (!made) {
    if (!tavtest::MakeScreenTargets(kW, kH)) {
      state.SkipWithError("no framebuffer objects");
      return false;
    }
    g_useFBO = true;
    LoadShaders();
    TAV_Ms3d_Init(true);
    g_model_defaultsmallsphere.Load("models/smallsphere.ms3d", false);
    made = true;
  }
  g_perspective = 60.0f;
  minpersp = 1.0f;
  maxpersp = 1000.0f;
  g_camera_mode = 0;
  mnoznik = 0;
  skyboxchange = 0;
  ef_con = 1.3f;
  col_r = col_g = col_b = 1.0f;
  g_rt = 1.0f;
  tavtest::DrawWallScene();
  return true;
}

struct OptionSet {
  int aa;
  bool bloom, dof, blur, ssao;
  int details;
  bool cinematic;
  float rays;
};
// 0 lowest, 1 default, 2 highest, 3 the fly-by at the highest.
const OptionSet kSets[] = {{-1, false, false, false, false, 0, false, 0},
                           {0, true, false, true, false, 1, false, 0},
                           {8, true, true, true, true, 2, false, 0.5f},
                           {8, true, true, false, true, 2, true, 0.5f}};

void BM_PostProcessChain(benchmark::State& state) {
  if (!Prepare(state)) return;
  const OptionSet& o = kSets[state.range(0)];
  antialias = o.aa;
  showbloom = o.bloom;
  showdof = o.dof;
  showmotionblur = o.blur;
  ssao_enabled = o.ssao;
  GFXDETAILS = o.details;
  cinematicmode = o.cinematic;
  raysvis = o.rays;
  const double all0 = ProcessCpuSeconds();
  for (auto _ : state) {
    tavtest::RunPostProcessChain();
    glFinish();
  }
  // Processor time of every thread (the renderer's too): a figure other loads disturb less.
  state.counters["all threads ms"] = 1000.0 * (ProcessCpuSeconds() - all0) / static_cast<double>(state.iterations());
  cinematicmode = false;
}
BENCHMARK(BM_PostProcessChain)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// n lights of radius 3 on a grid in front of the wall, all in view.
void AddLights(int n) {
  g_light_max = 0;
  g_visible_light = false;
  for (int i = 0; i < n && i < MAX_LIGHTS; i++) {
    TAV_Light& l = g_light[g_light_max++];
    dMatrix m = GetIdentityMatrix();
    m.posit = dVector(-9.0f + 18.0f * (i % 40) / 39.0f, -5.0f + 10.0f * (i / 40) / 24.0f, -18.0f, 1.0f);
    l = TAV_Light(nullptr, dVector(1.0f, 0.6f, 0.3f, 1.0f), m, 3.0f, 0.5f, true);
    l.visible = true;
    g_visible_light = true;
  }
}

void BM_DeferredLights(benchmark::State& state) {
  if (!Prepare(state)) return;
  antialias = 0;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    AddLights(n);
    state.ResumeTiming();
    DeferredLightsRenderNormal();
    DeferredLightsRender();
    DeferredLightsRenderQuad();
    glFinish();
  }
  state.counters["lights"] = n;
}
BENCHMARK(BM_DeferredLights)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The cockpit instruments at 1280 x 720: 0 the panel into its texture alone (as the cockpit view
// draws it every frame), 1 the screen HUD alone, 2 both.
void BM_CockpitInstruments(benchmark::State& state) {
  if (!Prepare(state)) return;
  tavtest::PhysicWorld world;
  auto body = tavtest::MakeBox(world, btVector3(1, 1, 2), 10.0f, tavtest::At(100, 60, 100));
  body->body->setLinearVelocity(btVector3(3, 1, 20));
  TAV_PhysicRigid* saved = g_helicopter.body;
  g_helicopter.body = body.get();
  g_heli_dlc.active = false;
  const bool panel = state.range(0) != 1;
  hudposition = state.range(0) == 0 ? 2 : 0;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  PushScreenOrtho();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_TEXTURE_2D);
  const double all0 = ProcessCpuSeconds();
  for (auto _ : state) {
    DrawCockpitCircles(panel, 0, 0, 0);
    glFinish();
  }
  state.counters["all threads ms"] = 1000.0 * (ProcessCpuSeconds() - all0) / static_cast<double>(state.iterations());
  PopScreenOrtho();
  hudposition = 0;
  g_helicopter.body = saved;
}
BENCHMARK(BM_CockpitInstruments)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
