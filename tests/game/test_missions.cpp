// Mission files into the mission record (one file per part kind, a table of malformed lines), the
// mission build, restart and free in a physics world, the fire grid with its spread and water,
// the mission trees, the bucket release, the wind and the explosion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "clouds.h"
#include "flares.h"
#include "hangar.h"
#include "hud.h"
#include "mission_kit.h"
#include "missions_internal.h"
#include "physic.h"
#include "physic_rope.h"
#include "physic_world.h"
#include "profiles.h"
#include "render_stages.h"
#include "startup.h"
#include "tav_sys.h"
#include "terrain.h"
#include "test_util.h"
#include "trees.h"
#include "vehicles.h"

namespace {
// Counts the active entries of the whole flara particle table. Each test that calls it first
// empties the table with ResetFlares (or through the Fire fixture's SetUp), so the count holds
// only what the code under test added.
int LiveParticles() {
  int live = 0;
  for (const flara_t& f : flara) live += f.active ? 1 : 0;
  return live;
}
}  // namespace

namespace {

using Grid = tavtest::MissionGrid;

// Writes the text to a named file in the test temp folder and returns its path. A second call with
// the same name overwrites the earlier file.
std::string WriteMission(const std::string& name, const std::string& text) {
  std::string path = tavtest::TempDir() + "/" + name;
  tavtest::WriteFile(path, text);
  return path;
}

// Every call writes to the same mission.txt, so each Prepare replaces the file the previous one
// read. TAV_MissionPrepare takes a writable char pointer, so the string's own buffer is passed.
bool Prepare(const std::string& text) {
  std::string path = WriteMission("mission.txt", text);
  return TAV_MissionPrepare(&path[0]);
}

// SetUp starts each test from a cleared mission record. TearDown frees the parts before clearing
// the record again, so what a test prepared is released before the record it points from is wiped.
class MissionFile : public ::testing::Test {
 protected:
  void SetUp() override { tavtest::MissionClear(); }
  void TearDown() override {
    TAV_MissionPartFree();
    tavtest::MissionClear();
  }
  Grid grid_;
};

// ---- golden files, one per part kind

struct Golden {
  // Only a label for SCOPED_TRACE, so a failing check names its part kind.
  const char* kind;
  // Appended to the shared head, which has already selected part 0, so these lines fill that one
  // part.
  const char* text;
  // Runs on part 0 after the load and may also read g_mission for counts the part's lines raise.
  std::function<void(const game_missions_part_t&)> check;
};

TEST_F(MissionFile, GoldenFilePerPartKind) {
  // One part and two objects. Object 0 is a "#b_model" of model 12 at 100 -1 200 with rotation 90
  // 0 0, and object 1 is an "#m_model". The closing "#set_part 0" makes every case's lines go to
  // part 0.
  const char* head =
      "#part_max 1\n#object_max 2\n"
      "#object_create 0 #b_model 12 100 -1 200 90 0 0\n"
      "#object_create 1 #m_model 5 0 0 0 0 0 0\n"
      "#set_part 0\n";
  const Golden cases[] = {
      {"zone",
       "#type 0\n#target_max 1\n#set_target 0\n#target_point 500 -1 600 40\n"
       "#target_actor_max 1\n#target_actor_assign 0 3 1 1 505 -1 605 1 1\n",
       [](const game_missions_part_t& p) {
         // Assign fields run slot, actor index, source, animation, x, y, z, look, hoist. So "0 3 1
         // 1 505 -1 605 1 1" gives actor 3, source 1, look 1 and hoist 1, with y left at -1.
         EXPECT_EQ(p.type, MISSION_PART_ZONE);
         EXPECT_EQ(p.rope_kind, 0);  // a hoist rescue
         const game_missions_actor_t& a = p.target[0].target_actor_assign[0];
         EXPECT_EQ(a.actor_index, 3);
         EXPECT_EQ(a.source, 1);
         EXPECT_EQ(a.hoist, 1);
         EXPECT_EQ(a.look, 1);
         EXPECT_FLOAT_EQ(a.posit[1], -1.0f);
         // The actor count is the highest actor index named plus one: actor 3 gives 4.
         EXPECT_EQ(g_mission.actor_max, 4);
       }},
      {"zone hold",
       "#type 1\n#point_time 15\n#target_max 1\n#set_target 0\n#target_point 1 2 3 25\n"
       "#target_point_type 2\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_ZONE_HOLD);
         // "#point_time 15" is read in seconds and stored in milliseconds: 15 × 1000 = 15000.
         EXPECT_EQ(p.point_time, 15000u);
         // A zone hold with no person assigned has no rope kind, and -1 marks that.
         EXPECT_EQ(p.rope_kind, -1);
         EXPECT_EQ(p.target[0].target_point_type, 2);
         EXPECT_FLOAT_EQ(p.target[0].target_point[3], 25.0f);
       }},
      {"pickup",
       "#type 2\n#actor 1\n#target_actor_action 1\n#target_max 1\n#set_target 0\n"
       "#target_point 10 -1 10 30\n#target_actor_max 2\n"
       "#target_actor_assign 0 0 4 0 11 -1 12 0 0\n#target_actor_assign 1 1 5 12 13 -1 14 1 0\n"
       "#target_actor_zombie 1 1\n#target_actor_stop_move 0 7\n#target_actor_flare_help 1 1\n"
       "#actor_target_point 50 -1 60 5\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_PICKUP);
         EXPECT_EQ(p.actor, 1);
         EXPECT_EQ(p.target_actor_action, 1);
         EXPECT_EQ(p.target[0].target_actor_max, 2);
         // The zombie, stop-move and flare-help lines take a slot and a value.
         // "#target_actor_stop_move 0 7" shows that a nonzero value is stored as 1.
         EXPECT_EQ(p.target[0].target_actor_assign[1].zombie, 1);
         EXPECT_EQ(p.target[0].target_actor_assign[0].stop_move, 1);
         EXPECT_EQ(p.target[0].target_actor_assign[1].flare_help, 1);
         // Slot 1's line "1 1 5 12 13 -1 14 1 0" puts 12 in the animation field.
         EXPECT_EQ(p.target[0].target_actor_assign[1].animation, 12);
         EXPECT_FLOAT_EQ(p.target[0].actor_target_point[3], 5.0f);
       }},
      {"hook",
       "#type 3\n#rope_len 20.5\n#target_max 1\n#set_target 0\n#target_object_index 0\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_HOOK);
         EXPECT_EQ(p.rope_kind, 1);
         // 20.5 lies inside the 1..100 range the hostile-number test holds rope lengths to, so it
         // is kept as written.
         EXPECT_FLOAT_EQ(p.rope_len, 20.5f);
         EXPECT_EQ(p.target[0].target_object_index, 0);
       }},
      {"deliver",
       "#type 4\n#point_time 5\n#remove_rope 1\n#remove_object 1\n#target_max 2\n#set_target 1\n"
       "#target_point 700 -1 800 15\n#event_explosion 700 20 800 30\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_DELIVER);
         EXPECT_EQ(p.remove_rope, 1);
         EXPECT_EQ(p.remove_object, 1);
         EXPECT_EQ(p.target_max, 2);
         // An "#event_explosion" line arms its target, and its fourth number lands in
         // event_explosion[3]. "#target_max 2" with "#set_target 1" shows the second target can be
         // filled on its own.
         EXPECT_EQ(p.target[1].event_explosion_armed, 1);
         EXPECT_FLOAT_EQ(p.target[1].event_explosion[3], 30.0f);
       }},
      {"water fill",
       "#type 5\n#point_time 3\n#text \"Fill the bucket in the bay\"\n#search_point 2500 3000\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_WATER_FILL);
         EXPECT_STREQ(p.text, "Fill the bucket in the bay");
         // "#search_point 2500 3000" sets the flag to 1 and keeps the second number as
         // search_point_z.
         EXPECT_EQ(p.search_point, 1);
         EXPECT_FLOAT_EQ(p.search_point_z, 3000.0f);
       }},
      {"extinguish",
       "#type 6\n#pole_fire_max 3\n#pole_fire_add 0 10 20\n#pole_fire_add 2 499 0\n"
       "#text_fail \"The forest burned\"\n#text_console \"fire!\"\n#text_monitor \"Fire\"\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_EXTINGUISH);
         // Each "#pole_fire_add slot x z" fills one slot of the count given before it. Slot 1 is
         // left unwritten here.
         ASSERT_EQ(p.pole_fire_max, 3);
         EXPECT_EQ(p.pole_fire[0].x, 10);
         EXPECT_EQ(p.pole_fire[0].z, 20);
         EXPECT_EQ(p.pole_fire[2].x, 499);
         EXPECT_STREQ(p.text_fail, "The forest burned");
         EXPECT_STREQ(p.text_console, "fire!");
         EXPECT_STREQ(p.text_monitor, "Fire");
       }},
      {"carry",
       "#type 9\n#time 120\n#target_once 1\n#object_unreplace 0\n#target_max 1\n#set_target 0\n"
       "#target_point 300 40 300 10\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_CARRY);
         // "#time 120" is seconds, stored as 120 × 1000 = 120000 ms.
         EXPECT_EQ(p.time, 120000u);
         EXPECT_EQ(p.target_once, 1);
         EXPECT_EQ(p.object_unreplace, 0);
       }},
      {"drop into water",
       "#type 10\n#target_copy 0\n#actor_out_part_index 0\n#actor_hero_index 2\n",
       [](const game_missions_part_t& p) {
         EXPECT_EQ(p.type, MISSION_PART_DROP_WATER);
         EXPECT_EQ(p.target_copy, 0);
         EXPECT_EQ(p.actor_out_part_index, 0);
         EXPECT_EQ(p.actor_hero_index, 2);
       }},
  };
  // Each case re-reads the head plus its own lines from the overwritten file. The object checks
  // after it also show that a part kind's lines leave the shared objects alone.
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(Prepare(std::string(head) + c.text));
    ASSERT_EQ(g_mission.part_max, 1);
    ASSERT_NE(g_mission.part, nullptr);
    EXPECT_EQ(g_mission.object_max, 2);
    // "#b_model" gives kind 1 and "#m_model" kind 0. The rotation's first number is the 90 written
    // after the position.
    EXPECT_EQ(g_mission.object[0].kind, 1);
    EXPECT_EQ(g_mission.object[0].model, 12);
    EXPECT_FLOAT_EQ(g_mission.object[0].rotation[0], 90.0f);
    EXPECT_EQ(g_mission.object[1].kind, 0);
    c.check(g_mission.part[0]);
  }
}

