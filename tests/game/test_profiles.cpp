// The per-user folder tree and the profile files: golden round trips of stats.txt, sis.txt,
// keys.txt, keys_add.txt and profile.txt, a table of damaged fields, failed writes that keep the
// old file, and a flight's counters and achievement progress kept over the exit path.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "PlayerInput.h"
#include "TAV_PlayerInput.h"
#include "achievement.h"
#include "gl_env.h"
#include "init.h"
#include "menu.h"
#include "missions.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

std::vector<uint8_t> I32s(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> b;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return b;
}

int32_t FloatBits(float f) {
  int32_t v;
  memcpy(&v, &f, 4);
  return v;
}

void ZeroProgress() {
  memset(stats, 0, sizeof stats);
  numheli = 0;
  level = 1;
  g_mission.mission_number = 0;
  for (auto& row : sightpoints)
    for (auto& p : row) p.visited = 0;
}

class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tavtest::MakeTempSubdir("profiles");
    snprintf(szPathfolder, sizeof szPathfolder, "%s", root_.c_str());
    TAV_CreateDirectory((root_ + "TUVO").c_str());
    for (int s = 0; s < 10; ++s) TAV_CreateDirectory((root_ + "TUVO/" + std::to_string(s)).c_str());
    ZeroProgress();
    maxlevels = 5;
    activeprofile = 0;
  }
  void TearDown() override {
    ZeroProgress();
    delete g_player_input;
    g_player_input = nullptr;
    g_joypad_max = 0;
    steeringtype = 0;
    for (int& s : g_joypad_state) s = 0;
  }
  std::string Slot(int s, const char* name) { return root_ + "TUVO/" + std::to_string(s) + "/" + name; }
  std::string Log() { return tavtest::ReadText(root_ + "TUVO/debug.txt"); }
  std::string root_;
};

// LoadStats reloads the loading picture, so those tests want the GL context.
class ProfileFilesGl : public ProfileFiles {
 protected:
  void SetUp() override {
    ProfileFiles::SetUp();
    if (!tavtest::GlAvailable()) GTEST_SKIP() << tavtest::GlSkipReason();
  }
};

TEST_F(ProfileFiles, TreeAndFirstStartOptionsFile) {
  // The tree is made under XDG_DATA_HOME, which the tests point at their own folder.
  const std::string saved = szPathfolder;
  remove((tavtest::TempDir() + "/TUVO/ini.gam").c_str());
  g_options_first_start = false;
  MakeProfilesTree();
  EXPECT_TRUE(g_options_first_start);  // the file was made by this start
  EXPECT_EQ(std::string(szPathfolder), tavtest::TempDir());
  for (int s : {0, 9})
    for (const char* name : {"profile.txt", "stats.txt", "sis.txt"})
      EXPECT_TRUE(TAV_ExistFile((tavtest::TempDir() + "/TUVO/" + std::to_string(s) + "/" + name).c_str()));
  EXPECT_EQ(tavtest::ReadFile(tavtest::TempDir() + "/TUVO/ini.gam").size(),
            static_cast<size_t>(OPTIONS_FIRST_START_SIZE));
  g_options_first_start = false;
  MakeProfilesTree();
  EXPECT_FALSE(g_options_first_start);  // a later start finds the file
  snprintf(szPathfolder, sizeof szPathfolder, "%s", saved.c_str());
}

