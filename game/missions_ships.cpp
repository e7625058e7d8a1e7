// Ships: the 20 ship slots, each with a model and a control definition loaded from a ship folder
// of the model lists, and a physics body per mission placement. Ships have no behaviour of their
// own: a body has no gravity and moves only when something pushes it. Drawing culls each ship by
// the view frustum and picks a level-of-detail model by ground distance. Leans on the model
// record, the engine's physics layer and controller definition, the shader binders, the texture
// slots, the loading screen and the log.
#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "calculates.h"
#include "init.h"
#include "loading.h"
#include "missions.h"
#include "physic.h"
#include "render.h"
#include "shaders.h"
#include "tav_sys.h"
#include "vehicles.h"

TAV_Ship g_ship[20];
int g_ships_num = 0;

namespace {

constexpr int kShipSlots = 20;
constexpr float kDegToRad = 0.017453292f;
// Shape code of a slot as loaded: the triangle mesh.
constexpr int kShipCollision = 6;

// Body and control go together: the control points at the body, so it goes first.
void FreeShipBody(TAV_Ship& s) {
  delete s.control;
  s.control = nullptr;
  delete s.body;
  s.body = nullptr;
}

// Folder plus file name; false (and a log line) when the folder is too long for the path.
bool ShipPath(char* out, size_t size, const char* folder, const char* name) {
  const int n = snprintf(out, size, "%s/%s", folder, name);
  if (n >= 0 && static_cast<size_t>(n) < size) return true;
  AddToLog("ship folder name too long");
  return false;
}

// The ship's placement now, or false when it has no body in the world.
bool ShipMatrix(const TAV_Ship& s, dMatrix& m) {
  if (!s.body || !s.body->body) return false;
  m = TAV_PhysicBodyGetMatrix(s.body->body);
  return true;
}

// The geometry to draw at the ship's distance from the camera; null when out of view.
TAV_Ms3d_model* ShipGeometry(TAV_Ship& s, const dMatrix& m) {
  if (!isFrustum(&s.model, m)) return nullptr;
  const dVector c =
      m.TransformVector(dVector(s.model.center[0], s.model.center[1], s.model.center[2], 1.0f));
  const int lod = LodForDistance(CheckDistance(c.x, c.z, cam.x, cam.z), s.model.GetNumLods());
  TAV_Ms3d_model* geometry = lod >= 0 ? s.model.GetLod(lod) : &s.model;
  return geometry ? geometry : &s.model;
}

}  // namespace

void ShipInit() {
  for (auto& s : g_ship) {
    s.value = 0;
    s.state = 0;
    s.state_value = 0;
    s.speed = s.last_speed = s.target_height = s.sink_rate = 0;
    s.mass = 0;
    s.collision = kShipCollision;
    s.body = nullptr;
    s.control = nullptr;
    s.definition = nullptr;
    s.start_matrix = GetIdentityMatrix();
  }
  g_ships_num = 0;
}

bool ShipLoadDefinition(int slot, const char* path) {
  if (slot < 0 || slot >= kShipSlots || !path) return false;
  TAV_Ship& s = g_ship[slot];
  delete s.definition;  // a reload replaces the slot's definition, never leaks it
  s.definition = new TAV_PhysicControlDefinition();
  return s.definition->Load(path);
}

bool ShipLoadData(int slot, const char* folder, bool lod) {
  if (slot > kShipSlots - 1) slot = kShipSlots - 1;
  if (slot < 0 || !folder) {
    AddToLog("ship slot out of range", slot);
    return false;
  }
  TAV_Ship& s = g_ship[slot];
  char path[300];
  if (!ShipPath(path, sizeof(path), folder, "ship.ms3d")) return false;
  // A body made from the old model must not outlive it.
  FreeShipBody(s);
  s.model.Unload(1);
  TAV_Ms3d_EnableLOD(lod);
  bool ok = TAV_ExistFile(path) && s.model.Load(path, false);
  if (ok) {
    s.model.LoadTextures();
  } else {
    char line[340];
    snprintf(line, sizeof(line), "no ship model %s", path);
    AddToLog(line);
  }
  loadingtab();
  s.mass = 0;
  s.collision = kShipCollision;
  if (ShipPath(path, sizeof(path), folder, "ship_phy.ini")) ShipLoadDefinition(slot, path);
  return ok;
}

