// Tests of the model record, the module switches, the queries, the material comment language, the
// MS3D reader with its side files and sanitising, render arrays in client mode (no OpenGL call),
// sub-models, links and the level-of-detail search. Fixtures are built by ms3d_builder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "test_util.h"

using ms3dtest::Model;

namespace {

using ms3dtest::ExpectCleared;

// Client-array mode: loads make no GL call.
class Ms3dTest : public ms3dtest::FileTest {
 protected:
  // Writes raw bytes rather than a builder model, for damaged files. EXPECT is used so the path is
  // returned even when the write fails, and the following load then fails.
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + name;
    EXPECT_TRUE(tavtest::WriteFile(path, bytes));
    return path;
  }

};

// ---------------------------------------------------------------------------------------------
// Record and switches
// ---------------------------------------------------------------------------------------------

TEST(Ms3dRecord, ClearDefaults) {
  // A fresh record holds 24 frames per second, frame 1, joint size 1, alpha_ref 0.6 and
  // ready_state 0.
  TAV_Ms3d_model m;
  EXPECT_FLOAT_EQ(m.animation_fps, 24);
  EXPECT_FLOAT_EQ(m.current_frame, 1);
  EXPECT_FLOAT_EQ(m.joint_size, 1);
  EXPECT_FLOAT_EQ(m.alpha_ref, 0.6f);
  EXPECT_EQ(m.ready_state, 0);
  // Unloading an empty record succeeds, and so does a second call; ready_state stays 0.
  EXPECT_TRUE(m.Unload(0));
  EXPECT_TRUE(m.Unload(0));
  EXPECT_EQ(m.ready_state, 0);
}

TEST(Ms3dRecord, FilePaths) {
  struct Case {
    const char* name;
    const char* model;
    const char* expect;
  } cases[] = {
      {"tex.png", "models/a/b.ms3d", "models/a/tex.png"},
      {"tex.png", "b.ms3d", "tex.png"},
      {"tex.png", "a\\b\\c.ms3d", "a\\b\\tex.png"},
      {"tex.png", "x/y\\z.ms3d", "x/tex.png"},
  };
  for (const Case& c : cases) {
    // The model's folder, up to and including its separator, is put before the name. "x/y\z.ms3d"
    // cuts after "x/", so a forward slash is used when present and a backslash only otherwise. The
    // result is a new[] array that the caller deletes.
    char* p = TAV_Ms3d_model::GetFilePath(c.name, c.model);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, c.expect) << c.model;
    delete[] p;
  }
  // An empty name gives null, and PrepareFilePath then leaves out null. Given a name, it allocates
  // out with the joined path, which the caller frees.
  EXPECT_EQ(TAV_Ms3d_model::GetFilePath("", "a/b.ms3d"), nullptr);
  char* out = nullptr;
  TAV_Ms3d_model::PrepareFilePath(out, "", "a/b.ms3d");
  EXPECT_EQ(out, nullptr);
  TAV_Ms3d_model::PrepareFilePath(out, "t.png", "a/b.ms3d");
  EXPECT_STREQ(out, "a/t.png");
  delete[] out;
}

