// Per-user folder tree "<data folder>/TUVO" with the log, the options file and ten profile slots,
// and the slot files: the name, the statistics, the sightseeing flags and the key bindings. Every
// file is read back bounded and checked value by value (it may be damaged or edited), and every
// writer replaces its file whole, so a failed write keeps the old file. Leans on the engine's
// per-user folder and file helpers, the log, the options, the action map, the achievement file and
// the map and loading-picture reloads.
#include "profiles.h"

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PlayerInput.h"
#include "TAV_PlayerInput.h"
#include "achievement.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "startup.h"
#include "tav.h"
#include "tav_joypad.h"
#include "terrain.h"
#include "textfile.h"

namespace {

constexpr int kSlots = 10;
constexpr int kSightRows = 10;
constexpr int kSightPoints = 100;
// Counters far beyond any real play; a value past them is damage, and adding to it would overflow.
constexpr int32_t kCounterMax = PROFILE_COUNTER_MAX;
const char kKeysHeader[] = "Keybinds v2.1";

bool s_profile_loaded = false;  // the active profile's progress is in memory

void SlotPath(char* out, size_t size, int slot, const char* name) {
  snprintf(out, size, "%s/TUVO/%d/%s", szPathfolder, slot, name);
}

void Touch(const char* path) {
  FILE* f = fopen(path, "a");
  if (f) fclose(f);
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }

void LogFallback(const char* file, const char* field) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof line, "%s: %s out of range, default used", file, field);
  AddToLog(line);
}

bool SaveSlotFile(int slot, const char* name, const void* data, size_t size) {
  char path[512];
  SlotPath(path, sizeof path, slot, name);
  if (WriteFileReplacing(path, data, size)) return true;
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof line, "%s of profile %d could not be written, the old file is kept", name, slot);
  AddToLog(line);
  return false;
}

bool ReadSlotFile(int slot, const char* name, std::vector<unsigned char>& bytes, size_t limit) {
  char path[512];
  SlotPath(path, sizeof path, slot, name);
  return ReadFileBounded(path, bytes, limit);
}

int32_t GetI32(const unsigned char* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

void PutI32(unsigned char* p, int32_t v) { memcpy(p, &v, 4); }

// Rows of sis.txt: 0 .. maxlevels, so the row of the last map is kept too; never past the table.
int SightRows() {
  int rows = maxlevels + 1;
  if (rows < 1) rows = 1;
  if (rows > kSightRows) rows = kSightRows;
  return rows;
}

// A binding code fit for its column's reader.
bool CodeFits(int column, int32_t code) {
  if (code < 0) return false;
  if (column == PLAYER_INPUT_COLUMN_KEYBOARD) return code < KEY_NAME_COUNT;
  if (column == PLAYER_INPUT_COLUMN_XBOX) return code < (1 << 20);
  return code < TAV_JOYPAD_EVENTS;
}

// Neither a game pad nor a joystick column is in use: the keyboard and mouse steer.
void SteeringFallback() {
  if (!g_xbox_controler && !czyjoypad) steeringtype = 0;
}

}  // namespace

void MakeProfilesTree() {
  char base[TAV_MAX_PATH];
  if (!TAV_GetSystemPath(base, sizeof base) || strlen(base) >= sizeof szPathfolder - 40) {
    // No usable per-user folder: keep the files beside the program.
    snprintf(base, sizeof base, ".");
  }
  snprintf(szPathfolder, sizeof szPathfolder, "%s", base);
  char path[512];
  snprintf(path, sizeof path, "%s/TUVO", szPathfolder);
  TAV_CreateDirectory(path);
  for (int slot = 0; slot < kSlots; ++slot) {
    snprintf(path, sizeof path, "%s/TUVO/%d", szPathfolder, slot);
    TAV_CreateDirectory(path);
    for (const char* name : {"profile.txt", "stats.txt", "sis.txt"}) {
      SlotPath(path, sizeof path, slot, name);
      Touch(path);
    }
  }
  snprintf(path, sizeof path, "%s/TUVO/debug.txt", szPathfolder);
  if (!TAV_ExistFile(path)) Touch(path);
  snprintf(path, sizeof path, "%s/TUVO/ini.gam", szPathfolder);
  if (!TAV_ExistFile(path)) {
    g_options_first_start = true;
    if (!WriteOptionsFile(scwidth, scheight, OPTIONS_FIRST_START_SIZE)) AddToLog("no ini.gam");
  }
}

