// What the player reads of a mission besides the world: the framed message box with its wrapping
// and highlighted keys, and the sightseeing points of free flight (sights.txt, discovery on foot
// and the found counter). Leans on the font, the frame textures, the pilot's body, the profile's
// sightseeing flags and the localized texts.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "TAV_Physic.h"
#include "calculates.h"
#include "font.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions_internal.h"
#include "missions_run.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "tav_string.h"

// Accepted #point lines of the current map since InitSightseeingFile set it to 0; the found
// counter shows it as the total. A repeated index overwrites its point and still counts again.
int maxsspoints = 0;

namespace {

// PutLine keeps at most kLineMax - 1 = 79 characters of a piece, and the id box copies each line
// into a buffer of this size.
constexpr int kLineMax = 80;     // characters of one box line
constexpr int kShortText = 25;   // a text this long is one line
constexpr int kSightsPerMap = 100;
constexpr int kSightMaps = 10;

// Appends piece [b, e) as one line (cut to the line width) and a line feed.
void PutLine(const char* b, const char* e, char* out, size_t size, size_t* used, int* lines) {
  // A longer piece loses its tail, which is not carried to the next line.
  size_t n = static_cast<size_t>(e - b);
  if (n > kLineMax - 1) n = kLineMax - 1;
  // Room is needed for the piece, the line feed and the terminator. A piece that does not fit is
  // dropped whole and not counted, while a shorter later piece may still fit. Example: size 512,
  // used 505, n 6 gives 513 > 512, so it is skipped.
  if (*used + n + 2 > size) return;
  memcpy(out + *used, b, n);
  *used += n;
  out[(*used)++] = '\n';
  out[*used] = 0;
  ++*lines;
}

void FrameQuad(GLuint tex, float x0, float x1, float y0, float y1) {
  glBindTexture(GL_TEXTURE_2D, tex);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
}

// The frame is drawn in a unit-square projection and the text in window pixels through glPrint.
// The frame's width follows the longest line m, and its height follows the line count n. Example m
// 30, n 2: F = 0.252, x runs 0.3614..0.6626 and y runs 0.476..0.548.
void DrawBox(const char* wrapped, int n, int m, float timer) {
  const float F = 0.024f * 0.35f * static_cast<float>(m);
  const float x0 = 0.5f - 0.55f * F, x1 = 0.5f + 0.55f * F + 0.024f;
  const float y0 = 0.512f - 0.012f * (n + 1), y1 = 0.512f + 0.012f * (n + 1);
  const float ew = 0.02f;
  // The edge height is scaled by the window's aspect so the side and top borders come out equally
  // thick in pixels; a 1600 x 900 window gives 0.0356. A zero height falls back to 0.02.
  const float eh = TAV_WIN_H > 0 ? static_cast<float>(TAV_WIN_W) / TAV_WIN_H * 0.02f : 0.02f;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_TEXTURE_2D);
  // The frame fades in at 0.05 per timer unit and stays at 0.75 opacity from timer 20 on.
  glColor4f(1, 1, 1, 0.75f * fminf(1.0f, 0.05f * timer));
  FrameQuad(g_gui_border_c, x0, x1, y0, y1);
  FrameQuad(g_gui_border_l, x0 - ew, x0, y0, y1);
  FrameQuad(g_gui_border_r, x1, x1 + ew, y0, y1);
  FrameQuad(g_gui_border_u, x0, x1, y1, y1 + eh);
  FrameQuad(g_gui_border_d, x0, x1, y0 - eh, y0);
  FrameQuad(g_gui_border_lu, x0 - ew, x0, y1, y1 + eh);
  FrameQuad(g_gui_border_ru, x1, x1 + ew, y1, y1 + eh);
  FrameQuad(g_gui_border_ld, x0 - ew, x0, y0 - eh, y0);
  FrameQuad(g_gui_border_rd, x1, x1 + ew, y0 - eh, y0);

  const float alpha = timer < 100.0f ? 0.05f * timer : 1.0f;
  const float r = 0.025f * scheight;
  const char* line = wrapped;
  for (int j = 0; j < n && *line; j++) {
    const char* end = strchr(line, '\n');
    if (!end) end = line + strlen(line);
    // Brackets are counted so the line is centred on the characters that are actually printed.
    int length = static_cast<int>(end - line), brackets = 0;
    for (const char* c = line; c < end; c++)
      if (*c == '[' || *c == ']') brackets++;
    // Lines step down by r from a top placed so the block is centred on the window's middle. With
    // n 3 they sit at H/2 + r, H/2 and H/2 - r.
    const int y = static_cast<int>(lroundf(TAV_WIN_H / 2.0f + r * (n - 1) / 2.0f - r * j));
    const float x = TAV_WIN_W / 2.0f - 0.5f * scwidth * 0.048f * 0.19f * (length - brackets);
    int column = 0;
    glColor4f(1, 1, 1, alpha);
    for (const char* c = line; c < end; c++) {
      // A bracket only switches the colour: it takes no column (taking one back ran the key into
      // the word before it, "UseW S A D").
      if (*c == '[' || *c == ']') {
        if (*c == '[')
          glColor4f(0.4f, 0.72f, 0.9f, alpha);
        else
          glColor4f(1, 1, 1, alpha);
        continue;
      }
      const char one[2] = {*c, 0};
      glPrint(static_cast<int>(lroundf(x)) + static_cast<int>(lroundf(scwidth * 31 * 0.00065f * 0.5f * column)), y,
              one, 1, 0.5f);
      column++;
    }
    // The pointer moves past the line feed; on the last line it stays on the terminator, which
    // ends the loop.
    line = *end ? end + 1 : end;
  }
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  PopScreenOrtho();
}

}  // namespace

