// The game's physics world and level life cycle: the world's configuration and its release, the
// collision keyword table and the physics keys of building comments, the interpolation and
// distance helpers, and what a level reset leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "hud.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "render.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

namespace {

// Fixture that gives each test a fresh physics world and releases it afterwards. TearDown runs the
// helicopter calls even when a test built no helicopter, so HelicopterDelete and
// HelicopterUnloadDefinition must cope with having nothing to release.
class WorldTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a missing world.
  void SetUp() override { ASSERT_TRUE(InitPhysic()); }
  void TearDown() override {
    HelicopterDelete();
    HelicopterUnloadDefinition();
    FreePhysicWorld();
  }
};

// Checks what InitPhysic configures: gravity of -10 along y, a sequential impulse solver, a Dbvt
// broadphase, the custom contact callback, continuous collision off, and a soft-body info that
// shares the world's dispatcher, broadphase and gravity. It also checks that the mission starts
// with no objects.
TEST_F(WorldTest, ConfigurationGravitySolverAndCallback) {
  ASSERT_NE(m_dynamicsWorld, nullptr);
  btVector3 g = m_dynamicsWorld->getGravity();
  EXPECT_FLOAT_EQ(g.x(), 0);
  EXPECT_FLOAT_EQ(g.y(), -10);
  EXPECT_FLOAT_EQ(g.z(), 0);
  EXPECT_EQ(m_dynamicsWorld->getConstraintSolver(), m_solver);
  EXPECT_EQ(m_solver->getSolverType(), BT_SEQUENTIAL_IMPULSE_SOLVER);
  EXPECT_EQ(m_dynamicsWorld->getDispatcher(), m_dispatcher);
  EXPECT_EQ(m_dynamicsWorld->getBroadphase(), m_broadphase);
  // The broadphase is held through its base type, so only a cast shows which kind it is.
  EXPECT_NE(dynamic_cast<btDbvtBroadphase*>(m_broadphase), nullptr);
  EXPECT_EQ(gContactAddedCallback, &TAV_PhysicCustomZeroMaterialCombinerCallback);
  EXPECT_FALSE(TAV_PhysicWorldGetCollisionContinuous(m_dynamicsWorld));
  EXPECT_FALSE(m_dynamicsWorld->getLatencyMotionStateInterpolation());
  EXPECT_FLOAT_EQ(m_softBodyWorldInfo.air_density, 1.2f);
  EXPECT_FLOAT_EQ(m_softBodyWorldInfo.water_density, 0);
  EXPECT_FLOAT_EQ(m_softBodyWorldInfo.m_gravity.y(), -10);
  EXPECT_EQ(m_softBodyWorldInfo.m_dispatcher, m_dispatcher);
  EXPECT_EQ(m_softBodyWorldInfo.m_broadphase, m_broadphase);
  // InitPhysic creates g_quadratic and FreePhysicWorld releases it; the release test checks that
  // it is null again.
  EXPECT_NE(g_quadratic, nullptr);
  EXPECT_EQ(g_mission.object_max, 0);
}

// A repeat InitPhysic reports success and keeps the existing world, so calling it twice neither
// replaces the world nor builds a second one.
TEST_F(WorldTest, SecondInitKeepsTheWorld) {
  btSoftRigidDynamicsWorld* first = m_dynamicsWorld;
  EXPECT_TRUE(InitPhysic());
  EXPECT_EQ(m_dynamicsWorld, first);
}

TEST_F(WorldTest, ReleaseTakesLeftoverBodiesAndConstraints) {
  // Bodies and a hinge left in the world by nobody's delete go with the world.
  auto* a = new btRigidBody(1, new btDefaultMotionState(), new btSphereShape(1));
  auto* b = new btRigidBody(1, new btDefaultMotionState(), new btSphereShape(1));
  m_dynamicsWorld->addRigidBody(a);
  m_dynamicsWorld->addRigidBody(b);
  auto* hinge = new btHingeConstraint(*a, *b, btVector3(0, 1, 0), btVector3(0, 0, 0),
                                      btVector3(0, 1, 0), btVector3(0, 1, 0));
  m_dynamicsWorld->addConstraint(hinge, true);
  // The shapes are fetched while the bodies still exist, because FreePhysicWorld takes the bodies.
  // The test deletes the shapes itself afterwards.
  btCollisionShape* sa = a->getCollisionShape();
  btCollisionShape* sb = b->getCollisionShape();
  // Every world pointer and the contact callback are null afterwards. TearDown calls
  // FreePhysicWorld again, so a second release of an already freed world must do nothing.
  FreePhysicWorld();
  delete sa;
  delete sb;
  EXPECT_EQ(m_dynamicsWorld, nullptr);
  EXPECT_EQ(m_solver, nullptr);
  EXPECT_EQ(m_dispatcher, nullptr);
  EXPECT_EQ(m_broadphase, nullptr);
  EXPECT_EQ(m_collisionConfiguration, nullptr);
  EXPECT_EQ(gContactAddedCallback, nullptr);
  EXPECT_EQ(g_quadratic, nullptr);
}

