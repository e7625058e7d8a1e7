// The terrain grid and map files: map.ini and mapdesc.txt, the height map (plain, gzip and every
// malformed form), smoothing and cell normals on golden tiny maps, the height on both cell
// triangles and outside the map, the terrain meshes, where the shore foam shows, the water plane,
// the downwash decals, the near flags and the near plane.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gl_env.h"
#include "image_kit.h"
#include "loading.h"
#include "menu.h"
#include "physic_controls.h"
#include "profiles.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

using tavtest::TerrainFolder;
using tavtest::TerrainGrid;

class TerrainFiles : public ::testing::Test {
 protected:
  TerrainGrid grid_;
  TerrainFolder folder_{"terrain_files"};
};

std::vector<float> Heights(float value) { return std::vector<float>(500 * 500, value); }

TEST_F(TerrainFiles, PlainAndGzipHeightMapsFillTheGrid) {
  std::vector<float> h = Heights(3.0f);
  h[7 * 500 + 5] = 40.0f;  // cell (5, 7): the file is z-major
  for (bool gzip : {false, true}) {
    folder_.WriteHeightMap(2, h, gzip);
    pole[5][7].burning = 1;
    EXPECT_TRUE(ReadHeightMap(2));
    EXPECT_EQ(pole[5][7].height, 40.0f);
    EXPECT_EQ(pole[7][5].height, 3.0f);
    EXPECT_EQ(pole[5][7].burning, 0);
    EXPECT_EQ(pole[5][7].x, 125.0f);
    EXPECT_EQ(pole[5][7].z, 175.0f);
    EXPECT_EQ(pole[5][7].camera_distance, 10000.0f);
    EXPECT_EQ(pole[5][7].near, 1);
    EXPECT_EQ(foam[499][3].x, 12475.0f);
    EXPECT_EQ(foam[499][3].z, 75.0f);
  }
  EXPECT_NE(folder_.Log().find("heightmap.bin loaded"), std::string::npos);
}

TEST_F(TerrainFiles, MalformedHeightMapsGiveFlatSeaLevel) {
  const std::vector<float> good = Heights(30.0f);
  std::vector<uint8_t> raw(reinterpret_cast<const uint8_t*>(good.data()),
                           reinterpret_cast<const uint8_t*>(good.data()) + good.size() * 4);
  std::vector<uint8_t> nan = raw;
  const float bad = NAN;
  memcpy(&nan[4000], &bad, 4);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool gzip;
    const char* log;
  } cases[] = {
      {"empty", {}, false, "heightmap.bin too short, bytes 0"},
      {"short", std::vector<uint8_t>(raw.begin(), raw.end() - 1), false, "too short, bytes 999999"},
      {"short gzip", std::vector<uint8_t>(raw.begin(), raw.begin() + 4000), true, "too short, bytes 4000"},
      {"not a number", nan, false, "bad height at 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillTerrainGrid(Heights(30.0f).data());
    folder_.WriteBytes("gfx/maps/map03/heightmap.bin", c.gzip ? tavtest::Gzip(c.bytes) : c.bytes);
    EXPECT_FALSE(ReadHeightMap(3));
    EXPECT_EQ(pole[100][100].height, 0.0f);
    EXPECT_EQ(pole[499][499].height, 0.0f);
    EXPECT_NE(folder_.Log().find(c.log), std::string::npos);
  }
  FillTerrainGrid(Heights(30.0f).data());
  EXPECT_FALSE(ReadHeightMap(9));  // no file at all
  EXPECT_EQ(pole[10][10].height, 0.0f);
  EXPECT_NE(folder_.Log().find("no heightmap.bin in level  9"), std::string::npos);
}

