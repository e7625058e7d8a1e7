// The mission as the flight sees it: the mission record with its failure, restart and part
// calls, the sightseeing points and the wind. The mission reader and the people's behaviour fill
// these in; until then a level has no people and no mission parts, and these calls keep the
// records consistent. Leans on the model record and the sound slots.
#include "missions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loading.h"
#include "sounds.h"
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
  g_mission.mission_number = 0;
  g_mission.part_max = 0;
  g_mission.part_index = 0;
  g_mission.object_max = 0;
  g_mission.message_timer = 0;
  g_mission.wind_speed = -1;
  g_mission_in_progress = false;
  g_mission_failed = false;
}

void UpdateMission() {}

void MissionFailed() {
  g_mission_failed = true;
  g_mission.message_timer = 100;
  StopMusicAction();
  PlayMusicFailed();
}

void MissionIsActorHeliCollision() {}

void MissionPartComplette() {
  if (g_mission.part_max <= 0) return;
  if (g_mission.part_index < g_mission.part_max - 1) g_mission.part_index++;
}

void MissionPartStep() {
  for (auto& a : g_actor) a.released = 0;
}

void RestartMission() {
  g_mission_failed = false;
  g_mission.part_index = 0;
  g_mission.message_timer = 0;
  int parts = g_mission.part_max;
  if (parts > MISSION_MAX_PARTS) parts = MISSION_MAX_PARTS;
  for (int p = 0; p < parts; p++)
    for (auto& t : g_mission.part[p].target) t.done = 0;
}

void ObjectUnReplace(game_missions_object_replace_t*) {}
void RenderCheckpoint() {}
void RenderSightseeingPoints() {}
void UpdateTargetPointsAnimation() {}
void RenderMissionProgressTime() {}
void RenderDebugMissionTime() {}
void MissionDebug() {}
void DialogLabel(const char*, float, unsigned) {}

// ---- sightseeing

void CheckSightseeingPointsToPlayerCollision() {}

// ---- wind

void TAV_CalculateWind(float strength) {
  // A slow random walk of the direction, the speed drawn towards the weather's strength.
  wind.angle += (float)(rand() % 201 - 100) * 0.001f;
  if (wind.angle >= 360.0f) wind.angle -= 360.0f;
  if (wind.angle < 0.0f) wind.angle += 360.0f;
  wind.speed += (strength - wind.speed) * 0.01f;
}

void UpdateParticleWater() {}
