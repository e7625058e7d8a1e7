// Short start-up films encoded with FFmpeg's MPEG-4 encoder into AVI (bit-exact mode, so no
// version strings or timestamps end up in the files), each with an Ogg soundtrack.
#include "films.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <functional>
#include <string>

#include "image.h"
#include "sound.h"
#include "util.h"

namespace content {

namespace {
// Paints each film frame by frame through a callback, converts the RGBA picture to YUV 4:2:0,
// encodes it as MPEG-4 and muxes the packets into an AVI at a temporary path that Commit receives
// on success. Muxer owns the FFmpeg objects, so every early return in WriteFilm releases whatever
// was set up so far. Drain feeds one frame, or nullptr to flush, and writes out every packet the
// encoder has ready. MakeFilms paints the logo and intro films, then builds their soundtracks from
// tones, music and rotor noise.
constexpr int kW = 320, kH = 180, kFps = 15;

struct Muxer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* enc = nullptr;
  AVStream* st = nullptr;
  AVPacket* pkt = nullptr;
  // The I/O context is closed before the format context is freed, because freeing the format
  // context does not close the file.
  ~Muxer() {
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
};

// EAGAIN means the encoder wants more input, and EOF follows a flush. Both end the call
// successfully. Packets are rescaled because the muxer may replace the stream's time base when it
// writes the header.
bool Drain(Muxer& m, AVFrame* frame) {
  if (avcodec_send_frame(m.enc, frame) < 0) return false;
  for (;;) {
    int r = avcodec_receive_packet(m.enc, m.pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    av_packet_rescale_ts(m.pkt, m.enc->time_base, m.st->time_base);
    m.pkt->stream_index = m.st->index;
    if (av_interleaved_write_frame(m.fmt, m.pkt) < 0) return false;
  }
}

// Integer BT.601 limited-range conversion. For white (255,255,255), Y = 16 + 56228/256 = 235 and U
// = V = 128. Chroma takes the top-left pixel of each 2x2 block rather than averaging it. The image
// must be at least kW by kH.
void ToYuv(const Image& img, AVFrame* f) {
  std::vector<uint8_t> rgba = img.Bytes();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* c = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
      f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(16 + (66 * c[0] + 129 * c[1] + 25 * c[2] + 128) / 256);
      if ((x % 2) == 0 && (y % 2) == 0) {
        f->data[1][(y / 2) * f->linesize[1] + x / 2] = static_cast<uint8_t>(128 + (-38 * c[0] - 74 * c[1] + 112 * c[2] + 128) / 256);
        f->data[2][(y / 2) * f->linesize[2] + x / 2] = static_cast<uint8_t>(128 + (112 * c[0] - 94 * c[1] - 18 * c[2] + 128) / 256);
      }
    }
}

bool WriteFilm(const std::string& relative, int frames, const std::function<Image(int)>& paint) {
  std::string path = TempPath(relative);
  Muxer m;
  if (avformat_alloc_output_context2(&m.fmt, nullptr, "avi", path.c_str()) < 0) return false;
  m.fmt->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return false;
  m.st = avformat_new_stream(m.fmt, nullptr);
  m.enc = avcodec_alloc_context3(codec);
  m.pkt = av_packet_alloc();
  if (!m.st || !m.enc || !m.pkt) return false;
  m.enc->width = kW;
  m.enc->height = kH;
  m.enc->time_base = AVRational{1, kFps};
  m.enc->framerate = AVRational{kFps, 1};
  m.enc->pix_fmt = AV_PIX_FMT_YUV420P;
  m.enc->gop_size = 15;
  m.enc->max_b_frames = 0;
  m.enc->bit_rate = 250000;
  m.enc->thread_count = 1;
  m.enc->flags |= AV_CODEC_FLAG_BITEXACT;
  // Codec parameters are copied only after avcodec_open2, so that any global header the encoder
  // produces reaches the stream.
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(m.enc, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(m.st->codecpar, m.enc) < 0) return false;
  m.st->time_base = m.enc->time_base;
  m.st->avg_frame_rate = m.enc->framerate;
  if (avio_open(&m.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(m.fmt, nullptr) < 0) return false;
  AVFrame* f = av_frame_alloc();
  if (!f) return false;
  f->format = AV_PIX_FMT_YUV420P;
  f->width = kW;
  f->height = kH;
  bool ok = av_frame_get_buffer(f, 0) >= 0;
  // At 15 fps, a GOP of 15 gives one keyframe per second. With no B-frames, pts i is also the
  // decode order.
  for (int i = 0; ok && i < frames; ++i) {
    // The encoder may still hold the previous buffer, so the frame is made writable before it is
    // overwritten.
    ok = av_frame_make_writable(f) >= 0;
    if (!ok) break;
    ToYuv(paint(i), f);
    f->pts = i;
    ok = Drain(m, f);
  }
  av_frame_free(&f);
  // After a failure the flush is skipped, but the trailer is still written. pb is closed here so
  // the file is complete before Commit, and the destructor then finds pb null.
  ok = ok && Drain(m, nullptr);
  ok = av_write_trailer(m.fmt) >= 0 && ok;
  if (m.fmt->pb) avio_closep(&m.fmt->pb);
  return ok && Commit(relative);
}

// Rises linearly over the first 0.6 s, falls over the last 0.6 s and is 1 in between. For the
// 45-frame logo, i=3 gives 0.2/0.6 ≈ 0.33 and i=44 gives 0.067/0.6 ≈ 0.11.
float Fade(int i, int frames) {
  float t = static_cast<float>(i) / kFps, len = static_cast<float>(frames) / kFps;
  return std::fmin(1.0f, std::fmin(t / 0.6f, (len - t) / 0.6f));
}
}  // namespace

void MakeFilms() {
  const int logo_frames = 3 * kFps, intro_frames = 6 * kFps;
  if (!WriteFilm("video/gravlin-logo.avi", logo_frames, [&](int i) {
        float k = Fade(i, logo_frames);
        Image img(kW, kH, C(0, 0, 0));
        // The radius floor of 8 pixels keeps the disc visible on the black first frame.
        img.Disc(90, 90, 40 * std::fmax(0.2f, k), C(0.2f * k, 0.5f * k, 0.8f * k));
        img.Text("GRAVLIN", 200, 102, 34, C(k, k, k), "DejaVuSans-Bold.ttf", true);
        return img;
      }))
    Fail("film video/gravlin-logo.avi");
  if (!WriteFilm("video/intro.avi", intro_frames, [&](int i) {
        float k = Fade(i, intro_frames), t = static_cast<float>(i) / intro_frames;
        Image img(kW, kH);
        img.VGradient(C(0.15f * k, 0.3f * k, 0.6f * k), C(0.8f * k, 0.6f * k, 0.4f * k));
        for (int x = 0; x < kW; ++x) {
          float hill = kH * (0.7f + 0.06f * std::sin(x * 0.03f + t * 2));
          img.Rect(static_cast<float>(x), hill, x + 1.0f, static_cast<float>(kH), C(0.15f * k, 0.3f * k, 0.15f * k));
        }
        // x runs from -40 to just under 360, so the helicopter enters and leaves the 320-pixel
        // frame off-screen.
        float hx = -40 + t * (kW + 80), hy = 60 + 10 * std::sin(t * 6);
        Rgba dark = C(0.05f, 0.05f, 0.06f);
        img.Disc(hx, hy, 10, dark);
        img.Rect(hx - 36, hy - 2, hx - 6, hy + 2, dark);
        // The blade half-length swings between -32 and 32 from frame to frame to suggest rotation.
        float blade = std::cos(i * 1.7f) * 32;
        img.Line(hx - blade, hy - 14, hx + blade, hy - 13, 2, dark);
        img.Line(hx - 6, hy + 12, hx + 10, hy + 12, 2, dark);
        // The title appears once t passes 0.4, from frame 37 of 90.
        if (t > 0.4f) img.Text("ROTOR VIGIL", kW / 2.0f, 150, 26, C(k, 0.85f * k, 0.4f * k), "DejaVuSans-Bold.ttf", true);
        return img;
      }))
    Fail("film video/intro.avi");
  {
    Wave w = Silence(3, 2);
    AddTone(w, 0.3f, 2.4f, 220, 220, 0.2f, 0.4f, 1.0f);
    AddTone(w, 0.3f, 2.4f, 330, 330, 0.15f, 0.4f, 1.0f);
    AddTone(w, 0.3f, 2.4f, 440, 440, 0.1f, 0.4f, 1.0f);
    Normalize(w, 0.7f);
    SaveOgg("video/gravlin-logo.ogg", w, 0.0f);
  }
  {
    Wave w = Music(4242, 6, 100, false, 2);
    Wave r = Silence(6, 2);
    AddRotor(r, 18, 300, 0.3f, 4243, 0.5f, 1.0f);
    // Music at 0.7 is mixed with the rotor track over the shorter of the two sample counts, then
    // normalised.
    for (size_t i = 0; i < w.s.size() && i < r.s.size(); ++i) w.s[i] = w.s[i] * 0.7f + r.s[i];
    Normalize(w, 0.8f);
    SaveOgg("video/intro.ogg", w, 0.0f);
  }
}

}  // namespace content
