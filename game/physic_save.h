// Developer save slots: a snapshot of the flight (helicopter and pilot bodies, ships, camera,
// control state, mission clocks and part, fire grid) kept in memory and in per-profile files, one
// quick slot and nine numbered ones, driven by developer keys. Leans on the physics layer, the
// helicopter record and the profile folder.
#pragma once

// The developer keys (F5/F9, left Ctrl or Alt + 1..9); true when a snapshot was loaded and applied.
bool MemLoadSave();
// The quick slot in one call each.
void QuickSave();
void QuickLoad();
