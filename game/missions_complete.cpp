// Completing mission parts behind the dark fade: people board or leave the aircraft, the next part
// starts with its voice-over, or the mission succeeds and the profile's statistics, reputation and
// campaign progress move on (once per run, however often the fade repeats). Also walks the people
// who left the aircraft to their go-to point. Leans on the mission record, the actors, the sound
// slots, the profile counters and the terrain height.
#include <cmath>
#include <cstdio>

#include "TAV_Physic.h"
#include "achievement.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "profiles.h"
#include "sounds.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// The sfx slot that holds the voice-over; each load frees whatever sound the slot held before
// filling it again.
constexpr int kLectorSlot = 28;
// Converts the degree angles used for yaw and placement into the radians that sinf and cosf take.
constexpr float kDegToRad = 0.017453292f;

// A record whose actor_index lies outside the actor table gives null, and every caller skips it.
TAV_Actor* AssignedActor(const game_missions_actor_t& r) {
  if (r.actor_index < 0 || r.actor_index >= ACTOR_MAX) return nullptr;
  return &g_actor[r.actor_index];
}

// Hides every in-world actor that left the aircraft and clears its flags. They stay in the world
// but invisible. It runs before each part step and completion, so people placed by an earlier part
// disappear before the next boarding or leaving.
void LeaversVanish() {
  g_mission.point_hold = 0;
  for (TAV_Actor& a : g_actor) {
    if (!a.in_world || !a.released) continue;
    a.visible = 0;
    a.released = 0;
    a.rope_connect = 0;
    a.stop_move = 0;
    a.flare_help = 0;
    a.zombie = 0;
    a.move = 0;
  }
}

// People assigned to the selected target get on board: each one in the world is hidden, and its
// record is appended to the part's passenger list while that list has room.
void Boarding(game_missions_part_t& p) {
  const int t = g_mission.target_index;
  if (t < 0 || t >= MISSION_MAX_TARGETS) return;
  const game_missions_target_t& target = p.target[t];
  // A target without an assignment list has nothing to board, whatever its count says.
  for (int k = 0; k < target.target_actor_max && target.target_actor_assign; k++) {
    const game_missions_actor_t& r = target.target_actor_assign[k];
    TAV_Actor* a = AssignedActor(r);
    if (!a || !a->in_world) continue;
    a->visible = 0;
    if (p.passenger_max >= 0 && p.passenger_max < MISSION_MAX_PASSENGERS) p.passenger[p.passenger_max++] = r;
  }
}

void AddWalker(int slot) {
  // The go-to list holds each actor slot at most once, so it never overflows.
  for (int i = 0; i < g_actor_target.actor_max; i++)
    if (g_actor_target.actor[i] == slot) return;
  if (g_actor_target.actor_max < MISSION_MAX_ACTORS_WALKING) g_actor_target.actor[g_actor_target.actor_max++] = slot;
}

