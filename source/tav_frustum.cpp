// The view frustum and the window/world conversions. Plane extraction is a pure function of the
// projection and modelview arrays; the GL-facing calls read the current matrices, viewport and
// depth buffer. Leans on tav_frustum.h, tav.h (window height), GLEW, GL and GLU.
#include "tav_frustum.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "tav.h"

namespace {

// Signed distance of (x, y, z) from the plane once (a, b, c) is of unit length, positive on the
// inward side. For plane (0, 0, 1, -2) and z = 5 it gives 3.
float PlaneDist(const float p[4], float x, float y, float z) {
  return p[0] * x + p[1] * y + p[2] * z + p[3];
}

// Planes from the combined clip matrix, in the order right, left, bottom, top, far, near.
void PlanesFromClip(const float clip[16], float planes[6][4]) {
  // With the column-major clip matrix, clip[4 * k + j] is row j of column k, so each plane is row
  // 3 plus or minus row 0, 1 or 2. A point is inside when -w < x < w, -w < y < w and -w < z < w
  // after projection.
  for (int k = 0; k < 4; k++) {
    const float c0 = clip[4 * k + 0];
    const float c1 = clip[4 * k + 1];
    const float c2 = clip[4 * k + 2];
    const float c3 = clip[4 * k + 3];
    planes[0][k] = c3 - c0;
    planes[1][k] = c3 + c0;
    planes[2][k] = c3 + c1;
    planes[3][k] = c3 - c1;
    planes[4][k] = c3 - c2;
    planes[5][k] = c3 + c2;
  }
  // Normalizing makes PlaneDist a true distance, which SphereInFrustum compares with the radius;
  // before it each plane's distances are scaled by that plane's own length.
  for (int i = 0; i < 6; i++) NormalizePlane(planes, i);
}

// Any of the eight corners in front of every plane (conservative box test).
bool CornersInFrustum(const float planes[6][4], float x1, float y1, float z1, float x2, float y2,
                      float z2) {
  // A plane passes as soon as one corner lies strictly in front of it; only when all eight are on
  // or behind a single plane is the box rejected. A box outside the frustum that straddles two
  // planes near a corner can still pass.
  for (int p = 0; p < 6; p++) {
    const float* pl = planes[p];
    if (PlaneDist(pl, x1, y1, z1) > 0.0f) continue;
    if (PlaneDist(pl, x2, y1, z1) > 0.0f) continue;
    if (PlaneDist(pl, x1, y2, z1) > 0.0f) continue;
    if (PlaneDist(pl, x2, y2, z1) > 0.0f) continue;
    if (PlaneDist(pl, x1, y1, z2) > 0.0f) continue;
    if (PlaneDist(pl, x2, y1, z2) > 0.0f) continue;
    if (PlaneDist(pl, x1, y2, z2) > 0.0f) continue;
    if (PlaneDist(pl, x2, y2, z2) > 0.0f) continue;
    return false;
  }
  return true;
}

// The viewport and both matrices in the double form that gluProject and gluUnProject take.
struct GLView {
  GLint viewport[4];
  GLdouble modelview[16];
  GLdouble projection[16];
};

GLView ReadView() {
  GLView v;
  glGetIntegerv(GL_VIEWPORT, v.viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, v.modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, v.projection);
  return v;
}

}  // namespace

// Zero until the first update: every PlaneDist is then 0, so PointInFrustum and the box tests give
// false, while SphereInFrustum with any positive radius gives true.
TAV_Frustum g_Frustum = {};

// The d term is divided as well, so the scaled plane holds the same points and PlaneDist becomes a
// distance in world units.
void NormalizePlane(float planes[6][4], int index) {
  if (index < 0 || index >= 6) return;
  float* p = planes[index];
  const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  p[0] /= len;
  p[1] /= len;
  p[2] /= len;
  p[3] /= len;
}

// clip[4 * i + j] sums modl[4 * i + k] * proj[4 * k + j], so in column-major terms clip is
// projection times modelview: the matrix that takes a world point straight to clip space.
void TAV_Frustum::UpdateFrustum(const float proj[16], const float modl[16]) {
  float clip[16];
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      clip[4 * i + j] = modl[4 * i] * proj[j] + modl[4 * i + 1] * proj[4 + j] +
                        modl[4 * i + 2] * proj[8 + j] + modl[4 * i + 3] * proj[12 + j];
    }
  }
  PlanesFromClip(clip, planes);
}

// Equal to the full product only when proj has non-zero elements at 0, 5, 10, 11 and 14 alone, as
// a perspective without skew or off-centre terms has; any other element is ignored.
void TAV_Frustum::UpdateFrustumF(const float proj[16], const float modl[16]) {
  float clip[16];
  for (int i = 0; i < 4; i++) {
    clip[4 * i + 0] = modl[4 * i + 0] * proj[0];
    clip[4 * i + 1] = modl[4 * i + 1] * proj[5];
    clip[4 * i + 2] = modl[4 * i + 2] * proj[10] + modl[4 * i + 3] * proj[14];
    clip[4 * i + 3] = modl[4 * i + 2] * proj[11];
  }
  PlanesFromClip(clip, planes);
}

