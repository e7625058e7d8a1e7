// The per-frame game update. (Being filled in.)
#include "physic_update.h"
#include "physic_controls.h"

void UpdateGame() {}
void FlightUpdateClearState() {}
void GameCrashUpdate() {}
void GameTreeContactUpdate() {}
void GameRotorWashUpdate() {}
void GameWreckSmokeUpdate() {}
bool GameTreeContact() { return false; }
void GameTreeContactClear() {}
