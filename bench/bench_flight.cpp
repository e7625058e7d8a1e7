// Cost of one whole game frame for the flown helicopter: UpdateGame with its two world steps, the
// helicopter update, the flight controls, the chase camera's sphere sweep and the effects, over a
// triangle-mesh terrain with 300 static and 30 dynamic bodies. The helicopter hovers under
// auto-hover with a little cyclic and pedal so the controls do their full work.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/game/test_flight_fixture.h"

namespace {

using namespace flighttest;

constexpr int kCells = 120;
constexpr float kCell = 12.5f;

// A gently rolling terrain mesh around the start, its top near the plain ground height.
std::unique_ptr<TAV_PhysicRigid> MakeTerrain(btDynamicsWorld* world) {
  btTriangleMesh* mesh = new btTriangleMesh(true, true);
  const float x0 = kStartX - kCells * kCell * 0.5f, z0 = kStartZ - kCells * kCell * 0.5f;
  auto h = [](float x, float z) { return kGround - 1.0f + 0.5f * sinf(x * 0.05f) * cosf(z * 0.04f); };
  for (int i = 0; i < kCells; i++)
    for (int j = 0; j < kCells; j++) {
      const float xa = x0 + i * kCell, za = z0 + j * kCell, xb = xa + kCell, zb = za + kCell;
      const btVector3 a(xa, h(xa, za), za), b(xb, h(xb, za), za), c(xb, h(xb, zb), zb),
          d(xa, h(xa, zb), zb);
      mesh->addTriangle(a, b, c);
      mesh->addTriangle(a, c, d);
    }
  auto terrain = std::make_unique<TAV_PhysicRigid>(world, new btBvhTriangleMeshShape(mesh, true),
                                                   0.0f, GetIdentityMatrix());
  terrain->meshes.push_back(mesh);
  return terrain;
}

void BM_GameFrameFlownHelicopter(benchmark::State& state) {
  tavtest::TempDirRemovedAtExit();
  FlightWorld w;
  btDynamicsWorld* world = w.world();
  std::unique_ptr<TAV_PhysicRigid> terrain = MakeTerrain(world);
  std::vector<std::unique_ptr<TAV_PhysicRigid>> bodies;
  // 300 static buildings in a ring 40..400 units out, 30 dynamic crates resting near the start.
  for (int i = 0; i < 300; i++) {
    const float a = i * 0.61f, r = 40.0f + (i % 37) * 10.0f;
    bodies.push_back(tavtest::MakeBox(world, btVector3(3.0f, 4.0f, 3.0f), 0.0f,
                                      tavtest::At(kStartX + r * sinf(a), kGround + 4.0f,
                                                  kStartZ + r * cosf(a))));
  }
  for (int i = 0; i < 30; i++) {
    const float a = i * 0.21f, r = 15.0f + (i % 5) * 3.0f;
    bodies.push_back(tavtest::MakeBox(world, btVector3(0.5f, 0.5f, 0.5f), 50.0f,
                                      tavtest::At(kStartX + r * sinf(a), kGround + 0.5f,
                                                  kStartZ + r * cosf(a))));
  }
  w.StartEngine();
  w.ClimbToHover(8.0f);
  w.Frames(300);

  int frame = 0;
  for (auto _ : state) {
    // A slow pattern of pedal and cyclic inputs keeps every branch of the controls busy.
    const int phase = (frame / 120) % 4;
    g_script[ACTION_YAW_LEFT] = phase == 1 ? 1.0f : 0.0f;
    g_script[ACTION_ROLL_RIGHT] = phase == 2 ? 0.5f : 0.0f;
    g_script[ACTION_PITCH_BACK] = phase == 3 ? 0.5f : 0.0f;
    w.Frame();
    frame++;
  }
  ClearScript();
  state.counters["height"] = w.Height();
  for (auto& b : bodies) b.reset();
  terrain.reset();
}

BENCHMARK(BM_GameFrameFlownHelicopter)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
