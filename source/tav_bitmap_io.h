// Plumbing shared by the TGA, BMP, PCX, IFF and SGI readers and writers: an input file with a
// stream buffer of the reader's own that is closed on every way out, exact and quiet reads, the
// checked intermediate buffer, the step from an intermediate buffer to the finished surface, the
// guard that turns every BitmapError (and a failed allocation) into a null result, and the
// run-length packet encoder the TGA, IFF and SGI writers share.
// Leans on the surface utilities of tav_image.
#pragma once

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "tav_image.h"

namespace tav_bitmap {

// A file opened "rb" with a 64 KiB stream buffer. Raises code 0 when it cannot be opened.
class InFile {
 public:
  explicit InFile(const char* path) : buffer_(size_t(1) << 16) {
    if (!path) throw BitmapError(BITMAP_ERROR_READ);
    f_ = fopen(path, "rb");
    if (!f_) throw BitmapError(BITMAP_ERROR_READ);
    setvbuf(f_, buffer_.data(), _IOFBF, buffer_.size());
  }
  ~InFile() {
    if (f_) fclose(f_);  // before the buffer goes
  }
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;
  FILE* get() const { return f_; }

 private:
  std::vector<char> buffer_;
  FILE* f_ = nullptr;
};

// Exactly n bytes or the error with the given code.
inline void ReadExact(FILE* f, void* out, size_t n, int code) {
  if (n > 0 && fread(out, 1, n, f) != n) throw BitmapError(code);
}

// As many of n bytes as the file still holds.
inline size_t ReadSome(FILE* f, void* out, size_t n) { return n > 0 ? fread(out, 1, n, f) : 0; }

inline bool WriteAll(FILE* f, const void* data, size_t n) { return n == 0 || fwrite(data, 1, n, f) == n; }

// A zeroed intermediate buffer of width * height * bytes_per_pixel bytes; code 2 when the size is
// not a sane image size.
inline std::vector<unsigned char> NewBuffer(long long width, long long height, int bytes_per_pixel) {
  size_t bytes = 0;
  if (!TAV_ImageSizeOK(width, height, bytes_per_pixel, &bytes)) throw BitmapError(BITMAP_ERROR_FORMAT);
  return std::vector<unsigned char>(bytes, 0);
}

// The surface of an intermediate buffer (palette: R, G, B entries for the indexed kinds; indices
// past it give black), with the module's inverse-alpha switch applied.
inline TAV_surface* Finish(const std::vector<unsigned char>& buffer, BitmapType kind, int width, int height,
                           const unsigned char* palette = nullptr, size_t palette_entries = 0) {
  TAV_surface* s = TAV_SurfaceFromBitmap(buffer.data(), kind, width, height, palette, palette_entries);
  if (!s) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (TAV_GetInverseAlpha()) TAV_SurfaceInverseAlpha(s);
  return s;
}

// Runs a reader body; a BitmapError or an allocation failure ends as null.
template <class Body>
TAV_surface* Guard(Body body) {
  try {
    return body();
  } catch (const BitmapError&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Run-length packets of count items of `size` bytes each, added to out: a run of 2 to max_count
// equal items as run_header(length) and the item once; otherwise a literal of the item and the
// following ones that differ from their successor (at most max_count) as literal_header(length)
// and the items. The formats differ only in the header bytes and the longest packet.
template <class RunHeader, class LiteralHeader>
void EncodeRuns(const unsigned char* p, size_t count, size_t size, size_t max_count, RunHeader run_header,
                LiteralHeader literal_header, std::vector<unsigned char>& out) {
  auto same = [&](size_t a, size_t b) { return memcmp(p + a * size, p + b * size, size) == 0; };
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < max_count && same(i + run, i)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<unsigned char>(run_header(run)));
      out.insert(out.end(), p + i * size, p + (i + 1) * size);
      i += run;
      continue;
    }
    size_t length = 1;
    while (i + length < count && length < max_count && !(i + length + 1 < count && same(i + length, i + length + 1)))
      ++length;
    out.push_back(static_cast<unsigned char>(literal_header(length)));
    out.insert(out.end(), p + i * size, p + (i + length) * size);
    i += length;
  }
}

}  // namespace tav_bitmap
