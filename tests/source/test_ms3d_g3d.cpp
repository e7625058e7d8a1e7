// Tests of the packed model format "TAV_Model": export and import keep every field the format
// holds, the raw stream has the documented record sizes, a second texture-coordinate set gets its
// render stream, and damaged or hostile streams (every truncation, bad magic, bad counts, indices
// and string lengths) are refused with the record left cleared and nothing leaked.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "test_util.h"

namespace {

using ms3dtest::ExpectCleared;
using ms3dtest::Gunzip;
using ms3dtest::Gzip;

// Each test keeps its files under dir_, which comes from the FileTest base. LoadModel starts each
// export here from a model that the MS3D reader has already accepted.
class G3dTest : public ms3dtest::FileTest {
 protected:
  // Loads a builder model into m through the MS3D reader.
  void LoadModel(TAV_Ms3d_model& m, const ms3dtest::Model& source, const std::string& name) {
    std::string path = dir_ + name;
    // An ASSERT inside a void helper returns only from the helper. If the write or the load fails,
    // the calling test goes on with whatever m holds and reports the failures that follow.
    ASSERT_TRUE(ms3dtest::Write(path, source));
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
  }
};

// Writes v little-endian: byte i gets bits 8i to 8i+7, so Put32(b, 13, 2) stores 02 00 00 00 at
// offsets 13 to 16. The caller must keep at + 4 within b.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// When either side is null the pointers are compared, so a null name only matches another null.
// Two real strings live in separate records, so they are compared by content.
void ExpectSameString(const char* a, const char* b) {
  if (!a || !b) {
    EXPECT_EQ(a, b);
  } else {
    EXPECT_STREQ(a, b);
  }
}

// A loaded model with every field the format carries set to something other than its default.
void Decorate(TAV_Ms3d_model& m) {
  // Turning the second set on makes ExpectSameModel compare s1 and t1, and makes the export write
  // the longer triangle record.
  m.extra_uv_sets = 1;
  for (uint32_t i = 0; i < m.num_triangles; i++)
    for (int c = 0; c < 3; c++) {
      // Every corner gets its own value. For example, triangle 1 corner 2 has s1 3.5 and t1 -0.5,
      // so a swap of corners or of triangles shows up in the comparison.
      m.triangles[i].s1[c] = 0.5f + i + c;
      m.triangles[i].t1[c] = 0.25f * c - i;
      // The corner loop sets flags and smoothing_group three times per triangle with the same
      // value. flags still differs per triangle: 0x100, 0x101 and so on.
      m.triangles[i].flags = static_cast<uint16_t>(0x100 + i);
      m.triangles[i].smoothing_group = 7;
    }
  // Vertices 1 and 2 must exist in the model that was passed in.
  m.vertices[1].flags = 3;
  m.vertices[2].reference_count = 9;
  m.groups[0].flags = 0x21;
  m.groups[0].comment_flags = 0x3;
  ms3d_material_t& mat = m.materials[0];
  mat.mode = 2;
  mat.transparent = 1;
  mat.comment_flags = 0x15;
  mat.texturing_type[2] = 7;
  mat.texturing_coord[1] = 1;
  mat.texturing_factor[1] = 0.5f;
  mat.blend_sfactor = 1;
  mat.blend_dfactor = 0x301;
  mat.alpha_ref = 0.3f;
  mat.cube_factor = 2.5f;
  mat.shininess = 33;
  const char* names[] = {"unit1.png", "unit2.png", "unit3.png", "unit4.png", "unit5.png"};
  char** slots[] = {&mat.texture_unit1, &mat.texture_unit2, &mat.texture_unit3,
                    &mat.texture_unit4, &mat.texture_unit5};
  for (int i = 0; i < 5; i++) {
    // The old name is freed before the slot takes a fresh copy, so no earlier string is left
    // unreferenced.
    delete[] *slots[i];
    *slots[i] = new char[strlen(names[i]) + 1];
    strcpy(*slots[i], names[i]);
  }
  m.joints[0].flags = 8;
  // 4.5 differs from the record default of 1, so the import has to carry it rather than reset it.
  m.current_frame = 4.5f;
}

// a is the exported model and b the imported one. Counts are checked with ASSERT before each loop,
// so a shorter array is never indexed. Float fields go through memcmp, so they must match bit for
// bit.
void ExpectSameModel(const TAV_Ms3d_model& a, const TAV_Ms3d_model& b) {
  EXPECT_EQ(a.extra_uv_sets, b.extra_uv_sets);
  ASSERT_EQ(a.num_vertices, b.num_vertices);
  for (uint32_t i = 0; i < a.num_vertices; i++) {
    const ms3d_vertex_t &x = a.vertices[i], &y = b.vertices[i];
    EXPECT_EQ(x.flags, y.flags);
    EXPECT_EQ(0, memcmp(x.position, y.position, sizeof(x.position)));
    EXPECT_EQ(x.bone, y.bone);
    EXPECT_EQ(x.reference_count, y.reference_count);
    EXPECT_EQ(0, memcmp(x.extra_bones, y.extra_bones, 3));
    EXPECT_EQ(0, memcmp(x.weights, y.weights, 3));
    EXPECT_EQ(x.extra, y.extra);
  }
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(a.box_min[k], b.box_min[k]);
    EXPECT_EQ(a.box_max[k], b.box_max[k]);
    EXPECT_EQ(a.center[k], b.center[k]);
  }
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.radius_origin, b.radius_origin);
  ASSERT_EQ(a.num_triangles, b.num_triangles);
  for (uint32_t i = 0; i < a.num_triangles; i++) {
    const ms3d_triangle_t &x = a.triangles[i], &y = b.triangles[i];
    EXPECT_EQ(x.flags, y.flags);
    EXPECT_EQ(0, memcmp(x.vertex_indices, y.vertex_indices, sizeof(x.vertex_indices)));
    EXPECT_EQ(0, memcmp(x.normals, y.normals, sizeof(x.normals)));
    EXPECT_EQ(0, memcmp(x.s, y.s, sizeof(x.s)));
    EXPECT_EQ(0, memcmp(x.t, y.t, sizeof(x.t)));
    if (a.extra_uv_sets) {
      EXPECT_EQ(0, memcmp(x.s1, y.s1, sizeof(x.s1)));
      EXPECT_EQ(0, memcmp(x.t1, y.t1, sizeof(x.t1)));
    }
    EXPECT_EQ(x.smoothing_group, y.smoothing_group);
    EXPECT_EQ(x.group_index, y.group_index);
  }
  ASSERT_EQ(a.num_groups, b.num_groups);
  for (int i = 0; i < a.num_groups; i++) {
    const ms3d_group_t &x = a.groups[i], &y = b.groups[i];
    ExpectSameString(x.name, y.name);
    ExpectSameString(x.comment, y.comment);
    EXPECT_EQ(x.flags, y.flags);
    EXPECT_EQ(x.comment_flags, y.comment_flags);
    EXPECT_EQ(x.material_index, y.material_index);
    ASSERT_EQ(x.num_triangles, y.num_triangles);
    for (uint32_t k = 0; k < x.num_triangles; k++)
      EXPECT_EQ(x.triangle_indices[k], y.triangle_indices[k]);
    // Material and model pointers differ between the two records. So only whether a group has a
    // material is compared, and each imported group must point back at b.
    EXPECT_EQ(x.material != nullptr, y.material != nullptr);
    EXPECT_EQ(y.model, &b);
  }
  ASSERT_EQ(a.num_materials, b.num_materials);
  for (int i = 0; i < a.num_materials; i++) {
    ms3d_material_t &x = a.materials[i], &y = b.materials[i];
    ExpectSameString(x.name, y.name);
    ExpectSameString(x.comment, y.comment);
    for (int s = 0; s < TAV_MS3D_SLOTS; s++) ExpectSameString(x.SlotName(s), y.SlotName(s));
    EXPECT_EQ(0, memcmp(x.ambient, y.ambient, 16));
    EXPECT_EQ(0, memcmp(x.diffuse, y.diffuse, 16));
    EXPECT_EQ(0, memcmp(x.specular, y.specular, 16));
    EXPECT_EQ(0, memcmp(x.emissive, y.emissive, 16));
    EXPECT_EQ(x.shininess, y.shininess);
    EXPECT_EQ(x.transparency, y.transparency);
    EXPECT_EQ(x.mode, y.mode);
    EXPECT_EQ(x.transparent, y.transparent);
    EXPECT_EQ(x.comment_flags, y.comment_flags);
    EXPECT_EQ(0, memcmp(x.texturing_type, y.texturing_type, sizeof(x.texturing_type)));
    EXPECT_EQ(0, memcmp(x.texturing_coord, y.texturing_coord, sizeof(x.texturing_coord)));
    EXPECT_EQ(0, memcmp(x.texturing_factor, y.texturing_factor, sizeof(x.texturing_factor)));
    EXPECT_EQ(x.blend_sfactor, y.blend_sfactor);
    EXPECT_EQ(x.blend_dfactor, y.blend_dfactor);
    EXPECT_EQ(x.alpha_ref, y.alpha_ref);
    EXPECT_EQ(x.cube_factor, y.cube_factor);
  }
  EXPECT_EQ(a.animation_fps, b.animation_fps);
  EXPECT_EQ(a.current_frame, b.current_frame);
  EXPECT_EQ(a.total_frames, b.total_frames);
  EXPECT_EQ(a.animated, b.animated);
  ASSERT_EQ(a.num_joints, b.num_joints);
  for (int i = 0; i < a.num_joints; i++) {
    const ms3d_joint_t &x = a.joints[i], &y = b.joints[i];
    ExpectSameString(x.name, y.name);
    ExpectSameString(x.parent_name, y.parent_name);
    ExpectSameString(x.comment, y.comment);
    EXPECT_EQ(x.flags, y.flags);
    EXPECT_EQ(0, memcmp(x.color, y.color, sizeof(x.color)));
    EXPECT_EQ(0, memcmp(x.rotation, y.rotation, sizeof(x.rotation)));
    EXPECT_EQ(0, memcmp(x.position, y.position, sizeof(x.position)));
    // Each imported joint must have its key table. Keys are compared as whole structs, so their
    // times must arrive in the same unit as the source, frames.
    ASSERT_NE(y.keyframes, nullptr);
    const ms3d_JointKeyFrame_t &kx = *x.keyframes, &ky = *y.keyframes;
    ASSERT_EQ(kx.num_rotation_keys, ky.num_rotation_keys);
    ASSERT_EQ(kx.num_position_keys, ky.num_position_keys);
    for (int k = 0; k < kx.num_rotation_keys; k++)
      EXPECT_EQ(0, memcmp(&kx.rotation_keys[k], &ky.rotation_keys[k], sizeof(ms3d_JointKey_t)));
    for (int k = 0; k < kx.num_position_keys; k++)
      EXPECT_EQ(0, memcmp(&kx.position_keys[k], &ky.position_keys[k], sizeof(ms3d_JointKey_t)));
  }
}

