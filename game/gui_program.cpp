// The developer panel's program tab: the tables of the walker programs, the points of the selected
// program and the animation steps of the selected point, their caption labels and edit controls,
// and the edits, which go straight into the walker records. Leans on the window toolkit, the walker
// programs and the actors' models.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gui.h"
#include "gui_windows.h"
#include "missions_actors.h"

namespace {

// Returns the selected walker record, or null when the selection is -1 or reaches past either
// g_walker_max or WALKER_MAX. Every editor below goes through it, so a stale selection never
// indexes g_walker.
t_actor_walker* Program() {
  const int p = g_walker_edit.program;
  return p >= 0 && p < g_walker_max && p < WALKER_MAX ? &g_walker[p] : nullptr;
}

// Returns the selected point of the selected program. It is null without a program, or when the
// index falls outside both point_max and WALKER_POINT_MAX.
t_program_point* Point() {
  t_actor_walker* w = Program();
  const int i = g_walker_edit.point;
  return w && i >= 0 && i < w->point_max && i < WALKER_POINT_MAX ? &w->point[i] : nullptr;
}

// The selected step of the selected point, when both are valid.
t_point_anim_data* Step() {
  t_program_point* p = Point();
  const int s = g_walker_edit.anim;
  return p && s >= 0 && s < p->point_anim_max && s < WALKER_STEP_MAX ? &p->point_anim_data[s] : nullptr;
}

// Out-of-range indices, such as a combo box with nothing chosen, show as an empty cell instead of
// indexing the name tables.
const char* ActorName(int i) { return i >= 0 && i < ACTOR_SOURCE_MAX ? g_actor_name[i] : ""; }
const char* AnimationName(int i) { return i >= 0 && i < GUI_ANIMATION_NAMES ? g_animation_name[i] : ""; }
const char* YesNo(bool on) { return on ? "yes" : "no"; }

std::string Int(int v) { return std::to_string(v); }

// Set while the tab copies a record into its boxes. Writing a box raises its change notice like
// typing, but the text is the tab's own, rounded for display: those notices must not be stored
// back into the record (a selected point would lose its radius's third decimal, a selected program
// its height). The copying sets the defaults for new points itself, from the exact values.
bool s_filling = false;

constexpr double kMostRadius = 999999.0;  // the program reader refuses radii of 1e6 and up
constexpr double kMostHeight = 999999.0;  // and heights of a million and more either way

// Guard that raises s_filling for its scope. On exit it restores the earlier value rather than
// clearing it, so a nested copy cannot end an outer one early.
class Filling {
 public:
  Filling() : was_(s_filling) { s_filling = true; }
  ~Filling() { s_filling = was_; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  bool was_;
};

void Cell(TAV_GUITable& t, int column, int row, const std::string& text) { t.SetCell(column, row, text.c_str()); }

// Appends one program table row. Later edits address cells by g_walker_edit.program, so rows must
// be added in record order. Columns: 1 actor, 2 point count, 3 run, 4 walk, 5 height, 6 raycast, 7
// collision.
void ProgramRow(int i) {
  const t_actor_walker& w = g_walker[i];
  TAV_GUITable& t = tav_editor_tableview_program;
  const int row = t.AddRow(Int(i).c_str());
  Cell(t, 1, row, ActorName(w.actor_index));
  Cell(t, 2, row, Int(w.point_max));
  Cell(t, 3, row, AnimationName(w.actor.actor_run));
  Cell(t, 4, row, AnimationName(w.actor.actor_walk));
  Cell(t, 5, row, GUINumberText(w.actor.posit.y));
  Cell(t, 6, row, YesNo(w.actor_raycast));
  Cell(t, 7, row, YesNo(w.actor_collision));
}

// Columns 5 to 7 hold the point's x, y and z. TAV_GUI_UpdateProgramPointPos reuses this so a moved
// point refreshes only these cells.
void PointPositionCells(int row, const t_program_point& p) {
  for (int c = 0; c < 3; c++) Cell(tav_editor_tableview_program_point, 5 + c, row, GUINumberText(p.posit[c]));
}

// Point table columns: 1 radius, 2 idle, 3 reverse, 4 step count, 5 to 7 position, 8 repeat.
void PointRow(int i, const t_program_point& p) {
  TAV_GUITable& t = tav_editor_tableview_program_point;
  const int row = t.AddRow(Int(i).c_str());
  Cell(t, 1, row, GUINumberText(p.rad));
  Cell(t, 2, row, Int(p.idle));
  Cell(t, 3, row, Int(p.reverse));
  Cell(t, 4, row, Int(p.point_anim_max));
  PointPositionCells(row, p);
  Cell(t, 8, row, YesNo(p.repeat));
}

void StepRow(int i, const t_point_anim_data& s) {
  TAV_GUITable& t = tav_editor_tableview_anim_data;
  const int row = t.AddRow(Int(i).c_str());
  Cell(t, 1, row, AnimationName(s.index));
  Cell(t, 2, row, Int(s.delay));
  Cell(t, 3, row, YesNo(s.loop));
}

// For example, count 3 with selection 1 reads "Point: 3 / <most> / selected: (1)". snprintf cuts
// anything past 95 characters.
void Label(TAV_GUILabel& label, const char* what, int count, int most, int selected) {
  char text[96];
  snprintf(text, sizeof text, "%s: %d / %d / selected: (%d)", what, count, most, selected);
  label.SetText(text);
}

// After a new program is chosen in the table, added or removed.
void SelectionRefresh() {
  UpdateProgramName();
  g_walker_edit.point = -1;
  ReBuildProgramPoint();
  GUI_UpdateProgram();
  g_walker_edit.anim = -1;
  tav_editor_tableview_anim_data.Clear();
  TAV_GUI_DefaultProgramPointAnimName();
}

// The percent boxes: the default for new points, at most 100, and the selected point's field.
void PercentBox(TAV_GUINumberBox& box, int& fallback, int t_program_point::*field, int column) {
  int v = GUITextInt(box.GetText());
  if (v > 100) {
    v = 100;
    box.SetText("100");
  }
  fallback = v;
  if (t_program_point* p = Point()) {
    p->*field = v;
    Cell(tav_editor_tableview_program_point, column, g_walker_edit.point, Int(v));
  }
}

// Handles a combo box change, chosen by control id. Picking the actor already in use does nothing.
// Otherwise the record keeps its current animation across the model change, because actor.anim is
// read before actor_index is replaced.
void ListChosen(int id) {
  t_actor_walker* w = Program();
  if (id == tav_editor_combobox_program_actor_index.id) {
    const int item = tav_editor_combobox_program_actor_index.GetSelection();
    if (!w || item < 0 || item >= ACTOR_SOURCE_MAX || item == w->actor_index) return;
    const int anim = w->actor.anim;
    w->actor_index = item;
    ActorWalkerModelInit(w, anim);
    Cell(tav_editor_tableview_program, 1, g_walker_edit.program, ActorName(item));
  } else if (id == tav_editor_combobox_program_anim_index.id) {
    const int item = tav_editor_combobox_program_anim_index.GetSelection();
    if (t_point_anim_data* s = Step()) {
      s->index = item;
      Cell(tav_editor_tableview_anim_data, 1, g_walker_edit.anim, AnimationName(item));
    }
  } else if (id == tav_editor_combobox_program_actor_run.id) {
    if (!w) return;
    w->actor.actor_run = tav_editor_combobox_program_actor_run.GetSelection();
    Cell(tav_editor_tableview_program, 3, g_walker_edit.program, AnimationName(w->actor.actor_run));
  } else if (id == tav_editor_combobox_program_actor_walk.id) {
    if (!w) return;
    w->actor.actor_walk = tav_editor_combobox_program_actor_walk.GetSelection();
    Cell(tav_editor_tableview_program, 4, g_walker_edit.program, AnimationName(w->actor.actor_walk));
  }
}

// Each box is tested on its own id. The debug box needs no selection. The other boxes change
// nothing when their record is not selected.
void CheckBoxes(int id) {
  t_actor_walker* w = Program();
  TAV_GUITable& programs = tav_editor_tableview_program;
  if (id == tav_editor_checkbox_program_raycast.id && w) {
    w->actor_raycast = tav_editor_checkbox_program_raycast.GetCheck();
    Cell(programs, 6, g_walker_edit.program, YesNo(w->actor_raycast));
  }
  if (id == tav_editor_checkbox_program_collision.id && w) {
    w->actor_collision = tav_editor_checkbox_program_collision.GetCheck();
    Cell(programs, 7, g_walker_edit.program, YesNo(w->actor_collision));
  }
  if (id == tav_editor_checkbox_program_point_repeat.id) {
    if (t_program_point* p = Point()) {
      p->repeat = tav_editor_checkbox_program_point_repeat.GetCheck();
      Cell(tav_editor_tableview_program_point, 8, g_walker_edit.point, YesNo(p->repeat));
    }
  }
  if (id == tav_editor_checkbox_program_anim_loop.id) {
    if (t_point_anim_data* s = Step()) {
      s->loop = tav_editor_checkbox_program_anim_loop.GetCheck();
      Cell(tav_editor_tableview_anim_data, 3, g_walker_edit.anim, YesNo(s->loop));
    }
  }
  if (id == tav_editor_checkbox_program_debug.id) g_walker_debug = tav_editor_checkbox_program_debug.GetCheck();
}

// Worked radius case: typing 2000000 stores 999999 as the default and rewrites the box with that
// number, then returns. The rewrite's notice comes back in with 999999, which is in range, and
// that pass stores it into the selected point. Typing -5 goes the same way with 0.
void TextBoxes(int id) {
  if (id == tav_editor_numberbox_program_anim_delay.id) {
    if (t_point_anim_data* s = Step()) {
      s->delay = GUITextInt(tav_editor_numberbox_program_anim_delay.GetText());
      Cell(tav_editor_tableview_anim_data, 2, g_walker_edit.anim, Int(s->delay));
    }
  }
  // This branch keeps only the default height. The selected program's actor_y is written by the
  // window procedure before TextBoxes runs.
  if (id == tav_editor_textbox_program_force_y.id) {
    // Only heights the program file takes back, as for the radius.
    const double typed = GUITextNumber(tav_editor_textbox_program_force_y.GetText());
    g_program_default_y = GUIProgramHeight(typed);
    if (typed < -kMostHeight || typed > kMostHeight) {
      tav_editor_textbox_program_force_y.SetText(GUINumberText(g_program_default_y).c_str());
      return;  // the notice of that text stores it
    }
  }
  if (id == tav_editor_textbox_program_point_rad.id) {
    // Only radii the program file takes back: none below 0, none of a million and more.
    const double typed = GUITextNumber(tav_editor_textbox_program_point_rad.GetText());
    g_program_point_rad = GUIProgramRadius(typed);
    if (typed < 0.0 || typed > kMostRadius) {
      tav_editor_textbox_program_point_rad.SetText(GUINumberText(g_program_point_rad).c_str());
      return;  // the notice of that text stores it
    }
    if (t_program_point* p = Point()) {
      p->rad = g_program_point_rad;
      Cell(tav_editor_tableview_program_point, 1, g_walker_edit.point, GUINumberText(p->rad));
    }
  }
  // Idle lands in column 2 and reverse in column 3 of the point table.
  if (id == tav_editor_numberbox_program_point_idle.id)
    PercentBox(tav_editor_numberbox_program_point_idle, g_program_point_idle, &t_program_point::idle, 2);
  if (id == tav_editor_numberbox_program_point_reverse.id)
    PercentBox(tav_editor_numberbox_program_point_reverse, g_program_point_reverse, &t_program_point::reverse, 3);
}

// Each free button drops its level's selection and the levels under it. The program free button
// also empties both lower tables. Adding or deleting a step rebuilds the point table because its
// column 4 shows the step count.
void Buttons(int id) {
  if (id == tav_editor_button_program_free.id) {
    g_walker_edit.program = -1;
    UpdateProgramName();
    tav_editor_tableview_program_point.Clear();
    TAV_GUI_DefaultProgramPointName();
    tav_editor_tableview_anim_data.Clear();
    TAV_GUI_DefaultProgramPointAnimName();
  }
  if (id == tav_editor_button_program_point_free.id) {
    g_walker_edit.point = -1;
    UpdateProgramPointName();
    TAV_GUI_DefaultProgramPointAnimName();
    tav_editor_tableview_anim_data.Clear();
  }
  if (id == tav_editor_button_program_point_anim_free.id) {
    g_walker_edit.anim = -1;
    UpdateAnimDataName();
  }
  if (id == tav_editor_button_program_point_add.id) WalkerEditAddPoint();
  if (id == tav_editor_button_program_point_delete.id) WalkerEditRemovePoint();
  if (id == tav_editor_button_program_anim_data_delete.id) {
    DeleteAnimData();
    ReBuildAnimData();
    UpdateAnimDataName();
    ReBuildProgramPoint();
  }
  if (id == tav_editor_button_program_anim_data_add.id) {
    AddAnimData();
    UpdateAnimDataName();
    ReBuildProgramPoint();
  }
}

// Only item-changed notices whose state really changed are taken. A row of -1 (nothing selected)
// is ignored, so the previous selection stays. The selected row number is used directly as the
// record index.
void TableChanged(const TAV_GUIListNotify& n) {
  if (n.hdr.code != TAV_GUI_LVN_ITEMCHANGED || n.new_state == n.old_state) return;
  if (n.hdr.from == &tav_editor_tableview_program) {
    const int row = tav_editor_tableview_program.GetSelected();
    if (row < 0) return;
    g_walker_edit.program = row;
    SelectionRefresh();
  } else if (n.hdr.from == &tav_editor_tableview_program_point) {
    const int row = tav_editor_tableview_program_point.GetSelected();
    if (row < 0) return;
    g_walker_edit.point = row;
    UpdateProgramPointName();
    g_walker_edit.anim = -1;
    ReBuildAnimData();
    UpdateAnimDataName();
    GUI_UpdateProgramPoint();
  } else if (n.hdr.from == &tav_editor_tableview_anim_data) {
    const int row = tav_editor_tableview_anim_data.GetSelected();
    if (row < 0) return;
    g_walker_edit.anim = row;
    UpdateAnimDataName();
    GUI_UpdateProgramPointAnim();
  }
}

}  // namespace

// !(rad > 0) sends 0, negatives and NaN to 0. For example, 1.5e6 becomes 999999 and 12.25 stays
// 12.25.
float GUIProgramRadius(double rad) {
  if (!(rad > 0.0)) return 0.0f;
  return static_cast<float>(rad < kMostRadius ? rad : kMostRadius);
}

// NaN becomes 0, and anything else is clamped to ±999999. For example, -2e6 becomes -999999.
float GUIProgramHeight(double y) {
  if (std::isnan(y)) return 0.0f;
  return static_cast<float>(std::min(std::max(y, -kMostHeight), kMostHeight));
}

// Refills every program row from the records and updates the caption counts.
void ReBuildProgram() {
  tav_editor_tableview_program.Clear();
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) ProgramRow(i);
  UpdateProgramName();
}

