// libFuzzer target of the loading screen's tips file (loading.txt: place and text line triples up
// to a dash), with the tips' places turned into pixels as the screen does.
#include "fuzz_common.h"
#include "loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".txt", [](const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return;
    const int n = ReadLoadingTips(f, 1);
    fclose(f);
    volatile int sum = 0;
    for (int i = 0; i < n && i < MAX_LOAD_TEXTS; i++)
      sum = sum + static_cast<int>(loadtext[i].x * 1920.0f) + static_cast<int>(loadtext[i].y * 1080.0f);
  });
  return 0;
}
