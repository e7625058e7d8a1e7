// The GLSL program binders, for now all on the fixed-function pipeline (program 0), and the
// one-time log line naming the renderer parts that are stand-ins. Leans on OpenGL and the log.
#include "shaders.h"

#include <GL/glew.h>

#include "init.h"

namespace {
bool g_standins_logged = false;

void BindFixed() {
  if (glUseProgram) glUseProgram(0);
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
}

void RemoveShaders() { BindFixed(); }

void RenewShader() {
  RemoveShaders();
  LoadShaders();
}

void useHeli(float*, float, float, float, float, float) { BindFixed(); }
void useCockpit(float, float, float, float) { BindFixed(); }
void useMan(float, float, float, float) { BindFixed(); }
void useRotor(float*) { BindFixed(); }
void useNormal() { BindFixed(); }
void useRope(float*, float, float, float) { BindFixed(); }
void useSky(float, float) { BindFixed(); }
void useAlphaminimap() { BindFixed(); }
void useRed() { BindFixed(); }
void useBlackter() { BindFixed(); }
void useRays(float, float, float, int, int) { BindFixed(); }
void useSSAO() { BindFixed(); }
void useSSBlur1(float) { BindFixed(); }
void useSSBlur2(float) { BindFixed(); }
void useTerrainLow(float) { BindFixed(); }
void useFinal(float, float) { BindFixed(); }
void useBlur1(float, float) { BindFixed(); }
void useFoam(float) { BindFixed(); }
void useSlight(float) { BindFixed(); }
void useOrbsd(float, float) { BindFixed(); }
void useTone() { BindFixed(); }