// Rebuilds a passenger from its actor source and sets it down beside the helicopter as a released
// actor. A positive radius in the go-to point makes it a walker: it is placed away from the point,
// and MissionActorGoToTarget walks it there.
void PlaceLeaver(const game_missions_actor_t& c, const game_missions_part_t* current) {
  TAV_Actor* a = AssignedActor(c);
  if (!a || c.source < 0 || c.source >= ACTOR_SOURCE_MAX) return;
  const bool go_to = g_actor_target.point[3] > 0.0f;
  // An actor still in the world has its model unloaded before ActorClone fills it from the source
  // again.
  if (a->in_world) a->model.Unload(0);
  if (go_to) {
    a->look = 0;
    AddWalker(c.actor_index);
  } else {
    a->look = c.look;
  }
  ActorClone(a, &g_actor_source[c.source]);
  a->in_world = 1;
  a->visible = 1;
  a->released = 1;
  a->rope_connect = 0;
  a->stop_move = 0;
  a->flare_help = 0;
  g_achievement.transporter_count++;

  // Without a helicopter body the people are placed around the origin.
  dVector h(0, 0, 0, 1);
  if (g_helicopter.body && g_helicopter.body->body) h = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
  float angle;
  if (go_to) {
    // The angle is turned half a turn from the look-at direction, then moved randomly up to 90
    // degrees to either side.
    angle = TAV_LookAtX(g_actor_target.point[0], g_actor_target.point[2], h.x, h.z) + 180.0f;
    if (TAV_Rndf(0, 100) >= 50)
      angle += TAV_Rndf(0, 90);
    else
      angle -= TAV_Rndf(0, 90);
  } else {
    angle = TAV_Rndf(0, 360);
  }
  const int t = g_mission.target_index;
  // Default distance is a quarter of the camera distance. For example, camera_dist 20 gives 5. A
  // positive radius in the selected target's point replaces it.
  float dist = 0.25f * vehicle[0].camera_dist;
  if (current && t >= 0 && t < MISSION_MAX_TARGETS && current->target[t].target_point[3] > 0.0f)
    dist = current->target[t].target_point[3];
  // Sine for x and cosine for z. With dist 5 and angle 90, x gains 5 and z is unchanged; with
  // angle 0, z gains 5.
  a->posit.x = h.x + dist * sinf(angle * kDegToRad);
  a->posit.z = h.z + dist * cosf(angle * kDegToRad);
  btVector3 point, normal;
  // A ray from the helicopter's height down 100 units finds the ground or a body under the person.
  // With no hit, or no physics world, the terrain height is used.
  btRigidBody* hit = m_dynamicsWorld ? TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(a->posit.x, h.y, a->posit.z),
                                                            btVector3(a->posit.x, h.y - 100.0f, a->posit.z), point, normal)
                                     : nullptr;
  a->posit.y = hit ? point.y() : GetLandHeight(a->posit.x, a->posit.z);
  // The person is turned to face the helicopter.
  a->yaw = TAV_LookAtX(h.x, h.z, a->posit.x, a->posit.z) + 180.0f;
  ActorSetAnimation(a, 0);
}

// People leave the aircraft. If actor_out_part_index is the current part, the passengers of every
// earlier part leave; otherwise only that part's passengers do. For example, with part_index 3 and
// index 3, parts 0 to 2 are emptied; with index 1, only part 1 is.
void PassengersLeave(game_missions_part_t& p) {
  const int k = p.actor_out_part_index;
  // The walker list starts empty. The go-to point is copied only when the first target gives a
  // positive radius; otherwise the point kept from before stays.
  g_actor_target.actor_max = 0;
  if (p.target[0].actor_target_point[3] > 0.0f)
    for (int i = 0; i < 4; i++) g_actor_target.point[i] = p.target[0].actor_target_point[i];
  const int from = k == g_mission.part_index ? 0 : k;
  const int to = k == g_mission.part_index ? g_mission.part_index - 1 : k;
  for (int i = from; i <= to; i++) {
    game_missions_part_t* src = MissionPart(i);
    if (!src) continue;
    for (int c = 0; c < src->passenger_max && c < MISSION_MAX_PASSENGERS; c++) PlaceLeaver(src->passenger[c], &p);
    // The list is emptied so the same passengers are not placed twice.
    src->passenger_max = 0;
  }
}

// If the file is missing, the slot stays freed and the part goes on with only a log line.
void LoadLector(const char* path) {
  TAV_FreeSound(sfx[kLectorSlot]);
  if (!TAV_ExistFile(path)) {
    char line[400];
    snprintf(line, sizeof line, "mission: voice-over %s missing, the part goes on silently", path);
    AddToLog(line);
    return;
  }
  sfx[kLectorSlot] = TAV_LoadSound(path);
  TAV_SetVolume(sfx[kLectorSlot], soundvolume * 0.5f);
  TAV_PlaySound(sfx[kLectorSlot]);
}

