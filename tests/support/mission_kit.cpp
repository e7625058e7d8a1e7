// Mission records for the tests. Leans on the mission reader's line handler.
#include "mission_kit.h"

#include <cstdio>

#include "missions_internal.h"

namespace tavtest {

void MissionParts(int n) {
  char line[40];
  int length = snprintf(line, sizeof(line), "#part_max %d", n);
  TAV_MissionPrepareArg(line, length);
}

void MissionClear() {
  MissionFreePartArray();
  g_mission = game_missions_t();
}

}  // namespace tavtest
