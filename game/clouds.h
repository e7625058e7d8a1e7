// Clouds, rain and snow: 900 billboard clouds generated per level in clumps of six that drift
// with the wind and wrap around a 70,000-unit square, drawn far to near within reach of a point
// ahead of the camera; up to 20,000 rain or snow sheets, of which the rain amount uses the first
// ones and only those near the camera are built. Geometry goes to stream buffers every frame; the
// cloud and rain programs build the billboards from the packed data. Also the rain-on-glass timer
// and the fog. Leans on OpenGL buffer objects, the binders, the camera, the wind and the weather.
#pragma once

constexpr int MAX_CLOUDS = 900;
constexpr int MAX_RAIN = 20000;

struct cloud_t {
  float x, y, z;     // clump position (shared by the clump's six clouds in x and z)
  float ox, oy, oz;  // offset from the clump
  float size;        // half the billboard side
  float spare;
  float u0, u1;      // column of the cloud texture
  float yaw;         // bearing from the camera, radians, plus pi
  float pitch;       // elevation from the camera, radians
  float dist;        // distance from the camera (sort key)
};

struct rain_t {
  float x, z;
  float spare;
  bool in_range;  // built and drawn this frame
};

extern cloud_t cloud[MAX_CLOUDS];
extern int tabclouds[MAX_CLOUDS];  // draw list, far to near
extern int drawclouds;             // entries of tabclouds
extern float cloudsrange;          // records considered
extern int cmaxvbo;                // vertices in the cloud buffers

// Placed by the level generation right after the clouds.
extern rain_t rain[MAX_RAIN];
extern int rainmaxvbo;  // vertices in the rain buffers
extern float ytexpos;   // texture scroll 0..1

extern unsigned int vbo_rainvertex, vbo_raintexture, vbo_clvertex, vbo_cltexture, vbo_ccolor;

extern float raindensity;  // rain or snow amount 0..1

void GenCloudsData();
void KillCloudsData();
void GenerateClouds();
void UpdateCloudsRange();
void SortClouds();
void UpdateClouds();
void UpdateRainRange();
void CountRain();
void UpdateRain();
void CountRainGlass();
void FogCalculates();
void DrawClouds(bool black);
void DrawRain();
// Records in use for the current weather: clouds 180..900 by the overcast, sheets 0..20,000 by
// the rain amount (both amounts held within 0..1 here).
int CloudsInUse();
int RainInUse();
