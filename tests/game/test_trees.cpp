// Trees and leaves: the close-tree and near-aircraft lists, the collision boxes built around the
// player and rebuilt as it moves, fire from burning cells that stops when they are put out, the
// billboard range, the placement matrix, billboards that face the camera upright and match the
// close models in size, and leaves spawning only over wooded cells and falling out below the
// ground.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "flares.h"
#include "gl_env.h"
#include "loading.h"
#include "ms3d_fixture.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_world.h"
#include "profiles.h"
#include "render.h"
#include "shaders.h"
#include "tav.h"
#include "tav_gl.h"
#include "tav_image.h"
#include "tav_frustum.h"
#include "startup.h"
#include "test_util.h"
#include "trees.h"
#include "vegetation_grid.h"
#include "vehicles.h"

namespace {

bool Listed(const int* list, int count, int index) { return std::find(list, list + count, index) != list + count; }

class Trees : public ::testing::Test {
 protected:
  void SetUp() override {
    tavtest::FrustumEverything();
    cam = t_camera{};
    cam.x = 1000.0f;
    cam.z = 1000.0f;
    vehicle[0].posit[0] = 1000.0f;
    vehicle[0].posit[2] = 1000.0f;
    g_rt = 1.0f;
    g_timer = 100000;
    MAXTREESRANGE = 50;
    ResetFlares();
    m_model[6].box_min[1] = 0.0f;
    m_model[6].box_max[1] = 12.0f;
  }
  void TearDown() override {
    FreeTreeBoxes();
    ResetFlares();
    g_player_active = false;
    g_physic_player = nullptr;
    m_dynamicsWorld = nullptr;
    pilot_.reset();
    world_.reset();
  }
  // A physics world with the pilot on foot standing at (x, z).
  void PilotAt(float x, float z) {
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    pilot_ = tavtest::MakeSphere(*world_, 0.5f, 0.0f, tavtest::At(x, 21, z));
    g_physic_player = pilot_.get();
    g_player_active = true;
  }
  static int Fires() {
    int n = 0;
    for (const flara_t& f : flara) n += f.active && f.type == 0 ? 1 : 0;
    return n;
  }
  tavtest::VegetationGrid grid{20.0f, 50.0f};
  std::unique_ptr<tavtest::PhysicWorld> world_;
  std::unique_ptr<TAV_PhysicRigid> pilot_;
};

TEST_F(Trees, CloseTreesAreListedAndThoseBesideTheAircraftToo) {
  const int beside = grid.AddTree(1010, 1010);
  const int close = grid.AddTree(1100, 1000);
  const int far_cell = grid.AddTree(1300, 1300);
  const int off_circle = grid.AddTree(1500, 1500);
  const int mission = grid.AddTree(1020, 1030);
  grid.Cell(1300, 1300).camera_distance = 190.0f;  // listed below 190 only
  grid.Cell(1500, 1500).near = 0;
  tree[mission].generated = 0;
  UpdateTrees();
  EXPECT_TRUE(Listed(treestab, maxtreestab, beside));
  EXPECT_TRUE(Listed(treestab, maxtreestab, close));
  EXPECT_FALSE(Listed(treestab, maxtreestab, far_cell));
  EXPECT_FALSE(Listed(treestab, maxtreestab, off_circle));
  EXPECT_FALSE(Listed(treestab, maxtreestab, mission));
  EXPECT_EQ(maxtreestab, 2);
  ASSERT_EQ(maxtreescoltab, 1);
  EXPECT_EQ(treescoltab[0], beside);
  EXPECT_NEAR(tree[close].camera_distance, 100.0f, 1e-3);
  // The aircraft moves: the near list follows it.
  vehicle[0].posit[0] = 1100.0f;
  UpdateTrees();
  ASSERT_EQ(maxtreescoltab, 1);
  EXPECT_EQ(treescoltab[0], close);
  // A tree that was removed is no longer listed.
  tree[close].present = 0;
  UpdateTrees();
  EXPECT_EQ(maxtreescoltab, 0);
}

TEST_F(Trees, OutsideTheViewNothingIsListed) {
  grid.AddTree(1010, 1010);
  for (auto& plane : g_Frustum.planes) plane[3] = -1000.0f;  // nothing inside
  UpdateTrees();
  EXPECT_EQ(maxtreestab, 0);
  UpdateTreesVBO();
  EXPECT_EQ(treemaxvbo, 0);
}

TEST_F(Trees, CollisionBoxesStandByThePlayerAndFollowIt) {
  PilotAt(1000, 1000);
  for (int i = 0; i < 8; i++) grid.AddTree(1000.0f + 4.0f * i, 1005.0f);  // 0..28 from the pilot
  grid.AddTree(1200, 1200);
  grid.Cell(1200, 1200).camera_distance = 50.0f;
  for (int i = 0; i < 6; i++) UpdateTrees();  // one of six calls rebuilds the boxes
  EXPECT_EQ(TreeBoxCount(), 5);               // within 20 of the pilot: x offsets 0..16
  int boxes = 0;
  const btCollisionObjectArray& objects = world_->world()->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); i++) {
    const btCollisionObject* o = objects[i];
    if (o == pilot_->body) continue;
    ++boxes;
    EXPECT_NE(o->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE, 0);
    EXPECT_TRUE(o->isStaticObject());
    const btVector3 centre = o->getWorldTransform().getOrigin();
    EXPECT_NEAR(centre.y(), 19.8f + 6.0f, 1e-3);  // standing on its ground, half the model high
  }
  EXPECT_EQ(boxes, 5);
  // The pilot walks to the lone tree: the boxes are rebuilt there.
  btTransform t = pilot_->body->getWorldTransform();
  t.setOrigin(btVector3(1195, 21, 1195));
  pilot_->body->setWorldTransform(t);
  for (int i = 0; i < 6; i++) UpdateTrees();
  EXPECT_EQ(TreeBoxCount(), 1);
  // Cells at 60 or farther get no boxes.
  grid.Cell(1200, 1200).camera_distance = 60.0f;
  for (int i = 0; i < 6; i++) UpdateTrees();
  EXPECT_EQ(TreeBoxCount(), 0);
  FreeTreeBoxes();
}

