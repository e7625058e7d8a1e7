// The GLSL program table: every program is built at start-up from its files in the shader folder
// and held in `fx_<name>`; the cached uniform locations `g_shader_<program>_<uniform>`; the
// binders `use<Name>` that make a program current and upload the values that change per frame or
// per call, with the shared weather, daylight, fog, wind and shadow values they read. A shader
// file that is missing or empty, or a program that does not compile or link, is logged and the
// small built-in fallback program takes its place. Leans on OpenGL (GLEW), the text-file reader,
// the log, the cascaded shadows and the frame loop's weather and camera globals.
//
// Matrix uniforms ("modelview", "mat") hold a placement with the placement's rows as the GLSL
// matrix's rows: the binders upload the caller's dMatrix floats transposed, and code that sets
// them per object does the same (glUniformMatrix4fv with GL_TRUE on a dMatrix, or GL_FALSE on
// its transpose); the programs place a vertex with `gl_Vertex * modelview`. The tree programs'
// "alpha" is a float (the fade distance) in the near-tree programs and a vec2 (distance, cut
// offset) in the silhouette programs.
#pragma once

#include "dMatrix.h"

// ---- the program table ---------------------------------------------------------------------
#define TAV_SHADER_PROGRAMS(X)                                                                  \
  X(torbs) X(motion) X(gaa) X(orbs) X(orbsd) X(toglow) X(waterdrops) X(blur0) X(glass) X(map)   \
  X(alphamap) X(alphaminimap) X(blur1) X(blur2) X(ssblur1) X(ssblur2) X(alpharays) X(menubutton) \
  X(birds) X(terrain) X(terrainlow) X(clouds) X(rain) X(rays) X(water) X(trees) X(btrees)       \
  X(treemodel) X(btreemodel) X(treebarkmodel) X(btreebarkmodel) X(foam) X(grass) X(grass2)      \
  X(model) X(man) X(building) X(sbuilding) X(bbuilding) X(blackter) X(geo) X(sky) X(flares)     \
  X(singleflare) X(leafs) X(depth) X(depth2) X(bloom) X(slight) X(noise) X(cockpit) X(heli)     \
  X(helimenu) X(hangar) X(hangb) X(red) X(rotor) X(tv) X(final) X(rope) X(searchlight) X(tone)  \
  X(menu) X(dof) X(ssao) X(combination) X(normaldepth) X(normaldepth_alpha) X(bokeh) X(bnormal) \
  X(normal) X(terrain_normal) X(deferred_light_point) X(snow)

#define TAV_DECLARE_PROGRAM(name) extern unsigned int fx_##name;
TAV_SHADER_PROGRAMS(TAV_DECLARE_PROGRAM)
#undef TAV_DECLARE_PROGRAM
// The same files built with a define, merging two full-screen passes into one: anti-aliasing with
// the ambient-occlusion multiply (final, gaa), the lens blur with the god rays added (bokeh) and
// the lens orbs with the bloom added (torbs).
// The fallback program when one could not be built; 0 before LoadShaders.
extern unsigned int fx_final_ao, fx_gaa_ao, fx_bokeh_rays, fx_torbs_bloom;
// The building silhouette program without the cut (models whose colour map is never cut); the sky
// by day (clear and overcast pictures only) and deep in the night (the night picture only); the
// buildings without rain (no wet walls).
extern unsigned int fx_bbuilding_solid, fx_sky_day, fx_sky_night, fx_building_dry, fx_terrain_nospot;
// The ground wholly beyond the fine normal maps' reach, with and without the searchlight.
extern unsigned int fx_terrain_far, fx_terrain_far_nospot;

