// Helicopter types: the "vehicle.ini" definition of a type folder, and the loaders that bring its
// flight or menu models, normal maps and engine sounds into the global slots. The definition is a
// labelled-value file read line by line, so an over-long label or value is cut to its field and
// never shifts the values after it. Leans on the model record, the texture cache, the sound slots
// and the log.
#include <GL/glew.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "init.h"
#include "loading.h"
#include "startup.h"
#include "tav_sys.h"
#include "tav_gl.h"
#include "tav_sound_openal.h"
#include "tav_string.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

const int kValueCount = 26;
// Field widths of the file: the name keeps 24 characters, a value 9.
const size_t kNameSize = 25;
const size_t kValueSize = 10;

// Reads one whole line (any length, CR and LF stripped) and keeps at most size - 1 characters of
// it; false at the end of the file.
bool ReadField(FILE* file, char* out, size_t size) {
  char line[512];
  if (!TAV_ReadLine(line, sizeof(line), file)) return false;
  size_t n = strlen(line);
  while (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  snprintf(out, size, "%s", line);
  return true;
}

// Writes value number index (1..26) into the record; a value that is no number, or a whole number
// outside the int range, leaves its field.
void StoreValue(t_vehicle* v, int index, const char* text) {
  float f = 0;
  int i = 0;
  if (index == 1 || index == 10) {
    char* end = nullptr;
    errno = 0;
    const long l = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || l < INT_MIN || l > INT_MAX) {
      if (end != text) AddToLog("vehicle.ini: whole number out of range in value", index);
      return;
    }
    i = static_cast<int>(l);
  } else if (sscanf(text, "%f", &f) != 1 || !std::isfinite(f)) {
    // Not a number, or "nan"/"inf": a mass or offset like that would break the bodies.
    return;
  } else if (index == 16 && !(f >= -2147483648.0f && f < 2147483648.0f)) {
    AddToLog("vehicle.ini: engine sound out of range:", f);
    return;
  }
  switch (index) {
    case 1: v->start_kind = i; break;
    case 2: v->speed_scale = f; break;
    case 3: v->power_factor = f; break;
    case 4: v->mass = f; break;
    case 5: v->up_rotor_y = f; break;
    case 6: v->up_rotor_z = f; break;
    case 7: v->back_rotor_y = f; break;
    case 8: v->back_rotor_z = f; break;
    case 9: v->back_rotor_on = f != 0.0f; break;
    case 10: v->add_max = i; break;
    case 11: v->camera_dist = f; break;
    case 12: v->camera_offset[0] = f; break;
    case 13: v->camera_offset[1] = f; break;
    case 14: v->side_offset = f; break;
    case 15: v->back_rotor_reverse = f != 0.0f; break;
    case 16: v->engine_sound = (int32_t)f; break;
    case 17: v->cockpit_posit[0] = f; break;
    case 18: v->cockpit_posit[1] = f; break;
    case 19: v->cockpit_posit[2] = f; break;
    case 20: v->water_time = f; break;
    case 21: v->height = f; break;
    case 22: v->length = f; break;
    case 23: v->weight = f; break;
    case 24: v->speed = f; break;
    case 25: v->range = f; break;
    case 26: v->ceiling = f; break;
    default: break;
  }
}

// Loads one model file of the type folder into model, unloading what it held first when asked.
bool LoadModelFile(TAV_Ms3d_model* model, const char* path, bool unloadFirst) {
  if (unloadFirst && model->Loaded()) model->Unload(1);
  if (!model->Load(path, false)) return false;
  model->LoadTextures();
  return true;
}

void VehicleFolder(char* out, size_t size, int type, const char* file) {
  snprintf(out, size, "models/vehicles/vehicle%02d/%s", type, file);
}

// Unloads and reloads an add-on slot, logging with the add-on's number.
void LoadAddon(TAV_Ms3d_model* model, int type, int number, const char* file, bool reload) {
  char path[256];
  char text[64];
  VehicleFolder(path, sizeof(path), type, file);
  if (reload && model->num_vertices > 0) {
    model->Unload(1);
    snprintf(text, sizeof(text), "vehicle add%d unloaded", number);
    AddToLog(text);
  }
  bool ok = TAV_ExistFile(path) && LoadModelFile(model, path, false);
  snprintf(text, sizeof(text), ok ? "loaded vehicle add%d" : "not loaded vehicle add%d", number);
  AddToLog(text);
}

