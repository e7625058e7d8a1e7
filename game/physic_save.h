// Developer save slots: a snapshot of the flight (helicopter and pilot bodies, ships, camera,
// control state, mission clocks and part, fire grid) kept in memory and in per-profile files, one
// quick slot and nine numbered ones, driven by developer keys. Leans on the physics layer, the
// helicopter record and the profile folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dMatrix.h"
#include "physic_controls.h"
#include "render.h"

// One ship slot of a snapshot.
struct t_mem_ship {
  uint8_t state;  // 0 floating, not 0 sinking
  int32_t value;  // carried and put back unchanged
  dMatrix matrix;
  dVector velocity;
  dVector angular_velocity;
};

constexpr int MEM_SHIPS = 20;
// The snapshot block at the head of a save file.
constexpr size_t MEM_BLOCK_SIZE = 2700;

// The snapshot of one slot (zero at start: never applied until filled).
struct TAV_MemData {
  bool valid;
  dMatrix heli_matrix;
  dMatrix up_rotor_matrix;
  dMatrix back_rotor_matrix;
  dMatrix pilot_matrix;
  dVector pilot_velocity, pilot_angular_velocity;
  dVector heli_velocity, heli_angular_velocity;
  dVector up_rotor_velocity, up_rotor_angular_velocity;
  dVector back_rotor_velocity, back_rotor_angular_velocity;
  dVector pilot_gravity, heli_gravity, up_rotor_gravity, back_rotor_gravity;
  t_camera camera;
  t_player control;
  bool player_active;
  int32_t camera_mode;
  float vehicle_value;
  bool vehicle_intact;
  bool up_rotor_attached;
  float rotor_angle;
  float rotor_rate;
  bool mission_failed;
  int32_t mission_number;
  int32_t part_index;
  int32_t time_real;
  uint32_t mission_start_time, part_start_time, point_start_time;
  int32_t ship_count;
  t_mem_ship ship[MEM_SHIPS];
};

extern TAV_MemData g_mem_data;  // the quick slot
extern TAV_MemData g_mem_slot1, g_mem_slot2, g_mem_slot3, g_mem_slot4, g_mem_slot5, g_mem_slot6,
    g_mem_slot7, g_mem_slot8, g_mem_slot9;

// The developer keys (F5/F9, left Ctrl or Alt + 1..9); true when a snapshot was loaded and applied.
bool MemLoadSave();
// Fills d from the live state.
void QuickSave(TAV_MemData* d);
// Applies d; false, with nothing changed, when d is not valid.
bool QuickLoad(TAV_MemData* d);
// Writes the slot file whole (a temporary file renamed over path); nothing when it cannot be made.
void MemSaveToFile(TAV_MemData d, const char* path);
// Reads a slot file, applies its tail (fire cells, sun and moon, mission flags) and returns the
// snapshot. A file that cannot be opened, is short or malformed, or belongs to another map or
// mission changes nothing and gives a snapshot with valid false.
TAV_MemData MemLoadFromFile(const char* path);
// The quick slot in one call each.
void QuickSave();
void QuickLoad();

// The block of a snapshot in the file's little-endian layout, and back. Decoding gives false for
// a block whose counts or values cannot be applied (ship count past the table, non-finite values).
void MemEncodeBlock(const TAV_MemData& d, uint8_t out[MEM_BLOCK_SIZE]);
bool MemDecodeBlock(const uint8_t in[MEM_BLOCK_SIZE], TAV_MemData& d);
// Path of a slot file of the active profile: slot 0 the quick slot, 1..9 the numbered ones.
bool MemSlotPath(int slot, char* out, size_t size);
