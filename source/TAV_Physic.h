// The engine's physics layer over Bullet (single precision): rigid objects whose collision shapes
// are built from models or given ready-made, the user record behind every body, dMatrix <-> Bullet
// transform placement, body accessors, angles, hinges and rope-cylinder frames, ray and sphere
// queries with collision-flag filters, and contact material, contact lists and impact dents.
// Leans on Bullet's dynamics and collision libraries, dMatrix and the model record.
//
// The world belongs to the game; every call takes it explicitly. Whoever creates a world must:
//   - switch Bullet's latency motion-state interpolation off on it
//     (btDiscreteDynamicsWorld::setLatencyMotionStateInterpolation(false)): the motion states
//     then follow the older Bullet's rule the flight was tuned with (after a step without
//     sub-steps, the stepped transform carried on by the body's velocities over that step);
//   - install the contact material rule once for the process (Bullet keeps it in a global):
//     gContactAddedCallback = TAV_PhysicCustomZeroMaterialCombinerCallback;
// TAV_PhysicWorldPrepare does both.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "dMatrix.h"

class TAV_Ms3d_model;
class GLUquadric;

// ---------------------------------------------------------------------------------------------
// Codes, flags and masks
// ---------------------------------------------------------------------------------------------

// Shape-type codes (model comments, bone definitions and constructor arguments use the numbers).
enum {
  TAV_PHYSIC_BOX = 0,
  TAV_PHYSIC_SPHERE = 1,
  TAV_PHYSIC_CAPSULE = 2,
  TAV_PHYSIC_ELIPSE = 3,  // known as a keyword; no builder makes a shape for it
  TAV_PHYSIC_CONE = 4,
  TAV_PHYSIC_CYLINDER = 5,  // axis along the model's x (front) axis
  TAV_PHYSIC_TRIANGLE = 6,
  TAV_PHYSIC_CONVEX = 7,
  TAV_PHYSIC_CONVEXHULL = 8,
  TAV_PHYSIC_COMPOUND = 9
};

// Material codes of the "#M_" keywords.
enum {
  TAV_PHYSIC_MATERIAL_WOOD = 0,
  TAV_PHYSIC_MATERIAL_METAL = 1,
  TAV_PHYSIC_MATERIAL_RUBBER = 2,
  TAV_PHYSIC_MATERIAL_PLASTIC = 3,
  TAV_PHYSIC_MATERIAL_GLASS = 4,
  TAV_PHYSIC_MATERIAL_GROUND = 5
};

// Kinds of the user record.
enum { TAV_PHYSIC_KIND_SOFT = 1, TAV_PHYSIC_KIND_RIGID = 2, TAV_PHYSIC_KIND_RAGDOLL = 3 };

// The game's own collision flag: ray and sphere queries with the masks below pass through objects
// carrying it (helicopter parts, rotors, trees). Bullet 3 took 0x400 for its collision-sound
// trigger, so the game's bit sits above all of Bullet's flags.
constexpr int COLLISION_FLAG_RAY_IGNORE = 0x800;
static_assert((COLLISION_FLAG_RAY_IGNORE &
               (btCollisionObject::CF_HAS_COLLISION_SOUND_TRIGGER * 2 - 1)) == 0,
              "the game's flag must not share a bit with Bullet's own flags");

// Query flag masks: skip what carries COLLISION_FLAG_RAY_IGNORE ...
constexpr int COLLISION_MASK_RAY_IGNORE = COLLISION_FLAG_RAY_IGNORE;
// ... and also bodies without contact response (ropes, triggers).
constexpr int COLLISION_MASK_RAY_IGNORE_NO_RESPONSE =
    COLLISION_FLAG_RAY_IGNORE | btCollisionObject::CF_NO_CONTACT_RESPONSE;
// Broadphase mask of the plain sphere test that sees only static and kinematic bodies.
constexpr int COLLISION_BROADPHASE_STATIC = btBroadphaseProxy::StaticFilter;

// ---------------------------------------------------------------------------------------------
// Global settings (read when an object is created)
// ---------------------------------------------------------------------------------------------

