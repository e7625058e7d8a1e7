// The menu-style screens: the profile screen and the menu with its pages (start and pause menu),
// drawn as rows on the menu render target shown on a tilted 3-D panel over the menu background,
// with the shared frame-time block, swing, cursor and footer. The page logic is menu_page.cpp, the
// settings and key pages menu_settings.cpp, the level start menu_level.cpp. Leans on the font,
// the 2-D quads, the sounds, the profile files and the hangar.
#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlayerInput.h"
#include "achievement.h"
#include "dlc.h"
#include "font.h"
#include "hangar.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "menu_input.h"
#include "menu_screen.h"
#include "missions.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "sounds.h"
#include "startup.h"
#include "tav.h"
#include "tav_sys.h"
#include "tav_fps.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "vehicles.h"

// Swing offsets that MenuSwing decays toward zero after each MenuSwingRestart. menux turns the
// panel by 15 - 3*menux degrees, logox shifts the logo by 0.02*W per unit, and namex shifts the
// profile name by 0.2*W per unit.
float menux = 30, logox = 20, namex = 20;
// Horizontal texture offset of the scrolling stripes, kept in (0, 1] by MenuCompose.
float menustripes = 0;
// Alpha of the label MenuCompose draws on the menu. In this file it is only lowered, by 0.03*g_rt
// per main-page frame, or set to 0 on page changes.
float wtextcolor = 0;
float menufontsize = 0.6f;
// When set as ShowMenu starts, the menu goes straight to the hangar before its first frame.
// GoToHangar clears it.
bool powrotzmisji_falsemenu = false;

namespace {

// sfx indices paused when the menu opens. ResumeFlightSounds unpauses this same list, so every
// source paused here is unpaused on resume.
constexpr int kPausedSounds[] = {22, 23, 3, 17, 12, 2, 18, 13, 19, 0, 1, 4, 29};

float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

}  // namespace

// One unit per pixel with y up from the bottom-left. Mouse positions arrive with y down, so 2-D
// draws of them use H - my.
void MenuOrtho() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, scwidth, 0, scheight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

