// Films: the video stream of an AVI file decoded frame by frame into an OpenGL texture, advanced by
// elapsed milliseconds. Decoding and scaling run on FFmpeg (libavformat, libavcodec, libswscale);
// the texture goes through the engine's upload state and texture cache.
#pragma once

#include <cstdint>

// Description of the target picture, laid out as a device-independent bitmap header: 24-bit
// B, G, R pixels, positive height meaning rows are stored bottom-up, rows padded to 4 bytes.
struct TAV_BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bit_count = 24;
  uint32_t compression = 0;  // uncompressed RGB
  uint32_t size_image = 0;
  int32_t x_pels_per_meter = 0;
  int32_t y_pels_per_meter = 0;
  uint32_t clr_used = 0;
  uint32_t clr_important = 0;
};

// What the stream says about itself at open.
struct TAV_AVIStreamInfo {
  int32_t frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;  // frame rectangle
  uint32_t rate = 0, scale = 0;  // frames per second = rate / scale
  uint32_t length = 0;           // frames
};

struct TAV_vfwDecoder;  // demuxer, decoder, scaler and target picture of one open film

// One open video stream. Returned by value and copied into its owner; all copies share the one
// decoder handle, which TAV_CloseAVI releases once.
struct TAV_vfw {
  TAV_AVIStreamInfo info;
  TAV_vfwDecoder* decoder = nullptr;
  TAV_BitmapInfoHeader header;
  int32_t frame_count = 0;  // 0: not open
  int32_t width = 0, height = 0;
  int32_t source_width = 0, source_height = 0;
  const uint8_t* frame_data = nullptr;  // pixels of the last decoded source frame (first plane)
  int32_t ms_per_frame = 0;
  int32_t elapsed = 0;
  int32_t frame = 0;
  uint8_t* bits = nullptr;  // the target picture, owned by the decoder
  unsigned texture = 0;
};

// Opens the first video stream of an AVI file for a texture of width x height (0: the stream's own).
TAV_vfw TAV_OpenAVI(const char* path, int width, int height);
TAV_vfw TAV_OpenAVI(const char* path);
// Advances the clock; true when the film ran past its last frame (the clock restarts at frame 0).
bool TAV_UpdateAVI(TAV_vfw& vfw, unsigned long ms);
// Shows frame n in the texture: the same frame is reused, later frames decode forward, earlier ones
// seek back to a key frame. A frame that cannot be decoded keeps the previous picture.
void TAV_GrabAVIFrame(TAV_vfw& vfw, int frame);
void TAV_GrabAVIFrame(TAV_vfw& vfw);
void TAV_CloseAVI(TAV_vfw& vfw);
// Swaps B and R of width x height x 3 bytes of the target picture, taken without row padding.
void TAV_FlipItAVI(TAV_vfw& vfw);

// Decodes frame n into vfw.bits without touching OpenGL; TAV_GrabAVIFrame uploads after it.
// False when the frame could not be decoded (the previous picture stays).
bool TAV_DecodeAVIFrame(TAV_vfw& vfw, int frame);

// Bytes per row of the target picture: 3 x width rounded up to a multiple of 4.
int TAV_AVIRowPitch(int width);

// The 32-bit millisecond tick count the films run on; differences are taken modulo 2^32.
uint32_t TAV_GetTickCount();
// Replaces the tick source (tests drive the clock); null restores the system clock.
void TAV_SetTickCountSource(uint32_t (*source)());
