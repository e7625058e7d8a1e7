// Test-only MilkShape 3D writer: emits every field in file order, little-endian and packed.
#include "ms3d_builder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ms3dtest {

namespace {

// Appends every value byte by byte, lowest byte first, so the output is little-endian whatever the
// host's byte order.
class Out {
 public:
  std::vector<uint8_t> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void U16(uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; i++) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) {
    uint32_t u;
    // memcpy copies the float's bit pattern into an integer, which then goes out little-endian
    // like the other 32-bit fields.
    memcpy(&u, &f, 4);
    U32(u);
  }
  void Floats(const float* f, int n) {
    for (int i = 0; i < n; i++) F32(f[i]);
  }
  // A fixed field: the text, a terminator when it fits, zero padding.
  void Fixed(const std::string& s, size_t size) {
    // Text of size characters or more is cut to exactly size bytes with no terminator. For
    // example, "tri" in a 32-byte field becomes 3 characters followed by 29 zeros.
    size_t n = s.size() < size ? s.size() : size;
    bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<long>(n));
    for (size_t i = n; i < size; i++) U8(0);
  }
  void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
};

void CommentList(Out& o, const std::vector<Comment>& list, std::optional<int32_t> count) {
  // A set count is written in place of the list size, so a test can declare more or fewer entries
  // than it then writes. Each comment's length works the same way.
  o.I32(count ? *count : static_cast<int32_t>(list.size()));
  for (const Comment& c : list) {
    o.I32(c.index);
    o.I32(c.length ? *c.length : static_cast<int32_t>(c.text.size()));
    o.Raw(c.text);
  }
}

}  // namespace

