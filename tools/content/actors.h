// Ships, actor kinds (people and road vehicles) and the maps' walker programs.
#pragma once

#include <string>

namespace content {
// Ship models and the actor models (binary).
void MakeActors();
// The committed texts: ship control definitions, the maps' model lists and walker programs.
void WriteActorTexts();
// The "#s_actor" and "#s_animation" lines of the global model list.
std::string ActorModelLines();
}  // namespace content
