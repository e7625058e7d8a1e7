// Load time of a MilkShape 3D model of realistic size (about 30000 triangles in four groups, a
// 24-joint skeleton with 60 rotation and 60 position keys per joint, every optional section) in
// client-array mode, so no OpenGL context is needed. The file is written once by the tests' MS3D
// builder into a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ms3d_builder.h"
#include "TAV_Ms3d_model.h"

namespace {

const std::string& ModelPath() {
  static std::string path;
  if (path.empty()) {
    char dir[] = "/tmp/tav_bench_ms3dXXXXXX";
    if (!mkdtemp(dir)) return path;
    path = std::string(dir) + "/grid.ms3d";
    ms3dtest::Model m = ms3dtest::Grid(30000, 24, 60);
    m.comments = true;
    m.material_comments = {{0, "#cull #AlphaRef 0.5", {}}, {1, "#mask #nl", {}}};
    m.vertex_extras = true;
    m.joint_extras = true;
    m.model_extras = true;
    if (!ms3dtest::Write(path, m)) path.clear();
  }
  return path;
}

void BM_LoadClientArrays(benchmark::State& state) {
  const std::string& path = ModelPath();
  if (path.empty()) {
    state.SkipWithError("cannot write the model file");
    return;
  }
  TAV_Ms3d_Init(false);
  TAV_Ms3d_EnableLOD(false);
  TAV_Ms3d_model model;
  double triangles = 0;
  for (auto _ : state) {
    bool ok = model.Load(path.c_str(), false);
    benchmark::DoNotOptimize(ok);
    triangles = model.num_triangles;
    model.Unload(0);
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_LoadClientArrays)->Unit(benchmark::kMillisecond);

}  // namespace
