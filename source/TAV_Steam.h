// Store client of the platform layer: the game hands it its achievement table once and reports
// unlocks by api name. This build has no store service, so the client keeps its own record: each
// unlocked api name is written once to "store_achievements.txt" in the per-user folder (TUVO) and
// announced on stderr, which the game redirects into its log. Leans on the engine's file helpers.
#pragma once

// One achievement row as the game hands it over; id equals the row index.
struct t_store_achievement {
  int id;
  const char* api_name;  // the store's identifier, reported as it stands
  char name[128];
  char description[256];
  bool achieved;         // set by the client for unlocked rows
  int icon;
};

// Starts the client; afterwards the other calls may be made. Safe to call again.
bool TAV_SteamInit();
// Takes the table (kept by pointer, not copied) and marks the rows already unlocked in the
// per-user record. False when the client is not started or the table is empty.
bool TAV_SteamInitAchievements(t_store_achievement* table, int count);
// Periodic work; nothing to do for the local record.
bool TAV_SteamUpdate();
// Unlocks one achievement by api name: the first unlock of a name is recorded and logged, later
// ones change nothing. False when not started or the name is not in the table.
bool TAV_SteamSetAchievement(const char* api_name);
// Releases the client; safe without a start and when called twice.
void TAV_SteamFree();

// Whether the client has been started and not freed.
bool TAV_SteamActive();
// The record file's path (for the game's tools and tests); false when no per-user folder.
bool TAV_SteamRecordPath(char* path, int size);

// The sequence of calls made on the client, one entry per call ("Init", "InitAchievements",
// "Update", "SetAchievement <api name>", "Free"), kept up to TAV_STEAM_CALL_MAX entries, for
// diagnostics and tests.
#define TAV_STEAM_CALL_MAX 256
int TAV_SteamCallCount();
const char* TAV_SteamCallName(int index);  // "" out of range
void TAV_SteamCallClear();
