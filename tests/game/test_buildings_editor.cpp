// The building editor against a running mission and a refused placement file: its saves hold the
// map's own buildings with their own types only, the mission's references follow a removed map
// building, freeing the mission leaves the map as the file has it, and after a refused bdgs.ini the
// editor leaves the map's file alone and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "gui.h"
#include "gui_windows.h"
#include "mission_kit.h"
#include "missions.h"
#include "physic.h"
#include "physic_world.h"
#include "startup.h"
#include "terrain_fixture.h"
#include "test_util.h"

namespace {

constexpr int kHouse = 20;    // the map's buildings
constexpr int kRuin = 21;     // what the mission turns house 1 into
constexpr int kCrate = 22;    // the mission's own buildings
constexpr int kMap = 7;

struct Entry {
  int32_t type;
  float x;
};

// The buildings of a placement file, or none when it cannot be read whole.
std::vector<Entry> FileEntries(const std::string& path) {
  const std::vector<uint8_t> bytes = tavtest::ReadFile(path);
  std::vector<Entry> out;
  if (bytes.size() < 4) return out;
  int32_t n = 0;
  memcpy(&n, bytes.data(), 4);
  if (n < 0 || bytes.size() != 4 + 68 * static_cast<size_t>(n)) return out;
  for (int i = 0; i < n; i++) {
    Entry e{};
    float m[16];
    memcpy(&e.type, &bytes[4 + 68 * i], 4);
    memcpy(m, &bytes[8 + 68 * i], sizeof m);
    e.x = m[12];
    out.push_back(e);
  }
  return out;
}

std::vector<Entry> TableEntries() {
  std::vector<Entry> out;
  for (int i = 0; i < MAXBUILDINGS; i++) out.push_back(Entry{building[i].type, building[i].matrix.posit.x});
  return out;
}

void ExpectEntries(const std::vector<Entry>& got, const std::vector<Entry>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got[i].type, want[i].type) << what << " building " << i;
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " building " << i;
  }
}

class BuildingEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    tavtest::MissionClear();
    saved_world_ = m_dynamicsWorld;
    m_dynamicsWorld = world_.world();
    const float lo[3] = {-2, 0, -2}, hi[3] = {2, 4, 2};
    for (int t : {kHouse, kRuin, kCrate}) {
      ASSERT_TRUE(tavtest::LoadModel(b_model[t], tavtest::BoxModel(lo, hi), "b" + std::to_string(t) + ".ms3d"));
      g_building_data[t] = TAV_BuildingData{};
      g_building_data[t].collision = 0;
    }
    level = kMap;
    folder_.WriteText("gfx/maps/map07/keep", "x");
    BuildingFilePath(kMap, path_, sizeof path_);
    GUI_EditorStatus("");
  }
  void TearDown() override {
    TAV_MissionPartFree();
    tavtest::MissionClear();
    for (physic_building_t& pb : g_physic_building) {
      delete pb.body;
      pb.body = nullptr;
    }
    MAXBUILDINGS = 0;
    g_building_index = -1;
    for (int t : {kHouse, kRuin, kCrate}) b_model[t].Unload(0);
    m_dynamicsWorld = saved_world_;
    level = 1;
  }
  // The level's building step over a file of houses at the given x.
  void MapOfHouses(std::initializer_list<float> xs) {
    MAXBUILDINGS = 0;
    for (float x : xs) ASSERT_TRUE(AddBuildingAt(kHouse, tavtest::At(x, 0, 3000)));
    ASSERT_TRUE(WriteBuildingFile(path_));
    PlaceMapBuildings(kMap);
  }
  static bool Prepare(const std::string& text) {
    std::string path = tavtest::TempDir() + "/editor_mission.txt";
    tavtest::WriteFile(path, text);
    return TAV_MissionPrepare(&path[0]);
  }
  tavtest::TerrainFolder folder_{"bdgs_editor_mission"};
  tavtest::MissionGrid grid_;
  tavtest::PhysicWorld world_;
  btSoftRigidDynamicsWorld* saved_world_ = nullptr;
  char path_[64] = {};
};

// Two crates and an object that makes no building; house 1 turned into a ruin; the part's target
// is the second crate.
const char* kMission =
    "#object_max 3\n"
    "#object_create 0 #b_model 22 500 0 3000 0 0 0\n"
    "#object_create 1 #b_model 22 600 0 3000 0 0 0\n"
    "#object_create 2 #m_model 5 650 0 3000 0 0 0\n"
    "#object_replace_max 1\n#object_replace 0 1 21\n"
    "#part_max 1\n#set_part 0\n#type 3\n#target_max 1\n#set_target 0\n#target_object_index 1\n";

