// The GLSL program table and its loader: builds every program from its files in the shader folder,
// checks each compile and link and logs their info logs, puts the built-in fallback program in
// place of any program that could not be built, makes the deferred-light targets, and deletes it
// all again for a rebuild or at exit. Leans on OpenGL (GLEW), the text-file reader, the log, the
// texture upload settings and the cascaded-shadow record (which holds the debug-view program).
#include "shaders.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TAV_CascadedShadow.h"
#include "deferredlight.h"
#include "init.h"
#include "startup.h"
#include "tav_gl.h"
#include "textfile.h"

// Each name in the header's program list becomes a global id starting at 0, so a program that was
// never built reads as 0 rather than as a stale id.
#define TAV_DEFINE_PROGRAM(name) unsigned int fx_##name = 0;
TAV_SHADER_PROGRAMS(TAV_DEFINE_PROGRAM)
#undef TAV_DEFINE_PROGRAM
unsigned int fx_final_ao = 0, fx_gaa_ao = 0, fx_bokeh_rays = 0, fx_torbs_bloom = 0;
// Variant ids are filled by LoadVariants and set back to 0 by DeleteVariants.
unsigned int fx_bbuilding_solid = 0, fx_sky_day = 0, fx_sky_night = 0, fx_building_dry = 0, fx_terrain_nospot = 0,
             fx_terrain_far = 0, fx_terrain_far_nospot = 0;

// Made by MakeDeferredTargets and set back to 0 by FreeDeferredTargets, so a rebuild starts from
// fresh ids.
unsigned int gt_normal = 0;
unsigned int FBO_DEFERRED_FRAME = 0, FBO_DEFERRED_FRAME_BUFFER = 0;

namespace {

// Stays 0 until BuildFallback links the built-in program. Build returns this id for every program
// that fails, so many slots can hold the same id. The delete loops skip it, and RemoveShaders
// deletes it exactly once.
GLuint g_fallback = 0;

// Stands in for a program that could not be built: the fixed-function position, colour times
// the texture on unit 0.
const char* const kFallbackVertex =
    "void main() {\n"
    "  gl_Position = ftransform();\n"
    "  gl_FrontColor = gl_Color;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "}\n";
// BuildFallback points this sampler at texture unit 0 once, right after linking.
const char* const kFallbackFragment =
    "uniform sampler2D fallback_texture;\n"
    "void main() { gl_FragColor = gl_Color * texture2D(fallback_texture, gl_TexCoord[0].st); }\n";

// Checks that GLEW loaded the GLSL entry points. Without them, Build returns 0 and BuildFallback
// does nothing, so every slot stays 0.
bool GlslAvailable() {
  return glCreateShader && glShaderSource && glCompileShader && glCreateProgram && glAttachShader &&
         glLinkProgram && glDetachShader && glDeleteShader && glGetShaderiv && glGetProgramiv;
}

// One log line per line of an info log, each cut to the log line's length.
void LogInfoText(const char* what, const char* path, const char* text) {
  // Walks the text one newline at a time and skips empty lines. For example, "a\n\nb" gives two
  // log lines, "a" and "b". A line too long for the 256-byte buffer is cut short by snprintf.
  const char* line = text;
  while (*line) {
    const char* end = strchr(line, '\n');
    const size_t length = end ? static_cast<size_t>(end - line) : strlen(line);
    if (length > 0) {
      char buffer[256];
      snprintf(buffer, sizeof(buffer), "%s  [%s]: %.*s", what, path, static_cast<int>(length), line);
      AddToLog(buffer);
    }
    // A last line with no trailing newline ends the loop here. Text ending in '\n' ends at the
    // '\0' test instead.
    if (!end) break;
    line = end + 1;
  }
}

void LogPath(const char* what, const char* path) {
  char buffer[256];
  snprintf(buffer, sizeof(buffer), "%s: %s", what, path);
  AddToLog(buffer);
}

