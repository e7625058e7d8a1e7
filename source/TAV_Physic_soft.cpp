// Soft bodies from models: one node per vertex, one link per triangle edge (found with an edge
// set, so large meshes cost no n x n table), one face per triangle with the triangle's texture
// coordinates kept beside Bullet's face array, bending constraints, and drawing from the nodes
// through buffer objects or immediate mode with the model's first group material.
// Leans on Bullet's soft-body library, the model record and OpenGL (GLEW).
#include <GL/glew.h>

#include "TAV_Physic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "TAV_Ms3d_model.h"

// Checks every triangle corner before making anything. It then builds one node per vertex up to
// the highest one used, unique edge links, and tagged faces, and adds the body to world when world
// is set.
TAV_PhysicSoft::TAV_PhysicSoft(btSoftRigidDynamicsWorld* world_, btSoftBodyWorldInfo& worldInfo,
                               TAV_Ms3d_model* model_, float mass, dMatrix matrix_,
                               bool randomize, btVector3 scale)
    : world(world_), matrix(GetIdentityMatrix()) {
  if (!model_ || model_->GetNumTriangles() == 0 || model_->GetNumVertices() == 0) return;
  const int numTriangles = static_cast<int>(model_->GetNumTriangles());
  const int numVertices = static_cast<int>(model_->GetNumVertices());
  std::vector<int> corners(static_cast<size_t>(numTriangles) * 3);
  int n = 0;
  for (int t = 0; t < numTriangles; t++)
    for (int k = 0; k < 3; k++) {
      const int v = model_->GetTriangleVertexIndex(static_cast<unsigned>(t), k);
      // A model file is untrusted: a corner outside the vertex list makes no body at all.
      if (v < 0 || v >= numVertices) {
        fprintf(stderr, "Physic: soft body: triangle %d names vertex %d of %d\n", t, v,
                numVertices);
        return;
      }
      corners[static_cast<size_t>(t) * 3 + k] = v;
      // n is the highest used index + 1; vertices past it get no node.
      n = std::max(n, v + 1);
    }
  btAlignedObjectArray<btVector3> positions;
  positions.resize(n);
  for (int i = 0; i < n; i++) {
    float p[3] = {0, 0, 0};
    model_->GetVertexPosition(static_cast<unsigned>(i), p);
    positions[i] = btVector3(p[0], p[1], p[2]);
    positions[i].setW(0);
  }
  model = model_;
  body = new btSoftBody(&worldInfo, n, &positions[0], nullptr);

  // Owned by this object and deleted in the destructor.
  tav_physic_user_data* data = new tav_physic_user_data();
  data->kind = TAV_PHYSIC_KIND_SOFT;
  data->debug_kind = 0;
  data->custom_filter_mask = tav_physic_custom_collision_filter_mask;
  data->custom_filter_group = tav_physic_custom_collision_filter_group;
  data->owner = this;
  data->model = model;
  body->setUserPointer(data);

  std::unordered_set<uint64_t> edges;
  edges.reserve(static_cast<size_t>(numTriangles) * 2);
  triangle_uv.reserve(static_cast<size_t>(numTriangles) * 6);
  // Tag = vertex index + 1, so a null tag (a node the model never had) reads back as -1 in
  // SyncTexCoords.
  for (int i = 0; i < n; i++) body->m_nodes[i].m_tag = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
  for (int t = 0; t < numTriangles; t++) {
    const int* c = &corners[static_cast<size_t>(t) * 3];
    for (int e = 0; e < 3; e++) {
      const uint32_t a = static_cast<uint32_t>(c[e]), b = static_cast<uint32_t>(c[(e + 1) % 3]);
      // The smaller index goes in the high 32 bits, so (5,2) and (2,5) share the key (2<<32)|5.
      // insert().second is true only the first time, so a shared edge gets one link.
      const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
      if (edges.insert(key).second) body->appendLink(c[e], c[(e + 1) % 3], nullptr, false);
    }
    body->appendFace(c[0], c[1], c[2]);
    // Tag = triangle index + 1, under the same null-means-none rule, read back at SyncTexCoords.
    body->m_faces[body->m_faces.size() - 1].m_tag = reinterpret_cast<void*>(static_cast<intptr_t>(t + 1));
    const ms3d_triangle_t* tri = model->GetTriangle(static_cast<unsigned>(t));
    for (int k = 0; k < 3; k++) {
      // Six floats per triangle, s0 t0 s1 t1 s2 t2. A missing triangle gives zeros.
      triangle_uv.push_back(tri ? tri->s[k] : 0.0f);
      triangle_uv.push_back(tri ? tri->t[k] : 0.0f);
    }
  }

  btSoftBody::Material* material = body->appendMaterial();
  material->m_kLST = 0.5f;
  material->m_flags -= btSoftBody::fMaterial::DebugDraw;
  // Bending constraints join nodes two links apart, using this material.
  body->generateBendingConstraints(2, material);
  body->m_cfg.piterations = 2;
  body->m_cfg.kDF = 0.5f;
  body->m_cfg.collisions |= btSoftBody::fCollision::VF_SS;
  if (randomize) body->randomizeConstraints();
  if (scale.x() != 1.0f || scale.y() != 1.0f || scale.z() != 1.0f) body->scale(scale);
  body->transform(TAV_PhysicMatrixToTransform(matrix_));
  // Mass is spread after scale and transform, and is counted over the final node layout.
  body->setTotalMass(mass, true);
  if (world) world->addSoftBody(body, 1, -1);
  // Sets the centre, rad and texture coordinates before the first frame.
  UpdateMatrix();
  SyncTexCoords();
}

