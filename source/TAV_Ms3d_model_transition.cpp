// Animation transitions and joint-animation sets: switching a model to another model's or a set's
// keys (shared, not copied) directly or through a short two-key transition from the pose being
// shown, keys built by hand, the gzip joint-animation file, and the shared ownership of keyframe
// records between models and sets. Leans on zlib's gz functions and the skeleton code.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_anim.h"
#include "TAV_Ms3d_model_internal.h"

// ---------------------------------------------------------------------------------------------
// Keyframe records and their holders
// ---------------------------------------------------------------------------------------------

namespace {

struct Holders {
  std::vector<const void*> borrowers;
  bool orphaned = false;  // the owner has let go; the last borrower frees the record
};

// Never destroyed: models with static storage may still drop their records at exit.
std::unordered_map<const ms3d_JointKeyFrame_t*, Holders>& Registry() {
  static auto* registry = new std::unordered_map<const ms3d_JointKeyFrame_t*, Holders>;
  return *registry;
}

void FreeRecord(ms3d_JointKeyFrame_t* k) {
  delete[] k->tangents;
  delete[] k->rotation_keys;
  delete[] k->position_keys;
  delete k;
}

}  // namespace

namespace tav_ms3d {

void BorrowKeyFrame(ms3d_JointKeyFrame_t* record, const void* holder) {
  if (!record || !holder) return;
  std::vector<const void*>& b = Registry()[record].borrowers;
  if (std::find(b.begin(), b.end(), holder) == b.end()) b.push_back(holder);
}

bool BorrowsKeyFrame(const ms3d_JointKeyFrame_t* record, const void* holder) {
  if (!record || !holder) return false;
  auto& reg = Registry();
  auto it = reg.find(record);
  if (it == reg.end()) return false;
  const std::vector<const void*>& b = it->second.borrowers;
  return std::find(b.begin(), b.end(), holder) != b.end();
}

void DropKeyFrame(ms3d_JointKeyFrame_t*& record, const void* holder, bool owner) {
  if (!record) return;
  auto& reg = Registry();
  auto it = reg.find(record);
  if (owner) {
    if (it != reg.end() && !it->second.borrowers.empty()) {
      it->second.orphaned = true;
    } else {
      if (it != reg.end()) reg.erase(it);
      FreeRecord(record);
    }
  } else if (it != reg.end()) {
    std::vector<const void*>& b = it->second.borrowers;
    auto h = std::find(b.begin(), b.end(), holder);
    if (h != b.end()) {
      b.erase(h);
      if (b.empty()) {
        if (it->second.orphaned) FreeRecord(record);
        reg.erase(it);
      }
    }
  }
  record = nullptr;
}

ms3d_JointKeyFrame_t* NewKeyFrame(int r, int p) {
  r = std::max(0, std::min(r, 65535));
  p = std::max(0, std::min(p, 65535));
  ms3d_JointKeyFrame_t* k = new ms3d_JointKeyFrame_t();
  k->rotation_keys = new ms3d_JointKey_t[r ? r : 1]();
  k->position_keys = new ms3d_JointKey_t[p ? p : 1]();
  k->tangents = new float[static_cast<size_t>(p) * 6 + 6]();
  k->num_rotation_keys = static_cast<uint16_t>(r);
  k->num_position_keys = static_cast<uint16_t>(p);
  return k;
}

}  // namespace tav_ms3d

// ---------------------------------------------------------------------------------------------
// The gzip joint-animation file
// ---------------------------------------------------------------------------------------------

