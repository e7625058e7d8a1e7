// Speed of the per-frame culling and distance code: the frustum sphere test over many bounding
// spheres, and the fast square root and arc tangent beside the library functions they replace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "calculates.h"
#include "dMatrix.h"
#include "tav_frustum.h"

namespace {

std::vector<float> RandomFloats(size_t n, float lo, float hi, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(n);
  for (float& f : v) f = d(gen);
  return v;
}

// Builds a fixed frustum from a column-major perspective matrix with a 60 degree vertical field,
// aspect 1.6, near plane 0.5 and far plane 5000, and a view turned by yaw 0.7 and pitch -0.2 and
// moved to (-100, -50, 30).
TAV_Frustum MakeFrustum() {
  float proj[16] = {};
  const float t = 1.0f / std::tan(60.0f * 3.14159265f / 360.0f);
  proj[0] = t / 1.6f;
  proj[5] = t;
  // With far 5000 and near 0.5 this is (f + n) / (n - f), about -1.0002.
  proj[10] = (5000.0f + 0.5f) / (0.5f - 5000.0f);
  proj[11] = -1.0f;
  proj[14] = 2.0f * 5000.0f * 0.5f / (0.5f - 5000.0f);
  dMatrix view = dYawMatrix(0.7f) * dPitchMatrix(-0.2f);
  view.posit = dVector(-100.0f, -50.0f, 30.0f, 1.0f);
  float modl[16];
  // The view's 16 floats are handed over as the model-view matrix.
  std::memcpy(modl, &view, sizeof(modl));
  TAV_Frustum f;
  f.UpdateFrustum(proj, modl);
  return f;
}

void BM_SphereInFrustum(benchmark::State& state) {
  const TAV_Frustum f = MakeFrustum();
  const size_t n = 4096;
  // Seeds 1 and 2 give the same 4096 centres in a ±3000 cube and radii of 1 to 50 on every run, so
  // runs compare.
  const std::vector<float> c = RandomFloats(3 * n, -3000.0f, 3000.0f, 1);
  const std::vector<float> r = RandomFloats(n, 1.0f, 50.0f, 2);
  for (auto _ : state) {
    int visible = 0;
    for (size_t i = 0; i < n; i++) {
      visible += f.SphereInFrustum(dVector(c[3 * i], c[3 * i + 1], c[3 * i + 2], 1.0f), r[i]);
    }
    // Summing the results and passing the sum here keeps the tests from being optimised away.
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_SphereInFrustum);

void BM_UpdateFrustum(benchmark::State& state) {
  const TAV_Frustum base = MakeFrustum();
  // Fixed simple matrices, the same on every iteration, so only the plane extraction is timed.
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -1, 0};
  float modl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
  TAV_Frustum f = base;
  for (auto _ : state) {
    f.UpdateFrustum(proj, modl);
    benchmark::DoNotOptimize(f.planes);
  }
}
BENCHMARK(BM_UpdateFrustum);

template <float (*Root)(float)>
void BM_SquareRoot(benchmark::State& state) {
  const std::vector<float> x = RandomFloats(4096, 0.0f, 1e6f, 3);
  for (auto _ : state) {
    float sum = 0.0f;
    for (float v : x) sum += Root(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * x.size()));
}
// A plain float(float) wrapper, because std::sqrt is overloaded and cannot bind to the template's
// function-pointer parameter.
float LibrarySqrt(float x) { return std::sqrt(x); }
BENCHMARK_TEMPLATE(BM_SquareRoot, assSqrt);
BENCHMARK_TEMPLATE(BM_SquareRoot, LibrarySqrt);

template <float (*Atan)(float, float)>
void BM_ArcTangent(benchmark::State& state) {
  const std::vector<float> y = RandomFloats(4096, -100.0f, 100.0f, 4);
  const std::vector<float> x = RandomFloats(4096, -100.0f, 100.0f, 5);
  for (auto _ : state) {
    float sum = 0.0f;
    for (size_t i = 0; i < x.size(); i++) sum += Atan(y[i], x[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * x.size()));
}
// Wraps the overloaded std::atan2 for the same reason.
float LibraryAtan2(float y, float x) { return std::atan2(y, x); }
BENCHMARK_TEMPLATE(BM_ArcTangent, fast_atan2f);
BENCHMARK_TEMPLATE(BM_ArcTangent, LibraryAtan2);

void BM_CheckDistance(benchmark::State& state) {
  const std::vector<float> p = RandomFloats(4 * 4096, -6000.0f, 6000.0f, 6);
  for (auto _ : state) {
    float sum = 0.0f;
    // Four floats per call, so 4096 calls per iteration, which is the item count reported below.
    for (size_t i = 0; i + 3 < p.size(); i += 4) sum += CheckDistance(p[i], p[i + 1], p[i + 2], p[i + 3]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 4096));
}
BENCHMARK(BM_CheckDistance);

}  // namespace
