// The map files written from the islands: the binary ones every build (height map, forest, road
// and normal images, overview pictures, loading pictures, building placements) and, with the
// definitions step, the committed text ones (start values, map description, sightseeing points,
// loading tips).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "buildings.h"
#include "image.h"
#include "islands.h"
#include "util.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265f;

std::string MapDir(int map) {
  char dir[32];
  snprintf(dir, sizeof dir, "gfx/maps/map%02d/", map);
  return dir;
}

// Height map: 500 x 500 float32, z-major.
void WriteHeights(const Island& is) {
  std::vector<uint8_t> bytes(is.h.size() * 4);
  memcpy(bytes.data(), is.h.data(), bytes.size());
  WriteFile(MapDir(is.map) + "heightmap.bin", bytes);
}

// A row filler for a map image of side n: row 0 at the far (high z) edge, column 0 at x = 0;
// pixel(x, z, rgb) gives the colour at a world point.
template <typename F>
std::function<void(int, uint8_t*)> MapRows(int n, F pixel) {
  return [n, pixel](int r, uint8_t* rgb) {
    for (int c = 0; c < n; ++c) {
      float x = (c + 0.5f) * kMapSize / n, z = (n - 1 - r + 0.5f) * kMapSize / n;
      pixel(x, z, rgb + c * 3);
    }
  };
}

void Normal(const Island& is, float x, float z, float n[3]) {
  float e = kCell;
  float dx = (is.Ground(x + e, z) - is.Ground(x - e, z)) / (2 * e), dz = (is.Ground(x, z + e) - is.Ground(x, z - e)) / (2 * e);
  float len = std::sqrt(dx * dx + 1 + dz * dz);
  n[0] = -dx / len;
  n[1] = 1 / len;
  n[2] = -dz / len;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v * 255.0f + 0.5f))); }

// Road mask at side n (one byte a pixel, row 0 at the high z edge): every road polyline drawn
// with a width in world units, brighter along the middle.
std::vector<uint8_t> RoadMask(const Island& is, int n, float width) {
  std::vector<uint8_t> mask(static_cast<size_t>(n) * n, 0);
  const float k = n / kMapSize, half = width * k / 2;
  for (const auto& line : is.roads)
    for (size_t i = 0; i + 3 < line.size(); i += 2) {
      float x0 = line[i] * k, y0 = n - line[i + 1] * k, x1 = line[i + 2] * k, y1 = n - line[i + 3] * k;
      int minx = static_cast<int>(std::min(x0, x1) - half - 1), maxx = static_cast<int>(std::max(x0, x1) + half + 1);
      int miny = static_cast<int>(std::min(y0, y1) - half - 1), maxy = static_cast<int>(std::max(y0, y1) + half + 1);
      float vx = x1 - x0, vy = y1 - y0, l2 = std::max(1e-6f, vx * vx + vy * vy);
      for (int y = std::max(0, miny); y <= std::min(n - 1, maxy); ++y)
        for (int x = std::max(0, minx); x <= std::min(n - 1, maxx); ++x) {
          float t = std::min(1.0f, std::max(0.0f, ((x + 0.5f - x0) * vx + (y + 0.5f - y0) * vy) / l2));
          float d = std::hypot(x + 0.5f - (x0 + vx * t), y + 0.5f - (y0 + vy * t));
          if (d > half) continue;
          uint8_t& p = mask[static_cast<size_t>(y) * n + x];
          p = std::max<uint8_t>(p, d > half - 1 ? 140 : 230);
        }
    }
  return mask;
}

void SaveRoadPng(const std::string& path, const Island& is, int n, float width) {
  std::vector<uint8_t> mask = RoadMask(is, n, width);
  SavePngRgb(path, n, n, [&](int y, uint8_t* rgb) {
    const uint8_t* m = &mask[static_cast<size_t>(y) * n];
    for (int x = 0; x < n; ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = m[x];
  });
}

Image RoadTexture(const Island& is, int n, float width) {
  std::vector<uint8_t> mask = RoadMask(is, n, width);
  Image img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float v = mask[static_cast<size_t>(y) * n + x] / 255.0f;
      img.At(x, y) = C(v, v, v);
    }
  return img;
}