// The last box shown through DialogLabel(text): wrapped text, line count, longest line, timer and
// a count of calls.
t_dialog_label_state g_dialog_label;

// Returns the number of lines written; out is terminated whenever size is not 0. A text of up to
// 25 characters is one line, '|' included. In a longer text each '|' ends a line and widens the
// wrap width (at least 26) to the longest such piece; the rest is then cut at blanks. Example:
// "Fly to the tower|Land on the pad next to the red hangar" gives "Fly to the tower", "Land on the
// pad next to" (the blank at 23 is the last at or before 26) and "the red hangar".
int DialogLabelWrap(const char* text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (!text) return 0;
  size_t used = 0;
  int lines = 0;
  const size_t len = strlen(text);
  if (len <= kShortText) {
    PutLine(text, text + len, out, size, &used, &lines);
    return lines;
  }
  size_t width = kShortText + 1;
  const char* rest = text;
  for (const char* bar; (bar = strchr(rest, '|')) != nullptr; rest = bar + 1) {
    PutLine(rest, bar, out, size, &used, &lines);
    if (static_cast<size_t>(bar - rest) > width) width = static_cast<size_t>(bar - rest);
  }
  // The rest is cut at blanks near the width. A rest with no blank at or before the width (a
  // word longer than the box) stays one line, so every pass consumes text.
  while (*rest) {
    const size_t left = strlen(rest);
    if (left <= width) {
      PutLine(rest, rest + left, out, size, &used, &lines);
      break;
    }
    // The search starts at rest[width], so a blank exactly there gives a line of width characters;
    // that blank is skipped when rest advances.
    size_t cut = width;
    while (cut > 0 && rest[cut] != ' ') cut--;
    if (rest[cut] != ' ') {
      PutLine(rest, rest + left, out, size, &used, &lines);
      break;
    }
    PutLine(rest, rest + cut, out, size, &used, &lines);
    rest += cut + 1;
  }
  return lines;
}

// Wraps the text into g_dialog_label and draws the box with the given timer; flags is not read.
void DialogLabel(const char* text, float timer, unsigned flags) {
  (void)flags;
  if (!text) return;
  t_dialog_label_state& d = g_dialog_label;
  d.lines = DialogLabelWrap(text, d.wrapped, sizeof d.wrapped);
  d.timer = timer;
  d.shown++;
  int longest = 0;
  for (const char* c = d.wrapped; *c;) {
    const char* e = strchr(c, '\n');
    if (!e) e = c + strlen(c);
    if (e - c > longest) longest = static_cast<int>(e - c);
    c = *e ? e + 1 : e;
  }
  d.longest = longest;
  // Without a window (headless runs) the box keeps its state and draws nothing.
  if (!TAV_WIN_HGLRC1 || d.lines == 0) return;
  DrawBox(d.wrapped, d.lines, longest, timer);
}

// Uses a fixed width of 30, with no '|' breaks and no short-text rule. Each line is cut at the
// last blank at or before index 30, and that one blank is dropped. Example: 40 characters whose
// last such blank is at 28 give lines of 28 and 11 characters.
int DialogLabelIdWrap(const char* text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (!text) return 0;
  constexpr size_t kWidth = 30;
  size_t used = 0;
  int lines = 0;
  const char* rest = text;
  while (*rest) {
    const size_t left = strlen(rest);
    size_t cut = left <= kWidth ? left : kWidth;
    if (left > kWidth) {
      while (cut > 0 && rest[cut] != ' ') cut--;
      if (rest[cut] != ' ') cut = left;  // one word longer than the line: kept whole
    }
    PutLine(rest, rest + cut, out, size, &used, &lines);
    rest += cut;
    if (*rest == ' ') rest++;
  }
  return lines;
}

