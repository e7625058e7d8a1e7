// Hotkeys: camera views and the HUD position (CheckInputCameras), the pause menu on Esc, the
// controls help and, in developer mode, the developer and building-editor keys (CheckInput); and
// the key-binding state of the menus. Keys act once per press through latches; keys that adjust
// values act every frame while held. Leans on the engine's key state and the action map.
#pragma once

// One flag per action: true when another action holds the same code on the same device group.
extern bool g_key_already_binded[32];

// Camera and HUD-position actions; true when g_camera_mode changed.
bool CheckInputCameras();
// Esc (pause menu), help, and the developer and edit-mode keys.
void CheckInput();
// Clears every key latch (a fresh start for the hotkeys).
void KeysResetLatches();

// True once per press: sets the latch when the key goes down, clears it in a frame the key is up.
bool LatchPress(bool down, bool& latch);
// The same for a key or mouse button code, also for a press the last event pump saw released again
// (a quick tap or click at a few frames a second).
bool KeyPressOnce(int code, bool& latch);
