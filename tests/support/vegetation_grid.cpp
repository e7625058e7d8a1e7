// The vegetation tests' grid and tree table, and the all-holding frustum.
#include "vegetation_grid.h"

#include "tav_frustum.h"

namespace tavtest {

// The game's pole, tree and MAXTREES are saved before being replaced and put back by the
// destructor, so nested grids must be destroyed in reverse order.
VegetationGrid::VegetationGrid(float height, float camera_distance, int trees)
    : cells_(static_cast<size_t>(POLE_SIZE) * POLE_SIZE),
      rows_(POLE_SIZE),
      trees_(static_cast<size_t>(trees)),
      saved_pole_(pole),
      saved_tree_(tree),
      saved_count_(MAXTREES) {
  // Each row pointer aims into the contiguous cells_, so pole[i][j] reaches cell i * POLE_SIZE +
  // j.
  for (int r = 0; r < POLE_SIZE; r++) rows_[r] = &cells_[static_cast<size_t>(r) * POLE_SIZE];
  for (pole_cell_t& c : cells_) {
    c = pole_cell_t{};
    c.height = height;
    c.camera_distance = camera_distance;
    c.near = 1;
  }
  pole = rows_.data();
  tree = trees_.data();
  MAXTREES = 0;
}

VegetationGrid::~VegetationGrid() {
  pole = saved_pole_;
  tree = saved_tree_;
  MAXTREES = saved_count_;
}

int VegetationGrid::AddTree(float x, float z, int kind) {
  // When the table is full, -1 is returned and neither the table nor the grid changes.
  if (MAXTREES >= static_cast<int>(trees_.size())) return -1;
  tree_t& t = trees_[static_cast<size_t>(MAXTREES)];
  t = tree_t{};
  t.x = x;
  t.z = z;
  // The cell is x / POLE_CELL truncated, so callers must keep x and z on the grid.
  t.cell_x = static_cast<int>(x / POLE_CELL);
  t.cell_z = static_cast<int>(z / POLE_CELL);
  t.y = pole[t.cell_x][t.cell_z].height - 0.2f;
  t.size = 5.0f;
  // Size 5 puts the top 17.5 above the foot, which sits 0.2 below the cell height. Kind k takes
  // atlas columns 0.25k + 0.01 to 0.25k + 0.24, for example 0.26 to 0.49 for kind 1.
  t.top = t.y + 3.5f * t.size;
  t.kind = kind;
  t.u0 = 0.25f * kind + 0.01f;
  t.u1 = 0.25f * kind + 0.24f;
  t.present = 1;
  t.generated = 1;
  t.shader_matrix = BuildTreeSMatrix(t.x, t.y, t.z, 0, 0, 0, t.size);
  pole[t.cell_x][t.cell_z].tree = 1;
  // Returns the new tree's index, then counts it.
  return MAXTREES++;
}

pole_cell_t& VegetationGrid::Cell(float x, float z) {
  return pole[static_cast<int>(x / POLE_CELL)][static_cast<int>(z / POLE_CELL)];
}

void FrustumEverything() {
  for (auto& plane : g_Frustum.planes) {
    // Zero normals with d = 1 give every point a plane distance of 1, never negative.
    plane[0] = plane[1] = plane[2] = 0.0f;
    plane[3] = 1.0f;
  }
}

}  // namespace tavtest