// The raw stream of OneTriangle: header 65, three 25-byte vertices, the triangle count and one
// triangle, one group named "tri" with one triangle and no comment, no materials, the animation
// values, no joints.
size_t TriangleStreamSize(bool twoSets) {
  // With one set the total is 65 + 75 + 4 + 76 + 34 + 2 + 12 + 2 = 270 bytes. The group part is
  // the 2-byte group count, 8 bytes of name (length 4, then "tri" with its terminator), 16 further
  // bytes, a 4-byte triangle count and one 4-byte index. A second set adds six floats per
  // triangle, making the triangle 100 bytes and the stream 294.
  return 65 + 3 * 25 + 4 + (twoSets ? 100 : 76) + (2 + 8 + 4 + 4 + 4 + 4 + 4 + 4) + 2 + 12 + 2;
}

}  // namespace

TEST_F(G3dTest, ExportImportKeepsEveryField) {
  TAV_Ms3d_model m, back;
  LoadModel(m, ms3dtest::Everything(), "everything.ms3d");
  Decorate(m);
  const std::string path = dir_ + "model.g3d";
  ASSERT_TRUE(m.Export_G3d(path.c_str()));
  ASSERT_TRUE(back.Import_G3d(path.c_str(), false));
  ExpectSameModel(m, back);
  // The import records the path it read as the model's file path.
  EXPECT_STREQ(back.file_path, path.c_str());
  // Not in the format: the model comment and the model extra values.
  EXPECT_EQ(back.comment, nullptr);
  EXPECT_EQ(back.joint_size, 1.0f);
  EXPECT_EQ(back.transparency_mode, 0);
  EXPECT_FLOAT_EQ(back.alpha_ref, 0.6f);
  EXPECT_EQ(back.comment_version, 1);
  EXPECT_EQ(back.vertex_extra_version, 2);
  EXPECT_EQ(back.joint_extra_version, 1);
  EXPECT_EQ(back.model_extra_version, 1);
  EXPECT_EQ(back.ready_state, 1);
  EXPECT_EQ(back.depth_mask_mode, 0);
  // Key times stay in frames (10 frames per second here).
  EXPECT_FLOAT_EQ(back.joints[0].keyframes->position_keys[1].time, 10.0f);
  // The second set has its render stream, in the order of the corners of the render arrays.
  for (int g = 0; g < back.num_groups; g++) {
    const ms3d_group_t& grp = back.groups[g];
    ASSERT_NE(grp.uv1, nullptr);
    // Render arrays hold each triangle's corners as 2, 1, 0 with two floats per corner. So
    // uv1[0..1] come from corner 2 and uv1[4..5] from corner 0 of the group's first triangle.
    const ms3d_triangle_t& t = back.triangles[grp.triangle_indices[0]];
    EXPECT_EQ(grp.uv1[0], t.s1[2]);
    EXPECT_EQ(grp.uv1[1], t.t1[2]);
    EXPECT_EQ(grp.uv1[4], t.s1[0]);
  }
  // The imported model saves as MS3D with every optional section.
  EXPECT_TRUE(back.Save((dir_ + "again.ms3d").c_str()));
  TAV_Ms3d_model again;
  ASSERT_TRUE(again.BaseLoad((dir_ + "again.ms3d").c_str(), false));
  EXPECT_EQ(again.vertex_extra_version, 2);
  // Vertex 3 kept its extra value 1003 through export, import and save, so the vertex extras
  // travel in the G3D stream.
  EXPECT_EQ(again.vertices[3].extra, 1003u);
}

