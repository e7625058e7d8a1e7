// Films: the frame clock (pure), opening real AVI files made by FFmpeg's encoders (raw, MJPEG and MPEG-4
// with B-frames), random access to frames, the picture layout and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "film_writer.h"
#include "gl_env.h"
#include "tav_vfw.h"
#include "test_util.h"

namespace {

std::string FilmPath(const std::string& name, const tavtest::FilmSpec& spec) {
  std::string path = tavtest::MakeTempSubdir("films_" + name) + name + ".avi";
  EXPECT_TRUE(tavtest::WriteTestFilm(path, spec)) << path;
  return path;
}

// Pixel (x, y) of the target picture counted from its top row, as R, G, B.
void PicturePixel(const TAV_vfw& vfw, int x, int y, int rgb[3]) {
  const uint8_t* p = vfw.bits + static_cast<size_t>(vfw.height - 1 - y) * TAV_AVIRowPitch(vfw.width) + x * 3;
  rgb[0] = p[2];
  rgb[1] = p[1];
  rgb[2] = p[0];
}

void ExpectFrameShown(const TAV_vfw& vfw, int frame, int tolerance) {
  uint8_t want[3];
  tavtest::FilmFrameColour(frame, want);
  int got[3];
  PicturePixel(vfw, vfw.width - 2, vfw.height - 2, got);
  for (int c = 0; c < 3; c++) EXPECT_NEAR(got[c], want[c], tolerance) << "frame " << frame << " channel " << c;
  // The marker sits at the top left of the film, which is the last row the picture stores.
  const uint8_t* last_row = vfw.bits + static_cast<size_t>(vfw.height - 1) * TAV_AVIRowPitch(vfw.width);
  EXPECT_GT(last_row[0], 200) << "frame " << frame;
  EXPECT_GT(last_row[1], 200);
  EXPECT_GT(last_row[2], 200);
}

TAV_vfw ClockOnly(int frames, int ms_per_frame) {
  TAV_vfw vfw;
  vfw.frame_count = frames;
  vfw.ms_per_frame = ms_per_frame;
  return vfw;
}

}  // namespace

TEST(FilmClock, FrameFollowsElapsedTimeAndRestartsAtTheEnd) {
  TAV_vfw vfw = ClockOnly(250, 40);
  EXPECT_FALSE(TAV_UpdateAVI(vfw, 39));
  EXPECT_EQ(vfw.frame, 0);
  EXPECT_FALSE(TAV_UpdateAVI(vfw, 1));
  EXPECT_EQ(vfw.frame, 1);
  EXPECT_FALSE(TAV_UpdateAVI(vfw, 9999 - 40));
  EXPECT_EQ(vfw.frame, 249);
  EXPECT_TRUE(TAV_UpdateAVI(vfw, 1));
  EXPECT_EQ(vfw.frame, 0);
  EXPECT_EQ(vfw.elapsed, 0);
  // A slow pass skips frames rather than slowing the film down.
  EXPECT_FALSE(TAV_UpdateAVI(vfw, 400));
  EXPECT_EQ(vfw.frame, 10);
}

TEST(FilmClock, NotOpenFilmNeverAdvances) {
  TAV_vfw vfw;
  EXPECT_FALSE(TAV_UpdateAVI(vfw, 1000));
  EXPECT_EQ(vfw.frame, 0);
}

TEST(FilmClock, TickDifferencesSurviveTheWrap) {
  static uint32_t now = 0;
  TAV_SetTickCountSource([] { return now; });
  now = 0xFFFFFFF0u;
  uint32_t before = TAV_GetTickCount();
  now = 0x10u;
  EXPECT_EQ(TAV_GetTickCount() - before, 0x20u);
  TAV_SetTickCountSource(nullptr);
}

TEST(FilmOpen, MillisecondsPerFrameAreWholeStreamTimeOverFrames) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  tavtest::FilmSpec spec;
  spec.width = 9;
  spec.height = 5;
  spec.frames = 300;
  spec.rate_num = 30000;
  spec.rate_den = 1001;
  TAV_vfw vfw = TAV_OpenAVI(FilmPath("ntsc", spec).c_str(), 0, 0);
  ASSERT_EQ(vfw.frame_count, 300);
  EXPECT_EQ(vfw.ms_per_frame, 33);  // 10,010 ms / 300
  EXPECT_EQ(vfw.source_width, 9);
  EXPECT_EQ(vfw.width, 9);
  EXPECT_EQ(vfw.header.size, 40u);
  EXPECT_EQ(vfw.header.bit_count, 24);
  EXPECT_EQ(vfw.header.height, 5);
  TAV_CloseAVI(vfw);
  EXPECT_EQ(vfw.frame_count, 0);
  EXPECT_EQ(vfw.decoder, nullptr);
}

TEST(FilmOpen, TargetSizeScalesEveryFrame) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  tavtest::FilmSpec spec;
  TAV_vfw vfw = TAV_OpenAVI(FilmPath("scaled", spec).c_str(), 64, 32);
  ASSERT_NE(vfw.frame_count, 0);
  EXPECT_EQ(vfw.width, 64);
  EXPECT_EQ(vfw.height, 32);
  EXPECT_EQ(vfw.source_width, 37);
  EXPECT_EQ(vfw.source_height, 20);
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, 3));
  ExpectFrameShown(vfw, 3, 8);
  TAV_CloseAVI(vfw);
}

