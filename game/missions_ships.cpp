// Ships as the flight sees them: the 20 ship slots with their model, controller definition, body
// and floating control. The mission build places ships; these calls load, draw and free what the
// slots hold. Leans on the
// model record, the engine's physics layer and controller, and the log.
#include <GL/glew.h>

#include <cstdio>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "init.h"
#include "missions.h"
#include "tav_sys.h"

TAV_Ship g_ship[20];
int g_ships_num = 0;

void ShipInit() {
  for (auto& s : g_ship) {
    s.value = 0;
    s.state = 0;
    s.state_value = 0;
    s.speed = s.last_speed = s.target_height = s.sink_rate = 0;
    s.body = nullptr;
    s.control = nullptr;
    s.definition = nullptr;
    s.start_matrix = GetIdentityMatrix();
  }
  g_ships_num = 0;
}

bool ShipLoadData(int slot, const char* folder, bool lod) {
  if (slot < 0 || slot >= 20 || !folder) {
    AddToLog("ship slot out of range", slot);
    return false;
  }
  (void)lod;
  TAV_Ship& s = g_ship[slot];
  char path[300];
  snprintf(path, sizeof(path), "%s/ship.ms3d", folder);
  if (s.model.num_vertices > 0) s.model.Unload(1);
  bool ok = TAV_ExistFile(path) && s.model.Load(path, false);
  if (ok)
    s.model.LoadTextures();
  else
    AddToLog("no ship model");
  snprintf(path, sizeof(path), "%s/ship_phy.ini", folder);
  delete s.definition;
  s.definition = new TAV_PhysicControlDefinition();
  s.definition->Load(path);
  return ok;
}

void ShipRender(float, float, float) {}

void ShipDeleteData() {
  for (auto& s : g_ship) {
    // The control points at the body: it goes first.
    delete s.control;
    s.control = nullptr;
    delete s.body;
    s.body = nullptr;
    if (s.model.num_vertices > 0) s.model.Unload(1);
    delete s.definition;
    s.definition = nullptr;
  }
  g_ships_num = 0;
}
