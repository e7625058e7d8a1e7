// Force/torque controller of one Bullet rigid body and its text definition (18 strength
// factors). Game code pushes and turns the body along its own or the world's axes during a frame;
// Update turns the inputs into scaled forces and torques, adds velocity drag and the optional
// position and attitude holds, hands them to the body and clears the inputs. Leans on Bullet's
// btRigidBody, the physics layer's body matrix, angle and velocity accessors, and the engine's
// line tokenizer.
#pragma once

#include "dMatrix.h"

class btRigidBody;

// The 18 factors, in the order of the definition file's key table.
class TAV_PhysicControlDefinition {
 public:
  static const int kFactorCount = 18;
  // Longest line kept; the rest of a longer line is skipped.
  static const int kLineLength = 278;

  TAV_PhysicControlDefinition();
  ~TAV_PhysicControlDefinition();

  // Reads the file (text); false when it cannot be opened, the factors then stay as they are.
  // Every factor the file does not name keeps its value and is logged once.
  bool Load(const char* path);
  // The same over size bytes in memory; false only for a null block.
  bool Load(const char* data, int size);
  // One line of length characters without its line end.
  void Prepare(const char* line, int length);

  // Factor i of the key table (0 for an index outside it).
  float GetFactor(int i) const;
  // Key text of factor i ("#linear_speed" ...), null outside the table.
  static const char* GetKey(int i);

  // Every factor starts at 0: a key no file names gives no force.
  float linear_speed = 0;
  float linear_fdrag = 0;
  float linear_fforce = 0;
  float linear_speed_up = 0;
  float linear_speed_front = 0;
  float linear_speed_right = 0;
  float angular_speed_up = 0;
  float angular_speed_front = 0;
  float angular_speed_right = 0;
  float linear_stabilise_speed_up = 0;
  float linear_stabilise_speed_front = 0;
  float linear_stabilise_speed_right = 0;
  float angular_stabilise_speed_up = 0;
  float angular_stabilise_speed_front = 0;
  float angular_stabilise_speed_right = 0;
  float angular_speed = 0;
  float angular_fdrag = 0;
  float angular_fforce = 0;

 private:
  // Parses one line; the factor index it stored, or -1.
  int PrepareKey(const char* line, int length);
};

// World-axis quantities use front = world x, up = world y, right = world z.
class TAV_PhysicControl {
 public:
  TAV_PhysicControl(btRigidBody* body, TAV_PhysicControlDefinition* definition);
  ~TAV_PhysicControl();

  // Applies the inputs of this frame to the body and clears them; nothing without a body.
  void Update();
  // How long the pushes of this frame act (seconds; 0, the start value, when unknown). With it
  // the drag of a long frame is limited to what stops the body: it never turns the motion back.
  static void SetPushTime(float seconds);
  // Drops the inputs without applying them.
  void Reset();

  // Body-relative pushes and turns (direction x factor x v into the input accumulators).
  void SetLinearUp(float v);
  void SetLinearFront(float v);
  void SetLinearRight(float v);
  void SetAngularUp(float v);
  void SetAngularFront(float v);
  void SetAngularRight(float v);
  // World-axis turns, v added to the torque input as it is.
  void SetAngularX(float v);
  void SetAngularY(float v);
  void SetAngularZ(float v);

  void SetBody(btRigidBody* b) { body = b; }
  btRigidBody* GetBody() { return body; }
  void SetLinearSpeed(float v) { linear_speed = v; }
  float GetLinearSpeed() { return linear_speed; }
  void SetAngularSpeed(float v) { angular_speed = v; }
  float GetAngularSpeed() { return angular_speed; }

  void EnableAngularLimitUp(bool on) { angular_limit_up_on = on; }
  bool EnableAngularLimitUp() { return angular_limit_up_on; }
  void EnableAngularLimitFront(bool on) { angular_limit_front_on = on; }
  bool EnableAngularLimitFront() { return angular_limit_front_on; }
  void EnableAngularLimitRight(bool on) { angular_limit_right_on = on; }
  bool EnableAngularLimitRight() { return angular_limit_right_on; }
  void SetAngularLimitUp(float min, float max) {
    angular_limit_up_min = min;
    angular_limit_up_max = max;
  }
  void SetAngularLimitFront(float min, float max) {
    angular_limit_front_min = min;
    angular_limit_front_max = max;
  }
  void SetAngularLimitRight(float min, float max) {
    angular_limit_right_min = min;
    angular_limit_right_max = max;
  }
  void GetAngularLimitUp(float& min, float& max) {
    min = angular_limit_up_min;
    max = angular_limit_up_max;
  }
  void GetAngularLimitFront(float& min, float& max) {
    min = angular_limit_front_min;
    max = angular_limit_front_max;
  }
  void GetAngularLimitRight(float& min, float& max) {
    min = angular_limit_right_min;
    max = angular_limit_right_max;
  }

