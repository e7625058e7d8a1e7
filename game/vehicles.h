// The flown helicopter: the helicopter types (their "vehicle.ini" definition, flight and menu
// models, normal maps and engine sounds), the helicopter record with its fuselage and rotor
// bodies on hinges and its force/torque controller, the per-frame physics with contacts, crashes
// and damage, and the three drawing passes. Leans on the engine's physics layer (TAV_Physic,
// TAV_PhysicControl), the physics world of the physic module and the content loader's slots.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "missions.h"

class TAV_PhysicRigid;
class TAV_PhysicControl;
class TAV_PhysicControlDefinition;
class btHingeConstraint;
class btGeneric6DofConstraint;

// One helicopter type's definition plus the flown helicopter's live values. Only vehicle[0] is used.
struct t_vehicle {
  float posit[3] = {0, 0, 0};  // the camera target: helicopter or pilot on foot
  int32_t start_kind = 0;      // placement rule: 0 map start, 1 the point (1, 0, 1), other none
  float heading = 0;           // degrees
  float pitch = 0;             // view pitch, degrees
  float yaw = 0;               // main-rotor turning angle, degrees
  float up_rotor_y = 0, up_rotor_z = 0;      // main-rotor pivot along the fuselage's up and right
  float back_rotor_y = 0, back_rotor_z = 0;  // rear-rotor pivot
  char name[25] = {};
  float speed_scale = 0;
  float power_factor = 0;       // rate factor of the rotor tilt
  bool back_rotor_on = false;   // a second lifting rotor at the rear with its own body
  bool back_rotor_reverse = false;
  int32_t add_max = 0;          // add-on models 0..4
  float camera_dist = 0;
  float camera_offset[2] = {0, 0};  // forward and rear reach of the airframe
  float side_offset = 0;
  float mass = 0;               // fuselage mass
  float land_height = 0;
  bool intact = true;           // false after a crash
  float speed_step = 0;
  int32_t engine_sound = 0;     // engine sound class
  float cockpit_posit[3] = {0, 0, 0};
  float water_time = 0;         // ms a water-bucket release lasts
  float height = 0, length = 0, weight = 0, speed = 0, range = 0, ceiling = 0;  // data sheet
};

extern t_vehicle vehicle[8];

// The flown helicopter.
struct TAV_Helicopter {
  uint8_t autohover = 0;
  uint8_t difficult = 0;           // any rotor contact tears the rotors off
  int32_t rope_joint_index = -1;
  float rope_radius = 0;
  float speed = 0;                 // |fuselage linear velocity|
  TAV_Ms3d_model* source_model = nullptr;  // the drawn model (m_model[0]); impact dents deform it
  TAV_Ms3d_model model;            // undamaged copy of the source model
  dMatrix start_matrix = GetIdentityMatrix();
  TAV_PhysicRigid* body = nullptr;        // fuselage
  TAV_PhysicRigid* up_rotor = nullptr;    // main rotor
  TAV_PhysicRigid* back_rotor = nullptr;  // rear lifting rotor, null when the type has none
  TAV_PhysicControl* control = nullptr;
  TAV_PhysicControlDefinition* control_definition = nullptr;
  btHingeConstraint* up_rotor_joint = nullptr;    // null: rotors torn off (wreck)
  btHingeConstraint* back_rotor_joint = nullptr;
  btGeneric6DofConstraint* rope_constraint = nullptr;
  uint8_t hoist_ready = 0;
  float hoist_len = 0;
  int32_t rescue_actor_index = -1;
  TAV_Actor rescuer;
  TAV_Actor passenger;
  int32_t passenger_index = -1;
  uint8_t actor_at_rope = 0;       // a hoist person stands at the rope end this frame
  user_joint_flare joint_flare;
  int32_t reflector_joint = -1;
  float spotlight_yaw = 0;
  float spotlight_pitch = 10;
  float spotlight_cutoff = 10;
  dMatrix spotlight_matrix = GetIdentityMatrix();
  uint32_t hook_time = 0;
  uint8_t touching = 0;
  int32_t door0_joint = -1;
  int32_t door1_joint = -1;
  float door_radius = 0;
};

extern TAV_Helicopter g_helicopter;

