// The blocking profile screen, the menu and the level start in their least form: the profile
// screen takes profile 0, the menu starts free flight over the first map with helicopter type 8,
// and Esc in flight leaves the program. The level start follows the full game's order (loading
// frames, map data, terrain textures, map models, helicopter, level generation and reset, the
// fade-in from the last loading picture, engine and ambient sounds, action music).
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "TAV_CascadedShadow.h"
#include "achievement.h"
#include "font.h"
#include "generate.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "physic_update.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "sounds.h"
#include "startup.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "vehicles.h"

// Weather of free flight by code: overcast and rain.
static void FreeFlightWeather(int code) {
  static const float kWeather[8][2] = {{0, 0},     {0.5f, 0}, {1.0f, 0}, {0.5f, 0.3f},
                                       {1.0f, 0.8f}, {0.5f, 0.3f}, {1.0f, 0.8f}, {0, 0}};
  if (code < 0 || code > 7) code = 7;
  skyboxchange = kWeather[code][0];
  raindensity = kWeather[code][1];
}

static bool s_first_load = true;



int ShowProfiles() {
  activeprofile = 0;
  CheckProfileName(activeprofile);
  LoadStats(activeprofile);
  LoadProfileKeybinds(activeprofile);
  TAV_AchievementLoad();
  return 0;
}

bool ShowMenu(bool inGame) {
  SaveStats(activeprofile);
  if (inGame) {
    // No pause menu in this build: Esc in flight leaves the program through the frame loop.
    done = true;
    return true;
  }
  StartLevel(1, 8, true);
  return false;
}

void TutorialDataZero() {
  remmouseangle = 0.0f;
  timeremaining = 0.0f;
  nexttutorialdelay = 0.0f;
}

void StartLevel(int map, int heli, bool freeFlight) {
  level = map;
  czyfreefly = freeFlight;
  TAV_CascadedShadowAssignRender(RenderObjectShadow);
  UseFont(font_script, 1);
  LoadLoadingText(level);
  misjaczynie = !freeFlight;
  czywmisji = false;
  actualloadingtext = static_cast<float>(rand() % 6);
  musicmenu = false;
  TAV_StopSound(music[0]);

  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, scwidth, 0, scheight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  loadingtab();

  LoadMapData(level);
  AddToLog("map data loaded");
  LoadingTerrainTextures(level);
  AddToLog("terrain textures loaded");
  loadingtab();
  AddToLog("terain stuff done");

  // Free flight always flies type 8; the saved type stays as it is.
  const int type = freeFlight ? 8 : heli;
  if (level != remlevel || s_first_load) {
    AddToLog("loading map buildings");
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/model.txt", level);
    TAV_LoadList(path, false);
  }
  LoadVehicleData(0, type, true);
  AddToLog("vehicle data loaded");
  LoadVehicleModel(type, true, 0);
  AddToLog("vehicle model loaded");
  if (level != remlevel || s_first_load) AddToLog("editor stuff generated");
  remlevel = level;
  if (!freeFlight) numheli = heli;

  FreeLevel();
  AddToLog("free level done");
  loadingtab();
  GenerateLevel(level);
  AddToLog("generated");
  ResetLevel();
  AddToLog("reset level");

  g_game_fade = 1.0f;
  g_game_fade_status = 2;
  g_game_fade_done = false;
  g_game_fade_speed = 0.05f;
  g_game_fade_action = GAME_FADE_ACTION_NONE;
  loadingtab();

  // The first frames fade from the last loading picture into the level and prepare it in the dark.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, mblur);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  g_game_fade_texture = mblur;
  g_game_fade_action = GAME_FADE_ACTION_PREPARE_LEVEL;

  for (int i : {3, 17, 12, 2, 18, 13, 19, 0, 1, 4, 29}) TAV_StopSound(sfx[i]);
  for (int i : {3, 17, 0, 1, 4}) TAV_SetVolume(sfx[i], 0);
  dialog[0] = 500.0f;
  float origin[3] = {0, 0, 0};
  for (int i : {3, 0, 1, 4}) TAV_PlaySound(sfx[i], origin);
  engineonoffsound = 0;
  s_first_load = false;

  czywmisji = true;
  ChangeMusicAction();
  PlayMusicAction();
  AddToLog("go to game");
  g_first_game_frame_test = true;
  if (freeFlight) {
    FreeFlightWeather(0);
    possx = possxhack;
    posmx = posmxhack;
  } else {
    lektorsound = false;
  }
  tutorialtext = 0;
  remtutorialtext = -1;
  TutorialDataZero();
}
