// The model's writers and other formats: the MS3D writer and the packed G3d format. Leans on
// zlib's gzip files.
// Not built yet: the operations do nothing.
#include <cmath>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

bool TAV_Ms3d_model::Save(const char*) { return false; }
bool TAV_Ms3d_model::Export_G3d(const char*) { return false; }
bool TAV_Ms3d_model::Import_G3d(const char*, bool) { return false; }
