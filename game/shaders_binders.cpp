// The program binders: each makes its program current and uploads the values that change per
// frame or per call; the weather, daylight, fog, wind and shadow values they share, the fog and
// rain-on-glass updates of the frame loop and the small animation timers. A binder never unbinds
// its program. Leans on OpenGL (GLEW), the cascaded-shadow record, the camera, the weather and
// daylight globals of the frame loop, the wind and the searchlight switch.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "TAV_CascadedShadow.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic_controls.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"

// Fog density factor uploaded as "fogscale" by most binders; FogCalculates rewrites it from the
// rain density, and until then it holds this starting value.
float fogscale = 0.4f;
// Only element 0 is ever written or read here. FogCalculates sets it from the overcast value, and
// FogPair, the tree binders and useFlares upload it as a single float.
float fogcolor[4] = {0.4f, 0.0f, 0.0f, 0.0f};
// Running cloud-shadow offsets that only useTerrain advances, from the wind; every binder with a
// "windxy" or "winds" uniform uploads the pair as it stands.
float windsx = 0.0f, windsy = 0.0f;
float cloudsshadowscale = 1.0f;
float shadowbias = 0.000194f;
// 24 vec2 slots that OffsetTable fills for the soft passes. This file writes only nine of them, so
// the other fifteen keep whatever they last held, which here is the zero of the initializer.
float texCoordOffsets[48] = {};
// Free-running animation clocks. timecs is advanced by useSlight, waterdropstimer by
// useWaterdrops, timerr by StepHeliRain, and raintime is counted down by CountRainGlass.
float timecs = 0.0f, waterdropstimer = 0.0f, timerr = 0.0f, raintime = 0.0f;
// The view from the previous useMotion call, against which this frame's inverse view is compared.
dMatrix g_pmatrix;

namespace {

// Shared world-to-texture scale, uploaded as "texscale" or "tersize" by the building, water, tree
// and grass binders.
constexpr float kTexScale = 0.00008f;

// Returns false when the GL entry point is not loaded or the program is 0, so callers skip their
// uniform uploads. Program 0 is still passed to glUseProgram, which leaves no program current;
// useTerrainNormalEnd relies on that.
bool Bind(unsigned int program) {
  if (!glUseProgram) return false;
  glUseProgram(program);
  return program != 0;
}

// These helpers write to whichever program is current. A location of -1 (a uniform the program
// lacks) is ignored by GL, so variants that drop a uniform need no special case.
void U(int at, float a) { glUniform1f(at, a); }
void U(int at, float a, float b) { glUniform2f(at, a, b); }
void U(int at, float a, float b, float c) { glUniform3f(at, a, b, c); }
void U4(int at, const float* v) { glUniform4fv(at, 1, v); }
// A placement matrix: the caller's dMatrix floats, transposed.
void UMatrix(int at, const float* m) {
  // Used when the caller passes a null matrix, so the shader gets a neutral placement instead of a
  // read through null.
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(at, 1, GL_TRUE, m ? m : kIdentity);
}
void ULpos(int at) { U(at, lp[0], lp[1], lp[2]); }
void UCam(int at) { U(at, cam.x, cam.y, cam.z); }

// The night weight (mnoznik) and the overcast weight (skyboxchange) drive every lighting curve
// below; Modyf is the daylight complement of the night weight.
float Night() { return mnoznik; }
float Overcast() { return skyboxchange; }
float Modyf() { return 1.0f - Night(); }

// The shadow argument only switches shadows on or off; the strength always comes from shadowalpha.
// Any nonzero value counts as on, unlike the 0.01 threshold the terrain uses.
float ShadowPower(float a) { return (g_pcf_shadow && a != 0.0f) ? shadowalpha : 0.0f; }
float LightPower(float k) { return player.spotlight_on ? (Night() + 0.1f) * k : 0.0f; }

// Sun-power curves, one per family of programs. P1 serves buildings and models, P2 ropes,
// helicopters and rotors, P3 trees and low terrain, P4 terrain, P5 people, P6 grass and P7 flares.
// With Night 0 and Overcast 0, P1 gives 2.4; fully dark and overcast it gives 1.1.
float P1() { return (1.0f - Night()) + 1.4f - 0.3f * Overcast(); }
float P2() { return (0.8f - Night()) + 1.8f - 0.6f * Overcast(); }
// The extra 3 * Night makes P3 rise after dark: at Night 1 and Overcast 0 it gives -0.1 + 1.1 + 3
// = 4.0, while P4 gives 1.0.
float P3() { return (0.9f - Night()) + 1.1f - 0.3f * Overcast() + 3.0f * Night(); }
float P4() { return (0.9f - Night()) + 1.1f - 0.3f * Overcast(); }
float P5() { return 1.7f - 0.6f * Overcast(); }
// Grass fades out completely at night: at Night 0 and Overcast 0 this is 2.0 * 0.4 = 0.8, and at
// Night 1 the last factor makes it 0.
float P6() { return ((0.9f - Night()) + 1.1f - 0.6f * Overcast()) * 0.4f * (1.0f - Night()); }
float P7() { return (0.9f - Night()) * 0.4f; }

// Reads the globals left by FogCalculates, so that update must run before the binders for fog to
// follow the weather.
void FogPair(int colours, int scale) {
  U(colours, fogcolor[0]);
  U(scale, fogscale);
}
// Uploads the four floats of the cascaded-shadow record's far_bound as a single vec4.
void FarBounds(int at) { U4(at, tav_cascaded_shadow.far_bound); }
// Looked up on every call: the map size changes with the shadow quality.
void ShadowTexSize(unsigned int program) {
  // A size of 0 or less is taken as 1, which keeps the division finite. A 2048 map uploads 1/2048
  // ≈ 0.000488.
  const int size = tav_cascaded_shadow.size > 0 ? tav_cascaded_shadow.size : 1;
  U(glGetUniformLocation(program, "shadowtexsize"), 1.0f / static_cast<float>(size));
}
// How each cascade's map position follows from the first cascade's, for the one-lookup programs.
void CascadePlaces(int scale, int offset) {
  // Four vec3 each, one per cascade, as returned by the cascaded-shadow helpers.
  glUniform3fv(scale, 4, TAV_CascadedShadowCascadeScale());
  glUniform3fv(offset, 4, TAV_CascadedShadowCascadeOffset());
}
void ShadowSize(int at) { U(at, tav_cascaded_shadow.far); }
void WindXY(int at) { U(at, windsx, windsy); }
// Gives 0.44 on a clear day and 0.04 when fully overcast, and falls to 0 at Night 1.
float SpecularPower() { return (1.1f - Overcast()) * (1.0f - Night()) * 0.4f; }

// The 3 x 3 offsets of the soft passes, spread s pixels, at entries 5i + j of the 24.
void OffsetTable(float s, int at) {
  // A zero or negative screen size is taken as 1 pixel, so the step stays finite.
  const float dx = s / static_cast<float>(scwidth > 0 ? scwidth : 1);
  const float dy = s / static_cast<float>(scheight > 0 ? scheight : 1);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      // Slot 5i+j holds ((i-2)·dx, (j-2)·dy). For example, with s = 0.2 on a 1000-pixel-wide
      // screen dx = 0.0002, so slot 0 has x = -0.0004 and slot 12 has x = 0.
      texCoordOffsets[2 * (5 * i + j)] = static_cast<float>(i - 2) * dx;
      texCoordOffsets[2 * (5 * i + j) + 1] = static_cast<float>(j - 2) * dy;
    }
  // All 24 slots are sent, including the fifteen this loop leaves untouched.
  glUniform2fv(at, 24, texCoordOffsets);
}

