// The fixed part of every program, set once after the table is built: sampler units, values that
// never change (those that depend on the screen size take it at load time) and the cache of the
// uniform locations the binders and drawing code set every frame. Leans on OpenGL (GLEW), the
// screen size and the developer tuning counters.
#include <GL/glew.h>

#include <cstring>
#include <initializer_list>

#include "hud.h"
#include "shaders.h"
#include "startup.h"

// Each entry of the location table becomes a global int named from its prefix and suffix, and it
// starts at -1 so that a location never looked up reads as "no location". OpenGL ignores glUniform
// calls made with -1.
#define TAV_DEFINE_LOCATION(prefix, suffix, uniform) int g_shader_##prefix##_##suffix = -1;
TAV_SHADER_LOCATIONS(TAV_DEFINE_LOCATION)
#undef TAV_DEFINE_LOCATION

namespace {

// The program a location prefix stands for.
GLuint ProgramOf(const char* prefix) {
  // Each entry keeps the address of a program handle, not its value. The table is built once, on
  // the first call, so reading through the pointer picks up whatever handle the program holds at
  // lookup time.
  struct Alias {
    const char* prefix;
    const unsigned int* id;
  };
  // The first entries come from the program list, and their prefix is the program's own name. The
  // entries written out by hand map prefixes with other spellings (such as "bBuilding" or
  // "TreeModel") onto the lowercase handles.
  static const Alias kAliases[] = {
#define TAV_PROGRAM_ALIAS(name) {#name, &fx_##name},
      TAV_SHADER_PROGRAMS(TAV_PROGRAM_ALIAS)
#undef TAV_PROGRAM_ALIAS
      {"Building", &fx_building},       {"sBuilding", &fx_sbuilding},
      {"bBuilding", &fx_bbuilding},     {"TreeModel", &fx_treemodel}, {"Grass2", &fx_grass2},
      {"TreeBarkModel", &fx_treebarkmodel}, {"bTreeModel", &fx_btreemodel},
      {"bTreeBarkModel", &fx_btreebarkmodel},
      {"final_ao", &fx_final_ao},       {"bokeh_rays", &fx_bokeh_rays},
      {"torbs_bloom", &fx_torbs_bloom}, {"bBuilding_solid", &fx_bbuilding_solid},
  };
  // The search is linear and uses strcmp, so the first matching entry wins if a prefix appears
  // twice. An unknown prefix falls through to 0, and Location treats that the same as a program
  // that failed to load.
  for (const Alias& a : kAliases)
    if (strcmp(a.prefix, prefix) == 0) return *a.id;
  return 0;
}

// With no program, the result is -1 and no GL call is made. For example, if prefix "bBuilding"
// resolves to fx_bbuilding and that handle is 0, the location stays -1.
GLint Location(const char* prefix, const char* uniform) {
  const GLuint program = ProgramOf(prefix);
  return program ? glGetUniformLocation(program, uniform) : -1;
}

// Sets values on the current program by name.
GLuint g_current = 0;
// S and F look up the name on the program recorded by Use, each time they are called, so Use has
// to come first. A name the program lacks gives location -1, and the call then changes nothing.
// The F overloads choose glUniform1f, 2f or 4f by how many floats they are given.
void S(const char* name, int unit) { glUniform1i(glGetUniformLocation(g_current, name), unit); }
void F(const char* name, float a) { glUniform1f(glGetUniformLocation(g_current, name), a); }
void F(const char* name, float a, float b) {
  glUniform2f(glGetUniformLocation(g_current, name), a, b);
}
void F(const char* name, float a, float b, float c, float d) {
  glUniform4f(glGetUniformLocation(g_current, name), a, b, c, d);
}
// The four cascade depth maps on units 16..19, and their array on unit 20.
void Cascades() {
  // This only sets values on the current program, so every caller runs it after a successful Use.
  S("tex0", 16);
  S("tex1", 17);
  S("tex2", 18);
  S("tex3", 19);
  S("shadowmaps", 20);  // the same maps as one array texture
}
// The handle is recorded even when it is 0. The false return lets each "if (Use(x))" skip a
// program that failed to load, and in that case nothing is bound.
bool Use(GLuint program) {
  g_current = program;
  if (!program) return false;
  glUseProgram(program);
  return true;
}

}  // namespace