TEST_F(MissionFile, MissionKeywordsAndWeather) {
  ASSERT_TRUE(Prepare(
      "#mission_time 90\n#reputation 25\n#fire_time_step 30\n#rain 0.5\n#clouds 3\n"
      "#timeofday 181\n#wind_speed 2\n#mission_text_end \"Well flown\"\n"
      "#object_replace_max 2\n#object_replace 1 40 7\n#force_pole_fire_max 1\n"
      "#force_pole_fire 0 30 40\n#ship_create 4 2 100 0 200 45 0 1 2 3 0.5 convexhull\n"
      "#ship_create 5 3 0 0 0 0 0 0 0 0 0 DISK\n"));
  // Mission and fire-step times are seconds in the file, stored in milliseconds: 90 gives 90000
  // and 30 gives 30000.
  EXPECT_EQ(g_mission.mission_time, 90000u);
  EXPECT_EQ(g_mission.reputation, 25);
  EXPECT_EQ(g_mission.fire_time_step, 30000u);
  EXPECT_FLOAT_EQ(g_mission.rain, 0.5f);
  EXPECT_FLOAT_EQ(g_mission.clouds, 1.0f);  // held to what the sky draws
  EXPECT_FLOAT_EQ(g_mission.timeofday, 181.0f);
  EXPECT_FLOAT_EQ(g_mission.wind_speed, 2.0f);
  EXPECT_STREQ(g_mission_text, "Well flown");
  EXPECT_EQ(g_mission.object_replace[1].building, 40);
  EXPECT_EQ(g_mission.object_replace[1].type, 7);
  EXPECT_EQ(g_mission.force_pole_fire[0].z, 40);
  // Ship fields run slot, ship, x, y, z, yaw, mass, three attitude numbers, sink and shape word.
  // Slot 4 therefore gets ship 2, yaw 45, mass 0, attitude 1 2 3 and sink 0.5.
  const game_missions_ship_t& s = g_mission.ship[4];
  EXPECT_EQ(s.ship, 2);
  // The shape word "convexhull" gives collision 8, while the unknown word "DISK" on the slot-5
  // line leaves collision at -1.
  EXPECT_EQ(s.collision, 8);
  EXPECT_FLOAT_EQ(s.yaw, 45.0f);
  EXPECT_FLOAT_EQ(s.attitude[2], 3.0f);
  EXPECT_FLOAT_EQ(s.sink, 0.5f);
  EXPECT_EQ(g_mission.ship[5].collision, -1);
  EXPECT_EQ(g_mission.part_max, 0);  // no "#part_max": no parts, nothing else lost
}

// A file without a time limit or reputation has none, whatever the file read before it had (the
// hangar browses from a timed mission to an untimed one, a success loads the next).
TEST_F(MissionFile, TimeLimitAndReputationBelongToTheirFile) {
  // The first file sets both values, and the second, read into the same record, must drop them
  // rather than carry 90 s and 25 over.
  ASSERT_TRUE(Prepare("#mission_time 90\n#reputation 25\n#part_max 1\n"));
  EXPECT_EQ(g_mission.mission_time, 90000u);
  ASSERT_TRUE(Prepare("#part_max 1\n"));
  EXPECT_EQ(g_mission.mission_time, 0u);
  EXPECT_EQ(g_mission.reputation, 0);
  // A file that cannot be read leaves the loaded mission whole.
  ASSERT_TRUE(Prepare("#mission_time 30\n#reputation 4\n"));
  // A writable array, because TAV_MissionPrepare takes a non-const char pointer.
  char path[] = "/nonexistent/mission2.txt";
  EXPECT_FALSE(TAV_MissionPrepare(path));
  EXPECT_EQ(g_mission.mission_time, 30000u);
  EXPECT_EQ(g_mission.reputation, 4);
}

