// Billboard markers of a mission (target zones, aircraft doors, the workstation door and its use
// action, sightseeing points), their pulsing animation, the hold-timer bar and the developer
// clocks. Which marker a target shows, where the door markers stand and how far they fade in are
// kept apart from the drawing, so they hold without a window. Leans on the mission record, the
// camera, the pilot, helicopter and extra-aircraft bodies, the action map, the menu and the textures.
#include <cmath>
#include <cstdio>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "airplane.h"
#include "buildings.h"
#include "collision.h"
#include "font.h"
#include "dlc.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "menu_screen.h"
#include "missions.h"
#include "missions_run.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_rope_internal.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_sys.h"
#include "vehicles.h"

// Degrees, advanced 5 per g_rt unit and wrapped at 360, so the pulse repeats every 72 units.
float target_angle = 0.0f;
// The pulse, between -0.01 and 0.01, is added to the size of every marker.
float target_msin = 0.0f;

namespace {

bool Drawable() { return TAV_WIN_HGLRC1 != nullptr; }

// Marker distance is measured from here. In a mission with parts it is the pilot's body while on
// foot, else the helicopter's body; otherwise it is the camera.
dVector MarkerReference() {
  if (g_mission.part_max > 0) {
    if (g_player_active && g_physic_player && g_physic_player->body)
      return TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
    if (g_helicopter.body && g_helicopter.body->body) return TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
  }
  return dVector(cam.x, cam.y, cam.z, 1.0f);
}

// A camera-facing quad of size s at p with the given opacity, depth writing off while it draws.
void Billboard(const dVector& p, float s, float alpha, GLuint tex) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glDepthMask(GL_FALSE);
  glPushMatrix();
  glTranslatef(p.x, p.y, p.z);
  // Undoing the camera's yaw and pitch turns the quad to face the camera.
  glRotatef(-cam.yaw, 0, 1, 0);
  glRotatef(-cam.pitch, 1, 0, 0);
  glScalef(s, s, s);
  DrawBQuad3d(static_cast<int>(tex), 1, 0, 1, 0, 1, -1, -1, 1, 0, 0);
  glPopMatrix();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glColor4f(1, 1, 1, 1);
}

// Draws up to two door markers, each sized 0.2 plus the pulse.
void RenderDoors(btRigidBody* craft, int door0, int door1, GLuint tex) {
  if (!Drawable()) return;
  const int joints[2] = {door0, door1};
  dVector at[2];
  float alpha[2];
  const int n = MissionDoorMarkers(craft, joints, at, alpha);
  for (int i = 0; i < n; i++) Billboard(at[i], 0.2f + target_msin, alpha[i], tex);
}

bool s_use_latch = false;  // the use action was down at the workstation's last test

}  // namespace

// Fills at and alpha in order and returns how many were filled, 0..2; a joint below 0 or with no
// position is skipped, and nothing is filled without an active pilot. Opacity is max(0, dist/5
// clamped to 0..1, minus 0.25) x 0.75, so a door fades as the pilot nears it. At 2.5 units it is
// 0.1875, at 5 or more 0.5625, and under 1.25 nothing.
int MissionDoorMarkers(btRigidBody* craft, const int joints[2], dVector at[2], float alpha[2]) {
  if (!g_player_active || !g_physic_player || !g_physic_player->body || !craft) return 0;
  const dVector pilot = TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
  int n = 0;
  for (int k = 0; k < 2; k++) {
    dVector d;
    if (joints[k] < 0 || !TAV_PhysicBodyGetJointPosition(craft, joints[k], d)) continue;
    float t = TAV_GetDist(d, pilot) / 5.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    at[n] = d;
    alpha[n] = fmaxf(0.0f, t - 0.25f) * 0.75f;
    n++;
  }
  return n;
}

void RenderTargetHeliDoor(GLuint tex) {
  RenderDoors(g_helicopter.body ? g_helicopter.body->body : nullptr, g_helicopter.door0_joint,
              g_helicopter.door1_joint, tex);
}

void RenderTargetAirplaneDoor(GLuint tex) {
  RenderDoors(g_plane_object.body ? g_plane_object.body->body : nullptr, g_plane_object.door0_joint,
              g_plane_object.door1_joint, tex);
}

