// Tests of the stencil shadow volumes: planes, edge neighbours and shadow-mesh records for a
// triangle, a quad and a closed cube; silhouette and cap vertex counts for a light on either side
// or beside the cube; group and material opt-outs; the cache file's round trip, its refusals and
// the regeneration of a bad one; the cache path of a bare file name; buffer uploads (16- and
// 32-bit indices) and draws under OpenGL.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_internal.h"
#include "gl_env.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "test_util.h"

using ms3dtest::Model;

namespace {

class ShadowTest : public ms3dtest::FileTest {
 protected:
  void SetUp() override {
    ms3dtest::FileTest::SetUp();
    TAV_Ms3d_EnableShadow(true);
    TAV_Ms3d_EnableShadowCache(false);
    TAV_Ms3d_EnableShadowVBO(true);
  }
  void Load(TAV_Ms3d_model& m, const Model& source, const std::string& name = "model.ms3d") {
    std::string path = Write(name, source);
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
  }
};

Model PlainCube() {
  Model m = ms3dtest::Cube();
  m.comments = false;
  return m;
}

void SetLight(TAV_Ms3d_model& m, float x, float y, float z, float w = 1) {
  m.shadow_light[0] = x;
  m.shadow_light[1] = y;
  m.shadow_light[2] = z;
  m.shadow_light[3] = w;
}

int UnsetNeighbours(const TAV_Ms3d_model& m) {
  int n = 0;
  for (uint32_t i = 0; i < m.num_triangles; i++)
    for (int k = 0; k < 3; k++) n += m.triangles[i].neighbours[k] == -1;
  return n;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

size_t CacheSize(uint32_t triangles) { return 2 + 220 * static_cast<size_t>(triangles); }

}  // namespace

TEST_F(ShadowTest, SingleTriangleHasOneRecordAndThreeSilhouetteEdgesWhenLit) {
  TAV_Ms3d_model m;
  Load(m, ms3dtest::OneTriangle());
  EXPECT_EQ(m.shadow_record_count, 1);
  EXPECT_EQ(UnsetNeighbours(m), 3);
  // Corners (0,0,0), (1,0,0), (0,1,0): the plane is z = 0 with its normal along +z.
  const float* plane = m.triangles[0].plane;
  EXPECT_FLOAT_EQ(plane[0], 0);
  EXPECT_FLOAT_EQ(plane[1], 0);
  EXPECT_FLOAT_EQ(plane[2], 1);
  EXPECT_FLOAT_EQ(plane[3], 0);
  const ms3d_shadow_record_t& r = m.shadow_records[0];
  EXPECT_EQ(r.vertex_indices[0], 0);
  EXPECT_EQ(r.vertex_indices[2], 2);
  EXPECT_FLOAT_EQ(r.normals[1][2], 1);

  SetLight(m, 0.2f, 0.2f, 5);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.triangles[0].lit, 1);
  EXPECT_EQ(m.silhouette_vertex_count, 12);
  EXPECT_EQ(m.cap_vertex_count, 3);

  SetLight(m, 0.2f, 0.2f, -5);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.triangles[0].lit, 0);
  EXPECT_EQ(m.silhouette_vertex_count, 0);
  EXPECT_EQ(m.cap_vertex_count, 3);

  // A light at infinity (w = 0) in the plane's direction.
  SetLight(m, 0, 0, 1, 0);
  m.CalcVisiblePlane(m.shadow_light);
  EXPECT_EQ(m.triangles[0].lit, 1);
}

TEST_F(ShadowTest, CalculateNormalIsTheUnitCrossProduct) {
  TAV_Ms3d_model m;
  const float a[3] = {2, 0, 0}, b[3] = {0, 2, 0}, c[3] = {0, 0, 0};
  float3_t n = m.CalculateNormal(a, b, c);
  EXPECT_FLOAT_EQ(n.x, 0);
  EXPECT_FLOAT_EQ(n.y, 0);
  EXPECT_FLOAT_EQ(n.z, 1);
  n = m.CalculateNormal(a, a, c);  // no area: left as it is
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.z, 0);
}

