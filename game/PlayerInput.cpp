// The game's 32 actions on the engine's action map: default bindings for keyboard and mouse, the
// joysticks and the XInput-style pad, the device readers, the per-frame input pump, rebinding by
// capture, the duplicate check for the key-binding pages, display names and the localized key
// names. Leans on the engine's event pump (tav.h), joysticks, pad and action map, and on the
// globals czyjoypad/steeringtype (init.h), g_dead_zone (physic.h) and g_key_already_binded (keys.h).
#include "PlayerInput.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "keys.h"
#include "physic.h"
#include "tav.h"

TAV_PlayerInput* g_player_input = nullptr;
TAV_XBOXController* g_xbox_controler = nullptr;
int g_joypad_max = 0;
int g_joypad_state[ACTION_COUNT];
char TAV_keyboard_name[KEY_NAME_COUNT][KEY_NAME_SIZE];

// The message record the per-frame pump works on.
static TAV_Event s_event;
// Whether the last pump polled the joysticks (their slots are cleared when polling stops).
static bool s_joypads_polled = false;

// Default bindings, one entry per action.
static const int kDefaultKeyboard[ACTION_COUNT] = {
    87, 83, 72, 65, 68, 38, 40, 37, 39, 82, 32, 69, 71, 112, 192, 113,
    115, 114, 9, 8, 116, 160, 32, 87, 83, 65, 68, 104, 101, 100, 102, 5,
};
static const int kDefaultJoypad[ACTION_COUNT] = {
    37, 38, 4, 33, 34, 35, 36, 5, 6, 8, 2, 3, 1, 11, 9, 12,
    13, 14, 10, 7, 15, 6, 1, 35, 36, 33, 34, 39, 40, 41, 42, 16,
};
static const int kDefaultXBOXpad[ACTION_COUNT] = {
    0x800,   0x400,   0x8000,   0x10000,  0x20000,  0x40000,  0x80000,  0x100,
    0x200,   0x10,    0x2000,   0x4000,   0x2,      0,        0x40,     0x4,
    0x8,     0x1,     0x80,     0x20,     0,        0x200,    0x1000,   0x40000,
    0x80000, 0x10000, 0x20000,  0x400000, 0x800000, 0x100000, 0x200000, 0,
};

static bool ValidAction(int action) { return action >= 0 && action < ACTION_COUNT; }

// ---- readers ------------------------------------------------------------------------------

// The part of the frame the keys are read for while a long frame is simulated in steps (none: the
// whole frame).
static bool s_key_window = false;
static float s_key_from = 0.0f, s_key_to = 1.0f;

void PlayerInputKeyWindow(float from, float to) {
  s_key_window = true;
  s_key_from = from;
  s_key_to = to;
}

void PlayerInputKeyWindowEnd() { s_key_window = false; }

void PlayerInputStateKeyboard(TAV_PlayerInputStateData* cell) {
  const int code = cell->index;
  // A key tapped within one event pump (a frame at a few frames a second) counts for that frame;
  // in a step of a long frame, for the steps it was held in.
  if (code >= 8 && code <= 255 && s_key_window)
    cell->value = TAV_GetKeyboardHeldWithin(code, s_key_from, s_key_to) ? 1.0f : 0.0f;
  else if (code >= 0 && code <= 255)
    cell->value = TAV_GetKeyboardState(code) || TAV_GetKeyboardPress(code) ? 1.0f : 0.0f;
  else if (code == 256)
    cell->value = TAV_GetMouseButton(3) ? 1.0f : 0.0f;
  else if (code == 257)
    cell->value = TAV_GetMouseButton(4) ? 1.0f : 0.0f;
  else
    cell->value = 0.0f;
}

void PlayerInputStateJoypad(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(0, cell->index);
}
void PlayerInputStateJoypad2(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(1, cell->index);
}
void PlayerInputStateJoypad3(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(2, cell->index);
}
void PlayerInputStateJoypad4(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(3, cell->index);
}
void PlayerInputStateJoypad5(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(4, cell->index);
}
void PlayerInputStateJoypad6(TAV_PlayerInputStateData* cell) {
  cell->value = TAV_JoypadGetEvent(5, cell->index);
}

void PlayerInputStateXBOXController(TAV_PlayerInputStateData* cell) {
  cell->value = g_xbox_controler ? g_xbox_controler->GetInput(cell->index) : 0.0f;
}

void PlayerInputStateXBOXControllerAnalogLeft(TAV_PlayerInputStateData* cell) {
  cell->value = g_xbox_controler
                    ? g_xbox_controler->GetInputAnalogLeft(cell->angle, cell->x, cell->y)
                    : 0.0f;
}