void BlurOffset(int at, float x) {
  // Four growing steps in units of 1/512. For example x = 2 gives s ≈ 0.0039 and steps of 0.0039,
  // 0.0078, 0.0117 and 0.0156.
  const float s = x / 512.0f;
  glUniform4f(at, s, 2.0f * s, 3.0f * s, 4.0f * s);
}

}  // namespace

void FogCalculates() {
  // Heavier rain thins the fog factor: raindensity 0.5 gives 0.3, and 1 gives 0.2. A full overcast
  // (skyboxchange 1) darkens the fog colour from 0.4 to 0.1.
  fogscale = 0.4f - 0.2f * raindensity;
  fogcolor[0] = 0.4f - 0.3f * skyboxchange;
}

// Counts down 0.01 per unit of frame time; useGlass uploads the result as its timer.
void CountRainGlass() { raintime -= 0.01f * g_rt; }

unsigned int BuildingProgram() {
  // The dry variant is chosen only when raindensity is not above zero and that variant exists and
  // is not the fallback program. Otherwise the full building program, with its rain terms, is
  // used.
  const bool dry = !(raindensity > 0.0f) && fx_building_dry && fx_building_dry != FallbackProgram();
  return dry ? fx_building_dry : fx_building;
}

// Cached locations belong to the base program. Any other variant has its own locations and looks
// them up by name on every call.
int VariantUniform(unsigned int program, unsigned int base, int cached, const char* name) {
  return program == base ? cached : glGetUniformLocation(program, name);
}

void useBuilding(float* modelview, float shadow, bool alphazero) {
  const unsigned int program = BuildingProgram();
  if (!Bind(program)) return;
  // Routes every uniform through VariantUniform, so the same upload code serves both the wet and
  // the dry program.
  auto at = [program](int cached, const char* name) { return VariantUniform(program, fx_building, cached, name); };
  UMatrix(at(g_shader_Building_modelview, "modelview"), modelview);
  ULpos(at(g_shader_Building_lpos, "lpos"));
  U(at(g_shader_Building_sunpower, "sunpower"), P1());
  FogPair(at(g_shader_Building_fogcolors, "fogcolors"), at(g_shader_Building_fogscale, "fogscale"));
  U(at(g_shader_Building_modyf, "modyf"), Modyf());
  // Clamped at zero, so once Night passes 0.9 this term stays at 0 instead of going negative.
  U(at(g_shader_Building_modyf2, "modyf2"), std::fmax(0.0f, 0.9f - Night()));
  U(at(g_shader_Building_specularpower, "specularpower"), SpecularPower());
  U(at(g_shader_Building_ShadowPower, "ShadowPower"), ShadowPower(shadow));
  ShadowSize(at(g_shader_Building_shadowsize, "shadowsize"));
  U(at(g_shader_Building_shadowdistfade, "shadowdistfade"), g_shadow_fade_range);
  FarBounds(at(g_shader_Building_far_d, "far_d"));
  // Given the program actually bound, because the lookup inside is by name.
  ShadowTexSize(program);
  U(at(g_shader_Building_specularcolor, "specularcolor"), col_r, col_g, col_b);
  U(at(g_shader_Building_texscale, "texscale"), kTexScale);
  WindXY(at(g_shader_Building_windxy, "windxy"));
  U(at(g_shader_Building_shadowscale, "shadowscale"), cloudsshadowscale);
  // GLSL receives the flag as a float, 1 or 0.
  U(at(g_shader_Building_alphazero, "alphazero"), alphazero ? 1.0f : 0.0f);
  U(at(g_shader_Building_LightAtten, "LightAtten"), 1.0f);
  U(at(g_shader_Building_raindens, "raindens"), raindensity);
  U(at(g_shader_Building_LightPower, "LightPower"), LightPower(3000.0f));
  CascadePlaces(at(g_shader_Building_cascadescale, "cascadescale"),
                at(g_shader_Building_cascadeoffset, "cascadeoffset"));
}

