// The hangar scene between the menu and a flight: the hall, the chosen helicopter on the floor and
// the wall clock seen from a fixed place; the player turns the view with the mouse and acts on the
// object looked at (monitor, tablet, TV, statistics board, exit sign, free-flight sign). Also the
// text boxes the front end shares and the hangar's shadow caster. Leans on the models, the font,
// the profile files and the monitor screens of hangaraddons.cpp.
#include "hangar.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "TAV_CascadedShadow.h"
#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "dlc.h"
#include "font.h"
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
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"
#include "vehicles.h"

dMatrix g_heli_matrix;
float cams[5];
bool undiscov = false;
float showundiscovtext = 0;
int remlastheli = 0;
bool showweathertable = false, showstatstable = false;
bool escbutton = false;
float mainscale = 0;
char helinamem[100];
float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;

namespace {

constexpr float kDeg = 0.017453292f;
const int kItemLabel[HANGAR_ITEMS] = {57, 30, 45, 47, 48, 49};
float s_sinmark = 0;


void RenderHelicopter() {
  glPushMatrix();
  glMultMatrixf(&g_heli_matrix[0][0]);
  RenderMs3d(3);
  RenderMs3d(0);
  if (vehicle[0].add_max > 0) {
    glPushMatrix();
    glTranslatef(0, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
    RenderMs3d(1);
    glPopMatrix();
  }
  if (vehicle[0].add_max > 1) {
    glPushMatrix();
    glTranslatef(0, vehicle[0].back_rotor_y, vehicle[0].back_rotor_z);
    RenderMs3d(2);
    glPopMatrix();
  }
  glPopMatrix();
}

void HangarView() {
  glRotatef(cams[4], 1, 0, 0);
  glRotatef(cams[3], 0, 1, 0);
  glTranslatef(-cams[0], -cams[1], -cams[2]);
}

// Turns the view onto an item (the script's "look").
void LookAt(int item) {
  if (item < 0 || item >= HANGAR_ITEMS) return;
  const float dx = g_hangar_item_point[item][0] - cams[0];
  const float dy = g_hangar_item_point[item][1] - cams[1];
  const float dz = g_hangar_item_point[item][2] - cams[2];
  const float len = sqrtf(dx * dx + dy * dy + dz * dz);
  if (len <= 0) return;
  cams[4] = -asinf(dy / len) / kDeg;
  cams[3] = atan2f(dx, -dz) / kDeg;
  if (cams[3] < 0) cams[3] += 360;
}

// Items whose point projects into the middle of the screen, in front of the camera.
void LookedAt(bool looked[HANGAR_ITEMS], float px[HANGAR_ITEMS], float py[HANGAR_ITEMS]) {
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  const float yaw = cams[3] * kDeg, pitch = cams[4] * kDeg;
  const float ax = cams[0] + sinf(yaw) * cosf(pitch), ay = cams[1] - sinf(pitch),
              az = cams[2] - cosf(yaw) * cosf(pitch);
  for (int i = 0; i < HANGAR_ITEMS; i++) {
    const float* p = g_hangar_item_point[i];
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p[0], p[1], p[2], mv, pr, vp, &wx, &wy, &wz);
    px[i] = static_cast<float>(static_cast<int>(wx));
    py[i] = static_cast<float>(static_cast<int>(wy));
    const float da = (p[0] - ax) * (p[0] - ax) + (p[1] - ay) * (p[1] - ay) + (p[2] - az) * (p[2] - az);
    const float dc = (p[0] - cams[0]) * (p[0] - cams[0]) + (p[1] - cams[1]) * (p[1] - cams[1]) +
                     (p[2] - cams[2]) * (p[2] - cams[2]);
    looked[i] = px[i] > 0.35f * scwidth && px[i] < 0.65f * scwidth && py[i] > 0.35f * scheight &&
                py[i] < 0.65f * scheight && da < dc;
  }
}

void RenderClock() {
  const time_t now = time(nullptr);
  struct tm tmv;
  localtime_r(&now, &tmv);
  glPushMatrix();
  glTranslatef(-12.64f, 2.54f, 10.09f);
  if (c_model[0].num_triangles) c_model[0].Render();
  const float angles[3] = {static_cast<float>(tmv.tm_hour * 30 + tmv.tm_min / 2), tmv.tm_min * 6.0f,
                           tmv.tm_sec * 6.0f};
  for (int k = 0; k < 3; k++) {
    if (!c_model[k + 1].num_triangles) continue;
    glPushMatrix();
    glRotatef(angles[k], 1, 0, 0);
    c_model[k + 1].Render();
    glPopMatrix();
  }
  glPopMatrix();
}

void RestoreShadows() {
  TAV_CascadedShadowAssignRender(RenderObjectShadow);
  TAV_SetShadowQuality(texturedetails);
}

int Leave(int result) {
  RestoreShadows();
  return result;
}

// Free flight from the sign: the time of day and wind for the level start.
int StartFreeFlight() {
  possxhack = static_cast<float>(possx);
  posmxhack = static_cast<float>(posmx);
  czyfreefly = true;
  remmouseangle = timeremaining = nexttutorialdelay = 0;
  tutorialtext = 0;
  remtutorialtext = -1;
  LoadVehicleData(0, numheli, false);
  if (level != 6) {
    const float w = TAV_Rndi(0, 1000) * 0.005f;
    wind.speed = w;
    g_mission.wind_speed = w;
  }
  if (g_heli_dlc.available && level == 6) g_heli_dlc.active = true;
  return Leave(3);
}

}  // namespace

