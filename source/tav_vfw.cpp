// Films: demuxes the first video stream of an AVI file with libavformat, decodes it with libavcodec
// and scales each shown frame with libswscale into a 24-bit bottom-up B, G, R picture that is
// copied into an OpenGL texture. Leans on the texture functions of tav_gl for the texture.
#include "tav_vfw.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "tav_gl.h"

namespace {

// Larger films than this are refused: the target picture is allocated from these sizes.
constexpr int kMaxFilmSide = 8192;

// Accurate rounding and full chroma keep swscale off its fast converters, which leave the last
// pixels of rows whose width is not a multiple of 8 unwritten.
constexpr int kScaleFlags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

uint32_t (*g_tick_source)() = nullptr;

}  // namespace

struct TAV_vfwDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;       // scratch frame the decoder fills
  AVFrame* shown = nullptr;       // the last frame converted into the picture
  int stream_index = -1;
  AVRational time_base{0, 1};     // of the stream's timestamps
  AVRational frame_period{0, 1};  // seconds per frame
  int64_t start_time = 0;
  int decoded_index = -1;         // index of the frame the decoder produced last, -1 none
  int shown_index = -1;           // index of the frame in the picture, -1 none
  int outputs = 0;                // frames produced since the decoder last started from frame 0
  bool drained = false;           // the decoder was flushed at the end of the file
  uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
};

int TAV_AVIRowPitch(int width) { return (width * 3 + 3) & ~3; }

