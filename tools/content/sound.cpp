// Effect and music synthesis; WAV and Ogg Vorbis output.
#include "sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "util.h"

namespace content {

namespace {
constexpr float kTwoPi = 6.28318530718f;

float Envelope(float t, float len, float attack, float release) {
  float e = 1;
  if (attack > 0 && t < attack) e = t / attack;
  if (release > 0 && t > len - release) e = std::min(e, std::max(0.0f, (len - t) / release));
  return e;
}

// Little-endian, low byte first, as the WAV header fields need.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
}  // namespace

// Samples are interleaved, so the buffer holds frames times channels floats. The frame count is
// truncated from seconds * kRate.
Wave Silence(float seconds, int channels) {
  Wave w;
  w.channels = channels;
  w.s.assign(static_cast<size_t>(seconds * kRate) * channels, 0.0f);
  return w;
}

// Mixes a sine into w by adding to what is already there. The frequency glides linearly from f0 to
// f1. Phase is accumulated per sample so the sweep stays continuous, and it restarts at 0 on each
// call. Samples past the wave's end are dropped rather than growing the wave.
void AddTone(Wave& w, float start, float seconds, float f0, float f1, float gain, float attack, float release) {
  size_t first = static_cast<size_t>(start * kRate), n = static_cast<size_t>(seconds * kRate);
  float phase = 0;
  for (size_t i = 0; i < n && first + i < w.Frames(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f0 + (f1 - f0) * (t / seconds);
    phase += kTwoPi * f / kRate;
    float v = std::sin(phase) * gain * Envelope(t, seconds, attack, release);
    for (int c = 0; c < w.channels; ++c) w.s[(first + i) * w.channels + c] += v;
  }
}

// Low-passed noise from a one-pole filter whose coefficient k follows from the cutoff. The same
// seed gives the same noise, so output is repeatable.
void AddNoise(Wave& w, float start, float seconds, float cutoff, float gain, unsigned seed, float attack, float release) {
  Rng rng(seed);
  size_t first = static_cast<size_t>(start * kRate), n = static_cast<size_t>(seconds * kRate);
  float k = 1.0f - std::exp(-kTwoPi * cutoff / kRate), lp = 0;
  for (size_t i = 0; i < n && first + i < w.Frames(); ++i) {
    float t = static_cast<float>(i) / kRate;
    lp += k * (rng.Signed() - lp);
    float v = lp * gain * Envelope(t, seconds, attack, release);
    for (int c = 0; c < w.channels; ++c) w.s[(first + i) * w.channels + c] += v;
  }
}

// Fills the whole wave from frame 0. Spin moves linearly from spin_from to spin_to over its
// length. The blade counter advances blade_rate * spin per second, and each wrap restarts the
// decaying thump: chop is 1 at frac 0 and about 0.011 at frac 0.5. The whine's pitch runs from 40%
// of whine at spin 0 to 100% at spin 1.
void AddRotor(Wave& w, float blade_rate, float whine, float gain, unsigned seed, float spin_from, float spin_to) {
  Rng rng(seed);
  size_t n = w.Frames();
  float lp = 0, lp2 = 0, blade = 0, tone = 0;
  for (size_t i = 0; i < n; ++i) {
    float u = static_cast<float>(i) / n;
    float spin = spin_from + (spin_to - spin_from) * u;
    blade += blade_rate * spin / kRate;
    tone += kTwoPi * whine * (0.4f + 0.6f * spin) / kRate;
    float frac = blade - std::floor(blade);
    float chop = std::exp(-frac * 9.0f);                   // the thump of each passing blade
    float noise = rng.Signed();
    // Two one-pole stages in a row darken the noise before the chop modulates it.
    lp += 0.08f * (noise - lp);
    lp2 += 0.25f * (lp - lp2);
    float v = (lp2 * 3.0f * (0.35f + chop) + 0.25f * std::sin(tone) * spin + 0.1f * std::sin(tone * 2.01f) * spin) * gain;
    for (int c = 0; c < w.channels; ++c) w.s[i * w.channels + c] += v;
  }
}

// Each syllable picks a random vowel, as a pair of formant frequencies, and lasts 0.12 to 0.22 s.
// Gaps between syllables are 0.01 to 0.05 s. Pitch carries a 3 Hz vibrato of ±8% and sinks 15% per
// second across the whole phrase.
void AddVoice(Wave& w, float start, int syllables, float pitch, unsigned seed) {
  Rng rng(seed);
  static const float formants[][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {570, 840}, {300, 870}, {660, 1720}};
  float t0 = start;
  for (int s = 0; s < syllables; ++s) {
    const float* f = formants[rng.Next() % 6];
    float len = rng.Range(0.12f, 0.22f);
    size_t first = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>(len * kRate);
    float phase = 0;
    for (size_t i = 0; i < n && first + i < w.Frames(); ++i) {
      float t = static_cast<float>(i) / kRate;
      float p = pitch * (1.0f + 0.08f * std::sin(kTwoPi * 3 * t) - 0.15f * (t0 - start + t));
      phase += kTwoPi * p / kRate;
      float v = 0;
      for (int h = 1; h <= 24; ++h) {                     // harmonics weighted by two formant peaks
        float fh = p * h;
        // Gaussian peaks 120 and 180 Hz wide. With pitch 200 and the first vowel, harmonic 4 at
        // 800 Hz is 70 Hz from 730, so it weighs exp(-0.34), about 0.71.
        float a = std::exp(-std::pow((fh - f[0]) / 120.0f, 2)) + 0.6f * std::exp(-std::pow((fh - f[1]) / 180.0f, 2));
        v += a * std::sin(phase * h) / std::sqrt(static_cast<float>(h));
      }
      v *= 0.15f * Envelope(t, len, 0.02f, 0.05f);
      for (int c = 0; c < w.channels; ++c) w.s[(first + i) * w.channels + c] += v;
    }
    t0 += len + rng.Range(0.01f, 0.05f);
  }
}

// Crossfades the last n frames into the first n, then cuts them off. The end then runs straight
// into the start when the sound loops, and the wave gets n frames shorter. At i 0 the head holds
// the tail's value alone.
void LoopFade(Wave& w, float seconds) {
  size_t n = static_cast<size_t>(seconds * kRate), frames = w.Frames();
  // Leaves waves that are too short for the fade unchanged.
  if (n * 2 >= frames) return;
  for (size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / n;
    for (int c = 0; c < w.channels; ++c) {
      float& head = w.s[i * w.channels + c];
      float tail = w.s[(frames - n + i) * w.channels + c];
      head = head * k + tail * (1 - k);
    }
  }
  w.s.resize((frames - n) * w.channels);
}

// Scales so the largest absolute sample equals peak. An all-zero wave is left as is, which avoids
// dividing by zero.
void Normalize(Wave& w, float peak) {
  float m = 0;
  for (float v : w.s) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : w.s) v *= peak / m;
}

// Writes a 44-byte header of 16-bit PCM at kRate, then the samples. Returns what WriteFile
// reports.
bool SaveWav(const std::string& relative, const Wave& w) {
  std::vector<uint8_t> f;
  uint32_t data = static_cast<uint32_t>(w.s.size() * 2);
  f.insert(f.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts the 36 header bytes after this field plus the data.
  Put32(f, 36 + data);
  f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The fmt chunk has 16 bytes: format 1 (PCM), channels, rate, bytes per second, bytes per frame
  // and bits per sample.
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, static_cast<uint16_t>(w.channels));
  Put32(f, kRate);
  Put32(f, kRate * 2 * w.channels);
  Put16(f, static_cast<uint16_t>(2 * w.channels));
  Put16(f, 16);
  f.insert(f.end(), {'d', 'a', 't', 'a'});
  Put32(f, data);
  // Samples are clamped to [-1, 1] and scaled to 32767. The cast through int16_t keeps the
  // two's-complement bits for Put16.
  for (float v : w.s) Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
  return WriteFile(relative, f);
}

bool SaveOgg(const std::string& relative, const Wave& w, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // A failed VBR set-up is reported through Fail and gives false before anything is written.
  if (vorbis_encode_init_vbr(&vi, w.channels, kRate, quality) != 0) {
    vorbis_info_clear(&vi);
    Fail("vorbis encoder set-up " + relative);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x52565447);                         // fixed serial: the same bytes every run
  std::vector<uint8_t> out;
  auto emit = [&out](const ogg_page& pg) {
    out.insert(out.end(), pg.header, pg.header + pg.header_len);
    out.insert(out.end(), pg.body, pg.body + pg.body_len);
  };
  ogg_packet h0, h1, h2;
  // The three Vorbis header packets are flushed onto their own pages ahead of any audio.
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) emit(pg);
  size_t frames = w.Frames(), pos = 0;
  bool eos = false;
  // Each pass feeds up to 4096 frames, split from interleaved into per-channel buffers. Once all
  // frames are in, a zero-length write marks the end of the stream. The loop stops when a page
  // carrying the end-of-stream flag comes out.
  while (!eos) {
    size_t chunk = std::min<size_t>(4096, frames - pos);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < w.channels; ++c) buf[c][i] = w.s[(pos + i) * w.channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      pos += chunk;
    }
    // Drains every finished block into packets and pages before the next chunk is fed in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg)) {
          emit(pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
  }
  // Teardown runs in reverse order of set-up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return WriteFile(relative, out);
}