namespace {
// The program stands in for the full one unless it could not be built.
bool Built(unsigned int program) { return program && program != FallbackProgram(); }
// Uses the same factor the binders upload, so a "nospot" variant is picked exactly when its
// LightPower uniform would be zero.
bool SearchlightOff() { return !(LightPower(3000.0f) > 0.0f); }

// Shared by the near and far terrain programs. Locations cached for fx_terrain are used only when
// that is the program bound; any other program looks them up by name.
void TerrainUniforms(unsigned int program, float shadow) {
  auto at = [program](int cached, const char* name) { return VariantUniform(program, fx_terrain, cached, name); };
  ShadowSize(at(g_shader_terrain_shadowsize, "shadowsize"));
  U(at(g_shader_terrain_shadowbias, "shadowbias"), shadowbias);
  U(at(g_shader_terrain_sunpower, "sunpower"), P4());
  FogPair(at(g_shader_terrain_fogcolors, "fogcolors"), at(g_shader_terrain_fogscale, "fogscale"));
  ULpos(at(g_shader_terrain_lpos, "lpos"));
  U(at(g_shader_terrain_modyf, "modyf"), Modyf());
  U(at(g_shader_terrain_texturescale, "texturescale"), terrain_tex_scale);
  // Unlike ShadowPower, very small shadow values count as off. For example 0.005 gives zero
  // shadow.
  U(at(g_shader_terrain_ShadowPower, "ShadowPower"), (g_pcf_shadow && shadow >= 0.01f) ? shadowalpha : 0.0f);
  U(at(g_shader_terrain_shadowdistfade, "shadowdistfade"), g_shadow_fade_range);
  FarBounds(at(g_shader_terrain_far_d, "far_d"));
  ShadowTexSize(program);
  WindXY(at(g_shader_terrain_windxy, "windxy"));
  U(at(g_shader_terrain_shadowscale, "shadowscale"), cloudsshadowscale);
  U(at(g_shader_terrain_LightPower, "LightPower"), LightPower(3000.0f));
  CascadePlaces(at(g_shader_terrain_cascadescale, "cascadescale"), at(g_shader_terrain_cascadeoffset, "cascadeoffset"));
}
}  // namespace

// If the "nospot" variant was not built, the full terrain program is used, and it simply receives
// a LightPower of zero.
unsigned int TerrainProgram() {
  const bool unlit = SearchlightOff() && Built(fx_terrain_nospot);
  return unlit ? fx_terrain_nospot : fx_terrain;
}

unsigned int FarTerrainProgram() {
  // There is no fallback between the two far variants: if the wanted one was not built, 0 is
  // returned and the caller gets false from useFarTerrain.
  const unsigned int far = SearchlightOff() ? fx_terrain_far_nospot : fx_terrain_far;
  return Built(far) ? far : 0;
}

bool useFarTerrain(float shadow) {
  const unsigned int program = FarTerrainProgram();
  // With program 0 the check short-circuits before Bind, so the previously current program stays
  // bound rather than being cleared.
  if (!program || !Bind(program)) return false;
  TerrainUniforms(program, shadow);
  return true;
}

void useTerrain(float shadow) {
  const unsigned int program = TerrainProgram();
  if (!Bind(program)) return;
  TerrainUniforms(program, shadow);
  // While paused, the uniforms are still set but the cloud shadows stop drifting.
  if (g_pause) return;
  // The cloud shadows drift with the wind; the terrain is drawn once a frame.
  const float angle = (180.0f - wind.angle) * 0.017453292f;
  // The wind heading in degrees, mirrored as (180 − angle), is turned into radians. For example,
  // with wind.angle 180 the angle is 0, so windsx is unchanged and windsy drops by speed · 1e-5 ·
  // g_rt; speed 10 at g_rt 1 gives −0.0001.
  windsx += g_rt * std::sin(angle) * wind.speed * -0.00001f;
  windsy += std::cos(angle) * wind.speed * -0.00001f * g_rt;
}

void useTerrainLow(float level) {
  if (!Bind(fx_terrainlow)) return;
  U(g_shader_terrainlow_sunpower, P3());
  FogPair(g_shader_terrainlow_fogcolors, g_shader_terrainlow_fogscale);
  ULpos(g_shader_terrainlow_lpos);
  U(g_shader_terrainlow_poziom, level);
  U(g_shader_terrainlow_modyf, Modyf());
  U(g_shader_terrainlow_texturescale, terrain_tex_scale);
  // The level the caller passes goes to "poziom"; the land cut is fixed at 0.9.
  U(g_shader_terrainlow_landcut, 0.9f);
}