  void EnableUpdateLinear(bool on) { update_linear = on; }
  bool EnableUpdateLinear() { return update_linear; }
  void EnableUpdateAngular(bool on) { update_angular = on; }
  bool EnableUpdateAngular() { return update_angular; }
  void EnableUpdateLinearUp(bool on) { update_linear_up = on; }
  bool EnableUpdateLinearUp() { return update_linear_up; }
  void EnableUpdateLinearFront(bool on) { update_linear_front = on; }
  bool EnableUpdateLinearFront() { return update_linear_front; }
  void EnableUpdateLinearRight(bool on) { update_linear_right = on; }
  bool EnableUpdateLinearRight() { return update_linear_right; }
  void EnableUpdateAngularUp(bool on) { update_angular_up = on; }
  bool EnableUpdateAngularUp() { return update_angular_up; }
  void EnableUpdateAngularFront(bool on) { update_angular_front = on; }
  bool EnableUpdateAngularFront() { return update_angular_front; }
  void EnableUpdateAngularRight(bool on) { update_angular_right = on; }
  bool EnableUpdateAngularRight() { return update_angular_right; }
  void EnableLinearFrontUp(bool on) { linear_front_up = on; }
  bool EnableLinearFrontUp() { return linear_front_up; }
  void EnableLinearRightUp(bool on) { linear_right_up = on; }
  bool EnableLinearRightUp() { return linear_right_up; }

  void EnableLinearStabilise(bool on) { linear_stabilise_on = on; }
  bool EnableLinearStabilise() { return linear_stabilise_on; }
  void EnableLinearStabiliseFront(bool on) { linear_stabilise_front_on = on; }
  bool EnableLinearStabiliseFront() { return linear_stabilise_front_on; }
  void EnableLinearStabiliseUp(bool on) { linear_stabilise_up_on = on; }
  bool EnableLinearStabiliseUp() { return linear_stabilise_up_on; }
  void EnableLinearStabiliseRight(bool on) { linear_stabilise_right_on = on; }
  bool EnableLinearStabiliseRight() { return linear_stabilise_right_on; }
  void SetLinearStabiliseTargetUp(float v) { linear_stabilise_target_up = v; }
  float GetLinearStabiliseTargetUp() { return linear_stabilise_target_up; }
  void SetLinearStabiliseTargetFront(float v) { linear_stabilise_target_front = v; }
  float GetLinearStabiliseTargetFront() { return linear_stabilise_target_front; }
  void SetLinearStabiliseTargetRight(float v) { linear_stabilise_target_right = v; }
  float GetLinearStabiliseTargetRight() { return linear_stabilise_target_right; }
  void SetLinearStabiliseReductionUp(float v) { linear_stabilise_reduction_up = v; }
  float GetLinearStabiliseReductionUp() { return linear_stabilise_reduction_up; }
  void SetLinearStabiliseReductionFront(float v) { linear_stabilise_reduction_front = v; }
  float GetLinearStabiliseReductionFront() { return linear_stabilise_reduction_front; }
  void SetLinearStabiliseReductionRight(float v) { linear_stabilise_reduction_right = v; }
  float GetLinearStabiliseReductionRight() { return linear_stabilise_reduction_right; }

  void EnableAngularStabilise(bool on) { angular_stabilise_on = on; }
  bool EnableAngularStabilise() { return angular_stabilise_on; }
  void EnableAngularStabiliseFront(bool on) { angular_stabilise_front_on = on; }
  bool EnableAngularStabiliseFront() { return angular_stabilise_front_on; }
  void EnableAngularStabiliseUp(bool on) { angular_stabilise_up_on = on; }
  bool EnableAngularStabiliseUp() { return angular_stabilise_up_on; }
  void EnableAngularStabiliseRight(bool on) { angular_stabilise_right_on = on; }
  bool EnableAngularStabiliseRight() { return angular_stabilise_right_on; }
  void SetAngularStabiliseTarget(dVector v) { angular_stabilise_target = v; }
  dVector GetAngularStabiliseTarget() { return angular_stabilise_target; }
  void SetAngularStabiliseDefault(dVector v) { angular_stabilise_default = v; }
  void SetAngularStabiliseReductionUp(float v) { angular_stabilise_reduction_up = v; }
  float GetAngularStabiliseReductionUp() { return angular_stabilise_reduction_up; }
  void SetAngularStabiliseReductionFront(float v) { angular_stabilise_reduction_front = v; }
  float GetAngularStabiliseReductionFront() { return angular_stabilise_reduction_front; }
  void SetAngularStabiliseReductionRight(float v) { angular_stabilise_reduction_right = v; }
  float GetAngularStabiliseReductionRight() { return angular_stabilise_reduction_right; }

