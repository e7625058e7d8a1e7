// Tests of the image surfaces, the surface utilities, the content sniffers, the loader dispatch and
// the shared image test kit.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_kit.h"
#include "tav.h"
#include "tav_image.h"
#include "test_util.h"

using tavtest::ByteBuilder;

namespace {

using Owned = tavtest::OwnedSurface;
using tavtest::Pixels;

// Allocates a w x h x ch surface and copies at most w * h * ch bytes into it, so a longer vector
// is cut short and a shorter one leaves the rest of the buffer as allocated. A failed allocation
// returns null without copying.
TAV_surface* SurfaceWith(int w, int h, int ch, const std::vector<uint8_t>& bytes) {
  TAV_surface* s = TAV_AllocSurface(w, h, ch);
  // The min keeps the copy inside the pixel buffer: for 3 x 1 x 3 with nine bytes all nine are
  // copied, and with twelve bytes still only nine.
  if (s) memcpy(s->pixels, bytes.data(), std::min(bytes.size(), size_t(w) * h * ch));
  return s;
}

// Known-good PNG content for the dispatch, archive, smart-load and sweep tests; ZipLoadSource
// relies on its width being 2.
std::vector<uint8_t> SmallPng() {
  return tavtest::EncodePNG(2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

// A valid one-level DXT1 4 x 4 file.
std::vector<uint8_t> SmallDds() {
  // The header is built so the image data starts at byte 128: 4 + 7 * 4 = 32 bytes, padding to 84,
  // the four-letter code to 88, padding to 128, then 8 data bytes, 136 in all as
  // SmartTriesExtensionsInOrder asserts.
  ByteBuilder dds;
  dds.str("DDS ").le32(124).le32(0).le32(4).le32(4).le32(8).le32(0).le32(1);
  // The fill lengths are differences of offsets, so each field lands at a fixed position whatever
  // was written before it.
  dds.fill(84 - 32, 0).str("DXT1").fill(128 - 88, 0).fill(8, 0x55);
  return dds;
}

// Writes one deflated entry per pair. Results are folded in with &=, so a failing step does not
// stop the later entries or the final close, and the function returns false if any step failed.
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const auto& e : entries) {
    zip_fileinfo zi;
    // Zeroes the entry info so every timestamp and attribute field has a defined value.
    memset(&zi, 0, sizeof zi);
    ok &= zipOpenNewFileInZip(zf, e.first.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok &= zipWriteInFileInZip(zf, e.second.data(), unsigned(e.second.size())) == ZIP_OK;
    ok &= zipCloseFileInZip(zf) == ZIP_OK;
  }
  // The close runs even after earlier failures so the archive handle is always released.
  ok &= zipClose(zf, nullptr) == ZIP_OK;
  return ok;
}

}  // namespace

// ---- Surface life ------------------------------------------------------------------------------

TEST(ImageSurface, AllocSurfaceZeroedWithFields) {
  // A 3 x 2 x 4 surface: pitch 3 * 4 = 12 bytes and 24 pixel bytes, all zero. The format value
  // differs between 4 and 3 channels, as the rgb check below shows.
  Owned s(TAV_AllocSurface(3, 2, 4));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->channels, 4);
  EXPECT_EQ(s->width, 3);
  EXPECT_EQ(s->height, 2);
  EXPECT_EQ(s->pitch, 12);
  EXPECT_EQ(s->format, 0x1908);
  EXPECT_EQ(s->mip_levels, 0);
  EXPECT_EQ(s->block_size, 0);
  EXPECT_EQ(s->compressed_size, 0);
  EXPECT_EQ(Pixels(s.get()), std::vector<uint8_t>(24, 0));
  Owned rgb(TAV_AllocSurface(1, 1, 3));
  ASSERT_NE(rgb.get(), nullptr);
  EXPECT_EQ(rgb->format, 0x1907);
}

