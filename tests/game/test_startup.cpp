// Start-up and frame-clock steps that need no window: the language table file, the command line,
// the window-size choice, the time step and its clamps, the game clock under pause, the pause key
// through the event pump, the sky colour against the sun angle, the stage labels, and the OpenGL
// requirement failures with their exit codes and message box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "PlayerInput.h"
#include "init.h"
#include "input_events.h"
#include "profiles.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

// Runs LocalInit in a folder holding the given localization/lang.ini (none when text is null).
void RunLocalInit(const char* text) {
  static int n = 0;
  std::string dir = tavtest::MakeTempSubdir("lang" + std::to_string(n++));
  std::string loc = dir + "/localization";
  mkdir(loc.c_str(), 0777);
  if (text) {
    ASSERT_TRUE(tavtest::WriteFile(loc + "/lang.ini", std::string(text)));
  }
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  memset(g_localization_name, 0, sizeof g_localization_name);
  g_localization_max = 8;
  LocalInit();
  ASSERT_EQ(chdir(old), 0);
}

TEST(LangIni, Table) {
  struct Case {
    const char* text;
    int max;
    std::vector<std::string> codes, names;
  };
  const Case cases[] = {
      // The example: two languages, names kept with their newline.
      {"cz\nen\n-\nCzech\nEnglish\n-\n", 2, {"cz", "en", "-\n"}, {"Czech\n", "English\n", "-\n"}},
      // Only the first two characters of a code line make the code.
      {"english\n-\nEnglish\n-\n", 1, {"en", "-\n"}, {"English\n", "-\n"}},
      // A line longer than 19 characters is read in pieces of 19, each a line.
      {"abcdefghijklmnopqrstuvwxyz\n-\n", 2, {"ab", "tu", "-\n"}, {}},
      // No dash at all: every line read is a language.
      {"de\nfr", 2, {"de", "fr"}, {}},
      // An empty file leaves no languages.
      {"", 0, {}, {}},
      // A code that is no plain folder name is not kept: the language stays listed but unusable.
      {"..\ne/\nen\n-\n", 3, {"", "", "en", "-\n"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RunLocalInit(c.text);
    EXPECT_EQ(g_localization_max, c.max);
    for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_STREQ(g_localization_name[i].code, c.codes[i].c_str());
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_STREQ(g_localization_name[i].name, c.names[i].c_str());
  }
}

TEST(LangIni, MissingFileLeavesTheTable) {
  RunLocalInit(nullptr);
  EXPECT_EQ(g_localization_max, 8);
  EXPECT_STREQ(g_localization_name[0].code, "");
}

TEST(LangIni, MoreLanguagesThanTheTableStayInside) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "l" + std::to_string(i % 10) + "\n";
  text += "-\n";
  for (int i = 0; i < 30; ++i) text += "Name\n";
  text += "-\n";
  RunLocalInit(text.c_str());
  EXPECT_EQ(g_localization_max, 20);
  EXPECT_STREQ(g_localization_name[19].code, "l9");
  EXPECT_STREQ(g_localization_name[19].name, "Name\n");
}

TEST(Devmode, Substring) {
  struct Case {
    std::vector<const char*> args;
    bool on;
  };
  const Case cases[] = {
      {{"game"}, false},
      {{"game", "devmode"}, true},
      {{"game", "-devmode"}, true},
      {{"game", "xdevmodex"}, true},
      {{"game", "fullscreen", "--devmode=1"}, true},
      {{"game", "devmod"}, false},
      {{"devmode"}, false},  // the program's own name does not count
  };
  for (const Case& c : cases) {
    devmode = false;
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(ParseDevmode(static_cast<int>(argv.size()), argv.data()), c.on) << c.args.back();
  }
  devmode = false;
}

TEST(WindowSize, FirstWideModeWins) {
  struct Case {
    std::vector<int> w, h;
    int want_w, want_h;
  };
  const Case cases[] = {
      {{800, 1024, 1280, 1920}, {600, 576, 720, 1080}, 1280, 720},
      {{1024, 1024}, {576, 600}, 1024, 768},            // only 1024-wide modes: keep 1024 x 768
      {{1280, 1600}, {1024, 900}, 1600, 900},           // 5:4 is not wide
      {{1280}, {947}, 1280, 947},                       // 0.7398 is under 0.74
      {{1280}, {948}, 1024, 768},                       // 0.7406 is not
      {{}, {}, 1024, 768},
  };
  for (const Case& c : cases) {
    int w = 1024, h = 768;
    ChooseWindowSize(c.w.data(), c.h.data(), static_cast<int>(c.w.size()), w, h);
    EXPECT_EQ(w, c.want_w);
    EXPECT_EQ(h, c.want_h);
  }
}

// The automated run's fixed frame time and seed: whole numbers in range, nothing else.
TEST(AutomatedRun, FrameTimeAndSeedFromTheEnvironmentsText) {
  struct Case {
    const char* text;
    double seconds;     // ROTORVIGIL_FRAME_MS, 0 for the wall clock
    bool seed_ok;       // ROTORVIGIL_SEED
    unsigned seed;
  };
  const Case cases[] = {
      {"100", 0.1, true, 100},
      {"1", 0.001, true, 1},
      {"1000", 1.0, true, 1000},
      {"0", 0.0, true, 0},
      {"1001", 0.0, true, 1001},
      {"2147483647", 0.0, true, 2147483647u},
      {"2147483648", 0.0, false, 0},
      {"99999999999999999999", 0.0, false, 0},
      {"-5", 0.0, false, 0},
      {"+5", 0.0, false, 0},
      {" 5", 0.0, false, 0},
      {"5ms", 0.0, false, 0},
      {"", 0.0, false, 0},
      {nullptr, 0.0, false, 0},
  };
  for (const Case& c : cases) {
    const std::string what = c.text ? c.text : "(none)";
    EXPECT_DOUBLE_EQ(ParseFrameMs(c.text), c.seconds) << what;
    unsigned seed = 77;
    EXPECT_EQ(ParseSeed(c.text, &seed), c.seed_ok) << what;
    EXPECT_EQ(seed, c.seed_ok ? c.seed : 77u) << what;
  }
}

TEST(TimeStep, StartsAtTwoAndClamps) {
  ResetFrameClock();
  EXPECT_FLOAT_EQ(g_rt, 1.0f);
  // All samples start at 30: the first frames run with g_rt = 2 until real samples replace them.
  TimeStep(30.0f);
  EXPECT_FLOAT_EQ(g_rt, 2.0f);
  struct Case {
    float fps, rt;
  };
  const Case cases[] = {{60.0f, 1.0f}, {120.0f, 0.5f}, {6000.0f, 0.01f}, {100000.0f, 0.01f},
                        {1.0f, 60.0f}, {0.5f, 60.0f},  {0.0f, 60.0f}};
  for (const Case& c : cases) {
    ResetFrameClock();
    for (int i = 0; i < 20; ++i) TimeStep(c.fps);
    EXPECT_NEAR(g_rt, c.rt, 1e-4f) << c.fps;
    EXPECT_NEAR(granica_fps, c.fps, c.fps * 1e-5f);
  }
  // One slow frame among fast ones moves the mean by a twentieth.
  ResetFrameClock();
  for (int i = 0; i < 20; ++i) TimeStep(60.0f);
  TimeStep(0.0f);
  EXPECT_NEAR(granica_fps, 57.0f, 1e-3f);
}

TEST(GameClock, StandsStillWhilePaused) {
  ResetFrameClock();
  FrameClock(1000, false, false);
  EXPECT_EQ(g_timer, 1000u);
  FrameClock(1100, true, true);  // End pressed: paused from here
  EXPECT_TRUE(g_pause);
  EXPECT_EQ(g_timer, 1100u);
  FrameClock(1500, false, true);  // still held: no second toggle
  EXPECT_TRUE(g_pause);
  EXPECT_EQ(g_timer, 1100u);
  FrameClock(2000, false, false);
  EXPECT_EQ(g_timer, 1100u);
  FrameClock(2100, true, true);  // pressed again: running, 1000 ms of pause left out
  EXPECT_FALSE(g_pause);
  FrameClock(2200, false, false);
  EXPECT_EQ(g_timer, 1200u);
  EXPECT_EQ(g_time_pause, 1000u);
  ResetFrameClock();
}

// The End key through the engine's event pump, as the frame loop meets it: one pump per frame,
// read by the next frame's clock. At a few frames a second a quick tap goes down and up within one
// pump and is never seen held.
class PauseKeyPump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    TAV_WIN_STATUS = true;
    PlayerInputUpdate();  // an empty queue and cleared per-pump state
    ResetFrameClock();
  }
  void TearDown() override {
    tavtest::PushKey(false, SDL_SCANCODE_END, SDLK_END);
    PlayerInputUpdate();
    TAV_WIN_STATUS = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ResetFrameClock();
  }
};

