// Material textures of the model: loading every texture slot through the texture cache, the
// two-stage surface path (decode first, upload later) and replacement of a colour texture. Every
// owned, non-zero slot holds exactly one cache reference; the combined "#mask" colour texture is
// entered into the cache under the names of its two images so that it is shared and counted like
// any other. Leans on the texture cache (tav_gl), the image readers (tav_image) and TAV_Delay.
#include "TAV_Ms3d_model_texture.h"

#include <GL/glew.h>

#include <cstring>
#include <string>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_internal.h"
#include "tav_gl.h"
#include "tav_image.h"
#include "tav_sys.h"

namespace {

tav_ms3d::SurfaceDelay g_surface_delay = nullptr;

void SurfaceWait(unsigned ms) {
  if (g_surface_delay) g_surface_delay(ms);
  else TAV_Delay(ms);
}

// Slots in load order: colour, alpha map, units 2, 3, 4, 5, then unit 1.
const int kLoadOrder[TAV_MS3D_SLOTS] = {TAV_MS3D_SLOT_TEXTURE, TAV_MS3D_SLOT_ALPHAMAP,
                                        TAV_MS3D_SLOT_UNIT2,   TAV_MS3D_SLOT_UNIT3,
                                        TAV_MS3D_SLOT_UNIT4,   TAV_MS3D_SLOT_UNIT5,
                                        TAV_MS3D_SLOT_UNIT1};

// The slot's name resolved against the model's folder (new[] string); null for an empty name.
char* Resolve(const char* name, const char* modelPath) {
  char* out = nullptr;
  TAV_Ms3d_model::PrepareFilePath(out, name, modelPath);
  return out;
}

// Length of the folder part of a model path, as the path resolution counts it.
size_t FolderLength(const char* modelPath) {
  if (!modelPath) return 0;
  const char* slash = strrchr(modelPath, '/');
  if (!slash) slash = strrchr(modelPath, '\\');
  return slash ? static_cast<size_t>(slash - modelPath) + 1 : 0;
}

// The slot name that resolves to `path` for this model: the part after the model's folder when
// the path lies in it; else, when both are relative or both absolute, a climb ("../" per level)
// from the model's folder to the folder they share, followed by the rest of the path; else the
// path itself.
char* NameForPath(const char* path, const char* modelPath) {
  const size_t folder = FolderLength(modelPath);
  if (folder && strncmp(path, modelPath, folder) == 0 && path[folder])
    return tav_ms3d::CopyString(path + folder);
  const std::string dir(modelPath ? modelPath : "", folder);
  if (folder && (path[0] == '/') == (dir[0] == '/') && dir.find('\\') == std::string::npos) {
    size_t shared = 0;  // length of the leading folders both have, up to and including a '/'
    for (size_t i = 0; i < folder && path[i] == dir[i]; i++)
      if (dir[i] == '/') shared = i + 1;
    std::string climb;
    bool ok = true;
    for (size_t i = shared; i < dir.size() && ok;) {
      size_t j = dir.find('/', i);
      if (j == std::string::npos) j = dir.size();
      const std::string level = dir.substr(i, j - i);
      if (level == "..") ok = false;  // a level that cannot be climbed back by name
      else if (!level.empty() && level != ".") climb += "../";
      i = j + 1;
    }
    if (ok) return tav_ms3d::CopyString((climb + (path + shared)).c_str());
  }
  return tav_ms3d::CopyString(path);
}

// The colour of one image with the alpha of another. Built once per pair of files and then shared
// through the cache under a name made of both, so that clones and other models can hold it.
unsigned LoadMaskTexture(const char* colourPath, const char* alphaPath) {
  const std::string key = std::string("#mask:") + colourPath + "|" + alphaPath;
  if (TAV_TextureManager) {
    const t_data* entry = TAV_TextureManager->find(key.c_str());
    if (entry && entry->id != 0 && TAV_TextureManager->clone(key.c_str())) return entry->id;
  }
  unsigned id = TAV_LoadTextureAlpha(colourPath, alphaPath);
  if (id != 0 && TAV_TextureManager) TAV_TextureManager->insert(key.c_str(), id);
  return id;
}

// Gives up the slot's reference (when it owns one) after it took a new one.
void ReleaseIfOwned(unsigned previous) {
  if (previous != 0) TAV_RemoveTexture(previous);
}

// Turns the slot's decoded surface into its texture, named `path` in the cache, and lets the
// surface go.
void UploadSurface(ms3d_material_t& m, int slot, const char* path) {
  uint32_t& id = m.SlotId(slot);
  const unsigned previous = m.texture_owned[slot] ? id : 0;
  id = TAV_GenerateTexture(path, m.surfaces[slot]);
  m.texture_owned[slot] = id != 0;
  ReleaseIfOwned(previous);
  TAV_FreeSurface(m.surfaces[slot]);
  m.surfaces[slot] = nullptr;
  m.surface_state[slot] = 2;
}

}  // namespace

