// Picking: a ray through a window point of the current view finds the body under it; the
// editor's mouse tool hangs a dynamic body on a point-to-point constraint while the button is
// held, drags a soft body by its nearest node or cuts it with a sphere on release. The tool's
// pick lives in statics between calls, so every call first forgets a body, soft body or
// constraint that has left the world (or a world that is no longer the one given).
// Leans on Bullet (ray tests, point-to-point constraints, soft bodies) and TAV_ScreenToWorld.
#include "TAV_Physic.h"

#include "tav_frustum.h"

tav_physic_picked_config g_physic_picked_config = {0, 100000.0f, nullptr};

namespace {

struct Ray {
  btVector3 from, to;
};

Ray MakeRay(int x, int y) {
  const dVector a = TAV_ScreenToWorld(x, y, 0);
  const dVector b = TAV_ScreenToWorld(x, y, 1);
  return {btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z)};
}

dVector Out(const btVector3& v) { return dVector(v.x(), v.y(), v.z(), 1.0f); }

// One pick: the tool's and the record variant's.
struct PickState {
  btSoftRigidDynamicsWorld* world = nullptr;  // where the pick was made
  bool picked = false;
  btRigidBody* pickedBody = nullptr;
  btPoint2PointConstraint* constraint = nullptr;
  int activation_state = 0;
  float gOldPickingDist = 0.0f;
  btSoftBody::sRayCast m_results = {nullptr, btSoftBody::eFeature::None, 0, 1.0f};
  btVector3 m_impact{0, 0, 0};
  btSoftBody::Node* m_node = nullptr;
  btVector3 m_goal{0, 0, 0};
};

PickState s_tool;
PickState s_data;
btRigidBody* s_data_dragged = nullptr;  // the record variant's dragged body (for its release)

bool InWorld(btSoftRigidDynamicsWorld* world, const btCollisionObject* object) {
  const btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); i++)
    if (objects[i] == object) return true;
  return false;
}

bool InWorld(btSoftRigidDynamicsWorld* world, const btTypedConstraint* constraint) {
  for (int i = 0; i < world->getNumConstraints(); i++)
    if (world->getConstraint(i) == constraint) return true;
  return false;
}

bool SoftInWorld(btSoftRigidDynamicsWorld* world, const btSoftBody* soft) {
  const btSoftBodyArray& bodies = world->getSoftBodyArray();
  for (int i = 0; i < bodies.size(); i++)
    if (bodies[i] == soft) return true;
  return false;
}

void ClearSoft(PickState& s) {
  s.m_results.body = nullptr;
  s.m_results.fraction = 1.0f;
  s.m_node = nullptr;
}

// Drops every pointer of the pick without touching bodies or worlds (the constraint is ours).
void Drop(PickState& s) {
  delete s.constraint;
  s.constraint = nullptr;
  s.picked = false;
  s.pickedBody = nullptr;
  ClearSoft(s);
}

// Forgets what the world no longer holds. A pick of another world belongs to a freed level.
void Validate(PickState& s, btSoftRigidDynamicsWorld* world) {
  if (!world) return;
  if (s.world != world) {
    // The constraint may still sit in the other world if that one lives on: left to it rather
    // than freed under it (TAV_PhysicPickForget before a world goes ends a pick cleanly).
    s.constraint = nullptr;
    Drop(s);
    if (&s == &s_data) s_data_dragged = nullptr;
    s.world = world;
    return;
  }
  if (s.constraint && !InWorld(world, s.constraint)) {
    // Its body left the world (which took the constraint out with it): the drag is over.
    delete s.constraint;
    s.constraint = nullptr;
    s.picked = false;
    if (&s == &s_data) s_data_dragged = nullptr;
  }
  if (s.pickedBody && !InWorld(world, s.pickedBody)) s.pickedBody = nullptr;
  if (&s == &s_data && s_data_dragged && !InWorld(world, s_data_dragged)) s_data_dragged = nullptr;
  if (s.m_results.body && !SoftInWorld(world, s.m_results.body)) {
    if (s.picked && !s.constraint) s.picked = false;
    ClearSoft(s);
  }
}

void NodePull(PickState& s, const Ray& r, float strength) {
  if (!s.m_results.body || !s.m_node) return;
  const btVector3 d = (r.to - r.from).normalized();
  const btScalar dd = d.dot(d);
  if (dd * dd > 0) {
    const btScalar hit = (d.dot(s.m_impact) - d.dot(r.from)) / dd;
    if (hit > 0 && hit < 1500) s.m_goal = r.from + d * hit;
  }
  btVector3 delta = s.m_goal - s.m_node->m_x;
  if (delta.length2() > 100) delta = delta.normalized() * 10;
  s.m_node->m_v += delta * strength * btScalar(0.0001);
}