void CopyDataSheet() {
  snprintf(helinamem, sizeof helinamem, "%s", vehicle[0].name);
  heliheight = vehicle[0].height;
  helilength = vehicle[0].length;
  heliweight = vehicle[0].weight;
  helispeed = vehicle[0].speed;
  helirange = vehicle[0].range;
  heliceiling = vehicle[0].ceiling;
}

void RenderHangarModel(int) {
  RenderHelicopter();
  if (b_model[102].num_triangles) b_model[102].Render();
}

void FreeHangar() { RestoreShadows(); }

void BoxDialogLabel(float x, float y, const char* label) {
  char lines[20][80];
  const int n = BreakDialogLines(label, 24, lines);
  for (int k = 0; k < n; k++)
    glPrint2d(static_cast<int>(x), static_cast<int>(y - 0.025f * scheight * k), lines[k], 0, 0.38f);
}

void MailDialogLabel(const char* label) {
  char lines[20][80];
  const int n = BreakDialogLines(label, 55, lines);
  for (int k = 0; k < n; k++)
    glPrint2d(static_cast<int>(0.41f * scwidth), static_cast<int>(0.27f * scheight - 0.028f * scheight * (k + 1)),
              lines[k], 1, 0.45f);
}

int ShowHangar() {
  // The helicopter rests on the floor, turned 40 degrees about its own origin.
  g_heli_matrix = GetIdentityMatrix();
  g_heli_matrix.posit = dVector(-3.0f, fabsf(m_model[0].box_min[1]), numheli == 3 ? 6.0f : 7.5f, 1.0f);
  g_heli_matrix = dYawMatrix(0.6981317f) * g_heli_matrix;
  g_heli_dlc.active = false;
  g_shadow_power = 0.75f;
  TAV_CascadedShadowAssignRender(RenderHangarModel);
  SaveStats(activeprofile);
  glDisable(GL_DEPTH_TEST);
  MenuOrtho();
  SetupHangarMissionData(level, g_mission.mission_number < 1 ? 1 : g_mission.mission_number);
  glEnable(GL_DEPTH_TEST);
  const float start[5] = {-16.2f, 1.3f, 9.4f, 46.7f, 26.1f};
  memcpy(cams, start, sizeof cams);
  undiscov = false;
  showundiscovtext = 0;
  CopyDataSheet();
  czyfreefly = false;
  stats[7] = HangarRankStep(stats[7], stats[5]);
  DrawMonitorBackground(false);
  MenuInputHoldButtons();
  AddToLog("hangar");

  for (;;) {
    MenuFrameTime();
    if (g_rt < 0.01f) g_rt = 0.01f;
    if (g_rt > 60) g_rt = 60;
    MenuInput in;
    MenuPollInput(in);
    if (MenuScriptActive()) {
      LookAt(in.look);
    } else {
      int dx = 0, dy = 0;
      TAV_GetRelativeMouseState(dx, dy);
      cams[3] += mousespeed * dx;
      if (cams[3] > 360) cams[3] -= 360;
      if (cams[3] < 0) cams[3] += 360;
      cams[4] += mousespeed * dy;
      if (cams[4] > 70) cams[4] = 70;
      if (cams[4] < -70) cams[4] = -70;
    }
    DrawWeatherTable(false, false);

    // The hall under a plain fixed-function light.
    glViewport(0, 0, scwidth, scheight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, static_cast<double>(scwidth) / scheight, 0.1, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    HangarView();
    glEnable(GL_DEPTH_TEST);
    const GLfloat light[4] = {11000, 12000, 24000, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glColor4f(1, 1, 1, 1);
    bool looked[HANGAR_ITEMS];
    float px[HANGAR_ITEMS], py[HANGAR_ITEMS];
    LookedAt(looked, px, py);
    if (b_model[100].num_triangles) b_model[100].Render();
    if (b_model[101].num_triangles) b_model[101].Render();
    RenderHelicopter();
    RenderClock();
    // The outline of the first looked-at item, pulsing.
    s_sinmark += 0.2f * g_rt;
    static const int kOutline[HANGAR_ITEMS][2] = {{HANGAR_MONITOR, 0}, {HANGAR_TV, 2},   {HANGAR_TABLET, 1},
                                                  {HANGAR_EXIT, 5},    {HANGAR_FREEFLIGHT, 6}, {HANGAR_STATS, 4}};
    for (const auto& o : kOutline) {
      if (!looked[o[0]]) continue;
      if (menu_model[o[1]].num_triangles) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-15, 0);
        glColor4f(1, 1, 0.6f, (sinf(s_sinmark) + 1) * 0.5f);
        menu_model[o[1]].Render();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
      }
      break;
    }

    // Labels.
    glDisable(GL_DEPTH_TEST);
    MenuOrtho();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseFont(font_mini, 2);
    glColor4f(0, 0, 0, 1);
    for (int i = 0; i < HANGAR_ITEMS; i++) {
      if (!looked[i]) continue;
      const int id = i == HANGAR_FREEFLIGHT && stats[10] == 0 ? 52 : kItemLabel[i];
      BoxDialogLabel(px[i] - 0.11f * scwidth, py[i] + 0.07f * scwidth, MenuText(id));
    }
    if (looked[HANGAR_MONITOR] && stats[1] < 1 && stats[10] == 0)
      glPrint2d(static_cast<int>(0.11f * scwidth), static_cast<int>(0.07f * scheight), MenuText(37), 2, 0.4f);
    UseFont(font_script, 1);
    if (showundiscovtext > 0) {
      showundiscovtext -= g_rt;
      if (showundiscovtext < 0) showundiscovtext = 0;
      glPrint2d(static_cast<int>(0.5f * scwidth), static_cast<int>(0.1f * scheight), MenuText(38), 1, 0.4f);
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    TAV_SwapBuffers();

    // Commands, after the swap.
    if (in.esc) return Leave(0);
    if (in.enter || in.click) {
      if (looked[HANGAR_FREEFLIGHT]) {
        if (HangarFreeFlightAllowed(devmode, level, stats[7], numheli)) return StartFreeFlight();
        showundiscovtext = 200;
        TAV_PlaySound(sfx[27]);
      }
      if (looked[HANGAR_EXIT]) {
        FreeHangar();
        SaveStats(activeprofile);
        FreeAndExit();
      }
      if (looked[HANGAR_TV]) showweathertable = true;
      if (looked[HANGAR_STATS]) showstatstable = true;
      if (looked[HANGAR_MONITOR]) {
        if (DrawMonitorBackground(true)) {
          if (!undiscov) {
            czyfreefly = false;
            return Leave(1);
          }
          showundiscovtext = 200;
          TAV_PlaySound(sfx[27]);
        }
      }
      if (looked[HANGAR_TABLET]) return Leave(0);
    }
    if (showweathertable) DrawWeather();
    if (showstatstable) DrawStats();
    showweathertable = showstatstable = false;
    mainscale += 0.05f * g_rt;
    if (mainscale > 6.2831f) mainscale -= 6.2831f;
  }
}
