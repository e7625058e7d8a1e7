// Soft bodies from models: node, link and face counts of a closed box and of partly used or
// edge-sharing meshes, texture coordinates kept per face, bounding centre and radius, mass,
// anchors removed by body, models without triangles, and (with OpenGL) the vertex buffers and
// both drawing paths. Models come from the MS3D test builder.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <memory>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "gl_env.h"
#include "ms3d_fixture.h"
#include "physic_world.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

// The MS3D builder switches are reset before and after each test, so settings from one test cannot
// reach the next. Each test gets a fresh world.
class SoftTest : public ::testing::Test {
 protected:
  void SetUp() override { ms3dtest::ResetSwitches(); }
  void TearDown() override { ms3dtest::ResetSwitches(); }

  bool Load(TAV_Ms3d_model& model, const ms3dtest::Model& m, const char* name) {
    return tavtest::LoadModel(model, m, name);
  }

  PhysicWorld world_;
  // The world's own record: the soft body files itself in the world's broadphase through it.
  btSoftBodyWorldInfo& info_ = world_.world()->getWorldInfo();
};

// Builds a one-group model. Vertex i sits at (i, i % 2, i % 3), so vertices are easy to tell
// apart. Triangle t, corner k gets s = 0.1 t + 0.01 k and t = 0.5 + 0.01 k. For example, triangle
// 1, corner 2 gets (0.12, 0.52), so a face's coordinates name its source triangle and corner.
ms3dtest::Model Triangles(int vertices, std::vector<std::array<uint16_t, 3>> tris) {
  ms3dtest::Model m;
  for (int i = 0; i < vertices; i++) {
    ms3dtest::Vertex v;
    v.pos[0] = static_cast<float>(i);
    v.pos[1] = static_cast<float>(i % 2);
    v.pos[2] = static_cast<float>(i % 3);
    m.vertices.push_back(v);
  }
  ms3dtest::Group g;
  g.name = "cloth";
  for (size_t t = 0; t < tris.size(); t++) {
    ms3dtest::Triangle tr;
    for (int k = 0; k < 3; k++) {
      tr.v[k] = tris[t][k];
      tr.s[k] = 0.1f * static_cast<float>(t) + 0.01f * k;
      tr.t[k] = 0.5f + 0.01f * k;
    }
    g.triangles.push_back(static_cast<uint16_t>(t));
    m.triangles.push_back(tr);
  }
  m.groups.push_back(g);
  return m;
}

// The closed box has 8 vertices and 12 triangles. Each face diagonal is shared by its two
// triangles and counts once, giving 12 + 6 edge links.
TEST_F(SoftTest, ClosedBoxHasOneLinkPerEdge) {
  const float lo[3] = {0, 0, 0}, hi[3] = {10, 2, 4};
  TAV_Ms3d_model model;
  ASSERT_TRUE(Load(model, tavtest::BoxModel(lo, hi), "softbox.ms3d"));
  {
    TAV_PhysicSoft soft(world_.world(), info_, &model, 6.0f, At(0, 0, 0), false,
                        btVector3(1, 1, 1));
    btSoftBody* body = soft.GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(soft.GetModel(), &model);
    EXPECT_EQ(body->m_nodes.size(), 8);
    EXPECT_EQ(body->m_faces.size(), 12);
    // 12 box edges + 6 face diagonals, then bending links of distance 2 come after them.
    int edgeLinks = 0;
    // Bending links are flagged m_bbending and are left out, so only links along triangle edges
    // are counted.
    for (int i = 0; i < body->m_links.size(); i++) edgeLinks += body->m_links[i].m_bbending ? 0 : 1;
    EXPECT_EQ(edgeLinks, 18);
    EXPECT_EQ(world_.world()->getSoftBodyArray().size(), 1);
    EXPECT_NEAR(body->getTotalMass(), 6.0f, 1e-4f);
    // A 10 x 2 x 4 body: radius 5, centre at the box centre.
    EXPECT_NEAR(soft.GetRad(), 5.0f, 0.3f);  // plus the collision margin
    const dMatrix m = soft.GetMatrix();
    EXPECT_NEAR(m.posit.x, 5.0f, 1e-3f);
    EXPECT_NEAR(m.posit.y, 1.0f, 1e-3f);
    EXPECT_NEAR(m.posit.z, 2.0f, 1e-3f);
    EXPECT_EQ(m.front.x, 1.0f);
    // The user pointer carries kind, owner and model, so code that reaches the soft body through a
    // collision can get back to its wrapper and model.
    auto* data = static_cast<tav_physic_user_data*>(body->getUserPointer());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, TAV_PHYSIC_KIND_SOFT);
    EXPECT_EQ(data->owner, &soft);
    EXPECT_EQ(data->model, &model);
    EXPECT_TRUE(body->m_cfg.collisions & btSoftBody::fCollision::VF_SS);
    EXPECT_EQ(body->m_cfg.piterations, 2);
    // Faces keep the model's triangle order and corners.
    for (int f = 0; f < 12; f++) {
      const ms3d_triangle_t* tri = model.GetTriangle(static_cast<unsigned>(f));
      // A node pointer minus node 0 gives the node index. It must equal the model's vertex index,
      // so nodes map one to one onto model vertices.
      for (int k = 0; k < 3; k++)
        EXPECT_EQ(body->m_faces[f].m_n[k] - &body->m_nodes[0], tri->vertex_indices[k]);
    }
    // It falls under gravity like any body in the world.
    const float y0 = soft.GetMatrix().posit.y;
    for (int i = 0; i < 10; i++) world_.Frame();
    // The matrix is refreshed from the simulated nodes before it is read.
    soft.UpdateMatrix();
    EXPECT_LT(soft.GetMatrix().posit.y, y0);
  }
  // Leaving the scope destroyed the wrapper, which took its soft body out of the world.
  EXPECT_EQ(world_.world()->getSoftBodyArray().size(), 0);
  // The model is unloaded only after the wrapper is gone, since the wrapper holds a pointer to it.
  model.Unload(1);
}

