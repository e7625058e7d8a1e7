// Developer save files: the 2700-byte snapshot block written field by field in little-endian
// order, followed by the dynamic buildings, the burning fire cells, the sun and moon angles and
// the current part's target flags. The writer builds the whole file in memory and renames a
// temporary file over the slot; the reader checks every count and index and the whole length
// before it applies anything. Leans on the building, fire-grid and mission tables, the sky angles
// and the physics layer's body accessors.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "init.h"
#include "missions.h"
#include "physic_save.h"
#include "render_stages.h"
#include "terrain.h"

namespace {

constexpr int kFireCells = 498;
constexpr size_t kBuildingRecord = 96;
// Largest file the reader accepts: every count at its limit.
constexpr size_t kMaxFile = MEM_BLOCK_SIZE + 4 + MAX_BUILDINGS * kBuildingRecord + 4 +
                            (size_t)kFireCells * kFireCells * 8 + 8 + 8 + 1 + 4 +
                            MISSION_MAX_TARGETS;

// ---- little-endian writer and reader

struct Writer {
  std::vector<uint8_t>& b;
  void U8(uint8_t v) { b.push_back(v); }
  void Zero(int n) { b.insert(b.end(), n, 0); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
  }
  void I32(int32_t v) { U32((uint32_t)v); }
  void F32(float v) {
    uint32_t u;
    memcpy(&u, &v, 4);
    U32(u);
  }
  void F64(double v) {
    uint64_t u;
    memcpy(&u, &v, 8);
    for (int i = 0; i < 8; i++) b.push_back((uint8_t)(u >> (8 * i)));
  }
  void Vec(const dVector& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
    F32(v.w);
  }
  void Mat(const dMatrix& m) {
    Vec(m.front);
    Vec(m.up);
    Vec(m.right);
    Vec(m.posit);
  }
};

struct Reader {
  const uint8_t* p;
  size_t size;
  size_t at = 0;
  bool ok = true;      // false once a read ran past the end
  bool finite = true;  // false once a float read was not a finite number
  bool Has(size_t n) const { return ok && size - at >= n; }
  const uint8_t* Take(size_t n) {
    if (!Has(n)) {
      ok = false;
      return nullptr;
    }
    const uint8_t* q = p + at;
    at += n;
    return q;
  }
  uint8_t U8() {
    const uint8_t* q = Take(1);
    return q ? q[0] : 0;
  }
  void Skip(size_t n) { Take(n); }
  uint32_t U32() {
    const uint8_t* q = Take(4);
    if (!q) return 0;
    return (uint32_t)q[0] | (uint32_t)q[1] << 8 | (uint32_t)q[2] << 16 | (uint32_t)q[3] << 24;
  }
  int32_t I32() { return (int32_t)U32(); }
  float F32() {
    uint32_t u = U32();
    float v;
    memcpy(&v, &u, 4);
    if (!std::isfinite(v)) finite = false;
    return v;
  }
  double F64() {
    const uint8_t* q = Take(8);
    if (!q) return 0;
    uint64_t u = 0;
    for (int i = 0; i < 8; i++) u |= (uint64_t)q[i] << (8 * i);
    double v;
    memcpy(&v, &u, 8);
    return v;
  }
  dVector Vec() {
    float x = F32(), y = F32(), z = F32(), w = F32();
    return dVector(x, y, z, w);
  }
  dMatrix Mat() {
    dVector f = Vec(), u = Vec(), r = Vec(), p4 = Vec();
    return dMatrix(f, u, r, p4);
  }
};

void Log(const char* what, const char* path) {
  char text[700];
  snprintf(text, sizeof(text), "save slot %s: %s", what, path ? path : "");
  AddToLog(text);
}

int DynamicBuildingCount() {
  int n = 0;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++)
    if (g_physic_building[i].mass > 0) n++;
  return n;
}

bool ValidPart(int index) {
  return index >= 0 && index < MISSION_MAX_PARTS &&
         (index < g_mission.part_max || (g_mission.part_max <= 0 && index == 0));
}

