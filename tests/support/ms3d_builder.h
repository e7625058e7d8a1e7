// Test-only writer of MilkShape 3D (version 4) files, field by field, independent of the engine's
// reader and writer, with small stock models (triangle, quad, cube, skinned joint chain, a model
// with every optional section) for the model tests and benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ms3dtest {

struct Vertex {
  uint8_t flags = 0;
  float pos[3] = {0, 0, 0};
  int8_t bone = -1;
  uint8_t refs = 1;
  int8_t extra_bones[3] = {-1, -1, -1};  // vertex extra section
  uint8_t weights[3] = {0, 0, 0};
  uint32_t extra = 0;   // sub-versions 2 and 3
  uint32_t extra2 = 0;  // sub-version 3
};

struct Triangle {
  uint16_t flags = 0;
  uint16_t v[3] = {0, 0, 0};
  float normals[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  float s[3] = {0, 0, 0};
  float t[3] = {0, 0, 0};
  uint8_t smoothing = 1;
  uint8_t group = 0;
};

struct Group {
  uint8_t flags = 0;
  std::string name;  // 32 or more characters are written as 32 bytes without a terminator
  std::vector<uint16_t> triangles;
  int8_t material = -1;
};

struct Material {
  std::string name;
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float specular[4] = {0, 0, 0, 1};
  float emissive[4] = {0, 0, 0, 1};
  float shininess = 0;
  float transparency = 1;
  uint8_t mode = 0;
  std::string texture;   // 128 bytes
  std::string alphamap;  // 128 bytes
};

struct Key {
  float time;  // seconds
  float v[3];
};

struct Joint {
  uint8_t flags = 0;
  std::string name;
  std::string parent;
  float rot[3] = {0, 0, 0};
  float pos[3] = {0, 0, 0};
  std::vector<Key> rot_keys;
  std::vector<Key> pos_keys;
  float color[3] = {1, 1, 1};  // joint extra section
};

struct Comment {
  int32_t index = 0;
  std::string text;
  std::optional<int32_t> length;  // written instead of the text's length when set
};

struct Model {
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;
  std::vector<Group> groups;
  std::vector<Material> materials;
  float fps = 24;
  float current_time = 0;
  int32_t total_frames = 0;
  std::vector<Joint> joints;

  // Optional sections, written in order up to the last one switched on (earlier ones that are off
  // are written as sub-version 0 without a body so the later ones keep their place).
  bool comments = false;
  int32_t comment_version = 1;
  std::vector<Comment> group_comments, material_comments, joint_comments;
  std::optional<int32_t> group_comment_count;  // written instead of the list's size when set
  std::optional<std::string> model_comment;    // count 1 and the text when set, else count 0
  std::optional<int32_t> model_comment_count;  // written instead of 0/1 when set

  bool vertex_extras = false;
  int32_t vertex_extra_version = 2;
  bool joint_extras = false;
  int32_t joint_extra_version = 1;
  bool model_extras = false;
  int32_t model_extra_version = 1;
  float joint_size = 1;
  int32_t transparency_mode = 0;
  float alpha_ref = 0.6f;
};

std::vector<uint8_t> Build(const Model& model);

// Writes the model's bytes to path; false when the file cannot be written.
bool Write(const std::string& path, const Model& model);

// Stock models.
Model OneTriangle();  // three vertices, one triangle in one group without material
Model Quad();         // four vertices, two triangles, one group with one material
Model Cube();         // 8 vertices, 12 triangles, two groups, two materials, comments
Model SkinnedChain(); // a quad skinned to a two-joint chain with rotation and position keys
Model Everything();   // skinned chain plus every optional section

// A model of about `triangles` triangles (a grid) with `joints` joints carrying `keys` keys each.
Model Grid(int triangles, int joints, int keys);

}  // namespace ms3dtest
