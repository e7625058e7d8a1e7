// Tests of the TGA reader and writers: pixel conversions and both origins, run-length packets
// (also across rows and past the image), colour maps, the rejection table, round trips through
// the three writers at awkward widths, and the corruption sweep.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image_kit.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Owned = tavtest::OwnedSurface;
using tavtest::GreyToRgb;
using tavtest::Pixels;
using tavtest::TestPicture;
using tavtest::WriterBytes;

// The 18-byte header; the colour map, when given, follows it.
tavtest::ByteBuilder Header(int type, int width, int height, int depth, int descriptor = 0, int map_type = 0,
                            int map_length = 0, int map_bits = 0, int first_index = 0, int id_length = 0) {
  tavtest::ByteBuilder b;
  b.u8(id_length).u8(map_type).u8(type).le16(first_index).le16(map_length).u8(map_bits);
  b.le16(0).le16(0).le16(width).le16(height).u8(depth).u8(descriptor);
  return b;
}

TAV_surface* Load(const Bytes& b) { return tavtest::LoadBytes(TAV_LoadTGA, ".tga", b); }

// Header bytes, then whatever the writer puts after them; loaded back through the dispatch.
TAV_surface* WriteAndLoad(const Bytes& header, const std::function<void(FILE*)>& write) {
  return tavtest::LoadBytes(TAV_LoadImage, ".tga", WriterBytes(write, header));
}

// A test picture with runs, single pixels and repeats across rows (a period of 7 pixels).
Bytes Picture(int width, int height, int channels, int seed) {
  return TestPicture(width, height, channels, seed, 255, 7);
}

}  // namespace

TEST(Tga, OriginDecidesRowOrder) {
  const Bytes blue = {255, 0, 0}, red = {0, 0, 255};  // B, G, R in the file
  for (int descriptor : {0x00, 0x20}) {
    tavtest::ByteBuilder b = Header(2, 2, 2, 24, descriptor);
    b.bytes(blue).bytes(blue).bytes(red).bytes(red);
    Owned s(Load(b));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    EXPECT_EQ(s->channels, 3);
    EXPECT_EQ(s->format, 0x1907);
    EXPECT_EQ(s->pitch, 6);
    const Bytes top = descriptor == 0 ? Bytes{255, 0, 0, 255, 0, 0} : Bytes{0, 0, 255, 0, 0, 255};
    EXPECT_EQ(Bytes(s->pixels, s->pixels + 6), top) << descriptor;
  }
}

TEST(Tga, RunAndRawPackets) {
  tavtest::ByteBuilder b = Header(10, 3, 1, 24, 0x20);
  b.u8(0x81).u8(1).u8(2).u8(3).u8(0x00).u8(4).u8(5).u8(6);
  Owned s(Load(b));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{3, 2, 1, 3, 2, 1, 6, 5, 4}));
}

TEST(Tga, SixteenBitAlphaIsTheBitItself) {
  tavtest::ByteBuilder b = Header(2, 2, 1, 16, 0x20);
  b.le16(0xFFFF).le16(0x7C00);
  Owned s(Load(b));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->channels, 4);
  EXPECT_EQ(s->format, 0x1908);
  EXPECT_EQ(Pixels(s.get()), (Bytes{248, 248, 248, 1, 248, 0, 0, 0}));
  TAV_SetInverseAlpha(true);
  Owned inv(Load(b));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{248, 248, 248, 254, 248, 0, 0, 255}));
}