// Targets of a part; a mission without parts has none.
int PartTargets(int index) {
  const game_missions_part_t* p = MissionPart(index);
  return p ? p->target_max : 0;
}

}  // namespace

void MemEncodeBlock(const TAV_MemData& d, uint8_t out[MEM_BLOCK_SIZE]) {
  std::vector<uint8_t> b;
  b.reserve(MEM_BLOCK_SIZE);
  Writer w{b};
  w.U8(d.valid ? 1 : 0);
  w.Zero(3);
  w.Mat(d.heli_matrix);
  w.Mat(d.up_rotor_matrix);
  w.Mat(d.back_rotor_matrix);
  w.Mat(d.pilot_matrix);
  for (const dVector* v : {&d.pilot_velocity, &d.pilot_angular_velocity, &d.heli_velocity,
                           &d.heli_angular_velocity, &d.up_rotor_velocity,
                           &d.up_rotor_angular_velocity, &d.back_rotor_velocity,
                           &d.back_rotor_angular_velocity, &d.pilot_gravity, &d.heli_gravity,
                           &d.up_rotor_gravity, &d.back_rotor_gravity})
    w.Vec(*v);
  const t_camera& c = d.camera;
  for (float f : {c.x, c.y, c.z, c.last_x, c.last_y, c.last_z, c.yaw, c.pitch, c.roll,
                  c.reserved[0], c.reserved[1], c.reserved[2], c.mouse_step_x, c.mouse_step_y})
    w.F32(f);
  const t_player& p = d.control;
  for (int i = 0; i < 3; i++) w.I32(p.reserved0[i]);
  w.U8(p.engine_on ? 1 : 0);
  w.Zero(3);
  w.F32(p.engine_power);
  w.F32(p.collective);
  w.F32(p.reserved1);
  w.F32(p.rotor_tilt);
  w.F32(p.reserved2[0]);
  w.F32(p.reserved2[1]);
  w.F32(p.pedal);
  w.F32(p.control_scale);
  w.F32(p.collective_rate);
  w.U8(p.spotlight_on ? 1 : 0);
  w.Zero(3);
  w.U8(d.player_active ? 1 : 0);
  w.Zero(3);
  w.I32(d.camera_mode);
  w.F32(d.vehicle_value);
  w.U8(d.vehicle_intact ? 1 : 0);
  w.U8(d.up_rotor_attached ? 1 : 0);
  w.Zero(2);
  w.F32(d.rotor_angle);
  w.F32(d.rotor_rate);
  w.U8(d.mission_failed ? 1 : 0);
  w.Zero(3);
  w.I32(d.mission_number);
  w.I32(d.part_index);
  w.I32(d.time_real);
  w.U32(d.mission_start_time);
  w.U32(d.part_start_time);
  w.U32(d.point_start_time);
  w.I32(d.ship_count);
  for (int k = 0; k < MEM_SHIPS; k++) {
    const t_mem_ship& s = d.ship[k];
    w.U8(s.state);
    w.Zero(3);
    w.I32(s.value);
    w.Mat(s.matrix);
    w.Vec(s.velocity);
    w.Vec(s.angular_velocity);
  }
  memcpy(out, b.data(), MEM_BLOCK_SIZE);
}

