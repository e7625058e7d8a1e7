// The frame's profiled render stages, from "shadows: " to "postprocess: ": the shadow maps, the sky
// colour and sun, the god-ray occlusion image and rays, ambient occlusion, the wet-glass and water
// reflections and the refraction at the small size, then the main scene into the screen
// framebuffer with its effects, the cockpit view, the searchlight, the deferred lights, the rope
// and particles, and the post-processing chain with the lens flares. Each stage is closed by its
// counter label. Leans on the renderer stand-ins, the aircraft drawing, the actors, the cameras
// and framebuffers, and the cascaded shadows.
#include "render_stages.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TAV_CascadedShadow.h"
#include "TAV_Matrix.h"
#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "airplane.h"
#include "birds.h"
#include "buildings.h"
#include "calculates.h"
#include "clouds.h"
#include "deferredlight.h"
#include "dlc.h"
#include "flares.h"
#include "grass.h"
#include "gui.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "postprocess.h"
#include "render.h"
#include "sea_window.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "tav_gl.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

int ProjectedPixel(double window_coordinate) {
  // A point near the camera plane projects arbitrarily far (or to no number at all).
  const double far_off = 1.0e6;
  const double v = window_coordinate;
  return static_cast<int>(v > -far_off && v < far_off ? v : (v > 0 ? far_off : -far_off));
}

