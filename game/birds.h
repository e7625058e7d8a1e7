// Birds: 500 large birds that pick far targets across the map and 1500 small ones that wander
// near their start, each steering toward its target at a limited turn rate inside a height band
// above the terrain, all moved and drawn every frame as flapping quads built by the bird program
// from packed vertex data. Leans on the terrain height, OpenGL buffer objects and the bird binder.
#pragma once

#include <cstdint>

constexpr int MAX_BIRDS = 2000;
constexpr int LARGE_BIRDS = 500;

struct bird_t {
  float x, y, z;
  float tx, tz;          // target on the ground plane
  float heading;         // degrees
  float target_heading;  // degrees
  bool turning;          // 0 while turning this step
  float speed;           // per 60 Hz frame
  float turn_rate;       // degrees per 60 Hz frame
  int32_t retarget;      // a new target when a random number is divisible by it
  float wing;            // half the wing span
  bool wanderer;         // small birds wander near their target
};

extern bird_t bird[MAX_BIRDS];
extern float machniecie;  // the shared wing beat
extern bool wktora;       // direction of the beat
extern int bmaxvbo;       // vertices in the bird buffers
extern int bdrawnvbo;     // vertices the last RenderBirds drew: the birds inside the view
extern unsigned int vbo_bvertex, vbo_btexture, vbo_bcolor;

void GenBirdsData();
void KillBirdsData();
void AddBirds();
void UpdateBirds();
void RenderBirds();
void RenderBirdsAngle();
