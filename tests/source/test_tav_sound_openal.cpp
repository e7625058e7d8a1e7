// Tests of the sound module on OpenAL Soft: the null device for the pool, playback settings,
// decoding and reverb; a loopback device (rendered by the test, so no timing is involved) where a
// sound has to finish or a stream has to run.
#include <gtest/gtest.h>

#include <AL/alext.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#include <minizip/zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound_kit.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "test_util.h"

using tavtest::MakeOgg;
using tavtest::MakeWav;
using tavtest::WavSpec;

namespace {

// The static makes one directory for the whole program, shared by every test, so files written
// under the same name replace each other.
std::string Dir() {
  static std::string dir = tavtest::MakeTempSubdir("sound");
  return dir;
}

// Uses EXPECT rather than ASSERT because the function returns a value. A failed write is recorded
// and the path is still handed back.
std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = Dir() + name;
  EXPECT_TRUE(tavtest::WriteFile(path, bytes));
  return path;
}

// The resource points at the vector's bytes, so the vector has to outlive it. Position 0 starts
// reads at the first byte.
TAV_MemResource Mem(const std::vector<uint8_t>& bytes) {
  TAV_MemResource r;
  r.data = bytes.data();
  r.size = bytes.size();
  r.position = 0;
  return r;
}

// -12345 stays in place if the query fails, so a failure shows as a mismatch rather than an unset
// value. The two helpers below work the same way.
ALint SourceInt(unsigned id, ALenum what) {
  ALint v = -12345;
  alGetSourcei(id, what, &v);
  return v;
}
float SourceFloat(unsigned id, ALenum what) {
  ALfloat v = -12345.0f;
  alGetSourcef(id, what, &v);
  return v;
}
ALint BufferInt(unsigned id, ALenum what) {
  ALint v = -12345;
  alGetBufferi(id, what, &v);
  return v;
}
// The AL source name of pool entry i; it is 0 once the entry's source has been freed.
unsigned PoolId(int i) { return tav_sound_source[i].id; }

// Uses the default WavSpec, which the WAV table shows to be mono 16-bit at 22050 Hz, with only the
// frame count set.
std::vector<uint8_t> MonoWav(int frames = 64) {
  WavSpec w;
  w.frames = frames;
  return MakeWav(w);
}

// The null output device with the game's pool of 24 sources.
class SoundTest : public ::testing::Test {
 protected:
  // init_ keeps the level TAV_InitSound reported, for the test that checks it. Every test starts
  // with a pool of 24 sources.
  void SetUp() override {
    init_ = TAV_InitSound();
    ASSERT_GT(init_, 0);
    ASSERT_EQ(TAV_InitSoundSource(24), 24);
    // One second: long enough that nothing here depends on a sound ending under the null mixer.
    wav_ = Write("tone.wav", MonoWav(22050));
  }
  // Every global switch a test may change is put back before closing, so no setting carries into
  // the next test. The checks confirm that closing clears the init flag and the pool size.
  void TearDown() override {
    TAV_EAX_SetFilter(false);
    TAV_SoundSet2dMode(false);
    TAV_SetPitch(1.0f);
    TAV_SoundOnOff(true);
    TAV_SoundSetLoadType(0);
    TAV_CloseSound();
    EXPECT_FALSE(tav_sound_init);
    EXPECT_EQ(tav_sound_source_max, 0);
  }
  int init_ = 0;
  std::string wav_;
};

// Every pool entry has its own AL source, and asking for 5 of the 24 gives 5.
TEST_F(SoundTest, OpensNullDeviceWithEfxAndPool) {
  EXPECT_EQ(init_, 2);  // OpenAL Soft always offers EFX
  EXPECT_TRUE(tav_sound_isEFX);
  for (int i = 0; i < 24; ++i) EXPECT_NE(PoolId(i), 0u);
  EXPECT_FALSE(TAV_ALFWIsXRAMSupported());
  EXPECT_EQ(TAV_GetMaxSoundSource(5), 5);
}

TEST_F(SoundTest, ThreePlaysOfOneSoundStopTogether) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  ASSERT_NE(s.buffers[0], 0u);
  // Looping keeps all three plays running under the null mixer. Each play takes its own entry
  // pointing back at s, and pause, resume and stop act on every such entry together.
  TAV_LoopSound(s, true);
  float pos[3] = {1, 2, 3};
  int a = TAV_PlaySound(s, pos), b = TAV_PlaySound(s, pos), c = TAV_PlaySound(s, pos);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  for (int i : {a, b, c}) {
    EXPECT_EQ(tav_sound_source[i].sound, &s);
    EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_STATE), AL_PLAYING);
  }
  TAV_PauseSound(s);
  for (int i : {a, b, c}) EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_STATE), AL_PAUSED);
  TAV_UnPauseSound(s);
  for (int i : {a, b, c}) EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_STATE), AL_PLAYING);
  TAV_StopSound(s);
  for (int i : {a, b, c}) EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_STATE), AL_STOPPED);
  TAV_FreeSound(s);
}

TEST_F(SoundTest, FullPoolRefusesUntilAnEntryIsStopped) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(s);  // toggle: on
  ASSERT_TRUE(s.loop);
  // Entries are handed out in order, 0 to 23. A paused entry still counts as taken. Once entry 7
  // is stopped it is the one reused, after which the pool is full again.
  for (int i = 0; i < 24; ++i) ASSERT_EQ(TAV_PlaySound(s), i);
  EXPECT_EQ(TAV_PlaySound(s), -1);
  TAV_PauseSoundSource(7);  // paused is still busy
  EXPECT_EQ(TAV_PlaySound(s), -1);
  TAV_StopSoundSource(7);
  EXPECT_EQ(TAV_PlaySound(s), 7);
  EXPECT_EQ(TAV_PlaySound(s), -1);
  TAV_FreeSound(s);
}

