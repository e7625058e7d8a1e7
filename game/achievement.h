// Achievements: the record of the active profile's progress (counters, reached tiers and
// thresholds of fourteen families), the table handed to the store client, the per-profile file
// acz.bin (an 85-byte gzip stream) and the per-frame evaluation that unlocks tiers. Leans on the
// store client of the platform layer, zlib, the profile globals and, for the per-frame
// measurements, the helicopter, the pilot, the terrain and the map buildings.
#pragma once

#include <cstddef>
#include <zlib.h>

#include "TAV_Steam.h"
#include "dMatrix.h"

#define TAV_ACHIEVEMENT_MAX 36
#define TAV_ACHIEVEMENT_FILE_SIZE 85

struct TAV_Achievement {
  int lazy_fox_seconds;
  bool lazy_fox_done[3];
  int lazy_fox_tier[3];
  bool gamer_done[3];
  int gamer_tier[3];
  int progress;
  bool master_flag;
  bool master_done;
  int master_tier;
  bool undecided_done;
  bool undecided_flown[9];
  bool hard_way_armed;
  int hard_way_count;
  bool hard_way_done[3];
  int hard_way_tier[3];
  int veteran_seconds;
  bool veteran_done;
  int veteran_tier;
  int transporter_count;
  bool transporter_done[3];
  int transporter_tier[3];
  int flying_low_seconds[3];
  bool flying_low_done[3];
  int flying_low_tier[3];
  float flying_low_height[3];
  float flying_low_speed[3];
  int perfectionist_count;
  bool perfectionist_done[3];
  int perfectionist_tier[3];
  int tourist_seconds;
  bool tourist_done[3];
  int tourist_tier[3];
  int like_a_boss_count;
  bool like_a_boss_done[3];
  int like_a_boss_tier[3];
  int target_practice_count;
  bool target_practice_flag;
  bool target_practice_done[3];
  int target_practice_tier[3];
  int sightseer_count;
  bool sightseer_done[3];
  int sightseer_tier[3];
  int balls_of_steel_count;
  bool balls_of_steel_done[3];
  int balls_of_steel_tier[3];
};

extern TAV_Achievement g_achievement;
extern t_store_achievement g_Achievements[TAV_ACHIEVEMENT_MAX];
extern bool g_steam;               // the store client was started
extern bool g_steam_achievements;  // the store client accepted the table: report and save

// Starts the store client on the first call and resets g_achievement.
void TAV_AchievementInit();
// Per-frame measurements and unlocks (the frame loop passes &g_achievement).
void TAV_AchievementUpdate(TAV_Achievement* a);
// Reports store row id (0..35) and saves the record, while the store interface is active.
void TAV_SetAchievement(int id);
// Whether the helicopter with body matrix heli is under the bridge that is map building
// `building`, whose lowest point is at world height `height`.
bool UnderTheBridge(dMatrix heli, int building, float height);
// The active profile's acz.bin into g_achievement; false (record reset) when it is missing or
// rejected.
bool TAV_AchievementLoad();
// g_achievement into the active profile's acz.bin; false when it cannot be written.
bool TAV_AchievementSave();
// Replaces profile `profile`'s acz.bin by an empty gzip stream.
bool TAV_AchievementDelete(int profile);

// ---- Pieces of the above, usable on their own ----
// Reset values of the record (what TAV_AchievementInit sets), without touching the store client.
void TAV_AchievementReset(TAV_Achievement* a);
// "<folder>/TUVO/<profile>/acz.bin"; false for a profile outside 0..9 or a path that does not fit.
bool TAV_AchievementPath(char* path, size_t size, const char* folder, int profile);
// The 85 saved bytes of a record, in file order.
void TAV_AchievementToBytes(const TAV_Achievement* a, unsigned char out[TAV_ACHIEVEMENT_FILE_SIZE]);
// Reads the saved bytes into a record; false (record untouched) when a flag byte is not 0 or 1 or
// a counter is negative.
bool TAV_AchievementFromBytes(TAV_Achievement* a, const unsigned char in[TAV_ACHIEVEMENT_FILE_SIZE]);
// File forms of load, save and delete. Loading resets the record first; an empty stream loads as
// a reset record (true); a short, long, foreign or damaged one is rejected with a log line (false,
// record reset). Saving writes a temporary file and renames it over the old one.
bool TAV_AchievementLoadFile(TAV_Achievement* a, const char* path);
bool TAV_AchievementSaveFile(const TAV_Achievement* a, const char* path);
bool TAV_AchievementDeleteFile(const char* path);

// The tier chain: at most one tier per call, top tier first; ids i1 < i2 < i3.
void TAV_AchievementTierChain(int count, const int tier[3], bool done[3], int i1, int i2, int i3);

// What TAV_AchievementUpdate measures in the world, handed to the evaluation.
struct t_achievement_frame {
  float height;         // fuselage height above ground (sea counts as 0)
  float speed;          // forward speed, display units
  bool autohover;
  bool touching;        // the fuselage touches something
  bool pilot_on_foot;   // g_player_active
  bool engine_on;
  bool free_flight;     // czyfreefly
  int heli_type;        // numheli
  int stats_map;        // stats[8]
  int stats_mission;    // stats[9]
  int sightseen;        // visited sightseeing points on the unlocked maps
  int map;              // current map (level)
  int bridges;          // bridges of the current map (0..3)
  bool under_bridge[3]; // UnderTheBridge result per bridge
};
// Advances the counters and unlocks tiers for one frame of length g_rt (frame units).
void TAV_AchievementEvaluate(TAV_Achievement* a, const t_achievement_frame& f, float rt);
// Starts the per-run state (tick accumulators, bridge latches) afresh.
void TAV_AchievementResetFrameState();
// Bridges of a map: building numbers and height limits; returns their number (0..3).
int TAV_AchievementBridges(int map, int building[3], float height[3]);

// Per-family functions: Init clears the family and stores its thresholds; Load and Save read and
// write the family's bytes of acz.bin in file order.
void TAV_AchievementLazyFoxInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementLazyFoxLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementLazyFoxSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementGamerInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementGamerLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementGamerSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementMasterInit(TAV_Achievement* a, int threshold);
void TAV_AchievementMasterLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementMasterSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementUndecidedInit(TAV_Achievement* a);
void TAV_AchievementUndecidedLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementUndecidedSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementILikeItTheHardWayInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementILikeItTheHardWayLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementILikeItTheHardWaySave(TAV_Achievement* a, gzFile f);
void TAV_AchievementVeteranInit(TAV_Achievement* a, int threshold);
void TAV_AchievementVeteranLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementVeteranSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementTheTransporterInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementTheTransporterLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementTheTransporterSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementFlyingLowInit(TAV_Achievement* a, int t1, int t2, int t3, float h1, float h2,
                                  float h3, float s1, float s2, float s3);
void TAV_AchievementFlyingLowLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementFlyingLowSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementPerfectionstInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementPerfectionstLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementPerfectionstSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementTouristInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementTouristLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementTouristSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementLikeABossInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementLikeABossLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementLikeABossSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementTargetPracticeInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementTargetPracticeLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementTargetPracticeSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementSightseerInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementSightseerLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementSightseerSave(TAV_Achievement* a, gzFile f);
void TAV_AchievementBallsOfSteelInit(TAV_Achievement* a, int t1, int t2, int t3);
void TAV_AchievementBallsOfSteelLoad(TAV_Achievement* a, gzFile f);
void TAV_AchievementBallsOfSteelSave(TAV_Achievement* a, gzFile f);