// One of the full-speed rotor or hook-gear models: replaced only when the new type has the file,
// so a type without one keeps the previous type's model.
void LoadSmooth(TAV_Ms3d_model* model, int type, int number, const char* file, bool reload) {
  char path[256];
  char text[64];
  VehicleFolder(path, sizeof(path), type, file);
  if (!TAV_ExistFile(path)) {
    snprintf(text, sizeof(text), "not loaded vehicle add%d", number);
    AddToLog(text);
    return;
  }
  if (reload && model->num_vertices > 0) {
    model->Unload(1);
    snprintf(text, sizeof(text), "vehicle add%d unloaded", number);
    AddToLog(text);
  }
  bool ok = LoadModelFile(model, path, false);
  snprintf(text, sizeof(text), ok ? "loaded vehicle add%d" : "not loaded vehicle add%d", number);
  AddToLog(text);
}

void ReplaceNormalMap(GLuint& id, int type, const char* file, const char* loaded,
                      const char* missing) {
  if (id) TAV_RemoveTexture(id);
  id = 0;
  char path[256];
  VehicleFolder(path, sizeof(path), type, file);
  if (TAV_ExistFile(path)) {
    id = TAV_LoadTexture(path);
    AddToLog(loaded);
  } else {
    AddToLog(missing);
  }
}

}  // namespace

int VehicleReadDefinition(FILE* file, t_vehicle* v) {
  if (!file || !v) return 0;
  char name[kNameSize];
  if (!ReadField(file, name, sizeof(name))) return 0;
  snprintf(v->name, sizeof(v->name), "%s", name);
  int read = 0;
  for (int i = 1; i <= kValueCount; i++) {
    char label[kValueSize + 1];
    char value[kValueSize];
    if (!ReadField(file, label, sizeof(label))) break;
    if (!ReadField(file, value, sizeof(value))) break;
    StoreValue(v, i, value);
    read++;
  }
  return read;
}

void LoadVehicleData(int slot, int type, bool place) {
  if (slot < 0 || slot >= 8) slot = 0;
  AddToLog("loaded vehicle data 1");
  char path[256];
  VehicleFolder(path, sizeof(path), type, "vehicle.ini");
  FILE* file = fopen(path, "r");
  if (!file) {
    AddToLog("no vehicle.ini");
    // Without its type the game cannot go on; the non-zero code tells the failure apart.
    exit(1);
  }
  t_vehicle* v = &vehicle[slot];
  int read = VehicleReadDefinition(file, v);
  fclose(file);
  if (read < kValueCount) AddToLog("vehicle.ini is short, values read:", read);

  if (place) {
    if (v->start_kind == 0) {  // the helicopter's own start, not the pilot's beside it
      v->posit[0] = mapstartx;
      v->posit[2] = mapstartz;
    } else if (v->start_kind == 1) {
      v->posit[0] = 1;
      v->posit[1] = 0;
      v->posit[2] = 1;
    }
  }

  HelicopterUnloadDefinition();
  VehicleFolder(path, sizeof(path), type, "vehicle_phy.ini");
  HelicopterLoadDefinition(path);
  AddToLog("loaded vehicle data 2");
}