TEST_F(Trees, NoMoreThan99Boxes) {
  PilotAt(1000, 1000);
  for (int i = 0; i < 150; i++) grid.AddTree(995.0f + (i % 12), 995.0f + (i / 12));
  for (int i = 0; i < 6; i++) UpdateTrees();
  EXPECT_EQ(TreeBoxCount(), MAX_TREE_BOXES);
  FreeTreeBoxes();
}

TEST_F(Trees, BurningCellsEmitFireUntilTheyArePutOut) {
  const int t = grid.AddTree(1010, 1010);
  const int mission = grid.AddTree(2010, 2010);
  tree[mission].generated = 0;
  grid.Cell(1010, 1010).burning = 1;
  grid.Cell(2010, 2010).burning = 1;
  grid.Cell(2010, 2010).camera_distance = 1000.0f;  // far: five times a second
  g_timer += 1000;
  UpdateTrees();
  EXPECT_EQ(Fires(), 2);
  for (const flara_t& f : flara) {
    if (!f.active) continue;
    EXPECT_EQ(f.type, 0);
    EXPECT_LE(f.angle2, -80.0f);
    EXPECT_GT(f.angle2, -100.0f);
  }
  g_timer += 5;  // the near timer (10 x g_rt ms) and the far one (200 ms) are not due
  UpdateTrees();
  EXPECT_EQ(Fires(), 2);
  g_timer += 20;
  UpdateTrees();
  EXPECT_EQ(Fires(), 3);  // the close cell again, the far one not yet
  // Put out (the water bucket clears the flag): no more fire from either.
  grid.Cell(1010, 1010).burning = 0;
  grid.Cell(2010, 2010).burning = 0;
  g_timer += 1000;
  UpdateTrees();
  EXPECT_EQ(Fires(), 3);
  EXPECT_TRUE(tree[t].present);
}

TEST_F(Trees, BillboardsWithinTheTreeRange) {
  grid.AddTree(1010, 1010);
  grid.AddTree(1500, 1500);
  const int mission = grid.AddTree(1600, 1600);
  tree[mission].generated = 0;
  const int gone = grid.AddTree(1700, 1700);
  tree[gone].present = 0;
  grid.Cell(1500, 1500).camera_distance = 999.0f;   // 20 x 50 = 1000
  grid.Cell(1010, 1010).camera_distance = 1000.0f;  // at the range: left out
  UpdateTreesVBO();
  EXPECT_EQ(treemaxvbo, 4);
  MAXTREESRANGE = 100;
  UpdateTreesVBO();
  EXPECT_EQ(treemaxvbo, 8);
}

