// Output root, file writes, totals and value noise of the content generator.
#include "util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace content {

namespace {
// Root that Path prefixes to every relative path; stays "." until SetRoot changes it.
std::string g_root = ".";
size_t g_bytes = 0;
int g_files = 0;
bool g_failed = false;
}  // namespace

void SetRoot(const std::string& root) { g_root = root.empty() ? "." : root; }
const std::string& Root() { return g_root; }
std::string Path(const std::string& relative) { return g_root + "/" + relative; }

void MakeFolders(const std::string& relative) {
  std::string full = Path(relative);
  // Starts just past the root and its slash, so the root itself is never created, and only text
  // before each slash becomes a folder: under root ".", "a/b/c.png" makes "./a" and then "./a/b".
  // An existing folder is not a failure.
  for (size_t i = g_root.size() + 1; i < full.size(); ++i) {
    if (full[i] == '/') {
      std::string part = full.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot create folder " + part);
    }
  }
}

std::string TempPath(const std::string& relative) {
  MakeFolders(relative);
  // The process id in the suffix keeps two generator runs from writing the same temporary file.
  return Path(relative) + ".tmp" + std::to_string(static_cast<long>(getpid()));
}

bool Commit(const std::string& relative) {
  std::string tmp = TempPath(relative), full = Path(relative);
  struct stat st;
  // stat runs before the rename, so its size is the one counted below; on either failure the
  // temporary file is removed.
  if (stat(tmp.c_str(), &st) != 0 || rename(tmp.c_str(), full.c_str()) != 0) {
    remove(tmp.c_str());
    Fail("cannot place " + full);
    return false;
  }
  g_bytes += static_cast<size_t>(st.st_size);
  ++g_files;
  return true;
}

bool WriteFile(const std::string& relative, const void* data, size_t size) {
  std::string full = TempPath(relative);
  FILE* f = fopen(full.c_str(), "wb");
  if (!f) {
    Fail("cannot write " + full);
    return false;
  }
  // A zero size skips fwrite, so an empty file is written even when data is null.
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  // fclose runs even after a short write, so the handle is always closed before the result is
  // judged.
  ok = (fclose(f) == 0) && ok;
  if (!ok) {
    remove(full.c_str());
    Fail("short write " + full);
    return false;
  }
  return Commit(relative);
}

bool WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  return WriteFile(relative, bytes.data(), bytes.size());
}

void Fail(const std::string& what) {
  fprintf(stderr, "make_content: %s\n", what.c_str());
  g_failed = true;
}
bool Failed() { return g_failed; }
size_t TotalBytes() { return g_bytes; }
int TotalFiles() { return g_files; }

namespace {
float Lattice(int x, int y, int period, uint32_t seed) {
  // Wraps into 0..period-1, negatives included: x = -1 with period 4 gives 3.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2654435761u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 16 bits scaled to 0..1.
  return (h & 0xFFFF) / 65535.0f;
}
float Smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

float Noise2(float x, float y, int period, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = Smooth(x - ix), fy = Smooth(y - iy);
  float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
  float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
  // Bilinear blend of the four corners, weighted by the smoothed fractions.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm2(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise2(x, y, period, seed + o * 101);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles with the frequency, so every octave repeats over the same span. Dividing
    // by norm keeps the sum in 0..1: three octaves give 0.875.
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

}  // namespace content
