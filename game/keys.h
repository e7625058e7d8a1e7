// Key-binding state of the menus: which actions share an input with another action.
#pragma once

// One flag per action: true when another action holds the same code on the same device group.
extern bool g_key_already_binded[32];