// Refused: a zero or negative side, a side of 16385, 16384 x 16384 x 4, 0 or 5 channels, and
// INT_MIN as a width.
TEST(ImageSurface, AllocSurfaceRejectsBadSizes) {
  struct Case {
    int w, h, ch;
  } cases[] = {{0, 1, 3}, {1, 0, 3}, {-4, 4, 3}, {4, -4, 4}, {16385, 1, 3}, {1, 16385, 3},
               {16384, 16384, 4}, {1, 1, 0}, {1, 1, 5}, {-2147483647 - 1, 1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAV_AllocSurface(c.w, c.h, c.ch), nullptr) << c.w << " x " << c.h << " x " << c.ch;
  }
  // The byte cap lies between 16384 * 4096 * 4 = 268,435,456 and one 65,536-byte row more, even
  // though neither side passes 16384.
  EXPECT_TRUE(TAV_ImageSizeOK(16384, 4096, 4));
  EXPECT_FALSE(TAV_ImageSizeOK(16384, 4097, 4));  // one row past the buffer cap
}

// The B form fills pitch, format and pixels in a caller-owned struct and leaves the other fields
// as they were. The pixels are released with free.
TEST(ImageSurface, AllocSurfaceBKeepsOtherFields) {
  TAV_surface s = {};
  s.mip_levels = 7;
  ASSERT_TRUE(TAV_AllocSurfaceB(s, 2, 2, 3));
  EXPECT_EQ(s.pitch, 6);
  EXPECT_EQ(s.format, 0x1907);
  EXPECT_EQ(s.mip_levels, 7);
  free(s.pixels);
  // On failure it returns false and leaves pixels null, so a later free of them is harmless.
  EXPECT_FALSE(TAV_AllocSurfaceB(s, 0, 2, 3));
  EXPECT_EQ(s.pixels, nullptr);
  TAV_FreeSurface(nullptr);  // nothing happens
}

// Rounds up to the next power of two, for example 5 to 8 and 65 to 128. Every input of 1 or less,
// including 0 and -5, gives 1, and 1 << 30 maps to itself.
TEST(ImageSurface, PowerOfTwo) {
  const int in[] = {-5, 0, 1, 2, 3, 5, 64, 65, 1024, 1 << 30};
  const int out[] = {1, 1, 1, 2, 4, 8, 64, 128, 1024, 1 << 30};
  for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i) EXPECT_EQ(TAV_power_of_two(in[i]), out[i]) << in[i];
}

