// Edit-mode picking and building placement: the mouse pick keeps the touch point and normal that
// every editing tool reads, the right button selects a map building, F or the extra mouse button
// toggles fire on the picked terrain cell, and the placement preview builds the matrix a new
// building is added at from the picked point, the surface normal and the placement options.
// Leans on the physics picking, the building tables, the terrain grid and the fire state.
#include "gui_pick.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "TAV_Physic.h"
#include "buildings.h"
#include "gui.h"
#include "keys.h"
#include "missions.h"
#include "physic.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"

t_editor editor;
dVector g_touch_point(0, 0, 0, 1);
dVector g_touch_normal(0, 0, 0, 1);
int32_t g_touch_pole_x = 0;
int32_t g_touch_pole_z = 0;

namespace {

constexpr float kDeg = 0.017453292f;

enum {
  VK_LBUTTON = 1, VK_RBUTTON = 2, VK_MBUTTON = 4, VK_XBUTTON1 = 5, VK_HOME = 0x24,
  VK_NUMPAD2 = 0x62, VK_NUMPAD8 = 0x68, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
  VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3
};

// Mouse-wheel notches as the pump reports them for the frame.
constexpr int kWheelAway = 3, kWheelToward = 4;

bool Held(int vk) { return TAV_GetKeyboardState(vk); }

// Edge flags of the placement keys.
enum {
  kEdgeF5, kEdgeF6, kEdgeF7, kEdgeAdd, kEdgeF8, kEdgeF9, kEdgeSubtract, kEdgeMultiply, kEdges
};
bool s_edge[kEdges];
bool s_snap_edge[3];  // middle-button quarter-turn snap, per axis
bool s_fire_edge;

// The rigid body of the selected building, null when none is selected or it has none.
btRigidBody* SelectedBody() {
  if (g_building_index < 0 || g_building_index >= MAXBUILDINGS) return nullptr;
  TAV_PhysicRigid* rigid = g_physic_building[g_building_index].body;
  return rigid ? rigid->body : nullptr;
}

TAV_Ms3d_model* BuildingModel(int type) {
  return type >= 0 && type < MAX_BUILDING_MODELS ? &b_model[type] : nullptr;
}

// Quarter-turn snap: up to the next multiple of 90, 270 and above to 0; 360 or more unchanged.
float SnapQuarter(float a) {
  if (a < 90.0f) return 90.0f;
  if (a < 180.0f) return 180.0f;
  if (a < 270.0f) return 270.0f;
  if (a < 360.0f) return 0.0f;
  return a;
}

// The record's yaw, pitch and roll applied after base: rolled first, then pitched, then yawed.
dMatrix EditorRotation(dMatrix base) {
  if (editor.rotate_on[0]) base = dYawMatrix(editor.rotate[0] * kDeg) * base;
  if (editor.rotate_on[1]) base = dPitchMatrix(editor.rotate[1] * kDeg) * base;
  if (editor.rotate_on[2]) base = dRollMatrix(editor.rotate[2] * kDeg) * base;
  return base;
}

void Perspective(float fov, float near_plane, float far_plane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fov, static_cast<float>(scwidth) / static_cast<float>(scheight), near_plane,
                 far_plane);
  glMatrixMode(GL_MODELVIEW);
}

void BuildingOperation(bool selected_only, bool ray_cast) {
  if (selected_only) {
    if (ray_cast)
      BuildingToRayCast(g_building_index);
    else
      BuildingToLand(g_building_index);
  } else if (ray_cast) {
    BuildingToRayCast();
  } else {
    BuildingToLand();
  }
}

}  // namespace

void EditorSetDefaults() {
  for (bool& on : editor.rotate_on) on = true;
  for (float& r : editor.rotate) r = 0.0f;
  editor.extra_y_on = false;
  editor.calc_normal = editor.auto_ground = editor.force_ground = true;
  editor.pos_y = 0.0f;
  g_walker_edit = {0, 0, 0};
}

// ---- picking

int EditorBuildingOfBody(const btRigidBody* body) {
  if (!body) return -1;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    const TAV_PhysicRigid* rigid = g_physic_building[i].body;
    if (rigid && rigid->body == body) return i;
  }
  return -1;
}

void EditorForgetPick() {
  // The pick may still name (or drag) a body of the buildings about to be deleted; a new body
  // can come back at the same address, so the pick must not outlive the level.
  TAV_PhysicPickForget();
  g_building_index = -1;
}

