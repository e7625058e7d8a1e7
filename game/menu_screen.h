// The shared look of the menu-style screens (rows on the menu render target, the tilted panel,
// swing, cursor, footer, frame-time block) and the menu's sub-pages: options, controller, the
// three key-binding pages, the language screen and the credits. Screens in menu_screen.cpp, the
// pages in menu_settings.cpp, language and credits in menu_language.cpp.
#pragma once

#include <cstddef>

#include "menu_page.h"

extern float menux, logox, namex;  // swing-in of the panel, the logo and the profile name
extern float menustripes;          // scroll phase of the background stripes
extern float wtextcolor;           // alpha of the options hint
extern float menufontsize;         // text scale of every row
extern bool powrotzmisji_falsemenu;  // go straight to the hangar when the menu opens

// A menu text line by id without its line feed (a few calls may be held at once).
const char* MenuText(int id);
void MenuFrameTime();
// The 2-D projection of the screen (0..scwidth x 0..scheight, y up).
void MenuOrtho();
void MenuSwing();
void MenuSwingRestart();
void MenuRowsBegin();
void MenuRowBar(int row, float r, float g, float b, float a);
void MenuRowHighlight(int row);
void MenuRowBox(int row, int texture, float s0, float s1, float x0, float x1, float r, float g, float b);
void MenuValueArrows(int row, MenuZone zone, bool hovered);
void MenuRowText(float y, const char* line);
// The screens' looks: the menu (logo, hint box, profile name), the profile screen (logo, faster
// panel), the language and credits screens (neither logo nor profile name).
enum MenuLook { MENU_LOOK_MENU = 0, MENU_LOOK_PROFILES, MENU_LOOK_LIST };
void MenuCompose(MenuLook look, int mx, int my);
void MenuCursor(int mx, int my, int texture);
void PrintFooter();
// The pause menu pauses the flight's sounds (engine, voices, fire, ambient, waves, rain, radio)
// on opening and resumes those paused on the way back to the flight.
void PauseFlightSounds();
void ResumeFlightSounds();

// ---- Sub-pages (menu_settings.cpp) ----
// Per key page: the capture of a new binding.
struct MenuKeyCapture {
  int input_index = -1;
  bool input_wait = false;
  bool choose_new_input = false;
};
struct MenuSettings {
  int prev_item = -1;
  MenuZone prev_zone = MENU_ZONE_OUTSIDE;
};
extern MenuKeyCapture g_menu_capture[3];
// One frame of a sub-page: draws its rows, acts on the input; returns the page to show next.
int MenuSettingsFrame(int page, const MenuInput& in, MenuSettings& st);
// The value step of an options-page item (-1 Left, +1 Right); true when a value changed.
bool OptionsStep(int item, int dir);
bool ControllerStep(int item, int dir);
// A row's text of the options or controller page.
void OptionsRowText(int item, char* out, size_t size);
void ControllerRowText(int item, char* out, size_t size);
// Key page: what one frame of input does to the capture; true when it bound or cleared a key.
// `held` tells that Enter or the left button is still down; `esc` a fresh Esc; `code`, `column`
// the input read this frame (0 none). Returns the page to go to for Esc without a capture.
enum KeyCaptureResult { KEY_CAPTURE_NONE = 0, KEY_CAPTURE_BOUND, KEY_CAPTURE_CLEARED, KEY_CAPTURE_LEAVE };
KeyCaptureResult KeyCaptureStep(MenuKeyCapture& c, bool held, bool esc, int code);
// The binding changes of the key pages, each saved to the active profile's key files: a captured
// input bound, a binding cleared by Esc, every binding reset to the defaults (the options too).
void KeyBindingSet(int action, int code, int column);
void KeyBindingCleared(int action);
void KeyBindingsReset();

// ---- Language screen and credits (menu_language.cpp) ----
void ChangeLanguage();
void ShowAuthors();
// Activation of language screen item `item` (Esc held: `esc`): the language it switches to, the
// k-th entry of lang.ini for row k (-1 none); `close` tells that the screen closes (back row, or
// Esc over any row).
int LanguageChoice(int item, bool esc, int languages, bool& close);

// The credits table: 200 records, text lines or pictures; the last line carries `end`.
constexpr int CREDITS_RECORDS = 200;
constexpr int CREDITS_NAMES = 18;  // the records the credits file names, in its line order
struct t_credits_line {
  char text[256];
  float scale;
  float color[4];
  int picture;  // gTexture slot drawn instead of text; 0 a text line
  float width, height;
  unsigned char end;
};
extern t_credits_line danaa[CREDITS_RECORDS];
extern float authorstime;
extern bool creditsendingline;
// Reads the credited names, one a line (control bytes dropped, cut to the record), into the
// publisher, people and studio records; returns the lines taken. A missing file is logged.
int LoadCreditsNames(const char* path);
// Where each record stands at scroll time `time` on a w x h screen: its top y, its fade and the
// height it takes.
struct t_credits_place {
  float y, fade, height;
};
void CreditsPlace(float time, int w, int h, t_credits_place out[CREDITS_RECORDS]);
// The end-marked record lies fully in view (between 0.35 and 0.8 of the height): scrolling stops.
bool CreditsEndInView(const t_credits_place place[CREDITS_RECORDS]);
// The language screen's item under the mouse: language i on row i (at most 15), the back row 15
// as item `languages`; -1 none (also past 774/1280 of the width).
int LanguageSelect(int mx, int my, int w, int h, int languages);
