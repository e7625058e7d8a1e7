// Trees: the close-tree and near-aircraft lists rebuilt on each vegetation refresh, fire particles
// from burning cells, the thin static boxes of the trees next to the player, the billboard buffer
// of every tree in range, and the drawing of billboards and close tree models in the main,
// occlusion and shadow passes. Leans on the terrain grid, the view frustum, the particle pool,
// the tree models (slots 6..9), the physics world and the tree binders.
#include "trees.h"

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "airplane.h"
#include "calculates.h"
#include "dlc.h"
#include "flares.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "vehicles.h"

tree_t* tree = nullptr;
int MAXTREES = 0;
int treelodalpha1 = 60, treelodalpha2 = 70;
// Stand-in until the options module defines the tree range: a weak definition, so the options'
// own one takes its place at link time.
__attribute__((weak)) int MAXTREESRANGE = 50;
int treestab[MAX_TREES_LIST];
int maxtreestab = 0;
int treescoltab[MAX_TREES_LIST];
int maxtreescoltab = 0;
int treemaxvbo = 0;
GLuint vbo_treevertex = 0, vbo_treetexture = 0;

namespace {

constexpr float kDeg = 0.017453292f;

TAV_PhysicRigid* s_boxes[MAX_TREE_BOXES];
int s_box_count = 0;
int s_call = 0;  // 1..6: the boxes are rebuilt on the sixth call
uint32_t s_near_fire = 0, s_far_fire = 0;

bool InGrid(int x, int z) { return pole && x >= 0 && x < POLE_SIZE && z >= 0 && z < POLE_SIZE; }

// The point the boxes gather round: the pilot on foot, else the flown aeroplane, else the
// helicopter's fuselage. False when none of them has a body.
bool ReferencePoint(float* p) {
  btRigidBody* body = nullptr;
  if (g_player_active && g_physic_player) body = g_physic_player->body;
  else if (g_heli_dlc.active && g_plane_object.body) body = g_plane_object.body->body;
  else if (g_helicopter.body) body = g_helicopter.body->body;
  if (!body) return false;
  const btVector3& o = body->getWorldTransform().getOrigin();
  p[0] = o.x();
  p[1] = o.y();
  p[2] = o.z();
  return true;
}

void AddBox(const tree_t& t) {
  if (!m_dynamicsWorld || s_box_count >= MAX_TREE_BOXES) return;
  const int slot = 6 + (t.kind & 3);
  const float h = 0.5f * (m_model[slot].box_max[1] - m_model[slot].box_min[1]);
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(t.x, t.y + h, t.z, 1.0f);
  TAV_PhysicRigid* box = new TAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.25f, h, 0.25f)), 0.0f, m);
  if (box->body) {
    box->body->setCollisionFlags(box->body->getCollisionFlags() | COLLISION_FLAG_RAY_IGNORE);
    if (auto* data = static_cast<tav_physic_user_data*>(box->body->getUserPointer())) data->debug_kind = 0;
  }
  s_boxes[s_box_count++] = box;
}

// Fire from a burning cell: close cells often, far ones five times a second.
void EmitFire(const tree_t& t, float cell_distance, bool near_due, bool far_due) {
  const bool close = cell_distance < 250.0f;
  if (close ? !near_due : !far_due) return;
  const int r7 = rand(), r6 = rand(), r5 = rand(), r4 = rand(), r3 = rand(), r2 = rand(), r1 = rand();
  const float size = close ? (r5 % 100) * 0.045f + 2.0f : (r5 % 100) * 0.035f + 1.5f;
  const float life = close ? static_cast<float>(r4 % 50 + 50) : static_cast<float>(r4 % 70 + 50);
  AddFlare(0, t.x + (r7 % 100) * 0.25f - 12.5f, t.y, t.z + (r6 % 100) * 0.25f - 12.5f, size, life,
           static_cast<float>(r3 % 360), static_cast<float>(-(r2 % 20) - 80), (r1 % 5) * 0.02f + 0.025f,
           1.0f, 1.0f);
}

GLuint* const kBuffers[2] = {&vbo_treevertex, &vbo_treetexture};

// Runs of consecutive billboards with the box they can cover (the programs widen each by its half
// width and sway the top a little): each pass draws only the runs inside its volume, the main
// view or a shadow cascade, instead of every billboard in range. Trees come in table order, so a
// run mostly holds neighbours.
struct BillboardRun {
  GLint first;
  float lo[3], hi[3];
};
std::vector<BillboardRun> s_runs;
constexpr int kRunTrees = 16;