TEST(FilmOpen, FilesThatAreNoFilmDoNotOpen) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  std::string dir = tavtest::MakeTempSubdir("films_bad");
  std::string garbage = dir + "garbage.avi";
  ASSERT_TRUE(tavtest::WriteFile(garbage, std::string("RIFF\x10\0\0\0AVI LIST nothing useful here", 36)));
  std::string audio = dir + "audio.avi";
  ASSERT_TRUE(tavtest::WriteAudioOnlyAvi(audio));
  std::string empty = dir + "empty.avi";
  ASSERT_TRUE(tavtest::WriteFile(empty, std::string()));
  tavtest::FilmSpec spec;
  std::string good = FilmPath("truncated", spec);
  std::vector<uint8_t> bytes = tavtest::ReadFile(good);
  bytes.resize(bytes.size() / 3);
  std::string truncated = dir + "truncated.avi";
  ASSERT_TRUE(tavtest::WriteFile(truncated, bytes));

  for (const std::string& path : {garbage, audio, empty, dir + "missing.avi"}) {
    TAV_vfw vfw = TAV_OpenAVI(path.c_str());
    EXPECT_EQ(vfw.frame_count, 0) << path;
    EXPECT_EQ(vfw.decoder, nullptr) << path;
    TAV_CloseAVI(vfw);  // closing a film that never opened is harmless
  }
  // A cut-off file may open from its header, but must never decode past its data.
  TAV_vfw vfw = TAV_OpenAVI(truncated.c_str());
  ASSERT_NE(vfw.frame_count, 0);
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, 0));
  const size_t picture = static_cast<size_t>(TAV_AVIRowPitch(vfw.width)) * vfw.height;
  for (int f : {11, 5, 11}) {
    std::vector<uint8_t> before(vfw.bits, vfw.bits + picture);
    // A frame the cut-off file cannot deliver leaves the previous picture as it was.
    if (!TAV_DecodeAVIFrame(vfw, f)) {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), vfw.bits)) << f;
    }
  }
  EXPECT_FALSE(TAV_DecodeAVIFrame(vfw, 11));
  TAV_CloseAVI(vfw);
  TAV_vfw none = TAV_OpenAVI(nullptr, 0, 0);
  EXPECT_EQ(none.frame_count, 0);
}

// After a refused request past the decodable end, asking again for the last frame the file holds
// must show that frame, not the picture of an older request.
TEST(FilmFaults, RefusedFrameDoesNotStickToTheOldPicture) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  std::string dir = tavtest::MakeTempSubdir("films_refused");
  tavtest::FilmSpec spec;
  std::vector<uint8_t> bytes = tavtest::ReadFile(FilmPath("whole", spec));
  bytes.resize(bytes.size() * 2 / 3);
  std::string cut = dir + "cut.avi";
  ASSERT_TRUE(tavtest::WriteFile(cut, bytes));
  TAV_vfw vfw = TAV_OpenAVI(cut.c_str());
  ASSERT_EQ(vfw.frame_count, 12);  // the header still counts every frame
  int last = -1;
  while (last + 1 < vfw.frame_count && TAV_DecodeAVIFrame(vfw, last + 1)) ++last;
  ASSERT_GT(last, 1);
  ASSERT_LT(last, 11);
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, 0));
  EXPECT_FALSE(TAV_DecodeAVIFrame(vfw, last + 1));
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, last));
  ExpectFrameShown(vfw, last, 2);
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, last - 1));
  ExpectFrameShown(vfw, last - 1, 2);
  TAV_CloseAVI(vfw);
}

struct CodecCase {
  const char* name;
  tavtest::FilmCodec codec;
  int tolerance;
};

class FilmFrames : public ::testing::TestWithParam<CodecCase> {};

TEST_P(FilmFrames, RandomAccessShowsTheAskedFrame) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  tavtest::FilmSpec spec;
  spec.codec = GetParam().codec;
  TAV_vfw vfw = TAV_OpenAVI(FilmPath(GetParam().name, spec).c_str());
  ASSERT_EQ(vfw.frame_count, 12);
  EXPECT_EQ(vfw.ms_per_frame, 40);
  for (int f : {0, 5, 5, 11, 2, 0}) {
    ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, f)) << f;
    ExpectFrameShown(vfw, f, GetParam().tolerance);
  }
  // Past the end: refused, the previous picture stays.
  EXPECT_FALSE(TAV_DecodeAVIFrame(vfw, 12));
  ExpectFrameShown(vfw, 0, GetParam().tolerance);
  TAV_CloseAVI(vfw);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FilmFrames,
                         ::testing::Values(CodecCase{"raw", tavtest::FilmCodec::Raw, 2},
                                           CodecCase{"mjpeg", tavtest::FilmCodec::MJpeg, 12},
                                           CodecCase{"mpeg4", tavtest::FilmCodec::Mpeg4BFrames, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilmPicture, FlipSwapsBlueAndRed) {
  TAV_REQUIRE_GL();  // opening a film makes its texture
  tavtest::FilmSpec spec;
  TAV_vfw vfw = TAV_OpenAVI(FilmPath("flip", spec).c_str());
  ASSERT_TRUE(TAV_DecodeAVIFrame(vfw, 0));
  uint8_t b = vfw.bits[0], r = vfw.bits[2];
  TAV_FlipItAVI(vfw);
  EXPECT_EQ(vfw.bits[0], r);
  EXPECT_EQ(vfw.bits[2], b);
  TAV_CloseAVI(vfw);
}
