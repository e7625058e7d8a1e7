// The helicopter's body assembly: a fuselage built from the airframe model with its force/torque
// controller, a main rotor and, for twin-rotor types, a rear rotor, each on a hinge. It builds,
// resets, tears apart, re-mounts and frees them, keeps the controller definition and sets up the
// spotlight as a fixed-function light. Every hinge is out of the world and deleted before the body
// it holds goes. Leans on the engine's physics layer and controller, the physics world, the type
// record and the flight's control state.
#include <GL/glew.h>

#include <cstdlib>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "achievement.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "vehicles.h"

namespace {

const float kDegToRad = 0.017453292f;

void ZeroVelocities(btRigidBody* body) {
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
}

void RemoveHinge(btHingeConstraint*& hinge) {
  if (!hinge) return;
  if (m_dynamicsWorld) m_dynamicsWorld->removeConstraint(hinge);
  delete hinge;
  hinge = nullptr;
}

// Takes out of the world every constraint that still holds the body, so that the body can be
// deleted; the constraints stay with their owners, who delete them.
void ReleaseConstraintsOf(btRigidBody* body) {
  if (!body || !m_dynamicsWorld) return;
  for (int i = m_dynamicsWorld->getNumConstraints() - 1; i >= 0; i--) {
    btTypedConstraint* c = m_dynamicsWorld->getConstraint(i);
    if (&c->getRigidBodyA() == body || &c->getRigidBodyB() == body)
      m_dynamicsWorld->removeConstraint(c);
  }
}

void DeleteRigid(TAV_PhysicRigid*& rigid) {
  if (!rigid) return;
  ReleaseConstraintsOf(rigid->body);
  delete rigid;
  rigid = nullptr;
}

// A rotor body at placement R: convex hull of its model, mass 100, skipped by ray queries, no
// gravity while mounted.
TAV_PhysicRigid* MakeRotor(TAV_Ms3d_model* model, const dMatrix& R) {
  TAV_PhysicRigid* rotor = new TAV_PhysicRigid(m_dynamicsWorld, model, 100.0f, 8, R);
  if (!rotor->body) {
    delete rotor;
    return nullptr;
  }
  btRigidBody* b = rotor->body;
  b->setFriction(2.0f);
  ZeroVelocities(b);
  b->setCollisionFlags(b->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
  TAV_PhysicBodySetGravity(b, btVector3(0, 0, 0));
  auto* data = static_cast<tav_physic_user_data*>(b->getUserPointer());
  if (data) data->debug_kind = 0;
  return rotor;
}

// Hinges the rotor to the fuselage about their local y axes; the linked bodies do not collide.
btHingeConstraint* MountRotor(TAV_PhysicRigid* rotor) {
  if (!rotor || !g_helicopter.body) return nullptr;
  btHingeConstraint* hinge =
      TAV_PhysicJointHinge(g_helicopter.body->body, rotor->body, dVector(0, 1, 0, 1), false);
  if (hinge) m_dynamicsWorld->addConstraint(hinge, true);
  return hinge;
}

// Rebuilds one rotor on the fuselage's current placement: the old hinge and body go, a new body
// is made and hinged, with zero friction against what it touches.
bool RebuildRotor(TAV_PhysicRigid*& rotor, btHingeConstraint*& hinge, TAV_Ms3d_model* model,
                  float offset_y, float offset_z) {
  if (!rotor || !g_helicopter.body) return false;
  RemoveHinge(hinge);
  dMatrix M = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
  dMatrix R = HelicopterRotorMatrix(M, offset_y, offset_z);
  DeleteRigid(rotor);
  rotor = MakeRotor(model, R);
  if (!rotor) return false;
  hinge = MountRotor(rotor);
  TAV_PhysicBodySetGravity(rotor->body, btVector3(0, 0, 0));
  TAV_PhysicBodySetZeroFriction(rotor->body, false);
  return true;
}

void SetActivation(TAV_PhysicRigid* rigid, bool allow) {
  if (!rigid || !rigid->body) return;
  if (allow)
    rigid->body->forceActivationState(ACTIVE_TAG);
  else
    rigid->body->setActivationState(DISABLE_DEACTIVATION);
}

}  // namespace

dMatrix HelicopterRotorMatrix(const dMatrix& fuselage, float offset_y, float offset_z) {
  dMatrix P = fuselage;
  P.posit.x += offset_y * fuselage.up.x + offset_z * fuselage.right.x;
  P.posit.y += offset_y * fuselage.up.y + offset_z * fuselage.right.y;
  P.posit.z += offset_y * fuselage.up.z + offset_z * fuselage.right.z;
  return dYawMatrix(vehicle[0].yaw * kDegToRad) *
         dRollMatrix(player.rotor_tilt * 0.1f * kDegToRad) * P;
}

void HelicopterCreate(TAV_Ms3d_model* model, float x, float y, float z, float yaw_deg,
                      float mass) {
  if (!model || !m_dynamicsWorld) return;
  // A helicopter that still exists would leave its bodies behind.
  if (g_helicopter.body || g_helicopter.up_rotor || g_helicopter.back_rotor) HelicopterDelete();

  g_helicopter.source_model = model;
  dMatrix M = GetIdentityMatrix();
  M.posit = dVector(x, y, z, 1);
  M = dYawMatrix(yaw_deg * kDegToRad) * M;
  g_helicopter.difficult = 0;
  g_helicopter.start_matrix = M;

  g_helicopter.model.Unload(0);
  g_helicopter.model.Clone(model);

  TAV_PhysicRigid* fuselage = new TAV_PhysicRigid(m_dynamicsWorld, model, mass, 9, M);
  if (!fuselage->body) {
    delete fuselage;
    return;
  }
  btRigidBody* b = fuselage->body;
  b->setFriction(2.0f);
  ZeroVelocities(b);
  b->setCollisionFlags(b->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
  g_helicopter.body = fuselage;

  // A type without a controller file flies with zero factors.
  if (!g_helicopter.control_definition)
    g_helicopter.control_definition = new TAV_PhysicControlDefinition();
  g_helicopter.control = new TAV_PhysicControl(b, g_helicopter.control_definition);

  g_helicopter.up_rotor =
      MakeRotor(&m_model[1], HelicopterRotorMatrix(M, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z));
  g_helicopter.up_rotor_joint = MountRotor(g_helicopter.up_rotor);

  g_helicopter.rope_constraint = nullptr;
  g_helicopter.back_rotor_joint = nullptr;
  g_helicopter.back_rotor = nullptr;
  if (vehicle[0].back_rotor_on) {
    g_helicopter.back_rotor = MakeRotor(
        &m_model[2], HelicopterRotorMatrix(M, vehicle[0].back_rotor_y, vehicle[0].back_rotor_z));
    g_helicopter.back_rotor_joint = MountRotor(g_helicopter.back_rotor);
  }
  g_helicopter.rope_joint_index = -1;

  TAV_PhysicControl* c = g_helicopter.control;
  c->EnableLinearFrontUp(false);
  c->SetAngularStabiliseTarget(dVector(90, 180, 180, 1));
  c->EnableAngularStabilise(true);
  c->EnableAngularStabiliseUp(true);
  c->EnableAngularStabiliseFront(false);
  c->EnableAngularStabiliseRight(true);

  g_helicopter.reflector_joint = m_model[0].FindJointByComment("#reflector0");
  g_helicopter.spotlight_yaw = 0;
  g_helicopter.spotlight_pitch = 10;
  g_helicopter.spotlight_cutoff = 10;

  g_helicopter.door0_joint = model->FindJointByName("#door0");
  if (g_helicopter.door0_joint >= 0) {
    const char* comment = model->GetJointComment(g_helicopter.door0_joint);
    if (comment) g_helicopter.door_radius = (float)atof(comment);
  }
  g_helicopter.door1_joint = model->FindJointByName("#door1");
}

void HelicopterReset() {
  g_achievement.target_practice_flag = false;
  g_achievement.hard_way_armed = false;
  g_contact_force_mission_failed = 0;
  player.collective = 0;
  g_heli_add_rot_accelerate = 0;
  freecameraon = false;
  g_helicopter.autohover = 0;
  g_helicopter.rescue_actor_index = -1;
  g_helicopter.passenger_index = -1;
  g_helicopter.spotlight_yaw = 0;
  g_helicopter.spotlight_pitch = 10;

  // The rope hangs from the fuselage: it goes before the rotors are rebuilt.
  RopeDelete();

  if (!g_helicopter.body) return;
  if (g_helicopter.source_model) g_helicopter.source_model->ChangeGeometry(&g_helicopter.model);
  btRigidBody* b = g_helicopter.body->body;
  TAV_PhysicBodySetMatrix(b, g_helicopter.start_matrix);
  ZeroVelocities(b);
  TAV_PhysicBodySetGravity(b, btVector3(0, -10, 0));

  RebuildRotor(g_helicopter.up_rotor, g_helicopter.up_rotor_joint, &m_model[1],
               vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
  RebuildRotor(g_helicopter.back_rotor, g_helicopter.back_rotor_joint, &m_model[2],
               vehicle[0].back_rotor_y, vehicle[0].back_rotor_z);
  HelicopterSetSleepMode(true);
}

bool HelicopterAddUpRotor() {
  g_heli_add_rot_accelerate = 0;
  // RebuildRotor takes an existing hinge out first, so a second call never stacks hinges.
  bool rebuilt = RebuildRotor(g_helicopter.up_rotor, g_helicopter.up_rotor_joint, &m_model[1],
                              vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
  if (RebuildRotor(g_helicopter.back_rotor, g_helicopter.back_rotor_joint, &m_model[2],
                   vehicle[0].back_rotor_y, vehicle[0].back_rotor_z))
    rebuilt = true;
  if (!rebuilt) return false;
  vehicle[0].intact = true;
  return true;
}

bool HelicopterRemoveUpRotor() {
  if (!czyfreefly) g_achievement.perfectionist_count = 0;
  bool removed = false;
  if (g_helicopter.up_rotor_joint) {
    RemoveHinge(g_helicopter.up_rotor_joint);
    if (g_helicopter.up_rotor) {
      TAV_PhysicBodySetGravity(g_helicopter.up_rotor->body, btVector3(0, -10, 0));
      TAV_PhysicBodySetZeroFriction(g_helicopter.up_rotor->body, true);
    }
    removed = true;
  }
  if (g_helicopter.back_rotor_joint) {
    RemoveHinge(g_helicopter.back_rotor_joint);
    if (g_helicopter.back_rotor) {
      TAV_PhysicBodySetGravity(g_helicopter.back_rotor->body, btVector3(0, -10, 0));
      TAV_PhysicBodySetZeroFriction(g_helicopter.back_rotor->body, true);
    }
    removed = true;
  }
  if (!removed) return false;
  g_rot_y = -45;
  player.engine_on = false;
  if (g_helicopter.body) TAV_PhysicBodySetGravity(g_helicopter.body->body, btVector3(0, -10, 0));
  g_camera_mode = 1;
  return true;
}

void HelicopterSetSleepMode(bool allow) {
  if (!g_helicopter.body) return;
  SetActivation(g_helicopter.body, allow);
  SetActivation(g_helicopter.up_rotor, allow);
  SetActivation(g_helicopter.back_rotor, allow);
}

void HelicopterDelete() {
  // The rope's joints hold the fuselage: the rope goes first, through its own delete.
  if (g_helicopter.body) RopeDelete();
  g_helicopter.model.Unload(0);
  RemoveHinge(g_helicopter.up_rotor_joint);
  RemoveHinge(g_helicopter.back_rotor_joint);
  if (g_helicopter.rope_constraint) {
    if (m_dynamicsWorld) m_dynamicsWorld->removeConstraint(g_helicopter.rope_constraint);
    delete g_helicopter.rope_constraint;
    g_helicopter.rope_constraint = nullptr;
  }
  // The controller points at the fuselage: it goes first.
  delete g_helicopter.control;
  g_helicopter.control = nullptr;
  DeleteRigid(g_helicopter.body);
  DeleteRigid(g_helicopter.up_rotor);
  DeleteRigid(g_helicopter.back_rotor);
}

void HelicopterLoadDefinition(char* path) {
  // A definition still held would be lost; the newest one replaces it.
  HelicopterUnloadDefinition();
  g_helicopter.control_definition = new TAV_PhysicControlDefinition();
  g_helicopter.control_definition->Load(path);
}

void HelicopterUnloadDefinition() {
  if (!g_helicopter.control_definition) return;
  // The live controller keeps its own copy of the factors but points at the definition.
  if (g_helicopter.control) g_helicopter.control->definition = nullptr;
  delete g_helicopter.control_definition;
  g_helicopter.control_definition = nullptr;
}

void HelicopterDifficult(bool on) { g_helicopter.difficult = on ? 1 : 0; }

void HelicopterGlSpotLightEnable(int n) {
  GLenum L = GL_LIGHT0 + n;
  glEnable(L);
  glLightf(L, GL_CONSTANT_ATTENUATION, 0.0f);
  glLightf(L, GL_LINEAR_ATTENUATION, 0.04f);
  glLightf(L, GL_QUADRATIC_ATTENUATION, 0.01f);
  glLightf(L, GL_SPOT_CUTOFF, g_helicopter.spotlight_cutoff);
  glLightf(L, GL_SPOT_EXPONENT, 0.0f);
  const dMatrix& s = g_helicopter.spotlight_matrix;
  GLfloat direction[3] = {s.right.x, s.right.y, s.right.z};
  GLfloat position[4] = {s.posit.x, s.posit.y, s.posit.z, s.posit.w};
  glLightfv(L, GL_SPOT_DIRECTION, direction);
  glLightfv(L, GL_POSITION, position);
  GLfloat ambient[4] = {0.75f, 0.75f, 0.75f, 1};
  GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
  GLfloat specular[4] = {0.95f, 0.95f, 0.95f, 1};
  glLightfv(L, GL_AMBIENT, ambient);
  glLightfv(L, GL_DIFFUSE, diffuse);
  glLightfv(L, GL_SPECULAR, specular);
}

void HelicopterGlSpotLightDisable(int n) { glDisable(GL_LIGHT0 + n); }
