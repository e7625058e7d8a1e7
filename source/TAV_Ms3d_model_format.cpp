// The MS3D writer: a loaded model back to a MilkShape 3D file of version 4 in the layout the
// reader takes, optional sections included. It refuses what the format's fields cannot hold
// (counts over 16 bits, names too long, indices out of range) instead of truncating it, and
// checks every write and the close. Leans on the C stdio.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_bytes.h"

namespace {

using tav_ms3d::ByteOut;

// Name fields hold the text and its terminator.
constexpr size_t kNameField = 32;
constexpr size_t kTextureField = 128;
constexpr uint32_t kMaxCount16 = 0xFFFF;

bool FitsField(const char* text, size_t field) { return !text || strlen(text) < field; }

bool FitsLength(const char* text) { return !text || strlen(text) <= static_cast<size_t>(INT32_MAX); }

// The reader's bit 7 marks a sphere-mapped material; a cube map is bound at run time and has no
// place in the file, so it is written as a plain material.
uint8_t ModeByte(uint8_t mode) { return mode == 1 ? 0x80 : 0x00; }

// Everything that must hold before a byte is written, beyond what every writer checks.
bool CanSave(const TAV_Ms3d_model& m) {
  if (!tav_ms3d::TablesConsistent(m)) return false;
  if (m.num_vertices > kMaxCount16 || m.num_triangles > kMaxCount16) return false;
  for (int i = 0; i < m.num_groups; i++) {
    const ms3d_group_t& g = m.groups[i];
    if (!FitsField(g.name, kNameField) || !FitsLength(g.comment)) return false;
    if (g.num_triangles > kMaxCount16) return false;
    if (g.material_index < INT8_MIN || g.material_index > INT8_MAX) return false;
  }
  for (int i = 0; i < m.num_materials; i++) {
    const ms3d_material_t& mat = m.materials[i];
    if (!FitsField(mat.name, kNameField) || !FitsField(mat.texture, kTextureField) ||
        !FitsField(mat.alphamap, kTextureField) || !FitsLength(mat.comment))
      return false;
  }
  for (int i = 0; i < m.num_joints; i++) {
    const ms3d_joint_t& j = m.joints[i];
    if (!FitsField(j.name, kNameField) || !FitsField(j.parent_name, kNameField) ||
        !FitsLength(j.comment))
      return false;
  }
  return FitsLength(m.comment);
}

// One comment list: the count of the items that have a comment, then index, length and text.
template <typename Get>
void CommentList(ByteOut& o, int count, Get get) {
  int32_t n = 0;
  for (int i = 0; i < count; i++)
    if (get(i)) n++;
  o.I32(n);
  for (int i = 0; i < count; i++) {
    const char* text = get(i);
    if (!text) continue;
    size_t len = strlen(text);
    o.I32(i);
    o.I32(static_cast<int32_t>(len));
    o.Raw(text, len);
  }
}

void Keys(ByteOut& o, const ms3d_JointKey_t* keys, int n, float fps) {
  for (int i = 0; i < n; i++) {
    o.F32(fps != 0.0f ? keys[i].time / fps : keys[i].time);
    o.Floats(keys[i].value, 3);
  }
}

void Compose(const TAV_Ms3d_model& m, ByteOut& o) {
  o.Raw("MS3D000000", 10);
  o.I32(4);

  o.U16(static_cast<uint16_t>(m.num_vertices));
  for (uint32_t i = 0; i < m.num_vertices; i++) {
    const ms3d_vertex_t& v = m.vertices[i];
    o.U8(v.flags);
    o.Floats(v.position, 3);
    o.I8(v.bone);
    o.U8(v.reference_count);
  }

  o.U16(static_cast<uint16_t>(m.num_triangles));
  for (uint32_t i = 0; i < m.num_triangles; i++) {
    const ms3d_triangle_t& t = m.triangles[i];
    o.U16(t.flags);
    for (int k = 0; k < 3; k++) o.U16(static_cast<uint16_t>(t.vertex_indices[k]));
    for (int k = 0; k < 3; k++) o.Floats(t.normals[k], 3);
    o.Floats(t.s, 3);
    o.Floats(t.t, 3);
    o.U8(t.smoothing_group);
    o.U8(t.group_index);
  }

  o.U16(m.num_groups);
  for (int i = 0; i < m.num_groups; i++) {
    const ms3d_group_t& g = m.groups[i];
    o.U8(g.flags);
    o.Fixed(g.name, kNameField);
    o.U16(static_cast<uint16_t>(g.num_triangles));
    for (uint32_t k = 0; k < g.num_triangles; k++)
      o.U16(static_cast<uint16_t>(g.triangle_indices[k]));
    o.I8(static_cast<int8_t>(g.material_index));
  }

  o.U16(m.num_materials);
  for (int i = 0; i < m.num_materials; i++) {
    const ms3d_material_t& mat = m.materials[i];
    o.Fixed(mat.name, kNameField);
    o.Floats(mat.ambient, 4);
    o.Floats(mat.diffuse, 4);
    o.Floats(mat.specular, 4);
    o.Floats(mat.emissive, 4);
    o.F32(mat.shininess);
    o.F32(mat.transparency);
    o.U8(ModeByte(mat.mode));
    o.Fixed(mat.texture, kTextureField);
    o.Fixed(mat.alphamap, kTextureField);
  }

  o.F32(m.animation_fps);
  o.F32(m.current_frame);
  o.I32(m.total_frames);

  o.U16(m.num_joints);
  for (int i = 0; i < m.num_joints; i++) {
    const ms3d_joint_t& j = m.joints[i];
    o.U8(j.flags);
    o.Fixed(j.name, kNameField);
    o.Fixed(j.parent_name, kNameField);
    o.Floats(j.rotation, 3);
    o.Floats(j.position, 3);
    const ms3d_JointKeyFrame_t* k = j.keyframes;
    const int r = k ? k->num_rotation_keys : 0, p = k ? k->num_position_keys : 0;
    o.U16(static_cast<uint16_t>(r));
    o.U16(static_cast<uint16_t>(p));
    if (r) Keys(o, k->rotation_keys, r, m.animation_fps);
    if (p) Keys(o, k->position_keys, p, m.animation_fps);
  }

  // A sub-version is written only with its body: one whose layout is unknown (the reader stopped
  // there) goes out as 0, so other readers never run off the end of the file.
  o.I32(m.comment_version == 1 ? 1 : 0);
  if (m.comment_version == 1) {
    CommentList(o, m.num_groups, [&](int i) { return m.groups[i].comment; });
    CommentList(o, m.num_materials, [&](int i) { return m.materials[i].comment; });
    CommentList(o, m.num_joints, [&](int i) { return m.joints[i].comment; });
    o.I32(m.comment ? 1 : 0);
    if (m.comment) {
      size_t len = strlen(m.comment);
      o.I32(static_cast<int32_t>(len));
      o.Raw(m.comment, len);
    }
  }

  const int32_t vertexVersion =
      m.vertex_extra_version >= 1 && m.vertex_extra_version <= 3 ? m.vertex_extra_version : 0;
  o.I32(vertexVersion);
  if (vertexVersion != 0) {
    for (uint32_t i = 0; i < m.num_vertices; i++) {
      const ms3d_vertex_t& v = m.vertices[i];
      for (int k = 0; k < 3; k++) o.I8(v.extra_bones[k]);
      for (int k = 0; k < 3; k++) o.U8(v.weights[k]);
      if (vertexVersion >= 2) o.U32(v.extra);
      if (vertexVersion == 3) o.U32(v.extra2);
    }
  }

  o.I32(m.joint_extra_version == 1 ? 1 : 0);
  if (m.joint_extra_version == 1)
    for (int i = 0; i < m.num_joints; i++) o.Floats(m.joints[i].color, 3);

  o.I32(m.model_extra_version == 1 ? 1 : 0);
  if (m.model_extra_version == 1) {
    o.F32(m.joint_size);
    o.I32(m.transparency_mode);
    o.F32(m.alpha_ref);
  }
}

}  // namespace

