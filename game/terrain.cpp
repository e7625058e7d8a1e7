// The terrain grid and the map description: map.ini and mapdesc.txt, the height map read into the
// grid, the smoothing pass, the two normals of every cell and the height of any world point on
// the cell triangles. Every map file is untrusted: short or damaged files are logged and refused.
// Leans on zlib (the height map may be gzip-packed), the texture cache and the log.
#include "terrain.h"

#include <zlib.h>

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <vector>

#include "init.h"
#include "loading.h"
#include "startup.h"
#include "tav_gl.h"

pole_cell_t** pole = nullptr;
foam_cell_t** foam = nullptr;
terrain_normal_t __normal[POLE_SIZE][POLE_SIZE];
t_mapdesc_list mapdesc[MAPDESC_LISTS];

char mapname[100] = "";
float mapstartx = MAP_SIZE * 0.5f, mapstartz = MAP_SIZE * 0.5f, mapstartr = 0.0f;
float mapstartgx = MAP_SIZE * 0.5f, mapstartgz = MAP_SIZE * 0.5f, mapstartgr = 0.0f;
int atmtype = 0;
float terrain_tex_scale = 1.0f;
float postprocesscolorize[3] = {1.0f, 1.0f, 1.0f};
GLuint topomap = 0;

namespace {

constexpr int kHeightCount = POLE_USED * POLE_USED;

// map.ini: a label line read 10 characters at a time (9 and its line break), then its value line
// read 9 at a time (8 and its line break).
constexpr int kMapIniLabel = 10, kMapIniValue = 9;
bool ReadMapIniValue(FILE* f, char (&value)[kMapIniValue + 1]) {
  char label[kMapIniLabel + 1];
  if (!fgets(label, sizeof(label), f)) return false;
  return fgets(value, sizeof(value), f) != nullptr;
}

float ClampToMap(float v) { return v < 0.0f ? 0.0f : (v > MAP_SIZE ? MAP_SIZE : v); }

void ReadMapIni(int map) {
  char path[256];
  snprintf(path, sizeof(path), "localization/%s/gfx/maps/map%02d/map.ini", LocalizationCode(), map);
  FILE* f = fopen(path, "r");
  if (!f) return;
  char name[50];
  if (fgets(name, sizeof(name), f)) snprintf(mapname, sizeof(mapname), "%s", name);
  float* const floats[] = {&mapstartx,  &mapstartz,  &mapstartr,         &mapstartgx,
                           &mapstartgz, &mapstartgr, &terrain_tex_scale, nullptr,
                           &postprocesscolorize[0], &postprocesscolorize[1], &postprocesscolorize[2]};
  for (float* target : floats) {
    char value[kMapIniValue + 1];
    if (!ReadMapIniValue(f, value)) break;
    if (target) {
      float v;
      if (sscanf(value, "%f", &v) == 1 && std::isfinite(v)) *target = v;
    } else {
      int v;
      if (sscanf(value, "%d", &v) == 1) atmtype = v;
    }
  }
  fclose(f);
  // Start positions off the map would put the aircraft, the pilot and the camera out of the world
  // and overflow the grid windows that follow the camera.
  for (float* p : {&mapstartx, &mapstartz, &mapstartgx, &mapstartgz}) {
    const float v = ClampToMap(*p);
    if (v != *p) AddToLog("map.ini: a start position off the map was moved onto it");
    *p = v;
  }
}

// One list of mapdesc.txt: the label line, value lines, a closing line holding '-'. Values past
// the table are skipped; false when the file ended before the closing line.
bool ReadMapDescList(FILE* f, t_mapdesc_list& list) {
  list.count = -1;
  bool skipped = false;
  char line[30];
  while (fgets(line, list.count < 0 ? 30 : 10, f)) {
    if (strchr(line, '-')) {
      if (skipped) AddToLog("mapdesc.txt: values past 400 skipped");
      return true;
    }
    if (list.count >= 0) {
      if (list.count < MAPDESC_VALUES) {
        float v = 0.0f;
        if (sscanf(line, "%f", &v) != 1 || !std::isfinite(v)) v = 0.0f;
        list.value[list.count] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);  // a fraction of the picture
      } else {
        skipped = true;
        continue;
      }
    }
    list.count++;
  }
  return false;
}

