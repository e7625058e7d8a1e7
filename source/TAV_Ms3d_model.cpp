// The model record (defaults, bounding data, paths), the module's switches, the model queries and
// the sub-model tables with Load and its level-of-detail search. Leans on the text utilities for
// path splitting and on the system utilities for the file probe.
#include "TAV_Ms3d_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "TAV_Ms3d_model_internal.h"
#include "tav_string.h"
#include "tav_sys.h"

// ---------------------------------------------------------------------------------------------
// Module switches
// ---------------------------------------------------------------------------------------------

ms3d_data_t g_ms3d_data = {};
// GetRenderMode reads this value, and SetRenderMode stores any value it is given without a check.
unsigned TAV_Ms3d_RenderMode = 4;  // GL_TRIANGLES
// Only zeroed and read in this file: ResetPolygonCounter clears it and GetPolygonCounter returns
// it.
int TAV_Ms3d_PolygonsCounter = 0;

// A null rgba sets all four channels to 1, which is opaque white. Otherwise exactly four floats
// are read from rgba.
static void SetColor(const float* rgba) {
  for (int i = 0; i < 4; i++) g_ms3d_data.color_rgba[i] = rgba ? rgba[i] : 1.0f;
}

// Puts the module switches back to their defaults, and b turns on both buffer objects and shadow
// buffers together. Bone id buffers, weight buffers, refraction and PCF are not set here, so they
// keep the zero start of g_ms3d_data or whatever an earlier setter stored.
void TAV_Ms3d_Init(bool b) {
  g_ms3d_data.lod_search = 1;
  g_ms3d_data.buffer_objects = b;
  g_ms3d_data.shadow_buffers = b;
  g_ms3d_data.shader_flag_mode = 0;
  g_ms3d_data.force_blend = 0;
  g_ms3d_data.force_return = 0;
  g_ms3d_data.shader_mode = 0;
  g_ms3d_data.textured = 1;
  g_ms3d_data.env_mode = 0;
  g_ms3d_data.shadow = 0;
  g_ms3d_data.shadow_cache = 0;
  g_ms3d_data.blend = 1;
  g_ms3d_data.color_multiply = 0;
  g_ms3d_data.color_override = 0;
  SetColor(nullptr);
  g_ms3d_data.update_animation_mode = 0;
  g_ms3d_data.custom_shader_begin = nullptr;
  g_ms3d_data.custom_shader_end = nullptr;
  g_ms3d_data.transitions = 1;
  g_ms3d_data.transition_speed = 0.075f;
}

// Resets only part of the switches. LOD search, blend, shadow, shadow cache, transitions and the
// custom shader callbacks keep their values.
void TAV_Ms3d_Free() {
  g_ms3d_data.buffer_objects = 0;
  g_ms3d_data.shader_mode = 0;
  g_ms3d_data.textured = 1;
  g_ms3d_data.env_mode = 0;
  g_ms3d_data.color_multiply = 0;
  g_ms3d_data.color_override = 0;
  SetColor(nullptr);
}

// ForceColor and MultColor differ only in color_multiply, which is 0 here and 1 there. Both turn
// the override on and store rgba, and a null rgba stores white.
void TAV_Ms3d_ForceColor(float* rgba) {
  g_ms3d_data.color_override = 1;
  g_ms3d_data.color_multiply = 0;
  SetColor(rgba);
}

void TAV_Ms3d_MultColor(float* rgba) {
  g_ms3d_data.color_override = 1;
  g_ms3d_data.color_multiply = 1;
  SetColor(rgba);
}

// Clears both colour flags and puts the stored colour back to white, the same state TAV_Ms3d_Init
// leaves.
void TAV_Ms3d_FreeColor() {
  g_ms3d_data.color_override = 0;
  g_ms3d_data.color_multiply = 0;
  SetColor(nullptr);
}

void TAV_Ms3d_SetRenderMode(unsigned mode) { TAV_Ms3d_RenderMode = mode; }
unsigned TAV_Ms3d_GetRenderMode() { return TAV_Ms3d_RenderMode; }
void TAV_Ms3d_ResetPolygonCounter() { TAV_Ms3d_PolygonsCounter = 0; }
int TAV_Ms3d_GetPolygonCounter() { return TAV_Ms3d_PolygonsCounter; }
void TAV_Ms3d_SetRefraction(unsigned value) { g_ms3d_data.refraction = value; }
void TAV_Ms3d_SetShadowMapPCF(unsigned value) { g_ms3d_data.shadow_map_pcf = value; }

