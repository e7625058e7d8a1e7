// The developer panel and the language dialog: control ids and set-up, the language dialog's
// choices, the tuning tab, the program tab's tables and edits driven through the procedures without
// showing a window, program files saved and loaded through the menu, and one run under the X server
// that shows the panel, switches its tabs and closes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui.h"
#include "gui_windows.h"
#include "keys.h"
#include "menu.h"
#include "missions_actors.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

const int kF12 = 0x7B;  // the F12 key code

// Types into a box (the toolkit raises the change notification).
void Type(TAV_GUITextBox& box, const char* text) { box.SetText(text); }

std::string g_dialog_answer;
bool g_dialog_confirm = false;
bool Answer(bool, std::string& path) {
  if (g_dialog_confirm) path = g_dialog_answer;
  return g_dialog_confirm;
}

class Gui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("CI", "1", 1);  // nobody answers a window here
    TAV_GUIInit();
  }
  void SetUp() override {
    WalkerModelFree();
    g_walker_max = 0;
    g_walker_edit = t_walker_edit{0, 0, 0};
    g_touch_point = dVector(0, 0, 0, 1);
    g_program_point_rad = 1.0f;
    g_program_point_idle = 20;
    g_program_point_reverse = 20;
    g_program_default_y = 0;
    TAV_GUIFileDialogHook = Answer;
    g_dialog_confirm = false;
  }
  void TearDown() override {
    TAV_GUIFileDialogHook = nullptr;
    WalkerModelFree();
  }
  // Program i with n points at (10 i + k, 0, k) and rad 1.
  static void MakeProgram(int points) {
    t_actor_walker& w = g_walker[g_walker_max++];
    ActorWalkerInitDefault(&w);
    w.point_max = points;
    for (int k = 0; k < points; k++) {
      w.point[k].rad = 1;
      w.point[k].posit[0] = static_cast<float>(k);
      w.point[k].next = (k + 1) % points;
      w.point[k].prev = (k + points - 1) % points;
    }
  }
  static long Form2(unsigned message, unsigned wparam, long lparam = 0) {
    return tav_editor_proc_form2(&tav_editor_form2, message, wparam, lparam);
  }
  static void Press(TAV_GUIButton& b) { b.Click(); }
};

TEST_F(Gui, ControlIdsFollowTheBuildOrder) {
  EXPECT_EQ(tav_gui_radio_button_cz.id, 151);
  EXPECT_EQ(tav_gui_radio_button_pl.id, 158);
  EXPECT_EQ(tav_gui_button_lang_ok.id, 159);
  EXPECT_EQ(tav_editor_statusbar_info.id, 160);
  EXPECT_EQ(tav_editor_tab.id, 161);
  EXPECT_EQ(tav_editor_checkbox_program_debug.id, 162);
  EXPECT_EQ(tav_editor_button_program_point_anim_free.id, 198);
  EXPECT_EQ(tav_editor_checkbox_test1.id, 199);
  EXPECT_EQ(tav_editor_label_float1.id, 203);
  EXPECT_EQ(tav_editor_readonlybox_test5.id, 237);
  EXPECT_EQ(tav_editor_menuitem_load_program_data.id, 238);
  EXPECT_EQ(tav_editor_menuitem_save_program_data.id, 239);
  EXPECT_EQ(tav_editor_menuitem_exit.id, 240);
  EXPECT_EQ(tav_editor_menuitem_about.id, 241);
  EXPECT_EQ(tav_editor_menuitem_file.id, -1);
  EXPECT_EQ(tav_editor_menuitem_help.id, -1);
}

