// The world's actors and the mission as the flight sees them: the people and their person and
// animation sources, joint-light groups, the mission record with its failure, restart and part
// calls, the sightseeing points and the wind. The mission reader and the people's behaviour fill
// these in; until then a level has no people and no mission parts, and these calls keep the
// records consistent. Leans on the model record and the sound slots.
#include "missions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loading.h"
#include "map.h"
#include "profiles.h"
#include "sounds.h"
#include "startup.h"
#include "tav_sound_openal.h"

TAV_Actor g_actor[50];
TAV_ActorSource g_actor_source[27];
TAV_Ms3d_model g_actor_animation_source[30];
t_actor_walker g_walker[100];
t_actor_target g_actor_target;

game_missions_t g_mission;
bool g_mission_in_progress = false;
bool g_mission_failed = false;

t_sightseeing_point sightpoints[10][100];
t_wind wind;
float g_landy_len[1] = {1.0f};

// ---- people

void ActorClone(TAV_Actor* a, TAV_ActorSource* src) {
  if (!a || !src) return;
  a->model.Unload(1);
  a->model.Clone(src);
  a->animation = -1;
}

void ActorSetAnimation(TAV_Actor* actor, int anim) {
  if (!actor || anim < 0 || anim >= 30 || anim == actor->animation) return;
  actor->animation = anim;
  TAV_Ms3d_model* set = &g_actor_animation_source[anim];
  if (set->num_joints > 0 && actor->model.num_joints > 0)
    actor->model.SetJointAnimation(set, true, 1.0f, 1.0f, (float)set->GetTotalFrames());
}

void ActorUpdate() {}
void ActorRender(float, float) {}
void ActorRenderShadow() {}
void RenderActorFlare() {}
void WalkerLevelMissionInit() {}

// ---- lights bound to model joints

namespace {
struct JointFlareGroup {
  bool on = false;
  float size = 1.0f;
  float color[4] = {1, 1, 1, 1};
  GLuint texture = 0;
  int on_ms = 0;
  int off_ms = 0;
};
JointFlareGroup s_flare_group[JOINT_FLARE_GROUPS];

bool ValidGroup(int group) { return group >= 0 && group < JOINT_FLARE_GROUPS; }
}  // namespace

void JointFlareInit() {
  for (auto& g : s_flare_group) g = JointFlareGroup();
}
void GenJointFlaresData() {}
void KillJointFlaresData() {}
void JointFlareGroupSetOn(int group, bool on) {
  if (ValidGroup(group)) s_flare_group[group].on = on;
}
void JointFlareGroupSetSize(int group, float size) {
  if (ValidGroup(group)) s_flare_group[group].size = size;
}
void JointFlareGroupSetColor(int group, float r, float g, float b, float a) {
  if (!ValidGroup(group)) return;
  float* c = s_flare_group[group].color;
  c[0] = r;
  c[1] = g;
  c[2] = b;
  c[3] = a;
}
void JointFlareGroupSetTexture(int group, GLuint texture) {
  if (ValidGroup(group)) s_flare_group[group].texture = texture;
}
void JointFlareGroupSetTime(int group, int onMs, int offMs) {
  if (!ValidGroup(group)) return;
  s_flare_group[group].on_ms = onMs;
  s_flare_group[group].off_ms = offMs;
}

void AssignJointFlare(user_joint_flare* list, TAV_Ms3d_model* model) {
  if (!list) return;
  list->count = 0;
  if (!model) return;
  for (int j = 0; j < model->num_joints && list->count < JOINT_FLARE_MAX; j++) {
    const char* c = model->GetJointComment(j);
    if (!c) continue;
    const char* at = strstr(c, "#flare");
    if (!at) continue;
    int group = at[6] - '0';
    if (!ValidGroup(group)) continue;
    list->joint[list->count] = j;
    list->group[list->count] = group;
    list->count++;
  }
}

void JointFlareUpdate() {}
void JointFlareRender(user_joint_flare*, TAV_Ms3d_model*, btRigidBody*) {}
void BuldingsRenderJointFlare() {}
void ActorWalkerRenderJointFlare() {}
void DrawSimpleJointFlareBeg() {}
void DrawSimpleJointFlareEnd() {}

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
  for (auto& a : g_actor) a.boarding = 0;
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

// ---- mission build (stand-ins until the mission file reader lands: the level start and the
// hangar monitor call these by their final names)

void TAV_MissionBuild() {}
void TAV_MissionPartFree() {}
void InitSightseeingFile() {}
void SetupHangarMissionData(int map, int mission) {
  if (map >= 1) level = map;
  if (mission >= 1 && mission <= PROFILE_MISSIONS_PER_MAP) g_mission.mission_number = mission;
  RenderMapToTexture();
}
// The loaded mission's cloud and rain amounts mapped into lo..hi (no mission weather yet: lo).
float MissionGetClouds(float lo, float) { return lo; }
float MissionGetRain(float lo, float) { return lo; }
