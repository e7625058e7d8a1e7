// The rope without a window: the attach point and length, one hook request per press and the
// release height, the hook-zone test with overlapping zones, hooking behind the fade (rope box,
// joints, transport mass) and every way of unhooking giving the load its exact mass back, a load
// whose body goes while hooked, the damping of a rising, falling and sunk load, and lowering and
// raising the rescuer. A test world with a fixed box fuselage carrying the two rope joints, two
// box loads whose models have the hook and four sling joints, and a one-part mission.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "mission_kit.h"
#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "hud.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_rope_internal.h"
#include "physic_update.h"
#include "physic_world.h"
#include "startup.h"
#include "vehicles.h"

namespace {

float g_script[ACTION_COUNT] = {};

void ScriptReader(TAV_PlayerInputStateData* cell) {
  const int action = cell->index - 1;
  cell->value = action >= 0 && action < ACTION_COUNT ? g_script[action] : 0.0f;
}

constexpr int kLoadType = 7;
constexpr float kLoadMass = 23.5f;
constexpr float kHeliY = 40.0f;

// A box model with extra joints (name, comment, position).
struct JointDef {
  const char* name;
  const char* comment;
  float pos[3];
};
ms3dtest::Model BoxWithJoints(const float lo[3], const float hi[3], const JointDef* joints,
                              int count) {
  ms3dtest::Model m = tavtest::BoxModel(lo, hi, "box");
  m.joints.clear();
  for (int i = 0; i < count; i++) {
    ms3dtest::Joint j;
    j.name = joints[i].name;
    for (int k = 0; k < 3; k++) j.pos[k] = joints[i].pos[k];
    m.joints.push_back(j);
    if (joints[i].comment[0]) {
      m.comments = true;
      m.joint_comments.push_back({i, joints[i].comment, {}});
    }
  }
  for (auto& v : m.vertices) v.bone = 0;
  return m;
}

class Rope : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();

    const float hlo[3] = {-1, -0.5f, -2}, hhi[3] = {1, 0.5f, 2};
    const JointDef heli[] = {{"body", "", {0, 0, 0}},
                              {"hoist", "#rope", {0.8f, -0.5f, 0}},
                              {"hook", "#stuff_rope", {0, -0.5f, 0}}};
    ASSERT_TRUE(tavtest::LoadModel(m_model[0], BoxWithJoints(hlo, hhi, heli, 3), "heli.ms3d"));
    g_helicopter.source_model = &m_model[0];
    g_helicopter.body =
        new TAV_PhysicRigid(m_dynamicsWorld, &m_model[0], 0.0f, TAV_PHYSIC_BOX, At(0, kHeliY, 0));
    SetRopeLen(12.0f);
    SetRope(ROPE_ATTACH_CARGO);

    const float llo[3] = {-1, -1, -1}, lhi[3] = {1, 1, 1};
    const JointDef load[] = {{"hook", "", {0, 1, 0}},
                              {"s1", "", {-1, 1, -1}},
                              {"s2", "", {1, 1, -1}},
                              {"s3", "", {1, 1, 1}},
                              {"s4", "", {-1, 1, 1}}};
    ASSERT_TRUE(tavtest::LoadModel(b_model[kLoadType], BoxWithJoints(llo, lhi, load, 5), "load.ms3d"));
    g_building_data[kLoadType].mass = kLoadMass;
    MAXBUILDINGS = 3;
    // The hook point of load 0 lies one rope length under the hook joint: in the zone.
    MakeLoad(0, At(0, kHeliY - 0.5f - 12.0f - 1.0f, 0));
    MakeLoad(1, At(1.0f, kHeliY - 0.5f - 12.0f - 1.0f, 0));  // overlaps the same zone
    MakeLoad(2, At(40.0f, 5.0f, 0));                         // far away

    tavtest::MissionClear();
    tavtest::MissionParts(1);
    g_mission.part[0].target_max = 3;
    for (int t = 0; t < 3; t++) g_mission.part[0].target[t].target_object_index = t;
    g_mission_in_progress = true;

