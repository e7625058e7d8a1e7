// The model-list keyword table with missing files and bad indices, global and map lists, the
// level-of-detail switch, building data from model comments, the keyword-line reader, the
// logged texture and sound loads, and the release of the tables before the context goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buildings.h"
#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "missions.h"
#include "image_kit.h"
#include "ms3d_builder.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

class ListTest : public tavtest::GlTest {
 protected:
  // The base fixture's setup runs first and the texture manager starts before any model loads. The
  // old log file is removed so that Log() holds only this test's lines.
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    dir_ = tavtest::MakeTempSubdir("lists");
    tri_ = dir_ + "tri.ms3d";
    ASSERT_TRUE(ms3dtest::Write(tri_, ms3dtest::OneTriangle()));
    // A building model: a comment with keys, a "#smoke" joint whose comment is the smoke type.
    ms3dtest::Model b = ms3dtest::OneTriangle();
    ms3dtest::Joint smoke;
    smoke.name = "#smoke";
    b.joints.push_back(smoke);
    b.comments = true;
    // Joint 0's comment "3" is read as the smoke type, so the test expects smoke_joint 0 and
    // smoke_type 3.
    b.joint_comments.push_back({0, "3", {}});
    // Model-comment keys fill the building data: alpha_zero becomes true, anim_speed 0.05 and
    // nodetail 1.0.
    b.model_comment = std::string("#alpha_zero #anim_speed 0.05 #nodetail");
    bld_ = dir_ + "bld.ms3d";
    ASSERT_TRUE(ms3dtest::Write(bld_, b));
    ms3dtest::Model e = ms3dtest::OneTriangle();
    e.comments = true;
    // "#anim_speed" is the last word, with no value after it, so the default speed of 0.01 must
    // stay.
    e.model_comment = std::string("#anim_speed");
    bldEnd_ = dir_ + "bldend.ms3d";
    ASSERT_TRUE(ms3dtest::Write(bldEnd_, e));
    // Model lists write their log to szPathfolder's "TUVO/debug.txt", so the folder is made under
    // the temp directory.
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    log_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(log_.c_str());
    // List loading changes these globals and they outlive a test, so each test starts from false
    // and zero.
    tav_set_lod = false;
    g_helipad_light_num = 0;
    g_last_buildind_index = 0;
  }
  void TearDown() override {
    // Every model slot is unloaded and its global flag cleared, so that no test sees models that
    // an earlier test loaded.
    for (int i = 0; i < MAX_MODELS; i++) {
      m_model[i].Unload(0);
      b_model[i].Unload(0);
      global_m_model[i] = global_b_model[i] = false;
    }
    FreeLoadedModels();
    TAV_FreeTextureManager();
    tav_set_lod = false;
    TAV_Ms3d_EnableLOD(false);
  }
  // Writes a list file into the test folder and returns its path for TAV_LoadModelList.
  std::string List(const std::string& name, const std::string& text) {
    const std::string p = dir_ + name;
    tavtest::WriteFile(p, text);
    return p;
  }
  std::string Log() { return tavtest::ReadText(log_); }
  std::string dir_, tri_, bld_, bldEnd_, log_;
};