// A compiled shader of the text, or 0 with the failure logged.
GLuint CompileText(GLenum kind, const char* text, const char* path) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  // The info log is printed whether or not the compile succeeded, so warnings from good shaders
  // are logged too.
  printShaderInfoLog(shader, path);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  LogPath("shader did not compile, the fallback program draws in its place", path);
  glDeleteShader(shader);
  return 0;
}

// A compiled shader of the file, or 0 with the failure logged. Defines (null: none) go before the
// file's text.
GLuint CompileFile(GLenum kind, const char* path, const char* defines = nullptr) {
  // Because the text is released with free, textFileRead's buffer must come from malloc. An empty
  // file counts as missing, and a null path is logged as "(none)".
  char* text = path ? textFileRead(path) : nullptr;
  if (!text || !text[0]) {
    free(text);
    LogPath("shader file missing or empty, the fallback program draws in its place",
            path ? path : "(none)");
    return 0;
  }
  GLuint shader = 0;
  // The defines go in front of the file's text. For example, "#define DAY\n" followed by the text
  // of sky.frag is compiled as one string. If malloc fails, the result is 0, and Build puts the
  // fallback in place.
  if (defines) {
    const size_t a = strlen(defines), b = strlen(text);
    char* joined = static_cast<char*>(malloc(a + b + 1));
    if (joined) {
      memcpy(joined, defines, a);
      memcpy(joined + a, text, b + 1);
      shader = CompileText(kind, joined, path);
      free(joined);
    }
  } else {
    shader = CompileText(kind, text, path);
  }
  free(text);
  return shader;
}

// Links the compiled shaders (0 entries skipped) into a program; 0 with the failure logged.
GLuint Link(GLuint vertex, GLuint fragment, const char* path) {
  const GLuint program = glCreateProgram();
  if (vertex) glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Detaching after the link leaves the linked program intact, so Build can delete both shaders
  // straight after.
  if (vertex) glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating null, so 1 means an empty log.
  if (length > 1) {
    char* text = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (text) {
      glGetProgramInfoLog(program, length, nullptr, text);
      LogInfoText("program log", path, text);
      free(text);
    }
  }
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  LogPath("program did not link, the fallback program draws in its place", path);
  glDeleteProgram(program);
  return 0;
}

// Returns a linked program, or g_fallback on any failure. That is 0 when GLSL is missing or the
// fallback itself could not be built.
GLuint Build(const char* vertexPath, const char* fragmentPath, const char* defines = nullptr) {
  if (!GlslAvailable()) return 0;
  const GLuint vertex = vertexPath ? CompileFile(GL_VERTEX_SHADER, vertexPath) : 0;
  const GLuint fragment = CompileFile(GL_FRAGMENT_SHADER, fragmentPath, defines);
  GLuint program = 0;
  // Linking is tried only when the fragment stage compiled and the vertex stage either compiled or
  // was never asked for. A vertex file that fails to compile gives the fallback, not a
  // fragment-only program.
  if (fragment && (vertex || !vertexPath)) program = Link(vertex, fragment, fragmentPath);
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program ? program : g_fallback;
}

// Each Load call runs this, but it works only while g_fallback is 0. A failed attempt leaves it at
// 0, so the next call tries again.
void BuildFallback() {
  if (g_fallback || !GlslAvailable()) return;
  const GLuint vertex = CompileText(GL_VERTEX_SHADER, kFallbackVertex, "fallback.vert");
  const GLuint fragment = CompileText(GL_FRAGMENT_SHADER, kFallbackFragment, "fallback.frag");
  if (vertex && fragment) g_fallback = Link(vertex, fragment, "fallback");
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  if (!g_fallback) return;
  // glUniform1i writes to the current program, so the fallback is bound for the sampler setting
  // and then unbound.
  glUseProgram(g_fallback);
  glUniform1i(glGetUniformLocation(g_fallback, "fallback_texture"), 0);
  glUseProgram(0);
}

// One table row. A null id sends the built program to the cascaded-shadow record, through Slot.
struct ProgramFiles {
  unsigned int* id;
  const char* vertex;  // null: fragment stage only
  const char* fragment;
};