void ReadMapDesc(int map) {
  char path[256];
  snprintf(path, sizeof(path), "gfx/maps/map%02d/mapdesc.txt", map);
  FILE* f = fopen(path, "r");
  if (!f) {
    AddToLog("no mapdesc.txt");
    return;
  }
  for (t_mapdesc_list& list : mapdesc) {
    if (!ReadMapDescList(f, list)) {
      AddToLog("mapdesc.txt ends before its closing line");
      if (list.count > MAPDESC_VALUES) list.count = MAPDESC_VALUES;
      break;
    }
    if (list.count > MAPDESC_VALUES) list.count = MAPDESC_VALUES;
  }
  fclose(f);
}

void ReloadTexture(GLuint& id, const char* format, int map) {
  if (id) TAV_RemoveTexture(id);
  char path[256];
  snprintf(path, sizeof(path), format, map);
  id = TAV_LoadTexture(path);
}

// Reads kHeightCount little-endian floats (bytes after them are logged and ignored); false for a
// short or damaged file.
bool ReadHeightFile(const char* path, std::vector<float>& heights, int map) {
  gzFile f = gzopen(path, "rb");
  if (!f) {
    AddToLog("no heightmap.bin in level ", map);
    return false;
  }
  std::vector<unsigned char> bytes(kHeightCount * 4 + 1);
  int got = 0;
  const int want = static_cast<int>(bytes.size());
  while (got < want) {
    const int n = gzread(f, bytes.data() + got, static_cast<unsigned>(want - got));
    if (n <= 0) break;
    got += n;
  }
  gzclose(f);
  if (got < kHeightCount * 4) {
    AddToLog("heightmap.bin too short, bytes", got);
    return false;
  }
  if (got > kHeightCount * 4) AddToLog("heightmap.bin: bytes after the heights are ignored");
  heights.resize(kHeightCount);
  for (int i = 0; i < kHeightCount; i++) {
    const unsigned char* b = &bytes[static_cast<size_t>(i) * 4];
    const uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    float v;
    memcpy(&v, &u, 4);
    if (!std::isfinite(v) || std::fabs(v) > 1.0e5f) {
      AddToLog("heightmap.bin holds a bad height at", i);
      return false;
    }
    heights[i] = v;
  }
  return true;
}

inline float H(int x, int z) { return pole[x][z].height; }

// Normal of the triangle whose first corner is grid point (x, z) and which runs over (x+1, z) to
// (x+1, z+1).
void CellTriangleNormal(int x, int z, int which, int cell_x, int cell_z) {
  CalculateNormals(POLE_CELL * x, H(x, z), POLE_CELL * z, POLE_CELL * (x + 1), H(x + 1, z), POLE_CELL * z,
                   POLE_CELL * (x + 1), H(x + 1, z + 1), POLE_CELL * (z + 1), cell_x, cell_z, which);
}

// Fractional grid coordinate clamped to the map: index 0..499, fraction and its four digits.
void GridCoordinate(float v, int& index, float& fraction, int& digits) {
  const float f = v / POLE_CELL;
  if (!(f > 0.0f)) {  // negative or NaN
    index = 0, fraction = 0.0f, digits = 0;
  } else if (f > static_cast<float>(POLE_USED - 1)) {
    index = POLE_USED - 1, fraction = 0.0f, digits = 0;
  } else {
    index = static_cast<int>(f);
    fraction = f - static_cast<float>(index);
    digits = static_cast<int>(f * 10000.0f) % 10000;
  }
}

}  // namespace

void LoadMapData(int map) {
  ReadMapIni(map);
  ReloadTexture(grasstexture, "gfx/maps/map%02d/terrain/grasslow.dds", map);
  ReloadTexture(topomap, "gfx/maps/heightmap%02d.png", map);
  ReadMapDesc(map);
}

void CalculateNormals(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3, int x, int z, int which) {
  if (x < 0 || x >= POLE_SIZE || z < 0 || z >= POLE_SIZE || which < 0 || which > 1) return;
  const float ax = x2 - x3, ay = y2 - y3, az = z2 - z3;
  const float bx = x1 - x3, by = y1 - y3, bz = z1 - z3;
  float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (len > 0.0f) nx /= len, ny /= len, nz /= len;
  float* n = __normal[x][z].n[which];
  n[0] = nx, n[1] = ny, n[2] = nz;
}

