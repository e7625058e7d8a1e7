// Achievements: the store calls' order, the 85-byte acz.bin against a golden record, rejected and
// emptied files, atomic saving, every family's tier chain and the per-frame conditions.
#include <gtest/gtest.h>

#include <climits>

#include <cstring>
#include <string>
#include <vector>

#include "TAV_Steam.h"
#include "achievement.h"
#include "buildings.h"
#include "physic_world.h"
#include "startup.h"
#include "vehicles.h"
#include "profiles.h"
#include "tav_sys.h"
#include "test_util.h"

namespace {

// Builds the achievement path for one profile under szPathfolder. EXPECT is used because ASSERT
// cannot be used in a function that returns a value.
std::string ProfileFile(int profile) {
  char path[TAV_MAX_PATH];
  EXPECT_TRUE(TAV_AchievementPath(path, sizeof(path), szPathfolder, profile));
  return path;
}

// Points szPathfolder at the temp directory and creates TUVO/0 to TUVO/9, so every profile number
// used here has a folder.
void MakeProfileFolders() {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  std::string tuvo = tavtest::TempDir() + "/TUVO";
  TAV_CreateDirectory(tuvo.c_str());
  for (int p = 0; p < 10; p++) TAV_CreateDirectory((tuvo + "/" + std::to_string(p)).c_str());
}

// Api names reported to the store since the last clear.
std::vector<std::string> Reported() {
  // Keeps only the recorded "SetAchievement " calls and strips that 15-character prefix, leaving
  // the api names in call order.
  std::vector<std::string> out;
  for (int i = 0; i < TAV_SteamCallCount(); i++) {
    std::string c = TAV_SteamCallName(i);
    if (c.rfind("SetAchievement ", 0) == 0) out.push_back(c.substr(15));
  }
  return out;
}

// Turns achievement ids into api names, in the form Reported returns, so the two can be compared
// directly.
std::vector<std::string> Names(std::initializer_list<int> ids) {
  std::vector<std::string> out;
  for (int id : ids) out.push_back(g_Achievements[id].api_name);
  return out;
}

// Runs first: the start-up call opens the store client exactly once.
TEST(AchievementStore, CallsComeInOrder) {
  MakeProfileFolders();
  TAV_SteamCallClear();
  // Calling init twice records only one Init and one InitAchievements, so the second call starts
  // nothing.
  TAV_AchievementInit();
  TAV_AchievementInit();  // a second reset does not start the client again
  ASSERT_EQ(2, TAV_SteamCallCount());
  EXPECT_STREQ("Init", TAV_SteamCallName(0));
  EXPECT_STREQ("InitAchievements", TAV_SteamCallName(1));
  EXPECT_TRUE(g_steam);
  EXPECT_TRUE(g_steam_achievements);

  TAV_SteamCallClear();
  // The master flag plus these stats make one update report Gamer III and then Master, after the
  // store's Update call.
  g_achievement.master_flag = true;
  stats[8] = 6;
  stats[9] = 0;
  TAV_AchievementUpdate(&g_achievement);
  ASSERT_GE(TAV_SteamCallCount(), 2);
  EXPECT_STREQ("Update", TAV_SteamCallName(0));
  EXPECT_EQ(Names({5, 6}), Reported());  // Gamer III then Master
  // Reset so the stats do not carry into later tests.
  stats[8] = stats[9] = 0;

  // The unlock was saved at once.
  TAV_Achievement loaded;
  // The file read back is profile 0's, which shows the unlock was written during the update.
  activeprofile = 0;
  EXPECT_TRUE(TAV_AchievementLoadFile(&loaded, ProfileFile(0).c_str()));
  EXPECT_TRUE(loaded.master_done);
  EXPECT_TRUE(loaded.gamer_done[2]);

  // Out-of-range rows are ignored.
  TAV_SteamCallClear();
  // -1 and TAV_ACHIEVEMENT_MAX are both outside the rows, so no store call is made.
  TAV_SetAchievement(-1);
  TAV_SetAchievement(TAV_ACHIEVEMENT_MAX);
  EXPECT_EQ(0, TAV_SteamCallCount());
  // Resets the global record again for the tests that follow.
  TAV_AchievementInit();
}

TEST(AchievementTable, RowsAndResetValues) {
  for (int i = 0; i < TAV_ACHIEVEMENT_MAX; i++) {
    // Every row's id equals its position, with an empty description and icon 0. The names below
    // are checked exactly as stored.
    EXPECT_EQ(i, g_Achievements[i].id);
    EXPECT_STREQ("", g_Achievements[i].description);
    EXPECT_EQ(0, g_Achievements[i].icon);
  }
  EXPECT_STREQ("ACH_THE_TRANSPORTER_III", g_Achievements[14].api_name);
  EXPECT_STREQ("The Transporter II", g_Achievements[14].name);
  EXPECT_STREQ("ACH_FLYIGHT_LOW_II", g_Achievements[16].api_name);
  EXPECT_STREQ("I Like it the hard way III", g_Achievements[10].name);

  TAV_Achievement a;
  // The 0x5a filling makes any field that Reset skipped show up as nonzero garbage.
  memset(&a, 0x5a, sizeof(a));
  TAV_AchievementReset(&a);
  EXPECT_EQ(0, a.lazy_fox_seconds);
  EXPECT_EQ(60, a.lazy_fox_tier[2]);
  EXPECT_EQ(100, a.master_tier);
  EXPECT_EQ(24, a.veteran_tier);
  EXPECT_EQ(50, a.transporter_tier[2]);
  EXPECT_FLOAT_EQ(100.0f, a.flying_low_height[0]);
  EXPECT_FLOAT_EQ(80.0f, a.flying_low_speed[2]);
  EXPECT_EQ(8, a.like_a_boss_tier[2]);
  EXPECT_FALSE(a.undecided_flown[8]);
  EXPECT_FALSE(a.master_flag);
}

// A record with a distinct value in every saved field, and its 85 bytes.
TAV_Achievement GoldenRecord() {
  TAV_Achievement a;
  TAV_AchievementReset(&a);
  a.lazy_fox_done[1] = true;
  // Stored low byte first, so it appears as 04 03 02 01 in the golden bytes.
  a.lazy_fox_seconds = 0x01020304;
  a.gamer_done[0] = true;
  a.master_done = true;
  a.undecided_done = false;
  a.undecided_flown[0] = a.undecided_flown[8] = true;
  a.hard_way_done[2] = true;
  a.hard_way_count = 5;
  a.veteran_done = true;
  a.veteran_seconds = 86400;
  a.transporter_done[0] = a.transporter_done[1] = true;
  a.transporter_count = 21;
  a.flying_low_done[2] = true;
  a.perfectionist_done[0] = true;
  a.perfectionist_count = 300;
  a.tourist_done[1] = true;
  a.tourist_seconds = 2701;
  a.like_a_boss_done[0] = true;
  a.like_a_boss_count = 4;
  a.target_practice_done[2] = true;
  a.target_practice_count = 7;
  a.sightseer_done[0] = true;
  a.sightseer_count = 12;
  a.balls_of_steel_done[0] = a.balls_of_steel_done[1] = true;
  a.balls_of_steel_count = 0x7fffffff;
  // Not saved: must not show in the bytes.
  a.progress = 77;
  a.master_flag = true;
  a.hard_way_armed = true;
  a.flying_low_seconds[0] = 9;
  a.target_practice_flag = true;
  return a;
}

// Each family writes its done flags, one byte each, then its counter, where it has one, as 4 bytes
// low byte first. For example, perfectionist 300 = 0x012c gives 2c 01 00 00, and veteran 86400 =
// 0x15180 gives 80 51 01 00. The groups add up to 85 bytes.
const unsigned char kGolden[TAV_ACHIEVEMENT_FILE_SIZE] = {
    0, 1, 0, 0x04, 0x03, 0x02, 0x01,     // lazy fox
    1, 0, 0,                             // gamer
    1,                                   // master
    0,                                   // undecided
    1, 0, 0, 0, 0, 0, 0, 0, 1,           // undecided slots
    0, 0, 1, 5, 0, 0, 0,                 // hard way
    1, 0x80, 0x51, 0x01, 0x00,           // veteran
    1, 1, 0, 21, 0, 0, 0,                // transporter
    0, 0, 1,                             // flying low
    1, 0, 0, 0x2c, 0x01, 0, 0,           // perfectionist
    0, 1, 0, 0x8d, 0x0a, 0, 0,           // tourist
    1, 0, 0, 4, 0, 0, 0,                 // like a boss
    0, 0, 1, 7, 0, 0, 0,                 // target practice
    1, 0, 0, 12, 0, 0, 0,                // sightseer
    1, 1, 0, 0xff, 0xff, 0xff, 0x7f,     // balls of steel
};

TEST(AchievementFile, GoldenRoundTrip) {
  MakeProfileFolders();
  TAV_Achievement a = GoldenRecord();
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE];
  TAV_AchievementToBytes(&a, bytes);
  EXPECT_EQ(0, memcmp(kGolden, bytes, sizeof(bytes)));