    input_ = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      input_->Assign(a, 0, ScriptReader);
      input_->SetIndex(a, 0, a + 1);
    }
    input_->SetStateEnabled(0, true);
    g_player_input = input_;
    for (float& v : g_script) v = 0.0f;
    CheckRope();  // the key is up: the latch is clear

    g_player_active = false;
    g_rope_type = ROPE_TYPE_CARGO;
    g_heli_rope_connect_zone = -1;
    g_mission_target_index = -1;
    g_timer = 5000;
    GameFadeClear();
  }

  void TearDown() override {
    RopeDelete();
    for (int b = 0; b < 3; b++) {
      delete g_physic_building[b].body;
      g_physic_building[b].body = nullptr;
    }
    MAXBUILDINGS = 0;
    delete g_helicopter.body;
    g_helicopter.body = nullptr;
    g_helicopter.source_model = nullptr;
    g_helicopter.rope_joint_index = -1;
    g_player_input = nullptr;
    delete input_;
    tavtest::MissionClear();
    g_mission_in_progress = false;
    m_dynamicsWorld = nullptr;
    world_.reset();
    m_model[0].Unload(0);
    b_model[kLoadType].Unload(0);
    g_actor_source[0].Unload(0);
    GameFadeClear();
  }

  static dMatrix At(float x, float y, float z) { return tavtest::At(x, y, z); }

  void MakeLoad(int b, const dMatrix& m) {
    building[b].type = kLoadType;
    building[b].used = 1;
    g_physic_building[b].mass = kLoadMass;
    g_physic_building[b].body =
        new TAV_PhysicRigid(m_dynamicsWorld, &b_model[kLoadType], kLoadMass, TAV_PHYSIC_BOX, m);
  }
  btRigidBody* Load(int b) { return g_physic_building[b].body->body; }
  static float Mass(btRigidBody* body) { return 1.0f / body->getInvMass(); }
  void Hook(int target) {
    g_heli_rope_connect_zone = target;
    RopeFadeAction(GAME_FADE_ACTION_ROPE_CONNECT);
  }
  void PressRope() {
    g_script[ACTION_ROPE] = 1.0f;
    CheckRope();
    g_script[ACTION_ROPE] = 0.0f;
    CheckRope();
  }
  static bool InWorld(btTypedConstraint* c) {
    for (int i = 0; i < m_dynamicsWorld->getNumConstraints(); i++)
      if (m_dynamicsWorld->getConstraint(i) == c) return true;
    return false;
  }

  std::unique_ptr<tavtest::PhysicWorld> world_;
  TAV_PlayerInput* input_ = nullptr;
};

TEST_F(Rope, AttachPointAndLength) {
  struct Case {
    int kind;
    int joint;
    float radius;
  };
  const Case cases[] = {{ROPE_ATTACH_HOIST, 1, 0.035f}, {ROPE_ATTACH_CARGO, 2, 0.055f},
                        {2, -1, 0.055f}, {-1, -1, 0.055f}};
  for (const Case& c : cases) {
    SetRope(c.kind);
    EXPECT_EQ(g_helicopter.rope_joint_index, c.joint) << c.kind;
    EXPECT_FLOAT_EQ(g_helicopter.rope_radius, c.radius) << c.kind;
  }
  SetRopeLen(20.0f);
  EXPECT_FLOAT_EQ(g_rope_len, 20.0f);
  EXPECT_FLOAT_EQ(g_joint_position_a.y, 10.0f);
  EXPECT_FLOAT_EQ(g_joint_position_b.y, -10.0f);
}

TEST_F(Rope, HookZonePicksTheHighestIndexAndFollowsTheLength) {
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, 1);  // targets 0 and 1 both qualify
  g_mission.part[0].target[1].done = 1;
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, 0);
  g_mission.part[0].target[0].target_object_index = MAXBUILDINGS;  // out of range: skipped
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, -1);
  g_mission.part[0].target[0].target_object_index = 0;

  // The zone test uses a new length at once: the point one rope length above the hook point must
  // lie within 2 x 3 units of the attach point.
  SetRopeLen(17.9f);
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, 0);
  SetRopeLen(18.1f);
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, -1);
  SetRopeLen(12.0f);

  struct Case {
    const char* what;
    void (*change)();
    void (*undo)();
  };
  const Case cases[] = {
      {"no mission", [] { g_mission_in_progress = false; }, [] { g_mission_in_progress = true; }},
      {"no part", [] { g_mission.part_index = 1; }, [] { g_mission.part_index = 0; }},
      {"no rope joint", [] { g_helicopter.rope_joint_index = -1; }, [] { SetRope(1); }},
      {"static type", [] { g_building_data[kLoadType].mass = 0; },
       [] { g_building_data[kLoadType].mass = kLoadMass; }},
  };
  for (const Case& c : cases) {
    c.change();
    RopeConnectZoneTest();
    EXPECT_EQ(g_heli_rope_connect_zone, -1) << c.what;
    c.undo();
  }
  RopeConnectZoneTest();
  EXPECT_EQ(g_heli_rope_connect_zone, 0);
}