TEST_F(BuildingEditor, EditsDuringAMissionSaveOnlyTheMapAndTheFreeLeavesItWhole) {
  MapOfHouses({100, 200, 300});
  ASSERT_TRUE(Prepare(kMission));
  TAV_MissionBuild();
  ASSERT_EQ(MAXBUILDINGS, 5);
  ASSERT_EQ(building[1].type, kRuin);
  game_missions_target_t& target = g_mission.part[0].target[0];
  ASSERT_EQ(target.target_object_index, 4);

  // An add writes the map's three houses (house 1 as a house) and the new one: no crate, no ruin.
  editor.matrix = tavtest::At(700, 0, 3000);
  AddBuilding(kHouse);
  ASSERT_EQ(MAXBUILDINGS, 6);
  ExpectEntries(FileEntries(path_), {{kHouse, 100}, {kHouse, 200}, {kHouse, 300}, {kHouse, 700}}, "after the add");

  // Removing map house 0: the mission's references move down with the table.
  g_building_index = 0;
  RemoveBuilding();
  ASSERT_EQ(MAXBUILDINGS, 5);
  ExpectEntries(FileEntries(path_), {{kHouse, 200}, {kHouse, 300}, {kHouse, 700}}, "after the remove");
  EXPECT_EQ(target.target_object_index, 3);
  EXPECT_FLOAT_EQ(building[3].matrix.posit.x, 600.0f);  // still the second crate
  EXPECT_EQ(g_mission.object_replace[0].building, 0);
  EXPECT_EQ(building[0].type, kRuin);

  // A crate is the mission's, not the map's: refused, and said so.
  g_building_index = 2;
  RemoveBuilding();
  EXPECT_EQ(MAXBUILDINGS, 5);
  EXPECT_NE(tav_editor_statusbar_info.GetPartText(1).find("mission building"), std::string::npos);
  ExpectEntries(FileEntries(path_), {{kHouse, 200}, {kHouse, 300}, {kHouse, 700}}, "after the refusal");

  // The free takes the crates, gives the ruin back its type and leaves the map as its file has it.
  TAV_MissionPartFree();
  ExpectEntries(TableEntries(), {{kHouse, 200}, {kHouse, 300}, {kHouse, 700}}, "after the free");
  for (int i = 0; i < MAXBUILDINGS; i++) {
    EXPECT_TRUE(building[i].used);
    EXPECT_FALSE(building[i].mission);
    EXPECT_NE(g_physic_building[i].body, nullptr);
  }
  EXPECT_FALSE(building[3].used);
  EXPECT_EQ(g_physic_building[3].body, nullptr);
  EXPECT_EQ(g_physic_building[4].body, nullptr);
}

// A part that removes the mission's objects takes the two crates only, though three objects are
// counted; the map's houses stay, and a later free removes nothing more.
TEST_F(BuildingEditor, RemovedObjectsAreExactlyTheBuiltOnes) {
  MapOfHouses({100, 200});
  ASSERT_TRUE(Prepare(kMission));
  TAV_MissionBuild();
  ASSERT_EQ(MAXBUILDINGS, 4);
  EXPECT_EQ(RemoveMissionBuildings(), 2);
  EXPECT_EQ(g_mission.part[0].target[0].target_object_index, -1);  // its crate is gone
  ExpectEntries(TableEntries(), {{kHouse, 100}, {kRuin, 200}}, "after the removal");
  EXPECT_EQ(RemoveMissionBuildings(), 0);
  TAV_MissionPartFree();
  ExpectEntries(TableEntries(), {{kHouse, 100}, {kHouse, 200}}, "after the free");
}

// One bad model slot refuses the whole file: the table is empty, and an add or a remove must not
// write that over the map's buildings.
TEST_F(BuildingEditor, ARefusedFileIsNotOverwritten) {
  MapOfHouses({100, 200});
  std::vector<uint8_t> bytes = tavtest::ReadFile(path_);
  const int32_t bad = 300;
  memcpy(&bytes[4 + 68], &bad, 4);
  folder_.WriteBytes("gfx/maps/map07/bdgs.ini", bytes);
  PlaceMapBuildings(kMap);
  ASSERT_EQ(MAXBUILDINGS, 0);
  EXPECT_TRUE(BuildingFileRefused());
  editor.matrix = tavtest::At(700, 0, 3000);
  AddBuilding(kHouse);
  EXPECT_EQ(MAXBUILDINGS, 0);
  EXPECT_EQ(tavtest::ReadFile(path_), bytes);
  EXPECT_NE(tav_editor_statusbar_info.GetPartText(1).find("refused"), std::string::npos);
  EXPECT_NE(folder_.Log().find("bdgs.ini refused at load"), std::string::npos);

  // A map without a file is a new map: the editor starts it.
  remove(path_);
  PlaceMapBuildings(kMap);
  EXPECT_FALSE(BuildingFileRefused());
  AddBuilding(kHouse);
  ExpectEntries(FileEntries(path_), {{kHouse, 700}}, "new map");
  EXPECT_EQ(tav_editor_statusbar_info.GetPartText(1), "");
}

}  // namespace
