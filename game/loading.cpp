// The global asset tables and their loader: sound effects, music, texture slots, the fixed
// models, and the model-list reader for the global and per-map lists. Leans on the texture
// cache, the sound module, the model record, the ship and joint-light services of the mission
// module, the collision flags of the physics module and the loading screen.
#include "loading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "buildings.h"
#include "init.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "startup.h"
#include "vehicles.h"
#include "tav.h"
#include "tav_gl.h"

// Music slots: loading() fills 0..8 from its kMusic table. Slots 0..6 loop, while 7 and 8 play
// once.
TAV_Sound music[MAX_MUSIC];
// Sound effect slots filled from the kSfx table in loading(). Step 3 gives every slot a volume,
// including slots the table does not name and which load nothing.
TAV_Sound sfx[MAX_SFX];
// Texture ids by slot, where 0 means not loaded. C_LoadTexture returns 0 for a missing file, and
// RemoveTex resets a freed slot to 0.
GLuint gTexture[MAX_TEXTURES];
// Set for the slots the global list loaded, so UnloadForList keeps them when a per-map list is
// read. Step 6 of loading() clears all flags before the global list.
bool global_m_model[MAX_MODELS];
bool global_b_model[MAX_MODELS];
// One past the highest building slot ever loaded. It only grows: loading slot 12 after slot 40
// keeps it at 41.
int g_last_buildind_index = 0;
// Rows of four numbers from "#helipad_light" lines. g_helipad_light_num is one past the highest
// row set, and it is reset to 0 before each list.
float g_helipad_light[MAX_HELIPAD_LIGHTS][4];
int g_helipad_light_num = 0;
// The four numbers of the last "#workstation" line read.
float g_workstation[4] = {0, 0, 0, 0};
// Set by a "#SetLOD" line and handed to the LOD switch before every list model load and to
// ShipLoadData. It therefore acts only on lines after it, and it persists into later lists.
bool tav_set_lod = false;

TAV_Ms3d_model g_model_skysphere, g_model_defaultdisk, g_model_defaultsphere,
    g_model_defaultsmallsphere;
TAV_Ms3d_model c_model[4];
TAV_Ms3d_model menu_model[7];

GLuint loadingTexture = 0, ssao_texture_noise = 0;
GLuint g_gui_border_l = 0, g_gui_border_r = 0, g_gui_border_u = 0, g_gui_border_d = 0,
       g_gui_border_c = 0, g_gui_border_ld = 0, g_gui_border_lu = 0, g_gui_border_rd = 0,
       g_gui_border_ru = 0;
GLuint gt_flight = 0, gt_door = 0, gt_landing = 0, gt_put = 0, gt_sight = 0;
GLuint gt_map_arrow = 0, gt_map_target = 0, gt_map_target_dir = 0, gt_map_heli_target = 0;
GLuint gt_heightmap = 0;
GLuint grasstexture = 0, terrainnormaltexture = 0, rocktexture = 0, rocknormaltexture = 0,
       sandtexture = 0, roadmaptexture = 0, dirttexture = 0, dirtnormaltexture = 0, grassdecal = 0,
       treesdecal = 0, detailtexture = 0, detailNtexture = 0, groundtexture = 0, minimaptex = 0,
       shotstexture = 0;
GLuint terrainnormalroadtexture = 0, dirtrocknormaltexture = 0;

namespace {

// Line buffer of ReadKeywordLines, terminator included, so at most 255 characters of a line are
// kept.
constexpr int kLineSize = 256;

// The words of one line, freed on scope exit.
struct Words {
  // Word array owned by this object; n is the count TAV_ExtractArgLine returned.
  char** w = nullptr;
  int n = 0;
  explicit Words(const char* line) { n = TAV_ExtractArgLine(line, &w); }
  ~Words() {
    if (w) TAV_FreeArgLine(w, n);
  }
  // Copying is deleted so the destructor frees the words exactly once.
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
};

// Logs format with path as its one %s, the path cut to 239 characters: a 500-character path
// appears by its first 239, and a null path as an empty string.
void LogPath(const char* format, const char* path) {
  // Long paths are shortened so the line stays within the log's bound.
  char shortPath[240];
  const size_t n = path ? strnlen(path, sizeof(shortPath) - 1) : 0;
  if (n) memcpy(shortPath, path, n);
  shortPath[n] = '\0';
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof(line), format, shortPath);
  AddToLog(line);
}

