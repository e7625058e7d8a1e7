// Tests of animation switching and joint-animation sets: the transition timeline, the key index
// picked for the target pose, immediate switches and their refusals, keyframe records shared by
// several models and sets surviving the unload of any one holder, dropped keys, keys built by
// hand, and set files written, read back and refused when short or corrupt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "ms3d_fixture.h"
#include "ms3d_rig.h"
#include "test_util.h"

using tavtest::BuildSkeleton;
using tavtest::JointSpec;
using tavtest::Key;

namespace {

// The module's switches as the game sets them (transition speed 0.075).
struct ModuleSwitches : ::testing::Environment {
  void SetUp() override { TAV_Ms3d_Init(false); }
};
const auto* const g_switches = ::testing::AddGlobalTestEnvironment(new ModuleSwitches);

// A two-joint person with keys of its own (x offsets 1 at every frame).
void Person(TAV_Ms3d_model& m, bool transitions = true) {
  BuildSkeleton(m,
                {JointSpec{"hip", "", {0, 0, 0}, {0, 0, 0}, {{0, 0, 0, 0}}, {{0, 1, 0, 0}}},
                 JointSpec{"leg", "hip", {0, 0, 0}, {0, -1, 0}, {}, {{0, 1, 0, 0}}}},
                10, 15, transitions);
}

// An animation for the same skeleton: key i holds x offset 10 * (i + 1) at frame i.
void Walk(TAV_Ms3d_model& m, int keys = 4, int legKeys = 4) {
  std::vector<Key> hip, leg, rot;
  for (int i = 0; i < keys; i++) {
    hip.push_back({float(i), 10.0f * (i + 1), 0, 0});
    rot.push_back({float(i), 0, 0, 0.1f * i});
  }
  for (int i = 0; i < legKeys; i++) leg.push_back({float(i), 100.0f * (i + 1), 0, 0});
  BuildSkeleton(m,
                {JointSpec{"hip", "", {0, 0, 0}, {0, 0, 0}, rot, hip},
                 JointSpec{"leg", "hip", {0, 0, 0}, {0, -1, 0}, {}, leg}},
                keys - 1, 15, true);
}

float Offset(TAV_Ms3d_model& m, int joint) { return m.joints[joint].matrix_local[0][3]; }

}  // namespace

TEST(Ms3dTransition, TimelineOfASwitch) {
  TAV_Ms3d_model person, walk;
  Person(person);
  Walk(walk);
  person.SetFrame(0);
  EXPECT_FLOAT_EQ(person.joints[0].current_position[0], 1.0f);
  ASSERT_TRUE(person.SetJointAnimation(&walk, false, -1, -1, -1));
  EXPECT_TRUE(person.transition_running);
  EXPECT_EQ(person.pending_model, &walk);
  EXPECT_EQ(person.total_frames, 2);
  EXPECT_FLOAT_EQ(person.animation_fps, 1.0f);
  EXPECT_FLOAT_EQ(person.end_frame, 2.0f);
  EXPECT_TRUE(person.owns_keyframes);
  const ms3d_JointKeyFrame_t* k = person.joints[0].keyframes;
  ASSERT_EQ(k->num_position_keys, 2);
  EXPECT_FLOAT_EQ(k->position_keys[0].value[0], 1.0f);   // the pose being shown
  EXPECT_FLOAT_EQ(k->position_keys[1].value[0], 10.0f);  // the walk's key 0
  EXPECT_FLOAT_EQ(k->position_keys[1].time, 1.0f);

  for (int i = 0; i < 14; i++) {
    EXPECT_NEAR(person.current_frame, 0.075f * i, 1e-5f) << "update " << i + 1;
    person.UpdateAnimation(1, 1);
    EXPECT_TRUE(person.transition_running);
  }
  EXPECT_GT(Offset(person, 0), 1.0f);
  EXPECT_LT(Offset(person, 0), 10.0f);
  person.UpdateAnimation(1, 1);
  EXPECT_FLOAT_EQ(Offset(person, 0), 10.0f);  // the target pose
  EXPECT_FALSE(person.transition_running);
  EXPECT_EQ(person.pending_model, nullptr);
  EXPECT_NEAR(person.current_frame, 0.075f, 1e-6f);
  EXPECT_FLOAT_EQ(person.end_frame, 3.0f);
  EXPECT_FALSE(person.owns_keyframes);
  EXPECT_EQ(person.joints[1].keyframes, walk.joints[1].keyframes);
  person.UpdateAnimation(1, 1);  // plays the walk from now on
  EXPECT_NEAR(person.current_frame, 1.075f, 1e-5f);
}

