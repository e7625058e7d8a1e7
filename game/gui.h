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
extern float g_gui[8];                  // the tuning tab's values
extern const char* g_actor_name[32];    // person-model names by actor kind
extern const char* g_animation_name[32];  // animation-set names by animation number
// Animation numbers with a name (the rest of g_animation_name is null); the actor kinds with a
// name are ACTOR_SOURCE_MAX.
constexpr int GUI_ANIMATION_NAMES = 26;

void TAV_GUIInit();
void TAV_GUI_SelectLanguage(bool show);
void TAV_GUISetVisible(bool show);
bool TAV_GUIGetVisible();
// F12 in developer mode, pressed in the game or in the panel: flips guimode, shows or hides the
// panel and the cursor to match, and refills the program tables when the panel is shown.
void TAV_GUIToggle();
// The building editor's message on the panel's status bar (its second part); "" clears it.
void GUI_EditorStatus(const char* text);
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
// A point radius as the program file takes it back: 0 up to just under a million.
float GUIProgramRadius(double rad);
// A walker height as the program file takes it back: within a million either way.
float GUIProgramHeight(double y);
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
