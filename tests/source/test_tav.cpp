// The window layer's tables and the event pump, without a display: SDL key and button
// translation into virtual-key codes, the pump fed with injected SDL events, key names, mouse
// position rules, the display-mode filter, gamma ramps, the anti-aliasing setting and message
// boxes nobody can answer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input_events.h"
#include "tav.h"

namespace {

// ----- key translation -------------------------------------------------------------------------

struct KeyCase {
  // One row per call: the physical scancode, the layout's symbol, the NumLock state, and the code
  // TAV_TranslateKey must return.
  int scancode;
  int sym;
  bool numlock;
  int code;
};

TEST(TavKeys, TranslationTable) {
  // For example, SEMICOLON with the symbol 'm' gives 'M' because a letter symbol wins, while
  // SEMICOLON with ';' gives 186, its position code.
  const KeyCase cases[] = {
      // Letters and digits follow the layout (AZERTY: the Q position types 'a').
      {SDL_SCANCODE_A, 'a', false, 'A'},
      {SDL_SCANCODE_Q, 'a', false, 'A'},
      {SDL_SCANCODE_A, 'q', false, 'Q'},
      {SDL_SCANCODE_Z, 'z', false, 'Z'},
      {SDL_SCANCODE_SEMICOLON, 'm', false, 'M'},
      {SDL_SCANCODE_0, '0', false, '0'},
      {SDL_SCANCODE_5, '5', false, '5'},
      // A digit-row key whose layout symbol is no digit keeps its position's digit.
      {SDL_SCANCODE_1, '&', false, '1'},
      {SDL_SCANCODE_0, 0xE0, false, '0'},
      // A letter position with a non-Latin symbol keeps its position's letter.
      {SDL_SCANCODE_F, 0x0430, false, 'F'},
      // Everything else by position.
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, 8},
      {SDL_SCANCODE_TAB, SDLK_TAB, false, 9},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, false, 32},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, false, 19},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false, 20},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, false, 33},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false, 34},
      {SDL_SCANCODE_END, SDLK_END, false, 35},
      {SDL_SCANCODE_HOME, SDLK_HOME, false, 36},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, false, 37},
      {SDL_SCANCODE_UP, SDLK_UP, false, 38},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, 39},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, false, 40},
      {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, false, 44},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, false, 45},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, false, 46},
      {SDL_SCANCODE_LGUI, SDLK_LGUI, false, 91},
      {SDL_SCANCODE_RGUI, SDLK_RGUI, false, 92},
      {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, false, 93},
      {SDL_SCANCODE_F1, SDLK_F1, false, 112},
      {SDL_SCANCODE_F12, SDLK_F12, false, 123},
      {SDL_SCANCODE_F13, SDLK_F13, false, 124},
      {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true, 144},
      {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, false, 145},
      {SDL_SCANCODE_SEMICOLON, ';', false, 186},
      {SDL_SCANCODE_EQUALS, '=', false, 187},
      {SDL_SCANCODE_COMMA, ',', false, 188},
      {SDL_SCANCODE_MINUS, '-', false, 189},
      {SDL_SCANCODE_PERIOD, '.', false, 190},
      {SDL_SCANCODE_SLASH, '/', false, 191},
      {SDL_SCANCODE_GRAVE, '`', false, 192},
      {SDL_SCANCODE_LEFTBRACKET, '[', false, 219},
      {SDL_SCANCODE_BACKSLASH, '\\', false, 220},
      {SDL_SCANCODE_RIGHTBRACKET, ']', false, 221},
      {SDL_SCANCODE_APOSTROPHE, '\'', false, 222},
      // Sided modifiers.
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, 160},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, 161},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 162},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 163},
      {SDL_SCANCODE_LALT, SDLK_LALT, false, 164},
      {SDL_SCANCODE_RALT, SDLK_RALT, false, 165},
      // Numpad with NumLock on.
      {SDL_SCANCODE_KP_0, SDLK_KP_0, true, 96},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, true, 97},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, true, 101},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, true, 105},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, 110},
      // Numpad with NumLock off: the navigation block.
      {SDL_SCANCODE_KP_0, SDLK_KP_0, false, 45},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, false, 35},
      {SDL_SCANCODE_KP_2, SDLK_KP_2, false, 40},
      {SDL_SCANCODE_KP_3, SDLK_KP_3, false, 34},
      {SDL_SCANCODE_KP_4, SDLK_KP_4, false, 37},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, false, 12},
      {SDL_SCANCODE_KP_6, SDLK_KP_6, false, 39},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, false, 36},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, false, 38},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, false, 33},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 46},
      // Numpad operators do not depend on NumLock.
      {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, false, 106},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, true, 107},
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, false, 109},
      {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, 111},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false, 13},
      // No code.
      {SDL_SCANCODE_UNKNOWN, 0, false, 0},
      {SDL_SCANCODE_POWER, SDLK_POWER, false, 0},
  };
  // The message names all three inputs so a failing row can be found.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TAV_TranslateKey(c.scancode, c.sym, c.numlock), c.code)
        << "scancode " << c.scancode << " sym " << c.sym << " numlock " << c.numlock;
  }
}

