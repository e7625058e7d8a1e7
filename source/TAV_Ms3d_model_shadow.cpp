// Stencil shadow volumes of the model: triangle planes and edge neighbours, the closed shadow mesh
// (faces plus a degenerate quad on every shared edge) and its cache file, the silhouette quads and
// caps extruded to infinity for a light, and their drawing. The cache file is untrusted: its
// length and every index are checked, and a bad one makes the caller build the data again.
// Leans on the skinning operations for animated models and on OpenGL for the buffers and draws;
// the caller sets the stencil, depth and colour-mask state.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_bytes.h"
#include "TAV_Ms3d_model_internal.h"

namespace {

using tav_ms3d::DeleteBuffer;
using tav_ms3d::UploadBuffer;

constexpr size_t kRecordBytes = 48;
constexpr size_t kTriangleBytes = 28;  // three neighbours, then the plane
constexpr size_t kRecordsPerTriangle = 4;
constexpr uint32_t kMaxCachedRecords = 0xFFFF;

// A group casts unless its comment says "#ns" or its material has the no-shadow bit.
bool Casts(const ms3d_group_t& g) {
  if (g.comment_flags & TAV_MS3D_GROUP_NOSHADOW) return false;
  return !(g.material && (g.material->comment_flags & TAV_MS3D_MAT_NOSHADOW));
}

bool MaterialCasts(const ms3d_group_t& g) {
  return !(g.material && (g.material->comment_flags & TAV_MS3D_MAT_NOSHADOW));
}

// The model triangle of a group entry, or null when the entry or its corners are out of range.
ms3d_triangle_t* EntryTriangle(TAV_Ms3d_model& m, const ms3d_group_t& g, uint32_t k) {
  if (!g.triangle_indices) return nullptr;
  int32_t t = g.triangle_indices[k];
  if (t < 0 || static_cast<uint32_t>(t) >= m.num_triangles) return nullptr;
  ms3d_triangle_t* tri = &m.triangles[t];
  for (int c = 0; c < 3; c++)
    if (tri->vertex_indices[c] < 0 || static_cast<uint32_t>(tri->vertex_indices[c]) >= m.num_vertices)
      return nullptr;
  return tri;
}

void PlaneOf(const float* p0, const float* p1, const float* p2, float* plane) {
  plane[0] = p0[1] * (p1[2] - p2[2]) + p1[1] * (p2[2] - p0[2]) + p2[1] * (p0[2] - p1[2]);
  plane[1] = p0[2] * (p1[0] - p2[0]) + p1[2] * (p2[0] - p0[0]) + p2[2] * (p0[0] - p1[0]);
  plane[2] = p0[0] * (p1[1] - p2[1]) + p1[0] * (p2[1] - p0[1]) + p2[0] * (p0[1] - p1[1]);
  plane[3] = -(p0[0] * (p1[1] * p2[2] - p2[1] * p1[2]) + p1[0] * (p2[1] * p0[2] - p0[1] * p2[2]) +
               p2[0] * (p0[1] * p1[2] - p1[1] * p0[2]));
}

bool Lit(const float* plane, const float* light) {
  return plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3] > 0;
}


// A directed edge by the bits of its two end positions (-0 taken as 0, so equal positions give
// equal keys); positions that are not numbers never equal anything and give no key.
struct EdgeKey {
  uint32_t bits[6];
  bool operator==(const EdgeKey& o) const { return memcmp(bits, o.bits, sizeof bits) == 0; }
};

