// The view frustum of the current OpenGL camera (six planes extracted from the projection and
// modelview matrices) with point, sphere and box tests, plus window/world conversions through
// GLU, a depth-buffer occlusion test, a screen-radius test and heading/elevation angles.
// Leans on dMatrix.h, OpenGL and GLU; everything that reads GL needs the window's context current.
#pragma once

#include "dMatrix.h"

class TAV_Frustum {
 public:
  // Planes from the current GL projection and modelview matrices.
  void UpdateFrustum();
  // The same for a plain symmetric perspective projection, using only its non-zero elements.
  void UpdateFrustumF();
  // Pure forms of the two updates: the 16-float column-major projection and modelview arrays.
  void UpdateFrustum(const float projection[16], const float modelview[16]);
  void UpdateFrustumF(const float projection[16], const float modelview[16]);

  // Strictly inside all six planes (w of p ignored).
  bool PointInFrustum(dVector p) const;
  // False only when the sphere lies wholly outside some plane.
  bool SphereInFrustum(dVector centre, float radius) const;
  // Conservative box tests: false only when all eight corners lie outside one plane.
  bool CubeInFrustum(dVector centre, float size) const;
  bool CubeInFrustum(dVector centre, dVector halfSize) const;
  bool BoxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2) const;
  // True when p projects behind what the depth buffer holds at its pixel (GL read; planes unused).
  bool IsOccluded(dVector p) const;

  // (a, b, c, d) per plane in the order right, left, bottom, top, far, near; (a, b, c) is of
  // unit length and points inward, so n.p + d is the distance of p from the plane.
  float planes[6][4];
};

// The view frustum of the game's camera: refreshed once per frame after the camera is set (and by
// the shadow passes for theirs), read by all culling.
extern TAV_Frustum g_Frustum;

// Divides one plane by the length of its (a, b, c); an index outside 0..5 is ignored.
void NormalizePlane(float planes[6][4], int index);

// World point under window point (x, y from the top) at window depth (0 near plane, 1 far plane).
dVector TAV_ScreenToWorld(int x, int y, int depth);
// Window coordinates (y from the bottom) of a world point; GLU's success flag.
int TAV_WorldToScreen(double x, double y, double z, double* wx, double* wy, double* wz);
// Whether window point (x, y from the top) lies inside the projected screen circle of a sphere.
bool TAV_GetWorldToScreenRadius(dVector centre, int x, int y, float radius);

// Heading in degrees from (x1, z1) to (x2, z2): 0 toward +z, 90 toward +x.
float TAV_LookAtX(float x1, float z1, float x2, float z2);
// Elevation in degrees from the first point to the second: 0 level, 90 straight above.
float TAV_LookAtY(float x1, float y1, float z1, float x2, float y2, float z2);
