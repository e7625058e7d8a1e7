// Joint flares: small coloured lights bound to model joints (helicopter, buildings, walker
// vehicles) in eight groups with size, colour and blinking; every visible flare adds three
// camera-facing billboards to one batch drawn once a frame, and a deferred light near the camera.
// Also the signal flares that mission actors fire. Leans on the model record, the frustum, the
// deferred light table, the particle drawer and the single-flare program.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

#include "TAV_Matrix.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "deferredlight.h"
#include "flares.h"
#include "loading.h"
#include "init.h"
#include "missions.h"
#include "missions_actors_part.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav_sys.h"

// Group state shared by every model's flares. Its count is raised by CollectFlares to one past the
// highest group any model has used, and it is never lowered in this file.
t_joint_flare g_joint_flare;

// One frame's batch. Each vertex takes 4 floats in fverts, ftexs and fcols and 3 in fnorms, so
// each quad adds 16, 16, 16 and 12 floats.
float fverts[JOINT_FLARE_BATCH_FLOATS], ftexs[JOINT_FLARE_BATCH_FLOATS],
    fcols[JOINT_FLARE_BATCH_FLOATS], fnorms[JOINT_FLARE_BATCH_FLOATS];
// Index of the last float written to each array, with -1 meaning empty. Writes use pre-increment,
// so the first float lands at index 0.
int ftv = -1, ftt = -1, ftc = -1, ftn = -1;
// Vertices in the last uploaded batch, which is the floats in fverts divided by 4.
int ffmaxvbo = 0;

