// Map buildings: the instance and model tables, the placement file bdgs.ini, the buildings' bodies
// (static or dynamic by the model's mass), adding, removing and re-seating instances, the animated
// building models, and the drawing passes, each with its range, view and level-of-detail rules and
// its program. Leans on the physics layer, the terrain grid, the file helpers, the shader binders
// and the render module's model wrappers.
#include "buildings.h"

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TAV_Physic.h"
#include "flares.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"
#include "tav_sys.h"
#include "textfile.h"
#include "vehicles.h"

building_t building[MAX_BUILDINGS];
int MAXBUILDINGS = 0;
physic_building_t g_physic_building[MAX_BUILDINGS];
TAV_BuildingData g_building_data[MAX_BUILDING_MODELS];
int32_t g_building_joint_render_list_index[MAX_BUILDINGS];
int32_t g_building_joint_render_list_max = 0;

namespace {

// bdgs.ini: an int32 count, then per building an int32 model slot and 16 floats of matrix.
constexpr size_t kRecordBytes = 4 + 16 * sizeof(float);
static_assert(sizeof(dMatrix) == 16 * sizeof(float), "placement matrices are 16 floats");
// Collision code of a model that gives none: the triangle mesh.
constexpr int kDefaultCollision = 6;

}  // namespace

void BuildingFilePath(int map, char* out, size_t size) {
  snprintf(out, size, "gfx/maps/map%02d/bdgs.ini", map);
}

namespace {

// Why a placement file is refused, or null when its records can be taken.
const char* CheckBuildingRecords(const std::vector<unsigned char>& bytes, int32_t& count, int& bad) {
  bad = 0;
  if (bytes.size() < 4) return "bdgs.ini refused: no building count";
  memcpy(&count, bytes.data(), 4);
  bad = count;
  if (count < 0 || count > MAX_BUILDINGS) return "bdgs.ini refused: building count";
  if (bytes.size() < 4 + kRecordBytes * static_cast<size_t>(count))
    return "bdgs.ini refused: short file, buildings";
  for (int i = 0; i < count; i++) {
    int32_t type = 0;
    memcpy(&type, bytes.data() + 4 + kRecordBytes * i, 4);
    bad = type;
    if (type < 0 || type >= MAX_BUILDING_MODELS) return "bdgs.ini refused: model slot";
    // A body at an infinite or undefined place would poison the physics world.
    float m[16];
    memcpy(m, bytes.data() + 4 + kRecordBytes * i + 4, sizeof(m));
    bad = i;
    for (float v : m)
      if (!std::isfinite(v)) return "bdgs.ini refused: matrix not finite, building";
  }
  return nullptr;
}

// The last level generation refused its placement file.
bool s_map_file_refused = false;

}  // namespace

bool ReadBuildingFile(const char* path, bool* refused) {
  MAXBUILDINGS = 0;
  if (refused) *refused = false;
  std::vector<unsigned char> bytes;
  const size_t limit = 4 + kRecordBytes * MAX_BUILDINGS;
  bool cut = false;
  if (!ReadFileBounded(path, bytes, limit + 1, &cut)) {
    // Only a missing file means a map without buildings; one that is there but unreadable holds
    // buildings this table would not have.
    if (!path || !TAV_ExistFile(path)) return false;
    AddToLog("bdgs.ini refused: cannot be read");
    if (refused) *refused = true;
    return false;
  }
  int32_t count = 0;
  int bad = 0;
  if (const char* why = CheckBuildingRecords(bytes, count, bad)) {
    if (bytes.size() < 4) AddToLog(why);
    else AddToLog(why, bad);
    if (refused) *refused = true;
    return false;
  }
  for (int i = 0; i < count; i++) {
    const unsigned char* rec = bytes.data() + 4 + kRecordBytes * i;
    memcpy(&building[i].type, rec, 4);
    building[i].map_type = building[i].type;
    building[i].mission = 0;
    memcpy(&g_physic_building[i].matrix[0][0], rec + 4, sizeof(dMatrix));
    building[i].matrix = g_physic_building[i].matrix;
  }
  MAXBUILDINGS = count;
  return count > 0;
}

