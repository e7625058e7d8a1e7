// Primitive meshing and the MS3D hand-over (the engine's model record and writer).
#include "mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "util.h"

namespace content {

namespace {
constexpr float kDeg = 0.017453292f;
constexpr float kPi = 3.14159265f;

// Turns p about x, then y, then z by the angles in r (degrees). For example, r = (0, 90, 0) takes
// (1, 0, 0) to (0, 0, -1).
V3 Rot(V3 p, V3 r) {
  float c = std::cos(r.x * kDeg), s = std::sin(r.x * kDeg);
  p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
  c = std::cos(r.y * kDeg);
  s = std::sin(r.y * kDeg);
  p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
  c = std::cos(r.z * kDeg);
  s = std::sin(r.z * kDeg);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

V3 Norm(V3 v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero-length vector comes back as straight up, so a degenerate triangle still gets a usable
  // normal.
  return l > 0 ? v * (1.0f / l) : V3{0, 1, 0};
}

V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

char* Dup(const std::string& s) {
  // An empty string gives a null pointer rather than an empty C string, so an unset name or
  // comment is written as absent. Otherwise the copy is allocated with new[] and held by the model
  // record it is stored in.
  if (s.empty()) return nullptr;
  char* p = new char[s.size() + 1];
  memcpy(p, s.c_str(), s.size() + 1);
  return p;
}
}  // namespace

MeshMaterial Mat(const std::string& name, const std::string& texture, float r, float g, float b, float alpha) {
  MeshMaterial m;
  m.name = name;
  m.texture = texture;
  m.diffuse[0] = r;
  m.diffuse[1] = g;
  m.diffuse[2] = b;
  m.diffuse[3] = alpha;
  // The alpha value goes into both the diffuse alpha and the transparency field.
  m.transparency = alpha;
  return m;
}

// Scales, then rotates, then moves, so xf.pos is never scaled or turned.
V3 Apply(const Xf& xf, V3 p) { return Rot({p.x * xf.scale.x, p.y * xf.scale.y, p.z * xf.scale.z}, xf.rot) + xf.pos; }
// For example, with scale (2, 1, 1) the 45° normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0)
// before normalising, leaning it towards y as the stretched surface does.
V3 ApplyDir(const Xf& xf, V3 n) {
  // Normals go through the inverse scale so squashed shapes keep correct shading.
  return Norm(Rot({n.x / xf.scale.x, n.y / xf.scale.y, n.z / xf.scale.z}, xf.rot));
}

int Mesh::Material(const MeshMaterial& m) {
  mats_.push_back(m);
  // The returned index is what Group and Mat callers pass as a material.
  return static_cast<int>(mats_.size()) - 1;
}

int Mesh::Group(const std::string& name, int material, const std::string& comment) {
  groups_.push_back({name, comment, material});
  // The new group becomes current: every triangle added from now until the next Group call lands
  // in it.
  group_ = static_cast<int>(groups_.size()) - 1;
  return group_;
}

int Mesh::Joint(const std::string& name, const std::string& parent, V3 pos, const std::string& comment) {
  MeshJoint j;
  j.name = name;
  j.parent = parent;
  j.pos = pos;
  j.comment = comment;
  joints_.push_back(j);
  // Only the parent's name is kept here; Save resolves nothing and leaves each joint's numeric
  // parent at -1.
  return static_cast<int>(joints_.size()) - 1;
}

int Mesh::AddVertex(V3 p) {
  // Vertices are welded on exact position and the current bone_. The same point under two bones
  // stays two vertices. Normals and texture coordinates live on triangle corners, so welding never
  // merges hard edges.
  auto key = std::make_tuple(p.x, p.y, p.z, bone_);
  auto found = vertex_index_.find(key);
  if (found != vertex_index_.end()) return found->second;
  verts_.push_back({p, bone_});
  int index = static_cast<int>(verts_.size()) - 1;
  vertex_index_[key] = index;
  return index;
}

void Mesh::AddTri(V3 a, V3 b, V3 c, V3 na, V3 nb, V3 nc, float ua, float va, float ub, float vb, float uc, float vc) {
  // A mesh built without any Group call gets a "main" group, using material 0 if one exists and -1
  // (none) otherwise.
  if (group_ < 0) Group("main", mats_.empty() ? -1 : 0);
  TriR t;
  t.v[0] = AddVertex(a);
  t.v[1] = AddVertex(b);
  t.v[2] = AddVertex(c);
  t.n[0] = na;
  t.n[1] = nb;
  t.n[2] = nc;
  t.s[0] = ua;
  t.t[0] = va;
  t.s[1] = ub;
  t.t[1] = vb;
  t.s[2] = uc;
  t.t[2] = vc;
  t.group = group_;
  tris_.push_back(t);
}

void Mesh::Tri(V3 a, V3 b, V3 c, float ua, float va, float ub, float vb, float uc, float vc) {
  // The flat normal follows the right-hand rule, so a, b, c must run counter-clockwise seen from
  // the side the face should show.
  V3 n = Norm(Cross(b - a, c - a));
  AddTri(a, b, c, n, n, n, ua, va, ub, vb, uc, vc);
}

void Mesh::Polygon(const std::vector<V3>& p, V3 inside, float uv) {
  V3 n = {0, 0, 0};
  // Summing the fan's cross products gives an area-weighted normal, which stays correct even when
  // some fan triangles are thin.
  for (size_t i = 1; i + 1 < p.size(); ++i) n = n + Cross(p[i] - p[0], p[i + 1] - p[0]);
  V3 c = p[0] - inside;
  // If the normal points towards the inside point, each fan triangle's corners are swapped so the
  // face turns outward.
  bool flip = n.x * c.x + n.y * c.y + n.z * c.z < 0;
  // Corners 0 to 3 take the quad's texture corners (0,1), (1,1), (1,0), (0,0) scaled by uv. A
  // fifth corner and beyond wrap round with j % 4.
  static const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    size_t j = flip ? i + 1 : i, k = flip ? i : i + 1;
    Tri(p[0], p[j], p[k], us[0] * uv, vs[0] * uv, us[j % 4] * uv, vs[j % 4] * uv, us[k % 4] * uv, vs[k % 4] * uv);
  }
}

void Mesh::Box(const Xf& xf, V3 size, float uv) {
  // The faces table holds unit corners; multiplying by half the size centres the box on the
  // transform's origin.
  V3 h = size * 0.5f;
  static const int faces[6][4][3] = {
      {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},       // +x
      {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},   // -x
      {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},       // +y
      {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},   // -y
      {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},       // +z
      {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}};  // -z
  static const V3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each face is written as two triangles sharing the diagonal p[0]–p[2]. p[0] gets (uv, uv), p[1]
  // (uv, 0), p[2] (0, 0) and p[3] (0, uv).
  for (int f = 0; f < 6; ++f) {
    V3 p[4];
    for (int k = 0; k < 4; ++k) p[k] = Apply(xf, {faces[f][k][0] * h.x, faces[f][k][1] * h.y, faces[f][k][2] * h.z});
    V3 n = ApplyDir(xf, normals[f]);
    // Seen from outside, p[1] is the top right corner and p[2] the top left: u runs from left to
    // right, as on a quad, so that painted text reads.
    AddTri(p[0], p[1], p[2], n, n, n, uv, uv, uv, 0, 0, 0);
    AddTri(p[0], p[2], p[3], n, n, n, uv, uv, 0, 0, 0, uv);
  }
}

void Mesh::Cylinder(const Xf& xf, float r, float rt, float h, int seg, bool caps, float uv) {
  // r is the bottom radius and rt the top radius. The slope tilts the side normals of a cone: r =
  // 2, rt = 1, h = 4 gives 0.25, an upward lean.
  float slope = (r - rt) / h;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
    V3 b0{r * std::cos(a0), -h / 2, r * std::sin(a0)}, b1{r * std::cos(a1), -h / 2, r * std::sin(a1)};
    V3 t0{rt * std::cos(a0), h / 2, rt * std::sin(a0)}, t1{rt * std::cos(a1), h / 2, rt * std::sin(a1)};
    V3 n0 = ApplyDir(xf, Norm({std::cos(a0), slope, std::sin(a0)})), n1 = ApplyDir(xf, Norm({std::cos(a1), slope, std::sin(a1)}));
    // The angle turns right to left seen from outside, so u counts down (as on the sphere).
    float u0 = uv * (seg - i) / seg, u1 = uv * (seg - i - 1) / seg;
    AddTri(Apply(xf, b0), Apply(xf, t0), Apply(xf, t1), n0, n0, n1, u0, 1, u0, 0, u1, 0);
    AddTri(Apply(xf, b0), Apply(xf, t1), Apply(xf, b1), n0, n1, n1, u0, 1, u1, 0, u1, 1);
    if (caps) {
      V3 up = ApplyDir(xf, {0, 1, 0}), dn = ApplyDir(xf, {0, -1, 0});
      // A cap is skipped where its radius is zero, as at a cone's point, so no zero-area fan is
      // made.
      if (rt > 0)
        AddTri(Apply(xf, {0, h / 2, 0}), Apply(xf, t1), Apply(xf, t0), up, up, up, 0.5f, 0.5f,
               0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1), 0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0));
      if (r > 0)
        AddTri(Apply(xf, {0, -h / 2, 0}), Apply(xf, b0), Apply(xf, b1), dn, dn, dn, 0.5f, 0.5f,
               0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0), 0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1));
    }
  }
}

