// The environment of a repeatable run of the game; leans on the C library only.
#include "repeatable_run.h"

#include <cstdlib>

namespace tavtest {

void SetRepeatableRun() {
  setenv("ROTORVIGIL_FRAME_MS", std::to_string(kFrameMs).c_str(), 1);
  setenv("ROTORVIGIL_SEED", std::to_string(kSeed).c_str(), 1);
}

std::string RepeatableRunWords() {
  return "ROTORVIGIL_FRAME_MS=" + std::to_string(kFrameMs) + " ROTORVIGIL_SEED=" + std::to_string(kSeed);
}

}  // namespace tavtest
