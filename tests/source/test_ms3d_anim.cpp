// Tests of skeleton posing and playback, skinning and the joint matrices: the Hermite position
// curve, parents carrying children, the step-mode and clock-mode tables, the done test, the
// skinning weight table, a hand-computed rotated vertex, and the agreement of the skinning
// matrices, the CPU skin and the world joint matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TAV_Matrix.h"
#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_anim.h"
#include "ms3d_rig.h"

using tavtest::BuildMesh;
using tavtest::BuildSkeleton;
using tavtest::JointSpec;
using tavtest::Key;

namespace {

// A quarter turn in radians, used as a rotation key or rest angle about z.
const float kHalfPi = 1.5707963f;

// The fake clock's tick counter; tests move time by adding to it, so elapsed ticks are exact.
unsigned g_fake_now = 0;
unsigned FakeClock() { return g_fake_now; }

// Replaces the animation clock for one test.
struct FakeClockScope {
  // Starts the counter at 100000, so last_time after StartAnimation can be checked against that
  // known value.
  FakeClockScope() {
    g_fake_now = 100000;
    tav_ms3d::SetAnimationClock(FakeClock);
  }
  // Clears the clock installed by the constructor when the test's scope ends.
  ~FakeClockScope() { tav_ms3d::SetAnimationClock(nullptr); }
};

// Key entries are {time, x, y, z}; the root has an empty parent name and no rest rotation or
// offset.
JointSpec Root(const char* name, std::vector<Key> rot = {}, std::vector<Key> pos = {}) {
  return JointSpec{name, "", {0, 0, 0}, {0, 0, 0}, rot, pos};
}

// matrix_global keeps the translation in column 3, so [0][3] is the joint's world x.
float JointX(TAV_Ms3d_model& m, int j) { return m.joints[j].matrix_global[0][3]; }

}  // namespace

TEST(Ms3dSkeleton, HermitePositionCurveExample) {
  TAV_Ms3d_model m;
  // Keys at frames 0, 10, 20 with x 0, 10, 40.
  BuildSkeleton(m, {Root("a", {}, {{0, 0, 0, 0}, {10, 10, 0, 0}, {20, 40, 0, 0}})});
  // Tangents are six floats per key: incoming x, y, z, then outgoing x, y, z.
  const float* tg = m.joints[0].keyframes->tangents;
  EXPECT_FLOAT_EQ(tg[1 * 6 + 0], 20.0f);  // key 1 incoming
  EXPECT_FLOAT_EQ(tg[1 * 6 + 3], 20.0f);  // key 1 outgoing
  EXPECT_FLOAT_EQ(tg[0 * 6 + 3], 30.0f);  // key 0 outgoing, neighbours wrapped
  EXPECT_TRUE(m.owns_keyframes);
  // Frame 5 is t = 0.5 between keys 0 and 1: 0.5·0 + 0.125·30 + 0.5·10 − 0.125·20 = 6.25.
  m.SetFrame(5);
  EXPECT_NEAR(JointX(m, 0), 6.25f, 1e-4f);
  // Frame 15 is t = 0.5 between keys 1 and 2: 5 + 2.5 + 20 − 0.125·m1 = 26.25, which makes key 2's
  // incoming tangent 10.
  m.SetFrame(15);
  EXPECT_NEAR(JointX(m, 0), 26.25f, 1e-4f);
  EXPECT_FLOAT_EQ(m.current_frame, 15.0f);
}

TEST(Ms3dSkeleton, TwoKeysEaseAndEndsHold) {
  TAV_Ms3d_model m;
  BuildSkeleton(m, {Root("a", {}, {{2, 0, 0, 0}, {6, 8, 0, 0}})});
  // With keys at 2 and 6 both end tangents are zero, so the curve is the smoothstep 8(3t² − 2t³)
  // with t = (f − 2)/4.
  for (float f : {2.0f, 3.0f, 4.0f, 5.0f}) {
    const float t = (f - 2) / 4;
    m.SetFrame(f);
    EXPECT_NEAR(JointX(m, 0), 8 * (3 * t * t - 2 * t * t * t), 1e-5f) << f;
  }
  m.SetFrame(0.5f);
  EXPECT_FLOAT_EQ(JointX(m, 0), 0.0f);  // before the first key
  m.SetFrame(6);
  EXPECT_FLOAT_EQ(JointX(m, 0), 8.0f);  // at the last key
  m.SetFrame(100);
  EXPECT_FLOAT_EQ(JointX(m, 0), 8.0f);
}

