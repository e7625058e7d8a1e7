// Developer save slots: the ten in-memory snapshots, filling one from the live flight and putting
// one back (helicopter, rotor and pilot bodies, ships, camera, controls, mission clocks), the quick
// slot in one call, and the developer keys. Leans on the physics layer, the helicopter and pilot
// records, the ship table, the mission record and the profile folder.
#include <cstdio>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_save.h"
#include "physic_update.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "vehicles.h"

// Fills a snapshot from the live flight and puts one back. QuickSave copies the camera, controls,
// mission clocks and the pilot, fuselage, rotor and ship bodies into a TAV_MemData. QuickLoad
// applies a valid snapshot, creating or deleting the pilot body and adding or dropping the rotor
// hinges before it sets their bodies. Slot 0 is the quick slot and 1..9 are the numbered ones,
// each with a per-profile file named by MemSlotPath. MemLoadSave is polled with the developer keys
// and saves or loads a slot and its file on each fresh key press.
TAV_MemData g_mem_data;
TAV_MemData g_mem_slot1, g_mem_slot2, g_mem_slot3, g_mem_slot4, g_mem_slot5, g_mem_slot6,
    g_mem_slot7, g_mem_slot8, g_mem_slot9;

namespace {

// Entry n is slot n, so the pressed digit and the file's slot number pick the same record.
TAV_MemData* const kSlots[10] = {&g_mem_data,  &g_mem_slot1, &g_mem_slot2, &g_mem_slot3,
                                 &g_mem_slot4, &g_mem_slot5, &g_mem_slot6, &g_mem_slot7,
                                 &g_mem_slot8, &g_mem_slot9};

// Converts between bullet's vectors and the engine's, carrying the fourth component both ways.
dVector Vec4(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), v.w()); }
btVector3 Bt(const dVector& v) {
  btVector3 b(v.x, v.y, v.z);
  b.setW(v.w);
  return b;
}

// A missing wrapper gives null, which SaveBody and LoadBody then skip.
btRigidBody* Body(TAV_PhysicRigid* r) { return r ? r->body : nullptr; }

// A record no body filled: a placement's matrix never has all-zero rotation rows. Files from
// before every slot was recorded hold such records above their count.
bool EmptyShipRecord(const t_mem_ship& s) {
  const dMatrix& m = s.matrix;
  const float rows = m.front.x * m.front.x + m.front.y * m.front.y + m.front.z * m.front.z +
                     m.up.x * m.up.x + m.up.y * m.up.y + m.up.z * m.up.z + m.right.x * m.right.x +
                     m.right.y * m.right.y + m.right.z * m.right.z;
  return rows == 0.0f;
}

// A null body leaves m, v, w and g untouched, so the record keeps whatever it held before.
void SaveBody(btRigidBody* b, dMatrix& m, dVector& v, dVector& w, dVector& g) {
  if (!b) return;
  m = TAV_PhysicBodyGetMatrix(b);
  v = Vec4(b->getLinearVelocity());
  w = Vec4(b->getAngularVelocity());
  g = Vec4(TAV_PhysicBodyGetGravity(b));
}

void LoadBody(btRigidBody* b, const dMatrix& m, const dVector& v, const dVector& w,
              const dVector& g) {
  if (!b) return;
  TAV_PhysicBodySetMatrix(b, m);
  b->setLinearVelocity(Bt(v));
  b->setAngularVelocity(Bt(w));
  TAV_PhysicBodySetGravity(b, Bt(g));
}

// The hinge leaves the world before it is freed, so the world holds no pointer to freed memory.
// The field is set to null, so a second call does nothing.
void DropHinge(btHingeConstraint*& hinge) {
  if (!hinge) return;
  if (m_dynamicsWorld) m_dynamicsWorld->removeConstraint(hinge);
  delete hinge;
  hinge = nullptr;
}

// A key acts once per press: its latch clears in a frame in which it is seen released.
bool Pressed(bool& latch, int key) {
  // A held key yields true only on its first polled frame. For example, holding it for three polls
  // gives true, false, false.
  if (!TAV_GetKeyboardState(key)) {
    latch = false;
    return false;
  }
  if (latch) return false;
  latch = true;
  return true;
}

}  // namespace