TEST_F(ShadowTest, SharedEdgesJoinOnlyInOppositeDirections) {
  TAV_Ms3d_model quad;
  Load(quad, ms3dtest::Quad(), "quad.ms3d");
  EXPECT_EQ(quad.shadow_record_count, 4);
  EXPECT_EQ(quad.triangles[0].neighbours[2], 1);
  EXPECT_EQ(quad.triangles[1].neighbours[0], 0);
  EXPECT_EQ(UnsetNeighbours(quad), 4);
  // The edge's two records form a quad of zero area: their positions coincide pairwise.
  const ms3d_shadow_record_t &e0 = quad.shadow_records[1], &e1 = quad.shadow_records[2];
  EXPECT_EQ(e0.vertex_indices[0], 2);
  EXPECT_EQ(e0.vertex_indices[1], 2);
  EXPECT_EQ(e0.vertex_indices[2], 0);
  EXPECT_EQ(e1.vertex_indices[0], 0);
  EXPECT_EQ(e1.vertex_indices[1], 0);
  EXPECT_EQ(e1.vertex_indices[2], 2);

  Model flipped = ms3dtest::Quad();
  flipped.triangles[1].v[1] = 3;
  flipped.triangles[1].v[2] = 2;
  TAV_Ms3d_model inconsistent;
  Load(inconsistent, flipped, "flipped.ms3d");
  EXPECT_EQ(inconsistent.shadow_record_count, 2);
  EXPECT_EQ(UnsetNeighbours(inconsistent), 6);
}

TEST_F(ShadowTest, ClosedCubeLitFromTheSide) {
  TAV_Ms3d_model m;
  Load(m, PlainCube());
  EXPECT_EQ(m.shadow_record_count, 12 + 2 * 18);
  EXPECT_EQ(UnsetNeighbours(m), 0);
  SetLight(m, 10, 0, 0);
  m.UpdateStencilShadowData();
  for (uint32_t i = 0; i < m.num_triangles; i++) {
    bool facesLight = true;
    for (int c = 0; c < 3; c++)
      facesLight = facesLight && m.vertices[m.triangles[i].vertex_indices[c]].position[0] == 1;
    EXPECT_EQ(m.triangles[i].lit, facesLight ? 1 : 0) << "triangle " << i;
  }
  EXPECT_EQ(m.silhouette_vertex_count, 4 * 4);
  EXPECT_EQ(m.cap_vertex_count, 12 * 3);

  // Without the buffer switch only the lit flags are updated.
  TAV_Ms3d_EnableShadowVBO(false);
  SetLight(m, -10, 0, 0);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.silhouette_vertex_count, 16);
  int lit = 0;
  for (uint32_t i = 0; i < m.num_triangles; i++) lit += m.triangles[i].lit;
  EXPECT_EQ(lit, 2);
}

TEST_F(ShadowTest, NoShadowGroupsAddNoFacesButStayNeighbours) {
  // The stock cube's second group has "#ns": three of six faces.
  TAV_Ms3d_model m;
  Load(m, ms3dtest::Cube());
  // Six faces of the first group and the 13 edges that touch them.
  EXPECT_EQ(m.shadow_record_count, 6 + 2 * 13);
  // Edges among the second group's triangles only are never searched.
  EXPECT_EQ(UnsetNeighbours(m), 10);

  // A material with the no-shadow bit does the same.
  Model source = PlainCube();
  source.comments = true;
  source.material_comments = {{1, "#noshadow", {}}};
  TAV_Ms3d_model byMaterial;
  Load(byMaterial, source, "material.ms3d");
  byMaterial.materials[1].comment_flags |= TAV_MS3D_MAT_NOSHADOW;
  byMaterial.GenerateShadowVolume();
  EXPECT_EQ(byMaterial.shadow_record_count, 6 + 2 * 13);
}

TEST_F(ShadowTest, RecordsAreSizedByTheGroupLists) {
  // One triangle listed five times: five face records in room for four per triangle.
  Model source = ms3dtest::OneTriangle();
  source.groups[0].triangles = {0, 0, 0, 0, 0};
  TAV_Ms3d_model m;
  Load(m, source);
  EXPECT_EQ(m.shadow_record_count, 5);
  SetLight(m, 0, 0, 5);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.silhouette_vertex_count, 5 * 12);
  EXPECT_EQ(m.cap_vertex_count, 5 * 3);
  // Five records do not fit a cache with room for four.
  EXPECT_FALSE(m.SaveShadowDataCache((dir_ + "five.cache").c_str()));
  EXPECT_FALSE(Exists(dir_ + "five.cache"));
}

