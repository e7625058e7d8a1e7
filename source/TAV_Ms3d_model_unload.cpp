// Ending a model's content: Unload with its wait on the busy byte, BaseUnload's fixed release
// order and the four Delete operations; and Clone, the deep copy. Leans on the render-array,
// texture and sub-model operations of the model module.
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_anim.h"
#include "TAV_Ms3d_model_internal.h"
#include "TAV_Ms3d_model_texture.h"
#include "mathlib.h"
#include "tav_image.h"
#include "tav_sys.h"

// Waits for the busy byte to clear before releasing anything. With tries nonzero it polls once per
// TAV_Delay(1) and gives up once count exceeds tries: tries = 2 allows three delays (count 0, 1,
// 2), and the check at count 3 returns false. With tries zero a busy model refuses at once. On
// success it unloads the sub-models and then runs BaseUnload.
bool TAV_Ms3d_model::Unload(unsigned tries) {
  if (tries != 0) {
    unsigned count = 0;
    while (busy == 1) {
      if (count > tries) return false;
      TAV_Delay(1);
      count++;
    }
  } else if (busy == 1) {
    return false;
  }
  // Cleared before anything is freed, so the model already reads as not ready while its arrays go.
  ready_state = 0;
  if (has_lods && lods)
    for (int i = 0; i < num_lods; i++) lods[i].Unload(0);
  if (elements)
    for (int i = 0; i < num_elements; i++) elements[i].Unload(0);
  BaseUnload();
  return true;
}

// Releases render arrays and shadow buffer, surfaces and textures, then joints, groups and
// materials with their strings, then the plain arrays, and last the sub-model and link lists
// before Clear. Each delete[] is followed by a nullptr store, so running it again or cloning into
// the model afterwards finds nothing to free twice.
void TAV_Ms3d_model::BaseUnload() {
  FreeArrayBuffer();
  FreeArrayShadowBuffer();
  FreeSurfaces();
  FreeTextures();
  DeleteJoints();
  DeleteGroups();
  DeleteMaterials();
  delete[] vertices;
  vertices = nullptr;
  delete[] triangles;
  triangles = nullptr;
  delete[] comment;
  comment = nullptr;
  delete[] file_path;
  file_path = nullptr;
  delete[] shadow_records;
  shadow_records = nullptr;
  delete[] joint_matrices;
  joint_matrices = nullptr;
  DeleteLods();
  DeleteLinks();
  DeleteElements();
  Clear();
}

// Returns early only when there is neither a count nor an array. Each joint's three strings are
// freed and nulled, and its keyframe record goes to DropKeyFrame, together with whether this model
// owns keyframes. total_frames and animation_fps are reset even when the array was already null;
// num_joints itself is left unchanged here.
void TAV_Ms3d_model::DeleteJoints() {
  if (num_joints == 0 && !joints) return;
  if (joints) {
    for (int i = 0; i < num_joints; i++) {
      ms3d_joint_t& j = joints[i];
      delete[] j.name;
      delete[] j.parent_name;
      delete[] j.comment;
      j.name = j.parent_name = j.comment = nullptr;
      // Records that other models still play stay alive for them.
      tav_ms3d::DropKeyFrame(j.keyframes, this, owns_keyframes != 0);
    }
    delete[] joints;
    joints = nullptr;
  }
  total_frames = 0;
  animation_fps = 0;
}

// Without a groups array nothing is done; num_groups is left unchanged.
void TAV_Ms3d_model::DeleteGroups() {
  if (!groups) return;
  for (int i = 0; i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    delete[] g.name;
    delete[] g.triangle_indices;
    delete[] g.comment;
    g.name = g.comment = nullptr;
    g.triangle_indices = nullptr;
  }
  delete[] groups;
  groups = nullptr;
}