bool RedirectOutputToLog(const char* path) {
  if (!path) return false;
  // The log starts empty at every run; then everything the program prints is appended to it, so
  // the engine's own output and the log's lines (each an open-append-close) never overwrite each
  // other: a stream opened for writing would keep its own offset from byte 0.
  FILE* f = fopen(path, "w");
  if (!f) return false;
  fclose(f);
  if (!freopen(path, "a", stdout)) return false;
  KeepTerminalErrorStream();
  if (!freopen(path, "a", stderr)) return false;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  setvbuf(stderr, nullptr, _IONBF, 0);
  return true;
}

void CheckProfilesDir() {
  MakeProfilesTree();
  char path[512];
  snprintf(path, sizeof path, "%s/TUVO/debug.txt", szPathfolder);
  RedirectOutputToLog(path);
}

void CleanProfileName(char* name) {
  if (!name) return;
  char* out = name;
  for (const char* in = name; *in; ++in) {
    const unsigned char c = static_cast<unsigned char>(*in);
    if (c >= 0x20 && c != 0x7F) *out++ = *in;
  }
  *out = 0;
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
  // An edited file may hold control bytes: the name keeps only its printable bytes and, as read,
  // its line feed.
  const bool lf = line[0] && line[strlen(line) - 1] == '\n';
  CleanProfileName(line);
  if (lf) strcat(line, "\n");
  if (strlen(line) < 2)
    snprintf(profile[slot], sizeof profile[slot], "!EMPTY!_");
  else
    snprintf(profile[slot], sizeof profile[slot], "%s", line);
}

void SaveProfiles(int slot) {
  if (!ValidSlot(slot)) return;
  char name[sizeof profile[0]];
  snprintf(name, sizeof name, "%s", profile[slot]);
  CleanProfileName(name);  // a typed name's control bytes, and a read name's line feed
  char body[sizeof name + 1];
  int n = snprintf(body, sizeof body, "%s\n", name);
  SaveSlotFile(slot, "profile.txt", body, static_cast<size_t>(n));
}

int StatsFromBytes(const unsigned char* data, size_t size) {
  if (!data) size = 0;
  const size_t fields = size / 4 < 14 ? size / 4 : 14;
  int fallbacks = 0;
  auto field = [&](size_t i, int32_t& target, int32_t lo, int32_t hi, int32_t fallback, const char* name) {
    if (i >= fields) return;
    const int32_t v = GetI32(data + 4 * i);
    if (v >= lo && v <= hi) {
      target = v;
    } else {
      target = fallback;
      LogFallback("stats.txt", name);
      ++fallbacks;
    }
  };
  field(0, numheli, 0, PROFILE_HELI_TYPES - 1, 0, "helicopter type");
  field(1, stats[0], 0, kCounterMax, 0, "flight time");
  if (fields > 2) {
    float d;
    memcpy(&d, data + 8, 4);
    if (std::isfinite(d) && d >= 0.0f && d <= 1.0e15f) {
      SetStatsDistance(d);
    } else {
      SetStatsDistance(0.0f);
      LogFallback("stats.txt", "distance");
      ++fallbacks;
    }
  }
  field(3, stats[1], 0, kCounterMax, 0, "missions");
  field(4, stats[2], 0, kCounterMax, 0, "crashes");
  field(5, stats[5], -kCounterMax, kCounterMax, 0, "reputation");
  field(6, stats[4], INT32_MIN, INT32_MAX, 0, "");
  field(7, stats[7], 0, 7, 0, "rank");
  field(8, stats[8], 0, PROFILE_MAPS, 0, "campaign map");
  field(9, level, 1, PROFILE_MAPS, 1, "map");
  field(10, stats[9], 0, PROFILE_MISSIONS_PER_MAP, 0, "campaign mission");
  field(11, g_mission.mission_number, 0, PROFILE_MISSIONS_PER_MAP, 0, "mission");
  field(12, stats[3], INT32_MIN, INT32_MAX, 0, "");
  field(13, stats[10], 0, 1, 0, "tutorial done");
  return fallbacks;
}