  void SetUpdateLinearForce(dVector v) { update_linear_force = v; }
  dVector GetUpdateLinearForce() { return update_linear_force; }

  // Roll-input scale of SetAngularRight for input v at the current roll (1 with the limit off).
  float GetAngularRightLimitScale(float v);

  // 1. The definition's factors, copied at construction.
  float linear_speed;
  float linear_fdrag;
  float linear_fforce;
  float linear_speed_up;
  float linear_speed_front;
  float linear_speed_right;
  float angular_speed_up;
  float angular_speed_front;
  float angular_speed_right;
  float linear_stabilise_speed_up;
  float linear_stabilise_speed_front;
  float linear_stabilise_speed_right;
  float angular_stabilise_speed_up;
  float angular_stabilise_speed_front;
  float angular_stabilise_speed_right;
  float angular_speed;
  float angular_fdrag;
  float angular_fforce;

  TAV_PhysicControlDefinition* definition;  // kept, not owned
  btRigidBody* body;                        // not owned; null leaves the controller idle

  bool angular_limit_up_on = false;
  bool angular_limit_front_on = false;
  bool angular_limit_right_on = false;
  // Degrees; only the right pair is applied (SetAngularRight).
  float angular_limit_up_min = 0;
  float angular_limit_up_max = 0;
  float angular_limit_front_min = 0;
  float angular_limit_front_max = 0;
  float angular_limit_right_min = 0;
  float angular_limit_right_max = 0;

  bool linear_stabilise_on = false;
  bool linear_stabilise_front_on = false;
  bool linear_stabilise_up_on = false;
  bool linear_stabilise_right_on = false;
  float linear_stabilise_target_front = 0;  // world x
  float linear_stabilise_target_up = 0;     // world y
  float linear_stabilise_target_right = 0;  // world z
  float linear_stabilise_reduction_front = 1.0f;
  float linear_stabilise_reduction_up = 1.0f;
  float linear_stabilise_reduction_right = 1.0f;

  bool angular_stabilise_on = false;
  bool angular_stabilise_front_on = false;
  bool angular_stabilise_up_on = false;
  bool angular_stabilise_right_on = false;
  float angular_stabilise_reduction_front = 360.0f;
  float angular_stabilise_reduction_up = 360.0f;
  float angular_stabilise_reduction_right = 360.0f;

  bool update_linear = true;
  bool update_angular = true;
  bool update_linear_up = true;
  bool update_linear_front = true;
  bool update_linear_right = true;
  bool update_angular_up = true;
  bool update_angular_front = true;
  bool update_angular_right = true;
  bool linear_front_up = true;
  bool linear_right_up = true;

  dVector update_linear_force{1, 1, 1, 1};
  // Last measured heading, pitch and roll of the body plus 180 degrees (180 = level).
  dVector angles{180, 180, 180, 0};
  dVector angular_stabilise_target{90, 180, 180, 0};
  dVector angular_stabilise_default{90, 180, 180, 0};

  // Accumulators (world axes). input_linear_force and input_torque are the public inputs; the
  // others are scratch of Update.
  dVector linear_drag{0, 0, 0, 0};
  dVector linear_force{0, 0, 0, 0};
  dVector input_linear_force{0, 0, 0, 0};
  dVector linear_velocity{0, 0, 0, 0};
  dVector angular_drag{0, 0, 0, 0};
  dVector torque{0, 0, 0, 0};
  dVector input_torque{0, 0, 0, 0};
  dVector angular_velocity{0, 0, 0, 0};

 private:
  void MeasureAngles();
};

// Brings reference angle t next to the current angle a (degrees): t - 360 when t > a + 180, then
// t + 360 when t < a - 180.
float TAV_PhysicControlWrapAngle(float t, float a);
