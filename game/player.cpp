// The film player on top of the engine's film decoder: play state, soundtrack, full-window drawing
// and the blocking loop that runs a film to its end or until Escape is held.
#include "player.h"

#include <GL/glew.h>

#include "tav.h"
#include "tav_gl.h"

uint32_t lastTickCount = 0;

namespace {

constexpr int kKeyEscape = 27;

bool IsOpen(const AVPlayer* player) { return player && player->vfw.frame_count != 0; }

// Films are shown without mipmaps and clamped; afterwards the game's standard texture state
// returns, whatever it was before.
bool OpenFilm(AVPlayer* player, const char* videoFile, const char* soundFile, int width, int height) {
  if (!player) return false;
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  TAV_Disable(0);
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  player->state = AVPLAYER_STOPPED;
  player->vfw = TAV_vfw{};
  player->vfw = TAV_OpenAVI(videoFile, width, height);
  player->sound = TAV_LoadSound(soundFile);
  TAV_SetWrap(GL_REPEAT);
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  return IsOpen(player);
}

// Advances the film by the ticks since the last update and shows its current frame.
bool Advance(AVPlayer* player) {
  uint32_t now = TAV_GetTickCount();
  bool ended = TAV_UpdateAVI(player->vfw, now - lastTickCount);
  TAV_GrabAVIFrame(player->vfw);
  lastTickCount = now;
  return ended;
}

void Start(AVPlayer* player) {
  player->state = AVPLAYER_PLAYING;
  player->vfw.frame = 0;
  player->vfw.elapsed = 0;
  TAV_PlaySound(player->sound);
  lastTickCount = TAV_GetTickCount();
}

}  // namespace

bool AVPlayerOpen(AVPlayer* player, const char* videoFile, const char* soundFile, int width, int height) {
  return OpenFilm(player, videoFile, soundFile, width, height);
}

bool AVPlayerOpen1(AVPlayer* player, const char* videoFile, const char* soundFile, int width, int height) {
  return OpenFilm(player, videoFile, soundFile, width, height);
}

void AVPlayerPlay(AVPlayer* player) {
  if (IsOpen(player)) Start(player);
}

void AVPlayerPause(AVPlayer* player) {
  if (!IsOpen(player)) return;
  player->state = AVPLAYER_PAUSED;
  TAV_PauseSound(player->sound);
}

// Resumes the soundtrack too and does not count the paused time as played.
void AVPlayerUnPause(AVPlayer* player) {
  if (!IsOpen(player) || player->state != AVPLAYER_PAUSED) return;
  player->state = AVPLAYER_PLAYING;
  TAV_UnPauseSound(player->sound);
  lastTickCount = TAV_GetTickCount();
}

void AVPlayerStop(AVPlayer* player) {
  if (!IsOpen(player)) return;
  player->state = AVPLAYER_STOPPED;
  player->vfw.frame = 0;
  player->vfw.elapsed = 0;
  TAV_StopSound(player->sound);
}

bool AVPlayerUpdate(AVPlayer* player) {
  if (!IsOpen(player) || player->state != AVPLAYER_PLAYING) return false;
  return Advance(player);
}

void AVPlayerRender(AVPlayer* player, int width, int height) {
  if (!player) return;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Rows are stored bottom-up, so texture row 0 goes to the bottom of the window.
  const float positions[8] = {0, h, w, h, 0, 0, w, 0};
  const float coords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
  glBindTexture(GL_TEXTURE_2D, player->vfw.texture);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, positions);
  glTexCoordPointer(2, GL_FLOAT, 0, coords);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  TAV_Delay(1);
  TAV_SwapBuffers();
}

void AVPlayerLoop(AVPlayer* player, int width, int height) {
  if (!IsOpen(player)) return;
  static TAV_Event event;
  Start(player);
  for (;;) {
    TAV_GetEvent(event);
    if (TAV_GetKeyboardState(kKeyEscape)) break;
    if (player->state == AVPLAYER_PLAYING && Advance(player)) {
      // The clock has restarted, so this last picture is the film's first frame.
      AVPlayerRender(player, width, height);
      break;
    }
    AVPlayerRender(player, width, height);
  }
  TAV_CloseAVI(player->vfw);
  TAV_StopSound(player->sound);
  TAV_FreeSound(player->sound);
  player->state = AVPLAYER_STOPPED;
}

unsigned AVPlayerGetTextureId(AVPlayer* player) { return player ? player->vfw.texture : 0; }

void AVPlayerClose(AVPlayer* player) {
  if (!player) return;
  TAV_CloseAVI(player->vfw);
  TAV_StopSound(player->sound);
  TAV_FreeSound(player->sound);
  player->state = AVPLAYER_STOPPED;
}