void Upload(GLuint buffer, const float* data, size_t floats) {
  StreamArrayBuffer(buffer, data, floats * sizeof(float), GL_DYNAMIC_DRAW_ARB);
}

// One group of a tree model with its material's colour texture.
void DrawGroup(TAV_Ms3d_model* model, int group, int material) {
  if (!model || group >= model->GetNumGroups()) return;
  if (material < model->GetNumMaterials()) glBindTexture(GL_TEXTURE_2D, model->GetMaterial(material)->texture_id);
  model->RenderGeometryGroup(group);
}

// One pass over the close trees: a tree nearer than `reach` is drawn with one group of its
// kind's model (or of that model's first level of detail), placed through the matrix uniform.
void TreePass(int matrix_at, float reach, int group, bool lod) {
  for (int k = 0; k < maxtreestab; k++) {
    const tree_t& t = tree[treestab[k]];
    if (!(t.camera_distance < reach)) continue;
    TAV_Ms3d_model* model = &m_model[6 + (t.kind & 3)];
    if (lod) model = model->GetNumLods() > 0 ? model->GetLod(0) : nullptr;
    if (!model) continue;
    if (matrix_at >= 0) {
      glUniformMatrix4fv(matrix_at, 1, GL_FALSE, &t.shader_matrix.front.x);
      DrawGroup(model, group, group);
    } else {
      // Without the tree program the fixed pipeline places the model.
      glPushMatrix();
      glMultTransposeMatrixf(&t.shader_matrix.front.x);
      DrawGroup(model, group, group);
      glPopMatrix();
    }
  }
}

// Uniform uploads skip locations the current program does not have (and the stand-in binders,
// which leave no program current).
void Uniform1(int at, float v) {
  if (at >= 0) glUniform1f(at, v);
}
void Uniform2(int at, float a, float b) {
  if (at >= 0) glUniform2f(at, a, b);
}

// The shadow-pass tree programs' shared values.
void BlackTreeUniforms(int wind_at, int strength_at, int cam_at, int alpha1_at, int alpha_at, float alpha) {
  Uniform1(wind_at, windparam * 0.03f);
  Uniform1(strength_at, wind.speed * 0.08f);
  if (cam_at >= 0) glUniform3f(cam_at, cam.x, cam.y, cam.z);
  Uniform1(alpha1_at, static_cast<float>(treelodalpha1));
  Uniform2(alpha_at, alpha, 0.0f);
}

}  // namespace

dMatrix BuildTreeSMatrix(float x, float y, float z, float yaw, float pitch, float roll, float size) {
  dMatrix m = GetIdentityMatrix();
  m.front.x = size;
  m.up.y = size;
  m.right.z = size;
  m.posit = dVector(x, y, z, 1.0f);
  m = dYawMatrix(yaw * kDeg) * m;
  m = dPitchMatrix(pitch * kDeg) * m;
  m = dRollMatrix(roll * kDeg) * m;
  GetShaderMatrix(m);
  return m;
}

void GetShaderMatrix(dMatrix& m) {
  float* a = &m.front.x;
  for (int r = 0; r < 4; r++)
    for (int c = r + 1; c < 4; c++) {
      const float v = a[r * 4 + c];
      a[r * 4 + c] = a[c * 4 + r];
      a[c * 4 + r] = v;
    }
}

void GenTreesData() {
  GenArrayBuffers(kBuffers, 2);
}

void KillTreesData() {
  FreeTreeBoxes();
  KillArrayBuffers(kBuffers, 2);
  treemaxvbo = 0;
}

int TreeBoxCount() { return s_box_count; }

void FreeTreeBoxes() {
  for (int i = 0; i < s_box_count; i++) delete s_boxes[i];
  s_box_count = 0;
}

