// Sound for the engine: one OpenAL device and context, a fixed pool of sources shared by all
// sounds, sound objects that own a decoded PCM buffer (RIFF WAVE or Ogg Vorbis, recognised by
// content, read from files, memory or the zip archive), Ogg Vorbis streaming through two queued
// buffers, and environmental reverb through the EFX extension.
// Leans on OpenAL Soft (with EFX), libvorbisfile, the in-memory file and zip reader of the system
// utilities, and the current OpenGL modelview matrix for the listener's heading.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <AL/efx-presets.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct TAV_MemResource;
struct OggVorbis_File;
struct vorbis_info;
struct vorbis_comment;

// A loaded sound. Ordinary sounds copy freely (copies share the OpenAL buffer). A stream owns an
// open decoder and is pointed at by its reserved pool entry, so it is built in place
// (TAV_OpenStreamSound) and never copied: a copy of an open stream is a sound without data, and
// assigning over or destroying an open stream releases it first.
struct TAV_Sound {
  unsigned buffers[2] = {0, 0};  // [0] holds the data (0 = none); streams queue both
  bool loop = false;
  float pitch = 1.0f;
  float gain = 1.0f;         // gain sent to OpenAL, 0..1
  float stored_gain = 1.0f;  // saved by TAV_StoreVolumeSource
  float volume = 1.0f;       // base volume 0..1 given at loading
  float reference_distance = 1.0f;
  float rolloff = 1.0f;
  unsigned effect_slot = 0;  // EFX auxiliary slot, 0 = none
  FILE* file = nullptr;               // a stream's open file (owned by the decoder)
  OggVorbis_File* stream = nullptr;   // a stream's decoder, null when none is open
  vorbis_info* info = nullptr;        // the stream's rate and channels
  vorbis_comment* comment = nullptr;  // the stream's comments
  int format = 0;                     // a stream's OpenAL format
  int chunk_size = 32768;             // bytes decoded into one stream buffer
  int source = -1;                    // -1, or the pool index a stream holds
  int queued = 0;                     // a stream's buffers on its source's queue, one bit each

  TAV_Sound() = default;
  TAV_Sound(const TAV_Sound& other);
  TAV_Sound& operator=(const TAV_Sound& other);
  ~TAV_Sound();
};

// One entry of the source pool.
struct TAV_SoundSource {
  unsigned id = 0;            // OpenAL source name; 0 = none (never made, or deleted)
  int reserved = 0;           // 1 while a stream holds this entry
  TAV_Sound* sound = nullptr; // the sound last started here, or null
  unsigned buffer = 0;        // the buffer that sound was started with (identifies copies)
};

// EAX's own reverb record, converted into the EFX one by TAV_EAX_ConvertReverbParameters.
struct EAXVECTOR {
  float x, y, z;
};
struct EAXREVERBPROPERTIES {
  unsigned long ulEnvironment;
  float flEnvironmentSize;
  float flEnvironmentDiffusion;
  long lRoom;
  long lRoomHF;
  long lRoomLF;
  float flDecayTime;
  float flDecayHFRatio;
  float flDecayLFRatio;
  long lReflections;
  float flReflectionsDelay;
  EAXVECTOR vReflectionsPan;
  long lReverb;
  float flReverbDelay;
  EAXVECTOR vReverbPan;
  float flEchoTime;
  float flEchoDepth;
  float flModulationTime;
  float flModulationDepth;
  float flAirAbsorptionHF;
  float flHFReference;
  float flLFReference;
  float flRoomRolloffFactor;
  unsigned long ulFlags;
};

// ---- Module state. ----
extern ALCdevice* tav_sound_Device;
extern ALCcontext* tav_sound_Context;
extern bool tav_sound_init;        // the device works; while false every operation does nothing
extern int tav_sound_error;        // the OpenAL error that ended a failed start-up
extern bool tav_sound_isEFX;       // the device offers EFX
extern bool tav_sound_play_2d;     // new plays are listener-relative, position updates ignored
extern float tav_sound_pitch;      // global pitch 0..2
extern bool tav_enable_sound;      // while false nothing new starts
extern TAV_SoundSource* tav_sound_source;
extern int tav_sound_source_max;
extern int tav_sound_load_type;    // 0 files, 1 the zip archive
extern bool tav_eax_filter;        // EFX switch
extern unsigned tav_sound_eax_global_effect;