TEST_F(Gui, SetUpFillsListsTablesAndResults) {
  EXPECT_EQ(tav_editor_combobox_program_actor_index.GetCount(), 27);
  EXPECT_EQ(tav_editor_combobox_program_actor_index.GetItem(tav_editor_combobox_program_actor_index.GetSelection()), "lifeguard");
  EXPECT_EQ(tav_editor_combobox_program_actor_run.GetItem(tav_editor_combobox_program_actor_run.GetSelection()), "run");
  EXPECT_EQ(tav_editor_combobox_program_actor_walk.GetItem(tav_editor_combobox_program_actor_walk.GetSelection()), "walk");
  EXPECT_EQ(tav_editor_combobox_program_anim_index.GetItem(0), "idle");
  EXPECT_EQ(tav_editor_combobox_program_anim_index.GetItem(25), "signal done");
  EXPECT_EQ(tav_editor_combobox_program_anim_index.GetCount(), 26);
  EXPECT_EQ(tav_editor_tableview_program.GetColumnCount(), 8);
  EXPECT_EQ(tav_editor_tableview_program.GetColumnTitle(7), "Collision");
  EXPECT_EQ(tav_editor_tableview_program_point.GetColumnCount(), 9);
  EXPECT_EQ(tav_editor_tableview_anim_data.GetColumnTitle(3), "Loop");
  for (TAV_GUIReadOnlyBox* r : {&tav_editor_readonlybox_test1, &tav_editor_readonlybox_test2, &tav_editor_readonlybox_test3,
                                &tav_editor_readonlybox_test4, &tav_editor_readonlybox_test5})
    EXPECT_EQ(r->GetText(), "0");
  EXPECT_EQ(tav_editor_track_test5.GetMax(), 10000);
  EXPECT_EQ(tav_editor_tab.GetPageCaption(2), "Test3 ");
  EXPECT_FALSE(TAV_GUIGetVisible());
}

TEST_F(Gui, LanguageDialogStoresTheChoiceOnOkOrClose) {
  g_localization_max = 8;
  for (int k = 0; k < 8; k++) snprintf(g_localization_name[k].code, sizeof g_localization_name[k].code, "l%d", k);
  const std::string lang = tavtest::TempDir() + "/TUVO/lang.gam";
  tavtest::MakeTempSubdir("TUVO");
  snprintf(szPathfolder, sizeof szPathfolder, "%s", tavtest::TempDir().c_str());
  g_localization_id = 2;
  g_gui_select_language_done = false;
  tav_gui_radio_button_pl.Click();
  EXPECT_EQ(g_localization_id, 7);
  EXPECT_FALSE(g_gui_select_language_done);
  tav_gui_select_language_proc_form(&tav_gui_form_select_language, TAV_GUI_WM_CLOSE, 0, 0);
  EXPECT_TRUE(g_gui_select_language_done);
  ASSERT_TRUE(LoadLanguage());
  EXPECT_EQ(g_localization_id, 7);
  g_gui_select_language_done = false;
  tav_gui_radio_button_de.Click();
  tav_gui_button_lang_ok.Click();
  EXPECT_TRUE(g_gui_select_language_done);
  ASSERT_TRUE(LoadLanguage());
  EXPECT_EQ(g_localization_id, 1);
  // Unattended (CI set): showing the dialog confirms the current language at once.
  g_gui_select_language_done = false;
  TAV_GUI_SelectLanguage(true);
  EXPECT_TRUE(g_gui_select_language_done);
  EXPECT_FALSE(tav_gui_form_select_language.GetVisible());
}

TEST_F(Gui, TuningTabTurnsBoxesAndSlidersIntoValues) {
  Type(tav_editor_textbox_float2, "  -2.5e1xyz");
  EXPECT_FLOAT_EQ(g_gui[1], -25.0f);
  Type(tav_editor_textbox_float3, "abc");
  EXPECT_FLOAT_EQ(g_gui[2], 0.0f);
  Type(tav_editor_textbox_test1_mod, "5");
  tav_editor_track_test1.SetPos(40);
  EXPECT_FLOAT_EQ(g_gui[3], 200.0f);
  EXPECT_EQ(tav_editor_readonlybox_test1.GetText(), "200");
  Type(tav_editor_textbox_test1_mod, "0.01");
  tav_editor_track_test1.SetPos(33);
  EXPECT_EQ(tav_editor_readonlybox_test1.GetText(), "0.33");
  // A new range takes effect at once; the result waits for the slider.
  Type(tav_editor_numberbox_test1_max, "250");
  EXPECT_EQ(tav_editor_track_test1.GetMax(), 250);
  EXPECT_EQ(tav_editor_readonlybox_test1.GetText(), "0.33");
  tav_editor_track_test5.SetPos(1234);
  EXPECT_FLOAT_EQ(g_gui[7], 1234.0f);
  // The jump to the minimum alone is not acted on; the end of the move is.
  tav_editor_track_test4.SetPos(7);
  tav_editor_track_test4.SetRange(0, 1000);
  tav_editor_proc_form4(&tav_editor_form4, TAV_GUI_WM_HSCROLL, TAV_GUI_MAKEWPARAM(TAV_GUI_TB_TOP, 0),
                        reinterpret_cast<long>(&tav_editor_track_test4));
  EXPECT_FLOAT_EQ(g_gui[6], 7.0f);
  tav_editor_track_test1.SetPos(0);
  tav_editor_track_test4.SetPos(0);
  tav_editor_track_test5.SetPos(0);
}

