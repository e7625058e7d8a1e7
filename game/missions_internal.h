// Steps the mission reader, the build and the restart share, and the number reading of the
// world's text files (missions, walker programs, sightseeing points). Leans on the mission record.
#pragma once

#include "missions.h"

// A decimal integer word: values beyond int are held at its ends, never wrapped. False, with 0,
// when the word does not start with a number.
bool MissionWordInt(const char* word, int* out);

// Releases the actor-assign lists of every target of the part.
void MissionFreeTargetLists(game_missions_part_t* part);
// Releases every part's texts, fire cells and actor-assign lists, then the part array.
void MissionFreePartArray();
// The mission's weather (the file's value, else the drawn one) into the live weather.
void MissionApplyWeather();
// Sets alight the flammable cells of the part's fire list.
void MissionLightPartFire(const game_missions_part_t* part);
// Puts the person of assign record r into the world; clone: release and clone the model anew.
void MissionPlaceActor(const game_missions_actor_t& r, bool clone);
// Forced fires: one settling physics step, then a burning mission tree in each forced cell.
void MissionForceFires();
// Gives building b (a valid index) the type and a new body of that type at its start matrix.
void MissionSetBuildingType(int b, int type);
