// Shared pieces of the model tests: a fixture that resets the model switches and gives each test
// a fresh folder for the model files it writes, its GL counterpart with a texture cache, the check
// that a record is left cleared, and the whole-file gzip helpers for the packed formats. Leans on
// GoogleTest, the model module, the shared GL window and the test-only MS3D writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "ms3d_builder.h"
#include "test_util.h"

namespace ms3dtest {

// Client arrays, no joint index or weight buffers, no shadow volumes.
void ResetSwitches();

// Fixture of the model tests that make no GL call: switches reset before and after each test,
// and dir_ a fresh folder named after the test (with a trailing '/').
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes m as name inside dir_ and returns its path.
  std::string Write(const std::string& name, const Model& m);

  std::string dir_;
};

// Fixture of the model tests that draw or upload textures: the shared GL window (skipped without
// one), buffer objects on, a fresh texture cache that TearDown frees (after a derived fixture has
// unloaded its models), and dir_ as in FileTest.
class GlModelTest : public tavtest::GlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string dir_;
};

// Every table and count of the record empty, no path, no comment, nothing to draw.
void ExpectCleared(const TAV_Ms3d_model& m);

// Whole-file gzip, for the packed formats.
using tavtest::Gunzip;
using tavtest::Gzip;

}  // namespace ms3dtest
