// The loading screen: one full frame per loader step (picture, tips, mission description,
// spinner, generation caption) that also pumps window events, the map's tips file, the per-map
// terrain textures and the start-up films. Leans on the texture cache, the film player, the
// font and quad primitives, the game clock and the start-up module's window state.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"
#include "generate.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "player.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"

t_loadtext loadtext[MAX_LOAD_TEXTS];
int ileloadtext = 0;
float actualloadingtext = 0.0f;
float mark = 0.0f;

namespace {

TAV_Event events;

constexpr int kDescLines = 20;
constexpr int kDescWidth = 50;

// One line of at most size - 1 characters (the rest of a longer line is skipped), without its
// line end. False at the end of the file.
bool ReadBoundedLine(FILE* f, char* out, size_t size) { return TAV_ReadLine(out, size, f) != nullptr; }

void PlayFilm(const char* video, const char* sound) {
  AVPlayer player;
  if (AVPlayerOpen1(&player, video, sound, 0, 0)) {
    AVPlayerLoop(&player, scwidth, scheight);
  } else {
    AVPlayerClose(&player);  // a film that did not open is skipped without a word
  }
}

// The mission description of the first part (its monitor text, else its text), or null.
const char* MissionDescription() {
  if (!MissionPart(0)) return nullptr;
  const game_missions_part_t& part = *MissionPart(0);
  return part.text_monitor ? part.text_monitor : part.text;
}

void Square(GLuint texture, float cx, float cy, float half) {
  DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, cx - half, cx + half, cy - half, cy + half);
}

