// Temporary folders and file helpers for the unit tests; leans on POSIX, and on zlib for the
// gzip helpers.
#include "test_util.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <zlib.h>

namespace tavtest {

namespace {
std::string g_temp_dir;
}

const std::string& TempDir() {
  if (g_temp_dir.empty()) {
    char pattern[] = "/tmp/tavtest.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    g_temp_dir = made;
  }
  return g_temp_dir;
}

void RemoveTempDir() {
  if (!g_temp_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(g_temp_dir, ec);
    g_temp_dir.clear();
  }
}

const std::string& TempDirRemovedAtExit() {
  // Registered after g_temp_dir is constructed, so the handler runs before it is destroyed.
  static const bool registered = std::atexit(RemoveTempDir) == 0;
  (void)registered;
  return TempDir();
}

std::string MakeTempSubdir(const std::string& name) {
  std::filesystem::path p = std::filesystem::path(TempDir()) / name;
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

std::string SourceDir() { return TAV_SOURCE_DIR; }

bool WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

bool WriteFile(const std::string& path, const std::string& text) {
  return WriteFile(path, text.data(), text.size());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFile(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Gunzip(const std::string& path) {
  std::vector<uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof(buf))) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return out;
}

bool Gzip(const std::string& path, const std::vector<uint8_t>& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() ||
            gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                static_cast<int>(bytes.size());
  return gzclose(f) == Z_OK && ok;
}

}  // namespace tavtest
