// The GLSL program binders for now: the lit and textured passes draw on the fixed-function
// pipeline (program 0); the screen effects whose programs are not there yet (rays, orbs, ambient
// occlusion, blurs, foam, searchlight, the normal buffer) bind a trivial program that draws
// nothing, so their full-screen quads leave the picture alone. Also the one-time log line naming
// the renderer parts that are stand-ins. Leans on OpenGL and the log.
#include "shaders.h"

#include <GL/glew.h>

#include "init.h"

namespace {
bool g_standins_logged = false;
GLuint g_program_nothing = 0;  // discards every fragment

void BindFixed() {
  if (glUseProgram) glUseProgram(0);
}

void BindNothing() {
  if (glUseProgram) glUseProgram(g_program_nothing);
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

// The trivial program; 0 (fixed function) when GLSL is not there or it does not build.
GLuint BuildNothingProgram() {
  if (!glCreateShader || !glCreateProgram) return 0;
  const GLuint vs = Compile(GL_VERTEX_SHADER, "void main() { gl_Position = ftransform(); }");
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, "void main() { discard; }");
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
  if (!program) AddToLog("the empty effect program did not build: effects draw unshaded");
  return program;
}
}  // namespace

const char* RendererStandInsText() {
  return "renderer stand-ins: shaders (fixed function), terrain (flat ground), water (plain), "
         "clouds, rain, trees, grass, leaves, particles (not drawn), birds, level generation, "
         "building passes, post-processing, deferred lights, cascaded shadows";
}

void LoadShaders() {
  if (!g_standins_logged) {
    AddToLog(RendererStandInsText());
    g_standins_logged = true;
  }
  if (!g_program_nothing) g_program_nothing = BuildNothingProgram();
}

void RemoveShaders() {
  BindFixed();
  if (g_program_nothing && glDeleteProgram) glDeleteProgram(g_program_nothing);
  g_program_nothing = 0;
}

unsigned int EffectStandInProgram() { return g_program_nothing; }

void RenewShader() {
  RemoveShaders();
  LoadShaders();
}

void useHeli(float*, float, float, float, float, float) { BindFixed(); }
void useCockpit(float, float, float, float) { BindFixed(); }
void useMan(float, float, float, float) { BindFixed(); }
void useRotor(float*) { BindFixed(); }
void useNormal() { BindNothing(); }
void useRope(float*, float, float, float) { BindFixed(); }
void useSky(float, float) { BindFixed(); }
void useAlphaminimap() { BindFixed(); }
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