TEST_F(ProfileFilesGl, StatsGoldenFileRoundTrips) {
  const std::vector<uint8_t> golden = I32s({3, 3600, FloatBits(1234.5f), 12, 4, 250, 77, 3, 2, 4, 5, 6, 88, 1});
  numheli = 5;  // the file keeps the smaller of type and rank
  stats[0] = 3600;
  SetStatsDistance(1234.5f);
  stats[1] = 12;
  stats[2] = 4;
  stats[5] = 250;
  stats[4] = 77;
  stats[7] = 3;
  stats[8] = 2;
  level = 4;
  stats[9] = 5;
  g_mission.mission_number = 6;
  stats[3] = 88;
  stats[10] = 1;
  sightpoints[1][7].visited = 1;
  sightpoints[5][99].visited = 1;  // the row of the last map is kept too
  SaveStats(4);
  EXPECT_EQ(tavtest::ReadFile(Slot(4, "stats.txt")), golden);
  std::vector<uint8_t> sis = tavtest::ReadFile(Slot(4, "sis.txt"));
  ASSERT_EQ(sis.size(), 600u);
  EXPECT_EQ(sis[107], 1);
  EXPECT_EQ(sis[599], 1);
  ZeroProgress();
  LoadStats(4);
  EXPECT_EQ(numheli, 3);
  EXPECT_EQ(stats[0], 3600);
  EXPECT_FLOAT_EQ(GetStatsDistance(), 1234.5f);
  EXPECT_EQ(stats[5], 250);
  EXPECT_EQ(stats[4], 77);
  EXPECT_EQ(level, 4);
  EXPECT_EQ(stats[9], 5);
  EXPECT_EQ(g_mission.mission_number, 6);
  EXPECT_EQ(stats[3], 88);
  EXPECT_EQ(stats[10], 1);
  EXPECT_EQ(sightpoints[1][7].visited, 1);
  EXPECT_EQ(sightpoints[5][99].visited, 1);
  EXPECT_EQ(sightpoints[2][0].visited, 0);
}

TEST_F(ProfileFilesGl, ShortAndMissingFilesChangeNothing) {
  stats[0] = 42;
  level = 3;
  ASSERT_TRUE(tavtest::WriteFile(Slot(2, "stats.txt"), std::string()));
  ASSERT_TRUE(tavtest::WriteFile(Slot(2, "sis.txt"), std::vector<uint8_t>(500, 1)));
  sightpoints[5][3].visited = 0;
  LoadStats(2);
  EXPECT_EQ(stats[0], 42);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(sightpoints[4][3].visited, 1);
  EXPECT_EQ(sightpoints[5][3].visited, 0);  // a file from before the last map's row was kept
  // Two fields only: the rest stays.
  ASSERT_TRUE(tavtest::WriteFile(Slot(2, "stats.txt"), I32s({2, 100})));
  LoadStats(2);
  EXPECT_EQ(numheli, 2);
  EXPECT_EQ(stats[0], 100);
  EXPECT_EQ(level, 3);
  LoadStats(7);  // no files at all in a fresh folder
  EXPECT_NE(Log().find("no sis.txt"), std::string::npos);
  EXPECT_NE(Log().find("no stats.txt"), std::string::npos);
}

