// Actors: cloning and freeing, animation switches on the shared animation sets (random start
// frames, restarts, loop flags), the move state, crouching and hurrying under a turning rotor, the
// rotor test, heading toward the pilot and released actors leaving the world.
#include <gtest/gtest.h>

#include <memory>

#include "mission_kit.h"
#include "missions.h"
#include "missions_run.h"
#include "ms3d_builder.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "vehicles.h"

namespace {

// A person: a box skinned to one joint; the animation sets share its skeleton, 30 frames each.
ms3dtest::Model Person(int frames) {
  const float lo[3] = {-0.3f, 0, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
  ms3dtest::Model m = tavtest::BoxModel(lo, hi, "man");
  m.total_frames = frames;
  m.fps = 15;
  if (frames > 0) {
    m.joints[0].rot_keys = {{0, {0, 0, 0}}, {frames / 15.0f, {0, 1, 0}}};
  }
  return m;
}

class Actors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tavtest::LoadModel(g_actor_source[0], Person(0), "actor_man.ms3d"));
    for (int i = 0; i < 26; i++)
      ASSERT_TRUE(tavtest::LoadModel(g_actor_animation_source[i], Person(30),
                                     "actor_set" + std::to_string(i) + ".ms3d"));
  }
  static void TearDownTestSuite() {
    g_actor_source[0].Unload(0);
    for (auto& m : g_actor_animation_source) m.Unload(0);
  }
  void SetUp() override {
    cam.x = cam.y = cam.z = 0;
    g_rt = 1.0f;
    devmode = false;
    TAV_global_state[72] = 0;
    g_heli_add_rot_accelerate = 0;
    ActorClone(&a, &g_actor_source[0]);
    a.in_world = a.visible = 1;
  }
  void TearDown() override {
    ActorFree(&a);
    devmode = false;
    TAV_global_state[72] = 0;
  }
  // Holds the developer rotor key: the rotor test says yes without a rotor.
  void UnderRotor(bool on) {
    devmode = on;
    TAV_global_state[72] = on ? 1 : 0;
  }
  TAV_Actor a;
};

TEST_F(Actors, CloneOwnsItsCopyAndFreesWhatItHeld) {
  EXPECT_EQ(a.anim, -1);
  ASSERT_GT(a.model.num_vertices, 0u);
  EXPECT_NE(a.model.vertices, g_actor_source[0].vertices);
  // A second clone releases the first (the leak checker watches this).
  ActorSetAnimation(&a, 2);
  ActorClone(&a, &g_actor_source[0]);
  EXPECT_EQ(a.anim, -1);
  EXPECT_GT(a.model.num_vertices, 0u);
  ActorFree(&a);
  EXPECT_EQ(a.model.num_vertices, 0u);
  EXPECT_FALSE(a.in_world);
  g_actor_source[0].Unload(0);  // the source goes first at level change: the clone stands alone
  ActorClone(&a, &g_actor_source[0]);
  EXPECT_EQ(a.model.num_vertices, 0u);
  ASSERT_TRUE(tavtest::LoadModel(g_actor_source[0], Person(0), "actor_man.ms3d"));
}

TEST_F(Actors, AnimationSwitches) {
  ActorSetAnimation(&a, -1);
  EXPECT_EQ(a.anim, -1);
  ActorSetAnimation(&a, 30);
  EXPECT_EQ(a.anim, -1);
  ActorSetAnimation(&a, 2);
  EXPECT_EQ(a.anim, 2);
  EXPECT_FLOAT_EQ(a.model.GetCurrentFrame(), 0);
  EXPECT_TRUE(g_actor_animation_source[2].loop_animation);
  a.model.UpdateAnimation(1.0f, 20.0f);
  const float later = a.model.GetCurrentFrame();
  EXPECT_GT(later, 0);
  // The two-argument form does nothing for the animation playing; the loop form restarts it.
  ActorSetAnimation(&a, 2);
  EXPECT_FLOAT_EQ(a.model.GetCurrentFrame(), later);
  ActorSetAnimation(&a, 2, false);
  EXPECT_FLOAT_EQ(a.model.GetCurrentFrame(), 0);
  ActorSetAnimation(&a, 5, false);
  EXPECT_EQ(a.anim, 5);
  EXPECT_FALSE(g_actor_animation_source[5].loop_animation);
  ActorSetAnimation(&a, 5, true);  // same animation: a restart, the loop flag unchanged
  EXPECT_FALSE(g_actor_animation_source[5].loop_animation);
}

