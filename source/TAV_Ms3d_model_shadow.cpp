// Stencil shadow volumes of the model: triangle planes and neighbours, the shadow mesh and its
// cache file, silhouettes and caps per light, and their drawing. Leans on OpenGL.
// Not built yet: the operations do nothing.
#include "TAV_Ms3d_model.h"

void TAV_Ms3d_model::GenerateShadowVolume() {}
float3_t TAV_Ms3d_model::CalculateNormal(const float*, const float*, const float*) {
  return float3_t{0, 0, 0};
}
bool TAV_Ms3d_model::LoadShadowDataCache(const char*) { return false; }
bool TAV_Ms3d_model::SaveShadowDataCache(const char*) { return false; }
void TAV_Ms3d_model::ArrayShadowBuffer() {}
void TAV_Ms3d_model::FreeArrayShadowBuffer() {}
void TAV_Ms3d_model::CalcVisiblePlane(float*) {}
void TAV_Ms3d_model::CalcVisiblePlaneAnim(float*) {}
void TAV_Ms3d_model::UpdateStencilShadowData() {}
void TAV_Ms3d_model::UpdateAnimationStencilShadowData() {}
void TAV_Ms3d_model::RenderShadow(bool) {}
void TAV_Ms3d_model::RenderShadowAnim(bool) {}
void TAV_Ms3d_model::RenderShadowVolume() {}
