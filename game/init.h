// Start-up state shared across the game: whether a controller exists and which kind of device the
// player binds and sees.
#pragma once

// Set by the input set-up when the pad answered or at least one joystick was opened.
extern bool czyjoypad;
// 0: the player binds and sees keyboard-and-mouse bindings; any other value: controller bindings.
extern int steeringtype;
