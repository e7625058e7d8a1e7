// Force/torque controller of one rigid body and its definition file. The inputs are gathered in
// world axes during a frame and handed to Bullet's force accumulators once by Update, so they act
// in the world's next step only. Leans on Bullet, the physics layer's body accessors and the
// engine's line tokenizer.
#include "TAV_PhysicControl.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "TAV_Physic.h"
#include "TAV_PhysicControlText.h"
#include "tav_string.h"

// Formats into a 512-byte buffer, so vsnprintf cuts longer messages there, then prints the line
// and flushes so it shows at once.
void TAV_PhysicTextLog(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  printf("%s\n", text);
  fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Definition
// ---------------------------------------------------------------------------------------------

namespace {

// Index i here matches kFields[i], GetKey, GetFactor and bit i of the found mask in Load; with 18
// factors the mask fits in an unsigned.
const char* const kKeys[TAV_PhysicControlDefinition::kFactorCount] = {
    "#linear_speed",
    "#linear_fdrag",
    "#linear_fforce",
    "#linear_speed_up",
    "#linear_speed_front",
    "#linear_speed_right",
    "#angular_speed_up",
    "#angular_speed_front",
    "#angular_speed_right",
    "#linear_stabilise_speed_up",
    "#linear_stabilise_speed_front",
    "#linear_stabilise_speed_right",
    "#angular_stabilise_speed_up",
    "#angular_stabilise_speed_front",
    "#angular_stabilise_speed_right",
    "#angular_speed",
    "#angular_fdrag",
    "#angular_fforce",
};

// The factor each key sets, in the same order.
using Field = float TAV_PhysicControlDefinition::*;
// Member pointers let PrepareKey and GetFactor reach a factor by its index, so a new factor must
// be added to both tables at the same position.
const Field kFields[TAV_PhysicControlDefinition::kFactorCount] = {
    &TAV_PhysicControlDefinition::linear_speed,
    &TAV_PhysicControlDefinition::linear_fdrag,
    &TAV_PhysicControlDefinition::linear_fforce,
    &TAV_PhysicControlDefinition::linear_speed_up,
    &TAV_PhysicControlDefinition::linear_speed_front,
    &TAV_PhysicControlDefinition::linear_speed_right,
    &TAV_PhysicControlDefinition::angular_speed_up,
    &TAV_PhysicControlDefinition::angular_speed_front,
    &TAV_PhysicControlDefinition::angular_speed_right,
    &TAV_PhysicControlDefinition::linear_stabilise_speed_up,
    &TAV_PhysicControlDefinition::linear_stabilise_speed_front,
    &TAV_PhysicControlDefinition::linear_stabilise_speed_right,
    &TAV_PhysicControlDefinition::angular_stabilise_speed_up,
    &TAV_PhysicControlDefinition::angular_stabilise_speed_front,
    &TAV_PhysicControlDefinition::angular_stabilise_speed_right,
    &TAV_PhysicControlDefinition::angular_speed,
    &TAV_PhysicControlDefinition::angular_fdrag,
    &TAV_PhysicControlDefinition::angular_fforce,
};

// Logs every key the file did not set, once each, with the value the factor keeps.
void LogMissingKeys(const TAV_PhysicControlDefinition& d, const char* name, unsigned found) {
  // Bit i of found is set when key i was stored; e.g. found 0b101 means keys 0 and 2 were seen,
  // and every other index is logged with its current value.
  for (int i = 0; i < TAV_PhysicControlDefinition::kFactorCount; ++i)
    if (!(found & (1u << i)))
      TAV_PhysicTextLog("Controller definition %s: no %s, keeping %g", name, kKeys[i],
                        double(d.*kFields[i]));
}

}  // namespace

TAV_PhysicControlDefinition::TAV_PhysicControlDefinition() = default;
TAV_PhysicControlDefinition::~TAV_PhysicControlDefinition() = default;

const char* TAV_PhysicControlDefinition::GetKey(int i) {
  // The test covers negative indexes too, so nothing outside kKeys is read.
  return i >= 0 && i < kFactorCount ? kKeys[i] : nullptr;
}

float TAV_PhysicControlDefinition::GetFactor(int i) const {
  return i >= 0 && i < kFactorCount ? this->*kFields[i] : 0.0f;
}

// Returns -1 for a null line, a line shorter than 2 characters, an unknown key or a key without a
// value; only a stored value returns its index.
int TAV_PhysicControlDefinition::PrepareKey(const char* line, int length) {
  if (!line || length < 2) return -1;
  // The caller's line need not be terminated; only its first kLineLength characters count.
  char text[kLineLength + 1];
  // Longer lines are cut at kLineLength characters, so a value past that point is lost.
  const int n = length < kLineLength ? length : kLineLength;
  memcpy(text, line, size_t(n));
  text[n] = 0;
  char** words = nullptr;
  // The first word is taken as the key and the second as its value; any further words are ignored.
  const int count = TAV_ExtractArgLine(text, &words);
  int stored = -1;
  if (count > 0 && words[0]) {
    for (int i = 0; i < kFactorCount; ++i) {
      // Keys match without regard to case, so "#LINEAR_SPEED" sets linear_speed; the first match
      // ends the search.
      if (strcasecmp(words[0], kKeys[i]) != 0) continue;
      if (count >= 2 && words[1]) {
        // atof gives 0 for text that is not a number, so "#linear_speed abc" stores 0 and still
        // counts as found.
        this->*kFields[i] = float(atof(words[1]));
        stored = i;
      } else {
        TAV_PhysicTextLog("Controller definition: %s without a value", kKeys[i]);
      }
      break;
    }
  }
  // Reached on every path, also when count is 0, pairing each TAV_ExtractArgLine with its free.
  TAV_FreeArgLine(words, count);
  return stored;
}

// The stored index is dropped, so lines fed through here are not counted for the missing-key log.
void TAV_PhysicControlDefinition::Prepare(const char* line, int length) { PrepareKey(line, length); }

bool TAV_PhysicControlDefinition::Load(const char* path) {
  char line[kLineLength + 1];
  unsigned found = 0;
  // Each stored key sets its bit in found; a key named twice keeps its last value and its bit is
  // just set again.
  const bool opened = TAV_PhysicTextReadFile(path, line, kLineLength, [&](const char* l, int n) {
    const int k = PrepareKey(l, n);
    if (k >= 0) found |= 1u << k;
  });
  // Nothing is logged about missing keys in this case.
  if (!opened) {
    TAV_PhysicTextLog("Controller definition %s cannot be opened", path ? path : "(none)");
    return false;
  }
  LogMissingKeys(*this, path, found);
  return true;
}

// Once data is non-null this form cannot fail; size is passed on unchecked.
bool TAV_PhysicControlDefinition::Load(const char* data, int size) {
  if (!data) return false;
  char line[kLineLength + 1];
  unsigned found = 0;
  TAV_PhysicTextReadMemory(data, size, line, kLineLength, [&](const char* l, int n) {
    const int k = PrepareKey(l, n);
    if (k >= 0) found |= 1u << k;
  });
  LogMissingKeys(*this, "(memory)", found);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------------------------

float TAV_PhysicControlWrapAngle(float t, float a) {
  // Only one shift each way, so t lands within 180 of a only when it starts less than 540 away;
  // e.g. t 10, a 350: 10 < 170, so t becomes 370, 20 above a.
  if (t > a + 180.0f) t -= 360.0f;
  if (t < a - 180.0f) t += 360.0f;
  return t;
}

namespace {

// Share of full strength for an error of size |error| with full strength at reduction. A
// reduction of 0 or less gives full strength for any error (not a division by zero).
float Strength(float error, float reduction) {
  // The negated test also sends a NaN reduction to full strength.
  if (!(reduction > 0.0f)) return 1.0f;
  const float e = std::fabs(error);
  // The error is clamped to reduction, giving 0 to 1; e.g. error -30 with reduction 120 gives
  // 0.25, error 200 gives 1.
  return (e < reduction ? e : reduction) / reduction;
}

// Only x, y and z change; w keeps its value.
void Add(dVector& to, const dVector& direction, float scale) {
  to.x += direction.x * scale;
  to.y += direction.y * scale;
  to.z += direction.z * scale;
}

void Zero(dVector& v) { v = dVector(0, 0, 0, 0); }

}  // namespace

// The factors are copied once, so a Load after construction does not reach this controller; Update
// uses only the copies.
TAV_PhysicControl::TAV_PhysicControl(btRigidBody* body_, TAV_PhysicControlDefinition* definition_)
    : definition(definition_), body(body_) {
  // A missing definition leaves every factor 0: the body is then neither pushed nor damped.
  TAV_PhysicControlDefinition none;
  const TAV_PhysicControlDefinition& d = definition ? *definition : none;
  linear_speed = d.linear_speed;
  linear_fdrag = d.linear_fdrag;
  linear_fforce = d.linear_fforce;
  linear_speed_up = d.linear_speed_up;
  linear_speed_front = d.linear_speed_front;
  linear_speed_right = d.linear_speed_right;
  angular_speed_up = d.angular_speed_up;
  angular_speed_front = d.angular_speed_front;
  angular_speed_right = d.angular_speed_right;
  linear_stabilise_speed_up = d.linear_stabilise_speed_up;
  linear_stabilise_speed_front = d.linear_stabilise_speed_front;
  linear_stabilise_speed_right = d.linear_stabilise_speed_right;
  angular_stabilise_speed_up = d.angular_stabilise_speed_up;
  angular_stabilise_speed_front = d.angular_stabilise_speed_front;
  angular_stabilise_speed_right = d.angular_stabilise_speed_right;
  angular_speed = d.angular_speed;
  angular_fdrag = d.angular_fdrag;
  angular_fforce = d.angular_fforce;
}

TAV_PhysicControl::~TAV_PhysicControl() = default;

// Clears the scratch vectors too, so a call between updates throws away every input given since
// the last Update.
void TAV_PhysicControl::Reset() {
  Zero(linear_drag);
  Zero(linear_force);
  Zero(input_linear_force);
  Zero(linear_velocity);
  Zero(angular_drag);
  Zero(torque);
  Zero(input_torque);
  Zero(angular_velocity);
}

// Every angle from the accessor is shifted by 180, and the stabilise targets and the roll limit
// are compared against these shifted values.
void TAV_PhysicControl::MeasureAngles() {
  const dVector a = TAV_PhysicBodyGetAngleXYZ(body);
  angles.x = a.x + 180.0f;
  angles.y = a.y + 180.0f;
  angles.z = a.z + 180.0f;
}

namespace {

// Shared by every controller, so one SetPushTime call sets the drag limit for all of them.
float s_push_time = 0.0f;

// Scales a drag down so that over the push time it takes away at most the motion there is.
void LimitDrag(dVector& drag, const btVector3& change_per_unit, const dVector& motion) {
  // The velocity change the drag would cause over the push time: drag times inverse mass or
  // inertia, times s_push_time.
  const float change = change_per_unit.length() * s_push_time;
  const float have = sqrtf(motion.x * motion.x + motion.y * motion.y + motion.z * motion.z);
  // Drag is left alone when it takes away no more than the motion there is; e.g. have 2, change 5
  // gives k 0.4, so the drag just stops the motion.
  if (!(change > have) || change <= 0.0f) return;
  const float k = have / change;
  drag.x *= k;
  drag.y *= k;
  drag.z *= k;
}

}  // namespace

void TAV_PhysicControl::SetPushTime(float seconds) {
  // Negative, zero, NaN and infinite values all become 0, which switches the drag limit off.
  s_push_time = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void TAV_PhysicControl::Update() {
  // Without a body the inputs are neither applied nor cleared; they wait for a later Update or
  // Reset.
  if (!body) return;

  if (update_linear) {
    if (linear_stabilise_on) {
      const dMatrix m = TAV_PhysicBodyGetMatrix(body);
      // Ordered front, up, right so that index c matches posit[c] and vector component c (world x,
      // y, z).
      const bool on[3] = {linear_stabilise_front_on, linear_stabilise_up_on,
                          linear_stabilise_right_on};
      const float target[3] = {linear_stabilise_target_front, linear_stabilise_target_up,
                               linear_stabilise_target_right};
      const float reduction[3] = {linear_stabilise_reduction_front, linear_stabilise_reduction_up,
                                  linear_stabilise_reduction_right};
      const float speed[3] = {linear_stabilise_speed_front, linear_stabilise_speed_up,
                              linear_stabilise_speed_right};
      for (int c = 0; c < 3; ++c) {
        if (!on[c]) continue;
        const float p = m.posit[c];
        // An exact match gives no push; e.g. target 10, position 7, reduction 1, speed 50: the
        // error 3 clamps to 1, so +50 is added.
        if (target[c] == p) continue;
        const float e = Strength(target[c] - p, reduction[c]);
        input_linear_force[c] += target[c] > p ? e * speed[c] : -e * speed[c];
      }
    }
    linear_velocity = TAV_PhysicBodyGetLinearVelocity(body);
    // The input is folded into linear_force, which Reset clears, so forces of earlier frames never
    // add up.
    linear_force += input_linear_force;
    const bool axis[3] = {update_linear_front, update_linear_up, update_linear_right};
    for (int c = 0; c < 3; ++c) {
      if (!axis[c]) continue;
      // An axis switched off keeps its raw input force, unscaled, and gets no drag, since
      // linear_drag[c] is still 0 from the last Reset.
      linear_force[c] = linear_force[c] * linear_fforce * linear_speed;
      linear_drag[c] = -linear_fdrag * linear_velocity[c] * linear_speed;
    }
    if (s_push_time > 0.0f)
      LimitDrag(linear_drag,
                btVector3(linear_drag.x, linear_drag.y, linear_drag.z) * body->getInvMass() *
                    body->getLinearFactor(),
                linear_velocity);
    body->applyCentralForce(btVector3(linear_drag.x, linear_drag.y, linear_drag.z));
    body->applyCentralForce(btVector3(linear_force.x, linear_force.y, linear_force.z));
  }

  if (update_angular) {
    if (angular_stabilise_on) {
      const dMatrix m = TAV_PhysicBodyGetMatrix(body);
      MeasureAngles();
      if (angular_stabilise_front_on) {
        const float a = angles.x;
        // Wrapping makes the push take the short way round; e.g. target 350, angle 10: 350 > 190,
        // so t is -10 and the push is negative.
        const float t = TAV_PhysicControlWrapAngle(angular_stabilise_target.x, a);
        if (t != a) {
          const float k = angular_stabilise_speed_front *
                          Strength(t - a, angular_stabilise_reduction_front);
          Add(input_torque, m.up, a < t ? k : -k);
        }
      }
      if (angular_stabilise_up_on) {
        const float a = angles.y;
        const float t = TAV_PhysicControlWrapAngle(angular_stabilise_target.y, a);
        if (t != a) {
          const float k =
              angular_stabilise_speed_up * Strength(t - a, angular_stabilise_reduction_up);
          // This hold flips its sign compared with the other two: an angle below t adds -k along
          // m.front.
          Add(input_torque, m.front, a < t ? -k : k);
        }
      }
      if (angular_stabilise_right_on) {
        const float a = angles.z;
        const float t = TAV_PhysicControlWrapAngle(angular_stabilise_target.z, a);
        if (t != a) {
          const float k = angular_stabilise_speed_right *
                          Strength(t - a, angular_stabilise_reduction_right);
          Add(input_torque, m.right, a < t ? k : -k);
        }
      }
    }
    angular_velocity = TAV_PhysicBodyGetAngularVelocity(body);
    torque += input_torque;
    const bool axis[3] = {update_angular_front, update_angular_up, update_angular_right};
    for (int c = 0; c < 3; ++c) {
      if (!axis[c]) continue;
      // Same rule as the linear part: a disabled axis keeps its raw torque and gets no drag.
      torque[c] = torque[c] * angular_fforce * angular_speed;
      angular_drag[c] = -angular_fdrag * angular_velocity[c] * angular_speed;
    }
    if (s_push_time > 0.0f)
      LimitDrag(angular_drag,
                body->getInvInertiaTensorWorld() * btVector3(angular_drag.x, angular_drag.y, angular_drag.z) *
                    body->getAngularFactor(),
                angular_velocity);
    body->applyTorque(btVector3(angular_drag.x, angular_drag.y, angular_drag.z));
    body->applyTorque(btVector3(torque.x, torque.y, torque.z));
  }

  // Runs after both parts, so a disabled linear or angular part also loses this frame's inputs.
  Reset();
}

void TAV_PhysicControl::SetLinearUp(float v) {
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  // Update scales this again by linear_fforce and linear_speed.
  Add(input_linear_force, m.up, linear_speed_up * v);
}

void TAV_PhysicControl::SetLinearFront(float v) {
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  dVector d = m.right;
  // Dropping y keeps the push level; d is not renormalised, so dropping y shortens it.
  if (!linear_front_up) d.y = 0.0f;
  Add(input_linear_force, d, linear_speed_front * v);
}

void TAV_PhysicControl::SetLinearRight(float v) {
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  // The right push runs along the negated m.front, with the same y rule through linear_right_up.
  dVector d(-m.front.x, -m.front.y, -m.front.z, 0.0f);
  if (!linear_right_up) d.y = 0.0f;
  Add(input_linear_force, d, linear_speed_right * v);
}

void TAV_PhysicControl::SetAngularUp(float v) {
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  Add(input_torque, m.front, angular_speed_up * v);
}

void TAV_PhysicControl::SetAngularFront(float v) {
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  Add(input_torque, m.up, angular_speed_front * v);
}

// The limit-off check comes before the body check, so with the limit off the result is 1 even
// without a body.
float TAV_PhysicControl::GetAngularRightLimitScale(float v) {
  if (!angular_limit_right_on) return 1.0f;
  if (!body) return 0.0f;
  MeasureAngles();
  const float a = angles.z;
  if (v == 0.0f) return 0.0f;
  const float limit = v < 0.0f ? angular_limit_right_min : angular_limit_right_max;
  // The limit is measured from angular_stabilise_default.z; e.g. default 180, max 30, roll 200, v
  // 1: t is 210 and the scale 10/30; at roll 220 it is -10/30, a push back.
  const float t = TAV_PhysicControlWrapAngle(angular_stabilise_default.z + limit, a);
  if (t == a) return 0.0f;
  // A zero limit leaves no room to fade: full input towards it, full push back past it.
  const float span = std::fabs(limit);
  auto share = [span](float d) { return span > 0.0f ? (d < span ? d / span : 1.0f) : 1.0f; };
  if (v < 0.0f) return t < a ? share(a - t) : -share(t - a);
  return t > a ? share(t - a) : -share(a - t);
}

void TAV_PhysicControl::SetAngularRight(float v) {
  if (!body) return;
  // The scale is taken first; with the limit on it also refreshes angles.
  const float s = GetAngularRightLimitScale(v);
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  Add(input_torque, m.right, angular_speed_right * s * v);
}

// The factors are skipped here, but Update still scales these by angular_fforce and angular_speed.
void TAV_PhysicControl::SetAngularX(float v) {
  if (body) input_torque.x += v;
}
void TAV_PhysicControl::SetAngularY(float v) {
  if (body) input_torque.y += v;
}
void TAV_PhysicControl::SetAngularZ(float v) {
  if (body) input_torque.z += v;
}
