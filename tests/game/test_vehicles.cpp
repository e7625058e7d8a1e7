// The flown helicopter: the "vehicle.ini" reader on golden files, the assembly of fuselage and
// rotors with their hinges, flags and controller, tearing the rotors off and mounting them again,
// the reset, the contact scan's flags, the crash, load-damage and fall-speed rules, and the delete
// that leaves nothing of the helicopter in the world. Models come from the MS3D test builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "achievement.h"
#include "buildings.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "physic_world.h"
#include "startup.h"
#include "terrain.h"
#include "tav_sys.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

// ---- vehicle.ini

const char* kLabels[26] = {"start",   "speed",  "power",  "mass",   "rotor y", "rotor z",
                           "back y",  "back z", "back on", "addons", "camera",  "front",
                           "rear",    "side",   "reverse", "sound",  "cock x",  "cock y",
                           "cock z",  "water",  "height", "length", "weight",  "vmax",
                           "range",   "ceiling"};
// Each value pairs by index with the label of the same position in kLabels, so the fourth pair is
// "mass" with "1200".
const char* kValues[26] = {"0",   "1.5", "2.5", "1200", "1.8", "0.3",  "1.1",  "-6",   "1",
                           "4",   "12",  "3",   "7",    "2",   "1",    "2",    "0.1",  "0.2",
                           "0.3", "3000", "3",  "12",   "2000", "250", "600",  "4500"};

// Builds a definition text: the name line, then for each of the first `values` positions a label
// line and a value line, each ended by eol. Override positions count from 1, so {4, "x"} replaces
// the value of the fourth pair, mass. For example, IniText("H", "\n", 2) gives
// "H\nstart\n0\nspeed\n1.5\n".
std::string IniText(const std::string& name, const char* eol, int values = 26,
                    const std::vector<std::pair<int, std::string>>& labelOverride = {},
                    const std::vector<std::pair<int, std::string>>& valueOverride = {}) {
  std::string s = name + eol;
  for (int i = 0; i < values; i++) {
    std::string label = kLabels[i], value = kValues[i];
    for (auto& o : labelOverride)
      if (o.first == i + 1) label = o.second;
    for (auto& o : valueOverride)
      if (o.first == i + 1) value = o.second;
    s += label + eol + value + eol;
  }
  return s;
}

// Writes the text to a temporary file, reopens it in text mode and returns the number of values
// VehicleReadDefinition reports. EXPECT rather than ASSERT is used here because a helper that
// returns a value cannot use ASSERT.
int ReadIni(const std::string& text, t_vehicle* v) {
  std::string path = tavtest::TempDir() + "/vehicle.ini";
  EXPECT_TRUE(tavtest::WriteFile(path, text));
  FILE* f = fopen(path.c_str(), "r");
  EXPECT_NE(f, nullptr);
  int n = VehicleReadDefinition(f, v);
  fclose(f);
  return n;
}

// Checks the fields that the default kValues fill, in the order the pairs appear: "front" and
// "rear" land in camera_offset[0] and [1], and "reverse" and "on" become true from "1".
void ExpectWhole(const t_vehicle& v) {
  EXPECT_EQ(v.start_kind, 0);
  EXPECT_FLOAT_EQ(v.speed_scale, 1.5f);
  EXPECT_FLOAT_EQ(v.power_factor, 2.5f);
  EXPECT_FLOAT_EQ(v.mass, 1200);
  EXPECT_FLOAT_EQ(v.up_rotor_y, 1.8f);
  EXPECT_FLOAT_EQ(v.up_rotor_z, 0.3f);
  EXPECT_FLOAT_EQ(v.back_rotor_y, 1.1f);
  EXPECT_FLOAT_EQ(v.back_rotor_z, -6);
  EXPECT_TRUE(v.back_rotor_on);
  EXPECT_EQ(v.add_max, 4);
  EXPECT_FLOAT_EQ(v.camera_dist, 12);
  EXPECT_FLOAT_EQ(v.camera_offset[0], 3);
  EXPECT_FLOAT_EQ(v.camera_offset[1], 7);
  EXPECT_FLOAT_EQ(v.side_offset, 2);
  EXPECT_TRUE(v.back_rotor_reverse);
  EXPECT_EQ(v.engine_sound, 2);
  EXPECT_FLOAT_EQ(v.cockpit_posit[0], 0.1f);
  EXPECT_FLOAT_EQ(v.cockpit_posit[2], 0.3f);
  EXPECT_FLOAT_EQ(v.water_time, 3000);
  EXPECT_FLOAT_EQ(v.height, 3);
  EXPECT_FLOAT_EQ(v.weight, 2000);
  EXPECT_FLOAT_EQ(v.ceiling, 4500);
}

// Both line endings must give all 26 values and the name without a trailing CR.
TEST(VehicleIni, WholeFileLfAndCrlf) {
  for (const char* eol : {"\n", "\r\n"}) {
    t_vehicle v;
    EXPECT_EQ(ReadIni(IniText("Heli One", eol), &v), 26);
    EXPECT_STREQ(v.name, "Heli One");
    ExpectWhole(v);
  }
}

// Label lines are skipped whatever their length. Positions 3 and 20 carry long labels here, and
// every value must still land in its own field.
TEST(VehicleIni, LongLabelShiftsNothing) {
  t_vehicle v;
  EXPECT_EQ(ReadIni(IniText("Heli", "\n", 26, {{3, "a label far longer than its ten characters"},
                                                {20, "water time in milliseconds"}}),
                    &v),
            26);
  ExpectWhole(v);
}

