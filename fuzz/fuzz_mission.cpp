// libFuzzer target of the mission file reader: arbitrary bytes as a mission file, then the
// record's counts and lists checked against their bounds and the mission released again (the
// leak checker sees a list freed twice or never). No world: the reader alone.
#include "fuzz_common.h"
#include "missions.h"

namespace {
void CheckRecord() {
  const game_missions_t& m = g_mission;
  if (m.part_max < 0 || m.part_max > MISSION_MAX_PARTS || (m.part_max > 0) != (m.part != nullptr))
    abort();
  if (m.object_max < 0 || m.object_max > MISSION_MAX_OBJECTS) abort();
  if (m.object_replace_max < 0 || m.object_replace_max > MISSION_MAX_OBJECT_REPLACE) abort();
  if (m.force_pole_fire_max < 0 || m.force_pole_fire_max > MISSION_MAX_FORCE_FIRE) abort();
  for (int p = 0; p < m.part_max; p++) {
    const game_missions_part_t& part = m.part[p];
    if (part.target_max < 0 || part.target_max >= MISSION_MAX_TARGETS) abort();
    fuzz::Touch(part.pole_fire, sizeof(*part.pole_fire) * size_t(part.pole_fire_max));
    for (const game_missions_target_t& t : part.target)
      fuzz::Touch(t.target_actor_assign, sizeof(*t.target_actor_assign) * size_t(t.target_actor_max));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".txt", [](const char* path) {
    char copy[512];
    snprintf(copy, sizeof(copy), "%s", path);
    TAV_MissionPrepare(copy);
    CheckRecord();
    TAV_MissionPartFree();
  });
  return 0;
}
