// The developer panel's and the language dialog's windows and controls, built once before the
// program starts and kept until it exits; the procedures, the program tab and the tests reach them
// here. Leans on the engine's window toolkit.
#pragma once

#include "tav_gui.h"

// gui_windows.cpp includes this header, so the compiler checks each declaration here against its
// definition there.
extern TAV_GUIIcon tav_editor_icon;
// Code in another file's static initializers must not use these objects, because the order of
// construction across translation units is unspecified.
extern TAV_GUIForm tav_gui_form_select_language;
// The main panel. form2, form3 and form4 are created as its children.
extern TAV_GUIForm tav_editor_form1;
extern TAV_GUIStatusBar tav_editor_statusbar_info;
extern TAV_GUITab tav_editor_tab;
// These titles are Program, Test2 and Test3, matching form2, form3 and form4 in turn.
extern TAV_GUITabPage tav_editor_tab_page1, tav_editor_tab_page2, tav_editor_tab_page3;
extern TAV_GUIMenu tav_editor_menu;
// The menu items are defined without constructor arguments, unlike the other controls.
extern TAV_GUIMenuItem tav_editor_menuitem_file, tav_editor_menuitem_exit,
    tav_editor_menuitem_load_program_data, tav_editor_menuitem_save_program_data,
    tav_editor_menuitem_help, tav_editor_menuitem_about;
