// The extra aircraft: the "plane.ini" keyword reader (every keyword, line ends, keyword order),
// the part slots with their hinges and their release, the definition missing or unusable, the
// reset, engine and throttle, the ceiling band, the crash threshold, the drawn-only part placement
// and the chase camera views. Models come from the MS3D test builder; the world steps like the
// game's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "dlc.h"
#include "flares.h"
#include "menu.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

float g_script[ACTION_COUNT] = {};
void ScriptReader(TAV_PlayerInputStateData* cell) {
  int action = cell->index - 1;
  cell->value = action >= 0 && action < ACTION_COUNT ? g_script[action] : 0.0f;
}

const float kGround = TERRAIN_FLAT_HEIGHT;

// The record back to its start values (it holds a model, so it is not assignable).
void FreshPlane() {
  TAV_FreePlaneObject(&g_plane_object);
  TAV_PlaneObject& p = g_plane_object;
  p.engine_on = p.autohover = p.braking = p.crash = 0;
  p.collision = 0;
  for (float* f : {&p.speed_max, &p.maximum_height_beg, &p.maximum_height_end, &p.air_resistance,
                   &p.manual_brake, &p.contact_brake, &p.rudder_angular_up,
                   &p.rudder_angular_right, &p.engine_accelerate, &p.autohover_speed_angular_up,
                   &p.autohover_speed_angular_right, &p.angular_front_multiplier,
                   &p.angular_right_multiplier, &p.angular_up_multiplier,
                   &p.linear_front_multiplier, &p.fuel, &p.fuel_max, &p.fuel_consumption,
                   &p.chemical_max, &p.thrust, &p.throttle, &p.roll_input, &p.yaw_input,
                   &p.pitch_input, &p.speed, &p.engine_spool, &p.mass, &p.door_radius})
    *f = 0;
  p.chemical_joint = p.door0_joint = p.door1_joint = -1;
  p.smoke_time = 0;
  p.start_matrix = tavtest::At(0, 30, 0);
}

class PlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = tavtest::MakeTempSubdir("plane" + std::to_string(n++));
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    // The airframe: a 4 x 1 x 2 box with the part joints, the doors and the chemical tank.
    const float lo[3] = {-2, -0.5f, -1}, hi[3] = {2, 0.5f, 1};
    ms3dtest::Model body = tavtest::BoxModel(lo, hi, "hull");
    auto joint = [&body](const char* name, float x, float y, float z) {
      ms3dtest::Joint j;
      j.name = name;
      j.pos[0] = x;
      j.pos[1] = y;
      j.pos[2] = z;
      body.joints.push_back(j);
    };
    joint("prop", 2.5f, 0.1f, 0.2f);    // 1
    joint("#door0", 0, 0, 1.2f);        // 2
    joint("#door1", 0, 0, -1.2f);       // 3
    joint("tank", 0, -0.5f, 0);         // 4
    body.comments = true;
    body.joint_comments.push_back({2, "2.5", {}});
    body.joint_comments.push_back({4, "#chemical", {}});
    ASSERT_TRUE(ms3dtest::Write(dir_ + "plane.ms3d", body));
    const float plo[3] = {-0.2f, -0.2f, -0.2f}, phi[3] = {0.2f, 0.2f, 0.2f};
    ASSERT_TRUE(ms3dtest::Write(dir_ + "part.ms3d", tavtest::BoxModel(plo, phi)));
    ASSERT_TRUE(tavtest::WriteFile(dir_ + "plane_phy.ini",
                                   "#linear_speed 1\n#linear_fforce 1000\n#angular_speed 1\n"
                                   "#angular_fforce 1000\n#linear_speed_right 1\n"));
    FreshPlane();
    g_rt = 1.0f;
    g_timer = 1000;
    g_player_active = false;
    g_steer_type = 0;
    g_camera_view = 0;
    g_keyboard_sensitive = 1.0f;
    input_ = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      input_->Assign(a, 0, ScriptReader);
      input_->SetIndex(a, 0, a + 1);
    }
    input_->SetStateEnabled(0, true);
    saved_input_ = g_player_input;
    g_player_input = input_;
    for (float& v : g_script) v = 0;
    for (unsigned char& k : TAV_global_state) k = 0;
    ResetFlares();
  }
  void TearDown() override {
    TAV_FreePlaneObject(&g_plane_object);
    g_plane_object.model.Unload(0);
    g_player_input = saved_input_;
    delete input_;
    ground_.reset();
    m_dynamicsWorld = nullptr;
    world_.reset();
    DLC_AirplaneFreeList();
  }

  // Header lines that give a usable aircraft, then the test's own lines.
  std::string Header(const std::string& more = "") {
    return "#mass 900\n#collision BOX\n#model " + dir_ + "plane.ms3d\n#fuel_max 50\n" + more;
  }
  bool Read(const std::string& text) {
    EXPECT_TRUE(tavtest::WriteFile(dir_ + "plane.ini", text));
    return TAV_LoadPlaneData((dir_ + "plane.ini").c_str(), &g_plane_object);
  }
  // The whole build as the level start makes it, from the test folder.
  void Build(const std::string& text) {
    ASSERT_TRUE(tavtest::WriteFile(dir_ + "plane.ini", text));
    TAV_InitPlaneObject(&g_plane_object, dir_.c_str(), 0, tavtest::At(0, 30, 0));
  }
  void Ground() {
    ground_ = tavtest::MakeBox(m_dynamicsWorld, btVector3(200, 1, 200), 0,
                               tavtest::At(0, kGround - 1, 0));
  }
  int Objects() const { return m_dynamicsWorld->getNumCollisionObjects() - (ground_ ? 1 : 0); }
  int Constraints() const { return m_dynamicsWorld->getNumConstraints(); }
  std::string Part(int i, const char* joint = "prop") {
    return "#part_model " + std::to_string(i) + " " + dir_ + "part.ms3d " + joint + "\n";
  }

  // The content list names the test folder as its only aeroplane.
  void ListThisFolder() {
    DLC_AirplaneFreeList();
    std::string line = "#plane " + dir_;
    ASSERT_TRUE(DLC_AirplaneGetList(&line[0], (int)line.size()));
    g_heli_dlc.selected = 0;
  }

  std::string dir_;
  std::unique_ptr<tavtest::PhysicWorld> world_;
  std::unique_ptr<TAV_PhysicRigid> ground_;
  TAV_PlayerInput* input_ = nullptr;
  TAV_PlayerInput* saved_input_ = nullptr;
};

