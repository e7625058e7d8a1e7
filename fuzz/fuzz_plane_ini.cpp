// libFuzzer target of the extra aircraft's keyword file (plane.ini) without a physics world: the
// keywords, part slots and part lines, then the record freed.
#include "airplane.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".ini", [](const char* path) {
    TAV_PlaneObject plane;
    TAV_LoadPlaneData(path, &plane);
    TAV_FreePlaneObject(&plane);
    plane.model.Unload(0);
  });
  return 0;
}