TEST(Ms3dSkeleton, RepeatedKeyTimesGiveFiniteZeroTangents) {
  TAV_Ms3d_model m;
  // All three keys share time 0, so any tangent formula that divides by the key gap would get
  // zero.
  BuildSkeleton(m, {Root("a", {}, {{0, 1, 0, 0}, {0, 5, 0, 0}, {0, 9, 0, 0}})});
  const float* tg = m.joints[0].keyframes->tangents;
  for (int i = 0; i < 18; i++) EXPECT_EQ(tg[i], 0.0f) << i;
  m.SetFrame(0);
  EXPECT_TRUE(std::isfinite(JointX(m, 0)));
}

TEST(Ms3dSkeleton, ParentCarriesChild) {
  TAV_Ms3d_model m;
  JointSpec child{"child", "root", {0, 0, 0}, {1, 0, 0}, {}, {}};
  // The root has one rotation key (quarter turn about z) and one position key (z = 2), both at
  // frame 0.
  BuildSkeleton(m, {Root("root", {{0, 0, 0, kHalfPi}}, {{0, 0, 0, 2}}), child});
  EXPECT_EQ(m.joints[1].parent, 0);
  // Rest pose: the child sits at its rest offset.
  EXPECT_FLOAT_EQ(m.joints[1].matrix_global[0][3], 1.0f);
  m.SetFrame(0);
  // The root turns a quarter about z and rises by 2: the child's offset (1, 0, 0) turns to y.
  EXPECT_NEAR(m.joints[1].matrix_global[0][3], 0.0f, 1e-5f);
  EXPECT_NEAR(m.joints[1].matrix_global[1][3], 1.0f, 1e-5f);
  EXPECT_NEAR(m.joints[1].matrix_global[2][3], 2.0f, 1e-5f);
  // A negative frame is the rest pose again.
  m.SetFrame(-1);
  EXPECT_FLOAT_EQ(m.joints[1].matrix_global[0][3], 1.0f);
  EXPECT_FLOAT_EQ(m.joints[1].matrix_global[2][3], 0.0f);
}

TEST(Ms3dSkeleton, SelfOrLaterParentBecomesRoot) {
  TAV_Ms3d_model m;
  // a names itself as parent and b names c, which comes later; both are expected to end up as
  // roots.
  JointSpec a{"a", "a", {0, 0, 0}, {1, 0, 0}, {}, {}};
  JointSpec b{"b", "c", {0, 0, 0}, {0, 1, 0}, {}, {}};
  JointSpec c{"c", "", {0, 0, 0}, {0, 0, 1}, {}, {}};
  BuildSkeleton(m, {a, b, c});
  EXPECT_EQ(m.joints[0].parent, -1);
  EXPECT_EQ(m.joints[1].parent, -1);
  // Because b has no parent, its skeleton matrix holds only its own rest offset (0, 1, 0).
  EXPECT_FLOAT_EQ(m.joints[1].matrix_global_skeleton[1][3], 1.0f);
}

struct StepCase {
  const char* name;
  int direction;
  bool loop;
  float fps, begin, end, start;
  // Each entry is checked after one UpdateAnimation(1, 1) call, in order.
  std::vector<float> frames;  // current_frame after each update
  // done is the expected done_state: 0 while playing, 1 after a loop wrapped, 2 when a one-shot
  // ended.
  int done, pingPongBack;
  bool doneFalse, doneTrue;   // GetDoneAnimation(false), (true) at the end
};

class Ms3dStepMode : public ::testing::TestWithParam<StepCase> {};