struct EdgeKeyHash {
  size_t operator()(const EdgeKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

bool MakeEdgeKey(const float* a, const float* b, EdgeKey& key) {
  const float* p[2] = {a, b};
  for (int v = 0; v < 2; v++)
    for (int c = 0; c < 3; c++) {
      float x = p[v][c];
      if (std::isnan(x)) return false;
      if (x == 0.0f) x = 0.0f;
      memcpy(&key.bits[v * 3 + c], &x, sizeof x);
    }
  return true;
}

// One group entry's edge: its place in the candidate order, which of its edges, its triangle.
struct EdgeUse {
  uint32_t candidate;
  int edge;
  int32_t triangle_index;
  ms3d_triangle_t* triangle;
};

using EdgeIndex = std::unordered_map<EdgeKey, std::vector<EdgeUse>, EdgeKeyHash>;

ms3d_shadow_record_t Record(int32_t v0, const float3_t& n0, int32_t v1, const float3_t& n1,
                            int32_t v2, const float3_t& n2) {
  ms3d_shadow_record_t r;
  r.vertex_indices[0] = v0;
  r.vertex_indices[1] = v1;
  r.vertex_indices[2] = v2;
  const float3_t* n[3] = {&n0, &n1, &n2};
  for (int c = 0; c < 3; c++) {
    r.normals[c][0] = n[c]->x;
    r.normals[c][1] = n[c]->y;
    r.normals[c][2] = n[c]->z;
  }
  return r;
}

// The edge test of the silhouette: a lit triangle's edge whose neighbour is missing or unlit.
bool SilhouetteEdge(const TAV_Ms3d_model& m, const ms3d_triangle_t& t, int edge) {
  int32_t n = t.neighbours[edge];
  if (n < 0 || static_cast<uint32_t>(n) >= m.num_triangles) return true;
  return !m.triangles[n].lit;
}

void Push4(std::vector<float>& out, const float* p, float w) {
  out.push_back(p[0]);
  out.push_back(p[1]);
  out.push_back(p[2]);
  out.push_back(w);
}

void PushAway(std::vector<float>& out, const float* p, const float* light) {
  const float q[3] = {p[0] - light[0], p[1] - light[1], p[2] - light[2]};
  Push4(out, q, 0);
}

// Silhouette quads and caps of every group for the light, from the given positions per vertex
// (rest or skinned, three floats each).
void BuildSilhouette(TAV_Ms3d_model& m, const float* positions, std::vector<float>& silhouette,
                     std::vector<float>& caps) {
  const float* light = m.shadow_light;
  for (int gi = 0; m.groups && gi < m.num_groups; gi++) {
    const ms3d_group_t& g = m.groups[gi];
    for (uint32_t k = 0; k < g.num_triangles; k++) {
      const ms3d_triangle_t* t = EntryTriangle(m, g, k);
      if (!t) continue;
      const float* p[3];
      for (int c = 0; c < 3; c++) p[c] = positions + 3 * static_cast<size_t>(t->vertex_indices[c]);
      if (t->lit) {
        for (int i = 0; i < 3; i++) {
          if (!SilhouetteEdge(m, *t, i)) continue;
          const float *a = p[i], *b = p[(i + 1) % 3];
          Push4(silhouette, b, 1);
          Push4(silhouette, a, 1);
          PushAway(silhouette, a, light);
          PushAway(silhouette, b, light);
        }
        for (int c = 0; c < 3; c++) Push4(caps, p[c], 1);
      } else {
        for (int c = 0; c < 3; c++) PushAway(caps, p[c], light);
      }
    }
  }
}

// Rest positions of every vertex, three floats each.
std::vector<float> RestPositions(const TAV_Ms3d_model& m) {
  std::vector<float> out(3 * static_cast<size_t>(m.num_vertices));
  for (uint32_t i = 0; i < m.num_vertices; i++) memcpy(&out[3 * i], m.vertices[i].position, 12);
  return out;
}

// Skinned positions of every vertex: the weighted form when asked, else one joint per vertex.
std::vector<float> SkinnedPositions(const TAV_Ms3d_model& m, bool weighted) {
  std::vector<float> out(3 * static_cast<size_t>(m.num_vertices));
  for (uint32_t i = 0; i < m.num_vertices; i++) {
    if (weighted) m.TransformVertex(&m.vertices[i], &out[3 * i]);
    else m.TransformVertexNW(&m.vertices[i], &out[3 * i]);
  }
  return out;
}

// Stores vertices (four floats each) in a dynamic buffer, naming it first when needed.
void UploadDynamic(uint32_t& buffer, const std::vector<float>& data) {
  if (!buffer) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    buffer = name;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(data.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Corners of the shadow mesh that 16-bit indices can number.
bool NeedsWideIndices(int32_t records) { return 3 * static_cast<int64_t>(records) > 0x10000; }

// Draws four-float vertices from a buffer.
void DrawBuffer(uint32_t buffer, GLenum mode, int32_t count) {
  if (!buffer || count <= 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glDrawArrays(mode, 0, count);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

namespace tav_ms3d {

std::string ShadowCachePath(const char* modelPath) {
  std::string folder, name;
  SplitModelPath(modelPath, folder, name);
  // A bare file name has no folder: the cache goes beside it in the working folder, not at the
  // filesystem root.
  if (folder.empty()) return name + "_data.cache";
  return folder + "/" + name + "_data.cache";
}

}  // namespace tav_ms3d

float3_t TAV_Ms3d_model::CalculateNormal(const float* a, const float* b, const float* c) {
  const float u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
  const float v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
  float3_t n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len != 0) {
    n.x /= len;
    n.y /= len;
    n.z /= len;
  }
  return n;
}

void TAV_Ms3d_model::GenerateShadowVolume() {
  if (!num_triangles || !triangles || !g_ms3d_data.shadow) return;
  // Buffers built from older records would no longer match them.
  FreeArrayShadowBuffer();
  for (uint32_t i = 0; i < num_triangles; i++)
    for (int k = 0; k < 3; k++) triangles[i].neighbours[k] = -1;

  std::vector<ms3d_shadow_record_t> records;
  records.reserve(kRecordsPerTriangle * num_triangles);
  auto pos = [&](const ms3d_triangle_t* t, int c) { return vertices[t->vertex_indices[c]].position; };

  // Every group entry in list order (groups, then their entries): the order in which candidate
  // neighbours are tried. Each entry's directed edges go into a hash keyed by the two end positions,
  // so finding the neighbour of an edge costs one look-up instead of a pass over every triangle.
  std::vector<uint32_t> groupStart(num_groups > 0 ? num_groups : 0, 0);
  std::vector<EdgeUse> uses;
  EdgeIndex index;
  uint32_t flat = 0;
  for (int m = 0; groups && m < num_groups; m++) {
    groupStart[m] = flat;
    const ms3d_group_t& gm = groups[m];
    for (uint32_t f = 0; f < gm.num_triangles; f++, flat++) {
      ms3d_triangle_t* u = EntryTriangle(*this, gm, f);
      if (!u) continue;
      for (int j = 0; j < 3; j++) {
        EdgeKey key;
        if (!MakeEdgeKey(pos(u, j), pos(u, (j + 1) % 3), key)) continue;
        index[key].push_back(EdgeUse{flat, j, gm.triangle_indices[f], u});
      }
    }
  }

  struct Pairing {
    uint32_t candidate;
    int i;
    const EdgeUse* use;
  };
  for (int k = 0; groups && k < num_groups; k++) {
    const ms3d_group_t& gk = groups[k];
    if (!Casts(gk)) continue;
    for (uint32_t e = 0; e < gk.num_triangles; e++) {
      ms3d_triangle_t* t = EntryTriangle(*this, gk, e);
      if (!t) continue;
      const int32_t ti = gk.triangle_indices[e];
      if (!animated) PlaneOf(pos(t, 0), pos(t, 1), pos(t, 2), t->plane);
      const float3_t n = CalculateNormal(pos(t, 0), pos(t, 1), pos(t, 2));
      records.push_back(Record(t->vertex_indices[0], n, t->vertex_indices[1], n,
                               t->vertex_indices[2], n));
      // Each open edge takes the first entry, from this group on, holding the same edge the other
      // way round on an open edge of its own.
      Pairing found[3];
      int nfound = 0;
      for (int i = 0; i < 3; i++) {
        if (t->neighbours[i] != -1) continue;
        EdgeKey key;
        if (!MakeEdgeKey(pos(t, (i + 1) % 3), pos(t, i), key)) continue;
        auto it = index.find(key);
        if (it == index.end()) continue;
        for (const EdgeUse& use : it->second) {
          if (use.candidate < groupStart[k] || use.triangle_index == ti) continue;
          if (use.triangle->neighbours[use.edge] != -1) continue;
          t->neighbours[i] = use.triangle_index;
          use.triangle->neighbours[use.edge] = ti;
          found[nfound++] = Pairing{use.candidate, i, &use};
          break;
        }
      }
      // Records follow the order of the candidates, then of the edges.
      for (int a = 1; a < nfound; a++)
        for (int b = a; b > 0; b--) {
          const Pairing &x = found[b - 1], &y = found[b];
          if (x.candidate < y.candidate || (x.candidate == y.candidate && x.i < y.i)) break;
          std::swap(found[b - 1], found[b]);
        }
      for (int p = 0; p < nfound; p++) {
        const ms3d_triangle_t* u = found[p].use->triangle;
        const int i = found[p].i, j = found[p].use->edge;
        const float3_t nu = CalculateNormal(pos(u, 0), pos(u, 1), pos(u, 2));
        const int32_t ti0 = t->vertex_indices[i], ti1 = t->vertex_indices[(i + 1) % 3];
        const int32_t uj0 = u->vertex_indices[j], uj1 = u->vertex_indices[(j + 1) % 3];
        records.push_back(Record(ti0, n, uj1, nu, uj0, nu));
        records.push_back(Record(uj0, nu, ti1, n, ti0, n));
      }
    }
  }

  // Room for the cache file's record area at least; more when the group lists ask for it.
  const size_t room = std::max(records.size(), kRecordsPerTriangle * num_triangles);
  delete[] shadow_records;
  shadow_records = new ms3d_shadow_record_t[room]();
  if (!records.empty()) memcpy(shadow_records, records.data(), records.size() * kRecordBytes);
  shadow_record_count = static_cast<int32_t>(records.size());
}

bool TAV_Ms3d_model::LoadShadowDataCache(const char* path) {
  if (!num_triangles || !triangles || !path) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  const size_t roomRecords = kRecordsPerTriangle * num_triangles;
  const size_t expected = 2 + roomRecords * kRecordBytes + kTriangleBytes * num_triangles;
  std::vector<uint8_t> bytes;
  bool ok = fseek(f, 0, SEEK_END) == 0;
  long size = ok ? ftell(f) : -1;
  ok = ok && size >= 0 && static_cast<size_t>(size) == expected && fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(expected);
    ok = fread(bytes.data(), 1, expected, f) == expected;
  }
  fclose(f);
  if (!ok) return false;

  // Everything is checked before the model is touched.
  uint32_t count = bytes[0] | (bytes[1] << 8);
  if (count > roomRecords) return false;
  auto i32 = [&](size_t at) {
    uint32_t v = static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
                 (static_cast<uint32_t>(bytes[at + 2]) << 16) |
                 (static_cast<uint32_t>(bytes[at + 3]) << 24);
    return static_cast<int32_t>(v);
  };
  auto f32 = [&](size_t at) {
    int32_t v = i32(at);
    float out;
    memcpy(&out, &v, 4);
    return out;
  };
  const size_t recordsAt = 2, trianglesAt = 2 + roomRecords * kRecordBytes;
  for (size_t r = 0; r < count; r++)
    for (int c = 0; c < 3; c++) {
      int32_t v = i32(recordsAt + r * kRecordBytes + 4 * c);
      if (v < 0 || static_cast<uint32_t>(v) >= num_vertices) return false;
    }
  for (size_t t = 0; t < num_triangles; t++)
    for (int k = 0; k < 3; k++) {
      int32_t n = i32(trianglesAt + t * kTriangleBytes + 4 * k);
      if (n < -1 || (n >= 0 && static_cast<uint32_t>(n) >= num_triangles)) return false;
    }

  FreeArrayShadowBuffer();
  delete[] shadow_records;
  shadow_records = new ms3d_shadow_record_t[roomRecords]();
  for (size_t r = 0; r < count; r++) {
    const size_t at = recordsAt + r * kRecordBytes;
    for (int c = 0; c < 3; c++) shadow_records[r].vertex_indices[c] = i32(at + 4 * c);
    for (int c = 0; c < 3; c++)
      for (int k = 0; k < 3; k++) shadow_records[r].normals[c][k] = f32(at + 12 + 12 * c + 4 * k);
  }
  shadow_record_count = static_cast<int32_t>(count);
  for (size_t t = 0; t < num_triangles; t++) {
    const size_t at = trianglesAt + t * kTriangleBytes;
    for (int k = 0; k < 3; k++) triangles[t].neighbours[k] = i32(at + 4 * k);
    for (int k = 0; k < 4; k++) triangles[t].plane[k] = f32(at + 12 + 4 * k);
  }
  return true;
}

bool TAV_Ms3d_model::SaveShadowDataCache(const char* path) {
  if (!path || shadow_record_count <= 0 || !shadow_records || !num_triangles || !triangles)
    return false;
  const size_t roomRecords = kRecordsPerTriangle * num_triangles;
  const uint32_t count = static_cast<uint32_t>(shadow_record_count);
  // The file holds a 16-bit count and room for four records per triangle: more does not fit.
  if (count > kMaxCachedRecords || count > roomRecords) return false;
  tav_ms3d::ByteOut out;
  out.bytes.reserve(2 + roomRecords * kRecordBytes + kTriangleBytes * num_triangles);
  out.U16(static_cast<uint16_t>(count));
  for (uint32_t r = 0; r < count; r++) {
    for (int c = 0; c < 3; c++) out.I32(shadow_records[r].vertex_indices[c]);
    for (int c = 0; c < 3; c++) out.Floats(shadow_records[r].normals[c], 3);
  }
  // Records past the count are written as zeros.
  out.bytes.insert(out.bytes.end(), (roomRecords - count) * kRecordBytes, 0);
  for (uint32_t t = 0; t < num_triangles; t++) {
    for (int k = 0; k < 3; k++) out.I32(triangles[t].neighbours[k]);
    out.Floats(triangles[t].plane, 4);
  }
  return tav_ms3d::WriteWholeFile(path, out.bytes);
}

void TAV_Ms3d_model::ArrayShadowBuffer() {
  if (shadow_record_count <= 0 || !shadow_records || !use_buffers) return;
  FreeArrayShadowBuffer();
  const size_t n = 3 * static_cast<size_t>(shadow_record_count);
  std::vector<float> positions(3 * n), normals(3 * n);
  for (size_t r = 0; r < static_cast<size_t>(shadow_record_count); r++)
    for (int c = 0; c < 3; c++) {
      const size_t corner = 3 * r + c;
      const int32_t v = shadow_records[r].vertex_indices[c];
      if (v >= 0 && static_cast<uint32_t>(v) < num_vertices)
        memcpy(&positions[3 * corner], vertices[v].position, 12);
      memcpy(&normals[3 * corner], shadow_records[r].normals[c], 12);
    }
  GLuint names[2] = {0, 0};
  glGenBuffers(2, names);
  silhouette_buffer = names[0];
  cap_buffer = names[1];
  shadow_position_buffer =
      UploadBuffer(GL_ARRAY_BUFFER, positions.data(), positions.size() * 4, GL_STREAM_DRAW);
  shadow_normal_buffer =
      UploadBuffer(GL_ARRAY_BUFFER, normals.data(), normals.size() * 4, GL_STREAM_DRAW);
  // 16-bit indices number 65536 corners; bigger meshes take 32-bit ones.
  if (NeedsWideIndices(shadow_record_count)) {
    std::vector<uint32_t> indices(n);
    for (size_t i = 0; i < n; i++) indices[i] = static_cast<uint32_t>(i);
    shadow_index_buffer =
        UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), n * 4, GL_STREAM_DRAW);
  } else {
    std::vector<uint16_t> indices(n);
    for (size_t i = 0; i < n; i++) indices[i] = static_cast<uint16_t>(i);
    shadow_index_buffer =
        UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), n * 2, GL_STREAM_DRAW);
  }
}

