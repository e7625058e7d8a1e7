// dMatrix helpers for game code. Leans on dMatrix.h, dQuaternion.h and <cmath>.
#include "TAV_Matrix.h"

#include <cmath>

dMatrix TAV_MatrixMultiply(dMatrix a, dMatrix b) { return a * b; }

dVector TAV_MatrixTransformPosition(dMatrix m, dVector v) { return m.TransformVector(v); }

dMatrix TAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear,
                                           float zFar) {
  // f is the cotangent of half the vertical field of view, because fov * pi / 360 turns degrees
  // into half the angle in radians; for example, fov 90 gives tan(pi/4) = 1, so f = 1.
  const float f = 1.0f / std::tan(fov * 3.1415927f / 360.0f);
  const float a = height > 0.0f ? width / height : width;
  return dMatrix(dVector(2.0f * a / f, 0.0f, 0.0f, 0.0f), dVector(0.0f, 2.0f / f, 0.0f, 0.0f),
                 dVector(0.0f, 0.0f, 0.0f, (zNear - zFar) / (zFar * zNear)),
                 dVector(-a / f, -1.0f / f, -1.0f, 1.0f / zNear));
}

dMatrix TAV_MatrixSlerp(dMatrix a, dMatrix b, float t) {
  const dQuaternion qa(a);
  dQuaternion qb(b);
  // q and -q stand for the same rotation, so flipping qb when the dot product is negative makes
  // the slerp follow the shorter arc.
  if (qa.DotProduct(qb) < 0.0f) qb.Scale(-1.0f);
  return dMatrix(qa.Slerp(qb, t), a.posit);
}
