// A mission played as a player plays it: the real program under the sanitizers, driven by the menu
// script tests/data/play-map01-mission1.txt from a fresh per-user folder at the lowest detail,
// through the profile screen, the menu, the hangar and its monitor into map 1's first mission; the
// pilot walks to the helicopter and boards, flies to the hikers, lands with the engine off, brings
// them home and waits for the success, then quits through the pause menu. The script holds keys
// for game time, so it plays the same at any frame rate. A program of its own, so that CTest runs
// it beside the other slow programs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "profiles.h"
#include "real_program.h"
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

TEST(RealProgram, PlaysMap1Mission1FromTheProfileScreenToItsSuccess) {
  if (!tavtest::HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  const std::string program = tavtest::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  const std::string home = tavtest::MakeTempSubdir("play");
  tavtest::WriteQuickOptions(home);
  const std::string script = tavtest::SourceDir() + "/tests/data/play-map01-mission1.txt";
  const std::string cmd = "env -u ROTORVIGIL_SCRIPT_FRAMES XDG_DATA_HOME=" + home +
                          " CI=1 ROTORVIGIL_MENU_SCRIPT=@" + script + " " + program + " >/dev/null 2>&1";
  const int status = system(cmd.c_str());
  const std::string log = tavtest::ReadText(home + "TUVO/debug.txt");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Trace(log);
  tavtest::ExpectCleanLog(log);
  EXPECT_EQ(log.find("menu script:"), std::string::npos) << "a step of the script went wrong";
  EXPECT_EQ(log.find("menu script ended"), std::string::npos);
  // The success of map 1's first mission, booked once. (Only lines late in the log are looked for:
  // the engine's own output into the log can still overwrite its first lines.)
  const size_t success = log.find("mission success: map 1 mission 1\n");
  ASSERT_NE(success, std::string::npos) << Trace(log);
  EXPECT_EQ(log.find("mission success", success + 1), std::string::npos);
  // The profile screen made the profile, and it kept the success: one mission, its reputation,
  // and mission 2 open.
  EXPECT_EQ(tavtest::ReadText(home + "TUVO/0/profile.txt"), "Pilot\n");
  const std::vector<uint8_t> saved = tavtest::ReadFile(home + "TUVO/0/stats.txt");
  ASSERT_EQ(saved.size(), static_cast<size_t>(STATS_FILE_SIZE));
  EXPECT_EQ(StatsFromBytes(saved.data(), saved.size()), 0);
  EXPECT_EQ(stats[1], 1);
  EXPECT_EQ(stats[5], 10);
  EXPECT_EQ(stats[8], 1);
  EXPECT_EQ(stats[9], 2);
}

}  // namespace