TEST_F(ListTest, KeywordTable) {
  // Keywords match in any case: "#M_MODEL 12" fills slot 12. An unknown keyword, the stray "x" and
  // the blank line are skipped. The last line is still read without its newline.
  const std::string text = "#M_MODEL 12 " + tri_ + "\n" +
                           "#m_model 0 " + tri_ + "\n" +
                           "#m_model 300 " + tri_ + "\n" +
                           "#b_model 7 " + bld_ + "\n" +
                           "#s_actor 3 " + tri_ + "\n" +
                           "#s_actor 27 " + tri_ + "\n" +
                           "#s_animation 29 " + tri_ + "\n" +
                           "#s_animation 30 " + tri_ + "\n" +
                           "#s_model 20 " + dir_ + "\n" +
                           "#helipad_light 2 1 2 3 4\n" +
                           "#helipad_light 10 1 2 3 4\n" +
                           "#helipad_light 1 5 5\n" +
                           "#unknown 1 2\n" +
                           "x\n" +
                           "\n" +
                           "#workstation 9 8 7 6";  // the last line has no newline
  ASSERT_TRUE(TAV_LoadModelList(List("global.txt", text).c_str(), true));
  EXPECT_EQ(m_model[12].num_triangles, 1u);
  EXPECT_TRUE(global_m_model[12]);
  EXPECT_EQ(m_model[0].num_triangles, 0u);
  EXPECT_EQ(b_model[7].num_triangles, 1u);
  EXPECT_TRUE(global_b_model[7]);
  // Only b_model 7 loads, and the index becomes 8, one past it.
  EXPECT_EQ(g_last_buildind_index, 8);
  EXPECT_EQ(g_actor_source[3].num_triangles, 1u);
  EXPECT_EQ(g_actor_animation_source[29].num_triangles, 1u);
  // Of the three helipad lines only index 2 is accepted: 10 is out of range and "1 5 5" lacks
  // arguments. The count becomes 2 + 1 = 3.
  EXPECT_EQ(g_helipad_light_num, 3);
  EXPECT_FLOAT_EQ(g_helipad_light[2][0], 1.0f);
  EXPECT_FLOAT_EQ(g_helipad_light[2][3], 4.0f);
  EXPECT_FLOAT_EQ(g_workstation[0], 9.0f);
  EXPECT_FLOAT_EQ(g_workstation[3], 6.0f);
  const std::string log = Log();
  // Each out-of-range index is logged with the keyword's own range and then skipped, as in m_model
  // 1..299 and s_actor 0..26.
  EXPECT_NE(log.find("#m_model index 0 outside 1..299"), std::string::npos) << log;
  EXPECT_NE(log.find("#m_model index 300 outside 1..299"), std::string::npos);
  EXPECT_NE(log.find("#s_actor index 27 outside 0..26"), std::string::npos);
  EXPECT_NE(log.find("#s_animation index 30 outside 0..29"), std::string::npos);
  EXPECT_NE(log.find("#s_model index 20 outside 0..19"), std::string::npos);
  EXPECT_NE(log.find("#helipad_light index 10 outside 0..9"), std::string::npos);
  EXPECT_NE(log.find("missing arguments in a #helipad_light line"), std::string::npos);
}

TEST_F(ListTest, BuildingDataFromTheComment) {
  g_building_data[7].smoke_type = 0;
  // The second argument false loads a map list, so slot 7 is not marked global.
  TAV_LoadModelList(List("b.txt", "#b_model 7 " + bld_ + "\n#b_model 8 " + bldEnd_ + "\n").c_str(),
                    false);
  const TAV_BuildingData& d = g_building_data[7];
  EXPECT_TRUE(d.alpha_zero);
  EXPECT_FLOAT_EQ(d.nodetail, 1.0f);
  EXPECT_FLOAT_EQ(d.anim_speed, 0.05f);
  EXPECT_EQ(d.smoke_joint, 0);
  EXPECT_EQ(d.smoke_type, 3);
  EXPECT_FALSE(global_b_model[7]);
  // A comment that ends with the key keeps the default speed; no "#smoke" joint gives -1.
  EXPECT_FLOAT_EQ(g_building_data[8].anim_speed, 0.01f);
  EXPECT_FALSE(g_building_data[8].alpha_zero);
  EXPECT_EQ(g_building_data[8].smoke_joint, -1);
  EXPECT_EQ(g_building_data[8].collision, -1);
}

TEST_F(ListTest, MissingFilesAndListsAreLogged) {
  // A list file that cannot be opened returns false before anything is unloaded, so the slot
  // filled here survives.
  m_model[4].Load(tri_.c_str(), false);
  EXPECT_FALSE(TAV_LoadModelList((dir_ + "none.txt").c_str(), true));
  EXPECT_EQ(m_model[4].num_triangles, 1u);  // nothing unloaded
  // A global list that opens empties every slot, even slot 4, which it does not name. A missing
  // model file and a line without a path are both logged.
  TAV_LoadModelList(List("m.txt", "#m_model 5 " + dir_ + "missing.ms3d\n#m_model 6\n").c_str(), true);
  EXPECT_EQ(m_model[5].num_triangles, 0u);
  EXPECT_EQ(m_model[4].num_triangles, 0u);  // the global list empties every slot
  const std::string log = Log();
  EXPECT_NE(log.find("none.txt not found"), std::string::npos);
  EXPECT_NE(log.find("missing.ms3d not loaded"), std::string::npos);
  EXPECT_NE(log.find("missing arguments in a #m_model line"), std::string::npos);
}

