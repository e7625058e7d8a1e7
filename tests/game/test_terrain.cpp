// The flat ground that stands in for the terrain: height, map start, grid heights and draws.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "gl_env.h"
#include "terrain.h"

namespace {

TEST(FlatGround, HeightIsLandEverywhere) {
  const float points[][2] = {{0, 0}, {6250, 6250}, {12499, 3}, {-500, 20000}};
  for (const auto& p : points) {
    EXPECT_EQ(GetLandHeight(p[0], p[1]), TERRAIN_FLAT_HEIGHT);
    EXPECT_GT(GetLandHeight(p[0], p[1]), 0.0f);  // above the sea: land for the flight code
  }
}

TEST(FlatGround, MapStartsAtTheCentre) {
  mapstartgx = mapstartgz = 0;
  atmtype = 3;
  LoadMapData(4);
  EXPECT_EQ(mapstartgx, MAP_SIZE / 2);
  EXPECT_EQ(mapstartgz, MAP_SIZE / 2);
  EXPECT_EQ(mapstartgr, 0.0f);
  EXPECT_EQ(atmtype, 0);
  EXPECT_STREQ(mapname, "map04");
}

TEST(FlatGround, GridCellsTakeTheGroundHeight) {
  GenTerrainData();  // no grid yet: nothing happens
  pole = new pole_cell_t*[POLE_SIZE];
  for (int i = 0; i < POLE_SIZE; i++) pole[i] = new pole_cell_t[POLE_SIZE]();
  GenTerrainData();
  EXPECT_EQ(pole[0][0].height, TERRAIN_FLAT_HEIGHT);
  EXPECT_EQ(pole[POLE_SIZE - 1][POLE_SIZE - 1].height, TERRAIN_FLAT_HEIGHT);
  EXPECT_EQ(pole[10][10].burning, 0);
  KillTerrainData();
  for (int i = 0; i < POLE_SIZE; i++) delete[] pole[i];
  delete[] pole;
  pole = nullptr;
}

class GroundDraw : public tavtest::GlTest {};

TEST_F(GroundDraw, GroundAndSeaAreDrawn) {
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1, 1, 50000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(90, 1, 0, 0);  // looking straight down
  glTranslatef(-6250, -200, -6250);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawWater(1.0f);
  DrawTerrain();
  unsigned char p[4];
  glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_GT(p[1], p[2]);  // green ground over the map, not the blue sea
  DrawLowTerrain();
  DrawBlackTerrain();
  DrawFoam();
  AddDownWash(1, 2);
  DrawDownWash();
  BuildWaterVBO();
  UpdateVegTerrain2();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
