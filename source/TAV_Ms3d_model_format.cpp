// The model's writers and other formats: the MS3D writer, the packed G3d format, and mesh
// deformation with the comment-argument test. Leans on zlib's gzip files and OpenGL's projection.
// Not built yet: the operations do nothing.
#include <cmath>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

bool TAV_Ms3d_model::Save(const char*) { return false; }
bool TAV_Ms3d_model::Export_G3d(const char*) { return false; }
bool TAV_Ms3d_model::Import_G3d(const char*, bool) { return false; }
void TAV_Ms3d_model::ChangeGeometry(TAV_Ms3d_model*) {}
bool TAV_Ms3d_model::IsArgumentByComment(const char*, const char*) { return false; }
void TAV_Ms3d_model::ChangeGeometry(dVector, dVector, float, float, float) {}
void TAV_Ms3d_model::GetMinMaxBox2d(dMatrix, int&, int&, int&, int&) {}
float TAV_GetDist3d(dVector a, dVector b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}
