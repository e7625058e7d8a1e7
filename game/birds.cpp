// Birds: the two flocks placed per level, the per-frame steering, height band and wing beat, the
// stream upload of all 2,000 quads and one draw call of those inside the view. Leans on the
// terrain height, OpenGL buffer objects, the view frustum, the bird texture and the bird binder.
#include "birds.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "calculates.h"
#include "loading.h"
#include "render.h"
#include "startup.h"
#include "shaders.h"
#include "tav_frustum.h"
#include "terrain.h"

bird_t bird[MAX_BIRDS];
float machniecie = 0.0f;
bool wktora = true;
int bmaxvbo = 0;
int bdrawnvbo = 0;
GLuint vbo_bvertex = 0, vbo_btexture = 0, vbo_bcolor = 0;

namespace {

constexpr float kDeg = 0.017453292f;
constexpr float kMap = 12500.0f;

float btexcoords[MAX_BIRDS * 8];

// The arrays of the last upload, kept for the draw's view test.
std::vector<float> s_position, s_colour;

GLuint* const kBuffers[3] = {&vbo_bvertex, &vbo_btexture, &vbo_bcolor};

void Stream(GLuint buffer, const float* data, size_t floats) {
  StreamArrayBuffer(buffer, data, floats * sizeof(float), GL_STREAM_DRAW_ARB);
}

float Random(int n) { return static_cast<float>(rand() % n); }

// The steering of one bird for one frame: move, turn toward the target heading, maybe pick a
// new target, and hold the height band over the ground below.
void StepBird(bird_t& b) {
  const float x0 = b.x, z0 = b.z, tx0 = b.tx, tz0 = b.tz;
  const float h = b.heading * kDeg;
  b.x += -sinf(h) * b.speed * g_rt;
  b.z -= cosf(h) * b.speed * g_rt;
  b.turning = true;
  const float r = b.turn_rate;
  if (!(b.target_heading - 2.0f * r < b.heading && b.heading < b.target_heading + 2.0f * r)) {
    b.heading += b.heading > b.target_heading ? -r * g_rt : r * g_rt;
    b.turning = false;
  }
  if (b.retarget > 0 && rand() % b.retarget == 0) {
    if (b.wanderer) {
      b.tx += Random(100) - 50.0f;
      b.tz += Random(100) - 50.0f;
      // A target that wandered off the map is pulled back toward it.
      if (tx0 < 0.0f) b.tx += 500.0f;
      if (tx0 > kMap) b.tx -= 500.0f;
      if (tz0 < 0.0f) b.tz += 500.0f;
      if (tz0 > kMap) b.tz -= 500.0f;
    } else {
      b.tx = Random(12500);
      b.tz = Random(12500);
    }
    b.target_heading = fast_atan2f(tx0 - x0, tz0 - z0) * 180.0f / 3.14159265f + 180.0f;
  }
  if (x0 > 0.0f && x0 < kMap && z0 > 0.0f && z0 < kMap) {
    const float g = GetLandHeight(x0, z0);
    if (b.y < g + 20.0f) b.y = g + 20.0f;
    else if (b.y > g + 200.0f) b.y = g + 200.0f;
  }
}

}  // namespace

void GenBirdsData() {
  for (int j = 0; j < MAX_BIRDS; j++) {
    const float a = j < LARGE_BIRDS ? 0.0f : 0.5f, b = j < LARGE_BIRDS ? 0.5f : 1.0f;
    const float c[8] = {b, 1, a, 1, a, 0, b, 0};
    for (int k = 0; k < 8; k++) btexcoords[j * 8 + k] = c[k];
  }
  GenArrayBuffers(kBuffers, 3);
  // The corners' texture coordinates never change: uploaded once, not with every frame's positions.
  if (vbo_btexture && glBufferDataARB) {
    Stream(vbo_btexture, btexcoords, static_cast<size_t>(MAX_BIRDS) * 8);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  }
}

void KillBirdsData() {
  KillArrayBuffers(kBuffers, 3);
  bmaxvbo = 0;
}