TEST_F(Rope, OneRequestPerPressAndTheReleaseHeight) {
  g_heli_rope_connect_zone = 0;
  g_script[ACTION_ROPE] = 1.0f;
  CheckRope();
  EXPECT_EQ(g_game_fade_status, 1);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_ROPE_CONNECT);
  EXPECT_FLOAT_EQ(g_game_fade_speed, 0.05f);
  GameFadeClear();
  for (int i = 0; i < 5; i++) CheckRope();  // held
  EXPECT_EQ(g_game_fade_status, 0);
  g_script[ACTION_ROPE] = 0.0f;
  CheckRope();
  PressRope();
  EXPECT_EQ(g_game_fade_status, 1);

  // Nothing hooked and no zone: nothing.
  GameFadeClear();
  g_heli_rope_connect_zone = -1;
  PressRope();
  EXPECT_EQ(g_game_fade_status, 0);

  // Hooked: released up to rope length + 40 over the ground or the sea.
  Hook(0);
  ASSERT_NE(g_physic_target_rope_joint, nullptr);
  g_heli_rope_connect_zone = -1;
  g_player_active = false;
  g_heli_add_rot_accelerate = 20.0f;  // the console speaks to a pilot with the rotor running
  snprintf(text[12].ingame, sizeof(text[12].ingame), "%s", "too high to release");
  struct Case {
    float y, land;
    bool release;
  };
  const Case cases[] = {{62.0f, 10.0f, true}, {62.01f, 10.0f, false}, {52.0f, -30.0f, true},
                        {52.01f, -30.0f, false}};
  for (const Case& c : cases) {
    GameFadeClear();
    for (auto& line : console) line.text[0] = 0;
    vehicle[0].posit[1] = c.y;
    vehicle[0].land_height = c.land;
    PressRope();
    EXPECT_EQ(g_game_fade_status, c.release ? 1 : 0) << c.y << " " << c.land;
    bool said = false;
    for (auto& line : console) said |= strstr(line.text, "too high to release") != nullptr;
    EXPECT_EQ(said, !c.release) << c.y << " " << c.land;
    if (c.release) {
      EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_ROPE_RELEASE);
    }
  }
  g_heli_add_rot_accelerate = 0.0f;
}