namespace tav_ms3d {

bool TablesConsistent(const TAV_Ms3d_model& m) {
  if ((m.num_vertices && !m.vertices) || (m.num_triangles && !m.triangles) ||
      (m.num_groups && !m.groups) || (m.num_materials && !m.materials) ||
      (m.num_joints && !m.joints))
    return false;
  for (uint32_t i = 0; i < m.num_triangles; i++)
    for (int k = 0; k < 3; k++) {
      int32_t v = m.triangles[i].vertex_indices[k];
      if (v < 0 || static_cast<uint32_t>(v) >= m.num_vertices) return false;
    }
  for (int i = 0; i < m.num_groups; i++) {
    const ms3d_group_t& g = m.groups[i];
    if (g.num_triangles && !g.triangle_indices) return false;
    for (uint32_t k = 0; k < g.num_triangles; k++) {
      int32_t t = g.triangle_indices[k];
      if (t < 0 || static_cast<uint32_t>(t) >= m.num_triangles) return false;
    }
  }
  for (int i = 0; i < m.num_joints; i++) {
    const ms3d_JointKeyFrame_t* k = m.joints[i].keyframes;
    if (k && ((k->num_rotation_keys && !k->rotation_keys) ||
              (k->num_position_keys && !k->position_keys)))
      return false;
  }
  return true;
}

// Writes bytes as the whole file at path. Every write and the close are checked; a regular file
// left half written is removed, so a failure never leaves a truncated model behind.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = fflush(f) == 0 && ok;
  ok = !ferror(f) && ok;
  ok = fclose(f) == 0 && ok;
  if (!ok) RemoveIfRegular(path);
  return ok;
}

void RemoveIfRegular(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) remove(path);
}

}  // namespace tav_ms3d

bool TAV_Ms3d_model::Save(const char* path) {
  if (!path || !path[0] || !CanSave(*this)) return false;
  ByteOut out;
  Compose(*this, out);
  return tav_ms3d::WriteWholeFile(path, out.bytes);
}