TEST_F(Gui, SelectingAProgramFillsPointsAndClearsSteps) {
  MakeProgram(2);
  MakeProgram(3);
  MakeProgram(4);
  g_walker[2].actor.posit.y = 3.25f;
  g_walker[1].actor.posit.y = 3.0f;
  ReBuildProgram();
  EXPECT_EQ(tav_editor_tableview_program.GetRowCount(), 3);
  EXPECT_EQ(tav_editor_tableview_program.GetCell(5, 2), "3.25");
  EXPECT_EQ(tav_editor_tableview_program.GetCell(5, 1), "3");
  EXPECT_EQ(tav_editor_tableview_program.GetCell(3, 0), "run");
  EXPECT_EQ(tav_editor_label_program.GetText(), "Program: 3 / 100 / selected: (0)");
  tav_editor_tableview_program.Select(2);
  EXPECT_EQ(g_walker_edit.program, 2);
  EXPECT_EQ(g_walker_edit.point, -1);
  EXPECT_EQ(tav_editor_tableview_program_point.GetRowCount(), 4);
  EXPECT_EQ(tav_editor_label_program_point.GetText(), "Point: 4 / 100 / selected: (-1)");
  EXPECT_EQ(tav_editor_tableview_anim_data.GetRowCount(), 0);
  EXPECT_EQ(tav_editor_label_anim_data.GetText(), "Anim Data: 0 / 10 / selected: (-1)");
  // The height shows in the Default Y box and becomes the default for new points; the program's
  // own height setting stays as it was.
  EXPECT_EQ(tav_editor_textbox_program_force_y.GetText(), "3.25");
  EXPECT_FLOAT_EQ(g_walker[2].actor_y, 0.0f);
  EXPECT_FLOAT_EQ(g_program_default_y, 3.25f);
  // Setting a list from the program raises nothing; a user's choice does.
  tav_editor_combobox_program_actor_run.Choose(20);
  EXPECT_EQ(g_walker[2].actor.actor_run, 20);
  EXPECT_EQ(tav_editor_tableview_program.GetCell(3, 2), "run2");
}

TEST_F(Gui, PointFieldsFollowTheBoxes) {
  MakeProgram(3);
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  tav_editor_tableview_program_point.Select(1);
  EXPECT_EQ(g_walker_edit.point, 1);
  EXPECT_EQ(tav_editor_textbox_program_point_rad.GetText(), "1");
  Type(tav_editor_numberbox_program_point_idle, "150");
  EXPECT_EQ(g_walker[0].point[1].idle, 100);
  EXPECT_EQ(g_program_point_idle, 100);
  EXPECT_EQ(tav_editor_numberbox_program_point_idle.GetText(), "100");
  EXPECT_EQ(tav_editor_tableview_program_point.GetCell(2, 1), "100");
  Type(tav_editor_textbox_program_point_rad, "2.5");
  EXPECT_FLOAT_EQ(g_walker[0].point[1].rad, 2.5f);
  EXPECT_EQ(tav_editor_tableview_program_point.GetCell(1, 1), "2.50");
  tav_editor_checkbox_program_point_repeat.Click();
  EXPECT_EQ(g_walker[0].point[1].repeat, 1);
  EXPECT_EQ(tav_editor_tableview_program_point.GetCell(8, 1), "yes");
  // Without a selected point only the defaults change.
  Press(tav_editor_button_program_point_free);
  Type(tav_editor_textbox_program_point_rad, "7");
  EXPECT_FLOAT_EQ(g_walker[0].point[1].rad, 2.5f);
  EXPECT_FLOAT_EQ(g_program_point_rad, 7.0f);
  tav_editor_checkbox_program_debug.Click();
  EXPECT_TRUE(g_walker_debug);
  tav_editor_checkbox_program_debug.Click();
  EXPECT_FALSE(g_walker_debug);
}

