// The campaign: nine missions on each of maps 1-5. Map 1 teaches one part kind after another;
// later maps combine them with time limits, weather, ships and building replacements. The
// mission files are written from the tables here (a developer step, the files are kept in the
// repository); the voice-overs (each part's text, the success, and the briefing spoken over the
// level start's fly-by) are spoken from the same texts with espeak-ng at build time and encoded
// to Ogg Vorbis. Leans on the shared writers and the Vorbis encoder.
#include "missions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../game/hangar.h"
#include "buildings.h"
#include "helicopters.h"
#include "islands.h"
#include "sound.h"
#include "util.h"

namespace content {
namespace {

// Part kinds of the mission files (the numbers the game reads after "#type").
enum Kind { kZone = 0, kHold = 1, kPickup = 2, kHook = 3, kDeliver = 4, kFill = 5, kExtinguish = 6, kCarry = 9, kDrop = 10 };

// Where a part's goal lies: near the mission's site (offset dx, dz), at one of the island's
// landmarks, or on the sea near the site.
enum Where { kNear, kBase, kTown, kHarbour, kHospital, kLighthouse, kSeaNear };

// One part as written: its kind, texts and where its goal lies.
struct PartSpec {
  Kind kind;
  const char* text;     // message when the part starts, also its voice-over
  const char* monitor;  // briefing line on the hangar monitor
  float dx, dz;         // goal offset from the site (kNear, kSeaNear)
  int people;           // people at the goal (pickup and hoist parts)
  int hold;             // hold time in seconds
  Where where;
};

struct MissionSpec {
  const char* title;
  const char* end;  // text after the mission ends
  int reputation;
  int time;      // whole-mission limit in seconds, 0 none
  float rain;    // -1 leaves the day to chance
  float clouds;
  bool ship;     // a ship lies in the bay
  bool replace;  // a house of the town lies in ruins until the last part
  std::vector<PartSpec> parts;
};

constexpr int kMaps = 5;
constexpr int kMissions = 9;

// Person kinds by role (numbers of the actor kinds 0..26; 20 and up are vehicles).
constexpr int kRescuer = 0;
const int kVictims[] = {4, 5, 6, 7, 8, 9, 14, 16, 17, 4, 7, 8};
const int kWinterVictims[] = {15, 18, 19};
// Where the people of a pickup wait, from the zone's middle: person k at (18 + 5 k, 10).
constexpr float kWaitX = 18.0f, kWaitStep = 5.0f, kWaitZ = 10.0f;
// How far a person walks in a second (0.05 a frame at 60 frames a second).
constexpr float kWalkPerSecond = 3.0f;
// Animation numbers used by the placed people.
constexpr int kAnimHelp = 1;
constexpr int kAnimSwim = 6;
constexpr int kAnimDown = 8;
constexpr int kAnimHelpFlare = 11;

PartSpec P(Kind k, const char* text, const char* monitor, float dx, float dz, int people = 0, int hold = 0) {
  return PartSpec{k, text, monitor, dx, dz, people, hold, kNear};
}
// A goal at a landmark of the island.
PartSpec At(Where w, Kind k, const char* text, const char* monitor, int hold) {
  return PartSpec{k, text, monitor, 0, 0, 0, hold, w};
}

// Map 1: the flight school, one part kind after another.
std::vector<MissionSpec> Map1() {
  return {
      {"First passengers", "The hikers are home. Well flown.", 10, 0, 0, 0, false, false,
       {P(kPickup, "Land next to the hikers and switch the engine off. They will walk to you.",
          "Three hikers wait at the meadow. Land close to them with the engine off.", 300, 200, 3),
        At(kBase, kHold, "Fly the hikers back to the landing site and hover over it.", "Bring them back to the base.", 5)}},
      {"Hold the line", "You held every position. Good control.", 10, 0, -1, -1, false, false,
       {P(kHold, "Fly to the first marker and hold your position for ten seconds.",
          "Hold the helicopter steady inside each marker.", 400, 0, 0, 10),
        P(kHold, "Now the second marker, above the ridge. Hold it.", "Then the marker above the ridge.", 400, 400, 0, 10)}},
      {"The hoist", "The climber is safe at the hospital.", 15, 0, -1, -1, false, false,
       {P(kZone, "A climber is stuck on the rocks. Hover low and slowly over him: the rescuer goes down on the hoist.",
          "A climber is stuck. Use the rescue hoist.", 500, -300, 1),
        At(kHospital, kHold, "Take him to the hospital landing pad.", "Fly him to the hospital.", 5)}},
      {"Hook and deliver", "The crate arrived in one piece.", 15, 0, -1, -1, false, false,
       {P(kHook, "Hover over the crate and hook it on the cargo rope.", "Hook the supply crate.", 200, -200),
        At(kTown, kDeliver, "Set the crate down on the marked field and release it.", "Deliver it to the village.", 3)}},
      {"Carry the load", "The load is in place.", 15, 0, -1, -1, false, false,
       {P(kHook, "Hook the generator at the depot.", "A generator must reach the mast.", -300, 200),
        P(kCarry, "Carry the generator to the radio mast and hold it there.", "Hold it over the mast site.", -500, 700, 0, 5)}},
      {"Water from the sea", "The fire is out. The forest is saved.", 20, 0, -1, -1, false, false,
       {P(kHook, "A fire burns in the woods. Hook the water bucket.", "Forest fire. Hook the bucket.", 100, 100),
        P(kFill, "Dip the bucket into the sea until it is full.", "Fill it at the sea.", -800, -800, 0, 2),
        P(kExtinguish, "Drop the water on the fire. Fill again until every flame is out.", "Put out every flame.", 600, 600)}},
      {"Into the water", "The wreck is gone from the beach.", 15, 0, -1, -1, false, false,
       {P(kHook, "Hook the old boat wreck on the beach.", "Clear the wreck from the beach.", -400, -200),
        P(kDrop, "Fly out over the sea and drop the wreck into the water.", "Drop it into the sea.", -900, -600)}},
      {"Two tasks", "The mountain camp is supplied and the injured man is safe.", 20, 0, -1, 0.5f, false, false,
       {P(kHook, "Hook the supplies for the mountain camp.", "Supplies for the camp.", 300, -300),
        P(kDeliver, "Deliver them to the camp and release them.", "Set them down at the camp.", 800, -500, 0, 3),
        P(kZone, "An injured man lies near the camp. Hover low and slowly over him for the hoist.", "Then rescue an injured man.", 900, -400, 1),
        At(kHospital, kHold, "Bring him to the hospital.", "Fly him to the hospital.", 5)}},
      {"Final exam", "You passed the flight school.", 30, 600, -1, -1, false, false,
       {P(kPickup, "Pick up the examiners at the field.", "Fly the examiners through every task.", 250, 250, 2),
        P(kHold, "Hold over the marker above the lake.", "Hold over the lake.", -300, 500, 0, 8),
        P(kHook, "Hook the exam crate.", "Hook the crate.", 0, -400),
        At(kBase, kDeliver, "Deliver the crate to the base.", "Deliver it to the base.", 3)}},
  };
}

// Later maps: the same kinds combined, each map with its own places and weather.
std::vector<MissionSpec> LaterMap(int map) {
  const float rain = map == 3 ? 0.6f : -1.0f;
  const float clouds = map == 4 ? 0.8f : -1.0f;
  PartSpec sailor = P(kZone, "A sailor fell from the ship. Find him and hover low and slowly over him for the hoist.", "A sailor is in the water. Hurry.",
                      -700, -500, 1);
  sailor.where = kSeaNear;
  return {
      {"Stranded walkers", "Everyone is back in the valley.", 20, 0, -1, -1, false, false,
       {P(kPickup, "Walkers are stranded by the river. Land beside them with the engine off.",
          "Walkers are stranded by the river.", 500, 300, 4),
        At(kTown, kHold, "Take them to the village square.", "Take them to the village.", 5)}},
      {"Storm rescue", "The sailor is safe.", 25, 480, 0.7f, 0.9f, true, false,
       {sailor, At(kHospital, kHold, "Fly him to the hospital.", "Bring him to the hospital.", 5)}},
      {"Rebuild the bridge", "The bridge parts are in place.", 25, 0, -1, -1, false, true,
       {P(kHook, "Hook the first bridge section.", "The storm broke the bridge. Bring new sections.", 300, -500),
        P(kDeliver, "Set it down at the river crossing.", "Set them at the crossing.", 700, -100, 0, 3)}},
      {"Fire on the hill", "The hill fire is out.", 30, 600, -1, -1, false, false,
       {P(kHook, "A fire burns on the hill. Hook the bucket.", "Fire on the hill. Use the bucket.", 0, 300),
        P(kFill, "Fill the bucket at the sea.", "Fill it at the sea.", -900, 400, 0, 2),
        P(kExtinguish, "Put out the fire. Come back for more water until it is out.", "Put out every flame.", 500, 700)}},
      {"Mountain camp", "The camp has its supplies.", 25, 0, rain, clouds, false, false,
       {P(kHook, "Hook the supply net.", "Supplies for the mountain camp.", -200, 600),
        P(kCarry, "Carry it up to the camp and hold it over the tents.", "Hold it over the camp.", -600, 1000, 0, 5)}},
      {"Injured workers", "The workers are in hospital.", 30, 720, rain, clouds, false, true,
       {P(kZone, "Two workers are hurt at the quarry. Hover low and slowly over the first for the hoist.", "An accident at the quarry.", 800, 600, 1),
        At(kHospital, kHold, "Take him to the hospital.", "Bring the injured to the hospital.", 5),
        P(kPickup, "Land at the quarry and take the second worker aboard.", "The second worker can walk.", 850, 650, 1),
        At(kHospital, kHold, "Back to the hospital.", "Back to the hospital.", 5)}},
      {"Clear the harbour", "The harbour is clear.", 25, 0, -1, -1, true, false,
       {P(kHook, "A wreck blocks the harbour. Hook it.", "A wreck blocks the harbour.", -500, -700),
        P(kDrop, "Drop it into deep water.", "Drop it far out at sea.", -1100, -1100)}},
      {"Night patrol", "The patrol is done.", 20, 0, -1, -1, false, false,
       {At(kLighthouse, kHold, "Hold over the lighthouse.", "Patrol the coast.", 8),
        P(kHold, "Now over the north cape.", "Then the north cape.", -400, 900, 0, 8),
        At(kHarbour, kHold, "And over the harbour.", "And the harbour.", 8)}},
      {"The big day", "Every task is done. The island thanks you.", 40, 900, rain, clouds, true, true,
       {P(kPickup, "Pick up the doctors at the field.", "A long day: doctors, a rescue and a fire.", 300, -300, 2),
        At(kTown, kHold, "Fly the doctors to the village.", "Fly the doctors to the village.", 5),
        P(kZone, "A tourist fell on the cliff. Hover low and slowly over him for the hoist.", "Rescue a tourist on the cliff.", -300, 800, 1),
        At(kHospital, kHold, "Take the tourist to the hospital.", "To the hospital.", 5)}},
  };
}

// The island as the game will see it: heights averaged over each cell's neighbours in place, row
// by row (the level generation smooths them so), with the forest, roads and buildings of the map. Goals are looked
// for on it cell by cell, spiralling out from where the campaign table wants them.
class Ground {
 public:
  explicit Ground(int map) : is_(BuildIsland(map)), s_(is_.h) {
    for (int z = 1; z <= 497; ++z)
      for (int x = 1; x <= 497; ++x) {
        float sum = 0;
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b) sum += s_[(z + b) * kGrid + x + a];
        s_[z * kGrid + x] = sum / 9.0f;
      }
    // The middle of the land: sites spread around it.
    double sx = 0, sz = 0, n = 0;
    for (int z = 0; z < kGrid; ++z)
      for (int x = 0; x < kGrid; ++x)
        if (is_.h[z * kGrid + x] > 5) sx += x, sz += z, n += 1;
    mid_x_ = static_cast<float>(sx / n);
    mid_z_ = static_cast<float>(sz / n);
  }
  const Island& island() const { return is_; }
  float mid_x() const { return mid_x_; }
  float mid_z() const { return mid_z_; }
  float S(int x, int z) const {
    x = std::min(kGrid - 1, std::max(0, x));
    z = std::min(kGrid - 1, std::max(0, z));
    return s_[z * kGrid + x];
  }
  // Dry land around cell (x, z) within r cells, no steeper than slope (height range), with no
  // forest, road or building near.
  bool Land(int x, int z, int r, float slope, float clear) const {
    if (x < 45 || z < 45 || x > 455 || z > 455) return false;
    float lo = 1e9f, hi = -1e9f;
    for (int b = z - r; b <= z + r; ++b)
      for (int a = x - r; a <= x + r; ++a) {
        lo = std::min(lo, S(a, b));
        hi = std::max(hi, S(a, b));
      }
    if (lo < 3.0f || hi - lo > slope) return false;
    for (int b = z - r - 3; b <= z + r + 3; ++b)
      for (int a = x - r - 3; a <= x + r + 3; ++a)
        if (is_.forest[b * kGrid + a]) return false;
    for (int b = z - r - 1; b <= z + r + 1; ++b)
      for (int a = x - r - 1; a <= x + r + 1; ++a)
        if (is_.road[b * kGrid + a]) return false;
    for (const Placed& p : is_.buildings)
      if (std::hypot(p.x - x * kCell, p.z - z * kCell) < clear) return false;
    return true;
  }
  // Sea at least depth deep within r cells of (x, z).
  bool Sea(int x, int z, int r, float depth) const {
    if (x < 30 || z < 30 || x > 470 || z > 470) return false;
    for (int b = z - r; b <= z + r; ++b)
      for (int a = x - r; a <= x + r; ++a)
        if (S(a, b) > -depth) return false;
    return true;
  }
  // Cell (x, z) is forest and so are its +x and +z neighbours: a fire there can spread.
  bool Woods(int x, int z) const {
    if (x < 45 || z < 45 || x > 455 || z > 455) return false;
    return is_.forest[z * kGrid + x] && is_.forest[z * kGrid + x + 1] && is_.forest[(z + 1) * kGrid + x];
  }
  // The cell nearest to world point (wx, wz) that passes ok, as a world point on the grid; false
  // when none lies within 120 cells.
  template <typename Ok>
  bool Find(float wx, float wz, Ok ok, float* ox, float* oz) const {
    const int cx = static_cast<int>(std::lround(wx / kCell)), cz = static_cast<int>(std::lround(wz / kCell));
    for (int r = 0; r <= 120; ++r)
      for (int b = cz - r; b <= cz + r; ++b)
        for (int a = cx - r; a <= cx + r; ++a) {
          if (std::max(std::abs(a - cx), std::abs(b - cz)) != r || !ok(a, b)) continue;
          *ox = a * kCell;
          *oz = b * kCell;
          return true;
        }
    return false;
  }
  // Where a landmark of the island lies (the hospital's goal is its helipad).
  void Landmark(Where w, float* x, float* z) const {
    int place = w == kBase ? 0 : w == kTown ? 1 : w == kHarbour ? 2 : w == kLighthouse ? 5 : 3;
    *x = is_.places[place].x;
    *z = is_.places[place].z;
    if (w == kHospital)
      for (const Placed& p : is_.buildings)
        if (p.slot == kHelipad) *x = p.x, *z = p.z;
  }
  // A building of the town the campaign may show in ruins: the first house.
  int TownHouse() const {
    for (size_t i = 0; i < is_.buildings.size(); ++i)
      if (is_.buildings[i].slot == kHouse) return static_cast<int>(i);
    return -1;
  }