void useWater(float* light, float alpha) {
  if (!Bind(fx_water)) return;
  // The eye position is sent with w = 1.
  glUniform4f(g_shader_water_viewpos, cam.x, cam.y, cam.z, 1.0f);
  // Used when the caller has no light; a light of (0, 1, 0, 0) points straight up.
  static const float kNoLight[4] = {0, 1, 0, 0};
  U4(g_shader_water_lightpos, light ? light : kNoLight);
  U(g_shader_water_time, watertimer);
  U(g_shader_water_time2, 2.0f * watertimer2);
  U(g_shader_water_modyf, Modyf());
  // Water specular tracks only the overcast, not the night: 1.1 when clear and 0.1 when fully
  // overcast.
  U(g_shader_water_specularpower, 1.1f - Overcast());
  U(g_shader_water_texscale, kTexScale);
  U(g_shader_water_shadowscale, cloudsshadowscale);
  WindXY(g_shader_water_windxy);
  U(g_shader_water_alp, alpha);
  // Ten times the factor the other binders use, so the searchlight reads more strongly on water.
  U(g_shader_water_LightPower, LightPower(30000.0f));
}

void useFoam(float t) {
  if (!Bind(fx_foam)) return;
  // The caller's time is scaled by ten.
  U(g_shader_foam_timer, 10.0f * t);
  FogPair(g_shader_foam_fogcolors, g_shader_foam_fogscale);
  U(g_shader_foam_modyf, Modyf());
}

// Shares the building lighting (P1, SpecularPower) but has no shadow or wind uniforms; the
// caller's rotation goes to "roty".
void useSBuilding(float roty) {
  if (!Bind(fx_sbuilding)) return;
  ULpos(g_shader_sBuilding_lpos);
  U(g_shader_sBuilding_sunpower, P1());
  FogPair(g_shader_sBuilding_fogcolors, g_shader_sBuilding_fogscale);
  U(g_shader_sBuilding_modyf, Modyf());
  U(g_shader_sBuilding_specularpower, SpecularPower());
  U(g_shader_sBuilding_roty, roty);
}

void useModel(float* modelview, float mirror, float shadow, float b4r, float refr) {
  if (!Bind(fx_model)) return;
  UMatrix(g_shader_model_modelview, modelview);
  ULpos(g_shader_model_lightpos);
  U(g_shader_model_sunpower, P1());
  FogPair(g_shader_model_fogcolors, g_shader_model_fogscale);
  U(g_shader_model_modyf, Modyf());
  U(g_shader_model_mirror, mirror);
  U(g_shader_model_ShadowPower, ShadowPower(shadow));
  U(g_shader_model_b4r, b4r);
  U(g_shader_model_refr, refr);
  U(g_shader_model_LightAtten, 1.0f);
  U(g_shader_model_LightPower, LightPower(3000.0f));
  ShadowSize(g_shader_model_shadowsize);
  U(g_shader_model_shadowdistfade, g_shadow_fade_range);
  FarBounds(g_shader_model_far_d);
  // Looked up by name on every call, like every ShadowTexSize use.
  ShadowTexSize(fx_model);
}

void useRope(float* modelview, float mirror, float shadow, float refr) {
  if (!Bind(fx_rope)) return;
  ShadowSize(g_shader_rope_shadowsize);
  U(g_shader_rope_shadowbias, shadowbias);
  UMatrix(g_shader_rope_modelview, modelview);
  U(g_shader_rope_sunpower, P2());
  FogPair(g_shader_rope_fogcolors, g_shader_rope_fogscale);
  U(g_shader_rope_modyf, Modyf());
  U(g_shader_rope_mirror, mirror);
  U(g_shader_rope_ShadowPower, ShadowPower(shadow));
  U(g_shader_rope_refr, refr);
  // This program names the far bounds "fard" rather than "far_d".
  FarBounds(g_shader_rope_fard);
  ShadowTexSize(fx_rope);
}

void useHeli(float* modelview, float mirror, float envex, float shadow, float b4r, float refr) {
  if (!Bind(fx_heli)) return;
  UMatrix(g_shader_heli_modelview, modelview);
  // Rain on the helicopter only when atmtype is 0; any other atmosphere type uploads 0.
  U(g_shader_heli_rainpower, atmtype != 0 ? 0.0f : raindensity);
  U(g_shader_heli_screenwh, static_cast<float>(scwidth), static_cast<float>(scheight));
  // The light is sent with all four floats of lp, where the others that take lp use only xyz.
  U4(g_shader_heli_lightpos, lp);
  U(g_shader_heli_sunpower, P2());
  FogPair(g_shader_heli_fogcolors, g_shader_heli_fogscale);
  U(g_shader_heli_modyf, Modyf());
  U(g_shader_heli_mirror, mirror);
  U(g_shader_heli_envex, envex);
  U(g_shader_heli_ShadowPower, ShadowPower(shadow));
  U(g_shader_heli_b4r, b4r);
  U(g_shader_heli_refr, refr);
  FarBounds(g_shader_heli_far_d);
  ShadowTexSize(fx_heli);
  U(g_shader_heli_raintimer, timerr);
  // Advanced after the upload, so each useHeli call (not each frame) moves the rain timer on by
  // 0.001 · g_rt.
  StepHeliRain();
}

void StepHeliRain() { timerr += 0.001f * g_rt; }

