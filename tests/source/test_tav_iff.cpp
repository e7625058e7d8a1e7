// Tests of the IFF reader and writers: ILBM plane rows and PBM bytes, ByteRun1, the body kinds
// (indexed, grey, extra-half-brite, HAM6, HAM8, true colour), chunk handling (unknown, repeated,
// missing, out of order), short colour maps, the rejection table, round trips through the three
// body writers at awkward widths, and the corruption sweep.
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

Bytes Bmhd(int width, int height, int planes, int compression = 0, int masking = 0) {
  tavtest::ByteBuilder b;
  b.be16(uint32_t(width)).be16(uint32_t(height)).be16(0).be16(0).u8(planes).u8(masking).u8(compression).u8(0);
  b.be16(0).u8(1).u8(1).be16(uint32_t(width)).be16(uint32_t(height));
  return b.data();
}

// A colour map of n entries, entry i = (i * 4, i * 2, 255 - i).
Bytes Cmap(int n) {
  Bytes c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {uint8_t(i * 4), uint8_t(i * 2), uint8_t(255 - i)});
  return c;
}

Bytes Colours(const Bytes& idx) {
  Bytes out;
  for (uint8_t i : idx) out.insert(out.end(), {uint8_t(i * 4), uint8_t(i * 2), uint8_t(255 - i)});
  return out;
}

struct Chunk {
  std::string id;
  Bytes data;
};

Bytes Form(const std::string& type, const std::vector<Chunk>& chunks) {
  tavtest::ByteBuilder b;
  b.str("FORM").be32(0).str(type);
  for (const Chunk& c : chunks) b.iff_chunk(c.id, c.data);
  b.patch_be32(4, uint32_t(b.size() - 8));
  return b.data();
}

TAV_surface* Load(const Bytes& b) { return tavtest::LoadBytes(TAV_LoadImage, ".iff", b); }

}  // namespace

