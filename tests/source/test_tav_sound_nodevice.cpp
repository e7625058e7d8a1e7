// The sound module without any output device: OpenAL is told to use a driver that does not exist,
// so opening fails and every operation must do nothing and answer its empty result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound_kit.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "test_util.h"

namespace {

class NoDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Read by OpenAL Soft when it first starts, which is the first call below.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  }
};

TEST_F(NoDeviceTest, EverythingIsSilent) {
  EXPECT_EQ(TAV_InitSound(), 0);
  EXPECT_FALSE(tav_sound_init);
  EXPECT_EQ(TAV_InitSoundSource(24), 0);
  EXPECT_EQ(TAV_GetMaxSoundSource(24), 0);
  EXPECT_EQ(tav_sound_source, nullptr);

  std::string dir = tavtest::MakeTempSubdir("nodevice");
  std::string wav = dir + "a.wav";
  ASSERT_TRUE(tavtest::WriteFile(wav, tavtest::MakeWav(tavtest::WavSpec())));
  std::vector<uint8_t> ogg = tavtest::MakeOgg(1, 22050, 2000);
  std::string oggPath = dir + "a.ogg";
  ASSERT_TRUE(tavtest::WriteFile(oggPath, ogg));

  TAV_Sound s = TAV_LoadSound(wav.c_str(), 0.5f, 2.0f);
  EXPECT_EQ(s.buffers[0], 0u);
  EXPECT_FLOAT_EQ(s.volume, 0.5f);
  EXPECT_FLOAT_EQ(s.gain, 0.5f);
  EXPECT_EQ(TAV_PlaySound(s), -1);
  float pos[3] = {1, 2, 3};
  EXPECT_EQ(TAV_PlaySound(s, pos), -1);
  EXPECT_EQ(TAV_PlaySound(s, pos, pos), -1);
  EXPECT_EQ(TAV_GetFreeSoundSource(), -1);
  EXPECT_EQ(TAV_GetVolume(s), 0.0f);
  EXPECT_EQ(TAV_GetPitch(s), -1.0f);
  EXPECT_EQ(TAV_GetRollOffFactor(s), -1.0f);
  TAV_SetVolume(s, 0.5f);
  TAV_StopSound(s);
  TAV_PauseSound(s);
  TAV_UnPauseSound(s);
  TAV_UpdateSound(s, pos);
  TAV_UpdateListener(pos);
  TAV_SoundSet2dMode(true);
  TAV_SoundSet2dMode(false);
  TAV_SetPitch(0.5f);
  TAV_FreeSound(s);
  EXPECT_EQ(TAV_GetSoundSourceOffset(0), -1);
  EXPECT_EQ(TAV_GetSoundSourceEndOffset(0), -1);
  EXPECT_FALSE(TAV_StoreVolumeSource(0));

  TAV_MemResource res;
  res.data = ogg.data();
  res.size = ogg.size();
  EXPECT_EQ(TAV_LoadSoundFromMem(res).buffers[0], 0u);
  EXPECT_EQ(TAV_GetMemSoundFormat(res), 1);  // the kind is still found

  // The Ogg decoder leaves a given file alone without a device.
  FILE* f = std::fopen(oggPath.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<char> pcm;
  int fmt = 0, rate = 0;
  EXPECT_FALSE(LoadOGG(pcm, fmt, rate, f));
  EXPECT_EQ(std::fclose(f), 0);

  TAV_Sound st;
  EXPECT_FALSE(TAV_OpenStreamSound(st, oggPath.c_str()));
  EXPECT_EQ(st.stream, nullptr);
  unsigned slot = 0;
  TAV_EAX_SetFilter(true);
  EXPECT_FALSE(TAV_EAX_GetFilter());
  EXPECT_FALSE(TAV_EAX_CreateEffectSlot(&slot));
  EXPECT_FALSE(TAV_ALFWIsEFXSupported());
  EXPECT_FALSE(TAV_ALFWIsXRAMSupported());
  TAV_CloseSound();
}

}  // namespace
