// Tests of the BMP reader and writers: bit counts and header kinds, row padding, run-length data
// of both index sizes, the rejection table, the mended cases (long colour counts, top-down rows,
// the pixel-data offset, runs and moves that leave the image), round trips through every writer at
// awkward widths, and the corruption sweep.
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
using tavtest::Pixels;
using tavtest::TestPicture;
using tavtest::WriterBytes;

struct Bmp {
  int width = 1, height = 1, bits = 24, compression = 0, colours = 0, header_size = 40;
  Bytes table, data;
  long offset = -1;  // -1: directly after the table
  Bytes Build() const {
    tavtest::ByteBuilder b;
    b.str("BM").le32(0).le32(0).le32(0).le32(uint32_t(header_size));
    if (header_size == 12) {
      b.le16(uint32_t(width)).le16(uint32_t(height)).le16(1).le16(uint32_t(bits));
    } else {
      tavtest::ByteBuilder info;
      info.le32(uint32_t(width)).le32(uint32_t(height)).le16(1).le16(uint32_t(bits)).le32(uint32_t(compression));
      info.le32(0).le32(0).le32(0).le32(uint32_t(colours)).le32(0);
      Bytes fields = info.data();
      fields.resize(size_t(header_size) - 4, 0);
      b.bytes(fields);
    }
    b.bytes(table);
    b.patch_le32(10, uint32_t(offset < 0 ? long(b.size()) : offset));
    b.bytes(data);
    b.patch_le32(2, uint32_t(b.size()));
    return b.data();
  }
};

TAV_surface* Load(const Bytes& b) { return tavtest::LoadBytes(TAV_LoadBMP, ".bmp", b); }

// Entry i of a test table: (i, 255 - i, i * 3) in R, G, B; stored B, G, R (+ 0 unless OS/2).
Bytes Table(int entries, bool os2 = false) {
  Bytes t;
  for (int i = 0; i < entries; ++i) {
    t.insert(t.end(), {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i)});
    if (!os2) t.push_back(0);
  }
  return t;
}

Bytes Colours(const Bytes& indices) {
  Bytes out;
  for (uint8_t i : indices) out.insert(out.end(), {i, uint8_t(255 - i), uint8_t(i * 3)});
  return out;
}

}  // namespace