struct LinkCase {
  const char* name;
  int vertices;
  std::vector<std::array<uint16_t, 3>> tris;
  int nodes, links;
};

TEST_F(SoftTest, LinkAndNodeCounts) {
  // Nodes run up to the highest vertex used: a triangle on 0, 3 and 4 gives 5 nodes, and the
  // unused vertex 5 is dropped. A shared edge gives 5 links whichever way it is wound. The
  // tetrahedron's 4 faces share all 6 edges.
  const LinkCase cases[] = {
      {"one triangle on late vertices", 6, {{0, 3, 4}}, 5, 3},
      {"shared edge in either order", 4, {{0, 1, 2}, {2, 1, 3}}, 4, 5},
      {"shared edge in the same order", 4, {{0, 1, 2}, {1, 2, 3}}, 4, 5},
      {"closed tetrahedron", 4, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}}, 4, 6},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAV_Ms3d_model model;
    ASSERT_TRUE(Load(model, Triangles(c.vertices, c.tris), "links.ms3d"));
    {
      TAV_PhysicSoft soft(world_.world(), info_, &model, 1.0f, At(0, 0, 0), true,
                          btVector3(1, 1, 1));
      ASSERT_NE(soft.GetBody(), nullptr);
      btSoftBody* body = soft.GetBody();
      EXPECT_EQ(body->m_nodes.size(), c.nodes);
      int edgeLinks = 0;
      for (int i = 0; i < body->m_links.size(); i++)
        edgeLinks += body->m_links[i].m_bbending ? 0 : 1;
      EXPECT_EQ(edgeLinks, c.links);
      EXPECT_EQ(body->m_faces.size(), static_cast<int>(c.tris.size()));
      // The constraints were shuffled: each face is matched to its triangle by its nodes.
      for (int f = 0; f < body->m_faces.size(); f++) {
        const float* uv = soft.GetFaceTexCoords(f);
        ASSERT_NE(uv, nullptr);
        // Looks up the source triangle by the face's first two nodes in order. If no triangle
        // matches, the face lost its corner order and the assert fails.
        size_t t = 0;
        const int n0 = static_cast<int>(body->m_faces[f].m_n[0] - &body->m_nodes[0]);
        const int n1 = static_cast<int>(body->m_faces[f].m_n[1] - &body->m_nodes[0]);
        while (t < c.tris.size() && !(c.tris[t][0] == n0 && c.tris[t][1] == n1)) t++;
        ASSERT_LT(t, c.tris.size()) << "face " << f;
        // Each corner must carry exactly the coordinates Triangles gave that triangle and corner.
        for (int k = 0; k < 3; k++) {
          EXPECT_FLOAT_EQ(uv[k * 2], 0.1f * static_cast<float>(t) + 0.01f * k);
          EXPECT_FLOAT_EQ(uv[k * 2 + 1], 0.5f + 0.01f * k);
        }
      }
      // The face count itself and -1 are both out of range and must give null.
      EXPECT_EQ(soft.GetFaceTexCoords(static_cast<int>(c.tris.size())), nullptr);
      EXPECT_EQ(soft.GetFaceTexCoords(-1), nullptr);
    }
    model.Unload(1);
  }
}

