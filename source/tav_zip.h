// Reading files out of one zip archive at a time, on minizip.
#pragma once

#include <cstddef>

// Largest entry the engine extracts (a bound against archives that claim huge sizes).
#define TAV_ZIP_MAX_EXTRACT (512u * 1024u * 1024u)

extern bool tav_zip_archive_open;

// Closes an open archive first.
bool TAV_ZipOpenArchive(const char* path);
void TAV_ZipCloseArchive();
// Exact, case-sensitive entry name.
bool TAV_ZipExistFile(const char* name);
// The entry decompressed into a new block (free with TAV_ZipFreeMem), its length in *size; null
// when missing, too large, damaged or failing its CRC.
unsigned char* TAV_ZipExtractFileToMem(const char* name, size_t* size);
bool TAV_ZipExtractFileToFile(const char* name, const char* path);
void TAV_ZipFreeMem(void* block);