TEST(Bmp, BottomRowFirstWithPadding) {
  Bmp b;
  b.width = b.height = 2;
  b.data = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};  // blue row, then red row
  Owned s(Load(b.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  EXPECT_EQ(s->channels, 3);
  EXPECT_EQ(s->format, 0x1907);
  EXPECT_EQ(Pixels(s.get()), (Bytes{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(Bmp, OneBitRowsOccupyFourBytes) {
  Bmp b;
  b.width = 3;
  b.height = 2;
  b.bits = 1;
  b.table = Table(2);
  b.data = {0xA0, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0};  // padding bytes are never pixels
  Owned s(Load(b.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), Colours({0, 1, 0, 1, 0, 1}));
}

TEST(Bmp, EightBitTablesOfBothHeaderKinds) {
  for (bool os2 : {false, true}) {
    Bmp b;
    b.width = 3;
    b.bits = 8;
    b.header_size = os2 ? 12 : 40;
    b.table = Table(256, os2);
    b.data = {0, 128, 255, 0};
    Owned s(Load(b.Build()));
    ASSERT_NE(s.get(), nullptr) << os2;
    EXPECT_EQ(Pixels(s.get()), Colours({0, 128, 255})) << os2;
  }
  // A 4-bit image, high nibble first, and a header of 64 bytes.
  Bmp b;
  b.width = 3;
  b.bits = 4;
  b.header_size = 64;
  b.table = Table(16);
  b.data = {0x1F, 0x70, 0, 0};
  Owned s(Load(b.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), Colours({1, 15, 7}));
}

TEST(Bmp, SixteenAndThirtyTwoBit) {
  Bmp b16;
  b16.width = 2;
  b16.bits = 16;
  b16.data = {0xFF, 0x7F, 0x00, 0x80};
  Owned s16(Load(b16.Build()));
  ASSERT_NE(s16.get(), nullptr);
  EXPECT_EQ(Pixels(s16.get()), (Bytes{248, 248, 248, 0, 0, 0}));

  Bmp b32;
  b32.bits = 32;
  b32.data = {10, 20, 30, 40};
  Owned s32(Load(b32.Build()));
  ASSERT_NE(s32.get(), nullptr);
  EXPECT_EQ(s32->channels, 4);
  EXPECT_EQ(s32->format, 0x1908);
  EXPECT_EQ(Pixels(s32.get()), (Bytes{30, 20, 10, 40}));
  TAV_SetInverseAlpha(true);
  Owned inv(Load(b32.Build()));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{30, 20, 10, 215}));
}

TEST(Bmp, RunLengthExamples) {
  Bmp b8;
  b8.width = b8.height = 2;
  b8.bits = 8;
  b8.compression = 1;
  b8.table = Table(256);
  b8.data = {0x02, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x01};
  Owned s8(Load(b8.Build()));
  ASSERT_NE(s8.get(), nullptr);
  EXPECT_EQ(Pixels(s8.get()), Colours({2, 2, 1, 1}));

  Bmp b4;
  b4.width = 4;
  b4.bits = 4;
  b4.compression = 2;
  b4.table = Table(16);
  b4.data = {0x03, 0xAB, 0x00, 0x01};
  Owned s4(Load(b4.Build()));
  ASSERT_NE(s4.get(), nullptr);
  EXPECT_EQ(Pixels(s4.get()), Colours({10, 11, 10, 0}));

  // Literal stretches with their pad bytes, and a move: 8-bit literal of 3 (pad), 4-bit literal
  // of 3 (two bytes, no pad), then a move of one pixel right and one row up.
  Bmp l8 = b8;
  l8.width = 4;
  l8.data = {0x00, 0x03, 5, 6, 7, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01, 9, 0x00, 0x01};
  Owned sl8(Load(l8.Build()));
  ASSERT_NE(sl8.get(), nullptr);
  EXPECT_EQ(Pixels(sl8.get()), Colours({0, 9, 0, 0, 5, 6, 7, 0}));
  Bmp l4 = b4;
  l4.data = {0x00, 0x03, 0x12, 0x30, 0x01, 0x40, 0x00, 0x01};
  Owned sl4(Load(l4.Build()));
  ASSERT_NE(sl4.get(), nullptr);
  EXPECT_EQ(Pixels(sl4.get()), Colours({1, 2, 3, 4}));
}

TEST(Bmp, RejectionTable) {
  auto with = [](Bmp b, auto change) {
    change(b);
    return b.Build();
  };
  Bmp base;
  base.data = {1, 2, 3, 0};
  const Bytes full = base.Build();
  Bmp idx;
  idx.bits = 8;
  idx.table = Table(256);
  idx.data = {1, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"13 bytes", Bytes(full.begin(), full.begin() + 13)},
      {"signature", [&] { Bytes b = full; b[1] = 'A'; return b; }()},
      {"header size 16", with(base, [](Bmp& b) { b.header_size = 16; })},
      {"header cut short", Bytes(full.begin(), full.begin() + 30)},
      {"32 bits with 108-byte header", with(base, [](Bmp& b) { b.bits = 32, b.header_size = 108; })},
      {"16 bits with 12-byte header", with(base, [](Bmp& b) { b.bits = 16, b.header_size = 12; })},
      {"2 bits", with(base, [](Bmp& b) { b.bits = 2; })},
      {"compression 3", with(base, [](Bmp& b) { b.compression = 3; })},
      {"4 bits with 8-bit runs", with(idx, [](Bmp& b) { b.bits = 4, b.compression = 1, b.table = Table(16); })},
      {"8 bits with 4-bit runs", with(idx, [](Bmp& b) { b.compression = 2; })},
      {"width 0", with(base, [](Bmp& b) { b.width = 0; })},
      {"width negative", with(base, [](Bmp& b) { b.width = -2; })},
      {"height 0", with(base, [](Bmp& b) { b.height = 0; })},
      {"height most negative", with(base, [](Bmp& b) { b.height = INT32_MIN; })},
      {"width past the cap", with(base, [](Bmp& b) { b.width = 1 << 20; })},
      {"table cut short", with(idx, [](Bmp& b) { b.table.resize(100), b.data.clear(); })},
      {"top-down run-length", with(idx, [](Bmp& b) { b.compression = 1, b.height = -1; })},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
  EXPECT_EQ(TAV_LoadBMP((tavtest::TempDir() + "/missing.bmp").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadBMP(nullptr), nullptr);
}

TEST(Bmp, TopDownRowsAndPixelDataOffset) {
  Bmp b;
  b.width = 1;
  b.height = -2;
  b.data = {1, 2, 3, 0, 4, 5, 6, 0};  // top row first
  Owned s(Load(b.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{3, 2, 1, 6, 5, 4}));

  // An offset past the table is honoured; one inside the headers is not.
  Bmp gap;
  gap.data = {99, 99, 99, 99, 7, 8, 9, 0};
  gap.offset = 54 + 4;
  Owned g(Load(gap.Build()));
  ASSERT_NE(g.get(), nullptr);
  EXPECT_EQ(Pixels(g.get()), (Bytes{9, 8, 7}));
  gap.offset = 0;
  gap.data = {7, 8, 9, 0};
  Owned z(Load(gap.Build()));
  ASSERT_NE(z.get(), nullptr);
  EXPECT_EQ(Pixels(z.get()), (Bytes{9, 8, 7}));
}

TEST(Bmp, LongColourCountsStayInTheTable) {
  // 1-bit image whose colours-used field says 20: two entries kept, the other 18 skipped.
  Bmp b;
  b.width = 2;
  b.bits = 1;
  b.colours = 20;
  b.table = Table(20);
  b.data = {0x40, 0, 0, 0};
  Owned s(Load(b.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), Colours({0, 1}));
  // An 8-bit image with 300 entries and the offset pointing past them.
  Bmp e;
  e.bits = 8;
  e.colours = 300;
  e.table = Table(300);
  e.data = {200, 0, 0, 0};
  Owned t(Load(e.Build()));
  ASSERT_NE(t.get(), nullptr);
  EXPECT_EQ(Pixels(t.get()), Colours({200}));
}

TEST(Bmp, RunLengthCodesStayInsideTheImage) {
  Bmp b;
  b.width = b.height = 2;
  b.bits = 8;
  b.compression = 1;
  b.table = Table(256);
  const Bytes cases[] = {
      {0xFF, 0x07, 0x00, 0x00, 0xFF, 0x08},           // runs far past the row
      {0x00, 0xFE, 1, 2},                               // literal of 254, data cut short
      {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0x00, 0x00, 0x00, 0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
      {0x00, 0x02, 0xF0, 0x01, 0x01, 0x05},             // move past the right edge, then a run
      {0x00, 0x02, 0x00, 0xF0, 0x01, 0x05},             // move far up: decoding ends
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x05},  // ends of line past the top
      {0x03},                                           // cut inside a code
  };
  for (const Bytes& data : cases) {
    b.data = data;
    Owned s(Load(b.Build()));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  }
  b.data = cases[0];
  Owned s(Load(b.Build()));
  EXPECT_EQ(Pixels(s.get()), Colours({8, 8, 7, 7}));
  b.bits = 4;
  b.compression = 2;
  b.table = Table(16);
  b.data = {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01};  // a literal of 5 in a 2-wide row
  Owned n(Load(b.Build()));
  ASSERT_NE(n.get(), nullptr);
  EXPECT_EQ(Pixels(n.get()), Colours({0, 0, 1, 2}));
}

TEST(Bmp, EightBitRunLengthWriter) {
  Bytes rows = {5, 5, 5, 6, 7, 8, 9, 9,  // top row
                1, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveBMP8(f, rows.data(), 8, 2, true); }),
            (Bytes{0x01, 1, 0x01, 2, 0x06, 0, 0, 0,  // bottom row: two runs of one, then a run
                   0x03, 5, 0x00, 0x03, 6, 7, 8, 0x00, 0x02, 9, 0, 0, 0, 1}));
  Bytes pair = {3, 4};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveBMP8(f, pair.data(), 2, 1, true); }),
            (Bytes{0x01, 3, 0x01, 4, 0, 0, 0, 1}));
  Bytes one = {1, 2, 3};
  EXPECT_EQ(WriterBytes([&](FILE* f) { saveBMP1(f, one.data(), 3, 1); }), (Bytes{0xA0, 0, 0, 0}));
}

