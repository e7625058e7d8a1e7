// libFuzzer target of the collision shape cache reader: the file's trailer, layout and chunk
// checks, then Bullet's importer on what they pass and the copy out of it (mesh list form and
// the form whose mesh shapes own their mesh).
#include "TAV_Physic.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".bullet", [](const char* path) {
    std::vector<btTriangleMesh*> meshes;
    TAV_PhysicDeleteShape(TAV_PhysicLoadCollisionShape(path, &meshes));
    for (btTriangleMesh* m : meshes) delete m;
    TAV_PhysicDeleteShape(TAV_PhysicLoadCollisionShape(path));
  });
  return 0;
}