void PlayerInputStateXBOXControllerAnalogRight(TAV_PlayerInputStateData* cell) {
  cell->value = g_xbox_controler
                    ? g_xbox_controler->GetInputAnalogRight(cell->angle, cell->x, cell->y)
                    : 0.0f;
}

static const TAV_PlayerInputReader kFurtherJoypadReaders[5] = {
    PlayerInputStateJoypad2, PlayerInputStateJoypad3, PlayerInputStateJoypad4,
    PlayerInputStateJoypad5, PlayerInputStateJoypad6,
};

// ---- life cycle ---------------------------------------------------------------------------

void PlayerInputInit() {
  czyjoypad = false;
  s_joypads_polled = false;

  g_xbox_controler = new TAV_XBOXController(0);
  g_xbox_controler->SetDeadZone(g_dead_zone);
  if (!g_xbox_controler->IsConnected()) {
    delete g_xbox_controler;
    g_xbox_controler = nullptr;
  }

  g_joypad_max = TAV_JoypadInit();

  const int columns = g_joypad_max >= 1 ? 3 + (g_joypad_max - 1) : 3;
  g_player_input = new TAV_PlayerInput(ACTION_COUNT, columns);

  for (int a = 0; a < ACTION_COUNT; a++) {
    g_player_input->Assign(a, PLAYER_INPUT_COLUMN_KEYBOARD, PlayerInputStateKeyboard);
    g_player_input->Assign(a, PLAYER_INPUT_COLUMN_JOYPAD, PlayerInputStateJoypad);
    g_player_input->Assign(a, PLAYER_INPUT_COLUMN_XBOX, PlayerInputStateXBOXController);
    g_joypad_state[a] = 0;
  }

  if (g_xbox_controler) {
    g_player_input->SetStateEnabled(PLAYER_INPUT_COLUMN_JOYPAD, false);
    czyjoypad = true;
  } else {
    g_player_input->SetStateEnabled(PLAYER_INPUT_COLUMN_XBOX, false);
  }

  if (g_joypad_max <= 0) {
    g_player_input->SetStateEnabled(PLAYER_INPUT_COLUMN_JOYPAD, false);
  } else {
    czyjoypad = true;
    TAV_JoypadSetDeadZone(0, g_dead_zone);
    if (g_joypad_max >= 2) {
      for (int a = 0; a < ACTION_COUNT; a++)
        for (int j = 1; j < g_joypad_max && j <= 5; j++)
          g_player_input->Assign(a, PLAYER_INPUT_COLUMN_JOYPAD2 + j - 1,
                                 kFurtherJoypadReaders[j - 1]);
    }
  }

  PlayerInitDefaultInputKeyboard();
  PlayerInitDefaultInputJoypad();
  PlayerInitDefaultInputXBOXpad();
}

void PlayerInputFree() {
  delete g_xbox_controler;
  g_xbox_controler = nullptr;
  delete g_player_input;
  g_player_input = nullptr;
  TAV_JoypadFree();
  s_joypads_polled = false;
}

void PlayerInputUpdate() {
  TAV_GetEvent(s_event);
  const bool poll = steeringtype != 0 && !g_xbox_controler && czyjoypad;
  if (poll) {
    TAV_JoypadUpdate();
  } else if (s_joypads_polled) {
    // Slots held when polling stopped would otherwise keep their actions active for good.
    TAV_JoypadClearEvents();
  }
  s_joypads_polled = poll;
}

void TAV_SetDeadZone(float zone) {
  if (!(zone >= 0.0f)) zone = 0.0f;
  if (zone > 1.0f) zone = 1.0f;
  if (g_xbox_controler)
    g_xbox_controler->SetDeadZone(zone);
  else if (czyjoypad)
    TAV_JoypadSetDeadZone(0, zone);
}

// ---- bindings -----------------------------------------------------------------------------

void PlayerInitDefaultInputKeyboard() {
  if (!g_player_input) return;
  for (int a = 0; a < ACTION_COUNT; a++)
    g_player_input->SetIndex(a, PLAYER_INPUT_COLUMN_KEYBOARD, kDefaultKeyboard[a]);
}

void PlayerInitDefaultInputJoypad() {
  for (int a = 0; a < ACTION_COUNT; a++) g_joypad_state[a] = 0;
  if (!g_player_input) return;
  for (int a = 0; a < ACTION_COUNT; a++)
    g_player_input->SetIndex(a, PLAYER_INPUT_COLUMN_JOYPAD, kDefaultJoypad[a]);
}