void EndRigidDrag(PickState& s, btSoftRigidDynamicsWorld* world, btRigidBody* dragged) {
  world->removeConstraint(s.constraint);
  delete s.constraint;
  s.constraint = nullptr;
  if (dragged) {
    dragged->forceActivationState(s.activation_state);
    dragged->setActivationState(ACTIVE_TAG);
  }
}

// The nearest node of the hit feature to the impact point (ties keep the earlier node).
btSoftBody::Node* NearestNode(const btSoftBody::sRayCast& res, const btVector3& impact) {
  btSoftBody* body = res.body;
  btSoftBody::Node* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
  int n = 0;
  if (res.feature == btSoftBody::eFeature::Face && res.index >= 0 &&
      res.index < body->m_faces.size()) {
    for (int k = 0; k < 3; k++) nodes[n++] = body->m_faces[res.index].m_n[k];
  } else if (res.feature == btSoftBody::eFeature::Tetra && res.index >= 0 &&
             res.index < body->m_tetras.size()) {
    for (int k = 0; k < 4; k++) nodes[n++] = body->m_tetras[res.index].m_n[k];
  }
  btSoftBody::Node* best = nullptr;
  for (int k = 0; k < n; k++)
    if (!best || (nodes[k]->m_x - impact).length2() < (best->m_x - impact).length2())
      best = nodes[k];
  return best;
}

// The machine both tools share. With rec, the record variant's rules apply.
void Machine(PickState& s, btSoftRigidDynamicsWorld* world, int x, int y, int state,
             float strength, bool cut, dVector* point, dVector* normal,
             tav_physic_picked_data* rec) {
  Validate(s, world);
  btRigidBody*& dragged = rec ? s_data_dragged : s.pickedBody;
  const Ray r = MakeRay(x, y);
  if (state == 0) {
    if (s.picked) {
      if (s.constraint && world) {
        EndRigidDrag(s, world, dragged);
        dragged = nullptr;
        s.picked = false;
      } else {
        NodePull(s, r, strength);
      }
    }
    if (s.m_results.body) {
      if (cut && s.m_results.fraction < 1.0f) {
        ImplicitSphere sphere(s.m_impact, 1.0f);
        s.m_results.body->refine(&sphere, btScalar(0.0001), true);
      }
      s.m_results.body = nullptr;
    }
    s.m_results.fraction = 1.0f;
    s.m_node = nullptr;
    s.picked = false;
    return;
  }
  if (s.picked) {
    if (s.constraint) {
      const btVector3 dir = (r.to - r.from).normalized();
      s.constraint->setPivotB(r.from + dir * s.gOldPickingDist);
    }
    NodePull(s, r, strength);
    return;
  }
  if (!world) return;
  btCollisionWorld::ClosestRayResultCallback ray(r.from, r.to);
  ray.m_collisionFilterGroup = 1;
  ray.m_collisionFilterMask = -1;
  world->rayTest(r.from, r.to, ray);
  if (!ray.hasHit()) return;
  btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
  if (body) {
    *point = Out(ray.m_hitPointWorld);
    *normal = Out(ray.m_hitNormalWorld);
    if (rec) rec->rigid = body;
    if (state != 1) return;
    if (!rec) s.pickedBody = body;
    if (body->isStaticOrKinematicObject()) return;
    if (s.constraint) {  // a drag left behind by a call without world
      if (InWorld(world, s.constraint)) world->removeConstraint(s.constraint);
      delete s.constraint;
      s.constraint = nullptr;
    }
    s.activation_state = body->getActivationState();
    body->setActivationState(DISABLE_DEACTIVATION);
    const btVector3 local = body->getCenterOfMassTransform().inverse() * ray.m_hitPointWorld;
    btPoint2PointConstraint* p2p = new btPoint2PointConstraint(*body, local);
    // Linked to Bullet's fixed body, so switching off collisions between the linked bodies
    // changes nothing, but it files the constraint with the body: a body deleted while dragged
    // (through TAV_PhysicRigid) then takes the constraint out of the world with it instead of
    // leaving the world a constraint on a freed body.
    world->addConstraint(p2p, true);
    p2p->m_setting.m_impulseClamp = strength;
    p2p->m_setting.m_tau = 0.001f;
    s.constraint = p2p;
    dragged = body;
    s.gOldPickingDist = (ray.m_hitPointWorld - r.from).length();
    s.picked = true;
    return;
  }
  // Another object: a soft body.
  s.m_results.fraction = 1.0f;
  const bool test = rec ? s.constraint == nullptr : (state == 1 && s.constraint == nullptr);
  if (test) {
    const btSoftBodyArray& softs = world->getSoftBodyArray();
    for (int i = 0; i < softs.size(); i++) {
      btSoftBody::sRayCast res;
      if (softs[i]->rayTest(r.from, r.to, res)) {
        s.m_results = res;
        if (rec) rec->soft = softs[i];
      }
    }
  }
  *point = Out(ray.m_hitPointWorld);
  *normal = Out(ray.m_hitNormalWorld);
  if (s.m_results.fraction < 1.0f && s.m_results.body) {
    s.m_impact = r.from + (r.to - r.from) * s.m_results.fraction;
    if (!rec || state == 1) s.picked = !cut;
    s.m_node = NearestNode(s.m_results, s.m_impact);
    if (s.m_node) s.m_goal = s.m_node->m_x;
    if (s.picked) NodePull(s, r, strength);
  }
}