// Returns true only on the call where use goes down while the pilot is within the workstation's
// sphere; holding use gives no repeat. The zone flag is set on every call that has a pilot body.
// The latch clears only inside the zone with use released.
bool MissionWorkstationUse() {
  if (!g_physic_player || !g_physic_player->body) return false;
  const dVector p = TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
  g_mission_in_progress_zone = Radius3dCollisionRadius3d(p.x, p.y, p.z, 5.0f, g_workstation[0], g_workstation[1],
                                                         g_workstation[2], g_workstation[3]);
  if (!g_mission_in_progress_zone) return false;
  const float use = g_player_input ? g_player_input->GetState(ACTION_USE) : 0.0f;
  if (use <= 0.0f) {
    s_use_latch = false;
    return false;
  }
  if (s_use_latch) return false;
  s_use_latch = true;
  powrotzmisji_falsemenu = true;
  return true;
}

// Works like the door fade, but over 10 units and without the 0.75 scale. At 5 units it gives
// 0.25, at 10 or more 0.75, and under 2.5 nothing.
float MissionMarkerAlpha(float distance) {
  float t = distance / 10.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return fmaxf(0.0f, t - 0.25f);
}

// A return of 0 means no marker. For point type 0, a hooked load on a deliver part shows gt_put;
// otherwise a part with rope_kind -1 shows gt_landing when a load is hooked or the target has no
// valid building. Point type 1 shows gt_landing only on a pickup part under that same condition;
// any other type shows nothing.
GLuint MissionTargetMarker(const game_missions_part_t& p, const game_missions_target_t& t) {
  const bool hooked = g_physic_target_rope_joint != nullptr;
  const bool no_building = t.target_object_index < 0 || t.target_object_index >= MAXBUILDINGS;
  if (t.target_point_type == 0) {
    if (hooked && p.type == MISSION_PART_DELIVER) return gt_put;
    if ((hooked || no_building) && p.rope_kind == -1) return gt_landing;
    return 0;
  }
  if (t.target_point_type == 1 && (hooked || no_building) && p.type == MISSION_PART_PICKUP) return gt_landing;
  return 0;
}

void UpdateTargetPointsAnimation() {
  target_angle += 5.0f * g_rt;
  if (target_angle > 360.0f) target_angle -= 360.0f;
  target_msin = 0.01f * sinf(target_angle * 0.017453292f);
}

void RenderTargetPoint(dVector p, GLuint tex) {
  if (!Drawable()) return;
  const float s = 1.0f + target_msin;
  // The quad is lifted by 1 plus half its size and fades with MissionMarkerAlpha from the
  // reference point.
  Billboard(dVector(p.x, p.y + 0.5f * s + 1.0f, p.z, 1.0f), s, MissionMarkerAlpha(TAV_GetDist(MarkerReference(), p)),
            tex);
}

// Height measure below the helicopter for the flight model, and the disk on the ground under it.
void GroundDisk() {
  btRigidBody* f = g_helicopter.body ? g_helicopter.body->body : nullptr;
  // Runs only in flight with the pilot not on foot, a rotor joint, nothing hooked, a body and a
  // physics world; otherwise g_landy_len[0] keeps its last value.
  if (g_player_active || !g_helicopter.up_rotor_joint || g_physic_target_rope_joint || !f || !m_dynamicsWorld) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(f);
  dVector s = m.posit;
  // The ray starts at the rope's end, g_rope_len along the alternate rope body's down axis.
  // Without that body it starts below the helicopter by its model's lower box extent.
  if (g_physic_rope_alt && g_physic_rope_alt->body) {
    const dMatrix r = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body);
    s = r.posit;
    s += r.up.Scale(-g_rope_len);
  } else {
    s.y -= fabsf(m_model[0].box_min[1]);
  }
  // The helicopter's own body is skipped, as a ray cast again past it would.
  btVector3 point, normal;
  const bool hit = TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(s.x, s.y, s.z), btVector3(s.x, s.y - 1000.0f, s.z),
                                        0x404, f, point, normal) != nullptr;
  // Set before the hit test so that no ground below reads as 1, the full value.
  g_landy_len[0] = 1.0f;
  if (!hit) return;
  // The value is 0.15 per unit of height, capped at 1: 4 units gives 0.6, and 6.67 or more gives
  // 1. It is kept without a window; only the disk needs one, drawn at half this value's opacity.
  g_landy_len[0] = fminf(1.0f, 0.15f * (s.y - point.y()));
  if (!Drawable()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glColor4f(0.25f, 1.0f, 0.5f, 0.5f * g_landy_len[0]);
  glBindTexture(GL_TEXTURE_2D, gt_map_target);
  glPushMatrix();
  glTranslatef(point.x(), point.y() + 0.5f, point.z());
  glRotatef(90.0f, 1, 0, 0);
  RenderDisk(0.25f * g_rope_zone_size);
  glPopMatrix();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}

