// The terrain grid and tree table of the vegetation tests: a flat grid at one height with every
// cell near the camera at a given distance, and a small tree table, both put in place of the
// game's globals for the fixture's life and taken back after. Also a view frustum that holds
// everything. Leans on the terrain and tree modules.
#pragma once

#include <vector>

#include "terrain.h"
#include "trees.h"

namespace tavtest {

class VegetationGrid {
 public:
  explicit VegetationGrid(float height = 20.0f, float camera_distance = 100.0f, int trees = 1000);
  ~VegetationGrid();
  VegetationGrid(const VegetationGrid&) = delete;
  VegetationGrid& operator=(const VegetationGrid&) = delete;

  // Appends a generated, present tree of the kind at world (x, z), standing on the grid.
  int AddTree(float x, float z, int kind = 0);
  pole_cell_t& Cell(float x, float z);

 private:
  std::vector<pole_cell_t> cells_;
  std::vector<pole_cell_t*> rows_;
  std::vector<tree_t> trees_;
  pole_cell_t** saved_pole_;
  tree_t* saved_tree_;
  int saved_count_;
};

// Makes g_Frustum hold every point (planes that nothing lies outside of).
void FrustumEverything();

}  // namespace tavtest