void UpdateTrees() {
  maxtreestab = 0;
  maxtreescoltab = 0;
  const bool near_due = static_cast<float>(g_timer - s_near_fire) > 10.0f * g_rt;
  const bool far_due = g_timer - s_far_fire > 200;
  if (near_due) s_near_fire = g_timer;
  if (far_due) s_far_fire = g_timer;
  s_call = s_call % 6 + 1;
  const bool rebuild = s_call == 6;
  float ref[3] = {0, 0, 0};
  bool have_ref = false;
  if (rebuild) {
    FreeTreeBoxes();
    have_ref = ReferencePoint(ref);
  }
  if (!tree || !pole) return;
  const float vx = vehicle[0].posit[0], vz = vehicle[0].posit[2];
  const float listed = static_cast<float>(treelodalpha2 + 120);
  for (int i = 0; i < MAXTREES; i++) {
    tree_t& t = tree[i];
    if (!t.present || !InGrid(t.cell_x, t.cell_z)) continue;
    const pole_cell_t& cell = pole[t.cell_x][t.cell_z];
    if (!cell.near) continue;
    if (cell.burning) EmitFire(t, cell.camera_distance, near_due, far_due);
    if (!t.generated || !(cell.camera_distance < listed)) continue;
    const dVector corner(POLE_CELL * t.cell_x, cell.height, POLE_CELL * t.cell_z, 1.0f);
    if (!g_Frustum.SphereInFrustum(corner, 30.0f)) continue;
    if (maxtreestab >= MAX_TREES_LIST) break;
    treestab[maxtreestab++] = i;
    const float cx = t.x - cam.x, cz = t.z - cam.z;
    t.camera_distance = sqrtf(cx * cx + cz * cz);
    const float ax = t.x - vx, az = t.z - vz;
    if (ax * ax + az * az < 50.0f * 50.0f && maxtreescoltab < MAX_TREES_LIST) treescoltab[maxtreescoltab++] = i;
    if (rebuild && have_ref && cell.camera_distance < static_cast<float>(treelodalpha1)) {
      const float rx = t.x - ref[0], rz = t.z - ref[2];
      if (rx * rx + rz * rz < 20.0f * 20.0f) AddBox(t);
    }
  }
}