namespace {

bool Put(gzFile f, const void* data, size_t n) {
  return n == 0 || gzwrite(f, data, static_cast<unsigned>(n)) == static_cast<int>(n);
}

bool PutKeys(gzFile f, const ms3d_JointKey_t* keys, uint16_t n) {
  if (!Put(f, &n, 2)) return false;
  for (int i = 0; i < n; i++) {
    float v[4] = {keys[i].time, keys[i].value[0], keys[i].value[1], keys[i].value[2]};
    if (!Put(f, v, 16)) return false;
  }
  return true;
}

// Writes the header and one block per joint; a joint without a record is written without keys.
template <typename RecordOf>
bool WriteAnimationFile(const char* path, uint16_t joints, int32_t totalFrames, uint8_t loop,
                        float fps, RecordOf recordOf) {
  if (!path) return false;
  gzFile f = gzopen(path, "wb");
  if (!f) return false;
  bool ok = Put(f, &joints, 2) && Put(f, &totalFrames, 4) && Put(f, &loop, 1) && Put(f, &fps, 4);
  for (int i = 0; ok && i < joints; i++) {
    const ms3d_JointKeyFrame_t* k = recordOf(i);
    ok = k ? PutKeys(f, k->rotation_keys, k->num_rotation_keys) &&
                 PutKeys(f, k->position_keys, k->num_position_keys)
           : PutKeys(f, nullptr, 0) && PutKeys(f, nullptr, 0);
  }
  return gzclose(f) == Z_OK && ok;
}

bool Get(gzFile f, void* data, size_t n) {
  return gzread(f, data, static_cast<unsigned>(n)) == static_cast<int>(n);
}

// Reads a key count and its keys into a new array; every number must be finite.
bool GetKeys(gzFile f, ms3d_JointKey_t*& keys, uint16_t& count) {
  uint16_t n = 0;
  if (!Get(f, &n, 2)) return false;
  keys = new ms3d_JointKey_t[n ? n : 1]();
  count = n;
  for (int i = 0; i < n; i++) {
    float v[4];
    if (!Get(f, v, 16)) return false;
    for (float x : v)
      if (!std::isfinite(x)) return false;
    keys[i].time = v[0];
    memcpy(keys[i].value, v + 1, sizeof(float) * 3);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Switching animations
// ---------------------------------------------------------------------------------------------

namespace {

// Drops whatever keys the model holds: its own records (freed unless others still play them) or
// the records it borrows.
void ReleaseKeys(TAV_Ms3d_model* m) {
  if (m->owns_keyframes) {
    m->DeleteJointKeyFrame();
    return;
  }
  for (int i = 0; m->joints && i < m->num_joints; i++)
    tav_ms3d::DropKeyFrame(m->joints[i].keyframes, m, false);
}

// Key 1 of a fresh transition record before the source's key is copied in: the source's last key
// when it has fewer keys than the index (the pose it would show there), else zeros (rest pose).
void PresetTargetKey(ms3d_JointKeyFrame_t* k, const ms3d_JointKeyFrame_t* src) {
  k->rotation_keys[1] = ms3d_JointKey_t{1.0f, {0, 0, 0}};
  k->position_keys[1] = ms3d_JointKey_t{1.0f, {0, 0, 0}};
  if (!src) return;
  if (src->num_rotation_keys && src->rotation_keys)
    memcpy(k->rotation_keys[1].value, src->rotation_keys[src->num_rotation_keys - 1].value,
           sizeof(float) * 3);
  if (src->num_position_keys && src->position_keys)
    memcpy(k->position_keys[1].value, src->position_keys[src->num_position_keys - 1].value,
           sizeof(float) * 3);
}

// The source key index of a start frame: truncated toward zero; frames beyond the int range are
// pinned to its ends (past every key) and one that is not a number counts as 0.
int StartKeyIndex(float frame) {
  if (std::isnan(frame)) return 0;
  if (frame <= -2147483648.0f) return INT32_MIN;
  if (frame >= 2147483647.0f) return INT32_MAX;
  return static_cast<int>(frame);
}

}  // namespace

// Both sources go through one road: `recordOf(i)` gives the source's record of joint i.
template <typename Source, typename RecordOf>
static bool SwitchAnimation(TAV_Ms3d_model* m, Source* source, uint16_t sourceJoints,
                            int32_t sourceFrames, float sourceFps, uint8_t sourceLoop,
                            RecordOf recordOf, bool immediate, float start, float begin,
                            float end, Source*& pendingSlot) {
  if (m->num_joints == 0 || m->num_joints != sourceJoints || !m->joints) return false;
  const float s = start > -1 ? start : 0.0f;
  const float b = begin > -1 ? begin : 0.0f;
  const float e = end > -1 ? end : static_cast<float>(sourceFrames);

  if (m->transition_enabled && !immediate && m->animated) {
    m->pending_start = s;
    m->pending_begin = b;
    m->pending_end = e;
    ReleaseKeys(m);
    m->total_frames = 2;
    m->loop_animation = 0;
    m->animation_fps = 1;
    for (int i = 0; i < m->num_joints; i++) {
      ms3d_JointKeyFrame_t* k = tav_ms3d::NewKeyFrame(2, 2);
      k->rotation_keys[0].time = k->position_keys[0].time = 0.0f;
      PresetTargetKey(k, recordOf(i));
      m->joints[i].keyframes = k;
    }
    m->SetKeyFrame(0);
    m->CopyKeyFrame(source, StartKeyIndex(m->pending_start), 1);
    m->SetupTangents();
    m->current_frame = 0;
    m->begin_frame = 0;
    m->end_frame = 2;
    m->last_time = tav_ms3d::AnimationTime();
    m->transition_running = 1;
    pendingSlot = source;
  } else {
    m->transition_running = 0;
    ReleaseKeys(m);
    m->total_frames = sourceFrames;
    m->animation_fps = sourceFps;
    m->loop_animation = sourceLoop;
    for (int i = 0; i < m->num_joints; i++) {
      m->joints[i].keyframes = recordOf(i);
      tav_ms3d::BorrowKeyFrame(m->joints[i].keyframes, m);
    }
    m->StartAnimation(s, b, e);
  }
  m->animated = 1;
  return true;
}

// A model cannot switch to itself: its keys would be released before they are taken over.
bool TAV_Ms3d_model::SetJointAnimation(TAV_Ms3d_model* source, bool immediate, float start,
                                       float begin, float end) {
  if (!source || source == this || !source->joints) return false;
  return SwitchAnimation(
      this, source, source->num_joints, source->total_frames, source->animation_fps,
      source->loop_animation, [source](int i) { return source->joints[i].keyframes; }, immediate,
      start, begin, end, pending_model);
}

bool TAV_Ms3d_model::SetJointAnimation(TAV_Ms3d_joint_animation* source, bool immediate,
                                       float start, float begin, float end) {
  if (!source || !source->keyframes) return false;
  return SwitchAnimation(
      this, source, source->num_joints, source->total_frames, source->animation_fps,
      source->loop_animation, [source](int i) { return source->keyframes[i]; }, immediate, start,
      begin, end, pending_joint_animation);
}

void TAV_Ms3d_model::ResetJointAnimation() {
  if (owns_keyframes) {
    DeleteJointKeyFrame();
  } else {
    total_frames = 0;
    animation_fps = 0;
    for (int i = 0; joints && i < num_joints; i++)
      tav_ms3d::DropKeyFrame(joints[i].keyframes, this, false);
  }
  loop_animation = 0;
  animated = 0;
  current_frame = 0;
  begin_frame = 0;
  end_frame = static_cast<float>(total_frames);
  last_time = 0;
}

// ---------------------------------------------------------------------------------------------
// Keys by hand
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::InitTransition(TAV_Ms3d_model* skeleton, int keys) {
  if (!skeleton || skeleton == this) return;
  if (joints) {
    // Whatever the record held goes first, so nothing leaks.
    DeleteJoints();
    owns_keyframes = 0;
  }
  num_joints = skeleton->joints ? skeleton->num_joints : 0;
  if (num_joints == 0) return;
  keys = std::max(0, std::min(keys, 65535));
  total_frames = keys;
  loop_animation = 1;
  animation_fps = 1;
  joints = new ms3d_joint_t[num_joints]();
  for (int i = 0; i < num_joints; i++) {
    const ms3d_joint_t& s = skeleton->joints[i];
    ms3d_joint_t& j = joints[i];
    j.flags = s.flags;
    j.name = tav_ms3d::CopyString(s.name);
    j.parent_name = tav_ms3d::CopyString(s.parent_name);
    j.comment = tav_ms3d::CopyString(s.comment);
    memcpy(j.color, s.color, sizeof(j.color));
    memcpy(j.rotation, s.rotation, sizeof(j.rotation));
    memcpy(j.position, s.position, sizeof(j.position));
    j.parent = -1;
    // Every key starts at its own frame with a zero offset (the rest pose). The tangents wait
    // for SetupTangents, once the keys are filled in.
    j.keyframes = tav_ms3d::NewKeyFrame(keys, keys);
    delete[] j.keyframes->tangents;
    j.keyframes->tangents = nullptr;
    for (int k = 0; k < keys; k++)
      j.keyframes->rotation_keys[k].time = j.keyframes->position_keys[k].time =
          static_cast<float>(k);
  }
  animated = skeleton->animated;
  owns_keyframes = 1;
}

void TAV_Ms3d_model::SetKeyFrame(int k) {
  if (k < 0) return;
  for (int i = 0; joints && i < num_joints; i++) {
    ms3d_JointKeyFrame_t* r = joints[i].keyframes;
    if (!r) continue;
    if (k < r->num_rotation_keys && r->rotation_keys) {
      r->rotation_keys[k].time = static_cast<float>(k);
      memcpy(r->rotation_keys[k].value, joints[i].current_rotation, sizeof(float) * 3);
    }
    if (k < r->num_position_keys && r->position_keys) {
      r->position_keys[k].time = static_cast<float>(k);
      memcpy(r->position_keys[k].value, joints[i].current_position, sizeof(float) * 3);
    }
  }
}

namespace {

void CopyKey(ms3d_JointKey_t* dst, int dstCount, int k, const ms3d_JointKey_t* src, int srcCount,
             int sourceKey) {
  if (!dst || !src || k >= dstCount || sourceKey >= srcCount) return;
  dst[k] = src[sourceKey];
  dst[k].time = static_cast<float>(k);
}

void CopyRecordKey(ms3d_JointKeyFrame_t* dst, const ms3d_JointKeyFrame_t* src, int sourceKey,
                   int k) {
  if (!dst || !src || sourceKey < 0) return;
  CopyKey(dst->rotation_keys, dst->num_rotation_keys, k, src->rotation_keys,
          src->num_rotation_keys, sourceKey);
  CopyKey(dst->position_keys, dst->num_position_keys, k, src->position_keys,
          src->num_position_keys, sourceKey);
}

}  // namespace

void TAV_Ms3d_model::CopyKeyFrame(TAV_Ms3d_model* source, int sourceKey, int k) {
  if (!source || k < 0 || !joints || !source->joints) return;
  const int n = std::min<int>(num_joints, source->num_joints);
  for (int i = 0; i < n; i++)
    CopyRecordKey(joints[i].keyframes, source->joints[i].keyframes, sourceKey, k);
}

void TAV_Ms3d_model::CopyKeyFrame(TAV_Ms3d_joint_animation* source, int sourceKey, int k) {
  if (!source || k < 0 || !joints || !source->keyframes || source->num_joints < 1) return;
  const int n = std::min<int>(num_joints, source->num_joints);
  for (int i = 0; i < n; i++) CopyRecordKey(joints[i].keyframes, source->keyframes[i], sourceKey, k);
}

// The record serves as a pose: its key number i is joint i's key.
void TAV_Ms3d_model::CopyKeyFrame(ms3d_JointKeyFrame_t* pose, int k) {
  if (!pose || k < 0) return;
  for (int i = 0; joints && i < num_joints; i++) {
    ms3d_JointKeyFrame_t* r = joints[i].keyframes;
    if (!r) continue;
    CopyKey(r->rotation_keys, r->num_rotation_keys, k, pose->rotation_keys,
            pose->num_rotation_keys, i);
    CopyKey(r->position_keys, r->num_position_keys, k, pose->position_keys,
            pose->num_position_keys, i);
  }
}

bool TAV_Ms3d_model::SaveAnimation(char const* path) {
  ms3d_joint_t* j = joints;
  return WriteAnimationFile(path, j ? num_joints : 0, total_frames, loop_animation, animation_fps,
                            [j](int i) { return j[i].keyframes; });
}

// ---------------------------------------------------------------------------------------------
// Joint-animation set
// ---------------------------------------------------------------------------------------------

TAV_Ms3d_joint_animation::TAV_Ms3d_joint_animation() {}
TAV_Ms3d_joint_animation::~TAV_Ms3d_joint_animation() { Unload(); }

void TAV_Ms3d_joint_animation::Unload() {
  if (keyframes) {
    for (int i = 0; i < num_joints; i++) tav_ms3d::DropKeyFrame(keyframes[i], this, true);
    delete[] keyframes;
    keyframes = nullptr;
  }
  loop_animation = 0;
  total_frames = 0;
  animation_fps = 0;
  num_joints = 0;
}

// A file that ends early, holds more than the layout, fails its checksum or carries numbers that
// are not finite is refused and leaves the set empty.
bool TAV_Ms3d_joint_animation::Load(char const* path) {
  if (!path) return false;
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  Unload();
  uint16_t joints = 0;
  int32_t frames = 0;
  uint8_t loop = 0;
  float fps = 0;
  bool ok = Get(f, &joints, 2) && Get(f, &frames, 4) && Get(f, &loop, 1) && Get(f, &fps, 4) &&
            std::isfinite(fps);
  if (ok) {
    keyframes = new ms3d_JointKeyFrame_t*[joints ? joints : 1]();
    num_joints = joints;
    for (int i = 0; ok && i < joints; i++) {
      ms3d_JointKeyFrame_t* k = new ms3d_JointKeyFrame_t();
      keyframes[i] = k;
      ok = GetKeys(f, k->rotation_keys, k->num_rotation_keys) &&
           GetKeys(f, k->position_keys, k->num_position_keys);
    }
  }
  if (ok) {
    char extra;
    int errnum = Z_OK;
    ok = gzread(f, &extra, 1) == 0;
    gzerror(f, &errnum);
    ok = ok && errnum == Z_OK;
  }
  ok = (gzclose(f) == Z_OK) && ok;
  if (!ok) {
    Unload();
    return false;
  }
  total_frames = frames;
  loop_animation = loop;
  animation_fps = fps;
  SetupTangents();
  return true;
}

bool TAV_Ms3d_joint_animation::Save(char const* path) {
  ms3d_JointKeyFrame_t** k = keyframes;
  return WriteAnimationFile(path, k ? num_joints : 0, total_frames, loop_animation, animation_fps,
                            [k](int i) { return k[i]; });
}

void TAV_Ms3d_joint_animation::SetupTangents() {
  for (int i = 0; keyframes && i < num_joints; i++)
    if (keyframes[i] && !keyframes[i]->tangents) tav_ms3d::ComputeTangents(keyframes[i]);
}

int TAV_Ms3d_joint_animation::GetTotalFrames() { return total_frames; }
float TAV_Ms3d_joint_animation::GetAnimationFps() { return animation_fps; }
int TAV_Ms3d_joint_animation::GetNumJoints() { return num_joints; }
bool TAV_Ms3d_joint_animation::GetLoopAnimation() { return loop_animation != 0; }
void TAV_Ms3d_joint_animation::SetLoopAnimation(bool loop) { loop_animation = loop; }
ms3d_JointKeyFrame_t** TAV_Ms3d_joint_animation::GetJoint(int i) {
  return (keyframes && i >= 0 && i < num_joints) ? &keyframes[i] : nullptr;
}