// Each field of a good file replaced by a value outside its table falls back with a log line.
TEST_F(ProfileFiles, DamagedStatsFieldsFallBack) {
  struct Case {
    int field;
    int32_t value;
    const char* logged;
    int* target;
    int expected;
  } cases[] = {
      {0, 9, "helicopter type", &numheli, 0},         {0, -1, "helicopter type", &numheli, 0},
      {1, -5, "flight time", &stats[0], 0},           {1, INT_MAX, "flight time", &stats[0], 0},
      {3, INT_MIN, "missions", &stats[1], 0},         {4, INT_MAX, "crashes", &stats[2], 0},
      {5, INT_MIN, "reputation", &stats[5], 0},       {7, 8, "rank", &stats[7], 0},
      {8, INT_MAX, "campaign map", &stats[8], 0},     {8, -3, "campaign map", &stats[8], 0},
      {9, 0, "map", &level, 1},                       {9, 7, "map", &level, 1},
      {10, INT_MAX, "campaign mission", &stats[9], 0}, {11, 1000, "mission", &g_mission.mission_number, 0},
      {13, 2, "tutorial done", &stats[10], 0},
  };
  const std::vector<uint8_t> good = I32s({1, 10, FloatBits(5.0f), 1, 1, 1, 0, 2, 2, 2, 3, 3, 0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logged) + " " + std::to_string(c.value));
    remove((root_ + "TUVO/debug.txt").c_str());
    std::vector<uint8_t> bytes = good;
    memcpy(bytes.data() + 4 * c.field, &c.value, 4);
    EXPECT_EQ(StatsFromBytes(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(*c.target, c.expected);
    EXPECT_NE(Log().find(std::string("stats.txt: ") + c.logged + " out of range"), std::string::npos) << Log();
  }
  for (float bad : {std::nanf(""), -1.0f, INFINITY}) {
    std::vector<uint8_t> bytes = good;
    memcpy(bytes.data() + 8, &bad, 4);
    EXPECT_EQ(StatsFromBytes(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(GetStatsDistance(), 0.0f);
  }
}

// The campaign counters of a damaged file are bounded, so the campaign percentage and the
// counters that grow in flight cannot overflow.
TEST_F(ProfileFiles, HostileProgressCannotOverflowTheCampaignPercentage) {
  const std::vector<uint8_t> bytes =
      I32s({0, INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX, 0, 0, INT_MAX, 1, INT_MAX, 0, 0, 0});
  StatsFromBytes(bytes.data(), bytes.size());
  EXPECT_LE(stats[8], PROFILE_MAPS);
  EXPECT_LE(stats[9], PROFILE_MISSIONS_PER_MAP);
  stats[8] = PROFILE_MAPS;
  stats[9] = PROFILE_MISSIONS_PER_MAP;
  TAV_Achievement a;
  TAV_AchievementReset(&a);
  t_achievement_frame f{};
  f.height = 1.0e9f;
  f.stats_map = stats[8];
  f.stats_mission = stats[9];
  f.map = 1;
  TAV_AchievementEvaluate(&a, f, 1.0f);  // the sanitizer stops the test on an overflow
  EXPECT_GE(a.progress, 100);
  EXPECT_EQ(stats[0], 0);  // a counter past any real play fell back, so a flight's tick cannot overflow
}

TEST_F(ProfileFiles, FailedWriteKeepsTheOldFile) {
  stats[0] = 10;
  SaveStats(1);
  const std::vector<uint8_t> before = tavtest::ReadFile(Slot(1, "stats.txt"));
  const std::vector<uint8_t> sisBefore = tavtest::ReadFile(Slot(1, "sis.txt"));
  ASSERT_EQ(before.size(), static_cast<size_t>(STATS_FILE_SIZE));
  stats[0] = 20;
  sightpoints[2][2].visited = 1;
  {
    tavtest::FileSizeLimit limit(20);
    SaveStats(1);
  }
  EXPECT_EQ(tavtest::ReadFile(Slot(1, "stats.txt")), before);
  EXPECT_EQ(tavtest::ReadFile(Slot(1, "sis.txt")), sisBefore);
  EXPECT_FALSE(TAV_ExistFile((Slot(1, "stats.txt") + ".tmp").c_str()));
}

TEST_F(ProfileFilesGl, FlightCountersAndAchievementsSurviveTheExitPathAndARestart) {
  TAV_AchievementInit();
  ASSERT_TRUE(g_steam_achievements);
  activeprofile = 3;
  LoadStats(3);  // the profile choice
  TAV_AchievementLoad();
  stats[0] += 5400;  // an hour and a half flown
  stats[2] += 1;
  stats[10] = 1;     // tutorial done
  g_achievement.lazy_fox_seconds = 5400;
  g_achievement.veteran_seconds = 5400;
  SaveStatsOnExit();  // what FreeAndExit does first
  // The next start.
  ZeroProgress();
  TAV_AchievementReset(&g_achievement);
  LoadStats(3);
  ASSERT_TRUE(TAV_AchievementLoad());
  EXPECT_EQ(stats[0], 5400);
  EXPECT_EQ(stats[2], 1);
  EXPECT_EQ(stats[10], 1);
  EXPECT_EQ(g_achievement.lazy_fox_seconds, 5400);
  EXPECT_EQ(g_achievement.veteran_seconds, 5400);
  activeprofile = 0;
}

// Profile A has found sightseeing points, flown hours and earned achievement progress; B,
// created after it and then chosen, holds nothing of A, in memory or on disk. Deleting B while it
// is active and quitting leaves B's slot empty.
TEST_F(ProfileFilesGl, ANewProfileHoldsNothingOfTheOneBefore) {
  TAV_AchievementInit();
  ASSERT_TRUE(g_steam_achievements);
  snprintf(profile[1], sizeof profile[1], "Anna\n");
  snprintf(profile[2], sizeof profile[2], "!EMPTY!_");
  activeprofile = 1;
  LoadStats(1);
  TAV_AchievementLoad();
  sightpoints[1][4].visited = 1;
  sightpoints[5][99].visited = 1;
  stats[0] = 7200;
  stats[1] = 5;
  stats[5] = 300;
  stats[7] = 3;
  stats[8] = 3;
  stats[9] = 4;
  stats[10] = 1;
  numheli = 2;
  level = 3;
  g_mission.mission_number = 4;
  g_achievement.veteran_seconds = 7200;
  g_achievement.sightseer_count = 2;
  SaveStats(1);

  SetActiveProfile(2);  // a name is typed into the free slot
  CreateProfile(2, "Bert");
  EXPECT_EQ(tavtest::ReadText(Slot(2, "profile.txt")), "Bert\n");
  // Chosen at the next start: only its files speak.
  ZeroProgress();
  TAV_AchievementReset(&g_achievement);
  sightpoints[1][4].visited = 1;  // as A left memory
  g_achievement.veteran_seconds = 7200;
  activeprofile = 2;
  LoadStats(2);
  ASSERT_TRUE(TAV_AchievementLoad());
  for (int r = 0; r < 10; ++r)
    for (int i = 0; i < 100; ++i) ASSERT_EQ(sightpoints[r][i].visited, 0) << r << " " << i;
  for (int i : {0, 1, 2, 5, 7, 10}) EXPECT_EQ(stats[i], 0) << i;
  EXPECT_EQ(stats[8], 1);
  EXPECT_EQ(stats[9], 1);
  EXPECT_EQ(numheli, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(g_mission.mission_number, 1);
  EXPECT_EQ(g_achievement.veteran_seconds, 0);
  EXPECT_EQ(g_achievement.sightseer_count, 0);

  // Deleted while active, then the program quits from the profile screen.
  DeleteProfile(2);
  SaveStatsOnExit();
  EXPECT_FALSE(TAV_ExistFile(Slot(2, "stats.txt").c_str()));
  EXPECT_FALSE(TAV_ExistFile(Slot(2, "sis.txt").c_str()));
  g_achievement.veteran_seconds = 99;
  EXPECT_TRUE(TAV_AchievementLoad());  // the emptied file: no progress
  EXPECT_EQ(g_achievement.veteran_seconds, 0);
  activeprofile = 0;
}

// A sightseeing file shorter than the table (written when fewer maps were kept) leaves the rows it
// lacks unvisited, not as the profile read before left them.
TEST_F(ProfileFilesGl, AShortSightseeingFileKeepsNoFlagsOfTheProfileBefore) {
  ASSERT_TRUE(tavtest::WriteFile(Slot(3, "sis.txt"), std::vector<uint8_t>(200, 1)));
  sightpoints[1][5].visited = 0;
  sightpoints[4][5].visited = 1;
  LoadSightseingProfileData(3);
  EXPECT_EQ(sightpoints[1][5].visited, 1);
  EXPECT_EQ(sightpoints[4][5].visited, 0);
}

// Everything the program prints lands in the log between the log's own lines: a line, a printf
// and a line are all there, in that order (the redirection runs in a child process).
TEST_F(ProfileFiles, PrintedOutputAndLogLinesShareTheLog) {
  const std::string log = root_ + "TUVO/debug.txt";
  ASSERT_TRUE(tavtest::WriteFile(log, std::string("an old run's line\n")));
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!RedirectOutputToLog(log.c_str())) _exit(2);
    AddToLog("first line");
    printf("printed by the engine\n");
    AddToLog("third line");
    fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tavtest::ReadText(log), "first line\nprinted by the engine\nthird line\n");
}

// Once start-up has sent the error stream into the log, a line the player must read still reaches
// the terminal the game was started from, alone: the engine's own output stays in the log.
TEST_F(ProfileFiles, PlayerLinesStillReachTheTerminal) {
  const std::string log = root_ + "TUVO/debug.txt";
  const std::string terminal = root_ + "terminal.txt";
  ASSERT_TRUE(tavtest::WriteFile(terminal, std::string()));
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!freopen(terminal.c_str(), "a", stderr)) _exit(3);
    if (!RedirectOutputToLog(log.c_str())) _exit(2);
    fprintf(stderr, "engine noise\n");
    AddToLogAndStderr("cannot open a window: no display");
    fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tavtest::ReadText(terminal), "cannot open a window: no display\n");
  EXPECT_EQ(tavtest::ReadText(log), "engine noise\ncannot open a window: no display\n");
}

