// The terrain steps of the level generation: forest, normal and road images into their tables,
// the slope factor, the terrain collision body, the tree placement, the grass amounts and the
// clearing at the pilot's start. Map images are untrusted: any size is scaled to the table and
// nothing is indexed past it. Leans on the terrain grid, the tree table, the image codecs, the
// physics layer and the loading screen.
#include "generate_terrain.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "init.h"
#include "loading.h"
#include "physic.h"
#include "tav_image.h"
#include "startup.h"
#include "terrain.h"
#include "trees.h"

t_map_tables g_map_tables;

namespace {

// Calls put(column, flipped row, rgb) for every pixel of a size x size picture taken from the
// image at path (scaled to it by the nearest pixel). False when the file is missing or refused.
template <typename Put>
bool ReadImageTable(const char* path, int size, Put put) {
  TAV_surface* s = TAV_LoadImage(path);
  if (!s) return false;
  const int w = s->width, h = s->height, ch = s->channels;
  if (!s->pixels || s->compressed_size > 0 || (ch != 3 && ch != 4) || w <= 0 || h <= 0 ||
      s->pitch < w * ch) {
    AddToLog(path);
    AddToLog("refused: not an RGB picture");
    TAV_FreeSurface(s);
    return false;
  }
  if (w != size || h != size) {
    char line[300];
    snprintf(line, sizeof(line), "%s is %d x %d, scaled to %d", path, w, h, size);
    AddToLog(line);
  }
  for (int r = 0; r < size; r++) {
    const unsigned char* row = s->pixels + static_cast<size_t>(static_cast<int64_t>(r) * h / size) * s->pitch;
    for (int c = 0; c < size; c++) put(c, size - 1 - r, row + static_cast<int64_t>(c) * w / size * ch);
  }
  TAV_FreeSurface(s);
  return true;
}

bool LoadLogged(bool ok, const char* file, int map) {
  if (ok) {
    char line[64];
    snprintf(line, sizeof(line), "%s loaded", file);
    AddToLog(line);
  } else {
    char line[64];
    snprintf(line, sizeof(line), "no %s in level ", file);
    AddToLog(line, map);
  }
  return ok;
}

bool LoadSurfaceChannels(int map, const char* file, int first) {
  if (g_map_tables.surface.empty()) return false;
  char path[256];
  snprintf(path, sizeof(path), "gfx/maps/map%02d/%s", map, file);
  const bool ok = ReadImageTable(path, SURFACE_IMAGE, [first](int c, int r, const unsigned char* p) {
    int32_t* d = first ? g_map_tables.Surface(c, r).normal : g_map_tables.Surface(c, r).forest;
    d[0] = p[0], d[1] = p[1], d[2] = p[2];
  });
  return LoadLogged(ok, file, map);
}

const t_surface_record* SurfaceAt(int x, int z) {
  if (g_map_tables.surface.empty()) return nullptr;
  const int i = static_cast<int>(2.048f * x), j = static_cast<int>(2.048f * z);
  if (i < 0 || i >= SURFACE_SIZE || j < 0 || j >= SURFACE_SIZE) return nullptr;
  return &g_map_tables.Surface(i, j);
}

// ---- Collision mesh ----

struct CollisionBuilder {
  btTriangleMesh* mesh;
  int added = 0;

  static btVector3 P(const pole_cell_t& c) { return btVector3(c.x, c.height, c.z); }
  void Triangle(const pole_cell_t& a, const pole_cell_t& b, const pole_cell_t& c) {
    if (a.height <= -15.0f && b.height <= -15.0f && c.height <= -15.0f) return;
    mesh->addTriangle(P(a), P(b), P(c), false);
    added++;
  }
  // The quad from the near corners v0 (row x) and q (row x + 1) to the far corners r1 and s1.
  void Quad(const pole_cell_t& v0, const pole_cell_t& q, const pole_cell_t& r1, const pole_cell_t& s1) {
    Triangle(v0, r1, s1);
    Triangle(s1, q, v0);
  }
};

}  // namespace

float t_map_tables::Road(float x, float z) const {
  if (road_size <= 0 || road.empty()) return 0.0f;
  const float k = road_size / 500.0f;
  const float fi = x * k, fj = k * z + 1.0f;
  if (!(fi >= 0.0f) || !(fj >= 0.0f)) return 0.0f;
  const int i = static_cast<int>(fi), j = static_cast<int>(fj);
  if (i > road_size || j > road_size + 1) return 0.0f;
  return road[static_cast<size_t>(i) * (road_size + 2) + j];
}

void AllocSurfaceTable() { g_map_tables.surface.assign(static_cast<size_t>(SURFACE_SIZE) * SURFACE_SIZE, {}); }