// What the tab copies into its boxes (shown rounded to two decimals) is not stored back: selecting
// a program keeps its height setting, selecting a point keeps its radius to the last bit, and the
// numpad radius keys of the 3-D view grow the radius by steps far below the shown precision.
TEST_F(Gui, TheTabsOwnCopiesChangeNoRecord) {
  MakeProgram(3);
  t_actor_walker& w = g_walker[0];
  w.actor_y = 7.0f;
  w.actor.posit.y = 2.345f;
  w.point[1].rad = 1.234f;
  w.point[1].idle = 55;
  w.point[1].reverse = 66;
  const int idle[3] = {w.point[0].idle, 0, w.point[2].idle};
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  EXPECT_FLOAT_EQ(w.actor_y, 7.0f);
  EXPECT_FLOAT_EQ(g_program_default_y, 2.345f);
  tav_editor_tableview_program_point.Select(1);
  ASSERT_EQ(g_walker_edit.point, 1);
  EXPECT_EQ(tav_editor_textbox_program_point_rad.GetText(), "1.23");
  EXPECT_FLOAT_EQ(w.point[1].rad, 1.234f);
  // New points copy the selected one.
  EXPECT_FLOAT_EQ(g_program_point_rad, 1.234f);
  EXPECT_EQ(g_program_point_idle, 55);
  EXPECT_EQ(g_program_point_reverse, 66);

  // Right Shift and numpad + held for five frames at 600 frames a second: 0.001 a frame.
  g_rt = 0.1f;
  TAV_global_state[161] = TAV_global_state[107] = 1;
  for (int frame = 0; frame < 5; frame++) WalkerEditKey();
  TAV_global_state[161] = TAV_global_state[107] = 0;
  WalkerEditKey();
  g_rt = 1.0f;
  EXPECT_NEAR(w.point[1].rad, 1.239f, 1e-5f);
  EXPECT_FLOAT_EQ(g_program_point_rad, w.point[1].rad);
  EXPECT_EQ(tav_editor_tableview_program_point.GetCell(1, 1), "1.24");
  EXPECT_EQ(w.point[1].idle, 55);
  EXPECT_EQ(w.point[1].reverse, 66);
  EXPECT_FLOAT_EQ(w.actor_y, 7.0f);
  for (int i : {0, 2}) {
    EXPECT_FLOAT_EQ(w.point[i].rad, 1.0f) << i;
    EXPECT_EQ(w.point[i].idle, idle[i]) << i;
  }
  EXPECT_EQ(w.point_max, 3);
}

// The Rad box keeps the radii the program file reads back; number boxes take digits only; the spin
// arrows wrap within their range from any number in the box.
TEST_F(Gui, BoxesKeepWhatTheProgramFileReadsBack) {
  MakeProgram(2);
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  tav_editor_tableview_program_point.Select(1);
  const struct {
    const char* typed;
    float rad;
  } radii[] = {{"-3", 0.0f}, {"1e6", 999999.0f}, {"2e30", 999999.0f}, {"12.5", 12.5f}, {"-", 0.0f}};
  for (const auto& r : radii) {
    SCOPED_TRACE(r.typed);
    Type(tav_editor_textbox_program_point_rad, r.typed);
    EXPECT_FLOAT_EQ(g_walker[0].point[1].rad, r.rad);
    EXPECT_FLOAT_EQ(g_program_point_rad, r.rad);
  }
  Type(tav_editor_textbox_program_point_rad, "1e6");
  const std::string file = tavtest::MakeTempSubdir("radius") + "program.txt";
  ASSERT_TRUE(ActorWalkerSaveProgram(&g_walker[0], file.c_str()));
  MakeProgram(0);
  ASSERT_TRUE(ActorWalkerLoadProgram(&g_walker[1], file.c_str()));
  EXPECT_FLOAT_EQ(g_walker[1].point[1].rad, 999999.0f);

  TAV_GUINumberBox& idle = tav_editor_numberbox_program_point_idle;
  idle.SetText("");
  idle.Type("-4x.2+");
  EXPECT_EQ(idle.GetText(), "42");
  EXPECT_EQ(g_walker[0].point[1].idle, 42);

  TAV_GUINumberBox& delay = tav_editor_numberbox_program_anim_delay;
  const struct {
    const char* text;
    int step;
    const char* after;
  } spins[] = {{"2147483647", 1, "0"}, {"99999999999999999999", -1, "0"}, {"0", -1, "100"}, {"41", 1, "42"}};
  for (const auto& c : spins) {
    delay.SetText(c.text);
    delay.Spin(c.step);
    EXPECT_EQ(delay.GetText(), c.after) << c.text;
  }
}

