// Mission records for the tests: fresh parts the way the mission reader makes them, and their
// release, so tests that only need a part or two never touch the reader's files.
#pragma once

#include <vector>

#include "terrain.h"
#include "trees.h"

namespace tavtest {

// The terrain grid and tree table of one test, restored afterwards. The ground lies flat at the
// height the game answers while it has no grid.
class MissionGrid {
 public:
  MissionGrid();
  ~MissionGrid();
  MissionGrid(const MissionGrid&) = delete;
  MissionGrid& operator=(const MissionGrid&) = delete;
  // A forest: every cell flammable.
  void Forest();

 private:
  std::vector<pole_cell_t> cells_;
  std::vector<pole_cell_t*> rows_;
  pole_cell_t** saved_pole_;
  tree_t* saved_tree_;
  int saved_max_;
};

// Gives g_mission n fresh parts (as a "#part_max" line does), releasing any earlier ones.
void MissionParts(int n);
// Releases g_mission's parts and resets the record; the world is left alone.
void MissionClear();

}  // namespace tavtest
