// Start-up time to the first frame, and frames per second of a flight over map 01 with its
// buildings, trees, grass, clouds and level walkers, a mission's people and three ships beside the
// flight path, at 1280 x 720 at the lowest detail (with the first start's effects, and with every
// optional effect off) and the default detail level, with the per-stage
// profiling counters (milliseconds per frame) as benchmark counters; and the same scene under an
// overcast, rainy sky with birds, a forest beside the start and burning particles at each of the
// three detail levels, whose "updates", "birds", "grass", "clouds", "flares", "outside" (rain) and
// "terrain render" (trees) counters give the cost of each environment system; and from about 100
// units over the map's forest and coast at the lowest and the default detail level. Every case
// also reports, per counted pass ("terrain", "water", "tree billboards", "tree models",
// "minimap"), the samples it writes in a frame. Runs the real start-up (menus skipped, the
// scripted take-off flown) and frame loop in this process; needs a display (xvfb-run with Mesa's
// llvmpipe) and the game's data folders in the working folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include <GL/glew.h>

#include <vector>

#include "TAV_CascadedShadow.h"
#include "birds.h"
#include "buildings.h"
#include "clouds.h"
#include "flares.h"
#include "forest_view.h"
#include "game_in_process.h"
#include "init.h"
#include "menu.h"
#include "missions.h"
#include "missions_actors.h"
#include "physic_update.h"
#include "render_stages.h"
#include "startup.h"
#include "terrain.h"
#include "test_util.h"
#include "trees.h"
#include "vehicles.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool s_started = false;
int s_code = -1;

// Options of a first start, but a 1280 x 720 window.
void WriteOptions(const std::string& folder) {
  std::string tuvo = folder + "/TUVO";
  mkdir(tuvo.c_str(), 0777);
  int32_t ints[12] = {1280, 720, 0, 1, 1, 1, 2, 300, 5, 0, 5, 1};
  float volumes[2] = {0.7f, 0.4f};
  int32_t tail[2] = {1, 1};
  std::string bytes(reinterpret_cast<const char*>(ints), sizeof ints);
  bytes.append(reinterpret_cast<const char*>(volumes), sizeof volumes);
  bytes.append(reinterpret_cast<const char*>(tail), sizeof tail);
  tavtest::WriteFile(tuvo + "/ini.gam", bytes);
}

// The people of a map-01 mission stand around the start and three of the map's ships float on the
// nearest sea; then the scripted take-off is flown until the helicopter hovers in the chase view.
void PopulateFlight() {
  static bool s_populated = false;
  if (s_populated) return;
  s_populated = true;
  char path[300];
  snprintf(path, sizeof(path), "localization/%s/data/map01/mission1.txt", LocalizationCode());
  if (TAV_MissionPrepare(path)) {
    TAV_MissionBuild();
    int n = 0;
    for (TAV_Actor& a : g_actor) {
      if (!a.in_world) continue;
      const float angle = 0.9f * n++;
      a.posit.x = mapstartgx + 60.0f * std::cos(angle);
      a.posit.z = mapstartgz + 60.0f * std::sin(angle);
      a.posit.y = GetLandHeight(a.posit.x, a.posit.z);
    }
  }
  int ships = 0;
  for (float r = 100.0f; r < 6000.0f && ships < 3; r += 50.0f) {
    for (int k = 0; k < 36 && ships < 3; k++) {
      const float x = mapstartx + r * std::cos(k * 0.1745f), z = mapstartz + r * std::sin(k * 0.1745f);
      if (GetLandHeight(x, z) > -8.0f || g_ship[ships].model.num_triangles == 0) continue;
      ShipCreate(&g_ship[ships], x, 0.0f, z, 30.0f * k, 60.0f, -1, dVector(0, 0, 0, 0));
      ++ships;
      k += 6;  // the next ship a little further round
    }
  }
  g_ships_num = ships;
  TAV_SetShadowQuality(texturedetails);  // as the hangar hands it over on the way into flight
  skyboxchange = 0.5f;  // fair weather: half the cloud field, no rain
  raindensity = 0.0f;
  // The scripted take-off (the frame loop's own script, which the bench drives frame by frame).
  g_script_frames = 999999;
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  // Until the whole sequence is flown: the chase view at the start already looks like its end.
  while (!(ScriptSequenceDone() && g_helicopter.autohover && g_camera_mode == 1) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(600)) {
    RunFrame();
    ++frames;
  }
  // A fixed chase view from a little above, with the horizon in the upper third: the start-up's
  // first mouse reading (wherever the display's pointer lies) turns the view by an amount that
  // depends on the frame rate, so without this the runs would measure anything from the sky
  // alone to the ground alone.
  g_rot_x = 0.0f;
  g_rot_y = -15.0f;
  fprintf(stderr, "take-off flown in %d frames, %.0f units above the ground\n", frames,
          vehicle[0].posit[1] - GetLandHeight(vehicle[0].posit[0], vehicle[0].posit[2]));
}