// The Default Y box keeps the heights the program file reads back, as the Rad box keeps radii: a
// height of a million or more either way is stored and shown at the last one the file takes.
TEST_F(Gui, DefaultYKeepsWhatTheProgramFileReadsBack) {
  MakeProgram(2);
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  const struct {
    const char* typed;
    float y;
    const char* shown;
  } heights[] = {{"2e30", 999999.0f, "999999"}, {"-1e6", -999999.0f, "-999999"}, {"1000000.5", 999999.0f, "999999"},
                 {"-12.5", -12.5f, "-12.5"},   {"999999", 999999.0f, "999999"}, {"-", 0.0f, "-"}};
  for (const auto& h : heights) {
    SCOPED_TRACE(h.typed);
    Type(tav_editor_textbox_program_force_y, h.typed);
    EXPECT_FLOAT_EQ(g_walker[0].actor_y, h.y);
    EXPECT_FLOAT_EQ(g_program_default_y, h.y);
    EXPECT_EQ(tav_editor_textbox_program_force_y.GetText(), h.shown);
    EXPECT_EQ(tav_editor_tableview_program.GetCell(5, 0), GUINumberText(h.y));
  }
  Type(tav_editor_textbox_program_force_y, "-5e7");
  const std::string file = tavtest::MakeTempSubdir("height") + "program.txt";
  ASSERT_TRUE(ActorWalkerSaveProgram(&g_walker[0], file.c_str()));
  MakeProgram(0);
  ASSERT_TRUE(ActorWalkerLoadProgram(&g_walker[1], file.c_str()));
  EXPECT_FLOAT_EQ(g_walker[1].actor_y, -999999.0f);
  EXPECT_EQ(g_walker[1].point_max, 2);
}

// A stale point selection is none: a right click on an empty program selects nothing, and A with
// a click then adds point 0; a selection past the points of a program (left from another level)
// lets the keys work again.
TEST_F(Gui, StaleSelectionsLeaveTheEditKeysWorking) {
  MakeProgram(0);
  MakeProgram(2);
  g_walker_edit = t_walker_edit{0, -1, -1};
  g_touch_point = dVector(5, 0, 6, 1);
  auto frame = [](std::initializer_list<int> keys) {
    for (int k : keys) TAV_global_state[k] = 1;
    WalkerEditKey();
    for (int k : keys) TAV_global_state[k] = 0;
    WalkerEditKey();
  };
  frame({2});  // the right button
  EXPECT_EQ(g_walker_edit.point, -1);
  frame({'A', 1});
  ASSERT_EQ(g_walker[0].point_max, 1);
  EXPECT_EQ(g_walker_edit.point, 0);
  EXPECT_FLOAT_EQ(g_walker[0].point[0].posit[0], 5.0f);
  g_walker_edit = t_walker_edit{1, 7, 3};
  frame({187});  // the equals key steps from none to the first point
  EXPECT_EQ(g_walker_edit.point, 0);
  EXPECT_EQ(g_walker_edit.anim, -1);
}

// F12 reaches the game's toggle from the panel's windows too: pressed while a box of the panel has
// the keyboard focus it hides the panel, once per press; other keys and the language dialog's
// windows do not toggle it.
TEST_F(Gui, F12InThePanelHidesItLikeInTheGame) {
  devmode = true;
  guimode = false;
  TAV_global_state[kF12] = 1;
  CheckInput();
  TAV_global_state[kF12] = 0;
  CheckInput();
  ASSERT_TRUE(guimode);
  TAV_GUITextBox& box = tav_editor_textbox_program_point_rad;
  const std::string text = box.GetText();
  box.Key(kF12, true);
  EXPECT_FALSE(guimode);
  EXPECT_FALSE(TAV_GUIGetVisible());
  box.Key(kF12, true);  // held
  EXPECT_FALSE(guimode);
  box.Key(kF12, false);
  box.Key(kF12, true);
  EXPECT_TRUE(guimode);
  box.Key(kF12, false);
  EXPECT_EQ(box.GetText(), text);
  tav_editor_checkbox_program_debug.Key(0x7A, true);  // F11
  tav_editor_checkbox_program_debug.Key(0x7A, false);
  tav_gui_button_lang_ok.Key(kF12, true);
  tav_gui_button_lang_ok.Key(kF12, false);
  EXPECT_TRUE(guimode);
  // Shown again by the game's F12 after the panel hid itself with the key still down there.
  box.Key(kF12, true);
  EXPECT_FALSE(guimode);
  TAV_global_state[kF12] = 1;
  CheckInput();
  TAV_global_state[kF12] = 0;
  CheckInput();
  EXPECT_TRUE(guimode);
  box.Key(kF12, true);
  EXPECT_FALSE(guimode);
  box.Key(kF12, false);
  devmode = false;
}

