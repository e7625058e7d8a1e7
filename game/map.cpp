// The in-flight minimap (the map turned with the camera around the aircraft, cut round by a mask,
// its markers and frame) and the hangar map texture (the topographic picture with the map
// description's places and the mission's markers, kept apart on a coarse grid). Leans on the
// mission records, the terrain's map pictures and description, the physics bodies, the menu and
// screen framebuffers, the GLSL binders and the 2-D quads.
#include "map.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

#include "TAV_Physic.h"
#include "airplane.h"
#include "buildings.h"
#include "calculates.h"
#include "dlc.h"
#include "font.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"
#include "vehicles.h"

bool g_map = false;
int g_bdata[BDATA_MAX_X][BDATA_MAX_Y];
int g_bdata_flag[BDATA_MAX_X][BDATA_MAX_Y];
int g_bdata_w = BDATA_X, g_bdata_h = BDATA_Y;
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

// A part's target count within the table.
int TargetCount(const game_missions_part_t& part) {
  return part.target_max < 0 ? 0 : part.target_max > MISSION_MAX_TARGETS ? MISSION_MAX_TARGETS : part.target_max;
}

}  // namespace

float WorldToMapX(float x) { return x / 25.0f * static_cast<float>(scwidth) / 500.0f; }
float WorldToMapY(float z) {
  const float h = static_cast<float>(scheight);
  return h + h * (z / 25.0f) / -500.0f;
}

void ResetBData() {
  // The grid covers the screen the map picture has: on a screen wider or taller than 1318 x 772
  // a grid of that size would pull every marker of the far part onto its edge, where markers of
  // one kind would then be dropped as duplicates.
  g_bdata_w = Clamp(static_cast<int>(static_cast<float>(scwidth) / kCell) + 1, BDATA_X, BDATA_MAX_X);
  g_bdata_h = Clamp(static_cast<int>(static_cast<float>(scheight) / kCell) + 1, BDATA_Y, BDATA_MAX_Y);
  for (int i = 0; i < BDATA_MAX_X; i++)
    for (int j = 0; j < BDATA_MAX_Y; j++) {
      g_bdata[i][j] = -1;
      g_bdata_flag[i][j] = 0;
    }
}