// ---- cached uniform locations: X(program prefix, name suffix, uniform) ------------------------
#define TAV_SHADER_LOCATIONS(X)                                                                  \
  X(terrain, shadowsize, "shadowsize") X(terrain, shadowbias, "shadowbias")                      \
  X(terrain, sunpower, "sunpower") X(terrain, fogcolors, "fogcolors")                            \
  X(terrain, fogscale, "fogscale") X(terrain, lpos, "lpos") X(terrain, modyf, "modyf")           \
  X(terrain, texturescale, "texturescale") X(terrain, ShadowPower, "ShadowPower")                \
  X(terrain, shadowdistfade, "shadowdistfade") X(terrain, far_d, "far_d")                        \
  X(terrain, windxy, "windxy") X(terrain, shadowscale, "shadowscale")                            \
  X(terrain, LightPower, "LightPower")                                                           \
  X(terrain, cascadescale, "cascadescale") X(terrain, cascadeoffset, "cascadeoffset")         \
  X(terrainlow, sunpower, "sunpower") X(terrainlow, fogcolors, "fogcolors")                      \
  X(terrainlow, fogscale, "fogscale") X(terrainlow, lpos, "lpos") X(terrainlow, poziom, "poziom") \
  X(terrainlow, modyf, "modyf") X(terrainlow, texturescale, "texturescale")                      \
  X(terrainlow, landcut, "landcut")                                                              \
  X(water, viewpos, "viewpos") X(water, lightpos, "lightpos") X(water, time, "time")             \
  X(water, time2, "time2") X(water, modyf, "modyf") X(water, specularpower, "specularpower")     \
  X(water, texscale, "texscale") X(water, shadowscale, "shadowscale") X(water, windxy, "windxy") \
  X(water, alp, "alp") X(water, LightPower, "LightPower")                                        \
  X(foam, timer, "timer") X(foam, fogcolors, "fogcolors") X(foam, fogscale, "fogscale")          \
  X(foam, modyf, "modyf")                                                                        \
  X(Building, modelview, "modelview") X(Building, lpos, "lpos") X(Building, sunpower, "sunpower") \
  X(Building, fogcolors, "fogcolors") X(Building, fogscale, "fogscale")                          \
  X(Building, modyf, "modyf") X(Building, modyf2, "modyf2")                                      \
  X(Building, specularpower, "specularpower") X(Building, ShadowPower, "ShadowPower")            \
  X(Building, shadowsize, "shadowsize") X(Building, shadowdistfade, "shadowdistfade")            \
  X(Building, far_d, "far_d") X(Building, specularcolor, "specularcolor")                        \
  X(Building, cascadescale, "cascadescale") X(Building, cascadeoffset, "cascadeoffset")          \
  X(Building, texscale, "texscale") X(Building, windxy, "windxy")                                \
  X(Building, shadowscale, "shadowscale") X(Building, alphazero, "alphazero")                    \
  X(Building, LightAtten, "LightAtten") X(Building, raindens, "raindens")                        \
  X(Building, LightPower, "LightPower")                                                          \
  X(sBuilding, modelview, "modelview") X(sBuilding, alphazero, "alphazero")                      \
  X(sBuilding, lpos, "lpos") X(sBuilding, sunpower, "sunpower")                                  \
  X(sBuilding, fogcolors, "fogcolors") X(sBuilding, fogscale, "fogscale")                        \
  X(sBuilding, modyf, "modyf") X(sBuilding, specularpower, "specularpower")                      \
  X(sBuilding, roty, "roty")                                                                     \
  X(bBuilding, modelview, "modelview") X(bBuilding, alphazero, "alphazero")                      \
  X(model, modelview, "modelview") X(model, lightpos, "lightpos") X(model, sunpower, "sunpower") \
  X(model, fogcolors, "fogcolors") X(model, fogscale, "fogscale") X(model, modyf, "modyf")       \
  X(model, mirror, "mirror") X(model, ShadowPower, "ShadowPower") X(model, b4r, "b4r")           \
  X(model, refr, "refr") X(model, LightAtten, "LightAtten") X(model, LightPower, "LightPower")   \
  X(model, shadowsize, "shadowsize") X(model, shadowdistfade, "shadowdistfade")                  \
  X(model, far_d, "far_d")                                                                       \
  X(rope, shadowsize, "shadowsize") X(rope, shadowbias, "shadowbias")                            \
  X(rope, modelview, "modelview") X(rope, sunpower, "sunpower") X(rope, fogcolors, "fogcolors")  \
  X(rope, fogscale, "fogscale") X(rope, modyf, "modyf") X(rope, mirror, "mirror")                \
  X(rope, ShadowPower, "ShadowPower") X(rope, refr, "refr") X(rope, fard, "far_d")               \
  X(heli, modelview, "modelview") X(heli, rainpower, "rainpower") X(heli, screenwh, "screenwh")  \
  X(heli, lightpos, "lightpos") X(heli, sunpower, "sunpower") X(heli, fogcolors, "fogcolors")    \
  X(heli, fogscale, "fogscale") X(heli, modyf, "modyf") X(heli, mirror, "mirror")                \
  X(heli, envex, "envex") X(heli, ShadowPower, "ShadowPower") X(heli, b4r, "b4r")                \
  X(heli, refr, "refr") X(heli, far_d, "far_d") X(heli, raintimer, "raintimer")                  \
  X(rotor, modelview, "modelview") X(rotor, sunpower, "sunpower")                                \
  X(rotor, fogcolors, "fogcolors") X(rotor, fogscale, "fogscale") X(rotor, modyf, "modyf")       \
  X(cockpit, lightpos, "lightpos") X(cockpit, fogcolors, "fogcolors")                            \
  X(cockpit, fogscale, "fogscale") X(cockpit, modyf, "modyf") X(cockpit, mirror, "mirror")       \
  X(cockpit, glassenv, "glassenv") X(cockpit, ShadowPower, "ShadowPower")                        \
  X(cockpit, refr, "refr") X(cockpit, yy, "yy") X(cockpit, far_d, "far_d")                       \
  X(man, lightpos, "lightpos") X(man, sunpower, "sunpower") X(man, fogcolors, "fogcolors")       \
  X(man, fogscale, "fogscale") X(man, modyf, "modyf") X(man, mirror, "mirror")                   \
  X(man, ShadowPower, "ShadowPower") X(man, refr, "refr") X(man, yy, "yy")                       \
  X(man, far_d, "far_d") X(man, shadowsize, "shadowsize")                                        \
  X(hangar, lightpos, "lightpos") X(hangar, envex, "envex") X(hangar, black, "black")            \
  X(hangar, ShadowPower, "ShadowPower") X(hangar, far_d, "far_d")                                \
  X(helimenu, envex, "envex")                                                                    \
  X(TreeModel, alpha, "alpha") X(TreeModel, mat, "mat") X(TreeModel, modyf, "modyf")             \
  X(TreeModel, sunpower, "sunpower") X(TreeModel, fogcolors, "fogcolors")                        \
  X(TreeModel, wind, "wind") X(TreeModel, windstrength, "windstrength")                          \
  X(TreeModel, lpos, "lpos") X(TreeModel, windrot, "windrot")                                    \
  X(TreeModel, treelodalpha1, "treelodalpha1") X(TreeModel, ShadowPower, "ShadowPower")          \
  X(TreeModel, far_d, "far_d") X(TreeModel, shadowsize, "shadowsize")                            \
  X(TreeModel, texscale, "texscale") X(TreeModel, windxy, "windxy")                              \
  X(TreeModel, shadowscale, "shadowscale") X(TreeModel, cam, "cam")                              \
  X(TreeModel, fogscale, "fogscale")                                                             \
  X(TreeBarkModel, alpha, "alpha") X(TreeBarkModel, mat, "mat")                                  \
  X(TreeBarkModel, wind, "wind") X(TreeBarkModel, windstrength, "windstrength")                  \
  X(TreeBarkModel, windrot, "windrot") X(TreeBarkModel, modyf, "modyf")                          \
  X(TreeBarkModel, sunpower, "sunpower") X(TreeBarkModel, fogcolors, "fogcolors")                \
  X(TreeBarkModel, lpos, "lpos") X(TreeBarkModel, treelodalpha1, "treelodalpha1")                \
  X(TreeBarkModel, ShadowPower, "ShadowPower") X(TreeBarkModel, far_d, "far_d")                  \
  X(TreeBarkModel, shadowsize, "shadowsize") X(TreeBarkModel, texscale, "texscale")              \
  X(TreeBarkModel, windxy, "windxy") X(TreeBarkModel, shadowscale, "shadowscale")                \
  X(TreeBarkModel, cam, "cam") X(TreeBarkModel, fogscale, "fogscale")                            \
  X(bTreeModel, alpha, "alpha") X(bTreeModel, mat, "mat") X(bTreeModel, cam, "cam")              \
  X(bTreeModel, wind, "wind") X(bTreeModel, windstrength, "windstrength")                        \
  X(bTreeModel, windrot, "windrot") X(bTreeModel, treelodalpha1, "treelodalpha1")                \
  X(bTreeBarkModel, alpha, "alpha") X(bTreeBarkModel, mat, "mat")                                \
  X(bTreeBarkModel, cam, "cam") X(bTreeBarkModel, wind, "wind")                                  \
  X(bTreeBarkModel, windstrength, "windstrength") X(bTreeBarkModel, windrot, "windrot")          \
  X(bTreeBarkModel, treelodalpha1, "treelodalpha1")                                              \
  X(trees, sunpower, "sunpower") X(trees, fogcolors, "fogcolors") X(trees, fogscale, "fogscale") \
  X(trees, modyf, "modyf") X(trees, cam, "cam") X(trees, treelodalpha2, "treelodalpha2")         \
  X(trees, texscale, "texscale") X(trees, windxy, "windxy") X(trees, shadowscale, "shadowscale") \
  X(trees, lpos, "lpos") X(trees, texturescale, "texturescale") X(trees, wind, "wind")           \
  X(btrees, cam, "cam") X(btrees, treelodalpha2, "treelodalpha2") X(btrees, sh, "sh")            \
  X(btrees, wind, "wind")                                                                        \
  X(grass, tersize, "tersize") X(grass, ShadowPower, "ShadowPower")                              \
  X(grass, texturescale, "texturescale") X(grass, sunpower, "sunpower") X(grass, winds, "winds") \
  X(grass, shadowscale, "shadowscale") X(grass, far_d, "far_d")                                  \
  X(Grass2, pos, "pos") X(Grass2, tersize, "tersize") X(Grass2, wind, "wind")                    \
  X(Grass2, windstrength, "windstrength") X(Grass2, ShadowPower, "ShadowPower")                  \
  X(Grass2, texturescale, "texturescale") X(Grass2, sunpower, "sunpower")                        \
  X(Grass2, winds, "winds") X(Grass2, shadowscale, "shadowscale") X(Grass2, far_d, "far_d")      \
  X(flares, fogcolors, "fogcolors") X(flares, sunpower, "sunpower") X(flares, lpos, "lpos")      \
  X(rain, posy, "posy") X(rain, modyf, "modyf") X(rain, ymodyf, "ymodyf")                        \
  X(clouds, sunpos, "sunpos") X(clouds, clouds_col, "clouds_col") X(clouds, black, "black")      \
  X(clouds, dist_sun_cloud, "dist_sun_cloud") X(clouds, y_cloud_shadow, "y_cloud_shadow")        \
  X(sky, sbc, "sbc") X(sky, con, "con")                                                          \
  X(rays, sampleDist, "sampleDist") X(rays, sampleStrength, "sampleStrength")                    \
  X(rays, sunf, "sunf") X(rays, ralpha, "ralpha")                                                \
  X(alpharays, alpha, "alpha")                                                                   \
  X(dof, con, "con") X(dof, col, "col") X(dof, saturation, "saturation") X(dof, modyf, "modyf")  \
  X(dof, toffset, "toffset")                                                                     \
  X(menu, brt, "brt") X(menu, strength, "strength") X(menu, strengthdes, "strengthdes")          \
  X(menu, con, "con") X(menu, noise, "noise") X(menu, ran, "ran") X(menu, toffset, "toffset")    \
  X(motion, motionX, "motionX") X(motion, motionY, "motionY")                                    \
  X(tone, avgluminance, "avgLuminance") X(tone, whitePoint, "whitePoint")                        \
  X(tone, exposure, "exposure")                                                                  \
  X(final, rt_wh, "rt_wh")                                                                       \
  X(slight, timer, "timer") X(slight, blur_offset, "blur_offset")                                \
  X(blur0, offset, "offset") X(blur0, alpha, "alpha") X(blur1, offset, "offset")                 \
  X(blur1, alpha, "alpha") X(blur2, offset, "offset") X(blur2, alpha, "alpha")                   \
  X(ssblur1, offset, "offset") X(ssblur2, offset, "offset")                                      \
  X(toglow, strength, "strength") X(torbs, rvis, "rvis") X(hangb, strength, "strength")          \
  X(orbsd, col, "col") X(orbsd, cut, "cut") X(orbs, col, "col") X(orbs, cut, "cut")              \
  X(tv, timer, "timer") X(noise, timer, "timer") X(depth, alpha, "alpha")                        \
  X(waterdrops, timer, "timer") X(glass, timer, "timer") X(depth2, dep, "dep")                   \
  X(geo, lpos, "lpos")                                                                           \
  X(final_ao, rt_wh, "rt_wh") X(bokeh_rays, raysAlpha, "raysAlpha")                              \
  X(bokeh_rays, raysCut, "raysCut") X(torbs_bloom, rvis, "rvis")