TEST(Ms3dTransition, TargetIsPickedByKeyIndex) {
  TAV_Ms3d_model person, walk;
  Person(person);
  Walk(walk, 4, 2);
  person.SetFrame(0);
  ASSERT_TRUE(person.SetJointAnimation(&walk, false, 2.7f, 1, 3));
  EXPECT_FLOAT_EQ(person.pending_start, 2.7f);
  EXPECT_FLOAT_EQ(person.pending_begin, 1.0f);
  EXPECT_FLOAT_EQ(person.pending_end, 3.0f);
  const ms3d_JointKeyFrame_t* hip = person.joints[0].keyframes;
  EXPECT_FLOAT_EQ(hip->position_keys[1].value[0], 30.0f);
  EXPECT_FLOAT_EQ(hip->rotation_keys[1].value[2], 0.2f);
  EXPECT_FLOAT_EQ(hip->rotation_keys[1].time, 1.0f);
  // The leg has only two keys: its target is the last of them, never unset memory.
  const ms3d_JointKeyFrame_t* leg = person.joints[1].keyframes;
  EXPECT_FLOAT_EQ(leg->position_keys[1].value[0], 200.0f);
  EXPECT_FLOAT_EQ(leg->rotation_keys[1].value[0], 0.0f);  // no rotation keys: the rest pose

  // A start beyond every key index (even beyond the int range) targets each joint's last key.
  for (float start : {7.0f, 1e20f}) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(person.SetJointAnimation(&walk, false, start, -1, -1));
    EXPECT_FLOAT_EQ(person.joints[0].keyframes->position_keys[1].value[0], 40.0f);
    EXPECT_FLOAT_EQ(person.joints[1].keyframes->position_keys[1].value[0], 200.0f);
  }
}

TEST(Ms3dTransition, ImmediateSwitchesAndRefusals) {
  TAV_Ms3d_model person, walk, other;
  Person(person);
  Walk(walk);
  BuildSkeleton(other, {JointSpec{"one", "", {0, 0, 0}, {0, 0, 0}, {}, {}}});

  EXPECT_FALSE(person.SetJointAnimation(&other, true, -1, -1, -1));  // joint counts differ
  EXPECT_FALSE(person.SetJointAnimation(&person, false, -1, -1, -1));
  EXPECT_FALSE(person.SetJointAnimation(&person, true, -1, -1, -1));
  EXPECT_FALSE(person.SetJointAnimation(static_cast<TAV_Ms3d_model*>(nullptr), true, 0, 0, 0));
  EXPECT_TRUE(person.owns_keyframes);
  person.SetFrame(0);
  EXPECT_FLOAT_EQ(Offset(person, 0), 1.0f);

  ASSERT_TRUE(person.SetJointAnimation(&walk, true, -1, -1, -1));
  EXPECT_FALSE(person.transition_running);
  EXPECT_FLOAT_EQ(person.current_frame, 0.0f);
  EXPECT_FLOAT_EQ(person.begin_frame, 0.0f);
  EXPECT_FLOAT_EQ(person.end_frame, 3.0f);
  EXPECT_EQ(person.joints[0].keyframes, walk.joints[0].keyframes);

  // A model without keys switches at once even with transitions on.
  TAV_Ms3d_model still;
  BuildSkeleton(still, {JointSpec{"hip", "", {0, 0, 0}, {0, 0, 0}, {}, {}},
                        JointSpec{"leg", "hip", {0, 0, 0}, {0, -1, 0}, {}, {}}},
                0, 15, true);
  EXPECT_FALSE(still.animated);
  ASSERT_TRUE(still.SetJointAnimation(&walk, false, 1, 0, 3));
  EXPECT_FALSE(still.transition_running);
  EXPECT_TRUE(still.animated);
  EXPECT_FLOAT_EQ(still.current_frame, 1.0f);
}

