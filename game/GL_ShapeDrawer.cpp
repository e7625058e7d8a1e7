// Collision shapes as OpenGL wireframes for the physics debug view (see GL_ShapeDrawer.h).
// Leans on Bullet's shapes, btShapeHull and btConvexPolyhedron, OpenGL and GLU.
#include "GL_ShapeDrawer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btPolyhedralConvexShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/CollisionShapes/btUniformScalingShape.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Draws Bullet collision shapes for the physics debug view. drawOpenGL walks a shape under a
// column-major 4 x 4 matrix, recursing through uniform-scaling and compound children, and emits
// boxes, spheres, multi-spheres, planes and convex polyhedra in line polygon mode, with concave
// meshes drawn through GlDrawcallback. drawShadow extrudes the silhouette edges of convex shapes
// along a direction as quads. Convex shapes without a polyhedron are drawn from a btShapeHull that
// cache builds once per shape, with an edge list giving each edge its two face normals. The drawer
// owns those caches and frees them in its destructor; both entry points restore the modelview
// matrix they pushed.
GL_ShapeDrawer* m_shapeDrawer = nullptr;

// Each band i runs from the latitude of i - 1 to that of i, as one quad strip; with lats = 5, band
// 3 spans pi * -0.1 to pi * 0.1. upper_first picks which ring leads in each vertex pair, which
// flips the winding of the quads. Each normal is the vertex position itself, so its length is r.
void DrawSphereStrips(btScalar r, int lats, int longs, bool upper_first) {
  const double pi = 3.1415927;
  for (int i = 0; i <= lats; i++) {
    const double lat0 = pi * (-0.5 + static_cast<double>(i - 1) / lats);
    const double z0 = r * std::sin(lat0), zr0 = r * std::cos(lat0);
    const double lat1 = pi * (-0.5 + static_cast<double>(i) / lats);
    const double z1 = r * std::sin(lat1), zr1 = r * std::cos(lat1);
    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= longs; j++) {
      // With j - 1, the longitudes run from -1/longs to (longs - 1)/longs of a turn, exactly one
      // full circle over longs + 1 points, so the strip closes on itself.
      const double lng = 2 * pi * static_cast<double>(j - 1) / longs;
      const double x = std::cos(lng), y = std::sin(lng);
      const double za = upper_first ? z1 : z0, zra = upper_first ? zr1 : zr0;
      const double zb = upper_first ? z0 : z1, zrb = upper_first ? zr0 : zr1;
      glNormal3d(x * zra, y * zra, za);
      glVertex3d(x * zra, y * zra, za);
      glNormal3d(x * zrb, y * zrb, zb);
      glVertex3d(x * zrb, y * zrb, zb);
    }
    glEnd();
  }
}

namespace {

void Vertex(const btVector3& v) { glVertex3d(v.x(), v.y(), v.z()); }

// Column-major 4 x 4 of a transform.
void OpenGLMatrix(const btTransform& t, float* out) { t.getOpenGLMatrix(out); }

}  // namespace

// Wireframe draws the three edges in red, green and blue. Filled mode emits the triangle twice in
// opposite orders, so it shows whichever way face culling is set.
void GlDrawcallback::processTriangle(btVector3* triangle, int /*partId*/, int /*triangleIndex*/) {
  if (wireframe) {
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    Vertex(triangle[0]);
    Vertex(triangle[1]);
    glColor3f(0, 1, 0);
    Vertex(triangle[2]);
    Vertex(triangle[1]);
    glColor3f(0, 0, 1);
    Vertex(triangle[2]);
    Vertex(triangle[0]);
    glEnd();
  } else {
    glBegin(GL_TRIANGLES);
    Vertex(triangle[0]);
    Vertex(triangle[1]);
    Vertex(triangle[2]);
    Vertex(triangle[2]);
    Vertex(triangle[1]);
    Vertex(triangle[0]);
    glEnd();
  }
}

// Outlines a 10 by 10 square in the plane at height z, with one corner at (x, y).
void renderSquareA(float x, float y, float z) {
  glBegin(GL_LINE_LOOP);
  glVertex3f(x, y, z);
  glVertex3f(x + 10.f, y, z);
  glVertex3f(x + 10.f, y + 10.f, z);
  glVertex3f(x, y + 10.f, z);
  glEnd();
}

// Emits a single vertex, so it must be called between glBegin and glEnd.
void glDrawVector(const btVector3& v) { Vertex(v); }

