// Rag-doll bone definitions and bone chains. A bone definition is untrusted text: bones it does
// not fill completely are logged and make the whole chain unusable, so a rag doll is built whole
// or not at all. Leans on Bullet's 6-DOF spring joints, the physics layer's shape builders,
// placement and user records, the model record's joints and the engine's line tokenizer.
#include "TAV_PhysicRagdoll.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include <GL/glew.h>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControlText.h"
#include "mathlib.h"
#include "tav_string.h"

namespace {

// Degrees to radians (pi / 180), used only by LimitVector.
const float kDegToRad = 0.017453292f;

// snprintf cuts a longer name to 31 characters plus the terminator, and a null source gives an
// empty name.
void CopyName(char (&to)[32], const char* from) { snprintf(to, sizeof to, "%s", from ? from : ""); }

// atof can turn words such as "nan" or "inf" into non-finite values, and this rejects them.
bool Finite(float v) { return std::isfinite(v); }

// Copies the 4x4 floats byte for byte, so the rows of m become the rows of the dMatrix.
dMatrix ToMatrix(float m[4][4]) {
  dMatrix out;
  memcpy(&out, m, sizeof out);
  return out;
}

// A joint's current or rest global matrix as a dMatrix; the identity for a joint the model lacks.
dMatrix JointGlobal(TAV_Ms3d_model* model, int joint, bool rest) {
  float m[4][4];
  dMatrix identity = GetIdentityMatrix();
  memcpy(m, &identity, sizeof m);
  // The rest pose (skeleton) gives each body's fixed offset to its joint, and the current pose
  // places the body at build time.
  if (rest)
    model->GetJointMatrixGlobalSkeleton(joint, m);
  else
    model->GetJointMatrixGlobal(joint, m);
  return ToMatrix(m);
}

// Each angle is converted to radians and wrapped into [-pi, pi]: 270 degrees gives 4.712 rad,
// which wraps to about -1.571.
btVector3 LimitVector(const float degrees[3]) {
  return btVector3(btNormalizeAngle(degrees[0] * kDegToRad), btNormalizeAngle(degrees[1] * kDegToRad),
                   btNormalizeAngle(degrees[2] * kDegToRad));
}

// Deletes each mesh the shape builder allocated, then gives back the vector's storage. An empty
// vector deletes nothing.
void DeleteMeshes(std::vector<btTriangleMesh*>& meshes) {
  for (btTriangleMesh* mesh : meshes) delete mesh;
  meshes.clear();
  meshes.shrink_to_fit();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bone definition
// ---------------------------------------------------------------------------------------------

TAV_PhysicRagDollBoneDefinition::TAV_PhysicRagDollBoneDefinition()
    : count(0), bones(nullptr), bound(0) {}

// Gives back the bone array through Free.
TAV_PhysicRagDollBoneDefinition::~TAV_PhysicRagDollBoneDefinition() { Free(); }

// Resets all three fields, so a later Load or "#init_bone" starts from no bones. A refused
// "#init_bone" also comes here.
void TAV_PhysicRagDollBoneDefinition::Free() {
  delete[] bones;
  bones = nullptr;
  count = 0;
  bound = 0;
}

// Free runs first, so a file that cannot be opened leaves an empty definition. Lines reach Prepare
// in file order.
bool TAV_PhysicRagDollBoneDefinition::Load(const char* path) {
  Free();
  // One char more than the kept length, because the line splitter writes its terminator after
  // capacity chars.
  char line[kLineLength + 1];
  const bool opened = TAV_PhysicTextReadFile(path, line, kLineLength,
                                             [&](const char* l, int n) { Prepare(l, n); });
  if (!opened) {
    TAV_PhysicTextLog("Bone definition %s cannot be opened", path ? path : "(none)");
    return false;
  }
  // Bones stay null without "#init_bone", after a refused count, or when allocation failed.
  if (!bones) {
    TAV_PhysicTextLog("Bone definition %s: no bones (\"#init_bone\" missing)", path);
    return false;
  }
  // The result is ignored here: this only logs each unusable bone, so Load can return true for a
  // definition the rag doll will refuse.
  IsUsable(true);
  return true;
}

bool TAV_PhysicRagDollBoneDefinition::Load(const char* data, int size) {
  Free();
  // A size of 0 or less feeds no byte, so bones stays null and the call returns false below.
  if (!data) return false;
  char line[kLineLength + 1];
  TAV_PhysicTextReadMemory(data, size, line, kLineLength,
                           [&](const char* l, int n) { Prepare(l, n); });
  if (!bones) {
    TAV_PhysicTextLog("Bone definition: no bones (\"#init_bone\" missing)");
    return false;
  }
  IsUsable(true);
  return true;
}

void TAV_PhysicRagDollBoneDefinition::Prepare(const char* line, int length) {
  // Lines of 0 or 1 characters are skipped, since no keyword is that short.
  if (!line || length < 2) return;
  char text[kLineLength + 1];
  // Prepare is public, so a caller's length is clamped here. The line splitter never passes more
  // than kLineLength.
  const int n = length < kLineLength ? length : kLineLength;
  // The tokenizer takes writable text, so it gets a terminated local copy.
  memcpy(text, line, size_t(n));
  text[n] = 0;
  char** w = nullptr;
  const int words = TAV_ExtractArgLine(text, &w);
  if (words < 1 || !w) {
    TAV_FreeArgLine(w, words);
    return;
  }
  // Index of the bone a "#bone" or "#spring_bone" line names, -1 when it names none.
  auto index = [&](const char* keyword) {
    // Only called after the word count was checked, so w[1] exists. atoi turns a non-number into
    // 0, which selects bone 0.
    const int i = atoi(w[1]);
    // Both bound and count are tested. After "#init_bone 4", "#bone 4 ..." fails as 4 >= count,
    // and is logged.
    if (!bones || i < 0 || i >= bound || i >= count) {
      TAV_PhysicTextLog("Bone definition: %s %s outside the bones", keyword, w[1]);
      return -1;
    }
    return i;
  };

  // Keywords are matched without regard to case. Lines with any other first word are ignored.
  if (strcasecmp(w[0], "#init_bone") == 0) {
    if (words < 2) {
      TAV_PhysicTextLog("Bone definition: \"#init_bone\" without a count");
    } else {
      const int n_bones = atoi(w[1]);
      if (n_bones > kMaxBones) {
        TAV_PhysicTextLog("Bone definition: %d bones are too many (at most %d)", n_bones, kMaxBones);
        Free();
      } else {
        // A count of 0 or less only sets bound, which makes every later "#bone" index fail. Any
        // earlier array and count stay as they were.
        bound = n_bones;
        if (n_bones > 0) {
          // Value-initialised: names empty, kind 0 (no shape), springs 0, not filled.
          TAV_PhysicRagDollBoneRecord* fresh =
              new (std::nothrow) TAV_PhysicRagDollBoneRecord[size_t(n_bones)]();
          // A second "#init_bone" replaces the earlier array, discarding all bones it had filled.
          delete[] bones;
          bones = fresh;
          // A failed nothrow allocation leaves count and bound 0, so every later bone line is
          // refused.
          count = fresh ? n_bones : 0;
          if (!fresh) bound = 0;
        }
      }
    }
  } else if (strcasecmp(w[0], "#bone") == 0) {
    // The 17 words are: keyword, index, joint, kind, shape, parent, material, collision, mass,
    // three low limits, three high limits, min weight and no-collision flag.
    if (words < 17) {
      TAV_PhysicTextLog("Bone definition: \"#bone\" line with %d words (17 needed)", words);
    } else {
      const int i = index("#bone");
      if (i >= 0) {
        TAV_PhysicRagDollBoneRecord& b = bones[i];
        CopyName(b.joint, w[2]);
        // An unknown kind word keeps the record's kind, 0 on a fresh record, which IsBoneUsable
        // rejects.
        if (strcasecmp(w[3], "#V_JOINT") == 0) b.kind = 1;
        else if (strcasecmp(w[3], "#V_GROUP") == 0) b.kind = 2;
        CopyName(b.shape, w[4]);
        // The parent is not checked here; IsBoneUsable checks it when the chain is built.
        b.parent = atoi(w[5]);
        b.material = short(TAV_PhysicGetMaterialType(w[6]));
        b.collision = short(TAV_PhysicGetCollisionType(w[7]));
        b.mass = float(atof(w[8]));
        // A negative or non-finite mass marks the bone unfilled. A mass of 0 is accepted, and
        // Bullet treats a body of mass 0 as static.
        bool finite = Finite(b.mass) && b.mass >= 0.0f;
        for (int k = 0; k < 3; ++k) {
          b.limit_low[k] = float(atof(w[9 + k]));
          b.limit_high[k] = float(atof(w[12 + k]));
          finite = finite && Finite(b.limit_low[k]) && Finite(b.limit_high[k]);
        }
        // The narrowing keeps the low 8 bits: 300 becomes 44.
        b.min_weight = static_cast<unsigned char>(atoi(w[15]));
        b.no_collision = atoi(w[16]) != 0;
        // A later "#bone" line for the same index overwrites everything, and can clear a bone
        // filled before.
        b.filled = finite;
        if (!finite) TAV_PhysicTextLog("Bone definition: bone %d has a bad mass or limit", i);
      }
    }
  } else if (strcasecmp(w[0], "#spring_bone") == 0) {
    if (words < 5) {
      TAV_PhysicTextLog("Bone definition: \"#spring_bone\" line with %d words (5 needed)", words);
    } else {
      const int i = index("#spring_bone");
      if (i >= 0) {
        const float damping = float(atof(w[3]));
        const float stiffness = float(atof(w[4]));
        int from = -1, to = -1;
        // "#XYZ" sets axes 0 to 2. An unknown axis word leaves from at -1, so the loop never runs
        // and the line does nothing.
        if (strcasecmp(w[2], "#XYZ") == 0) from = 0, to = 2;
        else if (strcasecmp(w[2], "#X") == 0) from = to = 0;
        else if (strcasecmp(w[2], "#Y") == 0) from = to = 1;
        else if (strcasecmp(w[2], "#Z") == 0) from = to = 2;
        // Entries 0 to 2 later become Bullet's angular axes 3 to 5 in the spring joint.
        for (int k = from; k >= 0 && k <= to; ++k) {
          bones[i].spring_damping[k] = damping;
          bones[i].spring_stiffness[k] = stiffness;
        }
      }
    }
  }
  // The tokens are freed on every path that reaches this point.
  TAV_FreeArgLine(w, words);
}

// Example with count 3: bone 2 with parent 3 fails, and so does bone 2 with parent 2. Bone 0's
// parent is never looked at.
bool TAV_PhysicRagDollBoneDefinition::IsBoneUsable(int i) const {
  if (!bones || i < 0 || i >= count) return false;
  const TAV_PhysicRagDollBoneRecord& b = bones[i];
  if (!b.filled || (b.kind != 1 && b.kind != 2)) return false;
  return i == 0 || (b.parent >= 0 && b.parent < count && b.parent != i);
}

// The loop runs on after the first failure, so with log set every unusable bone is reported.
bool TAV_PhysicRagDollBoneDefinition::IsUsable(bool log) const {
  if (!bones || count <= 0) return false;
  bool usable = true;
  for (int i = 0; i < count; ++i) {
    if (IsBoneUsable(i)) continue;
    usable = false;
    if (!log) continue;
    const TAV_PhysicRagDollBoneRecord& b = bones[i];
    if (!b.filled)
      TAV_PhysicTextLog("Bone definition: bone %d is not filled by a \"#bone\" line", i);
    else if (b.kind != 1 && b.kind != 2)
      TAV_PhysicTextLog("Bone definition: bone %d has no shape kind (\"#V_JOINT\", \"#V_GROUP\")",
                        i);
    else
      TAV_PhysicTextLog("Bone definition: bone %d has parent %d outside the bones", i, b.parent);
  }
  return usable;
}

// ---------------------------------------------------------------------------------------------
// Rag doll
// ---------------------------------------------------------------------------------------------

TAV_PhysicRagDollBone::TAV_PhysicRagDollBone()
    : shape(nullptr),
      body(nullptr),
      joint(nullptr),
      centre(0, 0, 0),
      bone_id(-1),
      skeleton(GetIdentityMatrix()) {}

// The rotation is copied as it stands, while the translation moves from the dMatrix's posit row
// into column 3. Row 3 of the model matrix is never written.
void TAV_PhysicMs3dSetJointMatrixGlobal(TAV_Ms3d_model* model, int joint, dMatrix m) {
  if (!model || !model->joints || joint < 0 || joint >= model->num_joints) return;
  float(*g)[4] = model->joints[joint].matrix_global;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) g[r][c] = m[r][c];
    g[r][3] = m.posit[r];
  }
}

