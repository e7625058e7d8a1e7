// Classic joysticks on SDL2's joystick API: finding and opening up to 16 joysticks, polling them
// into 62 event slots each, and the queries the game and its menus use. The reading-to-slots
// mapping is pure and lives in the helpers at the top.
#include "tav_joypad.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Maps each found joystick's position to its SDL device index. Init first resets it to the
// identity, then overwrites one entry per joystick that opened.
int SYS_JoystickID[TAV_JOYPAD_MAX];
// Filled in found order by CapsFromDevice. TAV_JoypadOpen reads it with the same index j as the
// record it fills.
TAV_JoypadCaps SYS_Joystick[TAV_JOYPAD_MAX];
int16_t TAV_numjoypads = 0;
TAV_Joypad* TAV_joypads = nullptr;
// True only for records whose TAV_JoypadOpen succeeded; polling and every query skip the others.
bool joypad_exist[TAV_JOYPAD_MAX];

// Joysticks opened while finding them, handed to their records when those are opened.
static SDL_Joystick* sys_joystick_handle[TAV_JOYPAD_MAX];
// Lets repeated init skip SDL_InitSubSystem, and lets TAV_JoypadFree quit the subsystem only when
// it was started here.
static bool sys_joystick_subsystem = false;

// Indexed by slot: 0 is "?", 1..32 are buttons, 33..56 are axis halves, 57..60 are hat directions,
// and 61 ends the table with nullptr.
const char* const TAV_joypad_name[TAV_JOYPAD_EVENTS] = {
    "?",
    "Button 1", "Button 2", "Button 3", "Button 4", "Button 5", "Button 6", "Button 7", "Button 8",
    "Button 9", "Button 10", "Button 11", "Button 12", "Button 13", "Button 14", "Button 15",
    "Button 16", "Button 17", "Button 18", "Button 19", "Button 20", "Button 21", "Button 22",
    "Button 23", "Button 24", "Button 25", "Button 26", "Button 27", "Button 28", "Button 29",
    "Button 30", "Button 31", "Button 32",
    "Analog 1", "Analog 2", "Analog 3", "Analog 4", "Analog 5", "Analog 6", "Analog 7", "Analog 8",
    "Analog 9", "Analog 10", "Analog 11", "Analog 12", "Analog 13", "Analog 14", "Analog 15",
    "Analog 16", "Analog 17", "Analog 18", "Analog 19", "Analog 20", "Analog 21", "Analog 22",
    "Analog 23", "Analog 24",
    "Hat Up", "Hat Right", "Hat Down", "Hat Left",
    nullptr,
};

// ---- pure mapping -------------------------------------------------------------------------

bool TAV_JoypadAxisSetup(bool present, long min, long max, int* offset, float* scale) {
  // An empty (or reversed) range would divide by zero: such an axis counts as absent.
  if (!present || max <= min) {
    *offset = 0;
    *scale = 1.0f;
    return false;
  }
  *offset = (int)-min;
  *scale = 65535.0f / (float)((double)max - (double)min);
  return true;
}

uint16_t TAV_JoypadAxisPosition(long raw, int offset, float scale) {
  // Example: raw 0 with offset 32768 and scale 1 gives 32768, just past the 32767 centre used by
  // TAV_JoypadAxisHalves.
  double v = ((double)raw + (double)offset) * (double)scale;
  // The negated test also sends NaN to 0, not only negative values.
  if (!(v >= 0.0)) return 0;
  if (v > 65535.0) return 65535;
  return (uint16_t)v;
}

static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The centre is 32767. With dead zone 3932, v=16384 gives minus ≈ 0.5 and plus 0, and v=30000
// gives 0 in both halves. A half jumps from 0 to about 0.12 at the zone's edge because it is not
// rescaled.
void TAV_JoypadAxisHalves(uint16_t v, int dead_zone, float* minus, float* plus) {
  const int pos = v;
  *minus = (pos <= 32767 - dead_zone) ? Clamp01(1.0f - (float)pos / 32767.0f) : 0.0f;
  *plus = (pos >= 32767 + dead_zone) ? Clamp01((float)pos / 32767.0f - 1.0f) : 0.0f;
}

// Up is true above 27000 or up to 8999, so diagonals light two slots. 4500 gives up and right,
// 31500 gives up and left, and exact 0, 9000, 18000 or 27000 each give one slot.
void TAV_JoypadHatSlots(int p, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  if (p == TAV_JOYPAD_HAT_CENTERED) return;
  if (p > 27000 || p <= 8999) out[0] = 1.0f;
  if (p >= 1 && p <= 17999) out[1] = 1.0f;
  if (p >= 9001 && p <= 26999) out[2] = 1.0f;
  if (p >= 18001) out[3] = 1.0f;
}