TEST_F(PauseKeyPump, EveryPressTogglesOnce) {
  // Per frame the End events of its pump, 'd' down and 'u' up, and the pause state after the
  // frame's clock: 'P' paused, 'R' running.
  struct Case {
    const char* what;
    std::vector<std::string> frames;
    const char* paused;
  };
  const Case cases[] = {
      {"a tap within one frame pauses", {"du", ""}, "PP"},
      {"a second tap resumes", {"du", "", "du", ""}, "PPRR"},
      {"taps in two frames in a row toggle twice", {"du", "du"}, "PR"},
      {"a key held over frames toggles once", {"d", "", "", "u", ""}, "PPPPP"},
      {"held, let go, then tapped", {"d", "", "u", "du"}, "PPPR"},
      {"let go and pressed again within one frame", {"d", "ud", "u", ""}, "PRRR"},
      {"no key", {"", ""}, "RR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameClock();
    uint32_t now = 1000;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (char e : c.frames[f]) tavtest::PushKey(e == 'd', SDL_SCANCODE_END, SDLK_END);
      PlayerInputUpdate();
      now += 500;  // 2 frames a second
      FrameClockFromInput(now);
      EXPECT_EQ(g_pause, c.paused[f] == 'P') << "frame " << f;
    }
    tavtest::PushKey(false, SDL_SCANCODE_END, SDLK_END);
    PlayerInputUpdate();
  }
}

