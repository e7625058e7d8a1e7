// The physics side of the game: for now the stick dead zone that the options keep and the input
// devices take at start-up.
#pragma once

// Stick dead zone as a fraction of full deflection (0..1).
extern float g_dead_zone;
