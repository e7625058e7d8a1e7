// Tests of the text utilities: the tokenizer and its variants, the line reader, path splitting,
// string helpers, number formatting and the whole-file reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tav_string.h"
#include "test_util.h"

namespace {

using Words = std::vector<std::string>;

// Copies each word into a vector before freeing, since the words belong to the array. The returned
// count bounds both the copy and the free, so the free gets the same count the split produced.
Words Split(const char* line) {
  char** words = nullptr;
  int n = TAV_ExtractArgLine(line, &words);
  Words out;
  for (int i = 0; i < n; ++i) out.push_back(words[i]);
  TAV_FreeArgLine(words, n);
  return out;
}

// One row of the split table: an input line and the exact words it must yield.
struct SplitCase {
  const char* line;
  Words words;
};

// Spaces, commas and newlines outside quotes separate words, but tabs do not. A quote starts or
// ends a word even when text touches it. An unclosed quote runs to the end of the line. An empty
// quoted pair adds no word.
const SplitCase kSplitCases[] = {
    {"#point 1 2 3", {"#point", "1", "2", "3"}},
    {"  a,b  c", {"a", "b", "c"}},
    {"\"hello world\" x", {"hello world", "x"}},
    {"x,\"y z\",w", {"x", "y z", "w"}},
    {"abc\r\n", {"abc"}},
    {"abc\n", {"abc"}},  // a line feed alone must not cost a letter
    {"#point 1 2 3\r\n", {"#point", "1", "2", "3"}},
    {"#point 1 2 3\n", {"#point", "1", "2", "3"}},
    {"", {}},
    {" ", {}},
    {",,,", {}},
    {"\"", {}},
    {"\"\"", {}},
    {"\ta\tb", {"\ta\tb"}},
    {"#name \"x y\"", {"#name", "x y"}},
    {"\"\" a", {"a"}},
    {"a \"", {"a"}},
    {"\"abc", {"abc"}},
    {"x\n", {"x"}},
    {"\r\n", {""}},  // a lone carriage return ended by the newline stays an empty word
    {"\"a\"b", {"a", "b"}},
    {"\"a b\"c d", {"a b", "c", "d"}},
    {"a\"b c\"d", {"a", "b c", "d"}},
    {"\"a\nb c\" d", {"a", "b c", "d"}},  // a newline inside quotes leaves them open
    {"ab\ncd\r\nef", {"ab", "cd", "ef"}},
};

}  // namespace

TEST(ExtractArgLine, Table) {
  // Streaming the line into the failure message shows which row failed, since the loop runs every
  // row in one test.
  for (const SplitCase& c : kSplitCases) EXPECT_EQ(Split(c.line), c.words) << "line: " << c.line;
}

TEST(ExtractArgLine, NullLineLeavesWordsUntouched) {
  // The sentinel shows that a null line returns 0 without writing through the out-parameter at
  // all.
  char* sentinel[1] = {nullptr};
  char** words = sentinel;
  EXPECT_EQ(TAV_ExtractArgLine(nullptr, &words), 0);
  EXPECT_EQ(words, sentinel);
}

TEST(ExtractArgLine, NoWordsStillGivesAnArrayToFree) {
  char** words = nullptr;
  EXPECT_EQ(TAV_ExtractArgLine("  ,, ", &words), 0);
  // Zero words still come back as a real array, and it must be passed to the free call with count
  // 0.
  EXPECT_NE(words, nullptr);
  TAV_FreeArgLine(words, 0);
}

