// Glyph grids for the game's display-list fonts. Byte v of a text is drawn from cell
// (v + 128) mod 256 (column = cell mod 16, row = cell div 16, top row first), and every glyph
// advances by the same width, so the faces are monospaced and set left in their cells. The
// braces are direction arrows: the speed readouts print '{' ahead of a forward value and '}'
// ahead of a backward one.
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "image.h"
#include "util.h"

namespace content {

namespace {
constexpr int kCell = 32;

// An arrow in its cell, up (forward) or down, as wide as a glyph's advance.
void Arrow(Image& img, int cell, bool up, Rgba colour, bool shadow) {
  const float cx = static_cast<float>((cell % 16) * kCell) + 10.0f, top = static_cast<float>((cell / 16) * kCell);
  const float tip = up ? top + 5.0f : top + 25.0f, tail = up ? top + 25.0f : top + 5.0f;
  const float barb = up ? tip + 8.0f : tip - 8.0f;
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    const float d = pass == 0 ? 1.0f : 0.0f;
    const Rgba c = pass == 0 ? C(0, 0, 0, 0.8f) : colour;
    img.Line(cx + d, tail + d, cx + d, tip + d, 3, c);
    img.Line(cx + d, tip + d, cx - 7 + d, barb + d, 3, c);
    img.Line(cx + d, tip + d, cx + 7 + d, barb + d, 3, c);
  }
}

void Grid(const std::string& path, const char* face, int pixels, Rgba colour, bool shadow) {
  Image img(kCell * 16, kCell * 16, C(1, 1, 1, 0));
  FontFace font(face, pixels);
  if (!font.face) return;
  FT_Face f = static_cast<FT_Face>(font.face);
  int baseline = kCell - 7;
  for (int v = 0; v < 256; ++v) {
    if (v < 33 || (v > 126 && v < 161)) continue;  // control bytes and the blank stay empty
    if (v == '{' || v == '}') {
      Arrow(img, (v + 128) & 255, v == '{', colour, shadow);
      continue;
    }
    if (FT_Load_Char(f, static_cast<FT_ULong>(v), FT_LOAD_RENDER)) continue;  // Latin-1 = Unicode
    int cell = (v + 128) & 255;
    int cx = (cell % 16) * kCell, cy = (cell / 16) * kCell;
    FT_GlyphSlot g = f->glyph;
    int advance = static_cast<int>(g->advance.x >> 6);
    int ox = cx + (20 - advance) / 2;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        float k = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
        int x = ox + g->bitmap_left + static_cast<int>(col), y = cy + baseline - g->bitmap_top + static_cast<int>(row);
        // Keep every glyph inside its own cell so neighbours never bleed in.
        if (x < cx || x >= cx + kCell || y < cy || y >= cy + kCell) continue;
        if (shadow && x + 1 < cx + kCell && y + 1 < cy + kCell) img.Blend(x + 1, y + 1, C(0, 0, 0, 0.8f), k);
        img.Blend(x, y, colour, k);
      }
  }
  SavePng(path, img);
}
}  // namespace

void MakeFonts() {
  Grid("localization/en/gfx/fonts/font_menu.png", "DejaVuSansMono-Bold.ttf", 28, C(1, 1, 1), true);
  Grid("localization/en/gfx/fonts/font_script.png", "DejaVuSansMono.ttf", 28, C(1, 1, 1), true);
  Grid("localization/en/gfx/fonts/font_mini.png", "DejaVuSansMono.ttf", 24, C(1, 1, 1), false);
}

}  // namespace content
