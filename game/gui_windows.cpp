// The windows and controls of the language dialog and the developer panel, defined in the order
// they are built: the control ids (151 upward) follow this order. The panel is laid out to fit a
// screen 720 pixels high with the window manager's caption: its pages are 568 pixels high, the
// rows of editing controls 26 pixels apart. Leans on the window toolkit.
#include "gui_windows.h"

// Defines every control of the language dialog and of the developer panel as a global object;
// after the parent form, most constructors take a caption and then a position and size in pixels.
// Within this file the objects are constructed in the order written, so a control may read a form
// defined above it, as the tab does with the main form's client size. The main form carries the
// status bar, the tab with three pages and the menu, and three child forms hold the Program editor
// and the two test pages. The table at the end reaches the language buttons by index.
TAV_GUIIcon tav_editor_icon(1);

// The dialog is 170 wide and 320 high. Its eight radio buttons step by 30 from y 10, so the last
// one ends at 240, and the Ok button below spans y 250 to 274 and x 5 to 159.
TAV_GUIForm tav_gui_form_select_language("TUVOS", 0, 0, 170, 320, TAV_GUI_FORM_DIALOG, nullptr, false, true);
// The top-to-bottom order of these buttons is the order of g_gui_language_radio at the end of the
// file. Moving a button here without moving it there pairs it with another language id.
TAV_GUIRadioButton tav_gui_radio_button_cz(tav_gui_form_select_language, "Český", 50, 10, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_de(tav_gui_form_select_language, "Deutsch", 50, 40, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_en(tav_gui_form_select_language, "English", 50, 70, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_fr(tav_gui_form_select_language, "Français", 50, 100, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_hu(tav_gui_form_select_language, "Magyar", 50, 130, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_it(tav_gui_form_select_language, "Italiano", 50, 160, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_nl(tav_gui_form_select_language, "Nederlands", 50, 190, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_pl(tav_gui_form_select_language, "Polski", 50, 220, 100, 20);
TAV_GUIButton tav_gui_button_lang_ok(tav_gui_form_select_language, "Ok", 5, 250, 154, 24);

// The main panel is 510 wide and 644 high. The three child forms below are built with zero size
// and this form as their parent.
TAV_GUIForm tav_editor_form1("GUI Heli Panel", 0, 0, 510, 644, TAV_GUI_FORM_DIALOG, nullptr, false, true);
TAV_GUIStatusBar tav_editor_statusbar_info(tav_editor_form1, ";", 2);
// The page area stops above the status bar.
TAV_GUITab tav_editor_tab(tav_editor_form1, "", 0, 0, tav_editor_form1.ClientWidth(),
                          tav_editor_form1.ClientHeight() - 22);
// The page titles Program, Test2 and Test3 match the titles of form2, form3 and form4 below, in
// that order.
TAV_GUITabPage tav_editor_tab_page1(tav_editor_tab, "Program ");
TAV_GUITabPage tav_editor_tab_page2(tav_editor_tab, "Test2 ");
TAV_GUITabPage tav_editor_tab_page3(tav_editor_tab, "Test3 ");
// Unlike every other control here, the menu and its items take no constructor arguments.
TAV_GUIMenu tav_editor_menu;
TAV_GUIMenuItem tav_editor_menuitem_file, tav_editor_menuitem_exit, tav_editor_menuitem_load_program_data,
    tav_editor_menuitem_save_program_data, tav_editor_menuitem_help, tav_editor_menuitem_about;

// The Program page has a left column 265 wide holding three labelled tables, with labels at y 30,
// 236 and 416. A right column holds their buttons and fields in two sub-columns at x 275 and 385,
// each 100 wide, so it ends at 485, where each sunken line of width 210 also ends.
TAV_GUIForm tav_editor_form2("Program", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
TAV_GUICheckBox tav_editor_checkbox_program_debug(tav_editor_form2, "Debug", 5, 5, 100, 21);
TAV_GUILabel tav_editor_label_program(tav_editor_form2, "Program: 0", 5, 30, 265, 22);
// The program table spans y 52 to 228, which leaves 8 pixels above the point label at 236.
TAV_GUITable tav_editor_tableview_program(tav_editor_form2, "1", 0, 52, 265, 176);
// Each sunken line sits 14 pixels above the Add and Delete row of its section: 38 above 52, 244
// above 258, and 424 above 438.
TAV_GUISunkenLine g_sunkline_1(tav_editor_form2, 275, 38, 210, 2);
TAV_GUIButton tav_editor_button_program_add(tav_editor_form2, "    Add     ", 275, 52, 100, 24);
TAV_GUIButton tav_editor_button_program_delete(tav_editor_form2, "   Delete   ", 385, 52, 100, 24);
// Each label starts 3 pixels lower than the box beside it (81 against 78) so their text lines up.
// The rows step by 26, from 52 through 78, 104, 130 and 156 to the checkboxes at 182 and 208.
TAV_GUILabel tav_editor_label_program_actor_index(tav_editor_form2, "Actor Index:", 275, 81, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_index(tav_editor_form2, "", 385, 78, 100, 200);
TAV_GUILabel tav_editor_label_program_actor_run(tav_editor_form2, "Actor Run:", 275, 107, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_run(tav_editor_form2, "", 385, 104, 100, 200);
TAV_GUILabel tav_editor_label_program_actor_walk(tav_editor_form2, "Actor Walk:", 275, 133, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_walk(tav_editor_form2, "", 385, 130, 100, 200);
TAV_GUILabel tav_editor_label_program_force_y(tav_editor_form2, "Default Y:", 275, 159, 100, 22);
TAV_GUITextBox tav_editor_textbox_program_force_y(tav_editor_form2, "0", 385, 156, 100, 22);
TAV_GUICheckBox tav_editor_checkbox_program_raycast(tav_editor_form2, "Raycast", 275, 182, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_program_collision(tav_editor_form2, "Collision", 275, 208, 100, 21);
// This Free Selected button shares the Raycast row at 182, in the second sub-column.
TAV_GUIButton tav_editor_button_program_free(tav_editor_form2, "Free Selected", 385, 182, 100, 24);
TAV_GUILabel tav_editor_label_program_point(tav_editor_form2, "Point: 0", 5, 236, 265, 22);
// The point table runs from y 258 to 409. The point section's Free Selected button, at 385 to 409,
// ends on the same line.
TAV_GUITable tav_editor_tableview_program_point(tav_editor_form2, "1", 0, 258, 265, 151);
TAV_GUISunkenLine g_sunkline_2(tav_editor_form2, 275, 244, 210, 2);
TAV_GUIButton tav_editor_button_program_point_add(tav_editor_form2, "    Add     ", 275, 258, 100, 24);
TAV_GUIButton tav_editor_button_program_point_delete(tav_editor_form2, "   Delete   ", 385, 258, 100, 24);
// The point fields repeat the 26 pixel rhythm: 258, 284, 310, 336, then the Repeat checkbox at
// 362.
TAV_GUILabel tav_editor_label_program_point_rad(tav_editor_form2, "Rad:", 275, 287, 100, 22);
TAV_GUITextBox tav_editor_textbox_program_point_rad(tav_editor_form2, "0", 385, 284, 100, 22);
TAV_GUILabel tav_editor_label_program_point_idle(tav_editor_form2, "Idle (0-100%):", 275, 313, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_point_idle(tav_editor_form2, "0", 385, 310, 100, 22);
TAV_GUILabel tav_editor_label_program_point_reverse(tav_editor_form2, "Reverse (0-100%):", 275, 339, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_point_reverse(tav_editor_form2, "0", 385, 336, 100, 22);
TAV_GUICheckBox tav_editor_checkbox_program_point_repeat(tav_editor_form2, "Repeat", 275, 362, 100, 21);
TAV_GUIButton tav_editor_button_program_point_free(tav_editor_form2, "Free Selected", 385, 385, 100, 24);
TAV_GUILabel tav_editor_label_anim_data(tav_editor_form2, "Anim Data: 0", 5, 416, 265, 22);
// The anim table ends at 438 + 130 = 568, and the last Free Selected button also ends there, at
// 544 + 24. That is the page height, so a taller control in this section would overrun the page.
TAV_GUITable tav_editor_tableview_anim_data(tav_editor_form2, "1", 0, 438, 265, 130);
TAV_GUISunkenLine g_sunkline_3(tav_editor_form2, 275, 424, 210, 2);
TAV_GUIButton tav_editor_button_program_anim_data_add(tav_editor_form2, "    Add     ", 275, 438, 100, 24);
TAV_GUIButton tav_editor_button_program_anim_data_delete(tav_editor_form2, "   Delete   ", 385, 438, 100, 24);
TAV_GUICheckBox tav_editor_checkbox_program_anim_loop(tav_editor_form2, "Loop", 275, 466, 100, 21);
// The Loop checkbox and this combo box share row 466. The delay row at 492 is 26 lower.
TAV_GUIComboBox tav_editor_combobox_program_anim_index(tav_editor_form2, "", 385, 466, 100, 200);
TAV_GUILabel tav_editor_label_program_anim_delay(tav_editor_form2, "Animation Delay:", 275, 495, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_anim_delay(tav_editor_form2, "0", 385, 492, 100, 22);
TAV_GUIButton tav_editor_button_program_point_anim_free(tav_editor_form2, "Free Selected", 385, 544, 100, 24);

// The Test2 page has four checkboxes on one row, at x 5, 165, 275 and 385.
TAV_GUIForm tav_editor_form3("Test2", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
TAV_GUICheckBox tav_editor_checkbox_test1(tav_editor_form3, "Test1", 5, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test2(tav_editor_form3, "Test2", 165, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test3(tav_editor_form3, "Test3", 275, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test4(tav_editor_form3, "Test4", 385, 5, 100, 21);

TAV_GUIForm tav_editor_form4("Test3", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
// The Test3 float labels and boxes step by 27 (5, 32, 59), and each label sits 3 pixels lower than
// its box.
TAV_GUILabel tav_editor_label_float1(tav_editor_form4, "float1:", 5, 8, 100, 22);
TAV_GUILabel tav_editor_label_float2(tav_editor_form4, "float2:", 5, 35, 100, 22);
TAV_GUILabel tav_editor_label_float3(tav_editor_form4, "float3:", 5, 62, 100, 22);
TAV_GUITextBox tav_editor_textbox_float1(tav_editor_form4, "0.0", 110, 5, 45, 22);
TAV_GUITextBox tav_editor_textbox_float2(tav_editor_form4, "0.0", 110, 32, 45, 22);
TAV_GUITextBox tav_editor_textbox_float3(tav_editor_form4, "0.0", 110, 59, 45, 22);
// The track section is a grid. Column headers at y 373 name Min, Max, Mod and Result at x 275,
// 330, 385 and 440, which are 55 apart. Rows at 398, 426 and 454 are 28 apart, and each row has a
// track bar from x 55 and one box per column.
TAV_GUILabel g_gui_label_track(tav_editor_form4, "Track Test:", 5, 373, 100, 22);
TAV_GUILabel g_gui_label_test1(tav_editor_form4, "Test1:", 5, 401, 40, 22);
TAV_GUILabel g_gui_label_test2(tav_editor_form4, "Test2:", 5, 429, 40, 22);
TAV_GUILabel g_gui_label_test3(tav_editor_form4, "Test3:", 5, 457, 40, 22);
TAV_GUILabel g_gui_label_test4(tav_editor_form4, "Test4:", 5, 513, 100, 22);
TAV_GUILabel g_gui_label_test5(tav_editor_form4, "Test5:", 5, 541, 100, 22);
TAV_GUITrackBar tav_editor_track_test1(tav_editor_form4, 55, 398, 200, 30);
TAV_GUITrackBar tav_editor_track_test2(tav_editor_form4, 55, 426, 200, 30);
TAV_GUITrackBar tav_editor_track_test3(tav_editor_form4, 55, 454, 200, 30);
// Tracks 4 and 5 sit lower, at 510 and 538, and run 365 wide to x 420. That covers the Min, Max
// and Mod columns, so these rows have only a Result box at 440.
TAV_GUITrackBar tav_editor_track_test4(tav_editor_form4, 55, 510, 365, 30);
TAV_GUITrackBar tav_editor_track_test5(tav_editor_form4, 55, 538, 365, 30);
TAV_GUILabel g_gui_label_tarck_min(tav_editor_form4, "Min:", 275, 373, 100, 22);
TAV_GUILabel g_gui_label_tarck_max(tav_editor_form4, "Max:", 330, 373, 100, 22);
TAV_GUILabel g_gui_label_tarck_mod(tav_editor_form4, "Mod:", 385, 373, 100, 22);
TAV_GUILabel g_gui_label_tarck_res(tav_editor_form4, "Result:", 440, 373, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_test1_min(tav_editor_form4, "0", 275, 398, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test1_max(tav_editor_form4, "100", 330, 398, 45, 22);
// The Mod defaults grow tenfold per row: 0.01, 0.1 and 1.0.
TAV_GUITextBox tav_editor_textbox_test1_mod(tav_editor_form4, "0.01", 385, 398, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test1(tav_editor_form4, "", 440, 398, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test2_min(tav_editor_form4, "0", 275, 426, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test2_max(tav_editor_form4, "100", 330, 426, 45, 22);
TAV_GUITextBox tav_editor_textbox_test2_mod(tav_editor_form4, "0.1", 385, 426, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test2(tav_editor_form4, "", 440, 426, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test3_min(tav_editor_form4, "0", 275, 454, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test3_max(tav_editor_form4, "100", 330, 454, 45, 22);
TAV_GUITextBox tav_editor_textbox_test3_mod(tav_editor_form4, "1.0", 385, 454, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test3(tav_editor_form4, "", 440, 454, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test4(tav_editor_form4, "", 440, 510, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test5(tav_editor_form4, "", 440, 538, 45, 22);

// The table holds only the addresses of the buttons above. Those are constant expressions, so the
// table is filled before any constructor runs.
TAV_GUIRadioButton* const g_gui_language_radio[8] = {
    &tav_gui_radio_button_cz, &tav_gui_radio_button_de, &tav_gui_radio_button_en, &tav_gui_radio_button_fr,
    &tav_gui_radio_button_hu, &tav_gui_radio_button_it, &tav_gui_radio_button_nl, &tav_gui_radio_button_pl};
