// Achievement record, store table and the per-profile file acz.bin: reset values, the 85-byte
// layout, loading (checked, never carrying one profile's progress into another), saving through a
// temporary file, the per-family helpers and the unlock report. Leans on the store client, zlib,
// the profile globals and the log.
#include "achievement.h"

#include <cstdio>
#include <cstring>

#include "init.h"
#include "profiles.h"
#include "tav_sys.h"

// The active profile's record. TAV_AchievementLoad and TAV_AchievementSave move it to and from
// acz.bin, and every TAV_AchievementInit resets it.
TAV_Achievement g_achievement;
bool g_steam = false;
bool g_steam_achievements = false;

// Each row holds its index, the name sent to the store and the display name; the last three
// members start as an empty string, false and 0.
#define ACH_ROW(i, api, name) {i, api, name, "", false, 0}
// Rows are in id order, so the ids 0..35 passed to TAV_SetAchievement index this table directly
// and must keep matching the ids used by TAV_AchievementEvaluate.
t_store_achievement g_Achievements[TAV_ACHIEVEMENT_MAX] = {
    ACH_ROW(0, "ACH_LAZY_FOX_I", "Lazy Fox I"),
    ACH_ROW(1, "ACH_LAZY_FOX_II", "Lazy Fox II"),
    ACH_ROW(2, "ACH_LAZY_FOX_III", "Lazy Fox III"),
    ACH_ROW(3, "ACH_GAMER_I", "Gamer I"),
    ACH_ROW(4, "ACH_GAMER_II", "Gamer II"),
    ACH_ROW(5, "ACH_GAMER_III", "Gamer III"),
    ACH_ROW(6, "ACH_MASTER", "Master"),
    ACH_ROW(7, "ACH_UNDECIDED", "Undecided"),
    ACH_ROW(8, "ACH_I_LIKE_IT_THE_HARD_WAY_I", "I Like it the hard way I"),
    ACH_ROW(9, "ACH_I_LIKE_IT_THE_HARD_WAY_II", "I Like it the hard way II"),
    ACH_ROW(10, "ACH_I_LIKE_IT_THE_HARD_WAY_III", "I Like it the hard way III"),
    ACH_ROW(11, "ACH_VETERAN", "Veteran"),
    ACH_ROW(12, "ACH_THE_TRANSPORTER_I", "The Transporter I"),
    ACH_ROW(13, "ACH_THE_TRANSPORTER_II", "The Transporter II"),
    ACH_ROW(14, "ACH_THE_TRANSPORTER_III", "The Transporter II"),
    ACH_ROW(15, "ACH_FLYIGHT_LOW_I", "Flyight Low I"),
    ACH_ROW(16, "ACH_FLYIGHT_LOW_II", "Flyight Low II"),
    ACH_ROW(17, "ACH_FLYIGHT_LOW_III", "Flyight Low III"),
    ACH_ROW(18, "ACH_PERFECTIONIST_I", "Perfectionist I"),
    ACH_ROW(19, "ACH_PERFECTIONIST_II", "Perfectionist II"),
    ACH_ROW(20, "ACH_PERFECTIONIST_III", "Perfectionist III"),
    ACH_ROW(21, "ACH_TOURIST_I", "Tourist I"),
    ACH_ROW(22, "ACH_TOURIST_II", "Tourist II"),
    ACH_ROW(23, "ACH_TOURIST_III", "Tourist III"),
    ACH_ROW(24, "ACH_LIKE_A_BOSS_I", "Like a Boss I"),
    ACH_ROW(25, "ACH_LIKE_A_BOSS_II", "Like a Boss II"),
    ACH_ROW(26, "ACH_LIKE_A_BOSS_III", "Like a Boss III"),
    ACH_ROW(27, "ACH_TARGET_PRACTICE_I", "Target Practice I"),
    ACH_ROW(28, "ACH_TARGET_PRACTICE_II", "Target Practice II"),
    ACH_ROW(29, "ACH_TARGET_PRACTICE_III", "Target Practice III"),
    ACH_ROW(30, "ACH_SIGHTSEER_I", "Sightseer I"),
    ACH_ROW(31, "ACH_SIGHTSEER_II", "Sightseer II"),
    ACH_ROW(32, "ACH_SIGHTSEER_III", "Sightseer III"),
    ACH_ROW(33, "ACH_BALLS_OF_STEEL_I", "Balls of Steel I"),
    ACH_ROW(34, "ACH_BALLS_OF_STEEL_II", "Balls of Steel II"),
    ACH_ROW(35, "ACH_BALLS_OF_STEEL_III", "Balls of Steel III"),
};
#undef ACH_ROW