TEST_F(Actors, HelpAnimationsStartAtARandomFrame) {
  for (int anim : {1, 10, 11}) {
    SCOPED_TRACE(anim);
    bool other = false;
    for (int i = 0; i < 40; i++) {
      ActorSetAnimation(&a, 0);
      ActorSetAnimation(&a, anim);
      const float f = a.model.GetCurrentFrame();
      EXPECT_GE(f, 0);
      EXPECT_LE(f, 29);
      EXPECT_FLOAT_EQ(f, static_cast<float>(static_cast<int>(f)));
      other = other || f != 0;
    }
    EXPECT_TRUE(other);
  }
}

TEST_F(Actors, MoveFollowsTheAnimationClass) {
  const struct {
    int anim, move;
  } cases[] = {{2, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {3, 2}, {20, 2},
               {21, 2}, {0, 0}, {22, 0}, {4, 0}, {-1, 0}};
  for (const auto& c : cases) {
    ActorUpdateMove(&a, c.anim);
    EXPECT_EQ(a.move, c.move) << c.anim;
  }
}

TEST_F(Actors, MovingPeopleHurryUnderTheRotorAndComeBack) {
  a.actor_walk = 16;
  a.actor_run = 20;
  const struct {
    int from, under, clear;
  } cases[] = {{2, 17, 16}, {16, 17, 16}, {3, 21, 20}, {20, 21, 20}, {18, 19, 18}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    ActorSetAnimation(&a, c.from);
    ActorUpdateAnimUpRotor(&a, true);
    EXPECT_EQ(a.anim, c.under);
    ActorUpdateAnimUpRotor(&a, false);
    EXPECT_EQ(a.anim, c.clear);
  }
}

TEST_F(Actors, StandingPeopleCrouchUnlessBusy) {
  TAV_Actor& s = g_actor[0];
  ActorClone(&s, &g_actor_source[0]);
  s.in_world = s.visible = 1;
  s.move = 0;
  for (int busy : {4, 5, 6, 13, 15}) {
    ActorSetAnimation(&s, busy);
    UnderRotor(true);
    ActorUpdate();
    EXPECT_EQ(s.anim, busy);
  }
  s.anim_base = 12;
  ActorSetAnimation(&s, 12);
  ActorUpdate();
  EXPECT_EQ(s.anim, 22);
  UnderRotor(false);
  ActorUpdate();
  EXPECT_EQ(s.anim, 12);
  ActorFree(&s);
}

TEST_F(Actors, RotorTestAgainstTheTurningRotors) {
  EXPECT_FALSE(ActorHeliUpRotorCollision(dVector(0, 0, 0, 1)));
  UnderRotor(true);
  EXPECT_TRUE(ActorHeliUpRotorCollision(dVector(0, 0, 0, 1)));
  UnderRotor(false);

  tavtest::PhysicWorld world;
  auto rotor = tavtest::MakeSphere(world, 1.0f, 1.0f, tavtest::At(0, 5, 0));
  btHingeConstraint hinge(*rotor->body, btVector3(0, 0, 0), btVector3(0, 1, 0));
  g_helicopter.up_rotor = rotor.get();
  g_helicopter.up_rotor_joint = &hinge;
  m_model[1].radius_origin = 2.5f;  // a rotor disc of radius 5
  g_heli_add_rot_accelerate = 20;
  EXPECT_TRUE(ActorHeliUpRotorCollision(dVector(0, 0, 0, 1)));
  EXPECT_FALSE(ActorHeliUpRotorCollision(dVector(0, 0, 6, 1)));
  g_heli_add_rot_accelerate = 0;  // a rotor at rest is no danger
  EXPECT_FALSE(ActorHeliUpRotorCollision(dVector(0, 0, 0, 1)));
  g_heli_add_rot_accelerate = 20;
  g_helicopter.up_rotor_joint = nullptr;  // torn off
  EXPECT_FALSE(ActorHeliUpRotorCollision(dVector(0, 0, 0, 1)));
  g_heli_add_rot_accelerate = 0;
  g_helicopter.up_rotor = nullptr;
  m_model[1].radius_origin = 0;
}

TEST_F(Actors, LookingActorFacesThePilot) {
  tavtest::PhysicWorld world;
  auto pilot = tavtest::MakeSphere(world, 0.5f, 0, tavtest::At(10, 0, 0));
  g_physic_player = pilot.get();
  a.look = 1;
  a.yaw = 0;
  ActorUpdate(&a);
  EXPECT_NEAR(a.yaw, 90.0f, 1e-3);
  g_physic_player = nullptr;
  a.yaw = 33;
  ActorUpdate(&a);  // nobody to look at: the heading stays
  EXPECT_FLOAT_EQ(a.yaw, 33);
}

// A person of a boarding part who has walked up to the helicopter idles: the idle set runs on
// instead of starting over every frame (which froze the pose), and a crouch under the turning
// rotor is not swapped for it.
TEST_F(Actors, AnArrivedPersonIdlesWithoutRestartingTheSet) {
  tavtest::PhysicWorld world;
  auto heli = tavtest::MakeSphere(world, 1.0f, 0, tavtest::At(0, 0, 0));
  TAV_PhysicRigid* saved_body = g_helicopter.body;
  const float saved_dist = vehicle[0].camera_dist;
  g_helicopter.body = heli.get();
  vehicle[0].camera_dist = 20.0f;  // people stop within 5 units of it
  tavtest::MissionClear();
  tavtest::MissionParts(1);
  game_missions_part_t& p = g_mission.part[0];
  p.type = MISSION_PART_PICKUP;
  p.actor = 1;
  p.target_actor_action = 1;
  p.target_max = 1;
  game_missions_actor_t record;
  record.actor_index = 0;
  p.target[0].target_actor_assign = &record;
  p.target[0].target_actor_max = 1;
  g_mission.target_index = 0;  // the helicopter stands in the zone
  g_mission_in_progress = true;
  TAV_Actor& s = g_actor[0];
  ActorClone(&s, &g_actor_source[0]);
  s.in_world = s.visible = 1;
  s.posit = dVector(3, 0, 0, 1);
  ActorSetAnimation(&s, 2);
  ActorUpdateMove(&s, 2);
  auto frame = [&] {
    MissionActorUpdate();
    ActorUpdate(&s);
  };
  frame();
  EXPECT_EQ(s.anim, 0);
  EXPECT_EQ(s.move, 0);
  const float first = s.model.GetCurrentFrame();
  for (int i = 0; i < 10; i++) frame();
  EXPECT_EQ(s.anim, 0);
  EXPECT_GT(s.model.GetCurrentFrame(), first + 5.0f);
  ActorSetAnimation(&s, 22);  // crouched under the rotor
  frame();
  EXPECT_EQ(s.anim, 22);
  p.target[0].target_actor_assign = nullptr;
  p.target[0].target_actor_max = 0;
  tavtest::MissionClear();
  g_mission_in_progress = false;
  g_helicopter.body = saved_body;
  vehicle[0].camera_dist = saved_dist;
  ActorFree(&s);
}

TEST_F(Actors, ReleasedActorsLeaveBeyond250) {
  a.posit = dVector(251, 0, 0, 1);
  ActorUpdate(&a);
  EXPECT_TRUE(a.in_world);
  a.released = 1;
  ActorUpdate(&a);
  EXPECT_FALSE(a.in_world);
  EXPECT_FALSE(a.visible);
}

TEST_F(Actors, CopyClonesTheModel) {
  TAV_Actor b;
  a.posit = dVector(1, 2, 3, 1);
  a.flare_delay = 4000;
  ActorSetAnimation(&a, 3);
  ActorCopy(&b, &a);
  EXPECT_EQ(b.anim, 3);
  EXPECT_EQ(b.flare_delay, 4000);
  EXPECT_FLOAT_EQ(b.posit.z, 3);
  EXPECT_NE(b.model.vertices, a.model.vertices);
  EXPECT_EQ(b.model.num_vertices, a.model.num_vertices);
  ActorFree(&b);
}

}  // namespace