// The table in load order, up to the debug-view program.
const ProgramFiles kPrograms[] = {
    {&fx_torbs, nullptr, "shader/torbs.frag"},
    {&fx_motion, nullptr, "shader/motion.frag"},
    {&fx_gaa, nullptr, "shader/gaa.frag"},
    {&fx_orbs, nullptr, "shader/orbs.frag"},
    {&fx_orbsd, nullptr, "shader/orbsd.frag"},
    {&fx_toglow, nullptr, "shader/toglow.frag"},
    {&fx_waterdrops, nullptr, "shader/waterdrops.frag"},
    {&fx_blur0, nullptr, "shader/blur0.frag"},
    {&fx_glass, nullptr, "shader/glass.frag"},
    {&fx_map, nullptr, "shader/map.frag"},
    {&fx_alphamap, nullptr, "shader/alphamap.frag"},
    {&fx_alphaminimap, nullptr, "shader/alphaminimap.frag"},
    {&fx_blur1, nullptr, "shader/blur1.frag"},
    {&fx_blur2, nullptr, "shader/blur2.frag"},
    {&fx_ssblur1, nullptr, "shader/ssblur1.frag"},
    {&fx_ssblur2, nullptr, "shader/ssblur2.frag"},
    {&fx_alpharays, nullptr, "shader/alpharays.frag"},
    {&fx_menubutton, nullptr, "shader/menubutton.frag"},
    {&fx_birds, "shader/birds.vert", "shader/birds.frag"},
    {&fx_terrain, "shader/terrain.vert", "shader/terrain.frag"},
    {&fx_terrainlow, "shader/terrainlow.vert", "shader/terrainlow.frag"},
    {&fx_clouds, "shader/clouds.vert", "shader/clouds.frag"},
    {&fx_rain, "shader/rain.vert", "shader/rain.frag"},
    {&fx_rays, "shader/radial.vert", "shader/radial.frag"},
    {&fx_water, "shader/water.vert", "shader/water.frag"},
    {&fx_trees, "shader/trees.vert", "shader/trees.frag"},
    {&fx_btrees, "shader/btrees.vert", "shader/btrees.frag"},
    {&fx_treemodel, "shader/treemodel.vert", "shader/treemodel.frag"},
    {&fx_btreemodel, "shader/btreemodel.vert", "shader/btreemodel.frag"},
    {&fx_treebarkmodel, "shader/treebarkmodel.vert", "shader/treebarkmodel.frag"},
    {&fx_btreebarkmodel, "shader/btreebarkmodel.vert", "shader/btreebarkmodel.frag"},
    {&fx_foam, "shader/foam.vert", "shader/foam.frag"},
    {&fx_grass, "shader/grass.vert", "shader/grass.frag"},
    {&fx_grass2, "shader/grass2.vert", "shader/grass2.frag"},
    {&fx_model, "shader/model.vert", "shader/model.frag"},
    {&fx_man, "shader/man.vert", "shader/man.frag"},
    {&fx_building, "shader/building.vert", "shader/building.frag"},
    {&fx_sbuilding, "shader/sbuilding.vert", "shader/sbuilding.frag"},
    {&fx_bbuilding, "shader/bbuilding.vert", "shader/bbuilding.frag"},
    {&fx_blackter, "shader/blackter.vert", "shader/blackter.frag"},
    {&fx_geo, nullptr, "shader/geo.frag"},
    {&fx_sky, nullptr, "shader/sky.frag"},
    {&fx_flares, "shader/flares.vert", "shader/flares.frag"},
    {&fx_singleflare, "shader/singleflare.vert", "shader/singleflare.frag"},
    {&fx_leafs, "shader/leafs.vert", "shader/leafs.frag"},
    {&fx_depth, nullptr, "shader/depth.frag"},
    {&fx_depth2, nullptr, "shader/depth2.frag"},
    {&fx_bloom, nullptr, "shader/bloom.frag"},
    {&fx_slight, nullptr, "shader/slight.frag"},
    {&fx_noise, nullptr, "shader/noise.frag"},
    {&fx_cockpit, "shader/cockpit.vert", "shader/cockpit.frag"},
    {&fx_heli, "shader/heli.vert", "shader/heli.frag"},
    {&fx_helimenu, "shader/helimenu.vert", "shader/helimenu.frag"},
    {&fx_hangar, "shader/hangar.vert", "shader/hangar.frag"},
    {&fx_hangb, nullptr, "shader/hangb.frag"},
    {&fx_red, nullptr, "shader/red.frag"},
    {&fx_rotor, "shader/rotor.vert", "shader/rotor.frag"},
    {&fx_tv, nullptr, "shader/tv.frag"},
    {&fx_final, "shader/final.vert", "shader/final.frag"},
    {&fx_rope, "shader/rope.vert", "shader/rope.frag"},
    {&fx_searchlight, "shader/searchlight.vert", "shader/searchlight.frag"},
    {&fx_tone, "shader/tone.vert", "shader/tone.frag"},
    {&fx_menu, nullptr, "shader/menu.frag"},
    {&fx_dof, nullptr, "shader/dof.frag"},
    {&fx_ssao, "shader/ssao.vert", "shader/ssao.frag"},
    {&fx_combination, "shader/ssao.vert", "shader/combination.frag"},
    {&fx_normaldepth, "shader/normaldepth.vert", "shader/normaldepth.frag"},
    {&fx_normaldepth_alpha, "shader/normaldepth_alpha.vert", "shader/normaldepth_alpha.frag"},
    {&fx_bokeh, nullptr, "shader/bokeh.frag"},
    {&fx_bnormal, "shader/bnormal.vert", "shader/bnormal.frag"},
    {nullptr, "shader/view.vert", "shader/view.frag"},  // into the cascaded-shadow record
};

