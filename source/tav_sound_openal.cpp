// Sound for the engine on OpenAL Soft: the device and the source pool, playing and moving sounds,
// the WAV and Ogg Vorbis decoders (files, memory, zip archive), Ogg Vorbis streams and EFX reverb.
// Leans on OpenAL Soft with its EFX extension, libvorbisfile through our own reading callbacks,
// the system utilities' in-memory files and zip reader, and SDL/OpenGL only to read the current
// modelview matrix for the listener's heading.
#include <GL/glew.h>
#include <SDL.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "tav_sound_openal.h"

#include "tav.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

// ---- Module state. ----
ALCdevice* tav_sound_Device = nullptr;
// The context made current by TAV_InitSound and destroyed by TAV_CloseSound; null while sound is
// not set up, and stored only after the listener setup succeeded.
ALCcontext* tav_sound_Context = nullptr;
// Set only once device, context and listener all came up; nearly every entry point below returns
// early or does nothing while it is false.
bool tav_sound_init = false;
// Holds the OpenAL error that made the listener setup in TAV_InitSound fail; that is the only
// place in this file that writes it.
int tav_sound_error = 0;
// Whether every EFX entry point resolved at init; EFX work also needs the user switch
// tav_eax_filter, and EfxOn combines the two.
bool tav_sound_isEFX = false;
// In 2-D mode plays sit on the listener with no distance attenuation, and position updates of
// sounds, sources and listener are ignored.
bool tav_sound_play_2d = false;
// Global pitch factor, kept in [0, 2] by TAV_SetPitch, multiplied into each sound's own pitch when
// a play starts or a sound's pitch changes.
float tav_sound_pitch = 1.0f;
// When false, TAV_PlaySound starts nothing new; sounds already playing go on.
bool tav_enable_sound = true;
// The source pool, allocated by TAV_InitSoundSource. An entry whose id is 0 holds no live source;
// reserved entries belong to one stream each.
TAV_SoundSource* tav_sound_source = nullptr;
// Entry count of the pool; 0 while there is none, so loops over the pool do nothing.
int tav_sound_source_max = 0;
// 0 loads sounds from plain files, 1 from the zip archive; any other value makes loading and
// existence checks fail.
int tav_sound_load_type = 0;
// User switch for EFX; it has an effect only when tav_sound_isEFX is also set.
bool tav_eax_filter = false;
// When nonzero, the effect slot every new play sends to in place of the sound's own effect_slot.
unsigned tav_sound_eax_global_effect = 0;

namespace tav_efx {
// EFX entry points, resolved by TAV_ALFWIsEFXSupported and null until then; the functions of this
// file that call them first check EfxOn.
LPALGENEFFECTS alGenEffects = nullptr;
LPALDELETEEFFECTS alDeleteEffects = nullptr;
LPALISEFFECT alIsEffect = nullptr;
LPALEFFECTI alEffecti = nullptr;
LPALEFFECTIV alEffectiv = nullptr;
LPALEFFECTF alEffectf = nullptr;
LPALEFFECTFV alEffectfv = nullptr;
LPALGETEFFECTI alGetEffecti = nullptr;
LPALGETEFFECTIV alGetEffectiv = nullptr;
LPALGETEFFECTF alGetEffectf = nullptr;
LPALGETEFFECTFV alGetEffectfv = nullptr;
LPALGENFILTERS alGenFilters = nullptr;
LPALDELETEFILTERS alDeleteFilters = nullptr;
LPALISFILTER alIsFilter = nullptr;
LPALFILTERI alFilteri = nullptr;
LPALFILTERIV alFilteriv = nullptr;
LPALFILTERF alFilterf = nullptr;
LPALFILTERFV alFilterfv = nullptr;
LPALGETFILTERI alGetFilteri = nullptr;
LPALGETFILTERIV alGetFilteriv = nullptr;
LPALGETFILTERF alGetFilterf = nullptr;
LPALGETFILTERFV alGetFilterfv = nullptr;
LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv = nullptr;
LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti = nullptr;
LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv = nullptr;
LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf = nullptr;
LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv = nullptr;
// X-RAM buffer-mode entry points, resolved by TAV_ALFWIsXRAMSupported.
EAXSetBufferModeFn eaxSetBufferMode = nullptr;
EAXGetBufferModeFn eaxGetBufferMode = nullptr;
// Enum values looked up by name in TAV_ALFWIsXRAMSupported; 0 means the lookup found nothing and
// makes that function return false.
int eXRAMSize = 0, eXRAMFree = 0, eXRAMAuto = 0, eXRAMHardware = 0, eXRAMAccessible = 0;
}  // namespace tav_efx

using namespace tav_efx;

namespace {

// Size of the scratch area DecodeWhole decodes into per step; with 16-bit stereo output that is
// 8192 frames a step.
const size_t kOggWorkBytes = 32768;
// Consecutive decoder errors tolerated inside one stream chunk before the chunk is cut short.
const int kMaxDecodeRetries = 16;
// ParseWave reads at most this many chunk headers after the format chunk while looking for the
// data chunk; a file with more chunks before it is refused.
const int kMaxWavChunks = 10;

// Clamps into [0, 1]; e.g. 1.5 gives 1, -0.2 gives 0 and NaN gives 0, because every comparison
// with NaN is false.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // also catches NaN
  return v > 1.0f ? 1.0f : v;
}

// A sound with no data yet: its volume is clamped, gain and stored gain start equal to it, and
// every other field keeps what TAV_Sound's constructor gives.
TAV_Sound EmptySound(float volume, float referenceDistance) {
  TAV_Sound s;
  s.reference_distance = referenceDistance;
  s.volume = Clamp01(volume);
  s.gain = s.volume;
  s.stored_gain = s.gain;
  return s;
}

// A stream holds an open decoder or a reserved pool index; a stream opened with no free source
// still counts through its decoder.
bool IsStream(const TAV_Sound& s) { return s.stream != nullptr || s.source >= 0; }

// True only for an index inside the live pool whose entry holds a source; the per-index functions
// below check this before touching OpenAL.
bool PoolIndexValid(int i) {
  return tav_sound_init && tav_sound_source != nullptr && i >= 0 && i < tav_sound_source_max &&
         tav_sound_source[i].id != 0;
}

// EFX work needs both device support found at init and the user switch.
bool EfxOn() { return tav_sound_isEFX && tav_eax_filter; }

// Starts at AL_INITIAL, so a query that fails (e.g. a name that no longer names a source) reads as
// not playing or paused.
ALint SourceState(unsigned id) {
  ALint state = AL_INITIAL;
  alGetSourcei(id, AL_SOURCE_STATE, &state);
  return state;
}

const float kZero3[3] = {0.0f, 0.0f, 0.0f};
// A null position or velocity stands for the origin or for no motion.
const float* Or0(const float* v) { return v ? v : kZero3; }

// Calls f(sourceId) for every pool source the sound reaches: a stream its own source, an ordinary
// sound every entry started with this very object.
template <class F>
void ForEachSource(TAV_Sound& s, F f) {
  // Without sound or a pool there are no sources to reach.
  if (!tav_sound_init || tav_sound_source == nullptr) return;
  // A stream reaches only its reserved entry, even when a shared entry also plays it.
  if (s.source >= 0) {
    if (PoolIndexValid(s.source)) f(tav_sound_source[s.source].id);
    return;
  }
  // Entries match by object address, so plays started from a copy of this sound are not reached
  // here.
  for (int i = 0; i < tav_sound_source_max; ++i) {
    TAV_SoundSource& e = tav_sound_source[i];
    if (e.id != 0 && e.sound == &s) f(e.id);
  }
}

// Bytes per frame of the four core formats; 0 for any other, which MakeBuffer refuses.
int FrameBytes(int format) {
  switch (format) {
    case AL_FORMAT_MONO8: return 1;
    case AL_FORMAT_MONO16: return 2;
    case AL_FORMAT_STEREO8: return 2;
    case AL_FORMAT_STEREO16: return 4;
    default: return 0;
  }
}

// One OpenAL buffer holding the PCM; 0 when OpenAL refuses it. A trailing partial frame is dropped
// (OpenAL rejects data that is not whole frames).
unsigned MakeBuffer(const void* data, size_t size, int format, int frequency) {
  // The frame size comes from the format, so trimming below keeps only whole frames.
  size_t frame = static_cast<size_t>(FrameBytes(format));
  if (frame == 0 || data == nullptr || frequency <= 0) return 0;
  // E.g. 16-bit stereo (4 bytes a frame) with 1003 bytes keeps 1000.
  size -= size % frame;
  // OpenAL takes the size as an ALsizei, so a size past INT_MAX cannot be passed; a block shorter
  // than one frame is refused too.
  if (size == 0 || size > static_cast<size_t>(INT_MAX)) return 0;
  // Clears any earlier error so the checks that follow see only these calls.
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR || b == 0) return 0;
  alBufferData(b, format, data, static_cast<ALsizei>(size), frequency);
  // A buffer that could not take the data is deleted so its name does not leak.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  return b;
}

