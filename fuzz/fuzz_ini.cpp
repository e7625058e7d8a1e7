// libFuzzer target of the options reader (ini.gam): every value it accepts must lie in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "menu.h"
#include "physic.h"
#include "startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OptionsFromBytes(data, size);
  if (antialias != -1 && antialias != 0 && antialias != 8) abort();
  if (GFXDETAILS < 0 || GFXDETAILS > 2 || maxlevels < 1 || maxlevels > 6) abort();
  if (!(soundvolume >= 0.0f && soundvolume <= 1.0f) || !(g_dead_zone >= 0.0f && g_dead_zone <= 1.0f)) abort();
  if (scwidth < 320 || scheight < 200) abort();
  unsigned char out[OPTIONS_FILE_SIZE];
  OptionsToBytes(out, scwidth, scheight);
  return 0;
}
