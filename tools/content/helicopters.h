// Helicopter type table shared by the model builder and the definition writer.
#pragma once

#include <string>

#include "image.h"

namespace content {

struct HeliType {
  const char* name;     // display name (vehicle.ini line 1)
  float length;         // fuselage length (nose to boom joint)
  float width, height;  // fuselage cross-section
  float boom;           // tail boom length behind the fuselage
  float rotor_r;        // main rotor radius
  int blades;
  float tail_r;         // tail rotor radius
  int tail_blades;
  bool wheels;          // wheels instead of skids
  bool tandem;          // second lifting rotor at the rear
  float mass;
  float power;          // engine power ceiling wanted (10 x W)
  int engine_sound;     // 0 light, 1 medium, 2 heavy
  Rgba colour, stripe;
  float speed_kmh, range_km, ceiling_m;
};

constexpr int kHeliTypes = 9;
const HeliType& Heli(int i);

// Geometry the definitions depend on (computed from the same numbers the models use).
struct HeliGeometry {
  float box_min[3], box_max[3];  // bounds of the collision groups
  float rotor_y, rotor_z;        // main rotor hub offset
  float back_y, back_z;          // rear rotor hub offset
  float door_x, door_y, door_z;  // door joints (x mirrored)
};
HeliGeometry HeliGeo(int i);

}  // namespace content