// EFX and X-RAM entry points, looked up at run time. Kept in a namespace of their own so they never
// collide with the functions of the same names that the OpenAL library itself exports.
namespace tav_efx {
extern LPALGENEFFECTS alGenEffects;
extern LPALDELETEEFFECTS alDeleteEffects;
extern LPALISEFFECT alIsEffect;
extern LPALEFFECTI alEffecti;
extern LPALEFFECTIV alEffectiv;
extern LPALEFFECTF alEffectf;
extern LPALEFFECTFV alEffectfv;
extern LPALGETEFFECTI alGetEffecti;
extern LPALGETEFFECTIV alGetEffectiv;
extern LPALGETEFFECTF alGetEffectf;
extern LPALGETEFFECTFV alGetEffectfv;
extern LPALGENFILTERS alGenFilters;
extern LPALDELETEFILTERS alDeleteFilters;
extern LPALISFILTER alIsFilter;
extern LPALFILTERI alFilteri;
extern LPALFILTERIV alFilteriv;
extern LPALFILTERF alFilterf;
extern LPALFILTERFV alFilterfv;
extern LPALGETFILTERI alGetFilteri;
extern LPALGETFILTERIV alGetFilteriv;
extern LPALGETFILTERF alGetFilterf;
extern LPALGETFILTERFV alGetFilterfv;
extern LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots;
extern LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots;
extern LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot;
extern LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti;
extern LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv;
extern LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf;
extern LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv;
extern LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti;
extern LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv;
extern LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf;
extern LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv;

typedef ALboolean (*EAXSetBufferModeFn)(ALsizei n, ALuint* buffers, ALint value);
typedef ALenum (*EAXGetBufferModeFn)(ALuint buffer, ALint* value);
extern EAXSetBufferModeFn eaxSetBufferMode;
extern EAXGetBufferModeFn eaxGetBufferMode;
extern int eXRAMSize, eXRAMFree, eXRAMAuto, eXRAMHardware, eXRAMAccessible;
}  // namespace tav_efx

// ---- Device and pool. ----
// 0 = no sound, 1 = working, 2 = working with EFX.
int TAV_InitSound();
int TAV_InitSoundSource(int n);
int TAV_GetMaxSoundSource(int n);
void TAV_FreeSoundSource();
void TAV_CloseSound();
void TAV_SoundOnOff(bool on);
void TAV_SetPitch(float p);
void TAV_SoundSet2dMode(bool on);
bool TAV_SoundGet2dMode();

// ---- Playing and moving. Positions and velocities are 3 floats. ----
int TAV_PlaySound(TAV_Sound& s, float* pos, float* vel);
int TAV_PlaySound(TAV_Sound& s, float* pos);
int TAV_PlaySound(TAV_Sound& s);
int TAV_GetFreeSoundSource();
void TAV_UpdateSound(TAV_Sound& s, float* pos, float* vel);
void TAV_UpdateSound(TAV_Sound& s, float* pos);
void TAV_UpdateSoundSource(int i, float* pos, float* vel);
void TAV_UpdateSoundSource(int i, float* pos);
void TAV_UpdateListener(float* pos, float* vel);
void TAV_UpdateListener(float* pos);

// ---- Per sound: reach every pool source playing this object (a stream: its own source). ----
void TAV_StopSound(TAV_Sound& s);
void TAV_PauseSound(TAV_Sound& s);
void TAV_UnPauseSound(TAV_Sound& s);
void TAV_LoopSound(TAV_Sound& s);
void TAV_LoopSound(TAV_Sound& s, bool on);
void TAV_SetVolume(TAV_Sound& s, float f);
float TAV_GetVolume(TAV_Sound& s);
void TAV_SetPitch(TAV_Sound& s, float p);
float TAV_GetPitch(TAV_Sound& s);
void TAV_SetRollOffFactor(TAV_Sound& s, float r);
float TAV_GetRollOffFactor(TAV_Sound& s);
void TAV_SetSoundReferenceDistance(TAV_Sound& s, float d);
void TAV_FreeSound(TAV_Sound& s);

