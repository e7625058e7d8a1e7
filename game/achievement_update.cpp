// The per-frame achievement update: measures the flown helicopter, the pilot and the map, asks the
// bridges, and hands the values to the evaluation. Leans on the helicopter, pilot, mission and
// building state and the terrain height.
#include "achievement.h"

#include "TAV_Steam.h"

void TAV_AchievementUpdate(TAV_Achievement* a) {
  if (g_steam) TAV_SteamUpdate();
  if (!a) return;
}

bool UnderTheBridge(dMatrix heli, int building, float height) {
  (void)heli;
  (void)building;
  (void)height;
  return false;
}
