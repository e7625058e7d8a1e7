// Tests of the DDS reader: the FourCC table, mip counts and chain sizes, truncated chains, short
// headers, the in-memory forms and the corruption sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_kit.h"
#include "tav.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Owned = tavtest::OwnedSurface;

// A DDS file: magic, 124-byte header with the fields the reader uses, then data_bytes of data
// (byte i of the data is i & 0xFF).
std::vector<uint8_t> Dds(const char* fourcc, int width, int height, int linear, int mips, size_t data_bytes) {
  tavtest::ByteBuilder b;
  b.str("DDS ").le32(124).le32(0).le32(uint32_t(height)).le32(uint32_t(width)).le32(uint32_t(linear));
  b.le32(0).le32(uint32_t(mips));  // depth, mip-map count (file offset 28)
  b.fill(84 - b.size(), 0).str(fourcc).fill(128 - 88, 0);
  for (size_t i = 0; i < data_bytes; ++i) b.u8(uint8_t(i));
  return b.data();
}

TAV_surface* FromFile(const std::vector<uint8_t>& b) { return tavtest::LoadBytes(TAV_LoadDDS, ".dds", b); }

TAV_surface* FromBytes(const std::vector<uint8_t>& b) { return TAV_LoadDDSFromBytes(b.data(), b.size()); }

TAV_surface* FromResource(const std::vector<uint8_t>& b) {
  TAV_MemResource res;
  res.data = b.data();
  res.size = b.size();
  return TAV_LoadDDSFromData(res);
}

}  // namespace

TEST(Dds, FourCCTable) {
  struct Case {
    const char* fourcc;
    int block, channels, format;
  } cases[] = {{"DXT1", 8, 3, 0x83F1}, {"DXT3", 16, 4, 0x83F2}, {"DXT5", 16, 4, 0x83F3}};
  for (const Case& c : cases) {
    Owned s(FromFile(Dds(c.fourcc, 8, 4, c.block * 2, 1, size_t(c.block) * 2)));
    ASSERT_NE(s.get(), nullptr) << c.fourcc;
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get()));
    EXPECT_EQ(s->block_size, c.block);
    EXPECT_EQ(s->channels, c.channels);
    EXPECT_EQ(s->format, c.format);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 4);
    EXPECT_EQ(s->pitch, 8 * c.channels);
    EXPECT_EQ(s->mip_levels, 1);
    EXPECT_EQ(s->compressed_size, c.block * 2);
    EXPECT_EQ(s->pixels[1], 1);  // stored as read
  }
  for (const char* other : {"DXT2", "DXT4", "ATI2", "\0\0\0\0"})
    EXPECT_EQ(FromFile(Dds(other, 8, 4, 32, 1, 64)), nullptr) << other;
}

TEST(Dds, MipChains) {
  struct Case {
    const char* name;
    int w, h, linear, mips;
    size_t data;
    int want_levels, want_size;
  } cases[] = {
      // 256 x 256 DXT5 with 9 levels: the whole chain.
      {"full chain", 256, 256, 65536, 9, 87408, 9, 87408},
      // A mip count of 0 means one level.
      {"count 0", 64, 64, 4096, 0, 4096, 1, 4096},
      // A count larger than the size allows is clamped to 7 levels for 64 x 64.
      {"count 20", 64, 64, 4096, 20, 10000, 7, 4096 + 1024 + 256 + 64 + 16 + 16 + 16},
      // The file ends inside level 3: levels 0 to 2 are kept.
      {"truncated", 64, 64, 4096, 7, 4096 + 1024 + 256 + 10, 3, 4096 + 1024 + 256},
      // Linear size 0 and a 2 x 2 top level: one block.
      {"tiny", 2, 2, 0, 1, 16, 1, 16},
      // 64 x 16: levels down to 1 x 1, seven of them, at least one block each.
      {"non-square", 64, 16, 1024, 7, 4000, 7, 1024 + 256 + 64 + 32 + 16 + 16 + 16},
  };
  for (const Case& c : cases) {
    Owned s(FromFile(Dds("DXT5", c.w, c.h, c.linear, c.mips, c.data)));
    ASSERT_NE(s.get(), nullptr) << c.name;
    EXPECT_TRUE(tavtest::SurfaceWellFormed(s.get())) << c.name;
    EXPECT_EQ(s->mip_levels, c.want_levels) << c.name;
    EXPECT_EQ(s->compressed_size, c.want_size) << c.name;
  }
  // DXT1 64 x 64 with linear size 0: the top level is 16 x 16 blocks of 8 bytes.
  Owned dxt1(FromFile(Dds("DXT1", 64, 64, 0, 1, 4096)));
  ASSERT_NE(dxt1.get(), nullptr);
  EXPECT_EQ(dxt1->compressed_size, 2048);
}