// A keyword line whose index lies outside its table, or that lacks arguments, is ignored.
bool IndexIn(const Words& words, int needed, int low, int high, int& index) {
  // needed counts the keyword itself: "#b_model 12 models/x.ms3d" has n = 3, so a three-word line
  // carries an index and a path.
  if (words.n < needed) {
    LogPath("model list: missing arguments in a %s line", words.w[0]);
    return false;
  }
  // atoi gives 0 for a non-number, which fails a low bound of 1 and is logged like any
  // out-of-range index.
  index = atoi(words.w[1]);
  if (index < low || index > high) {
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof(line), "model list: %s index %d outside %d..%d", words.w[0], index, low,
             high);
    AddToLog(line);
    return false;
  }
  return true;
}

// Every list load first sets the LOD switch from tav_set_lod. A failed load is only logged;
// textures are still requested and the loading screen still advances.
void LoadListModel(TAV_Ms3d_model& model, const char* path, bool textures) {
  TAV_Ms3d_EnableLOD(tav_set_lod);
  if (!model.Load(path, false)) LogPath("model %s not loaded", path);
  if (textures) model.LoadTextures();
  loadingtab();
}

void LoadBuildingModel(int i, const char* path, bool global) {
  if (i >= g_last_buildind_index) g_last_buildind_index = i + 1;
  TAV_BuildingData& data = g_building_data[i];
  // The defaults are reset before loading, so a slot reused by another list does not keep the
  // flags of its previous model.
  data.alpha_zero = false;
  data.nodetail = 0.0f;
  data.mass = 0.0f;
  data.strength = 0.0f;
  data.collision = -1;
  data.anim_speed = 0.01f;
  TAV_Ms3d_model& model = b_model[i];
  LoadListModel(model, path, true);
  if (model.IsAnimation()) {
    model.StartAnimation(1.0f);
    model.SetLoopAnimation(true);
  }
  if (model.comment) {
    if (strstr(model.comment, "#alpha_zero")) data.alpha_zero = true;
    if (strstr(model.comment, "#nodetail")) data.nodetail = 1.0f;
    // The word after "#anim_speed", matched case-insensitively, becomes the speed: "#anim_speed
    // 0.05" gives 0.05. Without a following word the default 0.01 stays.
    if (strstr(model.comment, "#anim_speed")) {
      Words words(model.comment);
      for (int k = 0; k + 1 < words.n; k++) {
        if (strcasecmp(words.w[k], "#anim_speed") == 0) {
          data.anim_speed = static_cast<float>(atof(words.w[k + 1]));
          break;
        }
      }
    }
  }
  TAV_CreateCollisionFlag(&data, &model);
  data.smoke_joint = model.FindJointByName("#smoke");
  // smoke_type is read only when the joint is found and carries a comment; otherwise it keeps its
  // earlier value.
  if (data.smoke_joint >= 0) {
    const char* comment = model.GetJointComment(data.smoke_joint);
    if (comment) data.smoke_type = atoi(comment);
  }
  // The flag is only ever set here. loading() clears every flag before the global list.
  if (global) global_b_model[i] = true;
  AssignJointFlare(&data.joint_flare, &model);
}

// user is the address of the bool that TAV_LoadModelList passes to ReadKeywordLines, and it is
// valid for the length of that read.
void ModelListLine(char* line, int length, void* user) {
  TAV_LoadModel(line, length, *static_cast<bool*>(user));
}

// A global list unloads every model slot, while a per-map list keeps the slots flagged global.
// Ship models are unloaded in both cases.
void UnloadForList(bool global) {
  for (auto& ship : g_ship) ship.model.Unload(0);
  for (int i = 0; i < MAX_MODELS; i++) {
    if (global || !global_m_model[i]) m_model[i].Unload(0);
    if (global || !global_b_model[i]) b_model[i].Unload(0);
  }
}

// Upload state used for list models and most textures: switch 0 on, mipmapped minification, repeat
// wrap.
void SetStandardUpload() {
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  TAV_SetWrap(GL_REPEAT);
}

