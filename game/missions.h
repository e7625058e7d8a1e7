// The world's actors and the mission: people (mission actors and walkers), ships, lights bound to
// model joints, the mission record with its per-frame logic, sightseeing points, wind and the
// terrain fire. The flight code reaches them through these records and calls; here they hold the
// state the flight relies on and do the least it asks, and the mission module fills them in.
// Leans on the model record, the engine's physics layer and the terrain grid.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

class TAV_PhysicRigid;
class TAV_PhysicControl;
class TAV_PhysicControlDefinition;
class btRigidBody;

// ---- people and walkers

// A person model that mission actors are cloned from.
typedef TAV_Ms3d_model TAV_ActorSource;

struct TAV_Actor {
  TAV_Ms3d_model model;     // a clone of its source, owned
  uint8_t in_world = 0;     // the person exists in the level
  uint8_t visible = 0;      // drawn and touchable
  uint8_t boarding = 0;     // the flag after `visible`: the person is walking to the helicopter
  uint8_t hoist = 0;        // the person waits for the rescuer's hoist
  uint8_t rope_connect = 0; // the hoist end is within reach of the person
  int32_t animation = -1;   // current animation set, -1 none
  dVector posit = dVector(0, 0, 0, 1);
};

// A person walking a walker program.
struct t_actor_walker {
  TAV_Ms3d_model model;
  TAV_PhysicRigid* body = nullptr;
  uint8_t active = 0;
  dMatrix matrix = GetIdentityMatrix();
};

// The people a mission part points at.
struct t_actor_target {
  int32_t actor_max = 0;
  float radius = 0;
};

extern TAV_Actor g_actor[50];
extern TAV_ActorSource g_actor_source[27];
extern TAV_Ms3d_model g_actor_animation_source[30];
extern t_actor_walker g_walker[100];
extern t_actor_target g_actor_target;

void ActorClone(TAV_Actor* a, TAV_ActorSource* src);
void ActorSetAnimation(TAV_Actor* actor, int anim);
void ActorUpdate();
void ActorRender(float reflection, float refraction);
void ActorRenderShadow();
void RenderActorFlare();
void WalkerLevelMissionInit();
void WalkerModelFree();

// ---- ships

struct TAV_Ship {
  TAV_Ms3d_model model;
  int32_t value = 0;        // carried by the developer save unchanged
  uint8_t state = 0;        // 0 floating, not 0 sinking
  int32_t state_value = 0;
  float speed = 0;
  float last_speed = 0;
  float target_height = 0;  // height target of the floating control
  float sink_rate = 0;
  TAV_PhysicRigid* body = nullptr;
  TAV_PhysicControl* control = nullptr;
  TAV_PhysicControlDefinition* definition = nullptr;
  dMatrix start_matrix = GetIdentityMatrix();
};

extern TAV_Ship g_ship[20];
extern int g_ships_num;

void ShipInit();
// Loads "ship.ms3d" and "ship_phy.ini" of folder into slot 0..19; false on a bad slot or file.
bool ShipLoadData(int slot, const char* folder, bool lod);
void ShipRender(float a, float b, float c);
void ShipDeleteData();

// ---- lights bound to model joints

#define JOINT_FLARE_GROUPS 8
#define JOINT_FLARE_MAX 32

struct user_joint_flare {
  int32_t count = 0;
  int32_t joint[JOINT_FLARE_MAX] = {};
  int32_t group[JOINT_FLARE_MAX] = {};
};

void JointFlareInit();
void GenJointFlaresData();
void KillJointFlaresData();
void JointFlareGroupSetOn(int group, bool on);
void JointFlareGroupSetSize(int group, float size);
void JointFlareGroupSetColor(int group, float r, float g, float b, float a);
void JointFlareGroupSetTexture(int group, GLuint texture);
void JointFlareGroupSetTime(int group, int onMs, int offMs);
// Collects the model's joints whose comments name a joint-light group ("#flare0".."#flare7").
void AssignJointFlare(user_joint_flare* list, TAV_Ms3d_model* model);
void JointFlareUpdate();
void JointFlareRender(user_joint_flare* list, TAV_Ms3d_model* model, btRigidBody* body);
void BuldingsRenderJointFlare();
void ActorWalkerRenderJointFlare();
void DrawSimpleJointFlareBeg();
void DrawSimpleJointFlareEnd();

