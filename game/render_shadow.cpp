// The cascaded shadows' per-frame settings and quality presets, and the single-map shadow pass
// kept for the developers (the cascaded shadows replace it): a depth texture rendered from a light
// looking at a target, and the texture matrix that projects it onto the scene. Leans on
// OpenGL/GLU, the cascaded-shadow module, the camera record, the terrain height, the model
// module's shader switch and the scene projection values of the frame loop and the flight update.
#include <GL/glew.h>

#include <algorithm>

#include <GL/glu.h>

#include "TAV_CascadedShadow.h"
#include "TAV_Ms3d_model.h"
#include "menu.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "terrain.h"

GLuint FBO_PCF = 0, FBO_PCF_Texture = 0;
double lightProjection[16], lightModelview[16], cameraModelview[16], cameraModelviewInverse[16];

void InitShadowFBO() {
  if (!glGenFramebuffersEXT) return;
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  TAV_SetFilter(GL_LINEAR);
  glGenFramebuffersEXT(1, &FBO_PCF);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
  glGenTextures(1, &FBO_PCF_Texture);
  glBindTexture(GL_TEXTURE_2D, FBO_PCF_Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, FX_PCF_QUALITY, FX_PCF_QUALITY, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                            FBO_PCF_Texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void BegShadowFBO(bool top, float eye_x, float eye_y, float eye_z, float target_x,
                  float target_y, float target_z) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
  glClear(GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double aspect = TAV_WIN_H > 0 ? static_cast<double>(TAV_WIN_W) / TAV_WIN_H : 1.0;
  if (cinematicmode) {
    gluPerspective(60.0, aspect, 10.0, 4000.0);
  } else if (top) {
    gluPerspective((cam.y - GetLandHeight(cam.x, cam.z)) * 20.0 * 0.01 + 2.0, aspect, 100.0,
                   4000.0);
  } else {
    gluPerspective(35.0, aspect, 10.0, 4000.0);
  }
  glGetDoublev(GL_PROJECTION_MATRIX, lightProjection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eye_x, eye_y, eye_z, target_x, target_y, target_z, 0.0, 1.0, 0.0);
  glGetDoublev(GL_MODELVIEW_MATRIX, lightModelview);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glViewport(0, 0, FX_PCF_QUALITY, FX_PCF_QUALITY);
  glClear(GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glPolygonOffset(4.0f, 2.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glShadeModel(GL_FLAT);
  glDepthFunc(GL_LESS);
  TAV_Ms3d_SetShaderMode(false);
  glCullFace(GL_FRONT);
}

void EndShadowFBO() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glShadeModel(GL_SMOOTH);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glViewport(0, 0, TAV_WIN_W, TAV_WIN_H);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(g_perspective, scheight > 0 ? static_cast<double>(scwidth) / scheight : 1.0,
                 minpersp, maxpersp);
  glMatrixMode(GL_MODELVIEW);
}

void TransformShadowTextureFBO() {
  if (!g_useFBO) return;
  glGetDoublev(GL_MODELVIEW_MATRIX, cameraModelview);
  FastInvert4(cameraModelview, cameraModelviewInverse);
  glActiveTexture(GL_TEXTURE6);
  glBindTexture(GL_TEXTURE_2D, FBO_PCF_Texture);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslated(0.5, 0.5, 0.5);
  glScaled(0.5, 0.5, 0.5);
  glMultMatrixd(lightProjection);
  glMultMatrixd(lightModelview);
  glMultMatrixd(cameraModelviewInverse);
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}

void FreeShadowFBO() {
  if (FBO_PCF && glDeleteFramebuffersEXT) glDeleteFramebuffersEXT(1, &FBO_PCF);
  if (FBO_PCF_Texture) glDeleteTextures(1, &FBO_PCF_Texture);
  FBO_PCF = 0;
  FBO_PCF_Texture = 0;
}

void CascadedShadowFrameSettings(float ratio, float fov, float heightAboveGround) {
  const float h = 1.25f * heightAboveGround;
  tav_cascaded_shadow.ratio = ratio;
  tav_cascaded_shadow.fov = fov;
  tav_cascaded_shadow.sphere_factor = 150.0f;
  tav_cascaded_shadow.far = g_cascaded_shadow_far + h;
  // High above the ground the factor would fall below 0 and push the splits past the far end.
  tav_cascaded_shadow.step = std::min(1.0f, std::max(0.0f, g_cascaded_shadow_step - 0.0015f * h));
  tav_cascaded_shadow.near = g_cascaded_shadow_near;
  tav_cascaded_shadow.size = g_cascaded_shadow_size;
  tav_cascaded_shadow.split = g_cascaded_shadow_split;
}

// The shadow-quality presets: 0 switches the cascaded shadows off and frees their maps; 1..4 set
// the map size, cascades, shadow distance and split factor and remake the maps. A framebuffer
// that cannot be drawn into leaves the shadows off.
void TAV_SetShadowQuality(int quality) {
  struct Preset {
    int size, split;
    float far, step;
  };
  static const Preset kPresets[4] = {
      {1024, 3, 300.0f, 0.85f}, {1024, 4, 350.0f, 0.875f},
      {2048, 3, 400.0f, 0.9f}, {2048, 4, 500.0f, 0.95f}};
  if (quality == 0) {
    g_pcf_shadow = false;
    TAV_CascadedShadowFreeTexure();
    TAV_CascadedShadowFreeFBO();
    return;
  }
  if (quality < 1 || quality > 4) return;
  const Preset& p = kPresets[quality - 1];
  g_cascaded_shadow_size = p.size;
  g_cascaded_shadow_split = p.split;
  g_cascaded_shadow_far = p.far;
  g_cascaded_shadow_step = p.step;
  tav_cascaded_shadow.split = p.split;
  TAV_CascadedShadowRegenerateTexure(p.size);
  g_pcf_shadow = TAV_CascadedShadowReady();
}
