// Test kit shared by the image-reader tests: a byte builder for making image files in the test
// (little- and big-endian integers, PNG and IFF chunks, gzip), a surface sanity check, and a
// corruption sweep that feeds a reader every truncation and a few hundred seeded byte mutations
// of a valid file and requires either no surface or a well-formed one (the sanitizers catch any
// out-of-bounds access on the way).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// A baseline JPEG written by libjpeg: components 1 (grey), 3 (R, G, B) or 4 (CMYK, stored the
// Adobe way, 255 = no ink). samples: height rows of width * components bytes.
std::vector<uint8_t> EncodeJPEG(int width, int height, int components, const std::vector<uint8_t>& samples,
                                int quality = 95);

// Fields consistent with the buffer (3/4-channel pixels, or a DXT chain that fits
// compressed_size), and every byte of the buffer read once so the sanitizer sees any overrun.
::testing::AssertionResult SurfaceWellFormed(const TAV_surface* s);

// A reader under test: bytes in, surface (owned by the caller) or null out.
using SurfaceLoader = std::function<TAV_surface*(const std::vector<uint8_t>&)>;

// Wraps a path reader: each call writes the bytes to one scratch file with the given extension
// (".png", ".igz", ...) in the test's temporary folder and loads it.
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

}  // namespace tavtest
