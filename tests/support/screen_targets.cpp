// Screen render targets for the tests and benchmarks of the render stages, as the start-up makes
// them. Leans on the texture helpers of the engine and the framebuffers of the render module.
#include "screen_targets.h"

#include <GL/glew.h>

#include <GL/glu.h>

#include "postprocess.h"
#include "render.h"
#include "render_stages.h"
#include "physic_update.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav.h"
#include "tav_gl.h"

namespace tavtest {

namespace {

// Tells FreeScreenTargets whether a set exists and s_saved holds the sizes to restore.
bool s_made = false;
// Saved in order: scwidth, scheight, rozmx, rozmy, TAV_WIN_W, TAV_WIN_H.
int s_saved[6];

// Pointers to the engine's texture globals, so the loops below can create, remove and zero them
// together.
unsigned int* const kScreenTextures[] = {&textureframe, &backgroundtexture, &texturebloom,
                                         &rainglasstex};
unsigned int* const kSmallTextures[] = {&blur2, &texturerefl, &textureblow, &ssao_texture};

}  // namespace

bool MakeScreenTargets(int width, int height) {
  // Freeing first restores the old sizes before they are saved again, so s_saved always keeps the
  // sizes from before the first call and a repeated call does not leak the earlier textures.
  FreeScreenTargets();
  // Returns before any global is changed, so the sizes stay as they were.
  if (!glewIsSupported("GL_EXT_framebuffer_object")) return false;
  s_saved[0] = scwidth, s_saved[1] = scheight, s_saved[2] = rozmx, s_saved[3] = rozmy;
  s_saved[4] = TAV_WIN_W, s_saved[5] = TAV_WIN_H;
  scwidth = TAV_WIN_W = width;
  scheight = TAV_WIN_H = height;
  // Small targets are 0.35 of the screen, truncated: 800 x 600 gives 280 x 210.
  rozmx = static_cast<int>(width * 0.35f);
  rozmy = static_cast<int>(height * 0.35f);
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  // The screen-size textures use the window size and the rain-on-glass texture takes a different
  // format argument; the small ones below use rozmx by rozmy.
  for (unsigned int* t : kScreenTextures) *t = TAV_CreateTexture(width, height, t == &rainglasstex ? 4 : 3);
  for (unsigned int* t : kSmallTextures) *t = TAV_CreateTexture(rozmx, rozmy, 3);
  texturez = TAV_CreateTexture(width, height, 5);
  // After the targets are created, wrap, enable state and filtering are set back to repeat and
  // linear-mipmap.
  TAV_SetWrap(GL_REPEAT);
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  // The screen framebuffer is made only after its textures exist, because the frame colour and
  // depth textures are attached to it right after.
  InitScreenFBO();
  // The frame loop's screen framebuffer: the frame colour over the scene depth texture.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  s_made = true;
  return true;
}

void FreeScreenTargets() {
  // Does nothing when no set exists, so it can be called twice in a row.
  if (!s_made) return;
  KillScreenFBO();
  for (unsigned int* t : kScreenTextures) TAV_RemoveTexture(*t);
  for (unsigned int* t : kSmallTextures) TAV_RemoveTexture(*t);
  TAV_RemoveTexture(texturez);
  // The globals are zeroed after removal so no stale texture name stays in use.
  for (unsigned int* t : kScreenTextures) *t = 0;
  for (unsigned int* t : kSmallTextures) *t = 0;
  texturez = 0;
  scwidth = s_saved[0], scheight = s_saved[1], rozmx = s_saved[2], rozmy = s_saved[3];
  TAV_WIN_W = s_saved[4], TAV_WIN_H = s_saved[5];
  s_made = false;
}

void DrawWallScene() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  glViewport(0, 0, scwidth, scheight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(g_perspective, static_cast<double>(scwidth) / scheight, minpersp, maxpersp);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The default camera is set before SetCamera, so the frustum update matches the view the header
  // describes.
  cam = t_camera();
  SetCamera();
  g_Frustum.UpdateFrustum();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear colour is set to white again after the black clear.
  glClearColor(1, 1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glColor4f(0.2f, 0.2f, 0.2f, 1);
  // The quad spans ±100 units at z = -20, wide enough to fill the whole view.
  glBegin(GL_QUADS);
  glVertex3f(-100, -100, -20);
  glVertex3f(100, -100, -20);
  glVertex3f(100, 100, -20);
  glVertex3f(-100, 100, -20);
  glEnd();
  // Colour and texturing are put back after the untextured, unlit quad.
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
}

void RunPostProcessChain() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  // The colour texture is attached only when a screen framebuffer exists; name 0 is the default
  // framebuffer, which takes no texture attachments.
  if (sFBO)
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  glViewport(0, 0, scwidth, scheight);
  PushScreenOrtho();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  PP_Chain();
  // Blend and alpha test are switched off again before the motion blur, whatever PP_Chain left on.
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  PP_MotionBlur2();
  // Depth testing is turned back on before the projection is popped.
  glEnable(GL_DEPTH_TEST);
  PopScreenOrtho();
}

}  // namespace tavtest
