// The game's actions and bindings: set-up with no device, a pad only, one and three joysticks
// (SDL virtual devices, no display needed); default bindings and the duplicates they flag; the
// readers; capture for keyboard, pad and a second joystick; names; the joystick slots cleared
// when polling stops; the dead zone; and the key-name file full, short, missing and over-long.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "init.h"
#include "keys.h"
#include "physic.h"
#include "tav.h"
#include "test_util.h"

namespace {

// Fixture for the input tests. Each test starts SDL's joystick and game-controller subsystems with
// no device attached, keyboard steering (steeringtype 0), a 0.1 dead zone and every key released.
// TearDown undoes all of it, so the next test again sees no device.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // Virtual devices can only be attached once SDL is up, so a failed init stops the test and
    // prints SDL's error text.
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // These globals are shared with the code under test and are changed by earlier tests, so each
    // one is reset here.
    steeringtype = 0;
    g_dead_zone = 0.1f;
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
  }
  void TearDown() override {
    // The input map is freed while SDL is still running. The test's own handles are then closed,
    // and the devices are detached one at a time, always at index 0, because the list shrinks with
    // each detach.
    PlayerInputFree();
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    // Set by the wheel test and cleared here so it does not leak into later tests.
    TAV_WIN_STATUS = false;
    SDL_Quit();
  }
  // Attaches and opens a virtual device. A pad is a game-controller type with 15 buttons and no
  // hat; otherwise it is an unknown-type joystick with 16 buttons and one hat; both have 6 axes.
  // The handle is kept in opened_ for TearDown.
  SDL_Joystick* Attach(bool pad, const char* name) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = 6;
    d.nbuttons = pad ? 15 : 16;
    d.nhats = pad ? 0 : 1;
    d.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    opened_.push_back(j);
    // Virtual axes start at 0, which is the middle of the -32768..32767 range. The pad's triggers
    // are moved to the bottom end instead.
    if (pad) {
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    return j;
  }
  // Collects every action whose duplicate flag is set, so a test can compare the whole flagged set
  // in one expectation.
  static std::set<int> Flagged() {
    std::set<int> s;
    for (int a = 0; a < ACTION_COUNT; a++)
      if (g_key_already_binded[a]) s.insert(a);
    return s;
  }
  // Handles opened by Attach; TearDown closes each of them.
  std::vector<SDL_Joystick*> opened_;
};

// Expected default binding of each action, indexed by action: keyboard column 0 here,
// first-joystick column 1 in kJoypad, pad column 2 in kPad. NoDevice checks every entry.
const int kKeyboard[ACTION_COUNT] = {87, 83, 72, 65, 68, 38, 40, 37, 39, 82, 32,
                                     69, 71, 112, 192, 113, 115, 114, 9, 8, 116, 160,
                                     32, 87, 83, 65, 68, 104, 101, 100, 102, 5};
const int kJoypad[ACTION_COUNT] = {37, 38, 4, 33, 34, 35, 36, 5, 6, 8, 2, 3, 1, 11, 9, 12,
                                   13, 14, 10, 7, 15, 6, 1, 35, 36, 33, 34, 39, 40, 41, 42, 16};
// The zero entries are the actions with nothing bound on the pad;
// PadDefaultsDoNotFlagUnboundActions relies on them.
const int kPad[ACTION_COUNT] = {0x800,   0x400,   0x8000,   0x10000,  0x20000,  0x40000,  0x80000,
                                0x100,   0x200,   0x10,     0x2000,   0x4000,   0x2,      0,
                                0x40,    0x4,     0x8,      0x1,      0x80,     0x20,     0,
                                0x200,   0x1000,  0x40000,  0x80000,  0x10000,  0x20000,  0x400000,
                                0x800000, 0x100000, 0x200000, 0};

// ---- set-up -------------------------------------------------------------------------------