// The index moves on first, so the voice-over path and the rope use the new part.
void StartNextPart() {
  game_missions_t& m = g_mission;
  m.part_index++;
  m.message_timer = 100;
  m.part_started = 1;
  PlayLectorForMissionPart(false);
  game_missions_part_t* next = MissionPart(m.part_index);
  if (!next) return;
  SetRope(next->rope_kind);
  game_missions_part_t* from = MissionPart(next->target_copy);
  // Targets are copied only when target_copy names another existing part.
  if (from && from != next) MissionPartCopyTargets(next, from);
}

// The counter plus d, held within what a profile stores.
int CounterAdd(int counter, int d) {
  // The sum is taken in long long, so two ints cannot overflow. A counter at PROFILE_COUNTER_MAX
  // plus 1 stays at PROFILE_COUNTER_MAX.
  const long long v = static_cast<long long>(counter) + d;
  return static_cast<int>(v > PROFILE_COUNTER_MAX ? PROFILE_COUNTER_MAX
                                                  : (v < -PROFILE_COUNTER_MAX ? -PROFILE_COUNTER_MAX : v));
}

// The map's last mission from n on (mission n exists), within what a profile stores.
int LastMission(int map, int n) {
  while (n < PROFILE_MISSIONS_PER_MAP && ExistMissionFile(map, n + 1)) n++;
  // For example, if missions 4 and 5 exist after mission 3 and mission 6 does not, n = 3 gives 5.
  return n < PROFILE_MISSIONS_PER_MAP ? n : PROFILE_MISSIONS_PER_MAP;
}

// Statistics, reputation and campaign progress of a finished mission.
void BookSuccess() {
  game_missions_t& m = g_mission;
  char line[80];  // the log names the mission that succeeded, before the campaign moves on
  snprintf(line, sizeof line, "mission success: map %d mission %d", level, m.mission_number);
  AddToLog(line);
  StopMusicAction();
  PlayMusicSuccess();
  PlayLectorForMissionPart(true);
  // stats[1] gains one and stats[5] gains the mission's reputation, both held within the profile's
  // range.
  stats[1] = CounterAdd(stats[1], 1);
  stats[5] = CounterAdd(stats[5], m.reputation);
  if (numheli == 3) g_achievement.like_a_boss_count++;
  g_achievement.perfectionist_count++;
  if (g_achievement.progress == 100 && level == 5 && m.mission_number == 9) g_achievement.master_flag = true;
  // If the map has a next mission, the run moves on to it. Otherwise, on the progress map, up to
  // map 4, the progress moves to mission 1 of the next map.
  if (ExistMissionFile(level, m.mission_number + 1)) {
    m.mission_number++;
    // Replays of the progress map's missions move the progress on up to its last mission only: a
    // profile with progress past the map's missions is refused when it loads.
    if (stats[8] == level && stats[9] < LastMission(level, m.mission_number)) stats[9]++;
  } else if (stats[8] == level && stats[8] <= 4) {
    stats[8]++;
    level = stats[8];
    stats[9] = 1;
    m.mission_number = 1;
    first_load = true;  // the next level start loads the new map
  }
  // The profile is saved before the in-mission flags are cleared.
  SaveStats(activeprofile);
  czywmisji = false;
  g_mission_in_progress = false;
  g_mission_in_progress_zone = false;
  m.message_timer = 150;
}

}  // namespace

// Guards BookSuccess so that a repeated completion fade books the success only once.
bool g_mission_success_booked = false;

// The path is built from level, mission number and part. For example, level 2, mission 3, part 1
// gives sfx/voices/missions/map02/mission03/1.ogg.
void PlayLectorForMissionPart(bool success) {
  char path[300];
  if (success)
    snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/success.ogg", level, g_mission.mission_number);
  else
    snprintf(path, sizeof path, "sfx/voices/missions/map0%d/mission0%d/%d.ogg", level, g_mission.mission_number,
             g_mission.part_index);
  LoadLector(path);
}

// Only handles boarding within the part; the part index does not move.
void MissionPartStep() {
  LeaversVanish();
  game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (p && p->target_actor_action == 1) Boarding(*p);
}