TEST_F(Trees, ThePlacementMatrixIsScaledTurnedAndTransposed) {
  const dMatrix m = BuildTreeSMatrix(10, 20, 30, 0, 0, 0, 2);
  const float* a = &m.front.x;
  EXPECT_FLOAT_EQ(a[0], 2.0f);
  EXPECT_FLOAT_EQ(a[5], 2.0f);
  EXPECT_FLOAT_EQ(a[10], 2.0f);
  EXPECT_FLOAT_EQ(a[3], 10.0f);  // the position went to the last column
  EXPECT_FLOAT_EQ(a[7], 20.0f);
  EXPECT_FLOAT_EQ(a[11], 30.0f);
  EXPECT_FLOAT_EQ(a[12], 0.0f);
  EXPECT_FLOAT_EQ(a[15], 1.0f);
  const dMatrix turned = BuildTreeSMatrix(0, 0, 0, 90, 0, 0, 1);
  const dMatrix yaw = dYawMatrix(90 * 0.017453292f);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_NEAR((&turned.front.x)[r * 4 + c], (&yaw.front.x)[c * 4 + r], 1e-6);
}

class Leafs : public Trees {
 protected:
  void SetUp() override {
    Trees::SetUp();
    for (leaf_t& l : leafs) l.active = 0;
    g_pause = false;
  }
  void TearDown() override {
    for (leaf_t& l : leafs) l.active = 0;
    Trees::TearDown();
  }
  static int Active() {
    int n = 0;
    for (const leaf_t& l : leafs) n += l.active ? 1 : 0;
    return n;
  }
};

TEST_F(Leafs, SpawnOnlyOverWoodedCells) {
  cam.y = 50.0f;
  for (int i = 0; i < 50; i++) AddLeaf();  // no cell carries trees
  EXPECT_EQ(Active(), 0);
  for (int x = 38; x <= 42; x++)
    for (int z = 38; z <= 42; z++) pole[x][z].tree = 1;
  for (int i = 0; i < 50; i++) AddLeaf();
  ASSERT_EQ(Active(), 50);
  for (const leaf_t& l : leafs) {
    if (!l.active) continue;
    EXPECT_EQ(l.y, 57.0f);
    EXPECT_GE(l.x, 980.0f);
    EXPECT_LT(l.x, 1020.0f);
    EXPECT_TRUE(l.u == 0.0f || l.u == 0.25f || l.u == 0.5f || l.u == 0.75f);
  }
  for (int i = 0; i < MAX_LEAFS; i++) AddLeaf();
  EXPECT_EQ(Active(), MAX_LEAFS);
}

TEST_F(Leafs, NoLeafNearTheMapEdge) {
  cam.x = cam.z = 200.0f;  // cells 7..8: not strictly inside 10..490
  for (int x = 0; x < 20; x++)
    for (int z = 0; z < 20; z++) pole[x][z].tree = 1;
  for (int i = 0; i < 50; i++) AddLeaf();
  EXPECT_EQ(Active(), 0);
}

class LeafsGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    grid_ = std::make_unique<tavtest::VegetationGrid>(20.0f, 100.0f);
    GenLeafsData();
    for (leaf_t& l : leafs) l.active = 0;
    cam = t_camera{};
    g_rt = 1.0f;
    g_pause = true;  // no spawning while the test counts
    wind.angle = 90.0f;
    wind.speed = 10.0f;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    for (leaf_t& l : leafs) l.active = 0;
    KillLeafsData();
    grid_.reset();
    g_pause = false;
    wind.speed = 0.0f;
  }
  std::unique_ptr<tavtest::VegetationGrid> grid_;
};

