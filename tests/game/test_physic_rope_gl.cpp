// Rope drawing in an OpenGL context, read back through feedback: the rope pieces of a hooked
// load run from the attach point and the four sling joints to the hook point and follow the
// bodies as they move; the hook-up ring is opaque at 40 units, half transparent at 50 and gone at
// 60, under a full fade and while paused; in the cockpit view nothing is drawn in the world and
// the guidance display takes the marker; the guidance display draws in the 2-D overlay.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "mission_kit.h"
#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "buildings.h"
#include "gl_env.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "physic_world.h"
#include "tav_gl.h"
#include "startup.h"
#include "vehicles.h"
#include "TAV_Ms3d_model.h"
#include "loading.h"
#include "missions_actors.h"

namespace {

constexpr int kLoadType = 9;

struct Vertex {
  float x, y;  // world units (the test's projection maps -64..64 onto the window)
  float alpha;
};

// Every polygon vertex of draw(), with its colour's alpha.
template <class F>
std::vector<Vertex> Feedback(F draw, bool world_units = true) {
  std::vector<GLfloat> buffer(1 << 18);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<Vertex> out;
  EXPECT_GE(n, 0) << "feedback buffer overflow";
  const int stride = 7;  // x, y, z, r, g, b, a
  for (GLint i = 0; i < n;) {
    const GLfloat token = buffer[size_t(i++)];
    int count = 0;
    if (token == GL_POLYGON_TOKEN) {
      count = int(buffer[size_t(i++)]);
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      count = 2;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
               token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      count = 1;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i++;
      continue;
    } else {
      ADD_FAILURE() << "unknown feedback token " << token;
      break;
    }
    for (int k = 0; k < count; k++, i += stride) {
      const float* v = &buffer[size_t(i)];
      if (world_units)
        out.push_back({(v[0] - 128.0f) / 2.0f, (v[1] - 128.0f) / 2.0f, v[6]});
      else
        out.push_back({v[0], v[1], v[6]});
    }
  }
  return out;
}

float SegmentDistance(const Vertex& p, const dVector& a, const dVector& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

ms3dtest::Model BoxWithJoints(const float lo[3], const float hi[3],
                              const std::vector<std::pair<const char*, dVector>>& joints,
                              const char* comment_on_last) {
  ms3dtest::Model m = tavtest::BoxModel(lo, hi, "box");
  m.joints.clear();
  for (auto& j : joints) {
    ms3dtest::Joint joint;
    joint.name = j.first;
    joint.pos[0] = j.second.x;
    joint.pos[1] = j.second.y;
    joint.pos[2] = j.second.z;
    m.joints.push_back(joint);
  }
  if (comment_on_last) {
    m.comments = true;
    m.joint_comments.push_back({int(joints.size()) - 1, comment_on_last, {}});
  }
  for (auto& v : m.vertices) v.bone = 0;
  return m;
}

class RopeDraw : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    if (!g_quadratic) {
      g_quadratic = gluNewQuadric();
      gluQuadricTexture(g_quadratic, GL_TRUE);
    }

    const float hlo[3] = {-1, -0.5f, -2}, hhi[3] = {1, 0.5f, 2};
    ASSERT_TRUE(tavtest::LoadModel(
        m_model[0],
        BoxWithJoints(hlo, hhi, {{"body", dVector(0, 0, 0, 1)}, {"hook", dVector(0, -0.5f, 0, 1)}},
                      "#stuff_rope"),
        "gl_heli.ms3d"));
    g_helicopter.source_model = &m_model[0];
    g_helicopter.body =
        new TAV_PhysicRigid(m_dynamicsWorld, &m_model[0], 0.0f, TAV_PHYSIC_BOX, tavtest::At(0, 40, 0));
    SetRopeLen(12.0f);
    SetRope(ROPE_ATTACH_CARGO);

    const float llo[3] = {-2, -1, -1}, lhi[3] = {2, 1, 1};
    ASSERT_TRUE(tavtest::LoadModel(b_model[kLoadType],
                                   BoxWithJoints(llo, lhi,
                                                 {{"hook", dVector(0, 1, 0, 1)},
                                                  {"s1", dVector(-2, 1, -1, 1)},
                                                  {"s2", dVector(2, 1, -1, 1)},
                                                  {"s3", dVector(2, 1, 1, 1)},
                                                  {"s4", dVector(-2, 1, 1, 1)}},
                                                 nullptr),
                                   "gl_load.ms3d"));
    g_building_data[kLoadType].mass = 20.0f;
    MAXBUILDINGS = 1;
    building[0].type = kLoadType;
    g_physic_building[0].mass = 20.0f;
    g_physic_building[0].body = new TAV_PhysicRigid(m_dynamicsWorld, &b_model[kLoadType], 20.0f,
                                                    TAV_PHYSIC_BOX, tavtest::At(0, 26.5f, 0));
    tavtest::MissionClear();
    tavtest::MissionParts(1);
    g_mission.part[0].target_max = 1;
    g_mission.part[0].target[0].target_object_index = 0;
    g_mission_in_progress = true;
    g_player_active = false;
    g_camera_mode = 1;
    g_pause = false;
    g_game_fade = 0.0f;
    g_rt = 1.0f;
    GameFadeClear();

    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-64, 64, -64, 64, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
  }