TEST_F(Rope, HookingBuildsTheJointsAndReleaseRestoresTheExactMass) {
  ASSERT_FLOAT_EQ(Mass(Load(0)), kLoadMass);
  Hook(0);
  ASSERT_NE(g_physic_rope_alt, nullptr);
  ASSERT_NE(g_joint_rope_alt, nullptr);
  ASSERT_NE(g_physic_target_rope_joint, nullptr);
  btRigidBody* box = g_physic_rope_alt->body;
  const btBoxShape* shape = static_cast<const btBoxShape*>(box->getCollisionShape());
  EXPECT_NEAR(shape->getHalfExtentsWithMargin().y(), 6.0f, 1e-4);
  EXPECT_FLOAT_EQ(Mass(box), 10.0f);
  EXPECT_TRUE(box->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE);
  EXPECT_TRUE(box->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_TRUE(InWorld(g_joint_rope_alt));
  EXPECT_TRUE(InWorld(g_physic_target_rope_joint));
  EXPECT_EQ(&g_physic_target_rope_joint->getRigidBodyA(), Load(0));
  EXPECT_EQ(&g_physic_target_rope_joint->getRigidBodyB(), box);
  EXPECT_EQ(&g_joint_rope_alt->getRigidBodyB(), g_helicopter.body->body);
  btVector3 lo, hi;
  g_joint_rope_alt->getAngularLowerLimit(lo);
  g_joint_rope_alt->getAngularUpperLimit(hi);
  EXPECT_FLOAT_EQ(lo.x(), -1.0f);
  EXPECT_FLOAT_EQ(lo.y(), 0.0f);
  EXPECT_FLOAT_EQ(hi.z(), 1.0f);
  EXPECT_FLOAT_EQ(Mass(Load(0)), 100.0f);
  EXPECT_EQ(g_mission_target_index, 0);
  EXPECT_EQ(g_helicopter.hook_time, 5000u);

  // The load hangs: a few seconds of frames keep the hook point near the box's lower end.
  for (int i = 0; i < 120; i++) world_->Frame();
  dVector hook, end;
  ASSERT_TRUE(TAV_PhysicBodyGetJointPosition(Load(0), 0, hook));
  end = TAV_PhysicBodyGetMatrix(box).TransformVector(g_joint_position_b);
  EXPECT_LT(TAV_GetDist(hook, end), 0.2f);

  // A second connect does nothing while the rope exists.
  TAV_PhysicRigid* before = g_physic_rope_alt;
  Hook(1);
  EXPECT_EQ(g_physic_rope_alt, before);
  EXPECT_FLOAT_EQ(Mass(Load(1)), kLoadMass);

  RopeFadeAction(GAME_FADE_ACTION_ROPE_RELEASE);
  EXPECT_EQ(Mass(Load(0)), kLoadMass);
  EXPECT_EQ(g_physic_rope_alt, nullptr);
  EXPECT_EQ(g_joint_rope_alt, nullptr);
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
}

TEST_F(Rope, EveryUnhookRestoresTheLoadsOwnMass) {
  struct Case {
    const char* what;
    void (*unhook)();
  };
  const Case cases[] = {
      {"release", [] { RopeFadeAction(GAME_FADE_ACTION_ROPE_RELEASE); }},
      {"rope delete (reset, passenger step)", [] { RopeDelete(); }},
      {"rope free", [] { RopeFree(); }},
      {"rescuer up", [] { RopeFadeAction(GAME_FADE_ACTION_RESCUER_UP); }},
  };
  for (const Case& c : cases) {
    Hook(0);
    ASSERT_NE(g_physic_target_rope_joint, nullptr) << c.what;
    ASSERT_FLOAT_EQ(Mass(Load(0)), 100.0f);
    c.unhook();
    EXPECT_EQ(Mass(Load(0)), kLoadMass) << c.what;
    EXPECT_EQ(g_physic_target_rope_joint, nullptr) << c.what;
    EXPECT_EQ(g_physic_rope_alt, nullptr) << c.what;
    EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0) << c.what;
    world_->Frame();
  }
}

TEST_F(Rope, ConnectNeedsPilotAboardARopeJointAndAZone) {
  struct Case {
    const char* what;
    bool on_foot;
    int zone;
    int joint_kind;
    int16_t type;
  };
  const Case cases[] = {{"on foot", true, 0, 1, 3},
                        {"no zone", false, -1, 1, 3},
                        {"no rope joint", false, 0, 2, 3},
                        {"other rope type", false, 0, 1, 2}};
  for (const Case& c : cases) {
    g_player_active = c.on_foot;
    g_rope_type = c.type;
    SetRope(c.joint_kind);
    g_heli_rope_connect_zone = c.zone;
    RopeFadeAction(GAME_FADE_ACTION_ROPE_CONNECT);
    EXPECT_EQ(g_physic_rope_alt, nullptr) << c.what;
    EXPECT_EQ(g_physic_target_rope_joint, nullptr) << c.what;
  }
  // A zone whose load cannot hang (a type without joints) leaves the box without a load.
  g_player_active = false;
  g_rope_type = ROPE_TYPE_CARGO;
  SetRope(ROPE_ATTACH_CARGO);
  g_mission.part[0].target[0].target_object_index = 2;
  b_model[kLoadType + 1].Unload(0);
  building[2].type = kLoadType + 1;
  g_building_data[kLoadType + 1].mass = 5.0f;
  Hook(0);
  EXPECT_NE(g_physic_rope_alt, nullptr);
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  building[2].type = kLoadType;
}

