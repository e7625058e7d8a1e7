// Tests of the whole-file text reader and writer, the bounded reader and the replacing writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tav_sys.h"
#include "textfile.h"
#include "test_util.h"

// Round trip: the text that textFileWrite stores comes back unchanged from textFileRead, whose
// buffer the caller releases with free.
TEST(TextFile, WriteThenReadBack) {
  const std::string path = tavtest::TempDir() + "/shader.vert";
  EXPECT_TRUE(textFileWrite(path.c_str(), "void main() {}\n"));
  char* text = textFileRead(path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "void main() {}\n");
  free(text);
}

// The file is written raw with CR LF pairs, so "a\r\nb\r\n" is 6 bytes; textFileRead must turn
// each pair into a single LF and return "a\nb\n", 4 bytes.
TEST(TextFile, CrLfBecomesLf) {
  const std::string path = tavtest::TempDir() + "/crlf.frag";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("a\r\nb\r\n")));
  char* text = textFileRead(path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "a\nb\n");
  free(text);
}

// A null path, a missing file and a zero-length file all read as nullptr, so a caller cannot tell
// an empty file from an absent one. Writing "" still succeeds. Writing to a null path, or into a
// folder that does not exist, returns false.
TEST(TextFile, Failures) {
  EXPECT_EQ(textFileRead(nullptr), nullptr);
  EXPECT_EQ(textFileRead((tavtest::TempDir() + "/missing.txt").c_str()), nullptr);
  const std::string empty = tavtest::TempDir() + "/empty.txt";
  EXPECT_TRUE(textFileWrite(empty.c_str(), ""));
  EXPECT_EQ(textFileRead(empty.c_str()), nullptr);
  EXPECT_FALSE(textFileWrite(nullptr, "x"));
  EXPECT_FALSE(textFileWrite((tavtest::TempDir() + "/no/such/dir/x.txt").c_str(), "x"));
}

TEST(TextFile, ReplacingWriteKeepsTheOldFileWhenItFailsHalfWay) {
  const std::string path = tavtest::TempDir() + "/replace.bin";
  const std::string old(100, 'o');
  ASSERT_TRUE(tavtest::WriteFile(path, old));
  const std::string fresh(200, 'n');
  {
    // Within this scope the size limit lets only 50 of the 200 bytes through, so the replacing
    // write fails part way. The limit ends with the scope, before the checks that follow.
    tavtest::FileSizeLimit limit(50);
    EXPECT_FALSE(WriteFileReplacing(path.c_str(), fresh.data(), fresh.size()));
  }
  EXPECT_EQ(tavtest::ReadText(path), old);
  // The failed write leaves no ".tmp" file beside the target.
  EXPECT_FALSE(TAV_ExistFile((path + ".tmp").c_str()));
  EXPECT_TRUE(WriteFileReplacing(path.c_str(), fresh.data(), fresh.size()));
  EXPECT_EQ(tavtest::ReadText(path), fresh);
  // Null data with size 0 is accepted and replaces the file with an empty one.
  EXPECT_TRUE(WriteFileReplacing(path.c_str(), nullptr, 0));
  EXPECT_EQ(tavtest::ReadText(path), "");
  EXPECT_FALSE(WriteFileReplacing((tavtest::TempDir() + "/no/such/dir/x").c_str(), "x", 1));
}

TEST(TextFile, BoundedReadTellsWhenTheFileHoldsMore) {
  const std::string path = tavtest::TempDir() + "/bounded.bin";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string(10, 'a')));
  std::vector<unsigned char> bytes;
  // cut starts true, so the exact fit below must clear it.
  bool cut = true;
  ASSERT_TRUE(ReadFileBounded(path.c_str(), bytes, 10, &cut));
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_FALSE(cut);
  // A limit of 4 on the 10-byte file returns the first 4 bytes and reports that the file held
  // more.
  ASSERT_TRUE(ReadFileBounded(path.c_str(), bytes, 4, &cut));
  EXPECT_EQ(bytes.size(), 4u);
  EXPECT_TRUE(cut);
  // A failed read leaves the vector empty, even though it held 4 bytes from the call before.
  EXPECT_FALSE(ReadFileBounded((tavtest::TempDir() + "/missing.bin").c_str(), bytes, 4, &cut));
  EXPECT_TRUE(bytes.empty());
}