TEST_F(G3dTest, RawStreamHasTheRecordSizes) {
  for (bool twoSets : {false, true}) {
    SCOPED_TRACE(twoSets ? "two sets" : "one set");
    TAV_Ms3d_model m;
    LoadModel(m, ms3dtest::OneTriangle(), "tri.ms3d");
    // Only the set count changes between rounds; s1 and t1 keep whatever the load left in them.
    m.extra_uv_sets = twoSets ? 1 : 0;
    const std::string path = dir_ + "tri.g3d";
    ASSERT_TRUE(m.Export_G3d(path.c_str()));
    std::vector<uint8_t> raw = Gunzip(path);
    ASSERT_EQ(raw.size(), TriangleStreamSize(twoSets));
    // The magic is nine bytes with no terminator. The float version follows at offset 9, then the
    // set count at 13, whose low byte is checked below.
    EXPECT_EQ(0, memcmp(raw.data(), "TAV_Model", 9));
    float version;
    memcpy(&version, &raw[9], 4);
    EXPECT_EQ(version, 1.0f);
    EXPECT_STREQ(TAV_ModelName, "TAV_Model");
    EXPECT_EQ(TAV_ModelVersion, version);
    EXPECT_EQ(raw[13], twoSets ? 1 : 0);
    // Offset 61 is the low byte of the vertex count. Three 25-byte vertex records follow from 65,
    // which puts the triangle count at 140.
    EXPECT_EQ(raw[61], 3);  // vertex count
    EXPECT_EQ(raw[65 + 75], 1);  // triangle count
    // The group name "tri" with its terminator.
    size_t group = 65 + 75 + 4 + (twoSets ? 100 : 76) + 2;
    EXPECT_EQ(raw[group], 4);
    EXPECT_EQ(0, memcmp(&raw[group + 4], "tri", 4));
  }
}

