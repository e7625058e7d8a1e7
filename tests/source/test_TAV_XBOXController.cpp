// The XInput-style pad: the pure mapping by tables (button bits, trigger bytes, stick Y direction,
// half-axis dead zones, the lowest-code rule, stick angles, names), and end-to-end reading of an
// SDL virtual game controller (no display needed), vibration included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_XBOXController.h"

namespace {

// A zeroed XINPUT_GAMEPAD: no buttons, sticks centred, triggers released.
XINPUT_GAMEPAD Pad() {
  XINPUT_GAMEPAD p;
  memset(&p, 0, sizeof(p));
  return p;
}

TEST(XInputMapping, ButtonsBecomeXInputBits) {
  // Entry b is the wButtons value expected when only reading button b is held; button 5 gives no
  // bit at all, so it is lost in the conversion.
  const uint16_t expected[15] = {0x1000, 0x2000, 0x4000, 0x8000, 0x20, 0, 0x10, 0x40,
                                 0x80,   0x100,  0x200,  0x1,    0x2,  0x4, 0x8};
  for (int b = 0; b < 15; b++) {
    TAV_ControllerReading r;
    memset(&r, 0, sizeof(r));
    r.buttons[b] = true;
    EXPECT_EQ(TAV_XInputFromReading(r).wButtons, expected[b]) << b;
  }
}

TEST(XInputMapping, TriggersAndSticks) {
  const struct {
    int16_t in;
    uint8_t trigger;
    int16_t flipped;
  } cases[] = {
      {0, 0, 0},          {32767, 255, -32767}, {-32768, 0, 32767},
      {16448, 128, -16448}, {16447, 127, -16447}, {-1, 0, 1},
  };
  // Every axis gets the same raw value, so one row checks both triggers and all four stick values
  // at once.
  for (const auto& c : cases) {
    TAV_ControllerReading r;
    memset(&r, 0, sizeof(r));
    for (int a = 0; a < 6; a++) r.axes[a] = c.in;
    const XINPUT_GAMEPAD p = TAV_XInputFromReading(r);
    // Triggers use only the positive half: negative inputs give 0, and the byte switches from 127
    // to 128 between 16447 and 16448 (16447 * 255 / 32767 is about 127.99, 16448 gives about
    // 128.0).
    EXPECT_EQ(p.bLeftTrigger, c.trigger) << c.in;
    EXPECT_EQ(p.bRightTrigger, c.trigger) << c.in;
    EXPECT_EQ(p.sThumbLX, c.in);
    EXPECT_EQ(p.sThumbRX, c.in);
    // Stick Y is negated, and -32768 becomes 32767 because +32768 does not fit in int16_t.
    EXPECT_EQ(p.sThumbLY, c.flipped) << c.in;  // up is positive
    EXPECT_EQ(p.sThumbRY, c.flipped) << c.in;
  }
}

struct CodeCase {
  int16_t lx, ly, rx, ry;
  uint8_t lt, rt;
  uint16_t buttons;
  int code;
  float value;
};

TEST(XInputMapping, CodeValuesWithDeadZone) {
  // Raw dead zone: 3276 is 0.1 of 32767, the same value SetDeadZone(0.1f) stores in the device
  // test below.
  const int d = 3276;
  // Each row reads one code from one pad. A half axis reads 0 below the dead zone and raw / 32767
  // at or above it, with no rescaling past the edge, so 3275 gives 0 and 3276 gives 3276 / 32767;
  // -32768 reads 1.0 on the negative half and 0 on the positive one. Triggers read byte / 255. A
  // button code reads 1 when any of its bits is set in wButtons. The last row asks for a bit
  // outside the 24 named codes and reads 0 with every input at full.
  const CodeCase cases[] = {
      {3275, 0, 0, 0, 0, 0, 0, 0x20000, 0.0f},
      {3276, 0, 0, 0, 0, 0, 0, 0x20000, 3276 / 32767.0f},
      {32767, 0, 0, 0, 0, 0, 0, 0x20000, 1.0f},
      {-32768, 0, 0, 0, 0, 0, 0, 0x10000, 1.0f},
      {-32768, 0, 0, 0, 0, 0, 0, 0x20000, 0.0f},
      {-3275, 0, 0, 0, 0, 0, 0, 0x10000, 0.0f},
      {-3276, 0, 0, 0, 0, 0, 0, 0x10000, 3276 / 32767.0f},
      {0, 32767, 0, 0, 0, 0, 0, 0x40000, 1.0f},
      {0, 32767, 0, 0, 0, 0, 0, 0x80000, 0.0f},
      {0, -16384, 0, 0, 0, 0, 0, 0x80000, 16384 / 32767.0f},
      {0, 0, -32768, 0, 0, 0, 0, 0x100000, 1.0f},
      {0, 0, 20000, 0, 0, 0, 0, 0x200000, 20000 / 32767.0f},
      {0, 0, 0, 10000, 0, 0, 0, 0x400000, 10000 / 32767.0f},
      {0, 0, 0, -10000, 0, 0, 0, 0x800000, 10000 / 32767.0f},
      {0, 0, 0, 0, 128, 0, 0, 0x400, 128 / 255.0f},
      {0, 0, 0, 0, 0, 255, 0, 0x800, 1.0f},
      {0, 0, 0, 0, 0, 0, 0x1000, 0x1000, 1.0f},
      {0, 0, 0, 0, 0, 0, 0x1000, 0x3000, 1.0f},  // any bit of the code
      {0, 0, 0, 0, 0, 0, 0x1000, 0x2000, 0.0f},
      {0, 0, 0, 0, 0, 0, 0x1000, 0, 0.0f},
      {32767, 32767, 32767, 32767, 255, 255, 0, 0x1000000, 0.0f},
  };
  for (const CodeCase& c : cases) {
    XINPUT_GAMEPAD p = Pad();
    p.sThumbLX = c.lx;
    p.sThumbLY = c.ly;
    p.sThumbRX = c.rx;
    p.sThumbRY = c.ry;
    p.bLeftTrigger = c.lt;
    p.bRightTrigger = c.rt;
    p.wButtons = c.buttons;
    EXPECT_NEAR(TAV_XInputCodeValue(p, c.code, d), c.value, 1e-6) << std::hex << c.code;
  }
}

TEST(XInputMapping, LowestCodeRule) {
  XINPUT_GAMEPAD p = Pad();
  // A resting pad has no code above the threshold, so the answer is 0.
  EXPECT_EQ(TAV_XInputLowestCode(p, 0.5f, 3276), 0);
  p.wButtons = 0x1000;
  p.sThumbLY = 32767;
  // Button 0x1000 and stick-up 0x40000 both read 1.0, and the smaller code wins.
  EXPECT_EQ(TAV_XInputLowestCode(p, 0.5f, 3276), 0x1000);
  p.bLeftTrigger = 128;  // 0.502 passes 0.5 and is the lower code
  EXPECT_EQ(TAV_XInputLowestCode(p, 0.5f, 3276), 0x400);
  p.bLeftTrigger = 127;
  EXPECT_EQ(TAV_XInputLowestCode(p, 0.5f, 3276), 0x1000);
  p.wButtons = 0;
  EXPECT_EQ(TAV_XInputLowestCode(p, 0.5f, 3276), 0x40000);
  // A threshold of 2.0 becomes 1.0, and the full stick at exactly 1.0 does not count, so the
  // comparison is strictly greater than.
  EXPECT_EQ(TAV_XInputLowestCode(p, 2.0f, 3276), 0);    // clamped to 1: nothing is above
  // A threshold of -1 becomes 0, so any nonzero input counts and the trigger at 127/255 beats the
  // higher stick code.
  EXPECT_EQ(TAV_XInputLowestCode(p, -1.0f, 3276), 0x400);  // clamped to 0
}

TEST(XInputMapping, StickAngles) {
  const struct {
    int16_t x, y;
    int circle;
    // The angle is in degrees, clockwise from up: +Y gives 0 and +X gives 90. x and y are raw /
    // 32767 with -32768 clamped to -1. result is (magnitude - circle) / (32767 - circle), so 20000
    // with circle 7849 gives 12151 / 24918 and a magnitude equal to circle gives 0. A corner's
    // magnitude of about 1.41 * 32767 is clamped to 1 while x and y stay at 1.
    float angle, fx, fy, result;
  } cases[] = {
      {32767, 0, 7849, 90, 1, 0, 1},
      {0, 32767, 7849, 0, 0, 1, 1},
      {0, -32767, 7849, 180, 0, -1, 1},
      {-32767, 0, 7849, 270, -1, 0, 1},
      {-32768, 0, 8689, 270, -1, 0, 1},  // clamped
      {7849, 0, 7849, 90, 7849 / 32767.0f, 0, 0},
      {0, 20000, 7849, 0, 0, 20000 / 32767.0f, (20000 - 7849) / 24918.0f},
      {0, 20000, 8689, 0, 0, 20000 / 32767.0f, (20000 - 8689) / 24078.0f},
      {32767, 32767, 8689, 45, 1, 1, 1},  // corner: magnitude clamped
  };
  for (const auto& c : cases) {
    // Sentinel outputs show that TAV_XInputStick writes every out parameter on each call.
    float angle = -1, x = -9, y = -9;
    const float r = TAV_XInputStick(c.x, c.y, c.circle, angle, x, y);
    EXPECT_NEAR(angle, c.angle, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(x, c.fx, 1e-5);
    EXPECT_NEAR(y, c.fy, 1e-5);
    EXPECT_NEAR(r, c.result, 1e-5) << c.x << "," << c.y;
  }
}

TEST(XInputNames, EveryCode) {
  const char* names[24] = {
      "XINPUT_UP", "XINPUT_DOWN", "XINPUT_LEFT", "XINPUT_RIGHT", "XINPUT_START", "XINPUT_BACK",
      "XINPUT_LEFT_STICK", "XINPUT_RIGHT_STICK", "XINPUT_LEFT_BUMPER", "XINPUT_RIGHT_BUMPER",
      "XINPUT_ANALOG_LEFT_TRIGGRER", "XINPUT_ANALOG_RIGHT_TRIGGRER", "XINPUT_A", "XINPUT_B",
      "XINPUT_X", "XINPUT_Y", "XINPUT_ANALOG_LEFT_AXIS_LEFT", "XINPUT_ANALOG_LEFT_AXIS_RIGHT",
      "XINPUT_ANALOG_LEFT_AXIS_UP", "XINPUT_ANALOG_LEFT_AXIS_DOWN",
      "XINPUT_ANALOG_RIGHT_AXIS_LEFT", "XINPUT_ANALOG_RIGHT_AXIS_RIGHT",
      "XINPUT_ANALOG_RIGHT_AXIS_UP", "XINPUT_ANALOG_RIGHT_AXIS_DOWN"};
  // Each code is one bit, and its name sits at the bit's position in the table, so 1 << 12
  // (0x1000) is XINPUT_A.
  for (int bit = 0; bit < 24; bit++)
    EXPECT_STREQ(TAV_XBOXControllerGetInputName(1 << bit), names[bit]) << bit;
  EXPECT_STREQ(TAV_XBOXControllerGetInputName(0), "XINPUT_UNKNOWN");
  // Two bits together, zero and all bits set have no name of their own and get the unknown name.
  EXPECT_STREQ(TAV_XBOXControllerGetInputName(0x3), "XINPUT_UNKNOWN");
  EXPECT_STREQ(TAV_XBOXControllerGetInputName(-1), "XINPUT_UNKNOWN");
}

// ---- device -------------------------------------------------------------------------------

struct Rumble {
  int calls = 0;
  Uint16 low = 0, high = 0;
};

// Rumble callback of the virtual joystick: counts the calls and keeps the last motor speeds, so
// tests can check what the pad was told and how often.
int OnRumble(void* user, Uint16 low, Uint16 high) {
  Rumble* r = (Rumble*)user;
  r->calls++;
  r->low = low;
  r->high = high;
  return 0;
}

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Handles are closed before detaching, and index 0 is detached until none is left, because
    // indices shift down as each device goes.
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_Quit();
  }
  // Adds one virtual device with 6 axes and 15 buttons whose rumble goes to rumble_. As a
  // controller it also gets a mapping keyed by its GUID, so SDL treats it as a game controller
  // with the layout below; otherwise it stays a plain joystick.
  SDL_Joystick* Attach(bool controller, const char* name) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = 6;
    d.nbuttons = 15;
    d.name = name;
    d.userdata = &rumble_;
    d.Rumble = OnRumble;
    // The index is the device index that SDL_JoystickGetDeviceGUID, SDL_IsGameController and
    // SDL_JoystickOpen take below.
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    if (controller) {
      // The layout of the virtual pad: buttons and axes in the controller's own order.
      char guid[64];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
      std::string mapping = std::string(guid) + "," + name +
                            ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                            "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,"
                            "dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,"
                            "righty:a3,lefttrigger:a4,righttrigger:a5,";
      EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
      EXPECT_TRUE(SDL_IsGameController(index));
    }
    SDL_Joystick* j = SDL_JoystickOpen(index);
    // Kept so TearDown can close the handle.
    opened_.push_back(j);
    if (controller) {
      // A virtual trigger axis spans the full range: its rest is the bottom end.
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    return j;
  }
  Rumble rumble_;
  std::vector<SDL_Joystick*> opened_;
};

