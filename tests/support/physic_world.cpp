// The tests' physics world: built and stepped like the game's, plus small body makers.
// Leans on Bullet's soft/rigid world and the engine's physics layer.
#include "physic_world.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>

#include "TAV_Ms3d_model.h"
#include "test_util.h"

namespace tavtest {

// The collision configuration reads these fields only while it is being constructed, so they must
// be filled in before the new on the next line; the dispatcher, broadphase and solver are then
// built and handed to the world, which keeps pointers to all four.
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
  // The engine's own settings and TAV_PhysicWorldPrepare are applied last, on the fully assembled
  // world with gravity already set.
  TAV_PhysicWorldSetCollisionContinuous(world_, false);
  world_->setGravity(btVector3(0, -10, 0));
  TAV_PhysicWorldPrepare(world_);
}

// The world is deleted first because it still points at the solver, broadphase, dispatcher and
// configuration; the rest go in the reverse of their construction.
PhysicWorld::~PhysicWorld() {
  delete world_;
  delete solver_;
  delete broadphase_;
  delete dispatcher_;
  delete config_;
}

// With maxSubSteps 0, Bullet steps exactly the time it is given and ignores the fixed step, so the
// default dt of 1/60 gives two steps of 1/120 s each.
void PhysicWorld::Frame(float dt) {
  world_->stepSimulation(dt * 0.5f, 0, 1.0f / 60.0f);
  world_->stepSimulation(dt * 0.5f, 0, 1.0f / 60.0f);
}

// A single variable step of dt: a dt of 0.1 s is one 0.1 s step, not six steps of 1/60.
void PhysicWorld::Step(float dt) { world_->stepSimulation(dt, 0, 1.0f / 60.0f); }

// The position's w is 1, so the matrix places a point at (x, y, z) with the identity rotation.
dMatrix At(float x, float y, float z) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  return m;
}

// The body comes back in a unique_ptr, so the test must reset it before the PhysicWorld it was
// added to is destroyed.
std::unique_ptr<TAV_PhysicRigid> MakeBox(btDynamicsWorld* world, btVector3 half, float mass,
                                         const dMatrix& placement) {
  return std::make_unique<TAV_PhysicRigid>(world, new btBoxShape(half), mass, placement);
}

std::unique_ptr<TAV_PhysicRigid> MakeSphere(btDynamicsWorld* world, float radius, float mass,
                                            const dMatrix& placement) {
  return std::make_unique<TAV_PhysicRigid>(world, new btSphereShape(radius), mass, placement);
}

namespace {

// Corners of the box in bit order (x from bit 0, y bit 1, z bit 2), two triangles a face.
void AppendBox(ms3dtest::Model& m, const float lo[3], const float hi[3], uint8_t group,
               int8_t bone) {
  // Index of the first corner about to be appended, so triangle indices stay correct when boxes
  // are added to a model that already has vertices.
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  // Corner i takes hi on an axis whose bit is set, e.g. i = 5 (binary 101) gives (hi x, lo y, hi
  // z).
  for (int i = 0; i < 8; i++) {
    ms3dtest::Vertex v;
    v.pos[0] = i & 1 ? hi[0] : lo[0];
    v.pos[1] = i & 2 ? hi[1] : lo[1];
    v.pos[2] = i & 4 ? hi[2] : lo[2];
    v.bone = bone;
    m.vertices.push_back(v);
  }
  // Each row lists one face's four corners in order around it, e.g. {0, 2, 3, 1} is the face at z
  // = lo.
  const uint16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  ms3dtest::Group g;
  for (const auto& q : faces) {
    // Each quad is split along its q0–q2 diagonal into two triangles that keep the quad's winding.
    const uint16_t tri[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
    for (const auto& t : tri) {
      ms3dtest::Triangle tr;
      for (int k = 0; k < 3; k++) tr.v[k] = static_cast<uint16_t>(base + t[k]);
      tr.group = group;
      // The size is read before the push_back, so it is the index the new triangle will have.
      g.triangles.push_back(static_cast<uint16_t>(m.triangles.size()));
      m.triangles.push_back(tr);
    }
  }
  m.groups.push_back(g);
}

}  // namespace

ms3dtest::Model BoxModel(const float lo[3], const float hi[3], const char* group) {
  ms3dtest::Model m;
  // Group 0 and bone 0 match the single group made here and the single joint pushed below.
  AppendBox(m, lo, hi, 0, 0);
  m.groups[0].name = group;
  ms3dtest::Joint j;
  j.name = "bone";
  // The joint sits at the box centre, e.g. lo (0, 0, 0) and hi (2, 4, 6) give (1, 2, 3).
  for (int k = 0; k < 3; k++) j.pos[k] = (lo[k] + hi[k]) * 0.5f;
  m.joints.push_back(j);
  return m;
}

void AddBoxGroup(ms3dtest::Model& m, const float lo[3], const float hi[3], const char* group,
                 const std::string& comment) {
  // The group count before the append is the index AppendBox's group takes at the back; bone -1
  // leaves this box's vertices bound to no joint.
  const uint8_t index = static_cast<uint8_t>(m.groups.size());
  AppendBox(m, lo, hi, index, -1);
  m.groups.back().name = group;
  if (!comment.empty()) {
    m.comments = true;
    m.group_comments.push_back({index, comment, {}});
  }
}

bool LoadModel(TAV_Ms3d_model& model, const ms3dtest::Model& m, const std::string& name) {
  // A failed write returns false without attempting the load.
  const std::string path = TempDir() + "/" + name;
  if (!ms3dtest::Write(path, m)) return false;
  return model.Load(path.c_str(), false);
}

}  // namespace tavtest
