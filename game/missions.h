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

// ---- people, walkers and joint lights

#include "missions_actors.h"

#define MISSION_MAX_ACTORS_WALKING 50

// The people walking to a go-to point after leaving the aircraft.
struct t_actor_target {
  int32_t actor[MISSION_MAX_ACTORS_WALKING] = {};  // g_actor slots
  float point[4] = {0, 0, 0, 0};  // x, y, z, radius; y = -1: ground height; radius <= 0: none
  int32_t actor_max = 0;
};

extern t_actor_target g_actor_target;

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
  float mass = 0;           // the slot's own mass, used when a placement gives 0
  int32_t collision = 6;    // the slot's own shape code, used when a placement gives one below 0
  TAV_PhysicRigid* body = nullptr;
  TAV_PhysicControl* control = nullptr;
  TAV_PhysicControlDefinition* definition = nullptr;
  dMatrix start_matrix = GetIdentityMatrix();
};

extern TAV_Ship g_ship[20];
extern int g_ships_num;

void ShipInit();
// Loads "ship.ms3d" and "ship_phy.ini" of folder into slot 0..19 (a slot above 19 is 19),
// freeing the body, model and definition the slot held; false on a bad slot or a missing model.
bool ShipLoadData(int slot, const char* folder, bool lod);
// A new control definition for the slot read from path (the old one freed).
bool ShipLoadDefinition(int slot, const char* path);
// A body for one mission placement of ship (yaw and attitude in degrees): no body for a model
// without triangles; mass 0 and a collision below 0 take the slot's own; no gravity.
void ShipCreate(TAV_Ship* ship, float x, float y, float z, float yaw, float mass, int collision,
                dVector attitude);
// Every ship with a body, in any slot, back at its start matrix, still, afloat: state and state
// value 0, and a sinking one gets its control's hold back and no gravity.
void ShipReset();
// Deletes the ships' bodies and controls; models and definitions stay.
void ShipDelete();
// Draws every ship with a body, or one, with the model program (culled, level of detail).
void ShipRender(float mirror, float shadow, float refr);
void ShipRender(TAV_Ship* ship, float mirror, float shadow, float refr);
// The same into the deferred lights' normal buffer.
void ShipRenderNormal();
void ShipRenderNormal(TAV_Ship* ship);
// Bodies, controls, models and definitions of all slots; ship count 0.
void ShipDeleteData();

// ---- the mission

// Bounds of the mission record. Mission files are edited by players: every count a file gives is
// checked against these before anything is allocated or indexed.
#define MISSION_MAX_PARTS 100           // "#part_max" above this is refused
#define MISSION_MAX_TARGETS 20          // target slots of a part ("#target_max" stores 0..19)
#define MISSION_MAX_ACTOR_ASSIGN 50     // records of one target, one per actor slot
#define MISSION_MAX_PASSENGERS 20
#define MISSION_MAX_OBJECTS 20
#define MISSION_MAX_OBJECT_REPLACE 20
#define MISSION_MAX_FORCE_FIRE 20
#define MISSION_MAX_SHIPS 20
#define MISSION_MAX_POLE_FIRE 250000    // one entry per cell of the 500 x 500 fire grid
#define MISSION_MAX_ACTORS 50           // slots of g_actor
#define MISSION_TEXT_SIZE 512

// Part types.
#define MISSION_PART_ZONE 0
#define MISSION_PART_ZONE_HOLD 1
#define MISSION_PART_PICKUP 2
#define MISSION_PART_HOOK 3
#define MISSION_PART_DELIVER 4
#define MISSION_PART_WATER_FILL 5
#define MISSION_PART_EXTINGUISH 6
#define MISSION_PART_CARRY 9
#define MISSION_PART_DROP_WATER 10

// A person placed at a target, or a passenger record.
struct game_missions_actor_t {
  int32_t source = 0;        // g_actor_source entry
  int32_t actor_index = -1;  // g_actor slot, -1 not assigned
  int32_t animation = 0;
  uint8_t zombie = 0;
  uint8_t stop_move = 0;
  uint8_t flare_help = 0;
  uint8_t look = 0;
  int32_t hoist = 0;         // 1: rescued with the hoist
  float posit[4] = {0, 0, 0, 0};  // y = -1: ground height
};