// With 4 bytes per pixel, pixel 2 starts at byte 8, so r, g, b are bytes 8 to 10 and the return is
// 11, one past blue. The surface form gives the same: pixel 1 of a 3-channel row starts at byte 3
// and returns 6.
TEST(ImageSurface, GetRGB) {
  unsigned char data[16];
  for (int i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>(i);
  unsigned char r, g, b;
  EXPECT_EQ(TAV_GetRGB(data, 4, 2, r, g, b), 11);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(g, 9);
  EXPECT_EQ(b, 10);
  Owned s(SurfaceWith(2, 1, 3, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(TAV_GetSurfaceRGB(s.get(), 1, r, g, b), 6);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(b, 6);
}

// Three rows of five writable bytes each. The same dimensions are passed back to free them, and
// zero rows gives null.
TEST(ImageSurface, Data2d) {
  unsigned char** rows = TAV_AllocData2d(3, 5);
  ASSERT_NE(rows, nullptr);
  for (int i = 0; i < 3; ++i) memset(rows[i], i, 5);
  TAV_FreeData2d(rows, 3, 5);
  EXPECT_EQ(TAV_AllocData2d(0, 5), nullptr);
}

// ---- Transforms --------------------------------------------------------------------------------

TEST(ImageTransform, FlipXMirrorsRows) {
  // FlipX reverses the pixel order within each row but keeps the channel order inside each pixel.
  // The 2 x 2 RGBA case shows each row is flipped on its own.
  Owned s(SurfaceWith(3, 1, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}));
  TAV_SurfaceFlipX(s.get());
  EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
  Owned rgba(SurfaceWith(2, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  TAV_SurfaceFlipX(rgba.get());
  EXPECT_EQ(Pixels(rgba.get()), (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4, 13, 14, 15, 16, 9, 10, 11, 12}));
}

TEST(ImageTransform, FlipYMirrorsColumns) {
  // FlipY reverses the order of the rows.
  Owned s(SurfaceWith(1, 3, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}));
  TAV_SurfaceFlipY(s.get());
  EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

// Every one of these four operations leaves a two-channel surface byte for byte unchanged.
TEST(ImageTransform, TwoChannelSurfaceLeftAlone) {
  const std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6};
  Owned s(SurfaceWith(3, 1, 2, px));
  ASSERT_NE(s.get(), nullptr);
  TAV_SurfaceFlipX(s.get());
  TAV_SurfaceFlipY(s.get());
  TAV_SurfaceInverseAlpha(s.get());
  TAV_ConvertSurfaceToGrey(s.get());
  EXPECT_EQ(Pixels(s.get()), px);
}

// Alpha becomes 255 - alpha (200 to 55, 0 to 255), and a 3-channel surface is untouched. The FlipX
// form then mirrors the pixels and inverts alpha again, 55 to 200 and 255 to 0. On a one-row
// surface the FlipY form only inverts.
TEST(ImageTransform, InverseAlpha) {
  Owned rgba(SurfaceWith(2, 1, 4, {1, 2, 3, 200, 4, 5, 6, 0}));
  TAV_SurfaceInverseAlpha(rgba.get());
  EXPECT_EQ(Pixels(rgba.get()), (std::vector<uint8_t>{1, 2, 3, 55, 4, 5, 6, 255}));
  Owned rgb(SurfaceWith(2, 1, 3, {1, 2, 3, 4, 5, 6}));
  TAV_SurfaceInverseAlpha(rgb.get());
  EXPECT_EQ(Pixels(rgb.get()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  TAV_SurfaceInverseAlphaFlipX(rgba.get());
  EXPECT_EQ(Pixels(rgba.get()), (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 200}));
  TAV_SurfaceInverseAlphaFlipY(rgba.get());
  EXPECT_EQ(Pixels(rgba.get()), (std::vector<uint8_t>{4, 5, 6, 255, 1, 2, 3, 55}));
}

// The results fit the integer mean of R, G and B rounded down: (10 + 20 + 31) / 3 = 20 and (255 +
// 255 + 254) / 3 = 254. Alpha is kept.
TEST(ImageTransform, ConvertToGreyKeepsAlpha) {
  Owned s(SurfaceWith(2, 1, 4, {10, 20, 31, 99, 255, 255, 254, 7}));
  TAV_ConvertSurfaceToGrey(s.get());
  EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{20, 20, 20, 99, 254, 254, 254, 7}));
}

// Copying 3 channels into 4 sets alpha to 255. A 1 x 1 source overwrites only the first
// destination pixel and leaves the second as it was.
TEST(ImageTransform, CopySurface) {
  Owned src(SurfaceWith(2, 1, 3, {1, 2, 3, 4, 5, 6}));
  Owned dst(TAV_AllocSurface(2, 1, 4));
  TAV_CopySurface(dst.get(), src.get());
  EXPECT_EQ(Pixels(dst.get()), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
  Owned src4(SurfaceWith(1, 1, 4, {9, 8, 7, 6}));
  TAV_CopySurface(dst.get(), src4.get());  // a smaller source fills what it has
  EXPECT_EQ(Pixels(dst.get()), (std::vector<uint8_t>{9, 8, 7, 6, 4, 5, 6, 255}));
}

TEST(ImageTransform, EdgeDetection) {
  // 3 x 2: a bright pixel at (1, 0) against black.
  std::vector<uint8_t> px(18, 0);
  // Bytes 3 to 5 are pixel (1, 0) of the 3 x 2 RGB surface.
  px[3] = px[4] = px[5] = 200;
  Owned s(SurfaceWith(3, 2, 3, px));
  // The distance from black to (200, 200, 200) is sqrt(3 * 200 * 200), about 346, above the
  // threshold of 100. The last column and the last row, which lack a neighbour, come out 0.
  TAV_FX_EdgeDetection(s.get(), 100);
  // (0,0) sees its right neighbour at distance ~346; (1,0) sees both neighbours differ.
  EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  Owned flat(SurfaceWith(3, 3, 3, std::vector<uint8_t>(27, 50)));
  // A distance of 0 still marks the pixel at threshold 0, so the comparison includes equality.
  TAV_FX_EdgeDetection(flat.get(), 0);  // threshold 0: everything but the last row and column
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(flat->pixels[(y * 3 + x) * 3], (x < 2 && y < 2) ? 255 : 0) << x << "," << y;

  // A 4-channel surface is left as it was.
  Owned rgba(SurfaceWith(2, 2, 4, std::vector<uint8_t>(16, 9)));
  TAV_FX_EdgeDetection(rgba.get(), 0);
  EXPECT_EQ(Pixels(rgba.get()), std::vector<uint8_t>(16, 9));
}

TEST(ImageTransform, EdgeDetectionPointerGrid) {
  // 2 x 2 grid; pixel (x, y) read through grid[x][y].
  unsigned char px[4][3] = {{0, 0, 0}, {0, 0, 0}, {90, 0, 0}, {0, 0, 0}};
  // Each column array points at two pixels, so grid[1][0] is px[2], the pixel with red 90.
  unsigned char* col0[2] = {px[0], px[1]};
  unsigned char* col1[2] = {px[2], px[3]};
  unsigned char** grid[2] = {col0, col1};
  // The result is a new 3-byte-per-pixel map released with free. Its indices put (0, 1) at byte 3
  // and (1, 0) at byte 6, so entries run along a column before moving to the next x.
  unsigned char* map = TAV_FX_EdgeDetection(grid, 2, 2, 0, 0, 50);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map[0], 255);  // (0,0): right neighbour (1,0) differs by 90
  EXPECT_EQ(map[3], 0);    // (0,1): last row
  EXPECT_EQ(map[6], 0);    // (1,0): last column
  free(map);
}

// Each index picks a 3-byte palette entry: 1 gives (20, 21, 22) and 0 gives (10, 11, 12). An index
// at or past the entry count gives black. Grey bytes are spread into three equal channels, RGBA
// keeps 4 channels, and a zero width gives null.
TEST(ImageTransform, SurfaceFromBitmapKinds) {
  const unsigned char palette[] = {10, 11, 12, 20, 21, 22};
  const unsigned char idx[] = {1, 0, 7};  // 7 is past the table: black
  Owned indexed(TAV_SurfaceFromBitmap(idx, BITMAP_INDEX8, 3, 1, palette, 2));
  ASSERT_NE(indexed.get(), nullptr);
  EXPECT_EQ(Pixels(indexed.get()), (std::vector<uint8_t>{20, 21, 22, 10, 11, 12, 0, 0, 0}));
  const unsigned char grey[] = {5, 6};
  Owned g(TAV_SurfaceFromBitmap(grey, BITMAP_GREY, 1, 2, nullptr, 0));
  EXPECT_EQ(Pixels(g.get()), (std::vector<uint8_t>{5, 5, 5, 6, 6, 6}));
  const unsigned char rgba[] = {1, 2, 3, 4};
  Owned a(TAV_SurfaceFromBitmap(rgba, BITMAP_RGBA, 1, 1, nullptr, 0));
  EXPECT_EQ(a->channels, 4);
  EXPECT_EQ(Pixels(a.get()), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(TAV_SurfaceFromBitmap(rgba, BITMAP_RGB, 0, 1, nullptr, 0), nullptr);
}

// ---- Sniffing ----------------------------------------------------------------------------------

TEST(ImageSniff, FileSnifferTable) {
  const std::string dir = tavtest::MakeTempSubdir("sniff");
  // Pads the magic bytes with zeros to the given file size, because several sniffers also check
  // the length.
  auto head = [](std::vector<uint8_t> start, size_t size) {
    start.resize(size, 0);
    return start;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int want;
  } cases[] = {
      {"png", head({0x89, 'p', 'N', 'g'}, 5), 0},
      {"png_short", head({0x89, 'P', 'N', 'G'}, 4), -1},
      {"jfif", head({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, 11), 2},
      {"bmp", head({'B', 'M'}, 4), 3},
      {"iff", head({'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}, 13), 4},
      {"gif", head({'G', 'I', 'F', '8', '9', 'a'}, 7), 7},
      {"pcx100", head({10, 5, 1}, 100), -1},
      {"pcx200", head({10, 5, 1}, 200), 5},
      {"tga", head({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24}, 19), 1},
      {"tga_depth", head({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 12}, 19), -1},
      {"sgi600", head({0x01, 0xDA, 0x00, 0x01}, 600), 6},
      {"sgi500", head({0x01, 0xDA, 0x00, 0x01}, 500), -1},
      {"empty", {}, -1},
  };
  for (const Case& c : cases) {
    const std::string path = dir + c.name;
    ASSERT_TRUE(tavtest::WriteFile(path, c.bytes));
    EXPECT_EQ(TAV_GetFileImageFormat(path.c_str()), c.want) << c.name;
  }
  // A missing file and a null path both give -1 rather than failing.
  EXPECT_EQ(TAV_GetFileImageFormat((dir + "missing").c_str()), -1);
  EXPECT_EQ(TAV_GetFileImageFormat(nullptr), -1);
}

TEST(ImageSniff, MemorySnifferSkipsTgaAndSgi) {
  // The resource points into the lambda's own vector, which lives only for the one sniff call.
  auto sniff = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0);
    TAV_MemResource res;
    res.data = bytes.data();
    res.size = bytes.size();
    return TAV_GetBinImageFormat(res);
  };
  EXPECT_EQ(sniff({0x89, 'P', 'N', 'G'}, 8), 0);
  // JPEG is recognised here by the letters at offset 6 in either case, with zeros in front.
  EXPECT_EQ(sniff({0, 0, 0, 0, 0, 0, 'j', 'f', 'i', 'f'}, 11), 2);
  EXPECT_EQ(sniff({'B', 'M'}, 4), 3);
  EXPECT_EQ(sniff({'G', 'I', 'F', '8', '7', 'a'}, 7), 7);
  EXPECT_EQ(sniff({10, 5, 1}, 200), 5);
  // The same TGA and SGI bytes the file sniffer accepts give -1 from memory.
  EXPECT_EQ(sniff({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24}, 19), -1);
  EXPECT_EQ(sniff({0x01, 0xDA, 0x00, 0x01}, 600), -1);
  TAV_MemResource empty;
  EXPECT_EQ(TAV_GetBinImageFormat(empty), -1);
}

// ---- Dispatch ----------------------------------------------------------------------------------

TEST(ImageDispatch, ByLastThreeLetters) {
  // The reader is chosen by the last three letters of the path in any case, so "cpng" loads and
  // "d.jpeg" ends in "peg" and matches no reader. Content that does not match the chosen reader
  // gives null.
  const std::string dir = tavtest::MakeTempSubdir("dispatch");
  const std::vector<uint8_t> png = SmallPng();
  ASSERT_FALSE(png.empty());
  struct Case {
    const char* name;
    bool loads;
  } cases[] = {
      {"a.png", true}, {"b.PNG", true}, {"cpng", true},  // no dot is looked for
      {"d.jpeg", false}, {"e.gif", false}, {"noext", false},
      {"f.dds", false},  // PNG content: the DDS reader rejects it
      {"g.jpg", false},  // PNG content: the JPEG reader rejects it, the process goes on
      {"h.igz", false},
  };
  for (const Case& c : cases) {
    const std::string path = dir + c.name;
    ASSERT_TRUE(tavtest::WriteFile(path, png));
    Owned s(TAV_LoadImage(path.c_str()));
    EXPECT_EQ(s.get() != nullptr, c.loads) << c.name;
    if (s.get()) {
      EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    }
  }
  // A null path and a path shorter than three letters both give null.
  EXPECT_EQ(TAV_LoadImage(nullptr), nullptr);
  EXPECT_EQ(TAV_LoadImage("ng"), nullptr);
}

// The load type is global state shared by all tests. It starts at 0, meaning files, and is set
// back to 0 before the test ends so later tests see the default.
TEST(ImageDispatch, LoadSourceSwitch) {
  const std::string dir = tavtest::MakeTempSubdir("source");
  const std::string path = dir + "p.png";
  ASSERT_TRUE(tavtest::WriteFile(path, SmallPng()));
  EXPECT_EQ(TAV_ImageGetLoadType(), 0);
  EXPECT_TRUE(TAV_ImageExistFile(path.c_str()));
  EXPECT_FALSE(TAV_ImageExistFile((dir + "none.png").c_str()));
  TAV_ImageSetLoadType(2);
  EXPECT_EQ(TAV_ImageGetLoadType(), 2);
  // Under type 2, an existing file is reported absent and does not load.
  EXPECT_FALSE(TAV_ImageExistFile(path.c_str()));
  EXPECT_EQ(TAV_LoadImage(path.c_str()), nullptr);
  TAV_ImageSetLoadType(0);
  Owned s(TAV_LoadImage(path.c_str()));
  EXPECT_NE(s.get(), nullptr);
}

TEST(ImageDispatch, ZipLoadSource) {
  const std::string dir = tavtest::MakeTempSubdir("zipsource");
  const std::string zip = dir + "pack.zip";
  // Three entries: a PNG, a DDS, and PNG bytes under an extension that is read only from disk.
  ASSERT_TRUE(WriteZip(zip, {{"gfx/a.png", SmallPng()}, {"gfx/b.dds", SmallDds()}, {"gfx/c.igz", SmallPng()}}));
  ASSERT_TRUE(TAV_ZipOpenArchive(zip.c_str()));
  // Type 1 makes existence checks and loads read from the open archive.
  TAV_ImageSetLoadType(1);
  EXPECT_TRUE(TAV_ImageExistFile("gfx/a.png"));
  EXPECT_FALSE(TAV_ImageExistFile("gfx/none.png"));
  Owned png(TAV_LoadImage("gfx/a.png"));
  ASSERT_NE(png.get(), nullptr);
  EXPECT_EQ(png->width, 2);
  Owned dds(TAV_LoadImage("gfx/b.dds"));
  ASSERT_NE(dds.get(), nullptr);
  // 8 is the number of data bytes that SmallDds puts after its 128-byte header.
  EXPECT_EQ(dds->compressed_size, 8);
  EXPECT_EQ(TAV_LoadImage("gfx/c.igz"), nullptr);  // only PNG and DDS come from the archive
  EXPECT_EQ(TAV_LoadImage("gfx/none.png"), nullptr);
  // Restoring type 0 and closing the archive keeps the global source state from leaking into later
  // tests.
  TAV_ImageSetLoadType(0);
  TAV_ZipCloseArchive();
}

TEST(ImageDispatch, InverseAlphaSwitch) {
  // The getter reflects the global tav_inverse_alpha, which is off by default and is read directly
  // at the end.
  EXPECT_FALSE(TAV_GetInverseAlpha());
  TAV_SetInverseAlpha(true);
  EXPECT_TRUE(TAV_GetInverseAlpha());
  TAV_SetInverseAlpha(false);
  EXPECT_FALSE(tav_inverse_alpha);
}

TEST(ImageDispatch, SmartTriesExtensionsInOrder) {
  const std::string dir = tavtest::MakeTempSubdir("smart");
  const std::vector<uint8_t> dds = SmallDds();
  ASSERT_EQ(dds.size(), 136u);
  ASSERT_TRUE(tavtest::WriteFile(dir + "both.dds", dds));
  ASSERT_TRUE(tavtest::WriteFile(dir + "both.png", SmallPng()));
  // With both files present the PNG wins, so .png is tried before .dds.
  Owned both(TAV_LoadImageSmart((dir + "both").c_str()));
  ASSERT_NE(both.get(), nullptr);
  EXPECT_EQ(both->compressed_size, 0);  // the PNG, not the DDS

  ASSERT_TRUE(tavtest::WriteFile(dir + "bad.dds", dds));
  ASSERT_TRUE(tavtest::WriteFile(dir + "bad.png", std::string("not a png")));
  // The first extension whose file exists decides: a broken bad.png gives null even though bad.dds
  // is valid.
  EXPECT_EQ(TAV_LoadImageSmart((dir + "bad").c_str()), nullptr);  // no later extension tried

  ASSERT_TRUE(tavtest::WriteFile(dir + "only.dds", dds));
  Owned only(TAV_LoadImageSmart((dir + "only").c_str()));
  ASSERT_NE(only.get(), nullptr);
  EXPECT_GT(only->compressed_size, 0);
  EXPECT_EQ(TAV_LoadImageSmart((dir + "nothing").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadImageSmart(nullptr), nullptr);
}

// ---- The test kit itself -----------------------------------------------------------------------

TEST(ImageKit, ByteBuilderEndianness) {
  ByteBuilder b;
  // u8 keeps the low byte, so 0x1FF gives 0xFF. The le and be forms give the reversed and natural
  // byte orders, 15 bytes in all.
  b.u8(0x1FF).le16(0x0102).be16(0x0102).le32(0x01020304).be32(0x01020304).str("AB");
  EXPECT_EQ(b.data(), (std::vector<uint8_t>{0xFF, 2, 1, 1, 2, 4, 3, 2, 1, 1, 2, 3, 4, 'A', 'B'}));
  // patch_le32 at 0 rewrites bytes 0 to 3 as D0 C0 B0 A0. patch_be32 at 11 rewrites bytes 11 to
  // 14, ending exactly at the last byte.
  b.patch_le32(0, 0xA0B0C0D0).patch_be32(11, 0x11223344);
  EXPECT_EQ(b.data()[0], 0xD0);
  EXPECT_EQ(b.data()[3], 0xA0);
  EXPECT_EQ(b.data()[11], 0x11);
  EXPECT_EQ(b.size(), 15u);  // patches never grow the buffer
}

TEST(ImageKit, ChunksAndGzip) {
  ByteBuilder iff;
  // An IFF chunk is the id, a big-endian 32-bit length of 3, the data, and a zero pad byte to
  // reach an even length.
  iff.iff_chunk("BODY", {1, 2, 3});
  EXPECT_EQ(iff.data(), (std::vector<uint8_t>{'B', 'O', 'D', 'Y', 0, 0, 0, 3, 1, 2, 3, 0}));
  ByteBuilder png;
  // A PNG chunk is a big-endian length (0 here), the type, and the four-byte CRC over type and
  // data.
  png.png_chunk("IEND", {});
  EXPECT_EQ(png.data(), (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

  const std::vector<uint8_t> raw = {'h', 'e', 'l', 'l', 'o', 0, 1, 2};
  const std::vector<uint8_t> gz = tavtest::Gzip(raw);
  ASSERT_GT(gz.size(), 2u);
  EXPECT_EQ(gz[0], 0x1F);
  EXPECT_EQ(gz[1], 0x8B);
  const std::string path = tavtest::TempDir() + "/kit.gz";
  ASSERT_TRUE(tavtest::WriteFile(path, gz));
  // Reading the file back through zlib's gzread proves the kit writes a real gzip stream. The
  // 16-byte buffer is larger than the payload, so the count shows the whole decoded length of 8.
  gzFile f = gzopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char back[16];
  EXPECT_EQ(gzread(f, back, sizeof(back)), int(raw.size()));
  gzclose(f);
  EXPECT_EQ(std::vector<uint8_t>(back, back + raw.size()), raw);
}

TEST(ImageKit, SweepCountsRunsAndChecksSurfaces) {
  const std::vector<uint8_t> png = SmallPng();
  tavtest::SweepOptions opt;
  opt.mutations = 20;
  const tavtest::SweepResult r = tavtest::CorruptionSweep(
      png, [](const std::vector<uint8_t>& b) { return TAV_LoadPNGFromData((char*)b.data(), int(b.size())); }, opt);
  // With the other options at their defaults, the run count is the PNG's byte count plus the 20
  // mutations, and some runs must still yield a surface.
  EXPECT_EQ(r.runs, png.size() + 20);
  EXPECT_GT(r.surfaces, 0u);

  // A 1 x 1 two-channel surface whose pitch matches its width still fails the kit's check, as does
  // a null pointer.
  TAV_surface bad = {};
  bad.channels = 2;
  bad.width = bad.height = 1;
  bad.pitch = 2;
  unsigned char px[2] = {};
  bad.pixels = px;
  EXPECT_FALSE(tavtest::SurfaceWellFormed(&bad));
  EXPECT_FALSE(tavtest::SurfaceWellFormed(nullptr));
}
