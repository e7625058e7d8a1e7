// Island terrain: each map is a union of noise-bent ellipses raised into beaches or cliffs, hills
// cut by valleys, one mountain and a lake, with the sea floor falling away to the map's border.
// Places are levelled into it and joined by roads found on the grid with a slope-aware search.
#include "islands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <queue>

#include "buildings.h"
#include "util.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265f;

// Clamps (v - a) / (b - a) to 0..1 and eases it with 3t² - 2t³; a must differ from b.
float Smoothstep(float a, float b, float v) {
  float t = std::min(1.0f, std::max(0.0f, (v - a) / (b - a)));
  return t * t * (3 - 2 * t);
}

// A rotated ellipse in grid cells; rx and rz are its half-axes, and rot turns it in degrees.
struct Blob {
  float cx, cz, rx, rz, rot;  // cells, degrees
};

// What makes one island different from the others.
struct Spec {
  const char* name;
  uint32_t seed;
  std::vector<Blob> blobs;
  float peak_x, peak_z, peak_h, peak_w;  // mountain (cells, world units, cells)
  float hill;                            // hill height
  float cliff;                           // share of steep coast 0..1
  float lake_x, lake_z, lake_r;          // lake (r 0: none)
  // base_r is the start heading in degrees; elsewhere it is used with sin for x and cos for z, so
  // 0 points along +z.
  float base_x, base_z, base_r;          // start pad (cells) and heading
  float town_x, town_z;
  float harbour_dir;  // degrees from the town (0 = +x, 90 = +z) towards the harbour's coast
  float forest;       // share of the land under forest
};

const Spec& SpecOf(int map) {
  static const Spec kSpecs[6] = {
      {"Green Valley", 101, {{250, 250, 150, 115, 20}, {175, 310, 70, 60, 0}, {320, 190, 60, 50, 40}}, 200, 300, 520, 45,
       90, 0.4f, 285, 255, 13, 330, 185, 200, 215, 215, 250, 0.42f},
      {"Coastline", 202, {{250, 250, 190, 70, 35}, {180, 210, 60, 50, 0}, {330, 300, 55, 45, 0}}, 300, 300, 430, 40, 70,
       0.7f, 215, 235, 10, 185, 195, 90, 250, 245, 300, 0.38f},
      {"High Peaks", 303, {{250, 250, 160, 150, 0}, {330, 330, 60, 60, 0}}, 240, 270, 900, 60, 140, 0.6f, 310, 220, 12,
       170, 180, 45, 200, 170, 220, 0.5f},
      {"Fire Season", 404, {{250, 250, 140, 160, 70}, {330, 220, 70, 55, 10}}, 230, 300, 380, 50, 80, 0.3f, 280, 300, 11,
       300, 160, 0, 250, 190, 270, 0.55f},
      {"Island Chain", 505, {{160, 180, 75, 60, 30}, {280, 270, 85, 70, 10}, {370, 370, 60, 55, 60}, {230, 215, 30, 22, 40}},
       280, 285, 420, 35, 70, 0.5f, 370, 375, 8, 145, 160, 135, 290, 245, 270, 0.4f},
      {"Airfield", 606, {{250, 250, 165, 110, 0}, {200, 320, 60, 50, 0}}, 200, 330, 300, 40, 50, 0.3f, 0, 0, 0, 250, 220,
       0, 320, 270, 60, 0.35f},
  };
  // Map numbers are clamped to 1..6, so any smaller value gives the first island and any larger
  // value the sixth.
  return kSpecs[std::min(5, std::max(0, map - 1))];
}

int Idx(int x, int z) { return z * kGrid + x; }
bool Inside(int x, int z) { return x >= 0 && z >= 0 && x < kGrid && z < kGrid; }