#define TAV_DECLARE_LOCATION(prefix, suffix, uniform) extern int g_shader_##prefix##_##suffix;
TAV_SHADER_LOCATIONS(TAV_DECLARE_LOCATION)
#undef TAV_DECLARE_LOCATION

// ---- values the binders share ----------------------------------------------------------------
extern float fogscale;      // set by FogCalculates
extern float fogcolor[4];   // only the first element is used
extern float windsx, windsy;  // cloud-shadow scroll, advanced by useTerrain
extern float cloudsshadowscale;
extern float shadowbias;
extern float texCoordOffsets[48];  // 24 offsets of useDof and useMenu
extern float timecs, waterdropstimer, timerr, raintime;
extern dMatrix g_pmatrix;  // the motion-blur matrix of the previous useMotion
// Values owned by other modules that the binders read. The shader module holds weak stand-in
// definitions until those modules define them; the owners' definitions take their place.
#define TAV_OWNED_ELSEWHERE __attribute__((weak))
extern float watertimer TAV_OWNED_ELSEWHERE, watertimer2 TAV_OWNED_ELSEWHERE;  // water wave phases
extern float terrain_tex_scale TAV_OWNED_ELSEWHERE;  // terrain texture scale of the map (1.0)
extern int treelodalpha1 TAV_OWNED_ELSEWHERE, treelodalpha2 TAV_OWNED_ELSEWHERE;  // 60, 70