// Zeroing the id makes a second free of the same slot do nothing.
void RemoveTex(GLuint& id) {
  if (id) TAV_RemoveTexture(id);
  id = 0;
}

}  // namespace

// Calls handle once per line; a newline, a 0xFF byte or the end of the file ends a line. The end
// of the file always yields a last call, even with an empty line, so handlers must accept length
// 0. Returns false only for a null path or handler, or a file that will not open.
bool ReadKeywordLines(const char* path, void (*handle)(char* line, int length, void* user),
                      void* user) {
  if (!path || !handle) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  char line[kLineSize];
  int length = 0;
  for (;;) {
    const int c = fgetc(f);
    if (c == EOF || c == '\n' || c == 0xFF) {
      line[length] = '\0';
      // A carriage return before the newline belongs to the line end, not the line.
      if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
      handle(line, length, user);
      length = 0;
      if (c == EOF) break;
      continue;
    }
    if (length < kLineSize - 1) line[length++] = static_cast<char>(c);  // longer lines are cut
  }
  fclose(f);
  return true;
}

// Lines shorter than two characters and unknown keywords do nothing. Keywords compare
// case-insensitively, so "#M_MODEL 5 a.ms3d" loads m_model slot 5 with its textures.
void TAV_LoadModel(char* line, int length, bool global) {
  if (!line || length < 2) return;
  Words words(line);
  if (words.n < 1) return;
  const char* key = words.w[0];
  int i = 0;
  if (strcasecmp(key, "#m_model") == 0) {
    // Slot 0 of the m and b tables is never filled by a list, because indices start at 1.
    if (!IndexIn(words, 3, 1, MAX_MODELS - 1, i)) return;
    LoadListModel(m_model[i], words.w[2], true);
    if (global) global_m_model[i] = true;
  } else if (strcasecmp(key, "#b_model") == 0) {
    if (!IndexIn(words, 3, 1, MAX_MODELS - 1, i)) return;
    LoadBuildingModel(i, words.w[2], global);
  } else if (strcasecmp(key, "#s_model") == 0) {
    if (!IndexIn(words, 3, 0, MAX_SHIPS_IN_LIST - 1, i)) return;
    ShipLoadData(i, words.w[2], tav_set_lod);
  } else if (strcasecmp(key, "#s_actor") == 0) {
    if (!IndexIn(words, 3, 0, MAX_ACTOR_SOURCES - 1, i)) return;
    LoadListModel(g_actor_source[i], words.w[2], true);
  } else if (strcasecmp(key, "#s_animation") == 0) {
    if (!IndexIn(words, 3, 0, MAX_ANIMATION_SOURCES - 1, i)) return;
    LoadListModel(g_actor_animation_source[i], words.w[2], false);
  } else if (strcasecmp(key, "#helipad_light") == 0) {
    if (!IndexIn(words, 6, 0, MAX_HELIPAD_LIGHTS - 1, i)) return;
    // "#helipad_light 2 a b c d" fills row 2 with the four numbers and raises the count to at
    // least 3.
    for (int k = 0; k < 4; k++) g_helipad_light[i][k] = static_cast<float>(atof(words.w[2 + k]));
    if (g_helipad_light_num < i + 1) g_helipad_light_num = i + 1;
  } else if (strcasecmp(key, "#workstation") == 0) {
    if (words.n < 5) {
      AddToLog("model list: missing arguments in a #workstation line");
      return;
    }
    for (int k = 0; k < 4; k++) g_workstation[k] = static_cast<float>(atof(words.w[1 + k]));
  } else if (strcasecmp(key, "#SetLOD") == 0) {
    if (words.n < 2) {
      AddToLog("model list: missing arguments in a #SetLOD line");
      return;
    }
    // Any nonzero integer turns LOD on; "0" or a non-number turns it off.
    tav_set_lod = atoi(words.w[1]) != 0;
  }
}

// The file is opened once only as a test. A missing list is therefore logged and leaves the loaded
// models in place instead of unloading them first.
bool TAV_LoadModelList(const char* path, bool global) {
  if (!path) return false;
  FILE* probe = fopen(path, "rb");
  if (!probe) {
    LogPath("model list %s not found", path);
    return false;
  }
  fclose(probe);
  UnloadForList(global);
  return ReadKeywordLines(path, ModelListLine, &global);
}