void useRotor(float* modelview) {
  if (!Bind(fx_rotor)) return;
  UMatrix(g_shader_rotor_modelview, modelview);
  U(g_shader_rotor_sunpower, P2());
  FogPair(g_shader_rotor_fogcolors, g_shader_rotor_fogscale);
  U(g_shader_rotor_modyf, Modyf());
}

void useCockpit(float mirror, float yy, float, float refr) {
  if (!Bind(fx_cockpit)) return;
  U4(g_shader_cockpit_lightpos, lp);
  FogPair(g_shader_cockpit_fogcolors, g_shader_cockpit_fogscale);
  U(g_shader_cockpit_modyf, Modyf());
  U(g_shader_cockpit_mirror, mirror);
  // A clear sky gives 3.6 and a full overcast gives 1.0.
  U(g_shader_cockpit_glassenv, (1.0f - Overcast()) * 2.6f + 1.0f);
  // No shadow on the cockpit, whatever the caller passes.
  U(g_shader_cockpit_ShadowPower, 0.0f);
  U(g_shader_cockpit_refr, refr);
  U(g_shader_cockpit_yy, yy);
  FarBounds(g_shader_cockpit_far_d);
  ShadowTexSize(fx_cockpit);
}

void useMan(float mirror, float yy, float shadow, float refr) {
  if (!Bind(fx_man)) return;
  U4(g_shader_man_lightpos, lp);
  // P5 ignores the night weight: 1.7 when clear and 1.1 when fully overcast.
  U(g_shader_man_sunpower, P5());
  FogPair(g_shader_man_fogcolors, g_shader_man_fogscale);
  U(g_shader_man_modyf, Modyf());
  U(g_shader_man_mirror, mirror);
  U(g_shader_man_ShadowPower, ShadowPower(shadow));
  U(g_shader_man_refr, refr);
  U(g_shader_man_yy, yy);
  FarBounds(g_shader_man_far_d);
  ShadowSize(g_shader_man_shadowsize);
  ShadowTexSize(fx_man);
}

void useHangar(float envex, float* light, float black) {
  if (!Bind(fx_hangar)) return;
  // With a null light the program keeps the light position from its last upload, because GL keeps
  // uniform values per program.
  if (light) U(g_shader_hangar_lightpos, light[0], light[1], light[2]);
  U(g_shader_hangar_envex, envex);
  U(g_shader_hangar_black, black);
  // The shadow strength is fixed here rather than taken from shadowalpha.
  U(g_shader_hangar_ShadowPower, 0.6f);
  FarBounds(g_shader_hangar_far_d);
  ShadowTexSize(fx_hangar);
}

void useHelimenu(float envex) {
  if (Bind(fx_helimenu)) U(g_shader_helimenu_envex, envex);
}

void useTreeModel(float phase, float shadow) {
  if (!Bind(fx_treemodel)) return;
  U(g_shader_TreeModel_modyf, Modyf());
  U(g_shader_TreeModel_sunpower, P3());
  U(g_shader_TreeModel_fogcolors, fogcolor[0]);
  U(g_shader_TreeModel_wind, 0.03f * phase);
  U(g_shader_TreeModel_windstrength, 0.08f * wind.speed);
  ULpos(g_shader_TreeModel_lpos);
  // Uses wind.angle directly, without the 180° mirror that useTerrain applies to the cloud drift.
  const float d = wind.angle * 0.017453292f;
  U(g_shader_TreeModel_windrot, std::sin(d), std::cos(d));
  // The integer LOD fade is sent as a float.
  U(g_shader_TreeModel_treelodalpha1, static_cast<float>(treelodalpha1));
  U(g_shader_TreeModel_ShadowPower, ShadowPower(shadow));
  FarBounds(g_shader_TreeModel_far_d);
  ShadowSize(g_shader_TreeModel_shadowsize);
  ShadowTexSize(fx_treemodel);
  U(g_shader_TreeModel_texscale, kTexScale);
  WindXY(g_shader_TreeModel_windxy);
  U(g_shader_TreeModel_shadowscale, cloudsshadowscale);
  UCam(g_shader_TreeModel_cam);
  U(g_shader_TreeModel_fogscale, fogscale);
}

// The same uniforms as useTreeModel apart from "windrot", uploaded in a different order.
void useTreeBarkModel(float phase, float shadow) {
  if (!Bind(fx_treebarkmodel)) return;
  U(g_shader_TreeBarkModel_wind, 0.03f * phase);
  U(g_shader_TreeBarkModel_windstrength, 0.08f * wind.speed);
  U(g_shader_TreeBarkModel_modyf, Modyf());
  U(g_shader_TreeBarkModel_sunpower, P3());
  U(g_shader_TreeBarkModel_fogcolors, fogcolor[0]);
  ULpos(g_shader_TreeBarkModel_lpos);
  U(g_shader_TreeBarkModel_treelodalpha1, static_cast<float>(treelodalpha1));
  U(g_shader_TreeBarkModel_ShadowPower, ShadowPower(shadow));
  FarBounds(g_shader_TreeBarkModel_far_d);
  ShadowSize(g_shader_TreeBarkModel_shadowsize);
  ShadowTexSize(fx_treebarkmodel);
  U(g_shader_TreeBarkModel_texscale, kTexScale);
  WindXY(g_shader_TreeBarkModel_windxy);
  U(g_shader_TreeBarkModel_shadowscale, cloudsshadowscale);
  UCam(g_shader_TreeBarkModel_cam);
  U(g_shader_TreeBarkModel_fogscale, fogscale);
}

