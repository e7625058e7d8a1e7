// Joysticks: the pure reading-to-slot mapping by tables (dead zones, axis ranges, hat positions,
// the lowest-slot rule, slot names), the guarded queries, and end-to-end polling of SDL virtual
// joysticks (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tav_joypad.h"

namespace {

// ---- axis halves --------------------------------------------------------------------------

struct HalfCase {
  int v;
  int dead_zone;
  float minus;
  float plus;
};

// The dead-zone edge counts as outside the zone. For v = 29491 the distance below centre is 32767
// - 29491 = 3276, which equals the dead zone, so minus = 1 - 29491/32767, about 0.1. At 29492 the
// distance is 3275, so both halves read 0. The plus side behaves the same: 36043 reports a value
// and 36042 does not.
TEST(JoypadMapping, AxisHalvesWithDeadZone) {
  const HalfCase cases[] = {
      {32767, 3276, 0.0f, 0.0f},                      // centred
      {32768, 3276, 0.0f, 0.0f},                      // centre of a -32768..32767 device
      {29491, 3276, 1.0f - 29491 / 32767.0f, 0.0f},   // just at the edge: about 0.1
      {29492, 3276, 0.0f, 0.0f},                      // just inside
      {0, 3276, 1.0f, 0.0f},
      {65535, 3276, 0.0f, 1.0f},
      {36043, 3276, 0.0f, 36043 / 32767.0f - 1.0f},   // plus edge: about 0.1
      {36042, 3276, 0.0f, 0.0f},
      {16384, 0, 1.0f - 16384 / 32767.0f, 0.0f},      // no dead zone
      {32767, 0, 0.0f, 0.0f},                         // no dead zone: centre reads 0 both ways
      {40000, 32767, 0.0f, 0.0f},                     // full dead zone swallows all but the end
      {65535, 32767, 0.0f, 1.0f},
  };
  // Both outputs start at -1, so a call that leaves either half unwritten fails the check instead
  // of passing on a zero.
  for (const HalfCase& c : cases) {
    float minus = -1, plus = -1;
    TAV_JoypadAxisHalves((uint16_t)c.v, c.dead_zone, &minus, &plus);
    EXPECT_NEAR(minus, c.minus, 1e-5) << "v=" << c.v << " d=" << c.dead_zone;
    EXPECT_NEAR(plus, c.plus, 1e-5) << "v=" << c.v << " d=" << c.dead_zone;
  }
}

// ---- axis ranges --------------------------------------------------------------------------

struct RangeCase {
  // present says whether the axis exists, min and max are its reported range, usable is the
  // expected setup result, and position is the expected value on the 0..65535 scale for the raw
  // reading.
  bool present;
  long min, max;
  bool usable;
  long raw;
  int position;
};

// Usable ranges stretch linearly onto 0..65535. For example, 0..1023 maps 1023 to 65535, and
// -32768..32767 maps -32768 to 0. Empty, reversed or absent ranges are refused with the identity
// offset 0 and scale 1, so their raw value passes through unchanged (500 stays 500, 7 stays 7).
TEST(JoypadMapping, AxisRangesMapOntoFullScale) {
  const RangeCase cases[] = {
      {true, 0, 65535, true, 32767, 32767},
      {true, 0, 1023, true, 1023, 65535},
      {true, 0, 1023, true, 0, 0},
      {true, -32768, 32767, true, -32768, 0},
      {true, -32768, 32767, true, 32767, 65535},
      {true, 0, 1023, true, 5000, 65535},   // beyond the range: clamped
      {true, 100, 1000, true, 0, 0},        // below the range: clamped
      {true, 500, 500, false, 500, 500},    // empty range: absent, never divides
      {true, 900, 100, false, 0, 0},        // reversed range: absent
      {false, 0, 65535, false, 7, 7},       // not present
  };
  for (const RangeCase& c : cases) {
    // The sentinels show whether setup writes offset and scale even when it reports the axis
    // unusable.
    int offset = -99;
    float scale = -99;
    const bool usable = TAV_JoypadAxisSetup(c.present, c.min, c.max, &offset, &scale);
    EXPECT_EQ(usable, c.usable) << c.min << ".." << c.max;
    if (!usable) {
      EXPECT_EQ(offset, 0);
      EXPECT_EQ(scale, 1.0f);
    }
    // Position is checked for unusable axes too, where the identity pair applies, so the reversed
    // range with raw 0 must give 0.
    EXPECT_EQ(TAV_JoypadAxisPosition(c.raw, offset, scale), c.position) << c.min << ".." << c.max;
  }
}

// ---- hat ----------------------------------------------------------------------------------

struct HatCase {
  // pov is an angle in hundredths of a degree clockwise from up, as the cases show, with 65535
  // meaning centred.
  int pov;
  int up, right, down, left;
};

// Only the exact multiples of 9000 light a single direction. Any angle between two of them lights
// both neighbours: 8999 gives up and right, 9001 gives right and down, and 35999 gives up and
// left.
TEST(JoypadMapping, HatPositions) {
  const HatCase cases[] = {
      {65535, 0, 0, 0, 0}, {0, 1, 0, 0, 0},     {4500, 1, 1, 0, 0},  {9000, 0, 1, 0, 0},
      {13500, 0, 1, 1, 0}, {18000, 0, 0, 1, 0}, {22500, 0, 0, 1, 1}, {27000, 0, 0, 0, 1},
      {31500, 1, 0, 0, 1}, {8999, 1, 1, 0, 0},  {9001, 0, 1, 1, 0},  {17999, 0, 1, 1, 0},
      {18001, 0, 0, 1, 1}, {26999, 0, 0, 1, 1}, {27001, 1, 0, 0, 1}, {35999, 1, 0, 0, 1},
  };
  for (const HatCase& c : cases) {
    // Every slot starts at -1, so each of the four must be written with 0 or 1.
    float out[4] = {-1, -1, -1, -1};
    TAV_JoypadHatSlots(c.pov, out);
    EXPECT_EQ(out[0], (float)c.up) << c.pov;
    EXPECT_EQ(out[1], (float)c.right) << c.pov;
    EXPECT_EQ(out[2], (float)c.down) << c.pov;
    EXPECT_EQ(out[3], (float)c.left) << c.pov;
  }
}

// SDL hat bits map onto the same angle scale. The contradictory up-and-down combination falls back
// to 65535, the same as centred.
TEST(JoypadMapping, HatDirectionsToAngles) {
  const struct {
    uint8_t hat;
    int angle;
  } cases[] = {
      {SDL_HAT_CENTERED, 65535}, {SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 4500},
      {SDL_HAT_RIGHT, 9000},     {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
      {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},   {SDL_HAT_LEFTUP, 31500},
      {SDL_HAT_UP | SDL_HAT_DOWN, 65535},
  };
  for (const auto& c : cases) EXPECT_EQ(TAV_JoypadHatAngle(c.hat), c.angle) << (int)c.hat;
}

// ---- whole readings -----------------------------------------------------------------------

struct RecordFixture {
  TAV_Joypad pad;
  TAV_JoypadDevice device;
  float events[TAV_JOYPAD_EVENTS];
  int16_t axes[8];
  RecordFixture(int buttons, int axis_count, int hats) {
    // The whole fixture is zeroed, event and axis arrays included, before the pad is pointed at
    // them. Doing it after setting the pointers would wipe them.
    memset(this, 0, sizeof(*this));
    pad.button_count = buttons;
    pad.axis_count = axis_count;
    pad.hat_count = hats;
    // The pad points into this object's own arrays, so a copy of the fixture would still write
    // into the original's buffers.
    pad.events = events;
    pad.axes = axes;
    pad.device = &device;
    // 3276 raw is about 0.1 of 32767, the same value SetDeadZone(0.1f) produces in
    // DeadZoneIsClamped.
    pad.dead_zone = 3276;
    // Every axis gets the signed 16-bit range. Those at or beyond axis_count are marked not
    // present, so setup reports them unusable.
    for (int a = 0; a < TAV_JOYPAD_AXES; a++)
      device.axis_usable[a] = TAV_JoypadAxisSetup(a < axis_count, -32768, 32767,
                                                  &device.axis_offset[a], &device.axis_scale[a]);
  }
};

// The slot layout can be traced here. Slot 0 is unused, slots 1..32 are buttons, and axis a uses
// slot 33+2a for its minus half and 34+2a for its plus half. Slots 45..56 stay unused because only
// six axes are read, and slots 57..60 are hat up, right, down and left. pov 9000 therefore lights
// slot 58.
TEST(JoypadMapping, OnlyThirtyTwoButtonsAndSixAxesAreRead) {
  RecordFixture f(40, 8, 1);
  TAV_JoypadReading r;
  memset(&r, 0, sizeof(r));
  r.buttons = 0xFFFFFFFFu;
  for (int a = 0; a < TAV_JOYPAD_AXES; a++) {
    r.axis_returned[a] = true;
    // 32767 on the -32768..32767 range maps to position 65535, so every plus half reads 1.
    r.axis[a] = 32767;  // every plus half full
  }
  r.pov = 9000;
  TAV_JoypadMapReading(&f.pad, r);
  EXPECT_EQ(f.events[0], 0.0f);
  for (int b = 1; b <= 32; b++) EXPECT_EQ(f.events[b], 1.0f) << b;
  for (int a = 0; a < 6; a++) {
    EXPECT_EQ(f.events[33 + 2 * a], 0.0f);
    EXPECT_EQ(f.events[34 + 2 * a], 1.0f);
    // Positions are stored in int16_t, so the full-scale 65535 is compared after casting back to
    // unsigned.
    EXPECT_EQ((uint16_t)f.axes[a], 65535);
  }
  for (int s = 45; s <= 56; s++) EXPECT_EQ(f.events[s], 0.0f) << s;
  EXPECT_EQ(f.events[57], 0.0f);
  EXPECT_EQ(f.events[58], 1.0f);
  EXPECT_EQ(f.events[61], 0.0f);
  EXPECT_EQ(f.axes[6], 0);  // axes beyond six are never written
}

// Each limit is checked here. Bit 2 of buttons is ignored because the device has two buttons. Slot
// 35 (Y minus) stays 0 because axis 1 is unusable. Slot 37 (Z minus) stays 0 because Z is beyond
// axis_count. pov 0 (up) lights nothing with hat_count 0.
TEST(JoypadMapping, AbsentAxesAndHatStayZero) {
  RecordFixture f(2, 2, 0);
  f.device.axis_usable[1] = false;  // as for an axis with an empty range
  TAV_JoypadReading r;
  memset(&r, 0, sizeof(r));
  r.buttons = 0x7;  // button 3 is beyond the device's two
  r.axis_returned[0] = r.axis_returned[1] = r.axis_returned[2] = true;
  r.axis[0] = -32768;
  r.axis[1] = -32768;
  r.axis[2] = -32768;
  r.pov = 0;
  TAV_JoypadMapReading(&f.pad, r);
  EXPECT_EQ(f.events[1], 1.0f);
  EXPECT_EQ(f.events[2], 1.0f);
  EXPECT_EQ(f.events[3], 0.0f);
  EXPECT_EQ(f.events[33], 1.0f);  // X minus
  EXPECT_EQ(f.events[35], 0.0f);  // unusable Y
  EXPECT_EQ(f.events[37], 0.0f);  // Z beyond the axis count
  EXPECT_EQ(f.events[57], 0.0f);  // no hat
}

// The second reading would be centre (raw 0 on the signed range), which would clear slot 33.
// Because axis_returned is false, the earlier full-minus value is kept instead.
TEST(JoypadMapping, AxisNotReturnedKeepsItsLastPosition) {
  RecordFixture f(0, 1, 0);
  TAV_JoypadReading r;
  memset(&r, 0, sizeof(r));
  r.axis_returned[0] = true;
  r.axis[0] = -32768;
  TAV_JoypadMapReading(&f.pad, r);
  EXPECT_EQ(f.events[33], 1.0f);
  r.axis_returned[0] = false;
  r.axis[0] = 0;
  TAV_JoypadMapReading(&f.pad, r);
  EXPECT_EQ(f.events[33], 1.0f);
}

// The result is the lowest slot whose value is strictly above the threshold, with the threshold
// clamped to 0..1, or 0 if no slot qualifies. Button 5 wins over slot 33 whenever both qualify,
// because 5 is the lower slot.
TEST(JoypadMapping, LowestSlotRule) {
  // ev carries over between cases; only slots 5 and 33 change, and every other slot stays 0.
  float ev[TAV_JOYPAD_EVENTS] = {};
  const struct {
    float axis;     // slot 33
    float button5;  // slot 5
    float threshold;
    int expected;
  } cases[] = {
      {0.4f, 1.0f, 0.5f, 5}, {0.6f, 1.0f, 0.5f, 5}, {0.6f, 0.0f, 0.5f, 33},
      {0.5f, 0.0f, 0.5f, 0},  // strictly above
      {0.4f, 0.0f, 0.5f, 0},  {0.4f, 0.0f, 0.0f, 33},
      {0.4f, 0.0f, -3.0f, 33},  // clamped to 0
      {1.0f, 1.0f, 7.0f, 0},    // clamped to 1: nothing is above it
      {0.0f, 0.0f, 0.0f, 0},
  };
  for (const auto& c : cases) {
    ev[33] = c.axis;
    ev[5] = c.button5;
    EXPECT_EQ(TAV_JoypadLowestSlot(ev, c.threshold), c.expected)
        << c.axis << " " << c.button5 << " " << c.threshold;
  }
}

// Slot names are "?" for 0, buttons for 1..32, Analog 1..24 for the 24 half-axis slots 33..56, and
// the hat directions for 57..60. Anything outside gives nullptr.
TEST(JoypadNames, SlotNames) {
  const struct {
    int slot;
    const char* name;
  } cases[] = {
      {0, "?"},          {1, "Button 1"},   {32, "Button 32"}, {33, "Analog 1"},
      {44, "Analog 12"}, {56, "Analog 24"}, {57, "Hat Up"},    {58, "Hat Right"},
      {59, "Hat Down"},  {60, "Hat Left"},  {61, nullptr},     {-1, nullptr},
      {62, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = TAV_JoypadGetKeyName(c.slot);
    if (!c.name)
      EXPECT_EQ(got, nullptr) << c.slot;
    else
      EXPECT_STREQ(got, c.name) << c.slot;
  }
}

// ---- devices ------------------------------------------------------------------------------

class VirtualJoysticks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  // Teardown runs in order: library records first, then the handles the test opened, then virtual
  // devices detached from index 0 until none remain, then SDL_Quit. Each test therefore starts
  // with no joysticks.
  void TearDown() override {
    TAV_JoypadFree();
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_Quit();
  }
  // Attaches a plain joystick and opens it for the test to drive; returns its handle.
  SDL_Joystick* Attach(const char* name, int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc d;
    // The description is zeroed so unused callbacks and fields are empty. SDL requires version to
    // be set to accept it.
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = (Uint16)axes;
    d.nbuttons = (Uint16)buttons;
    d.nhats = (Uint16)hats;
    d.name = name;
    // SDL_JoystickAttachVirtualEx returns the new device index, or -1 on failure. EXPECT is used
    // because ASSERT only compiles in functions returning void.
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr);
    // The handle is kept so TearDown can close it.
    opened_.push_back(j);
    return j;
  }
  std::vector<SDL_Joystick*> opened_;
};

// Even with no device, Init keeps one zeroed record at index 0, so queries on pad 0 return zeros
// or nullptr and the warning is raised. Setting the dead zone there is ignored, and pad -1 is also
// guarded.
TEST_F(VirtualJoysticks, NoJoystickLeavesOneZeroedRecord) {
  EXPECT_EQ(TAV_JoypadInit(), 0);
  EXPECT_EQ(TAV_numjoypads, 0);
  ASSERT_NE(TAV_joypads, nullptr);
  EXPECT_EQ(TAV_joypads[0].events, nullptr);
  EXPECT_TRUE(TAV_JoypadWarning(0));
  EXPECT_EQ(TAV_JoypadGetEvent(0, 1), 0.0f);
  EXPECT_EQ(TAV_JoypadGetAnyInput(0), 0);
  EXPECT_EQ(TAV_JoypadGetAnyInput(0, 0.5f), 0);
  EXPECT_EQ(TAV_JoypadGetName(0), nullptr);
  EXPECT_EQ(TAV_JoypadGetAnalog(0, 0), 0);
  EXPECT_EQ(TAV_JoypadGetNumButton(-1), 0);
  TAV_JoypadUpdate();  // nothing to poll
  TAV_JoypadSetDeadZone(0, 0.5f);
  EXPECT_EQ(TAV_JoypadGetDeadZone(0), 0.0f);
}

TEST_F(VirtualJoysticks, OpensAndPollsEveryJoystick) {
  SDL_Joystick* first = Attach("Stick One", 6, 40, 1);
  SDL_Joystick* second = Attach("Stick Two", 2, 3, 0);
  ASSERT_EQ(TAV_JoypadInit(), 2);
  EXPECT_EQ(TAV_numjoypads, 2);
  EXPECT_TRUE(joypad_exist[0]);
  EXPECT_TRUE(joypad_exist[1]);
  EXPECT_STREQ(TAV_JoypadGetName(0), "Stick One");
  EXPECT_STREQ(TAV_JoypadGetName(1), "Stick Two");
  EXPECT_EQ(TAV_JoypadGetNumButton(0), 40);
  EXPECT_EQ(TAV_JoypadGetNumAnalog(0), 6);
  EXPECT_EQ(TAV_JoypadGetNumHat(0), 1);
  EXPECT_EQ(TAV_JoypadGetNumHat(1), 0);
  // The default dead zone is 3932 raw, about 0.12 of full scale.
  EXPECT_NEAR(TAV_JoypadGetDeadZone(0), 3932 / 32767.0f, 1e-6);
  for (int s = 0; s < TAV_JOYPAD_EVENTS; s++) EXPECT_EQ(TAV_JoypadGetEvent(0, s), 0.0f);

  TAV_JoypadSetDeadZone(0, 0.1f);
  // SDL button index 4 lands in slot 5 because slot 0 is unused.
  SDL_JoystickSetVirtualButton(first, 4, 1);      // button 5
  SDL_JoystickSetVirtualButton(first, 35, 1);     // button 36: beyond what is read
  SDL_JoystickSetVirtualAxis(first, 2, -32768);   // Z fully minus
  SDL_JoystickSetVirtualAxis(first, 1, 32767);    // Y fully plus
  SDL_JoystickSetVirtualAxis(first, 0, -3000);    // X inside the dead zone
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_LEFTUP);
  SDL_JoystickSetVirtualButton(second, 2, 1);     // button 3 of the second joystick
  TAV_JoypadUpdate();