void TAV_Ms3d_model::FreeArrayShadowBuffer() {
  DeleteBuffer(shadow_normal_buffer);
  DeleteBuffer(shadow_position_buffer);
  DeleteBuffer(shadow_index_buffer);
  DeleteBuffer(silhouette_buffer);
  DeleteBuffer(cap_buffer);
}

void TAV_Ms3d_model::CalcVisiblePlane(float* light) {
  if (!num_triangles || !triangles || !light || !g_ms3d_data.shadow) return;
  for (uint32_t i = 0; i < num_triangles; i++)
    triangles[i].lit = Lit(triangles[i].plane, light) ? 1 : 0;
}

void TAV_Ms3d_model::CalcVisiblePlaneAnim(float* light) {
  if (!num_triangles || !triangles || !light || !g_ms3d_data.shadow) return;
  const std::vector<float> skinned = SkinnedPositions(*this, true);
  for (uint32_t i = 0; i < num_triangles; i++) {
    ms3d_triangle_t& t = triangles[i];
    const float* p[3];
    bool valid = true;
    for (int c = 0; c < 3; c++) {
      const int32_t v = t.vertex_indices[c];
      valid = valid && v >= 0 && static_cast<uint32_t>(v) < num_vertices;
      p[c] = valid ? &skinned[3 * static_cast<size_t>(v)] : nullptr;
    }
    if (!valid) continue;
    PlaneOf(p[0], p[1], p[2], t.plane);
    t.lit = Lit(t.plane, light) ? 1 : 0;
  }
}

