// libFuzzer target of the text-table reader: the input read as the sections of a language file,
// once for every field width of the table.
#include <cstddef>
#include <cstdint>

#include "menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pos = 0;
  pos = ReadTextSection(data, size, pos, offsetof(t_local_text, value), 40);
  pos = ReadTextSection(data, size, pos, offsetof(t_local_text, menu), 400);
  pos = ReadTextSection(data, size, pos, offsetof(t_local_text, stats), 100);
  ReadTextSection(data, size, pos, offsetof(t_local_text, monitor), 100);
  return 0;
}