// The global slot takes precedence over the sound's own; with neither set, the source's send is
// left as it was.
void ApplyEfxSend(unsigned id, const TAV_Sound& s) {
  if (!EfxOn()) return;
  unsigned slot = tav_sound_eax_global_effect ? tav_sound_eax_global_effect : s.effect_slot;
  if (slot != 0) alSource3i(id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

// Position, distance, pitch, gain and looping of a play, in 3-D or 2-D mode.
void ApplyPlaySettings(unsigned id, const TAV_Sound& s, const float* pos, const float* vel) {
  // 3-D play: world position and velocity, with attenuation from the sound's reference distance
  // and rolloff.
  if (!tav_sound_play_2d) {
    alSourcefv(id, AL_POSITION, Or0(pos));
    alSourcefv(id, AL_VELOCITY, Or0(vel));
    alSourcef(id, AL_REFERENCE_DISTANCE, s.reference_distance);
    alSourcef(id, AL_ROLLOFF_FACTOR, s.rolloff);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
  } else {
    alSourcefv(id, AL_POSITION, kZero3);
    alSourcefv(id, AL_VELOCITY, kZero3);
    alSourcefv(id, AL_DIRECTION, kZero3);
    alSourcef(id, AL_REFERENCE_DISTANCE, 0.0f);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  // E.g. a sound pitch of 1.5 under a global pitch of 0.8 plays at 1.2.
  alSourcef(id, AL_PITCH, s.pitch * tav_sound_pitch);
  alSourcef(id, AL_GAIN, s.gain);
  // A looping queue never hands back processed buffers, so a stream's source never loops.
  alSourcei(id, AL_LOOPING, (s.loop && !IsStream(s)) ? AL_TRUE : AL_FALSE);
}

// ---- Content sniffing. ----
int SniffBytes(const unsigned char* b, size_t n) {
  // Returns 0 for a RIFF/WAVE header (needs more than 12 bytes), 1 for data starting with "ogg" in
  // either case (more than 3 bytes), otherwise -1.
  if (n > 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) return 0;
  if (n > 3 && std::tolower(b[0]) == 'o' && std::tolower(b[1]) == 'g' && std::tolower(b[2]) == 'g')
    return 1;
  return -1;
}

// Reads up to 13 bytes and rewinds, so the decoder given this handle afterwards starts at the
// beginning.
int SniffFile(FILE* f) {
  unsigned char head[13];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::rewind(f);
  return SniffBytes(head, n);
}

// ---- WAV parsing over a file or a block in memory. ----
struct WavFileReader {
  // The open WAV file; the caller opens and closes it.
  FILE* f;
  // Total file length measured by TAV_LoadWaveFile; Remaining counts against it, and 0 makes any
  // nonzero data chunk too large.
  unsigned long long size;
  size_t Read(void* dst, size_t n) { return std::fread(dst, 1, n, f); }
  // A skip that would not fit the signed offset type is refused before seeking.
  bool Skip(unsigned long long n) {
    if (n > static_cast<unsigned long long>(LLONG_MAX)) return false;
    return fseeko(f, static_cast<off_t>(n), SEEK_CUR) == 0;
  }
  // Returns 0 when the position cannot be read or lies past the measured end.
  unsigned long long Remaining() {
    off_t at = ftello(f);
    if (at < 0 || static_cast<unsigned long long>(at) > size) return 0;
    return size - static_cast<unsigned long long>(at);
  }
};

// The same reading interface over a memory resource; Skip refuses to pass the end of the block
// before it seeks.
struct WavMemReader {
  TAV_MemResource* r;
  size_t Read(void* dst, size_t n) { return TAV_MRead(dst, 1, n, r); }
  bool Skip(unsigned long long n) {
    if (n > static_cast<unsigned long long>(r->size - r->position)) return false;
    return TAV_MSeek(r, static_cast<long>(n), 1) == 0;
  }
  // Returns 0 when the position somehow lies past the end of the block.
  unsigned long long Remaining() { return r->position <= r->size ? r->size - r->position : 0; }
};

// RIFF stores its fields little-endian; these assemble them byte by byte, independent of the
// host's byte order.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Reads the RIFF/WAVE/fmt header, skips the rest of the format chunk, finds the data chunk, checks
// its size against the bytes left and hands back a new[] block with size, rate and OpenAL format.
// On failure it returns false and no output is written.
template <class Reader>
bool ParseWave(Reader& rd, bool verbose, void*& data, int* size, int* frequency, int* format) {
  // Messages print only for the file form; the memory form passes verbose as false and stays
  // silent.
  auto say = [verbose](const char* text) {
    if (verbose) std::printf("%s", text);
  };
  // 36 bytes cover the RIFF header (12), the fmt chunk header (8) and the first 16 bytes of its
  // fields.
  unsigned char h[36];
  if (rd.Read(h, sizeof h) != sizeof h) {
    say("Header missing. May be format is not OK!\n");
    return false;
  }
  if (std::memcmp(h, "RIFF", 4) != 0) {
    say("\nBad RIFF format. I am not cool enough to support everything");
    say("\nyou provide us with! Give me a good file.");
    return false;
  }
  if (std::memcmp(h + 8, "WAVE", 4) != 0) {
    say("\nBad WAVE format");
    return false;
  }
  // A format chunk is at least 16 bytes; anything past those is extension data skipped below.
  uint32_t fmtSize = Le32(h + 16);
  // The format chunk's 16 bytes were read as part of the header: a shorter chunk is malformed.
  if (std::memcmp(h + 12, "fmt ", 4) != 0 || fmtSize < 16) {
    say("\nBad fmt format");
    return false;
  }
  // Field offsets in h: tag at 20, channels at 22, sample rate at 24, bits per sample at 34; the
  // byte rate and block align between them are not used.
  uint16_t tag = Le16(h + 20);
  uint16_t channels = Le16(h + 22);
  uint32_t rate = Le32(h + 24);
  uint16_t bits = Le16(h + 34);
  // Only tag 1, plain integer PCM, is taken.
  if (tag != 1) {
    say("\n Bad wav wFormatTag");
    return false;
  }
  if (bits != 8 && bits != 16) {
    say("\nBad wav bits per sample");
    return false;
  }
  // RIFF chunks of odd size carry a pad byte after their body.
  if (!rd.Skip(static_cast<unsigned long long>(fmtSize - 16u) + (fmtSize & 1u))) {
    say("Can't seek.");
    return false;
  }
  uint32_t dataSize = 0;
  bool found = false;
  // Each pass reads one 8-byte chunk header; any other chunk is skipped together with its pad
  // byte, e.g. a 27-byte LIST chunk skips 28.
  for (int chunk = 0; chunk < kMaxWavChunks && !found; ++chunk) {
    unsigned char ch[8];
    if (rd.Read(ch, sizeof ch) != sizeof ch) {
      say("\n I just can't read data. Sorry!");
      return false;
    }
    if (std::memcmp(ch, "data", 4) == 0) {
      // A data chunk claiming, say, 2 GB in a 10 KB file fails the check against Remaining below
      // before anything is allocated.
      dataSize = Le32(ch + 4);
      found = true;
    } else if (!rd.Skip(static_cast<unsigned long long>(Le32(ch + 4)) + (Le32(ch + 4) & 1u))) {
      say("Can't seek.");
      return false;
    }
  }
  if (!found) {
    say("\nToo manu chunks");
    return false;
  }
  // Never trust the declared size: it must be present in the file before anything is allocated.
  if (dataSize > rd.Remaining() || dataSize > static_cast<uint32_t>(INT_MAX)) {
    say("\nCan't read buffer.");
    return false;
  }
  // OpenAL's core formats are mono or stereo only, and the rate has to fit the int that OpenAL
  // takes.
  if (channels != 1 && channels != 2) return false;  // no OpenAL format for it
  if (rate == 0 || rate > static_cast<uint32_t>(INT_MAX)) return false;
  // At least one byte is allocated, so a zero-length data chunk still yields a block; MakeBuffer
  // later refuses its size of 0.
  char* block = new (std::nothrow) char[dataSize ? dataSize : 1];
  if (!block) {
    say("\nCan't allocate.");
    return false;
  }
  // A short read drops the block; nothing partial is handed out.
  if (rd.Read(block, dataSize) != dataSize) {
    delete[] block;
    say("\nCan't read buffer.");
    return false;
  }
  if (channels == 1)
    *format = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  else
    *format = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  // The caller owns the block from here and must delete[] it as char.
  data = block;
  *size = static_cast<int>(dataSize);
  *frequency = static_cast<int>(rate);
  return true;
}

// ---- Ogg Vorbis decoding. ----
size_t FileRead(void* ptr, size_t size, size_t nmemb, void* ds) {
  // libvorbisfile's read callback over a FILE passed as the data source.
  return std::fread(ptr, size, nmemb, static_cast<FILE*>(ds));
}
// libvorbisfile expects 0 on success and -1 on failure.
int FileSeek(void* ds, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(ds), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}
// Called from ov_clear, so clearing a file-backed decoder also closes its FILE.
int FileClose(void* ds) { return std::fclose(static_cast<FILE*>(ds)); }
long FileTell(void* ds) { return static_cast<long>(ftello(static_cast<FILE*>(ds))); }

// The callbacks for file-backed decoders; clearing such a decoder closes the file.
const ov_callbacks kFileCallbacks = {FileRead, FileSeek, FileClose, FileTell};
// The callbacks over a TAV_MemResource; their close does nothing, so the memory stays with the
// caller.
const ov_callbacks kMemCallbacks = {VorbisRead, VorbisSeek, VorbisClose, VorbisTell};

// Weights of input channel k (of n, in Vorbis channel order) in the left and right outputs.
void DownmixWeights(int n, int k, float& wl, float& wr) {
  // 0.7071 is about 1/sqrt(2): a centre channel goes into both sides at that weight.
  const float c = 0.7071f;
  // L, R, centre (both), LFE (dropped) per layout of 3 to 8 channels.
  static const char* const kLayouts[9] = {"", "", "", "LCR", "LRLR", "LCRLR", "LCRLRX", "LCRLRCX",
                                          "LCRLRLRX"};
  // Each letter of a layout is the role of input channel k in Vorbis order: L, R, C, or X for the
  // LFE, which gets no weight. E.g. six channels "LCRLRX" are front left, centre, front right,
  // rear left, rear right and LFE.
  char role;
  if (n >= 3 && n <= 8)
    role = kLayouts[n][k];
  else
    role = (k % 2 == 0) ? 'L' : 'R';
  // Counts outside 3 to 8 alternate L and R by channel index; e.g. channel 9 of 10 goes right.
  wl = wr = 0.0f;
  if (role == 'L') wl = 1.0f;
  if (role == 'R') wr = 1.0f;
  if (role == 'C') wl = wr = c;
}

// Scales by 32768, rounds and clamps; e.g. 1.0 gives 32768, clamped to 32767, and -1.0 gives
// -32768.
int16_t ToPcm16(float v) {
  long x = std::lrintf(v * 32768.0f);
  if (x > 32767) x = 32767;
  if (x < -32768) x = -32768;
  return static_cast<int16_t>(x);
}

// Writes the sample low byte first, as OpenAL's 16-bit formats take it.
void Store16(char* dst, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  dst[0] = static_cast<char>(u & 0xff);
  dst[1] = static_cast<char>(u >> 8);
}

// Decodes up to `bytes` of little-endian signed 16-bit PCM with outChannels (1 or 2) channels into
// dst. Streams with more than two channels are mixed down to stereo. Returns the bytes written, 0 at
// the end of the stream, or the decoder's (negative) error.
long DecodePcm16(OggVorbis_File* vf, int outChannels, char* dst, size_t bytes) {
  // Two bytes a sample, so 2 bytes a frame in mono and 4 in stereo.
  size_t frameBytes = static_cast<size_t>(outChannels) * 2;
  // Frames that fit in `bytes`, capped at 2^20 a call; e.g. 4096 bytes of stereo ask for 1024
  // frames.
  long frames = static_cast<long>(std::min<size_t>(bytes / frameBytes, 1u << 20));
  if (frames <= 0) return 0;
  float** pcm = nullptr;
  int link = 0;
  // The decoder hands back one float plane per channel; link names the logical stream they came
  // from, whose channel count may differ from the first one's.
  long got = ov_read_float(vf, &pcm, static_cast<int>(frames), &link);
  if (got <= 0) return got;
  vorbis_info* vi = ov_info(vf, link);
  int in = vi ? vi->channels : 0;
  // A missing plane table or channel count is reported as OV_EBADLINK, so callers treat it as a
  // decoder error.
  if (in <= 0 || pcm == nullptr) return OV_EBADLINK;
  // Keeps the output within the frames that fit in dst even if the decoder returned more.
  if (got > frames) got = frames;
  char* out = dst;
  // Mono output averages all input channels; e.g. a stereo frame of 0.5 and -0.1 gives 0.2.
  if (outChannels == 1) {
    for (long f = 0; f < got; ++f) {
      float sum = 0.0f;
      for (int k = 0; k < in; ++k) sum += pcm[k][f];
      Store16(out, ToPcm16(sum / static_cast<float>(in)));
      out += 2;
    }
  } else if (in <= 2) {
    int r = in == 2 ? 1 : 0;
    for (long f = 0; f < got; ++f) {
      Store16(out, ToPcm16(pcm[0][f]));
      Store16(out + 2, ToPcm16(pcm[r][f]));
      out += 4;
    }
  } else {
    // Up to 255 channels are weighted, and each side is divided by the sum of its weights; e.g.
    // 5.1 left is (FL + RL + 0.7071 C) / 2.7071.
    float wl[255], wr[255], suml = 0.0f, sumr = 0.0f;
    for (int k = 0; k < in && k < 255; ++k) {
      DownmixWeights(in, k, wl[k], wr[k]);
      suml += wl[k];
      sumr += wr[k];
    }
    int used = std::min(in, 255);
    // A side that no channel feeds divides by 1 and stays silent instead of dividing by zero.
    if (suml <= 0.0f) suml = 1.0f;
    if (sumr <= 0.0f) sumr = 1.0f;
    for (long f = 0; f < got; ++f) {
      float l = 0.0f, r = 0.0f;
      for (int k = 0; k < used; ++k) {
        l += wl[k] * pcm[k][f];
        r += wr[k] * pcm[k][f];
      }
      Store16(out, ToPcm16(l / suml));
      Store16(out + 2, ToPcm16(r / sumr));
      out += 4;
    }
  }
  // Bytes written, always whole frames.
  return got * static_cast<long>(frameBytes);
}

// Mono only when the current logical stream (the first, right after opening) is mono; every other
// channel count is decoded to stereo.
int OutChannels(OggVorbis_File* vf) {
  vorbis_info* vi = ov_info(vf, -1);
  return (vi && vi->channels == 1) ? 1 : 2;
}

// Decodes an opened stream whole, then releases it.
bool DecodeWhole(OggVorbis_File* vf, std::vector<char>& out, int& format, int& frequency) {
  // The rate must be positive and fit the int that OpenAL takes.
  vorbis_info* vi = ov_info(vf, -1);
  if (vi == nullptr || vi->rate <= 0 || vi->rate > INT_MAX) {
    ov_clear(vf);
    return false;
  }
  int outCh = OutChannels(vf);
  format = outCh == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  frequency = static_cast<int>(vi->rate);
  std::vector<char> work(kOggWorkBytes);
  for (;;) {
    // Each step appends up to 32768 bytes; the first decoder error makes the whole sound fail, and
    // the caller ignores what was collected.
    long n = DecodePcm16(vf, outCh, work.data(), work.size());
    if (n < 0) {
      ov_clear(vf);
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), work.data(), work.data() + n);
  }
  // ov_clear releases the decoder on every path out of this function; with the file callbacks it
  // also closes the file.
  ov_clear(vf);
  return true;
}

// A sound being destroyed is forgotten by every pool entry, so no entry keeps a pointer to it; the
// sources themselves are not stopped.
void ClearPoolRefs(const TAV_Sound* s) {
  if (tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i)
    if (tav_sound_source[i].sound == s) tav_sound_source[i].sound = nullptr;
}

// A stream that found no source of its own plays as an ordinary sound (its empty first buffer, as
// silence) on a shared entry. Before its buffers are deleted they must come off such entries, or
// OpenAL refuses to delete them.
void DetachSharedPlays(TAV_Sound& s) {
  // Without a pool there are no shared plays to undo.
  if (tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    TAV_SoundSource& e = tav_sound_source[i];
    // Reserved entries are a stream's own source, taken care of by DetachStream itself.
    if (e.reserved || e.sound != &s) continue;
    if (e.id != 0) {
      alSourceStop(e.id);
      // Clearing the stopped source's buffer is what lets the buffer be deleted afterwards.
      alSourcei(e.id, AL_BUFFER, 0);
    }
    e.sound = nullptr;
    e.buffer = 0;
  }
}

// Which of a stream's two buffers a name is: 0, 1, or -1.
int StreamBufferIndex(const TAV_Sound& s, unsigned name) {
  // Name 0 never matches, so a sound whose buffers are unset always gives -1.
  if (name != 0 && name == s.buffers[0]) return 0;
  if (name != 0 && name == s.buffers[1]) return 1;
  return -1;
}

// Returns how many buffers came off the source.
int UnqueueAll(TAV_Sound& s, unsigned id, ALenum which) {
  // `which` is AL_BUFFERS_QUEUED to empty the whole queue or AL_BUFFERS_PROCESSED to take only
  // buffers that have finished playing.
  ALint n = 0;
  alGetSourcei(id, which, &n);
  int taken = 0;
  // At most the stream's two buffers; an unqueue error ends the loop and leaves the rest queued.
  for (ALint k = 0; k < n && k < 2; ++k) {
    alGetError();
    ALuint b = 0;
    alSourceUnqueueBuffers(id, 1, &b);
    if (alGetError() != AL_NO_ERROR) break;
    ++taken;
    int bi = StreamBufferIndex(s, b);
    // The queued mask has bit 0 for buffers[0] and bit 1 for buffers[1]; e.g. 3 means both are on
    // the queue, 2 only the second.
    if (bi >= 0) s.queued &= ~(1 << bi);
  }
  return taken;
}

// Takes a stream's buffers off its own source (stopped) and off any shared entry playing it, so
// that they can be deleted.
void DetachStream(TAV_Sound& s) {
  // The reserved source is stopped so that its whole queue counts as done and can be taken off.
  if (PoolIndexValid(s.source)) {
    unsigned id = tav_sound_source[s.source].id;
    alSourceStop(id);
    UnqueueAll(s, id, AL_BUFFERS_QUEUED);
    // Clearing AL_BUFFER empties whatever the unqueues left behind.
    alSourcei(id, AL_BUFFER, 0);
  }
  DetachSharedPlays(s);
}

// Fills and queues every stream buffer that is not queued; the last decode result (true when
// nothing needed filling). A buffer that got no data stays off the queue.
bool RefillIdle(TAV_Sound& s, unsigned id) {
  // Starts true, so a call with both buffers already queued reports the stream as going on.
  bool result = true;
  for (int bi = 0; bi < 2; ++bi) {
    // A queued buffer cannot take new data; a buffer never made is skipped.
    if (s.queued & (1 << bi) || s.buffers[bi] == 0) continue;
    // TAV_StreamSound decodes one chunk into this buffer and returns false when nothing was
    // decoded or the stream cannot be read.
    result = TAV_StreamSound(s, s.buffers[bi]);
    if (!result) break;  // the stream has run out: the other buffer would get nothing either
    alSourceQueueBuffers(id, 1, &s.buffers[bi]);
    s.queued |= 1 << bi;
  }
  return result;
}

}  // namespace

// ---- The sound object. ----
TAV_Sound::TAV_Sound(const TAV_Sound& other)
    : loop(other.loop),
      pitch(other.pitch),
      gain(other.gain),
      stored_gain(other.stored_gain),
      volume(other.volume),
      reference_distance(other.reference_distance),
      rolloff(other.rolloff),
      effect_slot(other.effect_slot),
      format(other.format),
      chunk_size(other.chunk_size) {
  // A stream's buffers and decoder belong to it alone; its copy is a sound without data.
  if (!IsStream(other)) buffers[0] = other.buffers[0];
}

// A stream assigned over is released first; this object then takes the other's settings and, when
// the other is not a stream, its buffers[0], never its decoder or source.
TAV_Sound& TAV_Sound::operator=(const TAV_Sound& other) {
  if (this == &other) return *this;
  if (IsStream(*this)) TAV_ReleaseStreamSound(*this);
  // The copy constructor decides what is shared: for a stream it leaves the buffers out.
  TAV_Sound copy(other);
  buffers[0] = copy.buffers[0];
  buffers[1] = 0;
  loop = copy.loop;
  pitch = copy.pitch;
  gain = copy.gain;
  stored_gain = copy.stored_gain;
  volume = copy.volume;
  reference_distance = copy.reference_distance;
  rolloff = copy.rolloff;
  effect_slot = copy.effect_slot;
  // Stream fields are reset so that IsStream is false for the result.
  file = nullptr;
  stream = nullptr;
  info = nullptr;
  comment = nullptr;
  format = copy.format;
  chunk_size = copy.chunk_size;
  source = -1;
  queued = 0;
  return *this;
}

// A stream is released; an ordinary sound's buffer outlives the object and is deleted only by
// TAV_FreeSound.
TAV_Sound::~TAV_Sound() {
  if (IsStream(*this)) TAV_ReleaseStreamSound(*this);
  // Must come last so no pool entry points at this object once it is gone.
  ClearPoolRefs(this);
}

// ---- Device and pool. ----
int TAV_InitSound() {
  // Returns 0 on failure, 1 with plain OpenAL, 2 when EFX is usable; a second call reports the
  // same without reopening anything.
  if (tav_sound_init) return tav_sound_isEFX ? 2 : 1;
  // Null opens the default device.
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (dev == nullptr) return 0;
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (ctx == nullptr) {
    alcCloseDevice(dev);
    return 0;
  }
  // Clears old device errors so the check after making the context current sees only that call.
  alcGetError(dev);
  alcMakeContextCurrent(ctx);
  if (alcGetError(dev) != ALC_NO_ERROR) {
    alcDestroyContext(ctx);
    alcCloseDevice(dev);
    return 0;
  }
  alcGetError(dev);
  alGetError();
  // The 'at' vector (0, 0, -1) then the 'up' vector (0, 1, 0): facing -Z with +Y up.
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  ALenum err = AL_NO_ERROR;
  // Each listener property is set only if the one before succeeded; the first error is kept in
  // tav_sound_error and everything made so far is torn down.
  alListenerfv(AL_POSITION, kZero3);
  if ((err = alGetError()) == AL_NO_ERROR) {
    alListenerfv(AL_VELOCITY, kZero3);
    if ((err = alGetError()) == AL_NO_ERROR) {
      alListenerfv(AL_ORIENTATION, orientation);
      err = alGetError();
    }
  }
  if (err != AL_NO_ERROR) {
    tav_sound_error = err;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
    alcCloseDevice(dev);
    return 0;
  }
  tav_sound_Device = dev;
  tav_sound_Context = ctx;
  // EFX is probed with the new context current, since the probe reads the current context's
  // device.
  tav_sound_isEFX = TAV_ALFWIsEFXSupported();
  tav_sound_init = true;
  return tav_sound_isEFX ? 2 : 1;
}

// Finds how many sources can exist by making them one at a time until one fails or n is reached,
// then deletes them all; e.g. n 64 on a device allowing 32 returns 32.
int TAV_GetMaxSoundSource(int n) {
  if (!tav_sound_init || n <= 0) return 0;
  std::vector<ALuint> made;
  made.reserve(static_cast<size_t>(n));
  alGetError();
  for (int k = 0; k < n; ++k) {
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) break;
    made.push_back(id);
  }
  if (!made.empty()) alDeleteSources(static_cast<ALsizei>(made.size()), made.data());
  return static_cast<int>(made.size());
}