void PlayerInitDefaultInputXBOXpad() {
  if (!g_player_input) return;
  for (int a = 0; a < ACTION_COUNT; a++)
    g_player_input->SetIndex(a, PLAYER_INPUT_COLUMN_XBOX, kDefaultXBOXpad[a]);
}

void PlayerInputResetToDefault() {
  if (steeringtype == 0)
    PlayerInitDefaultInputKeyboard();
  else if (g_xbox_controler)
    PlayerInitDefaultInputXBOXpad();
  else if (czyjoypad)
    PlayerInitDefaultInputJoypad();
  CheckDuplicatedBindedKeys();
}

void SetKey(int action, int code, int column) {
  if (!g_player_input) return;
  if (steeringtype == 0)
    g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_KEYBOARD, code);
  else if (g_xbox_controler)
    g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_XBOX, code);
  else if (czyjoypad)
    g_player_input->SetIndex(action, column, code);
}

void SetZeroInput(int action) {
  if (!g_player_input) return;
  if (steeringtype == 0)
    g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_KEYBOARD, 0);
  else if (g_xbox_controler)
    g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_XBOX, 0);
  else if (czyjoypad)
    g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_JOYPAD, 0);
}

// The joystick column that holds an action's binding.
static int JoypadColumn(int action) {
  const int s = g_joypad_state[action];
  return (g_joypad_max == 1 || s == 0 || s == 1) ? PLAYER_INPUT_COLUMN_JOYPAD : s;
}

void CheckDuplicatedBindedKeys() {
  for (int a = 0; a < ACTION_COUNT; a++) g_key_already_binded[a] = false;
  if (!g_player_input) return;

  int group[ACTION_COUNT];
  int code[ACTION_COUNT];
  if (steeringtype == 0) {
    for (int a = 0; a < ACTION_COUNT; a++) {
      group[a] = PLAYER_INPUT_COLUMN_KEYBOARD;
      code[a] = g_player_input->GetIndex(a, PLAYER_INPUT_COLUMN_KEYBOARD);
    }
  } else if (g_xbox_controler) {
    for (int a = 0; a < ACTION_COUNT; a++) {
      group[a] = PLAYER_INPUT_COLUMN_XBOX;
      code[a] = g_player_input->GetIndex(a, PLAYER_INPUT_COLUMN_XBOX);
    }
  } else if (czyjoypad) {
    for (int a = 0; a < ACTION_COUNT; a++) {
      group[a] = JoypadColumn(a);
      code[a] = g_player_input->GetIndex(a, group[a]);
    }
  } else {
    return;
  }

  // An unbound action (code 0) shares no input with anything, so it never flags a collision.
  for (int a = 0; a < ACTION_COUNT; a++) {
    if (code[a] == 0) continue;
    for (int b = 0; b < ACTION_COUNT; b++) {
      if (b != a && group[b] == group[a] && code[b] == code[a]) {
        g_key_already_binded[a] = true;
        break;
      }
    }
  }
}

// ---- names and capture --------------------------------------------------------------------

const char* PlayerInputGetInputName(int action) {
  static char text[64];
  if (!g_player_input || !ValidAction(action)) return nullptr;
  if (steeringtype == 0) {
    const int code = g_player_input->GetIndex(action, PLAYER_INPUT_COLUMN_KEYBOARD);
    return (code >= 0 && code < KEY_NAME_COUNT) ? TAV_keyboard_name[code] : nullptr;
  }
  if (g_xbox_controler)
    return TAV_XBOXControllerGetInputName(
        g_player_input->GetIndex(action, PLAYER_INPUT_COLUMN_XBOX));
  if (czyjoypad) {
    const int s = g_joypad_state[action];
    if (g_joypad_max == 1 || s == 0 || s == 1)
      return TAV_JoypadGetKeyName(g_player_input->GetIndex(action, PLAYER_INPUT_COLUMN_JOYPAD));
    const char* name = TAV_JoypadGetKeyName(g_player_input->GetIndex(action, s));
    if (!name) return nullptr;
    snprintf(text, sizeof(text), "%s (#%d)", name, s - 1);
    return text;
  }
  return nullptr;
}

