// Helpers shared by the model module's source files (not part of the engine's interface): path
// splitting for side files and level-of-detail files, and owned string copies.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace tav_ms3d {

// Folder (with its last '/', '\' or ':') and bare file name (no folder, no extension) of a path.
void SplitModelPath(const char* path, std::string& folder, std::string& name);

// The stencil-shadow cache file of a model file: its folder, "/", its bare name and
// "_data.cache"; a path without a folder gives the bare name and "_data.cache".
std::string ShadowCachePath(const char* modelPath);

// A new[] copy of text (null for null).
inline char* CopyString(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text);
  char* out = new char[n + 1];
  memcpy(out, text, n + 1);
  return out;
}

}  // namespace tav_ms3d
