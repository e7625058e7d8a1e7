// The tests' physics world: built and stepped like the game's, plus small body makers.
// Leans on Bullet's soft/rigid world and the engine's physics layer.
#include "physic_world.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>

namespace tavtest {

PhysicWorld::PhysicWorld() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 4096;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
  info.m_customCollisionAlgorithmMaxElementSize = 0;
  info.m_useEpaPenetrationAlgorithm = 1;
  config_ = new btSoftBodyRigidBodyCollisionConfiguration(info);
  dispatcher_ = new btCollisionDispatcher(config_);
  broadphase_ = new btDbvtBroadphase();
  solver_ = new btSequentialImpulseConstraintSolver();
  world_ = new btSoftRigidDynamicsWorld(dispatcher_, broadphase_, solver_, config_);
  TAV_PhysicWorldSetCollisionContinuous(world_, false);
  world_->setGravity(btVector3(0, -10, 0));
  TAV_PhysicWorldPrepare(world_);
}

PhysicWorld::~PhysicWorld() {
  delete world_;
  delete solver_;
  delete broadphase_;
  delete dispatcher_;
  delete config_;
}

void PhysicWorld::Frame(float dt) {
  world_->stepSimulation(dt * 0.5f, 0, 1.0f / 60.0f);
  world_->stepSimulation(dt * 0.5f, 0, 1.0f / 60.0f);
}

void PhysicWorld::Step(float dt) { world_->stepSimulation(dt, 0, 1.0f / 60.0f); }

dMatrix At(float x, float y, float z) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  return m;
}

std::unique_ptr<TAV_PhysicRigid> MakeBox(btDynamicsWorld* world, btVector3 half, float mass,
                                         const dMatrix& placement) {
  return std::make_unique<TAV_PhysicRigid>(world, new btBoxShape(half), mass, placement);
}

std::unique_ptr<TAV_PhysicRigid> MakeSphere(btDynamicsWorld* world, float radius, float mass,
                                            const dMatrix& placement) {
  return std::make_unique<TAV_PhysicRigid>(world, new btSphereShape(radius), mass, placement);
}

}  // namespace tavtest
