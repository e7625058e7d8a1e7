// Sound fixtures built by the tests themselves: RIFF WAVE bytes written by hand and short Ogg
// Vorbis tones encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavtest {

struct WavSpec {
  int channels = 1;
  int bits = 16;
  int rate = 22050;
  int frames = 64;
  int format_tag = 1;
  int fmt_extra = 0;                       // bytes appended to the 16-byte format chunk
  std::vector<std::string> chunks_before;  // ids of empty-ish chunks placed before "data"
  int data_size_override = -1;             // declared size of "data" when >= 0
};

// The PCM a WavSpec carries: frames of a ramp, channels interleaved.
std::vector<uint8_t> WavPcm(const WavSpec& spec);
std::vector<uint8_t> MakeWav(const WavSpec& spec);

// An Ogg Vorbis stream of a sine tone; empty on failure.
std::vector<uint8_t> MakeOgg(int channels, int rate, int frames);

}  // namespace tavtest