btRigidBody* TAV_PhysicRagDoll::localCreateRigidBody(float mass, const btTransform& start,
                                                     btCollisionShape* shape,
                                                     tav_physic_user_data* data) {
  btVector3 inertia(0, 0, 0);
  // With mass 0 the inertia stays zero, so Bullet makes the body static.
  if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
  // The body does not free its motion state; FreeBones deletes it.
  btDefaultMotionState* state = new btDefaultMotionState(start);
  btRigidBody::btRigidBodyConstructionInfo info(mass, state, shape, inertia);
  btRigidBody* body = new btRigidBody(info);
  // Bullet 3 turns implicit gyroscopic forces on by default; the chain is tuned without them.
  body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  if (data) body->setUserPointer(data);
  world->addRigidBody(body);
  return body;
}

TAV_PhysicRagDoll::TAV_PhysicRagDoll(btDynamicsWorld* world_, TAV_Ms3d_model* source,
                                     TAV_PhysicRagDollBoneDefinition* definition_,
                                     dMatrix placement, bool clone_)
    : bones(nullptr),
      clone(clone_),
      count(0),
      model(nullptr),
      world(world_),
      definition(definition_) {
  // Load has already logged the reasons, so the check runs quietly here. The message names the
  // first missing input.
  if (!world || !source || !definition || !definition->IsUsable(false)) {
    TAV_PhysicTextLog("Rag doll not built: %s",
                      !world ? "no world" : !source ? "no model" : "unusable bone definition");
    return;
  }
  // IsUsable guarantees at least one bone.
  const int n = definition->count;

  // With clone set, the chain writes the joints of its own copy. Otherwise it writes into the
  // caller's model, which must outlive the chain.
  if (clone) {
    model = new TAV_Ms3d_model;
    if (!model->Clone(source)) {
      TAV_PhysicTextLog("Rag doll not built: the model cannot be copied");
      delete model;
      model = nullptr;
      return;
    }
  } else {
    model = source;
  }

  // Shapes first, so that a bone without a shape leaves nothing half built.
  std::vector<TAV_PhysicRagDollBone> built(static_cast<size_t>(n));
  // The current pose of every listed joint is taken before any body exists, and is used for the
  // final placement.
  std::vector<dMatrix> pose(static_cast<size_t>(n));
  bool shaped = true;
  // The loop stops at the first failure. Later entries keep a null shape and empty meshes, so the
  // cleanup below can run over all entries.
  for (int i = 0; i < n && shaped; ++i) {
    const TAV_PhysicRagDollBoneRecord& rec = definition->bones[i];
    TAV_PhysicRagDollBone& b = built[size_t(i)];
    b.bone_id = model->FindJointByName(rec.joint);
    pose[size_t(i)] = JointGlobal(model, b.bone_id, false);
    // IsUsable guarantees kind 1 or 2. Kind 1 passes the minimum weight to the joint-shape
    // builder, kind 2 uses the group builder.
    if (rec.kind == 1)
      b.shape = TAV_PhysicBuilidCollisionShape(model, rec.shape, char(rec.min_weight), rec.collision,
                                               b.centre, &b.meshes);
    else
      b.shape = TAV_PhysicBuilidCollisionShape(model, rec.shape, rec.collision, b.centre,
                                               &b.meshes);
    if (!b.shape) {
      TAV_PhysicTextLog("Rag doll not built: bone %d (%s) gives no shape", i, rec.shape);
      shaped = false;
    }
  }
  if (!shaped) {
    for (TAV_PhysicRagDollBone& b : built) {
      TAV_PhysicDeleteShape(b.shape);
      DeleteMeshes(b.meshes);
    }
    // A copied model is unloaded and deleted, and the caller's model is left as it was. The count
    // stays 0, so every other method does nothing.
    if (clone) {
      model->Unload(1);
      delete model;
    }
    model = nullptr;
    return;
  }

  // The model is marked only once every shape exists.
  model->rag_doll = 1;
  bones = new TAV_PhysicRagDollBone[size_t(n)];
  count = n;
  for (int i = 0; i < n; ++i) {
    const TAV_PhysicRagDollBoneRecord& rec = definition->bones[i];
    TAV_PhysicRagDollBone& b = bones[i];
    b.shape = built[size_t(i)].shape;
    // The swap moves the mesh pointers into the chain's bone and leaves the temporary entry empty.
    b.meshes.swap(built[size_t(i)].meshes);
    b.centre = built[size_t(i)].centre;
    b.bone_id = built[size_t(i)].bone_id;
    // Example: a rest joint at (0,10,0) with a shape centre at (0,8,0) gives skeleton posit
    // (0,2,0), the joint 2 units above its body's origin.
    dMatrix skeleton = JointGlobal(model, b.bone_id, true);
    skeleton.posit.x -= b.centre.x();
    skeleton.posit.y -= b.centre.y();
    skeleton.posit.z -= b.centre.z();
    b.skeleton = skeleton;
    // The body's user pointer owns this record, and FreeBones deletes it.
    tav_physic_user_data* data = new tav_physic_user_data();
    data->kind = TAV_PHYSIC_KIND_RAGDOLL;
    data->debug_kind = 0;
    data->custom_filter_mask = TAV_PhysicGetGlobalCustomCollisionFilterMask();
    data->custom_filter_group = TAV_PhysicGetGlobalCustomCollisionFilterGroup();
    data->owner = this;
    data->model = nullptr;
    btTransform start;
    start.setIdentity();
    start.setOrigin(b.centre);
    // Each body starts at its shape centre in model space with no rotation.
    b.body = localCreateRigidBody(rec.mass, start, b.shape, data);
  }

  for (int i = 0; i < n; ++i) {
    btRigidBody* body = bones[i].body;
    // The same damping and sleep settings are given to every bone.
    body->setDamping(0.05f, 0.85f);
    body->setDeactivationTime(0.8f);
    body->setSleepingThresholds(1.6f, 2.5f);
  }

  // Joints are made only after all bodies exist, so a parent may have a higher index than its
  // child. Bone 0, the root, gets no joint.
  for (int i = 1; i < n; ++i) {
    const TAV_PhysicRagDollBoneRecord& rec = definition->bones[i];
    TAV_PhysicRagDollBone& b = bones[i];
    btRigidBody* parent = bones[rec.parent].body;
    // Bodies are still at their start transforms, so this is the parent's shape centre.
    const dVector parentAt = TAV_PhysicBodyGetMatrix(parent).posit;
    const dVector& at = b.skeleton.posit;
    btTransform frameA, frameB;
    frameA.setIdentity();
    // frameA puts the joint's rest position in the parent's space. With at (0,2,0), centre (0,8,0)
    // and the parent at (0,5,0), frameA is (0,5,0), while frameB is at (0,2,0) in the child's
    // space.
    frameA.setOrigin(btVector3(at.x + b.centre.x() - parentAt.x, at.y + b.centre.y() - parentAt.y,
                               at.z + b.centre.z() - parentAt.z));
    frameB.setIdentity();
    frameB.setOrigin(btVector3(at.x, at.y, at.z));
    // The last argument makes Bullet take its linear reference from frameA.
    b.joint = new btGeneric6DofSpringConstraint(*parent, *b.body, frameA, frameB, true);
    for (int k = 0; k < 3; ++k) {
      // Springs are enabled only on axes the definition gave non-zero values. An equilibrium of 0
      // pulls each axis back toward the build angle.
      if (rec.spring_damping[k] == 0.0f && rec.spring_stiffness[k] == 0.0f) continue;
      b.joint->enableSpring(3 + k, true);
      b.joint->setDamping(3 + k, rec.spring_damping[k]);
      b.joint->setStiffness(3 + k, rec.spring_stiffness[k]);
      b.joint->setEquilibriumPoint(3 + k, 0.0f);
    }
    b.joint->setAngularLowerLimit(LimitVector(rec.limit_low));
    b.joint->setAngularUpperLimit(LimitVector(rec.limit_high));
    // When no_collision is set, Bullet skips contacts between this bone and its parent.
    world->addConstraint(b.joint, rec.no_collision);
  }

  for (int i = 0; i < n; ++i) {
    TAV_PhysicRagDollBone& b = bones[i];
    // Moves each body so that its joint lands on the captured pose under placement.
    TAV_PhysicBodySetMatrix(b.body, b.skeleton.Inverse() * (pose[size_t(i)] * placement));
    btTransform predicted;
    // Setting the interpolation transform to the current transform keeps the first drawn frame
    // from blending in from the start transforms.
    b.body->predictIntegratedTransform(0.0f, predicted);
    b.body->setInterpolationWorldTransform(predicted);
  }
}