void StatsToBytes(unsigned char out[STATS_FILE_SIZE]) {
  const int32_t heli = numheli < stats[7] ? numheli : stats[7];
  const int32_t v[14] = {heli,     stats[0], stats[6], stats[1], stats[2], stats[5],
                         stats[4], stats[7], stats[8], level,    stats[9], g_mission.mission_number,
                         stats[3], stats[10]};
  for (int i = 0; i < 14; ++i) PutI32(out + 4 * i, v[i]);
}

void ClearSightseeingFlags() {
  for (auto& row : sightpoints)
    for (auto& point : row) point.visited = 0;
}

void LoadSightseingProfileData(int slot) {
  if (!ValidSlot(slot)) return;
  std::vector<unsigned char> bytes;
  if (!ReadSlotFile(slot, "sis.txt", bytes, static_cast<size_t>(SightRows()) * kSightPoints)) {
    AddToLog("no sis.txt");
    return;
  }
  // Nothing of the profile read before survives: a short file (one written before the last map's
  // row was kept) leaves the rows it lacks unvisited.
  ClearSightseeingFlags();
  bool odd = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    odd = odd || bytes[i] > 1;
    sightpoints[i / kSightPoints][i % kSightPoints].visited = bytes[i] ? 1 : 0;
  }
  if (odd) AddToLog("sis.txt: flags other than 0 or 1 read as visited");
  LoadMapData(level);
  ChangeLoadingTexture(level);
}

void SaveSightseingProfileData(int slot) {
  if (!ValidSlot(slot)) return;
  unsigned char bytes[kSightRows * kSightPoints];
  const int rows = SightRows();
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < kSightPoints; ++i) bytes[r * kSightPoints + i] = sightpoints[r][i].visited ? 1 : 0;
  SaveSlotFile(slot, "sis.txt", bytes, static_cast<size_t>(rows) * kSightPoints);
}

void LoadStats(int slot) {
  if (!ValidSlot(slot)) return;
  LoadSightseingProfileData(slot);
  if (slot == activeprofile) s_profile_loaded = true;
  std::vector<unsigned char> bytes;
  if (!ReadSlotFile(slot, "stats.txt", bytes, STATS_FILE_SIZE)) {
    AddToLog("no stats.txt");
    return;
  }
  StatsFromBytes(bytes.data(), bytes.size());
  LoadMapData(level);
  ChangeLoadingTexture(level);
}

void SaveStats(int slot) {
  if (!ValidSlot(slot)) return;
  SaveSightseingProfileData(slot);
  unsigned char bytes[STATS_FILE_SIZE];
  StatsToBytes(bytes);
  SaveSlotFile(slot, "stats.txt", bytes, sizeof bytes);
  if (g_steam_achievements && !TAV_AchievementSave()) AddToLog("acz.bin could not be written");
}

void SaveStatsOnExit() {
  if (s_profile_loaded) SaveStats(activeprofile);
}

void SetActiveProfile(int slot) {
  if (!ValidSlot(slot)) return;
  // The progress in memory belongs to the slot that was active, not to this one.
  if (slot != activeprofile) s_profile_loaded = false;
  activeprofile = slot;
}

void ResetProfileProgress() {
  for (int i : {0, 1, 2, 3, 4, 5, 7, 10}) stats[i] = 0;
  SetStatsDistance(0.0f);
  stats[8] = 1;
  stats[9] = 1;
  numheli = 0;
  level = 1;
  g_mission.mission_number = 1;
  ClearSightseeingFlags();
  TAV_AchievementReset(&g_achievement);
}