namespace {

void Perspective(float nearz, float farz) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(65.0, W() / H(), nearz, farz);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

// Four buffers are used in turn, so up to four results can be live at once, as in one snprintf
// with several MenuText arguments. A fifth call overwrites the first. An id outside 0..999 gives
// empty text.
const char* MenuText(int id) {
  // Lines keep their line feed in the table; a row shows the text without it.
  static char buf[4][400];
  static int next = 0;
  char* out = buf[next];
  next = (next + 1) % 4;
  if (id < 0 || id >= 1000) {
    out[0] = 0;
    return out;
  }
  // Truncates to 399 characters.
  snprintf(out, sizeof buf[0], "%s", text[id].menu);
  // Cuts at the first CR or LF, so text with several lines shows only its first line.
  out[strcspn(out, "\r\n")] = 0;
  return out;
}

// Keeps a 20-frame moving average. granica_fps is the sum times 0.05, which is the mean. g_rt = 60
// / mean, so at a steady 30 fps g_rt is 2, and per-frame steps scaled by g_rt keep the same speed
// per second.
void MenuFrameTime() {
  fps = static_cast<float>(TAV_UpdateFPS());
  // A non-positive reading would make the mean zero or negative and g_rt infinite or negative, so
  // it counts as 60.
  if (fps <= 0.0f) fps = 60.0f;
  // Shifts the window one place left so the newest reading goes in slot 19.
  for (int i = 0; i < 19; i++) badan_fps[i] = badan_fps[i + 1];
  badan_fps[19] = fps;
  suma_fps = 0;
  for (float f : badan_fps) suma_fps += f;
  granica_fps = suma_fps * 0.05f;
  g_rt = renum_fps = 60.0f / granica_fps;
  g_time_real = TAV_GetTime();
}

void MenuSwingRestart() {
  menux = 30;
  logox = 20;
  namex = 20;
}

// The stages run one after another. menux shrinks by the factor 1 - 0.1*W/1280*g_rt per frame; at
// W = 1280 and 60 fps that is 0.9, so 30 drops to 0.1 or below after 55 frames. Only then does
// logox shrink by 0.8 per frame, reaching 1 or less after 14 frames. Then namex shrinks the same
// way. A factor pushed negative by a large g_rt is caught by the tests that set the value to 0.
void MenuSwing() {
  const float f = 1.0f - (0.2f * W() / 1280.0f) * g_rt;
  menux *= 1.0f - (0.1f * W() / 1280.0f) * g_rt;
  if (menux > 0.1f) return;
  menux = 0;
  logox *= f;
  if (logox > 1) return;
  logox = 0;
  namex *= f;
  if (namex < 0) namex = 0;
}

// Clears to white with alpha 0, so what no row paints stays transparent on the panel. The alpha
// test drops fully transparent fragments. MenuCompose later unbinds mFBO and shows its picture.
void MenuRowsBegin() {
  if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
  glViewport(0, 0, scwidth, scheight);
  glClearColor(1, 1, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  MenuOrtho();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
  UseFont(font_menu, 0);
}

// Row r's bar spans 0.085..0.7 of the width. Its height runs from 0.89 - 0.05r down to 0.846 -
// 0.05r of the height, with y up. For r = 2 that is 0.79H to 0.746H. Rows step 0.05 of the height,
// and each bar is 0.044 tall.
void MenuRowBar(int r, float cr, float cg, float cb, float ca) {
  glColor4f(cr, cg, cb, ca);
  DrawBQuad(static_cast<int>(gTexture[6]), 0, 1, 0, 1, 0.085f * W(), 0.7f * W(), H() * (0.89f - 0.05f * r),
            H() * (0.846f - 0.05f * r));
}

// Frames the bar slightly larger. For r = 0 it runs 0.905H to 0.844H, against the bar's 0.89H to
// 0.846H.
void MenuRowHighlight(int r) {
  glColor4f(0, 1, 0, 1);
  DrawBQuad(static_cast<int>(gTexture[6]), 0, 1, 0, 1, 0.085f * W(), 0.7f * W(), H() * (0.905f - 0.05f * r),
            H() * (0.895f - 0.051f * (r + 1)));
}

// x0 and x1 are fractions of the width, and s0..s1 picks a horizontal slice of the texture. The
// vertical extent matches MenuRowBar.
void MenuRowBox(int r, int texture, float s0, float s1, float x0, float x1, float cr, float cg, float cb) {
  glColor4f(cr, cg, cb, 1);
  DrawBQuad(texture, s0, s1, 0, 1, x0 * W(), x1 * W(), H() * (0.89f - 0.05f * r), H() * (0.846f - 0.05f * r));
}

void MenuValueArrows(int r, MenuZone zone, bool hovered) {
  MenuRowBox(r, static_cast<int>(gTexture[7]), 0, 0.5f, 0.7f, 0.85f, 1, 1, 1);
  if (!hovered) return;
  if (zone == MENU_ZONE_LEFT) MenuRowBox(r, static_cast<int>(gTexture[7]), 0, 0.25f, 0.7f, 0.775f, 0, 1, 0);
  if (zone == MENU_ZONE_RIGHT) MenuRowBox(r, static_cast<int>(gTexture[7]), 0.25f, 0.5f, 0.775f, 0.85f, 0, 1, 0);
}

// y is a fraction of the height counted from the bottom. Text always starts at 0.1 of the width.
void MenuRowText(float y, const char* line) {
  glColor4f(1, 1, 1, 1);
  glPrint2d(static_cast<int>(0.1f * W()), static_cast<int>(y * H()), line, 0, menufontsize);
}

// Centres the line from a width estimate of 48*W*0.001*0.19 pixels per character. At W = 1280 that
// is about 11.7 px, so a 40-character line starts near x = 640 - 233 = 407. font_menu is restored
// at the end because the row drawing uses it.
void PrintFooter() {
  UseFont(font_script, 1);
  char line[480];
  snprintf(line, sizeof line, "%s  rotorvigil.example", MenuText(75));
  const float len = static_cast<float>(strlen(line));
  glColor4f(1, 1, 1, 1);
  glPrint2d(static_cast<int>(0.5f * W() - 0.5f * (48 * W() * 0.001f * 0.19f * len)), static_cast<int>(0.01f * H()),
            line, 1, 0.4f);
  char version[32];
  snprintf(version, sizeof version, "v %.3f", static_cast<double>(g_versionofthegame));
  glPrint2d(static_cast<int>(0.9f * W()), static_cast<int>(0.01f * H()), version, 1, 0.4f);
  UseFont(font_menu, 0);
}

// Resets the projection itself, so it can follow the perspective panel pass. The square's side is
// 0.025*W, which is 32 px at W = 1280. It is drawn downward from y = H - my, so its top-left
// corner sits on the mouse.
void MenuCursor(int mx, int my, int texture) {
  MenuOrtho();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  const float x = static_cast<float>(mx), y = H() - static_cast<float>(my), s = 0.025f * W();
  DrawBQuad(texture, 0, 1, 0, 1, x, x + s, y, y - s);
}

// Draws in this order: background, stripes, logo, label and footer, then the 3-D panel textured
// with texturemenu, then the name, the stats and the cursor in 2-D. Depth is cleared before and
// after the panel, so the panel covers the earlier layers and the later 2-D draws are not
// depth-tested against it.
void MenuCompose(MenuLook look, int mx, int my) {
  const bool profileScreen = look != MENU_LOOK_MENU;
  if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, scwidth, scheight);
  MenuOrtho();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  // Pictures load with their top row at t = 0: the background's t runs down the screen.
  DrawBQuad(static_cast<int>(gTexture[90]), 0, 1, 1, 0, 0, W(), 0, H());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The two stripe layers scroll in opposite directions, the second at twice the speed. Both are
  // flipped in t like the background.
  DrawBQuad(static_cast<int>(gTexture[125]), menustripes, menustripes + 1, 1, 0, 0, W(), 0, H());
  DrawBQuad(static_cast<int>(gTexture[125]), -2 * menustripes, -2 * menustripes + 1, 1, 0, 0, W(), 0, H());
  // 0.0003 per 60-fps frame makes one full cycle take about 3333 frames, roughly 56 s.
  menustripes += 0.0003f * g_rt;
  if (menustripes > 1) menustripes -= 1;
  // The language screen and the credits show no logo (the credits scroll it themselves).
  if (look != MENU_LOOK_LIST)
    DrawBQuad(static_cast<int>(gTexture[8]), 0, 1, 0, 1, 0.715f * W() + 0.02f * W() * logox,
              W() + 0.02f * W() * logox, 0.95f * H(), 0.84f * H());
  if (profileScreen) {
    // This screen's panel settles faster than the menu's.
    menux *= 1.0f - (0.1f * W() / 1280.0f) * g_rt;
  } else if (wtextcolor > 0) {
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, wtextcolor);
    BoxDialogLabel(0.725f * W(), 0.2f * H(), MenuText(22));
  }
  PrintFooter();