void TAV_PhysicRagDoll::FreeBones() {
  // Bullet lists a constraint on its bodies only when it disables their collisions, so the
  // chain's own joints are taken out by name; the body lists then hold what others attached.
  for (int i = 0; i < count; ++i)
    if (bones[i].joint) world->removeConstraint(bones[i].joint);
  // The world holds no chain joint any more when the bodies go.
  for (int i = 0; i < count; ++i) {
    TAV_PhysicRagDollBone& b = bones[i];
    if (b.body) {
      while (b.body->getNumConstraintRefs() > 0) {
        btTypedConstraint* c = b.body->getConstraintRef(0);
        const int before = b.body->getNumConstraintRefs();
        world->removeConstraint(c);
        // A reference the world did not hold would otherwise stay for ever.
        if (b.body->getNumConstraintRefs() == before) b.body->removeConstraintRef(c);
      }
      // The user data is deleted before the body that points to it.
      delete static_cast<tav_physic_user_data*>(b.body->getUserPointer());
      b.body->setUserPointer(nullptr);
      delete b.body->getMotionState();
      // The body leaves the world before it is deleted.
      world->removeRigidBody(b.body);
      delete b.body;
      b.body = nullptr;
    }
    TAV_PhysicDeleteShape(b.shape);
    b.shape = nullptr;
    DeleteMeshes(b.meshes);
  }
  // Joints are deleted last, after the world and every body have let go of them.
  for (int i = 0; i < count; ++i) {
    delete bones[i].joint;
    bones[i].joint = nullptr;
  }
  delete[] bones;
  bones = nullptr;
  count = 0;
}

