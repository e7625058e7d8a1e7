// Deferred point lights (up to 1000 a frame): the light table and the normal, light-volume and
// blend passes. The passes do nothing yet; the lighting renderer fills these functions.
#pragma once

#include <GL/glew.h>

constexpr int MAX_LIGHTS = 1000;

struct TAV_Light {
  float x, y, z;
  float radius;
  float r, g, b;
};
extern TAV_Light g_light[MAX_LIGHTS];
extern int g_light_max;        // lights collected this frame
extern bool g_visible_light;   // some light is in view this frame
extern GLuint gt_deferred_light;  // the lights' colour target

void DeferredLightsRenderNormal();
void DeferredLightsRender();
void DeferredLightsRenderQuad();
