// Edit-mode tools of the 3-D view: mouse picking (touch point and normal, building selection,
// the fire toggle), the building placement record with its preview, and the walker-program keys
// and debug view. Leans on the physics picking, the building tables and the walker records.
#pragma once

#include <cstdint>

#include "dMatrix.h"

class btRigidBody;
class TAV_Ms3d_model;
struct t_actor_walker;

// The building placement record; zero at program start, defaults set with the physics world.
struct t_editor {
  dMatrix matrix;          // placement of the building to add, rebuilt every frame of placing
  bool extra_y_on;         // add extra_y along the object's up axis (nothing sets it)
  bool calc_normal;        // F5: stand the object on the picked surface normal
  bool auto_ground;        // F6: lower the object by its model's lowest point
  bool force_ground;       // F7: add pos_y and enable the height keys
  bool rotate_on[3];       // apply yaw, pitch, roll
  float rotate[3];         // yaw, pitch, roll in degrees, 0..360
  float repeat_gap[3];     // gap between repeated copies (nothing sets it)
  float spare;
  float extra_y;           // offset used with extra_y_on (nothing sets it)
  float pos_y;             // height offset of the placement
  int32_t repeat_count[3]; // repeated copies in the placement box (nothing sets it)
  // Edge flags of the shell's edit-mode keys: =, -, Space, num4, num6, num8, num2, Enter, Delete,
  // num5.
  uint8_t key_edge[10];
  int32_t model;           // b_model slot to place
  int32_t cell_x, cell_z;  // grid cell chosen by the shell's numpad keys
  int32_t cell_angle;      // degrees
  float cell_height;       // terrain height of that cell
  bool active;             // placing is on: preview and placement keys run
};
extern t_editor editor;

// Indices of the shell's edit-mode keys in editor.key_edge.
enum {
  EDITOR_EDGE_EQUALS, EDITOR_EDGE_MINUS, EDITOR_EDGE_SPACE, EDITOR_EDGE_NUM4, EDITOR_EDGE_NUM6,
  EDITOR_EDGE_NUM8, EDITOR_EDGE_NUM2, EDITOR_EDGE_ENTER, EDITOR_EDGE_DELETE, EDITOR_EDGE_NUM5
};

// The walker program, point and animation step being edited; -1 none.
struct t_walker_edit {
  int32_t program;
  int32_t point;
  int32_t anim;
};
extern t_walker_edit g_walker_edit;

extern dVector g_touch_point;    // last point picked with the left button, w = 1
extern dVector g_touch_normal;   // the surface normal there, w = 1
extern int32_t g_touch_pole_x;   // grid cell of the last fire toggle
extern int32_t g_touch_pole_z;

// Defaults of the placement record (set whenever the physics world is made).
void EditorSetDefaults();

// Per-frame picking in edit mode: touch point and normal, the fire toggle, building selection.
void UpdatePickedBody();
// Forgets the pick and the selected building; called before a level's buildings are replaced.
void EditorForgetPick();
// The fire toggle on terrain cell (x / 25, z / 25) of world point (x, z).
void EditorToggleFire(float x, float z);
// The building whose rigid body is body (-1 when none is).
int EditorBuildingOfBody(const btRigidBody* body);

// Placement keys and the mouse wheel (every frame of placing).
void GetEditorInput();
// Runs the placement keys and returns the placement matrix.
dMatrix PrepareEditorMatrix();
// The placement matrix from the picked point and normal and the record's options.
dMatrix EditorPlacementMatrix(const dVector& point, const dVector& normal, float box_min_y);
// Placement keys, new matrix, the preview model and the boxes.
void RenderEditorModel();
// The twelve edges of the model's box placed by matrix, in the current colour.
void TAV_RenderMs3dModelBox(TAV_Ms3d_model* model, dMatrix matrix);
// The eight corners of a box, scaled componentwise (w not written).
void TAV_BuilidVertexBox(dVector* out, dVector min, dVector max, dVector scale);

// Walker-program editing keys (developer edit mode, from the people update).
void WalkerEditKey();
int32_t WalkerEditFindPointIndex();
int32_t WalkerEditAddPoint();
void WalkerEditRemovePoint();
void WalkerEditUpdatePointNext();
void WalkerRenderDebug();
void WalkerRenderDebug(t_actor_walker* walker);