// A tap shorter than a frame pauses the game clock like a held press.
TEST_F(PauseKeyPump, TappedPauseStopsTheGameClock) {
  tavtest::PushKey(true, SDL_SCANCODE_END, SDLK_END);
  tavtest::PushKey(false, SDL_SCANCODE_END, SDLK_END);
  PlayerInputUpdate();
  FrameClockFromInput(1000);
  ASSERT_TRUE(g_pause);
  PlayerInputUpdate();
  FrameClockFromInput(3000);
  EXPECT_EQ(g_timer, 1000u);
  tavtest::PushKey(true, SDL_SCANCODE_END, SDLK_END);
  tavtest::PushKey(false, SDL_SCANCODE_END, SDLK_END);
  PlayerInputUpdate();
  FrameClockFromInput(3500);
  EXPECT_FALSE(g_pause);
  PlayerInputUpdate();
  FrameClockFromInput(4000);
  EXPECT_EQ(g_timer, 1500u);  // the 2500 ms paused are left out
}

TEST(Sky, ColourAgainstSunAngle) {
  skyboxchange = 0.0f;
  possx = 180.6168;
  SkyColorFromSun();
  EXPECT_NEAR(col_r, 1.0f, 1e-4f);
  EXPECT_NEAR(col_g, 1.0f, 1e-4f);
  EXPECT_NEAR(col_b, 0.9f, 1e-4f);
  EXPECT_NEAR(ef_con, 0.8f, 1e-4f);
  EXPECT_NEAR(mnoznik, 0.0f, 1e-4f);
  // Overcast dims by a tenth.
  skyboxchange = 1.0f;
  SkyColorFromSun();
  EXPECT_NEAR(col_r, 0.9f, 1e-4f);
  EXPECT_NEAR(col_b, 0.81f, 1e-4f);
  skyboxchange = 0.0f;
  // Far below: red and green saturate at 10, night factor at its cap.
  possx = 170.0;
  SkyColorFromSun();
  EXPECT_FLOAT_EQ(col_r, 10.0f);
  EXPECT_FLOAT_EQ(col_g, 10.0f);
  EXPECT_FLOAT_EQ(ef_con, 0.0f);
  EXPECT_FLOAT_EQ(mnoznik, 0.78f);
  // The step at 181.3568: just below k is about -0.222, just above about +0.0045.
  possx = 181.3567;
  SkyColorFromSun();
  float below = col_r;
  EXPECT_NEAR(below, 1.0f + 0.175f * static_cast<float>(std::pow(180.61681 - 181.3567, 5.0)), 1e-4f);
  possx = 181.3569;
  SkyColorFromSun();
  EXPECT_NEAR(col_r, 1.0f + 0.175f * static_cast<float>(std::pow(181.3569 - 181.01682, 5.0)), 1e-4f);
  EXPECT_GT(col_r, below);
  // Sun and moon: the moon three radians on, the sun light at its w = 1.
  possx = 179.6;
  SkyColorFromSun();
  EXPECT_NEAR(posmx, 182.6, 1e-9);
  EXPECT_NEAR(lp[0], std::cos(179.6 + M_PI) * 80000.0, 0.05);
  EXPECT_NEAR(lp[1], std::sin(179.6 + M_PI) * 80000.0 + 28000.0, 0.05);
  EXPECT_FLOAT_EQ(lp[3], 1.0f);
  EXPECT_NEAR(shadowalpha, 0.54f, 1e-4f);  // 0.6 x 0.9
}

