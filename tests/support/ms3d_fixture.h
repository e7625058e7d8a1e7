// Shared pieces of the model tests: a fixture that resets the model switches and gives each test
// a fresh folder for the model files it writes, the check that a record is left cleared, and
// whole-file gzip helpers for the packed formats. Leans on GoogleTest, the model module and the
// test-only MS3D writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "ms3d_builder.h"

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

// Every table and count of the record empty, no path, no comment, nothing to draw.
void ExpectCleared(const TAV_Ms3d_model& m);

// The decompressed bytes of a gzip file (empty when it cannot be opened).
std::vector<uint8_t> Gunzip(const std::string& path);
// Writes bytes as a gzip file; false when a write or the close fails.
bool Gzip(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace ms3dtest
