// Skinning of the model: vertices and corner normals carried from the bind pose to the current
// pose by their first joint or blended over up to four weighted joints, written corner by corner
// into the groups' render arrays (streamed into their buffer objects in buffer mode), and the
// per-joint skinning matrices for vertex shaders. Leans on the 3x4 math library, dMatrix and
// OpenGL buffer objects.
#include <GL/glew.h>

#include <cstring>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "mathlib.h"

namespace {

// The joint of a model usable for skinning, or null.
const ms3d_joint_t* SkinJoint(const TAV_Ms3d_model* m, int j) {
  return (m->joints && j >= 0 && j < m->num_joints) ? &m->joints[j] : nullptr;
}

void SkinPosition(const ms3d_joint_t* j, const float* in, float* out) {
  float local[3];
  VectorITransform(in, j->matrix_global_skeleton, local);
  VectorTransform(local, j->matrix_global, out);
}

void SkinNormal(const ms3d_joint_t* j, const float* in, float* out) {
  float local[3];
  VectorIRotate(in, j->matrix_global_skeleton, local);
  VectorRotate(local, j->matrix_global, out);
}

// Blends the single-joint transform over the vertex's leading usable joints. The weights are not
// renormalised: weights that do not reach 100 among the joints used shrink the result.
template <typename F>
void Blend(const TAV_Ms3d_model* m, const ms3d_vertex_t* v, const float* in, float* out, F one) {
  int joints[4], weights[4];
  m->FillJointIndicesAndWeights(v, joints, weights);
  if (!SkinJoint(m, joints[0]) || m->current_frame < 0) {
    memcpy(out, in, sizeof(float) * 3);
    return;
  }
  int n = 0;
  while (n < 4 && weights[n] >= 1 && SkinJoint(m, joints[n])) n++;
  float f[4];
  for (int i = 0; i < 4; i++) f[i] = weights[i] / 100.0f;
  if (n == 0) {
    n = 1;
    f[0] = 1.0f;
  }
  float sum[3] = {0, 0, 0};
  for (int i = 0; i < n; i++) {
    float r[3];
    one(SkinJoint(m, joints[i]), in, r);
    for (int c = 0; c < 3; c++) sum[c] += f[i] * r[c];
  }
  memcpy(out, sum, sizeof(sum));
}

void Upload(uint32_t buffer, const std::vector<float>& data, uint32_t corners) {
  if (!buffer || corners == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(corners) * 12, data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Skins the geometry of `mesh` with the joints of `pose` into the mesh's group arrays.
void SkinGroups(TAV_Ms3d_model* mesh, const TAV_Ms3d_model* pose) {
  std::vector<float> positions, normals;  // buffer mode: the arrays of one call
  for (int gi = 0; mesh->groups && gi < mesh->num_groups; gi++) {
    ms3d_group_t& g = mesh->groups[gi];
    const uint32_t corners = g.num_corners;
    float* outPos = g.positions;
    float* outNrm = g.normals;
    if (mesh->use_buffers) {
      positions.assign(static_cast<size_t>(corners) * 3, 0.0f);
      normals.assign(static_cast<size_t>(corners) * 3, 0.0f);
      outPos = positions.data();
      outNrm = normals.data();
    } else if (!outPos || !outNrm) {
      continue;  // no render arrays built for this group
    }
    uint32_t k = 0;
    for (uint32_t t = 0; t < g.num_triangles && g.triangle_indices; t++) {
      const int32_t ti = g.triangle_indices[t];
      if (ti < 0 || static_cast<uint32_t>(ti) >= mesh->num_triangles) break;
      const ms3d_triangle_t& tri = mesh->triangles[ti];
      for (int c = 2; c >= 0 && k < corners; c--, k++) {
        const int32_t vi = tri.vertex_indices[c];
        if (vi < 0 || static_cast<uint32_t>(vi) >= mesh->num_vertices) continue;
        const ms3d_vertex_t* v = &mesh->vertices[vi];
        if (mesh->weight_animation) {
          pose->TransformNormal(v, tri.normals[c], &outNrm[k * 3]);
          pose->TransformVertex(v, &outPos[k * 3]);
        } else {
          pose->TransformNormalNW(v, tri.normals[c], &outNrm[k * 3]);
          pose->TransformVertexNW(v, &outPos[k * 3]);
        }
      }
    }
    if (mesh->use_buffers) {
      Upload(g.position_buffer, positions, corners);
      Upload(g.normal_buffer, normals, corners);
    }
  }
}

}  // namespace

void TAV_Ms3d_model::TransformVertexNW(ms3d_vertex_t const* v, float* out) const {
  const ms3d_joint_t* j = SkinJoint(this, v->bone);
  if (!j || current_frame < 0)
    memcpy(out, v->position, sizeof(float) * 3);
  else
    SkinPosition(j, v->position, out);
}

void TAV_Ms3d_model::TransformNormalNW(ms3d_vertex_t const* v, float const* n, float* out) const {
  const ms3d_joint_t* j = SkinJoint(this, v->bone);
  if (!j || current_frame < 0)
    memcpy(out, n, sizeof(float) * 3);
  else
    SkinNormal(j, n, out);
}

void TAV_Ms3d_model::TransformVertex(ms3d_vertex_t const* v, float* out) const {
  Blend(this, v, v->position, out, SkinPosition);
}

void TAV_Ms3d_model::TransformNormal(ms3d_vertex_t const* v, float const* n, float* out) const {
  Blend(this, v, n, out, SkinNormal);
}

void TAV_Ms3d_model::FillJointIndicesAndWeights(ms3d_vertex_t const* v, int* j, int* w) const {
  j[0] = v->bone;
  for (int i = 0; i < 3; i++) j[i + 1] = v->extra_bones[i];
  w[0] = 100;
  w[1] = w[2] = w[3] = 0;
  if (v->weights[0] || v->weights[1] || v->weights[2]) {
    w[0] = v->weights[0];
    w[1] = v->weights[1];
    w[2] = v->weights[2];
    w[3] = 100 - w[0] - w[1] - w[2];
  }
}

void TAV_Ms3d_model::UpdateAnimationData() { UpdateAnimationData(this); }

// The pose model must have this model's skeleton: a model with another joint count is refused.
void TAV_Ms3d_model::UpdateAnimationData(TAV_Ms3d_model* pose) {
  if (!pose || pose->num_joints != num_joints) return;
  busy = 1;
  if (!pose->gpu_skinning)
    SkinGroups(this, pose);
  else if (pose->owns_joint_matrices)
    pose->CalculateJointsMatrix();
  busy = 0;
}

void TAV_Ms3d_model::CalculateJointsMatrix() {
  if (!joint_matrices) return;
  for (int i = 0; joints && i < num_joints; i++) {
    // The 4x4 arrays have dMatrix's memory layout.
    float gm[4][4], sm[4][4];
    GetJointMatrixGlobal(i, gm);
    GetJointMatrixGlobalSkeleton(i, sm);
    dMatrix g, s;
    memcpy(&g, gm, sizeof(g));
    memcpy(&s, sm, sizeof(s));
    const dMatrix m = s.Inverse() * g;
    memcpy(&joint_matrices[static_cast<size_t>(i) * 16], &m[0][0], sizeof(float) * 16);
  }
}

float* TAV_Ms3d_model::GetJointsMatrix() { return owns_joint_matrices ? joint_matrices : nullptr; }
void TAV_Ms3d_model::SetWeightAnimation(bool on) { weight_animation = on; }
bool TAV_Ms3d_model::GetWeightAnimation() { return weight_animation != 0; }
void TAV_Ms3d_model::SetUpdateAnimationMode(bool on) { gpu_skinning = on; }
bool TAV_Ms3d_model::GetUpdateAnimationMode() { return gpu_skinning != 0; }
