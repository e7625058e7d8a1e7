// The pilot on foot: his globals, the controller definition, and making and freeing his upright
// capsule body with its movement controller. Leans on the physics layer, the controller and the
// physics world.
#include "physic_pilot.h"

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "physic.h"

TAV_PhysicRigid* g_physic_player = nullptr;
TAV_PhysicControl* g_control_player = nullptr;
TAV_PhysicControlDefinition* g_control_definition_player = nullptr;
bool g_player_active = false;
dMatrix g_player_default_matrix = GetIdentityMatrix();
bool g_player_underwater = false;
float g_rot_z = 0.0f;
float g_trs_y = 0.0f;
bool helisoundin = false;

void PlayerInit() {
  delete g_control_definition_player;
  g_control_definition_player = new TAV_PhysicControlDefinition();
  // A missing file leaves the factors an unfilled definition has.
  g_control_definition_player->Load("models/player_phy.ini");
}

void PlayerCreate(dMatrix placement, float radius, float height, float mass) {
  // A second create replaces the body instead of leaking it.
  PlayerDelete();
  if (!m_dynamicsWorld) return;
  g_physic_player =
      new TAV_PhysicRigid(m_dynamicsWorld, new btCapsuleShape(radius, height), mass, placement);
  btRigidBody* body = g_physic_player->body;
  if (!body) {
    delete g_physic_player;
    g_physic_player = nullptr;
    return;
  }
  body->setFriction(1.0e11f);
  body->setRestitution(0.0f);
  body->setGravity(btVector3(0.0f, -20.0f, 0.0f));
  body->setActivationState(DISABLE_DEACTIVATION);
  body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  g_control_player = new TAV_PhysicControl(body, g_control_definition_player);
  g_control_player->EnableUpdateAngular(false);
  g_control_player->EnableUpdateLinearUp(false);
}

void PlayerReset() {
  if (!g_physic_player || !g_physic_player->body) {
    PlayerCreate(g_player_default_matrix, 0.8f, 0.3f, 50.0f);
    return;
  }
  btRigidBody* body = g_physic_player->body;
  TAV_PhysicBodySetMatrix(body, g_player_default_matrix);
  body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

void PlayerDelete() {
  // The controller points at the body: it goes first.
  delete g_control_player;
  g_control_player = nullptr;
  delete g_physic_player;
  g_physic_player = nullptr;
}

void PlayerFree() {
  PlayerDelete();
  delete g_control_definition_player;
  g_control_definition_player = nullptr;
}
