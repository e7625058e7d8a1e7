// Per-user folder and profile files: the folder tree under the application-data folder, the log
// redirection, the active profile and its progress counters. Leans on the engine's file helpers.
#pragma once

extern char szPathfolder[288];  // the application-data folder; per-user paths are "%s/TUVO/..."
extern char profile[10][20];    // profile names; "!EMPTY!_" marks a free slot
extern int activeprofile;       // 0..9
extern int stats[11];           // progress counters; stats[6] holds a float (distance)

// Makes the folder tree and default files and redirects stdout and stderr to the log.
void CheckProfilesDir();
void CheckProfileName(int slot);
void SaveProfiles(int slot);
void LoadStats(int slot);
void SaveStats(int slot);
// Reads "keys.txt" of the slot into the action map; true when it had a known header.
bool LoadProfileKeybinds(int slot);
void SaveProfileKeybinds(int slot);
// stats[6] as the float it holds.
float GetStatsDistance();
void SetStatsDistance(float d);