// Only the first nine characters of a value line are read. Fourteen digits give 123456789, and the
// remaining digits must not spill into the next pair. Leading spaces are accepted.
TEST(VehicleIni, ValueWidths) {
  const struct {
    const char* value;
    float mass;
  } cases[] = {{"123456789", 123456789.0f},      // nine characters: read whole
               {"12345678901234", 123456789.0f},  // longer: cut to nine, the rest dropped
               {"  77.5", 77.5f}};
  for (const auto& c : cases) {
    for (const char* eol : {"\n", "\r\n"}) {
      t_vehicle v;
      EXPECT_EQ(ReadIni(IniText("Heli", eol, 26, {}, {{4, c.value}}), &v), 26) << c.value;
      EXPECT_FLOAT_EQ(v.mass, c.mass) << c.value;
      // The values after it are in their places.
      EXPECT_FLOAT_EQ(v.up_rotor_y, 1.8f) << c.value;
      EXPECT_FLOAT_EQ(v.ceiling, 4500) << c.value;
    }
  }
}

// A whole-number field given a finite value outside the int range keeps its old value.
TEST(VehicleIni, EngineSoundOutsideTheIntRangeKeepsItsField) {
  // The five inputs cover values above and below the int range, one far beyond it, a plain value,
  // and "-2.5", which truncates toward zero to -2.
  const struct {
    const char* value;
    int sound;
  } cases[] = {{"3e9", 5}, {"-3e9", 5}, {"1e38", 5}, {"7", 7}, {"-2.5", -2}};
  for (const auto& c : cases) {
    t_vehicle v;
    // A preset of 5 shows whether the field was left alone.
    v.engine_sound = 5;
    EXPECT_EQ(ReadIni(IniText("Heli", "\n", 26, {}, {{16, c.value}}), &v), 26) << c.value;
    EXPECT_EQ(v.engine_sound, c.sound) << c.value;
    EXPECT_FLOAT_EQ(v.cockpit_posit[0], 0.1f) << c.value;  // the next value in its place
  }
}

// The name keeps its first 24 characters, and the values after it are still read in full.
TEST(VehicleIni, LongNameIsCut) {
  t_vehicle v;
  ReadIni(IniText("A name of more than twenty-four characters", "\r\n"), &v);
  EXPECT_EQ(strlen(v.name), 24u);
  EXPECT_EQ(std::string(v.name), std::string("A name of more than twenty-four characters").substr(0, 24));
  ExpectWhole(v);
}

// With only 10 pairs the reader returns 10. The fields of the pairs after the tenth keep whatever
// the caller preset.
TEST(VehicleIni, MissingLinesKeepTheirFields) {
  t_vehicle v;
  v.camera_dist = 99;
  v.back_rotor_reverse = false;
  v.engine_sound = 0;
  EXPECT_EQ(ReadIni(IniText("Short", "\n", 10), &v), 10);
  EXPECT_EQ(v.add_max, 4);
  EXPECT_TRUE(v.back_rotor_on);
  EXPECT_FLOAT_EQ(v.camera_dist, 99);
  // A missing reverse or sound line does not take the rear-rotor switch's value.
  EXPECT_FALSE(v.back_rotor_reverse);
  EXPECT_EQ(v.engine_sound, 0);

  // A label without its value line ends the values there.
  t_vehicle w;
  // Three pairs and then a lone "mass" label: the count stays 3 and mass keeps its default of 0.
  std::string text = IniText("Cut", "\n", 3) + "mass\n";
  EXPECT_EQ(ReadIni(text, &w), 3);
  EXPECT_FLOAT_EQ(w.mass, 0);

  // An empty file yields no values and an empty name.
  t_vehicle e;
  EXPECT_EQ(ReadIni("", &e), 0);
  EXPECT_EQ(e.name[0], 0);
}

// Words, "nan", infinities in either case and an empty line are all rejected. Mass keeps its
// preset 5, and the next pair is still read in its place.
TEST(VehicleIni, NotANumberLeavesTheField) {
  for (const char* bad : {"heavy", "nan", "inf", "-INF", ""}) {
    t_vehicle v;
    v.mass = 5;
    ReadIni(IniText("Heli", "\n", 26, {}, {{4, bad}}), &v);
    EXPECT_FLOAT_EQ(v.mass, 5) << bad;
    EXPECT_FLOAT_EQ(v.up_rotor_y, 1.8f) << bad;
  }
}

// Reads any shipped type folders 00 to 08 relative to the working directory. Each one must give
// all 26 values, a positive mass, between 0 and 4 addons and a name. The test is skipped when none
// exist.
TEST(VehicleIni, ShippedTypesReadWhole) {
  int found = 0;
  for (int type = 0; type < 9; type++) {
    char path[64];
    snprintf(path, sizeof(path), "models/vehicles/vehicle%02d/vehicle.ini", type);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    found++;
    t_vehicle v;
    EXPECT_EQ(VehicleReadDefinition(f, &v), 26) << path;
    fclose(f);
    EXPECT_GT(v.mass, 0) << path;
    EXPECT_GE(v.add_max, 0) << path;
    EXPECT_LE(v.add_max, 4) << path;
    EXPECT_NE(v.name[0], 0) << path;
  }
  if (found == 0) GTEST_SKIP() << "no helicopter types in models/vehicles";
}

TEST(VehicleIni, LoadVehicleDataPlacesAndLoadsTheController) {
  // Needs the shipped type 0 definition and controller files.
  if (!TAV_ExistFile("models/vehicles/vehicle00/vehicle.ini")) GTEST_SKIP() << "no type 0";
  mapstartx = 1234;
  mapstartz = 4321;
  mapstartgx = 1250;  // the pilot's start, beside the helicopter's
  mapstartgz = 4330;
  vehicle[0] = t_vehicle();
  vehicle[0].posit[1] = 7;
  LoadVehicleData(0, 0, true);
  // Only a start kind of 0 puts the helicopter at the map start: x and z come from mapstartx and
  // mapstartz, and the y already set is kept.
  if (vehicle[0].start_kind == 0) {
    EXPECT_FLOAT_EQ(vehicle[0].posit[0], 1234);
    EXPECT_FLOAT_EQ(vehicle[0].posit[1], 7);
    EXPECT_FLOAT_EQ(vehicle[0].posit[2], 4321);
  }
  ASSERT_NE(g_helicopter.control_definition, nullptr);
  TAV_PhysicControlDefinition* first = g_helicopter.control_definition;
  EXPECT_NE(first->linear_speed, 0);
  // A second load replaces the definition instead of stacking another.
  LoadVehicleData(0, 0, false);
  ASSERT_NE(g_helicopter.control_definition, nullptr);
  // Unloading clears the pointer, so the definition is not left dangling.
  HelicopterUnloadDefinition();
  EXPECT_EQ(g_helicopter.control_definition, nullptr);
}

