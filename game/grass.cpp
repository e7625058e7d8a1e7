// Grass: the fixed blade pattern made once at start-up, the two layers rebuilt around the camera
// from the grid's grass amounts, and their drawing. Leans on the terrain grid, the view frustum,
// OpenGL buffer objects, the map's textures and the grass binders.
#include "grass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "generate_terrain.h"
#include "loading.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"

float grassposc[GRASS_TABLE];
float grasstypex[GRASS_TABLE], grasstypey[GRASS_TABLE], grasstypez[GRASS_TABLE];
int grassmaxvbo = 0, grassmaxvbo2 = 0;
GLuint vbo_grassvertex = 0, vbo_grassvertex2 = 0;

namespace {

// Blades a layer can take: a full window of 2,000-blade cells.
constexpr size_t kLayerRoom = static_cast<size_t>(MAXGRASSRANGE) * MAXGRASSRANGE * 8000;

GLuint* const kBuffers[2] = {&vbo_grassvertex, &vbo_grassvertex2};

// The near and far layers' scratch arrays keep their room from one rebuild to the next (freed with
// the buffers): rebuilt five times a second, they would otherwise be allocated, grown and faulted
// in, megabytes each time, on the main thread.
std::vector<float> s_layers[2];

void Upload(GLuint buffer, const std::vector<float>& data, size_t floats) {
  StreamArrayBuffer(buffer, data.data(), floats * sizeof(float), GL_DYNAMIC_DRAW_ARB);
}

void SetAtlas(int i, float base) {
  grasstypex[i] = base;
  grasstypey[i] = base + 0.125f;
  grasstypez[i] = base + 0.25f;
}

}  // namespace

float GetLandHeightGrass(float cx, float cz) {
  if (!pole) return 0.0f;
  // Points off the grid read its edge rather than memory outside it.
  int ix = static_cast<int>(cx), iz = static_cast<int>(cz);
  if (ix < 0) ix = 0;
  if (iz < 0) iz = 0;
  if (ix > POLE_SIZE - 2) ix = POLE_SIZE - 2;
  if (iz > POLE_SIZE - 2) iz = POLE_SIZE - 2;
  const float fx = cx - static_cast<float>(ix), fz = cz - static_cast<float>(iz);
  const int dx = static_cast<int>(cx * 10000.0f) % 10000, dz = static_cast<int>(cz * 10000.0f) % 10000;
  const float t = pole[ix][iz].height;
  if (dx > dz)
    return t + fx * (pole[ix + 1][iz].height - t) + fz * (pole[ix + 1][iz + 1].height - pole[ix + 1][iz].height);
  return t + fx * (pole[ix + 1][iz + 1].height - pole[ix][iz + 1].height) + fz * (pole[ix][iz + 1].height - t);
}

void GenGrassData() {
  grassposc[0] = grassposc[1] = 0.0f;
  for (int i = 0; i < 2; i++) SetAtlas(i, 0.25f * static_cast<float>(rand() % 4));
  for (int i = 2; i < GRASS_TABLE; i++) {
    grassposc[i] = static_cast<float>(rand() % 2000) * 0.001f - 1.0f;
    SetAtlas(i, 0.25f * static_cast<float>(rand() % 4) + 0.001f);
  }
  GenArrayBuffers(kBuffers, 2);
}

void KillGrassData() {
  KillArrayBuffers(kBuffers, 2);
  for (std::vector<float>& layer : s_layers) std::vector<float>().swap(layer);
  grassmaxvbo = grassmaxvbo2 = 0;
}