// Deferred-light targets, made by LoadShaders and freed by RemoveShaders.
// Size of the deferred-light buffers (the deferred-light module's): 768 x 576.
extern int g_fbo_deferred_light_w, g_fbo_deferred_light_h;
extern float avgluminance;  // average scene luminance for tone mapping (the post-process chain's)
extern unsigned int gt_normal;
extern unsigned int FBO_DEFERRED_FRAME, FBO_DEFERRED_FRAME_BUFFER;

// ---- loader ------------------------------------------------------------------------------------
void LoadShaders();
void RemoveShaders();
void RenewShader();
// Builds one program; 0 when GLSL is missing. A missing or empty file or a failed compile or link
// is logged and yields the fallback program (FallbackProgram()).
unsigned int LoadVertexFragmentShader(const char* vertexPath, const char* fragmentPath);
unsigned int LoadFragmentShader(const char* fragmentPath);
void printShaderInfoLog(unsigned int shader, const char* path);
void InitShaders();
// The small program that stands in for any program that could not be built: colour times the
// texture on unit 0 at the fixed-function position (0 before LoadShaders or without GLSL).
unsigned int FallbackProgram();
// The round-mask program the instruments draw with (fx_alphaminimap).
unsigned int MaskProgram();

// ---- per-frame values -------------------------------------------------------------------------
void FogCalculates();
void CountRainGlass();

