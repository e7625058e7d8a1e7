// The campaign: nine missions on each of maps 1-5, written as the localized mission files, and the
// spoken voice-overs of every mission: its parts, its success and its level start's briefing.
#pragma once

#include <string>
#include <vector>

namespace content {

// One spoken line of a mission: the voice-over file and the text it says.
struct VoiceLine {
  // relative path "sfx/voices/missions/map0N/mission0M/K.ogg", ".../success.ogg", or the
  // briefing "sfx/voices/map0N/0M.ogg"
  std::string file;
  std::string text;
};

// Rewrites the English mission files "localization/en/data/map%02d/mission%d.txt" (a developer
// step: the files are kept in the repository).
void WriteMissionFiles();
// Every voice-over line of the campaign, in a fixed order.
std::vector<VoiceLine> MissionVoiceLines();
// Speaks every voice-over line with espeak-ng and encodes it to Ogg Vorbis; without the
// synthesiser the lines are logged and skipped (the game plays no voice for a missing file).
void MakeVoices();

}  // namespace content