bool WriteBuildingFile(const char* path) {
  const int count = std::clamp(MAXBUILDINGS, 0, MAX_BUILDINGS);
  std::vector<unsigned char> bytes(4);
  int32_t n = 0;
  for (int i = 0; i < count; i++) {
    // A mission's buildings and types are not the map's.
    if (building[i].mission) continue;
    dMatrix m = g_physic_building[i].matrix;
    const TAV_PhysicRigid* body = g_physic_building[i].body;
    if (body && body->body) m = TAV_PhysicBodyGetMatrix(body->body);
    const size_t at = bytes.size();
    bytes.resize(at + kRecordBytes);
    memcpy(&bytes[at], &building[i].map_type, 4);
    memcpy(&bytes[at + 4], &m[0][0], sizeof(dMatrix));
    n++;
  }
  memcpy(bytes.data(), &n, 4);
  if (WriteFileReplacing(path, bytes.data(), bytes.size())) return true;
  AddToLog("no bdgs.ini");
  return false;
}

bool BuildingFileRefused() { return s_map_file_refused; }

void SetBuildingPlace(int i) {
  building_t& b = building[i];
  const dVector& p = g_physic_building[i].matrix.posit;
  b.used = 1;
  b.x = std::clamp(p.x, 50.0f, 12450.0f);
  b.y = p.y < 0.0f ? 0.0f : p.y;
  b.z = std::clamp(p.z, 50.0f, 12450.0f);
  b.cell_x = static_cast<int32_t>(b.x / POLE_CELL);
  b.cell_z = static_cast<int32_t>(b.z / POLE_CELL);
  // Until the first refresh of its cell, the distance from where the camera is now.
  b.camera_distance = std::sqrt((b.x - cam.x) * (b.x - cam.x) + (b.z - cam.z) * (b.z - cam.z));
}

void CreateBuildingBody(int i, int type, bool still) {
  physic_building_t& pb = g_physic_building[i];
  delete pb.body;
  pb.body = nullptr;
  if (!m_dynamicsWorld || type < 0 || type >= MAX_BUILDING_MODELS) return;
  const TAV_BuildingData& data = g_building_data[type];
  // A model without its own values keeps the record's old ones and gets a static mesh body.
  float mass = 0.0f;
  if (data.mass > 0.0f && !still) {
    mass = data.mass;
    pb.mass = mass;
  }
  int code = kDefaultCollision;
  if (data.collision >= 0) {
    code = data.collision;
    pb.collision = code;
  }
  pb.body = new TAV_PhysicRigid(m_dynamicsWorld, &b_model[type], mass, code, pb.matrix);
  if (!pb.body->body) return;
  pb.body->body->setLinearVelocity(btVector3(0, 0, 0));
  pb.body->body->setAngularVelocity(btVector3(0, 0, 0));
  auto* user = static_cast<tav_physic_user_data*>(pb.body->body->getUserPointer());
  if (user) user->debug_kind = 0;
}

void RebuildBuildingJointList() {
  g_building_joint_render_list_max = 0;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    const int t = building[i].type;
    if (t >= 0 && t < MAX_BUILDING_MODELS && g_building_data[t].joint_flare.count > 0)
      g_building_joint_render_list_index[g_building_joint_render_list_max++] = i;
  }
}