void EditorToggleFire(float x, float z) {
  const int cx = static_cast<int>(x) / 25, cz = static_cast<int>(z) / 25;
  g_touch_pole_x = cx;
  g_touch_pole_z = cz;
  if (!pole || cx < 0 || cx > 499 || cz < 0 || cz > 499) return;
  pole_cell_t& cell = pole[cx][cz];
  if (!cell.tree) return;
  if (cell.burning) {
    cell.burning = 0;
    g_terrain_fire_time = g_timer;
    if (!CheckFire()) g_terrain_fire = false;
  } else {
    cell.burning = 1;
    g_terrain_fire = true;
  }
}

void UpdatePickedBody() {
  if (!editmode) return;
  const bool left = Held(VK_LBUTTON), right = Held(VK_RBUTTON), extra = Held(VK_XBUTTON1);
  const bool held = left || right || extra;
  Perspective(80.0f, 0.2f, 1000.0f);
  const int x = guimode ? g_mouse_x : TAV_WIN_W / 2;
  const int y = guimode ? g_mouse_y : TAV_WIN_H / 2;
  // The pick writes nothing when it misses or drags: the last touch point then stays.
  dVector point = g_touch_point, normal = g_touch_normal;
  btRigidBody* body =
      TAV_PhysicGetPickedBody(m_dynamicsWorld, x, y, held ? 1 : 0, 100000.0f, false, point, normal);
  if (left) {
    g_touch_point = dVector(point.x, point.y, point.z, 1.0f);
    g_touch_normal = dVector(normal.x, normal.y, normal.z, 1.0f);
  }
  Perspective(g_perspective, minpersp, maxpersp);

  if (LatchPress(Held('F') || extra, s_fire_edge))
    EditorToggleFire(g_touch_point.x, g_touch_point.z);
  if (right && body) g_building_index = EditorBuildingOfBody(body);
  // A selection the table no longer holds (a mission object taken away) is dropped.
  if (g_building_index >= MAXBUILDINGS) g_building_index = -1;
}

// ---- placement

void GetEditorInput() {
  const bool away = TAV_GetMouseButton(kWheelAway), toward = TAV_GetMouseButton(kWheelToward);
  const bool middle = Held(VK_MBUTTON);
  const bool shift = Held(VK_LSHIFT) || Held(VK_RSHIFT);
  float step = Held(VK_LCONTROL) || Held(VK_RCONTROL) ? 7.5f : 1.0f;
  if (shift) step *= 0.25f;

  if (LatchPress(Held(VK_F5), s_edge[kEdgeF5])) editor.calc_normal = !editor.calc_normal;
  if (LatchPress(Held(VK_F6), s_edge[kEdgeF6])) editor.auto_ground = !editor.auto_ground;
  if (LatchPress(Held(VK_F7), s_edge[kEdgeF7])) editor.force_ground = !editor.force_ground;
  if (LatchPress(Held(VK_ADD), s_edge[kEdgeAdd])) {
    if (++g_building_index >= MAXBUILDINGS) g_building_index = 0;
  }
  if (LatchPress(Held(VK_F8), s_edge[kEdgeF8])) BuildingOperation(false, shift);
  if (LatchPress(Held(VK_F9), s_edge[kEdgeF9])) BuildingOperation(true, shift);
  if (LatchPress(Held(VK_SUBTRACT), s_edge[kEdgeSubtract])) {
    if (--g_building_index < 0) g_building_index = MAXBUILDINGS - 1;
  }
  if (LatchPress(Held(VK_MULTIPLY), s_edge[kEdgeMultiply])) {
    if (btRigidBody* body = SelectedBody()) {
      const dVector p = TAV_PhysicBodyGetMatrix(body).posit;
      cam.x = p.x;
      cam.y = p.y + b_model[building[g_building_index].type].box_max[1] + 1.0f;
      cam.z = p.z;
    }
  }

  if (editor.force_ground) {
    if (Held(VK_NUMPAD8))
      editor.pos_y += step * 0.1f * g_rt;
    else if (Held(VK_NUMPAD2))
      editor.pos_y -= step * 0.1f * g_rt;
    else if (Held(VK_HOME))
      editor.pos_y = 0.0f;
  }

  const int axis = Held('X') ? 0 : (Held('Y') ? 1 : (Held('Z') ? 2 : -1));
  if (axis < 0) return;
  float& angle = editor.rotate[axis];
  if (!middle) {
    s_snap_edge[axis] = false;
  } else if (!s_snap_edge[axis]) {
    s_snap_edge[axis] = true;
    angle = SnapQuarter(angle);
  }
  if (away) {
    angle += step * g_rt;
    if (angle > 360.0f) angle -= 360.0f;
  } else if (toward) {
    angle -= step * g_rt;
    if (angle < 0.0f) angle += 360.0f;
  }
}