// Every scancode, in both NumLock states, with symbol 0 and with the scancode's own keycode, must
// give a code in 0..255, the range the keyboard queries accept.
TEST(TavKeys, EveryCodeFitsTheKeySpace) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    for (bool numlock : {false, true}) {
      for (int sym : {0, static_cast<int>(SDL_SCANCODE_TO_KEYCODE(sc))}) {
        int code = TAV_TranslateKey(sc, sym, numlock);
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 255);
      }
    }
  }
}

// Sided codes fold to generic ones in pairs (160 and 161 to 16, 162 and 163 to 17, 164 and 165 to
// 18); any other code, including 166 just past the sided range, is returned unchanged.
TEST(TavKeys, GenericModifierCodes) {
  const int table[][2] = {{160, 16}, {161, 16}, {162, 17}, {163, 17}, {164, 18},
                          {165, 18}, {65, 65},  {16, 16},  {166, 166}, {0, 0}};
  for (const auto& row : table) EXPECT_EQ(TAV_GenericKeyCode(row[0]), row[1]) << row[0];
}

// Left, right and middle give 1, 2 and 4, and the side buttons give 5 and 6; 0 and an unknown
// button 9 give 0, meaning no code.
TEST(TavKeys, MouseButtons) {
  const int table[][2] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4},
                          {SDL_BUTTON_X1, 5},   {SDL_BUTTON_X2, 6},    {0, 0},
                          {9, 0}};
  for (const auto& row : table) EXPECT_EQ(TAV_TranslateMouseButton(row[0]), row[1]) << row[0];
}

// Codes 256 and 257 are the two wheel names beyond the 0..255 key codes; codes in range with no
// name give '?', and anything outside gives null.
TEST(TavKeys, KeyNames) {
  const struct {
    int code;
    const char* name;
  } table[] = {{1, "Mouse1"},      {4, "Mouse3"},   {8, "Backspace"}, {13, "Enter"},
               {32, "Space"},      {48, "0"},       {57, "9"},        {65, "A"},
               {90, "Z"},          {96, "Num 0"},   {105, "Num 9"},   {110, "Num ,"},
               {112, "F1"},        {123, "F12"},    {144, "Num Lock"}, {160, "LShift"},
               {165, "RAlt"},      {187, "+"},      {192, "`"},       {220, "\\"},
               {221, "]"},         {256, "Mouse Wheel Up"}, {257, "Mouse Wheel Down"},
               {0, "?"},           {3, "?"},        {124, "?"},       {255, "?"}};
  for (const auto& row : table) {
    ASSERT_NE(TAV_GetKeyboardKeyName(row.code), nullptr) << row.code;
    EXPECT_STREQ(TAV_GetKeyboardKeyName(row.code), row.name) << row.code;
  }
  EXPECT_EQ(TAV_GetKeyboardKeyName(258), nullptr);
  EXPECT_EQ(TAV_GetKeyboardKeyName(-1), nullptr);
  // Every entry of the name table below TAV_KEY_CODES is set, so no lookup in range yields null.
  for (int code = 0; code < TAV_KEY_CODES; ++code) EXPECT_NE(TAV_input_name[code], nullptr);
}

// ----- mouse position rule -----------------------------------------------------------------

