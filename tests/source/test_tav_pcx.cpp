// Tests of the PCX reader and writers: the window, runs cut at the line end, the colour sources of
// every decoder, the 256-colour table (present, missing, damaged), the rejection table, round trips
// through the seven writers at awkward widths, and the corruption sweep.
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

// Header map entry i: (i * 10, i * 10 + 1, i * 10 + 2).
Bytes HeaderMapColour(int i) { return {uint8_t(i * 10), uint8_t(i * 10 + 1), uint8_t(i * 10 + 2)}; }

// Build emits a 128-byte header: 4 single bytes, 6 little-endian words, the 48-byte map, reserved
// byte, planes, bytes per line, palette info and 58 bytes of filler. data follows it. The window
// is xmin..xmin+width-1.
struct Pcx {
  int bits = 8, planes = 1, width = 1, height = 1, bpl = -1, version = 5, palette_info = 1;
  int xmin = 0, ymin = 0, manufacturer = 10, encoding = 1;
  Bytes data;
  Bytes Build() const {
    tavtest::ByteBuilder b;
    b.u8(manufacturer).u8(version).u8(encoding).u8(bits);
    b.le16(xmin).le16(ymin).le16(uint32_t(xmin + width - 1)).le16(uint32_t(ymin + height - 1)).le16(72).le16(72);
    for (int i = 0; i < 16; ++i) b.bytes(HeaderMapColour(i));
    // A negative bpl derives bytes per plane line as ceil(width*bits/8); for example, width 9 at 1
    // bit gives (9+7)/8 = 2.
    b.u8(0).u8(planes).le16(uint32_t(bpl < 0 ? (width * bits + 7) / 8 : bpl)).le16(palette_info);
    b.fill(58, 0);
    b.bytes(data);
    return b.data();
  }
};

