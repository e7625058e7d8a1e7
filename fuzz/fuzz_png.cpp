// libFuzzer target of the PNG reader (in-memory form).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  fuzz::Check(TAV_LoadPNGFromData(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), int(size)));
  return 0;
}
