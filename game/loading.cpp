// The game's sound and music slot tables (filled by the asset loader).
#include "loading.h"

TAV_Sound music[25];
TAV_Sound sfx[40];