// An earlier pool is freed first, streams losing their sources. Returns the pool size, 0 when no
// source could be made.
int TAV_InitSoundSource(int n) {
  if (!tav_sound_init) return 0;
  if (tav_sound_source != nullptr) TAV_FreeSoundSource();
  int count = TAV_GetMaxSoundSource(n);
  if (count == 0) return 0;
  // Each entry starts as the type's constructor leaves it; only the id is set below.
  tav_sound_source = new TAV_SoundSource[static_cast<size_t>(count)];
  tav_sound_source_max = count;
  for (int i = 0; i < count; ++i) {
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    // A source that fails now leaves id 0; TAV_GetFreeSoundSource tries that entry again later.
    tav_sound_source[i].id = alGetError() == AL_NO_ERROR ? id : 0;
  }
  return count;
}

// Deletes every live source and the array; a stream whose reserved entry goes away gets source -1,
// so it is no longer counted by index.
void TAV_FreeSoundSource() {
  if (tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    TAV_SoundSource& e = tav_sound_source[i];
    // Sources are deleted only while sound is initialised; otherwise only the array goes.
    if (e.id != 0 && tav_sound_init) {
      alSourceStop(e.id);
      alDeleteSources(1, &e.id);
    }
    // A stream whose source goes away can no longer play.
    if (e.reserved && e.sound != nullptr) e.sound->source = -1;
  }
  // Ordinary entries' sound pointers simply vanish with the array; those sounds keep their
  // buffers.
  delete[] tav_sound_source;
  tav_sound_source = nullptr;
  tav_sound_source_max = 0;
}

