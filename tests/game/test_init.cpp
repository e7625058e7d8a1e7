// Log line formats, the game clock, the profiling counters and clamp.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "gl_env.h"
#include "init.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

// Points szPathfolder at the temporary directory and creates its TUVO folder, which is where
// AddToLog writes debug.txt. Removing the file first means Log() returns only the lines the
// current test wrote.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The %s copy is bounded by the buffer size, so a long temporary path is cut off rather than
    // overrunning szPathfolder.
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    path_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(path_.c_str());
  }
  std::string Log() { return tavtest::ReadText(path_); }
  std::string path_;
};

TEST_F(LogTest, ThreeLineForms) {
  AddToLog("plain %s %d text");
  AddToLog("x", 5);
  AddToLog("game version - ", 1.068f);
  AddToLog("neg", -2.5f);
  // The one-argument form writes its text unchanged, so "%s %d" is not treated as a format. The
  // int form adds a space and the value. The float form adds a space and three decimals: "game
  // version - " plus " 1.068" gives two spaces, and -2.5 becomes "-2.500".
  EXPECT_EQ(Log(), "plain %s %d text\nx 5\ngame version -  1.068\nneg -2.500\n");
}

TEST_F(LogTest, FormattedLinesAreBounded) {
  const std::string longText(1000, 'a');
  AddToLog(longText.c_str(), 7);
  AddToLog(longText.c_str(), 7.0f);
  const std::string log = Log();
  // The formatted forms cut the whole line to LOG_LINE_SIZE - 1 characters. Here 1000 'a's fill
  // that bound, so the " 7" is lost entirely.
  const std::string bounded(LOG_LINE_SIZE - 1, 'a');
  EXPECT_EQ(log, bounded + "\n" + bounded + "\n");
  // The plain form writes its text whole.
  remove(path_.c_str());
  AddToLog(longText.c_str());
  EXPECT_EQ(Log(), longText + "\n");
}

TEST_F(LogTest, NoFolderDropsTheMessage) {
  // An empty folder and a folder that does not exist must both drop the message without creating
  // debug.txt.
  szPathfolder[0] = '\0';
  AddToLog("lost");
  snprintf(szPathfolder, sizeof(szPathfolder), "%s/missing-folder", tavtest::TempDir().c_str());
  AddToLog("lost too", 1);
  EXPECT_FALSE(TAV_ExistFile(path_.c_str()));
}

// A fatal line goes to the log and to the error stream; when start-up has sent the error stream
// into the log, it appears there once.
TEST_F(LogTest, FatalLineOnceWhenTheErrorStreamIsTheLog) {
  const std::string side = tavtest::TempDir() + "/stderr.txt";
  fflush(stderr);
  // fflush sends buffered output to the real stream before redirecting. The dup'd descriptor lets
  // dup2 restore the original stderr after each freopen.
  const int saved = dup(fileno(stderr));
  ASSERT_GE(saved, 0);
  // Each case points stderr at a file, writes one fatal line and puts the saved stream back. With
  // stderr sent to a side file, the line appears in both the log and that file. With stderr
  // appended to debug.txt itself, the log must still hold the line only once.
  struct Case {
    std::string target;
    const char* log;
    const char* other;
  };
  for (const Case& c : {Case{side, "fatal a\n", "fatal a\n"}, Case{path_, "fatal a\n", ""}}) {
    remove(path_.c_str());
    remove(side.c_str());
    ASSERT_NE(freopen(c.target.c_str(), "a", stderr), nullptr);
    AddToLogAndStderr("fatal a");
    fflush(stderr);
    dup2(saved, fileno(stderr));
    EXPECT_EQ(Log(), c.log) << c.target;
    if (c.target == side) {
      EXPECT_EQ(tavtest::ReadText(side), c.other);
    }
  }
  close(saved);
}

TEST(Vendor, IntelSpellings) {
  const struct {
    const char* vendor;
    bool intel;
  } cases[] = {{"Intel Open Source Technology Center", true},
               {"intel", true},
               {"INTEL CORP", false},
               {"Mesa", false},
               {nullptr, false}};
  // "Intel…" and "intel" match, the all-caps spelling does not, and a null vendor gives false.
  for (const auto& c : cases) EXPECT_EQ(VendorIsIntel(c.vendor), c.intel) << (c.vendor ? c.vendor : "null");
}

class GlLogTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    path_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(path_.c_str());
    // Drains errors left over from context setup, so GetError reports only what the test itself
    // causes.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  std::string path_;
};

