// Tests of the SGI reader and writers: plane order and row order, run-length rows, the header
// checks, the mended cases (start offsets outside the file, rows without a terminator, packets
// past the row), round trips through the four writers at awkward widths, and the corruption sweep.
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

// Builds the 512-byte header: big-endian magic, one byte each for storage and bytes per channel,
// then dimension, width, height and channel count, zero-padded. The defaults (storage 0, one byte
// per channel) give a plain file the reader accepts; storage 1 is the run-length form.
tavtest::ByteBuilder Header(int width, int height, int channels, int storage = 0, int bpc = 1, int dimension = 3,
                            int magic = 474) {
  tavtest::ByteBuilder b;
  b.be16(uint32_t(magic)).u8(storage).u8(bpc).be16(uint32_t(dimension)).be16(uint32_t(width));
  b.be16(uint32_t(height)).be16(uint32_t(channels));
  b.fill(512 - b.size(), 0);
  return b;
}

// A run-length file: the rows' packet bytes (entry order: channel, then rows from the bottom).
Bytes RleFile(int width, int height, int channels, const std::vector<Bytes>& rows) {
  tavtest::ByteBuilder b = Header(width, height, channels, 1);
  // Packets begin after two tables with one 4-byte entry per row, starts first and then lengths.
  // For two rows the first row starts at 512 + 16 = 528, and each later start adds the previous
  // row's length.
  uint32_t at = uint32_t(512 + rows.size() * 8);
  for (const Bytes& r : rows) {
    b.be32(at);
    at += uint32_t(r.size());
  }
  for (const Bytes& r : rows) b.be32(uint32_t(r.size()));
  for (const Bytes& r : rows) b.bytes(r);
  return b.data();
}

TAV_surface* Load(const Bytes& b, const std::string& ext = ".sgi") { return tavtest::LoadBytes(TAV_LoadImage, ext, b); }

}  // namespace

TEST(Sgi, RowsBottomFirstAndPlanesInOrder) {
  tavtest::ByteBuilder g = Header(2, 2, 1);
  // Rows are stored bottom first, so 10 20 is the bottom row. The image comes out top first, with
  // grey widened to three equal channels.
  g.u8(10).u8(20).u8(30).u8(40);
  Owned s(Load(g));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
  EXPECT_EQ(s->channels, 3);
  EXPECT_EQ(Pixels(s.get()), (Bytes{30, 30, 30, 40, 40, 40, 10, 10, 10, 20, 20, 20}));

  tavtest::ByteBuilder c = Header(1, 1, 3);
  c.u8(10).u8(20).u8(30);
  Owned rgb(Load(c, ".rgb"));
  ASSERT_NE(rgb.get(), nullptr);
  EXPECT_EQ(Pixels(rgb.get()), (Bytes{10, 20, 30}));

  // The dimension field does not matter.
  tavtest::ByteBuilder d = Header(1, 1, 3, 0, 1, 2);
  d.u8(10).u8(20).u8(30);
  Owned dim(Load(d));
  ASSERT_NE(dim.get(), nullptr);
  EXPECT_EQ(Pixels(dim.get()), (Bytes{10, 20, 30}));
}

TEST(Sgi, AlphaAndTheSwitch) {
  tavtest::ByteBuilder b = Header(1, 1, 4);
  b.u8(1).u8(2).u8(3).u8(255);
  Owned s(Load(b));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->channels, 4);
  EXPECT_EQ(s->format, 0x1908);
  EXPECT_EQ(Pixels(s.get()), (Bytes{1, 2, 3, 255}));
  // The switch is global, so it is turned off again before the ASSERT that could end the test
  // early. With it on, alpha 255 loads as 0.
  TAV_SetInverseAlpha(true);
  Owned inv(Load(b));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(inv.get(), nullptr);
  EXPECT_EQ(Pixels(inv.get()), (Bytes{1, 2, 3, 0}));
}

TEST(Sgi, RunLengthRows) {
  // 0x83 copies the next three bytes, 0x02 repeats 9 twice and 0x00 ends the row. That gives 1 2 3
  // 9 9, each widened to RGB.
  Owned s(Load(RleFile(5, 1, 1, {{0x83, 1, 2, 3, 0x02, 9, 0x00}})));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(Pixels(s.get()), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 9, 9, 9, 9, 9, 9}));
  // 1 x 2 R, G, B: the rows of each channel listed bottom first.
  Owned c(Load(RleFile(1, 2, 3, {{0x01, 1, 0}, {0x01, 2, 0}, {0x01, 3, 0}, {0x01, 4, 0}, {0x01, 5, 0}, {0x01, 6, 0}})));
  ASSERT_NE(c.get(), nullptr);
  // The top row takes each channel's second entry (2, 4, 6), and the bottom row takes its first
  // (1, 3, 5).
  EXPECT_EQ(Pixels(c.get()), (Bytes{2, 4, 6, 1, 3, 5}));
}