int PlayerInputGetInputIndex(int action, int& column) {
  if (steeringtype == 0) return TAV_GetKeyLastKeyNum();
  if (g_xbox_controler) return g_xbox_controler->GetAnyInput(0.5f);
  if (!czyjoypad) return 0;
  for (int j = 0; j < g_joypad_max; j++) {
    const int slot = TAV_JoypadGetAnyInput(j, 0.5f);
    if (slot <= 0) continue;
    const int col = j == 0 ? PLAYER_INPUT_COLUMN_JOYPAD : j + 2;
    column = col;
    if (ValidAction(action)) {
      g_joypad_state[action] = col;
      if (g_player_input && g_joypad_max > 1) {
        if (col != PLAYER_INPUT_COLUMN_JOYPAD)
          g_player_input->SetIndex(action, PLAYER_INPUT_COLUMN_JOYPAD, 0);
        for (int c = PLAYER_INPUT_COLUMN_JOYPAD2; c <= g_joypad_max + 2; c++)
          if (c != col) g_player_input->SetIndex(action, c, 0);
      }
    }
    return slot;
  }
  return 0;
}

int PlayerInputGetAnyInput() {
  if (g_xbox_controler) {
    const int code = g_xbox_controler->GetAnyInput(0.5f);
    if (code > 0) return code;
  } else if (czyjoypad) {
    for (int j = 0; j < g_joypad_max; j++) {
      const int slot = TAV_JoypadGetAnyInput(j, 0.5f);
      if (slot > 0) return slot;
    }
  }
  return TAV_GetKeyLastKeyNum();
}

// ---- key names ----------------------------------------------------------------------------

bool KeyNameLanguageCode(const char* lang_ini_path, int language, char* code, size_t code_size) {
  if (!lang_ini_path || !code || code_size < 3 || language < 0) return false;
  FILE* f = fopen(lang_ini_path, "r");
  if (!f) return false;
  // The code section: one code per line (its first two characters) up to a line holding '-'.
  // Lines are taken in pieces of 19 characters, as the language table reads them.
  const int kMaxLanguages = 19;
  char line[20];
  char found[3] = {0, 0, 0};
  bool ok = false;
  for (int n = 0; n < kMaxLanguages && fgets(line, sizeof(line), f); n++) {
    if (strchr(line, '-')) break;
    if (n == language) {
      found[0] = line[0];
      found[1] = line[0] ? line[1] : 0;
      ok = true;
      break;
    }
  }
  fclose(f);
  if (!ok) return false;
  // Keep only a plain code: letters and digits, no path characters, no line end.
  size_t len = 0;
  while (len < 2 && found[len] && found[len] != '\n' && found[len] != '\r') len++;
  if (len == 0) return false;
  for (size_t i = 0; i < len; i++)
    if (!isalnum((unsigned char)found[i])) return false;
  memcpy(code, found, len);
  code[len] = 0;
  return true;
}

bool LoadKeyName(const char* path, int language) {
  if (!path) return false;
  char file[512];
  const char* pct = strchr(path, '%');
  if (pct) {
    // Only one "%s", filled with a language code from the language list.
    if (pct[1] != 's' || strchr(pct + 2, '%')) return false;
    char code[4];
    if (!KeyNameLanguageCode("localization/lang.ini", language, code, sizeof(code))) return false;
    const size_t head = (size_t)(pct - path);
    const int n = snprintf(file, sizeof(file), "%.*s%s%s", (int)head, path, code, pct + 2);
    if (n < 0 || (size_t)n >= sizeof(file)) return false;
  } else {
    const size_t n = strlen(path);
    if (n >= sizeof(file)) return false;
    memcpy(file, path, n + 1);
  }

  FILE* f = fopen(file, "r");
  if (!f) return false;
  // Whole lines, each one name; a long line is cut to the name's room instead of spilling into
  // the next code.
  const size_t kMaxName = 17;
  int k = 0;
  char name[KEY_NAME_SIZE];
  size_t len = 0;
  bool in_line = false;
  int c;
  while (k < KEY_NAME_COUNT && (c = fgetc(f)) != EOF) {
    in_line = true;
    if (c == '\n') {
      while (len > 0 && name[len - 1] == '\r') len--;
      if (len > kMaxName) len = kMaxName;
      name[len] = 0;
      memcpy(TAV_keyboard_name[k++], name, len + 1);
      len = 0;
      in_line = false;
      continue;
    }
    if (len < kMaxName + 1) name[len++] = (char)c;  // one extra to drop a CR of a full-length name
  }
  if (in_line && k < KEY_NAME_COUNT) {
    while (len > 0 && name[len - 1] == '\r') len--;
    if (len > kMaxName) len = kMaxName;
    name[len] = 0;
    memcpy(TAV_keyboard_name[k++], name, len + 1);
  }
  fclose(f);
  return k > 0;
}