// Each pointer is optional. A null one leaves that stored matrix as it was, and a non-null one
// must point to 16 floats.
void TAV_Ms3d_SetModelViewMatrix(float* modelView, float* cubeMap) {
  if (modelView) memcpy(g_ms3d_data.model_view_matrix, modelView, sizeof(float) * 16);
  if (cubeMap) memcpy(g_ms3d_data.cube_map_matrix, cubeMap, sizeof(float) * 16);
}

void TAV_Ms3d_SetShaderMode(bool on) { g_ms3d_data.shader_mode = on; }
bool TAV_Ms3d_GetShaderMode() { return g_ms3d_data.shader_mode != 0; }
// The mode is kept as a byte rather than a bool, so values other than 0 and 1 come back unchanged
// through the char getter.
void TAV_Ms3d_Textured(char mode) { g_ms3d_data.textured = static_cast<uint8_t>(mode); }
char TAV_Ms3d_Textured() { return static_cast<char>(g_ms3d_data.textured); }
void TAV_Ms3d_SetEnvMode(bool on) { g_ms3d_data.env_mode = on; }
bool TAV_Ms3d_GetEnvMode() { return g_ms3d_data.env_mode != 0; }
void TAV_Ms3d_SetUpdateAnimationMode(bool on) { g_ms3d_data.update_animation_mode = on; }
bool TAV_Ms3d_GetUpdateAnimationMode() { return g_ms3d_data.update_animation_mode != 0; }
void TAV_Ms3d_SetTransitionSpeed(float speed) { g_ms3d_data.transition_speed = speed; }
float TAV_Ms3d_GetTransitionSpeed() { return g_ms3d_data.transition_speed; }
void TAV_Ms3d_ForceBlend(bool on) { g_ms3d_data.force_blend = on; }
bool TAV_Ms3d_ForceBlend() { return g_ms3d_data.force_blend != 0; }
void TAV_Ms3d_ForceReturn(bool on) { g_ms3d_data.force_return = on; }
bool TAV_Ms3d_ForceReturn() { return g_ms3d_data.force_return != 0; }
// Load reads this flag. With it off, Load returns right after BaseLoad and never probes for _lodN
// files.
void TAV_Ms3d_EnableLOD(bool on) { g_ms3d_data.lod_search = on; }
bool TAV_Ms3d_EnableLOD() { return g_ms3d_data.lod_search != 0; }
void TAV_Ms3d_EnableBlend(bool on) { g_ms3d_data.blend = on; }
bool TAV_Ms3d_EnableBlend() { return g_ms3d_data.blend != 0; }
void TAV_Ms3d_EnableShadow(bool on) { g_ms3d_data.shadow = on; }
bool TAV_Ms3d_EnableShadow() { return g_ms3d_data.shadow != 0; }
void TAV_Ms3d_EnableShadowCache(bool on) { g_ms3d_data.shadow_cache = on; }
bool TAV_Ms3d_EnableShadowCache() { return g_ms3d_data.shadow_cache != 0; }
void TAV_Ms3d_EnableShadowVBO(bool on) { g_ms3d_data.shadow_buffers = on; }
bool TAV_Ms3d_EnableShadowVBO() { return g_ms3d_data.shadow_buffers != 0; }
void TAV_Ms3d_EnableBoneIdVBO(bool on) { g_ms3d_data.bone_id_buffers = on; }
bool TAV_Ms3d_EnableBoneIdVBO() { return g_ms3d_data.bone_id_buffers != 0; }
void TAV_Ms3d_EnableWeightVBO(bool on) { g_ms3d_data.weight_buffers = on; }
bool TAV_Ms3d_EnableWeightVBO() { return g_ms3d_data.weight_buffers != 0; }
void TAV_Ms3d_EnableTransition(bool on) { g_ms3d_data.transitions = on; }
bool TAV_Ms3d_EnableTransition() { return g_ms3d_data.transitions != 0; }
void TAV_Ms3d_AssignCustomShaderProgramBeg(TAV_Ms3d_GroupCallback cb) {
  g_ms3d_data.custom_shader_begin = cb;
}
void TAV_Ms3d_AssignCustomShaderProgramEnd(TAV_Ms3d_GroupCallback cb) {
  g_ms3d_data.custom_shader_end = cb;
}

// ---------------------------------------------------------------------------------------------
// Material slot access
// ---------------------------------------------------------------------------------------------

