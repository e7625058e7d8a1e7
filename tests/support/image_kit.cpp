// Byte builder, gzip, encoders, test pictures, surface helpers, file round trips, surface sanity
// check and corruption sweep for the image-reader tests. Leans on zlib for CRC-32 and gzip, libpng
// and libjpeg for the encoders, and on the shared test folder helpers.
#include "image_kit.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "test_util.h"

namespace tavtest {

// Appends the low byte of v. The wider writers call it once per byte, in the order their
// endianness asks.
ByteBuilder& ByteBuilder::u8(uint32_t v) {
  data_.push_back(uint8_t(v));
  return *this;
}
// For example, le16(0x1234) appends 34 12, while be16(0x1234) appends 12 34.
ByteBuilder& ByteBuilder::le16(uint32_t v) { return u8(v).u8(v >> 8); }
ByteBuilder& ByteBuilder::le32(uint32_t v) { return u8(v).u8(v >> 8).u8(v >> 16).u8(v >> 24); }
ByteBuilder& ByteBuilder::be16(uint32_t v) { return u8(v >> 8).u8(v); }
ByteBuilder& ByteBuilder::be32(uint32_t v) { return u8(v >> 24).u8(v >> 16).u8(v >> 8).u8(v); }
// Appends the characters without a terminating zero.
ByteBuilder& ByteBuilder::str(const std::string& text) { return bytes(text.data(), text.size()); }
ByteBuilder& ByteBuilder::bytes(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  data_.insert(data_.end(), p, p + n);
  return *this;
}
ByteBuilder& ByteBuilder::bytes(const std::vector<uint8_t>& data) { return bytes(data.data(), data.size()); }
ByteBuilder& ByteBuilder::fill(size_t n, uint8_t value) {
  data_.insert(data_.end(), n, value);
  return *this;
}

// Writes a PNG chunk: the big-endian length of the data alone, then the type, the data, and a
// CRC-32 over type and data only. That is why start is taken after the length. A type longer than
// four characters is cut to four.
ByteBuilder& ByteBuilder::png_chunk(const std::string& type, const std::vector<uint8_t>& data) {
  be32(uint32_t(data.size()));
  const size_t start = data_.size();
  str(type.substr(0, 4));
  bytes(data);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, data_.data() + start, uInt(data_.size() - start));
  return be32(uint32_t(crc));
}

// Writes an IFF chunk: a four-character id, the big-endian data length, the data, and one zero pad
// byte after odd-sized data. The pad is not counted in the length, so 3 data bytes take 4 bytes
// after the header.
ByteBuilder& ByteBuilder::iff_chunk(const std::string& id, const std::vector<uint8_t>& data) {
  str(id.substr(0, 4));
  be32(uint32_t(data.size()));
  bytes(data);
  if (data.size() & 1) u8(0);
  return *this;
}

// Overwrites four bytes at offset. Bytes that would fall past the end are skipped, so a patch
// never grows the buffer.
ByteBuilder& ByteBuilder::patch_le32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4 && offset + i < data_.size(); ++i) data_[offset + i] = uint8_t(v >> (8 * i));
  return *this;
}
ByteBuilder& ByteBuilder::patch_be32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4 && offset + i < data_.size(); ++i) data_[offset + i] = uint8_t(v >> (24 - 8 * i));
  return *this;
}

