// The extra-aircraft content list "data/dlc1.txt": "#plane <name>" lines, read through the
// loader's keyword-line reader. Leans on the text tokenizer and the log.
#include "dlc.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "init.h"
#include "loading.h"
#include "tav_string.h"

t_heli_dlc g_heli_dlc = {};

namespace {
void ListLine(char* line, int length, void* user) {
  if (DLC_AirplaneGetList(line, length)) *static_cast<bool*>(user) = true;
}
}  // namespace

void DLC_Reset() {
  g_heli_dlc.available = false;
  g_heli_dlc.active = false;
  g_heli_dlc.selected = 0;
  g_heli_dlc.count = 0;
}

bool DLC_AirplaneGetList(char* line, int length) {
  if (!line || length < 2) return false;
  char** words = nullptr;
  const int n = TAV_ExtractArgLine(line, &words);
  bool plane = n >= 2 && strcasecmp(words[0], "#plane") == 0;
  if (plane) {
    if (g_heli_dlc.count < DLC_MAX_PLANES) {
      g_heli_dlc.names[g_heli_dlc.count++] = strdup(words[1]);
    } else {
      AddToLog("dlc1.txt: more aircraft than the list holds, ignored:", g_heli_dlc.count);
      plane = false;
    }
  }
  if (words) TAV_FreeArgLine(words, n);
  return plane;
}

// The list is usable when it names at least one aeroplane, whatever its last line ends with.
bool DLC_Airplane1(const char* path) {
  bool any = false;
  ReadKeywordLines(path, ListLine, &any);
  return any;
}

void DLC_CheckFile() { g_heli_dlc.available = DLC_Airplane1("data/dlc1.txt"); }

void DLC_AirplaneFreeList() {
  for (int i = 0; i < DLC_MAX_PLANES; i++) {
    free(g_heli_dlc.names[i]);
    g_heli_dlc.names[i] = nullptr;
  }
  g_heli_dlc.selected = 0;
  g_heli_dlc.count = 0;
}

void DLC_Free() {
  DLC_AirplaneFreeList();
  g_heli_dlc.available = false;
  g_heli_dlc.active = false;
}