namespace {

// Zero until GenJointFlaresData runs. DrawSimpleJointFlareEnd draws nothing while the vertex
// buffer is 0.
GLuint vbo_ffvertex = 0, vbo_fftexture = 0, vbo_ffcolor = 0, vbo_ffnormal = 0;

// Groups at or above g_joint_flare.count give nullptr, so the setters ignore a group that no model
// has collected yet. For example, with count 3, setting group 5 does nothing.
t_joint_flare_group* Group(int group) {
  if (group < 0 || group >= g_joint_flare.count || group >= JOINT_FLARE_GROUPS) return nullptr;
  return &g_joint_flare.group[group];
}

// Collects the joints whose comments hold the pattern (group, number) into the list.
void CollectFlares(user_joint_flare* list, TAV_Ms3d_model* model, const char* pattern) {
  if (!list) return;
  list->count = 0;
  if (!model) return;
  char text[64];
  for (int g = 0; g < JOINT_FLARE_GROUPS; g++) {
    // Numbers 0 to 30 for each group. Joints are added group by group, so with a full list the
    // later groups lose their flares first.
    for (int n = 0; n <= 30; n++) {
      snprintf(text, sizeof(text), pattern, g, n);
      const int j = model->FindJointByComment(text);
      if (j < 0) continue;
      // The list holds 31 pairs; further matches are skipped.
      if (list->count >= JOINT_FLARE_MAX) return;
      list->flare[list->count].joint = j;
      list->flare[list->count].group = g;
      list->count++;
      // A group counts once any model has a joint in it, which lets the setters and
      // JointFlareUpdate reach it.
      if (g_joint_flare.count < g + 1) g_joint_flare.count = g + 1;
    }
  }
}

// A deferred light of the frame at p (no rotation); dropped when the table is full.
void AddJointLight(const dVector& p, float radius, const float* color, float power) {
  // A negative index or a full table drops the light silently. The flare quads are still drawn.
  if (g_light_max < 0 || g_light_max >= MAX_LIGHTS) return;
  TAV_Light& l = g_light[g_light_max++];
  l.visible = true;
  l.SetOnOff(true);
  l.SetRadius(radius);
  l.SetColor(dVector(color[0], color[1], color[2], 1.0f));
  l.SetPower(power);
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(p.x, p.y, p.z, 1.0f);
  l.SetMatrix(m);
  // Tells the deferred pass that this frame has lights to shade.
  g_visible_light = true;
}

void RenderFlares(user_joint_flare* list, TAV_Ms3d_model* model, const dMatrix& m, bool whole_test,
                  bool group4_rule, int state) {
  if (!list || !model) return;
  // Culls the whole model by its transformed bounding sphere before any per-joint work or GL
  // matrix reads.
  if (whole_test) {
    const dVector c = TAV_MatrixTransformPosition(
        m, dVector(model->center[0], model->center[1], model->center[2], 1.0f));
    if (!g_Frustum.SphereInFrustum(c, model->radius)) return;
  }
  // The current matrices project each joint to window coordinates. These are read once per model,
  // so they must already hold the camera view when this is called.
  GLdouble modelview[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float k = mnoznik * 0.1f;
  const dVector eye(cam.x, cam.y, cam.z, 1.0f);
  const int count = list->count < JOINT_FLARE_MAX ? list->count : JOINT_FLARE_MAX;
  for (int i = 0; i < count; i++) {
    const t_joint_flare_pair& pair = list->flare[i];
    if (pair.group < 0 || pair.group >= JOINT_FLARE_GROUPS || pair.joint < 0) continue;
    const t_joint_flare_group& g = g_joint_flare.group[pair.group];
    // Groups in the dark phase of their blink are skipped, and they add no light either.
    if (!g.on) continue;
    dVector p;
    if (!TAV_MatrixGetModelJointStaticPosition(model, pair.joint, m, p)) continue;
    const float d = std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) +
                              (p.z - eye.z) * (p.z - eye.z));
    // Culling radius, which also sets the light radius as 2r. For example, size 0.2 with mnoznik 1
    // gives 0.8.
    const float r = mnoznik * 0.4f + 0.2f + g.size;
    if (!g_Frustum.SphereInFrustum(p, r)) continue;
    const float alpha = g.color[3] * mnoznik + 0.3f;
    // Sizes above 5 fall back to 0.2 for the sprite size only. The radius above keeps the full
    // size.
    const float s = g.size > 5.0f ? 0.2f : g.size;
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz);
    const int sx = static_cast<int>(std::lround(wx));
    const int sy = static_cast<int>(std::lround(wy));
    // Grows with distance so far flares stay visible. For example, s 0.2, d 50 and mnoznik 1 give
    // (0.2 + 0.04 + 0.2) * 7 = 3.08, and the core quad is 0.2 * 3.08 = 0.616.
    const float big = (s * d * 0.02f + k * 0.4f + 0.2f) * 7.0f;
    DrawSimpleJointFlare(d, p.x, p.y, p.z, 0.2f * big, cam.yaw, 1, 1, g.color[0], g.color[1],
                         g.color[2], alpha, 0, 0.125f, sx, sy, static_cast<float>(wz));
    // Streaks fade beyond 25 units. At d 50 with big 3.08, b = clamp(154 - 75, 0, 12) = 12.
    const float fade = d > 25.0f ? (d - 25.0f) * 3.0f : 0.0f;
    const float cx = static_cast<float>(sx) - scwidth * 0.5f;
    const float cy = static_cast<float>(sy) - scheight * 0.5f;
    // Dims the streaks away from the screen centre. At 200 px out, e is -0.5, so the coloured
    // streak keeps half its alpha and the white streak gets 0.
    const float e = -0.0025f * std::sqrt(cx * cx + cy * cy);
    const float b = clamp(big * d - fade, 0.0f, 12.0f);
    DrawSimpleJointFlare(d, p.x, p.y, p.z, b, 0, 1, 0.05f, g.color[0], g.color[1], g.color[2],
                         (1.0f + e) * alpha, 0.125f, 1.0f, sx, sy, static_cast<float>(wz));
    DrawSimpleJointFlare(d, p.x, p.y, p.z, 1.3f * b, 0, 1, 0.07f, 1, 1, 1, (0.5f + e) * alpha,
                         0.125f, 1.0f, sx, sy, static_cast<float>(wz));
    if (alpha > 0.01f && d < 100.0f) {
      // t is 0 up to 80 units and rises to 1 at 100. At d 90, power is 0.5 * (0.8 - 0.5 * ef_con).
      const float t = (std::fmin(std::fmax(d, 80.0f), 100.0f) - 80.0f) / 20.0f;
      float power = (1.0f - t) * (0.8f - 0.5f * ef_con);
      // Only the matrix overloads apply this: group 4 lights are halved unless state is 1.
      if (group4_rule && pair.group == 4 && state != 1) power *= 0.5f;
      const float color[3] = {g.color[0], g.color[1], g.color[2]};
      AddJointLight(p, 2.0f * r, color, power);
    }
  }
}

