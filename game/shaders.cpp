// The GLSL program binders for now: the vehicle binders (helicopter, rotor, cockpit, pilot) bind a
// small lit and textured program that applies the model matrix they are given, as the vehicle
// programs do; the other lit and textured passes draw on the fixed-function pipeline (program 0);
// the screen effects whose programs are not there yet (rays, orbs, ambient occlusion, blurs,
// foam, searchlight, the normal buffer) bind a trivial program that draws nothing, so their
// full-screen quads leave the picture alone. Also the one-time log line naming the renderer
// parts that are stand-ins. Leans on OpenGL, the log and the helicopter's fuselage body.
#include "shaders.h"

#include <GL/glew.h>

#include "TAV_Physic.h"
#include "init.h"
#include "startup.h"
#include "vehicles.h"

namespace {
bool g_standins_logged = false;
GLuint g_program_nothing = 0;  // clips every vertex and discards every fragment
GLuint g_program_model = 0;    // model matrix uniform, one light, texture unit 0
GLint g_model_matrix_at = -1;
GLuint g_program_mask = 0;     // round mask: colour from unit 0, mask from unit 1, by screen position
GLint g_mask_screen_at = -1;

const char* const kModelVertex =
    "uniform mat4 u_model;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_colour;\n"
    "void main() {\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * (u_model * gl_Vertex);\n"
    "  vec3 n = mat3(u_model[0].xyz, u_model[1].xyz, u_model[2].xyz) * gl_Normal;\n"
    "  n = normalize(gl_NormalMatrix * n);\n"
    "  float d = max(dot(n, normalize(gl_LightSource[0].position.xyz)), 0.0);\n"
    "  v_colour = vec4(gl_FrontMaterial.diffuse.rgb * (0.45 + 0.55 * d), "
    "gl_FrontMaterial.diffuse.a);\n"
    "  v_uv = gl_MultiTexCoord0.st;\n"
    "}\n";
const char* const kModelFragment =
    "uniform sampler2D u_texture;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_colour;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_colour; }\n";

// The instruments' round mask: both textures are screen-size pictures, read at the fragment's
// screen position; the mask's red channel becomes the alpha.
const char* const kMaskFragment =
    "uniform sampler2D dtexture;\n"
    "uniform sampler2D btexture;\n"
    "uniform vec2 screenwh;\n"
    "void main() {\n"
    "  vec2 uv = gl_FragCoord.xy / screenwh;\n"
    "  gl_FragColor = vec4(texture2D(dtexture, uv).rgb, texture2D(btexture, uv).r);\n"
    "}\n";

void BindFixed() {
  if (glUseProgram) glUseProgram(0);
}

void BindNothing() {
  if (glUseProgram) glUseProgram(g_program_nothing);
}

// The model program with the model matrix m (16 floats of a dMatrix; identity when null).
void BindModel(const float* m) {
  if (!glUseProgram) return;
  glUseProgram(g_program_model);
  if (!g_program_model) return;
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(g_model_matrix_at, 1, GL_FALSE, m ? m : kIdentity);
}

// The fuselage's placement for the cockpit and the seated pilot.
void BindModelAtFuselage() {
  if (g_helicopter.body && g_helicopter.body->body) {
    const dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
    BindModel(&m.front.x);
  } else {
    BindModel(nullptr);
  }
}

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A program of the two sources; 0 (fixed function) when GLSL is not there or it does not build.
GLuint BuildProgram(const char* vertex, const char* fragment, const char* what) {
  if (!glCreateShader || !glCreateProgram) return 0;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program) AddToLog(what);
  return program;
}
}  // namespace

const char* RendererStandInsText() {
  return "renderer stand-ins: shaders (fixed function; clouds, rain, tree billboards, grass, "
         "leaves, particles and birds not drawn), terrain (flat ground), water (plain), level "
         "generation, building passes, post-processing, deferred lights, cascaded shadows";
}

void LoadShaders() {
  if (!g_standins_logged) {
    AddToLog(RendererStandInsText());
    g_standins_logged = true;
  }
  if (!g_program_nothing)
    g_program_nothing =
        // Every vertex lands outside the view: nothing is rasterised, however large the shape.
        BuildProgram("void main() { gl_Position = vec4(2.0, 2.0, 2.0, 1.0); }", "void main() { discard; }",
                     "the empty effect program did not build: effects draw unshaded");
  if (!g_program_mask) {
    g_program_mask = BuildProgram("void main() { gl_Position = ftransform(); }", kMaskFragment,
                                  "the round-mask program did not build: instrument balls draw unmasked");
    if (g_program_mask) {
      g_mask_screen_at = glGetUniformLocation(g_program_mask, "screenwh");
      glUseProgram(g_program_mask);
      glUniform1i(glGetUniformLocation(g_program_mask, "dtexture"), 0);
      glUniform1i(glGetUniformLocation(g_program_mask, "btexture"), 1);
      glUseProgram(0);
    }
  }
  if (!g_program_model) {
    g_program_model = BuildProgram(kModelVertex, kModelFragment,
                                   "the model program did not build: vehicles draw unplaced");
    if (g_program_model) {
      g_model_matrix_at = glGetUniformLocation(g_program_model, "u_model");
      glUseProgram(g_program_model);
      glUniform1i(glGetUniformLocation(g_program_model, "u_texture"), 0);
      glUseProgram(0);
    }
  }
}

