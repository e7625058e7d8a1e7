// Bitmap fonts: glyph mapping of the 16 x 16 cell grid, advance and proportions, and the lists'
// life cycle. The rendering tests draw glyphs of a font whose cells each have their own colour.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "font.h"
#include "gl_env.h"
#include "image_kit.h"
#include "startup.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

// The expected lists fit (byte + 128) mod 256, with the byte read as unsigned: 'A' is 65, and 65 +
// 128 gives 193; byte 200 gives 328 − 256 = 72; byte 128 wraps to 0.
TEST(FontGlyphs, ByteToList) {
  const struct {
    char byte;
    int list;
  } cases[] = {{'A', 193}, {static_cast<char>(200), 72}, {'\n', 138}, {0, 128},
               {static_cast<char>(255), 127}, {static_cast<char>(128), 0}};
  for (const auto& c : cases) EXPECT_EQ(FontGlyphList(c.byte), c.list) << int(c.byte);
}

// scwidth is a global that the other tests also read, so it is saved here and put back at the end.
// The cases fit width × 20 / 1024 rounded to nearest: 1920 gives 37.5, expected 38; 800 gives
// 15.6, expected 16.
TEST(FontGlyphs, AdvanceFollowsScreenWidth) {
  const int saved = scwidth;
  const struct {
    int width, advance;
  } cases[] = {{1024, 20}, {1920, 38}, {800, 16}};
  for (const auto& c : cases) {
    scwidth = c.width;
    EXPECT_EQ(FontAdvance(), c.advance) << c.width;
  }
  scwidth = saved;
}

// Colour of cell (column, row): row counted from the top of the image.
unsigned char CellR(int col) { return static_cast<unsigned char>(col * 16 + 8); }
// Adding 8 puts each value in the middle of its band of 16. The 16 columns, and likewise the 16
// rows, then get distinct values from 8 to 248 that a read-back pixel can be matched against
// exactly.
unsigned char CellG(int row) { return static_cast<unsigned char>(row * 16 + 8); }

// Fixture with a GL context. It writes a 256 x 256 image of 16 x 16 cells coloured by CellR and
// CellG, loads it as a font with the screen at 1024 x 768, and sets an orthographic view matching
// the window pixel for pixel so drawn glyphs can be read back.
class FontRender : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    std::vector<uint8_t> rgb(256 * 256 * 3);
    for (int y = 0; y < 256; y++)
      for (int x = 0; x < 256; x++) {
        uint8_t* p = &rgb[(y * 256 + x) * 3];
        p[0] = CellR(x / 16);
        p[1] = CellG(y / 16);
        // Blue 77 marks texels of the font. The clear colour leaves blue at 0, so LitRowsInColumn
        // can tell drawn pixels apart.
        p[2] = 77;
      }
    path_ = tavtest::TempDir() + "/font_cells.png";
    tavtest::WriteFile(path_, tavtest::EncodePNG(256, 256, 2, 8, rgb));
    saved_w_ = scwidth;
    saved_h_ = scheight;
    scwidth = 1024;
    scheight = 768;
    TAV_Disable(0);
    // Nearest filtering keeps each sampled texel at its cell's exact colour. Linear filtering
    // would blend neighbouring cells at glyph edges and break the exact comparisons.
    TAV_SetFilter(GL_NEAREST, GL_NEAREST);
    TAV_SetWrap(GL_REPEAT);
    texture_ = LoadFont(path_.c_str(), 16);
    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, tavtest::kGlWindowWidth, 0, tavtest::kGlWindowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // A white colour with blending off lets the texel colour reach the frame buffer unchanged
    // under the default modulate mode.
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    KillFonts();
    scwidth = saved_w_;
    scheight = saved_h_;
    TAV_Enable(0);
    TAV_FreeTextureManager();
  }
  std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> p(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
  int LitRowsInColumn(int x) {
    int n = 0;
    for (int y = 0; y < tavtest::kGlWindowHeight; y++)
      if (Pixel(x, y)[2] == 77) n++;
    return n;
  }
  std::string path_;
  GLuint texture_ = 0;
  int saved_w_ = 0, saved_h_ = 0;
};

TEST_F(FontRender, LettersDrawTheirCells) {
  ASSERT_NE(texture_, 0u);
  // mem counts the sets loaded so far; the single LoadFont in SetUp makes it 1.
  EXPECT_EQ(mem, 1);
  EXPECT_EQ(UseFont(texture_, 0), texture_);
  const std::string text = std::string("A") + static_cast<char>(200);
  glPrint2d(10, 10, text.c_str(), 0, 0.0f);
  // 'A' is cell 193: column 1, row 12.
  std::vector<uint8_t> a = Pixel(18, 18);
  // Pixel (18, 18) is 8 pixels into the first glyph, which is drawn at (10, 10).
  EXPECT_EQ(a[0], CellR(1));
  EXPECT_EQ(a[1], CellG(12));
  // Byte 200 is cell 72: column 8, row 4, one advance (20 pixels at 1024) further.
  std::vector<uint8_t> b = Pixel(18 + FontAdvance(), 18);
  EXPECT_EQ(b[0], CellR(8));
  EXPECT_EQ(b[1], CellG(4));
}

TEST_F(FontRender, GlyphsKeepFourThreeProportions) {
  UseFont(texture_, 0);
  glPrint2d(10, 10, "A", 0, 1.0f);
  EXPECT_EQ(LitRowsInColumn(18), 16);  // 1024 x 768: vertical scale 1
  glClear(GL_COLOR_BUFFER_BIT);
  // The expected scale is (scheight / scwidth) / 0.75: 720 / 1280 = 0.5625, and 0.5625 / 0.75 =
  // 0.75, so 16 rows become 12.
  scwidth = 1280;
  scheight = 720;
  glPrint2d(10, 10, "A", 0, 1.0f);
  EXPECT_EQ(LitRowsInColumn(18), 12);  // 1280 x 720: vertical scale 0.75
}

TEST_F(FontRender, KillFontsResetsTheSets) {
  LoadFont(path_.c_str(), 16);
  LoadFont(path_.c_str(), 16);
  EXPECT_EQ(mem, 3);
  EXPECT_EQ(on, 2);
  // A fourth font reuses the last set instead of writing past the table.
  LoadFont(path_.c_str(), 16);
  EXPECT_EQ(mem, 3);
  // glIsList shows that the third set's lists exist after the fourth load went into that set.
  EXPECT_TRUE(glIsList(base[2] + 65));
  KillFonts();
  EXPECT_EQ(mem, 0);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(base[0], 0u);
  // Loading again after KillFonts gives TearDown a font to free and shows that the count restarts
  // at 1.
  texture_ = LoadFont(path_.c_str(), 16);
  EXPECT_EQ(mem, 1);
}

TEST_F(FontRender, MissingImageKeepsThePreviousTexture) {
  const GLuint previous = GL_texturefont;
  EXPECT_EQ(LoadFont("no/such/font.png", 16), 0u);
  EXPECT_EQ(GL_texturefont, previous);
  // mem going from 1 to 2 shows that the failed load still takes a set.
  EXPECT_EQ(mem, 2);
}

}  // namespace