void UploadArray(GLuint vbo, const float* data, int floats) {
  // Converts a float count to bytes for the stream upload.
  StreamArrayBuffer(vbo, data, static_cast<size_t>(floats) * sizeof(float), GL_STREAM_DRAW);
}

}  // namespace

// ---- groups

void JointFlareInit() {
  // Resets the blink of all groups. Size, colour, texture, count and switch_time are kept.
  for (t_joint_flare_group& g : g_joint_flare.group) {
    g.on = 0;
    g.time_off = 0;
    g.time_on = 0;
  }
}

void JointFlareGroupSetOn(int group, bool on) {
  if (t_joint_flare_group* g = Group(group)) g->on = on ? 1 : 0;
}
void JointFlareGroupSetSize(int group, float size) {
  if (t_joint_flare_group* g = Group(group)) g->size = size;
}
void JointFlareGroupSetColor(int group, float r, float g, float b, float a) {
  t_joint_flare_group* f = Group(group);
  if (!f) return;
  f->color[0] = r;
  f->color[1] = g;
  f->color[2] = b;
  f->color[3] = a;
}
void JointFlareGroupSetTexture(int group, GLuint texture) {
  if (t_joint_flare_group* g = Group(group)) g->texture = texture;
}
void JointFlareGroupSetTime(int group, int time_off, int time_on) {
  t_joint_flare_group* g = Group(group);
  if (!g) return;
  g->time_off = time_off;
  g->time_on = time_on;
}

void AssignJointFlare(user_joint_flare* list, TAV_Ms3d_model* model) {
  CollectFlares(list, model, "#flare_group%d_num%d");
}

void AssignJointFlareWalker(user_joint_flare* list, TAV_Ms3d_model* model) {
  CollectFlares(list, model, "#walker_flare_group%d_num%d");
}

void JointFlareUpdate() {
  for (int i = 0; i < g_joint_flare.count && i < JOINT_FLARE_GROUPS; i++) {
    t_joint_flare_group& g = g_joint_flare.group[i];
    // Groups with both times zero keep whatever state they were set to.
    if (!g.time_off && !g.time_on) continue;
    // The phase being timed is the current one. For example, with time_on 500 and time_off 1500, a
    // group stays lit for just over 500 ticks and dark for just over 1500.
    const uint32_t phase = static_cast<uint32_t>(g.on ? g.time_on : g.time_off);
    if (g_timer - g.switch_time > phase) {
      g.on = g.on ? 0 : 1;
      g.switch_time = g_timer;
    }
  }
}

// ---- the batch

void GenJointFlaresData() {
  // Does nothing when the GL entry point is missing or the buffers already exist, so repeated
  // calls are harmless.
  if (!glGenBuffers || vbo_ffvertex) return;
  glGenBuffers(1, &vbo_ffvertex);
  glGenBuffers(1, &vbo_fftexture);
  glGenBuffers(1, &vbo_ffcolor);
  glGenBuffers(1, &vbo_ffnormal);
}

void KillJointFlaresData() {
  if (!glDeleteBuffers || !vbo_ffvertex) return;
  const GLuint buffers[4] = {vbo_ffvertex, vbo_fftexture, vbo_ffcolor, vbo_ffnormal};
  glDeleteBuffers(4, buffers);
  vbo_ffvertex = vbo_fftexture = vbo_ffcolor = vbo_ffnormal = 0;
}