namespace {

// Flattens the ground of the 3 x 3 cells around a building to its own cell's height; the map's
// rim and the lowlands (10 and below) are left alone.
void LevelGroundUnder(const building_t& b) {
  if (!pole || b.cell_x < 0 || b.cell_x >= POLE_SIZE || b.cell_z < 0 || b.cell_z >= POLE_SIZE)
    return;
  const float h = pole[b.cell_x][b.cell_z].height;
  for (int r = b.cell_x - 1; r <= b.cell_x + 1; r++)
    for (int c = b.cell_z - 1; c <= b.cell_z + 1; c++)
      if (r >= 3 && r <= 498 && c >= 3 && c <= 498 && pole[r][c].height > 10.0f)
        pole[r][c].height = h;
  pole[b.cell_x][b.cell_z].building = 1;
}

// The centre of a building's model box at its placement (turns ignored).
dVector BoxCentre(int i) {
  const TAV_Ms3d_model& m = b_model[building[i].type];
  const dVector& p = g_physic_building[i].matrix.posit;
  return dVector(p.x + 0.5f * (m.box_min[0] + m.box_max[0]), p.y + 0.5f * (m.box_min[1] + m.box_max[1]),
                 p.z + 0.5f * (m.box_min[2] + m.box_max[2]), 1.0f);
}

// A movable building whose centre lies inside the box of a movable building placed before it:
// such a pile (a damaged or hostile bdgs.ini) would cost the physics step seconds and gigabytes.
bool OverlapsAMovableOne(int i, const std::vector<int>& movable) {
  const dVector c = BoxCentre(i);
  for (int j : movable) {
    const TAV_Ms3d_model& m = b_model[building[j].type];
    const dVector o = BoxCentre(j);
    if (std::fabs(c.x - o.x) < 0.5f * (m.box_max[0] - m.box_min[0]) &&
        std::fabs(c.y - o.y) < 0.5f * (m.box_max[1] - m.box_min[1]) &&
        std::fabs(c.z - o.z) < 0.5f * (m.box_max[2] - m.box_min[2]))
      return true;
  }
  return false;
}

}  // namespace

void PlaceMapBuildings(int map) {
  char path[64];
  BuildingFilePath(map, path, sizeof(path));
  ReadBuildingFile(path, &s_map_file_refused);
  if (devmode) {
    bool used[MAX_BUILDING_MODELS] = {};
    for (int i = 0; i < MAXBUILDINGS; i++) used[building[i].type] = true;
    for (int t = 0; t < MAX_BUILDING_MODELS; t++) {
      if (!used[t]) continue;
      char line[32];
      snprintf(line, sizeof(line), "%s %d", " ", t);
      AddToLog(line);
    }
  }
  AddToLog("deleting previous physics buildings");
  for (physic_building_t& pb : g_physic_building) {
    delete pb.body;
    pb.body = nullptr;
  }
  AddToLog("buildings on level: ", MAXBUILDINGS);
  g_building_joint_render_list_max = 0;
  std::vector<int> movable;
  int stilled = 0;
  for (int i = 0; i < MAXBUILDINGS; i++) {
    const int type = building[i].type;
    if (devmode) AddToLog("adding physics for building: ", type);
    SetBuildingPlace(i);
    LevelGroundUnder(building[i]);
    if (g_building_data[type].joint_flare.count > 0)
      g_building_joint_render_list_index[g_building_joint_render_list_max++] = i;
    bool still = false;
    if (g_building_data[type].mass > 0.0f) {
      still = OverlapsAMovableOne(i, movable);
      if (still)
        stilled++;
      else
        movable.push_back(i);
    }
    CreateBuildingBody(i, type, still);
  }
  if (stilled > 0) AddToLog("bdgs.ini: movable buildings placed inside others, kept still:", stilled);
}

bool AddBuildingAt(int model, const dMatrix& placement) {
  if (model < 0 || model >= MAX_BUILDING_MODELS || MAXBUILDINGS >= MAX_BUILDINGS) return false;
  building[MAXBUILDINGS].type = model;
  building[MAXBUILDINGS].map_type = model;
  building[MAXBUILDINGS].mission = 0;
  building[MAXBUILDINGS].matrix = placement;
  building[MAXBUILDINGS].used = 1;
  g_physic_building[MAXBUILDINGS].mass = 0.0f;
  g_physic_building[MAXBUILDINGS].collision = -1;
  g_physic_building[MAXBUILDINGS].matrix = placement;
  g_physic_building[MAXBUILDINGS].body = nullptr;
  SetBuildingPlace(MAXBUILDINGS);
  const building_t& b = building[MAXBUILDINGS];
  if (pole) pole[b.cell_x][b.cell_z].building = 1;
  CreateBuildingBody(MAXBUILDINGS, model);
  MAXBUILDINGS++;
  return true;
}