btRigidBody* StatelessPick(btSoftRigidDynamicsWorld* world, int x, int y,
                           btCollisionWorld::ClosestRayResultCallback& ray, dVector& point,
                           dVector& normal) {
  world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
  if (!ray.hasHit()) return nullptr;
  btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
  if (!body) return nullptr;
  point = Out(ray.m_hitPointWorld);
  normal = Out(ray.m_hitNormalWorld);
  (void)x, (void)y;
  return body;
}

}  // namespace

btRigidBody* TAV_PhysicGetPickedRequiredBody(btSoftRigidDynamicsWorld* world, int x, int y,
                                             bool enabled, int mask, dVector& point,
                                             dVector& normal) {
  if (!enabled || !world) return nullptr;
  const Ray r = MakeRay(x, y);
  TAV_PhysicClosestRayRequiredResultCallback ray(r.from, r.to, nullptr, mask);
  return StatelessPick(world, x, y, ray, point, normal);
}

btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool enabled,
                                     int mask, dVector& point, dVector& normal) {
  if (!enabled || !world) return nullptr;
  const Ray r = MakeRay(x, y);
  TAV_PhysicClosestRayResultCallback ray(r.from, r.to, nullptr, mask);
  return StatelessPick(world, x, y, ray, point, normal);
}

btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool enabled,
                                     dVector& point, dVector& normal) {
  if (!enabled || !world) return nullptr;
  const Ray r = MakeRay(x, y);
  btCollisionWorld::ClosestRayResultCallback ray(r.from, r.to);
  return StatelessPick(world, x, y, ray, point, normal);
}

btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, int state,
                                     float strength, bool cut, dVector& point, dVector& normal) {
  Machine(s_tool, world, x, y, state, strength, cut, &point, &normal, nullptr);
  return s_tool.pickedBody;
}

tav_physic_picked_data TAV_PhysicGetPickedData(btSoftRigidDynamicsWorld* world, int x, int y,
                                               int state) {
  tav_physic_picked_data rec;
  rec.point = dVector(0, 0, 0, 0);
  rec.normal = dVector(0, 0, 0, 0);
  rec.soft = nullptr;
  rec.rigid = nullptr;
  // The record variant's constraint is the one in its settings (a caller may have cleared it).
  if (g_physic_picked_config.m_pickConstraint != s_data.constraint && s_data.world == world)
    g_physic_picked_config.m_pickConstraint = s_data.constraint;
  Machine(s_data, world, x, y, state, g_physic_picked_config.strength,
          g_physic_picked_config.cut != 0, &rec.point, &rec.normal, &rec);
  if (state == 0) rec.soft = nullptr;
  g_physic_picked_config.m_pickConstraint = s_data.constraint;
  rec.node = s_data.m_node;
  rec.constraint = s_data.constraint;
  return rec;
}

void TAV_PhysicPickForget() {
  for (PickState* s : {&s_tool, &s_data}) {
    btRigidBody* dragged = s == &s_data ? s_data_dragged : s->pickedBody;
    if (s->constraint && s->world && InWorld(s->world, s->constraint)) {
      const bool alive = dragged && InWorld(s->world, dragged);
      EndRigidDrag(*s, s->world, alive ? dragged : nullptr);
    }
    Drop(*s);
    s->world = nullptr;
  }
  s_data_dragged = nullptr;
  g_physic_picked_config.m_pickConstraint = nullptr;
}