  void TearDown() override {
    if (!world_) return;
    RopeDelete();
    delete g_physic_building[0].body;
    g_physic_building[0].body = nullptr;
    MAXBUILDINGS = 0;
    delete g_helicopter.body;
    g_helicopter.body = nullptr;
    g_helicopter.source_model = nullptr;
    g_helicopter.rope_joint_index = -1;
    tavtest::MissionClear();
    g_mission_in_progress = false;
    m_dynamicsWorld = nullptr;
    world_.reset();
    m_model[0].Unload(0);
    b_model[kLoadType].Unload(0);
    GameFadeClear();
  }

  btRigidBody* Load() { return g_physic_building[0].body->body; }
  void MoveHelicopter(float x, float y, float z) {
    TAV_PhysicBodySetMatrix(g_helicopter.body->body, tavtest::At(x, y, z));
  }
  // The pieces the drawing must follow: the slings from joints 1..4 and the main rope from the
  // attach point, all to the hook joint 0.
  std::vector<std::pair<dVector, dVector>> Pieces() {
    dVector j[5];
    for (int i = 0; i < 5; i++) EXPECT_TRUE(TAV_PhysicBodyGetJointPosition(Load(), i, j[i]));
    dVector a;
    float p[3];
    EXPECT_TRUE(m_model[0].GetJointStaticPosition(g_helicopter.rope_joint_index, p));
    a = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).TransformVector(dVector(p[0], p[1], p[2], 1));
    std::vector<std::pair<dVector, dVector>> out;
    for (int i = 1; i < 5; i++) out.push_back({j[i], j[0]});
    out.push_back({a, j[0]});
    return out;
  }
  void ExpectRopeFollows() {
    const auto pieces = Pieces();
    const auto verts = Feedback([] { RopeRender(); });
    ASSERT_FALSE(verts.empty());
    std::vector<int> near_end(pieces.size(), 0), near_start(pieces.size(), 0);
    for (const Vertex& v : verts) {
      float best = 1e9f;
      for (size_t k = 0; k < pieces.size(); k++) {
        const float d = SegmentDistance(v, pieces[k].first, pieces[k].second);
        best = std::min(best, d);
        if (d >= 0.1f) continue;
        // Pieces that overlap in this projection share the vertex.
        if (std::hypot(v.x - pieces[k].first.x, v.y - pieces[k].first.y) < 0.1f) near_start[k]++;
        if (std::hypot(v.x - pieces[k].second.x, v.y - pieces[k].second.y) < 0.1f) near_end[k]++;
      }
      EXPECT_LT(best, 0.1f) << "vertex " << v.x << "," << v.y << " off every rope piece";
    }
    for (size_t k = 0; k < pieces.size(); k++) {
      EXPECT_GT(near_start[k], 0) << "piece " << k;
      EXPECT_GT(near_end[k], 0) << "piece " << k;
    }
  }
  // Alphas of what the markers draw with the attach point d units straight above the hook point.
  std::vector<Vertex> MarkersAt(float d) {
    TAV_PhysicBodySetMatrix(Load(), tavtest::At(0.0f, -40.0f, 0.0f));  // all in view
    MoveHelicopter(0.0f, -40.0f + 1.0f + 0.5f + d, 0.0f);
    return Feedback([] { RopeRender(); });
  }

  std::unique_ptr<tavtest::PhysicWorld> world_;
};