TEST(Ms3dTransition, SharedRecordsSurviveAnyHolderUnload) {
  TAV_Ms3d_model* walk = new TAV_Ms3d_model;
  TAV_Ms3d_model a, b;
  Walk(*walk);
  Person(a);
  Person(b);
  ASSERT_TRUE(a.SetJointAnimation(walk, true, -1, -1, -1));
  ASSERT_TRUE(b.SetJointAnimation(walk, true, -1, -1, -1));
  a.Unload(0);
  b.SetFrame(2);
  EXPECT_FLOAT_EQ(Offset(b, 0), 30.0f);
  walk->SetFrame(1);
  EXPECT_FLOAT_EQ(Offset(*walk, 0), 20.0f);
  // The owner goes; the model still playing its keys keeps them.
  delete walk;
  b.SetFrame(3);
  EXPECT_FLOAT_EQ(Offset(b, 0), 40.0f);
  // A transition away from the orphaned keys still reads them, then lets them go.
  b.SetFrame(1);
  ASSERT_TRUE(b.SetJointAnimation(&a, true, -1, -1, -1) == false);  // a has no joints now
  TAV_Ms3d_model c;
  Walk(c, 2, 2);
  ASSERT_TRUE(b.SetJointAnimation(&c, false, 1, -1, -1));
  EXPECT_FLOAT_EQ(b.joints[0].keyframes->position_keys[0].value[0], 20.0f);
  EXPECT_FLOAT_EQ(b.joints[0].keyframes->position_keys[1].value[0], 20.0f);
}

TEST(Ms3dTransition, SourceThatBorrowsFromTheSwitchingModel) {
  TAV_Ms3d_model a, b;
  Walk(a);
  Person(b);
  ASSERT_TRUE(b.SetJointAnimation(&a, true, -1, -1, -1));
  a.SetFrame(0);
  // a releases its own records while b still plays them, then takes them back from b.
  ASSERT_TRUE(a.SetJointAnimation(&b, true, -1, -1, -1));
  a.SetFrame(2);
  EXPECT_FLOAT_EQ(Offset(a, 0), 30.0f);
  b.Unload(0);
  a.SetFrame(1);
  EXPECT_FLOAT_EQ(Offset(a, 0), 20.0f);
}

TEST(Ms3dTransition, ResetLeavesNoKeysAndNothingToDereference) {
  TAV_Ms3d_model person, walk;
  Person(person);
  Walk(walk);
  ASSERT_TRUE(person.SetJointAnimation(&walk, true, -1, -1, -1));
  person.ResetJointAnimation();
  EXPECT_EQ(person.joints[0].keyframes, nullptr);
  EXPECT_FALSE(person.animated);
  EXPECT_EQ(person.animation_fps, 0.0f);
  EXPECT_EQ(person.end_frame, 0.0f);
  person.SetFrame(2);
  EXPECT_FLOAT_EQ(Offset(person, 0), 0.0f);  // rest pose: no keys
  person.StartAnimation(0, 0, 5);
  person.UpdateAnimation(1, 1);
  EXPECT_TRUE(std::isfinite(person.current_frame));
  person.SetKeyFrame(0);
  person.CopyKeyFrame(&walk, 0, 0);
  EXPECT_TRUE(person.SaveAnimation((tavtest::TempDir() + "/reset.anim").c_str()));
  // The walk still owns and plays its keys.
  walk.SetFrame(1);
  EXPECT_FLOAT_EQ(Offset(walk, 0), 20.0f);
  // Owned keys are freed by a reset.
  TAV_Ms3d_model own;
  Walk(own);
  own.ResetJointAnimation();
  EXPECT_FALSE(own.owns_keyframes);
  EXPECT_EQ(own.joints[1].keyframes, nullptr);
}

