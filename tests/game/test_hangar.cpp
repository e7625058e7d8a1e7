// The hangar's and the monitor's rules without drawing: the rank step, the free-flight and mission
// locks, the monitor's tabs and mission arrows, weather choices and icons, the clock, the rating
// and the line breaking of the text boxes; the programs of the pilot and the mechanic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hangar.h"
#include "missions_actors.h"
#include "vehicles.h"

namespace {

TEST(Hangar, RankRisesOneStepPerVisit) {
  int rank = 0;
  for (int want : {1, 2, 3, 4, 5, 6, 7, 7}) {
    rank = HangarRankStep(rank, 1000);
    EXPECT_EQ(rank, want);
  }
  const struct {
    int rank, rep, want;
  } cases[] = {{0, 49, 0}, {0, 50, 1}, {-1, 50, 0}, {1, 99, 1}, {1, 100, 2}, {2, 220, 3}, {6, 999, 6}};
  for (const auto& c : cases) EXPECT_EQ(HangarRankStep(c.rank, c.rep), c.want) << c.rank << " " << c.rep;
}

TEST(Hangar, LockedTypesStayLockedOutsideDeveloperMode) {
  const struct {
    bool dev;
    int map, rank, heli;
    bool want;
  } cases[] = {{false, 1, 0, 0, true}, {false, 1, 0, 1, false}, {true, 1, 0, 8, true},
               {false, 6, 0, 8, true}, {false, 2, 5, 5, true},  {false, 2, 5, 6, false}};
  for (const auto& c : cases) EXPECT_EQ(HangarFreeFlightAllowed(c.dev, c.map, c.rank, c.heli), c.want);
}

TEST(Hangar, HelicopterTableAndMissionArrows) {
  EXPECT_TRUE(HeliAvailable(1, 1, 1));
  EXPECT_FALSE(HeliAvailable(1, 1, 0));
  EXPECT_TRUE(HeliAvailable(5, 5, 7));
  EXPECT_FALSE(HeliAvailable(6, 1, 1));   // map 6 has no missions
  EXPECT_FALSE(HeliAvailable(1, 10, 1));  // nor has mission 10
  EXPECT_FALSE(HeliAvailable(0, 1, 1));
  EXPECT_FALSE(HeliAvailable(1, 1, 10));
  for (int map = 1; map <= 6; map++)
    for (int m = 1; m <= 10; m++) EXPECT_FALSE(HeliAvailable(map, m, 9));
  // Below the progress map every mission up to 9; on it, up to the progress mission.
  EXPECT_TRUE(MonitorNextMissionOpen(1, 8, 2, 1, false));
  EXPECT_FALSE(MonitorNextMissionOpen(1, 9, 2, 1, false));
  EXPECT_TRUE(MonitorNextMissionOpen(2, 2, 2, 3, false));
  EXPECT_FALSE(MonitorNextMissionOpen(2, 3, 2, 3, false));
  EXPECT_FALSE(MonitorNextMissionOpen(3, 1, 2, 3, false));
  EXPECT_TRUE(MonitorNextMissionOpen(3, 1, 2, 3, true));
}

TEST(Hangar, MonitorTabsByTheirBands) {
  const int W = 1000, H = 1000, len[4] = {7, 10, 4, 5};
  const struct {
    int mx, my, want;
  } cases[] = {{320, 185, 0}, {320, 225, 1}, {320, 795, 2}, {320, 835, 3},
               {335, 185, -1}, {320, 205, -1}, {100, 835, -1}};
  for (const auto& c : cases) EXPECT_EQ(MonitorTabHover(c.mx, c.my, W, H, len), c.want) << c.mx << "," << c.my;
}

TEST(Hangar, WeatherChoicesIconsAndClock) {
  EXPECT_EQ(WeatherStep(4, true), 0);
  EXPECT_EQ(WeatherStep(0, false), 4);
  EXPECT_EQ(WeatherStep(2, true), 3);
  EXPECT_EQ(WeatherIcon(4, 3), 5);
  EXPECT_EQ(WeatherIcon(1, 3), 3);
  const double noon = 177.3 + 0.5 * 6.283185307179586, night = 177.3 + 0.1 * 6.283185307179586;
  EXPECT_EQ(MissionWeatherIcon(2, 2, false, noon), 4);
  EXPECT_EQ(MissionWeatherIcon(2, 2, true, noon), 6);
  EXPECT_EQ(MissionWeatherIcon(2, 2, false, night), 7);
  EXPECT_EQ(MissionWeatherIcon(0.8f, 0.8f, false, noon), 0);
  int h, m;
  SunClock(178.2169 + 0.001, h, m);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  SunClock(178.2169 - 0.001, h, m);
  EXPECT_EQ(h, 0);
  EXPECT_NEAR(SunStep(183.58, 0.01f), 183.59 - 6.2831, 1e-6);
  EXPECT_NEAR(SunStep(177.305, -0.01f), 177.295 + 6.2831, 1e-6);
  EXPECT_NEAR(SunStep(180.0, 0.01f), 180.01, 1e-6);
}

TEST(Hangar, StatisticsRating) {
  EXPECT_EQ(StatsRating(10, 0), 3);
  EXPECT_EQ(StatsRating(10, 10), 2);
  EXPECT_EQ(StatsRating(1, 0), 0);
  EXPECT_EQ(StatsRating(0, 0), 0);
}

TEST(Hangar, LabelsBreakAtBlanks) {
  char lines[20][80];
  EXPECT_EQ(BreakDialogLines("abcdefghijklmnopqrstuvwx", 24, lines), 1);  // 24 characters
  EXPECT_STREQ(lines[0], "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(BreakDialogLines("abcdefghij klmnopqrstuvwx", 24, lines), 2);  // blank at 10
  EXPECT_STREQ(lines[0], "abcdefghij");
  EXPECT_STREQ(lines[1], "klmnopqrstuvwx");
  // No blank: cut at the limit; a very long text keeps within the line store.
  std::string long_text(5000, 'x');
  const int n = BreakDialogLines(long_text.c_str(), 24, lines);
  EXPECT_EQ(n, 20);
  for (int k = 0; k < n; k++) EXPECT_LE(strlen(lines[k]), 79u);
  EXPECT_EQ(BreakDialogLines(nullptr, 24, lines), 1);
  EXPECT_STREQ(lines[0], "");
}

// The pilot's round and the mechanic's work point, with the steps of both; no helicopter model
// (no "#door1" joint) puts the mechanic at the origin.
TEST(Hangar, WalkerProgramsOfThePilotAndTheMechanic) {
  HangarWalkersInit();
  const t_actor_walker& p = actor_walker;
  ASSERT_EQ(p.point_max, 5);
  const struct {
    float x, z, rad;
    int idle, reverse, next, prev, steps;
  } pilot[5] = {{12, -8, 6, 10, 30, 1, 4, 0},   {12, 0, 6, 20, 40, 2, 0, 0},       {17.5f, 12.5f, 0.5f, 10, 30, 3, 1, 0},
                {-11.5f, 12.5f, 0.5f, 50, 40, 4, 2, 3}, {-11.5f, -13.5f, 0.5f, 0, 40, 0, 3, 0}};
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const t_program_point& pt = p.point[i];
    EXPECT_FLOAT_EQ(pt.posit[0], pilot[i].x);
    EXPECT_FLOAT_EQ(pt.posit[2], pilot[i].z);
    EXPECT_FLOAT_EQ(pt.rad, pilot[i].rad);
    EXPECT_EQ(pt.idle, pilot[i].idle);
    EXPECT_EQ(pt.reverse, pilot[i].reverse);
    EXPECT_EQ(pt.next, pilot[i].next);
    EXPECT_EQ(pt.prev, pilot[i].prev);
    EXPECT_EQ(pt.point_anim_max, pilot[i].steps);
  }
  EXPECT_EQ(p.actor_index, 0);
  EXPECT_FALSE(p.actor_collision);
  EXPECT_GE(p.point_index, 0);
  EXPECT_LE(p.point_index, 3);
  const t_actor_walker& m = actor_walker_mechanic;
  ASSERT_EQ(m.point_max, 1);
  EXPECT_EQ(m.actor_index, 10);
  EXPECT_FALSE(m.actor_collision);
  EXPECT_FALSE(m.walking);
  EXPECT_FLOAT_EQ(m.point[0].posit[0], 0);
  EXPECT_FLOAT_EQ(m.point[0].posit[2], 0);
  EXPECT_EQ(m.point[0].idle, 100);
  EXPECT_TRUE(m.point[0].repeat);
  const int steps[3][3] = {{0, 7, 0}, {0, 14, 0}, {1, 0, 10000}};
  ASSERT_EQ(m.point[0].point_anim_max, 3);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(m.point[0].point_anim_data[k].loop, steps[k][0]);
    EXPECT_EQ(m.point[0].point_anim_data[k].index, steps[k][1]);
    EXPECT_EQ(m.point[0].point_anim_data[k].delay, steps[k][2]);
    EXPECT_EQ(p.point[3].point_anim_data[k].index, steps[k][1]);
  }
  EXPECT_FLOAT_EQ(m.actor_y, 0.05f);
  ActorWalkerModelFree(&actor_walker);
  ActorWalkerModelFree(&actor_walker_mechanic);
}

}  // namespace