TAV_PhysicRagDoll::~TAV_PhysicRagDoll() {
  // The model is freed before FreeBones, which never touches it. After a failed build, count is 0
  // and FreeBones only deletes a null array.
  if (model && clone) {
    model->Unload(1);
    delete model;
  }
  model = nullptr;
  FreeBones();
}

void TAV_PhysicRagDoll::Update() {
  if (!model || count <= 0) return;
  // Every joint is written relative to the root body's current matrix.
  const dMatrix m0 = TAV_PhysicBodyGetMatrix(bones[0].body);
  for (int i = 0; i < count; ++i) {
    // x is the joint's world matrix: its skeleton offset carried by its body.
    const dMatrix x = bones[i].skeleton * TAV_PhysicBodyGetMatrix(bones[i].body);
    dMatrix j = m0 * x.Inverse();
    j.posit = m0.UntransformVector(x.posit);
    // The w lane is set to 1 after UntransformVector.
    j.posit.w = 1.0f;
    TAV_PhysicMs3dSetJointMatrixGlobal(model, bones[i].bone_id, j);
  }
  // Joints without a body are then filled from their parents.
  UpdateSkeleton();
}

void TAV_PhysicRagDoll::UpdateSkeleton() {
  if (!model || !model->joints) return;
  // A single pass in index order: a parent stored after its child gives the child its earlier
  // global matrix.
  for (int j = 0; j < model->num_joints; ++j) {
    if (IsBodyBone(j)) continue;
    ms3d_joint_t& joint = model->joints[j];
    const int p = joint.parent;
    // A joint with no valid parent, or itself as parent, takes its local matrix as its global.
    if (p < 0 || p >= model->num_joints || p == j)
      memcpy(joint.matrix_global, joint.matrix_local, sizeof joint.matrix_global);
    else
      R_ConcatTransforms(model->joints[p].matrix_global, joint.matrix_local, joint.matrix_global);
  }
}