char*& ms3d_material_t::SlotName(int slot) {
  // Any slot other than the six listed maps to the main texture. SlotId uses the same mapping, so
  // the name and the id for a slot always belong together.
  switch (slot) {
    case TAV_MS3D_SLOT_ALPHAMAP: return alphamap;
    case TAV_MS3D_SLOT_UNIT1: return texture_unit1;
    case TAV_MS3D_SLOT_UNIT3: return texture_unit3;
    case TAV_MS3D_SLOT_UNIT2: return texture_unit2;
    case TAV_MS3D_SLOT_UNIT4: return texture_unit4;
    case TAV_MS3D_SLOT_UNIT5: return texture_unit5;
    default: return texture;
  }
}

uint32_t& ms3d_material_t::SlotId(int slot) {
  switch (slot) {
    case TAV_MS3D_SLOT_ALPHAMAP: return alphamap_id;
    case TAV_MS3D_SLOT_UNIT1: return texture_unit1_id;
    case TAV_MS3D_SLOT_UNIT3: return texture_unit3_id;
    case TAV_MS3D_SLOT_UNIT2: return texture_unit2_id;
    case TAV_MS3D_SLOT_UNIT4: return texture_unit4_id;
    case TAV_MS3D_SLOT_UNIT5: return texture_unit5_id;
    default: return texture_id;
  }
}

// ---------------------------------------------------------------------------------------------
// Record
// ---------------------------------------------------------------------------------------------

TAV_Ms3d_model::TAV_Ms3d_model() { Clear(); }

// The destructor releases the record through Unload(0), the same call Load makes before it reuses
// a record that already holds content.
TAV_Ms3d_model::~TAV_Ms3d_model() { Unload(0); }

// Only zeroes pointers and counts and sets defaults; it frees nothing they pointed to. The
// constructor calls it on a new record. Defaults include 24 fps, current frame 1, joint size 1 and
// an alpha reference of 0.6. The box, centre and radii are not touched.
void TAV_Ms3d_model::Clear() {
  extra_uv_sets = 0;
  has_lods = 0;
  animated = 0;
  abort_textures = 0;
  diffuse_alpha_color = 0;
  direction = 0;
  weight_animation = 0;
  ping_pong_back = 0;
  done_state = 0;
  num_lods = 0;
  lods = nullptr;
  num_elements = 0;
  elements = nullptr;
  num_links = 0;
  link_joints = nullptr;
  link_models = nullptr;
  vertices = nullptr;
  triangles = nullptr;
  groups = nullptr;
  materials = nullptr;
  joints = nullptr;
  shadow_records = nullptr;
  shadow_normal_buffer = shadow_position_buffer = shadow_index_buffer = 0;
  shadow_record_count = 0;
  silhouette_buffer = cap_buffer = 0;
  silhouette_vertex_count = cap_vertex_count = 0;
  num_vertices = 0;
  num_triangles = 0;
  num_groups = 0;
  num_materials = 0;
  num_joints = 0;
  animation_fps = 24;
  current_frame = 1;
  total_frames = 0;
  owns_keyframes = 0;
  joint_size = 1;
  transparency_mode = 0;
  alpha_ref = 0.6f;
  comment = nullptr;
  file_path = nullptr;
  gpu_skinning = 0;
  owns_joint_matrices = 0;
  joint_matrices = nullptr;
  transition_enabled = 0;
  transition_running = 0;
  pending_model = nullptr;
  pending_joint_animation = nullptr;
  busy = 0;
  ready_state = 0;
  surface_state = 0;
}

// Works in two passes over the vertices. The first builds the axis-aligned box and radius_origin,
// the largest distance from the origin. The second measures radius, the largest distance from the
// box centre. Example: vertices (0,0,0) and (2,0,0) give a box from 0 to 2, radius_origin 2,
// centre (1,0,0) and radius 1. With no vertices both radii are 0, and the centre comes from
// whatever the box held before.
void TAV_Ms3d_model::CalculateSizeData() {
  radius_origin = 0;
  for (uint32_t i = 0; i < num_vertices; i++) {
    const float* p = vertices[i].position;
    // The first vertex seeds both corners of the box, so no sentinel extremes are needed.
    if (i == 0) {
      for (int k = 0; k < 3; k++) box_min[k] = box_max[k] = p[k];
    } else {
      for (int k = 0; k < 3; k++) {
        if (box_min[k] > p[k]) box_min[k] = p[k];
        if (box_max[k] < p[k]) box_max[k] = p[k];
      }
    }
    float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > radius_origin) radius_origin = len;
  }
  for (int k = 0; k < 3; k++) center[k] = (box_max[k] + box_min[k]) / 2.0f;
  radius = 0;
  for (uint32_t i = 0; i < num_vertices; i++) {
    const float* p = vertices[i].position;
    float dx = center[0] - p[0], dy = center[1] - p[1], dz = center[2] - p[2];
    float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > radius) radius = len;
  }
}

