// The map's ground: the 502 x 502 grid of 25-unit cells, the map description, the terrain height
// query and the terrain, water, foam and downwash drawing. For now the ground is a flat plain at
// TERRAIN_FLAT_HEIGHT above the sea with a plain coloured quad; the terrain renderer fills these
// same functions. Leans on OpenGL and the per-map terrain textures of the loader.
#pragma once

#include <cstdint>

constexpr int POLE_SIZE = 502;        // cells per row and per column of the grid
constexpr float POLE_CELL = 25.0f;    // world units per cell
constexpr float MAP_SIZE = 12500.0f;  // world units per map side
constexpr float TERRAIN_FLAT_HEIGHT = 10.0f;  // height of the plain ground (above the sea: land)

struct pole_cell_t {
  int32_t grass;     // grass blades: 0 none, 2000 open grass, 300 between trees
  float height;      // ground height at the cell corner
  float camera_distance;  // ground distance from the camera, set by the vegetation refresh
  uint8_t near;      // in the vegetation circle around the camera
  uint8_t tree;      // trees in the cell
  uint8_t building;  // a building stands in the cell
  uint8_t burning;   // the cell burns
};
struct foam_cell_t {
  float value;
};

// Allocated as POLE_SIZE row pointers of POLE_SIZE cells by the start-up, freed at exit.
extern pole_cell_t** pole;
extern foam_cell_t** foam;

// Map description (LoadMapData).
extern char mapname[100];
extern float mapstartgx, mapstartgz, mapstartgr;  // start position and heading
extern int atmtype;                               // 0 rain, other snow
extern float terrain_scale;                       // terrain texture scale

void GenTerrainData();
void KillTerrainData();
void BuildWaterVBO();
void UpdateVegTerrain2();
void DrawTerrain();
void DrawLowTerrain();
void DrawBlackTerrain();
void DrawWater(float strength);
void DrawFoam();
void DrawDownWash();
void AddDownWash(float x, float z);
void LoadMapData(int map);
float GetLandHeight(float x, float z);