// Numbers that the flight, the physics and the clocks take as they are: held to what they can
// use, -1 and below still meaning an unset weather value.
TEST_F(MissionFile, HostileNumbersAreHeldToWhatTheirUsersTake) {
  // One hostile line and the check of the field it reaches. Each case is read behind "#part_max
  // 1", so part 0 exists for the "#set_part 0" lines.
  struct Case {
    const char* line;
    std::function<void()> check;
  };
  // Wind is held to 0..5, so 1e6 becomes 5 and -0.5 becomes 0, while -1 still reads as unset. Rope
  // lengths are held to 1..100, and reputation to ±PROFILE_COUNTER_MAX.
  const Case cases[] = {
      {"#wind_speed 1e6", [] { EXPECT_FLOAT_EQ(g_mission.wind_speed, 5.0f); }},
      {"#wind_speed -0.5", [] { EXPECT_FLOAT_EQ(g_mission.wind_speed, 0.0f); }},
      {"#wind_speed -1", [] { EXPECT_FLOAT_EQ(g_mission.wind_speed, -1.0f); }},
      {"#wind_speed 2.5", [] { EXPECT_FLOAT_EQ(g_mission.wind_speed, 2.5f); }},
      {"#set_part 0\n#rope_len 1e30", [] { EXPECT_FLOAT_EQ(g_mission.part[0].rope_len, 100.0f); }},
      {"#set_part 0\n#rope_len -4", [] { EXPECT_FLOAT_EQ(g_mission.part[0].rope_len, 1.0f); }},
      {"#set_part 0\n#rope_len 20", [] { EXPECT_FLOAT_EQ(g_mission.part[0].rope_len, 20.0f); }},
      {"#reputation 99999999999", [] { EXPECT_EQ(g_mission.reputation, PROFILE_COUNTER_MAX); }},
      {"#reputation -2147483648", [] { EXPECT_EQ(g_mission.reputation, -PROFILE_COUNTER_MAX); }},
      {"#ship_create 0 1 5 0 5 0 -50 0 0 0 0 BOX", [] {
         EXPECT_EQ(g_mission.ship[0].ship, 1);
         EXPECT_FLOAT_EQ(g_mission.ship[0].mass, 0.0f);  // the ship's own
       }},
      {"#timeofday 1e10", [] {
         // A sun angle of 1e10 must come back inside 177.3..184.5. Plain values such as 181.25,
         // and -1 for unset, stay as written.
         EXPECT_GE(g_mission.timeofday, 177.3f);
         EXPECT_LE(g_mission.timeofday, 184.5f);
       }},
      {"#timeofday 181.25", [] { EXPECT_FLOAT_EQ(g_mission.timeofday, 181.25f); }},
      {"#timeofday -1", [] { EXPECT_FLOAT_EQ(g_mission.timeofday, -1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(Prepare(std::string("#part_max 1\n") + c.line + "\n"));
    c.check();
  }
  // The clocks turn any sun angle, a save's or a file's, into a time of the day.
  for (double sun : {1e10, -1e10, 1e300, 179.6, 200.0, std::nan("")}) {
    SCOPED_TRACE(sun);
    int h = -1, m = -1, sec = -1;
    SunToClock(sun, h, m, sec);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 24);
    EXPECT_GE(m, 0);
    EXPECT_LT(m, 60);
    SunClock(sun, h, m);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 24);
  }
  int h = 0, m = 0, sec = 0;
  SunToClock(179.6, h, m, sec);  // the default day, unchanged
  // 179.6 is the angle that must still read as 18 o'clock after the extremes above are handled.
  EXPECT_EQ(h, 18);
}

// Records the readers of the world's files keep whole, where only a part of a line reaches
// outside what its user can take.
TEST_F(MissionFile, LinesThatReachNothingOutsideAreKept) {
  // Object 0 is kind 0 with model 400, object 1 a building with model 400. "#set_target -1" comes
  // before any target exists, and actor 7's line has an animation of -1.
  ASSERT_TRUE(Prepare(
      "#object_max 2\n#object_create 0 #m_model 400 10 0 20 0 0 0\n"
      "#object_create 1 #b_model 400 30 0 40 0 0 0\n"
      "#part_max 1\n#set_part 0\n#set_target -1\n#target_point 1 2 3 4\n#target_max 1\n"
      "#set_target 0\n#target_actor_max 1\n#target_actor_assign 0 7 1 -1 5 -1 6 1 1\n"));
  // A kind-0 object keeps any model number (only buildings index the models); the map reads its
  // place.
  EXPECT_EQ(g_mission.object[0].model, 400);
  // The kind-0 object keeps its place at z = 20 along with its model number.
  EXPECT_FLOAT_EQ(g_mission.object[0].posit[2], 20.0f);
  EXPECT_FLOAT_EQ(g_mission.object[1].posit[0], 0.0f);  // a building's model must exist
  // "#set_target" below 0 on a part without targets selects none: the target line was ignored.
  EXPECT_FLOAT_EQ(g_mission.part[0].target[0].target_point[0], 0.0f);
  // A negative animation is none: the rest of the person's record stays.
  const game_missions_actor_t& a = g_mission.part[0].target[0].target_actor_assign[0];
  // Only the -1 animation is dropped. Source 1, x = 5, look 1 and hoist 1 from the same line
  // remain.
  EXPECT_EQ(a.animation, -1);
  EXPECT_EQ(a.source, 1);
  EXPECT_FLOAT_EQ(a.posit[0], 5.0f);
  EXPECT_EQ(a.look, 1);
  EXPECT_EQ(a.hoist, 1);
}

// The failed read keeps part_max at 2 but sets the rain back to -1, which means unset, and
// raindensity back to g_default_rain, even though 0.7 was set just before.
TEST_F(MissionFile, MissingFileKeepsThePartsAndResetsWeather) {
  ASSERT_TRUE(Prepare("#part_max 2\n#rain 1\n"));
  raindensity = 0.7f;
  char path[] = "/nonexistent/mission1.txt";
  EXPECT_FALSE(TAV_MissionPrepare(path));
  EXPECT_EQ(g_mission.part_max, 2);
  EXPECT_FLOAT_EQ(g_mission.rain, -1.0f);
  EXPECT_FLOAT_EQ(raindensity, g_default_rain);
}

// ---- malformed lines

struct Malformed {
  // A label for SCOPED_TRACE, the whole file text, and a check run after the read.
  const char* what;
  std::string text;
  std::function<void()> check;
};

TEST_F(MissionFile, MalformedLinesAreIgnored) {
  // A prefix giving two parts with part 0 selected, for the cases whose lines need a part to land
  // in.
  const std::string parts = "#part_max 2\n#set_part 0\n";
  const Malformed cases[] = {
      {"huge part count", "#part_max 1000000000\n", [] { EXPECT_EQ(g_mission.part, nullptr); }},
      {"negative part count", "#part_max -4\n", [] { EXPECT_EQ(g_mission.part_max, 0); }},
      {"second part count replaces the first", "#part_max 3\n#set_part 1\n#text a\n#part_max 1\n",
       [] {
         // Part 1's text was set under the count of 3, but the later count of 1 leaves a fresh
         // part 0 with no text.
         EXPECT_EQ(g_mission.part_max, 1);
         EXPECT_EQ(g_mission.part[0].text, nullptr);
       }},
      {"part keywords before #part_max", "#set_part 0\n#type 4\n#target_max 3\n",
       [] { EXPECT_EQ(g_mission.part, nullptr); }},
      {"bad numbers", parts + "#type four\n#time x\n#rope_len nan\n#target_max inf\n",
       [] {
         // Words that are not numbers read as 0, so type and time stay 0 and the target count
         // stays 0.
         EXPECT_EQ(g_mission.part[0].type, 0);
         EXPECT_EQ(g_mission.part[0].time, 0u);
         EXPECT_FLOAT_EQ(g_mission.part[0].rope_len, 1.0f);  // read as 0, held to the shortest rope
         EXPECT_EQ(g_mission.part[0].target_max, 0);
       }},
      {"too few arguments", parts + "#target_max\n#target_point 1 2\n#ship_create 0 1 2\n",
       [] {
         // A keyword missing its numbers is skipped whole. The ship slot keeps -1, which marks no
         // ship.
         EXPECT_EQ(g_mission.part[0].target_max, 0);
         EXPECT_EQ(g_mission.ship[0].ship, -1);
       }},
      {"negative time", parts + "#time -5\n#mission_time 99999999\n",
       [] {
         // A negative time becomes 0. 99999999 s × 1000 = 99999999000 ms exceeds the 32-bit range,
         // so the mission time is held at 4294967295.
         EXPECT_EQ(g_mission.part[0].time, 0u);
         EXPECT_EQ(g_mission.mission_time, 4294967295u);
       }},
      {"target count out of range", parts + "#target_max 25\n#set_part 1\n#target_max -3\n",
       [] {
         // A count of 25 is held down to 19 and a count of -3 to 0.
         EXPECT_EQ(g_mission.part[0].target_max, 19);
         EXPECT_EQ(g_mission.part[1].target_max, 0);
       }},
      {"selected part out of range", parts + "#set_part 7\n#type 4\n#set_part -1\n#type 3\n",
       [] {
         // Parts 7 and -1 do not exist, so both "#type" lines after them go nowhere and the two
         // real parts keep type 0.
         EXPECT_EQ(g_mission.part[0].type, 0);
         EXPECT_EQ(g_mission.part[1].type, 0);
       }},
      {"target keywords without targets", parts + "#set_target 0\n#target_point 1 2 3 4\n",
       [] { EXPECT_FLOAT_EQ(g_mission.part[0].target[0].target_point[0], 0.0f); }},
      {"huge actor count", parts + "#target_max 1\n#set_target 0\n#target_actor_max 2000000000\n",
       [] { EXPECT_EQ(g_mission.part[0].target[0].target_actor_max, 0); }},
      {"assign index and slot out of range",
       parts + "#target_max 1\n#set_target 0\n#target_actor_max 1\n"
               "#target_actor_assign 1 3 0 0 0 0 0 0 0\n#target_actor_assign 0 50 0 0 0 0 0 0 0\n"
               "#target_actor_zombie 5 1\n",
       [] {
         // Slot 1 lies past the count of 1 and actor 50 is out of range, so neither line writes.
         // Slot 0 keeps index -1 and the actor count stays 0.
         EXPECT_EQ(g_mission.part[0].target[0].target_actor_assign[0].actor_index, -1);
         EXPECT_EQ(g_mission.actor_max, 0);
       }},
      {"assign source out of range",
       parts + "#target_max 1\n#set_target 0\n#target_actor_max 1\n"
               "#target_actor_assign 0 7 30 0 5 5 5 1 1\n",
       [] {
         // With source 30 out of range, the actor index 7 and the count of 8 (7 + 1) are kept. The
         // source, hoist and position from that line stay 0.
         const game_missions_actor_t& a = g_mission.part[0].target[0].target_actor_assign[0];
         EXPECT_EQ(a.actor_index, 7);
         EXPECT_EQ(g_mission.actor_max, 8);
         EXPECT_EQ(a.source, 0);
         EXPECT_EQ(a.hoist, 0);
         EXPECT_FLOAT_EQ(a.posit[0], 0.0f);
       }},
      {"object indices out of range",
       "#object_max 30\n#object_create 20 #b_model 1 0 0 0 0 0 0\n"
       "#object_create 0 #B_MODEL 301 0 0 0 0 0 0\n#object_create 1 #B_MODEL 3 0 0 0 0 0 0\n"
       "#object_create 2 #b_model 301 0 0 0 0 0 0\n",
       [] {
         // An object count of 30 is held to 20, so object index 20 is past the end and ignored.
         EXPECT_EQ(g_mission.object_max, 20);
         EXPECT_EQ(g_mission.object[0].model, 301);  // kind 0: no building, any model number
         EXPECT_EQ(g_mission.object[2].model, 0);    // a building's model must exist
         EXPECT_EQ(g_mission.object[2].kind, 0);
         EXPECT_EQ(g_mission.object[1].model, 3);
         EXPECT_EQ(g_mission.object[1].kind, 0);  // the kind word is compared with case
       }},
      {"target object before the object count",
       parts + "#target_max 1\n#set_target 0\n#target_object_index 0\n#object_max 1\n",
       [] { EXPECT_EQ(g_mission.part[0].target[0].target_object_index, -1); }},
      {"replacement, fire and ship indices out of range",
       "#object_replace_max 30\n#object_replace 20 1 1\n#object_replace 0 5 300\n"
       "#force_pole_fire_max 2\n#force_pole_fire 0 500 1\n#force_pole_fire 2 1 1\n"
       "#ship_create 20 0 0 0 0 0 0 0 0 0 0 BOX\n#ship_create 0 20 0 0 0 0 0 0 0 0 0 BOX\n",
       [] {
         // Counts of 30 are held to 20. Replacement 0's type 300, fire cell x = 500, fire slot 2
         // past a count of 2, ship slot 20 and ship number 20 each leave their record unset.
         EXPECT_EQ(g_mission.object_replace_max, 20);
         EXPECT_EQ(g_mission.object_replace[0].building, -1);
         EXPECT_EQ(g_mission.force_pole_fire[0].x, 0);
         EXPECT_EQ(g_mission.ship[0].ship, -1);
       }},
      {"part fire cells out of range",
       parts + "#pole_fire_max 1000000000\n#pole_fire_max 2\n#pole_fire_add 2 1 1\n"
               "#pole_fire_add 0 -1 5\n#pole_fire_add 1 5 500\n",
       [] {
         // The count of 1000000000 is skipped, and the following 2 is used. Slot 2 is past the
         // end, while x = -1 and z = 500 fall outside the grid, so those fields stay 0.
         ASSERT_EQ(g_mission.part[0].pole_fire_max, 2);
         EXPECT_EQ(g_mission.part[0].pole_fire[0].z, 0);
         EXPECT_EQ(g_mission.part[0].pole_fire[1].x, 0);
       }},
      {"part indices out of range",
       parts + "#target_copy 2\n#actor_out_part_index 9\n#object_unreplace 20\n"
               "#actor_hero_index 27\n",
       [] {
         // Each index points past what exists: part 2 of 2, part 9, object 20, hero 27. Each keeps
         // its default, -1 or 0.
         const game_missions_part_t& p = g_mission.part[0];
         EXPECT_EQ(p.target_copy, -1);
         EXPECT_EQ(p.actor_out_part_index, -1);
         EXPECT_EQ(p.object_unreplace, -1);
         EXPECT_EQ(p.actor_hero_index, 0);
       }},
      {"CR line ends", "#part_max 1\r\n#set_part 0\r\n#text \"cr\"\r\n#rain 0.25\r\n",
       [] {
         // The \r before \n is not left on the quoted text or on the rain number.
         EXPECT_STREQ(g_mission.part[0].text, "cr");
         EXPECT_FLOAT_EQ(g_mission.rain, 0.25f);
       }},
      {"0xFF line ends", "#part_max 1\xff#set_part 0\xff#type 5\xff#rain 0.75",
       [] {
         // A 0xFF byte ends a line like \n does, and the last line needs no ending at all.
         EXPECT_EQ(g_mission.part[0].type, 5);
         EXPECT_FLOAT_EQ(g_mission.rain, 0.75f);
       }},
      {"long line cut", "#part_max 1\n#set_part 0\n#text \"" + std::string(5000, 'a') + "\"\n",
       [] { EXPECT_EQ(strlen(g_mission.part[0].text), 1023u - 7u); }},
      {"long mission end text", "#mission_text_end " + std::string(900, 'b') + "\n",
       [] { EXPECT_EQ(strlen(g_mission_text), (size_t)MISSION_TEXT_SIZE - 1); }},
      {"NUL bytes and binary", std::string("#part_max 1\n#set\0_part 0\n\x01\x02#type 3\n", 35),
       [] { EXPECT_EQ(g_mission.part[0].type, 0); }},
      {"unknown keywords and short lines", parts + "#nonsense 1 2\nx\n\n#\nplain words\n , ,,  \n",
       [] { EXPECT_EQ(g_mission.part_max, 2); }},
  };
  // TearDown runs only once per test, so each case frees and clears the record before its own
  // read.
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    TAV_MissionPartFree();
    tavtest::MissionClear();
    bool measured = false;
    // The largest single allocation made during the read. 4u << 20 is 4194304 bytes, which a huge
    // count must never make the reader request; the check is skipped where the helper cannot
    // measure.
    size_t largest = tavtest::LargestAllocation([&] { ASSERT_TRUE(Prepare(c.text)); }, &measured);
    if (measured) {
      EXPECT_LT(largest, 4u << 20);
    }
    c.check();
  }
}

