// Edit-mode picking and placement: the placement matrix for each option set from a touch point of
// known height and normal, the placement keys (wheel steps and wrap, quarter-turn snap, one axis
// at a time, height keys, option toggles, building selection wrap), the box corners, the fire
// toggle on the terrain grid, and under OpenGL the pick itself on tilted ground feeding the
// placement, the building selection with the right button, and picking after a level change.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "generate.h"
#include "gl_env.h"
#include "gui.h"
#include "math_test_util.h"
#include "missions.h"
#include "physic.h"
#include "physic_update.h"
#include "physic_world.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

using tavtest::MatNear;
using tavtest::VecNear;

constexpr float kDeg = 0.017453292f;
constexpr int kSlot = 8;  // building model slot the tests place

void ReleaseAll() {
  memset(TAV_global_state, 0, sizeof(TAV_global_state));
  memset(&TAV_global_mouse, 0, sizeof(TAV_global_mouse));
}

// One frame of the placement keys with the given keys held, then one with every key up.
void KeysFrame(std::initializer_list<int> keys, int wheel = -1) {
  ReleaseAll();
  for (int k : keys) TAV_global_state[k] = 1;
  if (wheel >= 0) TAV_global_mouse.button[wheel] = 1;
  GetEditorInput();
  ReleaseAll();
  GetEditorInput();
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseAll();
    // Clear every edge flag the placement keys keep: one frame with nothing, one per axis key.
    GetEditorInput();
    for (int axis : {'X', 'Y', 'Z'}) KeysFrame({axis});
    EditorSetDefaults();
    g_rt = 1.0f;
    g_building_index = -1;
    MAXBUILDINGS = 0;
  }
  void TearDown() override {
    ReleaseAll();
    MAXBUILDINGS = 0;
    g_building_index = -1;
  }
};

struct MatrixCase {
  const char* name;
  bool calc_normal, auto_ground, force_ground;
  float yaw;
  dVector normal;
};

// The placement stands the model's (yawed) up axis along the normal in normal mode and keeps it
// vertical in angle mode, at the touch point lifted by pos_y and the model's foot as enabled.
TEST_F(Placement, MatrixFromATouchPointOfKnownHeightAndNormal) {
  const float s = std::sin(20.0f * kDeg), c = std::cos(20.0f * kDeg);
  const MatrixCase cases[] = {
      {"angle, no ground options", false, false, false, 0, dVector(0, 1, 0, 1)},
      {"angle, auto ground", false, true, false, 0, dVector(0, 1, 0, 1)},
      {"angle, both ground options", false, true, true, 0, dVector(s, c, 0, 1)},
      {"angle, yawed", false, false, true, 90, dVector(0, 1, 0, 1)},
      {"normal, flat", true, false, false, 0, dVector(0, 1, 0, 1)},
      {"normal, flat, both ground options", true, true, true, 0, dVector(0, 1, 0, 1)},
      {"normal, tilted, both ground options", true, true, true, 0, dVector(-s, c, 0, 1)},
      {"normal, tilted, yawed", true, false, true, 30, dVector(0, c, s, 1)},
  };
  const dVector touch(100, 10, 200, 1);
  const float box_min_y = -2.0f;
  editor.pos_y = 0.5f;
  for (const MatrixCase& t : cases) {
    SCOPED_TRACE(t.name);
    editor.calc_normal = t.calc_normal;
    editor.auto_ground = t.auto_ground;
    editor.force_ground = t.force_ground;
    editor.rotate[0] = t.yaw;
    const dMatrix m = EditorPlacementMatrix(touch, t.normal, box_min_y);
    const float lift = (t.auto_ground ? -box_min_y : 0.0f) + (t.force_ground ? 0.5f : 0.0f);
    EXPECT_TRUE(m.SanityCheck());
    if (t.calc_normal) {
      EXPECT_TRUE(VecNear(m.up, dVector(t.normal.x, t.normal.y, t.normal.z, 0), 1e-5f));
      const dVector at(touch.x + lift * t.normal.x, touch.y + lift * t.normal.y,
                       touch.z + lift * t.normal.z, 1);
      EXPECT_TRUE(VecNear(m.posit, at, 1e-4f));
    } else {
      dMatrix r = dYawMatrix(t.yaw * kDeg);
      r.posit = dVector(touch.x, touch.y + lift, touch.z, 1);
      EXPECT_TRUE(MatNear(m, r, 1e-5f));
    }
  }
  // The worked example: a box starting at y = -2 on a point at height 10 with pos_y 0.5.
  editor.calc_normal = false;
  editor.auto_ground = editor.force_ground = true;
  editor.rotate[0] = 0;
  EXPECT_FLOAT_EQ(EditorPlacementMatrix(touch, dVector(0, 1, 0, 1), -2.0f).posit.y, 12.5f);
}