extern int tav_physic_custom_collision_filter_mask;   // 0
extern int tav_physic_custom_collision_filter_group;  // 0
extern float tav_physic_cc_swept_sphere_radius;       // 1.0
extern float tav_physic_cc_motion_threshold;          // 1.0
extern bool tav_physic_collision_animation_frame;     // false

int TAV_PhysicGetGlobalCustomCollisionFilterMask();
void TAV_PhysicSetGlobalCustomCollisionFilterMask(int mask);
int TAV_PhysicGetGlobalCustomCollisionFilterGroup();
void TAV_PhysicSetGlobalCustomCollisionFilterGroup(int group);
// Setter and, without argument, getter (the getter keeps the setter's name).
void TAV_PhysicSetContinuousRadius(float radius);
float TAV_PhysicSetContinuousRadius();
void TAV_PhysicSetContinuousThreshold(float threshold);
float TAV_PhysicSetContinuousThreshold();
void TAV_PhysicSetCollisionAnimationFrame(bool on);
bool TAV_PhysicGetCollisionAnimationFrame();

// The world's continuous-collision switch (dispatch info); nothing / false for a null world.
void TAV_PhysicWorldSetCollisionContinuous(btDynamicsWorld* world, bool on);
bool TAV_PhysicWorldGetCollisionContinuous(btDynamicsWorld* world);

// Steps a new world the way the game expects: latency motion-state interpolation off and the
// contact material rule installed as Bullet's contact-added callback. Nothing for a null world.
void TAV_PhysicWorldPrepare(btDiscreteDynamicsWorld* world);

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

// The record behind every body's user pointer.
struct tav_physic_user_data {
  int32_t kind;        // TAV_PHYSIC_KIND_...; owner is a TAV_PhysicRigid* only for kind 2
  int32_t debug_kind;  // 0 ordinary, 1 dropped test body, 2 terrain
  int32_t custom_filter_mask;
  int32_t custom_filter_group;
  void* owner;
  TAV_Ms3d_model* model;  // null for ready shapes and rag-doll bones
};

// One body with its shape and the meshes behind it, added to the world for its whole life. A
// constructor whose builder gives no shape logs a line and leaves body (and shape) null.
class TAV_PhysicRigid {
 public:
  // Whole model, shape by code.
  TAV_PhysicRigid(btDynamicsWorld* world, TAV_Ms3d_model* model, float mass, int type,
                  dMatrix matrix);
  // A ready shape, owned from now on (deleted with the object even when no body is made).
  TAV_PhysicRigid(btDynamicsWorld* world, btCollisionShape* shape, float mass, dMatrix matrix);
  // One group of the model.
  TAV_PhysicRigid(btDynamicsWorld* world, TAV_Ms3d_model* model, int group, float mass, int type,
                  dMatrix matrix);
  // The groups among the first count entries of groups (mesh codes only).
  TAV_PhysicRigid(btDynamicsWorld* world, TAV_Ms3d_model* model, int* groups, int count,
                  float mass, int type, dMatrix matrix);
  // Whole model, shape read from the cache file at path; when that file is missing or unusable
  // the shape is built by code and the file written anew (bufferSize: the serializer's first
  // guess).
  TAV_PhysicRigid(btDynamicsWorld* world, TAV_Ms3d_model* model, char const* path, float mass,
                  int type, dMatrix matrix, int bufferSize);
  // Takes the body's constraints out of the world (their makers delete them), then frees body,
  // user record, motion state, shape (a compound's children too) and meshes.
  ~TAV_PhysicRigid();

  TAV_PhysicRigid(const TAV_PhysicRigid&) = delete;
  TAV_PhysicRigid& operator=(const TAV_PhysicRigid&) = delete;

  btRigidBody* body = nullptr;
  btCollisionShape* shape = nullptr;
  btDynamicsWorld* world = nullptr;
  std::vector<btTriangleMesh*> meshes;

 private:
  void Finish(TAV_Ms3d_model* model, float mass, const dMatrix& matrix, const char* what);
};