// A map list keeps the slots a global list loaded (m 12, b 20). It unloads a slot that an earlier
// map left (13).
TEST_F(ListTest, MapListsKeepGlobalSlots) {
  TAV_LoadModelList(List("g.txt", "#m_model 12 " + tri_ + "\n#b_model 20 " + tri_ + "\n").c_str(),
                    true);
  m_model[13].Load(tri_.c_str(), false);  // filled by an earlier map
  TAV_LoadModelList(List("map.txt", "#m_model 14 " + tri_ + "\n").c_str(), false);
  EXPECT_EQ(m_model[12].num_triangles, 1u);
  EXPECT_EQ(b_model[20].num_triangles, 1u);
  EXPECT_EQ(m_model[13].num_triangles, 0u);
  EXPECT_EQ(m_model[14].num_triangles, 1u);
  EXPECT_FALSE(global_m_model[14]);
}

TEST_F(ListTest, SetLodStaysInForceAcrossLists) {
  // A "_lod0" file beside the model gives it one level of detail while "#SetLOD 1" is in force.
  ASSERT_TRUE(ms3dtest::Write(dir_ + "tri_lod0.ms3d", ms3dtest::OneTriangle()));
  TAV_LoadModelList(List("g.txt", "#SetLOD 1\n#m_model 12 " + tri_ + "\n").c_str(), true);
  EXPECT_TRUE(tav_set_lod);
  EXPECT_EQ(m_model[12].GetNumLods(), 1);
  // The flag from the global list still holds for model 14. After "#setlod 0", model 15 gets no
  // levels, and the flag stays off once the list has been read.
  TAV_LoadModelList(List("map.txt", "#m_model 14 " + tri_ + "\n#setlod 0\n#m_model 15 " + tri_ +
                                        "\n").c_str(),
                    false);
  EXPECT_EQ(m_model[14].GetNumLods(), 1);
  EXPECT_EQ(m_model[15].GetNumLods(), 0);
  EXPECT_FALSE(tav_set_lod);
}

TEST_F(ListTest, LoadListSetsUploadStateAndClearsHelipads) {
  g_helipad_light_num = 5;
  // The clamp set here must be replaced: TAV_LoadList sets repeat wrapping and mip-maps and clears
  // the helipad count.
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  TAV_LoadList(List("map.txt", "#workstation 1 2 3 4\n").c_str(), false);
  EXPECT_EQ(g_helipad_light_num, 0);
  EXPECT_EQ(tav_global_wrap, GL_REPEAT);
  EXPECT_TRUE(tav_global_mipmap);
  EXPECT_FALSE(tav_global_texture_suffix);  // switched on for the map list only
}

struct Collected {
  std::vector<std::string> lines;
};
// Checks that the reader passes each line's true length, then keeps a copy of the line.
void Collect(char* line, int length, void* user) {
  EXPECT_EQ(static_cast<int>(strlen(line)), length);
  static_cast<Collected*>(user)->lines.push_back(line);
}

TEST(KeywordLines, EndsAndBounds) {
  const std::string p = tavtest::TempDir() + "/kw.txt";
  // The line "a b\xFF" "cd\r\n" comes back as "a b" and "cd", so the byte 0xFF ends a line and the
  // CR is dropped. The 300-character line is cut to 255, and "last" is read without a newline.
  tavtest::WriteFile(p, std::string("a b\xFF" "cd\r\n") + std::string(300, 'x') + "\nlast");
  Collected c;
  ASSERT_TRUE(ReadKeywordLines(p.c_str(), Collect, &c));
  ASSERT_EQ(c.lines.size(), 4u);
  EXPECT_EQ(c.lines[0], "a b");
  EXPECT_EQ(c.lines[1], "cd");
  EXPECT_EQ(c.lines[2], std::string(255, 'x'));
  EXPECT_EQ(c.lines[3], "last");
  EXPECT_FALSE(ReadKeywordLines((p + ".none").c_str(), Collect, &c));
}