Wave Music(unsigned seed, float seconds, float tempo, bool minor, int channels) {
  Wave w = Silence(seconds, channels);
  Rng rng(seed);
  const int major_scale[7] = {0, 2, 4, 5, 7, 9, 11}, minor_scale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minor_scale : major_scale;
  const int progressions[4][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 4, 5, 3}, {5, 3, 0, 4}};
  const int* prog = progressions[rng.Next() % 4];
  float root = 110.0f * std::pow(2.0f, static_cast<float>(rng.Next() % 7) / 12.0f);
  float beat = 60.0f / tempo;
  auto note = [&](int degree, int octave) {
    // Scale degrees wrap into the next octave. Degree 9 becomes step 2 one octave up, and degree
    // -1 becomes step 6 one octave down.
    int d = ((degree % 7) + 7) % 7, o = octave + (degree < 0 ? -1 : degree / 7);
    return root * std::pow(2.0f, o + scale[d] / 12.0f);
  };
  int bars = static_cast<int>(seconds / (beat * 4));
  for (int bar = 0; bar < bars; ++bar) {
    int chord = prog[bar % 4];
    float t = bar * beat * 4;
    // Pad: the triad held for the bar.
    for (int k = 0; k < 3; ++k) AddTone(w, t, beat * 4, note(chord + 2 * k, 1), note(chord + 2 * k, 1), 0.06f, 0.3f, 0.4f);
    // Bass on every beat.
    for (int b = 0; b < 4; ++b) AddTone(w, t + b * beat, beat * 0.9f, note(chord, 0), note(chord, 0), 0.16f, 0.01f, 0.2f);
    // Melody: eighth notes walking around the chord.
    int deg = chord + 7;
    for (int e = 0; e < 8; ++e) {
      // About a quarter of the eighths are rests. Otherwise the melody steps -2 to +2 degrees and
      // stays between chord + 4 and chord + 11.
      if (rng.Unit() < 0.25f) continue;
      deg += static_cast<int>(rng.Next() % 5) - 2;
      deg = std::clamp(deg, chord + 4, chord + 11);
      AddTone(w, t + e * beat * 0.5f, beat * 0.45f, note(deg, 1), note(deg, 1), 0.09f, 0.01f, 0.12f);
    }
    // Soft hat on the off-beats.
    for (int b = 0; b < 4; ++b) AddNoise(w, t + b * beat + beat * 0.5f, 0.05f, 6000, 0.05f, seed + bar * 4 + b, 0.002f, 0.04f);
  }
  // The layers add up, so the mix is scaled to a peak of 0.8.
  Normalize(w, 0.8f);
  return w;
}

}  // namespace content