// Rejects a slot outside 0..9. snprintf returning size or more means the path was cut short, so it
// gives false rather than a truncated path.
bool MemSlotPath(int slot, char* out, size_t size) {
  if (!out || size == 0 || slot < 0 || slot > 9) return false;
  int n = slot == 0 ? snprintf(out, size, "%s/TUVO/%d/quick.bin", szPathfolder, activeprofile)
                    : snprintf(out, size, "%s/TUVO/%d/slot%d.bin", szPathfolder, activeprofile, slot);
  return n > 0 && (size_t)n < size;
}

void QuickSave(TAV_MemData* d) {
  if (!d) return;
  d->valid = true;
  d->camera = cam;
  d->camera_mode = g_camera_mode;
  d->vehicle_value = vehicle[0].speed_step;
  d->vehicle_intact = vehicle[0].intact;
  d->control = player;
  d->rotor_angle = g_heli_add_rot;
  d->rotor_rate = g_heli_add_rot_accelerate;
  d->player_active = g_player_active;
  d->time_real = (int32_t)g_time_real;
  d->mission_start_time = g_mission.mission_start_time;
  d->part_start_time = g_mission.part_start_time;
  d->point_start_time = g_mission.point_start_time;
  d->mission_failed = g_mission_failed;
  d->mission_number = g_mission.mission_number;
  d->part_index = g_mission.part_index;
  SaveBody(Body(g_physic_player), d->pilot_matrix, d->pilot_velocity, d->pilot_angular_velocity,
           d->pilot_gravity);
  SaveBody(Body(g_helicopter.body), d->heli_matrix, d->heli_velocity, d->heli_angular_velocity,
           d->heli_gravity);
  d->up_rotor_attached = g_helicopter.up_rotor_joint != nullptr;
  SaveBody(Body(g_helicopter.up_rotor), d->up_rotor_matrix, d->up_rotor_velocity,
           d->up_rotor_angular_velocity, d->up_rotor_gravity);
  SaveBody(Body(g_helicopter.back_rotor), d->back_rotor_matrix, d->back_rotor_velocity,
           d->back_rotor_angular_velocity, d->back_rotor_gravity);
  // The count of placements only tells a file's level apart; a placement may use any slot, so
  // every slot is recorded, and a slot without a body leaves its record empty.
  d->ship_count = g_ships_num < 0 ? 0 : (g_ships_num > MEM_SHIPS ? MEM_SHIPS : g_ships_num);
  for (int k = 0; k < MEM_SHIPS; k++) {
    t_mem_ship& s = d->ship[k];
    // Each record is zeroed first, so a slot without a body stays all-zero, which EmptyShipRecord
    // spots on load.
    s = t_mem_ship{};
    btRigidBody* b = Body(g_ship[k].body);
    if (!b) continue;
    s.state = g_ship[k].state;
    s.value = g_ship[k].value;
    s.matrix = TAV_PhysicBodyGetMatrix(b);
    s.velocity = Vec4(b->getLinearVelocity());
    s.angular_velocity = Vec4(b->getAngularVelocity());
  }
}

