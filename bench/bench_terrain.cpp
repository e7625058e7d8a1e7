// The terrain part of the level generation for a full 500 x 500 map (height map, smoothing,
// normals, forest, road and normal images, slope factor, collision body, trees, grass and the
// three meshes; goal under 1 s in Release), and the terrain and sea draw per frame at 1280 x 720
// for each detail level with the game's programs, and at the lowest with the sky drawn first or
// behind the ground (needs a display: xvfb-run with Mesa's llvmpipe, and the shader folder and
// models in the working folder); the grass of a full window (rebuild and draw) and the tree
// billboards' rebuild.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "generate_terrain.h"
#include "gl_env.h"
#include "grass.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "trees.h"
#include "vegetation_grid.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::vector<float> IslandHeights() {
  std::vector<float> h(500 * 500);
  for (int z = 0; z < 500; z++) {
    for (int x = 0; x < 500; x++) {
      const float dx = (x - 250) / 250.0f, dz = (z - 250) / 250.0f;
      const float island = 260.0f * (1.0f - 1.6f * std::sqrt(dx * dx + dz * dz));
      h[z * 500 + x] = island + 25.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f);
    }
  }
  return h;
}

uint32_t Forest(float x, float z) { return std::sin(x * 0.05f) * std::cos(z * 0.05f) > 0 ? 0xB40000u : 0u; }
uint32_t Normal(float x, float) { return std::fmod(x, 40.0f) < 30.0f ? 0x8080FFu : 0xC08060u; }
uint32_t Road(float x, float) { return std::fabs(x - 250.0f) < 0.3f ? 0x606060u : 0u; }

struct MapFiles {
  tavtest::TerrainGrid grid;
  tavtest::TerrainFolder folder{"bench_terrain"};
  MapFiles() {
    folder.WriteHeightMap(1, IslandHeights(), true);
    folder.WritePicture("gfx/maps/map01/addtex.png", 1024, Forest);
    folder.WritePicture("gfx/maps/map01/heightmap_NRM_NRM.png", 1024, Normal);
    folder.WritePicture("gfx/maps/map01/roadmap.png", 4096, Road);
  }
};

void BM_GenerateTerrainPart(benchmark::State& state) {
  MapFiles files;
  if (!InitPhysic()) {
    state.SkipWithError("no physics world");
    return;
  }
  for (auto _ : state) {
    AllocSurfaceTable();
    ReadHeightMap(1);
    SmoothTerrainHeights();
    GenerateTerrainNormals();
    LoadForestMap(1);
    AllocRoadTable(4096);
    LoadRoadMap(1);
    LoadNormalMap(1);
    ComputeSlopeFactors();
    BuildTerrainCollision();
    PlaceTrees();
    PlaceGrass();
    FreeMapTables();
    UpdateLowTerrain();
    UpdateTerrain();
    UpdateFoam();
  }
  state.counters["trees"] = MAXTREES;
  delete g_physic_terrain;
  g_physic_terrain = nullptr;
  FreePhysic();
}
BENCHMARK(BM_GenerateTerrainPart)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 1280 x 720 colour and depth target in the shared context, bound with its viewport for the
// object's life.
class Target1280 {
 public:
  Target1280() {
    glGenFramebuffersEXT(1, &fbo_);
    glGenRenderbuffersEXT(1, &colour_);
    glGenRenderbuffersEXT(1, &depth_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 1280, 720);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, 1280, 720);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colour_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_);
    glViewport(0, 0, 1280, 720);
  }
  ~Target1280() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &fbo_);
    glDeleteRenderbuffersEXT(1, &colour_);
    glDeleteRenderbuffersEXT(1, &depth_);
  }
  Target1280(const Target1280&) = delete;
  Target1280& operator=(const Target1280&) = delete;

 private:
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
};

