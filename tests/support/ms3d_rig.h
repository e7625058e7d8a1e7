// Small in-memory model records for the animation, skinning and deformation tests: joints with
// keys, vertices, triangles and groups built directly into a TAV_Ms3d_model the way the reader
// fills it (arrays in array form, owned by the model and released by its Unload).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"

namespace tavtest {

struct Key {
  float time;
  float x, y, z;
};

inline char* NewText(const std::string& s) {
  char* out = new char[s.size() + 1];
  memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

inline ms3d_JointKey_t* NewKeys(const std::vector<Key>& keys) {
  ms3d_JointKey_t* out = new ms3d_JointKey_t[keys.empty() ? 1 : keys.size()]();
  for (size_t i = 0; i < keys.size(); i++) out[i] = {keys[i].time, {keys[i].x, keys[i].y, keys[i].z}};
  return out;
}

struct JointSpec {
  std::string name;
  std::string parent;  // empty for a root
  float rotation[3];
  float position[3];
  std::vector<Key> rotation_keys;
  std::vector<Key> position_keys;
};

// Fills the model's joints (the model must have none) and sets it up as a load does.
inline void BuildSkeleton(TAV_Ms3d_model& m, const std::vector<JointSpec>& specs,
                          int totalFrames = 0, float fps = 15.0f, bool transitions = false) {
  m.num_joints = static_cast<uint16_t>(specs.size());
  m.joints = specs.empty() ? nullptr : new ms3d_joint_t[specs.size()]();
  for (size_t i = 0; i < specs.size(); i++) {
    const JointSpec& s = specs[i];
    ms3d_joint_t& j = m.joints[i];
    j.name = NewText(s.name);
    j.parent_name = NewText(s.parent);
    memcpy(j.rotation, s.rotation, sizeof(j.rotation));
    memcpy(j.position, s.position, sizeof(j.position));
    j.keyframes = new ms3d_JointKeyFrame_t();
    j.keyframes->rotation_keys = NewKeys(s.rotation_keys);
    j.keyframes->position_keys = NewKeys(s.position_keys);
    j.keyframes->num_rotation_keys = static_cast<uint16_t>(s.rotation_keys.size());
    j.keyframes->num_position_keys = static_cast<uint16_t>(s.position_keys.size());
    if (!s.rotation_keys.empty() || !s.position_keys.empty()) m.animated = 1;
  }
  m.total_frames = totalFrames;
  m.animation_fps = fps;
  m.transition_enabled = transitions;
  m.SetupJoints();
}

struct VertexSpec {
  float x, y, z;
  int bone;
  int extra[3];
  int weights[3];
};

// Vertices, the triangles over them (three vertex indices each, normals (0, 0, 1)) and one group
// holding every triangle; the render arrays are built in client memory, or in buffer objects
// (which needs a current GL context).
inline void BuildMesh(TAV_Ms3d_model& m, const std::vector<VertexSpec>& verts,
                      const std::vector<std::vector<int>>& tris, bool buffers = false) {
  m.num_vertices = static_cast<uint32_t>(verts.size());
  m.vertices = new ms3d_vertex_t[verts.size() ? verts.size() : 1]();
  for (size_t i = 0; i < verts.size(); i++) {
    ms3d_vertex_t& v = m.vertices[i];
    v.position[0] = verts[i].x;
    v.position[1] = verts[i].y;
    v.position[2] = verts[i].z;
    v.bone = static_cast<int8_t>(verts[i].bone);
    for (int k = 0; k < 3; k++) {
      v.extra_bones[k] = static_cast<int8_t>(verts[i].extra[k]);
      v.weights[k] = static_cast<uint8_t>(verts[i].weights[k]);
    }
  }
  m.num_triangles = static_cast<uint32_t>(tris.size());
  m.triangles = new ms3d_triangle_t[tris.size() ? tris.size() : 1]();
  for (size_t i = 0; i < tris.size(); i++)
    for (int c = 0; c < 3; c++) {
      m.triangles[i].vertex_indices[c] = tris[i][c];
      m.triangles[i].normals[c][2] = 1.0f;
    }
  m.num_groups = 1;
  m.groups = new ms3d_group_t[1]();
  m.groups[0].name = NewText("mesh");
  m.groups[0].material_index = -1;
  m.groups[0].model = &m;
  m.groups[0].num_triangles = static_cast<uint32_t>(tris.size());
  m.groups[0].triangle_indices = new int32_t[tris.size() ? tris.size() : 1];
  for (size_t i = 0; i < tris.size(); i++) m.groups[0].triangle_indices[i] = static_cast<int32_t>(i);
  m.use_buffers = buffers;
  m.ready_state = 1;
  m.ArrayBuffer();
}

}  // namespace tavtest
