// Cascaded shadow maps for now: the settings and callbacks are kept, no cascade is rendered and
// no texture exists, so lit passes see shadows off. Leans on the math types only.
#include "TAV_CascadedShadow.h"

tav_cascaded_shadow_t tav_cascaded_shadow = {};

void TAV_CascadedShadowInit(float worldX, float height, float worldZ, int mapSize) {
  tav_cascaded_shadow.world_x = worldX;
  tav_cascaded_shadow.height = height;
  tav_cascaded_shadow.world_z = worldZ;
  tav_cascaded_shadow.map_size = mapSize;
}

void TAV_CascadedShadowAssignUpdate(void (*update)()) { tav_cascaded_shadow.update = update; }
void TAV_CascadedShadowAssignRender(void (*render)(int)) { tav_cascaded_shadow.render = render; }
void TAV_CascadedShadowGenerateShadowMap(dVector, dMatrix) {}
void TAV_CascadedShadowUpdateFarBound() {}
void TAV_CascadedShadowDebugShadowMap(int) {}
void TAV_CascadedShadowFreeTexure() {}
void TAV_CascadedShadowFreeFBO() {}

void TAV_SetShadowQuality(int q) {
  if (q < 0) q = 0;
  if (q > 4) q = 4;
  tav_cascaded_shadow.quality = q;
}