// ---- keyword file

TEST_F(PlaneTest, EveryKeywordAnyCaseAndEveryLineEnd) {
  struct {
    const char* key;
    float TAV_PlaneObject::*field;
  } table[] = {{"#speed_max", &TAV_PlaneObject::speed_max},
               {"#MAXIMUM_HEIGHT_BEG", &TAV_PlaneObject::maximum_height_beg},
               {"#maximum_height_end", &TAV_PlaneObject::maximum_height_end},
               {"#Air_Resistance", &TAV_PlaneObject::air_resistance},
               {"#manual_brake", &TAV_PlaneObject::manual_brake},
               {"#contact_brake", &TAV_PlaneObject::contact_brake},
               {"#rudder_angular_up", &TAV_PlaneObject::rudder_angular_up},
               {"#rudder_angular_right", &TAV_PlaneObject::rudder_angular_right},
               {"#engine_accelerate", &TAV_PlaneObject::engine_accelerate},
               {"#autohover_speed_angular_up", &TAV_PlaneObject::autohover_speed_angular_up},
               {"#autohover_speed_angular_right", &TAV_PlaneObject::autohover_speed_angular_right},
               {"#angular_front_multiplier", &TAV_PlaneObject::angular_front_multiplier},
               {"#angular_right_multiplier", &TAV_PlaneObject::angular_right_multiplier},
               {"#angular_up_multiplier", &TAV_PlaneObject::angular_up_multiplier},
               {"#linear_front_multiplier", &TAV_PlaneObject::linear_front_multiplier},
               {"#mass", &TAV_PlaneObject::mass},
               {"#fuel_max", &TAV_PlaneObject::fuel_max},
               {"#fuel_consumption", &TAV_PlaneObject::fuel_consumption},
               {"#chemical_max", &TAV_PlaneObject::chemical_max}};
  const char* ends[] = {"\n", "\r\n", "\xff"};
  std::string text = "#name \"Trainer P1\"\n";
  int i = 0;
  for (auto& row : table) {
    text += std::string(row.key) + " " + std::to_string(i + 1) + ".5" + ends[i % 3];
    i++;
  }
  // Ignored: a one-character line, a blank line, a keyword without its value, a part line without slots,
  // an unknown keyword.
  text += "#\n   \n#speed_max\n#part_rot 0 1 2 3\n#wings 4\n#collision sphere";  // no final newline
  ASSERT_TRUE(Read(text));
  i = 0;
  for (auto& row : table) {
    EXPECT_FLOAT_EQ(g_plane_object.*row.field, i + 1.5f) << row.key;
    i++;
  }
  ASSERT_NE(g_plane_object.name, nullptr);
  EXPECT_STREQ(g_plane_object.name, "Trainer P1");
  EXPECT_EQ(g_plane_object.collision, TAV_PHYSIC_SPHERE);
  EXPECT_EQ(g_plane_object.part, nullptr);
  EXPECT_FALSE(TAV_LoadPlaneData((dir_ + "missing.ini").c_str(), &g_plane_object));
}