GL_ShapeDrawer::GL_ShapeDrawer() {}

// Frees every cached hull; the texture name is released only when texture_initialised is set.
GL_ShapeDrawer::~GL_ShapeDrawer() {
  for (int i = 0; i < shape_caches.size(); i++) delete shape_caches[i];
  shape_caches.clear();
  if (texture_initialised) {
    GLuint name = texture_handle;
    glDeleteTextures(1, &name);
  }
}

GL_ShapeDrawer::ShapeCache* GL_ShapeDrawer::cache(btConvexShape* shape) {
  // The user pointer is trusted only when it names one of this drawer's hulls built for this very
  // shape (another module may use the pointer, and a new shape may reuse a freed one's address).
  void* user = shape->getUserPointer();
  if (user) {
    for (int i = 0; i < shape_caches.size(); i++)
      if (shape_caches[i] == user && shape_caches[i]->shape == shape) return shape_caches[i];
  }
  // The shape's user pointer is overwritten with the new cache, replacing whatever it held.
  ShapeCache* sc = new ShapeCache(shape);
  sc->shapehull.buildHull(shape->getMargin());
  shape_caches.push_back(sc);
  shape->setUserPointer(sc);
  const int ni = sc->shapehull.numIndices();
  const int nv = sc->shapehull.numVertices();
  const unsigned int* pi = sc->shapehull.getIndexPointer();
  const btVector3* pv = sc->shapehull.getVertexPointer();
  // Each triangle adds at most three edges and ni is three times the triangle count, so ni is an
  // upper bound.
  sc->edges.reserve(ni);
  // Edge key min * nv + max -> edge index (a map, not an nv x nv table).
  std::unordered_map<long long, int> seen;
  // Only complete index triples are read; a trailing partial triple is ignored.
  for (int i = 0; i + 2 < ni; i += 3) {
    const unsigned int ti[3] = {pi[i], pi[i + 1], pi[i + 2]};
    // A triangle with an index outside the vertex array is skipped whole.
    if (ti[0] >= static_cast<unsigned>(nv) || ti[1] >= static_cast<unsigned>(nv) ||
        ti[2] >= static_cast<unsigned>(nv))
      continue;
    btVector3 nrm = (pv[ti[1]] - pv[ti[0]]).cross(pv[ti[2]] - pv[ti[0]]);
    if (nrm.length2() > 0) nrm.normalize();
    // The index pairs go (2,0), (0,1), (1,2), so every side of the triangle is visited once.
    for (int j = 2, k = 0; k < 3; j = k++) {
      const int a = static_cast<int>(ti[j]), b = static_cast<int>(ti[k]);
      // Orders the endpoints so both directions give one key; with nv = 8, the edge 5-3 gives 3 *
      // 8 + 5 = 29. Because max < nv, keys never collide, and the long long keeps min * nv from
      // overflowing.
      const long long key =
          static_cast<long long>(std::min(a, b)) * nv + static_cast<long long>(std::max(a, b));
      auto found = seen.find(key);
      // On first sight normal_b is set to the negated normal, so an edge with only one triangle
      // always has opposite-signed dot products in drawShadow and counts as a silhouette. A second
      // triangle on the edge then replaces normal_b with its own normal.
      if (found == seen.end()) {
        ShapeCache::Edge e;
        e.normal_a = nrm;
        e.normal_b = -nrm;
        e.vertex_a = a;
        e.vertex_b = b;
        seen[key] = sc->edges.size();
        sc->edges.push_back(e);
      } else {
        sc->edges[found->second].normal_b = nrm;
      }
    }
  }
  return sc;
}

void GL_ShapeDrawer::drawSphere(btScalar radius, int lats, int longs) {
  // Unlike the debug drawer's call, this passes upper_first as true.
  DrawSphereStrips(radius, lats, longs, true);
}

// Unit axes at the current origin: X red, Y green, Z blue.
void GL_ShapeDrawer::drawCoordSystem() {
  glBegin(GL_LINES);
  glColor3f(1, 0, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(1, 0, 0);
  glColor3f(0, 1, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 1, 0);
  glColor3f(0, 0, 1);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 0, 1);
  glEnd();
}

