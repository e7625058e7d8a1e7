// The building editor's add and remove: the placement matrix and the selection come from the
// edit-mode placement; every change rewrites the map's bdgs.ini. Leans on the building table and
// the editor record.
#include "buildings.h"
#include "gui.h"
#include "init.h"
#include "physic.h"
#include "startup.h"
#include "terrain.h"

namespace {

void SaveLevelBuildings() {
  char path[64];
  BuildingFilePath(level, path, sizeof(path));
  WriteBuildingFile(path);
}

}  // namespace

void AddBuilding(int model) {
  if (!AddBuildingAt(model, editor.matrix)) {
    AddToLog("building not added, model", model);
    return;
  }
  SaveLevelBuildings();
}

void RemoveBuilding() {
  if (!RemoveBuildingAt(g_building_index)) return;
  g_building_index = -1;
  SaveLevelBuildings();
  RebuildBuildingJointList();
}