namespace {

constexpr float kDeg = 0.017453292f;

// Edit-mode state of the "keys: " stage.
std::vector<TAV_PhysicRigid*> s_test_bodies;
bool s_test_model = false, s_debug_terrain = false, s_debug_shapes = false, s_debug_boxes = false;
bool s_latch_delete = false, s_latch_f1 = false, s_latch_f2 = false, s_latch_f3 = false,
     s_latch_f4 = false;

// True once per press of a key.
bool Pressed(int vk, bool& latch) {
  if (!TAV_GetKeyboardState(vk)) {
    latch = false;
    return false;
  }
  if (latch) return false;
  latch = true;
  return true;
}

void MultMatrix(const dMatrix& m) { glMultMatrixf(&m[0][0]); }

void DrawModelAt(TAV_Ms3d_model& model, const dMatrix& m) {
  glPushMatrix();
  MultMatrix(m);
  model.Render();
  glPopMatrix();
}

bool HelicopterFlown() { return g_heli_physic_mode && !g_heli_dlc.active; }

dMatrix RotorPlacement(TAV_PhysicRigid* rotor, const dMatrix& fuselage, float y, float z) {
  if (rotor && rotor->body) return TAV_PhysicBodyGetMatrix(rotor->body);
  return HelicopterRotorMatrix(fuselage, y, z);
}

// The flown helicopter as a shadow or occlusion caster. With `cockpitGroups` the cabin and panel
// groups of the interior model come first, and the rotors are always the still models.
void DrawHelicopterCaster(bool cockpitGroups) {
  if (!g_helicopter.body || !g_helicopter.body->body) return;
  dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
  if (!isFrustum(&m_model[0], m)) return;
  if (cockpitGroups) {
    glPushMatrix();
    MultMatrix(m);
    if (m_model[3].GetNumGroups() > 0) m_model[3].RenderGeometryGroup(0);
    if (m_model[3].GetNumGroups() > 1) m_model[3].RenderGeometryGroup(1);
    glPopMatrix();
  }
  DrawModelAt(m_model[0], m);
  bool smooth = !cockpitGroups && g_heli_add_rot_accelerate > 20.0f;
  if (vehicle[0].add_max > 0) {
    dMatrix r = RotorPlacement(g_helicopter.up_rotor, m, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
    if (smooth) {
      glEnable(GL_BLEND);
      glEnable(GL_ALPHA_TEST);
      DrawModelAt(g_model_smooth_rotor, r);
      useRotor(&r[0][0]);
      DrawModelAt(g_model_smooth_rotor_add, r);
      glUseProgramObjectARB(0);
    } else {
      DrawModelAt(m_model[1], r);
    }
  }
  if (vehicle[0].add_max > 1) {
    dMatrix r =
        RotorPlacement(g_helicopter.back_rotor, m, vehicle[0].back_rotor_y, vehicle[0].back_rotor_z);
    if (smooth) {
      DrawModelAt(g_model_smooth_back_rotor, r);
      useRotor(&r[0][0]);
      DrawModelAt(g_model_smooth_back_rotor_add, r);
      glUseProgramObjectARB(0);
    } else {
      DrawModelAt(m_model[2], r);
    }
  }
}

void SetSmallPerspective() {
  glViewport(0, 0, rozmx, rozmy);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(g_perspective, static_cast<double>(rozmx) / rozmy, minpersp, maxpersp);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void BindTarget(GLuint fbo, GLuint colour) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  if (fbo)
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
}

// An orthographic box over the viewport, both matrices pushed. The screen quads draw from client
// arrays, so no buffer object a model left bound may stay in the way.
void PushOrtho(int w, int h) {
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

// A picture over the whole target. Face culling is off while it draws: a drawing before may have
// left front faces culled, which would drop the quad and leave the target as it was (the ambient
// occlusion then never made at all, and the frame multiplied by black).
void ScreenQuad(GLuint texture, float w, float h) {
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);
  DrawBQuad(texture, 0, 1, 0, 1, 0, w, 0, h);
  if (culling) glEnable(GL_CULL_FACE);
}


// ---- "shadows: " ----
void StageShadows() {
  if (g_useFBO) {
    SetCamera();
    // The frame is composed in the screen framebuffer and copied over the whole window at its end,
    // which reads nothing of the window (no blending, no depth test): clearing the window first
    // cost a full-screen pass of the software renderer. Any other target bound here is cleared.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    const bool window_covered = sFBO && bound == 0 && TAV_WIN_W == scwidth && TAV_WIN_H == scheight;
    if (!window_covered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (g_useFBO && g_pcf_shadow) {
    g_shadow_power = 0.4f;
    // The direction from the camera toward the sun: the light's view looks back along it.
    dVector d(lp[0] - cam.x, lp[1] - cam.y, lp[2] - cam.z, 0.0f);
    CascadedShadowFrameSettings(static_cast<float>(rozmx) / static_cast<float>(rozmy), g_perspective,
                                std::fabs(cam.y - GetLandHeight(cam.x, cam.z)));
    TAV_CascadedShadowGenerateShadowMap(d, g_camera_matrix);
  } else {
    g_shadow_power = 0.0f;
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Where the sun projects with the current matrices, and whether it lies near or on the small view.
struct SunPlace {
  bool in_range, nearer, on_screen;
};

// The sun's screen position of the frame (sunf_x, sunf_y).
SunPlace SunProjection() {
  GLdouble model[16], proj[16];
  GLint view[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, view);
  GLdouble sx = 0, sy = 0, sz = 0;
  gluProject(lp[0], lp[1], lp[2], model, proj, view, &sx, &sy, &sz);
  sunf_x = ProjectedPixel(sx);
  sunf_y = ProjectedPixel(sy);
  float p = cam.pitch * kDeg, y = cam.yaw * kDeg;
  float qx = cam.x - std::sin(-y) * std::cos(p), qy = cam.y - std::sin(p), qz = cam.z - std::cos(-y) * std::cos(p);
  SunPlace place;
  place.nearer = CheckDistance3(qx, qy, qz, lp[0], lp[1], lp[2]) < CheckDistance3(cam.x, cam.y, cam.z, lp[0], lp[1], lp[2]);
  place.in_range = sunf_x > -2 * rozmx && sunf_x < 3 * rozmx && sunf_y > -2 * rozmy && sunf_y < 3 * rozmy;
  place.on_screen = sunf_x > 0 && sunf_x < rozmx && sunf_y > 0 && sunf_y < rozmy && place.nearer;
  return place;
}

// The sun's visibility of the frame, from the occlusion picture's pixel under the sun.
void SunTests(const SunPlace& place) {
  int brightness = 0;
  if (place.on_screen) {
    unsigned char rgb[3] = {0, 0, 0};
    glReadPixels(sunf_x, sunf_y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    brightness = (rgb[0] + rgb[1] + rgb[2]) / 3;
  }
  UpdateSunVisibility(place.on_screen, brightness);
  sunodl = CheckDistance(sunf_x / 0.35f, sunf_y / 0.35f, scwidth * 0.5f, scheight * 0.5f);
}

// ---- "rays: " ----
void StageRays() {
  SetCamera();
  g_Frustum.UpdateFrustum();
  ClipBehindEye();
  SkyColorFromSun();
  glLightfv(GL_LIGHT0, GL_POSITION, lp);
  FogCalculates();

  SetSmallPerspective();
  BindTarget(fFBO, texrays);
  SetCamera();
  if (showmotionblur) {
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    mv[12] *= 0.01f;
    mv[13] *= 0.01f;
    mv[14] *= 0.01f;
    memcpy(&g_amatrix[0][0], mv, sizeof mv);
    float inv[16];
    FastInvert4(mv, inv);
    memcpy(&g_mmatrix[0][0], inv, sizeof inv);
  }
  g_Frustum.UpdateFrustum();
  DrawSimpleJointFlareBeg();
  g_light_max = 0;
  g_visible_light = false;

  if (GFXDETAILS > 0) {
    // The matrices are the camera's here and again after the balanced draws below.
    const SunPlace place = SunProjection();
    UpdateRayVisibility(place.in_range, place.nearer);
    // The occlusion picture is read only at the sun's pixel and by the ray passes. Without either
    // an empty scissor box keeps its clear and draws from being rasterised, while every draw still
    // leaves the state and values it leaves otherwise.
    const bool picture_unused = !place.on_screen && !(GFXDETAILS > 1 && raysvis > 0.0f);
    GLint scissor_box[4] = {0, 0, 0, 0};
    const GLboolean scissor_on = glIsEnabled(GL_SCISSOR_TEST);
    if (picture_unused) {
      glGetIntegerv(GL_SCISSOR_BOX, scissor_box);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 0, 0);
    }
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_FLAT);
    if (GFXDETAILS > 1) DrawSky(cam.x, cam.y, cam.z);
    glEnable(GL_BLEND);
    DrawClouds(true);
    DrawBQuad3d(static_cast<int>(gTexture[43]), 0, 1, 0, 1, -25000, 25000, 0, 0, -25000, 25000);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    useBlackter();
    glEnable(GL_CLIP_PLANE1);
    DrawBlackTerrain();
    glDisable(GL_CLIP_PLANE1);
    glUseProgramObjectARB(0);
    DrawBTrees(0);
    DrawBuildingsBlack();
    DrawVehicles2(0, 0, 1.0f, 0, false);
    DrawLodTrees2(true, false, 0);
    ShipRender(0, 0, 0);
    DrawFlaresVBO();
    LightSetupBack();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);
    if (picture_unused) {
      glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
      if (!scissor_on) glDisable(GL_SCISSOR_TEST);
    }
    SunTests(place);
  }

  if (GFXDETAILS > 1 && raysvis > 0.0f) {
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, rozmx, rozmy);
    PushOrtho(rozmx, rozmy);
    GLuint from = texrays, to = textureblow;
    for (int pass = 0; pass < 3; ++pass) {
      BindTarget(fFBO, to);
      useRays(raysvis * 0.2f, 1.0f, (1.0f - skyboxchange) * raysvis, sunf_x, sunf_y);
      ScreenQuad(from, static_cast<float>(rozmx), static_cast<float>(rozmy));
      GLuint t = from;
      from = to;
      to = t;
    }
    glUseProgramObjectARB(0);
    PopScreenOrtho();
    glEnable(GL_DEPTH_TEST);
  }
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// ---- "ssao: " ----
void StageSSAO() {
  float w = g_mission.wind_speed > -1.0f ? g_mission.wind_speed : 1.0f;
  TAV_CalculateWind(w * 0.8f);
  SetSmallPerspective();
  if (!(ssao_enabled && GFXDETAILS > 1)) return;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  SetCamera();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_SSAO);
  if (FBO_SSAO) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              ssao_texture_normal_depth, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ssao_depth, 0);
  }
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_FLAT);
  glDisable(GL_TEXTURE_2D);
  // The models show their outer faces, as in the main pass, whatever an earlier drawing left.
  glCullFace(GL_BACK);
  DrawBuildingsSSAO();
  if (HelicopterFlown())
    DrawHelicopterCaster(true);
  else if (g_heli_dlc.active)
    TAV_RenderPlaneObject(&g_plane_object, 0, 0, 0, 0);
  ActorRenderShadow();
  glUseProgramObjectARB(0);
  LightSetupBack();

  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, ssao_texture, 0);
  // The occlusion program reads the pass's depth: it may not stay attached while it is read.
  if (FBO_SSAO) glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
  PushOrtho(rozmx, rozmy);
  glEnable(GL_TEXTURE_2D);
  useSSAO();
  glActiveTextureARB(GL_TEXTURE2_ARB);
  glBindTexture(GL_TEXTURE_2D, ssao_depth);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, ssao_texture_noise);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  ScreenQuad(ssao_texture_normal_depth, static_cast<float>(rozmx), static_cast<float>(rozmy));
  if (ssao_blur) {
    BindTarget(fFBO, texturerefl);
    useSSBlur1(1.5f);
    ScreenQuad(ssao_texture, static_cast<float>(rozmx), static_cast<float>(rozmy));
    BindTarget(fFBO, ssao_texture);
    useSSBlur2(1.5f);
    ScreenQuad(texturerefl, static_cast<float>(rozmx), static_cast<float>(rozmy));
  }
  glUseProgramObjectARB(0);
  PopScreenOrtho();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glShadeModel(GL_SMOOTH);
}

