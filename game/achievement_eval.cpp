// Per-frame achievement evaluation on measured values: one-second ticks of the timed families,
// the Flying Low windows, Undecided slots, campaign progress, bridge passes and the tier chains.
// Leans only on the achievement record and the unlock report, so it runs without a world.
#include <climits>

#include "achievement.h"

namespace {

// Tick accumulators of the timed conditions; they start at 0 on every program run.
enum { kTickLazyFox, kTickLow3, kTickLow2, kTickLow1, kTickVeteran, kTickTourist, kTicks };
float time_tmp[kTicks] = {};

// Bridge latches per map (maps 0..9) and bridge.
bool bridge_latch[10][3] = {};

// Adds one frame to a condition's accumulator; true once a whole second has passed.
// One more on a counter; a counter at the top of its range (a damaged file) stays there.
void Tally(int& counter) {
  if (counter < INT_MAX) counter += 1;
}

bool Tick(int k, float rt) {
  time_tmp[k] += rt * 0.0166667f;
  if (time_tmp[k] > 1.0f) {
    time_tmp[k] = 0.0f;
    return true;
  }
  return false;
}

void Unlock(bool& flag, int id) {
  flag = true;
  TAV_SetAchievement(id);
}

void FlyingLow(TAV_Achievement* a, const t_achievement_frame& f, float rt) {
  if (a->flying_low_done[2]) return;
  float s = f.speed, h = f.height;
  if (s > a->flying_low_speed[2] && h < a->flying_low_height[2]) {
    if (Tick(kTickLow3, rt)) {
      a->flying_low_seconds[2] += 1;
      if (a->flying_low_seconds[2] >= a->flying_low_tier[2]) {
        if (!a->flying_low_done[0] && a->flying_low_tier[2] >= a->flying_low_tier[0])
          Unlock(a->flying_low_done[0], 15);
        if (!a->flying_low_done[1] && a->flying_low_tier[1] <= a->flying_low_tier[2])
          Unlock(a->flying_low_done[1], 16);
        Unlock(a->flying_low_done[2], 17);
      }
    }
    return;
  }
  a->flying_low_seconds[2] = 0;
  if (!a->flying_low_done[1] && s > a->flying_low_speed[1] && h < a->flying_low_height[1]) {
    if (Tick(kTickLow2, rt)) {
      a->flying_low_seconds[1] += 1;
      if (a->flying_low_seconds[1] >= a->flying_low_tier[1]) {
        if (!a->flying_low_done[0] && a->flying_low_tier[1] >= a->flying_low_tier[0])
          Unlock(a->flying_low_done[0], 15);
        Unlock(a->flying_low_done[1], 16);
      }
    }
    return;
  }
  a->flying_low_seconds[1] = 0;
  if (a->flying_low_done[0]) {
    a->flying_low_seconds[0] = 0;
  } else if (s > a->flying_low_speed[0] && h < a->flying_low_height[0]) {
    if (Tick(kTickLow1, rt)) {
      a->flying_low_seconds[0] += 1;
      if (a->flying_low_seconds[0] >= a->flying_low_tier[0]) Unlock(a->flying_low_done[0], 15);
    }
  } else {
    a->flying_low_seconds[0] = 0;
  }
}

}  // namespace

void TAV_AchievementResetFrameState() {
  for (float& t : time_tmp) t = 0.0f;
  for (auto& map : bridge_latch)
    for (bool& b : map) b = false;
}

int TAV_AchievementBridges(int map, int building[3], float height[3]) {
  switch (map) {
    case 1:
      building[0] = 76, height[0] = 117.94f;
      return 1;
    case 2:
      building[0] = 171, height[0] = 201.65f;
      building[1] = 313, height[1] = 37.69f;
      building[2] = 314, height[2] = 17.09f;
      return 3;
    case 4:
      building[0] = 99, height[0] = 2.0f;
      return 1;
    case 5:
      building[0] = 109, height[0] = 34.52f;
      return 1;
    default:
      return 0;
  }
}