TEST_F(ProfileFiles, NamesKeepPrintableBytesOnly) {
  struct Case {
    std::string file;
    const char* name;
  } cases[] = {{"", "!EMPTY!_"},
               {"\n", "!EMPTY!_"},
               {"A\n", "A\n"},
               {"Pilot\n", "Pilot\n"},
               {"Pi\x01l\x1bot\n", "Pilot\n"},
               {"\x07\n", "!EMPTY!_"},
               {"LongerThanTenChars\n", "LongerThanT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(tavtest::WriteFile(Slot(6, "profile.txt"), c.file));
    CheckProfileName(6);
    EXPECT_STREQ(profile[6], c.name);
  }
  snprintf(profile[6], sizeof profile[6], "Ja\tne\x7f\n");
  SaveProfiles(6);
  EXPECT_EQ(tavtest::ReadText(Slot(6, "profile.txt")), "Jane\n");
  CheckProfileName(6);
  EXPECT_STREQ(profile[6], "Jane\n");
  SaveProfiles(6);  // a read name's line feed is not doubled
  EXPECT_EQ(tavtest::ReadText(Slot(6, "profile.txt")), "Jane\n");
}

TEST_F(ProfileFiles, KeyBindingsRoundTripAndDamagedFilesKeepTheMap) {
  g_player_input = new TAV_PlayerInput(ACTION_COUNT, 5);
  for (int a = 0; a < ACTION_COUNT; ++a)
    for (int c = 0; c < 3; ++c) g_player_input->SetIndex(a, c, (a + c) % 40);
  steeringtype = 1;
  SaveProfileKeybinds(5);
  const std::vector<uint8_t> file = tavtest::ReadFile(Slot(5, "keys.txt"));
  std::vector<uint8_t> golden = {'K', 'e', 'y', 'b', 'i', 'n', 'd', 's', ' ', 'v', '2', '.', '1', 0, 0};
  for (uint8_t b : I32s({1})) golden.push_back(b);
  for (int a = 0; a < ACTION_COUNT; ++a)
    for (int c = 0; c < 3; ++c)
      for (uint8_t b : I32s({(a + c) % 40})) golden.push_back(b);
  ASSERT_EQ(golden.size(), static_cast<size_t>(KEYS_FILE_SIZE));
  EXPECT_EQ(file, golden);
  EXPECT_FALSE(TAV_ExistFile(Slot(5, "keys_add.txt").c_str()));  // one joystick or none
  for (int a = 0; a < ACTION_COUNT; ++a)
    for (int c = 0; c < 3; ++c) g_player_input->SetIndex(a, c, 0);
  czyjoypad = true;  // a joystick column is in use, so the steering type stays
  EXPECT_TRUE(LoadProfileKeybinds(5));
  czyjoypad = false;
  EXPECT_EQ(steeringtype, 1);
  EXPECT_EQ(g_player_input->GetIndex(31, 2), (31 + 2) % 40);
  EXPECT_EQ(g_player_input->GetIndex(7, 0), 7);

  // Capital letters in the header are accepted; codes out of their column's range stay unbound.
  std::vector<uint8_t> upper = file;
  memcpy(upper.data(), "KEYBINDS V2.1", 13);
  int32_t bad = 5000;
  memcpy(upper.data() + 19, &bad, 4);  // action 0, keyboard column
  ASSERT_TRUE(tavtest::WriteFile(Slot(5, "keys.txt"), upper));
  EXPECT_TRUE(LoadProfileKeybinds(5));
  EXPECT_EQ(g_player_input->GetIndex(0, 0), 0);
  EXPECT_EQ(steeringtype, 0);  // no pad or joystick in use
  EXPECT_NE(Log().find("keys.txt: binding codes out of range"), std::string::npos);

  // A header without its terminating bytes, a foreign header and a short file change nothing.
  g_player_input->SetIndex(3, 0, 33);
  std::vector<uint8_t> unterminated = file;
  memcpy(unterminated.data() + 13, "XY", 2);
  std::vector<uint8_t> shortFile(file.begin(), file.begin() + 200);
  for (const auto& bytes : {unterminated, std::vector<uint8_t>(file.size(), 'K'), shortFile}) {
    ASSERT_TRUE(tavtest::WriteFile(Slot(5, "keys.txt"), bytes));
    EXPECT_FALSE(LoadProfileKeybinds(5));
    EXPECT_EQ(g_player_input->GetIndex(3, 0), 33);
  }
  remove(Slot(5, "keys.txt").c_str());
  EXPECT_FALSE(LoadProfileKeybinds(5));

  // Version 2.0: 31 actions, and the mouse-mode action gets its defaults.
  std::vector<uint8_t> old(file.begin(), file.begin() + KEYS_V20_FILE_SIZE);
  memcpy(old.data(), "Keybinds v2.0", 13);
  ASSERT_TRUE(tavtest::WriteFile(Slot(5, "keys.txt"), old));
  EXPECT_TRUE(LoadProfileKeybinds(5));
  EXPECT_EQ(g_player_input->GetIndex(ACTION_MOUSE_MODE, 0), 5);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_MOUSE_MODE, 1), 16);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_MOUSE_MODE, 2), 0);
}

