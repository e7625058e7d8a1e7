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

void Square(GLuint texture, float r) { DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, -r, r, r, -r); }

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

// The panel's attitude mask needs a stencil buffer, and the screen framebuffer holds a depth
// texture only: while the panel is drawn, a packed depth-stencil renderbuffer of the screen's size
// takes the depth attachment's place.
GLuint g_panel_stencil = 0;
int g_panel_stencil_w = 0, g_panel_stencil_h = 0;
GLint g_saved_depth_type = GL_NONE, g_saved_depth_name = 0;

void RestorePanelDepth() {
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
  if (g_saved_depth_type == GL_TEXTURE)
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              static_cast<GLuint>(g_saved_depth_name), 0);
  else
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 g_saved_depth_type == GL_RENDERBUFFER_EXT ? static_cast<GLuint>(g_saved_depth_name) : 0);
}

// True when the bound framebuffer now has the stencil; false leaves it as it was.
bool AttachPanelStencil() {
  if (!glGenRenderbuffersEXT || !glFramebufferRenderbufferEXT || !glCheckFramebufferStatusEXT ||
      !glGetFramebufferAttachmentParameterivEXT)
    return false;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  if (bound == 0) return false;
  const int w = scwidth > 0 ? scwidth : 1, h = scheight > 0 ? scheight : 1;
  if (!g_panel_stencil || g_panel_stencil_w != w || g_panel_stencil_h != h) {
    if (!g_panel_stencil) glGenRenderbuffersEXT(1, &g_panel_stencil);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, g_panel_stencil);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, w, h);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    g_panel_stencil_w = w;
    g_panel_stencil_h = h;
  }
  g_saved_depth_type = GL_NONE;
  g_saved_depth_name = 0;
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &g_saved_depth_type);
  if (g_saved_depth_type != GL_NONE)
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &g_saved_depth_name);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_panel_stencil);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_panel_stencil);
  if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
  RestorePanelDepth();
  return false;
}

// Clears the given buffers only inside the square [-r, r] around the current origin (the 2-D
// screen's model-view maps it to window pixels), with a pixel to spare. The attitude masks write
// and read their buffers only inside their disk, so the rest need not be cleared: a full-screen
// clear cost more than the rest of the instrument (a stencil clear of the packed depth-stencil
// buffer touches every depth value too).
void ClearAround(float r, GLbitfield buffers) {
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (float sx : {-r, r})
    for (float sy : {-r, r}) {
      const float x = m[0] * sx + m[4] * sy + m[12], y = m[1] * sx + m[5] * sy + m[13];
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glEnable(GL_SCISSOR_TEST);
  const GLint left = static_cast<GLint>(std::floor(x0)) - 2, bottom = static_cast<GLint>(std::floor(y0)) - 2;
  glScissor(left, bottom, static_cast<GLsizei>(std::ceil(x1)) + 2 - left, static_cast<GLsizei>(std::ceil(y1)) + 2 - bottom);
  glClear(buffers);
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissor) glDisable(GL_SCISSOR_TEST);
}

// The panel pass starts with the whole stencil cleared and the masks write it only inside the
// attitude instrument's largest disk, so clearing that square leaves the stencil 0 everywhere.
void ClearAttitudeStencil() { ClearAround(0.12f * H(), GL_STENCIL_BUFFER_BIT); }

// The attitude ball inside a round mask of radius r: through the stencil buffer (panel).
void StencilBall(float r, float roll, float pitch, float half) {
  ClearAttitudeStencil();
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  UntexturedDisk(r);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glPushMatrix();
  glRotatef(roll, 0, 0, 1);
  DrawBQuad(static_cast<int>(gTexture[70]), 0, 1, -pitch / 180.0f, 1.0f - pitch / 180.0f, -half, half, half, -half);
  glPopMatrix();
  glDisable(GL_STENCIL_TEST);
}

// The same on the screen HUD, drawn straight onto the frame: the disk itself carries the texture
// coordinates that the turned, pitch-shifted square has at each point, so it shows exactly the
// square's pixels inside the disk. Masking through a disk in one texture and the square in another
// gave the same picture but switched the render target three times per disk, and every switch
// waits for the software rasterizer.
void TextureBall(float r, float roll, float pitch, float half) {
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

}  // namespace

void DrawSpeedMeter2(float forward, float side, float total) {
  glPushMatrix();
  glTranslatef(W() / 6.0f, 0.75f * H(), 0);
  PanelScale();
  SpeedFace(forward, side, total, false);
  glPopMatrix();
}

void DrawAngMeter2(float roll, float pitch, float heading) {
  glPushMatrix();
  glTranslatef(0.5f * W(), 0.75f * H(), 0);
  PanelScale();
  glClearStencil(0);
  ClearAttitudeStencil();
  glColor4f(0, 0, 0, 0.25f);
  UntexturedDisk(0.12f * H());
  glColor4f(1, 1, 1, 1);
  StencilBall(0.12f * H(), 0.0f, 0.0f, 0.13f * H());
  StencilBall(0.093f * H(), roll, pitch, 0.26f * H());
  ClearAttitudeStencil();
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
  glTranslatef(W() - W() / 6.0f, 0.75f * H(), 0);
  PanelScale();
  Square(gTexture[28], 0.13f * H());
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
  DrawBQuad(static_cast<int>(gTexture[60]), 0, 1, 0.5f, 1.0f, -r, r, 0, -r);
  float ball = TurnBall(rate, scwidth);
  DrawBQuad(static_cast<int>(gTexture[60]), 0, 1, 0.0f, 0.5f, -r + ball, r + ball, 0, -r);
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
  TextureBall(0.12f * H(), 0.0f, 0.0f, 0.13f * H());
  TextureBall(0.093f * H(), roll, pitch, 0.26f * H());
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

void FreePanelStencil() {
  if (g_panel_stencil && glDeleteRenderbuffersEXT) glDeleteRenderbuffersEXT(1, &g_panel_stencil);
  g_panel_stencil = 0;
  g_panel_stencil_w = g_panel_stencil_h = 0;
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
    Target(cockpittex);
    const bool stencil = AttachPanelStencil();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
    DrawBQuad(static_cast<int>(gTexture[80]), 0, 1, 1, 0, 0, W(), H(), 0);
    DrawAngMeter2(p.att_roll, p.att_pitch, p.att_heading);
    DrawSpeedMeter2(p.speed_forward, p.speed_side, p.speed_total);
    DrawAltiMeter(p.altitude);
    DrawCompass(p.compass);
    DrawTurnCockpit(p.turn_roll, p.turn_rate);
    DrawTrnMeter2(p.torque);
    if (stencil) RestorePanelDepth();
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
