// Tests of the PNG reader: the colour-type table with and without transparency, bit depths, the
// inverse-alpha switch, the in-memory form, damaged data and the corruption sweep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_kit.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Owned = tavtest::OwnedSurface;
using tavtest::Pixels;

// TAV_LoadPNGFromData takes a non-const char pointer and an int length, so the bytes are cast; the
// vector must outlive the call.
TAV_surface* FromMemory(const std::vector<uint8_t>& b) {
  return TAV_LoadPNGFromData(reinterpret_cast<char*>(const_cast<uint8_t*>(b.data())), int(b.size()));
}

// Feeds the same bytes to the path-based TAV_LoadPNG, so each case checks both forms of the
// reader.
TAV_surface* FromFile(const std::vector<uint8_t>& b) { return tavtest::LoadBytes(TAV_LoadPNG, ".png", b); }

// Switch off is the reader's raw state: alpha comes out inverted. Each test sets what it needs.
struct PngTest : ::testing::Test {
  // Every test ends with the switch off again, so none inherits another test's setting.
  void TearDown() override { TAV_SetInverseAlpha(false); }
};

}  // namespace

// Each case is a 2x1 image; types without alpha give 3 channels unless a tRNS chunk adds alpha. In
// grey+tRNS the 16-bit key 77 matches the first sample, so its alpha is 0; in rgb+tRNS the key
// 4,5,6 matches only the second pixel, so the first stays 255; palette+tRNS gives index 1 alpha
// 128.
TEST_F(PngTest, ColourTypeTable) {
  TAV_SetInverseAlpha(true);  // the game's setting: alpha as stored
  struct Case {
    const char* name;
    int type, depth;
    std::vector<uint8_t> samples, palette, trns;
    int channels;
    std::vector<uint8_t> first_pixel;
  } cases[] = {
      {"grey", 0, 8, {77, 1}, {}, {}, 3, {77, 77, 77}},
      {"grey+tRNS", 0, 8, {77, 1}, {}, {0, 77}, 4, {77, 77, 77, 0}},
      {"rgb", 2, 8, {1, 2, 3, 4, 5, 6}, {}, {}, 3, {1, 2, 3}},
      {"rgb+tRNS", 2, 8, {1, 2, 3, 4, 5, 6}, {}, {0, 4, 0, 5, 0, 6}, 4, {1, 2, 3, 255}},
      {"palette", 3, 8, {1, 0}, {9, 9, 9, 40, 50, 60}, {}, 3, {40, 50, 60}},
      {"palette+tRNS", 3, 8, {1, 0}, {9, 9, 9, 40, 50, 60}, {255, 128}, 4, {40, 50, 60, 128}},
      {"grey+alpha", 4, 8, {30, 200, 0, 0}, {}, {}, 4, {30, 30, 30, 200}},
      {"rgba", 6, 8, {1, 2, 3, 200, 0, 0, 0, 0}, {}, {}, 4, {1, 2, 3, 200}},
      {"rgb16", 2, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0, 0, 0, 0}, {}, {}, 3, {0x12, 0x56, 0x9A}},
      {"palette4", 3, 4, {0x10}, {9, 9, 9, 40, 50, 60}, {}, 3, {40, 50, 60}},
  };
  // rgb16 keeps each sample's high byte (0x1234 gives 0x12), and palette4 packs indices 1 and 0
  // into the single byte 0x10.
  for (const Case& c : cases) {
    const std::vector<uint8_t> png = tavtest::EncodePNG(2, 1, c.type, c.depth, c.samples, c.palette, c.trns);
    ASSERT_FALSE(png.empty()) << c.name;
    // Form 0 loads through a file and form 1 from memory; both must give the same surface.
    for (int form = 0; form < 2; ++form) {
      Owned s(form ? FromMemory(png) : FromFile(png));
      ASSERT_NE(s.get(), nullptr) << c.name;
      EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get())) << c.name;
      EXPECT_EQ(s->channels, c.channels) << c.name;
      EXPECT_EQ(s->width, 2);
      EXPECT_EQ(s->height, 1);
      EXPECT_EQ(std::vector<uint8_t>(s->pixels, s->pixels + c.channels), c.first_pixel) << c.name;
    }
  }
}

TEST_F(PngTest, OneBitGreyBecomesBlackAndWhite) {
  // 0xA0 is 1010 0000, so the three 1-bit pixels are 1, 0, 1, and each 1 becomes full white.
  const std::vector<uint8_t> png = tavtest::EncodePNG(3, 1, 0, 1, {0xA0});  // bits 1, 0, 1
  Owned s(FromMemory(png));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->channels, 3);
  EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255}));
}

// With the switch on, alpha is kept as read (200); with it off, alpha is inverted to 255 - 200 =
// 55, and the memory form follows the same switch.
TEST_F(PngTest, AlphaAgainstTheSwitch) {
  const std::vector<uint8_t> png = tavtest::EncodePNG(1, 1, 6, 8, {1, 2, 3, 200});
  TAV_SetInverseAlpha(true);
  Owned on(FromFile(png));
  ASSERT_NE(on.get(), nullptr);
  EXPECT_EQ(on->pixels[3], 200);
  TAV_SetInverseAlpha(false);
  Owned off(FromFile(png));
  ASSERT_NE(off.get(), nullptr);
  EXPECT_EQ(off->pixels[3], 55);
  Owned mem(FromMemory(png));
  EXPECT_EQ(mem->pixels[3], 55);
}