// Scales every vertex position by 25 about the origin. The box, centre and radii stay as they
// were, so CalculateSizeData has to run again for them to match the vertices.
void TAV_Ms3d_model::Center() {
  for (uint32_t i = 0; i < num_vertices; i++)
    for (int k = 0; k < 3; k++) vertices[i].position[k] *= 25.0f;
}

// Sets ready_state, which Loaded returns. Load also treats a non-zero value as content to unload
// first.
void TAV_Ms3d_model::LoadedForce() { ready_state = 1; }
uint8_t TAV_Ms3d_model::Thread() { return threaded_load; }
uint8_t TAV_Ms3d_model::Loaded() { return ready_state; }
uint8_t TAV_Ms3d_model::LoadedSurface() { return surface_state; }

// The folder of a model path: up to and including its last '/', else its last '\'.
static size_t FolderLength(const char* modelPath) {
  // Example: "data/models/tree.ms3d" gives 12, the length of "data/models/". A '/' is used even
  // when a '\' comes after it, so "a/b\c.ms3d" keeps "a/". A path with no separator gives 0.
  if (!modelPath) return 0;
  const char* slash = strrchr(modelPath, '/');
  if (!slash) slash = strrchr(modelPath, '\\');
  return slash ? static_cast<size_t>(slash - modelPath) + 1 : 0;
}

// Returns a new[] buffer that the caller owns and frees with delete[]. It holds the model's folder
// followed by name, or is null for a null or empty name. Example: "skin.png" with model path
// "data/tree.ms3d" gives "data/skin.png".
char* TAV_Ms3d_model::GetFilePath(const char* name, const char* modelPath) {
  if (!name || !name[0]) return nullptr;
  size_t folder = FolderLength(modelPath);
  size_t len = strlen(name);
  char* out = new char[folder + len + 1];
  if (folder) memcpy(out, modelPath, folder);
  memcpy(out + folder, name, len + 1);
  return out;
}

