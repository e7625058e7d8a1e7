// The engine platform's window layer on SDL2: the one window and its OpenGL compatibility
// context, the anti-aliased format choice, the event pump that records keyboard and mouse state
// in the Windows virtual-key code space, message boxes, the display-mode list and gamma ramps.
// Leans on SDL2 (and pumps the developer windows' toolkit); game code reaches all of it through
// the TAV_ functions of tav.h.
#include "tav.h"
#include "tav_gui.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Globals of the window unit
// ---------------------------------------------------------------------------------------------

SDL_Window* TAV_WIN_HWND = nullptr;
void* TAV_WIN_HGLRC1 = nullptr;
void* TAV_WIN_HGLRC2 = nullptr;
int TAV_WIN_W = 0;
int TAV_WIN_H = 0;
int TAV_WIN_D = 0;
bool TAV_fullscreen = true;
bool TAV_WIN_STATUS = false;
bool TAV_KEY_REPEAT = false;
int TAV_MESSAGE = 0;
unsigned char TAV_global_state[256] = {};
unsigned char TAV_global_input[258] = {};
unsigned char TAV_global_ascii[258] = {};
namespace {
// The characters of TAV_global_ascii in the order of this pump, repeats kept.
constexpr int kTypedMax = 64;
unsigned char g_typed[kTypedMax] = {};
int g_typed_count = 0;

// A character typed during this pump, into the table and the ordered record.
void Typed(unsigned code) {
  if (code > 255) return;
  TAV_global_ascii[code] = 1;
  if (g_typed_count < kTypedMax) g_typed[g_typed_count++] = static_cast<unsigned char>(code);
}
}  // namespace
unsigned char TAV_global_press[256] = {};
namespace {
// The key transitions of the current pump with their times, and the keys held before it: a frame
// simulated as several 60 Hz steps asks in which of them a key was held, so that a short tap at a
// few frames a second steers for as long as it was held, not for the whole long frame.
struct KeyEdge {
  unsigned char code;
  bool down;
  Uint32 ms;
};
constexpr int kKeyEdgesMax = 256;
KeyEdge g_key_edges[kKeyEdgesMax];
int g_key_edge_count = 0;
unsigned char g_state_before[256] = {};
Uint32 g_pump_prev_ms = 0, g_pump_ms = 0;
uint32_t (*g_pump_clock)() = nullptr;

void KeyEdgeAdd(int code, bool down, Uint32 ms) {
  if (code <= 0 || code > 255 || g_key_edge_count >= kKeyEdgesMax) return;
  g_key_edges[g_key_edge_count++] = KeyEdge{static_cast<unsigned char>(code), down, ms};
}
}  // namespace
tav_mouse_t TAV_global_mouse = {};
bool TAV_global_grab_mouse = false;
char TAV_DragFileName[TAV_DRAG_FILE_NAME_SIZE] = {};
uint16_t TAV_StoreGammaArray[3][256] = {};

unsigned char tav_anti_aliasing_mode = 0;
int tav_anti_aliasing_msaa_sample = 0;
int tav_anti_aliasing_csaa_sample = 0;
bool tav_sample_nmsc = false;
char g_szAAPixelFormat[TAV_AA_PIXEL_FORMAT_SIZE] = {};

tav_video_resolution_t* tav_video_resolution = nullptr;
int tav_video_resolution_max = 0;

const char* const TAV_input_name[TAV_KEY_CODES] = {
    "?", "Mouse1", "Mouse2", "?", "Mouse3", "Mouse4", "Mouse5", "?", "Backspace", "Tab", "?", "?",
    "Clear", "Enter", "?", "?", "?", "?", "?", "Pause", "Caps Lock", "?", "?", "?", "?", "?", "?",
    "Escape", "?", "?", "?", "?", "Space", "PageUp", "PageDown", "End", "Home", "Left", "Up",
    "Right", "Down", "?", "?", "?", "Print Screen", "Insert", "Delete", "?", "0", "1", "2", "3",
    "4", "5", "6", "7", "8", "9", "?", "?", "?", "?", "?", "?", "?", "A", "B", "C", "D", "E", "F",
    "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y",
    "Z", "LWin", "RWin", "Menu", "?", "?", "Num 0", "Num 1", "Num 2", "Num 3", "Num 4", "Num 5",
    "Num 6", "Num 7", "Num 8", "Num 9", "Num *", "Num +", "?", "Num -", "Num ,", "Num /", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "Num Lock", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "LShift", "RShift",
    "LCtrl", "RCtrl", "LAlt", "RAlt", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "+", ",", "-", ".", "/", "`", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "[", "\\", "]", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "Mouse Wheel Up", "Mouse Wheel Down",
};