void Mesh::Sphere(const Xf& xf, float r, int rings, int seg, bool inside, float v0, float v1) {
  // Rings run from v0 to v1 as fractions of the pole-to-pole angle: 0 to 1 is a whole sphere, and
  // 0 to 0.5 the upper half. The same values become the texture v.
  auto pt = [&](int ring, int s, V3& p, V3& n, float& u, float& v) {
    float tv = v0 + (v1 - v0) * ring / rings;
    float theta = tv * kPi, phi = 2 * kPi * s / seg;
    V3 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = Apply(xf, d * r);
    // An inside sphere, such as a sky dome, points its normals inward and uses the mirrored
    // winding below so it is seen from within.
    n = ApplyDir(xf, inside ? d * -1.0f : d);
    // Seen from outside, phi turns right to left: u runs the other way so that painted text reads.
    u = inside ? static_cast<float>(s) / seg : 1.0f - static_cast<float>(s) / seg;
    v = tv;
  };
  for (int i = 0; i < rings; ++i)
    for (int s = 0; s < seg; ++s) {
      V3 p[4], n[4];
      float u[4], v[4];
      pt(i, s, p[0], n[0], u[0], v[0]);
      pt(i + 1, s, p[1], n[1], u[1], v[1]);
      pt(i + 1, s + 1, p[2], n[2], u[2], v[2]);
      pt(i, s + 1, p[3], n[3], u[3], v[3]);
      // The outer faces take corners 0, 2, 1 and 0, 3, 2 so they run counter-clockwise seen from
      // outside, as AddTri expects.
      if (!inside) {
        AddTri(p[0], p[2], p[1], n[0], n[2], n[1], u[0], v[0], u[2], v[2], u[1], v[1]);
        AddTri(p[0], p[3], p[2], n[0], n[3], n[2], u[0], v[0], u[3], v[3], u[2], v[2]);
      } else {
        AddTri(p[0], p[1], p[2], n[0], n[1], n[2], u[0], v[0], u[1], v[1], u[2], v[2]);
        AddTri(p[0], p[2], p[3], n[0], n[2], n[3], u[0], v[0], u[2], v[2], u[3], v[3]);
      }
    }
}