 private:
  Island is_;
  std::vector<float> s_;
  float mid_x_ = 0, mid_z_ = 0;
};

// Where a mission takes place: spread around the middle of the land, on open ground.
void Site(const Ground& g, int map, int mission, float* x, float* z) {
  Rng rng(static_cast<uint32_t>(map * 131 + mission * 7 + 11));
  const float wx = (g.mid_x() + rng.Range(-45.0f, 45.0f)) * kCell, wz = (g.mid_z() + rng.Range(-45.0f, 45.0f)) * kCell;
  if (!g.Find(wx, wz, [&](int a, int b) { return g.Land(a, b, 2, 6.0f, 40.0f); }, x, z)) Fail("no site on the island");
}

void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string& out, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out += buffer;
  out += '\n';
}

// A person for the goal of a part: kinds differ from mission to mission; the wintry mountains
// have people in winter clothes.
int Victim(int map, int mission, int k) {
  if (map == 3) return kWinterVictims[(mission + k) % 3];
  const int n = static_cast<int>(sizeof kVictims / sizeof kVictims[0]);
  return kVictims[(map * 5 + mission * 3 + k) % n];
}

// The names of the helicopter types the hangar lets fly the mission, for the briefing.
std::string AllowedTypes(int map, int mission) {
  std::string names;
  for (int t = 0; t < kHeliTypes; ++t)
    if (HeliAvailable(map, mission, t)) names += std::string(names.empty() ? "" : ", ") + Heli(t).name;
  return names;
}