// The Program editor page, holding every control from the Debug checkbox down to the last Free
// Selected button.
extern TAV_GUIForm tav_editor_form2;
extern TAV_GUIForm tav_editor_form3;
extern TAV_GUIForm tav_editor_form4;
// These are the same objects that g_gui_language_radio points to, so code may use either name.
extern TAV_GUIRadioButton tav_gui_radio_button_cz;
extern TAV_GUIRadioButton tav_gui_radio_button_de;
extern TAV_GUIRadioButton tav_gui_radio_button_en;
extern TAV_GUIRadioButton tav_gui_radio_button_fr;
extern TAV_GUIRadioButton tav_gui_radio_button_hu;
extern TAV_GUIRadioButton tav_gui_radio_button_it;
extern TAV_GUIRadioButton tav_gui_radio_button_nl;
extern TAV_GUIRadioButton tav_gui_radio_button_pl;
extern TAV_GUIButton tav_gui_button_lang_ok;
// The program section: its table, its Add and Delete buttons, and its per-program fields.
extern TAV_GUICheckBox tav_editor_checkbox_program_debug;
extern TAV_GUILabel tav_editor_label_program;
extern TAV_GUITable tav_editor_tableview_program;
extern TAV_GUISunkenLine g_sunkline_1;
extern TAV_GUIButton tav_editor_button_program_add;
extern TAV_GUIButton tav_editor_button_program_delete;
extern TAV_GUILabel tav_editor_label_program_actor_index;
extern TAV_GUIComboBox tav_editor_combobox_program_actor_index;
extern TAV_GUILabel tav_editor_label_program_actor_run;
extern TAV_GUIComboBox tav_editor_combobox_program_actor_run;
extern TAV_GUILabel tav_editor_label_program_actor_walk;
extern TAV_GUIComboBox tav_editor_combobox_program_actor_walk;
extern TAV_GUILabel tav_editor_label_program_force_y;
extern TAV_GUITextBox tav_editor_textbox_program_force_y;
extern TAV_GUICheckBox tav_editor_checkbox_program_raycast;
extern TAV_GUICheckBox tav_editor_checkbox_program_collision;
extern TAV_GUIButton tav_editor_button_program_free;
// The point section: the table of the selected program's points and the fields of one point.
extern TAV_GUILabel tav_editor_label_program_point;
extern TAV_GUITable tav_editor_tableview_program_point;
extern TAV_GUISunkenLine g_sunkline_2;
extern TAV_GUIButton tav_editor_button_program_point_add;
extern TAV_GUIButton tav_editor_button_program_point_delete;
extern TAV_GUILabel tav_editor_label_program_point_rad;
extern TAV_GUITextBox tav_editor_textbox_program_point_rad;
extern TAV_GUILabel tav_editor_label_program_point_idle;
extern TAV_GUINumberBox tav_editor_numberbox_program_point_idle;
extern TAV_GUILabel tav_editor_label_program_point_reverse;
extern TAV_GUINumberBox tav_editor_numberbox_program_point_reverse;
extern TAV_GUICheckBox tav_editor_checkbox_program_point_repeat;
extern TAV_GUIButton tav_editor_button_program_point_free;
// The anim data section, the lowest on the Program page.
extern TAV_GUILabel tav_editor_label_anim_data;
extern TAV_GUITable tav_editor_tableview_anim_data;
extern TAV_GUISunkenLine g_sunkline_3;
extern TAV_GUIButton tav_editor_button_program_anim_data_add;
extern TAV_GUIButton tav_editor_button_program_anim_data_delete;
extern TAV_GUICheckBox tav_editor_checkbox_program_anim_loop;
extern TAV_GUIComboBox tav_editor_combobox_program_anim_index;
extern TAV_GUILabel tav_editor_label_program_anim_delay;
extern TAV_GUINumberBox tav_editor_numberbox_program_anim_delay;
extern TAV_GUIButton tav_editor_button_program_point_anim_free;
// The Test2 page's checkboxes, all on one row.
extern TAV_GUICheckBox tav_editor_checkbox_test1;
extern TAV_GUICheckBox tav_editor_checkbox_test2;
extern TAV_GUICheckBox tav_editor_checkbox_test3;
extern TAV_GUICheckBox tav_editor_checkbox_test4;
// The Test3 page's three labelled float boxes.
extern TAV_GUILabel tav_editor_label_float1;
extern TAV_GUILabel tav_editor_label_float2;
extern TAV_GUILabel tav_editor_label_float3;
extern TAV_GUITextBox tav_editor_textbox_float1;
extern TAV_GUITextBox tav_editor_textbox_float2;
extern TAV_GUITextBox tav_editor_textbox_float3;
extern TAV_GUILabel g_gui_label_track;
extern TAV_GUILabel g_gui_label_test1;
extern TAV_GUILabel g_gui_label_test2;
extern TAV_GUILabel g_gui_label_test3;
extern TAV_GUILabel g_gui_label_test4;
extern TAV_GUILabel g_gui_label_test5;
// Track bars 1 to 3 each have Min, Max, Mod and Result boxes in their row. Track bars 4 and 5 are
// wider and have only a Result box.
extern TAV_GUITrackBar tav_editor_track_test1;
extern TAV_GUITrackBar tav_editor_track_test2;
extern TAV_GUITrackBar tav_editor_track_test3;
extern TAV_GUITrackBar tav_editor_track_test4;
extern TAV_GUITrackBar tav_editor_track_test5;
extern TAV_GUILabel g_gui_label_tarck_min;
extern TAV_GUILabel g_gui_label_tarck_max;
extern TAV_GUILabel g_gui_label_tarck_mod;
extern TAV_GUILabel g_gui_label_tarck_res;
// Each group of four belongs to one track row: the Min and Max number boxes, the Mod text box, and
// the read-only Result box.
extern TAV_GUINumberBox tav_editor_numberbox_test1_min;
extern TAV_GUINumberBox tav_editor_numberbox_test1_max;
extern TAV_GUITextBox tav_editor_textbox_test1_mod;
extern TAV_GUIReadOnlyBox tav_editor_readonlybox_test1;
extern TAV_GUINumberBox tav_editor_numberbox_test2_min;
extern TAV_GUINumberBox tav_editor_numberbox_test2_max;
extern TAV_GUITextBox tav_editor_textbox_test2_mod;
extern TAV_GUIReadOnlyBox tav_editor_readonlybox_test2;
extern TAV_GUINumberBox tav_editor_numberbox_test3_min;
extern TAV_GUINumberBox tav_editor_numberbox_test3_max;
extern TAV_GUITextBox tav_editor_textbox_test3_mod;
extern TAV_GUIReadOnlyBox tav_editor_readonlybox_test3;
// Result boxes 4 and 5 serve the two wide track bars.
extern TAV_GUIReadOnlyBox tav_editor_readonlybox_test4;
extern TAV_GUIReadOnlyBox tav_editor_readonlybox_test5;

// The language dialog's radio buttons in the order of the language ids 0..7.
extern TAV_GUIRadioButton* const g_gui_language_radio[8];

// One window procedure for the language dialog and one for each of form1 to form4. Each takes the
// window handle, the message and its two parameters, and returns a long.
long tav_gui_select_language_proc_form(HWND window, unsigned message, unsigned wparam, long lparam);
long tav_editor_proc_form1(HWND window, unsigned message, unsigned wparam, long lparam);
long tav_editor_proc_form2(HWND window, unsigned message, unsigned wparam, long lparam);
long tav_editor_proc_form3(HWND window, unsigned message, unsigned wparam, long lparam);
long tav_editor_proc_form4(HWND window, unsigned message, unsigned wparam, long lparam);

// A box's text as a number: leading blanks skipped, the longest decimal prefix read (sign, digits,
// point, exponent); 0 without one, and 0 for a value no float can hold.
double GUITextNumber(const std::string& text);
// The same cut toward zero to an int (saturating at the int range).
int GUITextInt(const std::string& text);
// A number as the panel shows it: whole values as integers, others with two decimals.
std::string GUINumberText(double value);
