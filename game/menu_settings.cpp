// The menu's sub-pages: the options page, the controller page and the three key-binding pages with
// the capture of a new binding. Values step within their sets and are saved whenever a page is
// left; key files are saved after every binding change. Leans on the option globals, the action
// map of PlayerInput and the shared row drawing of menu_screen.cpp.
#include <cstdio>
#include <cstring>

#include "PlayerInput.h"
#include "TAV_CascadedShadow.h"
#include "font.h"
#include "init.h"
#include "keys.h"
#include "loading.h"
#include "menu.h"
#include "menu_screen.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"

// One capture state for each key page, indexed by the page minus MENU_PAGE_KEYS1. It lives across
// frames, because a capture spans many frames: it starts with Enter, waits for the key to be let
// go, then waits for the new input.
MenuKeyCapture g_menu_capture[3];

namespace {

// Two static buffers are used in turn, so two results can be held at once; a third call overwrites
// the first. The text table's value is copied, cut to 39 characters and ended at its first line
// feed.
const char* Word(int id) {
  static char buf[2][40];
  static int next = 0;
  char* out = buf[next];
  next ^= 1;
  snprintf(out, sizeof buf[0], "%s", text[id].value);
  out[strcspn(out, "\r\n")] = 0;
  return out;
}

// A single static buffer, so each call overwrites the last result. The text table is indexed
// directly by the action number.
const char* KeyName(int action) {
  static char buf[100];
  snprintf(buf, sizeof buf, "%s", text[action].key);
  buf[strcspn(buf, "\r\n")] = 0;
  return buf;
}

// "%s %s >" at the lowest value, "%s < %s" at the highest, "%s < %s >" between.
void ValueText(char* out, size_t size, const char* label, const char* value, bool low, bool high,
               bool tight = false) {
  // low and high both true marks a setting with one value, so it gets no arrows. `tight` drops the
  // blank before the right arrow.
  if (low && high)
    snprintf(out, size, "%s %s", label, value);
  else if (low)
    snprintf(out, size, tight ? "%s %s>" : "%s %s >", label, value);
  else if (high)
    snprintf(out, size, "%s < %s", label, value);
  else
    snprintf(out, size, "%s < %s >", label, value);
}

// Word 0 is shown when on and Word 1 when off. Off counts as the lowest value (right arrow only)
// and on as the highest (left arrow only).
void OnOff(char* out, size_t size, int label, bool on) {
  ValueText(out, size, MenuText(label), Word(on ? 0 : 1), !on, on);
}

// Right sets true and Left sets false. The result is false when the value is already there, so the
// caller plays no sound.
bool SetBool(bool& v, int dir) {
  const bool want = dir > 0;
  if (v == want) return false;
  v = want;
  return true;
}

// Clamps to lo..hi and reports no change at an end. For example, mousesens 10 with Right gives 11,
// which is clamped back to 10, so the result is false.
bool StepInt(int& v, int dir, int lo, int hi) {
  int n = v + dir;
  if (n < lo) n = lo;
  if (n > hi) n = hi;
  if (n == v) return false;
  v = n;
  return true;
}

// Steps of 0.1 are clamped to 0..1. Anything at or below 0.05 snaps to exactly 0, so float drift
// from repeated steps still reaches the 0 that OptionsRowText checks with `vol <= 0`.
bool StepVolume(float& v, int dir) {
  float n = v + 0.1f * static_cast<float>(dir);
  if (n < 0) n = 0;
  if (n > 1) n = 1;
  if (n <= 0.05f) n = 0;
  if (n == v) return false;
  v = n;
  return true;
}

// Clamps to 0..2 so the value can index three-entry tables.
int Level3(int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }

}  // namespace

