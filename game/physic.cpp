// The physics side of the game: globals shared with the options and the input set-up.
#include "physic.h"

float g_dead_zone = 0.1f;
