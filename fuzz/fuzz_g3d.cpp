// libFuzzer target of the packed model import (gzip or plain stream; gzopen reads both), no GL.
#include "TAV_Ms3d_model.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".g3d", [](const char* path) {
    TAV_Ms3d_model m;
    if (m.Import_G3d(path, false)) m.CalculateSizeData();
    m.Unload(0);
  });
  return 0;
}
