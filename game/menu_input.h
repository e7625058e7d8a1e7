// Input of the modal screens: one frame from the devices, or from the menu script of automated
// runs (ROTORVIGIL_MENU_SCRIPT). Implemented in menu_input.cpp; the steps met in flight are played
// by menu_script_flight.cpp.
#pragma once

#include <string>

#include "menu_page.h"

// Pumps the window events and fills one frame of input.
void MenuPollInput(MenuInput& in);
// A menu script drives the screens.
bool MenuScriptActive();
// Buttons and keys held as a screen opens are ignored until released.
void MenuInputHoldButtons();
// In flight: true once when the script's "fly" step has run its frames (Esc for the pause menu).
bool MenuScriptFlightEsc();

// One step of the script: its first word and the rest of its text.
struct MenuScriptStep {
  std::string verb;
  std::string arg;
};
// Replaces the script by `script`: steps, or '@' and the path of a file of steps; null or empty
// turns the script off. The first use of the script loads ROTORVIGIL_MENU_SCRIPT so.
void MenuScriptLoad(const char* script);
// The step the script is at; null when there is no script or it has run out.
const MenuScriptStep* MenuScriptCurrent();
// Its number in the script, from 1 (for the log).
int MenuScriptStepNumber();
// Goes on to the next step (the next screen frame is not a release frame).
void MenuScriptAdvance();
// A duration of a step in seconds of game time: 0 for no number or a negative one.
float MenuScriptSeconds(const std::string& arg);
// Ends the program with exit code 1 after logging why (the script cannot go on).
[[noreturn]] void MenuScriptEnd(const char* why);
// In flight, once a frame after the event pump: plays the script's flight steps and holds their
// keys in the key state the action map reads.
void MenuScriptFlightFrame();
// Forgets the flight steps' state (keys down, the step's time); MenuScriptLoad calls it.
void MenuScriptFlightReset();
