// Skeleton and keyframe animation of the model: rest-pose set-up, position-key tangents, joint
// evaluation (Hermite curves for positions, slerped rotations, both relative to the rest pose),
// step-mode and clock-mode playback, and the joint matrices as 4x4 arrays. Leans on the 3x4 math
// library and on the millisecond clock.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_anim.h"
#include "mathlib.h"
#include "tav_sys.h"

namespace tav_ms3d {

static AnimationClock g_clock = nullptr;

void SetAnimationClock(AnimationClock clock) { g_clock = clock; }
unsigned AnimationTime() { return g_clock ? g_clock() : TAV_GetTime(); }

float SafeFps(float fps) { return (std::isfinite(fps) && fps > 0.0f) ? fps : 1.0f; }

void ComputeTangents(ms3d_JointKeyFrame_t* k) {
  if (!k) return;
  const int n = k->num_position_keys;
  delete[] k->tangents;
  k->tangents = new float[static_cast<size_t>(n) * 6 + 6]();
  if (n <= 2 || !k->position_keys) return;
  const ms3d_JointKey_t* keys = k->position_keys;
  for (int j = 0; j < n; j++) {
    // Neighbours wrap around, as the curve of a looping animation does.
    const int p = j == 0 ? n - 1 : j - 1;
    const int q = j == n - 1 ? 0 : j + 1;
    const float a = keys[j].time - keys[p].time;
    const float b = keys[q].time - keys[j].time;
    const float s = a + b;
    // Coinciding key times leave the tangents at zero instead of dividing by zero.
    if (s == 0.0f || !std::isfinite(s)) continue;
    for (int c = 0; c < 3; c++) {
      const float d = keys[q].value[c] - keys[p].value[c];
      const float in = d * a / s, out = d * b / s;
      k->tangents[j * 6 + c] = std::isfinite(in) ? in : 0.0f;
      k->tangents[j * 6 + 3 + c] = std::isfinite(out) ? out : 0.0f;
    }
  }
}

}  // namespace tav_ms3d

namespace {

// Where a frame lies among keys: inside segment j (with its fraction t), before the first key,
// at or after the last, or nowhere (no keys, or keys out of order).
enum KeySpot { kSegment, kBefore, kAfter, kNowhere };

KeySpot FindKey(const ms3d_JointKey_t* keys, int n, float frame, int& j, float& t) {
  if (!keys || n <= 0) return kNowhere;
  for (int i = 0; i + 1 < n; i++) {
    if (keys[i].time <= frame && frame < keys[i + 1].time) {
      j = i;
      t = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
      return kSegment;
    }
  }
  if (frame < keys[0].time) return kBefore;
  if (frame >= keys[n - 1].time) return kAfter;
  return kNowhere;
}

void CopyMatrix(float dst[3][4], const float src[3][4]) { memcpy(dst, src, sizeof(float) * 12); }

void ToGL(const float src[3][4], float m[4][4]) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++) m[c][r] = src[r][c];
  m[0][3] = m[1][3] = m[2][3] = 0;
  m[3][3] = 1;
}

void FromGL(float dst[3][4], float m[4][4]) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++) dst[r][c] = m[c][r];
}

// Sets the flag for the lifetime of the guard and clears it afterwards.
struct BusyGuard {
  explicit BusyGuard(uint8_t& flag) : f(flag) { f = 1; }
  ~BusyGuard() { f = 0; }
  uint8_t& f;
};

}  // namespace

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
      CopyMatrix(j.matrix_global_skeleton, j.matrix_local_skeleton);
    else
      R_ConcatTransforms(joints[j.parent].matrix_global_skeleton, j.matrix_local_skeleton,
                         j.matrix_global_skeleton);
    // The recorded pose starts as the rest pose, so a transition never starts from stale values.
    for (int k = 0; k < 3; k++) j.current_rotation[k] = j.current_position[k] = 0.0f;
  }
  SetupTangents();
  RestartAnimation();
}

// Tangents already computed are kept. Records the model owns without tangents (keys built by
// hand after InitTransition) get theirs here; records borrowed from another holder are never
// taken over, since their owner frees them.
void TAV_Ms3d_model::SetupTangents() {
  for (int i = 0; !owns_keyframes && joints && i < num_joints; i++)
    if (tav_ms3d::BorrowsKeyFrame(joints[i].keyframes, this)) return;
  for (int i = 0; joints && i < num_joints; i++) {
    ms3d_JointKeyFrame_t* k = joints[i].keyframes;
    if (!owns_keyframes || (k && !k->tangents)) tav_ms3d::ComputeTangents(k);
  }
  if (joints) owns_keyframes = 1;
}

void TAV_Ms3d_model::SetJointAngle(int joint, float* angles) {
  ms3d_joint_t* j = GetJoint(joint);
  if (!j || !angles) return;
  float a[3];
  for (int k = 0; k < 3; k++) a[k] = j->rotation[k] + angles[k];
  AngleMatrix(a, j->matrix_local_skeleton);
  for (int k = 0; k < 3; k++) j->matrix_local_skeleton[k][3] = j->position[k];
}

