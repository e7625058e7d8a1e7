// The frame loop: frame measurement and the time step, pause, the game update, the camera, the
// vegetation and weather refresh on their timers, the profiled render stages and overlays, the
// tone-mapped copy to the back buffer, sound volumes and positions, and the buffer swap. Also the
// scripted flight of automated runs. Leans on the game update, the renderer, the hotkeys, the HUD
// and the engine's timing, input and sound.
#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PlayerInput.h"
#include "achievement.h"
#include "birds.h"
#include "buildings.h"
#include "clouds.h"
#include "grass.h"
#include "hud.h"
#include "init.h"
#include "keys.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

namespace {

int s_refresh_counter = 0;  // vegetation refresh spread over two frames
int s_script_frame = 0;     // frames flown by the script
int s_gl_errors = 0;        // GL errors seen during a scripted flight

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Vegetation lists in the frame of a trigger, the tree vertex buffer in the next one.
void VegetationRefresh(bool refresh) {
  int cx = static_cast<int>(cam.x / 25.0f), cz = static_cast<int>(cam.z / 25.0f);
  if (cx != ramx || cz != ramz) refresh = true;
  ramx = cx;
  ramz = cz;
  float s = cam.yaw + cam.pitch + cam.roll;
  if (s < ramr - 10.0f || s > ramr + 10.0f || refresh) {
    s_refresh_counter = 2;
    UpdateVegTerrain2();
  } else if (s_refresh_counter == 1) {
    UpdateTreesVBO();
  }
  if (s_refresh_counter > 0) {
    ramr = s;
    --s_refresh_counter;
  }
}

// Weather and ambient volumes from rain, height and sea.
void AmbientVolumes(float h) {
  TAV_SetVolume(sfx[4], atmtype == 0 ? raindensity * soundvolume : 0.0f);
  float w = Clamp(-h, 0.0f, 1.0f);
  TAV_SetVolume(sfx[0], Clamp((1.0f - w) - 0.02f * (cam.y - h), 0.0f, 1.0f - mnoznik) *
                            (1.0f - skyboxchange) * soundvolume);
  TAV_SetVolume(sfx[1], (w - 0.02f * cam.y) * soundvolume);
}

void SoundPositions(float h) {
  float p[3] = {vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2]};
  if (!g_helicopter.up_rotor_joint) {
    TAV_UpdateSound(sfx[12], p);
  } else {
    for (int i : {3, 17, 2, 18, 13, 19}) TAV_UpdateSound(sfx[i], p);
    float v = g_heli_add_rot_accelerate * 50.0f / 20.0f + (player.collective * g_real_engine_power - 50.0f);
    float pitch = 1.0f;
    if (v < 0.0f)
      pitch = 0.75f + 0.25f * ((Clamp(v, -50.0f, 0.0f) + 50.0f) / 50.0f);
    else if (v > 0.0f)
      pitch = 1.0f + 0.185f * Clamp(v, 0.0f, 50.0f) / 50.0f;
    TAV_SetPitch(sfx[3], pitch);
    TAV_SetPitch(sfx[17], pitch);
  }
  float ambient[3] = {cam.x, h, cam.z};
  TAV_UpdateSound(sfx[0], ambient);
  float waves[3] = {cam.x, h > 0.0f ? h : 0.0f, cam.z};
  TAV_UpdateSound(sfx[1], waves);
  float eye[3] = {cam.x, cam.y, cam.z};
  TAV_UpdateSound(sfx[4], eye);
  TAV_UpdateListener(eye);
}

// The key bound to an action on the keyboard column, held for this frame.
void HoldAction(int action) {
  if (!g_player_input) return;
  int code = g_player_input->GetIndex(action, 0);
  if (code > 0 && code < 256) TAV_global_state[code] = 1;
}

}  // namespace

// The flight script of automated runs, by frame: start the engine, lift off, fly forward with a
// turn, look from the cockpit, back to the chase view, and settle. Keys go through the action map
// as the keyboard would.
void ScriptedInput(int frame) {
  if (frame == 5) HoldAction(ACTION_ENGINE);
  if (frame >= 60 && frame < 200) HoldAction(ACTION_COLLECTIVE_UP);
  if (frame >= 200 && frame < 300) HoldAction(ACTION_PITCH_FORWARD);
  if (frame >= 240 && frame < 280) HoldAction(ACTION_YAW_LEFT);
  if (frame == 300) HoldAction(ACTION_CAMERA_COCKPIT);
  if (frame >= 300 && frame < 360) HoldAction(ACTION_ROLL_RIGHT);
  if (frame == 360) HoldAction(ACTION_CAMERA_NEXT);
  if (frame >= 380 && frame < 420) HoldAction(ACTION_COLLECTIVE_DOWN);
}

