// The particle pool: slots are taken and released for real; particles do not move or draw yet
// (the particle renderer fills the updates and draws).
#include "flares.h"

#include <cstring>

t_flare flare[MAX_FLARES];
int flare_count = 0;

void GenFlaresData() { ResetFlares(); }
void KillFlaresData() { ResetFlares(); }

void AddFlare(int kind, float x, float y, float z, float size, float life, float angle_a,
              float angle_b, float speed, float growth, float wind) {
  if (!(y > 0.0f)) return;
  for (int i = 0; i < MAX_FLARES; i++) {
    t_flare& f = flare[i];
    if (f.active) continue;
    f.active = 1;
    f.kind = kind;
    f.x = x;
    f.y = y;
    f.z = z;
    f.size = size;
    f.life = life;
    f.angle_a = angle_a;
    f.angle_b = angle_b;
    f.speed = speed;
    f.growth = growth;
    f.wind = wind;
    flare_count++;
    return;
  }
}

void ResetFlares() {
  for (auto& f : flare) f.active = 0;
  flare_count = 0;
}

void UpdateFlares() {}
void UpdateMathFlares() {}
void UpdateFlaresVBO() {}
void DrawFlaresVBO() {}
void DrawFlare(float, float, float, float, float) {}