// Shape builders: a new shape the caller owns, or null for a code the builder does not build or
// when the selection holds no point or triangle. New meshes go to *meshes (whose owner frees them);
// without a list, triangle and convex-mesh shapes (which read their mesh) are not made.
btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int type,
                                                 btTransform transform,
                                                 std::vector<btTriangleMesh*>* meshes);
btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int* groups, int count,
                                                 int type, btTransform transform,
                                                 std::vector<btTriangleMesh*>* meshes);
btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, int group, int type,
                                                 std::vector<btTriangleMesh*>* meshes);
// Named group; centre receives the group's box centre (model space, w 1).
btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, const char* groupName,
                                                 int type, btVector3& centre,
                                                 std::vector<btTriangleMesh*>* meshes);
// Vertices bound to the named joint, centred and scaled by 0.3; centre as above.
btCollisionShape* TAV_PhysicBuilidCollisionShape(TAV_Ms3d_model* model, const char* jointName,
                                                 char minWeight, int type, btVector3& centre,
                                                 std::vector<btTriangleMesh*>* meshes);
// Creates a body over shape (with a default motion state at start) and adds it to the world.
// Null for a null shape.
btRigidBody* TAV_PhysicBuilidRigidBody(btDynamicsWorld* world, btCollisionShape* shape,
                                       void* userData, float mass, btTransform start);

// Keyword codes, compared without regard to case: shape (BOX for anything unknown) and material
// (WOOD for anything unknown).
int TAV_PhysicGetCollisionType(const char* word);
int TAV_PhysicGetMaterialType(const char* word);

// dMatrix rows front, up, right are Bullet's basis columns 0, 1, 2; posit is the origin.
btTransform TAV_PhysicMatrixToTransform(const dMatrix& m);  // w dropped
dMatrix TAV_PhysicTransformToMatrix(const btTransform& t);   // w 0, 0, 0, 1

// Teleports a body: writes its motion state and world transform; velocities are kept.
void TAV_PhysicBodySetMatrix(btRigidBody* body, dMatrix matrix);
// The motion-state transform (what drawing and game logic use).
dMatrix TAV_PhysicBodyGetMatrix(btRigidBody* body);

// ---------------------------------------------------------------------------------------------
// Accessors, angles, joints and rope cylinders
// ---------------------------------------------------------------------------------------------

// Angle triple in degrees (w unset): heading x = atan2(right.x, right.z), pitch y =
// atan2(right.y, up.y), roll z = atan2(front.y, up.y). Game code adds 180 (level reads 180).
dVector TAV_PhysicBodyGetAngleXYZ(btRigidBody* body);
// The same of 16 floats in OpenGL order (front m[0..3], up m[4..7], right m[8..11]).
dVector TAV_PhysicMatrixGetAngleXYZ(float* m);
// World position of the model joint's current position; false (out untouched) without a model.
bool TAV_PhysicBodyGetJointPosition(btRigidBody* body, int joint, dVector& out);
bool TAV_PhysicBodyGetJointStaticPosition(btRigidBody* body, int joint, dVector& out);
void TAV_PhysicBodySetGravity(btRigidBody* body, btVector3 g);
btVector3 TAV_PhysicBodyGetGravity(btRigidBody* body);
void TAV_PhysicBodySetMass(btRigidBody* body, float mass);
dVector TAV_PhysicBodyGetLinearVelocity(btRigidBody* body);   // w 1
dVector TAV_PhysicBodyGetAngularVelocity(btRigidBody* body);  // w 1
void TAV_PhysicBodySetLinearVelocity(btRigidBody* body, dVector v);   // does not activate
void TAV_PhysicBodySetAngularVelocity(btRigidBody* body, dVector v);  // does not activate
dVector TAV_PhysicBodyGetFront(btRigidBody* body);  // w 0
dVector TAV_PhysicBodyGetUp(btRigidBody* body);     // w 0
dVector TAV_PhysicBodyGetRight(btRigidBody* body);  // w 0
dVector TAV_PhysicBodyGetAngularFactor(btRigidBody* body);  // w 1
btCollisionShape* TAV_PhysicGetCollisionShape(btRigidBody* body);
btCollisionObject* TAV_PhysicGetCollisionObject(btRigidBody* body);
btBroadphaseProxy* TAV_PhysicGetBroadphaseProxy(btRigidBody* body);
void TAV_PhysicBodySetCenterOfMass(btRigidBody* body, btVector3 p);
void TAV_PhysicBodySetOrigin(btRigidBody* body, btVector3 p);  // rotation reset
void TAV_PhysicBodyApplyImpulse(btRigidBody* body, dVector impulse, dVector point);
bool TAV_PhysicGetIndices(int value, int* list, int count);