void StartOnce() {
  if (s_started) return;
  s_started = true;
  // Skips the profile screen and the menu into free flight on map 01 and flies the take-off.
  const std::string home = tavtest::PrepareFreeFlight("bench_frame", "1000000");
  WriteOptions(home);
  static char name[] = "rotorvigil";
  static char dev[] = "devmode";
  char* argv[] = {name, dev, nullptr};
  s_code = tavtest::StartUpInThisProcess(2, argv);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    StartOnce();
    if (s_code != 0) {
      state.SkipWithError("start-up failed (no display or data?)");
      return;
    }
    RunFrame();
  }
  state.counters["width"] = scwidth;
  state.counters["height"] = scheight;
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// With BENCH_FRAME_SHOT=prefix set, the frame on screen is written to prefix<detail>.ppm, so a
// change meant to be cheaper can be checked for drawing the same picture.
void SaveShownFrame(const char* tag) {
  const char* prefix = getenv("BENCH_FRAME_SHOT");
  if (!prefix || !*prefix) return;
  const std::vector<unsigned char> rgb = tavtest::ShownPicture();
  const std::string path = std::string(prefix) + tag + ".ppm";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", scwidth, scheight);
  for (int y = scheight - 1; y >= 0; --y) fwrite(&rgb[static_cast<size_t>(y) * scwidth * 3], 1, static_cast<size_t>(scwidth) * 3, f);
  fclose(f);
}

// place, when given, puts the helicopter and the camera where the case looks from before every
// frame, after the take-off.
void FrameAtDetail(benchmark::State& state, int detail, const char* tag, void (*place)() = nullptr) {
  StartOnce();
  if (s_code != 0) {
    state.SkipWithError("start-up failed (no display or data?)");
    return;
  }
  PopulateFlight();
  const auto frame = [place] {
    if (place) place();
    RunFrame();
  };
  GFXDETAILS = detail;
  // The flight's clock starts at a time of day of its own each run; the figures of two runs compare
  // only under the same sun (shadows, rays, night lights), so every case flies at the default
  // start time.
  possx = g_default_timeofday;
  timestesting = false;
  for (int i = 0; i < 20; ++i) frame();  // settle the rate filter and the level
  const double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations());  // items per second = frames per second
  // Processor time per frame, of the main thread (llvmpipe shades vertices and bins triangles
  // there) and of every thread: figures that other loads on the machine disturb less than the
  // wall time.
  const double frames_run = static_cast<double>(state.iterations());
  state.counters["main thread ms"] = 1000.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) / frames_run;
  state.counters["all threads ms"] = 1000.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0) / frames_run;
  // Per-stage counters, measured over extra frames (their glFinish calls would slow the above).
  timestesting = true;
  frame();  // the first measured frame's first counter would span the whole timed run above
  // Per stage: wall milliseconds ("ms"), processor milliseconds of every thread ("cpu") and of the
  // main thread ("main").
  std::map<std::string, double> sum, cpu, main_cpu;
  const int frames = 30;
  for (int f = 0; f < frames; ++f) {
    frame();
    for (int i = 0; i < ft_check_counter; ++i) {
      sum[ft_counter[i].name] += ft_counter[i].last;
      cpu[ft_counter[i].name] += ft_counter[i].cpu_last;
      main_cpu[ft_counter[i].name] += ft_counter[i].main_last;
    }
  }
  timestesting = false;
  // Per pass: the samples it writes, over a few more frames (each count waits for its pass).
  std::map<std::string, double> samples;
  const int counted = 5;
  g_count_pass_samples = true;
  for (int f = 0; f < counted; ++f) {
    frame();
    for (int i = 0; i < g_pass_samples_count; ++i)
      samples[g_pass_samples[i].name] += static_cast<double>(g_pass_samples[i].samples);
  }
  g_count_pass_samples = false;
  SaveShownFrame(tag);
  for (const auto& s : samples) state.counters[s.first + " samples"] = s.second / counted;
  for (const auto& s : sum) state.counters[s.first + "ms"] = 1000.0 * s.second / frames;
  for (const auto& s : cpu) state.counters[s.first + "cpu"] = 1000.0 * s.second / frames;
  for (const auto& s : main_cpu) state.counters[s.first + "main"] = 1000.0 * s.second / frames;
  int people = 0;
  for (const TAV_Actor& a : g_actor) people += a.in_world ? 1 : 0;
  state.counters["people"] = people;
  state.counters["walkers"] = g_walker_max;
  state.counters["ships"] = g_ships_num;
  state.counters["buildings"] = MAXBUILDINGS;
  state.counters["trees"] = MAXTREES;
  state.counters["height"] = vehicle[0].posit[1] - GetLandHeight(vehicle[0].posit[0], vehicle[0].posit[2]);
}


