// Missions played as a player plays them: the real program under the sanitizers, driven by a menu
// script from a fresh per-user folder at the lowest detail, through the profile screen, the menu,
// the hangar and its monitor into a mission of map 1, to its success, then out through the pause
// menu. tests/data/play-map01-mission1.txt walks to the helicopter, flies to the hikers, lands
// with the engine off and brings them home; tests/data/play-map01-mission3.txt (in developer mode,
// where every mission is open) hovers over the climber until the hoist has him, and takes him to
// the hospital's pad, with one and with eight renderer threads. Each run is repeatable: every
// frame is the same length of game time and the random numbers start from the same seed, so it
// flies the same flight however busy the machine is. A program of its own, so that CTest runs its
// cases beside the other slow programs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "profiles.h"
#include "real_program.h"
#include "repeatable_run.h"
#include "test_util.h"

namespace {

// What the run did, for a failure: the script's lines and the log's last lines.
std::string Trace(const std::string& log) {
  std::string steps;
  std::vector<std::string> lines;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    lines.push_back(log.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& l : lines)
    if (l.find("menu script") != std::string::npos || l.find("mission") != std::string::npos) steps += l + "\n";
  std::string tail;
  for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); i++) tail += lines[i] + "\n";
  return steps + "...\n" + tail;
}

// One play-through: the script, the program's extra words, the mission it wins and that
// mission's reputation, and the renderer's threads.
struct Play {
  const char* script;
  const char* args;
  int mission;
  int reputation;
  int threads;
};

class RealPlay : public ::testing::TestWithParam<Play> {};

TEST_P(RealPlay, FromTheProfileScreenToTheMissionsSuccess) {
  const Play& play = GetParam();
  if (!tavtest::HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  const std::string program = tavtest::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  const std::string home = tavtest::MakeTempSubdir("play");
  tavtest::WriteQuickOptions(home);
  const std::string script = tavtest::SourceDir() + "/tests/data/" + play.script;
  // A repeatable run: the same flight, frame by frame, however busy the machine is.
  const std::string cmd = "env -u ROTORVIGIL_SCRIPT_FRAMES XDG_DATA_HOME=" + home + " " + tavtest::RepeatableRunWords() +
                          " LP_NUM_THREADS=" + std::to_string(play.threads) + " CI=1 ROTORVIGIL_MENU_SCRIPT=@" +
                          script + " " + program + " " + play.args + " >/dev/null 2>&1";
  const int status = system(cmd.c_str());
  const std::string log = tavtest::ReadText(home + "TUVO/debug.txt");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Trace(log);
  tavtest::ExpectCleanLog(log);
  EXPECT_EQ(log.find("menu script:"), std::string::npos) << "a step of the script went wrong";
  EXPECT_EQ(log.find("menu script ended"), std::string::npos);
  // The mission's success, booked once. (Only lines late in the log are looked for: the engine's
  // own output into the log can still overwrite its first lines.)
  const std::string booked = "mission success: map 1 mission " + std::to_string(play.mission) + "\n";
  const size_t success = log.find(booked);
  ASSERT_NE(success, std::string::npos) << Trace(log);
  EXPECT_EQ(log.find("mission success", success + 1), std::string::npos);
  // The profile screen made the profile, and it kept the success: one mission, its reputation,
  // and the next mission of map 1 open.
  EXPECT_EQ(tavtest::ReadText(home + "TUVO/0/profile.txt"), "Pilot\n");
  const std::vector<uint8_t> saved = tavtest::ReadFile(home + "TUVO/0/stats.txt");
  ASSERT_EQ(saved.size(), static_cast<size_t>(STATS_FILE_SIZE));
  EXPECT_EQ(StatsFromBytes(saved.data(), saved.size()), 0);
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], play.reputation);
  EXPECT_EQ(stats[8], 1);
  EXPECT_EQ(stats[9], 2);
}

// CTest runs each case as a test of its own (tests/CMakeLists.txt names them by these names).
INSTANTIATE_TEST_SUITE_P(
    Map1, RealPlay,
    ::testing::Values(Play{"play-map01-mission1.txt", "", 1, 10, 1},
                      Play{"play-map01-mission3.txt", "devmode", 3, 15, 1},
                      Play{"play-map01-mission3.txt", "devmode", 3, 15, 8}),
    [](const ::testing::TestParamInfo<Play>& info) {
      return "Mission" + std::to_string(info.param.mission) + "Threads" + std::to_string(info.param.threads);
    });

}  // namespace
