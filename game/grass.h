// Grass around the camera: every near cell with a grass amount gets that many one-triangle blades
// at a fixed pattern of offsets inside the cell, standing on the terrain; cells closer than 40
// units go to a near layer, the others to a far layer, each with its own buffer and program.
// Leans on the terrain grid, the view frustum, OpenGL buffer objects and the grass binders.
#pragma once

constexpr int MAXGRASSRANGE = 4;  // half-width of the grass window in cells
constexpr int GRASS_TABLE = 10000;

extern float grassposc[GRASS_TABLE];  // blade j: x and z offsets at 2j and 2j + 1, cell units
extern float grasstypex[GRASS_TABLE], grasstypey[GRASS_TABLE], grasstypez[GRASS_TABLE];
extern int grassmaxvbo, grassmaxvbo2;  // vertices of the near and far layers
extern unsigned int vbo_grassvertex, vbo_grassvertex2;

void GenGrassData();
void KillGrassData();
void UpdateGrass();
void DrawGrass(float shadowPower);
// Terrain height at a point in cell units (no clamping at the grid's edge).
float GetLandHeightGrass(float cx, float cz);