TEST_F(Input, NoDevice) {
  czyjoypad = true;  // cleared by the set-up
  PlayerInputInit();
  ASSERT_NE(g_player_input, nullptr);
  EXPECT_FALSE(czyjoypad);
  EXPECT_EQ(g_xbox_controler, nullptr);
  EXPECT_EQ(g_joypad_max, 0);
  // Even with no device the map has 32 actions and three columns: keyboard, first joystick and
  // pad.
  EXPECT_EQ(g_player_input->actions, 32);
  EXPECT_EQ(g_player_input->devices, 3);
  // Only the keyboard column is read when no joystick or pad is present.
  EXPECT_TRUE(g_player_input->GetStateEnabled(0));
  EXPECT_FALSE(g_player_input->GetStateEnabled(1));
  EXPECT_FALSE(g_player_input->GetStateEnabled(2));
  for (int a = 0; a < ACTION_COUNT; a++) {
    EXPECT_EQ(g_player_input->GetIndex(a, 0), kKeyboard[a]) << a;
    EXPECT_EQ(g_player_input->GetIndex(a, 1), kJoypad[a]) << a;
    EXPECT_EQ(g_player_input->GetIndex(a, 2), kPad[a]) << a;
    EXPECT_EQ(g_joypad_state[a], 0);
  }

  // Controller mode without a controller: binding does nothing, no names, no capture.
  steeringtype = 1;
  // Controller mode with no controller: the capture, the bind to column 1 and the clear all leave
  // both columns at the defaults from the tables.
  SetKey(ACTION_USE, 9, 1);
  SetZeroInput(ACTION_USE);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 0), 69);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 1), 3);
  EXPECT_EQ(PlayerInputGetInputName(ACTION_USE), nullptr);
  // -7 is a sentinel; if the capture wrote the column at all, the value would change.
  int column = -7;
  EXPECT_EQ(PlayerInputGetInputIndex(ACTION_USE, column), 0);
  EXPECT_EQ(column, -7);
  // A flag set by hand is cleared by the check. This shows the check rewrites every flag, and that
  // nothing is flagged in controller mode without a controller.
  g_key_already_binded[4] = true;
  CheckDuplicatedBindedKeys();
  EXPECT_TRUE(Flagged().empty());
  TAV_SetDeadZone(0.5f);  // nothing to set

  // After the free, the map pointer is null, names come back null and SetKey returns without
  // writing.
  PlayerInputFree();
  EXPECT_EQ(g_player_input, nullptr);
  EXPECT_EQ(PlayerInputGetInputName(0), nullptr);
  SetKey(0, 1, 0);  // harmless without a map
}

TEST_F(Input, PadOnly) {
  SDL_Joystick* pad = Attach(true, "Pad");
  g_dead_zone = 0.2f;
  PlayerInputInit();
  ASSERT_NE(g_xbox_controler, nullptr);
  EXPECT_TRUE(czyjoypad);
  // The pad's dead zone is g_dead_zone scaled by 32767 and truncated: 0.2 * 32767 = 6553.4, stored
  // as 6553.
  EXPECT_EQ(g_xbox_controler->dead_zone, (int)(0.2f * 32767));
  EXPECT_EQ(g_joypad_max, 1);  // the pad also answers as a joystick
  EXPECT_EQ(g_player_input->devices, 3);
  // With only a pad, column 1 is off and column 2, the pad's, is on.
  EXPECT_FALSE(g_player_input->GetStateEnabled(1));
  EXPECT_TRUE(g_player_input->GetStateEnabled(2));

  // Keyboard mode with a pad: the pad's bindings still act in play.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  // Even in keyboard mode the pad column is read: pressing A raises jump, while zoom, which A is
  // not bound to, stays 0.
  EXPECT_EQ(g_player_input->GetState(ACTION_JUMP), 1.0f);
  EXPECT_EQ(g_player_input->GetState(ACTION_ZOOM), 0.0f);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  EXPECT_EQ(g_player_input->GetState(ACTION_PITCH_FORWARD), 1.0f);
  EXPECT_EQ(g_player_input->GetState(ACTION_PITCH_BACK), 0.0f);
  TAV_global_state[32] = 1;  // Space: the keyboard column comes first
  EXPECT_EQ(g_player_input->GetState(ACTION_ZOOM), 1.0f);
  // Both A and Space are still held here. The expected result is 0x1000, not the keyboard code 32.
  EXPECT_EQ(PlayerInputGetAnyInput(), 0x1000);

  // Capture on the pad.
  steeringtype = 1;
  // A and the stick are released first, so the first capture sees nothing held and returns 0.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
  int column = -7;
  EXPECT_EQ(PlayerInputGetInputIndex(ACTION_HELP, column), 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  // A pad capture returns the pad code and does not write the column. SetKey with the untouched -7
  // still stores the code in the pad column, as the next lines check.
  const int code = PlayerInputGetInputIndex(ACTION_HELP, column);
  EXPECT_EQ(code, 0x2000);
  EXPECT_EQ(column, -7);
  SetKey(ACTION_HELP, code, column);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 2), 0x2000);
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_HELP), "XINPUT_B");
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_MOUSE_MODE), "XINPUT_UNKNOWN");
  SetZeroInput(ACTION_HELP);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 2), 0);

  // The stick readers hand out magnitude, angle and components (no column uses them by default).
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // No default binding uses the stick readers, so they are put into the pad column by hand.
  g_player_input->Assign(ACTION_LOOK_UP, 2, PlayerInputStateXBOXControllerAnalogLeft);
  g_player_input->Assign(ACTION_LOOK_DOWN, 2, PlayerInputStateXBOXControllerAnalogRight);
  float angle = -1, x = -1, y = -1;
  // The left stick fully right reads magnitude 1, angle 90 degrees and x component 1.
  EXPECT_FLOAT_EQ(g_player_input->GetState(ACTION_LOOK_UP, angle, x, y), 1.0f);
  EXPECT_NEAR(angle, 90.0f, 1e-3);
  EXPECT_FLOAT_EQ(x, 1.0f);
  // The right stick is at rest, so this reads 0.
  EXPECT_EQ(g_player_input->GetState(ACTION_LOOK_DOWN), 0.0f);

  // The dead-zone fraction is clamped to 0..1 before scaling: 1.7 gives the full 32767 and -1
  // gives 0.
  TAV_SetDeadZone(1.7f);
  EXPECT_EQ(g_xbox_controler->dead_zone, 32767);
  TAV_SetDeadZone(-1.0f);
  EXPECT_EQ(g_xbox_controler->dead_zone, 0);
}