// Blends the heights within r cells of (cx, cz) towards target: fully inside r0, fading out at r.
void Level(Island& is, float cx, float cz, float r0, float r, float target, bool only_land = false) {
  // Covers the square around the circle and skips cells farther than r. The weight fades with
  // Smoothstep: for r0 9, r 16 and a cell at 12.5, it is 0.5, so that cell moves halfway to the
  // target.
  for (int z = static_cast<int>(cz - r) - 1; z <= cz + r + 1; ++z)
    for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
      if (!Inside(x, z)) continue;
      float d = std::hypot(x - cx, z - cz);
      if (d > r) continue;
      float& h = is.h[Idx(x, z)];
      // With only_land, cells at or below the sea stay untouched, so levelling a quay does not
      // fill in the water.
      if (only_land && h <= 0) continue;
      float k = 1 - Smoothstep(r0, r, d);
      h = h + (target - h) * k;
    }
}

// Cheapest 8-neighbour path over the grid: long climbs, water and the map's edge cost extra.
std::vector<int> FindPath(const Island& is, int x0, int z0, int x1, int z1) {
  const int n = kGrid * kGrid;
  std::vector<float> cost(n, 1e30f);
  std::vector<int> from(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  int start = Idx(x0, z0), goal = Idx(x1, z1);
  cost[start] = 0;
  open.push({0, start});
  static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    auto [f, i] = open.top();
    open.pop();
    if (i == goal) break;
    int x = i % kGrid, z = i / kGrid;
    // Stale queue entries, pushed before a cheaper cost was found for their cell, are skipped by
    // comparing the stored estimate with the current one.
    if (f - std::hypot(float(x - x1), float(z - z1)) > cost[i] + 1e-3f) continue;
    for (int k = 0; k < 8; ++k) {
      int nx = x + dx[k], nz = z + dz[k];
      if (nx < 5 || nz < 5 || nx >= kGrid - 5 || nz >= kGrid - 5) continue;
      int j = Idx(nx, nz);
      float h = is.h[j], step = k < 4 ? 1.0f : 1.4142f;
      float slope = std::fabs(h - is.h[i]) / (kCell * step);
      // The step cost grows with the slope both squared and linearly: a flat orthogonal step costs
      // 1, and a slope of 0.1 costs 1 + 0.4 + 0.4 = 1.8. Cells below 1.5 add 60, and existing road
      // takes off half a step, which leads new roads to join old ones; the step cost never drops
      // below 0.2 per step.
      float c = step * (1 + 40 * slope * slope + 4 * slope) + (h < 1.5f ? 60.0f : 0.0f) + (is.road[j] ? -0.5f * step : 0.0f);
      float nc = cost[i] + std::max(0.2f * step, c);
      if (nc < cost[j]) {
        cost[j] = nc;
        from[j] = i;
        open.push({nc + std::hypot(float(nx - x1), float(nz - z1)), j});
      }
    }
  }
  std::vector<int> path;
  // An unreached goal gives an empty path; when start and goal are the same cell, the path is that
  // single cell.
  if (from[goal] < 0 && goal != start) return path;
  for (int i = goal; i >= 0; i = from[i]) path.push_back(i);
  std::reverse(path.begin(), path.end());
  return path;
}

