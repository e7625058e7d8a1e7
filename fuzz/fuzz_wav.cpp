// libFuzzer target of the RIFF WAVE parser, in its memory and its file form (no audio device).
#include "fuzz_common.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"

namespace {
void Check(bool ok, void* pcm, int bytes) {
  if (!ok) {
    if (pcm) abort();  // a refusal hands nothing out
    return;
  }
  if (!pcm || bytes < 0) abort();
  fuzz::Touch(pcm, size_t(bytes));
  delete[] static_cast<char*>(pcm);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TAV_MemResource res;
  res.data = data;
  res.size = size;
  void* pcm = nullptr;
  int bytes = 0, frequency = 0, format = 0;
  Check(TAV_LoadWaveFromMem(res, pcm, &bytes, &frequency, &format), pcm, bytes);
  fuzz::WithFile(data, size, ".wav", [](const char* path) {
    void* p = nullptr;
    int n = 0, fr = 0, fo = 0;
    Check(TAV_LoadWaveFile(path, p, &n, &fr, &fo), p, n);
  });
  return 0;
}