bool RemoveBuildingAt(int index) {
  if (index < 0 || index >= MAXBUILDINGS || MAXBUILDINGS <= 0) return false;
  delete g_physic_building[index].body;
  g_physic_building[index].body = nullptr;
  for (int i = index; i + 1 < MAXBUILDINGS; i++) {
    building[i] = building[i + 1];
    g_physic_building[i] = g_physic_building[i + 1];
    g_physic_building[i + 1].body = nullptr;
  }
  building[MAXBUILDINGS - 1].used = 0;
  building[MAXBUILDINGS - 1].mission = 0;
  MAXBUILDINGS--;
  return true;
}

int RemoveMissionBuildings() {
  int removed = 0;
  // From the end down, so that each reference fix-up sees the indices of the table as it is.
  for (int i = std::min(MAXBUILDINGS, MAX_BUILDINGS) - 1; i >= 0; i--) {
    if (!building[i].mission || !RemoveBuildingAt(i)) continue;
    MissionBuildingRemoved(i);
    removed++;
  }
  if (removed > 0) RebuildBuildingJointList();
  return removed;
}

GLuint ModelFirstUnit4Texture(const TAV_Ms3d_model& model) {
  return model.num_materials > 0 && model.materials ? model.materials[0].texture_unit4_id : 0;
}

int LodForDistance(float distance, int lods) {
  if (lods < 1 || !(distance >= 0.0f)) return -1;
  const float steps = distance / 50.0f;
  const int step = steps >= static_cast<float>(lods) ? lods : static_cast<int>(steps);
  return step - 1;
}

void UpdateModels() {
  const int last = std::clamp(g_last_buildind_index, 0, MAX_BUILDING_MODELS);
  for (int i = 0; i < last; i++) {
    TAV_Ms3d_model& model = b_model[i];
    if (!model.IsAnimation()) continue;
    model.UpdateAnimation(g_building_data[i].anim_speed);
    model.UpdateAnimationData();
    // The coarser models move with the full one, frame for frame.
    for (int k = 0; k < model.GetNumLods(); k++) {
      TAV_Ms3d_model* lod = model.GetLod(k);
      if (!lod || !lod->IsAnimation()) continue;
      lod->SetFrame(model.GetCurrentFrame());
      lod->UpdateAnimationData();
    }
  }
}

void UpdateBuildings() {
  if (!pole) return;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    building_t& b = building[i];
    if (b.cell_x < 0 || b.cell_x >= POLE_SIZE || b.cell_z < 0 || b.cell_z >= POLE_SIZE) continue;
    if (!pole[b.cell_x][b.cell_z].near) continue;  // far buildings keep their last distance
    const TAV_PhysicRigid* rigid = g_physic_building[i].body;
    const btRigidBody* body = rigid ? rigid->body : nullptr;
    const TAV_BuildingData& data = g_building_data[b.type];
    dVector smoke;
    if (body && data.smoke_joint >= 0 &&
        TAV_PhysicBodyGetJointPosition(const_cast<btRigidBody*>(body), data.smoke_joint, smoke)) {
      const int r1 = TAV_Rand(), r2 = TAV_Rand(), r3 = TAV_Rand(), r4 = TAV_Rand();
      AddFlare(data.smoke_type, smoke.x, smoke.y, smoke.z, (r4 % 100) * 0.0065f + 0.65f,
               static_cast<float>(r3 % 50 + 150), static_cast<float>(r2 % 360), -90.0f,
               (r1 % 10) * 0.0025f + 0.035f, 1.0f, 1.0f);
    }
    float x = b.x, z = b.z;
    if (body && data.mass > 0.0f) {
      const btVector3& p = body->getWorldTransform().getOrigin();
      x = p.x();
      z = p.z();
    }
    b.camera_distance = std::sqrt((x - cam.x) * (x - cam.x) + (z - cam.z) * (z - cam.z));
  }
}

