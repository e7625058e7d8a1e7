// The start-up sequence, the frame loop and the shutdown with a real window (under Xvfb): the step
// order through the recording layer, the frame-time factor at start, the profiled stage labels per
// detail level and in the cockpit view, and a smoke run of the real program in developer mode with
// a scripted flight that must quit with exit code 0, no OpenGL error and no sanitizer report.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "init.h"
#include "menu.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

std::vector<std::string> g_steps;
void Record(const char* step) { g_steps.emplace_back(step); }

bool HaveDisplay() {
  const char* d = getenv("DISPLAY");
  return d && *d;
}

// Indices of the wanted steps in the recording, in the recording's order.
void ExpectInOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& w : want) {
    size_t i = at;
    while (i < got.size() && got[i] != w) ++i;
    ASSERT_LT(i, got.size()) << "step " << w << " missing or out of order";
    at = i + 1;
  }
}

// The labels the last frame closed.
std::vector<std::string> FrameLabels() {
  std::vector<std::string> out;
  for (int i = 0; i < ft_check_counter; ++i) out.emplace_back(ft_counter[i].name);
  return out;
}

std::vector<std::string> ExpectedLabels(bool cockpit) {
  const char* labels[40];
  int n = StageLabels(cockpit, labels, 40);
  std::vector<std::string> out{"updates: "};
  for (int i = 0; i < n; ++i) out.emplace_back(labels[i]);
  out.emplace_back("ending stuff: ");
  return out;
}

class StartupGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDisplay()) return;
    setenv("CI", "1", 1);  // no message box can wait for an answer
    setenv("ROTORVIGIL_SCRIPT_FRAMES", "1", 1);  // straight into free flight, past the menus
    g_startup_trace = Record;
    static char name[] = "rotorvigil";
    static char dev[] = "devmode";
    char* argv[] = {name, dev, nullptr};
    // Start-up sends the standard streams to the log; the test's own output comes back after it.
    fflush(stdout);
    fflush(stderr);
    int out = dup(1), err = dup(2);
    s_code = StartUp(2, argv);
    s_started = true;
    fflush(stdout);
    fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
  }
  static void TearDownTestSuite() {
    if (s_started && s_code == 0) FreeAll();
    g_startup_trace = nullptr;
  }
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(s_code, 0);
  }
  static int s_code;
  static bool s_started;
};
int StartupGl::s_code = -1;
bool StartupGl::s_started = false;

TEST_F(StartupGl, StepsRunInOrder) {
  ExpectInOrder(g_steps, {"TAV_AchievementInit", "devmode", "InitFPS", "LocalInit",
                          "TAV_InitVideoResolution", "CheckResolutions", "CheckProfilesDir", "LoadOptions",
                          "TAV_GUIInit", "LoadLanguage", "TAV_OpenWindow", "SetDefaultOGLSettings",
                          "AllocateWorldArrays", "LoadLocal", "glewInit", "InitFBO", "CheckGLRequirements",
                          "DLC_CheckFile", "LoadKeyName", "LoadShaders", "CheckVBO", "TAV_Ms3d_Init",
                          "ClearData", "TAV_InitSound", "InitPhysic", "PlayerInputInit", "LoadFonts",
                          "loadingstart", "GenData", "loading", "CreateScreenTextures", "InitScreenFBO",
                          "LoadMapData", "InitMission", "TAV_CascadedShadowInit", "ShowProfiles",
                          "EngineSounds", "JointFlareInit", "done"});
  EXPECT_EQ(g_steps.back(), "done");
  EXPECT_TRUE(devmode);
  EXPECT_FALSE(done);
  // The small targets are 0.35 of the window.
  EXPECT_EQ(rozmx, static_cast<int>(scwidth * 0.35f));
  EXPECT_EQ(rozmy, static_cast<int>(scheight * 0.35f));
  EXPECT_NE(textureframe, 0u);
  EXPECT_NE(texturez, 0u);
  // The first start stores the chosen language and the default options.
  EXPECT_TRUE(TAV_ExistFile((std::string(szPathfolder) + "/TUVO/lang.gam").c_str()));
  EXPECT_TRUE(TAV_ExistFile((std::string(szPathfolder) + "/TUVO/ini.gam").c_str()));
}

TEST_F(StartupGl, TimeFactorStartsAtTheGeneratedLevelsRate) {
  // The first level's generation sets the history to 30 frames a second: 60 / 30.
  EXPECT_FLOAT_EQ(g_rt, 2.0f);
  for (float f : badan_fps) EXPECT_FLOAT_EQ(f, 30.0f);
  EXPECT_FALSE(g_pause);
}