// Ground colour seen from above: sea by depth, sand, grass, forest, rock and snow, roads.
Rgba GroundColour(const Island& is, float x, float z, bool roads) {
  float h = is.Ground(x, z);
  int cx = std::min(kGrid - 1, std::max(0, static_cast<int>(x / kCell))), cz = std::min(kGrid - 1, std::max(0, static_cast<int>(z / kCell)));
  if (h <= 0) return Mix(C(0.2f, 0.55f, 0.6f), C(0.03f, 0.15f, 0.32f), std::min(1.0f, -h / 60));
  float n[3];
  Normal(is, x, z, n);
  float grain = Fbm2(x / 90, z / 90, 256, 3, static_cast<uint32_t>(is.map) * 31);
  Rgba c = Mix(C(0.32f, 0.5f, 0.2f), C(0.45f, 0.55f, 0.28f), grain);
  if (is.map == 4) c = Mix(c, C(0.6f, 0.52f, 0.3f), 0.5f);
  if (is.forest[cz * kGrid + cx]) c = Mix(C(0.1f, 0.28f, 0.1f), C(0.16f, 0.34f, 0.14f), grain);
  if (h < 4) c = Mix(C(0.85f, 0.78f, 0.58f), c, std::max(0.0f, (h - 2) / 2));
  float rock = std::min(1.0f, std::max(0.0f, (0.85f - n[1]) * 5)) + std::max(0.0f, (h - 450) / 150);
  c = Mix(c, C(0.5f, 0.47f, 0.43f), std::min(1.0f, rock));
  if (h > 650) c = Mix(c, C(0.95f, 0.95f, 0.97f), std::min(1.0f, (h - 650) / 80));
  if (roads && is.road[cz * kGrid + cx]) c = Mix(c, C(0.45f, 0.43f, 0.4f), 0.8f);
  return c;
}

// Top view with hill shading, north (high z) up: the topographic map and the minimap.
Image Overview(const Island& is, int n) {
  Image img(n, n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      float x = (c + 0.5f) * kMapSize / n, z = (n - 1 - r + 0.5f) * kMapSize / n;
      Rgba g = GroundColour(is, x, z, true);
      if (is.Ground(x, z) > 0) {
        float nv[3];
        Normal(is, x, z, nv);
        float light = std::max(0.0f, -0.6f * nv[0] + 0.6f * nv[2] + 0.55f * nv[1]) * 1.1f + 0.25f;
        g = C(g.r * light, g.g * light, g.b * light);
        float h = is.Ground(x, z);
        if (std::fmod(h, 100.0f) < 6 && h > 50) g = Mix(g, C(0.25f, 0.2f, 0.15f), 0.35f);  // contour every 100 units
      }
      img.At(c, r) = g;
    }
  for (const Placed& b : is.buildings) img.Disc(b.x / kMapSize * n, n - b.z / kMapSize * n, n / 400.0f + 0.5f, C(0.75f, 0.2f, 0.15f));
  return img;
}

// A view across the island from a point in the air: each screen column marches over the terrain
// and draws the slices that rise above what is already drawn, with haze by distance.
Image View(const Island& is, int w, int hgt, float ex, float ez, float ey, float yaw, float pitch_rows) {
  Image img(w, hgt);
  const float horizon = hgt * 0.42f + pitch_rows, focal = w * 0.8f;
  for (int y = 0; y < hgt; ++y) {
    float t = std::min(1.0f, std::max(0.0f, (y - (horizon - hgt * 0.5f)) / (hgt * 0.5f)));
    Rgba sky = Mix(C(0.25f, 0.45f, 0.8f), C(0.8f, 0.85f, 0.9f), t);
    for (int x = 0; x < w; ++x) {
      float cloud = Fbm2(x * 6.0f / w + yaw, y * 10.0f / hgt, 64, 4, 77u + is.map);
      img.At(x, y) = Mix(sky, C(1, 1, 1), std::max(0.0f, cloud - 0.55f) * 2 * (1 - t));
    }
  }
  const Rgba haze = C(0.75f, 0.8f, 0.88f);
  for (int col = 0; col < w; ++col) {
    float a = yaw * kPi / 180 + std::atan((col - w / 2.0f) / focal);
    float dx = std::sin(a), dz = std::cos(a), corr = std::cos(a - yaw * kPi / 180);
    int ytop = hgt;
    for (float d = 20; d < 11000 && ytop > 0; d += 4 + d * 0.004f) {
      float x = ex + dx * d, z = ez + dz * d;
      float h = std::max(0.0f, is.Ground(x, z));
      float sy = horizon + (ey - h) / (d * corr) * focal;
      int y = static_cast<int>(sy);
      if (y >= ytop) continue;
      Rgba c = GroundColour(is, x, z, false);
      if (h > 0) {
        float nv[3];
        Normal(is, x, z, nv);
        float light = std::max(0.0f, -0.5f * nv[0] + 0.5f * nv[2] + 0.7f * nv[1]) * 0.9f + 0.3f;
        c = C(c.r * light, c.g * light, c.b * light);
      }
      c = Mix(c, haze, std::min(0.85f, d / 12000.0f));
      for (int yy = std::max(0, y); yy < ytop; ++yy) img.At(col, yy) = c;
      ytop = std::max(0, y);
    }
  }
  return img;
}