void BM_TerrainDraw(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError("no display");
    return;
  }
  // The terrain and sea programs as the game draws them (the shader folder is in the working folder).
  LoadShaders();
  tavtest::TerrainGrid grid;
  FillTerrainGrid(IslandHeights().data());
  SmoothTerrainHeights();
  GenerateTerrainNormals();
  GenTerrainData();
  UpdateLowTerrain();
  UpdateTerrain();
  UpdateFoam();
  BuildWaterVBO();
  Target1280 target;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1280.0 / 720.0, TerrainNearPlane(300.0f, 20.0f), 200000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(20, 1, 0, 0);  // a chase view over the island's shore
  glTranslatef(-6250, -300, -11000);
  cam = t_camera{};  // the camera the drawing orders the ground by
  cam.x = 6250;
  cam.y = 300;
  cam.z = 11000;
  g_Frustum.UpdateFrustum();  // the main pass draws only the terrain inside the view
  glEnable(GL_DEPTH_TEST);
  GFXDETAILS = static_cast<int>(state.range(0));
  // The sky dome: 0 none, 1 drawn first and covered, 2 drawn behind the water and ground.
  const int sky = static_cast<int>(state.range(1));
  if (sky > 0) g_model_skysphere.Load("models/sky/sphere.ms3d", true);
  const double all0 = ProcessCpuSeconds();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sky == 1) DrawSky(cam.x, cam.y, cam.z);
    DrawWater(1.0f);
    if (GFXDETAILS > 1) DrawFoam();
    DrawTerrain();
    if (sky == 2) DrawSkyBehind();
    if (GFXDETAILS > 0) DrawLowTerrain();  // the reflection pass's low mesh
    glFinish();
  }
  if (sky > 0) g_model_skysphere.Unload(0);
  state.counters["all threads ms"] = 1000.0 * (ProcessCpuSeconds() - all0) / static_cast<double>(state.iterations());
  state.counters["vertices"] = maxvbo;
  state.counters["drawn"] = terrain_drawn_vertices;
  KillTerrainData();
  RemoveShaders();
}
BENCHMARK(BM_TerrainDraw)
    ->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({0, 1})->Args({0, 2})
    ->Unit(benchmark::kMillisecond);

// The island with open grass on every cell, all near the camera, and the blade pattern made.
void GrassyIsland() {
  FillTerrainGrid(IslandHeights().data());
  for (int x = 0; x < POLE_SIZE; x++)
    for (int z = 0; z < POLE_SIZE; z++) {
      pole[x][z].grass = 2000;
      pole[x][z].near = 1;
      pole[x][z].camera_distance = 60.0f;
    }
  GenGrassData();
}

// The grass of a full window of open grass (64 cells of 2,000 blades) seen from a chase view at
// 1280 x 720 with the game's programs: the blades' vertex stage and set-up run on the main thread.
void BM_GrassDraw(benchmark::State& state) {
  if (!tavtest::GlAvailable()) {
    state.SkipWithError("no display");
    return;
  }
  LoadShaders();
  tavtest::TerrainGrid grid;
  GrassyIsland();
  Target1280 target;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1280.0 / 720.0, 0.5, 2000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  cam = t_camera{};
  cam.x = 6250;
  cam.z = 6250;
  const float ground = GetLandHeight(cam.x, cam.z);
  cam.y = ground + 4.0f;
  gluLookAt(cam.x, cam.y, cam.z, cam.x, ground + 1.0f, cam.z - 40.0, 0, 1, 0);
  g_Frustum.UpdateFrustum();
  UpdateGrass();
  glEnable(GL_DEPTH_TEST);
  const double all0 = ProcessCpuSeconds();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawGrass(0.4f);
    glFinish();
  }
  state.counters["all threads ms"] = 1000.0 * (ProcessCpuSeconds() - all0) / static_cast<double>(state.iterations());
  state.counters["blades"] = (grassmaxvbo + grassmaxvbo2) / 3;
  KillGrassData();
  RemoveShaders();
}
BENCHMARK(BM_GrassDraw)->Unit(benchmark::kMillisecond);

// The grass layers rebuilt for a full window of open grass (main thread, five times a second of
// game time); the buffers only when a context exists.
void BM_GrassUpdate(benchmark::State& state) {
  tavtest::TerrainGrid grid;
  GrassyIsland();
  cam = t_camera{};
  cam.x = 6250;
  cam.z = 6250;
  memset(g_Frustum.planes, 0, sizeof(g_Frustum.planes));
  for (auto& plane : g_Frustum.planes) plane[3] = 1e9f;  // everything inside
  for (auto _ : state) UpdateGrass();
  state.counters["blades"] = (grassmaxvbo + grassmaxvbo2) / 3;
  KillGrassData();
}
BENCHMARK(BM_GrassUpdate)->Unit(benchmark::kMillisecond);

// The tree billboards rebuilt with 40,000 trees in range (main thread, at every vegetation refresh:
// whenever the camera changes its cell or turns); the buffers only when a context exists.
void BM_TreeBillboardUpdate(benchmark::State& state) {
  tavtest::VegetationGrid grid(20.0f, 500.0f, 40000);
  for (int i = 0; i < 40000; i++) grid.AddTree(5000.0f + (i % 200) * 12.0f, 5000.0f + (i / 200) * 12.0f, i % 4);
  MAXTREESRANGE = 150;
  cam = t_camera{};
  cam.x = 6250;
  cam.z = 6250;
  tavtest::FrustumEverything();
  for (auto _ : state) UpdateTreesVBO();
  state.counters["billboards"] = treemaxvbo / 4;
}
BENCHMARK(BM_TreeBillboardUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