TEST(Dds, Rejections) {
  EXPECT_EQ(TAV_LoadDDS((tavtest::TempDir() + "/missing.dds").c_str()), nullptr);
  EXPECT_EQ(TAV_LoadDDS(nullptr), nullptr);
  std::vector<uint8_t> good = Dds("DXT1", 4, 4, 8, 1, 8);
  std::vector<uint8_t> magic = good;
  magic[3] = 'X';
  EXPECT_EQ(FromFile(magic), nullptr);
  std::vector<uint8_t> length = good;
  length[4] = 100;  // the header's own length field
  EXPECT_EQ(FromFile(length), nullptr);
  std::vector<uint8_t> short_header(good.begin(), good.begin() + 100);
  EXPECT_EQ(FromFile(short_header), nullptr);
  EXPECT_EQ(FromFile(Dds("DXT1", 4, 4, 8, 1, 7)), nullptr);  // top level incomplete
  EXPECT_EQ(FromFile(Dds("DXT1", 0, 4, 8, 1, 8)), nullptr);
  EXPECT_EQ(FromFile(Dds("DXT1", 4, -4, 8, 1, 8)), nullptr);
  EXPECT_EQ(FromFile(Dds("DXT1", 40000, 4, 8, 1, 8)), nullptr);
  EXPECT_EQ(FromFile(Dds("DXT1", 4, 4, -8, 1, 8)), nullptr);  // negative top-level size
  EXPECT_EQ(TAV_LoadDDSFromBytes(nullptr, 10), nullptr);
  EXPECT_EQ(TAV_LoadDDSFromBytes(good.data(), 0), nullptr);
}

TEST(Dds, InverseAlphaNeverTouchesBlocks) {
  TAV_SetInverseAlpha(true);
  Owned s(FromFile(Dds("DXT5", 4, 4, 16, 1, 16)));
  TAV_SetInverseAlpha(false);
  ASSERT_NE(s.get(), nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s->pixels[i], i);
}

TEST(Dds, MemoryForms) {
  const std::vector<uint8_t> file = Dds("DXT3", 8, 8, 64, 4, 64 + 16 + 16 + 16);
  Owned s(FromBytes(file));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->mip_levels, 4);

  // The resource is taken by value: reading starts at its position and the caller's stays put.
  std::vector<uint8_t> padded(5, 0xEE);
  padded.insert(padded.end(), file.begin(), file.end());
  TAV_MemResource res;
  res.data = padded.data();
  res.size = padded.size();
  res.position = 5;
  Owned r(TAV_LoadDDSFromData(res));
  ASSERT_NE(r.get(), nullptr);
  EXPECT_EQ(r->compressed_size, 112);
  EXPECT_EQ(res.position, 5u);
  res.position = 0;
  EXPECT_EQ(TAV_LoadDDSFromData(res), nullptr);  // magic not at the position
  TAV_MemResource empty;
  EXPECT_EQ(TAV_LoadDDSFromData(empty), nullptr);
}

TEST(Dds, CorruptionSweep) {
  const std::vector<uint8_t> dxt5 = Dds("DXT5", 16, 8, 128, 5, 128 + 32 + 16 + 16 + 16);
  const tavtest::SweepResult mem = tavtest::CorruptionSweep(dxt5, FromBytes);
  EXPECT_GT(mem.surfaces, 0u);
  tavtest::SweepOptions few;
  few.mutations = 100;
  tavtest::CorruptionSweep(dxt5, FromResource, few);
  tavtest::SweepOptions opt;
  opt.mutations = 100;
  opt.truncation_step = 7;
  tavtest::CorruptionSweep(Dds("DXT1", 12, 12, 0, 3, 72 + 32 + 8), tavtest::FileLoader(TAV_LoadDDS, ".dds"), opt);
}