namespace {

// The first TAV_AchievementInit clears this, so the store client is started at most once per run
// and later calls only reset the record.
bool first_open = true;

void Set3(int dst[3], int t1, int t2, int t3) {
  dst[0] = t1;
  dst[1] = t2;
  dst[2] = t3;
}

void Clear3(bool dst[3]) { dst[0] = dst[1] = dst[2] = false; }

// ---- Byte layout of acz.bin (little-endian, no gaps) ----
struct Cursor {
  // Only out is set when writing and only in when reading. pos counts bytes produced or consumed,
  // and ok drops to false on the first value out of range. No bounds are checked, so Walk must
  // touch exactly TAV_ACHIEVEMENT_FILE_SIZE bytes.
  unsigned char* out;
  const unsigned char* in;
  int pos;
  bool ok;
};

void PutFlags(Cursor& c, const bool* v, int n) {
  for (int i = 0; i < n; i++) c.out[c.pos++] = v[i] ? 1 : 0;
}

// Low byte first: 300 (0x12C) is written as 2C 01 00 00.
void PutInt(Cursor& c, int v) {
  unsigned int u = static_cast<unsigned int>(v);
  for (int i = 0; i < 4; i++) c.out[c.pos++] = static_cast<unsigned char>(u >> (8 * i));
}

void GetFlags(Cursor& c, bool* v, int n) {
  for (int i = 0; i < n; i++) {
    unsigned char b = c.in[c.pos++];
    // A byte other than 0 or 1 marks the whole read as bad, though it is still stored as true in
    // the record being filled.
    if (b > 1) c.ok = false;
    v[i] = b != 0;
  }
}

void GetInt(Cursor& c, int& v) {
  unsigned int u = 0;
  for (int i = 0; i < 4; i++) u |= static_cast<unsigned int>(c.in[c.pos++]) << (8 * i);
  v = static_cast<int>(u);
  // A top byte of 0x80 or more gives a negative int, which no saved counter may hold.
  if (v < 0) c.ok = false;
}

// The 25 fields in file order; one walker serves both directions.
template <typename Flags, typename Int, typename Rec>
void Walk(Rec* a, Flags flags, Int integer) {
  // Fifteen flag runs (45 bytes) and ten ints (40 bytes) make the 85 bytes. Thresholds, progress,
  // the armed and plain flags, and the Flying Low seconds, heights and speeds are not walked, so
  // after a load they always hold their reset values. Adding or reordering a call changes the file
  // layout and kFamilyStart.
  flags(a->lazy_fox_done, 3);
  integer(a->lazy_fox_seconds);
  flags(a->gamer_done, 3);
  flags(&a->master_done, 1);
  flags(&a->undecided_done, 1);
  flags(a->undecided_flown, 9);
  flags(a->hard_way_done, 3);
  integer(a->hard_way_count);
  flags(&a->veteran_done, 1);
  integer(a->veteran_seconds);
  flags(a->transporter_done, 3);
  integer(a->transporter_count);
  flags(a->flying_low_done, 3);
  flags(a->perfectionist_done, 3);
  integer(a->perfectionist_count);
  flags(a->tourist_done, 3);
  integer(a->tourist_seconds);
  flags(a->like_a_boss_done, 3);
  integer(a->like_a_boss_count);
  flags(a->target_practice_done, 3);
  integer(a->target_practice_count);
  flags(a->sightseer_done, 3);
  integer(a->sightseer_count);
  flags(a->balls_of_steel_done, 3);
  integer(a->balls_of_steel_count);
}

// Byte ranges of each family in the file.
enum Family {
  kLazyFox, kGamer, kMaster, kUndecided, kHardWay, kVeteran, kTransporter, kFlyingLow,
  kPerfectionist, kTourist, kLikeABoss, kTargetPractice, kSightseer, kBallsOfSteel
};
// Entry k is where family k starts and entry k+1 where it ends. For example, Undecided spans
// 11..21: one done flag plus nine flown flags. The final 85 must equal TAV_ACHIEVEMENT_FILE_SIZE.
const int kFamilyStart[] = {0, 7, 10, 11, 21, 28, 33, 40, 43, 50, 57, 64, 71, 78, 85};

void FamilySave(TAV_Achievement* a, gzFile f, Family fam) {
  if (!a || !f) return;
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE];
  // The whole record is serialized and only this family's slice is written, so the fourteen Save
  // helpers called in enum order on one stream write the same 85 bytes as TAV_AchievementToBytes.
  TAV_AchievementToBytes(a, bytes);
  int start = kFamilyStart[fam];
  gzwrite(f, bytes + start, static_cast<unsigned>(kFamilyStart[fam + 1] - start));
}