  if (mFBO) {
    Perspective(profileScreen ? 0.2f : 0.01f, profileScreen ? -1.0f : 1000.0f);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Puts the panel 11 units away and 1 unit left, then turns it about y. It starts at 15 - 90 =
    // -75 degrees with menux = 30 and settles at 15 degrees. The half-width a is 5.625 times the
    // aspect ratio, which gives 10 at 16:9.
    glTranslatef(-1, 0, -11);
    glRotatef(15 - 3 * menux, 0, 1, 0);
    const float a = 5.625f * W() / H();
    glColor4f(1, 1, 1, 1);
    DrawBQuad3d(static_cast<int>(texturemenu), 1, 0, 0, 1, a, -a, -6, 6, 0, 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
  }
  MenuOrtho();
  // The range check keeps the profile[] index valid.
  if (!profileScreen && activeprofile >= 0 && activeprofile < 10) {
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, 1);
    glPrint2d(static_cast<int>(0.715f * W() + 0.2f * W() * namex), static_cast<int>(0.7f * H()), profile[activeprofile],
              1, 1.0f);
    if (devmode && showstats) {
      char line[64];
      snprintf(line, sizeof line, "FPS: %.1f    %d", static_cast<double>(granica_fps), menures);
      glPrint2d(static_cast<int>(0.7f * W()), static_cast<int>(0.55f * H()), line, 1, 0.3f);
      snprintf(line, sizeof line, "BLE: %d  %d  %d", ble1, ble2, ble3);
      glPrint2d(static_cast<int>(0.7f * W()), static_cast<int>(0.5f * H()), line, 1, 0.3f);
    }
  }
  MenuCursor(mx, my, static_cast<int>(gTexture[2]));
  if (texturetablet) {
    // The hangar's tablet shows the last menu picture.
    glBindTexture(GL_TEXTURE_2D, texturetablet);
    // Copies the window picture from the origin, scwidth by scheight, so the tablet texture must
    // already be at least that large.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  UseFont(font_menu, 0);
}

// ---- Profile screen ----

namespace {

// With ROTORVIGIL_SCRIPT_FRAMES set, both ShowProfiles and ShowMenu skip their screens.
bool SkipMenus() { return getenv("ROTORVIGIL_SCRIPT_FRAMES") != nullptr; }

void SelectProfile(int slot, int mx, int my) {
  activeprofile = slot;
  // The busy cursor shows while the profile loads.
  MenuCursor(mx, my, static_cast<int>(gTexture[4]));
  TAV_SwapBuffers();
  SaveProfiles(slot);
  LoadProfileKeybinds(slot);
  LoadStats(slot);
  LoadVehicleData(0, numheli, true);
  AddToLog("selected profile ", slot);
  LoadHeliModelForMenu(numheli);
  TAV_AchievementLoad();
  remlastheli = numheli;
}

}  // namespace

// Returns 1 when a profile is chosen or the screen is skipped. Returns 10 on quit, with done set.
// Each frame runs in order: timing, input, swing, hit test, drawing rows into the target, compose,
// hint, input handling, then swap.
int ShowProfiles() {
  if (SkipMenus()) {
    // Automated runs go straight into flight with the first profile.
    activeprofile = 0;
    CheckProfileName(activeprofile);
    LoadStats(activeprofile);
    LoadProfileKeybinds(activeprofile);
    TAV_AchievementLoad();
    return 1;
  }
  if (!musicmenu) {
    TAV_PlaySound(music[0]);
    musicmenu = true;
  }
  for (int s = 0; s < 10; s++) CheckProfileName(s);
  ProfileScreen scr;
  MenuSwingRestart();
  TAV_PlaySound(sfx[10]);
  AddToLog("profile page selected");
  MenuInputHoldButtons();
  int prev_item = -1;
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    MenuSwing();
    const int item = ProfileSelect(in.mx, in.my, scwidth, scheight, profile);
    // Sounds only on a change to a selectable item. Moving off to -1 is silent but resets
    // prev_item, so coming back sounds again.
    if (item != prev_item && item >= 0) TAV_PlaySound(sfx[9]);
    prev_item = item;
    const MenuZone zone = MenuZoneOf(in.mx, scwidth);
    const int hovered_row = MenuRowOfItem(MENU_PAGE_PROFILES, item);

    MenuRowsBegin();
    // s runs over the ten slots plus the quit row at s = 10.
    for (int s = 0; s <= 10; s++) {
      const int r = MenuRowOfItem(MENU_PAGE_PROFILES, s);
      // The slot being typed into or confirmed gets an opaque yellow bar. Other rows get white at
      // 0.75 alpha.
      const bool busy = scr.mode != PROFILE_BROWSE && scr.row_slot == s;
      if (busy)
        MenuRowBar(r, 1, 1, 0, 1);
      else
        MenuRowBar(r, 1, 1, 1, 0.75f);
      if (r == hovered_row && zone == MENU_ZONE_LABEL && scr.mode == PROFILE_BROWSE) MenuRowHighlight(r);
      // An occupied slot shows a delete box from texture 7 at 0.7..0.775 of the width. It turns
      // red while the mouse is in the left zone of that row.
      if (s < 10 && !ProfileSlotFree(profile[s])) {
        const bool red = r == hovered_row && zone == MENU_ZONE_LEFT;
        MenuRowBox(r, static_cast<int>(gTexture[7]), 0.5f, 0.75f, 0.7f, 0.775f, 1, red ? 0 : 1, red ? 0 : 1);
      }
      if (scr.mode == PROFILE_CONFIRM && scr.row_slot == s) {
        const bool on = r == hovered_row;
        // MENU_ZONE_LABEL is 0 and MENU_ZONE_LEFT is 1, so the first half turns green for either
        // zone. The second half turns green for the right zone.
        MenuRowBox(r, static_cast<int>(gTexture[9]), 0, 0.5f, 0.7f, 0.775f, on && zone <= MENU_ZONE_LEFT ? 0 : 1, 1,
                   on && zone <= MENU_ZONE_LEFT ? 0 : 1);
        MenuRowBox(r, static_cast<int>(gTexture[9]), 0.5f, 1, 0.775f, 0.85f, on && zone == MENU_ZONE_RIGHT ? 0 : 1, 1,
                   on && zone == MENU_ZONE_RIGHT ? 0 : 1);
      }
      char line[480];
      if (s == 10) {
        snprintf(line, sizeof line, "%s", MenuText(4));
        MenuRowText(0.2f, line);
        continue;
      }
      // The caret shows while sin(blink) > 0. blink grows by 0.6*g_rt per frame, giving a period
      // of about 10.5 frames, or 0.17 s at 60 fps.
      if (scr.mode == PROFILE_TYPING && scr.row_slot == s)
        snprintf(line, sizeof line, sinf(scr.blink) > 0 ? "%s_" : "%s", scr.name);
      else if (ProfileSlotFree(profile[s]))
        snprintf(line, sizeof line, "%s", MenuText(53));
      else
        snprintf(line, sizeof line, "%s", profile[s]);
      // Slot 0 sits at 0.75 of the height and slot 9 at 0.3. The quit row is at 0.2.
      MenuRowText(0.75f - 0.05f * s, line);
    }
    MenuCompose(MENU_LOOK_PROFILES, in.mx, in.my);

    // The hint line over the panel.
    int hint = -1;
    if (scr.mode == PROFILE_TYPING)
      hint = 44;
    else if (scr.mode == PROFILE_CONFIRM)
      hint = 43;
    else if (item >= 0 && in.mx > 66 * scwidth / 1280 && in.mx < 836 * scwidth / 1280)
      hint = item == 10 ? 4 : in.mx > 774 * scwidth / 1280 ? 42 : ProfileSlotFree(profile[item]) ? 41 : 39;
    if (hint >= 0) {
      UseFont(font_script, 1);
      glColor4f(1, 1, 1, 1);
      glEnable(GL_BLEND);
      glPrint2d(static_cast<int>(0.1f * W()), static_cast<int>(0.85f * H()), MenuText(hint), 1, menufontsize);
      glDisable(GL_BLEND);
    }

    // The mode before input is kept so the sound and SetActiveProfile react only to a change made
    // this frame.
    const ProfileMode before = scr.mode;
    int slot = -1;
    const ProfileResult res = ProfileInput(scr, in, item, scwidth, profile, slot);
    if (scr.mode == PROFILE_TYPING) scr.blink += 0.6f * g_rt;
    // Plays for any Enter or click on an item while browsing, even when ProfileInput reports
    // nothing.
    if ((in.enter || in.click) && before == PROFILE_BROWSE && item >= 0) TAV_PlaySound(sfx[11]);
    // The slot becomes the active profile at the moment typing into it begins.
    if (before == PROFILE_BROWSE && scr.mode == PROFILE_TYPING) SetActiveProfile(scr.row_slot);
    switch (res) {
      case PROFILE_CHOSEN:
        SelectProfile(slot, in.mx, in.my);
        glEnable(GL_DEPTH_TEST);
        return 1;
      case PROFILE_QUIT:
        musicmenu = false;
        TAV_StopSound(music[0]);
        done = true;
        return 10;
      case PROFILE_CREATED:
        // scr.name holds the finished name that ProfileTypeChars accepted.
        CreateProfile(slot, scr.name);
        break;
      case PROFILE_DELETED:
        DeleteProfile(slot);
        // Calls CheckProfileName on the slot, as is done for all ten slots on entry.
        CheckProfileName(slot);
        break;
      case PROFILE_NOTHING:
        break;
    }
    TAV_Delay(1);
    TAV_SwapBuffers();
  }
}

