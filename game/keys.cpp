// Key-binding state of the menus and the hotkeys.
#include "keys.h"

bool g_key_already_binded[32] = {};

bool CheckInputCameras() { return false; }
void CheckInput() {}
void KeysResetLatches() {}