TEST(ExtractArgLine, OffsetVariantKeepsWordStarts) {
  TAV_Arg arg;
  ASSERT_EQ(TAV_ExtractArgLine("ab \"c d\",e\r\n", &arg), 3);
  ASSERT_EQ(arg.count, 3);
  EXPECT_STREQ(arg.words[0], "ab");
  EXPECT_STREQ(arg.words[1], "c d");
  EXPECT_STREQ(arg.words[2], "e");
  // Offsets are byte positions in the input of each word's first letter. For the quoted word this
  // is the letter after the quote: 'a'=0, 'b'=1, space=2, quote=3, 'c'=4. Then 'd'=6, quote=7,
  // comma=8, 'e'=9.
  EXPECT_EQ(arg.offsets[0], 0);
  EXPECT_EQ(arg.offsets[1], 4);
  EXPECT_EQ(arg.offsets[2], 9);
  TAV_FreeArgLine(&arg);
  // Freeing the struct nulls both arrays, so a second free or a stale read finds null.
  EXPECT_EQ(arg.words, nullptr);
  EXPECT_EQ(arg.offsets, nullptr);

  TAV_Arg untouched;
  EXPECT_EQ(TAV_ExtractArgLine(nullptr, &untouched), 0);
  EXPECT_EQ(untouched.words, nullptr);
}

TEST(ExtractArgLine, GlobalVariantKeepsNewlines) {
  // The return value and tav_arg_max are the last zero-based index, so three words give 2. In this
  // variant a newline does not separate words, so "b\nc" stays whole.
  EXPECT_EQ(TAV_ExtractArgLine("a b\nc \"d e\""), 2);
  EXPECT_EQ(tav_arg_max, 2);
  EXPECT_STREQ(TAV_GetArgNum(1), "a");
  EXPECT_STREQ(TAV_GetArgNum(2), "b\nc");
  EXPECT_STREQ(TAV_GetArgNum(3), "d e");
  // Words are numbered from 1, and any index outside 1..count, here 0 and 4, reads as an empty
  // string.
  EXPECT_STREQ(TAV_GetArgNum(0), "");
  EXPECT_STREQ(TAV_GetArgNum(4), "");
  // A second split replaces the first without leaking it.
  EXPECT_EQ(TAV_ExtractArgLine("x"), 0);
  EXPECT_STREQ(TAV_GetArgNum(1), "x");
  TAV_FreeArgLine();
  // After a free, tav_arg_max is -1, and a null line also returns -1 rather than 0.
  EXPECT_EQ(tav_arg_max, -1);
  EXPECT_STREQ(TAV_GetArgNum(1), "");
  EXPECT_EQ(TAV_ExtractArgLine(nullptr), -1);
}

TEST(ReadLine, StripsEitherLineEnd) {
  const std::string path = tavtest::TempDir() + "/lines.txt";
  // Either line end is stripped, and blank lines come back as empty strings. The last line counts
  // without a terminator.
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("one\r\ntwo\n\nthree\r\n\r\nlast")));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char line[64];
  Words got;
  while (TAV_ReadLine(line, sizeof line, f)) got.push_back(line);
  fclose(f);
  EXPECT_EQ(got, (Words{"one", "two", "", "three", "", "last"}));
}