struct game_missions_target_t {
  uint8_t done = 0;
  int32_t target_object_index = -1;  // mission object; after the build a building index; -1 none
  float target_point[4] = {0, 0, 0, 0};  // x, y, z, radius; y = -1: ground height at build
  float event_explosion[4] = {0, 0, 0, 0};
  uint8_t event_explosion_armed = 0;
  float actor_target_point[4] = {0, 0, 0, 0};
  int32_t target_actor_max = 0;
  int32_t target_point_type = 0;
  // target_actor_max records, owned by the part (a part copying targets gets its own copy).
  game_missions_actor_t* target_actor_assign = nullptr;
};

struct game_missions_pole_fire_t {
  int32_t x = 0, z = 0;  // a cell of pole, 0..499 each
};

struct game_missions_part_t {
  char* text = nullptr;          // the part's message (heap copy), or null
  char* text_monitor = nullptr;  // briefing text of the hangar monitor, or null
  char* text_console = nullptr;
  char* text_fail = nullptr;     // null: the composed default
  uint8_t actor = 0;             // 1: zones check the helicopter, 0 the pilot on foot
  int32_t type = 0;
  uint32_t time = 0;             // ms, 0 none
  uint32_t point_time = 0;       // hold time in ms
  int32_t target_max = 0;
  uint8_t target_once = 0;
  int32_t target_copy = -1;
  int32_t pole_fire_max = 0;
  int32_t target_actor_action = 0;
  int32_t actor_out_part_index = -1;
  float rope_len = 12.0f;
  int32_t rope_kind = -1;        // -1 none, 0 rescue hoist, 1 cargo hook
  int32_t actor_hero_index = 0;
  game_missions_pole_fire_t* pole_fire = nullptr;
  game_missions_target_t target[MISSION_MAX_TARGETS];
  int32_t object_unreplace = -1; // object_replace entry given back when the part completes
  uint8_t remove_rope = 0;       // the rope goes when the part completes
  uint8_t remove_object = 0;     // the mission objects go when the part completes
  int32_t passenger_max = 0;
  game_missions_actor_t passenger[MISSION_MAX_PASSENGERS];
  uint8_t search_point = 0;
  float search_point_x = 0;
  float search_point_z = 0;
};

struct game_missions_object_t {
  int32_t model = 0;
  int32_t kind = 0;  // 0 "#m_model", 1 "#b_model" (becomes a building)
  float rotation[3] = {0, 0, 0};  // yaw, pitch, roll in degrees
  float posit[4] = {0, 0, 0, 0};
};

struct game_missions_object_replace_t {
  int32_t building = -1;   // building index; below 0 the entry does nothing
  int32_t type = -1;       // building type to set
  int32_t saved_type = -1; // the type before the replacement
  uint8_t replaced = 0;    // the replacement is in force
};

struct game_missions_ship_t {
  int32_t ship = -1;       // g_ship slot, -1 placement unused
  int32_t collision = -1;  // shape code, -1 the ship's own
  float yaw = 0;
  float mass = 0;          // 0: the ship's own
  float sink = 0;
  float posit[4] = {0, 0, 0, 0};
  float attitude[4] = {0, 0, 0, 0};  // yaw, roll, pitch turns after placement, degrees
};

struct game_missions_t {
  int32_t mission_number = 1;
  int32_t part_max = 0;
  int32_t part_index = 0;
  float message_timer = 0;
  uint32_t mission_time = 0;     // ms, 0 none
  game_missions_part_t* part = nullptr;  // part_max parts
  int32_t object_replace_max = 0;
  game_missions_object_replace_t object_replace[MISSION_MAX_OBJECT_REPLACE];
  int32_t force_pole_fire_max = 0;
  game_missions_pole_fire_t force_pole_fire[MISSION_MAX_FORCE_FIRE];
  float rain = -1, clouds = -1, timeofday = -1, wind_speed = -1;  // -1 or less: unset
  float random_rain = 0, random_clouds = 0, random_timeofday = 0, random_wind_speed = 0;
  uint8_t part_started = 1;
  uint32_t last_tick = 0;
  int (*callback)(void*) = nullptr;
  uint8_t point_hold = 0;
  uint32_t mission_start_time = 0;
  uint32_t part_start_time = 0;
  uint32_t point_start_time = 0;
  uint32_t fire_time_step = 0;   // ms, 0 keep the default
  int32_t actor_max = 0;
  int32_t target_index = -1;
  int32_t reputation = 0;
  int32_t object_max = 0;
  game_missions_object_t object[MISSION_MAX_OBJECTS];
  game_missions_ship_t ship[MISSION_MAX_SHIPS];
};

