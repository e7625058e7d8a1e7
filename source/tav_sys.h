// Random numbers, clocks, files and flags, the per-user data folder, the machine description,
// in-memory files and built-in resources. Leans on POSIX (clock_gettime, stat, uname) and the C
// library only; nothing here needs the window.
#pragma once

#include <cstddef>
#include <cstdint>

// Room callers give the path functions (the longest per-user path the engine builds).
#define TAV_MAX_PATH 1024

// Highest value of the engine's random generator; TAV_Rndf divides by it.
#define TAV_RAND_MAX 32767

// ---- Random numbers: one generator of the engine's own, 0..TAV_RAND_MAX, seedable. ----
void TAV_SRand(unsigned int seed);
int TAV_Rand();
// A value in a..b (the bounds are taken in either order).
int TAV_Rndi(int a, int b);
unsigned int TAV_Rndl(unsigned int a, unsigned int b);
// a + (r / 32767) * (b - a) with r one TAV_Rand() value.
float TAV_Rndf(float a, float b);

// ---- Clocks (monotonic). ----
// Milliseconds of a monotonic clock; wraps like a 32-bit millisecond counter.
unsigned int TAV_GetTime();
// Holds TAV_GetTime at its reading, so that only TAV_AdvanceTime moves it (the game clock of a run
// with a fixed frame time: it follows the frames, not the wall); letting go runs it on from where it
// stands, never backwards.
void TAV_HoldTime(bool hold);
bool TAV_TimeHeld();
// Moves a held clock on by ms (nothing while it runs).
void TAV_AdvanceTime(double ms);
void TAV_Delay(unsigned int ms);
void TAV_StartTicks();
// Milliseconds since TAV_StartTicks; 0 before it.
int64_t TAV_GetTicks();
void TAV_GetTimeHMS(unsigned int ms, unsigned int& h, unsigned int& m, unsigned int& s);
void TAV_GetTimeMSM(unsigned int ms, unsigned int& m, unsigned int& s, unsigned int& c);

// ---- Files and flags. ----
// A regular file that opens for reading (false for a folder).
bool TAV_ExistFile(const char* path);
long TAV_GetFileSize(const char* path);
// Any existing path, folder or file.
bool TAV_ExistDirectory(const char* path);
bool TAV_CreateDirectory(const char* path);
bool TAV_DeleteFile(const char* path);
bool TAV_RenameFile(const char* from, const char* to);
// Copies through a buffer of chunk bytes (a default size when chunk <= 0).
void TAV_CopyFile(const char* source, const char* target, int chunk);
// True only when the whole block was written and the file closed cleanly.
bool TAV_WriteBinFile(const char* path, const void* data, size_t length);

bool TAV_IsFlag(unsigned int flags, unsigned int bit);
bool TAV_AddFlag(unsigned int& flags, unsigned int bit);
bool TAV_RemoveFlag(unsigned int& flags, unsigned int bit);

// ---- Per-user data folder and machine description. ----
// $XDG_DATA_HOME, else ~/.local/share (created when missing), without a trailing '/'.
// False when it cannot be determined or does not fit in size bytes.
bool TAV_GetSystemPath(char* path, size_t size = TAV_MAX_PATH);
// That folder + "/" + first + "/" + second.
bool TAV_GetSystemPath(char* path, const char* first, const char* second, size_t size = TAV_MAX_PATH);
// "<distribution> <bits> bit, version <kernel release> [Build <kernel version>]"; "Unknown" and
// false when the system cannot be described.
bool TAV_GetOSName(char* text, size_t size);
// The processor's model name; "Unknown" and false when it is not listed; text untouched and
// false when the processor list cannot be read.
bool TAV_GetProcessorName(char* text, size_t size);

// ---- In-memory files. ----
struct TAV_MemResource {
  const unsigned char* data = nullptr;  // not owned
  size_t size = 0;
  size_t position = 0;  // 0..size
};

size_t TAV_MTell(TAV_MemResource resource);
void TAV_MRewind(TAV_MemResource* resource);
// origin 0: from the start, 1: from the position, 2: size - offset. Clamps into 0..size and
// returns 0, or the (negative) distance by which the request fell outside; -1 for no data.
long TAV_MSeek(TAV_MemResource* resource, long offset, int origin);
// Reads up to count elements; a trailing partial element is copied but not counted.
size_t TAV_MRead(void* buffer, size_t elementSize, size_t count, TAV_MemResource* resource);

// ---- Built-in "BIN" resources: a table compiled into the program. ----
struct TAV_BinResource {
  int id;
  const unsigned char* data;  // null ends the table
  size_t size;
};
// The program's table, ended by an entry with null data. The engine's default is empty; a program
// that carries resources defines its own table (the default is a weak symbol).
extern const TAV_BinResource tav_bin_resources[];

// Size of resource id with data pointing at its bytes; 0 when missing.
size_t TAV_ExtractBinResource(const unsigned char** data, int id);
bool TAV_ExtractBinResource(TAV_MemResource* resource, int id);
void TAV_DeleteBinResource(const unsigned char** data);
void TAV_DeleteBinResource(TAV_MemResource* resource);