// ---- the mission

#define MISSION_MAX_PARTS 32
#define MISSION_MAX_TARGETS 20
#define MISSION_MAX_ACTOR_ASSIGN 16
#define MISSION_MAX_OBJECT_REPLACE 64

struct t_actor_assign {
  int32_t actor_index = -1;  // index into g_actor
  uint8_t hoist = 0;
};

struct game_missions_target_t {
  int32_t target_object_index = -1;  // a building index, -1 none
  float target_point[4] = {0, 0, 0, 0};  // x, y, z, radius
  int32_t target_actor_max = 0;
  t_actor_assign target_actor_assign[MISSION_MAX_ACTOR_ASSIGN];
  uint8_t done = 0;
};

struct game_missions_part_t {
  int32_t type = 0;
  int32_t target_max = 0;
  game_missions_target_t target[MISSION_MAX_TARGETS];
  uint8_t search_point = 0;
  float search_point_x = 0;
  float search_point_z = 0;
  int32_t actor_hero_index = 0;
  int32_t rope_kind = 0;
  uint8_t remove_rope = 0;       // "#remove_rope": the rope goes when the part's people are taken
  uint8_t remove_object = 0;     // the mission objects go when the part's people are taken
  int32_t object_unreplace = -1; // object_replace entry given back then, -1 none
  char* text = nullptr;          // the part's message (heap copy of the mission reader), or null
  char* text_monitor = nullptr;  // briefing text of the hangar monitor, or null
};

struct game_missions_object_replace_t {
  int32_t building = -1;  // building index
  int32_t type = -1;      // the building's saved type
};

struct game_missions_t {
  int32_t mission_number = 0;
  int32_t part_max = 0;
  int32_t part_index = 0;
  game_missions_part_t part[MISSION_MAX_PARTS];
  int32_t object_max = 0;
  game_missions_object_replace_t object_replace[MISSION_MAX_OBJECT_REPLACE];
  float message_timer = 0;
  float wind_speed = -1;  // -1 unset
  uint32_t mission_start_time = 0;
  uint32_t part_start_time = 0;
  uint32_t point_start_time = 0;
};

extern game_missions_t g_mission;
extern bool g_mission_in_progress;
extern bool g_mission_failed;

void InitMission();
void UpdateMission();
void MissionFailed();
void MissionIsActorHeliCollision();
void MissionPartComplette();
void MissionPartStep();
void RestartMission();
void ObjectUnReplace(game_missions_object_replace_t* r);
void RenderCheckpoint();
void RenderSightseeingPoints();
void UpdateTargetPointsAnimation();
void RenderMissionProgressTime();
void RenderDebugMissionTime();
void MissionDebug();
void DialogLabel(const char* text, float timer, unsigned flags);

// ---- sightseeing

struct t_sightseeing_point {
  float x = 0, y = 0, z = 0;
  uint8_t visited = 0;
  int32_t visited_count = 0;  // of point 0: the visited points of the map
};

extern t_sightseeing_point sightpoints[10][100];
void CheckSightseeingPointsToPlayerCollision();

// ---- weather, water and fire

struct t_wind {
  float angle = 0;  // degrees
  float speed = 0;
};

extern t_wind wind;

// Height measure below the helicopter, 0..1 (1.0 when nothing is below within reach); written by
// the mission markers each frame, read by the flight model as element 0.
extern float g_landy_len[1];
void TAV_CalculateWind(float strength);

void UpdateParticleWater();
void UpdateFire();
void UpdateWaterFire();

extern bool g_terrain_fire;                       // some cell burns
extern uint32_t g_terrain_fire_time;              // g_timer of the last fire step
extern uint32_t g_terrain_fire_time_step;         // ms between fire steps
extern const uint32_t g_terrain_fire_default_time_step;  // 120000 ms
// Clears the burning flag of the 498 x 498 fire cells and g_terrain_fire.
void PoleFireClear();

// ---- mission build and hangar set-up
void TAV_MissionBuild();
void TAV_MissionPartFree();
void InitSightseeingFile();
// Loads mission `mission` of map `map` (-1: the current map) for the hangar monitor.
void SetupHangarMissionData(int map, int mission);
// The mission's cloud and rain amounts mapped into lo..hi.
float MissionGetClouds(float lo, float hi);
float MissionGetRain(float lo, float hi);
