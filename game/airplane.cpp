// The extra aircraft's record and globals; assembly, flight and drawing fill these entry points.
// Leans on the physics layer and the content list.
#include "airplane.h"

TAV_PlaneObject g_plane_object;
TAV_PhysicControlDefinition* g_physic_control_definition_plane = nullptr;
bool g_plane_wheel_contact = false;
float g_test_angle[3] = {0, 0, 0};
uint8_t g_steer_type = 0;
int32_t g_camera_view = 0;
float g_camera_dist = 18.0f;
float g_mouse_sensitive = 1.0f;
float g_keyboard_sensitive = 1.0f;

void AddPhysicPlane(int) {}
void TAV_ResetPlaneObject(TAV_PlaneObject*) {}
void TAV_FreePlaneObject(TAV_PlaneObject*) {}
void TAV_RenderPlaneObject(TAV_PlaneObject*, float, float, float, float) {}
void TAV_SetEnginePlaneObject(TAV_PlaneObject* plane, bool on) {
  if (plane) plane->engine_on = on ? 1 : 0;
}
void TAV_InitPlaneObject(TAV_PlaneObject*, const char*, int, dMatrix) {}
bool TAV_LoadPlaneData(const char*, TAV_PlaneObject*) { return false; }
void TAV_FirstClearPlaneObject(TAV_PlaneObject*) {}
void DrawVehiclesPlaneNormal() {}
bool TAV_PhysicTestCollision(btDynamicsWorld*, TAV_PlaneObject*) { return false; }
float GetCollisionPower(TAV_PhysicRigid*) { return 0.0f; }
void TAV_UpdatePlaneObject(TAV_PlaneObject*) {}
void TAV_SetCrashPlaneObject(TAV_PlaneObject* plane, bool crash) {
  if (plane) plane->crash = crash ? 1 : 0;
  g_camera_view = crash ? 5 : 0;
}
void GetCameraData() {}