TEST(VehicleIniDeathTest, MissingFileEndsTheProgram) {
  // Type 97 has no definition file, and loading it ends the process with exit code 1.
  EXPECT_EXIT(LoadVehicleData(0, 97, false), ::testing::ExitedWithCode(1), "");
}

// ---- assembly

const float kFuselageLo[3] = {-1, -0.5f, -2}, kFuselageHi[3] = {1, 0.5f, 2};

// Each test gets a fresh physics world and three loaded models: a fuselage box with a tail group
// and two joints, and two rotor boxes 6 units wide. It also gets a reset vehicle record with hub
// offsets and a controller definition written to a temporary file.
class HeliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitPhysic());
    ms3dtest::Model body = tavtest::BoxModel(kFuselageLo, kFuselageHi, "cabin");
    const float tlo[3] = {-0.2f, -0.2f, 2}, thi[3] = {0.2f, 0.2f, 6};
    tavtest::AddBoxGroup(body, tlo, thi, "tail", "");
    ms3dtest::Joint door;
    door.name = "#door0";
    door.pos[0] = 1;
    body.joints.push_back(door);
    ms3dtest::Joint lamp;
    lamp.name = "lamp";
    lamp.pos[1] = -0.5f;
    body.joints.push_back(lamp);
    body.comments = true;
    // The joint comments give the door its radius of 2.5 and mark the reflector. Their indices
    // match the door0_joint and reflector_joint values that the assembly test expects.
    body.joint_comments.push_back({1, "2.5", {}});
    body.joint_comments.push_back({2, "#reflector0", {}});
    ASSERT_TRUE(tavtest::LoadModel(m_model[0], body, "fuselage.ms3d"));
    const float rlo[3] = {-3, -0.05f, -0.2f}, rhi[3] = {3, 0.05f, 0.2f};
    ASSERT_TRUE(tavtest::LoadModel(m_model[1], tavtest::BoxModel(rlo, rhi), "rotor.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(m_model[2], tavtest::BoxModel(rlo, rhi), "rear.ms3d"));
    vehicle[0] = t_vehicle();
    vehicle[0].up_rotor_y = 1.0f;
    vehicle[0].up_rotor_z = 0.5f;
    vehicle[0].back_rotor_y = 1.5f;
    vehicle[0].back_rotor_z = 5.0f;
    vehicle[0].add_max = 2;
    player = t_player();
    g_heli_add_rot_accelerate = 0;
    g_mission_failed = false;
    g_contact_force_mission_failed = 0;
    wind = t_wind();
    std::string def = tavtest::TempDir() + "/vehicle_phy.ini";
    // A minimal definition with unit linear and angular speeds, enough for the controller to be
    // created.
    ASSERT_TRUE(tavtest::WriteFile(def, "#linear_speed 1\n#angular_speed 1\n"));
    HelicopterLoadDefinition(const_cast<char*>(def.c_str()));
  }
  // The helicopter is deleted and its definition unloaded first, and the ground is released next,
  // so nothing built in the world outlives FreePhysicWorld.
  void TearDown() override {
    HelicopterDelete();
    HelicopterUnloadDefinition();
    ground_.reset();
    FreePhysicWorld();
    for (int i = 0; i < 3; i++) m_model[i].Unload(0);
  }
  void Create(bool backRotor, float y = 20) {
    vehicle[0].back_rotor_on = backRotor;
    // Places the fuselage at (100, y, 200) with a heading of 90 degrees and a mass of 1000. The
    // assembly test reads these back from the body.
    HelicopterCreate(&m_model[0], 100, y, 200, 90, 1000);
    ASSERT_NE(g_helicopter.body, nullptr);
  }
  void Ground() {
    // A static slab with half extents 50, 1, 50, centred at y = -1, so its top is y = 0 under the
    // spawn point.
    ground_ = tavtest::MakeBox(m_dynamicsWorld, btVector3(50, 1, 50), 0, tavtest::At(100, -1, 200));
  }
  btRigidBody* Fuselage() { return g_helicopter.body->body; }
  static bool RayIgnored(TAV_PhysicRigid* r) {
    return (r->body->getCollisionFlags() & COLLISION_FLAG_RAY_IGNORE) != 0;
  }
  std::unique_ptr<TAV_PhysicRigid> ground_;
};