void Mesh::Disc(const Xf& xf, float r, int seg, bool two_sided) {
  // The disc lies in the transform's xz plane, facing +y. The two-sided copy reverses winding and
  // normal.
  V3 up = ApplyDir(xf, {0, 1, 0}), dn = up * -1.0f;
  V3 c = Apply(xf, {0, 0, 0});
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
    V3 p0 = Apply(xf, {r * std::cos(a0), 0, r * std::sin(a0)}), p1 = Apply(xf, {r * std::cos(a1), 0, r * std::sin(a1)});
    // Texture coordinates map the disc onto the texture's inscribed circle, centred at (0.5, 0.5).
    float u0 = 0.5f + 0.5f * std::cos(a0), w0 = 0.5f + 0.5f * std::sin(a0);
    float u1 = 0.5f + 0.5f * std::cos(a1), w1 = 0.5f + 0.5f * std::sin(a1);
    AddTri(c, p1, p0, up, up, up, 0.5f, 0.5f, u1, w1, u0, w0);
    if (two_sided) AddTri(c, p0, p1, dn, dn, dn, 0.5f, 0.5f, u0, w0, u1, w1);
  }
}

void Mesh::Quad(const Xf& xf, float w, float h, bool two_sided, float u0, float v0, float u1, float v1) {
  // The quad lies in the xy plane facing +z, with v1 on the lower edge and v0 on the upper.
  V3 a = Apply(xf, {-w / 2, -h / 2, 0}), b = Apply(xf, {w / 2, -h / 2, 0});
  V3 c = Apply(xf, {w / 2, h / 2, 0}), d = Apply(xf, {-w / 2, h / 2, 0});
  V3 n = ApplyDir(xf, {0, 0, 1}), m = n * -1.0f;
  AddTri(a, b, c, n, n, n, u0, v1, u1, v1, u1, v0);
  AddTri(a, c, d, n, n, n, u0, v1, u1, v0, u0, v0);
  if (two_sided) {
    AddTri(a, c, b, m, m, m, u0, v1, u1, v0, u1, v1);
    AddTri(a, d, c, m, m, m, u0, v1, u0, v0, u1, v0);
  }
}