TEST_F(LeafsGl, LeavesDriftSinkAndFallOutBelowTheGround) {
  DrawLeafs();
  EXPECT_EQ(lmaxvbo, 0);  // no active leaf: nothing uploaded or drawn
  leafs[0] = leaf_t{1000, -0.5f, 1000, 0, 0, 1, 0.25f, 40, 40};
  leafs[1] = leaf_t{1000, 30.0f, 1000, 0, 0, 1, 0.5f, 40, 40};
  g_pause = false;
  DrawLeafs();
  EXPECT_EQ(lmaxvbo, 8);
  EXPECT_NEAR(leafs[1].x, 1000.0f - 0.1f, 1e-4);  // 0.01 x wind speed toward -x
  EXPECT_NEAR(leafs[1].y, 30.0f - 0.04f, 1e-4);
  EXPECT_EQ(leafs[1].a, 3.0f);
  EXPECT_FALSE(leafs[0].active);  // more than 20 below its cell's ground (20)
  EXPECT_TRUE(leafs[1].active);
  // Paused: drawn where they are, not moved.
  g_pause = true;
  const float y = leafs[1].y;
  DrawLeafs();
  EXPECT_EQ(leafs[1].y, y);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A picture of the close trees: two trees of the forest stand left and right of the view, the
// open ground between them and the sky above stay clear.
class TreesPicture : public ms3dtest::GlModelTest {
 protected:
  void SetUp() override {
    ms3dtest::GlModelTest::SetUp();
    if (IsSkipped()) return;
    grid_ = std::make_unique<tavtest::VegetationGrid>(20.0f, 50.0f);
    const std::string path = dir_ + "tree.ms3d";
    ASSERT_TRUE(ms3dtest::Write(path, ms3dtest::Cube()));
    ASSERT_TRUE(m_model[6].Load(path.c_str(), false));
  }
  void TearDown() override {
    if (!IsSkipped()) {
      m_model[6].Unload(1);
      grid_.reset();
    }
    ms3dtest::GlModelTest::TearDown();
  }
  // Grey level of the pixel at window (x, y).
  static int Pixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (rgba[0] + rgba[1] + rgba[2]) / 3;
  }
  std::unique_ptr<tavtest::VegetationGrid> grid_;
};

TEST_F(TreesPicture, TreesStandWhereTheForestIs) {
  grid_->AddTree(985, 960);
  grid_->AddTree(1015, 960);
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, 1.0, 0.5, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(1000, 20, 1000, 1000, 20, 0, 0, 1, 0);
  g_Frustum.UpdateFrustum();
  cam = t_camera{};
  cam.x = cam.z = 1000.0f;
  cam.y = 20.0f;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  UpdateTrees();
  ASSERT_EQ(maxtreestab, 2);
  DrawLodTrees2(false, false, 0.0f);
  glFinish();
  EXPECT_GT(Pixel(w * 45 / 256, h / 2), 100);   // the left tree
  EXPECT_GT(Pixel(w * 211 / 256, h / 2), 100);  // the right tree
  EXPECT_EQ(Pixel(w / 2, h / 2), 0);            // open ground between them
  EXPECT_EQ(Pixel(w / 2, h - 4), 0);            // sky
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// Billboards drawn as shadow casters with a real context: each cascade's draw keeps only the
// billboards inside its volume.
class TreeBillboardsGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    tavtest::FrustumEverything();
    cam = t_camera{};
    cam.x = 1000.0f;
    cam.z = 1000.0f;
    MAXTREESRANGE = 50;
    GenTreesData();
  }
  void TearDown() override {
    KillTreesData();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Primitives the casters' draw hands to the renderer, seen from (x, 30, x) turned by yaw
  // degrees and pitch degrees (0, 0: along -z).
  static GLuint CastersDrawn(float yaw, float pitch, float x = 1000.0f) {
    tavtest::PerspectiveView(60, 1, 5000);
    glRotatef(pitch, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    glTranslatef(-x, -30, -x);
    GLuint query = 0, drawn = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    DrawBTrees(1.0f);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &drawn);
    glDeleteQueries(1, &query);
    return drawn;
  }
  tavtest::VegetationGrid grid{20.0f, 50.0f};
};

