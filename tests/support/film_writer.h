// Writes small AVI films for the film tests with FFmpeg's own encoders: every frame is a solid
// colour with a marker block in one corner, so a test can tell the frames and the row order apart.
#pragma once

#include <cstdint>
#include <string>

namespace tavtest {

enum class FilmCodec { Raw, MJpeg, Mpeg4BFrames };

struct FilmSpec {
  int width = 37;
  int height = 20;
  int frames = 12;
  int rate_num = 25;  // frames per second = rate_num / rate_den
  int rate_den = 1;
  FilmCodec codec = FilmCodec::Raw;
};

// Colour of frame i (R, G, B): distinct and far apart for the first few dozen frames.
void FilmFrameColour(int i, uint8_t rgb[3]);
// The marker: a 4 x 4 white block at the top left corner of the source picture.
constexpr int kFilmMarker = 4;

bool WriteTestFilm(const std::string& path, const FilmSpec& spec);
// An AVI file holding only an audio stream (PCM silence).
bool WriteAudioOnlyAvi(const std::string& path);

}  // namespace tavtest