// For a null or empty name, out keeps its current value. Otherwise out is simply assigned the
// buffer from GetFilePath.
void TAV_Ms3d_model::PrepareFilePath(char*& out, const char* name, const char* modelPath) {
  if (!name || !name[0]) return;
  out = GetFilePath(name, modelPath);
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

uint16_t TAV_Ms3d_model::GetNumGroups() const { return num_groups; }
uint16_t TAV_Ms3d_model::GetNumMaterials() const { return num_materials; }
uint16_t TAV_Ms3d_model::GetNumJoints() const { return num_joints; }
uint32_t TAV_Ms3d_model::GetNumTriangles() const { return num_triangles; }
uint32_t TAV_Ms3d_model::GetNumVertices() const { return num_vertices; }

// Each index getter returns null when its array is missing or the index is out of range. The name
// and count helpers below build their own null handling on this.
ms3d_group_t* TAV_Ms3d_model::GetGroup(int i) {
  return (groups && i >= 0 && i < num_groups) ? &groups[i] : nullptr;
}
ms3d_material_t* TAV_Ms3d_model::GetMaterial(int i) {
  return (materials && i >= 0 && i < num_materials) ? &materials[i] : nullptr;
}
ms3d_joint_t* TAV_Ms3d_model::GetJoint(int i) {
  return (joints && i >= 0 && i < num_joints) ? &joints[i] : nullptr;
}
ms3d_triangle_t* TAV_Ms3d_model::GetTriangle(unsigned int i) {
  return (triangles && i < num_triangles) ? &triangles[i] : nullptr;
}
ms3d_vertex_t* TAV_Ms3d_model::GetVertex(int i) {
  return (vertices && i >= 0 && static_cast<uint32_t>(i) < num_vertices) ? &vertices[i] : nullptr;
}

// A bad group index gives a triangle count of 0.
int TAV_Ms3d_model::GetGroupNumTriangles(int group) {
  ms3d_group_t* g = GetGroup(group);
  return g ? static_cast<int>(g->num_triangles) : 0;
}
int TAV_Ms3d_model::GetGroupNumTriangles(ms3d_group_t* group) {
  return group ? static_cast<int>(group->num_triangles) : 0;
}

// A bad group, a null index array or k past the group's triangles all give 0, which looks the same
// as triangle 0.
int TAV_Ms3d_model::GetGroupTriangleIndex(int group, unsigned int k) {
  return GetGroupTriangleIndex(GetGroup(group), k);
}
int TAV_Ms3d_model::GetGroupTriangleIndex(ms3d_group_t* group, unsigned int k) {
  if (!group || !group->triangle_indices || k >= group->num_triangles) return 0;
  return group->triangle_indices[k];
}

int TAV_Ms3d_model::GetTriangleVertexIndex(unsigned int triangle, int corner) {
  return GetTriangleVertexIndex(GetTriangle(triangle), corner);
}
// Corners are 0 to 2. Any other corner, or a null or out-of-range triangle, gives -1.
int TAV_Ms3d_model::GetTriangleVertexIndex(ms3d_triangle_t* triangle, int corner) {
  if (!triangle || corner < 0 || corner > 2) return -1;
  return triangle->vertex_indices[corner];
}

// A bad group index gives 0 here, while the pointer overload returns -1 for a null group.
int TAV_Ms3d_model::GetGroupMaterialIndex(int group) {
  ms3d_group_t* g = GetGroup(group);
  return g ? g->material_index : 0;
}
int TAV_Ms3d_model::GetGroupMaterialIndex(ms3d_group_t* group) {
  return group ? group->material_index : -1;
}

// Returns the group's num_corners, or -1 for a bad group.
int TAV_Ms3d_model::GetGroupNumVertices(int group) {
  ms3d_group_t* g = GetGroup(group);
  return g ? static_cast<int>(g->num_corners) : -1;
}
int TAV_Ms3d_model::GetGroupNumVertices(ms3d_group_t* group) {
  return group ? static_cast<int>(group->num_corners) : -1;
}

char* TAV_Ms3d_model::GetGroupName(int group) { return GetGroupName(GetGroup(group)); }
char* TAV_Ms3d_model::GetGroupName(ms3d_group_t* group) { return group ? group->name : nullptr; }
char* TAV_Ms3d_model::GetMaterialName(int m) { return GetMaterialName(GetMaterial(m)); }
char* TAV_Ms3d_model::GetMaterialName(ms3d_material_t* m) { return m ? m->name : nullptr; }
char* TAV_Ms3d_model::GetJointName(int j) { return GetJointName(GetJoint(j)); }
char* TAV_Ms3d_model::GetJointName(ms3d_joint_t* j) { return j ? j->name : nullptr; }
char* TAV_Ms3d_model::GetMaterialComment(int m) { return GetMaterialComment(GetMaterial(m)); }
char* TAV_Ms3d_model::GetMaterialComment(ms3d_material_t* m) { return m ? m->comment : nullptr; }
char* TAV_Ms3d_model::GetJointComment(int j) { return GetJointComment(GetJoint(j)); }
char* TAV_Ms3d_model::GetJointComment(ms3d_joint_t* j) { return j ? j->comment : nullptr; }

int TAV_Ms3d_model::GetJointParent(int joint) {
  ms3d_joint_t* j = GetJoint(joint);
  return j ? j->parent : -1;
}

// An out-of-range vertex or a null out writes nothing. Otherwise exactly three floats are copied.
void TAV_Ms3d_model::GetVertexPosition(unsigned int vertex, float* out) {
  if (vertex >= num_vertices || !vertices) return;
  GetVertexPosition(&vertices[vertex], out);
}
void TAV_Ms3d_model::GetVertexPosition(ms3d_vertex_t* vertex, float* out) {
  if (!vertex || !out) return;
  memcpy(out, vertex->position, sizeof(float) * 3);
}

float TAV_Ms3d_model::GetJointSize() const { return joint_size; }
int TAV_Ms3d_model::GetTransparencyMode() const { return transparency_mode; }
float TAV_Ms3d_model::GetAlphaRef() const { return alpha_ref; }

// A null string on either side never matches. A search for a null name or null text therefore
// finds nothing and returns -1.
static bool Same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }
static bool Holds(const char* text, const char* part) {
  return text && part && strstr(text, part) != nullptr;
}

// Returns the first match, so a later element with the same name is never found by name.
int TAV_Ms3d_model::FindGroupByName(char const* name) {
  for (int i = 0; groups && i < num_groups; i++)
    if (Same(groups[i].name, name)) return i;
  return -1;
}
int TAV_Ms3d_model::FindMaterialByName(char const* name) {
  for (int i = 0; materials && i < num_materials; i++)
    if (Same(materials[i].name, name)) return i;
  return -1;
}
int TAV_Ms3d_model::FindJointByName(char const* name) {
  for (int i = 0; joints && i < num_joints; i++)
    if (Same(joints[i].name, name)) return i;
  return -1;
}
// Comment searches match substrings: the text "hand" finds a comment such as "left hand grip".
int TAV_Ms3d_model::FindGroupByComment(char const* text) {
  for (int i = 0; groups && i < num_groups; i++)
    if (Holds(groups[i].comment, text)) return i;
  return -1;
}
int TAV_Ms3d_model::FindMaterialByComment(char const* text) {
  for (int i = 0; materials && i < num_materials; i++)
    if (Holds(materials[i].comment, text)) return i;
  return -1;
}
int TAV_Ms3d_model::FindJointByComment(char const* text) {
  for (int i = 0; joints && i < num_joints; i++)
    if (Holds(joints[i].comment, text)) return i;
  return -1;
}

