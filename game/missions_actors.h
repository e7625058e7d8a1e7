// People and the lights on models: mission actors (cloned person models with shared animation
// sets), walkers that follow program files of points and animation steps, and the joint lights
// (flares bound to model joints, blinking by group) with the actors' signal flares. Leans on the
// model record, the engine's physics layer, the terrain height and the frame's clocks.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

class TAV_PhysicRigid;
class btRigidBody;

// ---- actors

// A person (or vehicle) model that actors are cloned from.
typedef TAV_Ms3d_model TAV_ActorSource;

#define ACTOR_MAX 50
#define ACTOR_SOURCE_MAX 27
#define ACTOR_ANIMATION_MAX 30

struct TAV_Actor {
  uint8_t in_world = 0;      // slot in use, placed in the world
  uint8_t hit = 0;           // struck by the helicopter
  uint8_t visible = 0;       // drawn and updated; cleared when the person boards
  uint8_t released = 0;      // set down from the aircraft; leaves the world beyond 250 units
  uint8_t rope_connect = 0;  // a hoist person stands inside the rope zone
  uint8_t stop_move = 0;     // never walks to the rope end
  uint8_t flare_help = 0;    // fires signal flares
  uint8_t zombie = 0;        // walks with "walk-b", slower
  int32_t move = 0;          // 0 standing, 1 walking, 2 running
  float look = 0;            // non-zero: turns to face the helicopter or the pilot
  int32_t hoist = 0;         // 1 = rescued with the hoist
  int32_t anim = -1;         // current animation, -1 none
  int32_t actor_run = 3;     // running animation
  int32_t actor_walk = 2;    // walking animation
  int32_t anim_base = 0;     // the assigned animation, restored after a crouch
  dVector posit = dVector(0, 0, 0, 1);
  float yaw = 0;             // heading, degrees about the up axis
  float flare_posit[3] = {0, 0, 0};
  float flare_speed = 0;     // vertical speed of the flare, units per frame
  uint32_t flare_time = 0;   // g_timer when the last flare ended
  int32_t flare_delay = 0;   // ms after flare_time before the next flare
  uint8_t flare_active = 0;  // a flare is in flight
  TAV_Ms3d_model model;      // own clone of the source, owned
};

extern TAV_Actor g_actor[ACTOR_MAX];
extern TAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
extern TAV_Ms3d_model g_actor_animation_source[ACTOR_ANIMATION_MAX];

// Frees what the actor's model owns and makes it a clone of src; anim becomes -1.
void ActorClone(TAV_Actor* a, TAV_ActorSource* src);
// Unloads the actor's model and takes it out of the world.
void ActorFree(TAV_Actor* a);
// Copies every field of src into dst, the model as a clone of its own.
void ActorCopy(TAV_Actor* dst, TAV_Actor* src);
void ActorSetAnimation(TAV_Actor* a, int anim);
void ActorSetAnimation(TAV_Actor* a, int anim, bool loop);
void ActorUpdateMove(TAV_Actor* a, int anim);
// Whether the sphere touches a turning main or tail rotor.
bool ActorHeliUpRotorCollision(dVector posit, float radius);
// The rotor test the actor and walker updates use (radius 0.6).
bool ActorHeliUpRotorCollision(dVector posit);
void ActorUpdate(TAV_Actor* a);
void ActorUpdateAnimUpRotor(TAV_Actor* a, bool under_rotor);
// The frame driver: the mission actors, the hoist figures and the walkers.
void ActorUpdate();
void ActorRender(TAV_Actor* a, float reflection, float refraction);
void ActorRender(float reflection, float refraction);
void ActorRenderNormal(TAV_Actor* a);
void ActorRenderNormal();
void ActorRenderShadow();
// The actor's placement: yaw about the up axis, then its position.
dMatrix ActorMatrix(const TAV_Actor* a);

// ---- lights bound to model joints

#define JOINT_FLARE_GROUPS 8
#define JOINT_FLARE_MAX 31

struct t_joint_flare_pair {
  int32_t joint = -1;  // joint index in the model
  int32_t group = 0;   // 0..7
};

struct user_joint_flare {
  int32_t count = 0;
  t_joint_flare_pair flare[JOINT_FLARE_MAX];
};

struct t_joint_flare_group {
  uint8_t on = 0;
  int32_t time_off = 0;      // ms an unlit blinking group waits
  int32_t time_on = 0;       // ms a lit blinking group stays lit
  uint32_t switch_time = 0;  // g_timer at the last switch
  float size = 0;
  float color[4] = {0, 0, 0, 0};
  uint32_t texture = 0;
};

struct t_joint_flare {
  int32_t count = 0;  // groups in use: one above the highest group any model names
  t_joint_flare_group group[JOINT_FLARE_GROUPS];
};

extern t_joint_flare g_joint_flare;

// The batch of flare billboards of one frame (4 vertices each).
#define JOINT_FLARE_BATCH_FLOATS 100000
extern float fverts[JOINT_FLARE_BATCH_FLOATS], ftexs[JOINT_FLARE_BATCH_FLOATS],
    fcols[JOINT_FLARE_BATCH_FLOATS], fnorms[JOINT_FLARE_BATCH_FLOATS];
extern int ftv, ftt, ftc, ftn;  // index of the last float written, -1 when empty
extern int ffmaxvbo;            // vertices drawn by the last batch

