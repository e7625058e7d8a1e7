// libFuzzer target of the JPEG reader (through a scratch file).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".jpg", TAV_LoadJPG);
  return 0;
}
