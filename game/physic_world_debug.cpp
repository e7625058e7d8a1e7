// The physics debug view of developer mode: every rigid body's collision shape or bounding box in
// a colour by its activation state, and the models of dropped test bodies. Shapes are drawn by
// the shape drawer (m_shapeDrawer, made with the world; without it by Bullet's own shape outline
// through the line drawer), bounding boxes by the world's line drawer (debugDrawer). Leans on the
// physics world and layer, the two debug drawers and immediate-mode OpenGL.
#include <GL/glew.h>

#include "GLDebugDrawer.h"
#include "GL_ShapeDrawer.h"
#include "TAV_Physic.h"
#include "TAV_Ms3d_model.h"
#include "physic.h"

void DebugPhysic(bool models, bool terrain_shape, bool shapes, bool boxes) {
  if (!m_dynamicsWorld) return;
  btIDebugDraw* previous = m_dynamicsWorld->getDebugDrawer();
  m_dynamicsWorld->setDebugDrawer(&debugDrawer);
  const int previousMode = debugDrawer.getDebugMode();
  if (!m_shapeDrawer) debugDrawer.setDebugMode(btIDebugDraw::DBG_DrawWireframe);
  glLineWidth(2);
  // Concave shapes are drawn whole: the broadphase's bounds widened far beyond the world.
  btVector3 lo(-1e18f, -1e18f, -1e18f), hi(1e18f, 1e18f, 1e18f);
  if (m_dynamicsWorld->getBroadphase()) {
    m_dynamicsWorld->getBroadphase()->getBroadphaseAabb(lo, hi);
    lo -= btVector3(1e18f, 1e18f, 1e18f);
    hi += btVector3(1e18f, 1e18f, 1e18f);
  }
  const btCollisionObjectArray& objects = m_dynamicsWorld->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); i++) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body) continue;
    btVector3 colour(1, 1, 0.5f);
    int state = body->getActivationState();
    if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION)
      colour.setValue(1, 0, 0);
    else if (state == ISLAND_SLEEPING)
      colour.setValue(1, 1, 1);
    auto* data = static_cast<tav_physic_user_data*>(body->getUserPointer());
    int kind = data ? data->debug_kind : 0;
    if (models && kind == 1 && data->model) {
      dMatrix m = TAV_PhysicBodyGetMatrix(body);
      glPushMatrix();
      glMultMatrixf(&m.front.x);
      data->model->Render();
      glPopMatrix();
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    btTransform t;
    if (body->getMotionState())
      body->getMotionState()->getWorldTransform(t);
    else
      t = body->getWorldTransform();
    if ((kind == 2 && terrain_shape) || (kind != 2 && shapes)) {
      if (m_shapeDrawer) {
        float m[16];
        t.getOpenGLMatrix(m);
        m_shapeDrawer->drawOpenGL(m, body->getCollisionShape(), colour,
                                  debugDrawer.getDebugMode(), lo, hi);
      } else {
        m_dynamicsWorld->debugDrawObject(t, body->getCollisionShape(), colour);
      }
    }
    if (boxes) {
      btVector3 blo, bhi;
      body->getCollisionShape()->getAabb(t, blo, bhi);
      btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                     gContactBreakingThreshold);
      debugDrawer.drawAabb(blo - grow, bhi + grow, colour);
    }
    glEnable(GL_DEPTH_TEST);
  }
  debugDrawer.setDebugMode(previousMode);
  m_dynamicsWorld->setDebugDrawer(previous);
  glColor3f(1, 1, 1);
}
