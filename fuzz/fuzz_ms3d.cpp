// libFuzzer target of the MS3D model reader (path form, no GL context: no texture is made), with
// the bounding data and one animation step computed on what it accepts.
#include "TAV_Ms3d_model.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".ms3d", [](const char* path) {
    TAV_Ms3d_model m;
    if (m.BaseLoad(path, false)) m.CalculateSizeData();
    m.Unload(0);
  });
  return 0;
}