void useTree() {
  if (!Bind(fx_trees)) return;
  U(g_shader_trees_sunpower, P3());
  FogPair(g_shader_trees_fogcolors, g_shader_trees_fogscale);
  U(g_shader_trees_modyf, Modyf());
  UCam(g_shader_trees_cam);
  // 30 is subtracted in integer arithmetic before the conversion, so treelodalpha2 = 100 sends
  // 70.0.
  U(g_shader_trees_treelodalpha2, static_cast<float>(treelodalpha2 - 30));
  U(g_shader_trees_texscale, kTexScale);
  WindXY(g_shader_trees_windxy);
  U(g_shader_trees_shadowscale, cloudsshadowscale);
  ULpos(g_shader_trees_lpos);
  U(g_shader_trees_texturescale, terrain_tex_scale);
  // Sways with windparam rather than with the caller's phase or wind.speed.
  U(g_shader_trees_wind, 0.03f * windparam);
}

void useBTree(float sh) {
  if (!Bind(fx_btrees)) return;
  UCam(g_shader_btrees_cam);
  U(g_shader_btrees_treelodalpha2, static_cast<float>(treelodalpha2 - 30));
  U(g_shader_btrees_sh, sh);
  U(g_shader_btrees_wind, 0.03f * windparam);
}

void useGrass(float shadow) {
  if (!Bind(fx_grass)) return;
  U(g_shader_grass_tersize, kTexScale);
  U(g_shader_grass_ShadowPower, ShadowPower(shadow));
  U(g_shader_grass_texturescale, terrain_tex_scale);
  U(g_shader_grass_sunpower, P6());
  WindXY(g_shader_grass_winds);
  U(g_shader_grass_shadowscale, cloudsshadowscale);
  FarBounds(g_shader_grass_far_d);
  ShadowTexSize(fx_grass);
}

void useGrass2(float phase, float shadow) {
  if (!Bind(fx_grass2)) return;
  U(g_shader_Grass2_tersize, kTexScale);
  // Grass sways with larger phase steps than the trees (0.2 against 0.03) and with a much smaller
  // strength per unit of wind speed (0.004 against 0.08).
  U(g_shader_Grass2_wind, 0.2f * phase);
  U(g_shader_Grass2_windstrength, 0.004f * wind.speed);
  U(g_shader_Grass2_ShadowPower, ShadowPower(shadow));
  U(g_shader_Grass2_texturescale, terrain_tex_scale);
  U(g_shader_Grass2_sunpower, P6());
  WindXY(g_shader_Grass2_winds);
  U(g_shader_Grass2_shadowscale, cloudsshadowscale);
  FarBounds(g_shader_Grass2_far_d);
  ShadowTexSize(fx_grass2);
}

void useFlares() {
  if (!Bind(fx_flares)) return;
  U(g_shader_flares_fogcolors, fogcolor[0]);
  // P7 is 0.36 at Night 0 and falls to −0.04 at Night 1.
  U(g_shader_flares_sunpower, P7());
  ULpos(g_shader_flares_lpos);
}

void useRain(float ymodyf) {
  if (!Bind(fx_rain)) return;
  // Drops with the camera height and stops at a floor of 0.01: cam.y 0 gives 0.1, and from cam.y
  // 45 upward the result is 0.01.
  U(g_shader_rain_posy, std::fmax(0.01f, 0.1f - 0.002f * cam.y));
  U(g_shader_rain_modyf, Modyf());
  U(g_shader_rain_ymodyf, ymodyf);
}

void useClouds(bool black) {
  if (!Bind(fx_clouds)) return;
  ULpos(g_shader_clouds_sunpos);
  U(g_shader_clouds_clouds_col, 1.0f - Night());
  // The flag is inverted: black = true uploads 0.
  U(g_shader_clouds_black, black ? 0.0f : 1.0f);
  // From clear to fully overcast the sun distance term goes from 0.7 to 0.2, and the shadow height
  // term goes from 0.6 to 1.1.
  U(g_shader_clouds_dist_sun_cloud, 0.7f - 0.5f * Overcast());
  U(g_shader_clouds_y_cloud_shadow, 0.6f + 0.5f * Overcast());
}

void useSky(float sbc, float con) {
  // By day the dusk and night pictures are mixed in with no weight, and deep in the night the
  // night picture covers the others: the variants leave out the reads that cannot show.
  unsigned int program = fx_sky;
  // Example: con 0.2 picks the day variant, 0.9 the night variant, and 0.5 the full sky program.
  if (con <= 0.25f) program = fx_sky_day;
  else if (con >= 0.86f) program = fx_sky_night;
  // A variant that was not built falls back to the full program, which blends all the pictures.
  if (!program || program == FallbackProgram()) program = fx_sky;
  if (!Bind(program)) return;
  U(VariantUniform(program, fx_sky, g_shader_sky_sbc, "sbc"), sbc);
  U(VariantUniform(program, fx_sky, g_shader_sky_con, "con"), con);
}

