// dMatrix helpers for game code and model joint placement. Leans on dMatrix.h, dQuaternion.h,
// the model record's joint getters and <cmath>.
#include "TAV_Matrix.h"

#include <cmath>
#include <cstring>

#include "TAV_Ms3d_model.h"

dMatrix TAV_MatrixMultiply(dMatrix a, dMatrix b) { return a * b; }

dVector TAV_MatrixTransformPosition(dMatrix m, dVector v) { return m.TransformVector(v); }

dMatrix TAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear,
                                           float zFar) {
  const float f = 1.0f / std::tan(fov * 3.1415927f / 360.0f);
  const float a = height > 0.0f ? width / height : width;
  return dMatrix(dVector(2.0f * a / f, 0.0f, 0.0f, 0.0f), dVector(0.0f, 2.0f / f, 0.0f, 0.0f),
                 dVector(0.0f, 0.0f, 0.0f, (zNear - zFar) / (zFar * zNear)),
                 dVector(-a / f, -1.0f / f, -1.0f, 1.0f / zNear));
}

dMatrix TAV_MatrixSlerp(dMatrix a, dMatrix b, float t) {
  const dQuaternion qa(a);
  dQuaternion qb(b);
  if (qa.DotProduct(qb) < 0.0f) qb.Scale(-1.0f);
  return dMatrix(qa.Slerp(qb, t), a.posit);
}

// ---- Model joint matrices ----

bool TAV_MatrixGetModelJoint(TAV_Ms3d_model* model, int joint, dMatrix& out) {
  if (!model || !model->GetJoint(joint)) return false;
  // The model's 4x4 arrays have dMatrix's memory layout.
  float gm[4][4], sm[4][4];
  model->GetJointMatrixGlobal(joint, gm);
  model->GetJointMatrixGlobalSkeleton(joint, sm);
  dMatrix g, s;
  memcpy(&g, gm, sizeof(g));
  memcpy(&s, sm, sizeof(s));
  out = s.Inverse() * g;
  return true;
}

dMatrix TAV_MatrixGetModelJoint(TAV_Ms3d_model* model, int joint) {
  dMatrix m(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(0, 0, 0, 1));
  TAV_MatrixGetModelJoint(model, joint, m);
  return m;
}

bool TAV_MatrixGetModelJointPosition(TAV_Ms3d_model* model, int joint, dMatrix m, dVector& out) {
  float p[3];
  if (!model || !model->GetJointPosition(joint, p)) return false;
  out = m.TransformVector(dVector(p[0], p[1], p[2], 1.0f));
  return true;
}

bool TAV_MatrixGetModelJointStaticPosition(TAV_Ms3d_model* model, int joint, dMatrix m,
                                           dVector& out) {
  float p[3];
  if (!model || !model->GetJointStaticPosition(joint, p)) return false;
  out = m.TransformVector(dVector(p[0], p[1], p[2], 1.0f));
  return true;
}
