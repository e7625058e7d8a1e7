// Contacts: the contact-added material rule (zero friction and restitution for marked bodies),
// the switches that mark a body or take it out of contact response, a body's strong contacts as
// a list, impact dents in the body's model at the strongest point of each touching pair, bounding
// box corners and a near callback honouring the user records' custom filter. Leans on Bullet's
// dispatcher manifolds and the model's ChangeGeometry.
#include <algorithm>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"

std::vector<tav_physic_contact> g_physic_contact_data;

namespace {

void Combine(btManifoldPoint& cp, const btCollisionObject* a, const btCollisionObject* b) {
  if ((a->getCollisionFlags() | b->getCollisionFlags()) &
      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) {
    cp.m_combinedFriction = 0.0f;
    cp.m_combinedRestitution = 0.0f;
    return;
  }
  cp.m_combinedFriction = std::clamp(a->getFriction() * b->getFriction(), -10.0f, 10.0f);
  cp.m_combinedRestitution = a->getRestitution() * b->getRestitution();
}

// One contact of the walk: the body's side, the impulse and the point's data.
struct Touch {
  bool second;  // the body is the manifold's second object
  float impulse;
  btVector3 point{0.0f, 0.0f, 0.0f};   // on the second body, world
  btVector3 normal{0.0f, 0.0f, 0.0f};  // on the second body, pointing towards the first
};

// Calls f(manifold, index-in-manifold touch) for every contact point of manifolds holding body.
template <typename F>
void Walk(btDynamicsWorld* world, btRigidBody* body, F f) {
  btDispatcher* dispatcher = world->getDispatcher();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; i++) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == body;
    const bool second = m->getBody1() == body;
    if (!first && !second) continue;
    f(i, m, second);
  }
}

Touch TouchOf(const btManifoldPoint& p, bool second) {
  Touch t;
  t.second = second;
  t.impulse = (p.m_normalWorldOnB * p.getAppliedImpulse()).length();
  t.point = p.getPositionWorldOnB();
  t.normal = p.m_normalWorldOnB;
  return t;
}

dVector D(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), 1.0f); }

}  // namespace

bool TAV_PhysicCustomZeroMaterialCombinerCallback(btManifoldPoint& cp,
                                                  btCollisionObjectWrapper const* obj0,
                                                  int /*partId0*/, int /*index0*/,
                                                  btCollisionObjectWrapper const* obj1,
                                                  int /*partId1*/, int /*index1*/) {
  if (obj0 && obj1) Combine(cp, obj0->getCollisionObject(), obj1->getCollisionObject());
  return true;
}

void TAV_PhysicCustomInternalEdgeContacts(btManifoldPoint& cp, btCollisionObjectWrapper const* obj0,
                                          btCollisionObjectWrapper const* obj1, int, int, int) {
  if (obj0 && obj1) Combine(cp, obj0->getCollisionObject(), obj1->getCollisionObject());
}

void TAV_PhysicBodySetZeroFriction(btRigidBody* body, bool friction) {
  if (!body) return;
  const int bit = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  body->setCollisionFlags(friction ? body->getCollisionFlags() & ~bit
                                   : body->getCollisionFlags() | bit);
}

void TAV_PhysicBodySetZeroCollision(btRigidBody* body, bool collision) {
  if (!body) return;
  const int bits =
      btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body->setCollisionFlags(collision ? body->getCollisionFlags() & ~bits
                                    : body->getCollisionFlags() | bits);
}

bool TAV_PhysicBodyGetContact(btDynamicsWorld* world, btRigidBody* body, float minImpulse) {
  g_physic_contact_data.clear();
  if (!world || !body || world->getDispatcher()->getNumManifolds() == 0) return false;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  Walk(world, body, [&](int, btPersistentManifold* manifold, bool second) {
    for (int k = 0; k < manifold->getNumContacts(); k++) {
      Touch t = TouchOf(manifold->getContactPoint(k), second);
      if (!(t.impulse > minImpulse)) continue;
      btVector3 n = second ? -t.normal : t.normal;
      tav_physic_contact c;
      c.impulse = t.impulse;
      c.point = m.UntransformVector(D(t.point));
      c.normal = m.UnrotateVector(D(n));
      g_physic_contact_data.push_back(c);
    }
  });
  return !g_physic_contact_data.empty();
}