bool FindEmptyBData(int cx, int cy, int kind) {
  // A point off the map gives a cell past the grid: it is kept at the grid's edge.
  cx = Clamp(cx, 0, g_bdata_w - 1);
  cy = Clamp(cy, 0, g_bdata_h - 1);
  if (g_bdata_remove_duplicate) {
    if (g_bdata_flag[cx][cy] & kind) return false;
    g_bdata_flag[cx][cy] |= kind;
  }
  float best = sqrtf(static_cast<float>(cx * cx + cy * cy));
  int bi = -1, bj = -1;
  for (int j = 0; j < g_bdata_h; j++)
    for (int i = 0; i < g_bdata_w; i++) {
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
void RenderMapToTexture(bool markers) {
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  if (!mFBO || !gt_hangar_map) return;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_hangar_map, 0);
  glViewport(0, 0, scwidth, scheight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  useAlphamap();
  DrawBQuad(static_cast<int>(topomap), 0, 1, 1, 0, 0, w, h, 0);
  glUseProgram(0);
  if (markers)
    PlaceHangarMapMarkers();
  else
    ResetBData();
  for (int j = 0; j < g_bdata_h; j++)
    for (int i = 0; i < g_bdata_w; i++) {
      GLuint tex = 0;
      float s0 = 0;
      if (g_bdata[i][j] < 0 || !KindIcon(g_bdata[i][j], tex, s0)) continue;
      const bool big = g_bdata[i][j] >= 16;
      const float half = big ? kCell : kCell * 0.5f;
      const float cy = kCell * j + (big ? kCell * 0.5f : 0.0f);
      DrawBQuad(static_cast<int>(tex), s0, s0 + 0.25f, 1, 0, kCell * i - half, kCell * i + half, cy + half, cy - half);
    }
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void PlaceHangarMapMarkers() {
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  ResetBData();
  // The description's places: lists 1, 2, 3, then 0.
  static const int kList[4][2] = {{1, 1}, {2, 2}, {3, 4}, {0, 8}};
  for (const auto& l : kList) {
    const t_mapdesc_list& list = mapdesc[l[0]];
    const int count = list.count < 0 ? 0 : list.count > MAPDESC_VALUES ? MAPDESC_VALUES : list.count;
    for (int v = 0; v + 1 < count; v += 2)
      FindEmptyBData(static_cast<int>(w * list.value[v] / kCell), static_cast<int>(h * list.value[v + 1] / kCell), l[1]);
  }
  const int parts = g_mission.part ? (g_mission.part_max < 0 ? 0 : g_mission.part_max) : 0;
  for (int p = 0; p < parts && p < MISSION_MAX_PARTS; p++) {
    const game_missions_part_t& part = g_mission.part[p];
    if (part.search_point) {
      MarkWorldPoint(part.search_point_x, part.search_point_z, 16);
      continue;
    }
    const int targets = TargetCount(part);
    if (part.type == MISSION_PART_HOOK) {
      for (int l = 0; l < g_mission.object_max && l < MISSION_MAX_OBJECTS; l++)
        for (int t = 0; t < targets; t++)
          if (part.target[t].target_object_index == l)
            MarkWorldPoint(g_mission.object[l].posit[0], g_mission.object[l].posit[2], 32);
      continue;
    }
    const int kind = part.type == MISSION_PART_DELIVER ? 64 : 128;
    for (int t = 0; t < targets; t++)
      MarkWorldPoint(part.target[t].target_point[0], part.target[t].target_point[2], kind);
  }
}

namespace {

btRigidBody* BodyOf(TAV_PhysicRigid* r) { return r ? r->body : nullptr; }
btRigidBody* AircraftBody() { return g_heli_dlc.active ? BodyOf(g_plane_object.body) : BodyOf(g_helicopter.body); }

// A body's ground position; false without a body.
bool BodyPoint(btRigidBody* b, float& x, float& z) {
  if (!b) return false;
  const dMatrix m = TAV_PhysicBodyGetMatrix(b);
  x = m.posit.x;
  z = m.posit.z;
  return true;
}

// A target's building, when the part type names one and the index is a building in use.
bool TargetBuilding(const game_missions_part_t& part, const game_missions_target_t& t, float& x, float& z) {
  const int b = t.target_object_index;
  if (part.type < MISSION_PART_HOOK || b < 0 || b >= MAXBUILDINGS || b >= MAX_BUILDINGS) return false;
  if (BodyPoint(BodyOf(g_physic_building[b].body), x, z)) return true;
  x = building[b].x;
  z = building[b].z;
  return true;
}

const game_missions_part_t* CurrentPart() {
  if (!g_mission_in_progress || !g_mission.part || g_mission.part_index < 0 ||
      g_mission.part_index >= g_mission.part_max || g_mission.part_index >= MISSION_MAX_PARTS)
    return nullptr;
  return &g_mission.part[g_mission.part_index];
}

void Attach(GLuint texture) {
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

void DiskAt(float x, float y) {
  glPushMatrix();
  glTranslatef(x, y, 0);
  RenderDisk(95);
  glPopMatrix();
}

// An arrow of the minimap turned by a body's heading.
void MapArrow(float x, float y, float aspect, float angle, float half_x, float half_y) {
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(aspect, 1, 1);
  glRotatef(angle, 0, 0, 1);
  glScalef(1 / aspect, 1, 1);
  DrawBQuad(static_cast<int>(gt_map_arrow), 0, 1, 1, 0, -half_x, half_x, -half_y, half_y);
  glPopMatrix();
}

}  // namespace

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
  const float I = 10 + 10 * p, J = (10 / aspect) * (1 + p);
  const float cx = w / 2 + manual_x, cy = h / 2 + manual_y;
  // The centre: the pilot on foot, else the aircraft flown.
  float px = vehicle[0].posit[0], pz = vehicle[0].posit[2];
  BodyPoint(g_player_active ? BodyOf(g_physic_player) : AircraftBody(), px, pz);
  const float mx = WorldToMapX(px), my = WorldToMapY(pz);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  // The round cut: a white disk in texturemenu masks the map drawn into textureshadow. Without a
  // framebuffer the map is kept inside its frame by the scissor box alone; with one, the box still
  // bounds the work to the disk's square, as nothing outside it is ever shown. With a stencil in
  // the frame's target the disk is marked there and the map drawn straight into the frame where it
  // is marked: its first layer is opaque, so the disk's pixels come out as the masked copy left
  // them, and the software renderer is spared three switches of target (each waits for all its
  // threads).
  GLint fbo = 0, stencil_bits = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
  if (fbo) glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
  const bool stencilled = fbo != 0 && stencil_bits > 0;
  const bool masked = !stencilled && fbo != 0 && texturemenu && textureshadow;
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<int>(cx - 95), static_cast<int>(cy - 95), 190, 190);
  if (stencilled) {
    glPushAttrib(GL_STENCIL_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);  // left as the masked copy leaves it: the panel composes over it
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    DiskAt(cx, cy);
    glEnable(GL_TEXTURE_2D);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
  }
  if (masked) {
    glClearColor(0, 0, 0, 1);
    Attach(texturemenu);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    DiskAt(cx, cy);
    glEnable(GL_TEXTURE_2D);
    Attach(textureshadow);
  }
  glPushMatrix();
  glTranslatef(cx, cy, 0);
  glRotatef(cam.yaw, 0, 0, 1);
  glTranslatef(-k * mx, -2 * my, 0);
  glScalef(k, 2, 1);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_ALPHA_TEST);
  DrawBQuad(static_cast<int>(minimaptex), 0, 0, 0, 0, -w, 2 * w, -h, 2 * h);
  DrawBQuad(static_cast<int>(minimaptex), 0, 1, 1, 0, 0, w, h, 0);
  DrawBQuad(static_cast<int>(gTexture[125]), 0, 1, 1, 0, 0, w, h, 0);
  glDisable(GL_ALPHA_TEST);
  // Markers: the current part's search point or targets in a mission, else the workstation.
  auto marker = [&](float x, float z, float sx, float sy) {
    const float X = WorldToMapX(x), Y = WorldToMapY(z);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 0, 1, X - sx, X + sx, Y - sy, Y + sy);
  };
  const game_missions_part_t* part = CurrentPart();
  if (part) {
    if (part->search_point) {
      glColor4f(1, 0.5f, 0.1f, 0.3f);
      marker(part->search_point_x, part->search_point_z, 3 * I, 3 * J);
    } else {
      for (int t = 0; t < TargetCount(*part); t++) {
        const game_missions_target_t& target = part->target[t];
        glColor4f(1, 1, 0.1f, target.done ? 0.25f : 1.0f);
        float bx = 0, bz = 0;
        if (TargetBuilding(*part, target, bx, bz)) marker(bx, bz, 10, hm);
        if (part->type != MISSION_PART_HOOK) marker(target.target_point[0], target.target_point[2], 10, hm);
      }
    }
  } else if (!g_mission_in_progress) {
    glColor4f(0.2f, 1, 0.3f, 1);
    marker(g_workstation[0], g_workstation[2], 5, hm / 2);
  }
  // The aircraft's arrow, and the pilot's when he is on foot.
  float R = mx, S = my;
  float ax = 0, az = 0;
  btRigidBody* aircraft = AircraftBody();
  if (BodyPoint(aircraft, ax, az)) {
    R = WorldToMapX(ax);
    S = WorldToMapY(az);
    glColor4f(0.2f, 0.2f, 1.1f, 1);
    MapArrow(R, S, aspect, TAV_PhysicBodyGetAngleXYZ(aircraft).x + (g_heli_dlc.active ? 90.0f : 0.0f), 10, hm);
  }
  btRigidBody* pilot = BodyOf(g_physic_player);
  if (g_player_active && BodyPoint(pilot, ax, az)) {
    R = WorldToMapX(ax);
    S = WorldToMapY(az);
    glColor4f(0.1f, 1, 0.1f, 1);
    MapArrow(R, S, aspect, TAV_PhysicBodyGetAngleXYZ(pilot).x + 180.0f, 8.5f, 0.85f * hm);
  }
  glPopMatrix();
  if (masked) {
    Attach(textureframe);
    useAlphaminimap();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texturemenu);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureshadow);
    glColor4f(1, 1, 1, 1);
    DiskAt(cx, cy);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  if (stencilled) glPopAttrib();
  glDisable(GL_SCISSOR_TEST);

  // Far markers at the rim for what lies outside the map, with their distances.
  struct Far {
    float x, z, alpha, size;
  };
  Far far[MISSION_MAX_TARGETS + 1];
  int nfar = 0;
  bool search = false;
  if (part) {
    if (part->search_point) {
      search = true;
      far[nfar++] = {part->search_point_x, part->search_point_z, 1, 1};
    } else {
      int undone = 0;
      for (int t = 0; t < TargetCount(*part); t++)
        if (!part->target[t].done) undone++;
      s_active_step += 0.01f * g_rt;
      if (s_active_step > 1) {
        s_active_step = 0;
        s_active_target++;
      }
      if (s_active_target >= undone) s_active_target = 0;
      int place = 0;
      for (int t = 0; t < TargetCount(*part); t++) {
        const game_missions_target_t& target = part->target[t];
        if (target.done) continue;
        float x = target.target_point[0], z = target.target_point[2];
        if (part->type == MISSION_PART_HOOK) TargetBuilding(*part, target, x, z);
        far[nfar++] = {x, z, place == s_active_target ? 1.0f : 0.2f, 1};
        place++;
      }
    }
  } else if (!g_mission_in_progress) {
    far[nfar++] = {g_workstation[0], g_workstation[2], 1, 0.5f};
  }
  float dirs[MISSION_MAX_TARGETS + 1];
  bool shown[MISSION_MAX_TARGETS + 1];
  glPushMatrix();
  glTranslatef(cx, cy, 0);
  glRotatef(cam.yaw, 0, 0, 1);
  glTranslatef(-k * mx, -2 * my, 0);
  glScalef(k, 2, 1);
  for (int i = 0; i < nfar; i++) {
    float d = 0;
    MapFarDirection(R, S, WorldToMapX(far[i].x), WorldToMapY(far[i].z), aspect, d, dirs[i]);
    shown[i] = MapFarShown(d, search);
    if (!shown[i]) continue;
    const float fr = dirs[i] * 0.017453292f;
    const float fx = R + sinf(fr) * (85 / k) * 1.325f, fy = S + cosf(fr) * 42.5f * 1.325f;
    const float hi = I * far[i].size, hj = J * far[i].size;
    glColor4f(1, 0, 0, far[i].alpha);
    DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 0, 1, fx - hi, fx + hi, fy - hj, fy + hj);
  }
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  DrawBQuad(static_cast<int>(gTexture[106]), 0, 1, 0, 1, cx - 105, cx + 105, cy + 105, cy - 105);
  for (int i = 0; i < nfar; i++) {
    if (!shown[i]) continue;
    const float dx = far[i].x - px, dz = far[i].z - pz;
    char label[32];
    MapDistanceText(sqrtf(dx * dx + dz * dz), label, sizeof label);
    const float g = (dirs[i] - cam.yaw) * 0.017453292f;
    glColor4f(1, 1, 1, far[i].alpha);
    glPrint2d(static_cast<int>(cx + 110 * sinf(g)), static_cast<int>(cy + 110 * cosf(g)), label, 0, 0.37f);
  }
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 1);
}
