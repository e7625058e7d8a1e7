// The real program, started as the player starts it, in developer mode under the sanitizers: a
// scripted flight and a scripted road through the menus must quit with exit code 0, no OpenGL error
// and no sanitizer report, and leave the files a player's session saves. Apart from the in-process
// start-up tests so that CTest runs the two slow programs side by side.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "menu.h"
#include "profiles.h"
#include "real_program.h"
#include "repeatable_run.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

using tavtest::ExpectCleanLog;
using tavtest::HaveDisplay;
using tavtest::ProgramPath;
using tavtest::WriteQuickOptions;

// The real program, as the player starts it, with a scripted flight. The one real run on the wall
// clock, as a player's frames are: its script is timed by game time and its checks ask only what
// any frame rate gives (the sequence flown whole, the pilot aboard, the chase view at the end).
TEST(RealProgram, ScriptedFlightQuitsCleanly) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  std::string home = tavtest::MakeTempSubdir("real");
  WriteQuickOptions(home);
  // Profile 0 has flown 1000 s before; the flight adds to it and the way out saves it.
  TAV_CreateDirectory((home + "TUVO").c_str());
  TAV_CreateDirectory((home + "TUVO/0").c_str());
  std::vector<uint8_t> before(STATS_FILE_SIZE, 0);
  before[4] = 1000 & 255, before[5] = 1000 >> 8, before[36] = 1;  // flight time, map 1
  ASSERT_TRUE(tavtest::WriteFile(home + "TUVO/0/stats.txt", before));
  std::string cmd = "env XDG_DATA_HOME=" + home + " ROTORVIGIL_SCRIPT_FRAMES=60 CI=1 " + program +
                    " devmode >/dev/null 2>&1";
  int status = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = tavtest::ReadText(home + "/TUVO/debug.txt");
  EXPECT_NE(log.find("go to game"), std::string::npos);
  // The script is timed by game time: whatever the frame rate, it boards, starts the engine,
  // lifts off, flies forward, looks from the cockpit and ends back in the chase view (the
  // sequence's camera keys work only while the rotor is on, so it was flown whole).
  EXPECT_NE(log.find("script sequence done"), std::string::npos) << log;
  size_t last = log.rfind("script frame ");
  ASSERT_NE(last, std::string::npos) << "the scripted flight did not finish";
  std::string line = log.substr(last, log.find('\n', last) - last);
  EXPECT_GE(atoi(line.c_str() + strlen("script frame ")), 59) << line;
  EXPECT_NE(line.find("on foot 0"), std::string::npos) << line;
  EXPECT_NE(line.find("camera mode 1"), std::string::npos) << line;
  ExpectCleanLog(log);
  std::vector<uint8_t> after = tavtest::ReadFile(home + "TUVO/0/stats.txt");
  ASSERT_EQ(after.size(), static_cast<size_t>(STATS_FILE_SIZE));
  EXPECT_GT(after[4] | after[5] << 8, 1000) << "the flight time did not reach the profile";
  EXPECT_TRUE(TAV_ExistFile((home + "TUVO/0/acz.bin").c_str()));
}

// A new user without a display: the game tells the terminal it was started from why it ends, in
// one line, and the log says the same.
TEST(RealProgram, WithoutADisplayOneLineSaysSo) {
  std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  std::string home = tavtest::MakeTempSubdir("nodisplay");
  const std::string err = home + "terminal.txt";
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + home + " " + program +
                    " >/dev/null 2>" + err;
  int status = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), STARTUP_EXIT_NO_WINDOW);
  EXPECT_EQ(tavtest::ReadText(err), "cannot open a window: no display\n");
  std::string log = tavtest::ReadText(home + "TUVO/debug.txt");
  EXPECT_NE(log.find("\ncannot open a window: no display\n"), std::string::npos) << log;
}