void CreateProfile(int slot, const char* name) {
  if (!ValidSlot(slot)) return;
  memset(profile[slot], 0, sizeof profile[slot]);
  snprintf(profile[slot], sizeof profile[slot], "%s", name ? name : "");
  CleanProfileName(profile[slot]);
  SaveProfiles(slot);
  // The bindings in use become the new profile's; nothing else of the profile used before does.
  SaveProfileKeybinds(slot);
  ResetProfileProgress();
  SaveStats(slot);
  if (slot == activeprofile) s_profile_loaded = true;
  AddToLog("Profile created", static_cast<int>(strlen(name ? name : "")));
}

bool KeybindsFromBytes(const unsigned char* data, size_t size) {
  if (!data || size < static_cast<size_t>(KEYS_HEADER_SIZE)) return false;
  char header[KEYS_HEADER_SIZE + 1];
  memcpy(header, data, KEYS_HEADER_SIZE);
  header[KEYS_HEADER_SIZE] = 0;  // the file's bytes need not end the string
  int actions = 0;
  if (strcasecmp(header, "Keybinds v2.0") == 0) actions = 31;
  if (strcasecmp(header, kKeysHeader) == 0) actions = 32;
  if (actions == 0) return false;
  const size_t need = KEYS_HEADER_SIZE + 4 + static_cast<size_t>(actions) * 12;
  if (size < need) {
    AddToLog("keys.txt too short, key bindings kept");
    return false;
  }
  int32_t steering = GetI32(data + KEYS_HEADER_SIZE);
  if (steering != 0 && steering != 1) {
    LogFallback("keys.txt", "steering type");
    steering = 0;
  }
  steeringtype = steering;
  bool odd = false;
  const unsigned char* p = data + KEYS_HEADER_SIZE + 4;
  for (int a = 0; a < actions; ++a) {
    for (int c = 0; c < 3; ++c, p += 4) {
      int32_t code = GetI32(p);
      if (!CodeFits(c, code)) {
        odd = true;
        code = 0;
      }
      if (g_player_input) g_player_input->SetIndex(a, c, code);
    }
  }
  if (odd) AddToLog("keys.txt: binding codes out of range left unbound");
  if (g_player_input && actions == 31) {
    g_player_input->SetIndex(ACTION_MOUSE_MODE, PLAYER_INPUT_COLUMN_KEYBOARD, 5);
    g_player_input->SetIndex(ACTION_MOUSE_MODE, PLAYER_INPUT_COLUMN_JOYPAD, 16);
    g_player_input->SetIndex(ACTION_MOUSE_MODE, PLAYER_INPUT_COLUMN_XBOX, 0);
  }
  if (actions == 32) CheckDuplicatedBindedKeys();
  return true;
}

bool KeybindsAddFromBytes(const unsigned char* data, size_t size) {
  if (!data || size < static_cast<size_t>(KEYS_HEADER_SIZE)) return false;
  char header[KEYS_HEADER_SIZE + 1];
  memcpy(header, data, KEYS_HEADER_SIZE);
  header[KEYS_HEADER_SIZE] = 0;
  if (strcasecmp(header, kKeysHeader) != 0) return false;
  if (size < static_cast<size_t>(KEYS_ADD_FILE_SIZE)) {
    AddToLog("keys_add.txt too short, joystick bindings kept");
    return false;
  }
  int32_t steering = GetI32(data + KEYS_HEADER_SIZE);
  steeringtype = steering == 1 ? 1 : 0;
  const int columns = g_player_input ? g_player_input->devices : 3;
  bool odd = false;
  const unsigned char* p = data + KEYS_HEADER_SIZE + 4;
  for (int a = 0; a < ACTION_COUNT; ++a, p += 8) {
    int32_t column = GetI32(p);
    int32_t code = GetI32(p + 4);
    // Only the first joystick's column or a further joystick's column that exists.
    const bool further = column >= PLAYER_INPUT_COLUMN_JOYPAD2 && column < columns;
    if (!(column == 0 || column == PLAYER_INPUT_COLUMN_JOYPAD || further)) {
      odd = true;
      column = 0;
    }
    g_joypad_state[a] = column;
    if (column >= PLAYER_INPUT_COLUMN_JOYPAD2 && g_player_input) {
      if (!CodeFits(column, code)) {
        odd = true;
        code = 0;
      }
      g_player_input->SetIndex(a, column, code);
    }
  }
  if (odd) AddToLog("keys_add.txt: columns or codes out of range left unbound");
  return true;
}

