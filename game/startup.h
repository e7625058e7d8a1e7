// The program's skeleton: start-up in its fixed order, the frame loop with its time step and pause,
// the language table and the single exit path. The globals below are the shell's start-up and
// frame-loop state that every module reads (defined in startup_globals.cpp, which has no heavy
// dependencies, and startup_models.cpp for the statically constructed model tables).
#pragma once

#include <cstdint>

class TAV_Ms3d_model;
class dMatrix;
struct GLUquadric;

// ---- Start-up state ----
extern bool devmode;           // an argument containing "devmode" was given
extern bool editmode;          // building editor on (developer mode)
extern int scwidth, scheight;  // window size (initial 1024 x 768)
extern int rozmx, rozmy;       // size of the small off-screen targets
extern float globalminsize;    // their fraction of the window size (0.35)
extern int level;              // current map (initial 1)
extern int remlevel;           // map of the last level start (equal to level at start)
extern int numheli;            // chosen helicopter type
extern bool gradopieroodpalona;  // set until the first loading is done
extern int firstload;            // 1 after the first map load
extern bool musicmenu;           // menu music is playing
extern GLUquadric* quadric;      // smooth normals and texture coordinates (searchlight cone)
extern const float g_versionofthegame;  // 1.068, written to the log

extern bool guimode;             // developer panel shown (cursor shown)
extern float mousespeed;         // mouse look degrees per mouse step
extern float curr_xxx, last_xxx, ast_y;  // frame-loop state reset by the level reset
extern int g_camera_mode;        // 0 free, 1 chase, 2 cockpit, 3 or more behind
extern bool czywmisji;           // a flight is running
extern float possxhack, posmxhack;  // sun and moon angles the hangar hands to the level start

// ---- Screen textures made at start-up (GL texture names) ----
extern unsigned int cockpittex, texturetablet, backgroundtexture, textureframe, gt_hangar_map,
    texturebloom, textureshadow, rainglasstex, textureblow, blur2, texrays, mblur, texturerefl,
    reflections, texturerefr, texturez, ssao_texture, ssao_texture_normal_depth, ssao_depth;

// ---- Language table (localization/lang.ini) ----
struct t_localization_name {
  char code[4];   // folder code, the first two characters of a code line
  char name[30];  // display name, as read (newline included)
};
extern t_localization_name g_localization_name[20];
extern int g_localization_max;  // number of languages (initial 8)
extern int g_localization_id;   // current language (initial 2)
// The folder code of the current language ("" when the table has no such entry), for the
// "localization/%s/..." paths.
const char* LocalizationCode();
// A folder code fit for a path: one or two letters or digits, nothing else.
bool PlainLanguageCode(const char* code);

// ---- Frame clock, pause and time step ----
extern float g_rt;              // frame-time factor: 1.0 at 60 frames per second, 0.01..60
extern uint32_t g_timer;        // game clock in ms, frozen while paused
extern bool g_pause;
extern uint32_t g_time_real;    // TAV_GetTime at the start of the frame
extern uint32_t g_time_pause;   // total ms spent paused
extern uint32_t g_time_pause_start;
extern float fps;               // current frame rate
extern float badan_fps[20];     // last 20 frame-rate samples (start at 30)
extern float suma_fps, granica_fps, renum_fps;
extern float wykres_fps[30];    // frame-rate chart of the developer overlay
extern float ilebadanwykres;
extern float updatetime2, updatetime3;  // 0.2 s update accumulators
extern int ramx, ramz;          // camera cell at the last vegetation refresh
extern float ramr;              // camera angle sum at the last vegetation refresh
extern int firstrenderforcedupdate;  // frames with a forced vegetation refresh
extern float windparam;         // vegetation wind phase
extern bool g_first_game_frame_test;

// ---- Statically constructed tables ----
extern TAV_Ms3d_model m_model[300];  // flown helicopter (0..4) and model-list models
extern TAV_Ms3d_model b_model[300];  // building models by building type
extern TAV_Ms3d_model g_model_mission_target;
extern dMatrix g_mmatrix, g_amatrix;  // motion-blur matrices (inverse, scaled model-view)

