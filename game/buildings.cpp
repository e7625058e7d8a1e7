// Map buildings: the instance and model tables, adding and removing instances, and the drawing
// passes through the building-model wrappers. Building bodies and the bdgs.ini file come with
// the building loader; until then added buildings are static and have no body. Leans on the
// render module's model wrappers and OpenGL.
#include "buildings.h"

#include <GL/glew.h>

#include "render.h"
#include "shaders.h"

building_t building[MAX_BUILDINGS];
int MAXBUILDINGS = 0;
physic_building_t g_physic_building[MAX_BUILDINGS];
TAV_BuildingData g_building_data[MAX_BUILDING_MODELS];

bool AddBuildingAt(int model, const dMatrix& placement) {
  if (model < 0 || model >= MAX_BUILDING_MODELS || MAXBUILDINGS >= MAX_BUILDINGS) return false;
  building[MAXBUILDINGS].type = model;
  building[MAXBUILDINGS].matrix = placement;
  building[MAXBUILDINGS].used = 1;
  g_physic_building[MAXBUILDINGS].mass = 0.0f;
  g_physic_building[MAXBUILDINGS].collision = -1;
  g_physic_building[MAXBUILDINGS].matrix = placement;
  g_physic_building[MAXBUILDINGS].body = nullptr;
  MAXBUILDINGS++;
  return true;
}

bool RemoveBuildingAt(int index) {
  if (index < 0 || index >= MAXBUILDINGS) return false;
  for (int i = index; i + 1 < MAXBUILDINGS; i++) {
    building[i] = building[i + 1];
    g_physic_building[i] = g_physic_building[i + 1];
  }
  MAXBUILDINGS--;
  return true;
}

void UpdateModels() {}
void UpdateBuildings() {}

namespace {
void DrawAll(bool geometryOnly) {
  for (int i = 0; i < MAXBUILDINGS; i++) {
    glPushMatrix();
    glMultMatrixf(&building[i].matrix[0][0]);
    if (geometryOnly) {
      RenderBuildingGeometry(building[i].type, -1);
    } else {
      RenderBuilding(building[i].type, -1);
    }
    glPopMatrix();
  }
}
}  // namespace

void DrawBuildings(float) { DrawAll(false); }
void DrawBuildingsSimple(float) { DrawAll(false); }
void DrawBuildingsBlack() { DrawAll(true); }
void DrawBuildingsSSAO() { DrawAll(true); }
