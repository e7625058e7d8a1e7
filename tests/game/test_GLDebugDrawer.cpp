// The physics debug drawers on an OpenGL context: the line drawer's colours and the white it
// leaves, its warnings on the standard output and its mode; the shape drawer's hull cache (built
// once per shape), compounds, boxes, spheres, planes and meshes clipped to the bounds, the
// wireframe-only bit, and the polygon mode it gives back. Pixels are read from the test window.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>

#include "GLDebugDrawer.h"
#include "GL_ShapeDrawer.h"
#include "gl_env.h"
#include "physic.h"
#include "physic_world.h"

namespace {

constexpr int kW = tavtest::kGlWindowWidth;
constexpr int kH = tavtest::kGlWindowHeight;

class DrawerTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static int Lit() {
    std::vector<unsigned char> px(kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (int i = 0; i < kW * kH; i++) n += (px[i * 4] | px[i * 4 + 1] | px[i * 4 + 2]) ? 1 : 0;
    return n;
  }
  static void Colour(float out[4]) { glGetFloatv(GL_CURRENT_COLOR, out); }
  static void ExpectWhite(const char* what) {
    float c[4];
    Colour(c);
    EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 4.0f) << what;
  }
  static void Identity(float m[16]) {
    btTransform::getIdentity().getOpenGLMatrix(m);
  }
};

TEST_F(DrawerTest, LineDrawerColoursAndMode) {
  GLDebugDrawer drawer;
  EXPECT_EQ(drawer.debug_mode, 0);
  drawer.setDebugMode(btIDebugDraw::DBG_DrawWireframe | btIDebugDraw::DBG_DrawAabb);
  EXPECT_EQ(drawer.getDebugMode(), 3);
  // y 0.3 puts the line in the middle of pixel row 131.
  drawer.drawLine(btVector3(-5, 0.3f, 0), btVector3(5, 0.3f, 0), btVector3(0, 1, 0));
  float c[4];
  Colour(c);
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[1], 1.0f);
  unsigned char px[4];
  glReadPixels(kW / 2 - 60, 131, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[1], 255);
  glReadPixels(kW / 2 + 60, 131, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[0], 0);
  // Two colours: the last one stays current.
  drawer.drawLine(btVector3(0, -5, 0), btVector3(0, 5, 0), btVector3(1, 0, 0), btVector3(0, 0, 1));
  Colour(c);
  EXPECT_EQ(c[2], 1.0f);
  EXPECT_EQ(c[0], 0.0f);
  // Bullet's own box outline goes through drawLine.
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.drawAabb(btVector3(-3, -3, -3), btVector3(3, 3, 3), btVector3(1, 1, 0));
  EXPECT_GT(Lit(), 100);
  for (int which = 0; which < 4; which++) {
    glColor3f(0.2f, 0.3f, 0.4f);
    switch (which) {
      case 0:
        drawer.drawTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0),
                            btVector3(1, 0, 0), 0.5f);
        break;
      case 1:
        drawer.drawSphere(btVector3(1, 1, 1), 2.0f, btVector3(0, 1, 0));
        break;
      case 2:
        drawer.drawContactPoint(btVector3(0, 0, 0), btVector3(0, 1, 0), 0.1f, 5,
                                btVector3(0, 0, 1));
        break;
      default:
        drawer.drawBox(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 0, 0), 0.5f);
        break;
    }
    ExpectWhite("after a drawing that restores white");
  }
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.drawBox(btVector3(-3, -3, -3), btVector3(3, 3, 3), btVector3(1, 0, 0), 1.0f);
  EXPECT_EQ(Lit(), 0);
  drawer.drawSphere(btVector3(0, 0, 0), 3.0f, btVector3(1, 0, 0));
  EXPECT_GT(Lit(), 500);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawerTest, WarningsGoToTheStandardOutput) {
  testing::internal::CaptureStdout();
  debugDrawer.reportErrorWarning("solver warning");
  debugDrawer.draw3dText(btVector3(0, 0, 0), "ignored");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "solver warning\n");
}

