// Tests of the system utilities: random ranges, clocks, files and flags in a temporary folder,
// the per-user folder, the machine description, in-memory files and built-in resources.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tav_sys.h"
#include "test_util.h"

// This program carries resources of its own: its table replaces the engine's empty default.
static const unsigned char kResource7[] = {'R', 'I', 'F', 'F', 0};
// The entry with id 7 points straight at kResource7, which holds five bytes (four letters and a
// zero), so the BinResource test can compare both the pointer and the size 5. Ids 8 and 99, asked
// for later, appear nowhere in the table.
extern const TAV_BinResource tav_bin_resources[] = {{7, kResource7, sizeof kResource7},
                                                    {0, nullptr, 0}};

// Must run before anything calls TAV_StartTicks.
TEST(Clocks, TicksBeforeStartAreZero) { EXPECT_EQ(TAV_GetTicks(), 0); }

// The difference t1 - t0 is taken in unsigned arithmetic, so a counter that wraps between the two
// reads still gives the true gap. Ticks are counted from TAV_StartTicks, so they must be at least
// the 3 of the delay, stay far below 60000, and never decrease on a second read.
TEST(Clocks, MonotonicAndDelayed) {
  unsigned int t0 = TAV_GetTime();
  TAV_StartTicks();
  TAV_Delay(3);
  unsigned int t1 = TAV_GetTime();
  EXPECT_GE(t1 - t0, 3u);
  int64_t ticks = TAV_GetTicks();
  EXPECT_GE(ticks, 3);
  EXPECT_LT(ticks, 60000);
  EXPECT_GE(TAV_GetTicks(), ticks);
}

TEST(Clocks, Splitting) {
  unsigned h, m, s, c;
  // 3725000 ms is 3600000 (1 h) + 120000 (2 min) + 5000 (5 s).
  TAV_GetTimeHMS(3725000, h, m, s);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(m, 2u);
  EXPECT_EQ(s, 5u);
  // 125990 ms is 2 min, 5 s and 990 ms; the third output is in hundredths, so 990 ms gives 99.
  TAV_GetTimeMSM(125990, m, s, c);
  EXPECT_EQ(m, 2u);
  EXPECT_EQ(s, 5u);
  EXPECT_EQ(c, 99u);
  TAV_GetTimeMSM(3725000, m, s, c);  // minutes are not wrapped at 60
  EXPECT_EQ(m, 62u);
  // UINT_MAX is 4294967295 ms; divided by 3600000 that gives 1193 whole hours, and the remaining
  // 167295 ms must still split into minutes and seconds below 60.
  TAV_GetTimeHMS(UINT_MAX, h, m, s);
  EXPECT_EQ(h, 1193u);
  EXPECT_LT(m, 60u);
  EXPECT_LT(s, 60u);
}

// After seeding with 1234, 20000 draws must stay inside 0..TAV_RAND_MAX and come within 100 of
// both ends. Reseeding with the same value must repeat the first 16 draws exactly.
TEST(Random, GeneratorRangeAndSeeding) {
  TAV_SRand(1234);
  std::vector<int> first;
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < 20000; ++i) {
    int r = TAV_Rand();
    if (i < 16) first.push_back(r);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, TAV_RAND_MAX);
  EXPECT_LT(lo, 100);
  EXPECT_GT(hi, TAV_RAND_MAX - 100);
  TAV_SRand(1234);
  for (int v : first) EXPECT_EQ(TAV_Rand(), v);
}

