// The extra aircraft: its keyword definition file and controller definition, the body with hinged
// or drawn-only parts, the per-frame flight model with its crash and camera, and its drawing.
// Leans on the engine's physics layer and controller, the physics world and the content list.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

class TAV_PhysicRigid;
class TAV_PhysicControl;
class TAV_PhysicControlDefinition;
class btHingeConstraint;
class btDynamicsWorld;

struct t_plane_part {
  float pivot[3] = {0, 0, 0};
  int32_t axis = 0;
  float rot[3] = {0, 0, 0};
  int32_t control_kind = 0;  // 0 none, 1 spins with the engine, 2 yaw input, 3 pitch input
  float control_value = 1.0f;
  float deflection = 0;
  float pivot_hi = 0;
  float mass = 0;
  btHingeConstraint* hinge = nullptr;
  TAV_Ms3d_model model;
  TAV_PhysicRigid* body = nullptr;  // null: the part is only drawn
};

struct TAV_PlaneObject {
  uint8_t engine_on = 0;
  uint8_t autohover = 0;
  uint8_t braking = 0;
  uint8_t crash = 0;
  int32_t max_part = 0;
  int32_t part_num = 0;
  int32_t collision = 0;
  float speed_max = 0;
  float maximum_height_beg = 0;
  float maximum_height_end = 0;
  float air_resistance = 0;
  float manual_brake = 0;
  float contact_brake = 0;
  float rudder_angular_up = 0;
  float rudder_angular_right = 0;
  float engine_accelerate = 0;
  float autohover_speed_angular_up = 0;
  float autohover_speed_angular_right = 0;
  float angular_front_multiplier = 0;
  float angular_right_multiplier = 0;
  float angular_up_multiplier = 0;
  float linear_front_multiplier = 0;
  float fuel = 0;
  float fuel_max = 0;
  float fuel_consumption = 0;
  float chemical_max = 0;
  int32_t chemical_joint = -1;
  t_plane_part* part = nullptr;
  float thrust = 0;
  float throttle = 0;
  float roll_input = 0, yaw_input = 0, pitch_input = 0;
  float speed = 0;
  float engine_spool = 0;
  float mass = 0;
  dMatrix start_matrix = GetIdentityMatrix();
  TAV_Ms3d_model model;
  TAV_PhysicRigid* body = nullptr;
  TAV_PhysicControl* control = nullptr;
  char* name = nullptr;
  int32_t door0_joint = -1, door1_joint = -1;
  float door_radius = 0;
  uint32_t smoke_time = 0;
};

extern TAV_PlaneObject g_plane_object;
extern TAV_PhysicControlDefinition* g_physic_control_definition_plane;

// Flight state of the aircraft.
extern bool g_plane_wheel_contact;
extern float g_test_angle[3];
extern uint8_t g_steer_type;
extern int32_t g_camera_view;
extern float g_camera_dist;
extern float g_mouse_sensitive;
extern float g_keyboard_sensitive;

void AddPhysicPlane(int index);
void TAV_ResetPlaneObject(TAV_PlaneObject* plane);
void TAV_FreePlaneObject(TAV_PlaneObject* plane);
void TAV_RenderPlaneObject(TAV_PlaneObject* plane, float a, float b, float c, float d);
void TAV_SetEnginePlaneObject(TAV_PlaneObject* plane, bool on);
void TAV_InitPlaneObject(TAV_PlaneObject* plane, const char* name, int unused, dMatrix start);
bool TAV_LoadPlaneData(const char* path, TAV_PlaneObject* plane);
void TAV_FirstClearPlaneObject(TAV_PlaneObject* plane);
void DrawVehiclesPlaneNormal();
bool TAV_PhysicTestCollision(btDynamicsWorld* world, TAV_PlaneObject* plane);
float GetCollisionPower(TAV_PhysicRigid* body);

// Releases every part slot (hinges, bodies, models) and the slot array.
void TAV_PlaneFreeParts(TAV_PlaneObject* plane);
// Thrust factor of the ceiling band: 1, fading to 0 between maximum_height_beg and
// maximum_height_end while climbing (vy > 0) at height y.
float TAV_PlaneHeightFactor(const TAV_PlaneObject* plane, float vy, float y);

// The crash rule: a contact impulse above 400 wrecks the aircraft.
bool TAV_PlaneCrashImpulse(float impulse);
// Where part p is drawn for the aircraft at M: its body, or its pivot turned by its angles.
dMatrix TAV_PlanePartMatrix(const t_plane_part& p, const dMatrix& M);

void TAV_UpdatePlaneObject(TAV_PlaneObject* plane);
void TAV_SetCrashPlaneObject(TAV_PlaneObject* plane, bool crash);
void GetCameraData();