void InitShaders() {
  // glUseProgram is a GLEW function pointer, so it is null when GLEW has not loaded it. In that
  // case no value is set, and every location global keeps -1.
  if (!glUseProgram) return;
  // The floor of 1 keeps 1/w and 1/h finite for a zero or negative size. For example, 1280x720
  // gives texel (1/1280, 1/720) and rozm (1280, 720).
  const float w = static_cast<float>(scwidth > 0 ? scwidth : 1);
  const float h = static_cast<float>(scheight > 0 ? scheight : 1);
  // The comma operator chains the calls into the single statement the if guards, so all of them
  // run or none do.
  if (Use(fx_bnormal)) S("dtexture", 0), S("ntexture", 1);
  for (GLuint orbs : {fx_torbs, fx_torbs_bloom})
    if (Use(orbs)) S("btexture", 0), S("otexture", 1), S("ztexture", 2), S("ctexture", 3);
  // continue skips only the program that failed to load; the rest of the list is still set up.
  for (GLuint bokeh : {fx_bokeh, fx_bokeh_rays}) {
    if (!Use(bokeh)) continue;
    S("btexture", 0), S("dtexture", 1);
    F("texel", 1.0f / w, 1.0f / h), F("focalLength", 2.0f), F("fstop", 1.0f);
  }
  // fx_bokeh_rays was already given the shared bokeh values in the loop above. This line adds what
  // only it needs: the rays texture on unit 2 and its distance range.
  if (Use(fx_bokeh_rays)) S("raystexture", 2), F("dist", 0.01f, 200.0f);  // as the god-ray program's
  if (Use(fx_menu)) S("BTexture", 0);
  if (Use(fx_glass)) S("colorMap", 0);
  if (Use(fx_dof)) S("blurtexture", 0);
  for (GLuint gaa : {fx_gaa, fx_gaa_ao})
    if (Use(gaa)) S("colorBuffer", 0), S("depthBuffer", 1), F("depthScale", 1.0f), F("rozm", w, h);
  // The loop above gives fx_gaa_ao the same buffers as fx_gaa, and only this program gets the
  // occlusion map on unit 2.
  if (Use(fx_gaa_ao)) S("aoMap", 2);
  if (Use(fx_btreemodel)) S("color_texture", 0);
  if (Use(fx_btrees)) S("dtexture", 0);
  for (GLuint grass : {fx_grass, fx_grass2}) {
    if (!Use(grass)) continue;
    // The units handed out here must match where the grass drawing code binds its textures. The
    // cascades take 16..20, so they do not clash with units 0, 3, 5 and 7.
    S("RoadMap", 7), Cascades(), S("ColorMap", 5), S("cShadowMap", 3), S("grasstexture", 0);
    F("acut", 0.3f);
  }
  if (Use(fx_flares)) {
    S("dtexture", 0), S("Ztexture", 1);
    F("persp", 0.03f, 100.0f), F("scale", 20.0f), F("rozm", w, h);
  }
  // The depth range is scaled by the tuning counters ble1 and ble2 as they stand at this moment,
  // so changing them later has no effect until InitShaders runs again. With ble1 = ble2 = 1, dep
  // is (0.001, 100).
  if (Use(fx_bloom)) S("backtexture", 0), S("depthtexture", 1), F("dep", 0.001f * ble1, 100.0f * ble2);
  if (Use(fx_singleflare)) {
    S("dtexture", 0), S("depthtex", 1);
    F("persp", 0.001f, 300.0f), F("scale", 0.001f), F("rozm", w, h);
  }
  if (Use(fx_trees)) S("dtexture", 0), S("NormalMap", 1), S("cShadowMap", 2);
  if (Use(fx_btreebarkmodel)) S("color_texture", 0);
  for (GLuint tree : {fx_treebarkmodel, fx_treemodel})
    if (Use(tree)) S("color_texture", 0), S("cShadowMap", 5), Cascades();
  if (Use(fx_man)) S("color_texture", 0), S("normal_texture", 1), S("glass_texture", 5), Cascades();
  if (Use(fx_model)) {
    S("color_texture", 0), S("normal_texture", 1), S("env_texture", 2), Cascades();
    F("specularpower", 0.4f), F("specmin", 0.1f);
  }
  for (GLuint building : {fx_building, fx_building_dry}) {
    if (!Use(building)) continue;
    S("color_texture", 0), S("normal_texture", 1), S("env_texture", 2), S("cShadowMap", 3);
    S("noise_texture", 5), S("wet_texture", 7), S("ref_texture", 8), Cascades();
    F("specmin", 0.1f), F("resol", w, h);
  }
  if (Use(fx_sbuilding)) S("color_texture", 0), S("normal_texture", 1), F("specmin", 0.1f);
  if (Use(fx_birds)) S("dtexture", 0);
  for (GLuint orbs : {fx_orbs, fx_orbsd})
    if (Use(orbs)) S("backtexture", 1), S("orbstexture", 0);
  if (Use(fx_motion)) S("tex", 0), S("tex2", 1), F("power", 0.5f);
  if (Use(fx_tone)) {
    S("frame", 1), S("sceneTextureSampler", 0);
    F("whitePoint", 2.0f), F("exposure", 1.4f);
  }
  if (Use(fx_toglow)) S("dtexture", 0), S("depthtexture", 1), F("dep", 0.02f, 100.0f);
  if (Use(fx_waterdrops)) S("colorMap", 0), S("noiseMap", 1), F("tscale", 3.4f);
  if (Use(fx_map)) S("rtexture", 0), S("btexture", 1);
  if (Use(fx_alphamap)) S("dtexture", 0);
  if (Use(fx_alphaminimap)) S("dtexture", 0), S("btexture", 1), F("screenwh", w, h);
  if (Use(fx_final)) S("tex0", 0);
  if (Use(fx_final_ao)) S("tex0", 0), S("aoMap", 2);
  if (Use(fx_noise)) S("colorMap", 0), S("noiseMap", 1), S("noiserMap", 2);
  if (Use(fx_tv)) S("dtexture", 0);
  if (Use(fx_rotor)) S("color_texture", 0);
  if (Use(fx_hangb)) S("colorMap", 0);
  if (Use(fx_slight)) S("colorMap", 0), S("noiseMap", 1);
  if (Use(fx_depth)) S("depthtexture", 1), S("colortexture", 0), F("dep", 0.004f, 500.0f);
  if (Use(fx_geo)) S("color", 1), S("height", 0), F("shad", 0.003f);
  if (Use(fx_water)) {
    S("water_normalmap", 0), S("water_reflection", 1), S("water_refraction", 2);
    S("water_dudvmap", 3), S("water_nmap", 4), S("water_2", 5), S("heightmap", 7);
    S("cShadowMap", 8);
    F("waterDepth", 0.5f, 0.7f, 0.8f, 0.7f), F("LightAtten", 1.0f), F("heightalpha", 0.08f);
  }
  if (Use(fx_menubutton)) S("BloomTexture", 0);
  for (GLuint blur : {fx_blur0, fx_blur1, fx_blur2, fx_ssblur1, fx_ssblur2})
    if (Use(blur)) S("blurtexture", 0);
  if (Use(fx_rain)) {
    S("dtexture", 0), S("Ztexture", 1);
    F("persp", 0.03f, 100.0f), F("scale", 20.0f), F("rozm", w, h);
  }
  if (Use(fx_clouds)) {
    S("dtexture", 0), S("Ztexture", 1);
    F("dist_sun_cloud", 0.1f), F("y_cloud_shadow", 0.7f), F("persp", 0.02f, 1000.0f);
    F("scale", 20.0f), F("rozm", w, h);
  }
  if (Use(fx_rays)) S("dtexture", 0);
  if (Use(fx_foam)) S("colorMap", 0), S("noiseMap", 1), F("tersize", 0.002f);
  if (Use(fx_bbuilding)) S("color_texture", 0);
  if (Use(fx_rope)) S("color_texture", 0), Cascades();
  if (Use(fx_helimenu)) {
    S("color_texture", 0), S("normal_texture", 1), S("env_texture", 2), S("env_texture2", 3);
    S("glass_texture", 9);
    F("specularpower", 0.4f), F("lightpos", 100.0f, 50.0f, 160.0f, 0.0f), F("glassenv", 0.5f);
    F("bodyenv", 0.4f), F("spec_o", 0.95f), F("spec_h", 4.0f);
  }
  if (Use(fx_heli)) {
    S("color_texture", 0), S("env_texture", 2), S("normal_texture", 3), S("rain_texture", 5);
    S("glass_texture", 9), S("glass_nrm", 10), Cascades();
    F("specularpower", 1.0f), F("glassenv", 0.5f), F("bodyenv", 0.5f), F("spec_o", 0.9f);
    F("spec_h", 2.0f);
  }
  if (Use(fx_hangar)) {
    S("color_texture", 0), S("normal_texture", 1), S("env_texture2", 3), Cascades();
    F("specularpower", 0.2f), F("glassenv", 1.0f), F("bodyenv", 0.01f), F("spec_o", 0.1f);
    F("spec_h", 0.4f);
  }
  if (Use(fx_cockpit)) {
    S("normal_texture", 7), S("color_texture", 0), S("env_texture2", 11), Cascades();
    F("specularpower", 0.2f), F("spec_o", 0.9f), F("spec_h", 2.0f), F("bodyenv", 1.5f);
  }
  // All four terrain variants get the same units. Unit 5 (DirtMap) sits just before the cascades
  // take 16..20, and the numbering picks up again at 7.
  for (GLuint terrain : {fx_terrain, fx_terrain_nospot, fx_terrain_far, fx_terrain_far_nospot}) {
    if (!Use(terrain)) continue;
    S("NormalMap", 0), S("ColorMap", 1), S("SandMap", 2), S("RockMap", 3);
    S("DirtMap", 5), Cascades(), S("DirtNMap", 7), S("DetailMap", 9);
    S("GroundMap", 10), S("cShadowMap", 11), S("SDetailMap", 12), S("NDetailMap", 13);
    F("texscale", 0.00008f), F("detailsize", 2000.0f), F("LightAtten", 1.0f);
  }
  for (GLuint sky : {fx_sky, fx_sky_day, fx_sky_night})
    if (Use(sky)) S("texture0", 0), S("texture1", 1), S("texture2", 2), S("texture3", 3);
  if (Use(fx_alpharays)) S("dtexture", 0), S("depth", 1), F("dist", 0.01f, 200.0f);
  if (Use(fx_terrainlow)) {
    S("NormalMap", 0), S("ColorMap", 1), S("RockMap", 3), S("DirtNMap", 4), S("RockNMap", 5);
    S("DetailMap", 8), F("texscale", 0.00008f);
  }
  if (Use(fx_ssao)) {
    S("rnm", 0), S("normalMap", 1), S("dep", 2);
    F("offset", 20.0f), F("falloff", 0.0004f), F("rad", 0.001f), F("totStrength", 5.0f);
    F("strength", 0.005f), F("distpow", 3.0f);
  }
  if (Use(fx_combination)) S("AOMap", 0), S("ScreenRenderMap", 1);
  if (Use(fx_normaldepth)) F("dist", 40.0f);
  if (Use(fx_normaldepth_alpha)) S("colortexture", 0), F("dist", 160.0f);
  // Unbinding leaves no program current for the drawing code that follows, and g_current is
  // cleared along with it.
  glUseProgram(0);
  g_current = 0;

// The lookups run after all setting is done. They take program ids directly, so nothing has to be
// bound for them. Any prefix that ProgramOf does not know, or whose program is 0, leaves its
// global at -1.
#define TAV_LOOK_UP_LOCATION(prefix, suffix, uniform) \
  g_shader_##prefix##_##suffix = Location(#prefix, uniform);
  TAV_SHADER_LOCATIONS(TAV_LOOK_UP_LOCATION)
#undef TAV_LOOK_UP_LOCATION
}
