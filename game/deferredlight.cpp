// Deferred point lights: the frame's light table and its three passes. The normal pass draws the
// lit objects' view-space normals into gt_normal; the light pass draws every light in view as a
// sphere volume that adds its light into gt_deferred_light, rebuilding each pixel's view position
// from the scene depth; the quad pass adds the light buffer onto the frame. Leans on the
// deferred-light targets and programs of the shader loader, the screen framebuffer, the camera,
// the frustum, the small sphere model and the normal passes of ships, people, buildings and the
// helicopter.
#include "deferredlight.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "TAV_Matrix.h"
#include "buildings.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "missions_actors.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "vehicles.h"

TAV_Light g_light[MAX_LIGHTS];
int g_light_max = 0;
bool g_visible_light = false;
bool g_deferred_light = true;
GLuint gt_deferred_light = 0;
// Three quarters of the default 1024 x 768 screen, whatever the chosen screen size.
int g_fbo_deferred_light_w = 768;
int g_fbo_deferred_light_h = 576;

TAV_Light::TAV_Light()
    : on(false), visible(false), radius(1.0f), power(1.0f), color(1, 1, 1, 1),
      matrix(GetIdentityMatrix()), body(nullptr) {}

TAV_Light::TAV_Light(TAV_PhysicRigid* body_, dVector color_, dMatrix matrix_, float radius_,
                     float power_, bool on_)
    : on(on_), visible(false), radius(radius_), power(power_), color(color_), matrix(matrix_),
      body(body_) {}

void TAV_Light::Render() {
  glPushMatrix();
  glMultMatrixf(&matrix[0][0]);
  glScalef(radius, radius, radius);
  g_model_defaultsmallsphere.RenderGeometry();
  glPopMatrix();
}

