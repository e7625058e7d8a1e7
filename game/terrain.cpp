// The map's ground for now: a flat plain at TERRAIN_FLAT_HEIGHT over the whole map, drawn as one
// coloured (or ground-textured) quad, with the sea as a wide blue plane at height 0 around it.
// Leans on OpenGL and the per-map terrain textures of the loader.
#include "terrain.h"

#include <GL/glew.h>

#include <cstdio>

#include "loading.h"

pole_cell_t** pole = nullptr;
foam_cell_t** foam = nullptr;

char mapname[100] = "";
float mapstartgx = MAP_SIZE * 0.5f;
float mapstartgz = MAP_SIZE * 0.5f;
float mapstartgr = 0.0f;
int atmtype = 0;
float terrain_scale = 1.0f;

void GenTerrainData() {
  if (!pole) return;
  for (int r = 0; r < POLE_SIZE; r++) {
    if (!pole[r]) continue;
    for (int c = 0; c < POLE_SIZE; c++) pole[r][c].height = TERRAIN_FLAT_HEIGHT;
  }
}

void KillTerrainData() {}
void BuildWaterVBO() {}
void UpdateVegTerrain2() {}

namespace {

void FlatQuad(float y, float from, float to, float repeat) {
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 1.0f, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(from, y, from);
  glTexCoord2f(0.0f, repeat);
  glVertex3f(from, y, to);
  glTexCoord2f(repeat, repeat);
  glVertex3f(to, y, to);
  glTexCoord2f(repeat, 0.0f);
  glVertex3f(to, y, from);
  glEnd();
}

void DrawGround(bool black) {
  glUseProgram(0);
  const GLuint texture = black ? 0 : (groundtexture ? groundtexture : grasstexture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (black) {
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  } else if (texture) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  } else {
    glColor4f(0.35f, 0.5f, 0.25f, 1.0f);
  }
  FlatQuad(TERRAIN_FLAT_HEIGHT, 0.0f, MAP_SIZE, 500.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

void DrawTerrain() { DrawGround(false); }
void DrawLowTerrain() { DrawGround(false); }
void DrawBlackTerrain() { DrawGround(true); }

void DrawWater(float) {
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(0.15f, 0.3f, 0.45f, 1.0f);
  FlatQuad(0.0f, -3.0f * MAP_SIZE, 4.0f * MAP_SIZE, 1.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawFoam() {}
void DrawDownWash() {}
void AddDownWash(float, float) {}

void LoadMapData(int map) {
  snprintf(mapname, sizeof(mapname), "map%02d", map);
  mapstartgx = MAP_SIZE * 0.5f;
  mapstartgz = MAP_SIZE * 0.5f;
  mapstartgr = 0.0f;
  atmtype = 0;
  terrain_scale = 1.0f;
}

float GetLandHeight(float, float) { return TERRAIN_FLAT_HEIGHT; }
