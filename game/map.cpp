// The in-flight minimap (the map turned with the camera around the aircraft, its markers and
// frame) and the hangar map texture (the map picture with the mission's markers, kept apart on a
// coarse grid). Leans on the mission records, the minimap picture, the menu framebuffer and the
// 2-D quads.
#include "map.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

#include "calculates.h"
#include "font.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "render.h"
#include "startup.h"
#include "vehicles.h"

bool g_map = false;
int g_bdata[BDATA_X][BDATA_Y];
int g_bdata_flag[BDATA_X][BDATA_Y];
bool g_bdata_remove_duplicate = true;
static int s_active_target = 0;      // the far target shown bright
static float s_active_step = 0;      // time towards the next one

namespace {

constexpr float kCell = 45.454544f;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Icon of a marker kind: picture and its horizontal texture range.
bool KindIcon(int kind, GLuint& tex, float& s0) {
  static const struct {
    int kind, slot;
    float s0;
  } kIcons[] = {{1, 25, 0.75f}, {2, 25, 0.0f}, {4, 25, 0.25f}, {8, 25, 0.5f},
                {16, 130, 0.25f}, {32, 130, 0.75f}, {64, 130, 0.5f}, {128, 130, 0.0f}};
  for (const auto& i : kIcons)
    if (i.kind == kind) {
      tex = gTexture[i.slot];
      s0 = i.s0;
      return true;
    }
  return false;
}

void MarkWorldPoint(float x, float z, int kind) {
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  const float sx = clamp(WorldToMapX(x), 2 * kCell, w - 2 * kCell);
  const float sy = clamp(WorldToMapY(z), 2 * kCell, h - kCell);
  FindEmptyBData(static_cast<int>(sx / kCell), static_cast<int>(sy / kCell), kind);
}

}  // namespace

float WorldToMapX(float x) { return x / 25.0f * static_cast<float>(scwidth) / 500.0f; }
float WorldToMapY(float z) {
  const float h = static_cast<float>(scheight);
  return h + h * (z / 25.0f) / -500.0f;
}

void ResetBData() {
  for (int i = 0; i < BDATA_X; i++)
    for (int j = 0; j < BDATA_Y; j++) {
      g_bdata[i][j] = -1;
      g_bdata_flag[i][j] = 0;
    }
}

bool FindEmptyBData(int cx, int cy, int kind) {
  // Screens above 1318 x 772 give cells past the grid: they are kept at its edge.
  cx = Clamp(cx, 0, BDATA_X - 1);
  cy = Clamp(cy, 0, BDATA_Y - 1);
  if (g_bdata_remove_duplicate) {
    if (g_bdata_flag[cx][cy] & kind) return false;
    g_bdata_flag[cx][cy] |= kind;
  }
  float best = sqrtf(static_cast<float>(cx * cx + cy * cy));
  int bi = -1, bj = -1;
  for (int j = 0; j < BDATA_Y; j++)
    for (int i = 0; i < BDATA_X; i++) {
      if (g_bdata[i][j] != -1) continue;
      const float d = sqrtf(static_cast<float>((cx - i) * (cx - i) + (cy - j) * (cy - j)));
      if (d < best) {
        best = d;
        bi = i;
        bj = j;
      }
    }
  if (bi < 0) return false;
  g_bdata[bi][bj] = kind;
  return true;
}

void MapFarDirection(float R, float S, float X, float Y, float aspect, float& d, float& f) {
  const float dx = (R - X) / aspect, dy = S - Y;
  d = sqrtf(dx * dx + dy * dy);
  f = fast_atan2f(dx, dy) * 57.29578f + 180.0f;
}

bool MapFarShown(float d, bool search_point) { return (search_point ? 2 * d : d) > 52.5f; }

void MapDistanceText(float d, char* out, int size) {
  if (d > 1000.0f)
    snprintf(out, static_cast<size_t>(size), " %.3f km", static_cast<double>(d / 1000.0f));
  else
    snprintf(out, static_cast<size_t>(size), " %03.0f m", static_cast<double>(d));
}