// Reads the float matrices of the current context, so the camera must be set up before this is
// called.
void TAV_Frustum::UpdateFrustum() {
  float proj[16];
  float modl[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  UpdateFrustum(proj, modl);
}

void TAV_Frustum::UpdateFrustumF() {
  float proj[16];
  float modl[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  UpdateFrustumF(proj, modl);
}

// A point exactly on a plane, at distance 0, counts as outside.
bool TAV_Frustum::PointInFrustum(dVector p) const {
  for (int i = 0; i < 6; i++) {
    if (PlaneDist(planes[i], p.x, p.y, p.z) <= 0.0f) return false;
  }
  return true;
}

// The sphere is rejected only when its centre is at least radius behind some plane: with radius 2,
// a distance of -1.5 keeps it and -2 drops it.
bool TAV_Frustum::SphereInFrustum(dVector c, float radius) const {
  for (int i = 0; i < 6; i++) {
    if (PlaneDist(planes[i], c.x, c.y, c.z) <= -radius) return false;
  }
  return true;
}

// size is half the edge: the box runs from c - size to c + size on every axis.
bool TAV_Frustum::CubeInFrustum(dVector c, float size) const {
  return CornersInFrustum(planes, c.x - size, c.y - size, c.z - size, c.x + size, c.y + size,
                          c.z + size);
}

bool TAV_Frustum::CubeInFrustum(dVector c, dVector h) const {
  return CornersInFrustum(planes, c.x - h.x, c.y - h.y, c.z - h.z, c.x + h.x, c.y + h.y, c.z + h.z);
}

bool TAV_Frustum::BoxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2) const {
  return CornersInFrustum(planes, x1, y1, z1, x2, y2, z2);
}

bool TAV_Frustum::IsOccluded(dVector p) const {
  const GLView v = ReadView();
  GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
  // gluProject gives window y from the bottom, the same origin glReadPixels takes, so the
  // coordinates are used as they come.
  if (gluProject(p.x, p.y, p.z, v.modelview, v.projection, v.viewport, &wx, &wy, &wz) != GL_TRUE) {
    return false;
  }
  // Outside the window there is no depth to compare against: such a point is not occluded.
  if (!(wx >= v.viewport[0] && wy >= v.viewport[1] && wx < double(v.viewport[0]) + v.viewport[2] &&
        wy < double(v.viewport[1]) + v.viewport[3]))
    return false;
  // Starts at the far value, so a read that writes nothing leaves the point unoccluded unless its
  // own depth lies beyond 1.
  GLfloat depth = 1.0f;
  glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
               &depth);
  // Both values are on the same window depth scale, so a larger projected depth means the point
  // lies behind what was drawn at that pixel.
  return wz > depth;
}

// The window y is turned from the top with the viewport's height. The depth is an int, so only
// whole values are reachable, 0 and 1 being the near and far planes.
dVector TAV_ScreenToWorld(int x, int y, int depth) {
  const GLView v = ReadView();
  GLdouble ox = 0.0, oy = 0.0, oz = 0.0;
  gluUnProject(x, static_cast<GLdouble>(v.viewport[3]) - y, depth, v.modelview, v.projection,
               v.viewport, &ox, &oy, &oz);
  return dVector(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz), 1.0f);
}

int TAV_WorldToScreen(double x, double y, double z, double* wx, double* wy, double* wz) {
  const GLView v = ReadView();
  return gluProject(x, y, z, v.modelview, v.projection, v.viewport, wx, wy, wz);
}

// The screen radius is the largest horizontal or vertical distance from the projected centre to
// any of six points one radius away along the world axes. The window point hits when strictly
// closer than that: centre at (400, 300) and farthest offset at (430, 300) give r = 30, and (420,
// 310), about 22.4 away, hits.
bool TAV_GetWorldToScreenRadius(dVector centre, int x, int y, float radius) {
  // Window y turned top-down with the window's height (callers keep the viewport on the window).
  const double winH = TAV_WIN_H;
  double cx = 0.0, cy = 0.0, cz = 0.0;
  TAV_WorldToScreen(centre.x, centre.y, centre.z, &cx, &cy, &cz);
  cy = winH - cy;
  const double offsets[6][3] = {{0, radius, 0}, {0, -radius, 0}, {radius, 0, 0},
                                {-radius, 0, 0}, {0, 0, radius}, {0, 0, -radius}};
  double r = 0.0;
  for (const auto& o : offsets) {
    double px = 0.0, py = 0.0, pz = 0.0;
    TAV_WorldToScreen(centre.x + o[0], centre.y + o[1], centre.z + o[2], &px, &py, &pz);
    py = winH - py;
    r = std::fmax(r, std::fabs(px - cx));
    r = std::fmax(r, std::fabs(py - cy));
  }
  const double dx = x - cx;
  const double dy = y - cy;
  return r > std::sqrt(dx * dx + dy * dy);
}

// atan2(dx, dz) gives 0 along +z and a quarter turn along +x; dividing by the radians in one
// degree turns it into degrees, so (0, 0) to (1, 0) gives 90.
float TAV_LookAtX(float x1, float z1, float x2, float z2) {
  return static_cast<float>(std::atan2(static_cast<double>(x2 - x1), static_cast<double>(z2 - z1)) /
                            0.017453292);
}

// The rise is measured against the horizontal distance in x and z, so the result stays within -90
// to 90; (0, 0, 0) to (1, 1, 0) gives about 45.
float TAV_LookAtY(float x1, float y1, float z1, float x2, float y2, float z2) {
  const double dx = x2 - x1;
  const double dz = z2 - z1;
  return static_cast<float>(std::atan2(static_cast<double>(y2 - y1), std::sqrt(dx * dx + dz * dz)) /
                            0.017453292);
}