// "#type", an assign line's hoist flag and "#set_part" each set rope_kind, and whichever comes
// last wins. A hoist of 1 gives 0, type 4 gives 1, and reselecting the part gives -1.
TEST_F(MissionFile, RopeKindFollowsTheLastLine) {
  const char* assign = "#target_max 1\n#set_target 0\n#target_actor_max 1\n"
                       "#target_actor_assign 0 0 0 0 0 0 0 0 1\n";
  ASSERT_TRUE(Prepare(std::string("#part_max 1\n#set_part 0\n#type 4\n") + assign));
  EXPECT_EQ(g_mission.part[0].rope_kind, 0);
  ASSERT_TRUE(Prepare(std::string("#part_max 1\n#set_part 0\n") + assign + "#type 4\n"));
  EXPECT_EQ(g_mission.part[0].rope_kind, 1);
  ASSERT_TRUE(Prepare("#part_max 1\n#set_part 0\n#type 4\n#set_part 0\n"));
  EXPECT_EQ(g_mission.part[0].rope_kind, -1);
}

TEST_F(MissionFile, RandomDayFillsOnlyUnsetWeather) {
  // A fixed seed makes the 50 drawn days repeat from run to run.
  TAV_SRand(7);
  for (int i = 0; i < 50; i++) {
    ASSERT_TRUE(Prepare("#rain 0.3\n"));
    EXPECT_FLOAT_EQ(g_mission.rain, 0.3f);
    // With no time or wind in the file, each read draws a time of 178.92..182.7 and a wind of
    // 0..5. possx takes the drawn time at once.
    EXPECT_GE(g_mission.random_timeofday, 178.92f);
    EXPECT_LE(g_mission.random_timeofday, 182.7f);
    EXPECT_NEAR(possx, g_mission.random_timeofday, 1e-4);
    EXPECT_GE(g_mission.random_wind_speed, 0.0f);
    EXPECT_LE(g_mission.random_wind_speed, 5.0f);
  }
  ASSERT_TRUE(Prepare("#timeofday 179\n#wind_speed 1\n#clouds 0.5\n"));
  EXPECT_FLOAT_EQ(possx, g_default_timeofday);  // set values wait for the build
  // The file's own time, wind and clouds reach possx, wind.speed and skyboxchange only here.
  MissionApplyWeather();
  EXPECT_FLOAT_EQ(possx, 179.0f);
  EXPECT_FLOAT_EQ(wind.speed, 1.0f);
  EXPECT_FLOAT_EQ(skyboxchange, 0.5f);
}

TEST_F(MissionFile, CopiedTargetsOwnTheirLists) {
  ASSERT_TRUE(Prepare(
      "#part_max 2\n#set_part 0\n#target_max 2\n#set_target 1\n#target_point 5 6 7 8\n"
      "#target_actor_max 2\n#target_actor_assign 1 9 2 0 1 2 3 0 1\n"
      "#set_part 1\n#target_copy 0\n#target_max 1\n#set_target 0\n#target_actor_max 1\n"));
  game_missions_part_t& from = g_mission.part[0];
  game_missions_part_t& to = g_mission.part[1];
  // Part 0 has two targets, and target 1 lists actor 9 in slot 1. Part 1 had one target with a
  // list of its own before the copy.
  MissionPartCopyTargets(&to, &from);
  EXPECT_EQ(to.target_max, 2);
  EXPECT_FLOAT_EQ(to.target[1].target_point[3], 8.0f);
  ASSERT_EQ(to.target[1].target_actor_max, 2);
  // The copy gets a new actor list with the same entries, so freeing one part's list never frees
  // the other's.
  EXPECT_NE(to.target[1].target_actor_assign, from.target[1].target_actor_assign);
  EXPECT_EQ(to.target[1].target_actor_assign[1].actor_index, 9);
  EXPECT_EQ(to.target[0].target_actor_assign, nullptr);  // its own earlier list was released
  MissionPartCopyTargets(&to, &to);                       // copying onto itself keeps the lists
  EXPECT_EQ(to.target[1].target_actor_max, 2);
  // Each part releases its own list once (the leak checker and the sanitizer watch the free).
}

