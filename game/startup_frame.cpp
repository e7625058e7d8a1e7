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
#include "menu_input.h"
#include "missions.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "postprocess.h"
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

#ifndef SCRIPT_LOG_EVERY
#define SCRIPT_LOG_EVERY 100
#endif

namespace {

int s_refresh_counter = 0;  // vegetation refresh spread over two frames
int s_script_frame = 0;     // frames flown by the script
float s_script_time = 0.0f;        // game time flown by the script, in 60 Hz frames
float s_script_lift_off = -1.0f;   // script time at which the rotor reached full speed
bool s_script_engine = false;      // the script has pressed the engine switch
bool s_script_done = false;        // the sequence has ended in the outside view (F3)
// A run whose sequence cannot end (the helicopter lost) stops after this much game time.
constexpr float kScriptTimeLimit = 60.0f * 120.0f;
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

// The flight script of automated runs, by game time (g_rt units, 60 to the second) so that any
// frame rate flies the same sequence: board, start the engine, lift off once the rotor is at full
// speed, fly forward with a turn, look from the cockpit, out to the F3 view, and auto-hover
// on to hold the helicopter while the run lasts. Keys go through the action map as the keyboard
// would; a step tied to a moment is held in the frame that reaches it, a step over a span in
// every frame inside it (the controls scale by g_rt).
void ScriptedInput() {
  const float prev = s_script_time;
  if (!g_pause) s_script_time += g_rt;
  const float now = s_script_time;
  // Every level starts with the pilot on foot: board as the use key does beside the door.
  if (now >= 25.0f && g_player_active && g_game_fade_status == 0) GameFadeRequest(GAME_FADE_ACTION_PLAYER_ENTER);
  if (!s_script_engine && now >= 70.0f && !g_player_active && g_game_fade_status == 0) {
    HoldAction(ACTION_ENGINE);
    s_script_engine = true;
    return;
  }
  if (s_script_lift_off < 0.0f) {
    if (s_script_engine && g_heli_add_rot_accelerate >= 20.0f) s_script_lift_off = now;
    return;
  }
  const float t0 = prev - s_script_lift_off, t = now - s_script_lift_off;
  auto during = [t](float from, float to) { return t >= from && t < to; };
  auto reached = [t0, t](float mark) { return t0 < mark && t >= mark; };
  if (during(0.0f, 60.0f)) HoldAction(ACTION_COLLECTIVE_UP);
  if (during(80.0f, 140.0f)) HoldAction(ACTION_PITCH_FORWARD);
  if (during(100.0f, 115.0f)) HoldAction(ACTION_YAW_LEFT);
  // A frame that passes both camera marks (a very slow one) goes straight to the F3 view.
  if (reached(170.0f))
    HoldAction(ACTION_CAMERA_NEXT);
  else if (reached(140.0f))
    HoldAction(ACTION_CAMERA_COCKPIT);
  if (during(140.0f, 170.0f)) HoldAction(ACTION_ROLL_RIGHT);
  // Auto-hover holds the helicopter for the rest of the run, however long it lasts.
  if (reached(180.0f) && !g_helicopter.autohover) HoldAction(ACTION_AUTOHOVER);
  // The keys are read in the next frame; the sequence ends once the F3 view is on.
  if (t >= 180.0f && g_camera_mode == 1 && !s_script_done) {
    s_script_done = true;
    AddToLog("script sequence done at game second", s_script_time / 60.0f);
  }
}

bool ScriptSequenceDone() { return s_script_done; }

// The End key as the last pump (the previous frame's) left it: read before this frame's pump.
void FrameClockFromInput(uint32_t now) {
  constexpr int kEndKey = 0x23;
  FrameClock(now, TAV_GetKeyboardPress(kEndKey), TAV_GetKeyboardState(kEndKey));
}

void RunFrame() {
  fps = static_cast<float>(TAV_UpdateFPS());
  ZeroCounters();

  FrameClockFromInput(TAV_GetTime());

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
  if (g_script_frames > 0) ScriptedInput();
  MenuScriptFlightFrame();
  UpdateGame();
  UpdateTargetPointsAnimation();
  if (!g_pause) UpdateModels();

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  SetCamera();
  g_Frustum.UpdateFrustum();
  glLoadIdentity();
  UpdateNearPlane();

  updatetime2 += g_rt * 0.0166667f;
  updatetime3 += g_rt * 0.0166667f;
  VegetationRefresh(refresh);
  if (updatetime2 > 0.2f) {
    UpdateTrees();
    UpdateBuildings();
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
  // The fade and the copy draw from client arrays: no buffer object a model left bound may stay.
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  RenderFade();

  // The finished picture, tone-mapped onto the window. The overlays may leave any state behind
  // (viewport, stencil, culling, matrices), so the copy sets what it relies on.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, scwidth, scheight);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // The frame picture's stretch is the same every frame: read from its screen-size copy, the
  // copy's second fetch is a nearest one.
  const GLuint frame_picture = PP_ScreenFramePicture(gTexture[39]);
  PushScreenOrtho();
  useTone();
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, frame_picture ? frame_picture : gTexture[39]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  DrawScreenTexels(textureframe, static_cast<float>(scwidth), static_cast<float>(scheight));
  glUseProgramObjectARB(0);
  PopScreenOrtho();
  glEnable(GL_CULL_FACE);

  float h = GetLandHeight(cam.x, cam.z);
  AmbientVolumes(h);

  PopScreenOrtho();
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
        AddToLogAndStderr(line);
      }
    }
    // Where the flight is, for the run's log: every 100 frames and at the end.
    // The run lasts at least the frames asked for and until the sequence is done.
    const bool last = s_script_frame + 1 >= g_script_frames &&
                      (s_script_done || s_script_time >= kScriptTimeLimit);
    if (s_script_frame % SCRIPT_LOG_EVERY == 0 || last) {
      unsigned char rgb[3] = {0, 0, 0};
      glReadPixels(scwidth / 2, scheight / 4, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
      char line[300];
      snprintf(line, sizeof line, "script frame %d: helicopter %.1f %.1f %.1f, camera %.1f %.1f %.1f, rotor %.1f, engine %d, on foot %d, intact %d, fade %.2f, pixel %d %d %d, camera mode %d, g_rt %.3f, rotor power %.2f",
               s_script_frame, vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2], cam.x, cam.y,
               cam.z, g_heli_add_rot_accelerate, player.engine_on ? 1 : 0, g_player_active ? 1 : 0,
               vehicle[0].intact ? 1 : 0, g_game_fade, rgb[0], rgb[1], rgb[2], g_camera_mode, g_rt,
               g_real_engine_power);
      AddToLog(line);
    }
    ++s_script_frame;
    if (last) {
      if (!s_script_done) AddToLog("script sequence not done within its time limit");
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
