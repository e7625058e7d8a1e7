// Body accessors: Euler angles in degrees, model joints carried by a body, gravity, mass and
// velocities, axes, hinges between two bodies, and the frame and drawing of GLU rope cylinders.
// Leans on Bullet's rigid bodies and hinge, dMatrix, the model's joint queries and GLU.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"

namespace {

constexpr float kDegree = 0.017453292f;

dVector Vec(const btVector3& v, float w) { return dVector(v.x(), v.y(), v.z(), w); }

dVector AnglesOf(const dMatrix& m) {
  return dVector(std::atan2(m.right.x, m.right.z) / kDegree, std::atan2(m.right.y, m.up.y) / kDegree,
                 std::atan2(m.front.y, m.up.y) / kDegree, 0.0f);
}

TAV_Ms3d_model* ModelOf(btRigidBody* body) {
  if (!body) return nullptr;
  // The user pointer is cast unchecked, so it must be either null or a tav_physic_user_data. A
  // null body or null data gives a null model, and the joint getters then report false.
  const tav_physic_user_data* data = static_cast<const tav_physic_user_data*>(body->getUserPointer());
  return data ? data->model : nullptr;
}

}  // namespace

// Converts the body's current world matrix into three angles in degrees using the atan2 formula in
// AnglesOf.
dVector TAV_PhysicBodyGetAngleXYZ(btRigidBody* body) {
  return AnglesOf(TAV_PhysicBodyGetMatrix(body));
}

// Uses the same formula as AnglesOf on a flat 16-float array, with m[8..10] as right, m[4..6] as
// up and m[0..2] as front. A null array gives zeros, and the identity array also gives (0, 0, 0)
// because each atan2 is atan2(0, 1).
dVector TAV_PhysicMatrixGetAngleXYZ(float* m) {
  if (!m) return dVector(0, 0, 0, 0);
  return dVector(std::atan2(m[8], m[10]) / kDegree, std::atan2(m[9], m[5]) / kDegree,
                 std::atan2(m[1], m[5]) / kDegree, 0.0f);
}

bool TAV_PhysicBodyGetJointPosition(btRigidBody* body, int joint, dVector& out) {
  TAV_Ms3d_model* model = ModelOf(body);
  float p[3];
  // The model gives the joint in model space; the body's matrix then carries it into world space,
  // and w is set to 1 because the result is a point.
  if (!model || !model->GetJointPosition(joint, p)) return false;
  out = TAV_PhysicBodyGetMatrix(body).TransformVector(dVector(p[0], p[1], p[2], 1.0f));
  out.w = 1.0f;
  return true;
}

bool TAV_PhysicBodyGetJointStaticPosition(btRigidBody* body, int joint, dVector& out) {
  TAV_Ms3d_model* model = ModelOf(body);
  float p[3];
  // Works like the joint getter above, but reads the model's static joint position instead of the
  // current one.
  if (!model || !model->GetJointStaticPosition(joint, p)) return false;
  out = TAV_PhysicBodyGetMatrix(body).TransformVector(dVector(p[0], p[1], p[2], 1.0f));
  out.w = 1.0f;
  return true;
}

void TAV_PhysicBodySetGravity(btRigidBody* body, btVector3 g) {
  if (body) body->setGravity(g);
}

btVector3 TAV_PhysicBodyGetGravity(btRigidBody* body) {
  return body ? body->getGravity() : btVector3(0, 0, 0);
}

void TAV_PhysicBodySetMass(btRigidBody* body, float mass) {
  if (!body) return;
  btVector3 inertia(0, 0, 0);
  // With zero mass the inertia stays zero, which Bullet treats as a static body. A body without a
  // collision shape also gets zero inertia.
  if (mass != 0.0f && body->getCollisionShape())
    body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  body->setMassProps(mass, inertia);
  // This must follow setMassProps so the world-space inverse inertia is rebuilt from the new local
  // inertia and the current orientation.
  body->updateInertiaTensor();
}

dVector TAV_PhysicBodyGetLinearVelocity(btRigidBody* body) {
  // A null body yields a zero vector with the same w = 1 that a real result carries.
  return body ? Vec(body->getLinearVelocity(), 1.0f) : dVector(0, 0, 0, 1);
}

dVector TAV_PhysicBodyGetAngularVelocity(btRigidBody* body) {
  return body ? Vec(body->getAngularVelocity(), 1.0f) : dVector(0, 0, 0, 1);
}

void TAV_PhysicBodySetLinearVelocity(btRigidBody* body, dVector v) {
  if (body) body->setLinearVelocity(btVector3(v.x, v.y, v.z));
}

void TAV_PhysicBodySetAngularVelocity(btRigidBody* body, dVector v) {
  if (body) body->setAngularVelocity(btVector3(v.x, v.y, v.z));
}

dVector TAV_PhysicBodyGetFront(btRigidBody* body) {
  // The axes are directions, so w is zeroed here, unlike the joint positions, which get w = 1.
  dVector v = TAV_PhysicBodyGetMatrix(body).front;
  v.w = 0.0f;
  return v;
}

dVector TAV_PhysicBodyGetUp(btRigidBody* body) {
  dVector v = TAV_PhysicBodyGetMatrix(body).up;
  v.w = 0.0f;
  return v;
}

dVector TAV_PhysicBodyGetRight(btRigidBody* body) {
  dVector v = TAV_PhysicBodyGetMatrix(body).right;
  v.w = 0.0f;
  return v;
}

