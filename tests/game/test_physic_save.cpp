// Developer save slots: the snapshot block's stored layout byte by byte, the save and load round
// trip of bodies, ships, camera, controls, mission clocks and the file's tail (fire cells, sun and
// moon, target flags), rotors and pilot put back as saved, the developer keys, and malformed
// slots (short files, foreign files, counts and indices past the tables, non-finite values)
// rejected before anything changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mission_kit.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_save.h"
#include "physic_update.h"
#include "physic_world.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

uint32_t U32At(const uint8_t* b, size_t at) {
  return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
         (uint32_t)b[at + 3] << 24;
}
float F32At(const uint8_t* b, size_t at) {
  uint32_t u = U32At(b, at);
  float f;
  memcpy(&f, &u, 4);
  return f;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}
void PutF32(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  PutU32(b, at, u);
}

dMatrix Placed(float x, float y, float z, float yaw) {
  dMatrix m = dYawMatrix(yaw) * tavtest::At(x, y, z);
  return m;
}

void ExpectNear(const dMatrix& a, const dMatrix& b, float eps = 1e-4f) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 3; c++) EXPECT_NEAR(a[r][c], b[r][c], eps) << r << "," << c;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    activeprofile = 3;
    tavtest::MakeTempSubdir("TUVO/3");
    remove(Path(0).c_str());
    for (int n = 1; n <= 9; n++) remove(Path(n).c_str());
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    const float flo[3] = {-1, -0.5f, -2}, fhi[3] = {1, 0.5f, 2};
    ASSERT_TRUE(tavtest::LoadModel(m_model[0], tavtest::BoxModel(flo, fhi), "fuselage.ms3d"));
    const float rlo[3] = {-3, -0.05f, -0.2f}, rhi[3] = {3, 0.05f, 0.2f};
    ASSERT_TRUE(tavtest::LoadModel(m_model[1], tavtest::BoxModel(rlo, rhi), "rotor.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(m_model[2], tavtest::BoxModel(rlo, rhi), "rear.ms3d"));
    vehicle[0] = t_vehicle();
    vehicle[0].up_rotor_y = 1.0f;
    vehicle[0].back_rotor_y = 1.5f;
    vehicle[0].back_rotor_z = 5.0f;
    vehicle[0].add_max = 2;
    vehicle[0].back_rotor_on = true;
    std::string def = tavtest::TempDir() + "/vehicle_phy.ini";
    ASSERT_TRUE(tavtest::WriteFile(def, "#linear_speed 1\n#angular_speed 1\n"));
    HelicopterLoadDefinition(const_cast<char*>(def.c_str()));
    HelicopterCreate(&m_model[0], 100, 50, 200, 0, 1000);
    ASSERT_NE(g_helicopter.body, nullptr);
    ASSERT_NE(g_helicopter.back_rotor, nullptr);
    // Two ships, one sinking.
    for (int k = 0; k < 2; k++) {
      g_ship[k].body = tavtest::MakeSphere(m_dynamicsWorld, 2, 100, tavtest::At(300.0f + 10 * k, 0, 0)).release();
      g_ship[k].control = new TAV_PhysicControl(g_ship[k].body->body, &ship_definition_);
      g_ship[k].state = 0;
      g_ship[k].value = 0;
    }
    g_ships_num = 2;
    // The fire grid.
    pole = new pole_cell_t*[POLE_SIZE];
    for (int i = 0; i < POLE_SIZE; i++) pole[i] = new pole_cell_t[POLE_SIZE]();
    g_terrain_fire = false;
    // A mission of two parts.
    g_mission.mission_number = 4;
    tavtest::MissionParts(2);
    g_mission.part[0].target_max = 3;
    g_mission.part[1].target_max = 2;
    g_mission_in_progress = true;
    g_mission_failed = false;
    MAXBUILDINGS = 0;
    g_player_active = false;
    PlayerDelete();
    g_time_real = 100000;
    g_time_pause = 0;
    possx = 179.6;
    posmx = 182.6;
    for (unsigned char& k : TAV_global_state) k = 0;
  }
  void TearDown() override {
    PlayerDelete();
    for (TAV_Ship& ship : g_ship) {
      delete ship.control;
      ship.control = nullptr;
      delete ship.body;
      ship.body = nullptr;
    }
    g_ships_num = 0;
    tavtest::MissionClear();
    HelicopterDelete();
    HelicopterUnloadDefinition();
    for (int i = 0; i < POLE_SIZE; i++) delete[] pole[i];
    delete[] pole;
    pole = nullptr;
    m_dynamicsWorld = nullptr;
    world_.reset();
    for (int i = 0; i < 3; i++) m_model[i].Unload(0);
  }

  static std::string Path(int slot) {
    char path[600];
    EXPECT_TRUE(MemSlotPath(slot, path, sizeof(path)));
    return path;
  }
  btRigidBody* Heli() { return g_helicopter.body->body; }

  TAV_PhysicControlDefinition ship_definition_;
  std::unique_ptr<tavtest::PhysicWorld> world_;
};