void TAV_AchievementEvaluate(TAV_Achievement* a, const t_achievement_frame& f, float rt) {
  if (!a) return;
  bool flying = !f.pilot_on_foot && f.engine_on && !f.touching;

  // Lazy Fox: time on auto-hover, in whole minutes.
  if (!a->lazy_fox_done[2] && f.autohover && !f.touching && Tick(kTickLazyFox, rt)) {
    Tally(a->lazy_fox_seconds);
    TAV_AchievementTierChain(a->lazy_fox_seconds / 60, a->lazy_fox_tier, a->lazy_fox_done, 0, 1, 2);
  }

  FlyingLow(a, f, rt);

  // Veteran: hours in the air with the engine on.
  if (!a->veteran_done && flying && Tick(kTickVeteran, rt)) {
    Tally(a->veteran_seconds);
    if (a->veteran_seconds / 3600 >= a->veteran_tier) Unlock(a->veteran_done, 11);
  }

  // Tourist: minutes in free flight, flying or not.
  if (!a->tourist_done[2] && f.free_flight && Tick(kTickTourist, rt)) {
    Tally(a->tourist_seconds);
    TAV_AchievementTierChain(a->tourist_seconds / 60, a->tourist_tier, a->tourist_done, 21, 22, 23);
  }

  TAV_AchievementTierChain(a->like_a_boss_count, a->like_a_boss_tier, a->like_a_boss_done, 24, 25, 26);

  // Undecided: every helicopter type in missions, slot 8 also for free flight.
  if (!a->undecided_done && flying) {
    int slot = f.free_flight ? 8 : f.heli_type;
    if (slot >= 0 && slot < 9 && !a->undecided_flown[slot]) {
      a->undecided_flown[slot] = true;
      int n = 0;
      for (bool b : a->undecided_flown) n += b ? 1 : 0;
      if (n == 9) Unlock(a->undecided_done, 7);
    }
  }

  TAV_AchievementTierChain(a->perfectionist_count, a->perfectionist_tier, a->perfectionist_done, 18, 19,
                           20);

  // Gamer and Master: campaign progress in percent.
  if (!a->master_done) {
    int p = 0;
    if (f.stats_map > 0) p = (9 * (f.stats_map - 1) + f.stats_mission) * 100 / 45;
    if (!a->gamer_done[2]) TAV_AchievementTierChain(p, a->gamer_tier, a->gamer_done, 3, 4, 5);
    a->progress = p;
    if (p >= a->master_tier && a->master_flag) Unlock(a->master_done, 6);
  }

  if (!a->hard_way_done[2]) {
    if (f.autohover) a->hard_way_armed = false;
    TAV_AchievementTierChain(a->hard_way_count, a->hard_way_tier, a->hard_way_done, 8, 9, 10);
  }

  TAV_AchievementTierChain(a->target_practice_count, a->target_practice_tier, a->target_practice_done,
                           27, 28, 29);
  TAV_AchievementTierChain(a->transporter_count, a->transporter_tier, a->transporter_done, 12, 13, 14);

  if (!a->sightseer_done[2] && f.free_flight) {
    a->sightseer_count = f.sightseen > 0 ? f.sightseen : 0;
    TAV_AchievementTierChain(a->sightseer_count, a->sightseer_tier, a->sightseer_done, 30, 31, 32);
  }

  // Balls of Steel: one pass per frame in which the helicopter enters any bridge.
  if (!a->balls_of_steel_done[2]) {
    bool pass = false;
    if (f.map >= 0 && f.map < 10) {
      int n = f.bridges < 0 ? 0 : (f.bridges > 3 ? 3 : f.bridges);
      for (int b = 0; b < n; b++) {
        bool& latch = bridge_latch[f.map][b];
        if (f.under_bridge[b]) {
          if (!latch) pass = true;
          latch = true;
        } else {
          latch = false;
        }
      }
    }
    if (pass) Tally(a->balls_of_steel_count);
    TAV_AchievementTierChain(a->balls_of_steel_count, a->balls_of_steel_tier, a->balls_of_steel_done,
                             33, 34, 35);
  }
}