// The pool goes first, while the context is still current, so its sources are deleted properly.
void TAV_CloseSound() {
  TAV_FreeSoundSource();
  if (!tav_sound_init) return;
  alcMakeContextCurrent(nullptr);
  if (tav_sound_Context) alcDestroyContext(tav_sound_Context);
  if (tav_sound_Device) alcCloseDevice(tav_sound_Device);
  tav_sound_Context = nullptr;
  tav_sound_Device = nullptr;
  tav_sound_init = false;
  tav_sound_isEFX = false;
  // Effect slots belong to the context, so the global slot is forgotten with it.
  tav_sound_eax_global_effect = 0;
}

void TAV_SoundOnOff(bool on) { tav_enable_sound = on; }

// Clamps to [0, 2], with NaN and negatives becoming 0. Live pool sources get the value itself;
// later plays and pitch changes multiply it into each sound's pitch.
void TAV_SetPitch(float p) {
  if (!(p > 0.0f)) p = 0.0f;
  if (p > 2.0f) p = 2.0f;
  tav_sound_pitch = p;
  if (!tav_sound_init || tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i)
    if (tav_sound_source[i].id != 0) alSourcef(tav_sound_source[i].id, AL_PITCH, p);
}

// Switching 2-D on also resets the listener's position and velocity to zero; switching off moves
// nothing.
void TAV_SoundSet2dMode(bool on) {
  tav_sound_play_2d = on;
  if (on && tav_sound_init) {
    alListenerfv(AL_POSITION, kZero3);
    alListenerfv(AL_VELOCITY, kZero3);
  }
}

bool TAV_SoundGet2dMode() { return tav_sound_play_2d; }

// ---- Playing and moving. ----
int TAV_GetFreeSoundSource() {
  // Returns the index of an entry with a fresh source, or -1. Reserved (stream-owned) entries and
  // those playing or paused are passed over.
  if (!tav_sound_init || tav_sound_source == nullptr) return -1;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    TAV_SoundSource& e = tav_sound_source[i];
    if (e.reserved == 1) continue;
    if (e.id != 0) {
      // A stopped or never-played source is deleted and replaced rather than reused, which drops
      // its buffer, queue and settings.
      if (alIsSource(e.id)) {
        ALint state = SourceState(e.id);
        if (state == AL_PLAYING || state == AL_PAUSED) continue;
      }
      alDeleteSources(1, &e.id);
      e.id = 0;
    }
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    // If no new source can be made, this entry stays empty (id 0) and the search moves on.
    if (alGetError() != AL_NO_ERROR || id == 0) continue;
    e.id = id;
    // The entry's previous owner is forgotten before the index is handed out.
    e.sound = nullptr;
    e.buffer = 0;
    return i;
  }
  return -1;
}

// Returns the pool index that plays the sound, or -1. Needs buffers[0]: an ordinary sound's data
// or a stream's first buffer.
int TAV_PlaySound(TAV_Sound& s, float* pos, float* vel) {
  if (!tav_sound_init || !tav_enable_sound || s.buffers[0] == 0) return -1;
  // A stream with its own source: if playing, it restarts through its decoder; otherwise its
  // settings are applied and its queue is refilled and started.
  if (s.source >= 0) {
    if (!PoolIndexValid(s.source)) return -1;
    unsigned id = tav_sound_source[s.source].id;
    if (SourceState(id) == AL_PLAYING) {
      // Start over through the decoder; the queued chunks play out first.
      if (s.stream) ov_pcm_seek(s.stream, 0);
      // Seeking the decoder to PCM 0 makes the next refill decode from the beginning.
      return s.source;
    }
    // Settings go on before the queue is refilled and played, so the first chunk already plays
    // with them.
    ApplyPlaySettings(id, s, pos, vel);
    TAV_PlayBackStreamSound(s);
    return s.source;
  }
  // Ordinary sound, or a stream with no source of its own: a new play on a free entry, so several
  // plays of one sound can overlap.
  int i = TAV_GetFreeSoundSource();
  if (i < 0) return -1;
  TAV_SoundSource& e = tav_sound_source[i];
  // The entry remembers the object and its buffer, so per-sound calls and TAV_FreeSound can find
  // this play.
  e.sound = &s;
  e.buffer = s.buffers[0];
  ApplyPlaySettings(e.id, s, pos, vel);
  // The buffer is attached after the settings and before the send and play.
  alSourcei(e.id, AL_BUFFER, static_cast<ALint>(s.buffers[0]));
  ApplyEfxSend(e.id, s);
  alSourcePlay(e.id);
  return i;
}

