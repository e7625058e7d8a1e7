// The terrain fire as the flight sees it: the burning flag of the grid's fire cells, the clock of
// the fire's spread and its clearing at level start. The spread and the extinguishing by water
// drops are the fire module's to fill in. Leans on the terrain grid.
#include "missions.h"
#include "terrain.h"

bool g_terrain_fire = false;
uint32_t g_terrain_fire_time = 0;
const uint32_t g_terrain_fire_default_time_step = 120000;
uint32_t g_terrain_fire_time_step = g_terrain_fire_default_time_step;

void PoleFireClear() {
  if (pole)
    for (int x = 0; x < 498; x++)
      for (int z = 0; z < 498; z++) pole[x][z].burning = 0;
  g_terrain_fire = false;
}

void UpdateFire() {}
void UpdateWaterFire() {}