// Empties the batch. Call it before the frame's DrawSimpleJointFlare calls and finish with
// DrawSimpleJointFlareEnd.
void DrawSimpleJointFlareBeg() { ftv = ftt = ftc = ftn = -1; }

bool DrawSimpleJointFlare(float d, float x, float y, float z, float size, float rotation,
                          float width, float height, float r, float g, float b, float a, float u0,
                          float u1, int sx, int sy, float depth) {
  // Once the vertex index passes 99989 the quad is refused and false is returned. Quads added
  // earlier in the frame stay in the batch.
  if (ftv > 99989) return false;
  static const float kSx[4] = {1, -1, -1, 1};
  static const float kSy[4] = {-1, -1, 1, 1};
  static const float kSd[4] = {-1, -1, 1, 1};
  // Right corners take u0 and left corners take u1.
  const float u[4] = {u0, u1, u1, u0};
  for (int v = 0; v < 4; v++) {
    // Corners go (1,-1), (-1,-1), (-1,1), (1,1), each scaled by size times width or height. World
    // x and y ride in z and w.
    const float vert[4] = {kSx[v] * size * width, kSy[v] * size * height, x, y};
    // The second coordinate is the distance, negative on the lower corners. World z and the
    // rotation fill the rest.
    const float tex[4] = {u[v], kSd[v] * d, z, rotation};
    const float col[4] = {r, g, b, a};
    // The normal slot carries the projected screen position and depth instead of a normal.
    const float nrm[3] = {static_cast<float>(sx), static_cast<float>(sy), depth};
    for (int k = 0; k < 4; k++) {
      fverts[++ftv] = vert[k];
      ftexs[++ftt] = tex[k];
      fcols[++ftc] = col[k];
    }
    for (int k = 0; k < 3; k++) fnorms[++ftn] = nrm[k];
  }
  return true;
}

void DrawSimpleJointFlareEnd() {
  // With an empty batch nothing is uploaded and ffmaxvbo keeps the previous frame's value.
  if (ftv < 0) return;
  ffmaxvbo = (ftv + 1) / 4;
  if (!vbo_ffvertex) return;
  UploadArray(vbo_ffvertex, fverts, ftv + 1);
  UploadArray(vbo_fftexture, ftexs, ftt + 1);
  UploadArray(vbo_ffcolor, fcols, ftc + 1);
  UploadArray(vbo_ffnormal, fnorms, ftn + 1);
  // Neither depth writes nor the depth test apply to the batch. Depth only reaches the program
  // through the normal array.
  glDepthMask(GL_FALSE);
  glShadeModel(GL_FLAT);
  glDisable(GL_DEPTH_TEST);
  useSingleFlare();
  // Texture 132 goes on unit 0, together with the depth picture and the billboard matrix that the
  // single-flare program reads.
  BindBillboardUnits(gTexture[132]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_ffvertex);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_fftexture);
  glTexCoordPointer(4, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_ffcolor);
  glColorPointer(4, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_ffnormal);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glDrawArrays(GL_QUADS, 0, ffmaxvbo);
  // Restores the client states, buffer, program, shading and depth state that later passes expect.
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glShadeModel(GL_SMOOTH);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// ---- a model's flares

void JointFlareRender(user_joint_flare* list, TAV_Ms3d_model* model, btRigidBody* body) {
  // Body overloads test the whole model and skip the group-4 rule. A null body draws nothing.
  if (body) RenderFlares(list, model, TAV_PhysicBodyGetMatrix(body), true, false, 0);
}
void JointFlareRender(user_joint_flare* list, TAV_Ms3d_model* model, dMatrix matrix, int state) {
  RenderFlares(list, model, matrix, true, true, state);
}
// The Render2 variants skip the whole-model sphere test and only cull each joint.
void JointFlareRender2(user_joint_flare* list, TAV_Ms3d_model* model, btRigidBody* body) {
  if (body) RenderFlares(list, model, TAV_PhysicBodyGetMatrix(body), false, false, 0);
}
void JointFlareRender2(user_joint_flare* list, TAV_Ms3d_model* model, dMatrix matrix, int state) {
  RenderFlares(list, model, matrix, false, true, state);
}

