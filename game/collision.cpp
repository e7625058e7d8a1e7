// Overlap tests and the elastic sphere exchange. Distances go through assSqrt, so boundary
// decisions follow its slight undershoot. Leans on collision.h, calculates.h and <cmath>.
#include "collision.h"

#include <cmath>

namespace {

// The corners in order K1..K4 around the rectangle, the order MousePointCollisionQuad2d needs.
struct Corners {
  float x[4];
  float y[4];
};

// Corners K1..K4 of a rotated rectangle (angle in degrees).
Corners RectCorners(float cx, float cy, float w, float f, float g, float a) {
  // w is the half width along the turned x axis; f and g are the extents on either side along the
  // turned y axis.
  const float rad = static_cast<float>(a * 3.141592653589793 / 180.0);
  const float s = static_cast<float>(std::sin(static_cast<double>(rad)));
  const float c = static_cast<float>(std::cos(static_cast<double>(rad)));
  Corners k;
  // At a = 0: K1 = (cx+w, cy+f), K2 = (cx-w, cy+f), K3 = (cx-w, cy-g), K4 = (cx+w, cy-g).
  k.x[0] = cx + w * c - f * s;
  k.y[0] = cy + w * s + f * c;
  k.x[1] = cx - w * c - f * s;
  k.y[1] = cy - w * s + f * c;
  k.x[2] = cx - w * c + g * s;
  k.y[2] = cy - w * s - g * c;
  k.x[3] = cx + w * c + g * s;
  k.y[3] = cy + w * s - g * c;
  return k;
}

bool PointInCorners(float px, float py, const Corners& k) {
  // A point lying exactly on an edge counts as inside, because CPCQ2d accepts equality.
  return MousePointCollisionQuad2d(px, py, k.x[0], k.y[0], k.x[1], k.y[1], k.x[2], k.y[2], k.x[3],
                                   k.y[3]);
}

// The other rectangle's corners (and optionally its centre) tested against one rectangle, then
// the other way round.
bool RectsOverlap(float cx1, float cy1, const Corners& a, float cx2, float cy2, const Corners& b,
                  bool centres) {
  for (int i = 0; i < 4; i++) {
    if (PointInCorners(b.x[i], b.y[i], a)) return true;
  }
  // The centre test also catches two rectangles laid crosswise over the same centre, where no
  // corner of either lies inside the other.
  if (centres && PointInCorners(cx2, cy2, a)) return true;
  for (int i = 0; i < 4; i++) {
    if (PointInCorners(a.x[i], a.y[i], b)) return true;
  }
  if (centres && PointInCorners(cx1, cy1, b)) return true;
  return false;
}

}  // namespace

bool PointCollisionRadius2d(float px, float py, float cx, float cy, float r) {
  // Strict comparison: a point at exactly r is not a hit.
  return CheckDistance(px, py, cx, cy) < r;
}

bool PointCollisionRadius3d(float px, float py, float pz, float cx, float cy, float cz, float r) {
  return CheckDistance3(px, py, pz, cx, cy, cz) < r;
}

bool Radius2dCollisionRadius2d(float x1, float y1, float r1, float x2, float y2, float r2) {
  return CheckDistance(x1, y1, x2, y2) < r1 + r2;
}

bool Radius3dCollisionRadius3d(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                               float r2) {
  return CheckDistance3(x1, y1, z1, x2, y2, z2) < r1 + r2;
}

void Radius3dReaction(float x1, float y1, float z1, float& vx1, float& vy1, float& vz1, float m1,
                      float x2, float y2, float z2, float& vx2, float& vy2, float& vz2, float m2) {
  const float dist = CheckDistance3(x1, y1, z1, x2, y2, z2);
  const float msum = m1 + m2;
  // Coincident centres have no line of centres and a zero total mass no exchange: leave both.
  if (!(dist > 0.0f) || msum == 0.0f) return;
  const float nx = (x1 - x2) / dist;
  const float ny = (y1 - y2) / dist;
  const float nz = (z1 - z2) / dist;
  // Only the components along the line of centres are exchanged; the tangential parts stay. For
  // example, with m1 = m2 = 1, vx1 = 1 and vx2 = 0 along x, the results are vx1 = 0 and vx2 = 1.
  const float d1 = vx1 * nx + vy1 * ny + vz1 * nz;
  const float d2 = vx2 * nx + vy2 * ny + vz2 * nz;
  const float n1x = d1 * nx, n1y = d1 * ny, n1z = d1 * nz;
  const float n2x = d2 * nx, n2y = d2 * ny, n2z = d2 * nz;
  const float a = m1 - m2;
  vx1 = vx1 - n1x + (a * n1x + 2.0f * m2 * n2x) / msum;
  vy1 = vy1 - n1y + (a * n1y + 2.0f * m2 * n2y) / msum;
  vz1 = vz1 - n1z + (a * n1z + 2.0f * m2 * n2z) / msum;
  vx2 = vx2 - n2x + (-a * n2x + 2.0f * m1 * n1x) / msum;
  vy2 = vy2 - n2y + (-a * n2y + 2.0f * m1 * n1y) / msum;
  vz2 = vz2 - n2z + (-a * n2z + 2.0f * m1 * n1z) / msum;
}