// ---- "reflections: " ----
void StageReflections() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  if (!(raindensity > 0.0f && GFXDETAILS > 0)) return;
  BindTarget(fFBO, texturerefr);
  glLoadIdentity();
  SetCamera();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glCullFace(GL_FRONT);
  glScalef(1, -1, 1);
  DrawSky(cam.x, -cam.y, cam.z);
  GLdouble sea[4] = {0, 1, 0, 0};
  glClipPlane(GL_CLIP_PLANE0, sea);
  glTranslatef(0, -2.0f * cam.y, 0);
  useTerrainLow(2.0f);
  glEnable(GL_CLIP_PLANE1);
  DrawLowTerrain();
  glDisable(GL_CLIP_PLANE1);
  glUseProgramObjectARB(0);
  glScalef(1, -1, 1);
  glTranslatef(0, 0.5f, 0);
  glEnable(GL_CLIP_PLANE2);
  DrawBuildingsSimple(-1.0f);
  glDisable(GL_CLIP_PLANE2);
  LightSetupBack();
  glCullFace(GL_BACK);
  BindTarget(fFBO, reflections);
  PushOrtho(rozmx, rozmy);
  if (!graphicsisintel && antialias >= 0) useFinal(static_cast<float>(rozmx), static_cast<float>(rozmy));
  ScreenQuad(texturerefr, static_cast<float>(rozmx), static_cast<float>(rozmy));
  glUseProgramObjectARB(0);
  PopScreenOrtho();
}

