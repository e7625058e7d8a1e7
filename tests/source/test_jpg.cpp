// Tests of the JPEG reader: colour, grey and CMYK files come out as R, G, B within a tolerance,
// damaged and foreign files give no surface and leave the process running, and the corruption
// sweep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image_kit.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Owned = tavtest::OwnedSurface;

TAV_surface* FromFile(const std::vector<uint8_t>& b) { return tavtest::LoadBytes(TAV_LoadJPG, ".jpg", b); }

// width x height of one colour per quadrant-free block: flat colour, so JPEG keeps it closely.
std::vector<uint8_t> Flat(int w, int h, std::vector<uint8_t> px) {
  std::vector<uint8_t> out;
  for (int i = 0; i < w * h; ++i) out.insert(out.end(), px.begin(), px.end());
  return out;
}

void ExpectNear(const TAV_surface* s, std::vector<int> want, int tolerance) {
  const size_t count = size_t(s->width) * s->height;
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(s->pixels[i * 3 + c], want[c], tolerance) << "pixel " << i << " channel " << c;
}

// A 16 x 16 progressive colour JPEG without chroma subsampling, whose frame header then claims
// width x height: the decoder must keep whole-image coefficient buffers for it.
std::vector<uint8_t> ProgressiveClaiming(int width, int height) {
  std::vector<uint8_t> bytes = tavtest::EncodeJPEG(16, 16, 3, Flat(16, 16, {100, 100, 100}), 75, true);
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) {  // progressive frame header
      bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
      bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
      break;
    }
  return bytes;
}

}  // namespace

TEST(Jpg, HugeProgressiveHeadersAreRefusedBeforeDecoding) {
  Owned real(FromFile(ProgressiveClaiming(16, 16)));
  ASSERT_NE(real.get(), nullptr);
  ExpectNear(real.get(), {100, 100, 100}, 6);
  // Each side within the cap, the pixels over the buffer cap: refused before the decoder starts.
  EXPECT_EQ(FromFile(ProgressiveClaiming(16000, 16000)), nullptr);
  // The pixels fit the cap but the decoder's coefficient buffers (2 bytes per sample) do not:
  // the decoder fails instead of taking half a gigabyte for a file of a few hundred bytes.
  EXPECT_EQ(FromFile(ProgressiveClaiming(10000, 8000)), nullptr);
}

TEST(Jpg, ColourGreyAndCmykGiveThreeChannels) {
  struct Case {
    const char* name;
    int components;
    std::vector<uint8_t> pixel;
    std::vector<int> want;
  } cases[] = {
      {"colour", 3, {200, 40, 90}, {200, 40, 90}},
      {"grey", 1, {120}, {120, 120, 120}},
      // Adobe-style CMYK: 255 means no ink. No cyan ink, full magenta and yellow, no black: red.
      {"cmyk", 4, {255, 0, 0, 255}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> jpg = tavtest::EncodeJPEG(16, 8, c.components, Flat(16, 8, c.pixel));
    ASSERT_FALSE(jpg.empty()) << c.name;
    Owned s(FromFile(jpg));
    ASSERT_NE(s.get(), nullptr) << c.name;
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get())) << c.name;
    EXPECT_EQ(s->channels, 3) << c.name;
    EXPECT_EQ(s->format, 0x1907);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 8);
    EXPECT_EQ(s->pitch, 48);
    ExpectNear(s.get(), c.want, 6);
  }
}

TEST(Jpg, TopRowFirst) {
  // Top half white, bottom half black.
  std::vector<uint8_t> px = Flat(16, 8, {255, 255, 255});
  const std::vector<uint8_t> black = Flat(16, 8, {0, 0, 0});
  px.insert(px.end(), black.begin(), black.end());
  TAV_SetInverseAlpha(true);  // changes nothing for 3 channels
  Owned s(FromFile(tavtest::EncodeJPEG(16, 16, 3, px)));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(s.get(), nullptr);
  EXPECT_GT(s->pixels[0], 240);
  EXPECT_LT(s->pixels[s->pitch * 15], 15);
}

TEST(Jpg, DamagedAndForeignFilesGiveNull) {
  EXPECT_EQ(TAV_LoadJPG((tavtest::TempDir() + "/missing.jpg").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadJPG(nullptr), nullptr);
  // A PNG named .jpg: the decoder's fatal error comes back to the reader.
  const std::vector<uint8_t> png = tavtest::EncodePNG(1, 1, 2, 8, {1, 2, 3});
  EXPECT_EQ(FromFile(png), nullptr);
  EXPECT_EQ(FromFile({}), nullptr);
  std::vector<uint8_t> jpg = tavtest::EncodeJPEG(8, 8, 3, Flat(8, 8, {1, 2, 3}));
  jpg.resize(20);  // inside the header markers
  EXPECT_EQ(FromFile(jpg), nullptr);
  // Still running: a good file decodes after all that.
  Owned ok(FromFile(tavtest::EncodeJPEG(8, 8, 3, Flat(8, 8, {1, 2, 3}))));
  EXPECT_NE(ok.get(), nullptr);
}

TEST(Jpg, CorruptionSweep) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 16 * 16; ++i) px.insert(px.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
  for (int comps : {3, 1}) {
    std::vector<uint8_t> samples = px;
    if (comps == 1) samples.resize(16 * 16);
    const std::vector<uint8_t> jpg = tavtest::EncodeJPEG(16, 16, comps, samples, 75);
    tavtest::SweepOptions opt;
    opt.truncation_step = 3;
    const tavtest::SweepResult r = tavtest::CorruptionSweep(jpg, tavtest::FileLoader(TAV_LoadJPG, ".jpg"), opt);
    EXPECT_GT(r.surfaces, 0u);
  }
}