TEST_F(Placement, NormalModeTurnsRollThenPitchThenYaw) {
  editor.auto_ground = editor.force_ground = false;
  editor.rotate[0] = 30;
  editor.rotate[1] = 45;
  editor.rotate[2] = 60;
  const dVector touch(5, 6, 7, 1), n(0, 1, 0, 1);
  const dMatrix m = EditorPlacementMatrix(touch, n, 0);
  dMatrix r = dRollMatrix(60 * kDeg) * (dPitchMatrix(45 * kDeg) * (dYawMatrix(30 * kDeg) *
                                                                    dRollMatrix(-1.5707964f)));
  r.posit = dVector(-0.25f, 0, 0, 1);
  dMatrix want = r * dgGrammSchmidt(dVector(0, 0.5f, 0, 0));
  want.posit.x += 5;
  want.posit.y += 6.25f;
  want.posit.z += 7;
  EXPECT_TRUE(MatNear(m, want, 1e-5f));
  // Switched-off axes are left out.
  editor.rotate_on[1] = editor.rotate_on[2] = false;
  r = dYawMatrix(30 * kDeg) * dRollMatrix(-1.5707964f);
  r.posit = dVector(-0.25f, 0, 0, 1);
  want = r * dgGrammSchmidt(dVector(0, 0.5f, 0, 0));
  want.posit = dVector(5, 6, 7, 1);
  EXPECT_TRUE(MatNear(EditorPlacementMatrix(touch, n, 0), want, 1e-5f));
}

TEST_F(Placement, DegenerateNormalGivesTheIdentity) {
  for (const dVector& n : {dVector(0, 0, 0, 1), dVector(0.1f, 0.1f, 0.1f, 1)}) {
    EXPECT_TRUE(MatNear(EditorPlacementMatrix(dVector(3, 4, 5, 1), n, -1.0f), GetIdentityMatrix(),
                        0.0f));
  }
  // Before the first pick the touch point and normal are zero: the identity in normal mode.
  EXPECT_TRUE(MatNear(EditorPlacementMatrix(dVector(0, 0, 0, 1), dVector(0, 0, 0, 1), 0),
                      GetIdentityMatrix(), 0.0f));
}

TEST_F(Placement, PrepareReadsTheTouchPointAndTheModelFoot) {
  const float keep = b_model[kSlot].box_min[1];
  b_model[kSlot].box_min[1] = -2.0f;
  editor.model = kSlot;
  editor.calc_normal = false;
  g_touch_point = dVector(10, 10, 20, 1);
  g_touch_normal = dVector(0, 1, 0, 1);
  EXPECT_FLOAT_EQ(PrepareEditorMatrix().posit.y, 12.0f);
  b_model[kSlot].box_min[1] = keep;
}

struct WheelCase {
  std::initializer_list<int> modifiers;
  float step;
};