// Clockwise from up in hundredths of a degree, the unit TAV_JoypadHatSlots expects.
int TAV_JoypadHatAngle(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return TAV_JOYPAD_HAT_CENTERED;  // centred, or opposite directions at once
  }
}

// Writes the record's stored axis positions and its event slots. An axis not returned in this
// reading keeps its stored position, but its halves are recomputed with the current dead zone.
void TAV_JoypadMapReading(TAV_Joypad* joypad, const TAV_JoypadReading& reading) {
  if (!joypad || !joypad->events) return;
  float* ev = joypad->events;
  // Slots past button_count are not touched here, so they keep whatever they held.
  const int buttons = joypad->button_count < TAV_JOYPAD_BUTTONS ? joypad->button_count
                                                                 : TAV_JOYPAD_BUTTONS;
  // Button b lives in slot b and comes from bit b-1.
  for (int b = 1; b <= buttons; b++) ev[b] = (reading.buttons >> (b - 1)) & 1u ? 1.0f : 0.0f;

  // At most 6 axes, so this writes only slots 33..44.
  const int axes = joypad->axis_count < TAV_JOYPAD_AXES ? joypad->axis_count : TAV_JOYPAD_AXES;
  for (int a = 0; a < axes; a++) {
    const TAV_JoypadDevice* dev = joypad->device;
    if (!dev || !dev->axis_usable[a]) continue;  // absent axes keep 0 in both halves
    // Stored as int16_t: 65535 becomes -1 and is cast back to 65535 on the next line and in
    // TAV_JoypadGetAnalog.
    if (reading.axis_returned[a] && joypad->axes)
      joypad->axes[a] = (int16_t)TAV_JoypadAxisPosition(reading.axis[a], dev->axis_offset[a],
                                                        dev->axis_scale[a]);
    const uint16_t v = joypad->axes ? (uint16_t)joypad->axes[a] : 0;
    TAV_JoypadAxisHalves(v, joypad->dead_zone, &ev[TAV_JOYPAD_SLOT_AXIS + 2 * a],
                         &ev[TAV_JOYPAD_SLOT_AXIS + 1 + 2 * a]);
  }

  // The four hat slots are written only when the joystick has a hat.
  if (joypad->hat_count > 0) TAV_JoypadHatSlots(reading.pov, &ev[TAV_JOYPAD_SLOT_HAT_UP]);
}

// The mapping never writes slot 0, so a result of 0 means no slot was above the threshold.
int TAV_JoypadLowestSlot(const float* events, float threshold) {
  if (!events) return 0;
  if (!(threshold >= 0.0f)) threshold = 0.0f;
  if (threshold > 1.0f) threshold = 1.0f;
  for (int s = 0; s < TAV_JOYPAD_EVENTS; s++)
    if (events[s] > threshold) return s;
  return 0;
}

// ---- devices ------------------------------------------------------------------------------

static void CapsFromDevice(SDL_Joystick* js, TAV_JoypadCaps* caps) {
  memset(caps, 0, sizeof(*caps));
  const char* name = SDL_JoystickName(js);
  // Names longer than 127 characters are cut; a null SDL name becomes empty.
  snprintf(caps->name, sizeof(caps->name), "%s", name ? name : "");
  const int axes = SDL_JoystickNumAxes(js);
  const int buttons = SDL_JoystickNumButtons(js);
  caps->axis_count = axes > 0 ? axes : 0;
  caps->button_count = buttons > 0 ? buttons : 0;
  caps->has_hat = SDL_JoystickNumHats(js) > 0;
  // Every present axis gets SDL's fixed range. Missing axes keep min = max = 0 from the memset,
  // which TAV_JoypadAxisSetup rejects.
  for (int a = 0; a < TAV_JOYPAD_AXES; a++) {
    caps->has_axis[a] = a < caps->axis_count;
    if (caps->has_axis[a]) {
      caps->axis_min[a] = -32768;
      caps->axis_max[a] = 32767;
    }
  }
}

// Opens each SDL index below 16 and packs the ones that open at the front, so found ≤ id. The open
// handles wait in sys_joystick_handle until TAV_JoypadOpen takes them. Returns 0 if the subsystem
// cannot start.
int TAV_SYS_JoypadInit() {
  for (int i = 0; i < TAV_JOYPAD_MAX; i++) {
    SYS_JoystickID[i] = i;
    sys_joystick_handle[i] = nullptr;
  }
  if (!sys_joystick_subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    sys_joystick_subsystem = true;
  }
  int n = SDL_NumJoysticks();
  if (n > TAV_JOYPAD_MAX) n = TAV_JOYPAD_MAX;
  int found = 0;
  for (int id = 0; id < n; id++) {
    SDL_Joystick* js = SDL_JoystickOpen(id);
    if (!js) continue;  // does not answer
    SYS_JoystickID[found] = id;
    sys_joystick_handle[found] = js;
    CapsFromDevice(js, &SYS_Joystick[found]);
    found++;
  }
  return found;
}

