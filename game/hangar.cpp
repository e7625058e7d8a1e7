// The blocking profile screen and menu in their least form: the profile screen takes profile 0,
// the menu starts free flight over the first map with the default helicopter.
#include "menu.h"
#include "profiles.h"
#include "startup.h"

int ShowProfiles() {
  activeprofile = 0;
  return 0;
}

bool ShowMenu(bool) { return false; }

void TutorialDataZero() {}

void StartLevel(int map, int heli, bool freeFlight) {
  level = map;
  numheli = heli;
  czyfreefly = freeFlight;
}