int TAV_PlaySound(TAV_Sound& s, float* pos) { return TAV_PlaySound(s, pos, nullptr); }

// Forces a 2-D play for this one call and then restores the mode; switching on also resets the
// listener's position and velocity.
int TAV_PlaySound(TAV_Sound& s) {
  bool was2d = tav_sound_play_2d;
  TAV_SoundSet2dMode(true);
  int i = TAV_PlaySound(s, nullptr, nullptr);
  TAV_SoundSet2dMode(was2d);
  return i;
}

// Has no effect in 2-D mode or on a sound with no buffer; every source the sound reaches is moved.
void TAV_UpdateSound(TAV_Sound& s, float* pos, float* vel) {
  if (tav_sound_play_2d || s.buffers[0] == 0) return;
  ForEachSource(s, [&](unsigned id) {
    alSourcefv(id, AL_POSITION, Or0(pos));
    alSourcefv(id, AL_VELOCITY, Or0(vel));
  });
}

void TAV_UpdateSound(TAV_Sound& s, float* pos) { TAV_UpdateSound(s, pos, nullptr); }

void TAV_UpdateSoundSource(int i, float* pos, float* vel) {
  // A source played in 2-D mode stays on the listener, so its position is left alone.
  if (tav_sound_play_2d || !PoolIndexValid(i)) return;
  alSourcefv(tav_sound_source[i].id, AL_POSITION, Or0(pos));
  alSourcefv(tav_sound_source[i].id, AL_VELOCITY, Or0(vel));
}

void TAV_UpdateSoundSource(int i, float* pos) { TAV_UpdateSoundSource(i, pos, nullptr); }

