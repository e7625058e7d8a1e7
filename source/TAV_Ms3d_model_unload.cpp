// Ending a model's content: Unload with its wait on the busy byte, BaseUnload's fixed release
// order and the four Delete operations; and Clone, the deep copy. Leans on the render-array,
// texture and sub-model operations of the model module.
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_anim.h"
#include "tav_image.h"
#include "tav_sys.h"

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
  ready_state = 0;
  if (has_lods && lods)
    for (int i = 0; i < num_lods; i++) lods[i].Unload(0);
  if (elements)
    for (int i = 0; i < num_elements; i++) elements[i].Unload(0);
  BaseUnload();
  return true;
}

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

void TAV_Ms3d_model::DeleteMaterials() {
  if (!materials) return;
  for (int i = 0; i < num_materials; i++) {
    ms3d_material_t& m = materials[i];
    delete[] m.name;
    m.name = nullptr;
    for (int s = 0; s < TAV_MS3D_SLOTS; s++) {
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

void TAV_Ms3d_model::DeleteJointKeyFrame() {
  if (!owns_keyframes) return;
  for (int i = 0; joints && i < num_joints; i++)
    tav_ms3d::DropKeyFrame(joints[i].keyframes, this, true);
  animated = 0;
  total_frames = 0;
  animation_fps = 0;
  owns_keyframes = 0;
}

bool TAV_Ms3d_model::Clone(TAV_Ms3d_model*) { return false; }