TEST_F(ShadowTest, SwitchedOffDoesNothing) {
  TAV_Ms3d_EnableShadow(false);
  TAV_Ms3d_model m;
  Load(m, PlainCube());
  EXPECT_EQ(m.shadow_record_count, 0);
  EXPECT_EQ(m.shadow_records, nullptr);
  m.GenerateShadowVolume();
  EXPECT_EQ(m.shadow_record_count, 0);
  SetLight(m, 10, 0, 0);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.silhouette_vertex_count, 0);
  EXPECT_EQ(m.triangles[0].lit, 0);
}

TEST_F(ShadowTest, CacheRoundTripAndBadCachesRegenerated) {
  TAV_Ms3d_EnableShadowCache(true);
  const std::string path = Write("cube.ms3d", PlainCube());
  const std::string cache = dir_ + "/cube_data.cache";  // the folder keeps its separator
  {
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
    EXPECT_EQ(m.shadow_record_count, 48);
  }
  ASSERT_TRUE(Exists(cache));
  std::vector<uint8_t> good = tavtest::ReadFile(cache);
  ASSERT_EQ(good.size(), CacheSize(12));
  EXPECT_EQ(good[0], 48);
  EXPECT_EQ(good[1], 0);

  // A valid cache is read: a plane changed in the file comes back from it.
  std::vector<uint8_t> marked = good;
  const size_t plane0 = 2 + 192 * 12 + 12;
  const float mark = 123.5f;
  memcpy(&marked[plane0], &mark, 4);
  ASSERT_TRUE(tavtest::WriteFile(cache, marked));
  {
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
    EXPECT_EQ(m.triangles[0].plane[0], mark);
    EXPECT_EQ(m.shadow_record_count, 48);
    EXPECT_EQ(UnsetNeighbours(m), 0);
  }

  struct Bad {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { memcpy(&b[at], &v, 4); };
  const Bad cases[] = {
      {"short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"count past the room", [](std::vector<uint8_t>& b) { b[0] = 49; }},
      {"vertex index past the vertices", [&](std::vector<uint8_t>& b) { put32(b, 2 + 48 * 3 + 4, 8); }},
      {"negative vertex index", [&](std::vector<uint8_t>& b) { put32(b, 2, -1); }},
      {"neighbour past the triangles", [&](std::vector<uint8_t>& b) { put32(b, 2 + 192 * 12 + 28 * 5, 12); }},
      {"neighbour below -1", [&](std::vector<uint8_t>& b) { put32(b, 2 + 192 * 12 + 4, -2); }},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = marked;
    c.spoil(bytes);
    ASSERT_TRUE(tavtest::WriteFile(cache, bytes));
    TAV_Ms3d_model m;
    EXPECT_FALSE(m.LoadShadowDataCache(cache.c_str()));
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
    // Built again and written again.
    EXPECT_EQ(m.shadow_record_count, 48);
    EXPECT_NE(m.triangles[0].plane[0], mark);
    EXPECT_EQ(UnsetNeighbours(m), 0);
    EXPECT_EQ(tavtest::ReadFile(cache), good);
  }
  TAV_Ms3d_model none;
  EXPECT_FALSE(none.LoadShadowDataCache(cache.c_str()));  // no triangles
  EXPECT_FALSE(none.SaveShadowDataCache(cache.c_str()));  // no records
}

TEST_F(ShadowTest, CacheCountsOver16BitsAreNotSaved) {
  TAV_Ms3d_model m;
  m.num_vertices = 3;
  m.vertices = new ms3d_vertex_t[3]();
  m.num_triangles = 20000;
  m.triangles = new ms3d_triangle_t[20000]();
  m.shadow_records = new ms3d_shadow_record_t[80000]();
  m.shadow_record_count = 65536;
  EXPECT_FALSE(m.SaveShadowDataCache((dir_ + "big.cache").c_str()));
  EXPECT_FALSE(Exists(dir_ + "big.cache"));
  m.shadow_record_count = 65535;
  EXPECT_TRUE(m.SaveShadowDataCache((dir_ + "big.cache").c_str()));
  EXPECT_EQ(tavtest::ReadFile(dir_ + "big.cache").size(), CacheSize(20000));
  EXPECT_FALSE(m.SaveShadowDataCache((dir_ + "no/folder/x.cache").c_str()));
  if (Exists("/dev/full")) {
    EXPECT_FALSE(m.SaveShadowDataCache("/dev/full"));
  }
}

TEST_F(ShadowTest, CachePathOfABareFileNameStaysInTheWorkingFolder) {
  EXPECT_EQ(tav_ms3d::ShadowCachePath("models/a/b.ms3d"), "models/a//b_data.cache");
  EXPECT_EQ(tav_ms3d::ShadowCachePath("b.ms3d"), "b_data.cache");
  TAV_Ms3d_EnableShadowCache(true);
  Write("b.ms3d", ms3dtest::OneTriangle());
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  TAV_Ms3d_model m;
  bool loaded = m.BaseLoad("b.ms3d", false);
  bool cached = Exists("b_data.cache");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(cached);
  EXPECT_TRUE(Exists(dir_ + "b_data.cache"));
}

TEST_F(ShadowTest, ImmediateDrawsCountQuadsAndCaps) {
  TAV_REQUIRE_GL();
  TAV_Ms3d_model m;
  Load(m, PlainCube());
  SetLight(m, 10, 0, 0);
  m.CalcVisiblePlane(m.shadow_light);
  TAV_Ms3d_ResetPolygonCounter();
  m.RenderShadow(false);
  EXPECT_EQ(TAV_Ms3d_GetPolygonCounter(), 4);
  TAV_Ms3d_ResetPolygonCounter();
  m.RenderShadow(true);
  EXPECT_EQ(TAV_Ms3d_GetPolygonCounter(), 4 + 12);
  m.RenderShadowVolume();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // "#ns" keeps a group out of RenderShadow but not out of RenderShadowAnim.
  TAV_Ms3d_model ns;
  Load(ns, ms3dtest::Cube(), "ns.ms3d");
  SetLight(ns, 10, 0, 0);
  ns.CalcVisiblePlane(ns.shadow_light);
  TAV_Ms3d_ResetPolygonCounter();
  ns.RenderShadow(true);
  const int plain = TAV_Ms3d_GetPolygonCounter();
  TAV_Ms3d_ResetPolygonCounter();
  ns.RenderShadowAnim(true);
  // The lit face (+x) is in the "#ns" group, whose planes are never built: caps only, of the
  // first group (6) or of both (12).
  EXPECT_EQ(plain, 6);
  EXPECT_EQ(TAV_Ms3d_GetPolygonCounter(), 12);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowTest, BufferModeUploadsAndDraws) {
  TAV_REQUIRE_GL();
  TAV_Ms3d_Init(true);
  TAV_Ms3d_EnableBoneIdVBO(false);
  TAV_Ms3d_EnableWeightVBO(false);
  TAV_Ms3d_EnableShadow(true);
  TAV_Ms3d_EnableShadowVBO(true);
  TAV_Ms3d_model m;
  Load(m, PlainCube());
  ASSERT_NE(m.shadow_position_buffer, 0u);
  ASSERT_NE(m.shadow_normal_buffer, 0u);
  ASSERT_NE(m.shadow_index_buffer, 0u);
  ASSERT_NE(m.silhouette_buffer, 0u);
  ASSERT_NE(m.cap_buffer, 0u);
  GLint size = 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shadow_index_buffer);
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EXPECT_EQ(size, 48 * 3 * 2);

  SetLight(m, 10, 0, 0);
  m.UpdateStencilShadowData();
  EXPECT_EQ(m.silhouette_vertex_count, 16);
  EXPECT_EQ(m.cap_vertex_count, 36);
  std::vector<float> quads(16 * 4);
  glBindBuffer(GL_ARRAY_BUFFER, m.silhouette_buffer);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, 16 * 16, quads.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(size, 16 * 16);
  // Each quad: b and a on the model (w 1), then a and b pushed away from the light (w 0).
  for (int q = 0; q < 4; q++) {
    const float* v = &quads[q * 16];
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[7], 1);
    EXPECT_EQ(v[11], 0);
    EXPECT_EQ(v[15], 0);
    EXPECT_FLOAT_EQ(v[8], v[4] - 10);
    EXPECT_FLOAT_EQ(v[12], v[0] - 10);
    EXPECT_FLOAT_EQ(v[0], 1);
  }
  m.RenderShadow(true);
  m.RenderShadowAnim(true);
  m.RenderShadowVolume();
  m.UpdateAnimationStencilShadowData();
  EXPECT_EQ(m.silhouette_vertex_count, 16);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(m.Unload(0));
  EXPECT_EQ(m.shadow_position_buffer, 0u);
  EXPECT_EQ(m.silhouette_buffer, 0u);
}