bool TAV_PhysicModelChangeGeometry(btDynamicsWorld* world, btRigidBody* body, float reach,
                                   float depth, float minImpulse, float impulseScale) {
  if (!world || !body) return false;
  bool result = false;
  const tav_physic_user_data* data =
      static_cast<const tav_physic_user_data*>(body->getUserPointer());
  TAV_Ms3d_model* model = data ? data->model : nullptr;
  Walk(world, body, [&](int, btPersistentManifold* manifold, bool second) {
    float strongest = 0.0f;
    Touch best{};
    for (int k = 0; k < manifold->getNumContacts(); k++) {
      Touch t = TouchOf(manifold->getContactPoint(k), second);
      if (t.impulse > strongest) {
        if (t.impulse > minImpulse) best = t;
        strongest = t.impulse;
      }
    }
    if (!(strongest > minImpulse)) return;
    result = true;
    if (!model) return;
    // The manifold's normal points from its second object to its first; a dent goes into the
    // dented body, so the normal is turned when the body is the second object.
    btVector3 n = second ? -best.normal : best.normal;
    const dMatrix m = TAV_PhysicBodyGetMatrix(body);
    dVector c = m.UntransformVector(D(best.point));
    dVector dir = m.UnrotateVector(D(n));
    dir.w = 0.0f;
    model->ChangeGeometry(c, dir, depth, strongest * impulseScale, reach);
  });
  return result;
}

namespace {

bool SweptBox(btRigidBody* body, btVector3& lo, btVector3& hi) {
  if (!body || !body->getCollisionShape()) return false;
  btVector3 a0, a1, b0, b1;
  const btCollisionShape* shape = body->getCollisionShape();
  shape->getAabb(body->getWorldTransform(), a0, a1);
  shape->getAabb(body->getInterpolationWorldTransform(), b0, b1);
  btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo = a0;
  lo.setMin(b0);
  hi = a1;
  hi.setMax(b1);
  lo -= grow;
  hi += grow;
  return true;
}

}  // namespace

bool TAV_PhysicGetBodyAabb4Point(btRigidBody* body, btVector3* out) {
  btVector3 lo, hi;
  if (!out || !SweptBox(body, lo, hi)) return false;
  const float cy = (lo.y() + hi.y()) * 0.5f;
  out[0] = btVector3(hi.x(), cy, hi.z());
  out[1] = btVector3(lo.x(), cy, hi.z());
  out[2] = btVector3(lo.x(), cy, lo.z());
  out[3] = btVector3(hi.x(), cy, lo.z());
  for (int i = 0; i < 4; i++) out[i].setW(0.0f);
  return true;
}

bool TAV_PhysicGetBodyAabb8Point(btRigidBody* body, btVector3* out) {
  btVector3 lo, hi;
  if (!out || !SweptBox(body, lo, hi)) return false;
  const float x = lo.x(), y = lo.y(), z = lo.z(), X = hi.x(), Y = hi.y(), Z = hi.z();
  out[0] = btVector3(X, Y, Z);
  out[1] = btVector3(x, Y, Z);
  out[2] = btVector3(X, y, z);
  out[3] = btVector3(x, y, z);
  out[4] = btVector3(x, Y, z);
  out[5] = btVector3(X, Y, z);
  out[6] = btVector3(x, y, Z);
  out[7] = btVector3(X, y, Z);
  for (int i = 0; i < 8; i++) out[i].setW(0.0f);
  return true;
}

void TAV_PhysicCustomNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  btDispatcherInfo const& info) {
  btBroadphaseProxy* p0 = pair.m_pProxy0;
  btBroadphaseProxy* p1 = pair.m_pProxy1;
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return;
  const btCollisionObject* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const btCollisionObject* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const tav_physic_user_data* u0 =
      o0 ? static_cast<const tav_physic_user_data*>(o0->getUserPointer()) : nullptr;
  const tav_physic_user_data* u1 =
      o1 ? static_cast<const tav_physic_user_data*>(o1->getUserPointer()) : nullptr;
  if (u0 && u1) {
    auto blocks = [](int group, int mask) { return group && mask && !(group & mask); };
    if (blocks(u0->custom_filter_group, u1->custom_filter_mask) ||
        blocks(u1->custom_filter_group, u0->custom_filter_mask))
      return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
