// Walker-program editing in the 3-D view: keys that select, add, move and remove program points
// at the picked touch point, change a point's radius and move the pilot on foot there, and the
// debug view of every program, target spot, the pilot and the helicopter. Edits change the
// program records in place; the panel saves them. Leans on the walker records, the touch point of
// the edit-mode pick and the panel's table refreshes.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "TAV_Physic.h"
#include "gui.h"
#include "keys.h"
#include "gui_pick.h"
#include "missions_actors.h"
#include "physic.h"
#include "physic_pilot.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "vehicles.h"

t_walker_edit g_walker_edit = {0, 0, 0};

namespace {

enum {
  VK_LBUTTON = 1, VK_RBUTTON = 2, VK_INSERT = 45, VK_DELETE = 46, VK_ADD = 107,
  VK_SUBTRACT = 109, VK_RSHIFT = 161, VK_OEM_PLUS = 187, VK_OEM_MINUS = 189
};

bool Held(int vk) { return TAV_GetKeyboardState(vk); }

struct Edges {
  bool insert, equals, minus, add, remove;
};
Edges s_edge;

// The edited program, null when the selection names none in use.
t_actor_walker* EditedProgram() {
  const int w = g_walker_edit.program;
  if (w < 0 || w >= g_walker_max || w >= WALKER_MAX) return nullptr;
  return &g_walker[w];
}

// Both rebuilds end with their caption label.
void RefreshPanel() {
  ReBuildProgramPoint();
  ReBuildProgram();
}

void Colour(float r, float g, float b) { glColor4f(r, g, b, 1.0f); }

void SphereAt(float x, float y, float z, float r) {
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  glPushMatrix();
  glMultMatrixf(&m[0][0]);
  RenderSphere(r);
  glPopMatrix();
}

void Line(float x0, float y0, float z0, float x1, float y1, float z1) {
  glBegin(GL_LINES);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y1, z1);
  glEnd();
}

void DebugBegin() {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glLineWidth(2.0f);
}

void DebugEnd() {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glLineWidth(1.0f);
  Colour(1.0f, 1.0f, 1.0f);
}

// The points of one program as spheres of their radius, joined in index order at radius height;
// uncoloured keeps the current colour, else the edited program stands out from the others.
void DrawProgram(const t_actor_walker& w, bool coloured, bool edited) {
  const int n = w.point_max < WALKER_POINT_MAX ? w.point_max : WALKER_POINT_MAX;
  for (int i = 0; i < n; i++) {
    const t_program_point& p = w.point[i];
    if (coloured) {
      if (!edited)
        Colour(1.0f, 1.0f, 1.0f);
      else if (i == g_walker_edit.point)
        Colour(0.1f, 0.5f, 1.0f);
      else
        Colour(1.0f, 1.0f, 0.1f);
    }
    SphereAt(p.posit[0], p.posit[1], p.posit[2], p.rad);
    if (coloured) {
      if (edited)
        Colour(1.0f, 1.0f, 0.1f);
      else
        Colour(1.0f, 1.0f, 1.0f);
    }
    const t_program_point& q = w.point[i + 1 < n ? i + 1 : 0];
    Line(p.posit[0], p.posit[1] + p.rad, p.posit[2], q.posit[0], q.posit[1] + q.rad, q.posit[2]);
  }
}

void DrawTarget(const t_actor_walker& w) {
  SphereAt(w.target_posit[0], w.target_posit[1], w.target_posit[2], 1.0f);
  const float y = w.target_posit[1] + 0.1f;
  Line(w.target_posit[0], y, w.target_posit[2], w.actor.posit.x, y, w.actor.posit.z);
}

bool BodyPosition(const TAV_PhysicRigid* rigid, dVector& out) {
  if (!rigid || !rigid->body) return false;
  out = TAV_PhysicBodyGetMatrix(rigid->body).posit;
  return true;
}

}  // namespace

void WalkerEditUpdatePointNext() {
  t_actor_walker* w = EditedProgram();
  if (!w || w->point_max <= 0) return;
  const int n = w->point_max < WALKER_POINT_MAX ? w->point_max : WALKER_POINT_MAX;
  for (int i = 0; i < n; i++) {
    w->point[i].next = i + 1;
    w->point[i].prev = i - 1;
  }
  w->point[n - 1].next = 0;
  w->point[0].prev = n - 1;
}

