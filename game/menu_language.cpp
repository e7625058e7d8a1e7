// The language screen (the installed languages, switched at once and saved) and the credits
// screen (the credits table scrolling up the panel until its last line is in view), drawn like
// the menu. The credited names come from "data/credits.txt". Leans on the shared menu look of
// menu_screen.cpp, the language table, the font and the log.
#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "font.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "menu_input.h"
#include "menu_screen.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_sys.h"
#include "tav_sound_openal.h"

// Credit records in scroll order: CheckAuthors fills them, LoadCreditsNames fills the name
// records, and CreditsPlace and CreditsLines read them each frame.
t_credits_line danaa[CREDITS_RECORDS];
// Game time the credits have scrolled for; ShowAuthors resets it and stops adding to it once the
// end record is in full view.
float authorstime = 0;
// Set once the record marked as the end sits in the unfaded band, which freezes the scroll.
bool creditsendingline = false;

// Returns the hovered language row, `languages` for the back row 15, or -1; nothing is hit from
// 774/1280 of the width on. With 3 languages row 15 gives 3 and row 5 gives -1; with 0 languages,
// as in the credits, the back row gives 0.
int LanguageSelect(int mx, int my, int w, int h, int languages) {
  if (mx >= 774 * w / 1280) return -1;
  const int row = MenuHoverRow(mx, my, w, h, false);
  if (languages > 15) languages = 15;  // rows 0..14 above the back row
  if (row >= 0 && row < languages) return row;
  return row == 15 ? languages : -1;
}

namespace {

// The records that name people, the studio and the publisher, in the order of the credits file.
const int kCreditNames[CREDITS_NAMES] = {27, 30, 34, 35, 39, 40, 41, 42, 43, 44, 45, 49, 50, 54, 58, 59, 60, 61};

// snprintf cuts a text longer than the record, so the record always ends in a terminator.
void CreditsLine(int i, const char* t, float scale) {
  snprintf(danaa[i].text, sizeof danaa[i].text, "%s", t);
  danaa[i].scale = scale;
}

}  // namespace

// Each read line goes to the next record in kCreditNames, up to CREDITS_NAMES lines; the outer
// fgetc takes a line's first byte, so an empty line gives an empty name. Returns the number of
// names read.
int LoadCreditsNames(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    AddToLog("no credits file, the names stay empty");
    return 0;
  }
  int n = 0, c;
  while (n < CREDITS_NAMES && (c = fgetc(f)) != EOF) {
    // One name a line: control bytes dropped, the rest cut to the record, never run into the next.
    char* t = danaa[kCreditNames[n]].text;
    size_t k = 0;
    for (; c != EOF && c != '\n'; c = fgetc(f))
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && k + 1 < sizeof danaa[0].text) t[k++] = static_cast<char>(c);
    t[k] = 0;
    n++;
  }
  fclose(f);
  if (n < CREDITS_NAMES) AddToLog("credits file: fewer name lines than credited places:", n);
  return n;
}

// `a` is the screen's height/width ratio over 4:3, e.g. 720/1280 gives 0.75, so the picture
// heights keep their proportions on wider screens.
void CheckAuthors() {
  const float a = (static_cast<float>(scheight) / scwidth) / 0.75f;
  for (auto& d : danaa) {
    d = t_credits_line();
    d.scale = 0.4f;
    for (float& c : d.color) c = 1;
  }
  // Pictures are texture slots, read when drawn: a language change reloads the logo's slot.
  danaa[24].picture = 8;
  danaa[24].width = 0.4f;
  danaa[24].height = 0.15f * a;
  danaa[25].scale = 1.0f;
  CreditsLine(29, "Project Manager:", 0.6f);
  CreditsLine(33, "Programming:", 0.6f);
  CreditsLine(38, "Artists:", 0.6f);
  danaa[39].scale = 0.5f;
  CreditsLine(48, "Music & SFX:", 0.6f);
  CreditsLine(53, "Intro:", 0.6f);
  CreditsLine(57, "Testing:", 0.6f);
  CreditsLine(78, "Thank you for playing.", 0.6f);
  danaa[80].picture = 37;
  danaa[80].width = 0.2f;
  danaa[80].height = 0.1f * a;
  // CreditsEndInView looks for this flag, and it is the only record set.
  danaa[87].end = 1;
  LoadCreditsNames("data/credits.txt");
}

// Records stack downward from 0.8H by the heights before them and rise by 0.0005H per unit of
// time. With H 720, a record 400 below the first at time 0 sits at y 176, under 0.35H (252), so
// its fade is 1 - 0.76 = 0.24. A text height with W 1280, scale 0.4 and a 0.75 is 0.4 * 0.75 * 52
// = 15.6.
void CreditsPlace(float time, int w, int h, t_credits_place out[CREDITS_RECORDS]) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const float a = (H / W) / 0.75f;
  float o = 0;
  for (int i = 0; i < CREDITS_RECORDS; i++) {
    const t_credits_line& d = danaa[i];
    t_credits_place& p = out[i];
    p.y = time * H * 0.0005f + 0.8f * H - o;
    p.fade = 1;
    if (p.y > 0.8f * H) p.fade = 1 - 0.01f * (p.y - 0.8f * H);
    if (p.y < 0.35f * H) p.fade -= 0.01f * (0.35f * H - p.y);
    p.height = d.picture ? d.height * H : d.scale * a * static_cast<float>(static_cast<int>(48 * W * 0.00085f));
    o += p.height;
  }
}