TEST_F(PngTest, RowsTopFirstAndInterlaced) {
  std::vector<uint8_t> samples;
  // Each pixel encodes its own column and row, so a flipped, shifted or wrongly de-interlaced
  // image would not match the input.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) samples.insert(samples.end(), {uint8_t(x * 30), uint8_t(y * 25), 7});
  for (bool interlaced : {false, true}) {
    Owned s(FromMemory(tavtest::EncodePNG(7, 9, 2, 8, samples, {}, {}, interlaced)));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(Pixels(s.get()), samples) << interlaced;
  }
}

TEST_F(PngTest, Failures) {
  EXPECT_EQ(TAV_LoadPNG((tavtest::TempDir() + "/missing.png").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadPNG(nullptr), nullptr);
  char byte = 0;
  EXPECT_EQ(TAV_LoadPNGFromData(nullptr, 10), nullptr);
  // A zero or negative length is refused just like a null pointer.
  EXPECT_EQ(TAV_LoadPNGFromData(&byte, 0), nullptr);
  EXPECT_EQ(TAV_LoadPNGFromData(&byte, -3), nullptr);
  EXPECT_EQ(FromFile({'n', 'o', 't', ' ', 'p', 'n', 'g'}), nullptr);
  // A header asking for a side past the cap is rejected before any buffer is made.
  tavtest::ByteBuilder big;
  big.bytes("\x89PNG\r\n\x1a\n", 8);
  // IHDR: width 20000, height 1, depth 8, colour type 2 (RGB), then compression, filter and
  // interlace bytes all 0.
  big.png_chunk("IHDR", tavtest::ByteBuilder().be32(20000).be32(1).u8(8).u8(2).u8(0).u8(0).u8(0).data());
  big.png_chunk("IEND", {});
  EXPECT_EQ(FromMemory(big.data()), nullptr);
}

TEST_F(PngTest, DamagedImageDataKeepsZeroedRows) {
  std::vector<uint8_t> samples(4 * 8 * 3, 200);
  std::vector<uint8_t> png = tavtest::EncodePNG(4, 8, 2, 8, samples);
  // Cut the file in the middle of the image data: the surface exists, undecoded rows stay zero.
  size_t idat = 0;
  // The loop keeps overwriting idat, so the last 'IDAT' found is used; the file is then cut to
  // that type and the six bytes after it.
  for (size_t i = 0; i + 4 < png.size(); ++i)
    if (memcmp(png.data() + i, "IDAT", 4) == 0) idat = i;
  ASSERT_GT(idat, 0u);
  png.resize(idat + 4 + 6);
  Owned s(FromMemory(png));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  // Every sample was 200, so a 0 at the start of row 7 shows that row was not decoded.
  EXPECT_EQ(s->pixels[s->pitch * 7], 0);
}

TEST_F(PngTest, CorruptionSweep) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 6 * 5; ++i) samples.insert(samples.end(), {uint8_t(i * 7), uint8_t(i), 3, uint8_t(255 - i)});
  const std::vector<uint8_t> rgba = tavtest::EncodePNG(6, 5, 6, 8, samples);
  // A 5x3 image at 2 bits per index packs each row into 2 bytes, 6 bytes in all; the 12-byte
  // palette holds four colours, and tRNS gives the first two of them alphas 0 and 128.
  const std::vector<uint8_t> pal = tavtest::EncodePNG(5, 3, 3, 2, {0x1B, 0x40, 0x1B, 0x40, 0xFF, 0xC0},
                                                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 128});
  for (const auto* file : {&rgba, &pal}) {
    const tavtest::SweepResult mem = tavtest::CorruptionSweep(*file, FromMemory);
    // Only the memory sweep is required to yield surfaces; the file sweep, cut to 100 mutations,
    // has no result checked.
    EXPECT_GT(mem.surfaces, 0u);
    tavtest::SweepOptions opt;
    opt.mutations = 100;
    tavtest::CorruptionSweep(*file, tavtest::FileLoader(TAV_LoadPNG, ".png"), opt);
  }
}

// A tiny file whose ancillary chunk claims nearly 2 GiB must not make libpng allocate anything
// near it: text and profile chunks (libpng's own readers) and an unknown chunk.
TEST_F(PngTest, HugeChunkLengthAllocatesLittle) {
  for (const char* type : {"zTXt", "iCCP", "tEXt", "abCd"}) {
    SCOPED_TRACE(type);
    tavtest::ByteBuilder b;
    b.bytes("\x89PNG\r\n\x1a\n", 8);
    b.png_chunk("IHDR", tavtest::ByteBuilder().be32(1).be32(1).u8(8).u8(2).u8(0).u8(0).u8(0).data());
    // The length 0x7ffffff0 is written by hand with only two data bytes after the type, so the
    // file ends long before the claimed chunk does.
    b.be32(0x7ffffff0u).bytes(type, 4).bytes("ab", 2);  // length far beyond the file
    std::vector<uint8_t> file = b.data();
    ASSERT_LT(file.size(), 64u);
    bool measured = false;
    size_t largest = tavtest::LargestAllocation([&] { Owned owned(FromMemory(file)); }, &measured);
    if (!measured) GTEST_SKIP() << "allocation sizes are seen only under the address sanitizer";
    // 16 << 20 is 16 MiB, far below the claimed length.
    EXPECT_LT(largest, size_t(16) << 20);
  }
}
