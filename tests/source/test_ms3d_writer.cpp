// Tests of the MS3D writer: files built by the test builder load and save back to the same bytes,
// the mode byte and key times survive, side-file comments are written into the model, and what
// the format cannot hold (or a failing disk) is refused without leaving a file. Client-array
// mode throughout, so no OpenGL is needed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "test_util.h"

using ms3dtest::Model;

namespace {

using Ms3dWriterTest = ms3dtest::FileTest;

// True when stat finds the path, whether it is a file or a folder; the refusal tests use it to
// show that a failed save left no file behind.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The reader gives every colour the material's transparency as its alpha; a file that already
// holds those values reads and writes back unchanged.
Model Normalised(Model m) {
  // Index 3 is the alpha of each four-float colour; the builder model is taken by value, so the
  // caller's copy is untouched.
  for (auto& mat : m.materials)
    for (float* c : {mat.ambient, mat.diffuse, mat.specular, mat.emissive}) c[3] = mat.transparency;
  return m;
}

// A file with every optional section present as sub-version 0 and no bodies.
Model WithEmptySections(Model m) {
  // The round-trip test compares saved bytes with the builder's output, and the empty-record test
  // shows the writer emitting four sub-versions even for an empty model, so the simpler shapes are
  // built with these sections present in order to match.
  m.model_extras = true;
  m.model_extra_version = 0;
  return m;
}

struct RoundTripCase {
  const char* name;
  std::function<Model()> make;
};

}  // namespace

// Each case is normalised, built into the expected bytes and written as the input file; loading
// that file and saving it again must give exactly those bytes back.
TEST_F(Ms3dWriterTest, LoadedFilesSaveBackToTheSameBytes) {
  const RoundTripCase cases[] = {
      {"triangle", [] { return WithEmptySections(ms3dtest::OneTriangle()); }},
      {"quad", [] { return WithEmptySections(ms3dtest::Quad()); }},
      {"cube", [] { return WithEmptySections(ms3dtest::Cube()); }},
      {"chain", [] { return WithEmptySections(ms3dtest::SkinnedChain()); }},
      {"everything", [] { return ms3dtest::Everything(); }},
      {"vertex extras 1", [] {
         Model m = ms3dtest::Everything();
         m.vertex_extra_version = 1;
         return m;
       }},
      {"sphere map", [] {
         Model m = WithEmptySections(ms3dtest::Cube());
         // 0x80 is the file's mode byte for a sphere map, the same byte the next test reads at
         // offset 104 of a material record.
         m.materials[0].mode = 0x80;
         return m;
       }},
      {"30 fps keys", [] {
         Model m = ms3dtest::Everything();
         // Key times pass through a seconds-to-frames conversion on load, so a different rate must
         // still come back to the same bytes on save.
         m.fps = 30;
         return m;
       }},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Model source = Normalised(c.make());
    const std::vector<uint8_t> bytes = ms3dtest::Build(source);
    std::string in = Write("in.ms3d", source), out = dir_ + "out.ms3d";
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
    ASSERT_TRUE(m.Save(out.c_str()));
    EXPECT_EQ(tavtest::ReadFile(out), bytes);
    EXPECT_TRUE(m.Unload(0));
  }
}

// In memory, mode 1 marks a sphere map and 2 a cube map; only the sphere map is written, as 0x80,
// and reading 0x80 back gives 1 while the cube map comes back as 0.
TEST_F(Ms3dWriterTest, ModeByteCarriesTheSphereMapOnly) {
  std::string in = Write("in.ms3d", ms3dtest::Cube()), out = dir_ + "out.ms3d";
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  m.materials[0].mode = 1;
  m.materials[1].mode = 2;  // a cube map is bound at run time and not kept in the file
  ASSERT_TRUE(m.Save(out.c_str()));
  std::vector<uint8_t> bytes = tavtest::ReadFile(out);
  // Header 14, 8 vertices, 12 triangles, groups of 36 + 2n bytes, then the material records.
  size_t materials = 14 + 2 + 8 * 15 + 2 + 12 * 70 + 2 + 2 * (36 + 12) + 2;
  ASSERT_GT(bytes.size(), materials + 2 * 361);
  EXPECT_EQ(bytes[materials + 104], 0x80);
  EXPECT_EQ(bytes[materials + 361 + 104], 0x00);
  TAV_Ms3d_model back;
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  EXPECT_EQ(back.materials[0].mode, 1);
  EXPECT_EQ(back.materials[1].mode, 0);
}