// ---- the stored block

TEST_F(SaveTest, BlockLayoutFieldByField) {
  TAV_MemData d{};
  d.valid = true;
  d.heli_matrix = Placed(1, 2, 3, 0.5f);
  d.up_rotor_matrix = tavtest::At(4, 5, 6);
  d.back_rotor_matrix = tavtest::At(7, 8, 9);
  d.pilot_matrix = tavtest::At(10, 11, 12);
  d.pilot_velocity = dVector(1, 2, 3, 4);
  d.back_rotor_gravity = dVector(0, -10, 0, 0.5f);
  d.camera.x = 13;
  d.camera.mouse_step_y = 14;
  d.control.engine_on = true;
  d.control.engine_power = 15;
  d.control.pedal = 16;
  d.control.spotlight_on = true;
  d.player_active = true;
  d.camera_mode = 2;
  d.vehicle_value = 17;
  d.vehicle_intact = true;
  d.up_rotor_attached = true;
  d.rotor_angle = 18;
  d.rotor_rate = 19;
  d.mission_failed = true;
  d.mission_number = 20;
  d.part_index = 1;
  d.time_real = 21;
  d.mission_start_time = 22;
  d.part_start_time = 23;
  d.point_start_time = 24;
  d.ship_count = 2;
  d.ship[1].state = 1;
  d.ship[1].value = 25;
  d.ship[1].matrix = tavtest::At(26, 27, 28);
  d.ship[1].velocity = dVector(29, 0, 0, 0);
  d.ship[1].angular_velocity = dVector(30, 0, 0, 0);
  d.ship[19].angular_velocity = dVector(31, 0, 0, 0);
  uint8_t b[MEM_BLOCK_SIZE];
  memset(b, 0xAA, sizeof(b));
  MemEncodeBlock(d, b);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1] | b[2] | b[3], 0);
  EXPECT_FLOAT_EQ(F32At(b, 4), d.heli_matrix.front.x);
  EXPECT_FLOAT_EQ(F32At(b, 4 + 48), 1);   // posit x
  EXPECT_FLOAT_EQ(F32At(b, 4 + 60), 1);   // posit w
  EXPECT_FLOAT_EQ(F32At(b, 68 + 48), 4);
  EXPECT_FLOAT_EQ(F32At(b, 132 + 52), 8);
  EXPECT_FLOAT_EQ(F32At(b, 196 + 56), 12);
  EXPECT_FLOAT_EQ(F32At(b, 260), 1);
  EXPECT_FLOAT_EQ(F32At(b, 272), 4);
  EXPECT_FLOAT_EQ(F32At(b, 436 + 4), -10);
  EXPECT_FLOAT_EQ(F32At(b, 436 + 12), 0.5f);
  EXPECT_FLOAT_EQ(F32At(b, 452), 13);
  EXPECT_FLOAT_EQ(F32At(b, 452 + 52), 14);
  EXPECT_EQ(b[508 + 12], 1);
  EXPECT_FLOAT_EQ(F32At(b, 508 + 16), 15);
  EXPECT_FLOAT_EQ(F32At(b, 508 + 40), 16);
  EXPECT_EQ(b[508 + 52], 1);
  EXPECT_EQ(b[564], 1);
  EXPECT_EQ(U32At(b, 568), 2u);
  EXPECT_FLOAT_EQ(F32At(b, 572), 17);
  EXPECT_EQ(b[576], 1);
  EXPECT_EQ(b[577], 1);
  EXPECT_FLOAT_EQ(F32At(b, 580), 18);
  EXPECT_FLOAT_EQ(F32At(b, 584), 19);
  EXPECT_EQ(b[588], 1);
  EXPECT_EQ(U32At(b, 592), 20u);
  EXPECT_EQ(U32At(b, 596), 1u);
  EXPECT_EQ(U32At(b, 600), 21u);
  EXPECT_EQ(U32At(b, 604), 22u);
  EXPECT_EQ(U32At(b, 608), 23u);
  EXPECT_EQ(U32At(b, 612), 24u);
  EXPECT_EQ(U32At(b, 616), 2u);
  EXPECT_EQ(b[620 + 104], 1);
  EXPECT_EQ(U32At(b, 620 + 104 + 4), 25u);
  EXPECT_FLOAT_EQ(F32At(b, 620 + 104 + 8 + 48), 26);
  EXPECT_FLOAT_EQ(F32At(b, 620 + 104 + 72), 29);
  EXPECT_FLOAT_EQ(F32At(b, 620 + 104 + 88), 30);
  EXPECT_FLOAT_EQ(F32At(b, 620 + 19 * 104 + 88), 31);  // the last record ends the block
  // Every reserved byte is 0.
  for (size_t at : {1, 2, 3, 565, 566, 567, 578, 579, 589, 590, 591}) EXPECT_EQ(b[at], 0) << at;
  for (int k = 0; k < 20; k++)
    for (int i = 1; i < 4; i++) EXPECT_EQ(b[620 + 104 * k + i], 0);
  TAV_MemData back{};
  ASSERT_TRUE(MemDecodeBlock(b, back));
  uint8_t again[MEM_BLOCK_SIZE];
  MemEncodeBlock(back, again);
  EXPECT_EQ(memcmp(b, again, sizeof(b)), 0);
  EXPECT_TRUE(back.control.spotlight_on);
  EXPECT_FLOAT_EQ(back.ship[19].angular_velocity.x, 31);
}

