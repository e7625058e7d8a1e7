// The map's ground: the 502 x 502 grid of 25-unit cells with its two cell normals, the map
// description files (map.ini, mapdesc.txt) and start values, the terrain height query, the full,
// low-detail and foam terrain meshes, the far water plane, the rotor downwash decals and the
// per-frame marking of the cells near the camera. Leans on OpenGL buffer objects, the texture
// cache, zlib (the height map) and the per-map terrain textures of the loader.
#pragma once

#include <GL/glew.h>

#include <cstdint>

constexpr int POLE_SIZE = 502;        // cells per row and per column of the grid
constexpr int POLE_USED = 500;        // cells 0..499 of a row hold the map
constexpr float POLE_CELL = 25.0f;    // world units per cell
constexpr float MAP_SIZE = 12500.0f;  // world units per map side
// Height GetLandHeight answers while no grid exists (before the start-up allocates it).
constexpr float TERRAIN_FLAT_HEIGHT = 10.0f;
constexpr int MAX_DOWNWASH = 30;
constexpr int MAPDESC_LISTS = 4;
constexpr int MAPDESC_VALUES = 400;

struct pole_cell_t {
  int32_t grass;          // grass amount: 0 none, 2000 open grass, 300 between trees
  float x;                // world x of the cell corner
  float height;           // ground height at the cell corner, after smoothing
  float z;                // world z of the cell corner
  float camera_distance;  // ground distance from the camera, 10000 when not near
  uint8_t near;           // the cell lies in the vegetation circle around the camera
  uint8_t tree;           // the cell carries trees (and can burn)
  uint8_t building;       // a map building stands on the cell
  uint8_t burning;        // the cell burns
};
struct foam_cell_t {
  float x, z;  // world position of the cell corner
};
// The two triangle normals of a cell (normal 0 and normal 1).
struct terrain_normal_t {
  float n[2][3];
};
struct t_mapdesc_list {
  float value[MAPDESC_VALUES];  // (x, y) pairs, fractions of the map picture
  int32_t count;                // values read; -1 when the label line closed the list
};
struct t_downwash {
  float x, y, z;
  uint8_t active;
  float life;  // 100 -> 0
  float size;  // half-width in world units
};

// Allocated as POLE_SIZE row pointers of POLE_SIZE cells by the start-up, freed at exit.
extern pole_cell_t** pole;
extern foam_cell_t** foam;
extern terrain_normal_t __normal[POLE_SIZE][POLE_SIZE];  // [x][z]
extern t_mapdesc_list mapdesc[MAPDESC_LISTS];
extern t_downwash downwash[MAX_DOWNWASH];

// Map description (LoadMapData).
extern char mapname[100];
extern float mapstartx, mapstartz, mapstartr;     // helicopter start position and heading
extern float mapstartgx, mapstartgz, mapstartgr;  // pilot and camera start position and heading
extern int atmtype;                               // weather type, 1 = winter
extern float terrain_tex_scale;                   // terrain texture scale
extern float postprocesscolorize[3];              // colour grading
extern GLuint topomap;                            // topographic map texture

// Buffer objects and their vertex counts.
extern GLuint vbo_vertex, vbo_normal, vbo_lowvertex, vbo_lownormal, vbo_foamvertex, vbo_wvertex,
    vbo_wtexture, vbo_wnormal;
extern int maxvbo, lowmaxvbo, foammaxvbo, wmaxvbo;
// Vertices of the full mesh the last DrawTerrain drew: only runs inside g_Frustum are drawn.
extern int terrain_drawn_vertices;
// Vertices of the low mesh the last low or black terrain draw drew: only runs inside the view (and
// its scissor box) are drawn.
extern int low_terrain_drawn_vertices;
extern float watertimer, watertimer2;

void GenTerrainData();
void KillTerrainData();
void BuildWaterVBO();
void UpdateTerrain();
void UpdateLowTerrain();
void UpdateFoam();
void UpdateVegTerrain2();
// With `under_opaque_sea` (the opaque sea is drawn in the same pass), the runs the sea plane
// provably hides from the eye are left out.
void DrawTerrain(bool under_opaque_sea = false);
void DrawLowTerrain();
void DrawBlackTerrain();
class TAV_Frustum;
// The volume the current GL projection and modelview show, narrowed to the scissor box while the
// scissor test is on. False when the view is degenerate.
bool ShownVolume(TAV_Frustum& volume);
void DrawWater(float strength);
void DrawFoam();
// Depth-tested, the spray is hidden by whatever the depth buffer holds in front of it.
void DrawDownWash(bool depth_tested = false);
void AddDownWash(float x, float z);
void LoadMapData(int map);
float GetLandHeight(float x, float z);
// Asks the processor to fetch the grid cells GetLandHeight(x, z) will read, ahead of the call:
// a loop over places scattered across the map can hide their memory waits behind other work.
void PrefetchLandHeight(float x, float z);
void CalculateNormals(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3, int x, int z, int which);

// Grid steps of the level generation. ReadHeightMap fills every cell from
// "gfx/maps/map%02d/heightmap.bin" (plain or gzip); a missing, short, oversized or damaged file
// is logged and the grid becomes flat ground at sea level. False in that case.
bool ReadHeightMap(int map);
// Fills the grid from 250,000 heights (z-major: index z * 500 + x); null gives flat sea level.
void FillTerrainGrid(const float* heights);
void SmoothTerrainHeights();
void GenerateTerrainNormals();

// Near plane for the main pass: far enough that the sea never shows through the land at the
// camera's height above the ground, near enough to keep what lies within `nearest` units.
float TerrainNearPlane(float heightAboveGround, float nearest);
// Sets minpersp for the frame from the camera's height and the flown aircraft's distance.
void UpdateNearPlane();