TEST_P(Ms3dStepMode, Table) {
  const StepCase& c = GetParam();
  TAV_Ms3d_model m;
  // Two keys over frames 0 to 10; only the fps differs per case, which sets the frame step per
  // update.
  BuildSkeleton(m, {Root("a", {}, {{0, 0, 0, 0}, {10, 10, 0, 0}})}, 10, c.fps);
  // Direction 0 is forward, 1 backward, 2 ping-pong; any other value holds the start frame.
  m.SetDirectAnimation(static_cast<char>(c.direction));
  m.SetLoopAnimation(c.loop);
  m.StartAnimation(c.start, c.begin, c.end);
  for (size_t i = 0; i < c.frames.size(); i++) {
    // The two-argument form steps without the clock: at fps 15 each call moves one frame, at fps
    // 30 half a frame.
    m.UpdateAnimation(1.0f, 1.0f);
    EXPECT_NEAR(m.current_frame, c.frames[i], 1e-5f) << "update " << i + 1;
    EXPECT_EQ(m.busy, 0);
  }
  EXPECT_EQ(m.done_state, c.done);
  EXPECT_EQ(m.ping_pong_back, c.pingPongBack);
  EXPECT_EQ(m.GetDoneAnimation(false), c.doneFalse);
  EXPECT_EQ(m.GetDoneAnimation(true), c.doneTrue);
}

// GetDoneAnimation(true) differs from (false) only in ForwardLoopWrapped, which has just wrapped
// to frame 0. BackwardLoop goes from 1 to 0, wraps to the end frame 2, then to 1. Ping-pong holds
// the end frame for one extra update before turning back.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ms3dStepMode,
    ::testing::Values(
        StepCase{"ForwardOnce", 0, false, 15, 0, 3, 0, {1, 2, 3, 3, 3}, 2, 0, true, true},
        StepCase{"ForwardLoop", 0, true, 30, 0, 2, 0, {0.5f, 1, 1.5f, 2, 0, 0.5f, 1}, 1, 1, false,
                 false},
        StepCase{"ForwardLoopWrapped", 0, true, 30, 0, 1, 0, {0.5f, 1, 0}, 1, 1, false, true},
        StepCase{"BackwardOnce", 1, false, 15, 0, 2, 2, {1, 0, 0}, 2, 0, true, true},
        StepCase{"BackwardLoop", 1, true, 15, 0, 2, 1, {0, 2, 1}, 1, 1, false, false},
        StepCase{"PingPongOnce", 2, false, 15, 0, 2, 0, {1, 2, 2, 1, 0, 0, 0}, 2, 1, true, true},
        StepCase{"PingPongLoop", 2, true, 15, 0, 2, 0, {1, 2, 2, 1, 0, 0, 1}, 1, 0, false,
                 false},
        StepCase{"OtherDirectionHolds", 5, false, 15, 0, 2, 1.5f, {1.5f, 1.5f}, 0, 0, false,
                 false}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST(Ms3dPlayback, StepModeNegativeFrameShowsRestPose) {
  TAV_Ms3d_model m;
  // A single key at frame 0 with x 5; SetFrame(1) past it holds 5.
  BuildSkeleton(m, {Root("a", {}, {{0, 5, 0, 0}})}, 10, 15);
  m.SetFrame(1);
  EXPECT_FLOAT_EQ(JointX(m, 0), 5.0f);
  // Starting at −3, one step reaches −2; a negative frame poses the rest pose, so x falls back to
  // 0.
  m.StartAnimation(-3, -3, 10);
  m.UpdateAnimation(1, 1);
  EXPECT_FLOAT_EQ(m.current_frame, -2.0f);
  EXPECT_FLOAT_EQ(JointX(m, 0), 0.0f);
}

TEST(Ms3dPlayback, ZeroFpsDoesNotDivideByZero) {
  TAV_Ms3d_model m;
  BuildSkeleton(m, {Root("a", {}, {{0, 5, 0, 0}})}, 10, 15);
  // Set after BuildSkeleton so the zero reaches both the step form (two arguments) and the clock
  // form (one argument).
  m.animation_fps = 0;
  m.StartAnimation(0, 0, 10);
  m.UpdateAnimation(1, 1);
  EXPECT_TRUE(std::isfinite(m.current_frame));
  m.UpdateAnimation(1);
  EXPECT_TRUE(std::isfinite(m.current_frame));
}

TEST(Ms3dPlayback, ClockMode) {
  FakeClockScope clock;
  TAV_Ms3d_model m;
  BuildSkeleton(m, {Root("a", {}, {{0, 0, 0, 0}, {20, 20, 0, 0}})}, 20, 24);
  m.StartAnimation(0, 0, 20);
  // 240 ticks against fps 24 advance 10 frames; in this suite elapsed ticks × speed ÷ fps gives
  // the frame advance.
  g_fake_now += 240;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 10.0f);
  EXPECT_EQ(m.done_state, 0);

  // Not looping: the end frame is held and the clock not restarted.
  g_fake_now += 1000;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 20.0f);
  EXPECT_EQ(m.done_state, 2);
  EXPECT_EQ(m.last_time, 100000u);
  EXPECT_TRUE(m.GetDoneAnimation(false));

  // Looping: the end frame once, then again from the begin frame.
  m.SetLoopAnimation(true);
  m.StartAnimation(0, 0, 20);
  // 600 ticks pass the end: the loop shows frame 20 once with done_state 1 and restarts the clock
  // at now.
  g_fake_now += 600;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 20.0f);
  EXPECT_EQ(m.done_state, 1);
  EXPECT_EQ(m.last_time, g_fake_now);
  // No ticks since the restart, so the loop continues from the begin frame 0.
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 0.0f);
  g_fake_now += 120;
  // 120 ticks at speed 2 against fps 24 reach frame 10.
  m.UpdateAnimation(2);
  EXPECT_FLOAT_EQ(m.current_frame, 10.0f);
}