void tav_ms3d::SetSurfaceDelay(SurfaceDelay delay) { g_surface_delay = delay; }

bool tav_ms3d::HoldTexture(unsigned id) {
  if (id == 0 || !TAV_TextureManager) return false;
  for (size_t i = 0; i < TAV_TextureManager->size(); i++) {
    const t_data* entry = TAV_TextureManager->at(i);
    // Names are unique in the cache, so the name leads back to this very entry.
    if (entry->refcount != 0 && entry->id == id) return TAV_TextureManager->clone(entry->name);
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Model and level-of-detail walks
// ---------------------------------------------------------------------------------------------

namespace {

// Runs a walk on the levels of detail of a model that uses them.
void EachLod(TAV_Ms3d_model& model, void (TAV_Ms3d_model::*walk)()) {
  if (model.has_lods && model.lods)
    for (int i = 0; i < model.num_lods; i++) (model.lods[i].*walk)();
}

}  // namespace

void TAV_Ms3d_model::LoadTextures() {
  BaseLoadTextures();
  EachLod(*this, &TAV_Ms3d_model::LoadTextures);
}

void TAV_Ms3d_model::FreeTextures() {
  BaseFreeTextures();
  // Whatever levels the model holds give their textures back, used or not.
  if (lods)
    for (int i = 0; i < num_lods; i++) lods[i].FreeTextures();
}

void TAV_Ms3d_model::LoadSurfaces() {
  BaseLoadSurfaces();
  EachLod(*this, &TAV_Ms3d_model::LoadSurfaces);
}

void TAV_Ms3d_model::FreeSurfaces() {
  BaseFreeSurfaces();
  EachLod(*this, &TAV_Ms3d_model::FreeSurfaces);
}

void TAV_Ms3d_model::GenerateTextures() {
  BaseGenerateTextures();
  EachLod(*this, &TAV_Ms3d_model::GenerateTextures);
}

void TAV_Ms3d_model::DynamicGenerateTextures() {
  BaseDynamicGenerateTextures();
  EachLod(*this, &TAV_Ms3d_model::DynamicGenerateTextures);
}

// ---------------------------------------------------------------------------------------------
// Direct path
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::BaseLoadTextures() {
  auto stop = [this]() { return abort_textures || g_ms3d_data.force_return; };
  if (stop() || !materials) return;
  for (int mi = 0; mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot : kLoadOrder) {
      const char* name = m.SlotName(slot);
      if (!name) continue;
      if (stop()) return;
      char* path = Resolve(name, file_path);
      if (!path) continue;
      uint32_t& id = m.SlotId(slot);
      const unsigned previous = m.texture_owned[slot] ? id : 0;
      bool loaded = true;
      unsigned fresh = 0;
      if (slot == TAV_MS3D_SLOT_TEXTURE && (m.comment_flags & TAV_MS3D_MAT_MASK)) {
        // Without an alpha-map name a "#mask" colour slot is left as it is.
        char* alphaPath = Resolve(m.alphamap, file_path);
        if (alphaPath) fresh = LoadMaskTexture(path, alphaPath);
        else loaded = false;
        delete[] alphaPath;
      } else {
        fresh = TAV_LoadTexture(path);
      }
      delete[] path;
      if (loaded) {
        glFlush();
        id = fresh;
        m.texture_owned[slot] = fresh != 0;
        ReleaseIfOwned(previous);
      }
      if (stop()) return;
    }
  }
}

void TAV_Ms3d_model::BaseFreeTextures() {
  for (int mi = 0; materials && mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot = 0; slot < TAV_MS3D_SLOTS; slot++) {
      uint32_t& id = m.SlotId(slot);
      if (id != 0 && m.texture_owned[slot]) {
        TAV_RemoveTexture(id);
        id = 0;
      } else if (slot == TAV_MS3D_SLOT_TEXTURE) {
        id = 0;  // someone else's texture: forgotten, not released
      }
      m.texture_owned[slot] = 0;
    }
  }
  surface_state = 0;
}

