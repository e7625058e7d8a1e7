// Skeleton set-up, keyframe animation, skinning, animation transitions and joint-animation sets
// of the model. Leans on the 3x4 math library for joint matrices and on the clock for playback.
// Only the set-up that loading needs (parents, rest pose, tangents) is in place so far; the
// playing operations are empty.
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "mathlib.h"
#include "tav_sys.h"

// Parents are resolved among earlier joints only: a joint that names itself or a later joint as
// its parent becomes a root, so every parent's matrices exist before its children's.
void TAV_Ms3d_model::SetupJoints() {
  for (int i = 0; joints && i < num_joints; i++) {
    int p = FindJointByName(joints[i].parent_name);
    joints[i].parent = (p >= 0 && p < i) ? p : -1;
  }
  for (int i = 0; joints && i < num_joints; i++) {
    ms3d_joint_t& j = joints[i];
    AngleMatrix(j.rotation, j.matrix_local_skeleton);
    for (int k = 0; k < 3; k++) j.matrix_local_skeleton[k][3] = j.position[k];
    if (j.parent < 0)
      memcpy(j.matrix_global_skeleton, j.matrix_local_skeleton, sizeof(j.matrix_global_skeleton));
    else
      R_ConcatTransforms(joints[j.parent].matrix_global_skeleton, j.matrix_local_skeleton,
                         j.matrix_global_skeleton);
  }
  SetupTangents();
  RestartAnimation();
}

void TAV_Ms3d_model::SetupTangents() {
  if (owns_keyframes) return;
  for (int i = 0; joints && i < num_joints; i++) {
    ms3d_JointKeyFrame_t* k = joints[i].keyframes;
    if (!k) continue;
    const int n = k->num_position_keys;
    delete[] k->tangents;
    k->tangents = new float[n * 6 + 6]();
    if (n <= 2) continue;
    for (int j = 0; j < n; j++) {
      const int p = j == 0 ? n - 1 : j - 1;
      const int q = j == n - 1 ? 0 : j + 1;
      const ms3d_JointKey_t* keys = k->position_keys;
      const float a = keys[j].time - keys[p].time;
      const float b = keys[q].time - keys[j].time;
      const float s = a + b;
      for (int c = 0; c < 3; c++) {
        const float d = keys[q].value[c] - keys[p].value[c];
        k->tangents[j * 6 + c] = s != 0 ? d * a / s : 0;
        k->tangents[j * 6 + 3 + c] = s != 0 ? d * b / s : 0;
      }
    }
  }
  if (joints) owns_keyframes = 1;
}
void TAV_Ms3d_model::SetJointAngle(int, float*) {}
void TAV_Ms3d_model::EvaluateJoint(int, float) {}
void TAV_Ms3d_model::SetFrame(float frame) { current_frame = frame; }
void TAV_Ms3d_model::RestartAnimation() {
  for (int i = 0; joints && i < num_joints; i++) {
    memcpy(joints[i].matrix_local, joints[i].matrix_local_skeleton, sizeof(joints[i].matrix_local));
    memcpy(joints[i].matrix_global, joints[i].matrix_global_skeleton,
           sizeof(joints[i].matrix_global));
  }
  done_state = 0;
  last_time = TAV_GetTime();
}
void TAV_Ms3d_model::StartAnimation(float) {}
void TAV_Ms3d_model::StartAnimation(float, float) {}
void TAV_Ms3d_model::StartAnimation(float, float, float) {}
void TAV_Ms3d_model::UpdateAnimation(float, float) {}
void TAV_Ms3d_model::UpdateAnimation(float) {}
bool TAV_Ms3d_model::GetDoneAnimation(bool) { return false; }
float TAV_Ms3d_model::GetFrame() { return current_frame; }
float TAV_Ms3d_model::GetCurrentFrame() const { return current_frame; }
float TAV_Ms3d_model::GetBegFrame() { return begin_frame; }
float TAV_Ms3d_model::GetEndFrame() { return end_frame; }
int TAV_Ms3d_model::GetTotalFrames() const { return total_frames; }
float TAV_Ms3d_model::GetAnimationFps() const { return animation_fps; }
unsigned TAV_Ms3d_model::GetLastTimeAnimation() { return last_time; }
void TAV_Ms3d_model::SetLastTimeAnimation(int ms) { last_time = static_cast<uint32_t>(ms); }
bool TAV_Ms3d_model::GetLoopAnimation() { return loop_animation != 0; }
void TAV_Ms3d_model::SetLoopAnimation(bool loop) { loop_animation = loop; }
char TAV_Ms3d_model::GetDirectAnimation() { return static_cast<char>(direction); }
void TAV_Ms3d_model::SetDirectAnimation(char d) { direction = static_cast<uint8_t>(d); }
bool TAV_Ms3d_model::IsAnimation() { return animated != 0; }
bool TAV_Ms3d_model::IsRagDoll() { return rag_doll != 0; }

static void ToGL(const float src[3][4], float m[4][4]) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++) m[c][r] = src[r][c];
  m[0][3] = m[1][3] = m[2][3] = 0;
  m[3][3] = 1;
}
static void FromGL(float dst[3][4], float m[4][4]) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++) dst[r][c] = m[c][r];
}

