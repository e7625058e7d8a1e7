// Start-up in its fixed order and the single exit path. Every later module relies on this order
// (the loaders assume the texture cache and the window exist, the level start assumes the physics
// world). Leans on nearly every module: the engine platform, the log and clocks, fonts, screen
// primitives and framebuffers, the renderer, the asset loader, physics, the front end and the
// developer panel.
#include "startup.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "PlayerInput.h"
#include "TAV_CascadedShadow.h"
#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "TAV_Steam.h"
#include "achievement.h"
#include "birds.h"
#include "buildings.h"
#include "clouds.h"
#include "dlc.h"
#include "flares.h"
#include "font.h"
#include "grass.h"
#include "gui.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "profiles.h"
#include "postprocess.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "tav.h"
#include "tav_fps.h"
#include "tav_gl.h"
#include "tav_image.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

void (*g_startup_trace)(const char* step) = nullptr;
void (*g_startup_message_box)(const char* text, const char* caption) = TAV_RequestOK;

namespace {

void Trace(const char* step) {
  if (g_startup_trace) g_startup_trace(step);
}

bool GlewSupported(const char* name) { return glewIsSupported(name) == GL_TRUE; }
bool GlewExtension(const char* name) { return glewGetExtension(name) == GL_TRUE; }

const char kNoOpenGL[] = "OpenGL 2.0 is not available";

// A failed requirement: the line in the log and on the terminal the game was started from, and
// the process ends with a code that says so.
int Fail(const char* line, int code) {
  AddToLogAndStderr(line);
  return code;
}

void AllocateWorldArrays() {
  pole = new pole_cell_t*[POLE_SIZE];
  for (int i = 0; i < POLE_SIZE; ++i) pole[i] = new pole_cell_t[POLE_SIZE]();
  foam = new foam_cell_t*[POLE_SIZE];
  for (int i = 0; i < POLE_SIZE; ++i) foam[i] = new foam_cell_t[POLE_SIZE]();
  tree = new tree_t[MAX_TREES];
}

void FreeWorldArrays() {
  if (pole) {
    for (int i = 0; i < POLE_SIZE; ++i) delete[] pole[i];
    delete[] pole;
    pole = nullptr;
  }
  delete[] tree;
  tree = nullptr;
  if (foam) {
    for (int i = 0; i < POLE_SIZE; ++i) delete[] foam[i];
    delete[] foam;
    foam = nullptr;
  }
}

void SetMipmapUploads() {
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

// A plain GL texture of the window size without data (menu, background, frame, hangar map).
unsigned int PlainTexture(GLint format) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, format, scwidth, scheight, 0, static_cast<GLenum>(format),
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

void CreateScreenTextures() {
  const int w = scwidth, h = scheight, rw = rozmx, rh = rozmy;
  SetMipmapUploads();
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  cockpittex = TAV_CreateTexture(w, h, 4);
  texturetablet = TAV_CreateTexture(w, h, 3);
  texturemenu = PlainTexture(GL_RGBA);
  backgroundtexture = PlainTexture(GL_RGB);
  textureframe = PlainTexture(GL_RGB);
  gt_hangar_map = PlainTexture(GL_RGBA);
  texturebloom = TAV_CreateTexture(w, h, 3);
  textureshadow = TAV_CreateTexture(w, h, 3);
  rainglasstex = TAV_CreateTexture(w, h, 4);
  mblur = TAV_CreateTexture(w, h, 3);
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  // The bloom's blur target and the god rays' pictures are only ever read texel for texel or
  // magnified, so mipmaps would never be used; without them the software sampler skips the
  // choice of level on every fetch, and a copy into them builds no levels.
  textureblow = TAV_CreateTexture(rw, rh, 4);
  blur2 = TAV_CreateTexture(rw, rh, 3);
  texrays = TAV_CreateTexture(rw, rh, 3);
  texturerefl = TAV_CreateTexture(rw, rh, 3);
  reflections = TAV_CreateTexture(rw, rh, 3);
  texturerefr = TAV_CreateTexture(rw, rh, 3);
  TAV_SetWrap(GL_REPEAT);
  // Depth with a stencil: the main pass marks in it where the sea won, for the shore foam.
  texturez = TAV_CreateTexture(w, h, 6);
  glBindTexture(GL_TEXTURE_2D, texturez);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
  glBindTexture(GL_TEXTURE_2D, 0);
  ssao_texture = TAV_CreateTexture(rw, rh, 3);
  // Nothing occluded until the occlusion pass first draws it: the combine multiplies the frame by
  // it, and a texture made without pixels holds whatever the driver gives (black on most).
  if (ssao_texture && rw > 0 && rh > 0) {
    const std::vector<unsigned char> white(static_cast<size_t>(rw) * rh * 3, 255);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, ssao_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rw, rh, GL_RGB, GL_UNSIGNED_BYTE, white.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ssao_texture_normal_depth = TAV_CreateTexture(rw, rh, 7);
  ssao_depth = TAV_CreateTexture(rw, rh, 5);
}

void LoadThreeFonts() {
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR);
  const int size = static_cast<int>(scwidth * 48 * 0.001);
  char path[256];
  snprintf(path, sizeof path, "localization/%s/gfx/fonts/font_menu.png", LocalizationCode());
  font_menu = LoadFont(path, size);
  snprintf(path, sizeof path, "localization/%s/gfx/fonts/font_script.png", LocalizationCode());
  font_script = LoadFont(path, size);
  snprintf(path, sizeof path, "localization/%s/gfx/fonts/font_mini.png", LocalizationCode());
  font_mini = LoadFont(path, size);
}

void JointFlareGroups() {
  struct Group {
    float size, r, g, b, a;
  };
  static const Group kGroups[8] = {{0.2f, 1.0f, 0.2f, 0.2f, 1.0f}, {0.1f, 0.2f, 1.0f, 0.2f, 1.0f},
                                   {0.1f, 1.0f, 0.5f, 0.1f, 1.0f}, {0.1f, 1.0f, 1.0f, 0.0f, 1.0f},
                                   {0.2f, 1.0f, 0.0f, 0.0f, 1.0f}, {0.3f, 1.0f, 1.0f, 1.0f, 1.0f},
                                   {10.0f, 0.25f, 1.0f, 0.3f, 1.0f}, {10.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
  JointFlareInit();
  for (int i = 0; i < 8; ++i) {
    JointFlareGroupSetOn(i, true);
    JointFlareGroupSetSize(i, kGroups[i].size);
    JointFlareGroupSetColor(i, kGroups[i].r, kGroups[i].g, kGroups[i].b, kGroups[i].a);
    JointFlareGroupSetTexture(i, gTexture[27]);
  }
  JointFlareGroupSetTime(0, 1000, 250);
}

void RemoveTexture(unsigned int& id) {
  if (id) TAV_RemoveTexture(id);
  id = 0;
}

}  // namespace

const char* WindowFailureLine(int failure) {
  switch (failure) {
    case TAV_WINDOW_NO_DISPLAY: return "cannot open a window: no display";
    case TAV_WINDOW_NO_CONTEXT: return kNoOpenGL;
    default: return "cannot open a window";
  }
}

int CheckGLRequirements(bool (*supported)(const char*), bool (*extension)(const char*)) {
  if (!supported) supported = GlewSupported;
  if (!extension) extension = GlewExtension;
  const bool gl2 = supported("GL_VERSION_2_0");
  if (!gl2 || !extension("GL_EXT_texture_array")) {
    AddToLog("GL_EXT_texture_array not fully supported");
    AddToLogAndStderr(gl2 ? "OpenGL 2.0 is not available with GL_EXT_texture_array" : kNoOpenGL);
    g_startup_message_box(
        "This computer does not meet the minimum requirements for installing the software. See if "
        "there are some drivers that need to be updated.",
        "Error");
    return STARTUP_EXIT_GL_REQUIREMENTS;
  }
  return 0;
}

int CheckVBORequirement(bool (*supported)(const char*)) {
  if (!supported) supported = GlewSupported;
  if (!supported("GL_ARB_vertex_buffer_object")) return Fail("vbo not supported", STARTUP_EXIT_NO_VBO);
  return 0;
}

int StartUp(int argc, char** argv) {
  Trace("TAV_AchievementInit");
  TAV_AchievementInit();

  Trace("devmode");
  ParseDevmode(argc, argv);

  Trace("InitFPS");
  if (!TAV_InitFPS()) return Fail("Can't start the game.", STARTUP_EXIT_NO_TIMER);
  TAV_StartFPS();

  Trace("LocalInit");
  LocalInit();

  Trace("TAV_InitVideoResolution");
  TAV_InitVideoResolution(10, 10, 32, 60);
  AddToLog("Self test completed");

  Trace("CheckResolutions");
  CheckResolutions();
  ChooseWindowSize(resolutionsx, resolutionsy, maxresolutions, scwidth, scheight);

  Trace("CheckProfilesDir");
  CheckResolutions();
  CheckProfilesDir();
  Trace("LoadOptions");
  LoadOptions();
  CheckResolutions();
  // An automated run may give every frame the same length of game time, so that it plays the same
  // however long the machine takes to draw a frame (read once the log can say so).
  if (const char* ms = getenv("ROTORVIGIL_FRAME_MS")) {
    const double seconds = ParseFrameMs(ms);
    TAV_SetFixedFrameTime(seconds);
    if (seconds > 0.0)
      AddToLog("frame time fixed at (ms)", static_cast<int>(seconds * 1000.0 + 0.5));
    else
      AddToLog("ROTORVIGIL_FRAME_MS is not a whole number of milliseconds from 1 to 1000: frames follow the clock");
  }

  Trace("TAV_GUIInit");
  TAV_GUIInit();

  Trace("LoadLanguage");
  if (!LoadLanguage()) {
    TAV_GUI_SelectLanguage(true);
    TAV_Event event = {};
    while (!g_gui_select_language_done) {
      TAV_GetEvent(event);
      TAV_Delay(1);
    }
  }

  Trace("TAV_OpenWindow");
  TAV_SetAntiAliasingSample(2);
  long flags = (fullscreen ? TAV_WINDOW_FULLSCREEN : 0) | TAV_WINDOW_ANTIALIASING;
  if (!TAV_OpenWindow("Rotor Vigil", scwidth, scheight, 32, flags) || !TAV_WIN_HWND) {
    const char* line = WindowFailureLine(TAV_WindowFailure());
    g_startup_message_box(line, "Error");
    return Fail(line, STARTUP_EXIT_NO_WINDOW);
  }

  Trace("SetDefaultOGLSettings");
  AddCompSpecToLog();
  GetError();
  SetDefaultOGLSettings(scwidth, scheight);
  AddToLog("game version - ", g_versionofthegame);
  AddToLog("Window created - parameters setup OK");
  GetError();

  Trace("AllocateWorldArrays");
  AllocateWorldArrays();

  Trace("LoadLocal");
  LoadLocal();
  LoadIngameText();
  LoadTutorialText();

  Trace("glewInit");
  glewExperimental = GL_TRUE;
  GLenum glew = glewInit();
  if (glew != GLEW_OK) {
    char line[300];
    snprintf(line, sizeof line, "Error: %s", reinterpret_cast<const char*>(glewGetErrorString(glew)));
    AddToLog(line);
    // GLEW's own words ("Unknown error" without an X display) tell the player nothing.
    return Fail(kNoOpenGL, STARTUP_EXIT_GLEW);
  }
  {
    char line[300];
    snprintf(line, sizeof line, "Status: Using GLEW %s\n",
             reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    AddToLog(line);
  }

  Trace("InitFBO");
  g_useFBO = InitFBO();

  Trace("CheckGLRequirements");
  if (int code = CheckGLRequirements(nullptr, nullptr)) return code;

  Trace("DLC_CheckFile");
  DLC_Reset();
  DLC_CheckFile();
  if (g_heli_dlc.available && g_heli_dlc.count > 8) g_heli_dlc.selected = 8;

  Trace("LoadKeyName");
  {
    char path[256];
    snprintf(path, sizeof path, "localization/%s/data/keyname.ini", LocalizationCode());
    LoadKeyName(path);
  }
  GetError();

  Trace("LoadShaders");
  LoadShaders();
  AddToLog("shaders loaded");
  GetError();

  Trace("CheckVBO");
  if (int code = CheckVBORequirement(nullptr)) return code;

  Trace("TAV_Ms3d_Init");
  TAV_Ms3d_Init(true);
  TAV_Ms3d_EnableShadow(false);
  TAV_Ms3d_EnableShadowCache(true);
  TAV_Ms3d_EnableShadowVBO(true);

  Trace("ClearData");
  ClearData();
  quadric = gluNewQuadric();
  gluQuadricNormals(quadric, GLU_SMOOTH);
  gluQuadricTexture(quadric, GL_TRUE);

  Trace("TAV_InitSound");
  if (TAV_InitSound() != 0) {
    TAV_InitSoundSource(24);
    AddToLog("sound initialized");
  } else {
    AddToLog("no sound support");
  }

  Trace("InitPhysic");
  if (!InitPhysic()) return Fail("physic error", STARTUP_EXIT_PHYSICS);
  AddToLog("physic initialized");

  Trace("PlayerInputInit");
  PlayerInputInit();
  g_anisotropy_available = TAV_InitAnisotropy();
  TAV_SetInverseAlpha(true);
  TAV_InitTextureManager();
  {
    // Mesa's software rasterisers filter anisotropically texel by texel: a tiled ground at a
    // grazing angle then takes minutes per frame, so they keep plain trilinear filtering (and the
    // options page shows the filtering off).
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (SoftwareRenderer(renderer)) {
      if (anisotropy) AddToLog("anisotropic filtering off (software renderer)");
      g_anisotropy_available = false;
      // They also decode a compressed block for every texel they filter: the ground's dozen
      // texture reads cost a quarter less from plain texels.
      TAV_SetDecodeCompressed(true);
    }
    if (anisotropy && g_anisotropy_available) TAV_SetAnisotropy(4);
    FirstStartOptionsForRenderer(renderer);
  }
  AddToLog("texture manager created");

  TAV_DisplayMouse(false);
  TAV_GrabMouse(true);
  // An automated run may fix the seed, so that clouds, wind and birds come out the same each time.
  unsigned seed = static_cast<unsigned>(time(nullptr));
  if (const char* text = getenv("ROTORVIGIL_SEED")) {
    if (ParseSeed(text, &seed))
      AddToLog("random seed fixed at", static_cast<int>(seed));
    else
      AddToLog("ROTORVIGIL_SEED is not a whole number from 0 to 2147483647: the seed follows the clock");
  }
  srand(seed);
  TAV_SRand(seed);

  Trace("LoadFonts");
  LoadThreeFonts();
  UseFont(font_script, 1);
  SetMipmapUploads();

  // A 2-D screen for the loading frames until the first map is loaded.
  glDisable(GL_DEPTH_TEST);
  PushScreenOrtho();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (int i = 0; i < MAX_BUILDINGS; ++i) {
    g_physic_building[i].mass = 0.0f;
    g_physic_building[i].collision = -1;
    g_physic_building[i].body = nullptr;
  }

  Trace("loadingstart");
  InitGameTime();
  loadingstart();
  AddToLog("start loading");

  Trace("GenData");
  GenCData();
  GenCloudsData();
  GenTerrainData();
  GenTreesData();
  GenGrassData();
  GenFlaresData();
  GenLeafsData();
  GenJointFlaresData();
  GenBirdsData();
  BuildWaterVBO();
  AddToLog("data generated");

  Trace("loading");
  loading();
  AddToLog("main loading done");
  RemoveTexture(gTexture[0]);
  gradopieroodpalona = false;

  Trace("CreateScreenTextures");
  rozmx = static_cast<int>(scwidth * globalminsize);
  rozmy = static_cast<int>(scheight * globalminsize);
  CreateScreenTextures();

  Trace("InitScreenFBO");
  if (g_useFBO) {
    InitScreenFBO();
    InitMenuFBO();
  }

  Trace("LoadMapData");
  SetMipmapUploads();
  TAV_SetWrap(GL_REPEAT);
  LoadMapData(1);
  LoadVehicleData(0, 0, false);
  ShipInit();
  firstload = 1;
  PopScreenOrtho();
  glEnable(GL_DEPTH_TEST);

  Trace("InitMission");
  InitMission();

  Trace("TAV_CascadedShadowInit");
  TAV_CascadedShadowInit(12500, 100, 12500, g_cascaded_shadow_size);
  if (!TAV_CascadedShadowReady()) g_pcf_shadow = false;  // no usable shadow framebuffer
  TAV_CascadedShadowAssignUpdate(UpdateFrustum);

  Trace("ShowProfiles");
  musicmenu = false;
  CheckAuthors();
  if (ShowProfiles() == 10)
    done = true;
  else
    done = ShowMenu(false);

  Trace("EngineSounds");
  if (!done) {
    TAV_SetVolume(sfx[3], 0);
    TAV_SetVolume(sfx[17], 0);
    TAV_SetVolume(sfx[4], 0);
    for (int i : {3, 17, 5, 6, 7, 14, 15, 16, 8}) TAV_SetSoundReferenceDistance(sfx[i], 12.5f);
    TAV_SetSoundReferenceDistance(sfx[0], 5.0f);
    TAV_SetSoundReferenceDistance(sfx[1], 5.0f);
  }
  for (int i : {2, 18, 13, 19}) {
    TAV_PlaySound(sfx[i]);
    TAV_SetVolume(sfx[i], 0);
  }

  Trace("JointFlareInit");
  JointFlareGroups();
  Trace("done");
  return 0;
}

void LocalizationReload() {
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR);
  TAV_SetWrap(GL_REPEAT);
  char path[256];
  if (gradopieroodpalona) {
    RemoveTexture(gTexture[0]);
    snprintf(path, sizeof path, "localization/%s/gfx/logo/loading.png", LocalizationCode());
    gTexture[0] = TAV_LoadTexture(path);
  }
  RemoveTexture(gTexture[8]);
  snprintf(path, sizeof path, "localization/%s/gfx/menu/logo.png", LocalizationCode());
  gTexture[8] = TAV_LoadTexture(path);
  KillFonts();
  LoadThreeFonts();
  SetMipmapUploads();
  LoadLoadingText(level);
  snprintf(path, sizeof path, "localization/%s/data/keyname.ini", LocalizationCode());
  LoadKeyName(path);
  LoadLocal();
  LoadIngameText();
  LoadTutorialText();
  snprintf(path, sizeof path, "localization/%s/gfx/maps/map%02d/map.ini", LocalizationCode(), level);
  if (FILE* f = fopen(path, "r")) {
    char line[50];
    if (fgets(line, sizeof line, f)) snprintf(mapname, sizeof mapname, "%s", line);
    fclose(f);
  }
}

void FreeAll() {
  Trace("FreeWorldArrays");
  FreeWorldArrays();

  Trace("KillFonts");
  KillFonts();
  RemoveTexture(font_script);
  RemoveTexture(font_menu);
  RemoveTexture(font_mini);

  Trace("KillData");
  WalkerModelFree();
  DLC_Free();
  KillCData();
  KillCloudsData();
  KillTerrainData();
  KillTreesData();
  KillGrassData();
  KillScreenFBO();
  KillFlaresData();
  KillJointFlaresData();
  KillBirdsData();
  KillLeafsData();

  Trace("UnloadModels");
  for (TAV_Ms3d_model* m : {&g_model_rope_stuff, &g_model_smooth_rotor, &g_model_smooth_rotor_add,
                            &g_model_smooth_back_rotor, &g_model_smooth_back_rotor_add})
    m->Unload(1);
  for (TAV_Ship& s : g_ship) s.model.Unload(1);
  for (TAV_Ms3d_model& m : m_model) m.Unload(1);
  FreeLoadedModels();
  for (TAV_Actor& a : g_actor) a.model.Unload(1);
  for (TAV_Ms3d_model& m : b_model) m.Unload(1);

  Trace("RemoveTextures");
  FreeLoadedTextures();
  g_model_mission_target.Unload(1);
  for (unsigned int* t :
       {&backgroundtexture, &texturebloom, &textureframe, &rainglasstex, &textureshadow, &texturerefl,
        &reflections, &texrays, &texturerefr, &textureblow, &cockpittex, &texturemenu,
        &texturetablet, &blur2, &texturez, &mblur, &gt_hangar_map, &ssao_texture,
        &ssao_texture_normal_depth, &ssao_depth, &vehnormal, &vehnormalint})
    RemoveTexture(*t);
  FreePanelBackground();
  PP_FreeScreenFramePicture();

  Trace("RemoveShaders");
  RemoveShaders();

  Trace("FreeSounds");
  FreeLoadedSounds();

  Trace("FreeTerrainBody");
  if (g_physic_terrain) {
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
  }

  Trace("FreePhysic");
  FreeEditTestBodies();
  KillMenuFBO();
  FreePhysic();
  PlayerInputFree();
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  TAV_FreeTextureManager();
  TAV_FreeVideoResolution();
  if (quadric) gluDeleteQuadric(quadric);
  quadric = nullptr;
  Trace("TAV_CloseWindow");
  TAV_CloseWindow();
  TAV_CloseSound();
  TAV_SteamFree();
  Trace("freed");
}

void FreeAndExit() {
  // Every way out passes here: the flight's counters and achievement progress reach disk first.
  SaveStatsOnExit();
  FreeAll();
  fflush(stdout);
  fflush(stderr);
  exit(g_exit_code);
}

int RunGame(int argc, char** argv) {
  int code = StartUp(argc, argv);
  if (code != 0) {
    // A failed requirement: the window (when open) goes, and the code tells the caller why.
    TAV_CloseWindow();
    return code;
  }
  if (!done) FrameLoop();
  for (int i = 0; i < 2; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TAV_SwapBuffers();
  }
  FreeAndExit();
}
