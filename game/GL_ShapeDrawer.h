// Draws Bullet collision shapes at a matrix in a colour as OpenGL wireframes (the physics debug
// view), keeping the convex hull and edges of every convex shape it has drawn until it is
// deleted. Leans on Bullet's collision shapes and btShapeHull, OpenGL and GLU.
#pragma once

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>

class GL_ShapeDrawer {
 public:
  struct ShapeCache {
    struct Edge {
      btVector3 normal_a, normal_b;
      int32_t vertex_a, vertex_b;
    };
    explicit ShapeCache(btConvexShape* s) : shapehull(s), shape(s) {}
    btShapeHull shapehull;
    btAlignedObjectArray<Edge> edges;
    const btCollisionShape* shape;  // the shape it was built for
  };

  GL_ShapeDrawer();
  virtual ~GL_ShapeDrawer();
  GL_ShapeDrawer(const GL_ShapeDrawer&) = delete;
  GL_ShapeDrawer& operator=(const GL_ShapeDrawer&) = delete;

  // m: column-major 4 x 4 (Bullet's OpenGL matrix). Debug bits: 1 wireframe only, 0x2000 fast
  // box wireframe. Concave shapes are drawn where their triangles meet the bounds.
  virtual void drawOpenGL(float* m, const btCollisionShape* shape, const btVector3& color,
                          int debugMode, const btVector3& worldBoundsMin,
                          const btVector3& worldBoundsMax);
  // The extruded silhouette (shadow volume sides) of a shape.
  virtual void drawShadow(float* m, const btVector3& extrusion, const btCollisionShape* shape,
                          const btVector3& worldBoundsMin, const btVector3& worldBoundsMax);

  ShapeCache* cache(btConvexShape* shape);
  void drawCylinder(float radius, float halfHeight, int upAxis);
  void drawSphere(btScalar radius, int lats, int longs);
  static void drawCoordSystem();

  btAlignedObjectArray<ShapeCache*> shape_caches;
  uint32_t texture_handle = 0;
  bool texture_enabled = false;
  bool texture_initialised = false;
};

class GlDrawcallback : public btTriangleCallback {
 public:
  GlDrawcallback() : wireframe(false) {}
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override;
  bool wireframe;
};

void renderSquareA(float x, float y, float z);
void glDrawVector(const btVector3& v);

// Created with the physics world and deleted with it (null outside).
extern GL_ShapeDrawer* m_shapeDrawer;

// A sphere of quad strips around the origin, lats x longs; each strip pair starts at the upper
// latitude's point when upper_first, else at the lower one (the debug drawer's order).
void DrawSphereStrips(btScalar r, int lats, int longs, bool upper_first);