TEST_F(DrawerTest, ConvexHullIsBuiltOncePerShape) {
  GL_ShapeDrawer drawer;
  btConvexHullShape hull;
  for (int i = 0; i < 8; i++)
    hull.addPoint(btVector3(i & 1 ? 2 : -2, i & 2 ? 2 : -2, i & 4 ? 2 : -2), false);
  hull.recalcLocalAabb();
  btCylinderShape cylinder(btVector3(1, 2, 1));
  float m[16];
  Identity(m);
  drawer.drawOpenGL(m, &hull, btVector3(1, 0, 0), 0, btVector3(-100, -100, -100),
                    btVector3(100, 100, 100));
  drawer.drawOpenGL(m, &hull, btVector3(1, 0, 0), 0, btVector3(-100, -100, -100),
                    btVector3(100, 100, 100));
  EXPECT_EQ(drawer.shape_caches.size(), 1);
  EXPECT_GT(Lit(), 50);
  drawer.drawOpenGL(m, &cylinder, btVector3(1, 0, 0), 0, btVector3(-100, -100, -100),
                    btVector3(100, 100, 100));
  EXPECT_EQ(drawer.shape_caches.size(), 2);
  GL_ShapeDrawer::ShapeCache* sc = drawer.cache(&hull);
  EXPECT_EQ(sc, drawer.shape_caches[0]);
  // A closed hull: every edge has two faces (V - E + F = 2 for its triangles).
  const int v = sc->shapehull.numVertices(), f = sc->shapehull.numTriangles();
  EXPECT_EQ(v - sc->edges.size() + f, 2);
  // ... and each got its second face's normal (a lone face would leave normal_b = -normal_a).
  for (int i = 0; i < sc->edges.size(); i++)
    EXPECT_GT((sc->edges[i].normal_a + sc->edges[i].normal_b).length(), 0.01f);
  // A user pointer set by someone else is not taken for a hull.
  btConvexHullShape other;
  other.addPoint(btVector3(0, 0, 0), false);
  other.addPoint(btVector3(1, 0, 0), false);
  other.addPoint(btVector3(0, 1, 0), false);
  other.addPoint(btVector3(0, 0, 1), false);
  int foreign = 0;
  other.setUserPointer(&foreign);
  EXPECT_NE(drawer.cache(&other), nullptr);
  EXPECT_EQ(drawer.shape_caches.size(), 3);
  // Shadow sides of the hull lit along x.
  glClear(GL_COLOR_BUFFER_BIT);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColor3f(1, 1, 1);
  drawer.drawShadow(m, btVector3(0, 5, 1), &hull, btVector3(-100, -100, -100),
                    btVector3(100, 100, 100));
  EXPECT_GT(Lit(), 100);
}

struct ShapeCase {
  const char* name;
  int mode;
  bool drawn;
};