// The animated position is the translation column of matrix_global, entry [k][3] for rows 0 to 2.
// GetJointStaticPosition instead copies the stored rest position.
bool TAV_Ms3d_model::GetJointPosition(int joint, float* out) {
  ms3d_joint_t* j = GetJoint(joint);
  if (!j || !out) return false;
  for (int k = 0; k < 3; k++) out[k] = j->matrix_global[k][3];
  return true;
}

bool TAV_Ms3d_model::GetJointStaticPosition(int joint, float* out) {
  ms3d_joint_t* j = GetJoint(joint);
  if (!j || !out) return false;
  memcpy(out, j->position, sizeof(float) * 3);
  return true;
}

// Returns the joint index or -1, and out is written only when the joint is found. The three
// siblings below work the same way.
int TAV_Ms3d_model::GetJointPositionByName(char const* name, float* out) {
  int j = FindJointByName(name);
  if (j >= 0) GetJointPosition(j, out);
  return j;
}
int TAV_Ms3d_model::GetJointPositionByComment(char const* text, float* out) {
  int j = FindJointByComment(text);
  if (j >= 0) GetJointPosition(j, out);
  return j;
}
int TAV_Ms3d_model::GetJointStaticPositionByName(char const* name, float* out) {
  int j = FindJointByName(name);
  if (j >= 0) GetJointStaticPosition(j, out);
  return j;
}
int TAV_Ms3d_model::GetJointStaticPositionByComment(char const* text, float* out) {
  int j = FindJointByComment(text);
  if (j >= 0) GetJointStaticPosition(j, out);
  return j;
}

// Counts a numbered family: each joint is tested against the text for the next number only.
static int CountFamily(ms3d_joint_t* joints, int count, bool byComment, const char* prefix,
                       const char* format) {
  // Example with prefix "bone" and format "%s%d": joints named bone0, bone2 and bone1 in that
  // order give 2. bone0 matches, bone2 lacks "bone1", and then bone1 matches. Substring tests also
  // let "bone10" count as "bone1".
  if (!joints || !prefix || !format) return 0;
  int found = 0;
  char text[64];
  for (int i = 0; i < count; i++) {
    const char* field = byComment ? joints[i].comment : joints[i].name;
    if (!field) continue;
    // The format must take a string and then an int, in that order. The built text is cut to 63
    // characters.
    snprintf(text, sizeof(text), format, prefix, found);
    if (strstr(field, text)) found++;
  }
  return found;
}

int TAV_Ms3d_model::GetJointDataPrefixByName(char const* prefix, char const* format) {
  return CountFamily(joints, num_joints, false, prefix, format);
}
int TAV_Ms3d_model::GetJointDataPrefixByComment(char const* prefix, char const* format) {
  return CountFamily(joints, num_joints, true, prefix, format);
}

// Whether a vertex belongs to a joint: its first bone, or an extra bone above the weight.
static bool VertexOfJoint(const ms3d_vertex_t& v, int joint, char minWeight) {
  // The first bone always counts, whatever its weight. An extra bone counts only when its weight
  // is strictly above minWeight, compared as signed ints. With minWeight 50, a weight of 50 does
  // not count and 51 does.
  if (v.bone == joint) return true;
  for (int i = 0; i < 3; i++)
    if (v.extra_bones[i] == joint && static_cast<int>(v.weights[i]) > static_cast<int>(minWeight))
      return true;
  return false;
}

// Counts the same vertices that GetJointVertex copies. A caller sizes out from this count, using
// the same name and minWeight. An unknown joint gives 0.
int TAV_Ms3d_model::GetJointVertexNum(const char* jointName, char minWeight) {
  int joint = FindJointByName(jointName);
  if (joint < 0) return 0;
  int n = 0;
  for (uint32_t i = 0; vertices && i < num_vertices; i++)
    if (VertexOfJoint(vertices[i], joint, minWeight)) n++;
  return n;
}