dMatrix EditorPlacementMatrix(const dVector& point, const dVector& normal, float box_min_y) {
  if (!editor.calc_normal) {
    dMatrix m = EditorRotation(GetIdentityMatrix());
    float y = point.y;
    if (editor.auto_ground) y -= box_min_y;
    if (editor.force_ground) y += editor.pos_y;
    m.posit = dVector(point.x, y, point.z, point.w);
    return m;
  }
  const dVector e(point.x + 0.5f * normal.x, point.y + 0.5f * normal.y, point.z + 0.5f * normal.z,
                  1.0f);
  const dVector d(e.x - point.x, e.y - point.y, e.z - point.z, 0.0f);
  const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
  if (len2 <= 0.01f) return GetIdentityMatrix();
  // The model's up axis is turned onto x, which the frame below points along the normal.
  dMatrix r = EditorRotation(dRollMatrix(-1.5707964f));
  float h = -0.5f * std::sqrt(len2);
  if (editor.auto_ground) h -= box_min_y;
  if (editor.force_ground) h += editor.pos_y;
  r.posit = dVector(h, 0.0f, 0.0f, 1.0f);
  dMatrix m = r * dgGrammSchmidt(d);
  m.posit.x += (e.x + point.x) * 0.5f;
  m.posit.y += (e.y + point.y) * 0.5f;
  m.posit.z += (e.z + point.z) * 0.5f;
  return m;
}

dMatrix PrepareEditorMatrix() {
  GetEditorInput();
  const TAV_Ms3d_model* model = BuildingModel(editor.model);
  return EditorPlacementMatrix(g_touch_point, g_touch_normal, model ? model->box_min[1] : 0.0f);
}

void RenderEditorModel() {
  glUseProgram(0);
  LightSetupBack();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  editor.matrix = PrepareEditorMatrix();
  glPushMatrix();
  glMultMatrixf(&editor.matrix[0][0]);
  RenderBuilding(editor.model, -1);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  if (btRigidBody* body = SelectedBody()) {
    glColor4f(1.0f, 0.15f, 0.15f, 1.0f);
    TAV_RenderMs3dModelBox(BuildingModel(building[g_building_index].type),
                           TAV_PhysicBodyGetMatrix(body));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  TAV_RenderMs3dModelBox(BuildingModel(editor.model), editor.matrix);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
}

void TAV_BuilidVertexBox(dVector* out, dVector min, dVector max, dVector scale) {
  if (!out) return;
  const float xs[8] = {min.x, max.x, max.x, min.x, min.x, max.x, max.x, min.x};
  const float ys[8] = {min.y, min.y, min.y, min.y, max.y, max.y, max.y, max.y};
  const float zs[8] = {min.z, min.z, max.z, max.z, max.z, max.z, min.z, min.z};
  for (int i = 0; i < 8; i++) {
    out[i].x = xs[i] * scale.x;
    out[i].y = ys[i] * scale.y;
    out[i].z = zs[i] * scale.z;
  }
}

void TAV_RenderMs3dModelBox(TAV_Ms3d_model* model, dMatrix matrix) {
  if (!model) return;
  dVector c[8];
  TAV_BuilidVertexBox(c, dVector(model->box_min[0], model->box_min[1], model->box_min[2], 1.0f),
                      dVector(model->box_max[0], model->box_max[1], model->box_max[2], 1.0f),
                      dVector(1.0f, 1.0f, 1.0f, 1.0f));
  // Bottom face 0-1-2-3, top face 4-5-6-7; corner 4 stands over 3, 5 over 2, 6 over 1, 7 over 0.
  static const int kBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
  glPushMatrix();
  glMultMatrixf(&matrix[0][0]);
  glBegin(GL_LINES);
  for (const auto& e : kBoxEdges) {
    glVertex3f(c[e[0]].x, c[e[0]].y, c[e[0]].z);
    glVertex3f(c[e[1]].x, c[e[1]].y, c[e[1]].z);
  }
  glEnd();
  glPopMatrix();
}