int allbuildingcount = 0;
float returnmodelviewb[16];

float FastInvert4bd(const float* m) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) returnmodelviewb[c * 4 + r] = m[r * 4 + c];
  return returnmodelviewb[15];
}

namespace {

// A building a pass draws: its placement now and the geometry level for its distance.
struct Visible {
  dMatrix matrix;
  int lod;
};

// Building i when it lies within range factor times its model's reach and in view; bodyOnly
// passes skip buildings without a body.
bool VisibleBuilding(int i, float range, bool bodyOnly, Visible& out) {
  const building_t& b = building[i];
  if (b.type < 0 || b.type >= MAX_BUILDING_MODELS) return false;
  TAV_Ms3d_model& model = b_model[b.type];
  if (model.GetNumTriangles() == 0 || !(model.radius_origin * range > b.camera_distance))
    return false;
  const TAV_PhysicRigid* body = g_physic_building[i].body;
  if (bodyOnly && (!body || !body->body)) return false;
  out.matrix =
      body && body->body ? TAV_PhysicBodyGetMatrix(body->body) : g_physic_building[i].matrix;
  if (!isFrustum(&model, out.matrix)) return false;
  out.lod = LodForDistance(b.camera_distance, model.GetNumLods());
  return true;
}

// Material 0's "#TextureUnit4" texture on unit 1 (when asked) and its colour texture on unit 0.
void BindBuildingTextures(int type, bool unit4) {
  if (unit4) BindTextureUnit(1, ModelFirstUnit4Texture(b_model[type]));
  BindTextureUnit(0, ModelFirstTexture(b_model[type]));
}

// The GL matrix stack carries the placement (programs that read the fixed-function transform).
void DrawOnStack(int type, int lod, const dMatrix& m) {
  glPushMatrix();
  glMultMatrixf(&m.front.x);
  RenderBuildingGeometry(type, lod);
  glPopMatrix();
}

// Per-building uniforms of the pass's program (none while the program is missing).
void SetPlacement(GLuint program, int location, const dMatrix& m, int alphaLocation,
                  bool alphaZero) {
  if (!program) return;
  glUniformMatrix4fv(location, 1, GL_TRUE, &m.front.x);
  glUniform1f(alphaLocation, alphaZero ? 1.0f : 0.0f);
}

}  // namespace

void DrawBuildings(float shadowPower) {
  allbuildingcount = 0;
  glPolygonOffset(-3.0f, -3.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  BindTextureUnit(8, GFXDETAILS < 1 ? gTexture[93] : reflections);
  BindTextureUnit(7, gTexture[136]);
  BindTextureUnit(5, gTexture[129]);
  BindTextureUnit(3, gTexture[104]);
  BindTextureUnit(2, gTexture[35]);
  dMatrix local = GetIdentityMatrix();
  useBuilding(&local.front.x, shadowPower, false);
  const GLuint program = BuildingProgram();
  const int placement = VariantUniform(program, fx_building, g_shader_Building_modelview, "modelview");
  const int alpha_zero = VariantUniform(program, fx_building, g_shader_Building_alphazero, "alphazero");
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    Visible v;
    if (!VisibleBuilding(i, 75.0f, false, v)) continue;
    const int type = building[i].type;
    BindBuildingTextures(type, true);
    SetPlacement(program, placement, v.matrix, alpha_zero, g_building_data[type].alpha_zero);
    RenderBuildingGeometry(type, v.lod);
    allbuildingcount++;
  }
  glUseProgram(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.0f, 0.0f);
  glActiveTexture(GL_TEXTURE0);
}

