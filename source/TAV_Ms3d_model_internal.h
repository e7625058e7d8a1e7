// Helpers shared by the model module's source files (not part of the engine's interface): path
// splitting for side files and level-of-detail files, owned string copies, the buffer-object
// helpers and the steps the two model readers (MS3D and G3d) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class TAV_Ms3d_model;
struct ms3d_group_t;
struct ms3d_material_t;

namespace tav_ms3d {

// Folder (with its last '/', '\' or ':') and bare file name (no folder, no extension) of a path.
void SplitModelPath(const char* path, std::string& folder, std::string& name);

// The stencil-shadow cache file of a model file: its folder, "/", its bare name and
// "_data.cache"; a path without a folder gives the bare name and "_data.cache".
std::string ShadowCachePath(const char* modelPath);

// The defaults a group and a material get before a reader fills them in.
void SetGroupDefaults(ms3d_group_t& g, TAV_Ms3d_model* model);
void SetMaterialDefaults(ms3d_material_t& m);

// Before a read: a record that holds a model is emptied first, so nothing it owned leaks; then
// it is cleared with its busy byte kept and threaded_load set.
void EmptyForRead(TAV_Ms3d_model& m, bool threaded);

// After a failed read: releases what the read allocated (no render arrays exist yet, so no GL
// call) and leaves the record cleared with its busy byte kept.
void DropPartialRead(TAV_Ms3d_model& m);

// After a good read: the record takes the module switches (buffer objects, transitions, skinning
// mode, a joint matrix table for GPU skinning) and the depth-mask mode 0.
void TakeModuleSwitches(TAV_Ms3d_model& m);

// Last step of a read: the skeleton and the render arrays, with ready_state as drawing expects it
// (2 once the buffers are built, 1 for client arrays or while a threaded upload waits).
void BuildRenderState(TAV_Ms3d_model& m, bool threaded);

// GL buffer objects of the model: a new buffer holding bytes of data, and the deletion of a
// named one (its name set to 0; true when there was one).
uint32_t UploadBuffer(unsigned target, const void* data, size_t bytes, unsigned usage);
bool DeleteBuffer(uint32_t& name);

// A new[] copy of text (null for null).
inline char* CopyString(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text);
  char* out = new char[n + 1];
  memcpy(out, text, n + 1);
  return out;
}

}  // namespace tav_ms3d