TEST(TavMouse, ResolvePosition) {
  const struct {
    int cx, cy;
    bool over, grab;
    int ex, ey;
  } table[] = {
      {100, 50, true, false, 7, 9},     // inside over the window: the last move position
      {100, 50, false, false, 100, 50}, // another window covers it: the cursor itself
      {-30, 50, true, false, -30, 50},  // outside, not grabbed: signed client position
      {-30, 50, true, true, 0, 50},     // grabbed: clamped to the left edge
      {900, -5, false, true, 800, 0},   // clamped to right and top (bounds inclusive)
      {800, 600, true, false, 800, 600},  // the right/bottom edge lies outside the client area
      {0, 0, true, false, 7, 9},
  };
  // Client area 800x600, last move position 7,9. Inside and over the window gives the last move
  // position; another window over it gives the cursor; outside gives the raw signed position
  // unless grabbed, when it is clamped to 0..800 and 0..600; 800 or 600 itself counts as outside,
  // while 0,0 is inside.
  for (const auto& r : table) {
    // Preset to 1234 so a row the function left unset could not pass by chance.
    int x = 1234, y = 1234;
    TAV_ResolveMousePosition(r.cx, r.cy, r.over, 800, 600, r.grab, 7, 9, x, y);
    EXPECT_EQ(x, r.ex) << r.cx << "," << r.cy;
    EXPECT_EQ(y, r.ey) << r.cx << "," << r.cy;
  }
}

// Button slots 0..4 exist and any other index reads false; the global slot is cleared at the end
// because later tests share it.
TEST(TavMouse, ButtonAboveFourIsFalse) {
  TAV_global_mouse.button[0] = 1;
  EXPECT_TRUE(TAV_GetMouseButton(0));
  EXPECT_FALSE(TAV_GetMouseButton(5));
  EXPECT_FALSE(TAV_GetMouseButton(-1));
  EXPECT_FALSE(TAV_GetMouseButton(100));
  TAV_global_mouse.button[0] = 0;
}

// With the window inactive, the absolute query leaves its outputs as passed, while the relative
// query sets both deltas to 0.
TEST(TavMouse, InactiveWindowLeavesValuesAlone) {
  TAV_WIN_STATUS = false;
  int x = 11, y = 22;
  TAV_GetMouseState(x, y);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 22);
  int dx = 5, dy = 6;
  TAV_GetRelativeMouseState(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

// ----- the pump with injected events -------------------------------------------------------

class TavPump : public ::testing::Test {
 protected:
  // Only the events subsystem is started, so no display is needed; the first pump drains events
  // and per-pump state left by an earlier test before the window is marked active.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Pump();  // start from an empty queue and cleared per-pump state
    TAV_WIN_STATUS = true;
    TAV_KeyRepeat(false);
  }
  // Pushing a release for every scancode and for buttons 1..5, then pumping once, leaves no held
  // state for the next test, since that state is global.
  void TearDown() override {
    // Release whatever a test left held.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) Key(false, sc, 0);
    for (int b = 1; b <= 5; ++b) Button(false, b);
    Pump();
    TAV_WIN_STATUS = false;
    TAV_KeyRepeat(false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // One pump is one TAV_GetEvent call; outside key-repeat mode it handles every queued event, as
  // the press-and-release tests show.
  void Pump() { TAV_GetEvent(event_); }

  static void Key(bool down, int scancode, int sym, Uint16 mod = 0) {
    tavtest::PushKey(down, scancode, sym, mod);
  }
  static void Text(const char* utf8) { tavtest::PushText(utf8); }
  static void Button(bool down, int button) { tavtest::PushButton(down, button); }
  // Only the position is filled in; the pump takes the mouse position from it as it stands, sign
  // and size included.
  static void Move(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Positive y is a step up and negative y a step down; the step size does not matter to the wheel
  // slots.
  static void Wheel(int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }

  TAV_Event event_ = {};
};

// A key down gives an event for its own pump only, the held state lasts until the key up, and the
// last-key number follows the held key and falls to 0 on release.
TEST_F(TavPump, KeyDownIsHeldUntilKeyUp) {
  Key(true, SDL_SCANCODE_A, 'a');
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardEvent('A'));
  EXPECT_TRUE(TAV_GetKeyboardState('A'));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 'A');
  Pump();  // nothing new: the event is gone, the key still held
  EXPECT_FALSE(TAV_GetKeyboardEvent('A'));
  EXPECT_TRUE(TAV_GetKeyboardState('A'));
  Key(false, SDL_SCANCODE_A, 'a');
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardState('A'));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 0);
}

TEST_F(TavPump, PressAndReleaseInOnePumpLeavesTheCharacter) {
  Key(true, SDL_SCANCODE_B, 'b');
  Text("b");
  Key(false, SDL_SCANCODE_B, 'b');
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardEvent('B'));
  EXPECT_FALSE(TAV_GetKeyboardState('B'));
  // The typed character is recorded even though the key was not held at the pump's end, and it
  // lasts for that pump only.
  EXPECT_TRUE(TAV_GetKeyboardAscii('b'));
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardAscii('b'));
}