void TAV_Ms3d_model::UpdateStencilShadowData() {
  if (!g_ms3d_data.shadow) return;
  CalcVisiblePlane(shadow_light);
  if (!g_ms3d_data.shadow_buffers || !triangles || !vertices) return;
  std::vector<float> silhouette, caps;
  BuildSilhouette(*this, RestPositions(*this).data(), silhouette, caps);
  if (use_buffers) {
    UploadDynamic(silhouette_buffer, silhouette);
    UploadDynamic(cap_buffer, caps);
  }
  silhouette_vertex_count = static_cast<int32_t>(silhouette.size() / 4);
  cap_vertex_count = static_cast<int32_t>(caps.size() / 4);
}

void TAV_Ms3d_model::UpdateAnimationStencilShadowData() {
  if (!g_ms3d_data.shadow) return;
  CalcVisiblePlaneAnim(shadow_light);
  if (!g_ms3d_data.shadow_buffers || !triangles || !vertices) return;
  const bool weighted = weight_animation != 0;
  const std::vector<float> skinned = SkinnedPositions(*this, weighted);
  std::vector<float> silhouette, caps;
  BuildSilhouette(*this, skinned.data(), silhouette, caps);
  if (use_buffers) {
    UploadDynamic(silhouette_buffer, silhouette);
    UploadDynamic(cap_buffer, caps);
  }
  silhouette_vertex_count = static_cast<int32_t>(silhouette.size() / 4);
  cap_vertex_count = static_cast<int32_t>(caps.size() / 4);

  // The group render arrays are skinned on the way, corners in the arrays' order 2, 1, 0.
  for (int gi = 0; groups && gi < num_groups; gi++) {
    ms3d_group_t& g = groups[gi];
    const size_t corners = 3 * static_cast<size_t>(g.num_triangles);
    // An empty group has nothing to copy (and its empty arrays may hold no memory at all).
    if (corners == 0 || g.num_corners < corners) continue;
    std::vector<float> positions(3 * corners), normals(3 * corners);
    size_t j = 0;
    for (uint32_t k = 0; k < g.num_triangles; k++) {
      const ms3d_triangle_t* t = EntryTriangle(*this, g, k);
      for (int c = 2; c >= 0; c--, j++) {
        if (!t) continue;
        const ms3d_vertex_t* v = &vertices[t->vertex_indices[c]];
        memcpy(&positions[3 * j], &skinned[3 * static_cast<size_t>(t->vertex_indices[c])], 12);
        if (weighted) TransformNormal(v, t->normals[c], &normals[3 * j]);
        else TransformNormalNW(v, t->normals[c], &normals[3 * j]);
      }
    }
    if (use_buffers) {
      if (g.position_buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, g.position_buffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(corners * 12), positions.data());
      }
      if (g.normal_buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, g.normal_buffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(corners * 12), normals.data());
      }
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
      if (g.positions) memcpy(g.positions, positions.data(), corners * 12);
      if (g.normals) memcpy(g.normals, normals.data(), corners * 12);
    }
  }
}

