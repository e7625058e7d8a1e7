// The level start the menu runs after the hangar chose a flight: loading frames, map data and
// terrain textures, the map's models when the map changed, the helicopter, level generation and
// reset, the fade-in from the last loading picture, sounds, the mission build and fly-by, music,
// and the free-flight weather and time of day. The long steps go through a table of calls so a
// test can record their order. Leans on the loaders of terrain, vehicles, missions and loading.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "TAV_CascadedShadow.h"
#include "font.h"
#include "generate.h"
#include "gui.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "menu_screen.h"
#include "missions.h"
#include "missions_run.h"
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

bool first_load = true;
float pogodapos = 0;
int menu_open_level = 1;

void LevelLoadTextureStart() {
  // Whichever holds, the flag ends clear: the level start itself decides the reload.
  if (remlevel != level || first_load) first_load = false;
}

void FreeFlightWeather(int code, float& overcast, float& rain) {
  static const float kWeather[8][2] = {{0, 0},       {0.5f, 0}, {1.0f, 0},       {0.5f, 0.3f},
                                       {1.0f, 0.8f}, {0.5f, 0.3f}, {1.0f, 0.8f}, {0, 0}};
  if (code < 0 || code > 7) code = 7;
  overcast = kWeather[code][0];
  rain = kWeather[code][1];
}

namespace {

void CopyFadePicture() {
  // The first frames fade from the last loading picture into the level and prepare it in the dark.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, mblur);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
}

void StartSounds() {
  // Every sound the pause menu pauses is stopped, the engine start and stop voices too: a voice
  // left paused when the player went through the hangar would hold its source, and the next
  // resume would play the old flight's voice in the new one.
  for (int i : {22, 23, 3, 17, 12, 2, 18, 13, 19, 0, 1, 4, 29}) TAV_StopSound(sfx[i]);
  for (int i : {3, 17, 0, 1, 4}) TAV_SetVolume(sfx[i], 0);
  float origin[3] = {0, 0, 0};
  for (int i : {3, 0, 1, 4}) TAV_PlaySound(sfx[i], origin);
}

void LectorVoice(int map, int mission) {
  char path[64];
  snprintf(path, sizeof path, "sfx/voices/map0%d/0%d.ogg", map, mission);
  TAV_FreeSound(sfx[28]);
  sfx[28] = TAV_LoadSound(path);
  TAV_SetVolume(sfx[28], soundvolume);
}

void StartMusic() {
  ChangeMusicAction();
  PlayMusicAction();
}

void ScreenSetup() {
  glDisable(GL_DEPTH_TEST);
  MenuOrtho();
}

void Log(const char* line) { AddToLog(line); }

// The editor's model index moves to the next loaded building model when its own is not loaded.
void EditorModelStep() {
  if (editor.model < 0 || editor.model > 299 || b_model[editor.model].num_triangles != 0) return;
  for (int s = editor.model + 1; s <= 299; s++)
    if (b_model[s].num_triangles != 0) {
      editor.model = s;
      return;
    }
}

}  // namespace

LevelStartOps g_level_start = {loadingtab,       ScreenSetup,       LoadMapData,
                               LoadingTerrainTextures, TAV_LoadList, LoadVehicleData,
                               LoadVehicleModel, InitSightseeingFile, LoadSightseingProfileData,
                               EditorModelStep,  FreeLevel,         GenerateLevel,
                               ResetLevel,       CopyFadePicture,   StartSounds,
                               TAV_MissionBuild, CheckFakeCameraPosition, LectorVoice,
                               StartMusic,       Log};

void TutorialDataZero() {
  remmouseangle = 0.0f;
  timeremaining = 0.0f;
  nexttutorialdelay = 0.0f;
}

void LevelStart(int kind) {
  const LevelStartOps& op = g_level_start;
  const bool freeFlight = kind == 3;
  if (freeFlight) TAV_MissionPartFree();
  TAV_CascadedShadowAssignRender(RenderObjectShadow);
  UseFont(font_script, 1);
  LoadLoadingText(level);
  misjaczynie = !freeFlight;

  czywmisji = false;
  actualloadingtext = static_cast<float>(rand() % 6);
  musicmenu = false;
  TAV_StopSound(music[0]);
  op.screen();
  op.frame();

  op.map_data(level);
  op.log("map data loaded");
  op.terrain_textures(level);
  op.log("terrain textures loaded");
  op.frame();
  op.log("terain stuff done");

  // Free flight always flies type 8; the saved type stays as it is.
  const int type = freeFlight ? 8 : numheli;
  const bool new_map = level != menu_open_level || first_load;
  if (new_map) {
    op.log("loading map buildings");
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/model.txt", level);
    op.model_list(path, false);
  }
  op.vehicle_data(0, type, true);
  op.log("vehicle data loaded");
  op.vehicle_model(type, true, 0);
  op.log("vehicle model loaded");
  if (new_map) {
    if (freeFlight) {
      op.sight_file();
      op.sight_profile(activeprofile);
    }
    op.editor_model();
    op.log("editor stuff generated");
  }
  remlevel = level;

  op.free_level();
  op.log("free level done");
  op.frame();
  op.generate(level);
  op.log("generated");
  op.reset();
  op.log("reset level");

  g_game_fade = 1.0f;
  g_game_fade_status = 2;
  g_game_fade_done = false;
  g_game_fade_speed = 0.05f;
  g_game_fade_action = GAME_FADE_ACTION_NONE;
  op.frame();
  op.fade_picture();
  g_game_fade_texture = mblur;
  g_game_fade_action = GAME_FADE_ACTION_PREPARE_LEVEL;

  op.sounds();
  dialog[0] = 500.0f;
  engineonoffsound = 0;

  if (!freeFlight) {
    op.mission_build();
    op.frame();
    cinematicmode = true;
    cinematictime = 1500;
    op.fly_by();
    op.lector(level, g_mission.mission_number);
  }
  first_load = false;

  czywmisji = true;
  op.music();
  remlastheli = numheli;
  op.log("go to game");
  g_first_game_frame_test = true;
  if (freeFlight) {
    FreeFlightWeather(static_cast<int>(pogodapos), skyboxchange, raindensity);
    possx = possxhack;
    posmx = posmxhack;
  } else {
    lektorsound = false;
  }
  tutorialtext = 0;
  remtutorialtext = -1;
  TutorialDataZero();
}

void StartLevel(int map, int heli, bool freeFlight) {
  level = map;
  czyfreefly = freeFlight;
  if (!freeFlight) numheli = heli;
  LevelStart(freeFlight ? 3 : 1);
}