  std::string path = ProfileFile(3);
  // The file on disk is gzip, and decompressed it is exactly the 85 bytes. No .tmp file is left
  // behind after the save.
  ASSERT_TRUE(TAV_AchievementSaveFile(&a, path.c_str()));
  std::vector<uint8_t> stored = tavtest::Gunzip(path);
  ASSERT_EQ(size_t(TAV_ACHIEVEMENT_FILE_SIZE), stored.size());
  EXPECT_EQ(0, memcmp(kGolden, stored.data(), stored.size()));
  EXPECT_FALSE(TAV_ExistFile((path + ".tmp").c_str()));

  TAV_Achievement b;
  ASSERT_TRUE(TAV_AchievementLoadFile(&b, path.c_str()));
  TAV_AchievementToBytes(&b, bytes);
  EXPECT_EQ(0, memcmp(kGolden, bytes, sizeof(bytes)));
  // Fields outside the file come back at their reset values.
  EXPECT_EQ(0, b.progress);
  EXPECT_FALSE(b.master_flag);
  EXPECT_FALSE(b.hard_way_armed);
  EXPECT_EQ(0, b.flying_low_seconds[0]);
  EXPECT_EQ(20, b.lazy_fox_tier[0]);

  // Through the profile functions.
  activeprofile = 3;
  g_achievement = a;
  ASSERT_TRUE(TAV_AchievementSave());
  TAV_AchievementReset(&g_achievement);
  ASSERT_TRUE(TAV_AchievementLoad());
  EXPECT_EQ(a.balls_of_steel_count, g_achievement.balls_of_steel_count);
  EXPECT_TRUE(g_achievement.undecided_flown[8]);
  activeprofile = 0;
}