// Immediate-mode silhouette and caps of one group from per-vertex positions.
static void DrawGroupImmediate(TAV_Ms3d_model& m, const ms3d_group_t& g, const float* positions,
                               bool caps, GLenum capMode) {
  const float* light = m.shadow_light;
  glBegin(GL_QUADS);
  for (uint32_t k = 0; k < g.num_triangles; k++) {
    const ms3d_triangle_t* t = EntryTriangle(m, g, k);
    if (!t || !t->lit) continue;
    for (int i = 0; i < 3; i++) {
      if (!SilhouetteEdge(m, *t, i)) continue;
      const float* a = positions + 3 * static_cast<size_t>(t->vertex_indices[i]);
      const float* b = positions + 3 * static_cast<size_t>(t->vertex_indices[(i + 1) % 3]);
      glVertex3f(b[0], b[1], b[2]);
      glVertex3f(a[0], a[1], a[2]);
      glVertex4f(a[0] - light[0], a[1] - light[1], a[2] - light[2], 0);
      glVertex4f(b[0] - light[0], b[1] - light[1], b[2] - light[2], 0);
      TAV_Ms3d_PolygonsCounter++;
    }
  }
  glEnd();
  if (!caps) return;
  glBegin(capMode);
  for (uint32_t k = 0; k < g.num_triangles; k++) {
    const ms3d_triangle_t* t = EntryTriangle(m, g, k);
    if (!t) continue;
    for (int c = 0; c < 3; c++) {
      const float* p = positions + 3 * static_cast<size_t>(t->vertex_indices[c]);
      if (t->lit) glVertex3f(p[0], p[1], p[2]);
      else glVertex4f(p[0] - light[0], p[1] - light[1], p[2] - light[2], 0);
    }
  }
  glEnd();
  TAV_Ms3d_PolygonsCounter += static_cast<int>(g.num_triangles);
}