// Every map building whose model carries lights (the building module's list of lit buildings
// narrows this once it exists).
void BuldingsRenderJointFlare() {
  for (int b = 0; b < MAXBUILDINGS && b < MAX_BUILDINGS; b++) {
    const int type = building[b].type;
    // Building types without flare joints are skipped before their body is looked up.
    if (type < 0 || type >= MAX_BUILDING_MODELS || !g_building_data[type].joint_flare.count)
      continue;
    TAV_PhysicRigid* rigid = g_physic_building[b].body;
    if (rigid && rigid->body)
      JointFlareRender(&g_building_data[type].joint_flare, &b_model[type], rigid->body);
  }
}

void ActorWalkerRenderJointFlare() {
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) {
    t_actor_walker& w = g_walker[i];
    // drive becomes state, so group 4 lights of a walker are halved unless drive is 1.
    if (w.vehicle) JointFlareRender(&w.joint_flare, &w.actor.model, w.matrix, w.drive);
  }
}

// ---- signal flares

float SignalFlareBrightness(float flare_speed) { return clamp(1.0f - std::fabs(flare_speed), 0.0f, 1.0f); }

void RenderActorFlare() {
  const int part = g_mission.part_index;
  if (part < 0 || part >= MISSION_MAX_PARTS || part >= g_mission.part_max) return;
  const game_missions_part_t& p = g_mission.part[part];
  // Nothing is drawn and the GL state is left untouched when the part shows no boards.
  if (!MissionPartBoards(p)) return;
  glBindTexture(GL_TEXTURE_2D, gTexture[27]);
  const int targets = p.target_max < MISSION_MAX_TARGETS ? p.target_max : MISSION_MAX_TARGETS;
  for (int t = 0; t < targets; t++) {
    const game_missions_target_t& target = p.target[t];
    const int assigned = target.target_actor_max < MISSION_MAX_ACTOR_ASSIGN
                             ? target.target_actor_max
                             : MISSION_MAX_ACTOR_ASSIGN;
    for (int i = 0; i < assigned; i++) {
      const int slot = target.target_actor_assign[i].actor_index;
      if (slot < 0 || slot >= ACTOR_MAX) continue;
      const TAV_Actor& a = g_actor[slot];
      if (!a.in_world || !a.flare_help || !a.flare_active) continue;
      const float b = SignalFlareBrightness(a.flare_speed);
      // Re-rolled every frame, so the flare flickers. The roll scales the base brightness from
      // SignalFlareBrightness.
      const float alpha = (TAV_Rndi(25, 50) * 0.01f + 0.5f) * b;
      // Rolls above 59 give white, and the others give orange.
      if (TAV_Rndi(0, 100) > 59)
        glColor4f(1, 1, 1, alpha);
      else
        glColor4f(1, 0.8f, 0.25f, alpha);
      const float dx = a.flare_posit[0] - cam.x, dy = a.flare_posit[1] - cam.y,
                  dz = a.flare_posit[2] - cam.z;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The size grows with camera distance. For example, at d 100 with alpha 1 and mnoznik 1, the
      // size is 1 + 1.25 + 0.4 + 0.2 = 2.85.
      DrawFlare(a.flare_posit[0], a.flare_posit[1], a.flare_posit[2],
                alpha * 0.5f * d * 0.02f + 1.25f + 0.4f * mnoznik + 0.2f, 0);
      // Resets the colour so later fixed-function drawing is not tinted.
      glColor4f(1, 1, 1, 1);
    }
  }
  // Blending and alpha test are left enabled for whatever draws next.
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
}