void TAV_Ms3d_model::GetJointMatrixGlobal(int j, float m[4][4]) {
  if (GetJoint(j)) ToGL(joints[j].matrix_global, m);
}
void TAV_Ms3d_model::GetJointMatrixGlobalSkeleton(int j, float m[4][4]) {
  if (GetJoint(j)) ToGL(joints[j].matrix_global_skeleton, m);
}
void TAV_Ms3d_model::GetJointMatrixLocal(int j, float m[4][4]) {
  if (GetJoint(j)) ToGL(joints[j].matrix_local, m);
}
void TAV_Ms3d_model::GetJointMatrixLocalSkeleton(int j, float m[4][4]) {
  if (GetJoint(j)) ToGL(joints[j].matrix_local_skeleton, m);
}
void TAV_Ms3d_model::SetJointMatrixGlobal(int j, float m[4][4]) {
  if (GetJoint(j)) FromGL(joints[j].matrix_global, m);
}
void TAV_Ms3d_model::SetJointMatrixLocal(int j, float m[4][4]) {
  if (GetJoint(j)) FromGL(joints[j].matrix_local, m);
}

// Skinning.
void TAV_Ms3d_model::TransformVertexNW(ms3d_vertex_t const* v, float* out) const {
  memcpy(out, v->position, sizeof(float) * 3);
}
void TAV_Ms3d_model::TransformNormalNW(ms3d_vertex_t const*, float const* n, float* out) const {
  memcpy(out, n, sizeof(float) * 3);
}
void TAV_Ms3d_model::TransformVertex(ms3d_vertex_t const* v, float* out) const {
  memcpy(out, v->position, sizeof(float) * 3);
}
void TAV_Ms3d_model::TransformNormal(ms3d_vertex_t const*, float const* n, float* out) const {
  memcpy(out, n, sizeof(float) * 3);
}
void TAV_Ms3d_model::FillJointIndicesAndWeights(ms3d_vertex_t const* v, int* j, int* w) const {
  j[0] = v->bone;
  for (int i = 0; i < 3; i++) j[i + 1] = v->extra_bones[i];
  w[0] = 100;
  w[1] = w[2] = w[3] = 0;
  if (v->weights[0] || v->weights[1] || v->weights[2]) {
    w[0] = v->weights[0];
    w[1] = v->weights[1];
    w[2] = v->weights[2];
    w[3] = 100 - w[0] - w[1] - w[2];
  }
}
void TAV_Ms3d_model::UpdateAnimationData() {}
void TAV_Ms3d_model::UpdateAnimationData(TAV_Ms3d_model*) {}
void TAV_Ms3d_model::CalculateJointsMatrix() {}
float* TAV_Ms3d_model::GetJointsMatrix() { return owns_joint_matrices ? joint_matrices : nullptr; }
void TAV_Ms3d_model::SetWeightAnimation(bool on) { weight_animation = on; }
bool TAV_Ms3d_model::GetWeightAnimation() { return weight_animation != 0; }
void TAV_Ms3d_model::SetUpdateAnimationMode(bool on) { gpu_skinning = on; }
bool TAV_Ms3d_model::GetUpdateAnimationMode() { return gpu_skinning != 0; }

// Transitions and joint-animation sets.
bool TAV_Ms3d_model::SetJointAnimation(TAV_Ms3d_model*, bool, float, float, float) { return false; }
bool TAV_Ms3d_model::SetJointAnimation(TAV_Ms3d_joint_animation*, bool, float, float, float) {
  return false;
}
void TAV_Ms3d_model::ResetJointAnimation() {}
void TAV_Ms3d_model::InitTransition(TAV_Ms3d_model*, int) {}
void TAV_Ms3d_model::SetKeyFrame(int) {}
void TAV_Ms3d_model::CopyKeyFrame(TAV_Ms3d_model*, int, int) {}
void TAV_Ms3d_model::CopyKeyFrame(TAV_Ms3d_joint_animation*, int, int) {}
void TAV_Ms3d_model::CopyKeyFrame(ms3d_JointKeyFrame_t*, int) {}
bool TAV_Ms3d_model::SaveAnimation(char const*) { return false; }

TAV_Ms3d_joint_animation::TAV_Ms3d_joint_animation() {}
TAV_Ms3d_joint_animation::~TAV_Ms3d_joint_animation() { Unload(); }
void TAV_Ms3d_joint_animation::Unload() {}
bool TAV_Ms3d_joint_animation::Load(char const*) { return false; }
bool TAV_Ms3d_joint_animation::Save(char const*) { return false; }
void TAV_Ms3d_joint_animation::SetupTangents() {}
int TAV_Ms3d_joint_animation::GetTotalFrames() { return total_frames; }
float TAV_Ms3d_joint_animation::GetAnimationFps() { return animation_fps; }
int TAV_Ms3d_joint_animation::GetNumJoints() { return num_joints; }
bool TAV_Ms3d_joint_animation::GetLoopAnimation() { return loop_animation != 0; }
void TAV_Ms3d_joint_animation::SetLoopAnimation(bool loop) { loop_animation = loop; }
ms3d_JointKeyFrame_t** TAV_Ms3d_joint_animation::GetJoint(int i) { return &keyframes[i]; }
