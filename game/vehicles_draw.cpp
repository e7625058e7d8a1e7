// Drawing of the flown helicopter: the main pass (rotors, cockpit, seated pilot, airframe and hook
// gear with the vehicle shaders), the normals pass of the deferred lights and the blurred rotor
// discs at full rotor speed. Rotors are drawn at their bodies, or, without a body, at a placement
// derived from the fuselage. Leans on the physics layer's body matrices, the shader binders, the
// global texture and model slots and the type record.
#include <GL/glew.h>

#include <cmath>

#include "TAV_Physic.h"
#include "dlc.h"
#include "loading.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "postprocess.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

const float kDegToRad = 0.017453292f;

bool PilotOnFoot() { return g_player_active; }
bool LoadOnHook() { return g_joint_rope_alt != nullptr; }

bool FullSpeed() { return g_heli_add_rot_accelerate >= 20; }

dMatrix FuselageMatrix() { return TAV_PhysicBodyGetMatrix(g_helicopter.body->body); }

dMatrix MainRotorMatrix(const dMatrix& M) {
  if (g_helicopter.up_rotor) return TAV_PhysicBodyGetMatrix(g_helicopter.up_rotor->body);
  return HelicopterRotorMatrix(M, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
}

dMatrix RearRotorMatrix(const dMatrix& M) {
  if (g_helicopter.back_rotor) return TAV_PhysicBodyGetMatrix(g_helicopter.back_rotor->body);
  dMatrix P = M;
  P.posit.x += vehicle[0].back_rotor_y * M.up.x + vehicle[0].back_rotor_z * M.right.x;
  P.posit.y += vehicle[0].back_rotor_y * M.up.y + vehicle[0].back_rotor_z * M.right.y;
  P.posit.z += vehicle[0].back_rotor_y * M.up.z + vehicle[0].back_rotor_z * M.right.z;
  float alpha = 0;
  if (g_helicopter.up_rotor)
    alpha = TAV_PhysicBodyGetAngleXYZ(g_helicopter.up_rotor->body).x * kDegToRad;
  if (!vehicle[0].back_rotor_on) return dPitchMatrix(alpha) * P;
  if (vehicle[0].back_rotor_reverse) alpha = -alpha;
  return dYawMatrix(alpha) * dRollMatrix(player.rotor_tilt * 0.1f * kDegToRad) * P;
}

// Nothing is drawn while the pilot walks outside the terrain grid.
bool SkipDrawing() {
  if (!PilotOnFoot()) return false;
  int cx = (int)lroundf(vehicle[0].posit[0] / 25.0f);
  int cz = (int)lroundf(vehicle[0].posit[2] / 25.0f);
  return cx < 0 || cx > 499 || cz < 0 || cz > 499;
}

// Whether some part the helicopter's pass may draw (every rotor model at both rotors, the cockpit,
// the pilot, the airframe and the hook gear) can reach a pixel the current view keeps: the water
// pictures draw only inside the scissor box where the sea reads them, and a helicopter outside it
// would cost the renderer all its vertex work for nothing. Models with linked sub-models are
// taken as shown.
bool AnyPartShown(const dMatrix& M) {
  TAV_Frustum volume;
  if (!ShownVolume(volume)) return true;
  auto shown = [&volume](const TAV_Ms3d_model& model, const dMatrix& at) {
    if (model.num_links > 0) return true;
    dVector c = at.TransformVector(dVector(model.center[0], model.center[1], model.center[2], 1.0f));
    c.w = 1.0f;
    return volume.SphereInFrustum(c, model.radius + 1.0f);
  };
  const TAV_Ms3d_model* rotors[6] = {&m_model[1], &m_model[2], &g_model_smooth_rotor, &g_model_smooth_rotor_add,
                                     &g_model_smooth_back_rotor, &g_model_smooth_back_rotor_add};
  const dMatrix at[2] = {MainRotorMatrix(M), RearRotorMatrix(M)};
  for (const dMatrix& R : at)
    for (const TAV_Ms3d_model* model : rotors)
      if (shown(*model, R)) return true;
  for (const TAV_Ms3d_model* model : {&m_model[0], &m_model[3], &m_model[4], &g_model_rope_stuff})
    if (shown(*model, M)) return true;
  return false;
}

void DrawDisc(TAV_Ms3d_model& disc, dMatrix matrix) {
  glUseProgram(0);
  glDepthMask(GL_FALSE);
  useRotor(&matrix.front.x);
  disc.Render();
  glDepthMask(GL_TRUE);
}

// The height above which the helicopter, cockpit and pilot programs discard every fragment in the
// refraction pass, and how far above it a part's bounds must lie to be left out (dents of a wreck
// move vertices past the bounds of the loaded model a little).
const float kRefractionCutY = 0.5f;
const float kRefractionCutMargin = 2.0f;

// Whether, in the refraction pass, every part drawn with the helicopter, cockpit and pilot programs
// lies wholly above the cut height: those programs would discard all of it. The cockpit and the
// pilot are cut by the fuselage's height; each rotor, airframe and hook-gear model by its bounding
// sphere at its placement (every rotor model at both rotors). The blur discs draw with a program
// that keeps every pixel, so they are never part of this. Models with linked sub-models, or a
// program that could not be built (the stand-in discards nothing), keep the helicopter drawn.
bool WhollyAboveCut(const dMatrix& M) {
  for (unsigned int program : {fx_heli, fx_cockpit, fx_man})
    if (!program || program == FallbackProgram()) return false;
  const float floor = kRefractionCutY + kRefractionCutMargin;
  if (!(M.posit.y > floor)) return false;
  auto above = [floor](const TAV_Ms3d_model& model, const dMatrix& at) {
    if (model.num_links > 0) return false;
    const dVector c = at.TransformVector(dVector(model.center[0], model.center[1], model.center[2], 1.0f));
    return c.y - model.radius > floor;
  };
  const TAV_Ms3d_model* rotors[4] = {&m_model[1], &m_model[2], &g_model_smooth_rotor, &g_model_smooth_back_rotor};
  const dMatrix at[2] = {MainRotorMatrix(M), RearRotorMatrix(M)};
  for (const dMatrix& R : at)
    for (const TAV_Ms3d_model* model : rotors)
      if (!above(*model, R)) return false;
  for (const TAV_Ms3d_model* model : {&m_model[0], &g_model_rope_stuff})
    if (!above(*model, M)) return false;
  return true;
}

// Binds the helicopter program for one part placed at R; false when the part is left out (`cut`),
// which steps what the binding steps all the same.
bool HeliPart(dMatrix R, float a, float b, float c, float d, bool cut) {
  if (cut) {
    StepHeliRain();
    return false;
  }
  useHeli(&R.front.x, a, 1.0f, b, c, d);
  return true;
}

void DrawMainRotor(dMatrix R, float a, float b, float c, float d, bool cut) {
  const bool draw = HeliPart(R, a, b, c, d, cut);
  if (g_helicopter.up_rotor && FullSpeed()) {
    if (draw) g_model_smooth_rotor.Render();
    DrawDisc(g_model_smooth_rotor_add, R);
  } else if (draw) {
    m_model[1].Render();
  }
}

}  // namespace

