// The options file ini.gam, the language file lang.gam and the display-mode list. Every value read
// back is checked before use: the file may be damaged or edited, and a window size, a detail level
// or "maxlevels" (which sizes the rows of sis.txt) taken as it stands could break the next start.
// Files are replaced whole, so a failed write keeps the previous settings. Leans on the log, the
// per-user folder, the language table and the engine's mode list.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "textfile.h"

int MAXTREESRANGE = 50;
bool g_options_first_start = false;
int FX_PCF_QUALITY = 2048;

namespace {

// Compiled defaults, the fallback of a value out of range.
constexpr int kDefaultGfxDetails = 2;
constexpr int kDefaultDrawRange = 300;
constexpr int kDefaultMouseSens = 5;
constexpr int kDefaultMaxLevels = 5;
constexpr float kDefaultSoundVolume = 0.7f;
constexpr float kDefaultMusicVolume = 0.4f;
constexpr int kDefaultTextureDetails = 1;
constexpr float kDefaultDeadZone = 0.1f;
constexpr int kMaps = 6;  // map numbers 1..6; the sixth opens with the extra-aircraft list

void OptionsPath(char* out, size_t size) { snprintf(out, size, "%s/TUVO/ini.gam", szPathfolder); }
void LanguagePath(char* out, size_t size) { snprintf(out, size, "%s/TUVO/lang.gam", szPathfolder); }

// Little-endian fields in file order; a field past the end, and every field after it, reads as
// absent.
struct FieldReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
  bool ended = false;
  template <typename T>
  bool Next(T& out) {
    if (ended || size < sizeof(T) || pos > size - sizeof(T)) {
      ended = true;
      return false;
    }
    memcpy(&out, data + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
};

struct FieldWriter {
  unsigned char* out;
  size_t pos;
  template <typename T>
  void Put(T v) {
    memcpy(out + pos, &v, sizeof(T));
    pos += sizeof(T);
  }
};

int Fallback(const char* field) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof line, "ini.gam: %s out of range, default used", field);
  AddToLog(line);
  return 1;
}

// An int field inside lo..hi, else the default (and a log line).
int CheckedInt(FieldReader& r, int& target, int lo, int hi, int fallback, const char* field) {
  int32_t v;
  if (!r.Next(v)) return 0;
  if (v >= lo && v <= hi) {
    target = v;
    return 0;
  }
  target = fallback;
  return Fallback(field);
}

int CheckedFloat(FieldReader& r, float& target, float lo, float hi, float fallback, const char* field) {
  float v;
  if (!r.Next(v)) return 0;
  if (std::isfinite(v) && v >= lo && v <= hi) {
    target = v;
    return 0;
  }
  target = fallback;
  return Fallback(field);
}

void Flag(FieldReader& r, bool& target) {
  int32_t v;
  if (r.Next(v)) target = v > 0;
}

int32_t AntialiasCode(int value) { return value == -1 ? 0 : (value == 0 ? 1 : 2); }

}  // namespace

int OptionsFromBytes(const unsigned char* data, size_t size) {
  FieldReader r{data, data ? size : 0, 0};
  int fallbacks = 0;
  int32_t w, h, v;
  bool haveW = r.Next(w), haveH = r.Next(h);
  if (haveW && haveH) {
    // A size from another machine or a damaged file keeps the size chosen at start.
    if (w >= 320 && w <= 16384 && h >= 200 && h <= 16384) {
      scwidth = w;
      scheight = h;
    } else {
      fallbacks += Fallback("window size");
    }
  }
  if (r.Next(v)) fullscreen = v != 0;
  // The code is mapped before any arithmetic: an unknown code cannot overflow.
  if (r.Next(v)) {
    if (v == 0)
      antialias = -1;
    else if (v == 1)
      antialias = 0;
    else if (v == 2)
      antialias = 8;
    else {
      antialias = 0;
      fallbacks += Fallback("antialiasing code");
    }
  }
  Flag(r, anisotropy);
  Flag(r, showbloom);
  fallbacks += CheckedInt(r, GFXDETAILS, 0, 2, kDefaultGfxDetails, "detail level");
  fallbacks += CheckedInt(r, DRAWRANGE, 100, 300, kDefaultDrawRange, "draw range");
  if (!r.ended) {
    // A range between the three steps is kept and leaves the tree range as it was.
    if (DRAWRANGE == 100) MAXTREESRANGE = 50;
    if (DRAWRANGE == 200) MAXTREESRANGE = 100;
    if (DRAWRANGE == 300) MAXTREESRANGE = 150;
  }
  fallbacks += CheckedInt(r, mousesens, 0, 10, kDefaultMouseSens, "mouse sensitivity");
  Flag(r, invertyaxis);
  fallbacks += CheckedInt(r, maxlevels, 1, kMaps, kDefaultMaxLevels, "maxlevels");
  Flag(r, showmotionblur);
  fallbacks += CheckedFloat(r, soundvolume, 0.0f, 1.0f, kDefaultSoundVolume, "sound volume");
  fallbacks += CheckedFloat(r, musicvolume, 0.0f, 1.0f, kDefaultMusicVolume, "music volume");
  fallbacks += CheckedInt(r, texturedetails, 0, 2, kDefaultTextureDetails, "shadow quality");
  Flag(r, showdof);
  Flag(r, g_heli_control_easy);
  uint8_t b;
  if (r.Next(b)) {
    if (b <= 3) {
      g_collective_throttle = b;
    } else {
      g_collective_throttle = 0;
      fallbacks += Fallback("collective mode");
    }
  }
  fallbacks += CheckedFloat(r, g_dead_zone, 0.0f, 1.0f, kDefaultDeadZone, "dead zone");
  if (r.Next(b)) g_double_tap_collective = b != 0;
  // The single shadow map follows the detail level read.
  FX_PCF_QUALITY = GFXDETAILS == 0 ? 1024 : 2048;
  return fallbacks;
}