TEST_F(SoundTest, VolumeAndPitchCompose) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str(), 0.8f, 2.0f);
  EXPECT_FLOAT_EQ(s.volume, 0.8f);
  EXPECT_FLOAT_EQ(s.gain, 0.8f);
  EXPECT_FLOAT_EQ(s.reference_distance, 2.0f);
  TAV_LoopSound(s, true);
  int i = TAV_PlaySound(s);
  ASSERT_GE(i, 0);
  // Gain is volume times factor, kept within 0..1. So 0.8 x 2 = 1.6 gives 1.0, 0.8 x 0.5 gives
  // 0.4, a negative factor gives 0, and factor 1 gives back 0.8.
  struct { float factor, gain; } table[] = {{2.0f, 1.0f}, {0.5f, 0.4f}, {-1.0f, 0.0f}, {1.0f, 0.8f}};
  for (auto& row : table) {
    TAV_SetVolume(s, row.factor);
    EXPECT_FLOAT_EQ(TAV_GetVolume(s), row.gain) << row.factor;
    EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_GAIN), row.gain) << row.factor;
  }
  // Per index: the source changes, the sound's gain does not.
  TAV_SetVolumeSource(i, 0.25f);
  // The entry's source gets 0.8 x 0.25 = 0.2 while the sound's gain stays 0.8. The stored 0.8 is
  // put back after SetVolume lowers the gain to 0.4.
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_GAIN), 0.2f);
  EXPECT_FLOAT_EQ(TAV_GetVolumeSource(i), 0.8f);
  EXPECT_TRUE(TAV_StoreVolumeSource(i));
  TAV_SetVolume(s, 0.5f);
  EXPECT_TRUE(TAV_ReStoreVolumeSource(i));
  EXPECT_FLOAT_EQ(s.gain, 0.8f);

  TAV_SetPitch(s, 1.5f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_PITCH), 1.5f);
  TAV_SetPitch(0.5f);  // global: the value itself on every source
  EXPECT_FLOAT_EQ(tav_sound_pitch, 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_PITCH), 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(20), AL_PITCH), 0.5f);
  TAV_Sound t = TAV_LoadSound(wav_.c_str());
  TAV_SetPitch(t, 2.0f);
  int j = TAV_PlaySound(t);
  // A play multiplies the sound's pitch by the global one: 2.0 x 0.5 = 1.0. The per-index setter
  // works the same way, 3.0 x 0.5 = 1.5.
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(j), AL_PITCH), 1.0f);
  TAV_SetPitchSource(j, 3.0f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(j), AL_PITCH), 1.5f);
  // The global pitch is kept within 0..2, so 5 becomes 2 and -1 becomes 0.
  TAV_SetPitch(5.0f);
  EXPECT_FLOAT_EQ(tav_sound_pitch, 2.0f);
  TAV_SetPitch(-1.0f);
  EXPECT_FLOAT_EQ(tav_sound_pitch, 0.0f);

  TAV_SetRollOffFactor(s, 3.0f);
  EXPECT_FLOAT_EQ(TAV_GetRollOffFactor(s), 3.0f);
  TAV_SetSoundReferenceDistance(s, 7.0f);
  EXPECT_FLOAT_EQ(s.reference_distance, 7.0f);
  // The sound still reports its own 1.5, because the global pitch changed the sources and not the
  // sound.
  EXPECT_FLOAT_EQ(TAV_GetPitch(s), 1.5f);
  TAV_FreeSound(s);
  TAV_FreeSound(t);
}

TEST_F(SoundTest, SettersOnASoundWithoutDataOnlyStore) {
  TAV_Sound none = TAV_LoadSound((Dir() + "missing.wav").c_str(), 1.5f, 3.0f);
  EXPECT_EQ(none.buffers[0], 0u);
  // The volume of 1.5 was stored as 1.0, and the reference distance as given. Without a buffer the
  // setters only change fields, and play is refused.
  EXPECT_FLOAT_EQ(none.volume, 1.0f);
  EXPECT_FLOAT_EQ(none.gain, 1.0f);
  EXPECT_FLOAT_EQ(none.reference_distance, 3.0f);
  EXPECT_FALSE(none.loop);
  EXPECT_FLOAT_EQ(none.pitch, 1.0f);
  EXPECT_EQ(none.source, -1);
  TAV_SetPitch(none, 0.7f);
  EXPECT_FLOAT_EQ(none.pitch, 0.7f);
  TAV_LoopSound(none);
  EXPECT_TRUE(none.loop);
  EXPECT_EQ(TAV_PlaySound(none), -1);
  TAV_FreeSound(none);  // nothing to free

  // A failed play's index reaches nothing.
  float pos[3] = {0, 0, 0};
  TAV_StopSoundSource(-1);
  TAV_PauseSoundSource(-1);
  TAV_UnPauseSoundSource(-1);
  TAV_LoopSoundSource(-1);
  TAV_FreeSoundSource(-1);
  TAV_UpdateSoundSource(-1, pos);
  TAV_SetSoundSourceOffset(-1, 10);
  EXPECT_EQ(TAV_GetSoundSourceOffset(-1), -1);
  EXPECT_EQ(TAV_GetSoundSourceEndOffset(-1), -1);
  EXPECT_EQ(TAV_GetVolumeSource(-1), 0.0f);
  EXPECT_FALSE(TAV_StoreVolumeSource(-1));
  // Index 24 is one past the pool of 24, so it is refused like -1.
  EXPECT_FALSE(TAV_ReStoreVolumeSource(24));
}

TEST_F(SoundTest, SoundSwitchOffStartsNothing) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  // With sound switched off a play answers -1. Switched on again, the same sound plays.
  TAV_SoundOnOff(false);
  EXPECT_EQ(TAV_PlaySound(s), -1);
  TAV_SoundOnOff(true);
  EXPECT_GE(TAV_PlaySound(s), 0);
  TAV_FreeSound(s);
}

TEST_F(SoundTest, NonPositionalPlayLeavesListenerAtOrigin) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(s, true);
  alListener3f(AL_POSITION, 5.0f, 6.0f, 7.0f);
  float pos[3] = {10, 0, 0};
  int i = TAV_PlaySound(s, pos);
  ASSERT_GE(i, 0);
  // A play with a position places the source in the world. One without is made relative to the
  // listener with rolloff 0, and it moves the listener, set to 5 6 7 above, back to the origin.
  EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_RELATIVE), AL_FALSE);
  int j = TAV_PlaySound(s);
  ASSERT_GE(j, 0);
  EXPECT_FALSE(TAV_SoundGet2dMode());
  EXPECT_EQ(SourceInt(PoolId(j), AL_SOURCE_RELATIVE), AL_TRUE);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(j), AL_ROLLOFF_FACTOR), 0.0f);
  ALfloat lp[3] = {-1, -1, -1};
  alGetListenerfv(AL_POSITION, lp);
  EXPECT_EQ(lp[0], 0.0f);
  EXPECT_EQ(lp[1], 0.0f);
  EXPECT_EQ(lp[2], 0.0f);

  // In 2-D mode positions are ignored.
  TAV_SoundSet2dMode(true);
  EXPECT_TRUE(TAV_SoundGet2dMode());
  // In 2-D mode the update leaves the relative source at 0. Once 2-D is off, updating the sound
  // moves entry i to 4, and the per-index update then moves it to 10.
  TAV_UpdateSound(s, pos);
  ALfloat sp[3] = {-1, -1, -1};
  alGetSourcefv(PoolId(j), AL_POSITION, sp);
  EXPECT_EQ(sp[0], 0.0f);
  TAV_SoundSet2dMode(false);
  float moved[3] = {4, 5, 6};
  TAV_UpdateSound(s, moved);
  alGetSourcefv(PoolId(i), AL_POSITION, sp);
  EXPECT_EQ(sp[0], 4.0f);
  TAV_UpdateSoundSource(i, pos);
  alGetSourcefv(PoolId(i), AL_POSITION, sp);
  EXPECT_EQ(sp[0], 10.0f);
  TAV_FreeSound(s);
}

