// The running mission: the per-frame message box, the once-a-second goal test of the current part
// (zones, holds, hook, delivery, water fill, extinguishing, water drop), the time limits, the
// explosion events, failure and the helicopter hitting people. A met goal only marks the target
// and asks the fade machine for the completion or a step, so the world changes behind a dark
// screen. Leans on the mission record, the helicopter, the rope and the fire flags.
#include <cstdio>

#include "TAV_Physic.h"
#include "achievement.h"
#include "buildings.h"
#include "clouds.h"
#include "collision.h"
#include "menu.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render_stages.h"
#include "PlayerInput.h"
#include "sounds.h"
#include "startup.h"
#include "vehicles.h"

namespace {

// Radius of the sphere around the checked point, used both for the target zones and for the
// explosion events in Mission.
constexpr float kCheckRadius = 5.0f;  // radius of the checked position in the zone tests

// Copies the translation of the body's matrix into *p. On a null rigid or body it returns false
// and leaves *p untouched, so callers keep their own fallback.
bool RigidPosition(TAV_PhysicRigid* r, dVector* p) {
  if (!r || !r->body) return false;
  *p = TAV_PhysicBodyGetMatrix(r->body).posit;
  return true;
}

// The checked point is passed as a sphere of kCheckRadius. The target is passed as a sphere
// centred at target_point[0..2] with radius target_point[3].
bool InZone(const dVector& p, const game_missions_target_t& t) {
  return Radius3dCollisionRadius3d(p.x, p.y, p.z, kCheckRadius, t.target_point[0], t.target_point[1],
                                   t.target_point[2], t.target_point[3]);
}

// Both StartHold and StopHold restamp the start time, so Held always measures from the last change
// of hold state.
void StartHold() {
  g_mission.point_hold = 1;
  g_mission.point_start_time = g_timer;
}

void StopHold() {
  g_mission.point_hold = 0;
  g_mission.point_start_time = g_timer;
}

// True only strictly after point_time has passed. With point_start_time 10000 and point_time 3000,
// it is first true at g_timer 10001 past 13000, on the next once-a-second test.
bool Held(const game_missions_part_t& p) { return g_timer - g_mission.point_start_time > p.point_time; }

// A rescue is under way and the hoist is pulled more than 2 shorter than the rope. For example,
// with a rope of 10 and a hoist of 7.5 this is true, and callers drop the hold.
bool HoistShort() {
  return g_helicopter.rescue_actor_index >= 0 && g_helicopter.hoist_len < g_rope_len - 2.0f;
}

// Marks t and scans the part's targets. The drop action is asked only when the part is target_once
// and some target is still open; for example, one of three done gives a drop. Otherwise the take
// action is asked.
void FinishTarget(game_missions_part_t& p, game_missions_target_t& t) {
  t.done = 1;
  bool all = true;
  for (int i = 0; i < p.target_max && i < MISSION_MAX_TARGETS; i++)
    if (!p.target[i].done) all = false;
  GameFadeRequest(p.target_once && !all ? GAME_FADE_ACTION_PASSENGER_DROP
                                        : GAME_FADE_ACTION_PASSENGER_TAKE);
}

// A message timer of 100 shows the new part's text. part_started makes Mission restamp the part's
// start time on its next call.
void AdvancePart() {
  g_mission.part_index++;
  g_mission.message_timer = 100;
  g_mission.part_started = 1;
  // Past the last part the success's own voice-over follows; there is no part's to play.
  if (g_mission.part_index < g_mission.part_max) PlayLectorForMissionPart(false);
}

// Clamps target_max into [0, MISSION_MAX_TARGETS], so a negative count gives no loop at all.
int TargetCount(const game_missions_part_t& p) {
  return p.target_max < 0 ? 0 : (p.target_max > MISSION_MAX_TARGETS ? MISSION_MAX_TARGETS : p.target_max);
}

// The people of target t start walking in (a pickup after the landing).
void TargetPeopleWalk(const game_missions_target_t& t) {
  // A null assignment list ends the loop at once, whatever target_actor_max says.
  for (int k = 0; k < t.target_actor_max && t.target_actor_assign; k++) {
    const int i = t.target_actor_assign[k].actor_index;
    if (i < 0 || i >= ACTOR_MAX) continue;
    TAV_Actor& a = g_actor[i];
    if (!a.in_world || a.hit) continue;
    // Zombies take 18 where others take 2, the same swap as MissionPartActorAnimation.
    const int anim = a.zombie ? 18 : 2;
    ActorUpdateMove(&a, anim);
    ActorSetAnimation(&a, anim);
  }
}

bool EngineOffAndTouching() { return !player.engine_on && g_helicopter.touching; }

// target_index is cleared on every test and set to the first open target whose zone holds P. Only
// that target is handled, because each path leaves the loop. Nothing is tested while the passenger
// is in the world.
void ZoneLogic(game_missions_part_t& p, const dVector& P) {
  game_missions_t& m = g_mission;
  m.target_index = -1;
  bool zone = false;
  if (!g_helicopter.passenger.in_world) {
    for (int i = 0; i < TargetCount(p); i++) {
      game_missions_target_t& t = p.target[i];
      if (t.done || !InZone(P, t)) continue;
      zone = true;
      m.target_index = i;
      // R is the rescue actor only when the helicopter's passenger belongs to this target;
      // otherwise it is -1.
      const int R = g_helicopter.passenger_index == i ? g_helicopter.rescue_actor_index : -1;
      const bool at_rope = g_helicopter.actor_at_rope != 0;
      if (!m.point_hold) {
        if (R >= 0) {
          if (at_rope) StartHold();
        } else if (p.type == MISSION_PART_ZONE_HOLD || p.type == MISSION_PART_CARRY) {
          StartHold();
        } else if (p.type == MISSION_PART_PICKUP && EngineOffAndTouching()) {
          // A pickup starts its hold only after landing with the engine off, and the target's
          // people start walking in at that moment.
          m.point_hold = 1;
          TargetPeopleWalk(t);
          m.point_start_time = g_timer;
        }
      }
      // With no hold time, the hold checks below are skipped and the target passes on its
      // conditions alone.
      bool test = p.point_time == 0;
      if (!test && p.type == MISSION_PART_PICKUP) {
        // During a hoist rescue with nobody at the rope, the clock is held at zero by restamping
        // it each test.
        if (R >= 0 && !at_rope) {
          m.point_start_time = g_timer;
          break;
        }
        // Restarting the engine during a landed pickup cancels the hold and sends the people back
        // to their default animation.
        if (R < 0 && player.engine_on) {
          StopHold();
          MissionPartActorDefaultAnimation();
        }
      }
      if (!test) {
        if (!Held(p)) break;
        if (HoistShort()) {
          StopHold();
          break;
        }
        // A hoist rescue that reaches this point without autohover arms the achievement.
        if (g_helicopter.rescue_actor_index >= 0 && !g_helicopter.autohover)
          g_achievement.hard_way_armed = true;
        if (g_helicopter.rescue_actor_index < 0 && p.type == MISSION_PART_PICKUP && player.engine_on)
          break;
      }
      bool pass;
      if (R >= 0)
        pass = at_rope;
      else if (p.type == MISSION_PART_ZONE_HOLD || p.type == MISSION_PART_CARRY)
        pass = true;
      else if (p.type == MISSION_PART_PICKUP)
        pass = EngineOffAndTouching();
      else
        pass = false;
      if (pass) FinishTarget(p, t);
      // Leaves after the first target in range, whether or not it passed.
      break;
    }
  }
  // A timed hold is dropped outside every zone, and also whenever the hoist is pulled short.
  if (!zone && p.point_time != 0) StopHold();
  if (p.point_time != 0 && HoistShort()) StopHold();
}

// Position of the body of the building the hooked target names; false when there is none.
bool HookedBuildingPosition(dVector* q) {
  game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!p || g_mission_target_index < 0 || g_mission_target_index >= MISSION_MAX_TARGETS) return false;
  const int b = p->target[g_mission_target_index].target_object_index;
  if (b < 0 || b >= MAXBUILDINGS) return false;
  return RigidPosition(g_physic_building[b].body, q);
}

