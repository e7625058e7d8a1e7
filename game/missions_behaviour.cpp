// Behaviour of the people of boarding parts, once a frame before the actors' own update: signal
// flares of people waiting for help, people walking to the landed aircraft or the pilot, and the
// hoist rescue (paying the cable out and in, the person walking to the rope end and taking hold).
// Leans on the mission record, the actors, the helicopter and rope records, the fade requests,
// the particle pool and the terrain height.
#include <cmath>

#include "TAV_Physic.h"
#include "achievement.h"
#include "flares.h"
#include "hud.h"
#include "menu.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "startup.h"
#include "tav_sys.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// Degrees to radians (pi/180); headings and wind angles are kept in degrees.
constexpr float kDegToRad = 0.017453292f;

// The position is written only when both the record and its physics body exist; on false p is left
// as it was, so callers keep their earlier value.
bool BodyPos(TAV_PhysicRigid* r, dVector* p) {
  if (!r || !r->body) return false;
  *p = TAV_PhysicBodyGetMatrix(r->body).posit;
  return true;
}

// Ids outside 0..999 are ignored, so callers can pass a looked-up or computed id without a range
// check.
void Say(int id) {
  if (id >= 0 && id < 1000) AddTextToConsole(text[id].ingame);
}

// A person that has arrived idles. Restarting the idle set every frame would freeze the pose, and
// the crouch under a turning rotor stays until the rotor is clear.
void Idle(TAV_Actor& a) {
  if (a.anim != 0 && a.anim != 22) ActorSetAnimation(&a, 0, true);
  a.move = 0;
}

// Animation 7 and an assigned animation of 6 are left alone; otherwise the assigned animation is
// set again on each call.
void BackToBase(TAV_Actor& a) {
  if (a.anim != 7 && a.anim_base != 6) ActorSetAnimation(&a, a.anim_base);
}

// The cable is wound in by rate times the frame time. Once it reaches zero, or was already zero,
// it is clamped and the rescuer-up fade is requested. Example: length 0.1, rate 0.05, g_rt 3 gives
// -0.05, so it is clamped to 0 and the fade is requested.
void ReelIn(float rate) {
  if (g_helicopter.hoist_len > 0.0f) {
    g_helicopter.hoist_len -= rate * g_rt;
    if (g_helicopter.hoist_len <= 0.0f) {
      g_helicopter.hoist_len = 0.0f;
      GameFadeRequest(GAME_FADE_ACTION_RESCUER_UP);
    }
  } else {
    g_helicopter.hoist_len = 0.0f;
    GameFadeRequest(GAME_FADE_ACTION_RESCUER_UP);
  }
}

// With no flare in flight, a new one starts only when a reference point exists, the delay since
// the last flare has passed and the horizontal distance to the reference lies between 100 and
// 6000. It starts at the person with an upward speed of 1.
void SignalFlare(TAV_Actor& a, const dVector& ref, bool have_ref) {
  if (!a.flare_active) {
    if (!have_ref) return;
    const float d = sqrtf((a.posit.x - ref.x) * (a.posit.x - ref.x) + (a.posit.z - ref.z) * (a.posit.z - ref.z));
    if (g_timer - a.flare_time > static_cast<uint32_t>(a.flare_delay) && d > 100.0f && d < 6000.0f) {
      a.flare_active = 1;
      a.flare_posit[0] = a.posit.x;
      a.flare_posit[1] = a.posit.y;
      a.flare_posit[2] = a.posit.z;
      a.flare_speed = 1.0f;
    }
    return;
  }
  // The speed drops by 0.0015*g_rt each frame and is added to the height, so at g_rt 1 the flare
  // climbs for about 667 frames before it falls. Wind pushes it against the wind angle's
  // direction.
  a.flare_speed -= 0.0015f * g_rt;
  a.flare_posit[1] += a.flare_speed;
  if (wind.speed != 0.0f) {
    a.flare_posit[0] += -0.05f * wind.speed * sinf(wind.angle * kDegToRad);
    a.flare_posit[2] += -0.05f * wind.speed * cosf(wind.angle * kDegToRad);
  }
  // Two particles per frame trail the flare, with random size, life, rotation and fade.
  for (int k = 0; k < 2; k++)
    AddFlare(15, a.flare_posit[0], a.flare_posit[1], a.flare_posit[2], 0.25f + 0.02f * (rand() % 100),
             50.0f + rand() % 50, static_cast<float>(rand() % 360), -80.0f - (rand() % 20),
             0.005f + 0.005f * (rand() % 10), 1.0f, 1.0f);
  // The end time and a fresh 2500..7500 ms delay together decide when the next launch may happen.
  if (a.flare_posit[1] < 0.0f || a.flare_posit[1] < GetLandHeight(a.flare_posit[0], a.flare_posit[2])) {
    a.flare_active = 0;
    a.flare_time = g_timer;
    a.flare_delay = TAV_Rndi(2500, 7500);
  }
}

