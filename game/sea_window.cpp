// The part of the small water targets that the sea of the main pass can read: the water mesh's
// square clipped to the view volume, projected, and widened by the water program's ripple offset
// and the bilinear footprint. Leans on nothing but maths.
#include "sea_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The water mesh: 5 x 5 quads of 12500 from -25000, at height 0.
const double kSeaFrom = -25000.0, kSeaTo = 37500.0;
// The water program moves its reflection and refraction reads by at most this much of the screen
// on each axis (a unit normal's x and z times 0.02); a little more covers float rounding.
const double kRipple = 0.0205;

struct Clip {
  double v[4];
};

// Keeps the part of a convex polygon where plane(p) >= 0.
std::vector<Clip> Cut(const std::vector<Clip>& in, int axis, double side) {
  std::vector<Clip> out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; i++) {
    const Clip& a = in[i];
    const Clip& b = in[(i + 1) % n];
    const double da = a.v[3] + side * a.v[axis], db = b.v[3] + side * b.v[axis];
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      const double t = da / (da - db);
      Clip c;
      for (int k = 0; k < 4; k++) c.v[k] = a.v[k] + t * (b.v[k] - a.v[k]);
      out.push_back(c);
    }
  }
  return out;
}

// One axis of the box: the texels a read between lo and hi (0..1 of the target) can touch.
void Span(double lo, double hi, int size, int extra, int& from, int& count) {
  // Linear filtering reads texel floor(u * size - 0.5) and the next one; a texel more each way
  // covers rounding.
  int a = static_cast<int>(std::floor((lo - kRipple) * size - 0.5)) - 1 - extra;
  int b = static_cast<int>(std::floor((hi + kRipple) * size - 0.5)) + 2 + extra;
  a = std::max(a, 0);
  b = std::min(b, size);
  from = a;
  count = b > a ? b - a : 0;
}

}  // namespace

SeaTexelBox SeaReadBox(const double* m, int width, int height, int across) {
  SeaTexelBox box;
  if (width <= 0 || height <= 0) return box;
  const double corners[4][2] = {{kSeaFrom, kSeaFrom}, {kSeaTo, kSeaFrom}, {kSeaTo, kSeaTo}, {kSeaFrom, kSeaTo}};
  std::vector<Clip> poly;
  for (const auto& c : corners) {
    Clip p;
    for (int r = 0; r < 4; r++) p.v[r] = m[r] * c[0] + m[8 + r] * c[1] + m[12 + r];
    poly.push_back(p);
  }
  for (int axis = 0; axis < 3 && !poly.empty(); axis++) {
    poly = Cut(poly, axis, 1.0);
    if (!poly.empty()) poly = Cut(poly, axis, -1.0);
  }
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (const Clip& p : poly) {
    if (!(p.v[3] > 0.0)) continue;
    for (int k = 0; k < 2; k++) {
      const double s = p.v[k] / p.v[3] * 0.5 + 0.5;
      lo[k] = std::min(lo[k], s);
      hi[k] = std::max(hi[k], s);
    }
  }
  if (lo[0] > hi[0] || lo[1] > hi[1]) return box;
  Span(lo[0], hi[0], width, across, box.x, box.w);
  Span(lo[1], hi[1], height, 0, box.y, box.h);
  if (box.w == 0 || box.h == 0) box = SeaTexelBox();
  return box;
}

void SeaViewProjection(double fovy, double aspect, double nearPlane, double farPlane,
                       const double* mv, double* out) {
  const double f = 1.0 / std::tan(fovy * 3.14159265358979323846 / 360.0);
  double p[16] = {0};
  p[0] = f / aspect;
  p[5] = f;
  p[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
  p[11] = -1.0;
  p[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) {
      double s = 0;
      for (int k = 0; k < 4; k++) s += p[k * 4 + r] * mv[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

bool SeaCameraModelview(const float* before, const float* after, double* camera) {
  // Gauss-Jordan on [before | after]: solves before * camera = after.
  double a[4][8];
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      a[r][c] = before[c * 4 + r];
      a[r][4 + c] = after[c * 4 + r];
    }
  for (int c = 0; c < 4; c++) {
    int pivot = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return false;
    if (pivot != c)
      for (int k = 0; k < 8; k++) std::swap(a[c][k], a[pivot][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; k++) a[c][k] /= d;
    for (int r = 0; r < 4; r++) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; k++) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) camera[c * 4 + r] = a[r][4 + c];
  return true;
}