void DrawBuildingsSimple(float roty) {
  allbuildingcount = 0;
  useSBuilding(roty);
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    Visible v;
    if (!VisibleBuilding(i, 20.0f, false, v)) continue;
    const int type = building[i].type;
    BindBuildingTextures(type, true);
    SetPlacement(fx_sbuilding, g_shader_sBuilding_modelview, v.matrix,
                 g_shader_sBuilding_alphazero, g_building_data[type].alpha_zero);
    // Reflections need no detail: always the coarsest model.
    RenderBuildingGeometry(type, b_model[type].GetNumLods() - 1);
    allbuildingcount++;
  }
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

namespace {

// A pass whose program takes the placement from the GL matrix stack.
void DrawStackPass(bool bodyOnly, bool unit4) {
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    Visible v;
    if (!VisibleBuilding(i, 20.0f, bodyOnly, v)) continue;
    BindBuildingTextures(building[i].type, unit4);
    DrawOnStack(building[i].type, v.lod, v.matrix);
  }
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void DrawBuildingsNormal() {
  useBNormal();
  DrawStackPass(false, true);
}

void DrawBuildingsSSAO() {
  useNormalDepthAlpha();
  DrawStackPass(true, false);
}

void DrawBuildingsBlack() {
  if (!fx_bbuilding) return;
  // Models whose colour map is never cut take the program without the lookup and the discard.
  const GLuint programs[2] = {fx_bbuilding_solid && fx_bbuilding_solid != FallbackProgram()
                                  ? fx_bbuilding_solid
                                  : fx_bbuilding,
                              fx_bbuilding};
  GLint modelview[2], alphazero[2];
  for (int k = 0; k < 2; k++) {
    modelview[k] = glGetUniformLocation(programs[k], "modelview");
    alphazero[k] = glGetUniformLocation(programs[k], "alphazero");
  }
  GLuint current = 0;
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    if (building[i].camera_distance >= 450.0f) continue;
    Visible v;
    if (!VisibleBuilding(i, 20.0f, true, v)) continue;
    const int type = building[i].type;
    const int k = g_building_data[type].alpha_zero ? 1 : 0;
    if (programs[k] != current) glUseProgram(current = programs[k]);
    BindBuildingTextures(type, false);
    SetPlacement(programs[k], modelview[k], v.matrix, alphazero[k], g_building_data[type].alpha_zero);
    RenderBuildingGeometry(type, v.lod);
  }
  glUseProgram(0);
}

namespace {

// Puts building i's body at height y (its other placement values kept).
void SeatBuilding(int i, float y) {
  btRigidBody* body = g_physic_building[i].body ? g_physic_building[i].body->body : nullptr;
  if (!body) return;
  dMatrix m = TAV_PhysicBodyGetMatrix(body);
  m.posit.y = y < 0.0f ? 0.0f : y;
  TAV_PhysicBodySetMatrix(body, m);
}

// How far a dynamic model's lowest point lies below its origin (static models sit on theirs).
float GroundOffset(int i) {
  const int type = building[i].type;
  if (type < 0 || type >= MAX_BUILDING_MODELS || !(g_building_data[type].mass > 0.0f)) return 0.0f;
  return b_model[type].box_min[1];
}

bool InTable(int i) { return i >= 0 && i < MAXBUILDINGS && i < MAX_BUILDINGS; }

}  // namespace

void BuildingToRayCast(int i) {
  if (!InTable(i) || !m_dynamicsWorld) return;
  btRigidBody* body = g_physic_building[i].body ? g_physic_building[i].body->body : nullptr;
  if (!body) return;
  const dVector p = TAV_PhysicBodyGetMatrix(body).posit;
  btVector3 point, normal;
  if (!TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(p.x, p.y + 1.0f, p.z),
                            btVector3(p.x, p.y - 1000.0f, p.z),
                            COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, body, point, normal))
    return;
  SeatBuilding(i, point.y() - GroundOffset(i));
}

void BuildingToRayCast() {
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) BuildingToRayCast(i);
}

void BuildingToLand(int i) {
  if (!InTable(i)) return;
  SeatBuilding(i, GetLandHeight(building[i].x, building[i].z) - GroundOffset(i));
}

void BuildingToLand() {
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) BuildingToLand(i);
}
