// libFuzzer target of the IFF reader (path form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".iff", TAV_LoadIFF);
  return 0;
}
