// libFuzzer target of the profile statistics reader (stats.txt): the campaign counters it accepts
// stay inside the tables they index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "menu.h"
#include "missions.h"
#include "profiles.h"
#include "startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StatsFromBytes(data, size);
  if (numheli < 0 || numheli >= PROFILE_HELI_TYPES || level < 1 || level > PROFILE_MAPS) abort();
  if (stats[8] < 0 || stats[8] > PROFILE_MAPS || stats[9] < 0 || stats[9] > PROFILE_MISSIONS_PER_MAP) abort();
  unsigned char out[STATS_FILE_SIZE];
  StatsToBytes(out);
  return 0;
}