TEST_F(HeliTest, AssemblyBodiesHingesFlagsController) {
  // Built with and without the rear rotor. Each pass deletes the helicopter at its end so the
  // world counts start over.
  for (bool back : {false, true}) {
    Create(back);
    TAV_Helicopter& h = g_helicopter;
    ASSERT_NE(h.up_rotor, nullptr);
    EXPECT_NE(h.up_rotor_joint, nullptr);
    EXPECT_EQ(h.back_rotor != nullptr, back);
    EXPECT_EQ(h.back_rotor_joint != nullptr, back);
    // One hinge per rotor, and one world object per body: the fuselage plus each rotor.
    EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), back ? 2 : 1);
    EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), back ? 3 : 2);
    EXPECT_EQ(h.source_model, &m_model[0]);
    auto* data = static_cast<tav_physic_user_data*>(Fuselage()->getUserPointer());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->model, &m_model[0]);  // dents go to the drawn model
    EXPECT_NEAR(Fuselage()->getInvMass(), 1.0f / 1000, 1e-7f);
    // Each rotor is expected to weigh 100, a tenth of the fuselage.
    EXPECT_NEAR(h.up_rotor->body->getInvMass(), 1.0f / 100, 1e-7f);
    EXPECT_FLOAT_EQ(Fuselage()->getFriction(), 2.0f);
    EXPECT_FLOAT_EQ(h.up_rotor->body->getFriction(), 2.0f);
    EXPECT_TRUE(RayIgnored(h.body));
    EXPECT_TRUE(RayIgnored(h.up_rotor));
    // A hinged rotor has no gravity of its own; only the fuselage falls at -10.
    EXPECT_FLOAT_EQ(h.up_rotor->body->getGravity().length(), 0);
    EXPECT_FLOAT_EQ(Fuselage()->getGravity().y(), -10);
    if (back) {
      EXPECT_TRUE(RayIgnored(h.back_rotor));
      EXPECT_FLOAT_EQ(h.back_rotor->body->getGravity().length(), 0);
    }
    ASSERT_NE(h.control, nullptr);
    EXPECT_EQ(h.control->GetBody(), Fuselage());
    EXPECT_FALSE(h.control->EnableLinearFrontUp());
    EXPECT_TRUE(h.control->EnableAngularStabilise());
    EXPECT_TRUE(h.control->EnableAngularStabiliseUp());
    EXPECT_FALSE(h.control->EnableAngularStabiliseFront());
    EXPECT_TRUE(h.control->EnableAngularStabiliseRight());
    EXPECT_FALSE(h.difficult);
    EXPECT_EQ(h.rope_joint_index, -1);
    EXPECT_EQ(h.door0_joint, 1);
    EXPECT_FLOAT_EQ(h.door_radius, 2.5f);
    EXPECT_EQ(h.door1_joint, -1);
    EXPECT_EQ(h.reflector_joint, 2);
    EXPECT_FLOAT_EQ(h.spotlight_pitch, 10);

    // The main rotor hangs above the hub: posit + 1.0 * up + 0.5 * right of the fuselage.
    dMatrix M = TAV_PhysicBodyGetMatrix(Fuselage());
    dMatrix R = TAV_PhysicBodyGetMatrix(h.up_rotor->body);
    EXPECT_NEAR(M.posit.x, 100, 1e-4f);
    EXPECT_NEAR(M.posit.y, 20, 1e-4f);
    EXPECT_NEAR(R.posit.x, M.posit.x + 1.0f * M.up.x + 0.5f * M.right.x, 1e-4f);
    EXPECT_NEAR(R.posit.y, M.posit.y + 1.0f * M.up.y + 0.5f * M.right.y, 1e-4f);
    EXPECT_NEAR(R.posit.z, M.posit.z + 1.0f * M.up.z + 0.5f * M.right.z, 1e-4f);
    // Heading 90 degrees: the nose (right row) points along world x.
    EXPECT_NEAR(M.right.x, 1, 1e-4f);
    HelicopterDelete();
  }
}

TEST_F(HeliTest, RemoveUpRotorTwice) {
  // The first removal tears off both rotors at once: the hinges go, the rotors get gravity, the
  // engine stops and the camera switches to mode 1 at -45 degrees.
  Create(true);
  player.engine_on = true;
  g_camera_mode = 0;
  EXPECT_TRUE(HelicopterRemoveUpRotor());
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_EQ(g_helicopter.back_rotor_joint, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
  EXPECT_FLOAT_EQ(g_helicopter.up_rotor->body->getGravity().y(), -10);
  EXPECT_FLOAT_EQ(g_helicopter.back_rotor->body->getGravity().y(), -10);
  EXPECT_FALSE(player.engine_on);
  EXPECT_EQ(g_camera_mode, 1);
  EXPECT_FLOAT_EQ(g_rot_y, -45);
  // The rotors stay in the world and fall free.
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), 3);

  // A second removal on the wreck returns false. The state set here shows which parts it still
  // touches.
  player.engine_on = true;
  g_camera_mode = 2;
  g_rot_y = 5;
  czyfreefly = false;
  g_achievement.perfectionist_count = 5;
  EXPECT_FALSE(HelicopterRemoveUpRotor());
  // Outside free flight the perfectionist count is cleared even on a wreck.
  EXPECT_EQ(g_achievement.perfectionist_count, 0);
  // In free flight the perfectionist count survives, and the engine, camera mode and rotation are
  // left as they were.
  czyfreefly = true;
  g_achievement.perfectionist_count = 5;
  EXPECT_FALSE(HelicopterRemoveUpRotor());
  EXPECT_EQ(g_achievement.perfectionist_count, 5);
  EXPECT_TRUE(player.engine_on);
  EXPECT_EQ(g_camera_mode, 2);
  EXPECT_FLOAT_EQ(g_rot_y, 5);
}

TEST_F(HeliTest, AddUpRotorNeverStacksHinges) {
  // Remounting after a tear-off marks the vehicle intact, stops the engine and clears the
  // add-rotor acceleration. A second call must not add hinges on top of the two that exist.
  Create(true);
  HelicopterRemoveUpRotor();
  vehicle[0].intact = false;
  g_heli_add_rot_accelerate = 20;
  EXPECT_TRUE(HelicopterAddUpRotor());
  EXPECT_TRUE(vehicle[0].intact);
  EXPECT_FLOAT_EQ(g_heli_add_rot_accelerate, 0);
  EXPECT_FALSE(player.engine_on);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 2);
  EXPECT_TRUE(HelicopterAddUpRotor());
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 2);
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), 3);
  EXPECT_FLOAT_EQ(g_helicopter.up_rotor->body->getGravity().length(), 0);
}

