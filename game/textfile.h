// Reading and writing a whole text file (shader sources and other text read at once); leans on the
// engine's whole-file reader.
#pragma once

// The whole file in text mode, NUL-terminated; null for a null path, a missing or empty file.
// The caller frees it with free().
char* textFileRead(const char* path);
// Writes text (created or truncated); true when every character was written.
bool textFileWrite(const char* path, const char* text);