// A 256-colour table with entry i = (i, 255 - i, i / 2), after the marker byte 12.
Bytes Table256() {
  // Marker byte 12 comes first, then 768 colour bytes.
  Bytes t = {12};
  for (int i = 0; i < 256; ++i) t.insert(t.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  return t;
}

Bytes Colours256(const Bytes& idx) {
  Bytes out;
  for (uint8_t i : idx) out.insert(out.end(), {i, uint8_t(255 - i), uint8_t(i / 2)});
  return out;
}

Bytes HeaderColours(const Bytes& idx) {
  Bytes out;
  for (uint8_t i : idx) {
    const Bytes c = HeaderMapColour(i);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TAV_surface* Load(const Bytes& b) { return tavtest::LoadBytes(TAV_LoadPCX, ".pcx", b); }

}  // namespace

// 0xFF is a run code of count 0xFF & 0x3F = 63. Ten such runs plus 0xCA (10) give the 640 bytes of
// a line. The size comes from the window difference, so xmin 300 gives the same 640.
TEST(Pcx, WindowGivesTheSize) {
  for (int xmin : {0, 300}) {
    Pcx p;
    p.palette_info = 2;
    p.width = 640;
    p.height = 480;
    p.xmin = xmin;
    Bytes row;
    for (int i = 0; i < 10; ++i) row.insert(row.end(), {0xFF, 7});  // 10 runs of 63
    row.insert(row.end(), {0xCA, 7});
    for (int y = 0; y < 480; ++y) p.data.insert(p.data.end(), row.begin(), row.end());
    Owned s(Load(p.Build()));
    ASSERT_NE(s.get(), nullptr) << xmin;
    EXPECT_EQ(s->width, 640);
    EXPECT_EQ(s->height, 480);
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    // This is the last byte of the 640*480 RGB buffer, so every row was decoded.
    EXPECT_EQ(s->pixels[640 * 480 * 3 - 1], 7);
  }
}

TEST(Pcx, RunsAndTheLineEnd) {
  struct Case {
    const char* name;
    int width, height, bpl;
    Bytes data, expect;
  } cases[] = {
      {"run then literal", 4, 1, 4, {0xC3, 5, 7}, {5, 5, 5, 7}},
      {"run of zero", 4, 1, 4, {0xC0, 7, 1, 2, 3, 4}, {1, 2, 3, 4}},
      {"high value as a run of one", 1, 1, 1, {0xC1, 0xC8}, {200}},
      {"run cut at the line end", 2, 2, 2, {0xC5, 9, 1, 2}, {9, 9, 1, 2}},
      {"bytes past the width", 2, 2, 3, {0xC3, 4, 5, 6, 7}, {4, 4, 5, 6}},
  };
  // Each case has the 256-colour table appended because the default header is 8-bit indexed.
  for (const Case& c : cases) {
    Pcx p;
    p.width = c.width;
    p.height = c.height;
    p.bpl = c.bpl;
    p.data = Cat(c.data, Table256());
    Owned s(Load(p.Build()));
    ASSERT_NE(s.get(), nullptr) << c.name;
    EXPECT_EQ(Pixels(s.get()), Colours256(c.expect)) << c.name;
  }
}

TEST(Pcx, ColourSourcesByVersion) {
  // Monochrome: black and white before version 5, the header map from version 5.
  for (int version : {3, 5}) {
    Pcx p;
    p.bits = 1;
    p.width = 3;
    p.version = version;
    p.data = {0xA0};
    Owned s(Load(p.Build()));
    ASSERT_NE(s.get(), nullptr);
    // 0xA0 is bits 1,0,1,0,...; only the first three pixels count. Before version 5, a 1 bit is
    // white and a 0 bit black.
    const Bytes expect = version == 5 ? HeaderColours({1, 0, 1}) : Bytes{255, 255, 255, 0, 0, 0, 255, 255, 255};
    EXPECT_EQ(Pixels(s.get()), expect) << version;
  }
  // Two bits: the built-in table before version 5; five pixels from two bytes.
  for (int version : {3, 5}) {
    Pcx p;
    p.bits = 2;
    p.width = 5;
    p.version = version;
    p.data = {0x1B, 0x3F};  // 0, 1, 2, 3 | 0, (3, 3, 3 dropped)
    Owned s(Load(p.Build()));
    ASSERT_NE(s.get(), nullptr);
    // Before version 5 a fixed table applies: 0 black, 1 (128,0,0), 2 (0,128,0), 3 (128,128,0).
    const Bytes expect = version == 5 ? HeaderColours({0, 1, 2, 3, 0})
                                      : Bytes{0, 0, 0, 128, 0, 0, 0, 128, 0, 128, 128, 0, 0, 0, 0};
    EXPECT_EQ(Pixels(s.get()), expect) << version;
  }
  // Four bits packed, and one bit in four planes.
  Pcx p4;
  p4.bits = 4;
  p4.width = 3;
  // The nibbles are read high first: 1, F, 7; the fourth nibble is past width 3.
  p4.data = {0x1F, 0x70};
  Owned s4(Load(p4.Build()));
  ASSERT_NE(s4.get(), nullptr);
  EXPECT_EQ(Pixels(s4.get()), HeaderColours({1, 15, 7}));
  Pcx planes;
  planes.bits = 1;
  planes.planes = 4;
  planes.width = 2;
  // Each plane line is one byte, four planes per row, and plane n gives index bit n. 0xC1 0xC0 is
  // a run of one 0xC0 for plane 2, because a value of 0xC0 or more needs a run code. That gives
  // 1+4 = 5 and 2+4 = 6.
  planes.data = {0x80, 0x40, 0xC1, 0xC0, 0x00};  // pixel 0: planes 0 and 2; pixel 1: planes 1 and 2
  Owned sp(Load(planes.Build()));
  ASSERT_NE(sp.get(), nullptr);
  EXPECT_EQ(Pixels(sp.get()), HeaderColours({5, 6}));
}

TEST(Pcx, GreyAndColourPlanes) {
  Pcx grey;
  grey.palette_info = 2;
  grey.width = 2;
  // palette_info 2 makes the file grey, and each byte is repeated into R, G and B. 0xF0 needs the
  // 0xC1 prefix.
  grey.data = {0x10, 0xC1, 0xF0};
  Owned g(Load(grey.Build()));
  ASSERT_NE(g.get(), nullptr);
  EXPECT_EQ(Pixels(g.get()), (Bytes{16, 16, 16, 240, 240, 240}));

  Pcx rgb;
  rgb.planes = 3;
  rgb.width = 2;
  // Each plane line is a run of two, stored R then G then B. The loader interleaves them per
  // pixel.
  rgb.data = {0xC2, 10, 0xC2, 20, 0xC2, 30};
  Owned c(Load(rgb.Build()));
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(c->channels, 3);
  EXPECT_EQ(Pixels(c.get()), (Bytes{10, 20, 30, 10, 20, 30}));

  Pcx rgba;
  rgba.planes = 4;
  rgba.data = {1, 2, 3, 0xC1, 0xFF};
  Owned a(Load(rgba.Build()));
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(a->channels, 4);
  EXPECT_EQ(a->format, 0x1908);
  EXPECT_EQ(Pixels(a.get()), (Bytes{1, 2, 3, 255}));
  // Inverse alpha is a global setting, so it is reset right after the load to keep later tests on
  // the default. Alpha 255 then reads as 0.
  TAV_SetInverseAlpha(true);
  Owned inv(Load(rgba.Build()));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{1, 2, 3, 0}));
}

