// Per-group render arrays of the model (one entry per triangle corner: position, normal, tangent,
// texture coordinates, optional joint indices and weights), their GL buffer objects, the small
// vector helpers, the buffer-object helpers the shadow volumes share too, and the
// texture-coordinate file writer. Leans on OpenGL (buffer mode only) and zlib's gzip files.
#include <GL/glew.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <new>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_internal.h"

float TAV_Ms3d_dotProduct(float3_t a, float3_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float TAV_Ms3d_dotProduct(float3_t a, float4_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float3_t TAV_Ms3d_crossProduct(float3_t a, float4_t b) {
  return float3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static void Release(float*& p) {
  delete[] p;
  p = nullptr;
}

void TAV_Ms3d_model::CalculateTangentAndBinormal(ms3d_triangle_t* tri, int group, unsigned corner) {
  ms3d_group_t* g = GetGroup(group);
  if (!tri || !g || !g->tangents || corner + 3 > g->num_corners) return;
  const float* p[3];
  for (int k = 0; k < 3; k++) p[k] = vertices[tri->vertex_indices[k]].position;
  float e1[3], e2[3];
  for (int k = 0; k < 3; k++) {
    e1[k] = p[1][k] - p[0][k];
    e2[k] = p[2][k] - p[0][k];
  }
  float ds1 = tri->s[1] - tri->s[0], ds2 = tri->s[2] - tri->s[0];
  float dt1 = tri->t[1] - tri->t[0], dt2 = tri->t[2] - tri->t[0];
  float det = ds1 * dt2 - ds2 * dt1;
  float tangent[3] = {0, 0, 0};
  // Texture coordinates without area give no direction: the tangent stays zero, never NaN.
  if (det != 0.0f && std::isfinite(det)) {
    float r = 1.0f / det;
    for (int k = 0; k < 3; k++) tangent[k] = (e1[k] * dt2 - e2[k] * dt1) * r;
    float len = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] +
                          tangent[2] * tangent[2]);
    if (len != 0.0f && std::isfinite(len))
      for (float& v : tangent) v /= len;
    for (float& v : tangent)
      if (!std::isfinite(v)) v = 0;
  }
  for (unsigned c = corner; c < corner + 3; c++) memcpy(&g->tangents[c * 3], tangent, sizeof(tangent));
}

void TAV_Ms3d_model::ArrayBuffer() {
  const bool boneIds = g_ms3d_data.bone_id_buffers != 0;
  const bool weights = g_ms3d_data.weight_buffers != 0;
  for (int i = 0; groups && i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    const uint32_t n = 3 * g.num_triangles;
    g.num_corners = n;
    g.positions = new float[n * 3];
    g.normals = new float[n * 3];
    g.tangents = new float[n * 3]();
    g.uv0 = new float[n * 2];
    g.indices = new uint32_t[n];
    if (boneIds) g.bone_ids = new float[n * 4];
    if (weights) g.bone_weights = new float[n * 4];
    uint32_t j = 0;
    for (uint32_t t = 0; t < g.num_triangles; t++) {
      ms3d_triangle_t* tri = &triangles[g.triangle_indices[t]];
      CalculateTangentAndBinormal(tri, i, j);
      for (int c = 2; c >= 0; c--, j++) {
        const ms3d_vertex_t& v = vertices[tri->vertex_indices[c]];
        memcpy(&g.positions[j * 3], v.position, sizeof(float) * 3);
        memcpy(&g.normals[j * 3], tri->normals[c], sizeof(float) * 3);
        g.uv0[j * 2] = tri->s[c];
        g.uv0[j * 2 + 1] = tri->t[c];
        g.indices[j] = j;
        if (boneIds) {
          g.bone_ids[j * 4] = v.bone;
          for (int k = 0; k < 3; k++) g.bone_ids[j * 4 + 1 + k] = v.extra_bones[k];
        }
        if (weights) {
          float w0 = v.weights[0] / 100.0f, w1 = v.weights[1] / 100.0f, w2 = v.weights[2] / 100.0f;
          g.bone_weights[j * 4] = w0;
          g.bone_weights[j * 4 + 1] = w1;
          g.bone_weights[j * 4 + 2] = w2;
          g.bone_weights[j * 4 + 3] = 1.0f - (w0 + w1 + w2);
        }
      }
    }
    // Gram-Schmidt: keep only the part of the tangent across the normal.
    for (uint32_t k = 0; k < n; k++) {
      float3_t nn{g.normals[k * 3], g.normals[k * 3 + 1], g.normals[k * 3 + 2]};
      float3_t tt{g.tangents[k * 3], g.tangents[k * 3 + 1], g.tangents[k * 3 + 2]};
      float d = TAV_Ms3d_dotProduct(nn, tt);
      float r[3] = {tt.x - nn.x * d, tt.y - nn.y * d, tt.z - nn.z * d};
      float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
      if (len != 0.0f && std::isfinite(len))
        for (float& v : r) v /= len;
      for (int c = 0; c < 3; c++) g.tangents[k * 3 + c] = std::isfinite(r[c]) ? r[c] : 0.0f;
    }
  }
  if (!threaded_load) BuildVBO();
}

namespace tav_ms3d {

uint32_t UploadBuffer(unsigned target, const void* data, size_t bytes, unsigned usage) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(target, name);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
  glBindBuffer(target, 0);
  return name;
}

bool DeleteBuffer(uint32_t& name) {
  if (!name) return false;
  GLuint n = name;
  glDeleteBuffers(1, &n);
  name = 0;
  return true;
}

}  // namespace tav_ms3d