int TAV_Ms3d_model::GetJointVertex(const char* jointName, char minWeight, float** out) {
  int joint = FindJointByName(jointName);
  if (joint < 0) return -1;
  // With a null out, the call only reports the joint index and copies nothing.
  if (!out) return joint;
  int n = 0;
  for (uint32_t i = 0; vertices && i < num_vertices; i++)
    if (VertexOfJoint(vertices[i], joint, minWeight)) {
      // out needs as many entries as GetJointVertexNum reports, and each entry must hold three
      // floats.
      memcpy(out[n], vertices[i].position, sizeof(float) * 3);
      n++;
    }
  return joint;
}

// Builds the eight box corners from box_min (a) and box_max (b). Corners 0 to 3 go around the
// min-y face and 4 to 7 around the max-y face. Corner 4 sits above 3, 5 above 2, 6 above 1 and 7
// above 0. c needs 8 rows.
void TAV_Ms3d_model::BuilidVertexBox(float (*c)[3]) {
  if (!c) return;
  const float* a = box_min;
  const float* b = box_max;
  const float pts[8][3] = {{a[0], a[1], a[2]}, {b[0], a[1], a[2]}, {b[0], a[1], b[2]},
                           {a[0], a[1], b[2]}, {a[0], b[1], b[2]}, {b[0], b[1], b[2]},
                           {b[0], b[1], a[2]}, {a[0], b[1], a[2]}};
  memcpy(c, pts, sizeof(pts));
}

// A bad material index is ignored without a report, and the same holds for the End variant.
void TAV_Ms3d_model::AssignUserShaderProgramBeg(int material, TAV_Ms3d_GroupCallback cb) {
  ms3d_material_t* m = GetMaterial(material);
  if (m) m->shader_begin = cb;
}
void TAV_Ms3d_model::AssignUserShaderProgramEnd(int material, TAV_Ms3d_GroupCallback cb) {
  ms3d_material_t* m = GetMaterial(material);
  if (m) m->shader_end = cb;
}

// Both outputs are cleared first, so a part the path utilities cannot extract comes back empty.
void tav_ms3d::SplitModelPath(const char* path, std::string& folder, std::string& name) {
  folder.clear();
  name.clear();
  if (!path) return;
  // Room for the whole path: a long folder must not come back empty and send the caller to the
  // working folder; callers check the lengths they allow.
  std::string buf(strlen(path) + 1, '\0');
  // Each part is taken only when its utility reports success. The buffer is reused for both calls.
  if (TAV_GetPathName(path, &buf[0], buf.size())) folder = buf.c_str();
  if (TAV_GetNameFromPath(path, &buf[0], buf.size())) name = buf.c_str();
}

// ---------------------------------------------------------------------------------------------
// Sub-models
// ---------------------------------------------------------------------------------------------

bool TAV_Ms3d_model::InitLods(int n) {
  // Any old lods pointer is overwritten without being deleted, so DeleteLods has to run first when
  // one exists. A non-positive n or a failed allocation leaves a count of 0 and a null array.
  num_lods = 0;
  lods = nullptr;
  if (n <= 0) return false;
  // The nothrow form yields null instead of throwing, so an allocation failure becomes a false
  // return.
  lods = new (std::nothrow) TAV_Ms3d_model[n];
  if (!lods) return false;
  num_lods = n;
  return true;
}

// delete[] runs each sub-model's destructor, which calls Unload(0) on it.
void TAV_Ms3d_model::DeleteLods() {
  delete[] lods;
  lods = nullptr;
  num_lods = 0;
}

int TAV_Ms3d_model::GetNumLods() { return num_lods; }
TAV_Ms3d_model* TAV_Ms3d_model::GetLod(int i) {
  return (lods && i >= 0 && i < num_lods) ? &lods[i] : nullptr;
}

bool TAV_Ms3d_model::InitElements(int n) {
  // Follows the same rules as InitLods: the old pointer is dropped without being deleted, and
  // failure leaves 0 and null.
  num_elements = 0;
  elements = nullptr;
  if (n <= 0) return false;
  elements = new (std::nothrow) TAV_Ms3d_model[n];
  if (!elements) return false;
  num_elements = n;
  return true;
}

void TAV_Ms3d_model::DeleteElements() {
  delete[] elements;
  elements = nullptr;
  num_elements = 0;
}

int TAV_Ms3d_model::GetNumElements() { return num_elements; }
TAV_Ms3d_model* TAV_Ms3d_model::GetElement(int i) {
  return (elements && i >= 0 && i < num_elements) ? &elements[i] : nullptr;
}

