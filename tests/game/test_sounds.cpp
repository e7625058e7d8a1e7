// Music cues: which music slot each cue plays, on OpenAL Soft's null device, and their behaviour
// without a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "loading.h"
#include "sound_kit.h"
#include "tav_sys.h"
#include "sounds.h"
#include "tav_sound_openal.h"
#include "test_util.h"

namespace {

// Which music slots have a pool source that is playing.
std::set<int> PlayingSlots() {
  std::set<int> slots;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    const TAV_SoundSource& e = tav_sound_source[i];
    ALint state = AL_INITIAL;
    if (e.id != 0) alGetSourcei(e.id, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) continue;
    for (int k = 0; k < 25; ++k)
      if (e.sound == &music[k]) slots.insert(k);
  }
  return slots;
}

int PlayingCount(int slot) {
  int n = 0;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    const TAV_SoundSource& e = tav_sound_source[i];
    ALint state = AL_INITIAL;
    if (e.id != 0) alGetSourcei(e.id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING && e.sound == &music[slot]) ++n;
  }
  return n;
}

TEST(MusicCues, WithoutADeviceOnlyTheDrawHappens) {
  ASSERT_FALSE(tav_sound_init);
  actionmusic = 0;
  PlayMusicAction();
  StopMusicAction();
  PlayMusicSuccess();
  PlayMusicFailed();
  TAV_SRand(7);
  ChangeMusicAction();
  EXPECT_GE(actionmusic, 1);
  EXPECT_LE(actionmusic, 6);
  // The draw comes from the engine's generator: the same seed gives the same track.
  TAV_SRand(7);
  EXPECT_EQ(actionmusic, TAV_Rand() % 6 + 1);
}

class MusicCueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(TAV_InitSound(), 0);
    ASSERT_EQ(TAV_InitSoundSource(24), 24);
    tavtest::WavSpec w;
    w.frames = 2205;
    std::string path = tavtest::MakeTempSubdir("music") + "track.wav";
    ASSERT_TRUE(tavtest::WriteFile(path, tavtest::MakeWav(w)));
    for (int k = 0; k <= 8; ++k) {
      music[k] = TAV_LoadSound(path.c_str());
      ASSERT_NE(music[k].buffers[0], 0u);
      TAV_LoopSound(music[k], true);  // keeps them playing under the null mixer
    }
    actionmusic = 0;
  }
  void TearDown() override {
    for (int k = 0; k <= 8; ++k) TAV_FreeSound(music[k]);
    TAV_CloseSound();
  }
};

TEST_F(MusicCueTest, ActionTrackBeforeAnyDrawIsSlotZero) {
  PlayMusicAction();
  EXPECT_EQ(PlayingSlots(), std::set<int>{0});
}

TEST_F(MusicCueTest, TwoPlaysOneStop) {
  actionmusic = 3;
  PlayMusicAction();
  PlayMusicAction();
  EXPECT_EQ(PlayingCount(3), 2);
  StopMusicAction();
  EXPECT_EQ(PlayingCount(3), 0);
}

TEST_F(MusicCueTest, JinglesPlaySlotsSevenAndEight) {
  PlayMusicSuccess();
  EXPECT_EQ(PlayingSlots(), std::set<int>{7});
  PlayMusicFailed();
  EXPECT_EQ(PlayingSlots(), (std::set<int>{7, 8}));
  // Every play is non-positional.
  for (int i = 0; i < tav_sound_source_max; ++i) {
    if (tav_sound_source[i].sound != &music[7]) continue;
    ALint rel = 0;
    alGetSourcei(tav_sound_source[i].id, AL_SOURCE_RELATIVE, &rel);
    EXPECT_EQ(rel, AL_TRUE);
  }
}

TEST_F(MusicCueTest, DrawsCoverOneToSix) {
  TAV_SRand(12345);
  std::set<int> seen;
  for (int k = 0; k < 300; ++k) {
    ChangeMusicAction();
    ASSERT_GE(actionmusic, 1);
    ASSERT_LE(actionmusic, 6);
    seen.insert(actionmusic);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // The drawn track is the one that plays.
  ChangeMusicAction();
  int slot = actionmusic;
  PlayMusicAction();
  EXPECT_EQ(PlayingSlots(), std::set<int>{slot});
  StopMusicAction();
  EXPECT_TRUE(PlayingSlots().empty());
}

}  // namespace
