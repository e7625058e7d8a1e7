// Helpers shared by the model module's animation files (not part of the engine's interface): the
// clock that playback reads, the shared ownership of keyframe records, and keyframe-record
// building blocks. Leans on the model record only.
#pragma once

#include "TAV_Ms3d_model.h"

namespace tav_ms3d {

// The millisecond clock read by playback (TAV_GetTime unless replaced). Passing null restores it;
// tests replace it to drive clock mode deterministically.
typedef unsigned (*AnimationClock)();
void SetAnimationClock(AnimationClock clock);
unsigned AnimationTime();

// Frames per second as a divisor: values that are not positive finite numbers count as 1.
float SafeFps(float fps);

// Keyframe records can be held by several models and sets at once. The owner (a model with
// owns_keyframes, or a set) creates the record; a model that plays it without owning it
// registers itself as a borrower. Dropping by the owner frees the record only when nobody borrows
// it; otherwise the borrowers keep it and the last of them frees it.
void BorrowKeyFrame(ms3d_JointKeyFrame_t* record, const void* holder);
// Whether holder plays the record as a registered borrower.
bool BorrowsKeyFrame(const ms3d_JointKeyFrame_t* record, const void* holder);
// Releases holder's hold on the record and clears the pointer. owner: the holder created (owns)
// the record. A borrower that never registered only clears its pointer.
void DropKeyFrame(ms3d_JointKeyFrame_t*& record, const void* holder, bool owner);

// A new zero-filled record with r rotation keys and p position keys (times 0).
ms3d_JointKeyFrame_t* NewKeyFrame(int r, int p);
// Position-key tangents of one record (incoming xyz, outgoing xyz per key; zeros for <= 2 keys
// and where neighbouring key times coincide). Replaces the record's tangent array.
void ComputeTangents(ms3d_JointKeyFrame_t* record);

}  // namespace tav_ms3d
