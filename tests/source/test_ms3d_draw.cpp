// Tests of the model's draw passes, read back as pixel coverage of groups with distinct colours:
// visibility and transparency rules, buffer mode drawing what client mode draws, the level of
// detail chosen (by the polygon counter), linked models following an animated joint, cycles and
// empty links, readiness and group checks, a missing second coordinate stream, and the GL state
// left after a pass. Models come from the test builder, textures are PNGs from libpng.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "image_kit.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

constexpr int kSize = 64;  // the drawn square, in pixels and in model units

using Rgb = std::array<uint8_t, 3>;
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

bool WritePng(const std::string& path, Rgb c) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 4; i++) rows.insert(rows.end(), c.begin(), c.end());
  return tavtest::WriteFile(path, tavtest::EncodePNG(2, 2, 2, 8, rows));
}

// Adds an axis-aligned square as two triangles of `group`; corners are listed clockwise, so the
// drawn (reversed) winding faces the viewer.
void AddSquare(ms3dtest::Model& m, float x0, float y0, float x1, float y1, uint8_t group) {
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; i++) {
    ms3dtest::Vertex v;
    v.pos[0] = xs[i];
    v.pos[1] = ys[i];
    m.vertices.push_back(v);
  }
  const uint16_t tri[2][3] = {{0, 2, 1}, {0, 3, 2}};
  for (const auto& t : tri) {
    ms3dtest::Triangle T;
    for (int c = 0; c < 3; c++) {
      T.v[c] = static_cast<uint16_t>(base + t[c]);
      T.s[c] = (t[c] == 1 || t[c] == 2) ? 1.f : 0.f;
      T.t[c] = (t[c] >= 2) ? 1.f : 0.f;
    }
    T.group = group;
    m.groups[group].triangles.push_back(static_cast<uint16_t>(m.triangles.size()));
    m.triangles.push_back(T);
  }
}

// Groups side by side (16 units wide, 4 apart) along the bottom row, group k with material k.
ms3dtest::Model Row(int groups, float y = 2) {
  ms3dtest::Model m;
  const char* textures[3] = {"red.png", "green.png", "blue.png"};
  for (int k = 0; k < groups; k++) {
    ms3dtest::Group g;
    g.name = "g" + std::to_string(k);
    g.material = static_cast<int8_t>(k);
    m.groups.push_back(g);
    ms3dtest::Material mat;
    mat.name = "m" + std::to_string(k);
    mat.texture = textures[k % 3];
    m.materials.push_back(mat);
    AddSquare(m, 2.f + 20.f * k, y, 18.f + 20.f * k, y + 16.f, static_cast<uint8_t>(k));
  }
  return m;
}