// The water reflection's blur width.
const float kSeaBlur = 1.5f;
// The height above which the low ground program leaves the ground out of the refraction ("landcut").
const double kRefractionCut = 0.9;

// Only the texels the sea of the main pass can read are drawn in the small water targets (the
// rest of them is read by nothing before it is drawn over). `before` is the modelview the camera
// was just multiplied onto (the camera alone is what the main pass uses); null keeps the last box.
void ScissorToSea(const float* before, int across) {
  static double view_projection[16];
  if (before) {
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    double camera[16];
    if (!SeaCameraModelview(before, after, camera)) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    SeaViewProjection(g_perspective, static_cast<double>(scwidth) / scheight, minpersp, maxpersp, camera,
                      view_projection);
  }
  const SeaTexelBox box = SeaReadBox(view_projection, rozmx, rozmy, across);
  glScissor(box.x, box.y, box.w, box.h);
  glEnable(GL_SCISSOR_TEST);
}

// What the water reflection shows beyond the ground, under the mirrored camera.
void ReflectedSky() {
  DrawSky(cam.x, -cam.y, cam.z);
  if (GFXDETAILS > 0) DrawClouds(false);
  if (GFXDETAILS > 1) DrawFlaresVBO();
}

// ---- "water reflection: " ----
void StageWaterReflection() {
  BindTarget(fFBO, texturerefr);
  glClearColor(1, 1, 1, 1);
  // The camera goes onto a clean modelview: the occlusion and rain passes before leave theirs.
  glLoadIdentity();
  float before[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  SetCamera();
  // The blur below reads up to four offsets (and a filtered texel) to each side of what the sea
  // reads; the scene is drawn that much wider, the blur itself only where the sea reads.
  const int blur_reach = static_cast<int>(std::ceil(4.0 * kSeaBlur / 512.0 * rozmx)) + 1;
  ScissorToSea(before, blur_reach);
  // The sky, the clouds and the flares come after the opaque ground and buildings, only where
  // those left the sky uncovered (none of the three writes depth, and the ground and buildings
  // write alpha 1 over whatever lies under them), so that their covered fragments cost nothing.
  GLint stencil_bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
  const bool sky_after = GFXDETAILS > 0 && stencil_bits > 0;
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (sky_after ? GL_STENCIL_BUFFER_BIT : 0));
  glScalef(1, -1, 1);
  glCullFace(GL_FRONT);
  float mirror[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mirror);
  if (!sky_after) ReflectedSky();
  if (GFXDETAILS > 0) {
    glTranslatef(0, -5, 0);
    glScalef(1, 1.3f, 1);
    GLdouble sea[4] = {0, 1, 0, 0};
    glClipPlane(GL_CLIP_PLANE0, sea);
    useTerrainLow(2.0f);
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    DrawLowTerrain();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glUseProgramObjectARB(0);
  }
  if (GFXDETAILS > 1) {
    GLdouble sea[4] = {0, 1, 0, 0};
    glClipPlane(GL_CLIP_PLANE3, sea);
    glEnable(GL_CLIP_PLANE3);
    DrawBuildingsSimple(1.0f);
    glDisable(GL_CLIP_PLANE3);
  }
  if (sky_after) {
    BeginUncovered();
    glPushMatrix();
    glLoadMatrixf(mirror);
    ReflectedSky();
    glPopMatrix();
    EndUncovered();
  }
  ShipRender(1.0f, 0, 0);
  ActorRender(1.0f, 0);
  DrawVehicles2(1.0f, 0, 0, 0, false);
  LightSetupBack();
  glLightfv(GL_LIGHT0, GL_POSITION, lp);
  glCullFace(GL_BACK);
  BindTarget(fFBO, texturerefl);
  PushOrtho(rozmx, rozmy);
  ScissorToSea(nullptr, 0);
  useBlur1(kSeaBlur, 1.0f);
  ScreenQuad(texturerefr, static_cast<float>(rozmx), static_cast<float>(rozmy));
  glDisable(GL_SCISSOR_TEST);
  glUseProgramObjectARB(0);
  PopScreenOrtho();
}

// ---- "water refraction: " ----
void StageWaterRefraction() {
  BindTarget(fFBO, texturerefr);
  glLoadIdentity();
  float before[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  SetCamera();
  ScissorToSea(before, 0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glLightfv(GL_LIGHT0, GL_POSITION, lp);
  if (GFXDETAILS > 0) {
    useTerrainLow(0);
    // The program drops the ground above its cut height; clipped at the same plane, that ground
    // no longer reaches the rasteriser at all.
    GLdouble above[4] = {0, -1, 0, kRefractionCut};
    glClipPlane(GL_CLIP_PLANE0, above);
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    DrawLowTerrain();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glUseProgramObjectARB(0);
  }
  DrawSkyBehind();  // under the opaque ground it would only be covered
  ShipRender(0, 0, 1.0f);
  ActorRender(0, 1.0f);
  DrawVehicles2(1.0f, 0, 0, 1.0f, false);
  LightSetupBack();
  glDisable(GL_SCISSOR_TEST);
}

void BindScreen() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  if (sFBO) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
    // The depth texture's stencil marks where the main pass's sea won, for the shore foam.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
  }
}