TEST(Ms3dPlayback, ClockModeNegativeBeginRestartsClock) {
  FakeClockScope clock;
  TAV_Ms3d_model m;
  // With fps 1 each tick is one frame.
  BuildSkeleton(m, {Root("a", {}, {{0, 3, 0, 0}})}, 20, 1);
  m.StartAnimation(-5, -5, 20);
  // Two ticks from −5 reach −3, still negative, so the clock restarts and the rest pose (x 0) is
  // shown.
  g_fake_now += 2;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, -3.0f);
  EXPECT_EQ(m.last_time, g_fake_now);  // restarted
  EXPECT_FLOAT_EQ(JointX(m, 0), 0.0f);
  // Seven ticks after the restart count from the begin frame: −5 + 7 = 2, past the key, so x is 3.
  g_fake_now += 7;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 2.0f);
  EXPECT_FLOAT_EQ(JointX(m, 0), 3.0f);
}

TEST(Ms3dPlayback, ClockModeOtherDirectionPosesFrameZero) {
  FakeClockScope clock;
  TAV_Ms3d_model m;
  BuildSkeleton(m, {Root("a", {}, {{0, 3, 0, 0}})}, 20, 1);
  m.StartAnimation(4, 4, 20);
  // Direction 7 is none of 0, 1, 2; the clock form then poses frame 0 instead of holding the start
  // frame 4.
  m.SetDirectAnimation(7);
  g_fake_now += 5;
  m.UpdateAnimation(1);
  EXPECT_FLOAT_EQ(m.current_frame, 0.0f);
}

TEST(Ms3dPlayback, DoneComparesTruncatedFrames) {
  TAV_Ms3d_model m;
  m.loop_animation = 0;
  m.direction = 0;
  m.begin_frame = 0;
  // End frame 19.7 truncates to 19, so any current frame that truncates to 19 counts as done.
  m.end_frame = 19.7f;
  const struct {
    float frame;
    bool done;
  } cases[] = {{18.9f, false}, {19.0f, true}, {19.99f, true}, {20.0f, false},
               {INFINITY, false}, {NAN, false}, {-1e30f, false}};
  for (const auto& c : cases) {
    m.current_frame = c.frame;
    EXPECT_EQ(m.GetDoneAnimation(false), c.done) << c.frame;
  }
}

