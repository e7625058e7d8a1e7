// The film player: pairs a film's video with its soundtrack, keeps a play state, draws the film's
// texture over the window and offers the blocking play loop the start-up runs for its films.
// Leans on the engine's film decoder, sound playback, event pump and texture settings.
#pragma once

#include <cstdint>

#include "tav_sound_openal.h"
#include "tav_vfw.h"

enum AVPlayerState : uint8_t { AVPLAYER_STOPPED = 0, AVPLAYER_PLAYING = 1, AVPLAYER_PAUSED = 2 };

struct AVPlayer {
  uint8_t state = AVPLAYER_STOPPED;
  TAV_vfw vfw;
  TAV_Sound sound;
};

// The tick count at the last frame-clock update of whichever player ran last.
extern uint32_t lastTickCount;

bool AVPlayerOpen(AVPlayer* player, const char* videoFile, const char* soundFile, int width, int height);
bool AVPlayerOpen1(AVPlayer* player, const char* videoFile, const char* soundFile, int width, int height);
void AVPlayerPlay(AVPlayer* player);
void AVPlayerPause(AVPlayer* player);
void AVPlayerUnPause(AVPlayer* player);
void AVPlayerStop(AVPlayer* player);
bool AVPlayerUpdate(AVPlayer* player);
void AVPlayerRender(AVPlayer* player, int width, int height);
void AVPlayerLoop(AVPlayer* player, int width, int height);
unsigned AVPlayerGetTextureId(AVPlayer* player);
void AVPlayerClose(AVPlayer* player);