TEST(Ms3dSwitches, InitAndFreeFieldTables) {
  // g_ms3d_data is shared by every test in the process. So it starts from zero, and the end of the
  // test sets back the fields it changed.
  g_ms3d_data = {};
  g_ms3d_data.bone_id_buffers = 1;
  g_ms3d_data.weight_buffers = 1;
  g_ms3d_data.shader_flag_mask = 5;
  // Init(true) turns on LOD search, buffer objects, shadow buffers, texturing, blending and
  // transitions, sets speed 0.075 and white colour. The bone-id, weight and shader-mask fields set
  // just before keep their values.
  TAV_Ms3d_Init(true);
  EXPECT_EQ(g_ms3d_data.lod_search, 1);
  EXPECT_EQ(g_ms3d_data.buffer_objects, 1);
  EXPECT_EQ(g_ms3d_data.shadow_buffers, 1);
  EXPECT_EQ(g_ms3d_data.textured, 1);
  EXPECT_EQ(g_ms3d_data.blend, 1);
  EXPECT_EQ(g_ms3d_data.transitions, 1);
  EXPECT_FLOAT_EQ(g_ms3d_data.transition_speed, 0.075f);
  EXPECT_EQ(g_ms3d_data.bone_id_buffers, 1);
  EXPECT_EQ(g_ms3d_data.weight_buffers, 1);
  EXPECT_EQ(g_ms3d_data.shader_flag_mask, 5u);
  for (float c : g_ms3d_data.color_rgba) EXPECT_FLOAT_EQ(c, 1);

  // Init(false) turns off buffer objects and shadow buffers only.
  TAV_Ms3d_Init(false);
  EXPECT_EQ(g_ms3d_data.buffer_objects, 0);
  EXPECT_EQ(g_ms3d_data.shadow_buffers, 0);

  TAV_Ms3d_EnableShadow(true);
  TAV_Ms3d_ForceBlend(true);
  TAV_Ms3d_EnableTransition(false);
  TAV_Ms3d_SetTransitionSpeed(0.5f);
  TAV_Ms3d_EnableLOD(false);
  TAV_Ms3d_Textured(3);
  TAV_Ms3d_SetEnvMode(true);
  float c[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  TAV_Ms3d_MultColor(c);
  // Free resets texturing to 1 and env mode and colour override to 0. The shadow, blend,
  // transition, speed, LOD and bone-id switches keep the values set above.
  TAV_Ms3d_Free();
  EXPECT_EQ(g_ms3d_data.textured, 1);
  EXPECT_EQ(g_ms3d_data.env_mode, 0);
  EXPECT_EQ(g_ms3d_data.color_override, 0);
  EXPECT_TRUE(TAV_Ms3d_EnableShadow());
  EXPECT_TRUE(TAV_Ms3d_ForceBlend());
  EXPECT_FALSE(TAV_Ms3d_EnableTransition());
  EXPECT_FLOAT_EQ(TAV_Ms3d_GetTransitionSpeed(), 0.5f);
  EXPECT_FALSE(TAV_Ms3d_EnableLOD());
  EXPECT_EQ(g_ms3d_data.bone_id_buffers, 1);

  // ForceColor after MultColor leaves override on, multiply off and the forced colour in rgba.
  // FreeColor clears the override and puts rgba back to white.
  TAV_Ms3d_MultColor(c);
  TAV_Ms3d_ForceColor(c);
  EXPECT_EQ(g_ms3d_data.color_override, 1);
  EXPECT_EQ(g_ms3d_data.color_multiply, 0);
  EXPECT_FLOAT_EQ(g_ms3d_data.color_rgba[2], 0.3f);
  TAV_Ms3d_FreeColor();
  EXPECT_EQ(g_ms3d_data.color_override, 0);
  EXPECT_FLOAT_EQ(g_ms3d_data.color_rgba[2], 1);

  TAV_Ms3d_SetRenderMode(7);
  EXPECT_EQ(TAV_Ms3d_GetRenderMode(), 7u);
  TAV_Ms3d_SetRenderMode(4);
  TAV_Ms3d_PolygonsCounter = 9;
  TAV_Ms3d_ResetPolygonCounter();
  EXPECT_EQ(TAV_Ms3d_GetPolygonCounter(), 0);
  float a[16], b[16];
  for (int i = 0; i < 16; i++) {
    a[i] = static_cast<float>(i);
    b[i] = static_cast<float>(-i);
  }
  // Element 5 of each stored matrix shows that the first argument went to the model-view matrix
  // and the second to the cube-map matrix.
  TAV_Ms3d_SetModelViewMatrix(a, b);
  EXPECT_FLOAT_EQ(g_ms3d_data.model_view_matrix[5], 5);
  EXPECT_FLOAT_EQ(g_ms3d_data.cube_map_matrix[5], -5);
  // Clearing these keeps the values set at the start of this test from reaching later tests.
  g_ms3d_data.bone_id_buffers = g_ms3d_data.weight_buffers = 0;
  g_ms3d_data.shader_flag_mask = 0;
}

TEST_F(Ms3dTest, SnapshotSwitchesDoNotReachLoadedModel) {
  std::string path = Write("q.ms3d", ms3dtest::Quad());
  TAV_Ms3d_EnableTransition(true);
  TAV_Ms3d_SetUpdateAnimationMode(false);
  TAV_Ms3d_model m;
  // The load happens with transitions on and animation update off. Switches changed after the load
  // must not reach m.
  ASSERT_TRUE(m.Load(path.c_str(), false));
  TAV_Ms3d_Init(true);  // buffer objects on
  TAV_Ms3d_EnableTransition(false);
  TAV_Ms3d_SetUpdateAnimationMode(true);
  // The record keeps the copies taken at load: no buffers, transitions on, gpu_skinning 0,
  // ready_state 1.
  EXPECT_EQ(m.use_buffers, 0);
  EXPECT_EQ(m.transition_enabled, 1);
  EXPECT_EQ(m.gpu_skinning, 0);
  EXPECT_EQ(m.ready_state, 1);
  // Init(false) turns buffer objects back off for the client-mode tests that follow.
  TAV_Ms3d_Init(false);
  EXPECT_TRUE(m.Unload(0));
}

// ---------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------

TEST_F(Ms3dTest, FullLoadReadsEveryField) {
  Model src = ms3dtest::Everything();
  // mode 0x80 reads back as 1. Transparency 0.5 marks the material transparent and goes into the
  // ambient and emissive alpha.
  src.materials[0].mode = 0x80;
  src.materials[0].transparency = 0.5f;
  src.materials[0].alphamap = "alpha.png";
  std::string path = Write("full.ms3d", src);
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(path.c_str(), false));
  EXPECT_STREQ(m.file_path, path.c_str());

  // The Everything model's vertex extras (sub-version 2) carry a second extra bone index, weights
  // 70 and 30, and the extra value 1000 + index.
  ASSERT_EQ(m.GetNumVertices(), 4u);
  for (uint32_t i = 0; i < 4; i++) {
    for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(m.vertices[i].position[k], src.vertices[i].pos[k]);
    EXPECT_EQ(m.vertices[i].bone, src.vertices[i].bone);
    EXPECT_EQ(m.vertices[i].reference_count, 1);
    EXPECT_EQ(m.vertices[i].extra_bones[0], 1);
    EXPECT_EQ(m.vertices[i].extra_bones[1], -1);
    EXPECT_EQ(m.vertices[i].weights[0], 70);
    EXPECT_EQ(m.vertices[i].weights[1], 30);
    EXPECT_EQ(m.vertices[i].extra, 1000 + i);
  }
  EXPECT_FLOAT_EQ(m.box_max[0], 1);
  EXPECT_FLOAT_EQ(m.center[0], 0.5f);
  EXPECT_FLOAT_EQ(m.radius_origin, std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(m.radius, std::sqrt(0.5f));

  ASSERT_EQ(m.GetNumTriangles(), 2u);
  EXPECT_EQ(m.triangles[1].vertex_indices[2], 3);
  EXPECT_FLOAT_EQ(m.triangles[0].s[1], 1);
  EXPECT_FLOAT_EQ(m.triangles[0].normals[2][2], 1);
  EXPECT_EQ(m.triangles[0].smoothing_group, 1);

  ASSERT_EQ(m.GetNumGroups(), 1);
  ms3d_group_t* g = m.GetGroup(0);
  EXPECT_STREQ(g->name, "quad");
  EXPECT_EQ(g->num_triangles, 2u);
  EXPECT_EQ(g->triangle_indices[1], 1);
  EXPECT_EQ(g->material_index, 0);
  EXPECT_EQ(g->material, m.GetMaterial(0));
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(g->model, &m);
  EXPECT_STREQ(g->comment, "#cf");
  EXPECT_EQ(g->comment_flags, TAV_MS3D_GROUP_NOCOLLISION);

  ms3d_material_t* mat = m.GetMaterial(0);
  EXPECT_STREQ(mat->name, "paint");
  EXPECT_STREQ(mat->texture, "paint.png");
  EXPECT_STREQ(mat->alphamap, "alpha.png");
  EXPECT_EQ(mat->mode, 1);
  EXPECT_EQ(mat->transparent, 1);
  EXPECT_FLOAT_EQ(mat->ambient[3], 0.5f);
  EXPECT_FLOAT_EQ(mat->emissive[3], 0.5f);
  EXPECT_EQ(mat->comment_flags, static_cast<uint32_t>(TAV_MS3D_MAT_ENV));
  EXPECT_EQ(mat->blend_sfactor, 0x302);
  EXPECT_EQ(mat->texturing_type[2], 4);
  EXPECT_FLOAT_EQ(mat->texturing_factor[1], 1);

  EXPECT_FLOAT_EQ(m.animation_fps, 10);
  EXPECT_EQ(m.total_frames, 20);
  EXPECT_EQ(m.animated, 1);
  EXPECT_EQ(m.owns_keyframes, 1);
  ASSERT_EQ(m.GetNumJoints(), 2);
  EXPECT_STREQ(m.GetJointName(1), "#door0");
  EXPECT_STREQ(m.joints[1].parent_name, "root");
  EXPECT_EQ(m.GetJointParent(1), 0);
  EXPECT_EQ(m.GetJointParent(0), -1);
  // At 10 frames per second, a key at 2 seconds becomes frame 20 and one at 1 second becomes frame
  // 10. Tangents are built at load.
  ms3d_JointKeyFrame_t* k = m.joints[0].keyframes;
  ASSERT_EQ(k->num_rotation_keys, 2);
  ASSERT_EQ(k->num_position_keys, 3);
  EXPECT_FLOAT_EQ(k->rotation_keys[1].time, 20);  // seconds times frames per second
  EXPECT_FLOAT_EQ(k->rotation_keys[1].value[2], 1.5f);
  EXPECT_FLOAT_EQ(k->position_keys[1].time, 10);
  ASSERT_NE(k->tangents, nullptr);
  EXPECT_STREQ(m.GetJointComment(1), "#rope attach");
  EXPECT_FLOAT_EQ(m.joints[0].color[0], 0.25f);
  EXPECT_FLOAT_EQ(m.joints[1].color[2], 0.75f);
  EXPECT_STREQ(m.comment, "everything");
  EXPECT_FLOAT_EQ(m.GetJointSize(), 2.5f);
  EXPECT_EQ(m.GetTransparencyMode(), 3);
  EXPECT_FLOAT_EQ(m.GetAlphaRef(), 0.125f);
  EXPECT_EQ(m.comment_version, 1);
  EXPECT_EQ(m.vertex_extra_version, 2);
  EXPECT_EQ(m.joint_extra_version, 1);
  EXPECT_EQ(m.model_extra_version, 1);

  // Rest pose: the child joint sits at its parent's position plus its own offset.
  float pos[3];
  ASSERT_TRUE(m.GetJointPosition(1, pos));
  EXPECT_FLOAT_EQ(pos[0], 1);
  EXPECT_FLOAT_EQ(pos[1], 1);
  ASSERT_TRUE(m.GetJointStaticPosition(1, pos));
  EXPECT_FLOAT_EQ(pos[1], 0.5f);
  // A client-mode Load builds render arrays at once: two triangles give 6 corners, with
  // ready_state 1 and no buffers.
  EXPECT_EQ(m.ready_state, 1);
  EXPECT_EQ(m.use_buffers, 0);
  EXPECT_NE(g->positions, nullptr);
  EXPECT_EQ(g->num_corners, 6u);
}

TEST_F(Ms3dTest, MaterialValueEdges) {
  Model src = ms3dtest::Quad();
  // Four copies of the one material, each spoiled in a different way.
  src.materials.resize(4, src.materials[0]);
  src.materials[0].transparency = 0;
  src.materials[1].transparency = 1;
  src.materials[2].mode = 0x7F;
  src.materials[3].texture.clear();
  src.groups[0].material = 4;  // past the count
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(Write("m.ms3d", src).c_str(), false));
  // Transparency 0 puts alpha 0 into diffuse yet does not mark the material transparent, and
  // neither does transparency 1. mode 0x7F reads as 0, while 0x80 reads as 1.
  EXPECT_EQ(m.materials[0].transparent, 0);
  EXPECT_FLOAT_EQ(m.materials[0].diffuse[3], 0);
  EXPECT_EQ(m.materials[1].transparent, 0);
  EXPECT_EQ(m.materials[2].mode, 0);
  // An empty texture name becomes null rather than an empty string.
  EXPECT_EQ(m.materials[3].texture, nullptr);
  // The out-of-range index is kept but the material pointer is null, so code using a group must
  // test the pointer, not the index.
  EXPECT_EQ(m.groups[0].material, nullptr);
  EXPECT_EQ(m.groups[0].material_index, 4);
}

