// Helpers of the tests and benchmarks that run the game itself in their own process: the real
// start-up with the caller's output kept, the scripted take-off, and the picture on the screen.
#pragma once

#include <string>
#include <vector>

namespace tavtest {

// Sets up the environment of a start-up straight into free flight on map 01: a fresh per-user
// folder (a temporary folder named after `name`, returned), no message box that waits for an
// answer, a repeatable run (see repeatable_run.h) and the flight script's frame count
// `script_frames`.
std::string PrepareFreeFlight(const char* name, const char* script_frames);

// Runs the game's start-up (StartUp) in this process and returns its code. Start-up sends the
// standard streams into the log; the caller's own output comes back to where it went before.
int StartUpInThisProcess(int argc, char** argv);
// Flies the scripted take-off (the pilot boards, starts the engine and lifts off into hover, back
// in the chase view) for at most 3000 frames; true when it ended in hover with the sequence done.
bool FlyScriptedTakeOff();
// The picture on the screen after the last frame, RGB rows from the bottom up (the software
// renderer keeps the back buffer's picture after the swap).
std::vector<unsigned char> ShownPicture();

}  // namespace tavtest
