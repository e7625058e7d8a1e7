// Smoke test: the engine, the game and the test support link together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_util.h"

TEST(Build, PerUserFolderIsPrivate) {
  const char* xdg = getenv("XDG_DATA_HOME");
  ASSERT_NE(xdg, nullptr);
  EXPECT_EQ(std::string(xdg), tavtest::TempDir());
}