// radius is not read. Door markers belong to the airplane when the DLC is active, else to the
// helicopter. Outside a mission the workstation marker is drawn and a use press there opens the
// menu; in a mission, each target not yet done gets its marker.
void RenderCheckpoint(float radius) {
  (void)radius;
  if (g_heli_dlc.active)
    RenderTargetAirplaneDoor(gt_flight);
  else
    RenderTargetHeliDoor(gt_flight);
  if (!g_mission_in_progress) {
    RenderTargetPoint(dVector(g_workstation[0], g_workstation[1], g_workstation[2], 1.0f), gt_door);
    if (MissionWorkstationUse()) ShowMenu(false);
    return;
  }
  game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!p) return;
  for (int i = 0; i < p->target_max && i < MISSION_MAX_TARGETS; i++) {
    const game_missions_target_t& t = p->target[i];
    if (t.done) continue;
    const GLuint tex = MissionTargetMarker(*p, t);
    if (tex) RenderTargetPoint(dVector(t.target_point[0], t.target_point[1], t.target_point[2], 1.0f), tex);
  }
}

void RenderCheckpoint() {
  if (!g_mission_in_progress) {
    RenderCheckpoint(g_workstation[3]);
  } else if (const game_missions_part_t* p = MissionPart(g_mission.part_index)) {
    // Water, fire and drop parts show neither door nor target markers.
    if (p->type <= MISSION_PART_DELIVER || p->type == MISSION_PART_CARRY) RenderCheckpoint(0.0f);
  }
  // The ground measure runs on every call, in a mission or not.
  GroundDisk();
}

void RenderSightseeingPoints() {
  // The same 10 maps the sights reader accepts.
  if (level < 0 || level >= 10) return;
  for (const t_sightseeing_point& s : sightpoints[level])
    if (s.x > 0.0f && !s.visited) RenderTargetPoint(dVector(s.x, s.y, s.z, 1.0f), gt_sight);
}

// The hold bar's fill q is the elapsed share of point_time, held at 1 once it runs out. With 5000
// and 2000 elapsed, q = 0.4 and the fill is 0.378 x 0.4 of the screen height wide. The bar is
// hidden while a rescue hoist is more than 2 units short of the rope length.
void RenderMissionProgressTime() {
  const game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!Drawable() || !g_mission_in_progress || !p || p->point_time == 0 || !g_mission.point_hold) return;
  if (g_helicopter.rescue_actor_index >= 0 && g_helicopter.hoist_len < g_rope_len - 2.0f) return;
  const float T = static_cast<float>(p->point_time);
  const float q = 1.0f - fmaxf(0.0f, T - static_cast<float>(g_timer - g_mission.point_start_time)) / T;
  const float h = static_cast<float>(scheight);
  glPushMatrix();
  glTranslatef(0.5f * scwidth, 0.61f * h, 0);
  DrawBQuad(static_cast<int>(gTexture[34]), 0, 1, 0, 1, -0.2f * h, 0.2f * h, 0.025f * h, -0.025f * h);
  DrawBQuad(static_cast<int>(gTexture[38]), 0.5f, 0.5f, q, q, -0.19f * h, -0.19f * h + 0.378f * q * h, 0.01575f * h,
            -0.0155f * h);
  glPopMatrix();
}