TEST(Random, IntegerRanges) {
  struct Case {
    int a, b, lo, hi;
  } cases[] = {{3, 3, 3, 3}, {0, 9, 0, 9}, {-5, 5, -5, 5}, {5, 1, 1, 5}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
               {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {0, -1, -1, 0}};
  for (const Case& c : cases) {
    bool seen_lo = false, seen_hi = false;
    for (int i = 0; i < 2000; ++i) {
      int v = TAV_Rndi(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
      seen_lo |= v == c.lo;
      seen_hi |= v == c.hi;
    }
    // The width is computed in int64_t because INT_MAX - INT_MIN overflows int. Only narrow ranges
    // must show both ends in 2000 draws: -5..5 (width 10) is checked, while the full int range is
    // not.
    if (int64_t(c.hi) - c.lo < 20) {
      EXPECT_TRUE(seen_lo && seen_hi) << c.a << ".." << c.b;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    // As with TAV_Rndi, the bounds may come in either order, so 9, 2 gives values from 2 to 9, and
    // equal bounds return that one value.
    unsigned v = TAV_Rndl(9, 2);
    ASSERT_GE(v, 2u);
    ASSERT_LE(v, 9u);
    TAV_Rndl(0, UINT_MAX);  // the full range: no division by zero
    ASSERT_EQ(TAV_Rndl(4, 4), 4u);
  }
}

// Seed 7 makes the run repeatable. About half of 200000 draws must lie above 50, and both 0 and
// 100 must occur exactly, so both ends of the range are inclusive.
TEST(Random, FloatRange) {
  int above = 0;
  bool saw_zero = false, saw_hundred = false;
  TAV_SRand(7);
  for (int i = 0; i < 200000; ++i) {
    float v = TAV_Rndf(0, 100);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 100.0f);
    above += v > 50;
    saw_zero |= v == 0.0f;
    saw_hundred |= v == 100.0f;
  }
  EXPECT_NEAR(above / 200000.0, 0.5, 0.02);
  EXPECT_TRUE(saw_zero);
  EXPECT_TRUE(saw_hundred);
}

TEST(Files, ExistenceSizeAndFolders) {
  const std::string dir = tavtest::MakeTempSubdir("files");
  const std::string file = dir + "a.bin";
  ASSERT_TRUE(TAV_WriteBinFile(file.c_str(), "hello", 5));
  EXPECT_TRUE(TAV_ExistFile(file.c_str()));
  EXPECT_FALSE(TAV_ExistFile(dir.c_str()));  // a folder is not a file
  EXPECT_FALSE(TAV_ExistFile((dir + "missing").c_str()));
  EXPECT_FALSE(TAV_ExistFile(nullptr));
  EXPECT_EQ(TAV_GetFileSize(file.c_str()), 5);
  EXPECT_EQ(TAV_GetFileSize((dir + "missing").c_str()), 0);
  EXPECT_EQ(TAV_GetFileSize(dir.c_str()), 0);

  EXPECT_TRUE(TAV_ExistDirectory(dir.c_str()));
  // Unlike TAV_ExistFile, TAV_ExistDirectory is expected to report true for the plain file as
  // well.
  EXPECT_TRUE(TAV_ExistDirectory(file.c_str()));
  EXPECT_FALSE(TAV_ExistDirectory((dir + "missing").c_str()));
  EXPECT_TRUE(TAV_CreateDirectory((dir + "sub").c_str()));
  EXPECT_TRUE(TAV_ExistDirectory((dir + "sub").c_str()));
  // Creating a folder that already exists reports false.
  EXPECT_FALSE(TAV_CreateDirectory((dir + "sub").c_str()));

  EXPECT_TRUE(TAV_RenameFile(file.c_str(), (dir + "b.bin").c_str()));
  EXPECT_FALSE(TAV_ExistFile(file.c_str()));
  EXPECT_EQ(tavtest::ReadText(dir + "b.bin"), "hello");
  // The source was already moved away, so a second rename fails.
  EXPECT_FALSE(TAV_RenameFile(file.c_str(), (dir + "c.bin").c_str()));
  EXPECT_TRUE(TAV_DeleteFile((dir + "b.bin").c_str()));
  EXPECT_FALSE(TAV_DeleteFile((dir + "b.bin").c_str()));

  // Zero bytes with no data is a valid empty write. The same null pointer with a length of 4 is
  // refused, and a path whose parent folders are missing fails without creating them.
  EXPECT_TRUE(TAV_WriteBinFile((dir + "empty").c_str(), nullptr, 0));
  EXPECT_EQ(TAV_GetFileSize((dir + "empty").c_str()), 0);
  EXPECT_FALSE(TAV_WriteBinFile((dir + "no/such/x").c_str(), "x", 1));
  EXPECT_FALSE(TAV_WriteBinFile((dir + "nodata").c_str(), nullptr, 4));
}

TEST(Files, CopyWithAnyChunk) {
  const std::string dir = tavtest::MakeTempSubdir("copy");
  std::string content;
  for (int i = 0; i < 1000; ++i) content += char('a' + i % 26);
  const std::string src = dir + "src";
  ASSERT_TRUE(tavtest::WriteFile(src, content));
  // The chunk sizes lie below, at and above the 1000-byte file, and include 0, a negative value
  // and INT_MAX. Each one must still produce an exact copy.
  for (int chunk : {1, 3, 999, 1000, 1001, 1 << 20, 0, -5, INT_MAX}) {
    const std::string dst = dir + "dst" + std::to_string(chunk);
    TAV_CopyFile(src.c_str(), dst.c_str(), chunk);
    EXPECT_EQ(tavtest::ReadText(dst), content) << chunk;
  }
  TAV_CopyFile(src.c_str(), src.c_str(), 16);  // onto itself: must not truncate it
  EXPECT_EQ(tavtest::ReadText(src), content);
  // A missing source must leave no destination behind. The two calls after this one check no
  // result; they only have to return.
  TAV_CopyFile((dir + "missing").c_str(), (dir + "out").c_str(), 16);
  EXPECT_FALSE(TAV_ExistFile((dir + "out").c_str()));
  TAV_CopyFile(src.c_str(), (dir + "no/such/out").c_str(), 16);
  TAV_CopyFile(nullptr, nullptr, 16);
}

TEST(Flags, AddRemove) {
  // The flags are bit masks: 5 already contains 4, so adding it reports false and changes nothing.
  // Adding 2 gives 7, removing 1 gives 6, and removing 1 again reports false.
  unsigned flags = 5;
  EXPECT_FALSE(TAV_AddFlag(flags, 4));
  EXPECT_EQ(flags, 5u);
  EXPECT_TRUE(TAV_AddFlag(flags, 2));
  EXPECT_EQ(flags, 7u);
  EXPECT_TRUE(TAV_IsFlag(flags, 2));
  EXPECT_TRUE(TAV_RemoveFlag(flags, 1));
  EXPECT_EQ(flags, 6u);
  EXPECT_FALSE(TAV_RemoveFlag(flags, 1));
  EXPECT_EQ(flags, 6u);
  EXPECT_FALSE(TAV_IsFlag(flags, 0));
}

namespace {
// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    // The value is copied into a std::string because the string that getenv returns may be
    // overwritten by the later setenv or unsetenv.
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Restores the old value, or removes the variable if it was unset before, so later tests see the
  // environment they started with.
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};
}  // namespace

TEST(SystemPath, FollowsXdgDataHome) {
  char path[TAV_MAX_PATH];
  // With the environment the test run starts with, the per-user folder equals tavtest::TempDir().
  // A folder and file name are appended to it, each joined with '/'.
  ASSERT_TRUE(TAV_GetSystemPath(path));
  EXPECT_EQ(std::string(path), tavtest::TempDir());

  ASSERT_TRUE(TAV_GetSystemPath(path, "TUVO", "debug.txt"));
  EXPECT_EQ(std::string(path), tavtest::TempDir() + "/TUVO/debug.txt");

  const std::string fresh = tavtest::TempDir() + "/xdg/deeper/";
  {
    ScopedEnv env("XDG_DATA_HOME", fresh.c_str());
    // The trailing '/' of the variable is dropped, and the missing folders are created.
    ASSERT_TRUE(TAV_GetSystemPath(path, sizeof path));
    EXPECT_EQ(std::string(path), tavtest::TempDir() + "/xdg/deeper");  // no trailing '/'
    EXPECT_TRUE(TAV_ExistDirectory(path));                            // created when missing
  }
  char small[8] = "junk";
  // An 8-byte buffer cannot hold the path, so both overloads report false.
  EXPECT_FALSE(TAV_GetSystemPath(small, sizeof small));
  EXPECT_FALSE(TAV_GetSystemPath(small, "TUVO", "x", sizeof small));
}

TEST(SystemPath, FallsBackOnHome) {
  const std::string home = tavtest::MakeTempSubdir("home");
  ScopedEnv h("HOME", home.c_str());
  // An unset, empty or relative XDG_DATA_HOME is ignored in favour of HOME + ".local/share". The
  // home folder from MakeTempSubdir already ends in '/', and the folder is created when missing.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv x("XDG_DATA_HOME", xdg);
    char path[TAV_MAX_PATH];
    ASSERT_TRUE(TAV_GetSystemPath(path)) << (xdg ? xdg : "(unset)");
    EXPECT_EQ(std::string(path), home + ".local/share");
    EXPECT_TRUE(TAV_ExistDirectory(path));
  }
}