TEST_F(Input, OneJoystick) {
  SDL_Joystick* js = Attach(false, "Stick");
  PlayerInputInit();
  EXPECT_EQ(g_xbox_controler, nullptr);
  EXPECT_TRUE(czyjoypad);
  EXPECT_EQ(g_joypad_max, 1);
  EXPECT_EQ(g_player_input->devices, 3);
  EXPECT_TRUE(g_player_input->GetStateEnabled(1));
  EXPECT_FALSE(g_player_input->GetStateEnabled(2));
  // With the default 0.1, the joystick dead zone is 0.1 * 32767 = 3276.7, truncated to 3276.
  EXPECT_EQ(TAV_joypads[0].dead_zone, 3276);

  // Keyboard mode: joysticks are not polled.
  SDL_JoystickSetVirtualButton(js, 0, 1);  // button 1: the rope and jump defaults
  // In keyboard mode the update does not poll joysticks, so the held button leaves rope at 0.
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_ROPE), 0.0f);

  // Controller mode polls them.
  steeringtype = 1;
  // After switching to controller mode, the same held button now raises rope.
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_ROPE), 1.0f);
  SDL_JoystickSetVirtualAxis(js, 2, -32768);  // Z minus: collective up
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_COLLECTIVE_UP), 1.0f);
  // Button 1 is still held while the axis is pushed, and the button's code 1 is what gets
  // reported.
  EXPECT_EQ(PlayerInputGetAnyInput(), 1);

  // Back to keyboard mode with the button still held: nothing stays active.
  steeringtype = 0;
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_ROPE), 0.0f);
  EXPECT_EQ(g_player_input->GetState(ACTION_COLLECTIVE_UP), 0.0f);

  // Names and capture on the only joystick.
  steeringtype = 1;
  PlayerInputUpdate();
  // The name comes from the stored binding of the joystick column, not from any device query.
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_COLLECTIVE_UP), "Analog 5");
  int column = -7;
  // A capture on the only joystick returns button 1 and sets column 1. g_joypad_state records
  // column 1 as the one this action shows.
  EXPECT_EQ(PlayerInputGetInputIndex(ACTION_HELP, column), 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(g_joypad_state[ACTION_HELP], 1);
  // With a single joystick there is no other joystick column to clear, so HELP keeps its default
  // 11 until SetKey.
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 1), 11);  // one joystick: nothing cleared
  SetKey(ACTION_HELP, 1, column);
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_HELP), "Button 1");
  SetZeroInput(ACTION_HELP);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 1), 0);

  TAV_SetDeadZone(0.5f);
  // 0.5 * 32767 = 16383.5, truncated to 16383.
  EXPECT_EQ(TAV_joypads[0].dead_zone, 16383);
}