// Needs TAV_SYS_JoypadInit and the TAV_joypads table first. It moves the parked handle into the
// new device record.
bool TAV_JoypadOpen(int j) {
  if (!TAV_joypads || j < 0 || j >= TAV_numjoypads) return false;
  TAV_Joypad* pad = &TAV_joypads[j];
  const TAV_JoypadCaps& caps = SYS_Joystick[j];
  pad->number = (uint8_t)j;
  pad->device = (TAV_JoypadDevice*)calloc(1, sizeof(TAV_JoypadDevice));
  if (!pad->device) return false;
  pad->device->id = SYS_JoystickID[j];
  pad->device->handle = sys_joystick_handle[j];
  // Clearing the parked slot keeps TAV_JoypadFree from closing the handle a second time.
  sys_joystick_handle[j] = nullptr;
  for (int a = 0; a < TAV_JOYPAD_AXES; a++) {
    // X and Y are passed as present even on devices without them; their zeroed range still makes
    // them unusable.
    const bool present = a < 2 ? true : caps.has_axis[a];
    pad->device->axis_usable[a] = TAV_JoypadAxisSetup(present, caps.axis_min[a], caps.axis_max[a],
                                                      &pad->device->axis_offset[a],
                                                      &pad->device->axis_scale[a]);
  }
  pad->button_count = caps.button_count;
  pad->axis_count = caps.axis_count;
  pad->hat_count = caps.has_hat ? 1 : 0;
  // Allocates at least one entry, so axes is non-null even for a joystick with no axes.
  pad->axes = (int16_t*)calloc(pad->axis_count > 0 ? (size_t)pad->axis_count : 1, sizeof(int16_t));
  pad->events = (float*)calloc(TAV_JOYPAD_EVENTS, sizeof(float));
  pad->dead_zone = TAV_JOYPAD_DEFAULT_DEAD_ZONE;
  // The device record stays attached to the pad and is released by TAV_JoypadFree.
  if (!pad->axes || !pad->events) {
    free(pad->axes);
    free(pad->events);
    pad->axes = nullptr;
    pad->events = nullptr;
    return false;
  }
  return true;
}

int TAV_JoypadInit() {
  const int count = TAV_SYS_JoypadInit();
  TAV_numjoypads = (int16_t)count;
  for (int i = 0; i < TAV_JOYPAD_MAX; i++) joypad_exist[i] = false;
  // One record more than found, so the table is allocated even when no joystick is present. calloc
  // leaves unopened records zeroed.
  TAV_joypads = (TAV_Joypad*)calloc((size_t)count + 1, sizeof(TAV_Joypad));
  if (!TAV_joypads) {
    TAV_numjoypads = 0;
    return 0;
  }
  for (int j = 0; j < count; j++) joypad_exist[j] = TAV_JoypadOpen(j);
  return count;
}

// SDL_JoystickUpdate refreshes every joystick's state, so TAV_JoypadUpdate runs it once per polled
// joystick.
void TAV_SYS_JoypadUpdate(TAV_Joypad* joypad) {
  if (!joypad || !joypad->device || !joypad->events) return;
  SDL_Joystick* js = (SDL_Joystick*)joypad->device->handle;
  if (!js) return;
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(js)) return;  // a failing poll keeps the last values

  TAV_JoypadReading r;
  memset(&r, 0, sizeof(r));
  const int buttons = joypad->button_count < TAV_JOYPAD_BUTTONS ? joypad->button_count
                                                                 : TAV_JOYPAD_BUTTONS;
  // SDL button b sets bit b, which TAV_JoypadMapReading puts in slot b+1.
  for (int b = 0; b < buttons; b++)
    if (SDL_JoystickGetButton(js, b)) r.buttons |= 1u << b;
  const int axes = joypad->axis_count < TAV_JOYPAD_AXES ? joypad->axis_count : TAV_JOYPAD_AXES;
  for (int a = 0; a < axes; a++) {
    r.axis_returned[a] = true;
    r.axis[a] = SDL_JoystickGetAxis(js, a);
  }
  // Only the first hat is read.
  r.pov = joypad->hat_count > 0 ? TAV_JoypadHatAngle(SDL_JoystickGetHat(js, 0))
                                : TAV_JOYPAD_HAT_CENTERED;
  TAV_JoypadMapReading(joypad, r);
}

void TAV_JoypadUpdate() {
  if (!TAV_joypads) return;
  for (int j = 0; j < TAV_numjoypads; j++)
    if (joypad_exist[j]) TAV_SYS_JoypadUpdate(&TAV_joypads[j]);
}

