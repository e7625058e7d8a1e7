// Physics objects: the layer's global settings, dMatrix <-> Bullet transform placement, the
// collision shapes built from a whole model, a group list, one group, a named group or a joint's
// vertices, and TAV_PhysicRigid, which owns a body with its shape, user record and meshes.
// Leans on Bullet (collision shapes, btShapeHull, rigid bodies) and the model record's queries.
#include "TAV_Physic.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "TAV_Ms3d_model.h"

// Filter mask and group are copied into each new rigid body's user record by Finish, so a change
// affects only bodies made afterwards.
int tav_physic_custom_collision_filter_mask = 0;
int tav_physic_custom_collision_filter_group = 0;
// Fallback swept-sphere value for bodies with mass but no model in their user record; halved when
// applied.
float tav_physic_cc_swept_sphere_radius = 1.0f;
// Continuous-collision motion threshold given to every body with mass.
float tav_physic_cc_motion_threshold = 1.0f;
// Read by CornerPosition: when set, mesh shapes of animated models use the current skinned pose.
bool tav_physic_collision_animation_frame = false;

int TAV_PhysicGetGlobalCustomCollisionFilterMask() { return tav_physic_custom_collision_filter_mask; }
void TAV_PhysicSetGlobalCustomCollisionFilterMask(int mask) {
  tav_physic_custom_collision_filter_mask = mask;
}
int TAV_PhysicGetGlobalCustomCollisionFilterGroup() {
  return tav_physic_custom_collision_filter_group;
}
void TAV_PhysicSetGlobalCustomCollisionFilterGroup(int group) {
  tav_physic_custom_collision_filter_group = group;
}
void TAV_PhysicSetContinuousRadius(float radius) { tav_physic_cc_swept_sphere_radius = radius; }
// This overload, without an argument, returns the stored radius.
float TAV_PhysicSetContinuousRadius() { return tav_physic_cc_swept_sphere_radius; }
void TAV_PhysicSetContinuousThreshold(float threshold) {
  tav_physic_cc_motion_threshold = threshold;
}
// This overload, without an argument, returns the stored threshold.
float TAV_PhysicSetContinuousThreshold() { return tav_physic_cc_motion_threshold; }
void TAV_PhysicSetCollisionAnimationFrame(bool on) { tav_physic_collision_animation_frame = on; }
bool TAV_PhysicGetCollisionAnimationFrame() { return tav_physic_collision_animation_frame; }

// A null world is ignored, and the getter below then reports false.
void TAV_PhysicWorldSetCollisionContinuous(btDynamicsWorld* world, bool on) {
  if (world) world->getDispatchInfo().m_useContinuous = on;
}

bool TAV_PhysicWorldGetCollisionContinuous(btDynamicsWorld* world) {
  return world ? world->getDispatchInfo().m_useContinuous : false;
}

// gContactAddedCallback is a Bullet process-wide global, so installing the callback here affects
// every world, not just this one.
void TAV_PhysicWorldPrepare(btDiscreteDynamicsWorld* world) {
  if (!world) return;
  world->setLatencyMotionStateInterpolation(false);
  gContactAddedCallback = TAV_PhysicCustomZeroMaterialCombinerCallback;
}

// ---------------------------------------------------------------------------------------------
// Keywords
// ---------------------------------------------------------------------------------------------

namespace {

struct Keyword {
  const char* word;
  int code;
};

// Case-insensitive linear scan: "#c_box" matches the TAV_PHYSIC_BOX entry. A null or unknown word
// gives 0.
int LookUp(const char* word, const Keyword* table, size_t n) {
  if (!word) return 0;
  for (size_t i = 0; i < n; i++)
    if (strcasecmp(word, table[i].word) == 0) return table[i].code;
  return 0;
}

}  // namespace