// Each damaged file is loaded into a record full of progress. The load must fail and leave the
// record byte-equal to a fresh reset.
TEST(AchievementFile, RejectedFilesResetTheRecord) {
  MakeProfileFolders();
  std::string path = ProfileFile(4);
  std::vector<uint8_t> golden(kGolden, kGolden + TAV_ACHIEVEMENT_FILE_SIZE);
  std::vector<uint8_t> bad_flag = golden;
  // Byte 11 is the undecided flag; a flag byte must be 0 or 1.
  bad_flag[11] = 2;
  std::vector<uint8_t> negative = golden;
  negative[7 + 0] = 0;
  // Bytes 24 to 27 hold the hard way count low byte first, so 0x80 in its top byte makes the count
  // negative.
  negative[24 + 3] = 0x80;  // hard way count below zero
  std::vector<uint8_t> longer = golden;
  longer.push_back(0);
  std::vector<uint8_t> compressed;
  ASSERT_TRUE(tavtest::Gzip(path, golden));
  compressed = tavtest::ReadFile(path);
  std::vector<uint8_t> cut(compressed.begin(), compressed.begin() + compressed.size() / 2);
  std::vector<uint8_t> flipped = compressed;
  // The gzip trailer ends with the CRC-32 and then the 4-byte size, so size - 6 lands inside the
  // CRC.
  flipped[flipped.size() - 6] ^= 0xff;  // the stream's check sum no longer matches

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool gzip;
  } cases[] = {
      {"short stream", std::vector<uint8_t>(golden.begin(), golden.begin() + 40), true},
      {"one byte", std::vector<uint8_t>(1, 1), true},
      {"long stream", longer, true},
      {"flag byte 2", bad_flag, true},
      {"negative counter", negative, true},
      {"plain bytes", golden, false},
      {"cut gzip", cut, false},
      {"damaged gzip", flipped, false},
      {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gzip cases compress the bytes first. The rest are written raw, so even the correct 85 bytes
    // are refused when not compressed.
    if (c.gzip)
      ASSERT_TRUE(tavtest::Gzip(path, c.bytes));
    else
      ASSERT_TRUE(tavtest::WriteFile(path, c.bytes));
    TAV_Achievement a = GoldenRecord();  // the previous profile's progress
    // A changed threshold shows that a failed load resets thresholds too, not just the saved
    // fields.
    a.lazy_fox_tier[0] = 1;
    EXPECT_FALSE(TAV_AchievementLoadFile(&a, path.c_str()));
    TAV_Achievement reset;
    TAV_AchievementReset(&reset);
    EXPECT_EQ(0, memcmp(&reset, &a, sizeof(a)));
  }
  TAV_Achievement a = GoldenRecord();
  // A missing file fails the load and also resets the record.
  EXPECT_FALSE(TAV_AchievementLoadFile(&a, (path + ".missing").c_str()));
  EXPECT_EQ(0, a.balls_of_steel_count);
}