// A single reset must undo a dent, a move, a velocity, a tear-off and several control states.
TEST_F(HeliTest, ResetRestoresShapeStartAndRotors) {
  Create(false);
  dMatrix start = g_helicopter.start_matrix;
  float original = m_model[0].vertices[0].position[1];
  m_model[0].vertices[0].position[1] += 0.3f;  // a dent
  TAV_PhysicBodySetMatrix(Fuselage(), tavtest::At(7, 3, 9));
  Fuselage()->setLinearVelocity(btVector3(4, 5, 6));
  HelicopterRemoveUpRotor();
  g_helicopter.autohover = 1;
  g_helicopter.spotlight_yaw = 30;
  g_contact_force_mission_failed = 2;
  player.collective = 40;

  HelicopterReset();

  EXPECT_FLOAT_EQ(m_model[0].vertices[0].position[1], original);
  dMatrix M = TAV_PhysicBodyGetMatrix(Fuselage());
  // Only the first three columns of each row are compared, so the w column of the matrix plays no
  // part.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 3; c++) EXPECT_NEAR(M[r][c], start[r][c], 1e-5f) << r << "," << c;
  EXPECT_FLOAT_EQ(Fuselage()->getLinearVelocity().length(), 0);
  EXPECT_NE(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 1);
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), 2);
  EXPECT_FLOAT_EQ(g_helicopter.up_rotor->body->getGravity().length(), 0);
  EXPECT_EQ(g_helicopter.autohover, 0);
  EXPECT_FLOAT_EQ(g_helicopter.spotlight_yaw, 0);
  EXPECT_EQ(g_contact_force_mission_failed, 0);
  EXPECT_FLOAT_EQ(player.collective, 0);
  dMatrix R = TAV_PhysicBodyGetMatrix(g_helicopter.up_rotor->body);
  // The rotor sits again at up_rotor_y = 1 above the start position.
  EXPECT_NEAR(R.posit.y, start.posit.y + 1.0f, 1e-4f);
}

TEST_F(HeliTest, DeleteAfterCrashLeavesNothing) {
  Create(true);
  HelicopterRemoveUpRotor();
  // A few steps let the torn-off rotors fall apart before the delete, so it must find them
  // wherever they have moved.
  for (int i = 0; i < 5; i++) m_dynamicsWorld->stepSimulation(1.0f / 60, 0, 1.0f / 60);
  HelicopterDelete();
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), 0);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
  EXPECT_EQ(g_helicopter.body, nullptr);
  EXPECT_EQ(g_helicopter.up_rotor, nullptr);
  EXPECT_EQ(g_helicopter.back_rotor, nullptr);
  EXPECT_EQ(g_helicopter.control, nullptr);
  // Deleting again when nothing is left must do nothing.
  HelicopterDelete();  // a second delete finds nothing
  // Deleting an assembled helicopter leaves nothing either.
  Create(true);
  HelicopterDelete();
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), 0);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
}

TEST_F(HeliTest, SleepMode) {
  Create(false);
  // Passing false keeps both the fuselage and its rotor awake for good. Passing true returns the
  // fuselage to normal activation.
  HelicopterSetSleepMode(false);
  EXPECT_EQ(Fuselage()->getActivationState(), DISABLE_DEACTIVATION);
  EXPECT_EQ(g_helicopter.up_rotor->body->getActivationState(), DISABLE_DEACTIVATION);
  HelicopterSetSleepMode(true);
  EXPECT_EQ(Fuselage()->getActivationState(), ACTIVE_TAG);
}

// ---- per-frame rules

TEST(HeliRules, CrashThresholds) {
  // A crash needs the main rotor, a fuselage hit and v + w above 5. For example, 4 + 1.5 = 5.5
  // crashes, while 3 + 2 = 5 lands. In difficult mode any rotor hit crashes, even without the main
  // rotor.
  const struct {
    bool rotor, fuselage_hit;
    float v, w;
    bool difficult, rotor_hit, crash;
  } cases[] = {
      {true, true, 3, 2, false, false, false},    // v + w = 5: a landing
      {true, true, 4, 1.5f, false, false, true},  // above 5: a crash
      {true, true, 0, 5.5f, false, false, true},  // spinning against a wall
      {false, true, 20, 0, false, false, false},  // no main rotor left
      {true, false, 20, 0, false, false, false},  // fast but touching nothing
      {true, false, 0, 0, true, true, true},      // difficult: any rotor hit
      {false, false, 0, 0, true, true, true},
      {true, false, 0, 0, false, true, false},    // normal mode: rotor hits do not count
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelicopterCrashTest(c.rotor, c.fuselage_hit, c.v, c.w, c.difficult, c.rotor_hit),
              c.crash)
        << c.v << " " << c.w << " " << c.difficult;
}

// Damage needs a mission not yet failed, a load that touched something, a strength above 0, a
// power above the strength, and more than 5000 ms since hooking. The time is measured in unsigned
// arithmetic, so across the wrap 5000 - 0xFFFFF000 gives 5000 + 4096 = 9096 ms.
TEST(HeliRules, LoadDamageGates) {
  const struct {
    bool failed, target_hit;
    float power, strength;
    uint32_t now, hook;
    bool damage;
  } cases[] = {
      {false, true, 500, 400, 10000, 1000, true},
      {true, true, 500, 400, 10000, 1000, false},    // mission already failed
      {false, false, 500, 400, 10000, 1000, false},  // the load touched nothing
      {false, true, 0, 400, 10000, 1000, false},
      {false, true, 500, 0, 10000, 1000, false},     // strength 0: unbreakable
      {false, true, 500, 400, 6000, 1000, false},    // exactly 5000 ms after hooking
      {false, true, 500, 400, 6001, 1000, true},
      {false, true, 400, 400, 10000, 1000, false},   // not harder than its strength
      {false, true, 500, 400, 5000, 0xFFFFF000u, true},  // across the clock's wrap: 9096 ms
      {false, true, 500, 400, 500, 0xFFFFF000u, false},  // across the wrap: 4596 ms
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelicopterLoadDamageTest(c.failed, c.target_hit, c.power, c.strength, c.now, c.hook),
              c.damage)
        << c.power << " " << c.strength << " " << c.now;
}