bool QuickLoad(TAV_MemData* d) {
  if (!d || !d->valid) return false;
  cam = d->camera;
  g_camera_mode = d->camera_mode;
  vehicle[0].speed_step = d->vehicle_value;
  vehicle[0].intact = d->vehicle_intact;
  player = d->control;
  g_heli_add_rot = d->rotor_angle;
  g_heli_add_rot_accelerate = d->rotor_rate;
  g_player_active = d->player_active;
  // The game clock (real time less paused time) carries on from the saved real-time value.
  g_time_pause = g_time_real - (uint32_t)d->time_real;
  g_mission.mission_start_time = d->mission_start_time;
  g_mission.part_start_time = d->part_start_time;
  g_mission.point_start_time = d->point_start_time;
  g_mission_failed = d->mission_failed;
  g_mission.mission_number = d->mission_number;
  // A part index outside the table leaves the current part in place.
  if (d->part_index >= 0 && d->part_index < MISSION_MAX_PARTS) g_mission.part_index = d->part_index;

  if (d->player_active) {
    // A missing pilot body is created at the saved placement before the saved motion is applied to
    // it.
    if (!Body(g_physic_player)) PlayerCreate(d->pilot_matrix, 0.8f, 0.3f, 50.0f);
    LoadBody(Body(g_physic_player), d->pilot_matrix, d->pilot_velocity, d->pilot_angular_velocity,
             d->pilot_gravity);
  } else {
    PlayerDelete();
  }

  LoadBody(Body(g_helicopter.body), d->heli_matrix, d->heli_velocity, d->heli_angular_velocity,
           d->heli_gravity);
  // When attached, only the upper rotor's hinge is rebuilt here. When detached, both hinges are
  // dropped.
  if (d->up_rotor_attached) {
    if (!g_helicopter.up_rotor_joint && g_helicopter.body) HelicopterAddUpRotor();
  } else {
    DropHinge(g_helicopter.up_rotor_joint);
    DropHinge(g_helicopter.back_rotor_joint);
  }
  LoadBody(Body(g_helicopter.up_rotor), d->up_rotor_matrix, d->up_rotor_velocity,
           d->up_rotor_angular_velocity, d->up_rotor_gravity);
  LoadBody(Body(g_helicopter.back_rotor), d->back_rotor_matrix, d->back_rotor_velocity,
           d->back_rotor_angular_velocity, d->back_rotor_gravity);

  for (int k = 0; k < MEM_SHIPS; k++) {
    TAV_Ship& ship = g_ship[k];
    btRigidBody* b = Body(ship.body);
    const t_mem_ship& s = d->ship[k];
    if (!b || EmptyShipRecord(s)) continue;
    // Only a change of state switches the physics. Sinking turns the stabilisers off and sets
    // gravity to -10 on y, while floating again turns them on with zero gravity. An unchanged
    // state keeps the body's current settings.
    if (s.state != 0 && ship.state == 0) {
      if (ship.control) {
        ship.control->EnableLinearStabilise(false);
        ship.control->EnableAngularStabilise(false);
      }
      TAV_PhysicBodySetGravity(b, btVector3(0, -10, 0));
    } else if (s.state == 0 && ship.state != 0) {
      if (ship.control) {
        ship.control->EnableLinearStabilise(true);
        ship.control->EnableAngularStabilise(true);
      }
      TAV_PhysicBodySetGravity(b, btVector3(0, 0, 0));
    }
    ship.state = s.state;
    ship.value = s.value;
    TAV_PhysicBodySetMatrix(b, s.matrix);
    b->setLinearVelocity(Bt(s.velocity));
    b->setAngularVelocity(Bt(s.angular_velocity));
  }
  return true;
}

void QuickSave() {
  char path[600];
  QuickSave(&g_mem_data);
  // The in-memory slot is always refreshed; the file is written only when its path fits.
  if (MemSlotPath(0, path, sizeof(path))) MemSaveToFile(g_mem_data, path);
}

void QuickLoad() {
  char path[600];
  if (!MemSlotPath(0, path, sizeof(path))) return;
  // A file that fails to load gives a snapshot with valid false, so the call below changes
  // nothing.
  g_mem_data = MemLoadFromFile(path);
  QuickLoad(&g_mem_data);
}

bool MemLoadSave() {
  // Static, so the latches carry over from one frame's poll to the next.
  static bool ctrl_latch[10], alt_latch[10], f5_latch, f9_latch;
  char path[600];
  for (int n = 1; n <= 9; n++)
    if (!TAV_GetKeyboardState(0x30 + n)) ctrl_latch[n] = alt_latch[n] = false;
  // Ctrl is tested first, so with both modifiers held the digits save.
  if (TAV_GetKeyboardState(0xA2)) {
    for (int n = 1; n <= 9; n++) {
      if (!Pressed(ctrl_latch[n], 0x30 + n)) continue;
      QuickSave(kSlots[n]);
      if (MemSlotPath(n, path, sizeof(path))) MemSaveToFile(*kSlots[n], path);
    }
  } else if (TAV_GetKeyboardState(0xA4)) {
    for (int n = 1; n <= 9; n++) {
      if (!Pressed(alt_latch[n], 0x30 + n)) continue;
      *kSlots[n] = MemSlotPath(n, path, sizeof(path)) ? MemLoadFromFile(path) : TAV_MemData{};
      return QuickLoad(kSlots[n]);
    }
  }
  // F5 saves the quick slot and F9 loads it from its file.
  if (Pressed(f5_latch, 0x74)) QuickSave();
  if (Pressed(f9_latch, 0x78)) {
    g_mem_data = MemSlotPath(0, path, sizeof(path)) ? MemLoadFromFile(path) : TAV_MemData{};
    return QuickLoad(&g_mem_data);
  }
  return false;
}
