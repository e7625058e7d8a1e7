// The particle pool: first-free slots, the per-frame list, the motion, growth, wind drift, fade
// and ageing of listed particles, smoke born from dying fire, and the one dynamic upload and draw
// of all sprites. Leans on OpenGL buffer objects, the particle program's binder, the camera, the
// wind and the frame-time factor.
#include "flares.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "loading.h"
#include "missions.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"

flara_t flara[MAX_FLARES];
flara_t flaraadd[MAX_FLARES_ADD];
int drawmaxflares[MAX_FLARES];
int ileflar = 0;
float txc[16], tyc[16];
int fmaxvbo = 0;
GLuint vbo_fvertex = 0, vbo_ftexture = 0, vbo_fcolor = 0;

namespace {

constexpr float kDeg = 0.017453292f;

float ftexcoords[MAX_FLARES * 16];
const float square_vert[12] = {1, -1, 0, -1, -1, 0, -1, 1, 0, 1, 1, 0};
const float square_texcoord[8] = {0, 0, 1, 0, 1, 1, 0, 1};

int s_flaraadd_count = 0;

GLuint* const kBuffers[3] = {&vbo_fvertex, &vbo_ftexture, &vbo_fcolor};

void Upload(GLuint buffer, const float* data, int floats) {
  StreamArrayBuffer(buffer, data, static_cast<size_t>(floats) * sizeof(float), GL_DYNAMIC_DRAW_ARB);
}

}  // namespace

void GenFlaresData() {
  for (int t = 0; t < 16; t++) {
    txc[t] = 0.25f * static_cast<float>(t % 4);
    tyc[t] = 0.25f * static_cast<float>(t / 4);
  }
  static const float kCorner[16] = {1, -1, 0, 0, -1, -1, 0.25f, 0, -1, 1, 0.25f, 0.25f, 1, 1, 0, 0.25f};
  for (int i = 0; i < MAX_FLARES; i++) memcpy(&ftexcoords[i * 16], kCorner, sizeof kCorner);
  ResetFlares();
  GenArrayBuffers(kBuffers, 3);
}

void KillFlaresData() {
  KillArrayBuffers(kBuffers, 3);
  fmaxvbo = 0;
  ResetFlares();
}

void ResetFlares() {
  for (flara_t& f : flara) f.active = 0;
  ileflar = 0;
}

void AddFlare(int type, float x, float y, float z, float size, float life, float angle1,
              float angle2, float speed, float growth, float wind) {
  if (!(y > 0.0f)) return;
  for (flara_t& f : flara) {
    if (f.active) continue;
    f = flara_t{};
    f.active = 1;
    f.type = type;
    f.x = x;
    f.y = y;
    f.z = z;
    f.size = size;
    f.life = f.max_life = f.start_life = life;
    f.rotation = type == 1 ? 0.0f : static_cast<float>(rand() % 360);
    f.angle1 = angle1;
    f.angle2 = angle2;
    f.speed = speed;
    f.growth = growth;
    f.wind = wind;
    f.alpha = 0.0f;
    return;
  }
  // A full pool drops the particle: live ones are never overwritten.
}

void UpdateFlares() {
  ileflar = 0;
  for (int i = 0; i < MAX_FLARES; i++) {
    if (!flara[i].active) continue;
    // A particle that sank below the sea is never drawn again: free its slot, or tree-strike
    // debris and bucket water would fill the pool over a long level.
    if (flara[i].y > -1.0f)
      drawmaxflares[ileflar++] = i;
    else
      flara[i].active = 0;
  }
}

