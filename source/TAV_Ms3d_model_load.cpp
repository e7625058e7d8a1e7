// The MilkShape 3D reader (format version 4): the fixed sections, the optional comment, vertex
// extra, joint extra and model extra sections, material side files "material/%s.txt", then the
// module switches, skeleton set-up and render arrays. The file is untrusted: it is read whole and
// decoded field by field, every count, index and length checked against what was read; a bad file
// leaves the record cleared. Leans on the text utilities (side files, paths) and the comment parser.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_bytes.h"
#include "TAV_Ms3d_model_internal.h"
#include "tav_string.h"

namespace {

// A bounded little-endian cursor over the file's bytes; any read past the end fails it for good.
class Cursor : public tav_ms3d::ByteIn<Cursor> {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  size_t left() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool Need(size_t n) {
    if (!ok_ || n > size_ - pos_) ok_ = false;
    return ok_;
  }
  void Fail() { ok_ = false; }
  void Bytes(void* out, size_t n) {
    if (!Need(n)) {
      memset(out, 0, n);
      return;
    }
    memcpy(out, data_ + pos_, n);
    pos_ += n;
  }
  // A fixed-size name field: a new string of the field's size, always terminated inside it.
  char* Name(size_t fieldSize) {
    char* s = new char[fieldSize];
    Bytes(s, fieldSize);
    s[fieldSize - 1] = 0;
    return s;
  }
  // A fixed-size name field copied only when not empty.
  char* OptionalName(size_t fieldSize) {
    char buf[128];
    Bytes(buf, fieldSize);
    buf[fieldSize - 1] = 0;
    return buf[0] ? tav_ms3d::CopyString(buf) : nullptr;
  }
  // Comment text of a checked length: a new string with a terminator.
  char* Text(size_t n) {
    if (!Need(n)) return nullptr;
    char* s = new char[n + 1];
    memcpy(s, data_ + pos_, n);
    s[n] = 0;
    pos_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool ReadWholeFile(FILE* f, std::vector<uint8_t>& out) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;  // no folders or devices
  if (fseek(f, 0, SEEK_END) != 0) return false;
  long size = ftell(f);
  if (size < 0 || fseek(f, 0, SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(size));
  if (size == 0) return true;
  size_t got = fread(out.data(), 1, out.size(), f);
  out.resize(got);
  return true;
}

using tav_ms3d::SetGroupDefaults;
using tav_ms3d::SetMaterialDefaults;

// Replaces an owned comment (the old one is released).
void SetComment(char*& slot, char* text) {
  delete[] slot;
  slot = text;
}

}  // namespace

// Reads one comment list: an int32 count, then entries of index, length and text. Entries for an
// index out of range are read and dropped. False when the list is malformed.
template <typename Store>
static bool ReadCommentList(Cursor& in, int count, Store store) {
  int32_t n = in.I32();
  if (!in.ok() || n < 0 || static_cast<size_t>(n) > in.left() / 8) return false;
  for (int32_t e = 0; e < n; e++) {
    int32_t index = in.I32();
    int32_t length = in.I32();
    if (!in.ok() || length < 0 || static_cast<size_t>(length) > in.left()) return false;
    if (length == 0) continue;
    char* text = in.Text(static_cast<size_t>(length));
    if (!text) return false;
    if (index >= 0 && index < count) store(index, text);
    else delete[] text;
  }
  return true;
}

// The comment section body (sub-version 1). False when malformed.
static bool ReadComments(Cursor& in, TAV_Ms3d_model* model, const char* path) {
  if (!ReadCommentList(in, model->num_groups, [&](int i, char* text) {
        ms3d_group_t& g = model->groups[i];
        SetComment(g.comment, text);
        g.comment_flags = 0;
        TAV_Ms3d_CreateGroupFlag(&g);
      }))
    return false;
  if (!ReadCommentList(in, model->num_materials, [&](int i, char* text) {
        SetComment(model->materials[i].comment, text);
      }))
    return false;
  for (int i = 0; i < model->num_materials; i++) {
    ms3d_material_t& m = model->materials[i];
    char* side = nullptr;
    // A material name is a plain name: one that reaches into other folders gets no side file.
    if (m.name && m.name[0] && !strchr(m.name, '/') && !strchr(m.name, '\\')) {
      std::string name = std::string("material/") + m.name + ".txt";
      char* sidePath = TAV_Ms3d_model::GetFilePath(name.c_str(), path);
      if (sidePath) side = TAV_TextFileRead(sidePath, "rb");
      delete[] sidePath;
    }
    if (side) {
      SetComment(m.comment, tav_ms3d::CopyString(side));
      free(side);
    }
    if (m.comment) TAV_Ms3d_CreateMatrialFlag(&m, m.comment, path);
  }
  if (!ReadCommentList(in, model->num_joints, [&](int i, char* text) {
        SetComment(model->joints[i].comment, text);
      }))
    return false;
  int32_t modelComments = in.I32();
  if (!in.ok() || modelComments < 0) return false;
  if (modelComments == 1) {
    int32_t length = in.I32();
    if (!in.ok() || length < 0 || static_cast<size_t>(length) > in.left()) return false;
    if (length != 0) SetComment(model->comment, in.Text(static_cast<size_t>(length)));
  }
  return in.ok();
}

// Optional sections. Each starts with a sub-version; 0 has no body, the listed ones are read, any
// other stops the reading of optional sections (its layout is unknown). False when a body is cut.
static bool ReadOptionalSections(Cursor& in, TAV_Ms3d_model* model, const char* path) {
  if (in.AtEnd()) return true;
  int32_t version = in.I32();
  if (!in.ok()) return false;
  model->comment_version = version;
  if (version == 1) {
    if (!ReadComments(in, model, path)) return false;
  } else if (version != 0) {
    return true;
  }

  if (in.AtEnd()) return true;
  version = in.I32();
  if (!in.ok()) return false;
  model->vertex_extra_version = version;
  if (version >= 1 && version <= 3) {
    // Joints and weights, then one extra value (2) or two (3).
    size_t each = 6 + 4 * static_cast<size_t>(version - 1);
    if (!in.Need(each * model->num_vertices)) return false;
    for (uint32_t i = 0; i < model->num_vertices; i++) {
      ms3d_vertex_t& v = model->vertices[i];
      for (int k = 0; k < 3; k++) v.extra_bones[k] = in.I8();
      for (int k = 0; k < 3; k++) v.weights[k] = in.U8();
      if (version >= 2) v.extra = in.U32();
      if (version == 3) v.extra2 = in.U32();
    }
  } else if (version != 0) {
    return true;
  }

  if (in.AtEnd()) return true;
  version = in.I32();
  if (!in.ok()) return false;
  model->joint_extra_version = version;
  if (version == 1) {
    if (!in.Need(12 * static_cast<size_t>(model->num_joints))) return false;
    for (int i = 0; i < model->num_joints; i++) in.Floats(model->joints[i].color, 3);
  } else if (version != 0) {
    return true;
  }

  if (in.AtEnd()) return true;
  version = in.I32();
  if (!in.ok()) return false;
  model->model_extra_version = version;
  if (version == 1) {
    if (!in.Need(12)) return false;
    model->joint_size = in.F32();
    model->transparency_mode = in.I32();
    model->alpha_ref = in.F32();
  }
  return in.ok();
}

// The fixed sections. False when a section runs past the end of the file or an index is bad.
static bool ReadFixedSections(Cursor& in, TAV_Ms3d_model* model) {
  // Vertices.
  uint32_t nv = in.U16();
  if (!in.Need(15 * static_cast<size_t>(nv))) return false;
  model->vertices = new ms3d_vertex_t[nv]();
  model->num_vertices = nv;
  for (uint32_t i = 0; i < nv; i++) {
    ms3d_vertex_t& v = model->vertices[i];
    v.flags = in.U8();
    in.Floats(v.position, 3);
    v.bone = in.I8();
    v.reference_count = in.U8();
    for (int k = 0; k < 3; k++) v.extra_bones[k] = -1;
  }
  model->CalculateSizeData();

  // Triangles.
  uint32_t nt = in.U16();
  if (!in.Need(70 * static_cast<size_t>(nt))) return false;
  model->triangles = new ms3d_triangle_t[nt]();
  model->num_triangles = nt;
  for (uint32_t i = 0; i < nt; i++) {
    ms3d_triangle_t& t = model->triangles[i];
    t.flags = in.U16();
    for (int k = 0; k < 3; k++) {
      t.vertex_indices[k] = in.U16();
      if (static_cast<uint32_t>(t.vertex_indices[k]) >= nv) return false;
    }
    for (int k = 0; k < 3; k++) in.Floats(t.normals[k], 3);
    in.Floats(t.s, 3);
    in.Floats(t.t, 3);
    t.smoothing_group = in.U8();
    t.group_index = in.U8();
    for (int k = 0; k < 3; k++) t.neighbours[k] = -1;
  }

  // Groups.
  uint16_t ng = in.U16();
  if (!in.Need(36 * static_cast<size_t>(ng))) return false;
  model->groups = new ms3d_group_t[ng];
  for (int i = 0; i < ng; i++) SetGroupDefaults(model->groups[i], model);
  model->num_groups = ng;
  for (int i = 0; i < ng; i++) {
    ms3d_group_t& g = model->groups[i];
    g.flags = in.U8();
    g.name = in.Name(32);
    uint32_t n = in.U16();
    if (!in.Need(2 * static_cast<size_t>(n) + 1)) return false;
    g.num_triangles = n;
    if (n) g.triangle_indices = new int32_t[n];
    for (uint32_t k = 0; k < n; k++) {
      g.triangle_indices[k] = in.U16();
      if (static_cast<uint32_t>(g.triangle_indices[k]) >= nt) return false;
    }
    g.material_index = in.I8();
  }

  // Materials.
  uint16_t nm = in.U16();
  if (!in.Need(361 * static_cast<size_t>(nm))) return false;
  model->materials = new ms3d_material_t[nm];
  for (int i = 0; i < nm; i++) SetMaterialDefaults(model->materials[i]);
  model->num_materials = nm;
  for (int i = 0; i < nm; i++) {
    ms3d_material_t& m = model->materials[i];
    m.name = in.Name(32);
    in.Floats(m.ambient, 4);
    in.Floats(m.diffuse, 4);
    in.Floats(m.specular, 4);
    in.Floats(m.emissive, 4);
    m.shininess = in.F32();
    m.transparency = in.F32();
    m.mode = (in.U8() & 0x80) ? 1 : 0;
    m.texture = in.OptionalName(128);
    m.alphamap = in.OptionalName(128);
    m.transparent = (m.transparency > 0.0f && m.transparency < 1.0f) ? 1 : 0;
    m.ambient[3] = m.diffuse[3] = m.specular[3] = m.emissive[3] = m.transparency;
  }
  for (int i = 0; i < ng; i++) {
    ms3d_group_t& g = model->groups[i];
    if (g.material_index >= 0 && g.material_index < nm) g.material = &model->materials[g.material_index];
  }

  // Animation values; a rate that is not a finite number of at least 1 becomes 1.
  if (!in.Need(12)) return false;
  float fps = in.F32();
  model->animation_fps = (std::isfinite(fps) && fps >= 1.0f) ? fps : 1.0f;
  model->current_frame = in.F32();
  model->total_frames = in.I32();

  // Joints.
  uint16_t nj = in.U16();
  if (!in.Need(93 * static_cast<size_t>(nj))) return false;
  model->joints = new ms3d_joint_t[nj]();
  model->num_joints = nj;
  for (int i = 0; i < nj; i++) model->joints[i].keyframes = new ms3d_JointKeyFrame_t();
  const float fpsScale = model->animation_fps;
  for (int i = 0; i < nj; i++) {
    ms3d_joint_t& j = model->joints[i];
    j.parent = -1;
    j.flags = in.U8();
    j.name = in.Name(32);
    j.parent_name = in.Name(32);
    in.Floats(j.rotation, 3);
    in.Floats(j.position, 3);
    uint16_t r = in.U16();
    uint16_t p = in.U16();
    if (!in.Need(16 * (static_cast<size_t>(r) + p))) return false;
    ms3d_JointKeyFrame_t* k = j.keyframes;
    k->rotation_keys = new ms3d_JointKey_t[r ? r : 1];
    k->position_keys = new ms3d_JointKey_t[p ? p : 1];
    k->num_rotation_keys = r;
    k->num_position_keys = p;
    for (int n = 0; n < r; n++) {
      k->rotation_keys[n].time = in.F32() * fpsScale;
      in.Floats(k->rotation_keys[n].value, 3);
    }
    for (int n = 0; n < p; n++) {
      k->position_keys[n].time = in.F32() * fpsScale;
      in.Floats(k->position_keys[n].value, 3);
    }
    if (r || p) model->animated = 1;
  }
  return in.ok();
}

namespace tav_ms3d {

void SetGroupDefaults(ms3d_group_t& g, TAV_Ms3d_model* model) {
  memset(&g, 0, sizeof(g));
  g.model = model;
  g.material_index = -1;
  g.visible = 1;
}

void SetMaterialDefaults(ms3d_material_t& m) {
  memset(&m, 0, sizeof(m));
  m.texturing_type[0] = 1;
  m.texturing_type[1] = 1;
  m.texturing_type[2] = 4;
  for (float& f : m.texturing_factor) f = 1;
  m.blend_sfactor = 0x302;
  m.blend_dfactor = 0x303;
  m.alpha_ref = 0.6f;
}

void EmptyForRead(TAV_Ms3d_model& m, bool threaded) {
  const uint8_t wasBusy = m.busy;
  if (m.ready_state != 0 || m.vertices || m.triangles || m.groups || m.materials || m.joints ||
      m.file_path || m.comment || m.lods || m.elements || m.link_joints || m.link_models)
    m.BaseUnload();
  m.Clear();
  m.busy = wasBusy;
  m.threaded_load = threaded;
}

void DropPartialRead(TAV_Ms3d_model& m) {
  m.owns_keyframes = 1;
  m.DeleteJoints();
  m.DeleteGroups();
  m.DeleteMaterials();
  delete[] m.vertices;
  m.vertices = nullptr;
  delete[] m.triangles;
  m.triangles = nullptr;
  delete[] m.comment;
  m.comment = nullptr;
  delete[] m.file_path;
  m.file_path = nullptr;
  const uint8_t busy = m.busy;
  m.Clear();
  m.busy = busy;
}

void TakeModuleSwitches(TAV_Ms3d_model& m) {
  m.use_buffers = g_ms3d_data.buffer_objects;
  m.transition_enabled = g_ms3d_data.transitions;
  m.gpu_skinning = g_ms3d_data.update_animation_mode;
  if (m.use_buffers && (g_ms3d_data.bone_id_buffers || g_ms3d_data.weight_buffers)) {
    m.joint_matrices = new float[16 * static_cast<size_t>(m.num_joints) + 16]();
    m.owns_joint_matrices = 1;
  }
  m.depth_mask_mode = 0;
}

void BuildRenderState(TAV_Ms3d_model& m, bool threaded) {
  if (!threaded) m.ready_state = 1;
  m.SetupJoints();
  m.ArrayBuffer();
  if (!m.use_buffers || threaded) m.ready_state = 1;
}

}  // namespace tav_ms3d

bool TAV_Ms3d_model::BaseLoad(const char* path, bool threaded) {
  threaded_load = threaded;
  if (!path) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  bool read = ReadWholeFile(f, bytes);
  fclose(f);
  // A folder, a device or an unreadable file counts as one that cannot be opened: the record
  // stays as it was.
  if (!read) return false;

  tav_ms3d::EmptyForRead(*this, threaded);

  Cursor in(bytes.data(), bytes.size());
  char id[10];
  in.Bytes(id, 10);
  int32_t version = in.I32();
  if (!in.ok() || memcmp(id, "MS3D000000", 10) != 0 || version != 4) return false;

  file_path = tav_ms3d::CopyString(path);
  if (!ReadFixedSections(in, this) || !ReadOptionalSections(in, this, path)) {
    tav_ms3d::DropPartialRead(*this);
    return false;
  }
  // The keyframe records are marked owned by the skeleton set-up once it has their tangents.

  tav_ms3d::TakeModuleSwitches(*this);
  if (g_ms3d_data.shadow) {
    if (g_ms3d_data.shadow_cache) {
      std::string cache = tav_ms3d::ShadowCachePath(path);
      if (!LoadShadowDataCache(cache.c_str())) {
        GenerateShadowVolume();
        SaveShadowDataCache(cache.c_str());
      }
    } else {
      GenerateShadowVolume();
    }
    ArrayShadowBuffer();
  }
  tav_ms3d::BuildRenderState(*this, threaded);
  return true;
}