// ---- round trip

TEST_F(SaveTest, RoundTripThroughTheFile) {
  // The flight at the save.
  dMatrix heli = Placed(120, 60, 210, 0.3f);
  TAV_PhysicBodySetMatrix(Heli(), heli);
  Heli()->setLinearVelocity(btVector3(1, 2, 3));
  Heli()->setAngularVelocity(btVector3(0.1f, 0.2f, 0.3f));
  g_ship[1].state = 1;
  g_ship[1].value = 7;
  TAV_PhysicBodySetMatrix(g_ship[1].body->body, tavtest::At(333, -1, 5));
  g_ship[1].body->body->setLinearVelocity(btVector3(0, -1, 0));
  cam.x = 5;
  cam.yaw = 33;
  g_camera_mode = 2;
  player = t_player();
  player.engine_on = true;
  player.collective = 12;
  g_heli_add_rot = 90;
  g_heli_add_rot_accelerate = 20;
  vehicle[0].intact = true;
  vehicle[0].speed_step = 0.25f;
  g_mission.part_index = 1;
  g_mission.mission_start_time = 1000;
  g_mission.part_start_time = 2000;
  g_mission.point_start_time = 3000;
  g_mission.part[1].target[1].done = 1;
  pole[3][4].burning = 1;
  pole[497][0].burning = 1;
  g_terrain_fire = true;
  possx = 2.5;
  posmx = 5.5;
  QuickSave();
  std::vector<uint8_t> file = tavtest::ReadFile(Path(0));
  EXPECT_EQ(file.size(), MEM_BLOCK_SIZE + 4 + 4 + 2 * 8 + 8 + 8 + 1 + 4 + 2);
  EXPECT_FALSE(tavtest::ReadFile(Path(0) + ".tmp").size());

  // Everything moves on.
  TAV_PhysicBodySetMatrix(Heli(), tavtest::At(0, 80, 0));
  Heli()->setLinearVelocity(btVector3(0, 0, 0));
  g_ship[1].state = 0;
  g_ship[1].value = 0;
  cam.x = 0;
  cam.yaw = 0;
  g_camera_mode = 1;
  player = t_player();
  g_heli_add_rot = g_heli_add_rot_accelerate = 0;
  vehicle[0].speed_step = 0;
  g_mission.part_index = 0;
  g_mission.mission_start_time = g_mission.part_start_time = g_mission.point_start_time = 0;
  g_mission.part[1].target[1].done = 0;
  PoleFireClear();
  pole[10][10].burning = 1;
  possx = posmx = 0;
  g_time_real = 150000;

  QuickLoad();
  EXPECT_TRUE(g_mem_data.valid);
  ExpectNear(TAV_PhysicBodyGetMatrix(Heli()), heli);
  EXPECT_NEAR(Heli()->getLinearVelocity().z(), 3, 1e-5f);
  EXPECT_NEAR(Heli()->getAngularVelocity().y(), 0.2f, 1e-5f);
  EXPECT_EQ(g_ship[1].state, 1);
  EXPECT_EQ(g_ship[1].value, 7);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_ship[1].body->body).posit.x, 333, 1e-3f);
  EXPECT_NEAR(g_ship[1].body->body->getGravity().y(), -10, 1e-5f);  // sinking again
  EXPECT_FALSE(g_ship[1].control->EnableLinearStabilise());
  EXPECT_FLOAT_EQ(cam.x, 5);
  EXPECT_FLOAT_EQ(cam.yaw, 33);
  EXPECT_EQ(g_camera_mode, 2);
  EXPECT_TRUE(player.engine_on);
  EXPECT_FLOAT_EQ(player.collective, 12);
  EXPECT_FLOAT_EQ(g_heli_add_rot, 90);
  EXPECT_FLOAT_EQ(g_heli_add_rot_accelerate, 20);
  EXPECT_FLOAT_EQ(vehicle[0].speed_step, 0.25f);
  EXPECT_EQ(g_mission.part_index, 1);
  EXPECT_EQ(g_mission.part_start_time, 2000u);
  EXPECT_EQ(g_time_pause, 50000u);  // the game clock carries on from the save
  // The tail: exactly the saved fires, the sky, and the saved part's flags.
  EXPECT_TRUE(pole[3][4].burning);
  EXPECT_TRUE(pole[497][0].burning);
  EXPECT_FALSE(pole[10][10].burning);
  EXPECT_TRUE(g_terrain_fire);
  EXPECT_DOUBLE_EQ(possx, 2.5);
  EXPECT_DOUBLE_EQ(posmx, 5.5);
  EXPECT_EQ(g_mission.part[1].target[1].done, 1);
  EXPECT_EQ(g_mission.part[1].target_max, 2);
  EXPECT_EQ(g_mission.part[0].target_max, 3);  // the part current at the load is untouched
}