// ---- "terrain render: " ----
// The sea of the main view, drawn opaque, with its own fog density and the searchlight.
void MainSea(GLenum depth_func) {
  HelicopterGlSpotLightEnable(1);
  glFogf(GL_FOG_DENSITY, 0.0005f);
  glDepthFunc(depth_func);
  glEnable(GL_CLIP_PLANE1);
  DrawWater(1.0f);
  glDisable(GL_CLIP_PLANE1);
  glDepthFunc(GL_LESS);
  glFogf(GL_FOG_DENSITY, 0.001f * skyboxchange + 0.0005f);
  HelicopterGlSpotLightDisable(1);
}

// The rotor's spray on the sea under a low helicopter. With the stencil marking where the sea won
// it needs no depth test; otherwise it lies in the sea's plane, so it is pulled a little toward the
// eye and tested against what is already there.
void MainDownWash(bool depth_tested) {
  if (g_heli_add_rot_accelerate >= 20.0f && g_helicopter.body && g_helicopter.body->body) {
    dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
    int every = static_cast<int>(5.0f * g_rt + 1.0f);
    if (every < 1) every = 1;
    if (rand() % every == 0 && m.posit.y < 20.0f) AddDownWash(m.posit.x, m.posit.z);
  }
  if (!depth_tested) {
    DrawDownWash();
    return;
  }
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glPolygonOffset(-1, -1);
  glEnable(GL_POLYGON_OFFSET_FILL);
  DrawDownWash(true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

// The shore foam: a strip over the whole map at the ground's height, blended without depth test.
void MainFoam() {
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[23]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[22]);
  if (!g_pause) {
    foamtime += 0.00035f * g_rt;
    if (foamtime > 10.0f) foamtime -= 10.0f;
  }
  useFoam(foamtime);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glShadeModel(GL_FLAT);
  DrawFoam();
  glUseProgramObjectARB(0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glShadeModel(GL_SMOOTH);
}

void StageTerrain() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, scwidth, scheight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(g_perspective, static_cast<double>(scwidth) / scheight, minpersp, maxpersp);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  BindScreen();
  glClearColor(1, 1, 1, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  SetCamera();
  glLightfv(GL_LIGHT0, GL_POSITION, lp);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  // The buildings (the landing pad among them) come before the ground, so that the ground's
  // costly fragments under them fail the early depth test instead of being shaded and covered.
  // Both are opaque (alpha 1; the buildings' cut-outs discard), so the depth test keeps the nearer
  // whichever comes first, and where a building lies flat on the ground its larger offset (-3
  // against -2) still wins; only a pixel whose two depths come out exactly equal now keeps the
  // building. The buildings read the cascades' matrices of this view: the update comes first.
  if (g_pcf_shadow) TAV_CascadedShadowUpdateFarBound();
  DrawBuildings(g_shadow_power);
  // A software renderer starts shading a batch of draws only once it is flushed: its threads now
  // shade the buildings while this one prepares the ground.
  glFlush();

  HelicopterGlSpotLightEnable(1);
  glPolygonOffset(-2, -2);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CLIP_PLANE1);
  BeginPassSamples("terrain");
  DrawTerrain(true);  // the sea comes in this pass, before or after
  EndPassSamples();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CLIP_PLANE1);
  glPolygonOffset(1, 1);
  HelicopterGlSpotLightDisable(1);

  // The sea comes after the buildings and the ground, so that its costly fragments under them fail
  // the early depth test instead of being shaded and covered. It is opaque (alpha 1); tested
  // less-or-equal it wins exactly where the ground and the buildings, with their offsets, did not
  // win over it when they came second. The shore foam and the spray, drawn without depth test over
  // the sea and then covered by the ground, now go only where the stencil marks that the sea won.
  const bool foam = GFXDETAILS > 1;
  if (foam) {
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_STENCIL_TEST);
    // With the alpha test on and the stencil written, the renderer would test the depth only after
    // shading; the sea's alpha (1) passes the test anyway.
    glDisable(GL_ALPHA_TEST);
  }
  BeginPassSamples("water");
  MainSea(GL_LEQUAL);
  EndPassSamples();
  if (foam) {
    glEnable(GL_ALPHA_TEST);
    // Read only, the stencil is tested before the fragments are shaded.
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilMask(0);
    MainDownWash(false);
    MainFoam();
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
  } else {
    MainDownWash(true);
  }

  // The sea's shading starts while the sky, the trees and the rest are prepared.
  glFlush();

  // The sky and the moon come after the opaque water and ground, which replace whatever lies under
  // them: drawn first, the sky was shaded over the whole screen and then mostly covered.
  DrawSkyBehind();
  glColor4f(1, 1, 1, 0.0001f * mp[1]);
  glBindTexture(GL_TEXTURE_2D, gTexture[77]);
  DrawMoon(mp[0], mp[1], mp[2], 2500);
  glColor4f(1, 1, 1, 1);

  BeginPassSamples("tree billboards");
  DrawTrees();
  EndPassSamples();
  ShipRender(0, g_shadow_power, 0);
  glEnable(GL_CLIP_PLANE1);
  BeginPassSamples("tree models");
  DrawLodTrees2(false, false, g_shadow_power);
  EndPassSamples();
  glDisable(GL_CLIP_PLANE1);
  glDisable(GL_BLEND);
  ActorRender(0, 0);
}