TEST_F(Ms3dTest, EarlyEndKeepsSubVersionsAndLooksForNoSideFile) {
  Model src = ms3dtest::SkinnedChain();
  std::string path = Write("plain.ms3d", src);
  // The side file for material "paint" exists, yet this BaseLoad leaves the material comment null.
  ASSERT_EQ(mkdir((dir_ + "material").c_str(), 0755), 0);
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "material/paint.txt", std::string("#cull")));
  TAV_Ms3d_model m;
  // The marker 7 shows which sub-version fields a file without those sections leaves untouched.
  m.comment_version = m.vertex_extra_version = m.joint_extra_version = m.model_extra_version = 7;
  ASSERT_TRUE(m.BaseLoad(path.c_str(), false));
  EXPECT_EQ(m.comment_version, 7);
  EXPECT_EQ(m.vertex_extra_version, 7);
  EXPECT_EQ(m.model_extra_version, 7);
  EXPECT_EQ(m.materials[0].comment, nullptr);
  EXPECT_EQ(m.materials[0].comment_flags, 0u);
  // Without vertex extras, the extra bone indices stay -1 and the weights 0.
  EXPECT_EQ(m.vertices[0].extra_bones[2], -1);
  EXPECT_EQ(m.vertices[0].weights[0], 0);
}

TEST_F(Ms3dTest, UnknownVertexExtraVersionStopsOptionalSections) {
  Model src = ms3dtest::Everything();
  src.vertex_extra_version = 4;  // no body written, joint and model extras follow
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(Write("v4.ms3d", src).c_str(), false));
  // Version 4 is kept, but reading stops there. Joint extras are not read (version 0, colour 0,
  // joint size 1), while the model comment, from the comment section before the vertex extras,
  // still arrives.
  EXPECT_EQ(m.vertex_extra_version, 4);
  EXPECT_EQ(m.joint_extra_version, 0);
  EXPECT_FLOAT_EQ(m.joints[0].color[0], 0);
  EXPECT_FLOAT_EQ(m.GetJointSize(), 1);
  EXPECT_STREQ(m.comment, "everything");

  // Saved, the unknown sub-version goes out as 0 without a body: the file stays well formed.
  std::string out = dir_ + "v4_saved.ms3d";
  // Saving writes sub-version 0 for the unknown extras.
  ASSERT_TRUE(m.Save(out.c_str()));
  TAV_Ms3d_model back;
  ASSERT_TRUE(back.BaseLoad(out.c_str(), false));
  EXPECT_EQ(back.vertex_extra_version, 0);
  EXPECT_STREQ(back.comment, "everything");

  // With sub-version 1 the weights are read but there is no extra value (0). The joint colour
  // after it is still found.
  src.vertex_extra_version = 1;
  ASSERT_TRUE(m.BaseLoad(Write("v1.ms3d", src).c_str(), false));
  EXPECT_EQ(m.vertices[0].weights[0], 70);
  EXPECT_EQ(m.vertices[0].extra, 0u);
  EXPECT_FLOAT_EQ(m.joints[0].color[0], 0.25f);
}

// Sub-version 3 (joints, weights and two extra values per vertex, as many tools write it) is read
// whole, so the joint and model extras after it arrive too, and saved back byte for byte.
TEST_F(Ms3dTest, VertexExtraSubVersionThree) {
  Model src = ms3dtest::Everything();
  src.vertex_extra_version = 3;
  // Each vertex gets its own values in both extras, the second with the high bit set, so sign or
  // width errors show.
  for (size_t i = 0; i < src.vertices.size(); i++) {
    src.vertices[i].extra = 1000 + static_cast<uint32_t>(i);
    src.vertices[i].extra2 = 0xA0000000u + static_cast<uint32_t>(i);
  }
  TAV_Ms3d_model m;
  std::string in = Write("v3.ms3d", src);
  ASSERT_TRUE(m.BaseLoad(in.c_str(), false));
  EXPECT_EQ(m.vertex_extra_version, 3);
  EXPECT_EQ(m.vertices[0].weights[0], 70);
  EXPECT_EQ(m.vertices[1].extra, 1001u);
  EXPECT_EQ(m.vertices[1].extra2, 0xA0000001u);
  EXPECT_EQ(m.joint_extra_version, 1);
  EXPECT_FLOAT_EQ(m.joints[0].color[0], 0.25f);
  EXPECT_EQ(m.model_extra_version, 1);
  std::string out = dir_ + "v3_saved.ms3d";
  ASSERT_TRUE(m.Save(out.c_str()));
  // The saved file matches the input byte for byte.
  EXPECT_EQ(tavtest::ReadFile(out), tavtest::ReadFile(in));
  // Cut inside the vertex extras: the reader refuses rather than reading past the end.
  std::vector<uint8_t> bytes = tavtest::ReadFile(in);
  // With two joints, tail = 4 + 24 + 4 + 12 = 44. Cutting 47 bytes ends the file 3 bytes inside
  // the last vertex's extras.
  const size_t tail = 4 + 12 * src.joints.size() + 4 + 12;  // joint and model extras
  bytes.resize(bytes.size() - tail - 3);
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "v3_cut.ms3d", bytes));
  TAV_Ms3d_model cut;
  EXPECT_FALSE(cut.BaseLoad((dir_ + "v3_cut.ms3d").c_str(), false));
}

TEST_F(Ms3dTest, SideFiles) {
  ASSERT_EQ(mkdir((dir_ + "material").c_str(), 0755), 0);
  Model src = ms3dtest::Cube();  // comments: body "#cull #nl", glass "#mask #AlphaRef 0.25"
  std::string path = Write("cube.ms3d", src);
  // A side file replaces the model's comment; an empty one counts as missing.
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "material/body.txt",
                                 std::string("#env #TextureUnit2 detail.png\r\n")));
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "material/glass.txt", std::string()));
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(path.c_str(), false));
  // The side file text is kept verbatim, \r\n included. Its flags replace those of the model
  // comment, so only ENV is set. The unit-2 name stops at whitespace.
  EXPECT_STREQ(m.materials[0].comment, "#env #TextureUnit2 detail.png\r\n");
  EXPECT_EQ(m.materials[0].comment_flags, static_cast<uint32_t>(TAV_MS3D_MAT_ENV));
  EXPECT_STREQ(m.materials[0].texture_unit2, "detail.png");
  // The empty side file counts as missing, so glass keeps its model comment. That comment sets the
  // mask flag and alpha_ref 0.25 and marks the material transparent.
  EXPECT_STREQ(m.materials[1].comment, "#mask #AlphaRef 0.25");
  EXPECT_EQ(m.materials[1].comment_flags, static_cast<uint32_t>(TAV_MS3D_MAT_MASK));
  EXPECT_FLOAT_EQ(m.materials[1].alpha_ref, 0.25f);
  EXPECT_EQ(m.materials[1].transparent, 1);
  // Group flags come from the group comments, whatever the side files hold.
  EXPECT_EQ(m.groups[1].comment_flags, TAV_MS3D_GROUP_NOSHADOW | TAV_MS3D_GROUP_NOCOLLISION);
  EXPECT_EQ(m.groups[0].comment, nullptr);
  EXPECT_STREQ(m.comment, "a cube");

  // A material without a model comment takes its side file too.
  src.material_comments.clear();
  ASSERT_TRUE(m.Load(Write("cube2.ms3d", src).c_str(), false));
  EXPECT_STREQ(m.materials[0].texture_unit2, "detail.png");
  // Glass has an empty side file and no model comment, so it has no comment and no flags.
  EXPECT_EQ(m.materials[1].comment, nullptr);
  EXPECT_EQ(m.materials[1].comment_flags, 0u);
}

