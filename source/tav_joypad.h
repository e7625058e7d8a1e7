// Classic joysticks: finds up to 16 joysticks at start-up, opens them and, when the game asks,
// polls each into one flat row of 62 event slots (buttons, axis halves with a dead zone, hat
// directions), each 0..1, so that a binding is just a slot number. Leans on SDL2's joystick API;
// the mapping from a device reading to slots is kept free of SDL so it can be checked by tables.
#pragma once

#include <cstdint>

#define TAV_JOYPAD_MAX 16          // joysticks looked at
#define TAV_JOYPAD_EVENTS 62       // event slots per joystick
#define TAV_JOYPAD_AXES 6          // axes read: X, Y, Z, R, U, V
#define TAV_JOYPAD_BUTTONS 32      // buttons read
#define TAV_JOYPAD_HAT_CENTERED 65535
#define TAV_JOYPAD_DEFAULT_DEAD_ZONE 3932  // 0.12 of 32767

// Slot layout.
#define TAV_JOYPAD_SLOT_BUTTON1 1  // buttons 1..32 in slots 1..32
#define TAV_JOYPAD_SLOT_AXIS 33    // axis a: minus half 33 + 2a, plus half 34 + 2a
#define TAV_JOYPAD_SLOT_HAT_UP 57
#define TAV_JOYPAD_SLOT_HAT_RIGHT 58
#define TAV_JOYPAD_SLOT_HAT_DOWN 59
#define TAV_JOYPAD_SLOT_HAT_LEFT 60

// What the platform tells about a joystick when it is found (the counterpart of a device's
// capabilities): product name, axis ranges, counts and whether it has a hat.
struct TAV_JoypadCaps {
  char name[128];
  int axis_count;                   // axes the device reports (may exceed 6; only 6 are read)
  int button_count;                 // buttons the device reports (only 32 are read)
  bool has_hat;
  bool has_axis[TAV_JOYPAD_AXES];   // X and Y are always taken; Z, R, U, V only when present
  long axis_min[TAV_JOYPAD_AXES];
  long axis_max[TAV_JOYPAD_AXES];
};

// The owned per-joystick device record: the platform handle and the mapping of each axis's own
// range onto 0..65535. An axis whose range is empty is marked unusable and never read.
struct TAV_JoypadDevice {
  int id;                           // platform device index of the joystick
  void* handle;                     // the opened platform joystick
  int axis_offset[TAV_JOYPAD_AXES];
  float axis_scale[TAV_JOYPAD_AXES];
  bool axis_usable[TAV_JOYPAD_AXES];
};

// One opened joystick.
struct TAV_Joypad {
  uint8_t number;                   // position in the table of found joysticks
  int axis_count;
  int16_t* axes;                    // axis_count entries, 0..65535 read back as unsigned
  int hat_count;                    // 1 with a point-of-view hat, else 0
  int button_count;
  float* events;                    // TAV_JOYPAD_EVENTS slots
  TAV_JoypadDevice* device;
  int dead_zone;                    // half-width of the centre dead zone, 0..32767
};

// One reading of a device, as the platform layer hands it to the mapping.
struct TAV_JoypadReading {
  uint32_t buttons;                 // bit b-1 set while button b is pressed
  bool axis_returned[TAV_JOYPAD_AXES];
  long axis[TAV_JOYPAD_AXES];       // raw positions in the device's own range
  int pov;                          // hat angle in hundredths of a degree, 65535 centred
};

extern int SYS_JoystickID[TAV_JOYPAD_MAX];
extern TAV_JoypadCaps SYS_Joystick[TAV_JOYPAD_MAX];
extern int16_t TAV_numjoypads;
extern TAV_Joypad* TAV_joypads;
extern bool joypad_exist[TAV_JOYPAD_MAX];
extern const char* const TAV_joypad_name[TAV_JOYPAD_EVENTS];

int TAV_SYS_JoypadInit();
bool TAV_JoypadOpen(int joystick);
int TAV_JoypadInit();
void TAV_SYS_JoypadUpdate(TAV_Joypad* joypad);
void TAV_JoypadUpdate();
// Sets every slot of every found joystick to 0 (used when polling stops, so nothing stays held).
void TAV_JoypadClearEvents();
void TAV_JoypadFree();
bool TAV_JoypadWarning(int joystick);
float TAV_JoypadGetEvent(int joystick, int slot);
int TAV_JoypadGetAnyInput(int joystick);
int TAV_JoypadGetAnyInput(int joystick, float threshold);
const char* TAV_JoypadGetKeyName(int slot);
const char* TAV_JoypadGetName(int joystick);
int TAV_JoypadGetAnalog(int joystick, int axis);
void TAV_JoypadSetDeadZone(int joystick, float zone);
float TAV_JoypadGetDeadZone(int joystick);
int TAV_JoypadGetNumButton(int joystick);
int TAV_JoypadGetNumAnalog(int joystick);
int TAV_JoypadGetNumHat(int joystick);

// Pure mapping helpers (no device needed).
// Sets up one axis from its range: offset = -min, scale = 65535 / (max - min). An absent axis or
// one whose range is empty gets offset 0, scale 1 and is reported unusable (false).
bool TAV_JoypadAxisSetup(bool present, long min, long max, int* offset, float* scale);
// Maps a raw position onto 0..65535 (clamped) with the axis's offset and scale.
uint16_t TAV_JoypadAxisPosition(long raw, int offset, float scale);
// The two half-axis values of a position v (0..65535) for dead zone d (0..32767).
void TAV_JoypadAxisHalves(uint16_t v, int dead_zone, float* minus, float* plus);
// The four hat slots (up, right, down, left) for an angle in hundredths of a degree.
void TAV_JoypadHatSlots(int pov, float out[4]);
// The hat angle in hundredths of a degree for a platform hat direction mask (65535 centred).
int TAV_JoypadHatAngle(uint8_t sdl_hat);
// Turns one reading into the record's axes and slots, as a poll does.
void TAV_JoypadMapReading(TAV_Joypad* joypad, const TAV_JoypadReading& reading);
// The lowest slot whose value is strictly above the threshold (clamped to 0..1), else 0.
int TAV_JoypadLowestSlot(const float* events, float threshold);
