// libFuzzer target of the key-binding readers (keys.txt, keys_add.txt) on an action map with two
// further joystick columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PlayerInput.h"
#include "TAV_PlayerInput.h"
#include "profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TAV_PlayerInput* map = new TAV_PlayerInput(ACTION_COUNT, 5);
  g_player_input = map;
  KeybindsFromBytes(data, size);
  KeybindsAddFromBytes(data, size);
  for (int s : g_joypad_state)
    if (s < 0 || s == 2 || s >= 5) abort();
  return 0;
}