void LoadVehicleModel(int type, bool reload, int slot) {
  if (slot < 0 || slot >= 8) slot = 0;
  int n = vehicle[slot].add_max;
  char path[256];
  AddToLog("loaded vehicle 1", type);

  if (reload && m_model[0].num_vertices > 0) m_model[0].Unload(1);
  VehicleFolder(path, sizeof(path), type,
                g_heli_alternative_skin ? "vehicle_alt.ms3d" : "vehicle.ms3d");
  if (!TAV_ExistFile(path) || !LoadModelFile(&m_model[0], path, false))
    AddToLog("vehicle model not found");
  loadingtab();

  if (n > 2) {
    LoadAddon(&m_model[3], type, 3, "vehicle_add3.ms3d", reload);
    loadingtab();
  }
  if (n > 0) {
    LoadAddon(&m_model[1], type, 1, "vehicle_add1.ms3d", reload);
    m_model[1].SetWeightAnimation(false);
    loadingtab();
    LoadSmooth(&g_model_smooth_rotor, type, 5, "vehicle_add5.ms3d", reload);
    loadingtab();
    LoadSmooth(&g_model_smooth_back_rotor, type, 7, "vehicle_add7.ms3d", reload);
    loadingtab();
    LoadSmooth(&g_model_smooth_back_rotor_add, type, 8, "vehicle_add8.ms3d", reload);
    loadingtab();
    LoadSmooth(&g_model_rope_stuff, type, 9,
               g_heli_alternative_skin ? "vehicle_add9_alt.ms3d" : "vehicle_add9.ms3d", reload);
    loadingtab();
    LoadSmooth(&g_model_smooth_rotor_add, type, 6, "vehicle_add6.ms3d", reload);
    loadingtab();
    if (n > 1) {
      LoadAddon(&m_model[2], type, 2, "vehicle_add2.ms3d", reload);
      m_model[2].SetWeightAnimation(false);
      loadingtab();
    }
    if (n > 3) {
      LoadAddon(&m_model[4], type, 4, "vehicle_add4.ms3d", reload);
      loadingtab();
    }
  }

  ReplaceNormalMap(vehnormal, type, "material_NRM.png", "vehicle normalmap loaded",
                   "vehicle normalmap not loaded");
  ReplaceNormalMap(vehnormalint, type, "interior_NRM.png", "interior normalmap loaded",
                   "interior normalmap not loaded");
  AddToLog("loaded vehicle materials");

  const char* outside = "sfx/heliheavy.wav";
  const char* inside = "sfx/heliheavylow.wav";
  if (vehicle[slot].engine_sound == 0) {
    outside = "sfx/helilight.wav";
    inside = "sfx/helilightlow.wav";
  } else if (vehicle[slot].engine_sound == 1) {
    outside = "sfx/helimedium.wav";
    inside = "sfx/helimediumlow.wav";
  }
  TAV_FreeSound(sfx[3]);
  TAV_FreeSound(sfx[17]);
  char sound[64];
  snprintf(sound, sizeof(sound), "%s", outside);
  sfx[3] = TAV_LoadSound(sound);
  TAV_LoopSound(sfx[3]);
  snprintf(sound, sizeof(sound), "%s", inside);
  sfx[17] = TAV_LoadSound(sound);
  TAV_LoopSound(sfx[17]);
  AddToLog("loaded vehicle sounds");
}

void LoadVehicleModelForMenu(int type, bool reload, int slot) {
  if (slot < 0 || slot >= 8) slot = 0;
  char path[256];
  if (reload && m_model[0].num_vertices > 0) m_model[0].Unload(1);
  VehicleFolder(path, sizeof(path), type,
                g_heli_alternative_skin ? "vehicle_menu_alt.ms3d" : "vehicle_menu.ms3d");
  if (!TAV_ExistFile(path) || !LoadModelFile(&m_model[0], path, false))
    AddToLog("no menu vehicle file");
  int n = vehicle[slot].add_max;
  static const char* kMenuAddon[3] = {"vehicle_add1_menu.ms3d", "vehicle_add2_menu.ms3d",
                                      "vehicle_add3_menu.ms3d"};
  for (int i = 0; i < 3 && i < n; i++) {
    VehicleFolder(path, sizeof(path), type, kMenuAddon[i]);
    LoadModelFile(&m_model[1 + i], path, reload && m_model[1 + i].num_vertices > 0);
  }
  if (vehnormal) TAV_RemoveTexture(vehnormal);
  if (vehnormalint) TAV_RemoveTexture(vehnormalint);
  VehicleFolder(path, sizeof(path), type, "lowmaterial_NRM.png");
  vehnormal = TAV_LoadTexture(path);
  VehicleFolder(path, sizeof(path), type, "interiorlow_NRM.png");
  vehnormalint = TAV_LoadTexture(path);
  AddToLog("loaded vehicle 2");
}