TEST_F(Input, ThreeJoysticksCaptureOnTheSecond) {
  Attach(false, "Stick A");
  SDL_Joystick* second = Attach(false, "Stick B");
  Attach(false, "Stick C");
  PlayerInputInit();
  EXPECT_EQ(g_joypad_max, 3);
  // Columns are keyboard 0, first joystick 1 and pad 2, then one more column for each further
  // joystick: three joysticks give 5.
  EXPECT_EQ(g_player_input->devices, 5);
  EXPECT_TRUE(g_player_input->GetStateEnabled(1));
  EXPECT_FALSE(g_player_input->GetStateEnabled(2));
  // Column 3 reads the second joystick and column 4 the third, for every action from 0 to 31.
  EXPECT_EQ(g_player_input->states[0][3].callback, &PlayerInputStateJoypad2);
  EXPECT_EQ(g_player_input->states[31][4].callback, &PlayerInputStateJoypad3);

  steeringtype = 1;
  // Column 4 gets a binding so the capture below can be seen clearing it.
  g_player_input->SetIndex(ACTION_USE, 4, 9);  // something on the third joystick to be cleared
  SDL_JoystickSetVirtualButton(second, 2, 1);  // button 3
  PlayerInputUpdate();
  int column = -7;
  // A capture on the second joystick returns button code 3 and column 3, and records column 3 for
  // display. It also clears this action's bindings on the other joystick columns, 1 and 4.
  const int code = PlayerInputGetInputIndex(ACTION_USE, column);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(g_joypad_state[ACTION_USE], 3);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 1), 0);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 4), 0);
  SetKey(ACTION_USE, code, column);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 3), 3);
  // A binding on a joystick after the first is named with its joystick number.
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_USE), "Button 3 (#2)");
  // The state is read through column 3, where the second joystick's button is held.
  EXPECT_EQ(g_player_input->GetState(ACTION_USE), 1.0f);  // read through the second joystick
  EXPECT_EQ(PlayerInputGetAnyInput(), 3);

  // Clearing in joystick mode touches only the first joystick's column.
  SetZeroInput(ACTION_USE);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 3), 3);
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_USE), "Button 3 (#2)");

  // Duplicates compare only within one joystick's column.
  g_joypad_state[ACTION_ROPE] = 3;
  g_player_input->SetIndex(ACTION_ROPE, 3, 3);
  g_player_input->SetIndex(ACTION_HELP, 1, 3);  // same slot on the first joystick
  CheckDuplicatedBindedKeys();
  EXPECT_TRUE(g_key_already_binded[ACTION_USE]);
  EXPECT_TRUE(g_key_already_binded[ACTION_ROPE]);
  EXPECT_FALSE(g_key_already_binded[ACTION_HELP]);

  // Defaults again: the display goes back to the first joystick, the second still acts.
  PlayerInitDefaultInputJoypad();
  EXPECT_EQ(g_joypad_state[ACTION_USE], 0);
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_USE), "Button 3");
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 3), 3);
  EXPECT_EQ(g_player_input->GetState(ACTION_USE), 1.0f);
}

TEST_F(Input, SeventhJoystickColumnHasNoReader) {
  for (int i = 0; i < 7; i++) Attach(false, "Stick");
  PlayerInputInit();
  EXPECT_EQ(g_joypad_max, 7);
  // Seven joysticks give 9 columns, but only columns up to 7 get a reader. Column 8, the seventh
  // joystick's, has none.
  EXPECT_EQ(g_player_input->devices, 9);
  EXPECT_NE(g_player_input->states[0][7].callback, nullptr);
  EXPECT_EQ(g_player_input->states[0][8].callback, nullptr);
  steeringtype = 1;
  SDL_JoystickSetVirtualButton(opened_[6], 0, 1);
  PlayerInputUpdate();
  int column = 0;
  // Capture still finds the button on the seventh joystick and reports column 8.
  EXPECT_EQ(PlayerInputGetInputIndex(ACTION_USE, column), 1);
  EXPECT_EQ(column, 8);
  SetKey(ACTION_USE, 1, column);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 8), 1);
  // With no reader in column 8, the stored binding never makes the action read as active.
  EXPECT_EQ(g_player_input->GetState(ACTION_USE), 0.0f);  // stored, never acts
}