// A unit-radius sphere cutting the cloth, as the picking tool's cut does.
struct CutSphere : btSoftBody::ImplicitFn {
  btVector3 centre;
  float radius2;
  CutSphere(const btVector3& c, float r2) : centre(c), radius2(r2) {}
  // Negative inside the sphere, zero on it and positive outside. refine cuts links where the sign
  // changes, and radius2 is the squared radius.
  btScalar Eval(const btVector3& x) override { return (x - centre).length2() - radius2; }
};

// A 4 x 4 cloth whose texture coordinates are x / 4 and z / 4: after a cut every face, old or
// new, has coordinates, and they still follow the position inside the cloth.
TEST_F(SoftTest, CutFacesTakeCoordinatesByPosition) {
  // A 5 x 5 grid of vertices in the y = 0 plane. corner(x, z) = z * 5 + x indexes it, and each of
  // the 16 squares becomes two triangles, 32 in all.
  ms3dtest::Model m;
  for (int z = 0; z <= 4; z++)
    for (int x = 0; x <= 4; x++) {
      ms3dtest::Vertex v;
      v.pos[0] = static_cast<float>(x);
      v.pos[2] = static_cast<float>(z);
      m.vertices.push_back(v);
    }
  ms3dtest::Group g;
  g.name = "cloth";
  auto corner = [](int x, int z) { return static_cast<uint16_t>(z * 5 + x); };
  for (int z = 0; z < 4; z++)
    for (int x = 0; x < 4; x++)
      for (const std::array<uint16_t, 3>& tri :
           {std::array<uint16_t, 3>{corner(x, z), corner(x + 1, z), corner(x + 1, z + 1)},
            std::array<uint16_t, 3>{corner(x, z), corner(x + 1, z + 1), corner(x, z + 1)}}) {
        ms3dtest::Triangle tr;
        for (int k = 0; k < 3; k++) {
          tr.v[k] = tri[k];
          // Coordinates are a linear function of position, so any face a cut adds can be checked
          // against its own node positions.
          tr.s[k] = m.vertices[tri[k]].pos[0] / 4.0f;
          tr.t[k] = m.vertices[tri[k]].pos[2] / 4.0f;
        }
        g.triangles.push_back(static_cast<uint16_t>(m.triangles.size()));
        m.triangles.push_back(tr);
      }
  m.groups.push_back(g);
  TAV_Ms3d_model model;
  ASSERT_TRUE(Load(model, m, "cloth.ms3d"));
  {
    TAV_PhysicSoft soft(world_.world(), info_, &model, 1.0f, At(0, 0, 0), false, btVector3(1, 1, 1));
    btSoftBody* body = soft.GetBody();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->m_faces.size(), 32);
    // radius2 1.69 is radius 1.3. The node at (3, 0, 2) is 1 from the centre, inside, and (4, 0,
    // 2) is 2 away, outside. The link between them is cut at x 3.3, where the coordinate must come
    // out as 0.825.
    CutSphere sphere(btVector3(2.0f, 0.0f, 2.0f), 1.69f);
    body->refine(&sphere, btScalar(0.0001), true);
    const int faces = body->m_faces.size();
    ASSERT_GT(faces, 32);
    // Every face, old or new, must have coordinates equal to its node position divided by 4.
    for (int f = 0; f < faces; f++) {
      const float* uv = soft.GetFaceTexCoords(f);
      ASSERT_NE(uv, nullptr) << "face " << f;
      for (int k = 0; k < 3; k++) {
        const btVector3& x = body->m_faces[f].m_n[k]->m_x;
        EXPECT_NEAR(uv[k * 2], x.x() / 4.0f, 1e-3f) << "face " << f;
        EXPECT_NEAR(uv[k * 2 + 1], x.z() / 4.0f, 1e-3f) << "face " << f;
      }
    }
    EXPECT_EQ(soft.GetFaceTexCoords(faces), nullptr);
  }
  model.Unload(1);
}

