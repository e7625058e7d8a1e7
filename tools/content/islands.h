// The six maps' islands: terrain heights shaped from seeded noise, the places on each island
// (start pad, town, harbour, hospital, fire station, lighthouse), the roads between them found
// over the terrain, and the map files made from them (height map, forest, road and normal
// images, overview and loading pictures, map description, start values, building placements
// and sightseeing points).
#pragma once

#include <string>
#include <vector>

namespace content {

constexpr int kGrid = 500;          // terrain cells a side
constexpr float kCell = 25.0f;      // world units a cell
constexpr float kMapSize = 12500.0f;

// One building of a map: model slot, world position (y on the ground) and heading in degrees.
struct Placed {
  int slot;
  float x, y, z, yaw;
};

struct Island {
  int map = 0;
  std::string name;
  std::vector<float> h;  // height of cell (x, z) at [z * kGrid + x]
  std::vector<unsigned char> forest, road;  // per cell: forest, road
  std::vector<std::vector<float>> roads;   // road polylines, world x, z pairs
  float start_x = 0, start_z = 0, start_r = 0, pilot_x = 0, pilot_z = 0;
  float pad_h = 0;
  struct Place {
    const char* what;  // English name
    float x, z;
  };
  std::vector<Place> places;  // landmarks, first the base
  std::vector<Placed> buildings;

  float At(int x, int z) const;           // clamped cell height
  float Ground(float wx, float wz) const;  // bilinear height at a world point
};

// Builds map 1..6 (the same island on every run).
Island BuildIsland(int map);

// Writes the generated (binary) map files, or with text the committed text files of the maps.
void MakeIslands(bool text);

}  // namespace content