// At 25 fps a key time of one second is frame 25; the saved copy, loaded again, must give frames
// 25 and 50 for the second and third position keys.
TEST_F(Ms3dWriterTest, KeyTimesAreWrittenInSecondsAndReadBackInFrames) {
  Model source = ms3dtest::SkinnedChain();
  source.fps = 25;
  std::string in = Write("in.ms3d", source), out = dir_ + "out.ms3d";
  TAV_Ms3d_model m, back;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  ASSERT_TRUE(m.Save(out.c_str()));
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  ASSERT_EQ(back.num_joints, 2);
  const ms3d_JointKeyFrame_t* k = back.joints[0].keyframes;
  ASSERT_EQ(k->num_position_keys, 3);
  EXPECT_FLOAT_EQ(k->position_keys[1].time, 25.0f);
  EXPECT_FLOAT_EQ(k->position_keys[2].time, 50.0f);
  EXPECT_FLOAT_EQ(k->rotation_keys[1].value[2], 1.5f);
}

// The input holds '#env' for material 0, while a material folder beside it holds paint.txt with
// '#cull #nl'; the saved copy holds the side file's text, so the side file wins over the comment
// already in the model.
TEST_F(Ms3dWriterTest, SideFileCommentsAreWrittenIntoTheModel) {
  Model source = ms3dtest::Quad();
  source.comments = true;
  source.material_comments = {{0, "#env", {}}};
  std::string in = Write("in.ms3d", source);
  ASSERT_EQ(mkdir((dir_ + "material").c_str(), 0755), 0);
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "material/paint.txt", std::string("#cull #nl")));
  // Saving away from the material folder means the comment read back can only come from the bytes
  // written.
  std::string other = tavtest::MakeTempSubdir("writer_side_out");
  std::string out = other + "out.ms3d";
  TAV_Ms3d_model m, back;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  ASSERT_TRUE(m.Save(out.c_str()));
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  ASSERT_NE(back.materials[0].comment, nullptr);
  EXPECT_STREQ(back.materials[0].comment, "#cull #nl");
  // The flags follow from the text read back: '#cull' and '#nl' set the two bits.
  EXPECT_EQ(back.materials[0].comment_flags, TAV_MS3D_MAT_CULL | TAV_MS3D_MAT_NOLIGHT);
}

TEST_F(Ms3dWriterTest, EmptyCommentsAreCountedAndAbsentNamesWrittenEmpty) {
  std::string in = Write("in.ms3d", ms3dtest::Everything()), out = dir_ + "out.ms3d";
  TAV_Ms3d_model m, back;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  // The loader's strings are arrays released with delete[]; a null group name must be written as
  // an empty name.
  delete[] m.groups[0].name;
  m.groups[0].name = nullptr;
  delete[] m.joints[1].comment;
  // An empty but non-null comment is still written, as a zero-length entry.
  m.joints[1].comment = new char[1]{0};
  ASSERT_TRUE(m.Save(out.c_str()));
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  EXPECT_STREQ(back.groups[0].name, "");
  // An entry of length 0 sets nothing when read back.
  EXPECT_EQ(back.joints[1].comment, nullptr);
  EXPECT_STREQ(back.comment, "everything");
}

TEST_F(Ms3dWriterTest, ClearedRecordWritesAnEmptyModel) {
  TAV_Ms3d_model m, back;
  std::string out = dir_ + "empty.ms3d";
  // A default record that was never loaded still saves.
  ASSERT_TRUE(m.Save(out.c_str()));
  // Header, five zero counts around the 12 animation bytes, four sub-versions 0.
  EXPECT_EQ(tavtest::ReadFile(out).size(), 14u + 2 * 4 + 12 + 2 + 16);
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  EXPECT_EQ(back.num_vertices, 0u);
  EXPECT_EQ(back.num_joints, 0);
}