TEST_F(SoundTest, ListenerUpdateNeedsAGlContext) {
  alListener3f(AL_POSITION, 1.0f, 2.0f, 3.0f);
  float pos[3] = {9, 9, 9};
  TAV_UpdateListener(pos);  // no GL context is current in this program
  ALfloat lp[3];
  alGetListenerfv(AL_POSITION, lp);
  // The position set before the call is untouched.
  EXPECT_EQ(lp[0], 1.0f);
  EXPECT_EQ(lp[2], 3.0f);
}

TEST_F(SoundTest, FreeSoundClearsTheSoundAndThePool) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(s, true);
  TAV_Sound copy = s;
  EXPECT_EQ(copy.buffers[0], s.buffers[0]);
  int a = TAV_PlaySound(copy);
  int b = TAV_PlaySound(s);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  unsigned oldBuffer = s.buffers[0];
  // The copy shares the buffer name, so freeing s also clears the entry played through the copy.
  // Both entries lose their source and sound, and the AL buffer is deleted.
  TAV_FreeSound(s);
  EXPECT_EQ(s.buffers[0], 0u);
  for (int i : {a, b}) {
    EXPECT_EQ(tav_sound_source[i].id, 0u);
    EXPECT_EQ(tav_sound_source[i].sound, nullptr);
  }
  EXPECT_FALSE(alIsBuffer(oldBuffer));
  // With its buffer gone, s can no longer play.
  EXPECT_EQ(TAV_PlaySound(s), -1);
  TAV_FreeSound(s);  // a second free does nothing

  // A new sound may get the old buffer name; the freed sound's entries reach none of its sources.
  TAV_Sound t = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(t, true);
  int c = TAV_PlaySound(t);
  ASSERT_GE(c, 0);
  // Stopping and freeing the emptied s leaves the new sound t playing with its buffer intact, even
  // if t holds the old buffer name.
  TAV_StopSound(s);
  TAV_FreeSound(s);
  EXPECT_EQ(SourceInt(PoolId(c), AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_TRUE(alIsBuffer(t.buffers[0]));
  // Entries cleared by the free are renewed by later plays.
  int d = TAV_PlaySound(t);
  EXPECT_GE(d, 0);
  EXPECT_NE(PoolId(d), 0u);
  TAV_FreeSound(t);
}

TEST_F(SoundTest, PerIndexOperations) {
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(s, true);
  int i = TAV_PlaySound(s);
  ASSERT_GE(i, 0);
  EXPECT_EQ(TAV_GetSoundSourceEndOffset(i), 44100);  // 22050 mono 16-bit frames
  EXPECT_EQ(SourceInt(PoolId(i), AL_LOOPING), AL_TRUE);
  // Without a flag the call toggles looping; with true it sets it.
  TAV_LoopSoundSource(i);
  EXPECT_EQ(SourceInt(PoolId(i), AL_LOOPING), AL_FALSE);
  TAV_LoopSoundSource(i, true);
  EXPECT_EQ(SourceInt(PoolId(i), AL_LOOPING), AL_TRUE);
  TAV_PauseSoundSource(i);
  // The offset is set while paused and read back unchanged before playback resumes.
  TAV_SetSoundSourceOffset(i, 64);
  EXPECT_EQ(TAV_GetSoundSourceOffset(i), 64);
  TAV_UnPauseSoundSource(i);
  EXPECT_EQ(SourceInt(PoolId(i), AL_SOURCE_STATE), AL_PLAYING);
  TAV_SetRollOffFactorSource(i, 2.5f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_ROLLOFF_FACTOR), 2.5f);
  TAV_SetSoundSourceReferenceDistance(i, 4.0f);
  EXPECT_FLOAT_EQ(SourceFloat(PoolId(i), AL_REFERENCE_DISTANCE), 4.0f);
  // Freeing the index deletes its source, so its offset answers -1. The next play takes the same
  // entry and gives it a new source.
  TAV_FreeSoundSource(i);
  EXPECT_EQ(PoolId(i), 0u);
  EXPECT_EQ(TAV_GetSoundSourceOffset(i), -1);
  EXPECT_EQ(TAV_PlaySound(s), i);  // renewed
  EXPECT_NE(PoolId(i), 0u);
  TAV_FreeSound(s);
}

// ---- Decoding. ----
struct WavCase {
  const char* name;
  WavSpec spec;
  ALint channels, bits;  // 0: rejected
  const char* message;   // printed by the file reader on rejection
};

std::vector<WavCase> WavCases() {
  std::vector<WavCase> cases;
  // Each add copies w as it stands, so cases build on the one before. For example, stereo8 keeps
  // the 8 bits set for mono8, and w is reset to the default before unrelated changes.
  auto add = [&cases](const char* name, WavSpec w, ALint ch, ALint bits, const char* msg) {
    cases.push_back({name, w, ch, bits, msg});
  };
  WavSpec w;
  add("mono16", w, 1, 16, nullptr);
  w.bits = 8;
  add("mono8", w, 1, 8, nullptr);
  w.channels = 2;
  add("stereo8", w, 2, 8, nullptr);
  w.bits = 16;
  add("stereo16", w, 2, 16, nullptr);
  w = WavSpec();
  w.chunks_before = {"LIST", "fact"};
  add("extra chunks", w, 1, 16, nullptr);
  w = WavSpec();
  w.fmt_extra = 2;
  add("format chunk of 18", w, 1, 16, nullptr);
  // A 19-byte format chunk is odd, so a pad byte follows it before the next chunk.
  w.fmt_extra = 3;
  add("format chunk of 19 and its pad byte", w, 1, 16, nullptr);
  w = WavSpec();
  w.chunks_before = {"LIST"};
  w.fmt_extra = 1;
  add("odd format and odd metadata chunks", w, 1, 16, nullptr);
  w = WavSpec();
  // Ten chunks ahead of data put it eleventh, past the reader's limit. Nine put it tenth, which
  // loads.
  w.chunks_before.assign(10, "junk");
  add("data as eleventh chunk", w, 0, 0, "\nToo manu chunks");
  w.chunks_before.assign(9, "junk");
  add("data as tenth chunk", w, 1, 16, nullptr);
  w = WavSpec();
  w.bits = 24;
  add("24-bit", w, 0, 0, "\nBad wav bits per sample");
  w = WavSpec();
  w.format_tag = 3;
  add("float", w, 0, 0, "\n Bad wav wFormatTag");
  w = WavSpec();
  // The test applies a fmt_extra of -4 itself, by rewriting the chunk size to 12.
  w.fmt_extra = -4;
  add("format chunk of 12", w, 0, 0, "\nBad fmt format");
  w = WavSpec();
  w.data_size_override = 1 << 30;
  add("data larger than the file", w, 0, 0, "\nCan't read buffer.");
  w = WavSpec();
  w.channels = 3;
  add("three channels", w, 0, 0, "");
  return cases;
}