// Both kinds start with no helipad lights and the standard upload state. A per-map list loads with
// upload switch 4 on, and it is turned off again afterwards.
void TAV_LoadList(const char* path, bool global) {
  g_helipad_light_num = 0;
  SetStandardUpload();
  if (global) {
    TAV_LoadModelList(path, true);
  } else {
    TAV_Enable(4);
    TAV_LoadModelList(path, false);
    TAV_Disable(4);
  }
}

// A missing file is logged and gives texture id 0 without calling the loader.
GLuint C_LoadTexture(const char* path) {
  if (path && TAV_ExistFile(path)) return TAV_LoadTexture(path);
  LogPath("texture %s not found", path);
  return 0;
}

// Same test for sounds; a missing file gives an empty sound.
TAV_Sound C_LoadSound(const char* path) {
  if (path && TAV_ExistFile(path)) return TAV_LoadSound(path);
  LogPath("sound %s not found", path);
  return TAV_Sound();
}

bool TAV_ParameterGetFloat(char* line, char* key, float& out) {
  if (!line || !key) return false;
  Words words(line);
  for (int k = 0; k + 1 < words.n; k++) {
    if (strcasecmp(words.w[k], key) == 0) {
      out = static_cast<float>(atof(words.w[k + 1]));
      return true;
    }
  }
  return false;
}

// Same search with atoi, so "count 4.9" gives 4.
bool TAV_ParameterGetInt(char* line, char* key, int& out) {
  if (!line || !key) return false;
  Words words(line);
  for (int k = 0; k + 1 < words.n; k++) {
    if (strcasecmp(words.w[k], key) == 0) {
      out = atoi(words.w[k + 1]);
      return true;
    }
  }
  return false;
}

// Each material whose texture name ends in "png", in any case, is replaced by a ".dds" file of the
// same name in the same folder when that file exists. Otherwise it keeps its PNG.
void TAV_Ms3dModelTexturePNGtoDDS(TAV_Ms3d_model* model) {
  if (!model || !model->materials) return;
  for (int m = 0; m < model->num_materials; m++) {
    ms3d_material_t* mat = &model->materials[m];
    if (!mat->texture) continue;
    const size_t len = strlen(mat->texture);
    if (len < 3 || strcasecmp(mat->texture + len - 3, "png") != 0) continue;
    char* full = TAV_Ms3d_model::GetFilePath(mat->texture, model->file_path);
    if (!full) continue;
    char folder[512], name[256], dds[1024];
    if (!TAV_GetPathName(full, folder, sizeof(folder))) folder[0] = '\0';
    TAV_GetNameFromPath(full, name, sizeof(name));
    // The path from GetFilePath is owned here and freed with delete[].
    delete[] full;
    // The folder keeps its separator; strip it so the joined path has exactly one.
    size_t fl = strlen(folder);
    if (fl > 0 && (folder[fl - 1] == '/' || folder[fl - 1] == '\\')) folder[--fl] = '\0';
    // A folder "models/sky/" becomes "models/sky" and joins as "models/sky/<name>.dds". An empty
    // folder yields just "<name>.dds".
    snprintf(dds, sizeof(dds), fl ? "%s/%s.dds" : "%s%s.dds", folder, name);
    if (TAV_ExistFile(dds)) model->ReplaceTexture(mat, dds);
  }
}

// Clears every model table and fixed model. It also resets the helicopter's and ships' body,
// control, joint and rope pointers to null alongside them.
void ClearData() {
  for (int i = 0; i < MAX_MODELS; i++) {
    m_model[i].Clear();
    b_model[i].Clear();
  }
  for (auto& m : c_model) m.Clear();
  for (auto& m : menu_model) m.Clear();
  g_model_mission_target.Clear();
  g_model_skysphere.Clear();
  g_model_defaultdisk.Clear();
  g_model_defaultsphere.Clear();
  g_model_defaultsmallsphere.Clear();
  g_model_smooth_rotor.Clear();
  g_model_smooth_rotor_add.Clear();
  g_model_smooth_back_rotor.Clear();
  g_model_smooth_back_rotor_add.Clear();
  g_model_rope_stuff.Clear();
  g_helicopter.model.Clear();
  g_helicopter.body = g_helicopter.up_rotor = g_helicopter.back_rotor = nullptr;
  g_helicopter.control = nullptr;
  g_helicopter.control_definition = nullptr;
  g_helicopter.up_rotor_joint = g_helicopter.back_rotor_joint = nullptr;
  g_helicopter.rope_constraint = nullptr;
  for (auto& ship : g_ship) {
    ship.model.Clear();
    ship.body = nullptr;
    ship.control = nullptr;
  }
  for (auto& actor : g_actor) actor.model.Clear();
  for (auto& m : g_actor_source) m.Clear();
  for (auto& m : g_actor_animation_source) m.Clear();
}

