// Model joints placed in the world: the joint's deformation matrix and its current or rest
// position under a placement matrix. Kept apart from the other matrix helpers so that only code
// that asks for joints links the model module. Leans on dMatrix and the model's joint getters.
#include <cstring>

#include "TAV_Matrix.h"
#include "TAV_Ms3d_model.h"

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
