// Rag-doll bone chains: a bone definition read from a keyword text file, and a chain of rigid
// bodies, one per listed model joint, joined parent to child by 6-DOF spring joints with angular
// limits, whose bodies are written back into the model's skeleton. Leans on Bullet, the physics
// layer's shape builders, body placement and user data, and the model record.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

#include "dMatrix.h"

class TAV_Ms3d_model;
struct tav_physic_user_data;

// One bone as a "#bone" and "#spring_bone" line describe it.
struct TAV_PhysicRagDollBoneRecord {
  char joint[32];    // model joint the bone drives
  char shape[32];    // joint (kind 1) or group (kind 2) whose vertices form the shape
  int parent;        // parent bone index (bones 1 .. count - 1)
  short kind;        // 1 joint shape, 2 group shape
  short material;    // material code of a "#M_" word
  short collision;   // shape code of a "#C_" word
  float mass;
  float limit_low[3];   // degrees
  float limit_high[3];  // degrees
  float spring_damping[3];
  float spring_stiffness[3];
  unsigned char min_weight;
  bool no_collision;  // no contacts between this bone and its parent
  bool filled;        // a complete "#bone" line set this record
};

class TAV_PhysicRagDollBoneDefinition {
 public:
  static const int kLineLength = 511;  // longest line kept; the rest of a longer line is skipped
  static const int kMaxBones = 1024;   // a larger "#init_bone" is refused

  TAV_PhysicRagDollBoneDefinition();
  ~TAV_PhysicRagDollBoneDefinition();
  TAV_PhysicRagDollBoneDefinition(const TAV_PhysicRagDollBoneDefinition&) = delete;
  TAV_PhysicRagDollBoneDefinition& operator=(const TAV_PhysicRagDollBoneDefinition&) = delete;

  // Reads the file (text); true when a bone array exists afterwards. Bones that cannot be used
  // (never filled, parent out of range) are logged.
  bool Load(const char* path);
  // The same over size bytes in memory; false for a null block.
  bool Load(const char* data, int size);
  // One line of length characters without its line end.
  void Prepare(const char* line, int length);

  // Bone i exists, was filled by a "#bone" line and (past bone 0) names another existing bone as
  // its parent. A chain is built only when every bone is usable.
  bool IsBoneUsable(int i) const;
  // Every bone usable and at least one; with log set, each unusable bone gets a log line.
  bool IsUsable(bool log) const;
  void Free();

  int count;
  TAV_PhysicRagDollBoneRecord* bones;  // owned, count records
  int bound;                           // bound of the last "#init_bone"
};

class TAV_PhysicRagDollBone {
 public:
  TAV_PhysicRagDollBone();

  int GetBoneID() { return bone_id; }
  void SetBoneID(int id) { bone_id = id; }
  dMatrix GetSkeletonMatrix() { return skeleton; }
  void SetSkeletonMatrix(dMatrix m) { skeleton = m; }

  btCollisionShape* shape;                       // owned
  btRigidBody* body;                             // owned
  std::vector<btTriangleMesh*> meshes;           // owned
  btGeneric6DofSpringConstraint* joint;          // owned; null for bone 0
  btVector3 centre;                              // shape centre in model space
  int bone_id;                                   // model joint index, -1 until set
  dMatrix skeleton;  // rest global matrix of the joint less centre: the joint relative to its body
};

class TAV_PhysicRagDoll {
 public:
  // Builds the chain over model (or a copy of it when clone is set) at placement. A definition
  // with an unusable bone, or a bone whose shape cannot be built, builds no chain (count 0).
  TAV_PhysicRagDoll(btDynamicsWorld* world, TAV_Ms3d_model* model,
                    TAV_PhysicRagDollBoneDefinition* definition, dMatrix placement, bool clone);
  ~TAV_PhysicRagDoll();
  TAV_PhysicRagDoll(const TAV_PhysicRagDoll&) = delete;
  TAV_PhysicRagDoll& operator=(const TAV_PhysicRagDoll&) = delete;

  // Writes the bodies into the model's joint matrices (relative to bone 0's body).
  void Update();
  // Places every body from the model's current pose, in model space.
  void UpdateBodyBone();
  // Global matrices of the joints no bone drives, from their parents.
  void UpdateSkeleton();
  void SetJointSpring(bool on);
  void SetJointLimit(bool on);
  void SetGravity(btVector3 g);
  void AddCollisionFlags(int flags);
  void RemoveCollisionFlags(int flags);
  bool IsBodyBone(int joint);
  btRigidBody* GetBone(int i) { return bones[i].body; }
  int GetBoneCount() { return count; }
  TAV_Ms3d_model* GetModel() { return model; }
  void Render();
  void DebugDynamicJoint();
  void DebugStaticJoint();
  void DebugCenterOfMass();
  // A body with Bullet's default construction values, inertia from the shape when mass != 0, a
  // default motion state at start and data as its user pointer, added to the rag doll's world.
  btRigidBody* localCreateRigidBody(float mass, const btTransform& start, btCollisionShape* shape,
                                    tav_physic_user_data* data);

  TAV_PhysicRagDollBone* bones;  // owned, count entries
  bool clone;
  int count;
  TAV_Ms3d_model* model;
  btDynamicsWorld* world;
  TAV_PhysicRagDollBoneDefinition* definition;  // not owned

 private:
  void FreeBones();
  bool HasRecord(int i) const;
};

// Writes m into the joint's current global 3x4 matrix: [r][c] = m[r][c] for r, c < 3, column 3 =
// m.posit. Nothing for a null model or a joint out of range.
void TAV_PhysicMs3dSetJointMatrixGlobal(TAV_Ms3d_model* model, int joint, dMatrix m);