int TAV_PhysicGetCollisionType(const char* word) {
  static const Keyword kTable[] = {
      {"#C_BOX", TAV_PHYSIC_BOX},         {"#C_SPHERE", TAV_PHYSIC_SPHERE},
      {"#C_CONVEXHULL", TAV_PHYSIC_CONVEXHULL}, {"#C_COMPOUND", TAV_PHYSIC_COMPOUND},
      {"#C_TRIANGLE", TAV_PHYSIC_TRIANGLE}, {"#C_ELIPSE", TAV_PHYSIC_ELIPSE},
      {"#C_CONE", TAV_PHYSIC_CONE},       {"#C_CAPSULE", TAV_PHYSIC_CAPSULE},
      {"#C_CYLINDER", TAV_PHYSIC_CYLINDER}};
  return LookUp(word, kTable, sizeof(kTable) / sizeof(kTable[0]));
}

int TAV_PhysicGetMaterialType(const char* word) {
  static const Keyword kTable[] = {
      {"#M_WOOD", TAV_PHYSIC_MATERIAL_WOOD},       {"#M_METAL", TAV_PHYSIC_MATERIAL_METAL},
      {"#M_RUBBER", TAV_PHYSIC_MATERIAL_RUBBER},   {"#M_PLASTIC", TAV_PHYSIC_MATERIAL_PLASTIC},
      {"#M_GLASS", TAV_PHYSIC_MATERIAL_GLASS},     {"#M_GROUND", TAV_PHYSIC_MATERIAL_GROUND}};
  return LookUp(word, kTable, sizeof(kTable) / sizeof(kTable[0]));
}

// ---------------------------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------------------------

btTransform TAV_PhysicMatrixToTransform(const dMatrix& m) {
  // btMatrix3x3 takes its elements row by row, so front, up and right become basis columns 0, 1
  // and 2, and posit becomes the origin.
  btMatrix3x3 basis(m.front.x, m.up.x, m.right.x,  //
                    m.front.y, m.up.y, m.right.y,  //
                    m.front.z, m.up.z, m.right.z);
  return btTransform(basis, btVector3(m.posit.x, m.posit.y, m.posit.z));
}

dMatrix TAV_PhysicTransformToMatrix(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  const btVector3& o = t.getOrigin();
  // Inverse of the placement above: basis column k becomes dMatrix row k with w 0, and the origin
  // gets w 1.
  return dMatrix(dVector(b[0][0], b[1][0], b[2][0], 0.0f), dVector(b[0][1], b[1][1], b[2][1], 0.0f),
                 dVector(b[0][2], b[1][2], b[2][2], 0.0f), dVector(o.x(), o.y(), o.z(), 1.0f));
}

// With a motion state, the transform is written through it and read back, so the body's own
// transform matches whatever the state reports. Without one the body is set directly.
void TAV_PhysicBodySetMatrix(btRigidBody* body, dMatrix matrix) {
  if (!body) return;
  btMotionState* state = body->getMotionState();
  btTransform t = TAV_PhysicMatrixToTransform(matrix);
  if (!state) {
    body->setWorldTransform(t);
    return;
  }
  state->setWorldTransform(t);
  btTransform back;
  state->getWorldTransform(back);
  body->setWorldTransform(back);
}

dMatrix TAV_PhysicBodyGetMatrix(btRigidBody* body) {
  // A null body gives the identity. When present, the motion state's transform is preferred over
  // the body's.
  if (!body) return GetIdentityMatrix();
  btTransform t;
  if (body->getMotionState())
    body->getMotionState()->getWorldTransform(t);
  else
    t = body->getWorldTransform();
  return TAV_PhysicTransformToMatrix(t);
}

// ---------------------------------------------------------------------------------------------
// Shape builders
// ---------------------------------------------------------------------------------------------