// ---- binders ----------------------------------------------------------------------------------
void useBuilding(float* modelview, float shadow, bool alphazero);
// The program useBuilding binds: without rain, the one that leaves out the wet walls' reads.
unsigned int BuildingProgram();
// The ground's program: without the searchlight on, the variant that leaves out its cone.
unsigned int TerrainProgram();
// Where a uniform lies in `program`, a variant of `base` or base itself: the location cached for
// base when it is base, else looked up by name.
int VariantUniform(unsigned int program, unsigned int base, int cached, const char* name);
void useTerrain(float shadow);
// The program for ground lying wholly beyond the fine normal maps' reach (250 units), matching
// TerrainProgram's choice of searchlight; 0 when it could not be built. useFarTerrain binds it
// with the ground's values (the cloud shadows stay where useTerrain left them) and is false
// without it.
unsigned int FarTerrainProgram();
bool useFarTerrain(float shadow);
void useTerrainLow(float level);
void useWater(float* light, float alpha);
void useFoam(float t);
void useSBuilding(float roty);
void useModel(float* modelview, float mirror, float shadow, float b4r, float refr);
void useRope(float* modelview, float mirror, float shadow, float refr);
void useHeli(float* modelview, float mirror, float envex, float shadow, float b4r, float refr);
// The rain on the glass runs on by one step per useHeli; a part left out of a pass steps it too.
void StepHeliRain();
void useRotor(float* modelview);
void useCockpit(float mirror, float yy, float third, float refr);
void useMan(float mirror, float yy, float shadow, float refr);
void useHangar(float envex, float* light, float black);
void useHelimenu(float envex);
void useTreeModel(float phase, float shadow);
void useTreeBarkModel(float phase, float shadow);
void useTree();
void useBTree(float sh);
void useGrass(float shadow);
void useGrass2(float phase, float shadow);
void useFlares();
void useRain(float ymodyf);
void useClouds(bool black);
void useSky(float sbc, float con);
void useRays(float sampleDist, float sampleStrength, float ralpha, int x, int y);
void useAlphaRays(float alpha);
void useDof();
void useMenu(float brt, float strengthdes, float con, float spread, float strength, float noise);
void useMotion();
void useTone();
void useTone2();
void useFinal(float w, float h);
// The anti-aliasing passes that also multiply by the ambient occlusion on unit "aoMap" (2).
void useFinalAO(float w, float h);
void useGAAAO();
// The lens blur adding the god rays (unit 2, depth on unit 1): alpha as useAlphaRays, and the
// alpha test's reference (no ray where the alpha does not pass it; below 0 when the test is off).
void useBokehRays(float alpha, float cut);
void useSlight(float offset);
void useBlur0(float x, float alpha);
void useBlur1(float x, float alpha);
void useBlur2(float x, float alpha);
void useSSBlur1(float x);
void useSSBlur2(float x);
void useToglow(float strength);
void useTorbs(float rvis);
// The lens orbs with the bloom picture (unit 0) itself added, as useTorbs.
void useTorbsBloom(float rvis);
void useHangb(float strength);
void useOrbsd(float col, float cut);
void useTv(float timer);
void useOrbs(float col, float cut);
void useNoise(float timer);
void useDepth(float alpha);
void useWaterdrops();
void useGlass();
void useDepth2();
void useGeo();
void useTerrainNormalBeg();
void useTerrainNormalEnd();
void useRed();
void useBirds();
void useBokeh();
void useAlphamap();
void useAlphaminimap();
void useBNormal();
void useBlackter();
void useGAA();
void useSingleFlare();
void useLeafs();
void useNormal();
void useSSAO();
void useNormalDepthAlpha();
void useCombination();
void useSearchlight();
void useBloom();
void useMenubutton();
void useNormalDepth();
