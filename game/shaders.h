// The GLSL programs and their binders. Each binder binds its program and sets its uniforms; for
// now the vehicle binders bind a small lit program that applies their model matrix, the round mask
// its own small program, the other lit and textured passes the fixed-function pipeline (program 0) and the screen effects a trivial
// program that draws nothing; the shader renderer fills them. LoadShaders also writes, once, the log line naming the renderer parts that are still
// stand-ins. Leans on OpenGL.
#pragma once

void LoadShaders();
void RemoveShaders();
void RenewShader();
// The program the effect binders bind for now (0 before LoadShaders or without GLSL).
unsigned int EffectStandInProgram();
// The program the vehicle binders bind for now (0 before LoadShaders or without GLSL).
unsigned int VehicleStandInProgram();
// The round-mask program useAlphaminimap binds (0 before LoadShaders or without GLSL).
unsigned int MaskProgram();
// The log line of the renderer parts that are stand-ins.
const char* RendererStandInsText();

void useHeli(float* matrix, float a, float b, float c, float d, float e);
void useCockpit(float a, float height, float b, float d);
void useMan(float a, float height, float c, float d);
void useRotor(float* matrix);
void useNormal();
void useSingleFlare();
void useRope(float* m, float a, float b, float c);
void useSky(float overcast, float brightness);
void useAlphaminimap();
void useRed();
void useBlackter();
void useRays(float distance, float strength, float alpha, int sunX, int sunY);
void useSSAO();
void useSSBlur1(float v);
void useSSBlur2(float v);
void useTerrainLow(float clipLevel);
void useFinal(float width, float height);
void useBlur1(float offset, float alpha);
void useFoam(float timer);
void useSlight(float v);
void useOrbsd(float strength, float cut);
void useTone();

// ---- Stand-ins until the GLSL program table has them: the weather, particle, bird, grass, leaf
// and tree-billboard binders bind the program that draws nothing (their programs decode packed
// vertex data); the tree-model binders make the fixed pipeline current, which then places the
// models itself; the shadow-pass tree programs are 0 and the uniform locations the tree and grass
// drawing reads are -1 (the drawing skips them).
void useFlares();
void useClouds(bool black);
void useRain(float ymodyf);
void useBirds();
void useGrass(float shadow);
void useGrass2(float phase, float shadow);
void useLeafs();
void useTree();
void useBTree(float sh);
void useTreeModel(float phase, float shadow);
void useTreeBarkModel(float phase, float shadow);
extern unsigned int fx_btreemodel, fx_btreebarkmodel;
extern int g_shader_TreeModel_mat, g_shader_TreeModel_alpha;
extern int g_shader_TreeBarkModel_mat, g_shader_TreeBarkModel_alpha;
extern int g_shader_bTreeModel_mat, g_shader_bTreeModel_alpha, g_shader_bTreeModel_wind,
    g_shader_bTreeModel_windstrength, g_shader_bTreeModel_cam, g_shader_bTreeModel_treelodalpha1,
    g_shader_bTreeModel_windrot;
extern int g_shader_bTreeBarkModel_mat, g_shader_bTreeBarkModel_alpha, g_shader_bTreeBarkModel_wind,
    g_shader_bTreeBarkModel_windstrength, g_shader_bTreeBarkModel_cam,
    g_shader_bTreeBarkModel_treelodalpha1;
extern int g_shader_Grass2_pos;
