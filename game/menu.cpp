// Front-end state the shell reads: option globals and the options file ini.gam, the language file
// lang.gam, the localized text table, the display-mode list, the credits table, the menu
// framebuffer and the flight state set by the menu and the hangar. Leans on the log, the engine's
// mode list and OpenGL; no rendering of its own, so modules that read an option link cheaply.
#include "menu.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"

t_local_text text[1000];

bool fullscreen = false;
int antialias = 0;
bool anisotropy = true;
bool showbloom = true;
int GFXDETAILS = 2;
int DRAWRANGE = 300;
int mousesens = 5;
bool invertyaxis = false;
int maxlevels = 5;
bool showmotionblur = true;
float soundvolume = 0.7f;
float musicvolume = 0.4f;
int texturedetails = 1;
bool showdof = true;
bool g_heli_control_easy = true;

int resolutionsx[200], resolutionsy[200];
int maxresolutions = 0;
int menures = 0;

bool czyfreefly = true;
bool cinematicmode = false;
float cinematictime = 0.0f;
bool lektorsound = false;
int tutorialtext = 0;
int remtutorialtext = -1;
bool done = false;
bool misjaczynie = false;
GLuint texturemenu = 0;

static GLuint s_menu_fbo = 0;

namespace {

void OptionsPath(char* out, size_t size) { snprintf(out, size, "%s/TUVO/ini.gam", szPathfolder); }
void LanguagePath(char* out, size_t size) { snprintf(out, size, "%s/TUVO/lang.gam", szPathfolder); }

// Reads one field; false (target untouched) past the end of the file.
template <typename T>
bool ReadField(FILE* f, T& out) {
  T v;
  if (fread(&v, sizeof v, 1, f) != 1) return false;
  out = v;
  return true;
}

// One section of a text file: lines into field `offset` of successive records from `first`, up to
// and including the first line holding '-'. Ends at the end of the file or the table.
int ReadSection(FILE* f, size_t offset, int width, int first) {
  char line[400];
  int k = first;
  line[0] = 0;
  while (!strchr(line, '-')) {
    if (k >= 1000) break;
    if (!fgets(line, width, f)) break;
    char* field = reinterpret_cast<char*>(&text[k]) + offset;
    snprintf(field, static_cast<size_t>(width), "%s", line);
    ++k;
  }
  return k;
}

bool OpenLocalized(FILE*& f, const char* name) {
  char path[256];
  snprintf(path, sizeof path, "localization/%s/data/%s", LocalizationCode(), name);
  f = fopen(path, "r");
  return f != nullptr;
}

}  // namespace

void LoadOptions() {
  char path[512];
  OptionsPath(path, sizeof path);
  FILE* f = fopen(path, "rb");
  if (!f) {
    AddToLog("no ini.gam");
    return;
  }
  int32_t v = 0;
  float fv = 0;
  uint8_t b = 0;
  ReadField(f, scwidth);
  ReadField(f, scheight);
  if (ReadField(f, v)) fullscreen = v != 0;
  if (ReadField(f, v)) antialias = v == 2 ? 8 : v - 1;
  if (ReadField(f, v)) anisotropy = v > 0;
  if (ReadField(f, v)) showbloom = v > 0;
  ReadField(f, GFXDETAILS);
  ReadField(f, DRAWRANGE);
  ReadField(f, mousesens);
  if (ReadField(f, v)) invertyaxis = v > 0;
  ReadField(f, maxlevels);
  if (ReadField(f, v)) showmotionblur = v > 0;
  if (ReadField(f, fv)) soundvolume = fv;
  if (ReadField(f, fv)) musicvolume = fv;
  ReadField(f, texturedetails);
  if (ReadField(f, v)) showdof = v > 0;
  if (ReadField(f, v)) g_heli_control_easy = v > 0;
  if (ReadField(f, b)) g_collective_throttle = (g_collective_throttle & ~0xFF) | b;
  if (ReadField(f, fv)) g_dead_zone = fv;
  if (ReadField(f, b)) g_double_tap_collective = b != 0;
  fclose(f);
  // A file from another machine may hold a window size this one cannot open: keep a sane size.
  if (scwidth < 320 || scwidth > 16384 || scheight < 200 || scheight > 16384) {
    AddToLog("bad window size in ini.gam");
    scwidth = 1024;
    scheight = 768;
  }
  if (GFXDETAILS < 0) GFXDETAILS = 0;
  if (GFXDETAILS > 2) GFXDETAILS = 2;
}

