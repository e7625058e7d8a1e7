// The windows and controls of the language dialog and the developer panel, defined in the order
// they are built: the control ids (151 upward) follow this order. Leans on the window toolkit.
#include "gui_windows.h"

TAV_GUIIcon tav_editor_icon(1);

TAV_GUIForm tav_gui_form_select_language("TUVOS", 0, 0, 170, 320, TAV_GUI_FORM_DIALOG, nullptr, false, true);
TAV_GUIRadioButton tav_gui_radio_button_cz(tav_gui_form_select_language, "Český", 50, 10, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_de(tav_gui_form_select_language, "Deutsch", 50, 40, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_en(tav_gui_form_select_language, "English", 50, 70, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_fr(tav_gui_form_select_language, "Français", 50, 100, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_hu(tav_gui_form_select_language, "Magyar", 50, 130, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_it(tav_gui_form_select_language, "Italiano", 50, 160, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_nl(tav_gui_form_select_language, "Nederlands", 50, 190, 100, 20);
TAV_GUIRadioButton tav_gui_radio_button_pl(tav_gui_form_select_language, "Polski", 50, 220, 100, 20);
TAV_GUIButton tav_gui_button_lang_ok(tav_gui_form_select_language, "Ok", 5, 250, 154, 24);

TAV_GUIForm tav_editor_form1("GUI Heli Panel", 0, 0, 510, 750, TAV_GUI_FORM_DIALOG, nullptr, false, true);
TAV_GUIStatusBar tav_editor_statusbar_info(tav_editor_form1, ";", 2);
// The page area stops above the status bar.
TAV_GUITab tav_editor_tab(tav_editor_form1, "", 0, 0, tav_editor_form1.ClientWidth(),
                          tav_editor_form1.ClientHeight() - 22);
TAV_GUITabPage tav_editor_tab_page1(tav_editor_tab, "Program ");
TAV_GUITabPage tav_editor_tab_page2(tav_editor_tab, "Test2 ");
TAV_GUITabPage tav_editor_tab_page3(tav_editor_tab, "Test3 ");
TAV_GUIMenu tav_editor_menu;
TAV_GUIMenuItem tav_editor_menuitem_file, tav_editor_menuitem_exit, tav_editor_menuitem_load_program_data,
    tav_editor_menuitem_save_program_data, tav_editor_menuitem_help, tav_editor_menuitem_about;

TAV_GUIForm tav_editor_form2("Program", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
TAV_GUICheckBox tav_editor_checkbox_program_debug(tav_editor_form2, "Debug", 5, 5, 100, 21);
TAV_GUILabel tav_editor_label_program(tav_editor_form2, "Program: 0", 5, 37, 265, 22);
TAV_GUITable tav_editor_tableview_program(tav_editor_form2, "1", 0, 59, 265, 173);
TAV_GUISunkenLine g_sunkline_1(tav_editor_form2, 275, 45, 210, 2);
TAV_GUIButton tav_editor_button_program_add(tav_editor_form2, "    Add     ", 275, 59, 100, 24);
TAV_GUIButton tav_editor_button_program_delete(tav_editor_form2, "   Delete   ", 385, 59, 100, 24);
TAV_GUILabel tav_editor_label_program_actor_index(tav_editor_form2, "Actor Index:", 275, 89, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_index(tav_editor_form2, "", 385, 86, 100, 200);
TAV_GUILabel tav_editor_label_program_actor_run(tav_editor_form2, "Actor Run:", 275, 116, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_run(tav_editor_form2, "", 385, 113, 100, 200);
TAV_GUILabel tav_editor_label_program_actor_walk(tav_editor_form2, "Actor Walk:", 275, 143, 265, 22);
TAV_GUIComboBox tav_editor_combobox_program_actor_walk(tav_editor_form2, "", 385, 140, 100, 200);
TAV_GUILabel tav_editor_label_program_force_y(tav_editor_form2, "Default Y:", 275, 170, 100, 22);
TAV_GUITextBox tav_editor_textbox_program_force_y(tav_editor_form2, "0", 385, 167, 100, 22);
TAV_GUICheckBox tav_editor_checkbox_program_raycast(tav_editor_form2, "Raycast", 275, 194, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_program_collision(tav_editor_form2, "Collision", 275, 221, 100, 21);
TAV_GUIButton tav_editor_button_program_free(tav_editor_form2, "Free Selected", 385, 194, 100, 24);
TAV_GUILabel tav_editor_label_program_point(tav_editor_form2, "Point: 0", 5, 245, 265, 22);
TAV_GUITable tav_editor_tableview_program_point(tav_editor_form2, "1", 0, 267, 265, 173);
TAV_GUISunkenLine g_sunkline_2(tav_editor_form2, 275, 251, 210, 2);
TAV_GUIButton tav_editor_button_program_point_add(tav_editor_form2, "    Add     ", 275, 265, 100, 24);
TAV_GUIButton tav_editor_button_program_point_delete(tav_editor_form2, "   Delete   ", 385, 265, 100, 24);
TAV_GUILabel tav_editor_label_program_point_rad(tav_editor_form2, "Rad:", 275, 295, 100, 22);
TAV_GUITextBox tav_editor_textbox_program_point_rad(tav_editor_form2, "0", 385, 292, 100, 22);
TAV_GUILabel tav_editor_label_program_point_idle(tav_editor_form2, "Idle (0-100%):", 275, 322, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_point_idle(tav_editor_form2, "0", 385, 319, 100, 22);
TAV_GUILabel tav_editor_label_program_point_reverse(tav_editor_form2, "Reverse (0-100%):", 275, 349, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_point_reverse(tav_editor_form2, "0", 385, 346, 100, 22);
TAV_GUICheckBox tav_editor_checkbox_program_point_repeat(tav_editor_form2, "Repeat", 275, 373, 100, 21);
TAV_GUIButton tav_editor_button_program_point_free(tav_editor_form2, "Free Selected", 385, 400, 100, 24);
TAV_GUILabel tav_editor_label_anim_data(tav_editor_form2, "Anim Data: 0", 5, 453, 265, 22);
TAV_GUITable tav_editor_tableview_anim_data(tav_editor_form2, "1", 0, 475, 265, 173);
TAV_GUISunkenLine g_sunkline_3(tav_editor_form2, 275, 461, 210, 2);
TAV_GUIButton tav_editor_button_program_anim_data_add(tav_editor_form2, "    Add     ", 275, 475, 100, 24);
TAV_GUIButton tav_editor_button_program_anim_data_delete(tav_editor_form2, "   Delete   ", 385, 475, 100, 24);
TAV_GUICheckBox tav_editor_checkbox_program_anim_loop(tav_editor_form2, "Loop", 275, 502, 100, 21);
TAV_GUIComboBox tav_editor_combobox_program_anim_index(tav_editor_form2, "", 385, 502, 100, 200);
TAV_GUILabel tav_editor_label_program_anim_delay(tav_editor_form2, "Animation Delay:", 275, 532, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_program_anim_delay(tav_editor_form2, "0", 385, 529, 100, 22);
TAV_GUIButton tav_editor_button_program_point_anim_free(tav_editor_form2, "Free Selected", 385, 610, 100, 24);

TAV_GUIForm tav_editor_form3("Test2", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
TAV_GUICheckBox tav_editor_checkbox_test1(tav_editor_form3, "Test1", 5, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test2(tav_editor_form3, "Test2", 165, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test3(tav_editor_form3, "Test3", 275, 5, 100, 21);
TAV_GUICheckBox tav_editor_checkbox_test4(tav_editor_form3, "Test4", 385, 5, 100, 21);

TAV_GUIForm tav_editor_form4("Test3", 0, 0, 0, 0, TAV_GUI_FORM_CHILD, &tav_editor_form1, true, false);
TAV_GUILabel tav_editor_label_float1(tav_editor_form4, "float1:", 5, 8, 100, 22);
TAV_GUILabel tav_editor_label_float2(tav_editor_form4, "float2:", 5, 35, 100, 22);
TAV_GUILabel tav_editor_label_float3(tav_editor_form4, "float3:", 5, 62, 100, 22);
TAV_GUITextBox tav_editor_textbox_float1(tav_editor_form4, "0.0", 110, 5, 45, 22);
TAV_GUITextBox tav_editor_textbox_float2(tav_editor_form4, "0.0", 110, 32, 45, 22);
TAV_GUITextBox tav_editor_textbox_float3(tav_editor_form4, "0.0", 110, 59, 45, 22);
TAV_GUILabel g_gui_label_track(tav_editor_form4, "Track Test:", 5, 453, 100, 22);
TAV_GUILabel g_gui_label_test1(tav_editor_form4, "Test1:", 5, 481, 40, 22);
TAV_GUILabel g_gui_label_test2(tav_editor_form4, "Test2:", 5, 509, 40, 22);
TAV_GUILabel g_gui_label_test3(tav_editor_form4, "Test3:", 5, 537, 40, 22);
TAV_GUILabel g_gui_label_test4(tav_editor_form4, "Test4:", 5, 593, 100, 22);
TAV_GUILabel g_gui_label_test5(tav_editor_form4, "Test5:", 5, 621, 100, 22);
TAV_GUITrackBar tav_editor_track_test1(tav_editor_form4, 55, 478, 200, 30);
TAV_GUITrackBar tav_editor_track_test2(tav_editor_form4, 55, 506, 200, 30);
TAV_GUITrackBar tav_editor_track_test3(tav_editor_form4, 55, 534, 200, 30);
TAV_GUITrackBar tav_editor_track_test4(tav_editor_form4, 55, 590, 365, 30);
TAV_GUITrackBar tav_editor_track_test5(tav_editor_form4, 55, 618, 365, 30);
TAV_GUILabel g_gui_label_tarck_min(tav_editor_form4, "Min:", 275, 453, 100, 22);
TAV_GUILabel g_gui_label_tarck_max(tav_editor_form4, "Max:", 330, 453, 100, 22);
TAV_GUILabel g_gui_label_tarck_mod(tav_editor_form4, "Mod:", 385, 453, 100, 22);
TAV_GUILabel g_gui_label_tarck_res(tav_editor_form4, "Result:", 440, 453, 100, 22);
TAV_GUINumberBox tav_editor_numberbox_test1_min(tav_editor_form4, "0", 275, 478, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test1_max(tav_editor_form4, "100", 330, 478, 45, 22);
TAV_GUITextBox tav_editor_textbox_test1_mod(tav_editor_form4, "0.01", 385, 478, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test1(tav_editor_form4, "", 440, 478, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test2_min(tav_editor_form4, "0", 275, 506, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test2_max(tav_editor_form4, "100", 330, 506, 45, 22);
TAV_GUITextBox tav_editor_textbox_test2_mod(tav_editor_form4, "0.1", 385, 506, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test2(tav_editor_form4, "", 440, 506, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test3_min(tav_editor_form4, "0", 275, 534, 45, 22);
TAV_GUINumberBox tav_editor_numberbox_test3_max(tav_editor_form4, "100", 330, 534, 45, 22);
TAV_GUITextBox tav_editor_textbox_test3_mod(tav_editor_form4, "1.0", 385, 534, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test3(tav_editor_form4, "", 440, 534, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test4(tav_editor_form4, "", 440, 590, 45, 22);
TAV_GUIReadOnlyBox tav_editor_readonlybox_test5(tav_editor_form4, "", 440, 618, 45, 22);

TAV_GUIRadioButton* const g_gui_language_radio[8] = {
    &tav_gui_radio_button_cz, &tav_gui_radio_button_de, &tav_gui_radio_button_en, &tav_gui_radio_button_fr,
    &tav_gui_radio_button_hu, &tav_gui_radio_button_it, &tav_gui_radio_button_nl, &tav_gui_radio_button_pl};