// The loop does not break, so of several open targets holding the building, the last one wins.
// While the building still hangs on the rope, the clock keeps restarting, so the hold only counts
// after release. A point_time of 0 finishes the target on the first test after release.
void DeliverLogic(game_missions_part_t& p) {
  dVector q;
  if (!HookedBuildingPosition(&q)) return;
  game_missions_target_t* found = nullptr;
  for (int i = 0; i < TargetCount(p); i++)
    if (!p.target[i].done && InZone(q, p.target[i])) found = &p.target[i];
  if (!found) {
    if (p.point_time != 0) StopHold();
    return;
  }
  if (g_physic_target_rope_joint) {
    g_mission.point_start_time = g_timer;
    return;
  }
  if (!g_mission.point_hold) StartHold();
  if (p.point_time != 0 && !Held(p)) return;
  FinishTarget(p, *found);
}

// A part that moves on by itself and was the last one ends the mission through the completion.
void AdvancePartOrEnd() {
  // Past the last part, the mission stops running and the completion takes over.
  AdvancePart();
  if (g_mission.part_index >= g_mission.part_max) {
    g_mission_in_progress = false;
    GameFadeRequest(GAME_FADE_ACTION_PASSENGER_TAKE);
  }
}

// The building must stay below height 0 for point_time to fill the tank. Lifting it to 0 or above
// drops the hold.
void WaterFillLogic(game_missions_part_t& p) {
  if (g_heli_water_full) {
    AdvancePartOrEnd();
    return;
  }
  dVector b;
  if (!HookedBuildingPosition(&b)) return;
  if (b.y >= 0.0f) {
    StopHold();
    return;
  }
  if (!g_mission.point_hold) StartHold();
  if (p.point_time != 0 && !Held(p)) return;
  g_heli_water_full = true;
  AdvancePartOrEnd();
}