TEST(HeliRules, FallLimit) {
  // Downward speeds faster than 40 are clamped to -40. Slower falls and climbs pass unchanged.
  const float cases[][2] = {{-60, -40}, {-40, -40}, {-39, -39}, {0, 0}, {15, 15}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(HelicopterFallLimit(c[0]), c[1]);
}

// ---- contact scan

struct ScanCase {
  const char* name;
  // A missing index means that body is never created, and the scan receives null for it.
  int a, b;  // indices into the bodies: 0 fuselage, 1 main rotor, 2 rear rotor, 3 target, 4 pilot,
             // 5 rope end, 6 ground, 7 other
  bool rotor_hit, fuselage_hit, target_hit, pilot_hit, touching, weighed;
};

// Each case places a cube of half size 1 at y = 0.9 on a static slab whose top is y = 0, so they
// overlap by 0.1. It then checks which flags and which touching state the scan reports, and
// whether it returns a positive power.
TEST(HeliContacts, CollisionPowerFlagTable) {
  const ScanCase cases[] = {
      {"fuselage on ground", 0, 6, false, true, false, false, true, true},
      {"main rotor on ground", 1, 6, true, false, false, false, false, false},
      {"rear rotor on ground", 2, 6, true, false, false, false, false, false},
      {"load on ground", 3, 6, false, false, true, false, false, true},
      {"pilot on ground", 4, 6, false, false, false, true, false, false},
      {"pilot on fuselage", 4, 0, false, false, false, false, true, true},
      {"rope end on main rotor", 5, 1, false, false, false, false, false, false},
      {"other on ground", 7, 6, false, false, false, false, false, false},
  };
  ASSERT_TRUE(InitPhysic());
  for (const auto& c : cases) {
    std::unique_ptr<TAV_PhysicRigid> bodies[8];
    // Body a stands on body b, sinking 0.1 into it.
    bodies[c.b] = tavtest::MakeBox(m_dynamicsWorld, btVector3(5, 1, 5), 0.0f,
                                   tavtest::At(0, -1, 0));
    bodies[c.a] = tavtest::MakeBox(m_dynamicsWorld, btVector3(1, 1, 1), 10, tavtest::At(0, 0.9f, 0));
    // One step builds the contact manifolds that the scan reads.
    m_dynamicsWorld->stepSimulation(1.0f / 60, 0, 1.0f / 60);
    bool rotor_hit = false, fuselage_hit = false, target_hit = false, pilot_hit = false;
    float power = HelicopterContactScan(
        m_dynamicsWorld, bodies[0].get(), bodies[1].get(), bodies[2].get(), bodies[3].get(),
        bodies[4] ? bodies[4]->body : nullptr, bodies[5] ? bodies[5]->body : nullptr, rotor_hit,
        fuselage_hit, target_hit, pilot_hit);
    EXPECT_EQ(rotor_hit, c.rotor_hit) << c.name;
    EXPECT_EQ(fuselage_hit, c.fuselage_hit) << c.name;
    EXPECT_EQ(target_hit, c.target_hit) << c.name;
    EXPECT_EQ(pilot_hit, c.pilot_hit) << c.name;
    EXPECT_EQ(g_helicopter.touching != 0, c.touching) << c.name;
    EXPECT_EQ(power > 0, c.weighed) << c.name;
    if (c.a == 4 && c.b == 6) {
      // The pilot's highest contact point is the ground's top.
      EXPECT_NEAR(g_player_contact_max.y, 0.0f, 0.15f);
    }
    // Resets the global highest-contact point to a value far below, so the next case starts from
    // nothing.
    g_player_contact_max = dVector(0, -1000, 0, 0);
    for (auto& b : bodies) b.reset();
  }
  // The flags are only ever set: a scan with no contacts keeps them.
  bool r = true, f = true, t = true, p = true;
  // With no bodies the scan returns 0 power, and the flags, preset to true, stay true.
  EXPECT_FLOAT_EQ(HelicopterContactScan(m_dynamicsWorld, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, r, f, t, p),
                  0);
  EXPECT_TRUE(r && f && t && p);
  FreePhysicWorld();
}

// ---- the update

TEST_F(HeliTest, UpdateLandingAndCrash) {
  const struct {
    float speed;
    bool crash;
  } cases[] = {{1.0f, false}, {12.0f, true}};
  for (const auto& c : cases) {
    Ground();
    // At y = 0.45 the fuselage, half height 0.5, reaches 0.05 below the slab top, so contacts
    // exist after one step.
    Create(false, 0.45f);  // resting 0.05 deep in the ground
    Fuselage()->setLinearVelocity(btVector3(c.speed, 0, 0));
    m_dynamicsWorld->stepSimulation(1.0f / 60, 0, 1.0f / 60);
    // The step changes the velocity, so it is set again to give the update the speed this case
    // means.
    Fuselage()->setLinearVelocity(btVector3(c.speed, 0, 0));
    player.engine_on = true;
    HelicopterUpdate(true, 0);
    EXPECT_EQ(g_helicopter.up_rotor_joint == nullptr, c.crash) << c.speed;
    EXPECT_TRUE(g_helicopter.touching) << c.speed;
    HelicopterDelete();
    ground_.reset();
  }
}

TEST_F(HeliTest, UpdateFallSpeedLimitAndSea) {
  Create(false);
  // Engine off: the fall is limited to 40.
  Fuselage()->setLinearVelocity(btVector3(0, -60, 0));
  // With the engine off the -60 fall is cut to -40.
  HelicopterUpdate(false, 0);
  EXPECT_FLOAT_EQ(Fuselage()->getLinearVelocity().y(), -40);
  // Engine on with the rotor mounted: no limit.
  Fuselage()->setLinearVelocity(btVector3(0, -60, 0));
  HelicopterUpdate(true, 0);
  EXPECT_FLOAT_EQ(Fuselage()->getLinearVelocity().y(), -60);
  // Below the sea it becomes a wreck, and a wreck's fall is limited too.
  TAV_PhysicBodySetMatrix(Fuselage(), tavtest::At(100, -1, 200));
  HelicopterUpdate(true, 0);
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  Fuselage()->setLinearVelocity(btVector3(0, -60, 0));
  HelicopterUpdate(true, 0);
  EXPECT_FLOAT_EQ(Fuselage()->getLinearVelocity().y(), -40);
}

TEST_F(HeliTest, UpdateSpinsTheRotorAndMeasuresIt) {
  Create(false);
  // The drive rate is in degrees per second: 1000 becomes 1000 x 0.017453292, about 17.45 rad/s,
  // on the hinged rotor.
  HelicopterUpdate(true, 1000);
  btVector3 w = g_helicopter.up_rotor->body->getAngularVelocity();
  EXPECT_NEAR(w.length(), 1000 * 0.017453292f, 1e-3f);
  HelicopterUpdate(true, 1000);
  // The measured power follows the expression shown, built from the driven rate and not from the
  // rotor's own velocity.
  EXPECT_NEAR(g_real_engine_power, 1000 * 0.017453292f * 2 * 0.017453292f / 0.61f, 1e-3f);
  // A solver spike on the hinged rotor (a long frame) measures no more than the driven rate.
  g_helicopter.up_rotor->body->setAngularVelocity(btVector3(300, 2000, -150));
  HelicopterUpdate(true, 1000);
  EXPECT_NEAR(g_real_engine_power, 1000 * 0.017453292f * 2 * 0.017453292f / 0.61f, 1e-3f);
  // Torn off, the free rotor is measured as it spins.
  HelicopterRemoveUpRotor();
  ASSERT_NE(g_helicopter.up_rotor, nullptr);
  // A free rotor spinning at 10 rad/s about y is measured from that spin: 10 x 2 x 0.017453292 /
  // 0.61.
  g_helicopter.up_rotor->body->setAngularVelocity(btVector3(0, 10, 0));
  HelicopterUpdate(false, 0);
  EXPECT_NEAR(g_real_engine_power, 10 * 2 * 0.017453292f / 0.61f, 1e-3f);
}

// With wind at 90 degrees and speed 10, one 60 Hz frame adds -0.025 to x, and nothing to z.
// Doubling g_rt doubles the drift to -0.05.
TEST_F(HeliTest, WindDrift) {
  Create(false);
  wind.angle = 90;
  wind.speed = 10;
  Fuselage()->setLinearVelocity(btVector3(0, 0, 0));
  HelicopterUpdate(true, 0);
  EXPECT_NEAR(Fuselage()->getLinearVelocity().x(), -0.025f, 1e-5f);
  EXPECT_NEAR(Fuselage()->getLinearVelocity().z(), 0, 1e-5f);
  // A frame of two 60 Hz frames' time drifts twice as far.
  g_rt = 2.0f;
  Fuselage()->setLinearVelocity(btVector3(0, 0, 0));
  HelicopterUpdate(true, 0);
  g_rt = 1.0f;
  EXPECT_NEAR(Fuselage()->getLinearVelocity().x(), -0.05f, 1e-5f);
}

TEST_F(HeliTest, RestsOnTheGroundAndSpinsUpWithoutCrashing) {
  // The fuselage starts 0.05 above the slab. Each frame runs the update and then two 120 Hz
  // substeps, like two halves of a 60 Hz frame.
  Ground();
  Create(true, 0.55f);
  auto frames = [&](int n, bool engine, float rate) {
    for (int i = 0; i < n; i++) {
      HelicopterUpdate(engine, rate);
      m_dynamicsWorld->stepSimulation(1.0f / 120, 0, 1.0f / 60);
      m_dynamicsWorld->stepSimulation(1.0f / 120, 0, 1.0f / 60);
    }
  };
  // 120 frames with the engine off must leave the helicopter resting on the ground with its rotor
  // still mounted.
  frames(120, false, 0);
  EXPECT_NE(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(Fuselage()).posit.y, 0.5f, 0.1f);
  player.engine_on = true;
  frames(120, true, 1000);
  EXPECT_NE(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_NE(g_helicopter.back_rotor_joint, nullptr);
  // The rotors turn on their hubs and stay there.
  dMatrix M = TAV_PhysicBodyGetMatrix(Fuselage());
  dMatrix R = TAV_PhysicBodyGetMatrix(g_helicopter.up_rotor->body);
  dMatrix B = TAV_PhysicBodyGetMatrix(g_helicopter.back_rotor->body);
  // Rotor positions in the fuselage's own frame must stay at the configured hubs: main (y 1, z
  // 0.5), rear (y 1.5, z 5).
  dVector hub = M.UntransformVector(R.posit);
  dVector rear = M.UntransformVector(B.posit);
  EXPECT_NEAR(hub.y, 1.0f, 0.05f);
  EXPECT_NEAR(hub.z, 0.5f, 0.05f);
  EXPECT_NEAR(rear.y, 1.5f, 0.05f);
  EXPECT_NEAR(rear.z, 5.0f, 0.05f);
  EXPECT_GT(g_real_engine_power, 0.9f);
  EXPECT_NEAR(M.posit.y, 0.5f, 0.1f);
}

// Auto-hover scales the velocity by 0.99 per 60 Hz frame, so 10 becomes 9.9. It also switches the
// collective to automatic with a target of 0 and a speed of 0.5.
TEST_F(HeliTest, AutoHoverDampsAndTakesTheCollective) {
  Create(false);
  g_helicopter.autohover = 1;
  g_collective_auto = false;
  g_collective_target = 7;
  Fuselage()->setLinearVelocity(btVector3(10, 10, 10));
  HelicopterUpdate(true, 0);
  btVector3 v = Fuselage()->getLinearVelocity();
  EXPECT_NEAR(v.x(), 9.9f, 1e-4f);
  EXPECT_NEAR(v.y(), 9.9f, 1e-4f);
  EXPECT_NEAR(v.z(), 9.9f, 1e-4f);
  EXPECT_TRUE(g_collective_auto);
  EXPECT_FLOAT_EQ(g_collective_target, 0);
  EXPECT_FLOAT_EQ(g_collective_auto_speed, 0.5f);
  // With auto-hover the wind pushes less: k = -0.001.
  wind.angle = 0;
  wind.speed = 10;
  Fuselage()->setLinearVelocity(btVector3(0, 0, 0));
  HelicopterUpdate(true, 0);
  // The wind push of -0.001 x 10 = -0.01 on z is then damped by 0.99 in the same update.
  EXPECT_NEAR(Fuselage()->getLinearVelocity().z(), -0.01f * 0.99f, 1e-5f);
  // The damping is per 60 Hz frame: a frame of eight frames' time damps as eight frames do.
  wind.speed = 0;
  g_rt = 8.0f;
  Fuselage()->setLinearVelocity(btVector3(10, 0, 0));
  HelicopterUpdate(true, 0);
  g_rt = 1.0f;
  // With g_rt = 8 the velocity becomes 10 x 0.99^8, about 9.23.
  EXPECT_NEAR(Fuselage()->getLinearVelocity().x(), 10.0f * powf(0.99f, 8.0f), 1e-3f);
  g_helicopter.autohover = 0;
}

TEST_F(HeliTest, SpotlightFollowsTheReflectorJoint) {
  // The spotlight matrix is placed at the reflector joint, the lamp 0.5 below a fuselage at y 20,
  // so at y 19.5. It is pitched by the default 10 degrees.
  Create(false);
  player.spotlight_on = true;
  HelicopterUpdate(true, 0);
  const dMatrix& s = g_helicopter.spotlight_matrix;
  // The lamp joint sits 0.5 below the fuselage origin.
  EXPECT_NEAR(s.posit.x, 100, 1e-3f);
  EXPECT_NEAR(s.posit.y, 19.5f, 1e-3f);
  EXPECT_NEAR(s.posit.z, 200, 1e-3f);
  // Pitched 10 degrees about the lateral axis: the beam (right row) dips by sin 10.
  EXPECT_NEAR(fabsf(s.right.y), sinf(10 * 0.017453292f), 1e-3f);
  // With the spotlight off the aim stays as it was.
  g_helicopter.spotlight_matrix = GetIdentityMatrix();
  player.spotlight_on = false;
  HelicopterUpdate(true, 0);
  EXPECT_FLOAT_EQ(g_helicopter.spotlight_matrix.posit.y, 0);
}

TEST_F(HeliTest, WreckSetsItsTreeCellOnFire) {
  // A temporary cell grid replaces the global pole rows for this test and is put back at the end,
  // so the grid the game owns is left untouched.
  std::vector<pole_cell_t> cells(POLE_SIZE * POLE_SIZE);
  std::vector<pole_cell_t*> rows(POLE_SIZE);
  for (int i = 0; i < POLE_SIZE; i++) rows[i] = &cells[i * POLE_SIZE];
  pole_cell_t** saved = pole;
  pole = rows.data();
  const struct {
    float x, z;
    int cx, cz;
    bool intact, fire;
  } cases[] = {
      {110, 260, 4, 10, false, true},
      {110, 260, 4, 10, true, false},    // an intact helicopter burns nothing
      {-20, 30, 0, 1, false, true},      // -20 truncates into cell 0
      {-30, 30, 0, 1, false, false},     // cell -1: outside
      {12499, 30, 499, 1, false, true},
  };
  Create(false);
  for (const auto& c : cases) {
    // Each case starts from blank cells with a tree only in the expected cell, so a fire anywhere
    // else cannot count.
    for (auto& cell : cells) cell = pole_cell_t{};
    pole[c.cx][c.cz].tree = 1;
    g_terrain_fire = false;
    vehicle[0].intact = c.intact;
    TAV_PhysicBodySetMatrix(Fuselage(), tavtest::At(c.x, 20, c.z));
    HelicopterUpdate(false, 0);
    EXPECT_EQ(pole[c.cx][c.cz].burning != 0, c.fire) << c.x << "," << c.z;
    EXPECT_EQ(g_terrain_fire, c.fire) << c.x << "," << c.z;
  }
  // Restores the globals that later tests read.
  vehicle[0].intact = true;
  g_terrain_fire = false;
  pole = saved;
}

TEST(PhysicExit, FreePhysicEmptiesEverything) {
  ASSERT_TRUE(InitPhysic());
  const float lo[3] = {-1, -0.5f, -2}, hi[3] = {1, 0.5f, 2};
  ASSERT_TRUE(tavtest::LoadModel(m_model[0], tavtest::BoxModel(lo, hi), "exit_fuselage.ms3d"));
  ASSERT_TRUE(tavtest::LoadModel(m_model[1], tavtest::BoxModel(lo, hi), "exit_rotor.ms3d"));
  vehicle[0] = t_vehicle();
  vehicle[0].up_rotor_y = 2;
  // The definition path does not exist; FreePhysic must still leave no definition behind.
  HelicopterLoadDefinition(const_cast<char*>("no/such/file.ini"));
  HelicopterCreate(&m_model[0], 0, 10, 0, 0, 500);
  // The terrain and a building body are handed to globals with release, so FreePhysic is what must
  // destroy them and reset their records.
  g_physic_terrain =
      tavtest::MakeBox(m_dynamicsWorld, btVector3(100, 1, 100), 0, tavtest::At(0, -1, 0)).release();
  g_physic_building[3].mass = 5;
  g_physic_building[3].collision = 0;
  g_physic_building[3].body =
      tavtest::MakeBox(m_dynamicsWorld, btVector3(1, 1, 1), 5, tavtest::At(20, 1, 0)).release();
  FreePhysic();
  EXPECT_EQ(m_dynamicsWorld, nullptr);
  EXPECT_EQ(g_helicopter.body, nullptr);
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_EQ(g_helicopter.control_definition, nullptr);
  EXPECT_EQ(g_physic_terrain, nullptr);
  EXPECT_EQ(g_physic_building[3].body, nullptr);
  EXPECT_FLOAT_EQ(g_physic_building[3].mass, 0);
  // A freed building record is expected to get a mass of 0 and a collision index of -1.
  EXPECT_EQ(g_physic_building[3].collision, -1);
  m_model[0].Unload(0);
  m_model[1].Unload(0);
}

}  // namespace
