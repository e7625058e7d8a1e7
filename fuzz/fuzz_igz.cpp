// libFuzzer target of the IGZ reader (through a scratch file).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ThroughFile(data, size, ".igz", TAV_LoadIGZ);
  return 0;
}