bool MemDecodeBlock(const uint8_t in[MEM_BLOCK_SIZE], TAV_MemData& d) {
  Reader r{in, MEM_BLOCK_SIZE};
  TAV_MemData t{};
  t.valid = r.U8() != 0;
  r.Skip(3);
  t.heli_matrix = r.Mat();
  t.up_rotor_matrix = r.Mat();
  t.back_rotor_matrix = r.Mat();
  t.pilot_matrix = r.Mat();
  dVector* vectors[] = {&t.pilot_velocity, &t.pilot_angular_velocity, &t.heli_velocity,
                        &t.heli_angular_velocity, &t.up_rotor_velocity,
                        &t.up_rotor_angular_velocity, &t.back_rotor_velocity,
                        &t.back_rotor_angular_velocity, &t.pilot_gravity, &t.heli_gravity,
                        &t.up_rotor_gravity, &t.back_rotor_gravity};
  for (dVector* v : vectors) *v = r.Vec();
  t_camera& c = t.camera;
  float* cf[] = {&c.x, &c.y, &c.z, &c.last_x, &c.last_y, &c.last_z, &c.yaw, &c.pitch, &c.roll,
                 &c.reserved[0], &c.reserved[1], &c.reserved[2], &c.mouse_step_x,
                 &c.mouse_step_y};
  for (float* f : cf) *f = r.F32();
  t_player& p = t.control;
  for (int i = 0; i < 3; i++) p.reserved0[i] = r.I32();
  p.engine_on = r.U8() != 0;
  r.Skip(3);
  p.engine_power = r.F32();
  p.collective = r.F32();
  p.reserved1 = r.F32();
  p.rotor_tilt = r.F32();
  p.reserved2[0] = r.F32();
  p.reserved2[1] = r.F32();
  p.pedal = r.F32();
  p.control_scale = r.F32();
  p.collective_rate = r.F32();
  p.spotlight_on = r.U8() != 0;
  r.Skip(3);
  t.player_active = r.U8() != 0;
  r.Skip(3);
  t.camera_mode = r.I32();
  t.vehicle_value = r.F32();
  t.vehicle_intact = r.U8() != 0;
  t.up_rotor_attached = r.U8() != 0;
  r.Skip(2);
  t.rotor_angle = r.F32();
  t.rotor_rate = r.F32();
  t.mission_failed = r.U8() != 0;
  r.Skip(3);
  t.mission_number = r.I32();
  t.part_index = r.I32();
  t.time_real = r.I32();
  t.mission_start_time = r.U32();
  t.part_start_time = r.U32();
  t.point_start_time = r.U32();
  t.ship_count = r.I32();
  for (int k = 0; k < MEM_SHIPS; k++) {
    t_mem_ship& s = t.ship[k];
    s.state = r.U8();
    r.Skip(3);
    s.value = r.I32();
    s.matrix = r.Mat();
    s.velocity = r.Vec();
    s.angular_velocity = r.Vec();
  }
  if (!r.ok || r.at != MEM_BLOCK_SIZE) return false;
  // Counts and values the loader applies to bodies, tables and the camera: every float of the
  // block must be a number (a NaN placement would poison the physics world).
  if (!r.finite || t.ship_count < 0 || t.ship_count > MEM_SHIPS || t.camera_mode < 0)
    return false;
  d = t;
  return true;
}

void MemSaveToFile(TAV_MemData d, const char* path) {
  if (!path) return;
  std::vector<uint8_t> bytes(MEM_BLOCK_SIZE);
  MemEncodeBlock(d, bytes.data());
  Writer w{bytes};
  // Dynamic buildings: saved for the record, never read back.
  w.I32(DynamicBuildingCount());
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    if (!(g_physic_building[i].mass > 0)) continue;
    TAV_PhysicRigid* r = g_physic_building[i].body;
    btRigidBody* body = r ? r->body : nullptr;
    w.Mat(body ? TAV_PhysicBodyGetMatrix(body) : GetIdentityMatrix());
    w.Vec(body ? TAV_PhysicBodyGetLinearVelocity(body) : dVector(0, 0, 0, 0));
    w.Vec(body ? TAV_PhysicBodyGetAngularVelocity(body) : dVector(0, 0, 0, 0));
  }
  int32_t burning = 0;
  if (pole)
    for (int x = 0; x < kFireCells; x++)
      for (int z = 0; z < kFireCells; z++)
        if (pole[x][z].burning) burning++;
  w.I32(burning);
  if (pole)
    for (int x = 0; x < kFireCells; x++)
      for (int z = 0; z < kFireCells; z++)
        if (pole[x][z].burning) {
          w.I32(x);
          w.I32(z);
        }
  w.F64(possx);
  w.F64(posmx);
  w.U8(g_mission_in_progress ? 1 : 0);
  if (g_mission_in_progress) {
    int part = g_mission.part_index;
    int count = 0;
    if (ValidPart(part)) count = PartTargets(part);
    if (count < 0) count = 0;
    if (count > MISSION_MAX_TARGETS) count = MISSION_MAX_TARGETS;
    w.I32(count);
    for (int t = 0; t < count; t++) w.U8(MissionPart(part)->target[t].done);
  }

  // The slot is replaced whole or not at all: a failed write leaves the previous file intact.
  char temp[600];
  int n = snprintf(temp, sizeof(temp), "%s.tmp", path);
  if (n <= 0 || (size_t)n >= sizeof(temp)) return;
  FILE* f = fopen(temp, "wb");
  if (!f) return;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = fflush(f) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(temp, path) != 0) {
    remove(temp);
    Log("could not be written", path);
  }
}

