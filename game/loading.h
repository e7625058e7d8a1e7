// The global asset tables every module reads by slot number (sound effects, music, textures, the
// fixed models, helipad lights), the loader that fills them at start-up, the model-list reader
// ("#m_model", "#b_model", ... lines) for the global and per-map lists, and the loading screen
// with its tips, mission description and the start-up films. Leans on the texture cache, the
// sound module, the model record, the film player and the font and render primitives.
#pragma once

#include <GL/glew.h>

#include "TAV_Ms3d_model.h"
#include "tav_sound_openal.h"

#include <cstdio>

constexpr int MAX_SFX = 40;
constexpr int MAX_MUSIC = 25;
constexpr int MAX_TEXTURES = 300;
constexpr int MAX_MODELS = 300;
constexpr int MAX_HELIPAD_LIGHTS = 10;
constexpr int MAX_LOAD_TEXTS = 100;
constexpr int MAX_SHIPS_IN_LIST = 20;
constexpr int MAX_ACTOR_SOURCES = 27;
constexpr int MAX_ANIMATION_SOURCES = 30;

// Slot 0 menu music, 1..6 action tracks, 7 success jingle, 8 failure jingle.
extern TAV_Sound music[MAX_MUSIC];
extern TAV_Sound sfx[MAX_SFX];
extern GLuint gTexture[MAX_TEXTURES];
// m_model, b_model and g_model_mission_target are the start-up module's static tables.
extern bool global_m_model[MAX_MODELS];  // filled by the global list: kept across map lists
extern bool global_b_model[MAX_MODELS];
extern int g_last_buildind_index;        // highest building-model slot loaded + 1
extern float g_helipad_light[MAX_HELIPAD_LIGHTS][4];
extern int g_helipad_light_num;
extern float g_workstation[4];
extern bool tav_set_lod;  // model-list loads look for level-of-detail files

extern TAV_Ms3d_model g_model_skysphere, g_model_defaultdisk, g_model_defaultsphere,
    g_model_defaultsmallsphere;
extern TAV_Ms3d_model c_model[4];     // clock and its hands
extern TAV_Ms3d_model menu_model[7];  // menu props (slot 3 unused)

extern GLuint loadingTexture, ssao_texture_noise;
extern GLuint g_gui_border_l, g_gui_border_r, g_gui_border_u, g_gui_border_d, g_gui_border_c,
    g_gui_border_ld, g_gui_border_lu, g_gui_border_rd, g_gui_border_ru;
extern GLuint gt_flight, gt_door, gt_landing, gt_put, gt_sight;
extern GLuint gt_map_arrow, gt_map_target, gt_map_target_dir, gt_map_heli_target;
// Height picture of the previewed map (the hangar loads it); the sea's shore depth reads it.
extern GLuint gt_heightmap;

// Per-map terrain textures (LoadingTerrainTextures) and the map's screenshot strip.
extern GLuint grasstexture, terrainnormaltexture, rocktexture, rocknormaltexture, sandtexture,
    roadmaptexture, dirttexture, dirtnormaltexture, grassdecal, treesdecal, detailtexture,
    detailNtexture, groundtexture, minimaptex, shotstexture;
// The ground program's packed pairs: the map's normal map with the road map in alpha, and the
// dirt normal map (red, green) with the rock normal map (blue, alpha).
extern GLuint terrainnormalroadtexture, dirtrocknormaltexture;

// ---- Loaders ----
void ClearData();
void loading();
void TAV_LoadList(const char* path, bool global);
bool TAV_LoadModelList(const char* path, bool global);
void TAV_LoadModel(char* line, int length, bool global);
GLuint C_LoadTexture(const char* path);
TAV_Sound C_LoadSound(const char* path);
bool TAV_ParameterGetFloat(char* line, char* key, float& out);
bool TAV_ParameterGetInt(char* line, char* key, int& out);
void TAV_Ms3dModelTexturePNGtoDDS(TAV_Ms3d_model* model);
// Reads a keyword file line by line (a line ends at '\n' or a 0xFF byte; the end of the file ends
// the last line; lines longer than 255 characters are cut) and hands each to handle. False when
// the file cannot be opened.
bool ReadKeywordLines(const char* path, void (*handle)(char* line, int length, void* user),
                      void* user);

// Releases what the loader loaded, in the shutdown order, while the GL context still exists
// (so no model or texture destructor meets a dead context at process exit):
void FreeLoadedModels();    // fixed models, clock, menu props, person and animation sources
void FreeLoadedTextures();  // gTexture 1..299 and the single textures of this module
void FreeLoadedSounds();    // sfx then music

// ---- Loading screen and films ----
struct t_loadtext {
  float x;  // fraction of the screen width
  float y;  // fraction of the screen height from the top
  char text[100];
};
extern t_loadtext loadtext[MAX_LOAD_TEXTS];
extern int ileloadtext;           // records read (the last is the terminator)
extern float actualloadingtext;   // current tip (whole part)
extern float mark;                // spinner angle, degrees

void loadingstart();
void loadingtab();
// Called at each redraw of the loading screen (tests follow the level steps with it).
extern void (*g_loading_redraw_trace)();
void LoadLoadingText(int map);
// Reads the tips of an open loading.txt into loadtext (places clamped to the screen); returns
// ileloadtext. map only names the map in log lines.
int ReadLoadingTips(FILE* f, int map);
void LoadingTerrainTextures(int map);
void ChangeLoadingTexture(int n);
void LoadingMissionDesc(const char* text);
void LogToScreen(const char* text);
// Splits text into the description's lines (about 50 characters, broken at blanks); at most
// maxLines lines of lineSize bytes each. Returns the number of lines.
int WrapMissionDesc(const char* text, char (*lines)[64], int maxLines);
// Advances the current tip by seconds of loading (wraps to 0 past the last tip).
void AdvanceLoadingTip(float seconds);