TEST(Sgi, DamagedRunLengthData) {
  // Rows are listed bottom first. Packets that overrun a width of 3 are cut, giving 8 8 8 and 1 2
  // 3. Rows without a 0x00 end keep what they decoded (7 7 6), and pixels no packet reached stay
  // 0.
  struct Case {
    const char* name;
    Bytes file;
    Bytes expect;  // grey levels of the 3 x 2 image, top row first
  } cases[] = {
      {"packets past the row", RleFile(3, 2, 1, {{0x7F, 8, 0}, {0x85, 1, 2, 3, 4, 5, 0}}), {1, 2, 3, 8, 8, 8}},
      {"no terminator", RleFile(3, 2, 1, {{0x02, 7, 0x81, 6}, {0x81, 5}}), {5, 0, 0, 7, 7, 6}},
      {"start outside the file", [] {
         // Start entries are big-endian, so byte 512 + 4 is the top byte of the second row's
         // start. That row loads as zeros while the first keeps 4 4 4.
         Bytes b = RleFile(3, 2, 1, {{0x03, 4, 0}, {0x03, 5, 0}});
         b[512 + 4] = 0x7F;  // second row's start far past the end
         return b;
       }(), {0, 0, 0, 4, 4, 4}},
      {"table cut short", [] {
         // The header promises a 16-byte table for two rows, but only four bytes follow. The image
         // still loads, all zero.
         Bytes b = Header(3, 2, 1, 1).data();
         b.insert(b.end(), {0, 0, 2, 0});
         return b;
       }(), {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Owned s(Load(c.file));
    ASSERT_NE(s.get(), nullptr) << c.name;
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    Bytes grey;
    // The first of each pixel's three equal bytes is its grey level.
    for (int i = 0; i < 6; ++i) grey.push_back(s->pixels[i * 3]);
    EXPECT_EQ(grey, c.expect) << c.name;
  }
}

TEST(Sgi, RejectionTable) {
  const Bytes header = Header(1, 1, 1).data();
  // Past the first two, each case has a full header and two data bytes, more than 1 x 1 x 1 needs,
  // so the header field alone decides. 0xDA01 is 474 with its two bytes swapped.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"511 bytes", Bytes(header.begin(), header.begin() + 511)},
      {"z size 2", Header(1, 1, 2).fill(2, 0).data()},
      {"z size 0", Header(1, 1, 0).fill(2, 0).data()},
      {"2 bytes per channel", Header(1, 1, 1, 0, 2).fill(2, 0).data()},
      {"storage 2", Header(1, 1, 1, 2).fill(2, 0).data()},
      {"magic swapped", Header(1, 1, 1, 0, 1, 3, 0xDA01).fill(2, 0).data()},
      {"width 0", Header(0, 1, 1).fill(2, 0).data()},
      {"height past the cap", Header(1, 50000, 1).fill(2, 0).data()},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
  // Called directly, the SGI reader answers null for a missing file and for a null path.
  EXPECT_EQ(TAV_LoadSGI((tavtest::TempDir() + "/missing.sgi").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadSGI(nullptr), nullptr);
}

TEST(Sgi, WriterPacketsAndTables) {
  Bytes row = {5, 5, 5, 6, 7, 8, 8};
  const Bytes file = WriterBytes([&](FILE* f) { saveSGIRGBgray(f, row.data(), 7, 1, true); }, Header(7, 1, 1, 1));
  // The expected table holds start 0x208 = 520 (header plus 8 table bytes) and length 8. The
  // packets follow: 0x03 5 for 5 5 5, 0x82 6 7 for a literal 6 7, 0x02 8 for 8 8, and the 0x00
  // end.
  ASSERT_EQ(file.size(), 512u + 8 + 8);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()),
            (Bytes{0, 0, 2, 8, 0, 0, 0, 8, 0x03, 5, 0x82, 6, 7, 0x02, 8, 0x00}));
  // Without run-length, and with no header given to WriterBytes, the output is exactly the plane
  // bytes.
  const Bytes plain = WriterBytes([&](FILE* f) { saveSGIRGBgray(f, row.data(), 7, 1, false); });
  EXPECT_EQ(plain, row);
}

TEST(Sgi, RoundTripThroughEveryWriter) {
  auto through = [](int w, int h, int z, bool rle, const std::function<void(FILE*)>& write) {
    return tavtest::LoadBytes(TAV_LoadSGI, ".sgi", WriterBytes(write, Header(w, h, z, rle ? 1 : 0)));
  };
  Bytes table;
  for (int i = 0; i < 256; ++i) table.insert(table.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 3)});
  // Widths 130 and 300 pass 127, the most one packet counts, so those rows need several packets.
  for (int width : {1, 3, 5, 130, 300}) {
    for (int height : {1, 3}) {
      for (bool rle : {false, true}) {
        const std::string what = std::to_string(width) + "x" + std::to_string(height) + (rle ? " rle" : "");
        Bytes grey = TestPicture(width, height, 1, 1), rgb = TestPicture(width, height, 3, 2);
        Bytes rgba = TestPicture(width, height, 4, 3);
        Owned g(through(width, height, 1, rle, [&](FILE* f) { saveSGIRGBgray(f, grey.data(), width, height, rle); }));
        ASSERT_NE(g.get(), nullptr) << what;
        EXPECT_EQ(Pixels(g.get()), GreyToRgb(grey)) << what;
        Owned c(through(width, height, 3, rle, [&](FILE* f) { saveSGIRGB24(f, rgb.data(), width, height, rle); }));
        ASSERT_NE(c.get(), nullptr) << what;
        EXPECT_EQ(Pixels(c.get()), rgb) << what;
        Owned a(through(width, height, 4, rle, [&](FILE* f) { saveSGIRGB32(f, rgba.data(), width, height, rle); }));
        ASSERT_NE(a.get(), nullptr) << what;
        EXPECT_EQ(Pixels(a.get()), rgba) << what;
        // Each grey byte is looked up in the table (i, 255 - i, i / 3), so the expected colours
        // are built the same way below.
        Owned i(through(width, height, 3, rle,
                        [&](FILE* f) { saveSGIRGB1_8(f, grey.data(), table.data(), width, height, rle); }));
        ASSERT_NE(i.get(), nullptr) << what;
        Bytes colours;
        for (uint8_t v : grey) colours.insert(colours.end(), table.begin() + v * 3, table.begin() + v * 3 + 3);
        EXPECT_EQ(Pixels(i.get()), colours) << what;
      }
    }
  }
}