// A copying part takes the copied targets' zones, people and done flags, but keeps its own
// explosions: the copied one has gone off already, or belongs to its own part.
TEST_F(MissionFile, CopiedTargetsKeepTheCopyingPartsExplosions) {
  // Part 0 has two targets with explosions, part 1 copies it but has an explosion of its own on
  // target 0, and part 2 copies it with none.
  ASSERT_TRUE(Prepare(
      "#part_max 3\n#set_part 0\n#target_max 2\n#set_target 0\n#target_point 5 6 7 8\n"
      "#event_explosion 1 2 3 4\n#set_target 1\n#event_explosion 10 20 30 40\n"
      "#set_part 1\n#target_copy 0\n#target_max 1\n#set_target 0\n#event_explosion 9 9 9 5\n"
      "#set_part 2\n#target_copy 0\n"));
  game_missions_part_t* p = g_mission.part;
  p[0].target[0].done = 1;
  p[0].target[1].event_explosion_armed = 0;  // gone off in part 0
  // Target 0 is marked done, and target 1's explosion is disarmed, before both parts copy.
  MissionPartCopyTargets(&p[1], &p[0]);
  MissionPartCopyTargets(&p[2], &p[0]);
  EXPECT_EQ(p[1].target[0].done, 1);
  EXPECT_FLOAT_EQ(p[1].target[0].target_point[3], 8.0f);
  // Part 1's zone radius and done flag come from part 0, but its explosion 9 9 9 5 stays armed.
  EXPECT_FLOAT_EQ(p[1].target[0].event_explosion[0], 9.0f);
  EXPECT_FLOAT_EQ(p[1].target[0].event_explosion[3], 5.0f);
  EXPECT_EQ(p[1].target[0].event_explosion_armed, 1);
  for (int t = 0; t < 2; t++) {
    SCOPED_TRACE(t);
    EXPECT_FLOAT_EQ(p[2].target[t].event_explosion[3], 0.0f);  // part 2 has none
    EXPECT_EQ(p[2].target[t].event_explosion_armed, 0);
  }
}

TEST_F(MissionFile, HangarLoadsAnExistingMissionOnly) {
  // Mission files are found relative to the working folder.
  char saved[4096];
  // The folder is saved because mission files are found relative to it, and it is restored at the
  // end so later tests read from the same place.
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  const std::string root = tavtest::MakeTempSubdir("hangar");
  ASSERT_EQ(chdir(root.c_str()), 0);
  // Only map 3's mission 2 exists, in the folder of the current language code.
  const std::string folder = std::string("localization/") + LocalizationCode() + "/data/map03";
  ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
  tavtest::WriteFile(folder + "/mission2.txt", "#part_max 3\n#reputation 7\n");
  const int savedLevel = level;
  level = 3;
  g_mission.mission_number = 1;
  // Mission 4 has no file, so the call fails and leaves the mission number at 1.
  EXPECT_FALSE(SetupHangarMissionData(3, 4));
  EXPECT_EQ(g_mission.mission_number, 1);
  EXPECT_FALSE(ExistMissionFile(3, 4));
  EXPECT_TRUE(ExistMissionFile(3, 2));
  EXPECT_TRUE(SetupHangarMissionData(3, 2));
  EXPECT_EQ(g_mission.mission_number, 2);
  EXPECT_EQ(g_mission.part_max, 3);
  EXPECT_EQ(g_mission.reputation, 7);
  // A successful setup fills the record from the file, hooks Mission as the callback and starts
  // the message timer at 150.
  EXPECT_EQ(g_mission.callback, &Mission);
  EXPECT_FLOAT_EQ(g_mission.message_timer, 150.0f);
  // NextMission would go to mission 3, which has no file.
  EXPECT_FALSE(NextMission());  // no mission 3
  EXPECT_TRUE(SetMission(2));
  level = savedLevel;
  ASSERT_EQ(chdir(saved), 0);
}

// ---- build, restart and free

constexpr int kBoxType = 20;
// Building type numbers matching "#b_model 20" and "#b_model 21" in the mission texts below: a
// massless box and a box of mass 50.
constexpr int kHeavyType = 21;