void RemoveShaders() {
  BindFixed();
  if (g_program_nothing && glDeleteProgram) glDeleteProgram(g_program_nothing);
  if (g_program_model && glDeleteProgram) glDeleteProgram(g_program_model);
  if (g_program_mask && glDeleteProgram) glDeleteProgram(g_program_mask);
  g_program_mask = 0;
  g_mask_screen_at = -1;
  g_program_nothing = 0;
  g_program_model = 0;
  g_model_matrix_at = -1;
}

unsigned int VehicleStandInProgram() { return g_program_model; }

unsigned int EffectStandInProgram() { return g_program_nothing; }

unsigned int MaskProgram() { return g_program_mask; }

void RenewShader() {
  RemoveShaders();
  LoadShaders();
}

void useHeli(float* matrix, float, float, float, float, float) { BindModel(matrix); }
void useCockpit(float, float, float, float) { BindModelAtFuselage(); }
void useMan(float, float, float, float) { BindModelAtFuselage(); }
void useRotor(float* matrix) { BindModel(matrix); }
void useNormal() { BindNothing(); }
void useSingleFlare() { BindNothing(); }
void useRope(float*, float, float, float) { BindFixed(); }
void useSky(float, float) { BindFixed(); }
void useAlphaminimap() {
  if (!glUseProgram) return;
  glUseProgram(g_program_mask);
  if (g_program_mask)
    glUniform2f(g_mask_screen_at, static_cast<float>(scwidth > 0 ? scwidth : 1),
                static_cast<float>(scheight > 0 ? scheight : 1));
}
void useRed() { BindFixed(); }
void useBlackter() { BindFixed(); }
void useRays(float, float, float, int, int) { BindNothing(); }
void useSSAO() { BindNothing(); }
void useSSBlur1(float) { BindNothing(); }
void useSSBlur2(float) { BindNothing(); }
void useTerrainLow(float) { BindFixed(); }
void useFinal(float, float) { BindFixed(); }
void useBlur1(float, float) { BindNothing(); }
void useFoam(float) { BindNothing(); }
void useSlight(float) { BindNothing(); }
void useOrbsd(float, float) { BindNothing(); }
void useTone() { BindFixed(); }

// ---- Stand-ins until the GLSL program table has them (see shaders.h). Packed vertex data drawn
// by the fixed pipeline would scatter stray quads and triangles over the scene, so those passes
// bind the program that draws nothing; the tree models are placed by the fixed pipeline.
void useFlares() { BindNothing(); }
void useClouds(bool) { BindNothing(); }
void useRain(float) { BindNothing(); }
void useBirds() { BindNothing(); }
void useGrass(float) { BindNothing(); }
void useGrass2(float, float) { BindNothing(); }
void useLeafs() { BindNothing(); }
void useTree() { BindNothing(); }
void useBTree(float) { BindNothing(); }
void useTreeModel(float, float) { BindFixed(); }
void useTreeBarkModel(float, float) { BindFixed(); }
unsigned int fx_btreemodel = 0, fx_btreebarkmodel = 0;
int g_shader_TreeModel_mat = -1, g_shader_TreeModel_alpha = -1;
int g_shader_TreeBarkModel_mat = -1, g_shader_TreeBarkModel_alpha = -1;
int g_shader_bTreeModel_mat = -1, g_shader_bTreeModel_alpha = -1, g_shader_bTreeModel_wind = -1,
    g_shader_bTreeModel_windstrength = -1, g_shader_bTreeModel_cam = -1,
    g_shader_bTreeModel_treelodalpha1 = -1, g_shader_bTreeModel_windrot = -1;
int g_shader_bTreeBarkModel_mat = -1, g_shader_bTreeBarkModel_alpha = -1,
    g_shader_bTreeBarkModel_wind = -1, g_shader_bTreeBarkModel_windstrength = -1,
    g_shader_bTreeBarkModel_cam = -1, g_shader_bTreeBarkModel_treelodalpha1 = -1;
int g_shader_Grass2_pos = -1;