// Loaded after the deferred-light targets.
const ProgramFiles kDeferredPrograms[] = {
    {&fx_normal, "shader/normal.vert", "shader/normal.frag"},
    {&fx_terrain_normal, "shader/terrainnormal.vert", "shader/terrainnormal.frag"},
    {&fx_deferred_light_point, "shader/deferred_light_point.vert",
     "shader/deferred_light_point.frag"},
};

// Programs built a second time from a table program's files with a define, each doing the work of
// two full-screen passes in one, or a cheaper form for the draws that need less.
struct ProgramVariant {
  unsigned int* id;
  const char* vertex;  // null: fragment stage only
  const char* fragment;
  const char* defines;
};
// These are built with Build directly, so BuildFallback must already have run. LoadShaders does
// this first.
const ProgramVariant kVariants[] = {
    {&fx_final_ao, "shader/final.vert", "shader/final.frag", "#define AO_MAP\n"},
    {&fx_gaa_ao, nullptr, "shader/gaa.frag", "#define AO_MAP\n"},
    {&fx_bokeh_rays, nullptr, "shader/bokeh.frag", "#define RAYS\n"},
    {&fx_torbs_bloom, nullptr, "shader/torbs.frag", "#define BLOOM\n"},
    {&fx_bbuilding_solid, "shader/bbuilding.vert", "shader/bbuilding.frag", "#define SOLID\n"},
    {&fx_sky_day, nullptr, "shader/sky.frag", "#define DAY\n"},
    {&fx_sky_night, nullptr, "shader/sky.frag", "#define NIGHT\n"},
    {&fx_building_dry, "shader/building.vert", "shader/building.frag", "#define DRY\n"},
    {&fx_terrain_nospot, "shader/terrain.vert", "shader/terrain.frag", "#define NO_SEARCHLIGHT\n"},
    {&fx_terrain_far, "shader/terrain.vert", "shader/terrain.frag", "#define FAR_GROUND\n"},
    {&fx_terrain_far_nospot, "shader/terrain.vert", "shader/terrain.frag", "#define NO_SEARCHLIGHT\n#define FAR_GROUND\n"},
};

