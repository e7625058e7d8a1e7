// The game's 32 actions on the engine's action map: one column for keyboard and mouse, one for the
// first joystick, one for the XInput-style pad and one per further joystick; default bindings,
// the device readers, the per-frame input pump, rebinding by capture, the duplicate check, the
// display names of bindings and the localized key names. Leans on the engine's event pump,
// joysticks, pad and action map, and on the globals czyjoypad/steeringtype, g_dead_zone and
// g_key_already_binded.
#pragma once

#include <cstddef>

#include "TAV_PlayerInput.h"
#include "TAV_XBOXController.h"
#include "tav_joypad.h"

enum {
  ACTION_COLLECTIVE_UP = 0,
  ACTION_COLLECTIVE_DOWN,
  ACTION_AUTOHOVER,
  ACTION_YAW_LEFT,
  ACTION_YAW_RIGHT,
  ACTION_PITCH_FORWARD,
  ACTION_PITCH_BACK,
  ACTION_ROLL_LEFT,
  ACTION_ROLL_RIGHT,
  ACTION_ENGINE,
  ACTION_ZOOM,
  ACTION_USE,
  ACTION_ROPE,
  ACTION_HELP,
  ACTION_SPOTLIGHT,
  ACTION_CAMERA_PREVIOUS,
  ACTION_CAMERA_COCKPIT,
  ACTION_CAMERA_NEXT,
  ACTION_MISSION_MESSAGE,
  ACTION_RESTART,
  ACTION_HUD_POSITION,
  ACTION_RUN,
  ACTION_JUMP,
  ACTION_WALK_FORWARD,
  ACTION_WALK_BACK,
  ACTION_WALK_LEFT,
  ACTION_WALK_RIGHT,
  ACTION_LOOK_UP,
  ACTION_LOOK_DOWN,
  ACTION_LOOK_LEFT,
  ACTION_LOOK_RIGHT,
  ACTION_MOUSE_MODE,
  ACTION_COUNT  // 32
};

// Device columns of the map.
#define PLAYER_INPUT_COLUMN_KEYBOARD 0
#define PLAYER_INPUT_COLUMN_JOYPAD 1
#define PLAYER_INPUT_COLUMN_XBOX 2
#define PLAYER_INPUT_COLUMN_JOYPAD2 3  // 2nd..6th joystick in columns 3..7

#define KEY_NAME_COUNT 258
#define KEY_NAME_SIZE 20

extern TAV_PlayerInput* g_player_input;
extern TAV_XBOXController* g_xbox_controler;
extern int g_joypad_max;
extern int g_joypad_state[ACTION_COUNT];
extern char TAV_keyboard_name[KEY_NAME_COUNT][KEY_NAME_SIZE];

// Readers of the map's cells.
void PlayerInputStateKeyboard(TAV_PlayerInputStateData* cell);
// While a long frame is simulated as several 60 Hz steps, the keys read for the share [from, to]
// of the frame (fractions 0..1) that the step stands for; End reads whole frames again.
void PlayerInputKeyWindow(float from, float to);
void PlayerInputKeyWindowEnd();
void PlayerInputStateJoypad(TAV_PlayerInputStateData* cell);
void PlayerInputStateJoypad2(TAV_PlayerInputStateData* cell);
void PlayerInputStateJoypad3(TAV_PlayerInputStateData* cell);
void PlayerInputStateJoypad4(TAV_PlayerInputStateData* cell);
void PlayerInputStateJoypad5(TAV_PlayerInputStateData* cell);
void PlayerInputStateJoypad6(TAV_PlayerInputStateData* cell);
void PlayerInputStateXBOXController(TAV_PlayerInputStateData* cell);
void PlayerInputStateXBOXControllerAnalogLeft(TAV_PlayerInputStateData* cell);
void PlayerInputStateXBOXControllerAnalogRight(TAV_PlayerInputStateData* cell);

void PlayerInputInit();
void PlayerInputFree();
void PlayerInputUpdate();
void TAV_SetDeadZone(float zone);
void PlayerInitDefaultInputKeyboard();
void PlayerInitDefaultInputJoypad();
void PlayerInitDefaultInputXBOXpad();
void PlayerInputResetToDefault();
void SetKey(int action, int code, int column);
void SetZeroInput(int action);
void CheckDuplicatedBindedKeys();
const char* PlayerInputGetInputName(int action);
int PlayerInputGetInputIndex(int action, int& column);
int PlayerInputGetAnyInput();

// Loads the key names from a key-name file. A path holding "%s" is filled with the folder code
// of language `language` (its index in the language list "localization/lang.ini"); a language
// not in that list is refused and nothing changes. Returns false when nothing was read.
bool LoadKeyName(const char* path, int language = -1);
// The folder code of language `language` from a language-list file; false when the index is not
// in the list or its code is not a plain language code.
bool KeyNameLanguageCode(const char* lang_ini_path, int language, char* code, size_t code_size);