void TAV_Ms3d_model::EvaluateJoint(int joint, float frame) {
  ms3d_joint_t* jt = GetJoint(joint);
  if (!jt) return;
  // A joint without a keyframe record (keys dropped or never given) holds its rest pose.
  const ms3d_JointKeyFrame_t* K = jt->keyframes;

  float p[3] = {0, 0, 0};
  int j = 0;
  float t = 0;
  if (K) {
    const int n = K->num_position_keys;
    const ms3d_JointKey_t* keys = K->position_keys;
    switch (FindKey(keys, n, frame, j, t)) {
      case kSegment: {
        const float t2 = t * t, t3 = t2 * t;
        const float h1 = 2 * t3 - 3 * t2 + 1, h2 = -2 * t3 + 3 * t2, h3 = t3 - 2 * t2 + t,
                    h4 = t3 - t2;
        for (int c = 0; c < 3; c++) {
          const float out = K->tangents ? K->tangents[j * 6 + 3 + c] : 0.0f;
          const float in = K->tangents ? K->tangents[(j + 1) * 6 + c] : 0.0f;
          p[c] = h1 * keys[j].value[c] + h2 * keys[j + 1].value[c] + h3 * out + h4 * in;
        }
        break;
      }
      case kBefore:
        memcpy(p, keys[0].value, sizeof(p));
        break;
      case kAfter:
        memcpy(p, keys[n - 1].value, sizeof(p));
        break;
      case kNowhere:
        break;
    }
  }

  float q[4] = {0, 0, 0, 1};
  if (K) {
    const int n = K->num_rotation_keys;
    const ms3d_JointKey_t* keys = K->rotation_keys;
    switch (FindKey(keys, n, frame, j, t)) {
      case kSegment: {
        float q1[4], q2[4];
        AngleQuaternion(keys[j].value, q1);
        AngleQuaternion(keys[j + 1].value, q2);
        QuaternionSlerp(q1, q2, t, q);
        break;
      }
      case kBefore:
        AngleQuaternion(keys[0].value, q);
        break;
      case kAfter:
        AngleQuaternion(keys[n - 1].value, q);
        break;
      case kNowhere:
        break;
    }
  }

  float k[3][4];
  QuaternionMatrix(q, k);
  for (int c = 0; c < 3; c++) k[c][3] = p[c];

  if (transition_enabled) {
    memcpy(jt->current_position, p, sizeof(p));
    jt->current_rotation[0] = std::atan2(k[2][1], k[2][2]);
    jt->current_rotation[1] =
        std::atan2(-k[2][0], std::sqrt(k[2][1] * k[2][1] + k[2][2] * k[2][2]));
    jt->current_rotation[2] = std::atan2(k[1][0], k[0][0]);
  }

  R_ConcatTransforms(jt->matrix_local_skeleton, k, jt->matrix_local);
  const int parent = jt->parent;
  if (parent < 0 || parent >= num_joints || parent == joint)
    CopyMatrix(jt->matrix_global, jt->matrix_local);
  else
    R_ConcatTransforms(joints[parent].matrix_global, jt->matrix_local, jt->matrix_global);
}

void TAV_Ms3d_model::SetFrame(float frame) {
  if (frame < 0) {
    for (int i = 0; joints && i < num_joints; i++) {
      CopyMatrix(joints[i].matrix_local, joints[i].matrix_local_skeleton);
      CopyMatrix(joints[i].matrix_global, joints[i].matrix_global_skeleton);
    }
  } else {
    for (int i = 0; joints && i < num_joints; i++) EvaluateJoint(i, frame);
  }
  current_frame = frame;
}

void TAV_Ms3d_model::RestartAnimation() {
  for (int i = 0; joints && i < num_joints; i++) {
    CopyMatrix(joints[i].matrix_local, joints[i].matrix_local_skeleton);
    CopyMatrix(joints[i].matrix_global, joints[i].matrix_global_skeleton);
  }
  done_state = 0;
  last_time = tav_ms3d::AnimationTime();
}

void TAV_Ms3d_model::StartAnimation(float start) {
  StartAnimation(start, start, static_cast<float>(total_frames));
}

void TAV_Ms3d_model::StartAnimation(float start, float end) { StartAnimation(start, start, end); }

void TAV_Ms3d_model::StartAnimation(float current, float begin, float end) {
  current_frame = current;
  begin_frame = begin;
  end_frame = end;
  last_time = tav_ms3d::AnimationTime();
  done_state = 0;
}

namespace {

// Play has reached an end of its range. A run that neither loops nor is on the way back of a
// ping-pong is done (false); otherwise it turns round or starts over (true).
bool PassEnd(TAV_Ms3d_model& m, bool pingPong) {
  if (!m.loop_animation && (!pingPong || m.done_state != 0)) {
    m.done_state = 2;
    return false;
  }
  m.ping_pong_back ^= 1;
  m.done_state = 1;
  return true;
}

// Poses every joint at frame `f`; a negative frame restarts the animation instead.
void PoseAt(TAV_Ms3d_model& m, float f) {
  if (f >= 0) {
    for (int i = 0; m.joints && i < m.num_joints; i++) m.EvaluateJoint(i, f);
  } else {
    m.RestartAnimation();
  }
}

}  // namespace

