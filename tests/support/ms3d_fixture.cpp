// Shared pieces of the model tests: the switch reset, the file and GL fixtures and the
// cleared-record check. Leans on GoogleTest, the texture cache and the test utilities.
#include "ms3d_fixture.h"

#include "tav_gl.h"
#include "test_util.h"

namespace ms3dtest {

void ResetSwitches() {
  TAV_Ms3d_Init(false);
  TAV_Ms3d_EnableBoneIdVBO(false);
  TAV_Ms3d_EnableWeightVBO(false);
  TAV_Ms3d_EnableShadow(false);
}

void FileTest::SetUp() {
  ResetSwitches();
  dir_ = tavtest::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void FileTest::TearDown() { ResetSwitches(); }

std::string FileTest::Write(const std::string& name, const Model& m) {
  std::string path = dir_ + name;
  EXPECT_TRUE(ms3dtest::Write(path, m));
  return path;
}

void ExpectCleared(const TAV_Ms3d_model& m) {
  EXPECT_EQ(m.num_vertices, 0u);
  EXPECT_EQ(m.num_triangles, 0u);
  EXPECT_EQ(m.num_groups, 0);
  EXPECT_EQ(m.num_materials, 0);
  EXPECT_EQ(m.num_joints, 0);
  EXPECT_EQ(m.vertices, nullptr);
  EXPECT_EQ(m.triangles, nullptr);
  EXPECT_EQ(m.groups, nullptr);
  EXPECT_EQ(m.materials, nullptr);
  EXPECT_EQ(m.joints, nullptr);
  EXPECT_EQ(m.file_path, nullptr);
  EXPECT_EQ(m.comment, nullptr);
  EXPECT_EQ(m.ready_state, 0);
}

void GlModelTest::SetUp() {
  tavtest::GlTest::SetUp();
  if (IsSkipped()) return;
  TAV_Ms3d_Init(true);
  TAV_InitTextureManager();
  dir_ = tavtest::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void GlModelTest::TearDown() { TAV_FreeTextureManager(); }

}  // namespace ms3dtest
