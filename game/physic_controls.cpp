// Flight-control state and options: the control record of the flown helicopter and the globals
// the controls, the helicopter update and the options pages share. Kept apart from the control
// blocks so a module that reads one of them links without the flight code.
#include "physic_controls.h"

// The control scale is a divisor: it starts at 1 like a freshly generated level's.
t_player player = {{0, 0, 0}, false, 0, 0, 0, 0, {0, 0}, 0, 1.0f, 0, false};

int g_collective_throttle = 0;
bool g_double_tap_collective = true;

bool g_collective_auto = false;
float g_collective_target = 0.0f;
float g_collective_auto_speed = 0.5f;

bool g_control_steer_low = false;
float g_control_reduction = 0.25f;

float g_perspective_target = 60.0f;
uint8_t g_control_heli_cam_toggle = 0;
float g_hspeed = 0.05f;
bool g_heli_physic_mode = true;