// Lays a road along the path: smoothed into a polyline, its cells marked and its ground eased
// to a gentle profile.
void AddRoad(Island& is, const std::vector<int>& path) {
  // A single cell or an empty path makes no road, which is how failed searches are dropped.
  if (path.size() < 2) return;
  std::vector<float> px, pz, ph;
  for (int i : path) {
    px.push_back(float(i % kGrid));
    pz.push_back(float(i / kGrid));
    ph.push_back(is.h[i]);
  }
  const int m = static_cast<int>(px.size());
  // Three passes of a 1-2-1 average round the grid's staircase corners; the two end points stay
  // put, so the road still meets its places.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 1; i + 1 < m; ++i) {
      px[i] = (px[i - 1] + 2 * px[i] + px[i + 1]) / 4;
      pz[i] = (pz[i - 1] + 2 * pz[i] + pz[i + 1]) / 4;
    }
  std::vector<float> smooth(m);
  for (int i = 0; i < m; ++i) {
    float s = 0;
    int c = 0;
    // Each point's target height is the mean over up to 11 path points, never below 2, so the road
    // evens out short bumps and keeps clear of the sea level.
    for (int k = std::max(0, i - 5); k <= std::min(m - 1, i + 5); ++k, ++c) s += ph[k];
    smooth[i] = std::max(2.0f, s / c);
  }
  std::vector<float> line;
  for (int i = 0; i < m; ++i) {
    line.push_back(px[i] * kCell);
    line.push_back(pz[i] * kCell);
    int cx = static_cast<int>(std::lround(px[i])), cz = static_cast<int>(std::lround(pz[i]));
    for (int z = cz - 1; z <= cz + 1; ++z)
      for (int x = cx - 1; x <= cx + 1; ++x)
        if (Inside(x, z)) {
          float& h = is.h[Idx(x, z)];
          // The centre cell moves 80% of the way to the target and its eight neighbours 40%, so
          // the road bed is three cells wide with softened shoulders.
          float k = (x == cx && z == cz) ? 0.8f : 0.4f;
          h += (smooth[i] - h) * k;
        }
    if (Inside(cx, cz)) is.road[Idx(cx, cz)] = 1;
  }
  is.roads.push_back(line);
}

// First cell from (x, z) along the direction whose height is at or below the sea.
bool WalkToSea(const Island& is, float x, float z, float dir, float& ox, float& oz) {
  // dir is measured from +x towards +z. The search takes one-cell steps for up to 300 cells, and
  // the result is pulled back two steps onto the land; on failure ox and oz are left as they were.
  float dx = std::cos(dir * kPi / 180), dz = std::sin(dir * kPi / 180);
  for (int k = 0; k < 300; ++k) {
    float nx = x + dx * k, nz = z + dz * k;
    if (!Inside(int(nx), int(nz))) return false;
    if (is.At(int(nx), int(nz)) <= 0) {
      ox = nx - dx * 2;
      oz = nz - dz * 2;
      return true;
    }
  }
  return false;
}

void Put(Island& is, int slot, float cx, float cz, float yaw) {
  float wx = cx * kCell, wz = cz * kCell;
  // Heights below the sea are raised to 0, so a building placed on a wet cell sits on the water
  // surface.
  is.buildings.push_back(Placed{slot, wx, std::max(0.0f, is.Ground(wx, wz)), wz, yaw});
}

// Houses along the streets near the town centre, facing the road.
void Village(Island& is, float tx, float tz, Rng& rng) {
  int placed = 0;
  for (const auto& line : is.roads) {
    // i counts points (x, z pairs), skipping the two at each end so that the points two before and
    // two after, used for the road's direction, exist.
    for (size_t i = 2; i + 2 < line.size() / 2; i += 2) {
      float x = line[2 * i] / kCell, z = line[2 * i + 1] / kCell;
      if (std::hypot(x - tx, z - tz) > 16) continue;
      float ax = line[2 * i + 2] - line[2 * i - 2], az = line[2 * i + 3] - line[2 * i - 1];
      float len = std::hypot(ax, az);
      if (len < 1) continue;
      ax /= len;
      az /= len;
      for (int side = -1; side <= 1; side += 2) {
        // Houses stand 0.75 cells to either side of the road, perpendicular to its direction, and
        // only on dry ground of at least 2.5 that is not road.
        float hx = x + side * -az * 0.75f, hz = z + side * ax * 0.75f;
        int cx = int(hx), cz = int(hz);
        if (!Inside(cx, cz) || is.road[Idx(cx, cz)] || is.At(cx, cz) < 2.5f) continue;
        bool near = false;
        for (const Placed& b : is.buildings)
          if (std::hypot(b.x - hx * kCell, b.z - hz * kCell) < 22) near = true;
        if (near) continue;
        float yaw = std::atan2(ax, az) * 180 / kPi + (side > 0 ? 90.0f : -90.0f);
        // Chooses a house six times in ten, a large house three times and a block once.
        uint32_t r = rng.Next() % 10;
        Put(is, r < 6 ? kHouse : (r < 9 ? kHouseLarge : kBlock), hx, hz, yaw);
        ++placed;
      }
    }
  }
  // A church goes beside the town centre only when at least one house was placed.
  if (placed > 0) Put(is, kChurch, tx + 2.2f, tz - 2.2f, 0);
}
}  // namespace

