// Input of the modal screens: one frame from the devices, or from the menu script of automated
// runs (ROTORVIGIL_MENU_SCRIPT). Implemented in menu_input.cpp.
#pragma once

#include "menu_page.h"

// Pumps the window events and fills one frame of input.
void MenuPollInput(MenuInput& in);
// A menu script drives the screens.
bool MenuScriptActive();
// Buttons and keys held as a screen opens are ignored until released.
void MenuInputHoldButtons();
// In flight: true once when the script's "fly" step has run its frames (Esc for the pause menu).
bool MenuScriptFlightEsc();
