// What makes a run of the game repeatable on any machine, for the tests and benchmarks that run it
// (in their own process or as the real program): every frame lasts the same game time, however
// long a busy machine takes to draw it, and the random numbers start from the same seed.
#pragma once

#include <string>

namespace tavtest {

// ROTORVIGIL_FRAME_MS: 100 ms of game time a frame, about what the software renderer draws under
// the sanitizers.
constexpr int kFrameMs = 100;
// ROTORVIGIL_SEED: the clouds, the wind, the birds and the weather a mission draws.
constexpr unsigned kSeed = 1;

// Sets both in this process's environment, for a start-up in this process.
void SetRepeatableRun();
// Both as words for the `env` command that starts the real program.
std::string RepeatableRunWords();

}  // namespace tavtest