// Position and velocity come from the caller; the heading is read back from OpenGL's current
// modelview matrix.
void TAV_UpdateListener(float* pos, float* vel) {
  if (!tav_sound_init || tav_sound_play_2d) return;
  // The heading comes from the modelview matrix; without a current GL context there is none.
  if (SDL_GL_GetCurrentContext() == nullptr) return;
  GLfloat m[16];
  // Zeroed first so that a failed read leaves a matrix with no heading, which keeps the last one.
  for (float& v : m) v = 0.0f;
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  alListenerfv(AL_POSITION, Or0(pos));
  alListenerfv(AL_VELOCITY, Or0(vel));
  // A camera looking straight up or down has no horizontal heading: keep the last one.
  if (std::fabs(m[8]) + std::fabs(m[10]) > 1e-6f) {
    // The 'at' vector is (m[8], 0, -m[10]), flattened to the horizontal, with +Y up; e.g. m[8] 0
    // and m[10] 1 give (0, 0, -1), the starting heading.
    const ALfloat orientation[6] = {m[8], 0.0f, -m[10], 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
  }
}

void TAV_UpdateListener(float* pos) { TAV_UpdateListener(pos, nullptr); }

// ---- Per sound. ----
void TAV_StopSound(TAV_Sound& s) {
  // A stream is left running; only TAV_ReleaseStreamSound ends it.
  if (IsStream(s)) return;  // a stream ends by being released
  ForEachSource(s, [](unsigned id) { alSourceStop(id); });
}

void TAV_PauseSound(TAV_Sound& s) {
  // Pauses streams too, through their own source.
  ForEachSource(s, [](unsigned id) { alSourcePause(id); });
}

void TAV_UnPauseSound(TAV_Sound& s) {
  // Only paused sources resume; a stopped one is not started again.
  ForEachSource(s, [](unsigned id) {
    if (SourceState(id) == AL_PAUSED) alSourcePlay(id);
  });
}

// The flag is kept for later plays; live plays of an ordinary sound change now, while a stream
// never loops on its source.
void TAV_LoopSound(TAV_Sound& s, bool on) {
  s.loop = on;
  if (s.buffers[0] == 0 || IsStream(s)) return;
  ForEachSource(s, [on](unsigned id) { alSourcei(id, AL_LOOPING, on ? AL_TRUE : AL_FALSE); });
}

void TAV_LoopSound(TAV_Sound& s) { TAV_LoopSound(s, !s.loop); }

// Gain is the sound's volume times f, clamped; e.g. volume 0.8 and f 0.5 give 0.4, f 2 gives 1. It
// starts from volume, not the current gain, so calls do not compound.
void TAV_SetVolume(TAV_Sound& s, float f) {
  s.gain = Clamp01(s.volume * f);
  if (s.buffers[0] == 0) return;
  float g = s.gain;
  ForEachSource(s, [g](unsigned id) { alSourcef(id, AL_GAIN, g); });
}

// Reads 0 before sound is initialised, whatever the sound holds.
float TAV_GetVolume(TAV_Sound& s) { return tav_sound_init ? s.gain : 0.0f; }

// The sound's pitch is stored unclamped; live sources get it times the global pitch.
void TAV_SetPitch(TAV_Sound& s, float p) {
  s.pitch = p;
  if (s.buffers[0] == 0) return;
  float v = p * tav_sound_pitch;
  ForEachSource(s, [v](unsigned id) { alSourcef(id, AL_PITCH, v); });
}

// Reads -1 before sound is initialised.
float TAV_GetPitch(TAV_Sound& s) { return tav_sound_init ? s.pitch : -1.0f; }

void TAV_SetRollOffFactor(TAV_Sound& s, float r) {
  s.rolloff = r;
  if (s.buffers[0] == 0) return;
  ForEachSource(s, [r](unsigned id) { alSourcef(id, AL_ROLLOFF_FACTOR, r); });
}

float TAV_GetRollOffFactor(TAV_Sound& s) { return tav_sound_init ? s.rolloff : -1.0f; }

void TAV_SetSoundReferenceDistance(TAV_Sound& s, float d) {
  s.reference_distance = d;
  if (s.buffers[0] == 0) return;
  ForEachSource(s, [d](unsigned id) { alSourcef(id, AL_REFERENCE_DISTANCE, d); });
}

// Does nothing before init or on a sound with no buffer.
void TAV_FreeSound(TAV_Sound& s) {
  if (!tav_sound_init || s.buffers[0] == 0) return;
  // A stream's two buffers are deleted, but its decoder and reserved source stay until
  // TAV_ReleaseStreamSound.
  if (IsStream(s)) {
    // Buffers still queued on a source cannot be deleted: take them off first.
    DetachStream(s);
    alDeleteBuffers(2, s.buffers);
    s.buffers[0] = s.buffers[1] = 0;
    s.queued = 0;
    return;
  }
  // Every source playing this buffer (this object or a copy) stops and is deleted; the entry is
  // cleared so nothing later reaches a deleted source or a buffer name OpenAL may hand out again.
  if (tav_sound_source != nullptr) {
    for (int i = 0; i < tav_sound_source_max; ++i) {
      TAV_SoundSource& e = tav_sound_source[i];
      if (e.reserved) continue;
      // A copy shares buffers[0], so its plays match by buffer name even though their entries
      // point at another object.
      bool mine = e.sound == &s || (e.buffer != 0 && e.buffer == s.buffers[0]);
      if (!mine) continue;
      if (e.id != 0) {
        alSourceStop(e.id);
        alDeleteSources(1, &e.id);
        e.id = 0;
      }
      e.sound = nullptr;
      e.buffer = 0;
    }
  }
  // Deleted only after no pool source holds it, since OpenAL refuses to delete a buffer still
  // attached.
  alDeleteBuffers(1, &s.buffers[0]);
  s.buffers[0] = 0;
}

// ---- Per pool index. ----
void TAV_StopSoundSource(int i) {
  // The index is checked, so a stale or out-of-range index does nothing.
  if (PoolIndexValid(i)) alSourceStop(tav_sound_source[i].id);
}

void TAV_PauseSoundSource(int i) {
  if (PoolIndexValid(i)) alSourcePause(tav_sound_source[i].id);
}

void TAV_UnPauseSoundSource(int i) {
  if (PoolIndexValid(i) && SourceState(tav_sound_source[i].id) == AL_PAUSED)
    alSourcePlay(tav_sound_source[i].id);
}

// Deletes the entry's source outright instead of just stopping it.
void TAV_FreeSoundSource(int i) {
  if (!PoolIndexValid(i)) return;
  TAV_SoundSource& e = tav_sound_source[i];
  alSourceStop(e.id);
  alDeleteSources(1, &e.id);
  // No stale name stays behind: OpenAL may give it to another entry's new source. The entry is
  // renewed the next time the free-source search reaches it.
  e.id = 0;
}

void TAV_LoopSoundSource(int i, bool on) {
  if (PoolIndexValid(i)) alSourcei(tav_sound_source[i].id, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

// Reads the source's current looping and sets the opposite; the sound's own loop flag is not
// changed.
void TAV_LoopSoundSource(int i) {
  if (!PoolIndexValid(i)) return;
  ALint looping = AL_FALSE;
  alGetSourcei(tav_sound_source[i].id, AL_LOOPING, &looping);
  alSourcei(tav_sound_source[i].id, AL_LOOPING, looping ? AL_FALSE : AL_TRUE);
}

// Multiplies by the global pitch, as plays do.
void TAV_SetPitchSource(int i, float p) {
  if (PoolIndexValid(i)) alSourcef(tav_sound_source[i].id, AL_PITCH, p * tav_sound_pitch);
}

void TAV_SetRollOffFactorSource(int i, float r) {
  if (PoolIndexValid(i)) alSourcef(tav_sound_source[i].id, AL_ROLLOFF_FACTOR, r);
}

void TAV_SetSoundSourceReferenceDistance(int i, float d) {
  if (PoolIndexValid(i)) alSourcef(tav_sound_source[i].id, AL_REFERENCE_DISTANCE, d);
}

void TAV_SetVolumeSource(int i, float f) {
  if (!PoolIndexValid(i) || tav_sound_source[i].sound == nullptr) return;
  alSourcef(tav_sound_source[i].id, AL_GAIN, Clamp01(tav_sound_source[i].sound->volume * f));
}

// The owning sound's gain, which TAV_SetVolumeSource does not change; 0 without an owner.
float TAV_GetVolumeSource(int i) {
  if (!PoolIndexValid(i) || tav_sound_source[i].sound == nullptr) return 0.0f;
  return tav_sound_source[i].sound->gain;
}

// Saves the owning sound's gain in its stored_gain; false for an invalid index or an entry with no
// owner.
bool TAV_StoreVolumeSource(int i) {
  if (!PoolIndexValid(i) || tav_sound_source[i].sound == nullptr) return false;
  tav_sound_source[i].sound->stored_gain = tav_sound_source[i].sound->gain;
  return true;
}

// Restores the sound's gain field only; no live source changes until the next play or volume call.
bool TAV_ReStoreVolumeSource(int i) {
  if (!PoolIndexValid(i) || tav_sound_source[i].sound == nullptr) return false;
  tav_sound_source[i].sound->gain = tav_sound_source[i].sound->stored_gain;
  return true;
}

// The source's playback position in bytes; -1 for an invalid index.
int TAV_GetSoundSourceOffset(int i) {
  if (!PoolIndexValid(i)) return -1;
  ALint off = -1;
  alGetSourcei(tav_sound_source[i].id, AL_BYTE_OFFSET, &off);
  return off;
}

void TAV_SetSoundSourceOffset(int i, int bytes) {
  if (PoolIndexValid(i)) alSourcei(tav_sound_source[i].id, AL_BYTE_OFFSET, bytes);
}

// The byte size of the owning sound's first buffer, the end for the offset functions; -1 without
// an owner or buffer.
int TAV_GetSoundSourceEndOffset(int i) {
  if (!PoolIndexValid(i)) return -1;
  const TAV_Sound* s = tav_sound_source[i].sound;
  if (s == nullptr || s->buffers[0] == 0) return -1;
  ALint size = -1;
  alGetBufferi(s->buffers[0], AL_SIZE, &size);
  return size;
}

// ---- Decoding. ----
void TAV_SoundSetLoadType(int type) { tav_sound_load_type = type; }
int TAV_SoundGetLoadType() { return tav_sound_load_type; }

// Checks where sounds are loaded from, following the load type; false for any other type.
bool TAV_SoundExistFile(const char* path) {
  if (path == nullptr) return false;
  if (tav_sound_load_type == 0) return TAV_ExistFile(path);
  if (tav_sound_load_type == 1) return TAV_ZipExistFile(path);
  return false;
}

// Sniffs a plain file whatever the load type: 0 WAV, 1 Ogg, -1 other or unreadable.
int TAV_GetFileSoundFormat(const char* path) {
  if (path == nullptr) return -1;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  int kind = SniffFile(f);
  std::fclose(f);
  return kind;
}

// Sniffs from the start of the block, whatever its current position.
int TAV_GetMemSoundFormat(TAV_MemResource res) {
  if (res.data == nullptr || res.size == 0) return -1;
  return SniffBytes(res.data, res.size);
}

// On success the caller owns data and must delete[] it as char, as BufferWave does; data is null
// on failure.
bool TAV_LoadWaveFile(const char* path, void*& data, int* size, int* frequency, int* format) {
  data = nullptr;
  if (path == nullptr || size == nullptr || frequency == nullptr || format == nullptr) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    std::printf("Can't open wav file.");
    return false;
  }
  WavFileReader rd{f, 0};
  // The measured length bounds Remaining; if it cannot be measured it stays 0, refusing any
  // nonzero data chunk.
  if (fseeko(f, 0, SEEK_END) == 0) {
    off_t end = ftello(f);
    rd.size = end > 0 ? static_cast<unsigned long long>(end) : 0;
  }
  std::rewind(f);
  bool ok = ParseWave(rd, true, data, size, frequency, format);
  std::fclose(f);
  return ok;
}

// The parse moves the resource's own position; data is null on failure.
bool TAV_LoadWaveFromMem(TAV_MemResource& res, void*& data, int* size, int* frequency, int* format) {
  data = nullptr;
  if (res.data == nullptr || res.size == 0) return false;
  if (size == nullptr || frequency == nullptr || format == nullptr) return false;
  TAV_MSeek(&res, 0, 0);
  WavMemReader rd{&res};
  return ParseWave(rd, false, data, size, frequency, format);
}

// Once the decoder is asked to open, the file is closed whether that works or not: by fclose on
// failure, by ov_clear after decoding.
bool LoadOGG(std::vector<char>& out, int& format, int& frequency, FILE* file) {
  if (!tav_sound_init || file == nullptr) return false;
  OggVorbis_File vf;
  if (ov_open_callbacks(file, &vf, nullptr, 0, kFileCallbacks) != 0) {
    std::fclose(file);
    return false;
  }
  return DecodeWhole(&vf, out, format, frequency);  // releasing the stream closes the file
}

// Decodes from a copy of the descriptor set to position 0, so the caller's position is untouched;
// the memory must stay valid through the decode.
bool LoadOGGFromMem(TAV_MemResource res, std::vector<char>& out, int& format, int& frequency) {
  if (!tav_sound_init || res.data == nullptr || res.size == 0) return false;
  TAV_MemResource rec = res;
  rec.position = 0;
  OggVorbis_File vf;
  if (ov_open_callbacks(&rec, &vf, nullptr, 0, kMemCallbacks) != 0) return false;
  return DecodeWhole(&vf, out, format, frequency);
}

// Copies what is left, up to size times nmemb bytes; e.g. size 1 and nmemb 4096 with 1000 bytes
// left copies 1000.
size_t VorbisRead(void* ptr, size_t size, size_t nmemb, void* datasource) {
  TAV_MemResource* r = static_cast<TAV_MemResource*>(datasource);
  if (r == nullptr || r->data == nullptr || ptr == nullptr || size == 0) return 0;
  size_t left = r->position < r->size ? r->size - r->position : 0;
  // Comparing nmemb with left / size avoids overflowing size * nmemb.
  size_t n = nmemb > left / size ? left : size * nmemb;
  std::memcpy(ptr, r->data + r->position, n);
  r->position += n;
  return n;
}

// Succeeds for the three origins, clamping the target into [0, size]; e.g. SEEK_END with offset 10
// lands at size, SEEK_SET with -5 at 0.
int VorbisSeek(void* datasource, int64_t offset, int whence) {
  TAV_MemResource* r = static_cast<TAV_MemResource*>(datasource);
  if (r == nullptr) return -1;
  int64_t size = static_cast<int64_t>(r->size);
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(r->position); break;
    case SEEK_END: base = size; break;
    default:
      std::printf("*** ERROR *** Unknown seek command in VorbisSeek\n");
      return -1;
  }
  // Clamped into the block, from every origin and in both directions.
  int64_t at;
  // Overflow is caught before adding: a result past either end of int64_t goes straight to that
  // end of the block.
  if (offset > 0 && base > INT64_MAX - offset)
    at = size;
  else if (offset < 0 && base < INT64_MIN - offset)
    at = 0;
  else
    at = base + offset;
  at = std::max<int64_t>(0, std::min(at, size));
  r->position = static_cast<size_t>(at);
  return 0;
}

// The memory is not freed here; it belongs to the caller.
int VorbisClose(void*) { return 1; }

long VorbisTell(void* datasource) {
  TAV_MemResource* r = static_cast<TAV_MemResource*>(datasource);
  return r ? static_cast<long>(r->position) : -1;
}

namespace {

// The sound's data buffer from a wave reader (file or memory); the block it hands out (new[]) is
// released once the buffer holds a copy. A failed read leaves the sound empty.
template <typename ReadWave>
void BufferWave(TAV_Sound& s, ReadWave read) {
  // A failed read leaves buffers[0] as it was, 0 for a freshly made sound.
  void* data = nullptr;
  int size = 0, frequency = 0, format = 0;
  if (!read(data, &size, &frequency, &format)) return;
  // alBufferData copies the samples, so the block can be freed right after.
  s.buffers[0] = MakeBuffer(data, static_cast<size_t>(size), format, frequency);
  delete[] static_cast<char*>(data);
}

// The same for an Ogg Vorbis decoder that fills a block of samples.
template <typename DecodeOgg>
void BufferOgg(TAV_Sound& s, DecodeOgg decode) {
  // On failure nothing is buffered and the vector is simply dropped.
  std::vector<char> pcm;
  int format = 0, frequency = 0;
  if (decode(pcm, format, frequency))
    s.buffers[0] = MakeBuffer(pcm.data(), pcm.size(), format, frequency);
}

}  // namespace

// Returns a sound whose buffers[0] is 0 when anything fails; volume and reference distance are set
// either way.
TAV_Sound TAV_LoadSoundFromMem(TAV_MemResource res, float volume, float referenceDistance) {
  TAV_Sound s = EmptySound(volume, referenceDistance);
  if (!tav_sound_init || res.data == nullptr || res.size == 0) return s;
  // res is a copy, so resetting its position leaves the caller's alone.
  res.position = 0;
  switch (TAV_GetMemSoundFormat(res)) {
    case 0:
      BufferWave(s, [&](void*& data, int* size, int* frequency, int* format) {
        return TAV_LoadWaveFromMem(res, data, size, frequency, format);
      });
      break;
    case 1:
      BufferOgg(s, [&](std::vector<char>& pcm, int& format, int& frequency) {
        return LoadOGGFromMem(res, pcm, format, frequency);
      });
      break;
    default:
      break;
  }
  return s;
}

TAV_Sound TAV_LoadSoundFromMem(TAV_MemResource res) { return TAV_LoadSoundFromMem(res, 1.0f, 1.0f); }

TAV_Sound TAV_LoadSound(const char* path, float volume, float referenceDistance) {
  TAV_Sound s = EmptySound(volume, referenceDistance);
  if (!tav_sound_init || path == nullptr) return s;
  // Zip mode: the file is extracted to memory, loaded through the memory path and the extracted
  // block freed; the OpenAL buffer keeps its own copy.
  if (tav_sound_load_type == 1) {
    size_t size = 0;
    unsigned char* block = TAV_ZipExtractFileToMem(path, &size);
    if (block == nullptr) return s;
    TAV_MemResource res;
    res.data = block;
    res.size = size;
    res.position = 0;
    // s is still an ordinary empty sound here, so the assignment only takes over the loaded one.
    s = TAV_LoadSoundFromMem(res, volume, referenceDistance);
    TAV_ZipFreeMem(block);
    return s;
  }
  if (tav_sound_load_type != 0) return s;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return s;
  // A WAV is parsed again by path, so this handle is closed first; an Ogg file decodes through
  // this very handle.
  switch (SniffFile(f)) {
    case 0:
      std::fclose(f);
      BufferWave(s, [&](void*& data, int* size, int* frequency, int* format) {
        return TAV_LoadWaveFile(path, data, size, frequency, format);
      });
      break;
    case 1:
      BufferOgg(s, [&](std::vector<char>& pcm, int& format, int& frequency) {
        return LoadOGG(pcm, format, frequency, f);  // closes the file either way
      });
      break;
    default:
      std::fclose(f);
      break;
  }
  return s;
}

TAV_Sound TAV_LoadSound(const char* path) { return TAV_LoadSound(path, 1.0f, 1.0f); }

// ---- Streaming. ----
bool TAV_OpenStreamSound(TAV_Sound& s, const char* path, float volume, float referenceDistance) {
  // A stream this object already held is released first, so its decoder, buffers and source do not
  // leak.
  if (IsStream(s)) TAV_ReleaseStreamSound(s);
  s = EmptySound(volume, referenceDistance);
  if (!tav_sound_init || path == nullptr) return false;
  // Plain files only: the zip load type is not consulted for streams.
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  // Heap-allocated and owned by the sound until TAV_ReleaseStreamSound clears and deletes it.
  OggVorbis_File* vf = new OggVorbis_File;
  if (ov_open_callbacks(f, vf, nullptr, 0, kFileCallbacks) != 0) {
    std::fclose(f);
    delete vf;
    return false;
  }
  vorbis_info* vi = ov_info(vf, -1);
  if (vi == nullptr || vi->rate <= 0 || vi->rate > INT_MAX) {
    ov_clear(vf);
    delete vf;
    return false;
  }
  // Both buffers are made together; if that fails the decoder, and with it the file, is released.
  alGetError();
  ALuint names[2] = {0, 0};
  alGenBuffers(2, names);
  if (alGetError() != AL_NO_ERROR) {
    ov_clear(vf);
    delete vf;
    return false;
  }
  // From here the sound owns the file, the decoder and both buffers.
  s.file = f;
  s.stream = vf;
  s.info = vi;
  s.comment = ov_comment(vf, -1);
  s.format = OutChannels(vf) == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  s.buffers[0] = names[0];
  s.buffers[1] = names[1];
  // With no free source the stream still opens and returns true, with source -1 and no queue of
  // its own.
  int i = TAV_GetFreeSoundSource();
  if (i < 0) return true;
  s.source = i;
  tav_sound_source[i].sound = &s;
  // Reserved keeps TAV_GetFreeSoundSource from handing this entry to anything else.
  tav_sound_source[i].reserved = 1;
  tav_sound_source[i].buffer = s.buffers[0];
  return true;
}

bool TAV_OpenStreamSound(TAV_Sound& s, const char* path) {
  return TAV_OpenStreamSound(s, path, 1.0f, 1.0f);
}

// Non-positive sizes are ignored; the size is trimmed to whole frames at each refill.
void TAV_SetStreamSoundBufferSize(TAV_Sound& s, int bytes) {
  if (bytes > 0) s.chunk_size = bytes;
}

int TAV_GetStreamSoundBufferSize(const TAV_Sound& s) { return s.chunk_size; }

// Decodes up to chunk_size bytes, trimmed to whole frames, into buffer; e.g. a chunk of 10001 in
// stereo decodes up to 10000. Returns false when nothing was decoded.
bool TAV_StreamSound(TAV_Sound& s, unsigned& buffer) {
  if (!tav_sound_init || s.stream == nullptr || buffer == 0 || s.chunk_size <= 0) return false;
  int outCh = s.format == AL_FORMAT_MONO16 ? 1 : 2;
  size_t frame = static_cast<size_t>(outCh) * 2;
  size_t want = static_cast<size_t>(s.chunk_size);
  want -= want % frame;
  if (want == 0) return false;
  std::vector<char> area(want);
  size_t got = 0;
  int errors = 0;
  // One decoder call can return less than asked, so decoding repeats until the area is full, the
  // stream ends or errors pile up.
  while (got + frame <= want) {
    long n = DecodePcm16(s.stream, outCh, area.data() + got, want - got);
    if (n == 0) break;
    if (n < 0) {
      // A gap in the data is skipped, but a decoder that keeps failing cannot hold us here.
      if (++errors > kMaxDecodeRetries) break;
      // A failed call wrote nothing, so the same part of the area is tried again.
      continue;
    }
    errors = 0;
    got += static_cast<size_t>(n);
  }
  if (got == 0) return false;
  vorbis_info* vi = ov_info(s.stream, -1);
  long rate = vi ? vi->rate : 0;
  if (rate <= 0 || rate > INT_MAX) return false;
  // The rate is read from the current link, which can differ from the first.
  alBufferData(buffer, s.format, area.data(), static_cast<ALsizei>(got), static_cast<ALsizei>(rate));
  return true;
}

// Starts a stream on its own source from an empty queue; does nothing without a valid source or
// decoder.
void TAV_PlayBackStreamSound(TAV_Sound& s) {
  if (!PoolIndexValid(s.source) || s.stream == nullptr) return;
  unsigned id = tav_sound_source[s.source].id;
  // Start from an empty queue: buffers still queued cannot take new data.
  alSourceStop(id);
  // The mask is cleared whole afterwards, even for buffers an unqueue failed to take.
  UnqueueAll(s, id, AL_BUFFERS_QUEUED);
  s.queued = 0;
  // Queues up to both buffers; play starts only when at least one got data.
  RefillIdle(s, id);
  ApplyEfxSend(id, s);
  if (s.queued != 0) alSourcePlay(id);
}

// To be called regularly while the stream plays: finished buffers come off, get the next chunks
// and go back on.
bool TAV_UpdateStreamSound(TAV_Sound& s) {
  if (!PoolIndexValid(s.source) || s.stream == nullptr) return false;
  unsigned id = tav_sound_source[s.source].id;
  // Only buffers that have finished playing come off here.
  int finished = UnqueueAll(s, id, AL_BUFFERS_PROCESSED);
  // A buffer that gets no data stays off the queue, so the source runs out after the last one.
  bool result = RefillIdle(s, id);
  // Ran dry (not paused by the caller): start again when there is something to play.
  if (s.queued != 0 && SourceState(id) == AL_STOPPED) alSourcePlay(id);
  // A short stream whose only buffer still plays is going on; it has run out once a finished
  // buffer found nothing to refill it with, or nothing is left queued.
  return (finished == 0 && s.queued != 0) ? true : result;
}

// Takes the stream's buffers off its own source; the queued mask is updated only for those
// actually taken.
void TAV_EmptyStreamSound(TAV_Sound& s) {
  if (!PoolIndexValid(s.source)) return;
  UnqueueAll(s, tav_sound_source[s.source].id, AL_BUFFERS_QUEUED);
}

// Frees everything the stream owns: buffers, reserved entry, decoder and file, leaving an ordinary
// empty sound.
void TAV_ReleaseStreamSound(TAV_Sound& s) {
  if (!IsStream(s)) return;  // an ordinary sound's buffer is not ours to delete here
  if (tav_sound_init) {
    DetachStream(s);
    // Buffers are deleted only after they are off every source.
    if (s.buffers[0] || s.buffers[1]) alDeleteBuffers(2, s.buffers);
  }
  // The reserved entry is freed only if it still points at this sound; its source stays in the
  // pool for others.
  if (tav_sound_source != nullptr && s.source >= 0 && s.source < tav_sound_source_max) {
    TAV_SoundSource& e = tav_sound_source[s.source];
    if (e.sound == &s) {
      e.reserved = 0;
      e.sound = nullptr;
      e.buffer = 0;
    }
  }
  if (s.stream != nullptr) {
    // Clearing a file-backed decoder also closes its file through the file callbacks.
    ov_clear(s.stream);  // closes the file
    delete s.stream;
  }
  s.stream = nullptr;
  s.file = nullptr;
  s.info = nullptr;
  s.comment = nullptr;
  s.buffers[0] = s.buffers[1] = 0;
  s.queued = 0;
  s.source = -1;
}

// ---- EFX and X-RAM. ----
bool TAV_ALFWIsEFXSupported() {
  // Checks the current context's device for ALC_EXT_EFX, then resolves every entry point; true
  // only if all of them resolved.
  ALCcontext* ctx = alcGetCurrentContext();
  ALCdevice* dev = ctx ? alcGetContextsDevice(ctx) : nullptr;
  if (dev == nullptr || !alcIsExtensionPresent(dev, "ALC_EXT_EFX")) return false;
  bool all = true;
  // The generic lambda casts alGetProcAddress's result to each pointer's own type and notes any
  // that came back null.
  auto get = [&all](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(alGetProcAddress(name));
    if (fn == nullptr) all = false;
  };
  get(alGenEffects, "alGenEffects");
  get(alDeleteEffects, "alDeleteEffects");
  get(alIsEffect, "alIsEffect");
  get(alEffecti, "alEffecti");
  get(alEffectiv, "alEffectiv");
  get(alEffectf, "alEffectf");
  get(alEffectfv, "alEffectfv");
  get(alGetEffecti, "alGetEffecti");
  get(alGetEffectiv, "alGetEffectiv");
  get(alGetEffectf, "alGetEffectf");
  get(alGetEffectfv, "alGetEffectfv");
  get(alGenFilters, "alGenFilters");
  get(alDeleteFilters, "alDeleteFilters");
  get(alIsFilter, "alIsFilter");
  get(alFilteri, "alFilteri");
  get(alFilteriv, "alFilteriv");
  get(alFilterf, "alFilterf");
  get(alFilterfv, "alFilterfv");
  get(alGetFilteri, "alGetFilteri");
  get(alGetFilteriv, "alGetFilteriv");
  get(alGetFilterf, "alGetFilterf");
  get(alGetFilterfv, "alGetFilterfv");
  get(alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
  get(alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
  get(alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot");
  get(alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
  get(alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv");
  get(alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
  get(alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
  get(alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti");
  get(alGetAuxiliaryEffectSlotiv, "alGetAuxiliaryEffectSlotiv");
  get(alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf");
  get(alGetAuxiliaryEffectSlotfv, "alGetAuxiliaryEffectSlotfv");
  return all;
}

// Needs a current context and the EAX-RAM extension; true only when both functions and all five
// enum values were found.
bool TAV_ALFWIsXRAMSupported() {
  if (alcGetCurrentContext() == nullptr) return false;
  if (!alIsExtensionPresent("EAX-RAM")) return false;
  eaxSetBufferMode = reinterpret_cast<EAXSetBufferModeFn>(alGetProcAddress("EAXSetBufferMode"));
  eaxGetBufferMode = reinterpret_cast<EAXGetBufferModeFn>(alGetProcAddress("EAXGetBufferMode"));
  eXRAMSize = alGetEnumValue("AL_EAX_RAM_SIZE");
  eXRAMFree = alGetEnumValue("AL_EAX_RAM_FREE");
  eXRAMAuto = alGetEnumValue("AL_STORAGE_AUTOMATIC");
  eXRAMHardware = alGetEnumValue("AL_STORAGE_HARDWARE");
  eXRAMAccessible = alGetEnumValue("AL_STORAGE_ACCESSIBLE");
  return eaxSetBufferMode && eaxGetBufferMode && eXRAMSize && eXRAMFree && eXRAMAuto &&
         eXRAMHardware && eXRAMAccessible;
}

// The switch alone; EFX work also needs device support.
void TAV_EAX_SetFilter(bool on) { tav_eax_filter = on; }
// Reports the state in effect, both switch and support, not just the switch.
bool TAV_EAX_GetFilter() { return EfxOn(); }

// Makes an effect of the given type; false, with *effect 0 if the type was refused, when anything
// fails.
bool TAV_EAX_CreateEffect(unsigned* effect, int type) {
  if (!EfxOn() || effect == nullptr) return false;
  alGetError();
  alGenEffects(1, effect);
  if (alGetError() != AL_NO_ERROR) return false;
  alEffecti(*effect, AL_EFFECT_TYPE, type);
  // A type the device rejects deletes the new effect at once.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteEffects(1, effect);
    *effect = 0;
    return false;
  }
  return true;
}

void TAV_EAX_DeleteEffect(unsigned* effect) {
  // The name is set to 0 after deletion, so it cannot be used again by mistake.
  if (!EfxOn() || effect == nullptr) return;
  alDeleteEffects(1, effect);
  *effect = 0;
}

// Makes an auxiliary slot; the result reports only OpenAL's error state.
bool TAV_EAX_CreateEffectSlot(unsigned* slot) {
  if (!EfxOn() || slot == nullptr) return false;
  alGetError();
  alGenAuxiliaryEffectSlots(1, slot);
  return alGetError() == AL_NO_ERROR;
}

void TAV_EAX_DeleteEffectSlot(unsigned* slot) {
  if (!EfxOn() || slot == nullptr) return;
  alGetError();
  alDeleteAuxiliaryEffectSlots(1, slot);
  if (alGetError() != AL_NO_ERROR) return;  // still in use: it stays
  // A deleted slot must not stay the global send for later plays.
  if (tav_sound_eax_global_effect == *slot) tav_sound_eax_global_effect = 0;
  *slot = 0;
}

// Copies every field of p onto the effect; errors from the individual calls are not checked, so
// the result is true whenever EFX is on and p is set.
bool TAV_EAX_SetReverbProperties(EFXEAXREVERBPROPERTIES* p, unsigned effect) {
  if (!EfxOn() || p == nullptr) return false;
  alEffectf(effect, AL_EAXREVERB_DENSITY, p->flDensity);
  alEffectf(effect, AL_EAXREVERB_DIFFUSION, p->flDiffusion);
  alEffectf(effect, AL_EAXREVERB_GAIN, p->flGain);
  alEffectf(effect, AL_EAXREVERB_GAINHF, p->flGainHF);
  alEffectf(effect, AL_EAXREVERB_GAINLF, p->flGainLF);
  alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p->flDecayTime);
  alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p->flDecayHFRatio);
  alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, p->flDecayLFRatio);
  alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, p->flReflectionsGain);
  alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p->flReflectionsDelay);
  alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p->flReflectionsPan);
  alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, p->flLateReverbGain);
  alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p->flLateReverbDelay);
  alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p->flLateReverbPan);
  alEffectf(effect, AL_EAXREVERB_ECHO_TIME, p->flEchoTime);
  alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, p->flEchoDepth);
  alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, p->flModulationTime);
  alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, p->flModulationDepth);
  alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p->flAirAbsorptionGainHF);
  alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p->flHFReference);
  alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p->flLFReference);
  alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p->flRoomRolloffFactor);
  alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, p->iDecayHFLimit);
  return true;
}