// Finds a goal cell or reports that the island has none.
template <typename Ok>
void Place(const Ground& g, float wx, float wz, Ok ok, float* x, float* z, const char* what) {
  if (!g.Find(wx, wz, ok, x, z)) {
    Fail(std::string("no place on the island for ") + what);
    *x = wx;
    *z = wz;
  }
}

std::string MissionText(const Ground& g, int map, int mission, const MissionSpec& m) {
  std::string out;
  float sx = 0, sz = 0;
  Site(g, map, mission, &sx, &sz);
  auto land = [&](int r, float slope, float clear) { return [&g, r, slope, clear](int a, int b) { return g.Land(a, b, r, slope, clear); }; };
  auto sea = [&](int r, float depth) { return [&g, r, depth](int a, int b) { return g.Sea(a, b, r, depth); }; };
  Line(out, "#reputation %d", m.reputation);
  if (m.time) Line(out, "#mission_time %d", m.time);
  if (m.rain >= 0.0f) Line(out, "#rain %.2f", static_cast<double>(m.rain));
  if (m.clouds >= 0.0f) Line(out, "#clouds %.2f", static_cast<double>(m.clouds));
  Line(out, "#mission_text_end \"%s\"", m.end);
  // Every hooked load is a mission object, made before the parts refer to it: the bucket where
  // water is fetched next, else a crate light enough for every type the mission allows. It
  // stands on open level ground, a little above it so that it settles.
  std::vector<float> hook_x, hook_z;
  for (size_t i = 0; i < m.parts.size(); ++i)
    if (m.parts[i].kind == kHook) {
      float x, z;
      Place(g, sx + m.parts[i].dx, sz + m.parts[i].dz, land(1, 3.0f, 30.0f), &x, &z, "a load");
      hook_x.push_back(x);
      hook_z.push_back(z);
    }
  if (!hook_x.empty()) {
    Line(out, "#object_max %d", static_cast<int>(hook_x.size()));
    int o = 0;
    for (size_t i = 0; i < m.parts.size(); ++i)
      if (m.parts[i].kind == kHook) {
        const bool bucket = i + 1 < m.parts.size() && m.parts[i + 1].kind == kFill;
        const float y = g.S(static_cast<int>(std::lround(hook_x[o] / kCell)), static_cast<int>(std::lround(hook_z[o] / kCell)));
        Line(out, "#object_create %d #b_model %d %.1f %.1f %.1f %d 0 0", o, bucket ? kBucket : kCrate,
             static_cast<double>(hook_x[o]), static_cast<double>(y + 0.3f), static_cast<double>(hook_z[o]), (o * 40) % 360);
        ++o;
      }
  }
  // Fires start in the woods: three cells of forest, so that the fire can spread.
  float fire_x = sx, fire_z = sz;
  for (const PartSpec& p : m.parts)
    if (p.kind == kExtinguish) {
      Place(g, sx + p.dx, sz + p.dz, [&g](int a, int b) { return g.Woods(a, b); }, &fire_x, &fire_z, "a fire");
      const int cx = static_cast<int>(std::lround(fire_x / kCell)), cz = static_cast<int>(std::lround(fire_z / kCell));
      Line(out, "#force_pole_fire_max 3");
      Line(out, "#force_pole_fire 0 %d %d", cx, cz);
      Line(out, "#force_pole_fire 1 %d %d", cx + 1, cz);
      Line(out, "#force_pole_fire 2 %d %d", cx, cz + 1);
    }
  if (m.replace) {
    Line(out, "#object_replace_max 1");
    Line(out, "#object_replace 0 %d %d", g.TownHouse(), kHouseRuin);
  }
  // A ship in deep water off the site: the fishing boat, the ferry in the harbour mission, the
  // yacht on the big day.
  float ship_x = sx, ship_z = sz;
  if (m.ship) {
    const int slot = mission == 2 ? 0 : mission == 7 ? 1 : 2;
    Place(g, sx - 1500.0f, sz - 1500.0f, sea(6, 10.0f), &ship_x, &ship_z, "a ship");
    Line(out, "#ship_create 0 %d %.1f 0 %.1f %d 0 0 0 0 0 CONVEXHULL", slot, static_cast<double>(ship_x),
         static_cast<double>(ship_z), mission * 30);
  }
  Line(out, "#part_max %d", static_cast<int>(m.parts.size()));
  int hooked = -1, slot = 0;
  const std::string types = AllowedTypes(map, mission);
  for (size_t i = 0; i < m.parts.size(); ++i) {
    const PartSpec& p = m.parts[i];
    Line(out, "#set_part %d", static_cast<int>(i));
    Line(out, "#type %d", p.kind);
    Line(out, "#actor 1");
    Line(out, "#text \"%s\"", p.text);
    if (i == 0 && !types.empty())
      Line(out, "#text_monitor \"%s Helicopters: %s.\"", p.monitor, types.c_str());
    else
      Line(out, "#text_monitor \"%s\"", p.monitor);
    Line(out, "#text_fail \"%s failed. Try again.\"", m.title);
    if (p.hold) Line(out, "#point_time %d", p.hold);
    // The people of a pickup walk to the landed helicopter while the part holds: long enough for
    // the farthest of them to reach a helicopter in the zone's middle, with time to spare.
    if (p.kind == kPickup) {
      const float far = std::hypot(kWaitX + kWaitStep * (p.people - 1), kWaitZ);
      Line(out, "#point_time %d", static_cast<int>(std::ceil(far / kWalkPerSecond)) + 5);
    }
    if (p.kind == kHook) ++hooked;
    if (i == m.parts.size() - 1 && m.replace) Line(out, "#object_unreplace 0");
    // People brought aboard earlier leave at a hold after a pickup or a rescue.
    const bool dropOff = p.kind == kHold && i > 0 && (m.parts[i - 1].kind == kPickup || m.parts[i - 1].kind == kZone);
    // The people of a pickup walk in, those of a rescue go up on the hoist.
    if (p.kind == kPickup || p.kind == kZone) Line(out, "#target_actor_action 1");
    // The passengers of the part before get out here.
    if (dropOff) {
      Line(out, "#target_actor_action 2");
      Line(out, "#actor_out_part_index %d", static_cast<int>(i) - 1);
    }
    if (p.kind == kZone) {
      Line(out, "#actor_hero_index %d", kRescuer);
      Line(out, "#rope_len 20");
    }
    if (p.kind == kHook || p.kind == kCarry || p.kind == kDeliver || p.kind == kFill || p.kind == kDrop)
      Line(out, "#rope_len 14");
    // The goal: on the sea for water, the ship's sailor in the water next to it, a landmark, or
    // open ground near the site (level for landings and loads, rougher for a hoist rescue). The
    // fire's goal marks the burning forest; its target names the hooked bucket, which is what
    // the water pours from.
    float x = sx + p.dx, z = sz + p.dz, y = -1.0f, radius = 40.0f;
    if (p.kind == kExtinguish) {
      x = fire_x + kCell;
      z = fire_z + kCell;
      radius = 60.0f;
    } else if (p.kind == kHook) {
      x = hook_x[hooked];
      z = hook_z[hooked];
    } else if (p.kind == kFill) {
      Place(g, fire_x, fire_z, sea(2, 4.0f), &x, &z, "water to fill from");
      y = 0.0f;
      radius = 150.0f;
    } else if (p.kind == kDrop) {
      Place(g, hook_x[hooked], hook_z[hooked], sea(6, 12.0f), &x, &z, "deep water");
      y = 0.0f;
      radius = 300.0f;
    } else if (p.where == kSeaNear) {
      Place(g, ship_x + 80.0f, ship_z, sea(2, 3.0f), &x, &z, "a sailor");
      y = 0.0f;
    } else if (p.where != kNear) {
      g.Landmark(p.where, &x, &z);
    } else if (p.kind == kPickup || p.kind == kDeliver || p.kind == kCarry) {
      Place(g, x, z, land(2, 3.0f, 50.0f), &x, &z, "a landing field");
    } else {
      Place(g, x, z, land(1, p.kind == kZone ? 12.0f : 10.0f, 30.0f), &x, &z, "a marker");
    }
    Line(out, "#target_max 1");
    Line(out, "#target_once 1");
    Line(out, "#set_target 0");
    Line(out, "#target_point %.1f %.0f %.1f %.1f", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z),
         static_cast<double>(radius));
    if (hooked >= 0 && p.kind >= kHook) Line(out, "#target_object_index %d", hooked);
    if (dropOff) {
      float ax, az;
      Place(g, x + 30.0f, z + 30.0f, land(0, 3.0f, 12.0f), &ax, &az, "a place to walk to");
      Line(out, "#actor_target_point %.1f -1 %.1f 10", static_cast<double>(ax), static_cast<double>(az));
    }
    if (p.people > 0) {
      Line(out, "#target_actor_max %d", p.people);
      for (int k = 0; k < p.people; ++k) {
        // A rescue waits at the middle of the zone (in the water: swimming, at the surface); people
        // to be picked up wait at its edge, clear of the landing helicopter.
        const int hoist = p.kind == kZone ? 1 : 0;
        const int animation = hoist ? (y == 0.0f ? kAnimSwim : kAnimDown) : (k == 0 ? kAnimHelpFlare : kAnimHelp);
        const double px = hoist ? x : x + kWaitX + kWaitStep * k, pz = hoist ? z : z + kWaitZ;
        Line(out, "#target_actor_assign %d %d %d %d %.1f %.0f %.1f 1 %d", k, slot++, Victim(map, mission, k), animation, px,
             static_cast<double>(y), pz, hoist);
        if (k == 0 && !hoist) Line(out, "#target_actor_flare_help 0 1");
      }
    }
  }
  return out;
}

