// Rope drawing and hook-up guidance: the rope from the attach joint to the rope box or to a hooked
// load, the load's four slings, the rescuer and the rescued person on the hoist, the hook-up
// markers (target disc, direction ring, up/down hint) and, in the cockpit view, the 2-D guidance
// display in their place. Leans on the rope's state and zone scan, the physics layer's cylinder
// frames, the shared quadric, the rope shader binder, the marker textures and the screen
// primitives.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "buildings.h"
#include "calculates.h"
#include "loading.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_rope_internal.h"
#include "physic_update.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "vehicles.h"

dVector memposit(0.0f, 0.0f, 0.0f, 0.0f);
dVector memjposit(0.0f, 0.0f, 0.0f, 0.0f);
int g_cocpit_rope_connect_type = 0;
bool g_cockpit_rope_connect = false;

namespace {

// a + b * k (w 1).
dVector Along(const dVector& a, const dVector& b, float k) {
  return dVector(a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, 1.0f);
}

// Offsets of the animated up/down hint: load targets, hoisted people, the cockpit display.
float s_help_y_load = 0.0f;
float s_help_y_person = 0.0f;
float s_help_y_hud = 0.0f;

const float kGreen[3] = {0.4f, 1.0f, 0.25f};
const float kOrange[3] = {1.0f, 0.4f, 0.25f};

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

GLuint RopeTexture() {
  ms3d_material_t* m = g_rope.model.GetNumMaterials() > 0 ? g_rope.model.GetMaterial(0) : nullptr;
  return m ? m->texture_id : 0;
}

float MarkerAlpha(const dVector& a, const dVector& h) {
  const float d = TAV_GetDist(a, h);
  return (1.0f - g_game_fade) * (3.0f - fminf(0.05f * d, 3.0f));
}

void Colour(const float* c, float alpha) { glColor4f(c[0], c[1], c[2], fminf(alpha, 1.0f)); }

// The hint's offset slides toward the height the rope end must reach and starts over.
void MoveHint(float& help_y, bool too_high) {
  if (too_high) {
    help_y -= 0.025f * g_rt;
    if (help_y < -1.0f || help_y > 0.0f) help_y = 0.0f;
  } else {
    help_y += 0.025f * g_rt;
    if (help_y > 1.0f || help_y < 0.0f) help_y = 0.0f;
  }
}

// The rope textures: the detail texture on unit 1, the rope's own on unit 0, repeated along z.
void RopeTexturesBegin(float repeat) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, RopeTexture());
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(1.0f, repeat, 1.0f);
  glMatrixMode(GL_MODELVIEW);
}

void RopeTexturesEnd() {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

// One rope piece from a to b through the rope shader given shader_matrix (the piece's own frame
// when null).
void RopePiece(const dVector& a, const dVector& b, float thickness, dMatrix* shader_matrix) {
  float length = 0.0f;
  dMatrix frame = TAV_GetCylinderMatrix(a, b, length);
  useRope(shader_matrix ? &shader_matrix->front.x : &frame.front.x, 0.0f, 0.4f, 0.0f);
  TAV_RenderCylinder(g_quadratic, frame, length, thickness, 6, 1);
  glUseProgram(0);
}

// The four slings of building b (and the main rope while it hangs on the rope); false when its
// model lacks one of the joints 0 to 4.
bool DrawSlings(int b, float thickness, float repeat) {
  btRigidBody* load = RopeBuildingBody(b);
  if (!load) return false;
  dVector p[5];
  for (int j = 0; j < 5; j++)
    if (!TAV_PhysicBodyGetJointPosition(load, j, p[j])) return false;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  RopeTexturesBegin(repeat);
  for (int j = 1; j <= 4; j++) RopePiece(p[j], p[0], thickness, nullptr);
  dVector a;
  if (g_rope_type == ROPE_TYPE_CARGO && g_physic_target_rope_joint && RopeAttachPoint(a))
    RopePiece(a, p[0], thickness, nullptr);
  RopeTexturesEnd();
  glCullFace(GL_FRONT);
  return true;
}

void DrawModelAt(TAV_Ms3d_model& model, dMatrix m) {
  glPushMatrix();
  glMultMatrixf(&m.front.x);
  model.Render();
  glPopMatrix();
}

void HangingRope() {
  if (g_rope_type != ROPE_TYPE_CARGO || !g_physic_rope_alt || !g_physic_rope_alt->body ||
      g_physic_target_rope_joint)
    return;
  const dMatrix box = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body);
  const float len = g_rope_len;
  const bool rescuer = g_helicopter.rescuer.in_world != 0;
  dVector a;
  if (g_helicopter.rope_joint_index >= 0 && RopeAttachPoint(a) && Fuselage()) {
    dVector end = box.TransformVector(g_joint_position_b);
    if (rescuer) end = Along(box.posit, box.up, len * 0.5f - (g_helicopter.hoist_len + 2.0f));
    dMatrix fm = TAV_PhysicBodyGetMatrix(Fuselage());
    RopeTexturesBegin(24.0f);
    RopePiece(a, end, g_helicopter.rope_radius, &fm);
    RopeTexturesEnd();
  }
  glEnable(GL_CULL_FACE);
  if (!rescuer) return;
  dMatrix r = box;
  r.posit = Along(Along(box.posit, box.up, len * 0.5f - 2.0f - g_helicopter.hoist_len), box.right,
                  -0.3f);
  DrawModelAt(g_helicopter.rescuer.model, r);
  if (!g_helicopter.passenger.in_world) return;
  dMatrix p = dYawMatrix(3.1415927f) * r;
  p.posit = Along(p.posit, p.right, -0.6f);
  DrawModelAt(g_helicopter.passenger.model, p);
}