// Items 0..13 match the value rows of OptionsRowText. Items 14 and 15 are page links and fall to
// default.
bool OptionsStep(int item, int dir) {
  switch (item) {
    case 0: return StepVolume(soundvolume, dir);
    case 1: return StepVolume(musicvolume, dir);
    case 2: return StepInt(texturedetails, dir, 0, 2);
    case 3: return SetBool(showdof, dir);
    case 4: return SetBool(showmotionblur, dir);
    case 5: return StepInt(menures, dir, 0, maxresolutions > 0 ? maxresolutions - 1 : 0);
    case 6: return StepInt(GFXDETAILS, dir, 0, 2);
    // When the renderer lacks anisotropic filtering, this returns false and leaves the option
    // untouched.
    case 7: return g_anisotropy_available && SetBool(anisotropy, dir);
    // The direction is negated, so Left (-1) asks for true.
    case 8: return SetBool(fullscreen, -dir);  // Left: full screen, Right: windowed
    // antialias takes three values: -1, 0 and 8. Left goes 8→0→-1 and Right goes -1→0→8; at either
    // end the value stays put and the result is false.
    case 9: {
      const int before = antialias;
      if (dir < 0)
        antialias = antialias > 0 ? 0 : -1;
      else
        antialias = antialias < 0 ? 0 : 8;
      return antialias != before;
    }
    case 10: return SetBool(showbloom, dir);
    case 11: {
      const int before = DRAWRANGE;
      // The draw range has three levels. Left gives 200 from above 200, otherwise 100; Right gives
      // 300 from 200 or more, otherwise 200. Any other stored value snaps onto the set on its
      // first step.
      if (dir < 0)
        DRAWRANGE = DRAWRANGE > 200 ? 200 : 100;
      else
        DRAWRANGE = DRAWRANGE >= 200 ? 300 : 200;
      // The tree range follows the draw range: 300→150, 200→100, 100→50.
      MAXTREESRANGE = DRAWRANGE == 300 ? 150 : DRAWRANGE == 200 ? 100 : 50;
      return DRAWRANGE != before;
    }
    case 12: return StepInt(mousesens, dir, 0, 10);
    case 13: return SetBool(g_heli_control_easy, dir);
    default: return false;
  }
}

bool ControllerStep(int item, int dir) {
  switch (item) {
    case 0: return SetBool(invertyaxis, dir);
    case 1:
      // Mode 3 (two half axes, direct) comes only from the options file: it is kept, and Left
      // steps down from it.
      return StepInt(g_collective_throttle, dir, 0, g_collective_throttle > 2 ? 3 : 2);
    case 2:
      // The thresholds 0.005 and 0.995 leave room for float drift in the 0.01 steps, so the ends
      // are still found.
      if (dir < 0 && g_dead_zone > 0.005f) {
        g_dead_zone -= 0.01f;
      } else if (dir > 0 && g_dead_zone < 0.995f) {
        g_dead_zone += 0.01f;
      } else {
        return false;
      }
      // The new dead zone is handed over at once, so it applies without leaving the page.
      TAV_SetDeadZone(g_dead_zone);
      return true;
    case 3: return SetBool(g_double_tap_collective, dir);
    default: return false;
  }
}

void OptionsRowText(int item, char* out, size_t size) {
  char v[32];
  switch (item) {
    case 0:
    case 1: {
      const float vol = item == 0 ? soundvolume : musicvolume;
      // Volume is shown on a 0..10 scale; 0.7 prints as "7".
      snprintf(v, sizeof v, "%.0f", static_cast<double>(vol * 10));
      ValueText(out, size, MenuText(item == 0 ? 17 : 20), v, vol <= 0.0f, vol >= 1.0f);
      return;
    }
    case 2: {
      static const int kWord[3] = {1, 5, 6};
      // Clamped before it indexes kWord.
      const int d = texturedetails > 2 ? 2 : texturedetails < 0 ? 0 : texturedetails;
      ValueText(out, size, MenuText(19), Word(kWord[d]), d == 0, d == 2, true);
      return;
    }
    case 3: OnOff(out, size, 21, showdof); return;
    case 4: OnOff(out, size, 18, showmotionblur); return;
    case 5: {
      // Out-of-range indices show the first resolution instead of reading past the arrays.
      const int m = menures >= 0 && menures < 200 ? menures : 0;
      snprintf(out, size, "%s %d/%d", MenuText(5), resolutionsx[m], resolutionsy[m]);
      return;
    }
    case 6: {
      static const int kWord[3] = {4, 5, 6};
      const int d = Level3(GFXDETAILS > 2 ? 2 : GFXDETAILS);
      ValueText(out, size, MenuText(6), Word(kWord[d]), d == 0, d == 2, true);
      return;
    }
    case 7:
      // Where the renderer cannot filter anisotropically it is off, whatever the option says.
      if (!g_anisotropy_available)
        ValueText(out, size, MenuText(7), Word(1), true, true);
      else
        OnOff(out, size, 7, anisotropy);
      return;
    // This row shows only one arrow, pointing to the other state, with a different label for each
    // state.
    case 8:
      if (fullscreen)
        snprintf(out, size, "%s >", MenuText(8));
      else
        snprintf(out, size, "< %s", MenuText(9));
      return;
    case 9: {
      // -1 shows Word 1 (the lowest, right arrow only), 0 shows Word 5, and 8 shows Word 6 (the
      // highest).
      const int w = antialias < 0 ? 1 : antialias == 0 ? 5 : 6;
      ValueText(out, size, MenuText(10), Word(w), antialias < 0, antialias > 0, true);
      return;
    }
    case 10: OnOff(out, size, 11, showbloom); return;
    case 11: {
      const int w = DRAWRANGE >= 300 ? 6 : DRAWRANGE >= 200 ? 5 : 4;
      ValueText(out, size, MenuText(12), Word(w), w == 4, w == 6);
      return;
    }
    case 12:
      snprintf(v, sizeof v, "%d", mousesens);
      ValueText(out, size, MenuText(14), v, mousesens <= 0, mousesens >= 10);
      return;
    case 13:
      ValueText(out, size, MenuText(70), MenuText(g_heli_control_easy ? 71 : 72), !g_heli_control_easy,
                g_heli_control_easy);
      return;
    case 14: snprintf(out, size, "%s", MenuText(51)); return;
    case 15: snprintf(out, size, "%s", MenuText(13)); return;
    default: out[0] = 0;
  }
}