TEST(Sky, VisibilitySmoothing) {
  g_rt = 1.0f;
  mnoznik = 0.0f;
  raysvis = 1.0f;
  int frames = 0;
  while (raysvis > 0.0f && frames < 100) {
    UpdateRayVisibility(false, false);
    ++frames;
  }
  EXPECT_EQ(frames, 34);  // sun behind the camera: gone within 34 frames
  sunvis = 0.0f;
  frames = 0;
  while (sunvis < 0.3f && frames < 100) {
    UpdateSunVisibility(true, 200);
    ++frames;
  }
  EXPECT_EQ(frames, 19);  // on screen and unoccluded: full after 19 frames
  UpdateSunVisibility(true, 40);  // a dark pixel fades it
  EXPECT_NEAR(sunvis, 0.285f, 1e-5f);
}

TEST(Stages, LabelsOfOutsideAndCockpitViews) {
  const char* labels[40];
  int outside = StageLabels(false, labels, 40);
  ASSERT_EQ(outside, 23);
  EXPECT_STREQ(labels[0], "shadows: ");
  EXPECT_STREQ(labels[11], "grass: ");
  EXPECT_STREQ(labels[22], "postprocess: ");
  int cockpit = StageLabels(true, labels, 40);
  EXPECT_EQ(cockpit, outside - 6);  // "grass: " .. "max rotors: " are not called
  EXPECT_STREQ(labels[10], "sun flare: ");
  EXPECT_STREQ(labels[11], "outside: ");
}

TEST(Stages, FastInvert4) {
  // A rotation about y by 90 degrees with a translation.
  const float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1};
  float r[16];
  FastInvert4(m, r);
  const float want[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 7, -6, -5, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(r[i], want[i]) << i;
}

std::vector<std::pair<std::string, std::string>> g_boxes;
void RecordBox(const char* text, const char* caption) { g_boxes.emplace_back(text, caption); }

std::string g_missing;
bool Supported(const char* name) { return g_missing != name; }

TEST(Requirements, FailuresLogShowAndExitNonZero) {
  snprintf(szPathfolder, sizeof szPathfolder, "%s", tavtest::MakeTempSubdir("req").c_str());
  mkdir((std::string(szPathfolder) + "/TUVO").c_str(), 0777);
  std::string log = std::string(szPathfolder) + "/TUVO/debug.txt";
  g_startup_message_box = RecordBox;
  struct Case {
    const char* missing;
    int code;
    const char* line;
    bool box;
    const char* terminal;  // what a player running the game from a terminal reads
  };
  const Case cases[] = {
      {"", 0, nullptr, false, ""},
      {"GL_VERSION_2_0", STARTUP_EXIT_GL_REQUIREMENTS, "GL_EXT_texture_array not fully supported", true,
       "OpenGL 2.0 is not available\n"},
      {"GL_EXT_texture_array", STARTUP_EXIT_GL_REQUIREMENTS, "GL_EXT_texture_array not fully supported", true,
       "OpenGL 2.0 is not available with GL_EXT_texture_array\n"},
      {"GL_ARB_vertex_buffer_object", STARTUP_EXIT_NO_VBO, "vbo not supported", false, "vbo not supported\n"},
  };
  const std::string side = std::string(szPathfolder) + "/terminal.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    g_missing = c.missing;
    g_boxes.clear();
    tavtest::WriteFile(log, std::string());
    tavtest::WriteFile(side, std::string());
    fflush(stderr);
    const int saved = dup(fileno(stderr));
    ASSERT_GE(saved, 0);
    ASSERT_NE(freopen(side.c_str(), "a", stderr), nullptr);
    int code = CheckGLRequirements(Supported, Supported);
    if (code == 0) code = CheckVBORequirement(Supported);
    fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    EXPECT_EQ(tavtest::ReadText(side), c.terminal);
    EXPECT_EQ(code, c.code);
    std::string text = tavtest::ReadText(log);
    if (c.line)
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    else
      EXPECT_EQ(text, "");
    // The log holds the terminal's line too.
    EXPECT_NE(text.find(c.terminal), std::string::npos) << text;
    ASSERT_EQ(g_boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(g_boxes[0].second, "Error");
      EXPECT_EQ(g_boxes[0].first.rfind("This computer does not meet the minimum requirements", 0), 0u);
    }
  }
  // Every failure code says failure.
  for (int code : {STARTUP_EXIT_NO_TIMER, STARTUP_EXIT_NO_WINDOW, STARTUP_EXIT_GLEW,
                   STARTUP_EXIT_GL_REQUIREMENTS, STARTUP_EXIT_NO_VBO, STARTUP_EXIT_PHYSICS})
    EXPECT_NE(code, 0);
}

}  // namespace