// Reads the family's bytes over the record; a short read or a bad value leaves it as it was.
void FamilyLoad(TAV_Achievement* a, gzFile f, Family fam) {
  if (!a || !f) return;
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE];
  // The other families' bytes come from the record itself, so the full parse below judges them as
  // they already stand, together with the newly read slice.
  TAV_AchievementToBytes(a, bytes);
  int start = kFamilyStart[fam];
  int len = kFamilyStart[fam + 1] - start;
  // The stream is read in sequence, so families must be loaded in the same order they were saved.
  if (gzread(f, bytes + start, static_cast<unsigned>(len)) != len) return;
  TAV_Achievement copy = *a;
  if (TAV_AchievementFromBytes(&copy, bytes)) *a = copy;
}

bool ProfilePath(char* path, size_t size, int profile) {
  return TAV_AchievementPath(path, size, szPathfolder, profile);
}

// Writes `length` bytes as a gzip stream to path + ".tmp", then renames it over path, so an
// interrupted write leaves the previous file whole.
bool WriteGzipAtomic(const char* path, const unsigned char* data, unsigned length) {
  // The eight extra bytes leave room for the ".tmp" suffix and its terminator after a path of up
  // to TAV_MAX_PATH.
  char tmp[TAV_MAX_PATH + 8];
  // A truncated temporary name is refused rather than written to a shortened path.
  if (snprintf(tmp, sizeof(tmp), "%s.tmp", path) >= static_cast<int>(sizeof(tmp))) return false;
  gzFile f = gzopen(tmp, "wb");
  if (!f) return false;
  bool ok = true;
  // With length 0 nothing is written, and closing still leaves an empty gzip stream, which
  // TAV_AchievementLoadFile accepts as zero progress.
  if (length > 0) ok = gzwrite(f, data, length) == static_cast<int>(length);
  // gzclose is evaluated first, so the handle is always closed and its flush result counted, even
  // after a failed write.
  ok = (gzclose(f) == Z_OK) && ok;
  if (ok) ok = TAV_RenameFile(tmp, path);
  // On any failure the temporary file is removed and the file at path is left as it was.
  if (!ok) TAV_DeleteFile(tmp);
  return ok;
}

}  // namespace