TEST(AchievementFile, DeleteLeavesAnEmptyStreamThatLoadsAsZero) {
  MakeProfileFolders();
  activeprofile = 5;
  g_achievement = GoldenRecord();
  ASSERT_TRUE(TAV_AchievementSave());
  // Deleting leaves an empty gzip stream rather than no file. Loading that stream succeeds and
  // gives the reset record.
  ASSERT_TRUE(TAV_AchievementDelete(5));
  EXPECT_TRUE(tavtest::Gunzip(ProfileFile(5)).empty());
  EXPECT_TRUE(TAV_AchievementLoad());
  TAV_Achievement reset;
  TAV_AchievementReset(&reset);
  EXPECT_EQ(0, memcmp(&reset, &g_achievement, sizeof(reset)));
  // Only profiles 0 to 9 can be deleted.
  EXPECT_FALSE(TAV_AchievementDelete(10));
  EXPECT_FALSE(TAV_AchievementDelete(-1));
  activeprofile = 0;
}

TEST(AchievementFile, FailedSaveKeepsThePreviousFile) {
  MakeProfileFolders();
  std::string path = ProfileFile(6);
  TAV_Achievement a = GoldenRecord();
  ASSERT_TRUE(TAV_AchievementSaveFile(&a, path.c_str()));
  // The temporary file cannot be created: the save fails and the old file stays whole.
  ASSERT_TRUE(TAV_CreateDirectory((path + ".tmp").c_str()));
  TAV_Achievement other;
  TAV_AchievementReset(&other);
  EXPECT_FALSE(TAV_AchievementSaveFile(&other, path.c_str()));
  TAV_Achievement back;
  ASSERT_TRUE(TAV_AchievementLoadFile(&back, path.c_str()));
  EXPECT_EQ(a.balls_of_steel_count, back.balls_of_steel_count);
  // A missing profile folder: nothing is created.
  std::string nowhere = tavtest::TempDir() + "/no/such/acz.bin";
  // When the folder is missing, both the save and the delete fail, and no file appears.
  EXPECT_FALSE(TAV_AchievementSaveFile(&a, nowhere.c_str()));
  EXPECT_FALSE(TAV_AchievementDeleteFile(nowhere.c_str()));
  EXPECT_FALSE(TAV_ExistFile(nowhere.c_str()));
}