std::vector<uint8_t> Build(const Model& m) {
  Out o;
  o.Raw("MS3D000000");
  o.I32(4);
  // Every count is cast to uint16_t. More than 65535 entries would wrap and disagree with the
  // entries that follow.
  o.U16(static_cast<uint16_t>(m.vertices.size()));
  for (const Vertex& v : m.vertices) {
    o.U8(v.flags);
    o.Floats(v.pos, 3);
    o.I8(v.bone);
    o.U8(v.refs);
  }
  o.U16(static_cast<uint16_t>(m.triangles.size()));
  for (const Triangle& t : m.triangles) {
    o.U16(t.flags);
    for (uint16_t v : t.v) o.U16(v);
    for (const auto& n : t.normals) o.Floats(n, 3);
    o.Floats(t.s, 3);
    o.Floats(t.t, 3);
    o.U8(t.smoothing);
    o.U8(t.group);
  }
  o.U16(static_cast<uint16_t>(m.groups.size()));
  for (const Group& g : m.groups) {
    o.U8(g.flags);
    o.Fixed(g.name, 32);
    o.U16(static_cast<uint16_t>(g.triangles.size()));
    for (uint16_t t : g.triangles) o.U16(t);
    o.I8(g.material);
  }
  o.U16(static_cast<uint16_t>(m.materials.size()));
  for (const Material& mat : m.materials) {
    o.Fixed(mat.name, 32);
    o.Floats(mat.ambient, 4);
    o.Floats(mat.diffuse, 4);
    o.Floats(mat.specular, 4);
    o.Floats(mat.emissive, 4);
    o.F32(mat.shininess);
    o.F32(mat.transparency);
    o.U8(mat.mode);
    o.Fixed(mat.texture, 128);
    o.Fixed(mat.alphamap, 128);
  }
  o.F32(m.fps);
  o.F32(m.current_time);
  o.I32(m.total_frames);
  o.U16(static_cast<uint16_t>(m.joints.size()));
  for (const Joint& j : m.joints) {
    o.U8(j.flags);
    o.Fixed(j.name, 32);
    o.Fixed(j.parent, 32);
    o.Floats(j.rot, 3);
    o.Floats(j.pos, 3);
    // Both key counts come before both key lists.
    o.U16(static_cast<uint16_t>(j.rot_keys.size()));
    o.U16(static_cast<uint16_t>(j.pos_keys.size()));
    for (const Key& k : j.rot_keys) {
      o.F32(k.time);
      o.Floats(k.v, 3);
    }
    for (const Key& k : j.pos_keys) {
      o.F32(k.time);
      o.Floats(k.v, 3);
    }
  }

  // last is the latest optional section switched on. For example, vertex_extras alone gives 2: the
  // comment section goes out as a bare sub-version 0, then the vertex section follows.
  const int last = m.model_extras ? 4 : m.joint_extras ? 3 : m.vertex_extras ? 2 : m.comments ? 1 : 0;
  if (last >= 1) {
    // The comment body is written only for sub-version 1. Any other version writes just the
    // number.
    o.I32(m.comments ? m.comment_version : 0);
    if (m.comments && m.comment_version == 1) {
      CommentList(o, m.group_comments, m.group_comment_count);
      CommentList(o, m.material_comments, std::nullopt);
      CommentList(o, m.joint_comments, std::nullopt);
      // A set model_comment_count replaces the 0 or 1. Only a value of 1 is followed by a length
      // and text, which is empty when there is no model_comment.
      if (m.model_comment_count) {
        o.I32(*m.model_comment_count);
        if (*m.model_comment_count == 1) {
          const std::string text = m.model_comment ? *m.model_comment : std::string();
          o.I32(static_cast<int32_t>(text.size()));
          o.Raw(text);
        }
      } else if (m.model_comment) {
        o.I32(1);
        o.I32(static_cast<int32_t>(m.model_comment->size()));
        o.Raw(*m.model_comment);
      } else {
        o.I32(0);
      }
    }
  }
  if (last >= 2) {
    o.I32(m.vertex_extras ? m.vertex_extra_version : 0);
    // Each vertex gets 3 bones and 3 weights. extra is added from sub-version 2 and extra2 only in
    // sub-version 3. Versions outside 1 to 3 write only the number.
    if (m.vertex_extras && m.vertex_extra_version >= 1 && m.vertex_extra_version <= 3) {
      for (const Vertex& v : m.vertices) {
        for (int8_t b : v.extra_bones) o.I8(b);
        for (uint8_t w : v.weights) o.U8(w);
        if (m.vertex_extra_version >= 2) o.U32(v.extra);
        if (m.vertex_extra_version == 3) o.U32(v.extra2);
      }
    }
  }
  if (last >= 3) {
    o.I32(m.joint_extras ? m.joint_extra_version : 0);
    // Only sub-version 1 has a body: three colour floats per joint.
    if (m.joint_extras && m.joint_extra_version == 1)
      for (const Joint& j : m.joints) o.Floats(j.color, 3);
  }
  if (last >= 4) {
    // This is reached only when model_extras is on. The version is written as set, and the body
    // follows only for version 1.
    o.I32(m.model_extra_version);
    if (m.model_extra_version == 1) {
      o.F32(m.joint_size);
      o.I32(m.transparency_mode);
      o.F32(m.alpha_ref);
    }
  }
  return o.bytes;
}

bool Write(const std::string& path, const Model& model) {
  std::vector<uint8_t> bytes = Build(model);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well as fwrite, so a failure while flushing on close also returns false.
  // A failed write can leave a partial file behind.
  return fclose(f) == 0 && ok;
}

// Fields other than the position and bone keep Vertex's defaults.
static Vertex V(float x, float y, float z, int8_t bone = -1) {
  Vertex v;
  v.pos[0] = x;
  v.pos[1] = y;
  v.pos[2] = z;
  v.bone = bone;
  return v;
}

static Triangle T(uint16_t a, uint16_t b, uint16_t c, uint8_t group = 0) {
  Triangle t;
  t.v[0] = a;
  t.v[1] = b;
  t.v[2] = c;
  t.group = group;
  return t;
}

Model OneTriangle() {
  Model m;
  m.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  Triangle t = T(0, 1, 2);
  // Per-corner texture coordinates put vertex 0 at (0,0), vertex 1 at (1,0) and vertex 2 at (0,1).
  const float s[3] = {0, 1, 0}, tt[3] = {0, 0, 1};
  memcpy(t.s, s, sizeof(s));
  memcpy(t.t, tt, sizeof(tt));
  m.triangles = {t};
  Group g;
  g.name = "tri";
  g.triangles = {0};
  m.groups = {g};
  return m;
}