TEST(Sgi, CorruptionSweep) {
  tavtest::SweepOptions opt;
  opt.mutations = 300;
  opt.truncation_step = 3;
  const int w = 9, h = 3;
  std::vector<Bytes> files;
  {
    Bytes px = TestPicture(w, h, 3, 1);
    // The sweep starts from two 9 x 3 files, one run-length RGB and one plain RGBA.
    files.push_back(WriterBytes([&](FILE* f) { saveSGIRGB24(f, px.data(), w, h, true); }, Header(w, h, 3, 1)));
  }
  {
    Bytes px = TestPicture(w, h, 4, 2);
    files.push_back(WriterBytes([&](FILE* f) { saveSGIRGB32(f, px.data(), w, h, false); }, Header(w, h, 4, 0)));
  }
  tavtest::SweepFiles(files, tavtest::FileLoader(TAV_LoadSGI, ".sgi"), opt);
}

// Headers that declare far more than the file can hold are refused before anything image-sized
// is allocated (plain planes must all be there; a run-length row takes at least a byte, and a
// packet of two bytes gives at most 127 of it).
TEST(Sgi, DeclaredSizesPastTheDataAllocateLittle) {
  // A plain 3 x 9000 x 9000 image needs 243,000,000 plane bytes and has 16. The grey one needs
  // 81,000,000 and has one 9000-byte row. The 4 x 8000 x 8000 run-length file declares 32,000 rows
  // and lists one. At 16,000 wide a row needs at least 126 two-byte packets, yet the file has four
  // bytes.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"plain 3 x 9000 x 9000, 16 bytes", Header(9000, 9000, 3).fill(16, 1).data()},
      {"plain grey 9000 x 9000, one row", Header(9000, 9000, 1).fill(9000, 1).data()},
      {"run-length 4 x 8000 x 8000, one row", RleFile(8000, 8000, 4, {{0x7F, 1, 0}})},
      {"run-length 16000 wide, 4 bytes", Header(16000, 1, 1, 1).fill(4, 0).data()},
  };
  for (const Case& c : cases) tavtest::ExpectRejectedCheaply(c.name, [&] { return Load(c.bytes); });
}
