// libFuzzer target of the walker program reader: what it keeps must name its points, neighbours,
// steps and animations inside the records, place a walker without leaving them, walk a while,
// and save and load back the same way.
#include <cstdlib>
#include <string>

#include "fuzz_common.h"
#include "missions.h"
#include "startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".txt", [](const char* path) {
    static t_actor_walker w, back;
    ActorWalkerInitDefault(&w);
    w.point_max = 0;
    if (!ActorWalkerLoadProgram(&w, path)) abort();  // a file that opens is a program
    if (w.point_max < 0 || w.point_max > WALKER_POINT_MAX) abort();
    if (w.actor_index < 0 || w.actor_index >= ACTOR_SOURCE_MAX) abort();
    if (w.actor.actor_walk >= ACTOR_ANIMATION_MAX || w.actor.actor_run >= ACTOR_ANIMATION_MAX) abort();
    for (const t_program_point& p : w.point) {
      if (p.next < 0 || p.next >= WALKER_POINT_MAX || p.prev < 0 || p.prev >= WALKER_POINT_MAX) abort();
      if (p.point_anim_max < 0 || p.point_anim_max > WALKER_STEP_MAX) abort();
      for (const t_point_anim_data& s : p.point_anim_data)
        if (s.index >= ACTOR_ANIMATION_MAX) abort();
    }
    ActorWalkerSetStartPosition(&w, w.point_max - 1, w.actor_y);
    for (int frame = 0; frame < 30; frame++) {
      g_time_real += 500;
      ActorWalkerUpdate(&w, true);
    }
    const std::string saved = std::string(path) + ".saved";
    if (!ActorWalkerSaveProgram(&w, saved.c_str())) abort();
    ActorWalkerInitDefault(&back);
    back.point_max = 0;
    if (!ActorWalkerLoadProgram(&back, saved.c_str()) || back.point_max != w.point_max) abort();
    remove(saved.c_str());
  });
  return 0;
}
