// libFuzzer target of the SGI reader (path form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".sgi", TAV_LoadSGI);
  return 0;
}
