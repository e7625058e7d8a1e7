// The per-frame game update (UpdateGame): keys, engine spool, ships, helicopter, pilot, people, the
// physics step with the fade-and-act machine (UpdatePhysic), water, mouse look, engine sounds,
// flight controls, crash booking, tree contacts, rotor wash and the chase camera, in that order.
// The fade-and-act machine runs a requested action behind a dark screen; RenderFade draws it.
// Leans on the physics world, the helicopter record, the flight controls and the shell's globals.
#pragma once

#include <cstdint>

#include "dMatrix.h"

class btDynamicsWorld;

// Actions the fade-and-act machine runs at full darkness (g_game_fade_action).
enum {
  GAME_FADE_ACTION_NONE = 0,
  GAME_FADE_ACTION_PLAYER_ENTER = 1,
  GAME_FADE_ACTION_PLAYER_LEAVE = 2,
  GAME_FADE_ACTION_ROPE_CONNECT = 3,
  GAME_FADE_ACTION_ROPE_RELEASE = 4,
  GAME_FADE_ACTION_RESCUER_DOWN = 5,
  GAME_FADE_ACTION_RESCUER_UP = 6,
  GAME_FADE_ACTION_PREPARE_LEVEL = 7,
  GAME_FADE_ACTION_PASSENGER_TAKE = 8,
  GAME_FADE_ACTION_PASSENGER_DROP = 10,
  GAME_FADE_ACTION_RETURN_TO_LEVEL = 11,
};

// Fade state. A requester sets status 1 (or 2 to fade in from the current alpha), the speed, the
// action and optionally a texture; GameFadeRequest does the same and keeps mission steps safe.
extern uint8_t g_game_fade_status;   // 0 idle, 1 fading out, 2 fading in
extern bool g_game_fade_done;        // the current fade reached its end
extern float g_game_fade;            // alpha of the fade quad 0..1
extern float g_game_fade_speed;      // alpha change per 60 Hz frame, 0.05
extern int32_t g_game_fade_action;   // run at the dark point; keeps its value afterwards
extern unsigned int g_game_fade_texture;  // GL texture drawn as the fade, 0 = black

extern float g_physic_time;  // seconds spent in the two world steps of the last frame
extern float cammove[4];     // camera shake X, Y and their targets

// Per-frame update state.
extern float g_perspective;        // field of view in degrees, eased toward g_perspective_target
extern float g_perspective_speed;  // 1.0
extern float s_enginestart;        // engine start-up delay 0..4
extern float s_enginestop;         // cleared by the level restart
extern float g_heli_add_rot_accelerate;  // main-rotor spin rate 0..20, 20 = full
extern float g_heli_add_rot;             // rotor angle accumulated by rate * g_rt
extern float returntolevel;        // map-edge timer in g_rt units
extern int32_t engineonoffsound;   // 0 none, 1 engine starting, 2 engine stopping
extern float g_rot_x, g_rot_y;     // look heading and elevation in degrees
extern int32_t txm, tym;           // cursor kept in screen pixels
extern int32_t g_mouse_x, g_mouse_y;            // absolute cursor while the panel is shown
extern float g_mouse_speed_x, g_mouse_speed_y;  // this frame's mouse movement
extern int xmouse, ymouse;         // this frame's mouse movement after the step limiter

// The simulation half of a frame; the frame loop calls it once per frame.
void UpdateGame();
// Mouse movement (pixels) the next UpdateGame takes as if the mouse had moved it (scripted input).
void UpdateGameAddMouse(int dx, int dy);
// The frame's world step, the mission collision test, the fade machine and the rope key.
// dt = 1 / granica_fps (the mean frame time in seconds).
void UpdatePhysic(float dt);
// The two halves of UpdatePhysic. The step: the aeroplane's update and the world step of dt
// seconds; returns the seconds it took. The actions: the mission collision test, the fade
// machine (dt is the frame's, for the return into the map) and the rope key. The game update
// steps once per 60 Hz share of a long frame and runs the actions once per frame.
float UpdatePhysicStep(float dt);
void UpdatePhysicActions(float dt);
// Advances the world by dt (capped at 1 s) in two halves, each cut into equal sub-steps of at
// most 1/60 s; the forces pending at the call act through the whole first half.
void PhysicStepFrame(btDynamicsWorld* world, float dt);
// The world time a frame of dt seconds simulates (dt capped at 1 s; 0 for a bad dt).
float PhysicFrameStep(float dt);
// Draws the fade quad (the editor's cross-hair in edit mode); called after the last render stage.
void RenderFade();
// Camera-shake offsets (kept for the camera; nothing calls them yet).
float CamMovementX();
float CamMovementY();

// Starts a fade with an action. A request made while a fade-out is still pending a mission step
// (rescuer down or up, passenger taken or set down) is queued and gets its own fade afterwards,
// so no mission step is lost; other requests replace the pending action.
void GameFadeRequest(int action, float speed = 0.05f, unsigned int texture = 0);
// Runs one action as the machine does at the dark point (also used by the developer tools).
void GameFadeRunAction(int action, float dt);
// Where the pilot steps out when he leaves (action 2): the door joint "#door0" of the flown
// craft, else a point beside it.
dVector GameFadeExitPoint();
// Empties the fade queue and sets the machine idle (level start, tests).
void GameFadeClear();

// Clears the update's key latches, the water-entry state, the chase camera's eased values and the
// flight controls' latches (the game keeps them for the whole run; tests start afresh).
void FlightUpdateClearState();

// The ships step of the update: each ship's speed, its sinking target height and its control.
// Exposed for the ship tests.
void UpdateShips();

// Crash booking, tree contacts and rotor wash of the frame (step 12 of the update), and the
// burning wreck's smoke. Exposed for the flight tests.
void GameCrashUpdate();
void GameTreeContactUpdate();
void GameRotorWashUpdate();
void GameWreckSmokeUpdate();
// The tree-contact state: whether the helicopter is held in trees, and clearing it (tests).
bool GameTreeContact();
void GameTreeContactClear();
