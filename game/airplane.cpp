// The extra aircraft's record and globals, the release of everything it owns and the engine
// switch. Leans on the physics layer (bodies, hinges) and the controller.
#include "airplane.h"

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"

TAV_PlaneObject g_plane_object;
TAV_PhysicControlDefinition* g_physic_control_definition_plane = nullptr;
bool g_plane_wheel_contact = false;
float g_test_angle[3] = {0, 0, 0};
uint8_t g_steer_type = 0;
int32_t g_camera_view = 0;
float g_camera_dist = 18.0f;
float g_mouse_sensitive = 1.0f;
float g_keyboard_sensitive = 1.0f;

void TAV_PlaneFreeParts(TAV_PlaneObject* plane) {
  if (!plane || !plane->part) {
    if (plane) plane->part = nullptr;
    return;
  }
  // Every slot is released, not only those below part_num: a hinged part given a body without
  // a model line would otherwise stay in the world after the aircraft is gone. Hinges go first so
  // no constraint outlives a body it joins.
  for (int i = 0; i < plane->max_part; i++) {
    t_plane_part& p = plane->part[i];
    if (p.hinge) {
      if (p.body && p.body->world) p.body->world->removeConstraint(p.hinge);
      delete p.hinge;
      p.hinge = nullptr;
    }
  }
  for (int i = 0; i < plane->max_part; i++) {
    delete plane->part[i].body;
    plane->part[i].body = nullptr;
  }
  delete[] plane->part;
  plane->part = nullptr;
}

void TAV_FreePlaneObject(TAV_PlaneObject* plane) {
  if (!plane) return;
  TAV_PlaneFreeParts(plane);
  plane->max_part = 0;
  plane->part_num = 0;
  delete[] plane->name;
  plane->name = nullptr;
  // The controller holds the body and the definition's factors: it goes before both.
  delete plane->control;
  plane->control = nullptr;
  delete plane->body;
  plane->body = nullptr;
  delete g_physic_control_definition_plane;
  g_physic_control_definition_plane = nullptr;
}

void TAV_FirstClearPlaneObject(TAV_PlaneObject* plane) {
  if (!plane) return;
  plane->part = nullptr;
  plane->body = nullptr;
  plane->control = nullptr;
  g_physic_control_definition_plane = nullptr;
}

void TAV_SetEnginePlaneObject(TAV_PlaneObject* plane, bool on) {
  if (!plane) return;
  plane->engine_on = on ? 1 : 0;
  // The controller scales and damps the vertical axis only while the engine runs.
  if (plane->control) plane->control->EnableUpdateLinearUp(on);
}
