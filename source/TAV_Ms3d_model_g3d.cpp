// The engine's packed model format "TAV_Model": a gzip stream holding a loaded model with its
// material settings parsed, keys in frames and an optional second texture-coordinate set.
#include "TAV_Ms3d_model.h"

bool TAV_Ms3d_model::Export_G3d(const char*) { return false; }
bool TAV_Ms3d_model::Import_G3d(const char*, bool) { return false; }