void LoadVariants() {
  for (const ProgramVariant& v : kVariants) {
    // On Intel graphics, fx_final_ao is not built. It keeps the 0 that DeleteVariants or its
    // definition gave it.
    if (v.id == &fx_final_ao && graphicsisintel) continue;
    *v.id = Build(v.vertex, v.fragment, v.defines);
    if (!*v.id) *v.id = g_fallback;
  }
}

// Slots that hold the fallback are skipped so it is not deleted more than once. Every slot is then
// set to 0.
void DeleteVariants() {
  for (const ProgramVariant& v : kVariants) {
    if (*v.id && *v.id != g_fallback && glDeleteProgram) glDeleteProgram(*v.id);
    *v.id = 0;
  }
}

// A row with a null id is stored in the cascaded-shadow record's program.
unsigned int* Slot(const ProgramFiles& p) {
  return p.id ? p.id : &tav_cascaded_shadow.program;
}

void LoadTable(const ProgramFiles* table, size_t count) {
  for (size_t i = 0; i < count; i++) {
    // On Intel graphics, fx_final is skipped the same way, so it keeps its previous value, which
    // is 0 after a DeleteTable.
    if (table[i].id == &fx_final && graphicsisintel) continue;
    *Slot(table[i]) = table[i].vertex ? LoadVertexFragmentShader(table[i].vertex, table[i].fragment)
                                      : LoadFragmentShader(table[i].fragment);
  }
}

void DeleteTable(const ProgramFiles* table, size_t count) {
  for (size_t i = 0; i < count; i++) {
    unsigned int* id = Slot(table[i]);
    // The null check on glDeleteProgram covers a context that has no GLSL entry points.
    if (*id && *id != g_fallback && glDeleteProgram) glDeleteProgram(*id);
    *id = 0;
  }
}

// Both colour textures are the deferred-light size, 768 x 576 by the header's note. They are
// created under the linear-filter upload setting, and LoadShaders restores the usual settings once
// loading ends.
void MakeDeferredTargets() {
  TAV_Disable(0);
  TAV_SetFilter(GL_LINEAR);
  gt_normal = TAV_CreateTexture(g_fbo_deferred_light_w, g_fbo_deferred_light_h, 0);
  gt_deferred_light = TAV_CreateTexture(g_fbo_deferred_light_w, g_fbo_deferred_light_h, 0);
  // Without the framebuffer extension, the textures exist but the framebuffer and renderbuffer ids
  // stay 0.
  if (!glGenFramebuffersEXT || !glGenRenderbuffersEXT) return;
  glGenFramebuffersEXT(1, &FBO_DEFERRED_FRAME);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_DEFERRED_FRAME);
  glGenRenderbuffersEXT(1, &FBO_DEFERRED_FRAME_BUFFER);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, FBO_DEFERRED_FRAME_BUFFER);
  // A depth renderbuffer of the same size as the colour textures, because every attachment of an
  // EXT framebuffer has to match in size.
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, g_fbo_deferred_light_w,
                           g_fbo_deferred_light_h);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                               FBO_DEFERRED_FRAME_BUFFER);
  // The light passes attach a buffer as colour 0; check the framebuffer as they will use it.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_normal, 0);
  // Completeness is tested with gt_normal attached. If the framebuffer is incomplete, the light
  // texture is left uncleared.
  const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  if (status == GL_FRAMEBUFFER_COMPLETE_EXT) {
    // The light picture starts black: frames without point lights overlay nothing from it.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, gt_deferred_light, 0);
    // The caller's clear colour is saved and put back, so clearing to black does not change what
    // later clears use.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
  }
  // Colour 0 is detached and the default framebuffer rebound, so later drawing does not land in
  // these targets by accident.
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // The light passes check the new set themselves and log an incomplete one once.
  DeferredLightsTargetsRemade();
}

