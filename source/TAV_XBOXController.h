// The XInput-style game pad: turns the pad's buttons, triggers and stick half-axes into single
// input codes (XInput button bits, 0x400/0x800 for the triggers, one bit per stick half above
// the 16 button bits), each read as 0..1 from a fresh reading of the device; plus stick angles
// and vibration. Leans on SDL2's game-controller API, with stick Y turned to point up as in
// XInput; the mapping from a reading to values is kept free of SDL so it can be checked by tables.
#pragma once

#include <cstdint>

#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000

// Codes beyond the button bits.
#define XINPUT_ANALOG_LEFT_TRIGGER 0x400
#define XINPUT_ANALOG_RIGHT_TRIGGER 0x800
#define XINPUT_ANALOG_LEFT_AXIS_LEFT 0x10000
#define XINPUT_ANALOG_LEFT_AXIS_RIGHT 0x20000
#define XINPUT_ANALOG_LEFT_AXIS_UP 0x40000
#define XINPUT_ANALOG_LEFT_AXIS_DOWN 0x80000
#define XINPUT_ANALOG_RIGHT_AXIS_LEFT 0x100000
#define XINPUT_ANALOG_RIGHT_AXIS_RIGHT 0x200000
#define XINPUT_ANALOG_RIGHT_AXIS_UP 0x400000
#define XINPUT_ANALOG_RIGHT_AXIS_DOWN 0x800000
#define XINPUT_CODE_COUNT 24

// The fixed circular dead zones of the stick queries, in raw stick units.
#define XINPUT_LEFT_STICK_CIRCLE 7849
#define XINPUT_RIGHT_STICK_CIRCLE 8689

struct XINPUT_GAMEPAD {
  uint16_t wButtons;
  uint8_t bLeftTrigger;
  uint8_t bRightTrigger;
  int16_t sThumbLX;
  int16_t sThumbLY;   // positive = up
  int16_t sThumbRX;
  int16_t sThumbRY;   // positive = up
};

struct XINPUT_STATE {
  uint32_t dwPacketNumber;
  XINPUT_GAMEPAD Gamepad;
};

// One reading of the platform's game controller, before it is turned into the XInput layout.
struct TAV_ControllerReading {
  bool buttons[15];   // in the platform's button order (a, b, x, y, back, guide, start, ...)
  int16_t axes[6];    // left x, left y (down positive), right x, right y, left trigger, right trigger
};

class TAV_XBOXController {
 public:
  int dead_zone;
  int user;
  XINPUT_STATE state;

  explicit TAV_XBOXController(int user);
  ~TAV_XBOXController();
  TAV_XBOXController(const TAV_XBOXController&) = delete;
  TAV_XBOXController& operator=(const TAV_XBOXController&) = delete;

  XINPUT_STATE GetState();
  bool IsConnected();
  float GetInput(int code);
  int GetAnyInput();
  int GetAnyInput(float threshold);
  bool GetInputDigital(int mask);
  float GetInputAnalogLeftTrigger();
  float GetInputAnalogRightTrigger();
  float GetInputAnalogLeft(float& angle, float& x, float& y);
  float GetInputAnalogRight(float& angle, float& x, float& y);
  void SetVibration(float left, float right);
  float GetDeadZone();
  void SetDeadZone(float zone);

 private:
  bool Read();        // clears state and reads the device; false when it does not answer
  void KeepRumbling();  // sends the last speeds again with a fresh duration
  void* controller_;  // the opened platform game controller, or null
  uint16_t rumble_low_ = 0, rumble_high_ = 0;  // motor speeds last asked for
};

const char* TAV_XBOXControllerGetInputName(int code);

// Pure mapping helpers (no device needed).
// Turns a platform reading into the XInput layout (button bits, trigger bytes, Y pointing up).
XINPUT_GAMEPAD TAV_XInputFromReading(const TAV_ControllerReading& reading);
// The value 0..1 of one code in a state, with the half-axis dead zone d (raw units).
float TAV_XInputCodeValue(const XINPUT_GAMEPAD& pad, int code, int dead_zone);
// The lowest code 2^0..2^23 whose value is strictly above the threshold (clamped 0..1), else 0.
int TAV_XInputLowestCode(const XINPUT_GAMEPAD& pad, float threshold, int dead_zone);
// Stick query: angle (0 up, 90 right, 180 down, 270 left), x and y in -1..1, and the result
// 0..1 beyond the circular dead zone `circle`.
float TAV_XInputStick(int16_t sx, int16_t sy, int circle, float& angle, float& x, float& y);