TEST(Ms3dSkeleton, JointMatrixArraysAndRangeChecks) {
  TAV_Ms3d_model m;
  // Rest rotation a quarter turn about z and rest offset (1, 2, 3).
  BuildSkeleton(m, {JointSpec{"a", "", {0, 0, kHalfPi}, {1, 2, 3}, {}, {}}});
  float g[4][4];
  // The array form is the transpose of matrix_global: translation in row 3 and g[0][1] equal to
  // [1][0].
  m.GetJointMatrixGlobal(0, g);
  EXPECT_FLOAT_EQ(g[3][0], 1.0f);
  EXPECT_FLOAT_EQ(g[3][1], 2.0f);
  EXPECT_FLOAT_EQ(g[3][2], 3.0f);
  EXPECT_FLOAT_EQ(g[3][3], 1.0f);
  EXPECT_FLOAT_EQ(g[0][3], 0.0f);
  EXPECT_NEAR(g[0][1], m.joints[0].matrix_global[1][0], 0.0f);
  float keep[4][4];
  for (auto& r : keep)
    for (float& v : r) v = 42;
  // Joint 1 and joint −1 are out of range, so neither call writes to keep.
  m.GetJointMatrixGlobal(1, keep);
  m.GetJointMatrixLocal(-1, keep);
  EXPECT_EQ(keep[0][0], 42);
  g[3][0] = 9;
  // The setter takes the same transposed layout: g[3][0] lands in matrix_global[0][3].
  m.SetJointMatrixGlobal(0, g);
  EXPECT_FLOAT_EQ(m.joints[0].matrix_global[0][3], 9.0f);
  m.SetJointMatrixLocal(3, g);  // ignored
  float angles[3] = {0, 0, -kHalfPi};
  // The angles combine with the rest rotation: −π/2 about z against the rest +π/2 leaves [0][0] at
  // 1.
  m.SetJointAngle(0, angles);
  EXPECT_NEAR(m.joints[0].matrix_local_skeleton[0][0], 1.0f, 1e-6f);
  m.SetJointAngle(4, angles);
}

// ---- Skinning ----

namespace {

// Three root joints at the origin; the current pose moves joint i by 10 along axis i.
void ThreeMovedJoints(TAV_Ms3d_model& m) {
  // All joints sit at the origin, so their bind pose adds no offset to a vertex.
  BuildSkeleton(m, {Root("x"), Root("y"), Root("z")});
  // Writes the posed world translations directly, bypassing keyframes.
  for (int i = 0; i < 3; i++) m.joints[i].matrix_global[i][3] = 10.0f;
  // Frame 0 is non-negative, so skinning uses these posed matrices instead of the rest pose.
  m.current_frame = 0;
}

}  // namespace

struct WeightCase {
  const char* name;
  int bone;
  int extra[3];
  int weights[3];
  // Joint i adds 10 on axis i; for example 0.7·(11, 1, 1) + 0.2·(1, 11, 1) gives (7.9, 2.9, 0.9).
  float x, y, z;  // blended result for the vertex (1, 1, 1)
};