TEST(Bmp, RoundTripThroughEveryWriter) {
  auto through = [](const Bmp& header, const std::function<void(FILE*)>& write) {
    return tavtest::LoadBytes(TAV_LoadImage, ".bmp", WriterBytes(write, header.Build()));
  };
  for (int width : {1, 3, 5, 7, 33}) {
    for (int height : {1, 3}) {
      const std::string what = std::to_string(width) + "x" + std::to_string(height);
      Bmp h;
      h.width = width;
      h.height = height;
      for (int bits : {1, 4, 8}) {
        for (bool rle : {false, true}) {
          if (rle && bits != 8) continue;
          Bytes idx = TestPicture(width, height, 1, bits, (1 << bits) - 1);
          Bmp hb = h;
          hb.bits = bits;
          hb.compression = rle ? 1 : 0;
          hb.table = Table(1 << bits);
          Owned s(through(hb, [&](FILE* f) {
            if (bits == 1) saveBMP1(f, idx.data(), width, height);
            if (bits == 4) saveBMP4(f, idx.data(), width, height);
            if (bits == 8) saveBMP8(f, idx.data(), width, height, rle);
          }));
          ASSERT_NE(s.get(), nullptr) << what << " bits " << bits;
          EXPECT_EQ(Pixels(s.get()), Colours(idx)) << what << " bits " << bits << " rle " << rle;
        }
      }
      Bytes rgb = TestPicture(width, height, 3, 2), rgba = TestPicture(width, height, 4, 3);
      Bmp h24 = h;
      Owned s24(through(h24, [&](FILE* f) { saveBMP24(f, rgb.data(), width, height); }));
      ASSERT_NE(s24.get(), nullptr) << what;
      EXPECT_EQ(Pixels(s24.get()), rgb) << what;
      Bmp h32 = h;
      h32.bits = 32;
      Owned s32(through(h32, [&](FILE* f) { saveBMP32(f, rgba.data(), width, height); }));
      ASSERT_NE(s32.get(), nullptr) << what;
      EXPECT_EQ(Pixels(s32.get()), rgba) << what;
    }
  }
}