Model Quad() {
  Model m;
  m.vertices = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
  Triangle a = T(0, 1, 2), b = T(0, 2, 3);
  // These map each corner to its own position: vertex 0 at (0,0), 1 at (1,0), 2 at (1,1), 3 at
  // (0,1). Triangle a uses 0, 1, 2 and triangle b uses 0, 2, 3.
  const float as[3] = {0, 1, 1}, at[3] = {0, 0, 1}, bs[3] = {0, 1, 0}, bt[3] = {0, 1, 1};
  memcpy(a.s, as, sizeof(as));
  memcpy(a.t, at, sizeof(at));
  memcpy(b.s, bs, sizeof(bs));
  memcpy(b.t, bt, sizeof(bt));
  m.triangles = {a, b};
  Group g;
  g.name = "quad";
  g.triangles = {0, 1};
  g.material = 0;
  m.groups = {g};
  Material mat;
  mat.name = "paint";
  mat.texture = "paint.png";
  m.materials = {mat};
  return m;
}

Model Cube() {
  Model m;
  // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z. For example, i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; i++)
    m.vertices.push_back(V(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
  // Two triangles per face, outward winding.
  const uint16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int f = 0; f < 6; f++) {
    const uint16_t* q = faces[f];
    // Faces 0 to 2 go to group 0 and faces 3 to 5 to group 1. That makes triangles 0 to 5 and 6 to
    // 11, matching the group lists filled below.
    uint8_t group = f < 3 ? 0 : 1;
    Triangle a = T(q[0], q[1], q[2], group), b = T(q[0], q[2], q[3], group);
    const float as[3] = {0, 1, 1}, at[3] = {0, 0, 1}, bs[3] = {0, 1, 0}, bt[3] = {0, 1, 1};
    memcpy(a.s, as, sizeof(as));
    memcpy(a.t, at, sizeof(at));
    memcpy(b.s, bs, sizeof(bs));
    memcpy(b.t, bt, sizeof(bt));
    m.triangles.push_back(a);
    m.triangles.push_back(b);
  }
  Group g0, g1;
  g0.name = "body";
  g1.name = "glass";
  for (uint16_t i = 0; i < 6; i++) g0.triangles.push_back(i);
  for (uint16_t i = 6; i < 12; i++) g1.triangles.push_back(i);
  g0.material = 0;
  g1.material = 1;
  m.groups = {g0, g1};
  Material body, glass;
  body.name = "body";
  body.texture = "body.png";
  body.shininess = 12;
  glass.name = "glass";
  glass.transparency = 0.5f;
  glass.texture = "glass.png";
  glass.alphamap = "glass_a.png";
  m.materials = {body, glass};
  m.comments = true;
  // The empty third field leaves length unset, so each text's own size is written.
  m.group_comments = {{1, "#ns #cf", {}}};
  m.material_comments = {{0, "#cull #nl", {}}, {1, "#mask #AlphaRef 0.25", {}}};
  m.model_comment = std::string("a cube");
  return m;
}

Model SkinnedChain() {
  Model m = Quad();
  // Bone indices follow the order of m.joints: 0 is root and 1 is tip.
  m.vertices[0].bone = 0;
  m.vertices[1].bone = 0;
  m.vertices[2].bone = 1;
  m.vertices[3].bone = 1;
  m.fps = 10;
  m.total_frames = 20;
  Joint root, tip;
  root.name = "root";
  root.pos[1] = 0.5f;
  // With fps 10 and 20 frames the animation lasts 20 / 10 = 2 seconds. The last keys sit at 2.0.
  root.rot_keys = {{0.0f, {0, 0, 0}}, {2.0f, {0, 0, 1.5f}}};
  root.pos_keys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}, {2.0f, {0, 0, 0}}};
  tip.name = "#door0";
  tip.parent = "root";
  tip.pos[0] = 1;
  tip.pos[1] = 0.5f;
  tip.rot_keys = {{0.0f, {0, 0, 0}}, {2.0f, {0.5f, 0, 0}}};
  m.joints = {root, tip};
  return m;
}

