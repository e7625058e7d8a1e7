// Mission records for the tests. Leans on the mission reader's line handler.
#include "mission_kit.h"

#include <cstdio>

#include "missions_internal.h"

namespace tavtest {

void MissionParts(int n) {
  char line[40];
  // The text is formatted exactly as a file line would be. snprintf's return, the count of
  // characters without the terminator, is passed as the length.
  int length = snprintf(line, sizeof(line), "#part_max %d", n);
  TAV_MissionPrepareArg(line, length);
}

MissionGrid::MissionGrid() : cells_(POLE_SIZE * POLE_SIZE), rows_(POLE_SIZE) {
  for (int i = 0; i < POLE_SIZE; i++) rows_[i] = &cells_[i * POLE_SIZE];
  for (pole_cell_t& c : cells_) c.height = TERRAIN_FLAT_HEIGHT;
  // The globals are saved before they are swapped and put back by the destructor. Nested grids
  // must therefore be destroyed in reverse order.
  saved_pole_ = pole;
  pole = rows_.data();
  // The table is static, so every grid shares it and it outlives each test. MAXTREES is set to 0
  // while the grid is active.
  static std::vector<tree_t> trees(MAX_TREES);
  saved_tree_ = tree;
  saved_max_ = MAXTREES;
  tree = trees.data();
  MAXTREES = 0;
}

MissionGrid::~MissionGrid() {
  pole = saved_pole_;
  tree = saved_tree_;
  MAXTREES = saved_max_;
}

void MissionGrid::Forest() {
  for (pole_cell_t& c : cells_) c.tree = 1;
}

void MissionClear() {
  MissionFreePartArray();
  g_mission = game_missions_t();
}

}  // namespace tavtest
