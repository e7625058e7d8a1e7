// The map or minimap overlay of the flight screen.
#pragma once

extern bool g_map;  // the full map is shown (minimap otherwise)
void RenderMap();
