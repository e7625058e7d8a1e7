// The front end as the shell sees it: option globals, the localized text table, the display-mode
// list, the flight state set by the menu and the hangar, and the blocking menu and profile loops.
// Options, texts and lists live in menu.cpp (light, no rendering); the loops in hangar.cpp.
#pragma once

#include <GL/glew.h>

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
