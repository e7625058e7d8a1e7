// The fixed models (sky, disk, spheres, clock, menu items, mission marker), the helicopter types
// with their add-on, menu and cockpit models, skins and normal maps, the rope, a person model
// and the extra aircraft's parts.
#pragma once

#include <string>

namespace content {
void MakeFixedModels();
void MakeHelicopters();
void MakeRopeAndPeople();
void MakePlane();
// A person model with the actors' skeleton; its texture (a file next to the model) is the clothes.
void PersonModel(const std::string& path, const std::string& texture);
// The actors' animation sets 0..25 (idle, help, walk, run, ...): the person's skeleton with
// keyframes; AnimationPath(n) is the file of set n.
void MakeAnimations();
std::string AnimationPath(int n);
}