void ExtinguishLogic() {
  game_missions_t& m = g_mission;
  // Nothing happens while the tank is full or fire updates are off.
  if (g_heli_water_full || !g_update_fire) return;
  if (g_terrain_fire) {
    g_achievement.target_practice_flag = true;
    // A first part has nothing to fall back to: it waits for the fire to go out.
    if (m.part_index <= 0) return;
    // While fire burns, the mission steps back one part. Its targets are reopened unless the part
    // is target_once.
    m.part_index--;
    m.message_timer = 100;
    m.part_started = 1;
    game_missions_part_t* back = MissionPart(m.part_index);
    if (back && !back->target_once)
      for (game_missions_target_t& t : back->target) t.done = 0;
    return;
  }
  // With the fire out, the completion is asked. The flag makes the achievement count rise at most
  // once until the flag is cleared.
  GameFadeRequest(GAME_FADE_ACTION_PASSENGER_TAKE);
  if (!g_achievement.target_practice_flag) {
    g_achievement.target_practice_flag = true;
    g_achievement.target_practice_count++;
  }
}

// The part ends once the load is off the rope and its building is below height 0.
void DropWaterLogic() {
  if (g_physic_target_rope_joint) return;
  dVector b;
  if (!HookedBuildingPosition(&b) || b.y >= 0.0f) return;
  AdvancePartOrEnd();
}

// Carry parts check the hooked building while it hangs on the rope, and the origin otherwise.
// Other parts check the helicopter when the part has an actor, and the player body otherwise. A
// missing body also gives the origin.
dVector CheckedPosition(const game_missions_part_t& p) {
  dVector P(0, 0, 0, 1);
  if (p.type == MISSION_PART_CARRY) {
    if (g_physic_target_rope_joint && !HookedBuildingPosition(&P)) P = dVector(0, 0, 0, 1);
    return P;
  }
  if (!RigidPosition(p.actor ? g_helicopter.body : g_physic_player, &P)) P = dVector(0, 0, 0, 1);
  return P;
}

}  // namespace

// snprintf cuts the text to size and ends it with a terminator when size is above 0.
void MissionFailureText(char* out, size_t size) {
  // Localized lines are long enough to fill the box; the text is cut to the caller's size.
  const int n = snprintf(out, size, "%s%s [%s]  %s%s [%s]  %s", text[28].menu, text[36].menu,
                         PlayerInputGetInputName(19), text[35].menu, text[66].menu, "ESCAPE", text[67].menu);
  (void)n;
}

void UpdateMission() {
  game_missions_t& m = g_mission;
  if (m.message_timer > 0) {
    // The box timer falls by 0.2 per unit of g_rt, so 100 lasts 500 units before it is clamped to
    // 0.
    m.message_timer -= 0.2f * g_rt;
    if (m.message_timer < 0) m.message_timer = 0;
  }
  if (g_mission_in_progress) {
    if (m.callback) m.callback(nullptr);
  } else if (m.message_timer != 0) {
    DialogLabel(g_mission_text, m.message_timer, 0);
  }
}