TEST(AchievementFile, FamilyFunctionsUseTheFileLayout) {
  MakeProfileFolders();
  std::string path = tavtest::TempDir() + "/family.gz";
  TAV_Achievement a = GoldenRecord();
  gzFile f = gzopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  // Saving the families in this order gives exactly the golden layout. Loading in the same order
  // reads it back field by field.
  TAV_AchievementLazyFoxSave(&a, f);
  TAV_AchievementGamerSave(&a, f);
  TAV_AchievementMasterSave(&a, f);
  TAV_AchievementUndecidedSave(&a, f);
  TAV_AchievementILikeItTheHardWaySave(&a, f);
  TAV_AchievementVeteranSave(&a, f);
  TAV_AchievementTheTransporterSave(&a, f);
  TAV_AchievementFlyingLowSave(&a, f);
  TAV_AchievementPerfectionstSave(&a, f);
  TAV_AchievementTouristSave(&a, f);
  TAV_AchievementLikeABossSave(&a, f);
  TAV_AchievementTargetPracticeSave(&a, f);
  TAV_AchievementSightseerSave(&a, f);
  TAV_AchievementBallsOfSteelSave(&a, f);
  gzclose(f);
  std::vector<uint8_t> stored = tavtest::Gunzip(path);
  ASSERT_EQ(size_t(TAV_ACHIEVEMENT_FILE_SIZE), stored.size());
  EXPECT_EQ(0, memcmp(kGolden, stored.data(), stored.size()));

  TAV_Achievement b;
  TAV_AchievementReset(&b);
  f = gzopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  TAV_AchievementLazyFoxLoad(&b, f);
  TAV_AchievementGamerLoad(&b, f);
  TAV_AchievementMasterLoad(&b, f);
  TAV_AchievementUndecidedLoad(&b, f);
  TAV_AchievementILikeItTheHardWayLoad(&b, f);
  TAV_AchievementVeteranLoad(&b, f);
  TAV_AchievementTheTransporterLoad(&b, f);
  TAV_AchievementFlyingLowLoad(&b, f);
  TAV_AchievementPerfectionstLoad(&b, f);
  TAV_AchievementTouristLoad(&b, f);
  TAV_AchievementLikeABossLoad(&b, f);
  TAV_AchievementTargetPracticeLoad(&b, f);
  TAV_AchievementSightseerLoad(&b, f);
  TAV_AchievementBallsOfSteelLoad(&b, f);
  // The stream is already at its end, so this load leaves the record as it was.
  TAV_AchievementBallsOfSteelLoad(&b, f);  // past the end: unchanged
  gzclose(f);
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE];
  TAV_AchievementToBytes(&b, bytes);
  EXPECT_EQ(0, memcmp(kGolden, bytes, sizeof(bytes)));
}

// ---- Per-frame evaluation ----

class AchievementEval : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeProfileFolders();
    // Profile 9 keeps these files away from the other tests. The store is started only if no
    // earlier test started it.
    activeprofile = 9;
    if (!g_steam) TAV_AchievementInit();
    g_steam_achievements = true;
    TAV_AchievementReset(&a);
    TAV_AchievementResetFrameState();
    memset(&f, 0, sizeof(f));
    // A height of 500 keeps every flying-low window from counting, and heli_type -1 is not a
    // helicopter slot.
    f.height = 500.0f;
    f.heli_type = -1;
    TAV_SteamCallClear();
  }
  // With rt 60 each frame is one tick. With rt 1, 59 frames give no tick and 61 give one.
  void Frames(int n, float rt = 60.0f) {  // rt 60: one tick per frame
    for (int i = 0; i < n; i++) TAV_AchievementEvaluate(&a, f, rt);
  }
  TAV_Achievement a;
  t_achievement_frame f;
};

// Every counted family: its counter, flags, thresholds and ids.
struct ChainFamily {
  const char* name;
  int* (*counter)(TAV_Achievement&);
  bool* (*done)(TAV_Achievement&);
  int* (*tier)(TAV_Achievement&);
  int ids[3];
};

const ChainFamily kChains[] = {
    {"like a boss", [](TAV_Achievement& a) { return &a.like_a_boss_count; },
     [](TAV_Achievement& a) { return a.like_a_boss_done; }, [](TAV_Achievement& a) { return a.like_a_boss_tier; },
     {24, 25, 26}},
    {"perfectionist", [](TAV_Achievement& a) { return &a.perfectionist_count; },
     [](TAV_Achievement& a) { return a.perfectionist_done; },
     [](TAV_Achievement& a) { return a.perfectionist_tier; }, {18, 19, 20}},
    {"hard way", [](TAV_Achievement& a) { return &a.hard_way_count; },
     [](TAV_Achievement& a) { return a.hard_way_done; }, [](TAV_Achievement& a) { return a.hard_way_tier; },
     {8, 9, 10}},
    {"target practice", [](TAV_Achievement& a) { return &a.target_practice_count; },
     [](TAV_Achievement& a) { return a.target_practice_done; },
     [](TAV_Achievement& a) { return a.target_practice_tier; }, {27, 28, 29}},
    {"transporter", [](TAV_Achievement& a) { return &a.transporter_count; },
     [](TAV_Achievement& a) { return a.transporter_done; }, [](TAV_Achievement& a) { return a.transporter_tier; },
     {12, 13, 14}},
    {"balls of steel", [](TAV_Achievement& a) { return &a.balls_of_steel_count; },
     [](TAV_Achievement& a) { return a.balls_of_steel_done; },
     [](TAV_Achievement& a) { return a.balls_of_steel_tier; }, {33, 34, 35}},
};