TEST_F(Rope, ALoadDeletedWhileHookedLeavesNoJointBehind) {
  Hook(0);
  ASSERT_NE(g_physic_target_rope_joint, nullptr);
  // The load's owner deletes its body (a mission step removing its objects).
  delete g_physic_building[0].body;
  g_physic_building[0].body = nullptr;
  world_->Frame();
  RopeUpdate();
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  EXPECT_NE(g_physic_rope_alt, nullptr);  // the rope itself stays
  for (int i = 0; i < 10; i++) {
    world_->Frame();
    RopeUpdate();
    CheckRope();
    RopeConnectZoneTest();
  }
  RopeDelete();
  EXPECT_EQ(g_physic_rope_alt, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
  // Straight to a delete without a frame between works as well.
  Hook(1);
  ASSERT_NE(g_physic_target_rope_joint, nullptr);
  delete g_physic_building[1].body;
  g_physic_building[1].body = nullptr;
  RopeDelete();
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  EXPECT_EQ(g_physic_rope_alt, nullptr);
}

TEST_F(Rope, DampingWhileRisingFallingAndUnderTheSea) {
  Hook(0);
  btRigidBody* load = Load(0);
  auto at_height = [&](float y) {
    dMatrix m = TAV_PhysicBodyGetMatrix(load);
    m.posit.y = y;
    TAV_PhysicBodySetMatrix(load, m);
    load->setLinearVelocity(btVector3(1, 2, 3));
    load->setAngularVelocity(btVector3(4, 5, 6));
    RopeUpdate();
    return std::make_pair(load->getLinearVelocity(), load->getAngularVelocity());
  };
  at_height(20.0f);  // the previous height is now 20
  struct Case {
    float y;
    float f;        // sea factor
    bool vertical;  // vertical speed damped too
  };
  const Case cases[] = {{21.0f, 1.0f, true},   // rising
                        {21.0f, 1.0f, true},   // level
                        {15.0f, 1.0f, false},  // falling: keeps its vertical speed
                        {-2.0f, 0.8f, false},  // falling into the sea
                        {-1.0f, 0.8f, true}};  // rising under the sea
  for (const Case& c : cases) {
    const auto [v, w] = at_height(c.y);
    const float k = 0.975f * c.f;
    EXPECT_NEAR(v.x(), 1.0f * k, 1e-5) << c.y;
    EXPECT_NEAR(v.y(), c.vertical ? 2.0f * k : 2.0f, 1e-5) << c.y;
    EXPECT_NEAR(v.z(), 3.0f * k, 1e-5) << c.y;
    EXPECT_NEAR(w.x(), 4.0f * 0.95f * c.f, 1e-5) << c.y;
    EXPECT_NEAR(w.z(), 6.0f * 0.95f * c.f, 1e-5) << c.y;
  }
}

TEST_F(Rope, RescuerDownAndUp) {
  const float lo[3] = {-0.3f, 0, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
  ASSERT_TRUE(tavtest::LoadModel(g_actor_source[0], tavtest::BoxModel(lo, hi, "man"), "man.ms3d"));
  g_mission.part[0].actor_hero_index = 0;
  SetRope(ROPE_ATTACH_HOIST);
  g_helicopter.hoist_len = 3.0f;
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_DOWN);
  ASSERT_NE(g_physic_rope_alt, nullptr);
  btRigidBody* box = g_physic_rope_alt->body;
  // Ray queries see the hoist rope; it carries no contact response.
  EXPECT_FALSE(box->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE);
  EXPECT_TRUE(box->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_TRUE(g_helicopter.rescuer.in_world);
  EXPECT_TRUE(g_helicopter.rescuer.visible);
  EXPECT_GT(g_helicopter.rescuer.model.GetNumVertices(), 0u);
  EXPECT_FLOAT_EQ(g_helicopter.hoist_len, 0.0f);
  EXPECT_EQ(g_physic_target_rope_joint, nullptr);
  // A second lowering does nothing while the box exists.
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_DOWN);
  EXPECT_EQ(g_physic_rope_alt->body, box);

  // The box swings damped while the rescuer hangs.
  box->setAngularVelocity(btVector3(1, 2, 3));
  RopeUpdate();
  EXPECT_NEAR(box->getAngularVelocity().y(), 2.0f * 0.85f, 1e-5);

  g_helicopter.passenger.in_world = 1;
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_UP);
  EXPECT_EQ(g_physic_rope_alt, nullptr);
  EXPECT_EQ(g_joint_rope_alt, nullptr);
  EXPECT_FALSE(g_helicopter.rescuer.in_world);
  EXPECT_FALSE(g_helicopter.passenger.in_world);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
}

}  // namespace