// This is the reverse of Update, in model space and without any placement matrix.
void TAV_PhysicRagDoll::UpdateBodyBone() {
  if (!model) return;
  for (int i = 0; i < count; ++i) {
    const dMatrix g = JointGlobal(model, bones[i].bone_id, false);
    TAV_PhysicBodySetMatrix(bones[i].body, bones[i].skeleton.Inverse() * g);
  }
}

// The definition must outlive the chain; a definition loaded again meanwhile may hold fewer
// records, which are then left alone.
bool TAV_PhysicRagDoll::HasRecord(int i) const {
  // Callers start at index 1, so only the upper bound needs a check.
  return definition && definition->bones && i < definition->count;
}

// Damping and stiffness stay as set at build time. Turning springs on re-enables only axes whose
// record has non-zero values.
void TAV_PhysicRagDoll::SetJointSpring(bool on) {
  for (int i = 1; i < count; ++i) {
    btGeneric6DofSpringConstraint* joint = bones[i].joint;
    if (!joint) continue;
    for (int k = 0; k < 3; ++k) {
      if (!on) {
        joint->enableSpring(3 + k, false);
      } else if (HasRecord(i)) {
        const TAV_PhysicRagDollBoneRecord& rec = definition->bones[i];
        if (rec.spring_damping[k] != 0.0f || rec.spring_stiffness[k] != 0.0f)
          joint->enableSpring(3 + k, true);
      }
    }
  }
}