// The panel fits a screen 720 pixels high with a window caption of up to 40 pixels, and every
// page shows all its controls inside the page.
TEST_F(Gui, PanelFitsAScreen720PixelsHigh) {
  EXPECT_LE(tav_editor_form1.WindowHeight() + 40, 720);
  for (TAV_GUIForm* page : {&tav_editor_form2, &tav_editor_form3, &tav_editor_form4}) {
    int right = 0, bottom = 0;
    page->ContentExtent(right, bottom);
    EXPECT_LE(bottom, page->ClientHeight()) << page->GetText();
  }
  int right = 0, bottom = 0;
  tav_editor_form2.ContentExtent(right, bottom);
  EXPECT_GT(bottom, 500);  // the three blocks are all there
}

TEST_F(Gui, StepsAreAddedAndRemoved) {
  MakeProgram(2);
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  tav_editor_tableview_program_point.Select(0);
  for (int i = 0; i < 3; i++) {
    tav_editor_combobox_program_anim_index.SetSelection(i + 1);
    Press(tav_editor_button_program_point_anim_free);  // else typing edits the selected step
    Type(tav_editor_numberbox_program_anim_delay, std::to_string(100 * (i + 1)).c_str());
    Press(tav_editor_button_program_anim_data_add);
  }
  const t_program_point& p = g_walker[0].point[0];
  ASSERT_EQ(p.point_anim_max, 3);
  EXPECT_EQ(p.point_anim_data[2].index, 3);
  EXPECT_EQ(p.point_anim_data[2].delay, 300);
  EXPECT_EQ(g_walker_edit.anim, 2);
  EXPECT_EQ(tav_editor_tableview_anim_data.GetCell(1, 2), "run");
  EXPECT_EQ(tav_editor_tableview_program_point.GetCell(4, 0), "3");
  // A stale selection beyond the steps removes nothing.
  g_walker_edit.anim = 4;
  Press(tav_editor_button_program_anim_data_delete);
  EXPECT_EQ(p.point_anim_max, 3);
  g_walker_edit.anim = 0;
  Press(tav_editor_button_program_anim_data_delete);
  EXPECT_EQ(p.point_anim_max, 2);
  EXPECT_EQ(p.point_anim_data[0].delay, 200);
  EXPECT_EQ(g_walker_edit.anim, -1);
  EXPECT_EQ(tav_editor_tableview_anim_data.GetRowCount(), 2);
  EXPECT_EQ(tav_editor_tableview_anim_data.GetCell(0, 1), "1");
  // The eleventh step is not added.
  for (int i = 0; i < 12; i++) Press(tav_editor_button_program_anim_data_add);
  EXPECT_EQ(p.point_anim_max, 10);
}

TEST_F(Gui, ProgramsAreAddedAndRemoved) {
  MakeProgram(1);
  MakeProgram(2);
  MakeProgram(3);
  ReBuildProgram();
  g_touch_point = dVector(50, 4, 60, 1);
  tav_editor_combobox_program_actor_index.SetSelection(3);
  Press(tav_editor_button_program_add);
  ASSERT_EQ(g_walker_max, 4);
  EXPECT_EQ(g_walker_edit.program, 3);
  EXPECT_EQ(g_walker[3].point_max, 0);
  EXPECT_EQ(g_walker[3].actor_index, 3);
  EXPECT_FLOAT_EQ(g_walker[3].point[0].posit[0], 50);
  EXPECT_EQ(tav_editor_tableview_program.GetRowCount(), 4);
  EXPECT_EQ(tav_editor_tableview_program.GetCell(1, 3), "doctor");
  g_walker_edit.program = 0;
  Press(tav_editor_button_program_delete);
  EXPECT_EQ(g_walker_max, 3);
  EXPECT_EQ(g_walker_edit.program, -1);
  EXPECT_EQ(g_walker[0].point_max, 2);
  EXPECT_EQ(tav_editor_label_program.GetText(), "Program: 3 / 100 / selected: (-1)");
  Press(tav_editor_button_program_delete);  // nothing selected: nothing removed
  EXPECT_EQ(g_walker_max, 3);
}