TEST_F(DrawerTest, ShapesByKindAndDebugBits) {
  GL_ShapeDrawer drawer;
  btBoxShape box(btVector3(2, 2, 2));
  btSphereShape sphere(3);
  btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
  btCompoundShape compound;
  btBoxShape childA(btVector3(1, 1, 1)), childB(btVector3(1, 1, 1));
  btTransform ta = btTransform::getIdentity(), tb = btTransform::getIdentity();
  ta.setOrigin(btVector3(-4, 0, 0));
  tb.setOrigin(btVector3(4, 0, 0));
  compound.addChildShape(ta, &childA);
  compound.addChildShape(tb, &childB);
  btTriangleMesh mesh;
  mesh.addTriangle(btVector3(-8, -8, 0), btVector3(-2, -8, 0), btVector3(-8, -2, 0));
  mesh.addTriangle(btVector3(2, 2, 0), btVector3(8, 2, 0), btVector3(2, 8, 0));
  btBvhTriangleMeshShape meshShape(&mesh, true);
  const btCollisionShape* shapes[] = {&box, &sphere, &plane, &compound, &meshShape};
  const btVector3 lo(-100, -100, -100), hi(100, 100, 100);
  float m[16];
  Identity(m);
  for (const btCollisionShape* s : shapes) {
    for (int mode : {0, static_cast<int>(btIDebugDraw::DBG_DrawWireframe)}) {
      SCOPED_TRACE(s->getName());
      SCOPED_TRACE(mode);
      glClear(GL_COLOR_BUFFER_BIT);
      glColor3f(0.5f, 0.5f, 0.5f);
      drawer.drawOpenGL(m, s, btVector3(1, 0, 0), mode, lo, hi);
      GLint poly[2];
      glGetIntegerv(GL_POLYGON_MODE, poly);
      EXPECT_EQ(poly[0], GL_FILL);
      const bool concave = s == &meshShape;
      // Wireframe-only suppresses every solid form; meshes then draw coloured edge lines.
      if (mode == 0 || concave)
        EXPECT_GT(Lit(), 20);
      else
        EXPECT_EQ(Lit(), 0);
      if (s != &compound) ExpectWhite("after a shape");
    }
  }
  // The compound's boxes sit left and right of the middle.
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.drawOpenGL(m, &compound, btVector3(1, 0, 0), 0, lo, hi);
  unsigned char px[4];
  glReadPixels(kW / 2, kH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0] | px[1] | px[2], 0);
  // A mesh is drawn only where its triangles meet the bounds: only the upper right one here.
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.drawOpenGL(m, &meshShape, btVector3(1, 0, 0), btIDebugDraw::DBG_DrawWireframe,
                    btVector3(1, 1, -1), btVector3(9, 9, 1));
  std::vector<unsigned char> all(kW * kH * 4);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
  int lowerLeft = 0, upperRight = 0;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      const unsigned char* p = &all[(y * kW + x) * 4];
      if (!(p[0] | p[1] | p[2])) continue;
      (x < kW / 2 && y < kH / 2 ? lowerLeft : upperRight)++;
    }
  EXPECT_EQ(lowerLeft, 0);
  EXPECT_GT(upperRight, 20);
  // Fast wireframe boxes are drawn straight from the matrix.
  glClear(GL_COLOR_BUFFER_BIT);
  drawer.drawOpenGL(m, &box, btVector3(1, 0, 0), btIDebugDraw::DBG_FastWireframe, lo, hi);
  EXPECT_GT(Lit(), 20);
  drawer.drawCylinder(1, 2, 0);
  GL_ShapeDrawer::drawCoordSystem();
  renderSquareA(0, 0, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawerTest, DebugViewDrawsShapesAndBoxesWithTheDrawers) {
  tavtest::PhysicWorld world;
  auto box = tavtest::MakeBox(world, btVector3(2, 2, 2), 0.0f, tavtest::At(0, 0, 0));
  btSoftRigidDynamicsWorld* saved = m_dynamicsWorld;
  m_dynamicsWorld = world.world();
  for (bool withShapeDrawer : {true, false}) {
    SCOPED_TRACE(withShapeDrawer);
    if (withShapeDrawer) m_shapeDrawer = new GL_ShapeDrawer();
    glClear(GL_COLOR_BUFFER_BIT);
    DebugPhysic(false, false, true, false);
    const int shapes = Lit();
    EXPECT_GT(shapes, 50);
    glClear(GL_COLOR_BUFFER_BIT);
    DebugPhysic(false, false, false, true);
    EXPECT_GT(Lit(), 50);
    glClear(GL_COLOR_BUFFER_BIT);
    DebugPhysic(false, false, false, false);
    EXPECT_EQ(Lit(), 0);
    GLint poly[2];
    glGetIntegerv(GL_POLYGON_MODE, poly);
    EXPECT_EQ(poly[0], GL_FILL);
    EXPECT_EQ(world.world()->getDebugDrawer(), nullptr);  // the world's drawer is given back
    delete m_shapeDrawer;
    m_shapeDrawer = nullptr;
  }
  m_dynamicsWorld = saved;
}

}  // namespace
