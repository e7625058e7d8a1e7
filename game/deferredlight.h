// Deferred point lights (up to 1000 a frame): the light table that the joint flares refill every
// frame, and the three passes that light the scene with them: the lit objects' view-space normals
// into a normal buffer, each light's sphere volume added into a light buffer, and the light buffer
// added onto the frame.
#pragma once

#include <GL/glew.h>

#include "dMatrix.h"

class TAV_PhysicRigid;

constexpr int MAX_LIGHTS = 1000;

// One point light of the frame: the posit row of `matrix` is its place.
class TAV_Light {
 public:
  TAV_Light();
  TAV_Light(TAV_PhysicRigid* body, dVector color, dMatrix matrix, float radius, float power, bool on);

  void SetOnOff(bool value) { on = value; }
  void SetColor(dVector value) { color = value; }
  void SetRadius(float value) { radius = value; }
  void SetPower(float value) { power = value; }
  void SetMatrix(dMatrix value) { matrix = value; }
  bool GetOnOff() const { return on; }
  dVector GetColor() const { return color; }
  float GetRadius() const { return radius; }
  float GetPower() const { return power; }
  dMatrix GetMatrix() const { return matrix; }

  // The light volume: the small sphere model placed by `matrix`, scaled by `radius`.
  void Render();

  bool on;
  bool visible;  // drawn this frame; the light pass clears it for a light outside the view
  float radius;
  float power;
  dVector color;
  dMatrix matrix;
  TAV_PhysicRigid* body;  // the body the light belongs to, or null (kept, not used here)
};

extern TAV_Light g_light[MAX_LIGHTS];
extern int g_light_max;        // slots filled this frame (0..MAX_LIGHTS)
extern bool g_visible_light;   // some light was added this frame
extern bool g_deferred_light;  // the passes are on
// The passes draw this frame: they are on, some light was added and the light framebuffer exists
// and is not known to be incomplete.
bool DeferredLightsActive();
// The part of a w x h screen, as fractions 0..1 (x0, y0, x1, y1) on whole pixels, where the light
// buffer of the frame can be other than black (found by the normal pass); passes that add the light
// buffer need not shade the rest.
void DeferredLightsScreenArea(float w, float h, float* area);
// The loader made new light targets: the passes check them again before their first use.
void DeferredLightsTargetsRemade();
extern GLuint gt_deferred_light;  // the light buffer (the normal buffer gt_normal is the loader's)

// The frame's passes, in this order, after the scene.
void DeferredLightsRenderNormal();
void DeferredLightsRender();
void DeferredLightsRenderQuad();

// The light program: set-up with the buffer size and the normal and depth textures, the uniforms of
// one light, and tear-down.
void ShaderProgramPointLightBeg(int width, int height, unsigned normalTexture, unsigned depthTexture);
void useShaderDeferredPointLight(TAV_Light* light);
void ShaderProgramPointLightEnd();
