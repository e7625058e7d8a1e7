// libFuzzer target of the collision shape cache reader. The input is the Bullet data; the target
// seals it with the layer's check trailer ("TAVc", length, CRC-32) so that mutations reach the
// layout and chunk checks and Bullet's importer behind them, then copies the shape out (mesh list
// form and the form whose mesh shapes own their mesh).
#include <zlib.h>

#include <vector>

#include "TAV_Physic.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> sealed(data, data + size);
  const uint32_t length = static_cast<uint32_t>(size);
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
  for (char c : {'T', 'A', 'V', 'c'}) sealed.push_back(static_cast<uint8_t>(c));
  for (uint32_t v : {length, crc})
    for (int i = 0; i < 4; i++) sealed.push_back(static_cast<uint8_t>(v >> (8 * i)));
  fuzz::WithFile(sealed.data(), sealed.size(), ".bullet", [](const char* path) {
    std::vector<btTriangleMesh*> meshes;
    TAV_PhysicDeleteShape(TAV_PhysicLoadCollisionShape(path, &meshes));
    for (btTriangleMesh* m : meshes) delete m;
    TAV_PhysicDeleteShape(TAV_PhysicLoadCollisionShape(path));
  });
  return 0;
}