// Views of one map: from a point off the coast, looking at the island's centre of places.
Image ViewOf(const Island& is, int w, int h, int k) {
  float cx = 0, cz = 0;
  for (const auto& p : is.places) {
    cx += p.x;
    cz += p.z;
  }
  cx /= is.places.size();
  cz /= is.places.size();
  // Out along a bearing past the coast, then a little further over the sea.
  float a = (200.0f + k * 47.0f) * kPi / 180, last_land = 1000;
  for (float r = 500; r < 6000; r += 50)
    if (is.Ground(cx + std::sin(a) * r, cz + std::cos(a) * r) >= 0) last_land = r;
  float dist = std::min(last_land + 900.0f, 5800.0f);
  float ex = std::min(kMapSize - 200, std::max(200.0f, cx + std::sin(a) * dist));
  float ez = std::min(kMapSize - 200, std::max(200.0f, cz + std::cos(a) * dist));
  float yaw = std::atan2(cx - ex, cz - ez) * 180 / kPi;
  float ey = std::max(is.Ground(ex, ez), 0.0f) + 380 + 120 * (k % 2);
  return View(is, w, h, ex, ez, ey, yaw, -h * 0.1f);
}

void WriteBuildings(const Island& is) {
  std::vector<uint8_t> bytes;
  auto put = [&](const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  int32_t count = static_cast<int32_t>(std::min<size_t>(is.buildings.size(), 3000));
  put(&count, 4);
  for (int i = 0; i < count; ++i) {
    const Placed& b = is.buildings[i];
    float a = b.yaw * kPi / 180;
    int32_t slot = b.slot;
    // Rows front, up, right, position: a turn about y.
    float m[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, b.x, b.y, b.z, 1};
    put(&slot, 4);
    put(m, sizeof m);
  }
  WriteFile(MapDir(is.map) + "bdgs.ini", bytes);
}

void WriteBinaries(const Island& is) {
  const std::string d = MapDir(is.map);
  WriteHeights(is);
  SavePngRgb(d + "addtex.png", 1024, 1024, MapRows(1024, [&](float x, float z, uint8_t* p) {
               int cx = std::min(kGrid - 1, static_cast<int>(x / kCell)), cz = std::min(kGrid - 1, static_cast<int>(z / kCell));
               bool f = is.forest[cz * kGrid + cx] != 0;
               p[0] = f ? 200 : 0;
               p[1] = f ? 120 : 0;
               p[2] = 0;
             }));
  SavePngRgb(d + "heightmap_NRM_NRM.png", 1024, 1024, MapRows(1024, [&](float x, float z, uint8_t* p) {
               float n[3];
               Normal(is, x, z, n);
               p[0] = Byte(n[0] * 0.5f + 0.5f);
               p[1] = Byte(n[2] * 0.5f + 0.5f);
               p[2] = Byte(n[1] * 0.5f + 0.5f);
             }));
  // The sea's shore depth: red is 1 on land and at the waterline, falling to 0 twenty units down.
  SavePngRgb(d + "heightmap.png", 512, 512, MapRows(512, [&](float x, float z, uint8_t* p) {
               p[0] = Byte(std::min(1.0f, std::max(0.0f, 1.0f + is.Ground(x, z) / 20.0f)));
               p[1] = p[2] = 0;
             }));
  SaveRoadPng(d + "roadmap.png", is, 4096, 8);
  SaveRoadPng(d + "roadmap_low.png", is, 2048, 8);
  SaveDds(d + "roadmap.dds", RoadTexture(is, 1024, 14), false);
  SaveDds(d + "roadmap_low.dds", RoadTexture(is, 512, 16), false);
  Image elev = Overview(is, 512);
  elev.Border(2, C(1, 1, 1));
  SavePng(d + "elev.png", elev);
  char topo[40];
  snprintf(topo, sizeof topo, "gfx/maps/heightmap%02d.png", is.map);
  SavePng(topo, Overview(is, 512));
  Image strip(512, 64);
  for (int k = 0; k < 8; ++k) {
    Image shot = ViewOf(is, 64, 64, k);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) strip.At(k * 64 + x, y) = shot.At(x, y);
  }
  SavePng(d + "shots.png", strip);
  SaveDds("gfx/logo/w" + std::to_string(is.map) + ".dds", ViewOf(is, 512, 256, 0), false);
  if (is.map == 1) SavePng("gfx/menu/profilebackground.png", ViewOf(is, 1024, 512, 0));
  WriteBuildings(is);
}