// ---- Menu ----

void PauseFlightSounds() {
  for (int i : kPausedSounds) TAV_PauseSound(sfx[i]);
}

// Unpauses the same list that PauseFlightSounds paused.
void ResumeFlightSounds() {
  // Only what was paused goes on, where it stopped: a new play would restart every sound from its
  // start, replay finished one-shots and leave the paused sources holding the pool.
  for (int i : kPausedSounds) TAV_UnPauseSound(sfx[i]);
}

namespace {

// Two clear-and-swap rounds blank both buffers of a double-buffered window. Stats are saved before
// FreeAndExit, which must not return.
[[noreturn]] void QuitFromMenu() {
  TAV_PlaySound(sfx[11]);
  musicmenu = false;
  TAV_StopSound(music[0]);
  done = true;
  for (int i = 0; i < 2; i++) {
    glClear(GL_COLOR_BUFFER_BIT);
    TAV_SwapBuffers();
  }
  SaveStats(activeprofile);
  FreeAndExit();
}

// The hangar and, on a flight choice, the level start; true when a flight starts.
bool GoToHangar() {
  TAV_PlaySound(sfx[11]);
  if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  ChangeMusicAction();
  powrotzmisji_falsemenu = false;
  TAV_MissionPartFree();
  const int result = ShowHangar();
  Perspective(0.2f, -1.0f);
  if (result != 1 && result != 3) return false;
  LevelStart(result);
  return true;
}

// Items run 0..9. Item 0 is skipped outside pause and item 3 inside pause. Every bar, highlight
// and arrow is drawn before any text. The map row always has arrows; item 4 has them only when
// czyjoypad is set.
void MainPageRows(bool pause, int item, MenuZone zone) {
  for (int it = 0; it < 10; it++) {
    if ((it == 0 && !pause) || (it == 3 && pause)) continue;
    const int r = MenuRowOfItem(MENU_PAGE_MAIN, it);
    MenuRowBar(r, 1, 1, 1, 0.75f);
    if (it == item && zone == MENU_ZONE_LABEL) MenuRowHighlight(r);
    const bool arrows = it == 3 || (it == 4 && czyjoypad);
    if (arrows) MenuValueArrows(r, zone, it == item);
  }
  // kY is each item's text height as a fraction. kText[4] = -1 is never used, because items 1, 3
  // and 4 build their own text.
  static const float kY[10] = {0.75f, 0.7f, 0.65f, 0.55f, 0.45f, 0.4f, 0.35f, 0.3f, 0.2f, 0.1f};
  static const int kText[10] = {0, 1, 2, 16, -1, 23, 40, 81, 31, 4};
  for (int it = 0; it < 10; it++) {
    if ((it == 0 && !pause) || (it == 3 && pause)) continue;
    char line[480];
    if (it == 1) {
      // In the start menu this uses text 1. In pause it uses 34 when czyfreefly is set, else 27.
      snprintf(line, sizeof line, "%s", MenuText(!pause ? 1 : czyfreefly ? 34 : 27));
    } else if (it == 3) {
      char map[100];
      // The map name is cut to 99 bytes and to its first line.
      snprintf(map, sizeof map, "%s", mapname);
      map[strcspn(map, "\r\n")] = 0;
      snprintf(line, sizeof line, "%s %s", MenuText(16), map);
    } else if (it == 4) {
      const char* word = MenuText(steeringtype == 0 ? 24 : 25);
      if (!czyjoypad)
        snprintf(line, sizeof line, "%s", word);
      else
        snprintf(line, sizeof line, steeringtype == 0 ? "%s >" : "< %s", word);
    } else {
      snprintf(line, sizeof line, "%s", MenuText(kText[it]));
    }
    MenuRowText(kY[it], line);
  }
}

}  // namespace

