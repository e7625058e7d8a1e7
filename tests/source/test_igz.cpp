// Tests of the IGZ reader and builder: gzipped and plain streams, header checks, short data, the
// inverse-alpha switch, the builder's channel and size rules, and the corruption sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_kit.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Owned = tavtest::OwnedSurface;
using tavtest::Pixels;

// Plain, unzipped stream: "IGZ\n", then channels, width and height as little-endian 32-bit values,
// then the pixel bytes as given.
std::vector<uint8_t> Igz(int channels, int width, int height, const std::vector<uint8_t>& pixels) {
  tavtest::ByteBuilder b;
  b.str("IGZ\n").le32(uint32_t(channels)).le32(uint32_t(width)).le32(uint32_t(height)).bytes(pixels);
  return b.data();
}

TAV_surface* FromFile(const std::vector<uint8_t>& b) { return tavtest::LoadBytes(TAV_LoadIGZ, ".igz", b); }

}  // namespace

TEST(Igz, GzippedAndPlainLoadTheSame) {
  const std::vector<uint8_t> px = {1, 2, 3, 40, 5, 6, 7, 255};
  const std::vector<uint8_t> raw = Igz(4, 2, 1, px);
  // The reader has to accept the gzip form and the raw form and return identical surfaces. The
  // pitch is 2 pixels * 4 channels = 8.
  for (const auto& file : {tavtest::Gzip(raw), raw}) {
    Owned s(FromFile(file));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    EXPECT_EQ(s->channels, 4);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 1);
    EXPECT_EQ(s->pitch, 8);
    EXPECT_EQ(s->format, 0x1908);
    EXPECT_EQ(Pixels(s.get()), px);
  }
  // The switch is global, so it is turned back off before any assertion can end the test early.
  TAV_SetInverseAlpha(true);
  Owned inv(FromFile(tavtest::Gzip(raw)));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  // Alpha is inverted on load: 255 - 40 = 215 and 255 - 255 = 0.
  EXPECT_EQ(inv->pixels[3], 215);
  EXPECT_EQ(inv->pixels[7], 0);
}

TEST(Igz, BadStreamsGiveNull) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no newline", [] {
         std::vector<uint8_t> b = Igz(3, 1, 1, {1, 2, 3});
         b[3] = 'X';
         return b;
       }()},
      {"empty", {}},
      {"channels 2", Igz(2, 1, 1, {1, 2})},
      {"channels 5", Igz(5, 1, 1, {1, 2, 3, 4, 5})},
      {"width 0", Igz(3, 0, 1, {})},
      {"height negative", Igz(3, 1, -1, {1, 2, 3})},
      {"huge", Igz(4, 100000, 100000, {1, 2, 3, 4})},
      {"short pixels", Igz(3, 2, 2, {1, 2, 3, 4, 5})},
      {"header only", std::vector<uint8_t>{'I', 'G', 'Z', '\n', 3, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromFile(c.bytes), nullptr) << c.name;
    // Each bad stream must also fail after gzip, so the checks do not depend on the compression.
    EXPECT_EQ(FromFile(tavtest::Gzip(c.bytes)), nullptr) << c.name << " (gzip)";
  }
  EXPECT_EQ(TAV_LoadIGZ((tavtest::TempDir() + "/missing.igz").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadIGZ(nullptr), nullptr);
}

TEST(Igz, BuilderCombinesColourAndAlpha) {
  const std::string dir = tavtest::MakeTempSubdir("igzbuild");
  const std::string colour = dir + "c.png", alpha = dir + "a.png", out = dir + "o.igz";
  ASSERT_TRUE(tavtest::WriteFile(colour, tavtest::EncodePNG(2, 1, 2, 8, {10, 20, 30, 40, 50, 60})));
  ASSERT_TRUE(tavtest::WriteFile(alpha, tavtest::EncodePNG(2, 1, 2, 8, {30, 60, 90, 0, 0, 3})));

  // When the alpha file is absent, the output stays 3-channel with the colour unchanged.
  TAV_CreateIGZ(colour.c_str(), (dir + "none.png").c_str(), out.c_str());
  {
    Owned s(TAV_LoadIGZ(out.c_str()));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->channels, 3);
    EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
  }
  TAV_CreateIGZ(colour.c_str(), alpha.c_str(), out.c_str());
  {
    Owned s(TAV_LoadIGZ(out.c_str()));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->channels, 4);
    // Each alpha is the mean of the alpha image's three samples: (30 + 60 + 90) / 3 = 60 and (0 +
    // 0 + 3) / 3 = 1.
    EXPECT_EQ(Pixels(s.get()), (std::vector<uint8_t>{10, 20, 30, 60, 40, 50, 60, 1}));
  }
  // The output is a gzip stream.
  const std::vector<uint8_t> bytes = tavtest::ReadFile(out);
  ASSERT_GT(bytes.size(), 2u);
  // 0x1F 0x8B are the gzip magic bytes.
  EXPECT_EQ(bytes[0], 0x1F);
  EXPECT_EQ(bytes[1], 0x8B);
}

TEST(Igz, BuilderWritesNothingOnBadInput) {
  const std::string dir = tavtest::MakeTempSubdir("igzbad");
  const std::string colour = dir + "c.png", small = dir + "s.png", dds = dir + "d.dds";
  ASSERT_TRUE(tavtest::WriteFile(colour, tavtest::EncodePNG(2, 1, 2, 8, {10, 20, 30, 40, 50, 60})));
  ASSERT_TRUE(tavtest::WriteFile(small, tavtest::EncodePNG(1, 1, 2, 8, {1, 2, 3})));
  tavtest::ByteBuilder d;
  // A 4 x 4 DXT1 file holding a single 8-byte block, used as a compressed input the builder must
  // refuse.
  d.str("DDS ").le32(124).le32(0).le32(4).le32(4).le32(8).le32(0).le32(1);
  d.fill(84 - d.size(), 0).str("DXT1").fill(40, 0).fill(8, 0);
  ASSERT_TRUE(tavtest::WriteFile(dds, d.data()));
  struct Case {
    const char* name;
    std::string colour, alpha;
  } cases[] = {
      {"missing colour", dir + "none.png", ""},
      {"alpha of another size", colour, small},
      {"compressed colour", dds, ""},
      {"compressed alpha", colour, dds},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes to its own output path, so a file left by an earlier case cannot hide a
    // write.
    const std::string out = dir + "out" + std::to_string(n++) + ".igz";
    TAV_CreateIGZ(c.colour.c_str(), c.alpha.empty() ? nullptr : c.alpha.c_str(), out.c_str());
    EXPECT_TRUE(tavtest::ReadFile(out).empty()) << c.name;
  }
  // An unwritable output path must simply return.
  TAV_CreateIGZ(colour.c_str(), nullptr, (dir + "no/such/folder.igz").c_str());  // reports nothing
}

TEST(Igz, CorruptionSweep) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 5 * 4; ++i) px.insert(px.end(), {uint8_t(i), uint8_t(i * 9), 7, uint8_t(i * 13)});
  const std::vector<uint8_t> raw = Igz(4, 5, 4, px);
  tavtest::SweepOptions opt;
  opt.mutations = 150;
  // The plain stream has to yield at least one surface under mutation; the gzip sweep only has to
  // run through.
  const tavtest::SweepResult plain = tavtest::CorruptionSweep(raw, tavtest::FileLoader(TAV_LoadIGZ, ".igz"), opt);
  EXPECT_GT(plain.surfaces, 0u);
  tavtest::CorruptionSweep(tavtest::Gzip(raw), tavtest::FileLoader(TAV_LoadIGZ, ".igz"), opt);
}