TEST_F(SoundTest, WavTable) {
  for (const WavCase& c : WavCases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = MakeWav(c.spec);
    if (c.spec.fmt_extra < 0) {
      // A format chunk that claims fewer than 16 bytes.
      uint32_t n = 16 + c.spec.fmt_extra;
      // The format chunk's size field sits at byte 16, after RIFF, the file size, WAVE and the fmt
      // tag, so 16 + (-4) writes 12.
      std::memcpy(&bytes[16], &n, 4);
    }
    std::string path = Write("case.wav", bytes);
    void* data = nullptr;
    int size = 0, freq = 0, format = 0;
    // The file reader's output is captured so its rejection message can be compared exactly. The
    // memory reader must print nothing, in every case.
    testing::internal::CaptureStdout();
    bool ok = TAV_LoadWaveFile(path.c_str(), data, &size, &freq, &format);
    std::string out = testing::internal::GetCapturedStdout();
    TAV_MemResource res = Mem(bytes);
    void* mdata = nullptr;
    int msize = 0, mfreq = 0, mformat = 0;
    testing::internal::CaptureStdout();
    bool mok = TAV_LoadWaveFromMem(res, mdata, &msize, &mfreq, &mformat);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the memory reader is silent
    // Both readers, and both sound loaders, must agree on accepting or refusing.
    EXPECT_EQ(ok, c.channels != 0);
    EXPECT_EQ(mok, ok);
    TAV_Sound s = TAV_LoadSound(path.c_str());
    TAV_Sound m = TAV_LoadSoundFromMem(res);
    if (c.channels == 0) {
      EXPECT_EQ(out, c.message);
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(mdata, nullptr);
      EXPECT_EQ(s.buffers[0], 0u);
      EXPECT_EQ(m.buffers[0], 0u);
      continue;
    }
    // The decoded samples must equal the PCM the spec encodes, byte for byte, from file and from
    // memory alike.
    std::vector<uint8_t> pcm = tavtest::WavPcm(c.spec);
    ASSERT_EQ(size, static_cast<int>(pcm.size()));
    EXPECT_EQ(msize, size);
    EXPECT_EQ(freq, 22050);
    EXPECT_EQ(mformat, format);
    EXPECT_EQ(std::memcmp(data, pcm.data(), pcm.size()), 0);
    EXPECT_EQ(std::memcmp(mdata, pcm.data(), pcm.size()), 0);
    delete[] static_cast<char*>(data);
    delete[] static_cast<char*>(mdata);
    // The AL buffers from file and from memory both carry the spec's channels and bits, 22050 Hz
    // and the decoded size.
    for (TAV_Sound* snd : {&s, &m}) {
      ASSERT_NE(snd->buffers[0], 0u);
      EXPECT_EQ(BufferInt(snd->buffers[0], AL_CHANNELS), c.channels);
      EXPECT_EQ(BufferInt(snd->buffers[0], AL_BITS), c.bits);
      EXPECT_EQ(BufferInt(snd->buffers[0], AL_FREQUENCY), 22050);
      EXPECT_EQ(BufferInt(snd->buffers[0], AL_SIZE), size);
      TAV_FreeSound(*snd);
    }
  }
}

TEST_F(SoundTest, WavHeaderFaults) {
  std::vector<uint8_t> good = MonoWav();
  // With the default 16-byte format chunk, 30 bytes end inside the header. 40 bytes hold the 12
  // RIFF bytes, the 24-byte format chunk and only half of the data chunk's 8-byte header.
  struct { const char* name; std::vector<uint8_t> bytes; const char* message; } table[] = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 30),
       "Header missing. May be format is not OK!\n"},
      {"no chunk header", std::vector<uint8_t>(good.begin(), good.begin() + 40),
       "\n I just can't read data. Sorry!"},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 1), "\nCan't read buffer."},
  };
  for (auto& row : table) {
    SCOPED_TRACE(row.name);
    std::string path = Write("fault.wav", row.bytes);
    void* data = nullptr;
    int size = 0, freq = 0, format = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(TAV_LoadWaveFile(path.c_str(), data, &size, &freq, &format));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.message);
    TAV_MemResource res = Mem(row.bytes);
    EXPECT_FALSE(TAV_LoadWaveFromMem(res, data, &size, &freq, &format));
  }
  std::vector<uint8_t> bad = good;
  // Only the R of RIFF is changed, so the RIFF check alone refuses the file.
  bad[0] = 'X';
  std::string path = Write("riff.wav", bad);
  void* data = nullptr;
  int size = 0, freq = 0, format = 0;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(TAV_LoadWaveFile(path.c_str(), data, &size, &freq, &format));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nBad RIFF format. I am not cool enough to support everything"
            "\nyou provide us with! Give me a good file.");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(TAV_LoadWaveFile((Dir() + "none.wav").c_str(), data, &size, &freq, &format));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open wav file.");
  // The memory reader refuses a default-constructed resource.
  TAV_MemResource empty;
  EXPECT_FALSE(TAV_LoadWaveFromMem(empty, data, &size, &freq, &format));
}

TEST_F(SoundTest, KindIsFoundByContentNotName) {
  std::vector<uint8_t> ogg = MakeOgg(1, 22050, 4000);
  ASSERT_FALSE(ogg.empty());
  std::vector<uint8_t> wav = MonoWav();
  // A bare 12-byte RIFF/WAVE header gets no kind. Four bytes starting with a lowercase ogg count
  // as Ogg, though they do not load. The three bytes Ogg get no kind.
  std::vector<uint8_t> riff12 = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::vector<uint8_t> lower = {'o', 'g', 'g', 'x'};
  std::vector<uint8_t> three = {'O', 'g', 'g'};
  // Kind 1 is Ogg, 0 is WAV and -1 is none. Each name's extension is the opposite of its content,
  // to show that names are ignored.
  struct { const char* name; const std::vector<uint8_t>* bytes; int kind; bool loads; } table[] = {
      {"ogg.wav", &ogg, 1, true},      {"wav.ogg", &wav, 0, true},
      {"riff12.wav", &riff12, -1, false}, {"lower.ogg", &lower, 1, false},
      {"three.ogg", &three, -1, false},
  };
  for (auto& row : table) {
    SCOPED_TRACE(row.name);
    std::string path = Write(row.name, *row.bytes);
    EXPECT_EQ(TAV_GetFileSoundFormat(path.c_str()), row.kind);
    EXPECT_EQ(TAV_GetMemSoundFormat(Mem(*row.bytes)), row.kind);
    TAV_Sound s = TAV_LoadSound(path.c_str());
    EXPECT_EQ(s.buffers[0] != 0, row.loads);
    TAV_FreeSound(s);
    TAV_Sound m = TAV_LoadSoundFromMem(Mem(*row.bytes));
    EXPECT_EQ(m.buffers[0] != 0, row.loads);
    TAV_FreeSound(m);
  }
  EXPECT_EQ(TAV_GetFileSoundFormat((Dir() + "missing").c_str()), -1);
  EXPECT_EQ(TAV_GetMemSoundFormat(TAV_MemResource()), -1);
}

