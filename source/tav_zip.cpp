// Reading files out of one zip archive at a time, on minizip's unzip interface. Entries are
// checked against the archive's own size and CRC before anyone gets their bytes.
#include "tav_zip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <minizip/unzip.h>
#include <zlib.h>

bool tav_zip_archive_open = false;
static unzFile tav_zip_archive = nullptr;

bool TAV_ZipOpenArchive(const char* path) {
  TAV_ZipCloseArchive();
  if (!path) return false;
  tav_zip_archive = unzOpen64(path);
  tav_zip_archive_open = tav_zip_archive != nullptr;
  return tav_zip_archive_open;
}

void TAV_ZipCloseArchive() {
  tav_zip_archive_open = false;
  if (tav_zip_archive) unzClose(tav_zip_archive);
  tav_zip_archive = nullptr;
}

bool TAV_ZipExistFile(const char* name) {
  if (!tav_zip_archive_open || !name) return false;
  return unzLocateFile(tav_zip_archive, name, 1) == UNZ_OK;
}

namespace {

// Opens the named entry for reading; its declared size and CRC go to info.
bool OpenEntry(const char* name, unz_file_info64& info) {
  if (!tav_zip_archive_open || !name) return false;
  if (unzLocateFile(tav_zip_archive, name, 1) != UNZ_OK) return false;
  if (unzGetCurrentFileInfo64(tav_zip_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  if (info.uncompressed_size > TAV_ZIP_MAX_EXTRACT) return false;
  // A size the entry's own data cannot give is a lie: stored data is as long as it says, and
  // deflate expands at most about 1032 to 1.
  if (info.compression_method == 0 && info.uncompressed_size != info.compressed_size) return false;
  if (info.compression_method == Z_DEFLATED &&
      info.uncompressed_size > info.compressed_size * 1032ull + 1024ull)
    return false;
  return unzOpenCurrentFile(tav_zip_archive) == UNZ_OK;
}

// Reads up to want bytes of the open entry into out; the number read, or -1 on a damaged stream.
long ReadEntry(void* out, unsigned want) {
  int got = unzReadCurrentFile(tav_zip_archive, out, want);
  return got < 0 ? -1 : got;
}

// Closes the entry; false when the stream was cut short or failed its CRC.
bool CloseEntry(bool complete, uLong crc, const unz_file_info64& info) {
  int rc = unzCloseCurrentFile(tav_zip_archive);
  return complete && rc == UNZ_OK && crc == info.crc;
}

}  // namespace

unsigned char* TAV_ZipExtractFileToMem(const char* name, size_t* size) {
  if (size) *size = 0;
  unz_file_info64 info;
  if (!OpenEntry(name, info)) return nullptr;
  const size_t total = size_t(info.uncompressed_size);
  // The block grows as data arrives, so a size claimed by a damaged entry is never allocated up
  // front; one byte more than the data, so an empty entry still gets a block of its own.
  size_t capacity = total < (1u << 20) ? total : (1u << 20);
  unsigned char* block = static_cast<unsigned char*>(malloc(capacity + 1));
  if (!block) {
    unzCloseCurrentFile(tav_zip_archive);
    return nullptr;
  }
  size_t done = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  bool ok = true;
  while (done < total) {
    if (done == capacity) {
      capacity = capacity * 2 < total ? capacity * 2 : total;
      unsigned char* grown = static_cast<unsigned char*>(realloc(block, capacity + 1));
      if (!grown) {
        ok = false;
        break;
      }
      block = grown;
    }
    size_t want = capacity - done;
    if (want > (1u << 20)) want = 1u << 20;
    long got = ReadEntry(block + done, unsigned(want));
    if (got <= 0) {
      ok = false;
      break;
    }
    crc = crc32(crc, block + done, uInt(got));
    done += size_t(got);
  }
  if (!CloseEntry(ok && done == total, crc, info)) {
    free(block);
    return nullptr;
  }
  block[total] = 0;
  if (size) *size = total;
  return block;
}

bool TAV_ZipExtractFileToFile(const char* name, const char* path) {
  if (!path) return false;
  unz_file_info64 info;
  if (!OpenEntry(name, info)) return false;
  FILE* out = fopen(path, "wb");
  if (!out) {
    unzCloseCurrentFile(tav_zip_archive);
    return false;
  }
  const unsigned long long total = info.uncompressed_size;
  unsigned long long done = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  bool ok = true;
  unsigned char buffer[64 * 1024];
  while (done < total) {
    unsigned long long want = total - done;
    if (want > sizeof buffer) want = sizeof buffer;
    long got = ReadEntry(buffer, unsigned(want));
    if (got <= 0 || fwrite(buffer, 1, size_t(got), out) != size_t(got)) {
      ok = false;
      break;
    }
    crc = crc32(crc, buffer, uInt(got));
    done += (unsigned long long)got;
  }
  ok = CloseEntry(ok && done == total, crc, info) && ok;
  if (fclose(out) != 0) ok = false;
  // A damaged entry leaves no half-written file behind.
  if (!ok) remove(path);
  return ok;
}

void TAV_ZipFreeMem(void* block) { free(block); }