// Without a selected program the point table is left as it stands.
void ReBuildProgramPoint() {
  t_actor_walker* w = Program();
  if (!w) return;
  tav_editor_tableview_program_point.Clear();
  for (int i = 0; i < w->point_max && i < WALKER_POINT_MAX; i++) PointRow(i, w->point[i]);
  UpdateProgramPointName();
}

// Without a selected point the step table is left as it stands, and its caption is not updated
// here.
void ReBuildAnimData() {
  t_program_point* p = Point();
  if (!p) return;
  tav_editor_tableview_anim_data.Clear();
  for (int i = 0; i < p->point_anim_max && i < WALKER_STEP_MAX; i++) StepRow(i, p->point_anim_data[i]);
}

void UpdateProgramName() {
  Label(tav_editor_label_program, "Program", g_walker_max, WALKER_MAX, g_walker_edit.program);
}

// Without a selected program the caption keeps its old text. TAV_GUI_DefaultProgramPointName
// resets it.
void UpdateProgramPointName() {
  if (t_actor_walker* w = Program())
    Label(tav_editor_label_program_point, "Point", w->point_max, WALKER_POINT_MAX, g_walker_edit.point);
}

void UpdateAnimDataName() {
  if (t_program_point* p = Point())
    Label(tav_editor_label_anim_data, "Anim Data", p->point_anim_max, WALKER_STEP_MAX, g_walker_edit.anim);
}