// A click or key tap whose press and release arrive in one pump is not held at the pump's end,
// but its press is recorded for that pump alone (and is the pump's input for a key capture); a
// key held across pumps and its repeats press once.
TEST_F(TavPump, PressesWithinOnePumpAreKeptForThatPump) {
  const struct {
    const char* what;
    void (*press)(bool down);
    int code;
  } inputs[] = {
      {"left click", [](bool down) { Button(down, SDL_BUTTON_LEFT); }, 1},
      {"right click", [](bool down) { Button(down, SDL_BUTTON_RIGHT); }, 2},
      {"Enter", [](bool down) { Key(down, SDL_SCANCODE_RETURN, SDLK_RETURN); }, 0x0D},
      {"Left arrow", [](bool down) { Key(down, SDL_SCANCODE_LEFT, SDLK_LEFT); }, 0x25},
      {"left Shift", [](bool down) { Key(down, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT); }, 160},
  };
  // Each input is pressed and released before one pump; its code is held at the end of neither
  // pump but counts as pressed in the first.
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.what);
    in.press(true);
    in.press(false);
    Pump();
    EXPECT_FALSE(TAV_GetKeyboardState(in.code));
    EXPECT_TRUE(TAV_GetKeyboardPress(in.code));
    EXPECT_EQ(TAV_GetKeyLastKeyNum(), in.code);  // a key capture sees the tap
    Pump();
    EXPECT_FALSE(TAV_GetKeyboardPress(in.code));
    EXPECT_EQ(TAV_GetKeyLastKeyNum(), 0);
  }
  EXPECT_FALSE(TAV_GetMouseButton(0));
  // A sided modifier presses its generic code too.
  Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardPress(161));
  EXPECT_TRUE(TAV_GetKeyboardPress(16));
  // Held across pumps, with the system's key repeats: one press.
  Key(true, SDL_SCANCODE_A, 'a');
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardPress('A'));
  // A system repeat is a key down with repeat set; while A stays held, it must not count as a new
  // press.
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = 1;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  e.key.keysym.sym = 'a';
  SDL_PushEvent(&e);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState('A'));
  EXPECT_FALSE(TAV_GetKeyboardPress('A'));
  for (int code : {-1, 256}) EXPECT_FALSE(TAV_GetKeyboardPress(code));
}

// The characters of one pump in the order typed, repeats kept, cut to the caller's buffer; the
// next pump starts empty.
TEST_F(TavPump, TypedCharactersKeepTheirOrder) {
  Text("b");
  Text("o");
  Text("b");
  Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  Key(false, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  Text("\xC3\xA9");  // e acute, 233
  Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  unsigned char out[16];
  // 'bob', Backspace (8), e acute (0xE9) and Return (13) make six characters, in the order typed.
  ASSERT_EQ(TAV_GetKeyboardTyped(out, sizeof out), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "bob\b\xE9\r");
  unsigned char small[3];
  // A buffer of 3 takes two characters and the terminator; the count returned excludes the
  // terminator.
  EXPECT_EQ(TAV_GetKeyboardTyped(small, sizeof small), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small)), "bo");
  EXPECT_EQ(TAV_GetKeyboardTyped(nullptr, 4), 0);
  EXPECT_EQ(TAV_GetKeyboardTyped(out, 0), 0);
  // Releasing Return types nothing, so this pump's record is empty and the buffer gets only a
  // terminator.
  Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  EXPECT_EQ(TAV_GetKeyboardTyped(out, sizeof out), 0);
  EXPECT_EQ(out[0], 0);
  // More than the record holds in one pump: the first 64 are kept, in order.
  for (int i = 0; i < 80; ++i) Text(i % 2 ? "y" : "x");
  Pump();
  unsigned char big[100];
  ASSERT_EQ(TAV_GetKeyboardTyped(big, sizeof big), 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(big[i], i % 2 ? 'y' : 'x') << i;
}

