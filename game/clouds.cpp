// Clouds, rain and snow: the per-level cloud field, its range test and far-to-near sort five
// times a second, the wind drift and stream upload of the listed clouds every frame, and the
// rain or snow sheets around the camera. Leans on OpenGL buffer objects, the cloud and rain
// binders, the camera, the wind, the overcast and rain amounts and the map's weather type.
#include "clouds.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "calculates.h"
#include "loading.h"
#include "missions.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"

// Read only through RainInUse, which clamps it into 0..1, so values outside that range only
// saturate the sheet count.
float raindensity = 0.0f;

cloud_t cloud[MAX_CLOUDS];
// Indices into cloud of the listed clouds; UpdateCloudsRange rebuilds it and SortClouds orders it.
// Only the first drawclouds entries are valid.
int tabclouds[MAX_CLOUDS];
int drawclouds = 0;
float cloudsrange = 0.0f;
// Four vertices per listed cloud; DrawClouds draws nothing while it is below 1, and KillCloudsData
// resets it to 0.
int cmaxvbo = 0;
rain_t rain[MAX_RAIN];
int rainmaxvbo = 0;
float ytexpos = 0.0f;
// Zero means not generated; Buffers() checks only vbo_clvertex, so all five are expected to exist
// together.
GLuint vbo_rainvertex = 0, vbo_raintexture = 0, vbo_clvertex = 0, vbo_cltexture = 0, vbo_ccolor = 0;

namespace {

constexpr float kPi = 3.14159265f;
// Degrees to radians, for cam.yaw and wind.angle.
constexpr float kDeg = 0.017453292f;

// The scene's depth texture goes off unit 1 after the soft edges read it: it is also the depth
// and stencil target of the frame, which later passes (the minimap's round cut among them) write.
void UnbindSceneDepth() {
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTextureARB(GL_TEXTURE0_ARB);
}

// Two texture coordinates per rain vertex. Every sheet gets the same four corners, so the array is
// filled once and UpdateRain uploads only the prefix it needs.
float texcoordsr[MAX_RAIN * 8];

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Keeps a drifting clump inside the band -30000..40000 (70,000 wide). For example, 40010 becomes
// -29990, and a generated x of -37500 becomes 32500 on its first drift.
float Wrap(float v) {
  if (v > 40000.0f) return v - 70000.0f;
  if (v < -30000.0f) return v + 70000.0f;
  return v;
}

GLuint* const kBuffers[5] = {&vbo_rainvertex, &vbo_raintexture, &vbo_clvertex, &vbo_cltexture, &vbo_ccolor};

void Stream(GLuint buffer, const void* data, size_t bytes) {
  StreamArrayBuffer(buffer, data, bytes, GL_STREAM_DRAW_ARB);
}

// Also needs the glBufferDataARB entry point; the rain paths use this same test.
bool Buffers() { return vbo_clvertex && glBufferDataARB; }

}  // namespace

// For example, skyboxchange 0.5 gives 720 * 0.5 + 180 = 540 clouds; any value at or above 1 gives
// all 900.
int CloudsInUse() { return static_cast<int>(720.0f * Clamp01(skyboxchange) + 180.0f); }

// For example, raindensity 0.25 gives 5000 sheets; only the first ones in the array are used.
int RainInUse() { return static_cast<int>(static_cast<float>(MAX_RAIN) * Clamp01(raindensity)); }

void GenCloudsData() {
  static const float kCorner[8] = {0, 0, 64, 0, 64, 32, 0, 32};
  for (int i = 0; i < MAX_RAIN; i++)
    for (int k = 0; k < 8; k++) texcoordsr[i * 8 + k] = kCorner[k];
  GenArrayBuffers(kBuffers, 5);
}

void KillCloudsData() {
  KillArrayBuffers(kBuffers, 5);
  cmaxvbo = rainmaxvbo = drawclouds = 0;
}

void GenerateClouds() {
  int i = 0;
  // 150 clumps of six fill all 900 records. Clump x and z run -37500..37475 after the 25x scale,
  // and offsets run -3500..3475.
  for (int clump = 0; clump < MAX_CLOUDS / 6; clump++) {
    const float cx = static_cast<float>(rand() % 3000 - 1500);
    const float cz = static_cast<float>(rand() % 3000 - 1500);
    const float cy = static_cast<float>(rand() % 90 - 20);
    for (int k = 0; k < 6; k++, i++) {
      const float ox = static_cast<float>(rand() % 280 - 140);
      const float oz = static_cast<float>(rand() % 280 - 140);
      const float oy = static_cast<float>(rand() % 200);
      // Size and height both grow with s. For cx = cz = ox = oz = 0 and cy = 0: s = 2400, y = 5 *
      // 480 = 2400, size = 4200.
      const float s = 2400.0f - 0.5f * sqrtf((ox - cx) * (ox - cx) + (oz - cz) * (oz - cz));
      cloud_t& c = cloud[i];
      // Resets yaw, pitch, dist and spare to zero for the new level.
      c = cloud_t{};
      c.x = 25.0f * cx;
      c.z = 25.0f * cz;
      c.y = 5.0f * (cy + 0.2f * s);
      c.ox = 25.0f * ox;
      c.oz = 25.0f * oz;
      c.oy = 20.0f * oy;
      c.size = 1.75f * s;
      // i % 4 picks one of four texture columns; for example, i = 5 gives u 0.25..0.5.
      c.u0 = 0.25f * static_cast<float>(i % 4);
      c.u1 = c.u0 + 0.25f;
    }
  }
  // Leaves no stale draw list until the next UpdateCloudsRange.
  drawclouds = 0;
  cmaxvbo = 0;
}