TEST(Ms3dTransition, KeysByHand) {
  TAV_Ms3d_model walk, hand;
  Walk(walk);
  hand.transition_enabled = 1;
  hand.InitTransition(&walk, 3);
  ASSERT_EQ(hand.num_joints, 2);
  EXPECT_STREQ(hand.joints[1].name, "leg");
  EXPECT_STREQ(hand.joints[1].parent_name, "hip");
  EXPECT_EQ(hand.total_frames, 3);
  EXPECT_TRUE(hand.loop_animation);
  const ms3d_JointKeyFrame_t* k = hand.joints[0].keyframes;
  ASSERT_EQ(k->num_rotation_keys, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(k->position_keys[i].time, float(i));
    EXPECT_EQ(k->position_keys[i].value[0], 0.0f);
    EXPECT_EQ(k->rotation_keys[i].value[2], 0.0f);
  }
  hand.CopyKeyFrame(&walk, 3, 1);
  EXPECT_FLOAT_EQ(k->position_keys[1].value[0], 40.0f);
  EXPECT_FLOAT_EQ(k->position_keys[1].time, 1.0f);
  hand.CopyKeyFrame(&walk, 9, 2);  // beyond the source's keys: nothing
  EXPECT_EQ(k->position_keys[2].value[0], 0.0f);
  hand.CopyKeyFrame(walk.joints[0].keyframes, 2);  // record as a pose: key i for joint i
  EXPECT_FLOAT_EQ(k->position_keys[2].value[0], 10.0f);
  EXPECT_FLOAT_EQ(hand.joints[1].keyframes->position_keys[2].value[0], 20.0f);
  walk.transition_enabled = 1;
  walk.SetFrame(2);
  hand.joints[0].current_position[0] = walk.joints[0].current_position[0];
  hand.SetKeyFrame(0);
  EXPECT_FLOAT_EQ(k->position_keys[0].value[0], 30.0f);
  hand.SetKeyFrame(5);  // beyond the keys: nothing
}

// Keys built by hand get their tangents from SetupTangents once filled in (the Hermite example
// on frames 0, 1, 2); a model that borrows its keys never takes them over.
TEST(Ms3dTransition, HandKeysGetTangentsAndBorrowedKeysStayBorrowed) {
  TAV_Ms3d_model walk, hand, person;
  Walk(walk);
  hand.InitTransition(&walk, 3);
  ms3d_JointKeyFrame_t* k = hand.joints[0].keyframes;
  const float x[3] = {0, 10, 40};
  for (int i = 0; i < 3; i++) k->position_keys[i].value[0] = x[i];
  hand.SetupTangents();
  ASSERT_NE(k->tangents, nullptr);
  EXPECT_FLOAT_EQ(k->tangents[1 * 6 + 0], 20.0f);  // key 1, incoming x
  EXPECT_FLOAT_EQ(k->tangents[1 * 6 + 3], 20.0f);  // key 1, outgoing x
  EXPECT_FLOAT_EQ(k->tangents[0 * 6 + 3], 30.0f);  // key 0, outgoing x (neighbours wrap)
  hand.SetupJoints();
  hand.SetFrame(0.5f);
  EXPECT_NEAR(Offset(hand, 0), 6.25f, 1e-4f);
  hand.SetFrame(1.5f);
  EXPECT_NEAR(Offset(hand, 0), 26.25f, 1e-4f);

  Person(person);
  ASSERT_TRUE(person.SetJointAnimation(&walk, true, -1, -1, -1));
  ASSERT_FALSE(person.owns_keyframes);
  float* walkTangents = walk.joints[0].keyframes->tangents;
  person.SetupTangents();
  EXPECT_FALSE(person.owns_keyframes);
  EXPECT_EQ(person.joints[0].keyframes->tangents, walkTangents);
  EXPECT_TRUE(person.Unload(0));
  ASSERT_NE(walk.joints[0].keyframes, nullptr);
  EXPECT_FLOAT_EQ(walk.joints[0].keyframes->position_keys[3].value[0], 40.0f);
}

