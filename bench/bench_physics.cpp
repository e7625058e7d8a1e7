// Cost of the physics layer against plain Bullet. One scene: a 500 x 500-cell triangle-mesh
// terrain, 150 static boxes and 150 static hulls, 30 dynamic boxes and spheres resting on the
// ground; built twice in the same run, once through the layer (TAV_PhysicRigid from models and a
// ready terrain shape, the layer's queries) and once with plain Bullet calls and the same world
// settings. Each benchmark times both and reports the layer's cost over plain Bullet as "ratio":
// one game frame (two steps of half the frame time, no sub-steps, fixed step 1/60), closest-hit
// rays with the flag filter, and sphere sweeps with the flag filter.
#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "ms3d_builder.h"
#include "physic_world.h"
#include "test_util.h"

namespace {

// The terrain grid is 500 x 500 cells of 4 units, so it spans 2000 units on x and z.
constexpr int kCells = 500;
constexpr float kCell = 4.0f;
constexpr float kFrame = 1.0f / 60.0f;

// Ranges from 2 to 14, so the segments' ends at y = 60 and y = -10 lie on either side of the
// ground; Height(0, 0) is 8.
float Height(float x, float z) { return 6.0f * std::sin(x * 0.02f) * std::cos(z * 0.015f) + 8.0f; }

// Terrain triangles of the whole grid, shared by both scenes' meshes.
btTriangleMesh* TerrainMesh() {
  // Both flags ask Bullet for 32-bit indices and four-component vertices. Each call builds its own
  // mesh from the same triangles, so the two scenes never share one mesh object.
  btTriangleMesh* mesh = new btTriangleMesh(true, true);
  for (int i = 0; i < kCells; i++)
    for (int j = 0; j < kCells; j++) {
      float x0 = i * kCell, z0 = j * kCell, x1 = x0 + kCell, z1 = z0 + kCell;
      btVector3 a(x0, Height(x0, z0), z0), b(x1, Height(x1, z0), z0), c(x1, Height(x1, z1), z1),
          d(x0, Height(x0, z1), z1);
      // Two triangles per cell, 500000 in all, split along the a-c diagonal.
      mesh->addTriangle(a, c, b);
      mesh->addTriangle(a, d, c);
    }
  return mesh;
}

// Deterministic placements: a static object per index spread over the terrain, dynamic bodies in
// a small field near the middle.
btVector3 StaticPlace(int i) {
  // fmod keeps x and z within [40, 1960), 40 units in from each edge; for i = 1, x = 137.13 and z
  // = 493.71.
  float x = 40.0f + std::fmod(i * 97.13f, kCells * kCell - 80.0f);
  float z = 40.0f + std::fmod(i * 53.71f + 400.0f, kCells * kCell - 80.0f);
  // One unit above the ground at that point.
  return btVector3(x, Height(x, z) + 1.0f, z);
}

btVector3 DynamicPlace(int i) {
  // Six bodies per row, 5 units apart: the 30 bodies fill x 1000 to 1025 and z 1000 to 1020, each
  // 2.5 units above the ground.
  float x = 1000.0f + (i % 6) * 5.0f, z = 1000.0f + (i / 6) * 5.0f;
  return btVector3(x, Height(x, z) + 2.5f, z);
}

dMatrix Place(const btVector3& p) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(p.x(), p.y(), p.z(), 1);
  return m;
}

// The && chain stops at the first failed write or load, leaving ok false. The house is the 6 x 4 x
// 4 box plus a roof group from y 3 to 5; the crate is a 1.6-unit cube.
struct Models {
  TAV_Ms3d_model box, house, crate;
  bool ok = false;
  Models() {
    TAV_Ms3d_Init(false);
    TAV_Ms3d_EnableLOD(false);
    const std::string dir = tavtest::TempDirRemovedAtExit() + "/";
    const float blo[3] = {-3, -1, -2}, bhi[3] = {3, 3, 2};
    ms3dtest::Model houseModel = tavtest::BoxModel(blo, bhi, "walls");
    const float rlo[3] = {-2, 3, -1.5f}, rhi[3] = {2, 5, 1.5f};
    tavtest::AddBoxGroup(houseModel, rlo, rhi, "roof", "");
    const float clo[3] = {-0.8f, -0.8f, -0.8f}, chi[3] = {0.8f, 0.8f, 0.8f};
    ok = ms3dtest::Write(dir + "box.ms3d", tavtest::BoxModel(blo, bhi)) &&
         ms3dtest::Write(dir + "house.ms3d", houseModel) &&
         ms3dtest::Write(dir + "crate.ms3d", tavtest::BoxModel(clo, chi)) &&
         box.Load((dir + "box.ms3d").c_str(), false) &&
         house.Load((dir + "house.ms3d").c_str(), false) &&
         crate.Load((dir + "crate.ms3d").c_str(), false);
  }
};