TEST_F(Ms3dTest, ReplacedCommentsAreFreedAndZeroLengthSetsNothing) {
  Model src = ms3dtest::Cube();
  // Group 0 gets two comments and group 1 a zero-length one; index 9 is beyond the two groups.
  src.group_comments = {{0, "#cf", {}}, {0, "#ns", {}}, {1, "", {}}, {9, "dropped", {}}};
  src.model_comment_count = 0;
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad(Write("c.ms3d", src).c_str(), false));
  // The later comment for group 0 replaces the earlier, so only NOSHADOW is set, not the flag from
  // "#cf".
  EXPECT_STREQ(m.groups[0].comment, "#ns");
  EXPECT_EQ(m.groups[0].comment_flags, TAV_MS3D_GROUP_NOSHADOW);
  EXPECT_EQ(m.groups[1].comment, nullptr);
  // A model comment count of 0 leaves the model comment null.
  EXPECT_EQ(m.comment, nullptr);
}

TEST_F(Ms3dTest, SanitisesNamesRatesAndParents) {
  Model src = ms3dtest::SkinnedChain();
  // 40 characters with no terminator inside the field are read as 31 characters plus a terminator;
  // the 32-character material name is cut the same way.
  src.groups[0].name = std::string(40, 'g');  // no terminator inside the field
  src.materials[0].name = std::string(32, 'm');
  // Joint 0 names itself as parent, joint 1 a later joint and joint 2 an earlier one.
  src.joints[0].parent = src.joints[0].name;  // its own parent
  src.joints.push_back(src.joints[1]);
  src.joints[1].name = "middle";
  src.joints[1].parent = "last";  // a later joint
  src.joints[2].name = "last";
  src.joints[2].parent = "middle";
  struct Rate {
    float fps;
    float expect;
  } rates[] = {{0, 1}, {NAN, 1}, {INFINITY, 1}, {-5, 1}, {0.5f, 1}, {30, 30}};
  // Zero, NaN, infinity, a negative rate and 0.5 all become 1, while 30 is kept. The key at 2
  // seconds lands at 2 × rate frames, so key times follow the corrected rate.
  for (const Rate& r : rates) {
    src.fps = r.fps;
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(Write("s.ms3d", src).c_str(), false));
    EXPECT_FLOAT_EQ(m.animation_fps, r.expect) << r.fps;
    EXPECT_FLOAT_EQ(m.joints[0].keyframes->rotation_keys[1].time, 2 * r.expect);
    EXPECT_EQ(strlen(m.groups[0].name), 31u);
    EXPECT_EQ(strlen(m.materials[0].name), 31u);
    // Parents resolve only to earlier joints: the self parent and the later parent give -1, and
    // "middle" gives index 1 for joint 2.
    EXPECT_EQ(m.GetJointParent(0), -1);
    EXPECT_EQ(m.GetJointParent(1), -1);
    EXPECT_EQ(m.GetJointParent(2), 1);
  }
}

TEST_F(Ms3dTest, RejectsBadFiles) {
  const std::vector<uint8_t> good = ms3dtest::Build(ms3dtest::Everything());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each call copies the Everything model, applies the change and stores the built bytes under its
  // label.
  auto with = [&](const char* what, auto change) {
    Model m = ms3dtest::Everything();
    change(m);
    cases.push_back({what, ms3dtest::Build(m)});
  };
  cases.push_back({"empty", {}});
  // 12 bytes end inside the header.
  cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
  {
    auto b = good;
    // Byte 3 lies in the id string; byte 10 is the first byte of the version, and 3 is refused.
    b[3] = 'X';
    cases.push_back({"wrong id", b});
    b = good;
    b[10] = 3;
    cases.push_back({"version 3", b});
  }
  // Index 4 is past vertices 0 to 3, and triangle 2 is past triangles 0 and 1.
  with("triangle vertex past count", [](Model& m) { m.triangles[1].v[2] = 4; });
  with("group triangle past count", [](Model& m) { m.groups[0].triangles.push_back(2); });
  with("negative comment count", [](Model& m) { m.group_comment_count = -1; });
  with("huge comment count", [](Model& m) { m.group_comment_count = 0x7FFFFFFF; });
  with("negative comment length", [](Model& m) { m.group_comments[0].length = -3; });
  with("comment length past end", [](Model& m) { m.joint_comments[0].length = 100000; });
  with("negative model comment count", [](Model& m) { m.model_comment_count = -2; });
  with("key count past end", [](Model& m) {
    m.comments = m.vertex_extras = m.joint_extras = m.model_extras = false;
    m.joints[1].pos_keys.resize(1);
  });
  // The last one has the keys cut from the end: drop the last key's bytes.
  cases.back().bytes.resize(cases.back().bytes.size() - 8);

  // Each case loads into a new record, which must be left cleared.
  for (const Case& c : cases) {
    TAV_Ms3d_model m;
    EXPECT_FALSE(m.BaseLoad(WriteBytes("bad.ms3d", c.bytes).c_str(), false)) << c.what;
    ExpectCleared(m);
  }
  TAV_Ms3d_model m;
  EXPECT_FALSE(m.BaseLoad((dir_ + "missing.ms3d").c_str(), false));
  // A folder fails to load, like a missing file.
  EXPECT_FALSE(m.BaseLoad(dir_.c_str(), false));  // a folder
  ExpectCleared(m);
  // A file that cannot be opened, or a folder, leaves a loaded record as it was.
  ASSERT_TRUE(m.BaseLoad(Write("q.ms3d", ms3dtest::Quad()).c_str(), false));
  // Into a loaded quad, these open failures keep the triangles and the path. threaded_load still
  // takes the flag passed in, so it is reset before the next path.
  for (const std::string& path : {dir_ + "missing.ms3d", dir_}) {
    EXPECT_FALSE(m.BaseLoad(path.c_str(), true)) << path;
    EXPECT_EQ(m.num_triangles, 2u) << path;
    EXPECT_NE(m.file_path, nullptr) << path;
    EXPECT_EQ(m.threaded_load, 1) << path;
    m.threaded_load = 0;
  }
}

TEST_F(Ms3dTest, EveryTruncationIsRejectedOrEndsAtASection) {
  Model src = ms3dtest::Everything();
  const std::vector<uint8_t> good = ms3dtest::Build(src);
  // Section ends: after the joints and after each optional section.
  Model cut = src;
  // The sizes are taken as sections are added one at a time: joints only, then comments, vertex
  // extras and joint extras, then the full file.
  cut.comments = cut.vertex_extras = cut.joint_extras = cut.model_extras = false;
  std::vector<size_t> ends = {ms3dtest::Build(cut).size()};
  cut.comments = true;
  ends.push_back(ms3dtest::Build(cut).size());
  cut.vertex_extras = true;
  ends.push_back(ms3dtest::Build(cut).size());
  cut.joint_extras = true;
  ends.push_back(ms3dtest::Build(cut).size());
  ends.push_back(good.size());
  std::string path = dir_ + "cut.ms3d";
  TAV_Ms3d_model m;
  // n includes the full size. The load must succeed exactly at those five lengths. m is reused, so
  // a failure after a success must still clear it.
  for (size_t n = 0; n <= good.size(); n++) {
    ASSERT_TRUE(tavtest::WriteFile(path, good.data(), n));
    bool ok = m.Load(path.c_str(), false);
    bool boundary = std::find(ends.begin(), ends.end(), n) != ends.end();
    EXPECT_EQ(ok, boundary) << n;
    if (!ok) ExpectCleared(m);
  }
}