void SaveOptions() {
  char path[512];
  OptionsPath(path, sizeof path);
  FILE* f = fopen(path, "wb");
  if (!f) {
    AddToLog("no ini.gam");
    return;
  }
  int32_t w = scwidth, h = scheight;
  if (menures >= 0 && menures < maxresolutions) {
    w = resolutionsx[menures];
    h = resolutionsy[menures];
  }
  int32_t ints[16] = {w,
                      h,
                      fullscreen ? 1 : 0,
                      antialias == -1 ? 0 : (antialias == 0 ? 1 : 2),
                      anisotropy ? 1 : 0,
                      showbloom ? 1 : 0,
                      GFXDETAILS,
                      DRAWRANGE,
                      mousesens,
                      invertyaxis ? 1 : 0,
                      maxlevels,
                      showmotionblur ? 1 : 0,
                      0,
                      0,
                      texturedetails,
                      showdof ? 1 : 0};
  fwrite(ints, 4, 12, f);
  fwrite(&soundvolume, 4, 1, f);
  fwrite(&musicvolume, 4, 1, f);
  fwrite(&ints[14], 4, 2, f);
  int32_t easy = g_heli_control_easy ? 1 : 0;
  fwrite(&easy, 4, 1, f);
  uint8_t b = static_cast<uint8_t>(g_collective_throttle & 0xFF);
  fwrite(&b, 1, 1, f);
  fwrite(&g_dead_zone, 4, 1, f);
  b = g_double_tap_collective ? 1 : 0;
  fwrite(&b, 1, 1, f);
  fclose(f);
}

bool LoadLanguage() {
  char path[512];
  LanguagePath(path, sizeof path);
  FILE* f = fopen(path, "rb");
  if (!f) {
    AddToLog("no lang.gam");
    return false;
  }
  int32_t id = 0;
  bool ok = fread(&id, 4, 1, f) == 1;
  fclose(f);
  // An index outside the table would send every localized path nowhere.
  if (!ok || id < 0 || id >= 20 || (g_localization_max > 0 && id >= g_localization_max)) {
    AddToLog("bad lang.gam");
    return false;
  }
  g_localization_id = id;
  return true;
}

void SaveLanguage() {
  char path[512];
  LanguagePath(path, sizeof path);
  FILE* f = fopen(path, "wb");
  if (!f) return;
  int32_t id = g_localization_id;
  fwrite(&id, 4, 1, f);
  fclose(f);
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

void LoadLocal() {
  FILE* f = nullptr;
  if (!OpenLocalized(f, "menu.gam")) {
    AddToLog("no menu.gam");
  } else {
    ReadSection(f, offsetof(t_local_text, value), 40, 0);
    ReadSection(f, offsetof(t_local_text, menu), 400, 0);
    ReadSection(f, offsetof(t_local_text, stats), 100, 0);
    ReadSection(f, offsetof(t_local_text, monitor), 100, 0);
    fclose(f);
  }
  if (!OpenLocalized(f, "keys.gam")) {
    AddToLog("no keys.gam");
    return;
  }
  ReadSection(f, offsetof(t_local_text, key), 100, 0);
  fclose(f);
}

void LoadIngameText() {
  FILE* f = nullptr;
  if (!OpenLocalized(f, "texts.gam")) return;
  ReadSection(f, offsetof(t_local_text, ingame), 400, 0);
  fclose(f);
}

void LoadTutorialText() {
  FILE* f = nullptr;
  if (!OpenLocalized(f, "tutorial.gam")) return;
  ReadSection(f, offsetof(t_local_text, tutorial), 400, 0);
  fclose(f);
}

// The credits screen is not part of this build; the table stays empty.
void CheckAuthors() {}

void InitMenuFBO() {
  if (!GLEW_EXT_framebuffer_object) return;
  // Start-up makes the colour texture with the screen textures; make it here when it did not.
  if (!texturemenu) glGenTextures(1, &texturemenu);
  glBindTexture(GL_TEXTURE_2D, texturemenu);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, scwidth, scheight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(1, &s_menu_fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_menu_fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void KillMenuFBO() {
  if (s_menu_fbo) glDeleteFramebuffersEXT(1, &s_menu_fbo);
  s_menu_fbo = 0;
  if (texturemenu) glDeleteTextures(1, &texturemenu);
  texturemenu = 0;
}
