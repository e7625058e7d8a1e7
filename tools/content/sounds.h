// The game's sound effects, engine loops, voice cues and music tracks.
#pragma once

namespace content {
void MakeSounds();
void MakeMusic();
}
