// The physics world's debug drawer: Bullet hands it lines, contact points, triangles and spheres,
// drawn in immediate-mode OpenGL in the current modelview matrix, and its warnings, written to
// the standard output (which the program sends to its log). Leans on Bullet's btIDebugDraw.
#pragma once

#include <LinearMath/btIDebugDraw.h>

#include <cstdint>

class GLDebugDrawer : public btIDebugDraw {
 public:
  GLDebugDrawer();
  ~GLDebugDrawer() override;

  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                const btVector3& toColor) override;
  using btIDebugDraw::drawSphere;
  void drawSphere(const btVector3& p, btScalar radius, const btVector3& color) override;
  using btIDebugDraw::drawTriangle;
  void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                    const btVector3& color, btScalar alpha) override;
  void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                        int lifeTime, const btVector3& color) override;
  void reportErrorWarning(const char* text) override;
  void draw3dText(const btVector3& location, const char* text) override;
  void setDebugMode(int mode) override;
  int getDebugMode() const override;
  using btIDebugDraw::drawBox;
  // Draws nothing (leaves the colour white).
  virtual void drawBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& color,
                       btScalar alpha);

  int32_t debug_mode;
};

// Installed as the physics world's debug drawer when the world is created.
extern GLDebugDrawer debugDrawer;
