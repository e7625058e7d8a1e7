// libFuzzer target of the helicopter type reader (vehicle.ini: a name line, then label and value
// lines), with the record's whole-number fields used as the game uses them.
#include "fuzz_common.h"
#include "vehicles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".ini", [](const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return;
    t_vehicle v;
    VehicleReadDefinition(f, &v);
    fclose(f);
    volatile int sum = v.start_kind + v.add_max + v.engine_sound;
    (void)sum;
  });
  return 0;
}