TEST_F(RopeDraw, RopePiecesFollowTheBodies) {
  g_heli_rope_connect_zone = 0;
  RopeFadeAction(GAME_FADE_ACTION_ROPE_CONNECT);
  ASSERT_NE(g_physic_target_rope_joint, nullptr);
  for (int i = 0; i < 60; i++) world_->Frame();
  ExpectRopeFollows();
  // The helicopter moves away sideways; the load swings after it.
  MoveHelicopter(8.0f, 45.0f, 0.0f);
  for (int i = 0; i < 30; i++) world_->Frame();
  ExpectRopeFollows();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RopeDraw, MarkerAlphaFadesFrom40To60Units) {
  struct Case {
    float d;
    float alpha;  // the ring's alpha, -1 nothing drawn
  };
  const Case cases[] = {{30.0f, 1.0f}, {40.0f, 1.0f}, {50.0f, 0.5f}, {55.0f, 0.25f},
                        {60.05f, -1.0f}, {70.0f, -1.0f}};
  for (const Case& c : cases) {
    const auto verts = MarkersAt(c.d);
    if (c.alpha < 0) {
      EXPECT_TRUE(verts.empty()) << c.d;
      continue;
    }
    ASSERT_FALSE(verts.empty()) << c.d;
    float top = 0.0f;
    for (const Vertex& v : verts) top = std::max(top, v.alpha);
    EXPECT_NEAR(top, c.alpha, 0.01f) << c.d;
  }
  // A full fade or a pause hides them.
  g_game_fade = 1.0f;
  EXPECT_TRUE(MarkersAt(30.0f).empty());
  g_game_fade = 0.0f;
  g_pause = true;
  EXPECT_TRUE(MarkersAt(30.0f).empty());
  g_pause = false;
  // The ring lies half a rope length under the attach point.
  const auto verts = MarkersAt(30.0f);
  float lowest = 1e9f, highest = -1e9f;
  for (const Vertex& v : verts) lowest = std::min(lowest, v.y), highest = std::max(highest, v.y);
  const float attach = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit.y - 0.5f;
  EXPECT_NEAR(lowest, attach - 6.0f, 0.05f);
  EXPECT_NEAR(highest, attach - 6.0f, 0.05f);
}

TEST_F(RopeDraw, CockpitViewHandsTheMarkerToTheGuidanceDisplay) {
  g_camera_mode = 2;
  const auto world_verts = MarkersAt(30.0f);
  EXPECT_TRUE(world_verts.empty());
  EXPECT_TRUE(g_cockpit_rope_connect);
  EXPECT_EQ(g_cocpit_rope_connect_type, -1);
  const dVector hook = TAV_PhysicBodyGetMatrix(Load()).posit;
  EXPECT_NEAR(memjposit.y, hook.y + 1.0f, 1e-3);
  EXPECT_NEAR(memposit.y - memjposit.y, 30.0f, 1e-3);

  // The display in the 2-D overlay: its ring sits at 0.3 x width, 0.15 x height.
  const auto saved_w = scwidth, saved_h = scheight;
  scwidth = tavtest::kGlWindowWidth;
  scheight = tavtest::kGlWindowHeight;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, scwidth, 0, scheight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const auto hud = Feedback([] { RopeConnectionHUD(); }, false);
  ASSERT_FALSE(hud.empty());
  float sx = 0, sy = 0;
  for (const Vertex& v : hud) sx += v.x, sy += v.y;
  // The ring dominates the vertices: its centre is the display's origin.
  EXPECT_NEAR(sx / hud.size(), 0.3f * scwidth, 3.0f);
  EXPECT_NEAR(sy / hud.size(), 0.15f * scheight, 6.0f);
  // Out of reach: nothing.
  memposit.y = memjposit.y + 70.0f;
  EXPECT_TRUE(Feedback([] { RopeConnectionHUD(); }, false).empty());
  scwidth = saved_w;
  scheight = saved_h;
  g_camera_mode = 1;
}