TEST(Tga, FifteenAndThirtyTwoBit) {
  tavtest::ByteBuilder b15 = Header(2, 1, 1, 15, 0x20);
  b15.le16(0x83E0);  // bit 15 set, green 31: no alpha at 15 bits
  Owned s15(Load(b15));
  ASSERT_NE(s15.get(), nullptr);
  EXPECT_EQ(s15->channels, 3);
  EXPECT_EQ(Pixels(s15.get()), (Bytes{0, 248, 0}));

  tavtest::ByteBuilder b32 = Header(2, 1, 1, 32, 0x20);
  b32.u8(10).u8(20).u8(30).u8(255);
  Owned s32(Load(b32));
  ASSERT_NE(s32.get(), nullptr);
  EXPECT_EQ(Pixels(s32.get()), (Bytes{30, 20, 10, 255}));
  TAV_SetInverseAlpha(true);
  Owned inv(Load(b32));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{30, 20, 10, 0}));
}

TEST(Tga, ColourMapsOfEveryEntrySize) {
  // Two entries: (R, G, B) = (1, 2, 3) and (4, 5, 6); 16-bit entries hold 5-bit values.
  struct Case {
    int bits;
    Bytes map;
    Bytes expect;
  } cases[] = {
      {24, {3, 2, 1, 6, 5, 4}, {4, 5, 6, 1, 2, 3, 0, 0, 0}},
      {32, {3, 2, 1, 99, 6, 5, 4, 99}, {4, 5, 6, 1, 2, 3, 0, 0, 0}},
      {16, {0x1F, 0x00, 0x00, 0x7C}, {248, 0, 0, 0, 0, 248, 0, 0, 0}},
      {15, {0x1F, 0x00, 0x00, 0x7C}, {248, 0, 0, 0, 0, 248, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // First-entry index 7 is ignored; index 2 lies past the map and shows black.
    tavtest::ByteBuilder b = Header(1, 3, 1, 8, 0x20, 1, 2, c.bits, 7, 2);
    b.u8('i').u8('d').bytes(c.map).u8(1).u8(0).u8(2);
    Owned s(Load(b));
    ASSERT_NE(s.get(), nullptr) << c.bits;
    EXPECT_EQ(s->channels, 3);
    EXPECT_EQ(Pixels(s.get()), c.expect) << c.bits;
  }
}

TEST(Tga, RejectionTable) {
  auto with = [](tavtest::ByteBuilder b, const Bytes& tail) { return b.bytes(tail).data(); };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"17 bytes", Bytes(17, 0)},
      {"type 2 depth 8", with(Header(2, 1, 1, 8), {1})},
      {"type 1 depth 24", with(Header(1, 1, 1, 24, 0, 1, 1, 24), {1, 2, 3, 1, 2, 3})},
      {"type 4", with(Header(4, 1, 1, 24), {1, 2, 3})},
      {"type 0", with(Header(0, 1, 1, 24), {1, 2, 3})},
      {"depth 12", with(Header(2, 1, 1, 12), {1, 2})},
      {"grey depth 16", with(Header(3, 1, 1, 16), {1, 2})},
      {"origin bottom-right", with(Header(2, 1, 1, 24, 0x10), {1, 2, 3})},
      {"origin top-right", with(Header(2, 1, 1, 24, 0x30), {1, 2, 3})},
      {"mapped without map", with(Header(1, 1, 1, 8), {0})},
      {"mapped with map type 0", with(Header(9, 1, 1, 8, 0, 0, 1, 24), {3, 2, 1, 0x80, 0})},
      {"map entry size 8", with(Header(1, 1, 1, 8, 0, 1, 1, 8), {1, 0})},
      {"map cut short", with(Header(1, 1, 1, 8, 0, 1, 4, 24), {1, 2, 3})},
      {"width 0", with(Header(2, 0, 1, 24), {1, 2, 3})},
      {"height 0", with(Header(2, 1, 0, 24), {1, 2, 3})},
      {"width past the cap", with(Header(2, 20000, 1, 24), {1, 2, 3})},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
  EXPECT_EQ(TAV_LoadTGA((tavtest::TempDir() + "/missing.tga").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadTGA(nullptr), nullptr);
}

TEST(Tga, PacketsCrossRowsButNeverTheImage) {
  // Bottom-left 2 x 2 grey: one run of four fills both rows; a run of 128 stops at the last pixel.
  for (int header : {0x83, 0xFF}) {
    tavtest::ByteBuilder b = Header(11, 2, 2, 8, 0x00);
    b.u8(header).u8(9).u8(0x00).u8(50);  // anything after the image is never read
    Owned s(Load(b));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(Pixels(s.get()), Bytes(12, 9)) << header;
  }
  // A raw packet of 3 in a 1-pixel-wide bottom-left image: rows from the bottom up.
  tavtest::ByteBuilder raw = Header(11, 1, 3, 8, 0x00);
  raw.u8(0x02).u8(1).u8(2).u8(3);
  Owned r(Load(raw));
  ASSERT_NE(r.get(), nullptr);
  EXPECT_EQ(Pixels(r.get()), (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

TEST(Tga, EndOfDataKeepsWhatWasDecoded) {
  tavtest::ByteBuilder b = Header(10, 2, 2, 24, 0x20);
  b.u8(0x81).u8(1).u8(2).u8(3).u8(0x01).u8(7);  // second packet ends inside its first pixel
  Owned s(Load(b));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  EXPECT_EQ(Bytes(s->pixels, s->pixels + 6), (Bytes{3, 2, 1, 3, 2, 1}));
  EXPECT_EQ(Bytes(s->pixels + 6, s->pixels + 12), Bytes(6, 0));
}

TEST(Tga, WritersRunLengthPackets) {
  // Row A A A B C C D: a run of 3, a raw packet of B, a run of 2, a raw packet of D.
  Bytes row = {5, 5, 5, 6, 7, 7, 8};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveTGA8(f, row.data(), 7, 1, true); }),
            (Bytes{0x82, 5, 0x00, 6, 0x81, 7, 0x00, 8}));
  // Raw stretches stop before a pixel that equals its successor; runs are cut at 128.
  Bytes mixed = {1, 2, 3, 3};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveTGA8(f, mixed.data(), 4, 1, true); }),
            (Bytes{0x01, 1, 2, 0x81, 3}));
  Bytes flat(130, 4);
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveTGA8(f, flat.data(), 130, 1, true); }),
            (Bytes{0xFF, 4, 0x81, 4}));
  // Rows never share a packet, and they go out bottom row first; 24 bits as B, G, R.
  Bytes two = {1, 2, 3, 1, 2, 3};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveTGA24(f, two.data(), 1, 2, true); }),
            (Bytes{0x00, 3, 2, 1, 0x00, 3, 2, 1}));
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveTGA32(f, two.data() , 1, 1, false); }).size(), 4u);
}

