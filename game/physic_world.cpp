// The game's Bullet world: its construction at start-up (collision configuration, dispatcher,
// broadphase, solver, soft/rigid world with gravity and the contact material callback, the shared
// quadric) and the final release of the world with whatever bodies are still in it. Freeing the
// flight's own objects before that is FreePhysic's (physic_world_free.cpp). Leans on Bullet and the
// engine's physics layer.
#include <GL/glew.h>

#include "GLDebugDrawer.h"
#include "GL_ShapeDrawer.h"
#include "TAV_Physic.h"
#include "gui.h"
#include "missions.h"
#include "physic.h"

btSoftBodyRigidBodyCollisionConfiguration* m_collisionConfiguration = nullptr;
btCollisionDispatcher* m_dispatcher = nullptr;
btBroadphaseInterface* m_broadphase = nullptr;
btSequentialImpulseConstraintSolver* m_solver = nullptr;
btSoftRigidDynamicsWorld* m_dynamicsWorld = nullptr;
btSoftBodySolver* g_solver = nullptr;
btSoftBodyWorldInfo m_softBodyWorldInfo;
GLUquadric* g_quadratic = nullptr;
TAV_PhysicRigid* g_physic_terrain = nullptr;

dVector g_player_contact_max(0.0f, -1000.0f, 0.0f, 0.0f);

namespace {
void SetSoftBodyWorldInfo() {
  m_softBodyWorldInfo.air_density = 1.2f;
  m_softBodyWorldInfo.water_density = 0.0f;
  m_softBodyWorldInfo.water_offset = 0.0f;
  m_softBodyWorldInfo.water_normal = btVector3(0, 0, 0);
  m_softBodyWorldInfo.m_gravity.setValue(0, -10, 0);
}

// Start-up defaults of the mission's object list and the building editor.
void PhysicEditorDefaults() {
  g_mission.object_max = 0;
  EditorSetDefaults();
}
}  // namespace

bool InitPhysic() {
  // A second call would leak the first world; the existing one serves.
  if (m_dynamicsWorld) return true;

  // The debug view's shape drawer (plain shapes, no texture).
  delete m_shapeDrawer;
  m_shapeDrawer = new GL_ShapeDrawer();
  m_shapeDrawer->texture_enabled = false;
  m_softBodyWorldInfo.m_sparsesdf.Reset();
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 4096;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
  info.m_customCollisionAlgorithmMaxElementSize = 0;
  info.m_useEpaPenetrationAlgorithm = true;
  m_collisionConfiguration = new btSoftBodyRigidBodyCollisionConfiguration(info);
  m_dispatcher = new btCollisionDispatcher(m_collisionConfiguration);
  m_softBodyWorldInfo.m_dispatcher = m_dispatcher;
  m_broadphase = new btDbvtBroadphase();
  m_softBodyWorldInfo.m_broadphase = m_broadphase;
  m_solver = new btSequentialImpulseConstraintSolver();
  m_dynamicsWorld = new btSoftRigidDynamicsWorld(m_dispatcher, m_broadphase, m_solver,
                                                 m_collisionConfiguration, g_solver);
  if (!m_dynamicsWorld) return false;

  TAV_PhysicWorldSetCollisionContinuous(m_dynamicsWorld, false);
  SetSoftBodyWorldInfo();
  m_softBodyWorldInfo.m_sparsesdf.Initialize();

  m_dynamicsWorld->setGravity(btVector3(0, -10, 0));
  m_dynamicsWorld->setDebugDrawer(&debugDrawer);
  // Motion states follow the stepped bodies the way the flight was tuned; the contact material
  // rule goes into Bullet's contact-added callback.
  TAV_PhysicWorldPrepare(m_dynamicsWorld);
  gContactAddedCallback = TAV_PhysicCustomZeroMaterialCombinerCallback;

  if (g_quadratic) gluDeleteQuadric(g_quadratic);
  g_quadratic = gluNewQuadric();
  if (g_quadratic) {
    gluQuadricOrientation(g_quadratic, GLU_OUTSIDE);
    gluQuadricNormals(g_quadratic, GLU_SMOOTH);
    gluQuadricTexture(g_quadratic, GL_TRUE);
  }

  PhysicEditorDefaults();
  return true;
}

void FreePhysicWorld() {
  // A drag of the editor holds a constraint in this world, and shatter pieces keep their shapes
  // apart from their bodies: both go before the world.
  TAV_PhysicPickForget();
  if (m_dynamicsWorld) TAV_PhysicVoronoiFree(m_dynamicsWorld);
  if (m_dynamicsWorld) {
    // Constraints first: a body must not be deleted while a constraint still holds it.
    for (int i = m_dynamicsWorld->getNumConstraints() - 1; i >= 0; i--) {
      btTypedConstraint* c = m_dynamicsWorld->getConstraint(i);
      m_dynamicsWorld->removeConstraint(c);
      delete c;
    }
    btCollisionObjectArray& objects = m_dynamicsWorld->getCollisionObjectArray();
    for (int i = m_dynamicsWorld->getNumCollisionObjects() - 1; i >= 0; i--) {
      btCollisionObject* obj = objects[i];
      btRigidBody* body = btRigidBody::upcast(obj);
      if (body && body->getMotionState()) delete body->getMotionState();
      m_dynamicsWorld->removeCollisionObject(obj);
      delete obj;
    }
  }
  delete m_dynamicsWorld;
  m_dynamicsWorld = nullptr;
  delete m_solver;
  m_solver = nullptr;
  delete m_broadphase;
  m_broadphase = nullptr;
  m_softBodyWorldInfo.m_broadphase = nullptr;
  delete m_dispatcher;
  m_dispatcher = nullptr;
  m_softBodyWorldInfo.m_dispatcher = nullptr;
  delete m_collisionConfiguration;
  m_collisionConfiguration = nullptr;
  if (gContactAddedCallback == TAV_PhysicCustomZeroMaterialCombinerCallback)
    gContactAddedCallback = nullptr;
  if (g_quadratic) gluDeleteQuadric(g_quadratic);
  g_quadratic = nullptr;
  delete m_shapeDrawer;
  m_shapeDrawer = nullptr;
}