namespace {

// The light program's uniform locations, looked up by ShaderProgramPointLightBeg (the program may
// be rebuilt at run time).
GLint s_lcolor = -1, s_power = -1, s_radius = -1;

// The targets last found complete, and the set last found incomplete; a rebuilt set is checked
// again.
GLuint s_checked_fbo = 0, s_checked_normal = 0, s_checked_light = 0;
GLuint s_failed_fbo = 0, s_failed_normal = 0, s_failed_light = 0;

bool TargetsFailed() {
  return s_failed_fbo == FBO_DEFERRED_FRAME && s_failed_normal == gt_normal && s_failed_light == gt_deferred_light;
}

void Attach(GLuint texture) {
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

// The light framebuffer with both of its colour buffers, checked once per set of targets. An
// incomplete set keeps the lights off, with one log line, until other targets are made (the frame
// goes on without them).
// Expects FBO_DEFERRED_FRAME bound; leaves the normal buffer attached.
bool TargetsComplete() {
  if (s_checked_fbo == FBO_DEFERRED_FRAME && s_checked_normal == gt_normal &&
      s_checked_light == gt_deferred_light)
    return true;
  GLenum status = GL_FRAMEBUFFER_UNSUPPORTED_EXT;
  if (gt_normal && gt_deferred_light) {
    Attach(gt_deferred_light);
    status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    Attach(gt_normal);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT) status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
    AddToLog("deferred lights switched off: light framebuffer incomplete, status", static_cast<int>(status));
    s_failed_fbo = FBO_DEFERRED_FRAME;
    s_failed_normal = gt_normal;
    s_failed_light = gt_deferred_light;
    return false;
  }
  s_checked_fbo = FBO_DEFERRED_FRAME;
  s_checked_normal = gt_normal;
  s_checked_light = gt_deferred_light;
  return true;
}

// The part of the screen (fractions 0..1, x0 y0 x1 y1) where this frame's light volumes can show,
// with a margin for the filtered reads of the light buffer; found by the normal pass. Outside it the
// light buffer holds the black of its clear, so the passes that read it skip the rest of the screen.
float s_area[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Grows the area by the screen box of one light's sphere under the current matrices; the whole
// screen when the sphere reaches the near plane (its projection is then unbounded).
void AddLightArea(const float* mv, const float* proj, const dVector& c, float r, float* area) {
  const float ex = mv[0] * c.x + mv[4] * c.y + mv[8] * c.z + mv[12];
  const float ey = mv[1] * c.x + mv[5] * c.y + mv[9] * c.z + mv[13];
  const float ez = mv[2] * c.x + mv[6] * c.y + mv[10] * c.z + mv[14];
  if (ez + r > -static_cast<float>(minpersp)) {
    area[0] = area[1] = 0.0f;
    area[2] = area[3] = 1.0f;
    return;
  }
  // The corners of the sphere's box in eye space: the box's projection holds the sphere's.
  for (int k = 0; k < 8; k++) {
    const float x = ex + ((k & 1) ? r : -r), y = ey + ((k & 2) ? r : -r), z = ez + ((k & 4) ? r : -r);
    const float cx = proj[0] * x + proj[4] * y + proj[8] * z + proj[12];
    const float cy = proj[1] * x + proj[5] * y + proj[9] * z + proj[13];
    const float w = proj[3] * x + proj[7] * y + proj[11] * z + proj[15];
    const float sx = 0.5f + 0.5f * cx / w, sy = 0.5f + 0.5f * cy / w;
    area[0] = std::min(area[0], sx);
    area[1] = std::min(area[1], sy);
    area[2] = std::max(area[2], sx);
    area[3] = std::max(area[3], sy);
  }
}

// The area of the lights that the light pass will draw, under the light buffers' view.
void FindLightArea() {
  float mv[16], proj[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  float area[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < g_light_max && i < MAX_LIGHTS; i++) {
    const TAV_Light& light = g_light[i];
    if (!light.visible || !g_Frustum.SphereInFrustum(light.matrix.posit, light.radius)) continue;
    AddLightArea(mv, proj, light.matrix.posit, light.radius, area);
  }
  // Three light-buffer texels of margin: the filtered reads of the buffer reach a texel beyond
  // what a volume covers, the screen's edge filter a pixel further.
  const float mx = 3.0f / static_cast<float>(g_fbo_deferred_light_w);
  const float my = 3.0f / static_cast<float>(g_fbo_deferred_light_h);
  s_area[0] = std::max(area[0] - mx, 0.0f);
  s_area[1] = std::max(area[1] - my, 0.0f);
  s_area[2] = std::min(area[2] + mx, 1.0f);
  s_area[3] = std::min(area[3] + my, 1.0f);
  if (s_area[2] < s_area[0]) s_area[2] = s_area[0];
  if (s_area[3] < s_area[1]) s_area[3] = s_area[1];
}

// Back to the screen framebuffer composing the frame, at window size.
void BackToScreen() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  if (sFBO) Attach(textureframe);
  glViewport(0, 0, TAV_WIN_W, TAV_WIN_H);
}

// The light buffers' viewport with the scene's perspective and the camera's view.
void LightBufferView() {
  glViewport(0, 0, g_fbo_deferred_light_w, g_fbo_deferred_light_h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(g_perspective, TAV_WIN_H > 0 ? static_cast<double>(TAV_WIN_W) / TAV_WIN_H : 1.0,
                 minpersp, maxpersp);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

bool DeferredLightsActive() {
  return g_deferred_light && g_visible_light && FBO_DEFERRED_FRAME && !TargetsFailed();
}

void DeferredLightsScreenArea(float w, float h, float* area) {
  // Whole pixels, so that the part drawn shades the same pixels as the whole-screen quad would.
  area[0] = w > 0.0f ? std::floor(s_area[0] * w) / w : 0.0f;
  area[1] = h > 0.0f ? std::floor(s_area[1] * h) / h : 0.0f;
  area[2] = w > 0.0f ? std::ceil(s_area[2] * w) / w : 1.0f;
  area[3] = h > 0.0f ? std::ceil(s_area[3] * h) / h : 1.0f;
}

void DeferredLightsTargetsRemade() {
  s_checked_fbo = s_checked_normal = s_checked_light = 0;
  s_failed_fbo = s_failed_normal = s_failed_light = 0;
}

void DeferredLightsRenderNormal() {
  if (!DeferredLightsActive()) return;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
  if (!TargetsComplete()) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    BackToScreen();
    return;
  }
  glClearColor(1, 1, 1, 1);
  Attach(gt_normal);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  LightBufferView();
  SetCamera();
  FindLightArea();
  // Normals are read only inside the light volumes.
  const float w = static_cast<float>(g_fbo_deferred_light_w), h = static_cast<float>(g_fbo_deferred_light_h);
  float a[4];
  DeferredLightsScreenArea(w, h, a);
  const int x0 = static_cast<int>(std::lround(a[0] * w)), y0 = static_cast<int>(std::lround(a[1] * h));
  const int x1 = static_cast<int>(std::lround(a[2] * w)), y1 = static_cast<int>(std::lround(a[3] * h));
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  ShipRenderNormal();
  ActorRenderNormal();
  DrawBuildingsNormal();
  DrawVehiclesNormal();
  LightSetupBack();
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  BackToScreen();
}

void DeferredLightsRender() {
  if (!DeferredLightsActive()) return;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
  if (!TargetsComplete()) {
    BackToScreen();
    return;
  }
  Attach(gt_deferred_light);
  LightBufferView();
  // Only the colour is cleared: the normal pass's depth stays.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1, 1, 1, 1);
  SetCamera();
  ShaderProgramPointLightBeg(g_fbo_deferred_light_w, g_fbo_deferred_light_h, gt_normal, texturez);
  const dMatrix inverse = TAV_MatrixGetProjectionBiasInverse(
      g_perspective, static_cast<float>(TAV_WIN_W), static_cast<float>(TAV_WIN_H), minpersp, maxpersp);
  if (fx_deferred_light_point) {
    const GLint at = glGetUniformLocation(fx_deferred_light_point, "ProjectionBiasInverse");
    if (at >= 0) glUniformMatrix4fv(at, 1, GL_FALSE, &inverse[0][0]);
  }
  // The count is read again after each light.
  for (int i = 0; i < g_light_max && i < MAX_LIGHTS; i++) {
    TAV_Light& light = g_light[i];
    if (!light.visible) continue;
    // A volume wholly outside the view lights nothing on screen.
    if (!g_Frustum.SphereInFrustum(light.matrix.posit, light.radius)) {
      light.visible = false;
      continue;
    }
    useShaderDeferredPointLight(&light);
    light.Render();
  }
  ShaderProgramPointLightEnd();
  BackToScreen();
}

void DeferredLightsRenderQuad() {
  if (!DeferredLightsActive()) return;
  glBlendFunc(GL_SRC_COLOR, GL_ONE);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  PushScreenOrtho();
  // Without the program the light buffer is added by the fixed pipeline.
  if (!graphicsisintel && antialias >= 0)
    useFinal(static_cast<float>(TAV_WIN_W), static_cast<float>(TAV_WIN_H));
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  float a[4];
  DeferredLightsScreenArea(static_cast<float>(TAV_WIN_W), static_cast<float>(TAV_WIN_H), a);
  DrawBQuad(static_cast<int>(gt_deferred_light), a[0], a[2], a[1], a[3], a[0] * TAV_WIN_W,
            a[2] * TAV_WIN_W, a[1] * TAV_WIN_H, a[3] * TAV_WIN_H);
  glUseProgram(0);
  PopScreenOrtho();
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ShaderProgramPointLightBeg(int width, int height, unsigned normalTexture, unsigned depthTexture) {
  const GLuint program = fx_deferred_light_point;
  glUseProgram(program);
  s_lcolor = s_power = s_radius = -1;
  if (program) {
    glUniform1i(glGetUniformLocation(program, "normalTexture"), 0);
    glUniform1i(glGetUniformLocation(program, "depthTexture"), 1);
    glUniform2f(glGetUniformLocation(program, "screen"), static_cast<float>(width),
                static_cast<float>(height));
    s_lcolor = glGetUniformLocation(program, "lcolor");
    s_power = glGetUniformLocation(program, "power");
    s_radius = glGetUniformLocation(program, "radius");
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, normalTexture);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // Each pixel of a volume is lit once, from its far side, so a camera inside a light's sphere
  // still sees its light.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
}

void useShaderDeferredPointLight(TAV_Light* light) {
  if (!light) return;
  if (s_lcolor >= 0) glUniform3f(s_lcolor, light->color.x, light->color.y, light->color.z);
  if (s_power >= 0) glUniform1f(s_power, light->power);
  if (s_radius >= 0) glUniform1f(s_radius, light->radius);
}

void ShaderProgramPointLightEnd() {
  // The scene's depth goes off unit 1: it is also the frame's depth and stencil target.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glUseProgram(0);
}