TEST(Iff, IlbmPlaneRowsArePaddedToWords) {
  Owned s(Load(Form("ILBM", {{"BMHD", Bmhd(10, 1, 1)}, {"CMAP", Cmap(2)}, {"BODY", {0xA0, 0x00}}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  EXPECT_EQ(s->channels, 3);
  EXPECT_EQ(Pixels(s.get()), Colours({1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Two planes, and a mask plane that is read and not looked at.
  Owned m(Load(Form("ILBM", {{"BMHD", Bmhd(3, 1, 2, 0, 1)}, {"CMAP", Cmap(4)},
                             {"BODY", {0xA0, 0x00, 0x60, 0x00, 0xFF, 0xFF}}})));
  ASSERT_NE(m.get(), nullptr);
  EXPECT_EQ(Pixels(m.get()), Colours({1, 2, 3}));
}

TEST(Iff, ByteRun1Codes) {
  // PBM, 8 planes: -128 is nothing, FE 07 three 7s, 01 05 06 the bytes 5, 6, then 00 09.
  Owned s(Load(Form("PBM ", {{"BMHD", Bmhd(6, 1, 8, 1)}, {"CMAP", Cmap(256)},
                             {"BODY", {0x80, 0xFE, 0x07, 0x01, 0x05, 0x06, 0x00, 0x09}}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), Colours({7, 7, 7, 5, 6, 9}));
  // PBM bodies are read in row order without padding.
  Owned p(Load(Form("PBM ", {{"BMHD", Bmhd(3, 2, 8)}, {"CMAP", Cmap(256)}, {"BODY", {1, 2, 3, 4, 5, 6}}})));
  ASSERT_NE(p.get(), nullptr);
  EXPECT_EQ(Pixels(p.get()), Colours({1, 2, 3, 4, 5, 6}));
}

TEST(Iff, ByteRun1StaysInsideTheLineAndTheImage) {
  struct Case {
    const char* name;
    std::string form;
    Bytes body, expect;
  } cases[] = {
      // ILBM line of 2 bytes: a run of 128 fills it and the next row starts fresh.
      {"ilbm run", "ILBM", {0x81, 0xFF, 0x00, 0x40}, {1, 1, 1, 0, 1, 0}},
      // ILBM literal of 4 in a 2-byte line: the extra bytes are dropped.
      {"ilbm literal", "ILBM", {0x03, 0x80, 0x00, 0xFF, 0xFF, 0x01, 0x20, 0x00}, {1, 0, 0, 0, 0, 1}},
      // PBM run far past the image.
      {"pbm run", "PBM ", {0x81, 0x01}, {1, 1, 1, 1, 1, 1}},
      // Data ending inside a literal keeps what came before.
      {"cut", "PBM ", {0x01, 0x01, 0x00, 0x05, 0x01}, {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Owned s(Load(Form(c.form, {{"BMHD", Bmhd(3, 2, 1, 1)}, {"CMAP", Cmap(2)}, {"BODY", c.body}})));
    ASSERT_NE(s.get(), nullptr) << c.name;
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    EXPECT_EQ(Pixels(s.get()), Colours(c.expect)) << c.name;
  }
}

TEST(Iff, ExtraHalfBrite) {
  Bytes cmap = Cmap(32);
  Owned s(Load(Form("PBM ", {{"BMHD", Bmhd(2, 1, 6)}, {"CMAP", cmap}, {"BODY", {40, 8}}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{16, 8, 123, 32, 16, 247}));
  // Through CAMG with a short map: the entries it lacks are black, halved or not.
  Bytes camg = {0, 0, 0, 0x80};
  Owned t(Load(Form("PBM ", {{"BMHD", Bmhd(3, 1, 6)}, {"CMAP", Cmap(2)}, {"CAMG", camg}, {"BODY", {33, 1, 60}}})));
  ASSERT_NE(t.get(), nullptr);
  EXPECT_EQ(Pixels(t.get()), (Bytes{2, 1, 127, 4, 2, 254, 0, 0, 0}));
  // And without any map.
  Owned u(Load(Form("PBM ", {{"BMHD", Bmhd(1, 1, 6)}, {"CAMG", camg}, {"BODY", {45}}})));
  ASSERT_NE(u.get(), nullptr);
  EXPECT_EQ(Pixels(u.get()), Bytes(3, 0));
}

TEST(Iff, HoldAndModify) {
  Owned s(Load(Form("PBM ", {{"BMHD", Bmhd(4, 2, 6)}, {"CMAP", Cmap(16)},
                             {"BODY", {0x12, 0x25, 0x3F, 0x01, 0x25, 0x03, 0x11, 0x30}}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{0, 0, 32, 80, 0, 32, 80, 240, 32, 4, 2, 254,  // row 1
                                     80, 0, 0, 12, 6, 252, 12, 6, 28, 12, 6, 28}));  // fresh start
  // HAM8 by its 192-byte map: 0x41 sets B's top six bits, 0x82 R's, 0xC3 G's; 0x05 loads entry 5.
  Owned h8(Load(Form("PBM ", {{"BMHD", Bmhd(4, 1, 8)}, {"CMAP", Cmap(64)}, {"BODY", {0x41, 0x82, 0xC3, 0x05}}})));
  ASSERT_NE(h8.get(), nullptr);
  EXPECT_EQ(Pixels(h8.get()), (Bytes{0, 0, 4, 8, 0, 4, 8, 12, 4, 20, 10, 250}));
  // HAM6 by CAMG with no map at all: loads give black, modifications still work.
  Owned none(Load(Form("PBM ", {{"BMHD", Bmhd(2, 1, 6)}, {"CAMG", {0, 0, 0x08, 0}}, {"BODY", {0x05, 0x2F}}})));
  ASSERT_NE(none.get(), nullptr);
  EXPECT_EQ(Pixels(none.get()), (Bytes{0, 0, 0, 240, 0, 0}));
}

TEST(Iff, GreyWithoutColourMap) {
  Owned s(Load(Form("PBM ", {{"BMHD", Bmhd(3, 1, 4)}, {"BODY", {0, 7, 15}}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{0, 0, 0, 7, 7, 7, 15, 15, 15}));
}

TEST(Iff, ChunkHandling) {
  // An odd-sized unknown chunk before BMHD, its pad byte skipped.
  Owned a(Load(Form("ILBM", {{"ANNO", {'a', 'b', 'c'}}, {"BMHD", Bmhd(1, 1, 1)}, {"CMAP", Cmap(2)}, {"BODY", {0x80, 0}}})));
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(Pixels(a.get()), Colours({1}));
  // Repeated chunks: the later CMAP and BODY win; a CMAP after the body does not recolour it.
  Bytes other = Cmap(2);
  other[3] = 99;
  Owned r(Load(Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CMAP", Cmap(2)}, {"BODY", {0x00, 0}}, {"CMAP", other},
                             {"BODY", {0x80, 0}}, {"CMAP", Cmap(2)}})));
  ASSERT_NE(r.get(), nullptr);
  EXPECT_EQ(Pixels(r.get()), (Bytes{99, 2, 254}));
  // A map longer than 256 entries keeps the first 256.
  Owned big(Load(Form("PBM ", {{"BMHD", Bmhd(1, 1, 24)}, {"CMAP", Bytes(1001, 5)}, {"BODY", {1, 2, 3}}})));
  ASSERT_NE(big.get(), nullptr);
  EXPECT_EQ(Pixels(big.get()), (Bytes{1, 2, 3}));
  // A BMHD after the body does not resize the decoded image.
  Owned late(Load(Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CMAP", Cmap(2)}, {"BODY", {0x80, 0}},
                                {"BMHD", Bmhd(64, 64, 24)}})));
  ASSERT_NE(late.get(), nullptr);
  EXPECT_EQ(late->width, 1);
  EXPECT_EQ(late->height, 1);
  EXPECT_EQ(Pixels(late.get()), Colours({1}));
}

TEST(Iff, TrueColourPlanes) {
  // 1 x 1 ILBM, 24 planes of 2 bytes: R = 0x81 (planes 0 and 7), G = 0x02, B = 0xFF.
  Bytes body;
  for (int p = 0; p < 24; ++p) {
    const int c = p / 8, k = p % 8;
    const int value = c == 0 ? 0x81 : c == 1 ? 0x02 : 0xFF;
    body.insert(body.end(), {uint8_t((value >> k) & 1 ? 0x80 : 0x00), 0x00});
  }
  Owned s(Load(Form("ILBM", {{"BMHD", Bmhd(1, 1, 24)}, {"BODY", body}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{0x81, 0x02, 0xFF}));
  Owned p(Load(Form("PBM ", {{"BMHD", Bmhd(1, 1, 32)}, {"BODY", {1, 2, 3, 255}}})));
  ASSERT_NE(p.get(), nullptr);
  EXPECT_EQ(p->channels, 4);
  EXPECT_EQ(Pixels(p.get()), (Bytes{1, 2, 3, 255}));
  TAV_SetInverseAlpha(true);
  Owned inv(Load(Form("PBM ", {{"BMHD", Bmhd(1, 1, 32)}, {"BODY", {1, 2, 3, 255}}})));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{1, 2, 3, 0}));
}

TEST(Iff, RejectionTable) {
  const Bytes body = {0x80, 0};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"11 bytes", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B'}},
      {"not FORM", [] { Bytes b = Form("ILBM", {}); b[0] = 'X'; return b; }()},
      {"form type ACBM", Form("ACBM", {{"BMHD", Bmhd(1, 1, 1)}, {"BODY", body}})},
      {"no BMHD", Form("ILBM", {{"CMAP", Cmap(2)}, {"BODY", body}})},
      {"no BODY", Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CMAP", Cmap(2)}})},
      {"BODY before BMHD", Form("ILBM", {{"BODY", body}, {"BMHD", Bmhd(1, 1, 1)}})},
      {"BMHD of 19 bytes", Form("ILBM", {{"BMHD", Bytes(19, 1)}, {"BODY", body}})},
      {"BMHD cut short", [] { Bytes b = Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}}); b.resize(b.size() - 5); return b; }()},
      {"compression 2", Form("ILBM", {{"BMHD", Bmhd(1, 1, 1, 2)}, {"BODY", body}})},
      {"empty CMAP", Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CMAP", {}}, {"BODY", body}})},
      {"CMAP cut short", [] { Bytes b = Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CMAP", Cmap(2)}}); b.resize(b.size() - 2); return b; }()},
      {"CAMG of 3 bytes", Form("ILBM", {{"BMHD", Bmhd(1, 1, 1)}, {"CAMG", {0, 0, 0}}, {"BODY", body}})},
      {"24 planes masked", Form("ILBM", {{"BMHD", Bmhd(1, 1, 24, 0, 1)}, {"BODY", Bytes(50, 0)}})},
      {"32 planes masked", Form("ILBM", {{"BMHD", Bmhd(1, 1, 32, 0, 1)}, {"BODY", Bytes(66, 0)}})},
      {"3 planes with 48-byte map", Form("ILBM", {{"BMHD", Bmhd(1, 1, 3)}, {"CMAP", Cmap(16)}, {"BODY", Bytes(6, 0)}})},
      {"9 planes", Form("ILBM", {{"BMHD", Bmhd(1, 1, 9)}, {"BODY", Bytes(18, 0)}})},
      {"width 0", Form("ILBM", {{"BMHD", Bmhd(0, 1, 1)}, {"BODY", body}})},
      {"height past the cap", Form("PBM ", {{"BMHD", Bmhd(1, 40000, 8)}, {"BODY", body}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
  EXPECT_EQ(TAV_LoadIFF((tavtest::TempDir() + "/missing.iff").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadIFF(nullptr), nullptr);
}

TEST(Iff, WriterByteRun1) {
  // 40 pixels wide, 1 plane: plane row of 6 bytes.
  Bytes idx(40, 0);
  for (int x = 0; x < 8; ++x) idx[x] = 1;        // FF
  for (int x = 8; x < 16; ++x) idx[x] = 1;       // FF
  idx[16] = 1;                                   // 80
  idx[25] = 1;                                   // 40
  EXPECT_EQ(WriterBytes([&](FILE* f) { SaveIFFILBM1_8(f, idx.data(), 40, 1, 1, true); }),
            (Bytes{0xFF, 0xFF, 0x01, 0x80, 0x40, 0xFF, 0x00}));
  EXPECT_EQ(WriterBytes([&](FILE* f) { SaveIFFILBM1_8(f, idx.data(), 40, 1, 1, false); }),
            (Bytes{0xFF, 0xFF, 0x80, 0x40, 0x00, 0x00}));
}

TEST(Iff, RoundTripThroughEveryWriter) {
  // The writer gives the body; the chunks around it come from the test.
  auto through = [](int width, int height, int planes, bool rle, bool with_map,
                    const std::function<void(FILE*)>& write) {
    std::vector<Chunk> chunks = {{"BMHD", Bmhd(width, height, planes, rle ? 1 : 0)}};
    if (with_map) chunks.push_back({"CMAP", Cmap(1 << planes)});
    chunks.push_back({"BODY", WriterBytes(write)});
    return tavtest::LoadBytes(TAV_LoadIFF, ".iff", Form("ILBM", chunks));
  };
  for (int width : {1, 3, 15, 16, 17, 33, 300}) {
    for (int height : {1, 3}) {
      for (bool rle : {false, true}) {
        const std::string what = std::to_string(width) + "x" + std::to_string(height) + (rle ? " rle" : "");
        for (int planes : {1, 2, 3, 4, 5, 6, 7, 8}) {
          Bytes idx = TestPicture(width, height, 1, planes, (1 << planes) - 1);
          Owned s(through(width, height, planes, rle, true,
                          [&](FILE* f) { SaveIFFILBM1_8(f, idx.data(), width, height, planes, rle); }));
          ASSERT_NE(s.get(), nullptr) << what << " planes " << planes;
          EXPECT_EQ(Pixels(s.get()), Colours(idx)) << what << " planes " << planes;
        }
        Bytes rgb = TestPicture(width, height, 3, 1), rgba = TestPicture(width, height, 4, 2);
        Owned s24(through(width, height, 24, rle, false, [&](FILE* f) { SaveIFFILBM24(f, rgb.data(), width, height, rle); }));
        ASSERT_NE(s24.get(), nullptr) << what;
        EXPECT_EQ(Pixels(s24.get()), rgb) << what;
        Owned s32(through(width, height, 32, rle, false, [&](FILE* f) { SaveIFFILBM32(f, rgba.data(), width, height, rle); }));
        ASSERT_NE(s32.get(), nullptr) << what;
        EXPECT_EQ(Pixels(s32.get()), rgba) << what;
      }
    }
  }
}

TEST(Iff, CorruptionSweep) {
  tavtest::SweepOptions opt;
  opt.mutations = 200;
  const int w = 19, h = 3;
  std::vector<Bytes> files;
  {
    Bytes idx = TestPicture(w, h, 1, 1, 15);
    const Bytes body = WriterBytes([&](FILE* f) { SaveIFFILBM1_8(f, idx.data(), w, h, 4, true); });
    files.push_back(Form("ILBM", {{"ANNO", {'x'}}, {"BMHD", Bmhd(w, h, 4, 1)}, {"CMAP", Cmap(16)}, {"BODY", body}}));
  }
  {
    Bytes rgb = TestPicture(5, 2, 3, 2);
    files.push_back(Form("ILBM", {{"BMHD", Bmhd(5, 2, 24, 1)},
                                  {"BODY", WriterBytes([&](FILE* f) { SaveIFFILBM24(f, rgb.data(), 5, 2, true); })}}));
  }
  files.push_back(Form("PBM ", {{"BMHD", Bmhd(6, 3, 6)}, {"CMAP", Cmap(16)}, {"CAMG", {0, 0, 0x08, 0x80}},
                                {"BODY", {0x80, 0xF0, 0x12, 0x06, 1, 2, 3, 4, 5, 6, 7, 0xFD, 0x33}}}));
  tavtest::SweepFiles(files, tavtest::FileLoader(TAV_LoadIFF, ".iff"), opt);
}

// Bodies that declare far more than the rest of the file can give are refused before their
// pixels are allocated (a ByteRun1 pair gives at most 128 bytes): a 104-byte file once reached
// hundreds of megabytes.
TEST(Iff, DeclaredSizesPastTheDataAllocateLittle) {
  const Bytes run = {0x81, 0x00, 0x81, 0x00, 0x81, 0x00, 0x81, 0x00};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"grey 16000 x 16000, ByteRun1", Form("ILBM", {{"BMHD", Bmhd(16000, 16000, 8, 1)}, {"BODY", run}})},
      {"HAM6 9000 x 9000", Form("ILBM", {{"BMHD", Bmhd(9000, 9000, 6, 1)}, {"CMAP", Cmap(16)}, {"BODY", run}})},
      {"24 planes 9000 x 9000, plain", Form("ILBM", {{"BMHD", Bmhd(9000, 9000, 24)}, {"BODY", Bytes(40, 1)}})},
      {"PBM 32-bit 8000 x 8000", Form("PBM ", {{"BMHD", Bmhd(8000, 8000, 32, 1)}, {"BODY", run}})},
      {"two bodies 16000 x 16000", Form("ILBM", {{"BMHD", Bmhd(16000, 16000, 8, 1)}, {"BODY", run}, {"BODY", run}})},
  };
  for (const Case& c : cases) tavtest::ExpectRejectedCheaply(c.name, [&] { return Load(c.bytes); });
}