void JointFlareInit();
void GenJointFlaresData();
void KillJointFlaresData();
void JointFlareGroupSetOn(int group, bool on);
void JointFlareGroupSetSize(int group, float size);
void JointFlareGroupSetColor(int group, float r, float g, float b, float a);
void JointFlareGroupSetTexture(int group, GLuint texture);
void JointFlareGroupSetTime(int group, int time_off, int time_on);
// Collects the model's "#flare_group%d_num%d" joints (at most 31).
void AssignJointFlare(user_joint_flare* list, TAV_Ms3d_model* model);
// The same with "#walker_flare_group%d_num%d".
void AssignJointFlareWalker(user_joint_flare* list, TAV_Ms3d_model* model);
void JointFlareUpdate();
void JointFlareRender(user_joint_flare* list, TAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender(user_joint_flare* list, TAV_Ms3d_model* model, dMatrix matrix, int state);
void JointFlareRender2(user_joint_flare* list, TAV_Ms3d_model* model, btRigidBody* body);
void JointFlareRender2(user_joint_flare* list, TAV_Ms3d_model* model, dMatrix matrix, int state);
void BuldingsRenderJointFlare();
void ActorWalkerRenderJointFlare();
void DrawSimpleJointFlareBeg();
// Appends one billboard; false when the batch is full.
bool DrawSimpleJointFlare(float d, float x, float y, float z, float size, float rotation,
                          float width, float height, float r, float g, float b, float a, float u0,
                          float u1, int sx, int sy, float depth);
void DrawSimpleJointFlareEnd();
// The signal flares of the current part's mission actors.
void RenderActorFlare();
// A signal flare is dim while it climbs fast and brightest at the top: 1 - |speed|, 0..1.
float SignalFlareBrightness(float flare_speed);

// ---- walkers

#define WALKER_MAX 100
#define WALKER_POINT_MAX 100
#define WALKER_STEP_MAX 10

struct t_point_anim_data {
  uint8_t loop = 0;
  int32_t index = 0;  // animation number
  int32_t delay = 0;  // longest duration of a looping step, ms
};

struct t_program_point {
  uint8_t repeat = 0;
  float rad = 0;
  float posit[3] = {0, 0, 0};
  int32_t idle = 0;     // percent chance to stop here
  int32_t reverse = 0;  // percent chance to turn back
  int32_t next = 0;
  int32_t prev = 0;
  int32_t point_anim_max = 0;
  t_point_anim_data point_anim_data[WALKER_STEP_MAX];
};

struct t_actor_walker {
  uint8_t vehicle = 0;
  float vehicle_speed = 0;
  int32_t drive = 0;  // 0 stopped, 1 braking, 2 driving
  TAV_PhysicRigid* body = nullptr;
  uint8_t actor_collision = 0;
  uint8_t visible = 0;
  uint8_t idle = 0;
  uint8_t step_loop = 0;
  uint8_t actor_raycast = 0;
  float actor_y = 0;
  int32_t step_anim = 0;
  int32_t step_delay = 0;
  int32_t point_max = 0;
  t_program_point point[WALKER_POINT_MAX];
  TAV_Actor actor;
  dMatrix matrix = GetIdentityMatrix();
  float target_posit[4] = {0, 0, 0, 1};
  int32_t actor_index = 0;
  int32_t point_index = 0;
  int32_t target_index = 0;
  float target_yaw = 0;
  uint8_t walking = 0;
  uint8_t reverse_dir = 0;
  uint8_t reverse_dir_prev = 0;
  float speed = 0;
  int32_t step_time = 0;
  int32_t stop_delay = 0;
  user_joint_flare joint_flare;
};

extern t_actor_walker g_walker[WALKER_MAX];
extern int g_walker_max;
extern int g_walker_level_max;
extern float g_program_point_rad;
extern int g_program_point_idle;
extern int g_program_point_reverse;
extern float g_program_default_y;

void ActorWalkerInitDefault(t_actor_walker* w);
void WalkerInitDefaultData();
bool ActorWalkerLoadProgram(t_actor_walker* w, const char* path);
bool ActorWalkerSaveProgram(t_actor_walker* w, const char* path);
// Copies the program part of from into to: actor kind, run and walk animations, height, ray-cast
// and collision flags, the point count and the points. Nothing else of to changes.
void ActorWalkerCopyProgram(t_actor_walker* to, const t_actor_walker* from);
// Copies every field of src into dst, the model as a clone of its own; dst's model and body are
// released first and the copy has no body.
void ActorWalkerCopy(t_actor_walker* dst, t_actor_walker* src);
// Takes walker index out of the table: later walkers move down whole (models copied deeply,
// bodies handed over) and g_walker_max drops by one; g_walker_level_max is not changed.
void WalkerRemove(int index);
void ActorWalkerModelInit(t_actor_walker* w, int anim);
void ActorWalkerModelFree(t_actor_walker* w);
void ActorWalkerSetStartPosition(t_actor_walker* w, int point, float y);
void WalkerLevelInit();
void WalkerLevelBuildingsInit();
void WalkerLevelMissionInit();
void WalkerMissionModelFree();
void WalkerModelFree();
void ActorWalkerRender(t_actor_walker* w);
void WalkerRender(float reflection, float refraction);
void WalkerRenderNormal();
void WalkerRenderShadow();
void ActorWalkerUpdate(t_actor_walker* w, bool);
void WalkerUpdate();
