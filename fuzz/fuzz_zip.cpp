// libFuzzer target of the zip archive reader: opens the input as the archive and extracts every
// entry it lists (names found through minizip's own walk) to memory and to a file.
#include <minizip/unzip.h>

#include <string>
#include <vector>

#include "fuzz_common.h"
#include "tav_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WithFile(data, size, ".zip", [](const char* path) {
    std::vector<std::string> names;
    if (unzFile z = unzOpen64(path)) {
      for (int r = unzGoToFirstFile(z); r == UNZ_OK && names.size() < 16; r = unzGoToNextFile(z)) {
        char name[256] = {};
        if (unzGetCurrentFileInfo64(z, nullptr, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
          names.push_back(name);
      }
      unzClose(z);
    }
    names.push_back("a.txt");
    if (!TAV_ZipOpenArchive(path)) return;
    const std::string out = std::string(path) + ".out";
    for (const std::string& n : names) {
      if (!TAV_ZipExistFile(n.c_str())) continue;
      size_t got = 0;
      if (unsigned char* block = TAV_ZipExtractFileToMem(n.c_str(), &got)) {
        fuzz::Touch(block, got);
        TAV_ZipFreeMem(block);
      }
      TAV_ZipExtractFileToFile(n.c_str(), out.c_str());
      remove(out.c_str());
    }
    TAV_ZipCloseArchive();
  });
  return 0;
}
