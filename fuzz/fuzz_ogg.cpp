// libFuzzer target of the Ogg Vorbis decoder path (whole stream to PCM from memory). The decode
// needs no audio device; the module switch that says a device works is set so it runs.
#include <vector>

#include "fuzz_common.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tav_sound_init = true;
  TAV_MemResource res;
  res.data = data;
  res.size = size;
  std::vector<char> pcm;
  int format = 0, frequency = 0;
  if (LoadOGGFromMem(res, pcm, format, frequency)) fuzz::Touch(pcm.data(), pcm.size());
  return 0;
}