// Attaches the effect to the slot; sources sending to that slot then pass through it.
void TAV_EAX_SetEffectSlot(unsigned slot, unsigned effect) {
  if (EfxOn()) alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
}

// Detaches any effect from the slot, leaving the slot itself alive.
void TAV_EAX_FreeEffectSlot(unsigned slot) {
  if (EfxOn()) alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
}

// Also changes the send of sources now playing or paused; later plays pick it up through
// ApplyEfxSend. Slot 0 lets later plays use each sound's own slot again.
void TAV_EAX_SetGlobalEffect(unsigned slot) {
  if (!tav_sound_init || !EfxOn()) return;
  tav_sound_eax_global_effect = slot;
  if (tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    unsigned id = tav_sound_source[i].id;
    if (id == 0) continue;
    ALint state = SourceState(id);
    if (state == AL_PLAYING || state == AL_PAUSED)
      alSource3i(id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
  }
}

// Sets the send of one pool source only; the owning sound's effect_slot is not changed.
void TAV_EAX_SetEffectSoundSource(int i, unsigned slot) {
  if (!EfxOn() || !PoolIndexValid(i)) return;
  alSource3i(tav_sound_source[i].id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0,
             AL_FILTER_NULL);
}

// Kept on the sound for later plays; a stream routes its own source, an ordinary sound every entry
// holding its buffer, copies included.
void TAV_EAX_SetEffectSound(TAV_Sound& s, unsigned slot) {
  if (!tav_sound_init || !EfxOn()) return;
  s.effect_slot = slot;
  auto route = [slot](unsigned id) {
    alSource3i(id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
  };
  if (s.source >= 0) {
    if (PoolIndexValid(s.source)) route(tav_sound_source[s.source].id);
    return;
  }
  if (s.buffers[0] == 0 || tav_sound_source == nullptr) return;
  for (int i = 0; i < tav_sound_source_max; ++i) {
    const TAV_SoundSource& e = tav_sound_source[i];
    if (e.id != 0 && e.buffer == s.buffers[0]) route(e.id);
  }
}

// Maps the EAX reverb fields onto the EFX layout; density, diffusion, the gains and reflections
// gain are set to 1, late-reverb pan to 0 and the HF limit to 0, rather than taken from in.
void TAV_EAX_ConvertReverbParameters(EAXREVERBPROPERTIES* in, EFXEAXREVERBPROPERTIES* out) {
  if (in == nullptr || out == nullptr) return;
  out->flDensity = 1.0f;
  out->flDiffusion = 1.0f;
  out->flGain = 1.0f;
  out->flGainHF = 1.0f;
  out->flGainLF = 1.0f;
  out->flDecayTime = in->flDecayTime;
  out->flDecayHFRatio = in->flDecayHFRatio;
  out->flDecayLFRatio = in->flDecayLFRatio;
  out->flReflectionsGain = 1.0f;
  out->flReflectionsDelay = in->flReflectionsDelay;
  out->flReflectionsPan[0] = in->vReflectionsPan.x;
  out->flReflectionsPan[1] = in->vReflectionsPan.y;
  out->flReflectionsPan[2] = in->vReflectionsPan.z;
  out->flLateReverbGain = 1.0f;
  out->flLateReverbDelay = in->flReverbDelay;
  out->flLateReverbPan[0] = out->flLateReverbPan[1] = out->flLateReverbPan[2] = 0.0f;
  out->flEchoTime = in->flEchoTime;
  out->flEchoDepth = in->flEchoDepth;
  out->flModulationTime = in->flModulationTime;
  out->flModulationDepth = in->flModulationDepth;
  out->flAirAbsorptionGainHF = in->flAirAbsorptionHF;
  out->flHFReference = in->flHFReference;
  out->flLFReference = in->flLFReference;
  out->flRoomRolloffFactor = in->flRoomRolloffFactor;
  out->iDecayHFLimit = 0;
}