// Hinge about axis (in both bodies' frames) through b's origin; not added to a world (the caller
// adds, removes and deletes it). Null when a or b is null.
btHingeConstraint* TAV_PhysicJointHinge(btRigidBody* a, btRigidBody* b, dVector axis,
                                        bool useReferenceFrameA);

// Frame that carries a GLU cylinder (built along local z) from a to b; length = |b - a|. The
// identity (length 0) when a and b coincide.
dMatrix TAV_GetCylinderMatrix(dVector const& a, dVector const& b, float& length);
// GLU cylinders from a to b (nothing when they coincide), or along a ready frame.
void TAV_RenderCylinder(GLUquadric* q, dVector const& a, dVector const& b, float diameter,
                        int slices, int stacks);
void TAV_RenderCylinder(GLUquadric* q, dVector const& a, dVector const& b, float bottomDiameter,
                        float topDiameter, int slices, int stacks);
void TAV_RenderCylinder(GLUquadric* q, dMatrix frame, float length, float diameter, int slices,
                        int stacks);

// ---------------------------------------------------------------------------------------------
// Ray and sphere queries
// ---------------------------------------------------------------------------------------------

// Closest-hit callbacks that skip one object and filter by collision flags: the plain ones keep
// objects whose flags share no bit with mask, the Required ones only objects sharing a bit.
bool TAV_PhysicKeepHit(const btCollisionObject* hit, const btCollisionObject* ignore, int mask,
                       bool required);
inline const btCollisionObject* TAV_PhysicHitObject(const btCollisionWorld::LocalRayResult& r) {
  return r.m_collisionObject;
}
inline const btCollisionObject* TAV_PhysicHitObject(const btCollisionWorld::LocalConvexResult& r) {
  return r.m_hitCollisionObject;
}

template <class Base, class Result, bool Required>
struct TAV_PhysicFilteredResultCallback : public Base {
  TAV_PhysicFilteredResultCallback(const btVector3& from, const btVector3& to,
                                   const btCollisionObject* ignore, int mask)
      : Base(from, to), m_ignore(ignore), m_mask(mask) {}
  // Dropping the objects here, before the narrow phase, spares the sweeps their costly contact
  // tests against objects (the flyer's own parts among them) whose hits would be thrown away.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Base::needsCollision(proxy) &&
           TAV_PhysicKeepHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), m_ignore, m_mask,
                             Required);
  }
  btScalar addSingleResult(Result& result, bool normalInWorldSpace) override {
    if (!TAV_PhysicKeepHit(TAV_PhysicHitObject(result), m_ignore, m_mask, Required)) return 1.0f;
    return Base::addSingleResult(result, normalInWorldSpace);
  }
  const btCollisionObject* m_ignore;
  int m_mask;
};

using TAV_PhysicClosestRayResultCallback =
    TAV_PhysicFilteredResultCallback<btCollisionWorld::ClosestRayResultCallback,
                                     btCollisionWorld::LocalRayResult, false>;
using TAV_PhysicClosestRayRequiredResultCallback =
    TAV_PhysicFilteredResultCallback<btCollisionWorld::ClosestRayResultCallback,
                                     btCollisionWorld::LocalRayResult, true>;
using TAV_PhysicClosestConvexResultCallback =
    TAV_PhysicFilteredResultCallback<btCollisionWorld::ClosestConvexResultCallback,
                                     btCollisionWorld::LocalConvexResult, false>;