// The user data is freed and the body taken out of the world before it is deleted. Any GL buffers
// go last.
TAV_PhysicSoft::~TAV_PhysicSoft() {
  if (body) {
    delete static_cast<tav_physic_user_data*>(body->getUserPointer());
    body->setUserPointer(nullptr);
    if (world) world->removeSoftBody(body);
    delete body;
    body = nullptr;
  }
  FreeVBO();
}

// Cached: rebuilds only when the face count × 6 differs from texcoords. Each face corner takes its
// triangle's uv when the node is that corner's own vertex. Otherwise it is interpolated from where
// the triangle's vertex nodes are now.
void TAV_PhysicSoft::SyncTexCoords() const {
  if (!body || !model) return;
  const size_t faces = static_cast<size_t>(body->m_faces.size());
  if (texcoords.size() == faces * 6) return;
  const intptr_t triangles = static_cast<intptr_t>(triangle_uv.size() / 6);
  // Where the model's vertices are now (those that are still nodes).
  std::unordered_map<intptr_t, btVector3> at;
  for (int i = 0; i < body->m_nodes.size(); i++) {
    const intptr_t v = reinterpret_cast<intptr_t>(body->m_nodes[i].m_tag) - 1;
    if (v >= 0) at[v] = body->m_nodes[i].m_x;
  }
  texcoords.assign(faces * 6, 0.0f);
  for (size_t f = 0; f < faces; f++) {
    const btSoftBody::Face& face = body->m_faces[static_cast<int>(f)];
    const intptr_t t = reinterpret_cast<intptr_t>(face.m_tag) - 1;
    // Faces without a valid triangle tag keep 0,0 coordinates.
    if (t < 0 || t >= triangles) continue;
    const float* uv = &triangle_uv[static_cast<size_t>(t) * 6];
    intptr_t v[3];
    for (int j = 0; j < 3; j++) v[j] = model->GetTriangleVertexIndex(static_cast<unsigned>(t), j);
    for (int k = 0; k < 3; k++) {
      const btSoftBody::Node* node = face.m_n[k];
      const intptr_t own = reinterpret_cast<intptr_t>(node->m_tag) - 1;
      // Barycentric weights of the corner in the triangle (the centre when that cannot be told).
      float w[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
      int corner = -1;
      for (int j = 0; j < 3; j++)
        if (own >= 0 && own == v[j]) corner = j;
      if (corner >= 0) {
        w[0] = w[1] = w[2] = 0.0f;
        w[corner] = 1.0f;
      } else if (at.count(v[0]) && at.count(v[1]) && at.count(v[2])) {
        // Solves barycentric weights by least squares in the triangle's plane. For example,
        // a=(0,0,0), e1=(2,0,0), e2=(0,2,0) and node (1,1,0) give den=16, b1=b2=0.5 and w0=0.
        const btVector3 a = at[v[0]], e1 = at[v[1]] - a, e2 = at[v[2]] - a, d = node->m_x - a;
        const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
        const float den = d11 * d22 - d12 * d12;
        if (std::isfinite(den) && den > 1e-12f) {
          const float b1 = (d22 * e1.dot(d) - d12 * e2.dot(d)) / den;
          const float b2 = (d11 * e2.dot(d) - d12 * e1.dot(d)) / den;
          if (std::isfinite(b1) && std::isfinite(b2)) {
            w[1] = b1;
            w[2] = b2;
            w[0] = 1.0f - b1 - b2;
          }
        }
      }
      // Stored in face-corner order k, six floats per face.
      texcoords[f * 6 + k * 2] = w[0] * uv[0] + w[1] * uv[2] + w[2] * uv[4];
      texcoords[f * 6 + k * 2 + 1] = w[0] * uv[1] + w[1] * uv[3] + w[2] * uv[5];
    }
  }
}

// Six floats for the face, refreshed first, or nullptr out of range. The pointer lives inside
// texcoords, so a later rebuild can move it.
const float* TAV_PhysicSoft::GetFaceTexCoords(int face) const {
  SyncTexCoords();
  if (face < 0 || static_cast<size_t>(face) * 6 + 6 > texcoords.size()) return nullptr;
  return &texcoords[static_cast<size_t>(face) * 6];
}

// The position is the AABB centre and y is left out of rad. For example, x spanning -1..3 and z
// spanning -2..2 give rad = 2.
void TAV_PhysicSoft::UpdateMatrix() {
  if (!body) return;
  btVector3 lo, hi;
  body->getAabb(lo, hi);
  const btVector3 c = (lo + hi) * 0.5f;
  matrix.posit = dVector(c.x(), c.y(), c.z(), 1.0f);
  rad = std::max((hi.x() - lo.x()) * 0.5f, (hi.z() - lo.z()) * 0.5f);
}

// Nine floats per face in each stream, corners in order 2,1,0 (reversed winding). The callers
// check body first.
void TAV_PhysicSoft::Stream(std::vector<float>& positions, std::vector<float>& normals) const {
  const int faces = body->m_faces.size();
  positions.resize(static_cast<size_t>(faces) * 9);
  normals.resize(static_cast<size_t>(faces) * 9);
  float* p = positions.data();
  float* q = normals.data();
  for (int f = 0; f < faces; f++) {
    const btSoftBody::Face& face = body->m_faces[f];
    for (int k = 2; k >= 0; k--) {
      const btSoftBody::Node* node = face.m_n[k];
      *p++ = node->m_x.x(), *p++ = node->m_x.y(), *p++ = node->m_x.z();
      *q++ = node->m_n.x(), *q++ = node->m_n.y(), *q++ = node->m_n.z();
    }
  }
}

// Frees any old buffers, then uploads positions, normals and texture coordinates. The texture
// coordinates are reordered to match Stream.
void TAV_PhysicSoft::BuildVBO(bool enable) {
  if (!body) return;
  FreeVBO();
  vbo = enable;
  if (!enable) return;
  std::vector<float> positions, normals;
  Stream(positions, normals);
  SyncTexCoords();
  // Texture coordinates in stream order: corners 2, 1, 0 of each face.
  const size_t faces = texcoords.size() / 6;
  std::vector<float> uv(faces * 6);
  for (size_t f = 0; f < faces; f++)
    for (int k = 2, o = 0; k >= 0; k--, o++) {
      uv[f * 6 + o * 2] = texcoords[f * 6 + k * 2];
      uv[f * 6 + o * 2 + 1] = texcoords[f * 6 + k * 2 + 1];
    }
  GLuint names[3] = {0, 0, 0};
  glGenBuffers(3, names);
  position_buffer = names[0], normal_buffer = names[1], texcoord_buffer = names[2];
  glBindBuffer(GL_ARRAY_BUFFER, position_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
               positions.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, normal_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(float)),
               normals.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, texcoord_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uv.size() * sizeof(float)), uv.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Re-uploads only positions and normals; texture coordinates stay until the face count changes.
void TAV_PhysicSoft::UpdateVBO() {
  if (!body || !vbo) return;
  // After a cut every stream has a new length: all three buffers are made again.
  if (texcoords.size() != static_cast<size_t>(body->m_faces.size()) * 6) {
    BuildVBO(true);
    return;
  }
  std::vector<float> positions, normals;
  Stream(positions, normals);
  glBindBuffer(GL_ARRAY_BUFFER, position_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
               positions.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, normal_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(float)),
               normals.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Does nothing unless vbo is set; zero names are not deleted.
void TAV_PhysicSoft::FreeVBO() {
  if (!vbo) return;
  GLuint names[3] = {position_buffer, normal_buffer, texcoord_buffer};
  for (GLuint name : names)
    if (name) glDeleteBuffers(1, &name);
  position_buffer = normal_buffer = texcoord_buffer = 0;
  vbo = false;
}

// Binds group 0's material and stops if that fails. It then draws every face from the current
// nodes, through buffers or immediate mode, and restores the material.
void TAV_PhysicSoft::Render() {
  if (!body || !model) return;
  const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
  const bool lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  ms3d_group_t* group = model->GetGroup(0);
  const int materialIndex = group ? group->material_index : -1;
  ms3d_material_t* material = group ? group->material : nullptr;
  if (!model->BindMaterial(materialIndex, blendWasOn, lightingWasOn)) return;
  // A shader runs when the global shader mode is on, or when flag mode is on and the material's
  // comment flags meet the mask.
  const bool shader =
      group && (g_ms3d_data.shader_mode ||
                (g_ms3d_data.shader_flag_mode && material &&
                 (material->comment_flags & g_ms3d_data.shader_flag_mask)));
  if (shader) model->UserShaderProgramBeg(group);
  // Buffers made before a cut are too short for the faces it added.
  if (vbo && texcoords.size() != static_cast<size_t>(body->m_faces.size()) * 6) BuildVBO(true);
  SyncTexCoords();
  const int faces = body->m_faces.size();
  if (vbo) {
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, position_buffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, normal_buffer);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, texcoord_buffer);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLES, 0, faces * 3);
  } else {
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < faces; f++) {
      const btSoftBody::Face& face = body->m_faces[f];
      const float* uv = GetFaceTexCoords(f);
      for (int k = 2; k >= 0; k--) {
        const btSoftBody::Node* node = face.m_n[k];
        // Immediate mode reads uv by k directly, since it walks the same reversed order as the
        // buffers.
        if (uv) glTexCoord2f(uv[k * 2], uv[k * 2 + 1]);
        glNormal3f(node->m_n.x(), node->m_n.y(), node->m_n.z());
        glVertex3f(node->m_x.x(), node->m_x.y(), node->m_x.z());
      }
    }
    glEnd();
  }
  if (shader) model->UserShaderProgramEnd(group);
  if (material) model->BackMaterial(material, blendWasOn);
}