// Stored axis positions are left alone; the next poll rebuilds the slots from them.
void TAV_JoypadClearEvents() {
  if (!TAV_joypads) return;
  for (int j = 0; j < TAV_numjoypads; j++)
    if (TAV_joypads[j].events) memset(TAV_joypads[j].events, 0, TAV_JOYPAD_EVENTS * sizeof(float));
}

// Closes the handles held by records and the ones still parked (found but never handed over), then
// quits the subsystem if this module started it. A second call finds nothing left to release.
void TAV_JoypadFree() {
  if (TAV_joypads) {
    for (int j = 0; j < TAV_numjoypads; j++) {
      TAV_Joypad* pad = &TAV_joypads[j];
      if (pad->device) {
        if (pad->device->handle) SDL_JoystickClose((SDL_Joystick*)pad->device->handle);
        free(pad->device);
      }
      free(pad->axes);
      free(pad->events);
    }
    free(TAV_joypads);
    TAV_joypads = nullptr;
  }
  for (int i = 0; i < TAV_JOYPAD_MAX; i++) {
    if (sys_joystick_handle[i]) SDL_JoystickClose(sys_joystick_handle[i]);
    sys_joystick_handle[i] = nullptr;
    joypad_exist[i] = false;
  }
  TAV_numjoypads = 0;
  if (sys_joystick_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    sys_joystick_subsystem = false;
  }
}

// ---- queries ------------------------------------------------------------------------------

bool TAV_JoypadWarning(int joystick) {
  // True when the index has no usable record. Every per-joystick query checks this before touching
  // TAV_joypads.
  return !TAV_joypads || joystick < 0 || joystick >= TAV_numjoypads || joystick >= TAV_JOYPAD_MAX ||
         !joypad_exist[joystick];
}

float TAV_JoypadGetEvent(int joystick, int slot) {
  if (TAV_JoypadWarning(joystick)) return 0.0f;
  if (slot < 0 || slot >= TAV_JOYPAD_EVENTS) return 0.0f;
  return TAV_joypads[joystick].events[slot];
}

int TAV_JoypadGetAnyInput(int joystick) {
  if (TAV_JoypadWarning(joystick)) return 0;
  // With threshold 0 any nonzero slot counts, including an axis half just past the dead zone.
  return TAV_JoypadLowestSlot(TAV_joypads[joystick].events, 0.0f);
}

int TAV_JoypadGetAnyInput(int joystick, float threshold) {
  if (TAV_JoypadWarning(joystick)) return 0;
  return TAV_JoypadLowestSlot(TAV_joypads[joystick].events, threshold);
}

const char* TAV_JoypadGetKeyName(int slot) {
  if (slot < 0 || slot >= TAV_JOYPAD_EVENTS) return nullptr;
  return TAV_joypad_name[slot];
}

const char* TAV_JoypadGetName(int joystick) {
  if (TAV_JoypadWarning(joystick)) return nullptr;
  return SYS_Joystick[joystick].name;
}

int TAV_JoypadGetAnalog(int joystick, int axis) {
  if (TAV_JoypadWarning(joystick)) return 0;
  const TAV_Joypad& pad = TAV_joypads[joystick];
  if (axis < 0 || axis >= pad.axis_count || !pad.axes) return 0;
  // The cast back to unsigned returns the 0..65535 position.
  return (uint16_t)pad.axes[axis];
}

// The zone is a fraction of the half range: 0.12 gives (int)(0.12 × 32767) = 3932, the default. It
// takes effect at the next mapping.
void TAV_JoypadSetDeadZone(int joystick, float zone) {
  if (TAV_JoypadWarning(joystick)) return;
  if (!(zone >= 0.0f)) zone = 0.0f;
  if (zone > 1.0f) zone = 1.0f;
  TAV_joypads[joystick].dead_zone = (int)(zone * 32767.0f);
}

float TAV_JoypadGetDeadZone(int joystick) {
  if (TAV_JoypadWarning(joystick)) return 0.0f;
  // The round trip is inexact: 3932 reads back as about 0.11999.
  return (float)TAV_joypads[joystick].dead_zone / 32767.0f;
}

int TAV_JoypadGetNumButton(int joystick) {
  return TAV_JoypadWarning(joystick) ? 0 : TAV_joypads[joystick].button_count;
}

int TAV_JoypadGetNumAnalog(int joystick) {
  return TAV_JoypadWarning(joystick) ? 0 : TAV_joypads[joystick].axis_count;
}

int TAV_JoypadGetNumHat(int joystick) {
  return TAV_JoypadWarning(joystick) ? 0 : TAV_joypads[joystick].hat_count;
}
