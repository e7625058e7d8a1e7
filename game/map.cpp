// The map overlay of the flight screen. The full map screen is not part of this build: the overlay
// draws nothing and the flag only records the request.
#include "map.h"

bool g_map = false;

void RenderMap() {}
