// libFuzzer target of the achievement file reader (acz.bin, a gzip stream of 85 bytes), with a
// few one-second ticks of every timed counter on what it accepts.
#include "achievement.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".bin", [](const char* path) {
    TAV_Achievement a;
    if (!TAV_AchievementLoadFile(&a, path)) return;
    t_achievement_frame f = {};
    f.autohover = true;
    f.engine_on = true;
    f.free_flight = true;
    f.height = 500.0f;
    f.heli_type = -1;
    for (int i = 0; i < 3; i++) TAV_AchievementEvaluate(&a, f, 60.0f);
  });
  return 0;
}