using TAV_PhysicClosestConvexRequiredResultCallback =
    TAV_PhysicFilteredResultCallback<btCollisionWorld::ClosestConvexResultCallback,
                                     btCollisionWorld::LocalConvexResult, true>;

// Rays: the hit body when the closest hit is a rigid body, else null; point and normal are
// written whenever anything was hit and left untouched otherwise.
btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to);
btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                  btVector3& point, btVector3& normal);
btRigidBody* TAV_PhysicGetRayBody(btDynamicsWorld* world, btVector3 from, btVector3 to, int mask,
                                  btRigidBody* ignore, btVector3& point, btVector3& normal);
btRigidBody* TAV_PhysicGetRayRequiredBody(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                          int mask, btRigidBody* ignore, btVector3& point,
                                          btVector3& normal);

// Sphere sweeps: out = the sphere centre at contact (w 1), or to when nothing is hit (null).
// The first form's mask is a broadphase group mask (COLLISION_BROADPHASE_STATIC: static and
// kinematic bodies only); the others take collision-flag masks and a skipped body.
btCollisionObject* TAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                        float radius, int mask, dVector& out);
btCollisionObject* TAV_PhysicSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                        float radius, int mask, btRigidBody* ignore,
                                        dVector& out);
btCollisionObject* TAV_PhysicRequiredSphereTest(btDynamicsWorld* world, dVector from, dVector to,
                                                float radius, int mask, btRigidBody* ignore,
                                                dVector& out);

// Ground slope under a walker as speed factors (1 level or downhill, 0 beyond maxAngle degrees).
float TAV_PhysicGetSpeedReduction(btDynamicsWorld* world, btVector3 from, btVector3 to,
                                  float maxAngle, btVector3 direction, float& groundFactor);
btRigidBody* TAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body,
                                          btVector3 from, btVector3 to, float maxAngle,
                                          float& groundFactor, float& speedFactor,
                                          btVector3& point, btVector3& normal);
btRigidBody* TAV_PhysicBodyGetGroundForce(btDynamicsWorld* world, btRigidBody* body,
                                          btVector3 from, btVector3 to, int mask, float maxAngle,
                                          float& groundFactor, float& speedFactor,
                                          btVector3& point, btVector3& normal);

// ---------------------------------------------------------------------------------------------
// Contacts
// ---------------------------------------------------------------------------------------------

// One strong contact of a body, in the body's local frame; the normal points into the body.
struct tav_physic_contact {
  float impulse;
  dVector point;
  dVector normal;
};
extern std::vector<tav_physic_contact> g_physic_contact_data;

// Contact-added callback: friction and restitution 0 when either object carries
// CF_CUSTOM_MATERIAL_CALLBACK, else Bullet's products (friction clamped to -10..10). Always true.
bool TAV_PhysicCustomZeroMaterialCombinerCallback(btManifoldPoint& cp,
                                                  btCollisionObjectWrapper const* obj0,
                                                  int partId0, int index0,
                                                  btCollisionObjectWrapper const* obj1,
                                                  int partId1, int index1);
void TAV_PhysicCustomInternalEdgeContacts(btManifoldPoint& cp, btCollisionObjectWrapper const* obj0,
                                          btCollisionObjectWrapper const* obj1, int, int, int);
// friction false marks the body for zero-friction contacts, true clears the mark.
void TAV_PhysicBodySetZeroFriction(btRigidBody* body, bool friction);
// collision false makes the body kinematic without contact response, true clears both.
void TAV_PhysicBodySetZeroCollision(btRigidBody* body, bool collision);
// Fills g_physic_contact_data with the body's contacts above minImpulse; true when any.
bool TAV_PhysicBodyGetContact(btDynamicsWorld* world, btRigidBody* body, float minImpulse);
// Dents the body's model once per touching pair at its strongest contact above minImpulse; true
// when any pair had one (even without a model to dent).
bool TAV_PhysicModelChangeGeometry(btDynamicsWorld* world, btRigidBody* body, float reach,
                                   float depth, float minImpulse, float impulseScale);
