// The developer panel and the start-up language dialog: their one-time set-up, showing and hiding,
// and the language dialog's procedure, which picks the language and stores it. The windows are
// built in gui_windows.cpp; the panel's procedures are in gui_panel.cpp and gui_program.cpp. Leans
// on the engine's window toolkit, the language table and the language file.
#include "gui.h"

#include <cstdio>

#include "gui_windows.h"
#include "init.h"
#include "menu.h"
#include "missions_actors.h"
#include "physic_update.h"
#include "startup.h"
#include "tav.h"

bool g_editor_copy = false;
dVector g_editor_pos(0, 0, 0, 1);
float g_editor_rot[2] = {0, 0};
int g_building_index = -1;
bool g_gui_select_language_done = false;
bool g_walker_debug = false;

const char* g_actor_name[32] = {
    "lifeguard", "fireman", "policeman", "doctor", "woman1", "woman2", "woman3", "man1", "man2",
    "man3", "mechanic", "lifeguard2", "fireman2", "policeman2", "woman1_blood", "woman1_winter",
    "man1_blood", "man2_blood", "man1_winter", "man2_winter", "transport", "transport_e", "dcar",
    "veh1", "veh2", "veh3", "veh4", nullptr, nullptr, nullptr, nullptr, nullptr};
const char* g_animation_name[32] = {
    "idle", "help", "walk", "run", "rope", "cure", "swim", "work", "down", "down-up", "help2",
    "help-flare", "idle2", "phone crouch", "phone talk", "rescue2", "walk2", "walk to heli", "walk-b",
    "walk-b to heli", "run2", "run to heli", "idle_heli", "signal start", "signal stop",
    "signal done", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

void AddColumns(TAV_GUITable& table, const char* const* titles, const int* widths, int count) {
  for (int i = 0; i < count; i++) {
    table.AddColumn(titles[i]);
    table.SetColumnWidth(i, widths[i]);
  }
}

// Confirming or closing the dialog: the language is stored and start-up goes on.
void LanguageChosen() {
  // A language that lang.ini does not list would name no folder: the first listed one is taken.
  if (!LanguageIdValid(g_localization_id)) {
    for (int k = 0; k < 8; k++)
      if (LanguageIdValid(k)) {
        AddToLog("language not installed, the first listed language is used:", k);
        g_localization_id = k;
        break;
      }
  }
  SaveLanguage();
  tav_gui_form_select_language.SetVisible(false);
  g_gui_select_language_done = true;
}

// F12 down in the panel, not yet acted on: the key's release may go to the game's window once the
// panel has hidden, so showing the panel clears it too.
bool s_panel_f12 = false;

// The panel's windows take the keyboard while they have the focus: F12 there works as in the game.
void PanelKey(TAV_GUIForm* form, int key, bool down) {
  if (form != &tav_editor_form1 || key != 0x7B) return;
  if (!down) {
    s_panel_f12 = false;
    return;
  }
  if (s_panel_f12 || !devmode) return;
  TAV_GUIToggle();
  s_panel_f12 = true;
}

}  // namespace

void TAV_GUIToggle() {
  guimode = !guimode;
  TAV_GUISetVisible(guimode);
  TAV_DisplayMouse(guimode);
  if (!guimode) return;
  s_panel_f12 = false;
  xmouse = ymouse = 0;
  ReBuildProgram();
  ReBuildProgramPoint();
  ReBuildAnimData();
}