// Compresses raw into a gzip stream in a single deflate call; any zlib failure gives an empty
// result.
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& raw) {
  z_stream z;
  memset(&z, 0, sizeof(z));
  // windowBits 15 + 16 asks zlib for a gzip wrapper.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the worst-case deflate size. The 64 extra bytes leave room for the gzip
  // header and trailer, so one Z_FINISH call can complete.
  std::vector<uint8_t> out(deflateBound(&z, uLong(raw.size())) + 64);
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = uInt(raw.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Z_STREAM_END means all input was consumed and the trailer written; anything else means the
  // buffer was too small or zlib failed.
  if (rc != Z_STREAM_END) return {};
  return out;
}

// Encodes samples as a PNG held in memory; an empty result means libpng reported an error.
std::vector<uint8_t> EncodePNG(int width, int height, int colour_type, int bit_depth,
                               const std::vector<uint8_t>& samples, const std::vector<uint8_t>& palette,
                               const std::vector<uint8_t>& trns, bool interlaced) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> out;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // libpng reports errors by longjmp back to this point, where the write struct is freed and an
  // empty vector returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Chunks are appended to out as libpng writes them; a memory target needs no flush function.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bit_depth, colour_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  // The palette is read as RGB triples, and a trailing one or two bytes are ignored.
  for (size_t i = 0; i + 2 < palette.size(); i += 3) pal.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), int(pal.size()));
  png_color_16 trans_colour = {};
  std::vector<png_byte> trans_alpha;
  if (!trns.empty()) {
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
      trans_alpha.assign(trns.begin(), trns.end());
      png_set_tRNS(png, info, trans_alpha.data(), int(trans_alpha.size()), nullptr);
    } else {
      // Grey: one 16-bit value; RGB: three.
      auto v16 = [&](size_t i) { return png_uint_16(i + 1 < trns.size() ? (trns[i] << 8 | trns[i + 1]) : 0); };
      trans_colour.gray = v16(0);
      trans_colour.red = v16(0);
      trans_colour.green = v16(2);
      trans_colour.blue = v16(4);
      png_set_tRNS(png, info, nullptr, 0, &trans_colour);
    }
  }
  png_write_info(png, info);
  // The row size depends on width, bit depth and channels: for example, width 5 at 4-bit grey
  // packs into 3 bytes.
  const size_t rowbytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows{size_t(height), nullptr};
  std::vector<uint8_t> copy = samples;
  // Short samples are padded with zero bytes and long ones are cut, so libpng always reads whole
  // rows.
  copy.resize(rowbytes * size_t(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = copy.data() + rowbytes * size_t(y);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Encodes samples as a JPEG in memory. components 1 and 4 select grey and CMYK input; any other
// count is taken as RGB.
std::vector<uint8_t> EncodeJPEG(int width, int height, int components, const std::vector<uint8_t>& samples,
                                int quality, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  // jpeg_mem_dest allocates and grows mem itself. The result is copied out of it, and mem is freed
  // after compression.
  jpeg_mem_dest(&c, &mem, &mem_size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) {
    // Every component gets sampling factors 1, so the progressive file has no chroma subsampling.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_simple_progression(&c);
  }
  jpeg_start_compress(&c, TRUE);
  const size_t stride = size_t(width) * size_t(components);
  std::vector<uint8_t> copy = samples;
  // The samples are padded or cut to whole scanlines, as in EncodePNG.
  copy.resize(stride * size_t(height));
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = copy.data() + stride * c.next_scanline;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + mem_size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

// Builds width x height x channels interleaved samples. Columns where x % period < 3 depend only
// on y, channel and seed, forming stripes; the other columns vary with x too. With period 8,
// columns 0-2 and 8-10 are stripes. At x 0, y 2, c 1 and seed 0, the value is 62 + 17 = 79 before
// the mask.
std::vector<uint8_t> TestPicture(int width, int height, int channels, int seed, int mask, int period) {
  std::vector<uint8_t> p;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        const int v = (x % period < 3) ? (y * 31 + c * 17 + seed) : (x * 53 + y * 11 + c * 29 + seed * 7);
        p.push_back(uint8_t(v & mask));
      }
  return p;
}

// Repeats each grey value three times, giving packed RGB.
std::vector<uint8_t> GreyToRgb(const std::vector<uint8_t>& grey) {
  std::vector<uint8_t> rgb;
  rgb.reserve(grey.size() * 3);
  for (uint8_t v : grey) rgb.insert(rgb.end(), {v, v, v});
  return rgb;
}

// Copies pitch * height bytes, which is the uncompressed pixel area.
std::vector<uint8_t> Pixels(const TAV_surface* s) {
  return std::vector<uint8_t>(s->pixels, s->pixels + size_t(s->pitch) * size_t(s->height));
}

// Writes bytes to one fixed temporary file per extension, overwritten on each call, and runs the
// loader on it. A failed write is recorded as a non-fatal test failure and gives nullptr.
TAV_surface* LoadBytes(TAV_surface* (*load)(const char*), const std::string& extension,
                       const std::vector<uint8_t>& bytes) {
  const std::string path = TempDir() + "/loaded" + extension;
  if (!WriteFile(path, bytes)) {
    ADD_FAILURE() << "cannot write " << path;
    return nullptr;
  }
  return load(path.c_str());
}

// Runs a file writer on a temporary file that starts with header, then reads the whole file back.
// fclose comes before the read so that buffered output reaches the file.
std::vector<uint8_t> WriterBytes(const std::function<void(FILE*)>& write, const std::vector<uint8_t>& header) {
  const std::string path = TempDir() + "/written.bin";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    ADD_FAILURE() << "cannot write " << path;
    return {};
  }
  if (!header.empty()) fwrite(header.data(), 1, header.size(), f);
  write(f);
  fclose(f);
  return ReadFile(path);
}

// Counts the bytes of a DXT mip chain. Each level holds 4 x 4 blocks, with the sides rounded up,
// and the sides halve per level down to 1. For 10 x 6 with 3 levels and 8-byte blocks: 3 * 2 * 8 =
// 48, then 5 x 3 gives 16, then 2 x 1 gives 8, so 72 in all.
static size_t DxtChainBytes(int width, int height, int levels, int block) {
  size_t total = 0;
  size_t w = size_t(width), h = size_t(height);
  for (int i = 0; i < levels; ++i) {
    total += ((w + 3) / 4) * ((h + 3) / 4) * size_t(block);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return total;
}

::testing::AssertionResult SurfaceWellFormed(const TAV_surface* s) {
  // Returns a failure that names the first broken rule, or success when every check passes.
  if (!s) return ::testing::AssertionFailure() << "null surface";
  if (!s->pixels) return ::testing::AssertionFailure() << "surface without pixels";
  if (s->width <= 0 || s->height <= 0 || s->width > TAV_IMAGE_MAX_SIDE || s->height > TAV_IMAGE_MAX_SIDE)
    return ::testing::AssertionFailure() << "bad size " << s->width << " x " << s->height;
  size_t bytes = 0;
  if (s->compressed_size > 0) {
    // DXT1 must have 8-byte blocks and 3 channels; DXT3 and DXT5 must have 16-byte blocks and 4
    // channels.
    const bool dxt1 = s->format == TAV_IMAGE_GL_DXT1 && s->block_size == 8 && s->channels == 3;
    const bool dxt35 = (s->format == TAV_IMAGE_GL_DXT3 || s->format == TAV_IMAGE_GL_DXT5) && s->block_size == 16 &&
                       s->channels == 4;
    if (!dxt1 && !dxt35) return ::testing::AssertionFailure() << "bad DXT format " << s->format;
    if (s->mip_levels < 1 || s->mip_levels > 32)
      return ::testing::AssertionFailure() << "bad mip count " << s->mip_levels;
    const size_t chain = DxtChainBytes(s->width, s->height, s->mip_levels, s->block_size);
    // The mip chain may be shorter than compressed_size but never longer.
    if (chain > size_t(s->compressed_size))
      return ::testing::AssertionFailure() << "mip chain of " << chain << " bytes past compressed_size "
                                           << s->compressed_size;
    bytes = size_t(s->compressed_size);
  } else {
    if (s->channels != 3 && s->channels != 4) return ::testing::AssertionFailure() << "channels " << s->channels;
    // Uncompressed rows are tightly packed: a 5-wide RGBA surface has pitch 20.
    if (s->pitch != s->width * s->channels) return ::testing::AssertionFailure() << "pitch " << s->pitch;
    const int want = s->channels == 4 ? TAV_IMAGE_GL_RGBA : TAV_IMAGE_GL_RGB;
    if (s->format != want) return ::testing::AssertionFailure() << "format " << s->format;
    if (s->mip_levels != 0 || s->block_size != 0)
      return ::testing::AssertionFailure() << "DXT fields set on an uncompressed surface";
    bytes = size_t(s->pitch) * size_t(s->height);
  }
  // Touch every byte: a buffer smaller than its fields claim shows up under the sanitizer.
  volatile unsigned sum = 0;
  // volatile keeps the compiler from dropping the reads.
  for (size_t i = 0; i < bytes; ++i) sum = sum + s->pixels[i];
  (void)sum;
  return ::testing::AssertionSuccess();
}

// Wraps a path-based loader so that it takes bytes; load and extension are captured by value.
SurfaceLoader FileLoader(TAV_surface* (*load)(const char*), const std::string& extension) {
  return [load, extension](const std::vector<uint8_t>& bytes) { return LoadBytes(load, extension, bytes); };
}

// Loads one input and counts it. A null surface is a rejection and counts only as a run. Any
// surface must pass SurfaceWellFormed and is freed either way.
static void RunOne(const std::vector<uint8_t>& bytes, const SurfaceLoader& load, const std::string& what,
                   SweepResult& result) {
  TAV_surface* s = load(bytes);
  ++result.runs;
  if (s) {
    ++result.surfaces;
    ::testing::AssertionResult ok = SurfaceWellFormed(s);
    if (!ok) ADD_FAILURE() << what << ": " << ok.message();
    TAV_FreeSurface(s);
  }
}

SweepResult CorruptionSweep(const std::vector<uint8_t>& valid, const SurfaceLoader& load,
                            const SweepOptions& options) {
  SweepResult result;
  // A step of 0 is treated as 1.
  const size_t step = options.truncation_step ? options.truncation_step : 1;
  // Truncations run from 0 bytes up to one byte short of the whole file: 10 bytes with step 4 give
  // lengths 0, 4 and 8.
  for (size_t n = 0; n < valid.size(); n += step) {
    std::vector<uint8_t> cut(valid.begin(), valid.begin() + n);
    RunOne(cut, load, "truncated to " + std::to_string(n) + " bytes", result);
  }
  if (valid.empty()) return result;
  // A fixed seed makes the mutations repeat from run to run. what records each changed offset and
  // value, so a failing input can be rebuilt.
  std::mt19937 rng(options.seed);
  static const uint8_t kBoundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
  for (size_t round = 0; round < options.mutations; ++round) {
    std::vector<uint8_t> bytes = valid;
    // Each round changes 1 to 4 bytes of a fresh copy of valid.
    const int changes = 1 + int(rng() % 4);
    std::string what = "mutation round " + std::to_string(round) + ":";
    for (int c = 0; c < changes; ++c) {
      // Half the changes land in the first 64 bytes, where the headers are.
      const size_t span = (rng() & 1) ? std::min<size_t>(bytes.size(), 64) : bytes.size();
      const size_t at = rng() % span;
      // Half the values come from kBoundary, and the rest are random bytes.
      const uint8_t v = (rng() & 1) ? kBoundary[rng() % sizeof(kBoundary)] : uint8_t(rng());
      bytes[at] = v;
      what += " [" + std::to_string(at) + "]=" + std::to_string(v);
    }
    RunOne(bytes, load, what, result);
  }
  return result;
}

// Sweeps each file and expects at least one of its runs to yield a surface, so a loader that
// rejects everything cannot pass.
void SweepFiles(const std::vector<std::vector<uint8_t>>& files, const SurfaceLoader& load,
                const SweepOptions& options) {
  for (size_t i = 0; i < files.size(); ++i) {
    const SweepResult r = CorruptionSweep(files[i], load, options);
    EXPECT_GT(r.surfaces, 0u) << "file " << i << " never gave a surface";
  }
}

// Runs load once under LargestAllocation. The load must return no surface, and the value
// LargestAllocation reports must stay below limit.
void ExpectRejectedCheaply(const char* name, const std::function<TAV_surface*()>& load, size_t limit) {
  bool measured = false;
  TAV_surface* s = nullptr;
  const size_t largest = LargestAllocation([&] { s = load(); }, &measured);
  EXPECT_EQ(s, nullptr) << name;
  TAV_FreeSurface(s);
  // The size check applies only when the allocation could be measured.
  if (measured) {
    EXPECT_LT(largest, limit) << name;
  }
}

}  // namespace tavtest
