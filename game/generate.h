// Level generation: builds a level of a map (ground body, the flown aircraft settled at the start,
// the rope and the pilot on foot, cleared console and forced vegetation refresh) and the caption
// of the current step shown on the loading screen in developer mode. For now the ground is the
// flat plain of the terrain module; the level generator of the renderer fills this in. Leans on
// the physics world, the helicopter and aeroplane records, the rope and pilot modules.
#pragma once

extern char gendesc[100];

// Generates the level of map (the map data, terrain textures and model list are loaded before).
void GenerateLevel(int map);// The level's bodies go with FreeLevel (physics module) before the next generation.

// Shows caption on the loading screen (developer mode); captions shorter than 2 characters are ignored.
void GenDesc(const char* caption);
