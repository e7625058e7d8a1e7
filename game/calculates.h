// Cheap arithmetic for per-frame loops: square root and arc tangent by fast approximation,
// sign clearing, integer-order float comparison, planar and spatial distances. Stateless;
// float bits are read with memcpy. Leans on <cstring> only.
#pragma once

// Approximate square root of x >= 0 (never above the true root beyond rounding).
float assSqrt(float x);
// Approximate angle of the vector (x, y) in radians, -pi..pi (absolute error below 0.005).
float fast_atan2f(float y, float x);
// x with its sign bit cleared.
float fast_absf(float x);
// a < b by the order of the bit patterns as signed integers (negatives bit-inverted).
bool float_less(float a, float b);

// Planar distance of (x1, y1) and (x2, y2), by assSqrt.
float CheckDistance(float x1, float y1, float x2, float y2);
// Spatial distance, by assSqrt.
float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2);