TEST_F(Ms3dTest, SeededMutationsNeverReadOutOfBounds) {
  const std::vector<uint8_t> good = ms3dtest::Build(ms3dtest::Everything());
  // A fixed seed repeats the same 1500 mutations on every run.
  std::mt19937 rng(20261212);
  std::string path = dir_ + "mut.ms3d";
  TAV_Ms3d_model m;
  int loaded = 0;
  for (int iter = 0; iter < 1500; iter++) {
    std::vector<uint8_t> b = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    // The first 14 bytes, the MS3D id and version, stay intact, so the mutations reach the body
    // instead of failing on the header.
    for (int f = 0; f < flips; f++) b[14 + rng() % (b.size() - 14)] = static_cast<uint8_t>(rng());
    // About one case in four is also truncated to a length of at least 14.
    if (rng() % 4 == 0) b.resize(14 + rng() % (b.size() - 14));
    ASSERT_TRUE(tavtest::WriteFile(path, b));
    if (m.Load(path.c_str(), false)) {
      loaded++;
      // Any accepted file must have every group triangle index below the triangle count.
      for (int i = 0; i < m.num_groups; i++)
        for (uint32_t t = 0; t < m.groups[i].num_triangles; t++)
          ASSERT_LT(static_cast<uint32_t>(m.groups[i].triangle_indices[t]), m.num_triangles);
    } else {
      ExpectCleared(m);
    }
  }
  // Some mutated files must load, or the bound check above never runs.
  EXPECT_GT(loaded, 0);
}

TEST_F(Ms3dTest, LoadingIntoALoadedModelUnloadsFirst) {
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("a.ms3d", ms3dtest::Cube()).c_str(), false));
  // The second load replaces the first: OneTriangle has one group, no materials and no model
  // comment.
  ASSERT_TRUE(m.Load(Write("b.ms3d", ms3dtest::OneTriangle()).c_str(), false));
  EXPECT_EQ(m.num_groups, 1);
  EXPECT_EQ(m.num_materials, 0);
  EXPECT_EQ(m.comment, nullptr);
  // A model file without vertices keeps the old box and has radius 0.
  m.box_min[0] = -4;
  m.box_max[0] = 2;
  // An empty Model has no vertices.
  Model empty;
  ASSERT_TRUE(m.Load(Write("e.ms3d", empty).c_str(), false));
  EXPECT_FLOAT_EQ(m.box_min[0], -4);
  // The centre comes from the kept box: (-4 + 2) / 2 = -1.
  EXPECT_FLOAT_EQ(m.center[0], -1);
  EXPECT_FLOAT_EQ(m.radius, 0);
  EXPECT_EQ(m.ready_state, 1);
  EXPECT_EQ(m.num_joints, 0);
  EXPECT_EQ(m.animated, 0);
  // A failed load clears the record.
  EXPECT_FALSE(m.Load((dir_ + "none.ms3d").c_str(), false));
  ExpectCleared(m);
}

// ---------------------------------------------------------------------------------------------
// Material comments
// ---------------------------------------------------------------------------------------------

ms3d_material_t FreshMaterial() {
  // 0x302 and 0x303 are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. Zeroing leaves the name pointers
  // null, so FreeMaterialNames can delete them whether or not a comment set them.
  ms3d_material_t m;
  memset(&m, 0, sizeof(m));
  m.blend_sfactor = 0x302;
  m.blend_dfactor = 0x303;
  m.alpha_ref = 0.6f;
  m.texturing_type[0] = m.texturing_type[1] = 1;
  m.texturing_type[2] = 4;
  return m;
}

void FreeMaterialNames(ms3d_material_t& m) {
  // Frees the names the parser allocated for each slot.
  for (int s = 0; s < TAV_MS3D_SLOTS; s++) delete[] m.SlotName(s);
}