void BindTextureUnit(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

GLuint ModelFirstTexture(const TAV_Ms3d_model& model) {
  return model.num_materials > 0 && model.materials ? model.materials[0].texture_id : 0;
}

void DrawModelNormalPass(TAV_Ms3d_model& model, const dMatrix& at) {
  glPushMatrix();
  glMultMatrixf(&at.front.x);
  useNormal();
  BindTextureUnit(0, ModelFirstTexture(model));
  model.RenderGeometry();
  glPopMatrix();
}

void DrawVehicles2(float a, float b, float c, float d, bool rain_glass) {
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (g_heli_dlc.active || !g_helicopter.body) return;
  if (SkipDrawing()) {
    glEnable(GL_CULL_FACE);
    return;
  }
  const t_vehicle& v = vehicle[0];
  dMatrix M = FuselageMatrix();

  BindTextureUnit(11, gTexture[93]);
  BindTextureUnit(10, gTexture[95]);
  BindTextureUnit(9, (!PilotOnFoot() && g_camera_mode == 2) ? gTexture[21] : gTexture[18]);
  BindTextureUnit(5, (a >= 0.01f || c >= 0.01f || d >= 0.01f) ? gTexture[26] : rainglasstex);
  BindTextureUnit(2, gTexture[127]);
  BindTextureUnit(3, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  if (!AnyPartShown(M)) {
    // What the pass would have left behind: the height, the hook gear's texture and the state.
    vehicle[0].posit[1] = M.posit.y;
    if (rain_glass) PP_RainGlass();
    BindTextureUnit(3, vehnormal);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    return;
  }

  // In the refraction pass a helicopter wholly above the cut height leaves only its blur discs.
  const bool cut = d > 0.5f && WhollyAboveCut(M);
  if (v.add_max >= 1) DrawMainRotor(MainRotorMatrix(M), a, b, c, d, cut);

  if (v.add_max >= 2) {
    dMatrix R = RearRotorMatrix(M);
    const bool draw = HeliPart(R, a, b, c, d, cut);
    bool body = g_helicopter.back_rotor != nullptr;
    if (!FullSpeed()) {
      if (draw) (body ? m_model[1] : m_model[2]).Render();
    } else if (body) {
      if (draw) g_model_smooth_rotor.Render();
      DrawDisc(g_model_smooth_rotor_add, R);
    } else {
      if (draw) g_model_smooth_back_rotor.Render();
      DrawDisc(g_model_smooth_back_rotor_add, R);
    }
  }

  vehicle[0].posit[1] = M.posit.y;
  if (c < 0.5f && v.add_max >= 3 && cut) {
    BindTextureUnit(7, gTexture[74]);  // as the cockpit's draw leaves it
  } else if (c < 0.5f && v.add_max >= 3) {
    // The cockpit and the seated pilot are drawn at the fuselage through the modelview.
    glPushMatrix();
    glMultMatrixf(&M.front.x);
    useCockpit(a, M.posit.y, b, d);
    BindTextureUnit(7, vehnormalint);
    BindTextureUnit(0, ModelFirstTexture(m_model[3]));
    m_model[3].RenderGroup(0);
    BindTextureUnit(7, gTexture[74]);
    BindTextureUnit(0, cockpittex);
    m_model[3].RenderGroup(1);
    glUseProgram(0);
    if (v.add_max >= 4 && !PilotOnFoot() && g_camera_mode != 2) {
      useMan(a, M.posit.y, 0, d);
      BindTextureUnit(3, gTexture[84]);
      glActiveTexture(GL_TEXTURE0);
      m_model[4].Render();
    }
    glPopMatrix();
  }
  if (rain_glass) PP_RainGlass();
  BindTextureUnit(3, vehnormal);
  glActiveTexture(GL_TEXTURE0);
  if (HeliPart(M, a, b, c, d, cut)) {
    m_model[0].Render();
    if (LoadOnHook()) g_model_rope_stuff.Render();
  }
  glUseProgram(0);

  if (v.add_max >= 1 && g_helicopter.up_rotor && FullSpeed()) DrawMainRotor(MainRotorMatrix(M), a, b, c, d, cut);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
}

void DrawVehiclesNormal() {
  if (g_heli_dlc.active || !g_helicopter.body) return;
  if (SkipDrawing()) {
    glEnable(GL_CULL_FACE);
    return;
  }
  const t_vehicle& v = vehicle[0];
  dMatrix M = FuselageMatrix();
  BindTextureUnit(3, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  auto draw = [](TAV_Ms3d_model& model, const dMatrix& at) { DrawModelNormalPass(model, at); };
  if (!FullSpeed()) {
    if (v.add_max >= 1) draw(m_model[1], MainRotorMatrix(M));
    if (v.add_max >= 2) draw(g_helicopter.back_rotor ? m_model[1] : m_model[2], RearRotorMatrix(M));
  }
  glPushMatrix();
  glMultMatrixf(&M.front.x);
  useNormal();
  if (v.add_max >= 3) {
    BindTextureUnit(3, vehnormalint);
    BindTextureUnit(0, ModelFirstTexture(m_model[3]));
    m_model[3].RenderGeometryGroup(0);
    BindTextureUnit(3, gTexture[74]);
    BindTextureUnit(0, cockpittex);
    m_model[3].RenderGeometryGroup(1);
  }
  BindTextureUnit(3, vehnormal);
  BindTextureUnit(0, ModelFirstTexture(m_model[0]));
  m_model[0].RenderGeometry();
  if (LoadOnHook()) g_model_rope_stuff.RenderGeometry();
  glPopMatrix();
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
}

void DrawVehiclesMaxRotors() {
  if (!FullSpeed() || !g_helicopter.body || !g_helicopter.up_rotor) return;
  const t_vehicle& v = vehicle[0];
  dMatrix M = FuselageMatrix();
  glDepthMask(GL_FALSE);
  if (v.add_max >= 1) {
    dMatrix R = MainRotorMatrix(M);
    useRotor(&R.front.x);
    BindTextureUnit(0, ModelFirstTexture(g_model_smooth_rotor_add));
    g_model_smooth_rotor_add.Render();
  }
  if (v.add_max >= 2) {
    dMatrix R = RearRotorMatrix(M);
    useRotor(&R.front.x);
    TAV_Ms3d_model& disc =
        g_helicopter.back_rotor ? g_model_smooth_rotor_add : g_model_smooth_back_rotor_add;
    BindTextureUnit(0, ModelFirstTexture(disc));
    disc.Render();
  }
  glDepthMask(GL_TRUE);
  glUseProgram(0);
}
