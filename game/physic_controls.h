// Flight controls: the control state of the flown helicopter (`player`), the flight options and
// the control globals, and the blocks of the per-frame update that turn the player's actions into
// collective, pedals, cyclic, tilt forces and lift on the fuselage's force/torque controller.
// The blocks run inside UpdateGame; what they add to the controller acts from the next frame's
// helicopter update on. Leans on the action map, the helicopter record and the controller.
#pragma once

#include <cstddef>
#include <cstdint>

// Control state of the flown helicopter. The developer save stores the first 56 bytes as an image,
// so the unused words keep their places and stay zero.
struct t_player {
  int32_t reserved0[3];   // always 0
  bool engine_on;         // engine running
  float engine_power;     // spooled toward 10 * W while the engine runs; scales lift and rates
  float collective;       // -50..50 in flight (0 = hover lift); -100 after level generation
  float reserved1;        // always 0
  float rotor_tilt;       // forward tilt of the main rotor, -30..100
  float reserved2[2];     // always 0
  float pedal;            // yaw torque is -0.5 * pedal
  float control_scale;    // divisor of pedal and tilt rates; 100..299 while caught in trees
  float collective_rate;  // rate of the button collective mode, -1..1
  bool spotlight_on;      // searchlight switched on
};
static_assert(offsetof(t_player, engine_on) == 12, "saved image layout");
static_assert(offsetof(t_player, engine_power) == 16, "saved image layout");
static_assert(offsetof(t_player, collective) == 20, "saved image layout");
static_assert(offsetof(t_player, rotor_tilt) == 28, "saved image layout");
static_assert(offsetof(t_player, pedal) == 40, "saved image layout");
static_assert(offsetof(t_player, control_scale) == 44, "saved image layout");
static_assert(offsetof(t_player, collective_rate) == 48, "saved image layout");
static_assert(offsetof(t_player, spotlight_on) == 52, "saved image layout");
static_assert(sizeof(t_player) == 56, "saved image layout");

extern t_player player;

// Flight options (the options file and the controller page set them).
extern int g_collective_throttle;     // collective input mode 0..3: buttons, one axis, two axes
                                      // moving, two axes direct
extern bool g_double_tap_collective;  // two quick taps start the automatic collective

// Automatic collective: moves the collective toward the target at the given rate.
extern bool g_collective_auto;
extern float g_collective_target;
extern float g_collective_auto_speed;  // 0.5

// Reduced steering (easy-mode zoom): the steering factor is g_control_reduction while set.
extern bool g_control_steer_low;
extern float g_control_reduction;  // 0.25

extern float g_perspective_target;      // field of view the camera eases to: 60 or 45
extern uint8_t g_control_heli_cam_toggle;  // mouse mode: 0 flies, 1 looks, 2 aims the spotlight
extern float g_hspeed;                  // 0.05 * fuselage speed, kept within 0.05..1
extern bool g_heli_physic_mode;         // the helicopter's flight model is on (true)

// ---- blocks of the per-frame update (called by UpdateGame in its order)

// Spotlight and zoom keys (key block at the top of the frame; pilot aboard and engine on).
void FlightControlKeys();
// Rotor tilt and the pedal coupling of realistic mode (look block; pilot aboard). W is the
// type's power_factor / mass * 0.22.
void FlightControlTilt(float W);
// The engine switch (pilot aboard, helicopter intact).
void FlightControlEngineSwitch();
// The flight block: map-edge check, pedals, collective, cyclic, tilt forces, lift, auto-hover and
// the automatic collective. Runs only while the helicopter is flown, intact and the pilot aboard.
void FlightControlUpdate();
// Damping of pedal and collective rate, decay of the control scale, engine-power spool (every
// frame while intact).
void FlightControlDamping(float W);

// Lift multipliers by height: K_up scales how fast the collective may rise, K_lift the lift.
// y = fuselage height, ground = terrain height under it.
void FlightLiftFactors(float collective, float y, float ground, float& k_up, float& k_lift);

// Clears the key latches and double-tap counters of the flight controls (a new level or a test).
void FlightControlClearLatches();
