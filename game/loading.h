// The game's sound and music slot tables. The asset loader fills them at start-up; they keep fixed
// addresses for the whole run because the sound pool points at the sounds it plays.
#pragma once

#include "tav_sound_openal.h"

// Slot 0 menu music, 1..6 action tracks, 7 success jingle, 8 failure jingle.
extern TAV_Sound music[25];
extern TAV_Sound sfx[40];
