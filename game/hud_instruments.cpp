// Cockpit instruments: the panel drawn into the cockpit texture (attitude, speed, altimeter,
// compass, turn indicator, torque) and the screen HUD (speed, auto-hover, engine and control-mode
// icons, torque, attitude), the clock box with the heading tape, and the dial clock. Each
// instrument is a set of textured squares around its centre. Leans on the screen quads, the
// texture slots, the shared GLU quadric, the flown body and the control state.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "TAV_Physic.h"
#include "airplane.h"
#include "dlc.h"
#include "font.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_sys.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// The flown body's values of the current frame, for the faces that read them directly.
t_instrument_readout current{};

float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

void LayerQuad(GLuint texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0, float y1);

void Square(GLuint texture, float r) { LayerQuad(texture, 0, 1, 0, 1, -r, r, r, -r); }

void Needle(float length, float width) {
  DrawBQuad(static_cast<int>(gTexture[29]), 0, 1, 0, 1, -length * H(), length * H(), width * H(), -width * H());
}

// An icon pair: the off state in the left half of the image, the on state in the right half.
void IconPair(GLuint texture, bool on, float s) {
  DrawBQuad(static_cast<int>(texture), on ? 0.5f : 0.0f, on ? 1.0f : 0.5f, 0, 1, -s, s, s, -s);
}

void PanelScale() { glScalef((W() / H()) * 1.3333334f, 2.0f, 1.0f); }

void UntexturedDisk(float r) {
  glDisable(GL_TEXTURE_2D);
  RenderDisk(r);
  glEnable(GL_TEXTURE_2D);
}

void SpeedFace(float forward, float side, float total, bool brake) {
  char t[32];
  SpeedText(forward * speedscale, t, sizeof(t));
  if (brake) glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  glPrint2d(static_cast<int>(-static_cast<float>(strlen(t)) * 0.009375f * H()), static_cast<int>(0.125f * H()), t, 0,
            0.37f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  SpeedText(side * speedscale, t, sizeof(t));
  glPushMatrix();
  glRotatef(90.0f, 0, 0, 1);
  glPrint2d(static_cast<int>(-static_cast<float>(strlen(t)) * 0.009375f * H()), static_cast<int>(0.125f * H()), t, 0,
            0.37f);
  glPopMatrix();
  Square(gTexture[30], 0.13f * H());
  float v = std::fabs(total * speedscale);
  int spread = static_cast<int>(v * 0.01f) + 1;  // jitter that grows with speed
  float angle = 90.0f - 2.0f * v * 0.89999f + static_cast<float>(TAV_Rand() % (spread > 0 ? spread : 1));
  glPushMatrix();
  glRotatef(angle, 0, 0, 1);
  Needle(0.08f, 0.005f);
  glPopMatrix();
}

void TorqueFace(float value) {
  Square(gTexture[67], 0.13f * H());
  if (g_quadratic) {
    GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, gTexture[68]);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    gluPartialDisk(g_quadratic, 0.08f * H(), 0.13f * H(), 6, 6, 180.0f, (value + 100.0f) * (-0.005f) * 180.0f);
    glCullFace(GL_FRONT);
    if (!culling) glDisable(GL_CULL_FACE);
  }
  glPushMatrix();
  glRotatef(VerticalNeedle(current.vertical), 0, 0, 1);
  Needle(0.08f, 0.005f);
  glPopMatrix();
}

