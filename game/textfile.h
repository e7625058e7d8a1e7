// Reading and writing whole files: text read at once (shader sources and other text), bounded
// binary reads of the game's small data files, and writes that replace a file whole. Leans on the
// engine's whole-file reader and file helpers.
#pragma once

#include <cstddef>
#include <vector>

// The whole file in text mode, NUL-terminated; null for a null path, a missing or empty file.
// The caller frees it with free().
char* textFileRead(const char* path);
// Writes text (created or truncated); true when every character was written.
bool textFileWrite(const char* path, const char* text);

// Reads at most `limit` bytes of a file into `out`; false when it cannot be opened. `cut` (when
// given) tells whether the file held more than `limit` bytes.
bool ReadFileBounded(const char* path, std::vector<unsigned char>& out, size_t limit, bool* cut = nullptr);
// Replaces a file whole: writes "<path>.tmp" and renames it over `path`. When any write, the close
// or the rename fails, the temporary file is removed, the old file stays as it was and the result
// is false.
bool WriteFileReplacing(const char* path, const void* data, size_t size);
