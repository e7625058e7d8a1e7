// libFuzzer target of the walker program reader: what it accepts must name its points and steps
// inside the records, place a walker without leaving them, and save and load back the same way.
#include <cstdlib>
#include <string>

#include "fuzz_common.h"
#include "missions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".txt", [](const char* path) {
    static t_actor_walker w, back;
    ActorWalkerInitDefault(&w);
    w.point_max = 0;
    if (!ActorWalkerLoadProgram(&w, path)) return;
    if (w.point_max < 1 || w.point_max > WALKER_POINT_MAX) abort();
    if (w.actor_index < 0 || w.actor_index >= ACTOR_SOURCE_MAX) abort();
    for (int i = 0; i < w.point_max; i++) {
      const t_program_point& p = w.point[i];
      if (p.next < 0 || p.next >= w.point_max || p.prev < 0 || p.prev >= w.point_max) abort();
      if (p.point_anim_max < 0 || p.point_anim_max > WALKER_STEP_MAX) abort();
      for (int j = 0; j < p.point_anim_max; j++)
        if (p.point_anim_data[j].index < 0 || p.point_anim_data[j].index >= ACTOR_ANIMATION_MAX) abort();
    }
    ActorWalkerSetStartPosition(&w, w.point_max - 1, w.actor_y);
    const std::string saved = std::string(path) + ".saved";
    if (!ActorWalkerSaveProgram(&w, saved.c_str())) abort();
    ActorWalkerInitDefault(&back);
    back.point_max = 0;
    if (!ActorWalkerLoadProgram(&back, saved.c_str()) || back.point_max != w.point_max) abort();
    remove(saved.c_str());
  });
  return 0;
}
