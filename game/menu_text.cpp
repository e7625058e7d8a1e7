// The localized text table: the sections of menu.gam, keys.gam, texts.gam and tutorial.gam of the
// current language into the fields of `text`. A file is read whole (bounded) and split here, so a
// damaged file can neither run past a record nor past the table. Leans on the log and the
// language table.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "init.h"
#include "menu.h"
#include "startup.h"
#include "textfile.h"

namespace {

constexpr int kRecords = 1000;
// Far more than four full sections of the widest field; a bigger file is cut here.
constexpr size_t kTextFileLimit = 4u << 20;

const char* s_reading = "";  // the file being read, for the log line of a cut line

bool ReadLocalized(const char* name, std::vector<unsigned char>& bytes) {
  char path[256];
  snprintf(path, sizeof path, "localization/%s/data/%s", LocalizationCode(), name);
  bool cut = false;
  if (!ReadFileBounded(path, bytes, kTextFileLimit, &cut)) return false;
  if (cut) AddToLog("text file too long, the rest ignored:", static_cast<int>(kTextFileLimit));
  s_reading = name;
  return true;
}

}  // namespace

size_t ReadTextSection(const unsigned char* data, size_t size, size_t pos, size_t offset, int width) {
  if (!data || width < 2 || offset + static_cast<size_t>(width) > sizeof(t_local_text)) return size;
  const size_t room = static_cast<size_t>(width) - 1;
  bool dash = false;
  bool logged = false;
  for (int k = 0; !dash && pos < size; ++k) {
    const unsigned char* line = data + pos;
    const unsigned char* lf = static_cast<const unsigned char*>(memchr(line, '\n', size - pos));
    const size_t length = lf ? static_cast<size_t>(lf - line) : size - pos;
    pos += length + (lf ? 1 : 0);
    dash = memchr(line, '-', length) != nullptr;
    // A full table skips the rest of the section, so the next section still starts after its '-'.
    if (k >= kRecords) continue;
    size_t textLength = length;
    if (lf && textLength > 0 && line[textLength - 1] == '\r') --textLength;  // CR LF ends a line too
    // A line longer than the record is cut there; the rest of it is dropped so that every later
    // line keeps its id.
    size_t copy = textLength < room ? textLength : room;
    if (copy < textLength && !logged) {
      char note[LOG_LINE_SIZE];
      snprintf(note, sizeof note, "%s: text line %d cut to its record", s_reading, k);
      AddToLog(note);
      logged = true;
    }
    char* field = reinterpret_cast<char*>(&text[k]) + offset;
    memcpy(field, line, copy);
    if (lf && copy < room) field[copy++] = '\n';
    field[copy] = 0;
  }
  return pos;
}

void LoadLocal() {
  std::vector<unsigned char> bytes;
  if (!ReadLocalized("menu.gam", bytes)) {
    AddToLog("no menu.gam");
  } else {
    size_t pos = 0;
    pos = ReadTextSection(bytes.data(), bytes.size(), pos, offsetof(t_local_text, value), 40);
    pos = ReadTextSection(bytes.data(), bytes.size(), pos, offsetof(t_local_text, menu), 400);
    pos = ReadTextSection(bytes.data(), bytes.size(), pos, offsetof(t_local_text, stats), 100);
    ReadTextSection(bytes.data(), bytes.size(), pos, offsetof(t_local_text, monitor), 100);
  }
  if (!ReadLocalized("keys.gam", bytes)) {
    AddToLog("no keys.gam");
    return;
  }
  ReadTextSection(bytes.data(), bytes.size(), 0, offsetof(t_local_text, key), 100);
}

void LoadIngameText() {
  std::vector<unsigned char> bytes;
  if (!ReadLocalized("texts.gam", bytes)) return;
  ReadTextSection(bytes.data(), bytes.size(), 0, offsetof(t_local_text, ingame), 400);
}

void LoadTutorialText() {
  std::vector<unsigned char> bytes;
  if (!ReadLocalized("tutorial.gam", bytes)) return;
  ReadTextSection(bytes.data(), bytes.size(), 0, offsetof(t_local_text, tutorial), 400);
}