TEST_F(PlaneTest, MassAndCollisionMustComeBeforeTheModel) {
  struct {
    std::string text;
    float inverse_mass;
  } cases[] = {
      {"#mass 900\n#collision BOX\n#model " + dir_ + "plane.ms3d\n", 1.0f / 900},
      // The body is made when "#model" is read: a mass given later is too late (static body).
      {"#collision BOX\n#model " + dir_ + "plane.ms3d\n#mass 900\n", 0.0f},
  };
  for (auto& c : cases) {
    FreshPlane();
    ASSERT_TRUE(Read(c.text));
    ASSERT_NE(g_plane_object.body, nullptr);
    ASSERT_NE(g_plane_object.body->body, nullptr);
    EXPECT_NEAR(g_plane_object.body->body->getInvMass(), c.inverse_mass, 1e-7f);
    EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_plane_object.body->body).posit.y, 30, 1e-4f);
    TAV_FreePlaneObject(&g_plane_object);
    EXPECT_EQ(Objects(), 0);
  }
}

TEST_F(PlaneTest, AssemblyControllerDoorsAndChemicalJoint) {
  Build(Header());
  ASSERT_NE(g_plane_object.body, nullptr);
  ASSERT_NE(g_plane_object.control, nullptr);
  ASSERT_NE(g_physic_control_definition_plane, nullptr);
  EXPECT_FLOAT_EQ(g_physic_control_definition_plane->linear_fforce, 1000);
  EXPECT_FALSE(g_plane_object.control->EnableAngularStabilise());
  EXPECT_EQ(g_plane_object.body->body->getActivationState(), DISABLE_DEACTIVATION);
  EXPECT_EQ(g_plane_object.door0_joint, 2);
  EXPECT_EQ(g_plane_object.door1_joint, 3);
  EXPECT_FLOAT_EQ(g_plane_object.door_radius, 2.5f);
  EXPECT_EQ(g_plane_object.chemical_joint, 4);
  EXPECT_FLOAT_EQ(g_plane_object.fuel, 50);
  TAV_SetEnginePlaneObject(&g_plane_object, true);
  EXPECT_TRUE(g_plane_object.engine_on);
  EXPECT_TRUE(g_plane_object.control->EnableUpdateLinearUp());
  TAV_SetEnginePlaneObject(&g_plane_object, false);
  EXPECT_FALSE(g_plane_object.control->EnableUpdateLinearUp());
}

// ---- parts

TEST_F(PlaneTest, PartSlotsModelsPivotsAndControls) {
  ASSERT_TRUE(Read(Header("#max_part 3\n" + Part(0) + "#part_pivot 0 2 25 7\n" +
                          "#part_control 0 1 20\n#part_rot 0 10 20 30\n" + Part(2, "nothing") +
                          "#part_pivot 2 5 1 1\n" + "#part_model 3 x.ms3d prop\n" +
                          "#part_control -1 1 1\n")));
  ASSERT_NE(g_plane_object.part, nullptr);
  EXPECT_EQ(g_plane_object.max_part, 3);
  EXPECT_EQ(g_plane_object.part_num, 3);  // one past the highest model line
  const t_plane_part& p = g_plane_object.part[0];
  EXPECT_FLOAT_EQ(p.pivot[0], 2.5f);
  EXPECT_FLOAT_EQ(p.pivot[1], 0.1f);
  EXPECT_FLOAT_EQ(p.pivot[2], 0.2f);
  EXPECT_EQ(p.axis, 2);
  EXPECT_FLOAT_EQ(p.deflection, 25);
  EXPECT_FLOAT_EQ(p.pivot_hi, 7);
  EXPECT_EQ(p.control_kind, 1);
  EXPECT_FLOAT_EQ(p.control_value, 20);
  EXPECT_FLOAT_EQ(p.rot[1], 20);
  EXPECT_EQ(p.body, nullptr);  // drawn only
  // Defaults of an untouched slot; an axis outside 0..2 is refused; a missing joint keeps 0.
  EXPECT_FLOAT_EQ(g_plane_object.part[1].control_value, 1.0f);
  EXPECT_FLOAT_EQ(g_plane_object.part[1].mass, 0);
  EXPECT_EQ(g_plane_object.part[2].axis, 0);
  EXPECT_FLOAT_EQ(g_plane_object.part[2].pivot[0], 0);
  EXPECT_EQ(Objects(), 1);
}