// Function-local static: the files are written and loaded once, on first use, and shared by every
// benchmark.
Models& TheModels() {
  static Models m;
  return m;
}

// The world both scenes use, built the same way.
struct World {
  btSoftBodyRigidBodyCollisionConfiguration* config;
  btCollisionDispatcher* dispatcher;
  btDbvtBroadphase* broadphase;
  btSequentialImpulseConstraintSolver* solver;
  btSoftRigidDynamicsWorld* world;
  World() {
    btDefaultCollisionConstructionInfo info;
    // Both scenes get the same pool sizes of 4096 for contact manifolds and collision algorithms.
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    config = new btSoftBodyRigidBodyCollisionConfiguration(info);
    dispatcher = new btCollisionDispatcher(config);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    world = new btSoftRigidDynamicsWorld(dispatcher, broadphase, solver, config);
    // Continuous collision is off in the dispatch info, for both scenes alike.
    world->getDispatchInfo().m_useContinuous = false;
    world->setGravity(btVector3(0, -10, 0));
    world->setLatencyMotionStateInterpolation(false);
    // This is a process-wide Bullet hook, so contacts in both scenes go through the same callback.
    gContactAddedCallback = TAV_PhysicCustomZeroMaterialCombinerCallback;
  }
  ~World() {
    // The world goes first because it holds pointers to the solver, broadphase, dispatcher and
    // configuration.
    delete world;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete config;
  }
  void Frame() {
    // With maxSubSteps 0, Bullet steps by the given time directly and ignores the fixed step, so
    // each call advances exactly half a frame.
    world->stepSimulation(kFrame * 0.5f, 0, 1.0f / 60.0f);
    world->stepSimulation(kFrame * 0.5f, 0, 1.0f / 60.0f);
  }
};

// The scene through the layer.
struct LayerScene {
  World w;
  std::vector<std::unique_ptr<TAV_PhysicRigid>> objects;
  btRigidBody* skip = nullptr;
  LayerScene() {
    Models& m = TheModels();
    btTriangleMesh* mesh = TerrainMesh();
    auto terrain = std::make_unique<TAV_PhysicRigid>(
        w.world, new btBvhTriangleMeshShape(mesh, true, true), 0.0f, GetIdentityMatrix());
    // The layer object keeps the mesh alongside its shape, which refers to it.
    terrain->meshes.push_back(mesh);
    objects.push_back(std::move(terrain));
    // Even i gets a box and odd i a convex hull of the house. With the terrain at index 0,
    // objects[1] is the first box and objects[2] the first hull, which PlainScene copies.
    for (int i = 0; i < 300; i++) {
      if (i % 2 == 0)
        objects.push_back(std::make_unique<TAV_PhysicRigid>(w.world, &m.box, 0.0f, TAV_PHYSIC_BOX,
                                                            Place(StaticPlace(i))));
      else
        objects.push_back(std::make_unique<TAV_PhysicRigid>(
            w.world, &m.house, 0.0f, TAV_PHYSIC_CONVEXHULL, Place(StaticPlace(i))));
    }
    for (int i = 0; i < 30; i++) {
      objects.push_back(std::make_unique<TAV_PhysicRigid>(
          w.world, &m.crate, 100.0f, i % 2 ? TAV_PHYSIC_SPHERE : TAV_PHYSIC_BOX,
          Place(DynamicPlace(i))));
      // Kept awake so every frame simulates all 30 bodies, instead of letting resting ones sleep.
      objects.back()->body->setActivationState(DISABLE_DEACTIVATION);
    }
    // The last dynamic body is the one excluded from the flagged queries, the same way in both
    // scenes.
    skip = objects.back()->body;
    objects.back()->body->setCollisionFlags(objects.back()->body->getCollisionFlags() |
                                            COLLISION_FLAG_RAY_IGNORE);
  }
  // The objects go before w, whose destructor deletes the world they are in.
  ~LayerScene() { objects.clear(); }
};