TEST_F(Placement, WheelStepsAndWrap) {
  const WheelCase cases[] = {{{}, 1.0f}, {{0xA2}, 7.5f}, {{0xA3}, 7.5f}, {{0xA0}, 0.25f},
                             {{0xA1, 0xA2}, 1.875f}};
  for (const WheelCase& t : cases) {
    editor.rotate[0] = 100.0f;
    std::vector<int> keys(t.modifiers);
    keys.push_back('X');
    ReleaseAll();
    for (int k : keys) TAV_global_state[k] = 1;
    TAV_global_mouse.button[3] = 1;
    GetEditorInput();
    EXPECT_FLOAT_EQ(editor.rotate[0], 100.0f + t.step) << t.step;
  }
  editor.rotate[0] = 359.5f;
  KeysFrame({'X'}, 3);
  EXPECT_FLOAT_EQ(editor.rotate[0], 0.5f);
  KeysFrame({'X'}, 4);
  EXPECT_FLOAT_EQ(editor.rotate[0], 359.5f);
  editor.rotate[0] = 359.0f;
  KeysFrame({'X'}, 3);
  EXPECT_FLOAT_EQ(editor.rotate[0], 360.0f);  // not above 360: kept until the next notch
  g_rt = 2.0f;
  KeysFrame({'Z'}, 4);
  EXPECT_FLOAT_EQ(editor.rotate[2], 358.0f);
}

TEST_F(Placement, MiddleButtonSnapsOncePerPress) {
  const float from[] = {45, 90, 300, 200, 360};
  const float to[] = {90, 180, 0, 270, 360};
  for (int i = 0; i < 5; i++) {
    editor.rotate[1] = from[i];
    KeysFrame({'Y', 4});
    EXPECT_FLOAT_EQ(editor.rotate[1], to[i]) << from[i];
    KeysFrame({'Y'});  // the middle button up with the axis key held clears its flag
  }
  editor.rotate[1] = 10;
  KeysFrame({'Y', 4});
  KeysFrame({'Y', 4});  // still held: no second snap
  EXPECT_FLOAT_EQ(editor.rotate[1], 90.0f);
}

TEST_F(Placement, OnlyTheFirstAxisTurns) {
  KeysFrame({'X', 'Y', 'Z'}, 3);
  EXPECT_FLOAT_EQ(editor.rotate[0], 1.0f);
  EXPECT_FLOAT_EQ(editor.rotate[1], 0.0f);
  EXPECT_FLOAT_EQ(editor.rotate[2], 0.0f);
}

TEST_F(Placement, HeightKeysOnlyWithForceGround) {
  KeysFrame({0x68});
  EXPECT_FLOAT_EQ(editor.pos_y, 0.1f);
  KeysFrame({0x68, 0xA2});
  EXPECT_FLOAT_EQ(editor.pos_y, 0.85f);
  KeysFrame({0x62, 0x68});  // numpad 8 wins
  EXPECT_FLOAT_EQ(editor.pos_y, 0.95f);
  KeysFrame({0x62});
  EXPECT_NEAR(editor.pos_y, 0.85f, 1e-6f);
  KeysFrame({0x24});
  EXPECT_FLOAT_EQ(editor.pos_y, 0.0f);
  KeysFrame({0x76});  // F7 off
  EXPECT_FALSE(editor.force_ground);
  KeysFrame({0x68});
  EXPECT_FLOAT_EQ(editor.pos_y, 0.0f);
}

TEST_F(Placement, TogglesActOncePerPress) {
  ReleaseAll();
  TAV_global_state[0x74] = TAV_global_state[0x75] = 1;
  GetEditorInput();
  GetEditorInput();  // held: no second flip
  EXPECT_FALSE(editor.calc_normal);
  EXPECT_FALSE(editor.auto_ground);
  EXPECT_TRUE(editor.force_ground);
  KeysFrame({});
  KeysFrame({0x74});
  EXPECT_TRUE(editor.calc_normal);
}