// Resets both the point selection and its caption to empty, with count 0 and selection -1.
void TAV_GUI_DefaultProgramPointName() {
  g_walker_edit.point = -1;
  Label(tav_editor_label_program_point, "Point", 0, WALKER_POINT_MAX, -1);
}

void TAV_GUI_DefaultProgramPointAnimName() {
  g_walker_edit.anim = -1;
  Label(tav_editor_label_anim_data, "Anim Data", 0, WALKER_STEP_MAX, -1);
}

// Copies the program into its controls under Filling, so the boxes' change notices are dropped.
// The default height is taken from the exact record value, not from the rounded box text.
void GUI_UpdateProgram() {
  t_actor_walker* w = Program();
  if (!w) return;
  Filling filling;
  tav_editor_combobox_program_actor_index.SetSelection(w->actor_index);
  tav_editor_combobox_program_actor_run.SetSelection(w->actor.actor_run);
  tav_editor_combobox_program_actor_walk.SetSelection(w->actor.actor_walk);
  tav_editor_textbox_program_force_y.SetText(GUINumberText(w->actor.posit.y).c_str());
  g_program_default_y = w->actor.posit.y;
  tav_editor_checkbox_program_raycast.SetCheck(w->actor_raycast);
  tav_editor_checkbox_program_collision.SetCheck(w->actor_collision);
}