TEST_F(RopeDraw, HoistRopeWithTheRescuerAndTheBuildingSlings) {
  const float lo[3] = {-0.3f, 0, -0.3f}, hi[3] = {0.3f, 1.8f, 0.3f};
  ASSERT_TRUE(tavtest::LoadModel(g_actor_source[0], tavtest::BoxModel(lo, hi, "man"), "gl_man.ms3d"));
  g_mission.part[0].actor_hero_index = 0;
  g_mission_in_progress = false;  // no markers, no slings: the hoist alone
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_DOWN);
  ASSERT_NE(g_physic_rope_alt, nullptr);
  ASSERT_TRUE(g_helicopter.rescuer.in_world);
  g_helicopter.hoist_len = 4.0f;
  for (int i = 0; i < 30; i++) world_->Frame();

  const dMatrix b = TAV_PhysicBodyGetMatrix(g_physic_rope_alt->body);
  float p[3];
  ASSERT_TRUE(m_model[0].GetJointStaticPosition(g_helicopter.rope_joint_index, p));
  const dVector a =
      TAV_PhysicBodyGetMatrix(g_helicopter.body->body).TransformVector(dVector(p[0], p[1], p[2], 1));
  const float k = 6.0f - (4.0f + 2.0f);  // L / 2 - (hoist + 2)
  const dVector end(b.posit.x + b.up.x * k, b.posit.y + b.up.y * k, b.posit.z + b.up.z * k, 1);
  const dVector man(b.posit.x + b.up.x * (4.0f - 4.0f) - b.right.x * 0.3f,
                    b.posit.y + b.up.y * (4.0f - 4.0f) - b.right.y * 0.3f, 0, 1);
  const auto verts = Feedback([] { RopeRender(); });
  int rope_top = 0, rope_end = 0, figure = 0;
  for (const Vertex& v : verts) {
    if (std::hypot(v.x - a.x, v.y - a.y) < 0.1f) rope_top++;
    if (std::hypot(v.x - end.x, v.y - end.y) < 0.1f) rope_end++;
    // The rescuer's box model hangs from the point L / 2 - 2 - hoist above the box centre.
    if (std::fabs(v.x - man.x) < 0.5f && v.y > man.y - 0.1f && v.y < man.y + 1.9f) figure++;
  }
  EXPECT_GT(rope_top, 0);
  EXPECT_GT(rope_end, 0);
  EXPECT_GT(figure, 0);
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_UP);
  g_actor_source[0].Unload(0);

  // The slings of one building, whatever hangs on the rope; nothing for a bad index.
  EXPECT_FALSE(Feedback([] { RenderBuildingRope(0, 0.1f, 4.0f); }).empty());
  EXPECT_TRUE(Feedback([] { RenderBuildingRope(1, 0.1f, 4.0f); }).empty());
  EXPECT_TRUE(Feedback([] { RenderBuildingRope(-1, 0.1f, 4.0f); }).empty());
}

TEST_F(RopeDraw, RopeModelAndChainFromTheGamesContent) {
  const bool own_manager = !TAV_TextureManager;
  if (own_manager) {
    ASSERT_TRUE(TAV_InitTextureManager());
  }
  RopeInit();  // models/rope2/rope.ms3d and models/rope2/rope_ragdoll.ini
  ASSERT_NE(g_rope.definition, nullptr);
  EXPECT_GT(g_rope.definition->count, 0);
  ASSERT_GT(g_rope.model.GetNumMaterials(), 0);
  EXPECT_NE(g_rope.model.GetMaterial(0)->texture_id, 0u);

  // The chained rope nothing in play builds: it hangs under the fuselage and is drawn.
  RopeCreate(0, tavtest::At(0.0f, 38.0f, 0.0f));
  ASSERT_NE(g_rope.ragdoll, nullptr);
  EXPECT_GT(g_rope.ragdoll->GetBoneCount(), 0);
  ASSERT_NE(g_helicopter.rope_constraint, nullptr);
  for (int i = 0; i < 30; i++) {
    world_->Frame();
    RopeUpdate();
  }
  EXPECT_FALSE(Feedback([] { RopeRender(); }).empty());
  RopeDelete();
  EXPECT_EQ(g_rope.ragdoll, nullptr);
  EXPECT_EQ(g_helicopter.rope_constraint, nullptr);
  RopeFree();
  EXPECT_EQ(g_rope.definition, nullptr);
  EXPECT_EQ(g_rope.model.GetNumVertices(), 0u);
  EXPECT_EQ(m_dynamicsWorld->getNumConstraints(), 0);
  if (own_manager) TAV_FreeTextureManager();
}