extern game_missions_t g_mission;
extern bool g_mission_in_progress;
extern bool g_mission_in_progress_zone;
extern bool g_mission_failed;
extern char g_mission_text[MISSION_TEXT_SIZE];  // shown after a mission ends

// Default weather of a map day.
extern const float g_default_rain, g_default_clouds, g_default_timeofday, g_default_wind_speed;

// Part index of the loaded mission, or null when there is no such part.
game_missions_part_t* MissionPart(int index);

// Reads a mission file into g_mission; false, with the old parts kept, when it cannot be opened.
bool TAV_MissionPrepare(char* path);
// One line of a mission file; false only for a null line.
bool TAV_MissionPrepareArg(char* line, int length);
void ResetMissionPart(game_missions_part_t* part);
void TAV_RandomDay();
void TAV_DefaultDay();
bool NextMission();
bool SetMission(int n);
bool ExistMissionFile(int map, int n);
int Mission(void* data);

// Puts the loaded mission into the world (weather, fires, people, buildings, ships).
void TAV_MissionBuild();
// Releases the parts and takes out what the build added.
void TAV_MissionPartFree();
void ObjectReplace(game_missions_object_replace_t* r);
// Building b left the table and the later ones moved down: the mission's references to buildings
// follow them, and those to b name none.
void MissionBuildingRemoved(int b);
// The targets of part from into part to (a "#target_copy" part), each actor-assign list copied so
// that every part owns and releases its own.
void MissionPartCopyTargets(game_missions_part_t* to, const game_missions_part_t* from);
// Loads mission n of the current map for the hangar's briefing; false when it does not exist. A
// map from 1 up first makes that map current and loads its height picture; below 1 keeps both.
bool SetupHangarMissionData(int map, int n);

void InitMission();
void UpdateMission();
void MissionFailed();
bool MissionIsActorHeliCollision();  // fails the mission when the helicopter hits a person
void MissionPartComplette();
void MissionPartStep();
void RestartMission();
void ObjectUnReplace(game_missions_object_replace_t* r);
void RenderCheckpoint();
void RenderCheckpoint(float radius);  // door markers, then the workstation or the open targets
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
  float message_timer = 0;    // of point 0: frame units the found counter still shows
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

// Starts and ends a bucket release and emits its water particles.
void UpdateParticleWater();
// One fire spread step when due.
void UpdateFire();
// Puts out the cells under water particles that reached the ground; g_terrain_fire after it.
bool UpdateWaterFire();
// Burning cells of the 498 x 498 fire grid, and whether any burns.
int GetPoleFireMax();
bool CheckFire();
// Adds a mission tree in cell (x, z) of the grid, burning or not.
void TAV_AddUnrealTree(int x, int z, bool burning);
// The explosion effect (sound and particle bursts) at p.
void AddSimpleExplosion(dVector p);

extern bool g_terrain_fire;                       // some cell burns
extern uint32_t g_terrain_fire_time;              // g_timer of the last fire step
extern uint32_t g_terrain_fire_time_step;         // ms between fire steps
extern const uint32_t g_terrain_fire_default_time_step;  // 120000 ms
extern bool g_update_fire;     // the first extinguishing pass has run
extern bool g_heli_water_full; // the bucket holds water
extern bool g_heli_water;      // a release is under way
extern uint32_t g_heli_water_time;  // g_timer when the release started
// Clears the burning flag of the 498 x 498 fire cells and g_terrain_fire.
void PoleFireClear();