  EXPECT_EQ(TAV_JoypadGetEvent(0, 5), 1.0f);
  // Z (axis 2) fully minus lights slot 33+2*2 = 37, and Y (axis 1) fully plus lights slot 34+2*1 =
  // 36. X at -3000 sits about 3000 below centre, inside the 3276 zone, so slot 33 reads 0.
  EXPECT_EQ(TAV_JoypadGetEvent(0, 37), 1.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, 36), 1.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, 33), 0.0f);
  // SDL_HAT_LEFTUP becomes angle 31500, which lights slots 57 (up) and 60 (left) and leaves right
  // dark.
  EXPECT_EQ(TAV_JoypadGetEvent(0, 57), 1.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, 60), 1.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, 58), 0.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, 62), 0.0f);
  EXPECT_EQ(TAV_JoypadGetEvent(0, -1), 0.0f);
  // GetAnalog returns the full-scale position: Z at -32768 gives 0 and Y at 32767 gives 65535.
  EXPECT_EQ(TAV_JoypadGetAnalog(0, 2), 0);
  EXPECT_EQ(TAV_JoypadGetAnalog(0, 1), 65535);
  EXPECT_EQ(TAV_JoypadGetAnalog(0, 6), 0);  // beyond the axis count
  // The lowest active slot is returned: 5 comes before 36, 37, 57 and 60. On the second pad,
  // button 3 is slot 3.
  EXPECT_EQ(TAV_JoypadGetAnyInput(0), 5);
  EXPECT_EQ(TAV_JoypadGetAnyInput(1, 0.5f), 3);
  EXPECT_EQ(TAV_JoypadGetEvent(1, 37), 0.0f);  // the second joystick has no Z axis

  // An unplugged joystick keeps its last values.
  SDL_JoystickDetachVirtual(1);
  // After the detach, an update leaves the second record's values unchanged rather than clearing
  // them.
  TAV_JoypadUpdate();
  EXPECT_EQ(TAV_JoypadGetEvent(1, 3), 1.0f);

  TAV_JoypadClearEvents();
  EXPECT_EQ(TAV_JoypadGetAnyInput(0), 0);
  EXPECT_EQ(TAV_JoypadGetAnyInput(1), 0);

  // After Free the array is null and the count 0, so pad 0 is warned about again.
  TAV_JoypadFree();
  EXPECT_EQ(TAV_numjoypads, 0);
  EXPECT_EQ(TAV_joypads, nullptr);
  EXPECT_TRUE(TAV_JoypadWarning(0));
}

// The fraction is multiplied by 32767 and truncated (0.1 gives 3276). Values above 1 clamp to
// 32767, and negative values and NaN give 0.
TEST_F(VirtualJoysticks, DeadZoneIsClamped) {
  Attach("Stick", 2, 1, 0);
  ASSERT_EQ(TAV_JoypadInit(), 1);
  const struct {
    float in;
    int raw;
  } cases[] = {{0.1f, 3276}, {1.5f, 32767}, {-0.2f, 0}, {NAN, 0}, {1.0f, 32767}, {0.0f, 0}};
  for (const auto& c : cases) {
    TAV_JoypadSetDeadZone(0, c.in);
    EXPECT_EQ(TAV_joypads[0].dead_zone, c.raw) << c.in;
  }
}

}  // namespace
