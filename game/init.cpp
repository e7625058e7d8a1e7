// Start-up state shared across the game.
#include "init.h"

bool czyjoypad = false;
int steeringtype = 0;