TEST(MachineDescription, OsAndProcessor) {
  char os[512];
  ASSERT_TRUE(TAV_GetOSName(os, sizeof os));
  const std::string text = os;
  const bool bits = text.find(" 64 bit, version ") != std::string::npos ||
                    text.find(" 32 bit, version ") != std::string::npos;
  EXPECT_TRUE(bits) << text;
  EXPECT_NE(text.find(" [Build "), std::string::npos) << text;
  EXPECT_EQ(text.back(), ']') << text;
  // A position above 3 means some system name comes before " bit, version ".
  EXPECT_GT(text.find(" bit, version "), 3u) << text;
  char small[8];
  // An 8-byte buffer is expected to hold the first 7 characters and a terminating zero.
  TAV_GetOSName(small, sizeof small);
  EXPECT_EQ(strlen(small), 7u);

  // The "untouched" start value shows whether the call wrote at all; on failure the buffer must
  // read "Unknown".
  char cpu[256] = "untouched";
  bool found = TAV_GetProcessorName(cpu, sizeof cpu);
  if (found)
    EXPECT_GT(strlen(cpu), 0u);
  else
    EXPECT_STREQ(cpu, "Unknown");
  char tiny[4];
  TAV_GetProcessorName(tiny, sizeof tiny);
  EXPECT_LE(strlen(tiny), 3u);
}

