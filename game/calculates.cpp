// Fast approximations and distances for per-frame loops. Float bits are moved with memcpy so no
// pointer punning is involved. Leans on calculates.h and <cstring>.
#include "calculates.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof(u));
  return u;
}

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof(f));
  return f;
}

}  // namespace

float assSqrt(float x) {
  // Inverse square root from the magic-constant estimate and two Newton steps, then x * 1/sqrt(x).
  const int32_t i = static_cast<int32_t>(Bits(x));
  const uint32_t shifted = static_cast<uint32_t>(i >> 1);  // arithmetic shift
  float y = FromBits(0x5F3759DFu - shifted);                // wraps like the 32-bit original
  const float h = 0.5f * x;
  y = y * (1.5f - h * y * y);
  y = y * (1.5f - h * y * y);
  return x * y;
}

float fast_atan2f(float y, float x) {
  const float kPi = 3.1415927f;
  const float kHalfPi = 1.5707963f;
  if (x == 0.0f) {
    if (y > 0.0f) return kHalfPi;
    if (y < 0.0f) return -kHalfPi;
    return 0.0f;
  }
  const float z = y / x;
  float r;
  if ((z < 0.0f ? -z : z) < 1.0f) {
    r = z / (1.0f + 0.28f * z * z);
    if (x < 0.0f) {
      if (y < 0.0f) {
        r -= kPi;
      } else {
        r += kPi;
      }
    }
  } else {
    r = kHalfPi - z / (z * z + 0.28f);
    if (y < 0.0f) r -= kPi;
  }
  return r;
}

float fast_absf(float x) { return FromBits(Bits(x) & 0x7FFFFFFFu); }

bool float_less(float a, float b) {
  uint32_t ua = Bits(a);
  uint32_t ub = Bits(b);
  if ((ua & 0x80000000u) && (ub & 0x80000000u)) {
    ua = ~ua;
    ub = ~ub;
  }
  return static_cast<int32_t>(ua) < static_cast<int32_t>(ub);
}

float CheckDistance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return assSqrt(dx * dx + dy * dy);
}

float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  const float dz = z1 - z2;
  return assSqrt(dx * dx + dy * dy + dz * dz);
}
