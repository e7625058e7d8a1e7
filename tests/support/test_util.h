// Shared helpers of the unit tests: a private temporary folder per test program (also the
// per-user folder through XDG_DATA_HOME), and small file helpers for fixtures the tests build.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <cstdint>

namespace tavtest {

// The temporary folder of this test program, created before the first test and removed after
// the last. XDG_DATA_HOME points at it, so nothing touches the real per-user folder.
const std::string& TempDir();

// TempDir() for programs without the tests' entry point (the benchmarks): the folder is removed
// when the program exits.
const std::string& TempDirRemovedAtExit();

// A fresh empty sub-folder of TempDir() with the given name; returns its path with a trailing '/'.
std::string MakeTempSubdir(const std::string& name);

// Repository root, for tests that read the project's own data folders.
std::string SourceDir();

bool WriteFile(const std::string& path, const void* data, size_t size);
bool WriteFile(const std::string& path, const std::string& text);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
std::string ReadText(const std::string& path);

// The decompressed bytes of a gzip file (empty when it cannot be opened).
std::vector<uint8_t> Gunzip(const std::string& path);
// Writes bytes as a gzip file; false when a write or the close fails.
bool Gzip(const std::string& path, const std::vector<uint8_t>& bytes);

// The largest single allocation made while `work` runs, seen through the address sanitizer's
// allocation hooks; 0 with `measured` false when the tests run without the sanitizer.
size_t LargestAllocation(const std::function<void()>& work, bool* measured);

// While alive, files this process writes cannot grow past `bytes`: a write past the limit fails
// half-way (EFBIG, the signal ignored), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long soft_;
  void (*handler_)(int);
};

}  // namespace tavtest
