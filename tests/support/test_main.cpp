// Entry point of every test program: points XDG_DATA_HOME at a private temporary folder so no
// test reads or writes the real per-user folder, runs the tests, then removes the folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_util.h"

namespace tavtest {
void RemoveTempDir();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("XDG_DATA_HOME", tavtest::TempDir().c_str(), 1);
  int rc = RUN_ALL_TESTS();
  tavtest::RemoveTempDir();
  return rc;
}