void TAV_AchievementLazyFoxInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->lazy_fox_seconds = 0;
  Clear3(a->lazy_fox_done);
  Set3(a->lazy_fox_tier, t1, t2, t3);
}
void TAV_AchievementGamerInit(TAV_Achievement* a, int t1, int t2, int t3) {
  Clear3(a->gamer_done);
  Set3(a->gamer_tier, t1, t2, t3);
}
void TAV_AchievementMasterInit(TAV_Achievement* a, int threshold) {
  a->progress = 0;
  a->master_flag = false;
  a->master_done = false;
  a->master_tier = threshold;
}
void TAV_AchievementUndecidedInit(TAV_Achievement* a) {
  a->undecided_done = false;
  for (bool& b : a->undecided_flown) b = false;
}
void TAV_AchievementILikeItTheHardWayInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->hard_way_count = 0;
  a->hard_way_armed = false;
  Clear3(a->hard_way_done);
  Set3(a->hard_way_tier, t1, t2, t3);
}
void TAV_AchievementVeteranInit(TAV_Achievement* a, int threshold) {
  a->veteran_seconds = 0;
  a->veteran_done = false;
  a->veteran_tier = threshold;
}
void TAV_AchievementTheTransporterInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->transporter_count = 0;
  Clear3(a->transporter_done);
  Set3(a->transporter_tier, t1, t2, t3);
}
// TAV_AchievementEvaluate counts a window's seconds only while the speed is above its speed and
// the height is below its height.
void TAV_AchievementFlyingLowInit(TAV_Achievement* a, int t1, int t2, int t3, float h1, float h2,
                                  float h3, float s1, float s2, float s3) {
  for (int& s : a->flying_low_seconds) s = 0;
  Clear3(a->flying_low_done);
  Set3(a->flying_low_tier, t1, t2, t3);
  a->flying_low_height[0] = h1;
  a->flying_low_height[1] = h2;
  a->flying_low_height[2] = h3;
  a->flying_low_speed[0] = s1;
  a->flying_low_speed[1] = s2;
  a->flying_low_speed[2] = s3;
}
void TAV_AchievementPerfectionstInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->perfectionist_count = 0;
  Clear3(a->perfectionist_done);
  Set3(a->perfectionist_tier, t1, t2, t3);
}
void TAV_AchievementTouristInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->tourist_seconds = 0;
  Clear3(a->tourist_done);
  Set3(a->tourist_tier, t1, t2, t3);
}
void TAV_AchievementLikeABossInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->like_a_boss_count = 0;
  Clear3(a->like_a_boss_done);
  Set3(a->like_a_boss_tier, t1, t2, t3);
}
void TAV_AchievementTargetPracticeInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->target_practice_count = 0;
  a->target_practice_flag = false;
  Clear3(a->target_practice_done);
  Set3(a->target_practice_tier, t1, t2, t3);
}
void TAV_AchievementSightseerInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->sightseer_count = 0;
  Clear3(a->sightseer_done);
  Set3(a->sightseer_tier, t1, t2, t3);
}
void TAV_AchievementBallsOfSteelInit(TAV_Achievement* a, int t1, int t2, int t3) {
  a->balls_of_steel_count = 0;
  Clear3(a->balls_of_steel_done);
  Set3(a->balls_of_steel_tier, t1, t2, t3);
}

// Generates the Load and Save pair for one family. Word must match the names declared in
// achievement.h, including the spelling Perfectionst.
#define FAMILY_IO(Word, fam)                                                               \
  void TAV_Achievement##Word##Load(TAV_Achievement* a, gzFile f) { FamilyLoad(a, f, fam); } \
  void TAV_Achievement##Word##Save(TAV_Achievement* a, gzFile f) { FamilySave(a, f, fam); }
FAMILY_IO(LazyFox, kLazyFox)
FAMILY_IO(Gamer, kGamer)
FAMILY_IO(Master, kMaster)
FAMILY_IO(Undecided, kUndecided)
FAMILY_IO(ILikeItTheHardWay, kHardWay)
FAMILY_IO(Veteran, kVeteran)
FAMILY_IO(TheTransporter, kTransporter)
FAMILY_IO(FlyingLow, kFlyingLow)
FAMILY_IO(Perfectionst, kPerfectionist)
FAMILY_IO(Tourist, kTourist)
FAMILY_IO(LikeABoss, kLikeABoss)
FAMILY_IO(TargetPractice, kTargetPractice)
FAMILY_IO(Sightseer, kSightseer)
FAMILY_IO(BallsOfSteel, kBallsOfSteel)
#undef FAMILY_IO