// Keys are stored as given; Save drops any whose joint index is out of range and writes the rest
// in the order added.
void Mesh::RotationKey(int joint, float frame, V3 rot) { keys_.push_back(Key{joint, frame, rot}); }

bool Mesh::Save(const std::string& relative) const {
  // Counts above 65535 are refused before any record is built.
  if (verts_.size() > 65535 || tris_.size() > 65535) {
    Fail("too many vertices for the model format: " + relative);
    return false;
  }
  TAV_Ms3d_model m;
  m.num_vertices = static_cast<uint32_t>(verts_.size());
  // Zero-initialised so that every field not set below starts at zero.
  m.vertices = new ms3d_vertex_t[verts_.size()]();
  for (size_t i = 0; i < verts_.size(); ++i) {
    ms3d_vertex_t& v = m.vertices[i];
    v.position[0] = verts_[i].p.x;
    v.position[1] = verts_[i].p.y;
    v.position[2] = verts_[i].p.z;
    v.bone = static_cast<int8_t>(verts_[i].bone);
    v.reference_count = 0;
    v.extra_bones[0] = v.extra_bones[1] = v.extra_bones[2] = -1;
  }
  for (const TriR& t : tris_)
    for (int k = 0; k < 3; ++k)
      if (m.vertices[t.v[k]].reference_count < 255) ++m.vertices[t.v[k]].reference_count;
  m.num_triangles = static_cast<uint32_t>(tris_.size());
  m.triangles = new ms3d_triangle_t[tris_.size()]();
  // The game culls GL_FRONT faces (its models turn their outer faces clockwise), so the corners
  // built counter-clockwise about the outward normal are written in the opposite order.
  static const int kOrder[3] = {0, 2, 1};
  for (size_t i = 0; i < tris_.size(); ++i) {
    ms3d_triangle_t& t = m.triangles[i];
    for (int k = 0; k < 3; ++k) {
      const int c = kOrder[k];
      t.vertex_indices[k] = tris_[i].v[c];
      t.normals[k][0] = tris_[i].n[c].x;
      t.normals[k][1] = tris_[i].n[c].y;
      t.normals[k][2] = tris_[i].n[c].z;
      t.s[k] = tris_[i].s[c];
      t.t[k] = tris_[i].t[c];
    }
    // Every triangle goes into smoothing group 1; the per-corner normals set the shading.
    t.smoothing_group = 1;
    t.group_index = static_cast<uint8_t>(tris_[i].group);
  }
  bool comments = !comment_.empty();
  m.num_groups = static_cast<uint16_t>(groups_.size());
  m.groups = new ms3d_group_t[groups_.size()]();
  for (size_t g = 0; g < groups_.size(); ++g) {
    ms3d_group_t& gr = m.groups[g];
    gr.name = Dup(groups_[g].name);
    gr.material_index = groups_[g].material;
    gr.comment = Dup(groups_[g].comment);
    comments = comments || !groups_[g].comment.empty();
    uint32_t n = 0;
    for (const TriR& t : tris_) n += t.group == static_cast<int>(g);
    gr.num_triangles = n;
    // A group with no triangles still gets a one-element array, so the pointer is never from a
    // zero-length new.
    gr.triangle_indices = new int32_t[n ? n : 1];
    n = 0;
    for (size_t i = 0; i < tris_.size(); ++i)
      if (tris_[i].group == static_cast<int>(g)) gr.triangle_indices[n++] = static_cast<int32_t>(i);
  }
  m.num_materials = static_cast<uint16_t>(mats_.size());
  m.materials = new ms3d_material_t[mats_.size()]();
  for (size_t i = 0; i < mats_.size(); ++i) {
    ms3d_material_t& d = m.materials[i];
    const MeshMaterial& s = mats_[i];
    d.name = Dup(s.name);
    memcpy(d.ambient, s.ambient, sizeof d.ambient);
    memcpy(d.diffuse, s.diffuse, sizeof d.diffuse);
    memcpy(d.specular, s.specular, sizeof d.specular);
    memcpy(d.emissive, s.emissive, sizeof d.emissive);
    d.shininess = s.shininess;
    d.transparency = s.transparency;
    d.texture = Dup(s.texture);
    d.alphamap = Dup(s.alphamap);
    d.comment = Dup(s.comment);
    comments = comments || !s.comment.empty();
  }
  m.num_joints = static_cast<uint16_t>(joints_.size());
  if (!joints_.empty()) m.joints = new ms3d_joint_t[joints_.size()]();
  for (size_t i = 0; i < joints_.size(); ++i) {
    ms3d_joint_t& j = m.joints[i];
    j.name = Dup(joints_[i].name);
    j.parent_name = Dup(joints_[i].parent);
    j.position[0] = joints_[i].pos.x;
    j.position[1] = joints_[i].pos.y;
    j.position[2] = joints_[i].pos.z;
    j.rotation[0] = joints_[i].rot.x;
    j.rotation[1] = joints_[i].rot.y;
    j.rotation[2] = joints_[i].rot.z;
    j.comment = Dup(joints_[i].comment);
    j.parent = -1;
    comments = comments || !joints_[i].comment.empty();
  }
  m.comment = Dup(comment_);
  // The comment block is flagged only when the model, a group, a material or a joint has a
  // non-empty comment.
  m.comment_version = comments ? 1 : 0;
  m.animation_fps = 24;
  m.current_frame = 1;
  m.total_frames = 0;
  // Key records live here for the write only; the model never owns them.
  std::vector<ms3d_JointKeyFrame_t> records(joints_.size());
  std::vector<std::vector<ms3d_JointKey_t>> rot_keys(joints_.size()), pos_keys(joints_.size());
  for (const Key& k : keys_) {
    if (k.joint < 0 || k.joint >= static_cast<int>(joints_.size())) continue;
    rot_keys[k.joint].push_back(ms3d_JointKey_t{k.frame, {k.rot.x, k.rot.y, k.rot.z}});
    // total_frames becomes the highest key time rounded up: keys at 0 and 12.5 give 13.
    m.total_frames = std::max(m.total_frames, static_cast<int32_t>(std::ceil(k.frame)));
  }
  for (size_t i = 0; i < joints_.size(); ++i) {
    if (rot_keys[i].empty()) continue;
    // Each animated joint gets two zero position keys, at its first and last rotation key times,
    // so it turns without moving.
    pos_keys[i].push_back(ms3d_JointKey_t{rot_keys[i].front().time, {0, 0, 0}});
    pos_keys[i].push_back(ms3d_JointKey_t{rot_keys[i].back().time, {0, 0, 0}});
    records[i] = ms3d_JointKeyFrame_t{nullptr, rot_keys[i].data(), pos_keys[i].data(),
                                      static_cast<uint16_t>(rot_keys[i].size()), static_cast<uint16_t>(pos_keys[i].size())};
    // The record points into local vectors that end with this function.
    m.joints[i].keyframes = &records[i];
  }
  // The model is written to a temporary path and only committed to the real one when the write
  // succeeds.
  std::string tmp = TempPath(relative);
  bool saved = m.Save(tmp.c_str());
  // The key pointers are cleared after the write, so the model is left with no pointers into those
  // local records.
  for (size_t i = 0; i < joints_.size(); ++i) m.joints[i].keyframes = nullptr;
  if (!saved) {
    Fail("model write " + relative);
    return false;
  }
  return Commit(relative);
}

}  // namespace content
