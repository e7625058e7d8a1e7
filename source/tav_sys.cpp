// Random numbers, clocks, files and flags, the per-user data folder, the machine description,
// in-memory files and built-in resources. POSIX stands in for the multimedia timer, the
// performance counter, the registry and the program's resources.
#include "tav_sys.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "tav_string.h"

namespace {

// Copies src into dst of size bytes, always NUL-terminated; false when it had to be cut.
bool CopyBounded(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return false;
  size_t n = strlen(src);
  bool fits = n < size;
  // With size 4 and "hello", n becomes 3 and dst holds "hel" plus the terminator, so the result is
  // false.
  if (!fits) n = size - 1;
  memcpy(dst, src, n);
  dst[n] = 0;
  return fits;
}

int64_t MonotonicNanoseconds() {
  timespec ts;
  // A failing clock reads as 0, so callers see time stand still rather than an error.
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Random numbers: a linear congruential generator with 15-bit results, so every formula that
// divides by 32767 sees the range it expects on any platform.

static uint32_t tav_rand_state = 1;

// The same seed always gives the same sequence; the state starts at 1 when never seeded.
void TAV_SRand(unsigned int seed) { tav_rand_state = seed; }

int TAV_Rand() {
  // The state wraps modulo 2^32 through unsigned arithmetic, and the result is bits 16 to 30 of
  // it.
  tav_rand_state = tav_rand_state * 214013u + 2531011u;
  return int((tav_rand_state >> 16) & TAV_RAND_MAX);
}

// Swapping makes TAV_Rndi(5, 2) behave as TAV_Rndi(2, 5): range is 4 and the result is 2 + r % 4.
int TAV_Rndi(int a, int b) {
  if (b < a) {
    int t = a;
    a = b;
    b = t;
  }
  int64_t range = int64_t(b) - int64_t(a) + 1;  // never 0, never overflows
  // Results reach at most a + 32767, since TAV_Rand never exceeds TAV_RAND_MAX.
  return int(int64_t(a) + TAV_Rand() % range);
}

unsigned int TAV_Rndl(unsigned int a, unsigned int b) {
  if (b < a) {
    unsigned int t = a;
    a = b;
    b = t;
  }
  // Computed in 64 bits so that 0..UINT_MAX gives 2^32 instead of wrapping to 0 and dividing by
  // zero.
  uint64_t range = uint64_t(b) - uint64_t(a) + 1;
  return unsigned(uint64_t(a) + uint64_t(TAV_Rand()) % range);
}

float TAV_Rndf(float a, float b) {
  float r = float(TAV_Rand());
  // b itself is reached when r equals TAV_RAND_MAX; with a greater than b the result simply runs
  // downward.
  return a + (r / float(TAV_RAND_MAX)) * (b - a);
}

// ---------------------------------------------------------------------------------------------
// Clocks.

static int64_t hires_ticks_per_second = 0;
// TAV_GetTicks treats a zero hires_ticks_per_second as not yet started.
static int64_t hires_start_ticks = 0;

// Added to the wall clock once a hold has ended, so the clock goes on from the held reading.
static int64_t time_offset_ms = 0;
static bool time_held = false;
// Kept as a double so fractional frame times such as 16.67 ms add up without being cut each frame.
static double time_held_ms = 0.0;

static int64_t RunningTimeMs() { return MonotonicNanoseconds() / 1000000 + time_offset_ms; }

unsigned int TAV_GetTime() {
  // The unsigned cast wraps the reading to 32 bits, rolling over after about 49.7 days of
  // milliseconds.
  if (time_held) return unsigned(uint64_t(time_held_ms));
  return unsigned(uint64_t(RunningTimeMs()));
}

void TAV_HoldTime(bool hold) {
  // Repeating the current state does nothing, so a second hold does not reset the held reading.
  if (hold == time_held) return;
  // Letting go sets the offset so the next running reading equals the held one: held 1000,
  // advanced to 1500, monotonic 900 at release gives offset 600 and the next reading 900 + 600 =
  // 1500.
  if (hold)
    time_held_ms = double(RunningTimeMs());
  else
    time_offset_ms = int64_t(time_held_ms) - MonotonicNanoseconds() / 1000000;
  time_held = hold;
}

bool TAV_TimeHeld() { return time_held; }

void TAV_AdvanceTime(double ms) {
  // Zero and negative steps are ignored, so the held clock never goes backwards.
  if (time_held && ms > 0.0) time_held_ms += ms;
}

void TAV_Delay(unsigned int ms) {
  timespec req;
  req.tv_sec = ms / 1000;
  req.tv_nsec = long(ms % 1000) * 1000000L;
  // An interrupted sleep resumes with the time remaining, so signals do not shorten the delay; any
  // other error ends it.
  timespec rem;
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void TAV_StartTicks() {
  timespec res;
  // Without a monotonic clock, ticks stay unstarted and TAV_GetTicks returns 0.
  if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return;
  hires_ticks_per_second = 1000000000;
  hires_start_ticks = MonotonicNanoseconds();
}

int64_t TAV_GetTicks() {
  if (hires_ticks_per_second <= 0) return 0;
  // Elapsed 2,500,000,000 ns gives 2 * 1000 + 500,000,000 * 1000 / 1e9 = 2500 ms.
  int64_t elapsed = MonotonicNanoseconds() - hires_start_ticks;
  // Split so the multiplication by 1000 cannot overflow however long the program runs.
  return elapsed / hires_ticks_per_second * 1000 +
         (elapsed % hires_ticks_per_second) * 1000 / hires_ticks_per_second;
}

void TAV_GetTimeHMS(unsigned int ms, unsigned int& h, unsigned int& m, unsigned int& s) {
  // 3,725,000 ms gives h 1, m 62 % 60 = 2, s 3725 % 60 = 5; hours are not wrapped at 24.
  h = ms / 3600000u;
  m = (ms / 60000u) % 60u;
  s = (ms / 1000u) % 60u;
}

void TAV_GetTimeMSM(unsigned int ms, unsigned int& m, unsigned int& s, unsigned int& c) {
  // c counts hundredths: 61,234 ms gives m 1, s 1, c 23; minutes are not wrapped at 60.
  m = ms / 60000u;
  s = (ms / 1000u) % 60u;
  c = (ms / 10u) % 100u;
}

// ---------------------------------------------------------------------------------------------
// Files and flags.

bool TAV_ExistFile(const char* path) {
  if (!path) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  struct stat st;
  // fopen can succeed on a folder, so fstat is what rejects folders.
  bool regular = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
  fclose(f);
  return regular;
}

long TAV_GetFileSize(const char* path) {
  if (!path) return 0;
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  long size = 0;
  struct stat st;
  // A folder, an unreadable path or a failed seek all give 0, the same as an empty file.
  if (fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode) && fseek(f, 0, SEEK_END) == 0) {
    size = ftell(f);
    if (size < 0) size = 0;
  }
  fclose(f);
  return size;
}

bool TAV_ExistDirectory(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0;
}

bool TAV_CreateDirectory(const char* path) { return path && mkdir(path, 0777) == 0; }

bool TAV_DeleteFile(const char* path) { return path && unlink(path) == 0; }

bool TAV_RenameFile(const char* from, const char* to) {
  return from && to && rename(from, to) == 0;
}

void TAV_CopyFile(const char* source, const char* target, int chunk) {
  if (!source || !target) return;
  const size_t kDefaultChunk = 64 * 1024;
  const size_t kMaxChunk = 16 * 1024 * 1024;
  // A chunk of 0 or less gives 64 KiB; larger requests are capped at 16 MiB.
  size_t bytes = chunk <= 0 ? kDefaultChunk : size_t(chunk);
  if (bytes > kMaxChunk) bytes = kMaxChunk;

  FILE* in = fopen(source, "rb");
  if (!in) return;
  // Opening the source itself for writing would truncate it before anything is read.
  struct stat sst, tst;
  // Same device and inode means the same file, even when reached by another name or link.
  if (fstat(fileno(in), &sst) == 0 && stat(target, &tst) == 0 && sst.st_dev == tst.st_dev &&
      sst.st_ino == tst.st_ino) {
    fclose(in);
    return;
  }
  FILE* out = fopen(target, "wb");
  if (!out) {
    fclose(in);
    return;
  }
  unsigned char* buffer = static_cast<unsigned char*>(malloc(bytes));
  if (buffer) {
    for (;;) {
      size_t got = fread(buffer, 1, bytes, in);
      // A short write stops the copy; the target keeps what was written so far.
      if (got > 0 && fwrite(buffer, 1, got, out) != got) break;
      if (got < bytes) break;  // end of file or a read error: either way nothing more comes
    }
    free(buffer);
  }
  fclose(out);
  fclose(in);
}

bool TAV_WriteBinFile(const char* path, const void* data, size_t length) {
  if (!path || (length > 0 && !data)) return false;
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = length == 0 || fwrite(data, 1, length, f) == length;
  // fclose flushes buffered data, so a write error can first show up here.
  if (fclose(f) != 0) ok = false;
  return ok;
}

// With a mask of several bits, true when any one of them is set.
bool TAV_IsFlag(unsigned int flags, unsigned int bit) { return (flags & bit) != 0; }

bool TAV_AddFlag(unsigned int& flags, unsigned int bit) {
  // False when the bit is already present, so callers learn whether anything changed.
  if (TAV_IsFlag(flags, bit)) return false;
  flags |= bit;
  return true;
}

bool TAV_RemoveFlag(unsigned int& flags, unsigned int bit) {
  if (!TAV_IsFlag(flags, bit)) return false;
  flags &= ~bit;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Per-user data folder and machine description.

namespace {

// Creates every missing folder of path.
bool MakeFolders(const std::string& path) {
  // Starting at 1 keeps a leading '/' from being tried as an empty prefix; "/a/b" makes "/a" then
  // "/a/b".
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  // Catches a file standing where a folder should be, which mkdir reports as EEXIST.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool AppDataFolder(std::string& out) {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    out = xdg;
  } else {
    // Relative or empty XDG_DATA_HOME is to be ignored; fall back on the home folder.
    const char* home = getenv("HOME");
    std::string home_dir;
    if (home && home[0] == '/') {
      home_dir = home;
    } else {
      // The password database supplies the home folder when HOME is unset or relative.
      struct passwd pw;
      struct passwd* found = nullptr;
      char buf[4096];
      if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) != 0 || !found || !found->pw_dir ||
          found->pw_dir[0] != '/')
        return false;
      home_dir = found->pw_dir;
    }
    while (home_dir.size() > 1 && home_dir.back() == '/') home_dir.pop_back();
    // A home of "/" gives "/.local/share" rather than a doubled slash.
    out = (home_dir == "/" ? std::string() : home_dir) + "/.local/share";
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return MakeFolders(out);
}

// The value of KEY=value or KEY="value" in an os-release file; empty when missing.
std::string OsReleaseValue(FILE* f, const char* key) {
  // Rewinding lets a second lookup, NAME after PRETTY_NAME, read the file from the top.
  rewind(f);
  char line[1024];
  size_t key_len = strlen(key);
  while (TAV_ReadLine(line, sizeof line, f)) {
    // The key must be followed directly by '=', so NAME does not match a line such as NAME_ID=.
    if (strncmp(line, key, key_len) != 0 || line[key_len] != '=') continue;
    std::string value;
    const char* p = line + key_len + 1;
    char quote = 0;
    if (*p == '"' || *p == '\'') quote = *p++;
    // Unquoted values run to the end of the line; quoted ones stop at the matching quote.
    for (; *p && *p != quote; ++p) {
      if (quote == '"' && *p == '\\' && p[1]) ++p;
      value += *p;
    }
    return value;
  }
  return std::string();
}

}  // namespace

bool TAV_GetSystemPath(char* path, size_t size) {
  if (!path || size == 0) return false;
  std::string folder;
  // A folder that would not fit is refused rather than cut.
  if (!AppDataFolder(folder) || folder.size() >= size) return false;
  return CopyBounded(path, size, folder.c_str());
}

bool TAV_GetSystemPath(char* path, const char* first, const char* second, size_t size) {
  if (!path || size == 0 || !first || !second) return false;
  std::string folder;
  if (!AppDataFolder(folder)) return false;
  folder += "/";
  folder += first;
  folder += "/";
  folder += second;
  if (folder.size() >= size) return false;
  return CopyBounded(path, size, folder.c_str());
}

bool TAV_GetOSName(char* text, size_t size) {
  if (!text || size == 0) return false;
  FILE* f = fopen("/etc/os-release", "r");
  if (!f) f = fopen("/usr/lib/os-release", "r");
  struct utsname un;
  bool have_uname = uname(&un) == 0;
  // Both an os-release file and uname are needed; lacking either gives "Unknown".
  if (!f || !have_uname) {
    if (f) fclose(f);
    CopyBounded(text, size, "Unknown");
    return false;
  }
  std::string product = OsReleaseValue(f, "PRETTY_NAME");
  if (product.empty()) product = OsReleaseValue(f, "NAME");
  fclose(f);

  char product_name[1024];
  char version[100];
  char build[100];
  CopyBounded(product_name, sizeof product_name, product.c_str());
  CopyBounded(version, sizeof version, un.release);
  CopyBounded(build, sizeof build, un.version);
  // 64-bit machines name themselves with "64" (x86_64, aarch64, ppc64le...) or s390x.
  int bits = (strstr(un.machine, "64") || strcmp(un.machine, "s390x") == 0) ? 64 : 32;
  // snprintf cuts the description to size bytes, yet true is still returned.
  snprintf(text, size, "%s %d bit, version %s [Build %s]", product_name, bits, version, build);
  return true;
}

bool TAV_GetProcessorName(char* text, size_t size) {
  if (!text || size == 0) return false;
  FILE* f = fopen("/proc/cpuinfo", "r");
  if (!f) return false;
  char line[1024];
  char name[256];
  bool found = false;
  while (!found && TAV_ReadLine(line, sizeof line, f)) {
    char* colon = strchr(line, ':');
    if (!colon) continue;
    // Keys are trimmed of blanks before the colon, so a tab-padded "model name" key still matches.
    char* key_end = colon;
    while (key_end > line && (key_end[-1] == ' ' || key_end[-1] == '\t')) --key_end;
    size_t key_len = size_t(key_end - line);
    if (key_len != strlen("model name") || strncmp(line, "model name", key_len) != 0) continue;
    const char* value = colon + 1;
    while (*value == ' ' || *value == '\t') ++value;
    CopyBounded(name, sizeof name, value);
    size_t n = strlen(name);
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t')) name[--n] = 0;
    // An empty value is passed over and the search goes on to later entries.
    found = n > 0;
  }
  fclose(f);
  if (!found) {
    CopyBounded(text, size, "Unknown");
    return false;
  }
  CopyBounded(text, size, name);
  return true;
}

// ---------------------------------------------------------------------------------------------
// In-memory files.

size_t TAV_MTell(TAV_MemResource resource) { return resource.position; }

void TAV_MRewind(TAV_MemResource* resource) {
  if (resource) resource->position = 0;
}

long TAV_MSeek(TAV_MemResource* resource, long offset, int origin) {
  if (!resource || !resource->data || resource->size == 0) return -1;
  // Sizes are clamped into long long so the signed arithmetic below stays defined.
  const long long size =
      resource->size > size_t(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(resource->size);
  const long long pos = resource->position > size_t(size)
                            ? size
                            : static_cast<long long>(resource->position);
  long long wanted = pos;
  switch (origin) {
    case 0:
      wanted = offset;
      break;
    case 1:
      // Overflow saturates toward the side the offset points, so the clamp below still applies.
      if (__builtin_add_overflow(pos, static_cast<long long>(offset), &wanted))
        wanted = offset < 0 ? LLONG_MIN : LLONG_MAX;
      break;
    case 2:
      // Origin 2 counts back from the end: size 100 and offset 30 give 70.
      if (__builtin_sub_overflow(size, static_cast<long long>(offset), &wanted))
        wanted = offset > 0 ? LLONG_MIN : LLONG_MAX;
      break;
    default:
      break;
  }
  long long result = 0;
  // Size 100, position 90, origin 1, offset 20 gives wanted 110: the position stops at 100 and -10
  // is returned.
  if (wanted < 0) {
    resource->position = 0;
    result = wanted;
  } else if (wanted > size) {
    resource->position = size_t(size);
    result = size - wanted;  // both non-negative: no overflow
  } else {
    resource->position = size_t(wanted);
  }
  if (result < LONG_MIN) result = LONG_MIN;
  return long(result);
}

size_t TAV_MRead(void* buffer, size_t elementSize, size_t count, TAV_MemResource* resource) {
  if (!buffer || !resource || elementSize == 0 || count == 0 || !resource->data ||
      resource->size == 0)
    return 0;
  if (resource->position >= resource->size) {
    resource->position = resource->size;
    return 0;
  }
  const size_t left = resource->size - resource->position;
  size_t bytes = 0;
  // Size 10, position 4, elements of 4, count 3: 12 bytes exceed the 6 left, so 6 are copied, the
  // position reaches 10 and 1 is returned.
  if (__builtin_mul_overflow(elementSize, count, &bytes) || bytes > left) {
    bytes = left;
    count = bytes / elementSize;
  }
  memcpy(buffer, resource->data + resource->position, bytes);
  resource->position += bytes;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Built-in resources: the table replaces the program's "BIN" resources. Weak, so a program with
// resources of its own links its table in place of this empty one.

__attribute__((weak)) extern const TAV_BinResource tav_bin_resources[] = {{0, nullptr, 0}};

namespace {
const TAV_BinResource* FindBinResource(int id) {
  // The scan stops at the first entry with null data; with duplicate ids the first one wins.
  for (const TAV_BinResource* r = tav_bin_resources; r->data; ++r)
    if (r->id == id) return r;
  return nullptr;
}
}  // namespace

size_t TAV_ExtractBinResource(const unsigned char** data, int id) {
  if (!data) return 0;
  const TAV_BinResource* r = FindBinResource(id);
  // *data is cleared on a miss, so a stale pointer cannot pass for a resource.
  if (!r) {
    *data = nullptr;
    return 0;
  }
  *data = r->data;
  return r->size;
}

bool TAV_ExtractBinResource(TAV_MemResource* resource, int id) {
  if (!resource) return false;
  const TAV_BinResource* r = FindBinResource(id);
  // On a miss the resource is left as it was.
  if (!r) return false;
  // The resource points into the table without copying it, and the table lasts as long as the
  // program.
  resource->data = r->data;
  resource->size = r->size;
  resource->position = 0;
  return true;
}

// Only the caller's pointer is cleared; the table's bytes are never freed.
void TAV_DeleteBinResource(const unsigned char** data) {
  if (data) *data = nullptr;
}

void TAV_DeleteBinResource(TAV_MemResource* resource) {
  if (!resource) return;
  resource->data = nullptr;
  resource->size = 0;
  resource->position = 0;
}