void useRays(float sampleDist, float sampleStrength, float ralpha, int x, int y) {
  if (!Bind(fx_rays)) return;
  U(g_shader_rays_sampleDist, sampleDist);
  U(g_shader_rays_sampleStrength, sampleStrength);
  // Whole-number steps of 1/100 of the small framebuffer.
  // In 64 bits: the projected sun can lie far off the screen.
  const long long sx = rozmx > 0 ? static_cast<long long>(x) * 100 / rozmx : 0;
  const long long sy = rozmy > 0 ? static_cast<long long>(y) * 100 / rozmy : 0;
  U(g_shader_rays_sunf, static_cast<float>(sx) * 0.01f, static_cast<float>(sy) * 0.01f);
  U(g_shader_rays_ralpha, ralpha);
}

void useAlphaRays(float alpha) {
  if (Bind(fx_alpharays)) U(g_shader_alpharays_alpha, alpha);
}

void useDof() {
  if (!Bind(fx_dof)) return;
  const float n = Night();
  // With n = 0 and ef_con = 1, the contrast is 2.2 · 0.4 = 0.88.
  U(g_shader_dof_con, (n + 2.2f * ef_con) * (n + 0.4f));
  U(g_shader_dof_col, n + ef_con * col_r, n + ef_con * col_g, n + ef_con * col_b);
  U(g_shader_dof_saturation, -0.3f);
  U(g_shader_dof_modyf, 0.8f - n);
  // With antialias at −1 the taps are almost on top of each other (0.001 pixel); otherwise they
  // are spread by 0.2 pixel.
  OffsetTable(antialias == -1 ? 0.001f : 0.2f, g_shader_dof_toffset);
}

void useMenu(float brt, float strengthdes, float con, float spread, float strength, float noise) {
  if (!Bind(fx_menu)) return;
  U(g_shader_menu_brt, brt);
  U(g_shader_menu_strength, strength);
  U(g_shader_menu_strengthdes, strengthdes);
  U(g_shader_menu_con, con);
  U(g_shader_menu_noise, noise);
  // Two fresh values in 0.00–0.99, in steps of 0.01, on every call. Each call draws twice from the
  // shared rand() sequence.
  const float r1 = static_cast<float>(rand() % 100) * 0.01f;
  const float r2 = static_cast<float>(rand() % 100) * 0.01f;
  U(g_shader_menu_ran, r1, r2);
  OffsetTable(spread, g_shader_menu_toffset);
}

namespace {

// The motion blur takes each pixel (x, y, depth mapped to -1..1, 1) through the inverse of this
// frame's view and the previous frame's view. Both are rigid moves (bottom row 0 0 0 1), so the
// homogeneous divides are by one and the step back is affine: the x and y of half the difference
// "here - before" are each a dot product of (u, v, depth, 1) with a row worked out here once,
// instead of two matrix products per pixel.
void MotionRows(const dMatrix& prev, const dMatrix& inv, float row[2][4]) {
  // p[j*4 + r] is the element at row r, column j, assuming dMatrix holds its 16 floats
  // contiguously from front.x.
  const float* p = &prev.front.x;  // column-major, as handed to GL
  const float* q = &inv.front.x;
  for (int r = 0; r < 2; r++) {
    double k[4];  // row r of (identity - prev * inv)
    for (int c = 0; c < 4; c++) {
      double sum = 0.0;
      // The sum is element (r, c) of prev · inv. When the view has not moved, that product is the
      // identity and both rows come out as zero, so there is no blur.
      for (int j = 0; j < 4; j++) sum += static_cast<double>(p[j * 4 + r]) * q[c * 4 + j];
      k[c] = (r == c ? 1.0 : 0.0) - sum;
    }
    // here = 2 * (u, v, depth) - 1 and 1; the half is the blur's own.
    for (int c = 0; c < 3; c++) row[r][c] = static_cast<float>(k[c]);
    // With here = (2u−1, 2v−1, 2d−1, 1), half of k·here is k0·u + k1·v + k2·d + 0.5·(k3 − k0 − k1
    // − k2), which is the dot product of (u, v, d, 1) with this row.
    row[r][3] = static_cast<float>(0.5 * (k[3] - k[0] - k[1] - k[2]));
  }
}
}  // namespace

void useMotion() {
  if (!Bind(fx_motion)) return;
  float row[2][4];
  MotionRows(g_pmatrix, g_mmatrix, row);
  glUniform4fv(g_shader_motion_motionX, 1, row[0]);
  glUniform4fv(g_shader_motion_motionY, 1, row[1]);
  // Stored only after the rows are built from the old value; reversing the two steps would compare
  // a frame with itself.
  g_pmatrix = g_amatrix;
}

void useTone() {
  if (!Bind(fx_tone)) return;
  U(g_shader_tone_avgluminance, avgluminance);
  U(g_shader_tone_whitePoint, 1.4f);
  U(g_shader_tone_exposure, 0.6f);
}

void useTone2() {
  if (!Bind(fx_tone)) return;
  U(g_shader_tone_avgluminance, avgluminance);
  U(g_shader_tone_whitePoint, 2.0f);
  U(g_shader_tone_exposure, 1.4f);
}

void useFinal(float w, float h) {
  // On Intel graphics nothing is bound or uploaded, so the previously current program stays in
  // use.
  if (graphicsisintel) return;
  if (Bind(fx_final)) U(g_shader_final_rt_wh, w, h);
}

void useFinalAO(float w, float h) {
  if (Bind(fx_final_ao)) U(g_shader_final_ao_rt_wh, w, h);
}

