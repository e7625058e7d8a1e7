// The engine platform: one window with its OpenGL context, the event pump with keyboard and mouse
// state, message boxes, display modes and gamma. Built on SDL2. Includes the system, timing, zip
// and text utilities so game code needs one include for the platform.
//
// Key codes are Windows virtual-key codes (0..255; 256 and 257 stand for the mouse wheel turned up
// and down), whatever the keyboard layout: SDL keys and buttons are translated into that space.
#pragma once

#include <cstdint>
#include <vector>

#include "tav_sys.h"
#include "tav_fps.h"
#include "tav_zip.h"
#include "tav_string.h"

struct SDL_Window;

// ---------------------------------------------------------------------------------------------
// Window and OpenGL context
// ---------------------------------------------------------------------------------------------

// Window events kept in TAV_MESSAGE (the pump clears it to TAV_MSG_NONE).
enum {
  TAV_MSG_NONE = 0,
  TAV_MSG_MINIMIZED = 2,
  TAV_MSG_MAXIMIZED = 4,
  TAV_MSG_RESIZED = 8,
  TAV_MSG_CLOSE = 16,  // close requested: the window stays, the game decides
  TAV_MSG_LBUTTONDOWN = 513,
  TAV_MSG_LBUTTONUP = 514,
  TAV_MSG_RBUTTONDOWN = 516,
  TAV_MSG_RBUTTONUP = 517,
  TAV_MSG_MBUTTONDOWN = 519,
  TAV_MSG_MBUTTONUP = 520,
  TAV_MSG_DROPFILES = 563,
};

// Flags of TAV_OpenWindow.
enum {
  TAV_WINDOW_FULLSCREEN = 1,
  TAV_WINDOW_ANTIALIASING = 2,  // use the setting of TAV_SetAntiAliasingSample
  TAV_WINDOW_MINIMIZEBOX = 4,
  TAV_WINDOW_MAXIMIZEBOX = 8,
  TAV_WINDOW_SIZING = 16,
  TAV_WINDOW_SHARED_CONTEXT = 0x20,  // a second context sharing lists with the first
};

// Mouse state recorded by the pump: buttons 0 left, 1 middle, 2 right, 3 wheel up, 4 wheel down,
// then the cursor position in client coordinates (signed: it may lie left of or above the window).
struct tav_mouse_t {
  unsigned char button[5];
  int x;
  int y;
};

// The caller's event record for the pump: the number of the last event taken off the queue.
struct TAV_Event {
  unsigned int message;
};

constexpr int TAV_DRAG_FILE_NAME_SIZE = 255;
constexpr int TAV_AA_PIXEL_FORMAT_SIZE = 64;

extern SDL_Window* TAV_WIN_HWND;   // the application window, null while closed
extern void* TAV_WIN_HGLRC1;       // main OpenGL context, current after opening
extern void* TAV_WIN_HGLRC2;       // second context sharing lists with the first, or null
extern int TAV_WIN_W;              // client width in pixels
extern int TAV_WIN_H;              // client height in pixels
extern int TAV_WIN_D;              // colour bits asked for at opening
extern bool TAV_fullscreen;        // initially true
extern bool TAV_WIN_STATUS;        // active and not minimised: gates all input recording
extern bool TAV_KEY_REPEAT;        // one event per pump instead of draining the queue
extern int TAV_MESSAGE;            // last window event of the current pump (TAV_MSG_*)
extern unsigned char TAV_global_state[256];  // held keys and buttons, refreshed at each pump's end
extern unsigned char TAV_global_input[258];  // key-down events of the current pump
extern unsigned char TAV_global_ascii[258];  // characters typed during the current pump
// Keys and mouse buttons (codes 1, 2, 4, 5, 6) that went down during the current pump, kept even
// when they were released again within it (a quick click or key tap at a low frame rate).
extern unsigned char TAV_global_press[256];
extern tav_mouse_t TAV_global_mouse;
extern bool TAV_global_grab_mouse;           // clamp reported positions to the client area
extern char TAV_DragFileName[TAV_DRAG_FILE_NAME_SIZE];  // first file dropped on the window
extern uint16_t TAV_StoreGammaArray[3][256];  // gamma ramp read at opening, written back at closing

// Anti-aliasing: mode 0 off, 1 multisample, 2 coverage sample, 3 best available.
extern unsigned char tav_anti_aliasing_mode;
extern int tav_anti_aliasing_msaa_sample;
extern int tav_anti_aliasing_csaa_sample;
extern bool tav_sample_nmsc;  // coverage sampling available; never on this platform
extern char g_szAAPixelFormat[TAV_AA_PIXEL_FORMAT_SIZE];

// -1 off; 0..3 multisample 2, 4, 8, 16; 4..7 coverage row n - 4; above 7 best available.
// Takes effect at the next TAV_OpenWindow.
void TAV_SetAntiAliasingSample(int n);
bool TAV_OpenWindow(const char* title, int width, int height, int bpp, long flags);
// Why the last TAV_OpenWindow failed, so the caller can tell the player in one line.
enum {
  TAV_WINDOW_OPENED = 0,
  TAV_WINDOW_NO_DISPLAY = 1,  // no screen to show a window on (neither X nor Wayland)
  TAV_WINDOW_NOT_CREATED = 2,
  TAV_WINDOW_NO_CONTEXT = 3,  // the window has no OpenGL context
};
int TAV_WindowFailure();
void TAV_CloseWindow();
void TAV_ToggleFullScreen();
bool TAV_SwapBuffers();
// Swap interval of the current context: 0 immediate, 1 wait for the vertical retrace, -1 adaptive.
// TAV_GetSwapInterval answers -1 when no context is current or it cannot be queried.
int TAV_GetSwapInterval();
bool TAV_SetSwapInterval(int interval);
const char* TAV_GetAntiAliasingPixelFormatString();
int TAV_GetSysW();
int TAV_GetSysH();
int TAV_GetSysD();