namespace {

// Video subsystem reference taken by the first opening and kept for the life of the process:
// closing the display connection would unload the OpenGL driver under allocations it keeps.
bool g_video_held = false;
bool g_gamma_saved = false;      // the ramp in TAV_StoreGammaArray was read from the display
int g_cursor_count = 0;          // show counter: the cursor is visible while it is 0 or more
bool g_drop_taken = false;       // the first file of the current drop has been recorded
uint8_t g_scancode_vk[SDL_NUM_SCANCODES] = {};  // code each held key was pressed as, 0 if up
bool g_button_held[8] = {};      // held mouse buttons by virtual-key code (1, 2, 4, 5, 6)

// Saved placement of the windowed window while TAV_ToggleFullScreen has it fullscreen.
bool g_toggle_full = false;
int g_saved_x = 0, g_saved_y = 0, g_saved_w = 0, g_saved_h = 0;

int g_window_failure = TAV_WINDOW_OPENED;

bool Set(const char* name) {
  const char* v = getenv(name);
  return v && *v;
}

// Without a display SDL falls back to drawing off the screen, where nobody sees the window and the
// OpenGL loader finds no display: that counts as no display unless the driver was asked for.
bool VideoUp() {
  if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return false;
  // Ctrl-C ends the program as usual instead of becoming a quit event nobody waits for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!Set("SDL_VIDEODRIVER") && driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}
void VideoDown() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void CopyBounded(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) memcpy(dst, src, n);
  dst[n] = '\0';
}

// ----- message boxes -------------------------------------------------------------------------

bool NobodyToAsk() {
  if (getenv("CI")) return true;
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(wl && *wl);
}

// Shows a box and returns the id of the chosen button, or default_id when no one can answer.
int AskBox(const char* text, const char* caption, Uint32 icon, const SDL_MessageBoxButtonData* buttons,
           int count, int default_id) {
  if (!text) text = "";
  if (!caption) caption = "";
  if (!NobodyToAsk()) {
    SDL_MessageBoxData box = {};
    box.flags = icon;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) == 0) return chosen < 0 ? default_id : chosen;
  }
  fprintf(stderr, "%s: %s\n", caption, text);
  fflush(stderr);
  return default_id;
}

// ----- display modes -------------------------------------------------------------------------

int ModeBits(Uint32 format) {
  int bytes = SDL_BYTESPERPIXEL(format);
  return bytes > 0 ? bytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

// Display modes of the primary display in ascending order (bits, width, height, refresh rate),
// the order in which the game expects them; SDL lists them the other way round.
std::vector<tav_video_resolution_t> EnumerateModes() {
  std::vector<tav_video_resolution_t> modes;
  if (!VideoUp()) return modes;
  int n = SDL_GetNumDisplayModes(0);
  for (int i = n - 1; i >= 0; --i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    modes.push_back({m.w, m.h, ModeBits(m.format), m.refresh_rate});
  }
  VideoDown();
  return modes;
}

// A fullscreen display mode of exactly width x height x bits.
bool FindDisplayMode(int width, int height, int bits, SDL_DisplayMode* out) {
  int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    if (m.w == width && m.h == height && ModeBits(m.format) == bits) {
      *out = m;
      return true;
    }
  }
  return false;
}

const char kFullscreenRefused[] =
    "The Requested fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode.";

// ----- OpenGL pixel formats ------------------------------------------------------------------

// A pixel format is the set of GL attributes a window is created with (SDL fixes the visual
// when the window is made). Not chosen means the plain format.
struct PixelFormat {
  bool chosen;
  int samples;
};