class ModelDrawTest : public ms3dtest::GlModelTest {
 protected:
  void SetUp() override {
    ms3dtest::GlModelTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(WritePng(dir_ + "red.png", kRed));
    ASSERT_TRUE(WritePng(dir_ + "green.png", kGreen));
    ASSERT_TRUE(WritePng(dir_ + "blue.png", kBlue));
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    for (TAV_Ms3d_model* m : {&a_, &b_, &c_}) m->Unload(0);
    ms3dtest::GlModelTest::TearDown();
    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }
  // Writes the model as dir/name.ms3d, loads it and its textures.
  void LoadModel(TAV_Ms3d_model& m, const ms3dtest::Model& file, const std::string& name) {
    ASSERT_TRUE(ms3dtest::Write(dir_ + name + ".ms3d", file));
    ASSERT_TRUE(m.Load((dir_ + name + ".ms3d").c_str(), false));
    m.LoadTextures();
  }
  static void Clear() { glClear(GL_COLOR_BUFFER_BIT); }
  static Rgb At(int x, int y) {
    uint8_t px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
  }
  static std::vector<uint8_t> Frame() {
    std::vector<uint8_t> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  // Triangles counted by one call.
  template <typename F>
  static int Counted(F draw) {
    TAV_Ms3d_ResetPolygonCounter();
    draw();
    return TAV_Ms3d_GetPolygonCounter();
  }

  TAV_Ms3d_model a_, b_, c_;
};

TEST_F(ModelDrawTest, MaterialPassDrawsVisibleGroupsWithTheirMaterials) {
  LoadModel(a_, Row(3), "row");
  EXPECT_EQ(6, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kRed, At(10, 10));
  EXPECT_EQ(kGreen, At(30, 10));
  EXPECT_EQ(kBlue, At(50, 10));
  EXPECT_EQ(kBlack, At(30, 40));

  a_.groups[1].visible = 0;
  Clear();
  EXPECT_EQ(4, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kRed, At(10, 10));
  EXPECT_EQ(kBlack, At(30, 10));
  EXPECT_EQ(0, Counted([&] { a_.RenderGroup(1); }));
  EXPECT_EQ(2, Counted([&] { a_.RenderGroup(2); }));

  // The geometry passes draw every group with the caller's state and count nothing.
  Clear();
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  EXPECT_EQ(0, Counted([&] { a_.RenderGeometry(); }));
  EXPECT_EQ(kWhite, At(30, 10));
  Clear();
  a_.RenderGeometryGroup(2);
  EXPECT_EQ(kWhite, At(50, 10));
  EXPECT_EQ(kBlack, At(10, 10));
  glEnable(GL_TEXTURE_2D);
}

TEST_F(ModelDrawTest, FullyTransparentMaterialIsDrawnOnlyWhileBlending) {
  ms3dtest::Model file = Row(2);
  file.materials[1].transparency = 0;
  LoadModel(a_, file, "row");
  EXPECT_EQ(2, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kRed, At(10, 10));
  EXPECT_EQ(kBlack, At(30, 10));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  Clear();
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  EXPECT_EQ(4, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kGreen, At(30, 10));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glDisable(GL_BLEND);
}

TEST_F(ModelDrawTest, BufferModeDrawsWhatClientModeDraws) {
  TAV_Ms3d_Init(true);
  LoadModel(a_, Row(3), "row");
  TAV_Ms3d_Init(false);
  LoadModel(b_, Row(3), "row");
  ASSERT_EQ(2, a_.ready_state);
  ASSERT_EQ(1, b_.ready_state);
  a_.Render();
  const std::vector<uint8_t> buffers = Frame();
  EXPECT_EQ(kBlue, At(50, 10));
  // Straight after a buffer pass, with its element buffer still bound.
  Clear();
  b_.Render();
  EXPECT_EQ(buffers, Frame());
  GLint elements = -1;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
  EXPECT_EQ(0, elements);
  // The immediate-mode pass of an unposed model draws the same.
  Clear();
  b_.RenderAnim();
  EXPECT_EQ(buffers, Frame());
  // Client arrays have no geometry pass.
  Clear();
  b_.RenderGeometry();
  EXPECT_EQ(kBlack, At(10, 10));
}

TEST_F(ModelDrawTest, LevelOfDetailIsChosenByLevel) {
  ASSERT_TRUE(ms3dtest::Write(dir_ + "m_lod0.ms3d", Row(2)));
  ASSERT_TRUE(ms3dtest::Write(dir_ + "m_lod1.ms3d", Row(3)));
  LoadModel(a_, Row(1), "m");
  ASSERT_EQ(2, a_.num_lods);
  const struct {
    int level;
    int triangles;
  } cases[] = {{-1, 2}, {0, 2}, {1, 4}, {2, 6}, {5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(c.triangles, Counted([&] { a_.Render(c.level); }));
    EXPECT_EQ(0, a_.busy);
  }
  EXPECT_EQ(2, Counted([&] { a_.RenderGroup(1, 2); }));
  EXPECT_EQ(0, Counted([&] { a_.RenderGroup(2, 1); }));  // no such group at that level
  Clear();
  a_.Render(2);  // the last level's textures were loaded from beside it
  EXPECT_EQ(kBlue, At(50, 10));
}

TEST_F(ModelDrawTest, LinkedModelFollowsTheAnimatedJoint) {
  ms3dtest::Model carrier = Row(1, 40);  // a red square up top
  carrier.fps = 10;
  carrier.total_frames = 10;
  ms3dtest::Joint root;
  root.name = "root";
  root.pos_keys = {{0.0f, {0, 0, 0}}, {1.0f, {40, 0, 0}}};
  root.rot_keys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 0}}};
  carrier.joints = {root};
  LoadModel(a_, carrier, "carrier");
  ms3dtest::Model small = Row(2);  // red and green squares at the bottom left
  LoadModel(b_, small, "small");
  ASSERT_TRUE(a_.InitLinks(3));
  ASSERT_TRUE(a_.Link(1, "root", &b_));
  a_.link_joints[2] = -1;  // skipped, as is the empty slot 0
  a_.link_models[2] = &b_;

  a_.SetFrame(0);
  EXPECT_EQ(6, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kRed, At(10, 10));
  EXPECT_EQ(kGreen, At(30, 10));
  EXPECT_EQ(kBlack, At(50, 10));

  Clear();
  a_.SetFrame(10);
  EXPECT_EQ(6, Counted([&] { a_.Render(); }));
  EXPECT_EQ(kBlack, At(10, 10));
  EXPECT_EQ(kRed, At(50, 10));
  EXPECT_EQ(kRed, At(10, 45));  // the carrier itself has no skin and stays
}