// ---- Per pool index (an index outside the pool or without a source does nothing). ----
void TAV_StopSoundSource(int i);
void TAV_PauseSoundSource(int i);
void TAV_UnPauseSoundSource(int i);
void TAV_FreeSoundSource(int i);
void TAV_LoopSoundSource(int i, bool on);
void TAV_LoopSoundSource(int i);
void TAV_SetPitchSource(int i, float p);
void TAV_SetRollOffFactorSource(int i, float r);
void TAV_SetSoundSourceReferenceDistance(int i, float d);
void TAV_SetVolumeSource(int i, float f);
float TAV_GetVolumeSource(int i);
bool TAV_StoreVolumeSource(int i);
bool TAV_ReStoreVolumeSource(int i);
int TAV_GetSoundSourceOffset(int i);
void TAV_SetSoundSourceOffset(int i, int bytes);
int TAV_GetSoundSourceEndOffset(int i);

// ---- Decoding. Kinds: 0 WAV, 1 Ogg Vorbis, -1 other. ----
TAV_Sound TAV_LoadSound(const char* path);
TAV_Sound TAV_LoadSound(const char* path, float volume, float referenceDistance);
TAV_Sound TAV_LoadSoundFromMem(TAV_MemResource res);
TAV_Sound TAV_LoadSoundFromMem(TAV_MemResource res, float volume, float referenceDistance);
int TAV_GetFileSoundFormat(const char* path);
int TAV_GetMemSoundFormat(TAV_MemResource res);
// The PCM block is allocated with new[] (char); release it with delete[].
bool TAV_LoadWaveFile(const char* path, void*& data, int* size, int* frequency, int* format);
bool TAV_LoadWaveFromMem(TAV_MemResource& res, void*& data, int* size, int* frequency, int* format);
// Decode a whole Ogg Vorbis stream into 16-bit PCM (more than two channels mixed down to stereo).
// LoadOGG takes over the open file and closes it.
bool LoadOGG(std::vector<char>& out, int& format, int& frequency, FILE* file);
bool LoadOGGFromMem(TAV_MemResource res, std::vector<char>& out, int& format, int& frequency);
// The decoder's reading functions over a block in memory; datasource points at a TAV_MemResource.
size_t VorbisRead(void* ptr, size_t size, size_t nmemb, void* datasource);
int VorbisSeek(void* datasource, int64_t offset, int whence);
int VorbisClose(void* datasource);
long VorbisTell(void* datasource);
void TAV_SoundSetLoadType(int type);
int TAV_SoundGetLoadType();
bool TAV_SoundExistFile(const char* path);

// ---- Streaming (Ogg Vorbis through two alternating buffers on a reserved pool source). ----
// Opens the stream into s, built in place (s must stay at its address until released). True when
// the decoder is open; s.source stays -1 when no pool source was free.
bool TAV_OpenStreamSound(TAV_Sound& s, const char* path, float volume, float referenceDistance);
bool TAV_OpenStreamSound(TAV_Sound& s, const char* path);
void TAV_SetStreamSoundBufferSize(TAV_Sound& s, int bytes);
int TAV_GetStreamSoundBufferSize(const TAV_Sound& s);
bool TAV_StreamSound(TAV_Sound& s, unsigned& buffer);
void TAV_PlayBackStreamSound(TAV_Sound& s);
bool TAV_UpdateStreamSound(TAV_Sound& s);
void TAV_EmptyStreamSound(TAV_Sound& s);
void TAV_ReleaseStreamSound(TAV_Sound& s);

// ---- EFX reverb and the X-RAM test. ----
bool TAV_ALFWIsEFXSupported();
bool TAV_ALFWIsXRAMSupported();
void TAV_EAX_SetFilter(bool on);
bool TAV_EAX_GetFilter();
bool TAV_EAX_CreateEffect(unsigned* effect, int type);
void TAV_EAX_DeleteEffect(unsigned* effect);
bool TAV_EAX_CreateEffectSlot(unsigned* slot);
void TAV_EAX_DeleteEffectSlot(unsigned* slot);
bool TAV_EAX_SetReverbProperties(EFXEAXREVERBPROPERTIES* p, unsigned effect);
void TAV_EAX_SetEffectSlot(unsigned slot, unsigned effect);
void TAV_EAX_FreeEffectSlot(unsigned slot);
void TAV_EAX_SetGlobalEffect(unsigned slot);
void TAV_EAX_SetEffectSoundSource(int i, unsigned slot);
void TAV_EAX_SetEffectSound(TAV_Sound& s, unsigned slot);
void TAV_EAX_ConvertReverbParameters(EAXREVERBPROPERTIES* in, EFXEAXREVERBPROPERTIES* out);
