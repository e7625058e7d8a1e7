// Start-up time to the first frame, and frames per second of the free-flight scene at 1280 x 720
// at the lowest and the default detail levels, with the per-stage profiling counters (milliseconds
// per frame) as benchmark counters. Runs the real start-up and frame loop in this process; needs a
// display (xvfb-run with Mesa's llvmpipe) and the game's data folders in the working folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "init.h"
#include "menu.h"
#include "startup.h"
#include "test_util.h"

namespace {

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

void StartOnce() {
  if (s_started) return;
  s_started = true;
  std::string home = tavtest::MakeTempSubdir("bench_frame");
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("CI", "1", 1);
  WriteOptions(home);
  static char name[] = "rotorvigil";
  static char dev[] = "devmode";
  char* argv[] = {name, dev, nullptr};
  // Start-up sends the standard streams to the log; the report comes back after it.
  fflush(stdout);
  int out = dup(1), err = dup(2);
  s_code = StartUp(2, argv);
  fflush(stdout);
  fflush(stderr);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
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

void FrameAtDetail(benchmark::State& state, int detail) {
  StartOnce();
  if (s_code != 0) {
    state.SkipWithError("start-up failed (no display or data?)");
    return;
  }
  GFXDETAILS = detail;
  timestesting = false;
  for (int i = 0; i < 20; ++i) RunFrame();  // settle the rate filter and the level
  for (auto _ : state) RunFrame();
  state.SetItemsProcessed(state.iterations());  // items per second = frames per second
  // Per-stage counters, measured over extra frames (their glFinish calls would slow the above).
  timestesting = true;
  std::map<std::string, double> sum;
  const int frames = 30;
  for (int f = 0; f < frames; ++f) {
    RunFrame();
    for (int i = 0; i < ft_check_counter; ++i) sum[ft_counter[i].name] += ft_counter[i].last;
  }
  timestesting = false;
  for (const auto& s : sum) state.counters[s.first + "ms"] = 1000.0 * s.second / frames;
}

void BM_FrameLowestDetail(benchmark::State& state) { FrameAtDetail(state, 0); }
void BM_FrameDefaultDetail(benchmark::State& state) { FrameAtDetail(state, 2); }
BENCHMARK(BM_FrameLowestDetail)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDefaultDetail)->MinTime(3.0)->Unit(benchmark::kMillisecond);

}  // namespace
