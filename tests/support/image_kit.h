// Test kit shared by the image-reader tests: a byte builder for making image files in the test
// (little- and big-endian integers, PNG and IFF chunks, gzip), test pictures, a surface owner and
// its pixel bytes, loading built bytes through a path reader, capturing what a writer puts in a
// file, a surface sanity check, and a corruption sweep that feeds a reader every truncation and a
// few hundred seeded byte mutations of a valid file and requires either no surface or a
// well-formed one (the sanitizers catch any out-of-bounds access on the way).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tav_image.h"

namespace tavtest {

class ByteBuilder {
 public:
  ByteBuilder& u8(uint32_t v);
  ByteBuilder& le16(uint32_t v);
  ByteBuilder& le32(uint32_t v);
  ByteBuilder& be16(uint32_t v);
  ByteBuilder& be32(uint32_t v);
  ByteBuilder& str(const std::string& text);  // the characters, no terminator
  ByteBuilder& bytes(const void* data, size_t n);
  ByteBuilder& bytes(const std::vector<uint8_t>& data);
  ByteBuilder& fill(size_t n, uint8_t value);
  // PNG chunk: big-endian length, the 4-letter type, the data, the CRC-32 of type and data.
  ByteBuilder& png_chunk(const std::string& type, const std::vector<uint8_t>& data);
  // IFF chunk: the 4-letter id, big-endian length, the data, a pad byte when the length is odd.
  ByteBuilder& iff_chunk(const std::string& id, const std::vector<uint8_t>& data);
  // Overwrite 4 bytes already written.
  ByteBuilder& patch_le32(size_t offset, uint32_t v);
  ByteBuilder& patch_be32(size_t offset, uint32_t v);

  size_t size() const { return data_.size(); }
  const std::vector<uint8_t>& data() const { return data_; }
  operator const std::vector<uint8_t>&() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// The bytes as one gzip member (zlib's default level).
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& raw);

// A PNG written by libpng. samples holds height rows of libpng's packed row bytes for the colour
// type and bit depth (16-bit samples big-endian). palette: R, G, B entries for colour type 3;
// trns: the tRNS chunk's bytes, written when not empty.
std::vector<uint8_t> EncodePNG(int width, int height, int colour_type, int bit_depth,
                               const std::vector<uint8_t>& samples, const std::vector<uint8_t>& palette = {},
                               const std::vector<uint8_t>& trns = {}, bool interlaced = false);

// A JPEG written by libjpeg: components 1 (grey), 3 (R, G, B) or 4 (CMYK, stored the Adobe way,
// 255 = no ink). samples: height rows of width * components bytes. Baseline with libjpeg's
// chroma subsampling unless progressive (then without subsampling: every component sampled 1 x 1).
std::vector<uint8_t> EncodeJPEG(int width, int height, int components, const std::vector<uint8_t>& samples,
                                int quality = 95, bool progressive = false);

// A test picture of width x height pixels of `channels` bytes: in every `period` pixels of a row
// the first three depend on the row only (runs), the others differ (single pixels); each value is
// masked with mask, so index pictures stay inside a table.
std::vector<uint8_t> TestPicture(int width, int height, int channels, int seed, int mask = 255, int period = 6);

// Each grey level three times: the R, G, B bytes a grey image loads as.
std::vector<uint8_t> GreyToRgb(const std::vector<uint8_t>& grey);

// A surface owned by the test, freed when it goes out of scope.
class OwnedSurface {
 public:
  explicit OwnedSurface(TAV_surface* s) : s_(s) {}
  ~OwnedSurface() { TAV_FreeSurface(s_); }
  OwnedSurface(const OwnedSurface&) = delete;
  OwnedSurface& operator=(const OwnedSurface&) = delete;
  TAV_surface* operator->() const { return s_; }
  TAV_surface* get() const { return s_; }

 private:
  TAV_surface* s_;
};

// The pixel bytes of an uncompressed surface: pitch * height of them.
std::vector<uint8_t> Pixels(const TAV_surface* s);

// Writes bytes to a scratch file with the given extension (".png", ".bmp", ...) in the test's
// temporary folder and loads it through the path reader; null when the file cannot be written.
TAV_surface* LoadBytes(TAV_surface* (*load)(const char*), const std::string& extension,
                       const std::vector<uint8_t>& bytes);

// The file a writer makes: header (if any), then whatever write puts after it.
std::vector<uint8_t> WriterBytes(const std::function<void(FILE*)>& write, const std::vector<uint8_t>& header = {});

// Fields consistent with the buffer (3/4-channel pixels, or a DXT chain that fits
// compressed_size), and every byte of the buffer read once so the sanitizer sees any overrun.
::testing::AssertionResult SurfaceWellFormed(const TAV_surface* s);

// A reader under test: bytes in, surface (owned by the caller) or null out.
using SurfaceLoader = std::function<TAV_surface*(const std::vector<uint8_t>&)>;

// Wraps a path reader as LoadBytes does it.
SurfaceLoader FileLoader(TAV_surface* (*load)(const char*), const std::string& extension);

struct SweepOptions {
  uint32_t seed = 12345;
  size_t mutations = 300;  // seeded mutation rounds
  size_t truncation_step = 1;  // try every length 0, step, 2 * step, ... below the full size
};

struct SweepResult {
  size_t runs = 0;
  size_t surfaces = 0;  // runs that gave a (well-formed) surface
};

// Runs load on every truncation of valid and on seeded mutations of it (1 to 4 bytes changed to
// random or boundary values per round); each non-null result must be well formed and is freed.
// Failures are reported with ADD_FAILURE naming the case.
SweepResult CorruptionSweep(const std::vector<uint8_t>& valid, const SurfaceLoader& load,
                            const SweepOptions& options = SweepOptions());

// CorruptionSweep on each file; each must give at least one surface on the way.
void SweepFiles(const std::vector<std::vector<uint8_t>>& files, const SurfaceLoader& load,
                const SweepOptions& options = SweepOptions());

// A small hostile file whose header declares far more than it holds: the loader must refuse it
// without any single allocation of more than `limit` bytes (measured under the address sanitizer).
void ExpectRejectedCheaply(const char* name, const std::function<TAV_surface*()>& load,
                           size_t limit = size_t(4) << 20);

}  // namespace tavtest