TEST_F(VirtualPad, NoPadReadsAllZero) {
  // Built before any device exists; the constructor stores a raw dead zone of 3932.
  TAV_XBOXController pad(0);
  EXPECT_EQ(pad.dead_zone, 3932);
  EXPECT_FALSE(pad.IsConnected());
  // Every one of the 24 codes reads 0 when no pad is present.
  for (int bit = 0; bit < 24; bit++) EXPECT_EQ(pad.GetInput(1 << bit), 0.0f);
  EXPECT_EQ(pad.GetAnyInput(), 0);
  EXPECT_EQ(pad.GetAnyInput(0.5f), 0);
  const XINPUT_STATE s = pad.GetState();
  EXPECT_EQ(s.Gamepad.wButtons, 0);
  pad.SetVibration(1, 1);  // nothing to shake, nothing happens
}

TEST_F(VirtualPad, ReadsThePadFreshOnEveryQuery) {
  // The plain joystick takes device index 0 and the pad index 1, yet user 0 finds the pad: users
  // count game controllers only.
  Attach(false, "Plain Stick");  // a plain joystick first: user 0 is the first pad
  SDL_Joystick* j = Attach(true, "Virtual Pad");
  TAV_XBOXController pad(0);
  ASSERT_TRUE(pad.IsConnected());
  pad.SetDeadZone(0.1f);
  // 0.1 * 32767 = 3276.7, stored truncated as 3276.
  EXPECT_EQ(pad.dead_zone, 3276);

  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  // SDL's -32768 on LEFTY is pushed up, which reads as +32767 in sThumbLY and as 1.0 for code
  // 0x40000 (up) and 0 for 0x80000 (down).
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 130);  // 16448: byte 128
  EXPECT_EQ(pad.GetInput(0x1000), 1.0f);
  EXPECT_EQ(pad.GetInput(0x40000), 1.0f);
  EXPECT_EQ(pad.GetInput(0x80000), 0.0f);
  EXPECT_NEAR(pad.GetInput(0x400), 128 / 255.0f, 1e-6);
  EXPECT_NEAR(pad.GetInputAnalogLeftTrigger(), 128 / 255.0f, 1e-6);
  // Trigger 128/255 just passes 0.5 and 0x400 is below 0x1000 (A) and 0x40000 (stick up), so it is
  // the answer.
  EXPECT_EQ(pad.GetAnyInput(0.5f), 0x400);
  EXPECT_EQ(pad.GetAnyInput(), 0x400);
  // GetInputDigital is true when any bit of the mask is held: A is held, the other button is not.
  EXPECT_TRUE(pad.GetInputDigital(0x1000 | 0x2000));
  EXPECT_FALSE(pad.GetInputDigital(0x2000));
  XINPUT_STATE s = pad.GetState();
  EXPECT_EQ(s.Gamepad.sThumbLY, 32767);
  EXPECT_EQ(s.Gamepad.wButtons, 0x1000);

  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
  // After the trigger and A are released, the stick held up is the lowest active code: each query
  // reads the device again.
  EXPECT_EQ(pad.GetAnyInput(0.5f), 0x40000);

  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  float angle, x, y;
  // Right stick fully right: magnitude 1, angle 90 degrees, x 1 and y 0. The left stick was just
  // centred and reads 0.
  EXPECT_NEAR(pad.GetInputAnalogRight(angle, x, y), 1.0f, 1e-6);
  EXPECT_NEAR(angle, 90.0f, 1e-3);
  EXPECT_NEAR(x, 1.0f, 1e-6);
  EXPECT_NEAR(y, 0.0f, 1e-6);
  EXPECT_EQ(pad.GetInputAnalogLeft(angle, x, y), 0.0f);

  // Vibration: clamped speeds, sent once and kept until changed. Every read renews its duration
  // without sending the same speeds to the pad again.
  pad.SetVibration(0.5f, 2.0f);
  EXPECT_EQ(rumble_.calls, 1);
  // 0.5 of 65535 is 32767.5, sent as 32767; 2.0 is clamped to 1 and gives 65535.
  EXPECT_EQ(rumble_.low, 32767);
  EXPECT_EQ(rumble_.high, 65535);
  for (int k = 0; k < 30; k++) pad.GetInput(0x1000);
  // Thirty reads send nothing more, since the speeds have not changed.
  EXPECT_EQ(rumble_.calls, 1);
  // -1 is clamped to 0, so both motors stop and the change is sent once.
  pad.SetVibration(-1.0f, 0.0f);
  EXPECT_EQ(rumble_.calls, 2);
  EXPECT_EQ(rumble_.low, 0);
  EXPECT_EQ(rumble_.high, 0);
  for (int k = 0; k < 30; k++) pad.GetInput(0x1000);
  EXPECT_EQ(rumble_.calls, 2);  // stopped motors are left alone

  // Unplugged: every code reads 0.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  // Index 1 is the pad because the plain joystick holds index 0.
  SDL_JoystickDetachVirtual(1);
  EXPECT_FALSE(pad.IsConnected());
  EXPECT_EQ(pad.GetInput(0x1000), 0.0f);
  // Even with A held on the detached device and a threshold of 0, no code is reported.
  EXPECT_EQ(pad.GetAnyInput(0.0f), 0);
}

TEST_F(VirtualPad, SecondUserNeedsASecondPad) {
  Attach(true, "Virtual Pad");
  TAV_XBOXController second(1);
  // Only one game controller exists, so user 1 has no pad even though user 0 does.
  EXPECT_FALSE(second.IsConnected());
  TAV_XBOXController first(0);
  EXPECT_TRUE(first.IsConnected());
}

TEST(XInputDeadZone, SetDeadZoneClamps) {
  // SDL is not started in this test; the dead zone setters are used without any device.
  TAV_XBOXController pad(3);
  const struct {
    float in;
    int raw;
    float back;
  } cases[] = {{0.1f, 3276, 3276 / 32767.0f}, {1.5f, 32767, 1.0f}, {-0.5f, 0, 0.0f},
               {NAN, 0, 0.0f}, {0.0f, 0, 0.0f}, {1.0f, 32767, 1.0f}};
  for (const auto& c : cases) {
    pad.SetDeadZone(c.in);
    EXPECT_EQ(pad.dead_zone, c.raw) << c.in;
    EXPECT_NEAR(pad.GetDeadZone(), c.back, 1e-6);
  }
}

}  // namespace
