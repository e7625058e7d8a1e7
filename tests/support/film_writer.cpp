// AVI fixtures for the film tests, encoded with libavcodec and muxed with libavformat.
#include "film_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace tavtest {

// Frame i takes an entry from a twelve-entry RGB table, so the colours repeat every 12 frames:
// frame 13 gets the same colour as frame 1.
void FilmFrameColour(int i, uint8_t rgb[3]) {
  static const uint8_t table[12][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {200, 200, 30},
                                       {200, 30, 200}, {30, 200, 200}, {120, 60, 20}, {20, 120, 60},
                                       {60, 20, 120}, {160, 160, 160}, {90, 90, 90}, {230, 120, 40}};
  for (int c = 0; c < 3; c++) rgb[c] = table[i % 12][c];
}

namespace {

// Owns the libav objects of one output file. The destructor frees whatever was allocated, so every
// early return of the writers releases them. It closes the file through fmt->pb only when
// avio_open set it, then frees the format context.
struct Muxer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* enc = nullptr;
  AVStream* st = nullptr;
  AVPacket* pkt = nullptr;
  ~Muxer() {
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
};

// Sends one frame to the encoder, or nullptr to flush it, then writes every packet the encoder
// hands back. EAGAIN (more input needed) and EOF (fully flushed) both end the loop as success; any
// other error returns false.
bool Drain(Muxer& m, AVFrame* frame) {
  if (avcodec_send_frame(m.enc, frame) < 0) return false;
  for (;;) {
    int r = avcodec_receive_packet(m.enc, m.pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Packets carry timestamps in the encoder's time base, but the muxer may change the stream's
    // time base in avformat_write_header, so each packet is rescaled before writing.
    av_packet_rescale_ts(m.pkt, m.enc->time_base, m.st->time_base);
    m.pkt->stream_index = m.st->index;
    if (av_interleaved_write_frame(m.fmt, m.pkt) < 0) return false;
  }
}

// Fills a frame of the encoder's pixel format with the colour of frame i and the corner marker.
void PaintFrame(AVFrame* f, int i) {
  uint8_t rgb[3];
  FilmFrameColour(i, rgb);
  const bool full_range = f->format == AV_PIX_FMT_YUVJ420P;
  // Converts RGB to Y, Cb, Cr in fixed point, with the weights scaled by 256. In full range, white
  // (255, 255, 255) gives Y 255 and Cb, Cr 128. In the limited range below, white gives Y 16 + 219
  // = 235 and Cb, Cr 128.
  auto yuv = [full_range](const uint8_t c[3], uint8_t out[3]) {
    if (full_range) {  // JPEG's range: 0..255 for luma and chroma
      out[0] = static_cast<uint8_t>((77 * c[0] + 150 * c[1] + 29 * c[2] + 128) / 256);
      out[1] = static_cast<uint8_t>(128 + (-43 * c[0] - 85 * c[1] + 128 * c[2]) / 256);
      out[2] = static_cast<uint8_t>(128 + (128 * c[0] - 107 * c[1] - 21 * c[2]) / 256);
      return;
    }
    out[0] = static_cast<uint8_t>(16 + (66 * c[0] + 129 * c[1] + 25 * c[2] + 128) / 256);
    out[1] = static_cast<uint8_t>(128 + (-38 * c[0] - 74 * c[1] + 112 * c[2] + 128) / 256);
    out[2] = static_cast<uint8_t>(128 + (112 * c[0] - 94 * c[1] - 18 * c[2] + 128) / 256);
  };
  const uint8_t white[3] = {255, 255, 255};
  for (int y = 0; y < f->height; y++) {
    for (int x = 0; x < f->width; x++) {
      // The marker covers the top left kFilmMarker x kFilmMarker pixels of the stored picture, so
      // a reader that flips the rows finds it at the bottom instead.
      bool marker = x < kFilmMarker && y < kFilmMarker;
      const uint8_t* c = marker ? white : rgb;
      // Raw video is packed BGR24: three bytes per pixel, in blue, green, red order.
      if (f->format == AV_PIX_FMT_BGR24) {
        uint8_t* p = f->data[0] + y * f->linesize[0] + x * 3;
        p[0] = c[2];
        p[1] = c[1];
        p[2] = c[0];
      } else {
        uint8_t v[3];
        yuv(c, v);
        f->data[0][y * f->linesize[0] + x] = v[0];
        // 4:2:0 chroma has one sample per 2 x 2 block, taken from the block's top left pixel. With
        // the odd width 37, pixel 36 writes chroma column 18, the last of the ceil(37 / 2) = 19
        // columns.
        if ((x % 2) == 0 && (y % 2) == 0) {
          f->data[1][(y / 2) * f->linesize[1] + x / 2] = v[1];
          f->data[2][(y / 2) * f->linesize[2] + x / 2] = v[2];
        }
      }
    }
  }
}

}  // namespace

bool WriteTestFilm(const std::string& path, const FilmSpec& spec) {
  Muxer m;
  // The "avi" muxer is chosen by name, not from the path's extension.
  if (avformat_alloc_output_context2(&m.fmt, nullptr, "avi", path.c_str()) < 0) return false;
  AVCodecID id = spec.codec == FilmCodec::Raw     ? AV_CODEC_ID_RAWVIDEO
                 : spec.codec == FilmCodec::MJpeg ? AV_CODEC_ID_MJPEG
                                                  : AV_CODEC_ID_MPEG4;
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return false;
  m.st = avformat_new_stream(m.fmt, nullptr);
  m.enc = avcodec_alloc_context3(codec);
  m.pkt = av_packet_alloc();
  if (!m.st || !m.enc || !m.pkt) return false;
  m.enc->width = spec.width;
  m.enc->height = spec.height;
  // The time base is one frame long: 25 / 1 fps gives 1/25, so the frame index i serves as pts.
  m.enc->time_base = AVRational{spec.rate_den, spec.rate_num};
  m.enc->framerate = AVRational{spec.rate_num, spec.rate_den};
  m.enc->pix_fmt = spec.codec == FilmCodec::Raw     ? AV_PIX_FMT_BGR24
                   : spec.codec == FilmCodec::MJpeg ? AV_PIX_FMT_YUVJ420P
                                                    : AV_PIX_FMT_YUV420P;
  // Two B-frames and a GOP of 5 make the encoder reorder frames, so packets leave it out of
  // presentation order.
  if (spec.codec == FilmCodec::Mpeg4BFrames) {
    m.enc->max_b_frames = 2;
    m.enc->gop_size = 5;
    m.enc->bit_rate = 400000;
  }
  if (spec.codec == FilmCodec::MJpeg) {
    // Sets a fixed quantiser. global_quality is in lambda units, and FF_QP2LAMBDA * 2 means
    // quantiser 2.
    m.enc->flags |= AV_CODEC_FLAG_QSCALE;
    m.enc->global_quality = FF_QP2LAMBDA * 2;
  }
  // Containers that want codec headers out of band get them as extradata, which
  // avcodec_parameters_from_context copies once the encoder is open.
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(m.enc, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(m.st->codecpar, m.enc) < 0) return false;
  m.st->time_base = m.enc->time_base;
  m.st->avg_frame_rate = m.enc->framerate;
  // The file is opened only after the stream parameters are set, just before the header is written
  // to it.
  if (avio_open(&m.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(m.fmt, nullptr) < 0) return false;

  AVFrame* f = av_frame_alloc();
  if (!f) return false;
  f->format = m.enc->pix_fmt;
  f->width = spec.width;
  f->height = spec.height;
  bool ok = av_frame_get_buffer(f, 0) >= 0;
  for (int i = 0; ok && i < spec.frames; i++) {
    // The encoder may still hold a reference to the previous frame's buffer, so this gives the
    // frame a buffer of its own before it is painted over.
    ok = av_frame_make_writable(f) >= 0;
    if (!ok) break;
    PaintFrame(f, i);
    f->pts = i;
    ok = Drain(m, f);
  }
  av_frame_free(&f);
  // Flushing with nullptr hands out the frames the encoder still holds, such as delayed B-frames;
  // the flush is skipped after a failure.
  ok = ok && Drain(m, nullptr);
  // The trailer is written even after a failure, so the file still gets its index; the result is
  // false if either step failed.
  return av_write_trailer(m.fmt) >= 0 && ok;
}

bool WriteAudioOnlyAvi(const std::string& path) {
  Muxer m;
  if (avformat_alloc_output_context2(&m.fmt, nullptr, "avi", path.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (!codec) return false;
  m.st = avformat_new_stream(m.fmt, nullptr);
  m.enc = avcodec_alloc_context3(codec);
  m.pkt = av_packet_alloc();
  if (!m.st || !m.enc || !m.pkt) return false;
  m.enc->sample_rate = 8000;
  m.enc->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&m.enc->ch_layout, 1);
  // A time base of one sample, so pts counts samples.
  m.enc->time_base = AVRational{1, 8000};
  if (avcodec_open2(m.enc, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(m.st->codecpar, m.enc) < 0) return false;
  m.st->time_base = m.enc->time_base;
  if (avio_open(&m.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(m.fmt, nullptr) < 0) return false;
  AVFrame* f = av_frame_alloc();
  if (!f) return false;
  f->format = AV_SAMPLE_FMT_S16;
  // Five frames of 800 samples each make 4000 samples at 8000 Hz, which is half a second.
  f->nb_samples = 800;
  av_channel_layout_copy(&f->ch_layout, &m.enc->ch_layout);
  f->sample_rate = 8000;
  bool ok = av_frame_get_buffer(f, 0) >= 0;
  for (int i = 0; ok && i < 5; i++) {
    ok = av_frame_make_writable(f) >= 0;
    if (!ok) break;
    // Packed mono S16 keeps all samples in data[0]; writing zeros makes silence.
    for (int s = 0; s < f->nb_samples; s++) reinterpret_cast<int16_t*>(f->data[0])[s] = 0;
    // Frame i starts at sample i * 800: 0, 800, ..., 3200.
    f->pts = i * 800;
    ok = Drain(m, f);
  }
  av_frame_free(&f);
  ok = ok && Drain(m, nullptr);
  return av_write_trailer(m.fmt) >= 0 && ok;
}

}  // namespace tavtest
