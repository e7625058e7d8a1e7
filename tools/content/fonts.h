// The three bitmap fonts: 16 x 16 glyph grids set with FreeType from the DejaVu faces.
#pragma once

namespace content {
void MakeFonts();
}