TEST_F(G3dTest, AbsentNamesAreWrittenAsZeroAndReadBackNull) {
  TAV_Ms3d_model m, back;
  LoadModel(m, ms3dtest::Quad(), "quad.ms3d");
  delete[] m.groups[0].name;
  m.groups[0].name = nullptr;
  delete[] m.materials[0].name;
  m.materials[0].name = nullptr;
  const std::string path = dir_ + "quad.g3d";
  ASSERT_TRUE(m.Export_G3d(path.c_str()));
  ASSERT_TRUE(back.Import_G3d(path.c_str(), false));
  EXPECT_EQ(back.groups[0].name, nullptr);
  EXPECT_EQ(back.materials[0].name, nullptr);
  // The texture name and the group's material link still arrive, so a zero-length name does not
  // shift the fields read after it.
  EXPECT_STREQ(back.materials[0].texture, "paint.png");
  EXPECT_EQ(back.groups[0].material, &back.materials[0]);
  EXPECT_EQ(back.groups[0].uv1, nullptr);  // one set only
}

TEST_F(G3dTest, ExportRefusesWhatTheReaderWouldNotTake) {
  TAV_Ms3d_model m;
  LoadModel(m, ms3dtest::Quad(), "quad.ms3d");
  // The writer refuses two extra sets, just as the reader refuses a stream claiming them.
  m.extra_uv_sets = 2;
  EXPECT_FALSE(m.Export_G3d((dir_ + "two.g3d").c_str()));
  m.extra_uv_sets = 0;
  // The quad has four vertices, indices 0 to 3, so index 4 is one past the end.
  m.triangles[0].vertex_indices[1] = 4;
  EXPECT_FALSE(m.Export_G3d((dir_ + "index.g3d").c_str()));
  // Restoring the index leaves only the path as the cause of the next two refusals.
  m.triangles[0].vertex_indices[1] = 1;
  EXPECT_FALSE(m.Export_G3d((dir_ + "no/folder/x.g3d").c_str()));
  EXPECT_FALSE(m.Export_G3d(nullptr));
  // The same model exports after the refusals, so a refused export leaves the model usable.
  EXPECT_TRUE(m.Export_G3d((dir_ + "ok.g3d").c_str()));
}

