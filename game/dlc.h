// The extra-aircraft content list "data/dlc1.txt": "#plane <name>" lines naming the aeroplane
// definitions the hangar offers. Leans on the keyword-line reader of the loader.
#pragma once

constexpr int DLC_MAX_PLANES = 100;

struct t_heli_dlc {
  bool available;            // the list names at least one aeroplane
  bool active;               // the player flies an aeroplane (set by the hangar)
  char* names[DLC_MAX_PLANES];  // heap copies of the definition names
  int selected;              // chosen aeroplane
  int count;                 // names in use
};
extern t_heli_dlc g_heli_dlc;

void DLC_Reset();
void DLC_CheckFile();
// One line: true when it is a "#plane" line with a name (stored when there is room).
bool DLC_AirplaneGetList(char* line, int length);
// Reads another list file; true when it named at least one aeroplane. available is untouched.
bool DLC_Airplane1(const char* path);
void DLC_Free();
void DLC_AirplaneFreeList();
