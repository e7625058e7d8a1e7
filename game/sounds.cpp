// Music cues on the music slot table; every play is non-positional.
#include "sounds.h"

#include <cstdlib>

#include "loading.h"
#include "tav_sound_openal.h"

int actionmusic = 0;

namespace {
const int kMusicSuccess = 7;
const int kMusicFailed = 8;
}  // namespace

void ChangeMusicAction() { actionmusic = std::rand() % 6 + 1; }

void PlayMusicAction() {
  if (actionmusic >= 0 && actionmusic < 25) TAV_PlaySound(music[actionmusic]);
}

void StopMusicAction() {
  if (actionmusic >= 0 && actionmusic < 25) TAV_StopSound(music[actionmusic]);
}

void PlayMusicSuccess() { TAV_PlaySound(music[kMusicSuccess]); }

void PlayMusicFailed() { TAV_PlaySound(music[kMusicFailed]); }