// One step toward P; false when the person did not move (arrived or not walking).
bool WalkToward(TAV_Actor& a, const dVector& P, float R) {
  // Only the horizontal distance counts, so a goal above or below the person still counts as
  // reached.
  const float dx = a.posit.x - P.x, dz = a.posit.z - P.z;
  if (sqrtf(dx * dx + dz * dz) < R) {
    Idle(a);
    return false;
  }
  // ActorUpdateMove may leave the person standing, and a standing person is not moved.
  ActorUpdateMove(&a, a.anim);
  if (a.move == 0) return false;
  // The step follows the heading (x by sine, z by cosine of yaw) at 0.05 per frame-time unit, or
  // 0.0375 for zombies.
  const float s = a.zombie ? 0.0375f : 0.05f;
  a.posit.x += sinf(a.yaw * kDegToRad) * s * g_rt;
  a.posit.z += cosf(a.yaw * kDegToRad) * s * g_rt;
  btVector3 point, normal;
  // The height follows the first physics body hit on a ray from 1 above to 10 below. With no world
  // or no hit, the terrain height is used.
  const bool hit = m_dynamicsWorld &&
                   TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(a.posit.x, a.posit.y + 1.0f, a.posit.z),
                                        btVector3(a.posit.x, a.posit.y - 10.0f, a.posit.z), point, normal);
  a.posit.y = hit ? point.y() : GetLandHeight(a.posit.x, a.posit.z);
  return true;
}

// The rope joint's rest point under the fuselage.
bool RopeRest(dVector* ra) {
  // This fails without the helicopter body, its source model or the rope joint's static position.
  // Otherwise the joint's model-space point is carried into the world by the body matrix.
  btRigidBody* body = g_helicopter.body ? g_helicopter.body->body : nullptr;
  float p[3];
  if (!body || !g_helicopter.source_model || !g_helicopter.source_model->GetJointStaticPosition(g_helicopter.rope_joint_index, p))
    return false;
  *ra = TAV_PhysicBodyGetMatrix(body).TransformVector(dVector(p[0], p[1], p[2], 1.0f));
  return true;
}

// Something lies under j within the rope's length.
bool RayHitBelow(const dVector& j) {
  // The ray runs straight down from j for the rope's full length with mask 0x404; any hit counts
  // as blocked.
  if (!m_dynamicsWorld) return false;
  btVector3 point, normal;
  return TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(j.x, j.y, j.z), btVector3(j.x, j.y - g_rope_len, j.z), 0x404,
                              nullptr, point, normal) != nullptr;
}

}  // namespace