// ---- Joint-animation files ----

using ms3dtest::Gunzip;
using ms3dtest::Gzip;

TEST(Ms3dJointAnimation, SaveLoadRoundTripAndPlay) {
  const std::string dir = tavtest::MakeTempSubdir("anim_round");
  TAV_Ms3d_model walk;
  Walk(walk);
  walk.loop_animation = 1;
  ASSERT_TRUE(walk.SaveAnimation((dir + "walk.anim").c_str()));
  const std::vector<uint8_t> raw = Gunzip(dir + "walk.anim");
  // Header, then per joint: 2 + 16 * 4 rotation keys, 2 + 16 * 4 position keys (hip), and the
  // leg's 2 + 0, 2 + 16 * 4.
  ASSERT_EQ(raw.size(), 11u + (2 + 64 + 2 + 64) + (2 + 2 + 64));
  EXPECT_EQ(raw[0], 2);
  EXPECT_EQ(raw[2], 3);  // total frames
  EXPECT_EQ(raw[6], 1);  // loops

  TAV_Ms3d_joint_animation set;
  ASSERT_TRUE(set.Load((dir + "walk.anim").c_str()));
  EXPECT_EQ(set.GetNumJoints(), 2);
  EXPECT_EQ(set.GetTotalFrames(), 3);
  EXPECT_TRUE(set.GetLoopAnimation());
  EXPECT_FLOAT_EQ(set.GetAnimationFps(), 15.0f);
  ms3d_JointKeyFrame_t* hip = *set.GetJoint(0);
  ASSERT_EQ(hip->num_position_keys, 4);
  EXPECT_FLOAT_EQ(hip->position_keys[3].value[0], 40.0f);
  ASSERT_NE(hip->tangents, nullptr);
  EXPECT_FLOAT_EQ(hip->tangents[1 * 6 + 0], walk.joints[0].keyframes->tangents[1 * 6 + 0]);
  EXPECT_EQ(set.GetJoint(2), nullptr);

  ASSERT_TRUE(set.Save((dir + "again.anim").c_str()));
  EXPECT_EQ(Gunzip(dir + "again.anim"), raw);

  // A model plays the set and keeps playing it after the set is unloaded.
  TAV_Ms3d_model person;
  Person(person);
  ASSERT_TRUE(person.SetJointAnimation(&set, true, 0, 0, 3));
  person.SetFrame(1);
  EXPECT_FLOAT_EQ(Offset(person, 0), 20.0f);
  set.Unload();
  EXPECT_EQ(set.GetNumJoints(), 0);
  person.SetFrame(2);
  EXPECT_FLOAT_EQ(Offset(person, 0), 30.0f);

  // A transition into a set, then the set started when it ends.
  TAV_Ms3d_joint_animation set2;
  ASSERT_TRUE(set2.Load((dir + "walk.anim").c_str()));
  TAV_Ms3d_model p2;
  Person(p2);
  p2.SetFrame(0);
  ASSERT_TRUE(p2.SetJointAnimation(&set2, false, 1, -1, -1));
  EXPECT_EQ(p2.pending_joint_animation, &set2);
  for (int i = 0; i < 15; i++) p2.UpdateAnimation(1, 1);
  EXPECT_EQ(p2.pending_joint_animation, nullptr);
  EXPECT_EQ(p2.joints[0].keyframes, *set2.GetJoint(0));
  EXPECT_NEAR(p2.current_frame, 1.075f, 1e-5f);
}

