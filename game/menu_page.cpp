// Page logic of the menu-style screens: row tables, hit quads, hover and zones, the main page's
// actions and the profile screen's state machine. No drawing and no globals of the game, so the
// tests drive it directly. Leans on the convex-quad point test of collision.
#include "menu_page.h"

#include <cstring>

#include "collision.h"

// 0 empty, 1 action, 2 value.
const int g_menu_rows[MENU_PAGE_COUNT][MENU_ROWS] = {
    // main: items 0..9 on rows 2, 3, 4, 6, 8, 9, 10, 11, 13, 15
    {0, 0, 1, 1, 1, 0, 2, 0, 2, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0},
    // options
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 0, 0, 0},
    // first and second key pages
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0},
    // third key page
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0},
    // controller
    {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
    // profile screen: slots 0..9 on rows 2..11, quit on row 13
    {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},
};

static bool ValidPage(int page) { return page >= 0 && page < MENU_PAGE_COUNT; }

// An item's number is the count of non-empty rows above its row: on the main page row 6 has rows
// 2, 3 and 4 above it and is item 3.
int MenuItemOfRow(int page, int row) {
  if (!ValidPage(page) || row < 0 || row >= MENU_ROWS || g_menu_rows[page][row] == MENU_ROW_EMPTY)
    return -1;
  int item = 0;
  for (int r = 0; r < row; r++)
    if (g_menu_rows[page][r] != MENU_ROW_EMPTY) item++;
  return item;
}

// Counts `item` down over the non-empty rows; item 3 on the main page gives row 6, and an item
// past the last gives -1.
int MenuRowOfItem(int page, int item) {
  if (!ValidPage(page) || item < 0) return -1;
  for (int r = 0; r < MENU_ROWS; r++)
    if (g_menu_rows[page][r] != MENU_ROW_EMPTY && item-- == 0) return r;
  return -1;
}

// The rows are skewed: the left edge drops 38 px per row and the right 26.5 (at 1280x720). Row 0
// of the menu has its corners at (66,53), (894,151), (894,177) and (66,92).
MenuQuad MenuRowQuad(int row, int w, int h, bool menu) {
  const float xl = static_cast<float>(66 * w / 1280);
  const float xr = static_cast<float>(894 * w / 1280);
  const float ya = static_cast<float>(54 * h / 720 - (menu ? 1 : 0) + row * (38 * h / 720));
  const float yb = static_cast<float>(151 * h / 720) + row * 26.5f * h / 720.0f;
  const float yb2 = static_cast<float>(177 * h / 720) + row * 26.5f * h / 720.0f;
  MenuQuad q;
  q.x[0] = xl, q.y[0] = ya;
  q.x[1] = xr, q.y[1] = yb;
  q.x[2] = xr, q.y[2] = yb2;
  q.x[3] = xl, q.y[3] = ya + static_cast<float>(39 * h / 720);
  return q;
}

// Where quads overlap, the last row hit wins.
int MenuHoverRow(int mx, int my, int w, int h, bool menu) {
  if (!(mx > 66 * w / 1280 && mx < 894 * w / 1280)) return -1;
  int hovered = -1;
  for (int r = 0; r < MENU_ROWS; r++) {
    MenuQuad q = MenuRowQuad(r, w, h, menu);
    if (MousePointCollisionQuad2d(static_cast<float>(mx), static_cast<float>(my), q.x[0], q.y[0],
                                  q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3]))
      hovered = r;
  }
  return hovered;
}

// Gives the point a fraction f along the row, halfway between its top and bottom edges there; row
// 0 with f 0 at 1280x720 gives (66,72).
void MenuRowPoint(int row, int w, int h, float f, int& mx, int& my) {
  MenuQuad q = MenuRowQuad(row, w, h, true);
  const float top = q.y[0] + (q.y[1] - q.y[0]) * f;
  const float bottom = q.y[3] + (q.y[2] - q.y[3]) * f;
  mx = static_cast<int>(q.x[0] + (q.x[1] - q.x[0]) * f);
  my = static_cast<int>((top + bottom) * 0.5f);
}

// At 1280 wide the label runs to 774, the left box to 836 and the right box to 893.
MenuZone MenuZoneOf(int mx, int w) {
  if (mx <= 774 * w / 1280) return MENU_ZONE_LABEL;
  if (mx <= 836 * w / 1280) return MENU_ZONE_LEFT;
  if (mx < 894 * w / 1280) return MENU_ZONE_RIGHT;
  return MENU_ZONE_OUTSIDE;
}

int MenuMainSelect(int mx, int my, int w, int h, bool pause) {
  const int row = MenuHoverRow(mx, my, w, h, true);
  const int item = MenuItemOfRow(MENU_PAGE_MAIN, row);
  if (item < 0) return -1;
  if (item == 0 && !pause) return -1;  // resume: pause menu only
  if (item == 3 && pause) return -1;   // map choice: start menu only
  // Action rows are hit only over their label; value rows also take the boxes.
  if (g_menu_rows[MENU_PAGE_MAIN][row] == MENU_ROW_ACTION && mx > 774 * w / 1280) return -1;
  return item;
}