TEST_F(GlLogTest, GetErrorLines) {
  GetError();
  // With no pending error, GetError logs "(+)".
  EXPECT_EQ(tavtest::ReadText(path_), "(+)\n");
  remove(path_.c_str());
  glEnable(0x7FFF);  // not a capability: GL_INVALID_ENUM
  GetError();
  // An error is logged as "(!)Error: " plus gluErrorString's text and a blank line, and its code
  // is kept in errCode.
  const std::string expected =
      std::string("(!)Error: ") + reinterpret_cast<const char*>(gluErrorString(GL_INVALID_ENUM)) +
      "\n\n";
  EXPECT_EQ(tavtest::ReadText(path_), expected);
  EXPECT_EQ(errCode, static_cast<unsigned>(GL_INVALID_ENUM));
}

TEST_F(GlLogTest, MachineDescription) {
  AddCompSpecToLog();
  const std::string log = tavtest::ReadText(path_);
  EXPECT_NE(log.find(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), std::string::npos);
  // The description names the renderer and the data folder, with its trailing slash.
  EXPECT_NE(log.find("\n\nGame's data in " + tavtest::TempDir() + "/TUVO/\n"), std::string::npos);
}

TEST(GameClock, RunsInDoublePrecisionAfterHoursOfPlay) {
  const auto before = std::chrono::steady_clock::now();
  InitGameTime();
  const double t0 = GetGameTime();
  // No longer than the wall saw pass around it, however long a busy machine held the test up.
  const double around = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  EXPECT_GE(t0, 0.0);
  // t0 counts from InitGameTime, so it cannot exceed the wall time measured around both calls.
  EXPECT_LE(t0, around + 1e-6);
  // Ten hours later a millisecond still shows.
  timeAtGameStart -= 36000.0;
  const double a = GetGameTime();
  TAV_Delay(2);
  const double b = GetGameTime();
  EXPECT_GT(a, 36000.0);
  EXPECT_GE(b - a, 0.0015);
  // Undoes the shift for the tests that follow.
  timeAtGameStart += 36000.0;
}

TEST(GameClock, CheckPerf2NeverNegative) {
  InitGameTime();
  // A last-check time far in the future would give a negative interval; CheckPerf2 returns 0
  // instead.
  fpspart12 = 1.0e12;
  EXPECT_EQ(CheckPerf2(), 0.0f);
  EXPECT_GE(CheckPerf2(), 0.0f);
}


class CounterTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    InitGameTime();
    // Clears every counter record, sets averaging over 20 frames and turns timing on.
    for (auto& c : ft_counter) c = t_time_counter{};
    roundmax = 20;
    timestesting = true;
  }
  void TearDown() override { timestesting = false; }
};

