// Trees: the 500,000-record tree table, the far billboards, the near level-of-detail models and
// the list of trees near the aircraft for contact tests. Generated data and draws do nothing
// yet; the vegetation renderer fills these functions. Leans on the math types.
#pragma once

#include <cstdint>

#include "dMatrix.h"

constexpr int MAX_TREES = 500000;
constexpr int MAX_TREES_COLLISION = 100;

struct tree_t {
  dMatrix matrix;         // placement
  uint8_t present = 0;    // the tree stands
  uint8_t generated = 0;  // placed by the level generator (a level may remove it)
  float x = 0, y = 0, z = 0;
  float size = 1.0f;
  int32_t kind = 0;       // model kind (model slot 6 + kind)
  int32_t cell_x = 0, cell_z = 0;  // its cell of the terrain grid
  float top = 0;                   // y + 3.5 * size
  float u0 = 0, u1 = 0;            // the kind's column in the tree atlas
  float camera_distance = 0;       // ground distance from the camera (listed trees)
  float yaw_sin = 0, yaw_cos = 1;  // the tree's turn
  dMatrix shader_matrix;           // placement handed to the tree programs (BuildTreeSMatrix)
};

// Allocated with MAX_TREES records by the start-up (constructing each matrix), freed at exit.
extern tree_t* tree;
extern int MAXTREES;  // records in use
// Indices of the trees near the aircraft (UpdateTrees).
extern int treescoltab[MAX_TREES_COLLISION];
extern int maxtreescoltab;

// Placement matrix of a tree for its programs: scaled by size, turned by yaw, pitch and roll
// (degrees), at (x, y, z), transposed.
dMatrix BuildTreeSMatrix(float x, float y, float z, float yaw, float pitch, float roll, float size);
// Transposes a matrix in place.
void GetShaderMatrix(dMatrix& m);

void GenTreesData();
void KillTreesData();
void UpdateTreesVBO();
void UpdateTrees();
void DrawTrees();
void DrawBTrees(float pass);
void DrawLodTrees2(bool occlusionPass, bool shadowPass, float shadowPower);