// In the pause menu Esc resumes whatever is hovered. Items 3 and 4 step only by left or right,
// never by Enter.
MenuAction MenuMainAction(int item, const MenuInput& in, bool pause, int w) {
  if (pause && in.esc) return MENU_ACT_RESUME;
  if (item < 0) return MENU_ACT_NONE;
  const MenuZone zone = MenuZoneOf(in.mx, w);
  const bool enter = in.enter || (in.click && in.mx < 974 * w / 1280);
  const bool left = in.left || (in.click && zone == MENU_ZONE_LEFT);
  const bool right = in.right || (in.click && zone == MENU_ZONE_RIGHT);
  switch (item) {
    case 3:
      return left ? MENU_ACT_MAP_LEFT : right ? MENU_ACT_MAP_RIGHT : MENU_ACT_NONE;
    case 4:
      return left ? MENU_ACT_STEER_LEFT : right ? MENU_ACT_STEER_RIGHT : MENU_ACT_NONE;
    default:
      break;
  }
  if (!enter) return MENU_ACT_NONE;
  static const MenuAction kEnter[10] = {MENU_ACT_RESUME,  MENU_ACT_HANGAR,   MENU_ACT_OPTIONS,
                                        MENU_ACT_NONE,    MENU_ACT_NONE,     MENU_ACT_KEYS,
                                        MENU_ACT_PROFILES, MENU_ACT_LANGUAGE, MENU_ACT_CREDITS,
                                        MENU_ACT_QUIT};
  return item < 10 ? kEnter[item] : MENU_ACT_NONE;
}

// Left stops at 1, and a level below 1 is raised to 1. Right goes up to maxlevels in dev mode,
// else to progress_map: level 2 with progress 2 stays 2 and `changed` stays false.
int MenuMapStep(int level, int dir, int progress_map, bool dev, int maxlevels, bool& changed) {
  changed = false;
  if (dir < 0) {
    if (level - 1 < 1) return level < 1 ? 1 : level;
    changed = true;
    return level - 1;
  }
  const int limit = dev ? maxlevels : progress_map;
  if (level + 1 <= limit) {
    changed = true;
    return level + 1;
  }
  return limit < 1 ? 1 : limit;
}

// The 9 bytes include the terminator, so the name must equal the marker exactly.
bool ProfileSlotFree(const char* name) { return memcmp(name, "!EMPTY!_", 9) == 0; }

int ProfileSelect(int mx, int my, int w, int h, const char names[10][20]) {
  const int row = MenuHoverRow(mx, my, w, h, false);
  const int item = MenuItemOfRow(MENU_PAGE_PROFILES, row);
  if (item < 0) return -1;
  // Past the label, only a used slot's delete box is hit; the quit row and free slots are not.
  if (mx > 774 * w / 1280 && (item == 10 || ProfileSlotFree(names[item]))) return -1;
  return item;
}

bool TAV_IsSupportedAscii(int code) { return code != 9 && code != 27; }

// Bytes are applied in order: 8 removes the last character, 13 ends the loop only with a non-empty
// name, and the bytes after it are dropped. "ab", 8, 13 gives "a" and true.
bool ProfileTypeChars(char name[PROFILE_NAME_MAX + 1], const char* typed) {
  for (const char* p = typed; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    size_t n = strnlen(name, PROFILE_NAME_MAX);
    if (!TAV_IsSupportedAscii(c)) continue;
    if (c == 8) {
      if (n > 0) name[n - 1] = 0;
    } else if (c == 13) {
      if (n > 0) return true;
    } else if (c >= 32 && n < PROFILE_NAME_MAX) {
      // Control bytes never reach a name (the profile file is one line).
      name[n] = static_cast<char>(c);
      name[n + 1] = 0;
    }
  }
  return false;
}

// `slot` stays -1 unless the result names a slot.
ProfileResult ProfileInput(ProfileScreen& s, const MenuInput& in, int item, int w,
                           const char names[10][20], int& slot) {
  slot = -1;
  switch (s.mode) {
    case PROFILE_TYPING:
      if (ProfileTypeChars(s.name, in.typed)) {
        slot = s.row_slot;
        s.mode = PROFILE_BROWSE;
        return PROFILE_CREATED;
      }
      if (in.esc) s.mode = PROFILE_BROWSE;
      return PROFILE_NOTHING;
    case PROFILE_CONFIRM:
      if (in.esc) {
        s.mode = PROFILE_BROWSE;
      } else if (in.click) {
        const MenuZone zone = MenuZoneOf(in.mx, w);
        // A click on the right box of the same row confirms. A click on the label or left box
        // cancels, and any other click leaves the question open.
        if (zone == MENU_ZONE_RIGHT && item == s.row_slot) {
          slot = s.row_slot;
          s.mode = PROFILE_BROWSE;
          return PROFILE_DELETED;
        }
        if (zone == MENU_ZONE_LABEL || zone == MENU_ZONE_LEFT) s.mode = PROFILE_BROWSE;
      }
      return PROFILE_NOTHING;
    case PROFILE_BROWSE:
      break;
  }
  const bool enter = in.enter || (in.click && in.mx < 974 * w / 1280);
  if (!enter || item < 0) return PROFILE_NOTHING;
  slot = item;
  if (item == 10) return PROFILE_QUIT;
  if (ProfileSlotFree(names[item])) {
    s.mode = PROFILE_TYPING;
    s.row_slot = item;
    s.name[0] = 0;
    s.blink = 0;
    return PROFILE_NOTHING;
  }
  // The zone comes from the mouse position, so Enter over the delete box also asks for
  // confirmation.
  if (MenuZoneOf(in.mx, w) == MENU_ZONE_LEFT) {
    // On the delete box (by Enter too) the deletion waits for confirmation.
    s.mode = PROFILE_CONFIRM;
    s.row_slot = item;
    return PROFILE_NOTHING;
  }
  return PROFILE_CHOSEN;
}