TEST_F(SoftTest, ScaleAndPlacementApply) {
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  TAV_Ms3d_model model;
  ASSERT_TRUE(Load(model, tavtest::BoxModel(lo, hi), "scaled.ms3d"));
  {
    TAV_PhysicSoft soft(world_.world(), info_, &model, 1.0f, At(100, 0, 0), false,
                        btVector3(4, 1, 2));
    EXPECT_NEAR(soft.GetRad(), 2.0f, 0.3f);
    EXPECT_NEAR(soft.GetMatrix().posit.x, 102.0f, 1e-3f);
    // Scaling x by 0.5 about the origin takes the centre from 102 to 51 and the longest side from
    // 4 to 2, so the radius becomes 1.
    soft.SetScale(0.5f, 1, 1);  // about the origin: the body moves too
    soft.UpdateMatrix();
    EXPECT_NEAR(soft.GetRad(), 1.0f, 0.3f);
    EXPECT_NEAR(soft.GetMatrix().posit.x, 51.0f, 1e-3f);
  }
  model.Unload(1);
}

TEST_F(SoftTest, RemoveAnchorTakesOnlyThatBodysAnchors) {
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  TAV_Ms3d_model model;
  ASSERT_TRUE(Load(model, tavtest::BoxModel(lo, hi), "anchored.ms3d"));
  auto a = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, 5, 0));
  auto b = tavtest::MakeBox(world_, btVector3(1, 1, 1), 1.0f, At(0, -5, 0));
  {
    TAV_PhysicSoft soft(world_.world(), info_, &model, 1.0f, At(0, 0, 0), false,
                        btVector3(1, 1, 1));
    btSoftBody* body = soft.GetBody();
    // Nodes 0, 3 and 7 are anchored to a and node 5 to b. Removing a must leave only b's anchor
    // and clear m_battach on a's nodes alone.
    body->appendAnchor(0, a->body);
    body->appendAnchor(5, b->body);
    body->appendAnchor(3, a->body);
    body->appendAnchor(7, a->body);
    ASSERT_EQ(body->m_anchors.size(), 4);
    soft.RemoveAnchor(a->body);
    ASSERT_EQ(body->m_anchors.size(), 1);
    EXPECT_EQ(body->m_anchors[0].m_body, b->body);
    EXPECT_EQ(body->m_nodes[0].m_battach, 0);
    EXPECT_EQ(body->m_nodes[3].m_battach, 0);
    EXPECT_EQ(body->m_nodes[7].m_battach, 0);
    EXPECT_NE(body->m_nodes[5].m_battach, 0);
    soft.RemoveAnchor(nullptr);  // no anchor of null: nothing changes
    EXPECT_EQ(body->m_anchors.size(), 1);
  }
  model.Unload(1);
}

TEST_F(SoftTest, ModelWithoutTrianglesStaysEmpty) {
  TAV_Ms3d_model empty;
  // A model without triangles gives no body and no model. Every call below must then return
  // without touching the world or GL.
  TAV_PhysicSoft none(world_.world(), info_, &empty, 1.0f, At(0, 0, 0), false,
                      btVector3(1, 1, 1));
  EXPECT_EQ(none.GetBody(), nullptr);
  EXPECT_EQ(none.GetModel(), nullptr);
  none.UpdateMatrix();
  none.BuildVBO(true);
  EXPECT_FALSE(none.vbo);
  none.UpdateVBO();
  none.Render();
  none.RenderDebug();
  none.SetScale(2, 2, 2);
  none.RemoveAnchor(nullptr);
  // A null model behaves the same way, and neither wrapper adds a soft body.
  TAV_PhysicSoft null(world_.world(), info_, nullptr, 1.0f, At(0, 0, 0), false,
                      btVector3(1, 1, 1));
  EXPECT_EQ(null.GetBody(), nullptr);
  EXPECT_EQ(world_.world()->getSoftBodyArray().size(), 0);
}

// The GL fixture supplies the context. It is not SoftTest, so the builder switches are reset by
// hand inside the test.
class SoftGlTest : public tavtest::GlTest {};