TEST_F(PlaneTest, PartJointParentRules) {
  struct {
    const char* line;
    int hinged_part;  // -1: no hinge made
    int parent;       // -1 the airframe, else the part whose body is the other end
  } cases[] = {
      {"#part_joint 1 -1 5\n", 1, -1},
      {"#part_joint 1 1 5\n", -1, 0},   // its own index: ignored
      {"#part_joint 1 0 5\n", -1, 0},   // part 0 has no body
      {"#part_joint 1 -1 0\n", -1, 0},  // mass 0: drawn only
      {"#part_joint 0 -1 5\n#part_joint 1 9 5\n", 1, 2},  // beyond the slots: the last slot
  };
  for (auto& c : cases) {
    FreshPlane();
    std::string text = Header("#max_part 3\n" + Part(0) + Part(1) + Part(2) +
                              "#part_joint 2 -1 5\n" + c.line);
    ASSERT_TRUE(Read(text));
    const t_plane_part& p = g_plane_object.part[1];
    if (c.hinged_part < 0) {
      EXPECT_EQ(p.body, nullptr) << c.line;
      EXPECT_EQ(p.hinge, nullptr) << c.line;
    } else {
      ASSERT_NE(p.body, nullptr) << c.line;
      ASSERT_NE(p.hinge, nullptr) << c.line;
      EXPECT_FLOAT_EQ(p.mass, 5);
      EXPECT_FLOAT_EQ(p.body->body->getGravity().length(), 0);
      btRigidBody* other = c.parent < 0 ? g_plane_object.body->body
                                        : g_plane_object.part[c.parent].body->body;
      EXPECT_EQ(&p.hinge->getRigidBodyA(), other) << c.line;
      EXPECT_EQ(&p.hinge->getRigidBodyB(), p.body->body) << c.line;
      // The body sits at the joint's rest position in the start placement.
      dVector at = TAV_PhysicBodyGetMatrix(p.body->body).posit;
      EXPECT_NEAR(at.x, 2.5f, 1e-4f);
      EXPECT_NEAR(at.y, 30.1f, 1e-4f);
    }
    TAV_FreePlaneObject(&g_plane_object);
    EXPECT_EQ(Objects(), 0) << c.line;
    EXPECT_EQ(Constraints(), 0) << c.line;
  }
}

TEST_F(PlaneTest, EveryPartIsFreedEvenWithoutAModelLine) {
  // Slot 2 gets a body and a hinge but no "#part_model" line, so it lies at part_num: the
  // release still takes it out of the world.
  ASSERT_TRUE(Read(Header("#max_part 3\n" + Part(0) + "#part_joint 2 -1 5\n")));
  EXPECT_EQ(g_plane_object.part_num, 1);
  ASSERT_NE(g_plane_object.part[2].body, nullptr);
  EXPECT_EQ(Objects(), 2);
  EXPECT_EQ(Constraints(), 1);
  TAV_FreePlaneObject(&g_plane_object);
  EXPECT_EQ(Objects(), 0);
  EXPECT_EQ(Constraints(), 0);
  EXPECT_EQ(g_plane_object.part, nullptr);
  EXPECT_EQ(g_plane_object.body, nullptr);
  EXPECT_EQ(g_plane_object.control, nullptr);
  EXPECT_EQ(g_plane_object.name, nullptr);
  EXPECT_EQ(g_physic_control_definition_plane, nullptr);
}

TEST_F(PlaneTest, RepeatedMaxPartReplacesTheSlots) {
  // The leak checker of the test run holds the old slots to account.
  ASSERT_TRUE(Read(Header("#max_part 2\n" + Part(0) + Part(1) + "#part_joint 1 -1 5\n" +
                          "#max_part 4\n" + Part(3) + "#part_joint 3 -1 5\n")));
  EXPECT_EQ(g_plane_object.max_part, 4);
  EXPECT_EQ(g_plane_object.part_num, 4);
  EXPECT_EQ(Objects(), 2);  // the airframe and the new slot 3, nothing of the first slots
  EXPECT_EQ(Constraints(), 1);
  EXPECT_EQ(g_plane_object.part[1].body, nullptr);
}

// ---- definition missing or unusable

// A huge part count is capped: the slots stay a handful, and a part line past them is ignored.
TEST_F(PlaneTest, HugeMaxPartIsCapped) {
  ASSERT_TRUE(Read(Header("#max_part 999999\n" + Part(0) + Part(900000))));
  EXPECT_EQ(g_plane_object.max_part, 64);
  EXPECT_EQ(g_plane_object.part_num, 1);
}

TEST_F(PlaneTest, MissingOrUnusableDefinitionLeavesNoBody) {
  struct {
    const char* what;
    std::string text;  // empty: no file
  } cases[] = {{"no file", ""}, {"unknown shape", "#mass 9\n#collision WINGS\n#model " + dir_ + "plane.ms3d\n"}};
  for (auto& c : cases) {
    remove((dir_ + "plane.ini").c_str());
    if (!c.text.empty()) {
      ASSERT_TRUE(tavtest::WriteFile(dir_ + "plane.ini", c.text));
    }
    ListThisFolder();
    TAV_ResetPlaneObject(&g_plane_object);
    EXPECT_EQ(g_plane_object.body, nullptr) << c.what;
    EXPECT_EQ(g_plane_object.control, nullptr) << c.what;
    EXPECT_EQ(Objects(), 0) << c.what;
    // Nothing that flies or shows the aircraft touches a body that is not there.
    cam.x = 1;
    cam.y = 2;
    cam.z = 3;
    TAV_UpdatePlaneObject(&g_plane_object);
    GetCameraData();
    TAV_RenderPlaneObject(&g_plane_object, 0, 0, 0, 0);
    DrawVehiclesPlaneNormal();
    EXPECT_FLOAT_EQ(cam.x, 1);
    EXPECT_FLOAT_EQ(cam.z, 3);
    DLC_AirplaneFreeList();
  }
  // An index outside the list builds nothing either.
  g_heli_dlc.count = 0;
  AddPhysicPlane(3);
  EXPECT_EQ(g_plane_object.body, nullptr);
}

