// The developer panel and the language dialog as the game sees them: set-up, visibility, the
// walker-program tables, edit-mode picking and the building editor record.
#pragma once

#include <cstdint>

#include "dMatrix.h"
#include "gui_pick.h"

extern bool g_editor_copy;        // the editor camera copy is valid
extern dVector g_editor_pos;      // camera position kept for the editor
extern float g_editor_rot[2];     // its yaw and pitch
extern int g_building_index;           // selected building, -1 none
extern bool g_gui_select_language_done;
extern bool g_walker_debug;

void TAV_GUIInit();
void TAV_GUI_SelectLanguage(bool show);
void TAV_GUISetVisible(bool show);
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
void WalkerRenderDebug();
void UpdatePickedBody();
void RenderEditorModel();