// Origins 0, 1 and 2 count from the start, from the current position, and backwards from the end.
// The position is clamped to 0..size, and the result is minus the distance that was clamped away.
// For example, from 4, +9 relative reaches 13, which is 3 past 10, so the position becomes 10 and
// the result is -3. An unknown origin (9) returns 0 and leaves the position where it was.
TEST(MemResource, SeekTable) {
  static const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    size_t start;
    long offset;
    int origin;
    long result;
    size_t position;
  } cases[] = {
      {0, 4, 0, 0, 4},        {0, 10, 0, 0, 10},       {0, 12, 0, -2, 10},
      {0, -3, 0, -3, 0},      {4, 3, 1, 0, 7},         {4, 9, 1, -3, 10},
      {4, -6, 1, -2, 0},      {4, 3, 2, 0, 7},         {4, -1, 2, -1, 10},
      {4, 11, 2, -1, 0},      {4, 5, 9, 0, 4},         {4, LONG_MAX, 1, 0, 10},
      {4, LONG_MIN, 1, 0, 0}, {4, LONG_MIN, 2, 0, 10}, {4, LONG_MAX, 2, 0, 0},
  };
  for (const Case& c : cases) {
    TAV_MemResource r = {bytes, sizeof bytes, c.start};
    long got = TAV_MSeek(&r, c.offset, c.origin);
    if (c.offset == LONG_MAX || c.offset == LONG_MIN) {
      EXPECT_LT(got, 0) << c.offset << " " << c.origin;  // far outside: some negative distance
    } else {
      EXPECT_EQ(got, c.result) << c.start << " " << c.offset << " " << c.origin;
    }
    EXPECT_EQ(r.position, c.position) << c.start << " " << c.offset << " " << c.origin;
  }
  TAV_MemResource none;
  // A default-constructed resource and a null pointer both give -1.
  EXPECT_EQ(TAV_MSeek(&none, 0, 0), -1);
  EXPECT_EQ(TAV_MSeek(nullptr, 0, 0), -1);
}