namespace {

// Extents and largest extent of a box. min (-1, 0, 2) and max (3, 4, 2) give s (4, 4, 0), m 4 and
// centre (1, 2, 2).
struct Sizes {
  float min[3], max[3];
  float s[3];
  float m;  // largest size
  btVector3 Centre() const {
    return btVector3(min[0] + s[0] * 0.5f, min[1] + s[1] * 0.5f, min[2] + s[2] * 0.5f);
  }
};

Sizes SizesOf(const float* mn, const float* mx) {
  Sizes z;
  for (int i = 0; i < 3; i++) {
    z.min[i] = mn[i];
    z.max[i] = mx[i];
    z.s[i] = mx[i] - mn[i];
  }
  z.m = std::max(z.s[0], std::max(z.s[1], z.s[2]));
  return z;
}

Sizes SizesOfPoints(const std::vector<btVector3>& pts) {
  float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
  for (size_t i = 0; i < pts.size(); i++)
    for (int k = 0; k < 3; k++) {
      // The first point seeds both bounds; an empty list leaves all bounds and sizes at 0.
      if (i == 0 || pts[i][k] < mn[k]) mn[k] = pts[i][k];
      if (i == 0 || pts[i][k] > mx[k]) mx[k] = pts[i][k];
    }
  return SizesOf(mn, mx);
}

// Position of one triangle corner: the rest position, or the current skinned pose when the
// animation-frame switch is on and the model is animated. False for a broken index.
bool CornerPosition(TAV_Ms3d_model* model, int triangle, int corner, btVector3& out) {
  int v = model->GetTriangleVertexIndex(static_cast<unsigned>(triangle), corner);
  ms3d_vertex_t* vertex = model->GetVertex(v);
  if (!vertex) return false;
  float p[3] = {0, 0, 0};
  if (tav_physic_collision_animation_frame && model->IsAnimation()) {
    if (model->weight_animation)
      model->TransformVertex(vertex, p);
    else
      model->TransformVertexNW(vertex, p);
  } else {
    model->GetVertexPosition(vertex, p);
  }
  // A model file is untrusted: non-finite corners would poison Bullet's trees and hulls.
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
  out.setValue(p[0], p[1], p[2]);
  return true;
}

// Appends the three corners of every whole triangle of the group.
void GroupCorners(TAV_Ms3d_model* model, int group, std::vector<btVector3>& pts) {
  // A triangle with any bad corner is skipped whole, so pts only ever grows by multiples of three.
  int n = model->GetGroupNumTriangles(group);
  for (int k = 0; k < n; k++) {
    int tri = model->GetGroupTriangleIndex(group, static_cast<unsigned>(k));
    btVector3 c[3];
    if (!CornerPosition(model, tri, 0, c[0]) || !CornerPosition(model, tri, 1, c[1]) ||
        !CornerPosition(model, tri, 2, c[2]))
      continue;
    pts.push_back(c[0]);
    pts.push_back(c[1]);
    pts.push_back(c[2]);
  }
}

// False for a group the model does not return, and for a group flagged as not colliding.
bool Collides(TAV_Ms3d_model* model, int group) {
  ms3d_group_t* g = model->GetGroup(group);
  return g && !(g->comment_flags & TAV_MS3D_GROUP_NOCOLLISION);
}

// A new mesh of consecutive corner triples (32-bit indices, 4-component vertices).
btTriangleMesh* MeshOf(const std::vector<btVector3>& pts) {
  btTriangleMesh* mesh = new btTriangleMesh(true, true);
  // Reads consecutive triples; a trailing incomplete triple is ignored.
  for (size_t i = 0; i + 2 < pts.size(); i += 3) mesh->addTriangle(pts[i], pts[i + 1], pts[i + 2]);
  return mesh;
}

// Hands the mesh behind a new shape to the mesh list. Hulls copy their points, so without a list
// their mesh just goes; shapes that read the mesh (triangle and convex meshes) cannot be made
// without an owner for it.
btCollisionShape* Settle(btCollisionShape* shape, btTriangleMesh* mesh, bool readsMesh,
                         std::vector<btTriangleMesh*>* meshes) {
  if (shape && meshes) {
    meshes->push_back(mesh);
    return shape;
  }
  delete mesh;
  if (shape && readsMesh) {
    delete shape;
    return nullptr;
  }
  return shape;
}

// The hull of a mesh, simplified by btShapeHull. Null for a mesh without triangles.
btConvexHullShape* HullOf(btTriangleMesh* mesh, bool oneByOne) {
  if (mesh->getNumTriangles() == 0) return nullptr;
  // The convex triangle mesh shape is a temporary view for btShapeHull. The returned hull holds
  // its own copy of the points, so it outlives both the view and the mesh.
  btConvexTriangleMeshShape temp(mesh, true);
  btShapeHull hull(&temp);
  if (!hull.buildHull(temp.getMargin()) || hull.numVertices() == 0) return nullptr;
  btConvexHullShape* shape;
  if (oneByOne) {
    // Points are added without per-point bound updates, and the bounds are recomputed once at the
    // end.
    shape = new btConvexHullShape();
    for (int i = 0; i < hull.numVertices(); i++)
      shape->addPoint(hull.getVertexPointer()[i], false);
    shape->recalcLocalAabb();
  } else {
    // The stride of sizeof(btVector3) steps over the fourth component of each hull vertex.
    shape = new btConvexHullShape(reinterpret_cast<const btScalar*>(hull.getVertexPointer()),
                                  hull.numVertices(), sizeof(btVector3));
  }
  return shape;
}

// Mesh codes over a set of groups (whole model or a list); null when they hold no triangle.
btCollisionShape* MeshShape(TAV_Ms3d_model* model, const std::vector<int>& groups, int type,
                            std::vector<btTriangleMesh*>* meshes) {
  if (type == TAV_PHYSIC_COMPOUND) {
    // One hull per collidable group, each a child at identity. A group with no valid triangle adds
    // no child. Its meshes are collected in own and, once the loop is done, handed to the list or
    // deleted.
    btCompoundShape* compound = new btCompoundShape(true);
    std::vector<btTriangleMesh*> own;
    for (int g : groups) {
      std::vector<btVector3> pts;
      GroupCorners(model, g, pts);
      if (pts.empty()) continue;
      btTriangleMesh* mesh = MeshOf(pts);
      own.push_back(mesh);
      btConvexHullShape* hull = HullOf(mesh, true);
      if (hull) compound->addChildShape(btTransform::getIdentity(), hull);
    }
    if (meshes)
      meshes->insert(meshes->end(), own.begin(), own.end());
    else
      for (btTriangleMesh* m : own) delete m;
    // Without collidable groups the compound stays empty: a building with mass still gets its
    // body (Bullet gives an empty compound a point-sized box).
    return compound;
  }
  // Every other code merges all chosen groups into one mesh. A code not listed in the switch
  // leaves shape null, so Settle deletes the mesh and null is returned.
  std::vector<btVector3> pts;
  for (int g : groups) GroupCorners(model, g, pts);
  if (pts.empty()) return nullptr;
  btTriangleMesh* mesh = MeshOf(pts);
  btCollisionShape* shape = nullptr;
  switch (type) {
    case TAV_PHYSIC_TRIANGLE:
      shape = new btBvhTriangleMeshShape(mesh, true, true);
      break;
    case TAV_PHYSIC_CONVEX:
      shape = new btConvexTriangleMeshShape(mesh, true);
      break;
    case TAV_PHYSIC_CONVEXHULL:
      shape = HullOf(mesh, false);
      break;
    default:
      break;
  }
  // Triangle and convex mesh shapes read the mesh, so they need the list; the hull does not.
  return Settle(shape, mesh, type != TAV_PHYSIC_CONVEXHULL, meshes);
}

// Primitive shapes of the point-list builders: capsule radius and height are full sizes here.
btCollisionShape* PointShape(const std::vector<btVector3>& pts, const Sizes& z, int type,
                             std::vector<btTriangleMesh*>* meshes) {
  // Unlike the whole-model builder, where a 2 by 4 span gives a capsule of radius 1 and height 2,
  // here it gives radius 2 and height 4. Cone and cylinder sizes match the whole-model builder.
  switch (type) {
    case TAV_PHYSIC_BOX:
      return new btBoxShape(btVector3(z.s[0] * 0.5f, z.s[1] * 0.5f, z.s[2] * 0.5f));
    case TAV_PHYSIC_SPHERE:
      return new btSphereShape(z.m * 0.5f);
    case TAV_PHYSIC_CAPSULE:
      return new btCapsuleShape(std::max(z.s[0], z.s[2]), z.s[1]);
    case TAV_PHYSIC_CONE:
      return new btConeShape(std::max(z.s[0], z.s[2]) * 0.5f, z.s[1]);
    case TAV_PHYSIC_CYLINDER:
      return new btCylinderShapeX(btVector3(z.s[0] * 0.5f, z.s[1] * 0.5f, z.s[2] * 0.5f));
    case TAV_PHYSIC_TRIANGLE:
    case TAV_PHYSIC_CONVEXHULL: {
      // Group corners come in triples, but the joint builder can pass fewer than three points.
      if (pts.size() < 3) return nullptr;
      btTriangleMesh* mesh = MeshOf(pts);
      btCollisionShape* shape = type == TAV_PHYSIC_TRIANGLE
                                    ? static_cast<btCollisionShape*>(
                                          new btBvhTriangleMeshShape(mesh, true, true))
                                    : HullOf(mesh, true);
      return Settle(shape, mesh, type == TAV_PHYSIC_TRIANGLE, meshes);
    }
    default:
      return nullptr;
  }
}

}  // namespace

btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int type,
                                                 btTransform /*transform*/,
                                                 std::vector<btTriangleMesh*>* meshes) {
  if (!model) return nullptr;
  // Sizes come from the model's stored bounds, not its vertices. Only codes up to
  // TAV_PHYSIC_CYLINDER are checked for finite sizes; mesh codes rely on CornerPosition rejecting
  // non-finite corners.
  const Sizes z = SizesOf(model->box_min, model->box_max);
  if (type <= TAV_PHYSIC_CYLINDER &&
      !(std::isfinite(z.s[0]) && std::isfinite(z.s[1]) && std::isfinite(z.s[2])))
    return nullptr;
  switch (type) {
    case TAV_PHYSIC_BOX:
      return new btBoxShape(btVector3(z.s[0] * 0.5f, z.s[1] * 0.5f, z.s[2] * 0.5f));
    case TAV_PHYSIC_SPHERE:
      return new btSphereShape(z.m * 0.5f);
    case TAV_PHYSIC_CAPSULE:
      return new btCapsuleShape(std::max(z.s[0], z.s[2]) * 0.5f, z.s[1] * 0.5f);
    case TAV_PHYSIC_CONE:
      return new btConeShape(std::max(z.s[0], z.s[2]) * 0.5f, z.s[1]);
    case TAV_PHYSIC_CYLINDER:
      return new btCylinderShapeX(btVector3(z.s[0] * 0.5f, z.s[1] * 0.5f, z.s[2] * 0.5f));
    case TAV_PHYSIC_TRIANGLE:
    case TAV_PHYSIC_CONVEX:
    case TAV_PHYSIC_CONVEXHULL:
    case TAV_PHYSIC_COMPOUND: {
      std::vector<int> groups;
      for (int g = 0; g < model->GetNumGroups(); g++)
        if (Collides(model, g)) groups.push_back(g);
      return MeshShape(model, groups, type, meshes);
    }
    default:
      return nullptr;
  }
}

btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int* groups, int count,
                                                 int type, btTransform /*transform*/,
                                                 std::vector<btTriangleMesh*>* meshes) {
  // Only codes from TAV_PHYSIC_TRIANGLE to TAV_PHYSIC_COMPOUND are accepted. Groups are taken in
  // model order, not list order, when TAV_PhysicGetIndices reports them for the list and they
  // collide.
  if (!model || type < TAV_PHYSIC_TRIANGLE || type > TAV_PHYSIC_COMPOUND) return nullptr;
  std::vector<int> chosen;
  for (int g = 0; g < model->GetNumGroups(); g++)
    if (TAV_PhysicGetIndices(g, groups, count) && Collides(model, g)) chosen.push_back(g);
  return MeshShape(model, chosen, type, meshes);
}

btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int group, int type,
                                                 std::vector<btTriangleMesh*>* meshes) {
  // Sizes come from this group's own corners, and the shape stays in model space, without
  // centring.
  if (!model) return nullptr;
  std::vector<btVector3> pts;
  GroupCorners(model, group, pts);
  if (pts.empty()) return nullptr;
  return PointShape(pts, SizesOfPoints(pts), type, meshes);
}

btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, const char* groupName,
                                                 int type, btVector3& centre,
                                                 std::vector<btTriangleMesh*>* meshes) {
  if (!model || !groupName) return nullptr;
  std::vector<btVector3> pts;
  // Points are shifted so the group's centre is at the origin, and that centre is returned with w
  // 1. Corners from (2, 0, 0) to (6, 2, 2) give centre (4, 1, 1).
  GroupCorners(model, model->FindGroupByName(groupName), pts);
  if (pts.empty()) return nullptr;
  const Sizes z = SizesOfPoints(pts);
  centre = z.Centre();
  centre.setW(1.0f);
  for (btVector3& p : pts) p -= z.Centre();
  return PointShape(pts, z, type, meshes);
}

btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, const char* jointName,
                                                 char minWeight, int type, btVector3& centre,
                                                 std::vector<btTriangleMesh*>* meshes) {
  if (!model || !jointName) return nullptr;
  // The count comes first, and rows point into one flat store of n times 3 floats that
  // GetJointVertex fills; a negative result gives null.
  int n = model->GetJointVertexNum(jointName, minWeight);
  if (n <= 0) return nullptr;
  std::vector<float> store(static_cast<size_t>(n) * 3, 0.0f);
  std::vector<float*> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) rows[i] = &store[static_cast<size_t>(i) * 3];
  if (model->GetJointVertex(jointName, minWeight, rows.data()) < 0) return nullptr;
  std::vector<btVector3> pts;
  pts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; i++)
    if (std::isfinite(rows[i][0]) && std::isfinite(rows[i][1]) && std::isfinite(rows[i][2]))
      pts.emplace_back(rows[i][0], rows[i][1], rows[i][2]);
  if (pts.empty()) return nullptr;
  const Sizes z = SizesOfPoints(pts);
  centre = z.Centre();
  centre.setW(1.0f);
  // Points 0 to 10 on x give centre 5, and 10 becomes 1.5, while a box built from them keeps
  // half-extent 5.
  for (btVector3& p : pts) p = (p - z.Centre()) * 0.3f;
  // Sizes are those of the unscaled points; only mesh and hull shapes see the scaled ones.
  return PointShape(pts, z, type, meshes);
}

// ---------------------------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------------------------

btRigidBody* TAV_PhysicBuilidRigidBody(btDynamicsWorld* world, btCollisionShape* shape,
                                       void* userData, float mass, btTransform start) {
  // Mass 0 gives a static body, with zero inertia and no continuous-collision settings. userData
  // must be null or a tav_physic_user_data, since it is read as one below.
  if (!shape) return nullptr;
  btVector3 inertia(0, 0, 0);
  if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
  btDefaultMotionState* state = new btDefaultMotionState(start);
  btRigidBody::btRigidBodyConstructionInfo info(mass, state, shape, inertia);
  btRigidBody* body = new btRigidBody(info);
  // Bullet 3 switches the implicit gyroscopic term on by default; fast rotors fly differently with
  // it, so the layer keeps the older behaviour.
  body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  if (userData) body->setUserPointer(userData);
  if (mass != 0.0f) {
    body->setCcdMotionThreshold(tav_physic_cc_motion_threshold);
    const tav_physic_user_data* data = static_cast<const tav_physic_user_data*>(userData);
    // With a model, the swept sphere is half its radius_origin; otherwise it is half the global
    // radius.
    if (data && data->model)
      body->setCcdSweptSphereRadius(data->model->radius_origin * 0.5f);
    else
      body->setCcdSweptSphereRadius(tav_physic_cc_swept_sphere_radius * 0.5f);
  }
  // Without a world the body is returned without being added to one.
  if (world) world->addRigidBody(body);
  return body;
}

void TAV_PhysicRigid::Finish(TAV_Ms3d_model* model, float mass, const dMatrix& matrix,
                             const char* what) {
  // Without a shape no body or user record is made, and body keeps whatever value it had.
  if (!shape) {
    fprintf(stderr, "Physic: no collision shape for %s\n", what);
    return;
  }
  // The record is freed with the body in the destructor. It takes the global filter values as they
  // stand at this moment.
  tav_physic_user_data* data = new tav_physic_user_data();
  data->kind = TAV_PHYSIC_KIND_RIGID;
  data->debug_kind = 0;
  data->custom_filter_mask = tav_physic_custom_collision_filter_mask;
  data->custom_filter_group = tav_physic_custom_collision_filter_group;
  data->owner = this;
  data->model = model;
  // Made at its placement rather than at the origin and moved: the broadphase then files the
  // body where it is, and the previous-step transform (bounding-box corners) is not the origin.
  body = TAV_PhysicBuilidRigidBody(world, shape, data, mass, TAV_PhysicMatrixToTransform(matrix));
  TAV_PhysicBodySetMatrix(body, matrix);
}