// The player's road on a fresh machine, driven by the menu script: the profile screen creates two
// profiles, deletes one and chooses the other, the options page lowers the sound volume, the hangar's TV changes the
// weather, the monitor picks an allowed helicopter and starts mission 1, the pause menu resumes the
// flight and then goes back to the hangar, free flight starts from its sign, and the pause menu
// quits.
TEST(RealProgram, MenuRoadReachesAMissionAndFreeFlightAndQuitsThroughThePauseMenu) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  std::string home = tavtest::MakeTempSubdir("road");
  WriteQuickOptions(home);
  const char* script =
      "row 2,enter,type Pilot,enter,"                             // profile screen: create,
      "row 3,enter,type Temp,enter,row 3 0.9,click,row 3 0.97,click,"  // create and delete another,
      "row 2,enter,"                                              // choose the first
      "row 4,enter,row 0 0.9,left,esc,"                           // options: sound one step down
      "row 3,enter,"                                              // hangar
      "look 0,enter,mouse 0.3 0.5,rclick,mouse 0.49 0.93,click,"  // TV: next weather, close
      "look 1,enter,mouse 0.32 0.225,click,mouse 0.91 0.43,click,mouse 0.32 0.835,click,"  // monitor
      "fly 60,row 2,enter,fly 20,"                                // pause menu: resume, pause again
      "row 3,enter,"                                              // pause menu: hangar
      "look 4,enter,fly 30,row 15,enter";                         // free flight, pause menu: quit
  // A repeatable run: the game time each frame covers, and so what the fly-by and the flights have
  // done by each step, does not hang on the machine.
  std::string cmd = "env -u ROTORVIGIL_SCRIPT_FRAMES XDG_DATA_HOME=" + home + " " + tavtest::RepeatableRunWords() +
                    " CI=1 ROTORVIGIL_MENU_SCRIPT='" + script + "' " + program + " devmode >/dev/null 2>&1";
  int status = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = tavtest::ReadText(home + "/TUVO/debug.txt");
  ExpectCleanLog(log);
  EXPECT_EQ(log.find("menu script ended"), std::string::npos);
  const size_t created = log.find("Profile created 5");
  const size_t chosen = log.find("selected profile");
  const size_t hangar = log.find("\nhangar\n");  // the line, not a shader's file name
  const size_t mission = log.find("go to game");
  const size_t pause = log.find("menu page selected", mission);
  const size_t second = mission == std::string::npos ? mission : log.find("go to game", mission + 1);
  ASSERT_NE(created, std::string::npos);
  ASSERT_NE(chosen, std::string::npos);
  ASSERT_NE(hangar, std::string::npos);
  ASSERT_NE(mission, std::string::npos) << "no flight started";
  ASSERT_NE(pause, std::string::npos) << "no pause menu";
  ASSERT_NE(second, std::string::npos) << "no free flight from the hangar";
  EXPECT_LT(created, chosen);
  EXPECT_LT(chosen, hangar);
  EXPECT_LT(hangar, mission);
  EXPECT_LT(pause, second);
  // The start menu and three pause menus: the Esc that resumed did not open it again.
  size_t menus = 0;
  for (size_t at = log.find("menu page selected"); at != std::string::npos; at = log.find("menu page selected", at + 1))
    menus++;
  EXPECT_EQ(menus, 4u);
  EXPECT_NE(log.find("loaded vehicle 1 1"), std::string::npos) << "the mission did not fly type 1";
  EXPECT_EQ(tavtest::ReadText(home + "TUVO/0/profile.txt"), "Pilot\n");
  EXPECT_NE(log.find("Profile created 4"), std::string::npos);
  EXPECT_EQ(tavtest::ReadText(home + "TUVO/1/profile.txt"), "") << "the deleted profile keeps its name";
  // The options survive the restart: the sound volume was stepped down from 0.7.
  std::vector<uint8_t> ini = tavtest::ReadFile(home + "TUVO/ini.gam");
  ASSERT_EQ(ini.size(), static_cast<size_t>(OPTIONS_FILE_SIZE));
  const float saved = soundvolume;
  OptionsFromBytes(ini.data(), ini.size());
  EXPECT_NEAR(soundvolume, 0.6f, 1e-4f);
  soundvolume = saved;
}

}  // namespace