// Rotor at full speed, its blurred disc, the tail rotor at full speed and its disc, hook gear.
extern TAV_Ms3d_model g_model_smooth_rotor;
extern TAV_Ms3d_model g_model_smooth_rotor_add;
extern TAV_Ms3d_model g_model_smooth_back_rotor;
extern TAV_Ms3d_model g_model_smooth_back_rotor_add;
extern TAV_Ms3d_model g_model_rope_stuff;
// Normal maps of the airframe and the cabin.
extern GLuint vehnormal;
extern GLuint vehnormalint;
// The hangar's alternative paint: the "_alt" airframe and hook-gear files.
extern bool g_heli_alternative_skin;
// Pilot-fall check of a mission: 0 off, 1 armed, 2 the fall failed the mission.
extern int g_contact_force_mission_failed;
// Rotor speed measured from the main-rotor body, about 1.0 at the full rate.
extern float g_real_engine_power;

// ---- types (vehicles_types.cpp)

// Reads "vehicle.ini" of the type into vehicle[slot]; places it when asked; reloads the controller
// definition. A missing file is logged and ends the program.
void LoadVehicleData(int slot, int type, bool place);
// Parses an open "vehicle.ini" stream into v; fields whose lines are missing stay unchanged.
// Returns the number of values read (26 for a whole file).
int VehicleReadDefinition(FILE* file, t_vehicle* v);
void LoadVehicleModel(int type, bool reload, int slot);
void LoadVehicleModelForMenu(int type, bool reload, int slot);

// ---- drawing (vehicles_draw.cpp)
// Binds a texture on a texture unit (the unit stays active).
void BindTextureUnit(int unit, GLuint texture);
// The colour texture of the model's first material, 0 without one.
GLuint ModelFirstTexture(const TAV_Ms3d_model& model);
// One model into the normal buffer of the deferred lights, at the given placement.
void DrawModelNormalPass(TAV_Ms3d_model& model, const dMatrix& at);
void DrawVehicles2(float a, float b, float c, float d, bool rain_glass);
void DrawVehiclesNormal();
void DrawVehiclesMaxRotors();

// ---- record and assembly (vehicles_heli.cpp)

// Rotor placement from a fuselage matrix and a pivot offset along its up and right rows.
dMatrix HelicopterRotorMatrix(const dMatrix& fuselage, float offset_y, float offset_z);
void HelicopterCreate(TAV_Ms3d_model* model, float x, float y, float z, float yaw_deg, float mass);
void HelicopterReset();
bool HelicopterRemoveUpRotor();
bool HelicopterAddUpRotor();
void HelicopterSetSleepMode(bool allow);
void HelicopterDelete();
void HelicopterLoadDefinition(char* path);
void HelicopterUnloadDefinition();
void HelicopterDifficult(bool on);
void HelicopterGlSpotLightEnable(int n);
void HelicopterGlSpotLightDisable(int n);

// ---- per-frame physics (vehicles_update.cpp)
class btDynamicsWorld;
class btRigidBody;
// The contact scan of GetCollisionPower over a given world, with the pilot's and the rope end's
// bodies given (null: none). Sets the flags it finds (never clears them) and returns the largest
// impulse of the contacts of the fuselage or the target.
float HelicopterContactScan(btDynamicsWorld* world, TAV_PhysicRigid* fuselage,
                            TAV_PhysicRigid* main_rotor, TAV_PhysicRigid* rear_rotor,
                            TAV_PhysicRigid* target, btRigidBody* pilot, btRigidBody* rope_end,
                            bool& rotor_hit, bool& fuselage_hit, bool& target_hit,
                            bool& pilot_hit);
// Crash: the fuselage hit something at v + w > 5 while the main rotor exists, or a rotor hit
// anything in difficult mode.
bool HelicopterCrashTest(bool has_main_rotor, bool fuselage_hit, float v, float w, bool difficult,
                         bool rotor_hit);
// Load damage: a hooked load hit harder than its strength, not in the first 5000 ms after hooking.
bool HelicopterLoadDamageTest(bool mission_failed, bool target_hit, float power, float strength,
                              uint32_t now, uint32_t hook_time);
// Vertical speed of a dead helicopter, raised to -40 when it falls faster.
float HelicopterFallLimit(float vy);
void HelicopterUpdate(bool engine_on, float rotor_rate);
float GetCollisionPower(TAV_PhysicRigid* fuselage, TAV_PhysicRigid* main_rotor,
                        TAV_PhysicRigid* rear_rotor, TAV_PhysicRigid* target, bool& rotor_hit,
                        bool& fuselage_hit, bool& target_hit, bool& pilot_hit);
