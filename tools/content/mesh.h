// Model building for the content generator: groups of triangles made from primitives (boxes,
// cylinders, spheres, discs, blades), materials with texture names and comments, joints with
// comments, and the hand-over to the engine's MS3D writer (TAV_Ms3d_model::Save).
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace content {

struct V3 {
  float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// Placement of a primitive: scale, then rotations about x, y, z (degrees), then translation.
struct Xf {
  V3 scale{1, 1, 1};
  V3 rot{0, 0, 0};
  V3 pos{0, 0, 0};
};
inline Xf At(float x, float y, float z) { return Xf{{1, 1, 1}, {0, 0, 0}, {x, y, z}}; }
inline Xf AtRot(float x, float y, float z, float rx, float ry, float rz) {
  return Xf{{1, 1, 1}, {rx, ry, rz}, {x, y, z}};
}

struct MeshMaterial {
  std::string name, texture, alphamap, comment;
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float ambient[4] = {0.4f, 0.4f, 0.4f, 1};
  float specular[4] = {0.3f, 0.3f, 0.3f, 1};
  float emissive[4] = {0, 0, 0, 1};
  float shininess = 20;
  float transparency = 1;
};

// One key of a joint's motion: the frame and the rotation (radians) or the offset.
struct MeshKey {
  float frame;
  V3 v;
};

struct MeshJoint {
  std::string name, parent, comment;
  V3 pos{0, 0, 0};  // relative to the parent
  V3 rot{0, 0, 0};  // radians
  std::vector<MeshKey> rotation_keys, position_keys;
};

class Mesh {
 public:
  int Material(const MeshMaterial& m);
  // Starts a new group that later primitives go into; returns its index.
  int Group(const std::string& name, int material, const std::string& comment = "");
  int Joint(const std::string& name, const std::string& parent, V3 pos, const std::string& comment = "");
  void SetComment(const std::string& c) { comment_ = c; }
  // Keyframed motion of a joint (frames count from 1) and the length of the animation in frames.
  void JointKeys(int joint, const std::vector<MeshKey>& rotation, const std::vector<MeshKey>& position);
  void Frames(int total) { total_frames_ = total; }
  // Vertices added from now on move with this joint (-1 none).
  void SetBone(int joint) { bone_ = joint; }

  // Primitives (unit shapes placed by xf). uv_scale repeats the texture.
  void Box(const Xf& xf, V3 size, float uv_scale = 1);
  // Cylinder along local y from -h/2 to h/2, radius r (r_top for a cone or frustum).
  void Cylinder(const Xf& xf, float r, float r_top, float h, int segments, bool caps = true, float uv_scale = 1);
  void Sphere(const Xf& xf, float r, int rings, int segments, bool inside = false, float v0 = 0, float v1 = 1);
  // Flat disc in the local x-z plane facing +y (both sides when two_sided).
  void Disc(const Xf& xf, float r, int segments, bool two_sided = true);
  // Flat quad in the local x-y plane facing +z (both sides when two_sided).
  void Quad(const Xf& xf, float w, float h, bool two_sided = false, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
  // Raw triangle in model space with per-corner texture coordinates.
  void Tri(V3 a, V3 b, V3 c, float ua, float va, float ub, float vb, float uc, float vc);

  // Writes the model through the engine's MS3D writer. False on failure.
  bool Save(const std::string& relative) const;

  size_t NumTriangles() const { return tris_.size(); }

 private:
  struct Vtx {
    V3 p;
    int bone;
  };
  struct TriR {
    int v[3];
    V3 n[3];
    float s[3], t[3];
    int group;
  };
  struct GroupR {
    std::string name, comment;
    int material;
  };
  int AddVertex(V3 p);
  void AddTri(V3 a, V3 b, V3 c, V3 na, V3 nb, V3 nc, float ua, float va, float ub, float vb, float uc, float vc);

  std::vector<Vtx> verts_;
  // Corners at the same place moving with the same joint share one vertex (normals and texture
  // coordinates live in the triangles), which keeps the files small.
  std::map<std::tuple<float, float, float, int>, int> vertex_index_;
  std::vector<TriR> tris_;
  std::vector<GroupR> groups_;
  std::vector<MeshMaterial> mats_;
  std::vector<MeshJoint> joints_;
  std::string comment_;
  int bone_ = -1;
  int group_ = -1;
  int total_frames_ = 0;
};

V3 Apply(const Xf& xf, V3 p);
V3 ApplyDir(const Xf& xf, V3 n);

}  // namespace content