void UpdateGrass() {
  grassmaxvbo = grassmaxvbo2 = 0;
  if (!pole) return;
  const float cx = cam.x / POLE_CELL, cz = cam.z / POLE_CELL, a = static_cast<float>(MAXGRASSRANGE);
  const int x0 = std::max(6, static_cast<int>(cx - a - 1.0f)), x1 = std::min(static_cast<int>(cx + a - 1.0f), 494) - 1;
  const int z0 = std::max(6, static_cast<int>(cz - a - 1.0f)), z1 = std::min(static_cast<int>(cz + a - 1.0f), 494) - 1;
  std::vector<float>& near_layer = s_layers[0];
  std::vector<float>& far_layer = s_layers[1];
  near_layer.resize(kLayerRoom * 12);
  far_layer.resize(kLayerRoom * 12);
  size_t used[2] = {0, 0};  // floats written into the near and the far layer
  for (int x = x0; x <= x1; x++) {
    for (int z = z0; z <= z1; z++) {
      const pole_cell_t& cell = pole[x][z];
      if (!cell.near || cell.grass <= 0) continue;
      if (!g_Frustum.SphereInFrustum(dVector(POLE_CELL * x, cell.height, POLE_CELL * z, 1.0f), 30.0f)) continue;
      const bool near = cell.camera_distance < 40.0f;
      float* const out = (near ? near_layer : far_layer).data();
      size_t& at = used[near ? 0 : 1];
      // The pattern holds 5,000 blades; an amount beyond it or the layer's room is cut there.
      const int n = std::min(cell.grass, GRASS_TABLE / 2);
      for (int j = 0; j < n && at < kLayerRoom * 12; j++) {
        const float A = static_cast<float>(x) + grassposc[2 * j], B = static_cast<float>(z) + grassposc[2 * j + 1];
        const float h = GetLandHeightGrass(A, B);
        if (h <= 8.0f || GrassBlockedAt(static_cast<int>(A), static_cast<int>(B))) continue;
        const float tx = grasstypex[2 * j + 1], ty = grasstypey[2 * j + 1], tz = grasstypez[2 * j + 1];
        const float X = POLE_CELL * A, Z = POLE_CELL * B;
        float* v = out + at;
        if (near) {
          v[0] = X, v[1] = h, v[2] = Z, v[3] = -ty, v[4] = X, v[5] = h, v[6] = Z, v[7] = tz;
          v[8] = -X, v[9] = h, v[10] = -Z, v[11] = tx;
        } else {
          v[0] = X, v[1] = h + 1.0f, v[2] = Z, v[3] = ty, v[4] = X, v[5] = -h, v[6] = Z, v[7] = tz;
          v[8] = -X, v[9] = -h, v[10] = Z, v[11] = tx;
        }
        at += 12;
      }
    }
  }
  grassmaxvbo = static_cast<int>(used[0] / 4);
  grassmaxvbo2 = static_cast<int>(used[1] / 4);
  if (!vbo_grassvertex || !glBufferDataARB) return;
  Upload(vbo_grassvertex, near_layer, used[0]);
  Upload(vbo_grassvertex2, far_layer, used[1]);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void DrawGrass(float shadowPower) {
  if (!vbo_grassvertex) return;
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  glActiveTextureARB(GL_TEXTURE4_ARB);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glRotatef(cam.yaw, 0, 1, 0);
  glMatrixMode(GL_MODELVIEW);
  const GLuint units[5][2] = {{GL_TEXTURE2_ARB, detailtexture},
                              {GL_TEXTURE3_ARB, gTexture[104]},
                              {GL_TEXTURE5_ARB, grasstexture},
                              {GL_TEXTURE7_ARB, roadmaptexture},
                              {GL_TEXTURE0_ARB, grassdecal}};
  for (const auto& u : units) {
    glActiveTextureARB(u[0]);
    glBindTexture(GL_TEXTURE_2D, u[1]);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  if (grassmaxvbo > 0) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_grassvertex);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    useGrass2(windparam, shadowPower);
    if (g_shader_Grass2_pos >= 0) glUniform2f(g_shader_Grass2_pos, grassposc[0], grassposc[1]);
    glDrawArrays(GL_TRIANGLES, 0, grassmaxvbo);
    glUseProgram(0);
  }
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_grassvertex2);
  glEnable(GL_CULL_FACE);
  if (grassmaxvbo2 > 0) {
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    useGrass(shadowPower);
    glDrawArrays(GL_TRIANGLES, 0, grassmaxvbo2);
    glUseProgram(0);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glShadeModel(GL_SMOOTH);
}
