// Key-binding state of the menus.
#include "keys.h"

bool g_key_already_binded[32] = {};
