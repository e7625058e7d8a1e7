// libFuzzer target of the PCX reader (path form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".pcx", TAV_LoadPCX);
  return 0;
}
