// Bitmap fonts as OpenGL display lists and the two print functions. A font image is a grid of
// 16 x 16 glyph cells; byte v of a text draws cell (v + 128) mod 256, column mod 16, row div 16.
// Up to three fonts are loaded (sets 0, 1, 2: menu, script, mini). Leans on the texture cache
// and the screen quad of the render module.
#pragma once

#include <GL/glew.h>

constexpr int FONT_SETS = 3;

extern GLuint GL_texturefont;  // texture bound by the print functions
extern GLuint base[FONT_SETS];  // first display list of each set (256 lists per set)
extern int mem;                 // fonts loaded so far: the set of the next LoadFont
extern int on;                  // current set
extern int loop;                // glyph counter of LoadFont
extern GLuint font_menu, font_script, font_mini;  // texture ids of the three fonts

// Loads the font texture and builds its set; the texture id (0 when the image did not load).
GLuint LoadFont(const char* path, int size);
// Makes set current and, when texture is not 0, the font texture. Returns texture.
GLuint UseFont(GLuint texture, int set);
// Prints text at (x, y) in the current projection; set has no effect (UseFont chooses).
void glPrint2d(int x, int y, const char* text, int set, float scale);
// The same inside its own screen projection, for callers in a 3-D view.
void glPrint(int x, int y, const char* text, int set, float scale);
void KillFonts();
// Horizontal advance of one glyph in pixels for the current screen width.
int FontAdvance();
// Display list (relative to the set's first list) that byte v of a text calls.
int FontGlyphList(char v);
