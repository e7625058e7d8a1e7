// The physics module's small shared helpers: interpolation between two values, distances of two
// points, the frustum test of a model, debug lines and the collision keyword table of building
// comments. Kept apart from the world so that callers of a helper do not link the whole flight.
// Leans on the engine's math, frustum and text tokenizer.
#include "physic.h"

#include <GL/glew.h>
#include <strings.h>

#include "TAV_Ms3d_model.h"
#include "calculates.h"
#include "tav_frustum.h"

float g_dead_zone = 0.1f;

float TAV_ConversionForward(float a, float b, float t) {
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return a + t * (b - a);
}

float TAV_ConversionBackward(float a, float b, float v) {
  if (v < a) return 0.0f;
  if (v > b) v = b;
  // An empty range has no inside: everything at or above a is its end.
  if (b == a) return 1.0f;
  return (v - a) / (b - a);
}

float TAV_GetDist2d(dVector a, dVector b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return assSqrt(dx * dx + dz * dz);
}

float TAV_GetDist(dVector a, dVector b) {
  float dx = a.x - b.x;
  float dy = a.y - b.y;
  float dz = a.z - b.z;
  return assSqrt(dx * dx + dy * dy + dz * dz);
}

bool isFrustum(TAV_Ms3d_model* model, dMatrix placement) {
  if (!model) return false;
  dVector c(model->center[0], model->center[1], model->center[2], 1.0f);
  dVector w = placement.TransformVector(c);
  w.w = 1.0f;
  return g_Frustum.SphereInFrustum(w, model->radius);
}

int TAV_GetCollisionType(const char* word) {
  if (!word) return -1;
  static const struct {
    const char* word;
    int code;
  } kTable[] = {{"BOX", 0},      {"SPHERE", 1},     {"CYLINDER", 5}, {"TRIANGLE", 6},
                {"CONVEX", 7},   {"CONVEXHULL", 8}, {"COMPOUND", 9}};
  for (const auto& e : kTable)
    if (strcasecmp(word, e.word) == 0) return e.code;
  return -1;
}

void TAV_RenderDebugLine(float x0, float y0, float z0, float x1, float y1, float z1) {
  glBegin(GL_LINES);
  glVertex3f(x0, y0, z0);
  glVertex3f(x1, y1, z1);
  glEnd();
}

void TAV_RenderDebugLine(dVector a, dVector b) { TAV_RenderDebugLine(a.x, a.y, a.z, b.x, b.y, b.z); }

void RenderDebugLine(float x0, float y0, float z0, float x1, float y1, float z1) {
  TAV_RenderDebugLine(x0, y0, z0, x1, y1, z1);
}