// Message boxes. When no one can answer (the environment variable CI is set, there is no display
// or the box cannot be shown) the text goes to stderr and the default button is taken: OK, Yes.
void TAV_RequestOK(const char* text, const char* caption);
bool TAV_RequestYN(const char* text, const char* caption);
bool TAV_RequestOC(const char* text, const char* caption);

// ---------------------------------------------------------------------------------------------
// Event pump, keyboard and mouse
// ---------------------------------------------------------------------------------------------

constexpr int TAV_KEY_WHEEL_UP = 256;
constexpr int TAV_KEY_WHEEL_DOWN = 257;
constexpr int TAV_KEY_CODES = 258;

extern const char* const TAV_input_name[TAV_KEY_CODES];  // default English names, "?" when none

void TAV_GetEvent(TAV_Event& event);
int TAV_GetEventFull(TAV_Event& event);  // one event; its type number, 0 when the queue is empty
void TAV_GetKeyState();
void TAV_KeyRepeat(bool on);
int TAV_GetMessage();
bool TAV_GetKeyboardState(int code);
bool TAV_GetKeyboardEvent(int code);
bool TAV_GetKeyboardAscii(int character);
// The characters 0..255 typed during the last pump in the order they were typed, repeats kept
// (the table above holds each once): at most size - 1 of them into `out`, zero-terminated; the
// count written. At a few frames a second a quick typist puts a whole word into one pump.
int TAV_GetKeyboardTyped(unsigned char* out, int size);
bool TAV_GetKeyboardPress(int code);  // went down during the last pump (key repeats excluded)
// Whether the key was held at some moment between the fractions `from` and `to` (0..1) of the time
// between the last two pumps, from the pump's timed key transitions; a key without transitions in
// the last pump reads as held or pressed in it.
bool TAV_GetKeyboardHeldWithin(int code, float from, float to);
// The millisecond clock the pump reads its own time from: SDL's ticks, on which SDL stamps the
// events, unless replaced. Tests replace it, and stamp their events on the same clock, to place key
// transitions inside a frame exactly whatever the machine's load. Null restores SDL's ticks.
void TAV_SetPumpClock(uint32_t (*clock)());
int TAV_GetKeyLastKeyNum();
const char* TAV_GetKeyboardKeyName(int code);  // null above 257
void TAV_GetMouseState(int& x, int& y);
bool TAV_GetMouseButton(int button);
void TAV_GetSysMouseState(int& x, int& y);
void TAV_GetRelativeMouseState(int& dx, int& dy);
void TAV_GrabMouse(bool on);
void TAV_DisplayMouse(bool show);

// Translation of one SDL key into the virtual-key code space: letters and digits follow the
// layout (sym), every other key its position (scancode); numpad keys depend on NumLock.
// Returns 0 for keys without a code. The sided modifier codes (160..165) are returned for the
// modifier keys; TAV_GenericKeyCode gives the generic code (16, 17, 18) that key events carry.
int TAV_TranslateKey(int scancode, int sym, bool numlock);
int TAV_GenericKeyCode(int code);
// Virtual-key code of an SDL mouse button (1 left, 2 middle, 3 right, 4 and 5 side), 0 for others.
int TAV_TranslateMouseButton(int sdl_button);

// Where TAV_GetMouseState reports the cursor: the last mouse-move position while the cursor is
// inside the client area over this window, else its client position, clamped when grabbed.
void TAV_ResolveMousePosition(int cursor_client_x, int cursor_client_y, bool over_window,
                              int client_w, int client_h, bool grab, int last_x, int last_y,
                              int& x, int& y);

// ---------------------------------------------------------------------------------------------
// Display modes and gamma
// ---------------------------------------------------------------------------------------------

struct tav_video_resolution_t {
  int width;
  int height;
  int bits;
  int frequency;  // hertz; 0 when the display does not tell
};

extern tav_video_resolution_t* tav_video_resolution;
extern int tav_video_resolution_max;

bool TAV_InitVideoResolution(int min_width, int min_height, int min_bits, int min_frequency);
int TAV_GetVideoResolutionMax();
int TAV_GetVideoResolutionW(int i);
int TAV_GetVideoResolutionH(int i);
int TAV_GetVideoResolutionD(int i);
int TAV_GetVideoResolutionF(int i);
int TAV_CompareVideoResolution(int width, int height);
void TAV_FreeVideoResolution();

// The filter behind TAV_InitVideoResolution, on modes in enumeration order: keeps the modes at
// or above every minimum (a frequency of 0, unknown, passes), then drops later duplicates of the
// same width, height and bits.
std::vector<tav_video_resolution_t> TAV_FilterVideoResolution(
    const std::vector<tav_video_resolution_t>& modes, int min_width, int min_height, int min_bits,
    int min_frequency);

bool TAV_SetBrightness(float level);
bool TAV_SetGamma(float level);
float TAV_GetDefaultGamma();
// The 256-entry ramps behind TAV_SetBrightness and TAV_SetGamma.
void TAV_BrightnessRamp(float level, uint16_t ramp[256]);
void TAV_GammaRamp(float level, uint16_t ramp[256]);
