// Reading and writing a whole text file; reading leans on the engine's whole-file reader so the
// engine and the game share one implementation.
#include "textfile.h"

#include <cstdio>
#include <cstring>

#include "tav_string.h"

char* textFileRead(const char* path) { return TAV_TextFileRead(path, "rt"); }

bool textFileWrite(const char* path, const char* text) {
  if (!path || !text) return false;
  FILE* f = fopen(path, "w");
  if (!f) return false;
  const size_t length = strlen(text);
  bool ok = fwrite(text, 1, length, f) == length;
  if (fclose(f) != 0) ok = false;
  return ok;
}
