// The hangar's 2-D screens: the briefing monitor (mission tab with the map and briefing, helicopter
// tab with the turning model and data sheet, back and start), the weather and time-of-day screen
// of the TV and the statistics board. Their choices (mission, helicopter type, weather, time of
// day) stay in their globals for the level start. Leans on the hangar logic, the font, the
// vehicles and the mission set-up.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "font.h"
#include "hangar.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "menu_input.h"
#include "menu_screen.h"
#include "missions.h"
#include "missions_run.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "tav_sys.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "vehicles.h"

// Index of the chosen weather, kept in 0..4 by WeatherStep; WeatherIcon turns it and the map into
// the icon cell held in pogodapos.
int g_weather_num = 0;
// Scroll offset of the monitor's overlay layers, advanced by 0.0003 per unit of g_rt and wrapped
// back into 0..1.
float menutime = 0;
// Holds a copy of the weather screen made by DrawWeatherTable; 0 until the first copy creates it.
GLuint texturetv = 0;

namespace {

// The window size as floats, so that the screen fractions below multiply without integer
// truncation.
float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

// On the first call, with tex at 0, this makes a window-sized texture; every later call only
// copies into it. The 2-D binding is left at 0 afterwards.
void CopyWindowTo(GLuint& tex) {
  if (!tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A null data pointer only allocates the storage; glCopyTexSubImage2D below fills it from the
    // read buffer, starting at its lower-left corner.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, scwidth, scheight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The 2-D projection of the screens over the window. A model pass leaves face culling on (its
// materials switch it), and the quads here wind either way.
void Flat2d() {
  MenuOrtho();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// A picture over x0..x1 with its bottom row at y0 and its top row at y1, s0..s1 across: pictures
// load with their top row at t = 0.
void Upright(GLuint texture, float s0, float s1, float x0, float x1, float y0, float y1) {
  DrawBQuad(static_cast<int>(texture), s0, s1, 1, 0, x0, x1, y0, y1);
}

void Print(float x, float y, const char* line, float scale) {
  glPrint2d(static_cast<int>(x), static_cast<int>(y), line, 1, scale);
}

void PrintCentred(float x, float y, const char* line, float scale) {
  // The width is estimated from a fixed width per character. For example, with W = 1000 and scale
  // 0.6, each character is 1000 * 31 * 0.00065 * 0.6 ≈ 12.1 px wide, so a 10-character line starts
  // about 60 px left of x. MonitorTabHover and the tab labels use the same formula.
  const float width = W() * 31 * 0.00065f * scale * static_cast<float>(strlen(line));
  Print(x - 0.5f * width, y, line, scale);
}

void Cursor(const MenuInput& in) {
  glColor4f(1, 1, 1, 1);
  // Mouse y counts from the top of the window, while drawing counts from the bottom, so y is
  // flipped.
  const float x = static_cast<float>(in.mx), y = H() - static_cast<float>(in.my);
  // The pointer is a square 2.5% of the window width on a side, hanging down from the mouse point.
  DrawBQuad(static_cast<int>(gTexture[2]), 0, 1, 0, 1, x, x + 0.025f * W(), y, y - 0.025f * W());
}

const char* MonitorText(int id) {
  // This is one static buffer, so each call overwrites the previous result. snprintf keeps at most
  // 99 characters, and strcspn cuts the text at the first CR or LF, so only the first line of the
  // entry shows.
  static char buf[100];
  snprintf(buf, sizeof buf, "%s", text[id].monitor);
  buf[strcspn(buf, "\r\n")] = 0;
  return buf;
}

const char* StatsText(int id) {
  // The two buffers alternate, so a result stays valid through the next call and is overwritten by
  // the call after that.
  static char buf[2][100];
  static int next = 0;
  char* out = buf[next];
  next ^= 1;
  snprintf(out, sizeof buf[0], "%s", text[id].stats);
  out[strcspn(out, "\r\n")] = 0;
  return out;
}

// Loads the vehicle data into slot 0 and the menu model in the paint the current map gives the
// type, then calls CopyDataSheet.
void LoadType(int type) {
  LoadVehicleData(0, type, true);
  LoadHeliModelForMenu(type);
  CopyDataSheet();
}

// How far the shown helicopter reaches from its turning axis: the airframe and its rotors at their
// places, from their bounding boxes.
float ModelReach() {
  // This gives the distance from the turning (y) axis to the farthest box corner in the x-z plane.
  // z is shifted by the part's offset, and y plays no part in the turn.
  auto reach = [](const TAV_Ms3d_model& m, float z) {
    const float x = std::max(std::fabs(m.box_min[0]), std::fabs(m.box_max[0]));
    const float zr = std::max(std::fabs(m.box_min[2] + z), std::fabs(m.box_max[2] + z));
    return std::sqrt(x * x + zr * zr);
  };
  float r = reach(m_model[0], 0);
  // Parts m_model[1] and m_model[2] count only when add_max says the vehicle has them. Each is
  // placed at its own z offset.
  if (vehicle[0].add_max > 0) r = std::max(r, reach(m_model[1], vehicle[0].up_rotor_z));
  if (vehicle[0].add_max > 1) r = std::max(r, reach(m_model[2], vehicle[0].back_rotor_z));
  return r;
}

// The hit box is 0.04 of the width wide, with y between 0.41 and 0.45 of H counted from the top.
// That is the same band Arrow draws at 0.55..0.59 from the bottom.
bool ArrowHovered(const MenuInput& in, float x) {
  return in.mx > x * W() && in.mx < (x + 0.04f) * W() && in.my > 0.41f * H() && in.my < 0.45f * H();
}

void Arrow(float x, bool next, bool hovered) {
  glColor4f(1, 1, 1, 1);
  // The arrow texture has two halves: the left one plain, the right one lit. Swapping s0 and s1
  // for the next arrow mirrors it to point the other way.
  const float s0 = hovered ? 0.5f : 0.0f, s1 = s0 + 0.5f;
  Upright(gTexture[115], next ? s1 : s0, next ? s0 : s1, x * W(), (x + 0.04f) * W(), 0.55f * H(), 0.59f * H());
}

}  // namespace

// The model is loaded in the paint its type wears here, not in the one the setting holds for the
// type shown before: the paint the setting keeps follows the chosen type for the flight.
void LoadHeliModelForMenu(int type) {
  // The shared paint setting is saved and restored around the load, so showing a type never
  // changes the paint chosen for flight.
  const bool paint = g_heli_alternative_skin;
  g_heli_alternative_skin = HeliAlternativePaint(level, type);
  LoadVehicleModelForMenu(type, true, 0);
  g_heli_alternative_skin = paint;
}

void CheckMissionWeather() {
  // The icon comes from the mission's cloud and rain values, with atmtype 1 counted as winter.
  // MissionWeatherIcon gives icon 7 whenever the sun angle lies outside the middle half of the day
  // cycle.
  pogodapos = static_cast<float>(
      MissionWeatherIcon(MissionGetClouds(0, 2), MissionGetRain(0, 2), atmtype == 1, possx));
}

// Returns true only when the start tab is clicked while the shown type is allowed. Back and escape
// return false after copying the window into textureshadow. In non-interactive mode, one frame of
// the mission tab is drawn and copied, and the function returns false.
bool DrawMonitorBackground(bool interactive) {
  // These track which type's vehicle data and which model sit in slot 0, so that back can restore
  // the type in remlastheli.
  int data_type = numheli, model_type = numheli;
  if (interactive) LoadType(numheli);
  float angle = 40;
  int tab = 0;
  bool allowed = false;
  MenuInputHoldButtons();
  // Label lengths in characters, measured once; they size both the hit boxes and the right-aligned
  // labels.
  const int lengths[4] = {static_cast<int>(strlen(MenuText(59))), static_cast<int>(strlen(MenuText(58))),
                          static_cast<int>(strlen(MenuText(60))), static_cast<int>(strlen(MenuText(63)))};
  for (;;) {
    MenuInput in;
    if (interactive) {
      MenuFrameTime();
      MenuPollInput(in);
    }
    // The model turns 0.2 degrees per unit of g_rt; angle restarts at 40 whenever the type
    // changes.
    angle += 0.2f * g_rt;
    if (angle > 360) angle -= 360;
    // A mission number below 1 is shown and checked as mission 1, so HeliAvailable and the title
    // always get a valid number.
    const int mission = g_mission.mission_number < 1 ? 1 : g_mission.mission_number;
    // This is recomputed every frame, so a mission changed on tab 0 also updates the lock shown on
    // tab 1.
    undiscov = !HeliAvailable(level, mission, numheli);

    Flat2d();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    Upright(gTexture[114], 0, 1, 0, W(), 0, H());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Upright(gTexture[125], menutime, menutime + 1, 0, W(), 0, H());
    // The second layer scrolls twice as fast in the opposite direction, which gives the overlay
    // its drifting look.
    Upright(gTexture[125], -2 * menutime, -2 * menutime + 1, 0, W(), 0, H());
    menutime += 0.0003f * g_rt;
    if (menutime > 1) menutime -= 1;

    UseFont(font_script, 1);
    const int hovered = interactive ? MonitorTabHover(in.mx, in.my, scwidth, scheight, lengths) : -1;
    // Label heights count from the bottom. MonitorTabHover's bands count from the top: label 0 at
    // 0.8 from the bottom sits in its band 0.17..0.2 from the top.
    static const float kLabelY[4] = {0.8f, 0.76f, 0.19f, 0.15f};
    static const int kLabel[4] = {59, 58, 60, 63};
    for (int t = 0; t < 4; t++) {
      const float width = W() * 31 * 0.00065f * 0.6f * lengths[t];
      if (t == tab) {
        glColor4f(1, 1, 1, 1);
        // A thin bar, 0.3% of H tall, underlines the active tab's label.
        Upright(gTexture[126], 0, 1, 0.08f * W(), 0.33f * W(), kLabelY[t] * H(), kLabelY[t] * H() + 0.003f * H());
        glColor4f(0.7f, 0.83f, 0.23f, 0.8f);
      } else {
        glColor4f(1, 1, 1, t == hovered ? 0.8f : 0.3f);
      }
      Print(0.33f * W() - width, kLabelY[t] * H(), MenuText(kLabel[t]), 0.6f);
    }

    bool prev_hover = false, next_hover = false;
    if (tab == 0) {
      glColor4f(1, 1, 1, 1);
      DrawBQuad(static_cast<int>(gt_hangar_map), 0, 1, 0, 1, 0.44f * W(), 0.88f * W(), 0.84f * H(), 0.37f * H());
      char title[480];
      snprintf(title, sizeof title, "%s%01d", MenuText(61), mission);
      glColor4f(0.7f, 0.83f, 0.23f, 0.8f);
      PrintCentred(0.655f * W(), 0.29f * H(), title, 0.6f);
      glColor4f(1, 1, 1, 0.3f);
      // Before the chosen mission is loaded it has no parts yet: the monitor shows no brief.
      const game_missions_part_t* part = g_mission.part;
      const char* brief = !part ? nullptr : part->text_monitor ? part->text_monitor : part->text;
      if (brief) MailDialogLabel(brief);
      const bool has_prev = mission > 1;
      // The next arrow appears only up to mission 8. Past that it needs devmode, or a map/mission
      // progress (stats[8], stats[9]) beyond the one shown.
      const bool has_next = MonitorNextMissionOpen(level, mission, stats[8], stats[9], devmode);
      prev_hover = has_prev && ArrowHovered(in, 0.38f);
      next_hover = has_next && ArrowHovered(in, 0.9f);
      if (has_prev) Arrow(0.38f, false, prev_hover);
      if (has_next) Arrow(0.9f, true, next_hover);
    } else if (tab == 1) {
      glPushMatrix();
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      gluPerspective(50.0, static_cast<double>(W() / H()), 0.1, 1000.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      // Only depth is cleared, so the model is depth-tested against itself while the 2-D
      // background drawn before it stays.
      glClear(GL_DEPTH_BUFFER_BIT);
      // This is the same centre and view that MonitorModelScale assumes when it fits the model
      // between the labels and the right arrow.
      glTranslatef(2.6f, 0.5f, -11);
      glRotatef(angle, 0, 1, 0);
      const float table = numheli >= 0 && numheli < 9 ? g_monitor_heli_scale[numheli] : 0.5f;
      // The fit can only lower the table scale. A large model shrinks; a small one keeps its table
      // size.
      const float sc = MonitorModelScale(table, ModelReach(), W() / H());
      glScalef(sc, sc, sc);
      glColor4f(1, 1, 1, 1);
      RenderHelicopterLit(false);
      glPopMatrix();
      Flat2d();
      glEnable(GL_BLEND);
      // An unavailable type shows the lock and two texts, and clears allowed, so the start tab
      // refuses it.
      if (undiscov) {
        glColor4f(1, 1, 1, 1);
        Upright(gTexture[108], 0, 1, 0.84f * W(), 0.9075f * W(), 0.17f * H(), 0.26f * H());
        PrintCentred(0.875f * W(), 0.14f * H(), MenuText(73), 0.4f);
        PrintCentred(0.875f * W(), 0.11f * H(), MenuText(74), 0.4f);
        allowed = false;
      } else {
        allowed = true;
      }
      glColor4f(0.7f, 0.83f, 0.23f, 0.8f);
      PrintCentred(0.655f * W(), 0.84f * H(), helinamem, 0.6f);
      glColor4f(1, 1, 1, 0.3f);
      char line[200];
      const struct {
        const char* fmt;
        float v;
      } sheet[6] = {{"%s: %.0f ft", heliceiling}, {"%s: %.0f km", helirange}, {"%s: %.0f kn", helispeed},
                    {"%s: %.0f kg", heliweight},  {"%s: %.1f ft", helilength}, {"%s: %.1f ft", heliheight}};
      for (int k = 0; k < 6; k++) {
        // The sheet labels run backwards: row k uses monitor text 5 - k, so the ceiling row takes
        // text 5 and the height row text 0.
        snprintf(line, sizeof line, sheet[k].fmt, MonitorText(5 - k), static_cast<double>(sheet[k].v));
        Print(0.41f * W(), 0.27f * H() - 0.025f * H() * k, line, 0.45f);
      }
      // The arrows reach types 0..7 only.
      const bool has_prev = numheli > 0, has_next = numheli < 7;
      prev_hover = has_prev && ArrowHovered(in, 0.38f);
      next_hover = has_next && ArrowHovered(in, 0.9f);
      if (has_prev) Arrow(0.38f, false, prev_hover);
      if (has_next) Arrow(0.9f, true, next_hover);
    }
    if (interactive) Cursor(in);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    // The paint of the shown type follows the map.
    g_heli_alternative_skin = HeliAlternativePaint(level, numheli);

    if (!interactive) {
      CopyWindowTo(textureshadow);
      glEnable(GL_DEPTH_TEST);
      return false;
    }
    if (in.click) {
      // A click on a label switches the tab first, and the same click is then handled for the new
      // tab. Clicking back or start therefore acts at once.
      if (hovered >= 0) tab = hovered;
      if (tab == 0 && (prev_hover || next_hover)) {
        // Loads the neighbouring mission, then recomputes its weather icon.
        SetupHangarMissionData(-1, mission + (next_hover ? 1 : -1));
        CheckMissionWeather();
      } else if (tab == 1 && (prev_hover || next_hover)) {
        numheli += next_hover ? 1 : -1;
        LoadType(numheli);
        model_type = numheli;
        angle = 40;
      } else if (tab == 2) {
        CopyWindowTo(textureshadow);
        // If slot 0's data is not that of remlastheli, it is reloaded. If the model differs from
        // the tracked data type, the data is loaded again and the model of remlastheli is put
        // back.
        if (remlastheli != data_type) {
          LoadVehicleData(0, remlastheli, false);
          data_type = remlastheli;
        }
        if (model_type != data_type) {
          LoadVehicleData(0, data_type, false);
          LoadHeliModelForMenu(remlastheli);
        }
        glEnable(GL_DEPTH_TEST);
        return false;
      } else if (tab == 3) {
        if (allowed) {
          glEnable(GL_DEPTH_TEST);
          return true;
        }
        // A refused start opens the helicopter tab, where the lock shows the reason.
        tab = 1;
      }
    }
    if (in.esc) {
      CopyWindowTo(textureshadow);
      glEnable(GL_DEPTH_TEST);
      return false;
    }
    HangarTuningKeys(TAV_GetKeyboardState('K') ? 100 : 1, true);
    TAV_Delay(1);
    TAV_SwapBuffers();
  }
}

// Draws the weather screen once and copies it into texturetv. bright shows the clock at full
// strength instead of half; first_background picks between two background pictures.
void DrawWeatherTable(bool bright, bool first_background) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Flat2d();
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  Upright(loadingTexture, 0, 1, 0, W(), 0, H());
  Upright(first_background ? gTexture[17] : gTexture[122], 0, 1, 0, W(), 0, H());
  int hours = 0, minutes = 0;
  SunClock(possx, hours, minutes);
  // Cell 10 is the colon. For example, 13:07 gives cells 1, 3, 10, 0, 7.
  const int cells[5] = {hours / 10, hours % 10, 10, minutes / 10, minutes % 10};
  // x moves on before each cell, which puts the cells at 0.56, 0.636, 0.712, 0.75 and 0.826 of W.
  // The narrower gap after the colon pulls the minutes closer to it.
  const float step[5] = {0, 0.076f, 0.076f, 0.038f, 0.076f};
  glColor4f(1, 1, 1, bright ? 1.0f : 0.5f);
  float x = 0.56f;
  for (int k = 0; k < 5; k++) {
    x += step[k];
    // Digit d uses the strip from d * 0.091; the colon uses 0.91..0.99281.
    const float s0 = cells[k] == 10 ? 0.91f : cells[k] * 0.091f;
    const float s1 = cells[k] == 10 ? 0.99281f : s0 + 0.091f;
    Upright(gTexture[112], s0, s1, x * W(), (x + 0.09f) * W(), (0.4f - 0.01f) * H(), (0.6f - 0.01f) * H());
  }
  // While mainscale turns, the icon grows and shrinks by up to 2% of W on each side. DrawWeather
  // only advances mainscale while the icon is hovered.
  const float d = sinf(mainscale) * 0.02f * W();
  glColor4f(1, 1, 1, 1);
  // pogodapos picks one of eight cells, each 0.125 wide.
  DrawBQuad(static_cast<int>(gTexture[16]), pogodapos * 0.125f, (pogodapos + 1) * 0.125f, 0, 1, 0.16f * W() - d,
            0.42f * W() + d, 0.7f * H() + d, 0.35f * H() - d);
  CopyWindowTo(texturetv);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
}

void DrawWeather() {
  pogodapos = static_cast<float>(WeatherIcon(level, g_weather_num));
  MenuInputHoldButtons();
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    // The hit boxes count y from the top. The close box at 0.898..0.968 matches the button drawn
    // at 0.03..0.1 from the bottom.
    const bool clock = in.mx > 0.53f * W() && in.mx < 0.93f * W() && in.my > 0.36f * H() && in.my < 0.65f * H();
    // The screen is redrawn every frame, so texturetv always holds the latest time and icon.
    DrawWeatherTable(clock, true);
    const bool icon = in.mx > 0.14f * W() && in.mx < 0.44f * W() && in.my > 0.39f * H() && in.my < 0.59f * H();
    const bool close = in.mx > 0.464f * W() && in.mx < 0.514f * W() && in.my > 0.898f * H() && in.my < 0.968f * H();
    MenuOrtho();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    Upright(gTexture[113], close ? 0.5f : 0, close ? 1 : 0.5f, 0.465f * W(), 0.515f * W(), 0.03f * H(),
            0.1f * H());
    Cursor(in);
    if (showstats) {
      char line[96];
      snprintf(line, sizeof line, "POS: X %.3f  Y %.3f", static_cast<double>(in.mx / W()), static_cast<double>(in.my / H()));
      Print(0.7f * W(), 0.65f * H(), line, 0.35f);
      snprintf(line, sizeof line, "FPS: %.1f", static_cast<double>(granica_fps));
      Print(0.7f * W(), 0.55f * H(), line, 0.3f);
      snprintf(line, sizeof line, "BLE: %d  %d  %d  %d", ble1, ble2, ble3, ble_4);
      Print(0.7f * W(), 0.51f * H(), line, 0.3f);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    TAV_Delay(1);
    TAV_SwapBuffers();
    // Here in.rclick is passed as WeatherStep's right flag. A right click steps forward (4 wraps
    // to 0), and a left click steps back (0 wraps to 4).
    if ((in.click || in.rclick) && icon) {
      g_weather_num = WeatherStep(g_weather_num, in.rclick);
      pogodapos = static_cast<float>(WeatherIcon(level, g_weather_num));
    }
    if ((in.click || in.rclick) && close) return;
    if (clock && (in.lheld || in.rheld)) {
      // Holding the left button moves the sun forward by 0.01 per unit of g_rt; holding the right
      // button moves it back.
      const float step = (in.lheld ? 0.01f : -0.01f) * g_rt;
      possx = SunStep(possx, step);
      // posmx lives 3 above possx's range, so it is shifted down, wrapped by the same SunStep
      // window and shifted back. Both angles wrap in the same frame.
      posmx = SunStep(posmx - 3.0, step) + 3.0;
      possxhack = static_cast<float>(possx);
      posmxhack = static_cast<float>(posmx);
    }
    if (in.esc) return;
    if (icon) {
      mainscale += 0.05f * g_rt;
      // mainscale is kept within one turn of the sine.
      if (mainscale > 6.2831f) mainscale -= 6.2831f;
    }
  }
}

void DrawStatsTable() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Flat2d();
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  Upright(gTexture[118], 0, 1, 0, W(), 0, H());
  Upright(gTexture[116], 0, 0.5f, 0.91f * W(), 0.955f * W(), 0.06f * H(), 0.12f * H());
  Print(0.22f * W(), 0.81f * H(), MenuText(64), 1.04f);
  UseFont(font_menu, 0);
  char line[5][200];
  snprintf(line[0], sizeof line[0], "%s %d/45", StatsText(2), stats[1]);
  // stats[0] counts seconds: 7384 s shows as 2h 3m.
  snprintf(line[1], sizeof line[1], "%s %dh %dm", StatsText(0), stats[0] / 3600, (stats[0] % 3600) / 60);
  snprintf(line[2], sizeof line[2], "%s %.1f km", StatsText(1), static_cast<double>(GetStatsDistance()) * 0.01);
  snprintf(line[3], sizeof line[3], "%s %d", StatsText(3), stats[2]);
  snprintf(line[4], sizeof line[4], "%s %d", StatsText(4), stats[5]);
  for (int k = 0; k < 5; k++) glPrint2d(static_cast<int>(0.24f * W()), static_cast<int>((0.75f - 0.04f * k) * H()), line[k], 0, 0.66f);
  glPrint2d(static_cast<int>(0.24f * W()), static_cast<int>(0.4f * H()), MenuText(65), 0, 0.66f);
  // stats[1] counts missions and stats[2] crashes. For example, 8 missions and 12 crashes give 8 /
  // (12 / 5 + 1) - 1 = 1 lit star out of three.
  const int rating = StatsRating(stats[1], stats[2]);
  for (int k = 1; k <= 3; k++) {
    glColor4f(1, 1, 1, k <= rating ? 1.0f : 0.4f);
    // The stars sit 1.1 star widths apart, starting 0.15 of W plus one step from the left.
    const float x = 0.15f * W() + k * 1.1f * 0.1125f * W();
    Upright(gTexture[119], 0, 1, x, x + 0.1125f * W(), 0.22f * H(), 0.37f * H());
  }
  glColor4f(1, 1, 1, 1);
  UseFont(font_script, 1);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
}

void DrawStats() {
  MenuInputHoldButtons();
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    DrawStatsTable();
    // Counted from the top, 0.88..0.94 is the same spot as the close button drawn at 0.06..0.12
    // from the bottom; its lit half is drawn over it while hovered.
    const bool close = in.mx > 0.91f * W() && in.mx < 0.955f * W() && in.my > 0.88f * H() && in.my < 0.94f * H();
    MenuOrtho();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    if (close)
      Upright(gTexture[116], 0.5f, 1, 0.91f * W(), 0.955f * W(), 0.06f * H(), 0.12f * H());
    Cursor(in);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    TAV_Delay(1);
    TAV_SwapBuffers();
    if ((in.click && close) || in.esc) return;
  }
}