TEST_F(PlaneTest, ResetRebuildsAtTheMapStartAndKeepsTheThrottle) {
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "plane.ini", Header("#max_part 1\n" + Part(0))));
  ListThisFolder();
  mapstartgx = 100;
  mapstartgz = 200;
  mapstartgr = 90;
  g_plane_object.throttle = 0.7f;
  g_plane_object.engine_on = 1;
  g_plane_object.speed = 5;
  g_plane_object.crash = 1;
  TAV_ResetPlaneObject(&g_plane_object);
  ASSERT_NE(g_plane_object.body, nullptr);
  dMatrix m = TAV_PhysicBodyGetMatrix(g_plane_object.body->body);
  EXPECT_NEAR(m.posit.x, 100, 1e-3f);
  EXPECT_NEAR(m.posit.y, kGround + 2, 1e-3f);
  EXPECT_NEAR(m.posit.z, 200, 1e-3f);
  EXPECT_NEAR(m.front.z, -1, 1e-5f);  // turned by the start heading
  EXPECT_FLOAT_EQ(g_plane_object.throttle, 0.7f);
  EXPECT_FALSE(g_plane_object.engine_on);
  EXPECT_FALSE(g_plane_object.crash);
  EXPECT_FLOAT_EQ(g_plane_object.speed, 0);
  EXPECT_EQ(g_plane_object.autohover, 1);
  // A second reset leaves exactly one aircraft in the world.
  TAV_ResetPlaneObject(&g_plane_object);
  EXPECT_EQ(Objects(), 1);
}

// ---- flight

TEST_F(PlaneTest, EngineAndThrottle) {
  Build(Header("#engine_accelerate 0.1\n#speed_max 40\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.autohover = 0;
  // Without the engine the throttle does not rise.
  g_script[ACTION_COLLECTIVE_UP] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(g_plane_object.throttle, 0);
  // One press starts it (once, however long held).
  g_script[ACTION_COLLECTIVE_UP] = 0;
  g_script[ACTION_ENGINE] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_TRUE(g_plane_object.engine_on);
  g_script[ACTION_ENGINE] = 0;
  TAV_UpdatePlaneObject(&g_plane_object);
  // The axis value scales the rate; the throttle stops at 1.
  g_script[ACTION_COLLECTIVE_UP] = 0.5f;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.throttle, 0.05f, 1e-6f);
  g_script[ACTION_COLLECTIVE_UP] = 0;
  TAV_global_state[0x21] = 1;  // Page Up: full rate
  for (int i = 0; i < 20; i++) TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(g_plane_object.throttle, 1);
  TAV_global_state[0x21] = 0;
  TAV_global_state[0x22] = 1;  // Page Down
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.throttle, 0.9f, 1e-6f);
  TAV_global_state[0x22] = 0;
  // Engine off: the throttle runs down to 0 and the run-up falls back.
  g_script[ACTION_ENGINE] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  g_script[ACTION_ENGINE] = 0;
  EXPECT_FALSE(g_plane_object.engine_on);
  for (int i = 0; i < 20; i++) TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(g_plane_object.throttle, 0);
  // No fuel, no start.
  g_plane_object.fuel = 0;
  g_script[ACTION_ENGINE] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FALSE(g_plane_object.engine_on);
}