// ---- "keys: " (edit mode) ----
void StageEditKeys() {
  // The walker debug view goes into the scene with this frame's camera, so that it stays visible.
  if (devmode && g_walker_debug) {
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    WalkerRenderDebug();
    glPopAttrib();
  }
  if (!editmode) return;
  if (!editor.active) {
    if (Pressed(0x2E, s_latch_delete) && !HelicopterRemoveUpRotor()) HelicopterAddUpRotor();
  } else {
    RenderEditorModel();
  }
  if (Pressed(0x73, s_latch_f4)) {
    dMatrix placement = GetIdentityMatrix();
    placement.posit = dVector(cam.x, cam.y, cam.z, 1.0f);
    TAV_PhysicRigid* body = new TAV_PhysicRigid(m_dynamicsWorld, &m_model[0], 1600, 8, placement);
    if (body->body) {
      if (auto* data = static_cast<tav_physic_user_data*>(body->body->getUserPointer())) data->debug_kind = 1;
      body->body->setFriction(2.0f);
    }
    s_test_bodies.push_back(body);
    s_test_model = true;
  }
  if (Pressed(0x70, s_latch_f1)) s_debug_terrain = !s_debug_terrain;
  if (Pressed(0x71, s_latch_f2)) s_debug_shapes = !s_debug_shapes;
  if (Pressed(0x72, s_latch_f3)) s_debug_boxes = !s_debug_boxes;
  if (s_test_model || s_debug_terrain || s_debug_shapes || s_debug_boxes)
    DebugPhysic(s_test_model, s_debug_terrain, s_debug_shapes, s_debug_boxes);
}

// Joint lights of buildings, walkers and the helicopter, then the aircraft.
void JointFlaresAndAircraft(bool aircraft) {
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (!g_pause) JointFlareUpdate();
  BuldingsRenderJointFlare();
  ActorWalkerRenderJointFlare();
  if (g_helicopter.up_rotor_joint && g_helicopter.body && g_helicopter.body->body)
    JointFlareRender(&g_helicopter.joint_flare, &m_model[0], g_helicopter.body->body);
  DrawSimpleJointFlareEnd();
  glShadeModel(GL_SMOOTH);
  if (aircraft) {
    DrawVehicles2(0, g_shadow_power, 0, 0, true);
    LightSetupBack();
  }
}

void Markers() {
  if (cinematicmode) return;
  RenderCheckpoint();
  if (czyfreefly) RenderSightseeingPoints();
  LightSetupBack();
}

void PlaneObject() {
  if (!g_heli_dlc.active) return;
  TAV_RenderPlaneObject(&g_plane_object, 0, g_shadow_power, 0, 0);
  LightSetupBack();
}

// ---- "searchlight: " ----
void StageSearchlight() {
  if (!player.spotlight_on || !g_helicopter.body || !g_helicopter.body->body) return;
  BindTarget(sFBO, backgroundtexture);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
  if (g_helicopter.reflector_joint >= 0) {
    dVector p;
    if (TAV_MatrixGetModelJointStaticPosition(&m_model[0], g_helicopter.reflector_joint, m, p)) m.posit = p;
  }
  m = dPitchMatrix(g_helicopter.spotlight_pitch * kDeg) * dYawMatrix(g_helicopter.spotlight_yaw * kDeg) * m;
  g_helicopter.spotlight_matrix = m;
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  glCullFace(GL_FRONT);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[89]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[87]);
  glPushMatrix();
  MultMatrix(m);
  useSlight(0.002f);
  if (quadric) gluCylinder(quadric, 0.01, 0.2 * g_helicopter.spotlight_cutoff, 10, 16, 1);
  glPopMatrix();
  glCullFace(GL_BACK);
  BindScreen();
  PushOrtho(scwidth, scheight);
  glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[88]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  useSlight(0.002f);
  ScreenQuad(backgroundtexture, static_cast<float>(scwidth), static_cast<float>(scheight));
  glUseProgramObjectARB(0);
  PopScreenOrtho();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glClearColor(1, 1, 1, 1);
}

void DeferredLights() {
  if (GFXDETAILS <= 0) return;
  DeferredLightsRenderNormal();
  DeferredLightsRender();
  DeferredLightsRenderQuad();
}

// ---- "inside: " ----
void StageInside(bool cockpit) {
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (cockpit) {
    if (GFXDETAILS > 0) DrawGrass(g_shadow_power);
    JointFlaresAndAircraft(false);
    DrawClouds(false);
    Markers();
    DrawFlaresVBO();
    if (raindensity > 0.0f) DrawRain();
    if (g_mission_in_progress) RenderActorFlare();
    if (!g_player_active) PP_MotionBlur();
    glDisable(GL_BLEND);
    PP_RainGlass();
    DeferredLights();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The cabin sits closer to the eye than the world pass's near plane.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(scwidth) / scheight, 0.05, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    DrawVehicles2(0, g_shadow_power, 0, 0, false);
    PlaneObject();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    LightSetupBack();
    glPopAttrib();
  } else {
    DeferredLights();
  }
  BindScreen();
  glViewport(0, 0, scwidth, scheight);
}