// Also sets the defaults for new points from the exact values. The Filling guard keeps the rounded
// box text from being written back into this point.
void GUI_UpdateProgramPoint() {
  t_program_point* p = Point();
  if (!p) return;
  // New points copy the last selected one.
  Filling filling;
  tav_editor_textbox_program_point_rad.SetText(GUINumberText(p->rad).c_str());
  tav_editor_numberbox_program_point_idle.SetText(Int(p->idle).c_str());
  tav_editor_numberbox_program_point_reverse.SetText(Int(p->reverse).c_str());
  tav_editor_checkbox_program_point_repeat.SetCheck(p->repeat);
  g_program_point_rad = p->rad;
  g_program_point_idle = p->idle;
  g_program_point_reverse = p->reverse;
}

// The step index is checked against WALKER_STEP_MAX only; the table selection supplies it.
void GUI_UpdateProgramPointAnim() {
  t_program_point* p = Point();
  if (!p || g_walker_edit.anim < 0 || g_walker_edit.anim >= WALKER_STEP_MAX) return;
  const t_point_anim_data* s = &p->point_anim_data[g_walker_edit.anim];
  Filling filling;
  tav_editor_checkbox_program_anim_loop.SetCheck(s->loop);
  tav_editor_combobox_program_anim_index.SetSelection(s->index);
  tav_editor_numberbox_program_anim_delay.SetText(Int(s->delay).c_str());
}

