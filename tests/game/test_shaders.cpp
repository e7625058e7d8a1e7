// The GLSL program table: every program builds on Mesa, failures are logged and replaced by the
// fallback program, a rebuild leaks nothing; the binders upload exactly their uniforms with the
// shared values; the sampler units of the table; the programs drawn under a clip plane clip at
// their eye-space vertex.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TAV_CascadedShadow.h"
#include "deferredlight.h"
#include "gl_env.h"
#include "hud.h"
#include "init.h"
#include "menu.h"
#include "missions.h"
#include "physic_controls.h"
#include "postprocess.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "test_util.h"

namespace {

// The tests read the game's debug log from here; FreshLog points szPathfolder at the same
// temporary directory, so what the game writes under that folder's TUVO subdirectory lands in this
// file.
std::string LogPath() { return tavtest::TempDir() + "/TUVO/debug.txt"; }

// Call before the code under test whenever a test reads the log: it redirects szPathfolder
// (snprintf cuts the path to the buffer's size), makes sure the TUVO folder exists and deletes the
// previous log, so a later read sees only lines written since this call.
void FreshLog() {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  remove(LogPath().c_str());
}

// Counts occurrences of `part`, not lines. Each search restarts one character after the previous
// hit, so overlapping hits all count: "aa" in "aaa" gives 2.
int CountLines(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// Holds the address of a program's global id rather than its value, so the table can be built at
// static-initialisation time and still read the ids LoadShaders fills in later.
struct Named {
  const char* name;
  unsigned int* id;
};
// Built with the X-macro: TAV_SHADER_PROGRAMS expands TAV_TEST_PROGRAM once per program, giving
// {"name", &fx_name} in the macro's own order. A program added to that list joins every test that
// walks this table.
const Named kTable[] = {
#define TAV_TEST_PROGRAM(name) {#name, &fx_##name},
    TAV_SHADER_PROGRAMS(TAV_TEST_PROGRAM)
#undef TAV_TEST_PROGRAM
};

// Resets the globals that change what LoadShaders builds and uploads: devmode (how much the loader
// logs), graphicsisintel (whether it skips the edge programs) and the screen size, which becomes
// the 640 x 480 load-time values the tables below expect.
class ShaderTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    devmode = false;
    graphicsisintel = false;
    scwidth = 640;
    scheight = 480;
  }
  // Frees every program so the next test loads from nothing, and puts both flags back in case the
  // test changed them.
  void TearDown() override {
    RemoveShaders();
    devmode = false;
    graphicsisintel = false;
  }
};