TEST_F(G3dTest, EveryTruncationIsRefusedAndLeavesTheRecordCleared) {
  TAV_Ms3d_model m;
  LoadModel(m, ms3dtest::Everything(), "everything.ms3d");
  Decorate(m);
  const std::string path = dir_ + "full.g3d";
  ASSERT_TRUE(m.Export_G3d(path.c_str()));
  const std::vector<uint8_t> raw = Gunzip(path);
  // More than 200 bytes means the prefixes below cut through every section of the decorated model.
  ASSERT_GT(raw.size(), 200u);
  const std::string cut = dir_ + "cut.g3d";
  // n runs from 0 to size - 1, so each proper prefix is tried in a fresh record that must end up
  // cleared.
  for (size_t n = 0; n < raw.size(); n++) {
    ASSERT_TRUE(Gzip(cut, std::vector<uint8_t>(raw.begin(), raw.begin() + n)));
    TAV_Ms3d_model back;
    ASSERT_FALSE(back.Import_G3d(cut.c_str(), false)) << "cut at " << n;
    ExpectCleared(back);
  }
  // The full file still imports, so each refusal above came from the cut and not from the file.
  TAV_Ms3d_model back;
  EXPECT_TRUE(back.Import_G3d(path.c_str(), false));
}

TEST_F(G3dTest, HostileStreamsAreRefused) {
  TAV_Ms3d_model tri;
  LoadModel(tri, ms3dtest::OneTriangle(), "tri.ms3d");
  const std::string good = dir_ + "tri.g3d";
  ASSERT_TRUE(tri.Export_G3d(good.c_str()));
  const std::vector<uint8_t> raw = Gunzip(good);
  ASSERT_EQ(raw.size(), TriangleStreamSize(false));
  // These are offsets into the one-set stream. The triangle record starts at 144, and its 4-byte
  // vertex indices start at triangle + 2, so the second index is at triangle + 6.
  const size_t vertexCount = 61, triangles = 65 + 75, triangle = triangles + 4;
  // 144 + 76 + 2 = 222: past the triangle record and the 2-byte group count.
  const size_t group = triangle + 76 + 2;  // the group's name length
  // 222 + 8 + 16 = 246. The group's first triangle index follows at 250.
  const size_t groupList = group + 8 + 16;  // its triangle count
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Read as signed, 0xFFFFFFFF is -1 and 0xFFFFFFF0 is -16. "many groups" sets the 2-byte group
  // count to 65535 while only one group's bytes follow. Index 1 is past the only triangle, whose
  // index is 0.
  const Case cases[] = {
      {"magic", [](std::vector<uint8_t>& b) { b[3] = 'x'; }},
      {"three sets", [](std::vector<uint8_t>& b) { Put32(b, 13, 2); }},
      {"huge uv count", [](std::vector<uint8_t>& b) { Put32(b, 13, 0xFFFFFFFFu); }},
      {"huge vertex count", [=](std::vector<uint8_t>& b) { Put32(b, vertexCount, 0xFFFFFFFFu); }},
      {"huge triangle count", [=](std::vector<uint8_t>& b) { Put32(b, triangles, 0x7FFFFFFFu); }},
      {"vertex index past the vertices", [=](std::vector<uint8_t>& b) { Put32(b, triangle + 2, 3); }},
      {"negative vertex index", [=](std::vector<uint8_t>& b) { Put32(b, triangle + 6, 0xFFFFFFFFu); }},
      {"negative string length", [=](std::vector<uint8_t>& b) { Put32(b, group, 0xFFFFFFF0u); }},
      {"huge string length", [=](std::vector<uint8_t>& b) { Put32(b, group, 0x40000000u); }},
      {"string past the end", [=](std::vector<uint8_t>& b) { Put32(b, group, 1000); }},
      {"huge group list", [=](std::vector<uint8_t>& b) { Put32(b, groupList, 0xFFFFFFFFu); }},
      {"triangle index past the triangles",
       [=](std::vector<uint8_t>& b) { Put32(b, groupList + 4, 1); }},
      {"many groups", [=](std::vector<uint8_t>& b) { b[group - 2] = 0xFF; b[group - 1] = 0xFF; }},
  };
  const std::string bad = dir_ + "bad.g3d";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils a fresh copy of the good stream, so the damage never adds up across cases.
    std::vector<uint8_t> bytes = raw;
    c.spoil(bytes);
    ASSERT_TRUE(Gzip(bad, bytes));
    // Into a record that holds a model: it is emptied, not leaked, and left cleared.
    TAV_Ms3d_model m;
    // The target already holds a loaded quad, so a refused import must also dispose of that model.
    LoadModel(m, ms3dtest::Quad(), "quad.ms3d");
    EXPECT_FALSE(m.Import_G3d(bad.c_str(), false));
    ExpectCleared(m);
  }
  // A damaged gzip body fails as well.
  std::vector<uint8_t> file = tavtest::ReadFile(good);
  ASSERT_GT(file.size(), 30u);
  // A gzip member has at least a 10-byte header and an 8-byte trailer (CRC-32 and length). XOR
  // from offset 12 to size - 8 damages the compressed body, and the size check keeps that range
  // non-empty.
  for (size_t i = 12; i < file.size() - 8; i++) file[i] ^= 0x5A;
  ASSERT_TRUE(tavtest::WriteFile(bad, file));
  TAV_Ms3d_model m;
  EXPECT_FALSE(m.Import_G3d(bad.c_str(), false));
  ExpectCleared(m);
  // A missing file and a null path are refused as well.
  EXPECT_FALSE(m.Import_G3d((dir_ + "missing.g3d").c_str(), false));
  EXPECT_FALSE(m.Import_G3d(nullptr, false));
}

