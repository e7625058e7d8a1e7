// The per-user folder path, the profile names, the active profile and its progress counters: kept
// apart from the profile files so a module that needs one of them links nothing else.
#include <cstring>

#include "profiles.h"

char szPathfolder[288] = "";
char profile[10][20] = {};
int activeprofile = 0;
int stats[11] = {};

float GetStatsDistance() {
  float d;
  memcpy(&d, &stats[6], sizeof d);
  return d;
}

void SetStatsDistance(float d) { memcpy(&stats[6], &d, sizeof d); }