void SetPlainAttributes(int bpp) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  if (bpp <= 16) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bpp >= 32 ? 8 : 0);
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void SetMultisampleAttributes(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// One attempt: a hidden temporary window with the multisample attributes and a context on it.
// The visual is fixed when the window is made, so success means the format exists.
bool TryMultisample(int samples) {
  SetMultisampleAttributes(samples);
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  SDL_GLContext ctx = SDL_GL_CreateContext(probe);
  bool ok = ctx != nullptr;
  if (ctx) {
    SDL_GL_MakeCurrent(probe, nullptr);
    SDL_GL_DeleteContext(ctx);
  }
  SDL_DestroyWindow(probe);
  return ok;
}

// Requested choice (best false) or best-available choice (best true); no format when none
// works. Coverage sampling does not exist here, so mode 2 asks for multisampling with whatever
// count is set.
PixelFormat ChooseAntiAliasingPixelFormat(bool best) {
  PixelFormat format = {false, 0};
  if (best) {
    static const int kCounts[] = {16, 8, 4, 2, 1};
    for (int n : kCounts) {
      if (TryMultisample(n)) {
        format = {true, n};
        break;
      }
    }
  } else if (TryMultisample(tav_anti_aliasing_msaa_sample)) {
    format = {true, tav_anti_aliasing_msaa_sample};
  }
  if (format.chosen)
    snprintf(g_szAAPixelFormat, sizeof g_szAAPixelFormat, "%dx MSAA", format.samples);
  else
    g_szAAPixelFormat[0] = '\0';
  return format;
}

// ----- event recording -----------------------------------------------------------------------

bool IsOurWindow(Uint32 id) { return TAV_WIN_HWND && id == SDL_GetWindowID(TAV_WIN_HWND); }
bool IsOurInput(Uint32 id) { return id == 0 || IsOurWindow(id); }

void ReadClientSize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(TAV_WIN_HWND, &w, &h);
  TAV_WIN_W = w;
  TAV_WIN_H = h;
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  if (!IsOurWindow(e.windowID)) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      TAV_WIN_STATUS = (SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_MINIMIZED) == 0;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      TAV_WIN_STATUS = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      if (!TAV_fullscreen) {
        TAV_MESSAGE = TAV_MSG_RESIZED;
        TAV_WIN_W = e.data1;
        TAV_WIN_H = e.data2;
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      TAV_WIN_STATUS = false;
      if (!TAV_fullscreen) {
        // A minimised window has no client area until it is restored.
        TAV_WIN_W = 0;
        TAV_WIN_H = 0;
        TAV_MESSAGE = TAV_MSG_MINIMIZED;
      }
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (!TAV_fullscreen) {
        ReadClientSize();
        TAV_MESSAGE = TAV_MSG_MAXIMIZED;
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (!TAV_fullscreen) {
        ReadClientSize();
        TAV_MESSAGE = TAV_MSG_RESIZED;
      }
      TAV_WIN_STATUS = (SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_INPUT_FOCUS) != 0;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      TAV_MESSAGE = TAV_MSG_CLOSE;
      break;
    default:
      break;
  }
}

void OnKey(const SDL_KeyboardEvent& e) {
  if (!IsOurInput(e.windowID)) return;
  int sc = e.keysym.scancode;
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
  bool down = e.state == SDL_PRESSED;
  int code;
  if (down) {
    code = TAV_TranslateKey(sc, e.keysym.sym, (e.keysym.mod & KMOD_NUM) != 0);
    g_scancode_vk[sc] = static_cast<uint8_t>(code);
  } else {
    // Released as the code it was pressed as, even if NumLock changed meanwhile.
    code = g_scancode_vk[sc] ? g_scancode_vk[sc]
                             : TAV_TranslateKey(sc, e.keysym.sym, (e.keysym.mod & KMOD_NUM) != 0);
    g_scancode_vk[sc] = 0;
  }
  if (!TAV_WIN_STATUS || code <= 0) return;
  int generic = TAV_GenericKeyCode(code);
  if (generic <= 255) TAV_global_input[generic] = down ? 1 : 0;
  if (!e.repeat) {
    KeyEdgeAdd(code, down, e.timestamp);
    if (generic != code) KeyEdgeAdd(generic, down, e.timestamp);
  }
  if (down && !e.repeat) {
    // A press stays recorded for the pump even when its release follows in the same pump.
    if (code <= 255) TAV_global_press[code] = 1;
    if (generic <= 255) TAV_global_press[generic] = 1;
  }
  if (down) {
    // Keys that type a control character.
    switch (sc) {
      case SDL_SCANCODE_BACKSPACE: Typed(8); break;
      case SDL_SCANCODE_TAB: Typed(9); break;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER: Typed(13); break;
      case SDL_SCANCODE_ESCAPE: Typed(27); break;
      default: break;
    }
  }
}

// Typed text arrives in UTF-8; characters 0..255 are recorded.
void OnText(const SDL_TextInputEvent& e) {
  if (!IsOurInput(e.windowID) || !TAV_WIN_STATUS) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text);
  const unsigned char* end = p + strnlen(e.text, sizeof e.text);
  while (p < end) {
    unsigned c = *p;
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (end - p < len) break;
    bool valid = true;
    for (int i = 1; i < len; ++i) valid = valid && (p[i] & 0xC0u) == 0x80u;
    if (!valid || (len == 1 && c >= 0x80)) {
      ++p;  // a stray byte types nothing
      continue;
    }
    unsigned cp = c;
    if (len == 2) cp = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    else if (len > 2) cp = 0x10000;  // beyond the recorded range
    if (len == 2 && cp < 0x80) cp = 0x10000;  // overlong form: not a character
    Typed(cp);
    p += len;
  }
}

void OnMouseButton(const SDL_MouseButtonEvent& e) {
  if (!IsOurInput(e.windowID)) return;
  bool down = e.state == SDL_PRESSED;
  int vk = TAV_TranslateMouseButton(e.button);
  if (vk > 0 && vk < 8) g_button_held[vk] = down;
  if (!TAV_WIN_STATUS) return;
  // A click whose press and release fall into one pump still counts as a press.
  if (down && vk > 0 && vk < 8) TAV_global_press[vk] = 1;
  switch (e.button) {
    case SDL_BUTTON_LEFT:
      TAV_MESSAGE = down ? TAV_MSG_LBUTTONDOWN : TAV_MSG_LBUTTONUP;
      TAV_global_mouse.button[0] = down;
      break;
    case SDL_BUTTON_RIGHT:
      TAV_MESSAGE = down ? TAV_MSG_RBUTTONDOWN : TAV_MSG_RBUTTONUP;
      TAV_global_mouse.button[2] = down;
      break;
    case SDL_BUTTON_MIDDLE:
      TAV_MESSAGE = down ? TAV_MSG_MBUTTONDOWN : TAV_MSG_MBUTTONUP;
      TAV_global_mouse.button[1] = down;
      break;
    default:
      break;
  }
}

void OnWheel(const SDL_MouseWheelEvent& e) {
  if (!IsOurInput(e.windowID) || !TAV_WIN_STATUS) return;
  int y = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  if (y > 0) TAV_global_mouse.button[3] = 1;
  else if (y < 0) TAV_global_mouse.button[4] = 1;
}

void OnDrop(SDL_DropEvent& e) {
  switch (e.type) {
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      g_drop_taken = false;
      break;
    case SDL_DROPFILE:
      // Files are accepted only by a windowed window; one drop records its first file.
      if (TAV_WIN_HWND && !TAV_fullscreen && !g_drop_taken && e.file) {
        CopyBounded(TAV_DragFileName, sizeof TAV_DragFileName, e.file);
        TAV_MESSAGE = TAV_MSG_DROPFILES;
        g_drop_taken = true;
      }
      break;
    default:
      break;
  }
  SDL_free(e.file);
  e.file = nullptr;
}