void RunFrame() {
  fps = static_cast<float>(TAV_UpdateFPS());
  ZeroCounters();

  FrameClock(TAV_GetTime(), TAV_GetKeyboardState(0x23));

  TimeStep(fps);

  bool refresh = cinematicmode ? false : CheckInputCameras();
  if (firstrenderforcedupdate > 0) {
    --firstrenderforcedupdate;
    refresh = true;
  }

  TAV_AchievementUpdate(&g_achievement);

  if (!cinematicmode) CheckInput();
  PlayerInputUpdate();
  if (TAV_MESSAGE == TAV_MSG_CLOSE) done = true;  // the window's close button quits
  if (g_script_frames > 0) ScriptedInput(s_script_frame);
  UpdateGame();
  UpdateTargetPointsAnimation();
  if (!g_pause) UpdateModels();

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  SetCamera();
  g_Frustum.UpdateFrustum();
  glLoadIdentity();

  updatetime2 += g_rt * 0.0166667f;
  updatetime3 += g_rt * 0.0166667f;
  VegetationRefresh(refresh);
  if (updatetime2 > 0.2f) {
    UpdateTrees();
    updatetime2 -= 0.2f;
  }
  if (updatetime3 > 0.2f) {
    if (GFXDETAILS > 0) UpdateGrass();
    if (!g_pause) UpdateCloudsRange();
    if (raindensity > 0.0f) UpdateRainRange();
    updatetime3 -= 0.2f;
  }
  if (!g_pause) {
    CountRainGlass();
    UpdateBirds();
  }
  UpdateClouds();
  if (raindensity > 0.0f) {
    CountRain();
    UpdateRain();
  }
  SetCounterTime("updates: ");

  RenderStages();
  RenderEndingStuff();
  RenderDeveloperStats();

  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  if (dialog[0] > 0.0f) {
    dialog[0] -= g_rt;
    if (dialog[0] < 0.0f) dialog[0] = 0.0f;
  }
  RenderFade();

  // The finished picture, tone-mapped onto the window.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  useTone();
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[39]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  DrawBQuad(textureframe, 0, 1, 0, 1, 0, static_cast<float>(scwidth), 0, static_cast<float>(scheight));
  glUseProgramObjectARB(0);

  float h = GetLandHeight(cam.x, cam.z);
  AmbientVolumes(h);

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  if (!g_pause) windparam += 0.5f * g_rt;

  SoundPositions(h);

  if (nextconsoletext > 0.0f) {
    nextconsoletext -= g_rt;
    if (nextconsoletext < 0.0f) nextconsoletext = 0.0f;
  }
  g_first_game_frame_test = false;

  if (g_script_frames > 0) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (s_gl_errors++ < 10) {
        char line[200];
        snprintf(line, sizeof line, "GL error in frame %d: %s", s_script_frame,
                 reinterpret_cast<const char*>(gluErrorString(e)));
        AddToLog(line);
        fprintf(stderr, "%s\n", line);
      }
    }
    // Where the flight is, for the run's log: every 100 frames and at the end.
    if (s_script_frame % 100 == 0 || s_script_frame + 1 == g_script_frames) {
      char line[200];
      snprintf(line, sizeof line, "script frame %d: helicopter %.1f %.1f %.1f, camera %.1f %.1f %.1f, g_rt %.3f",
               s_script_frame, vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2], cam.x, cam.y,
               cam.z, g_rt);
      AddToLog(line);
    }
    if (++s_script_frame >= g_script_frames) {
      done = true;
      if (s_gl_errors > 0) g_exit_code = 1;
    }
  }
  TAV_SwapBuffers();
}

void FrameLoop() {
  if (const char* s = getenv("ROTORVIGIL_SCRIPT_FRAMES")) {
    long n = strtol(s, nullptr, 10);
    g_script_frames = n > 0 && n < 1000000 ? static_cast<int>(n) : 0;
  }
  // Errors left over from start-up are not the flight's.
  while (glGetError() != GL_NO_ERROR) {
  }
  while (!done) RunFrame();
}