// Turning limits on reads the limits again from the definition, so values from a reloaded
// definition apply.
void TAV_PhysicRagDoll::SetJointLimit(bool on) {
  for (int i = 1; i < count; ++i) {
    btGeneric6DofSpringConstraint* joint = bones[i].joint;
    if (!joint) continue;
    if (on) {
      if (!HasRecord(i)) continue;
      const TAV_PhysicRagDollBoneRecord& rec = definition->bones[i];
      joint->setAngularLowerLimit(LimitVector(rec.limit_low));
      joint->setAngularUpperLimit(LimitVector(rec.limit_high));
    } else {
      // A lower limit above the upper one leaves the axis free.
      joint->setAngularLowerLimit(btVector3(1, 1, 1));
      joint->setAngularUpperLimit(btVector3(-1, -1, -1));
    }
  }
}

// Activation wakes sleeping bodies so the new gravity takes effect.
void TAV_PhysicRagDoll::SetGravity(btVector3 g) {
  for (int i = 0; i < count; ++i) {
    bones[i].body->setGravity(g);
    bones[i].body->activate(true);
  }
}

// The flags are ORed into each body's collision flags.
void TAV_PhysicRagDoll::AddCollisionFlags(int flags) {
  for (int i = 0; i < count; ++i)
    bones[i].body->setCollisionFlags(bones[i].body->getCollisionFlags() | flags);
}