TEST_F(TavPump, CharactersFromTextAndControlKeys) {
  Text("aZ\xC3\xA9\xE2\x82\xAC");  // a, Z, e acute (233), euro sign (beyond 255)
  Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Key(true, SDL_SCANCODE_TAB, SDLK_TAB);
  Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  Pump();
  // The text gives a, Z and 233 while the euro sign is dropped; Backspace, Return, Tab and Escape
  // add 8, 13, 9 and 27, seven characters in all.
  for (int c : {int('a'), int('Z'), 233, 8, 13, 9, 27}) EXPECT_TRUE(TAV_GetKeyboardAscii(c)) << c;
  int typed = 0;
  for (int c = 0; c < 256; ++c) typed += TAV_GetKeyboardAscii(c);
  EXPECT_EQ(typed, 7);
  EXPECT_FALSE(TAV_GetKeyboardAscii(256));
  EXPECT_FALSE(TAV_GetKeyboardAscii(-1));
  // Malformed text (stray continuation byte, overlong NUL, cut sequence) types nothing.
  Text("\x80\xC0\x80\xC3");
  Pump();
  for (int c = 0; c < 256; ++c) EXPECT_FALSE(TAV_GetKeyboardAscii(c)) << c;
}

TEST_F(TavPump, SidedModifiersAndGenericCodes) {
  Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardEvent(16));    // key events carry the generic code
  EXPECT_FALSE(TAV_GetKeyboardEvent(160));
  EXPECT_TRUE(TAV_GetKeyboardState(16));    // the held state has both
  EXPECT_TRUE(TAV_GetKeyboardState(160));
  EXPECT_FALSE(TAV_GetKeyboardState(161));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 160);   // the sided code wins
  Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL);
  Key(true, SDL_SCANCODE_RALT, SDLK_RALT);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState(17));
  EXPECT_TRUE(TAV_GetKeyboardState(163));
  EXPECT_TRUE(TAV_GetKeyboardState(18));
  EXPECT_TRUE(TAV_GetKeyboardState(165));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 165);
  Key(false, SDL_SCANCODE_RALT, SDLK_RALT);
  Key(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL);
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardState(18));
  EXPECT_FALSE(TAV_GetKeyboardState(17));
  // The last-key number follows the most recently pressed sided code still held: 165 while RAlt is
  // down, and back to 160 once the right keys are released.
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 160);
  // Both shifts held, one released: the generic code stays held.
  Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  Key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState(16));
  EXPECT_TRUE(TAV_GetKeyboardState(161));
  EXPECT_FALSE(TAV_GetKeyboardState(160));
}

// With NumLock on (KMOD_NUM), keypad 8 holds 104; with it off, it holds the Up code 38.
TEST_F(TavPump, NumpadFollowsNumLockAndReleasesAsPressed) {
  Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState(104));
  EXPECT_FALSE(TAV_GetKeyboardState(38));
  // NumLock went off while the key was held: the release still clears what was pressed.
  Key(false, SDL_SCANCODE_KP_8, SDLK_KP_8, 0);
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardState(104));
  EXPECT_FALSE(TAV_GetKeyboardState(38));
  Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8, 0);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState(38));
}

// Columns for left, right and middle: down and up message numbers, mouse slot (middle is slot 1,
// right slot 2) and held code; each message lasts one pump.
TEST_F(TavPump, MouseButtonsMessagesAndHeldCodes) {
  const struct {
    int button;
    int down_msg, up_msg, byte, vk;
  } table[] = {{SDL_BUTTON_LEFT, 513, 514, 0, 1},
               {SDL_BUTTON_RIGHT, 516, 517, 2, 2},
               {SDL_BUTTON_MIDDLE, 519, 520, 1, 4}};
  for (const auto& r : table) {
    Button(true, r.button);
    Pump();
    EXPECT_EQ(TAV_GetMessage(), r.down_msg);
    EXPECT_TRUE(TAV_GetMouseButton(r.byte));
    EXPECT_TRUE(TAV_GetKeyboardState(r.vk));
    EXPECT_EQ(TAV_GetKeyLastKeyNum(), r.vk);
    Pump();  // held across pumps until the release
    EXPECT_EQ(TAV_GetMessage(), 0);
    EXPECT_TRUE(TAV_GetMouseButton(r.byte));
    Button(false, r.button);
    Pump();
    EXPECT_EQ(TAV_GetMessage(), r.up_msg);
    EXPECT_FALSE(TAV_GetMouseButton(r.byte));
    EXPECT_FALSE(TAV_GetKeyboardState(r.vk));
  }
  // Side buttons: held codes only.
  Button(true, SDL_BUTTON_X1);
  Button(true, SDL_BUTTON_X2);
  Pump();
  EXPECT_EQ(TAV_GetMessage(), 0);
  EXPECT_TRUE(TAV_GetKeyboardState(5));
  EXPECT_TRUE(TAV_GetKeyboardState(6));
}