void Dispatch(SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      TAV_MESSAGE = TAV_MSG_CLOSE;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(e.key);
      break;
    case SDL_TEXTINPUT:
      OnText(e.text);
      break;
    case SDL_MOUSEMOTION:
      if (IsOurInput(e.motion.windowID) && TAV_WIN_STATUS) {
        TAV_global_mouse.x = e.motion.x;
        TAV_global_mouse.y = e.motion.y;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(e.button);
      break;
    case SDL_MOUSEWHEEL:
      OnWheel(e.wheel);
      break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      OnDrop(e.drop);
      break;
    default:
      break;
  }
}

void ClearInputState() {
  memset(TAV_global_state, 0, sizeof TAV_global_state);
  memset(TAV_global_input, 0, sizeof TAV_global_input);
  memset(TAV_global_ascii, 0, sizeof TAV_global_ascii);
  g_typed_count = 0;
  memset(TAV_global_press, 0, sizeof TAV_global_press);
  memset(g_state_before, 0, sizeof g_state_before);
  g_key_edge_count = 0;
  memset(g_scancode_vk, 0, sizeof g_scancode_vk);
  memset(g_button_held, 0, sizeof g_button_held);
  TAV_global_mouse = tav_mouse_t{};
  TAV_MESSAGE = 0;
  g_drop_taken = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window and OpenGL context
// ---------------------------------------------------------------------------------------------

void TAV_SetAntiAliasingSample(int n) {
  if (n <= -1) {
    // Below -1 there is no defined mode: treated as off rather than reading past the table.
    tav_anti_aliasing_mode = 0;
    tav_anti_aliasing_msaa_sample = 0;
    tav_anti_aliasing_csaa_sample = 0;
  } else if (n <= 3) {
    tav_anti_aliasing_mode = 1;
    tav_anti_aliasing_msaa_sample = 2 << n;
  } else if (n <= 7) {
    tav_anti_aliasing_mode = 2;
    tav_anti_aliasing_csaa_sample = n - 4;
  } else {
    tav_anti_aliasing_mode = 3;
    tav_anti_aliasing_msaa_sample = 0;
    tav_anti_aliasing_csaa_sample = 0;
  }
}

bool TAV_OpenWindow(const char* title, int width, int height, int bpp, long flags) {
  if (TAV_WIN_HWND) return false;  // one window per process
  g_window_failure = TAV_WINDOW_OPENED;
  if (!g_video_held) {
    if (!VideoUp()) {
      g_window_failure = TAV_WINDOW_NO_DISPLAY;
      return false;
    }
    g_video_held = true;
  }
  g_szAAPixelFormat[0] = '\0';

  SDL_DisplayMode desk;
  int desk_w = 0, desk_h = 0;
  if (SDL_GetDesktopDisplayMode(0, &desk) == 0) {
    desk_w = desk.w;
    desk_h = desk.h;
  }

  if (flags & TAV_WINDOW_FULLSCREEN) {
    TAV_fullscreen = true;
  } else {
    TAV_fullscreen = false;
    if (desk_w > 0 && width > desk_w) width = desk_w;
    if (desk_h > 0 && height > desk_h) height = desk_h;
  }
  TAV_WIN_W = width;
  TAV_WIN_H = height;
  TAV_WIN_D = bpp;

  SDL_DisplayMode full_mode = {};
  if (TAV_fullscreen && !FindDisplayMode(width, height, bpp, &full_mode)) {
    TAV_RequestOK(kFullscreenRefused, "ERROR");
    TAV_fullscreen = false;
  }

  PixelFormat format = {false, 0};
  if ((flags & TAV_WINDOW_ANTIALIASING) && tav_anti_aliasing_mode != 0)
    format = ChooseAntiAliasingPixelFormat(tav_anti_aliasing_mode == 3);

  int x = 0, y = 0;
  if (!TAV_fullscreen) {
    x = (desk_w - TAV_WIN_W) / 2;
    y = (desk_h - TAV_WIN_H) / 2;
  }
  Uint32 wflags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (TAV_fullscreen) wflags |= SDL_WINDOW_FULLSCREEN;
  if (!TAV_fullscreen && (flags & TAV_WINDOW_SIZING)) wflags |= SDL_WINDOW_RESIZABLE;
  const char* name = title ? title : "";

  bool ok = true;
  if (format.chosen) SetMultisampleAttributes(format.samples);
  else SetPlainAttributes(bpp);
  TAV_WIN_HWND = SDL_CreateWindow(name, x, y, TAV_WIN_W, TAV_WIN_H, wflags);
  if (!TAV_WIN_HWND && format.chosen) {
    // The chosen format could not be set: the plain one, and the result reports the failure.
    ok = false;
    SetPlainAttributes(bpp);
    TAV_WIN_HWND = SDL_CreateWindow(name, x, y, TAV_WIN_W, TAV_WIN_H, wflags);
  }
  if (!TAV_WIN_HWND) {
    g_window_failure = TAV_WINDOW_NOT_CREATED;
    return false;
  }
  if (TAV_fullscreen) SDL_SetWindowDisplayMode(TAV_WIN_HWND, &full_mode);
  SDL_EventState(SDL_DROPFILE, TAV_fullscreen ? SDL_DISABLE : SDL_ENABLE);

  TAV_WIN_HGLRC1 = SDL_GL_CreateContext(TAV_WIN_HWND);
  if (!TAV_WIN_HGLRC1) {
    ok = false;
    g_window_failure = TAV_WINDOW_NO_CONTEXT;
  }
  if (TAV_WIN_HGLRC1 && (flags & TAV_WINDOW_SHARED_CONTEXT)) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    TAV_WIN_HGLRC2 = SDL_GL_CreateContext(TAV_WIN_HWND);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!TAV_WIN_HGLRC2) {
      char reason[256];
      CopyBounded(reason, sizeof reason, SDL_GetError());
      TAV_RequestOK(reason, "Error");
    }
  }
  if (TAV_WIN_HGLRC1) SDL_GL_MakeCurrent(TAV_WIN_HWND, TAV_WIN_HGLRC1);
  g_gamma_saved = SDL_GetWindowGammaRamp(TAV_WIN_HWND, TAV_StoreGammaArray[0],
                                         TAV_StoreGammaArray[1], TAV_StoreGammaArray[2]) == 0;

  SDL_ShowWindow(TAV_WIN_HWND);
  SDL_RaiseWindow(TAV_WIN_HWND);
  SDL_SetWindowInputFocus(TAV_WIN_HWND);
  SDL_PumpEvents();
  TAV_WIN_STATUS = (SDL_GetWindowFlags(TAV_WIN_HWND) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return ok;
}