using tav_ms3d::DeleteBuffer;
using tav_ms3d::UploadBuffer;

// Releases every client array of the group (their buffer objects are left alone).
static void ReleaseClientArrays(ms3d_group_t& g) {
  Release(g.positions);
  Release(g.normals);
  Release(g.tangents);
  Release(g.uv0);
  Release(g.uv1);
  Release(g.bone_ids);
  Release(g.bone_weights);
  delete[] g.indices;
  g.indices = nullptr;
}

// Replaces the group's second-set buffer with the client array's contents and releases the array.
static void UploadSecondSet(ms3d_group_t& g) {
  DeleteBuffer(g.uv1_buffer);
  // uv1 always holds the group's three corners per triangle, 8 bytes each.
  const size_t bytes = static_cast<size_t>(g.num_triangles) * 24;
  g.uv1_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.uv1, bytes, GL_STATIC_DRAW);
  Release(g.uv1);
}

void TAV_Ms3d_model::BuildVBO() {
  if (!use_buffers || ready_state != 1) return;
  for (int i = 0; groups && i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    const size_t n = g.num_corners;
    if (g_ms3d_data.bone_id_buffers && g.bone_ids)
      g.bone_id_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.bone_ids, n * 16, GL_STATIC_DRAW);
    if (g_ms3d_data.weight_buffers && g.bone_weights)
      g.bone_weight_buffer =
          UploadBuffer(GL_ARRAY_BUFFER, g.bone_weights, n * 16, GL_STATIC_DRAW);
    g.position_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.positions, n * 12, GL_STREAM_DRAW);
    g.normal_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.normals, n * 12, GL_STREAM_DRAW);
    g.tangent_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.tangents, n * 12, GL_STREAM_DRAW);
    g.uv0_buffer = UploadBuffer(GL_ARRAY_BUFFER, g.uv0, n * 8, GL_STREAM_DRAW);
    // A second set built while the upload was pending (threaded load) goes up with the rest.
    if (g.uv1) UploadSecondSet(g);
    g.index_buffer = UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices, n * 4, GL_STREAM_DRAW);
    ReleaseClientArrays(g);
  }
  glFlush();
  ready_state = 2;
}

void TAV_Ms3d_model::FreeArrayBuffer() {
  bool deleted = false;
  for (int i = 0; groups && i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    if (use_buffers)
      for (uint32_t* name : {&g.position_buffer, &g.normal_buffer, &g.tangent_buffer,
                             &g.uv0_buffer, &g.uv1_buffer, &g.index_buffer, &g.bone_id_buffer,
                             &g.bone_weight_buffer})
        deleted = DeleteBuffer(*name) || deleted;
    // Client arrays are released in both modes: in buffer mode they exist only while a threaded
    // load waits for its upload, and the joint index and weight arrays are released as well.
    ReleaseClientArrays(g);
  }
  if (deleted) glFlush();
  ready_state = num_triangles ? 1 : 0;
}

void TAV_Ms3d_model::ArrayBufferTexCoord1(bool force) {
  if (extra_uv_sets == 0 && !force) return;
  for (int i = 0; groups && i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    delete[] g.uv1;
    g.uv1 = new float[static_cast<size_t>(g.num_triangles) * 6];
    uint32_t j = 0;
    for (uint32_t t = 0; t < g.num_triangles; t++) {
      const ms3d_triangle_t& tri = triangles[g.triangle_indices[t]];
      for (int c = 2; c >= 0; c--, j++) {
        g.uv1[j * 2] = tri.s1[c];
        g.uv1[j * 2 + 1] = tri.t1[c];
      }
    }
    // In buffer mode the stream is uploaded now, unless the group's other streams still wait
    // for BuildVBO (threaded load): then it waits with them.
    if (use_buffers && !g.positions) UploadSecondSet(g);
  }
}

void TAV_Ms3d_model::SaveLightMapData(const char* path) {
  if (!path) return;
  gzFile f = gzopen(path, "wb");
  if (!f) return;
  auto put = [&](const void* data, size_t bytes) {
    gzwrite(f, data, static_cast<unsigned>(bytes));
  };
  int32_t count = static_cast<int32_t>(num_triangles);
  put(&count, 4);
  for (uint32_t i = 0; i < num_triangles; i++) {
    put(triangles[i].s, 12);
    put(triangles[i].t, 12);
  }
  // Without a material 0 or its colour texture name the name is written empty.
  const char* name = (materials && num_materials > 0 && materials[0].texture) ? materials[0].texture
                                                                               : "";
  int32_t n = static_cast<int32_t>(strlen(name));
  put(&n, 4);
  if (n) put(name, static_cast<size_t>(n));
  gzclose(f);
}

bool TAV_Ms3d_model::LoadLightMapData(const char*) { return false; }
