// The level's life cycle around the physics world: dropping the terrain body before a new level,
// putting a level back to its start (helicopter, buildings, ships, pilot, camera, clocks and
// controls), settling a fresh level by clearing trees that stand inside bodies or next to people,
// and the building counters. Leans on the physics world and layer, the helicopter record, the
// building, tree and fire tables, the mission and the flight's control state.
#include <GL/glew.h>

#include <cmath>
#include <cstring>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "collision.h"
#include "gui.h"
#include "flares.h"
#include "hud.h"
#include "loading.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

namespace {
const float kDegToRad = 0.017453292f;

void StopBody(btRigidBody* body) {
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
}
}  // namespace

void FreeLevel() {
  if (!g_physic_terrain) return;
  delete g_physic_terrain;
  g_physic_terrain = nullptr;
}

void BuildingReset() {
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    physic_building_t& b = g_physic_building[i];
    if (b.mass <= 0 || !b.body || !b.body->body) continue;
    TAV_PhysicBodySetMatrix(b.body->body, b.matrix);
    StopBody(b.body->body);
  }
}

int GetPhysicBuildingNum() {
  int n = 0;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++)
    if (g_physic_building[i].mass > 0) n++;
  return n;
}

void ResetLevel() {
  // 1. Switches, field of view, engine sounds and the camera's angles.
  player.spotlight_on = false;
  g_terrain_fire_time = g_timer;
  g_control_steer_low = false;
  g_perspective = g_perspective_target = 60;
  s_enginestart = 0;
  s_enginestop = 0;
  engineonoffsound = 0;
  cam.yaw = mapstartgr;
  cam.pitch = 10;

  // 2. No fire.
  PoleFireClear();

  // 3. The helicopter back at its start, undamaged.
  HelicopterReset();

  // 4. Movable buildings back at rest.
  BuildingReset();

  // 5. The mission from its start.
  RestartMission();

  // 6. Engine loops silent, the running effects stopped.
  TAV_SetVolume(sfx[3], 0);
  TAV_SetVolume(sfx[17], 0);
  TAV_StopSound(sfx[13]);
  TAV_StopSound(sfx[19]);
  TAV_StopSound(sfx[12]);
  TAV_StopSound(sfx[2]);
  TAV_StopSound(sfx[18]);

  // 7. The camera behind the start.
  float q = -vehicle[0].pitch * kDegToRad;
  float h = vehicle[0].heading * kDegToRad;
  cam.x = vehicle[0].posit[0] - 0.7f * sinf(h) * cosf(q);
  cam.y = vehicle[0].posit[1] - 0.7f * sinf(q) + 0.4f;
  cam.z = vehicle[0].posit[2] - 0.7f * cosf(h) * cosf(q);
  cam.last_x = cam.x;
  cam.last_y = cam.y;
  cam.last_z = cam.z;

  // 8. An empty console.
  for (int i = 0; i < CONSOLE_LINES; i++) {
    console[i].text[0] = 0;
    console[i].value = 0;
  }

  // 9. Chase view, no pending fall check, intact.
  g_camera_mode = 0;
  g_contact_force_mission_failed = 0;
  vehicle[0].intact = true;

  // 10. Controls at rest, engine off.
  memset(&player, 0, sizeof(player));
  g_heli_add_rot = 0;
  g_heli_add_rot_accelerate = 0;

  // 11. Every level starts with the pilot on foot at the default placement.
  if (g_physic_player && g_physic_player->body) {
    TAV_PhysicBodySetMatrix(g_physic_player->body, g_player_default_matrix);
    StopBody(g_physic_player->body);
  } else {
    PlayerCreate(g_player_default_matrix, 0.8f, 0.3f, 50.0f);
  }
  g_player_active = true;

  // 12. No particles, no pending controller inputs.
  ResetFlares();
  if (g_control_player) g_control_player->Reset();
  if (g_helicopter.control) g_helicopter.control->Reset();

  // 13. Ships afloat at their start.
  ShipReset();

  // 14. Clocks, frame-loop state and the look angles.
  g_pause = false;
  g_time_real = g_timer = TAV_GetTime();
  g_time_pause_start = 0;
  g_time_pause = 0;
  curr_xxx = 0;
  last_xxx = 0;
  ast_y = 180;
  cam.yaw = mapstartgr;
  cam.pitch = 10;
  g_rot_y = 10;
  g_actor_target.actor_max = 0;
  g_actor_target.point[3] = 0;

  // 15. The mission's walkers.
  WalkerLevelMissionInit();

  // 16. Editor state.
  if (devmode) {
    g_editor_copy = false;
    g_editor_pos = dVector(cam.x, cam.y, cam.z, 1);
  }
}

void PrepareLevel() {
  if (!tree || !m_dynamicsWorld) return;
  btRigidBody* terrain = g_physic_terrain ? g_physic_terrain->body : nullptr;
  for (int i = 0; i < MAXTREES; i++) {
    tree_t& t = tree[i];
    if (!t.present || !t.generated) continue;
    float x = t.x, y = t.y, z = t.z;
    bool remove = false;
    btRigidBody* hit =
        TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(x, y + 1000, z), btVector3(x, y - 100, z));
    if (hit && hit != terrain) remove = true;
    for (int a = 0; a < 50 && !remove; a++) {
      const TAV_Actor& actor = g_actor[a];
      if (!actor.in_world) continue;
      if (Radius3dCollisionRadius3d(x, y, z, 10, actor.posit.x, actor.posit.y, actor.posit.z, 10))
        remove = true;
    }
    if (!remove) continue;
    t.present = 0;
    if (pole && t.cell_x >= 0 && t.cell_x < POLE_SIZE && t.cell_z >= 0 && t.cell_z < POLE_SIZE)
      pole[t.cell_x][t.cell_z].tree = 0;
  }
}