// ---- defaults and duplicates ----------------------------------------------------------------

TEST_F(Input, DefaultsFlagTheirSharedInputs) {
  Attach(false, "Stick");
  PlayerInputInit();
  // Each flagged action shares its default with another action in the same column. For example,
  // keyboard actions 0 and 23 both default to 87, and joystick actions 8 and 21 both default to 6.
  const std::set<int> keyboard = {0, 1, 3, 4, 10, 22, 23, 24, 25, 26};
  const std::set<int> joystick = {3, 4, 5, 6, 8, 12, 21, 22, 23, 24, 25, 26};
  // Keyboard mode checks the keyboard column; controller mode with a joystick checks the joystick
  // column.
  steeringtype = 0;
  PlayerInputResetToDefault();
  EXPECT_EQ(Flagged(), keyboard);
  steeringtype = 1;
  PlayerInputResetToDefault();
  EXPECT_EQ(Flagged(), joystick);
}

TEST_F(Input, PadDefaultsDoNotFlagUnboundActions) {
  Attach(true, "Pad");
  PlayerInputInit();
  steeringtype = 1;
  // Rope is given another pad code before the reset, which must restore its default 0x2.
  g_player_input->SetIndex(ACTION_ROPE, 2, 0x1000);
  PlayerInputResetToDefault();
  EXPECT_EQ(g_player_input->GetIndex(ACTION_ROPE, 2), 0x2);
  // Actions 13, 20 and 31 have nothing bound on the pad: nothing collides with them.
  const std::set<int> pad = {3, 4, 5, 6, 8, 21, 23, 24, 25, 26};
  EXPECT_EQ(Flagged(), pad);
  // Clearing one more binding does not make it collide with the other unbound actions.
  SetZeroInput(ACTION_SPOTLIGHT);
  CheckDuplicatedBindedKeys();
  EXPECT_EQ(Flagged(), pad);
}

// ---- keyboard and mouse -------------------------------------------------------------------

TEST_F(Input, KeyboardReaderAndCapture) {
  PlayerInputInit();
  // Key codes 0 through 255 read the held-key array. 256 and 257 are the wheel codes used in
  // WheelActsForExactlyOneFrame, and like 300 and -4 they read 0 from held keys.
  const struct {
    int code;
    int held;
    float value;
  } cases[] = {{87, 87, 1}, {87, 83, 0}, {1, 1, 1}, {0, 0, 1}, {255, 255, 1}, {300, 87, 0},
               {-4, 87, 0}, {256, 87, 0}, {257, 87, 0}};
  for (const auto& c : cases) {
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
    TAV_global_state[c.held] = 1;
    g_player_input->SetIndex(ACTION_USE, 0, c.code);
    EXPECT_EQ(g_player_input->GetState(ACTION_USE), c.value) << c.code << " " << c.held;
  }
  memset(TAV_global_state, 0, sizeof(TAV_global_state));
  // Both Shift codes are held, and capture returns 160 rather than 16.
  TAV_global_state[16] = 1;   // generic Shift
  TAV_global_state[160] = 1;  // left Shift
  int column = -7;
  const int code = PlayerInputGetInputIndex(ACTION_USE, column);
  EXPECT_EQ(code, 160);
  EXPECT_EQ(column, -7);
  SetKey(ACTION_USE, code, column);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 0), 160);
  EXPECT_EQ(PlayerInputGetAnyInput(), 160);
  // Names are per-code global text, so the test writes the one it expects.
  strcpy(TAV_keyboard_name[160], "LShift");
  EXPECT_STREQ(PlayerInputGetInputName(ACTION_USE), "LShift");
  // 999 has no entry in the name table, so no name is returned.
  g_player_input->SetIndex(ACTION_USE, 0, 999);
  EXPECT_EQ(PlayerInputGetInputName(ACTION_USE), nullptr);
  SetZeroInput(ACTION_USE);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_USE, 0), 0);
  // Actions outside 0..31 have no name.
  EXPECT_EQ(PlayerInputGetInputName(-1), nullptr);
  EXPECT_EQ(PlayerInputGetInputName(32), nullptr);
}

