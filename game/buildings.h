// Map buildings: the per-map building instances with their bodies, the per-model building data
// filled by the model lists, the building drawing passes and the editor's add and remove. Draws
// go through the building-model wrappers; the building renderer fills the passes. Leans on the
// model slots, the physics layer's body type and the joint-light list record.
#pragma once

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

// Appends a building of model type model at the given placement; false when the table is full or
// the type is out of range.
bool AddBuildingAt(int model, const dMatrix& placement);
// The editor's add: a building of model type model at the editor's placement matrix.
void AddBuilding(int model);
// Removes the building at index (later ones move down); false for a bad index.
bool RemoveBuildingAt(int index);
// The editor's remove: the building selected in g_building_index.
void RemoveBuilding();
void UpdateModels();
// The buildings' periodic refresh (every 0.2 s from the frame loop); nothing to do on flat ground.
void UpdateBuildings();
void DrawBuildings(float shadowPower);
void DrawBuildingsSimple(float mirror);
void DrawBuildingsBlack();
void DrawBuildingsSSAO();
