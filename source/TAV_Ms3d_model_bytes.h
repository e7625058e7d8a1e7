// Little-endian packed byte writer shared by the model's file writers (MS3D, G3d, shadow cache):
// the whole file is composed in memory first, so a refusal leaves no file behind and the write
// can be checked once.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tav_ms3d {

class ByteOut {
 public:
  std::vector<uint8_t> bytes;

  void Raw(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  void U8(uint8_t v) { bytes.push_back(v); }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; i++) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    U32(u);
  }
  void Floats(const float* f, int n) {
    for (int i = 0; i < n; i++) F32(f[i]);
  }
  // A fixed-size text field: the text, then zero bytes up to the size. The caller has checked
  // that the text is shorter than the field.
  void Fixed(const char* text, size_t size) {
    size_t n = text ? strlen(text) : 0;
    Raw(text ? text : "", n);
    bytes.insert(bytes.end(), size - n, 0);
  }
};

// Writes bytes as the whole file at path (mode "wb"), checking every write and the close; a
// regular file left half written is removed. False on any failure.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes);

// Removes path when it names a regular file (never a device such as /dev/full).
void RemoveIfRegular(const char* path);

}  // namespace tav_ms3d