TEST_F(ShadowTest, LargeShadowMeshesTakeWideIndices) {
  TAV_REQUIRE_GL();
  TAV_Ms3d_Init(true);
  TAV_Ms3d_EnableBoneIdVBO(false);
  TAV_Ms3d_EnableWeightVBO(false);
  TAV_Ms3d_EnableShadow(true);
  TAV_Ms3d_model m;
  Load(m, ms3dtest::OneTriangle());
  // 21846 records have 65538 corners, past what 16-bit indices number.
  const int32_t records = 21846;
  delete[] m.shadow_records;
  m.shadow_records = new ms3d_shadow_record_t[records]();
  for (int32_t r = 0; r < records; r++)
    for (int c = 0; c < 3; c++) m.shadow_records[r].vertex_indices[c] = c;
  m.shadow_record_count = records;
  m.ArrayShadowBuffer();
  GLint size = 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shadow_index_buffer);
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  std::vector<uint32_t> tail(2);
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, (3 * records - 2) * 4, 8, tail.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EXPECT_EQ(size, 3 * records * 4);
  EXPECT_EQ(tail[0], 65536u);
  EXPECT_EQ(tail[1], 65537u);
  m.RenderShadowVolume();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // 21845 records fit 16-bit indices.
  m.shadow_record_count = records - 1;
  m.ArrayShadowBuffer();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shadow_index_buffer);
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EXPECT_EQ(size, 3 * (records - 1) * 2);
  m.RenderShadowVolume();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}


