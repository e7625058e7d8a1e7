// Little-endian packed bytes of the model's files: the writer shared by the file writers (MS3D,
// G3d, shadow cache), which compose the whole file in memory first so a refusal leaves no file
// behind and the write can be checked once, and the typed reads shared by the readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class TAV_Ms3d_model;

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

// Little-endian typed reads shared by the model's file readers. Source supplies
// Bytes(void* out, size_t n), which fills out with zeros when the read fails, so every typed
// read of a failed source gives 0.
template <typename Source>
class ByteIn {
 public:
  uint8_t U8() {
    uint8_t v = 0;
    self().Bytes(&v, 1);
    return v;
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    uint8_t b[2];
    self().Bytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    uint8_t b[4];
    self().Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t u = U32();
    float f;
    memcpy(&f, &u, 4);
    return f;
  }
  void Floats(float* out, int n) {
    for (int i = 0; i < n; i++) out[i] = F32();
  }

 private:
  Source& self() { return static_cast<Source&>(*this); }
};

// What every writer checks first: each count has its array, every triangle's vertices and every
// group's triangles exist, and each joint's key counts have their key arrays.
bool TablesConsistent(const TAV_Ms3d_model& m);

// Writes bytes as the whole file at path (mode "wb"), checking every write and the close; a
// regular file left half written is removed. False on any failure.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes);

// Removes path when it names a regular file (never a device such as /dev/full).
void RemoveIfRegular(const char* path);

}  // namespace tav_ms3d