TEST(Ms3dComments, KeywordTable) {
  // Flag bits used below: #env 0x01, #mask 0x02, #cull 0x04, #nl 0x08, #ForceAlpha 0x20. Keywords
  // match case-insensitively as whole words ("#masked" and "#nlx" set nothing), commas separate
  // them, and #mask also marks the material transparent.
  struct Case {
    const char* comment;
    uint32_t flags;
    int result;
    uint8_t transparent;
    float alpha_ref;
    int16_t sfactor, dfactor;
  } cases[] = {
      {"#cull", 0x04, 0, 0, 0.6f, 0x302, 0x303},
      {"#CULL #Env", 0x05, 0, 0, 0.6f, 0x302, 0x303},
      {"#masked #nlx", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#MASK", 0x02, 0, 1, 0.6f, 0x302, 0x303},
      {"#mask #AlphaRef 0.25", 0x02, 0, 1, 0.25f, 0x302, 0x303},
      {"#AlphaRef", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#nl,#cull", 0x0C, 0, 0, 0.6f, 0x302, 0x303},
      {"#Blend_sFactor GL_ONE", 0, 0, 0, 0.6f, 1, 0x303},
      {"#blend_sfactor gl_zero #Blend_dFactor GL_DST_COLOR", 0, 0, 0, 0.6f, 0, 0x306},
      {"#Blend_sFactor GL_CONSTANT_COLOR", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#Blend_sFactor GL_ONE_MINUS_SRC_COLOR", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#Blend_dFactor", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#TextureUnit2", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#TextureUnit2 a.png #TextureUnit4 \"b c.png\"", 0, 5, 0, 0.6f, 0x302, 0x303},
      {"#TextureUnit3 x #TextureUnit5 y", 0, 10, 0, 0.6f, 0x302, 0x303},
      {"#ForceAlpha 255 0", 0, 0, 0, 0.6f, 0x302, 0x303},
      {"#ForceAlpha 511 1 2", 0x20, 0, 0, 0.6f, 0x302, 0x303},
  };
  // The result has one bit per named unit: unit 2 is 1, unit 3 is 2, unit 4 is 4 and unit 5 is 8.
  // Units 2 and 4 give 5, units 3 and 5 give 10. A keyword without its value leaves the defaults,
  // and #ForceAlpha needs three numbers.
  for (const Case& c : cases) {
    ms3d_material_t m = FreshMaterial();
    // Each case starts from a fresh material so flags do not carry over.
    int r = TAV_Ms3d_CreateMatrialFlag(&m, c.comment, nullptr);
    EXPECT_EQ(m.comment_flags, c.flags) << c.comment;
    EXPECT_EQ(r, c.result) << c.comment;
    EXPECT_EQ(m.transparent, c.transparent) << c.comment;
    EXPECT_FLOAT_EQ(m.alpha_ref, c.alpha_ref) << c.comment;
    EXPECT_EQ(m.blend_sfactor, c.sfactor) << c.comment;
    EXPECT_EQ(m.blend_dfactor, c.dfactor) << c.comment;
    // The flagged case stores 511 as 255 and keeps the third value, 2.
    if (c.flags & 0x20) {
      EXPECT_EQ(m.force_alpha_color[0], 255);
      EXPECT_EQ(m.force_alpha_color[2], 2);
    }
    if (c.result == 5) {
      EXPECT_STREQ(m.texture_unit2, "a.png");
      EXPECT_STREQ(m.texture_unit4, "b c.png");
    }
    FreeMaterialNames(m);
  }
  ms3d_material_t m = FreshMaterial();
  // A null comment sets nothing and returns 0.
  EXPECT_EQ(TAV_Ms3d_CreateMatrialFlag(&m, nullptr, nullptr), 0);
  TAV_Ms3d_CreateMatrialFlag(&m, "#TexturingType0 #decal #TexturingType2 #bogus "
                                 "#TexturingCoord1 3 #TexturingCoord0 -2",
                             nullptr);
  // #decal gives type 2 for unit 0. #bogus leaves unit 2 at its default 4. Coordinate 3 is taken,
  // while -2 ends up 0.
  EXPECT_EQ(m.texturing_type[0], 2);
  EXPECT_EQ(m.texturing_type[2], 4);
  EXPECT_EQ(m.texturing_coord[1], 3);
  EXPECT_EQ(m.texturing_coord[0], 0);
  // A second name for the same unit replaces the first.
  TAV_Ms3d_CreateMatrialFlag(&m, "#TextureUnit5 one #TextureUnit5 two", nullptr);
  EXPECT_STREQ(m.texture_unit5, "two");
  FreeMaterialNames(m);
}

TEST(Ms3dComments, NameTables) {
  // Texturing names need the leading '#' and match case-insensitively. Blend names also ignore
  // case, and GL_BLEND is accepted.
  EXPECT_EQ(TAV_Ms3d_GetTexturingType("#replace"), 0);
  EXPECT_EQ(TAV_Ms3d_GetTexturingType("#COMBINE"), 5);
  EXPECT_EQ(TAV_Ms3d_GetTexturingType("COMBINE"), -1);
  EXPECT_EQ(TAV_Ms3d_GetBlendType("gl_one_minus_dst_alpha"), 0x305);
  EXPECT_EQ(TAV_Ms3d_GetBlendType("GL_BLEND"), 0x0BE2);
  // GL_CONSTANT_ALPHA and GL_ONE_MINUS_SRC_COLOR are not in the table, which is why they left the
  // defaults in the keyword test.
  EXPECT_LT(TAV_Ms3d_GetBlendType("GL_CONSTANT_ALPHA"), 0);
  EXPECT_EQ(TAV_Ms3d_GetBlendType("GL_ONE_MINUS_SRC_COLOR"), -1);
}

TEST(Ms3dComments, GroupFlags) {
  // "#cf" gives 1 and "#ns" gives 2, found anywhere in the text, as in "x#nsy". Matching is
  // case-sensitive, so "#NS #CF" gives 0, and a null comment gives 0.
  struct Case {
    const char* comment;
    int flags;
  } cases[] = {{"#cf", 1}, {"x#nsy", 2}, {"#NS #CF", 0}, {"#cf #ns", 3}, {nullptr, 0}};
  for (const Case& c : cases) {
    ms3d_group_t g;
    // The group is zeroed so only its comment feeds the flags.
    memset(&g, 0, sizeof(g));
    g.comment = const_cast<char*>(c.comment);
    TAV_Ms3d_CreateGroupFlag(&g);
    EXPECT_EQ(g.comment_flags, c.flags) << (c.comment ? c.comment : "null");
  }
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

TEST_F(Ms3dTest, Queries) {
  Model src = ms3dtest::Everything();
  // These bone and weight changes feed the joint-vertex queries further down.
  src.vertices[2].extra_bones[1] = 1;
  src.vertices[2].weights[1] = 0;
  src.vertices[3].extra_bones[1] = 1;
  src.vertices[3].weights[1] = 1;
  src.vertices[0].extra_bones[0] = -1;
  src.vertices[1].extra_bones[0] = -1;
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("q.ms3d", src).c_str(), false));
  // Names match exactly and case-sensitively. Comment searches accept a part of the comment: "#ro"
  // finds "#rope attach", "#c" finds "#cf", and "env" finds the material's comment.
  EXPECT_EQ(m.FindJointByName("#door0"), 1);
  EXPECT_EQ(m.FindJointByName("#door1"), -1);
  EXPECT_EQ(m.FindJointByName("#Door0"), -1);
  EXPECT_EQ(m.FindJointByComment("#ro"), 1);
  EXPECT_EQ(m.FindJointByComment("#reflector"), -1);
  EXPECT_EQ(m.FindGroupByName("quad"), 0);
  EXPECT_EQ(m.FindGroupByComment("#c"), 0);
  EXPECT_EQ(m.FindMaterialByName("paint"), 0);
  EXPECT_EQ(m.FindMaterialByComment("env"), 0);
  EXPECT_EQ(m.FindMaterialByName(nullptr), -1);

  // Out-of-range queries give null pointers, a triangle count of 0, triangle index 0, vertex index
  // -1, material index 0 and a group vertex count of -1.
  EXPECT_EQ(m.GetGroup(1), nullptr);
  EXPECT_EQ(m.GetGroup(-1), nullptr);
  EXPECT_EQ(m.GetMaterial(1), nullptr);
  EXPECT_EQ(m.GetJoint(2), nullptr);
  EXPECT_EQ(m.GetTriangle(2), nullptr);
  EXPECT_EQ(m.GetVertex(4), nullptr);
  EXPECT_NE(m.GetVertex(3), nullptr);
  EXPECT_EQ(m.GetGroupNumTriangles(0), 2);
  EXPECT_EQ(m.GetGroupNumTriangles(3), 0);
  EXPECT_EQ(m.GetGroupTriangleIndex(0, 1), 1);
  EXPECT_EQ(m.GetGroupTriangleIndex(5, 0), 0);
  EXPECT_EQ(m.GetGroupTriangleIndex(0, 9), 0);
  EXPECT_EQ(m.GetTriangleVertexIndex(1, 2), 3);
  EXPECT_EQ(m.GetTriangleVertexIndex(7, 0), -1);
  EXPECT_EQ(m.GetTriangleVertexIndex(0u, 3), -1);
  EXPECT_EQ(m.GetGroupMaterialIndex(0), 0);
  EXPECT_EQ(m.GetGroupMaterialIndex(2), 0);
  EXPECT_EQ(m.GetGroupNumVertices(0), 6);
  EXPECT_EQ(m.GetGroupNumVertices(1), -1);
  EXPECT_EQ(m.GetGroupName(1), nullptr);
  EXPECT_EQ(m.GetMaterialComment(3), nullptr);
  EXPECT_EQ(m.GetJointComment(0), nullptr);
  EXPECT_EQ(m.GetJointParent(9), -1);

  float p[3] = {9, 9, 9};
  // An out-of-range vertex leaves p untouched, still 9.
  m.GetVertexPosition(7u, p);
  EXPECT_FLOAT_EQ(p[0], 9);
  m.GetVertexPosition(2u, p);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FALSE(m.GetJointPosition(2, p));
  EXPECT_FALSE(m.GetJointStaticPosition(-1, p));
  // "#door0" is joint 1, with position y 1. The "#rope" comment is on the same joint, whose rest
  // position has y 0.5. An unknown name gives -1.
  EXPECT_EQ(m.GetJointPositionByName("#door0", p), 1);
  EXPECT_FLOAT_EQ(p[1], 1);
  EXPECT_EQ(m.GetJointStaticPositionByComment("#rope", p), 1);
  EXPECT_FLOAT_EQ(p[1], 0.5f);
  EXPECT_EQ(m.GetJointStaticPositionByName("none", p), -1);

  // Vertex 2 and 3 follow "#door0" by their bone; vertices 0 and 1 by none.
  EXPECT_EQ(m.GetJointVertexNum("#door0", 0), 2);
  // "root" also counts two vertices.
  EXPECT_EQ(m.GetJointVertexNum("root", 0), 2);
  EXPECT_EQ(m.GetJointVertexNum("nobody", 0), 0);
  float buf[4][3];
  float* out[4] = {buf[0], buf[1], buf[2], buf[3]};
  // The call fills the caller's rows with vertex positions and returns 1. With a null output it
  // still returns 1, and for an unknown joint it returns -1.
  EXPECT_EQ(m.GetJointVertex("#door0", 0, out), 1);
  EXPECT_FLOAT_EQ(buf[0][0], 1);
  EXPECT_FLOAT_EQ(buf[1][1], 1);
  EXPECT_EQ(m.GetJointVertex("#door0", 0, nullptr), 1);
  EXPECT_EQ(m.GetJointVertex("nobody", 0, out), -1);

  float box[8][3];
  // The eight corners are built from the model's box.
  m.BuilidVertexBox(box);
  EXPECT_FLOAT_EQ(box[2][0], 1);
  EXPECT_FLOAT_EQ(box[2][2], 0);
  EXPECT_FLOAT_EQ(box[6][1], 1);
  EXPECT_FLOAT_EQ(box[7][0], 0);

  auto cb = [](ms3d_group_t*) {};
  // The begin callback lands on material 0. The end callback for index 3, past the counts, is set
  // nowhere.
  m.AssignUserShaderProgramBeg(0, cb);
  m.AssignUserShaderProgramEnd(3, cb);
  EXPECT_NE(m.materials[0].shader_begin, nullptr);
  EXPECT_EQ(m.materials[0].shader_end, nullptr);
}

TEST_F(Ms3dTest, NumberedFamilies) {
  Model src = ms3dtest::SkinnedChain();
  // Four joints, all copies of joint 1; only their names differ below.
  src.joints.resize(4, src.joints[1]);
  const char* order[][4] = {{"P0", "P1", "P2", "x"}, {"P1", "P0", "P2", "x"}};
  const int expect[] = {3, 1};
  // Named P0, P1, P2 in order the count is 3, but with the first two swapped it is 1. No joint
  // comment matches, so the comment count is 0.
  for (int o = 0; o < 2; o++) {
    for (int j = 0; j < 4; j++) {
      src.joints[j].name = order[o][j];
      // Parents are cleared so the names alone decide the count.
      src.joints[j].parent.clear();
    }
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(Write("f.ms3d", src).c_str(), false));
    EXPECT_EQ(m.GetJointDataPrefixByName("P", "%s%d"), expect[o]);
    EXPECT_EQ(m.GetJointDataPrefixByComment("P", "%s%d"), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Render arrays, client mode
// ---------------------------------------------------------------------------------------------

TEST_F(Ms3dTest, CornerOrderAndTangents) {
  Model src = ms3dtest::OneTriangle();
  // Bone-id and weight arrays are switched on for this client-mode load.
  TAV_Ms3d_EnableBoneIdVBO(true);
  TAV_Ms3d_EnableWeightVBO(true);
  // Vertex 0 is the last corner after the reversal, so its bone 2 shows at corner 2 below.
  src.vertices[0].bone = 2;
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("t.ms3d", src).c_str(), false));
  ms3d_group_t& g = m.groups[0];
  ASSERT_EQ(g.num_corners, 3u);
  // Corners reversed: c, b, a.
  EXPECT_FLOAT_EQ(g.positions[0 * 3 + 1], 1);  // vertex 2 (0, 1, 0)
  EXPECT_FLOAT_EQ(g.positions[1 * 3 + 0], 1);  // vertex 1 (1, 0, 0)
  EXPECT_FLOAT_EQ(g.positions[2 * 3 + 0], 0);
  EXPECT_FLOAT_EQ(g.uv0[0 * 2 + 1], 1);
  EXPECT_FLOAT_EQ(g.uv0[1 * 2 + 0], 1);
  for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(g.indices[k], k);
  // s runs along x, normal along z: tangent (1, 0, 0).
  for (int k = 0; k < 3; k++) {
    EXPECT_FLOAT_EQ(g.tangents[k * 3 + 0], 1);
    EXPECT_FLOAT_EQ(g.tangents[k * 3 + 2], 0);
  }
  ASSERT_NE(g.bone_ids, nullptr);
  // Each corner holds four bone-id values. Corner 2 is vertex 0, with bone 2 and no first extra
  // bone (-1).
  EXPECT_FLOAT_EQ(g.bone_ids[2 * 4 + 0], 2);
  EXPECT_FLOAT_EQ(g.bone_ids[2 * 4 + 1], -1);
  ASSERT_NE(g.bone_weights, nullptr);
  EXPECT_FLOAT_EQ(g.bone_weights[0], 0);
  EXPECT_FLOAT_EQ(g.bone_weights[3], 1);
  EXPECT_EQ(m.joint_matrices, nullptr);  // client mode allocates no joint matrices

  // Degenerate texture coordinates: zero tangent, not NaN. Tangent along the normal: zero.
  Model flat = ms3dtest::OneTriangle();
  // Equal s on every corner gives no s gradient to build a tangent from.
  for (float& s : flat.triangles[0].s) s = 0.5f;
  Model along = ms3dtest::OneTriangle();
  // The normals point along x, the same way as s, so the tangent left after removing the normal
  // part is zero.
  for (auto& n : along.triangles[0].normals) {
    n[0] = 1;
    n[1] = n[2] = 0;
  }
  for (const Model* mm : {&flat, &along}) {
    // m is reused, so each load replaces the model before it.
    ASSERT_TRUE(m.Load(Write("d.ms3d", *mm).c_str(), false));
    for (int k = 0; k < 9; k++) {
      EXPECT_FALSE(std::isnan(m.groups[0].tangents[k]));
      EXPECT_FLOAT_EQ(m.groups[0].tangents[k], 0);
    }
  }
  // Rebuilding in client mode keeps the arrays consistent.
  m.FreeArrayBuffer();
  EXPECT_EQ(m.groups[0].positions, nullptr);
  EXPECT_EQ(m.ready_state, 1);
  m.ArrayBuffer();
  EXPECT_NE(m.groups[0].positions, nullptr);
}

TEST_F(Ms3dTest, SecondTextureSetAndLightMapFile) {
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("q.ms3d", ms3dtest::Quad()).c_str(), false));
  // With false, no uv1 array is built.
  m.ArrayBufferTexCoord1(false);  // no second set: nothing
  EXPECT_EQ(m.groups[0].uv1, nullptr);
  for (uint32_t t = 0; t < m.num_triangles; t++)
    for (int c = 0; c < 3; c++) {
      // s1 = 10t + c and t1 = -(10t + c). With corners in order 2, 1, 0 at two floats each, uv1[0]
      // is 2 (triangle 0 corner 2), uv1[3] is -1 (triangle 0 corner 1, t) and uv1[6] is 12
      // (triangle 1 corner 2).
      m.triangles[t].s1[c] = static_cast<float>(t * 10 + c);
      m.triangles[t].t1[c] = -static_cast<float>(t * 10 + c);
    }
  m.ArrayBufferTexCoord1(true);
  ASSERT_NE(m.groups[0].uv1, nullptr);
  EXPECT_FLOAT_EQ(m.groups[0].uv1[0], 2);  // first triangle, corner 2
  EXPECT_FLOAT_EQ(m.groups[0].uv1[3], -1);
  EXPECT_FLOAT_EQ(m.groups[0].uv1[6], 12);  // second triangle, corner 2
  // Building the second array does not set extra_uv_sets.
  EXPECT_EQ(m.extra_uv_sets, 0);

  std::string file = dir_ + "light.gz";
  // The saved stream is a 4-byte triangle count, then per triangle 24 bytes (three s, then three
  // t), then the texture name's length and its characters without a terminator: 4 + 48 + 4 + 9 =
  // 65 for the quad.
  m.SaveLightMapData(file.c_str());
  // Loading this file back is refused.
  EXPECT_FALSE(m.LoadLightMapData(file.c_str()));
  gzFile f = gzopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char buf[256];
  int n = gzread(f, buf, sizeof(buf));
  gzclose(f);
  ASSERT_EQ(n, 4 + 2 * 24 + 4 + 9);
  int32_t count, len;
  float s0[6];
  memcpy(&count, buf, 4);
  memcpy(s0, buf + 4, 24);
  // The length sits at 4 + 48 = 52, and the name starts at 56.
  memcpy(&len, buf + 52, 4);
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(s0[1], 1);  // s of corner 1
  EXPECT_FLOAT_EQ(s0[5], 1);  // t of corner 2
  EXPECT_EQ(len, 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 56), 9), "paint.png");
}

