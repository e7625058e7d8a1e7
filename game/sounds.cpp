// Music cues on the music slot table; every play is non-positional.
#include "sounds.h"

#include "loading.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"

int actionmusic = 0;

namespace {
const int kMusicSuccess = 7;
const int kMusicFailed = 8;
}  // namespace

// The engine's generator, seeded once at start-up, so draws follow the same 0..32767 range everywhere.
void ChangeMusicAction() { actionmusic = TAV_Rand() % 6 + 1; }

void PlayMusicAction() {
  if (actionmusic >= 0 && actionmusic < 25) TAV_PlaySound(music[actionmusic]);
}

void StopMusicAction() {
  if (actionmusic >= 0 && actionmusic < 25) TAV_StopSound(music[actionmusic]);
}

void PlayMusicSuccess() { TAV_PlaySound(music[kMusicSuccess]); }

void PlayMusicFailed() { TAV_PlaySound(music[kMusicFailed]); }