// What the overlays drawn after the rope (the minimap, the instruments) take as given: the
// hoist's drawing with the game's rescuer and disk models, and a hoisted person's markers, leaves
// culling off, no buffer bound, units, program and matrix mode as they were and the texture
// matrices of units 0 and 2 (a shadow transform of the lit programs) unchanged.
TEST_F(RopeDraw, HoistDrawingLeavesTheStateTheOverlaysUse) {
  const bool own_manager = !TAV_TextureManager;
  if (own_manager) {
    ASSERT_TRUE(TAV_InitTextureManager());
  }
  TAV_Ms3d_Init(true);  // the game's switches: models in buffer objects
  ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d", false));
  ASSERT_TRUE(g_actor_source[0].Load("models/people/rescuer.ms3d", false));
  g_actor_source[0].LoadTextures();
  g_mission.part[0].actor_hero_index = 0;
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_DOWN);
  ASSERT_TRUE(g_helicopter.rescuer.in_world);
  g_helicopter.hoist_len = 4.0f;
  game_missions_actor_t assign[1];
  assign[0].actor_index = 0;
  g_mission.part[0].target[0].target_actor_max = 1;
  g_mission.part[0].target[0].target_actor_assign = assign;
  g_actor[0].in_world = 1;
  g_actor[0].visible = 1;
  g_actor[0].hoist = 1;
  g_actor[0].posit = dVector(0.0f, 20.0f, 0.0f, 1.0f);
  for (int i = 0; i < 30; i++) world_->Frame();

  struct State {
    GLint unit, client, program, array, element, mode;
    std::array<GLfloat, 16> unit0, unit2;
    bool operator==(const State& o) const {
      return unit == o.unit && client == o.client && program == o.program && array == o.array &&
             element == o.element && mode == o.mode && unit0 == o.unit0 && unit2 == o.unit2;
    }
  };
  auto state = [] {
    State s{};
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.unit);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &s.client);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.array);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.element);
    glGetIntegerv(GL_MATRIX_MODE, &s.mode);
    glActiveTexture(GL_TEXTURE2);
    glGetFloatv(GL_TEXTURE_MATRIX, s.unit2.data());
    glActiveTexture(GL_TEXTURE0);
    glGetFloatv(GL_TEXTURE_MATRIX, s.unit0.data());
    glActiveTexture(static_cast<GLenum>(s.unit));
    return s;
  };
  // A shadow transform in unit 2, as the cascades leave it for the frame.
  glActiveTexture(GL_TEXTURE2);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(0.5f, 0.25f, 0.125f);
  glScalef(0.01f, 0.02f, 0.03f);
  glMatrixMode(GL_MODELVIEW);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);  // as the scene's passes leave it
  const State before = state();
  // The markers of the hoisted person are drawn: the rescuer's and the disk's buffers were used.
  EXPECT_FALSE(Feedback([] { RopeRender(); }).empty());
  const State after = state();
  EXPECT_TRUE(after == before);
  EXPECT_EQ(after.array, 0);
  EXPECT_EQ(after.element, 0);
  EXPECT_EQ(after.unit2, before.unit2);
  // Culling off, as the pass's first step sets it in a frame with nothing on the rope: the screen
  // passes after it draw quads of both windings (the minimap's picture was culled).
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  glActiveTexture(GL_TEXTURE2);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glActiveTexture(GL_TEXTURE0);
  g_mission.part[0].target[0].target_actor_max = 0;
  g_mission.part[0].target[0].target_actor_assign = nullptr;
  g_actor[0].in_world = 0;
  g_actor[0].visible = 0;
  g_actor[0].hoist = 0;
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_UP);
  g_actor_source[0].Unload(0);
  g_model_defaultdisk.Unload(0);
  TAV_Ms3d_Init(false);
  if (own_manager) TAV_FreeTextureManager();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