TEST(Tga, RoundTripThroughEveryWriter) {
  for (int width : {1, 3, 5, 130}) {
    for (int height : {1, 4}) {
      for (bool rle : {false, true}) {
        const std::string what = std::to_string(width) + "x" + std::to_string(height) + (rle ? " rle" : "");
        const Bytes rgb = Picture(width, height, 3, 1), rgba = Picture(width, height, 4, 2);
        const Bytes idx = Picture(width, height, 1, 3);
        Owned s24(WriteAndLoad(Header(rle ? 10 : 2, width, height, 24),
                               [&](FILE* f) { saveTGA24(f, const_cast<uint8_t*>(rgb.data()), width, height, rle); }));
        ASSERT_NE(s24.get(), nullptr) << what;
        EXPECT_EQ(Pixels(s24.get()), rgb) << what;
        Owned s32(WriteAndLoad(Header(rle ? 10 : 2, width, height, 32, 8),
                               [&](FILE* f) { saveTGA32(f, const_cast<uint8_t*>(rgba.data()), width, height, rle); }));
        ASSERT_NE(s32.get(), nullptr) << what;
        EXPECT_EQ(Pixels(s32.get()), rgba) << what;
        Owned grey(WriteAndLoad(Header(rle ? 11 : 3, width, height, 8),
                                [&](FILE* f) { saveTGA8(f, const_cast<uint8_t*>(idx.data()), width, height, rle); }));
        ASSERT_NE(grey.get(), nullptr) << what;
        EXPECT_EQ(Pixels(grey.get()), GreyToRgb(idx)) << what;
        // Colour-mapped: a 256-entry map with entry i = (i, 255 - i, i / 2), stored B, G, R.
        tavtest::ByteBuilder h = Header(rle ? 9 : 1, width, height, 8, 0, 1, 256, 24);
        for (int i = 0; i < 256; ++i) h.u8(i / 2).u8(255 - i).u8(i);
        Owned mapped(WriteAndLoad(h, [&](FILE* f) { saveTGA8(f, const_cast<uint8_t*>(idx.data()), width, height, rle); }));
        ASSERT_NE(mapped.get(), nullptr) << what;
        Bytes colours;
        for (uint8_t v : idx) colours.insert(colours.end(), {v, uint8_t(255 - v), uint8_t(v / 2)});
        EXPECT_EQ(Pixels(mapped.get()), colours) << what;
      }
    }
  }
}