void FreeDeferredTargets() {
  TAV_RemoveTexture(gt_normal);
  TAV_RemoveTexture(gt_deferred_light);
  gt_normal = 0;
  gt_deferred_light = 0;
  // Each delete is guarded by its id, and every id is then set to 0, so a second call skips the
  // framebuffer deletes.
  if (FBO_DEFERRED_FRAME && glDeleteFramebuffersEXT) glDeleteFramebuffersEXT(1, &FBO_DEFERRED_FRAME);
  if (FBO_DEFERRED_FRAME_BUFFER && glDeleteRenderbuffersEXT)
    glDeleteRenderbuffersEXT(1, &FBO_DEFERRED_FRAME_BUFFER);
  FBO_DEFERRED_FRAME = 0;
  FBO_DEFERRED_FRAME_BUFFER = 0;
}

// Sets a sampler uniform to a texture unit. It writes to the current program, so callers bind the
// program first.
void Sampler(GLuint program, const char* name, int unit) {
  glUniform1i(glGetUniformLocation(program, name), unit);
}

}  // namespace

// Shader logs come in through CompileText for every compile. A log of length 1 or less means the
// log is empty.
void printShaderInfoLog(unsigned int shader, const char* path) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length > 1) {
    char* text = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (!text) return;
    glGetShaderInfoLog(shader, length, nullptr, text);
    LogInfoText("shader log", path, text);
    free(text);
  } else if (devmode) {
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "shader log  [%s]: No errors", path);
    AddToLog(buffer);
  }
}

unsigned int LoadVertexFragmentShader(const char* vertexPath, const char* fragmentPath) {
  BuildFallback();
  // A null vertex path is turned into "" rather than null, so this call still expects a vertex
  // stage and does not build a fragment-only program.
  return Build(vertexPath ? vertexPath : "", fragmentPath);
}

unsigned int LoadFragmentShader(const char* fragmentPath) {
  BuildFallback();
  return Build(nullptr, fragmentPath);
}

unsigned int FallbackProgram() { return g_fallback; }

// Returns whatever fx_alphaminimap holds: 0 before LoadShaders, or the fallback if it failed.
unsigned int MaskProgram() { return fx_alphaminimap; }

void LoadShaders() {
  BuildFallback();
  LoadTable(kPrograms, sizeof(kPrograms) / sizeof(kPrograms[0]));
  LoadVariants();
  InitShaders();
  MakeDeferredTargets();
  LoadTable(kDeferredPrograms, sizeof(kDeferredPrograms) / sizeof(kDeferredPrograms[0]));
  // A nonzero id may be the fallback. The names then resolve to location -1, and OpenGL silently
  // ignores uniform writes to -1.
  if (fx_terrain_normal) {
    glUseProgram(fx_terrain_normal);
    // The normal maps are tied to texture units 0, 7 and 8. Draws must bind the matching textures
    // to these units.
    Sampler(fx_terrain_normal, "NormalMap", 0);
    Sampler(fx_terrain_normal, "DirtNMap", 7);
    Sampler(fx_terrain_normal, "RockNMap", 8);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texscale"), 0.00008f);
    glUniform1f(glGetUniformLocation(fx_terrain_normal, "texturescale"), terrain_tex_scale);
  }
  if (fx_normal) {
    glUseProgram(fx_normal);
    Sampler(fx_normal, "NormalMap", 1);
  }
  // Guarded because, without GLSL, the pointer may be null. The binds above only run when an id is
  // nonzero, which needs GLSL.
  if (glUseProgram) glUseProgram(0);
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

// The current program is unbound first. The fallback is deleted last because the table and variant
// loops skip any slot that holds it.
void RemoveShaders() {
  if (glUseProgram) glUseProgram(0);
  DeleteTable(kPrograms, sizeof(kPrograms) / sizeof(kPrograms[0]));
  DeleteVariants();
  DeleteTable(kDeferredPrograms, sizeof(kDeferredPrograms) / sizeof(kDeferredPrograms[0]));
  if (g_fallback && glDeleteProgram) glDeleteProgram(g_fallback);
  g_fallback = 0;
  FreeDeferredTargets();
}

// A full rebuild. Every id, and the deferred targets, may come back with new values, so any cached
// location has to be fetched again by the reload.
void RenewShader() {
  RemoveShaders();
  LoadShaders();
}