TEST(ReadLine, CutsLongLinesAndSkipsTheirRest) {
  const std::string path = tavtest::TempDir() + "/long.txt";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("abcdefghij\r\nxy\r\n")));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // A 5-byte buffer holds four letters plus the NUL, so "abcdefghij" is cut to "abcd". Its rest,
  // "efghij\r\n", is skipped so the next call starts at "xy".
  char line[5];
  ASSERT_NE(TAV_ReadLine(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "abcd");
  ASSERT_NE(TAV_ReadLine(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "xy");
  EXPECT_EQ(TAV_ReadLine(line, sizeof line, f), nullptr);
  // A zero buffer size or a null file both return null.
  EXPECT_EQ(TAV_ReadLine(line, 0, f), nullptr);
  EXPECT_EQ(TAV_ReadLine(line, sizeof line, nullptr), nullptr);
  fclose(f);
}

namespace {
// The ok flags are the expected return values. The strings are what each buffer must hold
// afterwards, which is empty on failure.
struct PathCase {
  const char* path;
  bool name_ok;
  const char* name;
  bool folder_ok;
  const char* folder;
  bool split_ok;
  const char* base;
  const char* extension;
};

// A one-letter path fails all three calls, while an empty path fails only the folder call. The
// folder keeps its trailing separator. The extension is taken from the last dot anywhere, so
// "dir.x/name" splits inside the folder. A separator at position 0 is not a folder.
const PathCase kPathCases[] = {
    {"models/heli/heli.ms3d", true, "heli", true, "models/heli/", true, "models/heli/heli", ".ms3d"},
    {"", true, "", false, "", true, "", ""},
    {"a", false, "", false, "", false, "", ""},
    {"ab", true, "ab", false, "", true, "ab", ""},
    {"dir/", true, "", true, "dir/", true, "dir/", ""},
    {".txt", true, "", false, "", true, "", ".txt"},
    {"a.b.c", true, "a.b", false, "", true, "a.b", ".c"},
    {"c:x.y", true, "x", true, "c:", true, "c:x", ".y"},
    {"/a", true, "a", false, "", true, "/a", ""},
    {"dir.x/name", true, "name", true, "dir.x/", true, "dir", ".x/name"},
    {"a.", true, "a", false, "", true, "a", "."},
    {"gfx\\maps\\map01.png", true, "map01", true, "gfx\\maps\\", true, "gfx\\maps\\map01", ".png"},
};
}  // namespace

TEST(Paths, Table) {
  for (const PathCase& c : kPathCases) {
    // Every buffer starts as "junk", so an expected empty string shows the call cleared its output
    // rather than leaving it alone.
    char name[64] = "junk", folder[64] = "junk", base[64] = "junk", ext[64] = "junk";
    EXPECT_EQ(TAV_GetNameFromPath(c.path, name, sizeof name), c.name_ok) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_EQ(TAV_GetPathName(c.path, folder, sizeof folder), c.folder_ok) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_EQ(TAV_GetNameAndExtension(c.path, base, sizeof base, ext, sizeof ext), c.split_ok)
        << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_STREQ(ext, c.extension) << c.path;
  }
}

TEST(Paths, NullAndTooSmallBuffers) {
  char out[64] = "junk", ext[64] = "junk";
  EXPECT_FALSE(TAV_GetNameFromPath(nullptr, out, sizeof out));
  EXPECT_STREQ(out, "");
  strcpy(out, "junk");
  EXPECT_FALSE(TAV_GetPathName(nullptr, out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(TAV_GetNameAndExtension(nullptr, out, sizeof out, ext, sizeof ext));

  char small[4];
  // "helicopter" needs 11 bytes and "models/" needs 8, both over 4, so each call fails with its
  // buffer emptied.
  EXPECT_FALSE(TAV_GetNameFromPath("models/helicopter.ms3d", small, sizeof small));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(TAV_GetPathName("models/heli.ms3d", small, sizeof small));
  EXPECT_STREQ(small, "");
  // ".ms3d" needs 6 bytes, more than 4, and the base buffer is emptied too even though "heli"
  // would fit.
  EXPECT_FALSE(TAV_GetNameAndExtension("heli.ms3d", out, sizeof out, small, sizeof small));
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(small, "");
}

TEST(Paths, ExtractName) {
  const char* p = "models/heli/heli.ms3d";
  // The name starts after the last '/' or ':'. "models/heli/" is 12 characters, so the result is p
  // + 12.
  EXPECT_EQ(TAV_ExtractName(p), p + 12);
  const char* q = "c:name";
  EXPECT_EQ(TAV_ExtractName(q), q + 2);
  const char* r = "/root";  // a separator at the first position does not count
  EXPECT_EQ(TAV_ExtractName(r), r);
  const char* s = "dir\\name";  // nor does a backslash
  EXPECT_EQ(TAV_ExtractName(s), s);
}

TEST(Strings, FlipAndSort) {
  char text[] = "abcde";
  // The string is reversed in place. The odd length leaves the middle letter fixed, and the even
  // length swaps every letter. Empty and null inputs are only called to show they return without a
  // crash.
  TAV_StrFlip(text);
  EXPECT_STREQ(text, "edcba");
  char even[] = "ab";
  TAV_StrFlip(even);
  EXPECT_STREQ(even, "ba");
  char empty[] = "";
  TAV_StrFlip(empty);
  TAV_StrFlip(nullptr);

  char w0[] = "delta", w1[] = "alpha", w2[] = "charlie", w3[] = "Zulu";
  char* words[] = {w0, w1, w2, w3};
  // The pointers are ordered by character code, so "Zulu" comes first because uppercase letters
  // precede lowercase ones.
  TAV_StrSort(words, 4);
  EXPECT_STREQ(words[0], "Zulu");
  EXPECT_STREQ(words[1], "alpha");
  EXPECT_STREQ(words[2], "charlie");
  EXPECT_STREQ(words[3], "delta");

  char* part[] = {w0, w2, w1, w3};  // delta | charlie alpha | Zulu
  // The range is half-open: indexes 1 and 2 are sorted and "Zulu" at index 3 is left out. If index
  // 3 were included it would move to the front of the range.
  TAV_StrSort(part, 1, 3);
  EXPECT_STREQ(part[0], "delta");
  EXPECT_STREQ(part[1], "alpha");
  EXPECT_STREQ(part[2], "charlie");
  EXPECT_STREQ(part[3], "Zulu");
  TAV_StrSort(part, 3, 1);  // an empty range changes nothing
  EXPECT_STREQ(part[0], "delta");
}

TEST(Strings, NumberToString) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{3.0, 2, "3"},     {2.5, 3, "2.5"}, {0.125, 5, "0.125"}, {7.0, 10, "7"},
               {12.0, 6, "12"},   {0.0, 2, "0"},   {100.0, 1, "100"},   {3.5, 0, "3.500000"},
               {-1.25, 4, "-1.25"}};
  for (const Case& c : cases) {
    char text[64];
    TAV_NumberToString(text, sizeof text, c.value, c.decimals);
    EXPECT_STREQ(text, c.text) << c.value << " " << c.decimals;
  }
  char text[64];
  TAV_NumberToString(text, sizeof text, 4.0);
  EXPECT_STREQ(text, "4.000000");
  char tiny[3];
  TAV_NumberToString(tiny, sizeof tiny, 12345.0, 2);  // bounded, still terminated
  // 12345 does not fit in 3 bytes, so the text is cut to two characters plus the NUL.
  EXPECT_EQ(strlen(tiny), 2u);
}

TEST(TextFileRead, ModesAndFailures) {
  const std::string dir = tavtest::MakeTempSubdir("textread");
  const std::string crlf = dir + "crlf.txt";
  ASSERT_TRUE(tavtest::WriteFile(crlf, std::string("ab\r\ncd\r\n")));  // 8 bytes

  // The returned buffer comes from malloc, is freed with free, and ends in a NUL. Under "rb" it
  // keeps the carriage returns.
  char* bin = TAV_TextFileRead(crlf.c_str(), "rb");
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(memcmp(bin, "ab\r\ncd\r\n", 9), 0);  // the NUL right after the bytes
  free(bin);

  char* txt = TAV_TextFileRead(crlf.c_str(), "rt");
  ASSERT_NE(txt, nullptr);
  // Under "rt" the carriage returns are gone, so 8 bytes on disk read back as 6 characters.
  EXPECT_STREQ(txt, "ab\ncd\n");
  free(txt);

  const std::string ten = dir + "ten.bin";
  ASSERT_TRUE(tavtest::WriteFile(ten, std::string("0123456789")));
  char* t = TAV_TextFileRead(ten.c_str(), "rb");
  ASSERT_NE(t, nullptr);
  // The terminator sits right after the last byte, at index 10 for ten bytes.
  EXPECT_EQ(t[10], 0);
  EXPECT_EQ(std::string(t), "0123456789");
  free(t);

  const std::string empty = dir + "empty.txt";
  ASSERT_TRUE(tavtest::WriteFile(empty, std::string()));
  // An empty file, a missing file, a null name and a folder each yield null.
  EXPECT_EQ(TAV_TextFileRead(empty.c_str(), "rb"), nullptr);
  EXPECT_EQ(TAV_TextFileRead((dir + "missing.txt").c_str(), "rt"), nullptr);
  EXPECT_EQ(TAV_TextFileRead(nullptr, "rt"), nullptr);
  EXPECT_EQ(TAV_TextFileRead(dir.c_str(), "rb"), nullptr);  // a folder is no file
}