void useBokehRays(float alpha, float cut) {
  if (!Bind(fx_bokeh_rays)) return;
  U(g_shader_bokeh_rays_raysAlpha, alpha);
  U(g_shader_bokeh_rays_raysCut, cut);
}

void useSlight(float offset) {
  // Advanced before the bind, so the clock keeps running even when the program is unavailable.
  timecs += 0.008f * g_rt;
  if (!Bind(fx_slight)) return;
  U(g_shader_slight_timer, timecs);
  U(g_shader_slight_blur_offset, offset, offset);
}

void useBlur0(float x, float alpha) {
  if (!Bind(fx_blur0)) return;
  // Unlike BlurOffset, this sends a single step of x/512 on both axes.
  U(g_shader_blur0_offset, x / 512.0f, x / 512.0f);
  U(g_shader_blur0_alpha, alpha);
}

void useBlur1(float x, float alpha) {
  if (!Bind(fx_blur1)) return;
  BlurOffset(g_shader_blur1_offset, x);
  U(g_shader_blur1_alpha, alpha);
}

void useBlur2(float x, float alpha) {
  if (!Bind(fx_blur2)) return;
  BlurOffset(g_shader_blur2_offset, x);
  U(g_shader_blur2_alpha, alpha);
}

void useSSBlur1(float x) {
  if (Bind(fx_ssblur1)) BlurOffset(g_shader_ssblur1_offset, x);
}

void useSSBlur2(float x) {
  if (Bind(fx_ssblur2)) BlurOffset(g_shader_ssblur2_offset, x);
}

void useToglow(float strength) {
  if (Bind(fx_toglow)) U(g_shader_toglow_strength, strength);
}

void useTorbs(float rvis) {
  if (Bind(fx_torbs)) U(g_shader_torbs_rvis, rvis);
}

void useTorbsBloom(float rvis) {
  if (Bind(fx_torbs_bloom)) U(g_shader_torbs_bloom_rvis, rvis);
}

void useHangb(float strength) {
  if (Bind(fx_hangb)) U(g_shader_hangb_strength, strength);
}

void useOrbsd(float col, float cut) {
  if (!Bind(fx_orbsd)) return;
  U(g_shader_orbsd_col, col);
  U(g_shader_orbsd_cut, cut);
}

void useTv(float timer) {
  if (Bind(fx_tv)) U(g_shader_tv_timer, timer);
}

void useOrbs(float col, float cut) {
  if (!Bind(fx_orbs)) return;
  U(g_shader_orbs_col, col);
  U(g_shader_orbs_cut, cut);
}

void useNoise(float timer) {
  if (Bind(fx_noise)) U(g_shader_noise_timer, timer);
}

void useDepth(float alpha) {
  if (Bind(fx_depth)) U(g_shader_depth_alpha, alpha);
}

void useWaterdrops() {
  if (Bind(fx_waterdrops)) U(g_shader_waterdrops_timer, waterdropstimer);
  // Advanced after the upload and whether or not the bind succeeded.
  waterdropstimer += 0.006f * g_rt;
}

void useGlass() {
  if (Bind(fx_glass)) U(g_shader_glass_timer, raintime);
}

void useDepth2() {
  if (!Bind(fx_depth2)) return;
  // Points the sampler at texture unit 0; the location is looked up by name on every call.
  glUniform1i(glGetUniformLocation(fx_depth2, "depthtexture"), 0);
  // For example ble1 = 500 and ble2 = 3 upload (0.5, 300).
  U(g_shader_depth2_dep, 0.001f * static_cast<float>(ble1), 100.0f * static_cast<float>(ble2));
}

void useGeo() {
  // A fixed light position, not the lp that the other binders use.
  if (Bind(fx_geo)) U(g_shader_geo_lpos, -102.67109f, 330.0f, -235.41025f);
}

void useTerrainNormalBeg() {
  // The bind result is ignored, so the textures are bound even if the program is missing.
  Bind(fx_terrain_normal);
  if (!glActiveTexture) return;
  // Units 2 and 1 are filled first so that unit 0 ends up active, which is what later texture
  // binds expect.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, rocknormaltexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, dirtnormaltexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, terrainnormaltexture);
}

// The only binder that leaves no program current; it closes the pass that useTerrainNormalBeg
// opens.
void useTerrainNormalEnd() { Bind(0); }

// These programs need no per-call values, so binding them is all there is to do.
void useRed() { Bind(fx_red); }
void useBirds() { Bind(fx_birds); }
void useBokeh() { Bind(fx_bokeh); }
void useAlphamap() { Bind(fx_alphamap); }
void useAlphaminimap() { Bind(fx_alphaminimap); }
void useBNormal() { Bind(fx_bnormal); }
void useBlackter() { Bind(fx_blackter); }
void useGAA() { Bind(fx_gaa); }
void useGAAAO() { Bind(fx_gaa_ao); }
void useSingleFlare() { Bind(fx_singleflare); }
void useLeafs() { Bind(fx_leafs); }
void useNormal() { Bind(fx_normal); }
void useSSAO() { Bind(fx_ssao); }
void useNormalDepthAlpha() { Bind(fx_normaldepth_alpha); }
void useCombination() { Bind(fx_combination); }
void useSearchlight() { Bind(fx_searchlight); }
void useBloom() { Bind(fx_bloom); }
void useMenubutton() { Bind(fx_menubutton); }
void useNormalDepth() { Bind(fx_normaldepth); }