// A wheel step sets slot 3 (up) or 4 (down) and the matching last-key number for one pump only; a
// step of -2 still sets the down slot.
TEST_F(TavPump, WheelLastsOneFrame) {
  Wheel(1);
  Pump();
  EXPECT_TRUE(TAV_GetMouseButton(3));
  EXPECT_FALSE(TAV_GetMouseButton(4));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), TAV_KEY_WHEEL_UP);
  Pump();
  EXPECT_FALSE(TAV_GetMouseButton(3));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), 0);
  Wheel(-2);
  Pump();
  EXPECT_TRUE(TAV_GetMouseButton(4));
  EXPECT_EQ(TAV_GetKeyLastKeyNum(), TAV_KEY_WHEEL_DOWN);
}

// When two moves arrive in one pump, the last one is kept; positions stay signed and unclamped,
// even beyond 16 bits.
TEST_F(TavPump, MouseMovesKeepSignedPositions) {
  Move(40, 70);
  Move(-12, -3);
  Pump();
  EXPECT_EQ(TAV_global_mouse.x, -12);
  EXPECT_EQ(TAV_global_mouse.y, -3);
  Move(70000, 5);
  Pump();
  EXPECT_EQ(TAV_global_mouse.x, 70000);
}

// W is held before the window goes inactive; W's release, E's press, the text, the click, the move
// and the wheel all arrive while inactive and are not recorded.
TEST_F(TavPump, InactiveRecordsNothingAndKeepsHeldState) {
  Key(true, SDL_SCANCODE_W, 'w');
  Pump();
  ASSERT_TRUE(TAV_GetKeyboardState('W'));
  TAV_WIN_STATUS = false;
  Key(false, SDL_SCANCODE_W, 'w');
  Key(true, SDL_SCANCODE_E, 'e');
  Text("e");
  Button(true, SDL_BUTTON_LEFT);
  Move(5, 5);
  Wheel(1);
  Pump();
  EXPECT_TRUE(TAV_GetKeyboardState('W'));  // still read as held while inactive
  EXPECT_FALSE(TAV_GetKeyboardState('E'));
  EXPECT_FALSE(TAV_GetKeyboardEvent('E'));
  EXPECT_FALSE(TAV_GetKeyboardAscii('e'));
  EXPECT_FALSE(TAV_GetMouseButton(0));
  EXPECT_FALSE(TAV_GetMouseButton(3));
  EXPECT_EQ(TAV_GetMessage(), 0);
  TAV_WIN_STATUS = true;
  Pump();  // active again: the refresh shows the keys as they are now
  EXPECT_FALSE(TAV_GetKeyboardState('W'));
  EXPECT_TRUE(TAV_GetKeyboardState('E'));
  EXPECT_TRUE(TAV_GetKeyboardState(1));
}

// In key-repeat mode each pump takes one queued event, in order, and event_.message holds its SDL
// type.
TEST_F(TavPump, KeyRepeatModeTakesOneEventPerPump) {
  TAV_KeyRepeat(true);
  Key(true, SDL_SCANCODE_X, 'x');
  Key(true, SDL_SCANCODE_Y, 'y');
  Pump();
  EXPECT_EQ(event_.message, static_cast<unsigned>(SDL_KEYDOWN));
  EXPECT_TRUE(TAV_GetKeyboardEvent('X'));
  EXPECT_FALSE(TAV_GetKeyboardEvent('Y'));
  Pump();
  EXPECT_FALSE(TAV_GetKeyboardEvent('X'));
  EXPECT_TRUE(TAV_GetKeyboardEvent('Y'));
  TAV_KeyRepeat(false);
}

// GetEventFull takes one event from the queue, handles it like the pump and returns its SDL type;
// an empty queue gives 0.
TEST_F(TavPump, EventFullTakesOneAndReportsEmpty) {
  TAV_Event ev = {};
  EXPECT_EQ(TAV_GetEventFull(ev), 0);
  Key(true, SDL_SCANCODE_C, 'c');
  EXPECT_EQ(TAV_GetEventFull(ev), static_cast<int>(SDL_KEYDOWN));
  EXPECT_EQ(ev.message, static_cast<unsigned>(SDL_KEYDOWN));
  EXPECT_TRUE(TAV_GetKeyboardEvent('C'));
  EXPECT_EQ(TAV_GetEventFull(ev), 0);
}

