// Per-user folder and profile files: the folder tree under the application-data folder, the log
// redirection, the active profile and its progress counters, and the slot files (name, statistics,
// sightseeing flags, key bindings). Leans on the engine's file helpers.
#pragma once

#include <cstddef>

extern char szPathfolder[288];  // the application-data folder; per-user paths are "%s/TUVO/..."
extern char profile[10][20];    // profile names; "!EMPTY!_" marks a free slot
extern int activeprofile;       // 0..9
extern int stats[11];           // progress counters; stats[6] holds a float (distance)

// stats.txt: 14 int32 (one float); keys.txt: 15-byte header, steering type, three codes per action.
constexpr int STATS_FILE_SIZE = 56;
constexpr int KEYS_HEADER_SIZE = 15;
constexpr int KEYS_FILE_SIZE = KEYS_HEADER_SIZE + 4 + 32 * 3 * 4;      // "Keybinds v2.1": 403
constexpr int KEYS_V20_FILE_SIZE = KEYS_HEADER_SIZE + 4 + 31 * 3 * 4;  // "Keybinds v2.0": 391
constexpr int KEYS_ADD_FILE_SIZE = KEYS_HEADER_SIZE + 4 + 32 * 2 * 4;  // 275
// Campaign tables the counters index: maps 1..6, nine missions a map, helicopter types 0..8.
constexpr int PROFILE_MAPS = 6;
constexpr int PROFILE_MISSIONS_PER_MAP = 9;
constexpr int PROFILE_HELI_TYPES = 9;
// Counters (missions, crashes, reputation...) far beyond any real play: stats.txt refuses values
// past them, so whatever adds to a counter holds it within.
constexpr int PROFILE_COUNTER_MAX = 1000000000;

// Makes the folder tree and default files and redirects stdout and stderr to the log.
void CheckProfilesDir();
// The folder tree and default files alone (no log redirection).
void MakeProfilesTree();
// Empties the log at `path` and sends the standard output and error streams there, appending.
bool RedirectOutputToLog(const char* path);
void CheckProfileName(int slot);
void SaveProfiles(int slot);
// Removes control bytes from a name (a trailing line feed too), in place.
void CleanProfileName(char* name);
// LoadSightseingProfileData, then stats.txt.
void LoadStats(int slot);
// sis.txt, stats.txt, and the achievement progress when the store accepted the table.
void SaveStats(int slot);
// SaveStats of the active profile, while its progress is the one in memory (it was loaded or
// created this run, and neither deleted nor left for another slot): every way out of the game
// calls it, so a flight's counters and achievement progress are not lost.
void SaveStatsOnExit();
// Makes `slot` the active profile (the profile screen, when a name is typed into a free slot).
void SetActiveProfile(int slot);
// A new profile's progress: counters 0, map 1, mission 1, helicopter 0, no sightseeing point
// found, no achievement progress.
void ResetProfileProgress();
// A profile named `name` in `slot`: its name, the key bindings in use and the reset progress.
void CreateProfile(int slot, const char* name);
// sis.txt of the slot into the sightseeing flags, then the map description and loading picture
// of the current map.
void LoadSightseingProfileData(int slot);
void SaveSightseingProfileData(int slot);
// Every sightseeing point of every map unvisited.
void ClearSightseeingFlags();
// Reads "keys.txt" (and "keys_add.txt" with more than one joystick) of the slot into the action
// map; true when keys.txt had a known header.
bool LoadProfileKeybinds(int slot);
void SaveProfileKeybinds(int slot);
bool LoadProfileKeybindsAdd(int slot);
void SaveProfileKeybindsAdd(int slot);
// Empties a slot: its name, saves, key files and statistics, and its achievement progress.
void DeleteProfile(int slot);

// The file bodies, for the readers above and the tests. Each checks every value: a field past the
// end leaves its value unchanged, a value outside its table gets its default and a log line.
// StatsFromBytes returns the number of values that fell back.
int StatsFromBytes(const unsigned char* data, size_t size);
void StatsToBytes(unsigned char out[STATS_FILE_SIZE]);
// keys.txt into the action map (all or nothing); false for a foreign header or a short file.
bool KeybindsFromBytes(const unsigned char* data, size_t size);
// keys_add.txt's columns and codes (all or nothing); false when nothing was taken.
bool KeybindsAddFromBytes(const unsigned char* data, size_t size);

// stats[6] as the float it holds.
float GetStatsDistance();
void SetStatsDistance(float d);