TEST_F(AchievementEval, CountedFamiliesClimbTheirTiers) {
  for (const ChainFamily& fam : kChains) {
    SCOPED_TRACE(fam.name);
    TAV_AchievementReset(&a);
    TAV_SteamCallClear();
    int* tier = fam.tier(a);
    *fam.counter(a) = tier[0] - 1;
    Frames(1);
    EXPECT_TRUE(Reported().empty());
    *fam.counter(a) = tier[0];
    Frames(2);
    *fam.counter(a) = tier[1];
    Frames(2);
    *fam.counter(a) = tier[2];
    Frames(2);
    EXPECT_EQ(Names({fam.ids[0], fam.ids[1], fam.ids[2]}), Reported());
    for (int t = 0; t < 3; t++) EXPECT_TRUE(fam.done(a)[t]);
    // Reached: nothing is reported again.
    TAV_SteamCallClear();
    *fam.counter(a) = tier[2] + 10;
    Frames(2);
    EXPECT_TRUE(Reported().empty());

    // A counter already at the top unlocks only the top tier.
    TAV_AchievementReset(&a);
    TAV_SteamCallClear();
    *fam.counter(a) = fam.tier(a)[2];
    Frames(3);
    EXPECT_EQ(Names({fam.ids[2]}), Reported());
    EXPECT_FALSE(fam.done(a)[0]);
    EXPECT_FALSE(fam.done(a)[1]);
  }
}

TEST_F(AchievementEval, LazyFoxCountsWholeMinutesOnAutoHover) {
  f.autohover = true;
  // The first threshold, 20 minutes, is 1200 seconds, so 1199 one-second ticks report nothing.
  Frames(1199);
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(1199, a.lazy_fox_seconds);
  f.touching = true;  // resting on something does not count
  Frames(50);
  EXPECT_EQ(1199, a.lazy_fox_seconds);
  f.touching = false;
  // The 1200th second reports tier I. Two more blocks of 1200 reach 3600 seconds, the 60-minute
  // top tier.
  Frames(1);
  EXPECT_EQ(Names({0}), Reported());
  Frames(1200);
  Frames(1200);
  EXPECT_EQ(Names({0, 1, 2}), Reported());
}

// A file may hold a counter at the top of its range: the next tick keeps it there.
TEST_F(AchievementEval, CountersAtTheTopOfTheirRangeStayThere) {
  // These settings make the lazy fox, veteran and tourist counters tick in every frame.
  f.autohover = f.engine_on = f.free_flight = true;
  int* counters[] = {&a.lazy_fox_seconds, &a.veteran_seconds, &a.tourist_seconds};
  for (int* c : counters) *c = INT_MAX;
  Frames(3);
  for (int* c : counters) EXPECT_EQ(*c, INT_MAX);
  EXPECT_TRUE(a.lazy_fox_done[2]);
  EXPECT_TRUE(a.veteran_done);
}

TEST_F(AchievementEval, TickNeedsASecondOfFrames) {
  f.autohover = true;
  Frames(59, 1.0f);
  EXPECT_EQ(0, a.lazy_fox_seconds);
  Frames(2, 1.0f);
  EXPECT_EQ(1, a.lazy_fox_seconds);
}

TEST_F(AchievementEval, TouristAndVeteranAndGamer) {
  f.free_flight = true;
  // 30 minutes of free flight is 1800 ticks, which reports tourist id 21.
  Frames(30 * 60);
  EXPECT_EQ(Names({21}), Reported());
  EXPECT_EQ(30 * 60, a.tourist_seconds);

  TAV_SteamCallClear();
  f.free_flight = false;
  f.engine_on = true;
  // Two seconds short of 24 hours. One frame brings it to 86399, frames on foot add nothing, and
  // the next frame reaches 86400 and reports veteran id 11.
  a.veteran_seconds = 24 * 3600 - 2;
  Frames(1);
  f.pilot_on_foot = true;
  Frames(5);
  EXPECT_TRUE(Reported().empty());
  f.pilot_on_foot = false;
  Frames(1);
  EXPECT_EQ(Names({11}), Reported());

  TAV_SteamCallClear();
  f.stats_map = 3;
  f.stats_mission = 4;  // (18 + 4) * 100 / 45 = 48
  Frames(3);
  EXPECT_EQ(48, a.progress);
  EXPECT_EQ(Names({3}), Reported());
}