// Returns true when the program should end, with done set. Returns false when flight resumes or a
// level starts. In skip mode the start menu goes straight to StartLevel(1, 8, true).
bool ShowMenu(bool inGame) {
  if (SkipMenus()) {
    if (inGame) {
      // Automated runs have no pause menu: Esc in flight leaves the program.
      SaveStats(activeprofile);
      done = true;
      return true;
    }
    StartLevel(1, 8, true);
    return false;
  }
  // Stats are saved on every opening, before the flight sounds are paused.
  SaveStats(activeprofile);
  bool pause = inGame;
  if (czywmisji) StopMusicAction();
  PauseFlightSounds();
  if (!musicmenu) {
    TAV_PlaySound(music[0]);
    musicmenu = true;
  }
  menu_open_level = level;
  sunvis = 0;
  MenuSwingRestart();
  TAV_PlaySound(sfx[10]);
  UseFont(font_menu, 0);
  AddToLog("menu page selected");
  MenuInputHoldButtons();
  int page = MENU_PAGE_MAIN;
  int prev_item = -1;
  MenuZone prev_zone = MENU_ZONE_OUTSIDE;
  MenuSettings settings;

  // If the hangar starts no flight, the menu goes on as the start menu.
  if (powrotzmisji_falsemenu) {
    if (GoToHangar()) return false;
    pause = false;
  }
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    const MenuZone zone = MenuZoneOf(in.mx, scwidth);
    MenuRowsBegin();
    MenuSwing();
    if (page == MENU_PAGE_MAIN) {
      // Recomputed each main-page frame: 6 with the DLC available, else 5.
      if (devmode) maxlevels = g_heli_dlc.available ? 6 : 5;
      wtextcolor -= 0.03f * g_rt;
      if (wtextcolor < 0) wtextcolor = 0;
      const int item = MenuMainSelect(in.mx, in.my, scwidth, scheight, pause);
      // Also sounds when the zone changes on the same item, so moving from a label onto its arrows
      // ticks.
      if (item != prev_item || (item >= 0 && zone != prev_zone)) {
        if (item >= 0) TAV_PlaySound(sfx[9]);
      }
      prev_item = item;
      prev_zone = zone;
      MainPageRows(pause, item, zone);
      const MenuAction act = MenuMainAction(item, in, pause, scwidth);
      // Map and steering actions play their own sound, and only when something changes.
      if (act != MENU_ACT_NONE && act != MENU_ACT_MAP_LEFT && act != MENU_ACT_MAP_RIGHT &&
          act != MENU_ACT_STEER_LEFT && act != MENU_ACT_STEER_RIGHT)
        TAV_PlaySound(sfx[11]);
      switch (act) {
        case MENU_ACT_RESUME:
          if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
          UseFont(font_script, 1);
          musicmenu = false;
          TAV_StopSound(music[0]);
          if (in.esc) TAV_SwapBuffers();
          ResumeFlightSounds();
          if (czywmisji) PlayMusicAction();
          remlastheli = numheli;
          // A resume by click loads the level's loading text and binds fFBO. An Esc resume swaps
          // once more instead.
          if (!in.esc) {
            LoadLoadingText(level);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
          }
          // The hotkeys' Esc latch stays set, so the Esc that resumed does not reopen the menu.
          return false;
        case MENU_ACT_HANGAR:
          if (GoToHangar()) return false;
          // Back from the hangar without a flight, the menu becomes the start menu: resume is
          // hidden and map is shown.
          pause = false;
          MenuSwingRestart();
          MenuInputHoldButtons();
          break;
        case MENU_ACT_OPTIONS:
        case MENU_ACT_KEYS:
          wtextcolor = 0;
          MenuSwingRestart();
          TAV_PlaySound(sfx[10]);
          if (act == MENU_ACT_KEYS) CheckDuplicatedBindedKeys();
          page = act == MENU_ACT_KEYS ? MENU_PAGE_KEYS1 : MENU_PAGE_OPTIONS;
          // Each page entry starts from a fresh MenuSettings.
          settings = MenuSettings();
          break;
        case MENU_ACT_MAP_LEFT:
        case MENU_ACT_MAP_RIGHT: {
          bool changed = false;
          const int before = level;
          // stats[8] is the progress limit. After a step, the mission number resets to 1 when
          // stepping left or outside developer mode. Map data and the loading texture reload when
          // the level differs or a step happened.
          level = MenuMapStep(level, act == MENU_ACT_MAP_LEFT ? -1 : 1, stats[8], devmode, maxlevels, changed);
          if (changed) {
            TAV_PlaySound(sfx[11]);
            if (act == MENU_ACT_MAP_LEFT || !devmode) g_mission.mission_number = 1;
          }
          if (level != before || changed) {
            LoadMapData(level);
            ChangeLoadingTexture(level);
          }
          break;
        }
        case MENU_ACT_STEER_LEFT:
        case MENU_ACT_STEER_RIGHT:
          if (czyjoypad) {
            // Left sets steeringtype 0 and right sets 1. Keybinds are saved only on a real change,
            // so pressing toward the current side does nothing.
            const int want = act == MENU_ACT_STEER_LEFT ? 0 : 1;
            if (steeringtype != want) {
              steeringtype = want;
              TAV_PlaySound(sfx[11]);
              SaveProfileKeybinds(activeprofile);
            }
          }
          break;
        case MENU_ACT_PROFILES:
        case MENU_ACT_LANGUAGE:
        case MENU_ACT_CREDITS: {
          if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
          UseFont(font_script, 1);
          MenuSwingRestart();
          SaveStats(activeprofile);
          if (act == MENU_ACT_PROFILES) {
            if (ShowProfiles() == 10) {
              // Not into a slot deleted on the profile screen, nor into a free slot typed into.
              SaveStatsOnExit();
              return true;
            }
            // After a profile is chosen, the menu continues as the start menu.
            pause = false;
          } else if (act == MENU_ACT_LANGUAGE) {
            ChangeLanguage();
            SaveStats(activeprofile);
          } else {
            ShowAuthors();
          }
          wtextcolor = 0;
          MenuSwingRestart();
          TAV_PlaySound(sfx[10]);
          MenuInputHoldButtons();
          UseFont(font_menu, 0);
          break;
        }
        case MENU_ACT_QUIT:
          // QuitFromMenu never returns, so there is no fall-through into the next case.
          QuitFromMenu();
        case MENU_ACT_NONE:
          break;
      }
    } else {
      // MenuSettingsFrame returns the page to show next. On a change, hover, swing and settings
      // all start over. wtextcolor is zeroed when entering or leaving the main page.
      const int next = MenuSettingsFrame(page, in, settings);
      if (next != page) {
        if (next == MENU_PAGE_MAIN || page == MENU_PAGE_MAIN) wtextcolor = 0;
        page = next;
        prev_item = -1;
        MenuSwingRestart();
        TAV_PlaySound(sfx[10]);
        settings = MenuSettings();
      }
    }
    if (mFBO) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Runs after the target is unbound and before the compose, only in developer mode.
    if (devmode) DeveloperCounterKeys();
    MenuCompose(MENU_LOOK_MENU, in.mx, in.my);
    TAV_Delay(1);
    TAV_SwapBuffers();
  }
}