TEST(Bmp, CorruptionSweep) {
  tavtest::SweepOptions opt;
  opt.mutations = 200;
  const int w = 7, h = 3;
  std::vector<Bytes> files;
  for (int bits : {4, 8}) {
    Bmp b;
    b.width = w;
    b.height = h;
    b.bits = bits;
    b.compression = bits == 8 ? 1 : 0;
    b.colours = bits == 8 ? 16 : 0;
    b.table = Table(16);
    Bytes idx = TestPicture(w, h, 1, 1, 15);
    b.data = WriterBytes([&](FILE* f) {
      if (bits == 8) saveBMP8(f, idx.data(), w, h, true);
      else saveBMP4(f, idx.data(), w, h);
    });
    files.push_back(b.Build());
  }
  {
    Bmp b;  // hand-made 4-bit run-length data with a move
    b.width = 5;
    b.height = 3;
    b.bits = 4;
    b.compression = 2;
    b.table = Table(16);
    b.data = {0x03, 0x12, 0x00, 0x00, 0x00, 0x04, 0x34, 0x56, 0x00, 0x02, 0x01, 0x01, 0x02, 0x77, 0x00, 0x01};
    files.push_back(b.Build());
  }
  {
    Bmp b;
    b.width = w;
    b.height = -h;
    b.data = TestPicture(w * 3 + 3, h, 1, 2);
    files.push_back(b.Build());
  }
  tavtest::SweepFiles(files, tavtest::FileLoader(TAV_LoadBMP, ".bmp"), opt);
}

// Headers that declare far more than the pixel data can hold are refused before anything
// image-sized is allocated (plain rows must all be there; a run-length code pair gives at most
// 255 pixels or ends a row).
TEST(Bmp, DeclaredSizesPastTheDataAllocateLittle) {
  auto make = [](int width, int height, int bits, int compression, const Bytes& data) {
    Bmp b;
    b.width = width, b.height = height, b.bits = bits, b.compression = compression;
    if (bits <= 8) b.table = Table(1 << bits);
    b.data = data;
    return b.Build();
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"24-bit 9000 x 9000, 16 bytes", make(9000, 9000, 24, 0, Bytes(16, 1))},
      {"32-bit 8000 x 8000, one row", make(8000, 8000, 32, 0, Bytes(32000, 1))},
      {"8-bit run-length 9000 x 9000, a move", make(9000, 9000, 8, 1, {0x00, 0x02, 0xFF, 0xFF})},
      {"4-bit run-length 16000 x 16000", make(16000, 16000, 4, 2, {0xFF, 0x12, 0x00, 0x00})},
  };
  for (const Case& c : cases) tavtest::ExpectRejectedCheaply(c.name, [&] { return Load(c.bytes); });
}