TEST_F(G3dTest, AnyVersionNumberIsRead) {
  TAV_Ms3d_model tri;
  LoadModel(tri, ms3dtest::OneTriangle(), "tri.ms3d");
  const std::string path = dir_ + "tri.g3d";
  ASSERT_TRUE(tri.Export_G3d(path.c_str()));
  std::vector<uint8_t> raw = Gunzip(path);
  // The import still succeeds, so the version field is not compared with TAV_ModelVersion.
  Put32(raw, 9, 0x40400000u);  // 3.0
  ASSERT_TRUE(Gzip(path, raw));
  TAV_Ms3d_model back;
  EXPECT_TRUE(back.Import_G3d(path.c_str(), false));
  EXPECT_EQ(back.num_triangles, 1u);
}

// In buffer mode the second set gets its own buffer, holding the set in the corner order of the
// first (corners 2, 1, 0); a threaded import keeps it with the other streams until BuildVBO, and
// drawing the group feeds unit 1 from that buffer.
TEST_F(G3dTest, BufferModeBuildsTheSecondSetBuffer) {
  TAV_REQUIRE_GL();
  TAV_Ms3d_model m;
  LoadModel(m, ms3dtest::Quad(), "quad.ms3d");
  m.extra_uv_sets = 1;
  for (uint32_t i = 0; i < m.num_triangles; i++)
    for (int c = 0; c < 3; c++) {
      m.triangles[i].s1[c] = 0.125f * c + i;
      m.triangles[i].t1[c] = 2.0f - 0.5f * c - i;
    }
  const std::string path = dir_ + "quad.g3d";
  ASSERT_TRUE(m.Export_G3d(path.c_str()));
  // For each triangle the expected data is corners 2, 1, 0, s then t. For the quad that is 2 × 3 ×
  // 2 = 12 floats.
  std::vector<float> expected;
  for (uint32_t i = 0; i < m.num_triangles; i++)
    for (int c = 2; c >= 0; c--) {
      expected.push_back(m.triangles[i].s1[c]);
      expected.push_back(m.triangles[i].t1[c]);
    }
  // Buffer objects are turned on and the bone-id and weight buffers off before either import.
  TAV_Ms3d_Init(true);
  TAV_Ms3d_EnableBoneIdVBO(false);
  TAV_Ms3d_EnableWeightVBO(false);
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "direct");
    TAV_Ms3d_model back;
    ASSERT_TRUE(back.Import_G3d(path.c_str(), threaded));
    ms3d_group_t& g = back.groups[0];
    // A threaded import leaves the streams in memory with ready_state 1 and no uv1 buffer, until
    // BuildVBO is called here to upload them.
    if (threaded) {
      EXPECT_EQ(back.ready_state, 1);
      EXPECT_EQ(g.uv1_buffer, 0u);
      ASSERT_NE(g.uv1, nullptr);  // waits with the other streams
      back.BuildVBO();
    }
    // After the upload ready_state is 2 and the uv1 array is freed, so its data now lives only in
    // the buffer.
    EXPECT_EQ(back.ready_state, 2);
    EXPECT_EQ(g.uv1, nullptr);
    ASSERT_NE(g.uv1_buffer, 0u);
    EXPECT_NE(g.uv0_buffer, 0u);
    std::vector<float> held(expected.size());
    glBindBuffer(GL_ARRAY_BUFFER, g.uv1_buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // The buffer must be exactly 12 floats (48 bytes) for the quad, with no padding and no extra
    // set.
    ASSERT_EQ(static_cast<size_t>(size), held.size() * sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, held.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(held, expected);

    back.materials[0].transparent = 0;
    back.RenderGroup(0);
    // Unit 1 must be the client-active texture before its array binding can be queried. The
    // binding read back is the one left by drawing group 0.
    glClientActiveTexture(GL_TEXTURE1);
    GLint source = 0;
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &source);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);  // leave unit 1 unbound for the next round
    glClientActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(source), g.uv1_buffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Unloading frees the groups, so the next round starts from an empty record.
    EXPECT_TRUE(back.Unload(0));
    EXPECT_EQ(back.groups, nullptr);
  }
}