void TAV_Ms3d_model::UpdateAnimation(float speed, float step) {
  BusyGuard guard(busy);

  if (transition_enabled && transition_running) {
    // The transition's two keys lie at frames 0 and 1.
    SetFrame(current_frame);
    if (current_frame > 1) {
      current_frame = 1;
      if (pending_joint_animation) {
        TAV_Ms3d_joint_animation* next = pending_joint_animation;
        pending_joint_animation = nullptr;
        SetJointAnimation(next, true, pending_start, pending_begin, pending_end);
      } else if (pending_model) {
        TAV_Ms3d_model* next = pending_model;
        pending_model = nullptr;
        SetJointAnimation(next, true, pending_start, pending_begin, pending_end);
      }
    }
    current_frame += g_ms3d_data.transition_speed * speed * step;
    return;
  }

  const float rate = 15.0f / tav_ms3d::SafeFps(animation_fps);
  const bool pingPong = direction == 2;
  float f = 0;
  if (direction == 0 || (pingPong && ping_pong_back == 0)) {
    current_frame += rate * speed * step;
    f = current_frame;
    if (f > end_frame) f = (PassEnd(*this, pingPong) && !pingPong) ? begin_frame : end_frame;
    current_frame = f;
  } else if (direction == 1 || (pingPong && ping_pong_back == 1)) {
    current_frame += -rate * speed * step;
    f = current_frame;
    if (f < begin_frame) f = (PassEnd(*this, pingPong) && !pingPong) ? end_frame : begin_frame;
    current_frame = f;
  }

  PoseAt(*this, f);
}

void TAV_Ms3d_model::UpdateAnimation(float speed) {
  BusyGuard guard(busy);
  const unsigned now = tav_ms3d::AnimationTime();
  const float e = static_cast<float>(static_cast<uint32_t>(now - last_time));
  const float fps = tav_ms3d::SafeFps(animation_fps);
  const bool pingPong = direction == 2;
  float f = 0;
  if (direction == 0 || (pingPong && ping_pong_back == 0)) {
    f = begin_frame + e * speed / fps;
    if (f > end_frame) {
      if (PassEnd(*this, pingPong)) last_time = now;
      f = end_frame;
    }
  } else if (direction == 1 || (pingPong && ping_pong_back == 1)) {
    f = end_frame - e * speed / fps;
    if (f < begin_frame) {
      if (PassEnd(*this, pingPong)) last_time = now;
      f = begin_frame;
    }
  }

  PoseAt(*this, f);
  current_frame = f;
}

// Truncation toward zero; frames beyond the int range (or not numbers) are pinned to its ends.
static int TruncFrame(float f) {
  if (!(f > -2147483520.0f)) return std::isnan(f) ? 0 : INT32_MIN;
  if (f >= 2147483520.0f) return INT32_MAX;
  return static_cast<int>(f);
}

bool TAV_Ms3d_model::GetDoneAnimation(bool evenWhenLooping) {
  const int b = TruncFrame(begin_frame);
  const int e = TruncFrame(end_frame);
  const int c = TruncFrame(current_frame);
  if (loop_animation) {
    if (!evenWhenLooping) return false;
    switch (direction) {
      case 0:
        return c == b;
      case 1:
        return c == e;
      case 2:
        return done_state == 2 && c == (ping_pong_back == 1 ? e : b);
      default:
        return false;
    }
  }
  switch (direction) {
    case 0:
      return c == e;
    case 1:
      return c == b;
    case 2:
      return done_state == 2 && c == (ping_pong_back == 1 ? b : e);
    default:
      return false;
  }
}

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

void TAV_Ms3d_model::GetJointMatrixGlobal(int j, float m[4][4]) {
  if (GetJoint(j) && m) ToGL(joints[j].matrix_global, m);
}
void TAV_Ms3d_model::GetJointMatrixGlobalSkeleton(int j, float m[4][4]) {
  if (GetJoint(j) && m) ToGL(joints[j].matrix_global_skeleton, m);
}
void TAV_Ms3d_model::GetJointMatrixLocal(int j, float m[4][4]) {
  if (GetJoint(j) && m) ToGL(joints[j].matrix_local, m);
}
void TAV_Ms3d_model::GetJointMatrixLocalSkeleton(int j, float m[4][4]) {
  if (GetJoint(j) && m) ToGL(joints[j].matrix_local_skeleton, m);
}
void TAV_Ms3d_model::SetJointMatrixGlobal(int j, float m[4][4]) {
  if (GetJoint(j) && m) FromGL(joints[j].matrix_global, m);
}
void TAV_Ms3d_model::SetJointMatrixLocal(int j, float m[4][4]) {
  if (GetJoint(j) && m) FromGL(joints[j].matrix_local, m);
}