// Builds missions into a physics world of their own. The global world pointer is swapped in at
// SetUp and put back at TearDown, after the mission is freed.
class MissionBuild : public MissionFile {
 protected:
  void SetUp() override {
    MissionFile::SetUp();
    saved_world_ = m_dynamicsWorld;
    m_dynamicsWorld = world_.world();
    const float lo[3] = {-2, -2, -2}, hi[3] = {2, 2, 2};
    // Each model is a 4-unit box read from a generated file. It stands for both building types,
    // ship 2 and person source 1.
    ASSERT_TRUE(tavtest::LoadModel(b_model[kBoxType], tavtest::BoxModel(lo, hi), "mbox.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(b_model[kHeavyType], tavtest::BoxModel(lo, hi), "mbox2.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(g_ship[2].model, tavtest::BoxModel(lo, hi), "mship.ms3d"));
    ASSERT_TRUE(tavtest::LoadModel(g_actor_source[1], tavtest::BoxModel(lo, hi), "mman.ms3d"));
    g_building_data[kBoxType].mass = 0;
    g_building_data[kBoxType].collision = 0;
    g_building_data[kHeavyType].mass = 50;
    g_building_data[kHeavyType].collision = 0;
    // Three map buildings without bodies.
    MAXBUILDINGS = 3;
    for (int b = 0; b < 3; b++) {
      building[b].type = kBoxType;
      building[b].used = 1;
      g_physic_building[b] = physic_building_t{0, -1, tavtest::At(100.0f * b, 10, 0), nullptr};
    }
    // The body count before any mission, which FreeLeavesAnEmptyWorld compares against.
    bodies_ = world_.world()->getNumCollisionObjects();
  }
  void TearDown() override {
    MissionFile::TearDown();
    for (int b = 0; b < 3; b++) {
      // Building bodies are owned by g_physic_building. They are deleted and nulled here so the
      // next test starts with none.
      delete g_physic_building[b].body;
      g_physic_building[b].body = nullptr;
    }
    MAXBUILDINGS = 0;
    // Every actor's model is unloaded, since a build may load one into any actor slot.
    for (TAV_Actor& a : g_actor) a.model.Unload(1);
    b_model[kBoxType].Unload(0);
    b_model[kHeavyType].Unload(0);
    g_ship[2].model.Unload(0);
    g_actor_source[1].Unload(0);
    m_dynamicsWorld = saved_world_;
  }
  tavtest::PhysicWorld world_;
  btSoftRigidDynamicsWorld* saved_world_ = nullptr;
  int bodies_ = 0;
};

// Two parts and two objects, map building 1 replaced by the heavy type, one forced fire at cell
// 30,40, and ship 2 in slot 3 with sink 0.25. Part 0 is a zone whose target names object 1, whose
// point has y = -1, and which places actor 5 and two fire cells. Part 1 has one target.
const char* kBuildMission =
    "#part_max 2\n#object_max 2\n"
    "#object_create 0 #b_model 20 500 10 500 90 0 0\n"
    "#object_create 1 #b_model 21 600 40 600 0 0 0\n"
    "#object_replace_max 1\n#object_replace 0 1 21\n"
    "#force_pole_fire_max 1\n#force_pole_fire 0 30 40\n"
    "#ship_create 3 2 100 0 200 90 0 0 0 0 0.25 BOX\n"
    "#set_part 0\n#type 0\n#target_max 1\n#set_target 0\n#target_object_index 1\n"
    "#target_point 50 -1 60 20\n#event_explosion 1 2 3 4\n#target_actor_max 1\n"
    "#target_actor_assign 0 5 1 0 70 -1 80 0 1\n"
    "#pole_fire_max 2\n#pole_fire_add 0 10 10\n#pole_fire_add 1 11 11\n"
    "#set_part 1\n#type 4\n#target_max 1\n";

TEST_F(MissionBuild, BuildPutsTheMissionIntoTheWorld) {
  pole[10][10].tree = 1;  // the part's second cell is open ground
  ASSERT_TRUE(Prepare(kBuildMission));
  TAV_MissionBuild();
  EXPECT_TRUE(g_mission_in_progress);
  // Two mission buildings after the map's three; the target's object index points at the second.
  ASSERT_EQ(MAXBUILDINGS, 5);
  EXPECT_EQ(building[3].type, kBoxType);
  EXPECT_EQ(building[4].type, kHeavyType);
  ASSERT_NE(g_physic_building[4].body, nullptr);
  EXPECT_FLOAT_EQ(g_physic_building[4].mass, 50.0f);
  const game_missions_target_t& t = g_mission.part[0].target[0];
  // Mission object i becomes building 3 + i after the three map buildings, so object 1 is building
  // 4.
  EXPECT_EQ(t.target_object_index, 4);
  // A y of -1 in the file means the ground, so the flat terrain height is filled in at the build.
  EXPECT_FLOAT_EQ(t.target_point[1], TERRAIN_FLAT_HEIGHT);
  // The yaw of 90 degrees turns the first building's front.
  EXPECT_NEAR(building[3].matrix.posit.x, 500.0f, 1e-3);
  EXPECT_NEAR(std::fabs(building[3].matrix.front.z), 1.0f, 1e-5);
  // The forced fire settled the world with one 0.1 s step: the heavy building fell.
  const dMatrix heavy = TAV_PhysicBodyGetMatrix(g_physic_building[4].body->body);
  // It was created at y = 40 and has mass 50.
  EXPECT_LT(heavy.posit.y, 40.0f);
  // Fires: the part's flammable cell, the forced cell with its mission tree.
  EXPECT_TRUE(pole[10][10].burning);
  // Cell 11,11 has no tree, so its fire line lights nothing. The line above gave cell 10,10 one.
  EXPECT_FALSE(pole[11][11].burning);
  EXPECT_TRUE(pole[30][40].burning);
  EXPECT_TRUE(pole[30][40].tree);
  // One mission tree for the one forced cell, not a map-generated one.
  EXPECT_EQ(MAXTREES, 1);
  EXPECT_EQ(tree[0].generated, 0);
  EXPECT_TRUE(g_terrain_fire);
  // Replacement: map building 1 is of the heavy type with a body of its own.
  EXPECT_EQ(building[1].type, kHeavyType);
  EXPECT_TRUE(g_mission.object_replace[0].replaced);
  EXPECT_EQ(g_mission.object_replace[0].saved_type, kBoxType);
  EXPECT_NE(g_physic_building[1].body, nullptr);
  // Ship placement.
  EXPECT_EQ(g_ships_num, 1);
  ASSERT_NE(g_ship[2].body, nullptr);
  EXPECT_FLOAT_EQ(g_ship[2].sink_rate, 0.25f);
  // The person stands on the ground.
  EXPECT_TRUE(g_actor[5].in_world);
  EXPECT_TRUE(g_actor[5].visible);
  EXPECT_FLOAT_EQ(g_actor[5].posit.y, TERRAIN_FLAT_HEIGHT);
  EXPECT_EQ(g_actor[5].hoist, 1);
  EXPECT_GT(g_actor[5].model.num_vertices, 0u);
  // The file sets no "#fire_time_step", so the build uses the default spread step.
  EXPECT_EQ(g_terrain_fire_time_step, g_terrain_fire_default_time_step);
}

// The people of a mission as their records give them, at the build and again at every restart,
// whatever happened to them in between: nothing of a hit, a set-down, a walk or a flare stays.
TEST_F(MissionBuild, PeopleTakeEveryFieldOfTheirRecordAtBuildAndRestart) {
  // Actor 4 is a zombie with stop-move and flare help, standing on the ground with animation 6.
  // Actor 6 stands at y = 3 with animation 12, and look and hoist are 0.
  ASSERT_TRUE(Prepare(
      "#part_max 1\n#set_part 0\n#type 2\n#target_max 1\n#set_target 0\n#target_actor_max 2\n"
      "#target_actor_assign 0 4 1 6 20 -1 30 1 1\n#target_actor_zombie 0 1\n"
      "#target_actor_stop_move 0 1\n#target_actor_flare_help 0 1\n"
      "#target_actor_assign 1 6 1 12 40 3 50 0 0\n"));
  const game_missions_actor_t* records = g_mission.part[0].target[0].target_actor_assign;
  g_actor[4].yaw = 33.0f;  // a slot keeps its heading
  // Every field each record fixes must be back after each build or restart. The flare clock
  // restarts at g_timer with a delay of 2500..7500.
  auto expect_placed = [&](const char* when) {
    for (int k = 0; k < 2; k++) {
      const game_missions_actor_t& r = records[k];
      const TAV_Actor& a = g_actor[r.actor_index];
      SCOPED_TRACE(std::string(when) + ", person " + std::to_string(k));
      EXPECT_EQ(a.in_world, 1);
      EXPECT_EQ(a.visible, 1);
      EXPECT_EQ(a.hit, 0);
      EXPECT_EQ(a.released, 0);
      EXPECT_EQ(a.rope_connect, 0);
      EXPECT_EQ(a.move, 0);
      EXPECT_EQ(a.stop_move, r.stop_move);
      EXPECT_EQ(a.zombie, r.zombie);
      EXPECT_EQ(a.flare_help, r.flare_help);
      EXPECT_FLOAT_EQ(a.look, r.look ? 1.0f : 0.0f);
      EXPECT_EQ(a.hoist, r.hoist);
      EXPECT_EQ(a.anim_base, r.animation);
      EXPECT_EQ(a.anim, r.animation);
      EXPECT_FLOAT_EQ(a.posit.x, r.posit[0]);
      EXPECT_FLOAT_EQ(a.posit.y, r.posit[1] == -1.0f ? TERRAIN_FLAT_HEIGHT : r.posit[1]);
      EXPECT_FLOAT_EQ(a.posit.z, r.posit[2]);
      EXPECT_EQ(a.flare_active, 0);
      EXPECT_EQ(a.flare_time, g_timer);
      EXPECT_GE(a.flare_delay, 2500);
      EXPECT_LE(a.flare_delay, 7500);
    }
    EXPECT_FLOAT_EQ(g_actor[4].yaw, 33.0f);
  };
  // The build time, which the flare check compares flare_time against.
  g_timer = 5000;
  TAV_MissionBuild();
  expect_placed("built");
  // Hit by the helicopter, the swimmer hauled to its feet, both walking and firing flares.
  for (int slot : {4, 6}) {
    TAV_Actor& a = g_actor[slot];
    a.hit = 1;
    a.move = 1;
    a.rope_connect = 1;
    a.flare_active = 1;
    a.look = 0;
    a.posit = dVector(0, 0, 0, 1);
    ActorSetAnimation(&a, 5);
  }
  // A later time, so the flare clock must follow the restart rather than keep the build's.
  g_timer = 9000;
  RestartMission();
  expect_placed("restarted after a hit");
  // Set down from the helicopter at a part's end, out of the world, flags cleared.
  for (int slot : {4, 6}) {
    TAV_Actor& a = g_actor[slot];
    a.released = 1;
    a.in_world = 0;
    a.visible = 0;
    a.zombie = 0;
    a.stop_move = 0;
    a.flare_help = 0;
    a.hoist = 0;
    a.anim_base = 0;
  }
  g_timer = 12000;
  RestartMission();
  expect_placed("restarted after a set-down");
  // The free takes the people out of the world, standing, no zombies.
  TAV_MissionPartFree();
  for (int slot : {4, 6}) {
    EXPECT_EQ(g_actor[slot].in_world, 0);
    EXPECT_EQ(g_actor[slot].visible, 0);
    EXPECT_EQ(g_actor[slot].move, 0);
    EXPECT_EQ(g_actor[slot].zombie, 0);
  }
}

// The level start builds the mission after the level reset's restart, and every crash restarts
// it again: each forced cell keeps one burning mission tree.
TEST_F(MissionBuild, ForcedFiresAddOneTreeACellHoweverOftenTheMissionStarts) {
  // Two forced cells, side by side on x.
  ASSERT_TRUE(Prepare("#part_max 1\n#force_pole_fire_max 2\n#force_pole_fire 0 30 40\n"
                      "#force_pole_fire 1 31 40\n"));
  // The restart runs before the build, in level-start order, and must not yet add trees itself.
  RestartMission();
  TAV_MissionBuild();
  EXPECT_EQ(MAXTREES, 2);
  for (int crash = 0; crash < 3; crash++) {
    PoleFireClear();  // the level reset puts the fire out first
    RestartMission();
  }
  // Three crash restarts, each after the fire is cleared, still leave one tree for each forced
  // cell.
  EXPECT_EQ(MAXTREES, 2);
  EXPECT_TRUE(pole[30][40].burning);
  EXPECT_TRUE(pole[31][40].burning);
  EXPECT_TRUE(g_terrain_fire);
  EXPECT_NE(tree[0].cell_x, tree[1].cell_x);
}

TEST_F(MissionBuild, WithoutForcedFiresTheWorldIsNotStepped) {
  // The heavy building alone, at y = 40 with mass 50.
  ASSERT_TRUE(Prepare("#object_max 1\n#object_create 0 #b_model 21 600 40 600 0 0 0\n"));
  TAV_MissionBuild();
  ASSERT_EQ(MAXBUILDINGS, 4);
  // It is still at y = 40, so the world was not stepped.
  EXPECT_FLOAT_EQ(TAV_PhysicBodyGetMatrix(g_physic_building[3].body->body).posit.y, 40.0f);
  EXPECT_EQ(MAXTREES, 0);
}

TEST_F(MissionBuild, FreeLeavesAnEmptyWorld) {
  ASSERT_TRUE(Prepare(kBuildMission));
  TAV_MissionBuild();
  TAV_MissionPartFree();
  // The two mission buildings are gone, leaving the three map buildings.
  EXPECT_EQ(MAXBUILDINGS, 3);
  EXPECT_EQ(g_mission.part, nullptr);
  EXPECT_EQ(g_mission.part_max, 0);
  EXPECT_EQ(g_mission.object_max, 0);
  EXPECT_EQ(building[1].type, kBoxType);  // the replacement is undone
  EXPECT_FALSE(g_mission.object_replace[0].replaced);
  EXPECT_EQ(g_ship[2].body, nullptr);
  EXPECT_EQ(g_ships_num, 0);
  for (const TAV_Actor& a : g_actor) EXPECT_FALSE(a.in_world);
  EXPECT_FALSE(g_mission_in_progress);
  // Only the map building that was replaced and given back keeps a body.
  delete g_physic_building[1].body;
  g_physic_building[1].body = nullptr;
  EXPECT_EQ(world_.world()->getNumCollisionObjects(), bodies_);
  // A new mission file clears the fire too.
  ASSERT_TRUE(Prepare("#part_max 1\n"));
  EXPECT_FALSE(g_terrain_fire);
  EXPECT_EQ(GetPoleFireMax(), 0);
}

TEST_F(MissionBuild, PreparingAnotherMissionWithoutBuildTakesNoMapBuilding) {
  ASSERT_TRUE(Prepare(kBuildMission));
  // A second read without a build between the two must not reserve another two building slots, so
  // the count stays at the map's 3.
  ASSERT_TRUE(Prepare(kBuildMission));  // the hangar browsing missions
  EXPECT_EQ(MAXBUILDINGS, 3);
}

TEST_F(MissionBuild, TheNextMissionGivesBackTheReplacements) {
  ASSERT_TRUE(Prepare(kBuildMission));
  TAV_MissionBuild();
  ASSERT_EQ(building[1].type, kHeavyType);
  char missing[] = "/nonexistent/mission9.txt";
  // Even a failed read gives building 1 its box type back.
  EXPECT_FALSE(TAV_MissionPrepare(missing));
  EXPECT_EQ(building[1].type, kBoxType);
  EXPECT_EQ(g_mission.part_max, 2);  // the parts stay until a file is read
}

TEST_F(MissionBuild, ReleasedBucketRainsAtTheHookedLoad) {
  ASSERT_TRUE(Prepare(kBuildMission));
  TAV_MissionBuild();
  ResetFlares();
  // The hooked load is the target's mission building 4.
  int dummy = 0;
  // A non-null rope joint pointer with joint index 0 and target 0 of part 0 make the target's
  // mission building 4 the hooked load.
  g_physic_target_rope_joint = reinterpret_cast<btGeneric6DofConstraint*>(&dummy);
  g_helicopter.rope_joint_index = 0;
  g_mission_target_index = 0;
  g_mission.part_index = 0;
  // Sets the release to last 1000 ms.
  vehicle[0].water_time = 1000;
  g_timer += 100000;
  g_heli_water = true;
  g_heli_water_time = g_timer;
  const dMatrix load = TAV_PhysicBodyGetMatrix(g_physic_building[4].body->body);
  // 30 frames of 17 ms cover 510 ms. One drop every 50 ms gives about 510 / 50 ≈ 10 drops, hence
  // the window of 9 to 11.
  for (int frame = 0; frame < 30; frame++) {
    g_timer += 17;
    UpdateParticleWater();
  }
  EXPECT_GE(LiveParticles(), 9);  // one every 50 ms
  EXPECT_LE(LiveParticles(), 11);
  for (const flara_t& f : flara) {
    if (!f.active) continue;
    EXPECT_EQ(f.type, 7);
    // Each drop starts exactly at the load's x and y.
    EXPECT_FLOAT_EQ(f.x, load.posit.x);
    EXPECT_FLOAT_EQ(f.y, load.posit.y);
    EXPECT_GE(f.angle2, 70.0f);
    EXPECT_LT(f.angle2, 110.0f);
    EXPECT_FLOAT_EQ(f.growth, 0.5f);
  }
  // Past the 1000 ms release, so the next update ends it.
  g_timer += 1000;
  UpdateParticleWater();
  EXPECT_FALSE(g_heli_water);
  // These globals outlive the test, so the hook and target are put back to none.
  g_physic_target_rope_joint = nullptr;
  g_helicopter.rope_joint_index = -1;
  g_mission_target_index = -1;
  ResetFlares();
}

TEST_F(MissionBuild, RestartRearmsTheMission) {
  ASSERT_TRUE(Prepare(kBuildMission));
  TAV_MissionBuild();
  game_missions_target_t& t = g_mission.part[0].target[0];
  t.done = 1;
  t.event_explosion_armed = 0;
  g_mission.part_index = 1;
  // Gives building 1 back as a finished part would, so the restart must apply the replacement
  // again.
  ObjectUnReplace(&g_mission.object_replace[0]);
  EXPECT_EQ(building[1].type, kBoxType);
  g_actor[5].posit = dVector(0, 0, 0, 1);
  g_actor[5].in_world = 0;
  PoleFireClear();
  g_mission_failed = true;
  RestartMission();
  EXPECT_FALSE(g_mission_failed);
  EXPECT_EQ(g_mission.part_index, 0);
  // A restart sets the message timer to 100, where the hangar setup used 150.
  EXPECT_FLOAT_EQ(g_mission.message_timer, 100.0f);
  EXPECT_EQ(t.done, 0);
  EXPECT_EQ(t.event_explosion_armed, 1);
  EXPECT_FLOAT_EQ(t.target_point[1], TERRAIN_FLAT_HEIGHT);  // keeps its build height
  EXPECT_EQ(building[1].type, kHeavyType);                   // applied again
  EXPECT_TRUE(g_actor[5].in_world);
  EXPECT_FLOAT_EQ(g_actor[5].posit.x, 70.0f);
  EXPECT_TRUE(pole[30][40].burning);
  EXPECT_EQ(MAXBUILDINGS, 5);  // the mission buildings are not added again
}

// ---- fire grid

class Fire : public ::testing::Test {
 protected:
  // A large clock with the last spread set to now, so each test controls the spread interval only
  // by how far it moves g_timer.
  void SetUp() override {
    PoleFireClear();
    ResetFlares();
    g_timer = 1000000;
    g_terrain_fire_time = g_timer;
    g_terrain_fire_time_step = g_terrain_fire_default_time_step;
  }
  void TearDown() override {
    PoleFireClear();
    ResetFlares();
  }
  // Lights a cell without giving it a tree, and raises the global fire flag the updates check.
  void Light(int x, int z) {
    pole[x][z].burning = 1;
    g_terrain_fire = true;
  }
  Grid grid_;
};

TEST_F(Fire, SpreadsFromTheFirstCellOnlyWhenDue) {
  grid_.Forest();
  Light(0, 0);
  Light(200, 200);
  g_timer += 120000;  // exactly the interval is not enough
  UpdateFire();
  EXPECT_EQ(GetPoleFireMax(), 2);
  g_timer += 1;
  // From corner cell 0,0 the fire reaches its three neighbours 1,0, 0,1 and 1,1: 2 + 3 = 5
  // burning.
  UpdateFire();
  EXPECT_TRUE(pole[1][0].burning);
  EXPECT_TRUE(pole[0][1].burning);
  EXPECT_TRUE(pole[1][1].burning);
  EXPECT_EQ(GetPoleFireMax(), 5);  // the far fire waits its turn
  // The spread moves the interval's start to now, so the next spread is due only one full step
  // later.
  EXPECT_EQ(g_terrain_fire_time, g_timer);
  g_timer += 1000;
  UpdateFire();
  EXPECT_EQ(GetPoleFireMax(), 5);  // not due again
}

TEST_F(Fire, FireWithoutFlammableNeighboursNeverSpreads) {
  Light(50, 50);
  // The burning cell itself has a tree, but no neighbour does, so after 500 s the count is still
  // 1.
  pole[50][50].tree = 1;
  g_timer += 500000;
  UpdateFire();
  EXPECT_EQ(GetPoleFireMax(), 1);
  // The fire counts as present while a cell burns, even when it cannot spread.
  EXPECT_TRUE(CheckFire());
  g_terrain_fire_time_step = 0;  // a mission may stop the spread
  grid_.Forest();
  g_timer += 500000;
  UpdateFire();
  EXPECT_EQ(GetPoleFireMax(), 1);
}

TEST_F(Fire, WaterPutsOutTheBlockAndRestartsTheInterval) {
  grid_.Forest();
  Light(10, 10);
  Light(11, 11);
  Light(12, 12);
  // Too high above the ground: no effect.
  AddFlare(7, 10 * 25 + 5, TERRAIN_FLAT_HEIGHT + 20, 10 * 25 + 5, 1, 100, 0, 0, 0, 0, 0);
  g_timer += 200;
  UpdateFlares();
  EXPECT_TRUE(UpdateWaterFire());
  EXPECT_EQ(GetPoleFireMax(), 3);
  // Now near the ground at 255, 255, which with 25 units a cell is cell 10,10. Its block takes out
  // 10,10 and 11,11 but not 12,12.
  flara[0].y = TERRAIN_FLAT_HEIGHT + 1;
  g_timer += 200;
  EXPECT_TRUE(UpdateWaterFire());
  EXPECT_FALSE(pole[10][10].burning);
  EXPECT_FALSE(pole[11][11].burning);
  EXPECT_TRUE(pole[12][12].burning);
  EXPECT_TRUE(pole[10][10].tree);  // it can burn again
  EXPECT_EQ(g_terrain_fire_time, g_timer);
  // 12 × 25 + 1 = 301 is inside cell 12,12.
  flara[0].x = 12 * 25 + 1;
  flara[0].z = 12 * 25 + 1;
  // Putting out the last cell returns false and clears the global fire flag.
  EXPECT_FALSE(UpdateWaterFire());
  EXPECT_FALSE(g_terrain_fire);
}

TEST_F(Fire, WaterOutsideTheMapIsIgnored) {
  grid_.Forest();
  Light(0, 0);
  Light(499, 499);
  // -30 is below 0, and 12550 / 25 = 502 and 12600 / 25 = 504 are past the grid. ±3e30 must not
  // overflow into a cell.
  const float cases[][2] = {{-30, 5}, {5, -30}, {12550, 5}, {5, 12600}, {3e30f, 5}, {5, -3e30f}};
  for (const auto& c : cases) AddFlare(7, c[0], TERRAIN_FLAT_HEIGHT + 1, c[1], 1, 100, 0, 0, 0, 0, 0);
  UpdateFlares();
  g_timer += 200;
  EXPECT_TRUE(UpdateWaterFire());
  EXPECT_EQ(GetPoleFireMax(), 1);  // cell 499 lies outside the counted 498 x 498
  // Just below zero still truncates into cell 0.
  AddFlare(7, -20, TERRAIN_FLAT_HEIGHT + 1, -20, 1, 100, 0, 0, 0, 0, 0);
  UpdateWaterFire();
  EXPECT_TRUE(pole[0][0].burning);  // the drop waits for the next frame's particle list
  UpdateFlares();
  UpdateWaterFire();
  EXPECT_FALSE(pole[0][0].burning);
}

TEST_F(Fire, MissionTreeStandsInItsCellAndBurns) {
  // Repeated because the tree's place within its cell varies. With 25 units a cell, cell 10 spans
  // x from 250 and cell 20 spans z from 500, and the tree stays within 6.1875 of each.
  for (int i = 0; i < 20; i++) {
    MAXTREES = 0;
    TAV_AddUnrealTree(10, 20, true);
    ASSERT_EQ(MAXTREES, 1);
    EXPECT_GE(tree[0].x, 250.0f);
    EXPECT_LE(tree[0].x, 256.1875f);
    EXPECT_GE(tree[0].z, 500.0f);
    EXPECT_LE(tree[0].z, 506.1875f);
    EXPECT_TRUE(tree[0].present);
    EXPECT_EQ(tree[0].cell_x, 10);
  }
  EXPECT_TRUE(pole[10][20].burning);
  EXPECT_TRUE(g_terrain_fire);
  TAV_AddUnrealTree(-1, 20, true);  // outside the grid: nothing
  // z = 502 lies outside the grid.
  TAV_AddUnrealTree(10, 502, true);
  EXPECT_EQ(MAXTREES, 1);
  MAXTREES = MAX_TREES;  // a full table takes no more
  TAV_AddUnrealTree(3, 3, true);
  EXPECT_EQ(MAXTREES, MAX_TREES);
  // The full table leaves cell 3,3 without a tree.
  EXPECT_FALSE(pole[3][3].tree);
}

TEST_F(Fire, BucketReleaseStartsOncePerPressAndEmpties) {
  // Static, so the lambda below can read it without a capture and the test can flip the press
  // between updates.
  static float use = 0;
  TAV_PlayerInput input(ACTION_COUNT, 1);
  // Only the use action has an input here. Its value is whatever use holds when the input is read,
  // and it is bound at index 1 in state 0.
  input.Assign(ACTION_USE, 0, [](TAV_PlayerInputStateData* cell) { cell->value = use; });
  input.SetIndex(ACTION_USE, 0, 1);
  input.SetStateEnabled(0, true);
  TAV_PlayerInput* saved = g_player_input;
  // The global input is swapped for this one and restored at the end.
  g_player_input = &input;
  // A release lasts 3000 ms, so 3001 ms later it ends and leaves the bucket empty.
  vehicle[0].water_time = 3000;
  g_heli_water = false;
  g_heli_water_full = false;
  use = 1;
  UpdateParticleWater();
  EXPECT_FALSE(g_heli_water);  // an empty bucket does nothing
  g_heli_water_full = true;
  UpdateParticleWater();
  EXPECT_TRUE(g_heli_water);
  EXPECT_EQ(g_heli_water_time, g_timer);
  g_timer += 3001;
  UpdateParticleWater();
  EXPECT_FALSE(g_heli_water);
  EXPECT_FALSE(g_heli_water_full);
  g_heli_water_full = true;
  UpdateParticleWater();  // still held: no second release
  EXPECT_FALSE(g_heli_water);
  // A release to 0 and a new press of 1 are needed before a full bucket pours again.
  use = 0;
  UpdateParticleWater();
  use = 1;
  UpdateParticleWater();
  EXPECT_TRUE(g_heli_water);
  EXPECT_EQ(LiveParticles(), 0);  // no hooked bucket: the release runs without particles
  g_heli_water = g_heli_water_full = false;
  g_player_input = saved;
}

TEST_F(Fire, ExplosionAddsFiveBurstsAboveTheGround) {
  AddSimpleExplosion(dVector(100, 30, 100, 1));
  // 100 live particles, 10 of them smoke of types 2..4 and 10 blasts of type 5.
  EXPECT_EQ(LiveParticles(), 100);
  int smoke = 0, blast = 0;
  for (const flara_t& f : flara) {
    if (!f.active) continue;
    if (f.type >= 2 && f.type <= 4) smoke++;
    if (f.type == 5) blast++;
    EXPECT_LE(f.angle2, -30.0f);
  }
  EXPECT_EQ(smoke, 10);
  EXPECT_EQ(blast, 10);
  ResetFlares();
  AddSimpleExplosion(dVector(100, 0, 100, 1));
  // At height 0 the explosion adds nothing.
  EXPECT_EQ(LiveParticles(), 0);
}

TEST(Wind, SpeedFollowsTheStrengthAndTheAngleWanders) {
  g_timer = 5000;
  g_rt = 0.0f;  // no approach: only the strength changes the output
  TAV_CalculateWind(0.8f);
  const float speed = wind.speed;
  TAV_CalculateWind(1.6f);
  // Doubling the strength from 0.8 to 1.6 doubles the speed, and a strength of 0 gives 0.
  EXPECT_FLOAT_EQ(wind.speed, 2.0f * speed);
  TAV_CalculateWind(0.0f);
  EXPECT_FLOAT_EQ(wind.speed, 0.0f);
  // With the approach on, 20000 frames of 16 ms (320 s) must keep the angle finite and the speed
  // within 0..100.
  g_rt = 1.0f;
  for (int i = 0; i < 20000; i++) {
    g_timer += 16;
    TAV_CalculateWind(1.0f);
    ASSERT_TRUE(std::isfinite(wind.angle));
    ASSERT_GE(wind.speed, 0.0f);
    ASSERT_LT(wind.speed, 100.0f);
  }
}

}  // namespace
