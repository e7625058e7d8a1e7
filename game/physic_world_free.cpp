// Freeing at exit: everything the flight modules put into the physics world (rope, pilot,
// helicopter, extra aircraft, terrain, tree boxes, ships, buildings) goes before the world itself. Leans on
// the owners' delete functions and the world release of physic_world.cpp.
#include <GL/glew.h>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "buildings.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "TAV_PhysicRagdoll.h"
#include "trees.h"
#include "vehicles.h"

void FreePhysic() {
  RopeDelete();
  delete g_rope.definition;
  g_rope.definition = nullptr;
  g_rope.model.Unload(1);
  // The controller points at the pilot's body: it goes first.
  delete g_control_player;
  g_control_player = nullptr;
  delete g_physic_player;
  g_physic_player = nullptr;
  delete g_control_definition_player;
  g_control_definition_player = nullptr;
  HelicopterDelete();
  HelicopterUnloadDefinition();
  TAV_FreePlaneObject(&g_plane_object);
  FreeLevel();
  FreeTreeBoxes();
  ShipDeleteData();
  for (int i = 0; i < MAX_BUILDINGS; i++) {
    physic_building_t& b = g_physic_building[i];
    if (!b.body) continue;
    b.mass = 0;
    b.collision = -1;
    delete b.body;
    b.body = nullptr;
  }
  FreePhysicWorld();
}