// The same scene with plain Bullet calls; the hull takes the layer's hull points.
struct PlainScene {
  World w;
  std::vector<btCollisionShape*> shapes;
  std::vector<btRigidBody*> bodies;
  btTriangleMesh* mesh = nullptr;
  btRigidBody* skip = nullptr;

  // Static bodies (mass 0) get zero inertia and no continuous-collision settings; moving ones get
  // a CCD threshold of 1 and the given swept radius.
  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, float swept) {
    btVector3 inertia(0, 0, 0);
    if (mass != 0) shape->calculateLocalInertia(mass, inertia);
    // Each body gets its own motion state, deleted in the destructor because btRigidBody does not
    // own it.
    auto* state = new btDefaultMotionState(btTransform(btMatrix3x3::getIdentity(), at));
    btRigidBody* body = new btRigidBody(mass, state, shape, inertia);
    // Clears Bullet's implicit gyroscopic-force flag on every body.
    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    if (mass != 0) {
      body->setCcdMotionThreshold(1.0f);
      body->setCcdSweptSphereRadius(swept);
    }
    w.world->addRigidBody(body);
    bodies.push_back(body);
    return body;
  }

  explicit PlainScene(const LayerScene& layer) {
    Models& m = TheModels();
    mesh = TerrainMesh();
    shapes.push_back(new btBvhTriangleMeshShape(mesh, true, true));
    Add(shapes.back(), 0, btVector3(0, 0, 0), 0);
    // One shape per body, as every layer object owns its own.
    const auto* hull = static_cast<const btConvexHullShape*>(layer.objects[2]->shape);
    for (int i = 0; i < 300; i++) {
      if (i % 2 == 0)
        shapes.push_back(new btBoxShape(btVector3(3, 2, 2)));
      else
        shapes.push_back(new btConvexHullShape(&hull->getUnscaledPoints()[0].getX(),
                                               hull->getNumPoints(), sizeof(btVector3)));
      Add(shapes.back(), 0, StaticPlace(i), 0);
    }
    for (int i = 0; i < 30; i++) {
      if (i % 2)
        shapes.push_back(new btSphereShape(0.8f));
      else
        shapes.push_back(new btBoxShape(btVector3(0.8f, 0.8f, 0.8f)));
      // The swept sphere radius is half the crate model's radius_origin.
      Add(shapes.back(), 100, DynamicPlace(i), m.crate.radius_origin * 0.5f);
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    }
    skip = bodies.back();
    skip->setCollisionFlags(skip->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
  }
  ~PlainScene() {
    // Bodies leave the world before they are deleted. Shapes go after the bodies that use them,
    // and the mesh goes last because the terrain shape refers to it.
    for (btRigidBody* b : bodies) {
      w.world->removeRigidBody(b);
      delete b->getMotionState();
      delete b;
    }
    for (btCollisionShape* s : shapes) delete s;
    delete mesh;
  }
};

struct Scenes {
  std::unique_ptr<LayerScene> layer;
  std::unique_ptr<PlainScene> plain;
  Scenes() {
    // If the models failed, both scenes stay null and each benchmark skips on the null layer.
    if (!TheModels().ok) return;
    layer = std::make_unique<LayerScene>();
    plain = std::make_unique<PlainScene>(*layer);
    // Let the dynamic bodies come to rest on the ground in both.
    for (int i = 0; i < 60; i++) {
      layer->w.Frame();
      plain->w.Frame();
    }
  }
};

