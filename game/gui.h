// The developer panel and the language dialog as the game sees them: set-up, visibility, the
// walker-program tables, edit-mode picking and the building editor record.
#pragma once

#include <cstdint>

#include "dMatrix.h"

struct t_editor {
  dMatrix matrix;     // placement matrix of the building being placed
  int model = 0;      // building model 0..299
  bool placing = false;
  uint8_t key_latch[16] = {};  // one held-key latch per editor key
};
extern t_editor editor;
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
