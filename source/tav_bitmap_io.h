// Plumbing shared by the TGA, BMP, PCX, IFF and SGI readers and writers: an input file with a
// stream buffer of the reader's own that is closed on every way out, exact and quiet reads, the
// check of a declared size against the bytes the file has left, the decode target that lets a
// reader write its intermediate pixels inside the surface it returns, the step from an
// intermediate block to the finished surface, the guard that turns every BitmapError (and a failed allocation) into a null result, and the
// run-length packet encoder the TGA, IFF and SGI writers share.
// Leans on the surface utilities of tav_image.
#pragma once

#include <cstdint>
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

// Bytes from the current position to the end of the file; the position is kept.
inline uint64_t BytesLeft(FILE* f) {
  const long here = ftell(f);
  if (here < 0 || fseek(f, 0, SEEK_END) != 0) throw BitmapError(BITMAP_ERROR_READ);
  const long end = ftell(f);
  if (end < 0 || fseek(f, here, SEEK_SET) != 0) throw BitmapError(BITMAP_ERROR_READ);
  return end > here ? uint64_t(end - here) : 0;
}

// Rejects a header that declares more than the file can hold (needed > most), before anything
// image-sized is allocated for it.
inline void CheckDeclared(uint64_t needed, uint64_t most) {
  if (needed > most) throw BitmapError(BITMAP_ERROR_FORMAT);
}

// The surface a reader decodes into and the intermediate buffer its decoder writes (top row
// first, zeroed): for RGB and RGBA the surface's own pixels; for the one-byte kinds (indices,
// grey) the last third of the 3-channel surface's block, which Finish widens in place front to
// back (pixel i's three bytes end at or before its own index byte, read first). So no buffer
// beside the surface is needed. The surface is freed unless Finish hands it out.
class Target {
 public:
  Target(long long width, long long height, BitmapType kind) : kind_(kind) {
    const int channels = kind == BITMAP_RGBA ? 4 : 3;
    if (!TAV_ImageSizeOK(width, height, channels)) throw BitmapError(BITMAP_ERROR_FORMAT);
    s_ = TAV_AllocSurface(int(width), int(height), channels);
    if (!s_) throw std::bad_alloc();
    count_ = size_t(width) * size_t(height);
    one_byte_ = kind != BITMAP_RGB && kind != BITMAP_RGBA;
  }
  ~Target() { TAV_FreeSurface(s_); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  unsigned char* buffer() const { return s_->pixels + (one_byte_ ? 2 * count_ : 0); }

  // The finished surface (palette: R, G, B entries for the indexed kinds; indices past it give
  // black), with the module's inverse-alpha switch applied.
  TAV_surface* Finish(const unsigned char* palette = nullptr, size_t palette_entries = 0) {
    if (one_byte_) {
      unsigned char* px = s_->pixels;
      const unsigned char* idx = px + 2 * count_;
      const bool grey = kind_ == BITMAP_GREY;
      for (size_t i = 0; i < count_; ++i) {
        const unsigned char v = idx[i];
        unsigned char* out = px + i * 3;
        if (grey) {
          out[0] = out[1] = out[2] = v;
        } else if (palette && v < palette_entries) {
          out[0] = palette[v * 3], out[1] = palette[v * 3 + 1], out[2] = palette[v * 3 + 2];
        } else {
          out[0] = out[1] = out[2] = 0;
        }
      }
    }
    if (TAV_GetInverseAlpha()) TAV_SurfaceInverseAlpha(s_);
    TAV_surface* s = s_;
    s_ = nullptr;
    return s;
  }

 private:
  TAV_surface* s_ = nullptr;
  BitmapType kind_;
  size_t count_ = 0;
  bool one_byte_ = false;
};

// The surface of an intermediate buffer (palette: R, G, B entries for the indexed kinds; indices
// past it give black), with the module's inverse-alpha switch applied.
inline TAV_surface* Finish(const unsigned char* buffer, BitmapType kind, int width, int height,
                           const unsigned char* palette = nullptr, size_t palette_entries = 0) {
  TAV_surface* s = TAV_SurfaceFromBitmap(buffer, kind, width, height, palette, palette_entries);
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
