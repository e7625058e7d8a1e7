// The particle pool (5000 slots): adding, clearing and advancing particles, and their drawing.
// The pool bookkeeping is real; the buffers and draws do nothing yet and the particle renderer
// fills them. Leans on the frame-time factor.
#pragma once

#include <cstdint>

constexpr int MAX_FLARES = 5000;

struct t_flare {
  uint8_t active;
  int32_t kind;
  float x, y, z;
  float size, life;
  float angle_a, angle_b, speed, growth, wind;
};
extern t_flare flare[MAX_FLARES];
extern int flare_count;  // live particles

void GenFlaresData();
void KillFlaresData();
// Adds a particle to the first free slot; nothing when y is not above 0 or the pool is full.
void AddFlare(int kind, float x, float y, float z, float size, float life, float angle_a,
              float angle_b, float speed, float growth, float wind);
void ResetFlares();
void UpdateFlares();
void UpdateMathFlares();
void UpdateFlaresVBO();
void DrawFlaresVBO();
void DrawFlare(float x, float y, float z, float size, float rotation);
