// Shared helpers of the content generator: the output root, folder creation, whole-file writes,
// a fixed-seed random generator and the running totals printed at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Folder every generated path is written under (the game's working folder).
void SetRoot(const std::string& root);
const std::string& Root();
std::string Path(const std::string& relative);

// Creates the folders of a relative file path.
void MakeFolders(const std::string& relative);

// Writes bytes to a relative path, creating its folders; counts the size. False on failure.
bool WriteFile(const std::string& relative, const void* data, size_t size);
bool WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes);

// Writers that create the file themselves write to TempPath(relative) and then call
// Commit(relative), which renames it into place and counts it: a build running the generator
// while a test reads the content never shows a half-written file.
std::string TempPath(const std::string& relative);
bool Commit(const std::string& relative);
// Reports a failure; the run then ends with a non-zero exit code.
void Fail(const std::string& what);
bool Failed();
size_t TotalBytes();
int TotalFiles();

// Small deterministic generator (xorshift), so every run writes the same bytes.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Unit() { return (Next() & 0xFFFFFF) / 16777216.0f; }      // 0..1
  float Signed() { return Unit() * 2.0f - 1.0f; }                  // -1..1
  float Range(float a, float b) { return a + (b - a) * Unit(); }

 private:
  uint32_t s_;
};

// Smooth value noise in 2-D with wrap-around period (for tileable textures).
float Noise2(float x, float y, int period, uint32_t seed);
float Fbm2(float x, float y, int period, int octaves, uint32_t seed);

}  // namespace content
