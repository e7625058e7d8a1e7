// Grass: the blade pattern, the window of cells around the camera, the near and far layers, the
// grass amounts per cell, blades left out on low ground, the map-edge window, and the buffers
// re-specified as the camera jumps across the map, and the picture the grass programs draw.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "buildings.h"
#include "generate_terrain.h"
#include "gl_env.h"
#include "TAV_CascadedShadow.h"
#include "grass.h"
#include "loading.h"
#include "profiles.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"
#include "render.h"
#include "startup.h"
#include "tav_frustum.h"
#include "vegetation_grid.h"

namespace {

// Resets the camera to its defaults and places it at the given cell coordinates. The .5 values the
// tests use put it at a cell's centre.
void PlaceCamera(float cell_x, float cell_z) {
  cam = t_camera{};
  cam.x = cell_x * POLE_CELL;
  cam.z = cell_z * POLE_CELL;
}

// Counting fixture without a GL context. It checks the blade counts UpdateGrass leaves in
// grassmaxvbo (near layer) and grassmaxvbo2 (far layer), three vertices a blade, without drawing
// anything.
class Grass : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed keeps the random blade pattern from GenGrassData the same in every run.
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
    // Each blade's three atlas coordinates step by 0.125 and 0.25 from the first. The largest must
    // stay inside the texture, with a 0.01 margin for rounding.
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
  // The whole 3 x 3 block around (102, 96) is lowered, since a cell's blades can land on
  // neighbouring cells. Lowering only the cell itself could leave some blades standing.
  for (int x = 101; x <= 103; x++)
    for (int z = 95; z <= 97; z++) pole[x][z].height = 5.0f;
  UpdateGrass();
  // Only (96, 96) feeds the near layer and only (100, 100) feeds the far one: 300 and 2000 blades,
  // at three vertices each.
  EXPECT_EQ(grassmaxvbo, 300 * 3);
  EXPECT_EQ(grassmaxvbo2, 2000 * 3);
}

TEST_F(Grass, NothingOutsideTheView) {
  pole[100][100].grass = 2000;
  // Setting every plane's fourth term to -1000 shifts the planes so that no cell lies inside the
  // view.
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
    // Clearing the cell again keeps each case from feeding the next.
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
  // The box is 10 units wide on x and z but only 0.3 high, which makes the building a flat pad
  // around (2505, 2505).
  for (int k = 0; k < 3; k++) b_model[5].box_min[k] = -5.0f, b_model[5].box_max[k] = k == 1 ? -4.7f : 5.0f;
  PlaceGrass();  // the grass amounts come from the level's tables: set the cell's again
  pole[100][100].grass = 2000;
  UpdateGrass();
  // The count must fall without reaching zero, so the pad's area is cut rather than the whole
  // cell.
  EXPECT_LT(grassmaxvbo + grassmaxvbo2, open);
  EXPECT_GT(grassmaxvbo + grassmaxvbo2, 0);  // the blades spread over the cells around it
  // The building and its model box are cleared and the grass amounts rebuilt, so later tests do
  // not meet the pad.
  MAXBUILDINGS = 0;
  for (int k = 0; k < 3; k++) b_model[5].box_min[k] = b_model[5].box_max[k] = 0.0f;
  PlaceGrass();
}

TEST_F(Grass, AnAmountBeyondThePatternIsCutThere) {
  // A cell holds no more blades than the pattern gives: a million is cut to GRASS_TABLE / 2 blades
  // of three vertices in the far layer.
  pole[100][100].grass = 1000000;
  UpdateGrass();
  EXPECT_EQ(grassmaxvbo2, GRASS_TABLE / 2 * 3);
}

// GL fixture. When no GL context is available the test is skipped and SetUp and TearDown return
// early, so the grid is built, and the grass data generated and freed, only when the test runs.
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
  // The window holds 8 x 8 = 64 cells of 2000 blades, three vertices a blade, and the buffer holds
  // 16 bytes a vertex.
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
  // After the jump the near buffer is re-specified to 900 vertices (14400 bytes), while the far
  // layer is empty.
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_grassvertex), grassmaxvbo * 16);
  DrawGrass(0.4f);
  // Both draws and the buffer re-specifications ran without a GL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The grass programs as they were, with the four cascade coordinates made per vertex and handed
