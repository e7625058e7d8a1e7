// Map buildings: the per-map building instances with their bodies, the per-model building data
// filled by the model lists, the animated building models, the building drawing passes with their
// range and level-of-detail rules, and the editor's add, remove and re-seating. Leans on the
// model slots, the physics layer's body type and the joint-light list record.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "dMatrix.h"
#include "missions.h"

class TAV_PhysicRigid;

constexpr int MAX_BUILDINGS = 3000;
constexpr int MAX_BUILDING_MODELS = 300;

struct building_t {
  int32_t type;    // model type: index into b_model and g_building_data
  dMatrix matrix;  // placement
  uint8_t used;    // the slot holds a building
  uint8_t mission;   // appended by a mission's build: not one of the map's own buildings
  int32_t map_type;  // the type the map gives it; a mission's replacement changes only type
  float x, y, z;   // world position, x and z clamped into the map, y not below 0
  int32_t cell_x, cell_z;  // pole row and cell under the building
  float camera_distance;   // ground distance from the camera
};
struct physic_building_t {
  float mass;               // above 0 for dynamic buildings
  int32_t collision;        // collision shape code, -1 none
  dMatrix matrix;           // start placement
  TAV_PhysicRigid* body;    // null for none
};
struct TAV_BuildingData {
  float mass;          // 0: static model
  float strength;
  int32_t collision;   // -1 none
  int32_t smoke_type;
  int32_t smoke_joint;  // -1 none
  bool alpha_zero;
  float anim_speed;
  float nodetail;      // 1.0: no detail texture
  user_joint_flare joint_flare;
};

extern building_t building[MAX_BUILDINGS];
extern int MAXBUILDINGS;  // buildings in use
extern physic_building_t g_physic_building[MAX_BUILDINGS];
extern TAV_BuildingData g_building_data[MAX_BUILDING_MODELS];
// Buildings whose model carries joint lights.
extern int32_t g_building_joint_render_list_index[MAX_BUILDINGS];
extern int32_t g_building_joint_render_list_max;

// Reads a placement file into the building table (types and start matrices, MAXBUILDINGS). A
// missing file leaves no buildings silently; a file with a count out of 0..MAX_BUILDINGS, a model
// slot out of range or fewer bytes than its count needs, or one that exists but cannot be read, is
// refused with a log line (and *refused set) and leaves no buildings. True when buildings were read.
bool ReadBuildingFile(const char* path, bool* refused = nullptr);
// Writes the map's own buildings to a placement file (a mission's buildings left out, each with the
// type the map gives it), each at its body's current matrix (the start matrix when it has no body).
// The old file stays whole when writing fails ("no bdgs.ini" logged).
bool WriteBuildingFile(const char* path);
// Whether the last level generation refused its map's placement file: the table then lacks the
// map's buildings, and the editor must not write it over the file.
bool BuildingFileRefused();
// "gfx/maps/mapNN/bdgs.ini" of the given map.
void BuildingFilePath(int map, char* out, size_t size);
// Level generation's building step: reads the map's placement file, deletes every old building
// body, levels the ground under each building and gives each its body.
void PlaceMapBuildings(int map);
// Record i's position and cells from its start matrix (x, z clamped into the map, y not below 0).
void SetBuildingPlace(int i);
// A new body for building i of model type at its start matrix, replacing the old one: static when
// the model's mass is 0 or still is set, dynamic otherwise.
void CreateBuildingBody(int i, int type, bool still = false);
// Rebuilds the joint-light list from all buildings.
void RebuildBuildingJointList();

// Appends a building of model type model at the given placement, one of the map's own; false when
// the table is full or the type is out of range.
bool AddBuildingAt(int model, const dMatrix& placement);
// The editor's add: a building of model type model at the editor's placement matrix.
void AddBuilding(int model);
// Removes the building at index (later ones move down); false for a bad index.
bool RemoveBuildingAt(int index);
// The editor's remove: the building selected in g_building_index.
void RemoveBuilding();
// Removes exactly the buildings a mission's build appended (later ones move down, the mission's
// building references follow); the map's own buildings stay. Returns how many went.
int RemoveMissionBuildings();
void UpdateModels();
// Level-of-detail model for a ground distance with lods models: one step every 50 units, -1 the
// full model.
int LodForDistance(float distance, int lods);
// The "#TextureUnit4" texture of the model's first material, 0 without one.
GLuint ModelFirstUnit4Texture(const TAV_Ms3d_model& model);
// The buildings' periodic refresh (every 0.2 s from the frame loop): chimney smoke and camera
// distances of the buildings on near cells.
void UpdateBuildings();
// The draw passes. A building is drawn when its camera distance is within its model's reach
// times the pass's range and its model lies in view, at the level of detail of its distance.
// Main pass (counts allbuildingcount).
void DrawBuildings(float shadowPower);
// Water reflection and refraction (roty -1 or 1): always the coarsest model.
void DrawBuildingsSimple(float roty);
// Black silhouettes (god-ray occlusion, shadow casters): bodies nearer than 450 units.
void DrawBuildingsBlack();
// Normals and depth for the ambient occlusion.
void DrawBuildingsSSAO();
// Normals for the deferred lights.
void DrawBuildingsNormal();
extern int allbuildingcount;  // buildings drawn by the last main or reflection pass
extern float returnmodelviewb[16];
// The transpose of m into returnmodelviewb; returns its last element.
float FastInvert4bd(const float* m);

// The editor's re-seating of bodies (records and bdgs.ini unchanged until the next save): every
// building, or building i (nothing outside the table), set down on what a ray finds below it, or
// on the terrain height at its record's place; never below 0.
void BuildingToRayCast();
void BuildingToRayCast(int i);
void BuildingToLand();
void BuildingToLand(int i);