namespace {

// "shape code 3 of model.ms3d" style description for the log line of a missing shape.
const char* Describe(char* buf, size_t size, TAV_Ms3d_model* model, int type) {
  snprintf(buf, size, "shape code %d of %s", type,
           model && model->file_path ? model->file_path : "a model");
  return buf;
}

}  // namespace

TAV_PhysicRigid::TAV_PhysicRigid(btDynamicsWorld* world_, TAV_Ms3d_model* model, float mass,
                                 int type, dMatrix matrix)
    : world(world_) {
  // Meshes of mesh shapes go into meshes, which the destructor frees after the shape.
  shape = TAV_PhysicBuilidCollisionShape(model, type, btTransform::getIdentity(), &meshes);
  char buf[300];
  Finish(model, mass, matrix, Describe(buf, sizeof(buf), model, type));
}

TAV_PhysicRigid::TAV_PhysicRigid(btDynamicsWorld* world_, btCollisionShape* shape_, float mass,
                                 dMatrix matrix)
    : shape(shape_), world(world_) {
  Finish(nullptr, mass, matrix, "a ready shape (none given)");
}

TAV_PhysicRigid::TAV_PhysicRigid(btDynamicsWorld* world_, TAV_Ms3d_model* model, int group,
                                 float mass, int type, dMatrix matrix)
    : world(world_) {
  shape = TAV_PhysicBuilidCollisionShape(model, group, type, &meshes);
  char buf[300];
  Finish(model, mass, matrix, Describe(buf, sizeof(buf), model, type));
}

TAV_PhysicRigid::TAV_PhysicRigid(btDynamicsWorld* world_, TAV_Ms3d_model* model, int* groups,
                                 int count, float mass, int type, dMatrix matrix)
    : world(world_) {
  shape =
      TAV_PhysicBuilidCollisionShape(model, groups, count, type, btTransform::getIdentity(), &meshes);
  char buf[300];
  Finish(model, mass, matrix, Describe(buf, sizeof(buf), model, type));
}

// Children are removed from the last index down, so the remaining indices stay valid, and each is
// deleted in turn, with nested compounds deleted recursively. No child may be shared with another
// shape.
void TAV_PhysicDeleteShape(btCollisionShape* shape) {
  if (!shape) return;
  if (shape->isCompound()) {
    btCompoundShape* compound = static_cast<btCompoundShape*>(shape);
    for (int i = compound->getNumChildShapes() - 1; i >= 0; i--) {
      btCollisionShape* child = compound->getChildShape(i);
      compound->removeChildShapeByIndex(i);
      TAV_PhysicDeleteShape(child);
    }
  }
  delete shape;
}

TAV_PhysicRigid::~TAV_PhysicRigid() {
  if (body) {
    // The constraints belong to their makers; they only leave the world (which also drops them
    // from the partner body, so the partner can be destroyed later in any order).
    while (body->getNumConstraintRefs() > 0) {
      // Always takes index 0, because each pass removes that reference.
      btTypedConstraint* c = body->getConstraintRef(0);
      if (world) {
        world->removeConstraint(c);
      } else {
        c->getRigidBodyA().removeConstraintRef(c);
        c->getRigidBodyB().removeConstraintRef(c);
      }
      // A constraint the world did not know (nor its bodies) must not stall the loop.
      if (body->getNumConstraintRefs() > 0 && body->getConstraintRef(0) == c)
        body->removeConstraintRef(c);
    }
    // The user record goes first, and the pointer is nulled before the body leaves the world.
    delete static_cast<tav_physic_user_data*>(body->getUserPointer());
    body->setUserPointer(nullptr);
    if (world) world->removeRigidBody(body);
    delete body->getMotionState();
    delete body;
    body = nullptr;
  }
  // A compound from a cache file may hold compounds in turn.
  TAV_PhysicDeleteShape(shape);
  shape = nullptr;
  for (btTriangleMesh* m : meshes) delete m;
  // Swapping with an empty vector also releases the list's capacity.
  std::vector<btTriangleMesh*>().swap(meshes);
}