class Ms3dSkinWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(Ms3dSkinWeights, Table) {
  const WeightCase& c = GetParam();
  TAV_Ms3d_model m;
  ThreeMovedJoints(m);
  ms3d_vertex_t v{};
  v.position[0] = v.position[1] = v.position[2] = 1.0f;
  v.bone = static_cast<int8_t>(c.bone);
  for (int i = 0; i < 3; i++) {
    v.extra_bones[i] = static_cast<int8_t>(c.extra[i]);
    v.weights[i] = static_cast<uint8_t>(c.weights[i]);
  }
  float out[3];
  m.TransformVertex(&v, out);
  EXPECT_NEAR(out[0], c.x, 1e-5f);
  EXPECT_NEAR(out[1], c.y, 1e-5f);
  EXPECT_NEAR(out[2], c.z, 1e-5f);
  // In the rest pose every output equals the input, whatever the weights.
  m.current_frame = -1;
  m.TransformVertex(&v, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
}

// Weights are percentages. A zero or negative remaining share, or an out-of-range joint, ends the
// sum without renormalising, so NotRenormalised keeps only 50%: (5.5, 0.5, 0.5). A first weight of
// 0 means the bone alone, as in FirstWeightBelowOne giving (11, 1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, Ms3dSkinWeights,
    ::testing::Values(WeightCase{"NoBone", -1, {1, 2, -1}, {50, 50, 0}, 1, 1, 1},
                      WeightCase{"BoneOutOfRange", 7, {1, 2, -1}, {0, 0, 0}, 1, 1, 1},
                      WeightCase{"ZeroWeightsFollowFully", 2, {-1, -1, -1}, {0, 0, 0}, 1, 1, 11},
                      WeightCase{"ZeroThirdWeightEndsCount", 0, {1, 2, -1}, {70, 20, 0}, 7.9f,
                                 2.9f, 0.9f},
                      WeightCase{"FirstWeightBelowOne", 0, {1, 2, -1}, {0, 60, 0}, 11, 1, 1},
                      WeightCase{"NotRenormalised", 0, {1, 2, -1}, {50, 0, 30}, 5.5f, 0.5f, 0.5f},
                      WeightCase{"NegativeFourthEnds", 0, {1, 2, 0}, {60, 30, 20}, 7.1f, 4.1f,
                                 3.1f},
                      WeightCase{"BadSecondJointEnds", 0, {9, 2, -1}, {60, 30, 10}, 6.6f, 0.6f,
                                 0.6f}),
    [](const ::testing::TestParamInfo<WeightCase>& i) { return std::string(i.param.name); });

TEST(Ms3dSkin, FillJointIndicesAndWeights) {
  TAV_Ms3d_model m;
  ms3d_vertex_t v{};
  v.bone = 3;
  v.extra_bones[0] = -1;
  v.extra_bones[1] = 5;
  v.extra_bones[2] = 6;
  int j[4], w[4];
  // With all weights zero, the first slot gets 100 and the rest 0; joint indices are copied as
  // given, −1 included.
  m.FillJointIndicesAndWeights(&v, j, w);
  EXPECT_EQ(j[0], 3);
  EXPECT_EQ(j[1], -1);
  EXPECT_EQ(j[3], 6);
  EXPECT_EQ(w[0], 100);
  EXPECT_EQ(w[3], 0);
  v.weights[0] = 70;
  v.weights[1] = 20;
  m.FillJointIndicesAndWeights(&v, j, w);
  EXPECT_EQ(w[0], 70);
  EXPECT_EQ(w[1], 20);
  EXPECT_EQ(w[2], 0);
  // The fourth weight is the remainder: 100 − 70 − 20 − 0 = 10.
  EXPECT_EQ(w[3], 10);
}