TEST(Ms3dJointAnimation, EmptySetAndUnopenableFiles) {
  const std::string dir = tavtest::MakeTempSubdir("anim_empty");
  const uint8_t header[11] = {0, 0, 5, 0, 0, 0, 0, 0, 0, 0x80, 0x3f};
  ASSERT_TRUE(Gzip(dir + "empty.anim", std::vector<uint8_t>(header, header + 11)));
  TAV_Ms3d_joint_animation set;
  ASSERT_TRUE(set.Load((dir + "empty.anim").c_str()));
  EXPECT_EQ(set.GetNumJoints(), 0);
  EXPECT_EQ(set.GetTotalFrames(), 5);
  TAV_Ms3d_model person;
  Person(person);
  EXPECT_FALSE(person.SetJointAnimation(&set, true, -1, -1, -1));
  EXPECT_FALSE(set.Load((dir + "missing.anim").c_str()));
  EXPECT_FALSE(set.Save((dir + "no/such/folder.anim").c_str()));
  EXPECT_FALSE(person.SaveAnimation((dir + "no/such/folder.anim").c_str()));
}

TEST(Ms3dJointAnimation, ShortAndCorruptFilesAreRefused) {
  const std::string dir = tavtest::MakeTempSubdir("anim_bad");
  TAV_Ms3d_model walk;
  Walk(walk);
  ASSERT_TRUE(walk.SaveAnimation((dir + "good.anim").c_str()));
  const std::vector<uint8_t> raw = Gunzip(dir + "good.anim");

  // Every shorter content and one byte too many.
  for (size_t n = 0; n < raw.size(); n++) {
    ASSERT_TRUE(Gzip(dir + "short.anim", std::vector<uint8_t>(raw.begin(), raw.begin() + n)));
    TAV_Ms3d_joint_animation set;
    EXPECT_FALSE(set.Load((dir + "short.anim").c_str())) << n;
    EXPECT_EQ(set.GetNumJoints(), 0) << n;
    EXPECT_EQ(set.keyframes, nullptr) << n;
  }
  std::vector<uint8_t> longer = raw;
  longer.push_back(0);
  ASSERT_TRUE(Gzip(dir + "long.anim", longer));
  TAV_Ms3d_joint_animation set;
  EXPECT_FALSE(set.Load((dir + "long.anim").c_str()));

  // A number that is not finite.
  std::vector<uint8_t> nan = raw;
  const float q = std::nanf("");
  memcpy(&nan[7], &q, 4);
  ASSERT_TRUE(Gzip(dir + "nan.anim", nan));
  EXPECT_FALSE(set.Load((dir + "nan.anim").c_str()));

  // The compressed stream cut short, and a damaged checksum.
  std::vector<uint8_t> packed = tavtest::ReadFile(dir + "good.anim");
  ASSERT_GT(packed.size(), 20u);
  ASSERT_TRUE(tavtest::WriteFile(dir + "cut.anim",
                                 std::vector<uint8_t>(packed.begin(), packed.end() - 12)));
  EXPECT_FALSE(set.Load((dir + "cut.anim").c_str()));
  std::vector<uint8_t> crc = packed;
  crc[crc.size() - 6] ^= 0xff;
  ASSERT_TRUE(tavtest::WriteFile(dir + "crc.anim", crc));
  EXPECT_FALSE(set.Load((dir + "crc.anim").c_str()));
  EXPECT_EQ(set.GetNumJoints(), 0);

  // A good file still loads after all the refusals.
  EXPECT_TRUE(set.Load((dir + "good.anim").c_str()));
  EXPECT_EQ(set.GetNumJoints(), 2);
}