TEST_F(SoundTest, OggFromFileAndMemoryGiveTheSameSamples) {
  // Six channels come out as two: the decoder mixes down to stereo.
  struct { int channels, frames; ALint outChannels; } table[] = {{1, 5000, 1}, {2, 7000, 2}, {6, 3000, 2}};
  for (auto& row : table) {
    SCOPED_TRACE(row.channels);
    std::vector<uint8_t> ogg = MakeOgg(row.channels, 44100, row.frames);
    ASSERT_FALSE(ogg.empty());
    std::string path = Write("tone.ogg", ogg);
    std::vector<char> fromFile, fromMem;
    int ff = 0, fr = 0, mf = 0, mr = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(LoadOGG(fromFile, ff, fr, f));  // closes f
    ASSERT_TRUE(LoadOGGFromMem(Mem(ogg), fromMem, mf, mr));
    EXPECT_EQ(fromFile, fromMem);
    EXPECT_EQ(ff, row.outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
    EXPECT_EQ(mf, ff);
    EXPECT_EQ(fr, 44100);
    // Output is 16-bit, so the size is frames x output channels x 2; the six-channel case gives
    // 3000 x 2 x 2 = 12000.
    EXPECT_EQ(fromFile.size(), static_cast<size_t>(row.frames) * row.outChannels * 2);
    // The tone is really there, and a down-mix does not clip.
    int16_t peak = 0;
    // Samples are little-endian 16-bit. A peak over 8000 shows the tone is present, and one under
    // 32767 shows the mix-down did not clip.
    for (size_t k = 0; k + 1 < fromFile.size(); k += 2) {
      int16_t v = static_cast<int16_t>(static_cast<uint8_t>(fromFile[k]) |
                                       (static_cast<uint8_t>(fromFile[k + 1]) << 8));
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    }
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
    TAV_Sound s = TAV_LoadSound(path.c_str());
    ASSERT_NE(s.buffers[0], 0u);
    EXPECT_EQ(BufferInt(s.buffers[0], AL_CHANNELS), row.outChannels);
    EXPECT_EQ(BufferInt(s.buffers[0], AL_BITS), 16);
    EXPECT_EQ(BufferInt(s.buffers[0], AL_SIZE), static_cast<ALint>(fromFile.size()));
    TAV_FreeSound(s);
  }
  // A damaged stream fails in the decoder.
  std::vector<uint8_t> ogg = MakeOgg(1, 22050, 4000);
  // Cut to 60 bytes, the stream cannot be decoded from memory or from file.
  ogg.resize(60);
  std::vector<char> pcm;
  int fmt = 0, rate = 0;
  EXPECT_FALSE(LoadOGGFromMem(Mem(ogg), pcm, fmt, rate));
  FILE* f = std::fopen(Write("cut.ogg", ogg).c_str(), "rb");
  EXPECT_FALSE(LoadOGG(pcm, fmt, rate, f));  // closes f
}

TEST_F(SoundTest, MemoryReaderClampsSeeks) {
  std::vector<uint8_t> bytes(100, 7);
  TAV_MemResource r = Mem(bytes);
  // On a 100-byte buffer every seek lands within 0..100. SEEK_CUR counts from the row before, so
  // after 20 a -50 clamps to 0 and 200 clamps to 100. INT64_MAX from 100 and INT64_MIN from the
  // end clamp without wrapping.
  struct { int64_t offset; int whence; size_t at; } table[] = {
      {10, SEEK_SET, 10}, {-5, SEEK_SET, 0},  {500, SEEK_SET, 100}, {20, SEEK_SET, 20},
      {-50, SEEK_CUR, 0}, {30, SEEK_CUR, 30}, {200, SEEK_CUR, 100}, {0, SEEK_END, 100},
      {-10, SEEK_END, 90}, {-500, SEEK_END, 0}, {5, SEEK_END, 100},
      {INT64_MAX, SEEK_CUR, 100}, {INT64_MIN, SEEK_END, 0},
  };
  for (auto& row : table) {
    EXPECT_EQ(VorbisSeek(&r, row.offset, row.whence), 0);
    EXPECT_EQ(static_cast<size_t>(VorbisTell(&r)), row.at) << row.offset << " " << row.whence;
  }
  testing::internal::CaptureStdout();
  // An unknown whence answers -1, prints its message and leaves the position at 0 from the last
  // row.
  EXPECT_EQ(VorbisSeek(&r, 0, 9), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** ERROR *** Unknown seek command in VorbisSeek\n");
  EXPECT_EQ(VorbisTell(&r), 0);
  char buf[16];
  VorbisSeek(&r, 95, SEEK_SET);
  // From 95, sixteen bytes are asked for (4 x 4) and the answer is 5, the bytes left up to 100. At
  // the end a read answers 0.
  EXPECT_EQ(VorbisRead(buf, 4, 4, &r), 5u);
  EXPECT_EQ(VorbisRead(buf, 1, 16, &r), 0u);
  EXPECT_EQ(VorbisClose(&r), 1);
}

TEST_F(SoundTest, ZipLoadSource) {
  std::vector<uint8_t> wav = MonoWav();
  std::string zipPath = Dir() + "sounds.zip";
  // Builds a zip holding the small WAV, deflated, under sfx/a.wav.
  zipFile z = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(zipOpenNewFileInZip(z, "sfx/a.wav", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION),
            ZIP_OK);
  zipWriteInFileInZip(z, wav.data(), static_cast<unsigned>(wav.size()));
  zipCloseFileInZip(z);
  zipClose(z, nullptr);
  ASSERT_TRUE(TAV_ZipOpenArchive(zipPath.c_str()));
  // Load type 1 reads names from the open archive: a.wav exists and loads with the given volume,
  // and b.wav does not. Type 2 finds neither, and type 0 goes back to the file system.
  TAV_SoundSetLoadType(1);
  EXPECT_EQ(TAV_SoundGetLoadType(), 1);
  EXPECT_TRUE(TAV_SoundExistFile("sfx/a.wav"));
  EXPECT_FALSE(TAV_SoundExistFile("sfx/b.wav"));
  TAV_Sound s = TAV_LoadSound("sfx/a.wav", 0.5f, 2.0f);
  ASSERT_NE(s.buffers[0], 0u);
  EXPECT_EQ(BufferInt(s.buffers[0], AL_SIZE), 128);  // 64 mono 16-bit frames
  EXPECT_FLOAT_EQ(s.gain, 0.5f);
  TAV_FreeSound(s);
  TAV_Sound none = TAV_LoadSound("sfx/b.wav");
  EXPECT_EQ(none.buffers[0], 0u);
  TAV_SoundSetLoadType(2);
  EXPECT_FALSE(TAV_SoundExistFile("sfx/a.wav"));
  EXPECT_EQ(TAV_LoadSound("sfx/a.wav").buffers[0], 0u);
  TAV_SoundSetLoadType(0);
  EXPECT_TRUE(TAV_SoundExistFile(wav_.c_str()));
  TAV_ZipCloseArchive();
}

// ---- Reverb. ----
TEST_F(SoundTest, EfxSwitchOffDoesNothing) {
  ASSERT_TRUE(tav_sound_isEFX);
  TAV_EAX_SetFilter(false);
  EXPECT_FALSE(TAV_EAX_GetFilter());
  unsigned slot = 0, effect = 0;
  // With the filter off, no slot or effect is made and properties are not set, even though EFX is
  // available.
  EXPECT_FALSE(TAV_EAX_CreateEffectSlot(&slot));
  EXPECT_FALSE(TAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB));
  EFXEAXREVERBPROPERTIES p = EFX_REVERB_PRESET_GENERIC;
  EXPECT_FALSE(TAV_EAX_SetReverbProperties(&p, effect));
  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  // alGetError clears any pending error, so the check after play sees only errors raised by play
  // itself.
  alGetError();
  EXPECT_GE(TAV_PlaySound(s), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  TAV_FreeSound(s);
}

TEST_F(SoundTest, EfxReverbOn) {
  TAV_EAX_SetFilter(true);
  EXPECT_TRUE(TAV_EAX_GetFilter());
  // A null handle pointer and an unknown effect type are both refused.
  EXPECT_FALSE(TAV_EAX_CreateEffect(nullptr, AL_EFFECT_EAXREVERB));
  unsigned bad = 0;
  EXPECT_FALSE(TAV_EAX_CreateEffect(&bad, 0x7777));
  unsigned effect = 0, slot = 0, own = 0;
  ASSERT_TRUE(TAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB));
  EXPECT_FALSE(TAV_EAX_SetReverbProperties(nullptr, effect));
  EFXEAXREVERBPROPERTIES p = EFX_REVERB_PRESET_GENERIC;
  p.flDecayTime = 2.5f;
  p.flLateReverbPan[1] = 0.25f;
  ASSERT_TRUE(TAV_EAX_SetReverbProperties(&p, effect));
  ALfloat v = 0;
  tav_efx::alGetEffectf(effect, AL_EAXREVERB_DECAY_TIME, &v);
  EXPECT_FLOAT_EQ(v, 2.5f);
  ALfloat pan[3] = {0, 0, 0};
  tav_efx::alGetEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, pan);
  EXPECT_FLOAT_EQ(pan[1], 0.25f);
  ALint limit = -1;
  // Fields left unchanged on p keep the preset's values, as this HF limit flag shows.
  tav_efx::alGetEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, &limit);
  EXPECT_EQ(limit, 1);

  ASSERT_TRUE(TAV_EAX_CreateEffectSlot(&slot));
  ASSERT_TRUE(TAV_EAX_CreateEffectSlot(&own));
  // Errors are cleared before each block, so the checks after it see only that block's calls.
  alGetError();
  TAV_EAX_SetEffectSlot(slot, effect);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  TAV_Sound s = TAV_LoadSound(wav_.c_str());
  TAV_LoopSound(s, true);
  int i = TAV_PlaySound(s);
  alGetError();
  // The sound keeps its own slot and the playing entry is routed to slot. Then the global effect
  // is set to slot as well.
  TAV_EAX_SetEffectSound(s, own);
  EXPECT_EQ(s.effect_slot, own);
  TAV_EAX_SetEffectSoundSource(i, slot);
  TAV_EAX_SetGlobalEffect(slot);
  EXPECT_EQ(tav_sound_eax_global_effect, slot);
  EXPECT_GE(TAV_PlaySound(s), 0);  // routed to the global slot, not its own
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  TAV_FreeSound(s);
  // The global effect is cleared before its slot is freed. Deleting a slot or effect sets the
  // handle to 0.
  TAV_EAX_SetGlobalEffect(0);
  TAV_EAX_FreeEffectSlot(slot);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  TAV_EAX_DeleteEffectSlot(&slot);
  TAV_EAX_DeleteEffectSlot(&own);
  EXPECT_EQ(slot, 0u);
  TAV_EAX_DeleteEffect(&effect);
  EXPECT_EQ(effect, 0u);
}

