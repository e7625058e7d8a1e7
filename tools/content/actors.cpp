// Ships (fishing boat, ferry, yacht) with their folders, the actor kinds (people in the clothes of
// their trade, road vehicles with head and brake lights), and per map the walker programs: people
// on the village streets and the quay, workers at the base, vehicles driving the roads.
#include "actors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "image.h"
#include "islands.h"
#include "mesh.h"
#include "models.h"
#include "util.h"

namespace content {

namespace {

// Hull of length l, beam b, freeboard f above the waterline (y 0) and draught d below it; the
// bow points along +z.
void Hull(Mesh& m, float l, float b, float f, float d) {
  std::vector<V3> deck = {{-b / 2, f, -l / 2}, {b / 2, f, -l / 2}, {b / 2, f, l / 5}, {0, f, l / 2}, {-b / 2, f, l / 5}};
  std::vector<V3> keel = {{-b / 3, -d, -l / 2 + 0.5f}, {b / 3, -d, -l / 2 + 0.5f}, {b / 3, -d, l / 6}, {0, -d, l / 2 - l / 10}, {-b / 3, -d, l / 6}};
  V3 in{0, (f - d) / 2, 0};
  m.Polygon(deck, in, l / 8);
  m.Polygon(keel, in);
  for (size_t i = 0; i < deck.size(); ++i) {
    size_t j = (i + 1) % deck.size();
    m.Polygon({deck[i], deck[j], keel[j], keel[i]}, in, 2);
  }
}

void ShipPhy(const std::string& folder) {
  // Ships are moved only by what pushes them; their control definition holds no forces. Every
  // factor the definition's reader knows is written, so none is reported missing.
  std::string text = "ship control: none, ships drift only when pushed\n";
  for (int i = 0; i < TAV_PhysicControlDefinition::kFactorCount; ++i)
    text += std::string(TAV_PhysicControlDefinition::GetKey(i)) + " 0.0\n";
  WriteFile(folder + "/ship_phy.ini", text.data(), text.size());
}

const char* const kShips[3] = {"models/ships/fishing", "models/ships/ferry", "models/ships/yacht"};

void Ships() {
  SavePng("models/ships/hull_blue.png", Image(16, 16, C(0.15f, 0.3f, 0.55f)));
  SavePng("models/ships/hull_white.png", Image(16, 16, C(0.93f, 0.93f, 0.95f)));
  SavePng("models/ships/deck.png", [] {
    Image d(64, 64, C(0.6f, 0.45f, 0.3f));
    for (int y = 0; y < 64; y += 8) d.Rect(0, float(y), 64, y + 1.0f, C(0.4f, 0.3f, 0.2f));
    return d;
  }());
  SavePng("models/ships/cabin.png", [] {
    Image c(64, 64, C(0.95f, 0.95f, 0.95f));
    for (int k = 0; k < 3; ++k) c.Rect(6 + k * 20.0f, 14, 18 + k * 20.0f, 30, C(0.2f, 0.3f, 0.4f));
    return c;
  }());
  {
    Mesh m;  // fishing boat: blue hull, wheelhouse aft, mast with a boom
    m.Group("hull", m.Material(Mat("hull", "../hull_blue.png")));
    Hull(m, 14, 4.5f, 1.4f, 1.6f);
    m.Group("cabin", m.Material(Mat("cabin", "../cabin.png")));
    m.Box(At(0, 2.6f, -3.5f), {2.8f, 2.4f, 3});
    m.Group("mast", m.Material(Mat("mast", "../hull_white.png")));
    m.Cylinder(At(0, 5, 1.5f), 0.12f, 0.08f, 7, 6);
    m.Box(AtRot(0, 3.5f, 3.5f, 30, 0, 0), {0.1f, 0.1f, 4.5f});
    m.Joint("light", "", {0, 8.6f, 1.5f}, "#flare_group5_num0");
    m.Save(std::string(kShips[0]) + "/ship.ms3d");
  }
  {
    Mesh m;  // ferry: long white hull, two-deck superstructure with a helipad on top, funnel
    m.Group("hull", m.Material(Mat("hull", "../hull_white.png")));
    Hull(m, 60, 14, 3, 3.5f);
    m.Group("decks", m.Material(Mat("decks", "../cabin.png")));
    m.Box(At(0, 5, -6), {12, 4, 30}, 3);
    m.Box(At(0, 8.5f, -8), {10, 3, 22}, 3);
    m.Group("pad", m.Material(Mat("pad", "../../buildings/tex/pad.png", 1, 1, 1)));
    m.Box(At(0, 10.1f, -12), {10, 0.2f, 10});
    m.Group("funnel", m.Material(Mat("funnel", "../hull_blue.png")));
    m.Cylinder(At(0, 12, 2), 1.4f, 1.2f, 4, 10);
    m.Joint("mast_light", "", {0, 14.5f, 2}, "#flare_group5_num0");
    m.Save(std::string(kShips[1]) + "/ship.ms3d");
  }
  {
    Mesh m;  // yacht: slim white hull, low cabin, tall mast
    m.Group("hull", m.Material(Mat("hull", "../hull_white.png")));
    Hull(m, 16, 4.2f, 1.2f, 1.8f);
    m.Group("deck", m.Material(Mat("deck", "../deck.png")));
    m.Box(At(0, 1.3f, -3), {3.6f, 0.1f, 6});
    m.Group("cabin", m.Material(Mat("cabin", "../cabin.png")));
    m.Box(At(0, 1.9f, 0.5f), {2.6f, 1.2f, 4});
    m.Group("mast", m.Material(Mat("mast", "../hull_white.png")));
    m.Cylinder(At(0, 9, 2), 0.12f, 0.08f, 16, 6);
    m.Joint("top", "", {0, 17.1f, 2}, "#flare_group0_num0");
    m.Save(std::string(kShips[2]) + "/ship.ms3d");
  }
}

// The 27 actor kinds in order, with their clothes; the vehicles (22..26) are drawn apart.
struct Kind {
  const char* name;
  Rgba clothes;
};
const Kind kKinds[27] = {
    {"lifeguard", C(0.9f, 0.45f, 0.1f)},      {"fireman", C(0.2f, 0.2f, 0.22f)},     {"policeman", C(0.1f, 0.15f, 0.4f)},
    {"doctor", C(0.95f, 0.95f, 0.95f)},       {"woman1", C(0.75f, 0.2f, 0.3f)},      {"woman2", C(0.3f, 0.55f, 0.3f)},
    {"woman3", C(0.85f, 0.7f, 0.3f)},         {"man1", C(0.3f, 0.35f, 0.6f)},        {"man2", C(0.45f, 0.35f, 0.25f)},
    {"man3", C(0.5f, 0.5f, 0.5f)},            {"mechanic", C(0.2f, 0.35f, 0.6f)},    {"lifeguard2", C(0.95f, 0.3f, 0.1f)},
    {"fireman2", C(0.6f, 0.15f, 0.1f)},       {"policeman2", C(0.15f, 0.2f, 0.3f)},  {"woman1_blood", C(0.7f, 0.15f, 0.2f)},
    {"woman1_winter", C(0.5f, 0.3f, 0.5f)},   {"man1_blood", C(0.35f, 0.3f, 0.5f)},  {"man2_blood", C(0.4f, 0.3f, 0.2f)},
    {"man1_winter", C(0.2f, 0.3f, 0.35f)},    {"man2_winter", C(0.35f, 0.25f, 0.2f)}, {"transport", C(0.2f, 0.5f, 0.3f)},
    {"transport_e", C(0.25f, 0.55f, 0.35f)},  {"car", C(0.7f, 0.1f, 0.1f)},          {"van", C(0.9f, 0.9f, 0.88f)},
    {"fire_engine", C(0.8f, 0.1f, 0.08f)},    {"ambulance", C(0.95f, 0.95f, 0.95f)}, {"truck", C(0.2f, 0.4f, 0.6f)},
};

std::string ActorPath(int kind) { return std::string("models/people/") + kKinds[kind].name + ".ms3d"; }

// A road vehicle of length l, width w and body height h, nose along +z, with head lights
// (group 5) and brake lights (group 4) for the walker code to light.
void Vehicle(int kind, float l, float w, float h, bool box_body, bool beacon) {
  const std::string tex = std::string(kKinds[kind].name) + ".png";
  Image paint(64, 64, kKinds[kind].clothes);
  paint.Rect(0, 40, 64, 46, kind == 25 ? C(0.85f, 0.1f, 0.1f) : C(0.1f, 0.1f, 0.1f, 0.5f));
  SavePng("models/people/" + tex, paint);
  Mesh m;
  m.Group("body", m.Material(Mat("body", tex, 1, 1, 1)));
  m.Box(At(0, 0.35f + h * 0.3f, 0), {w, h * 0.6f, l});
  if (box_body)
    m.Box(At(0, 0.35f + h * 0.8f, -l * 0.12f), {w, h * 0.9f, l * 0.7f});
  else
    m.Box(At(0, 0.35f + h * 0.8f, -l * 0.05f), {w * 0.9f, h * 0.45f, l * 0.5f});
  m.Group("wheels", m.Material(Mat("wheels", "", 0.1f, 0.1f, 0.1f)));
  for (int s = -1; s <= 1; s += 2)
    for (int e = -1; e <= 1; e += 2) m.Cylinder(AtRot(s * w / 2, 0.35f, e * l * 0.32f, 0, 0, 90), 0.35f, 0.35f, 0.25f, 10);
  int n = 0;
  for (int s = -1; s <= 1; s += 2) {
    m.Joint("head" + std::to_string(n), "", {s * w * 0.35f, 0.35f + h * 0.35f, l / 2 + 0.05f}, "#walker_flare_group5_num" + std::to_string(n));
    m.Joint("brake" + std::to_string(n), "", {s * w * 0.35f, 0.35f + h * 0.35f, -l / 2 - 0.05f},
            "#walker_flare_group4_num" + std::to_string(n));
    ++n;
  }
  if (beacon) m.Joint("beacon", "", {0, 0.4f + h * 1.3f, l * 0.1f}, "#walker_flare_group0_num0");
  m.Save(ActorPath(kind));
}

void Actors() {
  for (int k = 1; k <= 21; ++k) {
    Image clothes(64, 64, kKinds[k].clothes);
    clothes.Rect(0, 44, 64, 64, Mix(kKinds[k].clothes, C(0.1f, 0.1f, 0.15f), 0.6f));
    const std::string tex = std::string(kKinds[k].name) + ".png";
    SavePng("models/people/" + tex, clothes);
    PersonModel(ActorPath(k), tex);
  }
  Vehicle(22, 4.2f, 1.8f, 1.4f, false, false);
  Vehicle(23, 5.0f, 2.0f, 2.0f, true, false);
  Vehicle(24, 8.0f, 2.5f, 2.6f, true, true);
  Vehicle(25, 6.0f, 2.2f, 2.4f, true, true);
  Vehicle(26, 7.5f, 2.4f, 2.8f, true, false);
}

// --- walker programs ---------------------------------------------------------------------------

struct Point {
  float x, y, z, rad;
  int idle, reverse;
  std::vector<std::pair<int, int>> steps;  // animation, delay (loop when the delay is above 0)
};

// The file as the program writer lays it out: padded keys, booleans 0 or 1, reals with "%f".
std::string Program(int kind, bool raycast, float y, const std::vector<Point>& pts) {
  char buf[160];
  std::string s;
  auto add = [&](const char* fmt, auto... args) {
    snprintf(buf, sizeof buf, fmt, args...);
    s += buf;
  };
  add("%s %d\n", "#actor_index    ", kind);
  add("%s %d\n", "#actor_run      ", 3);
  add("%s %d\n", "#actor_walk     ", 2);
  add("%s %f\n", "#actor_y        ", y);
  add("%s %d\n", "#actor_raycast  ", raycast ? 1 : 0);
  add("%s %d\n", "#actor_collision", 1);
  const int n = static_cast<int>(pts.size());
  add("\n%s %d\n", "#point_max", n);
  for (int i = 0; i < n; ++i) {
    const Point& p = pts[i];
    add("\n%s %d %f\n", "#rad    ", i, p.rad);
    add("%s %d %d\n", "#idle   ", i, p.idle);
    add("%s %d %d\n", "#repeat ", i, p.steps.size() > 1 ? 1 : 0);
    add("%s %d %d\n", "#reverse", i, p.reverse);
    add("%s %d %d\n", "#next   ", i, (i + 1) % n);
    add("%s %d %d\n", "#prev   ", i, (i + n - 1) % n);
    add("%s %d %f %f %f\n\n", "#posit  ", i, p.x, p.y, p.z);
    add("%s %d %d\n", "#point_anim_max", i, static_cast<int>(p.steps.size()));
    for (int j = 0; j < static_cast<int>(p.steps.size()); ++j) {
      add("\n%s %d %d %d\n", "#point_anim_data_loop ", i, j, p.steps[j].second > 0 ? 1 : 0);
      add("%s %d %d %d\n", "#point_anim_data_delay", i, j, p.steps[j].second);
      add("%s %d %d %d\n", "#point_anim_data_index", i, j, p.steps[j].first);
    }
  }
  return s;
}

// Points along a road polyline from index a to b (every step-th), offset to the right of the
// direction of travel; the way back runs on the other side, so the ring is a two-lane route.
std::vector<Point> Route(const Island& is, const std::vector<float>& line, size_t a, size_t b, size_t step, float side,
                         float rad, int idle) {
  std::vector<Point> out;
  const size_t n = line.size() / 2;
  b = std::min(b, n - 1);
  if (a + step > b) return out;
  for (int dir = 0; dir < 2; ++dir) {
    for (size_t k = 0; k + a <= b; k += step) {
      size_t i = dir == 0 ? a + k : b - k;
      size_t i0 = i > 0 ? i - 1 : i, i1 = std::min(n - 1, i + 1);
      float dx = line[2 * i1] - line[2 * i0], dz = line[2 * i1 + 1] - line[2 * i0 + 1];
      float len = std::max(1e-3f, std::hypot(dx, dz));
      if (dir) {
        dx = -dx;
        dz = -dz;
      }
      // Right of travel: (dz, -dx) in the x-z plane.
      float x = line[2 * i] + dz / len * side, z = line[2 * i + 1] - dx / len * side;
      out.push_back(Point{x, is.Ground(x, z), z, rad, idle, 5, {}});
      if (out.size() >= 98) return out;
    }
  }
  return out;
}

std::vector<Point> Around(const Island& is, float cx, float cz, float r, int count, float rad, std::vector<std::pair<int, int>> steps) {
  std::vector<Point> out;
  for (int k = 0; k < count; ++k) {
    float a = 6.2831853f * k / count;
    float x = cx + std::sin(a) * r, z = cz + std::cos(a) * r;
    out.push_back(Point{x, std::max(0.0f, is.Ground(x, z)), z, rad, 40, 20, steps});
  }
  return out;
}

void WritePrograms(const Island& is) {
  std::vector<std::string> files;
  auto add = [&](int kind, const std::vector<Point>& pts) {
    if (pts.size() >= 2) files.push_back(Program(kind, true, pts[0].y, pts));
  };
  const Island::Place &base = is.places[0], &harbour = is.places[2];
  const std::vector<std::pair<int, int>> chat = {{0, 6000}, {14, 0}, {12, 6000}}, work = {{7, 8000}, {0, 3000}};
  // People on the streets: the first stretch of every road out of the town, on the pavement.
  int civ = 0;
  for (size_t l = 0; l < is.roads.size() && civ < 5; ++l) {
    std::vector<Point> pts = Route(is, is.roads[l], 0, 14, 2, 6, 1.5f, 30);
    for (Point& p : pts) p.steps = chat;
    if (!pts.empty()) add(4 + civ++ % 6, pts);
  }
  // The quay and the base: strolling people and working mechanics.
  add(7, Around(is, harbour.x, harbour.z, 18, 5, 2, chat));
  add(5, Around(is, harbour.x, harbour.z, 10, 4, 1, chat));
  add(10, Around(is, base.x, base.z, 80, 6, 3, work));
  add(10, Around(is, base.x - 40, base.z + 40, 20, 3, 2, work));
  // Vehicles on the roads: the town-base road, the harbour road and the lighthouse road.
  const int vehicles[4] = {22, 23, 24, 25};
  for (size_t l = 0; l < is.roads.size() && l < 4; ++l) {
    const size_t n = is.roads[l].size() / 2;
    std::vector<Point> pts = Route(is, is.roads[l], 0, n - 1, std::max<size_t>(6, n / 45), 3, 0.5f, 0);
    for (Point& p : pts) p.reverse = 0;
    add(vehicles[l], pts);
  }
  for (size_t k = 0; k < files.size(); ++k) {
    char path[64];
    snprintf(path, sizeof path, "data/program/map%02d/program%d.txt", is.map, static_cast<int>(k));
    WriteFile(path, files[k].data(), files[k].size());
  }
}
}  // namespace

void MakeActors() {
  Ships();
  Actors();
  MakeAnimations();
}

void WriteActorTexts() {
  for (const char* folder : kShips) ShipPhy(folder);
  for (int map = 1; map <= 6; ++map) {
    // The map lists: the ships every map's missions may place (slots 0..2).
    char path[48];
    snprintf(path, sizeof path, "gfx/maps/map%02d/model.txt", map);
    const Island is = BuildIsland(map);
    std::string list = "map " + std::to_string(map) + " model list: the ships of the map and the workstation\n#SetLOD 0\n";
    for (int s = 0; s < 3; ++s) list += "#s_model " + std::to_string(s) + " " + kShips[s] + "\n";
    // The workstation, the pilot's way back to the menu in free flight: in the middle of the
    // base's first hangar.
    for (const Placed& b : is.buildings)
      if (b.slot == kHangar) {
        char line[96];
        snprintf(line, sizeof line, "#workstation %.1f %.1f %.1f 2.0\n", b.x, is.Ground(b.x, b.z) + 1.0f, b.z);
        list += line;
        break;
      }
    WriteFile(path, list.data(), list.size());
    WritePrograms(is);
  }
}

std::string ActorModelLines() {
  std::string lines = "#s_actor 0 models/people/rescuer.ms3d\n";
  for (int k = 1; k < 27; ++k) lines += "#s_actor " + std::to_string(k) + " " + ActorPath(k) + "\n";
  for (int n = 0; n < 26; ++n) lines += "#s_animation " + std::to_string(n) + " " + AnimationPath(n) + "\n";
  return lines;
}

}  // namespace content
