// Store client of the platform layer without a store service: unlocked api names are kept in a
// small text file of the per-user folder (one name per line) and announced on stderr. Leans on the
// engine's per-user folder and file helpers and the C library.
#include "TAV_Steam.h"

#include <cstdio>
#include <cstring>

#include "tav_sys.h"

namespace {

constexpr int kNameSize = 128;      // longest api name kept (longer names are refused)
constexpr int kRecordMax = 512;     // names the record file may hold; further lines are ignored

bool started = false;
t_store_achievement* table = nullptr;
int table_count = 0;

char calls[TAV_STEAM_CALL_MAX][kNameSize + 20];
int call_count = 0;

void Record(const char* call, const char* arg = nullptr) {
  if (call_count >= TAV_STEAM_CALL_MAX) return;
  if (arg)
    snprintf(calls[call_count], sizeof(calls[call_count]), "%s %s", call, arg);
  else
    snprintf(calls[call_count], sizeof(calls[call_count]), "%s", call);
  call_count++;
}

bool ValidName(const char* name) {
  if (!name || !name[0]) return false;
  size_t n = strnlen(name, kNameSize);
  if (n >= static_cast<size_t>(kNameSize)) return false;
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c <= ' ' || c >= 127) return false;  // one word per line in the record
  }
  return true;
}

int FindRow(const char* name) {
  if (!table || !name) return -1;
  for (int i = 0; i < table_count; i++)
    if (table[i].api_name && strcmp(table[i].api_name, name) == 0) return i;
  return -1;
}

// Whether `name` is a line of the record file.
bool InRecord(const char* name) {
  char path[TAV_MAX_PATH];
  if (!TAV_SteamRecordPath(path, sizeof(path))) return false;
  FILE* f = fopen(path, "r");
  if (!f) return false;
  char line[kNameSize + 2];
  bool found = false;
  int lines = 0;
  while (!found && lines < kRecordMax && fgets(line, sizeof(line), f)) {
    lines++;
    size_t n = strcspn(line, "\r\n");
    bool whole = line[n] != '\0' || feof(f);
    line[n] = '\0';
    if (!whole) {  // an over-long line: skip the rest of it
      int c;
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
      continue;
    }
    if (strcmp(line, name) == 0) found = true;
  }
  fclose(f);
  return found;
}

bool AppendRecord(const char* name) {
  char folder[TAV_MAX_PATH];
  if (!TAV_GetSystemPath(folder, sizeof(folder))) return false;
  char tuvo[TAV_MAX_PATH];
  if (snprintf(tuvo, sizeof(tuvo), "%s/TUVO", folder) >= static_cast<int>(sizeof(tuvo))) return false;
  if (!TAV_ExistDirectory(tuvo)) TAV_CreateDirectory(tuvo);
  char path[TAV_MAX_PATH];
  if (!TAV_SteamRecordPath(path, sizeof(path))) return false;
  FILE* f = fopen(path, "a");
  if (!f) return false;
  bool ok = fprintf(f, "%s\n", name) > 0;
  ok = (fclose(f) == 0) && ok;
  return ok;
}

}  // namespace

bool TAV_SteamRecordPath(char* path, int size) {
  if (!path || size <= 0) return false;
  char folder[TAV_MAX_PATH];
  if (!TAV_GetSystemPath(folder, sizeof(folder))) return false;
  int n = snprintf(path, static_cast<size_t>(size), "%s/TUVO/store_achievements.txt", folder);
  return n > 0 && n < size;
}

bool TAV_SteamInit() {
  Record("Init");
  started = true;
  return true;
}

bool TAV_SteamInitAchievements(t_store_achievement* rows, int count) {
  Record("InitAchievements");
  if (!started || !rows || count <= 0) return false;
  table = rows;
  table_count = count;
  for (int i = 0; i < table_count; i++)
    if (ValidName(table[i].api_name) && InRecord(table[i].api_name)) table[i].achieved = true;
  return true;
}

bool TAV_SteamUpdate() {
  Record("Update");
  return started;
}

bool TAV_SteamSetAchievement(const char* api_name) {
  Record("SetAchievement", ValidName(api_name) ? api_name : "?");
  if (!started || !ValidName(api_name)) return false;
  int row = FindRow(api_name);
  if (row < 0) {
    fprintf(stderr, "store: unknown achievement %s\n", api_name);
    return false;
  }
  if (table[row].achieved || InRecord(api_name)) {
    table[row].achieved = true;
    return true;
  }
  table[row].achieved = true;
  if (!AppendRecord(api_name)) fprintf(stderr, "store: cannot record achievement %s\n", api_name);
  fprintf(stderr, "store: achievement unlocked %s\n", api_name);
  fflush(stderr);
  return true;
}

void TAV_SteamFree() {
  Record("Free");
  started = false;
  table = nullptr;
  table_count = 0;
}

bool TAV_SteamActive() { return started; }

int TAV_SteamCallCount() { return call_count; }

const char* TAV_SteamCallName(int index) {
  if (index < 0 || index >= call_count) return "";
  return calls[index];
}

void TAV_SteamCallClear() { call_count = 0; }