// The flags are cleared from each body's collision flags.
void TAV_PhysicRagDoll::RemoveCollisionFlags(int flags) {
  for (int i = 0; i < count; ++i)
    bones[i].body->setCollisionFlags(bones[i].body->getCollisionFlags() & ~flags);
}

// A linear search through the bones. UpdateSkeleton calls it once per model joint.
bool TAV_PhysicRagDoll::IsBodyBone(int joint) {
  if (!model || count <= 0) return false;
  for (int i = 0; i < count; ++i)
    if (bones[i].bone_id == joint) return true;
  return false;
}

void TAV_PhysicRagDoll::Render() {
  if (model) model->Render();
}

// Uses OpenGL immediate mode, so it needs a current context. It draws the joint positions that
// Update computes, relative to the root body.
void TAV_PhysicRagDoll::DebugDynamicJoint() {
  if (count <= 0) return;
  const dMatrix m0 = TAV_PhysicBodyGetMatrix(bones[0].body);
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) {
    const dMatrix x = bones[i].skeleton * TAV_PhysicBodyGetMatrix(bones[i].body);
    const dVector p = m0.UntransformVector(x.posit);
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

// The rest position of each joint: its centre plus its skeleton offset.
void TAV_PhysicRagDoll::DebugStaticJoint() {
  if (count <= 0) return;
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) {
    const dVector& s = bones[i].skeleton.posit;
    glVertex3f(bones[i].centre.x() + s.x, bones[i].centre.y() + s.y, bones[i].centre.z() + s.z);
  }
  glEnd();
}

// Each body's origin is its shape centre, which is where its centre of mass sits.
void TAV_PhysicRagDoll::DebugCenterOfMass() {
  if (count <= 0) return;
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) {
    const dVector p = TAV_PhysicBodyGetMatrix(bones[i].body).posit;
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}
