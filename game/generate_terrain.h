// The terrain steps of the level generation: the map's forest, normal and road images read into
// their temporary tables with the slope factor, the terrain collision body with its merged flat
// runs, the tree placement from the forest, slope and road maps, the grass amounts and the
// clearing at the pilot's start. Leans on the terrain grid, the tree table, the image codecs and
// Bullet's triangle meshes.
#pragma once

#include <cstdint>
#include <vector>

class btTriangleMesh;

constexpr int SURFACE_SIZE = 1026;  // records per side of the surface table
constexpr int SURFACE_IMAGE = 1024; // pixels per side of the forest and normal images

struct t_surface_record {
  int32_t forest[3];  // addtex.png red, green, blue
  int32_t normal[3];  // heightmap_NRM_NRM.png red, green, blue
  float slope;        // 2.88 flat, falling with the slope
};

// The two tables that live only during the level generation.
struct t_map_tables {
  std::vector<t_surface_record> surface;  // [column * SURFACE_SIZE + flipped row]
  std::vector<float> road;                // (n + 1) rows of n + 2: R + G + B of the road image
  int road_size = 0;                      // n

  t_surface_record& Surface(int column, int row) { return surface[column * SURFACE_SIZE + row]; }
  // Road value at a point in cell units; 0 outside the table.
  float Road(float x, float z) const;
};
extern t_map_tables g_map_tables;

// Surface table (zeroed) and road table of n x n pixels (zeroed); frees both.
void AllocSurfaceTable();
void AllocRoadTable(int n);
void FreeMapTables();
// The images of the map into the tables; each logs "... loaded" or "no ... in level N". An image
// of another size than the table's is scaled to it (nearest pixel); one without RGB pixels is refused.
bool LoadForestMap(int map);
bool LoadRoadMap(int map);
bool LoadNormalMap(int map);
void ComputeSlopeFactors();

// Builds the terrain collision body g_physic_terrain from the grid (deletes the old one).
void BuildTerrainCollision();
// Adds the triangles of the grid's collision mesh to mesh; returns the number added.
int AddTerrainCollisionTriangles(btTriangleMesh* mesh);
// Places the trees from the tables and sets the cells' tree flags; MAXTREES is the count.
void PlaceTrees();
// Grass amounts of the cells from the slope table and the tree flags; also marks the cells that
// flat buildings cover.
void PlaceGrass();
// A flat building (pad, pier) covers cell (x, z): no grass blade grows there.
bool GrassBlockedAt(int x, int z);
// Removes the trees closer than 50 units to the pilot's start.
void ClearTreesAtStart();