namespace {

// The neighbour search as a plain pass over every pair of group entries: each open edge of a
// casting group's triangle takes the first entry, from the same group on, holding the same edge
// the other way round on an open edge of its own. The hashed search must give the same records.
std::vector<ms3d_shadow_record_t> ReferenceRecords(TAV_Ms3d_model& m, std::vector<int32_t>& nb) {
  nb.assign(3 * m.num_triangles, -1);
  std::vector<ms3d_shadow_record_t> out;
  auto pos = [&](int32_t t, int c) { return m.vertices[m.triangles[t].vertex_indices[c]].position; };
  auto same = [](const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
  auto rec = [](int32_t a, const float3_t& na, int32_t b, const float3_t& nb_, int32_t c,
                const float3_t& nc) {
    ms3d_shadow_record_t r;
    r.vertex_indices[0] = a;
    r.vertex_indices[1] = b;
    r.vertex_indices[2] = c;
    const float3_t* n[3] = {&na, &nb_, &nc};
    for (int k = 0; k < 3; k++) {
      r.normals[k][0] = n[k]->x;
      r.normals[k][1] = n[k]->y;
      r.normals[k][2] = n[k]->z;
    }
    return r;
  };
  for (int k = 0; k < m.num_groups; k++) {
    const ms3d_group_t& gk = m.groups[k];
    if (gk.comment_flags & TAV_MS3D_GROUP_NOSHADOW) continue;
    for (uint32_t e = 0; e < gk.num_triangles; e++) {
      const int32_t ti = gk.triangle_indices[e];
      const ms3d_triangle_t& t = m.triangles[ti];
      const float3_t n = m.CalculateNormal(pos(ti, 0), pos(ti, 1), pos(ti, 2));
      out.push_back(rec(t.vertex_indices[0], n, t.vertex_indices[1], n, t.vertex_indices[2], n));
      for (int g = k; g < m.num_groups; g++) {
        for (uint32_t f = 0; f < m.groups[g].num_triangles; f++) {
          const int32_t ui = m.groups[g].triangle_indices[f];
          if (ui == ti) continue;
          const ms3d_triangle_t& u = m.triangles[ui];
          for (int i = 0; i < 3; i++) {
            if (nb[3 * ti + i] != -1) continue;
            for (int j = 0; j < 3; j++) {
              if (nb[3 * ui + j] != -1) continue;
              if (!same(pos(ti, i), pos(ui, (j + 1) % 3)) || !same(pos(ti, (i + 1) % 3), pos(ui, j)))
                continue;
              const float3_t nu = m.CalculateNormal(pos(ui, 0), pos(ui, 1), pos(ui, 2));
              out.push_back(rec(t.vertex_indices[i], n, u.vertex_indices[(j + 1) % 3], nu,
                                u.vertex_indices[j], nu));
              out.push_back(rec(u.vertex_indices[j], nu, t.vertex_indices[(i + 1) % 3], n,
                                t.vertex_indices[i], n));
              nb[3 * ti + i] = ui;
              nb[3 * ui + j] = ti;
              break;
            }
          }
        }
      }
    }
  }
  return out;
}

// A rippled grid of quads over a few groups, with split vertices at shared positions, triangles
// listed twice or in two groups, some flipped, and one group that casts no shadow.
Model Patchwork(unsigned seed, int side) {
  Model model;
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  model.comments = true;
  model.groups.resize(4);
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      // Four vertices per quad, so neighbouring quads meet at positions, not indices.
      uint16_t base = static_cast<uint16_t>(model.vertices.size());
      for (int c = 0; c < 4; c++) {
        ms3dtest::Vertex v;
        int vx = x + (c == 1 || c == 2), vy = y + (c >= 2);
        v.pos[0] = float(vx);
        v.pos[1] = float((vx * 7 + vy * 3) % 5) * 0.25f;
        v.pos[2] = float(vy);
        model.vertices.push_back(v);
      }
      for (int h = 0; h < 2; h++) {
        ms3dtest::Triangle t;
        t.v[0] = base;
        t.v[1] = static_cast<uint16_t>(base + (h ? 2 : 1));
        t.v[2] = static_cast<uint16_t>(base + (h ? 3 : 2));
        if (rnd() % 9 == 0) std::swap(t.v[1], t.v[2]);
        uint16_t index = static_cast<uint16_t>(model.triangles.size());
        model.triangles.push_back(t);
        int g = rnd() % 4;
        model.groups[g].triangles.push_back(index);
        if (rnd() % 13 == 0) model.groups[rnd() % 4].triangles.push_back(index);
      }
    }
  for (int g = 0; g < 4; g++) model.groups[g].name = "g" + std::to_string(g);
  model.group_comments = {{2, "#ns", {}}};
  return model;
}

}  // namespace

