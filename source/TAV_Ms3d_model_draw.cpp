// Draw passes of the model: the material pass with linked sub-models, the geometry passes, group
// draws, level-of-detail variants, the immediate-mode pass and buffer binding. Leans on OpenGL.
// Not built yet: the operations do nothing.
#include "TAV_Ms3d_model.h"

void TAV_Ms3d_model::Render() {}
void TAV_Ms3d_model::BaseRender() {}
void TAV_Ms3d_model::RenderGeometry() {}
void TAV_Ms3d_model::BaseRenderGeometry() {}
void TAV_Ms3d_model::RenderGeometryGroup(int) {}
void TAV_Ms3d_model::BaseRenderGeometryGroup(int) {}
void TAV_Ms3d_model::RenderGroup(int) {}
void TAV_Ms3d_model::BaseRenderGroup(int) {}
void TAV_Ms3d_model::Render(int) {}
void TAV_Ms3d_model::RenderGeometry(int) {}
void TAV_Ms3d_model::RenderGroup(int, int) {}
void TAV_Ms3d_model::RenderAnim() {}
void TAV_Ms3d_model::BindBufferBeg(int) {}
void TAV_Ms3d_model::BindBufferVertBeg(int) {}
void TAV_Ms3d_model::BindBufferNormalBeg(int) {}
void TAV_Ms3d_model::BindBufferTexcoordBeg(int) {}
void TAV_Ms3d_model::BindBufferEnd() {}
void TAV_Ms3d_model::BaseBindBufferBeg(int) {}
void TAV_Ms3d_model::BaseBindBufferVertBeg(int) {}
void TAV_Ms3d_model::BaseBindBufferNormalBeg(int) {}
void TAV_Ms3d_model::BaseBindBufferTexcoordBeg(int) {}
void TAV_Ms3d_model::BaseBindBufferEnd() {}
void TAV_Ms3d_model::RenderBufferGeometry(int) {}
void TAV_Ms3d_model::RenderNormals(float) {}
void TAV_Ms3d_model::RenderTangents(float) {}
void TAV_Ms3d_model::RenderJoints() {}
void TAV_Ms3d_model::RenderJointsSkeleton() {}