TEST(SoundReverb, ConvertsEaxRecord) {
  EAXREVERBPROPERTIES in{};
  in.ulEnvironment = 3;
  in.lRoom = -1000;
  in.flDecayTime = 1.5f;
  in.flDecayHFRatio = 0.6f;
  in.flDecayLFRatio = 0.9f;
  in.flReflectionsDelay = 0.02f;
  in.vReflectionsPan = {0.1f, 0.2f, 0.3f};
  in.flReverbDelay = 0.04f;
  in.vReverbPan = {0.5f, 0.5f, 0.5f};
  in.flEchoTime = 0.25f;
  in.flEchoDepth = 0.1f;
  in.flModulationTime = 0.3f;
  in.flModulationDepth = 0.2f;
  in.flAirAbsorptionHF = -5.0f;
  in.flHFReference = 5000.0f;
  in.flLFReference = 250.0f;
  in.flRoomRolloffFactor = 0.5f;
  EFXEAXREVERBPROPERTIES out;
  // Filling out with 0x55 bytes first means any field the converter leaves unwritten fails its
  // check instead of passing as zero.
  std::memset(&out, 0x55, sizeof out);
  TAV_EAX_ConvertReverbParameters(&in, &out);
  // Density, diffusion and the gains come out as 1.0 whatever the input. Times, ratios, delays,
  // references and rolloff are copied across.
  EXPECT_EQ(out.flDensity, 1.0f);
  EXPECT_EQ(out.flDiffusion, 1.0f);
  EXPECT_EQ(out.flGain, 1.0f);
  EXPECT_EQ(out.flGainHF, 1.0f);
  EXPECT_EQ(out.flGainLF, 1.0f);
  EXPECT_EQ(out.flDecayTime, 1.5f);
  EXPECT_EQ(out.flDecayHFRatio, 0.6f);
  EXPECT_EQ(out.flDecayLFRatio, 0.9f);
  EXPECT_EQ(out.flReflectionsGain, 1.0f);
  EXPECT_EQ(out.flReflectionsDelay, 0.02f);
  EXPECT_EQ(out.flReflectionsPan[2], 0.3f);
  EXPECT_EQ(out.flLateReverbGain, 1.0f);
  EXPECT_EQ(out.flLateReverbDelay, 0.04f);
  EXPECT_EQ(out.flLateReverbPan[0], 0.0f);
  EXPECT_EQ(out.flEchoTime, 0.25f);
  EXPECT_EQ(out.flModulationDepth, 0.2f);
  EXPECT_EQ(out.flAirAbsorptionGainHF, -5.0f);
  EXPECT_EQ(out.flHFReference, 5000.0f);
  EXPECT_EQ(out.flLFReference, 250.0f);
  EXPECT_EQ(out.flRoomRolloffFactor, 0.5f);
  EXPECT_EQ(out.iDecayHFLimit, 0);
}

