// Shared pieces of the model tests: the switch reset, the file fixture, the cleared-record check
// and the gzip helpers. Leans on GoogleTest, zlib and the test utilities.
#include "ms3d_fixture.h"

#include <zlib.h>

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

std::vector<uint8_t> Gunzip(const std::string& path) {
  std::vector<uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof(buf))) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return out;
}

bool Gzip(const std::string& path, const std::vector<uint8_t>& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() ||
            gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                static_cast<int>(bytes.size());
  return gzclose(f) == Z_OK && ok;
}

}  // namespace ms3dtest