Scenes& TheScenes() {
  static Scenes s;
  return s;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Query end points spread over the terrain: from high above straight down, and slanted.
struct Segment {
  btVector3 from, to;
};

// Samples every seventh static place, starting at index 3. dx in [-20, 20) slants the segment: for
// i = 0, dx = -20, so it runs from (x, 60, z) to (x - 20, -10, z + 20).
std::vector<Segment> Segments(int n) {
  std::vector<Segment> out;
  for (int i = 0; i < n; i++) {
    btVector3 p = StaticPlace(i * 7 + 3);
    float dx = std::fmod(i * 13.7f, 40.0f) - 20.0f;
    out.push_back({btVector3(p.x(), 60, p.z()), btVector3(p.x() + dx, -10, p.z() - dx)});
  }
  return out;
}

// Times layer and plain in turns (which goes first alternates, so neither always meets the
// other's cold cache); the reported time is the layer's, "ratio" is layer / plain.
template <typename L, typename P>
void Compare(benchmark::State& state, int perIteration, L layer, P plain) {
  double tl = 0, tp = 0;
  bool layerFirst = true;
  for (auto _ : state) {
    double one = 0;
    for (int k = 0; k < 2; k++) {
      // On even iterations the layer runs at k = 0; on odd ones plain does.
      const bool runLayer = (k == 0) == layerFirst;
      Clock::time_point a = Clock::now();
      if (runLayer)
        layer();
      else
        plain();
      const double t = Seconds(a, Clock::now());
      (runLayer ? tl : tp) += t;
      if (runLayer) one = t;
    }
    layerFirst = !layerFirst;
    // Only the layer's time reaches the framework as manual time; plain's time goes only into the
    // counters.
    state.SetIterationTime(one);
  }
  // Queries or frames done per side: iterations times perIteration, for example 1000 rays per
  // iteration in BM_Rays.
  const double n = static_cast<double>(state.iterations()) * perIteration;
  state.counters["layer_per_s"] = n / tl;
  state.counters["plain_per_s"] = n / tp;
  // A ratio above 1 means the layer took longer than plain Bullet.
  state.counters["ratio"] = tl / tp;
}

void BM_GameFrame(benchmark::State& state) {
  Scenes& s = TheScenes();
  if (!s.layer) {
    state.SkipWithError("cannot build the scene's models");
    return;
  }
  Compare(state, 1, [&] { s.layer->w.Frame(); }, [&] { s.plain->w.Frame(); });
}
// With manual time, the framework uses the values from SetIterationTime, gathering at least 2 s of
// them.
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Rays(benchmark::State& state) {
  Scenes& s = TheScenes();
  if (!s.layer) {
    state.SkipWithError("cannot build the scene's models");
    return;
  }
  // Built once, on the first run, and reused by later runs.
  static const std::vector<Segment> segs = Segments(1000);
  int hits = 0;
  Compare(
      state, static_cast<int>(segs.size()),
      [&] {
        btVector3 point, normal;
        for (const Segment& q : segs)
          hits += TAV_PhysicGetRayBody(s.layer->w.world, q.from, q.to,
                                       COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, s.layer->skip, point,
                                       normal) != nullptr;
      },
      [&] {
        for (const Segment& q : segs) {
          // A fresh callback for each ray, since a callback keeps the closest hit it has found.
          btCollisionWorld::ClosestRayResultCallback cb(q.from, q.to);
          s.plain->w.world->rayTest(q.from, q.to, cb);
          // Counts a hit only when the closest object is a rigid body.
          hits += cb.hasHit() && btRigidBody::upcast(cb.m_collisionObject) != nullptr;
        }
      });
  // Keeps the query results from being optimized away.
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Rays)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SphereSweeps(benchmark::State& state) {
  Scenes& s = TheScenes();
  if (!s.layer) {
    state.SkipWithError("cannot build the scene's models");
    return;
  }
  static const std::vector<Segment> segs = Segments(200);
  int hits = 0;
  Compare(
      state, static_cast<int>(segs.size()),
      [&] {
        dVector out;
        for (const Segment& q : segs)
          hits += TAV_PhysicSphereTest(s.layer->w.world,
                                       dVector(q.from.x(), q.from.y(), q.from.z(), 1),
                                       dVector(q.to.x(), q.to.y(), q.to.z(), 1), 0.5f,
                                       COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, s.layer->skip,
                                       out) != nullptr;
      },
      [&] {
        for (const Segment& q : segs) {
          // Radius 0.5, with a margin of 0.5.
          btSphereShape sphere(0.5f);
          sphere.setMargin(0.5f);
          btTransform a(btMatrix3x3::getIdentity(), q.from), b(btMatrix3x3::getIdentity(), q.to);
          btCollisionWorld::ClosestConvexResultCallback cb(q.from, q.to);
          // The last argument allows no penetration.
          s.plain->w.world->convexSweepTest(&sphere, a, b, cb, 0.0f);
          hits += cb.hasHit();
        }
      });
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SphereSweeps)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