TEST_F(AchievementEval, MasterNeedsProgressAndFlag) {
  f.stats_map = 6;
  Frames(2);
  EXPECT_FALSE(a.master_done);
  EXPECT_EQ(100, a.progress);
  TAV_AchievementReset(&a);
  a.master_flag = true;
  f.stats_map = 5;
  f.stats_mission = 8;
  Frames(2);
  EXPECT_FALSE(a.master_done);
  f.stats_mission = 9;
  Frames(1);
  EXPECT_TRUE(a.master_done);
}

TEST_F(AchievementEval, UndecidedNeedsAllNineSlots) {
  f.engine_on = true;
  // Helicopter types 0 to 7 fill eight slots. 42 and -3 mark none, and free flight fills the last
  // slot.
  for (int type = 0; type < 8; type++) {
    f.heli_type = type;
    Frames(1);
  }
  f.heli_type = 42;  // not a slot
  Frames(1);
  f.heli_type = -3;
  Frames(1);
  EXPECT_FALSE(a.undecided_done);
  f.free_flight = true;
  Frames(1);
  EXPECT_TRUE(a.undecided_done);
  EXPECT_EQ(Names({7}), Reported());
}

TEST_F(AchievementEval, FlyingLowWindows) {
  f.engine_on = true;
  // Speed 81 and height 79 fall inside all three windows, so the tenth frame reports all three
  // tiers together.
  f.speed = 81.0f;
  f.height = 79.0f;
  Frames(9);
  EXPECT_TRUE(Reported().empty());
  Frames(1);
  EXPECT_EQ(Names({15, 16, 17}), Reported());

  // Tier III holding leaves tiers I and II alone; tier I alone resets II and III.
  TAV_AchievementReset(&a);
  a.flying_low_seconds[0] = 4;
  a.flying_low_seconds[1] = 3;
  Frames(2);
  EXPECT_EQ(2, a.flying_low_seconds[2]);
  EXPECT_EQ(4, a.flying_low_seconds[0]);
  EXPECT_EQ(3, a.flying_low_seconds[1]);
  f.speed = 65.0f;
  f.height = 90.0f;
  Frames(1);
  EXPECT_EQ(0, a.flying_low_seconds[2]);
  EXPECT_EQ(0, a.flying_low_seconds[1]);
  EXPECT_EQ(5, a.flying_low_seconds[0]);

  // Exactly 80 above the ground never counts for tiers II and III.
  TAV_AchievementReset(&a);
  TAV_SteamCallClear();
  f.speed = 90.0f;
  f.height = 80.0f;
  Frames(12);
  EXPECT_EQ(0, a.flying_low_seconds[2]);
  EXPECT_EQ(0, a.flying_low_seconds[1]);
  EXPECT_EQ(Names({15}), Reported());
}

TEST_F(AchievementEval, HardWayArmIsClearedOnAutoHover) {
  // An ordinary frame keeps hard_way_armed set; a frame on auto hover clears it.
  a.hard_way_armed = true;
  Frames(1);
  EXPECT_TRUE(a.hard_way_armed);
  f.autohover = true;
  Frames(1);
  EXPECT_FALSE(a.hard_way_armed);
}

TEST_F(AchievementEval, SightseerCountsOnlyInFreeFlight) {
  f.sightseen = 25;
  Frames(1);
  EXPECT_EQ(0, a.sightseer_count);
  f.free_flight = true;
  // The 25 sights count only in free flight. They pass two thresholds, reported higher tier first,
  // one per frame.
  Frames(2);
  EXPECT_EQ(25, a.sightseer_count);
  EXPECT_EQ(Names({31, 30}), Reported());  // the higher tier first, one per frame
}

