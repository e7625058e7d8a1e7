// Mission records for the tests: fresh parts the way the mission reader makes them, and their
// release, so tests that only need a part or two never touch the reader's files.
#pragma once

namespace tavtest {

// Gives g_mission n fresh parts (as a "#part_max" line does), releasing any earlier ones.
void MissionParts(int n);
// Releases g_mission's parts and resets the record; the world is left alone.
void MissionClear();

}  // namespace tavtest