TEST_F(ModelDrawTest, LinkCyclesAreDrawnOnce) {
  ms3dtest::Model file = Row(1);
  ms3dtest::Joint root;
  root.name = "root";
  file.joints = {root};
  LoadModel(a_, file, "one");
  LoadModel(b_, Row(2), "two");
  ASSERT_TRUE(a_.InitLinks(2));
  ASSERT_TRUE(a_.Link(0, 0, &a_));  // itself
  ASSERT_TRUE(a_.Link(1, 0, &b_));
  b_.Unload(0);
  ms3dtest::Model back = Row(2);
  back.joints = {root};
  LoadModel(b_, back, "two");
  ASSERT_TRUE(b_.InitLinks(1));
  ASSERT_TRUE(b_.Link(0, 0, &a_));  // and back
  EXPECT_EQ(2 + 4, Counted([&] { a_.Render(); }));
  EXPECT_EQ(4 + 2, Counted([&] { b_.Render(); }));
  EXPECT_EQ(0, a_.busy);
  EXPECT_EQ(0, b_.busy);
}

TEST_F(ModelDrawTest, OnlyReadyModelsAndRealGroupsAreDrawn) {
  LoadModel(a_, Row(2), "row");
  a_.ready_state = 1;  // buffers not built yet
  EXPECT_EQ(0, Counted([&] { a_.Render(); }));
  EXPECT_EQ(0, Counted([&] { a_.RenderGroup(0); }));
  EXPECT_EQ(0, Counted([&] { a_.RenderGroup(0, 0); }));
  EXPECT_EQ(0, Counted([&] { a_.RenderAnim(); }));
  a_.RenderGeometry();
  EXPECT_EQ(kBlack, At(10, 10));
  a_.ready_state = 2;
  for (int group : {-1, 2, 1000}) {
    EXPECT_EQ(0, Counted([&] { a_.RenderGroup(group); }));
    a_.RenderGeometryGroup(group);
    a_.BindBufferBeg(group);
    a_.RenderBufferGeometry(group);
    a_.BindBufferEnd();
  }
  EXPECT_EQ(kBlack, At(10, 10));
  // The caller's own draw through the binding operations.
  a_.BindBufferBeg(1);
  glDisable(GL_TEXTURE_2D);
  a_.RenderBufferGeometry(1);
  a_.BindBufferEnd();
  glEnable(GL_TEXTURE_2D);
  EXPECT_EQ(kWhite, At(30, 10));
  EXPECT_EQ(0, a_.busy);
  TAV_Ms3d_model empty;
  EXPECT_EQ(0, Counted([&] { empty.Render(); }));
}

TEST_F(ModelDrawTest, MissingSecondCoordinateStreamIsSkipped) {
  for (bool buffers : {true, false}) {
    SCOPED_TRACE(buffers ? "buffers" : "client arrays");
    TAV_Ms3d_Init(buffers);
    LoadModel(a_, Row(3), "row");
    a_.extra_uv_sets = 1;  // announced, never built
    Clear();
    EXPECT_EQ(6, Counted([&] { a_.Render(); }));
    EXPECT_EQ(kGreen, At(30, 10));
    a_.ArrayBufferTexCoord1(false);  // now built: drawn with it
    Clear();
    EXPECT_EQ(6, Counted([&] { a_.Render(); }));
    EXPECT_EQ(kGreen, At(30, 10));
    a_.Unload(0);
  }
}

TEST_F(ModelDrawTest, PassLeavesTheGlStateAsDocumented) {
  ms3dtest::Model file = Row(3);
  file.comments = true;
  file.material_comments = {{2, "#mask", {}}};
  file.materials[2].alphamap = "blue.png";
  LoadModel(a_, file, "row");
  a_.extra_uv_sets = 1;
  for (int blend = 0; blend < 2; blend++) {
    for (int lighting = 0; lighting < 2; lighting++) {
      SCOPED_TRACE(blend * 2 + lighting);
      blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
      a_.depth_mask_mode = 2;
      a_.Render();
      EXPECT_EQ(blend != 0, glIsEnabled(GL_BLEND) == GL_TRUE);
      EXPECT_EQ(lighting != 0, glIsEnabled(GL_LIGHTING) == GL_TRUE);
      GLint unit = 0, client = 0;
      glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
      glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client);
      EXPECT_EQ(GL_TEXTURE0, unit);
      EXPECT_EQ(GL_TEXTURE0, client);
      EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
      EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
      EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
      EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
      GLboolean depth = GL_FALSE;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
      EXPECT_EQ(GL_TRUE, depth);
      glActiveTexture(GL_TEXTURE1);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
      glActiveTexture(GL_TEXTURE0);
      EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
}

}  // namespace