// ---- "main render: " ----
void StageMainRender() {
  if (!czyfreefly) MissionDebug();
  UpdatePickedBody();
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_TEXTURE_2D);
  if (level != 4 && g_player_active) DrawLeafs();
  Markers();
  if (raindensity < 0.1f) {
    int n = static_cast<int>(2.0f * g_rt);
    if (n < 1) n = 1;
    for (int i = 0; i < n; ++i) {
      float x = cam.x + 0.1f * static_cast<float>(rand() % 1000) - 50.0f;
      float z = cam.z + 0.1f * static_cast<float>(rand() % 1000) - 50.0f;
      float y = GetLandHeight(x, z);
      AddFlare(6, x, y, z, 1.0f, 3.5f * static_cast<float>(rand() % 20 + 20), 0, 0, 0.05f, 1.0f, 1.0f);
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // The post-process chain and the overlays draw screen quads of both windings (pictures turned
  // upright by their order of corners): a pass of the scene that left culling on would drop half
  // of them, the minimap's picture among them.
  glDisable(GL_CULL_FACE);
  // The 2-D screen stays in force through the overlays; the frame loop pops it.
  PushOrtho(scwidth, scheight);
}

void LensFlares() {
  if (sunvis <= 0.0f) return;
  float sx = sunf_x / 0.35f, sy = sunf_y / 0.35f;
  float c = 3.0f * sunvis - skyboxchange;
  glBlendFunc(GL_ONE, GL_ONE);
  glPushMatrix();
  glTranslatef(sx, sy, 0);
  glRotatef(-2.0f * cam.yaw + cam.pitch, 0, 0, 1);
  glColor4f(c, c, c, 1.0f - skyboxchange);
  float r = scwidth * sunodl * 0.0006f;
  DrawBQuad(gTexture[133], 0, 1, 0, 1, -r, r, -r, r);
  glColor4f(c, c, c, 1.0f - (2.0f * skyboxchange + 0.2f));
  float f = 0.01f * sunodl, w = static_cast<float>(scwidth);
  DrawBQuad(gTexture[45], 0, 1, 0, 0.5f, -0.5f * w * f, 0.5f * w * f, -0.2f * w, 0.2f * w);
  DrawBQuad(gTexture[45], 0, 1, 0.5f, 1, -0.5f * w * (2.0f - f), 0.5f * w * (2.0f - f), -0.1f * w, 0.1f * w);
  glPopMatrix();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, (1.0f - skyboxchange) * 3.0f * sunvis * raysvis);
  float s = 0.2f * w;
  DrawBQuad(gTexture[76], 0, 1, 0, 1, sx - s, sx + s, sy - s, sy + s);
  glColor4f(1, 1, 1, 1);
}

// ---- "postprocess: " ----
void StagePostprocess() {
  PP_Chain();
  if (!cinematicmode) {
    LensFlares();
    // The orbs are drawn from the light picture, which only the deferred light passes write.
    if (GFXDETAILS > 0 && DeferredLightsActive()) {
      useOrbsd(0.4f, 0.23f - 0.02f * (1.0f - mnoznik));
      glActiveTextureARB(GL_TEXTURE1_ARB);
      glBindTexture(GL_TEXTURE_2D, gt_deferred_light);
      glActiveTextureARB(GL_TEXTURE0_ARB);
      // Where the light picture is black the orbs are wholly transparent.
      const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
      float a[4];
      DeferredLightsScreenArea(w, h, a);
      DrawBQuad(static_cast<int>(gTexture[36]), a[0], a[2], a[1], a[3], a[0] * w, a[2] * w, a[1] * h, a[3] * h);
      glUseProgramObjectARB(0);
    }
  }
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  if (cinematicmode) {
    glEnable(GL_TEXTURE_2D);
    float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    DrawBQuad(gTexture[43], 0, 1, 0, 1, 0, w, 0, 0.12f * h);
    DrawBQuad(gTexture[43], 0, 1, 0, 1, 0, w, h - 0.12f * h, h);
    glDisable(GL_TEXTURE_2D);
  }
  if (!cinematicmode && g_player_active) PP_MotionBlur2();
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (g_cockpit_rope_connect) RopeConnectionHUD();
}

}  // namespace

void ClipBehindEye() {
  // Given in eye space (under an identity matrix), the plane is the eye's own z = 0 plane for the
  // view in force, however it was built: the cockpit's view comes from the body's matrix, not from
  // the camera's angles, which there do not describe the look.
  glPushMatrix();
  glLoadIdentity();
  const GLdouble plane[4] = {0.0, 0.0, -1.0, 0.0};
  glClipPlane(GL_CLIP_PLANE1, plane);
  glPopMatrix();
}