// ---- Pure steps (tested on their own) ----
// Sets devmode when any of argv[1..argc-1] contains "devmode".
bool ParseDevmode(int argc, char** argv);
// The fixed frame time of an automated run, in seconds, from the text of ROTORVIGIL_FRAME_MS (whole
// milliseconds, 1 to 1000); 0 (frames follow the wall clock) for none or anything else.
double ParseFrameMs(const char* text);
// The random seed of an automated run, from the text of ROTORVIGIL_SEED (a whole number, 0 to
// 2147483647): true with *seed set; false, *seed untouched, for anything else.
bool ParseSeed(const char* text, unsigned* seed);
// First mode with width > 1024 and height / width < 0.74; false (sizes untouched) when none.
bool ChooseWindowSize(const int* widths, const int* heights, int count, int& width, int& height);
// One time step: shifts fps into badan_fps and recomputes suma/granica/renum_fps and g_rt.
void TimeStep(float frameRate);
// The pause key handling at the current g_time_real: `endPressed`, the End key went down during the
// last event pump (also when let go within it); `endHeld`, it is down now.
void PauseKey(bool endPressed, bool endHeld);
// Steps 2 and 3 of a frame: g_time_real = now, the game clock when not paused, the pause key.
void FrameClock(uint32_t now, bool endPressed, bool endHeld);
// FrameClock with the End key as the last event pump left it.
void FrameClockFromInput(uint32_t now);
// Resets the frame clock and the rate filter to their start values.
void ResetFrameClock();

// ---- Start-up, frame loop and exit ----
// Exit codes of failed start-up requirements (a failure never reports success).
enum {
  STARTUP_EXIT_NO_TIMER = 2,
  STARTUP_EXIT_NO_WINDOW = 3,
  STARTUP_EXIT_GLEW = 4,
  STARTUP_EXIT_GL_REQUIREMENTS = 5,
  STARTUP_EXIT_NO_VBO = 6,
  STARTUP_EXIT_PHYSICS = 7,
};
// The line that tells the player why the window could not be opened (a TAV_WindowFailure code).
const char* WindowFailureLine(int failure);
// OpenGL 2.0 and GL_EXT_texture_array: 0, or (after the log line and the message box)
// STARTUP_EXIT_GL_REQUIREMENTS. Null queries use GLEW.
int CheckGLRequirements(bool (*supported)(const char*), bool (*extension)(const char*));
// GL_ARB_vertex_buffer_object: 0, or STARTUP_EXIT_NO_VBO after the log line.
int CheckVBORequirement(bool (*supported)(const char*));
// Recording layer: when set, start-up and shutdown name each step here as they run.
extern void (*g_startup_trace)(const char* step);
// The message box of fatal start-up failures (TAV_RequestOK; tests record it instead).
extern void (*g_startup_message_box)(const char* text, const char* caption);

void LocalInit();            // reads localization/lang.ini
void LocalizationReload();   // reloads what depends on the language
// Runs the start-up sequence; returns 0 when the frame loop is to run, otherwise the process
// exit code of a failed requirement (after logging it).
int StartUp(int argc, char** argv);
void FrameLoop();            // runs frames until done is set
// The whole program: start-up, the frame loop, the exit path. Returns only on a failed start-up.
int RunGame(int argc, char** argv);
void RunFrame();             // one frame
[[noreturn]] void FreeAndExit();
// Releases everything like FreeAndExit without ending the process (used by FreeAndExit and tests).
void FreeAll();
// Process exit code of FreeAndExit: 0, or the failure code set on the way (GL error in the
// scripted flight check).
extern int g_exit_code;

// Scripted flight for automated runs: with ROTORVIGIL_SCRIPT_FRAMES=n in the environment the
// program flies a fixed control script timed by game time, for at least n frames and until the
// script is back in the chase view, and then quits through the normal exit path.
extern int g_script_frames;
// True once the scripted flight's sequence has ended back in the chase view.
bool ScriptSequenceDone();