TEST_F(TreeBillboardsGl, ShadowCastersOutsideTheVolumeAreLeftOut) {
  if (!GLEW_VERSION_3_0) GTEST_SKIP() << "no primitive query";
  // Two groups of trees far apart in the table and on the ground: ahead along -z and behind.
  for (int i = 0; i < 20; i++) grid.AddTree(990.0f + i, 900.0f);
  for (int i = 0; i < 20; i++) grid.AddTree(990.0f + i, 1100.0f);
  UpdateTreesVBO();
  ASSERT_EQ(treemaxvbo, 160);
  const GLuint ahead = CastersDrawn(0, 0);
  const GLuint behind = CastersDrawn(180, 0);
  const GLuint none = CastersDrawn(0, -90, 3000.0f);  // at the sky, away from the trees
  EXPECT_GE(ahead, 20u);
  EXPECT_LT(ahead, 40u) << "the trees behind are left out";
  EXPECT_GE(behind, 20u);
  EXPECT_LT(behind, 40u) << "the trees ahead are left out";
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// The main pass's billboards with the real programs and the culling the scene draws with (back
// faces dropped, counter-clockwise in front): from every side a tree shows the camera its full
// quad, 2 x size wide and 3.5 x size tall, under an opaque atlas.
class TreeBillboardsPicture : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    LoadShaders();
    const std::vector<unsigned char> opaque(4 * 4 * 4, 255);
    glGenTextures(1, &treesdecal);
    glBindTexture(GL_TEXTURE_2D, treesdecal);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    tavtest::FrustumEverything();
    MAXTREESRANGE = 50;
    GenTreesData();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    KillTreesData();
    glDeleteTextures(1, &treesdecal);
    treesdecal = 0;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RemoveShaders();
  }
  enum { kMain, kOcclusion, kShadow };
  // Samples the billboards of a pass leave on the screen seen from `distance` away at `bearing` degrees
  // (0 along +z from the tree), level with the middle of the tree.
  GLuint SamplesFrom(const tree_t& t, float bearing, float distance, int pass = kMain) {
    const float b = bearing * 0.017453292f;
    cam = t_camera{};
    cam.x = t.x + distance * sinf(b);
    cam.z = t.z + distance * cosf(b);
    cam.y = 0.5f * (t.y + t.top);
    tavtest::PerspectiveView(60, 1, 5000);
    gluLookAt(cam.x, cam.y, cam.z, t.x, cam.y, t.z, 0, 1, 0);
    UpdateTreesVBO();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    GLuint query = 0, samples = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    if (pass == kMain) DrawTrees();
    else DrawBTrees(pass == kShadow ? 1.0f : 0.0f);
    glEndQuery(GL_SAMPLES_PASSED);
    glDisable(GL_ALPHA_TEST);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
  }
  tavtest::VegetationGrid grid{20.0f, 500.0f};
};

// The billboards fade in from 40 units, where the close models fade out: nearer, the main and the
// occlusion passes leave nothing of them, while the shadow pass keeps them all.
TEST_F(TreeBillboardsPicture, NearTreesLeaveOnlyTheirShadows) {
  const tree_t& t = tree[grid.AddTree(1000, 1000)];
  struct Case {
    int pass;
    float distance;
    bool drawn;
  } cases[] = {{kMain, 20, false},      {kMain, 38, false},      {kMain, 55, true},
               {kOcclusion, 20, false}, {kOcclusion, 38, false}, {kOcclusion, 55, true},
               {kShadow, 20, true},     {kShadow, 55, true}};
  for (const Case& c : cases) {
    const GLuint samples = SamplesFrom(t, 30.0f, c.distance, c.pass);
    if (c.drawn) EXPECT_GT(samples, 1000u) << "pass " << c.pass << " at " << c.distance;
    else EXPECT_EQ(samples, 0u) << "pass " << c.pass << " at " << c.distance;
  }
}