// The first frame of a flight leaves its stage times in the log, and only when they are measured:
// untimed, the labels alone would be empty lines at every flight start.
TEST_F(CounterTest, FirstFrameLogsOnlyMeasuredTimes) {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  const std::string path = tavtest::TempDir() + "/TUVO/debug.txt";
  struct Case {
    bool timed, first;
    const char* line;  // the start of the logged line, null for none
  };
  // Only a timed first frame logs. Each other combination must leave the log empty.
  const Case cases[] = {{false, true, nullptr}, {false, false, nullptr}, {true, true, "shadows: 0."},
                        {true, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timed " << c.timed << ", first frame " << c.first);
    remove(path.c_str());
    timestesting = c.timed;
    g_first_game_frame_test = c.first;
    ZeroCounters();
    SetCounterTime("updates: ");
    TAV_Delay(2);
    const float d = SetCounterTime("shadows: ");
    const std::string log = tavtest::ReadText(path);
    if (!c.line) {
      EXPECT_EQ(log, "");
      continue;
    }
    EXPECT_GT(d, 0.001f);
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    // One line a label, each with its figure.
    ASSERT_EQ(log.rfind("updates: ", 0), 0u) << log;
    const size_t at = log.find("\nshadows: ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NEAR(atof(log.c_str() + at + strlen("\nshadows: ")), d, 1e-5) << log;
    EXPECT_EQ(log.back(), '\n');
    // One line for "updates: " and one for "shadows: " carrying the measured figure, and nothing
    // else.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  }
  g_first_game_frame_test = false;
}

TEST_F(CounterTest, AverageOfTwentyFrames) {
  double sum = 0.0;
  for (int frame = 0; frame < 20; frame++) {
    ZeroCounters();
    SetCounterTime("start");
    const float d = SetCounterTime("work");
    // The interval ending at the second label is filed at index 1, and GetCounterTime(1) returns
    // it.
    EXPECT_EQ(GetCounterTime(1), d);
    sum += d / 20.0f;
    // avg stays 0 until the 20th frame. After that it holds the mean of the 20 intervals, and
    // count and accum are reset to 0.
    if (frame < 19) {
      EXPECT_EQ(ft_counter[1].avg, 0.0f);
    }
  }
  EXPECT_NEAR(ft_counter[1].avg, sum, 1e-6);
  EXPECT_EQ(ft_counter[1].count, 0.0f);
  EXPECT_EQ(ft_counter[1].accum, 0.0f);
  EXPECT_STREQ(ft_counter[1].name, "work");
  // Two labels were filed in the last frame.
  EXPECT_EQ(ft_check_counter, 2);
}

TEST_F(CounterTest, IndexBounds) {
  ZeroCounters();
  SetCounterTime("a");
  SetCounterTime("b");
  // An index equal to the filed count gives -1; a negative index gives 0.
  EXPECT_EQ(GetCounterTime(ft_check_counter), -1.0f);
  EXPECT_EQ(GetCounterTime(-3), 0.0f);
  EXPECT_GE(GetCounterTime(1), 0.0f);
}

TEST_F(CounterTest, MoreLabelsThanRecordsAreMeasuredNotFiled) {
  ZeroCounters();
  // Labels past MAX_TIME_COUNTERS still return a measured time, but the filed count stops at the
  // limit.
  for (int i = 0; i < MAX_TIME_COUNTERS + 20; i++) EXPECT_GE(SetCounterTime("label"), 0.0f);
  EXPECT_EQ(ft_check_counter, MAX_TIME_COUNTERS);
  EXPECT_EQ(GetCounterTime(MAX_TIME_COUNTERS), -1.0f);
  const std::string longLabel(300, 'L');
  ZeroCounters();
  SetCounterTime(longLabel.c_str());
  // A 300-character label is stored cut to 99 characters.
  EXPECT_EQ(std::string(ft_counter[0].name), std::string(99, 'L'));
}

// Pass samples: a quad of 40 x 30 pixels counts 1200 samples under its name, a second pass of the
// same name adds up, a pass begun inside another counts toward the outer one, nothing is counted
// with the switch off, and a new frame starts empty.
TEST_F(CounterTest, PassSamplesCountWhatAPassWrites) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, tavtest::kGlWindowWidth, 0, tavtest::kGlWindowHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  const auto quad = [](float w, float h) {
    glBegin(GL_QUADS);
    glVertex2f(10, 10);
    glVertex2f(10 + w, 10);
    glVertex2f(10 + w, 10 + h);
    glVertex2f(10, 10 + h);
    glEnd();
  };
  ZeroCounters();
  g_count_pass_samples = true;
  BeginPassSamples("quad");
  quad(40, 30);
  EndPassSamples();
  // 40 × 30 = 1200 samples. The second "quad" pass adds 10 × 10 to make 1300.
  EXPECT_EQ(PassSamples("quad"), 1200);
  BeginPassSamples("quad");
  quad(10, 10);
  EndPassSamples();
  EXPECT_EQ(PassSamples("quad"), 1300);
  BeginPassSamples("outer");
  quad(20, 10);
  BeginPassSamples("inner");
  quad(5, 10);
  EndPassSamples();
  quad(20, 10);
  EndPassSamples();
  // The outer pass counts 200 + 50 + 200 = 450, taking in the inner pass's 50, while "inner" gets
  // no record of its own (-1).
  EXPECT_EQ(PassSamples("outer"), 450);
  EXPECT_EQ(PassSamples("inner"), -1);
  g_count_pass_samples = false;
  BeginPassSamples("off");
  quad(10, 10);
  EndPassSamples();
  // With counting switched off, no record is made.
  EXPECT_EQ(PassSamples("off"), -1);
  ZeroCounters();
  EXPECT_EQ(PassSamples("quad"), -1);
  // ZeroCounters discards every pass record along with the timers.
  EXPECT_EQ(g_pass_samples_count, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Clamp, Table) {
  EXPECT_EQ(clamp(5, 0, 3), 3);
  EXPECT_EQ(clamp(-1, 0, 3), 0);
  EXPECT_EQ(clamp(2, 0, 3), 2);
  EXPECT_EQ(clamp(5.5f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(clamp(-0.5f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(clamp(1.5f, 0.0f, 3.0f), 1.5f);
  // A NaN input is returned as NaN rather than being clamped to a bound.
  EXPECT_TRUE(std::isnan(clamp(NAN, 0.0f, 1.0f)));
}

}  // namespace