void SortClouds() {
  // Far to near; equal distances keep their order, as a neighbour-swapping sort leaves them.
  std::stable_sort(tabclouds, tabclouds + drawclouds,
                   [](int a, int b) { return cloud[a].dist > cloud[b].dist; });
}

void UpdateCloudsRange() {
  drawclouds = 0;
  const int n = CloudsInUse();
  cloudsrange = static_cast<float>(n);
  const float psi = cam.yaw * kDeg;
  // The reference point lies 17250 units ahead along the camera's heading; at yaw 0 it is cam.z -
  // 17250.
  const float rx = cam.x + 17250.0f * sinf(psi), rz = cam.z - 17250.0f * cosf(psi);
  for (int i = 0; i < n; i++) {
    cloud_t& c = cloud[i];
    const float px = c.x + c.ox, py = c.y + c.oy, pz = c.z + c.oz;
    const float dx = px - rx, dz = pz - rz;
    // The reach test is horizontal only and uses the clump position plus the offset. The sort key
    // below is the full 3D distance to the camera itself.
    if (dx * dx + dz * dz >= 35000.0f * 35000.0f) continue;
    tabclouds[drawclouds++] = i;
    const float ex = px - cam.x, ey = py - cam.y, ez = pz - cam.z;
    c.dist = sqrtf(ex * ex + ey * ey + ez * ez);
  }
  SortClouds();
}

void UpdateClouds() {
  // The per-frame drift scales with wind speed and frame time. Only the clump position moves; the
  // offsets stay fixed.
  const float d = wind.angle * kDeg, w = wind.speed * 0.4f * g_rt;
  const float fx = sinf(d) * w, fz = cosf(d) * w;
  const size_t n = static_cast<size_t>(drawclouds);
  std::vector<float> vertex(n * 12), texture(n * 16), colour(n * 12);
  for (size_t k = 0; k < n; k++) {
    cloud_t& c = cloud[tabclouds[k]];
    // While paused, the clouds stop drifting but are still packed and uploaded.
    if (!g_pause) {
      c.x = Wrap(c.x - fx);
      c.z = Wrap(c.z - fz);
    }
    const float sx[4] = {c.size, -c.size, -c.size, c.size};
    const float u[4] = {c.u0, c.u1, c.u1, c.u0};
    const float t[4] = {-c.yaw, -c.yaw, c.yaw, c.yaw};
    for (int v = 0; v < 4; v++) {
      // Vertex: (signed half side, pitch, clump z). Texture: (u, signed yaw, clump x, clump y).
      // Colour: the offset. The cloud program rebuilds each billboard from these values.
      float* p = &vertex[(k * 4 + v) * 3];
      p[0] = sx[v];
      p[1] = c.pitch;
      p[2] = c.z;
      float* q = &texture[(k * 4 + v) * 4];
      q[0] = u[v];
      q[1] = t[v];
      q[2] = c.x;
      q[3] = c.y;
      float* r = &colour[(k * 4 + v) * 3];
      r[0] = c.ox;
      r[1] = c.oy;
      r[2] = c.oz;
    }
    const float ex = c.x + c.ox - cam.x, ez = c.z + c.oz - cam.z;
    // Yaw and pitch are recomputed after packing, so each upload carries the previous frame's
    // angles; the first frame after generation carries zeros.
    c.yaw = fast_atan2f(ex, ez) + kPi;
    c.pitch = fast_atan2f(c.y + c.oy - cam.y, sqrtf(ex * ex + ez * ez));
  }
  // Set even without buffers; DrawClouds checks Buffers() again before drawing.
  cmaxvbo = static_cast<int>(n * 4);
  if (!Buffers()) return;
  Stream(vbo_clvertex, vertex.data(), vertex.size() * sizeof(float));
  Stream(vbo_cltexture, texture.data(), texture.size() * sizeof(float));
  Stream(vbo_ccolor, colour.data(), colour.size() * sizeof(float));
  // Unbinding keeps later client-side arrays from being read as offsets into this buffer.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void DrawClouds(bool black) {
  if (cmaxvbo < 1 || !Buffers()) return;
  // Every sprite is a square whose texels outside the cloud are transparent: drawn unblended the
  // squares cover what lies behind them (the water reflection's sky was one such caller). The
  // caller's blending comes back afterwards.
  const GLboolean blend_was_on = glIsEnabled(GL_BLEND);
  // The initializers match the blend function set below.
  GLint blend_src = GL_SRC_ALPHA, blend_dst = GL_ONE_MINUS_SRC_ALPHA;
  glGetIntegerv(GL_BLEND_SRC, &blend_src);
  glGetIntegerv(GL_BLEND_DST, &blend_dst);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The translucent squares leave the depth buffer as it was for later passes.
  glDepthMask(GL_FALSE);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  // The scene depth texture goes on unit 1 for the soft edges; UnbindSceneDepth removes it
  // afterwards.
  glBindTexture(GL_TEXTURE_2D, texturez);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[40]);
  useClouds(black);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_clvertex);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_cltexture);
  // Four components per texture coordinate and three colour components, matching the packing in
  // UpdateClouds.
  glTexCoordPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_ccolor);
  glColorPointer(3, GL_FLOAT, 0, nullptr);
  // Four vertices per listed cloud, one quad each.
  glDrawArrays(GL_QUADS, 0, cmaxvbo);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glUseProgram(0);
  UnbindSceneDepth();
  glDepthMask(GL_TRUE);
  glBlendFunc(static_cast<GLenum>(blend_src), static_cast<GLenum>(blend_dst));
  if (!blend_was_on) glDisable(GL_BLEND);
}