TEST(MemResource, ReadStopsAtTheEnd) {
  unsigned char bytes[26];
  for (int i = 0; i < 26; ++i) bytes[i] = (unsigned char)('a' + i);
  TAV_MemResource r = {bytes, sizeof bytes, 16};
  unsigned char out[64] = {};
  // The position still advances by all 10 bytes, including the partial element, as the next check
  // shows.
  EXPECT_EQ(TAV_MRead(out, 4, 4, &r), 2u);  // 10 bytes left: two whole elements and a part
  EXPECT_EQ(memcmp(out, bytes + 16, 10), 0);
  EXPECT_EQ(r.position, 26u);
  EXPECT_EQ(TAV_MRead(out, 1, 1, &r), 0u);

  TAV_MRewind(&r);
  EXPECT_EQ(TAV_MTell(r), 0u);
  // Three elements of 2 bytes read 6 bytes; a zero element size or a zero count reads nothing.
  EXPECT_EQ(TAV_MRead(out, 2, 3, &r), 3u);
  EXPECT_EQ(TAV_MTell(r), 6u);
  EXPECT_EQ(TAV_MRead(out, 0, 3, &r), 0u);
  EXPECT_EQ(TAV_MRead(out, 3, 0, &r), 0u);

  // Element size times count beyond any size: no overflow, the rest is read.
  EXPECT_EQ(TAV_MRead(out, SIZE_MAX / 2, 4, &r), 0u);
  EXPECT_EQ(r.position, 26u);
  // The 20 remaining bytes are copied even though no whole element fits, so the count is 0.
  EXPECT_EQ(memcmp(out, bytes + 6, 20), 0);

  TAV_MSeek(&r, 100, 1);  // past the end: clamped, and nothing more to read
  EXPECT_EQ(r.position, 26u);
  EXPECT_EQ(TAV_MRead(out, 1, 4, &r), 0u);

  TAV_MemResource broken = {bytes, 4, 40};  // a position beyond the size is not read from
  EXPECT_EQ(TAV_MRead(out, 1, 4, &broken), 0u);
  TAV_MemResource empty;
  EXPECT_EQ(TAV_MRead(out, 1, 4, &empty), 0u);
  EXPECT_EQ(TAV_MRead(out, 1, 4, nullptr), 0u);
}

TEST(BinResource, CompiledInTable) {
  const unsigned char* data = nullptr;
  // The pointer overload returns the table's own bytes rather than a copy, so the addresses match.
  // Deleting only nulls the pointer, and an unknown id returns size 0.
  EXPECT_EQ(TAV_ExtractBinResource(&data, 7), sizeof kResource7);
  EXPECT_EQ(data, kResource7);
  TAV_DeleteBinResource(&data);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(TAV_ExtractBinResource(&data, 8), 0u);

  TAV_MemResource r;
  // The resource overload fills data and size and starts at position 0. The tag buffer is
  // zero-filled, so after a 4-byte read it forms the string "RIFF"; deleting clears both data and
  // size.
  ASSERT_TRUE(TAV_ExtractBinResource(&r, 7));
  EXPECT_EQ(r.data, kResource7);
  EXPECT_EQ(r.size, sizeof kResource7);
  EXPECT_EQ(r.position, 0u);
  char tag[5] = {};
  EXPECT_EQ(TAV_MRead(tag, 1, 4, &r), 4u);
  EXPECT_STREQ(tag, "RIFF");
  TAV_DeleteBinResource(&r);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.size, 0u);
  EXPECT_FALSE(TAV_ExtractBinResource(&r, 99));
}