TEST(Pcx, TheTwoHundredFiftySixColourTable) {
  Pcx p;
  p.width = 2;
  // 200 is at least 0xC0, so it is written as a run of one.
  p.data = {3, 0xC1, 200};
  // Ends right after the pixel data: a surface, black.
  Owned none(Load(p.Build()));
  ASSERT_NE(none.get(), nullptr);
  EXPECT_EQ(Pixels(none.get()), Bytes(6, 0));
  Owned full(Load(Cat(p.Build(), Table256())));
  ASSERT_NE(full.get(), nullptr);
  EXPECT_EQ(Pixels(full.get()), Colours256({3, 200}));
}

TEST(Pcx, RejectionTable) {
  // p is taken by value, so base is never changed.
  auto with = [](Pcx p, auto change) {
    change(p);
    return p.Build();
  };
  // base is grey and needs no table. indexed keeps palette_info 1, so it is the form used for the
  // marker and table cases.
  Pcx base;
  base.palette_info = 2;
  base.width = 2;
  base.data = {1, 2};
  const Bytes full = base.Build();
  const Bytes t256 = Table256();
  Pcx indexed;
  indexed.width = 2;
  indexed.data = {1, 2};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"127 bytes", Bytes(full.begin(), full.begin() + 127)},
      {"manufacturer 9", with(base, [](Pcx& p) { p.manufacturer = 9; })},
      {"encoding 0", with(base, [](Pcx& p) { p.encoding = 0; })},
      {"bits 3", with(base, [](Pcx& p) { p.bits = 3; })},
      {"planes 2", with(base, [](Pcx& p) { p.planes = 2; })},
      {"empty window", with(base, [](Pcx& p) { p.width = 0; })},
      {"negative window", with(base, [](Pcx& p) { p.xmin = 10, p.width = -3; })},
      {"negative height", with(base, [](Pcx& p) { p.ymin = 5, p.height = -1; })},
      {"bytes per line 0", with(base, [](Pcx& p) { p.bpl = 0; })},
      {"bytes per line below the width", with(base, [](Pcx& p) { p.bpl = 1; })},
      {"1 bit below the width", with(base, [](Pcx& p) { p.bits = 1, p.width = 9, p.bpl = 1; })},
      {"1 bit 3 planes", with(base, [](Pcx& p) { p.bits = 1, p.planes = 3; })},
      {"2 bits 3 planes", with(base, [](Pcx& p) { p.bits = 2, p.planes = 3; })},
      {"2 bits 4 planes", with(base, [](Pcx& p) { p.bits = 2, p.planes = 4; })},
      {"marker not 12", Cat(indexed.Build(), {11})},
      {"table cut short", Cat(indexed.Build(), Bytes(t256.begin(), t256.begin() + 700))},
      {"window past the cap", with(base, [](Pcx& p) { p.width = 30000, p.bpl = 30000; })},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
  EXPECT_EQ(TAV_LoadPCX((tavtest::TempDir() + "/missing.pcx").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadPCX(nullptr), nullptr);
}