// actor_at_rope and passenger_index are cleared before any early return, so a frame with no
// mission, no part or no boarding part leaves them cleared.
void MissionActorUpdate() {
  TAV_Helicopter& h = g_helicopter;
  h.actor_at_rope = 0;
  h.passenger_index = -1;
  if (!g_mission_in_progress) return;
  game_missions_part_t* part = MissionPart(g_mission.part_index);
  if (!part) return;
  dVector ref(0, 0, 0, 1);
  bool have_ref = false;
  if (part->actor)
    have_ref = BodyPos(h.body, &ref);
  else if (h.body && h.body->body)
    have_ref = BodyPos(g_physic_player, &ref);
  // The reference moves on to each person's goal as the people are handled in turn.
  dVector cur = ref;
  bool have_cur = have_ref;
  bool hoist_out = false, hoist_ready = false;
  // The reference is worked out first, but only parts whose target people board go any further.
  if (part->target_actor_action != 1) return;
  const bool on_foot = g_player_active;
  for (int t = 0; t < part->target_max && t < MISSION_MAX_TARGETS; t++) {
    game_missions_target_t& target = part->target[t];
    for (int k = 0; k < target.target_actor_max && target.target_actor_assign; k++) {
      const game_missions_actor_t& r = target.target_actor_assign[k];
      if (r.actor_index < 0 || r.actor_index >= ACTOR_MAX) continue;
      TAV_Actor& a = g_actor[r.actor_index];
      if (!a.in_world) continue;
      if (a.flare_help) SignalFlare(a, cur, have_cur);

      dVector P = cur;
      float R = 0.0f;
      bool walk = false;
      // Non-hoist people walk to the helicopter and stop at a quarter of the camera distance, or
      // walk to the player and stop at 0.6. None of them move while target_index is negative.
      if (a.hoist != 1) {
        if (g_mission.target_index < 0) continue;
        if (part->actor) {
          if (!BodyPos(h.body, &P)) continue;
          R = 0.25f * vehicle[0].camera_dist;
        } else {
          if (!h.body || !BodyPos(g_physic_player, &P)) continue;
          R = 0.6f;
        }
        walk = true;
        cur = P;
        have_cur = true;
      } else {
        // For a hoist person, the rope end (g_joint_position_b on the rope body) is the goal,
        // reached within 2.
        h.rescue_actor_index = r.source;
        h.passenger_index = t;
        if (g_physic_rope_alt && g_physic_rope_alt->body) {
          const dMatrix m = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body);
          P = m.TransformVector(g_joint_position_b);
          R = 2.0f;
          cur = P;
          have_cur = true;
        }
        dVector ra(0, 0, 0, 0);
        const bool have_ra = RopeRest(&ra);
        const float dx = have_ra ? ra.x - target.target_point[0] : 1e9f;
        const float dz = have_ra ? ra.z - target.target_point[2] : 1e9f;
        // The person counts as served when the rope joint is horizontally inside the target
        // radius, the pilot is aboard and the rope type is 3. Without the rope point, dx and dz
        // are 1e9, so served is false.
        const bool served = have_ra && sqrtf(dx * dx + dz * dz) < target.target_point[3] && !on_foot && g_rope_type == 3;
        // This is the height from the rope joint down to 2 above the person's feet, checked
        // against the limit of 30.
        const float height = have_ra ? ra.y - (a.posit.y + 2.0f) : 0.0f;
        const float v = h.body && h.body->body ? h.body->body->getLinearVelocity().length() : 0.0f;
        if (!served) {
          if (g_joint_rope_alt && !on_foot && g_rope_type == 3) {
            BackToBase(a);
            hoist_out = true;
          }
        } else if (g_joint_rope_alt) {
          if (h.passenger.in_world) {
            Say(11);
          } else {
            // The checks run in order: blocked below or rope end under zero, then higher than 30,
            // then faster than 15. The first failure picks the message, and the cable is wound in
            // at 0.1.
            int bad = 0;
            if (have_ra && (RayHitBelow(ra) || ra.y - g_rope_len < 0.0f))
              bad = 19;
            else if (height > 30.0f)
              bad = 20;
            else if (v > 15.0f)
              bad = 21;
            if (bad) {
              BackToBase(a);
              if (h.hoist_len > 0.0f) h.hoist_len -= 0.1f * g_rt;
              if (h.hoist_len <= 0.0f) {
                h.hoist_len = 0.0f;
                GameFadeRequest(GAME_FADE_ACTION_RESCUER_UP);
              }
              Say(bad);
            } else {
              // The cable pays out 0.05 per frame-time unit up to the rope length minus 2. Only at
              // full length does the person walk, stopping within 2R, which is 4 units.
              hoist_ready = true;
              const float full = g_rope_len - 2.0f;
              if (h.hoist_len < full) h.hoist_len = fminf(full, h.hoist_len + 0.05f * g_rt);
              Say(11);
              if (h.hoist_len >= full) {
                const float dx2 = a.posit.x - P.x, dz2 = a.posit.z - P.z;
                if (sqrtf(dx2 * dx2 + dz2 * dz2) > 2.0f * R) {
                  if (a.anim != 7 && a.anim_base != 6 && !a.stop_move) {
                    if (a.anim != 2) ActorSetAnimation(&a, 2);
                    walk = true;
                  }
                } else if (a.anim != 7 && a.anim_base != 6) {
                  Idle(a);
                }
              }
            }
          }
        } else {
          // Example: no rope body, rope end above zero and a height of 35 give k2 = 1, so text 17
          // is shown. A rope body gives k2 = -1, which shows text 11.
          int k2 = -1;
          if (g_physic_rope_alt)
            k2 = -1;
          else if (ra.y - g_rope_len < 0.0f)
            k2 = 0;
          else if (height > 30.0f)
            k2 = 1;
          else if (v > 15.0f)
            k2 = 2;
          static const int kTexts[4] = {11, 16, 17, 18};
          if (height >= 30.0f || v >= 15.0f) {
            Say(kTexts[k2 + 1]);
          } else if (RayHitBelow(ra)) {
            Say(16);
          } else {
            // The descent fade is requested only when the rope end stays above zero height.
            if (ra.y - g_rope_len > 0.0f) GameFadeRequest(GAME_FADE_ACTION_RESCUER_DOWN);
            Say(kTexts[k2 + 1]);
          }
        }
      }
      // Nobody walks once a person holds the rope, and people whose assigned animation is 6 never
      // walk here.
      if (walk && !h.actor_at_rope && a.anim_base != 6) {
        const bool moved = WalkToward(a, P, R);
        // A hoist person who did not move drops the rope connection, and on timed parts the point
        // timer restarts.
        if (a.hoist == 1 && !moved) {
          a.rope_connect = 0;
          if (part->point_time != 0) g_mission.point_start_time = g_timer;
        }
      }
      // Only the first hoist person within twice the rope zone size takes the rope. Otherwise, on
      // timed parts, the connection, hold and point timer are reset.
      if (a.hoist == 1) {
        const float d = TAV_GetDist(a.posit, P);
        if (!h.actor_at_rope && d < 2.0f * g_rope_zone_size) {
          h.actor_at_rope = 1;
          a.rope_connect = 1;
        } else if (part->point_time != 0) {
          a.rope_connect = 0;
          g_mission.point_hold = 0;
          g_mission.point_start_time = g_timer;
        }
      }
    }
  }
  // The cable is wound in only when some hoist person was outside the target and none was ready
  // this frame.
  if (hoist_out && !hoist_ready) ReelIn(0.05f);
}

// This runs only for rope type 3 with a rope body and no target rope joint. It animates the
// rescuer and passenger, then winds the passenger up at 0.01 per frame-time unit.
void HoistFiguresUpdate() {
  TAV_Helicopter& h = g_helicopter;
  if (g_rope_type != 3 || !g_physic_rope_alt || g_physic_target_rope_joint) return;
  if (h.rescuer.in_world) {
    h.rescuer.model.UpdateAnimation(1.0f, g_rt);
    h.rescuer.model.UpdateAnimationData();
  }
  if (!h.passenger.in_world) return;
  h.passenger.model.UpdateAnimation(1.0f, g_rt);
  h.passenger.model.UpdateAnimationData();
  if (h.hoist_len > 0.0f) {
    h.hoist_len -= 0.01f * g_rt;
    if (h.hoist_len > 0.0f) return;
    h.hoist_len = 0.0f;
    // A pending hard-way achievement is used up on reaching zero, but it is counted only with
    // autohover off.
    if (g_achievement.hard_way_armed) {
      g_achievement.hard_way_armed = false;
      if (!h.autohover) g_achievement.hard_way_count++;
    }
  }
  GameFadeRequest(GAME_FADE_ACTION_RESCUER_UP);
}