// Bytes after the 250,000 heights are logged and left unread; the heights themselves are kept.
TEST_F(TerrainFiles, BytesAfterTheHeightsAreIgnored) {
  const std::vector<float> good = Heights(30.0f);
  std::vector<uint8_t> raw(reinterpret_cast<const uint8_t*>(good.data()),
                           reinterpret_cast<const uint8_t*>(good.data()) + good.size() * 4);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool gzip;
  } cases[] = {
      {"one byte more", [&] { auto b = raw; b.push_back(0); return b; }(), false},
      {"a bigger grid", [&] { auto b = raw; b.resize(raw.size() * 2, 0); return b; }(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FillTerrainGrid(nullptr);
    folder_.WriteBytes("gfx/maps/map03/heightmap.bin", c.gzip ? tavtest::Gzip(c.bytes) : c.bytes);
    EXPECT_TRUE(ReadHeightMap(3));
    EXPECT_EQ(pole[100][100].height, 30.0f);
    EXPECT_EQ(pole[499][499].height, 30.0f);
    EXPECT_NE(folder_.Log().find("heightmap.bin: bytes after the heights are ignored"), std::string::npos);
  }
}

TEST_F(TerrainFiles, SmoothingIsAnInPlaceBoxFilterInsideTheBorder) {
  std::vector<float> h = Heights(0.0f);
  h[10 * 500 + 10] = 90.0f;  // one spike at (10, 10)
  h[0 * 500 + 0] = 7.0f;
  h[499 * 500 + 499] = 5.0f;
  h[498 * 500 + 498] = 9.0f;
  h[498 * 500 + 3] = 11.0f;  // row 498 of z: not filtered
  FillTerrainGrid(h.data());
  SmoothTerrainHeights();
  // (9, 9) sees the spike first: 90 / 9. Its neighbours later in the pass see new values.
  EXPECT_FLOAT_EQ(pole[9][9].height, 10.0f);
  EXPECT_FLOAT_EQ(pole[10][9].height, (10.0f + 90.0f) / 9.0f);
  EXPECT_EQ(pole[0][0].height, 7.0f);
  EXPECT_EQ(pole[499][499].height, 5.0f);
  EXPECT_EQ(pole[3][498].height, 11.0f);
  EXPECT_FLOAT_EQ(pole[497][497].height, 1.0f);  // the last cell filtered sees (498, 498)
  EXPECT_EQ(pole[498][498].height, 9.0f);
}

TEST_F(TerrainFiles, NormalsOfFlatAndSlopedGround) {
  FillTerrainGrid(Heights(0.0f).data());
  GenerateTerrainNormals();
  for (int w = 0; w < 2; w++) {
    EXPECT_FLOAT_EQ(__normal[0][0].n[w][1], 1.0f);
    EXPECT_FLOAT_EQ(__normal[0][0].n[w][0], 0.0f);
  }
  // A ramp rising 25 per row of x: every triangle's normal is (-1, 1, 0) / sqrt 2 before the
  // averaging; inside, the averaging of equal normals keeps them.
  std::vector<float> h(500 * 500);
  for (int z = 0; z < 500; z++)
    for (int x = 0; x < 500; x++) h[z * 500 + x] = 25.0f * x;
  FillTerrainGrid(h.data());
  GenerateTerrainNormals();
  const float s = 1.0f / std::sqrt(2.0f);
  for (int w = 0; w < 2; w++) {
    EXPECT_NEAR(__normal[0][0].n[w][0], -s, 1e-5);
    EXPECT_NEAR(__normal[0][0].n[w][1], s, 1e-5);
    EXPECT_NEAR(__normal[250][250].n[w][0], -s, 1e-5);
    EXPECT_NEAR(__normal[250][250].n[w][2], 0.0f, 1e-5);
  }
  // Normal 1 of a cell is normal 0 of the cell diagonally next; cells 0 and 1 are not averaged.
  FillTerrainGrid(Heights(0.0f).data());
  pole[2][1].height = 10.0f;
  GenerateTerrainNormals();
  EXPECT_LT(__normal[1][1].n[0][0], 0.0f);
  for (int k = 0; k < 3; k++) EXPECT_EQ(__normal[0][0].n[1][k], __normal[1][1].n[0][k]);
}

TEST_F(TerrainFiles, HeightOnBothTrianglesAtTheEdgesAndOutside) {
  FillTerrainGrid(Heights(0.0f).data());
  pole[1][1].height = 25.0f;   // far corner of cell (0, 0)
  pole[1][0].height = 10.0f;   // corner (x + 1, z)
  pole[0][1].height = 4.0f;    // corner (x, z + 1)
  pole[499][499].height = 6.0f;
  pole[0][0].height = 2.0f;
  const struct {
    float x, z, expect;
  } cases[] = {
      {0.0f, 0.0f, 2.0f},
      // x fraction 0.8 > z fraction 0.2: first triangle (0,0), (1,0), (1,1).
      {20.0f, 5.0f, 2.0f + 0.8f * (10.0f - 2.0f) + 0.2f * (25.0f - 10.0f)},
      // x fraction 0.2 < z fraction 0.8: second triangle (0,0), (0,1), (1,1).
      {5.0f, 20.0f, 2.0f + 0.2f * (25.0f - 4.0f) + 0.8f * (4.0f - 2.0f)},
      // The centre is a tie: second triangle.
      {12.5f, 12.5f, 2.0f + 0.5f * (25.0f - 4.0f) + 0.5f * (4.0f - 2.0f)},
      {-100.0f, -100.0f, 2.0f},
      {-5.0f, 20.0f, 2.0f + 0.8f * (4.0f - 2.0f)},
      {20000.0f, 20000.0f, 6.0f},
      {12475.0f, 12475.0f, 6.0f},
      {12499.0f, 12480.0f, 6.0f},
      {NAN, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
    EXPECT_NEAR(GetLandHeight(c.x, c.z), c.expect, 1e-4);
  }
}

TEST_F(TerrainFiles, MapIniValuesAndTheirShiftedReading) {
  mapstartx = mapstartgx = 1.0f;
  atmtype = 0;
  folder_.WriteText("localization/en/gfx/maps/map04/map.ini",
                    "Island\nheli x\n1500\nheli z\n2500.5\nheli r\n90\nstart x\n1600\nstart z\n2600\n"
                    "start r\n45\ntex\n1.5\nweather\n1\nr\n0.9\ng\n1.1\nb\n1.2\n");
  LoadMapData(4);
  EXPECT_STREQ(mapname, "Island\n");
  EXPECT_EQ(mapstartx, 1500.0f);
  EXPECT_EQ(mapstartz, 2500.5f);
  EXPECT_EQ(mapstartr, 90.0f);
  EXPECT_EQ(mapstartgx, 1600.0f);
  EXPECT_EQ(mapstartgz, 2600.0f);
  EXPECT_EQ(mapstartgr, 45.0f);
  EXPECT_EQ(terrain_tex_scale, 1.5f);
  EXPECT_EQ(atmtype, 1);
  EXPECT_FLOAT_EQ(postprocesscolorize[2], 1.2f);
  // A name-only file keeps the start values; a missing one reads nothing.
  folder_.WriteText("localization/en/gfx/maps/map05/map.ini", "Green Valley\n");
  LoadMapData(5);
  EXPECT_STREQ(mapname, "Green Valley\n");
  EXPECT_EQ(mapstartx, 1500.0f);
  LoadMapData(7);
  EXPECT_STREQ(mapname, "Green Valley\n");
  // Labels of 9 characters and values of 8 are read whole; a value line of 9 characters shifts
  // the reading: its line break is taken as the next label and that label as the value.
  folder_.WriteText("localization/en/gfx/maps/map06/map.ini",
                    "M\nheli x123\n12345.67\nheli z123\n2345.125\nheli r\n30\n");
  LoadMapData(6);
  EXPECT_FLOAT_EQ(mapstartx, 12345.67f);
  EXPECT_FLOAT_EQ(mapstartz, 2345.125f);
  EXPECT_EQ(mapstartr, 30.0f);
  folder_.WriteText("localization/en/gfx/maps/map06/map.ini", "M\nheli x\n1234.5678\nheli z\n77\n");
  LoadMapData(6);
  EXPECT_FLOAT_EQ(mapstartx, 1234.5678f);
  EXPECT_FLOAT_EQ(mapstartz, 2345.125f);  // "heli z" read as a value: unchanged
}

// Start positions off the map are moved onto its edge, with a log line.
TEST_F(TerrainFiles, MapIniStartPositionsStayOnTheMap) {
  folder_.WriteText("localization/en/gfx/maps/map06/map.ini",
                    "M\nheli x\n1e30\nheli z\n-500\nheli r\n90\nstart x\n-1e30\nstart z\n99999\n");
  LoadMapData(6);
  EXPECT_EQ(mapstartx, MAP_SIZE);
  EXPECT_EQ(mapstartz, 0.0f);
  EXPECT_EQ(mapstartr, 90.0f);
  EXPECT_EQ(mapstartgx, 0.0f);
  EXPECT_EQ(mapstartgz, MAP_SIZE);
  EXPECT_NE(folder_.Log().find("map.ini: a start position off the map was moved onto it"), std::string::npos);
}

TEST_F(TerrainFiles, MapDescListsEndAtTheirLinesTheTableOrTheFile) {
  std::string text = "first\n0.25\n0.5\n1e30\n2.5\n-\n- label\nthird\n";
  std::string third;
  for (int i = 0; i < 450; i++) third += "0.125\n";
  text += third + "-\nfourth\n0.75\n";  // the fourth list never closes
  folder_.WriteText("gfx/maps/map04/mapdesc.txt", text);
  LoadMapData(4);
  EXPECT_EQ(mapdesc[0].count, 4);
  EXPECT_EQ(mapdesc[0].value[1], 0.5f);
  EXPECT_EQ(mapdesc[0].value[2], 1.0f);  // fractions of the picture: bounded to 0..1
  EXPECT_EQ(mapdesc[0].value[3], 1.0f);
  EXPECT_EQ(mapdesc[1].count, -1);  // its label line holds '-'
  EXPECT_EQ(mapdesc[2].count, MAPDESC_VALUES);
  EXPECT_EQ(mapdesc[2].value[399], 0.125f);
  EXPECT_EQ(mapdesc[3].count, 1);
  EXPECT_EQ(mapdesc[3].value[0], 0.75f);
  const std::string log = folder_.Log();
  EXPECT_NE(log.find("values past 400 skipped"), std::string::npos);
  EXPECT_NE(log.find("mapdesc.txt ends before its closing line"), std::string::npos);
  LoadMapData(8);
  EXPECT_NE(folder_.Log().find("no mapdesc.txt"), std::string::npos);
  EXPECT_EQ(mapdesc[0].count, 4);
}

TEST(TerrainNear, NearPlaneFollowsHeightAndKeepsTheAircraft) {
  EXPECT_FLOAT_EQ(TerrainNearPlane(1.0f, 1e9f), 0.05f);
  EXPECT_FLOAT_EQ(TerrainNearPlane(2000.0f, 1e9f), 4.0f);
  EXPECT_FLOAT_EQ(TerrainNearPlane(2000.0f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(TerrainNearPlane(2000.0f, 0.0f), 0.05f);
  EXPECT_FLOAT_EQ(TerrainNearPlane(-30.0f, 1e9f), 0.05f);
}

// A wavy map over the whole grid with the full mesh built from it.
void WavyGround(float amplitude, float fx, float fz) {
  std::vector<float> h = Heights(-10.0f);
  for (int z = 0; z < 500; z++)
    for (int x = 0; x < 500; x++) h[z * 500 + x] = amplitude * std::sin(x * fx) * std::cos(z * fz);
  FillTerrainGrid(h.data());
  SmoothTerrainHeights();
  GenerateTerrainNormals();
  UpdateTerrain();
}

// The full mesh alone drawn in the colour over black, read back from the shared window.
std::vector<unsigned char> TerrainPicture(unsigned char r, unsigned char g, unsigned char b) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3ub(r, g, b);
  DrawTerrain();
  std::vector<unsigned char> rgba(tavtest::kGlWindowWidth * tavtest::kGlWindowHeight * 4);
  glReadPixels(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

class TerrainMesh : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    GenTerrainData();
  }
  void TearDown() override { KillTerrainData(); }
  // The whole test window, through a 60-degree view reaching past the map; the modelview is current.
  static void LookThroughWindow() {
    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 200000);
    glMatrixMode(GL_MODELVIEW);
  }
  TerrainGrid grid_;
};

TEST_F(TerrainMesh, FlatMapsKeepOnlyRunClosingColumns) {
  FillTerrainGrid(Heights(20.0f).data());
  GenerateTerrainNormals();
  UpdateTerrain();
  // Land runs are limited to 10 merged columns: one column in 11 of the 496 per band (the run
  // goes on across bands), two vertices each, and two joining vertices between bands.
  const int columns = 496 * 496 / 11;
  EXPECT_EQ(maxvbo, 2 * columns + 2 * 495);
  // Sea floor below -24 merges without limit: nothing but the joins... and no column at all.
  FillTerrainGrid(Heights(-30.0f).data());
  UpdateTerrain();
  EXPECT_EQ(maxvbo, 0);
  UpdateLowTerrain();
  // The low mesh always keeps the first and last column of its 124 bands.
  EXPECT_EQ(lowmaxvbo, 124 * 4 + 2 * 123);
  UpdateFoam();
  EXPECT_EQ(foammaxvbo, 19602 + 2 * 98);  // 99 bands of 198 vertices and their joins
  BuildWaterVBO();
  EXPECT_EQ(wmaxvbo, 100);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The foam strip's triangles stay within one band step: the joins between bands are degenerate,
// none crosses the map.
TEST_F(TerrainMesh, FoamStripJoinsItsBands) {
  std::vector<float> h = Heights(-5.0f);
  for (int i = 0; i < 500 * 500; i++) h[i] += static_cast<float>(i % 7);
  FillTerrainGrid(h.data());
  UpdateFoam();
  std::vector<float> v(static_cast<size_t>(foammaxvbo) * 4);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_foamvertex);
  glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(v.size() * 4), v.data());
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  auto same = [&](int a, int b) { return v[a * 4] == v[b * 4] && v[a * 4 + 2] == v[b * 4 + 2]; };
  int degenerate = 0;
  for (int i = 0; i + 2 < foammaxvbo; i++) {
    if (same(i, i + 1) || same(i, i + 2) || same(i + 1, i + 2)) {
      degenerate++;
      continue;
    }
    for (int axis : {0, 2}) {
      const float a = v[i * 4 + axis], b = v[(i + 1) * 4 + axis], c = v[(i + 2) * 4 + axis];
      EXPECT_LE(std::max({a, b, c}) - std::min({a, b, c}), 125.01f) << "triangle " << i;
    }
  }
  EXPECT_EQ(degenerate, 4 * 98);
}

// The foam program lays the foam along the shore only: over a round island whose ground falls
// one unit a cell from 20 at its middle, seen straight down with white foam textures, the foam
// shows around the coastline (20 cells out) and neither over the deep sea nor inland.
TEST_F(TerrainMesh, FoamLiesAlongTheShoreOnly) {
  std::vector<float> h = Heights(0.0f);
  for (int z = 0; z < 500; z++)
    for (int x = 0; x < 500; x++) h[z * 500 + x] = std::max(-100.0f, 20.0f - std::hypot(x - 250.0f, z - 250.0f));
  FillTerrainGrid(h.data());
  UpdateFoam();
  LoadShaders();
  ASSERT_NE(fx_foam, 0u);
  ASSERT_NE(fx_foam, FallbackProgram());
  GLuint white[2] = {0, 0};
  glGenTextures(2, white);
  const unsigned char texel[4] = {255, 255, 255, 255};
  for (int unit : {1, 0}) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(GL_TEXTURE_2D, white[unit]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  }
  LookThroughWindow();
  glLoadIdentity();
  glRotatef(90, 1, 0, 0);  // straight down over the island's middle: 3464 units across the window
  glTranslatef(-6250, -3000, -6250);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  FogCalculates();
  useFoam(0.5f);
  DrawFoam();
  glUseProgramObjectARB(0);
  glDisable(GL_BLEND);
  const int w = tavtest::kGlWindowWidth, ht = tavtest::kGlWindowHeight;
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * ht * 4);
  glReadPixels(0, 0, w, ht, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Cells from the island's middle at a pixel's centre.
  const float cells_per_pixel = 2.0f * 3000.0f * std::tan(0.5236f) / w / 25.0f;
  int deep_foam = 0, inland_foam = 0, coast_pixels = 0, coast_foam = 0;
  for (int y = 0; y < ht; y++)
    for (int x = 0; x < w; x++) {
      const float r = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - ht / 2.0f) * cells_per_pixel;
      const int red = rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (r > 35.0f) deep_foam += red > 4;  // 15 units deep and more, away from any vertex above -8
      if (r < 5.0f) inland_foam += red > 4;
      if (r > 19.0f && r < 21.0f) coast_pixels++, coast_foam += red > 60;
    }
  EXPECT_EQ(deep_foam, 0) << "foam over the deep sea";
  EXPECT_EQ(inland_foam, 0) << "foam inland";
  EXPECT_GT(coast_pixels, 100);
  EXPECT_GT(coast_foam, coast_pixels * 9 / 10) << "the coastline is foamy";
  glDeleteTextures(2, white);
  RemoveShaders();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// DrawTerrain binds the units its programs read and no others: each unit below the cascades that
// a colour sampler of the ground programs (with and without the searchlight) reads is bound, every
// other unit keeps the texture it held.
TEST_F(TerrainMesh, BindsExactlyTheUnitsTheGroundProgramsRead) {
  FillTerrainGrid(Heights(20.0f).data());
  GenerateTerrainNormals();
  UpdateTerrain();
  LoadShaders();
  std::set<int> read;
  for (GLuint program : {fx_terrain, fx_terrain_nospot}) {
    ASSERT_NE(program, 0u);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; u++) {
      char name[128];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, static_cast<GLuint>(u), sizeof(name), nullptr, &size, &type, name);
      if (type != GL_SAMPLER_2D) continue;
      GLint unit = -1;
      glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
      read.insert(unit);
    }
  }
  ASSERT_FALSE(read.empty());
  GLuint held = 0;
  glGenTextures(1, &held);
  for (int u = 0; u < 16; u++) {
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, held);
  }
  DrawTerrain();
  for (int u = 0; u < 16; u++) {
    glActiveTexture(GL_TEXTURE0 + u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound) != held, read.count(u) == 1) << "unit " << u;
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &held);
  RemoveShaders();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With the ground programs built, the runs wholly beyond the fine normal maps' reach go to the