// GLU builds cylinders along Z, so the rotation turns that axis onto X (upAxis 0) or Y (upAxis 1);
// any other value leaves it along Z.
void GL_ShapeDrawer::drawCylinder(float radius, float halfHeight, int upAxis) {
  glPushMatrix();
  switch (upAxis) {
    case 0:
      glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
      break;
    case 1:
      glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
      break;
    default:
      break;
  }
  // Centres the cylinder on the origin, from -halfHeight to +halfHeight. After the bottom cap and
  // the side, the frame moves to the top and turns 180 degrees so the top cap faces outward.
  glTranslatef(0.0f, 0.0f, -halfHeight);
  GLUquadricObj* quadObj = gluNewQuadric();
  if (quadObj) {
    gluQuadricDrawStyle(quadObj, GLU_FILL);
    gluQuadricNormals(quadObj, GLU_SMOOTH);
    gluDisk(quadObj, 0, radius, 15, 10);
    gluCylinder(quadObj, radius, radius, 2.0f * halfHeight, 15, 10);
    glTranslatef(0.0f, 0.0f, 2.0f * halfHeight);
    glRotatef(-180.0f, 0.0f, 1.0f, 0.0f);
    gluDisk(quadObj, 0, radius, 15, 10);
    gluDeleteQuadric(quadObj);
  }
  glPopMatrix();
}