// Developer clocks at the right. M is the mission's time left, or G is the time since its start
// when it has no limit. T is the part's time left, and P is the hold time left.
void RenderDebugMissionTime() {
  const game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!Drawable() || !g_mission_in_progress || !showstats || !p) return;
  const game_missions_t& m = g_mission;
  glColor4f(0.3f, 0.8f, 0.95f, 0.5f);
  float y = 0.95f * scheight;
  auto row = [&](const char* tag, uint32_t ms) {
    unsigned h = 0, mi = 0, s = 0;
    TAV_GetTimeHMS(ms, h, mi, s);
    char line[32];
    snprintf(line, sizeof line, "%s %02u:%02u.%02u", tag, h, mi, s);
    glPrint2d(static_cast<int>(0.7f * scwidth), static_cast<int>(y), line, 1, 0.5f);
    y -= 0.025f * scheight;
  };
  // Gives the time left, or 0 once the limit has passed instead of wrapping. A 60000 limit checked
  // 50000 after its start leaves 10000.
  auto left = [](uint32_t limit, uint32_t since) { return g_timer - since > limit ? 0u : limit - (g_timer - since); };
  if (m.mission_time != 0)
    row("M", left(m.mission_time, m.mission_start_time));
  else
    row("G", g_timer - m.mission_start_time);
  if (p->time != 0) row("T", left(p->time, m.part_start_time));
  if (p->point_time != 0 && m.point_hold) row("P", left(p->point_time, m.point_start_time));
  glColor4f(1, 1, 1, 1);
}

// Y toggles the spheres in developer mode. The key's state is stored on every call, so a held key
// toggles only once.
void MissionDebug() {
  static bool s_on = false, s_latch = false;
  if (!g_mission_in_progress || !devmode) return;
  const bool key = TAV_GetKeyboardState(89);  // Y
  if (key && !s_latch) s_on = !s_on;
  s_latch = key;
  const game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!s_on || !p || !Drawable()) return;
  auto sphere = [](float x, float y, float z, float r, float cr, float cg, float cb) {
    glColor4f(cr, cg, cb, 0.65f);
    glPushMatrix();
    glTranslatef(x, y, z);
    RenderSphere(r);
    glPopMatrix();
  };
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, gTexture[21]);
  // Yellow marks each target's zone at its radius and cyan each explosion with a positive radius.
  // Further down, white marks the pilot and helicopter, and red marks the rope end and hook
  // points.
  for (int i = 0; i < p->target_max && i < MISSION_MAX_TARGETS; i++) {
    const game_missions_target_t& t = p->target[i];
    sphere(t.target_point[0], t.target_point[1], t.target_point[2], t.target_point[3], 1, 1, 0.1f);
    if (t.event_explosion[3] > 0.0f)
      sphere(t.event_explosion[0], t.event_explosion[1], t.event_explosion[2], t.event_explosion[3], 0.1f, 1, 1);
  }
  if (g_physic_player && g_physic_player->body) {
    const dVector q = TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
    sphere(q.x, q.y, q.z, 0.6f, 1, 1, 1);
  }
  if (g_helicopter.body && g_helicopter.body->body) {
    const dVector q = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
    sphere(q.x, q.y, q.z, 0.25f * vehicle[0].camera_dist, 1, 1, 1);
  }
  if (g_rope.ragdoll && g_rope.ragdoll->GetBoneCount() > 0) {
    if (btRigidBody* last = g_rope.ragdoll->GetBone(g_rope.ragdoll->GetBoneCount() - 1)) {
      const dVector q = TAV_PhysicBodyGetMatrix(last).posit;
      sphere(q.x, q.y, q.z, g_rope_zone_size, 1, 0.2f, 0.2f);
    }
  }
  if (g_physic_rope_alt && g_physic_rope_alt->body) {
    // The rope end is joint position g_joint_position_b, carried into the world by the alternate
    // rope body's matrix.
    const dVector q = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body).TransformVector(g_joint_position_b);
    sphere(q.x, q.y, q.z, g_rope_zone_size, 1, 0.2f, 0.2f);
  }
  // The hook point (joint 0) of every load of the part.
  for (int i = 0; i < p->target_max && i < MISSION_MAX_TARGETS; i++) {
    const int b = RopeTargetBuilding(p, i);
    dVector q;
    if (b >= 0 && RopeLoadUsable(b) && RopeBuildingBody(b) && TAV_PhysicBodyGetJointPosition(RopeBuildingBody(b), 0, q))
      sphere(q.x, q.y, q.z, g_rope_zone_size, 1, 0.2f, 0.2f);
  }
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glColor4f(1, 1, 1, 1);
}