void ControllerRowText(int item, char* out, size_t size) {
  switch (item) {
    case 0: OnOff(out, size, 15, invertyaxis); return;
    case 1: {
      static const int kText[3] = {78, 77, 82};
      // Mode 3 shows Word 12 with only the left arrow, matching ControllerStep, which lets Left
      // step down from it.
      if (g_collective_throttle > 2) {
        ValueText(out, size, MenuText(76), Word(12), false, true);
        return;
      }
      const int c = Level3(g_collective_throttle);
      ValueText(out, size, MenuText(76), MenuText(kText[c]), c == 0, c == 2);
      return;
    }
    case 2: {
      // Shown as a percentage; 0.25 prints as "25%". At the low end, blanks stand in place of the
      // left arrow.
      const double pct = static_cast<double>(g_dead_zone) * 100.0;
      if (g_dead_zone > 0.995f)
        snprintf(out, size, "%s < %.0f%s", MenuText(83), pct, "%");
      else if (g_dead_zone < 0.005f)
        snprintf(out, size, "%s   %.0f%s >", MenuText(83), pct, "%");
      else
        snprintf(out, size, "%s < %.0f%s >", MenuText(83), pct, "%");
      return;
    }
    case 3: OnOff(out, size, 84, g_double_tap_collective); return;
    case 4: snprintf(out, size, "%s", MenuText(55)); return;
    case 5: snprintf(out, size, "%s", MenuText(13)); return;
    default: out[0] = 0;
  }
}

// Without a capture, Esc leaves the page. input_wait ignores input until Enter or the button that
// started the capture is let go, so that press is not taken as the new binding. After that, Esc
// clears the binding and any input code binds it; both end the capture.
KeyCaptureResult KeyCaptureStep(MenuKeyCapture& c, bool held, bool esc, int code) {
  if (!c.choose_new_input) return esc ? KEY_CAPTURE_LEAVE : KEY_CAPTURE_NONE;
  if (c.input_wait) {
    if (esc) return KEY_CAPTURE_LEAVE;
    if (!held) c.input_wait = false;
    return KEY_CAPTURE_NONE;
  }
  if (esc) {
    c.choose_new_input = false;
    return KEY_CAPTURE_CLEARED;
  }
  if (code != 0) {
    c.choose_new_input = false;
    return KEY_CAPTURE_BOUND;
  }
  return KEY_CAPTURE_NONE;
}

// Every change of the bindings the player sees is written to the profile's key files at once, or
// the next start or profile choice would bring the old bindings back.
void KeyBindingSet(int action, int code, int column) {
  // Each change is saved at once, after the duplicate check has run over the new bindings.
  SetKey(action, code, column);
  CheckDuplicatedBindedKeys();
  SaveProfileKeybinds(activeprofile);
}

