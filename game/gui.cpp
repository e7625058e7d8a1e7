// The developer panel and the language dialog in their least form: no panel window in this build;
// the language dialog chooses the first installed language at once and stores it, so a first start
// runs unattended. Leans on the language table and the language file.
#include "gui.h"

#include "menu.h"
#include "startup.h"

bool g_editor_copy = false;
dVector g_editor_pos(0, 0, 0, 1);
float g_editor_rot[2] = {0, 0};
int g_building_index = -1;
bool g_gui_select_language_done = false;
bool g_walker_debug = false;

void TAV_GUIInit() {
  editor.matrix = GetIdentityMatrix();
  editor.model = 0;
  editor.active = false;
}

void TAV_GUI_SelectLanguage(bool show) {
  if (!show) return;
  g_localization_id = 0;
  SaveLanguage();
  g_gui_select_language_done = true;
}

void TAV_GUISetVisible(bool) {}
void ReBuildProgram() {}
void ReBuildProgramPoint() {}
void ReBuildAnimData() {}