// Wireframe of every face, one line loop each.
void TAV_PhysicSoft::RenderDebug() {
  if (!body) return;
  for (int f = 0; f < body->m_faces.size(); f++) {
    const btSoftBody::Face& face = body->m_faces[f];
    glBegin(GL_LINE_LOOP);
    for (int k = 2; k >= 0; k--) glVertex3f(face.m_n[k]->m_x.x(), face.m_n[k]->m_x.y(),
                                            face.m_n[k]->m_x.z());
    glEnd();
  }
}

// btSoftBody::scale multiplies the current node positions, so two calls with 2 give 4.
void TAV_PhysicSoft::SetScale(float x, float y, float z) {
  if (body) body->scale(btVector3(x, y, z));
}

// Swap-removes every anchor on rigid. Walking backward means the element swapped in was already
// checked. m_battach is cleared so the node no longer counts as attached.
void TAV_PhysicSoft::RemoveAnchor(btRigidBody* rigid) {
  if (!body) return;
  btSoftBody::tAnchorArray& anchors = body->m_anchors;
  for (int i = anchors.size() - 1; i >= 0; i--) {
    if (anchors[i].m_body != rigid) continue;
    anchors[i].m_node->m_battach = 0;
    anchors[i] = anchors[anchors.size() - 1];
    anchors.pop_back();
  }
}
