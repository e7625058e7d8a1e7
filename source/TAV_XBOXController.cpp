// The XInput-style pad on SDL2's game-controller API: the pad of user n is the n-th joystick that
// SDL knows as a game controller, opened at construction. Every query reads the device anew and
// maps the reading with the pure helpers below (button bits, trigger bytes, stick halves with the
// dead zone, stick angles with the fixed circular dead zones).
#include "TAV_XBOXController.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

// ---- pure mapping -------------------------------------------------------------------------

// XInput bit of each platform button, in SDL's button order (0 for buttons XInput lacks).
static const uint16_t kButtonBits[15] = {
    XINPUT_GAMEPAD_A,             XINPUT_GAMEPAD_B,              XINPUT_GAMEPAD_X,
    XINPUT_GAMEPAD_Y,             XINPUT_GAMEPAD_BACK,           0 /* guide */,
    XINPUT_GAMEPAD_START,         XINPUT_GAMEPAD_LEFT_THUMB,     XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN,     XINPUT_GAMEPAD_DPAD_LEFT,      XINPUT_GAMEPAD_DPAD_RIGHT,
};

// Only the positive half of the axis counts, scaled onto 0..255: 32767 gives 255, and 16384 gives
// 127 because the division truncates.
static uint8_t TriggerByte(int16_t v) {
  if (v <= 0) return 0;
  return (uint8_t)((int)v * 255 / 32767);
}

// The platform's stick Y grows downwards; XInput's grows upwards.
static int16_t FlipY(int16_t v) { return v == -32768 ? (int16_t)32767 : (int16_t)-v; }

XINPUT_GAMEPAD TAV_XInputFromReading(const TAV_ControllerReading& r) {
  XINPUT_GAMEPAD pad;
  // Zeroing first means the guide button (bit 0 in kButtonBits) and unset fields read as nothing.
  memset(&pad, 0, sizeof(pad));
  for (int b = 0; b < 15; b++)
    if (r.buttons[b]) pad.wButtons |= kButtonBits[b];
  pad.sThumbLX = r.axes[0];
  pad.sThumbLY = FlipY(r.axes[1]);
  pad.sThumbRX = r.axes[2];
  pad.sThumbRY = FlipY(r.axes[3]);
  pad.bLeftTrigger = TriggerByte(r.axes[4]);
  pad.bRightTrigger = TriggerByte(r.axes[5]);
  return pad;
}