TEST(Parameters, FindTheWordAfterTheKey) {
  // Keys match in any case, and the value is the word after the key. "#end" has no word after it,
  // so the call fails and i keeps 7.
  char line[] = "#mass 12.5 #COUNT 7 #end";
  char mass[] = "#MASS", count[] = "#count", end[] = "#end", none[] = "#none";
  float f = -1;
  int i = -1;
  EXPECT_TRUE(TAV_ParameterGetFloat(line, mass, f));
  EXPECT_FLOAT_EQ(f, 12.5f);
  EXPECT_TRUE(TAV_ParameterGetInt(line, count, i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(TAV_ParameterGetInt(line, end, i));
  EXPECT_FALSE(TAV_ParameterGetFloat(line, none, f));
  EXPECT_EQ(i, 7);
}

TEST_F(ListTest, MissingTextureAndSoundAreLogged) {
  // A missing texture gives id 0 and a missing sound gives an empty buffer. Each miss leaves one
  // "not found" line in the log.
  EXPECT_EQ(C_LoadTexture("gfx/none/such.png"), 0u);
  TAV_Sound s = C_LoadSound("sfx/none/such.wav");
  EXPECT_EQ(s.buffers[0], 0u);
  const std::string log = Log();
  EXPECT_NE(log.find("texture gfx/none/such.png not found\n"), std::string::npos);
  EXPECT_NE(log.find("sound sfx/none/such.wav not found\n"), std::string::npos);
}

TEST_F(ListTest, PngTexturesGiveWayToDdsBesideThem) {
  ms3dtest::Model m = ms3dtest::Quad();
  m.materials[0].texture = "tex.png";
  ms3dtest::Material other = m.materials[0];
  other.name = "other";
  other.texture = "alone.png";
  m.materials.push_back(other);
  const std::string path = dir_ + "textured.ms3d";
  ASSERT_TRUE(ms3dtest::Write(path, m));
  std::vector<uint8_t> rgb(4 * 4 * 3, 200);
  tavtest::WriteFile(dir_ + "tex.png", tavtest::EncodePNG(4, 4, 2, 8, rgb));
  tavtest::WriteFile(dir_ + "alone.png", tavtest::EncodePNG(4, 4, 2, 8, rgb));
  // A 4 x 4 DXT1 picture: magic, header, FourCC, one 8-byte block.
  tavtest::ByteBuilder dds;
  dds.str("DDS ").le32(124).le32(0x1007).le32(4).le32(4).le32(8).le32(0).le32(1);
  // The header ends at byte 128, so the eight block bytes written next are the whole 4 x 4 image.
  dds.fill(84 - dds.size(), 0).str("DXT1").fill(128 - 88, 0);
  for (int i = 0; i < 8; i++) dds.u8(static_cast<uint8_t>(i * 17));
  tavtest::WriteFile(dir_ + "tex.dds", dds.data());
  TAV_Ms3d_model model;
  ASSERT_TRUE(model.Load(path.c_str(), false));
  model.LoadTextures();
  // Only a material whose PNG has a DDS beside it is switched: "tex.png" becomes "tex.dds" and
  // gets a texture id, while "alone.png" stays. The test also calls this with nullptr.
  TAV_Ms3dModelTexturePNGtoDDS(&model);
  const std::string first = model.materials[0].texture;
  EXPECT_EQ(first.substr(first.size() - 7), "tex.dds");
  EXPECT_NE(model.materials[0].texture_id, 0u);
  const std::string second = model.materials[1].texture;
  EXPECT_EQ(second.substr(second.size() - 9), "alone.png");
  model.Unload(0);
  TAV_Ms3dModelTexturePNGtoDDS(nullptr);
}

TEST_F(ListTest, ReleaseBeforeTheContextGoes) {
  // The default sphere, the sky sphere, a c_model slot and the loading texture must all be zero
  // after the three free calls.
  g_model_defaultsphere.Load(tri_.c_str(), false);
  c_model[1].Load(tri_.c_str(), false);
  g_model_skysphere.Load(tri_.c_str(), false);
  FreeLoadedModels();
  FreeLoadedTextures();
  FreeLoadedSounds();
  EXPECT_EQ(g_model_defaultsphere.num_triangles, 0u);
  EXPECT_EQ(c_model[1].num_triangles, 0u);
  EXPECT_EQ(g_model_skysphere.num_triangles, 0u);
  EXPECT_EQ(loadingTexture, 0u);
}

}  // namespace