// ---------------------------------------------------------------------------------------------
// Two-stage path
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::BaseLoadSurfaces() {
  if (!materials || num_materials == 0) return;
  for (int mi = 0; mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot : kLoadOrder) {
      char* path = Resolve(m.SlotName(slot), file_path);
      if (!path) continue;
      SurfaceWait(1000);
      if (m.surfaces[slot]) TAV_FreeSurface(m.surfaces[slot]);
      m.surfaces[slot] = TAV_LoadImage(path);
      m.surface_state[slot] = 1;
      delete[] path;
    }
  }
  surface_state = 1;
}

void TAV_Ms3d_model::BaseFreeSurfaces() {
  for (int mi = 0; materials && mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot = 0; slot < TAV_MS3D_SLOTS; slot++) {
      if (!m.surfaces[slot]) continue;
      TAV_FreeSurface(m.surfaces[slot]);
      m.surfaces[slot] = nullptr;
      m.surface_state[slot] = 0;
    }
  }
  surface_state = 0;
}

void TAV_Ms3d_model::BaseGenerateTextures() {
  for (int mi = 0; materials && mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot : kLoadOrder) {
      if (!m.surfaces[slot]) continue;
      char* path = Resolve(m.SlotName(slot), file_path);
      if (path) UploadSurface(m, slot, path);
      delete[] path;
    }
  }
  surface_state = 2;
}

void TAV_Ms3d_model::BaseDynamicGenerateTextures() {
  if (!materials || num_materials == 0 || ready_state == 0 || surface_state == 2) return;
  bool waiting = false;
  for (int mi = 0; mi < num_materials; mi++) {
    ms3d_material_t& m = materials[mi];
    for (int slot : kLoadOrder) {
      if (!m.surfaces[slot] || m.surface_state[slot] != 1) continue;
      char* path = Resolve(m.SlotName(slot), file_path);
      if (path) UploadSurface(m, slot, path);
      delete[] path;
    }
    for (int slot = 0; slot < TAV_MS3D_SLOTS; slot++)
      if (m.surface_state[slot] == 1) waiting = true;
  }
  if (!waiting && surface_state == 1) surface_state = 2;
}

// ---------------------------------------------------------------------------------------------
// Replacement of the colour texture
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::ReplaceTexture(ms3d_material_t* material, const char* path) {
  if (!material || !path || !path[0]) return;
  const unsigned id = TAV_LoadTexture(path);
  if (id == 0) return;
  const unsigned previous = material->texture_owned[TAV_MS3D_SLOT_TEXTURE] ? material->texture_id : 0;
  material->texture_id = id;
  material->texture_owned[TAV_MS3D_SLOT_TEXTURE] = 1;
  // The slot's name follows the texture it now holds, so a reload or a clone means the same file.
  delete[] material->texture;
  material->texture = NameForPath(path, file_path);
  ReleaseIfOwned(previous);
}

void TAV_Ms3d_model::ReplaceTexture(ms3d_material_t* material, unsigned id) {
  // The slot's own texture handed back to it would otherwise be released under its feet.
  if (!material || id == 0 || id == material->texture_id) return;
  const unsigned previous = material->texture_owned[TAV_MS3D_SLOT_TEXTURE] ? material->texture_id : 0;
  material->texture_id = id;
  material->texture_owned[TAV_MS3D_SLOT_TEXTURE] = 0;
  ReleaseIfOwned(previous);
}

void TAV_Ms3d_model::ReplaceSurface(ms3d_material_t* material, const char* path) {
  if (!material || !path) return;
  TAV_surface*& surface = material->surfaces[TAV_MS3D_SLOT_TEXTURE];
  if (surface) {
    TAV_FreeSurface(surface);
    surface = nullptr;
    material->surface_state[TAV_MS3D_SLOT_TEXTURE] = 0;
  }
  surface = path[0] ? TAV_LoadImage(path) : nullptr;
  if (!surface) return;
  material->surface_state[TAV_MS3D_SLOT_TEXTURE] = 1;
  surface_state = 1;
  // The surface becomes a texture under the slot's name: name it after the new image.
  delete[] material->texture;
  material->texture = NameForPath(path, file_path);
}