// SDL_QUIT becomes TAV_MSG_CLOSE for the pump that sees it and is gone by the next pump.
TEST_F(TavPump, QuitIsACloseRequest) {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  Pump();
  EXPECT_EQ(TAV_GetMessage(), TAV_MSG_CLOSE);
  Pump();
  EXPECT_EQ(TAV_GetMessage(), 0);
}

TEST_F(TavPump, OutOfRangeQueriesAreFalse) {
  EXPECT_FALSE(TAV_GetKeyboardState(-1));
  EXPECT_FALSE(TAV_GetKeyboardState(256));
  EXPECT_FALSE(TAV_GetKeyboardEvent(300));
}

// ----- display modes ------------------------------------------------------------------------

using Modes = std::vector<tav_video_resolution_t>;

// Equal only when both lists have the same length and each pair of modes agrees in all four
// fields, in order.
bool SameModes(const Modes& a, const Modes& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].bits != b[i].bits ||
        a[i].frequency != b[i].frequency)
      return false;
  }
  return true;
}

// Each row gives the input list, the minimum width, height, bits and refresh rate, and the list
// the filter must return.
TEST(TavVideoModes, FilterTable) {
  const struct {
    const char* what;
    Modes in;
    int mw, mh, mb, mf;
    Modes out;
  } table[] = {
      {"duplicates keep the first refresh rate",
       {{800, 600, 32, 60}, {800, 600, 32, 75}, {1024, 768, 16, 60}},
       10, 10, 32, 60,
       {{800, 600, 32, 60}}},
      {"each minimum applies",
       {{640, 480, 32, 60}, {800, 600, 32, 50}, {1024, 768, 24, 60}, {1280, 720, 32, 60}},
       800, 500, 32, 60,
       {{1280, 720, 32, 60}}},
      {"same size with other bits is another mode",
       {{800, 600, 16, 60}, {800, 600, 32, 60}},
       10, 10, 16, 60,
       {{800, 600, 16, 60}, {800, 600, 32, 60}}},
      {"an unknown refresh rate passes",
       {{1280, 1024, 32, 0}},
       10, 10, 32, 60,
       {{1280, 1024, 32, 0}}},
      {"order is kept",
       {{1920, 1080, 32, 60}, {640, 480, 32, 60}, {1024, 768, 32, 60}},
       10, 10, 32, 60,
       {{1920, 1080, 32, 60}, {640, 480, 32, 60}, {1024, 768, 32, 60}}},
      {"nothing matches", {{640, 480, 16, 60}}, 10, 10, 32, 60, {}},
      {"no modes", {}, 0, 0, 0, 0, {}},
      {"negative minimums compare unsigned and exclude everything",
       {{640, 480, 32, 60}}, -1, 10, 32, 60, {}},
  };
  // In the second row, 640 fails the width, 50 Hz the rate and 24 bits the depth, so only 1280x720
  // passes; bits and rate are minimums, as the third row keeps both 16 and 32 bits.
  for (const auto& row : table) {
    Modes got = TAV_FilterVideoResolution(row.in, row.mw, row.mh, row.mb, row.mf);
    EXPECT_TRUE(SameModes(got, row.out)) << row.what;
  }
}

// After the list is freed, the count is 0, every indexed query gives -1 whatever the index, and
// the compare finds no match.
TEST(TavVideoModes, QueriesOutsideTheListGiveMinusOne) {
  TAV_FreeVideoResolution();
  EXPECT_EQ(TAV_GetVideoResolutionMax(), 0);
  EXPECT_EQ(TAV_GetVideoResolutionW(0), -1);
  EXPECT_EQ(TAV_GetVideoResolutionH(-1), -1);
  EXPECT_EQ(TAV_GetVideoResolutionD(0), -1);
  EXPECT_EQ(TAV_GetVideoResolutionF(0), -1);
  EXPECT_EQ(TAV_CompareVideoResolution(800, 600), 0);
}

// ----- gamma ramps -----------------------------------------------------------------------------