bool PointCollisionQuad2d(float px, float py, float cx, float cy, float sx, float sy) {
  // This amounts to p lying strictly inside the box of size s centred on c. With c = (0,0) and s =
  // (10,10): p = (4,0) gives hx = 9 and a hit; p = (5,0) gives hx = 10 and no hit.
  const float hx = px + sx * 0.5f;
  const float hy = py + sy * 0.5f;
  return cx < hx && hx < cx + sx && cy < hy && hy < cy + sy;
}

bool PointCollisionQuad3d(float px, float py, float pz, float cx, float cy, float cz, float sx,
                          float sy, float sz) {
  const float hx = px + sx * 0.5f;
  const float hy = py + sy * 0.5f;
  const float hz = pz + sz * 0.5f;
  return cx < hx && hx < cx + sx && cy < hy && hy < cy + sy && cz < hz && hz < cz + sz;
}

bool CPCQ2d(float ax, float ay, float l1x, float l1y, float l2x, float l2y, float bx, float by) {
  // True when a and b lie on the same side of the line through l1 and l2, or on it. A non-vertical
  // line is compared by its y at each x. With l1 = (0,0) and l2 = (1,1), a = (0,1) and b = (1,0)
  // give false.
  if (l2x != l1x) {
    const float k = (l2y - l1y) / (l2x - l1x);
    const float q = l1y - l1x * k;
    const float ya = k * ax + q;
    const float yb = k * bx + q;
    return (ay >= ya && by >= yb) || (ay <= ya && by <= yb);
  }
  // For a vertical line, only the x coordinates are compared with the line's x.
  return (ax >= l1x && bx >= l1x) || (ax <= l1x && bx <= l1x);
}

bool MousePointCollisionQuad2d(float px, float py, float x1, float y1, float x2, float y2, float x3,
                               float y3, float x4, float y4) {
  // For each edge, the point must be on the same side as a corner off that edge. This needs the
  // four corners given in order around a convex quad.
  if (!CPCQ2d(px, py, x1, y1, x2, y2, x3, y3)) return false;
  if (!CPCQ2d(px, py, x2, y2, x3, y3, x4, y4)) return false;
  if (!CPCQ2d(px, py, x3, y3, x4, y4, x1, y1)) return false;
  if (!CPCQ2d(px, py, x4, y4, x1, y1, x2, y2)) return false;
  return true;
}

bool PointCollisionQuad2d(float px, float py, float cx, float cy, float w, float f, float g,
                          float a) {
  return PointInCorners(px, py, RectCorners(cx, cy, w, f, g, a));
}

bool PointCollisionQuad2d(float px, float py, float cx, float cy, float w, float l, float a) {
  // Equal extents on both sides of the centre.
  return PointCollisionQuad2d(px, py, cx, cy, w, l, l, a);
}

bool PointCollisionQuad2dv(float px, float py, float cx, float cy, float w, float l, float a) {
  const float rad = static_cast<float>(a * 3.141592653589793 / 180.0);
  const float s = static_cast<float>(std::sin(static_cast<double>(rad)));
  const float c = static_cast<float>(std::cos(static_cast<double>(rad)));
  // Builds the same four corners as RectCorners with f = g = l.
  const float wc = w * c, ws = w * s, ls = l * s, lc = l * c;
  return MousePointCollisionQuad2d(px, py, cx + wc - ls, cy + ws + lc, cx - wc - ls, cy - ws + lc,
                                   cx - wc + ls, cy - ws - lc, cx + wc + ls, cy + ws - lc);
}

bool Quad2dCollisionQuad2d(float cx1, float cy1, float w1, float f1, float g1, float a1, float cx2,
                           float cy2, float w2, float f2, float g2, float a2) {
  // The centre tests are included.
  return RectsOverlap(cx1, cy1, RectCorners(cx1, cy1, w1, f1, g1, a1), cx2, cy2,
                      RectCorners(cx2, cy2, w2, f2, g2, a2), true);
}

bool Quad2dCollisionQuad2d(float cx1, float cy1, float w1, float l1, float a1, float cx2,
                           float cy2, float w2, float l2, float a2) {
  return Quad2dCollisionQuad2d(cx1, cy1, w1, l1, l1, a1, cx2, cy2, w2, l2, l2, a2);
}

bool Quad2dCollisionQuad2dv(float cx1, float cy1, float w1, float l1, float a1, float cx2,
                            float cy2, float w2, float l2, float a2) {
  // Without the centre tests, so two rectangles laid crosswise over a shared centre do not count
  // as overlapping here.
  return RectsOverlap(cx1, cy1, RectCorners(cx1, cy1, w1, l1, l1, a1), cx2, cy2,
                      RectCorners(cx2, cy2, w2, l2, l2, a2), false);
}