TEST_F(G3dTest, ClonesOfAModelWithTwoSetsBuildTheSecondStream) {
  TAV_Ms3d_model m;
  LoadModel(m, ms3dtest::Quad(), "quad.ms3d");
  m.extra_uv_sets = 1;
  // Only triangle 0 corner 2 is marked. Because corners run 2, 1, 0, it lands at uv1[0] of the
  // render stream.
  m.triangles[0].s1[2] = 0.75f;
  const std::string path = dir_ + "quad.g3d";
  ASSERT_TRUE(m.Export_G3d(path.c_str()));
  TAV_Ms3d_model imported, clone, cloneOfClone;
  ASSERT_TRUE(imported.Import_G3d(path.c_str(), false));
  ASSERT_TRUE(clone.Clone(&imported));
  ASSERT_TRUE(cloneOfClone.Clone(&clone));
  for (TAV_Ms3d_model* c : {&clone, &cloneOfClone}) {
    EXPECT_EQ(c->extra_uv_sets, 1);
    ASSERT_NE(c->groups[0].uv1, nullptr);
    // Each clone owns its own uv1 array, holding the same value. The clone of a clone shows that
    // the second stream survives cloning twice.
    EXPECT_NE(c->groups[0].uv1, imported.groups[0].uv1);
    EXPECT_EQ(c->groups[0].uv1[0], 0.75f);
  }
}