Model Everything() {
  Model m = SkinnedChain();
  m.comments = true;
  m.group_comments = {{0, "#cf", {}}};
  m.material_comments = {{0, "#env", {}}};
  m.joint_comments = {{1, "#rope attach", {}}};
  m.model_comment = std::string("everything");
  m.vertex_extras = true;
  // Sub-version 2 writes extra for each vertex but not extra2.
  m.vertex_extra_version = 2;
  for (size_t i = 0; i < m.vertices.size(); i++) {
    m.vertices[i].extra_bones[0] = 1;
    m.vertices[i].weights[0] = 70;
    m.vertices[i].weights[1] = 30;
    m.vertices[i].extra = 1000 + static_cast<uint32_t>(i);
  }
  m.joint_extras = true;
  m.joints[0].color[0] = 0.25f;
  m.joints[1].color[2] = 0.75f;
  m.model_extras = true;
  m.joint_size = 2.5f;
  m.transparency_mode = 3;
  m.alpha_ref = 0.125f;
  return m;
}

Model Grid(int triangles, int joints, int keys) {
  Model m;
  int cells = triangles / 2;
  // The grid is side x side cells with two triangles each. For example, 200 triangles gives 100
  // cells, side 10, 121 vertices and exactly 200 triangles. Counts that are not twice a square
  // come out lower.
  int side = static_cast<int>(std::sqrt(static_cast<double>(cells)));
  if (side < 1) side = 1;
  // The vertex count has to fit the uint16 field. Side 255 would need 65536 vertices, so side
  // drops to 254, giving 65025 vertices. Its 129032 triangles are cut at 65535 below.
  if ((side + 1) * (side + 1) > 65535) side = 254;
  for (int y = 0; y <= side; y++)
    for (int x = 0; x <= side; x++)
      m.vertices.push_back(V(static_cast<float>(x), static_cast<float>(y),
                             std::sin(x * 0.1f) * std::cos(y * 0.1f),
                             joints ? static_cast<int8_t>((x * joints) / (side + 1)) : -1));
  const int groups = 4;
  m.groups.resize(groups);
  for (int g = 0; g < groups; g++) {
    m.groups[g].name = "grid" + std::to_string(g);
    m.groups[g].material = static_cast<int8_t>(g % 2);
  }
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      uint16_t a = static_cast<uint16_t>(y * (side + 1) + x), b = static_cast<uint16_t>(a + 1),
               c = static_cast<uint16_t>(a + side + 1), d = static_cast<uint16_t>(c + 1);
      // y < side keeps g within 0 to 3, giving four horizontal bands.
      int g = (y * groups) / side;
      for (int k = 0; k < 2; k++) {
        // The break leaves only the k loop, so each later cell stops at once here as well.
        if (m.triangles.size() >= 65535) break;
        Triangle t = k == 0 ? T(a, b, d, static_cast<uint8_t>(g)) : T(a, d, c, static_cast<uint8_t>(g));
        for (int c3 = 0; c3 < 3; c3++) {
          // Dividing grid positions by side maps the texture coordinates into 0 to 1.
          t.s[c3] = m.vertices[t.v[c3]].pos[0] / side;
          t.t[c3] = m.vertices[t.v[c3]].pos[1] / side;
        }
        // The index is taken before the push, so it equals the new triangle's position.
        m.groups[g].triangles.push_back(static_cast<uint16_t>(m.triangles.size()));
        m.triangles.push_back(t);
      }
    }
  Material a, b;
  a.name = "ground";
  b.name = "grass";
  m.materials = {a, b};
  m.fps = 30;
  // With fps 30 and keys at k / 30 seconds, one key falls on each frame.
  m.total_frames = keys;
  for (int j = 0; j < joints; j++) {
    Joint jt;
    jt.name = "joint" + std::to_string(j);
    // Each joint is parented to the one before it, making a chain. Joint 0 keeps an empty parent.
    if (j) jt.parent = "joint" + std::to_string(j - 1);
    jt.pos[0] = 1;
    for (int k = 0; k < keys; k++) {
      float t = k / 30.0f;
      jt.rot_keys.push_back({t, {0.01f * k, 0, 0}});
      jt.pos_keys.push_back({t, {0, 0.01f * k, 0}});
    }
    m.joints.push_back(jt);
  }
  return m;
}

}  // namespace ms3dtest
