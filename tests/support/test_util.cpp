// Temporary folders and file helpers for the unit tests; leans on POSIX, and on zlib for the
// gzip helpers.
#include "test_util.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/resource.h>
#include <zlib.h>

#include <csignal>

namespace tavtest {

namespace {
// Empty until the first TempDir() call makes the folder; RemoveTempDir() clears it again, so a
// later TempDir() call makes a new folder.
std::string g_temp_dir;
}

const std::string& TempDir() {
  if (g_temp_dir.empty()) {
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/tavtest.XXXXXX";
    const char* made = mkdtemp(pattern);
    // Throws instead of returning an empty path, which callers would otherwise join into paths
    // under the filesystem root.
    if (!made) throw std::runtime_error("mkdtemp failed");
    g_temp_dir = made;
  }
  return g_temp_dir;
}

void RemoveTempDir() {
  if (!g_temp_dir.empty()) {
    std::error_code ec;
    // The error_code overload keeps a failed or partial removal from throwing, so the name is
    // cleared in every case.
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
  // Removing first means a name reused by an earlier test still gives an empty folder.
  std::filesystem::remove_all(p, ec);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

std::string SourceDir() { return TAV_SOURCE_DIR; }

bool WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty buffer skips fwrite. The fclose result also counts, because buffered bytes are only
  // written on close and can fail there (for instance under a FileSizeLimit).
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
  // A missing or unreadable file gives an empty vector, with no error reported.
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
  // Success needs gzwrite to accept every byte and gzclose to flush with Z_OK.
  bool ok = bytes.empty() ||
            gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                static_cast<int>(bytes.size());
  return gzclose(f) == Z_OK && ok;
}

}  // namespace tavtest

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header for them). Installed hooks stay
// for the process; they record only while a measurement runs.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*));
namespace {
size_t g_largest_request = 0;
bool g_recording = false;
void RecordRequest(const volatile void*, size_t size) {
  if (g_recording && size > g_largest_request) g_largest_request = size;
}
void IgnoreFree(const volatile void*) {}
}  // namespace
#endif

namespace tavtest {

size_t LargestAllocation(const std::function<void()>& work, bool* measured) {
#if defined(__SANITIZE_ADDRESS__)
  // Being static, the hooks are installed once, on the first call; a result of 0 or less leaves
  // recording off and reports the run as unmeasured.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(RecordRequest, IgnoreFree) > 0;
  // The maximum is reset each call, and only requests made while work() runs are recorded.
  g_largest_request = 0;
  g_recording = installed;
  work();
  g_recording = false;
  if (measured) *measured = installed;
  return g_largest_request;
#else
  work();
  if (measured) *measured = false;
  return 0;
#endif
}

FileSizeLimit::FileSizeLimit(size_t bytes) {
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process;
  // the old handler is kept for the destructor.
  handler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  soft_ = r.rlim_cur;
  // Only the soft limit is lowered; the hard limit stays as it was, so the destructor may raise
  // the soft limit back.
  r.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  // Limits are re-read, and only the soft one is set back. The signal handler is restored after
  // the limit is lifted.
  r.rlim_cur = static_cast<rlim_t>(soft_);
  setrlimit(RLIMIT_FSIZE, &r);
  signal(SIGXFSZ, handler_);
}

}  // namespace tavtest