std::string Num(float v, const char* format = "%.1f") {
  char buf[32];
  snprintf(buf, sizeof buf, format, v);
  return buf;
}

void WriteText(const std::string& path, const std::string& text) { WriteFile(path, text.data(), text.size()); }

// The pilot's first view on foot faces the helicopter: the game's view heading h looks along
// (sin h, -cos h) in x and z.
float PilotView(const Island& is) {
  const float dx = is.start_x - is.pilot_x, dz = is.start_z - is.pilot_z;
  const float h = std::atan2(dx, -dz) * 180.0f / kPi;
  return h < 0 ? h + 360.0f : h;
}

void WriteTexts(const Island& is) {
  const std::string d = MapDir(is.map);
  char loc[48];
  snprintf(loc, sizeof loc, "localization/en/gfx/maps/map%02d/", is.map);
  const int winter = is.map == 3 ? 1 : 0;
  const float grade[6][3] = {{1, 1, 1}, {0.98f, 1, 1.03f}, {0.97f, 0.99f, 1.04f}, {1.05f, 1, 0.92f}, {1, 1.02f, 1}, {1, 1, 1}};
  const float* g = grade[is.map - 1];
  std::string ini = is.name + "\n";
  const std::pair<const char*, std::string> values[11] = {
      {"startx", Num(is.start_x)},   {"startz", Num(is.start_z)},   {"startr", Num(is.start_r)},
      {"pilotx", Num(is.pilot_x)},   {"pilotz", Num(is.pilot_z)},   {"camr", Num(PilotView(is))},
      {"texscale", "1.0"},           {"weather", std::to_string(winter)}, {"colour r", Num(g[0], "%.2f")},
      {"colour g", Num(g[1], "%.2f")}, {"colour b", Num(g[2], "%.2f")}};
  for (const auto& v : values) ini += std::string(v.first) + "\n" + v.second + "\n";
  WriteText(std::string(loc) + "map.ini", ini);

  // Marker lists as fractions of the map picture, x from the left and y from the bottom (the
  // overlay puts z = 0 at the top): 0 harbours, 1 hospitals, 2 fire stations, 3 town and base.
  auto point = [](float x, float z) { return Num(x / kMapSize, "%.4f") + "\n" + Num(1 - z / kMapSize, "%.4f") + "\n"; };
  std::string desc;
  const char* labels[4] = {"harbours", "hospitals", "fire stations", "towns and bases"};
  const int kinds[4][2] = {{2, -1}, {3, -1}, {4, -1}, {1, 0}};
  for (int l = 0; l < 4; ++l) {
    desc += std::string(labels[l]) + "\n";
    for (int k : kinds[l])
      if (k >= 0) desc += point(is.places[k].x, is.places[k].z);
    desc += "-\n";
  }
  WriteText(d + "mapdesc.txt", desc);

  // Sightseeing points: the landmarks, then peaks and shores found on the terrain; found on foot,
  // so each stands on the ground.
  // Landmarks: a free spot beside the building, where the pilot can walk up to it.
  std::vector<Island::Place> sights;
  for (size_t k = 1; k < is.places.size(); ++k) {
    const Island::Place& p = is.places[k];
    bool found = false;
    for (float r = 30; r <= 120 && !found; r += 10)
      for (int step = 0; step < 12 && !found; ++step) {
        float x = p.x + std::sin(step * kPi / 6) * r, z = p.z + std::cos(step * kPi / 6) * r;
        bool free = is.Ground(x, z) > 1.5f;
        for (const Placed& b : is.buildings) free = free && std::hypot(b.x - x, b.z - z) > 18;
        if (free) {
          sights.push_back({p.what, x, z});
          found = true;
        }
      }
  }
  float px = 0, pz = 0, ph = -1;
  for (int z = 45; z < kGrid - 45; ++z)
    for (int x = 45; x < kGrid - 45; ++x)
      if (is.h[z * kGrid + x] > ph) {
        ph = is.h[z * kGrid + x];
        px = x * kCell;
        pz = z * kCell;
      }
  sights.push_back({"Summit", px, pz});
  const char* named[8] = {"North shore", "Northeast cove", "East cliffs", "Southeast bay",
                          "South beach", "Southwest point", "West shore", "Northwest cape"};
  for (int k = 0; k < 8; ++k) {
    // Walk inwards from the map edge along eight bearings to the first dry cell, then a little
    // further: coves, cliffs and beaches all round the island.
    float a = k * kPi / 4 + 0.3f;
    float bx = kMapSize / 2, bz = kMapSize / 2, fx = bx, fz = bz;
    for (float r = 6000; r > 300; r -= 25) {
      float x = bx + std::sin(a) * r, z = bz + std::cos(a) * r;
      if (is.Ground(x, z) > 3) {
        fx = bx + std::sin(a) * (r - 150);
        fz = bz + std::cos(a) * (r - 150);
        break;
      }
    }
    if (is.Ground(fx, fz) > 2) sights.push_back({named[k], fx, fz});
  }
  std::string st = "Sightseeing points of " + is.name + ": #point index x y z; a #name line names each\n";
  for (size_t i = 0; i < sights.size(); ++i) {
    st += "#name " + std::to_string(i) + " \"" + sights[i].what + "\"\n";
    st += "#point " + std::to_string(i) + " " + Num(sights[i].x) + " " + Num(is.Ground(sights[i].x, sights[i].z) + 0.5f) + " " +
          Num(sights[i].z) + "\n";
  }
  WriteText(d + "sights.txt", st);

  // Loading tips: short enough for the card, placed down the left side.
  const char* tips[6][4] = {
      {"Green Valley: the base is east", "Hospital pad: land slowly", "Follow roads to the town", "The lake fills a bucket"},
      {"Coastline: cliffs to the north", "Wind is strong on the coast", "The ferry leaves the harbour", "Hover low to drop the rope"},
      {"High Peaks: thin air up high", "Snow hides the landing spots", "Climb slowly near the summit", "Valleys lead back to base"},
      {"Fire Season: dry forests burn", "Fill the bucket at the sea", "Drop water upwind of fires", "Watch the smoke for the wind"},
      {"Island Chain: three islands", "Ferries link the islands", "Fuel up at the base pad", "Long flights over open sea"},
      {"Airfield: a long flat strip", "Taxi slowly on the ground", "Take off into the wind", "Land on the painted pad"},
  };
  std::string lt;
  for (int k = 0; k < 4; ++k) lt += Num(0.06f, "%.2f") + "\n" + Num(0.3f + 0.12f * k, "%.2f") + "\n" + tips[is.map - 1][k] + "\n";
  lt += "-\n";
  WriteText(std::string(loc) + "loading.txt", lt);
}
}  // namespace

void MakeIslands(bool text) {
  for (int map = 1; map <= 6; ++map) {
    Island is = BuildIsland(map);
    if (text)
      WriteTexts(is);
    else
      WriteBinaries(is);
  }
}

}  // namespace content
