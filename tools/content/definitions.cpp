// Helicopter definitions sized from the airframe geometry.
//
// Lift: at collective 0 the flight controls add 21 x rotor power (about 1.0 at full rotor rate)
// upwards, the controller scales it by linear_fforce x linear_speed, and the force acts during the
// first of the two half-steps of a frame only, while gravity (10) acts in both. Hover therefore
// needs linear_fforce = 20 x mass / 21 (per unit of rotor power).
//
// Attitude: the controller's torque is input x angular_fforce x angular_speed and its drag
// angular_fdrag x angular velocity, again for half of the frame. With the pitch inertia I (Bullet's
// box estimate of the compound shape plus the hinged rotor), angular_fforce = 5 I, the attitude
// hold angular_stabilise_speed = 22.6 a^2 gives a natural frequency of about 3a rad/s and
// angular_fdrag = 8 a I a damping ratio near 0.7, where a is the type's agility.
#include "definitions.h"

#include <cstdio>
#include <string>

#include "helicopters.h"
#include "util.h"

namespace content {

namespace {
std::string Num(float v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.push_back('0');
  if (s.size() > 8) s = s.substr(0, 8);  // value lines hold at most 9 characters
  return s;
}

void VehicleIni(int i) {
  const HeliType& t = Heli(i);
  HeliGeometry g = HeliGeo(i);
  float full_len = t.length + t.boom + (t.tandem ? 2 * t.rotor_r : t.rotor_r);
  float pf = t.power * t.mass / 2.2f;
  float cam = 6.0f + 1.1f * (t.length + t.boom);
  float zc = (t.tandem ? t.length * 0.3f : t.length * 0.15f) - t.length * 0.05f;
  // Label lines stay within 9 characters (the reader takes 10 with the line end, and the first
  // character of each label after a value is consumed by the reader).
  const char* labels[26] = {"#start", "#speed", "#power", "#mass", "#rotor_y", "#rotor_z", "#back_y", "#back_z",
                            "#back_on", "#add_max", "#cam_dist", "#front", "#rear", "#side", "#reverse", "#sound",
                            "#eye_z", "#eye_x", "#eye_y", "#water", "#height", "#length", "#weight", "#km_h",
                            "#range", "#ceiling"};
  std::string values[26] = {"0", "1.0", Num(pf), Num(t.mass), Num(g.rotor_y), Num(g.rotor_z), Num(g.back_y), Num(g.back_z),
                            t.tandem ? "1" : "0", "4", Num(cam), Num(t.length / 2), Num(t.length / 2 + t.boom),
                            Num(t.width / 2 + 0.5f), "0", std::to_string(t.engine_sound), Num(zc + 0.15f), Num(t.width * 0.22f),
                            Num(-t.height * 0.1f + 0.8f), "3000", Num(g.rotor_y - g.box_min[1]), Num(full_len), Num(t.mass),
                            Num(t.speed_kmh), Num(t.range_km), Num(t.ceiling_m)};
  std::string text = std::string(t.name) + "\n";
  for (int k = 0; k < 26; ++k) text += std::string(labels[k]) + "\n" + values[k] + "\n";
  char path[64];
  snprintf(path, sizeof path, "models/vehicles/vehicle%02d/vehicle.ini", i);
  WriteFile(path, text.data(), text.size());
}

void PhysicIni(int i) {
  const HeliType& t = Heli(i);
  HeliGeometry g = HeliGeo(i);
  float lx = g.box_max[0] - g.box_min[0], ly = g.box_max[1] - g.box_min[1], lz = g.box_max[2] - g.box_min[2];
  float m = t.mass;
  float rotors = t.tandem ? 2.0f : 1.0f;
  float rotor_i = rotors * 100.0f * (g.rotor_y * g.rotor_y + (2 * t.rotor_r) * (2 * t.rotor_r) / 12.0f);
  float pitch_i = m / 12.0f * (ly * ly + lz * lz) + rotor_i + (t.tandem ? 100.0f * g.rotor_z * g.rotor_z * 2 : 0.0f);
  float agility = 1.25f - 0.35f * (t.mass - 650) / (7500 - 650);  // light types answer faster
  float a2 = agility * agility;
  (void)lx;
  float power_at_full = 0.9987f;  // rotor power measured at the full rate of 1000 degrees per second
  float fforce = 20.0f * m / (21.0f * power_at_full);
  float tilt = 1.2f - 0.3f * (t.mass - 650) / (7500 - 650);
  // Full stick holds about 36 degrees of tilt on the lightest type and 24 on the heaviest.
  float reach = 1.2f - 0.4f * (t.mass - 650) / (7500 - 650);
  std::string text;
  auto line = [&text](const char* key, float v) {
    char buf[96];
    snprintf(buf, sizeof buf, "%s %.3f\n", key, v);
    text += buf;
  };
  text += "helicopter controller: lift sized to hover at collective 0, attitude hold sized to the airframe\n";
  line("#linear_speed", 1.0f);
  line("#linear_fforce", fforce);
  line("#linear_fdrag", 1.0f * m);
  line("#linear_speed_up", 5.0f);
  line("#linear_speed_front", 1.0f);
  line("#linear_speed_right", tilt);
  line("#angular_speed", 1.0f);
  line("#angular_fforce", 5.0f * pitch_i);
  line("#angular_fdrag", 8.0f * agility * pitch_i);
  line("#angular_speed_up", 1.5f * a2 * reach);
  line("#angular_speed_front", 1.0f);
  line("#angular_speed_right", 1.5f * a2 * reach);
  line("#linear_stabilise_speed_up", 0);
  line("#linear_stabilise_speed_front", 0);
  line("#linear_stabilise_speed_right", 0);
  line("#angular_stabilise_speed_up", 22.6f * a2);
  line("#angular_stabilise_speed_front", 0);
  line("#angular_stabilise_speed_right", 22.6f * a2);
  char path[64];
  snprintf(path, sizeof path, "models/vehicles/vehicle%02d/vehicle_phy.ini", i);
  WriteFile(path, text.data(), text.size());
}
}  // namespace

void WriteHelicopterDefinitions() {
  for (int i = 0; i < kHeliTypes; ++i) {
    VehicleIni(i);
    PhysicIni(i);
  }
}

}  // namespace content