void FillTerrainGrid(const float* heights) {
  if (!pole || !foam) return;
  for (int x = 0; x < POLE_USED; x++) {
    for (int z = 0; z < POLE_USED; z++) {
      pole_cell_t& c = pole[x][z];
      c.height = heights ? heights[z * POLE_USED + x] : 0.0f;
      c.x = POLE_CELL * x;
      c.z = POLE_CELL * z;
      c.grass = 0;
      c.camera_distance = 10000.0f;
      c.near = 1;
      c.tree = 0;
      c.building = 0;
      c.burning = 0;
      foam[x][z].x = POLE_CELL * x;
      foam[x][z].z = POLE_CELL * z;
    }
  }
}

bool ReadHeightMap(int map) {
  char path[256];
  snprintf(path, sizeof(path), "gfx/maps/map%02d/heightmap.bin", map);
  std::vector<float> heights;
  if (!ReadHeightFile(path, heights, map)) {
    AddToLog("flat ground at sea level");
    FillTerrainGrid(nullptr);
    return false;
  }
  FillTerrainGrid(heights.data());
  AddToLog("heightmap.bin loaded");
  return true;
}

void SmoothTerrainHeights() {
  if (!pole) return;
  for (int z = 1; z <= 497; z++) {
    for (int x = 1; x <= 497; x++) {
      float sum = 0.0f;
      for (int a = -1; a <= 1; a++)
        for (int b = -1; b <= 1; b++) sum += H(x + a, z + b);
      pole[x][z].height = sum / 9.0f;
    }
  }
}

void GenerateTerrainNormals() {
  if (!pole) return;
  memset(__normal, 0, sizeof(__normal));
  for (int x = 0; x <= 496; x++) {
    for (int z = 0; z <= 496; z++) {
      CellTriangleNormal(x, z, 0, x, z);
      CellTriangleNormal(x + 1, z + 1, 1, x, z);
    }
  }
  for (int pass = 0; pass < 3; pass++) {
    for (int x = 2; x <= 497; x++) {
      for (int z = 2; z <= 497; z++) {
        for (int w = 0; w < 2; w++) {
          for (int k = 0; k < 3; k++) {
            __normal[x][z].n[w][k] = 0.2f * (__normal[x][z].n[w][k] + __normal[x - 1][z].n[w][k] +
                                             __normal[x + 1][z].n[w][k] + __normal[x][z - 1].n[w][k] +
                                             __normal[x][z + 1].n[w][k]);
          }
        }
      }
    }
  }
  AddToLog("normals generated");
}

float GetLandHeight(float x, float z) {
  if (!pole) return TERRAIN_FLAT_HEIGHT;
  int ix, iz, dx, dz;
  float fx, fz;
  GridCoordinate(x, ix, fx, dx);
  GridCoordinate(z, iz, fz, dz);
  const int ix1 = ix + 1 < POLE_USED ? ix + 1 : ix, iz1 = iz + 1 < POLE_USED ? iz + 1 : iz;
  const float t = H(ix, iz);
  if (dx > dz) return t + fx * (H(ix1, iz) - t) + fz * (H(ix1, iz1) - H(ix1, iz));
  return t + fx * (H(ix1, iz1) - H(ix, iz1)) + fz * (H(ix, iz1) - t);
}

void PrefetchLandHeight(float x, float z) {
  if (!pole) return;
  int ix, iz, dx, dz;
  float fx, fz;
  GridCoordinate(x, ix, fx, dx);
  GridCoordinate(z, iz, fz, dz);
  const int ix1 = ix + 1 < POLE_USED ? ix + 1 : ix, iz1 = iz + 1 < POLE_USED ? iz + 1 : iz;
  __builtin_prefetch(&pole[ix][iz]);
  __builtin_prefetch(&pole[ix][iz1]);
  __builtin_prefetch(&pole[ix1][iz]);
  __builtin_prefetch(&pole[ix1][iz1]);
}

float TerrainNearPlane(float heightAboveGround, float nearest) {
  // With a 24-bit depth buffer the step at distance d is about d * d / (near * 2^24); land a unit
  // above the sea ten thousand units away stays in front of it when near >= height / 500.
  float n = heightAboveGround / 500.0f;
  const float keep = 0.5f * nearest;
  if (n > keep) n = keep;
  if (!(n > 0.05f)) n = 0.05f;
  return n;
}