// program without their reads: the picture is bit for bit the one drawn without that split, and a
// stand-in program for the far ground shows that both near and far runs are in view.
TEST_F(TerrainMesh, FarGroundGoesToItsOwnProgramWithoutChangingThePicture) {
  WavyGround(40.0f, 0.05f, 0.04f);
  LoadShaders();
  ASSERT_NE(fx_terrain_far_nospot, 0u);
  ASSERT_NE(fx_terrain_far_nospot, FallbackProgram());
  // Varied texels on every unit the ground reads, so that every map changes the picture.
  GLuint tex = 0;
  glGenTextures(1, &tex);
  std::vector<unsigned char> px(8 * 8 * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<unsigned char>(30 + (i * 37) % 211);
  for (int u = 13; u >= 0; u--) {
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  LookThroughWindow();
  glLoadIdentity();
  glRotatef(20, 1, 0, 0);  // 100 units over the waves, looking a little down along -z
  glTranslatef(-6250, -100, -6250);
  const TAV_Frustum saved = g_Frustum;
  g_Frustum.UpdateFrustum();
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  const bool paused = g_pause;
  g_pause = true;  // the cloud shadows stay where they are between the pictures
  player.spotlight_on = false;
  auto picture = [] { return TerrainPicture(255, 255, 255); };
  const std::vector<unsigned char> split = picture();
  const unsigned int far = fx_terrain_far, far_nospot = fx_terrain_far_nospot;
  fx_terrain_far = fx_terrain_far_nospot = 0;  // no far program: every run with the full one
  const std::vector<unsigned char> whole = picture();
  EXPECT_TRUE(split == whole);
  fx_terrain_far_nospot = fx_red;
  const std::vector<unsigned char> marked = picture();
  fx_terrain_far = far;
  fx_terrain_far_nospot = far_nospot;
  size_t red = 0, ground = 0;
  for (size_t i = 0; i < marked.size(); i += 4) {
    const bool is_red = marked[i] == 255 && marked[i + 1] == 0 && marked[i + 2] == 0;
    red += is_red;
    ground += !is_red && (marked[i] | marked[i + 1] | marked[i + 2]) != 0;
  }
  EXPECT_GT(red, marked.size() / 4 / 200) << "far ground drawn by the far program";
  EXPECT_GT(ground, marked.size() / 4 / 20) << "near ground drawn by the full program";
  g_pause = paused;
  g_Frustum = saved;
  glDeleteTextures(1, &tex);
  RemoveShaders();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainMesh, HillIsDrawnOverTheSea) {
  std::vector<float> h = Heights(-10.0f);
  for (int z = 200; z < 300; z++)
    for (int x = 200; x < 300; x++) h[z * 500 + x] = 60.0f;
  FillTerrainGrid(h.data());
  SmoothTerrainHeights();
  GenerateTerrainNormals();
  UpdateTerrain();
  UpdateLowTerrain();
  UpdateFoam();
  BuildWaterVBO();
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1, TerrainNearPlane(3000.0f, 1e9f), 200000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(90, 1, 0, 0);  // looking straight down from high up
  glTranslatef(-6250, -3000, -6250);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // No programs are built here: the binders bind none and both draw in the current colour.
  glColor3ub(30, 70, 110);
  DrawWater(1.0f);
  glColor3ub(70, 120, 50);
  DrawTerrain();
  glColor3ub(255, 255, 255);
  unsigned char hill[4], sea[4];
  glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, hill);
  glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sea);
  EXPECT_GT(hill[1], hill[2]);  // green land at the centre
  EXPECT_GT(sea[2], sea[0]);    // blue sea away from it
  DrawLowTerrain();
  DrawBlackTerrain();
  DrawFoam();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainMesh, OnlyTheRunsInViewAreDrawnAndThePictureStaysTheSame) {
  WavyGround(40.0f, 0.05f, 0.04f);
  LookThroughWindow();
  glLoadIdentity();
  glRotatef(15, 1, 0, 0);  // low over the middle of the map, looking a little down along -z
  glTranslatef(-6250, -120, -6250);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  auto picture = [] { return TerrainPicture(70, 120, 50); };
  const TAV_Frustum saved = g_Frustum;
  memset(g_Frustum.planes, 0, sizeof(g_Frustum.planes));  // never set: everything is drawn
  const std::vector<unsigned char> all = picture();
  EXPECT_EQ(terrain_drawn_vertices, maxvbo);
  g_Frustum.UpdateFrustum();
  const std::vector<unsigned char> culled = picture();
  EXPECT_GT(terrain_drawn_vertices, 0);
  EXPECT_LT(terrain_drawn_vertices, maxvbo / 2);
  EXPECT_TRUE(all == culled) << "the runs left out are outside the view";
  size_t ground = 0;
  for (size_t i = 1; i < culled.size(); i += 4) ground += culled[i] > 0;
  EXPECT_GT(ground, culled.size() / 8) << "the ground fills the lower part of the view";
  g_Frustum = saved;
  glColor3ub(255, 255, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The low mesh's passes draw only the runs that reach the view's scissor box, the mirrored view of
// the sea's reflection included: inside the box the picture is the whole mesh's.
TEST_F(TerrainMesh, LowMeshRunsOutsideTheScissorBoxAreLeftOut) {
  WavyGround(40.0f, 0.05f, 0.04f);
  UpdateLowTerrain();
  LookThroughWindow();
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  auto picture = [&](bool whole) {
    glClearColor(0, 0, 0, 0);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glScissor(w / 5, h / 3, w / 4, h / 6);
    glEnable(GL_SCISSOR_TEST);
    glColor3ub(70, 120, 50);
    if (whole) {
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_lowvertex);
      glVertexPointer(3, GL_FLOAT, 4 * sizeof(float), nullptr);
      glEnableClientState(GL_VERTEX_ARRAY);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, lowmaxvbo);
      glDisableClientState(GL_VERTEX_ARRAY);
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    } else {
      DrawLowTerrain();
    }
    glDisable(GL_SCISSOR_TEST);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  // Low and looking a little down, and high and looking straight down; each also mirrored.
  const float views[2][2] = {{15.0f, 120.0f}, {90.0f, 3000.0f}};
  for (const auto& view : views) {
    for (float mirror : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << view[0] << " " << mirror);
      glLoadIdentity();
      glRotatef(view[0], 1, 0, 0);
      glScalef(1, mirror, 1);
      glTranslatef(-6250, -view[1] * mirror, -6250);
      const std::vector<unsigned char> whole = picture(true);
      size_t ground = 0;
      for (size_t i = 1; i < whole.size(); i += 4) ground += whole[i] > 0;
      EXPECT_GT(ground, static_cast<size_t>(w / 4) * (h / 6) / 4) << "the box shows ground";
      EXPECT_TRUE(whole == picture(false));
      EXPECT_GT(low_terrain_drawn_vertices, 0);
      EXPECT_LT(low_terrain_drawn_vertices, lowmaxvbo / 2) << "the runs outside the box are left out";
    }
  }
  glColor3ub(255, 255, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The main pass drops the ground's faces that turn away from the camera: seen from above a hilly
// map looks as with every face drawn (up to depth ties between hidden and shown faces), seen from
// below it shows nothing, and the culling state is left as it was.
TEST_F(TerrainMesh, FacesSeenFromBelowAreLeftOutWithoutChangingThePicture) {
  WavyGround(60.0f, 0.07f, 0.05f);
  const TAV_Frustum saved = g_Frustum;
  memset(g_Frustum.planes, 0, sizeof(g_Frustum.planes));
  LookThroughWindow();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  // Every face of the strip, drawn without culling.
  auto every_face = [] {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(200, 200, 200);
    glDisable(GL_CULL_FACE);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_vertex);
    glVertexPointer(3, GL_FLOAT, 4 * sizeof(float), nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_normal);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, maxvbo);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    std::vector<unsigned char> rgba(tavtest::kGlWindowWidth * tavtest::kGlWindowHeight * 4);
    glReadPixels(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  const float light[4] = {0.3f, 1.0f, 0.5f, 0.0f};
  for (float yaw : {0.0f, 135.0f}) {
    SCOPED_TRACE(yaw);
    glLoadIdentity();
    glRotatef(20, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    glTranslatef(-6250, -150, -6250);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    const std::vector<unsigned char> culled = TerrainPicture(200, 200, 200);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint front = 0, mode = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(front, GL_CCW);
    EXPECT_EQ(mode, GL_BACK);
    const std::vector<unsigned char> all = every_face();
    size_t differ = 0, ground = 0;
    for (size_t i = 0; i < all.size(); i += 4) {
      differ += std::abs(all[i] - culled[i]) > 8;
      ground += culled[i] > 0;
    }
    EXPECT_GT(ground, all.size() / 4 / 8) << "the ground fills the lower part of the view";
    EXPECT_LT(differ, all.size() / 4 / 200) << "only depth ties at the horizon may differ";
  }
  // From under the ground, looking up: every face turns away.
  glLoadIdentity();
  glRotatef(-60, 1, 0, 0);
  glTranslatef(-6250, 100, -6250);
  glDisable(GL_CULL_FACE);
  const std::vector<unsigned char> below = TerrainPicture(200, 200, 200);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  size_t drawn = 0;
  for (size_t i = 0; i < below.size(); i += 4) drawn += below[i] > 0;
  EXPECT_EQ(drawn, 0u);
  const std::vector<unsigned char> below_all = every_face();
  drawn = 0;
  for (size_t i = 0; i < below_all.size(); i += 4) drawn += below_all[i] > 0;
  EXPECT_GT(drawn, below_all.size() / 4 / 8) << "without culling the underside shows";
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_CULL_FACE);
  g_Frustum = saved;
  glColor3ub(255, 255, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The bands nearest the camera are drawn first (hidden ground is then left unshaded): lit by its
// normals, so that any ground drawn over nearer ground would show, the hilly map looks the same
// as the whole strip drawn in its own order, looking across the bands and along them.
TEST_F(TerrainMesh, NearestBandsFirstKeepThePicture) {
  WavyGround(60.0f, 0.07f, 0.05f);
  const t_camera saved_cam = cam;
  const TAV_Frustum saved = g_Frustum;
  cam = t_camera{};
  cam.x = 6250.0f;
  cam.z = 6250.0f;
  LookThroughWindow();
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  for (float yaw : {0.0f, 90.0f, 225.0f}) {
    SCOPED_TRACE(yaw);
    glLoadIdentity();
    glRotatef(10, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    glTranslatef(-cam.x, -90, -cam.z);
    const float light[4] = {0.3f, 1.0f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    auto picture = [] { return TerrainPicture(200, 200, 200); };
    memset(g_Frustum.planes, 0, sizeof(g_Frustum.planes));  // never set: the whole strip in order
    const std::vector<unsigned char> in_order = picture();
    g_Frustum.UpdateFrustum();
    const std::vector<unsigned char> nearest_first = picture();
    EXPECT_TRUE(in_order == nearest_first);
    std::set<int> shades;
    for (size_t i = 0; i < nearest_first.size(); i += 4) shades.insert(nearest_first[i]);
    EXPECT_GT(shades.size(), 20u) << "the light shows the slopes";
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_COLOR_MATERIAL);
  g_Frustum = saved;
  cam = saved_cam;
  glColor3ub(255, 255, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The runs deep enough under the sea to be hidden by it are left out when the opaque sea is drawn
// in the same pass: with the main pass's polygon offset on the ground, the picture stays the same
// whether the sea comes first or last, low over the water and high above it; from under the sea
// nothing is left out.
TEST_F(TerrainMesh, GroundHiddenUnderTheSeaIsLeftOutWithoutChangingThePicture) {
  std::vector<float> h = Heights(0.0f);
  // An island in the middle; the sea floor falls away from its shore, with ripples.
  for (int z = 0; z < 500; z++) {
    for (int x = 0; x < 500; x++) {
      const float d = std::hypot(x - 250.0f, z - 250.0f);
      h[z * 500 + x] = std::max(45.0f - 1.5f * d, -150.0f) + 4.0f * std::sin(x * 0.1f) * std::cos(z * 0.13f);
    }
  }
  FillTerrainGrid(h.data());
  SmoothTerrainHeights();
  GenerateTerrainNormals();
  UpdateTerrain();
  BuildWaterVBO();
  const TAV_Frustum saved = g_Frustum;
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Pixels of about the angle of a game view's, where the offset's reach is judged.
  gluPerspective(30, 1, TerrainNearPlane(10.0f, 1e9f), 200000);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  auto picture = [](bool sea_first, bool leave_out) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto sea = [](GLenum depth_func) {
      glDepthFunc(depth_func);
      glColor3ub(30, 70, 110);
      DrawWater(1.0f);
      glDepthFunc(GL_LESS);
    };
    if (sea_first) sea(GL_LESS);
    glPolygonOffset(-2, -2);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glColor3ub(70, 120, 50);
    DrawTerrain(leave_out);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
    if (!sea_first) sea(GL_LEQUAL);
    std::vector<unsigned char> rgba(tavtest::kGlWindowWidth * tavtest::kGlWindowHeight * 4);
    glReadPixels(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  struct View {
    float pitch, yaw, x, height, z;
    bool land;
  };
  for (const View& view : {View{3, 0, 6250, 60, 6250, true}, View{8, 135, 6250, 60, 6250, true},
                           View{35, 0, 6250, 800, 9000, true}, View{2, 20, 3000, 3, 3000, false},
                           View{10, 200, 1500, -5, 1500, false}}) {
    SCOPED_TRACE(view.yaw);
    glLoadIdentity();
    glRotatef(view.pitch, 1, 0, 0);
    glRotatef(view.yaw, 0, 1, 0);
    glTranslatef(-view.x, -view.height, -view.z);
    g_Frustum.UpdateFrustum();
    for (bool sea_first : {true, false}) {
      const std::vector<unsigned char> all = picture(sea_first, false);
      const int all_vertices = terrain_drawn_vertices;
      const std::vector<unsigned char> left_out = picture(sea_first, true);
      EXPECT_TRUE(all == left_out) << "sea first " << sea_first;
      if (view.height < 0.0f) {
        EXPECT_EQ(terrain_drawn_vertices, all_vertices) << "under the sea nothing is hidden by it";
      } else {
        EXPECT_LT(terrain_drawn_vertices, view.land ? all_vertices : all_vertices / 10);
      }
      size_t land = 0, sea = 0;
      for (size_t i = 0; i < all.size(); i += 4) {
        land += all[i + 1] == 120;
        sea += all[i + 2] == 110;
      }
      if (view.land) {
        EXPECT_GT(land, all.size() / 4 / 50) << "land shows";
      }
      if (view.height > 0.0f) {
        EXPECT_GT(sea, all.size() / 4 / 50) << "sea shows";
      }
    }
  }
  g_Frustum = saved;
  glColor3ub(255, 255, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainMesh, DownwashDecalsAgeAndTheThirtyFirstIsDropped) {
  for (int i = 0; i < 31; i++) AddDownWash(100.0f + i, 200.0f);
  int active = 0;
  for (const t_downwash& d : downwash) active += d.active;
  EXPECT_EQ(active, 30);
  EXPECT_EQ(downwash[29].x, 129.0f);
  EXPECT_GE(downwash[0].size, 3.0f);
  EXPECT_LE(downwash[0].size, 12.0f);
  g_rt = 60.0f;
  const float size = downwash[0].size;
  DrawDownWash();
  EXPECT_FLOAT_EQ(downwash[0].life, 40.0f);
  EXPECT_FLOAT_EQ(downwash[0].size, size + 3.0f);
  DrawDownWash();
  DrawDownWash();
  EXPECT_EQ(downwash[0].active, 0);
  g_rt = 1.0f;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainMesh, WaterWavesStandStillWhenPausedOrSlow) {
  BuildWaterVBO();
  g_rt = 1.0f;
  fps = 60.0f;
  g_pause = false;
  const float t = watertimer, t2 = watertimer2;
  DrawWater(1.0f);
  EXPECT_FLOAT_EQ(watertimer, t + 0.00025f);
  EXPECT_FLOAT_EQ(watertimer2, t2 - 0.0003f);
  fps = 2.0f;
  DrawWater(1.0f);
  g_pause = true;
  fps = 60.0f;
  DrawWater(1.0f);
  g_pause = false;
  EXPECT_FLOAT_EQ(watertimer, t + 0.00025f);
}

TEST_F(TerrainMesh, TheSeaReadsTheHeightPictureOnUnitSeven) {
  BuildWaterVBO();
  GLuint picture = 0;
  glGenTextures(1, &picture);
  gt_heightmap = picture;
  DrawWater(1.0f);
  GLint bound = 0;
  glActiveTextureARB(GL_TEXTURE7_ARB);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), picture);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glDeleteTextures(1, &picture);
  gt_heightmap = 0;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TerrainNearCells, CellsInTheCircleAheadAreNear) {
  TerrainGrid grid;
  FillTerrainGrid(nullptr);
  DRAWRANGE = 100;
  cam.x = 6250, cam.z = 6250, cam.yaw = 0;
  UpdateVegTerrain2();
  // The circle's centre lies 2500 ahead (-z at yaw 0) with radius 2750.
  EXPECT_EQ(pole[250][200].near, 1);
  EXPECT_NEAR(pole[250][200].camera_distance, 1250.0f, 1e-2);
  EXPECT_EQ(pole[250][260].near, 0);  // 250 units behind is the circle's edge: 260 is past it
  EXPECT_EQ(pole[250][260].camera_distance, 10000.0f);
  EXPECT_EQ(pole[250][400].near, 1);  // outside the window: unchanged
  cam.x = -1e6f, cam.z = NAN;
  UpdateVegTerrain2();  // clamped windows, nothing touched out of the grid
}

}  // namespace