// Draws text[id].ingame only for mode 1, ids 0..999 and when a window exists. One background quad
// 31 columns wide hangs from 0.8 of the screen height and grows down one line step r per line.
// Each line is centred on its own length.
void DialogLabel(int id, float timer, int mode) {
  if (id < 0 || id >= 1000 || mode != 1 || !TAV_WIN_HGLRC1) return;
  char wrapped[512];
  const int n = DialogLabelIdWrap(text[id].ingame, wrapped, sizeof wrapped);
  if (n == 0) return;
  const float alpha = timer < 100.0f ? 0.05f * timer : 1.0f;
  const float column = scwidth * 31 * 0.00065f * 0.5f, r = 0.025f * scheight;
  const float top = 0.8f * scheight;
  PushScreenOrtho();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, alpha);
  const float half = 0.5f * column * 31.0f;
  FrameQuad(gTexture[65], 0.5f * scwidth - half, 0.5f * scwidth + half, top - r * (n + 0.5f), top + r);
  const char* line = wrapped;
  for (int j = 0; j < n && *line; j++) {
    const char* end = strchr(line, '\n');
    if (!end) end = line + strlen(line);
    char one[kLineMax];
    // Wrapped lines already hold at most 79 characters; the clip keeps room for the terminator.
    const size_t len = static_cast<size_t>(end - line) < sizeof one ? static_cast<size_t>(end - line) : sizeof one - 1;
    memcpy(one, line, len);
    one[len] = 0;
    glPrint(static_cast<int>(lroundf(0.5f * scwidth - 0.5f * column * len)), static_cast<int>(lroundf(top - r * j)), one,
            1, 0.5f);
    line = *end ? end + 1 : end;
  }
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  PopScreenOrtho();
}

// ---- sightseeing

void ReadSightseeingArgs(char* line, int length) {
  if (!line || length <= 3) return;
  char** w = nullptr;
  const int n = TAV_ExtractArgLine(line, &w);
  if (n > 0 && strcasecmp(w[0], "#point") == 0) {
    // Points go to the row of the map that is currently loaded.
    const int map = level;
    int index = -1;
    float x = 0, y = 0, z = 0;
    // The index is held at int's ends (an index past them must not wrap onto a real point).
    if (n < 5 || !MissionWordInt(w[1], &index) || sscanf(w[2], "%f", &x) != 1 || sscanf(w[3], "%f", &y) != 1 ||
        sscanf(w[4], "%f", &z) != 1 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
      AddToLog("sights: malformed #point line ignored");
    } else if (index < 0 || index >= kSightsPerMap || map < 0 || map >= kSightMaps) {
      AddToLog("sights: #point index outside 0..99 (or map outside 0..9), line ignored");
    } else {
      t_sightseeing_point& p = sightpoints[map][index];
      p.x = x;
      p.y = y;
      p.z = z;
      maxsspoints++;
    }
  }
  TAV_FreeArgLine(w, n);
}

// Empties the current map's row (x -1 marks an unused slot) and reads the file again. Without a
// file the map has no points and the total stays 0. A map outside 0..9 leaves every row as it was.
void InitSightseeingFile() {
  maxsspoints = 0;
  if (level < 0 || level >= kSightMaps) {
    AddToLog("sights: map outside 0..9, no points", level);
    return;
  }
  for (t_sightseeing_point& p : sightpoints[level]) {
    p.x = -1.0f;
    p.visited = 0;
  }
  // Slot 0 also carries the map's found count and the message timer.
  sightpoints[level][0].visited_count = 0;
  sightpoints[level][0].message_timer = 0;
  char path[64];
  snprintf(path, sizeof path, "gfx/maps/map%02d/sights.txt", level);
  FILE* f = fopen(path, "rb");
  if (!f) return;
  char line[512];
  bool more = true;
  while (more) {
    int length = 0, c;
    // A line ends at a line feed, at end of file or at a 0xFF byte; characters past 511 are
    // dropped.
    while ((c = fgetc(f)) != EOF && c != '\n' && c != 0xFF)
      if (length < static_cast<int>(sizeof line) - 1) line[length++] = static_cast<char>(c);
    more = c != EOF;
    if (length > 0 && line[length - 1] == '\r') length--;
    line[length] = 0;
    ReadSightseeingArgs(line, length);
  }
  fclose(f);
}

void CheckSightseeingPointsToPlayerCollision() {
  if (!g_physic_player || !g_physic_player->body || level < 0 || level >= kSightMaps) return;
  t_sightseeing_point* row = sightpoints[level];
  const dVector p = TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
  for (int i = 0; i < kSightsPerMap; i++) {
    t_sightseeing_point& s = row[i];
    // Unused slots and found points are passed over. Because the test is x <= 0, a point placed at
    // x 0 or below is also never found.
    if (s.x <= 0.0f || s.visited) continue;
    // A point is found when the pilot's body comes within 2 units of it.
    if (CheckDistance3(p.x, p.y, p.z, s.x, s.y, s.z) >= 2.0f) continue;
    s.visited = 1;
    TAV_PlaySound(sfx[30]);
    int count = 0;
    for (int k = 0; k < kSightsPerMap; k++)
      if (row[k].visited) count++;
    SaveSightseingProfileData(activeprofile);
    row[0].visited_count = count;
    row[0].message_timer = 150.0f;
    dialog[0] = 300.0f;
  }
  // The found message is drawn on each call while the timer lasts, and the timer drops by g_rt per
  // call from 150. The box is drawn with timer 300, which is past its fade-in.
  if (row[0].message_timer > 0.0f) {
    char line[512];
    const int n = snprintf(line, sizeof line, "%s%d/%d ", text[79].menu, row[0].visited_count, maxsspoints);
    (void)n;
    DialogLabel(line, 300.0f, 0);
    row[0].message_timer -= g_rt;
  }
}
