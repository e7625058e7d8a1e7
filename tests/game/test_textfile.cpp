// Tests of the whole-file text reader and writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "textfile.h"
#include "test_util.h"

TEST(TextFile, WriteThenReadBack) {
  const std::string path = tavtest::TempDir() + "/shader.vert";
  EXPECT_TRUE(textFileWrite(path.c_str(), "void main() {}\n"));
  char* text = textFileRead(path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "void main() {}\n");
  free(text);
}

TEST(TextFile, CrLfBecomesLf) {
  const std::string path = tavtest::TempDir() + "/crlf.frag";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("a\r\nb\r\n")));
  char* text = textFileRead(path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "a\nb\n");
  free(text);
}

TEST(TextFile, Failures) {
  EXPECT_EQ(textFileRead(nullptr), nullptr);
  EXPECT_EQ(textFileRead((tavtest::TempDir() + "/missing.txt").c_str()), nullptr);
  const std::string empty = tavtest::TempDir() + "/empty.txt";
  EXPECT_TRUE(textFileWrite(empty.c_str(), ""));
  EXPECT_EQ(textFileRead(empty.c_str()), nullptr);
  EXPECT_FALSE(textFileWrite(nullptr, "x"));
  EXPECT_FALSE(textFileWrite((tavtest::TempDir() + "/no/such/dir/x.txt").c_str(), "x"));
}