void TAV_AchievementReset(TAV_Achievement* a) {
  if (!a) return;
  // Zeroes every member, including those no Init touches, before the families store their
  // thresholds.
  memset(a, 0, sizeof(*a));
  // Thresholds use the units TAV_AchievementEvaluate compares with them: minutes for Lazy Fox and
  // Tourist, hours for Veteran, percent for Gamer and Master, seconds for Flying Low and plain
  // counts for the rest.
  TAV_AchievementLazyFoxInit(a, 20, 40, 60);
  TAV_AchievementGamerInit(a, 25, 50, 75);
  TAV_AchievementMasterInit(a, 100);
  TAV_AchievementUndecidedInit(a);
  TAV_AchievementILikeItTheHardWayInit(a, 2, 5, 8);
  TAV_AchievementVeteranInit(a, 24);
  TAV_AchievementTheTransporterInit(a, 10, 20, 50);
  // Each of the three windows needs 10 seconds, below heights of 100, 80 and 80 and above speeds
  // of 60, 70 and 80.
  TAV_AchievementFlyingLowInit(a, 10, 10, 10, 100.0f, 80.0f, 80.0f, 60.0f, 70.0f, 80.0f);
  TAV_AchievementPerfectionstInit(a, 10, 15, 20);
  TAV_AchievementTouristInit(a, 30, 45, 60);
  TAV_AchievementLikeABossInit(a, 3, 5, 8);
  TAV_AchievementTargetPracticeInit(a, 1, 2, 3);
  TAV_AchievementSightseerInit(a, 10, 20, 30);
  TAV_AchievementBallsOfSteelInit(a, 1, 2, 3);
}

void TAV_AchievementInit() {
  if (first_open) {
    first_open = false;
    TAV_SteamInit();
    // g_steam is set whatever TAV_SteamInit does. Only g_steam_achievements depends on the table
    // being accepted, and it gates every report and save in TAV_SetAchievement.
    g_steam = true;
    if (TAV_SteamInitAchievements(g_Achievements, TAV_ACHIEVEMENT_MAX)) g_steam_achievements = true;
  }
  // This runs on every call, so a repeated Init wipes the progress held in memory.
  TAV_AchievementReset(&g_achievement);
}

void TAV_AchievementToBytes(const TAV_Achievement* a, unsigned char out[TAV_ACHIEVEMENT_FILE_SIZE]) {
  Cursor c{out, nullptr, 0, true};
  // Writing never clears ok, so its value goes unused here.
  Walk(a, [&](const bool* v, int n) { PutFlags(c, v, n); }, [&](int v) { PutInt(c, v); });
}

bool TAV_AchievementFromBytes(TAV_Achievement* a, const unsigned char in[TAV_ACHIEVEMENT_FILE_SIZE]) {
  // Walk fills a copy, so a changes only when every one of the 85 bytes is in range.
  TAV_Achievement copy = *a;
  Cursor c{nullptr, in, 0, true};
  Walk(&copy, [&](bool* v, int n) { GetFlags(c, v, n); }, [&](int& v) { GetInt(c, v); });
  if (!c.ok) return false;
  *a = copy;
  return true;
}

bool TAV_AchievementPath(char* path, size_t size, const char* folder, int profile) {
  if (!path || size == 0 || !folder || profile < 0 || profile > 9) return false;
  // For example, folder "save" and profile 3 give "save/TUVO/3/acz.bin".
  int n = snprintf(path, size, "%s/TUVO/%d/acz.bin", folder, profile);
  // snprintf returns the length it needed, so n equal to or beyond size means the path was cut
  // off.
  return n > 0 && static_cast<size_t>(n) < size;
}