TAV_MemData MemLoadFromFile(const char* path) {
  TAV_MemData result{};
  result.valid = false;
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return result;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  bool too_big = false;
  while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0) {
    if (bytes.size() + got > kMaxFile) {
      too_big = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  fclose(f);
  if (too_big) {
    Log("too long, ignored", path);
    return result;
  }
  if (bytes.size() < MEM_BLOCK_SIZE) {
    Log("short file, ignored", path);
    return result;
  }
  TAV_MemData block{};
  if (!MemDecodeBlock(bytes.data(), block)) {
    Log("malformed snapshot, ignored", path);
    return result;
  }
  // The file must belong to the level being flown: the same mission, its part, the same ships
  // and dynamic buildings. Anything else would put foreign bodies and flags into this level.
  if (block.mission_number != g_mission.mission_number || !ValidPart(block.part_index) ||
      block.ship_count != g_ships_num) {
    Log("of another map or mission, ignored", path);
    return result;
  }

  Reader r{bytes.data(), bytes.size(), MEM_BLOCK_SIZE};
  int32_t buildings = r.I32();
  if (!r.ok || buildings < 0 || buildings > MAX_BUILDINGS || buildings != DynamicBuildingCount()) {
    Log(r.ok ? "of another map or mission, ignored" : "short file, ignored", path);
    return result;
  }
  r.Skip((size_t)buildings * kBuildingRecord);
  int32_t fires = r.I32();
  if (!r.ok || fires < 0 || fires > kFireCells * kFireCells || !r.Has((size_t)fires * 8)) {
    Log("bad fire cell count, ignored", path);
    return result;
  }
  size_t fire_at = r.at;
  for (int i = 0; i < fires; i++) {
    int32_t x = r.I32(), z = r.I32();
    if (x < 0 || x >= kFireCells || z < 0 || z >= kFireCells) {
      Log("fire cell outside the grid, ignored", path);
      return result;
    }
  }
  double sun = r.F64(), moon = r.F64();
  uint8_t in_progress = r.U8();
  int32_t targets = 0;
  size_t flags_at = 0;
  if (r.ok && in_progress) {
    targets = r.I32();
    flags_at = r.at;
    if (r.ok && (targets < 0 || targets > MISSION_MAX_TARGETS ||
                 targets != PartTargets(block.part_index))) {
      Log("target flags of another mission, ignored", path);
      return result;
    }
    r.Skip((size_t)(targets > 0 ? targets : 0));
  }
  if (!r.ok) {
    Log("short file, ignored", path);
    return result;
  }
  if (r.at != bytes.size() || !std::isfinite(sun) || !std::isfinite(moon)) {
    Log("malformed file, ignored", path);
    return result;
  }

  // Everything checked: the tail is applied.
  PoleFireClear();
  if (pole && fires > 0) {
    Reader cells{bytes.data(), bytes.size(), fire_at};
    for (int i = 0; i < fires; i++) {
      int32_t x = cells.I32(), z = cells.I32();
      pole[x][z].burning = 1;
    }
    g_terrain_fire = true;
  }
  possx = sun;
  posmx = moon;
  g_mission_in_progress = in_progress != 0;
  // The flags belong to the part that was current at the save, which the snapshot makes current
  // again; writing them into the part current now would mix two parts' targets.
  if (game_missions_part_t* part = in_progress ? MissionPart(block.part_index) : nullptr) {
    part->target_max = targets;
    for (int t = 0; t < targets; t++) part->target[t].done = bytes[flags_at + t];
  }
  return block;
}