void UpdateMathFlares() {
  const float w = wind.angle * kDeg;
  const float sw = sinf(w), cw = cosf(w);
  s_flaraadd_count = 0;
  for (int k = 0; k < ileflar; k++) {
    flara_t& f = flara[drawmaxflares[k]];
    if (!f.active) continue;
    const bool dies = f.life < 0.0f;
    const float size0 = f.size, x0 = f.x, y0 = f.y, z0 = f.z;
    f.size = size0 * (f.growth * 0.004f * g_rt + 1.0f);
    if (f.angle1 != 0.0f || f.angle2 != 0.0f) {
      const float a1 = f.angle1 * kDeg, a2 = f.angle2 * kDeg, v = f.speed * g_rt;
      f.x -= sinf(a1) * v * cosf(a2);
      f.y -= v * sinf(a2);
      f.z -= cosf(a1) * v * cosf(a2);
    }
    const float drift = size0 * wind.speed * 0.004f * f.wind * g_rt;
    f.x -= sw * drift;
    f.z -= cw * drift;
    f.rotation += 0.01f * g_rt;
    f.alpha = 1.0f;
    if (f.life > f.start_life - 40.0f) f.alpha = (f.start_life - f.life) * 0.025f;
    if (f.life < 50.0f) f.alpha = f.life * 0.02f;
    f.life -= 0.5f * g_rt;
    if (!dies) continue;
    if (f.type == 0 && rand() % 3 == 0) {
      // A full queue keeps overwriting its last entry.
      const int q = s_flaraadd_count < MAX_FLARES_ADD ? s_flaraadd_count++ : MAX_FLARES_ADD - 1;
      flara_t& s = flaraadd[q];
      s = flara_t{};
      s.type = 2 + rand() % 3;
      s.x = x0;
      s.y = y0;
      s.z = z0;
      s.size = 7.0f;
      s.life = f.max_life * 3.5f;
      s.angle1 = f.angle1;
      s.angle2 = f.angle2;
      s.speed = f.speed * static_cast<float>(rand() % 10 + 1);
    }
    f.active = 0;
  }
  // Born after the loop, so no particle is stepped in the frame it was made.
  for (int q = 0; q < s_flaraadd_count; q++) {
    const flara_t& s = flaraadd[q];
    if (s.y > 0.0f) AddFlare(s.type, s.x, s.y, s.z, s.size, s.life, s.angle1, s.angle2, s.speed, 1.0f, 1.0f);
  }
}

void UpdateFlaresVBO() {
  fmaxvbo = 4 * ileflar;
  if (fmaxvbo < 1 || !vbo_fvertex || !glBufferDataARB) return;
  std::vector<float> vertex(static_cast<size_t>(fmaxvbo) * 4), colour(static_cast<size_t>(fmaxvbo) * 4);
  for (int k = 0; k < ileflar; k++) {
    const flara_t& f = flara[drawmaxflares[k]];
    const int t = f.type & 15;
    for (int c = 0; c < 4; c++) {
      float* v = &vertex[(k * 4 + c) * 4];
      v[0] = f.x;
      v[1] = f.y;
      v[2] = f.z;
      v[3] = f.size;
      float* col = &colour[(k * 4 + c) * 4];
      col[0] = txc[t];
      col[1] = tyc[t];
      col[2] = f.rotation;
      col[3] = f.alpha;
    }
  }
  Upload(vbo_fvertex, vertex.data(), fmaxvbo * 4);
  Upload(vbo_fcolor, colour.data(), fmaxvbo * 4);
  Upload(vbo_ftexture, ftexcoords, fmaxvbo * 4);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

// The sprite programs turn their quads to the camera by the texture matrix of unit 5; unit 1
// holds the scene depth for soft edges, unit 0 the sprite picture.
void BindBillboardUnits(GLuint picture) {
  glActiveTextureARB(GL_TEXTURE5_ARB);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glRotatef(cam.pitch, 1, 0, 0);
  glRotatef(cam.yaw, 0, 1, 0);
  glMatrixMode(GL_MODELVIEW);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, texturez);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, picture);
}

void DrawFlaresVBO() {
  if (fmaxvbo < 1 || !vbo_fvertex) return;
  glDepthMask(GL_FALSE);
  glShadeModel(GL_FLAT);
  useFlares();
  BindBillboardUnits(gTexture[44]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_fvertex);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_ftexture);
  glTexCoordPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_fcolor);
  glColorPointer(4, GL_FLOAT, 0, nullptr);
  glDrawArrays(GL_QUADS, 0, fmaxvbo);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glUseProgram(0);
  glShadeModel(GL_SMOOTH);
  glDepthMask(GL_TRUE);
}

void DrawFlare(float x, float y, float z, float size, float angle) {
  // Client arrays come from memory: no buffer a model draw left bound may stand in.
  if (glBindBufferARB) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, square_vert);
  glTexCoordPointer(2, GL_FLOAT, 0, square_texcoord);
  glDepthMask(GL_FALSE);
  glPushMatrix();
  glTranslatef(x, y, z);
  glRotatef(-cam.yaw, 0, 1, 0);
  glRotatef(-cam.pitch, 1, 0, 0);
  glRotatef(angle, 0, 0, 1);
  glScalef(size, size, size);
  glDrawArrays(GL_QUADS, 0, 4);
  glPopMatrix();
  glDepthMask(GL_TRUE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
