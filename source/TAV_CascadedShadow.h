// Cascaded shadow maps: settings, the update and caster callbacks, generation per cascade and
// the binding for lit passes. For now no cascade is rendered (the shadow renderer fills these
// functions); the settings and callbacks are kept so callers work unchanged. Leans on the math
// types.
#pragma once

#include "dMatrix.h"

struct tav_cascaded_shadow_t {
  float ratio;
  float fov;
  float crop_extend;
  float far;
  float lambda;
  float near;
  int size;
  int split;
  float world_x, height, world_z;
  int map_size;
  int quality;  // preset 0 (off) .. 4
  void (*update)();
  void (*render)(int cascade);
};
extern tav_cascaded_shadow_t tav_cascaded_shadow;

void TAV_CascadedShadowInit(float worldX, float height, float worldZ, int mapSize);
void TAV_CascadedShadowAssignUpdate(void (*update)());
void TAV_CascadedShadowAssignRender(void (*render)(int));
void TAV_CascadedShadowGenerateShadowMap(dVector lightDirection, dMatrix camera);
void TAV_CascadedShadowUpdateFarBound();
void TAV_CascadedShadowDebugShadowMap(int size);
void TAV_CascadedShadowFreeTexure();
void TAV_CascadedShadowFreeFBO();
void TAV_SetShadowQuality(int q);