// A key pressed and let go within one event pump (a quick tap at a few frames a second) reads as
// held for that frame, so a press-once action such as boarding sees it.
TEST_F(Input, KeyTappedWithinOnePumpReadsForThatFrame) {
  PlayerInputInit();
  g_player_input->SetIndex(ACTION_USE, 0, 69);  // E
  memset(TAV_global_state, 0, sizeof(TAV_global_state));
  memset(TAV_global_press, 0, sizeof(TAV_global_press));
  // TAV_global_press marks a key pressed during the pump. It counts as active even while the
  // held-key array shows the key up.
  TAV_global_press[69] = 1;
  EXPECT_EQ(g_player_input->GetState(ACTION_USE), 1.0f);
  TAV_global_press[69] = 0;
  EXPECT_EQ(g_player_input->GetState(ACTION_USE), 0.0f);
}

TEST_F(Input, WheelActsForExactlyOneFrame) {
  PlayerInputInit();
  // Set for this test only; TearDown clears it again.
  TAV_WIN_STATUS = true;
  // 256 and 257 are the two wheel codes. A single y = 1 event raises 256 only.
  g_player_input->SetIndex(ACTION_HELP, 0, 256);
  g_player_input->SetIndex(ACTION_HUD_POSITION, 0, 257);
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_HELP), 1.0f);
  EXPECT_EQ(g_player_input->GetState(ACTION_HUD_POSITION), 0.0f);
  // The next update, with no new event, drops the wheel action back to 0.
  PlayerInputUpdate();
  EXPECT_EQ(g_player_input->GetState(ACTION_HELP), 0.0f);
}

// ---- key names ----------------------------------------------------------------------------

class KeyNames : public ::testing::Test {
 protected:
  // Every name starts as "old", so a test can see which entries a load left alone. dir_ is a fresh
  // directory per test.
  void SetUp() override {
    for (int k = 0; k < KEY_NAME_COUNT; k++) strcpy(TAV_keyboard_name[k], "old");
    dir_ = tavtest::MakeTempSubdir("keynames");
  }
  std::string dir_;
};

// Builds count lines "Key0", "Key1" and so on, each ended by eol.
std::string Lines(int count, const char* eol = "\n") {
  std::string s;
  for (int k = 0; k < count; k++) s += "Key" + std::to_string(k) + eol;
  return s;
}

TEST_F(KeyNames, FullFile) {
  const std::string path = dir_ + "full.ini";
  // 258 lines fill names 0 to 257. The extra line has no slot and is ignored.
  ASSERT_TRUE(tavtest::WriteFile(path, Lines(258) + "Extra\n"));
  EXPECT_TRUE(LoadKeyName(path.c_str()));
  EXPECT_STREQ(TAV_keyboard_name[0], "Key0");
  EXPECT_STREQ(TAV_keyboard_name[160], "Key160");
  EXPECT_STREQ(TAV_keyboard_name[257], "Key257");
}

TEST_F(KeyNames, ShortFileLeavesTheRest) {
  const std::string path = dir_ + "short.ini";
  ASSERT_TRUE(tavtest::WriteFile(path, "A\r\n\r\nC"));  // CR LF ends, an empty name, no last end
  EXPECT_TRUE(LoadKeyName(path.c_str()));
  EXPECT_STREQ(TAV_keyboard_name[0], "A");
  EXPECT_STREQ(TAV_keyboard_name[1], "");
  EXPECT_STREQ(TAV_keyboard_name[2], "C");
  EXPECT_STREQ(TAV_keyboard_name[3], "old");
  EXPECT_STREQ(TAV_keyboard_name[257], "old");
}

TEST_F(KeyNames, MissingFileChangesNothing) {
  EXPECT_FALSE(LoadKeyName((dir_ + "none.ini").c_str()));
  EXPECT_FALSE(LoadKeyName(nullptr));
  EXPECT_STREQ(TAV_keyboard_name[0], "old");
}