TEST_F(ShadowTest, HashedNeighbourSearchMatchesThePairwiseSearch) {
  for (unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    TAV_Ms3d_model m;
    Load(m, Patchwork(seed, 9), "patch" + std::to_string(seed) + ".ms3d");
    ASSERT_GT(m.shadow_record_count, 0);
    std::vector<int32_t> nb;
    std::vector<ms3d_shadow_record_t> want = ReferenceRecords(m, nb);
    ASSERT_EQ(m.shadow_record_count, static_cast<int32_t>(want.size()));
    for (size_t r = 0; r < want.size(); r++) {
      for (int c = 0; c < 3; c++) {
        ASSERT_EQ(m.shadow_records[r].vertex_indices[c], want[r].vertex_indices[c]) << "record " << r;
        for (int a = 0; a < 3; a++) ASSERT_EQ(m.shadow_records[r].normals[c][a], want[r].normals[c][a]);
      }
    }
    for (uint32_t t = 0; t < m.num_triangles; t++)
      for (int k = 0; k < 3; k++) ASSERT_EQ(m.triangles[t].neighbours[k], nb[3 * t + k]) << t;
  }
}

// An animated model with an empty group: the skinned shadow update copies nothing for it (an
// empty group's arrays may hold no memory at all).
TEST_F(ShadowTest, AnimatedUpdateSkipsEmptyGroups) {
  Model source = ms3dtest::SkinnedChain();
  ms3dtest::Group empty;
  empty.name = "empty";
  source.groups.push_back(empty);
  TAV_Ms3d_model m;
  Load(m, source);
  ASSERT_EQ(m.num_groups, 2);
  SetLight(m, 0, 0, 5);
  m.UpdateAnimationStencilShadowData();
  EXPECT_GT(m.cap_vertex_count, 0);
}
