// Drawing of the extra aircraft: the airframe at its body and each part at its own body or, for
// drawn-only parts, at its pivot turned by its angles; and the normal-buffer pass of the deferred
// lights. Leans on the physics layer's body matrices, the shader binders and the texture slots.
#include <GL/glew.h>

#include "TAV_Physic.h"
#include "airplane.h"
#include "loading.h"
#include "shaders.h"
#include "vehicles.h"

namespace {

const float kDegToRad = 0.017453292f;


}  // namespace

dMatrix TAV_PlanePartMatrix(const t_plane_part& p, const dMatrix& M) {
  if (p.body && p.body->body) return TAV_PhysicBodyGetMatrix(p.body->body);
  dMatrix P = M;
  P.posit.x += p.pivot[0] * M.front.x + p.pivot[1] * M.up.x + p.pivot[2] * M.right.x;
  P.posit.y += p.pivot[0] * M.front.y + p.pivot[1] * M.up.y + p.pivot[2] * M.right.y;
  P.posit.z += p.pivot[0] * M.front.z + p.pivot[1] * M.up.z + p.pivot[2] * M.right.z;
  dMatrix roll = dRollMatrix(p.rot[0] * kDegToRad);
  dMatrix yaw = dYawMatrix(p.rot[1] * kDegToRad);
  dMatrix pitch = dPitchMatrix(p.rot[2] * kDegToRad);
  switch (p.axis) {
    case 1: return yaw * roll * pitch * P;
    case 2: return pitch * yaw * roll * P;
    default: return roll * pitch * yaw * P;
  }
}

void TAV_RenderPlaneObject(TAV_PlaneObject* plane, float a, float b, float c, float d) {
  if (!plane || !plane->body || !plane->body->body) return;
  BindTextureUnit(3, gTexture[127]);
  BindTextureUnit(2, gTexture[127]);
  const TAV_Ms3d_model& model = plane->model;
  BindTextureUnit(1, model.num_materials > 0 && model.materials ? model.materials[0].texture_unit4_id : 0);
  glActiveTexture(GL_TEXTURE0);
  dMatrix M = TAV_PhysicBodyGetMatrix(plane->body->body);
  useHeli(&M.front.x, a, 1.0f, b, c, d);
  plane->model.Render();
  for (int i = 0; plane->part && i < plane->part_num && i < plane->max_part; i++) {
    t_plane_part& p = plane->part[i];
    dMatrix P = TAV_PlanePartMatrix(p, M);
    useHeli(&P.front.x, a, 1.0f, b, c, d);
    p.model.Render();
  }
  glActiveTexture(GL_TEXTURE0);
}

void DrawVehiclesPlaneNormal() {
  TAV_PlaneObject* plane = &g_plane_object;
  if (!plane->body || !plane->body->body) return;
  BindTextureUnit(3, gTexture[71]);
  BindTextureUnit(2, gTexture[35]);
  BindTextureUnit(1, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  auto draw = [](TAV_Ms3d_model& model, const dMatrix& at) { DrawModelNormalPass(model, at); };
  dMatrix M = TAV_PhysicBodyGetMatrix(plane->body->body);
  draw(plane->model, M);
  for (int i = 0; plane->part && i < plane->part_num && i < plane->max_part; i++)
    draw(plane->part[i].model, TAV_PlanePartMatrix(plane->part[i], M));
  glActiveTexture(GL_TEXTURE0);
}
