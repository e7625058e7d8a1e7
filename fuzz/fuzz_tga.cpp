// libFuzzer target of the TGA reader (path form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".tga", TAV_LoadTGA);
  return 0;
}