// A placement may use any slot: a ship in slot 2 of a mission with one placement is saved and put
// back like the others.
TEST_F(SaveTest, ShipsOfEverySlotRoundTrip) {
  g_ship[2].body = tavtest::MakeSphere(m_dynamicsWorld, 2, 100, tavtest::At(500, 0, 0)).release();
  g_ship[2].control = new TAV_PhysicControl(g_ship[2].body->body, &ship_definition_);
  g_ship[2].state = 1;
  g_ship[2].value = 4;
  g_ships_num = 1;
  TAV_PhysicBodySetMatrix(g_ship[2].body->body, tavtest::At(510, -2, 5));
  g_ship[2].body->body->setLinearVelocity(btVector3(0, -1, 0));
  QuickSave();
  const std::vector<uint8_t> file = tavtest::ReadFile(Path(0));
  ASSERT_GE(file.size(), MEM_BLOCK_SIZE);
  EXPECT_EQ(U32At(file.data(), 616), 1u);  // the count stays the placements'
  EXPECT_EQ(file[620 + 2 * 104], 1);
  EXPECT_FLOAT_EQ(F32At(file.data(), 620 + 2 * 104 + 8 + 48), 510);
  for (int i = 1; i < 4; i++) EXPECT_EQ(file[620 + 2 * 104 + i], 0);
  // A slot without a body leaves its record empty.
  EXPECT_FLOAT_EQ(F32At(file.data(), 620 + 3 * 104 + 8), 0);

  g_ship[2].state = 0;
  g_ship[2].value = 0;
  TAV_PhysicBodySetMatrix(g_ship[2].body->body, tavtest::At(500, 0, 0));
  g_ship[2].body->body->setLinearVelocity(btVector3(0, 0, 0));
  QuickLoad();
  EXPECT_EQ(g_ship[2].state, 1);
  EXPECT_EQ(g_ship[2].value, 4);
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_ship[2].body->body).posit.x, 510, 1e-3f);
  EXPECT_NEAR(g_ship[2].body->body->getLinearVelocity().y(), -1, 1e-5f);
  EXPECT_NEAR(g_ship[2].body->body->getGravity().y(), -10, 1e-5f);  // sinking again

  // A snapshot saved when only the slots below the count were recorded holds an empty record for
  // slot 2: the ship stays where it is rather than being put at the origin.
  TAV_MemData old = g_mem_data;
  old.ship[2] = t_mem_ship{};
  TAV_PhysicBodySetMatrix(g_ship[2].body->body, tavtest::At(520, 0, 0));
  ASSERT_TRUE(QuickLoad(&old));
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_ship[2].body->body).posit.x, 520, 1e-3f);
  EXPECT_EQ(g_ship[2].state, 1);
}

