// Reading and writing whole files; reading text leans on the engine's whole-file reader so the
// engine and the game share one implementation, the replacing writer on the engine's rename.
#include "textfile.h"

#include <cstdio>
#include <cstring>

#include "tav_string.h"
#include "tav_sys.h"

char* textFileRead(const char* path) { return TAV_TextFileRead(path, "rt"); }

bool textFileWrite(const char* path, const char* text) {
  if (!path || !text) return false;
  FILE* f = fopen(path, "w");
  if (!f) return false;
  const size_t length = strlen(text);
  bool ok = fwrite(text, 1, length, f) == length;
  // A failing close counts as failure, since buffered data is written then.
  if (fclose(f) != 0) ok = false;
  return ok;
}

bool ReadFileBounded(const char* path, std::vector<unsigned char>& out, size_t limit, bool* cut) {
  out.clear();
  if (cut) *cut = false;
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return false;
  unsigned char chunk[4096];
  size_t got;
  bool more = false;
  while (!more && (got = fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Takes only the room left under `limit`; with limit 5000 the first 4096-byte chunk is taken
    // whole, the second yields 904 of its 4096, so `more` becomes true.
    size_t take = got < limit - out.size() ? got : limit - out.size();
    out.insert(out.end(), chunk, chunk + take);
    // When the data fills `limit` exactly, one extra byte is probed, so a file of exactly `limit`
    // bytes reports no cut.
    more = take < got || (out.size() >= limit && fgetc(f) != EOF);
  }
  if (cut) *cut = more;
  fclose(f);
  return true;
}

bool WriteFileReplacing(const char* path, const void* data, size_t size) {
  if (!path || (size > 0 && !data)) return false;
  char temp[TAV_MAX_PATH + 8];
  int n = snprintf(temp, sizeof temp, "%s.tmp", path);
  // A truncated temporary name is refused rather than written.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof temp) return false;
  FILE* f = fopen(temp, "wb");
  if (!f) return false;
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  // The call comes before `&& ok` so the flush and close still run after a failed write.
  ok = fflush(f) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (ok) ok = TAV_RenameFile(temp, path);
  if (!ok) TAV_DeleteFile(temp);
  return ok;
}
