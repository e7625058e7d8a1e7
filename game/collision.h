// Overlap tests between points, circles, spheres, axis-aligned boxes, convex quadrilaterals and
// rotated rectangles, and an elastic velocity exchange between two spheres. Stateless. Rotated
// rectangles take their angle in degrees; planar tests take one coordinate pair per point.
// Leans on calculates.h and <cmath>.
#pragma once

#include "calculates.h"

bool PointCollisionRadius2d(float px, float py, float cx, float cy, float r);
bool PointCollisionRadius3d(float px, float py, float pz, float cx, float cy, float cz, float r);
bool Radius2dCollisionRadius2d(float x1, float y1, float r1, float x2, float y2, float r2);
bool Radius3dCollisionRadius3d(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                               float r2);

// Elastic exchange of the velocity parts along the line of centres; both velocities rewritten.
// Coincident centres or a zero total mass leave the velocities unchanged.
void Radius3dReaction(float x1, float y1, float z1, float& vx1, float& vy1, float& vz1, float m1,
                      float x2, float y2, float z2, float& vx2, float& vy2, float& vz2, float m2);

// Strictly inside the axis-aligned box of centre (cx, cy[, cz]) and full sizes sx, sy[, sz].
bool PointCollisionQuad2d(float px, float py, float cx, float cy, float sx, float sy);
bool PointCollisionQuad3d(float px, float py, float pz, float cx, float cy, float cz, float sx,
                          float sy, float sz);

// A and B on the same side of the line through L1 and L2 (a point on the line is on both sides).
bool CPCQ2d(float ax, float ay, float l1x, float l1y, float l2x, float l2y, float bx, float by);
// P inside or on the convex quadrilateral K1..K4 (either winding).
bool MousePointCollisionQuad2d(float px, float py, float x1, float y1, float x2, float y2, float x3,
                               float y3, float x4, float y4);

// P inside or on the rotated rectangle: centre (cx, cy), half-width w along the angle a (degrees),
// extent f on one side and g on the other side of the perpendicular.
bool PointCollisionQuad2d(float px, float py, float cx, float cy, float w, float f, float g,
                          float a);
// The same with f = g = l.
bool PointCollisionQuad2d(float px, float py, float cx, float cy, float w, float l, float a);
bool PointCollisionQuad2dv(float px, float py, float cx, float cy, float w, float l, float a);

// A corner or the centre of one rotated rectangle inside the other.
bool Quad2dCollisionQuad2d(float cx1, float cy1, float w1, float f1, float g1, float a1, float cx2,
                           float cy2, float w2, float f2, float g2, float a2);
bool Quad2dCollisionQuad2d(float cx1, float cy1, float w1, float l1, float a1, float cx2,
                           float cy2, float w2, float l2, float a2);
// Corners only, no centres.
bool Quad2dCollisionQuad2dv(float cx1, float cy1, float w1, float l1, float a1, float cx2,
                            float cy2, float w2, float l2, float a2);