TEST_F(Placement, SelectionKeysWrap) {
  MAXBUILDINGS = 3;
  g_building_index = 2;
  KeysFrame({0x6B});
  EXPECT_EQ(g_building_index, 0);
  KeysFrame({0x6D});
  EXPECT_EQ(g_building_index, 2);
  g_building_index = -1;
  KeysFrame({0x6D});
  EXPECT_EQ(g_building_index, 2);
  // Numpad * without a body to jump to leaves the camera.
  const float x = cam.x;
  KeysFrame({0x6A});
  EXPECT_EQ(cam.x, x);
}

TEST(PlacementBox, CornersInOrderAndScaled) {
  dVector out[8];
  for (dVector& v : out) v = dVector(0, 0, 0, 7);
  TAV_BuilidVertexBox(out, dVector(-1, -2, -3, 1), dVector(1, 2, 3, 1), dVector(2, 1, 0.5f, 1));
  const float want[8][3] = {{-2, -2, -1.5f}, {2, -2, -1.5f}, {2, -2, 1.5f}, {-2, -2, 1.5f},
                            {-2, 2, 1.5f},   {2, 2, 1.5f},   {2, 2, -1.5f}, {-2, 2, -1.5f}};
  for (int i = 0; i < 8; i++) {
    EXPECT_TRUE(VecNear(out[i], dVector(want[i][0], want[i][1], want[i][2], 7), 0.0f)) << i;
  }
}

class FireToggle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int r = 0; r < POLE_SIZE; r++)
      for (int c = 0; c < POLE_SIZE; c++) pole[r][c].burning = pole[r][c].tree = 0;
    g_terrain_fire = false;
  }
  void TearDown() override { SetUp(); }
  tavtest::TerrainGrid grid_;
};

TEST_F(FireToggle, TreeCellsToggleOthersStay) {
  pole[4][8].tree = 1;
  g_timer = 1234;
  EditorToggleFire(110.9f, 200.0f);
  EXPECT_EQ(g_touch_pole_x, 4);
  EXPECT_EQ(g_touch_pole_z, 8);
  EXPECT_TRUE(pole[4][8].burning);
  EXPECT_TRUE(g_terrain_fire);
  EditorToggleFire(100.0f, 224.9f);
  EXPECT_FALSE(pole[4][8].burning);
  EXPECT_FALSE(g_terrain_fire);
  EXPECT_EQ(g_terrain_fire_time, 1234u);
  EditorToggleFire(130.0f, 200.0f);  // cell 5, 8: no trees
  EXPECT_FALSE(pole[5][8].burning);
  EXPECT_FALSE(g_terrain_fire);
  // Outside the grid: cells noted, nothing touched.
  EditorToggleFire(-30.0f, 12500.0f);
  EXPECT_EQ(g_touch_pole_x, -1);
  EXPECT_EQ(g_touch_pole_z, 500);
}

TEST_F(FireToggle, FireFlagClearsWhenOnlyTheUnscannedRimBurns) {
  pole[4][8].tree = pole[498][10].tree = 1;
  pole[498][10].burning = 1;
  EditorToggleFire(100, 200);
  EXPECT_TRUE(g_terrain_fire);
  EditorToggleFire(100, 200);
  EXPECT_FALSE(g_terrain_fire);
  pole[4][8].tree = pole[9][9].tree = 1;
  pole[9][9].burning = 1;
  EditorToggleFire(100, 200);
  EditorToggleFire(100, 200);
  EXPECT_TRUE(g_terrain_fire) << "another scanned cell still burns";
}

// ---- the pick itself, through the view of the frame