TEST(Ms3dSkin, SingleJointUsesFirstBoneOnly) {
  TAV_Ms3d_model m;
  ThreeMovedJoints(m);
  ms3d_vertex_t v{};
  v.position[0] = v.position[1] = v.position[2] = 1.0f;
  v.bone = 1;
  v.extra_bones[0] = 2;
  v.weights[0] = 50;
  v.weights[1] = 50;
  float out[3];
  // The NW form uses only the bone and ignores the extra bones and their weights.
  m.TransformVertexNW(&v, out);
  EXPECT_FLOAT_EQ(out[1], 11.0f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(Ms3dSkin, HandComputedRotatedVertexAndNormal) {
  TAV_Ms3d_model m;
  // The joint's rest offset is (1, 0, 0); its only rotation key turns it a quarter about z at
  // frame 0.
  BuildSkeleton(m, {JointSpec{"a", "", {0, 0, 0}, {1, 0, 0}, {{0, 0, 0, kHalfPi}}, {}}});
  m.SetFrame(0);
  ms3d_vertex_t v{};
  v.position[0] = 2;
  v.bone = 0;
  const float n[3] = {1, 0, 0};
  float p[3], r[3];
  // The vertex at x 2 is 1 along x from the joint, and the turn carries that to (1, 1, 0).
  m.TransformVertexNW(&v, p);
  m.TransformNormalNW(&v, n, r);
  // Bind: 1 along x from the joint; posed: the quarter turn about z carries it to y.
  EXPECT_NEAR(p[0], 1.0f, 1e-5f);
  EXPECT_NEAR(p[1], 1.0f, 1e-5f);
  EXPECT_NEAR(p[2], 0.0f, 1e-5f);
  EXPECT_NEAR(r[0], 0.0f, 1e-5f);
  EXPECT_NEAR(r[1], 1.0f, 1e-5f);
  m.TransformVertex(&v, p);
  EXPECT_NEAR(p[1], 1.0f, 1e-5f);
  m.TransformNormal(&v, n, r);
  EXPECT_NEAR(r[1], 1.0f, 1e-5f);
}

TEST(Ms3dSkin, UpdateAnimationDataWritesCornersInReverseOrder) {
  TAV_Ms3d_model m;
  BuildSkeleton(m, {JointSpec{"a", "", {0, 0, 0}, {0, 0, 0}, {}, {{0, 0, 5, 0}}}}, 1, 15);
  // Vertex tuples are {x, y, z, bone, extra bones, weights}; vertex 1 has bone −1 and so no joint.
  BuildMesh(m, {{1, 0, 0, 0, {-1, -1, -1}, {0, 0, 0}},
                {2, 0, 0, -1, {-1, -1, -1}, {0, 0, 0}},
                {3, 0, 0, 0, {-1, -1, -1}, {0, 0, 0}}},
            {{0, 1, 2}});
  m.SetFrame(0);
  m.UpdateAnimationData();
  const float* pos = m.groups[0].positions;
  // Corners 2, 1, 0: vertex 2 and vertex 0 follow the joint (+5 on y), vertex 1 has no joint.
  EXPECT_FLOAT_EQ(pos[0], 3.0f);
  EXPECT_FLOAT_EQ(pos[1], 5.0f);
  EXPECT_FLOAT_EQ(pos[3], 2.0f);
  EXPECT_FLOAT_EQ(pos[4], 0.0f);
  EXPECT_FLOAT_EQ(pos[6], 1.0f);
  EXPECT_FLOAT_EQ(pos[7], 5.0f);
  EXPECT_FLOAT_EQ(m.groups[0].normals[2], 1.0f);
  EXPECT_EQ(m.busy, 0);

  // A pose model with another skeleton is refused; one with the same skeleton is used.
  TAV_Ms3d_model other;
  BuildSkeleton(other, {Root("a"), Root("b")});
  m.SetFrame(-1);
  // other has two joints against m's one, so the call leaves pos[1] at 5.
  m.UpdateAnimationData(&other);
  EXPECT_FLOAT_EQ(pos[1], 5.0f);
  m.UpdateAnimationData();
  EXPECT_FLOAT_EQ(pos[1], 0.0f);
  TAV_Ms3d_model same;
  // Same single-joint layout, but its position key lifts y by 7.
  BuildSkeleton(same, {JointSpec{"a", "", {0, 0, 0}, {0, 0, 0}, {}, {{0, 0, 7, 0}}}}, 1, 15);
  same.SetFrame(0);
  m.UpdateAnimationData(&same);
  EXPECT_FLOAT_EQ(pos[1], 7.0f);
}

TEST(Ms3dSkin, SkinningMatricesCpuSkinAndJointMatrixAgree) {
  TAV_Ms3d_model m;
  BuildSkeleton(m,
                {JointSpec{"root", "", {0.3f, -0.2f, 0.5f}, {1, 2, 3},
                           {{0, 0, 0, 0}, {10, 0.4f, 0.1f, -0.7f}}, {{0, 0, 0, 0}, {10, 2, -1, 3}}},
                 JointSpec{"arm", "root", {-0.4f, 0.6f, 0.1f}, {0, 4, 1},
                           {{0, 0.2f, 0, 0}, {10, -0.5f, 0.9f, 0.3f}}, {}}},
                10, 15);
  // Sixteen floats per joint for two joints, zeroed.
  m.joint_matrices = new float[16 * 2]();
  m.owns_joint_matrices = 1;
  m.gpu_skinning = 1;
  // Frame 6.5 lies between keys 0 and 10, so both joints carry interpolated rotation and position.
  m.SetFrame(6.5f);
  m.UpdateAnimationData();  // computes the matrices instead of skinning
  ASSERT_NE(m.GetJointsMatrix(), nullptr);
  for (int j = 0; j < 2; j++) {
    dMatrix world;
    ASSERT_TRUE(TAV_MatrixGetModelJoint(&m, j, world));
    const dMatrix byValue = TAV_MatrixGetModelJoint(&m, j);
    const float* s = m.GetJointsMatrix() + 16 * j;
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) {
        EXPECT_NEAR(world[r][c], s[r * 4 + c], 1e-5f);
        // The out-parameter and by-value forms must agree exactly.
        EXPECT_EQ(world[r][c], byValue[r][c]);
      }
    ms3d_vertex_t v{};
    v.position[0] = 0.5f;
    v.position[1] = -2;
    v.position[2] = 4;
    v.bone = static_cast<int8_t>(j);
    float cpu[3];
    m.TransformVertexNW(&v, cpu);
    // The CPU skin of a vertex bound to joint j must match the world joint matrix applied to the
    // point with w = 1.
    const dVector row = world.TransformVector(dVector(0.5f, -2, 4, 1));
    EXPECT_NEAR(row.x, cpu[0], 1e-4f);
    EXPECT_NEAR(row.y, cpu[1], 1e-4f);
    EXPECT_NEAR(row.z, cpu[2], 1e-4f);
  }
}

// ---- Joint matrices in the world ----

TEST(Ms3dJointMatrix, RestPoseIdentityAndRangeChecks) {
  TAV_Ms3d_model m;
  BuildSkeleton(m, {JointSpec{"a", "", {0.2f, 0.4f, -0.3f}, {5, 6, 7}, {}, {}}});
  // In the rest pose the model joint matrix is the identity, even with a non-zero rest rotation
  // and offset.
  const dMatrix id = TAV_MatrixGetModelJoint(&m, 0);
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) EXPECT_NEAR(id[r][c], r == c ? 1.0f : 0.0f, 1e-5f);

  // Scale 2 on the diagonal shows whether a failed call wrote to the matrix.
  dMatrix untouched(dVector(2, 0, 0, 0), dVector(0, 2, 0, 0), dVector(0, 0, 2, 0),
                    dVector(0, 0, 0, 1));
  EXPECT_FALSE(TAV_MatrixGetModelJoint(&m, 1, untouched));
  EXPECT_FALSE(TAV_MatrixGetModelJoint(&m, -1, untouched));
  EXPECT_FALSE(TAV_MatrixGetModelJoint(nullptr, 0, untouched));
  EXPECT_EQ(untouched[0][0], 2.0f);
  // The by-value form returns the identity for an out-of-range joint.
  const dMatrix fallback = TAV_MatrixGetModelJoint(&m, 3);
  EXPECT_EQ(fallback[0][0], 1.0f);
  EXPECT_EQ(fallback[3][0], 0.0f);

  const dMatrix place(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0),
                      dVector(0, 0, 0, 1));
  // The 9s show whether a failed call wrote to out.
  dVector out(9, 9, 9, 9);
  EXPECT_FALSE(TAV_MatrixGetModelJointPosition(&m, 1, place, out));
  EXPECT_FALSE(TAV_MatrixGetModelJointStaticPosition(&m, -1, place, out));
  EXPECT_EQ(out.x, 9.0f);
  // The static position is the rest offset (5, 6, 7) placed by the identity, with w 1.
  ASSERT_TRUE(TAV_MatrixGetModelJointStaticPosition(&m, 0, place, out));
  EXPECT_FLOAT_EQ(out.x, 5.0f);
  EXPECT_FLOAT_EQ(out.z, 7.0f);
  EXPECT_FLOAT_EQ(out.w, 1.0f);
  dMatrix moved = place;
  // The placement's translation of 10 on x adds to the joint's 5, giving 15.
  moved.posit = dVector(10, 0, 0, 1);
  ASSERT_TRUE(TAV_MatrixGetModelJointPosition(&m, 0, moved, out));
  EXPECT_FLOAT_EQ(out.x, 15.0f);
}