TEST_F(Gui, ProgramEditsRoundTripThroughTheProgramFile) {
  MakeProgram(0);
  ReBuildProgram();
  tav_editor_tableview_program.Select(0);
  // Points added at picked spots, one moved by the box, one removed, steps on the first.
  Type(tav_editor_textbox_program_point_rad, "1.5");
  for (int i = 0; i < 4; i++) {
    g_touch_point = dVector(10.0f * i, 0, 5.0f * i, 1);
    Press(tav_editor_button_program_point_add);
  }
  ASSERT_EQ(g_walker[0].point_max, 4);
  tav_editor_tableview_program_point.Select(2);
  Press(tav_editor_button_program_point_delete);
  ASSERT_EQ(g_walker[0].point_max, 3);
  tav_editor_tableview_program_point.Select(0);
  tav_editor_checkbox_program_anim_loop.SetCheck(true);
  tav_editor_combobox_program_anim_index.SetSelection(12);
  Type(tav_editor_numberbox_program_anim_delay, "2500");
  Press(tav_editor_button_program_anim_data_add);
  Press(tav_editor_button_program_anim_data_add);
  tav_editor_tableview_anim_data.Select(0);
  tav_editor_combobox_program_anim_index.Choose(7);
  Type(tav_editor_numberbox_program_point_reverse, "35");

  const std::string file = tavtest::MakeTempSubdir("programs") + "program.txt";
  g_dialog_answer = file;
  g_dialog_confirm = true;
  tav_editor_menuitem_save_program_data.Choose();
  EXPECT_EQ(tav_editor_statusbar_info.GetPartText(0), "");

  MakeProgram(1);
  g_walker_edit.program = 1;
  tav_editor_menuitem_load_program_data.Choose();
  const t_actor_walker& a = g_walker[0];
  const t_actor_walker& b = g_walker[1];
  ASSERT_EQ(b.point_max, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(b.point[i].rad, 1.5f);
    for (int c = 0; c < 3; c++) EXPECT_FLOAT_EQ(b.point[i].posit[c], a.point[i].posit[c]);
    EXPECT_EQ(b.point[i].next, (i + 1) % 3);
    EXPECT_EQ(b.point[i].prev, (i + 2) % 3);
  }
  EXPECT_FLOAT_EQ(b.point[2].posit[0], 30.0f);
  EXPECT_EQ(b.point[0].reverse, 35);
  ASSERT_EQ(b.point[0].point_anim_max, 2);
  EXPECT_EQ(b.point[0].point_anim_data[0].index, 7);
  EXPECT_EQ(b.point[0].point_anim_data[1].index, 12);
  EXPECT_EQ(b.point[0].point_anim_data[1].delay, 2500);
  EXPECT_EQ(b.point[0].point_anim_data[1].loop, 1);
}

TEST_F(Gui, FailedSaveSaysWhyInTheStatusBarAndAFileWithoutPointsLoads) {
  MakeProgram(2);
  g_walker_edit.program = 0;
  g_dialog_confirm = true;
  const std::string folder = tavtest::MakeTempSubdir("readonly");
  g_dialog_answer = folder + "missing/program.txt";  // its folder does not exist: not confirmed
  tav_editor_menuitem_save_program_data.Choose();
  EXPECT_EQ(tav_editor_statusbar_info.GetPartText(0), "");
  g_dialog_answer = folder.substr(0, folder.size() - 1);  // a folder in the way: the rename fails
  tav_editor_menuitem_save_program_data.Choose();
  EXPECT_NE(tav_editor_statusbar_info.GetPartText(0).find("Program not saved"), std::string::npos);
  // A file without points is a program without points, not a refused file.
  ASSERT_TRUE(tavtest::WriteFile(folder + "empty.txt", "#point_max 0\n"));
  g_dialog_answer = folder + "empty.txt";
  tav_editor_menuitem_load_program_data.Choose();
  EXPECT_EQ(tav_editor_statusbar_info.GetPartText(0).find("Program not loaded"), std::string::npos);
  EXPECT_EQ(g_walker[0].point_max, 0);
  // The proposal is the working folder's program folder of the map.
  level = 3;
  g_dialog_confirm = false;
  tav_editor_menuitem_load_program_data.Choose();
  const std::string& name = tav_editor_form1.file_name;
  EXPECT_NE(name.find("/data/program/map03/program.txt"), std::string::npos);
  level = 1;
}