class Pick : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ReleaseAll();
    TAV_PhysicPickForget();
    saved_w_ = scwidth;
    saved_h_ = scheight;
    scwidth = TAV_WIN_W;
    scheight = TAV_WIN_H;
    g_perspective = 60.0f;
    minpersp = 0.5f;
    maxpersp = 5000.0f;
    guimode = false;
    editmode = true;
    g_building_index = -1;
    g_touch_point = dVector(0, 0, 0, 1);
    g_touch_normal = dVector(0, 0, 0, 1);
    glViewport(0, 0, TAV_WIN_W, TAV_WIN_H);
  }
  void TearDown() override {
    ReleaseAll();
    TAV_PhysicPickForget();
    editmode = false;
    scwidth = saved_w_;
    scheight = saved_h_;
    g_building_index = -1;
  }
  // The frame's camera straight above (x, z) at height y.
  static void LookDown(float x, float y, float z) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(x, y, z, x, y - 10, z, 0, 0, -1);
  }
  // One frame of picking with the given mouse buttons (virtual keys) held.
  static void PickFrame(std::initializer_list<int> buttons) {
    ReleaseAll();
    for (int b : buttons) TAV_global_state[b] = 1;
    UpdatePickedBody();
  }
  int saved_w_ = 0, saved_h_ = 0;
};

TEST_F(Pick, TouchPointOnTiltedGroundFeedsThePlacement) {
  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  // Ground: a static slab whose top face leans 20 degrees; the ray down through its centre
  // meets the top at 9 + 1 / cos 20.
  dMatrix slab = dRollMatrix(20.0f * kDeg);
  slab.posit = dVector(100, 9, 200, 1);
  auto ground = tavtest::MakeBox(world, btVector3(50, 1, 50), 0.0f, slab);
  const float top = 9.0f + 1.0f / std::cos(20.0f * kDeg);
  LookDown(100, 60, 200);
  PickFrame({2});  // right button only: no touch point
  EXPECT_TRUE(VecNear(g_touch_point, dVector(0, 0, 0, 1), 0.0f));
  PickFrame({});
  PickFrame({1});
  EXPECT_TRUE(VecNear(g_touch_point, dVector(100, top, 200, 1), 1e-3f));
  EXPECT_TRUE(VecNear(g_touch_normal, dVector(slab.up.x, slab.up.y, slab.up.z, 1), 1e-4f));
  // The game's projection is back.
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  EXPECT_NEAR(p[5], 1.0f / std::tan(30.0f * kDeg), 1e-4f);
  // Released over nothing: the last point stays.
  LookDown(5000, 60, 5000);
  PickFrame({1});
  EXPECT_TRUE(VecNear(g_touch_point, dVector(100, top, 200, 1), 1e-3f));

  // Placement in normal mode: standing on the slab, lifted by pos_y and the model's foot.
  const float keep = b_model[kSlot].box_min[1];
  b_model[kSlot].box_min[1] = -2.0f;
  editor.model = kSlot;
  EditorSetDefaults();
  editor.pos_y = 0.5f;
  ReleaseAll();
  const dMatrix m = PrepareEditorMatrix();
  EXPECT_TRUE(VecNear(m.up, dVector(slab.up.x, slab.up.y, slab.up.z, 0), 1e-4f));
  EXPECT_TRUE(VecNear(m.posit,
                      dVector(100 + 2.5f * slab.up.x, top + 2.5f * slab.up.y, 200, 1), 1e-3f));
  editor.calc_normal = false;
  EXPECT_TRUE(VecNear(PrepareEditorMatrix().posit, dVector(100, top + 2.5f, 200, 1), 1e-3f));
  b_model[kSlot].box_min[1] = keep;
  ground.reset();
  TAV_PhysicPickForget();
  m_dynamicsWorld = nullptr;
}

TEST_F(Pick, OutsideEditModeNothingHappens) {
  editmode = false;
  GLfloat before[16], after[16];
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glGetFloatv(GL_PROJECTION_MATRIX, before);
  glMatrixMode(GL_MODELVIEW);
  PickFrame({1, 'F'});
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  EXPECT_EQ(memcmp(before, after, sizeof(before)), 0);
}

