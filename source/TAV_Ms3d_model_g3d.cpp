// The engine's packed model format "TAV_Model": a gzip stream holding a loaded model with its
// material settings already parsed, its keys in frames and an optional second texture-coordinate
// set. The stream is untrusted: it is read record by record, every array grows only as its
// records actually arrive, every index is checked and strings are bounded, so a short or hostile
// stream fails at its end and leaves the record cleared. Leans on zlib's gzip files, the module
// switches, the skeleton set-up and the render arrays.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_bytes.h"
#include "TAV_Ms3d_model_internal.h"

const char TAV_ModelName[] = "TAV_Model";
const float TAV_ModelVersion = 1.0f;

namespace {

using tav_ms3d::ByteOut;
using tav_ms3d::SetGroupDefaults;
using tav_ms3d::SetMaterialDefaults;

constexpr size_t kMagicSize = sizeof(TAV_ModelName) - 1;
// Longest string the reader takes (names, texture file names and comments), terminator included.
constexpr int32_t kMaxString = 1 << 20;

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void String(ByteOut& o, const char* text) {
  if (!text) {
    o.I32(0);
    return;
  }
  size_t n = strlen(text) + 1;
  o.I32(static_cast<int32_t>(n));
  o.Raw(text, n);
}

bool StringFits(const char* text) { return !text || strlen(text) < static_cast<size_t>(kMaxString); }

// What the reader would refuse is not written.
bool CanExport(const TAV_Ms3d_model& m) {
  if (m.extra_uv_sets > 1 || !tav_ms3d::TablesConsistent(m)) return false;
  for (int i = 0; i < m.num_groups; i++)
    if (!StringFits(m.groups[i].name) || !StringFits(m.groups[i].comment)) return false;
  for (int i = 0; i < m.num_materials; i++) {
    ms3d_material_t& mat = m.materials[i];
    if (!StringFits(mat.name) || !StringFits(mat.comment)) return false;
    for (int s = 0; s < TAV_MS3D_SLOTS; s++)
      if (!StringFits(mat.SlotName(s))) return false;
  }
  for (int i = 0; i < m.num_joints; i++) {
    const ms3d_joint_t& j = m.joints[i];
    if (!StringFits(j.name) || !StringFits(j.parent_name) || !StringFits(j.comment)) return false;
  }
  return true;
}

void Keys(ByteOut& o, const ms3d_JointKey_t* keys, int n) {
  for (int i = 0; i < n; i++) {
    o.F32(keys[i].time);
    o.Floats(keys[i].value, 3);
  }
}

void Compose(TAV_Ms3d_model& m, ByteOut& o) {
  o.Raw(TAV_ModelName, kMagicSize);
  o.F32(TAV_ModelVersion);
  o.U32(m.extra_uv_sets);
  o.F32(m.radius_origin);
  o.Floats(m.box_min, 3);
  o.Floats(m.box_max, 3);
  o.F32(m.radius);
  o.Floats(m.center, 3);

  o.U32(m.num_vertices);
  for (uint32_t i = 0; i < m.num_vertices; i++) {
    const ms3d_vertex_t& v = m.vertices[i];
    o.U8(v.flags);
    o.Floats(v.position, 3);
    o.I8(v.bone);
    o.U8(v.reference_count);
    for (int k = 0; k < 3; k++) o.I8(v.extra_bones[k]);
    for (int k = 0; k < 3; k++) o.U8(v.weights[k]);
    o.U32(v.extra);
  }

  o.U32(m.num_triangles);
  for (uint32_t i = 0; i < m.num_triangles; i++) {
    const ms3d_triangle_t& t = m.triangles[i];
    o.U16(t.flags);
    for (int k = 0; k < 3; k++) o.I32(t.vertex_indices[k]);
    for (int k = 0; k < 3; k++) o.Floats(t.normals[k], 3);
    o.U8(t.smoothing_group);
    o.U8(t.group_index);
    o.Floats(t.s, 3);
    o.Floats(t.t, 3);
    if (m.extra_uv_sets == 1) {
      o.Floats(t.s1, 3);
      o.Floats(t.t1, 3);
    }
  }

  o.U16(m.num_groups);
  for (int i = 0; i < m.num_groups; i++) {
    const ms3d_group_t& g = m.groups[i];
    String(o, g.name);
    o.U32(g.flags);
    o.I32(g.comment_flags);
    o.I32(g.material_index);
    o.U32(g.num_triangles);
    for (uint32_t k = 0; k < g.num_triangles; k++) o.I32(g.triangle_indices[k]);
    String(o, g.comment);
  }

  o.U16(m.num_materials);
  for (int i = 0; i < m.num_materials; i++) {
    const ms3d_material_t& mat = m.materials[i];
    String(o, mat.name);
    o.Floats(mat.ambient, 4);
    o.Floats(mat.diffuse, 4);
    o.Floats(mat.specular, 4);
    o.Floats(mat.emissive, 4);
    o.F32(mat.shininess);
    o.F32(mat.transparency);
    o.U8(mat.mode);
    o.U8(mat.transparent);
    o.U32(mat.comment_flags);
    for (int k = 0; k < 3; k++) o.I16(mat.texturing_type[k]);
    for (int k = 0; k < 3; k++) o.I16(mat.texturing_coord[k]);
    o.Floats(mat.texturing_factor, 3);
    o.I16(mat.blend_sfactor);
    o.I16(mat.blend_dfactor);
    o.F32(mat.alpha_ref);
    o.F32(mat.cube_factor);
    String(o, mat.texture);
    String(o, mat.alphamap);
    String(o, mat.texture_unit1);
    String(o, mat.texture_unit2);
    String(o, mat.texture_unit3);
    String(o, mat.texture_unit4);
    String(o, mat.texture_unit5);
    String(o, mat.comment);
  }

  o.F32(m.animation_fps);
  o.F32(m.current_frame);
  o.I32(m.total_frames);

  o.U16(m.num_joints);
  for (int i = 0; i < m.num_joints; i++) {
    const ms3d_joint_t& j = m.joints[i];
    String(o, j.name);
    String(o, j.parent_name);
    o.U8(j.flags);
    o.Floats(j.color, 3);
    o.Floats(j.rotation, 3);
    o.Floats(j.position, 3);
    const ms3d_JointKeyFrame_t* k = j.keyframes;
    const int r = k ? k->num_rotation_keys : 0, p = k ? k->num_position_keys : 0;
    o.U16(static_cast<uint16_t>(r));
    o.U16(static_cast<uint16_t>(p));
    if (r) Keys(o, k->rotation_keys, r);
    if (p) Keys(o, k->position_keys, p);
    String(o, j.comment);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// A gzip stream read in small pieces; a short read (end of stream or damaged data) fails it for
// good and every later read gives zeros.
class GzIn : public tav_ms3d::ByteIn<GzIn> {
 public:
  explicit GzIn(gzFile f) : f_(f) {}
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  void Bytes(void* out, size_t n) {
    if (ok_ && n) {
      int got = gzread(f_, out, static_cast<unsigned>(n));
      if (got < 0 || static_cast<size_t>(got) != n) ok_ = false;
    }
    if (!ok_) memset(out, 0, n);
  }
  // A string: int32 length with its terminator, then the bytes; 0 is no string. The copy is
  // always terminated; lengths below 0 or over the bound fail the stream.
  char* String() {
    int32_t n = I32();
    if (!ok_ || n == 0) return nullptr;
    if (n < 0 || n > kMaxString) {
      ok_ = false;
      return nullptr;
    }
    char* s = new char[static_cast<size_t>(n) + 1];
    Bytes(s, static_cast<size_t>(n));
    s[n] = 0;
    if (!ok_) {
      delete[] s;
      return nullptr;
    }
    return s;
  }

 private:
  gzFile f_;
  bool ok_ = true;
};

// Grows an owned array of plain records so that index `used` exists; new entries are zeroed.
template <typename T>
void Reserve(T*& array, size_t used, size_t& capacity) {
  if (used < capacity) return;
  size_t n = capacity ? capacity * 2 : 16;
  T* grown = new T[n]();
  if (used) memcpy(static_cast<void*>(grown), array, used * sizeof(T));
  delete[] array;
  array = grown;
  capacity = n;
}

void ReadKeys(GzIn& in, ms3d_JointKey_t* keys, int n) {
  for (int i = 0; i < n && in.ok(); i++) {
    keys[i].time = in.F32();
    in.Floats(keys[i].value, 3);
  }
}

// Everything after the header. The counts of the record grow with the records read, so a failure
// part-way leaves a record that the cleanup can release.
bool ReadBody(GzIn& in, TAV_Ms3d_model& m) {
  size_t capacity = 0;
  const uint32_t nv = in.U32();
  for (uint32_t i = 0; i < nv && in.ok(); i++) {
    Reserve(m.vertices, i, capacity);
    ms3d_vertex_t& v = m.vertices[i];
    v.flags = in.U8();
    in.Floats(v.position, 3);
    v.bone = in.I8();
    v.reference_count = in.U8();
    for (int k = 0; k < 3; k++) v.extra_bones[k] = in.I8();
    for (int k = 0; k < 3; k++) v.weights[k] = in.U8();
    v.extra = in.U32();
    if (in.ok()) m.num_vertices = i + 1;
  }
  if (!in.ok()) return false;
  m.CalculateSizeData();

  capacity = 0;
  const uint32_t nt = in.U32();
  for (uint32_t i = 0; i < nt && in.ok(); i++) {
    Reserve(m.triangles, i, capacity);
    ms3d_triangle_t& t = m.triangles[i];
    t.flags = in.U16();
    for (int k = 0; k < 3; k++) {
      t.vertex_indices[k] = in.I32();
      if (t.vertex_indices[k] < 0 || static_cast<uint32_t>(t.vertex_indices[k]) >= nv) in.Fail();
    }
    for (int k = 0; k < 3; k++) in.Floats(t.normals[k], 3);
    t.smoothing_group = in.U8();
    t.group_index = in.U8();
    in.Floats(t.s, 3);
    in.Floats(t.t, 3);
    if (m.extra_uv_sets == 1) {
      in.Floats(t.s1, 3);
      in.Floats(t.t1, 3);
    }
    for (int k = 0; k < 3; k++) t.neighbours[k] = -1;
    if (in.ok()) m.num_triangles = i + 1;
  }
  if (!in.ok()) return false;

  const uint16_t ng = in.U16();
  capacity = 0;
  for (int i = 0; i < ng && in.ok(); i++) {
    Reserve(m.groups, static_cast<size_t>(i), capacity);
    ms3d_group_t& g = m.groups[i];
    SetGroupDefaults(g, &m);
    m.num_groups = static_cast<uint16_t>(i + 1);
    g.name = in.String();
    g.flags = static_cast<uint8_t>(in.U32() & 0xFF);
    g.comment_flags = in.I32();
    g.material_index = in.I32();
    const uint32_t n = in.U32();
    size_t listCapacity = 0;
    for (uint32_t k = 0; k < n && in.ok(); k++) {
      Reserve(g.triangle_indices, k, listCapacity);
      int32_t t = in.I32();
      if (t < 0 || static_cast<uint32_t>(t) >= nt) in.Fail();
      g.triangle_indices[k] = t;
      if (in.ok()) g.num_triangles = k + 1;
    }
    g.comment = in.String();
  }
  if (!in.ok()) return false;

  const uint16_t nm = in.U16();
  capacity = 0;
  for (int i = 0; i < nm && in.ok(); i++) {
    Reserve(m.materials, static_cast<size_t>(i), capacity);
    ms3d_material_t& mat = m.materials[i];
    SetMaterialDefaults(mat);
    m.num_materials = static_cast<uint16_t>(i + 1);
    mat.name = in.String();
    in.Floats(mat.ambient, 4);
    in.Floats(mat.diffuse, 4);
    in.Floats(mat.specular, 4);
    in.Floats(mat.emissive, 4);
    mat.shininess = in.F32();
    mat.transparency = in.F32();
    mat.mode = in.U8();
    mat.transparent = in.U8();
    mat.comment_flags = in.U32();
    for (int k = 0; k < 3; k++) mat.texturing_type[k] = in.I16();
    for (int k = 0; k < 3; k++) mat.texturing_coord[k] = in.I16();
    in.Floats(mat.texturing_factor, 3);
    mat.blend_sfactor = in.I16();
    mat.blend_dfactor = in.I16();
    mat.alpha_ref = in.F32();
    mat.cube_factor = in.F32();
    mat.texture = in.String();
    mat.alphamap = in.String();
    mat.texture_unit1 = in.String();
    mat.texture_unit2 = in.String();
    mat.texture_unit3 = in.String();
    mat.texture_unit4 = in.String();
    mat.texture_unit5 = in.String();
    mat.comment = in.String();
  }
  if (!in.ok()) return false;
  for (int i = 0; i < m.num_groups; i++) {
    ms3d_group_t& g = m.groups[i];
    if (g.material_index >= 0 && g.material_index < m.num_materials)
      g.material = &m.materials[g.material_index];
  }

  m.animation_fps = in.F32();
  m.current_frame = in.F32();
  m.total_frames = in.I32();

  const uint16_t nj = in.U16();
  capacity = 0;
  for (int i = 0; i < nj && in.ok(); i++) {
    Reserve(m.joints, static_cast<size_t>(i), capacity);
    ms3d_joint_t& j = m.joints[i];
    memset(&j, 0, sizeof(j));
    j.parent = -1;
    j.keyframes = new ms3d_JointKeyFrame_t();
    m.num_joints = static_cast<uint16_t>(i + 1);
    j.name = in.String();
    j.parent_name = in.String();
    j.flags = in.U8();
    in.Floats(j.color, 3);
    in.Floats(j.rotation, 3);
    in.Floats(j.position, 3);
    const uint16_t r = in.U16(), p = in.U16();
    if (!in.ok()) break;
    ms3d_JointKeyFrame_t* k = j.keyframes;
    // Key arrays are at most 64K records each, and the next joint only comes once they are read.
    k->rotation_keys = new ms3d_JointKey_t[r ? r : 1]();
    k->position_keys = new ms3d_JointKey_t[p ? p : 1]();
    k->num_rotation_keys = r;
    k->num_position_keys = p;
    ReadKeys(in, k->rotation_keys, r);
    ReadKeys(in, k->position_keys, p);
    j.comment = in.String();
    if (r || p) m.animated = 1;
  }
  return in.ok();
}

}  // namespace

bool TAV_Ms3d_model::Export_G3d(const char* path) {
  if (!path || !path[0] || !CanExport(*this)) return false;
  ByteOut out;
  Compose(*this, out);
  gzFile f = gzopen(path, "wb");
  if (!f) return false;
  bool ok = true;
  // gzwrite takes an unsigned count: large models go in pieces.
  const size_t kPiece = 1u << 20;
  for (size_t at = 0; ok && at < out.bytes.size(); at += kPiece) {
    size_t n = std::min(kPiece, out.bytes.size() - at);
    ok = gzwrite(f, out.bytes.data() + at, static_cast<unsigned>(n)) == static_cast<int>(n);
  }
  ok = gzclose(f) == Z_OK && ok;
  if (!ok) tav_ms3d::RemoveIfRegular(path);
  return ok;
}

bool TAV_Ms3d_model::Import_G3d(const char* path, bool threaded) {
  threaded_load = threaded;
  if (!path) return false;
  gzFile f = gzopen(path, "rb");
  if (!f) return false;

  tav_ms3d::EmptyForRead(*this, threaded);

  GzIn in(f);
  char magic[kMagicSize];
  in.Bytes(magic, kMagicSize);
  in.F32();  // the version is not checked
  if (!in.ok() || memcmp(magic, TAV_ModelName, kMagicSize) != 0) {
    gzclose(f);
    return false;
  }
  file_path = tav_ms3d::CopyString(path);
  const uint32_t uvSets = in.U32();
  radius_origin = in.F32();
  in.Floats(box_min, 3);
  in.Floats(box_max, 3);
  radius = in.F32();
  in.Floats(center, 3);
  // One extra set at most: the triangles have room for two.
  if (uvSets > 1) in.Fail();
  extra_uv_sets = static_cast<uint8_t>(uvSets);
  const bool read = in.ok() && ReadBody(in, *this);
  gzclose(f);
  if (!read) {
    tav_ms3d::DropPartialRead(*this);
    return false;
  }

  tav_ms3d::TakeModuleSwitches(*this);
  comment_version = 1;
  vertex_extra_version = 2;
  joint_extra_version = 1;
  model_extra_version = 1;
  tav_ms3d::BuildRenderState(*this, threaded);
  // The second set's stream follows the arrays, so drawing with it never meets a null array;
  // a threaded load in buffer mode keeps it for BuildVBO with the other streams.
  if (extra_uv_sets == 1) ArrayBufferTexCoord1(false);
  return true;
}