static float PositiveHalf(int v, int d) {
  // The dead zone only gates the value and does not rescale it. With d=3932, a reading of 3931
  // gives 0, 3932 gives about 0.12 and 16384 gives 0.5.
  if (v < d) return 0.0f;
  float f = (float)v / 32767.0f;
  return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

static float NegativeHalf(int v, int d) {
  // This mirrors PositiveHalf and returns a magnitude: with d=3932, -16384 gives 0.5 and -3931
  // gives 0.
  if (v > -d) return 0.0f;
  float f = (float)v / 32767.0f;
  if (f < -1.0f) f = -1.0f;
  if (f > 0.0f) f = 0.0f;
  return std::fabs(f);
}

float TAV_XInputCodeValue(const XINPUT_GAMEPAD& pad, int code, int d) {
  // Any code that shares a bit with the held buttons reads 1, so a mask of several buttons reads 1
  // when any of them is held. Trigger and stick codes never match here, because FromReading sets
  // no 0x400 or 0x800 bit and stick codes lie above the 16 button bits.
  if (code & pad.wButtons) return 1.0f;
  switch (code) {
    case XINPUT_ANALOG_LEFT_TRIGGER: return pad.bLeftTrigger / 255.0f;
    case XINPUT_ANALOG_RIGHT_TRIGGER: return pad.bRightTrigger / 255.0f;
    case XINPUT_ANALOG_LEFT_AXIS_LEFT: return NegativeHalf(pad.sThumbLX, d);
    case XINPUT_ANALOG_LEFT_AXIS_RIGHT: return PositiveHalf(pad.sThumbLX, d);
    case XINPUT_ANALOG_LEFT_AXIS_UP: return PositiveHalf(pad.sThumbLY, d);
    case XINPUT_ANALOG_LEFT_AXIS_DOWN: return NegativeHalf(pad.sThumbLY, d);
    case XINPUT_ANALOG_RIGHT_AXIS_LEFT: return NegativeHalf(pad.sThumbRX, d);
    case XINPUT_ANALOG_RIGHT_AXIS_RIGHT: return PositiveHalf(pad.sThumbRX, d);
    case XINPUT_ANALOG_RIGHT_AXIS_UP: return PositiveHalf(pad.sThumbRY, d);
    case XINPUT_ANALOG_RIGHT_AXIS_DOWN: return NegativeHalf(pad.sThumbRY, d);
    default: return 0.0f;
  }
}

static float ClampThreshold(float t) {
  // NaN fails t >= 0 and becomes 0.
  if (!(t >= 0.0f)) return 0.0f;
  return t > 1.0f ? 1.0f : t;
}

int TAV_XInputLowestCode(const XINPUT_GAMEPAD& pad, float threshold, int dead_zone) {
  threshold = ClampThreshold(threshold);
  // Codes are tried from bit 0 upward, so D-pad up wins over anything else held at the same time.
  // The test is strictly above and no value exceeds 1, so a threshold of 1 returns 0.
  for (int bit = 0; bit < XINPUT_CODE_COUNT; bit++) {
    const int code = 1 << bit;
    if (TAV_XInputCodeValue(pad, code, dead_zone) > threshold) return code;
  }
  return 0;
}

float TAV_XInputStick(int16_t sx, int16_t sy, int circle, float& angle, float& x, float& y) {
  const float X = sx, Y = sy;
  // 0.017453292 is pi/180, which turns radians into degrees. With Y up positive: up gives
  // atan2(0,-32767)=180 and |180-180|=0, right gives |90-180|=90, down gives |0-180|=180, and left
  // gives |-90-180|=270.
  angle = std::fabs(std::atan2(X, -Y) / 0.017453292f - 180.0f);
  x = X / 32767.0f;
  y = Y / 32767.0f;
  x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
  y = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
  // The magnitude is taken from the raw values, clamped to full scale, then rescaled from the
  // circle's edge. With circle 7849, a magnitude of 20308 gives (20308-7849)/(32767-7849) = 0.5.
  float m = std::sqrt(X * X + Y * Y);
  if (m <= (float)circle) return 0.0f;
  if (m > 32767.0f) m = 32767.0f;
  return (m - (float)circle) / (32767.0f - (float)circle);
}

// Only single codes have names; any combination of bits gives XINPUT_UNKNOWN.
const char* TAV_XBOXControllerGetInputName(int code) {
  switch (code) {
    case 0x1: return "XINPUT_UP";
    case 0x2: return "XINPUT_DOWN";
    case 0x4: return "XINPUT_LEFT";
    case 0x8: return "XINPUT_RIGHT";
    case 0x10: return "XINPUT_START";
    case 0x20: return "XINPUT_BACK";
    case 0x40: return "XINPUT_LEFT_STICK";
    case 0x80: return "XINPUT_RIGHT_STICK";
    case 0x100: return "XINPUT_LEFT_BUMPER";
    case 0x200: return "XINPUT_RIGHT_BUMPER";
    case 0x400: return "XINPUT_ANALOG_LEFT_TRIGGRER";
    case 0x800: return "XINPUT_ANALOG_RIGHT_TRIGGRER";
    case 0x1000: return "XINPUT_A";
    case 0x2000: return "XINPUT_B";
    case 0x4000: return "XINPUT_X";
    case 0x8000: return "XINPUT_Y";
    case 0x10000: return "XINPUT_ANALOG_LEFT_AXIS_LEFT";
    case 0x20000: return "XINPUT_ANALOG_LEFT_AXIS_RIGHT";
    case 0x40000: return "XINPUT_ANALOG_LEFT_AXIS_UP";
    case 0x80000: return "XINPUT_ANALOG_LEFT_AXIS_DOWN";
    case 0x100000: return "XINPUT_ANALOG_RIGHT_AXIS_LEFT";
    case 0x200000: return "XINPUT_ANALOG_RIGHT_AXIS_RIGHT";
    case 0x400000: return "XINPUT_ANALOG_RIGHT_AXIS_UP";
    case 0x800000: return "XINPUT_ANALOG_RIGHT_AXIS_DOWN";
    default: return "XINPUT_UNKNOWN";
  }
}

// ---- device -------------------------------------------------------------------------------

TAV_XBOXController::TAV_XBOXController(int user_index)
    : dead_zone(3932), user(user_index), controller_(nullptr) {
  memset(&state, 0, sizeof(state));
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  int seen = 0;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; i++) {
    // Users count only the devices SDL knows as game controllers. User 1 is the second such device
    // even if a plain joystick lies between the two.
    if (!SDL_IsGameController(i)) continue;
    if (seen++ != user) continue;
    controller_ = SDL_GameControllerOpen(i);
    break;
  }
  // Without a pad the subsystem is shut again, so an object holds the subsystem only while it
  // holds a pad, which is the same case in which the destructor quits it.
  if (!controller_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TAV_XBOXController::~TAV_XBOXController() {
  if (controller_) {
    // Vibration lasts until changed: stop it when the pad is let go.
    SDL_GameControllerRumble((SDL_GameController*)controller_, 0, 0, 0);
    SDL_GameControllerClose((SDL_GameController*)controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

// The platform lets a rumble run out after the duration it was given, and only a rumble with a
// duration is resent to pads that stop on their own. XInput's motors keep their speeds until told
// otherwise, so every read renews the duration (the same speeds again reach no driver).
static const Uint32 kRumbleHoldMs = 0xFFFF;

void TAV_XBOXController::KeepRumbling() {
  SDL_GameControllerRumble((SDL_GameController*)controller_, rumble_low_, rumble_high_,
                           kRumbleHoldMs);
}

bool TAV_XBOXController::Read() {
  // The state is cleared first, so a missing or detached pad makes every query read zero.
  memset(&state, 0, sizeof(state));
  SDL_GameController* gc = (SDL_GameController*)controller_;
  if (!gc) return false;
  // Refreshes SDL's controller state so the getters below see current values.
  SDL_GameControllerUpdate();
  if (!SDL_GameControllerGetAttached(gc)) return false;
  if (rumble_low_ || rumble_high_) KeepRumbling();
  TAV_ControllerReading r;
  memset(&r, 0, sizeof(r));
  // Buttons 0..14 and axes 0..5 follow SDL's enum order, which kButtonBits and
  // TAV_ControllerReading's axis layout mirror.
  for (int b = 0; b < 15; b++)
    r.buttons[b] = SDL_GameControllerGetButton(gc, (SDL_GameControllerButton)b) != 0;
  for (int a = 0; a < 6; a++) r.axes[a] = SDL_GameControllerGetAxis(gc, (SDL_GameControllerAxis)a);
  // The counter is static in the function, so every controller object shares it, and it advances
  // only on successful reads.
  static uint32_t packet = 0;
  state.dwPacketNumber = ++packet;
  state.Gamepad = TAV_XInputFromReading(r);
  return true;
}

XINPUT_STATE TAV_XBOXController::GetState() {
  // Every public query calls Read, so two queries in a row read the device twice.
  Read();
  return state;
}

bool TAV_XBOXController::IsConnected() { return Read(); }

float TAV_XBOXController::GetInput(int code) {
  Read();
  return TAV_XInputCodeValue(state.Gamepad, code, dead_zone);
}

int TAV_XBOXController::GetAnyInput() {
  Read();
  for (int bit = 0; bit < XINPUT_CODE_COUNT; bit++)
    if (TAV_XInputCodeValue(state.Gamepad, 1 << bit, dead_zone) > 0.0f) return 1 << bit;
  return 0;
}

int TAV_XBOXController::GetAnyInput(float threshold) {
  Read();
  return TAV_XInputLowestCode(state.Gamepad, threshold, dead_zone);
}

bool TAV_XBOXController::GetInputDigital(int mask) {
  Read();
  return (state.Gamepad.wButtons & mask) != 0;
}

float TAV_XBOXController::GetInputAnalogLeftTrigger() {
  Read();
  return state.Gamepad.bLeftTrigger / 255.0f;
}

float TAV_XBOXController::GetInputAnalogRightTrigger() {
  Read();
  return state.Gamepad.bRightTrigger / 255.0f;
}

float TAV_XBOXController::GetInputAnalogLeft(float& angle, float& x, float& y) {
  Read();
  return TAV_XInputStick(state.Gamepad.sThumbLX, state.Gamepad.sThumbLY, XINPUT_LEFT_STICK_CIRCLE,
                         angle, x, y);
}

float TAV_XBOXController::GetInputAnalogRight(float& angle, float& x, float& y) {
  Read();
  return TAV_XInputStick(state.Gamepad.sThumbRX, state.Gamepad.sThumbRY,
                         XINPUT_RIGHT_STICK_CIRCLE, angle, x, y);
}

void TAV_XBOXController::SetVibration(float left, float right) {
  // NaN fails v >= 0 and becomes 0. The speeds are stored even without a pad; 0.5 becomes 32767.
  auto clamp = [](float v) { return !(v >= 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); };
  rumble_low_ = (Uint16)(clamp(left) * 65535.0f);
  rumble_high_ = (Uint16)(clamp(right) * 65535.0f);
  if (!controller_) return;
  // Zero on both motors stops the rumble at once instead of renewing it.
  if (rumble_low_ || rumble_high_)
    KeepRumbling();
  else
    SDL_GameControllerRumble((SDL_GameController*)controller_, 0, 0, 0);
}

// The default of 3932 reads back as about 0.12.
float TAV_XBOXController::GetDeadZone() { return (float)dead_zone / 32767.0f; }

void TAV_XBOXController::SetDeadZone(float zone) {
  if (!(zone >= 0.0f)) zone = 0.0f;
  if (zone > 1.0f) zone = 1.0f;
  // Truncates: 0.12 gives 3932.
  dead_zone = (int)(zone * 32767.0f);
}
