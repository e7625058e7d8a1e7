// Material textures of the model: loading every texture slot through the texture cache, the
// two-stage surface path and texture replacement. Leans on the texture cache and image readers.
// Not built yet: the operations do nothing.
#include "TAV_Ms3d_model.h"

void TAV_Ms3d_model::LoadTextures() {}
void TAV_Ms3d_model::FreeTextures() {}
void TAV_Ms3d_model::LoadSurfaces() {}
void TAV_Ms3d_model::FreeSurfaces() {}
void TAV_Ms3d_model::GenerateTextures() {}
void TAV_Ms3d_model::DynamicGenerateTextures() {}
void TAV_Ms3d_model::BaseLoadTextures() {}
void TAV_Ms3d_model::BaseFreeTextures() {}
void TAV_Ms3d_model::BaseLoadSurfaces() {}
void TAV_Ms3d_model::BaseGenerateTextures() {}
void TAV_Ms3d_model::BaseDynamicGenerateTextures() {}
void TAV_Ms3d_model::BaseFreeSurfaces() {}
void TAV_Ms3d_model::ReplaceTexture(ms3d_material_t*, const char*) {}
void TAV_Ms3d_model::ReplaceTexture(ms3d_material_t*, unsigned) {}
void TAV_Ms3d_model::ReplaceSurface(ms3d_material_t*, const char*) {}