// Binds `texture` as the colour target of the bound framebuffer.
void Target(GLuint texture) {
  if (glFramebufferTexture2DEXT)
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

// The window rectangle (x, y, width, height) holding the object-space rectangle [x0, x1] x [y0, y1]
// under the current model-view, projection and viewport, with two pixels to spare.
void WindowBox(float x0, float x1, float y0, float y1, GLint box[4]) {
  GLfloat mv[16], pr[16];
  GLint vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
  for (float ox : {x0, x1})
    for (float oy : {y0, y1}) {
      const float ex = mv[0] * ox + mv[4] * oy + mv[12], ey = mv[1] * ox + mv[5] * oy + mv[13];
      const float ez = mv[2] * ox + mv[6] * oy + mv[14], ew = mv[3] * ox + mv[7] * oy + mv[15];
      const float cx = pr[0] * ex + pr[4] * ey + pr[8] * ez + pr[12] * ew;
      const float cy = pr[1] * ex + pr[5] * ey + pr[9] * ez + pr[13] * ew;
      const float cw = pr[3] * ex + pr[7] * ey + pr[11] * ez + pr[15] * ew;
      const float wx = static_cast<float>(vp[0]) + (cx / cw + 1.0f) * 0.5f * static_cast<float>(vp[2]);
      const float wy = static_cast<float>(vp[1]) + (cy / cw + 1.0f) * 0.5f * static_cast<float>(vp[3]);
      lx = std::min(lx, wx);
      hx = std::max(hx, wx);
      ly = std::min(ly, wy);
      hy = std::max(hy, wy);
    }
  const float lim = 1e6f;  // keeps the conversions below in range for a degenerate matrix
  lx = std::max(lx, -lim), ly = std::max(ly, -lim), hx = std::min(hx, lim), hy = std::min(hy, lim);
  box[0] = static_cast<GLint>(std::floor(lx)) - 2;
  box[1] = static_cast<GLint>(std::floor(ly)) - 2;
  box[2] = std::max(0, static_cast<GLint>(std::ceil(hx)) + 2 - box[0]);
  box[3] = std::max(0, static_cast<GLint>(std::ceil(hy)) + 2 - box[1]);
}

// Restricts drawing to a window rectangle (within the scissor box already in force) until the
// saved state is put back.
struct ScissorTo {
  GLboolean was_on;
  GLint saved[4];
  explicit ScissorTo(const GLint box[4]) {
    was_on = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, saved);
    GLint b[4] = {box[0], box[1], box[0] + box[2], box[1] + box[3]};
    if (was_on) {
      b[0] = std::max(b[0], saved[0]);
      b[1] = std::max(b[1], saved[1]);
      b[2] = std::min(b[2], saved[0] + saved[2]);
      b[3] = std::min(b[3], saved[1] + saved[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(b[0], b[1], std::max(0, b[2] - b[0]), std::max(0, b[3] - b[1]));
  }
  ~ScissorTo() {
    glScissor(saved[0], saved[1], saved[2], saved[3]);
    if (!was_on) glDisable(GL_SCISSOR_TEST);
  }
  ScissorTo(const ScissorTo&) = delete;
  ScissorTo& operator=(const ScissorTo&) = delete;
};

// The part of a texture that filtering can show: per mip level, the texture-coordinate rectangle
// outside which every bilinear sample has alpha 0, found once per texture. The software rasterizer
// pays for every pixel a quad covers, and several instrument layers are small marks on a large
// clear square.
struct VisibleRect {
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  bool empty = false;
};

const std::vector<VisibleRect>& LevelsOf(GLuint texture) {
  static std::map<GLuint, std::vector<VisibleRect>> cache;
  auto found = cache.find(texture);
  if (found != cache.end()) return found->second;
  std::vector<VisibleRect>& levels = cache[texture];
  GLint bound = 0, pack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<unsigned char> alpha;
  for (int level = 0; level < 16; level++) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) break;
    alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    glGetTexImage(GL_TEXTURE_2D, level, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    int i0 = w, i1 = -1, j0 = h, j1 = -1;
    for (int j = 0; j < h; j++)
      for (int i = 0; i < w; i++)
        if (alpha[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)]) {
          i0 = std::min(i0, i);
          i1 = std::max(i1, i);
          j0 = std::min(j0, j);
          j1 = std::max(j1, j);
        }
    VisibleRect v;
    if (i1 < 0) {
      v.empty = true;
    } else {
      // A bilinear sample reaches one texel beyond the marked ones; one more for anisotropic
      // footprints. Reaching past an edge wraps to the far side, so then the whole axis counts.
      const int pad = 2;
      v.s0 = static_cast<float>(i0 - pad) / static_cast<float>(w);
      v.s1 = static_cast<float>(i1 + 1 + pad) / static_cast<float>(w);
      v.t0 = static_cast<float>(j0 - pad) / static_cast<float>(h);
      v.t1 = static_cast<float>(j1 + 1 + pad) / static_cast<float>(h);
      if (v.s0 < 0 || v.s1 > 1) v.s0 = 0, v.s1 = 1;
      if (v.t0 < 0 || v.t1 > 1) v.t0 = 0, v.t1 = 1;
    }
    levels.push_back(v);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  if (glGetError() != GL_NO_ERROR) levels.clear();
  return levels;
}

// The union of the levels 0..last; false when the texture could not be looked at (then all of it
// may show).
bool VisibleOf(GLuint texture, int last, VisibleRect& out) {
  const std::vector<VisibleRect>& levels = LevelsOf(texture);
  if (levels.empty()) return false;
  out.empty = true;
  for (int l = 0; l <= last && l < static_cast<int>(levels.size()); l++) {
    const VisibleRect& v = levels[static_cast<size_t>(l)];
    if (v.empty) continue;
    if (out.empty) {
      out = v;
      continue;
    }
    out.s0 = std::min(out.s0, v.s0);
    out.s1 = std::max(out.s1, v.s1);
    out.t0 = std::min(out.t0, v.t0);
    out.t1 = std::max(out.t1, v.t1);
  }
  return true;
}

// The deepest mip level a quad's texture can be read from: the level of detail is at most the
// base-2 logarithm of the larger of its texel rates along its two sides; half a level more covers
// the nearest-level choice, one level more the blend of two levels.
int DeepestLevel(GLuint texture, float ds, float dt, float x0, float x1, float y0, float y1) {
  GLint bound = 0, w = 0, h = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  GLint ax[4], ay[4];
  WindowBox(x0, x1, 0, 0, ax);  // the two sides' extents in window pixels
  WindowBox(0, 0, y0, y1, ay);
  const float px = std::max(1.0f, std::hypot(static_cast<float>(ax[2] - 4), static_cast<float>(ax[3] - 4)));
  const float py = std::max(1.0f, std::hypot(static_cast<float>(ay[2] - 4), static_cast<float>(ay[3] - 4)));
  const float rate = std::max(static_cast<float>(w) * std::fabs(ds) / px, static_cast<float>(h) * std::fabs(dt) / py);
  if (rate <= 1.0f) return 1;
  return static_cast<int>(std::ceil(std::log2(rate))) + 1;
}

// The object-space interval that a quad side from p0 (texture coordinate c0) to p1 (c1) covers
// where the texture coordinate lies in [v0, v1]; false when none of it does.
bool VisibleSpan(float p0, float p1, float c0, float c1, float v0, float v1, float& q0, float& q1) {
  const float lo = std::max(std::min(c0, c1), v0), hi = std::min(std::max(c0, c1), v1);
  if (lo > hi) return false;
  const float a = p0 + (lo - c0) / (c1 - c0) * (p1 - p0), b = p0 + (hi - c0) / (c1 - c0) * (p1 - p0);
  q0 = std::min(a, b);
  q1 = std::max(a, b);
  return true;
}

// DrawBQuad of an instrument layer, drawn only where its texture can show something. Blending
// with the source alpha leaves a pixel as it was wherever that alpha is 0, so the pixels left out
// are ones the quad would not have changed; the pixels drawn get the very same fragments.
void LayerQuad(GLuint texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0, float y1) {
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  const bool in_range = std::min(s0, s1) >= 0 && std::max(s0, s1) <= 1 && std::min(t0, t1) >= 0 &&
                        std::max(t0, t1) <= 1 && s0 != s1 && t0 != t1;
  if (texture == 0 || !glIsEnabled(GL_BLEND) || src != GL_SRC_ALPHA || dst != GL_ONE_MINUS_SRC_ALPHA ||
      !in_range) {
    DrawBQuad(static_cast<int>(texture), s0, s1, t0, t1, x0, x1, y0, y1);
    return;
  }
  VisibleRect v;
  if (!VisibleOf(texture, DeepestLevel(texture, s1 - s0, t1 - t0, x0, x1, y0, y1), v)) {
    DrawBQuad(static_cast<int>(texture), s0, s1, t0, t1, x0, x1, y0, y1);
    return;
  }
  if (v.empty) return;
  float a0, a1, b0, b1;
  if (!VisibleSpan(x0, x1, s0, s1, v.s0, v.s1, a0, a1) || !VisibleSpan(y0, y1, t0, t1, v.t0, v.t1, b0, b1)) return;
  GLint box[4];
  WindowBox(a0, a1, b0, b1, box);
  ScissorTo scissor(box);
  DrawBQuad(static_cast<int>(texture), s0, s1, t0, t1, x0, x1, y0, y1);
}

// The attitude ball inside a round mask of radius r: the disk itself carries the texture
// coordinates that the turned, pitch-shifted square of half-size `half` has at each point, so it
// shows exactly the square's pixels inside the disk. Masking the square through a stencil disk
// (panel) or through a disk in one texture and the square in another (HUD) gave the same picture
// but drew the square's whole area, and the render-target switches of either mask wait for the
// software rasterizer.
void BallDisk(float r, float roll, float pitch, float half) {
  const float a = roll * 0.017453292f, c = std::cos(a) / (2.0f * half), sn = std::sin(a) / (2.0f * half);
  // The square spans s 0..1 over x -half..half and t t0..t0 + 1 over y half..-half, turned by roll.
  const GLfloat splane[4] = {c, sn, 0.0f, 0.5f};
  const GLfloat tplane[4] = {sn, -c, 0.0f, 0.5f - pitch / 180.0f};
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  glTexGenfv(GL_S, GL_EYE_PLANE, splane);  // taken in the instrument's frame
  glTexGenfv(GL_T, GL_EYE_PLANE, tplane);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glBindTexture(GL_TEXTURE_2D, gTexture[70]);
  RenderDisk(r);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glClearColor(0, 0, 0, 1);
}

void AttitudePlace() {
  glTranslatef(0.5f * W(), 0.75f * H(), 0);
  PanelScale();
}

void AltimeterPlace() {
  glTranslatef(W() - W() / 6.0f, 0.75f * H(), 0);
  PanelScale();
}

void AltimeterFace() { Square(gTexture[28], 0.13f * H()); }

// The window box that the attitude instrument's layers drawn every frame can touch: the turning
// ball, the bezel's square and the heading mark turning round the centre (as far out as its
// texture shows anything when LayerQuad leaves the clear parts out, its whole square otherwise).
void AttitudeReach(GLint box[4]) {
  const float half = 0.21f * H();
  float mark = half * std::sqrt(2.0f);
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glPushMatrix();
  AttitudePlace();
  // The mark's sides are shortest on the window along one of the two axes: the deepest level it
  // can be read from at any heading is the deeper of those at 0 and 90 degrees, one more for the
  // rounding of the window boxes.
  int level = 1;
  for (float turn : {0.0f, 90.0f}) {
    glPushMatrix();
    glRotatef(turn, 0, 0, 1);
    level = std::max(level, DeepestLevel(gTexture[32], 1, 1, -half, half, half, -half) + 1);
    glPopMatrix();
  }
  VisibleRect v;
  if (glIsEnabled(GL_BLEND) && src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA && gTexture[32] &&
      VisibleOf(gTexture[32], level, v)) {
    mark = 0.0f;
    if (!v.empty)
      for (float s : {v.s0, v.s1})
        for (float t : {v.t0, v.t1}) mark = std::max(mark, 2.0f * half * std::hypot(s - 0.5f, t - 0.5f));
  }
  const float reach = std::max(0.13f * H(), mark);
  WindowBox(-reach, reach, -reach, reach, box);
  glPopMatrix();
}

// Where the altimeter's face is drawn with the instrument, after the attitude layers that may
// reach over it; the rest of it lies in the panel's background. Set where the background is
// composed, in the state the instruments are then drawn in.
GLint s_face_with_instrument[4] = {0, 0, 0, 0};

}  // namespace

void DrawSpeedMeter2(float forward, float side, float total) {
  glPushMatrix();
  glTranslatef(W() / 6.0f, 0.75f * H(), 0);
  PanelScale();
  SpeedFace(forward, side, total, false);
  glPopMatrix();
}

void DrawPanelStaticLayers() {
  glPushMatrix();
  AttitudePlace();
  // The attitude instrument's backing: the dark disk and the level ball round the turning one.
  glColor4f(0, 0, 0, 0.25f);
  UntexturedDisk(0.12f * H());
  glColor4f(1, 1, 1, 1);
  BallDisk(0.12f * H(), 0.0f, 0.0f, 0.13f * H());
  glPopMatrix();
  // The altimeter's face, save where the attitude layers drawn before it every frame may reach
  // (the speed meter's lie clear of it): the scissored parts below cover every other pixel once.
  GLint reach[4], view[4];
  AttitudeReach(reach);
  std::memcpy(s_face_with_instrument, reach, sizeof reach);
  glGetIntegerv(GL_VIEWPORT, view);
  auto clamp = [](GLint v, GLint lo, GLint hi) { return std::min(std::max(v, lo), hi); };
  const GLint vx0 = view[0], vx1 = view[0] + view[2], vy0 = view[1], vy1 = view[1] + view[3];
  const GLint x0 = clamp(reach[0], vx0, vx1), x1 = clamp(reach[0] + reach[2], vx0, vx1);
  const GLint y0 = clamp(reach[1], vy0, vy1), y1 = clamp(reach[1] + reach[3], vy0, vy1);
  const GLint parts[4][4] = {{vx0, vy0, x0 - vx0, vy1 - vy0},
                             {x1, vy0, vx1 - x1, vy1 - vy0},
                             {x0, vy0, x1 - x0, y0 - vy0},
                             {x0, y1, x1 - x0, vy1 - y1}};
  for (const GLint* part : parts) {
    if (part[2] <= 0 || part[3] <= 0) continue;
    ScissorTo only(part);
    glPushMatrix();
    AltimeterPlace();
    AltimeterFace();
    glPopMatrix();
  }
}

void DrawAngMeter2(float roll, float pitch, float heading) {
  glPushMatrix();
  AttitudePlace();
  // The backing lies in the panel's background; its drawing left texturing on and the colour white.
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  BallDisk(0.093f * H(), roll, pitch, 0.26f * H());
  Square(gTexture[69], 0.13f * H());
  glPushMatrix();
  glRotatef(heading, 0, 0, 1);
  Square(gTexture[32], 0.21f * H());
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

void DrawAltiMeter(float altitude) {
  glPushMatrix();
  AltimeterPlace();
  {
    ScissorTo only(s_face_with_instrument);  // the rest of the face lies in the background
    AltimeterFace();
  }
  glPushMatrix();
  glRotatef(AltimeterNeedle(altitude), 0, 0, 1);
  Needle(0.08f, 0.005f);
  glPopMatrix();
  char t[32];
  AltitudeText(altitude, t, sizeof(t));
  glPrint2d(static_cast<int>(-0.05f * H()), static_cast<int>(-0.045f * H()), t, 0, 0.3f);
  glPopMatrix();
}

void DrawCompass(float angle) {
  glPushMatrix();
  glTranslatef(W() / 6.0f, 0.25f * H(), 0);
  PanelScale();
  glPushMatrix();
  glRotatef(angle, 0, 0, 1);
  Square(gTexture[81], 0.13f * H());
  glPopMatrix();
  Square(gTexture[82], 0.13f * H());
  glPopMatrix();
}

void DrawTurnCockpit(float roll, float rate) {
  glPushMatrix();
  glTranslatef(W() - W() / 6.0f, 0.25f * H(), 0);
  PanelScale();
  glPushMatrix();
  glRotatef(TurnRoll(roll), 0, 0, 1);
  Square(gTexture[62], 0.13f * H());
  glPopMatrix();
  float r = 0.13f * H();
  LayerQuad(gTexture[60], 0, 1, 0.5f, 1.0f, -r, r, 0, -r);
  float ball = TurnBall(rate, scwidth);
  LayerQuad(gTexture[60], 0, 1, 0.0f, 0.5f, -r + ball, r + ball, 0, -r);
  Square(gTexture[61], r);
  glPopMatrix();
}

void DrawTrnMeter2(float value) {
  glPushMatrix();
  glTranslatef(0.5f * W(), 0.25f * H(), 0);
  PanelScale();
  TorqueFace(value);
  glPopMatrix();
}

void DrawSpeedMeter(float forward, float side, float total) {
  glPushMatrix();
  glTranslatef(W() - 0.14f * H(), 0.14f * H(), 0);
  glScalef(0.8f, 0.8f, 1.0f);
  bool brake = g_heli_dlc.active && g_plane_object.braking != 0;
  SpeedFace(forward, side, total, brake);
  glPopMatrix();
}

void DrawAutohoverIcon() {
  float s = 0.02f * H();
  glPushMatrix();
  glTranslatef(W() - 0.265f * H(), 0.21f * H(), 0);
  IconPair(gTexture[5], g_helicopter.autohover != 0, s);
  glTranslatef(-0.25f * H(), 0, 0);
  if (g_heli_control_easy) IconPair(gTexture[103], g_control_steer_low, s);
  glTranslatef(0.25f * H(), -0.14f * H(), 0);
  bool engine = g_heli_dlc.active ? g_plane_object.engine_on != 0 : player.engine_on;
  IconPair(gTexture[107], engine, s);
  glPopMatrix();
}

void DrawTrnMeter(float value, float altitude) {
  glPushMatrix();
  glTranslatef(W() - 0.39f * H(), 0.14f * H(), 0);
  glScalef(0.8f, 0.8f, 1.0f);
  TorqueFace(value);
  char t[32];
  AltitudeText(altitude, t, sizeof(t));
  glPrint2d(static_cast<int>(-0.05f * H()), static_cast<int>(-0.04f * H()), t, 0, 0.36f);
  glPopMatrix();
}

void DrawAngMeter(float roll, float pitch, float heading) {
  glPushMatrix();
  glTranslatef(W() - 0.14f * H(), 0.38f * H(), 0);
  glScalef(0.8f, 0.8f, 1.0f);
  BallDisk(0.12f * H(), 0.0f, 0.0f, 0.13f * H());
  BallDisk(0.093f * H(), roll, pitch, 0.26f * H());
  Square(gTexture[69], 0.13f * H());
  glPushMatrix();
  glRotatef(heading, 0, 0, 1);
  Square(gTexture[32], 0.21f * H());
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

void DrawTimMeter(float heading, int hours, int minutes, int seconds) {
  glPushMatrix();
  glTranslatef(0.5f * W(), 0.91f * H(), 0);
  DrawBQuad(static_cast<int>(gTexture[75]), 0, 1, 0, 1, -0.1f * H(), 0.1f * H(), 0.025f * H(), -0.025f * H());
  char t[48];
  snprintf(t, sizeof(t), "%02d:%02d.%02d", hours, minutes, seconds);
  glPrint2d(static_cast<int>(-(static_cast<float>(strlen(t)) + 1.0f) * 0.5f * W() * 0.00768f),
            static_cast<int>(-0.01f * H()), t, 0, 0.38f);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(0.5f * W(), 0.95f * H(), 0);
  float s = -heading / 360.0f;
  DrawBQuad(static_cast<int>(gTexture[14]), s - 0.25f, s + 0.25f, 0, 1, -0.13f * H(), 0.13f * H(), 0.02f * H(),
            -0.02f * H());
  DrawBQuad(static_cast<int>(gTexture[13]), 0, 1, 0, 1, -0.14f * H(), 0.14f * H(), 0.025f * H(), -0.025f * H());
  glPopMatrix();
}

void DrawClock(int hours, int minutes, int seconds) {
  glPushMatrix();
  glTranslatef(W() - W() / 6.0f, 0.25f * H(), 0);
  PanelScale();
  Square(gTexture[83], 0.13f * H());
  glPushMatrix();
  glRotatef(static_cast<float>(ClockHourNeedle(hours, minutes)), 0, 0, 1);
  Needle(0.05f, 0.006f);
  glPopMatrix();
  glPushMatrix();
  glRotatef(static_cast<float>(ClockMinuteNeedle(minutes)), 0, 0, 1);
  Needle(0.08f, 0.005f);
  glPopMatrix();
  glColor4f(1, 0, 0, 1);
  glPushMatrix();
  glRotatef(static_cast<float>(ClockMinuteNeedle(seconds)), 0, 0, 1);
  Needle(0.08f, 0.005f);
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

namespace {

// What the panel's background depends on besides its picture: the targets' size, the clear colour
// and the draw state the picture is laid over in.
struct PanelBackgroundKey {
  GLint picture, ball, face, mark, disk, width, height, viewport[4], scissor_box[4];
  GLint blend_src_rgb, blend_dst_rgb, blend_src_alpha, blend_dst_alpha, env_mode, program, unit, alpha_func;
  GLboolean blend, alpha_test, texturing, scissor, depth_test, culling, mask[4];
  GLfloat alpha_ref, clear[4], colour[4], modelview[16], projection[16], texture_matrix[16];
  bool operator==(const PanelBackgroundKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

PanelBackgroundKey CurrentPanelBackgroundKey() {
  PanelBackgroundKey k;
  std::memset(&k, 0, sizeof k);  // the padding too, as the keys compare bytewise
  k.picture = static_cast<GLint>(gTexture[80]);
  k.ball = static_cast<GLint>(gTexture[70]);
  k.face = static_cast<GLint>(gTexture[28]);
  k.mark = static_cast<GLint>(gTexture[32]);
  k.disk = g_model_defaultdisk.ready_state;
  k.width = scwidth;
  k.height = scheight;
  glGetIntegerv(GL_VIEWPORT, k.viewport);
  glGetIntegerv(GL_SCISSOR_BOX, k.scissor_box);
  glGetIntegerv(GL_BLEND_SRC_RGB, &k.blend_src_rgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &k.blend_dst_rgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &k.blend_src_alpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &k.blend_dst_alpha);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &k.env_mode);
  glGetIntegerv(GL_CURRENT_PROGRAM, &k.program);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &k.unit);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &k.alpha_func);
  glGetFloatv(GL_ALPHA_TEST_REF, &k.alpha_ref);
  k.depth_test = glIsEnabled(GL_DEPTH_TEST);
  k.culling = glIsEnabled(GL_CULL_FACE);
  k.blend = glIsEnabled(GL_BLEND);
  k.alpha_test = glIsEnabled(GL_ALPHA_TEST);
  k.texturing = glIsEnabled(GL_TEXTURE_2D);
  k.scissor = glIsEnabled(GL_SCISSOR_TEST);
  glGetBooleanv(GL_COLOR_WRITEMASK, k.mask);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, k.clear);
  glGetFloatv(GL_CURRENT_COLOR, k.colour);
  glGetFloatv(GL_MODELVIEW_MATRIX, k.modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, k.projection);
  glGetFloatv(GL_TEXTURE_MATRIX, k.texture_matrix);
  return k;
}

// The composed background and the key it was composed under.
GLuint s_panel_background = 0;
int s_panel_background_w = 0, s_panel_background_h = 0;
bool s_panel_background_valid = false;
PanelBackgroundKey s_panel_background_key;

void ComposePanelBackground() {
  glClear(GL_COLOR_BUFFER_BIT);
  DrawBQuad(static_cast<int>(gTexture[80]), 0, 1, 1, 0, 0, W(), H(), 0);
  DrawPanelStaticLayers();
}

}  // namespace

void FreePanelBackground() {
  if (s_panel_background) glDeleteTextures(1, &s_panel_background);
  s_panel_background = 0;
  s_panel_background_w = s_panel_background_h = 0;
  s_panel_background_valid = false;
}

void DrawPanelBackground(unsigned int panel) {
  GLint fbo = 0;
  if (glFramebufferTexture2DEXT) glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
  if (!fbo || scwidth <= 0 || scheight <= 0) {
    Target(panel);
    glClear(GL_DEPTH_BUFFER_BIT);
    ComposePanelBackground();
    return;
  }
  // Clearing and blending the whole panel costs a full-screen pass on the software renderer,
  // copying the kept picture a block copy.
  const PanelBackgroundKey key = CurrentPanelBackgroundKey();
  if (!s_panel_background || s_panel_background_w != scwidth || s_panel_background_h != scheight) {
    if (!s_panel_background) glGenTextures(1, &s_panel_background);
    glBindTexture(GL_TEXTURE_2D, s_panel_background);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, scwidth, scheight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    s_panel_background_w = scwidth;
    s_panel_background_h = scheight;
    s_panel_background_valid = false;
  }
  Target(s_panel_background);
  if (!s_panel_background_valid || !(s_panel_background_key == key)) {
    ComposePanelBackground();
    s_panel_background_key = key;
    s_panel_background_valid = true;
  }
  glBindTexture(GL_TEXTURE_2D, panel);
  // The panel's smaller levels are built once its instruments are drawn over this copy
  // (DrawCockpitCircles): building them from the bare background as well cost another pass.
  if (glGenerateMipmapEXT) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  glBindTexture(GL_TEXTURE_2D, gTexture[80]);
  Target(panel);
  // The depth buffer is the scene's, with its stencil: without the depth test the panel neither
  // reads nor writes it, and the next scene clears it before anything reads it, so a clear would
  // only cost a masked pass over the whole screen.
  if (glIsEnabled(GL_DEPTH_TEST)) glClear(GL_DEPTH_BUFFER_BIT);
}

void DrawCockpitCircles(bool toTexture, int, int, int) {
  bool plane = g_heli_dlc.active;
  TAV_PhysicRigid* rigid = plane ? g_plane_object.body : g_helicopter.body;
  if (!rigid || !rigid->body) return;
  dMatrix m = TAV_PhysicBodyGetMatrix(rigid->body);
  btVector3 v = rigid->body->getLinearVelocity();
  current = InstrumentReadout(m, dVector(v.x(), v.y(), v.z(), 0.0f), GetLandHeight(m.posit.x, m.posit.z));

  if (toTexture) {
    t_panel_values p = PanelValues(current, plane, remrotspeed, g_rt, player.collective);
    DrawPanelBackground(cockpittex);
    DrawAngMeter2(p.att_roll, p.att_pitch, p.att_heading);
    DrawSpeedMeter2(p.speed_forward, p.speed_side, p.speed_total);
    DrawAltiMeter(p.altitude);
    DrawCompass(p.compass);
    DrawTurnCockpit(p.turn_roll, p.turn_rate);
    DrawTrnMeter2(p.torque);
    if (glBindFramebufferEXT) {
      glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
      glBindTexture(GL_TEXTURE_2D, cockpittex);
      if (glGenerateMipmapEXT) glGenerateMipmapEXT(GL_TEXTURE_2D);
      glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    }
    Target(textureframe);
  }
  // The turn rate is a per-frame heading change, also on frames whose panel is not redrawn.
  remrotspeed = current.heading;

  if (hudposition == 2) return;
  float torque = plane ? TAV_ConversionForward(-50.0f, 50.0f, g_plane_object.throttle)
                       : player.collective * g_real_engine_power - 50.0f + g_heli_add_rot_accelerate * 50.0f / 20.0f;
  t_hud_values h = HudValues(current, plane, torque);
  glPushMatrix();
  if (hudposition == 1) glTranslatef(0, H() - 0.27f * H(), 0);
  DrawSpeedMeter(h.speed_forward, h.speed_side, h.speed_total);
  DrawAutohoverIcon();
  DrawTrnMeter(h.torque, h.altitude);
  if (hudposition == 1) glTranslatef(0, -0.45f * H(), 0);
  DrawAngMeter(h.att_roll, h.att_pitch, h.att_heading);
  glPopMatrix();
}
