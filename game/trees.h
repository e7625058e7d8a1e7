// Trees and leaves: the 500,000-record tree table, the per-refresh lists of close trees (drawn as
// swaying models) and of trees near the aircraft (rotor strikes), the thin collision boxes of the
// trees next to the player, fire from burning cells, the billboards of every tree within range,
// and up to 300 falling leaves over wooded cells around the camera. Leans on the terrain grid, the
// view frustum, the particle pool, the tree models, the physics world and the tree binders.
#pragma once

#include <cstdint>

#include "dMatrix.h"

constexpr int MAX_TREES = 500000;
constexpr int MAX_TREES_LIST = 10000;       // room of the close and near-aircraft lists
constexpr int MAX_TREES_COLLISION = MAX_TREES_LIST;
constexpr int MAX_TREE_BOXES = 99;         // collision boxes around the player
constexpr int MAX_LEAFS = 300;

struct tree_t {
  float x = 0, y = 0;       // y: ground under the tree minus 0.2
  float top = 0;            // y + 3.5 x size
  float z = 0;
  float u0 = 0, u1 = 0;     // the kind's column of the tree atlas
  float size = 1.0f;
  float camera_distance = 0;
  float yaw_sin = 0, yaw_cos = 1;
  uint8_t present = 0;      // the tree stands
  uint8_t generated = 0;    // 1 placed by the level generator and drawn; 0 a mission tree
  int32_t cell_x = 0, cell_z = 0;  // its cell of the terrain grid
  int32_t kind = 0;         // model kind (model slot 6 + kind)
  dMatrix shader_matrix;    // placement handed to the tree programs (transposed)
};

struct leaf_t {
  float x, y, z;
  float a, b;        // spin angles, degrees
  uint8_t active;
  float u;           // atlas column 0, 0.25, 0.5 or 0.75
  int32_t cell_x, cell_z;
};

// Allocated with MAX_TREES records by the start-up, freed at exit.
extern tree_t* tree;
extern int MAXTREES;  // records in use
extern int treelodalpha1, treelodalpha2;
extern int MAXTREESRANGE;  // the options' tree range 50, 100 or 150: billboards within 20 x this
// Close trees drawn as models, and trees within 50 of the aircraft (UpdateTrees).
extern int treestab[MAX_TREES_LIST];
extern int maxtreestab;
extern int treescoltab[MAX_TREES_LIST];
extern int maxtreescoltab;
extern int treemaxvbo;  // billboard vertices
extern unsigned int vbo_treevertex, vbo_treetexture;
extern leaf_t leafs[MAX_LEAFS];
extern int lmaxvbo;     // leaf vertices of the last batch
extern unsigned int vbo_lvertex, vbo_ltexture;

void GenTreesData();
void KillTreesData();
void UpdateTrees();
void UpdateTreesVBO();
void DrawTrees();
void DrawBTrees(float sh);
void DrawLodTrees2(bool black, bool shadow, float shadowPower);
// Scale, place and turn (degrees), transposed for the programs.
dMatrix BuildTreeSMatrix(float x, float y, float z, float yaw, float pitch, float roll, float size);
void GetShaderMatrix(dMatrix& m);
// Collision boxes standing now (at most MAX_TREE_BOXES).
int TreeBoxCount();
// Deletes the collision boxes (before the physics world goes).
void FreeTreeBoxes();

void GenLeafsData();
void KillLeafsData();
void DrawLeafs();
void AddLeaf();
void AddLeaf(float x, float y, float z, float half, float a, float b, float u0, float u1);
void DrawLeafsBeg();
void DrawLeafsEnd();