void UpdateTreesVBO() {
  treemaxvbo = 0;
  s_runs.clear();
  if (!tree || !pole) return;
  const float range = 20.0f * static_cast<float>(MAXTREESRANGE);
  const float closest = static_cast<float>(treelodalpha2 - 80);
  const size_t room = static_cast<size_t>(8) * MAXTREESRANGE * MAXTREESRANGE;
  std::vector<float> vertex, texture;
  vertex.reserve(room * 16);
  texture.reserve(room * 12);
  size_t count = 0;
  for (int i = 0; i < MAXTREES && count < room; i++) {
    const tree_t& t = tree[i];
    if (!InGrid(t.cell_x, t.cell_z)) continue;
    const pole_cell_t& cell = pole[t.cell_x][t.cell_z];
    if (!(cell.camera_distance < range) || !t.present || !t.generated || !(cell.camera_distance > closest)) continue;
    const dVector corner(POLE_CELL * t.cell_x, cell.height, POLE_CELL * t.cell_z, 1.0f);
    if (!g_Frustum.SphereInFrustum(corner, 250.0f)) continue;
    const float f = fast_atan2f(cam.x - t.x, cam.z - t.z) - 180.0f + static_cast<float>(rand() % 10 - 5) * kDeg;
    const float s = kDeg * (fast_atan2f(lp[0] - t.x, lp[2] - t.z) - 180.0f);
    const float v[16] = {t.x, t.y, t.z, f, t.x, t.y, t.z, f, t.x, t.top, t.z, f, t.x, t.top, t.z, f};
    const float tc[12] = {t.u0, t.size, s, t.u1, t.size, s, t.u1, -t.size, s, t.u0, -t.size, s};
    vertex.insert(vertex.end(), v, v + 16);
    texture.insert(texture.end(), tc, tc + 12);
    if (count % kRunTrees == 0) s_runs.push_back({static_cast<GLint>(count * 4), {1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}});
    BillboardRun& run = s_runs.back();
    const float reach = std::fabs(t.size) + 0.5f;
    run.lo[0] = std::fmin(run.lo[0], t.x - reach);
    run.hi[0] = std::fmax(run.hi[0], t.x + reach);
    run.lo[1] = std::fmin(run.lo[1], std::fmin(t.y, t.top));
    run.hi[1] = std::fmax(run.hi[1], std::fmax(t.y, t.top));
    run.lo[2] = std::fmin(run.lo[2], t.z - reach);
    run.hi[2] = std::fmax(run.hi[2], t.z + reach);
    ++count;
  }
  treemaxvbo = static_cast<int>(count * 4);
  if (treemaxvbo < 1 || !vbo_treevertex || !glBufferDataARB) return;
  Upload(vbo_treevertex, vertex.data(), vertex.size());
  Upload(vbo_treetexture, texture.data(), texture.size());
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

namespace {

// With `cull`, only the runs inside the volume of the current GL projection and modelview (the
// boxes allow for the programs' widening and sway).
void DrawBillboards(bool cull) {
  static std::vector<GLint> firsts;
  static std::vector<GLsizei> counts;
  firsts.clear();
  counts.clear();
  if (cull) {
    TAV_Frustum volume;
    volume.UpdateFrustum();
    for (const BillboardRun& r : s_runs) {
      if (!volume.BoxInFrustum(r.lo[0], r.lo[1], r.lo[2], r.hi[0], r.hi[1], r.hi[2])) continue;
      const GLsizei n = std::min(kRunTrees * 4, treemaxvbo - r.first);
      if (!counts.empty() && firsts.back() + counts.back() == r.first) counts.back() += n;
      else {
        firsts.push_back(r.first);
        counts.push_back(n);
      }
    }
    if (firsts.empty()) return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_treevertex);
  glVertexPointer(4, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_treetexture);
  glTexCoordPointer(3, GL_FLOAT, 0, nullptr);
  if (cull) glMultiDrawArrays(GL_QUADS, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
  else glDrawArrays(GL_QUADS, 0, treemaxvbo);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

}  // namespace

void DrawTrees() {
  if (treemaxvbo < 1 || !vbo_treevertex) return;
  glPolygonOffset(-2.0f, -3.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glBindTexture(GL_TEXTURE_2D, terrainnormaltexture);
  glActiveTextureARB(GL_TEXTURE2_ARB);
  glBindTexture(GL_TEXTURE_2D, gTexture[104]);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, treesdecal);
  useTree();
  // Only the runs inside the view: the renderer shades every vertex it is handed, seen or not.
  DrawBillboards(true);
  glUseProgram(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
}

void DrawBTrees(float sh) {
  if (treemaxvbo < 1 || !vbo_treevertex) return;
  glBindTexture(GL_TEXTURE_2D, treesdecal);
  useBTree(sh);
  // The shadow pass draws into each cascade in turn: each takes only the billboards inside it.
  DrawBillboards(true);
  glUseProgram(0);
}

void DrawLodTrees2(bool black, bool shadow, float shadowPower) {
  if (!tree || maxtreestab < 1) return;
  glShadeModel(GL_FLAT);
  if (!black && !shadow) {
    glActiveTextureARB(GL_TEXTURE5_ARB);
    glBindTexture(GL_TEXTURE_2D, gTexture[104]);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    const float reach = static_cast<float>(treelodalpha1 + 20);
    const float alpha = static_cast<float>(treelodalpha1 + 10);
    useTreeBarkModel(windparam, shadowPower);
    Uniform1(g_shader_TreeBarkModel_alpha, alpha);
    TreePass(g_shader_TreeBarkModel_mat, reach, 0, false);
    glDisable(GL_CULL_FACE);
    useTreeModel(windparam, shadowPower);
    Uniform1(g_shader_TreeModel_alpha, alpha);
    TreePass(g_shader_TreeModel_mat, reach, 1, false);
  } else {
    // The occlusion pass draws as far as the main pass; the shadow pass a little farther with
    // the models' first level of detail.
    const float reach = static_cast<float>(shadow ? treelodalpha2 + 30 : treelodalpha1 + 20);
    const float alpha = static_cast<float>(shadow ? treelodalpha2 + 20 : treelodalpha1 + 10);
    glUseProgram(fx_btreebarkmodel);
    BlackTreeUniforms(g_shader_bTreeBarkModel_wind, g_shader_bTreeBarkModel_windstrength,
                      g_shader_bTreeBarkModel_cam, g_shader_bTreeBarkModel_treelodalpha1,
                      g_shader_bTreeBarkModel_alpha, alpha);
    TreePass(g_shader_bTreeBarkModel_mat, reach, 0, shadow);
    glDisable(GL_CULL_FACE);
    glUseProgram(fx_btreemodel);
    BlackTreeUniforms(g_shader_bTreeModel_wind, g_shader_bTreeModel_windstrength, g_shader_bTreeModel_cam,
                      g_shader_bTreeModel_treelodalpha1, g_shader_bTreeModel_alpha, alpha);
    const float d = wind.angle * kDeg;
    Uniform2(g_shader_bTreeModel_windrot, sinf(d), cosf(d));
    TreePass(g_shader_bTreeModel_mat, reach, 1, shadow);
  }
  glEnable(GL_CULL_FACE);
  glUseProgram(0);
  glShadeModel(GL_SMOOTH);
}