int32_t WalkerEditFindPointIndex() {
  const t_actor_walker* w = EditedProgram();
  if (!w) return 0;
  auto distance = [](const t_program_point& p) {
    const float dx = p.posit[0] - g_touch_point.x, dz = p.posit[2] - g_touch_point.z;
    return std::sqrt(dx * dx + dz * dz);
  };
  if (w->point_max <= 0) return 0;
  const int n = w->point_max < WALKER_POINT_MAX ? w->point_max : WALKER_POINT_MAX;
  float best = distance(w->point[0]);
  int32_t result = 0;
  for (int i = 0; i < n; i++) {
    const float d = distance(w->point[i]);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

int32_t WalkerEditAddPoint() {
  t_actor_walker* w = EditedProgram();
  if (!w || w->point_max >= WALKER_POINT_MAX) return 0;
  const int old = w->point_max < 0 ? 0 : w->point_max;
  // A selection left over from another program inserts at the end, never past the count.
  int selected = g_walker_edit.point;
  if (selected < -1) selected = -1;
  if (selected > old - 1) selected = old - 1;
  const int s = selected + 1;
  w->point_max = old + 1;
  g_walker_edit.point = s;
  for (int i = old - 1; i >= s; i--) w->point[i + 1] = w->point[i];
  t_program_point& p = w->point[s];
  p.rad = g_program_point_rad;
  p.idle = g_program_point_idle;
  p.reverse = g_program_point_reverse;
  p.posit[0] = g_touch_point.x;
  p.posit[1] = w->actor_raycast ? g_touch_point.y : g_program_default_y;
  p.posit[2] = g_touch_point.z;
  p.repeat = 0;
  p.point_anim_max = 0;
  for (t_point_anim_data& a : p.point_anim_data) a = t_point_anim_data();
  WalkerEditUpdatePointNext();
  RefreshPanel();
  return s;
}

void WalkerEditRemovePoint() {
  t_actor_walker* w = EditedProgram();
  const int selected = g_walker_edit.point;
  if (!w || w->point_max <= 0 || selected < 0 || selected >= w->point_max) return;
  w->point_max -= 1;
  for (int i = selected; i < w->point_max; i++) w->point[i] = w->point[i + 1];
  g_walker_edit.point = selected - 1;
  WalkerEditUpdatePointNext();
  RefreshPanel();
}

void WalkerEditKey() {
  if (LatchPress(Held(VK_INSERT), s_edge.insert) && g_player_active && g_physic_player &&
      g_physic_player->body) {
    dMatrix m = TAV_PhysicBodyGetMatrix(g_physic_player->body);
    m.posit = dVector(g_touch_point.x, g_touch_point.y + 0.6f, g_touch_point.z, 1.0f);
    TAV_PhysicBodySetMatrix(g_physic_player->body, m);
  }
  t_actor_walker* w = EditedProgram();
  if (!w) return;
  int32_t& point = g_walker_edit.point;
  // A selection at or past the count (left from another program or level) is none: the keys
  // would otherwise stay dead until something else reselects.
  if (point >= w->point_max || point < -1) {
    point = -1;
    g_walker_edit.anim = -1;
    UpdateProgramPointName();
  }
  const bool left = Held(VK_LBUTTON);
  const float step = Held(VK_RSHIFT) ? 0.01f : 0.05f;

  if (LatchPress(Held(VK_OEM_PLUS), s_edge.equals) && ++point >= w->point_max) point = 0;
  if (LatchPress(Held(VK_OEM_MINUS), s_edge.minus) && --point < 0) point = w->point_max - 1;
  if (point >= 0 && point < w->point_max) {
    t_program_point& p = w->point[point];
    if (Held(VK_ADD)) {
      p.rad = GUIProgramRadius(p.rad + step * g_rt);
      TAV_GUI_UpdateProgramPointRad();
    }
    if (Held(VK_SUBTRACT)) {
      p.rad = GUIProgramRadius(p.rad - step * g_rt);
      TAV_GUI_UpdateProgramPointRad();
    }
    if (Held('M') && left) {
      if (Held(VK_RSHIFT)) {
        const float dx = g_touch_point.x - p.posit[0], dz = g_touch_point.z - p.posit[2];
        for (int i = 0; i < w->point_max; i++) {
          w->point[i].posit[0] += dx;
          w->point[i].posit[2] += dz;
        }
      } else {
        p.posit[0] = g_touch_point.x;
        p.posit[2] = g_touch_point.z;
      }
      TAV_GUI_UpdateProgramPointPos();
    }
  }
  // A press of A adds only while the left button is down; its flag clears whenever A is up.
  if (!Held('A')) {
    s_edge.add = false;
  } else if (left && !s_edge.add) {
    s_edge.add = true;
    point = WalkerEditAddPoint();
  }
  if (LatchPress(Held(VK_DELETE), s_edge.remove)) WalkerEditRemovePoint();
  // An empty program has no point to select.
  if (Held(VK_RBUTTON) && w->point_max > 0) point = WalkerEditFindPointIndex();
}

void WalkerRenderDebug() {
  DebugBegin();
  for (int w = 0; w < g_walker_max && w < WALKER_MAX; w++)
    DrawProgram(g_walker[w], true, w == g_walker_edit.program);
  Colour(0.05f, 1.0f, 0.25f);
  for (int w = 0; w < g_walker_max && w < WALKER_MAX; w++) DrawTarget(g_walker[w]);
  Colour(1.0f, 0.25f, 0.25f);
  dVector p;
  if (g_player_active && BodyPosition(g_physic_player, p)) SphereAt(p.x, p.y, p.z, 1.0f);
  if (BodyPosition(g_helicopter.body, p)) SphereAt(p.x, p.y, p.z, 0.75f * m_model[0].radius_origin);
  Colour(0.0f, 0.0f, 0.0f);
  if (g_quadratic) {
    glPushMatrix();
    glTranslatef(g_touch_point.x, g_touch_point.y, g_touch_point.z);
    gluSphere(g_quadratic, g_program_point_rad, 10, 10);
    glPopMatrix();
  }
  DebugEnd();
}

void WalkerRenderDebug(t_actor_walker* walker) {
  if (!walker) return;
  DebugBegin();
  DrawProgram(*walker, false, false);
  DrawTarget(*walker);
  Colour(1.0f, 1.0f, 1.0f);
  DebugEnd();
}
