// dMatrix helpers for game code: product, position transform, the inverse of the biased
// perspective projection (texture coordinates and depth back to view space) and a matrix slerp.
// Leans on dMatrix.h and dQuaternion.h.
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