// A tip's place is a fraction of the screen: a value off the screen (or no number) would only
// overflow the cast to pixels.
float ScreenFraction(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

void loadingstart() {
  if (!devmode) {
    PlayFilm("video/gravlin-logo.avi", "video/gravlin-logo.ogg");
    PlayFilm("video/intro.avi", "video/intro.ogg");
  }
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  TAV_SetWrap(GL_REPEAT);
  char path[512];
  snprintf(path, sizeof(path), "localization/%s/gfx/logo/loading.png", LocalizationCode());
  gTexture[0] = C_LoadTexture(path);
  gTexture[1] = C_LoadTexture("gfx/sky/sky4.png");
  gTexture[2] = C_LoadTexture("gfx/menu/cursor.png");
  gTexture[3] = C_LoadTexture("gfx/logo/circle.png");
  gTexture[4] = C_LoadTexture("gfx/logo/loadingtab.png");
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void AdvanceLoadingTip(float seconds) {
  actualloadingtext += seconds * 0.075f;
  if (actualloadingtext > static_cast<float>(ileloadtext - 1)) actualloadingtext = 0.0f;
}

void (*g_loading_redraw_trace)() = nullptr;

void loadingtab() {
  if (g_loading_redraw_trace) g_loading_redraw_trace();
  if (!TAV_WIN_HWND) return;  // no window yet (or any more): nothing to draw or pump
  const float w = static_cast<float>(scwidth);
  const float h = static_cast<float>(scheight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  DrawBQuad(static_cast<int>(firstload ? loadingTexture : gTexture[0]), 0, 1, 0, 1, 0, w, h, 0);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (ileloadtext > 1) {
    const int current = static_cast<int>(actualloadingtext);
    const char* desc = misjaczynie ? MissionDescription() : nullptr;
    for (int i = 0; i <= ileloadtext - 2 && i < MAX_LOAD_TEXTS; i++) {
      const bool isCurrent = i == current;
      const float cx = static_cast<float>(static_cast<int>(loadtext[i].x * w));
      const float cy = static_cast<float>(static_cast<int>((1.0f - loadtext[i].y) * h));
      Square(gTexture[3], cx, cy, 0.015f * w * (isCurrent ? 1.5f : 1.0f));
      char text[128];
      snprintf(text, sizeof(text), " %s", loadtext[i].text);
      glPrint2d(static_cast<int>(cx), static_cast<int>(cy), text, 0, isCurrent ? 0.585f : 0.45f);
      if (desc) LoadingMissionDesc(desc);
      if (isCurrent) {
        glPushMatrix();
        glTranslatef(static_cast<float>(static_cast<int>(0.85f * w)),
                     static_cast<float>(static_cast<int>(0.26f * h)), 0);
        glRotatef(4, 0, 0, 1);
        const float s0 = static_cast<float>(current) * 0.125f;
        const float half = 0.15f * h;
        // The shot's top row (t = 0, as pictures load) at the top; the card over it frames it.
        DrawBQuad(static_cast<int>(shotstexture), s0, s0 + 0.125f, 1, 0, -half, half, -half, half);
        glTranslatef(0, -0.025f * h, 0);
        const float k = 0.178f * h;
        DrawBQuad(static_cast<int>(gTexture[111]), 0, 1, 0, 1, -0.9f * k, 0.9f * k, k, -k);
        glTranslatef(-0.09f * w, -0.153f * h, 0);
        glColor4f(0, 0, 0, 1);
        UseFont(font_mini, 2);
        glPrint2d(0, 0, loadtext[i].text, 2, 0.32175f);
        glColor4f(1, 1, 1, 1);
        UseFont(font_script, 1);
        glPopMatrix();
      }
    }
  }
  glPushMatrix();
  glTranslatef(0.05f * w, 0.05f * w, 0);
  glRotatef(mark, 0, 0, 1);
  Square(gTexture[4], 0, 0, 0.04f * h);
  glPopMatrix();
  if (devmode) glPrint2d(static_cast<int>(0.3f * w), static_cast<int>(0.05f * h), gendesc, 0, 0.5f);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  mark -= 1.0f;
  TAV_GetEvent(events);
  TAV_SwapBuffers();
  AdvanceLoadingTip(CheckPerf2());
}

int ReadLoadingTips(FILE* f, int map) {
  ileloadtext = 0;
  if (!f) return 0;
  // The lines last read; the list ends at a line holding '-' or at the end of the file.
  char last[100] = "";
  for (;;) {
    if (ileloadtext >= MAX_LOAD_TEXTS) {
      AddToLog("loading.txt: more tips than the table holds, the rest ignored", map);
      break;
    }
    t_loadtext& rec = loadtext[ileloadtext];
    char buf[100];
    bool any = false;
    if (ReadBoundedLine(f, buf, 10)) {
      any = true;
      snprintf(last, sizeof(last), "%s", buf);
      sscanf(buf, "%f", &rec.x);
      rec.x = ScreenFraction(rec.x);
    }
    if (ReadBoundedLine(f, buf, 10)) {
      any = true;
      snprintf(last, sizeof(last), "%s", buf);
      sscanf(buf, "%f", &rec.y);
      rec.y = ScreenFraction(rec.y);
    }
    if (ReadBoundedLine(f, buf, 95)) {
      any = true;
      snprintf(last, sizeof(last), "%s", buf);
      snprintf(rec.text, sizeof(rec.text), "%s", buf);
    }
    ileloadtext++;
    if (strchr(last, '-') || !any) break;
  }
  return ileloadtext;
}

void LoadLoadingText(int map) {
  ileloadtext = 0;
  char path[512];
  snprintf(path, sizeof(path), "localization/%s/gfx/maps/map%02d/loading.txt", LocalizationCode(),
           map);
  FILE* f = fopen(path, "rt");
  if (f) {
    ReadLoadingTips(f, map);
    fclose(f);
  }
  if (shotstexture) TAV_RemoveTexture(shotstexture);
  snprintf(path, sizeof(path), "gfx/maps/map%02d/shots.png", map);
  shotstexture = C_LoadTexture(path);
}

void LoadingTerrainTextures(int map) {
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  loadingtab();
  struct Entry {
    GLuint* id;
    const char* file;
    const char* intelFile;
  };
  const Entry entries[] = {
      {&grasstexture, "gfx/maps/map%02d/terrain/grass.dds", "gfx/maps/map%02d/terrain/grasslow.dds"},
      {&terrainnormaltexture, "gfx/maps/map%02d/heightmap_NRM_NRM.png", nullptr},
      {&rocktexture, "gfx/maps/map%02d/terrain/rock.dds", nullptr},
      {&rocknormaltexture, "gfx/maps/map%02d/terrain/rock_NRM.dds", nullptr},
      {&sandtexture, "gfx/maps/map%02d/terrain/sand.dds", nullptr},
      {&roadmaptexture, "gfx/maps/map%02d/roadmap.dds", "gfx/maps/map%02d/roadmap_low.dds"},
      {&dirttexture, "gfx/maps/map%02d/terrain/dirt.dds", nullptr},
      {&dirtnormaltexture, "gfx/maps/map%02d/terrain/dirt_NRM.dds", nullptr},
      {&grassdecal, "gfx/maps/map%02d/vegetation/bush.dds", nullptr},
      {&treesdecal, "gfx/maps/map%02d/vegetation/trees.dds", nullptr},
      {&detailtexture, "gfx/maps/map%02d/detail_NRM.dds", nullptr},
      {&detailNtexture, "gfx/maps/map%02d/detail_NRM_NRM.png", nullptr},
      {&groundtexture, "gfx/maps/map%02d/terrain/ground.dds", nullptr},
      {&minimaptex, "gfx/maps/map%02d/elev.png", nullptr},
  };
  for (const Entry& e : entries) {
    if (*e.id) TAV_RemoveTexture(*e.id);
    char path[512];
    snprintf(path, sizeof(path), (graphicsisintel && e.intelFile) ? e.intelFile : e.file, map);
    *e.id = C_LoadTexture(path);
    loadingtab();
  }
  GLuint* packed[] = {&terrainnormalroadtexture, &dirtrocknormaltexture};
  for (GLuint* id : packed)
    if (*id) TAV_RemoveTexture(*id);
  terrainnormalroadtexture = TAV_PackTextureChannels(terrainnormaltexture, 3, roadmaptexture);
  dirtrocknormaltexture = TAV_PackTextureChannels(dirtnormaltexture, 2, rocknormaltexture);
}

void ChangeLoadingTexture(int n) {
  if (loadingTexture) TAV_RemoveTexture(loadingTexture);
  char path[64];
  snprintf(path, sizeof(path), "gfx/logo/w%d.dds", n);
  loadingTexture = C_LoadTexture(path);
}

int WrapMissionDesc(const char* text, char (*lines)[64], int maxLines) {
  if (!text || !lines || maxLines <= 0) return 0;
  int count = 0;
  const char* rest = text;
  if (strlen(rest) > static_cast<size_t>(kDescWidth)) {
    while (strlen(rest) > static_cast<size_t>(kDescWidth - 1) && count < maxLines) {
      int cut = -1;
      for (int p = kDescWidth; p >= 1; p--) {
        if (rest[p] == ' ') {
          cut = p;
          break;
        }
      }
      // No blank to break at: cut the line hard so the text still ends.
      if (cut < 0) cut = kDescWidth;
      snprintf(lines[count], 64, "%.*s", cut, rest);
      count++;
      rest += cut;
      if (*rest == ' ') rest++;
    }
  }
  if (count < maxLines && *rest) snprintf(lines[count++], 64, "%.*s", kDescWidth, rest);
  return count;
}

void LoadingMissionDesc(const char* text) {
  char lines[kDescLines][64];
  const int n = WrapMissionDesc(text, lines, kDescLines);
  const float w = static_cast<float>(scwidth);
  const float h = static_cast<float>(scheight);
  for (int j = 0; j < n; j++) {
    glPrint2d(static_cast<int>(0.16f * w), static_cast<int>(0.14f * h - 0.028f * h * (j + 1)),
              lines[j], 0, 0.55f);
  }
}

void LogToScreen(const char* text) {
  if (!TAV_WIN_HWND) return;
  const float w = static_cast<float>(scwidth);
  const float h = static_cast<float>(scheight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawBQuad(static_cast<int>(firstload ? loadingTexture : gTexture[0]), 0, 1, 0, 1, 0, w, h, 0);
  glEnable(GL_BLEND);
  glPrint2d(static_cast<int>(0.02f * w), static_cast<int>(0.06f * h), text, 0, 0.3f);
  glDisable(GL_BLEND);
  TAV_GetEvent(events);
  TAV_SwapBuffers();
}