TEST_F(PlaneTest, CeilingBandFadesThePushWhileClimbing) {
  TAV_PlaneObject p;
  p.maximum_height_beg = 1000;
  p.maximum_height_end = 1300;
  struct {
    float vy, y, h;
  } cases[] = {{1, 500, 1}, {1, 1000, 1}, {1, 1150, 0.5f}, {1, 1300, 0}, {1, 2000, 0},
               {0, 1150, 1}, {-1, 2000, 1}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(TAV_PlaneHeightFactor(&p, c.vy, c.y), c.h) << c.y;
  // Equal bounds: a step at the ceiling, never a division by zero.
  p.maximum_height_end = 1000;
  struct {
    float y, h;
  } equal[] = {{999, 1}, {1000, 1}, {1000.5f, 0}, {5000, 0}};
  for (auto& c : equal) {
    float h = TAV_PlaneHeightFactor(&p, 1, c.y);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_FLOAT_EQ(h, c.h) << c.y;
  }
  // In the update: full throttle at the top of the band while climbing gives no push.
  Build(Header("#linear_front_multiplier 0.5\n#speed_max 40\n#maximum_height_beg 10\n"
               "#maximum_height_end 20\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.autohover = 0;
  g_plane_object.throttle = 1;
  g_plane_object.body->body->setLinearVelocity(btVector3(0, 2, 0));
  TAV_UpdatePlaneObject(&g_plane_object);  // at y 30, above the band
  EXPECT_FLOAT_EQ(g_plane_object.speed, 0);
  EXPECT_FLOAT_EQ(g_plane_object.thrust, 0);
  g_plane_object.body->body->setLinearVelocity(btVector3(0, -2, 0));
  TAV_UpdatePlaneObject(&g_plane_object);  // descending: the push is back at once
  EXPECT_FLOAT_EQ(g_plane_object.speed, 0.5f);
  EXPECT_FLOAT_EQ(g_plane_object.thrust, -0.5f);
}

TEST_F(PlaneTest, CrashOnlyAboveTheThreshold) {
  struct {
    float drop_speed;
    bool crash;
  } cases[] = {{0, false}, {-80, true}};
  for (auto& c : cases) {
    TAV_FreePlaneObject(&g_plane_object);
    Ground();
    Build(Header());
    ASSERT_NE(g_plane_object.body, nullptr);
    btRigidBody* b = g_plane_object.body->body;
    TAV_PhysicBodySetMatrix(b, tavtest::At(0, kGround + 0.5f + (c.crash ? 3 : 0.01f), 0));
    b->setLinearVelocity(btVector3(0, c.drop_speed, 0));
    g_camera_view = 2;
    ResetFlares();
    float strongest = 0;
    for (int i = 0; i < 30 && !g_plane_object.crash; i++) {
      world_->Frame();
      strongest = std::max(strongest, GetCollisionPower(g_plane_object.body));
      TAV_UpdatePlaneObject(&g_plane_object);
    }
    EXPECT_EQ((bool)g_plane_object.crash, c.crash) << strongest;
    if (c.crash) {
      EXPECT_GT(strongest, 400);
      EXPECT_EQ(g_camera_view, 5);
      UpdateFlares();
      EXPECT_EQ(ileflar, 30);  // the explosion
    } else {
      EXPECT_LE(strongest, 400);
      EXPECT_EQ(g_camera_view, 2);
    }
    TAV_FreePlaneObject(&g_plane_object);
    ground_.reset();
  }
  // The threshold itself: exactly 400 is not a crash.
  EXPECT_FALSE(TAV_PlaneCrashImpulse(400.0f));
  EXPECT_TRUE(TAV_PlaneCrashImpulse(400.01f));
  // Clearing the crash brings the camera behind the aircraft.
  TAV_SetCrashPlaneObject(&g_plane_object, false);
  EXPECT_EQ(g_camera_view, 0);
}

TEST_F(PlaneTest, WreckNeitherSteersNorSpoolsAndSmokes) {
  Build(Header("#rudder_angular_up 0.1\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.crash = 1;
  g_plane_object.engine_on = 1;
  g_plane_object.engine_spool = 5;
  g_script[ACTION_ROLL_LEFT] = 1;
  ResetFlares();
  g_timer = 5000;
  g_plane_object.smoke_time = 0;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(g_plane_object.roll_input, 0);
  EXPECT_FLOAT_EQ(g_plane_object.engine_spool, 4.99f);
  UpdateFlares();
  EXPECT_EQ(ileflar, 1);
  EXPECT_EQ(g_plane_object.smoke_time, 5000u);
  g_timer = 5020;  // within 25 ms: no new puff
  TAV_UpdatePlaneObject(&g_plane_object);
  UpdateFlares();
  EXPECT_EQ(ileflar, 1);
}

TEST_F(PlaneTest, KeyboardSteeringAndPartAnimation) {
  Build(Header("#rudder_angular_up 0.1\n#rudder_angular_right 0.2\n#max_part 3\n" + Part(0) +
               "#part_control 0 1 2\n" + Part(1) + "#part_pivot 1 1 30 0\n#part_control 1 2 1\n" +
               Part(2) + "#part_pivot 2 2 20 0\n#part_control 2 3 -1\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.autohover = 0;
  g_plane_object.engine_spool = 0;
  g_plane_object.engine_on = 1;
  g_script[ACTION_ROLL_LEFT] = 1;
  g_script[ACTION_PITCH_BACK] = 0.5f;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.roll_input, -0.1f, 1e-6f);
  EXPECT_NEAR(g_plane_object.yaw_input, -0.1f, 1e-6f);
  EXPECT_NEAR(g_plane_object.pitch_input, 0.1f, 1e-6f);
  EXPECT_NEAR(g_plane_object.engine_spool, 0.1f, 1e-6f);
  EXPECT_NEAR(g_plane_object.part[0].rot[0], 0.2f, 1e-6f);   // 2 x spool
  EXPECT_NEAR(g_plane_object.part[1].rot[1], -3.0f, 1e-5f);  // 30 x yaw
  EXPECT_NEAR(g_plane_object.part[2].rot[2], -2.0f, 1e-5f);  // 20 x pitch x -1
  for (int i = 0; i < 30; i++) TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(g_plane_object.roll_input, -1);
  EXPECT_FLOAT_EQ(g_plane_object.pitch_input, 1);
  // Released: the roll returns toward 0, the yaw stays.
  g_script[ACTION_ROLL_LEFT] = 0;
  g_script[ACTION_PITCH_BACK] = 0;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.roll_input, -0.9f, 1e-6f);
  EXPECT_FLOAT_EQ(g_plane_object.yaw_input, -1);
  // On foot the controls are not read.
  g_player_active = true;
  g_script[ACTION_ROLL_RIGHT] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.roll_input, -0.9f, 1e-6f);
  g_player_active = false;
}

// ---- drawing placement and camera

TEST_F(PlaneTest, DrawnOnlyPartFollowsItsPivotAndAngles) {
  t_plane_part p;
  p.pivot[0] = 2;
  p.pivot[1] = 1;
  dMatrix M = dYawMatrix(1.5707963f) * tavtest::At(10, 20, 30);
  dMatrix P = TAV_PlanePartMatrix(p, M);
  EXPECT_NEAR(P.posit.x, 10 + 2 * M.front.x, 1e-4f);
  EXPECT_NEAR(P.posit.y, 21, 1e-4f);
  EXPECT_NEAR(P.posit.z, 30 + 2 * M.front.z, 1e-4f);
  // Turned about its own pivot: the position stays.
  p.rot[0] = 90;
  p.axis = 0;
  dMatrix R = TAV_PlanePartMatrix(p, M);
  EXPECT_NEAR(R.posit.x, P.posit.x, 1e-4f);
  EXPECT_NEAR(R.posit.z, P.posit.z, 1e-4f);
  EXPECT_NEAR(R.front.y, 1, 1e-4f);  // roll of 90 degrees lifts the front row
}

TEST_F(PlaneTest, CameraViews) {
  Build(Header());
  ASSERT_NE(g_plane_object.body, nullptr);
  TAV_PhysicBodySetMatrix(g_plane_object.body->body, tavtest::At(0, 50, 0));
  g_test_angle[0] = 90;
  g_rot_x = 0;
  g_rot_y = 0;
  struct {
    int view;
    float x, y, z;
  } cases[] = {{0, -18, 56, 0}, {1, -18, 56, 0}, {2, 18, 56, 0}, {3, 18, 56, 0},
               {4, 0, 68, 0},   {5, 0, 50, 18}};
  for (auto& c : cases) {
    g_camera_view = c.view;
    GetCameraData();
    EXPECT_NEAR(cam.x, c.x, 1e-3f) << c.view;
    EXPECT_NEAR(cam.y, c.y, 1e-3f) << c.view;
    EXPECT_NEAR(cam.z, c.z, 1e-3f) << c.view;
  }
  // The camera looks at the aircraft: behind it (view 0) the heading points along +x.
  g_camera_view = 0;
  GetCameraData();
  EXPECT_NEAR(cam.yaw, 180 - 90, 1e-3f);
  EXPECT_GT(cam.pitch, 0);
  // View 6 keeps the position.
  cam.x = 7;
  g_camera_view = 6;
  GetCameraData();
  EXPECT_FLOAT_EQ(cam.x, 7);
  // A static wall between the aircraft and the eye stops the camera before it.
  auto wall = tavtest::MakeBox(m_dynamicsWorld, btVector3(1, 20, 20), 0, tavtest::At(10, 50, 0));
  g_camera_view = 2;
  GetCameraData();
  EXPECT_LT(cam.x, 9);
  EXPECT_GT(cam.x, 0);
}

}  // namespace

namespace {

// The aircraft of the content list builds through the reader and flies off the ground.
TEST_F(PlaneTest, ContentAircraftBuildsAndTakesOff) {
  DLC_AirplaneFreeList();
  ASSERT_TRUE(DLC_Airplane1("data/dlc1.txt"));
  ASSERT_GE(g_heli_dlc.count, 1);
  g_heli_dlc.selected = 0;
  Ground();
  mapstartgx = 0;
  mapstartgz = 0;
  mapstartgr = 0;
  TAV_ResetPlaneObject(&g_plane_object);
  ASSERT_NE(g_plane_object.body, nullptr);
  ASSERT_NE(g_plane_object.control, nullptr);
  ASSERT_NE(g_plane_object.name, nullptr);
  EXPECT_GT(g_plane_object.speed_max, 0);
  EXPECT_GT(g_plane_object.fuel, 0);
  ASSERT_NE(g_plane_object.part, nullptr);
  EXPECT_EQ(g_plane_object.part_num, g_plane_object.max_part);
  for (int i = 0; i < g_plane_object.part_num; i++)
    EXPECT_GT(g_plane_object.part[i].model.num_vertices, 0) << i;
  // Engine on, full throttle, a few seconds along the ground: it moves forward without a crash.
  dVector start = TAV_PhysicBodyGetMatrix(g_plane_object.body->body).posit;
  g_script[ACTION_ENGINE] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  g_script[ACTION_ENGINE] = 0;
  TAV_global_state[0x21] = 1;
  for (int i = 0; i < 600; i++) {
    TAV_UpdatePlaneObject(&g_plane_object);
    world_->Frame();
  }
  TAV_global_state[0x21] = 0;
  dVector end = TAV_PhysicBodyGetMatrix(g_plane_object.body->body).posit;
  EXPECT_TRUE(g_plane_object.engine_on);
  EXPECT_FLOAT_EQ(g_plane_object.throttle, 1);
  EXPECT_FALSE(g_plane_object.crash);
  EXPECT_GT(g_plane_object.speed, 1);
  float moved = std::hypot(end.x - start.x, end.z - start.z);
  EXPECT_GT(moved, 10) << end.x << " " << end.y << " " << end.z;
  EXPECT_GE(end.y, kGround);
}

}  // namespace

namespace {

TEST_F(PlaneTest, MouseSteeringAndItsToggle) {
  Build(Header("#rudder_angular_up 0.1\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.autohover = 0;
  // The zoom action switches to mouse steering once per press.
  g_script[ACTION_ZOOM] = 1;
  TAV_UpdatePlaneObject(&g_plane_object);
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_EQ(g_steer_type, 1);
  g_script[ACTION_ZOOM] = 0;
  mousesens = 5;
  g_mouse_sensitive = 1;
  scwidth = 1000;
  scheight = 500;
  struct {
    bool invert;
    float pitch;
  } cases[] = {{false, 0.2f}, {true, -0.2f}};
  for (auto& c : cases) {
    g_plane_object.pitch_input = g_plane_object.roll_input = g_plane_object.yaw_input = 0;
    invertyaxis = c.invert;
    g_mouse_speed_x = 10;
    g_mouse_speed_y = 10;
    TAV_UpdatePlaneObject(&g_plane_object);
    EXPECT_NEAR(g_plane_object.pitch_input, c.pitch, 1e-6f);
    EXPECT_NEAR(g_plane_object.roll_input, 0.1f, 1e-6f);
    EXPECT_NEAR(g_plane_object.yaw_input, 0.1f, 1e-6f);
  }
  // A still mouse lets the roll return toward level and keeps the yaw.
  g_mouse_speed_x = g_mouse_speed_y = 0;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.roll_input, 0.0f, 1e-6f);
  EXPECT_NEAR(g_plane_object.yaw_input, 0.1f, 1e-6f);
  invertyaxis = false;
  g_steer_type = 0;
}

}  // namespace

namespace {

TEST_F(PlaneTest, AutomaticLevellingWorksAgainstTheBankAndTheYaw) {
  Build(Header("#rudder_angular_up 0.1\n#autohover_speed_angular_up 0.05\n"
               "#autohover_speed_angular_right 0.05\n"));
  ASSERT_NE(g_plane_object.body, nullptr);
  g_plane_object.autohover = 1;
  // Level: the released roll returns by the rudder rate, then the yaw runs back toward 0 by its
  // own size times the rudder rate and takes the roll with it.
  g_plane_object.yaw_input = 0.5f;
  g_plane_object.roll_input = 0.5f;
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_NEAR(g_plane_object.yaw_input, 0.45f, 1e-5f);
  EXPECT_NEAR(g_plane_object.roll_input, 0.35f, 1e-5f);
  // Banked by 30 degrees with the pilot on foot (the controls rest, the levelling goes on): the
  // roll command leans against the bank and stops at bank / 90.
  g_player_active = true;
  g_plane_object.yaw_input = g_plane_object.roll_input = 0;
  TAV_PhysicBodySetMatrix(g_plane_object.body->body,
                          dPitchMatrix(0.5235988f) * tavtest::At(0, 30, 0));
  TAV_UpdatePlaneObject(&g_plane_object);
  float bank = g_test_angle[1];
  ASSERT_NEAR(std::fabs(bank), 30, 0.01f);
  EXPECT_NEAR(g_plane_object.roll_input, bank > 0 ? 0.05f : -0.05f, 1e-5f);
  for (int i = 0; i < 10; i++) {
    TAV_PhysicBodySetMatrix(g_plane_object.body->body,
                            dPitchMatrix(0.5235988f) * tavtest::At(0, 30, 0));
    TAV_UpdatePlaneObject(&g_plane_object);
  }
  EXPECT_NEAR(g_plane_object.roll_input, bank / 90, 1e-5f);
  g_player_active = false;
}

}  // namespace

// The flown aircraft's own update keeps the game's vehicle position, which the crash effects,
// the sounds and the high-exit check read.
TEST_F(PlaneTest, UpdateKeepsTheVehiclePosition) {
  Build(Header());
  ASSERT_NE(g_plane_object.body, nullptr);
  for (float& p : vehicle[0].posit) p = -1.0f;
  TAV_PhysicBodySetMatrix(g_plane_object.body->body, tavtest::At(120.0f, 75.0f, -40.0f));
  TAV_UpdatePlaneObject(&g_plane_object);
  EXPECT_FLOAT_EQ(vehicle[0].posit[0], 120.0f);
  EXPECT_FLOAT_EQ(vehicle[0].posit[1], 75.0f);
  EXPECT_FLOAT_EQ(vehicle[0].posit[2], -40.0f);
}