// Either both arrays exist or neither does. If one allocation fails, both are freed and false is
// returned with a count of 0.
bool TAV_Ms3d_model::InitLinks(int n) {
  num_links = 0;
  link_joints = nullptr;
  link_models = nullptr;
  if (n <= 0) return false;
  link_joints = new (std::nothrow) int32_t[n];
  link_models = new (std::nothrow) TAV_Ms3d_model*[n];
  if (!link_joints || !link_models) {
    delete[] link_joints;
    delete[] link_models;
    link_joints = nullptr;
    link_models = nullptr;
    return false;
  }
  // Slots start empty, with joint -1 and a null model. GetLinkJointNum and GetLink report exactly
  // these values for an empty slot.
  for (int i = 0; i < n; i++) {
    link_joints[i] = -1;
    link_models[i] = nullptr;
  }
  num_links = n;
  return true;
}

void TAV_Ms3d_model::DeleteLinks() {
  // Only the two arrays are freed. The models the slots pointed to are left alone.
  delete[] link_joints;
  delete[] link_models;
  link_joints = nullptr;
  link_models = nullptr;
  num_links = 0;
}

int TAV_Ms3d_model::GetNumLinks() { return num_links; }

// Resolves the joint by name. A bad slot or an unknown name returns false and leaves the slot
// unchanged.
bool TAV_Ms3d_model::Link(int slot, char const* jointName, TAV_Ms3d_model* model) {
  if (slot < 0 || slot >= num_links) return false;
  int joint = FindJointByName(jointName);
  if (joint < 0) return false;
  link_joints[slot] = joint;
  // The model pointer is stored as given, and null is accepted, so GetLink can return null for a
  // filled slot.
  link_models[slot] = model;
  return true;
}

// The index overload checks the joint against num_joints instead of looking it up by name.
bool TAV_Ms3d_model::Link(int slot, int joint, TAV_Ms3d_model* model) {
  if (slot < 0 || slot >= num_links || joint < 0 || joint >= num_joints) return false;
  link_joints[slot] = joint;
  link_models[slot] = model;
  return true;
}

// Empties the slot to the same state InitLinks leaves, joint -1 and a null model.
bool TAV_Ms3d_model::UnLink(int slot) {
  if (slot < 0 || slot >= num_links) return false;
  link_joints[slot] = -1;
  link_models[slot] = nullptr;
  return true;
}

TAV_Ms3d_model* TAV_Ms3d_model::GetLink(int slot) {
  if (slot < 0 || slot >= num_links) return nullptr;
  return link_models[slot];
}

int TAV_Ms3d_model::GetLinkJointNum(int slot) {
  if (slot < 0 || slot >= num_links) return -1;
  return link_joints[slot];
}

// Returns only BaseLoad's result. The LOD search that follows never changes it.
bool TAV_Ms3d_model::Load(char const* path, bool deferBuffers) {
  // A model that already holds content is emptied first so nothing it owned leaks.
  if (ready_state != 0 || vertices || triangles || groups || materials || joints || file_path ||
      num_lods || num_elements || num_links)
    Unload(0);
  // busy stays 1 for the whole load, sub-models included, and each return path clears it again.
  busy = 1;
  bool loaded = BaseLoad(path, deferBuffers);
  // Without LOD search or a path, has_lods is not reset here.
  if (!g_ms3d_data.lod_search || !path) {
    busy = 0;
    return loaded;
  }
  std::string folder, name;
  tav_ms3d::SplitModelPath(path, folder, name);
  // These limits keep every LOD path inside the 512-byte buffer: at most 255 + 127 characters,
  // plus "_lod", up to 11 digits, ".ms3d" and the terminator.
  if (folder.size() >= 256 || name.size() >= 128) {
    has_lods = 0;
    busy = 0;
    return loaded;
  }
  auto lodPath = [&](int i) {
    char buf[512];
    // With folder "data/" and name "tree", LOD 0 is "data/tree_lod0.ms3d".
    snprintf(buf, sizeof(buf), "%s%s_lod%d.ms3d", folder.c_str(), name.c_str(), i);
    return std::string(buf);
  };
  int n = 0;
  while (TAV_ExistFile(lodPath(n).c_str())) n++;
  // No LOD files, or a failed allocation, leave has_lods at 0 while the main model's result
  // stands.
  if (n == 0 || !InitLods(n)) {
    has_lods = 0;
  } else {
    // Each sub-model's own Load result is ignored. Because lod_search is still on, each sub-model
    // also probes for its own files, such as tree_lod0_lod0.ms3d when its name part is tree_lod0.
    for (int j = 0; j < n; j++) lods[j].Load(lodPath(j).c_str(), deferBuffers);
    has_lods = 1;
  }
  busy = 0;
  return loaded;
}
