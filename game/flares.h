// The particle pool: one fixed pool of 5,000 camera-facing sprites from a 4 x 4 atlas for fire,
// smoke, dust, water spray and signal effects. Any module adds particles; each frame the pool
// lists the live ones, moves, grows, fades and ages them, turns dying fire into smoke and draws
// them in one call. Also the single immediate sprite of light halos. Leans on OpenGL buffer
// objects, the particle program's binder, the camera, the wind and the frame-time factor.
#pragma once

#include <cstdint>

constexpr int MAX_FLARES = 5000;
constexpr int MAX_FLARES_ADD = 200;  // secondary particles queued within one update

struct flara_t {
  int32_t type;       // atlas tile 0..15 (0 fire turns to smoke, 1 never rotates)
  float x, y, z;
  float size;         // sprite half-size
  float life;         // counts down by 0.5 a frame at 60 Hz
  float max_life;
  float start_life;   // fade-in reference
  float rotation;
  uint8_t active;
  float angle1;       // horizontal direction of motion, degrees
  float angle2;       // vertical direction of motion, degrees (-90 straight up)
  float speed;        // per 60 Hz frame
  float growth;
  float wind;         // wind drift factor
  float alpha;
  float spare[2];
};

extern flara_t flara[MAX_FLARES];
extern flara_t flaraadd[MAX_FLARES_ADD];
extern int drawmaxflares[MAX_FLARES];  // listed (live, above y -1) particles, in slot order
extern int ileflar;                    // entries of drawmaxflares
extern float txc[16], tyc[16];         // atlas tile origins
extern int fmaxvbo;                    // vertices in the particle buffers
extern unsigned int vbo_fvertex, vbo_ftexture, vbo_fcolor;

void GenFlaresData();
void KillFlaresData();
// All slots free, nothing listed.
void ResetFlares();
// Takes the first free slot; nothing when y is not above 0 or all 5,000 slots are in use.
void AddFlare(int type, float x, float y, float z, float size, float life, float angle1,
              float angle2, float speed, float growth, float wind);
void UpdateFlares();
void UpdateMathFlares();
void UpdateFlaresVBO();
void DrawFlaresVBO();
// One camera-facing quad at (x, y, z); the caller binds texture and blending.
void DrawFlare(float x, float y, float z, float size, float angle);

// Sets the camera-facing texture matrix of unit 5, the depth picture on unit 1 and `picture` on
// unit 0, as the sprite programs read them.
void BindBillboardUnits(unsigned int picture);
