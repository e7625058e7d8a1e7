// Ray and sphere queries: closest hits that skip one object and filter by collision flags (the
// game's COLLISION_FLAG_RAY_IGNORE among them), a broadphase-masked sphere sweep, and the ground
// slope under a walking body turned into speed factors. Leans on Bullet's rayTest and
// convexSweepTest with its closest-result callbacks.
#include <cmath>

#include "TAV_Physic.h"

namespace {

// Whether a callback keeps object o: not the skipped one, and its flags meet the mask (required)
// or miss it (plain).
bool Keep(const btCollisionObject* o, const btCollisionObject* ignore, int mask, bool required) {
  if (o == ignore) return false;
  bool meets = (o->getCollisionFlags() & mask) != 0;
  return required ? meets : !meets;
}

btRigidBody* RigidOf(const btCollisionObject* o) {
  return const_cast<btRigidBody*>(btRigidBody::upcast(o));
}

// Runs the ray and reports the closest hit as the ray functions promise.
btRigidBody* RayResult(btDynamicsWorld* world, btCollisionWorld::ClosestRayResultCallback& cb,
                       btVector3* point, btVector3* normal) {
  if (!world) return nullptr;
  world->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return nullptr;
  if (point) *point = cb.m_hitPointWorld;
  if (normal) *normal = cb.m_hitNormalWorld;
  return RigidOf(cb.m_collisionObject);
}

// Sweeps a sphere of radius r (margin r) and sets out to its centre at contact, else to `to`.
btCollisionObject* Sweep(btDynamicsWorld* world, const dVector& from, const dVector& to,
                         float radius, btCollisionWorld::ClosestConvexResultCallback& cb,
                         dVector& out) {
  out = dVector(to.x, to.y, to.z, 1.0f);
  if (!world) return nullptr;
  btSphereShape sphere(radius);
  sphere.setMargin(radius);
  btTransform a(btMatrix3x3::getIdentity(), btVector3(from.x, from.y, from.z));
  btTransform b(btMatrix3x3::getIdentity(), btVector3(to.x, to.y, to.z));
  world->convexSweepTest(&sphere, a, b, cb, 0.0f);
  if (!cb.hasHit() || cb.m_closestHitFraction >= 1.0f) return nullptr;
  const float f = cb.m_closestHitFraction;
  out = dVector(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f,
                from.z + (to.z - from.z) * f, 1.0f);
  return const_cast<btCollisionObject*>(cb.m_hitCollisionObject);
}

// Slope in degrees of a hit normal and the two factors of the walking rule.
float SpeedOf(const btVector3& n, float maxAngle, float along, float& groundFactor) {
  float horizontal = std::sqrt(n.x() * n.x() + n.z() * n.z());
  if (horizontal > 1.0f) horizontal = 1.0f;  // acos is undefined past 1 (normals of n - up)
  float s = std::fabs(std::acos(horizontal) / 0.017453292f - 90.0f);
  groundFactor = 1.0f - std::fmin(s, 90.0f) / 90.0f;
  float speed = s < maxAngle ? 1.0f - s / maxAngle : 0.0f;
  if (along > 0.0f) speed = 1.0f;
  return speed;
}

btRigidBody* GroundForce(btDynamicsWorld* world, btRigidBody* body,
                         btCollisionWorld::ClosestRayResultCallback& cb, float maxAngle,
                         float& groundFactor, float& speedFactor, btVector3& point,
                         btVector3& normal) {
  groundFactor = 1.0f;
  speedFactor = 1.0f;
  btRigidBody* hit = RayResult(world, cb, &point, &normal);
  if (!hit) return nullptr;
  dVector u = TAV_PhysicBodyGetMatrix(body).up;
  // The slope is measured on n - up; whether the body moves down the slope is told by the hit
  // normal itself.
  const btVector3& hit_n = cb.m_hitNormalWorld;
  btVector3 n = hit_n - btVector3(u.x, u.y, u.z);
  btVector3 v = body ? body->getLinearVelocity() : btVector3(0, 0, 0);
  speedFactor = SpeedOf(n, maxAngle, hit_n.x() * v.x() + hit_n.z() * v.z(), groundFactor);
  return hit;
}

}  // namespace

bool TAV_PhysicKeepHit(const btCollisionObject* hit, const btCollisionObject* ignore, int mask,
                       bool required) {
  return Keep(hit, ignore, mask, required);
}

btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to) {
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  return RayResult(world, cb, nullptr, nullptr);
}

btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                  btVector3& point, btVector3& normal) {
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  return RayResult(world, cb, &point, &normal);
}

btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, int mask,
                                  btRigidBody* ignore, btVector3& point, btVector3& normal) {
  TAV_PhysicClosestRayResultCallback cb(from, to, ignore, mask);
  return RayResult(world, cb, &point, &normal);
}

btRigidBody* TAV_PhysicGetRayRequiredBody(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                          int mask, btRigidBody* ignore, btVector3& point,
                                          btVector3& normal) {
  TAV_PhysicClosestRayRequiredResultCallback cb(from, to, ignore, mask);
  return RayResult(world, cb, &point, &normal);
}

btCollisionObject* TAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                        float radius, int mask, dVector& out) {
  btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
  btCollisionWorld::ClosestConvexResultCallback cb(a, b);
  cb.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
  cb.m_collisionFilterMask = mask;  // Bullet's filter masks are ints now; no 16-bit cut
  return Sweep(world, from, to, radius, cb, out);
}

btCollisionObject* TAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                        float radius, int mask, btRigidBody* ignore,
                                        dVector& out) {
  TAV_PhysicClosestConvexResultCallback cb(btVector3(from.x, from.y, from.z),
                                           btVector3(to.x, to.y, to.z), ignore, mask);
  return Sweep(world, from, to, radius, cb, out);
}

btCollisionObject* TAV_PhysicRequiredSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                                float radius, int mask, btRigidBody* ignore,
                                                dVector& out) {
  TAV_PhysicClosestConvexRequiredResultCallback cb(btVector3(from.x, from.y, from.z),
                                                   btVector3(to.x, to.y, to.z), ignore, mask);
  return Sweep(world, from, to, radius, cb, out);
}

float TAV_PhysicGetSpeedReduction(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                  float maxAngle, btVector3 direction, float& groundFactor) {
  groundFactor = 1.0f;
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  if (!RayResult(world, cb, nullptr, nullptr)) return 1.0f;
  const btVector3& n = cb.m_hitNormalWorld;
  return SpeedOf(n, maxAngle, n.x() * direction.x() + n.z() * direction.z(), groundFactor);
}

btRigidBody* TAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body,
                                          btVector3 from, btVector3 to, float maxAngle,
                                          float& groundFactor, float& speedFactor,
                                          btVector3& point, btVector3& normal) {
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  return GroundForce(world, body, cb, maxAngle, groundFactor, speedFactor, point, normal);
}

btRigidBody* TAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body,
                                          btVector3 from, btVector3 to, int mask, float maxAngle,
                                          float& groundFactor, float& speedFactor,
                                          btVector3& point, btVector3& normal) {
  TAV_PhysicClosestRayResultCallback cb(from, to, body, mask);
  return GroundForce(world, body, cb, maxAngle, groundFactor, speedFactor, point, normal);
}