void BM_FrameLowestDetail(benchmark::State& state) { FrameAtDetail(state, 0, "lowest"); }
// The lowest detail with every optional effect off (anti-aliasing, bloom, depth of field, motion
// blur): what a first start on a software renderer chooses.
void BM_FrameLowestNoEffects(benchmark::State& state) {
  const int aa = antialias;
  const bool bloom = showbloom, dof = showdof, blur = showmotionblur;
  antialias = -1;
  showbloom = showdof = showmotionblur = false;
  FrameAtDetail(state, 0, "lowest_no_effects");
  antialias = aa;
  showbloom = bloom;
  showdof = dof;
  showmotionblur = blur;
}
void BM_FrameDefaultDetail(benchmark::State& state) { FrameAtDetail(state, 2, "default"); }
BENCHMARK(BM_FrameLowestDetail)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLowestNoEffects)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDefaultDetail)->MinTime(3.0)->Unit(benchmark::kMillisecond);

// From about 100 units over the map's forest and its coast, the helicopter held in the air in front
// of the camera: the billboards and the close tree models, the ground and the sea fill the view.
void BM_FrameOverForest(benchmark::State& state) {
  const int detail = static_cast<int>(state.range(0));
  const std::string tag = "forest" + std::to_string(detail);
  FrameAtDetail(state, detail, tag.c_str(), tavtest::PlaceForestView);
  tavtest::LeaveForestView();
}
BENCHMARK(BM_FrameOverForest)->Arg(0)->Arg(2)->MinTime(3.0)->Unit(benchmark::kMillisecond);

// Weather, birds, a forest and a fire around the start, as a level generation would leave them.
void PopulateEnvironment() {
  srand(1);
  GenerateClouds();
  for (rain_t& r : rain) {
    const int r1 = rand(), r2 = rand(), r3 = rand(), r4 = rand();
    r.x = ((r1 % 800 - 150) + (r3 % 3000) * 0.02f - 30) * 25;
    r.z = ((r2 % 800 - 150) + (r4 % 3000) * 0.02f - 30) * 25;
    r.spare = (rand() % 100) * 0.01f;
  }
  skyboxchange = 1.0f;
  raindensity = 1.0f;
  AddBirds();
  const float sx = mapstartgx, sz = mapstartgz;
  MAXTREES = 0;
  for (int i = 0; i < 2000 && tree; i++) {
    tree_t& t = tree[MAXTREES++];
    t = tree_t{};
    t.x = sx + 60.0f + (i % 40) * 6.0f;
    t.z = sz - 120.0f + (i / 40) * 6.0f;
    t.y = GetLandHeight(t.x, t.z) - 0.2f;
    t.size = 6.0f;
    t.top = t.y + 3.5f * t.size;
    t.kind = i % 4;
    t.u0 = 0.25f * t.kind + 0.01f;
    t.u1 = t.u0 + 0.23f;
    t.present = t.generated = 1;
    t.cell_x = static_cast<int>(t.x / POLE_CELL);
    t.cell_z = static_cast<int>(t.z / POLE_CELL);
    t.shader_matrix = BuildTreeSMatrix(t.x, t.y, t.z, t.x * t.z * 10.0f, 0, 0, t.size);
    // The vegetation refresh keeps these up to date once the camera moves.
    pole_cell_t& cell = pole[t.cell_x][t.cell_z];
    cell.tree = 1;
    cell.grass = 300;
    cell.near = 1;
    cell.camera_distance = sqrtf((t.x - sx) * (t.x - sx) + (t.z - sz) * (t.z - sz));
  }
  for (int i = 0; i < 1000; i++)
    AddFlare(i % 2 == 0 ? 0 : 2 + i % 3, sx + 30.0f, GetLandHeight(sx, sz) + 2.0f, sz, 2.0f, 200.0f + i % 100,
             static_cast<float>(i % 360), -80.0f, 0.05f, 1.0f, 1.0f);
}

void BM_EnvironmentAtDetail(benchmark::State& state) {
  StartOnce();
  if (s_code != 0) {
    state.SkipWithError("start-up failed (no display or data?)");
    return;
  }
  PopulateEnvironment();
  const int detail = static_cast<int>(state.range(0));
  const std::string tag = "environment" + std::to_string(detail);
  FrameAtDetail(state, detail, tag.c_str());
  skyboxchange = 0.0f;
  raindensity = 0.0f;
}
BENCHMARK(BM_EnvironmentAtDetail)->DenseRange(0, 2)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
