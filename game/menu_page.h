// The page logic of the menu-style screens, free of drawing so it can be driven and tested alone:
// row tables and item numbers, the mouse hit quads of the tilted panel, hover and zones, the main
// page's rows and page changes, and the profile screen's slot choice, name typing and deletion.
// The loops that draw them are in menu_screen.cpp. Leans on the 2-D point tests of collision.
#pragma once

// ---- Rows and pages ----
constexpr int MENU_ROWS = 20;
enum MenuRowKind { MENU_ROW_EMPTY = 0, MENU_ROW_ACTION = 1, MENU_ROW_VALUE = 2 };
enum MenuPage {
  MENU_PAGE_MAIN = 0,
  MENU_PAGE_OPTIONS,
  MENU_PAGE_KEYS1,
  MENU_PAGE_KEYS2,
  MENU_PAGE_KEYS3,
  MENU_PAGE_CONTROLLER,
  MENU_PAGE_PROFILES,  // the profile screen's rows
  MENU_PAGE_COUNT
};
extern const int g_menu_rows[MENU_PAGE_COUNT][MENU_ROWS];

// Item number of row r of a page (its place among the non-empty rows), -1 for an empty row.
int MenuItemOfRow(int page, int row);
// Row of item i of a page, -1 when there is none.
int MenuRowOfItem(int page, int item);

// The hit quad of row r in window pixels (y down), corners in the order left-top, right-top,
// right-bottom, left-bottom. `menu` is the menu screen itself (its left edge starts a pixel higher).
struct MenuQuad {
  float x[4], y[4];
};
MenuQuad MenuRowQuad(int row, int w, int h, bool menu);
// The last row whose quad holds the mouse while its x lies strictly inside the panel, else -1.
int MenuHoverRow(int mx, int my, int w, int h, bool menu);
// A point inside row r's quad at the fraction f (0..1) of its width: how a script aims at a row.
void MenuRowPoint(int row, int w, int h, float f, int& mx, int& my);

// Zone of the mouse on a row: label, left arrow, right arrow, outside the panel.
enum MenuZone { MENU_ZONE_LABEL = 0, MENU_ZONE_LEFT, MENU_ZONE_RIGHT, MENU_ZONE_OUTSIDE };
MenuZone MenuZoneOf(int mx, int w);

// ---- One frame of input, from the devices or from a script ----
struct MenuInput {
  int mx = 0, my = 0;         // mouse in window pixels, y down
  bool click = false;         // left button went down this frame
  bool rclick = false;        // right button went down this frame
  bool lheld = false, rheld = false;  // buttons held
  bool enter = false, esc = false, left = false, right = false;  // keys newly pressed
  char typed[32] = {};        // characters typed this frame, in order (zero-terminated)
  int look = -1;              // hangar: the item the script turns the view to, -1 none
};

// ---- Main page ----
// Selected item of the main page under the mouse: none for empty rows, the rows the mode hides
// (resume in the start menu, map in the pause menu) and action rows past 774/1280 of the width.
int MenuMainSelect(int mx, int my, int w, int h, bool pause);

enum MenuAction {
  MENU_ACT_NONE = 0,
  MENU_ACT_RESUME,
  MENU_ACT_HANGAR,
  MENU_ACT_OPTIONS,
  MENU_ACT_MAP_LEFT,
  MENU_ACT_MAP_RIGHT,
  MENU_ACT_STEER_LEFT,
  MENU_ACT_STEER_RIGHT,
  MENU_ACT_KEYS,
  MENU_ACT_PROFILES,
  MENU_ACT_LANGUAGE,
  MENU_ACT_CREDITS,
  MENU_ACT_QUIT
};
// What one frame of input does on the main page with `item` selected (-1 none).
MenuAction MenuMainAction(int item, const MenuInput& in, bool pause, int w);

// The map choice: the next map number for Left (-1) or Right (+1) within 1 and the campaign limit
// (`maxlevels` in developer mode); `changed` tells whether a step happened (a sound plays).
int MenuMapStep(int level, int dir, int progress_map, bool dev, int maxlevels, bool& changed);

// ---- Profile screen ----
constexpr int PROFILE_NAME_MAX = 10;
enum ProfileMode { PROFILE_BROWSE = 0, PROFILE_TYPING, PROFILE_CONFIRM };
struct ProfileScreen {
  ProfileMode mode = PROFILE_BROWSE;
  int row_slot = -1;                    // slot typed into or confirmed
  char name[PROFILE_NAME_MAX + 1] = {};  // name being typed
  float blink = 0;
};
enum ProfileResult { PROFILE_NOTHING = 0, PROFILE_CHOSEN, PROFILE_QUIT, PROFILE_CREATED,
                     PROFILE_DELETED };
// The slot is free ("!EMPTY!_" over its first 9 bytes).
bool ProfileSlotFree(const char* name);
// The item under the mouse (slot 0..9, 10 quit) or -1; a free slot is not selectable past the
// name (mouse x above 774/1280 of the width).
int ProfileSelect(int mx, int my, int w, int h, const char names[10][20]);
// One frame of input on the screen. `slot` reports the slot chosen, created or deleted; the caller
// runs the file work for the result (select, create, delete).
ProfileResult ProfileInput(ProfileScreen& s, const MenuInput& in, int item, int w,
                           const char names[10][20], int& slot);
// A typed character a name takes: every code but Tab (9) and Esc (27).
bool TAV_IsSupportedAscii(int code);
// The characters typed into a name: Tab and Esc ignored, Backspace removes, Enter reports true
// when the name is not empty, other bytes appended up to 10 characters.
bool ProfileTypeChars(char name[PROFILE_NAME_MAX + 1], const char* typed);
