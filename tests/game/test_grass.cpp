// Grass: the blade pattern, the window of cells around the camera, the near and far layers, the
// grass amounts per cell, blades left out on low ground, the map-edge window, and the buffers
// re-specified as the camera jumps across the map.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "buildings.h"
#include "generate_terrain.h"
#include "gl_env.h"
#include "grass.h"
#include "render.h"
#include "startup.h"
#include "tav_frustum.h"
#include "vegetation_grid.h"

namespace {

void PlaceCamera(float cell_x, float cell_z) {
  cam = t_camera{};
  cam.x = cell_x * POLE_CELL;
  cam.z = cell_z * POLE_CELL;
}

class Grass : public ::testing::Test {
 protected:
  void SetUp() override {
    srand(5);
    GenGrassData();
    tavtest::FrustumEverything();
    for (int x = 0; x < POLE_SIZE; x++)
      for (int z = 0; z < POLE_SIZE; z++) pole[x][z].camera_distance = 50.0f;
    PlaceCamera(100.5f, 100.5f);  // window: cells 95..102
  }
  tavtest::VegetationGrid grid{20.0f, 50.0f};
};

TEST_F(Grass, TheBladePatternStaysInsideTheCellAndTheAtlas) {
  EXPECT_EQ(grassposc[0], 0.0f);
  EXPECT_EQ(grassposc[1], 0.0f);
  for (int i = 2; i < GRASS_TABLE; i++) {
    ASSERT_GE(grassposc[i], -1.0f);
    ASSERT_LT(grassposc[i], 1.0f);
    ASSERT_FLOAT_EQ(grasstypey[i], grasstypex[i] + 0.125f);
    ASSERT_FLOAT_EQ(grasstypez[i], grasstypex[i] + 0.25f);
    ASSERT_LT(grasstypez[i], 1.01f);
  }
}

TEST_F(Grass, EachGrassyNearCellInTheWindowGetsItsAmountOfBlades) {
  pole[96][96].grass = 300;   // between trees, close: near layer
  pole[96][96].camera_distance = 30.0f;
  pole[100][100].grass = 2000;  // open grass: far layer
  pole[98][102].grass = 2000;   // not in the vegetation circle
  pole[98][102].near = 0;
  pole[110][110].grass = 2000;  // outside the window
  pole[102][96].grass = 2000;   // on low ground: no blade stands at 8 or below
  for (int x = 101; x <= 103; x++)
    for (int z = 95; z <= 97; z++) pole[x][z].height = 5.0f;
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo, 300 * 3);
  EXPECT_EQ(grassmaxvbo2, 2000 * 3);
}

TEST_F(Grass, NothingOutsideTheView) {
  pole[100][100].grass = 2000;
  for (auto& plane : g_Frustum.planes) plane[3] = -1000.0f;
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo, 0);
  EXPECT_EQ(grassmaxvbo2, 0);
}

TEST_F(Grass, TheWindowStopsAtCells6And493) {
  struct Case {
    float cam_cell;
    int grassy_cell;
    bool blades;
  } cases[] = {{7.0f, 5, false}, {7.0f, 6, true}, {495.0f, 493, true}, {495.0f, 494, false}, {-50.0f, 6, false}};
  for (const Case& c : cases) {
    pole[c.grassy_cell][100].grass = 10;
    PlaceCamera(c.cam_cell, 100.5f);
    UpdateGrass();
    EXPECT_EQ(grassmaxvbo2 > 0, c.blades) << c.cam_cell << " " << c.grassy_cell;
    pole[c.grassy_cell][100].grass = 0;
  }
}

// A flat building (a pad) keeps the blades off the cells it covers, whichever cell they belong to.
TEST_F(Grass, NoBladeOnAFlatBuilding) {
  pole[100][100].grass = 2000;
  UpdateGrass();
  const int open = grassmaxvbo + grassmaxvbo2;
  ASSERT_GT(open, 0);
  MAXBUILDINGS = 1;
  building[0] = building_t{};
  building[0].type = 5, building[0].x = 2505, building[0].z = 2505;
  for (int k = 0; k < 3; k++) b_model[5].box_min[k] = -5.0f, b_model[5].box_max[k] = k == 1 ? -4.7f : 5.0f;
  PlaceGrass();  // the grass amounts come from the level's tables: set the cell's again
  pole[100][100].grass = 2000;
  UpdateGrass();
  EXPECT_LT(grassmaxvbo + grassmaxvbo2, open);
  EXPECT_GT(grassmaxvbo + grassmaxvbo2, 0);  // the blades spread over the cells around it
  MAXBUILDINGS = 0;
  for (int k = 0; k < 3; k++) b_model[5].box_min[k] = b_model[5].box_max[k] = 0.0f;
  PlaceGrass();
}

TEST_F(Grass, AnAmountBeyondThePatternIsCutThere) {
  pole[100][100].grass = 1000000;
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo2, GRASS_TABLE / 2 * 3);
}

class GrassBuffers : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    grid_ = std::make_unique<tavtest::VegetationGrid>(20.0f, 50.0f);
    GenGrassData();
    tavtest::FrustumEverything();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    KillGrassData();
    grid_.reset();
  }
  std::unique_ptr<tavtest::VegetationGrid> grid_;
};

TEST_F(GrassBuffers, TheLayersFollowTheCameraAcrossTheMap) {
  for (int x = 0; x < POLE_SIZE; x++)
    for (int z = 0; z < 250; z++) pole[x][z].grass = 2000;
  PlaceCamera(100.5f, 100.5f);  // a full window of open grass
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo, 0);
  EXPECT_EQ(grassmaxvbo2, 64 * 2000 * 3);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_grassvertex2), grassmaxvbo2 * 16);
  DrawGrass(0.4f);
  // Across the map, over a single close cell of grass between trees.
  pole[400][400].grass = 300;
  pole[400][400].camera_distance = 10.0f;
  PlaceCamera(400.5f, 400.5f);
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo, 300 * 3);
  EXPECT_EQ(grassmaxvbo2, 0);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_grassvertex), grassmaxvbo * 16);
  DrawGrass(0.4f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