bool CreditsEndInView(const t_credits_place place[CREDITS_RECORDS]) {
  for (int i = 0; i < CREDITS_RECORDS; i++)
    if (danaa[i].end && place[i].fade == 1.0f) return true;
  return false;
}

// The list is capped at 15 rows, so index n is the back row; Esc closes only while some row is
// hovered. A language is returned only if LanguageIdValid accepts it.
int LanguageChoice(int item, bool esc, int languages, bool& close) {
  const int n = languages > 15 ? 15 : languages;
  close = item >= 0 && (item == n || esc);
  return item >= 0 && item < n && LanguageIdValid(item) ? item : -1;
}

namespace {

// The hold keeps the press that opened this screen from acting on its first frames.
void OpenListScreen() {
  if (!musicmenu) {
    TAV_PlaySound(music[0]);
    musicmenu = true;
  }
  MenuSwingRestart();
  TAV_PlaySound(sfx[10]);
  MenuInputHoldButtons();
}

// A selection at or past `rows` is the back item, as LanguageSelect returns it, so the back bar is
// highlighted.
void DrawBars(int selected, int rows, int back_row) {
  for (int r = 0; r < rows; r++) MenuRowBar(r, 1, 1, 1, 0.75f);
  MenuRowBar(back_row, 1, 1, 1, 0.75f);
  if (selected >= 0) MenuRowHighlight(selected < rows ? selected : back_row);
}

// Pictures run from 0.1w to 0.1w plus their width and down by their height. A picture slot outside
// the texture table is skipped, and its alpha is the line's alpha times the fade. Color and font
// are restored afterwards for the menu drawing that follows.
void CreditsLines() {
  const float w = static_cast<float>(scwidth);
  static t_credits_place place[CREDITS_RECORDS];
  CreditsPlace(authorstime, scwidth, scheight, place);
  if (CreditsEndInView(place)) creditsendingline = true;
  UseFont(font_script, 1);
  for (int i = 0; i < CREDITS_RECORDS; i++) {
    const t_credits_line& d = danaa[i];
    const t_credits_place& p = place[i];
    glColor4f(d.color[0], d.color[1], d.color[2], d.color[3] * p.fade);
    if (d.picture > 0 && d.picture < MAX_TEXTURES)
      DrawBQuad(static_cast<int>(gTexture[d.picture]), 0, 1, 0, 1, 0.1f * w, 0.1f * w + d.width * w, p.y,
                p.y - p.height);
    else if (d.picture)
      continue;
    else
      glPrint2d(static_cast<int>(0.1f * w), static_cast<int>(p.y - p.height), d.text, 1, d.scale);
  }
  glColor4f(1, 1, 1, 1);
  UseFont(font_menu, 0);
}

}  // namespace

void ChangeLanguage() {
  OpenListScreen();
  int prev = -1;
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    MenuSwing();
    const int n = g_localization_max > 15 ? 15 : g_localization_max;
    const int item = LanguageSelect(in.mx, in.my, scwidth, scheight, g_localization_max);
    if (item != prev && item >= 0) TAV_PlaySound(sfx[9]);
    prev = item;
    MenuRowsBegin();
    DrawBars(item, n, 15);
    for (int i = 0; i < n; i++) {
      char name[32];
      snprintf(name, sizeof name, "%s", g_localization_name[i].name);
      // A name is cut at its first CR or LF.
      name[strcspn(name, "\r\n")] = 0;
      MenuRowText(0.85f - 0.05f * i, name);
    }
    MenuRowText(0.1f, MenuText(13));
    MenuCompose(MENU_LOOK_LIST, in.mx, in.my);
    TAV_Delay(1);
    TAV_SwapBuffers();
    // A click counts only left of 974/1280 of the width.
    const bool act = in.enter || in.esc || (in.click && in.mx < 974 * scwidth / 1280);
    if (!act) continue;
    bool close = false;
    const int language = LanguageChoice(item, in.esc, g_localization_max, close);
    // A valid choice takes effect and is saved at once; the screen stays open until the back row
    // or Esc.
    if (language >= 0) {
      TAV_PlaySound(sfx[11]);
      g_localization_id = language;
      LocalizationReload();
      SaveLanguage();
      AddToLog("language changed to", language);
      UseFont(font_menu, 0);
    }
    if (close) {
      TAV_PlaySound(sfx[11]);
      return;
    }
  }
}

void ShowAuthors() {
  OpenListScreen();
  creditsendingline = false;
  authorstime = 0;
  int prev = -1;
  for (;;) {
    MenuFrameTime();
    MenuInput in;
    MenuPollInput(in);
    MenuSwing();
    // With 0 languages only the back row hovers, as item 0.
    const int item = LanguageSelect(in.mx, in.my, scwidth, scheight, 0);
    if (item != prev && item >= 0) TAV_PlaySound(sfx[9]);
    prev = item;
    MenuRowsBegin();
    DrawBars(item, 0, 15);
    MenuRowText(0.1f, MenuText(13));
    CreditsLines();
    MenuCompose(MENU_LOOK_LIST, in.mx, in.my);
    TAV_Delay(1);
    TAV_SwapBuffers();
    // Time is added after the frame is drawn, so the first frame shows time 0.
    if (!creditsendingline) authorstime += g_rt;
    const bool act = in.enter || in.esc || (in.click && in.mx < 974 * scwidth / 1280);
    if (act && (item == 0 || in.esc)) {
      TAV_PlaySound(sfx[11]);
      return;
    }
  }
}