int TAV_WindowFailure() { return g_window_failure; }

void TAV_CloseWindow() {
  if (TAV_WIN_HWND) {
    // A ramp that could not be read is not written back (it would darken the display).
    if (g_gamma_saved)
      SDL_SetWindowGammaRamp(TAV_WIN_HWND, TAV_StoreGammaArray[0], TAV_StoreGammaArray[1],
                             TAV_StoreGammaArray[2]);
    if (TAV_fullscreen || g_toggle_full) SDL_SetWindowFullscreen(TAV_WIN_HWND, 0);
    SDL_GL_MakeCurrent(TAV_WIN_HWND, nullptr);
  }
  if (TAV_WIN_HGLRC2) SDL_GL_DeleteContext(TAV_WIN_HGLRC2);
  if (TAV_WIN_HGLRC1) SDL_GL_DeleteContext(TAV_WIN_HGLRC1);
  TAV_WIN_HGLRC2 = nullptr;
  TAV_WIN_HGLRC1 = nullptr;
  if (TAV_WIN_HWND) SDL_DestroyWindow(TAV_WIN_HWND);
  TAV_WIN_HWND = nullptr;
  g_gamma_saved = false;
  g_toggle_full = false;
  TAV_WIN_STATUS = false;
  ClearInputState();
  // Drop what the closed window left in the queue.
  if (g_video_held) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void TAV_ToggleFullScreen() {
  if (!TAV_WIN_HWND) return;
  if (!g_toggle_full) {
    SDL_GetWindowPosition(TAV_WIN_HWND, &g_saved_x, &g_saved_y);
    SDL_GetWindowSize(TAV_WIN_HWND, &g_saved_w, &g_saved_h);
    SDL_DisplayMode mode;
    if (FindDisplayMode(TAV_WIN_W, TAV_WIN_H, TAV_WIN_D, &mode)) {
      SDL_SetWindowDisplayMode(TAV_WIN_HWND, &mode);
      SDL_SetWindowFullscreen(TAV_WIN_HWND, SDL_WINDOW_FULLSCREEN);
    } else {
      TAV_RequestOK(kFullscreenRefused, "ERROR");
      TAV_fullscreen = false;
      // Carries on as a borderless topmost window over the screen's corner.
      SDL_SetWindowBordered(TAV_WIN_HWND, SDL_FALSE);
      SDL_SetWindowAlwaysOnTop(TAV_WIN_HWND, SDL_TRUE);
      SDL_SetWindowPosition(TAV_WIN_HWND, 0, 0);
      SDL_SetWindowSize(TAV_WIN_HWND, TAV_WIN_W, TAV_WIN_H);
    }
    SDL_ShowWindow(TAV_WIN_HWND);
    g_toggle_full = true;
  } else {
    SDL_SetWindowFullscreen(TAV_WIN_HWND, 0);
    SDL_SetWindowBordered(TAV_WIN_HWND, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(TAV_WIN_HWND, SDL_FALSE);
    TAV_WIN_W = g_saved_w;
    TAV_WIN_H = g_saved_h;
    SDL_SetWindowSize(TAV_WIN_HWND, g_saved_w, g_saved_h);
    SDL_SetWindowPosition(TAV_WIN_HWND, g_saved_x, g_saved_y);
    g_toggle_full = false;
  }
}

bool TAV_SwapBuffers() {
  if (!TAV_WIN_HWND || !TAV_WIN_HGLRC1) return false;
  SDL_GL_SwapWindow(TAV_WIN_HWND);
  return true;
}

int TAV_GetSwapInterval() {
  if (!SDL_GL_GetCurrentContext()) return -1;
  return SDL_GL_GetSwapInterval();
}

bool TAV_SetSwapInterval(int interval) {
  return SDL_GL_GetCurrentContext() && SDL_GL_SetSwapInterval(interval) == 0;
}

const char* TAV_GetAntiAliasingPixelFormatString() { return g_szAAPixelFormat; }

namespace {
bool DesktopMode(SDL_DisplayMode* m) {
  if (!VideoUp()) return false;
  bool ok = SDL_GetDesktopDisplayMode(0, m) == 0;
  VideoDown();
  return ok;
}
}  // namespace

int TAV_GetSysW() {
  SDL_DisplayMode m;
  return DesktopMode(&m) ? m.w : 0;
}

int TAV_GetSysH() {
  SDL_DisplayMode m;
  return DesktopMode(&m) ? m.h : 0;
}

int TAV_GetSysD() {
  SDL_DisplayMode m;
  return DesktopMode(&m) ? ModeBits(m.format) : 0;
}

void TAV_RequestOK(const char* text, const char* caption) {
  static const SDL_MessageBoxButtonData kButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"}};
  AskBox(text, caption, SDL_MESSAGEBOX_INFORMATION, kButtons, 1, 1);
}

bool TAV_RequestYN(const char* text, const char* caption) {
  static const SDL_MessageBoxButtonData kButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
  return AskBox(text, caption, SDL_MESSAGEBOX_WARNING, kButtons, 2, 1) == 1;
}

bool TAV_RequestOC(const char* text, const char* caption) {
  static const SDL_MessageBoxButtonData kButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"}};
  return AskBox(text, caption, SDL_MESSAGEBOX_WARNING, kButtons, 2, 1) == 1;
}

// ---------------------------------------------------------------------------------------------
// Key translation
// ---------------------------------------------------------------------------------------------

int TAV_TranslateKey(int scancode, int sym, bool numlock) {
  // Letters and digits by the layout.
  if (sym >= 'a' && sym <= 'z') return sym - 'a' + 'A';
  if (sym >= 'A' && sym <= 'Z') return sym;
  if (sym >= '0' && sym <= '9') return sym;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + scancode - SDL_SCANCODE_A;
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + scancode - SDL_SCANCODE_1;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 112 + scancode - SDL_SCANCODE_F1;
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return 124 + scancode - SDL_SCANCODE_F13;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    int digit = 1 + scancode - SDL_SCANCODE_KP_1;
    if (numlock) return 96 + digit;
    // Without NumLock the keypad is the navigation block.
    static const int kNav[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
    return kNav[digit];
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return numlock ? 96 : 45;
    case SDL_SCANCODE_KP_PERIOD: return numlock ? 110 : 46;
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_RETURN2: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_KP_COMMA: return 108;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_MENU: return 93;
    case SDL_SCANCODE_EXECUTE: return 43;
    case SDL_SCANCODE_HELP: return 47;
    case SDL_SCANCODE_SELECT: return 41;
    case SDL_SCANCODE_CANCEL: return 3;
    case SDL_SCANCODE_CLEAR: return 12;
    case SDL_SCANCODE_SEPARATOR: return 108;
    case SDL_SCANCODE_MUTE: return 173;
    case SDL_SCANCODE_VOLUMEDOWN: return 174;
    case SDL_SCANCODE_VOLUMEUP: return 175;
    case SDL_SCANCODE_LCTRL: return 162;
    case SDL_SCANCODE_LSHIFT: return 160;
    case SDL_SCANCODE_LALT: return 164;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RCTRL: return 163;
    case SDL_SCANCODE_RSHIFT: return 161;
    case SDL_SCANCODE_RALT: return 165;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_MODE: return 165;
    case SDL_SCANCODE_AUDIONEXT: return 176;
    case SDL_SCANCODE_AUDIOPREV: return 177;
    case SDL_SCANCODE_AUDIOSTOP: return 178;
    case SDL_SCANCODE_AUDIOPLAY: return 179;
    case SDL_SCANCODE_AUDIOMUTE: return 173;
    case SDL_SCANCODE_MEDIASELECT: return 181;
    case SDL_SCANCODE_MAIL: return 180;
    case SDL_SCANCODE_CALCULATOR: return 183;
    case SDL_SCANCODE_COMPUTER: return 182;
    case SDL_SCANCODE_AC_SEARCH: return 170;
    case SDL_SCANCODE_AC_HOME: return 172;
    case SDL_SCANCODE_AC_BACK: return 166;
    case SDL_SCANCODE_AC_FORWARD: return 167;
    case SDL_SCANCODE_AC_STOP: return 169;
    case SDL_SCANCODE_AC_REFRESH: return 168;
    case SDL_SCANCODE_AC_BOOKMARKS: return 171;
    case SDL_SCANCODE_SLEEP: return 95;
    default: return 0;
  }
}

int TAV_GenericKeyCode(int code) {
  switch (code) {
    case 160: case 161: return 16;
    case 162: case 163: return 17;
    case 164: case 165: return 18;
    default: return code;
  }
}

int TAV_TranslateMouseButton(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    case SDL_BUTTON_X1: return 5;
    case SDL_BUTTON_X2: return 6;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Event pump, keyboard and mouse
// ---------------------------------------------------------------------------------------------

int TAV_GetEventFull(TAV_Event& event) {
  SDL_Event e;
  if (SDL_PollEvent(&e) != 1) return 0;
  Dispatch(e);
  event.message = e.type;
  return static_cast<int>(e.type);
}

void TAV_GetEvent(TAV_Event& event) {
  TAV_MESSAGE = 0;
  TAV_global_mouse.button[3] = 0;
  TAV_global_mouse.button[4] = 0;
  memset(TAV_global_input, 0, sizeof TAV_global_input);
  memset(TAV_global_ascii, 0, sizeof TAV_global_ascii);
  g_typed_count = 0;
  memset(TAV_global_press, 0, sizeof TAV_global_press);
  memcpy(g_state_before, TAV_global_state, sizeof g_state_before);
  g_key_edge_count = 0;
  if (TAV_KEY_REPEAT) {
    TAV_GetEventFull(event);
  } else {
    while (TAV_GetEventFull(event) > 0) {
    }
  }
  // The developer windows are served by the same pump: no loop or thread of their own.
  TAV_GUIPump();
  TAV_GetKeyState();
  g_pump_prev_ms = g_pump_ms;
  g_pump_ms = g_pump_clock ? g_pump_clock() : SDL_GetTicks();
}

void TAV_SetPumpClock(uint32_t (*clock)()) { g_pump_clock = clock; }

void TAV_GetKeyState() {
  if (!TAV_WIN_STATUS) return;
  memset(TAV_global_state, 0, sizeof TAV_global_state);
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    int code = g_scancode_vk[sc];
    if (!code) continue;
    TAV_global_state[code] = 1;
    TAV_global_state[TAV_GenericKeyCode(code)] = 1;
  }
  for (int vk = 1; vk < 8; ++vk)
    if (g_button_held[vk]) TAV_global_state[vk] = 1;
}

void TAV_KeyRepeat(bool on) { TAV_KEY_REPEAT = on; }

int TAV_GetMessage() { return TAV_MESSAGE; }

bool TAV_GetKeyboardState(int code) {
  return code >= 0 && code <= 255 && TAV_global_state[code] != 0;
}

bool TAV_GetKeyboardEvent(int code) {
  return code >= 0 && code <= 255 && TAV_global_input[code] != 0;
}

bool TAV_GetKeyboardPress(int code) {
  return code >= 0 && code <= 255 && TAV_global_press[code] != 0;
}

bool TAV_GetKeyboardHeldWithin(int code, float from, float to) {
  if (code < 0 || code > 255) return false;
  const double span = static_cast<double>(g_pump_ms - g_pump_prev_ms);
  const double t0 = from * span, t1 = to * span;
  bool held = g_state_before[code] != 0, seen = false;
  for (int i = 0; i < g_key_edge_count; ++i) {
    const KeyEdge& edge = g_key_edges[i];
    if (edge.code != code) continue;
    seen = true;
    // Times relative to the pump before; an event queued before it counts as at its start.
    double t = static_cast<double>(static_cast<Sint32>(edge.ms - g_pump_prev_ms));
    if (t < 0.0) t = 0.0;
    if (t > span) t = span;
    if (t <= t0) {
      held = edge.down;
    } else if (t <= t1) {
      if (edge.down || held) return true;
    } else {
      break;
    }
  }
  // Without transitions of its own in this pump (or a state set by hand) the key reads as before.
  if (!seen) return TAV_GetKeyboardState(code) || TAV_GetKeyboardPress(code);
  return held;
}

bool TAV_GetKeyboardAscii(int character) {
  return character >= 0 && character <= 255 && TAV_global_ascii[character] != 0;
}

int TAV_GetKeyboardTyped(unsigned char* out, int size) {
  if (!out || size <= 0) return 0;
  const int n = g_typed_count < size - 1 ? g_typed_count : size - 1;
  memcpy(out, g_typed, static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

namespace {
// The first code set in a 256-byte table: side-specific modifiers first, so that left Shift
// reads as 160 and not 16; 0 when none is.
int FirstCode(const unsigned char* table) {
  for (int code = 165; code >= 160; --code)
    if (table[code]) return code;
  for (int code = 0; code < 160; ++code)
    if (table[code]) return code;
  for (int code = 166; code < 256; ++code)
    if (table[code]) return code;
  return 0;
}
}  // namespace

int TAV_GetKeyLastKeyNum() {
  if (int code = FirstCode(TAV_global_state)) return code;
  // A key tapped and let go within the last pump is an input of that pump too.
  if (int code = FirstCode(TAV_global_press)) return code;
  if (TAV_global_mouse.button[3]) return TAV_KEY_WHEEL_UP;
  if (TAV_global_mouse.button[4]) return TAV_KEY_WHEEL_DOWN;
  return 0;
}

const char* TAV_GetKeyboardKeyName(int code) {
  if (code < 0 || code >= TAV_KEY_CODES) return nullptr;
  return TAV_input_name[code];
}

void TAV_ResolveMousePosition(int cursor_client_x, int cursor_client_y, bool over_window,
                              int client_w, int client_h, bool grab, int last_x, int last_y,
                              int& x, int& y) {
  bool inside = cursor_client_x >= 0 && cursor_client_x < client_w && cursor_client_y >= 0 &&
                cursor_client_y < client_h;
  if (inside && over_window) {
    x = last_x;
    y = last_y;
    return;
  }
  x = cursor_client_x;
  y = cursor_client_y;
  if (grab) {
    if (x < 0) x = 0;
    if (x > client_w) x = client_w;
    if (y < 0) y = 0;
    if (y > client_h) y = client_h;
  }
}

void TAV_GetMouseState(int& x, int& y) {
  if (!TAV_WIN_STATUS || !TAV_WIN_HWND) return;
  int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(TAV_WIN_HWND, &wx, &wy);
  SDL_GetWindowSize(TAV_WIN_HWND, &w, &h);
  bool over = SDL_GetMouseFocus() == TAV_WIN_HWND;
  TAV_ResolveMousePosition(gx - wx, gy - wy, over, w, h, TAV_global_grab_mouse,
                           TAV_global_mouse.x, TAV_global_mouse.y, x, y);
}

bool TAV_GetMouseButton(int button) {
  return button >= 0 && button <= 4 && TAV_global_mouse.button[button] != 0;
}

void TAV_GetSysMouseState(int& x, int& y) {
  SDL_GetGlobalMouseState(&x, &y);
}

void TAV_GetRelativeMouseState(int& dx, int& dy) {
  if (!TAV_WIN_STATUS || !TAV_WIN_HWND) {
    dx = 0;
    dy = 0;
    return;
  }
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(TAV_WIN_HWND, &wx, &wy);
  int cx = TAV_WIN_W / 2, cy = TAV_WIN_H / 2;
  dx = gx - (wx + cx);
  dy = gy - (wy + cy);
  SDL_WarpMouseInWindow(TAV_WIN_HWND, cx, cy);
}

void TAV_GrabMouse(bool on) { TAV_global_grab_mouse = on; }

void TAV_DisplayMouse(bool show) {
  g_cursor_count += show ? 1 : -1;
  SDL_ShowCursor(g_cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

// ---------------------------------------------------------------------------------------------
// Display modes and gamma
// ---------------------------------------------------------------------------------------------

std::vector<tav_video_resolution_t> TAV_FilterVideoResolution(
    const std::vector<tav_video_resolution_t>& modes, int min_width, int min_height, int min_bits,
    int min_frequency) {
  std::vector<tav_video_resolution_t> kept;
  for (const tav_video_resolution_t& m : modes) {
    if (static_cast<unsigned>(m.width) < static_cast<unsigned>(min_width)) continue;
    if (static_cast<unsigned>(m.height) < static_cast<unsigned>(min_height)) continue;
    if (static_cast<unsigned>(m.bits) < static_cast<unsigned>(min_bits)) continue;
    if (m.frequency != 0 &&
        static_cast<unsigned>(m.frequency) < static_cast<unsigned>(min_frequency))
      continue;
    bool seen = false;
    for (const tav_video_resolution_t& k : kept) {
      if (k.width == m.width && k.height == m.height && k.bits == m.bits) {
        seen = true;
        break;
      }
    }
    if (!seen) kept.push_back(m);
  }
  return kept;
}

bool TAV_InitVideoResolution(int min_width, int min_height, int min_bits, int min_frequency) {
  std::vector<tav_video_resolution_t> kept =
      TAV_FilterVideoResolution(EnumerateModes(), min_width, min_height, min_bits, min_frequency);
  if (kept.empty()) return false;
  // The previous list is released, not leaked.
  delete[] tav_video_resolution;
  tav_video_resolution = new tav_video_resolution_t[kept.size()];
  for (size_t i = 0; i < kept.size(); ++i) tav_video_resolution[i] = kept[i];
  tav_video_resolution_max = static_cast<int>(kept.size());
  return true;
}

int TAV_GetVideoResolutionMax() { return tav_video_resolution_max; }

namespace {
const tav_video_resolution_t* ModeAt(int i) {
  if (!tav_video_resolution || i < 0 || i >= tav_video_resolution_max) return nullptr;
  return &tav_video_resolution[i];
}
}  // namespace

int TAV_GetVideoResolutionW(int i) {
  const tav_video_resolution_t* m = ModeAt(i);
  return m ? m->width : -1;
}

int TAV_GetVideoResolutionH(int i) {
  const tav_video_resolution_t* m = ModeAt(i);
  return m ? m->height : -1;
}

int TAV_GetVideoResolutionD(int i) {
  const tav_video_resolution_t* m = ModeAt(i);
  return m ? m->bits : -1;
}

int TAV_GetVideoResolutionF(int i) {
  const tav_video_resolution_t* m = ModeAt(i);
  return m ? m->frequency : -1;
}

int TAV_CompareVideoResolution(int width, int height) {
  for (int i = 0; i < tav_video_resolution_max; ++i)
    if (tav_video_resolution[i].width == width && tav_video_resolution[i].height == height) return i;
  return tav_video_resolution_max;
}

void TAV_FreeVideoResolution() {
  delete[] tav_video_resolution;
  tav_video_resolution = nullptr;
  tav_video_resolution_max = 0;
}

void TAV_BrightnessRamp(float level, uint16_t ramp[256]) {
  if (level < 0.0f) level = 0.0f;
  if (level > 1.0f) level = 1.0f;
  int a = static_cast<int>(level * 255.0f);
  for (int i = 0; i < 256; ++i) {
    int v = (a + 128) * i;
    ramp[i] = static_cast<uint16_t>(v > 65535 ? 65535 : v);
  }
}

void TAV_GammaRamp(float level, uint16_t ramp[256]) {
  if (level < 0.0f) level = 0.0f;
  if (level > 1.0f) level = 1.0f;
  float exponent = 0.2270855f + (4.465243f - 0.2270855f) * (1.0f - level);
  for (int i = 0; i < 256; ++i) {
    double v = std::pow((i + 1) / 256.0, static_cast<double>(exponent)) * 65535.0 + 0.5;
    if (v < 0.0) v = 0.0;
    if (v > 65535.0) v = 65535.0;
    ramp[i] = static_cast<uint16_t>(v);
  }
}

namespace {
// The ramp goes to the window's display; without a window there is nothing to apply it to.
bool ApplyRamp(const uint16_t ramp[256]) {
  if (!TAV_WIN_HWND) return false;
  return SDL_SetWindowGammaRamp(TAV_WIN_HWND, ramp, ramp, ramp) == 0;
}
}  // namespace

bool TAV_SetBrightness(float level) {
  uint16_t ramp[256];
  TAV_BrightnessRamp(level, ramp);
  return ApplyRamp(ramp);
}

bool TAV_SetGamma(float level) {
  uint16_t ramp[256];
  TAV_GammaRamp(level, ramp);
  return ApplyRamp(ramp);
}

float TAV_GetDefaultGamma() { return static_cast<float>(TAV_StoreGammaArray[0][0]); }
