// The developer panel's own procedure (menu: load and save the selected walker program, About,
// Exit; closing; switching the tab pages), the empty test tab and the tuning tab, which turns three
// value boxes and five sliders into g_gui. Leans on the window toolkit and the walker programs.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui.h"
#include "gui_windows.h"
#include "init.h"
#include "missions_actors.h"
#include "startup.h"
#include "tav.h"

// The tuning tab's values: 0 to 2 come from the three value boxes, 3 to 5 from the first three
// sliders scaled by their modifier boxes, 6 and 7 from sliders four and five as they stand.
float g_gui[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Reads the leading decimal number of a box's text and ignores what follows it, so "  -12.5kg"
// gives -12.5 and "0x10" gives 0, because reading stops at the x.
double GUITextNumber(const std::string& text) {
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') s++;
  // Only the decimal form: strtod alone would also read hex, "inf" and "nan".
  const char* p = s;
  if (*p == '+' || *p == '-') p++;
  const char* digits = p;
  while (isdigit(static_cast<unsigned char>(*p))) p++;
  // At least one digit is needed before or after the point: "", "abc", "-" and "." all give 0.
  bool any = p > digits;
  if (*p == '.') {
    const char* frac = ++p;
    while (isdigit(static_cast<unsigned char>(*p))) p++;
    any = any || p > frac;
  }
  if (!any) return 0;
  // An exponent is taken only with a digit after it, so "1.5e" reads as 1.5 and "2e3x" reads as
  // 2000.
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') e++;
    if (isdigit(static_cast<unsigned char>(*e))) {
      while (isdigit(static_cast<unsigned char>(*e))) e++;
      p = e;
    }
  }
  // Only the checked span reaches strtod, so it cannot go on into hex, "inf" or "nan" forms.
  const std::string number(s, p);
  const double v = strtod(number.c_str(), nullptr);
  // Values that are not finite or are beyond 3e38 either way give 0, so the result always fits a
  // float.
  return std::isfinite(v) && std::fabs(v) <= 3.0e38 ? v : 0;
}

