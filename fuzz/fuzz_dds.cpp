// libFuzzer target of the DDS reader (in-memory form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Check(TAV_LoadDDSFromBytes(data, size));
  return 0;
}