void UpdateRainRange() {
  const int n = RainInUse();
  const float psi = cam.yaw * kDeg;
  // Sheets count as in range within 750 units of a point 20 units ahead of the camera. Records
  // beyond RainInUse keep stale flags, but none of the rain code reads them.
  const float rx = cam.x + 20.0f * sinf(psi), rz = cam.z - 20.0f * cosf(psi);
  for (int i = 0; i < n; i++) {
    const float dx = rain[i].x - rx, dz = rain[i].z - rz;
    rain[i].in_range = dx * dx + dz * dz < 750.0f * 750.0f;
  }
}

void CountRain() {
  const int n = RainInUse();
  const bool snow = atmtype == 1;
  // Snow drifts slower: 0.03125 in x and 0.0015625 in z per unit of g_rt, against 0.125 and 0.0625
  // for rain.
  const float sx = (snow ? 0.125f * 0.25f : 0.125f) * g_rt;
  const float sz = (snow ? 0.0625f * 0.025f : 0.0625f) * g_rt;
  for (int i = 0; i < n; i++) {
    rain[i].x += sx;
    rain[i].z += sz;
    // Motion is always positive, so only the upper edge wraps; for example, 25010 becomes -4990.
    if (rain[i].x > 25000.0f) rain[i].x -= 30000.0f;
    if (rain[i].z > 25000.0f) rain[i].z -= 30000.0f;
  }
}

void UpdateRain() {
  const int n = RainInUse();
  const float d = wind.angle * kDeg;
  // The wind pushes each sheet's bottom edge back by 40 times the speed, so the sheet slants while
  // its top stays over the sheet position.
  const float lx = sinf(d) * wind.speed * 40.0f, lz = cosf(d) * wind.speed * 40.0f;
  std::vector<float> vertex;
  vertex.reserve(static_cast<size_t>(n) * 12);
  for (int i = 0; i < n; i++) {
    const rain_t& r = rain[i];
    if (!r.in_range) continue;
    const float theta = fast_atan2f(cam.x - r.x, cam.z - r.z) - 180.0f;
    const float s = 4000.0f * sinf(theta), c = 4000.0f * cosf(theta);
    // Each quad is 8000 wide at the ground and 2500 high, with the bottom pair first and the top
    // pair second.
    const float v[12] = {r.x + s - lx, 0, r.z + c - lz, r.x - s - lx, 0, r.z - c - lz,
                         r.x - s,      2500, r.z - c,  r.x + s,      2500, r.z + c};
    vertex.insert(vertex.end(), v, v + 12);
  }
  // Four vertices per sheet in range.
  rainmaxvbo = static_cast<int>(vertex.size() / 3);
  if (!Buffers() || rainmaxvbo < 1) return;
  Stream(vbo_rainvertex, vertex.data(), vertex.size() * sizeof(float));
  // Two floats per vertex. texcoordsr holds eight per sheet, so any count of sheets in range fits.
  Stream(vbo_raintexture, texcoordsr, static_cast<size_t>(rainmaxvbo) * 2 * sizeof(float));
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void DrawRain() {
  if (!g_pause) {
    // The scroll advances even when no sheet is built; snow scrolls 40 times slower. It wraps back
    // into 0..1.
    ytexpos += 0.05f * g_rt * (atmtype == 1 ? 0.025f : 1.0f);
    if (ytexpos > 1.0f) ytexpos -= 1.0f;
  }
  if (rainmaxvbo < 1 || !Buffers()) return;
  glDepthMask(GL_FALSE);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, texturez);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, atmtype == 0 ? gTexture[41] : gTexture[79]);
  useRain(ytexpos);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_rainvertex);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_raintexture);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glDrawArrays(GL_QUADS, 0, rainmaxvbo);
  glUseProgram(0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  UnbindSceneDepth();
  glDepthMask(GL_TRUE);
}
