// A physics world for the tests and benchmarks, built and stepped the way the game does it: a
// soft/rigid world over the default collision set-up, gravity (0, -10, 0), continuous collision
// off, latency interpolation off, the contact material rule installed, and per frame two steps of
// half the frame time without sub-steps at the fixed step 1/60. Leans on Bullet and the engine's
// physics layer.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>

#include "TAV_Physic.h"
#include "dMatrix.h"
#include "ms3d_builder.h"

class TAV_Ms3d_model;

namespace tavtest {

class PhysicWorld {
 public:
  PhysicWorld();
  // Objects created in the world must be destroyed before it (as in the game).
  ~PhysicWorld();
  PhysicWorld(const PhysicWorld&) = delete;
  PhysicWorld& operator=(const PhysicWorld&) = delete;

  // One game frame of dt seconds: two steps of dt/2 (no sub-steps, fixed step 1/60).
  void Frame(float dt = 1.0f / 60.0f);
  // One step of dt seconds, as level generation and restarts settle the world (0.1 s).
  void Step(float dt);

  btSoftRigidDynamicsWorld* world() const { return world_; }
  operator btDynamicsWorld*() const { return world_; }

 private:
  btDefaultCollisionConfiguration* config_ = nullptr;
  btCollisionDispatcher* dispatcher_ = nullptr;
  btBroadphaseInterface* broadphase_ = nullptr;
  btSequentialImpulseConstraintSolver* solver_ = nullptr;
  btSoftRigidDynamicsWorld* world_ = nullptr;
};

// Placement without rotation at (x, y, z).
dMatrix At(float x, float y, float z);

// A box body of the given half extents through the layer's ready-shape constructor.
std::unique_ptr<TAV_PhysicRigid> MakeBox(btDynamicsWorld* world, btVector3 half, float mass,
                                         const dMatrix& placement);
// A sphere body likewise.
std::unique_ptr<TAV_PhysicRigid> MakeSphere(btDynamicsWorld* world, float radius, float mass,
                                            const dMatrix& placement);

// A closed box model from lo to hi: 8 corners, 12 triangles in one group named `group`, every
// vertex bound to one joint "bone" at the box centre.
ms3dtest::Model BoxModel(const float lo[3], const float hi[3], const char* group = "box");
// Appends to m a second box as a group of its own (own vertices), with `comment` as its group
// comment when not empty (for instance "#cf").
void AddBoxGroup(ms3dtest::Model& m, const float lo[3], const float hi[3], const char* group,
                 const std::string& comment);
// Writes m into the tests' temporary folder as name and loads it (client arrays, no GL needed).
bool LoadModel(TAV_Ms3d_model& model, const ms3dtest::Model& m, const std::string& name);

}  // namespace tavtest