// ---- A loopback device rendered by the test: sounds finish and streams run without waiting. ----
class LoopbackSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loopback functions are looked up by name because they are an OpenAL Soft extension. The
    // device renders only when the test asks.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(render_, nullptr);
    ALCdevice* dev = open(nullptr);
    ASSERT_NE(dev, nullptr);
    // Stereo 16-bit at 22050 Hz, matching the buffer Render hands over: two int16 values per
    // frame.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT, ALC_FREQUENCY, 22050, 0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    ASSERT_NE(ctx, nullptr);
    alcMakeContextCurrent(ctx);
    // The device, context, EFX flag and init flag are set directly in the module's globals. A pool
    // of four entries is then built on this context.
    tav_sound_Device = dev;
    tav_sound_Context = ctx;
    tav_sound_isEFX = TAV_ALFWIsEFXSupported();
    tav_sound_init = true;
    ASSERT_EQ(TAV_InitSoundSource(4), 4);
  }
  void TearDown() override { TAV_CloseSound(); }
  // Mixes the given number of frames at once, advancing every playing source by that much. The
  // samples are thrown away.
  void Render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    render_(tav_sound_Device, out.data(), frames);
  }
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
};

TEST_F(LoopbackSoundTest, AFinishedSoundFreesItsEntry) {
  // 100 frames at 22050 Hz end well inside the 4096 rendered below, while the looped sound never
  // ends.
  std::string path = Write("short.wav", MonoWav(100));
  TAV_Sound s = TAV_LoadSound(path.c_str());
  TAV_Sound looped = TAV_LoadSound(path.c_str());
  TAV_LoopSound(looped, true);
  ASSERT_EQ(TAV_PlaySound(s), 0);
  ASSERT_EQ(TAV_PlaySound(looped), 1);
  EXPECT_EQ(TAV_PlaySound(s), 2);  // entry 0 still plays
  Render(4096);
  EXPECT_EQ(SourceInt(PoolId(0), AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(tav_sound_source[0].sound, &s);  // remembered until reused
  // Both finished plays of s, entries 0 and 2, are taken again, then the free entry 3. All four
  // then hold the looped sound, and the next play is refused.
  EXPECT_EQ(TAV_PlaySound(looped), 0);
  EXPECT_EQ(TAV_PlaySound(looped), 2);
  EXPECT_EQ(TAV_PlaySound(looped), 3);
  EXPECT_EQ(TAV_PlaySound(looped), -1);
  TAV_FreeSound(s);
  TAV_FreeSound(looped);
}

TEST_F(LoopbackSoundTest, StreamRunsToItsEnd) {
  const int frames = 22050 * 2;  // two seconds of stereo: several chunks of 32768 bytes
  std::string path = Write("stream.ogg", MakeOgg(2, 22050, frames));
  {
    TAV_Sound s;
    ASSERT_TRUE(TAV_OpenStreamSound(s, path.c_str(), 0.5f, 1.0f));
    // Opening reserves the first free entry for the stream and points it at s.
    EXPECT_EQ(s.source, 0);
    EXPECT_EQ(tav_sound_source[0].reserved, 1);
    EXPECT_EQ(tav_sound_source[0].sound, &s);
    EXPECT_EQ(s.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(TAV_GetStreamSoundBufferSize(s), 32768);
    EXPECT_EQ(TAV_GetFreeSoundSource(), 1);  // the reserved entry is never handed out

    // A copy of a stream is a sound without data: the decoder is not shared.
    TAV_Sound copy = s;
    EXPECT_EQ(copy.buffers[0], 0u);
    EXPECT_EQ(copy.stream, nullptr);
    EXPECT_EQ(copy.source, -1);

    EXPECT_EQ(TAV_PlaySound(s), 0);
    // A play queues both stream buffers on the reserved entry.
    EXPECT_EQ(SourceInt(PoolId(0), AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(PoolId(0), AL_SOURCE_STATE), AL_PLAYING);
    // Playing again while it plays starts the decoder over.
    Render(1000);
    ogg_int64_t before = ov_pcm_tell(s.stream);
    EXPECT_GT(before, 0);
    EXPECT_EQ(TAV_PlaySound(s), 0);
    EXPECT_EQ(ov_pcm_tell(s.stream), 0);

    int updates = 0;
    // Updates run with 4096 frames rendered between them until the stream reports its end. The
    // 1000 cap stops a stream that never ends from hanging the test.
    while (TAV_UpdateStreamSound(s) && updates < 1000) {
      ++updates;
      Render(4096);
    }
    EXPECT_LT(updates, 1000);
    // The decoder stopped exactly at the last of the 44100 frames.
    EXPECT_EQ(ov_pcm_tell(s.stream), frames);
    // Refills that brought nothing were not queued: the queue drains to nothing.
    for (int k = 0; k < 20 && SourceInt(PoolId(0), AL_SOURCE_STATE) == AL_PLAYING; ++k) {
      Render(8192);
      TAV_UpdateStreamSound(s);
    }
    EXPECT_EQ(SourceInt(PoolId(0), AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(SourceInt(PoolId(0), AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_FALSE(TAV_UpdateStreamSound(s));
  }
  // Leaving scope released the stream and its entry.
  EXPECT_EQ(tav_sound_source[0].reserved, 0);
  EXPECT_EQ(tav_sound_source[0].sound, nullptr);
}

TEST_F(LoopbackSoundTest, ShortStreamFillsOneBuffer) {
  std::string path = Write("short.ogg", MakeOgg(1, 22050, 2000));  // 4000 bytes
  TAV_Sound s;
  ASSERT_TRUE(TAV_OpenStreamSound(s, path.c_str()));
  EXPECT_EQ(s.format, AL_FORMAT_MONO16);
  // Opening makes two buffers, but 4000 bytes fit in the first, so only that one is queued.
  unsigned b0 = s.buffers[0], b1 = s.buffers[1];
  EXPECT_NE(b0, 0u);
  EXPECT_NE(b1, 0u);
  TAV_PlayBackStreamSound(s);
  EXPECT_EQ(SourceInt(PoolId(s.source), AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(BufferInt(b0, AL_SIZE), 4000);
  // Its only buffer still plays: the stream is going on, not run out.
  EXPECT_TRUE(TAV_UpdateStreamSound(s));
  TAV_PauseSound(s);
  EXPECT_EQ(SourceInt(PoolId(s.source), AL_SOURCE_STATE), AL_PAUSED);
  TAV_UpdateStreamSound(s);  // a paused stream stays paused
  EXPECT_EQ(SourceInt(PoolId(s.source), AL_SOURCE_STATE), AL_PAUSED);
  TAV_UnPauseSound(s);
  TAV_StopSound(s);  // streams are stopped by releasing them
  EXPECT_EQ(SourceInt(PoolId(s.source), AL_SOURCE_STATE), AL_PLAYING);
  // A negative buffer size is ignored and 32768 stays.
  TAV_SetStreamSoundBufferSize(s, -5);
  EXPECT_EQ(TAV_GetStreamSoundBufferSize(s), 32768);
  TAV_FreeSound(s);  // takes the buffers off the source before deleting them
  EXPECT_EQ(s.buffers[0], 0u);
  EXPECT_FALSE(alIsBuffer(b0));
  EXPECT_FALSE(alIsBuffer(b1));
  EXPECT_EQ(TAV_PlaySound(s), -1);
  // FreeSound leaves the reserved entry in place; only the release frees it.
  int src = s.source;
  TAV_ReleaseStreamSound(s);
  EXPECT_EQ(tav_sound_source[src].reserved, 0);
  EXPECT_EQ(s.stream, nullptr);
  EXPECT_EQ(s.source, -1);
}

TEST_F(LoopbackSoundTest, DamagedStreamSkipsGapsAndEnds) {
  const int frames = 22050 * 10;
  // Ten seconds of mono is 441,000 bytes of PCM, about fourteen chunks of 32768.
  std::vector<uint8_t> ogg = MakeOgg(1, 22050, frames);
  ASSERT_FALSE(ogg.empty());
  // Scramble a stretch in the audio pages; the headers at the start stay intact.
  for (size_t k = ogg.size() * 6 / 10; k < ogg.size() * 7 / 10; ++k)
    ogg[k] = static_cast<uint8_t>(ogg[k] * 31 + 7);
  std::string path = Write("damaged.ogg", ogg);
  TAV_Sound s;
  ASSERT_TRUE(TAV_OpenStreamSound(s, path.c_str()));
  unsigned b = s.buffers[0];
  // Chunks are decoded into one buffer until the stream reports its end. Ending under 100 shows
  // the scrambled part is skipped rather than stalling the decoder.
  int chunks = 0;
  while (TAV_StreamSound(s, b) && chunks < 100) ++chunks;
  EXPECT_GT(chunks, 0);
  EXPECT_LT(chunks, 100);
  TAV_ReleaseStreamSound(s);
  // Decoded whole, the gap is an error.
  std::vector<char> pcm;
  int fmt = 0, rate = 0;
  EXPECT_FALSE(LoadOGGFromMem(Mem(ogg), pcm, fmt, rate));
}

TEST_F(LoopbackSoundTest, StreamOpenFailuresAndFullPool) {
  TAV_Sound s;
  // A failed open still stores the volume on s, as gain 0.3.
  EXPECT_FALSE(TAV_OpenStreamSound(s, (Dir() + "missing.ogg").c_str(), 0.3f, 2.0f));
  EXPECT_EQ(s.buffers[0], 0u);
  EXPECT_FLOAT_EQ(s.gain, 0.3f);
  std::string wav = Write("notogg.wav", MonoWav());
  // A WAV file is not opened as a stream and leaves no decoder.
  EXPECT_FALSE(TAV_OpenStreamSound(s, wav.c_str()));
  EXPECT_EQ(s.stream, nullptr);

  // Every entry taken by streams: the last one opens without a source.
  std::string path = Write("s.ogg", MakeOgg(1, 22050, 1000));
  TAV_Sound streams[5];
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(TAV_OpenStreamSound(streams[k], path.c_str()));
    EXPECT_EQ(streams[k].source, k);
  }
  ASSERT_TRUE(TAV_OpenStreamSound(streams[4], path.c_str()));
  // With all four entries reserved, the fifth stream still opens, with its decoder but no source.
  EXPECT_EQ(streams[4].source, -1);
  EXPECT_NE(streams[4].stream, nullptr);
  EXPECT_EQ(TAV_GetFreeSoundSource(), -1);
  // Assigning over an open stream releases it first.
  streams[1] = TAV_LoadSound(wav.c_str());
  EXPECT_EQ(tav_sound_source[1].reserved, 0);
  EXPECT_NE(streams[1].buffers[0], 0u);
  EXPECT_EQ(TAV_GetFreeSoundSource(), 1);
  unsigned plain = streams[1].buffers[0];
  TAV_ReleaseStreamSound(streams[1]);  // not a stream: left alone
  EXPECT_TRUE(alIsBuffer(plain));
  TAV_FreeSound(streams[1]);

  // The stream without a source plays its empty first buffer on an ordinary entry, as silence;
  // releasing it takes that buffer off the entry, so both buffers really go.
  unsigned b0 = streams[4].buffers[0], b1 = streams[4].buffers[1];
  // Entry 1, unreserved by the assignment above, is the only free one, so the sourceless stream
  // plays there.
  int i = TAV_PlaySound(streams[4]);
  ASSERT_EQ(i, 1);
  EXPECT_EQ(SourceInt(PoolId(i), AL_BUFFER), static_cast<ALint>(b0));
  TAV_ReleaseStreamSound(streams[4]);
  EXPECT_FALSE(alIsBuffer(b0));
  EXPECT_FALSE(alIsBuffer(b1));
  EXPECT_EQ(tav_sound_source[i].sound, nullptr);
  // The streams still open on entries 0, 2 and 3 are released here, along with the rest of the
  // array.
  for (TAV_Sound& st : streams) TAV_ReleaseStreamSound(st);
}

}  // namespace
