// The language table from "localization/lang.ini": a section of two-letter folder codes and a
// section of display names, each ended by a line holding '-'. Lines are read 19 characters at a
// time, so a longer line counts as several. A code names the folder of every localized path, so
// only plain letters and digits are kept; a listed language with any other code stays unusable.
// Leans on the log.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "startup.h"

bool PlainLanguageCode(const char* code) {
  if (!code || !code[0]) return false;
  size_t n = 0;
  for (; code[n]; ++n)
    if (n >= 2 || !isalnum(static_cast<unsigned char>(code[n]))) return false;
  return true;
}

void LocalInit() {
  FILE* f = fopen("localization/lang.ini", "r");
  if (!f) {
    AddToLog("no lang.ini file");
    return;
  }
  memset(g_localization_name, 0, sizeof g_localization_name);
  const int kEntries = static_cast<int>(sizeof g_localization_name / sizeof g_localization_name[0]);
  char line[20] = "";
  int lines = 0;
  bool dash = false;
  while (!dash) {
    if (!fgets(line, sizeof line, f)) break;  // no '-' line: every line read is a language
    dash = strchr(line, '-') != nullptr;
    if (lines < kEntries && dash) {
      memcpy(g_localization_name[lines].code, line, 2);  // the section's end, past the languages
    } else if (lines < kEntries) {
      char code[3] = {line[0], line[0] ? line[1] : '\0', '\0'};
      code[strcspn(code, "\r\n")] = '\0';
      if (PlainLanguageCode(code))
        memcpy(g_localization_name[lines].code, code, sizeof code);
      else
        AddToLog("lang.ini: a language code that is no plain folder name:", lines);
    }
    ++lines;
  }
  int count = dash ? lines - 1 : lines;
  g_localization_max = count < kEntries ? count : kEntries;
  line[0] = 0;
  int names = 0;
  while (!strchr(line, '-')) {
    if (!fgets(line, sizeof line, f)) break;
    if (names < kEntries)
      snprintf(g_localization_name[names].name, sizeof g_localization_name[names].name, "%s", line);
    ++names;
  }
  fclose(f);
}