TEST_F(TreeBillboardsPicture, EveryBillboardFacesTheCamera) {
  const tree_t& t = tree[grid.AddTree(1000, 1000)];
  const float distance = 100.0f;
  // Pixels per world unit at that distance in the 60-degree view of the window.
  const float scale = 0.5f * tavtest::kGlWindowHeight / tanf(30.0f * 0.017453292f) / distance;
  const float full = (2.0f * t.size * scale) * (3.5f * t.size * scale);
  for (float bearing : {0.0f, 90.0f, 135.0f, 200.0f, 315.0f}) {
    const GLuint samples = SamplesFrom(t, bearing, distance);
    EXPECT_GT(samples, 0.9f * full) << "bearing " << bearing;
    EXPECT_LT(samples, 1.1f * full) << "bearing " << bearing;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// The generated tree models against their billboards from the map's atlas, both drawn by the main
// pass from where one hands over to the other (55 units: both fully shown): the same tree, as
// tall and about as wide.
class TreeHandOver : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    TAV_Ms3d_Init(true);
    TAV_SetInverseAlpha(true);  // the game's setting: alpha as stored
    TAV_InitTextureManager();
    TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    LoadShaders();
    treesdecal = TAV_LoadTexture("gfx/maps/map01/vegetation/trees.dds");
    tavtest::FrustumEverything();
    MAXTREESRANGE = 50;
    GenTreesData();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    KillTreesData();
    for (int k = 0; k < 4; k++) m_model[6 + k].Unload(1);
    treesdecal = 0;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RemoveShaders();
    TAV_FreeTextureManager();
    TAV_SetInverseAlpha(false);
  }
  // Rows and columns of the window that the drawing covered: {bottom, top, left, right, and how
  // much redder than green the bottom row and the top row are}.
  template <typename Draw>
  std::vector<int> Covered(Draw draw) {
    const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    // The depth the drawing left, whatever the light made of its colours.
    std::vector<float> depth(static_cast<size_t>(w) * h);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::vector<int> box = {h, -1, w, -1};
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        if (depth[static_cast<size_t>(y) * w + x] >= 1.0f) continue;
        box[0] = std::min(box[0], y);
        box[1] = std::max(box[1], y);
        box[2] = std::min(box[2], x);
        box[3] = std::max(box[3], x);
      }
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    for (int row : {box[0], box[1]}) {
      int red = 0;
      for (int x = 0; row >= 0 && x < w; x++) {
        if (depth[static_cast<size_t>(row) * w + x] >= 1.0f) continue;
        const unsigned char* p = &rgb[(static_cast<size_t>(row) * w + x) * 3];
        red += p[0] - p[1];
      }
      box.push_back(red);
    }
    return box;
  }
  tavtest::VegetationGrid grid{20.0f, 55.0f};
};

TEST_F(TreeHandOver, ModelAndBillboardAreTheSameSize) {
  for (int k = 0; k < 4; k++) {
    const std::string path = "models/trees/tree" + std::to_string(k) + ".ms3d";
    ASSERT_TRUE(m_model[6 + k].Load(path.c_str(), false)) << path;
    m_model[6 + k].LoadTextures();
  }
  for (int k = 0; k < 4; k++) {
    const int at = grid.AddTree(1000.0f + 200.0f * k, 1000.0f, k);
    const tree_t& t = tree[at];
    cam = t_camera{};
    cam.x = t.x;
    cam.z = t.z + 55.0f;
    cam.y = t.y + 1.75f * t.size;
    tavtest::PerspectiveView(60, 1, 5000);
    gluLookAt(cam.x, cam.y, cam.z, t.x, cam.y, t.z, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    glDisable(GL_CULL_FACE);
    UpdateTrees();
    UpdateTreesVBO();
    ASSERT_GT(treemaxvbo, 0);
    const std::vector<int> billboard = Covered([] { DrawTrees(); });
    const std::vector<int> model = Covered([] { DrawLodTrees2(false, false, 0.0f); });
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    ASSERT_GE(billboard[1], 0) << "kind " << k << ": no billboard";
    ASSERT_GE(model[1], 0) << "kind " << k << ": no model";
    // Both stand on the same foot and reach the same top, and are about as wide.
    const float tall_b = billboard[1] - billboard[0], tall_m = model[1] - model[0];
    EXPECT_NEAR(model[0], billboard[0], 0.03f * tall_b) << "kind " << k;
    const float wide_b = billboard[3] - billboard[2], wide_m = model[3] - model[2];
    EXPECT_NEAR(tall_m / tall_b, 1.0f, 0.1f) << "kind " << k;
    EXPECT_NEAR(wide_m / wide_b, 1.0f, 0.25f) << "kind " << k;
    // Upright: the billboard's trunk at the foot, its crown at the top.
    EXPECT_GT(billboard[4], 0) << "kind " << k << ": the foot is bark";
    EXPECT_LT(billboard[5], 0) << "kind " << k << ": the top is leaves";
    tree[at].present = 0;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
