// The physics world's debug drawer in immediate-mode OpenGL (see GLDebugDrawer.h).
// Leans on Bullet's btIDebugDraw and OpenGL.
#include "GLDebugDrawer.h"
#include "GL_ShapeDrawer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

// Bullet's btIDebugDraw callbacks drawn as immediate-mode OpenGL: lines and contact normals as
// GL_LINES, triangles with one face normal, spheres through the shape drawer's DrawSphereStrips,
// and warnings printed to standard output. Most drawing methods set the colour back to opaque
// white when done, so later geometry is not tinted. The only state is debug_mode, which Bullet
// reads through getDebugMode to choose what to hand over. An OpenGL context must be current
// whenever Bullet calls in.
GLDebugDrawer debugDrawer;

GLDebugDrawer::GLDebugDrawer() : debug_mode(0) {}

GLDebugDrawer::~GLDebugDrawer() {}

void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  // Uses the same colour at both ends, so the line is drawn in one flat colour.
  drawLine(from, to, color, color);
}

void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                             const btVector3& fromColor, const btVector3& toColor) {
  glBegin(GL_LINES);
  glColor3f(fromColor.x(), fromColor.y(), fromColor.z());
  glVertex3d(from.x(), from.y(), from.z());
  glColor3f(toColor.x(), toColor.y(), toColor.z());
  glVertex3d(to.x(), to.y(), to.z());
  glEnd();
}

void GLDebugDrawer::drawSphere(const btVector3& p, btScalar radius, const btVector3& color) {
  glColor4f(color.x(), color.y(), color.z(), 1.0f);
  glPushMatrix();
  glTranslatef(p.x(), p.y(), p.z());
  // Only 5 bands by 5 slices, which is coarse but cheap; the radius applies in the frame just
  // translated to p.
  DrawSphereStrips(radius, 5, 5, false);
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
}

void GLDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                                 const btVector3& color, btScalar alpha) {
  btVector3 n = (b - a).cross(c - a);
  // A degenerate triangle has a zero cross product, so it keeps a zero normal instead of being
  // normalized (which would divide by zero).
  if (n.length2() > 0) n.normalize();
  glBegin(GL_TRIANGLES);
  glColor4f(color.x(), color.y(), color.z(), alpha);
  glNormal3d(n.x(), n.y(), n.z());
  glVertex3d(a.x(), a.y(), a.z());
  glVertex3d(b.x(), b.y(), b.z());
  glVertex3d(c.x(), c.y(), c.z());
  glEnd();
  glColor4f(1, 1, 1, 1);
}

void GLDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB,
                                     btScalar /*distance*/, int /*lifeTime*/,
                                     const btVector3& color) {
  // The line is one unit long along the normal; distance and lifetime are ignored.
  const btVector3 to = pointOnB + normalOnB;
  glColor4f(color.x(), color.y(), color.z(), 1.0f);
  glBegin(GL_LINES);
  glVertex3d(pointOnB.x(), pointOnB.y(), pointOnB.z());
  glVertex3d(to.x(), to.y(), to.z());
  glEnd();
  glColor4f(1, 1, 1, 1);
}

void GLDebugDrawer::reportErrorWarning(const char* text) {
  // A null message prints an empty line.
  printf("%s\n", text ? text : "");
}

void GLDebugDrawer::draw3dText(const btVector3& location, const char* /*text*/) {
  // Only moves the raster position; no text is drawn.
  glRasterPos3f(location.x(), location.y(), location.z());
}

void GLDebugDrawer::setDebugMode(int mode) { debug_mode = mode; }

int GLDebugDrawer::getDebugMode() const { return debug_mode; }

void GLDebugDrawer::drawBox(const btVector3& /*boxMin*/, const btVector3& /*boxMax*/,
                            const btVector3& /*color*/, btScalar /*alpha*/) {
  glColor4f(1, 1, 1, 1);
}