TEST(TavGamma, BrightnessRamp) {
  uint16_t ramp[256];
  TAV_BrightnessRamp(0.0f, ramp);  // a = 0: 128 per step
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[1], 128);
  EXPECT_EQ(ramp[255], 128 * 255);
  TAV_BrightnessRamp(1.0f, ramp);  // a = 255: 383 per step, capped
  EXPECT_EQ(ramp[1], 383);
  EXPECT_EQ(ramp[171], 65493);
  EXPECT_EQ(ramp[172], 65535);
  EXPECT_EQ(ramp[255], 65535);
  TAV_BrightnessRamp(0.5f, ramp);  // a = 127
  EXPECT_EQ(ramp[2], 510);
  uint16_t clamped[256];
  // Levels outside 0..1 give the same ramp as the nearest end: 7 behaves as 1 and -3 as 0.
  TAV_BrightnessRamp(7.0f, clamped);
  TAV_BrightnessRamp(1.0f, ramp);
  EXPECT_EQ(memcmp(ramp, clamped, sizeof ramp), 0);
  TAV_BrightnessRamp(-3.0f, clamped);
  TAV_BrightnessRamp(0.0f, ramp);
  EXPECT_EQ(memcmp(ramp, clamped, sizeof ramp), 0);
}

// Entry i is ((i + 1) / 256) raised to the level's exponent, scaled to 65535 and rounded, as the
// check on entry 0 shows, so the last entry is full scale.
TEST(TavGamma, GammaRamp) {
  uint16_t ramp[256];
  TAV_GammaRamp(1.0f, ramp);  // exponent 0.2270855: a bright curve ending at full scale
  EXPECT_EQ(ramp[255], 65535);
  EXPECT_EQ(ramp[0], static_cast<uint16_t>(std::pow(1.0 / 256.0, 0.2270855f) * 65535.0 + 0.5));
  TAV_GammaRamp(0.0f, ramp);  // exponent 4.465243: a dark curve
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[255], 65535);
  // At exponent 4.465243 the middle entry stays below a sixteenth of full scale.
  EXPECT_LT(ramp[127], 65535 / 16);
  // Each ramp must be non-decreasing for levels across the range.
  for (float level : {0.0f, 0.3f, 0.77f, 1.0f}) {
    TAV_GammaRamp(level, ramp);
    for (int i = 1; i < 256; ++i) EXPECT_GE(ramp[i], ramp[i - 1]) << level << " " << i;
  }
}

// ----- anti-aliasing setting ----------------------------------------------------------------

TEST(TavAntiAliasing, SampleSettingTable) {
  const struct {
    int n;
    int mode, msaa, csaa;
  } table[] = {{-1, 0, 0, 0}, {0, 1, 2, 0},  {1, 1, 4, 0},  {2, 1, 8, 0},  {3, 1, 16, 0},
               {8, 3, 0, 0},  {100, 3, 0, 0}, {-5, 0, 0, 0}};
  for (const auto& r : table) {
    TAV_SetAntiAliasingSample(r.n);
    EXPECT_EQ(tav_anti_aliasing_mode, r.mode) << r.n;
    EXPECT_EQ(tav_anti_aliasing_msaa_sample, r.msaa) << r.n;
    EXPECT_EQ(tav_anti_aliasing_csaa_sample, r.csaa) << r.n;
  }
  // Coverage rows leave the multisample count as it was.
  TAV_SetAntiAliasingSample(1);
  // 6 selects coverage sampling: mode 2 with a coverage count of 2, keeping the multisample count
  // of 4 set just before.
  TAV_SetAntiAliasingSample(6);
  EXPECT_EQ(tav_anti_aliasing_mode, 2);
  EXPECT_EQ(tav_anti_aliasing_csaa_sample, 2);
  EXPECT_EQ(tav_anti_aliasing_msaa_sample, 4);
  // Reset to off so later tests see anti-aliasing off.
  TAV_SetAntiAliasingSample(-1);
}

// ----- message boxes ------------------------------------------------------------------------

TEST(TavRequest, NobodyToAnswerTakesTheDefaultAndLogs) {
  // With CI set, the requests are answered without a window: both questions return true, and each
  // message goes to stderr as its title, a colon and the text; null text and title must not crash.
  // The variable stays set for the rest of the process.
  setenv("CI", "1", 1);
  ::testing::internal::CaptureStderr();
  TAV_RequestOK("Release Device Context Failed.", "ERROR");
  EXPECT_TRUE(TAV_RequestYN("Overwrite?", "Question"));
  EXPECT_TRUE(TAV_RequestOC("Go on?", "Question"));
  TAV_RequestOK(nullptr, nullptr);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: Release Device Context Failed."), std::string::npos) << err;
  EXPECT_NE(err.find("Question: Overwrite?"), std::string::npos) << err;
  EXPECT_NE(err.find("Question: Go on?"), std::string::npos) << err;
}

}  // namespace