TEST_F(Ms3dTest, EmptyGroupGetsEmptyArrays) {
  Model src = ms3dtest::Quad();
  ms3dtest::Group empty;
  empty.name = "empty";
  // A group with no triangles.
  src.groups.push_back(empty);
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("e.ms3d", src).c_str(), false));
  // The load still succeeds, giving zero corners and a null triangle list.
  EXPECT_EQ(m.groups[1].num_corners, 0u);
  EXPECT_EQ(m.groups[1].triangle_indices, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sub-models
// ---------------------------------------------------------------------------------------------

TEST_F(Ms3dTest, LevelOfDetailSearch) {
  ASSERT_EQ(mkdir((dir_ + "tower").c_str(), 0755), 0);
  std::string main = Write("tower/tower.ms3d", ms3dtest::Cube());
  // Levels of detail are files named <main>_lodN beside the main file.
  Write("tower/tower_lod0.ms3d", ms3dtest::Quad());
  Write("tower/tower_lod1.ms3d", ms3dtest::OneTriangle());
  TAV_Ms3d_model m;
  EXPECT_TRUE(m.Load(main.c_str(), false));
  ASSERT_EQ(m.GetNumLods(), 2);
  EXPECT_EQ(m.has_lods, 1);
  // Level 0 is the quad with 2 triangles, and level 1 is the single triangle.
  EXPECT_EQ(m.GetLod(0)->num_triangles, 2u);
  EXPECT_EQ(m.GetLod(1)->num_triangles, 1u);
  EXPECT_EQ(m.GetLod(2), nullptr);
  EXPECT_EQ(m.GetLod(-1), nullptr);
  // busy is back to 0 once the load returns.
  EXPECT_EQ(m.busy, 0);

  // With lod0 gone, no level loads even though lod1 remains, so the search stops at the first
  // missing number.
  ASSERT_EQ(remove((dir_ + "tower/tower_lod0.ms3d").c_str()), 0);
  EXPECT_TRUE(m.Load(main.c_str(), false));
  EXPECT_EQ(m.GetNumLods(), 0);
  EXPECT_EQ(m.has_lods, 0);

  // With the search off no level of detail is loaded.
  Write("tower/tower_lod0.ms3d", ms3dtest::Quad());
  // With the search off, the main file loads alone.
  TAV_Ms3d_EnableLOD(false);
  EXPECT_TRUE(m.Load(main.c_str(), false));
  EXPECT_EQ(m.GetNumLods(), 0);
  // The search is turned back on for the rest of the test.
  TAV_Ms3d_EnableLOD(true);

  // A missing main file still looks for levels of detail; the result says it did not load.
  EXPECT_FALSE(m.Load((dir_ + "tower/tower_gone.ms3d").c_str(), false));
  Write("tower/tower_gone_lod0.ms3d", ms3dtest::Quad());
  // The main file is still missing, so the result is false, yet the found lod0 is held.
  EXPECT_FALSE(m.Load((dir_ + "tower/tower_gone.ms3d").c_str(), false));
  EXPECT_EQ(m.GetNumLods(), 1);

  // A path without folder searches the working folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // A bare name loaded from inside the tower folder finds both levels there.
  ASSERT_EQ(chdir((dir_ + "tower").c_str()), 0);
  bool loaded = m.Load("tower.ms3d", false);
  int lods = m.GetNumLods();
  // The results are saved first and the folder restored before checking them, so a failed check
  // cannot leave the process in the tower folder.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(lods, 2);
  EXPECT_TRUE(m.Unload(0));
  EXPECT_EQ(m.GetNumLods(), 0);

  // A folder beyond the name buffer's room searches nowhere, not the working folder.
  std::string deep = dir_;
  for (char c : {'a', 'b', 'c'}) {
    // Three 200-character folders make the path over 600 characters long.
    deep += std::string(200, c) + "/";
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  std::string far = Write(deep.substr(dir_.size()) + "tower.ms3d", ms3dtest::Cube());
  Write(deep.substr(dir_.size()) + "tower_lod0.ms3d", ms3dtest::Quad());
  // The working folder holds tower_lod0 and tower_lod1, so searching it would have found 2 levels.
  ASSERT_EQ(chdir((dir_ + "tower").c_str()), 0);
  loaded = m.Load(far.c_str(), false);
  lods = m.GetNumLods();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(loaded);
  // The main file loads but no level is found.
  EXPECT_EQ(lods, 0);
}

// The reader itself empties a record that holds only sub-model tables (a missing main file
// whose levels of detail were found), so their models are not lost.
TEST_F(Ms3dTest, BaseLoadReleasesSubModelTables) {
  std::string gone = dir_ + "gone.ms3d";
  Write("gone_lod0.ms3d", ms3dtest::Quad());
  TAV_Ms3d_model m;
  // With the main file missing and lod0 found, the record holds only a level-of-detail table.
  EXPECT_FALSE(m.Load(gone.c_str(), false));
  ASSERT_EQ(m.GetNumLods(), 1);
  // A link table is added as well.
  ASSERT_TRUE(m.InitLinks(1));
  // BaseLoad, called directly, drops both tables before loading the quad.
  EXPECT_TRUE(m.BaseLoad(Write("q.ms3d", ms3dtest::Quad()).c_str(), false));
  EXPECT_EQ(m.GetNumLods(), 0);
  EXPECT_EQ(m.GetNumLinks(), 0);
  EXPECT_EQ(m.num_triangles, 2u);
}

TEST_F(Ms3dTest, Links) {
  TAV_Ms3d_model m, other;
  ASSERT_TRUE(m.Load(Write("s.ms3d", ms3dtest::SkinnedChain()).c_str(), false));
  ASSERT_TRUE(other.Load(Write("o.ms3d", ms3dtest::Quad()).c_str(), false));
  // Linking before InitLinks fails, and a table of 0 slots is refused.
  EXPECT_FALSE(m.Link(0, "#door0", &other));
  EXPECT_FALSE(m.InitLinks(0));
  ASSERT_TRUE(m.InitLinks(2));
  // An empty slot reports joint -1 and a null model.
  EXPECT_EQ(m.GetLinkJointNum(0), -1);
  EXPECT_EQ(m.GetLink(1), nullptr);
  // Linking by name matches exactly. "#DOOR0" fails and leaves slot 1 empty.
  EXPECT_TRUE(m.Link(0, "#door0", &other));
  EXPECT_EQ(m.GetLinkJointNum(0), 1);
  EXPECT_EQ(m.GetLink(0), &other);
  EXPECT_FALSE(m.Link(1, "#DOOR0", &other));
  EXPECT_EQ(m.GetLinkJointNum(1), -1);
  // By index: slot 2 is past the 2 slots and joint 2 past the joints, while joint 0 links.
  EXPECT_FALSE(m.Link(2, 0, &other));
  EXPECT_FALSE(m.Link(1, 2, &other));
  EXPECT_TRUE(m.Link(1, 0, &other));
  // UnLink(1) empties the slot, -1 is refused, and slot 5 reads as null.
  EXPECT_TRUE(m.UnLink(1));
  EXPECT_FALSE(m.UnLink(-1));
  EXPECT_EQ(m.GetLink(1), nullptr);
  EXPECT_EQ(m.GetLink(5), nullptr);
  // DeleteLinks drops the table but does not unload the linked model.
  m.DeleteLinks();
  EXPECT_EQ(m.GetNumLinks(), 0);
  EXPECT_EQ(other.num_triangles, 2u);
  // The element table holds one model, which loads on its own.
  EXPECT_TRUE(m.InitElements(1));
  EXPECT_EQ(m.GetNumElements(), 1);
  EXPECT_EQ(m.GetElement(1), nullptr);
  EXPECT_TRUE(m.GetElement(0)->Load(Write("el.ms3d", ms3dtest::Quad()).c_str(), false));
  EXPECT_TRUE(m.Unload(0));  // unloads the element too
  EXPECT_EQ(m.GetNumElements(), 0);
}

TEST_F(Ms3dTest, BusyModelIsNotUnloaded) {
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(Write("b.ms3d", ms3dtest::Quad()).c_str(), false));
  // While busy is set, Unload refuses with mode 0 and with mode 2, and the data stays.
  m.busy = 1;
  EXPECT_FALSE(m.Unload(0));
  EXPECT_FALSE(m.Unload(2));
  EXPECT_EQ(m.num_triangles, 2u);
  m.busy = 0;
  // Once busy is cleared, Unload(2) succeeds and leaves the record cleared.
  EXPECT_TRUE(m.Unload(2));
  ExpectCleared(m);
}

}  // namespace