// Per material, frees the name, each slot's name string and surface, and the comment. The textures
// themselves were already released by FreeTextures earlier in BaseUnload.
void TAV_Ms3d_model::DeleteMaterials() {
  if (!materials) return;
  for (int i = 0; i < num_materials; i++) {
    ms3d_material_t& m = materials[i];
    delete[] m.name;
    m.name = nullptr;
    for (int s = 0; s < TAV_MS3D_SLOTS; s++) {
      // SlotName yields a reference, since it is assigned below, so the pointer stored in the
      // material is the one cleared.
      delete[] m.SlotName(s);
      m.SlotName(s) = nullptr;
      if (m.surfaces[s]) TAV_FreeSurface(m.surfaces[s]);
      m.surfaces[s] = nullptr;
    }
    delete[] m.comment;
    m.comment = nullptr;
  }
  delete[] materials;
  materials = nullptr;
}

// Acts only when this model owns its keyframes. Each joint's record is dropped as owner, and the
// animation counters and the ownership flag are reset; the joints stay. Because owns_keyframes
// ends at 0, a second call returns at once.
void TAV_Ms3d_model::DeleteJointKeyFrame() {
  if (!owns_keyframes) return;
  for (int i = 0; joints && i < num_joints; i++)
    tav_ms3d::DropKeyFrame(joints[i].keyframes, this, true);
  animated = 0;
  total_frames = 0;
  animation_fps = 0;
  owns_keyframes = 0;
}

// ---------------------------------------------------------------------------------------------
// Clone
// ---------------------------------------------------------------------------------------------

namespace {

// Bytewise copy, so T must be copyable with memcpy. Returns null for a null source or a zero
// count; callers zero their stored count when the source array is null so that pointer and count
// agree.
template <typename T>
T* CopyArray(const T* source, size_t count) {
  if (!source || count == 0) return nullptr;
  T* out = new T[count];
  memcpy(static_cast<void*>(out), source, sizeof(T) * count);
  return out;
}

// Whether `model` is `tree` or one of its level-of-detail or element models, at any depth.
bool InTree(const TAV_Ms3d_model* tree, const TAV_Ms3d_model* model, int depth = 0) {
  // Recursion stops past 32 levels and treats anything deeper as outside the tree, so a cyclic or
  // very deep sub-model chain cannot recurse without end.
  if (!tree || depth > 32) return false;
  if (tree == model) return true;
  for (int i = 0; tree->lods && i < tree->num_lods; i++)
    if (InTree(&tree->lods[i], model, depth + 1)) return true;
  for (int i = 0; tree->elements && i < tree->num_elements; i++)
    if (InTree(&tree->elements[i], model, depth + 1)) return true;
  return false;
}

ms3d_JointKeyFrame_t* CloneKeyFrame(const ms3d_JointKeyFrame_t* source) {
  if (!source) return nullptr;
  ms3d_JointKeyFrame_t* k = new ms3d_JointKeyFrame_t();
  // Counts drop to 0 where the source array is missing, matching the null CopyArray returns;
  // ComputeTangents then runs on the copy instead of copying derived data.
  k->num_rotation_keys = source->rotation_keys ? source->num_rotation_keys : 0;
  k->num_position_keys = source->position_keys ? source->num_position_keys : 0;
  k->rotation_keys = CopyArray(source->rotation_keys, k->num_rotation_keys);
  k->position_keys = CopyArray(source->position_keys, k->num_position_keys);
  tav_ms3d::ComputeTangents(k);
  return k;
}

}  // namespace