dVector TAV_PhysicBodyGetAngularFactor(btRigidBody* body) {
  return body ? Vec(body->getAngularFactor(), 1.0f) : dVector(0, 0, 0, 1);
}

btCollisionShape* TAV_PhysicGetCollisionShape(btRigidBody* body) {
  return body ? body->getCollisionShape() : nullptr;
}

// A btRigidBody is a btCollisionObject, so this is an upcast and a null body stays null.
btCollisionObject* TAV_PhysicGetCollisionObject(btRigidBody* body) { return body; }

btBroadphaseProxy* TAV_PhysicGetBroadphaseProxy(btRigidBody* body) {
  return body ? body->getBroadphaseHandle() : nullptr;
}

void TAV_PhysicBodySetCenterOfMass(btRigidBody* body, btVector3 p) {
  if (!body) return;
  // Keeps the current rotation and replaces only the position of the center of mass.
  btTransform t(body->getWorldTransform().getBasis(), p);
  body->setCenterOfMassTransform(t);
}

void TAV_PhysicBodySetOrigin(btRigidBody* body, btVector3 p) {
  if (!body) return;
  // Unlike setting the center of mass, this resets the rotation to identity.
  btTransform t(btMatrix3x3::getIdentity(), p);
  if (btMotionState* state = body->getMotionState()) {
    state->setWorldTransform(t);
    // The transform is read back from the motion state so the body takes whatever the state
    // reports.
    state->getWorldTransform(t);
  }
  body->setWorldTransform(t);
}

void TAV_PhysicBodyApplyImpulse(btRigidBody* body, dVector impulse, dVector point) {
  if (!body) return;
  // Bullet wants the point relative to the body's origin. For example, an origin of (1,0,0) and a
  // world point of (1,2,0) give (0,2,0).
  const btVector3& origin = body->getWorldTransform().getOrigin();
  body->applyImpulse(btVector3(impulse.x, impulse.y, impulse.z),
                     btVector3(point.x, point.y, point.z) - origin);
}

// A linear scan; a null list or a count of zero or less gives false.
bool TAV_PhysicGetIndices(int value, int* list, int count) {
  if (!list) return false;
  for (int i = 0; i < count; i++)
    if (list[i] == value) return true;
  return false;
}

btHingeConstraint* TAV_PhysicJointHinge(btRigidBody* a, btRigidBody* b, dVector axis,
                                        bool useReferenceFrameA) {
  if (!a || !b) return nullptr;
  dMatrix ma = TAV_PhysicBodyGetMatrix(a);
  dMatrix mb = TAV_PhysicBodyGetMatrix(b);
  // B's origin, expressed in A's frame, is A's pivot, so B's pivot is its own origin. The same
  // axis is used in both local frames, and the constraint returned from new belongs to the caller.
  dVector pa = ma.UntransformVector(mb.posit);
  btVector3 pivotA(pa.x, pa.y, pa.z);
  btVector3 pivotB(0, 0, 0);
  btVector3 ax(axis.x, axis.y, axis.z);
  return new btHingeConstraint(*a, *b, pivotA, pivotB, ax, ax, useReferenceFrameA);
}

dMatrix TAV_GetCylinderMatrix(dVector const& a, dVector const& b, float& length) {
  dVector d(b.x - a.x, b.y - a.y, b.z - a.z, 0.0f);
  length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Coincident ends have no direction, so they give an identity frame and a length of zero.
  if (length == 0.0f) return GetIdentityMatrix();
  // GLU draws a cylinder from its base along local z. The -length/2 offset, carried through the
  // frame, plus the midpoint, puts the base at a. For example, a=(0,0,0) and b=(0,0,4) give a
  // length of 4 and a midpoint of z=2, with the base 2 back from it.
  dMatrix m = dYawMatrix(1.5707964f);
  m.posit.x = -length * 0.5f;
  m = m * dgGrammSchmidt(d);
  m.posit.x += (a.x + b.x) * 0.5f;
  m.posit.y += (a.y + b.y) * 0.5f;
  m.posit.z += (a.z + b.z) * 0.5f;
  return m;
}

void TAV_RenderCylinder(GLUquadric* q, dMatrix frame, float length, float diameter, int slices,
                        int stacks) {
  if (!q) return;
  glPushMatrix();
  // The frame's 16 floats, starting at front, are handed to GL as its matrix.
  glMultMatrixf(&frame.front.x);
  gluCylinder(q, diameter * 0.5f, diameter * 0.5f, length, slices, stacks);
  glPopMatrix();
}

void TAV_RenderCylinder(GLUquadric* q, dVector const& a, dVector const& b, float bottomDiameter,
                        float topDiameter, int slices, int stacks) {
  if (!q) return;
  float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  // Returns early when the ends coincide, so nothing is drawn.
  if (dx * dx + dy * dy + dz * dz == 0.0f) return;
  float length;
  dMatrix frame = TAV_GetCylinderMatrix(a, b, length);
  glPushMatrix();
  glMultMatrixf(&frame.front.x);
  gluCylinder(q, bottomDiameter * 0.5f, topDiameter * 0.5f, length, slices, stacks);
  glPopMatrix();
}

void TAV_RenderCylinder(GLUquadric* q, dVector const& a, dVector const& b, float diameter,
                        int slices, int stacks) {
  // Equal bottom and top diameters give a straight cylinder.
  TAV_RenderCylinder(q, a, b, diameter, diameter, slices, stacks);
}