void AddBirds() {
  for (int i = 0; i < MAX_BIRDS; i++) {
    bird_t& b = bird[i];
    b.x = Random(12500);
    b.z = Random(12500);
    b.heading = Random(360);
    if (i < LARGE_BIRDS) {
      b.speed = 0.45f;
      b.turn_rate = 1.0f;
      b.retarget = 200;
      b.y = GetLandHeight(b.x, b.z) + 300.0f + Random(200);
      b.tx = Random(12500);
      b.tz = Random(12500);
      b.wing = 2.0f;
      b.wanderer = false;
    } else {
      b.tx = b.x + Random(100) - 50.0f;
      b.tz = b.z + Random(100) - 50.0f;
      b.speed = 1.5f;
      b.retarget = 20;
      b.turn_rate = 3.0f;
      b.y = GetLandHeight(b.x, b.z) + 20.0f + Random(30);
      b.wing = 1.0f;
      b.wanderer = true;
    }
  }
}

void UpdateBirds() {
  machniecie += wktora ? -0.125f * g_rt : 0.125f * g_rt;
  if (fabsf(machniecie) > 0.75f) wktora = !wktora;
  std::vector<float>& position = s_position;
  std::vector<float>& colour = s_colour;
  position.resize(static_cast<size_t>(MAX_BIRDS) * 16);
  colour.resize(static_cast<size_t>(MAX_BIRDS) * 12);
  // The birds are scattered over the whole map, so each one's ground height is a wait for memory;
  // the cells of a bird a few places ahead are asked for while this one is stepped. A bird's place
  // changes only in its own step, so the cells asked for are the ones its step reads.
  constexpr int kAhead = 16;
  for (int i = 0; i < kAhead && i < MAX_BIRDS; i++) PrefetchLandHeight(bird[i].x, bird[i].z);
  for (int i = 0; i < MAX_BIRDS; i++) {
    if (i + kAhead < MAX_BIRDS) PrefetchLandHeight(bird[i + kAhead].x, bird[i + kAhead].z);
    bird_t& b = bird[i];
    const float angle = (b.heading - 45.0f) * 3.14159265f / 180.0f;
    const float s = b.wing, f = machniecie;
    const float corners[12] = {-s, 0, -s, s, f, -s, s, 0, s, -s, f, s};
    for (int k = 0; k < 4; k++) {
      float* p = &position[(i * 4 + k) * 4];
      p[0] = b.x;
      p[1] = b.y;
      p[2] = b.z;
      p[3] = angle;
    }
    for (int k = 0; k < 12; k++) colour[i * 12 + k] = corners[k];
    StepBird(b);
  }
  bmaxvbo = 4 * MAX_BIRDS;
  if (!vbo_bvertex || !glBufferDataARB) return;
  Stream(vbo_bvertex, position.data(), position.size());
  Stream(vbo_bcolor, colour.data(), colour.size());
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void RenderBirds() {
  bdrawnvbo = 0;
  if (bmaxvbo < 1 || !vbo_bvertex) return;
  // Only the birds inside the view are drawn: the others cannot colour a pixel, but each would
  // still cost the renderer its vertex work on the main thread. A bird's corners lie within its
  // wing span across and the wing beat up or down of its place.
  static std::vector<GLuint> shown;
  shown.clear();
  TAV_Frustum view;
  view.UpdateFrustum();
  const int birds = std::min(bmaxvbo / 4, static_cast<int>(s_position.size() / 16));
  for (int i = 0; i < birds; i++) {
    const float* p = &s_position[static_cast<size_t>(i) * 16];
    const float* c = &s_colour[static_cast<size_t>(i) * 12];
    const float reach = 1.5f * std::fabs(c[3]) + std::fabs(c[4]) + 0.5f;
    if (!view.SphereInFrustum(dVector(p[0], p[1], p[2], 1.0f), reach)) continue;
    for (GLuint k = 0; k < 4; k++) shown.push_back(static_cast<GLuint>(4 * i) + k);
  }
  bdrawnvbo = static_cast<int>(shown.size());
  if (shown.empty()) return;
  glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, gTexture[73]);
  useBirds();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_bvertex);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_btexture);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_bcolor);
  glColorPointer(3, GL_FLOAT, 0, nullptr);
  if (bdrawnvbo == bmaxvbo) {
    glDrawArrays(GL_QUADS, 0, bmaxvbo);
  } else {
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glDrawRangeElements(GL_QUADS, shown.front(), shown.back(), bdrawnvbo, GL_UNSIGNED_INT, shown.data());
  }
  glUseProgram(0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glEnable(GL_CULL_FACE);
}

void RenderBirdsAngle() {
  glUseProgram(0);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 0, 0);
  glBegin(GL_LINES);
  for (const bird_t& b : bird) {
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(b.tx, b.y, b.tz);
  }
  glEnd();
  glColor3f(1, 1, 1);
  glEnable(GL_TEXTURE_2D);
}