void Markers(const dVector& a, const dVector& h, int target, bool load, int rope_connect) {
  const float alpha = MarkerAlpha(a, h);
  if (alpha <= 0.0f || g_pause) return;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  if (g_camera_mode == 2 && !g_player_active) {
    g_cockpit_rope_connect = true;
    memposit = a;
    memjposit = h;
    g_cocpit_rope_connect_type = load ? -1 : rope_connect;
  } else {
    const float len = g_rope_len;
    const float r = g_rope_zone_size * (load ? 0.333f : 0.5f);
    // Only the target whose zone holds the rope end turns green.
    const bool in_zone = load ? g_heli_rope_connect_zone == target : rope_connect != 0;
    Colour(in_zone ? kGreen : kOrange, alpha);
    if (load) glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, gt_map_target);
    glPushMatrix();
    glTranslatef(h.x, h.y + len * 0.5f, h.z);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    RenderDisk(r);
    glPopMatrix();

    const float y1 = load ? a.y - len * 0.5f : a.y;
    glBindTexture(GL_TEXTURE_2D, in_zone ? gt_map_heli_target : gt_map_target_dir);
    glPushMatrix();
    glTranslatef(a.x, y1, a.z);
    glRotatef(360.0f - TAV_LookAtX(a.x, a.z, h.x, h.z) + 180.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    gluDisk(g_quadratic, r, 2.0f * r, 26, 1);
    glPopMatrix();
    if (load) glDepthMask(GL_TRUE);

    const float y2 = h.y + len * 0.5f;
    if (g_heli_rope_connect_zone == -1 && fabsf(y1 - y2) > g_rope_zone_size) {
      float& help_y = load ? s_help_y_load : s_help_y_person;
      MoveHint(help_y, y2 <= y1);
      glColor4f(kOrange[0], kOrange[1], kOrange[2], fminf((1.0f - fabsf(help_y)) * alpha, 1.0f));
      glBindTexture(GL_TEXTURE_2D, gt_map_target);
      glPushMatrix();
      glTranslatef(a.x, y1 + help_y, a.z);
      glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
      RenderDisk(r * 0.5f);
      glPopMatrix();
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_CULL_FACE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void LoadMarker(int target, const dVector& a, const dVector& h) {
  Markers(a, h, target, true, 0);
}

void HoistMarkers() {
  game_missions_part_t* p = RopeMissionPart();
  if (!g_mission_in_progress || !p || g_helicopter.passenger.in_world) return;
  const int n = p->target_max < MISSION_MAX_TARGETS ? p->target_max : MISSION_MAX_TARGETS;
  const int actors = static_cast<int>(sizeof(g_actor) / sizeof(g_actor[0]));
  for (int t = 0; t < n; t++) {
    const game_missions_target_t& target = p->target[t];
    if (target.done) continue;
    const int m = target.target_actor_assign ? target.target_actor_max : 0;
    for (int k = 0; k < m; k++) {
      const int i = target.target_actor_assign[k].actor_index;
      if (i < 0 || i >= actors) continue;
      TAV_Actor& actor = g_actor[i];
      if (!actor.in_world || !actor.visible || actor.hoist != 1) continue;
      if (!g_physic_rope_alt || !g_physic_rope_alt->body) continue;
      dVector a;
      if (!RopeAttachPoint(a)) continue;
      const dMatrix box = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body);
      a = Along(a, box.up, 1.0f - g_rope_len * 0.5f);
      const dVector h(actor.posit.x, actor.posit.y + 2.0f, actor.posit.z, 1.0f);
      Markers(a, h, t, false, actor.rope_connect);
    }
  }
}

}  // namespace

void RopeRender() {
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  LightSetupBack();
  glDisable(GL_CULL_FACE);
  g_cockpit_rope_connect = false;
  RopeForgetLostJoints();

  // Slings of the hooked load.
  game_missions_part_t* p = RopeMissionPart();
  const int b = RopeTargetBuilding(p, g_mission_target_index);
  if (g_mission_in_progress && b >= 0 && RopeLoadUsable(b) && g_physic_rope_alt) {
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    DrawSlings(b, g_helicopter.rope_radius, 24.0f);
    glDisable(GL_BLEND);
  }

  HangingRope();

  if (g_rope.ragdoll && g_rope.ragdoll->GetBoneCount() > 0 && g_rope.ragdoll->GetBone(0))
    DrawModelAt(g_rope.model, TAV_PhysicBodyGetMatrix(g_rope.ragdoll->GetBone(0)));

  RopeConnectZoneScan(LoadMarker);
  HoistMarkers();
  // The pass ends with culling as its first step set it, whatever hung on the rope: the hanging
  // rope and the markers turn it on for their own draws, and what follows the pass in the frame
  // (the screen passes among it) meets the same state as in a frame without them.
  glDisable(GL_CULL_FACE);
}

void RopeConnectionHUD() {
  if (g_helicopter.rope_joint_index < 0) return;
  const float alpha = MarkerAlpha(memposit, memjposit);
  if (alpha <= 0.0f || g_pause) return;
  glDisable(GL_CULL_FACE);
  const float s = g_rope_zone_size * 0.5f;
  const bool in_zone = (g_cocpit_rope_connect_type == -1 && g_heli_rope_connect_zone >= 0) ||
                       g_cocpit_rope_connect_type > 0;
  Colour(in_zone ? kGreen : kOrange, alpha);
  const float w = static_cast<float>(scwidth), hgt = static_cast<float>(scheight);
  const float r = s * w * 0.008f;

  glPushMatrix();
  glTranslatef(static_cast<float>(static_cast<int>(0.3f * w)),
               static_cast<float>(static_cast<int>(0.15f * hgt)), 0.0f);
  glPushMatrix();
  glScalef(1.0f, -1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, gt_map_target);
  gluDisk(g_quadratic, r, 2.0f * r, 26, 1);
  if (btRigidBody* fuselage = Fuselage())
    glRotatef(TAV_PhysicBodyGetAngleXYZ(fuselage).x, 0.0f, 0.0f, 1.0f);
  const float dx = memjposit.x - memposit.x, dz = memjposit.z - memposit.z;
  const float phi = fast_atan2f(dx, dz) + 3.1415927f;
  const float dist = 0.001f * sqrtf(dx * dx + dz * dz) * w;
  glTranslatef(sinf(phi) * dist, cosf(phi) * dist, 0.0f);
  RenderDisk(r);
  glPopMatrix();

  const float y1 = memposit.y - g_rope_len * 0.5f;
  const float y2 = memjposit.y + g_rope_len * 0.5f;
  if (g_heli_rope_connect_zone == -1 && fabsf(y1 - y2) > g_rope_zone_size) {
    const bool too_high = y2 <= y1;
    MoveHint(s_help_y_hud, too_high);
    glColor4f(kOrange[0], kOrange[1], kOrange[2],
              fminf((1.0f - fabsf(s_help_y_hud)) * alpha, 1.0f));
    const float side = 0.025f * w;
    const float x0 = 0.03f * w, y0 = s_help_y_hud * hgt * 0.02f;
    DrawBQuad(static_cast<int>(gt_map_arrow), 0.0f, 1.0f, too_high ? 1.0f : 0.0f,
              too_high ? 0.0f : 1.0f, x0, x0 + side, y0, y0 + side);
  }
  glPopMatrix();
  glEnable(GL_CULL_FACE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void RenderBuildingRope(int building, float thickness, float repeat) {
  if (building < 0 || building >= MAXBUILDINGS || building >= MAX_BUILDINGS ||
      !RopeLoadUsable(building))
    return;
  DrawSlings(building, thickness, repeat);
}
