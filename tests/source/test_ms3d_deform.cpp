// Tests of mesh deformation and comment arguments: dents at the centre and at the radius, the
// corner walk that pushes shared vertices again, restoring positions from an undamaged model, the
// distance function, the keyword-and-value test and the empty window rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "ms3d_rig.h"

using tavtest::BuildMesh;
using tavtest::NewText;

namespace {

// Vertex 0 at the origin shared by two triangles; vertex 1 exactly at distance 0.75; vertex 2 at
// 0.5; vertex 3 far away.
void Plate(TAV_Ms3d_model& m) {
  BuildMesh(m,
            {{0, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
             {0.75f, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
             {0, 0.5f, 0, -1, {-1, -1, -1}, {0, 0, 0}},
             {5, 5, 0, -1, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}, {0, 2, 3}});
}

const float* Pos(TAV_Ms3d_model& m, int v) { return m.vertices[v].position; }

}  // namespace

TEST(Ms3dDeform, DentAtTheCentreAndAtTheRadius) {
  TAV_Ms3d_model m;
  Plate(m);
  m.ChangeGeometry(dVector(0, 0, 0, 1), dVector(0, 0, -1, 0), 0.1f, 1.0f, 0.75f);
  // Moved 0.85 at its first corner, then 0.85 away and left alone at its second.
  EXPECT_FLOAT_EQ(Pos(m, 0)[2], -0.85f);
  EXPECT_FLOAT_EQ(Pos(m, 1)[2], 0.0f);  // exactly at the radius
  // Vertex 2 is measured again at its second corner: 0.35 deep, then from there once more.
  const float first = 0.75f + 0.1f - 0.5f;
  const float d2 = std::sqrt(0.25f + first * first);
  EXPECT_NEAR(Pos(m, 2)[2], -(first + (0.85f - d2)), 1e-5f);
  EXPECT_FLOAT_EQ(Pos(m, 3)[2], 0.0f);
  // The render arrays carry the new positions (corners 2, 1, 0 of the first triangle).
  EXPECT_FLOAT_EQ(m.groups[0].positions[2 * 3 + 2], -0.85f);
}

TEST(Ms3dDeform, RestoreFromSource) {
  TAV_Ms3d_model source, damaged;
  Plate(source);
  Plate(damaged);
  damaged.ChangeGeometry(dVector(0, 0, 0, 1), dVector(0, 1, 1, 0), 0.1f, 2.0f, 0.75f);
  ASSERT_NE(Pos(damaged, 0)[2], 0.0f);
  TAV_Ms3d_model other;
  BuildMesh(other, {{0, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}}, {1, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                    {0, 1, 0, -1, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}});
  damaged.ChangeGeometry(&other);  // another triangle count: ignored
  damaged.ChangeGeometry(static_cast<TAV_Ms3d_model*>(nullptr));
  ASSERT_NE(Pos(damaged, 0)[2], 0.0f);
  damaged.ChangeGeometry(&source);
  for (int v = 0; v < 4; v++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(Pos(damaged, v)[c], Pos(source, v)[c]) << v << c;
  EXPECT_FLOAT_EQ(damaged.groups[0].positions[2 * 3 + 2], 0.0f);
}

TEST(Ms3dDeform, Distance) {
  EXPECT_FLOAT_EQ(TAV_GetDist3d(dVector(0, 0, 0, 1), dVector(3, 4, 0, 5)), 5.0f);
}

TEST(Ms3dDeform, ArgumentByComment) {
  TAV_Ms3d_model m;
  Plate(m);
  m.num_materials = 1;
  m.materials = new ms3d_material_t[1]();
  m.materials[0].comment = NewText("#Glass Clear, \"Sea Water\" #last");
  m.groups[0].material_index = 0;
  const struct {
    const char* keyword;
    const char* value;
    bool found;
  } cases[] = {{"#Glass", "Clear", true},   {"#glass", "CLEAR", true},
               {"Clear", "#Glass", false},  {"Clear", "Sea Water", true},
               {"#last", "", false},        {"#Glass", "Sea", false}};
  for (const auto& c : cases)
    EXPECT_EQ(m.IsArgumentByComment(c.keyword, c.value), c.found) << c.keyword << " " << c.value;
  m.groups[0].material_index = -1;
  EXPECT_FALSE(m.IsArgumentByComment("#Glass", "Clear"));
}

TEST(Ms3dDeform, EmptyModelCoversNoRectangle) {
  TAV_Ms3d_model m;
  int a = 7, b = 7, c = 7, d = 7;
  const dMatrix place(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0),
                      dVector(0, 0, 0, 1));
  m.GetMinMaxBox2d(place, a, b, c, d);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 0);
}