std::vector<MissionSpec> MapMissions(int map) { return map == 1 ? Map1() : LaterMap(map); }

std::string MissionPath(int map, int mission) {
  char path[96];
  snprintf(path, sizeof path, "localization/en/data/map%02d/mission%d.txt", map, mission);
  return path;
}

}  // namespace

void WriteMissionFiles() {
  for (int map = 1; map <= kMaps; ++map) {
    std::vector<MissionSpec> missions = MapMissions(map);
    const Ground ground(map);
    for (int m = 1; m <= kMissions; ++m) {
      std::string text = MissionText(ground, map, m, missions[m - 1]);
      if (!WriteFile(MissionPath(map, m), text.data(), text.size())) Fail(MissionPath(map, m));
    }
  }
}

std::vector<VoiceLine> MissionVoiceLines() {
  std::vector<VoiceLine> lines;
  char path[96];
  for (int map = 1; map <= kMaps; ++map) {
    std::vector<MissionSpec> missions = MapMissions(map);
    for (int m = 1; m <= kMissions; ++m) {
      const MissionSpec& spec = missions[m - 1];
      for (size_t k = 0; k < spec.parts.size(); ++k) {
        snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/%d.ogg", map, m, static_cast<int>(k));
        lines.push_back({path, spec.parts[k].text});
      }
      snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/success.ogg", map, m);
      lines.push_back({path, spec.end});
      // The briefing over the level start's fly-by: the title and the monitor's lines.
      std::string briefing = std::string(spec.title) + ".";
      for (const PartSpec& p : spec.parts) briefing += std::string(" ") + p.monitor;
      snprintf(path, sizeof path, "sfx/voices/map0%d/0%d.ogg", map, m);
      lines.push_back({path, briefing});
    }
  }
  return lines;
}