// A file that leaves out the neighbours gets the defaults, not the ones the walker held before:
// point 1 of the old ring leads to point 2, beyond the file's two points.
TEST_F(Gui, LoadedFileWithoutNeighboursReplacesTheWholeProgram) {
  MakeProgram(5);
  g_walker_edit.program = 0;
  const std::string file = tavtest::MakeTempSubdir("neighbours") + "program.txt";
  ASSERT_TRUE(tavtest::WriteFile(file, "#point_max 2\n#posit 0 7 0 8\n#posit 1 9 0 10\n"));
  g_dialog_answer = file;
  g_dialog_confirm = true;
  tav_editor_menuitem_load_program_data.Choose();
  EXPECT_EQ(tav_editor_statusbar_info.GetPartText(0), "");
  const t_actor_walker& w = g_walker[0];
  ASSERT_EQ(w.point_max, 2);
  EXPECT_FLOAT_EQ(w.point[1].posit[0], 9.0f);
  EXPECT_FLOAT_EQ(w.point[1].posit[2], 10.0f);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(w.point[i].next, 0);
    EXPECT_EQ(w.point[i].prev, 0);
    EXPECT_FLOAT_EQ(w.point[i].rad, 0.0f);
  }
}

TEST_F(Gui, ExitAndCloseHideThePanel) {
  guimode = true;
  tav_editor_menuitem_exit.Choose();
  EXPECT_FALSE(guimode);
  guimode = true;
  tav_editor_proc_form1(&tav_editor_form1, TAV_GUI_WM_CLOSE, 0, 0);
  EXPECT_FALSE(guimode);
  EXPECT_FALSE(TAV_GUIGetVisible());
}

// Under the X server: the panel opens, its pages switch and it closes, with no error.
TEST_F(Gui, PanelOpensSwitchesTabsAndClosesOnTheDisplay) {
  if (!TAV_GUIDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  MakeProgram(3);
  g_walker_edit = t_walker_edit{0, 1, -1};
  // F12 in developer mode shows the panel with freshly filled tables.
  devmode = true;
  guimode = false;
  const auto f12 = [] {
    TAV_global_state[kF12] = 1;
    CheckInput();
    TAV_global_state[kF12] = 0;
    CheckInput();
  };
  f12();
  EXPECT_TRUE(guimode);
  TAV_Event event = {};
  for (int i = 0; i < 5; i++) TAV_GetEvent(event);
  EXPECT_TRUE(TAV_GUIGetVisible());
  EXPECT_TRUE(tav_editor_form2.GetVisible());
  EXPECT_EQ(tav_editor_tableview_program_point.GetRowCount(), 3);
  tav_editor_tab.Click(2);
  TAV_GetEvent(event);
  EXPECT_EQ(tav_editor_tab.GetSelected(), 2);
  EXPECT_FALSE(tav_editor_form2.GetVisible());
  EXPECT_TRUE(tav_editor_form4.GetVisible());
  EXPECT_FALSE(tav_editor_form3.GetVisible());
  tav_editor_tab.Click(0);
  TAV_GetEvent(event);
  EXPECT_TRUE(tav_editor_form2.GetVisible());
  EXPECT_FALSE(tav_editor_form4.GetVisible());
  EXPECT_EQ(tav_editor_tableview_program.GetRowCount(), 1);
  tav_editor_proc_form1(&tav_editor_form1, TAV_GUI_WM_CLOSE, 0, 0);
  TAV_GetEvent(event);
  EXPECT_FALSE(TAV_GUIGetVisible());
  EXPECT_FALSE(guimode);
  // The next F12 shows it again on the page it had; the one after hides it.
  f12();
  EXPECT_TRUE(TAV_GUIGetVisible());
  EXPECT_EQ(tav_editor_tab.GetSelected(), 0);
  f12();
  TAV_GetEvent(event);
  EXPECT_FALSE(TAV_GUIGetVisible());
  EXPECT_FALSE(guimode);
  devmode = false;
}

}  // namespace

namespace {

// Under the X server with someone to answer: the dialog shows and start-up waits until "Ok".
TEST_F(Gui, LanguageDialogShowsAndWaitsOnTheDisplay) {
  if (!TAV_GUIDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  snprintf(szPathfolder, sizeof szPathfolder, "%s", tavtest::TempDir().c_str());
  tavtest::MakeTempSubdir("TUVO");
  unsetenv("CI");
  g_gui_select_language_done = false;
  TAV_GUI_SelectLanguage(true);
  TAV_Event event = {};
  for (int i = 0; i < 5; i++) TAV_GetEvent(event);
  EXPECT_TRUE(tav_gui_form_select_language.GetVisible());
  EXPECT_FALSE(g_gui_select_language_done);
  tav_gui_button_lang_ok.Click();
  TAV_GetEvent(event);
  EXPECT_TRUE(g_gui_select_language_done);
  EXPECT_FALSE(tav_gui_form_select_language.GetVisible());
  setenv("CI", "1", 1);
}

}  // namespace