// Leaving runs before boarding. With part_max 3, completing parts 0 and 1 starts the next part,
// and completing part 2 books the success. A mission without parts goes straight to booking.
void MissionPartComplette() {
  game_missions_t& m = g_mission;
  LeaversVanish();
  game_missions_part_t* p = MissionPart(m.part_index);
  if (p) {
    if (p->target_actor_action == 2 && p->actor_out_part_index >= 0) PassengersLeave(*p);
    if (p->target_actor_action == 1) Boarding(*p);
    if (m.part_index < m.part_max - 1) {
      StartNextPart();
      return;
    }
  }
  // A fade repeated after the success finds the mission booked: the counters move once a run.
  if (g_mission_success_booked) return;
  g_mission_success_booked = true;
  BookSuccess();
}

void MissionPartActorDefaultAnimation() {
  game_missions_part_t* p = MissionPart(g_mission.part_index);
  const int t = g_mission.target_index;
  if (!p || t < 0 || t >= MISSION_MAX_TARGETS) return;
  const game_missions_target_t& target = p->target[t];
  for (int k = 0; k < target.target_actor_max && target.target_actor_assign; k++) {
    TAV_Actor* a = AssignedActor(target.target_actor_assign[k]);
    // Actors that were hit keep their animation.
    if (a && a->in_world && !a->hit) ActorSetAnimation(a, a->anim_base);
  }
}

void MissionPartActorAnimation(int anim) {
  game_missions_part_t* p = MissionPart(g_mission.part_index);
  const int t = g_mission.target_index;
  if (!p || t < 0 || t >= MISSION_MAX_TARGETS) return;
  const game_missions_target_t& target = p->target[t];
  for (int k = 0; k < target.target_actor_max && target.target_actor_assign; k++) {
    TAV_Actor* a = AssignedActor(target.target_actor_assign[k]);
    // Zombies get 18 in place of animation 2.
    if (a && a->in_world && !a->hit) ActorSetAnimation(a, anim == 2 && a->zombie ? 18 : anim);
  }
}

// Each walker is turned toward the go-to point every call. It only steps while no fade is running,
// and it leaves the world once it is inside the point's radius.
void MissionActorGoToTarget() {
  const float* pt = g_actor_target.point;
  for (int i = 0; i < g_actor_target.actor_max && i < MISSION_MAX_ACTORS_WALKING; i++) {
    const int slot = g_actor_target.actor[i];
    if (slot < 0 || slot >= ACTOR_MAX) continue;
    TAV_Actor& a = g_actor[slot];
    if (!a.in_world) continue;
    a.move = 0;
    a.yaw = TAV_LookAtX(pt[0], pt[2], a.posit.x, a.posit.z) + 180.0f;
    if (g_game_fade == 0.0f) {
      const bool under = ActorHeliUpRotorCollision(a.posit, 0.6f);
      const int anim = a.zombie ? (under ? 19 : 18) : (under ? 17 : 2);
      ActorSetAnimation(&a, anim);
      a.move = 1;
      // Step scaled by g_rt; a zombie walks three quarters as far as a living person.
      const float step = (a.zombie ? 0.0375f : 0.05f) * g_rt;
      a.posit.x += sinf(a.yaw * kDegToRad) * step;
      a.posit.z += cosf(a.yaw * kDegToRad) * step;
    }
    // A point height of -1 follows the terrain; any other height pins the walker to it.
    a.posit.y = pt[1] == -1.0f ? GetLandHeight(a.posit.x, a.posit.z) : pt[1];
    const dVector goal(pt[0], pt[1], pt[2], 1.0f);
    // Distance is measured in x and z only, against pt[3]. Only released actors leave on arrival.
    if (TAV_GetDist2d(a.posit, goal) < pt[3] && a.released) {
      a.in_world = 0;
      a.visible = 0;
      a.move = 0;
      a.zombie = 0;
    }
  }
}