void GL_ShapeDrawer::drawOpenGL(float* m, const btCollisionShape* shape, const btVector3& color,
                                int debugMode, const btVector3& worldBoundsMin,
                                const btVector3& worldBoundsMax) {
  // A null matrix or shape draws nothing and leaves the polygon mode untouched.
  if (!m || !shape) return;
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // The origin and axes come from the matrix columns; the two early paths below use them to place
  // corners directly, without pushing the matrix.
  const btVector3 org(m[12], m[13], m[14]);
  const btVector3 ax(m[0], m[1], m[2]), ay(m[4], m[5], m[6]), az(m[8], m[9], m[10]);
  const int type = shape->getShapeType();

  if (type == CUSTOM_CONVEX_SHAPE_TYPE) {
    // No extents of its own: its bounding box at the identity stands in.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    // Only an outline in the local X-Y plane is drawn, and the line width of 2 stays set after
    // return.
    const btVector3 dx = ax * half.x(), dy = ay * half.y();
    glColor3f(1, 1, 1);
    glLineWidth(2);
    glBegin(GL_LINE_LOOP);
    Vertex(org - dx - dy);
    Vertex(org - dx + dy);
    Vertex(org + dx + dy);
    Vertex(org + dx - dy);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    return;
  }
  // All 12 edges of the box: the loop covers 8 of them (three bottom, two vertical, three top),
  // and GL_LINES adds the other 4 verticals.
  if (type == BOX_SHAPE_PROXYTYPE && (debugMode & btIDebugDraw::DBG_FastWireframe)) {
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 dx = ax * half.x(), dy = ay * half.y(), dz = az * half.z();
    glBegin(GL_LINE_LOOP);
    Vertex(org - dx - dy - dz);
    Vertex(org + dx - dy - dz);
    Vertex(org + dx + dy - dz);
    Vertex(org - dx + dy - dz);
    Vertex(org - dx + dy + dz);
    Vertex(org + dx + dy + dz);
    Vertex(org + dx - dy + dz);
    Vertex(org - dx - dy + dz);
    glEnd();
    glBegin(GL_LINES);
    Vertex(org + dx - dy - dz);
    Vertex(org + dx - dy + dz);
    Vertex(org + dx + dy - dz);
    Vertex(org + dx + dy + dz);
    Vertex(org - dx - dy - dz);
    Vertex(org - dx + dy - dz);
    Vertex(org - dx - dy + dz);
    Vertex(org - dx + dy + dz);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    return;
  }

  // From here on, vertices are given in the shape's local frame.
  glPushMatrix();
  glMultMatrixf(m);
  if (type == UNIFORM_SCALING_SHAPE_PROXYTYPE) {
    const btUniformScalingShape* scaling = static_cast<const btUniformScalingShape*>(shape);
    const float s = scaling->getUniformScalingFactor();
    // The recursive call multiplies this scale onto the matrix just pushed, so the child is drawn
    // scaled inside the parent's frame.
    float tmp[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    drawOpenGL(tmp, scaling->getChildShape(), color, debugMode, worldBoundsMin, worldBoundsMax);
    glPopMatrix();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    return;
  }
  if (type == COMPOUND_SHAPE_PROXYTYPE) {
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
    // Each child is drawn under its own transform, stacked on the parent's by the recursive push.
    for (int i = compound->getNumChildShapes() - 1; i >= 0; i--) {
      float child[16];
      OpenGLMatrix(compound->getChildTransform(i), child);
      drawOpenGL(child, compound->getChildShape(i), color, debugMode, worldBoundsMin,
                 worldBoundsMax);
    }
  } else {
    glColor4f(color.x(), color.y(), color.z(), 1.0f);
    // Solid shapes are emitted only without DBG_DrawWireframe; with that flag, only concave meshes
    // are drawn below. Because the polygon mode is GL_LINE, triangles still show as outlines.
    if (!(debugMode & btIDebugDraw::DBG_DrawWireframe)) {
      switch (type) {
        case BOX_SHAPE_PROXYTYPE: {
          const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
          const btVector3 v[8] = {{h[0], h[1], h[2]},   {-h[0], h[1], h[2]},  {h[0], -h[1], h[2]},
                                  {-h[0], -h[1], h[2]}, {h[0], h[1], -h[2]},  {-h[0], h[1], -h[2]},
                                  {h[0], -h[1], -h[2]}, {-h[0], -h[1], -h[2]}};
          // 12 triangles, two per face, as indices into v.
          static const int idx[36] = {0, 1, 2, 3, 2, 1, 4, 0, 6, 6, 0, 2, 5, 1, 4, 4, 1, 0,
                                      7, 2, 3, 7, 6, 2, 7, 3, 1, 7, 1, 5, 5, 4, 7, 7, 4, 6};
          glBegin(GL_TRIANGLES);
          for (int i = 0; i < 36; i++) Vertex(v[idx[i]]);
          glEnd();
          break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
          // For a Bullet sphere, the margin is its radius. This uses 18 by 18 bands, finer than
          // the debug drawer's spheres.
          DrawSphereStrips(static_cast<const btSphereShape*>(shape)->getMargin(), 18, 18, true);
          break;
        case MULTI_SPHERE_SHAPE_PROXYTYPE: {
          const btMultiSphereShape* multi = static_cast<const btMultiSphereShape*>(shape);
          for (int i = multi->getSphereCount() - 1; i >= 0; i--) {
            // A temporary sphere is drawn for each member through a recursive call whose matrix
            // only translates.
            btSphereShape sphere(multi->getSphereRadius(i));
            btTransform t;
            t.setIdentity();
            t.setOrigin(multi->getSpherePosition(i));
            float child[16];
            OpenGLMatrix(t, child);
            drawOpenGL(child, &sphere, color, debugMode, worldBoundsMin, worldBoundsMax);
          }
          break;
        }
        case STATIC_PLANE_PROXYTYPE: {
          const btStaticPlaneShape* plane = static_cast<const btStaticPlaneShape*>(shape);
          const btVector3& normal = plane->getPlaneNormal();
          // The point on the plane closest to the origin; two perpendicular lines, each 200 units
          // long, cross there along the plane's in-plane basis.
          const btVector3 origin = normal * plane->getPlaneConstant();
          btVector3 vec0, vec1;
          btPlaneSpace1(normal, vec0, vec1);
          const btScalar len = 100;
          glBegin(GL_LINES);
          Vertex(origin + vec0 * len);
          Vertex(origin - vec0 * len);
          Vertex(origin + vec1 * len);
          Vertex(origin - vec1 * len);
          glEnd();
          break;
        }
        default:
          // getConvexPolyhedron can return null; such shapes, and non-polyhedral convex ones, fall
          // through to the cached hull.
          if (shape->isConvex()) {
            const btConvexPolyhedron* poly =
                shape->isPolyhedral()
                    ? static_cast<const btPolyhedralConvexShape*>(shape)->getConvexPolyhedron()
                    : nullptr;
            if (poly) {
              glBegin(GL_TRIANGLES);
              for (int f = 0; f < poly->m_faces.size(); f++) {
                const btFace& face = poly->m_faces[f];
                const int n = face.m_indices.size();
                // Each face is fanned from its first vertex; a face of 5 indices gives (0,1,2),
                // (0,2,3) and (0,3,4). Faces with fewer than 3 indices add nothing.
                for (int k = 1; n > 2 && k + 1 < n; k++) {
                  Vertex(poly->m_vertices[face.m_indices[0]]);
                  Vertex(poly->m_vertices[face.m_indices[k]]);
                  Vertex(poly->m_vertices[face.m_indices[k + 1]]);
                }
              }
              glEnd();
            } else {
              ShapeCache* sc = cache(const_cast<btConvexShape*>(
                  static_cast<const btConvexShape*>(shape)));
              btShapeHull& hull = sc->shapehull;
              if (hull.numTriangles() > 0) {
                const unsigned int* idx = hull.getIndexPointer();
                const btVector3* vtx = hull.getVertexPointer();
                glBegin(GL_TRIANGLES);
                // The hull holds three indices per triangle, so the loop reads numTriangles * 3 of
                // them.
                for (int i = 0; i < hull.numTriangles() * 3; i++) Vertex(vtx[idx[i]]);
                glEnd();
              }
            }
          }
          break;
      }
    }
    // Concave shapes are also drawn as triangles clipped to the world bounds. The static plane is
    // excluded because its cross was already drawn above.
    if (shape->isConcave() && type != STATIC_PLANE_PROXYTYPE) {
      GlDrawcallback drawCallback;
      drawCallback.wireframe = (debugMode & btIDebugDraw::DBG_DrawWireframe) != 0;
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&drawCallback,
                                                                    worldBoundsMin,
                                                                    worldBoundsMax);
    }
    // Resets the colour to white so later drawing is not tinted.
    glColor3f(1, 1, 1);
  }
  glPopMatrix();
  // Restores filled polygons for all paths that reach this point.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Draws the side quads of a shadow volume: each silhouette edge is swept along extrusion. The
// polygon mode is left as the caller set it.
void GL_ShapeDrawer::drawShadow(float* m, const btVector3& extrusion,
                                const btCollisionShape* shape, const btVector3& worldBoundsMin,
                                const btVector3& worldBoundsMax) {
  if (!m || !shape) return;
  glPushMatrix();
  glMultMatrixf(m);
  const int type = shape->getShapeType();
  if (type == UNIFORM_SCALING_SHAPE_PROXYTYPE) {
    const btUniformScalingShape* scaling = static_cast<const btUniformScalingShape*>(shape);
    const float s = scaling->getUniformScalingFactor();
    float tmp[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    drawShadow(tmp, extrusion, scaling->getChildShape(), worldBoundsMin, worldBoundsMax);
    glPopMatrix();
    return;
  }
  if (type == COMPOUND_SHAPE_PROXYTYPE) {
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = compound->getNumChildShapes() - 1; i >= 0; i--) {
      const btTransform& t = compound->getChildTransform(i);
      float child[16];
      OpenGLMatrix(t, child);
      // A vector times a basis multiplies by the transposed basis, which takes the parent-frame
      // direction into the child's frame.
      drawShadow(child, extrusion * t.getBasis(), compound->getChildShape(i), worldBoundsMin,
                 worldBoundsMax);
    }
  } else if (shape->isConvex()) {
    ShapeCache* sc = cache(const_cast<btConvexShape*>(static_cast<const btConvexShape*>(shape)));
    const btVector3* vtx = sc->shapehull.getVertexPointer();
    glBegin(GL_QUADS);
    for (int i = 0; i < sc->edges.size(); i++) {
      const ShapeCache::Edge& e = sc->edges[i];
      const btScalar d = e.normal_a.dot(extrusion);
      // An edge is on the silhouette when one neighbouring face faces along extrusion and the
      // other faces against it, so the two dot products have opposite signs.
      if (d * e.normal_b.dot(extrusion) < 0) {
        // When d is negative the endpoints are swapped, so every quad keeps the same winding
        // relative to the lit face.
        const btVector3& a = d < 0 ? vtx[e.vertex_b] : vtx[e.vertex_a];
        const btVector3& b = d < 0 ? vtx[e.vertex_a] : vtx[e.vertex_b];
        Vertex(a);
        Vertex(b);
        Vertex(b + extrusion);
        Vertex(a + extrusion);
      }
    }
    glEnd();
  }
  // Concave meshes are sent through the callback in filled mode, clipped to the world bounds,
  // rather than extruded.
  if (shape->isConcave()) {
    GlDrawcallback drawCallback;
    drawCallback.wireframe = false;
    static_cast<const btConcaveShape*>(shape)->processAllTriangles(&drawCallback, worldBoundsMin,
                                                                  worldBoundsMax);
  }
  glPopMatrix();
}
