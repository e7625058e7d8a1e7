// The front end as the shell sees it: option globals, the localized text table, the display-mode
// list, the flight state set by the menu and the hangar, and the blocking menu and profile loops.
// The globals live in menu.cpp, the options and language files in menu_options.cpp, the text files
// in menu_text.cpp (all light, no rendering); the screens in menu_screen.cpp, the level start in
// menu_level.cpp, the hangar in hangar.cpp.
#pragma once

#include <GL/glew.h>

#include <cstddef>

// ---- Localized texts: 1000 records of 1540 bytes ----
struct t_local_text {
  char menu[400];
  char value[40];
  char ingame[400];
  char key[100];
  char stats[100];
  char tutorial[400];
  char monitor[100];
};
extern t_local_text text[1000];

// ---- Options (ini.gam) ----
extern bool fullscreen;
extern int antialias;        // -1 off, 0, 8
extern bool anisotropy;
extern bool g_anisotropy_available;  // the renderer filters anisotropically (set at start-up)
extern bool showbloom;
extern int GFXDETAILS;       // 0..2
extern int DRAWRANGE;        // 100, 200, 300
extern int mousesens;        // 0..10
extern bool invertyaxis;
extern int maxlevels;
extern bool showmotionblur;
extern float soundvolume;
extern float musicvolume;
extern int texturedetails;   // 0..2
extern bool showdof;
extern bool g_heli_control_easy;
extern int g_collective_throttle;       // defined with the flight controls
extern float g_dead_zone;  // defined with the physics world
extern bool g_double_tap_collective;   // defined with the flight controls
extern int MAXTREESRANGE;    // tree range that follows the draw range: 50, 100, 150
extern int FX_PCF_QUALITY;   // single shadow map size that follows GFXDETAILS: 1024 at 0, else 2048

// ini.gam: 74 bytes; the file made at first start holds the first 64.
constexpr int OPTIONS_FILE_SIZE = 74;
constexpr int OPTIONS_FIRST_START_SIZE = 64;
// Applies the bytes of an options file to the option globals. A field past the end leaves its
// option unchanged; a value out of range gives the option its default and a log line. Returns the
// number of values that fell back.
int OptionsFromBytes(const unsigned char* data, size_t size);
// The bytes of ini.gam from the option globals, with the given screen size.
void OptionsToBytes(unsigned char out[OPTIONS_FILE_SIZE], int width, int height);
// Replaces ini.gam by its first `size` bytes from the option globals; false when it failed.
bool WriteOptionsFile(int width, int height, size_t size);
// True from the start-up that made the first-start ini.gam until the program ends.
extern bool g_options_first_start;
// True for the renderer names of Mesa's software rasterisers (llvmpipe, softpipe).
bool SoftwareRenderer(const char* renderer);
// First start on a software renderer: the lowest detail level with every optional effect off
// (anti-aliasing, bloom, depth of field, motion blur), written back into the first-start ini.gam;
// the options page raises them. Nothing happens on a later start or another renderer.
void FirstStartOptionsForRenderer(const char* renderer);
// A language index lang.gam may hold: listed in lang.ini, with a plain folder code.
bool LanguageIdValid(int id);
// One section of a text file held in memory, from `pos`: line k into the field at `offset`
// (`width` bytes) of record k, up to and including the first line holding '-'. A line longer than
// the field's room is cut and the rest of that line dropped; CR LF ends a line like LF. Returns
// the position of the next section.
size_t ReadTextSection(const unsigned char* data, size_t size, size_t pos, size_t offset, int width);

// ---- Display-mode list ----
extern int resolutionsx[200], resolutionsy[200];
extern int maxresolutions;
extern int menures;

// ---- Flight state set by the menu and the hangar ----
extern bool czyfreefly;      // free flight (no mission)
extern bool cinematicmode;   // fly-by running
extern float cinematictime;  // fly-by frame units left
extern bool lektorsound;     // fly-by voice started
extern int tutorialtext;     // tutorial step
extern int remtutorialtext;  // last shown tutorial step (-1 none)
extern bool done;            // leave the program
extern bool misjaczynie;     // a mission level is loading
extern GLuint texturemenu;   // menu framebuffer colour texture
extern GLuint mFBO;          // menu framebuffer (0 without framebuffer objects)

// ---- Start-up services ----
void LoadOptions();
void SaveOptions();
bool LoadLanguage();
void SaveLanguage();
void CheckResolutions();
void LoadLocal();
void LoadIngameText();
void LoadTutorialText();
void CheckAuthors();
void InitMenuFBO();
void KillMenuFBO();

// ---- Blocking loops (hangar.cpp) ----
// The profile screen; 10 means quit.
int ShowProfiles();
// The menu with the hangar and the level start; true means leave the program.
bool ShowMenu(bool inGame);
// Clears the tutorial timers.
void TutorialDataZero();
// Starts a level of map `map` with helicopter type `heli` (free flight when `freeFlight`): the level
// start the menu runs after the hangar.
void StartLevel(int map, int heli, bool freeFlight);

// ---- Level start (menu_level.cpp) ----
// The level start after the hangar: kind 1 the chosen mission, 3 free flight (type 8).
void LevelStart(int kind);
// Its long steps, in a table so a test can record their order.
struct LevelStartOps {
  void (*frame)();  // one loading-screen frame
  void (*screen)();  // the 2-D projection of the loading screen
  void (*map_data)(int map);
  void (*terrain_textures)(int map);
  void (*model_list)(const char* path, bool global);
  void (*vehicle_data)(int slot, int type, bool place);
  void (*vehicle_model)(int type, bool reload, int slot);
  void (*sight_file)();
  void (*sight_profile)(int slot);
  void (*editor_model)();
  void (*free_level)();
  void (*generate)(int map);
  void (*reset)();
  void (*fade_picture)();  // the last loading picture becomes the fade-in's texture
  void (*sounds)();        // engine, ambient, waves and rain restart silent
  void (*mission_build)();
  void (*fly_by)();
  void (*lector)(int map, int mission);
  void (*music)();
  void (*log)(const char* line);
};
extern LevelStartOps g_level_start;
extern bool first_load;      // the next level start reloads the map's models
// Clears first_load when the last level start's map differs from `level` or the flag is set: it
// always leaves the flag clear (the level start does the same itself).
void LevelLoadTextureStart();
extern int menu_open_level;  // the map shown when the menu opened
extern float pogodapos;      // free-flight weather code 0..7
extern int remlastheli;      // helicopter type last flown or loaded
// Overcast and rain of a free-flight weather code (7 and unknown codes: clear).
void FreeFlightWeather(int code, float& overcast, float& rain);