void TAV_GUI_UpdateProgramPointPos() {
  if (t_program_point* p = Point()) PointPositionCells(g_walker_edit.point, *p);
}

// Brings the radius box, the default and the table cell back in line after the record's radius has
// changed outside this tab.
void TAV_GUI_UpdateProgramPointRad() {
  t_program_point* p = Point();
  if (!p) return;
  Filling filling;
  tav_editor_textbox_program_point_rad.SetText(GUINumberText(p->rad).c_str());
  g_program_point_rad = p->rad;
  Cell(tav_editor_tableview_program_point, 1, g_walker_edit.point, GUINumberText(p->rad));
}

// Does nothing once the table is full. The new program takes index g_walker_max and becomes the
// selection. Actor, run and walk come from the combo boxes, and an actor index out of range falls
// back to 0.
void WalkerAddProgram() {
  if (g_walker_max < 0 || g_walker_max >= WALKER_MAX) return;
  const int index = g_walker_max;
  g_walker_edit.program = index;
  g_walker_max++;
  t_actor_walker* w = &g_walker[index];
  ActorWalkerInitDefault(w);
  w->actor_index = tav_editor_combobox_program_actor_index.GetSelection();
  if (w->actor_index < 0 || w->actor_index >= ACTOR_SOURCE_MAX) w->actor_index = 0;
  w->actor.actor_run = tav_editor_combobox_program_actor_run.GetSelection();
  w->actor.actor_walk = tav_editor_combobox_program_actor_walk.GetSelection();
  // point_max stays 0 while point[0] is seeded at the last touch point with a zero radius.
  w->point_max = 0;
  w->walking = 0;
  t_program_point& start = w->point[0];
  start.rad = 0;
  start.posit[0] = g_touch_point.x;
  start.posit[1] = g_touch_point.y;
  start.posit[2] = g_touch_point.z;
  start.idle = 0;
  start.reverse = 0;
  start.next = 0;
  start.prev = 0;
  ActorWalkerModelInit(w, w->actor.actor_walk);
  w->actor_raycast = tav_editor_checkbox_program_raycast.GetCheck();
  w->actor_collision = tav_editor_checkbox_program_collision.GetCheck();
  // A raycasting walker starts at the touch point's height. Any other walker starts at the height
  // box value, clamped by GUIProgramHeight.
  const float y = w->actor_raycast ? g_touch_point.y
                                   : GUIProgramHeight(GUITextNumber(tav_editor_textbox_program_force_y.GetText()));
  ActorWalkerSetStartPosition(w, 0, y);
}

