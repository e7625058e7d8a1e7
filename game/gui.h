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
// The walker program, point and animation step being edited; -1 in any means none.
struct t_walker_edit {
  int32_t program = 0;
  int32_t point = 0;
  int32_t anim = 0;
};
extern t_walker_edit g_walker_edit;
extern dVector g_touch_point;     // edit-mode picking result
extern bool g_editor_copy;        // the editor camera copy is valid
extern dVector g_editor_pos;      // camera position kept for the editor
extern float g_editor_rot[2];     // its yaw and pitch
extern int g_building_index;           // selected building, -1 none
extern bool g_gui_select_language_done;
extern bool g_walker_debug;
extern float g_gui[8];                  // the tuning tab's values
extern const char* g_actor_name[32];    // person-model names by actor kind
extern const char* g_animation_name[32];  // animation-set names by animation number

void TAV_GUIInit();
void TAV_GUI_SelectLanguage(bool show);
void TAV_GUISetVisible(bool show);
bool TAV_GUIGetVisible();
// The panel's program tab: its tables, labels and edit controls, and its edits of the programs.
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
void UpdateProgramName();
void UpdateProgramPointName();
void UpdateAnimDataName();
void TAV_GUI_DefaultProgramPointName();
void TAV_GUI_DefaultProgramPointAnimName();
void GUI_UpdateProgram();
void GUI_UpdateProgramPoint();
void GUI_UpdateProgramPointAnim();
void TAV_GUI_UpdateProgramPointPos();
void TAV_GUI_UpdateProgramPointRad();
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
// Walker editing in the 3-D view: a point after the selected one at the picked point, and the
// removal of the selected point (both re-link the ring and refresh the tables).
int WalkerEditAddPoint();
void WalkerEditRemovePoint();
void WalkerRenderDebug();
void UpdatePickedBody();
void RenderEditorModel();