// The alpha test is off while the sky draws (its alpha is 1 anyway), so that nothing keeps the
// depth test from coming before the shading.
void DrawSkyBehind() {
  GLboolean alpha_test = glIsEnabled(GL_ALPHA_TEST);
  glDisable(GL_ALPHA_TEST);
  glDepthRange(1.0, 1.0);
  glDepthFunc(GL_LEQUAL);
  DrawSky(cam.x, cam.y, cam.z);
  glDepthFunc(GL_LESS);
  glDepthRange(0.0, 1.0);
  if (alpha_test) glEnable(GL_ALPHA_TEST);
}

void BeginUncovered() {
  const GLboolean alpha_test = glIsEnabled(GL_ALPHA_TEST), texture = glIsEnabled(GL_TEXTURE_2D),
                  cull = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  // One rectangle over the viewport at the far value: it passes exactly where the depth is still
  // the cleared one (whatever was drawn there passed a less-than test against it).
  glDepthRange(1.0, 1.0);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  TAV_Beg2dMode();  // identity matrices, so the rectangle below is the whole viewport
  glEnable(GL_DEPTH_TEST);
  glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
  TAV_End2dMode();
  glDepthFunc(GL_LESS);
  glDepthRange(0.0, 1.0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (alpha_test) glEnable(GL_ALPHA_TEST);
  if (texture) glEnable(GL_TEXTURE_2D);
  if (cull) glEnable(GL_CULL_FACE);
  // No stencil writes from here on: with them the renderer would test late behind a program
  // that may discard, or behind the alpha test.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, 1, 0xFF);
}

void EndUncovered() {
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilMask(0xFF);
}

void UpdateFrustum() { g_Frustum.UpdateFrustum(); }

void RenderObjectShadow(int) {
  DrawBuildingsBlack();
  if (g_heli_physic_mode) {
    if (g_heli_dlc.active)
      TAV_RenderPlaneObject(&g_plane_object, 0, 0, 0, 0);
    else
      DrawHelicopterCaster(false);
  }
  DrawLodTrees2(false, true, 0);
  ShipRender(0, 0, 0);
  ActorRenderShadow();
  LightSetupBack();
  glDisable(GL_CULL_FACE);
  DrawBTrees(1.0f);
  glEnable(GL_CULL_FACE);
}

bool CockpitView() { return g_camera_mode == 2 && !g_player_active && g_heli_physic_mode; }

void RenderStages() {
  StageShadows();
  SetCounterTime("shadows: ");
  StageRays();
  SetCounterTime("rays: ");
  StageSSAO();
  SetCounterTime("ssao: ");
  StageReflections();
  SetCounterTime("reflections: ");
  StageWaterReflection();
  SetCounterTime("water reflection: ");
  StageWaterRefraction();
  SetCounterTime("water refraction: ");
  StageTerrain();
  SetCounterTime("terrain render: ");
  StageEditKeys();
  SetCounterTime("keys: ");
  LightSetupBack();
  glEnable(GL_TEXTURE_2D);
  RenderBirds();
  SetCounterTime("birds: ");
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  BindScreen();
  if (!g_pause) {
    UpdateParticleWater();
    UpdateFire();
    UpdateFlares();
    UpdateWaterFire();
  }
  SetCounterTime("update water particle: ");
  glEnable(GL_BLEND);
  if (sunvis > 0.0f && GFXDETAILS > 0) {
    glBindTexture(GL_TEXTURE_2D, gTexture[76]);
    glColor4f(1, 1, 1, 3.0f * sunvis);
    DrawFlare(lp[0], lp[1], lp[2], (1400.0f * raysvis + 2000.0f) * 15.0f, cam.yaw + cam.pitch);
    glColor4f(1, 1, 1, 1);
  }
  SetCounterTime("sun flare: ");

  bool cockpit = CockpitView();
  if (!cockpit) {
    if (GFXDETAILS > 0) DrawGrass(g_shadow_power);
    SetCounterTime("grass: ");
    DrawClouds(false);
    SetCounterTime("clouds: ");
    if (g_mission_in_progress) RenderActorFlare();
    if (!g_player_active) PP_MotionBlur();
    SetCounterTime("motion blur: ");
    Markers();
    PlaneObject();
    JointFlaresAndAircraft(true);
    SetCounterTime("heli: ");
    DrawFlaresVBO();
    SetCounterTime("flares: ");
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    DrawVehiclesMaxRotors();
    SetCounterTime("max rotors: ");
    if (raindensity > 0.0f) DrawRain();
  }
  SetCounterTime("outside: ");
  StageSearchlight();
  SetCounterTime("searchlight: ");
  StageInside(cockpit);
  SetCounterTime("inside: ");
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  RopeRender();
  glShadeModel(GL_SMOOTH);
  if (!g_pause) {
    UpdateMathFlares();
    UpdateFlaresVBO();
  }
  SetCounterTime("flares whatever: ");
  StageMainRender();
  SetCounterTime("main render: ");
  StagePostprocess();
  SetCounterTime("postprocess: ");
}

void FreeEditTestBodies() {
  for (TAV_PhysicRigid* b : s_test_bodies) delete b;
  s_test_bodies.clear();
  s_test_model = false;
}