void ShipCreate(TAV_Ship* ship, float x, float y, float z, float yaw, float mass, int collision,
                dVector attitude) {
  if (!ship || ship->model.GetNumTriangles() == 0 || !m_dynamicsWorld) return;
  // One body per slot: a second placement of the slot takes it over.
  if (ship->body) AddToLog("ship slot placed twice: the later placement holds it");
  FreeShipBody(*ship);
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  m = dYawMatrix(yaw * kDegToRad) * m;
  const float bodyMass = mass != 0.0f ? mass : ship->mass;
  const int code = collision >= 0 ? collision : ship->collision;
  ship->body = new TAV_PhysicRigid(m_dynamicsWorld, &ship->model, bodyMass, code, m);
  ship->target_height = y;
  if (!ship->body->body) {
    FreeShipBody(*ship);
    return;
  }
  TAV_PhysicBodySetGravity(ship->body->body, btVector3(0, 0, 0));
  m = dYawMatrix(attitude.x * kDegToRad) * m;
  m = dRollMatrix(attitude.y * kDegToRad) * m;
  m = dPitchMatrix(attitude.z * kDegToRad) * m;
  TAV_PhysicBodySetMatrix(ship->body->body, m);
  ship->start_matrix = m;
}

// Every slot with a body: the bodies themselves say which slots the mission placed (a placement
// may use any slot, whatever the count of placements).
void ShipReset() {
  for (auto& s : g_ship) {
    if (!s.body || !s.body->body) continue;
    // A sinking ship floats again: held in place by its control, no gravity.
    if (s.state) {
      if (s.control) {
        s.control->EnableLinearStabilise(true);
        s.control->EnableAngularStabilise(true);
      }
      TAV_PhysicBodySetGravity(s.body->body, btVector3(0, 0, 0));
    }
    s.state = 0;
    s.state_value = 0;
    TAV_PhysicBodySetMatrix(s.body->body, s.start_matrix);
    s.body->body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void ShipDelete() {
  for (auto& s : g_ship) FreeShipBody(s);
}

void ShipDeleteData() {
  ShipDelete();
  for (auto& s : g_ship) {
    s.model.Unload(1);
    delete s.definition;
    s.definition = nullptr;
  }
  g_ships_num = 0;
}

void ShipRender(TAV_Ship* ship, float mirror, float shadow, float refr) {
  dMatrix m;
  if (!ship || !ShipMatrix(*ship, m)) return;
  TAV_Ms3d_model* geometry = ShipGeometry(*ship, m);
  if (!geometry) return;
  BindTextureUnit(3, gTexture[35]);
  BindTextureUnit(2, gTexture[35]);
  BindTextureUnit(1, ModelFirstUnit4Texture(ship->model));
  BindTextureUnit(0, ModelFirstTexture(ship->model));
  // The model program places the model itself ("modelview"): the GL matrix stays as it is.
  useModel(&m.front.x, mirror, shadow, 0.0f, refr);
  geometry->RenderGeometry();
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
}

void ShipRenderNormal(TAV_Ship* ship) {
  dMatrix m;
  if (!ship || !ShipMatrix(*ship, m)) return;
  TAV_Ms3d_model* geometry = ShipGeometry(*ship, m);
  if (!geometry) return;
  BindTextureUnit(1, ModelFirstUnit4Texture(ship->model));
  glActiveTexture(GL_TEXTURE0);
  useNormal();
  glPushMatrix();
  glMultMatrixf(&m.front.x);
  geometry->RenderGeometry();
  glPopMatrix();
  glUseProgram(0);
}

void ShipRender(float mirror, float shadow, float refr) {
  for (auto& s : g_ship) ShipRender(&s, mirror, shadow, refr);
}

void ShipRenderNormal() {
  for (auto& s : g_ship) ShipRenderNormal(&s);
}
