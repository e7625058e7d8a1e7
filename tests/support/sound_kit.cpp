// Sound fixtures: hand-written WAV bytes and Ogg Vorbis tones from libvorbisenc.
#include "sound_kit.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tavtest {

namespace {
// Little-endian, low byte first: 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
}  // namespace

std::vector<uint8_t> WavPcm(const WavSpec& spec) {
  std::vector<uint8_t> pcm;
  // Integer division: 16 bits give 2 bytes a sample, 8 bits give 1.
  int bytes = spec.bits / 8;
  for (int f = 0; f < spec.frames; ++f)
    for (int c = 0; c < spec.channels; ++c)
      for (int k = 0; k < bytes; ++k) pcm.push_back(static_cast<uint8_t>(f * 7 + c * 3 + k));
  return pcm;
}

std::vector<uint8_t> MakeWav(const WavSpec& spec) {
  std::vector<uint8_t> pcm = WavPcm(spec);
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  Put32(b, 0);  // patched below
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  // The format chunk's declared size is the 16 standard bytes plus any extra bytes.
  Put32(b, static_cast<uint32_t>(16 + spec.fmt_extra));
  Put16(b, static_cast<uint16_t>(spec.format_tag));
  Put16(b, static_cast<uint16_t>(spec.channels));
  Put32(b, static_cast<uint32_t>(spec.rate));
  // Byte rate, e.g. 22050 Hz × 1 channel × 16 bits / 8 = 44100; the next field is the block align,
  // 2 for that case.
  Put32(b, static_cast<uint32_t>(spec.rate * spec.channels * spec.bits / 8));
  Put16(b, static_cast<uint16_t>(spec.channels * spec.bits / 8));
  Put16(b, static_cast<uint16_t>(spec.bits));
  for (int i = 0; i < spec.fmt_extra; ++i) b.push_back(0xEE);
  // The pad byte after an odd-sized chunk is not counted in the chunk's declared size.
  if (spec.fmt_extra > 0 && (spec.fmt_extra & 1)) b.push_back(0);  // RIFF pad byte
  for (const std::string& id : spec.chunks_before) {
    PutId(b, id.c_str());
    Put32(b, 3);  // odd size: a pad byte follows, as RIFF requires
    b.push_back('a');
    b.push_back('b');
    b.push_back('c');
    b.push_back(0);
  }
  PutId(b, "data");
  // An override makes the declared size differ from the bytes that actually follow.
  Put32(b, spec.data_size_override >= 0 ? static_cast<uint32_t>(spec.data_size_override)
                                        : static_cast<uint32_t>(pcm.size()));
  b.insert(b.end(), pcm.begin(), pcm.end());
  // The RIFF size counts everything after its own id and size field, hence minus 8; it is written
  // little-endian into bytes 4 to 7.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return b;
}

std::vector<uint8_t> MakeOgg(int channels, int rate, int frames) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // VBR at quality 0.4; when the encoder rejects the channel count or rate, the info is cleared
  // and an empty vector is returned.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "tavtest");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);
  ogg_packet header, comm, code;
  // The three header packets are flushed onto pages of their own before any audio, so the audio
  // starts on a fresh page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto emit = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) emit(og);

  // Audio is fed in blocks of 1024 frames: 2500 frames go in as 1024, 1024 and 452, and then a
  // final pass with n = 0.
  const int block = 1024;
  int done = 0;
  bool eos = false;
  while (!eos) {
    int n = std::min(block, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c)
          buf[c][f] = 0.5f * std::sin(2.0f * 3.14159265f * (440.0f + 110.0f * c) *
                                      static_cast<float>(done + f) / static_cast<float>(rate));
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      // A write of zero frames marks the end of input, so the encoder produces its last packets
      // and the end-of-stream flag.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Page output stops once the end-of-stream page has been emitted.
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          emit(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // When all input has been handed over and pageout gave no end-of-stream page, the remaining
    // pages are flushed and the loop ends either way.
    if (n <= 0 && !eos) {
      // Everything was handed over; flush whatever is left.
      while (ogg_stream_flush(&os, &og) != 0) {
        emit(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  // Encoder state is cleared in the reverse of its set-up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace tavtest