// on: the picture the per-fragment coordinates must give.
// The two programs' shared varyings and ending, around their own shaping of the blade.
const char kCascadeVaryings[] = R"(
varying vec3 worldpos;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;
)";
// Common tail of both vertex programs. It computes the four cascade coordinates per vertex, from
// texture matrices 2 to 5 applied to the eye position, and passes them on as varyings. The s
// coordinate comes from |w|, and t marks the tip.
const char kCascadeHandOn[] = R"(
  worldpos = p.xyz;
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = vec4(abs(gl_Vertex.w), tip, 0.0, 1.0);
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
)";
// Far blades mark their tip by positive x and y. abs restores the position, and the two base
// corners move 0.18 either way along the axis that texture matrix 4 turns x into. The tip moves
// 0.55 up and then 1.0 down, ending 0.45 below its stored height.
const char kShapeFar[] = R"(
void main() {
  float tip = gl_Vertex.y > 0.0 && gl_Vertex.x > 0.0 ? 1.0 : 0.0;
  float left = gl_Vertex.x < 0.0 ? 1.0 : 0.0;
  float side = tip > 0.5 ? 0.0 : (left > 0.5 ? -1.0 : 1.0);
  vec3 across = (gl_TextureMatrix[4] * vec4(1.0, 0.0, 0.0, 0.0)).xyz;
  vec4 p = vec4(abs(gl_Vertex.xyz), 1.0);
  p.xyz += across * side * 0.18;
  p.y += tip * 0.55 - (tip > 0.5 ? 1.0 : 0.0);
)";
// Near blades mark their tip by a negative w instead and rise by 0.55 there. The wind sway is
// multiplied by tip, so the base corners stay where they are.
const char kShapeNear[] = R"(
uniform vec2 pos;
uniform float wind;
uniform float windstrength;
void main() {
  float tip = gl_Vertex.w < 0.0 ? 1.0 : 0.0;
  float left = gl_Vertex.x < 0.0 ? 1.0 : 0.0;
  float side = tip > 0.5 ? 0.0 : (left > 0.5 ? -1.0 : 1.0);
  vec3 across = (gl_TextureMatrix[4] * vec4(1.0, 0.0, 0.0, 0.0)).xyz;
  vec4 p = vec4(abs(gl_Vertex.xyz), 1.0);
  p.xyz += across * side * 0.18;
  p.y += tip * 0.55;
  p.xz += vec2(sin(wind + p.x * 0.3 + pos.x), cos(wind * 0.8 + p.z * 0.3 + pos.y)) * windstrength * tip * 40.0;
)";
// The cascade is chosen by comparing window depth with far_d's four bounds, and the coordinate
// passed on for that cascade is used. Past far_d.w, s stays 1 and the fragment is unshadowed. The
// alpha cut rises by up to 0.4 as eye distance reaches 100 units, and fragments where the road
// map's red exceeds 0.5 are discarded.
const char kFragmentCascadeHandedOn[] = R"(
uniform sampler2D grasstexture;
uniform sampler2D ColorMap;
uniform sampler2D RoadMap;
uniform sampler2D cShadowMap;
uniform sampler2DShadow tex0;
uniform sampler2DShadow tex1;
uniform sampler2DShadow tex2;
uniform sampler2DShadow tex3;
uniform vec4 far_d;
uniform float shadowtexsize;
uniform float ShadowPower;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;
uniform float acut;
uniform float tersize;
uniform float texturescale;
uniform float sunpower;
uniform vec2 winds;
uniform float shadowscale;
varying vec3 worldpos;
varying vec4 eyepos;
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  vec2 o = vec2(shadowtexsize * 0.5);
  if (z < far_d.x) { p = shadowc0; s = shadow2D(tex0, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.y) { p = shadowc1; s = shadow2D(tex1, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.z) { p = shadowc2; s = shadow2D(tex2, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.w) { p = shadowc3; s = shadow2D(tex3, vec3(p.xy + o, p.z)).r; }
  return 1.0 - ShadowPower * (1.0 - s);
}
void main() {
  vec4 blade = texture2D(grasstexture, gl_TexCoord[0].st);
  float far = clamp(length(eyepos.xyz) * 0.01, 0.0, 1.0);
  if (blade.a < acut + far * 0.4) discard;
  vec2 mapuv = worldpos.xz * tersize;
  if (texture2D(RoadMap, mapuv).r > 0.5) discard;
  vec3 tint = texture2D(ColorMap, mapuv * texturescale).rgb;
  float cloud = mix(1.0, texture2D(cShadowMap, mapuv * 8.0 + winds).r, shadowscale);
  float light = 0.6 + sunpower * cloud * CascadeShadow(eyepos) * (0.4 + 0.6 * gl_TexCoord[0].t);
  gl_FragColor = vec4(blade.rgb * tint * 2.0 * light, 1.0);
}
)";

// A texture of random texels (RGBA, or depth compared with the reference as the cascades are).
GLuint NoiseTexture(int size, bool depth, unsigned seed) {
  // Seeding from the argument makes each texture's content the same in every run and different
  // between textures.
  srand(seed);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (depth) {
    std::vector<float> d(static_cast<size_t>(size) * size);
    for (float& v : d) v = static_cast<float>(rand() % 1000) / 1000.0f;
    // Compare mode makes a shadow2D lookup return the LEQUAL comparison of the coordinate's r with
    // the stored depth, as the cascade samplers read it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The depths run from 0 to 0.999 in steps of 0.001.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
  } else {
    std::vector<unsigned char> t(static_cast<size_t>(size) * size * 4);
    for (unsigned char& v : t) v = static_cast<unsigned char>(rand() % 256);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
  }
  return id;
}

// Draws the grass with the game's programs and then with the per-vertex programs above, so the two
// pictures can be compared.
class GrassPicture : public GrassBuffers {
 protected:
  void SetUp() override {
    GrassBuffers::SetUp();
    if (IsSkipped()) return;
    // Points the game's folder at the temporary directory, so anything written under it during
    // shader loading lands there.
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    LoadShaders();
    // Random content in every texture the grass programs sample gives the picture detail that a
    // different lookup would change.
    grassdecal = NoiseTexture(64, false, 1);
    grasstexture = NoiseTexture(64, false, 2);
    roadmaptexture = NoiseTexture(64, false, 3);
    gTexture[104] = NoiseTexture(64, false, 4);
    for (int c = 0; c < 4; c++) cascades_[c] = NoiseTexture(128, true, 10 + c);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    for (GLuint* t : {&grassdecal, &grasstexture, &roadmaptexture, &gTexture[104]}) {
      glDeleteTextures(1, t);
      *t = 0;
    }
    // Shoot loads texture matrices 2..5 on their units. Resetting them and returning to unit 0 and
    // the modelview matrix undoes that.
    glDeleteTextures(4, cascades_);
    for (int unit : {2, 3, 4, 5}) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    // The programs are removed before the base TearDown frees the grass data, the reverse of the
    // order in SetUp.
    RemoveShaders();
    GrassBuffers::TearDown();
  }

  // The grass seen from above and beside the window, with the cascades on units 16..19 and their
  // transforms in texture matrices 2..5 (matrix 4 the grass's own yaw, as in the game).
  std::vector<unsigned char> Shoot() {
    const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
    // Drawing to the default framebuffer lets glReadPixels read the window.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.5, 400.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye is 21.5 high, 8 units back on both axes from the camera cell, and looks towards
    // (+10, +10) and slightly down across the grass.
    gluLookAt(cam.x - 8.0, 21.5, cam.z - 8.0, cam.x + 10.0, 20.2, cam.z + 10.0, 0, 1, 0);
    for (int c = 0; c < 4; c++) {
      glActiveTexture(GL_TEXTURE16 + c);
      glBindTexture(GL_TEXTURE_2D, cascades_[c]);
      glActiveTexture(GL_TEXTURE2 + c);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glTranslatef(0.5f, 0.5f, 0.5f);
      // Each cascade gets its own scale and rotation, so using another cascade's coordinate, or
      // one computed at another point, gives a different shadow.
      glScalef(0.01f * (c + 1), 0.013f * (c + 1), 0.004f);
      glRotatef(20.0f * c, 0, 0, 1);
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    DrawGrass(0.4f);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // Rows of w RGB bytes need not be a multiple of 4 bytes long, so the packing is set to 1 to
    // match the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }
  GLuint cascades_[4] = {};
};

// The cascade coordinates are made per fragment from the eye position rather than per vertex and
// handed on: the picture of both layers, shadowed through every cascade, stays the same.
TEST_F(GrassPicture, CascadesPerFragmentGiveThePerVertexPicture) {
  for (int x = 90; x < 110; x++)
    for (int z = 90; z < 110; z++) {
      pole[x][z].grass = 2000;
      // Cells up to 101 on both axes sit at distance 30 (near layer), and the rest at 60 (far
      // layer).
      pole[x][z].camera_distance = (x <= 101 && z <= 101) ? 30.0f : 60.0f;  // near and far layers
    }
  PlaceCamera(100.5f, 100.5f);
  UpdateGrass();
  ASSERT_GT(grassmaxvbo, 0);
  ASSERT_GT(grassmaxvbo2, 0);
  const bool pcf = g_pcf_shadow;
  const float alpha = shadowalpha;
  g_pcf_shadow = true;
  shadowalpha = 0.7f;
  // With gluPerspective near 0.5 and far 400, window depth is about 1.00125 × (1 − 0.5 / d). That
  // gives 0.9 near d = 5, 0.93 near 7 and 0.96 near 12, so these bounds spread the visible grass
  // over all four cascades.
  const float bounds[4] = {0.9f, 0.93f, 0.96f, 1.0f};
  for (int c = 0; c < 4; c++) tav_cascaded_shadow.far_bound[c] = bounds[c];
  // A non-zero wind makes the near blades sway in both pictures.
  windparam = 3.0f;

  const std::vector<unsigned char> fast = Shoot();
  const std::string folder = tavtest::TempDir();
  const std::string varyings = kCascadeVaryings, hand_on = kCascadeHandOn;
  ASSERT_TRUE(tavtest::WriteFile(folder + "/grass_far.vert", varyings + kShapeFar + hand_on));
  ASSERT_TRUE(tavtest::WriteFile(folder + "/grass_near.vert", varyings + kShapeNear + hand_on));
  ASSERT_TRUE(tavtest::WriteFile(folder + "/grass.frag", std::string(kFragmentCascadeHandedOn)));
  // The game's programs are kept so they can be put back after the second shot, and InitShaders
  // runs again after the swap and after the restore.
  const GLuint game_far = fx_grass, game_near = fx_grass2;
  fx_grass = LoadVertexFragmentShader((folder + "/grass_far.vert").c_str(), (folder + "/grass.frag").c_str());
  fx_grass2 = LoadVertexFragmentShader((folder + "/grass_near.vert").c_str(), (folder + "/grass.frag").c_str());
  InitShaders();
  const std::vector<unsigned char> slow = Shoot();
  glDeleteProgram(fx_grass);
  glDeleteProgram(fx_grass2);
  fx_grass = game_far;
  fx_grass2 = game_near;
  InitShaders();

  int drawn = 0, differ = 0;
  for (size_t i = 0; i < fast.size(); i += 3) {
    // A pixel counts as drawn when any channel of the second picture is non-zero against the black
    // clear colour.
    drawn += slow[i] + slow[i + 1] + slow[i + 2] > 0;
    const int d = std::max({std::abs(fast[i] - slow[i]), std::abs(fast[i + 1] - slow[i + 1]),
                            std::abs(fast[i + 2] - slow[i + 2])});
    // A difference above 2 in any channel is more than rounding between the two ways of computing
    // the coordinates.
    differ += d > 2;
  }
  EXPECT_GT(drawn, static_cast<int>(fast.size() / 3 / 10)) << "the grass covers part of the view";
  // With 20000 drawn pixels, for example, at most 100 may differ.
  EXPECT_LE(differ, drawn / 200) << "pixels off by more than rounding";
  // The shadow settings are put back for the tests that follow.
  g_pcf_shadow = pcf;
  shadowalpha = alpha;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