void TAV_GUIInit() {
  editor.matrix = GetIdentityMatrix();
  editor.model = 0;
  editor.active = false;

  tav_editor_form1.SetIcon(tav_editor_icon);
  tav_gui_form_select_language.SetIcon(tav_editor_icon);

  tav_gui_form_select_language.SetProc(tav_gui_select_language_proc_form);
  tav_editor_form1.SetProc(tav_editor_proc_form1);
  tav_editor_form2.SetProc(tav_editor_proc_form2);
  tav_editor_form3.SetProc(tav_editor_proc_form3);
  tav_editor_form4.SetProc(tav_editor_proc_form4);
  TAV_GUIKeyHook = PanelKey;

  tav_editor_menu.Attach(tav_editor_form1);
  tav_editor_menuitem_file.CreateEntry(tav_editor_menu, "&File");
  tav_editor_menuitem_help.CreateEntry(tav_editor_menu, "&Help");
  tav_editor_menuitem_load_program_data.CreateCommand(tav_editor_menuitem_file, "Load Program Data");
  tav_editor_menuitem_save_program_data.CreateCommand(tav_editor_menuitem_file, "Save Program Data");
  tav_editor_menuitem_file.AddSeparator();
  tav_editor_menuitem_exit.CreateCommand(tav_editor_menuitem_file, "E&xit");
  tav_editor_menuitem_about.CreateCommand(tav_editor_menuitem_help, "&About");

  tav_editor_tab_page1.SetForm(tav_editor_form2);
  tav_editor_statusbar_info.Fit();
  tav_editor_tab_page2.SetForm(tav_editor_form3);
  tav_editor_tab_page3.SetForm(tav_editor_form4);

  for (int i = 0; i < ACTOR_SOURCE_MAX; i++) tav_editor_combobox_program_actor_index.AddItem(g_actor_name[i]);
  tav_editor_combobox_program_actor_index.SetSelection(0);
  for (int i = 0; i < GUI_ANIMATION_NAMES; i++) {
    tav_editor_combobox_program_actor_run.AddItem(g_animation_name[i]);
    tav_editor_combobox_program_actor_walk.AddItem(g_animation_name[i]);
    tav_editor_combobox_program_anim_index.AddItem(g_animation_name[i]);
  }
  tav_editor_combobox_program_actor_run.SetSelection(3);
  tav_editor_combobox_program_actor_walk.SetSelection(2);
  tav_editor_combobox_program_anim_index.SetSelection(0);

  static const char* const program_titles[] = {"Num", "Actor", "Points", "Anim Run", "Anim Walk", "Y", "Raycast", "Collision"};
  static const int program_widths[] = {40, 100, 50, 120, 120, 60, 60, 60};
  static const char* const point_titles[] = {"Num", "Rad", "Idle", "Reverse", "Animation", "X", "Y", "Z", "Repeat"};
  static const int point_widths[] = {40, 50, 50, 60, 60, 60, 60, 60, 60};
  static const char* const step_titles[] = {"Num", "Animation", "Delay", "Loop"};
  static const int step_widths[] = {40, 120, 60, 40};
  AddColumns(tav_editor_tableview_program, program_titles, program_widths, 8);
  AddColumns(tav_editor_tableview_program_point, point_titles, point_widths, 9);
  AddColumns(tav_editor_tableview_anim_data, step_titles, step_widths, 4);

  TAV_GUITrackBar* const tracks[5] = {&tav_editor_track_test1, &tav_editor_track_test2, &tav_editor_track_test3,
                                      &tav_editor_track_test4, &tav_editor_track_test5};
  const int maxima[5] = {100, 100, 100, 1000, 10000};
  for (int i = 0; i < 5; i++) {
    tracks[i]->SetRange(0, maxima[i]);
    tracks[i]->SetPos(0);
    tracks[i]->SetText("");
    tracks[i]->RemoveTicks();
  }

  for (TAV_GUIRadioButton* radio : g_gui_language_radio) radio->SetCheckRadio(false);
  if (g_localization_id >= 0 && g_localization_id < 8) g_gui_language_radio[g_localization_id]->SetCheckRadio(true);
  tav_gui_form_select_language.SetVisible(false);
}

void TAV_GUI_SelectLanguage(bool show) {
  tav_gui_form_select_language.SetVisible(show);
  if (!show) return;
  // Nobody can answer (no display, or an unattended run): the current language is confirmed.
  if (TAV_GUIUnattended()) {
    tav_gui_select_language_proc_form(&tav_gui_form_select_language, TAV_GUI_WM_CLOSE, 0, 0);
    return;
  }
  tav_gui_form_select_language.Focus();
}

long tav_gui_select_language_proc_form(HWND, unsigned message, unsigned wparam, long) {
  if (message == TAV_GUI_WM_CLOSE) {
    LanguageChosen();
    return 0;
  }
  if (message != TAV_GUI_WM_COMMAND) return 0;
  const int id = static_cast<int>(TAV_GUI_LOWORD(wparam));
  for (int k = 0; k < 8; k++)
    if (id == g_gui_language_radio[k]->id && g_gui_language_radio[k]->GetCheck()) g_localization_id = k;
  if (id == tav_gui_button_lang_ok.id) LanguageChosen();
  return 0;
}

void TAV_GUISetVisible(bool show) {
  tav_editor_form1.SetVisible(show);
  if (show) tav_editor_form1.Focus();
}

bool TAV_GUIGetVisible() { return tav_editor_form1.GetVisible(); }

