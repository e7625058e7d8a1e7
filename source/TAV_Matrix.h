// dMatrix helpers for game code: product, position transform, the inverse of the biased
// perspective projection (texture coordinates and depth back to view space), a matrix slerp, and
// the placement of model joints. Leans on dMatrix.h, dQuaternion.h and the model record.
#pragma once

#include "dMatrix.h"
#include "dQuaternion.h"

// a * b (a applied first).
dMatrix TAV_MatrixMultiply(dMatrix a, dMatrix b);
// m.TransformVector(v): rotation plus translation, w = m.posit.w.
dVector TAV_MatrixTransformPosition(dMatrix m, dVector v);
// Inverse of bias * perspective (fov in degrees); width alone is the aspect when height <= 0.
dMatrix TAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear,
                                           float zFar);
// Rotation interpolated along the shorter arc between a and b, placed at a's position.
dMatrix TAV_MatrixSlerp(dMatrix a, dMatrix b, float t);

// Model joint matrices (functions that read a model's joints) follow below.

class TAV_Ms3d_model;

// The matrix carrying a rest-pose model-space point of the joint to its animated position:
// Inverse(rest global) * current global. False (out untouched) for a null model or a joint
// index outside the model's joints.
bool TAV_MatrixGetModelJoint(TAV_Ms3d_model* model, int joint, dMatrix& out);
// The same as a value; the identity for a null model or a joint index out of range.
dMatrix TAV_MatrixGetModelJoint(TAV_Ms3d_model* model, int joint);
// World position of the joint's current position under the placement m (w = 1 before the
// transform); false with out untouched when the model refuses the joint.
bool TAV_MatrixGetModelJointPosition(TAV_Ms3d_model* model, int joint, dMatrix m, dVector& out);
// The same with the joint's stored rest offset from its parent.
bool TAV_MatrixGetModelJointStaticPosition(TAV_Ms3d_model* model, int joint, dMatrix m,
                                           dVector& out);