uint32_t TAV_GetTickCount() {
  if (g_tick_source) return g_tick_source();
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TAV_SetTickCountSource(uint32_t (*source)()) { g_tick_source = source; }

static void FreeDecoder(TAV_vfwDecoder* d) {
  if (!d) return;
  sws_freeContext(d->scaler);
  av_frame_free(&d->frame);
  av_frame_free(&d->shown);
  av_packet_free(&d->packet);
  avcodec_free_context(&d->codec);
  avformat_close_input(&d->format);
  free(d->bits);
  delete d;
}

// Opens demuxer and decoder and fills the record's stream facts; false leaves nothing allocated.
static bool OpenStream(TAV_vfw& vfw, const char* path, int width, int height) {
  static bool quiet = false;
  if (!quiet) {
    av_log_set_level(AV_LOG_ERROR);
    quiet = true;
  }
  if (!path) return false;
  auto* d = new TAV_vfwDecoder;
  // Only AVI files are films, as the original player's file library read nothing else.
  const AVInputFormat* avi = av_find_input_format("avi");
  if (!avi || avformat_open_input(&d->format, path, avi, nullptr) < 0 ||
      avformat_find_stream_info(d->format, nullptr) < 0) {
    FreeDecoder(d);
    return false;
  }
  for (unsigned i = 0; i < d->format->nb_streams; i++) {
    if (d->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      d->stream_index = static_cast<int>(i);
      break;
    }
  }
  if (d->stream_index < 0) {
    FreeDecoder(d);
    return false;
  }
  AVStream* st = d->format->streams[d->stream_index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  d->codec = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0) {
    FreeDecoder(d);
    return false;
  }
  d->codec->thread_count = 1;  // frames come out in a deterministic order
  if (avcodec_open2(d->codec, codec, nullptr) < 0) {
    FreeDecoder(d);
    return false;
  }
  int sw = st->codecpar->width, sh = st->codecpar->height;
  if (sw <= 0 || sh <= 0 || sw > kMaxFilmSide || sh > kMaxFilmSide) {
    FreeDecoder(d);
    return false;
  }
  d->time_base = st->time_base;
  d->start_time = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                              : st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
  if (rate.num <= 0 || rate.den <= 0) {
    FreeDecoder(d);
    return false;
  }
  d->frame_period = av_inv_q(rate);

  int64_t frames = st->nb_frames;
  if (frames <= 0 && st->duration > 0) frames = av_rescale_q(st->duration, st->time_base, d->frame_period);
  if (frames <= 0 || frames > INT32_MAX) {
    FreeDecoder(d);
    return false;
  }
  // The whole stream time divided by the frame count, in integers, as the film clock counts it.
  int64_t total_ms = av_rescale_q(frames, d->frame_period, AVRational{1, 1000});
  int64_t ms_per_frame = total_ms / frames;
  if (ms_per_frame <= 0 || ms_per_frame > INT32_MAX) {
    FreeDecoder(d);
    return false;
  }

  d->width = width > 0 ? width : sw;
  d->height = height > 0 ? height : sh;
  if (d->width > kMaxFilmSide || d->height > kMaxFilmSide) {
    FreeDecoder(d);
    return false;
  }
  d->pitch = TAV_AVIRowPitch(d->width);
  d->bits = static_cast<uint8_t*>(calloc(static_cast<size_t>(d->pitch) * d->height, 1));
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  d->shown = av_frame_alloc();
  if (!d->bits || !d->packet || !d->frame || !d->shown) {
    FreeDecoder(d);
    return false;
  }

  vfw.decoder = d;
  vfw.info.frame_right = sw;
  vfw.info.frame_bottom = sh;
  vfw.info.rate = static_cast<uint32_t>(rate.num);
  vfw.info.scale = static_cast<uint32_t>(rate.den);
  vfw.info.length = static_cast<uint32_t>(frames);
  vfw.source_width = sw;
  vfw.source_height = sh;
  vfw.width = d->width;
  vfw.height = d->height;
  vfw.header = TAV_BitmapInfoHeader{};
  vfw.header.width = d->width;
  vfw.header.height = d->height;
  vfw.bits = d->bits;
  vfw.ms_per_frame = static_cast<int32_t>(ms_per_frame);
  vfw.frame_count = static_cast<int32_t>(frames);
  return true;
}

TAV_vfw TAV_OpenAVI(const char* path, int width, int height) {
  TAV_vfw vfw;
  if (!OpenStream(vfw, path, width, height)) return TAV_vfw{};
  // The texture has the target size; its contents are replaced frame by frame.
  vfw.texture = TAV_GenTexture(vfw.width, vfw.height, GL_RGB, vfw.bits);
  return vfw;
}

TAV_vfw TAV_OpenAVI(const char* path) { return TAV_OpenAVI(path, 0, 0); }

bool TAV_UpdateAVI(TAV_vfw& vfw, unsigned long ms) {
  if (vfw.ms_per_frame <= 0) return false;
  // The clock wraps like the tick count it is fed from; the 32-bit sum stays defined.
  vfw.elapsed = static_cast<int32_t>(static_cast<uint32_t>(vfw.elapsed) + static_cast<uint32_t>(ms));
  vfw.frame = vfw.elapsed / vfw.ms_per_frame;
  if (vfw.elapsed >= 0 && vfw.frame < vfw.frame_count) return false;
  vfw.frame = 0;
  vfw.elapsed = 0;
  return true;
}

// AVI stores no presentation times: with B-frames the decoder reorders frames, and the only
// timestamps (decode order) no longer name the frame shown. Such streams count their frames from 0.
static bool Reordered(const TAV_vfwDecoder* d) {
  return d->codec->has_b_frames > 0 || d->format->streams[d->stream_index]->codecpar->video_delay > 0;
}

// Index of a decoded frame: from its timestamp, or by counting where timestamps cannot tell.
static int FrameIndex(TAV_vfwDecoder* d, const AVFrame* f) {
  int counted = d->outputs++;
  int64_t ts = f->best_effort_timestamp;
  if (Reordered(d) || ts == AV_NOPTS_VALUE) return counted;
  return static_cast<int>(av_rescale_q(ts - d->start_time, d->time_base, d->frame_period));
}

static void ConvertShown(TAV_vfw& vfw, TAV_vfwDecoder* d) {
  AVFrame* f = d->shown;
  d->scaler = sws_getCachedContext(d->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                   d->width, d->height, AV_PIX_FMT_BGR24, kScaleFlags, nullptr, nullptr,
                                   nullptr);
  if (!d->scaler) return;
  // Writing from the last row upwards with a negative stride stores the picture bottom-up.
  uint8_t* dst[4] = {d->bits + static_cast<size_t>(d->pitch) * (d->height - 1), nullptr, nullptr, nullptr};
  int dst_stride[4] = {-d->pitch, 0, 0, 0};
  sws_scale(d->scaler, f->data, f->linesize, 0, f->height, dst, dst_stride);
  vfw.frame_data = f->data[0];
}

// Receives frames until one at or past `target`; 1 found, 0 needs more input, -1 end or error.
static int ReceiveUntil(TAV_vfwDecoder* d, int target) {
  for (;;) {
    int r = avcodec_receive_frame(d->codec, d->frame);
    if (r == AVERROR(EAGAIN)) return 0;
    if (r < 0) return -1;
    if (d->frame->width <= 0 || d->frame->height <= 0) {
      av_frame_unref(d->frame);
      continue;
    }
    d->decoded_index = FrameIndex(d, d->frame);
    if (d->decoded_index >= target) {
      av_frame_unref(d->shown);
      av_frame_move_ref(d->shown, d->frame);
      return 1;
    }
    av_frame_unref(d->frame);
  }
}

// Seeks to the key frame at or before `target`; streams that count their frames go back to the start.
static bool SeekBack(TAV_vfwDecoder* d, int target) {
  int64_t ts = d->start_time + (Reordered(d) ? 0 : av_rescale_q(target, d->frame_period, d->time_base));
  if (av_seek_frame(d->format, d->stream_index, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(d->format, d->stream_index, d->start_time, AVSEEK_FLAG_BACKWARD) < 0)
    return false;
  avcodec_flush_buffers(d->codec);
  d->decoded_index = -1;
  d->outputs = 0;
  d->drained = false;
  return true;
}

bool TAV_DecodeAVIFrame(TAV_vfw& vfw, int frame) {
  TAV_vfwDecoder* d = vfw.decoder;
  if (!d || frame < 0 || frame >= vfw.frame_count) return false;
  // Only the picture on screen may be reused: a refused request can leave the decoder elsewhere.
  if (d->shown->data[0] && d->shown_index == frame) return true;
  if (frame <= d->decoded_index || d->drained) {
    if (!SeekBack(d, frame)) return false;
  }
  // Every packet is read at most once per call, so a damaged file cannot loop for ever.
  for (;;) {
    int r = ReceiveUntil(d, frame);
    if (r == 1) break;
    if (r < 0 || d->drained) return false;
    int read = av_read_frame(d->format, d->packet);
    if (read < 0) {
      avcodec_send_packet(d->codec, nullptr);  // drain the frames still held back
      d->drained = true;
      continue;
    }
    if (d->packet->stream_index == d->stream_index) avcodec_send_packet(d->codec, d->packet);
    av_packet_unref(d->packet);
  }
  ConvertShown(vfw, d);
  d->shown_index = d->decoded_index;
  return true;
}

void TAV_GrabAVIFrame(TAV_vfw& vfw, int frame) {
  if (!vfw.decoder) return;
  TAV_DecodeAVIFrame(vfw, frame);
  glBindTexture(GL_TEXTURE_2D, vfw.texture);
  // The picture's rows are padded to 4 bytes, which is the unpack alignment that matches them.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vfw.width, vfw.height, GL_BGR, GL_UNSIGNED_BYTE, vfw.bits);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void TAV_GrabAVIFrame(TAV_vfw& vfw) { TAV_GrabAVIFrame(vfw, vfw.frame); }

void TAV_CloseAVI(TAV_vfw& vfw) {
  if (vfw.texture) TAV_RemoveTexture(vfw.texture);
  FreeDecoder(vfw.decoder);
  vfw = TAV_vfw{};
}

void TAV_FlipItAVI(TAV_vfw& vfw) {
  if (!vfw.bits) return;
  // Taken as width x height x 3 bytes with no row gaps; that never exceeds the padded picture.
  size_t n = static_cast<size_t>(vfw.width) * vfw.height;
  for (size_t i = 0; i < n; i++) std::swap(vfw.bits[i * 3], vfw.bits[i * 3 + 2]);
}