TEST_F(Pick, FireKeyTogglesOncePerPress) {
  tavtest::TerrainGrid grid;
  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  pole[4][8].tree = 1;
  pole[4][8].burning = 0;
  g_touch_point = dVector(110, 0, 210, 1);
  PickFrame({'F'});
  EXPECT_TRUE(pole[4][8].burning);
  PickFrame({'F'});
  PickFrame({5});  // the extra button counts as the same key
  EXPECT_TRUE(pole[4][8].burning);
  PickFrame({});
  PickFrame({5});
  EXPECT_FALSE(pole[4][8].burning);
  pole[4][8].tree = 0;
  PickFrame({});
  m_dynamicsWorld = nullptr;
}

// F8 sets every building down (on what lies below with Shift, else on the terrain), F9 only the
// selected one; numpad * takes the camera above the selected building.
TEST_F(Pick, ReseatKeysAndCameraJump) {
  tavtest::TerrainGrid grid;
  for (int r = 0; r < POLE_SIZE; r++)
    for (int c = 0; c < POLE_SIZE; c++) pole[r][c].height = 7.0f;
  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  const float lo[3] = {-2, 0, -2}, hi[3] = {2, 3, 2};
  ASSERT_TRUE(tavtest::LoadModel(b_model[kSlot], tavtest::BoxModel(lo, hi), "shed.ms3d"));
  g_building_data[kSlot] = TAV_BuildingData{};
  g_building_data[kSlot].collision = -1;
  auto ground = tavtest::MakeBox(world, btVector3(500, 1, 500), 0.0f, tavtest::At(500, 4, 500));
  MAXBUILDINGS = 0;
  ASSERT_TRUE(AddBuildingAt(kSlot, tavtest::At(300, 20, 300)));
  ASSERT_TRUE(AddBuildingAt(kSlot, tavtest::At(600, 20, 600)));
  auto y_of = [](int i) {
    return TAV_PhysicBodyGetMatrix(g_physic_building[i].body->body).posit.y;
  };
  g_building_index = 1;
  KeysFrame({0x78});  // F9: the selected one onto the terrain
  EXPECT_NEAR(y_of(1), 7.0f, 1e-4f);
  EXPECT_NEAR(y_of(0), 20.0f, 1e-4f);
  KeysFrame({0x77, 0xA0});  // Shift F8: all onto the slab below
  EXPECT_NEAR(y_of(0), 5.0f, 1e-3f);
  EXPECT_NEAR(y_of(1), 5.0f, 1e-3f);
  KeysFrame({0x77});  // F8: all onto the terrain
  EXPECT_NEAR(y_of(0), 7.0f, 1e-4f);
  KeysFrame({0x6A});
  EXPECT_NEAR(cam.x, 600.0f, 1e-4f);
  EXPECT_NEAR(cam.y, 7.0f + 3.0f + 1.0f, 1e-4f);
  EXPECT_NEAR(cam.z, 600.0f, 1e-4f);
  g_building_index = 5;  // no such building: nothing moves
  KeysFrame({0x78});
  KeysFrame({0x6A});
  EXPECT_NEAR(cam.x, 600.0f, 1e-4f);
  for (int i = 0; i < 2; i++) {
    delete g_physic_building[i].body;
    g_physic_building[i].body = nullptr;
  }
  MAXBUILDINGS = 0;
  ground.reset();
  b_model[kSlot].Unload(0);
  g_building_data[kSlot] = TAV_BuildingData{};
  m_dynamicsWorld = nullptr;
}