bool TAV_AchievementLoadFile(TAV_Achievement* a, const char* path) {
  if (!a) return false;
  // Nothing of the record in memory (another profile's progress) may survive a load.
  TAV_AchievementReset(a);
  // The path is checked after the reset, so even a null path leaves the record at its reset
  // values.
  if (!path) return false;
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  // One spare byte lets an over-long stream show itself: a read of 86 bytes means more data
  // follows the record.
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE + 1];
  int n = gzread(f, bytes, sizeof(bytes));
  int err = Z_OK;
  // The error state is read before gzclose frees the handle.
  gzerror(f, &err);
  // zlib passes a file without a gzip header through as plain bytes. gzdirect reports that case,
  // and such a file is rejected even when its size is right.
  bool direct = gzdirect(f) != 0;
  int closed = gzclose(f);
  // An empty stream, such as TAV_AchievementDeleteFile writes, counts as success with the reset
  // record.
  if (n == 0 && err == Z_OK && closed == Z_OK) return true;  // an emptied profile: zero progress
  const char* problem = nullptr;
  // Checks run from the worst problem to the mildest, so a damaged stream is reported as damaged
  // even when its length is also wrong.
  if (n < 0 || err != Z_OK || closed != Z_OK)
    problem = "damaged";
  else if (direct)
    problem = "not a gzip stream";
  else if (n != TAV_ACHIEVEMENT_FILE_SIZE)
    problem = n < TAV_ACHIEVEMENT_FILE_SIZE ? "too short" : "too long";
  else if (!TAV_AchievementFromBytes(a, bytes))
    problem = "has values out of range";
  if (problem) {
    char line[LOG_LINE_SIZE];
    // %.200s caps the path so the line keeps room for the reason.
    snprintf(line, sizeof(line), "achievements file %.200s %s, progress reset", path, problem);
    AddToLog(line);
    TAV_AchievementReset(a);
    return false;
  }
  return true;
}

bool TAV_AchievementSaveFile(const TAV_Achievement* a, const char* path) {
  if (!a || !path) return false;
  unsigned char bytes[TAV_ACHIEVEMENT_FILE_SIZE];
  TAV_AchievementToBytes(a, bytes);
  return WriteGzipAtomic(path, bytes, TAV_ACHIEVEMENT_FILE_SIZE);
}

bool TAV_AchievementDeleteFile(const char* path) {
  if (!path) return false;
  // This writes an empty stream instead of removing the file, so a later load of this profile
  // succeeds with zero progress.
  return WriteGzipAtomic(path, nullptr, 0);
}

bool TAV_AchievementLoad() {
  char path[TAV_MAX_PATH];
  // An activeprofile outside 0..9, or a path too long to fit, also falls back to a reset record.
  if (!ProfilePath(path, sizeof(path), activeprofile)) {
    TAV_AchievementInit();
    return false;
  }
  // On failure LoadFile has already reset g_achievement. TAV_AchievementInit resets it again and
  // starts the store client only if no Init has run yet.
  if (!TAV_AchievementLoadFile(&g_achievement, path)) {
    TAV_AchievementInit();  // the store client is not started again
    return false;
  }
  return true;
}

bool TAV_AchievementSave() {
  char path[TAV_MAX_PATH];
  if (!ProfilePath(path, sizeof(path), activeprofile)) return false;
  return TAV_AchievementSaveFile(&g_achievement, path);
}

// Works on any profile 0..9, not only the active one.
bool TAV_AchievementDelete(int profile) {
  char path[TAV_MAX_PATH];
  if (!ProfilePath(path, sizeof(path), profile)) return false;
  return TAV_AchievementDeleteFile(path);
}

void TAV_SetAchievement(int id) {
  // Without an accepted table nothing is reported or saved here, so done flags set by callers stay
  // in memory only until something else calls TAV_AchievementSave.
  if (!g_steam_achievements || id < 0 || id >= TAV_ACHIEVEMENT_MAX) return;
  TAV_SteamSetAchievement(g_Achievements[id].api_name);
  // Saving after every report writes the just-set done flag to the active profile's file at once.
  TAV_AchievementSave();
}

void TAV_AchievementTierChain(int count, const int tier[3], bool done[3], int i1, int i2, int i3) {
  // Once the top tier is done the call returns at once, so any lower tier still unset stays unset.
  if (done[2]) return;
  // Take tiers {20, 40, 60} with no tier done. A count of 45 sets done[1] and reports i2. The next
  // call with 45 sets done[0] and reports i1. A count of 60 then sets done[2].
  if (count >= tier[2]) {
    done[2] = true;
    TAV_SetAchievement(i3);
  } else if (!done[1] && count >= tier[1]) {
    done[1] = true;
    TAV_SetAchievement(i2);
  } else if (!done[0] && count >= tier[0]) {
    done[0] = true;
    TAV_SetAchievement(i1);
  }
}