// The third byte is a run code with no value after it. The first row decodes, the second stays
// zero, and the surface is still returned.
TEST(Pcx, EndOfDataKeepsWhatWasDecoded) {
  Pcx p;
  p.palette_info = 2;
  p.width = 2;
  p.height = 2;
  p.data = {5, 6, 0xC2};
  Owned s(Load(p.Build()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{5, 5, 5, 6, 6, 6, 0, 0, 0, 0, 0, 0}));
}

TEST(Pcx, WriterEncoding) {
  Bytes row = {5, 5, 5, 200, 7};
  Bytes table(768, 1);
  // The writer emits only the body: C3 5 for three 5s, C1 200 because 200 needs a run code, then
  // 7, then marker 12 and the 768-byte table, 5+1+768 bytes in all.
  const Bytes out = WriterBytes([&](FILE* f) { savePCX8(f, row.data(), table.data(), 5, 1); });
  ASSERT_EQ(out.size(), 5u + 1 + 768);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0xC3, 5, 0xC1, 200, 7, 12}));
  Bytes flat(70, 4);
  // 70 equal bytes split into a run of 63 (0xFF) and a run of 7 (0xC7).
  EXPECT_EQ(WriterBytes([&](FILE* f) { savePCXgray(f, flat.data(), 70, 1); }), (Bytes{0xFF, 4, 0xC7, 4}));
  // Planes of a row one after the other; low bits of a last partial byte are 0.
  Bytes rgb = {1, 2, 3, 1, 2, 3};
  EXPECT_EQ(WriterBytes([&](FILE* f) { savePCX24(f, rgb.data(), 2, 1); }), (Bytes{0xC2, 1, 0xC2, 2, 0xC2, 3}));
  Bytes mono = {1, 0, 1};
  // Three pixels 1,0,1 give 0xA0; the unused low bits are zero.
  EXPECT_EQ(WriterBytes([&](FILE* f) { savePCX1(f, mono.data(), 3, 1); }), (Bytes{0xA0}));
}

TEST(Pcx, RoundTripThroughEveryWriter) {
  // The header comes from the test's Pcx, and the file is loaded through TAV_LoadImage under a
  // .pcx name.
  auto through = [](const Pcx& header, const std::function<void(FILE*)>& write) {
    return tavtest::LoadBytes(TAV_LoadImage, ".pcx", WriterBytes(write, header.Build()));
  };
  // These widths put line ends inside a byte for 1, 2 and 4 bits, and 70 needs more than one
  // 63-byte run.
  for (int width : {1, 3, 5, 9, 17, 70}) {
    for (int height : {1, 3}) {
      const std::string what = std::to_string(width) + "x" + std::to_string(height);
      Pcx h;
      h.width = width;
      h.height = height;
      for (int bits : {1, 2, 4}) {
        Bytes idx = TestPicture(width, height, 1, bits, (1 << bits) - 1);
        // h keeps the default 8 bits, so a copy sets the packed depth.
        Pcx hb = h;
        hb.bits = bits;
        Owned s(through(hb, [&](FILE* f) {
          if (bits == 1) savePCX1(f, idx.data(), width, height);
          if (bits == 2) savePCX2(f, idx.data(), width, height);
          if (bits == 4) savePCX4(f, idx.data(), width, height);
        }));
        ASSERT_NE(s.get(), nullptr) << what << " bits " << bits;
        EXPECT_EQ(Pixels(s.get()), HeaderColours(idx)) << what << " bits " << bits;
      }
      Bytes idx = TestPicture(width, height, 1, 9);
      const Bytes t256 = Table256();
      // The table passed to the writer has no marker byte, because the writer emits the 12 itself.
      Bytes table(t256.begin() + 1, t256.end());
      Owned s8(through(h, [&](FILE* f) { savePCX8(f, idx.data(), table.data(), width, height); }));
      ASSERT_NE(s8.get(), nullptr) << what;
      EXPECT_EQ(Pixels(s8.get()), Colours256(idx)) << what;
      Pcx hg = h;
      hg.palette_info = 2;
      // The same idx bytes are saved as grey, so they come back repeated into RGB.
      Owned sg(through(hg, [&](FILE* f) { savePCXgray(f, idx.data(), width, height); }));
      ASSERT_NE(sg.get(), nullptr) << what;
      EXPECT_EQ(Pixels(sg.get()), GreyToRgb(idx)) << what;
      for (int planes : {3, 4}) {
        Bytes px = TestPicture(width, height, planes, planes);
        Pcx hc = h;
        hc.planes = planes;
        Owned sc(through(hc, [&](FILE* f) {
          if (planes == 3) savePCX24(f, px.data(), width, height);
          else savePCX32(f, px.data(), width, height);
        }));
        ASSERT_NE(sc.get(), nullptr) << what << " planes " << planes;
        EXPECT_EQ(Pixels(sc.get()), px) << what << " planes " << planes;
      }
    }
  }
}