TEST_F(AchievementEval, BridgePassesCountOncePerEntry) {
  // Map 2 has three bridges. A pass counts on the frame the helicopter goes from under none of
  // them to under at least one.
  f.map = 2;
  f.bridges = 3;
  f.under_bridge[0] = f.under_bridge[1] = true;  // two bridges in the same frame: one pass
  Frames(1);
  EXPECT_EQ(1, a.balls_of_steel_count);
  Frames(5);  // staying under adds nothing
  EXPECT_EQ(1, a.balls_of_steel_count);
  f.under_bridge[0] = false;
  Frames(1);
  f.under_bridge[1] = false;
  f.under_bridge[0] = true;
  Frames(1);  // entering another bridge in another frame
  EXPECT_EQ(2, a.balls_of_steel_count);
  f.under_bridge[0] = false;
  Frames(1);
  f.under_bridge[0] = true;
  Frames(1);
  EXPECT_EQ(3, a.balls_of_steel_count);
  EXPECT_EQ(Names({33, 34, 35}), Reported());

  int building[3];
  float height[3];
  // Lists each map's bridges, with building index and height: map 1 has one, map 2 has three, and
  // other maps have none.
  EXPECT_EQ(1, TAV_AchievementBridges(1, building, height));
  EXPECT_EQ(76, building[0]);
  EXPECT_EQ(3, TAV_AchievementBridges(2, building, height));
  EXPECT_EQ(314, building[2]);
  EXPECT_FLOAT_EQ(17.09f, height[2]);
  EXPECT_EQ(0, TAV_AchievementBridges(3, building, height));
  EXPECT_EQ(0, TAV_AchievementBridges(77, building, height));
}

TEST_F(AchievementEval, NothingIsReportedWhileTheStoreIsInactive) {
  g_steam_achievements = false;
  a.like_a_boss_count = 8;
  Frames(1);
  EXPECT_TRUE(a.like_a_boss_done[2]);
  EXPECT_TRUE(Reported().empty());
  g_steam_achievements = true;
}

TEST(AchievementBridge, UnderTheBridgeGeometry) {
  tavtest::PhysicWorld world;
  const int index = 3, type = 7;
  // Box half-extents of 30, 5 and 10 around (100, 20, 100) give a deck spanning x 70..130, y
  // 15..25 and z 90..110. The model box set below matches it.
  auto bridge = tavtest::MakeBox(world, btVector3(30, 5, 10), 0.0f, tavtest::At(100, 20, 100));
  ASSERT_TRUE(bridge && bridge->body);
  int saved_max = MAXBUILDINGS;
  // MAXBUILDINGS is lowered so that index + 1 is past the buildings; the original value is
  // restored at the end.
  MAXBUILDINGS = index + 1;
  building[index].type = type;
  g_physic_building[index].body = bridge.get();
  TAV_Ms3d_model& model = b_model[type];
  const float lo[3] = {-30, -5, -10}, hi[3] = {30, 5, 10};
  memcpy(model.box_min, lo, sizeof(lo));
  memcpy(model.box_max, hi, sizeof(hi));
  model.radius = 32.0f;
  vehicle[0].camera_dist = 20.0f;

  struct Case {
    const char* what;
    float x, y, z, limit;
    int index;
    bool under;
  } cases[] = {
      {"under the middle", 100, 10, 100, 25, index, true},
      {"under near one end", 125, 10, 105, 25, index, true},
      {"at the height limit", 100, 25, 100, 25, index, false},
      {"above the limit", 100, 30, 100, 25, index, false},
      {"beside the deck", 100, 10, 115, 25, index, false},
      {"far away", 400, 10, 100, 25, index, false},
      {"building without a body", 100, 10, 100, 25, index - 1, false},
      {"index past the buildings", 100, 10, 100, 25, index + 1, false},
      {"negative index", 100, 10, 100, 25, -1, false},
  };
  for (const Case& c : cases) {
    dMatrix heli = tavtest::At(c.x, c.y, c.z);
    EXPECT_EQ(c.under, UnderTheBridge(heli, c.index, c.limit)) << c.what;
  }

  // A bridge turned by 90 degrees spans z instead of x.
  dMatrix turned = dYawMatrix(90.0f * 0.017453292f);
  turned.posit = dVector(100, 20, 100, 1);
  TAV_PhysicBodySetMatrix(bridge->body, turned);
  EXPECT_TRUE(UnderTheBridge(tavtest::At(100, 10, 120), index, 25));
  EXPECT_FALSE(UnderTheBridge(tavtest::At(120, 10, 100), index, 25));

  // Globals are restored for the tests that follow.
  g_physic_building[index].body = nullptr;
  building[index].type = 0;
  MAXBUILDINGS = saved_max;
  memset(model.box_min, 0, sizeof(model.box_min));
  memset(model.box_max, 0, sizeof(model.box_max));
  model.radius = 0.0f;
}

}  // namespace