void KeyBindingCleared(int action) {
  SetZeroInput(action);
  CheckDuplicatedBindedKeys();
  SaveProfileKeybinds(activeprofile);
}

void KeyBindingsReset() {
  PlayerInputResetToDefault();
  SaveOptions();
  SaveProfileKeybinds(activeprofile);
}

namespace {

// Action rows count only left of 774/1280 of the width (1110 px on a 1920 screen). Value rows stay
// selectable further right, where their arrows are.
int SubPageSelect(int page, const MenuInput& in) {
  const int row = MenuHoverRow(in.mx, in.my, scwidth, scheight, true);
  const int item = MenuItemOfRow(page, row);
  if (item < 0) return -1;
  if (g_menu_rows[page][row] == MENU_ROW_ACTION && in.mx > 774 * scwidth / 1280) return -1;
  return item;
}

void SetAllVolumes(TAV_Sound* slots, int count, float v) {
  for (int i = 0; i < count; i++) TAV_SetVolume(slots[i], v);
}

// The options and controller pages: values by Left and Right, page moves by Enter.
int ValuePage(int page, const MenuInput& in, int item, MenuZone zone) {
  const bool options = page == MENU_PAGE_OPTIONS;
  const int values = options ? 14 : 4;
  const int rows = options ? 16 : 6;
  char line[480];
  for (int it = 0; it < rows; it++) {
    const int r = MenuRowOfItem(page, it);
    MenuRowBar(r, 1, 1, 1, 0.75f);
    if (it == item && zone == MENU_ZONE_LABEL) MenuRowHighlight(r);
    // The resolution row (item 5) is drawn without arrows, though OptionsStep still steps it.
    if (it < values && !(options && it == 5)) MenuValueArrows(r, zone, it == item);
    if (options)
      OptionsRowText(it, line, sizeof line);
    else
      ControllerRowText(it, line, sizeof line);
    MenuRowText(0.85f - 0.05f * r, line);
  }
  if (options) {
    // The options hint fades in here at 0.03 per g_rt unit; KeyPage fades it out on the first two
    // key pages.
    wtextcolor += 0.03f * g_rt;
    if (wtextcolor > 1) wtextcolor = 1;
  }
  // Esc saves and leaves whatever row is hovered.
  if (in.esc) {
    SaveOptions();
    return MENU_PAGE_MAIN;
  }
  if (item < 0) return page;
  const bool left = in.left || (in.click && zone == MENU_ZONE_LEFT);
  const bool right = in.right || (in.click && zone == MENU_ZONE_RIGHT);
  if (item < values && (left || right)) {
    const int dir = left ? -1 : 1;
    const bool changed = options ? OptionsStep(item, dir) : ControllerStep(item, dir);
    if (changed) TAV_PlaySound(sfx[11]);
    // Volumes are pushed to every slot on any step of the row, even when the value did not change.
    if (options && item == 0) SetAllVolumes(sfx, MAX_SFX, soundvolume);
    if (options && item == 1) SetAllVolumes(music, MAX_MUSIC, musicvolume);
    if (options && item == 2) TAV_SetShadowQuality(texturedetails);
    return page;
  }
  const bool enter = in.enter || (in.click && in.mx < 774 * scwidth / 1280);
  // Enter on a value row does nothing; only the link rows act on it.
  if (!enter || item < values) return page;
  TAV_PlaySound(sfx[11]);
  SaveOptions();
  if (item == values) return options ? MENU_PAGE_CONTROLLER : MENU_PAGE_OPTIONS;
  return MENU_PAGE_MAIN;
}

// Actions are numbered 13 per page: page 0 has 0..12, page 1 has 13..25, page 2 has 26..31. Three
// rows follow the actions; per kText and kNext, the first two move between pages and the third
// resets every binding.
int KeyPage(int page, const MenuInput& in, int item, MenuZone zone) {
  const int k = page - MENU_PAGE_KEYS1;
  const int base = 13 * k;
  const int actions = k == 2 ? 6 : 13;
  MenuKeyCapture& cap = g_menu_capture[k];
  char line[480];
  for (int it = 0; it < actions + 3; it++) {
    const int r = MenuRowOfItem(page, it);
    const int a = base + it;
    if (it < actions && g_key_already_binded[a])
      MenuRowBar(r, 1, 0.7f, 0.7f, 0.75f);
    else
      MenuRowBar(r, 1, 1, 1, 0.75f);
    if (it == item && zone == MENU_ZONE_LABEL) MenuRowHighlight(r);
    if (it < actions) {
      // The row being captured shows its prompt in its own colour and skips the normal row text.
      if (cap.choose_new_input && cap.input_index == a) {
        snprintf(line, sizeof line, "%s%s", KeyName(a), MenuText(50));
        glColor4f(0.75f, 1, 0, 1);
        glPrint2d(static_cast<int>(0.1f * scwidth), static_cast<int>((0.85f - 0.05f * r) * scheight), line, 0,
                  menufontsize);
        continue;
      }
      const char* name = PlayerInputGetInputName(a);
      snprintf(line, sizeof line, "%s- %s", KeyName(a), name ? name : "");
    } else {
      static const int kText[3][3] = {{56, 51, 80}, {55, 51, 80}, {55, 13, 80}};
      snprintf(line, sizeof line, "%s", MenuText(kText[k][it - actions]));
    }
    MenuRowText(0.85f - 0.05f * r, line);
  }
  if (k < 2) {
    wtextcolor -= 0.03f * g_rt;
    if (wtextcolor < 0) wtextcolor = 0;
  }

  int column = 0;
  // Input is read only once the capture is past its wait. `column` is filled by the same call and
  // handed to KeyBindingSet.
  const int code = cap.choose_new_input && !cap.input_wait ? PlayerInputGetInputIndex(cap.input_index, column) : 0;
  // 0x0D is the Enter key's state, so a held Enter keeps the capture waiting just as a held button
  // does.
  const bool held = in.lheld || TAV_GetKeyboardState(0x0D);
  switch (KeyCaptureStep(cap, held, in.esc, code)) {
    case KEY_CAPTURE_LEAVE:
      SaveOptions();
      return MENU_PAGE_MAIN;
    case KEY_CAPTURE_BOUND:
      KeyBindingSet(cap.input_index, code, column);
      return page;
    case KEY_CAPTURE_CLEARED:
      KeyBindingCleared(cap.input_index);
      return page;
    case KEY_CAPTURE_NONE:
      break;
  }
  // While a capture runs, Enter and clicks start nothing else.
  if (cap.choose_new_input || item < 0) return page;
  const bool enter = in.enter || (in.click && in.mx < 774 * scwidth / 1280);
  if (!enter) return page;
  TAV_PlaySound(sfx[11]);
  if (item < actions) {
    cap.input_index = base + item;
    // The wait keeps this very Enter or click from being read as the binding on the next frame.
    cap.input_wait = true;
    cap.choose_new_input = true;
    return page;
  }
  const int which = item - actions;
  if (which == 2) {
    KeyBindingsReset();
    return page;
  }
  SaveOptions();
  // Row `which` 0 goes back (main page from the first page) and row 1 goes forward (main page from
  // the last page).
  static const int kNext[3][2] = {{MENU_PAGE_MAIN, MENU_PAGE_KEYS2},
                                  {MENU_PAGE_KEYS1, MENU_PAGE_KEYS3},
                                  {MENU_PAGE_KEYS2, MENU_PAGE_MAIN}};
  return kNext[k][which];
}

}  // namespace

int MenuSettingsFrame(int page, const MenuInput& in, MenuSettings& st) {
  const int item = SubPageSelect(page, in);
  const MenuZone zone = MenuZoneOf(in.mx, scwidth);
  // The hover sound plays when the pointer comes onto an item or moves between zones of the same
  // item, not when it leaves all items.
  if (item != st.prev_item || (item >= 0 && zone != st.prev_zone)) {
    if (item >= 0) TAV_PlaySound(sfx[9]);
  }
  st.prev_item = item;
  st.prev_zone = zone;
  if (page == MENU_PAGE_OPTIONS || page == MENU_PAGE_CONTROLLER) return ValuePage(page, in, item, zone);
  if (page >= MENU_PAGE_KEYS1 && page <= MENU_PAGE_KEYS3) return KeyPage(page, in, item, zone);
  // Any other page number falls back to the main page.
  return MENU_PAGE_MAIN;
}