// Fails without touching anything when source is null or either model's tree contains the other.
// It also fails when this model is busy, and after emptying this model when the source was never
// loaded. Otherwise it deep-copies arrays, strings and materials, holds one texture reference per
// owned texture, and clones or borrows keyframes. It then builds its own render arrays, rebuilds
// the rest pose and clones sub-models recursively. It returns true even if a sub-model clone
// fails.
bool TAV_Ms3d_model::Clone(TAV_Ms3d_model* source) {
  // A model cannot become a copy of itself, nor of a model it would free on the way.
  if (!source || InTree(this, source) || InTree(source, this)) return false;
  // tries 0: a busy model is not waited for.
  if (!Unload(0)) return false;
  Clear();
  // A record that was never loaded has nothing to copy: this model stays empty.
  if (!source->file_path) return false;
  using tav_ms3d::CopyString;

  file_path = CopyString(source->file_path);

  // The count is taken only when the array exists, so a null source array yields count 0, not a
  // count over nothing.
  num_vertices = source->vertices ? source->num_vertices : 0;
  vertices = CopyArray(source->vertices, num_vertices);
  radius_origin = source->radius_origin;
  radius = source->radius;
  memcpy(center, source->center, sizeof(center));
  memcpy(box_min, source->box_min, sizeof(box_min));
  memcpy(box_max, source->box_max, sizeof(box_max));

  num_triangles = source->triangles ? source->num_triangles : 0;
  triangles = CopyArray(source->triangles, num_triangles);

  num_groups = source->groups ? source->num_groups : 0;
  // Value-initialised with (), so fields not assigned below, such as material, start null.
  if (num_groups) groups = new ms3d_group_t[num_groups]();
  for (int i = 0; i < num_groups; i++) {
    const ms3d_group_t& s = source->groups[i];
    ms3d_group_t& g = groups[i];
    g.model = this;
    g.comment = CopyString(s.comment);
    g.name = CopyString(s.name);
    g.triangle_indices = CopyArray(s.triangle_indices, s.num_triangles);
    // A group whose source has a count but no index array ends with 0 triangles.
    g.num_triangles = g.triangle_indices ? s.num_triangles : 0;
    g.comment_flags = s.comment_flags;
    g.flags = s.flags;
    g.visible = s.visible;
    g.material_index = s.material_index;
  }

  num_materials = source->materials ? source->num_materials : 0;
  if (num_materials) materials = new ms3d_material_t[num_materials];
  for (int i = 0; i < num_materials; i++) {
    const ms3d_material_t& s = source->materials[i];
    ms3d_material_t& m = materials[i];
    // This also copies the name, comment, slot-name and surface pointers; each is overwritten
    // below so this model never frees the source's.
    m = s;  // colours, factors, blend and texturing state, callbacks, GL names
    m.name = CopyString(s.name);
    m.comment = CopyString(s.comment);
    for (int slot = 0; slot < TAV_MS3D_SLOTS; slot++) {
      // Surfaces are not shared: the slot starts without one, its state at 0.
      m.surfaces[slot] = nullptr;
      m.surface_state[slot] = 0;
      // Names as stored: this model resolves them against the same folder as the source.
      m.SlotName(slot) = CopyString(const_cast<ms3d_material_t&>(s).SlotName(slot));
      // Exactly one reference of its own per owned texture, whatever the texture is; without one
      // the slot holds nothing rather than a texture it could lose.
      uint32_t& id = m.SlotId(slot);
      if (id != 0 && m.texture_owned[slot] && !tav_ms3d::HoldTexture(id)) {
        id = 0;
        m.texture_owned[slot] = 0;
      }
    }
  }
  // Linked only after every material exists. An out-of-range index leaves material null, from the
  // value-initialisation above.
  for (int i = 0; i < num_groups; i++) {
    ms3d_group_t& g = groups[i];
    if (g.material_index >= 0 && g.material_index < num_materials)
      g.material = &materials[g.material_index];
  }

  last_time = source->last_time;
  begin_frame = source->begin_frame;
  end_frame = source->end_frame;
  animation_fps = source->animation_fps;
  current_frame = source->current_frame;
  total_frames = source->total_frames;
  loop_animation = source->loop_animation;
  done_state = source->done_state;
  // Copied before the joint loop, whose keyframe branch depends on it.
  owns_keyframes = source->owns_keyframes;
  num_joints = source->joints ? source->num_joints : 0;
  animated = source->animated;

  if (num_joints) joints = new ms3d_joint_t[num_joints];
  for (int i = 0; i < num_joints; i++) {
    const ms3d_joint_t& s = source->joints[i];
    ms3d_joint_t& j = joints[i];
    // Copies the string and keyframe pointers too; the strings are replaced next and keyframes are
    // handled by ownership.
    j = s;  // pose, colour, flags, rest rotation and position, parent, matrices
    j.comment = CopyString(s.comment);
    j.name = CopyString(s.name);
    j.parent_name = CopyString(s.parent_name);
    // An owning model gets its own keyframe records. Otherwise it shares the source's and
    // registers as a borrower, which DeleteJoints later undoes through DropKeyFrame with the owner
    // flag false.
    if (owns_keyframes) {
      j.keyframes = CloneKeyFrame(s.keyframes);
    } else {
      j.keyframes = s.keyframes;
      if (j.keyframes) tav_ms3d::BorrowKeyFrame(j.keyframes, this);
    }
  }

  transition_enabled = source->transition_enabled;
  transition_running = source->transition_running;
  pending_start = source->pending_start;
  pending_begin = source->pending_begin;
  pending_end = source->pending_end;
  // The pending model pointer is shared with the source, not cloned.
  pending_model = source->pending_model;
  pending_joint_animation = source->pending_joint_animation;

  extra_uv_sets = source->extra_uv_sets;
  comment = CopyString(source->comment);
  joint_size = source->joint_size;
  transparency_mode = source->transparency_mode;
  alpha_ref = source->alpha_ref;
  diffuse_alpha_color = source->diffuse_alpha_color;
  joint_extra_version = source->joint_extra_version;
  model_extra_version = source->model_extra_version;
  vertex_extra_version = source->vertex_extra_version;
  comment_version = source->comment_version;
  use_buffers = source->use_buffers;
  gpu_skinning = source->gpu_skinning;
  owns_joint_matrices = 0;
  // Copied only when the source owns its matrices, as 16 entries per joint: 20 joints copy 320
  // entries. Otherwise joint_matrices stays null from BaseUnload.
  if (source->owns_joint_matrices && source->joint_matrices && num_joints) {
    joint_matrices = CopyArray(source->joint_matrices, static_cast<size_t>(num_joints) * 16);
    owns_joint_matrices = 1;
  }
  depth_mask_mode = source->depth_mask_mode;
  threaded_load = source->threaded_load;
  surface_state = source->surface_state;

  // Render arrays of its own, with buffer objects unless the source waits for its upload.
  if (threaded_load != 1) ready_state = 1;
  ArrayBuffer();
  if (use_buffers != 1 || threaded_load) ready_state = 1;
  // A second texture-coordinate set is built if any source group has uv1 data or a uv1 buffer.
  bool secondSet = false;
  for (int i = 0; i < num_groups; i++)
    if (source->groups[i].uv1 || source->groups[i].uv1_buffer) secondSet = true;
  if (secondSet) ArrayBufferTexCoord1(true);

  // Rest pose rebuilt from the copied joints; the current pose is the source's.
  for (int i = 0; i < num_joints; i++) {
    ms3d_joint_t& j = joints[i];
    AngleMatrix(j.rotation, j.matrix_local_skeleton);
    for (int k = 0; k < 3; k++) j.matrix_local_skeleton[k][3] = j.position[k];
    if (j.parent >= 0 && j.parent < i)
      R_ConcatTransforms(joints[j.parent].matrix_global_skeleton, j.matrix_local_skeleton,
                         j.matrix_global_skeleton);
    else
      memcpy(j.matrix_global_skeleton, j.matrix_local_skeleton, sizeof(j.matrix_global_skeleton));
  }

  // has_lods follows the source even if InitLods fails and no level is copied.
  has_lods = source->has_lods;
  if (source->lods && source->num_lods > 0 && InitLods(source->num_lods))
    for (int i = 0; i < num_lods; i++) lods[i].Clone(&source->lods[i]);
  if (source->elements && source->num_elements > 0 && InitElements(source->num_elements))
    for (int i = 0; i < num_elements; i++) elements[i].Clone(&source->elements[i]);
  // Link arrays copy pointers only; the linked models are shared with the source.
  if (source->link_joints && source->link_models && source->num_links > 0 &&
      InitLinks(source->num_links)) {
    for (int i = 0; i < num_links; i++) {
      link_joints[i] = source->link_joints[i];
      link_models[i] = source->link_models[i];
    }
  }
  return true;
}
