// The building editor's add and remove: the placement matrix and the selection come from the
// developer panel. Leans on the building table and the panel's editor record.
#include "buildings.h"
#include "gui.h"
#include "init.h"

void AddBuilding(int model) {
  if (!AddBuildingAt(model, editor.matrix)) AddToLog("building not added, model", model);
}

void RemoveBuilding() {
  if (RemoveBuildingAt(g_building_index)) g_building_index = -1;
}