TEST(Tga, DispatchIgnoresCase) {
  tavtest::ByteBuilder b = Header(3, 1, 1, 8);
  b.u8(77);
  const std::string path = tavtest::TempDir() + "/Upper.TGA";
  ASSERT_TRUE(tavtest::WriteFile(path, b.data()));
  Owned s(TAV_LoadImage(path.c_str()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{77, 77, 77}));
}

TEST(Tga, CorruptionSweep) {
  tavtest::SweepOptions opt;
  opt.mutations = 200;
  const int w = 5, h = 3;
  std::vector<Bytes> files;
  {
    const Bytes px = Picture(w, h, 3, 4);
    files.push_back(
        WriterBytes([&](FILE* f) { saveTGA24(f, const_cast<uint8_t*>(px.data()), w, h, true); }, Header(10, w, h, 24)));
  }
  {
    const Bytes idx = Picture(w, h, 1, 5);
    tavtest::ByteBuilder hd = Header(9, w, h, 8, 0x20, 1, 200, 32, 0, 3);
    hd.str("abc");
    for (int i = 0; i < 200; ++i) hd.le32(uint32_t(i) * 0x01030507u);
    files.push_back(WriterBytes([&](FILE* f) { saveTGA8(f, const_cast<uint8_t*>(idx.data()), w, h, true); }, hd));
  }
  {
    tavtest::ByteBuilder b = Header(2, w, h, 16, 0x20);
    for (int i = 0; i < w * h; ++i) b.le16(uint32_t(i * 4099));
    files.push_back(b.data());
  }
  tavtest::SweepFiles(files, tavtest::FileLoader(TAV_LoadTGA, ".tga"), opt);
}

// Headers that declare far more pixels than the rest of the file can hold are refused before
// anything image-sized is allocated (plain data must all be there; a run packet of one pixel
// gives at most 128).
TEST(Tga, DeclaredSizesPastTheDataAllocateLittle) {
  auto with = [](tavtest::ByteBuilder b, const Bytes& tail) { return b.bytes(tail).data(); };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"32-bit plain 16384 x 4096, 10 bytes", with(Header(2, 16384, 4096, 32), Bytes(10, 7))},
      {"24-bit run-length 9000 x 9000, one packet", with(Header(10, 9000, 9000, 24), {0xFF, 1, 2, 3})},
      {"mapped run-length 8000 x 8000", with(Header(9, 8000, 8000, 8, 0, 1, 1, 24), {1, 2, 3, 0xFF, 0})},
      {"grey plain 9000 x 9000, one row short of one pixel", with(Header(3, 9000, 9000, 8), Bytes(8999, 1))},
  };
  for (const Case& c : cases) tavtest::ExpectRejectedCheaply(c.name, [&] { return Load(c.bytes); });
}