void AllocRoadTable(int n) {
  g_map_tables.road_size = n;
  g_map_tables.road.assign(static_cast<size_t>(n + 1) * (n + 2), 0.0f);
}

void FreeMapTables() {
  std::vector<t_surface_record>().swap(g_map_tables.surface);
  std::vector<float>().swap(g_map_tables.road);
  g_map_tables.road_size = 0;
}

bool LoadForestMap(int map) { return LoadSurfaceChannels(map, "addtex.png", 0); }
bool LoadNormalMap(int map) { return LoadSurfaceChannels(map, "heightmap_NRM_NRM.png", 1); }

bool LoadRoadMap(int map) {
  const int n = g_map_tables.road_size;
  const char* file = n == 2048 ? "roadmap_low.png" : "roadmap.png";
  char path[256];
  snprintf(path, sizeof(path), "gfx/maps/map%02d/%s", map, file);
  float* road = g_map_tables.road.data();
  const bool ok = n > 0 && ReadImageTable(path, n, [road, n](int c, int r, const unsigned char* p) {
    road[static_cast<size_t>(c) * (n + 2) + r] = static_cast<float>(p[0] + p[1] + p[2]);
  });
  return LoadLogged(ok, file, map);
}

void ComputeSlopeFactors() {
  if (g_map_tables.surface.empty()) return;
  for (int i = 1; i <= 1022; i++) {
    for (int j = 1; j <= 1022; j++) {
      t_surface_record& s = g_map_tables.Surface(i, j);
      const float R = static_cast<float>(s.normal[0]), G = static_cast<float>(s.normal[1]),
                  B = static_cast<float>(s.normal[2]);
      s.slope = ((G + B - R) * 1.8f / 255.0f) * ((B + R - G) * 1.6f / 255.0f);
    }
  }
}

int AddTerrainCollisionTriangles(btTriangleMesh* mesh) {
  if (!pole || !mesh) return 0;
  CollisionBuilder b{mesh};
  for (int x = 2; x <= 497; x++) {
    const pole_cell_t* R = pole[x];
    const pole_cell_t* S = pole[x + 1];
    int run = 0;
    for (int z = 2; z <= 497; z++) {
      const float h = R[z].height;
      const bool flat = R[z - 1].height == h && R[z + 1].height == h && S[z].height == S[z + 1].height &&
                        S[z + 1].height == S[z + 2].height;
      if (flat && (h < -24.0f || (h > -24.0f && run <= 9))) {
        run++;
        continue;
      }
      // The merged cells z - run .. z - 1 are one plane (equal heights along both rows); the
      // cell that ends the run has corners of its own.
      if (run > 0) b.Quad(R[z - run], S[z - run], R[z], S[z]);
      b.Quad(R[z], S[z], R[z + 1], S[z + 1]);
      run = 0;
    }
    if (run > 0) b.Quad(R[498 - run], S[498 - run], R[498], S[498]);
    if (x % 50 == 0) loadingtab();
  }
  return b.added;
}

void BuildTerrainCollision() {
  if (g_physic_terrain) {
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
  }
  AddToLog("Generating collision");
  if (!m_dynamicsWorld) return;
  auto* mesh = new btTriangleMesh(true, true);
  const int triangles = AddTerrainCollisionTriangles(mesh);
  if (triangles == 0) {
    // Bullet builds no tree over an empty mesh: no terrain body for this level.
    delete mesh;
    AddToLog("Collision generated");
    return;
  }
  auto* shape = new btBvhTriangleMeshShape(mesh, true, true);
  AddToLog("Collision generated");
  AddToLog("Loading collision");
  g_physic_terrain = new TAV_PhysicRigid(m_dynamicsWorld, shape, 0.0f, GetIdentityMatrix());
  g_physic_terrain->meshes.push_back(mesh);
  if (btRigidBody* body = g_physic_terrain->body) {
    body->setFriction(8.0f);
    body->setRestitution(0.0f);
    body->setHitFraction(0.8f);
    if (auto* data = static_cast<tav_physic_user_data*>(body->getUserPointer())) data->debug_kind = 2;
  }
  AddToLog("Collision loaded");
}

