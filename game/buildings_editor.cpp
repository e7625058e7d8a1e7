// The building editor's add and remove: the placement matrix and the selection come from the
// edit-mode placement; every change rewrites the map's bdgs.ini with the map's own buildings (a
// running mission's buildings and replaced types stay out of it). After a refused bdgs.ini the
// table lacks the map's buildings, so the editor leaves the map alone. Leans on the building
// table, the editor record, the mission's building references and the panel's status bar.
#include "buildings.h"
#include "gui.h"
#include "init.h"
#include "missions.h"
#include "physic.h"
#include "startup.h"
#include "terrain.h"

namespace {

// Says why the editor does nothing, in the log and on the panel's status bar.
void Refuse(const char* why) {
  AddToLog(why);
  GUI_EditorStatus(why);
}

// The file of the level as read could not be taken: writing the table would replace the map's
// buildings with what the table holds.
bool EditAllowed() {
  if (!BuildingFileRefused()) return true;
  Refuse("bdgs.ini refused at load: edit not saved");
  return false;
}

void SaveLevelBuildings() {
  char path[64];
  BuildingFilePath(level, path, sizeof(path));
  if (WriteBuildingFile(path))
    GUI_EditorStatus("");
  else
    GUI_EditorStatus("bdgs.ini not written");
}

}  // namespace

void AddBuilding(int model) {
  if (!EditAllowed()) return;
  if (!AddBuildingAt(model, editor.matrix)) {
    AddToLog("building not added, model", model);
    return;
  }
  SaveLevelBuildings();
}

void RemoveBuilding() {
  const int index = g_building_index;
  if (index < 0 || index >= MAXBUILDINGS || !EditAllowed()) return;
  // A mission's building is not the map's: the mission takes it away itself.
  if (building[index].mission) {
    Refuse("mission building: not removed");
    return;
  }
  if (!RemoveBuildingAt(index)) return;
  MissionBuildingRemoved(index);
  g_building_index = -1;
  SaveLevelBuildings();
  RebuildBuildingJointList();
}