TEST_F(KeyNames, LongLinesAreCutNotShifted) {
  const std::string path = dir_ + "long.ini";
  // Names keep at most 17 characters. A longer line is cut at 17 and the rest of it skipped, so
  // the next line still goes to the next slot, and a CR before the LF is dropped as well.
  const std::string text = std::string("12345678901234567") + "\n" +     // 17: kept whole
                           std::string("123456789012345678") + "\n" +    // 18
                           std::string("12345678901234567890") + "\r\n" +  // 20, CR LF
                           std::string(5000, 'x') + "\n" + "Next\n";
  ASSERT_TRUE(tavtest::WriteFile(path, text));
  EXPECT_TRUE(LoadKeyName(path.c_str()));
  EXPECT_STREQ(TAV_keyboard_name[0], "12345678901234567");
  EXPECT_STREQ(TAV_keyboard_name[1], "12345678901234567");
  EXPECT_STREQ(TAV_keyboard_name[2], "12345678901234567");
  EXPECT_EQ(std::string(TAV_keyboard_name[3]), std::string(17, 'x'));
  EXPECT_STREQ(TAV_keyboard_name[4], "Next");
  // Only the five lines present were loaded; slot 5 and beyond keep "old".
  EXPECT_STREQ(TAV_keyboard_name[5], "old");
}

TEST_F(KeyNames, LanguageCodesComeOnlyFromTheList) {
  const std::string ini = dir_ + "lang.ini";
  // Codes are listed before the first "-" line and display names after it. The third code, "../",
  // is in the list but still refused, and index 3 is the "-" line itself.
  ASSERT_TRUE(tavtest::WriteFile(ini, "cz\nen\n../\n-\nCzech\nEnglish\nDots\n-\n"));
  const struct {
    int language;
    const char* code;  // null: refused
  } cases[] = {{0, "cz"}, {1, "en"}, {2, nullptr}, {3, nullptr}, {-1, nullptr}, {1000, nullptr}};
  for (const auto& c : cases) {
    // The buffer starts as "zz", so a refused call that still wrote into it would show in the
    // checks.
    char code[4] = "zz";
    const bool ok = KeyNameLanguageCode(ini.c_str(), c.language, code, sizeof(code));
    EXPECT_EQ(ok, c.code != nullptr) << c.language;
    if (c.code) {
      EXPECT_STREQ(code, c.code);
    }
  }
  char small[2];
  // A 2-byte buffer cannot hold "cz" plus its terminator, so the call fails.
  EXPECT_FALSE(KeyNameLanguageCode(ini.c_str(), 0, small, sizeof(small)));
  // A missing list file fails whatever the buffer size.
  EXPECT_FALSE(KeyNameLanguageCode((dir_ + "none.ini").c_str(), 0, small, sizeof(small) + 2));

  // Without a '-' line the list ends with the file.
  const std::string open_ended = dir_ + "open.ini";
  // The last code has no line end and no "-" follows it; index 1 is still found and index 2 is
  // past the end.
  ASSERT_TRUE(tavtest::WriteFile(open_ended, "de\nfr"));
  char code[4];
  EXPECT_TRUE(KeyNameLanguageCode(open_ended.c_str(), 1, code, sizeof(code)));
  EXPECT_STREQ(code, "fr");
  EXPECT_FALSE(KeyNameLanguageCode(open_ended.c_str(), 2, code, sizeof(code)));
}

TEST_F(KeyNames, PatternIsFilledWithAListedLanguage) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // The working directory is switched to dir_ so the relative localization paths land there. It is
  // restored at the end.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  std::filesystem::create_directories(dir_ + "localization/en/data");
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "localization/lang.ini", "cz\nen\n-\nCzech\nEnglish\n-\n"));
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "localization/en/data/keyname.ini", "Nothing\nMouse1\n"));
  const char* pattern = "localization/%s/data/keyname.ini";
  // Language 1 is "en" in the list, so the pattern becomes the en file and its second line fills
  // name 1.
  EXPECT_TRUE(LoadKeyName(pattern, 1));
  EXPECT_STREQ(TAV_keyboard_name[1], "Mouse1");
  strcpy(TAV_keyboard_name[1], "old");
  EXPECT_FALSE(LoadKeyName(pattern, 0));   // listed, but its file is missing
  EXPECT_FALSE(LoadKeyName(pattern, 7));   // not in the list
  EXPECT_FALSE(LoadKeyName(pattern, -1));
  // Only a pattern with one plain %s and no other conversion is filled; both of these are refused
  // and load nothing.
  EXPECT_FALSE(LoadKeyName("localization/%d/%s", 1));  // only one plain %s is filled
  EXPECT_FALSE(LoadKeyName("localization/%s/%s", 1));
  EXPECT_STREQ(TAV_keyboard_name[1], "old");
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