// The sweep starts from three seed files: 8-bit indexed with its table, three colour planes, and a
// 1-bit four-plane file whose body is raw test bytes.
TEST(Pcx, CorruptionSweep) {
  tavtest::SweepOptions opt;
  opt.mutations = 200;
  const int w = 7, h = 3;
  std::vector<Bytes> files;
  const Bytes t256 = Table256();
  const Bytes table(t256.begin() + 1, t256.end());
  {
    Pcx p;
    p.width = w;
    p.height = h;
    Bytes idx = TestPicture(w, h, 1, 1);
    // savePCX8 is given a non-const table pointer here, as in WriterEncoding, while table is const
    // in this test.
    p.data = WriterBytes([&](FILE* f) { savePCX8(f, idx.data(), const_cast<uint8_t*>(table.data()), w, h); });
    files.push_back(p.Build());
  }
  {
    Pcx p;
    p.width = w;
    p.height = h;
    p.planes = 3;
    Bytes px = TestPicture(w, h, 3, 2);
    p.data = WriterBytes([&](FILE* f) { savePCX24(f, px.data(), w, h); });
    files.push_back(p.Build());
  }
  {
    Pcx p;
    p.width = 11;
    p.height = h;
    p.bits = 1;
    p.planes = 4;
    // Width 11 at 1 bit needs 2 bytes per plane line. Four planes over 3 rows make 2*4*3 = 24 body
    // bytes.
    p.data = TestPicture(2 * 4 * h, 1, 1, 3);
    files.push_back(p.Build());
  }
  tavtest::SweepFiles(files, tavtest::FileLoader(TAV_LoadPCX, ".pcx"), opt);
}

// Headers that declare far more than the data can hold are refused before anything image-sized
// is allocated (a run code pair gives at most 63 bytes of a line).
TEST(Pcx, DeclaredSizesPastTheDataAllocateLittle) {
  auto make = [](int width, int height, int planes, const Bytes& data) {
    Pcx p;
    // palette_info 2 marks the file grey, so no 256-colour table is expected.
    p.width = width, p.height = height, p.planes = planes, p.palette_info = 2;
    p.data = data;
    return p.Build();
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"grey 9000 x 9000, 10 bytes", make(9000, 9000, 1, Bytes(10, 1))},
      {"24-bit 9000 x 9000, runs", make(9000, 9000, 3, {0xFF, 1, 0xFF, 2, 0xFF, 3})},
      {"32-bit 8000 x 8000, 1000 runs", make(8000, 8000, 4, Bytes(2000, 0xFF))},
  };
  for (const Case& c : cases) tavtest::ExpectRejectedCheaply(c.name, [&] { return Load(c.bytes); });
}
