// Sound synthesis for the generated effects and music, and the writers for 16-bit PCM WAV and
// Ogg Vorbis (libvorbisenc), the two formats the game's sound loader reads.
#pragma once

#include <string>
#include <vector>

namespace content {

constexpr int kRate = 16000;

// Mono or stereo float samples in -1..1 (stereo interleaved).
struct Wave {
  int channels = 1;
  std::vector<float> s;
  size_t Frames() const { return s.size() / channels; }
};

Wave Silence(float seconds, int channels = 1);
// Adds a sine tone with a linear frequency sweep and an attack/release envelope.
void AddTone(Wave& w, float start, float seconds, float f0, float f1, float gain, float attack = 0.01f,
             float release = 0.05f);
// Adds noise shaped by a one-pole low-pass (cutoff in Hz) and an envelope.
void AddNoise(Wave& w, float start, float seconds, float cutoff, float gain, unsigned seed, float attack = 0.01f,
              float release = 0.1f);
// Adds a rotor beat: filtered noise chopped at blade_rate Hz plus an engine whine.
void AddRotor(Wave& w, float blade_rate, float whine, float gain, unsigned seed, float spin_from = 1.0f,
              float spin_to = 1.0f);
// A short vowel-like voice cue: pitch contour with two formants per syllable.
void AddVoice(Wave& w, float start, int syllables, float pitch, unsigned seed);
// Makes a loop seamless by cross-fading its tail into its head.
void LoopFade(Wave& w, float seconds);
void Normalize(Wave& w, float peak);

bool SaveWav(const std::string& relative, const Wave& w);
bool SaveOgg(const std::string& relative, const Wave& w, float quality);

// Generated music: a chord progression with bass, pad and a melody, seeded per track.
Wave Music(unsigned seed, float seconds, float tempo, bool minor, int channels = 2);

}  // namespace content