// Loads in a fixed order: sounds, music, volumes, textures, fixed models, then the global model
// list. Each TAV_Enable/Disable, filter and wrap call sets the upload state for every texture
// loaded after it, and loadingtab advances the loading screen between loads.
void loading() {
  // 1. Sound effects, in the order the slots are filled.
  struct SfxSlot {
    int slot;
    const char* file;
    bool loop;
    bool pitch2;
  };
  static const SfxSlot kSfx[] = {
      {29, "sfx/voices/radio/radiobackground.ogg", true, false},
      {12, "sfx/fire.wav", true, false},
      {0, "sfx/ambient.ogg", true, false},
      {1, "sfx/waves.wav", true, false},
      {2, "sfx/helistart.wav", false, true},
      {13, "sfx/helistop.wav", false, true},
      {18, "sfx/helistartlow.wav", false, true},
      {19, "sfx/helistoplow.wav", false, true},
      {3, "sfx/helilight.wav", true, false},
      {17, "sfx/helilightlow.wav", true, false},
      {4, "sfx/rain.wav", true, false},
      {5, "sfx/explosion_1.wav", false, false},
      {6, "sfx/explosion_2.wav", false, false},
      {7, "sfx/explosion_3.wav", false, false},
      {8, "sfx/treehit.wav", false, false},
      {9, "sfx/menuoption.wav", false, false},
      {10, "sfx/menurotate.wav", false, false},
      {11, "sfx/menuhit.wav", false, false},
      {27, "sfx/info.wav", false, false},
      {14, "sfx/crash_1.wav", false, false},
      {15, "sfx/crash_2.wav", false, false},
      {16, "sfx/crash_3.wav", false, false},
      {21, "sfx/warnpullup.wav", false, false},
      {20, "sfx/warnangle.wav", false, false},
      {22, "sfx/voice_enginestart.wav", false, false},
      {23, "sfx/voice_enginestop.wav", false, false},
      {24, "sfx/voice_hover on.wav", false, false},
      {25, "sfx/voice_hover off.wav", false, false},
      {26, "sfx/voice_rope.wav", false, false},
      {28, "sfx/voices/map01/01.ogg", false, false},
      {30, "sfx/shutter.ogg", false, false},
  };
  // loop marks a sound for looping, and pitch2 sets its pitch to 2.0. Each entry advances the
  // loading screen.
  for (const SfxSlot& s : kSfx) {
    sfx[s.slot] = C_LoadSound(s.file);
    if (s.loop) TAV_LoopSound(sfx[s.slot]);
    if (s.pitch2) TAV_SetPitch(sfx[s.slot], 2.0f);
    loadingtab();
  }
  AddToLog("loading sfx - done");

  // 2. Music, without an existence test (a missing track is an empty sound).
  static const char* const kMusic[] = {"music/menu.ogg", "music/1.ogg", "music/2.ogg",
                                       "music/3.ogg",    "music/4.ogg", "music/5.ogg",
                                       "music/6.ogg",    "music/success.ogg",
                                       "music/failed.ogg"};
  // Nine tracks: 0..6 loop, while 7 (success) and 8 (failed) play once.
  for (int i = 0; i < 9; i++) {
    music[i] = TAV_LoadSound(kMusic[i]);
    if (i <= 6) TAV_LoopSound(music[i]);
    loadingtab();
  }
  AddToLog("loading music - done");

  // 3. Volumes.
  for (auto& s : sfx) TAV_SetVolume(s, soundvolume);
  for (auto& s : music) TAV_SetVolume(s, musicvolume);

  // 4. Textures.
  char path[512];
  gTexture[5] = C_LoadTexture("gfx/meters/autohover.png");
  gTexture[6] = C_LoadTexture("gfx/menu/button.png");
  gTexture[7] = C_LoadTexture("gfx/menu/button2.png");
  // The logo comes from the folder of the current localization code.
  snprintf(path, sizeof(path), "localization/%s/gfx/menu/logo.png", LocalizationCode());
  gTexture[8] = C_LoadTexture(path);
  gTexture[9] = C_LoadTexture("gfx/menu/button3.png");
  loadingTexture = C_LoadTexture("gfx/logo/w1.dds");
  loadingtab();

  // The SSAO noise is uploaded with switch 0 off, plain linear filters and repeat, unlike the
  // mipmapped textures around it.
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  TAV_SetWrap(GL_REPEAT);
  ssao_texture_noise = C_LoadTexture("gfx/ssao_noise.png");

  // The GUI borders and action icons clamp at their edges with mipmapped minification.
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  g_gui_border_l = C_LoadTexture("gfx/gui/l.png");
  g_gui_border_r = C_LoadTexture("gfx/gui/r.png");
  g_gui_border_u = C_LoadTexture("gfx/gui/u.png");
  g_gui_border_d = C_LoadTexture("gfx/gui/d.png");
  g_gui_border_c = C_LoadTexture("gfx/gui/c.png");
  g_gui_border_ld = C_LoadTexture("gfx/gui/ld.png");
  g_gui_border_lu = C_LoadTexture("gfx/gui/lu.png");
  g_gui_border_rd = C_LoadTexture("gfx/gui/rd.png");
  g_gui_border_ru = C_LoadTexture("gfx/gui/ru.png");
  gt_flight = C_LoadTexture("gfx/flight.png");
  gt_door = C_LoadTexture("gfx/door.png");
  gt_landing = C_LoadTexture("gfx/landing.png");
  gt_put = C_LoadTexture("gfx/put.png");
  gt_sight = C_LoadTexture("gfx/sightseeing.png");
  loadingtab();

  static const char* const kSlots[] = {
      /* 10 */ "gfx/sky/sky1.png", "gfx/sky/sky2.png", "gfx/sky/sky3.dds",
      "gfx/meters/compasson.png", "gfx/meters/compassback.png", "gfx/leafs.png",
      "gfx/weather.png", "gfx/weathermap.png", "gfx/glass.png", "gfx/water/dudv.png",
      /* 20 */ "gfx/water/normal01.png", "gfx/glass_inside.png", "gfx/water/foam.dds",
      "gfx/water/foam_NRM.png", "gfx/water/normal02.png", "gfx/maps/mapicons.png",
      "gfx/quickalpha.png", "gfx/sun.png", "gfx/meters/alt.png", "gfx/meters/arrow.png",
      /* 30 */ "gfx/meters/spd.png", "gfx/downwash.png", "gfx/meters/comarr.png",
      "gfx/empty.png", "gfx/meters/waittime.png", "gfx/env.dds", "gfx/orbs.png",
      "gfx/logo/gravlin.png", "gfx/gradient.png", "gfx/frame.png",
      /* 40 */ "gfx/clouds.png", "gfx/rain.png", "gfx/empty.png", "gfx/black.png",
      "gfx/flares/flares.png", "gfx/lenss.png", "gfx/lorbs.png", "gfx/corbs.png",
      "gfx/empty.png", "gfx/empty.png",
      /* 50 */ "gfx/empty.png", "gfx/empty.png", "gfx/empty.png", "gfx/empty.png",
      "gfx/empty.png", "gfx/empty.png", "gfx/empty.png", "gfx/empty.png", "gfx/empty.png",
      "gfx/empty.png",
      /* 60 */ "gfx/meters/turn3.png", "gfx/meters/turn1.png", "gfx/meters/turn2.png",
      "gfx/empty.png", "gfx/meters/comarr.png", "gfx/black_bg.png", "gfx/empty.png",
      "gfx/meters/trn.png", "gfx/meters/trn2.png", "gfx/meters/ang.png",
      /* 70 */ "gfx/meters/ang2.png", "gfx/env2.dds", "gfx/empty.png", "gfx/bird.png",
      "gfx/zeronmap.png", "gfx/meters/time2.png", "gfx/sunf.png", "gfx/moon.png",
      "gfx/water/water.dds", "gfx/snow.png",
      /* 80 */ "gfx/meters/background.png", "gfx/meters/heading.png",
      "gfx/meters/headingarr.png", "gfx/meters/clock.png", "gfx/pilot_NRM.dds", "gfx/env3.dds",
      "gfx/empty.png", "gfx/searchlight.png", "gfx/searchlight_NRM.png",
      "gfx/searchlightnoise_NRM.png",
      /* 90 */ "gfx/menu/profilebackground.png", "gfx/empty.png", "gfx/empty.png",
      "gfx/env4.dds", "gfx/meters/keysback.png", "gfx/watereye_NRM.png", "gfx/empty.png",
      "gfx/empty.png", "gfx/empty.png", "gfx/empty.png",
      /* 100 */ "gfx/empty.png", "gfx/empty.png", "gfx/empty.png", "gfx/meters/precission.png",
      "gfx/sky/shadows.dds", "gfx/empty.png", "gfx/meters/map.png", "gfx/meters/engine.png",
      "gfx/menu/undiscov.png", "gfx/empty.png",
      /* 110 */ "gfx/empty.png", "gfx/whitepattern.png", "gfx/numbers.png",
      "gfx/weatheronoff.png", "gfx/heliback.png", "gfx/nextprevbutton.png",
      "gfx/mononoff.png", "gfx/empty.png", "gfx/statsback.dds", "gfx/ratingstar.png",
      /* 120 */ "gfx/empty.png", "gfx/monitorframe.dds", "gfx/weathermap2.png",
      "gfx/empty.png", "gfx/empty.png", "gfx/stripes.png", "gfx/line.png", "gfx/env.dds",
      "gfx/empty.png", "gfx/noise.dds",
      /* 130 */ "gfx/maps/mapiconsmissions.png", "gfx/detail.png", "gfx/lightflare.png",
      "gfx/lens.png", "gfx/meters/arrow.png", "gfx/mcircle.png", "gfx/wet.png"};
  // Slot n reads kSlots[n - 10]. The assert keeps the table covering exactly slots 10..136, so
  // adding a name also means widening the loop.
  static_assert(sizeof(kSlots) / sizeof(kSlots[0]) == 127, "slots 10..136");
  TAV_SetWrap(GL_REPEAT);
  for (int slot = 10; slot <= 136; slot++) {
    // Only slot 130 loads clamped, with switch 0 off and linear filters; slot 131 restores the
    // standard repeating mipmapped state for the rest.
    if (slot == 130) {
      TAV_SetWrap(GL_CLAMP_TO_EDGE);
      TAV_Disable(0);
      TAV_SetFilter(GL_LINEAR, GL_LINEAR);
    } else if (slot == 131) {
      SetStandardUpload();
    }
    gTexture[slot] = C_LoadTexture(kSlots[slot - 10]);
    // Every eighth slot advances the loading screen: 16, 24 and so on up to 136, sixteen times in
    // all.
    if (slot % 8 == 0) loadingtab();
  }
  // The light orbs, the window frame and the lens orbs are only ever drawn stretched over the whole
  // screen, never shrunk: their smaller levels are never read, and without a level filter the
  // software sampler skips choosing a level on every fetch.
  for (int slot : {36, 39, 46, 47}) {
    // A slot whose file was missing holds 0 and is skipped.
    if (!gTexture[slot]) continue;
    glBindTexture(GL_TEXTURE_2D, gTexture[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  // Unbinding keeps later texture parameter calls from changing the last orb texture.
  glBindTexture(GL_TEXTURE_2D, 0);
  gt_map_arrow = C_LoadTexture("gfx/maps/map_arrow.png");
  gt_map_target = C_LoadTexture("gfx/maps/map_target.png");
  gt_map_target_dir = C_LoadTexture("gfx/maps/map_target_dir.png");
  gt_map_heli_target = C_LoadTexture("gfx/maps/map_heli_target.png");
  AddToLog("loading gfx - done");

  // 5. Fixed models.
  struct FixedModel {
    TAV_Ms3d_model* model;
    const char* file;
    bool textures;
  };
  // Fixed models load directly, without setting the LOD switch as list loads do. A failed load is
  // logged and loading goes on.
  const FixedModel kFixed[] = {
      {&g_model_skysphere, "models/sky/sphere.ms3d", true},
      {&g_model_defaultdisk, "models/disk.ms3d", false},
      {&g_model_defaultsphere, "models/sphere.ms3d", false},
      {&g_model_defaultsmallsphere, "models/smallsphere.ms3d", false},
      {&c_model[0], "models/clock/clock.ms3d", true},
      {&c_model[1], "models/clock/short.ms3d", true},
      {&c_model[2], "models/clock/long.ms3d", true},
      {&c_model[3], "models/clock/sec.ms3d", true},
      {&menu_model[0], "models/menuitems/monitor.ms3d", true},
      {&menu_model[1], "models/menuitems/tablet.ms3d", true},
      {&menu_model[2], "models/menuitems/tv.ms3d", true},
      {&menu_model[4], "models/menuitems/stats.ms3d", true},
      {&menu_model[5], "models/menuitems/exit.ms3d", true},
      {&menu_model[6], "models/menuitems/freeflight.ms3d", true},
  };
  for (const FixedModel& m : kFixed) {
    if (!m.model->Load(m.file, false)) LogPath("model %s not loaded", m.file);
    if (m.textures) m.model->LoadTextures();
    loadingtab();
  }

  // 6. Flags, mission marker and upload state for the lists.
  for (int i = 0; i < MAX_MODELS; i++) global_m_model[i] = global_b_model[i] = false;
  // The mission marker loads without a LoadTextures call.
  if (!g_model_mission_target.Load("models/!.ms3d", false))
    LogPath("model %s not loaded", "models/!.ms3d");
  // Both resets give the global list no helipad lights and the standard upload state to start
  // from.
  g_helipad_light_num = 0;
  SetStandardUpload();

  // 7. The global list.
  TAV_LoadModelList("data/model_global.txt", true);

  // 8. Two building models keep only their geometry.
  b_model[100].FreeTextures();
  b_model[101].FreeTextures();
  AddToLog("loading models - done");
}

// Unloads the fixed models and the actor sources. The sky sphere and the mission marker are
// unloaded by FreeLoadedTextures instead.
void FreeLoadedModels() {
  g_model_defaultdisk.Unload(0);
  g_model_defaultsphere.Unload(0);
  g_model_defaultsmallsphere.Unload(0);
  for (auto& m : c_model) m.Unload(0);
  for (auto& m : menu_model) m.Unload(0);
  for (auto& m : g_actor_source) m.Unload(0);
  for (auto& m : g_actor_animation_source) m.Unload(0);
}

void FreeLoadedTextures() {
  // Slot 0 is not freed here. Every freed id is reset to 0.
  for (int i = 1; i < MAX_TEXTURES; i++) RemoveTex(gTexture[i]);
  RemoveTex(loadingTexture);
  g_model_mission_target.Unload(0);
  g_model_skysphere.Unload(0);
  // Includes the terrain, map and shot textures defined in this file, which loading() itself does
  // not load.
  GLuint* singles[] = {&gt_flight, &gt_door, &gt_landing, &gt_put, &gt_sight,
                       &g_gui_border_l, &g_gui_border_r, &g_gui_border_u, &g_gui_border_d,
                       &g_gui_border_c, &g_gui_border_ld, &g_gui_border_lu, &g_gui_border_rd,
                       &g_gui_border_ru, &gt_map_arrow, &gt_map_target, &gt_map_target_dir,
                       &gt_map_heli_target, &gt_heightmap, &minimaptex, &grasstexture, &terrainnormaltexture,
                       &rocktexture, &rocknormaltexture, &sandtexture, &roadmaptexture,
                       &dirttexture, &dirtnormaltexture, &grassdecal, &treesdecal,
                       &detailtexture, &detailNtexture, &groundtexture, &shotstexture,
                       &terrainnormalroadtexture, &dirtrocknormaltexture,
                       &ssao_texture_noise};
  for (GLuint* t : singles) RemoveTex(*t);
}

// Frees every sound and music slot, whether or not it was loaded.
void FreeLoadedSounds() {
  for (auto& s : sfx) TAV_FreeSound(s);
  for (auto& s : music) TAV_FreeSound(s);
}
