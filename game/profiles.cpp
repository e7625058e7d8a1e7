// Per-user folder tree "<data folder>/TUVO" with the log, the options file and ten profile slots,
// and the active profile's progress counters. Leans on the engine's per-user folder and file
// helpers and on the log.
#include "profiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "menu.h"
#include "startup.h"
#include "tav.h"

namespace {

void SlotPath(char* out, size_t size, int slot, const char* name) {
  snprintf(out, size, "%s/TUVO/%d/%s", szPathfolder, slot, name);
}

void Touch(const char* path) {
  FILE* f = fopen(path, "a");
  if (f) fclose(f);
}

bool ValidSlot(int slot) { return slot >= 0 && slot <= 9; }

}  // namespace

void CheckProfilesDir() {
  char base[TAV_MAX_PATH];
  if (!TAV_GetSystemPath(base, sizeof base) || strlen(base) >= sizeof szPathfolder - 40) {
    // No usable per-user folder: keep the files beside the program.
    snprintf(base, sizeof base, ".");
  }
  snprintf(szPathfolder, sizeof szPathfolder, "%s", base);
  char path[512];
  snprintf(path, sizeof path, "%s/TUVO", szPathfolder);
  TAV_CreateDirectory(path);
  for (int slot = 0; slot < 10; ++slot) {
    snprintf(path, sizeof path, "%s/TUVO/%d", szPathfolder, slot);
    TAV_CreateDirectory(path);
    SlotPath(path, sizeof path, slot, "profile.txt");
    Touch(path);
    SlotPath(path, sizeof path, slot, "stats.txt");
    Touch(path);
    SlotPath(path, sizeof path, slot, "sis.txt");
    Touch(path);
  }
  snprintf(path, sizeof path, "%s/TUVO/debug.txt", szPathfolder);
  if (!TAV_ExistFile(path)) Touch(path);
  snprintf(path, sizeof path, "%s/TUVO/ini.gam", szPathfolder);
  if (!TAV_ExistFile(path)) {
    FILE* f = fopen(path, "wb");
    if (f) {
      int32_t ints[12] = {scwidth,    scheight,   fullscreen ? 1 : 0, antialias == -1 ? 0 : (antialias == 0 ? 1 : 2),
                          anisotropy ? 1 : 0, showbloom ? 1 : 0, GFXDETAILS, DRAWRANGE,
                          mousesens, invertyaxis ? 1 : 0, maxlevels, showmotionblur ? 1 : 0};
      fwrite(ints, 4, 12, f);
      fwrite(&soundvolume, 4, 1, f);
      fwrite(&musicvolume, 4, 1, f);
      int32_t tail[2] = {texturedetails, showdof ? 1 : 0};
      fwrite(tail, 4, 2, f);
      fclose(f);
    }
  }
  // Everything the program prints lands in the log, which starts empty at every run.
  snprintf(path, sizeof path, "%s/TUVO/debug.txt", szPathfolder);
  if (!freopen(path, "w", stdout)) return;
  if (!freopen(path, "a", stderr)) return;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  setvbuf(stderr, nullptr, _IONBF, 0);
}

void CheckProfileName(int slot) {
  if (!ValidSlot(slot)) return;
  char path[512];
  SlotPath(path, sizeof path, slot, "profile.txt");
  FILE* f = fopen(path, "r");
  if (!f) return;
  char line[12] = "";
  if (!fgets(line, sizeof line, f)) line[0] = 0;
  fclose(f);
  if (strlen(line) < 2)
    snprintf(profile[slot], sizeof profile[slot], "!EMPTY!_");
  else
    snprintf(profile[slot], sizeof profile[slot], "%s", line);
}

void SaveProfiles(int slot) {
  if (!ValidSlot(slot)) return;
  char path[512];
  SlotPath(path, sizeof path, slot, "profile.txt");
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%s\n", profile[slot]);
  fclose(f);
}

void LoadStats(int slot) {
  if (!ValidSlot(slot)) return;
  char path[512];
  SlotPath(path, sizeof path, slot, "stats.txt");
  FILE* f = fopen(path, "rb");
  if (!f) {
    AddToLog("no stats.txt");
    return;
  }
  int32_t v[14];
  size_t n = fread(v, 4, 14, f);
  fclose(f);
  // A field past the end of a short file leaves its value unchanged.
  int32_t* targets[14] = {&numheli, &stats[0], &stats[6], &stats[1], &stats[2], &stats[5], &stats[4],
                          &stats[7], &stats[8], &level,    &stats[9], nullptr,   &stats[3], &stats[10]};
  for (size_t i = 0; i < n; ++i)
    if (targets[i]) *targets[i] = v[i];
  if (numheli < 0 || numheli > 8) numheli = 0;
  if (level < 1 || level > 6) level = 1;
}

void SaveStats(int slot) {
  if (!ValidSlot(slot)) return;
  char path[512];
  SlotPath(path, sizeof path, slot, "stats.txt");
  FILE* f = fopen(path, "wb");
  if (!f) return;
  int32_t heli = numheli < stats[7] ? numheli : stats[7];
  int32_t v[14] = {heli,     stats[0], stats[6], stats[1], stats[2], stats[5], stats[4],
                   stats[7], stats[8], level,    stats[9], 0,        stats[3], stats[10]};
  fwrite(v, 4, 14, f);
  fclose(f);
}

// Key bindings stay at the action map's defaults in this build.
bool LoadProfileKeybinds(int) { return false; }
void SaveProfileKeybinds(int) {}