// Each case spoils a freshly loaded copy of Everything in one way; the save must then fail, leave
// no file at the output path, and the model must still unload.
TEST_F(Ms3dWriterTest, RefusesWhatTheFormatCannotHold) {
  struct Refusal {
    const char* name;
    std::function<void(TAV_Ms3d_model&)> spoil;
  };
  // Replaces a name with length 'x' characters and a terminator, so 32 characters need 33 bytes
  // and no longer fit a 32-byte field.
  auto replace = [](char*& slot, size_t length) {
    delete[] slot;
    slot = new char[length + 1];
    memset(slot, 'x', length);
    slot[length] = 0;
  };
  const Refusal cases[] = {
      {"65536 vertices",
       [](TAV_Ms3d_model& m) {
         delete[] m.vertices;
         // 65536 is one past the largest count a 16-bit field holds.
         m.vertices = new ms3d_vertex_t[65536]();
         m.num_vertices = 65536;
       }},
      {"65536 triangles",
       [](TAV_Ms3d_model& m) {
         ms3d_triangle_t* t = new ms3d_triangle_t[65536]();
         // The loaded triangles are copied to the front, so only the count is out of range.
         memcpy(t, m.triangles, sizeof(ms3d_triangle_t) * m.num_triangles);
         delete[] m.triangles;
         m.triangles = t;
         m.num_triangles = 65536;
       }},
      {"group of 65536 triangles",
       [](TAV_Ms3d_model& m) {
         delete[] m.groups[0].triangle_indices;
         m.groups[0].triangle_indices = new int32_t[65536]();
         m.groups[0].num_triangles = 65536;
       }},
      {"group name of 32", [&](TAV_Ms3d_model& m) { replace(m.groups[0].name, 32); }},
      {"material name of 32", [&](TAV_Ms3d_model& m) { replace(m.materials[0].name, 32); }},
      {"texture name of 128", [&](TAV_Ms3d_model& m) { replace(m.materials[0].texture, 128); }},
      {"alpha map name of 128", [&](TAV_Ms3d_model& m) { replace(m.materials[0].alphamap, 128); }},
      {"joint name of 32", [&](TAV_Ms3d_model& m) { replace(m.joints[0].name, 32); }},
      {"parent name of 32", [&](TAV_Ms3d_model& m) { replace(m.joints[1].parent_name, 32); }},
      {"vertex index past the vertices", [](TAV_Ms3d_model& m) { m.triangles[1].vertex_indices[2] = 4; }},
      {"negative vertex index", [](TAV_Ms3d_model& m) { m.triangles[0].vertex_indices[0] = -1; }},
      {"triangle index past the triangles", [](TAV_Ms3d_model& m) { m.groups[0].triangle_indices[1] = 2; }},
      {"material index over 127", [](TAV_Ms3d_model& m) { m.groups[0].material_index = 128; }},
  };
  Model source = ms3dtest::Everything();
  source.materials[0].alphamap = "alpha.png";
  std::string in = Write("in.ms3d", source);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = dir_ + "refused.ms3d";
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
    c.spoil(m);
    EXPECT_FALSE(m.Save(out.c_str()));
    EXPECT_FALSE(Exists(out));
    EXPECT_TRUE(m.Unload(0));
  }
  // Names one shorter than their fields still fit.
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  // 31 and 127 characters plus the terminator fill the 32- and 128-byte fields exactly.
  replace(m.groups[0].name, 31);
  replace(m.materials[0].texture, 127);
  EXPECT_TRUE(m.Save((dir_ + "fits.ms3d").c_str()));
}

TEST_F(Ms3dWriterTest, UnwritablePathsAndAFullDiskFail) {
  std::string in = Write("in.ms3d", ms3dtest::Everything());
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  EXPECT_FALSE(m.Save((dir_ + "no/such/folder/out.ms3d").c_str()));
  EXPECT_FALSE(m.Save(dir_.c_str()));  // a folder
  EXPECT_FALSE(m.Save(""));
  EXPECT_FALSE(m.Save(nullptr));
  // /dev/full accepts the open but fails every write for lack of space, so the save must notice
  // write errors and not only open errors; the check runs only where that device exists.
  if (Exists("/dev/full")) {
    EXPECT_FALSE(m.Save("/dev/full"));
  }
}