int Mission(void*) {
  game_missions_t& m = g_mission;
  // The goal test clears the booked flag while the mission runs.
  if (g_mission_in_progress) g_mission_success_booked = false;
  game_missions_part_t* part = MissionPart(m.part_index);
  if (m.message_timer > 0 && part) {
    if (!g_mission_failed) {
      if (part->text) DialogLabel(part->text, m.message_timer, 0);
    } else if (part->text_fail) {
      DialogLabel(part->text_fail, m.message_timer, 0);
    } else {
      char composed[4096];
      MissionFailureText(composed, sizeof composed);
      DialogLabel(composed, m.message_timer, 0);
    }
  }
  if (m.part_started) {
    m.part_started = 0;
    // Parts 0 and 1 both restart the mission's clock.
    if (m.part_index <= 1) m.mission_start_time = g_timer;
    m.part_start_time = g_timer;
  }
  // Everything below runs at most once every 1000 timer units.
  if (g_timer - m.last_tick <= 1000) return 0;
  m.last_tick = g_timer;
  if (g_mission_failed || !part) return 0;
  // A limit of 0 means there is no limit.
  if (m.mission_time != 0 && g_timer - m.mission_start_time > m.mission_time) MissionFailed();
  if (part->time != 0 && g_timer - m.part_start_time > part->time) MissionFailed();

  const dVector P = CheckedPosition(*part);
  for (int i = 0; i < TargetCount(*part); i++) {
    game_missions_target_t& t = part->target[i];
    if (!t.event_explosion_armed) continue;
    if (Radius3dCollisionRadius3d(P.x, P.y, P.z, kCheckRadius, t.event_explosion[0], t.event_explosion[1],
                                  t.event_explosion[2], t.event_explosion[3])) {
      // Each event is disarmed before it explodes, so it fires once.
      t.event_explosion_armed = 0;
      AddSimpleExplosion(dVector(t.event_explosion[0], t.event_explosion[1], t.event_explosion[2],
                                 t.event_explosion[3]));
    }
  }
  // A part with an actor fails once the helicopter's upper rotor joint is gone.
  if (part->actor && !g_helicopter.up_rotor_joint) MissionFailed();
  if (g_mission_failed) return 0;

  switch (part->type) {
    case MISSION_PART_ZONE:
    case MISSION_PART_ZONE_HOLD:
    case MISSION_PART_PICKUP:
    case MISSION_PART_CARRY:
      ZoneLogic(*part, P);
      break;
    case MISSION_PART_HOOK:
      // A hook part's target is done as soon as the rope holds a joint.
      if (g_physic_target_rope_joint && g_mission_target_index >= 0 &&
          g_mission_target_index < MISSION_MAX_TARGETS) {
        part->target[g_mission_target_index].done = 1;
        GameFadeRequest(GAME_FADE_ACTION_PASSENGER_TAKE);
      }
      break;
    case MISSION_PART_DELIVER:
      DeliverLogic(*part);
      break;
    case MISSION_PART_WATER_FILL:
      WaterFillLogic(*part);
      break;
    case MISSION_PART_EXTINGUISH:
      ExtinguishLogic();
      break;
    case MISSION_PART_DROP_WATER:
      DropWaterLogic();
      break;
    default:
      break;
  }
  return 0;
}

bool MissionIsActorHeliCollision() {
  if (!g_mission_in_progress) return false;
  dVector h;
  if (!RigidPosition(g_helicopter.body, &h)) return false;
  // The helicopter counts as a sphere of a quarter of its model's radius, or of 0 without a model.
  // Each person counts as a sphere of 0.6 centred 0.3 above their position.
  const float r = g_helicopter.source_model ? 0.25f * g_helicopter.source_model->radius_origin : 0.0f;
  bool hit = false;
  for (int i = 0; i < g_mission.actor_max && i < ACTOR_MAX; i++) {
    TAV_Actor& a = g_actor[i];
    if (!a.in_world || !a.visible || a.released) continue;
    if (!Radius3dCollisionRadius3d(h.x, h.y, h.z, r, a.posit.x, a.posit.y + 0.3f, a.posit.z, 0.6f)) continue;
    a.hit = 1;
    // A person already in animation 6 keeps it; every other hit person takes 5.
    if (a.anim != 6) ActorSetAnimation(&a, 5);
    hit = true;
  }
  // Failure is raised once, even when several people are hit.
  if (hit && !g_mission_failed) MissionFailed();
  return hit;
}

// The hangar's weather screen reads the mission's weather through these: the file's value, or
// the live one when the file leaves it unset, mapped into [lo, hi].
float MissionGetRain(float lo, float hi) {
  // Any value above -1 counts as set by the file; at -1 or below, the live raindensity is used.
  return TAV_ConversionForward(lo, hi, g_mission.rain > -1.0f ? g_mission.rain : raindensity);
}

float MissionGetClouds(float lo, float hi) {
  return TAV_ConversionForward(lo, hi, g_mission.clouds > -1.0f ? g_mission.clouds : skyboxchange);
}

float MissionGetTimeOfDay(float lo, float hi) {
  return TAV_ConversionForward(lo, hi, g_mission.timeofday > -1.0f ? g_mission.timeofday : 0.0f);
}
