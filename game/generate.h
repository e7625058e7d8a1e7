// Level generation: builds and populates a level of a map (terrain, buildings, vegetation, clouds,
// the flown aircraft settled at the start, the rope and the pilot on foot, walkers) and the
// caption of the current step shown on the loading screen in developer mode. Leans on the
// physics world and the modules it populates.
#pragma once

extern char gendesc[100];

// Generates the level of map (the map data, terrain textures and model list are loaded before).
void GenerateLevel(int map);// The level's bodies go with FreeLevel (physics module) before the next generation.

// Shows caption on the loading screen (developer mode); captions shorter than 2 characters are ignored.
void GenDesc(const char* caption);
