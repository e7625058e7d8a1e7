// The language screen (the installed languages, switched at once and saved) and the credits
// screen (the credits table scrolling up the panel until its last line is in view), drawn like
// the menu. Leans on the shared menu look of menu_screen.cpp, the language table and the font.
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
#include "tav_sound_openal.h"

struct t_credits_line {
  char text[256];
  float scale;
  float color[4];
  int picture;  // gTexture slot drawn instead of text; 0 a text line
  float width, height;
  unsigned char end;
};
t_credits_line danaa[200];
float authorstime = 0;
bool creditsendingline = false;

int LanguageSelect(int mx, int my, int w, int h, int languages) {
  if (mx >= 774 * w / 1280) return -1;
  const int row = MenuHoverRow(mx, my, w, h, false);
  if (languages > 15) languages = 15;  // rows 0..14 above the back row
  if (row >= 0 && row < languages) return row;
  return row == 15 ? languages : -1;
}

void CheckAuthors() {
  const float a = (static_cast<float>(scheight) / scwidth) / 0.75f;
  for (auto& d : danaa) {
    d = t_credits_line();
    d.scale = 0.4f;
    for (float& c : d.color) c = 1;
  }
  auto line = [](int i, const char* t, float scale) {
    snprintf(danaa[i].text, sizeof danaa[i].text, "%s", t);
    danaa[i].scale = scale;
  };
  danaa[24].picture = static_cast<int>(gTexture[8]);
  danaa[24].width = 0.4f;
  danaa[24].height = 0.15f * a;
  danaa[25].scale = 1.0f;
  line(27, "Published by the Rotor Vigil team", 0.4f);
  line(29, "Project Manager:", 0.6f);
  line(30, "A. Lead", 0.4f);
  line(33, "Programming:", 0.6f);
  line(34, "B. Engine", 0.4f);
  line(35, "C. Game", 0.4f);
  line(38, "Artists:", 0.6f);
  line(39, "Island Art Studio", 0.5f);
  const char* artists[6] = {"D. Models", "E. Textures", "F. Maps", "G. Pilots", "H. Hangar", "I. Menus"};
  for (int i = 0; i < 6; i++) line(40 + i, artists[i], 0.4f);
  line(48, "Music & SFX:", 0.6f);
  line(49, "J. Music", 0.4f);
  line(50, "K. Sounds", 0.4f);
  line(53, "Intro:", 0.6f);
  line(54, "L. Films", 0.4f);
  line(57, "Testing:", 0.6f);
  const char* testers[4] = {"M. Tester", "N. Tester", "O. Tester", "P. Tester"};
  for (int i = 0; i < 4; i++) line(58 + i, testers[i], 0.4f);
  line(78, "Thank you for playing.", 0.6f);
  danaa[80].picture = static_cast<int>(gTexture[37]);
  danaa[80].width = 0.2f;
  danaa[80].height = 0.1f * a;
  danaa[87].end = 1;
}

namespace {

void OpenListScreen() {
  if (!musicmenu) {
    TAV_PlaySound(music[0]);
    musicmenu = true;
  }
  MenuSwingRestart();
  TAV_PlaySound(sfx[10]);
  MenuInputHoldButtons();
}

void DrawBars(int selected, int rows, int back_row) {
  for (int r = 0; r < rows; r++) MenuRowBar(r, 1, 1, 1, 0.75f);
  MenuRowBar(back_row, 1, 1, 1, 0.75f);
  if (selected >= 0) MenuRowHighlight(selected < rows ? selected : back_row);
}

void CreditsLines() {
  const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
  const float a = (h / w) / 0.75f;
  UseFont(font_script, 1);
  float o = 0;
  for (const auto& d : danaa) {
    const float y = authorstime * h * 0.0005f + 0.8f * h - o;
    float f = 1;
    if (y > 0.8f * h) f = 1 - 0.01f * (y - 0.8f * h);
    if (y < 0.35f * h) f -= 0.01f * (0.35f * h - y);
    glColor4f(d.color[0], d.color[1], d.color[2], d.color[3] * f);
    if (d.end && f == 1.0f) creditsendingline = true;
    if (d.picture) {
      DrawBQuad(d.picture, 0, 1, 0, 1, 0.1f * w, 0.1f * w + d.width * w, y, y - d.height * h);
      o += d.height * h;
    } else {
      const float l = d.scale * a * static_cast<float>(static_cast<int>(48 * w * 0.00085f));
      glPrint2d(static_cast<int>(0.1f * w), static_cast<int>(y - l), d.text, 1, d.scale);
      o += l;
    }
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
      name[strcspn(name, "\r\n")] = 0;
      MenuRowText(0.85f - 0.05f * i, name);
    }
    MenuRowText(0.1f, MenuText(13));
    MenuCompose(true, in.mx, in.my);
    TAV_SwapBuffers();
    const bool act = in.enter || in.esc || (in.click && in.mx < 974 * scwidth / 1280);
    if (!act || item < 0) continue;
    if (item < n && LanguageIdValid(item)) {
      TAV_PlaySound(sfx[11]);
      g_localization_id = item;
      LocalizationReload();
      SaveLanguage();
      AddToLog("language changed to", item);
      UseFont(font_menu, 0);
    }
    if (item == n || in.esc) {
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
    const int item = LanguageSelect(in.mx, in.my, scwidth, scheight, 0);
    if (item != prev && item >= 0) TAV_PlaySound(sfx[9]);
    prev = item;
    MenuRowsBegin();
    DrawBars(item, 0, 15);
    MenuRowText(0.1f, MenuText(13));
    CreditsLines();
    MenuCompose(true, in.mx, in.my);
    TAV_SwapBuffers();
    if (!creditsendingline) authorstime += g_rt;
    const bool act = in.enter || in.esc || (in.click && in.mx < 974 * scwidth / 1280);
    if (act && (item == 0 || in.esc)) {
      TAV_PlaySound(sfx[11]);
      return;
    }
  }
}