// The preview stands the model at the placement from the pick and outlines the selected building
// in red over the scene, and leaves depth test and texturing on.
TEST_F(Pick, PreviewDrawsTheModelAndTheSelectedBox) {
  tavtest::PhysicWorld world;
  m_dynamicsWorld = world.world();
  const float lo[3] = {-4, 0, -4}, hi[3] = {4, 6, 4};
  ASSERT_TRUE(tavtest::LoadModel(b_model[kSlot], tavtest::BoxModel(lo, hi), "hut.ms3d"));
  g_building_data[kSlot] = TAV_BuildingData{};
  g_building_data[kSlot].collision = -1;
  MAXBUILDINGS = 0;
  ASSERT_TRUE(AddBuildingAt(kSlot, tavtest::At(100, 0, 100)));
  g_building_index = 0;
  editor.model = kSlot;
  EditorSetDefaults();
  g_touch_point = dVector(90, 0, 100, 1);
  g_touch_normal = dVector(0, 1, 0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1, 1, 500);
  LookDown(100, 40, 100);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ReleaseAll();
  RenderEditorModel();
  EXPECT_TRUE(MatNear(editor.matrix, EditorPlacementMatrix(g_touch_point, g_touch_normal, 0), 0));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<unsigned char> pixels(4 * TAV_WIN_W * TAV_WIN_H);
  glReadPixels(0, 0, TAV_WIN_W, TAV_WIN_H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int red = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] > 200 && pixels[i + 1] < 80 && pixels[i + 2] < 80) red++;
  EXPECT_GT(red, 20) << "the selected building's box";
  glDisable(GL_BLEND);
  delete g_physic_building[0].body;
  g_physic_building[0].body = nullptr;
  MAXBUILDINGS = 0;
  b_model[kSlot].Unload(0);
  g_building_data[kSlot] = TAV_BuildingData{};
  m_dynamicsWorld = nullptr;
}

// Buildings of the level are picked with the right button; a level change drops the selection,
// and the new level's buildings are found by their new bodies only.
TEST_F(Pick, RightButtonSelectsABuildingAndALevelChangeForgetsIt) {
  tavtest::TerrainFolder folder("pick_level");
  tavtest::TerrainGrid grid;
  ASSERT_TRUE(InitPhysic());
  LoadMapData(1);
  const float lo[3] = {-5, 0, -5}, hi[3] = {5, 8, 5};
  ASSERT_TRUE(tavtest::LoadModel(b_model[kSlot], tavtest::BoxModel(lo, hi), "house.ms3d"));
  g_building_data[kSlot] = TAV_BuildingData{};
  g_building_data[kSlot].collision = -1;
  folder.WriteText("gfx/maps/map01/keep", "x");
  char path[64];
  BuildingFilePath(1, path, sizeof(path));
  // The placement file of a level with buildings at (x, 0, 3000), away from the map start.
  auto write_level = [&](std::initializer_list<float> xs) {
    for (physic_building_t& pb : g_physic_building) {
      delete pb.body;
      pb.body = nullptr;
    }
    MAXBUILDINGS = 0;
    for (float x : xs) ASSERT_TRUE(AddBuildingAt(kSlot, tavtest::At(x, 0, 3000)));
    ASSERT_TRUE(WriteBuildingFile(path));
  };
  write_level({5900, 6000, 6100});
  GenerateLevel(1);
  ASSERT_EQ(MAXBUILDINGS, 3);
  LookDown(6100, 100, 3000);
  PickFrame({2});
  EXPECT_EQ(g_building_index, 2);
  LookDown(6000, 100, 3000);
  PickFrame({2});
  EXPECT_EQ(g_building_index, 1);
  LookDown(6050, 100, 3000);
  PickFrame({2});  // the ground is no building
  EXPECT_EQ(g_building_index, -1);
  LookDown(6100, 100, 3000);
  PickFrame({2});
  ASSERT_EQ(g_building_index, 2);

  // The next level has a single building, elsewhere.
  write_level({5000});
  FreeLevel();
  GenerateLevel(1);
  ASSERT_EQ(MAXBUILDINGS, 1);
  EXPECT_EQ(g_building_index, -1);
  PickFrame({2});  // where the old building stood: ground now
  EXPECT_EQ(g_building_index, -1);
  LookDown(5000, 100, 3000);
  PickFrame({2});
  EXPECT_EQ(g_building_index, 0);

  PickFrame({});
  FreePhysic();
  MAXBUILDINGS = 0;
  b_model[kSlot].Unload(0);
  g_building_data[kSlot] = TAV_BuildingData{};
}

}  // namespace