// Corners of the body's swept bounding box (4 at middle height, or 8); false for a null body.
bool TAV_PhysicGetBodyAabb4Point(btRigidBody* body, btVector3* out);
bool TAV_PhysicGetBodyAabb8Point(btRigidBody* body, btVector3* out);
// Near callback honouring the user records' custom filter group and mask (not installed).
void TAV_PhysicCustomNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  btDispatcherInfo const& info);

// ---------------------------------------------------------------------------------------------
// Shape cache files, soft bodies, picking, Voronoi shatter and hull reduction
// ---------------------------------------------------------------------------------------------

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <set>

// A collision shape in a cache file (Bullet's serialization of one shape, then a 12-byte check
// trailer: "TAVc", the data length and their CRC-32). The loader checks the file's size, trailer,
// header, chunk list and type table before Bullet reads it, copies the shape out and frees
// everything the importer made; a copied triangle or convex mesh goes to *meshes (whose owner
// frees it). Null for a missing, empty, malformed or foreign file, and for a shape without finite
// bounds. A loaded shape written back with TAV_PhysicSaveCollisionShape loads as the same shape.
btCollisionShape* TAV_PhysicLoadCollisionShape(char const* path,
                                               std::vector<btTriangleMesh*>* meshes);
// The same without a mesh list: a triangle or convex mesh shape then owns its mesh, and
// TAV_PhysicDeleteShape (or delete) frees both.
btCollisionShape* TAV_PhysicLoadCollisionShape(char const* path);
// Deletes a shape and, for a compound, its children at every depth.
void TAV_PhysicDeleteShape(btCollisionShape* shape);
// Writes shape to path (through a temporary file and a rename, so a reader never sees half a
// file). bufferSize is only a first guess: the serializer grows to fit. False for a null shape or
// a file that cannot be written.
bool TAV_PhysicSaveCollisionShape(btCollisionShape* shape, char const* path, int bufferSize);

// A Bullet soft body made from a model's triangle mesh (node i = vertex i, face k = triangle k),
// drawn with the model's first group material from its nodes.
class TAV_PhysicSoft {
 public:
  TAV_PhysicSoft(btSoftRigidDynamicsWorld* world, btSoftBodyWorldInfo& worldInfo,
                 TAV_Ms3d_model* model, float mass, dMatrix matrix, bool randomize,
                 btVector3 scale);
  ~TAV_PhysicSoft();
  TAV_PhysicSoft(const TAV_PhysicSoft&) = delete;
  TAV_PhysicSoft& operator=(const TAV_PhysicSoft&) = delete;

  btSoftBody* GetBody() const { return body; }
  TAV_Ms3d_model* GetModel() const { return model; }
  float GetRad() const { return rad; }
  dMatrix GetMatrix() const { return matrix; }
  // The face's six texture coordinates s0 t0 s1 t1 s2 t2 (null for a bad index). Faces a cut
  // made take theirs by position inside the model triangle they came from.
  const float* GetFaceTexCoords(int face) const;

  void UpdateMatrix();
  void BuildVBO(bool enable);
  void UpdateVBO();
  void FreeVBO();
  void Render();
  void RenderDebug();
  void SetScale(float x, float y, float z);
  void RemoveAnchor(btRigidBody* rigid);

  btSoftBody* body = nullptr;
  TAV_Ms3d_model* model = nullptr;
  btSoftRigidDynamicsWorld* world = nullptr;
  float rad = 0.0f;
  dMatrix matrix;
  bool vbo = false;
  uint32_t normal_buffer = 0, position_buffer = 0, texcoord_buffer = 0;

 private:
  // Per model triangle s0 t0 s1 t1 s2 t2, and the same per face in Bullet's current face order
  // (faces and nodes carry the index + 1 of their model triangle and vertex in their tags, which
  // Bullet copies into the faces a cut splits off).
  std::vector<float> triangle_uv;
  mutable std::vector<float> texcoords;
  // Rebuilds texcoords when the face count changed (a cut).
  void SyncTexCoords() const;
  // The vertex stream (three corners per face, nodes 2, 1, 0) of positions and normals.
  void Stream(std::vector<float>& positions, std::vector<float>& normals) const;
};

