// Helpers of the tests that run the real game program: a display to run it on, the program next
// to the test programs, quick first-start options and the checks of its log.
#pragma once

#include <string>

namespace tavtest {

// A display is there (./test.sh gives every test program an X server of its own).
bool HaveDisplay();
// The game program next to the test programs ("" when it cannot be found).
std::string ProgramPath();
// Writes the options a run starts with into the per-user folder under `home`: a small window, the
// lowest detail level, the short draw range, the lowest shadow quality and no screen effects, so
// the software renderer under the sanitizers draws a frame quickly. The sound volume stays at its
// default.
void WriteQuickOptions(const std::string& home);
// The log of a run is free of GL errors and sanitizer reports (gtest expectations).
void ExpectCleanLog(const std::string& log);

}  // namespace tavtest