// LoadShaders runs only after FreshLog, so the empty-log check at the end covers nothing but this
// build.
TEST_F(ShaderTest, EveryProgramBuildsWithACleanLog) {
  FreshLog();
  LoadShaders();
  int built = 0;
  for (const Named& p : kTable) {
    // snow is expected to be left at 0 by the loader here; it is skipped and not counted among the
    // built programs.
    if (std::string(p.name) == "snow") {
      EXPECT_EQ(*p.id, 0u);
      continue;
    }
    ASSERT_NE(*p.id, 0u) << p.name;
    // A program that failed and was replaced by the fallback would still have a non-zero, linked
    // id, so it is compared with the fallback as well.
    EXPECT_NE(*p.id, FallbackProgram()) << p.name;
    GLint linked = GL_FALSE;
    glGetProgramiv(*p.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << p.name;
    built++;
  }
  // The cascaded-shadow program lives outside the table; it is checked the same way and is the
  // extra one in the total below.
  ASSERT_NE(tav_cascaded_shadow.program, 0u);
  EXPECT_NE(tav_cascaded_shadow.program, FallbackProgram());
  // The table's built programs plus the cascaded-shadow program must come to 74: a program added
  // to or dropped from the macro list changes this count.
  EXPECT_EQ(built + 1, 74);
  EXPECT_NE(fx_ssao, fx_combination);
  // Outside developer mode a clean build writes nothing: no warning, no error.
  EXPECT_EQ(tavtest::ReadText(LogPath()), "");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With graphicsisintel set the loader leaves both final programs at 0 and their rt_wh location at
// -1; useFinal must then bind nothing, so the program bound just before it (fx_tone) stays
// current.
TEST_F(ShaderTest, IntelRendererSkipsTheEdgeProgram) {
  graphicsisintel = true;
  LoadShaders();
  EXPECT_EQ(fx_final, 0u);
  EXPECT_EQ(fx_final_ao, 0u);
  EXPECT_EQ(g_shader_final_rt_wh, -1);
  EXPECT_NE(fx_tone, 0u);
  glUseProgram(fx_tone);
  useFinal(100, 100);  // changes nothing
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), fx_tone);
  glUseProgram(0);
  // Removing programs that were never built must not raise a GL error either.
  RemoveShaders();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In developer mode each compiled shader file logs one ": No errors" line; the expected total adds
// the files of the table's programs to those of the extra builds listed in the comment.
TEST_F(ShaderTest, DeveloperModeLogsOneLinePerShader) {
  devmode = true;
  FreshLog();
  LoadShaders();
  const std::string log = tavtest::ReadText(LogPath());
  // 43 programs with two files, 31 with one, the fallback's two, the merged-pass builds of
  // final (two files), gaa, bokeh and torbs (one each), the uncut building silhouette (two) and
  // the day and night skies (one each), the buildings without rain, the ground without the
  // searchlight and the far ground with and without it (two each).
  EXPECT_EQ(CountLines(log, ": No errors"), 43 * 2 + 31 + 2 + 2 + 1 + 1 + 1 + 2 + 1 + 1 + 2 + 2 + 2 + 2);
  // The terrain vertex file is compiled once for each of the four ground builds, so it appears
  // four times.
  EXPECT_EQ(CountLines(log, "shader log  [shader/terrain.vert]: No errors\n"), 4);
  // The ssao vertex file is compiled twice, once per program built from it.
  EXPECT_EQ(CountLines(log, "shader log  [shader/ssao.vert]: No errors\n"), 2);
}

// A bad program is refused with its log line, the fallback draws in its place and the game goes on.
TEST_F(ShaderTest, BrokenFilesFallBack) {
  // The fallback id comes from a full load, so each broken build below can be compared with it.
  LoadShaders();
  const GLuint fallback = FallbackProgram();
  ASSERT_NE(fallback, 0u);
  const std::string dir = tavtest::MakeTempSubdir("broken");
  const std::string good = dir + "good.vert", bad = dir + "bad.frag", empty = dir + "empty.frag";
  const std::string v3 = dir + "v3.vert", f4 = dir + "f4.frag";
  // A minimal vertex shader that compiles, so any failure in the first cases comes from the
  // fragment file.
  ASSERT_TRUE(tavtest::WriteFile(good, std::string("void main() { gl_Position = ftransform(); }\n")));
  // Missing semicolon: the fragment file fails to compile.
  ASSERT_TRUE(tavtest::WriteFile(bad, std::string("void main() { gl_FragColor = vec4(1.0) }\n")));
  ASSERT_TRUE(tavtest::WriteFile(empty, std::string("")));
  // v3 and f4 each compile on their own but declare the varying `a` as vec3 and vec4, so only
  // linking them together fails.
  ASSERT_TRUE(tavtest::WriteFile(v3, std::string("varying vec3 a;\nvoid main() { a = vec3(1.0); "
                                                 "gl_Position = ftransform(); }\n")));
  ASSERT_TRUE(tavtest::WriteFile(f4, std::string("varying vec4 a;\nvoid main() { gl_FragColor = a; }\n")));
  // `vert` null means the case goes through the fragment-only loader; `line` is the exact log
  // message the loader must write for that failure.
  struct Case {
    const char* vert;
    std::string frag;
    std::string line;
  } cases[] = {
      {good.c_str(), bad, "shader did not compile, the fallback program draws in its place: " + bad},
      {good.c_str(), empty, "shader file missing or empty, the fallback program draws in its place: " + empty},
      {nullptr, dir + "missing.frag",
       "shader file missing or empty, the fallback program draws in its place: " + dir + "missing.frag"},
      {v3.c_str(), f4, "program did not link, the fallback program draws in its place: " + f4},
  };
  for (const Case& c : cases) {
    FreshLog();
    // Each failure must return the fallback's id, never 0, so the caller can keep drawing.
    const GLuint id = c.vert ? LoadVertexFragmentShader(c.vert, c.frag.c_str())
                             : LoadFragmentShader(c.frag.c_str());
    EXPECT_EQ(id, fallback) << c.frag;
    const std::string log = tavtest::ReadText(LogPath());
    // Searching for the message plus its newline checks that the line ends right after the file
    // name.
    EXPECT_NE(log.find(c.line + "\n"), std::string::npos) << log;
  }
  // The compile error itself is logged with the file.
  FreshLog();
  // A separate load of the bad file checks that the driver's compile log is written under the
  // file's name.
  LoadFragmentShader(bad.c_str());
  EXPECT_NE(tavtest::ReadText(LogPath()).find("shader log  [" + bad + "]: "), std::string::npos);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Rough census of live program objects: asks glIsProgram about every name from 1 to 3999, so ids
// at or above 4000 would go uncounted.
int LivePrograms() {
  int n = 0;
  for (GLuint id = 1; id < 4000; id++) n += glIsProgram(id) ? 1 : 0;
  return n;
}

// Counts programs before and after loading, then twice after renewing; a renew that built new
// programs without deleting the old ones would raise the count.
TEST_F(ShaderTest, RebuildLeaksNothing) {
  const int before = LivePrograms();
  LoadShaders();
  const int loaded = LivePrograms();
  // The table, the view program, the fallback, the four merged-pass builds, the uncut
  // building silhouette, the day and night skies, the buildings without rain, the ground
  // without the searchlight and the far ground with and without it.
  EXPECT_EQ(loaded - before, 74 + 1 + 11);
  ASSERT_NE(gt_normal, 0u);
  ASSERT_NE(FBO_DEFERRED_FRAME, 0u);
  // The old ids are kept to check afterwards that the renew deleted the textures, framebuffer and
  // renderbuffer it replaced.
  const GLuint oldNormal = gt_normal, oldLight = gt_deferred_light, oldFbo = FBO_DEFERRED_FRAME;
  const GLuint oldDepth = FBO_DEFERRED_FRAME_BUFFER;
  RenewShader();
  RenewShader();
  EXPECT_EQ(LivePrograms(), loaded);
  for (GLuint id : {oldNormal, oldLight}) {
    // An id is only checked when it was not handed out again, since GL may reuse a freed name for
    // the new object.
    if (id != gt_normal && id != gt_deferred_light) {
      EXPECT_FALSE(glIsTexture(id));
    }
  }
  if (oldFbo != FBO_DEFERRED_FRAME) {
    EXPECT_FALSE(glIsFramebufferEXT(oldFbo));
  }
  if (oldDepth != FBO_DEFERRED_FRAME_BUFFER) {
    EXPECT_FALSE(glIsRenderbufferEXT(oldDepth));
  }
  // The deferred-light framebuffer is complete with a light buffer attached.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
  // gt_normal is attached as the colour buffer so completeness can be checked with the renewed
  // depth buffer in place.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_normal, 0);
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // Removing every program must bring the census back to where it was before the first load and
  // clear gt_normal to 0.
  RemoveShaders();
  EXPECT_EQ(LivePrograms(), before);
  EXPECT_EQ(gt_normal, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every sampler of every program sits on a unit of its own kind: the cascades on 16..19 and no
// unit read both as a depth comparison and as colour (GL refuses such a draw).
TEST_F(ShaderTest, SamplerUnits) {
  // Walks every active uniform of each built program and sorts plain 2D samplers and
  // depth-comparison samplers by the unit they hold.
  LoadShaders();
  for (const Named& p : kTable) {
    // Ids left at 0 by the loader (snow here) are skipped.
    if (!*p.id) continue;
    GLint count = 0;
    glGetProgramiv(*p.id, GL_ACTIVE_UNIFORMS, &count);
    std::set<int> colour, depth;
    for (GLint u = 0; u < count; u++) {
      char name[128];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(*p.id, u, sizeof(name), nullptr, &size, &type, name);
      // Only plain 2D and 2D shadow samplers are checked here; array shadow samplers and other
      // uniforms are left out.
      if (type != GL_SAMPLER_2D && type != GL_SAMPLER_2D_SHADOW) continue;
      GLint unit = -1;
      glGetUniformiv(*p.id, glGetUniformLocation(*p.id, name), &unit);
      if (type == GL_SAMPLER_2D_SHADOW) {
        // Shadow samplers are expected to be named with their cascade digit as the fourth
        // character: "tex2" has name[3] == '2', so its unit must be 16 + 2 = 18.
        EXPECT_EQ(unit, 16 + (name[3] - '0')) << p.name << " " << name;
        depth.insert(unit);
      } else {
        colour.insert(unit);
      }
    }
    // A unit holding both a shadow sampler and a colour sampler of the same program would make GL
    // refuse the draw.
    for (int unit : depth) EXPECT_EQ(colour.count(unit), 0u) << p.name << " unit " << unit;
  }
  struct Unit {
    unsigned int* program;
    const char* sampler;
    int unit;
  } units[] = {
      {&fx_terrain, "NormalMap", 0}, {&fx_terrain, "ColorMap", 1}, {&fx_terrain, "DetailMap", 9},
      {&fx_terrain, "cShadowMap", 11}, {&fx_water, "water_refraction", 2}, {&fx_water, "heightmap", 7},
      {&fx_water, "cShadowMap", 8}, {&fx_heli, "env_texture", 2}, {&fx_heli, "rain_texture", 5},
      {&fx_grass2, "ColorMap", 5}, {&fx_grass2, "RoadMap", 7}, {&fx_cockpit, "env_texture2", 11},
      {&fx_tone, "frame", 1}, {&fx_orbsd, "backtexture", 1}, {&fx_terrain_normal, "RockNMap", 8},
      {&fx_normal, "NormalMap", 1}, {&fx_alphaminimap, "btexture", 1}, {&fx_geo, "color", 1},
  };
  // Spot checks of units the drawing code binds textures to; a location of -1 means the sampler
  // was optimised out or renamed.
  for (const Unit& u : units) {
    const GLint at = glGetUniformLocation(*u.program, u.sampler);
    ASSERT_NE(at, -1) << u.sampler;
    GLint unit = -1;
    glGetUniformiv(*u.program, at, &unit);
    EXPECT_EQ(unit, u.unit) << u.sampler;
  }
}

// Declared here because the loader-table test uses it; the definition sits with the binder tests
// below.
std::vector<float> ReadBack(GLuint program, const char* name);

// An expected uniform by name; with an empty value the binder test only checks that the uniform is
// active, while the loader test compares sizes, so there an empty value would expect the uniform
// to be inactive.
struct Expect {
  const char* name;
  std::vector<float> value;  // empty: only checked to be set
};

// The loader's table: for every program, each sampler is an active uniform on its unit and each
// fixed value is an active uniform holding its value, so every layer the frame binds reaches the
// picture. Screen-size values are taken at load time (640 x 480 here).
struct TableRow {
  // The program's global id by address, since the table is built before the ids it checks are
  // read.
  unsigned int* program;
  const char* name;
  // Sampler name and the texture unit the loader must have set on it.
  std::vector<std::pair<const char*, int>> samplers;
  // Values the loader uploads once at build time, compared after LoadShaders with no binder call.
  std::vector<Expect> fixed;
};

// Builds the expectations fresh on each call; the programs that read the shadow cascades get the
// four tex0..tex3 samplers on units 16 to 19 appended.
std::vector<TableRow> LoaderTable() {
  const std::vector<std::pair<const char*, int>> cascades = {{"tex0", 16}, {"tex1", 17}, {"tex2", 18}, {"tex3", 19}};
  // Takes its list by value, appends the cascade samplers and returns the copy, so each row gets
  // its own list.
  auto with = [&](std::vector<std::pair<const char*, int>> s) {
    s.insert(s.end(), cascades.begin(), cascades.end());
    return s;
  };
  // The screen size set in the fixture's SetUp; values the loader derives from it, such as the
  // bokeh texel {1/640, 1/480}, follow from it.
  const std::vector<float> screen = {640, 480};
  return {
      {&fx_bnormal, "bnormal", {{"dtexture", 0}, {"ntexture", 1}}, {}},
      {&fx_torbs, "torbs", {{"btexture", 0}, {"otexture", 1}, {"ztexture", 2}, {"ctexture", 3}}, {}},
      {&fx_bokeh, "bokeh", {{"btexture", 0}, {"dtexture", 1}},
       {{"texel", {1.0f / 640, 1.0f / 480}}, {"focalLength", {2}}, {"fstop", {1}}}},
      {&fx_menu, "menu", {{"BTexture", 0}}, {}},
      {&fx_glass, "glass", {{"colorMap", 0}}, {}},
      {&fx_dof, "dof", {{"blurtexture", 0}}, {}},
      {&fx_gaa, "gaa", {{"colorBuffer", 0}, {"depthBuffer", 1}}, {{"depthScale", {1}}, {"rozm", screen}}},
      {&fx_btreemodel, "btreemodel", {{"color_texture", 0}}, {}},
      {&fx_btrees, "btrees", {{"dtexture", 0}}, {}},
      {&fx_grass, "grass", with({{"RoadMap", 7}, {"ColorMap", 5}, {"cShadowMap", 3}, {"grasstexture", 0}}),
       {{"acut", {0.3f}}}},
      {&fx_grass2, "grass2", with({{"RoadMap", 7}, {"ColorMap", 5}, {"cShadowMap", 3}, {"grasstexture", 0}}),
       {{"acut", {0.3f}}}},
      {&fx_flares, "flares", {{"dtexture", 0}, {"Ztexture", 1}},
       {{"persp", {0.03f, 100}}, {"scale", {20}}, {"rozm", screen}}},
      {&fx_bloom, "bloom", {{"backtexture", 0}, {"depthtexture", 1}}, {{"dep", {0.001f * ble1, 100.0f * ble2}}}},
      {&fx_singleflare, "singleflare", {{"dtexture", 0}, {"depthtex", 1}},
       {{"persp", {0.001f, 300}}, {"scale", {0.001f}}, {"rozm", screen}}},
      {&fx_trees, "trees", {{"dtexture", 0}, {"NormalMap", 1}, {"cShadowMap", 2}}, {}},
      {&fx_btreebarkmodel, "btreebarkmodel", {{"color_texture", 0}}, {}},
      {&fx_treebarkmodel, "treebarkmodel", with({{"color_texture", 0}, {"cShadowMap", 5}}), {}},
      {&fx_treemodel, "treemodel", with({{"color_texture", 0}, {"cShadowMap", 5}}), {}},
      {&fx_man, "man", with({{"color_texture", 0}, {"normal_texture", 1}, {"glass_texture", 5}}), {}},
      {&fx_model, "model", with({{"color_texture", 0}, {"normal_texture", 1}, {"env_texture", 2}}),
       {{"specularpower", {0.4f}}, {"specmin", {0.1f}}}},
      // The buildings too read the cascades as the layers of one array texture.
      {&fx_building, "building",
       {{"color_texture", 0}, {"normal_texture", 1}, {"env_texture", 2}, {"cShadowMap", 3},
        {"noise_texture", 5}, {"wet_texture", 7}, {"ref_texture", 8}, {"shadowmaps", 20}},
       {{"specmin", {0.1f}}, {"resol", screen}}},
      {&fx_building_dry, "building without rain",
       {{"color_texture", 0}, {"normal_texture", 1}, {"env_texture", 2}, {"cShadowMap", 3},
        {"noise_texture", 5}, {"shadowmaps", 20}},
       {{"specmin", {0.1f}}}},
      {&fx_sbuilding, "sbuilding", {{"color_texture", 0}, {"normal_texture", 1}}, {{"specmin", {0.1f}}}},
      {&fx_birds, "birds", {{"dtexture", 0}}, {}},
      {&fx_orbs, "orbs", {{"backtexture", 1}, {"orbstexture", 0}}, {}},
      {&fx_orbsd, "orbsd", {{"backtexture", 1}, {"orbstexture", 0}}, {}},
      {&fx_motion, "motion", {{"tex", 0}, {"tex2", 1}}, {{"power", {0.5f}}}},
      {&fx_tone, "tone", {{"frame", 1}, {"sceneTextureSampler", 0}}, {{"whitePoint", {2}}, {"exposure", {1.4f}}}},
      {&fx_toglow, "toglow", {{"dtexture", 0}, {"depthtexture", 1}}, {{"dep", {0.02f, 100}}}},
      {&fx_waterdrops, "waterdrops", {{"colorMap", 0}, {"noiseMap", 1}}, {{"tscale", {3.4f}}}},
      {&fx_map, "map", {{"rtexture", 0}, {"btexture", 1}}, {}},
      {&fx_alphamap, "alphamap", {{"dtexture", 0}}, {}},
      {&fx_alphaminimap, "alphaminimap", {{"dtexture", 0}, {"btexture", 1}}, {{"screenwh", screen}}},
      {&fx_final, "final", {{"tex0", 0}}, {}},
      {&fx_noise, "noise", {{"colorMap", 0}, {"noiseMap", 1}, {"noiserMap", 2}}, {}},
      {&fx_tv, "tv", {{"dtexture", 0}}, {}},
      {&fx_rotor, "rotor", {{"color_texture", 0}}, {}},
      {&fx_hangb, "hangb", {{"colorMap", 0}}, {}},
      {&fx_slight, "slight", {{"colorMap", 0}, {"noiseMap", 1}}, {}},
      {&fx_depth, "depth", {{"depthtexture", 1}, {"colortexture", 0}}, {{"dep", {0.004f, 500}}}},
      {&fx_geo, "geo", {{"color", 1}, {"height", 0}}, {{"shad", {0.003f}}}},
      {&fx_water, "water",
       {{"water_normalmap", 0}, {"water_reflection", 1}, {"water_refraction", 2}, {"water_dudvmap", 3},
        {"water_nmap", 4}, {"water_2", 5}, {"heightmap", 7}, {"cShadowMap", 8}},
       {{"waterDepth", {0.5f, 0.7f, 0.8f, 0.7f}}, {"LightAtten", {1}}, {"heightalpha", {0.08f}}}},
      {&fx_menubutton, "menubutton", {{"BloomTexture", 0}}, {}},
      {&fx_blur0, "blur0", {{"blurtexture", 0}}, {}},
      {&fx_blur1, "blur1", {{"blurtexture", 0}}, {}},
      {&fx_blur2, "blur2", {{"blurtexture", 0}}, {}},
      {&fx_ssblur1, "ssblur1", {{"blurtexture", 0}}, {}},
      {&fx_ssblur2, "ssblur2", {{"blurtexture", 0}}, {}},
      {&fx_rain, "rain", {{"dtexture", 0}, {"Ztexture", 1}},
       {{"persp", {0.03f, 100}}, {"scale", {20}}, {"rozm", screen}}},
      {&fx_clouds, "clouds", {{"dtexture", 0}, {"Ztexture", 1}},
       {{"dist_sun_cloud", {0.1f}}, {"y_cloud_shadow", {0.7f}}, {"persp", {0.02f, 1000}}, {"scale", {20}},
        {"rozm", screen}}},
      {&fx_rays, "rays", {{"dtexture", 0}}, {}},
      {&fx_foam, "foam", {{"colorMap", 0}, {"noiseMap", 1}}, {{"tersize", {0.002f}}}},
      {&fx_bbuilding, "bbuilding", {{"color_texture", 0}}, {}},
      {&fx_rope, "rope", with({{"color_texture", 0}}), {}},
      {&fx_helimenu, "helimenu",
       {{"color_texture", 0}, {"normal_texture", 1}, {"env_texture", 2}, {"env_texture2", 3}, {"glass_texture", 9}},
       {{"specularpower", {0.4f}}, {"lightpos", {100, 50, 160, 0}}, {"glassenv", {0.5f}}, {"bodyenv", {0.4f}},
        {"spec_o", {0.95f}}, {"spec_h", {4}}}},
      {&fx_heli, "heli",
       with({{"color_texture", 0}, {"env_texture", 2}, {"normal_texture", 3}, {"rain_texture", 5},
             {"glass_texture", 9}, {"glass_nrm", 10}}),
       {{"specularpower", {1}}, {"glassenv", {0.5f}}, {"bodyenv", {0.5f}}, {"spec_o", {0.9f}}, {"spec_h", {2}}}},
      {&fx_hangar, "hangar", with({{"color_texture", 0}, {"normal_texture", 1}, {"env_texture2", 3}}),
       {{"specularpower", {0.2f}}, {"glassenv", {1}}, {"bodyenv", {0.01f}}, {"spec_o", {0.1f}}, {"spec_h", {0.4f}}}},
      {&fx_cockpit, "cockpit", with({{"normal_texture", 7}, {"color_texture", 0}, {"env_texture2", 11}}),
       {{"specularpower", {0.2f}}, {"spec_o", {0.9f}}, {"spec_h", {2}}, {"bodyenv", {1.5f}}}},
      // The ground reads the cascades as the layers of one array texture.
      {&fx_terrain, "terrain",
       {{"NormalMap", 0}, {"ColorMap", 1}, {"SandMap", 2}, {"RockMap", 3}, {"DirtMap", 5},
        {"DirtNMap", 7}, {"DetailMap", 9}, {"GroundMap", 10}, {"cShadowMap", 11},
        {"SDetailMap", 12}, {"NDetailMap", 13}, {"shadowmaps", 20}},
       {{"texscale", {0.00008f}}, {"detailsize", {2000}}, {"LightAtten", {1}}}},
      {&fx_terrain_nospot, "terrain without the searchlight",
       {{"NormalMap", 0}, {"ColorMap", 1}, {"SandMap", 2}, {"RockMap", 3}, {"DirtMap", 5},
        {"DirtNMap", 7}, {"DetailMap", 9}, {"GroundMap", 10}, {"cShadowMap", 11},
        {"SDetailMap", 12}, {"NDetailMap", 13}, {"shadowmaps", 20}},
       {{"texscale", {0.00008f}}, {"detailsize", {2000}}, {"LightAtten", {1}}}},
      {&fx_terrain_far, "terrain beyond the detail",
       {{"NormalMap", 0}, {"ColorMap", 1}, {"SandMap", 2}, {"RockMap", 3}, {"DirtMap", 5},
        {"GroundMap", 10}, {"cShadowMap", 11}, {"SDetailMap", 12}, {"shadowmaps", 20}},
       {{"texscale", {0.00008f}}, {"detailsize", {2000}}, {"LightAtten", {1}}}},
      {&fx_terrain_far_nospot, "terrain beyond the detail without the searchlight",
       {{"NormalMap", 0}, {"ColorMap", 1}, {"SandMap", 2}, {"RockMap", 3}, {"DirtMap", 5},
        {"GroundMap", 10}, {"cShadowMap", 11}, {"SDetailMap", 12}, {"shadowmaps", 20}},
       {{"texscale", {0.00008f}}, {"detailsize", {2000}}, {"LightAtten", {1}}}},
      {&fx_sky, "sky", {{"texture0", 0}, {"texture1", 1}, {"texture2", 2}, {"texture3", 3}}, {}},
      {&fx_sky_day, "sky by day", {{"texture0", 0}, {"texture1", 1}}, {}},
      {&fx_sky_night, "sky deep in the night", {{"texture3", 3}}, {}},
      {&fx_alpharays, "alpharays", {{"dtexture", 0}, {"depth", 1}}, {{"dist", {0.01f, 200}}}},
      {&fx_terrainlow, "terrainlow",
       {{"NormalMap", 0}, {"ColorMap", 1}, {"RockMap", 3}, {"DirtNMap", 4}, {"RockNMap", 5}, {"DetailMap", 8}},
       {{"texscale", {0.00008f}}}},
      {&fx_ssao, "ssao", {{"rnm", 0}, {"normalMap", 1}, {"dep", 2}},
       {{"offset", {20}}, {"falloff", {0.0004f}}, {"rad", {0.001f}}, {"totStrength", {5}}, {"strength", {0.005f}},
        {"distpow", {3}}}},
      {&fx_combination, "combination", {{"AOMap", 0}, {"ScreenRenderMap", 1}}, {}},
      {&fx_normaldepth, "normaldepth", {}, {{"dist", {40}}}},
      {&fx_normaldepth_alpha, "normaldepth_alpha", {{"colortexture", 0}}, {{"dist", {160}}}},
      {&fx_terrain_normal, "terrain_normal", {{"NormalMap", 0}, {"DirtNMap", 7}, {"RockNMap", 8}},
       {{"texscale", {0.00008f}}, {"texturescale", {1}}}},
      {&fx_normal, "normal", {{"NormalMap", 1}}, {}},
  };
}

TEST_F(ShaderTest, EveryProgramReadsWhatItsTableGivesIt) {
  // The loader uploads this scale at build time, so it is set before loading; terrain_normal's
  // expected texturescale of 1 depends on it.
  terrain_tex_scale = 1.0f;
  LoadShaders();
  for (const TableRow& row : LoaderTable()) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(*row.program, 0u);
    for (const auto& s : row.samplers) {
      const GLint at = glGetUniformLocation(*row.program, s.first);
      EXPECT_NE(at, -1) << "sampler " << s.first << " is not an active uniform";
      // An inactive sampler was already reported; querying location -1 would read nothing useful.
      if (at < 0) continue;
      GLint unit = -1;
      glGetUniformiv(*row.program, at, &unit);
      EXPECT_EQ(unit, s.second) << "sampler " << s.first;
    }
    for (const Expect& e : row.fixed) {
      // ReadBack returns as many floats as the uniform's type holds, so a size mismatch means the
      // uniform is inactive or of another type.
      const std::vector<float> got = ReadBack(*row.program, e.name);
      EXPECT_EQ(got.size(), e.value.size()) << "fixed value " << e.name << " is not an active uniform";
      // The tolerance grows with the value: 1e-5 absolute near 0, 0.02 for the detailsize of 2000.
      for (size_t i = 0; i < e.value.size() && i < got.size(); i++)
        EXPECT_NEAR(got[i], e.value[i], 1e-5f * (1.0f + std::fabs(e.value[i]))) << e.name << "[" << i << "]";
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The programs drawn while a clip plane is on clip at their eye-space vertex: the scene's plane
// behind the eye, given in eye space, keeps what lies ahead of the eye (compared with the
// clip-space position instead, it kept only the first units) and drops what lies behind.
TEST_F(ShaderTest, ClippedProgramsKeepWhatLiesAheadOfTheEye) {
  LoadShaders();
  // The programs the scene draws while a clip plane is on; each must clip on its own eye-space
  // vertex for the plane to work.
  const Named clipped[] = {{"terrain", &fx_terrain},   {"terrain without the searchlight", &fx_terrain_nospot},
                           {"terrainlow", &fx_terrainlow},
                           {"water", &fx_water},       {"treemodel", &fx_treemodel},
                           {"treebarkmodel", &fx_treebarkmodel},
                           {"blackter", &fx_blackter}, {"sbuilding", &fx_sbuilding}};
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Near plane 0.05 and far 200000, so the quads at 10 and 5000 units ahead both lie inside the
  // depth range.
  gluPerspective(60.0, 1.0, 0.05, 200000.0);  // the scene's near plane at its lowest
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Sets the scene's plane behind the eye with an identity modelview, so the plane is given in eye
  // space; it is switched on only around each draw below.
  ClipBehindEye();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  // The tree and building programs ignore the fixed-function modelview for placement, so their own
  // matrix is set to identity to put the quad where the other programs put it.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const Named& program : clipped) {
    glUseProgram(*program.id);
    // The tree and building programs place their vertices through a matrix of their own.
    for (const char* placement : {"mat", "modelview"}) {
      const GLint at = glGetUniformLocation(*program.id, placement);
      // Programs without such a uniform return -1 and are left alone.
      if (at >= 0) glUniformMatrix4fv(at, 1, GL_FALSE, identity);
    }
    // The eye looks down -z: -10 and -5000 lie ahead of it and must be drawn, +10 lies behind and
    // must be clipped.
    for (float z : {-10.0f, -5000.0f, 10.0f}) {
      SCOPED_TRACE(testing::Message() << program.name << ", eye z " << z);
      glClearDepth(1.0);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_CLIP_PLANE1);
      // Square across the whole view, below the eye (the low ground program drops ground above
      // its cut height).
      const float s = 2.0f * std::fabs(z);
      glBegin(GL_QUADS);
      glVertex3f(-s, -s, z);
      glVertex3f(s, -s, z);
      glVertex3f(s, -0.01f * s, z);
      glVertex3f(-s, -0.01f * s, z);
      glEnd();
      glDisable(GL_CLIP_PLANE1);
      float depth = 0.0f;
      // A pixel a quarter of the way up sits 0.29 |z| below the eye in eye space, inside the quad
      // at every distance; its depth below 1 means the quad was drawn there.
      glReadPixels(w / 2, h / 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
      if (z < 0.0f)
        EXPECT_LT(depth, 1.0f) << "cut away ahead of the eye";
      else
        EXPECT_EQ(depth, 1.0f) << "kept behind the eye";
    }
  }
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The shadow maps' debug view draws each cascade's raw depth as grey at the bottom left.
TEST_F(ShaderTest, ShadowDebugViewShowsTheDepth) {
  LoadShaders();
  // Maps of 64 texels, enough for a debug view to sample.
  TAV_CascadedShadowInit(12500, 100, 12500, 64);
  ASSERT_TRUE(TAV_CascadedShadowReady());
  // Two cascades, so the debug view draws two maps side by side.
  tav_cascaded_shadow.split = 2;
  // Map 0 cleared to the far depth.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, tav_cascaded_shadow.fbo);
  // Map 0 is attached as the depth buffer and cleared to 1, the far depth, which the debug view
  // shows as white.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                            tav_cascaded_shadow.texture[0], 0);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Each map is drawn 32 pixels wide from the bottom left, so pixel (16, 16) lies inside map 0 and
  // pixel 100 lies past both maps, which end at 64.
  TAV_CascadedShadowDebugShadowMap(32);
  unsigned char p[4];
  glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_GT(p[0], 250);
  glReadPixels(100, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);  // right of the two maps
  EXPECT_EQ(p[0], 0);
  // The debug view must leave no program bound for the code drawn after it.
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  // Free both the textures and the framebuffer so later tests start without shadow maps.
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The hangar's picture steps keep the paint's colours: a bright red and a bright yellow drawn
// through its grading and its tone step (exposed far past white) come out red and yellow, not pink
// and white.
// The sky's variants leave out only pictures mixed in with no weight: by day and deep in the night
// the binder's choice draws what the program with all four pictures draws.
TEST_F(ShaderTest, SkyVariantsDrawWhatTheFullSkyDraws) {
  LoadShaders();
  ASSERT_NE(fx_sky_day, fx_sky);
  ASSERT_NE(fx_sky_night, fx_sky);
  GLuint tex[4] = {0, 0, 0, 0};
  glGenTextures(4, tex);
  for (int t = 0; t < 4; t++) {
    // Each picture t gets texels that differ from those of every other picture and vary with the
    // texel index k, so leaving out any picture with weight would change the output: for t = 1, k
    // = 2 the texel is 104, 165, 126.
    std::vector<unsigned char> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      const int k = static_cast<int>(i / 4);
      const unsigned char texel[4] = {static_cast<unsigned char>(40 + 50 * t + 7 * k),
                                      static_cast<unsigned char>(220 - 45 * t - 5 * k),
                                      static_cast<unsigned char>(90 + 30 * t + 3 * k), 255};
      memcpy(&px[i], texel, 4);
    }
    // Picture t is bound on unit t, the unit of the sky programs' texture0..texture3 samplers.
    glActiveTexture(GL_TEXTURE0 + t);
    glBindTexture(GL_TEXTURE_2D, tex[t]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  glActiveTexture(GL_TEXTURE0);
  // A 4 x 4 viewport and nearest filtering give one fragment per texel, so every texel of every
  // picture is read once.
  glViewport(0, 0, 4, 4);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  auto draw = [](std::vector<unsigned char>& out) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(1, 0);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(0, 1);
    glEnd();
    out.assign(4 * 4 * 4, 0);
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  };
  // con values over the range the test walks, with three sbc values each; for every pair the
  // binder must pick one of the variants, not the full program.
  const float cons[] = {0.0f, 0.1f, 0.25f, 0.86f, 0.9f, 1.2f};
  const float sbcs[] = {0.0f, 0.4f, 1.0f};
  for (float con : cons) {
    for (float sbc : sbcs) {
      SCOPED_TRACE(testing::Message() << "con " << con << " sbc " << sbc);
      std::vector<unsigned char> variant, full;
      useSky(sbc, con);
      GLint bound = 0;
      glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
      EXPECT_NE(static_cast<GLuint>(bound), fx_sky) << "a variant draws";
      draw(variant);
      // The full program is drawn with the same sbc and con the binder uploaded, so the two
      // pictures are comparable byte for byte.
      glUseProgram(fx_sky);
      glUniform1f(glGetUniformLocation(fx_sky, "sbc"), sbc);
      glUniform1f(glGetUniformLocation(fx_sky, "con"), con);
      draw(full);
      // One step of the byte range is allowed for rounding differences between the programs.
      for (size_t i = 0; i < full.size(); i++) EXPECT_NEAR(variant[i], full[i], 1) << "byte " << i;
    }
  }
  glUseProgram(0);
  glDeleteTextures(4, tex);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, HangarGradingAndToneKeepTheHue) {
  LoadShaders();
  // The tone step reads the average luminance, so it is fixed for a repeatable result.
  avgluminance = 0.5f;
  // A strong red and a strong yellow whose brightest channel is red.
  const unsigned char paints[2][4] = {{230, 40, 30, 255}, {240, 190, 25, 255}};
  for (const auto& paint : paints) {
    std::vector<unsigned char> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) memcpy(&px[i], paint, 4);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Step 0 draws the paint through the grading, step 1 draws the graded picture through the tone
    // step.
    for (int step = 0; step < 2; step++) {
      glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, 1, 0, 1, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_BLEND);
      // Unit 1 is emptied so the programs see no texture left there by earlier tests.
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, 0);
      glActiveTexture(GL_TEXTURE0);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, tex);
      // These menu arguments apply the grading at a brightness of 1.7, far above 1, to push the
      // paint past white.
      if (step == 0)
        useMenu(1.7f, 0, 0.5f, 0.05f, 0.1f, 0);
      else
        useTone2();
      glColor4f(1, 1, 1, 1);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0), glVertex2f(0, 0);
      glTexCoord2f(1, 0), glVertex2f(1, 0);
      glTexCoord2f(1, 1), glVertex2f(1, 1);
      glTexCoord2f(0, 1), glVertex2f(0, 1);
      glEnd();
      glUseProgram(0);
      unsigned char out[4];
      glReadPixels(tavtest::kGlWindowWidth / 2, tavtest::kGlWindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
      SCOPED_TRACE(step == 0 ? "grading" : "tone");
      // The brightest channel leads and the others keep their share of it: a channel clipped at
      // white one by one would turn the red pink and the yellow a pale lemon.
      EXPECT_GT(out[0], 180);
      // Blue must stay under a fifth of red: for red 230 that is under 46.
      EXPECT_LT(out[2], out[0] * 0.2f);
      // Red paint has green 40 and yellow 190, so the green byte tells the two apart.
      if (paint[1] < 100) {
        EXPECT_LT(out[1], out[0] * 0.2f) << "red stays red";
      } else {
        // Yellow's green must stay between 60 and 92 percent of its red: for red 240 that is
        // between 144 and 220.
        EXPECT_LT(out[1], out[0] * 0.92f) << "yellow keeps its warmth";
        EXPECT_GT(out[1], out[0] * 0.6f) << "yellow stays yellow";
      }
      // The next step reads what this one wrote.
      glBindTexture(GL_TEXTURE_2D, tex);
      // Copies the 8 x 8 texels around the middle of the window into the paint texture, so step 1
      // reads what step 0 wrote.
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tavtest::kGlWindowWidth / 2, tavtest::kGlWindowHeight / 2, 8, 8);
    }
    glDeleteTextures(1, &tex);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- binders ----------------------------------------------------------------------------------


struct BinderCase {
  // Name shown in failures.
  const char* what;
  // Calls the binder under test with its arguments, changing and restoring any global it needs.
  void (*bind)();
  // The program the binder must leave bound.
  unsigned int* program;
  // Uniforms the binder must upload, with their expected values.
  std::vector<Expect> uploads;
  std::vector<const char*> fixed;  // values set once at load and per-object values
};

// Sets every global the binders read to known values; FogCalculates runs last because it derives
// the shared fog values from the values set before it.
void SceneValues() {
  mnoznik = 0.2f;
  skyboxchange = 0.5f;
  raindensity = 0.25f;
  lp[0] = 100, lp[1] = 200, lp[2] = 300, lp[3] = 1;
  cam.x = 1, cam.y = 50, cam.z = 3;
  col_r = 0.9f, col_g = 0.8f, col_b = 0.7f;
  ef_con = 1.3f;
  shadowalpha = 0.7f;
  g_pcf_shadow = true;
  g_shadow_fade_range = 50.0f;
  wind.angle = 90.0f;
  wind.speed = 2.0f;
  windparam = 3.0f;
  player.spotlight_on = false;
  atmtype = 0;
  antialias = -1;
  rozmx = 160;
  rozmy = 120;
  g_rt = 1.0f;
  // Keeps the cloud-shadow scroll from moving, so windxy stays at {0.1, 0.2} across binder calls.
  g_pause = true;  // the cloud-shadow scroll stays where it is
  windsx = 0.1f;
  windsy = 0.2f;
  // far_d is expected to come back as these four bounds.
  tav_cascaded_shadow.far_bound[0] = 0.1f, tav_cascaded_shadow.far_bound[1] = 0.2f;
  tav_cascaded_shadow.far_bound[2] = 0.3f, tav_cascaded_shadow.far_bound[3] = 0.4f;
  tav_cascaded_shadow.far = 350.0f;
  // The size behind shadowtexsize, expected as 1/1024.
  tav_cascaded_shadow.size = 1024;
  FogCalculates();
}

// Shared values for the scene above: night 0.2, overcast 0.5, rain 0.25.
const float kFogColour = 0.4f - 0.3f * 0.5f, kFogScale = 0.4f - 0.2f * 0.25f, kModyf = 0.8f;
const std::vector<float> kFarD = {0.1f, 0.2f, 0.3f, 0.4f}, kLpos = {100, 200, 300};
// Column-major placement with the move (5, 6, 7) in elements 12 to 14; not const because the
// binders take a float pointer.
float g_placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
// The placement transposed, as GL reads the uploaded "modelview" back (column-major).
const std::vector<float> kPlacementBack = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};

std::vector<BinderCase> Cases() {
  // Expected sun powers for the scene values: p1 = 2.05, p2 = 2.1, p3 = 2.25, p4 = 1.65 and p6 =
  // 1.5 x 0.4 x 0.8 = 0.48.
  const float p1 = 0.8f + 1.4f - 0.15f, p2 = 0.6f + 1.8f - 0.3f, p3 = 0.7f + 1.1f - 0.15f + 0.6f;
  const float p4 = 0.7f + 1.1f - 0.15f, p6 = (0.7f + 1.1f - 0.3f) * 0.4f * 0.8f;
  const std::vector<float> fog = {kFogColour}, scale = {kFogScale}, modyf = {kModyf};
  // camera is cam as SceneValues sets it.
  const std::vector<float> texel = {1.0f / 1024.0f}, wxy = {0.1f, 0.2f}, camera = {1, 50, 3};
  return {
      {"building", [] { useBuilding(g_placement, 1.0f, true); }, &fx_building,
       {{"modelview", kPlacementBack}, {"lpos", kLpos}, {"sunpower", {p1}}, {"fogcolors", fog},
        {"fogscale", scale}, {"modyf", modyf}, {"modyf2", {0.7f}}, {"specularpower", {0.6f * 0.8f * 0.4f}},
        {"ShadowPower", {0.7f}}, {"shadowsize", {350}}, {"shadowdistfade", {50}}, {"far_d", kFarD},
        {"shadowtexsize", texel}, {"specularcolor", {0.9f, 0.8f, 0.7f}}, {"texscale", {0.00008f}},
        {"windxy", wxy}, {"shadowscale", {1}}, {"alphazero", {1}}, {"LightAtten", {1}},
        {"raindens", {0.25f}}, {"LightPower", {0}}, {"cascadescale", {}}, {"cascadeoffset", {}}},
       {"specmin", "resol"}},
      // Without rain the buildings draw with the variant that leaves out the wet walls.
      {"building without rain", [] { raindensity = 0.0f; useBuilding(g_placement, 1.0f, true); raindensity = 0.25f; },
       &fx_building_dry,
       {{"modelview", kPlacementBack}, {"lpos", kLpos}, {"sunpower", {p1}}, {"fogcolors", fog},
        {"fogscale", scale}, {"modyf", modyf}, {"modyf2", {0.7f}}, {"specularpower", {0.6f * 0.8f * 0.4f}},
        {"ShadowPower", {0.7f}}, {"shadowsize", {350}}, {"shadowdistfade", {50}}, {"far_d", kFarD},
        {"shadowtexsize", texel}, {"specularcolor", {0.9f, 0.8f, 0.7f}}, {"texscale", {0.00008f}},
        {"windxy", wxy}, {"shadowscale", {1}}, {"alphazero", {1}}, {"LightAtten", {1}},
        {"LightPower", {0}}, {"cascadescale", {}}, {"cascadeoffset", {}}},
       {"specmin"}},
      // Without the searchlight the ground draws with the variant that leaves out its cone.
      {"terrain", [] { useTerrain(1.0f); }, &fx_terrain_nospot,
       {{"shadowsize", {350}}, {"shadowbias", {0.000194f}}, {"sunpower", {p4}}, {"fogcolors", fog},
        {"fogscale", scale}, {"lpos", kLpos}, {"modyf", modyf}, {"texturescale", {1}},
        {"ShadowPower", {0.7f}}, {"shadowdistfade", {50}}, {"far_d", kFarD}, {"shadowtexsize", texel},
        {"windxy", wxy}, {"shadowscale", {1}}, {"cascadescale", {}}, {"cascadeoffset", {}}},
       {"texscale", "detailsize", "LightAtten"}},
      {"terrain under the searchlight",
       [] { player.spotlight_on = true; useTerrain(1.0f); player.spotlight_on = false; }, &fx_terrain,
       {{"shadowsize", {350}}, {"shadowbias", {0.000194f}}, {"sunpower", {p4}}, {"fogcolors", fog},
        {"fogscale", scale}, {"lpos", kLpos}, {"modyf", modyf}, {"texturescale", {1}},
        {"ShadowPower", {0.7f}}, {"shadowdistfade", {50}}, {"far_d", kFarD}, {"shadowtexsize", texel},
        {"windxy", wxy}, {"shadowscale", {1}}, {"cascadescale", {}}, {"cascadeoffset", {}}},
       {"texscale", "detailsize", "LightAtten", "LightPower"}},
      {"terrainlow", [] { useTerrainLow(2.0f); }, &fx_terrainlow,
       {{"sunpower", {p3}}, {"fogcolors", fog}, {"fogscale", scale}, {"lpos", kLpos}, {"poziom", {2}},
        {"modyf", modyf}, {"texturescale", {1}}, {"landcut", {0.9f}}},
       {"texscale"}},
      {"water", [] { float l[4] = {1, 2, 3, 4}; useWater(l, 0.5f); }, &fx_water,
       {{"viewpos", {1, 50, 3, 1}}, {"lightpos", {1, 2, 3, 4}}, {"time", {}}, {"time2", {}},
        {"modyf", modyf}, {"specularpower", {0.6f}}, {"texscale", {0.00008f}}, {"shadowscale", {1}},
        {"windxy", wxy}, {"alp", {0.5f}}, {"LightPower", {0}}},
       {"waterDepth", "LightAtten", "heightalpha"}},
      {"foam", [] { useFoam(0.5f); }, &fx_foam,
       {{"timer", {5}}, {"fogcolors", fog}, {"fogscale", scale}, {"modyf", modyf}}, {"tersize"}},
      {"sbuilding", [] { useSBuilding(0.3f); }, &fx_sbuilding,
       {{"lpos", kLpos}, {"sunpower", {p1}}, {"fogcolors", fog}, {"fogscale", scale}, {"modyf", modyf},
        {"specularpower", {0.6f * 0.8f * 0.4f}}, {"roty", {0.3f}}},
       {"specmin", "modelview", "alphazero"}},
      {"model", [] { useModel(g_placement, 1, 1, 0.5f, 0); }, &fx_model,
       {{"modelview", kPlacementBack}, {"lightpos", kLpos}, {"sunpower", {p1}}, {"fogcolors", fog},
        {"fogscale", scale}, {"modyf", modyf}, {"mirror", {1}}, {"ShadowPower", {0.7f}}, {"b4r", {0.5f}},
        {"refr", {0}}, {"LightAtten", {1}}, {"LightPower", {0}}, {"shadowsize", {350}},
        {"shadowdistfade", {50}}, {"far_d", kFarD}, {"shadowtexsize", texel}},
       {"specularpower", "specmin"}},
      {"rope", [] { useRope(g_placement, 0, 1, 0); }, &fx_rope,
       {{"shadowsize", {350}}, {"shadowbias", {0.000194f}}, {"modelview", kPlacementBack},
        {"sunpower", {p2}}, {"fogcolors", fog}, {"fogscale", scale}, {"modyf", modyf}, {"mirror", {0}},
        {"ShadowPower", {0.7f}}, {"refr", {0}}, {"far_d", kFarD}, {"shadowtexsize", texel}},
       {}},
      {"heli", [] { useHeli(g_placement, 0, 0.5f, 1, 0, 0); }, &fx_heli,
       {{"modelview", kPlacementBack}, {"rainpower", {0.25f}}, {"screenwh", {640, 480}},
        {"lightpos", {100, 200, 300, 1}}, {"sunpower", {p2}}, {"fogcolors", fog}, {"fogscale", scale},
        {"modyf", modyf}, {"mirror", {0}}, {"envex", {0.5f}}, {"ShadowPower", {0.7f}}, {"b4r", {0}},
        {"refr", {0}}, {"far_d", kFarD}, {"shadowtexsize", texel}, {"raintimer", {}}},
       {"specularpower", "glassenv", "bodyenv", "spec_o", "spec_h"}},
      {"rotor", [] { useRotor(g_placement); }, &fx_rotor,
       {{"modelview", kPlacementBack}, {"sunpower", {p2}}, {"fogcolors", fog}, {"fogscale", scale},
        {"modyf", modyf}},
       {}},
      {"cockpit", [] { useCockpit(0, 12, 9, 0); }, &fx_cockpit,
       {{"lightpos", {100, 200, 300, 1}}, {"fogcolors", fog}, {"fogscale", scale}, {"modyf", modyf},
        {"mirror", {0}}, {"glassenv", {0.5f * 2.6f + 1}}, {"ShadowPower", {0}}, {"refr", {0}},
        {"yy", {12}}, {"far_d", kFarD}, {"shadowtexsize", texel}},
       {"specularpower", "spec_o", "spec_h", "bodyenv"}},
      {"man", [] { useMan(0, 12, 1, 0); }, &fx_man,
       {{"lightpos", {100, 200, 300, 1}}, {"sunpower", {1.7f - 0.3f}}, {"fogcolors", fog},
        {"fogscale", scale}, {"modyf", modyf}, {"mirror", {0}}, {"ShadowPower", {0.7f}}, {"refr", {0}},
        {"yy", {12}}, {"far_d", kFarD}, {"shadowsize", {350}}, {"shadowtexsize", texel}},
       {}},
      {"hangar", [] { float l[3] = {1, 2, 3}; useHangar(0.5f, l, 1); }, &fx_hangar,
       {{"lightpos", {1, 2, 3}}, {"envex", {0.5f}}, {"black", {1}}, {"ShadowPower", {0.6f}},
        {"far_d", kFarD}, {"shadowtexsize", texel}},
       {"specularpower", "glassenv", "bodyenv", "spec_o", "spec_h"}},
      {"helimenu", [] { useHelimenu(0.3f); }, &fx_helimenu, {{"envex", {0.3f}}},
       {"specularpower", "lightpos", "glassenv", "bodyenv", "spec_o", "spec_h"}},
      {"treemodel", [] { useTreeModel(2, 1); }, &fx_treemodel,
       {{"modyf", modyf}, {"sunpower", {p3}}, {"fogcolors", fog}, {"wind", {0.06f}},
        {"windstrength", {0.16f}}, {"lpos", kLpos}, {"windrot", {1, 0}}, {"treelodalpha1", {60}},
        {"ShadowPower", {0.7f}}, {"far_d", kFarD}, {"shadowsize", {350}}, {"shadowtexsize", texel},
        {"texscale", {0.00008f}}, {"windxy", wxy}, {"shadowscale", {1}}, {"cam", camera},
        {"fogscale", scale}},
       {"alpha", "mat"}},
      {"treebarkmodel", [] { useTreeBarkModel(2, 1); }, &fx_treebarkmodel,
       {{"wind", {0.06f}}, {"windstrength", {0.16f}}, {"modyf", modyf}, {"sunpower", {p3}},
        {"fogcolors", fog}, {"lpos", kLpos}, {"treelodalpha1", {60}}, {"ShadowPower", {0.7f}},
        {"far_d", kFarD}, {"shadowsize", {350}}, {"shadowtexsize", texel}, {"texscale", {0.00008f}},
        {"windxy", wxy}, {"shadowscale", {1}}, {"cam", camera}, {"fogscale", scale}},
       {"alpha", "mat"}},
      {"trees", [] { useTree(); }, &fx_trees,
       {{"sunpower", {p3}}, {"fogcolors", fog}, {"fogscale", scale}, {"modyf", modyf}, {"cam", camera},
        {"treelodalpha2", {40}}, {"texscale", {0.00008f}}, {"windxy", wxy}, {"shadowscale", {1}},
        {"lpos", kLpos}, {"texturescale", {1}}, {"wind", {0.09f}}},
       {}},
      {"btrees", [] { useBTree(1); }, &fx_btrees,
       {{"cam", camera}, {"treelodalpha2", {40}}, {"sh", {1}}, {"wind", {0.09f}}}, {}},
      {"grass", [] { useGrass(1); }, &fx_grass,
       {{"tersize", {0.00008f}}, {"ShadowPower", {0.7f}}, {"texturescale", {1}}, {"sunpower", {p6}},
        {"winds", wxy}, {"shadowscale", {1}}, {"far_d", kFarD}, {"shadowtexsize", texel}},
       {"acut"}},
      {"grass2", [] { useGrass2(2, 1); }, &fx_grass2,
       {{"tersize", {0.00008f}}, {"wind", {0.4f}}, {"windstrength", {0.008f}}, {"ShadowPower", {0.7f}},
        {"texturescale", {1}}, {"sunpower", {p6}}, {"winds", wxy}, {"shadowscale", {1}},
        {"far_d", kFarD}, {"shadowtexsize", texel}},
       {"acut", "pos"}},
      {"flares", [] { useFlares(); }, &fx_flares,
       {{"fogcolors", fog}, {"sunpower", {0.7f * 0.4f}}, {"lpos", kLpos}}, {"persp", "scale", "rozm"}},
      {"rain", [] { useRain(0.3f); }, &fx_rain,
       {{"posy", {0.01f}}, {"modyf", modyf}, {"ymodyf", {0.3f}}}, {"persp", "scale", "rozm"}},
      {"clouds", [] { useClouds(true); }, &fx_clouds,
       {{"sunpos", kLpos}, {"clouds_col", {0.8f}}, {"black", {0}}, {"dist_sun_cloud", {0.45f}},
        {"y_cloud_shadow", {0.85f}}},
       {"persp", "scale", "rozm"}},
      // Dusk mixes all four pictures; by day and deep in the night a variant reads fewer.
      {"sky", [] { useSky(0.4f, 0.5f); }, &fx_sky, {{"sbc", {0.4f}}, {"con", {0.5f}}}, {}},
      {"sky by day", [] { useSky(0.4f, 0.1f); }, &fx_sky_day, {{"sbc", {0.4f}}, {"con", {0.1f}}}, {}},
      {"sky at night", [] { useSky(0.4f, 1.2f); }, &fx_sky_night, {{"con", {1.2f}}}, {}},
      {"rays", [] { useRays(1, 2, 3, 79, 60); }, &fx_rays,
       {{"sampleDist", {1}}, {"sampleStrength", {2}}, {"sunf", {0.49f, 0.5f}}, {"ralpha", {3}}}, {}},
      {"alpharays", [] { useAlphaRays(0.4f); }, &fx_alpharays, {{"alpha", {0.4f}}}, {"dist"}},
      {"dof", [] { useDof(); }, &fx_dof,
       {{"con", {(0.2f + 2.2f * 1.3f) * 0.6f}}, {"col", {0.2f + 1.3f * 0.9f, 0.2f + 1.3f * 0.8f, 0.2f + 1.3f * 0.7f}},
        {"saturation", {-0.3f}}, {"modyf", {0.6f}}, {"toffset", {-2 * 0.001f / 640, -2 * 0.001f / 480}}},
       {}},
      {"menu", [] { useMenu(0.1f, 0.2f, 0.3f, 4, 0.5f, 0.6f); }, &fx_menu,
       {{"brt", {0.1f}}, {"strength", {0.5f}}, {"strengthdes", {0.2f}}, {"con", {0.3f}}, {"noise", {0.6f}},
        {"ran", {}}, {"toffset", {-8.0f / 640, -8.0f / 480}}},
       {}},
      {"motion", [] { useMotion(); }, &fx_motion, {{"motionX", {}}, {"motionY", {}}}, {"power"}},
      {"tone", [] { useTone(); }, &fx_tone,
       {{"avgLuminance", {0.5f}}, {"whitePoint", {1.4f}}, {"exposure", {0.6f}}}, {}},
      {"tone2", [] { useTone2(); }, &fx_tone,
       {{"avgLuminance", {0.5f}}, {"whitePoint", {2.0f}}, {"exposure", {1.4f}}}, {}},
      {"final", [] { useFinal(320, 240); }, &fx_final, {{"rt_wh", {320, 240}}}, {}},
      {"slight", [] { useSlight(0.25f); }, &fx_slight, {{"timer", {}}, {"blur_offset", {0.25f, 0.25f}}}, {}},
      {"blur0", [] { useBlur0(512, 0.5f); }, &fx_blur0, {{"offset", {1, 1}}, {"alpha", {0.5f}}}, {}},
      {"blur1", [] { useBlur1(512, 0.5f); }, &fx_blur1, {{"offset", {1, 2, 3, 4}}, {"alpha", {0.5f}}}, {}},
      {"blur2", [] { useBlur2(256, 0.5f); }, &fx_blur2, {{"offset", {0.5f, 1, 1.5f, 2}}, {"alpha", {0.5f}}}, {}},
      {"ssblur1", [] { useSSBlur1(512); }, &fx_ssblur1, {{"offset", {1, 2, 3, 4}}}, {}},
      {"ssblur2", [] { useSSBlur2(512); }, &fx_ssblur2, {{"offset", {1, 2, 3, 4}}}, {}},
      {"toglow", [] { useToglow(0.7f); }, &fx_toglow, {{"strength", {0.7f}}}, {"dep"}},
      {"torbs", [] { useTorbs(0.7f); }, &fx_torbs, {{"rvis", {0.7f}}}, {}},
      {"hangb", [] { useHangb(0.7f); }, &fx_hangb, {{"strength", {0.7f}}}, {}},
      {"orbsd", [] { useOrbsd(0.7f, 0.2f); }, &fx_orbsd, {{"col", {0.7f}}, {"cut", {0.2f}}}, {}},
      {"orbs", [] { useOrbs(0.7f, 0.2f); }, &fx_orbs, {{"col", {0.7f}}, {"cut", {0.2f}}}, {}},
      {"tv", [] { useTv(0.7f); }, &fx_tv, {{"timer", {0.7f}}}, {}},
      {"noise", [] { useNoise(0.7f); }, &fx_noise, {{"timer", {0.7f}}}, {}},
      {"depth", [] { useDepth(0.7f); }, &fx_depth, {{"alpha", {0.7f}}}, {"dep"}},
      {"waterdrops", [] { useWaterdrops(); }, &fx_waterdrops, {{"timer", {}}}, {"tscale"}},
      {"glass", [] { useGlass(); }, &fx_glass, {{"timer", {}}}, {}},
      {"depth2", [] { useDepth2(); }, &fx_depth2, {{"dep", {}}}, {}},
      {"geo", [] { useGeo(); }, &fx_geo, {{"lpos", {-102.67109f, 330, -235.41025f}}}, {"shad"}},
  };
}

// Looks the uniform up by name, then finds its entry among the active uniforms to learn its type,
// and returns as many floats as that type holds: 1 to 4, or 16 for a 4 x 4 matrix.
std::vector<float> ReadBack(GLuint program, const char* name) {
  const GLint at = glGetUniformLocation(program, name);
  // Inactive or unknown names return an empty vector, which callers treat as not active.
  if (at < 0) return {};
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint u = 0; u < count; u++) {
    char active[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, u, sizeof(active), nullptr, &size, &type, active);
    const std::string n(active);
    // An array reports its name with "[0]" appended, so both spellings match; the type and the
    // location both refer to element 0.
    if (n != name && n != std::string(name) + "[0]") continue;
    float v[16] = {};
    glGetUniformfv(program, at, v);
    // Any other type, such as an int, returns an empty vector as if the uniform were missing.
    const int floats = type == GL_FLOAT ? 1 : type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3
                       : type == GL_FLOAT_VEC4 ? 4 : type == GL_FLOAT_MAT4 ? 16 : 0;
    return std::vector<float>(v, v + floats);
  }
  return {};
}

TEST_F(ShaderTest, BindersUploadExactlyTheirUniforms) {
  LoadShaders();
  SceneValues();
  // The cases run in order on one set of scene values; a binder lambda that changes a global must
  // restore it for the cases after it.
  for (const BinderCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(*c.program, 0u);
    c.bind();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Each binder must bind its own program, so later uploads go to the right one.
    EXPECT_EQ(static_cast<GLuint>(current), *c.program);
    // Names the program may read without the binder uploading them, set at load time or per
    // object.
    std::set<std::string> known(c.fixed.begin(), c.fixed.end());
    for (const Expect& e : c.uploads) {
      known.insert(e.name);
      const std::vector<float> got = ReadBack(*c.program, e.name);
      ASSERT_FALSE(got.empty()) << e.name << " is not an active uniform";
      // Compares only as many values as both sides hold, so an expected empty value just checks
      // that the uniform is set.
      for (size_t i = 0; i < e.value.size() && i < got.size(); i++)
        EXPECT_NEAR(got[i], e.value[i], 1e-4f * (1.0f + std::fabs(e.value[i]))) << e.name << "[" << i << "]";
    }
    // Nothing else the program reads is left unset: every other uniform is a sampler, a value
    // set at load time or a per-object value of the drawing code.
    GLint count = 0;
    glGetProgramiv(*c.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; u++) {
      char name[128];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(*c.program, u, sizeof(name), nullptr, &size, &type, name);
      std::string n(name);
      // Built-in uniforms and samplers are set by GL state and the loader, not by the binders.
      if (n.compare(0, 3, "gl_") == 0 || type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW ||
          type == GL_SAMPLER_2D_ARRAY_SHADOW_EXT)
        continue;
      // Array names lose their "[0]" so they match the names in the case lists.
      if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
      // A uniform the program reads that no list names would hold whatever a previous draw left in
      // it.
      EXPECT_EQ(known.count(n), 1u) << n << " is read but neither uploaded nor fixed";
    }
  }
  glUseProgram(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A small square texture of varied texels (byte i is base + step * i % range), bound on each of
// the units; unit 0 is left active.
GLuint VariedTextureOnUnits(int size, GLint filter, int base, int step, int range, std::initializer_list<int> units) {
  // Read this one together with the comment above: with `*` and `%` evaluated left to right, byte
  // i is base + (step * i) % range, so base 60, step 11 and range 190 give byte 20 the value 60 +
  // 220 % 190 = 90.
  GLuint tex = 0;
  glGenTextures(1, &tex);
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<unsigned char>(base + step * i % range);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The same texture on every unit listed, so every sampler of the programs under test reads
  // varied data.
  for (int unit : units) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  glActiveTexture(GL_TEXTURE0);
  return tex;
}

// Without rain the wet walls add nothing, so the building variant that leaves them out draws what
// the full program draws with no rain.
TEST_F(ShaderTest, DryBuildingsDrawWhatTheFullProgramDraws) {
  LoadShaders();
  SceneValues();
  ASSERT_NE(fx_building_dry, fx_building);
  // Units 0, 1, 2, 3, 5, 7 and 8 hold the building samplers that read colour.
  const GLuint tex = VariedTextureOnUnits(4, GL_NEAREST, 60, 11, 190, {0, 1, 2, 3, 5, 7, 8});
  glViewport(0, 0, 8, 8);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // Identity placement, so the quad sits where the fixed-function matrices put it.
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  auto draw = [](std::vector<unsigned char>& out) {
    glBegin(GL_QUADS);
    // A tilted normal, so the lighting terms are not flat.
    glNormal3f(0.3f, 0.8f, 0.5f);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    out.assign(8 * 8 * 4, 0);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  };
  std::vector<unsigned char> dry, full;
  // Without rain the binder must choose the dry variant.
  raindensity = 0.0f;
  useBuilding(identity, 1.0f, false);
  GLint bound = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), fx_building_dry);
  draw(dry);
  // With rain the binder chooses the full program; raindens is then overridden to 0 so both draws
  // are of dry walls.
  raindensity = 0.25f;
  useBuilding(identity, 1.0f, false);
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  ASSERT_EQ(static_cast<GLuint>(bound), fx_building);
  glUniform1f(glGetUniformLocation(fx_building, "raindens"), 0.0f);
  draw(full);
  size_t lit = 0;
  for (size_t i = 0; i < full.size(); i++) {
    EXPECT_NEAR(dry[i], full[i], 1) << "byte " << i;
    // Counts colour bytes above 8 to show the quad was drawn and lit, not left black.
    if (i % 4 != 3 && full[i] > 8) lit++;
  }
  EXPECT_GT(lit, 0u) << "the quad is drawn";
  glUseProgram(0);
  glDeleteTextures(1, &tex);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without the searchlight its cone adds nothing, so the ground variant that leaves it out draws
// what the full program draws with the light's power at 0.
TEST_F(ShaderTest, GroundWithoutSearchlightDrawsWhatTheFullProgramDraws) {
  LoadShaders();
  SceneValues();
  ASSERT_NE(fx_terrain_nospot, fx_terrain);
  // g_pause is saved and put back at the end, since SceneValues already set it and other tests
  // read it.
  const bool paused = g_pause;
  g_pause = true;  // the cloud shadows stay where they are between the two draws
  // Linear filtering on an 8 x 8 texture bound on units 0 to 13, every unit the ground programs
  // read.
  const GLuint tex = VariedTextureOnUnits(8, GL_LINEAR, 30, 37, 211, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  const int size = 16;
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Looking straight down on a patch of ground 2000 units across (world x, z to the screen).
  glRotatef(-90.0f, 1, 0, 0);
  glScalef(0.001f, 0.001f, 0.001f);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  auto draw = [size](std::vector<unsigned char>& out) {
    glBegin(GL_QUADS);
    // Different normals and heights at the corners, so lighting and height terms vary across the
    // patch.
    glNormal3f(0.5f, 0.7f, 0.2f), glVertex3f(-1000, 5, -1000);
    glNormal3f(0.0f, 1.0f, 0.0f), glVertex3f(1000, 12, -1000);
    glNormal3f(-0.4f, 0.9f, 0.1f), glVertex3f(1000, 2, 1000);
    glNormal3f(0.2f, 0.95f, -0.3f), glVertex3f(-1000, 30, 1000);
    glEnd();
    out.assign(static_cast<size_t>(size) * size * 4, 0);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  };
  std::vector<unsigned char> variant, full;
  player.spotlight_on = false;
  useTerrain(1.0f);
  GLint bound = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), fx_terrain_nospot);
  draw(variant);
  // The spotlight flag makes useTerrain bind the full program; it is cleared again at once so
  // later binds get the variant.
  player.spotlight_on = true;
  useTerrain(1.0f);
  player.spotlight_on = false;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  ASSERT_EQ(static_cast<GLuint>(bound), fx_terrain);
  // With the light's power at 0 the full program should draw what the variant draws.
  glUniform1f(glGetUniformLocation(fx_terrain, "LightPower"), 0.0f);
  draw(full);
  std::set<int> shades;
  for (size_t i = 0; i < full.size(); i++) {
    EXPECT_NEAR(variant[i], full[i], 1) << "byte " << i;
    // The green bytes must take more than four values, showing the maps were sampled and not one
    // flat colour drawn.
    if (i % 4 == 1) shades.insert(full[i]);
  }
  EXPECT_GT(shades.size(), 4u) << "the ground is drawn with its maps";
  glUseProgram(0);
  glDeleteTextures(1, &tex);
  g_pause = paused;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Ground wholly beyond the fine normal maps' reach draws with the variant that leaves out their
// reads: there it draws bit for bit what the full program draws; nearer, the two differ (the maps
// do bend the light, so the comparison would see a missing term).
TEST_F(ShaderTest, FarGroundVariantDrawsWhatTheFullProgramDrawsBeyondTheDetail) {
  LoadShaders();
  SceneValues();
  ASSERT_NE(fx_terrain_far_nospot, fx_terrain_nospot);
  ASSERT_NE(fx_terrain_far, fx_terrain);
  const bool paused = g_pause;
  g_pause = true;  // the cloud shadows stay where they are between the draws
  const GLuint tex = VariedTextureOnUnits(8, GL_LINEAR, 30, 37, 211, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  const int size = 16;
  glViewport(0, 0, size, size);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Straight down on a patch of ground `half` units either way, from `above` units over it.
  auto draw = [size](bool far, float half, float above) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, 1, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -above);
    glRotatef(-90.0f, 1, 0, 0);
    player.spotlight_on = false;
    // useFarTerrain reports whether it bound a program; here it must succeed.
    if (far) {
      EXPECT_TRUE(useFarTerrain(1.0f));
    } else {
      useTerrain(1.0f);
    }
    glBegin(GL_QUADS);
    glNormal3f(0.5f, 0.7f, 0.2f), glVertex3f(-half, 5, -half);
    glNormal3f(0.0f, 1.0f, 0.0f), glVertex3f(half, 12, -half);
    glNormal3f(-0.4f, 0.9f, 0.1f), glVertex3f(half, 2, half);
    glNormal3f(0.2f, 0.95f, -0.3f), glVertex3f(-half, 30, half);
    glEnd();
    std::vector<unsigned char> out(static_cast<size_t>(size) * size * 4, 0);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  };
  GLint bound = 0;
  // From 300 above, every ground point is at least 270 units from the eye.
  const std::vector<unsigned char> far_full = draw(false, 1000, 300), far_variant = draw(true, 1000, 300);
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), fx_terrain_far_nospot);
  // Compared byte for byte with no tolerance.
  EXPECT_TRUE(far_full == far_variant) << "beyond 250 units the variant draws the same bits";
  std::set<int> shades;
  for (size_t i = 1; i < far_full.size(); i += 4) shades.insert(far_full[i]);
  EXPECT_GT(shades.size(), 4u) << "the ground is drawn with its maps";
  // From 20 above the fine maps are within reach, so the two must differ, showing the far variant
  // does leave something out.
  const std::vector<unsigned char> near_full = draw(false, 60, 20), near_variant = draw(true, 60, 20);
  EXPECT_FALSE(near_full == near_variant) << "close by the fine maps bend the light";
  // With the searchlight on the far variant keeps its cone.
  player.spotlight_on = true;
  // With the spotlight on, the far ground program must be the one that keeps the cone.
  EXPECT_EQ(FarTerrainProgram(), fx_terrain_far);
  player.spotlight_on = false;
  glUseProgram(0);
  glDeleteTextures(1, &tex);
  g_pause = paused;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A low sun over flat ground: the camera 1.7 units above the ground looking 15 degrees down along
// +z, where the middle of the view meets the ground, and the sun's height and heading in radians.
const dVector kEye(6000.0f, 1.7f, 6000.0f, 1.0f);
// 15 degrees in radians.
const float kDown = 15.0f * 0.017453292f;
// Looking 15 degrees down along +z; kUp is perpendicular to the look and tilted toward +z.
const dVector kLook(0.0f, -std::sin(kDown), std::cos(kDown), 0.0f), kUp(0.0f, std::cos(kDown), std::sin(kDown), 0.0f);
// The view's centre line hits the ground at 1.7 / tan 15 = 6.34 units ahead, so at z = 6006.34.
const float kMiddleZ = 6000.0f + 1.7f / std::tan(kDown);
// Globals because the caster callback takes only an int; the test sets them before each depth
// pass.
float g_sun_high = 0.0f, g_sun_round = 0.0f;
bool g_board = false;  // a board a quarter unit above the ground casts too

// A flat 200 x 210 patch covering the point where the view's centre meets the ground.
void Ground() {
  glBegin(GL_QUADS);
  glNormal3f(0, 1, 0);
  glTexCoord2f(0, 0), glVertex3f(5900, 0, 5990);
  glTexCoord2f(0, 1), glVertex3f(5900, 0, 6200);
  glTexCoord2f(1, 1), glVertex3f(6100, 0, 6200);
  glTexCoord2f(1, 0), glVertex3f(6100, 0, 5990);
  glEnd();
}

// The casters: the ground itself and, when asked, the board whose shadow falls on the middle of
// the view.
void LowSunCasters(int) {
  Ground();
  if (!g_board) return;
  // A board h high shifted h / tan(sun height) toward the sun casts onto the point below where it
  // started: at 10 degrees that is 0.25 / 0.176 = 1.42 units.
  const float h = 0.25f, back = h / std::tan(g_sun_high);
  // The shift follows the sun's heading in x and z, matching the light direction the test builds.
  const float x = 6000.0f + back * std::cos(g_sun_round), z = kMiddleZ + back * std::sin(g_sun_round);
  glBegin(GL_QUADS);
  glVertex3f(x - 1.5f, h, z - 1.5f);
  glVertex3f(x - 1.5f, h, z + 1.5f);
  glVertex3f(x + 1.5f, h, z + 1.5f);
  glVertex3f(x + 1.5f, h, z - 1.5f);
  glEnd();
}

// The lit ground as a receiver program draws it, with its shadow at the strength given.
std::vector<unsigned char> LitGround(const char* program, float shadow) {
  // An identity placement, so the ground is drawn in world space through the view set before the
  // call.
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GLuint id = 0;
  // With raindensity 0 in the test, the building binder binds the dry variant, which is why its id
  // is used.
  if (!strcmp(program, "building")) {
    useBuilding(identity, 1.0f, false);
    id = fx_building_dry;
  } else {
    useModel(identity, 0.0f, 1.0f, 0.0f, 0.0f);
    id = fx_model;
  }
  // ShadowPower is overridden after the binder so the caller can draw with the shadow fully on or
  // fully off.
  glUniform1f(glGetUniformLocation(id, "ShadowPower"), shadow);
  glClear(GL_COLOR_BUFFER_BIT);
  Ground();
  glUseProgram(0);
  // Reads the whole window; the caller compares the two pictures pixel by pixel.
  std::vector<unsigned char> out(static_cast<size_t>(tavtest::kGlWindowWidth) * tavtest::kGlWindowHeight * 4);
  glReadPixels(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

// A lit surface does not shadow itself however low the sun (the hatched bands of shadow acne),
// while a board a quarter unit above it still shadows it: through the cascades' own depth pass,
// for the building program (one array layer a lookup) and the model program (one map a cascade).
TEST_F(ShaderTest, LowSunLightsTheGroundAndKeepsTheBoardsShadow) {
  LoadShaders();
  SceneValues();
  // No rain, so the building binder picks the dry variant.
  raindensity = 0.0f;
  // Full shadow strength, so a shadowed pixel is clearly darker.
  shadowalpha = 1.0f;
  // Maps of 1024 texels, the size the shadowtexsize upload assumes.
  TAV_CascadedShadowInit(12500, 100, 12500, 1024);
  // One grey for every map the programs read (made after the depth maps, whose set-up binds 0).
  const GLuint tex = VariedTextureOnUnits(1, GL_NEAREST, 160, 0, 256, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The depth pass draws the ground and the board through this callback.
  TAV_CascadedShadowAssignRender(LowSunCasters);
  // Four cascades over 0.1 to 350 units with a 60-degree view, matching the perspective set up for
  // drawing below.
  tav_cascaded_shadow.split = 4;
  tav_cascaded_shadow.near = 0.1f;
  tav_cascaded_shadow.far = 350.0f;
  tav_cascaded_shadow.step = 0.875f;
  tav_cascaded_shadow.ratio = 1.0f;
  tav_cascaded_shadow.fov = 60.0f;
  tav_cascaded_shadow.sphere_factor = 150.0f;
  tav_cascaded_shadow.size = 1024;
  ASSERT_TRUE(TAV_CascadedShadowReady());
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Suns 10 and 6 degrees high, their light across the maps' axes (where a lookup half a texel off
  // its place, with a polygon offset covering one texel along one axis, hatched the ground).
  const struct {
    float high, round;
  } suns[] = {{10.0f, 200.0f}, {6.0f, 300.0f}};
  for (const auto& sun : suns) {
    for (const char* program : {"building", "model"}) {
      for (bool board : {false, true}) {
        SCOPED_TRACE(testing::Message() << "sun " << sun.high << " degrees high, heading " << sun.round << ", "
                                        << program << (board ? ", with the board" : ", bare ground"));
        g_sun_high = sun.high * 0.017453292f;
        g_sun_round = sun.round * 0.017453292f;
        // Unit light direction from the sun's height and heading.
        const dVector light(std::cos(g_sun_high) * std::cos(g_sun_round), std::sin(g_sun_high),
                            std::cos(g_sun_high) * std::sin(g_sun_round), 0.0f);
        // The programs light the scene from lp, so it is placed 80000 units out along the light
        // from the eye.
        lp[0] = kEye.x + 80000.0f * light.x, lp[1] = kEye.y + 80000.0f * light.y, lp[2] = kEye.z + 80000.0f * light.z;
        g_board = board;
        glEnable(GL_DEPTH_TEST);  // the depth pass keeps the nearest caster
        // The camera's frame: right (-1, 0, 0), up, look and eye position, matching the view built
        // with gluLookAt below.
        TAV_CascadedShadowGenerateShadowMap(light, dMatrix(dVector(-1, 0, 0, 0), kUp, kLook, kEye));
        glDisable(GL_DEPTH_TEST);
        tavtest::PerspectiveView(60.0, 0.1, 1000.0);
        gluLookAt(kEye.x, kEye.y, kEye.z, kEye.x + kLook.x, kEye.y + kLook.y, kEye.z + kLook.z, kUp.x, kUp.y, kUp.z);
        // Run after the view is set, so the cascade bounds match it.
        TAV_CascadedShadowUpdateFarBound();
        const std::vector<unsigned char> shadowed = LitGround(program, 1.0f), unshadowed = LitGround(program, 0.0f);
        // A pixel counts as shadowed when its red, green and blue add up to more than 6 less than
        // in the unshadowed picture.
        auto in_shadow = [&](size_t i) {
          return shadowed[i] + shadowed[i + 1] + shadowed[i + 2] + 6 < unshadowed[i] + unshadowed[i + 1] + unshadowed[i + 2];
        };
        int darker = 0;
        for (size_t i = 0; i < shadowed.size(); i += 4) darker += in_shadow(i);
        if (board) {
          // Byte offset of the window's centre pixel: row h / 2, column w / 2, four bytes per
          // pixel.
          const size_t middle = (static_cast<size_t>(tavtest::kGlWindowHeight / 2) * tavtest::kGlWindowWidth + tavtest::kGlWindowWidth / 2) * 4;
          EXPECT_TRUE(in_shadow(middle)) << "the board's shadow in the middle of the view";
          EXPECT_GT(darker, 200) << "the board's shadow";
        } else {
          EXPECT_EQ(darker, 0) << "pixels of the bare ground in its own shadow";
        }
      }
    }
  }
  g_board = false;
  // The callback is cleared so later shadow passes do not draw this test's casters.
  TAV_CascadedShadowAssignRender(nullptr);
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  glDeleteTextures(1, &tex);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, SharedValueEdgeCases) {
  LoadShaders();
  SceneValues();
  // First float of a uniform; .at throws if the uniform is not active.
  auto value = [](unsigned int program, const char* name) { return ReadBack(program, name).at(0); };
  // Shadows off: every shadow power is 0.
  g_pcf_shadow = false;
  useBuilding(g_placement, 1, false);
  EXPECT_EQ(value(fx_building, "ShadowPower"), 0.0f);
  useGrass(1);
  EXPECT_EQ(value(fx_grass, "ShadowPower"), 0.0f);
  g_pcf_shadow = true;
  // With this argument the ground binder uploads no shadow, while the building binder with the
  // same argument keeps the full 0.7.
  useTerrain(0.005f);
  // TerrainProgram gives whichever ground program the binder chose.
  EXPECT_EQ(value(TerrainProgram(), "ShadowPower"), 0.0f);
  useBuilding(g_placement, 0.005f, false);
  EXPECT_FLOAT_EQ(value(fx_building, "ShadowPower"), 0.7f);
  // A sun projected far off the screen still gives its true direction (no int overflow).
  useRays(1, 1, 1, 2000000000, -2000000000);
  EXPECT_NEAR(ReadBack(fx_rays, "sunf").at(0), 2.0e9f / 160.0f, 1e3f);
  EXPECT_NEAR(ReadBack(fx_rays, "sunf").at(1), -2.0e9f / 120.0f, 1e3f);
  // The rain's height fade.
  cam.y = 0;
  useRain(0);
  EXPECT_FLOAT_EQ(value(fx_rain, "posy"), 0.1f);
  // The searchlight at night.
  mnoznik = 0.78f;
  player.spotlight_on = true;
  useTerrain(1);
  EXPECT_NEAR(value(fx_terrain, "LightPower"), 2640.0f, 0.01f);
  float l[4] = {0, 1, 0, 0};
  useWater(l, 1);
  EXPECT_NEAR(value(fx_water, "LightPower"), 26400.0f, 0.1f);
  player.spotlight_on = false;
  // Snow maps keep the rain off the glass.
  atmtype = 1;
  useHeli(g_placement, 0, 0, 0, 0, 0);
  EXPECT_EQ(value(fx_heli, "rainpower"), 0.0f);
  atmtype = 0;
  // The cloud shadows drift with the wind unless paused.
  g_pause = false;
  // With the wind at 180 degrees and the scroll running, one ground bind moves windsy by -0.00002.
  wind.angle = 180.0f;
  const float before = windsy;
  useTerrain(1);
  EXPECT_NEAR(windsy - before, -0.00002f, 1e-7f);
  g_pause = true;
  glUseProgram(0);
}

}  // namespace