void OptionsToBytes(unsigned char out[OPTIONS_FILE_SIZE], int width, int height) {
  FieldWriter w{out, 0};
  for (int32_t v : {int32_t(width), int32_t(height), int32_t(fullscreen ? 1 : 0), AntialiasCode(antialias),
                    int32_t(anisotropy ? 1 : 0), int32_t(showbloom ? 1 : 0), int32_t(GFXDETAILS),
                    int32_t(DRAWRANGE), int32_t(mousesens), int32_t(invertyaxis ? 1 : 0), int32_t(maxlevels),
                    int32_t(showmotionblur ? 1 : 0)})
    w.Put(v);
  w.Put(soundvolume);
  w.Put(musicvolume);
  w.Put(int32_t(texturedetails));
  w.Put(int32_t(showdof ? 1 : 0));
  w.Put(int32_t(g_heli_control_easy ? 1 : 0));
  w.Put(uint8_t(g_collective_throttle & 0xFF));
  w.Put(g_dead_zone);
  w.Put(uint8_t(g_double_tap_collective ? 1 : 0));
}

bool WriteOptionsFile(int width, int height, size_t size) {
  unsigned char bytes[OPTIONS_FILE_SIZE];
  OptionsToBytes(bytes, width, height);
  char path[512];
  OptionsPath(path, sizeof path);
  return WriteFileReplacing(path, bytes, size < sizeof bytes ? size : sizeof bytes);
}

void LoadOptions() {
  char path[512];
  OptionsPath(path, sizeof path);
  std::vector<unsigned char> bytes;
  bool cut = false;
  if (!ReadFileBounded(path, bytes, OPTIONS_FILE_SIZE, &cut)) {
    AddToLog("no ini.gam");
    return;
  }
  if (cut) AddToLog("ini.gam longer than expected, the rest ignored");
  OptionsFromBytes(bytes.data(), bytes.size());
}

bool SoftwareRenderer(const char* renderer) {
  return renderer && (strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe"));
}

void FirstStartOptionsForRenderer(const char* renderer) {
  if (!g_options_first_start || !SoftwareRenderer(renderer)) return;
  // Without a graphics chip the default detail runs at a few frames a second; a new player starts
  // where the game is playable, and the options page raises the detail.
  GFXDETAILS = 0;
  FX_PCF_QUALITY = 1024;
  antialias = -1;
  showbloom = false;
  showdof = false;
  showmotionblur = false;
  AddToLog("first start on a software renderer: lowest detail, optional effects off");
  if (!WriteOptionsFile(scwidth, scheight, OPTIONS_FIRST_START_SIZE)) AddToLog("no ini.gam");
}

void SaveOptions() {
  int w = scwidth, h = scheight;
  if (menures >= 0 && menures < maxresolutions) {
    w = resolutionsx[menures];
    h = resolutionsy[menures];
  }
  if (!WriteOptionsFile(w, h, OPTIONS_FILE_SIZE)) AddToLog("no ini.gam");
}

bool LanguageIdValid(int id) {
  const int entries = static_cast<int>(sizeof g_localization_name / sizeof g_localization_name[0]);
  return id >= 0 && id < entries && id < g_localization_max && PlainLanguageCode(g_localization_name[id].code);
}

bool LoadLanguage() {
  char path[512];
  LanguagePath(path, sizeof path);
  std::vector<unsigned char> bytes;
  if (!ReadFileBounded(path, bytes, 4)) {
    AddToLog("no lang.gam");
    return false;
  }
  int32_t id = -1;
  if (bytes.size() == 4) memcpy(&id, bytes.data(), 4);
  // The index names the folder of every localized path: only a listed language with a plain code.
  if (!LanguageIdValid(id)) {
    AddToLog("lang.gam names no installed language");
    return false;
  }
  g_localization_id = id;
  return true;
}

void SaveLanguage() {
  char path[512];
  LanguagePath(path, sizeof path);
  int32_t id = g_localization_id;
  if (!WriteFileReplacing(path, &id, sizeof id)) AddToLog("lang.gam could not be written, the old file is kept");
}

void CheckResolutions() {
  int n = TAV_GetVideoResolutionMax();
  if (n < 1) return;
  if (n > 200) n = 200;
  maxresolutions = n;
  for (int i = 0; i < n; ++i) {
    resolutionsx[i] = TAV_GetVideoResolutionW(i);
    resolutionsy[i] = TAV_GetVideoResolutionH(i);
    if (resolutionsx[i] == scwidth && resolutionsy[i] == scheight) menures = i;
  }
}
