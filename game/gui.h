// The developer panel and the language dialog as the game sees them: set-up, visibility, the
// walker-program tables, edit-mode picking and the building editor record.
#pragma once

#include <cstdint>

#include "dMatrix.h"

struct t_editor {
  dMatrix matrix = GetIdentityMatrix();  // placement matrix of the building being placed
  int model = 0;                         // building model 0..299
  bool placing = false;                  // the model is shown at matrix; Enter places it
  bool active = false;                   // grid placement on (Space)
  uint8_t key_latch[16] = {};            // one held-key latch per editor key
  uint8_t key_edge = 0;
  int cell_x = 0, cell_z = 0;            // placement cell (1..499)
  float cell_angle = 0.0f, cell_height = 0.0f;
  dVector rotate = dVector(0, 0, 0, 0);
  dVector rotate_on = dVector(1, 1, 1, 0);
  int extra_y_on = 0, calc_normal = 1, auto_ground = 1, force_ground = 1;
  float pos_y = 0.0f;
};
extern t_editor editor;
extern dVector g_walker_edit;     // walker point being edited
extern dVector g_touch_point;     // edit-mode picking result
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