TEST_F(ProfileFiles, ExtraJoystickColumnsAreChecked) {
  g_player_input = new TAV_PlayerInput(ACTION_COUNT, 5);  // joysticks 1 and 2 (column 3), pad
  g_joypad_max = 3;
  g_joypad_state[0] = 3;
  g_player_input->SetIndex(0, 3, 12);
  g_joypad_state[1] = 1;
  SaveProfileKeybinds(8);
  const std::vector<uint8_t> add = tavtest::ReadFile(Slot(8, "keys_add.txt"));
  ASSERT_EQ(add.size(), static_cast<size_t>(KEYS_ADD_FILE_SIZE));
  g_joypad_state[0] = 0;
  g_player_input->SetIndex(0, 3, 0);
  EXPECT_TRUE(LoadProfileKeybinds(8));
  EXPECT_EQ(g_joypad_state[0], 3);
  EXPECT_EQ(g_player_input->GetIndex(0, 3), 12);
  EXPECT_EQ(g_joypad_state[1], 1);
  // Columns past the map, the game pad's column and negative ones are not taken.
  for (int32_t column : {2, 5, 99, -1, INT_MIN}) {
    SCOPED_TRACE(column);
    std::vector<uint8_t> bytes = add;
    memcpy(bytes.data() + 19 + 8 * 4, &column, 4);  // action 4
    int32_t code = 7;
    memcpy(bytes.data() + 23 + 8 * 4, &code, 4);
    EXPECT_TRUE(KeybindsAddFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(g_joypad_state[4], 0);
  }
  EXPECT_FALSE(KeybindsAddFromBytes(add.data(), 100));
}

TEST_F(ProfileFiles, DeleteEmptiesTheSlot) {
  for (const char* name : {"quick.bin", "slot0.bin", "slot9.bin", "keys.txt", "keys_add.txt", "stats.txt", "sis.txt"})
    ASSERT_TRUE(tavtest::WriteFile(Slot(2, name), std::string("x")));
  ASSERT_TRUE(tavtest::WriteFile(Slot(2, "profile.txt"), std::string("Pilot\n")));
  DeleteProfile(2);
  for (const char* name : {"quick.bin", "slot0.bin", "slot9.bin", "keys.txt", "keys_add.txt", "stats.txt", "sis.txt"})
    EXPECT_FALSE(TAV_ExistFile(Slot(2, name).c_str())) << name;
  EXPECT_EQ(tavtest::ReadText(Slot(2, "profile.txt")), "");
  EXPECT_TRUE(TAV_ExistFile(Slot(2, "acz.bin").c_str()));
  CheckProfileName(2);
  EXPECT_STREQ(profile[2], "!EMPTY!_");
}

}  // namespace