TEST_F(SoftGlTest, BuffersFollowTheNodesAndBothPathsDraw) {
  ms3dtest::ResetSwitches();
  PhysicWorld world;
  btSoftBodyWorldInfo& info = world.world()->getWorldInfo();
  const float lo[3] = {-0.5f, -0.5f, -0.5f}, hi[3] = {0.5f, 0.5f, 0.5f};
  TAV_Ms3d_model model;
  ASSERT_TRUE(tavtest::LoadModel(model, tavtest::BoxModel(lo, hi), "glsoft.ms3d"));
  {
    TAV_PhysicSoft soft(world.world(), info, &model, 1.0f, At(0, 0, 0), false,
                        btVector3(1, 1, 1));
    soft.BuildVBO(true);
    ASSERT_TRUE(soft.vbo);
    ASSERT_TRUE(glIsBuffer(soft.position_buffer));
    ASSERT_TRUE(glIsBuffer(soft.normal_buffer));
    ASSERT_TRUE(glIsBuffer(soft.texcoord_buffer));
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, soft.position_buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Buffers hold one entry per face corner, not per node. 12 faces x 3 corners x 3 floats x 4
    // bytes = 432 = 12 x 36. Texture coordinates are 12 x 3 x 2 x 4 = 288 = 12 x 24.
    EXPECT_EQ(size, 12 * 36);
    glBindBuffer(GL_ARRAY_BUFFER, soft.texcoord_buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 12 * 24);
    // The first corner in the buffer is node 2 of face 0.
    soft.GetBody()->m_nodes[0].m_x.setValue(7, 8, 9);
    soft.UpdateVBO();
    const int v2 = model.GetTriangleVertexIndex(0u, 2);
    float first[3] = {0, 0, 0};
    glBindBuffer(GL_ARRAY_BUFFER, soft.position_buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(first), first);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The expected value is read from node v2, whichever node that is, so the check holds whether
    // or not v2 is the moved node 0.
    const btVector3& n2 = soft.GetBody()->m_nodes[v2].m_x;
    EXPECT_FLOAT_EQ(first[0], n2.x());
    EXPECT_FLOAT_EQ(first[1], n2.y());
    EXPECT_FLOAT_EQ(first[2], n2.z());

    // A cut adds faces: the next update makes every buffer as long as the new face count.
    CutSphere sphere(btVector3(0.5f, 0.5f, 0.5f), 0.3f);
    // Node 0 goes back to its corner before the cut, so the sphere, radius about 0.548 around the
    // opposite corner, cuts the box shape itself.
    soft.GetBody()->m_nodes[0].m_x.setValue(-0.5f, -0.5f, -0.5f);
    soft.GetBody()->refine(&sphere, btScalar(0.0001), true);
    const int cut_faces = soft.GetBody()->m_faces.size();
    EXPECT_GT(cut_faces, 12);
    soft.UpdateVBO();
    glBindBuffer(GL_ARRAY_BUFFER, soft.texcoord_buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, cut_faces * 24);
    glBindBuffer(GL_ARRAY_BUFFER, soft.position_buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, cut_faces * 36);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Drawn at the centre of an identity view: the middle pixel gets covered.
    soft.GetBody()->m_nodes[0].m_x.setValue(-0.5f, -0.5f, -0.5f);
    soft.UpdateVBO();
    // Draws once with buffers and once without. BuildVBO(false) must delete the old buffer and
    // zero its name, leaving the immediate path to draw.
    for (bool buffers : {true, false}) {
      SCOPED_TRACE(buffers ? "buffers" : "immediate");
      if (!buffers) {
        const GLuint old = soft.position_buffer;
        soft.BuildVBO(false);
        EXPECT_FALSE(soft.vbo);
        EXPECT_EQ(soft.position_buffer, 0u);
        EXPECT_FALSE(glIsBuffer(old));
      }
      // With identity matrices the box from -0.5 to 0.5 covers the centre of clip space. Lighting
      // and depth test are off and the clear is black, so any drawn fragment makes the middle
      // pixel nonzero.
      glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_LIGHTING);
      glDisable(GL_DEPTH_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      soft.Render();
      // Client arrays and culling are switched off after drawing, so neither the next pass nor
      // later tests inherit what Render left enabled.
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_CULL_FACE);
      unsigned char px[4] = {0, 0, 0, 0};
      glReadPixels(tavtest::kGlWindowWidth / 2, tavtest::kGlWindowHeight / 2, 1, 1, GL_RGBA,
                   GL_UNSIGNED_BYTE, px);
      EXPECT_GT(px[0] + px[1] + px[2], 0);
      // Neither drawing path may leave a GL error behind.
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }
  // The model is unloaded only after the wrapper and its buffers are gone.
  model.Unload(1);
}

}  // namespace
