// Synthesised sound effects (rotor and engine tones, wind, rain, waves, clicks, warnings, voice
// cues) and generated music. Loops are cross-faded so they repeat without a click.
#include "sounds.h"

#include <string>

#include "sound.h"
#include "util.h"

namespace content {

namespace {
// Looping variants get half a second of extra length, the tail that LoopFade blends back into the
// head; one-shots (loop false) keep their exact length so a start or stop sweep is not cut. The
// from and to values pass straight to AddRotor as the spin at the start and at the end.
Wave Rotor(float seconds, float blade_rate, float whine, float gain, unsigned seed, float from = 1, float to = 1,
           bool loop = true) {
  Wave w = Silence(seconds + (loop ? 0.5f : 0));
  AddRotor(w, blade_rate, whine, gain, seed, from, to);
  if (loop) LoopFade(w, 0.5f);
  Normalize(w, 0.8f);
  return w;
}

Wave Loop(float seconds, float cutoff, float gain, unsigned seed) {
  // Attack and release are zero, so the noise holds one level across the whole span and the
  // cross-fade joins like to like instead of a fade-out to a fade-in.
  Wave w = Silence(seconds + 0.5f);
  AddNoise(w, 0, seconds + 0.5f, cutoff, gain, seed, 0, 0);
  LoopFade(w, 0.5f);
  Normalize(w, 0.6f);
  return w;
}

Wave Boom(float seconds, float cutoff, unsigned seed) {
  // A noise burst plus a low tone falling from 70 to 30 Hz; for Boom(1.6, 500, 600) the noise
  // lasts 1.6 s with a 1.44 s release and the tone 0.96 s with a 0.8 s release.
  Wave w = Silence(seconds);
  AddNoise(w, 0, seconds, cutoff, 1, seed, 0.005f, seconds * 0.9f);
  AddTone(w, 0, seconds * 0.6f, 70, 30, 0.6f, 0.005f, seconds * 0.5f);
  Normalize(w, 0.9f);
  return w;
}

Wave Voice(int syllables, float pitch, unsigned seed) {
  // Length is 0.25 s per syllable plus 0.3 s, so four syllables give 1.3 s; the hiss uses seed + 1
  // so it never shares the voice's seed.
  Wave w = Silence(0.25f * syllables + 0.3f);
  AddNoise(w, 0, 0.25f * syllables + 0.3f, 3000, 0.02f, seed + 1, 0.01f, 0.05f);  // radio hiss
  AddVoice(w, 0.08f, syllables, pitch, seed);
  Normalize(w, 0.8f);
  return w;
}
}  // namespace

void MakeSounds() {
  // Ambient and weather loops.
  SaveOgg("sfx/ambient.ogg", Loop(6, 400, 1, 100), 0.0f);
  {
    Wave w = Silence(4.5f);
    // Four surf swells start every 1.1 s and last 1.6 s each, so they overlap, laid over a steady
    // 200 Hz rumble.
    for (int i = 0; i < 4; ++i) AddNoise(w, i * 1.1f, 1.6f, 700, 0.8f, 200 + i, 0.6f, 0.9f);
    AddNoise(w, 0, 4.5f, 200, 0.3f, 299, 0, 0);
    LoopFade(w, 0.5f);
    Normalize(w, 0.6f);
    SaveWav("sfx/waves.wav", w);
  }
  SaveWav("sfx/rain.wav", Loop(4, 5000, 1, 300));
  // The crackles are added after Loop has already cross-faded, and land between 0 and 3.83 s;
  // Normalize runs again because they raise the peak.
  SaveWav("sfx/fire.wav", [] {
    Wave w = Loop(4, 900, 1, 400);
    Rng rng(401);
    for (int i = 0; i < 40; ++i) AddNoise(w, rng.Range(0, 3.8f), 0.03f, 6000, 0.6f, 402 + i, 0.001f, 0.02f);
    Normalize(w, 0.6f);
    return w;
  }());
  // Engine: start, stop and the three running classes (outside and low inside).
  SaveWav("sfx/helistart.wav", Rotor(4, 20, 320, 1, 500, 0.05f, 1.0f, false));
  SaveWav("sfx/helistop.wav", Rotor(4, 20, 320, 1, 501, 1.0f, 0.02f, false));
  SaveWav("sfx/helistartlow.wav", Rotor(4, 14, 180, 1, 502, 0.05f, 1.0f, false));
  SaveWav("sfx/helistoplow.wav", Rotor(4, 14, 180, 1, 503, 1.0f, 0.02f, false));
  // Running loops are 2 s; the heavier the class, the lower its blade rate.
  SaveWav("sfx/helilight.wav", Rotor(2, 22, 380, 1, 510));
  SaveWav("sfx/helilightlow.wav", Rotor(2, 16, 220, 1, 511));
  SaveWav("sfx/helimedium.wav", Rotor(2, 18, 300, 1, 512));
  SaveWav("sfx/helimediumlow.wav", Rotor(2, 13, 170, 1, 513));
  SaveWav("sfx/heliheavy.wav", Rotor(2, 13, 220, 1, 514));
  SaveWav("sfx/heliheavylow.wav", Rotor(2, 10, 130, 1, 515));
  // Impacts.
  SaveWav("sfx/explosion_1.wav", Boom(1.6f, 500, 600));
  SaveWav("sfx/explosion_2.wav", Boom(2.0f, 350, 601));
  SaveWav("sfx/explosion_3.wav", Boom(1.2f, 800, 602));
  SaveWav("sfx/crash_1.wav", Boom(0.8f, 2500, 610));
  SaveWav("sfx/crash_2.wav", Boom(1.0f, 1800, 611));
  SaveWav("sfx/crash_3.wav", Boom(0.7f, 3500, 612));
  SaveWav("sfx/treehit.wav", [] {
    // Twelve 80 ms snaps start within the first 0.4 s, so each ends by 0.48 s, inside the 0.6 s
    // wave.
    Wave w = Silence(0.6f);
    Rng rng(620);
    for (int i = 0; i < 12; ++i) AddNoise(w, rng.Range(0, 0.4f), 0.08f, 4000, 0.7f, 621 + i, 0.002f, 0.06f);
    Normalize(w, 0.8f);
    return w;
  }());
  // Menu clicks and the info chime.
  SaveWav("sfx/menuoption.wav", [] {
    // The menu sounds skip Normalize, so the tone and noise gains set their level directly.
    Wave w = Silence(0.12f);
    AddTone(w, 0, 0.1f, 1200, 1000, 0.8f, 0.002f, 0.06f);
    return w;
  }());
  SaveWav("sfx/menurotate.wav", [] {
    Wave w = Silence(0.3f);
    AddTone(w, 0, 0.28f, 300, 600, 0.5f, 0.01f, 0.1f);
    AddNoise(w, 0, 0.28f, 2000, 0.2f, 700, 0.01f, 0.1f);
    return w;
  }());
  SaveWav("sfx/menuhit.wav", [] {
    Wave w = Silence(0.2f);
    AddTone(w, 0, 0.18f, 700, 700, 0.7f, 0.002f, 0.12f);
    AddTone(w, 0.05f, 0.13f, 1050, 1050, 0.5f, 0.002f, 0.1f);
    return w;
  }());
  SaveWav("sfx/info.wav", [] {
    Wave w = Silence(0.6f);
    AddTone(w, 0, 0.25f, 880, 880, 0.6f, 0.005f, 0.15f);
    AddTone(w, 0.2f, 0.35f, 1320, 1320, 0.6f, 0.005f, 0.25f);
    return w;
  }());
  // Warnings.
  SaveWav("sfx/warnangle.wav", [] {
    Wave w = Silence(0.9f);
    // Beeps start at 0, 0.3 and 0.6 s and last 0.2 s, the last ending at 0.8 s of the 0.9 s wave.
    for (int i = 0; i < 3; ++i) AddTone(w, i * 0.3f, 0.2f, 1000, 1000, 0.7f, 0.005f, 0.02f);
    return w;
  }());
  SaveWav("sfx/warnpullup.wav", [] {
    Wave w = Silence(1.2f);
    AddTone(w, 0, 0.5f, 600, 900, 0.7f, 0.01f, 0.05f);
    AddVoice(w, 0.55f, 3, 140, 730);
    Normalize(w, 0.8f);
    return w;
  }());
  // Voice cues.
  SaveWav("sfx/voice_enginestart.wav", Voice(4, 125, 800));
  SaveWav("sfx/voice_enginestop.wav", Voice(4, 120, 801));
  SaveWav("sfx/voice_hover on.wav", Voice(3, 130, 802));
  SaveWav("sfx/voice_hover off.wav", Voice(3, 128, 803));
  SaveWav("sfx/voice_rope.wav", Voice(3, 122, 804));
  SaveOgg("sfx/voices/radio/radiobackground.ogg", [] {
    Wave w = Silence(4.5f);
    AddNoise(w, 0, 4.5f, 3500, 0.3f, 900, 0, 0);
    AddVoice(w, 1.0f, 6, 150, 901);
    LoopFade(w, 0.5f);
    Normalize(w, 0.4f);
    return w;
  }(), 0.0f);
  SaveOgg("sfx/shutter.ogg", [] {
    Wave w = Silence(0.3f);
    AddNoise(w, 0, 0.05f, 8000, 1, 950, 0.001f, 0.03f);
    AddNoise(w, 0.12f, 0.06f, 6000, 0.8f, 951, 0.001f, 0.04f);
    return w;
  }(), 0.0f);
}

void MakeMusic() {
  SaveOgg("music/menu.ogg", Music(1000, 24, 84, false), -0.1f);
  // Track i gets seed 1000 + 17i and tempo 90 + 6i, minor on even i: track 1 is seed 1017 at 96
  // and major, track 6 seed 1102 at 126 and minor.
  for (int i = 1; i <= 6; ++i)
    SaveOgg("music/" + std::to_string(i) + ".ogg", Music(1000 + i * 17, 20, 90 + i * 6, i % 2 == 0), -0.1f);
  SaveOgg("music/success.ogg", Music(1200, 8, 120, false), -0.1f);
  SaveOgg("music/failed.ogg", Music(1300, 8, 70, true), -0.1f);
}

}  // namespace content
