// The building editor's add and remove: the placement matrix and the selection come from the
// edit-mode placement; every change rewrites the map's bdgs.ini. Also a stand-in of the buildings'
// re-seating that the placement keys call. Leans on the building table, the editor record, the
// physics rays and the terrain height.
#include <algorithm>

#include "TAV_Physic.h"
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

// STAND-IN until the building module's own re-seating lands: weak, so that version replaces it.
// Sets building i down by y so its model's foot (dynamic models) sits at ground height ground.
void SetBuildingDown(int i, float (*ground)(int, const dMatrix&, btRigidBody*, bool&)) {
  if (i < 0 || i >= MAXBUILDINGS) return;
  TAV_PhysicRigid* rigid = g_physic_building[i].body;
  if (!rigid || !rigid->body) return;
  const float offset =
      g_physic_building[i].mass > 0.0f ? b_model[building[i].type].box_min[1] : 0.0f;
  dMatrix m = TAV_PhysicBodyGetMatrix(rigid->body);
  bool hit = false;
  const float y = ground(i, m, rigid->body, hit);
  if (!hit) return;
  m.posit.y = std::max(0.0f, y - offset);
  TAV_PhysicBodySetMatrix(rigid->body, m);
}

float RayGround(int, const dMatrix& m, btRigidBody* self, bool& hit) {
  btVector3 point(0, 0, 0), normal(0, 0, 0);
  const btVector3 from(m.posit.x, m.posit.y + 1.0f, m.posit.z);
  const btVector3 to(m.posit.x, m.posit.y - 1000.0f, m.posit.z);
  hit = m_dynamicsWorld &&
        TAV_PhysicGetRayBody(m_dynamicsWorld, from, to, 0x404, self, point, normal) != nullptr;
  return point.y();
}

float LandGround(int i, const dMatrix&, btRigidBody*, bool& hit) {
  hit = true;
  return GetLandHeight(building[i].x, building[i].z);
}

}  // namespace

__attribute__((weak)) void BuildingToRayCast(int i) { SetBuildingDown(i, RayGround); }
__attribute__((weak)) void BuildingToRayCast() {
  for (int i = 0; i < MAXBUILDINGS; i++) SetBuildingDown(i, RayGround);
}
__attribute__((weak)) void BuildingToLand(int i) { SetBuildingDown(i, LandGround); }
__attribute__((weak)) void BuildingToLand() {
  for (int i = 0; i < MAXBUILDINGS; i++) SetBuildingDown(i, LandGround);
}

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
