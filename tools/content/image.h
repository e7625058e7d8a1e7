// RGBA pictures for the content generator: drawing primitives, text set with FreeType, and the
// writers for PNG (stb) and DXT-compressed DDS with a mip chain (stb_dxt), the formats the
// game's texture loader reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

struct Rgba {
  float r, g, b, a;
};

inline Rgba C(float r, float g, float b, float a = 1.0f) { return Rgba{r, g, b, a}; }
Rgba Mix(Rgba a, Rgba b, float t);

class Image {
 public:
  Image(int w, int h, Rgba fill = Rgba{0, 0, 0, 0});
  int W() const { return w_; }
  int H() const { return h_; }
  Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  void Fill(Rgba c);
  // Alpha-blends c over the pixel with coverage k (0..1).
  void Blend(int x, int y, Rgba c, float k = 1.0f);
  void Rect(float x0, float y0, float x1, float y1, Rgba c);
  void Disc(float cx, float cy, float r, Rgba c);
  void Ring(float cx, float cy, float r, float width, Rgba c);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void VGradient(Rgba top, Rgba bottom);
  void Border(int width, Rgba c);
  // Text set with a DejaVu face (file name inside the font folder), left edge x, baseline y.
  // centre: x is the centre of the line.
  void Text(const std::string& text, float x, float y, int pixels, Rgba c, const char* face = "DejaVuSans-Bold.ttf",
            bool centre = false);

  std::vector<uint8_t> Bytes() const;  // RGBA8, top row first

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Normal map (tangent space, RGB = normal * 0.5 + 0.5) from a height field image's red channel.
Image NormalMap(const Image& height, float strength);

bool SavePng(const std::string& relative, const Image& img);
// 24-bit RGB PNG for the large map images, its rows (top first) filled one at a time by row(y,
// bytes) and deflated as they come: run-length deflate keeps a mostly black 4096 x 4096 road map
// fast to write and small, and no whole picture is held in memory.
bool SavePngRgb(const std::string& relative, int w, int h, const std::function<void(int, uint8_t*)>& row);
// DXT1 when the picture needs no alpha, else DXT5; full mip chain down to 1 x 1.
bool SaveDds(const std::string& relative, const Image& img, bool alpha);

// The font folder of the Debian package fonts-dejavu-core.
std::string FontFile(const char* face);

// A FreeType library with one face of the font package open at the given pixel size; the face is
// null (and the failure reported) when FreeType or the font cannot be had.
struct FontFace {
  FontFace(const char* face, int pixels);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  void* library = nullptr;  // FT_Library
  void* face = nullptr;     // FT_Face
};

}  // namespace content
