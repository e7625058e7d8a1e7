// The physics debug view of developer mode: every rigid body's collision shape or bounding box in
// a colour by its activation state, and the models of dropped test bodies. Shapes and boxes are
// drawn as GL lines through a small line drawer of Bullet's debug interface. Leans on the physics
// world and layer and immediate-mode OpenGL.
#include <GL/glew.h>

#include "TAV_Physic.h"
#include "TAV_Ms3d_model.h"
#include "physic.h"

namespace {

class LineDrawer : public btIDebugDraw {
 public:
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    glColor3f(color.x(), color.y(), color.z());
    glBegin(GL_LINES);
    glVertex3f(from.x(), from.y(), from.z());
    glVertex3f(to.x(), to.y(), to.z());
    glEnd();
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe | DBG_DrawAabb;
};

LineDrawer s_line_drawer;

}  // namespace

void DebugPhysic(bool models, bool terrain_shape, bool shapes, bool boxes) {
  if (!m_dynamicsWorld) return;
  btIDebugDraw* previous = m_dynamicsWorld->getDebugDrawer();
  m_dynamicsWorld->setDebugDrawer(&s_line_drawer);
  glLineWidth(2);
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
    if ((kind == 2 && terrain_shape) || (kind != 2 && shapes))
      m_dynamicsWorld->debugDrawObject(t, body->getCollisionShape(), colour);
    if (boxes) {
      btVector3 lo, hi;
      body->getCollisionShape()->getAabb(t, lo, hi);
      btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                     gContactBreakingThreshold);
      s_line_drawer.drawAabb(lo - grow, hi + grow, colour);
    }
    glEnable(GL_DEPTH_TEST);
  }
  m_dynamicsWorld->setDebugDrawer(previous);
  glColor3f(1, 1, 1);
}
