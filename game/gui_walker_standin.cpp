// STAND-IN until the 3-D walker editing lands: adding and removing a point of the edited walker
// program, as the panel's point buttons need them. Weak, so the real editing module's versions
// replace these at link time; delete this file then.
#include "gui.h"
#include "missions_actors.h"

namespace {

t_actor_walker* EditedProgram() {
  const int p = g_walker_edit.program;
  return p >= 0 && p < g_walker_max && p < WALKER_MAX ? &g_walker[p] : nullptr;
}

void Relink(t_actor_walker* w) {
  for (int i = 0; i < w->point_max; i++) {
    w->point[i].next = i + 1;
    w->point[i].prev = i - 1;
  }
  if (w->point_max <= 0) return;
  w->point[w->point_max - 1].next = 0;
  w->point[0].prev = w->point_max - 1;
}

void Refresh() {
  ReBuildProgramPoint();
  UpdateProgramPointName();
  ReBuildProgram();
  UpdateProgramName();
}

}  // namespace

__attribute__((weak)) int WalkerEditAddPoint() {
  t_actor_walker* w = EditedProgram();
  if (!w || w->point_max < 0 || w->point_max >= WALKER_POINT_MAX) return 0;
  // A stale selection beyond the program counts as the last point.
  int selected = g_walker_edit.point < w->point_max ? g_walker_edit.point : w->point_max - 1;
  if (selected < -1) selected = -1;
  w->point_max++;
  const int s = selected + 1;
  g_walker_edit.point = s;
  for (int i = w->point_max - 1; i > s; i--) w->point[i] = w->point[i - 1];
  t_program_point& p = w->point[s];
  p = t_program_point();
  p.rad = g_program_point_rad;
  p.idle = g_program_point_idle;
  p.reverse = g_program_point_reverse;
  p.posit[0] = g_touch_point.x;
  p.posit[1] = w->actor_raycast ? g_touch_point.y : g_program_default_y;
  p.posit[2] = g_touch_point.z;
  Relink(w);
  Refresh();
  return s;
}

__attribute__((weak)) void WalkerEditRemovePoint() {
  t_actor_walker* w = EditedProgram();
  const int s = g_walker_edit.point;
  if (!w || w->point_max <= 0 || s < 0 || s >= w->point_max) return;
  w->point_max--;
  for (int i = s; i < w->point_max; i++) w->point[i] = w->point[i + 1];
  g_walker_edit.point = s - 1;
  Relink(w);
  Refresh();
}