TEST_F(StartupGl, StageLabelsPerDetailLevel) {
  timestesting = true;
  const int saved = GFXDETAILS;
  for (int detail : {0, 1, 2}) {
    GFXDETAILS = detail;
    RunFrame();
    EXPECT_EQ(FrameLabels(), ExpectedLabels(false)) << "detail " << detail;
    EXPECT_GE(g_rt, 0.01f);
    EXPECT_LE(g_rt, 60.0f);
  }
  GFXDETAILS = saved;
  // The cockpit view skips the six outside stages.
  const int mode = g_camera_mode;
  g_camera_mode = 2;
  g_player_active = false;
  RunFrame();
  EXPECT_EQ(FrameLabels(), ExpectedLabels(CockpitView()));
  EXPECT_TRUE(CockpitView());
  g_camera_mode = mode;
  timestesting = false;
}

TEST_F(StartupGl, PausedFramesKeepTheGameClock) {
  g_pause = true;
  g_time_pause_start = TAV_GetTime();
  RunFrame();
  uint32_t held = g_timer;
  TAV_Delay(20);
  RunFrame();
  EXPECT_EQ(g_timer, held);
  g_time_pause += TAV_GetTime() - g_time_pause_start;
  g_pause = false;
}

TEST_F(StartupGl, ClosingTheWindowEndsTheLoop) {
  done = false;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  RunFrame();  // the frame finishes, then the loop ends on done
  EXPECT_TRUE(done);
  done = false;
}

TEST_F(StartupGl, ShutdownRunsInOrder) {
  g_steps.clear();
  FreeAll();
  s_started = false;
  ExpectInOrder(g_steps, {"FreeWorldArrays", "KillFonts", "KillData", "UnloadModels", "RemoveTextures",
                          "RemoveShaders", "FreeSounds", "FreeTerrainBody", "FreePhysic", "TAV_CloseWindow",
                          "freed"});
  EXPECT_EQ(textureframe, 0u);
  EXPECT_EQ(quadric, nullptr);
}

// The game program next to the test programs ("" when it cannot be found).
std::string ProgramPath() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  std::string program = dir + "/../rotorvigil";
  return access(program.c_str(), X_OK) == 0 ? program : "";
}

// The log of a run is free of GL errors and sanitizer reports.
void ExpectCleanLog(const std::string& log) {
  EXPECT_EQ(log.find("GL error"), std::string::npos);
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("LeakSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("runtime error"), std::string::npos);
}

// The real program, as the player starts it, with a scripted flight.
TEST(RealProgram, ScriptedFlightQuitsCleanly) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "the game program is not built";
  std::string home = tavtest::MakeTempSubdir("real");
  // Profile 0 has flown 1000 s before; the flight adds to it and the way out saves it.
  TAV_CreateDirectory((home + "TUVO").c_str());
  TAV_CreateDirectory((home + "TUVO/0").c_str());
  std::vector<uint8_t> before(STATS_FILE_SIZE, 0);
  before[4] = 1000 & 255, before[5] = 1000 >> 8, before[36] = 1;  // flight time, map 1
  ASSERT_TRUE(tavtest::WriteFile(home + "TUVO/0/stats.txt", before));
  std::string cmd = "env XDG_DATA_HOME=" + home + " ROTORVIGIL_SCRIPT_FRAMES=300 CI=1 " + program +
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
  EXPECT_GE(atoi(line.c_str() + strlen("script frame ")), 299) << line;
  EXPECT_NE(line.find("on foot 0"), std::string::npos) << line;
  EXPECT_NE(line.find("camera mode 1"), std::string::npos) << line;
  ExpectCleanLog(log);
  std::vector<uint8_t> after = tavtest::ReadFile(home + "TUVO/0/stats.txt");
  ASSERT_EQ(after.size(), static_cast<size_t>(STATS_FILE_SIZE));
  EXPECT_GT(after[4] | after[5] << 8, 1000) << "the flight time did not reach the profile";
  EXPECT_TRUE(TAV_ExistFile((home + "TUVO/0/acz.bin").c_str()));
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
  std::string cmd = "env -u ROTORVIGIL_SCRIPT_FRAMES XDG_DATA_HOME=" + home + " CI=1 ROTORVIGIL_MENU_SCRIPT='" + script + "' " + program +
                    " devmode >/dev/null 2>&1";
  int status = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string log = tavtest::ReadText(home + "/TUVO/debug.txt");
  ExpectCleanLog(log);
  EXPECT_EQ(log.find("menu script ended"), std::string::npos);
  const size_t created = log.find("Profile created 5");
  const size_t chosen = log.find("selected profile");
  const size_t hangar = log.find("hangar");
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