namespace {

// Reads the 16-bit mono WAV espeak-ng writes to its output; false when it is not one.
bool ParseWav(const std::vector<uint8_t>& b, int* rate, std::vector<float>* samples) {
  if (b.size() < 44 || memcmp(b.data(), "RIFF", 4) != 0 || memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24; };
  size_t at = 12;
  int channels = 0, bits = 0;
  while (at + 8 <= b.size()) {
    const uint32_t size = u32(at + 4);
    if (memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 24 <= b.size()) {
      channels = b[at + 10] | b[at + 11] << 8;
      *rate = static_cast<int>(u32(at + 12));
      bits = b[at + 22] | b[at + 23] << 8;
    } else if (memcmp(b.data() + at, "data", 4) == 0) {
      if (channels != 1 || bits != 16 || *rate <= 0) return false;
      // espeak-ng writing to a pipe cannot seek back to fill the size in: read to the end.
      size_t end = b.size();
      if (size != 0 && size != 0xFFFFFFFFu && at + 8 + size < end) end = at + 8 + size;
      for (size_t i = at + 8; i + 1 < end; i += 2)
        samples->push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0f);
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

// Speaks one text; empty when the synthesiser is missing or fails.
bool Speak(const std::string& text, Wave* wave) {
  std::string quoted;
  for (char c : text)
    if (c != '"' && c != '\\' && c != '$' && c != '`') quoted += c;
  const std::string command = "espeak-ng -v en-us -s 160 --stdout \"" + quoted + "\" 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  if (pclose(pipe) != 0) return false;
  int rate = 0;
  std::vector<float> in;
  if (!ParseWav(bytes, &rate, &in) || in.empty()) return false;
  // Resampled linearly to the generator's rate, with a short silence on both ends.
  const size_t pad = kRate / 10;
  const size_t frames = static_cast<size_t>(static_cast<double>(in.size()) * kRate / rate);
  wave->channels = 1;
  wave->s.assign(frames + 2 * pad, 0.0f);
  for (size_t i = 0; i < frames; ++i) {
    const double at = static_cast<double>(i) * rate / kRate;
    const size_t j = static_cast<size_t>(at);
    const float f = static_cast<float>(at - j);
    const float a = in[j], b = j + 1 < in.size() ? in[j + 1] : a;
    wave->s[pad + i] = a + (b - a) * f;
  }
  Normalize(*wave, 0.8f);
  return true;
}

}  // namespace

void MakeVoices() {
  std::vector<VoiceLine> lines = MissionVoiceLines();
  // The synthesiser starts once per line; three lines at a time keep the build in seconds.
  std::vector<Wave> waves(lines.size());
  std::vector<char> ok(lines.size(), 0);
  std::atomic<size_t> next{0};
  auto worker = [&]() {
    for (size_t i = next++; i < lines.size(); i = next++) ok[i] = Speak(lines[i].text, &waves[i]) ? 1 : 0;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  int spoken = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (ok[i] && SaveOgg(lines[i].file, waves[i], 0.1f)) ++spoken;
  if (spoken < static_cast<int>(lines.size()))
    fprintf(stderr, "make_content: %d of %d voice-overs spoken (is espeak-ng installed?)\n", spoken,
            static_cast<int>(lines.size()));
}

}  // namespace content