// Coordinates are clamped into the grid, so the edge cells extend outward without limit.
float Island::At(int x, int z) const {
  x = std::min(kGrid - 1, std::max(0, x));
  z = std::min(kGrid - 1, std::max(0, z));
  return h[Idx(x, z)];
}

// Interpolates bilinearly between the four surrounding cells; At's clamping keeps it valid beyond
// the grid.
float Island::Ground(float wx, float wz) const {
  float fx = wx / kCell, fz = wz / kCell;
  int x = static_cast<int>(std::floor(fx)), z = static_cast<int>(std::floor(fz));
  float u = fx - x, v = fz - z;
  float a = At(x, z), b = At(x + 1, z), c = At(x, z + 1), d = At(x + 1, z + 1);
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

Island BuildIsland(int map) {
  const Spec& s = SpecOf(map);
  Island is;
  is.map = map;
  is.name = s.name;
  is.h.assign(kGrid * kGrid, 0);
  is.forest.assign(kGrid * kGrid, 0);
  is.road.assign(kGrid * kGrid, 0);
  const uint32_t seed = s.seed;

  // --- shape and heights
  for (int z = 0; z < kGrid; ++z)
    for (int x = 0; x < kGrid; ++x) {
      // warp changes the distance to each blob's rim by up to about ±35%, giving the coast its
      // uneven outline.
      float warp = (Fbm2(x / 45.0f, z / 45.0f, 64, 4, seed) - 0.5f) * 0.7f;
      float shape = -10;
      for (const Blob& b : s.blobs) {
        float a = b.rot * kPi / 180, dx = x - b.cx, dz = z - b.cz;
        // These are the cell's coordinates in the blob's rotated frame, scaled by its half-axes,
        // so the length of (u, v) is 1 on the ellipse itself.
        float u = (dx * std::cos(a) + dz * std::sin(a)) / b.rx, v = (-dx * std::sin(a) + dz * std::cos(a)) / b.rz;
        // shape is 1 at a blob's centre, 0 on its warped rim and negative at sea, taken as the
        // highest value over all blobs, so overlapping blobs merge.
        shape = std::max(shape, 1 - std::sqrt(u * u + v * v) * (1 + warp));
      }
      float h;
      if (shape > 0) {
        float cliffy = Smoothstep(0.42f, 0.62f, Fbm2(x / 60.0f, z / 60.0f, 64, 3, seed + 7)) * std::min(1.0f, s.cliff * 1.6f);
        // The coast rises as 1 - exp(-shape * k) towards its top height. When cliffy is 0 it
        // levels off at 10, reaching about 3.9 at shape 0.1; when cliffy is 1 it reaches nearly 50
        // already at shape 0.1, forming a cliff.
        float k = 5 + 70 * cliffy, coast = (10 + 40 * cliffy) * (1 - std::exp(-shape * k));
        // valley is near 0 where the noise sits at mid value, and there the hills are cut down to
        // 30%.
        float valley = std::fabs(Fbm2(x / 55.0f, z / 55.0f, 64, 3, seed + 11) - 0.5f) * 2;
        float hills = std::pow(shape, 1.1f) * s.hill * (0.3f + Fbm2(x / 22.0f, z / 22.0f, 64, 5, seed + 3)) *
                      (0.3f + 0.7f * Smoothstep(0.0f, 0.35f, valley));
        float pd = std::hypot(x - s.peak_x, z - s.peak_z) / s.peak_w;
        float peak = s.peak_h * std::exp(-pd * pd) * (0.75f + 0.5f * Fbm2(x / 12.0f, z / 12.0f, 64, 4, seed + 5)) *
                     Smoothstep(0.0f, 0.25f, shape);
        h = coast + hills + peak;
      } else {
        // The sea floor drops from -2 at the shore to about -242 once shape reaches -0.7, with
        // some noise on top.
        h = -(2 + 240 * Smoothstep(0.0f, 0.7f, -shape)) - 8 * Fbm2(x / 20.0f, z / 20.0f, 64, 3, seed + 13);
      }
      float edge = float(std::min(std::min(x, z), std::min(kGrid - 1 - x, kGrid - 1 - z)));
      // The last 40 cells before the border are capped, falling to -230 at the outermost cell, so
      // every map ends in deep water.
      if (edge < 40) h = std::min(h, -30 - (40 - edge) * 5);
      is.h[Idx(x, z)] = h;
    }
  if (s.lake_r > 0) {
    for (int z = 0; z < kGrid; ++z)
      for (int x = 0; x < kGrid; ++x) {
        float d = std::hypot(x - s.lake_x, z - s.lake_z) / s.lake_r;
        // The lake is a bowl, 12d² - 6, which is -6 at its centre and 0 at about 0.71 radii; it
        // only ever lowers the ground.
        if (d < 1.6f) is.h[Idx(x, z)] = std::min(is.h[Idx(x, z)], -6 + 12 * d * d);
      }
  }

  // --- places
  float pad = std::min(60.0f, std::max(8.0f, is.At(int(s.base_x), int(s.base_z))));
  Level(is, s.base_x, s.base_z, 9, 16, pad);
  is.pad_h = pad;
  std::vector<float> runway;
  if (map == 6) {
    // The airfield's runway runs from the pad along the start heading: level, clear of trees,
    // painted like a road.
    float rs = std::sin(s.base_r * kPi / 180), rc = std::cos(s.base_r * kPi / 180);
    // The runway runs from 2 cells behind the pad to 50 cells ahead in half-cell steps; each point
    // is levelled, a 3 x 3 patch is marked as road, and its world position is kept for the painted
    // line.
    for (float t = -2; t <= 50; t += 0.5f) {
      float x = s.base_x + t * rs, z = s.base_z + t * rc;
      Level(is, x, z, 2, 5, pad);
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if (Inside(int(x) + dx, int(z) + dz)) is.road[Idx(int(x) + dx, int(z) + dz)] = 1;
      runway.push_back(x * kCell);
      runway.push_back(z * kCell);
    }
  }
  // The town height is the ground at the town centre, held between 5 and 40.
  float town_h = std::min(40.0f, std::max(5.0f, is.At(int(s.town_x), int(s.town_z))));
  Level(is, s.town_x, s.town_z, 8, 16, town_h);
  float hx = s.town_x, hz = s.town_z;
  WalkToSea(is, s.town_x, s.town_z, s.harbour_dir, hx, hz);
  // When no sea lies within reach, the harbour stays at the town centre; only its dry cells are
  // flattened to 2.2.
  Level(is, hx, hz, 3, 6, 2.2f, true);
  // Hospital and fire station to either side of the town, pulled towards it until on dry land.
  auto beside = [&](float dir, float dist, float& ox, float& oz) {
    // Steps inward one cell at a time until the ground is above 4. If no such cell is found, the
    // point is left one cell from the town centre.
    for (float d = dist; d > 0; d -= 1) {
      ox = s.town_x + std::cos(dir * kPi / 180) * d;
      oz = s.town_z + std::sin(dir * kPi / 180) * d;
      if (is.At(int(ox), int(oz)) > 4) return;
    }
  };
  float hox, hoz, fix, fiz;
  beside(s.harbour_dir + 100, 11, hox, hoz);
  beside(s.harbour_dir - 100, 10, fix, fiz);
  Level(is, hox, hoz, 3, 6, std::max(5.0f, is.At(int(hox), int(hoz))));
  Level(is, fix, fiz, 2.5f, 5, std::max(5.0f, is.At(int(fix), int(fiz))));
  // Lighthouse: the dry coast cell farthest from the town.
  float lx = s.town_x, lz = s.town_z, best = -1;
  for (int z = 42; z < kGrid - 42; z += 2)
    for (int x = 42; x < kGrid - 42; x += 2) {
      float h = is.At(x, z);
      // Cells are checked every second cell within 42 of the border. A cell qualifies when it is
      // at least 6 high and at least one of its four neighbours two cells away lies at or below
      // the sea.
      if (h < 6 || (is.At(x + 2, z) > 0 && is.At(x - 2, z) > 0 && is.At(x, z + 2) > 0 && is.At(x, z - 2) > 0)) continue;
      float d = std::hypot(x - s.town_x, z - s.town_z);
      if (d > best) {
        best = d;
        lx = float(x);
        lz = float(z);
      }
    }
  // Flattens around the lighthouse at its own height. When no cell qualified, this happens at the
  // town centre.
  Level(is, lx, lz, 1.5f, 3, is.At(int(lx), int(lz)));

  // --- roads from the town to every place
  auto road = [&](float ax, float az, float bx, float bz) {
    AddRoad(is, FindPath(is, int(ax), int(az), int(bx), int(bz)));
  };
  // Each place gets its own search, but roads made earlier are cheaper to follow, so later roads
  // tend to share them.
  road(s.town_x, s.town_z, s.base_x, s.base_z);
  road(s.town_x, s.town_z, hx, hz);
  road(s.town_x, s.town_z, hox, hoz);
  road(s.town_x, s.town_z, fix, fiz);
  road(s.town_x, s.town_z, lx, lz);
  if (s.lake_r > 0) {
    float ax = s.lake_x + s.lake_r * 1.4f, az = s.lake_z;
    // The lake road leads to a point 1.4 radii east of the lake, and only when that point is above
    // 3.
    if (is.At(int(ax), int(az)) > 3) road(s.town_x, s.town_z, ax, az);
  }
  // The pads were eased by the roads too: level them again.
  Level(is, s.base_x, s.base_z, 9, 12, pad);
  for (size_t i = 0; i + 1 < runway.size(); i += 2) Level(is, runway[i] / kCell, runway[i + 1] / kCell, 2, 3, pad);
  // The runway line is added after the farm and village loops would otherwise miss it; it is also
  // counted as a road for the farms and the forest below.
  if (!runway.empty()) is.roads.push_back(runway);

  // --- buildings
  float yaw = s.base_r;
  float bcos = std::cos(yaw * kPi / 180), bsin = std::sin(yaw * kPi / 180);
  auto base_at = [&](float along, float across, int slot, float turn) {
    // Base layout in its own frame: "along" the start heading, "across" to its right.
    Put(is, slot, s.base_x + (along * bsin + across * bcos), s.base_z + (along * bcos - across * bsin), yaw + turn);
  };
  base_at(0, 0, kStartPad, 0);
  base_at(-3.5f, 3.0f, kHangar, 90);
  base_at(-3.5f, -3.0f, kHangar, 90);
  base_at(3.0f, 4.0f, kTower, 0);
  base_at(4.0f, -3.5f, kFuelTank, 0);
  base_at(4.8f, -3.5f, kFuelTank, 0);
  base_at(-6.0f, 0.0f, kMast, 0);
  base_at(2.0f, -5.5f, kWarehouse, 90);
  base_at(1.0f, 2.4f, kCrate, 0);
  base_at(1.2f, 2.7f, kBarrel, 0);
  base_at(1.5f, 2.5f, kBarrel, 0);
  base_at(0.5f, -2.6f, kContainer, 0);
  base_at(-1.2f, -2.4f, kBucket, 0);
  Put(is, kHospital, hox, hoz, s.harbour_dir);
  Put(is, kHelipad, hox + std::cos((s.harbour_dir + 100) * kPi / 180) * 2.2f, hoz + std::sin((s.harbour_dir + 100) * kPi / 180) * 2.2f, 0);
  Put(is, kFireStation, fix, fiz, s.harbour_dir + 180);
  Put(is, kLighthouse, lx, lz, 0);
  {
    // Harbour: two piers reaching out to sea, a warehouse and containers on the quay.
    float a = s.harbour_dir * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    // Turns harbour_dir, measured from +x towards +z, into the heading measure that base_r uses,
    // where 0 is +z.
    float yaw_pier = 90 - s.harbour_dir;
    for (int k = -1; k <= 1; k += 2) {
      float px = hx + ca * 1.5f - sa * k * 1.4f, pz = hz + sa * 1.5f + ca * k * 1.4f;
      // Piers go straight in at height 0, not through Put, so they sit on the water surface
      // whatever the ground below them.
      is.buildings.push_back(Placed{kPier, px * kCell, 0.0f, pz * kCell, yaw_pier});
    }
    Put(is, kWarehouse, hx - ca * 1.2f + sa * 1.6f, hz - sa * 1.2f - ca * 1.6f, yaw_pier);
    Put(is, kContainer, hx - ca * 1.0f - sa * 1.2f, hz - sa * 1.0f + ca * 1.2f, yaw_pier);
    Put(is, kContainer, hx - ca * 1.0f - sa * 1.6f, hz - sa * 1.0f + ca * 1.6f, yaw_pier);
    Put(is, kCrate, hx - ca * 0.4f, hz - sa * 0.4f, 15);
  }
  Put(is, kMast, lx + 3, lz + 3, 0);
  Rng rng(seed + 99);
  Village(is, s.town_x, s.town_z, rng);
  // A few farms along the roads outside the town.
  for (const auto& line : is.roads)
    for (size_t i = 30; i + 1 < line.size() / 2; i += 37) {
      float x = line[2 * i] / kCell + 1.2f, z = line[2 * i + 1] / kCell + 0.8f;
      if (is.At(int(x), int(z)) > 4 && is.At(int(x), int(z)) < 200 && !is.road[Idx(int(x), int(z))])
        Put(is, kHouseLarge, x, z, float(rng.Next() % 360));
    }

  // --- forest: wooded land away from the places
  for (int z = 0; z < kGrid; ++z)
    for (int x = 0; x < kGrid; ++x) {
      float h = is.h[Idx(x, z)];
      // Trees grow only between 18 and the height limit, which is lower on the third map.
      if (h < 18 || h > (map == 3 ? 600 : 700)) continue;
      float n = Fbm2(x / 28.0f, z / 28.0f, 64, 4, seed + 17);
      // A higher forest share lowers the noise threshold: a share of 0.42 lets every cell above
      // 0.494 be wooded.
      if (n < 0.62f - s.forest * 0.3f) continue;
      bool clear = false;
      for (const Placed& b : is.buildings)
        if (std::fabs(b.x / kCell - x) < 4 && std::fabs(b.z / kCell - z) < 4) clear = true;
      if (std::hypot(x - s.base_x, z - s.base_z) < 14 || std::hypot(x - s.town_x, z - s.town_z) < 12) clear = true;
      if (is.road[Idx(x, z)]) clear = true;
      if (!clear) is.forest[Idx(x, z)] = 1;
    }

  // --- start: the helicopter on the pad, the pilot beside it, facing it
  is.start_x = s.base_x * kCell;
  is.start_z = s.base_z * kCell;
  is.start_r = yaw;
  // The pilot stands 14 world units to the right of the heading, along the same "across" direction
  // that base_at uses.
  is.pilot_x = is.start_x + bcos * 14;
  is.pilot_z = is.start_z - bsin * 14;
  is.places = {{"Rescue base", is.start_x, is.start_z},
               {"Town square", s.town_x * kCell, s.town_z * kCell},
               {"Harbour", hx * kCell, hz * kCell},
               {"Hospital", hox * kCell, hoz * kCell},
               {"Fire station", fix * kCell, fiz * kCell},
               {"Lighthouse", lx * kCell, lz * kCell}};
  return is;
}

}  // namespace content