TEST_F(SaveTest, RotorsAndPilotPutBackAsSaved) {
  // Saved with the rotors torn off, loaded with an intact helicopter: both hinges go, the rotor
  // bodies stay at their saved places.
  ASSERT_TRUE(HelicopterRemoveUpRotor());
  dMatrix rotor = tavtest::At(90, 20, 190);
  TAV_PhysicBodySetMatrix(g_helicopter.up_rotor->body, rotor);
  TAV_MemData torn{};
  QuickSave(&torn);
  EXPECT_FALSE(torn.up_rotor_attached);
  ASSERT_TRUE(HelicopterAddUpRotor());
  ASSERT_NE(g_helicopter.up_rotor_joint, nullptr);
  ASSERT_TRUE(QuickLoad(&torn));
  EXPECT_EQ(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_EQ(g_helicopter.back_rotor_joint, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
  ASSERT_NE(g_helicopter.up_rotor, nullptr);
  ExpectNear(TAV_PhysicBodyGetMatrix(g_helicopter.up_rotor->body), rotor);
  // And back: an intact snapshot mounts the rotors again.
  HelicopterAddUpRotor();
  TAV_MemData whole{};
  QuickSave(&whole);
  HelicopterRemoveUpRotor();
  ASSERT_TRUE(QuickLoad(&whole));
  EXPECT_NE(g_helicopter.up_rotor_joint, nullptr);

  // Saved on foot, loaded aboard: the pilot body is made at the saved place; and the reverse.
  g_player_active = true;
  dMatrix walk = tavtest::At(130, 11, 230);
  PlayerCreate(walk, 0.8f, 0.3f, 50);
  ASSERT_NE(g_physic_player, nullptr);
  TAV_MemData foot{};
  QuickSave(&foot);
  TAV_MemData aboard = foot;
  aboard.player_active = false;
  PlayerDelete();
  g_player_active = false;
  ASSERT_TRUE(QuickLoad(&foot));
  EXPECT_TRUE(g_player_active);
  ASSERT_NE(g_physic_player, nullptr);
  ExpectNear(TAV_PhysicBodyGetMatrix(g_physic_player->body), walk);
  ASSERT_TRUE(QuickLoad(&aboard));
  EXPECT_FALSE(g_player_active);
  EXPECT_EQ(g_physic_player, nullptr);
  EXPECT_EQ(g_control_player, nullptr);
  // A snapshot that was never filled changes nothing.
  TAV_MemData empty{};
  cam.x = 77;
  EXPECT_FALSE(QuickLoad(&empty));
  EXPECT_FLOAT_EQ(cam.x, 77);
}

// ---- keys

TEST_F(SaveTest, DeveloperKeys) {
  // F9 before any save: nothing to load.
  TAV_global_state[0x78] = 1;
  EXPECT_FALSE(MemLoadSave());
  EXPECT_FALSE(g_mem_data.valid);
  TAV_global_state[0x78] = 0;
  MemLoadSave();
  // F5 saves the quick slot, F9 loads it (once per press).
  TAV_global_state[0x74] = 1;
  EXPECT_FALSE(MemLoadSave());
  TAV_global_state[0x74] = 0;
  MemLoadSave();
  EXPECT_FALSE(tavtest::ReadFile(Path(0)).empty());
  TAV_global_state[0x78] = 1;
  EXPECT_TRUE(MemLoadSave());
  EXPECT_FALSE(MemLoadSave());  // held: no second load
  TAV_global_state[0x78] = 0;
  MemLoadSave();
  // Ctrl and Alt with 3 at once: Ctrl is tested first, slot 3 is saved.
  TAV_global_state[0xA2] = 1;
  TAV_global_state[0xA4] = 1;
  TAV_global_state[0x33] = 1;
  EXPECT_FALSE(MemLoadSave());
  EXPECT_TRUE(g_mem_slot3.valid);
  EXPECT_FALSE(tavtest::ReadFile(Path(3)).empty());
  TAV_global_state[0xA2] = 0;
  TAV_global_state[0xA4] = 0;
  TAV_global_state[0x33] = 0;
  MemLoadSave();
  // Alt + 3 loads it; Alt + 5 finds no file and only marks slot 5 invalid.
  g_mem_slot5.valid = true;
  TAV_global_state[0xA4] = 1;
  TAV_global_state[0x35] = 1;
  EXPECT_FALSE(MemLoadSave());
  EXPECT_FALSE(g_mem_slot5.valid);
  TAV_global_state[0x35] = 0;
  TAV_global_state[0x33] = 1;
  EXPECT_TRUE(MemLoadSave());
}

// ---- malformed slots

TEST_F(SaveTest, MalformedSlotsChangeNothing) {
  pole[1][2].burning = 1;
  QuickSave();
  const std::vector<uint8_t> good = tavtest::ReadFile(Path(0));
  // Offsets of the tail of this file: B at 2700, F at 2704, cell at 2708, sky at 2716,
  // progress byte at 2732, T at 2733, flags at 2737.
  ASSERT_EQ(good.size(), 2740u);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  auto cut = [](size_t n) { return Edit([n](std::vector<uint8_t>& b) { b.resize(n); }); };
  struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"empty", cut(0)},
      {"half a block", cut(1350)},
      {"block minus one", cut(2699)},
      {"no tail", cut(2700)},
      {"short fire list", cut(2712)},
      {"no sky", cut(2720)},
      {"no target flags", cut(2738)},
      {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"another mission", [](std::vector<uint8_t>& b) { PutU32(b, 592, 5); }},
      {"part past the mission", [](std::vector<uint8_t>& b) { PutU32(b, 596, 2); }},
      {"negative part", [](std::vector<uint8_t>& b) { PutU32(b, 596, (uint32_t)-1); }},
      {"ships past the table", [](std::vector<uint8_t>& b) { PutU32(b, 616, 21); }},
      {"another level's ships", [](std::vector<uint8_t>& b) { PutU32(b, 616, 3); }},
      {"another level's buildings", [](std::vector<uint8_t>& b) { PutU32(b, 2700, 1); }},
      {"buildings past the table", [](std::vector<uint8_t>& b) { PutU32(b, 2700, 0x7fffffff); }},
      {"negative fire count", [](std::vector<uint8_t>& b) { PutU32(b, 2704, (uint32_t)-1); }},
      {"fire count past the file", [](std::vector<uint8_t>& b) { PutU32(b, 2704, 1000); }},
      {"fire row outside", [](std::vector<uint8_t>& b) { PutU32(b, 2708, 498); }},
      {"fire cell negative", [](std::vector<uint8_t>& b) { PutU32(b, 2712, (uint32_t)-3); }},
      {"targets past the table", [](std::vector<uint8_t>& b) { PutU32(b, 2733, 21); }},
      {"another mission's targets", [](std::vector<uint8_t>& b) { PutU32(b, 2733, 2); }},
      {"not a number", [](std::vector<uint8_t>& b) { PutF32(b, 4 + 48, NAN); }},
      {"infinite camera", [](std::vector<uint8_t>& b) { PutF32(b, 452, INFINITY); }},
      {"not a number in a control", [](std::vector<uint8_t>& b) { PutF32(b, 508 + 20, NAN); }},
      {"not a number in a free ship slot",
       [](std::vector<uint8_t>& b) { PutF32(b, 620 + 19 * 104 + 8, NAN); }},
      {"negative camera mode", [](std::vector<uint8_t>& b) { PutU32(b, 568, (uint32_t)-2); }},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bad = good;
    c.edit(bad);
    ASSERT_TRUE(tavtest::WriteFile(Path(0), bad));
    PoleFireClear();
    pole[7][7].burning = 1;
    g_terrain_fire = true;
    possx = 1.25;
    g_mission.part[0].target[0].done = 1;
    g_mission.part[0].target_max = 3;
    g_mission_in_progress = true;
    g_mem_data.valid = true;
    cam.x = 99;
    QuickLoad();
    EXPECT_FALSE(g_mem_data.valid) << c.what;
    EXPECT_TRUE(pole[7][7].burning) << c.what;
    EXPECT_FALSE(pole[1][2].burning) << c.what;
    EXPECT_DOUBLE_EQ(possx, 1.25) << c.what;
    EXPECT_EQ(g_mission.part[0].target[0].done, 1) << c.what;
    EXPECT_EQ(g_mission.part[0].target_max, 3) << c.what;
    EXPECT_FLOAT_EQ(cam.x, 99) << c.what;
  }
  // The untouched file still loads.
  ASSERT_TRUE(tavtest::WriteFile(Path(0), good));
  QuickLoad();
  EXPECT_TRUE(g_mem_data.valid);
  EXPECT_TRUE(pole[1][2].burning);
  EXPECT_FALSE(pole[7][7].burning);
}

TEST_F(SaveTest, SlotIsReplacedWholeOrNotAtAll) {
  QuickSave();
  const std::vector<uint8_t> first = tavtest::ReadFile(Path(0));
  ASSERT_FALSE(first.empty());
  // A temporary file that cannot be made (a folder in its place) leaves the slot as it was.
  tavtest::MakeTempSubdir("TUVO/3/quick.bin.tmp");
  cam.x = 1234;
  QuickSave();
  EXPECT_EQ(tavtest::ReadFile(Path(0)), first);
  // A save into a missing profile folder writes nothing and leaves nothing behind.
  TAV_MemData d{};
  QuickSave(&d);
  EXPECT_TRUE(d.valid);  // the snapshot is filled all the same
  std::string nowhere = tavtest::TempDir() + "/no/such/folder/quick.bin";
  MemSaveToFile(d, nowhere.c_str());
  EXPECT_TRUE(tavtest::ReadFile(nowhere).empty());
  EXPECT_TRUE(tavtest::ReadFile(nowhere + ".tmp").empty());
  TAV_MemData none = MemLoadFromFile(nowhere.c_str());
  EXPECT_FALSE(none.valid);
}

}  // namespace
