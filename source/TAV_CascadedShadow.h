// Cascaded shadow maps of the sun: the view volume up to the shadow distance is cut into up to four
// slices, each rendered from the light into a depth map with an orthographic projection cropped
// to the slice; before the lit passes the maps are bound on texture units 16..19 and the
// eye-to-map transforms loaded into the texture matrices of units 2..5. All state lives in one
// record; the casters are drawn by two callbacks the game installs. Leans on OpenGL (GLEW, GLU)
// and the math types.
#pragma once

#include "dMatrix.h"

struct tav_cascaded_shadow_frustum {
  float near, far;  // along the viewing direction
  float fov;        // radians
  float ratio;
  float point[8][4];  // corners: near 0..3, far 4..7
};

struct tav_cascaded_shadow_sphere {
  float radius;
  float center[4];
};

struct tav_cascaded_shadow_t {
  unsigned int texture[4];  // one depth map per cascade, 0 when freed
  tav_cascaded_shadow_frustum frustum[4];
  tav_cascaded_shadow_sphere sphere[4];  // shadow-caster bounds (the world's corners)
  float far_bound[4];                    // each cascade's far end as a window depth, 0 unused
  float light_matrix[4][16];             // light projection x light view, column-major
  float sphere_factor;  // > 0: stretch a slice's depth range by this many radii toward casters
  int size;             // side of each depth map in texels
  int split;            // cascades in use, 1..4
  float far;            // shadow distance
  float near;
  float step;   // split factor: 0 even, 1 logarithmic
  float ratio;  // aspect ratio of the view
  float fov;    // vertical field of view, degrees
  unsigned int fbo;
  unsigned int program;  // debug-view program (made by the shader loader)
  void (*render)(int cascade);
  void (*update)();
};
extern tav_cascaded_shadow_t tav_cascaded_shadow;

void TAV_CascadedShadowInit(float xSize, float height, float zSize, int size);
void TAV_CascadedShadowAssignUpdate(void (*update)());
void TAV_CascadedShadowAssignRender(void (*render)(int));
void TAV_CascadedShadowGenerateShadowMap(dVector light, dMatrix camera);
void TAV_CascadedShadowUpdateFarBound();
void TAV_CascadedShadowDebugShadowMap(int side);
void TAV_CascadedShadowRegenerateTexure(int size);
// Creates the framebuffer; false (with a log line and no framebuffer) when it is not complete
// with a depth map of the current size attached.
bool TAV_CascadedShadowInitFBO();
void TAV_CascadedShadowFreeFBO();
void TAV_CascadedShadowInitTexure(int size);
void TAV_CascadedShadowFreeTexure();
void TAV_CascadedShadowResetTexureMatrix();
void TAV_CascadedShadowUpdateSplitDistance();
void TAV_CascadedShadowCameraInverse(float* out, const float* in);
void overviewCam();
// True while the framebuffer and the depth maps exist and the framebuffer is complete.
bool TAV_CascadedShadowReady();
// The four maps as the layers of one array texture (0 when the driver has none), bound on unit 20
// with the maps; a lit program reads its cascade's layer there with one lookup.
unsigned int TAV_CascadedShadowArray();
// Per cascade (3 floats each, 4 cascades): cascade i's map position is cascade 0's (texture
// matrix 2) times scale i plus offset i, per axis; refreshed with the far bounds. A program can so
// carry one position and still read any cascade.
const float* TAV_CascadedShadowCascadeScale();
const float* TAV_CascadedShadowCascadeOffset();
// Tests: false makes the maps plain textures copied into the array's layers.
void TAV_CascadedShadowAllowViews(bool allow);

// The shadow-quality presets (0 off .. 4); defined by the game, which owns the settings.
void TAV_SetShadowQuality(int quality);
