// Bitmap fonts as display lists and the print functions. Leans on the texture cache (tav_gl),
// DrawBQuad of the render module and the screen size of the start-up module.
#include "font.h"

#include <cstring>

#include "render.h"
#include "startup.h"
#include "tav_gl.h"

GLuint GL_texturefont = 0;
GLuint base[FONT_SETS] = {0, 0, 0};
int mem = 0;
int on = 0;
int loop = 0;
GLuint font_menu = 0, font_script = 0, font_mini = 0;

// Truncated to whole pixels. A width of 1920 gives 38.688, so 38.
int FontAdvance() { return static_cast<int>(31.0 * scwidth * 0.00065); }

// The char is sign-extended first. 'A' (65) gives 193, and byte 200 (-56 as signed) gives 72.
int FontGlyphList(char v) { return static_cast<int>(static_cast<signed char>(v)) + 128; }

GLuint LoadFont(const char* path, int size) {
  const GLuint texture = path ? TAV_LoadTexture(path) : 0;
  // A fourth font would write past the set table: its lists are built over the last set.
  const int set = mem < FONT_SETS ? mem : FONT_SETS - 1;
  // Reloading into the full last set frees its old lists first.
  if (mem >= FONT_SETS && base[set] != 0) glDeleteLists(base[set], 256);
  on = set;
  // A failed load keeps the previous font texture bound for drawing.
  if (texture != 0) GL_texturefont = texture;
  base[set] = glGenLists(256);
  glBindTexture(GL_TEXTURE_2D, GL_texturefont);
  // The advance is baked into the lists at load time. A later change of screen width does not
  // affect them.
  const double advance = FontAdvance();
  const float fs = static_cast<float>(size);
  for (loop = 0; loop < 256; loop++) {
    const float s = static_cast<float>(loop % 16) * 0.0625f;
    const float t = 16.0f + static_cast<float>(loop / 16) * 0.0625f;
    glNewList(base[set] + loop, GL_COMPILE);
    DrawBQuad(static_cast<int>(GL_texturefont), s + 0.0625f, s, t + 0.0625f, t, fs, 0.0f, 0.0f, fs);
    // Each glyph list moves the pen right, so consecutive glCallLists lay the text out.
    glTranslated(advance, 0.0, 0.0);
    glEndList();
  }
  if (mem < FONT_SETS) mem++;
  return texture;
}

GLuint UseFont(GLuint texture, int set) {
  // An out-of-range set keeps the current one.
  if (set >= 0 && set < FONT_SETS) on = set;
  if (texture != 0) GL_texturefont = texture;
  return texture;
}

void glPrint2d(int x, int y, const char* text, int, float scale) {
  if (!text) return;
  glBindTexture(GL_TEXTURE_2D, GL_texturefont);
  glPushMatrix();
  glTranslated(x, y, 0);
  if (scale > 0.0f && scwidth > 0) {
    const float ratio = static_cast<float>(scheight) / static_cast<float>(scwidth);
    // At 4:3 (ratio 0.75) both axes scale equally. At 16:9 the y scale becomes 0.75 * scale.
    glScalef(scale, scale * ratio / 0.75f, 1.0f);
  }
  // Offsets of -128 to 127 from GL_BYTE text land on lists 0 to 255 of the set.
  glListBase(base[on] + 128);
  glCallLists(static_cast<GLsizei>(strlen(text)), GL_BYTE, text);
  glPopMatrix();
}

void glPrint(int x, int y, const char* text, int set, float scale) {
  glBindTexture(GL_TEXTURE_2D, GL_texturefont);
  glDisable(GL_DEPTH_TEST);
  PushScreenOrtho();
  glPrint2d(x, y, text, set, scale);
  PopScreenOrtho();
  glEnable(GL_DEPTH_TEST);
}

// Resets mem, so the next LoadFont builds set 0 again. Only the texture currently in
// GL_texturefont is removed.
void KillFonts() {
  for (int i = 0; i < FONT_SETS; i++) {
    if (base[i] != 0) glDeleteLists(base[i], 256);
    base[i] = 0;
  }
  if (GL_texturefont != 0) TAV_RemoveTexture(GL_texturefont);
  GL_texturefont = 0;
  mem = 0;
  on = 0;
}