// Picking: a ray through the window point (x, y) of the current view, near to far plane.
btRigidBody* TAV_PhysicGetPickedRequiredBody(btSoftRigidDynamicsWorld* world, int x, int y,
                                             bool enabled, int mask, dVector& point,
                                             dVector& normal);
btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool enabled,
                                     int mask, dVector& point, dVector& normal);
btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, bool enabled,
                                     dVector& point, dVector& normal);
// The editor's mouse tool: state 0 button up, else down (1 also starts a pick). Dynamic bodies
// hang on a point-to-point constraint while held; soft bodies are dragged by their nearest node
// or, with cut, cut by a unit sphere on release. Returns the last rigid body a press hit. A body
// or world that went away since the last call is forgotten, never touched.
btRigidBody* TAV_PhysicGetPickedBody(btSoftRigidDynamicsWorld* world, int x, int y, int state,
                                     float strength, bool cut, dVector& point, dVector& normal);
// Ends the picks of both tools: a drag constraint still in the world it was made in leaves it
// (the dragged body gets its activation back) and is deleted, and every pointer is forgotten.
// Call it before that world is freed (level change, shutdown); a call with another world than
// the pick's only forgets the pick.
void TAV_PhysicPickForget();

// A sphere as a soft-body cutting function (negative inside).
struct ImplicitSphere : public btSoftBody::ImplicitFn {
  ImplicitSphere() = default;
  ImplicitSphere(const btVector3& c, btScalar r2) : center(c), sqradius(r2) {}
  btScalar Eval(const btVector3& x) override { return (x - center).length2() - sqradius; }
  btVector3 center{0, 0, 0};
  btScalar sqradius = 0;
};

struct tav_physic_picked_config {
  int32_t cut;  // bool in a 32-bit slot
  float strength;
  btPoint2PointConstraint* m_pickConstraint;
};
extern tav_physic_picked_config g_physic_picked_config;

struct tav_physic_picked_data {
  dVector point;
  dVector normal;
  btSoftBody* soft;
  btRigidBody* rigid;
  btSoftBody::Node* node;
  btPoint2PointConstraint* constraint;
};
tav_physic_picked_data TAV_PhysicGetPickedData(btSoftRigidDynamicsWorld* world, int x, int y,
                                               int state);

// Voronoi shatter of an oriented box into convex pieces added to the world as dynamic bodies
// (mass = volume x density). Duplicate seeds build one piece. The pieces are kept by the layer
// until TAV_PhysicVoronoiFree, which must run before the world is torn down.
extern btVector3 curVoronoiPoint;
bool pointCmp(const btVector3& a, const btVector3& b);
void TAV_PhysicGetVerticesInsidePlanes(const btAlignedObjectArray<btVector3>& planes,
                                       btAlignedObjectArray<btVector3>& verticesOut,
                                       std::set<unsigned int>& planeIndicesOut);
void TAV_PhysicVoronoiBBShatter(btDynamicsWorld* world,
                                const btAlignedObjectArray<btVector3>& points,
                                const btVector3& bbmin, const btVector3& bbmax,
                                const btQuaternion& bbq, const btVector3& bbt, float matDensity);
// The pieces made so far (bodies in the worlds they were added to).
int TAV_PhysicVoronoiNumPieces();
btRigidBody* TAV_PhysicVoronoiPiece(int i);
// Takes every piece made in world out of it and frees body, motion state and shape.
void TAV_PhysicVoronoiFree(btDynamicsWorld* world);
// A new hull of the points that are clearly extreme in some direction of a resolution^2 grid on
// three cube faces; null for 3 or fewer points or fewer than 4 kept. The caller owns the result.
btConvexHullShape* TAV_OptimizeConvexShape(btConvexHullShape* hull, int resolution,
                                           float tolerance);