// The selection moves to the previous index. Removing program 0 leaves -1, meaning none.
void WalkerRemoveProgram() {
  if (!Program()) return;
  WalkerRemove(g_walker_edit.program);
  g_walker_edit.program--;
}

// Appends a step built from the current control values, and the new step becomes selected. A combo
// box selection below 0 is stored as 0. The row is appended directly instead of rebuilding the
// table.
void AddAnimData() {
  t_program_point* p = Point();
  if (!p || p->point_anim_max < 0 || p->point_anim_max >= WALKER_STEP_MAX) return;
  const int c = p->point_anim_max;
  p->point_anim_max = c + 1;
  g_walker_edit.anim = c;
  t_point_anim_data& s = p->point_anim_data[c];
  s.delay = GUITextInt(tav_editor_numberbox_program_anim_delay.GetText());
  s.index = tav_editor_combobox_program_anim_index.GetSelection();
  if (s.index < 0) s.index = 0;
  s.loop = tav_editor_checkbox_program_anim_loop.GetCheck();
  StepRow(c, s);
}

// Later steps shift down by one. For example, with 4 steps, deleting step 1 moves steps 2 and 3 to
// 1 and 2, leaves a count of 3 and selects step 0. Deleting step 0 leaves no selection.
void DeleteAnimData() {
  t_program_point* p = Point();
  const int s = g_walker_edit.anim;
  if (!p || s < 0 || s >= p->point_anim_max || s >= WALKER_STEP_MAX) return;
  p->point_anim_max--;
  for (int i = s; i < p->point_anim_max && i + 1 < WALKER_STEP_MAX; i++) p->point_anim_data[i] = p->point_anim_data[i + 1];
  g_walker_edit.anim = s - 1;
}

// Table notices are handled first. Command messages are then dispatched by control id and notice
// code. Add and delete run before the s_filling check, so they act even during a fill.
long tav_editor_proc_form2(HWND, unsigned message, unsigned wparam, long lparam) {
  if (message == TAV_GUI_WM_NOTIFY && lparam) {
    TableChanged(*reinterpret_cast<const TAV_GUIListNotify*>(lparam));
    return 0;
  }
  if (message != TAV_GUI_WM_COMMAND) return 0;
  const int id = static_cast<int>(TAV_GUI_LOWORD(wparam));
  const int code = static_cast<int>(TAV_GUI_HIWORD(wparam));
  if (id == tav_editor_button_program_add.id) {
    WalkerAddProgram();
    ReBuildProgram();
    SelectionRefresh();
  }
  if (id == tav_editor_button_program_delete.id) {
    WalkerRemoveProgram();
    ReBuildProgram();
    SelectionRefresh();
  }
  // The tab's own copying into a box changes no record.
  if (code == TAV_GUI_EN_CHANGE && s_filling) return 0;
  if (code == TAV_GUI_CBN_SELCHANGE) {
    ListChosen(id);
  } else if (code == TAV_GUI_EN_CHANGE && id == tav_editor_textbox_program_force_y.id) {
    if (t_actor_walker* w = Program()) {
      w->actor_y = GUIProgramHeight(GUITextNumber(tav_editor_textbox_program_force_y.GetText()));
      Cell(tav_editor_tableview_program, 5, g_walker_edit.program, GUINumberText(w->actor_y));
    }
  }
  // Check boxes and buttons are matched by id whatever the notice code is.
  CheckBoxes(id);
  if (code == TAV_GUI_EN_CHANGE) TextBoxes(id);
  Buttons(id);
  return 0;
}