// Truncates toward zero and clamps to int: "3.9" gives 3, "-3.9" gives -3 and "1e20" gives
// INT_MAX.
int GUITextInt(const std::string& text) {
  const double v = std::trunc(GUITextNumber(text));
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Whole values under 1e15 in size print without decimals (42.0 gives "42"); the others print with
// two (0.333 gives "0.33").
std::string GUINumberText(double value) {
  char text[64];
  if (value == std::floor(value) && std::fabs(value) < 1.0e15)
    snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  else
    snprintf(text, sizeof text, "%.2f", value);
  return text;
}

namespace {

// Null when no program is selected (-1) or the selection is past the loaded programs or the array.
t_actor_walker* SelectedWalker() {
  const int p = g_walker_edit.program;
  return p >= 0 && p < g_walker_max && p < WALKER_MAX ? &g_walker[p] : nullptr;
}

// The proposal of both file dialogs. Data are read relative to the working folder, so the program
// folder is proposed there (the working folder is never changed).
void ProposeProgramFile() {
  char cwd[4096];
  // If getcwd fails, the path stays relative: level 3 then proposes
  // "./data/program/map03/program.txt".
  std::string folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
  char name[64];
  snprintf(name, sizeof name, "/data/program/map%02d/program.txt", level);
  tav_editor_form1.file_name = folder + name;
}

// A null what clears the first status part; otherwise the message and the path are shown together.
void Status(const char* what, const std::string& path) {
  std::string text = what ? std::string(what) + path : std::string();
  tav_editor_statusbar_info.SetPartText(0, text.c_str());
}

void LoadProgramData() {
  ProposeProgramFile();
  if (!TAV_GUIFileDialog(tav_editor_form1, false)) return;
  t_actor_walker* w = SelectedWalker();
  if (!w) {
    Status("No program selected: ", tav_editor_form1.file_name);
    return;
  }
  const std::string path = tav_editor_form1.file_name;
  // The file is read once, into a fresh record: what it leaves out (a point's neighbours, say) is
  // then the default, not a remnant of an earlier program, and a refused file leaves the walker as
  // it was.
  std::unique_ptr<t_actor_walker> trial(new t_actor_walker());
  ActorWalkerInitDefault(trial.get());
  trial->actor_y = w->actor_y;  // a file without a height keeps the walker's
  if (!ActorWalkerLoadProgram(trial.get(), path.c_str())) {
    Status("Program not loaded: ", path);
    return;
  }
  // The walker is reset before the copy, then set up again for its walk model and put back at its
  // start at the kept height.
  ActorWalkerInitDefault(w);
  ActorWalkerCopyProgram(w, trial.get());
  ActorWalkerModelInit(w, w->actor.actor_walk);
  ActorWalkerSetStartPosition(w, 0, w->actor_y);
  // A point or step selection beyond the loaded program is stale.
  if (g_walker_edit.point >= w->point_max) {
    g_walker_edit.point = -1;
    g_walker_edit.anim = -1;
  }
  // On success the status part is cleared.
  Status(nullptr, path);
}

void SaveProgramData() {
  ProposeProgramFile();
  // The dialog comes before the selection check, so with no program selected the message still
  // names the chosen path.
  if (!TAV_GUIFileDialog(tav_editor_form1, true)) return;
  t_actor_walker* w = SelectedWalker();
  const std::string path = tav_editor_form1.file_name;
  if (!w) Status("No program selected: ", path);
  else if (!ActorWalkerSaveProgram(w, path.c_str())) Status("Program not saved: ", path);
  else Status(nullptr, path);
}

// Unlike TAV_GUIToggle, this sets guimode straight to false, so closing the panel refills nothing;
// the next toggle shows the panel again.
void HidePanel() {
  tav_editor_form1.SetVisible(false);
  guimode = false;
  TAV_DisplayMouse(false);
}

TAV_GUITabPage* const kPages[3] = {&tav_editor_tab_page1, &tav_editor_tab_page2, &tav_editor_tab_page3};

}  // namespace

// Tab switching: on TCN_SELCHANGING the selection is still the old tab, so that tab's form is
// hidden; on TCN_SELCHANGE the newly selected tab's form is fitted and shown. A notify with a null
// lparam is ignored.
long tav_editor_proc_form1(HWND, unsigned message, unsigned wparam, long lparam) {
  if (message == TAV_GUI_WM_CLOSE) {
    HidePanel();
  } else if (message == TAV_GUI_WM_COMMAND) {
    const int id = static_cast<int>(TAV_GUI_LOWORD(wparam));
    if (id == tav_editor_menuitem_load_program_data.id) LoadProgramData();
    if (id == tav_editor_menuitem_save_program_data.id) SaveProgramData();
    if (id == tav_editor_menuitem_about.id)
      TAV_GUIMessageBox(&tav_editor_form1, "Rotor Vigil developer panel. All rights reserved.", "About");
    if (id == tav_editor_menuitem_exit.id) HidePanel();
  } else if (message == TAV_GUI_WM_NOTIFY && static_cast<int>(TAV_GUI_LOWORD(wparam)) == tav_editor_tab.id && lparam) {
    const int code = reinterpret_cast<const TAV_GUINotifyHeader*>(lparam)->code;
    for (int i = 0; i < 3; i++) {
      if (code == TAV_GUI_TCN_SELCHANGING && i == tav_editor_tab.GetSelected() && kPages[i]->form)
        kPages[i]->form->SetVisible(false);
      if (code == TAV_GUI_TCN_SELCHANGE && i == tav_editor_tab.GetSelected() && kPages[i]->form) {
        kPages[i]->FitForm();
        kPages[i]->form->SetVisible(true);
      }
    }
  }
  return 0;
}

// The test tab's procedure handles no message.
long tav_editor_proc_form3(HWND, unsigned, unsigned, long) { return 0; }

// Part 1 of the status bar; part 0 holds the load and save messages.
void GUI_EditorStatus(const char* text) { tav_editor_statusbar_info.SetPartText(1, text); }

namespace {

// The box's whole number becomes one end of the range and the other end is kept: a minimum box
// reading "10" turns a 0 to 100 track into 10 to 100.
void SetSliderLimit(TAV_GUITrackBar& track, const TAV_GUINumberBox& box, bool maximum) {
  const int v = GUITextInt(box.GetText());
  if (maximum) track.SetRange(track.GetMin(), v);
  else track.SetRange(v, track.GetMax());
  track.RemoveTicks();
}

void ShowResult(TAV_GUIReadOnlyBox& box, float value) {
  box.SetText(GUINumberText(value).c_str());
}

}  // namespace

// Edits in the three value boxes set g_gui[0..2] and edits in the six limit boxes reset their
// slider's range; slider scrolls recompute g_gui[3..7] and show the value in the matching
// read-only box.
long tav_editor_proc_form4(HWND, unsigned message, unsigned wparam, long lparam) {
  if (message == TAV_GUI_WM_COMMAND && TAV_GUI_HIWORD(wparam) == TAV_GUI_EN_CHANGE) {
    const int id = static_cast<int>(TAV_GUI_LOWORD(wparam));
    TAV_GUITextBox* const floats[3] = {&tav_editor_textbox_float1, &tav_editor_textbox_float2, &tav_editor_textbox_float3};
    for (int i = 0; i < 3; i++)
      if (id == floats[i]->id) g_gui[i] = static_cast<float>(GUITextNumber(floats[i]->GetText()));
    struct Limit {
      TAV_GUINumberBox* box;
      TAV_GUITrackBar* track;
      bool maximum;
    };
    const Limit limits[6] = {{&tav_editor_numberbox_test1_min, &tav_editor_track_test1, false},
                             {&tav_editor_numberbox_test1_max, &tav_editor_track_test1, true},
                             {&tav_editor_numberbox_test2_min, &tav_editor_track_test2, false},
                             {&tav_editor_numberbox_test2_max, &tav_editor_track_test2, true},
                             {&tav_editor_numberbox_test3_min, &tav_editor_track_test3, false},
                             {&tav_editor_numberbox_test3_max, &tav_editor_track_test3, true}};
    for (const Limit& l : limits)
      if (id == l.box->id) SetSliderLimit(*l.track, *l.box, l.maximum);
  } else if (message == TAV_GUI_WM_HSCROLL || message == TAV_GUI_WM_VSCROLL) {
    const unsigned code = TAV_GUI_LOWORD(wparam);
    if (code > 8 || code == TAV_GUI_TB_TOP) return 0;
    const TAV_GUIControl* slider = reinterpret_cast<const TAV_GUIControl*>(lparam);
    TAV_GUITrackBar* const scaled[3] = {&tav_editor_track_test1, &tav_editor_track_test2, &tav_editor_track_test3};
    TAV_GUITextBox* const mods[3] = {&tav_editor_textbox_test1_mod, &tav_editor_textbox_test2_mod, &tav_editor_textbox_test3_mod};
    TAV_GUIReadOnlyBox* const results[5] = {&tav_editor_readonlybox_test1, &tav_editor_readonlybox_test2,
                                            &tav_editor_readonlybox_test3, &tav_editor_readonlybox_test4,
                                            &tav_editor_readonlybox_test5};
    for (int k = 0; k < 3; k++)
      if (slider == scaled[k]) {
        // Modifier number times slider position: a modifier of "0.5" at position 40 gives 20,
        // shown as "20".
        g_gui[3 + k] = static_cast<float>(GUITextNumber(mods[k]->GetText()) * scaled[k]->GetPos());
        ShowResult(*results[k], g_gui[3 + k]);
      }
    if (slider == &tav_editor_track_test4) {
      // Sliders four and five pass their position on unscaled, within the 0 to 1000 and 0 to 10000
      // ranges they get at set-up.
      g_gui[6] = static_cast<float>(tav_editor_track_test4.GetPos());
      ShowResult(*results[3], g_gui[6]);
    }
    if (slider == &tav_editor_track_test5) {
      g_gui[7] = static_cast<float>(tav_editor_track_test5.GetPos());
      ShowResult(*results[4], g_gui[7]);
    }
  }
  return 0;
}
