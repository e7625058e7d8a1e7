// The mission as the flight sees it: the mission record with its failure, restart and part
// calls, the sightseeing points and the wind. The mission reader and the people's behaviour fill
// these in; until then a level has no people and no mission parts, and these calls keep the
// records consistent. Leans on the model record and the sound slots.
#include "missions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "achievement.h"
#include "buildings.h"
#include "loading.h"
#include "map.h"
#include "menu.h"
#include "missions_internal.h"
#include "physic_rope.h"
#include "profiles.h"
#include "sounds.h"
#include "startup.h"
#include "tav_sys.h"
#include "tav_sound_openal.h"

t_actor_target g_actor_target;

game_missions_t g_mission;
bool g_mission_in_progress = false;
bool g_mission_failed = false;

t_sightseeing_point sightpoints[10][100];
t_wind wind;
float g_landy_len[1] = {1.0f};

// ---- the mission

void InitMission() {
  snprintf(g_mission_text, sizeof(g_mission_text), "%s", text[29].menu);
  g_mission.part = nullptr;
  g_mission.last_tick = 0;
  g_mission.mission_number = 1;
  g_mission.part_index = 0;
  g_mission.part_max = 0;
  g_mission.part_started = 1;
  g_mission.message_timer = 100;
  g_mission_in_progress = false;
  g_mission_failed = false;
}

void MissionFailed() {
  g_mission_failed = true;
  g_mission.message_timer = 100;
  StopMusicAction();
  PlayMusicFailed();
  czywmisji = false;
}

void RestartMission() {
  game_missions_t& m = g_mission;
  g_mission_failed = false;
  m.part_index = 0;
  m.message_timer = 100;
  m.part_started = 1;
  m.point_hold = 0;
  g_achievement.target_practice_flag = false;
  g_achievement.hard_way_armed = false;
  if (m.part) {
    g_mission_in_progress = true;
    for (int p = 0; p < m.part_max; p++)
      for (game_missions_target_t& t : m.part[p].target) {
        t.done = 0;
        if (t.event_explosion[3] > 0.0f) t.event_explosion_armed = 1;
        for (int k = 0; k < t.target_actor_max && t.target_actor_assign; k++)
          MissionPlaceActor(t.target_actor_assign[k], false);
      }
  }
  for (int i = 0; i < m.object_replace_max && i < MISSION_MAX_OBJECT_REPLACE; i++)
    ObjectReplace(&m.object_replace[i]);
  // Free flight has no mission: the weather chosen in the hangar stays.
  if (game_missions_part_t* first = MissionPart(0)) {
    MissionApplyWeather();
    MissionLightPartFire(first);
    MissionForceFires();
    if (m.fire_time_step != 0) g_terrain_fire_time_step = m.fire_time_step;
    SetRope(first->rope_kind);
  }
}

void ObjectUnReplace(game_missions_object_replace_t* r) {
  if (!r || r->building < 0 || r->building >= MAXBUILDINGS || !r->replaced) return;
  r->replaced = 0;
  MissionSetBuildingType(r->building, r->saved_type);
}


// ---- sightseeing


// ---- wind

void TAV_CalculateWind(float strength) {
  // The wind wanders: a new direction target (135..225 degrees) every 10 to 120 s and a new speed
  // target every 200 to 480 s, approached a little each frame.
  static float wind_angle = 180.0f;
  static float wind_angle_target = 180.0f;
  static float wind_speed = 1.0f;
  static float wind_speed_target = 1.0f;
  static uint32_t wind_direct_time = 0;
  static uint32_t wind_direct_time_delay = 0;
  static uint32_t wind_speed_time = g_timer;
  static uint32_t wind_speed_time_delay = 0;

  if (g_timer - wind_direct_time > wind_direct_time_delay) {
    int e = TAV_Rndi(0, 45);
    float target = 180.0f + (float)TAV_Rndi(-e, e);
    wind_direct_time = g_timer;
    wind_direct_time_delay = (uint32_t)TAV_Rndi(10000, 120000);
    if (target > wind_angle + 180.0f) target -= 360.0f;
    if (target < wind_angle - 180.0f) target += 360.0f;
    wind_angle_target = target - wind_angle;
  }
  if (g_timer - wind_speed_time > wind_speed_time_delay) {
    wind_speed_time = g_timer;
    wind_speed_time_delay = (uint32_t)TAV_Rndi(200000, 480000);
    wind_speed_target = 0.01f * (float)TAV_Rndi(100, (int)(100.0f * wind_speed + 100.0f));
  }
  const float a1 = atan2f(wind_angle, wind_angle_target);
  const float a2 = atan2f(wind_speed, wind_speed_target);
  if (wind_angle_target > wind_angle) wind_angle += 0.125f * wind_speed_target * a1 * g_rt;
  if (wind_angle > wind_angle_target) wind_angle -= 0.125f * wind_speed_target * a1 * g_rt;
  if (wind_speed_target > wind_speed) wind_speed += 0.0125f * wind_speed_target * a2 * g_rt;
  if (wind_speed > wind_speed_target) wind_speed -= 0.0125f * wind_speed_target * a2 * g_rt;
  wind.angle = wind_angle;
  wind.speed = wind_speed * strength;
}