void PlaceTrees() {
  MAXTREES = 0;
  if (!pole || !tree) return;
  for (int z = 3; z <= 497; z++) {
    for (int x = 3; x <= 497; x++) {
      pole_cell_t& c = pole[x][z];
      const t_surface_record* s = SurfaceAt(x, z);
      if (!(c.height > 15.0f && s && s->forest[0] > 5 && s->slope > 0.5f && c.building == 0)) {
        c.tree = 0;
        continue;
      }
      for (int attempt = 0; attempt < 2 && MAXTREES < MAX_TREES; attempt++) {
        float px = 0, pz = 0;
        for (int tries = 0; tries < 1000; tries++) {
          px = x + 0.125f + (rand() % 300) * 0.0025f;
          pz = z + 0.125f + (rand() % 300) * 0.0025f;
          if (attempt == 0 || MAXTREES == 0) break;
          const tree_t& last = tree[MAXTREES - 1];
          const float dx = 25.0f * px - last.x, dz = 25.0f * pz - last.z;
          if (dx * dx + dz * dz >= 100.0f) break;
        }
        const float y = GetLandHeight(25.0f * px, 25.0f * pz) - 0.2f;
        if (g_map_tables.Road(px, pz) > 0.001f || y <= 12.5f) continue;
        tree_t& t = tree[MAXTREES];
        t.x = 25.0f * px;
        t.z = 25.0f * pz;
        t.y = y;
        t.size = ((rand() % 182) * 0.03f + 4.0f) * 0.04f * 25.0f;
        t.present = 1;
        t.generated = 1;
        t.cell_x = x;
        t.cell_z = z;
        t.kind = rand() % 4;
        t.u0 = 0.25f * t.kind + 0.01f;
        t.u1 = 0.25f * t.kind + 0.24f;
        const float yaw = t.x * t.z * 10.0f;
        t.yaw_sin = std::sin(yaw * 0.017453292f);
        t.yaw_cos = std::cos(yaw * 0.017453292f);
        t.top = y + 3.5f * t.size;
        t.shader_matrix = BuildTreeSMatrix(t.x, t.y, t.z, yaw, 0.0f, 0.0f, t.size);
        MAXTREES++;
      }
      c.tree = 1;
    }
    if (z % 50 == 0) loadingtab();
  }
}

namespace {

// The cells a flat building (a pad or a pier: lower than 2 units) covers, where grass blades would
// grow through its floor; taller buildings hide what grows under them. Filled with the grass
// amounts of each level.
std::vector<unsigned char> s_grass_blocked;

void BlockGrassUnderFlatBuildings() {
  s_grass_blocked.assign(static_cast<size_t>(POLE_SIZE) * POLE_SIZE, 0);
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    const building_t& b = building[i];
    if (b.type < 0 || b.type >= MAX_BUILDING_MODELS) continue;
    const TAV_Ms3d_model& m = b_model[b.type];
    if (m.box_max[1] - m.box_min[1] >= 2.0f) continue;
    // Turned any way, the building stays within the reach of its box's farthest side.
    float r = 0.0f;
    for (int k : {0, 2}) r = std::max(r, std::max(std::fabs(m.box_min[k]), std::fabs(m.box_max[k])));
    const int x0 = std::max(0, static_cast<int>((b.x - r) / POLE_CELL));
    const int x1 = std::min(POLE_SIZE - 1, static_cast<int>((b.x + r) / POLE_CELL));
    const int z0 = std::max(0, static_cast<int>((b.z - r) / POLE_CELL));
    const int z1 = std::min(POLE_SIZE - 1, static_cast<int>((b.z + r) / POLE_CELL));
    for (int x = x0; x <= x1; x++)
      for (int z = z0; z <= z1; z++) s_grass_blocked[static_cast<size_t>(x) * POLE_SIZE + z] = 1;
  }
}

}  // namespace

bool GrassBlockedAt(int x, int z) {
  return x >= 0 && x < POLE_SIZE && z >= 0 && z < POLE_SIZE && !s_grass_blocked.empty() &&
         s_grass_blocked[static_cast<size_t>(x) * POLE_SIZE + z] != 0;
}

void PlaceGrass() {
  if (!pole) return;
  BlockGrassUnderFlatBuildings();
  for (int x = 1; x <= 496; x++) {
    for (int z = 1; z <= 496; z++) {
      pole_cell_t& c = pole[x][z];
      const t_surface_record* s = SurfaceAt(x, z);
      if (!(c.height > 8.0f && s && s->slope > 0.9f && c.building == 0)) continue;
      c.grass = 2000;
      int trees = 0;
      for (int a = -1; a <= 1; a++)
        for (int b = -1; b <= 1; b++) trees += pole[x + a][z + b].tree ? 1 : 0;
      if (trees > 4) c.grass = 300;
    }
  }
}

void ClearTreesAtStart() {
  if (!tree) return;
  for (int i = 0; i < MAXTREES; i++) {
    tree_t& t = tree[i];
    const float dx = t.x - mapstartgx, dz = t.z - mapstartgz;
    if (std::sqrt(dx * dx + dz * dz) >= 50.0f) continue;
    t.present = 0;
    if (pole && t.cell_x >= 0 && t.cell_x < POLE_SIZE && t.cell_z >= 0 && t.cell_z < POLE_SIZE)
      pole[t.cell_x][t.cell_z].tree = 0;
  }
  AddToLog("trees collisions created");
}