// Expects the 2-D projection of the screen.
void RenderMapToTexture() {
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  if (!mFBO || !gt_hangar_map) return;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_hangar_map, 0);
  glViewport(0, 0, scwidth, scheight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  // The map's picture (the minimap picture until the map module keeps a topographic one).
  DrawBQuad(static_cast<int>(minimaptex), 0, 1, 1, 0, 0, w, h, 0);
  ResetBData();
  for (int p = 0; p < g_mission.part_max && p < MISSION_MAX_PARTS; p++) {
    const game_missions_part_t& part = g_mission.part[p];
    if (part.search_point) {
      MarkWorldPoint(part.search_point_x, part.search_point_z, 16);
      continue;
    }
    for (int t = 0; t < part.target_max && t < MISSION_MAX_TARGETS; t++)
      MarkWorldPoint(part.target[t].target_point[0], part.target[t].target_point[2], 128);
  }
  for (int j = 0; j < BDATA_Y; j++)
    for (int i = 0; i < BDATA_X; i++) {
      GLuint tex = 0;
      float s0 = 0;
      if (g_bdata[i][j] < 0 || !KindIcon(g_bdata[i][j], tex, s0)) continue;
      const bool big = g_bdata[i][j] >= 16;
      const float half = big ? kCell : kCell * 0.5f;
      const float cy = kCell * j + (big ? kCell * 0.5f : 0.0f);
      DrawBQuad(static_cast<int>(tex), s0, s0 + 0.25f, 1, 0, kCell * i - half, kCell * i + half, cy + half, cy - half);
    }
  glDisable(GL_BLEND);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void RenderMap() {
  if (!g_map) return;
  static bool first = true;
  static float aspect = 1, manual_x = 0, manual_y = 0, pulse_angle = 0;
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  if (first) {
    first = false;
    aspect = w / h;
    manual_x = 125 - w / 2;
    manual_y = 125 - h / 2;
  }
  pulse_angle += 0.075f * g_rt;
  if (pulse_angle > 360) pulse_angle -= 360;
  const float p = 0.25f * sinf(pulse_angle), hm = 10 / aspect, k = 2 / aspect;
  const float cx = w / 2 + manual_x, cy = h / 2 + manual_y;
  const float mx = WorldToMapX(vehicle[0].posit[0]), my = WorldToMapY(vehicle[0].posit[2]);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  // The round map is kept inside its frame by a scissor box.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<int>(cx - 95), static_cast<int>(cy - 95), 190, 190);
  glPushMatrix();
  glTranslatef(cx, cy, 0);
  glRotatef(cam.yaw, 0, 0, 1);
  glTranslatef(-k * mx, -2 * my, 0);
  glScalef(k, 2, 1);
  glColor4f(1, 1, 1, 1);
  DrawBQuad(static_cast<int>(minimaptex), 0, 0, 0, 0, -w, 2 * w, -h, 2 * h);
  DrawBQuad(static_cast<int>(minimaptex), 0, 1, 1, 0, 0, w, h, 0);
  // Markers: the current part's targets in a mission, else the workstation.
  auto marker = [&](float x, float z, float sx, float sy) {
    const float X = WorldToMapX(x), Y = WorldToMapY(z);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 0, 1, X - sx, X + sx, Y - sy, Y + sy);
  };
  if (g_mission_in_progress && g_mission.part_index >= 0 && g_mission.part_index < MISSION_MAX_PARTS) {
    const game_missions_part_t& part = g_mission.part[g_mission.part_index];
    const float I = 10 + 10 * p, J = (10 / aspect) * (1 + p);
    if (part.search_point) {
      glColor4f(1, 0.5f, 0.1f, 0.3f);
      marker(part.search_point_x, part.search_point_z, 3 * I, 3 * J);
    } else {
      for (int t = 0; t < part.target_max && t < MISSION_MAX_TARGETS; t++) {
        glColor4f(1, 1, 0.1f, part.target[t].done ? 0.25f : 1.0f);
        marker(part.target[t].target_point[0], part.target[t].target_point[2], 10, hm);
      }
    }
  } else {
    glColor4f(0.2f, 1, 0.3f, 1);
    marker(g_workstation[0], g_workstation[2], 5, hm / 2);
  }
  // The aircraft.
  glColor4f(0.2f, 0.2f, 1.0f, 1);
  glPushMatrix();
  glTranslatef(mx, my, 0);
  glScalef(aspect, 1, 1);
  glRotatef(vehicle[0].heading, 0, 0, 1);
  glScalef(1 / aspect, 1, 1);
  DrawBQuad(static_cast<int>(gt_map_arrow), 0, 1, 1, 0, -10, 10, -hm, hm);
  glPopMatrix();
  glDisable(GL_SCISSOR_TEST);

  // Far markers at the rim for what lies outside the map, with their distances.
  struct Far {
    float x, z, alpha, size;
  };
  Far far[MISSION_MAX_TARGETS + 1];
  int nfar = 0;
  bool search = false;
  const float I = 10 + 10 * p, J = (10 / aspect) * (1 + p);
  if (g_mission_in_progress && g_mission.part_index >= 0 && g_mission.part_index < MISSION_MAX_PARTS) {
    const game_missions_part_t& part = g_mission.part[g_mission.part_index];
    if (part.search_point) {
      search = true;
      far[nfar++] = {part.search_point_x, part.search_point_z, 1, 1};
    } else {
      int undone = 0;
      for (int t = 0; t < part.target_max && t < MISSION_MAX_TARGETS; t++)
        if (!part.target[t].done) undone++;
      s_active_step += 0.01f * g_rt;
      if (s_active_step > 1) {
        s_active_step = 0;
        s_active_target++;
      }
      if (s_active_target >= undone) s_active_target = 0;
      int place = 0;
      for (int t = 0; t < part.target_max && t < MISSION_MAX_TARGETS; t++) {
        if (part.target[t].done) continue;
        far[nfar++] = {part.target[t].target_point[0], part.target[t].target_point[2],
                       place == s_active_target ? 1.0f : 0.2f, 1};
        place++;
      }
    }
  } else {
    far[nfar++] = {g_workstation[0], g_workstation[2], 1, 0.5f};
  }
  float dirs[MISSION_MAX_TARGETS + 1];
  bool shown[MISSION_MAX_TARGETS + 1];
  for (int i = 0; i < nfar; i++) {
    float d = 0;
    MapFarDirection(mx, my, WorldToMapX(far[i].x), WorldToMapY(far[i].z), aspect, d, dirs[i]);
    shown[i] = MapFarShown(d, search);
    if (!shown[i]) continue;
    const float fr = dirs[i] * 0.017453292f;
    const float fx = mx + sinf(fr) * (85 / k) * 1.325f, fy = my + cosf(fr) * 42.5f * 1.325f;
    const float hi = I * far[i].size, hj = J * far[i].size;
    glColor4f(1, 0, 0, far[i].alpha);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 0, 1, fx - hi, fx + hi, fy - hj, fy + hj);
  }
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  DrawBQuad(static_cast<int>(gTexture[106]), 0, 1, 0, 1, cx - 105, cx + 105, cy + 105, cy - 105);
  for (int i = 0; i < nfar; i++) {
    if (!shown[i]) continue;
    const float dx = far[i].x - vehicle[0].posit[0], dz = far[i].z - vehicle[0].posit[2];
    char label[32];
    MapDistanceText(sqrtf(dx * dx + dz * dz), label, sizeof label);
    const float g = (dirs[i] - cam.yaw) * 0.017453292f;
    glColor4f(1, 1, 1, far[i].alpha);
    glPrint2d(static_cast<int>(cx + 110 * sinf(g)), static_cast<int>(cy + 110 * cosf(g)), label, 0, 0.37f);
  }
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 1);
}