static void DrawBuffers(TAV_Ms3d_model& m, bool caps, GLenum capMode) {
  glEnableClientState(GL_VERTEX_ARRAY);
  DrawBuffer(m.silhouette_buffer, GL_QUADS, m.silhouette_vertex_count);
  if (caps) DrawBuffer(m.cap_buffer, capMode, m.cap_vertex_count);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void TAV_Ms3d_model::RenderShadow(bool caps) {
  if (!num_triangles || !triangles || !vertices || !g_ms3d_data.shadow) return;
  if (use_buffers && g_ms3d_data.shadow_buffers) {
    DrawBuffers(*this, caps, TAV_Ms3d_RenderMode);
    return;
  }
  const std::vector<float> rest = RestPositions(*this);
  for (int gi = 0; groups && gi < num_groups; gi++)
    if (Casts(groups[gi])) DrawGroupImmediate(*this, groups[gi], rest.data(), caps, TAV_Ms3d_RenderMode);
}

void TAV_Ms3d_model::RenderShadowAnim(bool caps) {
  if (!num_triangles || !triangles || !vertices || !g_ms3d_data.shadow) return;
  if (use_buffers && g_ms3d_data.shadow_buffers) {
    DrawBuffers(*this, caps, GL_TRIANGLES);
    return;
  }
  const std::vector<float> skinned = SkinnedPositions(*this, weight_animation != 0);
  for (int gi = 0; groups && gi < num_groups; gi++)
    if (MaterialCasts(groups[gi])) DrawGroupImmediate(*this, groups[gi], skinned.data(), caps, GL_TRIANGLES);
}

void TAV_Ms3d_model::RenderShadowVolume() {
  if (!num_triangles || !triangles || !vertices || !g_ms3d_data.shadow) return;
  if (shadow_record_count <= 0 || !shadow_records) return;
  if (use_buffers && g_ms3d_data.shadow_buffers) {
    if (!shadow_normal_buffer || !shadow_position_buffer || !shadow_index_buffer) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_normal_buffer);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_position_buffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadow_index_buffer);
    glDrawElements(TAV_Ms3d_RenderMode, 3 * shadow_record_count,
                   NeedsWideIndices(shadow_record_count) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    return;
  }
  glBegin(TAV_Ms3d_RenderMode);
  for (int32_t r = 0; r < shadow_record_count; r++)
    for (int c = 0; c < 3; c++) {
      const int32_t v = shadow_records[r].vertex_indices[c];
      if (v < 0 || static_cast<uint32_t>(v) >= num_vertices) continue;
      const float* n = shadow_records[r].normals[c];
      const float* p = vertices[v].position;
      glNormal3f(n[0], n[1], n[2]);
      glVertex3f(p[0], p[1], p[2]);
    }
  glEnd();
}
