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
#include "physic.h"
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

// Until the ships' own module: the placement's body with the mass and shape given (the slot's own
// are not known yet), turned by the attitude.
void ShipCreate(TAV_Ship* ship, float x, float y, float z, float yaw, float mass, int collision,
                dVector attitude) {
  if (!ship || ship->model.GetNumTriangles() == 0) return;
  const float k = 0.017453292f;
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  m = dYawMatrix(yaw * k) * m;
  delete ship->control;
  ship->control = nullptr;
  delete ship->body;
  ship->body = new TAV_PhysicRigid(m_dynamicsWorld, &ship->model, mass, collision >= 0 ? collision : 8, m);
  ship->target_height = y;
  m = dYawMatrix(attitude.x * k) * m;
  m = dRollMatrix(attitude.y * k) * m;
  m = dPitchMatrix(attitude.z * k) * m;
  if (ship->body->body) {
    ship->body->body->setGravity(btVector3(0, 0, 0));
    TAV_PhysicBodySetMatrix(ship->body->body, m);
  }
  ship->start_matrix = m;
}

// Every slot: a placement may name any of the 20. The control points at the body: it goes first.
void ShipDelete() {
  for (auto& s : g_ship) {
    delete s.control;
    s.control = nullptr;
    delete s.body;
    s.body = nullptr;
  }
}

void ShipRender(float, float, float) {}

void ShipDeleteData() {
  ShipDelete();
  for (auto& s : g_ship) {
    if (s.model.num_vertices > 0) s.model.Unload(1);
    delete s.definition;
    s.definition = nullptr;
  }
  g_ships_num = 0;
}
