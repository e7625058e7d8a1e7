// libFuzzer target of the BMP reader (path form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".bmp", TAV_LoadBMP);
  return 0;
}
