// Falling leaves: up to 300 leaves spawned over wooded cells around the camera, drifting with the
// wind, spinning and sinking until they are well below the ground, drawn as one batch of quads
// whose corners the leaf program turns by the spin angles. Leans on the terrain grid, the camera,
// the wind, OpenGL buffer objects and the leaf binder.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "loading.h"
#include "missions.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"
#include "trees.h"

// Leaf pool: `active` marks a slot in use, and the spawner takes the first free slot, so at most
// MAX_LEAFS leaves live at once.
leaf_t leafs[MAX_LEAFS];
// Vertex count of the last drawn batch; it is zeroed when the buffers are freed.
int lmaxvbo = 0;
GLuint vbo_lvertex = 0, vbo_ltexture = 0;

namespace {

// Each quad takes 16 floats in each array, so one batch holds at most 625 leaves.
constexpr int kBatchFloats = 10000;
constexpr float kDeg = 0.017453292f;

float lverts[kBatchFloats], ltexs[kBatchFloats];
int ltv = 0, ltt = 0;  // floats filled in each batch array

// Negative positions clamp to cell 1, so lookups into the terrain grid stay in range.
int ClampCell(float position) {
  const int c = static_cast<int>(position / POLE_CELL);
  return c < 1 ? 1 : (c > 500 ? 500 : c);
}

// Both buffer ids, so creation and release handle the pair together.
GLuint* const kBuffers[2] = {&vbo_lvertex, &vbo_ltexture};

void Upload(GLuint buffer, const float* data, int floats) {
  StreamArrayBuffer(buffer, data, static_cast<size_t>(floats) * sizeof(float), GL_DYNAMIC_DRAW_ARB);
}

}  // namespace

void GenLeafsData() {
  GenArrayBuffers(kBuffers, 2);
}

void KillLeafsData() {
  KillArrayBuffers(kBuffers, 2);
  lmaxvbo = 0;
}

void DrawLeafsBeg() { ltv = ltt = 0; }

// The vertex holds (corner, corner, angle a, z) and the texcoord holds (u, ±b, x, y), so the leaf
// program builds the turned, placed corner itself.
void AddLeaf(float x, float y, float z, float half, float a, float b, float u0, float u1) {
  // A full batch takes no more quads.
  if (ltv + 16 > kBatchFloats || ltt + 16 > kBatchFloats) return;
  const float v[16] = {half, -half, a, z, -half, -half, a, z, -half, half, a, z, half, half, a, z};
  const float t[16] = {u0, -b, x, y, u1, -b, x, y, u1, b, x, y, u0, b, x, y};
  for (int i = 0; i < 16; i++) {
    lverts[ltv++] = v[i];
    ltexs[ltt++] = t[i];
  }
}

// Spawns within about ±20 of the camera, 7 above it, and only over a tree cell inside 10..490.
// Otherwise the call does nothing.
void AddLeaf() {
  leaf_t* leaf = nullptr;
  for (leaf_t& l : leafs)
    if (!l.active) {
      leaf = &l;
      break;
    }
  if (!leaf) return;
  const float x = cam.x + static_cast<float>(rand() % 400) * 0.1f - 20.0f;
  const float z = cam.z + static_cast<float>(rand() % 400) * 0.1f - 20.0f;
  const float gx = x / POLE_CELL, gz = z / POLE_CELL;
  if (!(gx > 10.0f && gx < 490.0f && gz > 10.0f && gz < 490.0f) || !pole) return;
  const int cx = static_cast<int>(gx), cz = static_cast<int>(gz);
  if (!pole[cx][cz].tree) return;
  leaf->x = x;
  leaf->y = cam.y + 7.0f;
  leaf->z = z;
  leaf->a = static_cast<float>(rand() % 360);
  leaf->b = static_cast<float>(rand() % 360);
  // Picks one of four texture columns: 0, 0.25, 0.5 or 0.75.
  leaf->u = 0.25f * static_cast<float>(rand() % 4);
  leaf->cell_x = cx;
  leaf->cell_z = cz;
  leaf->active = 1;
}

void DrawLeafsEnd() {
  // Four floats per vertex: 16 floats make one quad of 4 vertices.
  lmaxvbo = ltv / 4;
  if (lmaxvbo < 1 || !vbo_lvertex || !glBufferDataARB) return;
  Upload(vbo_lvertex, lverts, ltv);
  Upload(vbo_ltexture, ltexs, ltt);
  // Depth writes stay off so overlapping leaves do not hide each other; they are restored at the
  // end.
  glDepthMask(GL_FALSE);
  glShadeModel(GL_FLAT);
  useLeafs();
  glBindTexture(GL_TEXTURE_2D, gTexture[15]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_lvertex);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_ltexture);
  glTexCoordPointer(4, GL_FLOAT, 0, nullptr);
  glDrawArrays(GL_QUADS, 0, lmaxvbo);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glUseProgram(0);
  glShadeModel(GL_SMOOTH);
  glDepthMask(GL_TRUE);
}

void DrawLeafs() {
  glDepthMask(GL_FALSE);
  glBindTexture(GL_TEXTURE_2D, gTexture[15]);
  DrawLeafsBeg();
  glDisable(GL_CULL_FACE);
  // k is the drift this frame, scaled by frame time; leaves move against the wind direction d.
  const float k = 0.01f * wind.speed * g_rt, d = wind.angle * kDeg;
  for (leaf_t& l : leafs) {
    if (!l.active) continue;
    // Queued before moving, so a paused frame still draws every leaf.
    AddLeaf(l.x, l.y, l.z, 0.1f, l.a * kDeg, l.b * kDeg, l.u, l.u + 0.25f);
    if (g_pause) continue;
    l.x -= sinf(d) * k;
    l.z -= cosf(d) * k;
    l.a += 3.0f * g_rt;
    l.b += 3.0f * g_rt;
    l.cell_x = ClampCell(l.x);
    l.cell_z = ClampCell(l.z);
    l.y -= 0.04f * g_rt;
    // A leaf is freed once it is 20 below its cell's ground height.
    if (pole && l.y < pole[l.cell_x][l.cell_z].height - 20.0f) l.active = 0;
  }
  DrawLeafsEnd();
  if (!g_pause) {
    // Example: g_rt 1 gives 60 × 0.05 + 1 = 4, about one spawn per 4 frames; g_rt 3 gives 2.
    const int chance = static_cast<int>((60.0f / g_rt) * 0.05f + 1.0f);
    if (chance > 0 && rand() % chance == 0) AddLeaf();
  }
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