// Matching ignores case but needs the whole word: "CONVEX" gives 7 while "convexhull" gives 8.
// Unknown words, the empty string, a word with a prefix and null all give -1.
TEST(CollisionType, KeywordTable) {
  const struct {
    const char* word;
    int code;
  } cases[] = {{"BOX", 0},          {"box", 0},      {"Sphere", 1},   {"CYLINDER", 5},
               {"triangle", 6},     {"CONVEX", 7},   {"convexhull", 8}, {"Compound", 9},
               {"mesh", -1},        {"", -1},        {"#C_BOX", -1},  {nullptr, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(TAV_GetCollisionType(c.word), c.code) << (c.word ? c.word : "(null)");
}

// The data is preset to mass 7, strength 3 and collision 5, so each row shows which fields a
// comment overwrites. Key names ignore case, a comma may separate key and value, and decimals are
// read. An unknown collision word overwrites the field with -1.
TEST(CollisionFlag, CommentKeysTable) {
  const struct {
    const char* comment;
    float mass, strength;
    int collision;
  } cases[] = {
      {"#mass 50 #collision box #strength 700", 50, 700, 0},
      {"#COLLISION convexhull", 7, 3, 8},
      {"#collision Compound", 7, 3, 9},
      {"#collision mesh", 7, 3, -1},
      {"#mass 50 #strength", 50, 3, 5},       // a key as the last word has no value
      {"other words #Mass 12.5", 12.5f, 3, 5},
      {"#strength,80", 7, 80, 5},
  };
  for (const auto& c : cases) {
    TAV_Ms3d_model model;
    // strdup because the string is released with free below. The pointer is then nulled so the
    // model holds no dangling pointer as it goes out of scope.
    model.comment = strdup(c.comment);
    TAV_BuildingData data{};
    data.mass = 7;
    data.strength = 3;
    data.collision = 5;
    // The result is true whenever a comment is present, even when none of its keys carry a value.
    EXPECT_TRUE(TAV_CreateCollisionFlag(&data, &model)) << c.comment;
    EXPECT_FLOAT_EQ(data.mass, c.mass) << c.comment;
    EXPECT_FLOAT_EQ(data.strength, c.strength) << c.comment;
    EXPECT_EQ(data.collision, c.collision) << c.comment;
    free(model.comment);
    model.comment = nullptr;
  }
}

// A model without a comment, or a null data pointer, gives false, and the fields keep their
// values.
TEST(CollisionFlag, NoCommentLeavesDataAlone) {
  TAV_Ms3d_model model;
  TAV_BuildingData data{};
  data.mass = 4;
  data.collision = 2;
  EXPECT_FALSE(TAV_CreateCollisionFlag(&data, &model));
  EXPECT_FLOAT_EQ(data.mass, 4);
  EXPECT_EQ(data.collision, 2);
  EXPECT_FALSE(TAV_CreateCollisionFlag(nullptr, &model));
}

TEST(Conversion, ForwardAndBackward) {
  const struct {
    float a, b, x, forward, backward;
  } cases[] = {
      {90, 180, 45, 180, 0},     {90, 180, 135, 180, 0.5f}, {90, 180, 200, 180, 1},
      {10, 20, 1.5f, 20, 0},     {10, 20, 0.25f, 12.5f, 0}, {10, 20, -1, 10, 0},
      {10, 20, 15, 20, 0.5f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(TAV_ConversionForward(c.a, c.b, c.x), c.forward);
    EXPECT_FLOAT_EQ(TAV_ConversionBackward(c.a, c.b, c.x), c.backward);
  }
  // An empty range does not divide by zero.
  EXPECT_TRUE(std::isfinite(TAV_ConversionBackward(5, 5, 5)));
}

// The plane distance ignores y: from (0,0,0) to (3,12,4) it uses only 3 and 4, which gives 5. The
// space distance is sqrt(9+144+16)=13.
TEST(Distance, PlaneAndSpace) {
  dVector a(0, 0, 0, 1), b(3, 12, 4, 1);
  EXPECT_NEAR(TAV_GetDist2d(a, b), 5.0f, 1e-3f);
  EXPECT_NEAR(TAV_GetDist(a, b), 13.0f, 1e-3f);
}

// The model's center offset of 0.5 in x is added to the placement. At x=5 with radius 5 the
// sphere's center is 5.5, and its distance of 4.5 to the plane x=1 is less than the radius, so it
// still counts as inside. A null model is never in the frustum.
TEST(Frustum, ModelSphereAtPlacement) {
  // Identity projection and view: the frustum is the cube -1..1.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  g_Frustum.UpdateFrustum(identity, identity);
  TAV_Ms3d_model model;
  model.center[0] = 0.5f;
  const struct {
    float x, radius;
    bool in;
  } cases[] = {{0, 0.2f, true}, {5, 0.2f, false}, {5, 5.0f, true}, {-1.8f, 0.2f, false}};
  for (const auto& c : cases) {
    model.radius = c.radius;
    EXPECT_EQ(isFrustum(&model, tavtest::At(c.x, 0, 0)), c.in) << c.x << " " << c.radius;
  }
  EXPECT_FALSE(isFrustum(nullptr, tavtest::At(0, 0, 0)));
}

// ---- level reset

class ResetLevelTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    const float lo[3] = {-1, -0.5f, -2}, hi[3] = {1, 0.5f, 2};
    ASSERT_TRUE(tavtest::LoadModel(m_model[0], tavtest::BoxModel(lo, hi), "fuselage.ms3d"));
    const float rlo[3] = {-3, -0.05f, -0.2f}, rhi[3] = {3, 0.05f, 0.2f};
    ASSERT_TRUE(tavtest::LoadModel(m_model[1], tavtest::BoxModel(rlo, rhi), "rotor.ms3d"));
    vehicle[0] = t_vehicle();
    vehicle[0].up_rotor_y = 1.0f;
    vehicle[0].add_max = 2;
    vehicle[0].posit[0] = 100;
    vehicle[0].posit[1] = 20;
    vehicle[0].posit[2] = 200;
    player = t_player();
    HelicopterLoadDefinition(const_cast<char*>("no/such/vehicle_phy.ini"));
    HelicopterCreate(&m_model[0], 100, 20, 200, 30, 1000);
    ASSERT_NE(g_helicopter.body, nullptr);
  }
  // Each ship slot's control is deleted before its body, which it was built on, and everything is
  // removed while the world still exists. Tests that delete a ship themselves null the pointers,
  // so this loop does not delete them twice.
  void TearDown() override {
    for (auto& s : g_ship) {
      delete s.control;
      s.control = nullptr;
      delete s.body;
      s.body = nullptr;
    }
    g_ships_num = 0;
    PlayerDelete();
    WorldTest::TearDown();
    m_model[0].Unload(0);
    m_model[1].Unload(0);
  }
};

TEST_F(ResetLevelTest, Postconditions) {
  // A played level: engine on, wreck, console text, paused, a sinking ship, a moved building.
  player.engine_on = true;
  player.collective = 30;
  player.spotlight_on = true;
  g_heli_add_rot_accelerate = 20;
  g_heli_add_rot = 7;
  vehicle[0].intact = false;
  // The rotor is detached here so that the check on up_rotor_joint below shows that the reset fits
  // it again.
  HelicopterRemoveUpRotor();
  g_camera_mode = 2;
  g_contact_force_mission_failed = 2;
  g_pause = true;
  g_mission_failed = true;
  g_terrain_fire = true;
  strcpy(console[0].text, "hello");
  console[0].value = 100;
  // The body is moved away from its start so the reset must put it back at vehicle 0's position
  // (100,20,200).
  TAV_PhysicBodySetMatrix(g_helicopter.body->body, tavtest::At(5, 50, 5));
  ast_y = 3;
  curr_xxx = last_xxx = 4;

  const float blo[3] = {-1, -1, -1}, bhi[3] = {1, 1, 1};
  TAV_Ms3d_model shipModel;
  ASSERT_TRUE(tavtest::LoadModel(shipModel, tavtest::BoxModel(blo, bhi), "ship.ms3d"));
  TAV_PhysicControlDefinition definition;
  g_ships_num = 1;
  g_ship[0].start_matrix = tavtest::At(300, 1, 300);
  // The ship's body starts 6 below its start matrix, as if sinking. After the reset it must sit at
  // y=1 with no velocity and no gravity, with both stabilisers on.
  g_ship[0].body = new TAV_PhysicRigid(m_dynamicsWorld, &shipModel, 10, 0, tavtest::At(300, -5, 300));
  g_ship[0].control = new TAV_PhysicControl(g_ship[0].body->body, &definition);
  g_ship[0].state = 1;
  g_ship[0].state_value = 9;
  g_ship[0].body->body->setLinearVelocity(btVector3(0, -3, 0));

  ResetLevel();

  EXPECT_TRUE(g_player_active);  // every level starts with the pilot on foot
  EXPECT_FALSE(player.engine_on);
  EXPECT_FALSE(player.spotlight_on);
  EXPECT_FLOAT_EQ(player.collective, 0);
  EXPECT_FLOAT_EQ(g_heli_add_rot_accelerate, 0);
  EXPECT_FLOAT_EQ(g_heli_add_rot, 0);
  EXPECT_TRUE(vehicle[0].intact);
  EXPECT_NE(g_helicopter.up_rotor_joint, nullptr);
  EXPECT_EQ(g_camera_mode, 0);
  EXPECT_EQ(g_contact_force_mission_failed, 0);
  EXPECT_FALSE(g_pause);
  EXPECT_FALSE(g_mission_failed);
  EXPECT_FALSE(g_terrain_fire);
  for (int i = 0; i < CONSOLE_LINES; i++) EXPECT_EQ(console[i].text[0], 0);
  EXPECT_FLOAT_EQ(console[0].value, 0);
  EXPECT_FLOAT_EQ(cam.pitch, 10);
  EXPECT_FLOAT_EQ(cam.yaw, mapstartgr);
  EXPECT_FLOAT_EQ(g_rot_y, 10);
  EXPECT_FLOAT_EQ(g_perspective, 60);
  EXPECT_FLOAT_EQ(ast_y, 180);
  EXPECT_FLOAT_EQ(curr_xxx, 0);
  EXPECT_FLOAT_EQ(last_xxx, 0);
  // The camera stands 0.7 behind the start, 0.4 up.
  EXPECT_NEAR(cam.x, 100.0f, 1e-4f);
  EXPECT_NEAR(cam.y, 20.4f, 1e-4f);
  EXPECT_NEAR(cam.z, 199.3f, 1e-4f);
  EXPECT_FLOAT_EQ(cam.last_x, cam.x);

  dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
  EXPECT_NEAR(m.posit.x, 100, 1e-4f);
  EXPECT_NEAR(m.posit.y, 20, 1e-4f);
  EXPECT_NEAR(m.posit.z, 200, 1e-4f);

  EXPECT_EQ(g_ship[0].state, 0);
  EXPECT_EQ(g_ship[0].state_value, 0);
  EXPECT_TRUE(g_ship[0].control->EnableLinearStabilise());
  EXPECT_TRUE(g_ship[0].control->EnableAngularStabilise());
  dMatrix s = TAV_PhysicBodyGetMatrix(g_ship[0].body->body);
  EXPECT_NEAR(s.posit.y, 1, 1e-4f);
  EXPECT_FLOAT_EQ(g_ship[0].body->body->getLinearVelocity().length(), 0);
  EXPECT_FLOAT_EQ(g_ship[0].body->body->getGravity().length(), 0);
  // Deleted and nulled here so the TearDown loop does not free the ship a second time.
  delete g_ship[0].control;
  g_ship[0].control = nullptr;
  delete g_ship[0].body;
  g_ship[0].body = nullptr;
}

// A placement may use any slot: a sinking ship in slot 2 of a mission with one placement floats
// again at its start.
TEST_F(ResetLevelTest, ShipsOfEverySlotFloatAgain) {
  const float blo[3] = {-1, -1, -1}, bhi[3] = {1, 1, 1};
  TAV_Ms3d_model shipModel;
  ASSERT_TRUE(tavtest::LoadModel(shipModel, tavtest::BoxModel(blo, bhi), "ship2.ms3d"));
  TAV_PhysicControlDefinition definition;
  g_ships_num = 1;
  g_ship[2].start_matrix = tavtest::At(400, 1, 300);
  g_ship[2].body = new TAV_PhysicRigid(m_dynamicsWorld, &shipModel, 10, 0, tavtest::At(400, -5, 300));
  g_ship[2].control = new TAV_PhysicControl(g_ship[2].body->body, &definition);
  g_ship[2].state = 1;
  g_ship[2].state_value = 9;
  // Gravity is set explicitly so that the zero gravity checked after the reset must come from
  // ResetLevel.
  TAV_PhysicBodySetGravity(g_ship[2].body->body, btVector3(0, -10, 0));
  g_ship[2].body->body->setLinearVelocity(btVector3(0, -3, 0));

  ResetLevel();

  // g_ships_num is 1 but the ship sits in slot 2, so the reset must reach slots past the count.
  EXPECT_EQ(g_ship[2].state, 0);
  EXPECT_EQ(g_ship[2].state_value, 0);
  EXPECT_TRUE(g_ship[2].control->EnableLinearStabilise());
  EXPECT_TRUE(g_ship[2].control->EnableAngularStabilise());
  EXPECT_NEAR(TAV_PhysicBodyGetMatrix(g_ship[2].body->body).posit.y, 1, 1e-4f);
  EXPECT_FLOAT_EQ(g_ship[2].body->body->getLinearVelocity().length(), 0);
  EXPECT_FLOAT_EQ(g_ship[2].body->body->getGravity().length(), 0);
  delete g_ship[2].control;
  g_ship[2].control = nullptr;
  delete g_ship[2].body;
  g_ship[2].body = nullptr;
}

TEST_F(ResetLevelTest, FreeLevelDropsTheTerrainBody) {
  // release hands the box to g_physic_terrain, which FreeLevel removes from the world and nulls;
  // the count check shows exactly one object went.
  g_physic_terrain = tavtest::MakeBox(m_dynamicsWorld, btVector3(10, 1, 10), 0, tavtest::At(0, 0, 0)).release();
  int before = m_dynamicsWorld->getNumCollisionObjects();
  FreeLevel();
  EXPECT_EQ(g_physic_terrain, nullptr);
  EXPECT_EQ(m_dynamicsWorld->getNumCollisionObjects(), before - 1);
  FreeLevel();  // nothing to drop
}

// The global cell grid and tree array are swapped for local ones and restored at the end, so other
// tests see the originals.
TEST_F(WorldTest, PrepareLevelClearsTreesInBodiesAndNextToPeople) {
  std::vector<pole_cell_t> cells(POLE_SIZE * POLE_SIZE);
  std::vector<pole_cell_t*> rows(POLE_SIZE);
  for (int i = 0; i < POLE_SIZE; i++) rows[i] = &cells[i * POLE_SIZE];
  pole_cell_t** savedPole = pole;
  pole = rows.data();
  std::vector<tree_t> trees(4);
  tree_t* savedTree = tree;
  int savedMax = MAXTREES;
  tree = trees.data();
  MAXTREES = 4;
  const struct {
    float x, z;
    bool generated, stays;
  } cases[] = {
      {100, 100, true, false},   // inside the building
      {300, 300, true, true},    // in the open
      {130, 130, false, true},   // inside a building but placed by the mission: never removed
      {500, 500, true, false},   // next to a person
  };
  for (int i = 0; i < 4; i++) {
    tree_t& t = trees[i];
    t.present = 1;
    t.generated = cases[i].generated;
    t.x = cases[i].x;
    t.y = 0;
    t.z = cases[i].z;
    // Cells are 25 units wide: a tree at x=100 falls in cell 4. The tree at 500 needs cell 20, so
    // POLE_SIZE must exceed 20.
    t.cell_x = (int)(cases[i].x / 25);
    t.cell_z = (int)(cases[i].z / 25);
    pole[t.cell_x][t.cell_z].tree = 1;
  }
  // The terrain's top face is at y=0, where every tree stands. The tree in the open stays, so
  // touching the ground does not count as being inside a body.
  g_physic_terrain =
      tavtest::MakeBox(m_dynamicsWorld, btVector3(1000, 1, 1000), 0, tavtest::At(0, -1, 0)).release();
  auto house = tavtest::MakeBox(m_dynamicsWorld, btVector3(5, 10, 5), 0, tavtest::At(100, 10, 100));
  auto shed = tavtest::MakeBox(m_dynamicsWorld, btVector3(5, 10, 5), 0, tavtest::At(130, 10, 130));
  // Collision detection is run once without a simulation step, so the new boxes are in place for
  // PrepareLevel's checks.
  m_dynamicsWorld->performDiscreteCollisionDetection();
  g_actor[7].in_world = 1;
  // The actor stands 15 units from the tree at (500,500), and that distance counts as next to a
  // person.
  g_actor[7].posit = dVector(515, 0, 500, 1);

  PrepareLevel();

  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(trees[i].present != 0, cases[i].stays) << i;
    EXPECT_EQ(pole[trees[i].cell_x][trees[i].cell_z].tree != 0, cases[i].stays) << i;
  }
  g_actor[7].in_world = 0;
  // The boxes are removed before FreeLevel, which takes the terrain body.
  house.reset();
  shed.reset();
  FreeLevel();
  tree = savedTree;
  MAXTREES = savedMax;
  pole = savedPole;
}

}  // namespace
