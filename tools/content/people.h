// The mission people: the 27 actor kinds as skinned models on one shared skeleton and the 26
// animation sets played on that skeleton.
#pragma once

#include <string>

namespace content {

void MakePeople();
// Relative paths of actor kind 0..26 and of animation set 0..25.
std::string ActorPath(int kind);
std::string AnimationPath(int animation);

}  // namespace content
