// The game's physics world and the life cycle of a level around it: the Bullet world created at
// start-up and freed at exit, freeing, resetting and settling a level, the physics keys of building
// model comments, and the module's small shared helpers (interpolation, distances, frustum test,
// debug lines, the physics debug view). Leans on Bullet's soft/rigid world and the engine's
// physics layer (TAV_Physic), and on the level tables of the environment and actor modules.
#pragma once

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include "dMatrix.h"

class TAV_Ms3d_model;
class TAV_PhysicRigid;
struct TAV_BuildingData;

// Stick dead zone as a fraction of full deflection (0..1).
extern float g_dead_zone;

// ---- the world and its parts (created by InitPhysic, freed by FreePhysic)
extern btSoftBodyRigidBodyCollisionConfiguration* m_collisionConfiguration;
extern btCollisionDispatcher* m_dispatcher;
extern btBroadphaseInterface* m_broadphase;
extern btSequentialImpulseConstraintSolver* m_solver;
extern btSoftRigidDynamicsWorld* m_dynamicsWorld;
extern btSoftBodySolver* g_solver;  // null: Bullet's default soft-body solver
extern btSoftBodyWorldInfo m_softBodyWorldInfo;
// Shared quadric of the game's disc and cylinder drawing (outside, smooth, textured).
extern GLUquadric* g_quadratic;

// The terrain body of the current level (level generation makes it, FreeLevel drops it).
extern TAV_PhysicRigid* g_physic_terrain;

// Pilot-on-foot contact probe: the highest contact point of the pilot's body this frame, written by
// the helicopter's contact scan; y = -1000 means none.
extern dVector g_player_contact_max;

// Creates the world; true when it exists. The start-up sequence ends the program on false.
bool InitPhysic();
// Frees the world objects and whatever bodies and constraints are still in the world.
void FreePhysicWorld();
// Frees everything the flight modules own, then the world.
void FreePhysic();
// Drops the terrain body before a new level is generated.
void FreeLevel();
// Puts the level back to its start (menu level start and the restart key).
void ResetLevel();
// Removes generated trees that stand inside other bodies or next to people (first frame of a level).
void PrepareLevel();
// Puts every movable building back to its start placement at rest.
void BuildingReset();
// Number of buildings with mass > 0.
int GetPhysicBuildingNum();

// Shape code of a collision keyword ("BOX" 0, "SPHERE" 1, "CYLINDER" 5, "TRIANGLE" 6, "CONVEX" 7,
// "CONVEXHULL" 8, "COMPOUND" 9, else -1), without regard to case.
int TAV_GetCollisionType(const char* word);
// Reads "#mass", "#collision" and "#strength" of the model's comment into data; false without a
// comment (data untouched).
bool TAV_CreateCollisionFlag(TAV_BuildingData* data, TAV_Ms3d_model* model);

// a + clamp(t, 0, 1) * (b - a).
float TAV_ConversionForward(float a, float b, float t);
// Where v lies between a and b, clamped to 0..1.
float TAV_ConversionBackward(float a, float b, float v);
// Distance in the x-z plane and in space.
float TAV_GetDist2d(dVector a, dVector b);
float TAV_GetDist(dVector a, dVector b);
// The model's bounding sphere at placement against the current view frustum.
bool isFrustum(TAV_Ms3d_model* model, dMatrix placement);

// One GL line from the first point to the second.
void TAV_RenderDebugLine(float x0, float y0, float z0, float x1, float y1, float z1);
void TAV_RenderDebugLine(dVector a, dVector b);
void RenderDebugLine(float x0, float y0, float z0, float x1, float y1, float z1);
// The physics debug view (developer mode).
void DebugPhysic(bool models, bool terrain_shape, bool shapes, bool boxes);