bool LoadProfileKeybindsAdd(int slot) {
  if (!ValidSlot(slot)) return false;
  std::vector<unsigned char> bytes;
  if (!ReadSlotFile(slot, "keys_add.txt", bytes, KEYS_ADD_FILE_SIZE)) return false;
  KeybindsAddFromBytes(bytes.data(), bytes.size());
  return true;
}

bool LoadProfileKeybinds(int slot) {
  if (!ValidSlot(slot)) return false;
  if (g_joypad_max > 1) LoadProfileKeybindsAdd(slot);
  std::vector<unsigned char> bytes;
  const bool known = ReadSlotFile(slot, "keys.txt", bytes, KEYS_FILE_SIZE) &&
                     KeybindsFromBytes(bytes.data(), bytes.size());
  SteeringFallback();
  return known;
}

void SaveProfileKeybindsAdd(int slot) {
  if (!ValidSlot(slot)) return;
  unsigned char bytes[KEYS_ADD_FILE_SIZE] = {};
  memcpy(bytes, kKeysHeader, sizeof kKeysHeader - 1);
  PutI32(bytes + KEYS_HEADER_SIZE, steeringtype);
  unsigned char* p = bytes + KEYS_HEADER_SIZE + 4;
  for (int a = 0; a < ACTION_COUNT; ++a, p += 8) {
    const int column = g_joypad_state[a];
    PutI32(p, column);
    PutI32(p + 4, column >= PLAYER_INPUT_COLUMN_JOYPAD2 && g_player_input ? g_player_input->GetIndex(a, column) : 0);
  }
  SaveSlotFile(slot, "keys_add.txt", bytes, sizeof bytes);
}

void SaveProfileKeybinds(int slot) {
  if (!ValidSlot(slot) || !g_player_input) return;
  unsigned char bytes[KEYS_FILE_SIZE] = {};
  memcpy(bytes, kKeysHeader, sizeof kKeysHeader - 1);
  PutI32(bytes + KEYS_HEADER_SIZE, steeringtype);
  unsigned char* p = bytes + KEYS_HEADER_SIZE + 4;
  for (int a = 0; a < ACTION_COUNT; ++a)
    for (int c = 0; c < 3; ++c, p += 4) PutI32(p, g_player_input->GetIndex(a, c));
  SaveSlotFile(slot, "keys.txt", bytes, sizeof bytes);
  if (g_joypad_max > 1) SaveProfileKeybindsAdd(slot);
}

void DeleteProfile(int slot) {
  if (!ValidSlot(slot)) return;
  // The active profile's progress stays in memory but has no slot any more: the ways out of the
  // game must not write it back into the emptied folder.
  if (slot == activeprofile) s_profile_loaded = false;
  SaveSlotFile(slot, "profile.txt", nullptr, 0);
  char path[512];
  SlotPath(path, sizeof path, slot, "quick.bin");
  TAV_DeleteFile(path);
  for (int i = 0; i < 10; ++i) {
    char name[16];
    snprintf(name, sizeof name, "slot%d.bin", i);
    SlotPath(path, sizeof path, slot, name);
    TAV_DeleteFile(path);
  }
  for (const char* name : {"keys_add.txt", "keys.txt", "stats.txt", "sis.txt"}) {
    SlotPath(path, sizeof path, slot, name);
    TAV_DeleteFile(path);
  }
  TAV_AchievementDelete(slot);
}
